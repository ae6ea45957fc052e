// stack/free_space.cpp: the free extents of a stack file. Space is given
// best-fit from the free list, else by lengthening the file. Space given up
// between two commits returns at once only when it was never committed; at
// every commit the list is rebuilt from the places of the live blocks.
// Free list "FREE":
//   OFFSET  SIZE  FIELD
//      0     12   block header {"FREE", size, 0}
//     12      4   reserved, 0
//     16      4   entry count
//     20      4   capacity, (size - 28) / 8
//     24      4   total free bytes
//     28    8 x n {size, offset} by ascending offset, none touching; zeros past the count
// Gap header, at the start of every free extent after a commit:
//   {"GAP ", extent size, 0, 0}, 16 bytes.
#include "stack/stack_internal.h"

namespace {

uint8_t* FreeBytes(StackFileHandle stackFile) { return BlockBytes(StackFileOf(stackFile)->freeList); }
uint8_t* EntryAt(StackFileHandle stackFile, uint32_t index) {
    return FreeBytes(stackFile) + kFreeFixedBytes + kFreeEntrySize * index;
}
uint32_t FreeCapacity(StackFileHandle stackFile) { return ReadBe32(FreeBytes(stackFile) + kFreeCapacityAt); }

void MarkFreeListChanged(StackFileHandle stackFile) { StackFileOf(stackFile)->freeListChanged = 1; }

void SetExtent(StackFileHandle stackFile, uint32_t index, uint32_t size, uint32_t offset) {
    WriteBe32(EntryAt(stackFile, index), size);
    WriteBe32(EntryAt(stackFile, index) + 4, offset);
}

void AddToTotal(StackFileHandle stackFile, int64_t delta) {
    uint8_t* total = FreeBytes(stackFile) + kFreeTotalAt;
    WriteBe32(total, static_cast<uint32_t>(ReadBe32(total) + delta));
}

// Gives the free list a block size that holds `entries` entries.
ErrorCode ResizeFreeList(StackFileHandle stackFile, uint32_t entries) {
    uint64_t bytes = kFreeFixedBytes + uint64_t{kFreeEntrySize} * entries;
    uint32_t size = static_cast<uint32_t>((bytes + kBlockUnit - 1) / kBlockUnit * kBlockUnit);
    Handle freeList = StackFileOf(stackFile)->freeList;
    if (ErrorCode code = ResizeBlockBuffer(freeList, size, 0)) return code;
    WriteBe32(FreeBytes(stackFile) + kFreeCapacityAt, (size - kFreeFixedBytes) / kFreeEntrySize);
    WriteBe32(BlockBytes(StackFileOf(stackFile)->header) + kHeaderFreeListSizeAt, size);
    StackFileOf(stackFile)->headerChanged = 1;
    MarkFreeListChanged(stackFile);
    return kNoError;
}

}  // namespace

void AdjustFreeEntry(StackFileHandle stackFile, uint32_t index, int64_t sizeDelta, int64_t offsetDelta) {
    FreeExtent extent = ReadFreeExtent(stackFile, index);
    SetExtent(stackFile, index, static_cast<uint32_t>(extent.size + sizeDelta),
              static_cast<uint32_t>(extent.offset + offsetDelta));
    AddToTotal(stackFile, sizeDelta);
    MarkFreeListChanged(stackFile);
}

ErrorCode InsertFreeEntry(StackFileHandle stackFile, uint32_t index, uint32_t size, uint32_t offset) {
    uint32_t count = FreeExtentCount(stackFile);
    // Entries freed between commits can pass the margin EnsureFreeListRoom
    // keeps: a full list grows before it takes one more.
    if (count >= FreeCapacity(stackFile)) {
        if (ErrorCode code = ResizeFreeList(stackFile, count + 1)) return code;
    }
    uint8_t* at = EntryAt(stackFile, index);
    MoveBytes(at, at + kFreeEntrySize, static_cast<int32_t>((count - index) * kFreeEntrySize));
    SetExtent(stackFile, index, size, offset);
    WriteBe32(FreeBytes(stackFile) + kFreeCountAt, count + 1);
    MarkFreeListChanged(stackFile);
    return kNoError;
}

