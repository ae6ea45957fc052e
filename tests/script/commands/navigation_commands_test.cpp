// tests/script/commands/navigation_commands_test.cpp: go, send, push and pop, and
// the layer moves of send and bring, in the card world.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "paint/paint.h"
#include "platform/user/user_internal.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "stack/navigation.h"
#include "stack/parts.h"
#include "tests/script/card_world_fixture.h"

namespace {

using NavigationCommands = CardWorld;

// Reduces the recorded moves to pairs of card id and mode, in order, so that a test can compare
// the whole list at once and notice an extra move.
std::vector<std::pair<int32_t, int32_t>> GoList() {
    std::vector<std::pair<int32_t, int32_t>> list;
    for (const CardWorld::Go& go : CardWorld::Gos()) list.emplace_back(go.cardId, go.mode);
    return list;
}

using GoPairs = std::vector<std::pair<int32_t, int32_t>>;

}  // namespace

TEST_F(NavigationCommands, GoToACardThatIsNotThereOnlySaysSoInTheResult) {
    for (const char* body : {"go to card \"zz\"", "go card 99", "go to card id 5", "go to card 2 of stack \"Other\""}) {
        SCOPED_TRACE(body);
        Gos().clear();
        // No error: the run answers what the command left in the result.
        EXPECT_EQ(Run(body), "No such card");
        // The text must also remain in the result after the run, and no move may have been
        // recorded.
        EXPECT_EQ(Result(), "No such card");
        EXPECT_TRUE(Gos().empty());
    }
}

TEST_F(NavigationCommands, GoReachesTheCardItNamesInTheModeOfItsForm) {
    const struct {
        const char* body;
        int32_t cardId;
        int32_t mode;
    } rows[] = {
        {"go to card 2", 1002, kGoModeCommand},
        {"go to card \"three\"", 1003, kGoModeCommand},
        {"go to card id 1003", 1003, kGoModeCommand},
        {"go next card", 1002, kGoModeCommand},
        {"go to last card of stack \"Home\"", 1003, kGoModeCommand},
        {"go with dialog card 3", 1003, kGoModeDialog},
        {"put \"card 3\" into x\rgo to x", 1003, kGoModeCommand},
        {"put \"two\" into x\rgo to card x", 1002, kGoModeCommand},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // "go next card" depends on where the row starts. Index 0 is card 1001, so the next one is
        // 1002.
        SetCurrentCard(0);
        Gos().clear();
        // The failed go in front leaves "No such card" in the result. The row's own go has to
        // clear it, which the empty answer and the check of Result below confirm. The failed one
        // adds no move to the list.
        EXPECT_EQ(Run(std::string("go to card \"zz\"\r") + row.body), "");
        EXPECT_EQ(GoList(), (GoPairs{{row.cardId, row.mode}}));
        EXPECT_EQ(Result(), "");
    }
    EXPECT_EQ(Run("go to card 2 now"), "error 12");
}

TEST_F(NavigationCommands, TheArmedEffectServesOneGoAndSurvivesAGoThatFoundNoCard) {
    // The script names an effect, so the effects have to be registered before it runs.
    RegisterEffects();
    // Returning 1 keeps the answer from being the "No such card" that the failed go leaves in the
    // result.
    EXPECT_EQ(Run("visual dissolve\rgo to card \"zz\"\rreturn 1"), "1");
    EXPECT_EQ(CurrentPendingEffect().handler, &DissolveEffect);
    // This script arms nothing itself: the effect waiting from the run before is the one used up
    // here.
    EXPECT_EQ(Run("go to card 2\rreturn 1"), "1");
    EXPECT_EQ(CurrentPendingEffect().handler, nullptr);
}

