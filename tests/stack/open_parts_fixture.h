// tests/stack/open_parts_fixture.h: tests of finding parts, references and
// go destinations run on stack files made by the stack builder: "GO.STA"
// with two backgrounds, 1001 "first" (cards 2001 "one", 2002, 2003, and a
// button 1 of the background) and 1002 "second" (cards 2004, 2005 and 2006,
// whose 64-character name outgrows the store's name key); "ONE.STA" with
// one background 1003 of cards 3001 to 3003.
#pragma once
#include <string>

#include "tests/stack/card_fixture.h"

class OpenPartsTest : public CardTest {
public:
    void SetUp() override;
    void TearDown() override;

protected:
    static std::string LongName(char last) { return std::string(63, 'x') + last; }
    // Builds the description into the folder's name and opens a 'STAK' on it.
    ObjectHandle BuildStack(const std::string& name, const std::string& description);
    int16_t Number(ObjectHandle stack) const { return HeaderOf(stack)->stackNumber; }
    ObjectHandle go_ = nullptr;
    ObjectHandle one_ = nullptr;
};
