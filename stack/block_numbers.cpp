// stack/block_numbers.cpp: the block numbers of a stack file, the entries
// of its block table "DIR ":
//   OFFSET  SIZE  FIELD
//      0     12   block header {"DIR ", size, 0}
//     12      4   reserved, 0
//     16      4   used count: entries whose offset is not 0
//     20      4   capacity, (size - 24) / 12
//     12 + 12n 12 entry of number n: {size, offset, directory}
// An offset of 0 is a free number, 0xFFFFFFFF one allocated and never
// written. The table grows by 512 bytes when no number is free.
#include "stack/stack_internal.h"

namespace {

void SetTableField(StackFileHandle stackFile, int32_t at, uint32_t value) {
    WriteBe32(BlockBytes(StackFileOf(stackFile)->blockTable) + at, value);
}

}  // namespace

ErrorCode GrowBlockTable(StackFileHandle stackFile) {
    Handle table = StackFileOf(stackFile)->blockTable;
    uint32_t size = BlockSizeField(table) + kBlockUnit;
    if (ErrorCode code = ResizeBlockBuffer(table, size, 0)) return code;
    SetTableField(stackFile, kTableCapacityAt, (size - kTableFixedBytes) / kTableEntrySize);
    WriteBe32(BlockBytes(StackFileOf(stackFile)->header) + kHeaderTableSizeAt, size);
    StackFileOf(stackFile)->headerChanged = 1;
    StackFileOf(stackFile)->blockTableChanged = 1;
    return kNoError;
}

ErrorCode NewBlockNumber(StackFileHandle stackFile, uint32_t* number) {
    *number = 0;
    uint32_t used = TableUsedCount(stackFile);
    uint32_t capacity = TableCapacity(stackFile);
    uint32_t found = 0;
    if (used != capacity) {
        // The first free number from 1, found from where the last search
        // left off: no number below that is free.
        uint32_t from = StackFileOf(stackFile)->firstFreeNumberFrom;
        for (uint32_t candidate = from > 1 ? from : 1; candidate <= capacity; ++candidate) {
            if (ReadTableEntry(stackFile, candidate).offset == kOffsetFree) {
                found = candidate;
                break;
            }
        }
    }
    if (found == 0) {
        if (ErrorCode code = GrowBlockTable(stackFile)) return code;
        found = capacity + 1;
    }
    WriteTableEntry(stackFile, found, {0, kOffsetUnwritten, 0});
    SetTableField(stackFile, kTableUsedCountAt, used + 1);
    StackFileOf(stackFile)->blockTableChanged = 1;
    StackFileOf(stackFile)->firstFreeNumberFrom = found + 1;
    *number = found;
    return kNoError;
}

ErrorCode FreeBlockNumber(StackFileHandle stackFile, uint32_t number) {
    if (!IsValidBlockNumber(stackFile, number)) return kStoreBadBlockNumber;
    BlockTableEntry entry = ReadTableEntry(stackFile, number);
    if (entry.offset == kOffsetFree) return kStoreBlockNotInUse;
    if (entry.offset != kOffsetUnwritten) {
        // The place itself comes back at the next commit's rebuild.
        bool found = false;
        int32_t slot = FindCacheSlot(stackFile, number, &found);
        if (found) DropCacheSlot(stackFile, slot);
        entry.size = 0;
        entry.offset = kOffsetUnwritten;
        WriteTableEntry(stackFile, number, entry);
        StackFileOf(stackFile)->blockTableChanged = 1;
    }
    if (entry.directory != 0) {
        if (ErrorCode code = RemoveEmptyDirectory(stackFile, number)) return code;
    }
    WriteTableEntry(stackFile, number, {0, kOffsetFree, 0});
    SetTableField(stackFile, kTableUsedCountAt, TableUsedCount(stackFile) - 1);
    StackFileOf(stackFile)->blockTableChanged = 1;
    if (number < StackFileOf(stackFile)->firstFreeNumberFrom) StackFileOf(stackFile)->firstFreeNumberFrom = number;
    return kNoError;
}
