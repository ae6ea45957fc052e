// stack/stack_file_layout.cpp: the fixed blocks of a stack file, made for a
// new file and read and checked when a file is opened.
// Header "STAK", 512 bytes at 0:
//   OFFSET  SIZE  FIELD
//      0     12   block header {"STAK", 512, 0}
//     12      4   reserved, 0
//     16      4   offset of the block table
//     20      4   size of the block table
//     24      4   offset of the free list
//     28      4   size of the free list
//     32      4   file size as the store manages it
//     36      4   root block number
//     40    472   reserved, never written in place nor read
// Block table "DIR ": {header, 0, used count, capacity (size - 24) / 12},
// then {size, offset, directory} for numbers 1 to capacity.
// Free list "FREE": {header, 0, count, capacity (size - 28) / 8, total free
// bytes}, then {size, offset} extents by ascending offset.
#include <algorithm>
#include <vector>

#include "stack/stack_internal.h"

namespace {

ErrorCode NewCache(Handle* out) {
    *out = AllocateClearedHandle(static_cast<int32_t>(sizeof(BlockCache)));
    if (*out == nullptr) return static_cast<ErrorCode>(LastMemoryError());
    static_cast<BlockCache*>(HandleData(*out))->slotCount = kCacheSlotCount;
    return kNoError;
}

uint32_t Field(Handle block, int32_t at) { return ReadBe32(BlockBytes(block) + at); }

// Reads a fixed block that the header places at [offset, offset + size) and
// checks its block header.
ErrorCode ReadFixedBlock(Handle fileRecord, uint32_t type, uint32_t offset, uint32_t size, Handle* out) {
    if (ErrorCode code = AllocateBuffer(static_cast<int32_t>(size), out)) return code;
    if (ErrorCode code = FileRecordReadAt(fileRecord, static_cast<int32_t>(size), static_cast<int32_t>(offset), *out)) {
        return code;
    }
    if (Field(*out, kBlockTypeAt) != type || Field(*out, kBlockSizeAt) != size || Field(*out, kBlockReservedAt) != 0) {
        return QRV_STORE_DAMAGE(kStoreNotStackFile);
    }
    return kNoError;
}

struct Extent {
    uint64_t offset;
    uint64_t size;
};

// A fixed table's place: whole blocks after the header, inside the file.
bool PlaceFits(uint64_t offset, uint64_t size, uint64_t fileSize) {
    return size != 0 && size % kBlockUnit == 0 && offset >= kHeaderBlockSize && offset + size <= fileSize;
}

// The counts and places the rest of the store trusts: each count and
// capacity fits its block, and the two tables, every placed block and every
// free extent lie after the header and inside the recorded size without
// overlapping, the free extents in ascending order.
ErrorCode CheckLayout(StackFileHandle stackFile) {
    StackFile* file = StackFileOf(stackFile);
    Handle table = file->blockTable;
    Handle freeList = file->freeList;
    uint64_t fileSize = Field(file->header, kHeaderFileSizeAt);
    uint32_t tableSize = Field(file->header, kHeaderTableSizeAt);
    uint32_t freeSize = Field(file->header, kHeaderFreeListSizeAt);

    uint32_t capacity = Field(table, kTableCapacityAt);
    uint32_t usedCount = Field(table, kTableUsedCountAt);
    if (capacity > (tableSize - kTableFixedBytes) / kTableEntrySize || usedCount > capacity) {
        return QRV_STORE_DAMAGE(kStoreNotStackFile);
    }
    uint32_t freeCapacity = Field(freeList, kFreeCapacityAt);
    uint32_t freeCount = Field(freeList, kFreeCountAt);
    if (freeCapacity > (freeSize - kFreeFixedBytes) / kFreeEntrySize || freeCount > freeCapacity) {
        return QRV_STORE_DAMAGE(kStoreNotStackFile);
    }

    std::vector<Extent> taken;
    taken.push_back({0, kHeaderBlockSize});
    taken.push_back({Field(file->header, kHeaderTableOffsetAt), tableSize});
    taken.push_back({Field(file->header, kHeaderFreeListOffsetAt), freeSize});
    uint32_t placed = 0;
    for (uint32_t number = 1; number <= capacity; ++number) {
        BlockTableEntry entry = ReadTableEntry(stackFile, number);
        if (entry.offset == kOffsetFree) continue;
        ++placed;
        if (entry.offset == kOffsetUnwritten) continue;
        if (!PlaceFits(entry.offset, entry.size, fileSize)) return QRV_STORE_DAMAGE(kStoreNotStackFile);
        taken.push_back({entry.offset, entry.size});
    }
    // The commit's rebuild walks the table until it has seen the used count.
    if (placed != usedCount) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    uint64_t lastEnd = 0;
    for (uint32_t index = 0; index < freeCount; ++index) {
        FreeExtent extent = ReadFreeExtent(stackFile, index);
        if (extent.offset < lastEnd || extent.offset < kHeaderBlockSize ||
            uint64_t{extent.offset} + extent.size > fileSize) {
            return QRV_STORE_DAMAGE(kStoreNotStackFile);
        }
        lastEnd = uint64_t{extent.offset} + extent.size;
        taken.push_back({extent.offset, extent.size});
    }
    std::sort(taken.begin(), taken.end(), [](const Extent& a, const Extent& b) { return a.offset < b.offset; });
    for (size_t index = 1; index < taken.size(); ++index) {
        if (taken[index].offset < taken[index - 1].offset + taken[index - 1].size) {
            return QRV_STORE_DAMAGE(kStoreNotStackFile);
        }
    }
    return kNoError;
}

}  // namespace

