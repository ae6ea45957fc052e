// host/cell_stored_form.cpp: a cell table as the flat image kept in its
// client's object data. All numbers are 32-bit big-endian.
//   OFFSET  SIZE  FIELD
//      0      8   signature "KBCELL10"
//      8      4   length of the fixed part, 96
//     12      4   total length
//     16      4   row count
//     20      4   column count
//     24      4   row delimiter
//     28      4   column delimiter
//     32      4   large pool slot size (256)
//     36      4   small pool slot size (32)
//     40     56   seven sections as (offset, length), offsets counted from
//                 the end of the fixed part, each directly after the one before:
//                 column names (256 bytes a column), row index (4 a row),
//                 cell entries (first SlotId, length; physical order),
//                 large pool slots (back link, next link, text bytes as they
//                 are), large pool free list, small pool slots, small pool
//                 free list
// Free slots are written with the rest. A buffer without the signature is
// delimited text.
//
// The image is outside input: the reader checks it whole before it changes
// anything, into a table of its own, and a refused image leaves the table
// as it was.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "host/cell_table_internal.h"

namespace {

constexpr uint8_t kSignature[8] = {'K', 'B', 'C', 'E', 'L', 'L', '1', '0'};
constexpr int32_t kFixedPartSize = 96;
constexpr int kSectionCount = 7;
enum Section { kNames, kRowIndex, kCells, kLargeSlots, kLargeFree, kSmallSlots, kSmallFree };

// Damage answers through one place, which names in debug builds the line
// that saw it.
int32_t ImageDamage(int32_t code, int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "cell table image damaged (code %d, line %d)\n", code, line);
#else
    (void)line;
#endif
    return code;
}
#define Damaged(code) ImageDamage((code), __LINE__)

int64_t StoredLength(const CellTable* table) {
    int64_t length = kFixedPartSize + int64_t{table->columnCount} * kCellNameSize + int64_t{table->rowCount} * 4 +
                     int64_t{table->rowCount} * table->columnCount * 8;
    for (const SlotPool* pool : {&table->largePool, &table->smallPool}) {
        length += int64_t{pool->slotCount} * pool->slotSize + int64_t{pool->freeCount} * 4;
    }
    return length;
}

int32_t Native32(const uint8_t* address) {
    int32_t value;
    std::memcpy(&value, address, 4);
    return value;
}

void PutNative32(uint8_t* address, int32_t value) { std::memcpy(address, &value, 4); }

struct StoredSection {
    uint32_t offset;
    uint32_t length;
};

// What the checks learn of one pool before anything is built.
struct StoredPool {
    int32_t slotSize = 0;
    int32_t slotCount = 0;
    const uint8_t* slots = nullptr;
    const uint8_t* freeList = nullptr;
    int32_t freeCount = 0;
    std::vector<uint8_t> isTaken;  // per slot: on the free list or on a chain
};

int32_t CheckPool(const uint8_t* base, const StoredSection& slots, const StoredSection& freeList, StoredPool* pool) {
    if (slots.length % static_cast<uint32_t>(pool->slotSize) != 0 || freeList.length % 4 != 0) {
        return Damaged(kCellRefused);
    }
    pool->slotCount = static_cast<int32_t>(slots.length / static_cast<uint32_t>(pool->slotSize));
    pool->freeCount = static_cast<int32_t>(freeList.length / 4);
    pool->slots = base + slots.offset;
    pool->freeList = base + freeList.offset;
    pool->isTaken.assign(pool->slotCount, 0);
    for (int32_t i = 0; i < pool->freeCount; ++i) {
        uint32_t number = ReadBe32(pool->freeList + 4 * i);
        if (number >= static_cast<uint32_t>(pool->slotCount) || pool->isTaken[number]) return Damaged(kCellRefused);
        pool->isTaken[number] = 1;
    }
    return kCellNoError;
}