void RemoveFreeEntry(StackFileHandle stackFile, uint32_t index) {
    uint32_t count = FreeExtentCount(stackFile);
    uint8_t* at = EntryAt(stackFile, index);
    MoveBytes(at + kFreeEntrySize, at, static_cast<int32_t>((count - index - 1) * kFreeEntrySize));
    SetExtent(stackFile, count - 1, 0, 0);  // entries past the count stay zero
    WriteBe32(FreeBytes(stackFile) + kFreeCountAt, count - 1);
    MarkFreeListChanged(stackFile);
}

ErrorCode AllocateFileSpace(StackFileHandle stackFile, uint32_t size, uint32_t* offset) {
    uint32_t count = FreeExtentCount(stackFile);
    int64_t best = -1;
    uint32_t bestSize = 0;
    for (uint32_t index = 0; index < count; ++index) {
        FreeExtent extent = ReadFreeExtent(stackFile, index);
        if (extent.size >= size && (best < 0 || extent.size < bestSize)) {
            best = index;
            bestSize = extent.size;
        }
    }
    if (best >= 0) {
        uint32_t index = static_cast<uint32_t>(best);
        *offset = ReadFreeExtent(stackFile, index).offset;
        if (bestSize == size) {
            AddToTotal(stackFile, -int64_t{size});
            RemoveFreeEntry(stackFile, index);
        } else {
            AdjustFreeEntry(stackFile, index, -int64_t{size}, size);
        }
        return kNoError;
    }

    // Nothing fits: the file grows, taking in a free extent at its end.
    uint32_t fileSize = RecordedFileSize(stackFile);
    uint32_t growth = size;
    uint32_t at = fileSize;
    bool takesLast = false;
    if (count > 0) {
        FreeExtent last = ReadFreeExtent(stackFile, count - 1);
        if (uint64_t{last.offset} + last.size == fileSize) {
            takesLast = true;
            growth = size - last.size;
            at = last.offset;
        }
    }
    if (uint64_t{fileSize} + growth > static_cast<uint64_t>(INT32_MAX)) return kDiskFull;
    if (ErrorCode code = FileRecordExtend(StackFileOf(stackFile)->file, static_cast<int32_t>(growth))) return code;
    if (takesLast) {
        AddToTotal(stackFile, -int64_t{ReadFreeExtent(stackFile, count - 1).size});
        RemoveFreeEntry(stackFile, count - 1);
    }
    WriteBe32(BlockBytes(StackFileOf(stackFile)->header) + kHeaderFileSizeAt, fileSize + growth);
    StackFileOf(stackFile)->headerChanged = 1;
    *offset = at;
    return kNoError;
}

ErrorCode FreeExtentRange(StackFileHandle stackFile, uint32_t size, uint32_t offset) {
    uint32_t count = FreeExtentCount(stackFile);
    uint32_t i = 0;
    while (i < count && ReadFreeExtent(stackFile, i).offset < offset) ++i;
    bool below = false;
    if (i > 0) {
        FreeExtent before = ReadFreeExtent(stackFile, i - 1);
        below = uint64_t{before.offset} + before.size == offset;
    }
    bool above = i < count && uint64_t{offset} + size == ReadFreeExtent(stackFile, i).offset;
    if (below && above) {
        uint32_t aboveSize = ReadFreeExtent(stackFile, i).size;
        AdjustFreeEntry(stackFile, i - 1, int64_t{size} + aboveSize, 0);
        AddToTotal(stackFile, -int64_t{aboveSize});  // already counted once
        RemoveFreeEntry(stackFile, i);
    } else if (below) {
        AdjustFreeEntry(stackFile, i - 1, size, 0);
    } else if (above) {
        AdjustFreeEntry(stackFile, i, size, -int64_t{size});
    } else {
        if (ErrorCode code = InsertFreeEntry(stackFile, i, size, offset)) return code;
        AddToTotal(stackFile, size);
    }
    MarkFreeListChanged(stackFile);
    return kNoError;
}

