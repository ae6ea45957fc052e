// tests/core/memory/memory_manager_test.cpp: gross sizes, heaps, splitting, merging
// and which resizes move a block.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "memory_fixture.h"
#include "platform/kernel/global_memory.h"

namespace {

// Checks the memory manager from the inside: the tests allocate, resize and free through the
// ordinary calls, then read the block headers, heap chunks and handle records those calls leave
// behind. The base fixture sets the heaps up anew before a test, which is why tests can expect
// blocks allocated in a row to lie side by side. HeaderAfter steps from a block to its neighbour,
// and IsInChunk ties an address to a chunk. UseUpSmallHeapRover forces the next small search away
// from the current free block, so a test can steer it onto blocks it freed earlier.
class MemoryManager : public FreshMemory {
protected:
    // Steps over the block by its gross size, which counts the header too. This holds for small
    // and medium blocks only: in a large block the same field keeps a platform handle, not a size.
    static MemoryBlockHeader* HeaderAfter(void* data) {
        MemoryBlockHeader* header = BlockHeaderOf(data);
        return reinterpret_cast<MemoryBlockHeader*>(reinterpret_cast<uint8_t*>(header) + header->extra);
    }
    // The chunk's own record lies in front of its blocks, so the range starts one record past the
    // chunk pointer and excludes its end.
    static bool IsInChunk(void* data, SmallBlockChunk* chunk) {
        auto* start = reinterpret_cast<uint8_t*>(chunk + 1);
        auto* at = static_cast<uint8_t*>(data);
        return at >= start && at < start + kChunkCapacity;
    }
    // Cuts the free block at the 512-byte heap's rover down to a bare header,
    // so that the next search must look elsewhere.
    static void UseUpSmallHeapRover() {
        SmallBlockChunk* first = Manager().smallHeap.first;
        for (;;) {
            uint32_t gross = first->rover->extra;
            // A block of gross g is cut to a bare header by a request for g - 24 bytes, which
            // takes g - 8 and leaves 8. For g = 528 that is a request of 504. Above that, 504-byte
            // requests, 520 gross, whittle the block down first while staying within the small
            // heap's 512-byte limit.
            if (gross - 24 > 504) {
                ASSERT_NE(AllocatePointer(504), nullptr);
            } else {
                ASSERT_NE(AllocatePointer(static_cast<int32_t>(gross - 24)), nullptr);
                break;
            }
        }
        // Callers depend on this: 8 bytes cannot serve even an empty request, which takes 16.
        ASSERT_EQ(first->rover->extra, 8u);
    }
};

}  // namespace

// The rows fit one rule: the size rounded down to a multiple of 8, plus 16. So 9 gives 8 + 16 =
// 24, and 513 gives 512 + 16 = 528. The heap is chosen by the requested size and not the gross
// size, since 512 and 513 share a gross size but land in different heaps.
TEST_F(MemoryManager, EachRequestTakesItsGrossSizeFromItsHeap) {
    struct Row {
        int32_t size;
        uint32_t gross;
        uint8_t sizeClass;
    };
    const Row rows[] = {
        {0, 16, kSmallSizeClass},    {1, 16, kSmallSizeClass},    {8, 24, kSmallSizeClass},
        {9, 24, kSmallSizeClass},    {100, 112, kSmallSizeClass}, {512, 528, kSmallSizeClass},
        {513, 528, kMediumSizeClass}, {4096, 4112, kMediumSizeClass},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.size);
        void* data = AllocatePointer(row.size);
        ASSERT_NE(data, nullptr);
        MemoryBlockHeader* header = BlockHeaderOf(data);
        EXPECT_EQ(header->tag, kBlockInUse);
        EXPECT_EQ(header->sizeClass, row.sizeClass);
        // The header is packed: its fields are read into values first.
        EXPECT_EQ(uint32_t{header->logicalSize}, static_cast<uint32_t>(row.size));
        EXPECT_EQ(header->extra, row.gross);
        SmallBlockHeap& heap = row.sizeClass == kSmallSizeClass ? Manager().smallHeap : Manager().mediumHeap;
        EXPECT_TRUE(IsInChunk(data, heap.first));
        EXPECT_EQ(PointerSize(data), row.size);
    }
}

