// host/cell_table_internal.h: what the cell-table files share: the built-in
// operations (which call one another directly, never through a table's
// operation slots), the slot pools and the block helpers.
#pragma once
#include <cstdint>

#include "host/cell_table.h"

// Built-in operations, by slot (see the signatures in cell_table.h).
intptr_t BuiltinCellStoredSize(CellTable* table, int32_t* outSize);
intptr_t BuiltinCellWriteTable(CellTable* table, uint8_t* buffer, intptr_t bufferSize);
intptr_t BuiltinCellReadTable(CellTable* table, const uint8_t* buffer, intptr_t bufferSize);
intptr_t BuiltinCellImportText(CellTable* table, const uint8_t* text, intptr_t length, intptr_t escape,
                               intptr_t rowDelimiter, intptr_t rowEscape, intptr_t columnDelimiter,
                               intptr_t columnEscape);
intptr_t BuiltinCellPutRangeText(CellTable* table, const CellRange* range, Handle text);
intptr_t BuiltinCellGetRangeText(CellTable* table, const CellRange* range, intptr_t measureOnly, Handle text,
                                 int32_t* outLength);
intptr_t BuiltinCellClearRange(CellTable* table, const CellRange* range);
intptr_t BuiltinCellCopyRange(CellTable* table, const CellRange* range, CellTable* destination, intptr_t row,
                              intptr_t column);
intptr_t BuiltinCellInsertRows(CellTable* table, intptr_t beforeRow, intptr_t count);
intptr_t BuiltinCellInsertColumns(CellTable* table, intptr_t beforeColumn, intptr_t count);
intptr_t BuiltinCellDeleteRows(CellTable* table, intptr_t firstRow, intptr_t lastRow);
intptr_t BuiltinCellDeleteColumns(CellTable* table, intptr_t firstColumn, intptr_t lastColumn);
intptr_t BuiltinCellGetCellSize(CellTable* table, intptr_t row, intptr_t column, int32_t* outLength);
intptr_t BuiltinCellGetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text);
intptr_t BuiltinCellSetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text);
intptr_t BuiltinCellClearCell(CellTable* table, intptr_t row, intptr_t column);
intptr_t BuiltinCellPutAllText(CellTable* table, Handle text);
intptr_t BuiltinCellGetAllText(CellTable* table, Handle text);
intptr_t BuiltinCellClearTable(CellTable* table);
intptr_t BuiltinCellSetColumnName(CellTable* table, intptr_t column, Handle name);
intptr_t BuiltinCellGetColumnName(CellTable* table, intptr_t column, Handle out);
intptr_t BuiltinCellFindColumn(CellTable* table, Handle name);
intptr_t BuiltinCellCountRows(CellTable* table);
intptr_t BuiltinCellCountColumns(CellTable* table);
intptr_t BuiltinCellSortRows(CellTable* table, intptr_t keyColumn, intptr_t ascending, CellCompareProc compare);
intptr_t BuiltinCellSortColumns(CellTable* table, intptr_t keyRow, intptr_t ascending, CellCompareProc compare);

// A scalar unit's low 32 bits.
inline int32_t Unit32(intptr_t unit) { return static_cast<int32_t>(unit); }

// Blocks. ResizeBlock answers kCellNoMemory unless the block then has exactly
// the size (sizes past 32 bits included); memory shortage is answered, not
// fatal, here.
int32_t ResizeBlock(Handle block, int64_t size);
int32_t GrowBlockTo(Handle block, int64_t size);  // never shrinks
Handle NewBlock(int32_t size);
inline uint8_t* BlockBytes(Handle block) { return static_cast<uint8_t*>(HandleData(block)); }

// A fresh record's fields: zero counts, default delimiters, empty blocks and
// reset pools. NewCellRecord allocates into `record` (already zeroed);
// answers kCellNoMemory when a block cannot be had, after freeing what it made.
int32_t NewCellRecord(CellTable* record);
void FreeCellRecordBlocks(CellTable* record);

// Cells, counted from 0.
CellEntry* CellAt(CellTable* table, int32_t row, int32_t column);
uint32_t CellReference(int32_t row, int32_t column);

// Slot pools (index 0 large, 1 small).
constexpr int kLargePool = 0;
constexpr int kSmallPool = 1;
SlotPool* PoolOf(CellTable* table, int poolIndex);
SlotPool* PoolOfSlot(CellTable* table, int32_t slotId);
uint8_t* SlotAddress(SlotPool* pool, int32_t slotNumber);
inline int32_t SlotTextSize(const SlotPool* pool) { return pool->slotSize - kSlotHeaderSize; }
int32_t ResetPool(SlotPool* pool, int32_t slotSize);
void DisposePool(SlotPool* pool);
int32_t GrowPool(CellTable* table, int poolIndex, int32_t slotsWanted);
int32_t TakeSlot(CellTable* table, int poolIndex, int32_t* outSlotId);
int32_t ReleaseSlot(CellTable* table, int32_t slotId);
// Slots to reserve for a text, added to the running counts.
void CountSlotsFor(const CellTable* table, int64_t length, int64_t* largeSlots, int64_t* smallSlots);
int32_t ReserveSlots(CellTable* table, int64_t largeSlots, int64_t smallSlots);
int32_t WriteCellText(CellTable* table, int32_t row, int32_t column, const uint8_t* bytes, int32_t length);
int32_t ReadCellText(CellTable* table, const CellEntry& entry, uint8_t* destination);
int32_t EmptyCell(CellTable* table, int32_t row, int32_t column);
// The pool test and the shrinking it triggers.
int32_t RunPoolTest(CellTable* table, int32_t freeSlots, int32_t wastedBytes, int32_t percent);
int32_t RunEditPoolTest(CellTable* table);  // 16 slots, 1,024 bytes, 10 percent
// Adds delta to the row (or column) of every cell reference whose row (or
// column) is at least `from`, in both pools.
void ShiftCellReferences(CellTable* table, bool isRow, int32_t from, int32_t delta);

// Rows and columns.
int32_t DeleteRowsKeepingPools(CellTable* table, int32_t firstRow, int32_t lastRow);
int32_t DeleteColumnsKeepingPools(CellTable* table, int32_t firstColumn, int32_t lastColumn);
int32_t TrimEmptyEdges(CellTable* table);
// Normalises a range (null is the whole table) to 0-based inclusive bounds:
// kCellRefused when last is before first, kCellOutside past the table.
int32_t NormaliseRange(const CellTable* table, const CellRange* range, CellRange* out);
