/*
 * Checks the cache that keeps blocks of a stack file in memory, in a table of 521 hashed slots. A
 * test opens an image with known blocks, fetches, releases, writes back or discards them, and then
 * looks at the slots, the block table and the free extents. A fetch adds a use, and a release or a
 * write-back gives one up; a slot can be evicted once it has no use and is not dirty. A write-back
 * moves the block to a new place in the file and leaves its committed place taken, so the old data
 * last until the commit.
 */
#include <gtest/gtest.h>

#include "tests/stack/stack_fixture.h"

namespace {

class BlockCacheTest : public StackFileTest {
protected:
    // A file whose table has room for `capacity` numbers and whose numbers
    // are 512-byte blocks, in order after the tables.
    StackImage ImageWithBlocks(uint32_t capacity, const std::vector<uint32_t>& numbers) {
        // Rounds the table up to whole 512-byte blocks. With a capacity of 83 it takes 1024 bytes,
        // so the blocks start at 1536 + 1024 = 2560 and two of them end at 3584, the offset that
        // later tests expect for new data.
        uint32_t tableSize = (kTableFixedBytes + kTableEntrySize * capacity + 511) / 512 * 512;
        uint32_t first = 1536 + tableSize;
        StackImage image(512, 1024, 1536, tableSize, first + 512 * static_cast<uint32_t>(numbers.size()));
        uint32_t at = first;
        for (uint32_t number : numbers) {
            image.Place(number, at, 512);
            // Offset 16 lies behind the block's own number at 12. Block 2 holds 14 here.
            image.Put32(at + 16, number * 7);  // content to read back
            at += 512;
        }
        return image;
    }
    // Every successful call adds a use that stays until the block is released, written back or
    // discarded. A failure is reported with the number, and null is returned.
    Handle Fetch(uint32_t number, uint8_t priority = kPriorityRecord) {
        Handle buffer = nullptr;
        EXPECT_EQ(FetchBlock(stack_, number, &buffer, 0, priority), kNoError) << number;
        return buffer;
    }
    // The buffer is not in the cache and has no block number until it is written back or placed.
    Handle NewBuffer(uint32_t size) {
        Handle buffer = nullptr;
        EXPECT_EQ(NewBlockBuffer(FourCharCode("CRDH"), size, 0, &buffer), kNoError);
        return buffer;
    }
};

}  // namespace

TEST_F(BlockCacheTest, FetchesABlockOnceAndCountsItsUses) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    Handle first = Fetch(2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(ReadBe32(BlockBytes(first) + 16), 14u);
    EXPECT_EQ(ReadBe32(BlockBytes(first) + 12), 2u);
    EXPECT_EQ(Fetch(2), first) << "a cached block is not read again";
    const BlockCacheEntry& slot = Cache().slots[2];
    EXPECT_EQ(slot.blockNumber, 2u);
    EXPECT_EQ(slot.useCount, 2);
    // One slot holds the block and one is in use, however many uses that block has. After both
    // releases the block stays in its slot with a count of 0.
    EXPECT_EQ(Cache().usedSlots, 1u);
    EXPECT_EQ(Cache().slotsInUse, 1u);
    EXPECT_EQ(ReleaseBlock(stack_, 2), kNoError);
    EXPECT_EQ(ReleaseBlock(stack_, 2), kNoError);
    EXPECT_EQ(Cache().slotsInUse, 0u);
    EXPECT_EQ(Cache().slots[2].useCount, 0);

    Handle buffer = nullptr;
    EXPECT_EQ(FetchBlock(stack_, 0, &buffer, 0, 0), kStoreBadBlockNumber);
    // 84 lies beyond the 83 numbers of the table. 3 is a valid number without a block, and block 1
    // exists but was not fetched, so the three answers differ.
    EXPECT_EQ(FetchBlock(stack_, 84, &buffer, 0, 0), kStoreBadBlockNumber);
    EXPECT_EQ(FetchBlock(stack_, 3, &buffer, 0, 0), kStoreBlockNotInUse);
    EXPECT_EQ(ReleaseBlock(stack_, 1), kStoreMissing);
    EXPECT_EQ(ReleaseBlock(stack_, 0), kStoreBadBlockNumber);
}

