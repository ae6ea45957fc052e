// host/cell_structure.cpp: inserting and deleting rows and columns, emptying
// ranges, trimming empty edges and copying ranges between tables. Rows move
// through the row index; columns move inside each physical row.
#include <algorithm>
#include <vector>

#include "host/cell_table_internal.h"

namespace {

// The pointer is good only until its block is next resized, as a resize may move the bytes. The
// insert methods below therefore resize first and fetch the pointer afterwards.
int32_t* RowIndexOf(CellTable* table) { return reinterpret_cast<int32_t*>(BlockBytes(table->rowIndex)); }
CellEntry* CellsOf(CellTable* table) { return reinterpret_cast<CellEntry*>(BlockBytes(table->cells)); }

// Goes by the first slot, not the text length. With no columns the loop finds nothing, so such a
// row counts as empty.
bool RowIsEmpty(CellTable* table, int32_t row) {
    for (int32_t column = 0; column < table->columnCount; ++column) {
        if (CellAt(table, row, column)->firstSlot != kNoSlot) return false;
    }
    return true;
}

// With no rows left a column counts as empty; TrimEmptyEdges relies on this to take a table
// without filled cells down to no rows and no columns.
bool ColumnIsEmpty(CellTable* table, int32_t column) {
    for (int32_t row = 0; row < table->rowCount; ++row) {
        if (CellAt(table, row, column)->firstSlot != kNoSlot) return false;
    }
    return true;
}

// Expects bounds as NormaliseRange leaves them: counted from 0, with the last row and column
// included.
bool IsWholeTable(const CellTable* table, const CellRange& bounds) {
    return bounds.firstRow == 0 && bounds.firstColumn == 0 && bounds.lastRow == table->rowCount - 1 &&
           bounds.lastColumn == table->columnCount - 1;
}

}  // namespace

// Turns a caller's range, counted from 1, into one counted from 0 with both ends included. A null
// range, or a 0 in a field, means the table's own edge: in a table of 5 rows and 4 columns, first
// row 2 and zeros elsewhere give rows 1 to 4 and columns 0 to 3. On an error out is not written.
int32_t NormaliseRange(const CellTable* table, const CellRange* range, CellRange* out) {
    CellRange given = range != nullptr ? *range : CellRange{0, 0, 0, 0};
    if (given.firstRow == 0) given.firstRow = 1;
    if (given.firstColumn == 0) given.firstColumn = 1;
    if (given.lastRow == 0) given.lastRow = table->rowCount;
    if (given.lastColumn == 0) given.lastColumn = table->columnCount;
    // Tested before the outside check, so a range that fails both answers kCellRefused. A table
    // without rows or columns ends here as well: its last is filled in as 0, below the first of 1.
    if (given.lastRow < given.firstRow || given.lastColumn < given.firstColumn) return kCellRefused;
    if (given.firstRow < 1 || given.firstColumn < 1 || given.lastRow > table->rowCount ||
        given.lastColumn > table->columnCount) {
        return kCellOutside;
    }
    *out = {given.firstRow - 1, given.firstColumn - 1, given.lastRow - 1, given.lastColumn - 1};
    return kCellNoError;
}

// Adds the new physical rows after the existing ones and puts them in place through the row index
// alone, so no existing cell entry changes its physical row. before counts from 1 and may be
// rowCount + 1, which appends.
intptr_t BuiltinCellInsertRows(CellTable* table, intptr_t beforeUnit, intptr_t countUnit) {
    if (table == nullptr) return kCellNullTable;
    int32_t before = Unit32(beforeUnit);
    int32_t count = Unit32(countUnit);
    // Comes before the range check, so a count of 0 succeeds whatever before holds.
    if (count == 0) return kCellNoError;
    if (before < 1 || before > table->rowCount + 1 || count < 0) return kCellOutside;
    if (int64_t{table->rowCount} + count > kCellMaxRows) return kCellOutside;
    int32_t oldCount = table->rowCount;
    int32_t newCount = oldCount + count;
    int32_t code = ResizeBlock(table->rowIndex, int64_t{newCount} * 4);
    if (code != kCellNoError) return code;
    int32_t* rowIndex = RowIndexOf(table);
    // The index tail moves up within its own block, so it is copied from the end backwards.
    // Inserting 2 rows before row 2 of 3 turns the index 0 1 2 into 0 3 4 1 2, where 3 and 4 are
    // the new physical rows.
    std::copy_backward(rowIndex + before - 1, rowIndex + oldCount, rowIndex + newCount);
    for (int32_t i = 0; i < count; ++i) rowIndex[before - 1 + i] = oldCount + i;
    int64_t oldCells = int64_t{oldCount} * table->columnCount;
    code = ResizeBlock(table->cells, (oldCells + int64_t{count} * table->columnCount) * 8);
    if (code != kCellNoError) return code;
    // The added entries hold no valid cells yet; they must read as empty before rowCount takes
    // them in.
    std::fill(CellsOf(table) + oldCells, CellsOf(table) + oldCells + int64_t{count} * table->columnCount,
              CellEntry{kNoSlot, 0});
    table->rowCount = newCount;
    // The position passed is the last inserted row: 2 rows put before row 3 pass 4 and 2. The
    // delete methods likewise pass the last deleted row, with a negative count.
    ShiftCellReferences(table, true, before + count - 1, count);
    return kCellNoError;
}

