// Finding backgrounds and cards: the current part, the open ones, the file.
#include <gtest/gtest.h>

#include "tests/stack/open_parts_fixture.h"

namespace {

using OpenParts = OpenPartsTest;

TEST_F(OpenParts, AFoundCardIsReadOnceAndFoundOpenAfterwards) {
    ObjectHandle card = FindCard(Number(go_), 2002);
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(HeaderOf(card)->id, 2002);
    EXPECT_EQ(CardOf(card)->number, 2);
    // The same handle comes back, which shows that the open card is used again.
    EXPECT_EQ(FindCard(Number(go_), 2002), card);
    ObjectHandle background = FindBackground(Number(go_), 1001);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(CardOf(card)->background, background);
    // Names are matched without regard to case: "FIRST" finds "first" and "One" finds "one".
    EXPECT_EQ(FindBackgroundByName(Number(go_), Pascal("FIRST").data()), background);
    EXPECT_EQ(FindCardByName(Number(go_), Pascal("One").data()), FindCard(Number(go_), 2001));
    EXPECT_EQ(FindCard(Number(go_), 2999), nullptr);
    EXPECT_EQ(FindBackground(Number(go_), 1999), nullptr);
    EXPECT_EQ(FindCardByName(Number(go_), Pascal("none").data()), nullptr);
}

TEST_F(OpenParts, TheCurrentCardIsFoundBeforeTheOpenOnes) {
    ObjectHandle card = FindCard(Number(go_), 2004);
    // Setting the card sets its background and stack with it, as the next checks show.
    SetCurrentParts(card);
    EXPECT_EQ(CurrentCardPart(), card);
    EXPECT_EQ(CurrentBackgroundPart(), FindBackground(Number(go_), 1002));
    EXPECT_EQ(CurrentStackPart(), go_);
    EXPECT_EQ(CurrentCard(), card);
    EXPECT_EQ(CurrentBackground(), CurrentBackgroundPart());
    EXPECT_EQ(CurrentStack(), go_);
    // Each disposal clears its own level alone: the background stays current after the card has
    // gone, until it is disposed in turn.
    Send(card, msgDispose);
    EXPECT_EQ(CurrentCardPart(), nullptr);
    Send(CurrentBackgroundPart(), msgDispose);
    EXPECT_EQ(CurrentBackgroundPart(), nullptr);
    EXPECT_EQ(CurrentBackground(), nullptr);
    DisposeOpenStacks();
    EXPECT_EQ(CurrentStackPart(), nullptr);
}

TEST_F(OpenParts, OpenOnlyLookupKeepsAnUnopenedCardFromLoading) {
    // Card 2001 must be opened before the switch is set, as the look-up then stops at the open
    // parts and does not go to the file.
    ObjectHandle open = FindCard(Number(go_), 2001);
    SetOpenOnlyLookup(true);
    EXPECT_EQ(FindCard(Number(go_), 2003), nullptr);
    EXPECT_EQ(FindCardByName(Number(go_), Pascal("one").data()), open);
    EXPECT_EQ(FindCard(Number(go_), 2001), open);
    SetOpenOnlyLookup(false);
    // The same look-up now succeeds, so it was the switch and not an unknown ID that gave null.
    EXPECT_NE(FindCard(Number(go_), 2003), nullptr);
}

TEST_F(OpenParts, AStackNumberOfNoStackFindsNothing) {
    // One number below the range, the first one past the last slot, and one far beyond.
    for (int16_t number : {int16_t{-1}, OpenStackSlotCount(), int16_t{400}}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(StackSlot(number), nullptr);
        EXPECT_FALSE(StackHasRecord(number));
        EXPECT_EQ(FindCard(number, 2001), nullptr);
        EXPECT_EQ(FindBackground(number, 1001), nullptr);
        EXPECT_EQ(FindCardByName(number, Pascal("one").data()), nullptr);
    }
    EXPECT_EQ(StackByNumber(Number(go_)), go_);
    EXPECT_TRUE(StackHasRecord(Number(go_)));
}

// The store keeps 63 characters of a name: a longer name that shares them
// is another card's, not this one's.
TEST_F(OpenParts, ACardFoundByALongNameBearsTheWholeName) {
    // This name has 63 times x and then b, while that of card 2006 ends in a, so the stored key
    // matches and the last character alone tells them apart.
    EXPECT_EQ(FindCardByName(Number(go_), Pascal(LongName('b')).data()), nullptr);
    ObjectHandle card = FindCardByName(Number(go_), Pascal(LongName('a')).data());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(HeaderOf(card)->id, 2006);
    // Card 2006 is open by now, so this asks the same of an open card's name.
    EXPECT_EQ(FindCardByName(Number(go_), Pascal(LongName('b')).data()), nullptr);
}

TEST_F(OpenParts, TheNameInUseTestsSkipThePartTakingTheName) {
    EXPECT_TRUE(CardNameInUse(Number(go_), Pascal("ONE").data(), nullptr));
    EXPECT_FALSE(CardNameInUse(Number(go_), Pascal("two").data(), nullptr));
    // Cards without a name, such as 2002, do not make the empty name count as taken.
    EXPECT_FALSE(CardNameInUse(Number(go_), Pascal("").data(), nullptr));
    ObjectHandle one = FindCard(Number(go_), 2001);
    // The last argument is the part being named: its own name is no clash, while for card 2002 the
    // same name is in use.
    EXPECT_FALSE(CardNameInUse(Number(go_), Pascal("one").data(), one));
    EXPECT_TRUE(CardNameInUse(Number(go_), Pascal("one").data(), FindCard(Number(go_), 2002)));
    EXPECT_TRUE(BackgroundNameInUse(Number(go_), Pascal("second").data(), nullptr));
    EXPECT_FALSE(BackgroundNameInUse(Number(go_), Pascal("second").data(), FindBackground(Number(go_), 1002)));
    EXPECT_FALSE(BackgroundNameInUse(Number(one_), Pascal("second").data(), nullptr));
}

TEST_F(OpenParts, APartKeyNamesTheCardItsBackgroundAndItsStack) {
    CardPositionRecord key{};
    MakePartKey(nullptr, &key);
    EXPECT_TRUE(PartKeyIsEmpty(key));
    EXPECT_EQ(FindPartByKey(key, kCardClassCode), nullptr);
    ObjectHandle card = FindCard(Number(go_), 2005);
    MakePartKey(card, &key);
    EXPECT_FALSE(PartKeyIsEmpty(key));
    EXPECT_EQ(key.cardId, 2005);
    EXPECT_EQ(key.backgroundId, 1002);
    EXPECT_EQ(key.stackNumber, Number(go_));
    // One key leads to three parts, the class code choosing which. A card object is not among
    // them, so asking for one gives null.
    EXPECT_EQ(FindPartByKey(key, kCardClassCode), card);
    EXPECT_EQ(FindPartByKey(key, kBackgroundClassCode), CardOf(card)->background);
    EXPECT_EQ(FindPartByKey(key, kStackClassCode), go_);
    EXPECT_EQ(FindPartByKey(key, kCardObjectClassCode), nullptr);
    CardPositionRecord position{};
    ASSERT_TRUE(CardPosition(card, &position));
    EXPECT_EQ(position.backgroundId, 1002);
}

TEST_F(OpenParts, DisposingTheOpenStacksLeavesNoneOpen) {
    DisposeOpenStacks();
    EXPECT_EQ(StackSlot(Number(go_)), nullptr);
    EXPECT_FALSE(IsLiveObject(go_));
    EXPECT_FALSE(IsLiveObject(one_));
}

}  // namespace

namespace {

// A stack stays in use while an open card of it is, even one whose
// background is not open.
TEST_F(OpenPartsTest, AStackIsInUseWhileAnOpenCardOfItIs) {
    EXPECT_EQ(Send(one_, msgIsInUse), 0);
    // Made directly, with an ID that the file's description lacks, the card opens no background,
    // so the stack cannot learn of it through one.
    ObjectHandle card = NewCard(one_, 3009);
    ASSERT_NE(card, nullptr);
    ASSERT_EQ(OpenBackgroundSlotCount(), 0);
    ASSERT_EQ(Send(card, msgIsInUse), 1);
    EXPECT_EQ(Send(one_, msgIsInUse), 1);
    EXPECT_EQ(Send(go_, msgIsInUse), 0);
    Send(card, msgDispose);
    EXPECT_EQ(Send(one_, msgIsInUse), 0);
}

}  // namespace