TEST_F(BlockCacheTest, AFetchAddsItsSpareBytesAndRaisesThePriorityOnly) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    Handle buffer = nullptr;
    ASSERT_EQ(FetchBlock(stack_, 2, &buffer, kNodeSpareBytes, kPriorityRecord), kNoError);
    EXPECT_EQ(HandleSize(buffer), 512 + kNodeSpareBytes);
    // A later fetch may raise the priority but not lower it, so a block once wanted as a directory
    // stays protected from a purge of records.
    Fetch(2, kPriorityDirectory);
    EXPECT_EQ(Cache().slots[2].priority, kPriorityDirectory);
    Fetch(2, kPriorityRecord);
    EXPECT_EQ(Cache().slots[2].priority, kPriorityDirectory);
}

TEST_F(BlockCacheTest, BlocksSharingAHomeSlotProbeDownwardAndStayReachable) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(1042, {1, 521, 522, 1042})), kNoError);
    // The home slot is the number modulo 521: 1 and 522 share slot 1, 521 and 1042 share slot 0.
    // The probe goes down, so 522 lands in 0, 521 wraps to 520 and 1042 goes on to 519.
    Fetch(1);
    Fetch(522);
    EXPECT_EQ(SlotOf(1), 1);
    EXPECT_EQ(SlotOf(522), 0);
    Fetch(521);
    EXPECT_EQ(SlotOf(521), 520) << "slot 0 is taken: the probe wraps";
    Fetch(1042);
    EXPECT_EQ(SlotOf(1042), 519);

    // Kept to show that moving an entry to another slot leaves its buffer the same handle.
    Handle held522 = Cache().slots[0].buffer;
    ASSERT_EQ(ReleaseBlock(stack_, 1), kNoError);
    // Emptying slot 1 would cut the probe path to the blocks behind it, so they have to move up;
    // otherwise a search would stop at the hole and miss them.
    ASSERT_EQ(DiscardBlock(stack_, 1, nullptr), kNoError);
    EXPECT_EQ(SlotOf(1), -1);
    EXPECT_EQ(SlotOf(522), 1) << "moved into its home slot";
    // 521 and 1042 have home 0, which the move emptied: 521 moves there,
    // and 1042 follows to 520.
    EXPECT_EQ(SlotOf(521), 0);
    EXPECT_EQ(SlotOf(1042), 520);
    EXPECT_EQ(Fetch(522), held522);
    EXPECT_EQ(Cache().usedSlots, 3u);
    for (uint32_t number : {521u, 522u, 1042u}) {
        bool found = false;
        FindCacheSlot(stack_, number, &found);
        EXPECT_TRUE(found) << number;
    }
    // Slots run from 0 to 520, so 521 is the first one past the end.
    EXPECT_EQ(DropCacheSlot(stack_, 521), kStoreBadSlot);
    EXPECT_EQ(DropCacheSlot(stack_, -1), kStoreBadSlot);
}

TEST_F(BlockCacheTest, AFullCacheOfBlocksInUseRefusesAFetchAndChangesNothing) {
    std::vector<uint32_t> numbers;
    for (uint32_t number = 1; number <= 522; ++number) numbers.push_back(number);
    // One block more than there are slots, so that the last fetch finds no room.
    ASSERT_EQ(OpenImage(ImageWithBlocks(522, numbers)), kNoError);
    for (uint32_t number = 1; number <= 521; ++number) ASSERT_NE(Fetch(number), nullptr);
    EXPECT_EQ(Cache().usedSlots, 521u);
    std::vector<uint32_t> before;
    for (const BlockCacheEntry& slot : Cache().slots) before.push_back(slot.blockNumber);

    Handle buffer = nullptr;
    EXPECT_EQ(FetchBlock(stack_, 522, &buffer, 0, kPriorityRecord), kStoreCacheFull);
    EXPECT_EQ(buffer, nullptr);
    EXPECT_EQ(Cache().usedSlots, 521u);
    EXPECT_EQ(Cache().slotsInUse, 521u);
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) ASSERT_EQ(Cache().slots[slot].blockNumber, before[slot]);

    // Once one block is released it can make room.
    ASSERT_EQ(ReleaseBlock(stack_, 300), kNoError);
    EXPECT_NE(Fetch(522), nullptr);
    EXPECT_EQ(SlotOf(300), -1);
}

