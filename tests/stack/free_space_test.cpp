/*
 * Checks how a stack file gives out, takes back and rebuilds its free space, how block numbers are
 * given and freed, and how the buffers that hold blocks are sized. Some tests lay out a StackImage
 * and open it through the fixture, others start from CreateStack, which leaves block number 1 in
 * use. Each then calls the store functions and compares the free list, tables, changed flags or
 * buffers with the expected state. File ranges come in steps of 512 bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

#include "tests/core/memory/memory_fixture.h"
#include "tests/stack/stack_fixture.h"

namespace {

using FreeSpace = StackFileTest;
using BlockNumbers = StackFileTest;
using BlockBuffers = StackFileTest;

using Extents = std::vector<std::pair<uint32_t, uint32_t>>;  // {size, offset}

// Keeps the order of the list, so a comparison with a literal Extents also checks that entries
// stand in ascending offset order.
Extents Pairs(const std::vector<FreeExtent>& extents) {
    Extents pairs;
    for (const FreeExtent& extent : extents) pairs.emplace_back(extent.size, extent.offset);
    return pairs;
}

// A file of fileSize bytes whose space after the tables is free where the
// rows say.
StackImage ImageWithFree(uint32_t fileSize, const Extents& extents) {
    // The free list takes 1,024 bytes at 512 and the block table 1,024 at 1536, so 2560 is the
    // first offset a row can mark free.
    StackImage image(512, 1024, 1536, 1024, fileSize);
    for (const auto& [size, offset] : extents) image.Free(size, offset);
    return image;
}

}  // namespace

// A fit is chosen by size, then by lowest offset, and cut from the extent's front: 1,536 bytes out
// of {2048, 5120} gives 5120 and leaves {512, 6656}. With no fit, an extent that ends the file is
// lengthened by the shortfall only, so 2,048 bytes at 9216 take the file from 10240 to 11264.
// Otherwise the whole request is added at the end.
TEST_F(FreeSpace, SpaceIsGivenBestFitElseByLengtheningTheFile) {
    struct Row {
        const char* name;
        uint32_t fileSize;
        Extents before;
        uint32_t request;
        uint32_t offset;
        Extents after;
        uint32_t fileSizeAfter;
    };
    const Row rows[] = {
        {"the first of the smallest that fit", 8192, {{2048, 2560}, {1024, 5120}, {1024, 7168}}, 1024, 5120,
         {{2048, 2560}, {1024, 7168}}, 8192},
        {"a larger extent shrinks from its front", 8192, {{1024, 2560}, {2048, 5120}}, 1536, 5120,
         {{1024, 2560}, {512, 6656}}, 8192},
        {"an extent at the end grows with the file", 10240, {{1024, 9216}}, 2048, 9216, {}, 11264},
        {"nothing fits and nothing ends the file", 10240, {{1024, 4096}}, 2048, 10240, {{1024, 4096}}, 12288},
        {"no free space", 2560, {}, 512, 2560, {}, 3072},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(OpenImage(ImageWithFree(row.fileSize, row.before)), kNoError);
        uint32_t total = FreeTotal();
        uint32_t offset = 0;
        EXPECT_EQ(AllocateFileSpace(stack_, row.request, &offset), kNoError);
        EXPECT_EQ(offset, row.offset);
        EXPECT_EQ(Pairs(FreeExtents()), row.after);
        EXPECT_EQ(RecordedFileSize(stack_), row.fileSizeAfter);
        uint32_t growth = row.fileSizeAfter - row.fileSize;
        // Growth counts as space gained and then used. For the extent at the end, 1,024 free +
        // 1,024 growth - 2,048 requested leaves 0.
        EXPECT_EQ(FreeTotal(), total + growth - row.request);
        // Taking space inside the file leaves the header flag clear; only a new file size sets it.
        EXPECT_EQ(StackFileOf(stack_)->headerChanged, growth != 0 ? 1u : 0u);
        CloseStack();
        EXPECT_EQ(ReadFile("STACK.STA").size(), row.fileSizeAfter);
    }
}

// The extent at the end has the most to lose: had it been removed, or the new size recorded,
// before the extension succeeded, the failure would leave 1,024 bytes unlisted or a size the file
// does not have.
TEST_F(FreeSpace, AFailedLengtheningChangesNothing) {
    ASSERT_EQ(OpenImage(ImageWithFree(10240, {{1024, 9216}})), kNoError);
    SetFileRecordFault({kFaultExtend, 1, 1, kDiskFull});
    uint32_t offset = 0;
    EXPECT_EQ(AllocateFileSpace(stack_, 2048, &offset), kDiskFull);
    EXPECT_EQ(RecordedFileSize(stack_), 10240u);
    EXPECT_EQ(Pairs(FreeExtents()), (Extents{{1024, 9216}}));
    EXPECT_EQ(FreeTotal(), 1024u);
}

// Ranges join when one ends exactly where the other starts. Freeing 1,024 at 3584 meets 3072 + 512
// below and 4608 above, so two extents and the freed range become {2048, 3072}. A range that
// touches nothing must be inserted in offset order.
TEST_F(FreeSpace, FreedRangesMergeWithTheirNeighbours) {
    struct Row {
        const char* name;
        uint32_t size;
        uint32_t offset;
        Extents after;
    };
    const Row rows[] = {
        {"touching both sides", 1024, 3584, {{2048, 3072}, {512, 8192}}},
        {"touching below", 512, 3584, {{1024, 3072}, {512, 4608}, {512, 8192}}},
        {"touching above", 512, 7680, {{512, 3072}, {512, 4608}, {1024, 7680}}},
        {"touching nothing", 512, 6144, {{512, 3072}, {512, 4608}, {512, 6144}, {512, 8192}}},
        {"before every extent", 512, 2560, {{1024, 2560}, {512, 4608}, {512, 8192}}},
        {"after every extent", 512, 9216, {{512, 3072}, {512, 4608}, {512, 8192}, {512, 9216}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(OpenImage(ImageWithFree(10240, {{512, 3072}, {512, 4608}, {512, 8192}})), kNoError);
        EXPECT_EQ(FreeExtentRange(stack_, row.size, row.offset), kNoError);
        EXPECT_EQ(Pairs(FreeExtents()), row.after);
        EXPECT_EQ(FreeTotal(), 1536 + row.size);
        EXPECT_EQ(StackFileOf(stack_)->freeListChanged, 1u);
    }
}

TEST_F(FreeSpace, AFullListGrowsBeforeTakingAnotherExtent) {
    ASSERT_EQ(CreateStack(), kNoError);
    // 124 separate extents fill a 1,024-byte list; the 125th grows it.
    for (uint32_t index = 0; index < 125; ++index) {
        // Each range is 512 bytes long with 512 bytes left before the next, so none can merge and
        // each needs its own entry.
        ASSERT_EQ(FreeExtentRange(stack_, 512, 4096 + 1024 * index), kNoError) << index;
    }
    EXPECT_EQ(FreeExtentCount(stack_), 125u);
    Handle freeList = StackFileOf(stack_)->freeList;
    // Entries of 8 bytes follow 28 bytes of fields: 28 + 8 x 124 = 1,020 fits in 1,024, but 28 + 8
    // x 125 = 1,028 does not. The next whole block gives 1,536, which holds (1,536 - 28) / 8 = 188
    // entries.
    EXPECT_EQ(BlockSizeField(freeList), 1536u);
    EXPECT_EQ(HandleSize(freeList), 1536);
    EXPECT_EQ(ReadBe32(BlockBytes(freeList) + kFreeCapacityAt), 188u);
    EXPECT_EQ(ReadBe32(BlockBytes(StackFileOf(stack_)->header) + kHeaderFreeListSizeAt), 1536u);
    EXPECT_EQ(ReadFreeExtent(stack_, 124).offset, 4096u + 1024 * 124);
}

TEST_F(FreeSpace, TheListKeepsRoomForTheUsedCountAndThree) {
    ASSERT_EQ(CreateStack(), kNoError);
    // Number 1 and the 121 taken here make 122 used. 122 + 3 = 125 is one more than a 1,024-byte
    // list holds, so this is the smallest used count that forces the growth.
    for (int index = 0; index < 121; ++index) {
        uint32_t number = 0;
        ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
    }
    ASSERT_EQ(TableUsedCount(stack_), 122u);
    // The block table grew during the loop and set this flag, so it is cleared to show that the
    // list's growth sets it too.
    StackFileOf(stack_)->headerChanged = 0;
    EXPECT_EQ(EnsureFreeListRoom(stack_), kNoError);
    Handle freeList = StackFileOf(stack_)->freeList;
    EXPECT_EQ(BlockSizeField(freeList), 1536u) << "28 + 8 x 125 rounded up";
    EXPECT_EQ(ReadBe32(BlockBytes(freeList) + kFreeCapacityAt), 188u);
    EXPECT_EQ(StackFileOf(stack_)->headerChanged, 1u);
    EXPECT_EQ(StackFileOf(stack_)->freeListChanged, 1u);
}

TEST_F(FreeSpace, ARebuildListsTheGapsAndEachGetsItsHeader) {
    ASSERT_EQ(CreateStack(), kNoError);
    uint32_t numbers[3] = {1, 0, 0};
    ASSERT_EQ(NewBlockNumber(stack_, &numbers[1]), kNoError);
    ASSERT_EQ(NewBlockNumber(stack_, &numbers[2]), kNoError);
    for (uint32_t number : numbers) {
        Handle buffer = nullptr;
        ASSERT_EQ(NewBlockBuffer(FourCharCode("CRDH"), 512, 0, &buffer), kNoError);
        ASSERT_EQ(PlaceNewBlock(stack_, number, buffer, kPriorityRecord), kNoError);
    }
    EXPECT_EQ(ReadTableEntry(stack_, 2).offset, 3072u);
    ASSERT_EQ(FreeBlockNumber(stack_, 2), kNoError);
    // The tables move, as a commit moves them.
    uint32_t tableAt = 0;
    uint32_t freeAt = 0;
    // The tables get new places and the header is pointed at them below. That turns their old
    // places, 512 up to 2560, into a gap; a rebuild before the switch would still have to count
    // them as taken.
    ASSERT_EQ(AllocateFileSpace(stack_, 1024, &tableAt), kNoError);
    ASSERT_EQ(AllocateFileSpace(stack_, 1024, &freeAt), kNoError);
    uint8_t* header = BlockBytes(StackFileOf(stack_)->header);
    WriteBe32(header + kHeaderTableOffsetAt, tableAt);
    WriteBe32(header + kHeaderFreeListOffsetAt, freeAt);
    ASSERT_EQ(RebuildFreeList(stack_), kNoError);
    // The first gap is where both tables stood, the second is block 2, freed above. Blocks 1 and 3
    // and the moved tables fill the rest.
    EXPECT_EQ(Pairs(FreeExtents()), (Extents{{2048, 512}, {512, 3072}}));
    EXPECT_EQ(FreeTotal(), 2560u);
    ASSERT_EQ(WriteGapHeaders(stack_), kNoError);
    CloseStack();

    std::vector<uint8_t> file = ReadFile("STACK.STA");
    // A gap header is 16 bytes: the type, the big-endian size, where 0, 0, 8, 0 is 2,048, and
    // eight zero bytes.
    const std::vector<uint8_t> gap = {'G', 'A', 'P', ' ', 0, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::vector<uint8_t>(file.begin() + 512, file.begin() + 528), gap);
    EXPECT_EQ(Be32At(file, 3072), FourCharCode("GAP "));
    EXPECT_EQ(Be32At(file, 3076), 512u);
}

TEST_F(FreeSpace, ARebuildWalksOnlyTheUsedEntries) {
    StackImage image(512, 1024, 1536, 1024, 5120);
    // Block 1 ends at 3072 and block 3 starts at 3584, which leaves {512, 3072}. Block 3 ends at
    // 4608 and the file at 5120, which leaves {512, 4608}. Number 2 is in use but has no place
    // yet, so its entry must not be taken for an occupied range.
    image.Place(1, 2560, 512);
    image.Unwritten(2);
    image.Place(3, 3584, 1024);
    ASSERT_EQ(OpenImage(image), kNoError);
    ASSERT_EQ(RebuildFreeList(stack_), kNoError);
    EXPECT_EQ(Pairs(FreeExtents()), (Extents{{512, 3072}, {512, 4608}}));
}

TEST_F(FreeSpace, AGapHeaderWriteErrorIsAnswered) {
    ASSERT_EQ(OpenImage(ImageWithFree(10240, {{512, 3072}, {512, 4608}})), kNoError);
    SetFileRecordFault({kFaultWrite, 2, 1, kDiskFull});
    EXPECT_EQ(WriteGapHeaders(stack_), kDiskFull);
    EXPECT_EQ(FileRecordCallCount(kFaultWrite), 2) << "the first error stops the writing";
}

// With number 1 in use, the loop's 82 calls fill the 83 entries of a 1,024-byte table. The next
// call adds 512 bytes, making 126 entries, and gives 84. Entries added by the growth must be
// marked free, which entry 85 shows.
TEST_F(BlockNumbers, NumbersAreGivenFromOneAndTheTableGrowsWhenFull) {
    ASSERT_EQ(CreateStack(), kNoError);
    for (uint32_t expected = 2; expected <= 83; ++expected) {
        uint32_t number = 0;
        ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
        ASSERT_EQ(number, expected);
    }
    EXPECT_EQ(BlockSizeField(StackFileOf(stack_)->blockTable), 1024u);
    StackFileOf(stack_)->headerChanged = 0;
    uint32_t number = 0;
    ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
    EXPECT_EQ(number, 84u);
    Handle table = StackFileOf(stack_)->blockTable;
    EXPECT_EQ(BlockSizeField(table), 1536u);
    EXPECT_EQ(HandleSize(table), 1536);
    EXPECT_EQ(TableCapacity(stack_), 126u);
    EXPECT_EQ(TableUsedCount(stack_), 84u);
    EXPECT_EQ(ReadBe32(BlockBytes(StackFileOf(stack_)->header) + kHeaderTableSizeAt), 1536u);
    EXPECT_EQ(StackFileOf(stack_)->headerChanged, 1u);
    BlockTableEntry entry = ReadTableEntry(stack_, 84);
    EXPECT_EQ(entry.size, 0u);
    EXPECT_EQ(entry.offset, kOffsetUnwritten);
    EXPECT_EQ(ReadTableEntry(stack_, 85).offset, kOffsetFree);
}

TEST_F(BlockNumbers, AFreedNumberIsGivenAgain) {
    ASSERT_EQ(CreateStack(), kNoError);
    for (int index = 0; index < 5; ++index) {
        uint32_t number = 0;
        ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
    }
    // The loop gave 2 to 6, so freeing 5 leaves a hole that is filled before 7 is used.
    ASSERT_EQ(FreeBlockNumber(stack_, 5), kNoError);
    EXPECT_EQ(TableUsedCount(stack_), 5u);
    uint32_t number = 0;
    ASSERT_EQ(NewBlockNumber(stack_, &number), kNoError);
    EXPECT_EQ(number, 5u);
    // 7 lies within the table's 83 entries but is not in use, while 0 and 84 lie outside 1 to 83;
    // the two cases answer different errors.
    EXPECT_EQ(FreeBlockNumber(stack_, 7), kStoreBlockNotInUse);
    EXPECT_EQ(FreeBlockNumber(stack_, 0), kStoreBadBlockNumber);
    EXPECT_EQ(FreeBlockNumber(stack_, 84), kStoreBadBlockNumber);
}

// The fetched block loses its cache slot without being released first. Its 512 bytes at 3072 are
// not listed as free yet, so a request made before the commit cannot be given the place.
TEST_F(BlockNumbers, FreeingAPlacedNumberDropsItsBlockAndLeavesItsPlaceToTheCommit) {
    StackImage image(512, 1024, 1536, 1024, 3584);
    image.Place(1, 2560, 512);
    image.Place(2, 3072, 512);
    ASSERT_EQ(OpenImage(image), kNoError);
    Handle buffer = nullptr;
    ASSERT_EQ(FetchBlock(stack_, 2, &buffer, 0, kPriorityRecord), kNoError);
    ASSERT_EQ(FreeBlockNumber(stack_, 2), kNoError);
    EXPECT_EQ(SlotOf(2), -1);
    EXPECT_EQ(Cache().usedSlots, 0u);
    EXPECT_EQ(Cache().slotsInUse, 0u);
    EXPECT_TRUE(FreeExtents().empty());
    EXPECT_EQ(TableUsedCount(stack_), 1u);
    EXPECT_EQ(StackFileOf(stack_)->blockTableChanged, 1u);
}

// The block size is the content plus a 16-byte header, rounded up to 512: 496 + 16 fits one block,
// 497 + 16 = 513 needs 1,024, and 66,032 + 16 is exactly 129 blocks. The 72 spare bytes count in
// the handle's size but not in the size field.
TEST_F(BlockBuffers, RecordBuffersAreTheirContentAndHeaderInWholeBlocks) {
    struct Row { uint32_t content; uint32_t blockSize; };
    const Row rows[] = {{0, 512}, {496, 512}, {497, 1024}, {66032, 66048}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.content);
        Handle buffer = nullptr;
        ASSERT_EQ(NewRecordBuffer(FourCharCode("BKGD"), row.content, 72, &buffer), kNoError);
        EXPECT_EQ(HandleSize(buffer), static_cast<int32_t>(row.blockSize) + 72);
        EXPECT_EQ(ReadBe32(BlockBytes(buffer)), FourCharCode("BKGD"));
        EXPECT_EQ(BlockSizeField(buffer), row.blockSize);
        EXPECT_EQ(ReadBe32(BlockBytes(buffer) + kBlockReservedAt), 0u);
        int32_t capacity = 0;
        int32_t start = 0;
        uint32_t type = 0;
        EXPECT_EQ(RecordBufferInfo(buffer, &capacity, &start, &type), kNoError);
        EXPECT_EQ(capacity, static_cast<int32_t>(row.blockSize) - 16);
        EXPECT_EQ(start, 16);
        EXPECT_EQ(type, FourCharCode("BKGD"));
        int32_t spare = 0;
        EXPECT_EQ(RecordBufferSpace(buffer, &capacity, &spare), kNoError);
        EXPECT_EQ(spare, 72);
        EXPECT_EQ(DisposeBuffer(buffer), kNoError);
    }
    int32_t capacity = 0;
    int32_t start = 0;
    // Starts at 1 so that the 0 expected below proves the failing call wrote it.
    uint32_t type = 1;
    EXPECT_EQ(RecordBufferInfo(nullptr, &capacity, &start, &type), kStoreOutOfMemory);
    EXPECT_EQ(capacity, -1);
    EXPECT_EQ(start, -1);
    EXPECT_EQ(type, 0u);
    int32_t spare = 0;
    EXPECT_EQ(RecordBufferSpace(nullptr, &capacity, &spare), kStoreOutOfMemory);
    EXPECT_EQ(spare, -1);
    EXPECT_EQ(DisposeBuffer(nullptr), kStoreOutOfMemory);
}

TEST_F(BlockBuffers, ResizingClearsPastTheContentSize) {
    Handle buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(FourCharCode("CRDH"), 100, 0, &buffer), kNoError);
    FillBytes(BlockBytes(buffer) + 16, 496, 0xAB);
    ASSERT_EQ(ResizeRecordBuffer(buffer, 600, 8), kNoError);
    EXPECT_EQ(HandleSize(buffer), 1024 + 8);
    EXPECT_EQ(BlockSizeField(buffer), 1024u);
    EXPECT_EQ(ReadBe32(BlockBytes(buffer)), FourCharCode("CRDH"));
    for (int32_t at = 600; at < 1032; ++at) ASSERT_EQ(BlockBytes(buffer)[at], 0) << at;
    // A content size of 4 falls inside the 16-byte header, so the clearing has to start after the
    // header or the type would be lost.
    ASSERT_EQ(ResizeRecordBuffer(buffer, 4, 0), kNoError);
    EXPECT_EQ(HandleSize(buffer), 512);
    EXPECT_EQ(ReadBe32(BlockBytes(buffer)), FourCharCode("CRDH")) << "the header stays";
    EXPECT_EQ(BlockSizeField(buffer), 512u);
    for (int32_t at = 16; at < 512; ++at) ASSERT_EQ(BlockBytes(buffer)[at], 0) << at;

    ASSERT_EQ(ResizeBlockBuffer(buffer, 1536, 0), kNoError);
    EXPECT_EQ(BlockSizeField(buffer), 1536u);
    for (int32_t at = 512; at < 1536; ++at) ASSERT_EQ(BlockBytes(buffer)[at], 0) << at;
}

TEST_F(BlockBuffers, AnAllocationThatFailsAnswersTenAndTheProgramGoesOn) {
    constexpr int64_t kProbeLimit = int64_t{1} << 30;
    SetPlatformHeapLimit(kProbeLimit);
    // The limit minus the free space reported is what is in use now. A limit 64 KB above that lets
    // the 100-byte record through and stops the 4 MB one, however much was allocated before.
    int64_t live = kProbeLimit - static_cast<int64_t>(GetFreeSpace(0));
    SetPlatformHeapLimit(live + 64 * 1024);
    Handle buffer = nullptr;
    EXPECT_EQ(NewRecordBuffer(FourCharCode("CRDH"), 4 * 1024 * 1024, 0, &buffer), kStoreOutOfMemory);
    EXPECT_EQ(buffer, nullptr);
    ASSERT_EQ(NewRecordBuffer(FourCharCode("CRDH"), 100, 0, &buffer), kNoError);
    EXPECT_EQ(ResizeRecordBuffer(buffer, 4 * 1024 * 1024, 0), kStoreOutOfMemory);
    EXPECT_EQ(BlockSizeField(buffer), 512u);
    SetPlatformHeapLimit(0);
}

// The free list answers as a walk of its entries would, however long it
// is: best fit, the lowest offset among equal sizes, the file grown when
// nothing fits; freed ranges merge with their neighbours.
TEST_F(FreeSpace, ALongListAnswersAsAWalkOfItsEntriesWould) {
    Extents model;
    uint32_t fileSize = 5632;  // a free list of 4,096 bytes at 512, the table after it
    for (uint32_t i = 0; i < 400; ++i) {
        // Sizes run 512, 1,536, 2,560, 1,024, 2,048 and repeat. The 512 bytes skipped after each
        // extent stay in use, so no two touch and the last does not end the file.
        uint32_t size = 512 * (1 + (i * 7) % 5);
        model.emplace_back(size, fileSize);
        fileSize += size + 512;
    }
    StackImage image(512, 4096, 4608, 1024, fileSize);
    for (const auto& [size, offset] : model) image.Free(size, offset);
    ASSERT_EQ(OpenImage(image), kNoError);
    std::vector<std::pair<uint32_t, uint32_t>> given;  // {size, offset}
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0x7FFF; };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        if (given.empty() || next() % 3 != 0) {
            uint32_t request = 512 * (1 + next() % 6);
            int64_t best = -1;
            for (size_t i = 0; i < model.size(); ++i) {
                // The strict comparison keeps the earlier of equal sizes, which has the lower
                // offset because model is kept sorted by offset.
                if (model[i].first >= request && (best < 0 || model[i].first < model[static_cast<size_t>(best)].first)) {
                    best = static_cast<int64_t>(i);
                }
            }
            uint32_t expected = 0;
            if (best >= 0) {
                auto& extent = model[static_cast<size_t>(best)];
                expected = extent.second;
                extent = {extent.first - request, extent.second + request};
                if (extent.first == 0) model.erase(model.begin() + best);
            } else if (!model.empty() && model.back().first + model.back().second == fileSize) {
                expected = model.back().second;
                fileSize = expected + request;
                model.pop_back();
            } else {
                expected = fileSize;
                fileSize += request;
            }
            uint32_t offset = 0;
            ASSERT_EQ(AllocateFileSpace(stack_, request, &offset), kNoError);
            ASSERT_EQ(offset, expected);
            given.emplace_back(request, offset);
        } else {
            size_t pick = next() % given.size();
            auto [size, offset] = given[pick];
            given.erase(given.begin() + static_cast<std::ptrdiff_t>(pick));
            ASSERT_EQ(FreeExtentRange(stack_, size, offset), kNoError);
            auto at = std::lower_bound(model.begin(), model.end(), offset,
                                       [](const std::pair<uint32_t, uint32_t>& e, uint32_t o) { return e.second < o; });
            at = model.insert(at, {size, offset});
            // The neighbour above is merged first because erasing at + 1 leaves at valid. The
            // merge below erases at itself, so it has to come last.
            if (at + 1 != model.end() && at->second + at->first == (at + 1)->second) {
                at->first += (at + 1)->first;
                model.erase(at + 1);
            }
            if (at != model.begin() && (at - 1)->second + (at - 1)->first == at->second) {
                (at - 1)->first += at->first;
                model.erase(at);
            }
        }
        ASSERT_EQ(RecordedFileSize(stack_), fileSize);
    }
    EXPECT_EQ(Pairs(FreeExtents()), model);
}

// A damaged size field beyond what the buffer holds counts only what it
// holds: the reader never runs past the buffer.
TEST_F(BlockBuffers, ASizeFieldPastTheBufferCountsWhatTheBufferHolds) {
    Handle buffer = nullptr;
    ASSERT_EQ(NewRecordBuffer(FourCharCode("STAK"), 100, 0, &buffer), kNoError);
    // The buffer holds one 512-byte block. The first two sizes are negative as signed 32-bit
    // numbers and the third is one block too many; each must be cut to 512.
    for (uint32_t size : {0x80000000u, 0xFFFFFE00u, 1024u}) {
        SCOPED_TRACE(size);
        WriteBe32(BlockBytes(buffer) + kBlockSizeAt, size);
        int32_t capacity = 0;
        int32_t start = 0;
        uint32_t type = 0;
        EXPECT_EQ(RecordBufferInfo(buffer, &capacity, &start, &type), kNoError);
        EXPECT_EQ(capacity, 512 - 16);
        int32_t spare = -1;
        EXPECT_EQ(RecordBufferSpace(buffer, &capacity, &spare), kNoError);
        EXPECT_EQ(capacity, 512 - 16);
        EXPECT_EQ(spare, 0);
    }
    EXPECT_EQ(DisposeBuffer(buffer), kNoError);
}
