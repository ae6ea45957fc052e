// New cards and backgrounds made after the current card, and deleting
// cards with their alerts.
#include <gtest/gtest.h>

#include <cstring>

#include "shell/menus/menus.h"
#include "tests/stack/card_editing_fixture.h"

namespace {

// "MIX.STA": background 200 with card 201 first in the stack, then
// background 100 with cards 101 to 105; "TWO.STA": background 10 with
// cards 11 and 12, background 20 with card 21 alone; "SOLO.STA" one card.
const char kMixStack[] = R"(stack
background 200
background 100
  name "hundred"
card 201 background 200
card 101 background 100
card 102 background 100
card 103 background 100
card 104 background 100
card 105 background 100
)";
const char kTwoStack[] = R"(stack
background 10
background 20
card 11 background 10
card 12 background 10
card 21 background 20
)";
const char kSoloStack[] = R"(stack
background 30
card 31 background 30
)";

// Each test builds the three stacks afresh, so cards made or deleted in one test do not show in
// another.
class NewCardsTest : public CardEditingTest {
protected:
    void SetUp() override {
        CardEditingTest::SetUp();
        mix_ = Stack("MIX.STA", kMixStack);
        two_ = Stack("TWO.STA", kTwoStack);
        solo_ = Stack("SOLO.STA", kSoloStack);
    }
    // The log is cleared before the move, so the answer holds the messages of this trip alone.
    // They stay in Sent() afterwards, so a test that checks a later command clears the log again
    // first.
    MessageLog GoTo(ObjectHandle stack, int32_t id) {
        Sent().clear();
        EXPECT_EQ(GoToCardWithMessages(CardOfStack(stack, id), kGoModeCommand), 0);
        return Sent();
    }
    ObjectHandle mix_ = nullptr;
    ObjectHandle two_ = nullptr;
    ObjectHandle solo_ = nullptr;
};

TEST_F(NewCardsTest, ANewCardFollowsTheCurrentOneInItsBackgroundAndTheStack) {
    GoTo(mix_, 102);
    ObjectHandle background = CurrentBackgroundPart();
    // Read before the command runs: the new card gets the counter's value plus one.
    const int32_t nextId = StackOf(mix_)->nextObjectID + 1;
    Sent().clear();
    // Item 1 of menu 6 makes a card; item 2, used further down, makes a background with its first
    // card.
    ASSERT_TRUE(CardMenuCommand(CurrentCardPart(), 6, 1));
    ObjectHandle card = CurrentCardPart();
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(HeaderOf(card)->id, nextId);
    // The stack now runs 201, 101, 102, new, so the card is fourth there, but third in its
    // background, where 201 does not count.
    EXPECT_EQ(CardOf(card)->number, 4);
    EXPECT_EQ(CardOf(card)->numberInBackground, 3);
    EXPECT_EQ(CardIds(background), (std::vector<int32_t>{101, 102, nextId, 103, 104, 105}));
    EXPECT_EQ(CardIds(mix_), (std::vector<int32_t>{201, 101, 102, nextId, 103, 104, 105}));
    EXPECT_EQ(CardOf(card)->background, background);
    CoordRect cardRect = RectViewOf(card)->bounds;
    CoordRect backgroundRect = RectViewOf(background)->bounds;
    EXPECT_EQ(std::memcmp(&cardRect, &backgroundRect, sizeof cardRect), 0);
    ObjectHandle picture = GetCardPart(card, 0);
    ASSERT_NE(picture, nullptr);
    EXPECT_TRUE(IsKindOf(picture, kBitmapClassCode));
    // The picture sits at index 0 under a number of its own and is not counted as an object, hence
    // the count of 0 below.
    EXPECT_EQ(HeaderOf(picture)->objectNumber, -32767);
    EXPECT_EQ(CardOf(card)->objectCount, 0);
    const std::string id = std::to_string(nextId);
    // No background messages appear, as the new card shares the background of card 102. The
    // newcard message comes last, once the card is open.
    EXPECT_EQ(Sent(), (MessageLog{"closecard 102", "opencard " + id, "newcard " + id}));
    // It is stored: a fresh look-up finds it in its place.
    EXPECT_NE(StoredRecord(StackOf(mix_)->store, kCardClassCode, static_cast<uint32_t>(nextId)).size(), 0u);
    // On the last card, it is appended.
    GoTo(mix_, 105);
    ASSERT_TRUE(NewCard());
    EXPECT_EQ(CardIds(mix_).back(), HeaderOf(CurrentCardPart())->id);
    // The stack began with six cards and gained one above, so this one is the eighth.
    EXPECT_EQ(CardOf(CurrentCardPart())->number, 8);
}

