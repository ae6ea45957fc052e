// host/cell_table.cpp: creating and disposing cell tables, single cells,
// column names and counts.
#include <algorithm>
#include <climits>
#include <cstring>

#include "host/cell_table_internal.h"

// Builds, empties and frees the cell table record and works on its single cells and column names.
// CellNewTable copies this array into each new record, so a function's position here must equal
// the kCellOp slot number the suite uses for it. The record owns three resizable blocks, for the
// row index, the cells and the column names, and two pools. Callers count rows and columns from
// one; the operations check the bounds first and then subtract one for CellAt and the other
// zero-based helpers. Allocation goes through NewBlock and ResizeBlock, which report failure as
// null or kCellNoMemory.
const CellOperation kBuiltinCellOperations[kCellOperationCount] = {
    reinterpret_cast<CellOperation>(&BuiltinCellStoredSize),
    reinterpret_cast<CellOperation>(&BuiltinCellWriteTable),
    reinterpret_cast<CellOperation>(&BuiltinCellReadTable),
    reinterpret_cast<CellOperation>(&BuiltinCellImportText),
    reinterpret_cast<CellOperation>(&BuiltinCellPutRangeText),
    reinterpret_cast<CellOperation>(&BuiltinCellGetRangeText),
    reinterpret_cast<CellOperation>(&BuiltinCellClearRange),
    reinterpret_cast<CellOperation>(&BuiltinCellCopyRange),
    reinterpret_cast<CellOperation>(&BuiltinCellInsertRows),
    reinterpret_cast<CellOperation>(&BuiltinCellInsertColumns),
    reinterpret_cast<CellOperation>(&BuiltinCellDeleteRows),
    reinterpret_cast<CellOperation>(&BuiltinCellDeleteColumns),
    reinterpret_cast<CellOperation>(&BuiltinCellGetCellSize),
    reinterpret_cast<CellOperation>(&BuiltinCellGetCellText),
    reinterpret_cast<CellOperation>(&BuiltinCellSetCellText),
    reinterpret_cast<CellOperation>(&BuiltinCellClearCell),
    reinterpret_cast<CellOperation>(&BuiltinCellPutAllText),
    reinterpret_cast<CellOperation>(&BuiltinCellGetAllText),
    reinterpret_cast<CellOperation>(&BuiltinCellClearTable),
    reinterpret_cast<CellOperation>(&BuiltinCellSetColumnName),
    reinterpret_cast<CellOperation>(&BuiltinCellGetColumnName),
    reinterpret_cast<CellOperation>(&BuiltinCellFindColumn),
    reinterpret_cast<CellOperation>(&BuiltinCellCountRows),
    reinterpret_cast<CellOperation>(&BuiltinCellCountColumns),
    reinterpret_cast<CellOperation>(&BuiltinCellSortRows),
    reinterpret_cast<CellOperation>(&BuiltinCellSortColumns),
};

// Success is judged by reading the size back after the resize. The fatal mode is set to 0 around
// the call and then put back as it was, so that a shortage can be reported as kCellNoMemory. Sizes
// are taken as 64-bit so that a product too large for int32_t is refused before the cast instead
// of wrapping.
int32_t ResizeBlock(Handle block, int64_t size) {
    if (block == nullptr || size < 0 || size > INT32_MAX) return kCellNoMemory;
    uint8_t wasFatal = SetMemoryFatalMode(0);
    ResizeHandle(block, static_cast<int32_t>(size));
    SetMemoryFatalMode(wasFatal);
    return HandleSize(block) == size ? kCellNoError : kCellNoMemory;
}

// Never shrinks: a block of 64 bytes asked for 10 keeps its 64, so the caller must mark the end of
// its data by other means. A null block falls through to ResizeBlock, which answers kCellNoMemory.
int32_t GrowBlockTo(Handle block, int64_t size) {
    if (block != nullptr && HandleSize(block) >= size) return kCellNoError;
    return ResizeBlock(block, size);
}