// Unlike rows, columns have no index, so each physical row is spread out to the new width in
// place. Column names shift along with the cells, and the new columns get names of zero bytes.
intptr_t BuiltinCellInsertColumns(CellTable* table, intptr_t beforeUnit, intptr_t countUnit) {
    if (table == nullptr) return kCellNullTable;
    int32_t before = Unit32(beforeUnit);
    int32_t count = Unit32(countUnit);
    if (count == 0) return kCellNoError;
    if (before < 1 || before > table->columnCount + 1 || count < 0) return kCellOutside;
    // This bounds where new columns go, not the count: columns put in front of
    // existing ones may take the count past the limit.
    if (int64_t{before - 1} + count > kCellMaxTextColumns) return kCellOutside;
    int32_t oldColumns = table->columnCount;
    int64_t newColumns = int64_t{oldColumns} + count;
    // Without rows there are no entries to spread; only the names and the column count grow.
    if (table->rowCount > 0) {
        int32_t code = ResizeBlock(table->cells, int64_t{table->rowCount} * newColumns * 8);
        if (code != kCellNoError) return code;
        CellEntry* cells = CellsOf(table);
        // The wider rows lie at or above their old places, so the work runs from the last row down
        // and from the right part of a row to the left; otherwise entries not yet moved would be
        // overwritten. Inserting 1 column before column 2 of 3, row 1 goes from entries 3 to 5 to
        // entries 4 to 7: 4 and 5 move to 6 and 7, 5 is emptied, then 3 moves to 4.
        for (int32_t row = table->rowCount - 1; row >= 0; --row) {
            CellEntry* from = cells + int64_t{row} * oldColumns;
            CellEntry* to = cells + int64_t{row} * newColumns;
            std::copy_backward(from + before - 1, from + oldColumns, to + newColumns);
            std::fill(to + before - 1, to + before - 1 + count, CellEntry{kNoSlot, 0});
            std::copy_backward(from, from + before - 1, to + before - 1);
        }
    }
    int64_t namesBefore = int64_t{before - 1} * kCellNameSize;
    int64_t oldNames = int64_t{oldColumns} * kCellNameSize;
    int32_t code = ResizeBlock(table->columnNames, newColumns * kCellNameSize);
    if (code != kCellNoError) return code;
    uint8_t* names = BlockBytes(table->columnNames);
    MoveBytes(names + namesBefore, names + namesBefore + int64_t{count} * kCellNameSize,
              static_cast<int32_t>(oldNames - namesBefore));
    FillBytes(names + namesBefore, count * kCellNameSize, 0);
    table->columnCount = static_cast<int32_t>(newColumns);
    ShiftCellReferences(table, false, before + count - 1, count);
    return kCellNoError;
}

