// stack/order_list.cpp: the order list of a record directory, every record
// once with its type, in the directory's order (for a stack, the order of
// its cards and backgrounds). Positions are 1-based.
//   OFFSET  SIZE  FIELD
//      0     16   record block header {"LIST", size, 0, own number}
//     16      4   entry count
//     20    8 x n {record type, record block number}; vacated slots zero
#include <cstring>

#include "stack/record_directory.h"
#include "stack/stack_internal.h"

namespace {

// The handle is turned into an address on every call, so a read after ResizeBlockBuffer uses the
// block where it then lies.
uint32_t Get(Handle list, int32_t at) { return ReadBe32(BlockBytes(list) + at); }
void Set(Handle list, int32_t at, uint32_t value) { WriteBe32(BlockBytes(list) + at, value); }
// Takes an index from 0, while callers pass positions from 1: position 3 is index 2, at 20 + 8 * 2
// = 36.
int32_t EntryAt(int32_t index) { return kListEntriesAt + kListEntrySize * index; }
// Goes by the block's size field, not by the entry count, and drops a part slot at the end: a size
// of 64 gives (64 - 20) / 8 = 5 slots with 4 bytes over.
int32_t Capacity(Handle list) {
    return static_cast<int32_t>((BlockSizeField(list) - kListEntriesAt) / kListEntrySize);
}
int32_t Count(Handle list) { return static_cast<int32_t>(Get(list, kListCountAt)); }

// Callers return straight after this without ReleaseBlock, because the block is either written
// back or given up here.
ErrorCode PutList(StackFileHandle stackFile, uint32_t number, Handle list) {
    ErrorCode code = WriteBackBlock(stackFile, number, list);
    if (code != kNoError) AbandonBlock(stackFile, number);
    return code;
}

}  // namespace

// On success the caller holds the block and must finish with ReleaseBlock or PutList. On failure
// *buffer is null and there is nothing to release.
ErrorCode LoadOrderList(StackFileHandle stackFile, uint32_t number, Handle* buffer) {
    *buffer = nullptr;
    Handle list = nullptr;
    if (ErrorCode code = FetchBlock(stackFile, number, &list, 0, kPriorityDirectory)) return code;
    // The count comes from the file: it must fit the block.
    if (Get(list, kBlockTypeAt) != kOrderListType || Get(list, kBlockReservedAt) != 0 ||
        BlockSizeField(list) < kBlockUnit || static_cast<uint32_t>(HandleSize(list)) < BlockSizeField(list) ||
        Get(list, kListCountAt) > static_cast<uint32_t>(Capacity(list))) {
        AbandonBlock(stackFile, number);
        return QRV_STORE_DAMAGE(kStoreBadOrderList);
    }
    *buffer = list;
    return kNoError;
}

// The list starts with its first entry already in place. *number stays 0 unless the block was both
// numbered and placed.
ErrorCode NewOrderList(StackFileHandle stackFile, uint32_t type, uint32_t record, uint32_t* number) {
    *number = 0;
    Handle list = nullptr;
    if (ErrorCode code = NewBlockBuffer(kOrderListType, kBlockUnit, 0, &list)) return code;
    Set(list, kListCountAt, 1);
    Set(list, EntryAt(0), type);
    Set(list, EntryAt(0) + 4, record);
    uint32_t made = 0;
    ErrorCode code = NewBlockNumber(stackFile, &made);
    if (code == kNoError) code = PlaceNewBlock(stackFile, made, list, kPriorityDirectory);
    if (code != kNoError) {
        // Until PlaceNewBlock succeeds the buffer still belongs to this function.
        DisposeBuffer(list);
        return code;
    }
    *number = made;
    return kNoError;
}