// 4097 is the smallest size past the medium heap. The tag tells a handle's block from a pointer's
// block, while the size class is about size alone.
TEST_F(MemoryManager, RequestsAbove4096AreLargeBlocksTaggedByTheirOwner) {
    Handle handle = AllocateHandle(4097);
    void* pointer = AllocatePointer(4097);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(pointer, nullptr);
    EXPECT_EQ(BlockHeaderOf(handle->data)->tag, kLargeHandleBlock);
    EXPECT_EQ(BlockHeaderOf(pointer)->tag, kLargePointerBlock);
    EXPECT_EQ(BlockHeaderOf(pointer)->sizeClass, kLargeSizeClass);
    // The header keeps the platform's handle of its global block.
    EXPECT_EQ(BlockHeaderOf(pointer)->extra, HandleIndex(GlobalHandle(BlockHeaderOf(pointer))));
    // The global block holds the header as well as the data, so its size is the gross size, 4096 +
    // 16 = 4112.
    EXPECT_EQ(GlobalSize(GlobalHandle(BlockHeaderOf(pointer))), GrossSize(4097));
    EXPECT_EQ(HandleSize(handle), 4097);
    EXPECT_EQ(PointerSize(pointer), 4097);
    const std::vector<uint8_t> zeros(4097, 0);
    EXPECT_EQ(std::memcmp(handle->data, zeros.data(), zeros.size()), 0);
    EXPECT_EQ(FreePointer(pointer), kNoError);
    EXPECT_EQ(FreeHandle(handle), kNoError);
}

// A size of 0 from HandleSize is also what a failure answers, so LastMemoryError has to be read to
// tell an empty handle from a bad one.
TEST_F(MemoryManager, AZeroByteHandleIsAValidBlock) {
    Handle handle = AllocateHandle(0);
    ASSERT_NE(handle, nullptr);
    ASSERT_NE(handle->data, nullptr);
    EXPECT_EQ(HandleSize(handle), 0);
    EXPECT_EQ(LastMemoryError(), kNoError);
    EXPECT_EQ(BlockHeaderOf(handle->data)->extra, 16u);
    EXPECT_EQ(handle->inUse, 1);
    EXPECT_EQ(handle->flags, 0);
}

// An empty block has a gross size of 16 and 100 bytes need 112, so the data gets a new address.
// Callers must read handle->data again after a resize.
TEST_F(MemoryManager, GrowingAnEmptyHandleMovesItToZeroedBytes) {
    Handle handle = AllocateHandle(0);
    void* before = handle->data;
    ASSERT_EQ(ResizeHandle(handle, 100), kNoError);
    EXPECT_NE(handle->data, before);
    EXPECT_EQ(HandleSize(handle), 100);
    const std::vector<uint8_t> zeros(100, 0);
    EXPECT_EQ(std::memcmp(handle->data, zeros.data(), 100), 0);
}

// The gross size falls from 112 to 24, and the 112 - 24 = 88 bytes cut off become a free block
// with a header of its own. Byte 9 is the last one the new size keeps.
TEST_F(MemoryManager, ShrinkingKeepsTheDataAndFreesTheTail) {
    Handle handle = AllocateHandle(100);
    void* before = handle->data;
    ASSERT_EQ(BlockHeaderOf(before)->extra, 112u);
    std::memset(before, 0x5A, 100);
    ASSERT_EQ(ResizeHandle(handle, 10), kNoError);
    EXPECT_EQ(handle->data, before);
    EXPECT_EQ(BlockHeaderOf(before)->extra, 24u);
    MemoryBlockHeader* tail = HeaderAfter(before);
    EXPECT_EQ(tail->tag, kBlockFree);
    EXPECT_EQ(tail->extra, 88u);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[9], 0x5A);
}

