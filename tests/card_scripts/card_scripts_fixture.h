// tests/card_scripts/card_scripts_fixture.h: scripts run on a real stack in
// the started player: the toolbox and the application started headless,
// the shipped button library installed, and "EDIT.STA" (background 1001
// with cards 2001 and 2002; card 2001 holds buttons "A" and "B", IDs 1 and
// 2) built by the stack builder and gone to. Run puts the body into the
// current card's script as a handler and sends it there.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/object.h"

class CardScripts : public ::testing::Test {
protected:
    static constexpr uint32_t kButtonClass = FourCharCode("+BUT");
    void SetUp() override;
    void TearDown() override;
    // The stack's description; a test may build its own, whose first card
    // is still 2001.
    virtual const char* Description() const;
    // More libraries to install beside the button library.
    virtual std::vector<std::string> MoreLibraries() const { return {}; }
    // Every library to install, in order: the button library, then the more.
    virtual std::vector<std::string> Libraries() const;
    // The fifteen shipped libraries in the order the player loads them.
    static std::vector<std::string> ShippedLibraries();

    // The handler's return value, or "error N" for the error it met.
    static std::string Run(const std::string& body);
    // The same with more handlers in the card's script before it.
    static std::string RunCardScript(const std::string& handlers, const std::string& body);
    static ObjectHandle Card();
    static int32_t CardId();
    // The names of the card's card-layer objects, bottom first.
    static std::vector<std::string> CardObjectNames(ObjectHandle card);
    static int32_t StackCardCount();
    std::string folder_;
};
