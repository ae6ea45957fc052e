// host/cell_suite.cpp: the CELL suite's entries. Those that name an operation
// call the table's own slot, so a client's replacement is reached; the others
// act on the record itself.
#include <algorithm>

#include "host/cell_table_internal.h"

namespace {

// Turns a plain function call on a cell table into a call through that table's own operations
// array, so two tables can behave differently. A wrapper hands Dispatch its slot number, the
// matching function pointer type and its arguments; Dispatch answers kCellNoOperation for a null
// table or an empty slot, and otherwise casts the stored pointer back and returns the callee's
// result unchanged. Slot and type must be changed together, because nothing checks that cast. The
// creator value, operation array and delimiter functions touch the record directly, and
// kCellSuiteEntries gathers the functions, with creation and disposal, into one array.
template <typename Operation, typename... Arguments>
intptr_t Dispatch(CellTable* table, int slot, Arguments... arguments) {
    if (table == nullptr || table->operations[slot] == nullptr) return kCellNoOperation;
    return reinterpret_cast<Operation>(table->operations[slot])(table, arguments...);
}

}  // namespace

// A null table or out pointer still answers kCellNoError, so the result does not tell the caller
// whether *out was written.
intptr_t CellGetCreatorValue(CellTable* table, intptr_t* out) {
    if (table != nullptr && out != nullptr) *out = table->creatorValue;
    return kCellNoError;
}

// The caller's array needs room for kCellOperationCount pointers. It receives a copy, so changing
// it has no effect on the table until it is handed to CellSetOperations.
intptr_t CellGetOperations(CellTable* table, CellOperation* out) {
    if (table != nullptr && out != nullptr) std::copy(table->operations, table->operations + kCellOperationCount, out);
    return kCellNoError;
}

// The whole array is replaced, so to change one operation a client fetches them all with
// CellGetOperations, alters one entry and passes the array back. A null entry is stored as it is
// and makes Dispatch answer kCellNoOperation for that slot. The source array need not outlive the
// call.
intptr_t CellSetOperations(CellTable* table, const CellOperation* source) {
    if (table != nullptr && source != nullptr) std::copy(source, source + kCellOperationCount, table->operations);
    return kCellNoError;
}

intptr_t CellPutRangeText(CellTable* table, const CellRange* range, Handle text) {
    return Dispatch<CellPutRangeTextOp>(table, kCellOpPutRangeText, range, text);
}
intptr_t CellGetRangeText(CellTable* table, const CellRange* range, intptr_t measureOnly, Handle text,
                          int32_t* outLength) {
    return Dispatch<CellGetRangeTextOp>(table, kCellOpGetRangeText, range, measureOnly, text, outLength);
}
intptr_t CellClearRange(CellTable* table, const CellRange* range) {
    return Dispatch<CellClearRangeOp>(table, kCellOpClearRange, range);
}
// The slot is looked up in the source table. The destination travels as an ordinary argument, so
// its own operations play no part in the choice, and a null destination is left to the operation.
intptr_t CellCopyRange(CellTable* table, const CellRange* range, CellTable* destination, intptr_t row,
                       intptr_t column) {
    return Dispatch<CellCopyRangeOp>(table, kCellOpCopyRange, range, destination, row, column);
}
intptr_t CellInsertRows(CellTable* table, intptr_t beforeRow, intptr_t count) {
    return Dispatch<CellPositionCountOp>(table, kCellOpInsertRows, beforeRow, count);
}
intptr_t CellInsertColumns(CellTable* table, intptr_t beforeColumn, intptr_t count) {
    return Dispatch<CellPositionCountOp>(table, kCellOpInsertColumns, beforeColumn, count);
}
// The function type is shared with inserting, yet the second number is a last row and not a count,
// so an operation written for one kind of slot fits the other by type but not by meaning.
intptr_t CellDeleteRows(CellTable* table, intptr_t firstRow, intptr_t lastRow) {
    return Dispatch<CellPositionCountOp>(table, kCellOpDeleteRows, firstRow, lastRow);
}
intptr_t CellDeleteColumns(CellTable* table, intptr_t firstColumn, intptr_t lastColumn) {
    return Dispatch<CellPositionCountOp>(table, kCellOpDeleteColumns, firstColumn, lastColumn);
}
// Setting and getting share one function type, and only the slot constant tells them apart. For
// the built-in pair, text is the source here and the destination in CellGetCellText.
intptr_t CellSetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text) {
    return Dispatch<CellCellTextOp>(table, kCellOpSetCellText, row, column, text);
}
intptr_t CellGetCellText(CellTable* table, intptr_t row, intptr_t column, Handle text) {
    return Dispatch<CellCellTextOp>(table, kCellOpGetCellText, row, column, text);
}
intptr_t CellClearCell(CellTable* table, intptr_t row, intptr_t column) {
    return Dispatch<CellClearCellOp>(table, kCellOpClearCell, row, column);
}
intptr_t CellGetCellSize(CellTable* table, intptr_t row, intptr_t column, int32_t* outLength) {
    return Dispatch<CellGetCellSizeOp>(table, kCellOpGetCellSize, row, column, outLength);
}
intptr_t CellGetAllText(CellTable* table, Handle text) {
    return Dispatch<CellAllTextOp>(table, kCellOpGetAllText, text);
}
intptr_t CellPutAllText(CellTable* table, Handle text) {
    return Dispatch<CellAllTextOp>(table, kCellOpPutAllText, text);
}
intptr_t CellClearTable(CellTable* table) { return Dispatch<CellTableOp>(table, kCellOpClearTable); }