TEST_F(BlockCacheTest, EvictionDropsOnlyCleanUnusedBlocksUpToItsPriority) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2, 3, 4, 5})), kNoError);
    Fetch(1);                          // in use
    Fetch(2, kPriorityDirectory);      // kept by a purge of records
    Fetch(3);
    Fetch(4);
    Handle changed = Fetch(5);
    for (uint32_t number : {2u, 3u, 4u}) ASSERT_EQ(ReleaseBlock(stack_, number), kNoError);
    // The write-back also gives up the use, so it is the dirty mark alone that keeps block 5 in
    // the cache.
    ASSERT_EQ(WriteBackBlock(stack_, 5, changed), kNoError);  // dirty

    int32_t freed = 0;
    // Asks for more than can be freed: the answer is an error, yet the two blocks that qualified
    // are gone, 2 * 512 = 1024 bytes.
    EXPECT_EQ(EvictCleanBlocks(stack_, 0x7FFFFFFF, kPriorityRecord, &freed), kStoreCacheFull);
    EXPECT_EQ(freed, 1024);
    EXPECT_EQ(SlotOf(3), -1);
    EXPECT_EQ(SlotOf(4), -1);
    EXPECT_NE(SlotOf(1), -1);
    EXPECT_NE(SlotOf(2), -1);
    EXPECT_NE(SlotOf(5), -1);

    // Whole blocks are dropped, so asking for 1 byte frees 512.
    EXPECT_EQ(EvictCleanBlocks(stack_, 1, kPriorityDirectory, &freed), kNoError);
    EXPECT_EQ(freed, 512);
    EXPECT_EQ(SlotOf(2), -1);

    EXPECT_EQ(ReleaseBlock(stack_, 1), kNoError);
    Fetch(1);
    EXPECT_EQ(EvictCleanBlocks(stack_, 1, kPriorityDirectory, &freed), kStoreCacheFull) << "every slot in use or dirty";
    EXPECT_EQ(freed, 0);
}

TEST_F(BlockCacheTest, WritingBackTwiceFreesTheFirstNewPlaceAtOnce) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    uint32_t committed = ReadTableEntry(stack_, 2).offset;
    Handle buffer = Fetch(2);
    // The committed copy at 3072 must survive until the commit, so the block goes to the end of
    // the file at 3584 and the recorded size grows by 512.
    ASSERT_EQ(WriteBackBlock(stack_, 2, buffer), kNoError);
    BlockTableEntry first = ReadTableEntry(stack_, 2);
    EXPECT_EQ(first.offset, 3584u) << "the file's end: nothing is free";
    EXPECT_EQ(RecordedFileSize(stack_), 4096u);
    EXPECT_TRUE(FreeExtents().empty()) << "the committed place stays taken";
    EXPECT_EQ(Cache().slots[2].dirty, 1);
    EXPECT_EQ(Cache().slots[2].useCount, 0);
    EXPECT_EQ(StackFileOf(stack_)->blockTableChanged, 1u);

    buffer = Fetch(2);
    // The place at 3584 was never committed, so nothing needs it any more and it is freed when the
    // block moves on to 4096.
    ASSERT_EQ(WriteBackBlock(stack_, 2, buffer), kNoError);
    EXPECT_EQ(ReadTableEntry(stack_, 2).offset, 4096u);
    ASSERT_EQ(FreeExtents().size(), 1u);
    EXPECT_EQ(FreeExtents()[0].offset, first.offset);
    EXPECT_EQ(FreeExtents()[0].size, 512u);
    EXPECT_EQ(FreeTotal(), 512u);
    EXPECT_NE(committed, first.offset);
    EXPECT_EQ(ReadFile("STACK.STA").size(), 4608u) << "the data wait for the commit";
}

TEST_F(BlockCacheTest, AWriteBackTakesTheBuffersSizeField) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    struct Row { uint32_t sizeField; ErrorCode code; };
    // 1000 is no multiple of 512, 0 is empty, and 1024 is more than the 512-byte buffer holds.
    // 66048 is 129 * 512 and fits once the buffer has grown; cut to 16 bits it would be 512.
    const Row rows[] = {{1000, kStoreBadBlockSize}, {0, kStoreBadBlockSize}, {1024, kStoreBadBlockSize},
                        {66048, kNoError}};
    Handle buffer = Fetch(2);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sizeField);
        if (row.sizeField == 66048) {
            ASSERT_EQ(ResizeBlockBuffer(buffer, 66048, 0), kNoError);
        }
        WriteBe32(BlockBytes(buffer) + kBlockSizeAt, row.sizeField);
        EXPECT_EQ(WriteBackBlock(stack_, 2, buffer), row.code);
    }
    EXPECT_EQ(ReadTableEntry(stack_, 2).size, 66048u);
    EXPECT_EQ(WriteBackBlock(stack_, 3, buffer), kStoreBlockNotInUse);
    EXPECT_EQ(WriteBackBlock(stack_, 84, buffer), kStoreBadBlockNumber);
}