TEST_F(MemoryManager, GrowingWithinTheGrossSizeStaysAndZeroesTheNewBytes) {
    Handle handle = AllocateHandle(12);
    std::memset(handle->data, 0xFF, 12);
    // Sizes 10 and 12 share the gross size 24, so neither resize needs another block. The shrink
    // puts bytes 10 and 11 outside the handle while they may still hold 0xFF, and the growth back
    // has to clear them.
    ASSERT_EQ(ResizeHandle(handle, 10), kNoError);
    void* before = handle->data;
    ASSERT_EQ(ResizeHandle(handle, 12), kNoError);
    EXPECT_EQ(handle->data, before);
    EXPECT_EQ(BlockHeaderOf(before)->extra, 24u);
    auto* bytes = static_cast<uint8_t*>(handle->data);
    EXPECT_EQ(bytes[9], 0xFF);
    EXPECT_EQ(bytes[10], 0);
    EXPECT_EQ(bytes[11], 0);
}

// The lock does not pin a small block when it must grow: 10 bytes have a gross size of 24, and 600
// need a medium block. The flag belongs to the handle's record, so it survives the move.
TEST_F(MemoryManager, ALockedSmallHandleMovesWhenItGrowsBeyondItsBlock) {
    Handle handle = AllocateHandle(10);
    std::memcpy(handle->data, "0123456789", 10);
    ASSERT_EQ(LockHandle(handle), kNoError);
    void* before = handle->data;
    ASSERT_EQ(ResizeHandle(handle, 600), kNoError);
    EXPECT_NE(handle->data, before);
    EXPECT_EQ(GetHandleFlags(handle), kHandleLocked);
    EXPECT_EQ(BlockHeaderOf(handle->data)->sizeClass, kMediumSizeClass);
    EXPECT_EQ(std::memcmp(handle->data, "0123456789", 10), 0);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[599], 0);
    // The handle is published as being resized only during the call; a value left behind would
    // mislead a later purge callback.
    EXPECT_EQ(HandleBeingResized(), nullptr);
}

// Both 512 and 513 bytes have a gross size of 528, so the old block would have had room. The move
// comes from the heap's limit on the requested size, not from lack of space.
TEST_F(MemoryManager, ASmallHandleGrowingPastItsHeapsLimitMovesToTheNextHeap) {
    Handle handle = AllocateHandle(512);
    void* before = handle->data;
    ASSERT_EQ(ResizeHandle(handle, 513), kNoError);
    EXPECT_NE(handle->data, before);
    EXPECT_EQ(BlockHeaderOf(handle->data)->sizeClass, kMediumSizeClass);
    ASSERT_EQ(ResizeHandle(handle, 5000), kNoError);
    EXPECT_EQ(BlockHeaderOf(handle->data)->tag, kLargeHandleBlock);
}

TEST_F(MemoryManager, LargeHandlesShrinkInPlaceWhenLockedAndKeepTheirBytes) {
    Handle handle = AllocateHandle(20000);
    std::memset(handle->data, 0x11, 20000);
    LockHandle(handle);
    void* before = handle->data;
    ASSERT_EQ(ResizeHandle(handle, 3000), kNoError);
    EXPECT_EQ(handle->data, before);
    EXPECT_EQ(HandleSize(handle), 3000);
    // A new request for 3000 bytes would go to the medium heap, but a shrunk large block stays
    // large, so the size class cannot be derived from the current size.
    EXPECT_EQ(BlockHeaderOf(handle->data)->sizeClass, kLargeSizeClass);
    UnlockHandle(handle);
    ASSERT_EQ(ResizeHandle(handle, 30000), kNoError);
    auto* bytes = static_cast<uint8_t*>(handle->data);
    EXPECT_EQ(bytes[2999], 0x11);
    // Byte 3000 held 0x11 before the shrink. Growing again must clear it, or old contents would
    // show up as new bytes.
    EXPECT_EQ(bytes[3000], 0);
    EXPECT_EQ(bytes[29999], 0);
}

