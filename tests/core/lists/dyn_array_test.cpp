/*
 * Exercises a growable array kept in one memory handle, a 12-byte header followed by the elements,
 * through its growth, index checks, copying, name lookup and failed allocation. The tests check
 * handle sizes as well as values, because the exact capacity after each step is part of what they
 * pin down. Element sizes are given to NewDynArray in two-byte units, while the raw gap helpers
 * take bytes.
 */
#include "core/lists/dyn_array.h"

#include <gtest/gtest.h>

#include <cstring>

#include "core/memory/memory.h"
#include "tests/core/memory/memory_fixture.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

using DynArrays = FreshMemory;

// The header sits at the start of the handle's data. Call this again after anything that may
// resize the array, since the block can move.
const DynArrayHeader& Header(Handle array)
{
    return *static_cast<const DynArrayHeader*>(HandleData(array));
}

int32_t At(Handle array, int32_t index)
{
    // A failed read leaves this value in place, so the caller's comparison fails too. EXPECT is
    // used because ASSERT cannot return from a function with a result.
    int32_t value = -999;
    EXPECT_TRUE(DynArrayGet(array, index, &value));
    return value;
}

} // namespace

TEST_F(DynArrays, GrowByExactlyTheStepAndClearBackToIt)
{
    Handle array = NewDynArray(2, 4);
    ASSERT_NE(array, nullptr);
    EXPECT_EQ(Header(array).capacity, 4);
    // Two units make a 4-byte element, so four of them after the header take 28 bytes.
    EXPECT_EQ(HandleSize(array), 12 + 4 * 4);
    for (int32_t value = 0; value < 4; ++value) {
        EXPECT_EQ(DynArrayAppend(array, &value), value);
    }
    // Filling the last slot does not grow the array; only the fifth append does, by one step to 8.
    EXPECT_EQ(Header(array).capacity, 4);
    const int32_t fifth = 4;
    EXPECT_EQ(DynArrayAppend(array, &fifth), 4);
    EXPECT_EQ(Header(array).capacity, 8);
    EXPECT_EQ(HandleSize(array), 12 + 8 * 4);
    EXPECT_EQ(At(array, 4), 4);
    DynArrayClear(array);
    // Clearing drops the count to 0 but keeps one step of room, giving back what growth had added.
    EXPECT_EQ(Header(array).capacity, 4);
    EXPECT_EQ(Header(array).count, 0);
    DynArrayClear(nullptr);
}

TEST_F(DynArrays, InsertDeleteAndIndexChecks)
{
    Handle array = NewDynArray(2, 2);
    for (int32_t value : {10, 20, 30}) {
        DynArrayAppend(array, &value);
    }
    const int32_t inserted = 15;
    EXPECT_TRUE(DynArrayInsert(array, 1, &inserted));
    const int32_t atEnd = 40;
    // An index equal to the count, 4 here, appends. With five elements, 6 is past that limit and
    // is refused.
    EXPECT_TRUE(DynArrayInsert(array, 4, &atEnd));
    EXPECT_FALSE(DynArrayInsert(array, 6, &atEnd));
    EXPECT_FALSE(DynArrayInsert(array, -1, &atEnd));
    EXPECT_EQ(Header(array).count, 5);
    const int32_t expected[] = {10, 15, 20, 30, 40};
    for (int32_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(At(array, i), expected[i]);
    }
    EXPECT_TRUE(DynArrayDelete(array, 0));
    // Four elements remain after the deletion, so 4 is now one past the end for deleting and
    // reading alike.
    EXPECT_FALSE(DynArrayDelete(array, 4));
    EXPECT_EQ(At(array, 0), 15);
    int32_t out = 0;
    EXPECT_FALSE(DynArrayGet(array, 4, &out));
    EXPECT_FALSE(DynArrayPut(array, -1, &out));
    const int32_t replaced = 99;
    EXPECT_TRUE(DynArrayPut(array, 3, &replaced));
    EXPECT_TRUE(DynArrayPop(array, &out));
    EXPECT_EQ(out, 99);
    // Compacting cuts the capacity to the count, even though 3 is not a multiple of the growth
    // step 2.
    EXPECT_EQ(DynArrayCompact(array), 3);
    EXPECT_EQ(Header(array).capacity, 3);
    EXPECT_EQ(HandleSize(array), 12 + 3 * 4);
    EXPECT_FALSE(DynArrayPop(nullptr, &out));
}