TEST_F(NewCardsTest, ANewBackgroundTakesTheCurrentSizeAndAnnouncesItselfThenItsCard) {
    GoTo(mix_, 201);
    ObjectHandle old = CurrentBackgroundPart();
    // The edges run top, left, bottom, right, so this is 200 high and 300 wide. Resizing the old
    // background first shows that the new one copies its size.
    CoordRect size{0, 0, 200, 300};
    Send(old, msgSetRect, &size);
    const int32_t nextId = StackOf(mix_)->nextObjectID;
    Sent().clear();
    ASSERT_TRUE(CardMenuCommand(CurrentCardPart(), 6, 2));
    ObjectHandle background = CurrentBackgroundPart();
    ASSERT_NE(background, old);
    // One counter serves both parts: the background takes the first new ID and its card the next.
    EXPECT_EQ(HeaderOf(background)->id, nextId + 1);
    EXPECT_EQ(HeaderOf(CurrentCardPart())->id, nextId + 2);
    EXPECT_EQ(BackgroundIds(mix_), (std::vector<int32_t>{200, nextId + 1, 100}));
    EXPECT_EQ(CardIds(background), (std::vector<int32_t>{nextId + 2}));
    EXPECT_EQ(CardOf(CurrentCardPart())->number, 2);
    CoordRect rect = RectViewOf(background)->bounds;
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(rect.right - rect.left, 300);
    rect = RectViewOf(CurrentCardPart())->bounds;
    EXPECT_EQ(rect.right - rect.left, 300);
    const std::string b = std::to_string(nextId + 1);
    const std::string c = std::to_string(nextId + 2);
    // The open and close messages go to the cards, those about the background too; newbackground
    // goes to the background itself, hence its ID b.
    EXPECT_EQ(Sent(), (MessageLog{"closecard 201", "closebackground 201", "openbackground " + c, "opencard " + c,
                                  "newbackground " + b, "newcard " + c}));
    // The tool state comes back as it was.
    EXPECT_EQ(LockScreen(), 0);
}

TEST_F(NewCardsTest, NothingIsMadeBelowTheAuthoringLevel) {
    GoTo(mix_, 101);
    SetUserLevel(3);
    const std::vector<int32_t> before = CardIds(mix_);
    EXPECT_FALSE(NewCard());
    EXPECT_FALSE(::NewBackground());
    EXPECT_EQ(CardIds(mix_), before);
    EXPECT_EQ(StackOf(mix_)->backgroundCount, 2);
}

TEST_F(NewCardsTest, TheOnlyCardOfAStackStays) {
    GoTo(solo_, 31);
    EXPECT_FALSE(DeleteCard(CurrentCardPart(), false));
    EXPECT_EQ(Alerts(), (std::vector<int16_t>{kOnlyCardAlertId}));
    EXPECT_EQ(CardIds(solo_), (std::vector<int32_t>{31}));
    EXPECT_EQ(Current(), "31");
}

TEST_F(NewCardsTest, TheLastCardOfABackgroundAsksBeforeBothGo) {
    const struct {
        const char* what;
        int16_t answer;
        bool noPrompt;
        bool deleted;
        std::vector<int16_t> alerts;
    } cases[] = {
        {"cancelled", 2, false, false, {kLastCardOfBackgroundAlertId}},
        {"confirmed", kAlertOk, false, true, {kLastCardOfBackgroundAlertId}},
    };
    // The rows share one stack, so the cancelled one must come first: it leaves card 21 in place
    // for the confirmed one to delete.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        GoTo(two_, 21);
        Alerts().clear();
        AlertAnswer() = c.answer;
        Sent().clear();
        EXPECT_EQ(DeleteCard(CurrentCardPart(), c.noPrompt), c.deleted);
        EXPECT_EQ(Alerts(), c.alerts);
        if (c.deleted) {
            EXPECT_EQ(CardIds(two_), (std::vector<int32_t>{11, 12}));
            EXPECT_EQ(BackgroundIds(two_), (std::vector<int32_t>{10}));
            // Card 21 was the last of the stack, so the current card wraps round to the first, 11.
            EXPECT_EQ(Current(), "11");
            // Parts on their way out hear no close messages.
            EXPECT_EQ(Sent(), (MessageLog{"deletecard 21", "deletebackground 20", "openbackground 11", "opencard 11"}));
            EXPECT_EQ(FindBackground(HeaderOf(two_)->stackNumber, 20), nullptr);
        } else {
            EXPECT_EQ(CardIds(two_), (std::vector<int32_t>{11, 12, 21}));
            EXPECT_EQ(BackgroundIds(two_), (std::vector<int32_t>{10, 20}));
            EXPECT_EQ(Current(), "21");
            // The question comes before deletecard is sent, so a cancelled deletion is silent.
            EXPECT_EQ(Sent(), MessageLog{});
        }
    }
}