// A large handle grown a little at a time grows into room it keeps: the
// bytes it had stay, and every byte a growth adds reads zero, also after a
// shrink and a growth back within that room.
TEST_F(MemoryManager, ALargeHandleGrownByLittleStepsKeepsItsBytesAndZeroesTheNew) {
    Handle handle = AllocateHandle(8000);
    std::memset(handle->data, 0x22, 8000);
    // A step adds the bytes from size - 10 to size - 1, and both ends are checked. Writing 0x44 to
    // the last one leaves a mark that later growths must carry along. The data pointer is fetched
    // again after each resize because the block may have moved.
    for (int32_t size = 8010; size <= 200000; size += 10) {
        ASSERT_EQ(ResizeHandle(handle, size), kNoError);
        auto* bytes = static_cast<uint8_t*>(handle->data);
        ASSERT_EQ(bytes[size - 10], 0);
        ASSERT_EQ(bytes[size - 1], 0);
        bytes[size - 1] = 0x44;
    }
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[7999], 0x22);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[8009], 0x44);
    // Fills 100000 bytes so that 50000 to 99999 hold 0x33 before the shrink drops them; without
    // this fill, zeros after the growth would prove nothing.
    std::memset(handle->data, 0x33, 100000);
    ASSERT_EQ(ResizeHandle(handle, 50000), kNoError);
    ASSERT_EQ(ResizeHandle(handle, 100000), kNoError);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[49999], 0x33);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[50000], 0);
    EXPECT_EQ(static_cast<uint8_t*>(handle->data)[99999], 0);
    FreeHandle(handle);
}

// The stamp that tells readers the bytes may have changed: new for each
// allocation of a record, each resize (to the same size too), each mark.
TEST_F(MemoryManager, AHandlesStampChangesWithEveryResizeAndMark) {
    Handle handle = AllocateHandle(10);
    uint32_t stamp = HandleStamp(handle);
    ASSERT_EQ(ResizeHandle(handle, 10), kNoError);
    EXPECT_NE(HandleStamp(handle), stamp);
    stamp = HandleStamp(handle);
    MarkHandleChanged(handle);
    EXPECT_NE(HandleStamp(handle), stamp);
    stamp = HandleStamp(handle);
    // Reading the stamp must not change it, or a reader comparing two readings would see a change
    // where there was none.
    EXPECT_EQ(HandleStamp(handle), stamp);
    FreeHandle(handle);
    Handle again = AllocateHandle(10);
    // The record has to be the same one for the next check to mean anything: someone still holding
    // the old handle can notice the reuse by the stamp.
    ASSERT_EQ(again, handle);
    EXPECT_NE(HandleStamp(again), stamp);
    FreeHandle(again);
}

// The caller holds the address itself, so a pointer block cannot be moved and growth past its
// gross size is refused. Here 200 bytes would need 216 where the block has 112. A refused resize
// leaves the old size in place.
TEST_F(MemoryManager, PointerBlocksResizeOnlyWhereTheyLie) {
    void* small = AllocatePointer(100);
    EXPECT_EQ(ResizePointer(small, 200), kMemNotEnough);
    EXPECT_EQ(LastMemoryError(), kMemNotEnough);
    EXPECT_EQ(PointerSize(small), 100);
    EXPECT_EQ(ResizePointer(small, 103), kNoError);  // same gross size, 112
    EXPECT_EQ(ResizePointer(small, 50), kNoError);
    EXPECT_EQ(PointerSize(small), 50);

    void* large = AllocatePointer(8000);
    EXPECT_EQ(ResizePointer(large, 5000), kNoError);
    EXPECT_EQ(PointerSize(large), 5000);
    // The block once held 8000 bytes, but after the shrink to 5000 that room no longer counts as
    // its own.
    EXPECT_EQ(ResizePointer(large, 6000), kMemNotEnough);
    EXPECT_EQ(PointerSize(large), 5000);
    EXPECT_EQ(ResizePointer(nullptr, 10), kMemBadHandle);
    FreePointer(large);
}