TEST_F(BlockCacheTest, AWriteBackOfANeverWrittenNumberPlacesTheBlock) {
    ASSERT_EQ(CreateStack(), kNoError);
    Handle buffer = NewBuffer(512);
    ASSERT_EQ(WriteBackBlock(stack_, 1, buffer), kNoError);
    BlockTableEntry entry = ReadTableEntry(stack_, 1);
    EXPECT_EQ(entry.size, 512u);
    EXPECT_EQ(entry.offset, 2560u);
    // The write-back puts the number into the block itself; the new buffer did not have it.
    EXPECT_EQ(ReadBe32(BlockBytes(buffer) + kBlockNumberAt), 1u);
    int32_t slot = SlotOf(1);
    ASSERT_GE(slot, 0);
    EXPECT_EQ(Cache().slots[slot].dirty, 1);
    EXPECT_EQ(Cache().slots[slot].useCount, 0) << "a placed block is not in use";
    // The cache keeps this very buffer, so the caller must not free it.
    EXPECT_EQ(Cache().slots[slot].buffer, buffer);
    EXPECT_EQ(Fetch(1), buffer);

    uint32_t number = 0;
    ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
    Handle other = NewBuffer(1024);
    EXPECT_EQ(PlaceNewBlock(stack_, 1, other, kPriorityRecord), kStoreBlockNotInUse) << "already written";
    WriteBe32(BlockBytes(other) + kBlockSizeAt, 700);
    EXPECT_EQ(PlaceNewBlock(stack_, number, other, kPriorityRecord), kStoreBadBlockSize);
    WriteBe32(BlockBytes(other) + kBlockSizeAt, 1024);
    // The refused size used nothing up: the same number and buffer are accepted once the size
    // field is right. The block follows the first one, at 2560 + 512 = 3072.
    EXPECT_EQ(PlaceNewBlock(stack_, number, other, kPriorityDirectory), kNoError);
    EXPECT_EQ(Cache().slots[SlotOf(number)].priority, kPriorityDirectory);
    EXPECT_EQ(ReadTableEntry(stack_, number).offset, 3072u);
}

TEST_F(BlockCacheTest, AFailedReadLeavesTheCacheAsItWas) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    SetFileRecordFault({kFaultRead, 1, 1, kFileReadError});
    Handle buffer = nullptr;
    EXPECT_EQ(FetchBlock(stack_, 2, &buffer, 0, kPriorityRecord), kFileReadError);
    EXPECT_EQ(Cache().usedSlots, 0u);
    EXPECT_EQ(Cache().slotsInUse, 0u);
    EXPECT_EQ(SlotOf(2), -1);
    // The fault is spent after one read, so the same fetch now succeeds from a cache without
    // leftovers.
    EXPECT_NE(Fetch(2), nullptr);
}

TEST_F(BlockCacheTest, DiscardingThrowsTheBufferAwayAndKeepsTheEntry) {
    ASSERT_EQ(OpenImage(ImageWithBlocks(83, {1, 2})), kNoError);
    BlockTableEntry before = ReadTableEntry(stack_, 2);
    Handle buffer = Fetch(2);
    // Changed in memory and not written back, so the discard has to lose the 99.
    WriteBe32(BlockBytes(buffer) + 16, 99);
    // Discarding a block in use gives up the use as well, without a separate release.
    EXPECT_EQ(DiscardBlock(stack_, 2, buffer), kNoError);
    EXPECT_EQ(SlotOf(2), -1);
    EXPECT_EQ(Cache().slotsInUse, 0u);
    EXPECT_EQ(ReadTableEntry(stack_, 2).offset, before.offset);
    EXPECT_EQ(ReadBe32(BlockBytes(Fetch(2)) + 16), 14u) << "read again from its committed place";
    EXPECT_EQ(DiscardBlock(stack_, 1, nullptr), kStoreMissing);
    EXPECT_EQ(DiscardBlock(stack_, 3, nullptr), kStoreBlockNotInUse);
}