// Deletes rows first to last, counted from 1 and both included; the caller must have checked them.
// It does not run the pool test, so that callers can do several edits and test once, or undo an
// insertion without testing.
int32_t DeleteRowsKeepingPools(CellTable* table, int32_t first, int32_t last) {
    int32_t removed = last - first + 1;
    // The cells are emptied while the row index still finds them; once their entries are dropped
    // nothing would lead to their slots.
    for (int32_t row = first - 1; row < last; ++row) {
        for (int32_t column = 0; column < table->columnCount; ++column) {
            int32_t code = EmptyCell(table, row, column);
            if (code != kCellNoError) return code;
        }
    }
    int32_t newCount = table->rowCount - removed;
    // The kept rows are gathered in a second block before the old one is freed, so when memory
    // runs out the entries, row index and row count still agree with each other.
    Handle storage = NewBlock(0);
    if (storage == nullptr || ResizeBlock(storage, int64_t{newCount} * table->columnCount * 8) != kCellNoError) {
        if (storage != nullptr) FreeHandle(storage);
        return kCellNoMemory;
    }
    CellEntry* to = reinterpret_cast<CellEntry*>(BlockBytes(storage));
    for (int32_t row = 0; row < table->rowCount; ++row) {
        if (row >= first - 1 && row < last) continue;
        // Reading through the row index puts the kept rows into the new block in table order. That
        // is why the index can simply be renumbered 0, 1, 2 and so on below, even after a sort.
        CellEntry* from = CellAt(table, row, 0);
        to = std::copy(from, from + table->columnCount, to);
    }
    FreeHandle(table->cells);
    table->cells = storage;
    int32_t* rowIndex = RowIndexOf(table);
    for (int32_t row = 0; row < newCount; ++row) rowIndex[row] = row;
    table->rowCount = newCount;
    int32_t code = ResizeBlock(table->rowIndex, int64_t{newCount} * 4);
    // Runs even when shrinking the index block failed, because the rows are already gone from the
    // table by then.
    ShiftCellReferences(table, true, last, -removed);
    return code;
}

// Takes columns first to last, counted from 1, out of each physical row in place. Like
// DeleteRowsKeepingPools it trusts its bounds and leaves the pool test to the caller.
int32_t DeleteColumnsKeepingPools(CellTable* table, int32_t first, int32_t last) {
    int32_t removed = last - first + 1;
    for (int32_t row = 0; row < table->rowCount; ++row) {
        for (int32_t column = first - 1; column < last; ++column) {
            int32_t code = EmptyCell(table, row, column);
            if (code != kCellNoError) return code;
        }
    }
    int32_t oldColumns = table->columnCount;
    int32_t newColumns = oldColumns - removed;
    CellEntry* cells = CellsOf(table);
    // Narrower rows lie at or below their old places, so going upwards never overwrites a row
    // still to be moved. Physical order will do, as each row loses the same columns. Deleting
    // columns 2 to 3 of 4, row 1 has its entry 4 moved to 2 and its entry 7 to 3.
    for (int32_t row = 0; row < table->rowCount; ++row) {
        CellEntry* from = cells + int64_t{row} * oldColumns;
        CellEntry* to = cells + int64_t{row} * newColumns;
        MoveBytes(from, to, (first - 1) * 8);
        MoveBytes(from + last, to + first - 1, (oldColumns - last) * 8);
    }
    uint8_t* names = BlockBytes(table->columnNames);
    MoveBytes(names + int64_t{last} * kCellNameSize, names + int64_t{first - 1} * kCellNameSize,
              (oldColumns - last) * kCellNameSize);
    table->columnCount = newColumns;
    // The blocks shrink only after the entries and names have moved down, since shrinking first
    // would cut off the kept ones at the end.
    int32_t code = ResizeBlock(table->cells, int64_t{table->rowCount} * newColumns * 8);
    if (code == kCellNoError) code = ResizeBlock(table->columnNames, int64_t{newColumns} * kCellNameSize);
    ShiftCellReferences(table, false, last, -removed);
    return code;
}

intptr_t BuiltinCellDeleteRows(CellTable* table, intptr_t firstUnit, intptr_t lastUnit) {
    if (table == nullptr) return kCellNullTable;
    int32_t first = Unit32(firstUnit);
    int32_t last = Unit32(lastUnit);
    if (first < 1 || first > table->rowCount || last > table->rowCount || last < first) return kCellOutside;
    // Deleting each row is handed to BuiltinCellClearTable instead of emptying cell by cell.
    if (first == 1 && last == table->rowCount) return BuiltinCellClearTable(table);
    int32_t code = DeleteRowsKeepingPools(table, first, last);
    return code != kCellNoError ? code : RunEditPoolTest(table);
}

intptr_t BuiltinCellDeleteColumns(CellTable* table, intptr_t firstUnit, intptr_t lastUnit) {
    if (table == nullptr) return kCellNullTable;
    int32_t first = Unit32(firstUnit);
    int32_t last = Unit32(lastUnit);
    if (first < 1 || first > table->columnCount || last > table->columnCount || last < first) return kCellOutside;
    if (first == 1 && last == table->columnCount) return BuiltinCellClearTable(table);
    int32_t code = DeleteColumnsKeepingPools(table, first, last);
    return code != kCellNoError ? code : RunEditPoolTest(table);
}