TEST_F(MemoryManager, AFreedHandleAnswersBadHandleAndItsRecordIsReused) {
    Handle handle = AllocateHandle(10);
    ASSERT_EQ(FreeHandle(handle), kNoError);
    EXPECT_EQ(HandleSize(handle), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
    EXPECT_EQ(FreeHandle(handle), kMemBadHandle);
    EXPECT_EQ(ResizeHandle(handle, 20), kMemBadHandle);
    EXPECT_EQ(LockHandle(handle), kMemBadHandle);
    // The error comes back through the same return value as the flags, so a caller has to tell a
    // negative answer or error code from a flag set before using it.
    EXPECT_EQ(GetHandleFlags(handle), kMemBadHandle);
    EXPECT_EQ(HandleSize(nullptr), 0);
    EXPECT_EQ(LastMemoryError(), kMemBadHandle);
    // A freed record is handed out again at the next allocation, so an old copy of the handle then
    // refers to the new block.
    EXPECT_EQ(AllocateHandle(30), handle);
}

TEST_F(MemoryManager, AHandleWithoutABlockAnswersNoBlock) {
    // A record marked in use but with null data. That is a different state from a freed record,
    // and it answers with its own error code.
    HandleRecord empty{nullptr, 1, 0, 0};
    EXPECT_EQ(HandleSize(&empty), 0);
    EXPECT_EQ(LastMemoryError(), kMemNoBlock);
    EXPECT_EQ(LockHandle(&empty), kMemNoBlock);
    EXPECT_EQ(SetHandleFlags(&empty, kHandleLocked), kMemNoBlock);
    EXPECT_EQ(ResizeHandle(&empty, 4), kMemNoBlock);
}

TEST_F(MemoryManager, FlagsAreSetClearedAndReplaced) {
    Handle handle = AllocateHandle(4);
    EXPECT_EQ(GetHandleFlags(handle), 0);
    LockHandle(handle);
    EXPECT_EQ(GetHandleFlags(handle), kHandleLocked);
    // Setting replaces the whole set, so the lock is gone afterwards. Locking and unlocking below
    // touch just their own flag and leave the purgeable one alone.
    SetHandleFlags(handle, kHandlePurgeable);
    EXPECT_EQ(GetHandleFlags(handle), kHandlePurgeable);
    LockHandle(handle);
    UnlockHandle(handle);
    EXPECT_EQ(GetHandleFlags(handle), kHandlePurgeable);
}

TEST_F(MemoryManager, HandleRecordsAreMade128AtATime) {
    void* firstBlock = Manager().recordBlocks;
    int allocated = 0;
    // Some records of the first block may be taken already, so the loop runs until a new block
    // appears instead of counting to 128. The allocation that ends it has used the first record of
    // the second block.
    while (Manager().recordBlocks == firstBlock) {
        ASSERT_NE(AllocateHandle(0), nullptr);
        ASSERT_LE(++allocated, kRecordsPerBlock);
    }
    void* secondBlock = Manager().recordBlocks;
    // The first word of a record block links to the block made before it.
    EXPECT_EQ(*static_cast<void**>(secondBlock), firstBlock);
    // Starts at 1 because one record of the second block is already taken; 127 more fill it, and
    // the next allocation must make a third block.
    for (int i = 1; i < kRecordsPerBlock; ++i) AllocateHandle(0);
    EXPECT_EQ(Manager().recordBlocks, secondBlock);
    AllocateHandle(0);
    EXPECT_NE(Manager().recordBlocks, secondBlock);
}

// The search goes on from the rover, which by then lies past the freed block. Freed space is
// therefore not reused at once, even when the next request has the same size.
TEST_F(MemoryManager, ASearchStartsWhereTheLastOneEnded) {
    void* first = AllocatePointer(40);
    FreePointer(first);
    void* second = AllocatePointer(40);
    EXPECT_NE(second, first);
    EXPECT_EQ(BlockHeaderOf(first)->tag, kBlockFree);
}

TEST_F(MemoryManager, FreeingNeverMergesButALaterSearchDoes) {
    Handle a = AllocateHandle(100);
    Handle b = AllocateHandle(100);
    // The third block stays in use and bounds the merge, so the search can join exactly 112 + 112
    // = 224 bytes.
    Handle c = AllocateHandle(100);
    void* aData = a->data;
    void* bData = b->data;
    ASSERT_EQ(HeaderAfter(aData), BlockHeaderOf(bData));
    std::memset(aData, 0xAA, 100);
    std::memset(bData, 0xBB, 100);
    FreeHandle(a);
    FreeHandle(b);
    EXPECT_EQ(BlockHeaderOf(aData)->tag, kBlockFree);
    EXPECT_EQ(BlockHeaderOf(aData)->extra, 112u);
    EXPECT_EQ(BlockHeaderOf(bData)->tag, kBlockFree);
    EXPECT_EQ(BlockHeaderOf(bData)->extra, 112u);

    UseUpSmallHeapRover();
    // Needs 216 + 8 bytes: neither free block alone, both together exactly.
    void* merged = AllocatePointer(200);
    EXPECT_EQ(merged, aData);
    EXPECT_EQ(BlockHeaderOf(merged)->extra, 216u);
    EXPECT_EQ(HeaderAfter(merged)->tag, kBlockFree);
    EXPECT_EQ(HeaderAfter(merged)->extra, 8u);
    const std::vector<uint8_t> zeros(200, 0);
    // The merged range held 0xAA and 0xBB bytes with the second block's old header between them,
    // and all of it must read zero.
    EXPECT_EQ(std::memcmp(merged, zeros.data(), 200), 0);
    EXPECT_EQ(BlockHeaderOf(c->data)->tag, kBlockInUse);
}

// An exact fit is refused because a split must leave room for the header of the rest: 112 bytes
// are free and 120 are needed.
TEST_F(MemoryManager, AFreeBlockWithLessThanEightBytesToSpareIsNotUsed) {
    void* exact = AllocatePointer(96);  // gross 112
    void* keeper = AllocatePointer(8);  // keeps the block after it in use
    ASSERT_EQ(HeaderAfter(exact), BlockHeaderOf(keeper));
    FreePointer(exact);
    UseUpSmallHeapRover();
    void* again = AllocatePointer(96);  // needs 112 + 8
    EXPECT_NE(again, exact);
    EXPECT_EQ(BlockHeaderOf(exact)->tag, kBlockFree);
    EXPECT_EQ(BlockHeaderOf(exact)->extra, 112u);
}

TEST_F(MemoryManager, AFullHeapGetsANewChunkAfterItsFirst) {
    SmallBlockChunk* first = Manager().smallHeap.first;
    // Chunks form a ring, so a heap with one chunk links to itself. The search position, current,
    // is read from the first chunk even when it names another one.
    ASSERT_EQ(first->next, first);
    UseUpSmallHeapRover();
    int64_t liveBefore = LiveGlobalBytes();
    void* data = AllocatePointer(400);
    ASSERT_NE(data, nullptr);
    SmallBlockChunk* added = first->next;
    EXPECT_NE(added, first);
    EXPECT_EQ(added->next, first);
    EXPECT_EQ(first->current, added);
    EXPECT_TRUE(IsInChunk(data, added));
    // A chunk is paid for as one global block of its gross size, so the heap's growth counts
    // against the platform limit.
    EXPECT_EQ(LiveGlobalBytes() - liveBefore, int64_t{GrossSize(kChunkBytes)});
}

// The source comes first and the destination second. Copying upward byte by byte would break the
// first case: it would read the a already written over c and give "abababah" instead of
// "ababcdeh". Zero and negative counts leave the bytes alone.
TEST_F(MemoryManager, MoveBytesCopiesOverlappingRangesBothWays) {
    char forward[] = "abcdefgh";
    MoveBytes(forward, forward + 2, 5);
    EXPECT_STREQ(forward, "ababcdeh");
    char backward[] = "abcdefgh";
    MoveBytes(backward + 2, backward, 5);
    EXPECT_STREQ(backward, "cdefgfgh");
    char untouched[] = "abc";
    MoveBytes(untouched + 1, untouched, 0);
    MoveBytes(untouched + 1, untouched, -4);
    FillBytes(untouched, -1, 'z');
    EXPECT_STREQ(untouched, "abc");
    FillBytes(untouched, 2, 'z');
    EXPECT_STREQ(untouched, "zzc");
}