Handle NewBlock(int32_t size) {
    uint8_t wasFatal = SetMemoryFatalMode(0);
    Handle block = AllocateHandle(size);
    SetMemoryFatalMode(wasFatal);
    return block;
}

// The record must be zeroed beforehand. If a block allocation fails, neither ResetPool call has
// run, yet FreeCellRecordBlocks still disposes both pools and so has to find them in their zero
// state. The row and column counts are not set here either and rely on the same zeroing.
int32_t NewCellRecord(CellTable* record) {
    record->rowDelimiter = kCellDefaultRowDelimiter;
    record->columnDelimiter = kCellDefaultColumnDelimiter;
    record->rowIndex = NewBlock(0);
    record->cells = NewBlock(0);
    record->columnNames = NewBlock(0);
    if (record->rowIndex == nullptr || record->cells == nullptr || record->columnNames == nullptr ||
        ResetPool(&record->largePool, kLargeSlotSize) != kCellNoError ||
        ResetPool(&record->smallPool, kSmallSlotSize) != kCellNoError) {
        FreeCellRecordBlocks(record);
        return kCellNoMemory;
    }
    return kCellNoError;
}

// Each handle is set to null once freed, so a block that was never allocated or is already gone is
// skipped. The record itself stays allocated, since CellNewTable and CellDisposeTable free its
// block themselves.
void FreeCellRecordBlocks(CellTable* record) {
    for (Handle* block : {&record->rowIndex, &record->cells, &record->columnNames}) {
        if (*block != nullptr) FreeHandle(*block);
        *block = nullptr;
    }
    DisposePool(&record->largePool);
    DisposePool(&record->smallPool);
}

// Row and column count from zero and are not checked here. The row index maps a row to its place
// in the cells block: with 4 columns and rowIndex[2] equal to 5, row 2 and column 3 give entry 5 *
// 4 + 3 = 23. The result points into that block, so it must not be kept across a resize.
CellEntry* CellAt(CellTable* table, int32_t row, int32_t column) {
    const int32_t* rowIndex = reinterpret_cast<const int32_t*>(BlockBytes(table->rowIndex));
    CellEntry* cells = reinterpret_cast<CellEntry*>(BlockBytes(table->cells));
    return cells + int64_t{rowIndex[row]} * table->columnCount + column;
}

// Packs the column above bit 16 and the row below it: row 2 and column 3 give the flag plus
// 0x00030002. The row keeps its low 16 bits only, so row 65536 packs like row 0.
uint32_t CellReference(int32_t row, int32_t column) {
    return kCellReferenceFlag + (static_cast<uint32_t>(column) << 16) + (static_cast<uint32_t>(row) & 0xFFFF);
}

CellTable* CellNewTable(intptr_t creatorValue) {
    Handle block = NewBlock(sizeof(CellTable));
    if (block == nullptr) return nullptr;
    PrepareHandleLock(block);
    // The record lives inside a handle's block, and clients hold a raw pointer to it, so the block
    // stays locked until CellDisposeTable.
    LockHandle(block);
    CellTable* table = static_cast<CellTable*>(HandleData(block));
    std::memset(static_cast<void*>(table), 0, sizeof(CellTable));
    table->ownHandle = block;
    table->creatorValue = creatorValue;
    std::copy(kBuiltinCellOperations, kBuiltinCellOperations + kCellOperationCount, table->operations);
    // On failure NewCellRecord has already released the blocks and pools, which leaves only the
    // record's own block to free.
    if (NewCellRecord(table) != kCellNoError) {
        UnlockHandle(block);
        FreeHandle(block);
        return nullptr;
    }
    return table;
}

intptr_t CellDisposeTable(CellTable* table) {
    if (table == nullptr) return kCellNullTable;
    // The handle is read out first because it is stored in the very block being freed. The inner
    // blocks go before it for the same reason: their handles are fields of the record.
    Handle block = table->ownHandle;
    FreeCellRecordBlocks(table);
    UnlockHandle(block);
    FreeHandle(block);
    return kCellNoError;
}

