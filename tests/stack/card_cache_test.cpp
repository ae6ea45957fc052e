// The card cache: most recent first, locked cards never dropped.
#include <gtest/gtest.h>

#include <vector>

#include "tests/stack/open_parts_fixture.h"

namespace {

// Holds six cards, one more than the five the cache starts with, so a test can fill the cache and
// still have a card left to force something out.
class CardCache : public OpenPartsTest {
protected:
    // FindCard enters a card in the cache by itself, so collecting the handles fills it. Emptying
    // it last gives the tests a count of zero.
    void SetUp() override {
        OpenPartsTest::SetUp();
        SetCardCaching(1);
        for (int32_t id = 2001; id <= 2006; ++id) cards_.push_back(FindCard(Number(go_), id));
        EmptyCardCache();
    }
    std::vector<int32_t> Ids() const {
        std::vector<int32_t> ids;
        for (int32_t i = 0; i < CardCacheCount(); ++i) ids.push_back(HeaderOf(CachedCard(i))->id);
        return ids;
    }
    // Loads in ascending order, so the last one loaded stands in front: LoadAll(3) gives 2003,
    // 2002, 2001.
    void LoadAll(int32_t count) {
        for (int32_t i = 0; i < count; ++i) ASSERT_TRUE(CardCacheLoad(cards_[static_cast<size_t>(i)]));
    }
    std::vector<ObjectHandle> cards_;
};

TEST_F(CardCache, StartsWithFiveAndFoundCardsEnterAtTheFront) {
    EXPECT_TRUE(IsCardCaching());
    EXPECT_EQ(CardCacheCapacity(), 5);
    EXPECT_EQ(CardCacheCount(), 0);
    FindCard(Number(go_), 2003);
    FindCard(Number(go_), 2001);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2001, 2003}));
    EXPECT_EQ(CachedCard(2), nullptr);
    EXPECT_EQ(CachedCard(-1), nullptr);
}

TEST_F(CardCache, ASixthCardDropsTheOldestUnlockedOne) {
    LoadAll(5);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2005, 2004, 2003, 2002, 2001}));
    ASSERT_TRUE(CardCacheLoad(cards_[5]));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2006, 2005, 2004, 2003, 2002}));
    EXPECT_FALSE(IsCardCached(cards_[0]));
    EXPECT_TRUE(IsLiveObject(cards_[0]));  // dropped, not disposed
    // The order is now 2006, 2005, 2004, 2003, 2002. With 2002 locked, the next load passes over
    // it and drops 2003, and 2002 keeps its place at the end.
    ASSERT_TRUE(CardCacheLock(cards_[1]));
    ASSERT_TRUE(CardCacheLoad(cards_[0]));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2001, 2006, 2005, 2004, 2002}));
}

TEST_F(CardCache, WithEveryEntryLockedALoadAnswersFalse) {
    LoadAll(5);
    for (int32_t i = 0; i < 5; ++i) ASSERT_TRUE(CardCacheLock(cards_[static_cast<size_t>(i)]));
    EXPECT_FALSE(CardCacheLoad(cards_[5]));
    EXPECT_FALSE(IsCardCached(cards_[5]));
    EXPECT_EQ(CardCacheCount(), 5);
}

TEST_F(CardCache, ACachedCardMovesToTheFrontWithItsLock) {
    LoadAll(3);
    ASSERT_TRUE(CardCacheLock(cards_[0]));
    // Loading a cached card adds no second entry: 2001 goes from last place to first and the count
    // stays three.
    ASSERT_TRUE(CardCacheLoad(cards_[0]));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2001, 2003, 2002}));
    EXPECT_TRUE(CardCacheIsLocked(cards_[0]));
    EXPECT_FALSE(CardCacheUnload(cards_[0]));
    EXPECT_TRUE(CardCacheUnlock(cards_[0]));
    EXPECT_FALSE(CardCacheUnlock(cards_[0]));
    EXPECT_TRUE(CardCacheUnload(cards_[0]));
    EXPECT_FALSE(CardCacheUnload(cards_[0]));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2003, 2002}));
    EXPECT_FALSE(CardCacheLock(cards_[5]));
    EXPECT_FALSE(CardCacheLoad(nullptr));
}

TEST_F(CardCache, TheCapacityShrinksOnlyOverUnlockedCards) {
    LoadAll(5);
    ASSERT_TRUE(CardCacheLock(cards_[0]));
    ASSERT_TRUE(CardCacheLock(cards_[3]));
    // Two locked cards do not fit in one place, so the request is refused whole, with capacity and
    // entries unchanged. A capacity of two works: 2005, 2003 and 2002 go, and the locked pair
    // keeps its order.
    EXPECT_FALSE(SetCardCacheCapacity(1));
    EXPECT_EQ(CardCacheCapacity(), 5);
    EXPECT_EQ(CardCacheCount(), 5);
    EXPECT_FALSE(SetCardCacheCapacity(-1));
    ASSERT_TRUE(SetCardCacheCapacity(2));
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2004, 2001}));
    ASSERT_TRUE(SetCardCacheCapacity(8));
    EXPECT_EQ(CardCacheCapacity(), 8);
}

TEST_F(CardCache, OffEmptiesTheCacheAndKeepsTheCapacity) {
    ASSERT_TRUE(SetCardCacheCapacity(3));
    LoadAll(3);
    ASSERT_TRUE(CardCacheLock(cards_[1]));
    SetCardCaching(0);
    EXPECT_FALSE(IsCardCaching());
    EXPECT_EQ(CardCacheCount(), 0);
    EXPECT_EQ(CardCacheCapacity(), 3);
    EXPECT_FALSE(CardCacheLoad(cards_[0]));
    EXPECT_FALSE(SetCardCacheCapacity(4));
    SetCardCaching(1);
    EXPECT_EQ(CardCacheCapacity(), 3);
    // Zero is a valid capacity that lets nothing in. Unlike the 3 above, it does not survive
    // switching off and on: the default of five comes back.
    ASSERT_TRUE(SetCardCacheCapacity(0));
    EXPECT_FALSE(CardCacheLoad(cards_[0]));
    SetCardCaching(0);
    SetCardCaching(1);
    EXPECT_EQ(CardCacheCapacity(), 5);
}

TEST_F(CardCache, ADisposedCardLeavesTheCacheEvenWhenLocked) {
    LoadAll(2);
    ASSERT_TRUE(CardCacheLock(cards_[1]));
    Send(cards_[1], msgDispose);
    EXPECT_EQ(Ids(), (std::vector<int32_t>{2001}));
}

}  // namespace
