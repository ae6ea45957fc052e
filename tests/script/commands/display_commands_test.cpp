// tests/script/commands/display_commands_test.cpp: wait and beep on the virtual
// clock, show and hide of objects, targets and the pointer, and the lock
// commands, in the card world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/numbers/ticks.h"
#include "paint/paint.h"
#include "platform/user/user_internal.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "shell/events/cursors.h"
#include "stack/parts.h"
#include "tests/script/card_world_fixture.h"

namespace {

using DisplayCommands = CardWorld;

}  // namespace

// A bare number counts ticks, a second is 60 ticks, and milliseconds are cut down to whole ticks:
// 30 give 1.8 and so 1, 10 give 0.6 and so 0, and 100 give exactly 6. A negative count waits no
// time.
TEST_F(DisplayCommands, WaitTakesTheTicksItsUnitGives) {
    const struct {
        const char* body;
        uint32_t ticks;
    } rows[] = {
        {"wait 0", 0},           {"wait -5", 0},          {"wait 30 milliseconds", 1}, {"wait 10 msecs", 0},
        {"wait 2 second", 120},  {"wait 2 seconds", 120}, {"wait 1 sec", 60},          {"wait for 3 ticks", 3},
        {"wait 5", 5},           {"wait 1 tick", 1},      {"wait 100 msec", 6},
    };
    // The headless screen's start-up takes time of its own on first use.
    Run("wait 1");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        const uint32_t before = CurrentTicks();
        EXPECT_EQ(Run(row.body), "");
        // The match can be exact, with no margin, because the clock is virtual. The unsigned
        // subtraction also stays right if the tick count wraps.
        EXPECT_EQ(CurrentTicks() - before, row.ticks);
    }
}

TEST_F(DisplayCommands, WaitsAndBeepsEndWithErrorOneOnceTheUserAsksToStop) {
    // A condition that is neither true nor false is an error, not an endless wait.
    EXPECT_EQ(Run("wait until 5"), "error 10");
    // Error 1 is shown to no one: the run ends without its later lines.
    for (const char* body : {"wait until false", "wait while true", "wait 10 ticks", "wait for 2 seconds"}) {
        SCOPED_TRACE(body);
        // The request is raised anew for each body, so no pass leans on what an earlier run left
        // behind.
        SetAbortRequestForTesting();
        const uint32_t before = CurrentTicks();
        // The second line would return "after" if the run went on, so an empty answer shows that
        // it stopped inside the wait.
        EXPECT_EQ(Run(std::string(body) + "\rreturn \"after\""), "");
        // Ten ticks is the shortest timed wait in the list, so a smaller difference shows that
        // none of them ran its full length.
        EXPECT_LT(CurrentTicks() - before, 10u);
    }
    SetAbortRequestForTesting();
    const int beeps = user::BeepsSoFar();
    EXPECT_EQ(Run("beep 3\rreturn \"after\""), "");
    // The first beep sounds before the request is noticed, so the count rises by one rather than
    // three.
    EXPECT_EQ(user::BeepsSoFar(), beeps + 1);
    // A condition already met ends the wait before the request is looked at.
    SetAbortRequestForTesting();
    EXPECT_EQ(Run("wait until true\rreturn \"on\""), "on");
}

TEST_F(DisplayCommands, BeepSoundsItsCount) {
    const int beeps = user::BeepsSoFar();
    EXPECT_EQ(Run("beep"), "");
    EXPECT_EQ(user::BeepsSoFar(), beeps + 1);
    EXPECT_EQ(Run("beep 1 + 2"), "");
    // The count may be an expression: one beep from the bare command and 1 + 2 from the second
    // make four since the start.
    EXPECT_EQ(user::BeepsSoFar(), beeps + 4);
}

