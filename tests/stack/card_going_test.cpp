// The go with its close and open messages, and the recent cards.
#include <gtest/gtest.h>

#include <string>

#include "tests/stack/navigation_fixture.h"

namespace {

using Log = MessageLog;

// Adds nothing to the navigation fixture but a suite name. The tests lean on its layout: go_ holds
// the cards from 2001 on, with 2001 and 2002 on one background and 2004 and 2005 on another, and
// one_ holds 3001 and 3002.
class CardGoingTest : public NavigationTest {};

// The rows form one journey, each starting where the one before ended, so they can't be reordered.
// Closing runs from the card outwards to the stack and opening from the stack inwards to the card.
// Background and stack messages are logged with the number of the card being left or reached.
TEST_F(CardGoingTest, EachGoSendsTheMessagesOfWhatItLeavesAndReaches) {
    const struct {
        const char* what;
        int32_t to;
        Log sent;
    } steps[] = {
        {"the first go of the run", 2001,
         {"startup 2001", "openstack 2001", "openbackground 2001", "opencard 2001"}},
        {"within one background", 2002, {"closecard 2001", "opencard 2002"}},
        {"across backgrounds", 2004,
         {"closecard 2002", "closebackground 2002", "openbackground 2004", "opencard 2004"}},
        {"across stacks, and no second startup", 3001,
         {"closecard 2004", "closebackground 2004", "closestack 2004", "openstack 3001", "openbackground 3001",
          "opencard 3001"}},
        {"back to the first stack", 2003,
         {"closecard 3001", "closebackground 3001", "closestack 3001", "openstack 2003", "openbackground 2003",
          "opencard 2003"}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        EXPECT_EQ(Go(step.to), step.sent);
        EXPECT_EQ(Current(), std::to_string(step.to));
    }
    EXPECT_TRUE(StartupWasSent());
    EXPECT_EQ(Nesting(), 0);
}

// The counts are compared exactly, so a stack activated twice or left active after the go fails
// here, even though the current stack part would look right.
TEST_F(CardGoingTest, GoingAcrossStacksDeactivatesTheOneLeftAndActivatesTheOneReached) {
    Go(2001);
    EXPECT_EQ(StackOf(go_)->activationCount, 1);
    EXPECT_EQ(CurrentStackPart(), go_);
    Go(3002);
    EXPECT_EQ(StackOf(go_)->activationCount, 0);
    EXPECT_EQ(StackOf(one_)->activationCount, 1);
    EXPECT_EQ(CurrentStackPart(), one_);
    EXPECT_EQ(HeaderOf(CurrentBackgroundPart())->id, 1003);
}

TEST_F(CardGoingTest, LockedMessagesMoveWithoutAWordUntilTheOutermostGoEnds) {
    Go(2001);
    SetMessagesLocked(true);
    EXPECT_EQ(Go(3001), Log{});
    EXPECT_EQ(Current(), "3001");
    // The test doesn't unlock anything itself: the go to 3001 lifted the lock when it ended.
    EXPECT_FALSE(MessagesLocked());
    // The parts reached in silence were never opened, so leaving the card
    // closes nothing; the next card opens as usual.
    EXPECT_EQ(Go(3002), (Log{"opencard 3002"}));
}

TEST_F(CardGoingTest, GoingToTheCurrentCardSendsNothingAndEmptiesTheResult) {
    Go(2001);
    // Filled beforehand so that the emptying can be seen.
    Result() = "something";
    EXPECT_EQ(Go(2001), Log{});
    EXPECT_EQ(Result(), "");
    EXPECT_EQ(Nesting(), 0);
}

// Takes the two ways of missing a card. A null card answers -1 and sets the result, while a
// destination that finds nothing answers kGoNotFound. Neither moves away from 2001.
TEST_F(CardGoingTest, NoCardAnswersMinusOneWithNoSuchCard) {
    Go(2001);
    EXPECT_EQ(GoToCardWithMessages(nullptr, kGoModeCommand), -1);
    EXPECT_EQ(Result(), "No such card");
    EXPECT_EQ(Current(), "2001");
    GoDestination destination{};
    destination.cardKind = kSelectById;
    destination.cardValue = 9999;
    EXPECT_EQ(GoToDestination(destination, kGoModeCommand), kGoNotFound);
    EXPECT_EQ(Current(), "2001");
}

// The go to 2002 is still closing 2001 when the handler goes to 2003. That inner go moves the
// current card but logs nothing, because its target lies in the stack being closed. The outer go
// then carries on to 2002. Since 2003 was never opened, its message level stays 0 and no closecard
// is sent for it.
TEST_F(CardGoingTest, AGoFromCloseCardSendsNoOpenMessagesInTheStackBeingClosed) {
    Go(2001);
    Handlers()["closecard"] = [&] {
        EXPECT_EQ(ClosingPartId(), 2001);
        EXPECT_EQ(ClosingStackNumber(), Number(go_));
        EXPECT_EQ(GoToCardWithMessages(Card(2003), kGoModeCommand), 0);
        EXPECT_EQ(Current(), "2003");
    };
    EXPECT_EQ(Go(2002), (Log{"closecard 2001", "opencard 2002"}));
    EXPECT_EQ(Current(), "2002");
    // The closing marks hold only while the close is under way. Left set, they would go on naming
    // 2001 and its stack as closing.
    EXPECT_EQ(ClosingPartId(), 0);
    EXPECT_EQ(ClosingStackNumber(), kNoStackNumber);
    EXPECT_EQ(CardOf(Card(2003))->openMessageLevel, 0);
}

// The handler runs inside the opencard of 2002, so the inner go has to close 2002 and the
// background opened on the way to 2001 before it opens 2004. When control returns to the outer go,
// it must not send anything more for 2002.
TEST_F(CardGoingTest, AGoFromOpenCardNestsAndEachPartIsOpenedAndClosedOnce) {
    Go(2001);
    Handlers()["opencard"] = [&] { GoToCardWithMessages(Card(2004), kGoModeCommand); };
    EXPECT_EQ(Go(2002), (Log{"closecard 2001", "opencard 2002", "closecard 2002", "closebackground 2002",
                             "openbackground 2004", "opencard 2004"}));
    EXPECT_EQ(Current(), "2004");
    EXPECT_EQ(Nesting(), 0);
    // Shows that the nested go left 2004 as the one open card. Just one opencard is logged, so the
    // handler set above no longer acts by now.
    EXPECT_EQ(Go(2005), (Log{"closecard 2004", "opencard 2005"}));
}

// A failure raised by a handler leaves the parts reached so that the next
// go closes each of them once.
struct FailureRow {
    // Also names the test case, as in "Inclosecard", so it has to be unique among the rows and
    // made of letters and digits only.
    const char* raisingMessage;
    int32_t failedGo;
    // The card that is current once the failure has been caught: still the old one if closing
    // failed, the new one if opening did.
    const char* currentAfter;
    Log next;  // going on to 2004
};

class CardGoingFailureTest : public CardGoingTest, public ::testing::WithParamInterface<FailureRow> {};

// RunProtected catches the raised code and hands it back. The nesting count must be 0 again
// although the failure cut the go short, or the next go would be taken for an inner one.
TEST_P(CardGoingFailureTest, AfterARaisedFailureTheNextGoClosesEachPartOnce) {
    const FailureRow& row = GetParam();
    Go(2001);
    Handlers()[row.raisingMessage] = [] { RaiseFailure(77); };
    const int16_t code = RunProtected([&] { GoToCardWithMessages(Card(row.failedGo), kGoModeCommand); });
    EXPECT_EQ(code, 77);
    EXPECT_EQ(Nesting(), 0);
    EXPECT_EQ(Current(), row.currentAfter);
    EXPECT_EQ(Go(2004), row.next);
}

// A part counts as open even if its own open handler raised. In the last row openbackground fails
// on the way to 2005, yet the next go sends closecard 2005 and no background message, since 2004
// shares that background. In the first row 2001 was never left, so closecard 2001 is sent again.
INSTANTIATE_TEST_SUITE_P(
    Raised, CardGoingFailureTest,
    ::testing::Values(
        FailureRow{"closecard", 2002, "2001",
                   {"closecard 2001", "closebackground 2001", "openbackground 2004", "opencard 2004"}},
        FailureRow{"opencard", 2002, "2002",
                   {"closecard 2002", "closebackground 2002", "openbackground 2004", "opencard 2004"}},
        FailureRow{"openbackground", 2005, "2005", {"closecard 2005", "opencard 2004"}}),
    [](const ::testing::TestParamInfo<FailureRow>& info) { return std::string("In") + info.param.raisingMessage; });

// A selected object's end of editing answers whether it lets go.
constexpr uint32_t kLettingGoClass = FourCharCode("TLET");
constexpr uint32_t kHoldingClass = FourCharCode("THLD");
QRV_METHOD(LetsGo) { return 1; }
// Refuses only when a1 is 0, the case the second row of the test depends on.
QRV_METHOD(HoldsOn) { return a1 == 0 ? 0 : 1; }

TEST_F(CardGoingTest, AFieldThatWillNotGiveUpTheSelectionStopsTheGoWithError105) {
    for (auto [code, handler] : {std::pair<uint32_t, MethodHandler>{kLettingGoClass, LetsGo},
                                  std::pair<uint32_t, MethodHandler>{kHoldingClass, HoldsOn}}) {
        ClassRecord* record = CreateClass(code, kCardObjectClassCode, LookUpClass(kCardObjectClassCode)->recordSize,
                                          4, sizeof(CardObject));
        ASSERT_NE(record, nullptr);
        AddMethod(record, msgEndEditing, handler);
        // LetsGo serves here just as a method that answers 1, making objects of both classes
        // editable.
        AddMethod(record, msgIsEditable, LetsGo);
    }
    const struct {
        uint32_t classCode;
        int16_t raised;
        const char* current;
        const char* result;
    } rows[] = {{kLettingGoClass, 0, "2002", "unset"}, {kHoldingClass, kErrorFieldNotValidated, "2001",
                                                        "Unable to validate field"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.current);
        Go(2001);
        ObjectHandle card = Card(2001);
        // The mask keeps the id between 0 and 127, so it fits 16 bits and can be negated for a
        // card's object.
        ObjectHandle field = AddObject(card, row.classCode, static_cast<int16_t>(row.classCode & 0x7F));
        ASSERT_NE(field, nullptr);
        // Selection is held as an object number, which is negative here because the field lies on
        // a card. The checks below therefore compare with 0 and not with a sign.
        CardOf(card)->selectedPart = HeaderOf(field)->objectNumber;
        // The go below is called directly, so the messages logged by the go to 2001 have to be
        // cleared first.
        Sent().clear();
        // A marker: a go that succeeds in reaching another card leaves the result alone, so the
        // first row expects it back unchanged.
        Result() = "unset";
        const int16_t code = RunProtected([&] { GoToCardWithMessages(Card(2002), kGoModeCommand); });
        EXPECT_EQ(code, row.raised);
        EXPECT_EQ(Result(), row.result);
        EXPECT_EQ(Current(), row.current);
        // A refused go stops before the first close message and keeps the selection, so the user
        // is still in the field. A go that is let through drops the selection.
        if (row.raised != 0) {
            EXPECT_EQ(Sent(), Log{});
            EXPECT_NE(CardOf(card)->selectedPart, 0);
        } else {
            EXPECT_EQ(CardOf(card)->selectedPart, 0);
            EXPECT_EQ(Sent(), (Log{"closecard 2001", "opencard 2002"}));
        }
    }
}

// With counts 1 and 0 the go is put off: nothing is sent, and the card is kept for TakeDeferredGo,
// which hands it over once and then answers null. With counts 1 and 1 the same go runs at once.
TEST_F(CardGoingTest, AGoWhileTheOnlyDialogCardClosesWaitsForItsEnd) {
    Go(2001);
    SetDialogCounts(1, 0);
    EXPECT_EQ(Go(2002), Log{});
    EXPECT_EQ(Current(), "2001");
    EXPECT_EQ(TakeDeferredGo(), Card(2002));
    EXPECT_EQ(TakeDeferredGo(), nullptr);
    SetDialogCounts(1, 1);
    EXPECT_EQ(Go(2002), (Log{"closecard 2001", "opencard 2002"}));
}

// The lower of the two levels wins, and the ceiling is that of the current stack. At user level 4,
// a ceiling of 2 gives 2 and a ceiling of 5 gives 4.
TEST_F(CardGoingTest, TheEffectiveUserLevelIsTheApplicationsWithinTheStacksCeiling) {
    StackOf(one_)->userLevelCeiling = 2;
    StackOf(go_)->userLevelCeiling = 5;
    SetUserLevel(4);
    Go(3001);
    EXPECT_EQ(EffectiveUserLevel(), 2);
    Go(2001);
    EXPECT_EQ(EffectiveUserLevel(), 4);
}

TEST_F(CardGoingTest, GoingToAStackByNameReachesItsFirstCard) {
    Go(2004);
    EXPECT_TRUE(GoToStackByName(CToStaticPascal("ONE.STA"), 0, 0));
    EXPECT_EQ(Current(), "3001");
    // The next lookup is meant to fail, so the alert is held back for it and allowed again
    // afterwards.
    SetSuppressNotFoundAlert(true);
    EXPECT_FALSE(GoToStackByName(CToStaticPascal("NOWHERE.STA"), 0, 0));
    SetSuppressNotFoundAlert(false);
    EXPECT_EQ(Current(), "3001");
}

// The first attempt fails because no home stack has been built yet, and it must leave 2001
// current. Coming from another stack reaches the first card, 5001. Going home while already on
// 5002 stays there and doesn't jump back to 5001.
TEST_F(CardGoingTest, GoingHomeReachesTheHomeStackAndStaysOnItsCurrentCard) {
    Go(2001);
    SetSuppressNotFoundAlert(true);
    EXPECT_FALSE(GoHomeStack(false));
    EXPECT_EQ(Current(), "2001");
    ObjectHandle home = BuildStack("HOME", "stack\nbackground 5000\ncard 5001 background 5000\ncard 5002 background 5000\n");
    EXPECT_TRUE(GoHomeStack(false));
    EXPECT_EQ(Current(), "5001");
    EXPECT_EQ(CurrentStackPart(), home);
    ASSERT_EQ(GoToCardWithMessages(FindCard(Number(home), 5002), kGoModeCommand), 0);
    EXPECT_TRUE(GoHomeStack(false));
    EXPECT_EQ(Current(), "5002");
    SetSuppressNotFoundAlert(false);
}

// The first three keys leave the visits 2001, 2006, 2001, 2002. From the newest, down reaches the
// second 2001 and then 2006, and up returns to that 2001.
TEST_F(CardGoingTest, TheArrowKeysGoToThePreviousAndNextCardAndThroughTheRecentCards) {
    Go(2001);
    const struct {
        int16_t key;
        const char* reached;
    } steps[] = {
        {kArrowLeft, "2006"},   // before the first card: the last
        {kArrowRight, "2001"},  // past the last: the first
        {kArrowRight, "2002"},
        {kArrowDown, "2001"},   // back: the entry before the newest
        {kArrowDown, "2006"},
        {kArrowUp, "2001"},     // forward again
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.reached);
        GoByArrowKey(step.key);
        EXPECT_EQ(Current(), step.reached);
    }
}

TEST(RecentCards, SteppingWalksTowardsTheOldestAndWraps) {
    // The list is shared by the whole program and these tests have no fixture, so it is emptied at
    // the start and again at the end.
    ResetRecentCardList();
    int16_t stack = 0;
    int32_t card = 0;
    AddRecentCard(1, 10);
    // One entry leaves nowhere to step to.
    EXPECT_FALSE(StepRecent(false, &stack, &card));
    AddRecentCard(1, 11);
    AddRecentCard(2, 12);
    AddRecentCard(kNoStackNumber, 13);  // no stack: not kept
    AddRecentCard(2, -1);               // no card: not kept
    ASSERT_EQ(RecentCardCount(), 3);
    // The list holds 10, 11, 12 from oldest to newest and the cursor starts on 12. Back gives 11,
    // 10 and then wraps to 12. Each step goes on from the last, so the final forward step wraps
    // from 12 to 10.
    const struct {
        bool forward;
        int32_t card;
    } steps[] = {{false, 11}, {false, 10}, {false, 12}, {false, 11}, {true, 12}, {true, 10}};
    for (const auto& step : steps) {
        ASSERT_TRUE(StepRecent(step.forward, &stack, &card));
        EXPECT_EQ(card, step.card);
        EXPECT_EQ(stack, step.card == 12 ? 2 : 1);
    }
    ResetRecentCursor();
    ASSERT_TRUE(StepRecent(true, &stack, &card));
    EXPECT_EQ(card, 10);  // forward from the start: the oldest
    ResetRecentCursor();
    ASSERT_TRUE(StepRecent(false, &stack, &card));
    EXPECT_EQ(card, 11);
    ResetRecentCardList();
}

TEST(RecentCards, The201stVisitDropsTheOldest) {
    ResetRecentCardList();
    // Stack number 0 counts as a real stack. One id more than the limit pushes out id 1, so the
    // first entry becomes 2 and the last is the id added last.
    for (int32_t id = 1; id <= kRecentCardLimit + 1; ++id) AddRecentCard(0, id);
    EXPECT_EQ(RecentCardCount(), kRecentCardLimit);
    EXPECT_EQ(RecentCardAt(0).cardId, 2);
    EXPECT_EQ(RecentCardAt(kRecentCardLimit - 1).cardId, kRecentCardLimit + 1);
    ResetRecentCardList();
}

// The show bit alone isn't enough, and neither are the message and recent bits without it. The
// current card changes in every row, kept or not.
TEST_F(CardGoingTest, OnlyGosThatShowTheCardWithMessagesOrTheRecentBitAreRemembered) {
    const struct {
        int32_t mode;
        bool kept;
    } rows[] = {{kGoModeCommand, true}, {kGoShowCard, false}, {kGoShowCard | kGoAddRecent, true},
                {kGoWithMessages | kGoAddRecent, false}, {kGoModeRecent, true}};
    int32_t to = 2001;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode);
        const int32_t before = RecentCardCount();
        GoToCardWithMessages(Card(to), row.mode);
        EXPECT_EQ(Current(), std::to_string(to));
        EXPECT_EQ(RecentCardCount(), before + (row.kept ? 1 : 0));
        if (row.kept) {
            EXPECT_EQ(RecentCardAt(RecentCardCount() - 1).cardId, to);
        }
        // Each row gets a card not visited before, so none of them is a go to the current card.
        ++to;
    }
}

}  // namespace
