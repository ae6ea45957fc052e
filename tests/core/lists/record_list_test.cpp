/*
 * Checks a linked list of fixed-size records kept in the slots of one memory handle, where a slot
 * number names a record and the links alone give the order. Slots come in groups of 16, and freed
 * ones are taken again before the list grows. The tests insert through a small helper, read the
 * order back with a callback walk, and look into the internal header for slot counts and sizes.
 * The failure cases check that a refused call returns -1 or false and leaves the list usable.
 */
#include "core/lists/record_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/memory/memory.h"
#include "core/lists/record_list_internal.h"
#include "tests/core/memory/memory_fixture.h"

namespace {

using RecordLists = FreshMemory;

// The reference points into the handle's data, which may move when the list grows or shrinks, so
// the tests fetch it anew for each check.
const RecordListHeader& HeaderOf(Handle list)
{
    return *static_cast<const RecordListHeader*>(HandleData(list));
}

// Collects the values in link order, not slot order. The callback captures nothing, so the
// vector's address travels through the user argument.
std::vector<int32_t> Values(Handle list)
{
    std::vector<int32_t> values;
    RecordListForEach(
        list, [](void* record, intptr_t user) {
            reinterpret_cast<std::vector<int32_t>*>(user)->push_back(*static_cast<int32_t*>(record));
        },
        reinterpret_cast<intptr_t>(&values));
    return values;
}

// A record of any size up to 256 bytes whose first four hold the value.
int16_t Insert(Handle list, int32_t value, uint8_t after = 1, int16_t reference = -1)
{
    // The list copies as many bytes as its own record size says, so the buffer must cover the
    // largest size used here, 256 bytes. The elements after the first are zero.
    int32_t record[64] = {value};
    return RecordListInsert(list, record, after, reference);
}

} // namespace

TEST_F(RecordLists, TheFirstRecordTakesSlotZero)
{
    // In an empty list there is nothing to go before or after, so both directions must give the
    // same result.
    for (uint8_t after : {uint8_t{0}, uint8_t{1}}) {
        SCOPED_TRACE(after);
        Handle list = NewRecordList(4);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(HeaderOf(list).slots, 0);
        EXPECT_EQ(Insert(list, 5, after), 0);
        EXPECT_EQ(RecordListFirst(list), 0);
        EXPECT_EQ(RecordListLast(list), 0);
        EXPECT_EQ(HeaderOf(list).freeHead, 1);
        EXPECT_EQ(HeaderOf(list).slotSize, 16);
        DisposeRecordList(list);
    }
    EXPECT_EQ(NewRecordList(0), nullptr);
}

TEST_F(RecordLists, SeventeenRecordsNeedTwoGroups)
{
    Handle list = NewRecordList(4);
    for (int32_t i = 0; i < 17; ++i) {
        EXPECT_EQ(Insert(list, i), i);
    }
    EXPECT_EQ(HeaderOf(list).slots, 32);
    // A 16-byte header and 32 slots of 16 bytes each, 528 in all: the 17th record brings a whole
    // new group, not one slot.
    EXPECT_EQ(HandleSize(list), 16 + 32 * 16);
    EXPECT_EQ(RecordListCount(list), 17);
    EXPECT_EQ(RecordListLength(list), 17);
    EXPECT_EQ(RecordListCount(nullptr), 0);
}

TEST_F(RecordLists, ARemovedSlotIsReusedFirst)
{
    Handle list = NewRecordList(4);
    for (int32_t i = 0; i < 6; ++i) {
        Insert(list, i);
    }
    EXPECT_TRUE(RecordListRemove(list, 3));
    // A slot that is already free can't be removed again, and the next line shows that it has no
    // successor either.
    EXPECT_FALSE(RecordListRemove(list, 3));
    EXPECT_EQ(RecordListNext(list, 3), -1);
    EXPECT_EQ(Insert(list, 99), 3);
    // The new record sits in slot 3 but comes last in the walk, because reusing a slot says
    // nothing about its place in the order.
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 1, 2, 4, 5, 99}));
}

