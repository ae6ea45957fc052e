// tests/card_scripts/navigation_message_scripts_test.cpp: the open and close
// messages of a go are neither commands nor plain messages: a handler hears
// them, and one that nothing takes is dropped without naming itself the
// word nothing understood.
#include <gtest/gtest.h>

#include <string>

#include "script/handlers/handlers.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

using NavigationMessageScripts = CardScripts;

std::string Word(const uint8_t* pascal) { return std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]); }

TEST_F(NavigationMessageScripts, UnhandledOpenAndCloseMessagesLeaveTheWordOfAnEarlierError) {
    EXPECT_EQ(Run("frobnicate"), "error 13");
    EXPECT_EQ(Word(OffendingWord()), "frobnicate");
    // closecard and opencard of both cards, which no script takes.
    EXPECT_EQ(Run("go to card 2\rgo to card 1\rreturn the id of this card"), "card id 2001");
    EXPECT_EQ(Word(OffendingWord()), "frobnicate");
}

TEST_F(NavigationMessageScripts, AHandlerStillHearsThem) {
    EXPECT_EQ(RunCardScript("on closecard\r  global heard\r  put \"close,\" after heard\rend closecard\r"
                            "on opencard\r  global heard\r  put \"open,\" after heard\rend opencard\r",
                            "global heard\rput empty into heard\rgo to card 2\rgo to card 1\rreturn heard"),
              "close,open,");
}

}  // namespace
