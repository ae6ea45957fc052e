// Open cards and backgrounds disposed by the timed purge and the memory
// purge, around the current parts and the card cache.
#include <gtest/gtest.h>

#include "platform/backend/clock.h"
#include "tests/stack/open_parts_fixture.h"

namespace {

// Opens cards with FindCard, runs one of the purges and then looks with Open, which finds a card
// only if it is still open.
class PartPurgesTest : public OpenPartsTest {
protected:
    void SetUp() override {
        OpenPartsTest::SetUp();
        ResetPartPurges();
        // The clock counts milliseconds and a tick is a sixtieth of a second, so 4000 makes 240
        // ticks.
        AdvanceVirtualClock(4000);  // past the first 180 ticks
    }
    bool Open(ObjectHandle stack, int32_t id) { return FindOpenCard(Number(stack), id) != nullptr; }
    // Counts live cards and backgrounds over the slots of both tables, whichever stack they belong
    // to. A slot may hold no live object, so each one is tested.
    int32_t OpenCount() {
        int32_t count = 0;
        for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) count += IsLiveObject(OpenCardBySlot(slot)) ? 1 : 0;
        for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
            count += IsLiveObject(OpenBackgroundBySlot(slot)) ? 1 : 0;
        }
        return count;
    }
};

TEST_F(PartPurgesTest, TimedPurges100TicksApartRunOnceAndForcedOnesAlways) {
    ASSERT_NE(FindCard(Number(go_), 2002), nullptr);
    PurgeOpenParts(false);
    EXPECT_FALSE(Open(go_, 2002));
    ASSERT_NE(FindCard(Number(go_), 2003), nullptr);
    // 1667 ms is just over 100 ticks, which is too soon for an unforced purge, so card 2003 stays
    // until the forced one.
    AdvanceVirtualClock(1667);  // 100 ticks
    PurgeOpenParts(false);
    EXPECT_TRUE(Open(go_, 2003));
    PurgeOpenParts(true);
    EXPECT_FALSE(Open(go_, 2003));
    ASSERT_NE(FindCard(Number(go_), 2003), nullptr);
    PurgeOpenParts(true);
    EXPECT_FALSE(Open(go_, 2003));
}

TEST_F(PartPurgesTest, TheCacheShieldsACardFromTheTimedPurgeAndFromTheMemoryPurgeOnlyWhenLocked) {
    SetCardCachingOn(true);
    ASSERT_TRUE(SetCardCacheCapacity(5));
    ObjectHandle held = FindCard(Number(go_), 2002);
    ObjectHandle locked = FindCard(Number(go_), 2003);
    ASSERT_TRUE(IsCardCached(held));
    // Both cards are in the cache, but only 2003 is locked, and that decides which survives the
    // memory purge.
    ASSERT_TRUE(CardCacheLock(locked));
    PurgeOpenParts(true);
    EXPECT_TRUE(Open(go_, 2002));
    EXPECT_TRUE(Open(go_, 2003));
    // At 512 for each part this amount would take 2048 parts, so the purge runs until nothing more
    // may go.
    PurgePartsToFree(1 << 20);
    EXPECT_FALSE(Open(go_, 2002));
    EXPECT_TRUE(Open(go_, 2003));
    EXPECT_EQ(FindBackground(Number(go_), 1001) != nullptr, true);  // its card is open
}

TEST_F(PartPurgesTest, TheCurrentPartsNeverGo) {
    ObjectHandle card = FindCard(Number(go_), 2001);
    ASSERT_NE(card, nullptr);
    SetCurrentParts(card);
    // Setting the current card also sets its background, so both are protected.
    ObjectHandle background = CurrentBackgroundPart();
    ASSERT_NE(background, nullptr);
    PurgeOpenParts(true);
    PurgePartsToFree(1 << 20);
    EXPECT_TRUE(IsLiveObject(card));
    EXPECT_TRUE(IsLiveObject(background));
    EXPECT_TRUE(Open(go_, 2001));
}

TEST_F(PartPurgesTest, TheMemoryPurgeStopsOnce512TimesThePartsReachesTheAmount) {
    for (int32_t id : {3001, 3002, 3003}) ASSERT_NE(FindCard(Number(one_), id), nullptr);
    const int32_t before = OpenCount();
    ASSERT_GE(before, 4);  // three cards and their background
    // One part gives 512, which is short of 1000; the second brings 1024 and ends the purge.
    EXPECT_EQ(PurgePartsToFree(1000), 1024);
    EXPECT_EQ(OpenCount(), before - 2);
    EXPECT_EQ(PurgePartsToFree(1 << 20), 1024);  // the last card, then its background
    EXPECT_EQ(OpenCount(), before - 4);
}

TEST_F(PartPurgesTest, ACardWhoseSaveFailedIsNotPurged) {
    ObjectHandle card = FindCard(Number(go_), 2002);
    ASSERT_NE(card, nullptr);
    // Marked by hand, so the test needs no real failed save. Neither the forced purge nor the
    // memory purge may then dispose of the card.
    CardOf(card)->saveFailed = 1;
    PurgeOpenParts(true);
    PurgePartsToFree(1 << 20);
    EXPECT_TRUE(Open(go_, 2002));
    CardOf(card)->saveFailed = 0;
}

}  // namespace