ErrorCode ClaimExtent(StackFileHandle stackFile, uint32_t size, uint32_t offset) {
    uint32_t count = FreeExtentCount(stackFile);
    int64_t last = -1;
    for (uint32_t index = 0; index < count && ReadFreeExtent(stackFile, index).offset <= offset; ++index) last = index;
    if (last < 0) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    uint32_t e = static_cast<uint32_t>(last);
    FreeExtent extent = ReadFreeExtent(stackFile, e);
    uint64_t rangeEnd = uint64_t{offset} + size;
    uint64_t extentEnd = uint64_t{extent.offset} + extent.size;
    // Two live places that overlap would leave a range outside every entry.
    if (rangeEnd > extentEnd) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    if (extent.offset == offset) {
        if (extent.size == size) {
            AddToTotal(stackFile, -int64_t{size});
            RemoveFreeEntry(stackFile, e);
        } else {
            AdjustFreeEntry(stackFile, e, -int64_t{size}, size);
        }
    } else if (rangeEnd == extentEnd) {
        AdjustFreeEntry(stackFile, e, -int64_t{size}, 0);
    } else {
        uint32_t afterSize = static_cast<uint32_t>(extentEnd - rangeEnd);
        if (ErrorCode code = InsertFreeEntry(stackFile, e + 1, afterSize, static_cast<uint32_t>(rangeEnd))) return code;
        AdjustFreeEntry(stackFile, e, -static_cast<int64_t>(extentEnd - offset), 0);
        AddToTotal(stackFile, afterSize);
    }
    return kNoError;
}

ErrorCode EnsureFreeListRoom(StackFileHandle stackFile) {
    uint32_t wanted = TableUsedCount(stackFile) + 3;
    if (FreeCapacity(stackFile) >= wanted) return kNoError;
    return ResizeFreeList(stackFile, wanted);
}

ErrorCode RebuildFreeList(StackFileHandle stackFile) {
    MarkFreeListChanged(stackFile);
    uint8_t* bytes = FreeBytes(stackFile);
    uint32_t capacity = FreeCapacity(stackFile);
    WriteBe32(bytes + kFreeCountAt, 0);
    WriteBe32(bytes + kFreeTotalAt, 0);
    FillBytes(bytes + kFreeFixedBytes, static_cast<int32_t>(capacity * kFreeEntrySize), 0);

    uint32_t fileSize = RecordedFileSize(stackFile);
    if (fileSize > kHeaderBlockSize) {
        if (ErrorCode code = FreeExtentRange(stackFile, fileSize - kHeaderBlockSize, kHeaderBlockSize)) return code;
    }
    const uint8_t* header = BlockBytes(StackFileOf(stackFile)->header);
    uint32_t tableOffset = ReadBe32(header + kHeaderTableOffsetAt);
    uint32_t tableSize = ReadBe32(header + kHeaderTableSizeAt);
    uint32_t freeOffset = ReadBe32(header + kHeaderFreeListOffsetAt);
    uint32_t freeSize = ReadBe32(header + kHeaderFreeListSizeAt);
    if (ErrorCode code = ClaimExtent(stackFile, tableSize, tableOffset)) return code;
    if (ErrorCode code = ClaimExtent(stackFile, freeSize, freeOffset)) return code;

    uint32_t usedCount = TableUsedCount(stackFile);
    uint32_t capacityOfTable = TableCapacity(stackFile);
    uint32_t seen = 0;
    for (uint32_t number = 1; number <= capacityOfTable && seen < usedCount; ++number) {
        BlockTableEntry entry = ReadTableEntry(stackFile, number);
        if (entry.offset == kOffsetFree) continue;
        ++seen;
        if (entry.offset == kOffsetUnwritten || entry.size == 0) continue;
        if (ErrorCode code = ClaimExtent(stackFile, entry.size, entry.offset)) return code;
    }
    return kNoError;
}

ErrorCode WriteGapHeaders(StackFileHandle stackFile) {
    Handle gap = nullptr;
    if (ErrorCode code = AllocateBuffer(kGapHeaderSize, &gap)) return code;
    WriteBe32(BlockBytes(gap), kGapHeaderType);
    ErrorCode code = kNoError;
    uint32_t count = FreeExtentCount(stackFile);
    for (uint32_t index = 0; index < count && code == kNoError; ++index) {
        FreeExtent extent = ReadFreeExtent(stackFile, index);
        WriteBe32(BlockBytes(gap) + 4, extent.size);
        code = FileRecordWriteAt(StackFileOf(stackFile)->file, kGapHeaderSize, static_cast<int32_t>(extent.offset), gap);
    }
    FreeHandle(gap);
    return code;
}