// The three handles survive with size zero and both pools start afresh, so the table can be filled
// again at once. Delimiters, creator value and operations keep their values.
intptr_t BuiltinCellClearTable(CellTable* table) {
    if (table == nullptr) return kCellNullTable;
    for (Handle block : {table->rowIndex, table->cells, table->columnNames}) {
        int32_t code = ResizeBlock(block, 0);
        if (code != kCellNoError) return code;
    }
    int32_t code = ResetPool(&table->largePool, kLargeSlotSize);
    if (code == kCellNoError) code = ResetPool(&table->smallPool, kSmallSlotSize);
    if (code != kCellNoError) return code;
    table->rowCount = 0;
    table->columnCount = 0;
    return kCellNoError;
}

namespace {

// Positions count from one and the counts are inclusive, so an empty table refuses every position.
bool IsInside(const CellTable* table, int32_t row, int32_t column) {
    return row >= 1 && column >= 1 && row <= table->rowCount && column <= table->columnCount;
}

}  // namespace

intptr_t BuiltinCellGetCellSize(CellTable* table, intptr_t row, intptr_t column, int32_t* outLength) {
    if (table == nullptr) return kCellNullTable;
    if (outLength == nullptr) return kCellRefused;
    if (!IsInside(table, Unit32(row), Unit32(column))) return kCellOutside;
    *outLength = CellAt(table, Unit32(row) - 1, Unit32(column) - 1)->textLength;
    return kCellNoError;
}

intptr_t BuiltinCellGetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text) {
    if (table == nullptr) return kCellNullTable;
    if (text == nullptr) return kCellNullArgument;
    if (!IsInside(table, Unit32(row), Unit32(column))) return kCellOutside;
    // The entry is copied by value, so resizing the caller's block cannot leave a stale pointer
    // into the cells block.
    CellEntry entry = *CellAt(table, Unit32(row) - 1, Unit32(column) - 1);
    // The block is sized to exactly the text's length, with no zero byte added; an empty cell
    // yields a block of size zero and needs no read.
    if (ResizeBlock(text, entry.textLength) != kCellNoError) return kCellNoMemory;
    if (entry.textLength == 0) return kCellNoError;
    return ReadCellText(table, entry, BlockBytes(text));
}

intptr_t BuiltinCellSetCellText(CellTable* table, intptr_t rowUnit, intptr_t columnUnit, Handle text) {
    if (table == nullptr) return kCellNullTable;
    int32_t row = Unit32(rowUnit);
    int32_t column = Unit32(columnUnit);
    if (row < 1 || column < 1) return kCellBadPosition;
    if (text == nullptr) return kCellNullArgument;
    int32_t length = HandleSize(text);
    // Empty text never enlarges the table: in a 3 by 3 table, empty text for row 9 answers
    // kCellOutside from the clearing function.
    if (length == 0) return BuiltinCellClearCell(table, row, column);
    // Text beyond the edge enlarges the table first. With 3 rows and a target row of 5, two rows
    // are inserted before row 4. Columns come first, so the rows are inserted at the final width.
    // The built-ins are called directly, so a client's replacement for inserting is not reached
    // from here.
    if (column > table->columnCount) {
        intptr_t code = BuiltinCellInsertColumns(table, table->columnCount + 1, column - table->columnCount);
        if (code != kCellNoError) return code;
    }
    if (row > table->rowCount) {
        intptr_t code = BuiltinCellInsertRows(table, table->rowCount + 1, row - table->rowCount);
        if (code != kCellNoError) return code;
    }
    // WriteCellText receives a raw address, so the text block is locked to keep that address valid
    // during the call, and unlocked whatever the result.
    LockHandle(text);
    int32_t code = WriteCellText(table, row - 1, column - 1, BlockBytes(text), length);
    UnlockHandle(text);
    return code;
}

