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
#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "stack/stack_internal.h"

// {size, offset}: the smallest extent that fits, the lowest offset among
// equal sizes, is the first not below {size, 0}.
struct FreeSizeIndex {
    std::set<std::pair<uint32_t, uint32_t>> extents;
};

namespace {

uint8_t* FreeBytes(StackFileHandle stackFile) { return BlockBytes(StackFileOf(stackFile)->freeList); }
uint8_t* EntryAt(StackFileHandle stackFile, uint32_t index) {
    return FreeBytes(stackFile) + kFreeFixedBytes + kFreeEntrySize * index;
}
uint32_t FreeCapacity(StackFileHandle stackFile) { return ReadBe32(FreeBytes(stackFile) + kFreeCapacityAt); }

void MarkFreeListChanged(StackFileHandle stackFile) { StackFileOf(stackFile)->freeListChanged = 1; }

FreeSizeIndex* SizeIndexOf(StackFileHandle stackFile) { return StackFileOf(stackFile)->freeBySize; }

void SetExtent(StackFileHandle stackFile, uint32_t index, uint32_t size, uint32_t offset) {
    if (FreeSizeIndex* bySize = SizeIndexOf(stackFile)) {
        FreeExtent old = ReadFreeExtent(stackFile, index);
        bySize->extents.erase({old.size, old.offset});
        if (size != 0) bySize->extents.insert({size, offset});
    }
    WriteBe32(EntryAt(stackFile, index), size);
    WriteBe32(EntryAt(stackFile, index) + 4, offset);
}

// The first entry whose offset is not below offset; the entries are sorted
// by offset.
uint32_t FirstEntryFrom(StackFileHandle stackFile, uint32_t offset) {
    uint32_t low = 0;
    uint32_t high = FreeExtentCount(stackFile);
    while (low < high) {
        uint32_t middle = low + (high - low) / 2;
        if (ReadFreeExtent(stackFile, middle).offset < offset) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

// The index of the entry {size, offset}, -1 when the list has none.
int64_t EntryIndexOf(StackFileHandle stackFile, uint32_t size, uint32_t offset) {
    uint32_t index = FirstEntryFrom(stackFile, offset);
    if (index >= FreeExtentCount(stackFile)) return -1;
    FreeExtent extent = ReadFreeExtent(stackFile, index);
    return extent.offset == offset && extent.size == size ? index : -1;
}

FreeSizeIndex* BuildSizeIndex(StackFileHandle stackFile) {
    DropFreeSizeIndex(stackFile);
    auto* bySize = new FreeSizeIndex;
    uint32_t count = FreeExtentCount(stackFile);
    for (uint32_t index = 0; index < count; ++index) {
        FreeExtent extent = ReadFreeExtent(stackFile, index);
        bySize->extents.insert({extent.size, extent.offset});
    }
    StackFileOf(stackFile)->freeBySize = bySize;
    return bySize;
}

// Best fit: the index of the smallest entry of at least size, the lowest
// offset among equal sizes; -1 when none fits.
int64_t BestFit(StackFileHandle stackFile, uint32_t size) {
    FreeSizeIndex* bySize = SizeIndexOf(stackFile);
    if (bySize == nullptr) bySize = BuildSizeIndex(stackFile);
    auto candidate = bySize->extents.lower_bound({size, 0});
    if (candidate == bySize->extents.end()) return -1;
    int64_t index = EntryIndexOf(stackFile, candidate->first, candidate->second);
    if (index >= 0) return index;
    // The list changed behind the index: trust the list.
    bySize = BuildSizeIndex(stackFile);
    candidate = bySize->extents.lower_bound({size, 0});
    return candidate == bySize->extents.end() ? -1 : EntryIndexOf(stackFile, candidate->first, candidate->second);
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
    WriteBe32(at, size);
    WriteBe32(at + 4, offset);
    if (FreeSizeIndex* bySize = SizeIndexOf(stackFile)) bySize->extents.insert({size, offset});
    WriteBe32(FreeBytes(stackFile) + kFreeCountAt, count + 1);
    MarkFreeListChanged(stackFile);
    return kNoError;
}

void RemoveFreeEntry(StackFileHandle stackFile, uint32_t index) {
    uint32_t count = FreeExtentCount(stackFile);
    if (FreeSizeIndex* bySize = SizeIndexOf(stackFile)) {
        FreeExtent removed = ReadFreeExtent(stackFile, index);
        bySize->extents.erase({removed.size, removed.offset});
    }
    uint8_t* at = EntryAt(stackFile, index);
    MoveBytes(at + kFreeEntrySize, at, static_cast<int32_t>((count - index - 1) * kFreeEntrySize));
    FillBytes(EntryAt(stackFile, count - 1), kFreeEntrySize, 0);  // entries past the count stay zero
    WriteBe32(FreeBytes(stackFile) + kFreeCountAt, count - 1);
    MarkFreeListChanged(stackFile);
}

ErrorCode AllocateFileSpace(StackFileHandle stackFile, uint32_t size, uint32_t* offset) {
    uint32_t count = FreeExtentCount(stackFile);
    int64_t best = BestFit(stackFile, size);
    if (best >= 0) {
        uint32_t bestSize = ReadFreeExtent(stackFile, static_cast<uint32_t>(best)).size;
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
    uint32_t i = FirstEntryFrom(stackFile, offset);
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
    // The last entry whose offset is not above the range's.
    int64_t last = static_cast<int64_t>(FirstEntryFrom(stackFile, offset));
    if (last >= FreeExtentCount(stackFile) || ReadFreeExtent(stackFile, static_cast<uint32_t>(last)).offset != offset) {
        --last;
    }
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
    DropFreeSizeIndex(stackFile);
    // The live places in offset order; the gaps between them, from the end
    // of the header to the recorded end of the file, are the free list.
    const uint8_t* header = BlockBytes(StackFileOf(stackFile)->header);
    std::vector<FreeExtent> live;
    live.reserve(TableUsedCount(stackFile) + 2);
    live.push_back({ReadBe32(header + kHeaderTableSizeAt), ReadBe32(header + kHeaderTableOffsetAt)});
    live.push_back({ReadBe32(header + kHeaderFreeListSizeAt), ReadBe32(header + kHeaderFreeListOffsetAt)});
    uint32_t usedCount = TableUsedCount(stackFile);
    uint32_t capacityOfTable = TableCapacity(stackFile);
    uint32_t seen = 0;
    for (uint32_t number = 1; number <= capacityOfTable && seen < usedCount; ++number) {
        BlockTableEntry entry = ReadTableEntry(stackFile, number);
        if (entry.offset == kOffsetFree) continue;
        ++seen;
        if (entry.offset == kOffsetUnwritten || entry.size == 0) continue;
        live.push_back({entry.size, entry.offset});
    }
    std::sort(live.begin(), live.end(),
              [](const FreeExtent& a, const FreeExtent& b) { return a.offset < b.offset; });

    uint8_t* bytes = FreeBytes(stackFile);
    uint32_t capacity = FreeCapacity(stackFile);
    WriteBe32(bytes + kFreeCountAt, 0);
    WriteBe32(bytes + kFreeTotalAt, 0);
    FillBytes(bytes + kFreeFixedBytes, static_cast<int32_t>(capacity * kFreeEntrySize), 0);
    uint64_t fileSize = RecordedFileSize(stackFile);
    uint64_t freeFrom = kHeaderBlockSize;
    uint32_t count = 0;
    uint64_t total = 0;
    auto addGap = [&](uint64_t from, uint64_t to) {
        if (to <= from) return true;
        // A list that must grow while rebuilt would pass the place it was given.
        if (count >= capacity) return false;
        SetExtent(stackFile, count++, static_cast<uint32_t>(to - from), static_cast<uint32_t>(from));
        total += to - from;
        return true;
    };
    for (const FreeExtent& place : live) {
        uint64_t placeEnd = uint64_t{place.offset} + place.size;
        // Two live places that overlap, or one outside the file, are damage.
        if (place.offset < freeFrom || placeEnd > fileSize) return QRV_STORE_DAMAGE(kStoreNotStackFile);
        if (!addGap(freeFrom, place.offset)) return QRV_STORE_DAMAGE(kStoreNotStackFile);
        freeFrom = placeEnd;
    }
    if (!addGap(freeFrom, fileSize)) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    WriteBe32(FreeBytes(stackFile) + kFreeCountAt, count);
    WriteBe32(FreeBytes(stackFile) + kFreeTotalAt, static_cast<uint32_t>(total));
    return kNoError;
}

void DropFreeSizeIndex(StackFileHandle stackFile) {
    delete StackFileOf(stackFile)->freeBySize;
    StackFileOf(stackFile)->freeBySize = nullptr;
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