TEST_F(DynArrays, CopiesOnlyWhenNotEmpty)
{
    Handle array = NewDynArray(1, 4);
    // A non-null start value shows that an empty source makes the call write null.
    Handle copy = reinterpret_cast<Handle>(1);
    DynArrayCopyOrNull(array, &copy);
    EXPECT_EQ(copy, nullptr);
    const int16_t value = 7;
    DynArrayAppend(array, &value);
    DynArrayCopyOrNull(array, &copy);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, array);
    // Equal sizes mean the unused capacity is copied too, not just the one element.
    EXPECT_EQ(HandleSize(copy), HandleSize(array));
    int16_t out = 0;
    EXPECT_TRUE(DynArrayGet(copy, 0, &out));
    EXPECT_EQ(out, 7);
}

TEST_F(DynArrays, NamesAreFoundAndInternedCut)
{
    // Eight units give 16 bytes per name: a length byte and up to 15 characters.
    Handle names = NewDynArray(8, 4);
    EXPECT_EQ(DynArrayInternName(names, MakePascal("alpha"), 16), 0);
    EXPECT_EQ(DynArrayInternName(names, MakePascal("beta"), 16), 1);
    EXPECT_EQ(DynArrayInternName(names, MakePascal("alpha"), 16), 0);
    EXPECT_EQ(DynArrayFindName(names, MakePascal("beta")), 1);
    EXPECT_EQ(DynArrayFindName(names, MakePascal("Beta")), -1);
    // A 20-character name is kept as its first 15.
    EXPECT_EQ(DynArrayInternName(names, MakePascal("abcdefghijklmnopqrst"), 16), 2);
    EXPECT_EQ(DynArrayFindName(names, MakePascal("abcdefghijklmno")), 2);
    // The cut is made before the search, so this longer name matches the entry already stored
    // instead of adding a second one.
    EXPECT_EQ(DynArrayInternName(names, MakePascal("abcdefghijklmnoXYZ"), 16), 2);
}

TEST_F(DynArrays, AFailedGrowthStoresNothing)
{
    // Room for one 4096-byte element, so the next append or insert has to grow the array.
    Handle array = NewDynArray(2048, 1);
    std::vector<uint8_t> element(4096, 0xAB);
    ASSERT_EQ(DynArrayAppend(array, element.data()), 0);
    // With the fatal mode at 0, the failed allocation comes back to the caller as -1 or false; the
    // old mode is restored before the final checks.
    const uint8_t previous = SetMemoryFatalMode(0);
    LimitPlatformHeapTo(0);
    EXPECT_EQ(DynArrayAppend(array, element.data()), -1);
    EXPECT_FALSE(DynArrayInsert(array, 0, element.data()));
    SetMemoryFatalMode(previous);
    EXPECT_EQ(Header(array).count, 1);
    EXPECT_EQ(Header(array).capacity, 1);
}

TEST_F(DynArrays, RawGapHelpers)
{
    int16_t elements[5] = {1, 2, 3, 4, 0};
    // Elements from index 1 move up one place and the gap keeps its old value, hence the doubled
    // 2. The array needs a spare slot at the end for this.
    EXPECT_EQ(OpenArrayGap(elements, 2, 4, 1), &elements[1]);
    const int16_t opened[5] = {1, 2, 2, 3, 4};
    EXPECT_EQ(std::memcmp(elements, opened, sizeof opened), 0);
    // Closing index 0 moves the rest down and returns the slot freed at the end.
    EXPECT_EQ(CloseArrayGap(elements, 2, 5, 0), &elements[4]);
    const int16_t closed[4] = {2, 2, 3, 4};
    EXPECT_EQ(std::memcmp(elements, closed, sizeof closed), 0);
    Handle handle = AllocateHandle(4);
    auto* last = static_cast<uint8_t*>(ResizeArrayHandle(handle, 4, 6, 3));
    EXPECT_EQ(HandleSize(handle), 4 + 18);
    // The result points at the last of three 6-byte elements: 4 bytes of header plus 2 * 6.
    EXPECT_EQ(last, static_cast<uint8_t*>(HandleData(handle)) + 4 + 12);
}

TEST_F(DynArrays, AZeroGrowthStepStillMakesRoom)
{
    Handle array = NewDynArray(2, 0);
    const int32_t values[] = {1, 2, 3};
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(DynArrayAppend(array, &values[i]), i);
    }
    // With a step of 0 the array grows by one element at a time, so three appends leave no spare
    // room.
    EXPECT_EQ(HandleSize(array), 12 + 3 * 4);
    EXPECT_EQ(At(array, 2), 3);
}