// The record is not looked up first, so keeping each record listed once is up to the caller.
ErrorCode OrderListInsert(StackFileHandle stackFile, uint32_t number, uint32_t record, uint32_t type,
                          int32_t position) {
    Handle list = nullptr;
    if (ErrorCode code = LoadOrderList(stackFile, number, &list)) return code;
    int32_t count = Count(list);
    // Appending is inserting one past the last entry; with 3 entries, positions 1 to 4 are valid.
    if (position == kAppendPosition) position = count + 1;
    if (position < 1 || position > count + 1) {
        ReleaseBlock(stackFile, number);
        return kStoreBadPosition;
    }
    // LoadOrderList refused any count above the capacity, so equality is enough to detect a full
    // block.
    if (count == Capacity(list)) {
        if (ErrorCode code = ResizeBlockBuffer(list, BlockSizeField(list) + kBlockUnit, 0)) {
            ReleaseBlock(stackFile, number);
            return code;
        }
    }
    int32_t at = EntryAt(position - 1);
    // The ranges overlap, hence memmove. With 5 entries and position 2, the 4 entries from offset
    // 28 (32 bytes) go to 36; an append moves nothing.
    std::memmove(BlockBytes(list) + at + kListEntrySize, BlockBytes(list) + at,
                 static_cast<size_t>((count - position + 1) * kListEntrySize));
    Set(list, at, type);
    Set(list, at + 4, record);
    Set(list, kListCountAt, static_cast<uint32_t>(count + 1));
    return PutList(stackFile, number, list);
}

ErrorCode OrderListAt(StackFileHandle stackFile, uint32_t number, int32_t position, uint32_t* type,
                      uint32_t* record) {
    *type = 0;
    *record = 0;
    Handle list = nullptr;
    if (ErrorCode code = LoadOrderList(stackFile, number, &list)) return code;
    ErrorCode code = kStoreBadPosition;
    if (position >= 1 && position <= Count(list)) {
        *type = Get(list, EntryAt(position - 1));
        *record = Get(list, EntryAt(position - 1) + 4);
        code = kNoError;
    }
    ReleaseBlock(stackFile, number);
    return code;
}

// n counts only entries of the given type. An n outside 1 to the entry count gives
// kStoreBadPosition; too few entries of the type gives kStoreMissing.
ErrorCode OrderListNthOfType(StackFileHandle stackFile, uint32_t number, uint32_t type, int32_t n,
                             uint32_t* record) {
    *record = 0;
    Handle list = nullptr;
    if (ErrorCode code = LoadOrderList(stackFile, number, &list)) return code;
    int32_t count = Count(list);
    ErrorCode code = kStoreBadPosition;
    if (n >= 1 && n <= count) {
        code = kStoreMissing;
        for (int32_t index = 0, seen = 0; index < count; ++index) {
            // seen goes up only when the type matches, since && skips its right side otherwise.
            if (Get(list, EntryAt(index)) == type && ++seen == n) {
                *record = Get(list, EntryAt(index) + 4);
                code = kNoError;
                break;
            }
        }
    }
    ReleaseBlock(stackFile, number);
    return code;
}

// Zero is refused before loading because it is what vacated slots hold. Only the first entry with
// the record goes.
ErrorCode OrderListRemove(StackFileHandle stackFile, uint32_t number, uint32_t record) {
    if (record == 0) return kStoreBadBlockNumber;
    Handle list = nullptr;
    if (ErrorCode code = LoadOrderList(stackFile, number, &list)) return code;
    int32_t count = Count(list);
    for (int32_t index = 0; index < count; ++index) {
        if (Get(list, EntryAt(index) + 4) != record) continue;
        int32_t at = EntryAt(index);
        // With 5 entries and index 1, the 3 entries behind it (24 bytes) move down one slot.
        std::memmove(BlockBytes(list) + at, BlockBytes(list) + at + kListEntrySize,
                     static_cast<size_t>((count - index - 1) * kListEntrySize));
        // The last entry now stands twice; its old slot is cleared to keep vacated slots zero.
        std::memset(BlockBytes(list) + EntryAt(count - 1), 0, kListEntrySize);
        Set(list, kListCountAt, static_cast<uint32_t>(count - 1));
        return PutList(stackFile, number, list);
    }
    ReleaseBlock(stackFile, number);
    return kStoreMissing;
}

ErrorCode FreeOrderList(StackFileHandle stackFile, uint32_t number) {
    Handle list = nullptr;
    if (ErrorCode code = LoadOrderList(stackFile, number, &list)) return code;
    bool isEmpty = Count(list) == 0;
    // The count is read before this release, and the block is released before its number is freed.
    ReleaseBlock(stackFile, number);
    if (!isEmpty) return kStoreNotEmpty;
    return FreeBlockNumber(stackFile, number);
}