// Follows one cell's chain: every SlotId inside its pool, no slot met twice
// or free, every slot but the last full and the last holding the rest.
int32_t CheckChain(uint32_t firstSlot, int32_t length, StoredPool pools[2]) {
    if (firstSlot == 0xFFFFFFFF) return length == 0 ? kCellNoError : Damaged(kCellRefused);
    int64_t left = length;
    if (left <= 0) return Damaged(kCellRefused);
    uint32_t slot = firstSlot;
    while (true) {
        if ((slot & kCellReferenceFlag) != 0) return Damaged(kCellRefused);
        StoredPool& pool = pools[(slot & kSmallSlotFlag) != 0 ? kSmallPool : kLargePool];
        uint32_t number = slot & kSlotIndexMask;
        if (number >= static_cast<uint32_t>(pool.slotCount) || pool.isTaken[number]) return Damaged(kCellRefused);
        pool.isTaken[number] = 1;
        const uint8_t* header = pool.slots + int64_t{number} * pool.slotSize;
        uint32_t next = ReadBe32(header + 4);
        int64_t textSize = pool.slotSize - kSlotHeaderSize;
        if (left <= textSize) return next == 0xFFFFFFFF ? kCellNoError : Damaged(kCellRefused);
        if (next == 0xFFFFFFFF) return Damaged(kCellRefused);
        left -= textSize;
        slot = next;
    }
}

// Checks the image and builds it into scratch (a record of its own).
int32_t BuildFromStoredForm(const uint8_t* buffer, int64_t bufferSize, CellTable* scratch) {
    if (bufferSize < kFixedPartSize) return Damaged(kCellNullArgument);
    uint32_t fixedLength = ReadBe32(buffer + 8);
    uint32_t totalLength = ReadBe32(buffer + 12);
    if (totalLength > bufferSize || fixedLength > totalLength || fixedLength < kFixedPartSize) {
        return Damaged(kCellNullArgument);
    }
    StoredSection sections[kSectionCount];
    uint64_t expected = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        sections[i] = {ReadBe32(buffer + 40 + 8 * i), ReadBe32(buffer + 44 + 8 * i)};
        if (sections[i].offset != expected) return Damaged(kCellNullArgument);
        expected += sections[i].length;
        if (fixedLength + expected > totalLength) return Damaged(kCellNullArgument);
    }
    const uint8_t* base = buffer + fixedLength;
    int32_t rows = static_cast<int32_t>(ReadBe32(buffer + 16));
    int32_t columns = static_cast<int32_t>(ReadBe32(buffer + 20));
    StoredPool pools[2];
    pools[kLargePool].slotSize = static_cast<int32_t>(ReadBe32(buffer + 32));
    pools[kSmallPool].slotSize = static_cast<int32_t>(ReadBe32(buffer + 36));
    // A slot must hold text past its header, or a chain could never end.
    if (pools[kLargePool].slotSize <= kSlotHeaderSize || pools[kSmallPool].slotSize <= kSlotHeaderSize) {
        return Damaged(kCellRefused);
    }
    if (rows < 0 || columns < 0 || sections[kNames].length != uint64_t{uint32_t(columns)} * kCellNameSize ||
        sections[kRowIndex].length != uint64_t{uint32_t(rows)} * 4 ||
        sections[kCells].length != uint64_t{uint32_t(rows)} * uint32_t(columns) * 8) {
        return Damaged(kCellRefused);
    }
    std::vector<uint8_t> isRowSeen(rows, 0);
    for (int32_t row = 0; row < rows; ++row) {
        uint32_t physical = ReadBe32(base + sections[kRowIndex].offset + 4 * row);
        if (physical >= static_cast<uint32_t>(rows) || isRowSeen[physical]) return Damaged(kCellRefused);
        isRowSeen[physical] = 1;
    }
    int32_t code = CheckPool(base, sections[kLargeSlots], sections[kLargeFree], &pools[kLargePool]);
    if (code == kCellNoError) code = CheckPool(base, sections[kSmallSlots], sections[kSmallFree], &pools[kSmallPool]);
    if (code != kCellNoError) return code;
    const uint8_t* cells = base + sections[kCells].offset;
    int64_t cellCount = int64_t{rows} * columns;
    for (int64_t i = 0; i < cellCount; ++i) {
        code = CheckChain(ReadBe32(cells + 8 * i), static_cast<int32_t>(ReadBe32(cells + 8 * i + 4)), pools);
        if (code != kCellNoError) return code;
    }

    // Sound: build it.
    if (NewCellRecord(scratch) != kCellNoError) return kCellNoMemory;
    scratch->rowCount = rows;
    scratch->columnCount = columns;
    scratch->rowDelimiter = ReadBe32(buffer + 24);
    scratch->columnDelimiter = ReadBe32(buffer + 28);
    if (ResizeBlock(scratch->columnNames, sections[kNames].length) != kCellNoError ||
        ResizeBlock(scratch->rowIndex, sections[kRowIndex].length) != kCellNoError ||
        ResizeBlock(scratch->cells, sections[kCells].length) != kCellNoError) {
        return kCellNoMemory;
    }
    MoveBytes(base + sections[kNames].offset, BlockBytes(scratch->columnNames),
              static_cast<int32_t>(sections[kNames].length));
    int32_t* rowIndex = reinterpret_cast<int32_t*>(BlockBytes(scratch->rowIndex));
    for (int32_t row = 0; row < rows; ++row) {
        rowIndex[row] = static_cast<int32_t>(ReadBe32(base + sections[kRowIndex].offset + 4 * row));
    }
    CellEntry* entries = reinterpret_cast<CellEntry*>(BlockBytes(scratch->cells));
    for (int64_t i = 0; i < cellCount; ++i) {
        entries[i] = {static_cast<int32_t>(ReadBe32(cells + 8 * i)), static_cast<int32_t>(ReadBe32(cells + 8 * i + 4))};
    }
    for (int index : {kLargePool, kSmallPool}) {
        const StoredPool& stored = pools[index];
        SlotPool* pool = PoolOf(scratch, index);
        pool->slotSize = stored.slotSize;
        pool->slotCount = stored.slotCount;
        pool->freeCount = stored.freeCount;
        pool->freeCapacity = stored.freeCount;
        if (ResizeBlock(pool->slots, int64_t{stored.slotCount} * stored.slotSize) != kCellNoError ||
            ResizeBlock(pool->freeList, int64_t{stored.freeCount} * 4) != kCellNoError) {
            return kCellNoMemory;
        }
        for (int32_t number = 0; number < stored.slotCount; ++number) {
            const uint8_t* from = stored.slots + int64_t{number} * stored.slotSize;
            uint8_t* to = SlotAddress(pool, number);
            PutNative32(to, static_cast<int32_t>(ReadBe32(from)));
            PutNative32(to + 4, static_cast<int32_t>(ReadBe32(from + 4)));
            MoveBytes(from + kSlotHeaderSize, to + kSlotHeaderSize, stored.slotSize - kSlotHeaderSize);
        }
        int32_t* freeList = reinterpret_cast<int32_t*>(BlockBytes(pool->freeList));
        for (int32_t i = 0; i < stored.freeCount; ++i) {
            freeList[i] = static_cast<int32_t>(ReadBe32(stored.freeList + 4 * i));
        }
        // The image does not say whether the list is in order; the lowest
        // free slot must still be the one taken next.
        pool->isSorted = std::is_sorted(freeList, freeList + stored.freeCount, std::greater<int32_t>()) ? 1 : 0;
    }
    return kCellNoError;
}