TEST_F(NavigationCommands, SendToTheProgramRunsOnlyItsCommandsAndShowsWhatTheyLeaveInTheResult) {
    // Two lines are expected: first the text the sent command left in the result, then the error
    // that ends the run.
    const std::vector<std::string> missing = RunLines("send \"go to card 99\" to hypercard");
    ASSERT_EQ(missing.size(), 2u);
    EXPECT_EQ(missing[0], "No such card");
    EXPECT_EQ(missing[1], "error 3");
    // The beep count runs on across tests, so differences are checked and not totals.
    const int beeps = user::BeepsSoFar();
    EXPECT_EQ(Run("send \"beep\" to vorta\rreturn \"on\""), "on");
    EXPECT_EQ(user::BeepsSoFar(), beeps + 1);
    EXPECT_EQ(Run("send \"go to card 3\" to kelvane\rreturn \"on\""), "on");
    // A single move is listed, because the earlier go to card 99 found nothing and recorded none.
    EXPECT_EQ(GoList(), (GoPairs{{1003, kGoModeCommand}}));
    EXPECT_EQ(Run("send \"frobnicate 1\" to hypercard"), "error 13 frobnicate");
    EXPECT_EQ(Run("send 5 to hypercard"), "error 50");
    EXPECT_EQ(Run("send \"beep\" to hypercard now"), "error 12");
    // The statement after a failed send is read where it was.
    EXPECT_EQ(Run("send \"frobnicate\" to hypercard\rreturn 2"), "error 13 frobnicate");
}

TEST_F(NavigationCommands, SendWithoutATargetGoesAlongTheCurrentCardsPath) {
    const int beeps = user::BeepsSoFar();
    // The card has no handler of that name in the test, and the message still ends as the built-in
    // command, which beeps twice. An unknown name ends as error 13 instead.
    EXPECT_EQ(Run("send \"beep 2\"\rreturn \"on\""), "on");
    EXPECT_EQ(user::BeepsSoFar(), beeps + 2);
    EXPECT_EQ(Run("send \"beep\" to button 1\rreturn \"on\""), "on");
    EXPECT_EQ(user::BeepsSoFar(), beeps + 3);
    EXPECT_EQ(Run("send \"frobnicate\" to button 1"), "error 13 frobnicate");
}

