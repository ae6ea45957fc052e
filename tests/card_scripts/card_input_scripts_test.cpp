// tests/card_scripts/card_input_scripts_test.cpp: the mouseclick function and
// the remotekey command on a real card.
#include <gtest/gtest.h>

#include <string>

#include "platform/user/user.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

using CardInputScripts = CardScripts;

TEST_F(CardInputScripts, MouseClickTakesAWaitingClickAndMovesTheCardsClickLocationToThePointer) {
    SetCursorPos(140, 95);
    const std::string pointer = Run("return the mouseloc");
    // A pointer at 0,0 would prove nothing, since a click location still at zero would then match
    // it too.
    ASSERT_NE(pointer, "0,0");
    EXPECT_EQ(Run("return the mouseclick"), "false");
    // Both messages carry 0 as their position, so a click location equal to the pointer must come
    // from the cursor and not from the message. With a null window they go to this thread's own
    // queue.
    ASSERT_TRUE(PostMessage(nullptr, WM_LBUTTONDOWN, 0, 0));
    ASSERT_TRUE(PostMessage(nullptr, WM_LBUTTONUP, 0, 0));
    EXPECT_EQ(Run("return the mouseclick"), "true");
    EXPECT_EQ(Run("return the clickloc"), pointer);
    EXPECT_EQ(Run("return the clickh & \",\" & the clickv"), pointer);
    EXPECT_EQ(Run("return the mouseclick"), "false") << "the click was taken";
}

TEST_F(CardInputScripts, RemoteKeyReachesTheCardsHandlerWithBothNumbers) {
    // The global has to be declared in the handler and in the body alike. The slash keeps the two
    // numbers apart, so a swapped order or a lost minus sign shows.
    const std::string handler = "on remotekey a, b\rglobal gotKeys\rput a & \"/\" & b into gotKeys\rend remotekey\r";
    EXPECT_EQ(RunCardScript(handler, "global gotKeys\rremotekey 3, -4\rreturn gotKeys"), "3/-4");
    EXPECT_EQ(RunCardScript(handler, "global gotKeys\rremotekey 12 , 0\rreturn gotKeys"), "12/0");
}

}  // namespace