ErrorCode NewStackFile(Handle fileRecord, StackFileHandle* out) {
    *out = AllocateClearedHandle(static_cast<int32_t>(sizeof(StackFile)));
    if (*out == nullptr) return static_cast<ErrorCode>(LastMemoryError());
    StackFileOf(*out)->file = fileRecord;
    return kNoError;
}

ErrorCode CreateStackFileLayout(StackFileHandle stackFile, uint32_t* rootBlock) {
    Handle header = nullptr;
    Handle freeList = nullptr;
    Handle table = nullptr;
    Handle cache = nullptr;
    ErrorCode code = NewBlockBuffer(kHeaderBlockType, kHeaderBlockSize, 0, &header);
    StackFileOf(stackFile)->header = header;
    if (code == kNoError) code = NewBlockBuffer(kFreeListBlockType, kNewFreeListSize, 0, &freeList);
    StackFileOf(stackFile)->freeList = freeList;
    if (code == kNoError) code = NewBlockBuffer(kBlockTableType, kNewTableSize, 0, &table);
    StackFileOf(stackFile)->blockTable = table;
    if (code == kNoError) code = NewCache(&cache);
    StackFileOf(stackFile)->cache = cache;
    if (code != kNoError) return code;

    uint8_t* bytes = BlockBytes(header);
    WriteBe32(bytes + kHeaderTableOffsetAt, kNewTableOffset);
    WriteBe32(bytes + kHeaderTableSizeAt, kNewTableSize);
    WriteBe32(bytes + kHeaderFreeListOffsetAt, kNewFreeListOffset);
    WriteBe32(bytes + kHeaderFreeListSizeAt, kNewFreeListSize);
    WriteBe32(bytes + kHeaderFileSizeAt, kNewFileSize);
    WriteBe32(bytes + kHeaderRootBlockAt, kRootBlockNumber);
    bytes = BlockBytes(freeList);
    WriteBe32(bytes + kFreeCapacityAt, (kNewFreeListSize - kFreeFixedBytes) / kFreeEntrySize);
    bytes = BlockBytes(table);
    WriteBe32(bytes + kTableUsedCountAt, 1);
    WriteBe32(bytes + kTableCapacityAt, (kNewTableSize - kTableFixedBytes) / kTableEntrySize);
    WriteTableEntry(stackFile, kRootBlockNumber, {0, kOffsetUnwritten, 0});  // the root, not written yet

    Handle fileRecord = StackFileOf(stackFile)->file;
    if (ErrorCode failed = FileRecordExtend(fileRecord, kNewFileSize)) return failed;
    if (ErrorCode failed = FileRecordWriteAt(fileRecord, kHeaderWrittenBytes, 0, header)) return failed;
    if (ErrorCode failed = FileRecordWriteAt(fileRecord, kNewFreeListSize, kNewFreeListOffset, freeList)) return failed;
    if (ErrorCode failed = FileRecordWriteAt(fileRecord, kNewTableSize, kNewTableOffset, table)) return failed;
    *rootBlock = kRootBlockNumber;
    return kNoError;
}

