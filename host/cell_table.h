// host/cell_table.h: cell tables, the grids of text cells that the player
// keeps for plug-in objects (the chart's data, the lists' rows). Plug-ins reach
// a table only through the CELL suite entries below; each table carries its own
// table of 26 operations, which the entries that act on its content call
// through, so a client may replace some of them.
//
// A cell's text is a chain of fixed-size slots drawn from two pools, large
// (256-byte slots) and small (32-byte slots); released slots are handed out
// again lowest first and a pool gives memory back only from its top. The pools
// are written as they are into the stored form, so these rules decide its bytes.
//
// Rows and columns are counted from 1 at every entry. Entries answer 0 or a
// negative code (kCell...). Every scalar argument is one pointer-sized unit, of
// which the low 32 bits count, and every answer is one such unit.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"

struct CellTable;

// Codes.
constexpr int32_t kCellNoError = 0;
constexpr int32_t kCellRefused = -1;       // range last before first, bad section, release of a free pool
constexpr int32_t kCellNullTable = -2;
constexpr int32_t kCellNoMemory = -3;      // a block could not be had or did not reach its size
constexpr int32_t kCellNullArgument = -5;  // null pointer or handle, empty text, short or damaged buffer
constexpr int32_t kCellBadPosition = -8;   // CellSetCellText with a row or column below 1
constexpr int32_t kCellNoOperation = -10;  // a suite entry met a null table or an empty operation slot
constexpr int32_t kCellOutside = -11;      // outside the table or beyond the insertion limits
constexpr int32_t kCellTruncated = -12;    // delimited text beyond the limits; the rest was dropped

// Limits.
constexpr int32_t kCellMaxRows = 2048;
constexpr int32_t kCellMaxTextColumns = 256;
constexpr int32_t kCellNameSize = 256;  // bytes per column name: at most 255 and a zero byte
constexpr uint32_t kCellDefaultRowDelimiter = 13;
constexpr uint32_t kCellDefaultColumnDelimiter = 9;

// SlotId: a slot's number in its pool, plus kSmallSlotFlag in the small pool;
// kNoSlot is none. A chain's first slot has a cell reference as its back link:
// kCellReferenceFlag + column * 65536 + row, both counted from 0.
constexpr int32_t kNoSlot = -1;
constexpr uint32_t kSmallSlotFlag = 0x40000000;
constexpr uint32_t kSlotIndexMask = 0x3FFFFFFF;
constexpr uint32_t kCellReferenceFlag = 0x80000000;
constexpr int32_t kSlotHeaderSize = 8;  // back link, next link
constexpr int32_t kLargeSlotSize = 256;
constexpr int32_t kSmallSlotSize = 32;

struct SlotPool {
    uint32_t indexMask;    // kSlotIndexMask
    int32_t slotSize;      // bytes, the 8-byte header included
    int32_t slotCount;
    Handle slots;          // slotCount * slotSize bytes, slots numbered from 0
    int32_t freeCapacity;  // entries the free-list block holds
    int32_t freeCount;
    Handle freeList;       // int32_t slot numbers
    int32_t isSorted;      // 1 when the free list is known to be descending
};

// A cell: its first slot (kNoSlot when empty) and its text length.
struct CellEntry {
    int32_t firstSlot;
    int32_t textLength;
};

// Counted from 1. A zero first row or column means 1, a zero last one the
// count; a null range pointer means the whole table.
struct CellRange {
    int32_t firstRow;
    int32_t firstColumn;
    int32_t lastRow;
    int32_t lastColumn;
};

// A plug-in's comparison for the sorts: negative when the first text sorts
// first; only the low 16 bits of the answer count, as a signed number. It
// applies the ascending flag itself. The texts are copies, valid only during
// the call.
using CellCompareProc = intptr_t (*)(intptr_t creatorValue, intptr_t keyIndex, intptr_t ascending,
                                     const uint8_t* first, intptr_t firstLength,
                                     const uint8_t* second, intptr_t secondLength);