TEST_F(RecordLists, LinksBeforeAndAfterAReference)
{
    Handle list = NewRecordList(4);
    const int16_t b = Insert(list, 2);
    // With a reference, 0 links before it and 1 after it. Without one, as in the calls below, 0
    // means the front of the list and 1 the end.
    const int16_t a = Insert(list, 1, 0, b);
    Insert(list, 3, 1, b);
    Insert(list, 0, 0);
    Insert(list, 4, 1);
    Insert(list, 9, 0, a);
    EXPECT_EQ(Values(list), (std::vector<int32_t>{0, 9, 1, 2, 3, 4}));
    // Slot 20 lies outside the 16 slots there are, and two lines on, slot a exists but is free.
    // Both are refused as references, so the count stays at the five records left.
    EXPECT_EQ(Insert(list, 7, 1, 20), -1);
    RecordListRemove(list, a);
    EXPECT_EQ(Insert(list, 7, 1, a), -1);
    EXPECT_EQ(RecordListCount(list), 5);

    int32_t out = 0;
    const int16_t last = RecordListLast(list);
    EXPECT_TRUE(RecordListGet(list, last, &out));
    EXPECT_EQ(out, 4);
    EXPECT_EQ(RecordListNext(list, last), -1);
    EXPECT_EQ(RecordListPrevious(list, RecordListFirst(list)), -1);
    EXPECT_FALSE(RecordListGet(list, -1, &out));
    // With 16 slots the valid numbers are 0 to 15, so 16 is the first one past the end.
    EXPECT_FALSE(RecordListGet(list, 16, &out));
    const int32_t replaced = 44;
    EXPECT_TRUE(RecordListPut(list, last, &replaced));
    EXPECT_EQ(Values(list).back(), 44);
}

TEST_F(RecordLists, NthCountsFromTheFront)
{
    Handle list = NewRecordList(4);
    for (int32_t i = 10; i < 14; ++i) {
        Insert(list, i);
    }
    struct Row { int16_t n; int32_t value; };
    // Counting starts at 1, and smaller numbers are taken as 1, so -3 and 0 both give the first
    // record. Past the end there is no such clamping: 5 of 4 gives -1.
    const Row rows[] = {{-3, 10}, {0, 10}, {1, 10}, {2, 11}, {4, 13}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.n);
        int32_t out = 0;
        EXPECT_TRUE(RecordListGet(list, RecordListNth(list, row.n), &out));
        EXPECT_EQ(out, row.value);
    }
    EXPECT_EQ(RecordListNth(list, 5), -1);
}

TEST_F(RecordLists, ShrinksOneGroupAndKeepsOneSpare)
{
    Handle list = NewRecordList(4);
    for (int32_t i = 0; i < 48; ++i) {
        Insert(list, i);
    }
    ASSERT_EQ(HeaderOf(list).slots, 48);
    // Removing downwards empties the third group first and then the second. While slot 16 is in
    // use only one group is empty, and it is kept as the spare, so the count stays at 48.
    for (int16_t slot = 47; slot >= 17; --slot) {
        ASSERT_TRUE(RecordListRemove(list, slot));
        EXPECT_EQ(HeaderOf(list).slots, 48);
    }
    // Slot 16 is the last record outside the first group.
    ASSERT_TRUE(RecordListRemove(list, 16));
    // Now two groups are empty and one of them goes, from 48 to 32 slots; the other stays as room
    // for new records.
    EXPECT_EQ(HeaderOf(list).slots, 32);
    EXPECT_EQ(HandleSize(list), 16 + 32 * 16);
    for (int16_t slot = 15; slot >= 0; --slot) {
        RecordListRemove(list, slot);
    }
    EXPECT_EQ(HeaderOf(list).slots, 16);
    // Every slot left is on the free list once.
    std::vector<int16_t> taken;
    // Sixteen inserts must fill the remaining slots without growth. A slot missing from the free
    // list, or on it twice, would show as a gap or a repeat after sorting.
    for (int32_t i = 0; i < 16; ++i) {
        taken.push_back(Insert(list, i));
    }
    std::sort(taken.begin(), taken.end());
    for (int16_t i = 0; i < 16; ++i) {
        EXPECT_EQ(taken[i], i);
    }
    EXPECT_EQ(HeaderOf(list).slots, 16);
}