TEST_F(NewCardsTest, DeletingTheCurrentCardGoesToTheNextOrTheFirst) {
    // The rows act on the same stack, so the second list lacks 102 as well. Card 105 has none
    // after it, which leads back to 201.
    const struct {
        int32_t deleted;
        int32_t reached;
        std::vector<int32_t> left;
    } cases[] = {
        {102, 103, {201, 101, 103, 104, 105}},
        {105, 201, {201, 101, 103, 104}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.deleted);
        GoTo(mix_, c.deleted);
        EXPECT_TRUE(DeleteCard(CurrentCardPart(), false));
        EXPECT_EQ(Current(), std::to_string(c.reached));
        EXPECT_EQ(CardIds(mix_), c.left);
        // With 102 gone the order is 201, 101, 103, so 103 moves up from fourth to third.
        EXPECT_EQ(CardOf(CurrentCardPart())->number, c.deleted == 102 ? 3 : 1);
    }
    EXPECT_EQ(Alerts(), std::vector<int16_t>{});
    // The Delete menu's first item deletes the current card.
    GoTo(mix_, 103);
    ASSERT_TRUE(CardMenuCommand(CurrentCardPart(), 7, 1));
    EXPECT_EQ(Current(), "104");
}

TEST_F(NewCardsTest, ACardThatIsNotCurrentGoesWithoutAWord) {
    GoTo(two_, 11);
    Sent().clear();
    // Nothing has to be closed or opened, as card 11 stays current, and background 10 still has a
    // card, so no alert asks.
    EXPECT_TRUE(DeleteCard(CardOfStack(two_, 12), false));
    EXPECT_EQ(CardIds(two_), (std::vector<int32_t>{11, 21}));
    EXPECT_EQ(CardIds(CurrentBackgroundPart()), std::vector<int32_t>{11});
    EXPECT_EQ(Current(), "11");
    EXPECT_EQ(Sent(), MessageLog{});
    EXPECT_EQ(Alerts(), std::vector<int16_t>{});
    // Its record is gone from the file.
    EXPECT_EQ(FindCard(HeaderOf(two_)->stackNumber, 12), nullptr);
}

TEST_F(NewCardsTest, AProtectedCardOrALowUserLevelKeepsTheCard) {
    GoTo(mix_, 103);
    ObjectHandle card = CurrentCardPart();
    Send(card, msgSetCantDelete, 1);
    // A noPrompt of true skips the question, not the protection.
    EXPECT_FALSE(DeleteCard(card, true));
    // Lifting the protection leaves the user level as the sole reason for the second refusal.
    Send(card, msgSetCantDelete, 0);
    SetUserLevel(3);
    Alerts().clear();
    EXPECT_FALSE(DeleteCard(card, true));
    EXPECT_EQ(Alerts().size(), 1u);
    EXPECT_EQ(CardIds(mix_).size(), 6u);
    EXPECT_EQ(Current(), "103");
}

TEST_F(NewCardsTest, ACardHearingDeletecardIsInUseAndGoesOnce) {
    GoTo(mix_, 103);
    // The handler runs inside the outer DeleteCard, before the card is gone. The inner call must
    // refuse, or the card would be deleted under the outer one.
    Handlers()["deletecard"] = [] { EXPECT_FALSE(DeleteCard(CurrentCardPart(), true)); };
    EXPECT_TRUE(DeleteCard(CurrentCardPart(), true));
    EXPECT_EQ(CardIds(mix_), (std::vector<int32_t>{201, 101, 102, 104, 105}));
    EXPECT_EQ(Current(), "104");
}

TEST_F(NewCardsTest, ABackgroundShowsItsOpenCardElseItsFirst) {
    ObjectHandle background = FindBackground(HeaderOf(two_)->stackNumber, 10);
    ASSERT_NE(background, nullptr);
    // No card of this stack has been gone to yet, so the first one stands in. After the move
    // below, card 12 wins over 11.
    ObjectHandle first = FindCardOfBackground(background);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(HeaderOf(first)->id, 11);
    GoTo(two_, 12);
    EXPECT_EQ(HeaderOf(FindCardOfBackground(background))->id, 12);
    EXPECT_EQ(FindCardOfBackground(nullptr), nullptr);
}

}  // namespace