// The operation table, in slot order (kCellOp... counts from 0). Each
// operation takes the table first, then the arguments of its suite entry.
constexpr int kCellOperationCount = 26;
using CellOperation = void (*)();
constexpr int kCellOpStoredSize = 0;
constexpr int kCellOpWriteTable = 1;
constexpr int kCellOpReadTable = 2;
constexpr int kCellOpImportText = 3;
constexpr int kCellOpPutRangeText = 4;
constexpr int kCellOpGetRangeText = 5;
constexpr int kCellOpClearRange = 6;
constexpr int kCellOpCopyRange = 7;
constexpr int kCellOpInsertRows = 8;
constexpr int kCellOpInsertColumns = 9;
constexpr int kCellOpDeleteRows = 10;
constexpr int kCellOpDeleteColumns = 11;
constexpr int kCellOpGetCellSize = 12;
constexpr int kCellOpGetCellText = 13;
constexpr int kCellOpSetCellText = 14;
constexpr int kCellOpClearCell = 15;
constexpr int kCellOpPutAllText = 16;
constexpr int kCellOpGetAllText = 17;
constexpr int kCellOpClearTable = 18;
constexpr int kCellOpSetColumnName = 19;
constexpr int kCellOpGetColumnName = 20;
constexpr int kCellOpFindColumn = 21;
constexpr int kCellOpCountRows = 22;
constexpr int kCellOpCountColumns = 23;
constexpr int kCellOpSortRows = 24;
constexpr int kCellOpSortColumns = 25;

// The table record: one relocatable block, locked from creation to disposal,
// so its address stays valid for the client.
struct CellTable {
    Handle ownHandle;
    intptr_t creatorValue;  // handed to compare routines
    CellOperation operations[kCellOperationCount];
    int32_t rowCount;
    int32_t columnCount;
    uint32_t rowDelimiter;
    uint32_t columnDelimiter;
    Handle rowIndex;     // int32_t per logical row: its physical row
    Handle cells;        // CellEntry, columnCount per physical row
    Handle columnNames;  // kCellNameSize bytes per column
    SlotPool largePool;
    SlotPool smallPool;
};

// The operations' signatures, by slot.
using CellStoredSizeOp = intptr_t (*)(CellTable*, int32_t* outSize);
using CellWriteTableOp = intptr_t (*)(CellTable*, uint8_t* buffer, intptr_t bufferSize);
using CellReadTableOp = intptr_t (*)(CellTable*, const uint8_t* buffer, intptr_t bufferSize);
using CellImportTextOp = intptr_t (*)(CellTable*, const uint8_t* text, intptr_t length, intptr_t escape,
                                      intptr_t rowDelimiter, intptr_t rowEscape, intptr_t columnDelimiter,
                                      intptr_t columnEscape);
using CellPutRangeTextOp = intptr_t (*)(CellTable*, const CellRange*, Handle text);
using CellGetRangeTextOp = intptr_t (*)(CellTable*, const CellRange*, intptr_t measureOnly, Handle text,
                                        int32_t* outLength);
using CellClearRangeOp = intptr_t (*)(CellTable*, const CellRange*);
using CellCopyRangeOp = intptr_t (*)(CellTable*, const CellRange*, CellTable* destination, intptr_t row,
                                     intptr_t column);
using CellPositionCountOp = intptr_t (*)(CellTable*, intptr_t position, intptr_t countOrLast);
using CellGetCellSizeOp = intptr_t (*)(CellTable*, intptr_t row, intptr_t column, int32_t* outLength);
using CellCellTextOp = intptr_t (*)(CellTable*, intptr_t row, intptr_t column, Handle text);
using CellClearCellOp = intptr_t (*)(CellTable*, intptr_t row, intptr_t column);
using CellAllTextOp = intptr_t (*)(CellTable*, Handle text);
using CellTableOp = intptr_t (*)(CellTable*);
using CellColumnNameOp = intptr_t (*)(CellTable*, intptr_t column, Handle name);
using CellFindColumnOp = intptr_t (*)(CellTable*, Handle name);
using CellSortOp = intptr_t (*)(CellTable*, intptr_t key, intptr_t ascending, CellCompareProc compare);