intptr_t BuiltinCellClearCell(CellTable* table, intptr_t row, intptr_t column) {
    if (table == nullptr) return kCellNullTable;
    if (!IsInside(table, Unit32(row), Unit32(column))) return kCellOutside;
    // Each step runs only if the one before it succeeded, and the first failing code is returned.
    int32_t code = EmptyCell(table, Unit32(row) - 1, Unit32(column) - 1);
    if (code == kCellNoError) code = TrimEmptyEdges(table);
    if (code == kCellNoError) code = RunEditPoolTest(table);
    return code;
}

intptr_t BuiltinCellSetColumnName(CellTable* table, intptr_t columnUnit, Handle name) {
    if (table == nullptr) return kCellNullTable;
    if (name == nullptr || HandleData(name) == nullptr) return kCellNullArgument;
    int32_t column = Unit32(columnUnit);
    if (column < 1 || column > table->columnCount) return kCellOutside;
    // The name is a C string; a block without its zero byte ends at its size.
    const uint8_t* bytes = BlockBytes(name);
    int32_t size = HandleSize(name);
    // The size test comes before the byte is read, so the scan stays within the caller's block.
    // Stopping at kCellNameSize - 1 cuts longer names and leaves room for the zero byte written
    // below.
    int32_t length = 0;
    while (length < size && length < kCellNameSize - 1 && bytes[length] != 0) ++length;
    uint8_t* entry = BlockBytes(table->columnNames) + int64_t{column - 1} * kCellNameSize;
    MoveBytes(bytes, entry, length);
    entry[length] = 0;
    return kCellNoError;
}

intptr_t BuiltinCellGetColumnName(CellTable* table, intptr_t columnUnit, Handle out) {
    if (table == nullptr) return kCellNullTable;
    if (out == nullptr) return kCellNullArgument;
    int32_t column = Unit32(columnUnit);
    if (column < 1 || column > table->columnCount) return kCellOutside;
    const uint8_t* entry = BlockBytes(table->columnNames) + int64_t{column - 1} * kCellNameSize;
    // A stored form may bring an entry without its zero byte: the name ends
    // at the entry's end then.
    int32_t length = static_cast<int32_t>(strnlen(reinterpret_cast<const char*>(entry), kCellNameSize - 1));
    // One byte more than the name is needed for its closing zero. A larger block keeps its size,
    // so the name ends at that zero and not at the block's end.
    int32_t code = GrowBlockTo(out, length + 1);
    if (code != kCellNoError) return code;
    // The address is computed again so that none taken before the resize is used after it.
    entry = BlockBytes(table->columnNames) + int64_t{column - 1} * kCellNameSize;
    MoveBytes(entry, BlockBytes(out), length);
    BlockBytes(out)[length] = 0;
    return kCellNoError;
}

// Names match only with equal length and equal bytes, so case matters. The first match wins among
// duplicates, and an empty name finds the first column without a name. The result counts from
// zero; no match gives kCellRefused.
intptr_t BuiltinCellFindColumn(CellTable* table, Handle name) {
    if (table == nullptr) return kCellNullTable;
    if (name == nullptr || HandleData(name) == nullptr) return kCellNullArgument;
    const char* wanted = reinterpret_cast<const char*>(BlockBytes(name));
    size_t wantedLength = strnlen(wanted, static_cast<size_t>(HandleSize(name)));
    for (int32_t column = 0; column < table->columnCount; ++column) {
        const char* entry = reinterpret_cast<const char*>(BlockBytes(table->columnNames)) +
                            int64_t{column} * kCellNameSize;
        size_t length = strnlen(entry, kCellNameSize);
        if (length == wantedLength && std::memcmp(entry, wanted, length) == 0) return column;
    }
    return kCellRefused;
}

intptr_t BuiltinCellCountRows(CellTable* table) {
    return table == nullptr ? kCellNullTable : table->rowCount;
}

intptr_t BuiltinCellCountColumns(CellTable* table) {
    return table == nullptr ? kCellNullTable : table->columnCount;
}