// Cuts empty rows off the bottom and empty columns off the right; empty ones at the top, at the
// left or between filled cells stay. A trimmed column loses its name too, as the name is not
// looked at.
int32_t TrimEmptyEdges(CellTable* table) {
    int32_t keptRows = table->rowCount;
    while (keptRows > 0 && RowIsEmpty(table, keptRows - 1)) --keptRows;
    if (keptRows < table->rowCount) {
        int32_t code = DeleteRowsKeepingPools(table, keptRows + 1, table->rowCount);
        if (code != kCellNoError) return code;
    }
    int32_t keptColumns = table->columnCount;
    while (keptColumns > 0 && ColumnIsEmpty(table, keptColumns - 1)) --keptColumns;
    if (keptColumns < table->columnCount) {
        return DeleteColumnsKeepingPools(table, keptColumns + 1, table->columnCount);
    }
    return kCellNoError;
}

// Can shrink the table: clearing rows 4 to 5 of 5 across some columns leaves 3 rows if those two
// are then empty and row 3 is not. The trim also takes edges that were empty before the call. If a
// cell fails, those emptied earlier stay empty.
intptr_t BuiltinCellClearRange(CellTable* table, const CellRange* range) {
    if (table == nullptr) return kCellNullTable;
    CellRange bounds;
    int32_t code = NormaliseRange(table, range, &bounds);
    if (code != kCellNoError) return code;
    if (IsWholeTable(table, bounds)) return BuiltinCellClearTable(table);
    for (int32_t row = bounds.firstRow; row <= bounds.lastRow; ++row) {
        for (int32_t column = bounds.firstColumn; column <= bounds.lastColumn; ++column) {
            code = EmptyCell(table, row, column);
            if (code != kCellNoError) return code;
        }
    }
    code = TrimEmptyEdges(table);
    return code != kCellNoError ? code : RunEditPoolTest(table);
}

namespace {

// Resizes the destination's block to the source's size and fills it, so each table keeps a handle
// of its own.
int32_t CopyBlock(Handle from, Handle to) {
    int32_t size = HandleSize(from);
    int32_t code = ResizeBlock(to, size);
    if (code == kCellNoError) MoveBytes(BlockBytes(from), BlockBytes(to), size);
    return code;
}

// The destination becomes the source, slots and free lists byte for byte.
int32_t CopyWholeTable(CellTable* source, CellTable* destination) {
    // Copying a table onto itself needs no work, and the block copies below expect two separate
    // tables.
    if (source == destination) return kCellNoError;
    for (auto block : {&CellTable::columnNames, &CellTable::rowIndex, &CellTable::cells}) {
        int32_t code = CopyBlock(source->*block, destination->*block);
        if (code != kCellNoError) return code;
    }
    // The copied cell entries name slots by number, so they hold only if both pools come over with
    // the same slot sizes, counts and free lists. The destination's delimiters and creator's value
    // are left as they are.
    for (int index : {kLargePool, kSmallPool}) {
        SlotPool* from = PoolOf(source, index);
        SlotPool* to = PoolOf(destination, index);
        to->indexMask = from->indexMask;
        to->slotSize = from->slotSize;
        to->slotCount = from->slotCount;
        to->freeCapacity = from->freeCapacity;
        to->freeCount = from->freeCount;
        to->isSorted = from->isSorted;
        int32_t code = CopyBlock(from->slots, to->slots);
        if (code == kCellNoError) code = CopyBlock(from->freeList, to->freeList);
        if (code != kCellNoError) return code;
    }
    destination->rowCount = source->rowCount;
    destination->columnCount = source->columnCount;
    return kCellNoError;
}

}  // namespace