TEST_F(RecordLists, FindGoesEitherWayFromAStart)
{
    Handle list = NewRecordList(4);
    for (int32_t i = 1; i <= 5; ++i) {
        Insert(list, i);
    }
    std::vector<int32_t> tested;
    auto test = [](void* record, intptr_t user) -> int32_t {
        auto* seen = reinterpret_cast<std::vector<int32_t>*>(user);
        seen->push_back(*static_cast<int32_t*>(record));
        return *static_cast<int32_t*>(record) % 2 == 0;
    };
    const intptr_t user = reinterpret_cast<intptr_t>(&tested);
    // A direction of 0 walks back from the last record: 5 fails the test, 4 passes, and the answer
    // is its slot, 3, not its value.
    EXPECT_EQ(RecordListFind(list, test, 0, -1, user), 3);
    EXPECT_EQ(tested, (std::vector<int32_t>{5, 4}));
    tested.clear();
    EXPECT_EQ(RecordListFind(list, test, 1, -1, user), 1);
    EXPECT_EQ(RecordListFind(list, test, 1, 2, user), 3);
    RecordListRemove(list, 2);
    // Slot 2 is free by now, so it is no valid start and nothing is found, although even values
    // are still in the list.
    EXPECT_EQ(RecordListFind(list, test, 1, 2, user), -1);
    int32_t copied[8] = {};
    // The copy follows the links past the removed record and gives 1, 2, 4. It stops at the limit
    // of three, so the fourth element keeps its zero.
    EXPECT_EQ(RecordListCopyOut(list, copied, 3), 3);
    EXPECT_EQ(copied[2], 4);
    EXPECT_EQ(copied[3], 0);
}

TEST_F(RecordLists, ClearingEmptiesAllButTheSizes)
{
    Handle list = NewRecordList(20);
    Insert(list, 1);
    void* record = RecordListLockRecord(list, 0);
    EXPECT_EQ(*static_cast<int32_t*>(record), 1);
    // The lock is on the whole handle, since the records live inside it. It is released before the
    // clearing, which resizes the block.
    EXPECT_EQ(GetHandleFlags(list) & kHandleLocked, kHandleLocked);
    RecordListUnlock(list);
    ClearRecordList(list);
    EXPECT_EQ(HandleSize(list), 16);
    EXPECT_EQ(HeaderOf(list).recordSize, 20);
    // A 20-byte record takes a 32-byte slot, where a 4-byte one takes 16.
    EXPECT_EQ(HeaderOf(list).slotSize, 32);
    EXPECT_EQ(HeaderOf(list).slots, 0);
    EXPECT_EQ(RecordListFirst(list), -1);
    EXPECT_EQ(Insert(list, 2), 0);
}

TEST_F(RecordLists, AListThatCannotGrowStaysAsItWas)
{
    Handle list = NewRecordList(256);
    for (int32_t i = 0; i < 16; ++i) {
        Insert(list, i);
    }
    // With fatal mode off, running out of memory comes back as a result the test can check. The
    // limit is set only after 16 records have filled the first group, so the next insert has to
    // grow the list.
    const uint8_t previous = SetMemoryFatalMode(0);
    LimitPlatformHeapTo(0);
    EXPECT_EQ(Insert(list, 16), -1);
    SetMemoryFatalMode(previous);
    EXPECT_EQ(RecordListCount(list), 16);
    EXPECT_EQ(HeaderOf(list).slots, 16);
}