// The table takes the scratch record's contents; its own handle, creator's
// value and operations stay.
void AdoptRecord(CellTable* table, CellTable* scratch) {
    FreeCellRecordBlocks(table);
    table->rowCount = scratch->rowCount;
    table->columnCount = scratch->columnCount;
    table->rowDelimiter = scratch->rowDelimiter;
    table->columnDelimiter = scratch->columnDelimiter;
    table->rowIndex = scratch->rowIndex;
    table->cells = scratch->cells;
    table->columnNames = scratch->columnNames;
    table->largePool = scratch->largePool;
    table->smallPool = scratch->smallPool;
}

}  // namespace

intptr_t BuiltinCellStoredSize(CellTable* table, int32_t* outSize) {
    if (table == nullptr) return kCellNullTable;
    if (outSize == nullptr) return kCellNullArgument;
    int32_t code = RunPoolTest(table, 0, 0, 0);
    if (code != kCellNoError) return code;
    int64_t length = StoredLength(table);
    if (length > INT32_MAX) return kCellNoMemory;
    *outSize = static_cast<int32_t>(length);
    return kCellNoError;
}

intptr_t BuiltinCellWriteTable(CellTable* table, uint8_t* buffer, intptr_t bufferSize) {
    if (table == nullptr) return kCellNullTable;
    if (buffer == nullptr) return kCellNullArgument;
    int32_t total = 0;
    int32_t code = static_cast<int32_t>(BuiltinCellStoredSize(table, &total));
    if (code != kCellNoError) return code;
    if (total > bufferSize) return kCellNullArgument;
    std::memcpy(buffer, kSignature, 8);
    WriteBe32(buffer + 8, kFixedPartSize);
    WriteBe32(buffer + 12, static_cast<uint32_t>(total));
    WriteBe32(buffer + 16, static_cast<uint32_t>(table->rowCount));
    WriteBe32(buffer + 20, static_cast<uint32_t>(table->columnCount));
    WriteBe32(buffer + 24, table->rowDelimiter);
    WriteBe32(buffer + 28, table->columnDelimiter);
    WriteBe32(buffer + 32, static_cast<uint32_t>(table->largePool.slotSize));
    WriteBe32(buffer + 36, static_cast<uint32_t>(table->smallPool.slotSize));
    uint32_t lengths[kSectionCount] = {
        static_cast<uint32_t>(table->columnCount * kCellNameSize),
        static_cast<uint32_t>(table->rowCount * 4),
        static_cast<uint32_t>(table->rowCount * table->columnCount * 8),
        static_cast<uint32_t>(table->largePool.slotCount * table->largePool.slotSize),
        static_cast<uint32_t>(table->largePool.freeCount * 4),
        static_cast<uint32_t>(table->smallPool.slotCount * table->smallPool.slotSize),
        static_cast<uint32_t>(table->smallPool.freeCount * 4),
    };
    uint32_t offset = 0;
    for (int i = 0; i < kSectionCount; ++i) {
        WriteBe32(buffer + 40 + 8 * i, offset);
        WriteBe32(buffer + 44 + 8 * i, lengths[i]);
        offset += lengths[i];
    }
    uint8_t* out = buffer + kFixedPartSize;
    MoveBytes(BlockBytes(table->columnNames), out, static_cast<int32_t>(lengths[kNames]));
    out += lengths[kNames];
    const int32_t* rowIndex = reinterpret_cast<const int32_t*>(BlockBytes(table->rowIndex));
    for (int32_t row = 0; row < table->rowCount; ++row, out += 4) WriteBe32(out, static_cast<uint32_t>(rowIndex[row]));
    const CellEntry* cells = reinterpret_cast<const CellEntry*>(BlockBytes(table->cells));
    for (int64_t i = 0; i < int64_t{table->rowCount} * table->columnCount; ++i, out += 8) {
        WriteBe32(out, static_cast<uint32_t>(cells[i].firstSlot));
        WriteBe32(out + 4, static_cast<uint32_t>(cells[i].textLength));
    }
    for (SlotPool* pool : {&table->largePool, &table->smallPool}) {
        for (int32_t number = 0; number < pool->slotCount; ++number, out += pool->slotSize) {
            const uint8_t* slot = SlotAddress(pool, number);
            WriteBe32(out, static_cast<uint32_t>(Native32(slot)));
            WriteBe32(out + 4, static_cast<uint32_t>(Native32(slot + 4)));
            MoveBytes(slot + kSlotHeaderSize, out + kSlotHeaderSize, pool->slotSize - kSlotHeaderSize);
        }
        const int32_t* freeList = reinterpret_cast<const int32_t*>(BlockBytes(pool->freeList));
        for (int32_t i = 0; i < pool->freeCount; ++i, out += 4) WriteBe32(out, static_cast<uint32_t>(freeList[i]));
    }
    return kCellNoError;
}

intptr_t BuiltinCellReadTable(CellTable* table, const uint8_t* buffer, intptr_t bufferSize) {
    if (table == nullptr) return kCellNullTable;
    if (buffer == nullptr) return kCellNullArgument;
    CellTable scratch;
    std::memset(static_cast<void*>(&scratch), 0, sizeof scratch);
    int32_t code;
    if (bufferSize < 8 || std::memcmp(buffer, kSignature, 8) != 0) {
        if (NewCellRecord(&scratch) != kCellNoError) return kCellNoMemory;
        scratch.rowDelimiter = table->rowDelimiter;
        scratch.columnDelimiter = table->columnDelimiter;
        code = static_cast<int32_t>(BuiltinCellImportText(&scratch, buffer, bufferSize, 0, 0, 0, 0, 0));
        if (code != kCellNoError && code != kCellTruncated) {
            FreeCellRecordBlocks(&scratch);
            return code;
        }
    } else {
        code = BuildFromStoredForm(buffer, bufferSize, &scratch);
        if (code != kCellNoError) {
            FreeCellRecordBlocks(&scratch);
            return code;
        }
    }
    AdoptRecord(table, &scratch);
    return code;
}