// The delimiters are stored as given; text operations compare them with
// single bytes.
intptr_t CellSetRowDelimiter(CellTable* table, intptr_t character) {
    if (table == nullptr) return kCellNullTable;
    // Only the low 32 bits are kept, and the result is that stored pattern read as a signed
    // number: 44 returns 44, and with a 64-bit intptr_t 0x10000002C is stored as 44 too.
    table->rowDelimiter = static_cast<uint32_t>(character);
    return static_cast<int32_t>(table->rowDelimiter);
}
intptr_t CellGetRowDelimiter(CellTable* table) {
    return table == nullptr ? kCellNullTable : static_cast<int32_t>(table->rowDelimiter);
}
intptr_t CellSetColumnDelimiter(CellTable* table, intptr_t character) {
    if (table == nullptr) return kCellNullTable;
    table->columnDelimiter = static_cast<uint32_t>(character);
    return static_cast<int32_t>(table->columnDelimiter);
}
intptr_t CellGetColumnDelimiter(CellTable* table) {
    return table == nullptr ? kCellNullTable : static_cast<int32_t>(table->columnDelimiter);
}

intptr_t CellSetColumnName(CellTable* table, intptr_t column, Handle name) {
    return Dispatch<CellColumnNameOp>(table, kCellOpSetColumnName, column, name);
}
intptr_t CellGetColumnName(CellTable* table, intptr_t column, Handle out) {
    return Dispatch<CellColumnNameOp>(table, kCellOpGetColumnName, column, out);
}
// The built-in operation numbers a match from zero, while the built-in naming operations count
// columns from one: a result of 1 means the second column, which CellGetColumnName knows as column
// 2.
intptr_t CellFindColumn(CellTable* table, Handle name) {
    return Dispatch<CellFindColumnOp>(table, kCellOpFindColumn, name);
}
// A null table answers kCellNoOperation here, because Dispatch stops before the built-in's own
// null check could return kCellNullTable.
intptr_t CellCountRows(CellTable* table) { return Dispatch<CellTableOp>(table, kCellOpCountRows); }
intptr_t CellCountColumns(CellTable* table) { return Dispatch<CellTableOp>(table, kCellOpCountColumns); }
// The comparison is handed on unchecked, null included, so the operation in the slot decides what
// a missing one means.
intptr_t CellSortRows(CellTable* table, intptr_t keyColumn, intptr_t ascending, CellCompareProc compare) {
    return Dispatch<CellSortOp>(table, kCellOpSortRows, keyColumn, ascending, compare);
}
intptr_t CellSortColumns(CellTable* table, intptr_t keyRow, intptr_t ascending, CellCompareProc compare) {
    return Dispatch<CellSortOp>(table, kCellOpSortColumns, keyRow, ascending, compare);
}
intptr_t CellStoredSize(CellTable* table, int32_t* outSize) {
    return Dispatch<CellStoredSizeOp>(table, kCellOpStoredSize, outSize);
}
intptr_t CellWriteTable(CellTable* table, uint8_t* buffer, intptr_t bufferSize) {
    return Dispatch<CellWriteTableOp>(table, kCellOpWriteTable, buffer, bufferSize);
}
intptr_t CellReadTable(CellTable* table, const uint8_t* buffer, intptr_t bufferSize) {
    return Dispatch<CellReadTableOp>(table, kCellOpReadTable, buffer, bufferSize);
}
// The delimiters are arguments of this one call; this entry neither reads nor changes the ones
// stored in the table.
intptr_t CellImportText(CellTable* table, const uint8_t* text, intptr_t length, intptr_t escape,
                        intptr_t rowDelimiter, intptr_t rowEscape, intptr_t columnDelimiter,
                        intptr_t columnEscape) {
    return Dispatch<CellImportTextOp>(table, kCellOpImportText, text, length, escape, rowDelimiter, rowEscape,
                                      columnDelimiter, columnEscape);
}