// Copies a range to the cell at rowUnit and columnUnit, both counted from 1, enlarging the
// destination where needed. Outside the whole-table case the text goes cell by cell and the
// destination keeps its own column names.
intptr_t BuiltinCellCopyRange(CellTable* table, const CellRange* range, CellTable* destination, intptr_t rowUnit,
                              intptr_t columnUnit) {
    if (table == nullptr || destination == nullptr) return kCellNullTable;
    int32_t row = Unit32(rowUnit);
    int32_t column = Unit32(columnUnit);
    if (row < 1 || column < 1) return kCellOutside;
    CellRange bounds;
    // A range reaching outside the source is refused like one whose last
    // comes before its first: there are no cells to read there.
    if (NormaliseRange(table, range, &bounds) != kCellNoError) return kCellOutside;
    int32_t height = bounds.lastRow - bounds.firstRow + 1;
    int32_t width = bounds.lastColumn - bounds.firstColumn + 1;
    // The shortcut replaces the entire destination, so it is taken only when the copy would cover
    // each of its cells: a larger destination has cells beyond the copy that must survive.
    if (IsWholeTable(table, bounds) && row == 1 && column == 1 && destination->rowCount <= height &&
        destination->columnCount <= width) {
        return CopyWholeTable(table, destination);
    }
    // Worked out in 64 bits, since a large start plus the height could pass the 32-bit range. A
    // range of 2 rows and 3 columns put at row 4, column 2 ends at row 5, column 4, so a
    // destination of 4 rows and 3 columns gains one of each.
    int64_t lastRow = int64_t{row} + height - 1;
    int64_t lastColumn = int64_t{column} + width - 1;
    int32_t addedColumns = 0;
    int32_t addedRows = 0;
    int32_t code = kCellNoError;
    Handle scratch = nullptr;
    // Growth is added past the last column and row, so the bounds taken above still fit when
    // source and destination are the same table. The added counts are set only on success and tell
    // the undo at the end what to remove.
    if (lastColumn > destination->columnCount) {
        int32_t more = static_cast<int32_t>(lastColumn - destination->columnCount);
        code = static_cast<int32_t>(BuiltinCellInsertColumns(destination, destination->columnCount + 1, more));
        if (code == kCellNoError) addedColumns = more;
    }
    if (code == kCellNoError && lastRow > destination->rowCount) {
        int32_t more = static_cast<int32_t>(lastRow - destination->rowCount);
        code = static_cast<int32_t>(BuiltinCellInsertRows(destination, destination->rowCount + 1, more));
        if (code == kCellNoError) addedRows = more;
    }
    if (code == kCellNoError) {
        scratch = NewBlock(0);
        if (scratch == nullptr) code = kCellNoMemory;
    }
    for (int32_t i = 0; code == kCellNoError && i < height; ++i) {
        for (int32_t j = 0; code == kCellNoError && j < width; ++j) {
            // The entry is copied out, as later writes may change or move the cells when both
            // tables are the same.
            CellEntry entry = *CellAt(table, bounds.firstRow + i, bounds.firstColumn + j);
            int32_t toRow = row - 1 + i;
            int32_t toColumn = column - 1 + j;
            // An empty source cell empties its target; the copy overwrites and does not merge.
            if (entry.firstSlot == kNoSlot || entry.textLength == 0) {
                code = EmptyCell(destination, toRow, toColumn);
                continue;
            }
            int32_t size = HandleSize(scratch);
            // Resizes only when the text does not fit or fills less than half. A 100-byte block
            // serves texts of 50 to 100 bytes unchanged; 49 or 101 bytes resize it.
            if (entry.textLength > size || entry.textLength < size / 2) {
                code = ResizeBlock(scratch, entry.textLength);
                if (code != kCellNoError) break;
            }
            // The text travels through scratch because slot numbers mean something only within one
            // table's pools.
            code = ReadCellText(table, entry, BlockBytes(scratch));
            if (code == kCellNoError) {
                // WriteCellText reads straight from this block, so it must not move while the
                // destination's pools may be growing.
                LockHandle(scratch);
                code = WriteCellText(destination, toRow, toColumn, BlockBytes(scratch), entry.textLength);
                UnlockHandle(scratch);
            }
        }
    }
    if (scratch != nullptr) FreeHandle(scratch);
    if (code == kCellNoError) return RunEditPoolTest(destination);
    // Take back what this copy added; the rows first, so that the columns'
    // cells are gone with them.
    if (addedRows > 0) {
        // The result is dropped so that the caller gets the code that stopped the copy. Only added
        // rows and columns are taken back; cells already overwritten in the old area keep their
        // new text.
        DeleteRowsKeepingPools(destination, destination->rowCount - addedRows + 1, destination->rowCount);
    }
    if (addedColumns > 0) {
        DeleteColumnsKeepingPools(destination, destination->columnCount - addedColumns + 1,
                                  destination->columnCount);
    }
    return code;
}