TEST_F(DisplayCommands, ShowAtAPointCentresTheObjectOnIt) {
    EXPECT_EQ(Run("show button 1 at 100,100"), "");
    // The script's point gives the horizontal position first, while the recorded rect reads top,
    // left, bottom, right. A button 40 high and 100 wide centred on 100,100 thus spans 80 to 120
    // down and 50 to 150 across. The rect comes before the visibility, so the button is already in
    // place when it appears.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"rect 80,50,120,150", "visible 1"}));
    // Sent messages pile up across runs, so the list is emptied before each exact comparison.
    Sent().clear();
    // An odd size makes the rounding visible: 20 - 2 gives the top 18 and 10 - 2 the left 8, and
    // both sides keep their length of 5.
    ButtonRect() = CoordRect{0, 0, 5, 5};
    EXPECT_EQ(Run("show button 2 at 10,20"), "");
    // Halves are rounded down: the centre of 0..5 is 2.
    EXPECT_EQ(Sent(), (std::vector<std::string>{"rect 18,8,23,13", "visible 1"}));
    Sent().clear();
    EXPECT_EQ(Run("hide button 1"), "");
    EXPECT_EQ(Sent(), std::vector<std::string>{"visible 0"});
}

TEST_F(DisplayCommands, WindowTargetsTakeNoPointAndUnknownTargetsAreNoObject) {
    EXPECT_EQ(Run("show card window at 100,100"), "error 12");
    EXPECT_EQ(Run("show the titlebar at 1,1"), "error 12");
    // Without a card window there is nothing to show.
    EXPECT_EQ(Run("show card window"), "error 35");
    EXPECT_EQ(Run("show frobnicator"), "error 35");
    EXPECT_EQ(Run("hide the"), "error 35");
    for (const char* body : {"show the menubar", "hide scrollbars", "show vertical scrollbar", "hide the rulers",
                             "show message box", "hide msg", "show tool window", "hide toolbar",
                             "show pattern box", "hide the sizebox"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Run(body), "");
    }
    // This covers the failed runs too: neither they nor the window names sent the recorded objects
    // anything.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(DisplayCommands, ShowCursorUndoesOnlyWhatHideCursorDid) {
    // The level is compared with its starting value, not with zero, so the test holds whatever the
    // level was before it.
    const int16_t level = PointerHideLevel();
    EXPECT_EQ(Run("show cursor"), "");
    EXPECT_EQ(PointerHidingDepth(), 0);
    EXPECT_EQ(PointerHideLevel(), level);
    EXPECT_EQ(Run("hide cursor\rhide cursor"), "");
    EXPECT_EQ(PointerHidingDepth(), 2);
    EXPECT_NE(PointerHideLevel(), level);
    // Two shows undo the two hides. The third finds the depth at zero and must change neither the
    // depth nor the level.
    EXPECT_EQ(Run("show cursor\rshow cursor\rshow cursor"), "");
    EXPECT_EQ(PointerHidingDepth(), 0);
    EXPECT_EQ(PointerHideLevel(), level);
}

TEST_F(DisplayCommands, LockSendsItsMessageBeforeTheCountRises) {
    SetCardScript(0, "on lock what\rglobal seen\rput seen & what && the lockscreen & \";\" into seen\rend lock\r"
                     "on unlock what\rglobal seen\rput seen & \"un\" & what && the lockscreen & \";\" into seen\r"
                     "end unlock\r");
    // Each handler notes the lock state at the moment its message arrives. "screen false" means
    // the lock was not yet counted, and "unscreen true" that it was not yet released. Only the
    // final value, read after both, is false again.
    EXPECT_EQ(Run("lock screen\rlock recent\runlock screen\rglobal seen\rreturn seen && the lockscreen"),
              "screen false;recent true;unscreen true; false");
    // The global outlives a run, so it is emptied first. The unlock message still arrives although
    // messages are locked at that point.
    EXPECT_EQ(Run("global seen\rput empty into seen\rlock messages\runlock messages\rreturn seen & \"/\""),
              "messages false;unmessages false;/");
    EXPECT_EQ(Run("lock messages\rreturn the lockmessages"), "true");
    // The run above ended with messages locked. One lock and one unlock give false here, so that
    // lock did not carry over into this run.
    EXPECT_EQ(Run("lock messages\runlock messages\rreturn the lockmessages"), "false");
    EXPECT_EQ(Run("lock screen now"), "error 12");
}