// An entry is found by its position, so moving or inserting a line changes which function an index
// means. This order differs from the slot order of kBuiltinCellOperations: CellNewTable stands
// first here, BuiltinCellStoredSize there. The casts drop the signatures, so a caller must cast
// back to the exact type before calling. A list longer than kCellSuiteEntryCount does not compile,
// but a shorter one leaves null pointers at the end.
const CellOperation kCellSuiteEntries[kCellSuiteEntryCount] = {
    reinterpret_cast<CellOperation>(&CellNewTable),
    reinterpret_cast<CellOperation>(&CellDisposeTable),
    reinterpret_cast<CellOperation>(&CellGetCreatorValue),
    reinterpret_cast<CellOperation>(&CellGetOperations),
    reinterpret_cast<CellOperation>(&CellSetOperations),
    reinterpret_cast<CellOperation>(&CellPutRangeText),
    reinterpret_cast<CellOperation>(&CellGetRangeText),
    reinterpret_cast<CellOperation>(&CellClearRange),
    reinterpret_cast<CellOperation>(&CellCopyRange),
    reinterpret_cast<CellOperation>(&CellInsertRows),
    reinterpret_cast<CellOperation>(&CellInsertColumns),
    reinterpret_cast<CellOperation>(&CellDeleteRows),
    reinterpret_cast<CellOperation>(&CellDeleteColumns),
    reinterpret_cast<CellOperation>(&CellSetCellText),
    reinterpret_cast<CellOperation>(&CellGetCellText),
    reinterpret_cast<CellOperation>(&CellClearCell),
    reinterpret_cast<CellOperation>(&CellGetCellSize),
    reinterpret_cast<CellOperation>(&CellGetAllText),
    reinterpret_cast<CellOperation>(&CellPutAllText),
    reinterpret_cast<CellOperation>(&CellClearTable),
    reinterpret_cast<CellOperation>(&CellSetRowDelimiter),
    reinterpret_cast<CellOperation>(&CellGetRowDelimiter),
    reinterpret_cast<CellOperation>(&CellSetColumnDelimiter),
    reinterpret_cast<CellOperation>(&CellGetColumnDelimiter),
    reinterpret_cast<CellOperation>(&CellSetColumnName),
    reinterpret_cast<CellOperation>(&CellGetColumnName),
    reinterpret_cast<CellOperation>(&CellFindColumn),
    reinterpret_cast<CellOperation>(&CellCountRows),
    reinterpret_cast<CellOperation>(&CellCountColumns),
    reinterpret_cast<CellOperation>(&CellSortRows),
    reinterpret_cast<CellOperation>(&CellSortColumns),
    reinterpret_cast<CellOperation>(&CellStoredSize),
    reinterpret_cast<CellOperation>(&CellWriteTable),
    reinterpret_cast<CellOperation>(&CellReadTable),
    reinterpret_cast<CellOperation>(&CellImportText),
};