ErrorCode OpenStackFileLayout(StackFileHandle stackFile, int16_t mode, uint32_t* rootBlock) {
    Handle fileRecord = StackFileOf(stackFile)->file;
    Handle header = nullptr;
    if (ErrorCode code = AllocateBuffer(kHeaderBlockSize, &header)) return code;
    StackFileOf(stackFile)->header = header;
    if (ErrorCode code = FileRecordReadAt(fileRecord, kHeaderBlockSize, 0, header)) return code;
    if (Field(header, kBlockTypeAt) != kHeaderBlockType || Field(header, kBlockSizeAt) != kHeaderBlockSize ||
        Field(header, kBlockReservedAt) != 0) {
        return QRV_STORE_DAMAGE(kStoreNotStackFile);
    }
    int32_t length = 0;
    if (FileRecordSize(fileRecord, &length) != kNoError) return QRV_STORE_DAMAGE(kStoreNotStackFile);
    uint32_t fileSize = Field(header, kHeaderFileSizeAt);
    if (static_cast<uint32_t>(length) < fileSize) return QRV_STORE_DAMAGE(kStoreNotStackFile);

    // The tables' places are checked before anything is read from them.
    uint32_t freeOffset = Field(header, kHeaderFreeListOffsetAt);
    uint32_t freeSize = Field(header, kHeaderFreeListSizeAt);
    uint32_t tableOffset = Field(header, kHeaderTableOffsetAt);
    uint32_t tableSize = Field(header, kHeaderTableSizeAt);
    if (!PlaceFits(freeOffset, freeSize, fileSize) || !PlaceFits(tableOffset, tableSize, fileSize)) {
        return QRV_STORE_DAMAGE(kStoreNotStackFile);
    }
    Handle freeList = nullptr;
    ErrorCode code = ReadFixedBlock(fileRecord, kFreeListBlockType, freeOffset, freeSize, &freeList);
    StackFileOf(stackFile)->freeList = freeList;
    if (code != kNoError) return code;
    Handle table = nullptr;
    code = ReadFixedBlock(fileRecord, kBlockTableType, tableOffset, tableSize, &table);
    StackFileOf(stackFile)->blockTable = table;
    if (code != kNoError) return code;
    if (ErrorCode damaged = CheckLayout(stackFile)) return damaged;

    // Bytes past the recorded size are cut, and only when the file may be
    // written and has passed its checks; read-only, the recorded size is the end.
    if (mode == kFileRecordReadWrite && static_cast<uint32_t>(length) > fileSize) {
        if (ErrorCode failed = FileRecordShorten(fileRecord, length - static_cast<int32_t>(fileSize))) return failed;
    }
    Handle cache = nullptr;
    code = NewCache(&cache);
    StackFileOf(stackFile)->cache = cache;
    if (code != kNoError) return code;
    *rootBlock = Field(header, kHeaderRootBlockAt);
    return kNoError;
}

void DisposeStackFileBuffers(StackFileHandle stackFile) {
    StackFile* file = StackFileOf(stackFile);
    if (file->cache != nullptr) {
        BlockCache* cache = static_cast<BlockCache*>(HandleData(file->cache));
        for (BlockCacheEntry& slot : cache->slots) {
            if (slot.buffer != nullptr) FreeHandle(slot.buffer);
            slot = BlockCacheEntry{};
        }
        FreeHandle(file->cache);
        file->cache = nullptr;
    }
    for (Handle* block : {&file->header, &file->freeList, &file->blockTable}) {
        if (*block != nullptr) FreeHandle(*block);
        *block = nullptr;
    }
    file->headerChanged = 0;
    file->freeListChanged = 0;
    file->blockTableChanged = 0;
    file->firstFreeNumberFrom = 0;
    DropFreeSizeIndex(stackFile);
}

uint32_t RecordedFileSize(StackFileHandle stackFile) {
    return Field(StackFileOf(stackFile)->header, kHeaderFileSizeAt);
}

uint32_t TableCapacity(StackFileHandle stackFile) {
    return Field(StackFileOf(stackFile)->blockTable, kTableCapacityAt);
}

uint32_t TableUsedCount(StackFileHandle stackFile) {
    return Field(StackFileOf(stackFile)->blockTable, kTableUsedCountAt);
}

bool IsValidBlockNumber(StackFileHandle stackFile, uint32_t number) {
    return number >= 1 && number <= TableCapacity(stackFile);
}

BlockTableEntry ReadTableEntry(StackFileHandle stackFile, uint32_t number) {
    const uint8_t* entry = BlockBytes(StackFileOf(stackFile)->blockTable) + kBlockHeaderSize + kTableEntrySize * number;
    return {ReadBe32(entry + kEntrySizeAt), ReadBe32(entry + kEntryOffsetAt), ReadBe32(entry + kEntryDirectoryAt)};
}

void WriteTableEntry(StackFileHandle stackFile, uint32_t number, const BlockTableEntry& value) {
    uint8_t* entry = BlockBytes(StackFileOf(stackFile)->blockTable) + kBlockHeaderSize + kTableEntrySize * number;
    WriteBe32(entry + kEntrySizeAt, value.size);
    WriteBe32(entry + kEntryOffsetAt, value.offset);
    WriteBe32(entry + kEntryDirectoryAt, value.directory);
}

uint32_t FreeExtentCount(StackFileHandle stackFile) {
    return Field(StackFileOf(stackFile)->freeList, kFreeCountAt);
}

FreeExtent ReadFreeExtent(StackFileHandle stackFile, uint32_t index) {
    const uint8_t* entry = BlockBytes(StackFileOf(stackFile)->freeList) + kFreeFixedBytes + kFreeEntrySize * index;
    return {ReadBe32(entry), ReadBe32(entry + 4)};
}