// The CELL suite: 35 entries at +0x00C, +0x010 ... +0x094 of the suite, in
// this order (kCellSuiteEntryCount). The entries that name an operation answer
// kCellNoOperation for a null table or an empty slot and otherwise call the
// slot; the others act on the record directly.
// The host services (host/host_services.h) store them into the 'CELL' suite.
constexpr int kCellSuiteEntryCount = 35;
CellTable* CellNewTable(intptr_t creatorValue);
intptr_t CellDisposeTable(CellTable* table);
intptr_t CellGetCreatorValue(CellTable* table, intptr_t* out);
intptr_t CellGetOperations(CellTable* table, CellOperation* out);
intptr_t CellSetOperations(CellTable* table, const CellOperation* source);
intptr_t CellPutRangeText(CellTable* table, const CellRange* range, Handle text);
intptr_t CellGetRangeText(CellTable* table, const CellRange* range, intptr_t measureOnly, Handle text,
                          int32_t* outLength);
intptr_t CellClearRange(CellTable* table, const CellRange* range);
intptr_t CellCopyRange(CellTable* table, const CellRange* range, CellTable* destination, intptr_t row,
                       intptr_t column);
intptr_t CellInsertRows(CellTable* table, intptr_t beforeRow, intptr_t count);
intptr_t CellInsertColumns(CellTable* table, intptr_t beforeColumn, intptr_t count);
intptr_t CellDeleteRows(CellTable* table, intptr_t firstRow, intptr_t lastRow);
intptr_t CellDeleteColumns(CellTable* table, intptr_t firstColumn, intptr_t lastColumn);
intptr_t CellSetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text);
intptr_t CellGetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text);
intptr_t CellClearCell(CellTable* table, intptr_t row, intptr_t column);
intptr_t CellGetCellSize(CellTable* table, intptr_t row, intptr_t column, int32_t* outLength);
intptr_t CellGetAllText(CellTable* table, Handle text);
intptr_t CellPutAllText(CellTable* table, Handle text);
intptr_t CellClearTable(CellTable* table);
intptr_t CellSetRowDelimiter(CellTable* table, intptr_t character);
intptr_t CellGetRowDelimiter(CellTable* table);
intptr_t CellSetColumnDelimiter(CellTable* table, intptr_t character);
intptr_t CellGetColumnDelimiter(CellTable* table);
intptr_t CellSetColumnName(CellTable* table, intptr_t column, Handle name);
intptr_t CellGetColumnName(CellTable* table, intptr_t column, Handle out);
intptr_t CellFindColumn(CellTable* table, Handle name);
intptr_t CellCountRows(CellTable* table);
intptr_t CellCountColumns(CellTable* table);
intptr_t CellSortRows(CellTable* table, intptr_t keyColumn, intptr_t ascending, CellCompareProc compare);
intptr_t CellSortColumns(CellTable* table, intptr_t keyRow, intptr_t ascending, CellCompareProc compare);
intptr_t CellStoredSize(CellTable* table, int32_t* outSize);
intptr_t CellWriteTable(CellTable* table, uint8_t* buffer, intptr_t bufferSize);
intptr_t CellReadTable(CellTable* table, const uint8_t* buffer, intptr_t bufferSize);
intptr_t CellImportText(CellTable* table, const uint8_t* text, intptr_t length, intptr_t escape,
                        intptr_t rowDelimiter, intptr_t rowEscape, intptr_t columnDelimiter,
                        intptr_t columnEscape);

// The suite's entries in offset order, for the suite builder.
extern const CellOperation kCellSuiteEntries[kCellSuiteEntryCount];

// The built-in operations, in slot order; a new table's operation table.
extern const CellOperation kBuiltinCellOperations[kCellOperationCount];