TEST_F(DisplayCommands, UnlockWithAnEffectShowsTheChangesThroughItAndThenClearsIt) {
    RegisterEffects();
    for (const char* body : {"unlock screen with visual effect dissolve fast", "unlock screen with iris open",
                             "unlock screen with effect wipe left in 10 ticks", "unlock screen with zip"}) {
        SCOPED_TRACE(body);
        EXPECT_EQ(Run(std::string("lock screen\r") + body + "\rreturn the lockscreen"), "false");
        // A handler left in place would mean the effect was still pending after the unlock had
        // used it.
        EXPECT_EQ(CurrentPendingEffect().handler, nullptr);
    }
    EXPECT_EQ(Run("lock screen\runlock screen with visual effect frobnicate"), "error 49");
    // An unknown effect name and a wrong word after a known name give different errors, 49 and 11.
    EXPECT_EQ(Run("lock screen\runlock screen with dissolve sideways"), "error 11");
}

TEST_F(DisplayCommands, CardLocksReportOnlyInTheResult) {
    SetCardCachingOn(true);
    SetCardCacheCapacity(5);
    EXPECT_EQ(Run("lock card 9"), "Error, unable to lock card");
    // Nothing has locked this card yet, so the unlock fails, but as result text rather than a
    // numbered script error.
    EXPECT_EQ(Run("unlock card 2"), "Error, unable to unlock card");
    EXPECT_EQ(Run("lock card 2"), "");
    EXPECT_EQ(Result(), "");
    // Scripts count cards from 1 and the fixture from 0, so card 2 is Card(1).
    EXPECT_TRUE(CardCacheIsLocked(Card(1)));
    EXPECT_EQ(Run("unlock card 2"), "");
    EXPECT_EQ(Result(), "");
    EXPECT_FALSE(CardCacheIsLocked(Card(1)));
    EXPECT_EQ(Run("unlock card 2"), "Error, unable to unlock card");
}

namespace {
// A method has a fixed signature and can capture nothing, so it reaches the test's list through
// this pointer. It must be set before a picture message can arrive.
std::vector<std::string>* gPictures = nullptr;
QRV_METHOD(RecordShowPicture) {
    gPictures->push_back("picture " + std::to_string(a1));
    return 1;
}
}  // namespace

TEST_F(DisplayCommands, PictureFormsGoToTheCardTheyNameOrTheCurrentOne) {
    EXPECT_EQ(Run("show picture"), "error 35");
    std::vector<std::string> pictures;
    gPictures = &pictures;
    // The method goes into the class record, not into one card, so card 2 answers through it as
    // well.
    AddMethod(HeaderOf(Card(0))->classRecord, msgSetShowPict, RecordShowPicture);
    EXPECT_EQ(Run("show picture\rhide pict of card 2\rhide card picture\rshow the card pict"), "");
    // The recorder keeps only the flag, 1 for show and 0 for hide, so this proves the order and
    // direction of the calls but not which card took each.
    EXPECT_EQ(pictures, (std::vector<std::string>{"picture 1", "picture 0", "picture 0", "picture 1"}));
    EXPECT_EQ(Run("show picture of card 9"), "error 35");
    // The list is local to this test, so the pointer must not outlive it.
    gPictures = nullptr;
}

TEST_F(DisplayCommands, WaitReadsItsConditionAgainOnEachTurn) {
    SetCardScript(0, "function ready\rglobal turns\radd 1 to turns\rreturn turns > 3\rend ready\r");
    // Each call of ready adds one and answers true once the total passes 3: calls 1 to 3 say false
    // and the fourth ends the wait. A total of exactly 4 also shows that a turn reads the
    // condition just once.
    EXPECT_EQ(Run("global turns\rput 0 into turns\rwait until ready()\rreturn turns"), "4");
    EXPECT_EQ(Run("global turns\rput 0 into turns\rwait while not ready()\rreturn turns"), "4");
}
