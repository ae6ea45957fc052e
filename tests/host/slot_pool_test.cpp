/*
 * Checks how a cell table spreads its texts over two pools of slots, small ones of 24 bytes and
 * large ones of 248. A test writes texts into cells, then compares the chain of slots each cell
 * holds, spelled as L or S with the slot's number in its pool. Pool counts are read from the table
 * as well, since they show what a chain can't: slots reserved but unused, holes, and pools that
 * shrank. The order of writes and clears matters, because each one decides which slots are free
 * for the next.
 */
#include <gtest/gtest.h>

#include "host/cell_table_internal.h"
#include "tests/host/cell_fixture.h"

using SlotPools = CellTableTest;

// The lengths sit at the edges: 24 fills a small slot and 248 a large one. 272 is 248 + 24, so a
// small slot holds the rest, while 300 leaves 52, which takes a second large one.
TEST_F(SlotPools, ATextTakesTheSlotsItsLengthCallsFor) {
    struct Row { int32_t length; const char* chain; };
    const Row rows[] = {{3, "S0"}, {24, "S0"}, {25, "L0"}, {248, "L0"}, {272, "L0 S0"}, {300, "L0 L1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.length);
        CellClearTable(table);
        std::string text(static_cast<size_t>(row.length), 'x');
        // A repeating alphabet makes slots read back in the wrong order show up in the text.
        for (int32_t i = 0; i < row.length; ++i) text[static_cast<size_t>(i)] = static_cast<char>('a' + i % 26);
        ASSERT_EQ(Set(1, 1, text), kCellNoError);
        EXPECT_EQ(Chain(1, 1), row.chain);
        EXPECT_EQ(Get(1, 1), text);
    }
}

TEST_F(SlotPools, ReservationsPreallocateSlotsThatTheChainDoesNotTake) {
    // 25 bytes reserve two small slots, but the chain takes a large one.
    ASSERT_EQ(Set(1, 1, std::string(25, 'q')), kCellNoError);
    EXPECT_EQ(table->smallPool.slotCount, 2);
    EXPECT_EQ(table->smallPool.freeCount, 2);
    EXPECT_EQ(table->largePool.slotCount, 1);
    EXPECT_EQ(table->largePool.freeCount, 0);
}

TEST_F(SlotPools, TheLowestFreeSlotIsTakenNext) {
    for (int32_t row = 1; row <= 4; ++row) ASSERT_EQ(Set(row, 1, "cell" + std::to_string(row)), kCellNoError);
    // Slots are handed out from 0, so row n holds slot n - 1 before any is released.
    ASSERT_EQ(Chain(4, 1), "S3");
    // Released 2 then 1: the free list holds them out of order.
    ASSERT_EQ(CellClearCell(table, 3, 1), kCellNoError);
    ASSERT_EQ(CellClearCell(table, 2, 1), kCellNoError);
    ASSERT_EQ(table->smallPool.freeCount, 2);
    ASSERT_EQ(Set(5, 1, "five"), kCellNoError);
    EXPECT_EQ(Chain(5, 1), "S1");
    ASSERT_EQ(Set(6, 1, "six"), kCellNoError);
    EXPECT_EQ(Chain(6, 1), "S2");
    // Both holes are filled by now, so the pool has to grow and the new slot is number 4.
    ASSERT_EQ(Set(7, 1, "seven"), kCellNoError);
    EXPECT_EQ(Chain(7, 1), "S4");
}

TEST_F(SlotPools, ALongerTextKeepsItsChainAndTakesTheLowestFreeSlotForTheRest) {
    ASSERT_EQ(Set(1, 1, "one"), kCellNoError);
    ASSERT_EQ(Set(2, 1, "two"), kCellNoError);
    // The cell keeps S1 for the first 24 bytes and needs one more slot for the other 6. S0 still
    // belongs to the first cell.
    ASSERT_EQ(Set(2, 1, std::string(30, 'w')), kCellNoError);
    EXPECT_EQ(Chain(2, 1), "S1 S2");
    EXPECT_EQ(Get(2, 1), std::string(30, 'w'));
}

TEST_F(SlotPools, AShorterTextReleasesItsSpareSlotsAndALongerOneKeepsItsChain) {
    ASSERT_EQ(Set(1, 1, std::string(600, 'a')), kCellNoError);
    EXPECT_EQ(Chain(1, 1), "L0 L1 L2");
    ASSERT_EQ(Set(1, 1, std::string(30, 'b')), kCellNoError);
    EXPECT_EQ(Chain(1, 1), "L0");
    EXPECT_EQ(table->largePool.freeCount, 2);
    // 260 is 248 + 12: the kept L0 takes the first part and the rest fits a small slot, though two
    // large ones are free.
    ASSERT_EQ(Set(1, 1, std::string(260, 'c')), kCellNoError);
    EXPECT_EQ(Chain(1, 1), "L0 S0");
    EXPECT_EQ(Get(1, 1), std::string(260, 'c'));
}

// Only free slots at the end of the pool can be cut off. Emptying the third cell shrinks the pool
// and the column count; emptying the first leaves both at 3, with one slot free.
TEST_F(SlotPools, EmptyingTheTopCellGivesItsSlotBackAndEmptyingTheFirstLeavesAHole) {
    for (bool emptyFirst : {false, true}) {
        SCOPED_TRACE(emptyFirst);
        CellClearTable(table);
        ASSERT_EQ(Set(1, 1, "a"), kCellNoError);
        ASSERT_EQ(Set(1, 2, "b"), kCellNoError);
        ASSERT_EQ(Set(1, 3, "c"), kCellNoError);
        ASSERT_EQ(table->smallPool.slotCount, 3);
        ASSERT_EQ(CellClearCell(table, 1, emptyFirst ? 1 : 3), kCellNoError);
        if (emptyFirst) {
            EXPECT_EQ(table->smallPool.slotCount, 3);
            EXPECT_EQ(table->smallPool.freeCount, 1);
            EXPECT_EQ(table->columnCount, 3);
        } else {
            EXPECT_EQ(table->smallPool.slotCount, 2);
            EXPECT_EQ(table->smallPool.freeCount, 0);
            EXPECT_EQ(HandleSize(table->smallPool.slots), 2 * kSmallSlotSize);
            EXPECT_EQ(table->columnCount, 2);
        }
    }
}

// With all slots free there is none to give back, so a release is refused before it can push the
// free count past the slot count. A pool number of 2 and a null output are turned down with the
// argument error.
TEST_F(SlotPools, ReleasingASlotWhenEverySlotIsFreeIsRefused) {
    ASSERT_EQ(GrowPool(table, kSmallPool, 1), kCellNoError);
    ASSERT_EQ(table->smallPool.freeCount, 1);
    EXPECT_EQ(ReleaseSlot(table, static_cast<int32_t>(kSmallSlotFlag)), kCellRefused);
    EXPECT_EQ(GrowPool(table, 2, 1), kCellNullArgument);
    EXPECT_EQ(TakeSlot(table, kSmallPool, nullptr), kCellNullArgument);
}

TEST_F(SlotPools, BackLinksNameTheCellThenThePreviousSlot) {
    ASSERT_EQ(Set(2, 3, std::string(300, 'z')), kCellNoError);
    ASSERT_EQ(Chain(2, 3), "L0 L1");
    const uint8_t* slots = static_cast<const uint8_t*>(HandleData(table->largePool.slots));
    uint32_t back0, back1;
    std::memcpy(&back0, slots, 4);
    std::memcpy(&back1, slots + kLargeSlotSize, 4);
    EXPECT_EQ(back0, 0x80020001u);
    // 0 is the number of L0, the slot before this one in the chain.
    EXPECT_EQ(back1, 0u);
}
