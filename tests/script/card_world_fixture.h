// tests/script/card_world_fixture.h: a small world of cards for the
// commands that move between cards and act on card objects, run through
// the script harness. Stack "Home" (number 0) holds three cards (IDs 1001
// to 1003, named "one" to "three"); the current card holds button 1 and
// button 2 (a class that records what it is sent) and sound 1 (a class
// that plays). The stack services answer from this world and record every
// change of card.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/services/stack_services.h"

class CardWorld : public ::testing::Test {
public:
    void SetUp() override;
    void TearDown() override;

    // The value the body returns, or "error N" (see the harness).
    static std::string Run(const std::string& body);
    // Every line the run shows.
    static std::vector<std::string> RunLines(const std::string& body);
    static std::string Result();

    struct Go {
        int32_t cardId;
        int32_t mode;
    };
    static std::vector<Go>& Gos();
    static Handle Card(int index);      // 0 to 2
    static Handle Button(int index);    // 0 button 1, 1 button 2
    static Handle Sound();
    static void SetCurrentCard(int index);
    static int32_t CurrentCardId();
    // What a card object was sent, in order ("visible 0", "rect ...", ...).
    static std::vector<std::string>& Sent();
    // Runs in place of the dialog card's loop when a card is shown as a
    // dialog.
    static void SetDialogBody(std::function<void()> body);
    // The current card's selected part and edit mode; the card records
    // each edit mode it is given ("edit mode N").
    static void SetSelection(Handle part, bool editMode);
    static bool EditMode();
    // Gives the card (0 to 2) a script.
    static void SetCardScript(int index, const std::string& script);
    // The button's rectangle.
    static CoordRect& ButtonRect();
};