TEST_F(NavigationCommands, SendAndBringMoveALayerWithoutAMessage) {
    // Direction 0 is toward the back and 1 toward the front. A count of 0 goes with moving all the
    // way, and 1 with a single step.
    const struct {
        const char* body;
        const char* move;
    } rows[] = {
        {"send button 1 to back", "layer button 1 of card 1 direction 0 count 0"},
        {"send button 2 farther", "layer button 2 of card 1 direction 0 count 1"},
        {"bring button 1 to front", "layer button 1 of card 1 direction 1 count 0"},
        {"bring button 2 closer", "layer button 2 of card 1 direction 1 count 1"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        Sent().clear();
        EXPECT_EQ(Run(std::string(row.body) + "\rreturn \"on\""), "on");
        // The list holds the layer move and nothing else, so "send" in this form sent no message
        // to the button.
        EXPECT_EQ(Sent(), std::vector<std::string>{row.move});
        EXPECT_TRUE(Gos().empty());
    }
    Sent().clear();
    // The forms take "to front" without an article and need some direction, so both of these give
    // error 12. A missing button gives error 35, and none of the three may move a layer.
    EXPECT_EQ(Run("bring button 1 to the front"), "error 12");
    EXPECT_EQ(Run("bring button 1"), "error 12");
    EXPECT_EQ(Run("bring button 9 closer"), "error 35");
    EXPECT_TRUE(Sent().empty());
}

TEST_F(NavigationCommands, PopWithNothingPushedGoesToTheCurrentCard) {
    // The index counts from 0, so 1 makes card 1002 the current one.
    SetCurrentCard(1);
    EXPECT_EQ(Run("pop card\rreturn \"on\""), "on");
    EXPECT_EQ(GoList(), (GoPairs{{1002, kGoModeCommand}}));
}

TEST_F(NavigationCommands, PushedCardsComeBackLastFirst) {
    // Card 2 was pushed last and returns first, then card 3. By the third pop nothing is left, so
    // it goes to the card now current, 1003, which explains the repeated last entry.
    EXPECT_EQ(Run("push card 3\rpush card 2\rgo to card 1\rpop card\rpop card\rpop card"), "");
    EXPECT_EQ(GoList(), (GoPairs{{1001, kGoModeCommand}, {1002, kGoModeCommand}, {1003, kGoModeCommand},
                                 {1003, kGoModeCommand}}));
}

TEST_F(NavigationCommands, PopIntoAContainerNamesTheCardAndItsStack) {
    // With nothing pushed, the name given is that of the current card. The container form writes a
    // name in place of moving, as the empty move list below confirms, and "after" keeps the text
    // already in x.
    EXPECT_EQ(Run("pop card into x\rreturn x"), "card id 1001 of stack \"Home\"");
    EXPECT_EQ(Run("push card \"three\"\rput \"at \" into x\rpop card after x\rreturn x"),
              "at card id 1003 of stack \"Home\"");
    EXPECT_TRUE(Gos().empty());
    // Error 33 is for the wrong preposition, 45 for popping something other than a card, and 70
    // for pushing a card that does not exist.
    EXPECT_EQ(Run("pop card onto x"), "error 33");
    EXPECT_EQ(Run("pop x"), "error 45");
    EXPECT_EQ(Run("push card 9"), "error 70");
}

TEST_F(NavigationCommands, PushRecentCardPushesNoCardWhileThereIsNoHistory) {
    // With no history the pushed entry has id -1, and its name then comes without a stack.
    EXPECT_EQ(Run("push recent card\rpop card into x\rreturn x"), "card id -1");
}

TEST_F(NavigationCommands, GoBackAndGoRecentStepBackThroughTheRecentCards) {
    for (const char* body : {"go back", "go to recent card", "go recent", "go back with"}) {
        SCOPED_TRACE(body);
        // The list is rebuilt for each form, so that every row starts from the same two cards. The
        // newest is 1003, and one step back from it is 1001.
        ResetRecentCardList();
        AddRecentCard(0, 1001);
        AddRecentCard(0, 1003);
        Gos().clear();
        EXPECT_EQ(Run(body), "");
        EXPECT_EQ(GoList(), (GoPairs{{1001, kGoModeRecent}}));
    }
    ResetRecentCardList();
    Gos().clear();
    // With an empty list this form is accepted and moves nowhere. The three lines after it show
    // that leftover or unknown words give error 12.
    EXPECT_EQ(Run("go back with close"), "");
    EXPECT_EQ(Run("go back with close now"), "error 12");
    EXPECT_EQ(Run("go back with style"), "error 12");
    EXPECT_EQ(Run("go home now"), "error 12");
    EXPECT_TRUE(Gos().empty());
}

namespace {
// The reporter below captures nothing, so it needs a list at namespace scope to write to.
std::vector<int16_t> gStackAlerts;
}  // namespace

TEST_F(NavigationCommands, GoHomeWithoutAHomeStackSaysSoInTheStacksAlert) {
    gStackAlerts.clear();
    SetStackAlertReporter([](int16_t alertId, const uint8_t* const*) { gStackAlerts.push_back(alertId); });
    RegisterEffects();
    EXPECT_EQ(Run("visual zip\rgo home"), "");
    EXPECT_FALSE(gStackAlerts.empty());
    EXPECT_TRUE(Gos().empty());
    // The armed effect is gone although no move took place, unlike after a go to a card that was
    // not found.
    EXPECT_EQ(CurrentPendingEffect().handler, nullptr);
    // Takes the reporter out again so that later tests do not write to this list. The checks above
    // are EXPECTs, which carry on after a failure, so this line is still reached.
    SetStackAlertReporter(nullptr);
}

TEST_F(NavigationCommands, SendToAnObjectThatIsNotThereIsNoSuchObject) {
    const int beeps = user::BeepsSoFar();
    EXPECT_EQ(Run("send \"beep\" to button 9"), "error 35");
    // An unchanged count shows that the beep was not run by some other object in place of the
    // missing button.
    EXPECT_EQ(user::BeepsSoFar(), beeps);
}
