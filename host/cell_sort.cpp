// host/cell_sort.cpp: sorting a table's rows by a column, or its columns by
// a row. Rows move through the row index only, columns inside each physical
// row; no slot and no text changes, and column names stay with their place.
#include <algorithm>
#include <vector>

#include "core/sjis/sjis_text.h"
#include "host/cell_table_internal.h"

namespace {

struct SortEntry {
    const uint8_t* keyText;
    int32_t keyLength;
    int32_t oldPosition;  // the row-index entry, or the column counted from 0
    intptr_t creatorValue;
    int32_t ascending;
    int32_t keyIndex;
    CellCompareProc compare;
};

// Negative when a sorts first. Lengths count in 32 bits, so that keys of
// 32 KB and more sort by their bytes as shorter ones do.
int32_t CompareEntries(const SortEntry& a, const SortEntry& b) {
    if (a.compare != nullptr) {
        intptr_t answer = a.compare(a.creatorValue, a.keyIndex, a.ascending, a.keyText, a.keyLength, b.keyText,
                                    b.keyLength);
        return static_cast<int16_t>(answer & 0xFFFF);
    }
    int32_t order = CompareFolded(a.keyText, b.keyText, a.keyLength, b.keyLength);
    return a.ascending != 0 ? order : -order;
}

// Gathers the key cells (cell(i) for each of count lines) into one text
// block and the entries; sorts the entries. Answers kCellNoMemory when a
// block cannot be had.
template <typename CellOf>
int32_t SortKeys(CellTable* table, int32_t count, int32_t keyIndex, int32_t ascending, CellCompareProc compare,
                 CellOf cellOf, std::vector<int32_t>* order) {
    int64_t total = 0;
    for (int32_t i = 0; i < count; ++i) total += cellOf(i).textLength;
    Handle texts = NewBlock(0);
    if (texts == nullptr) return kCellNoMemory;
    if (ResizeBlock(texts, total) != kCellNoError) {
        FreeHandle(texts);
        return kCellNoMemory;
    }
    LockHandle(texts);
    std::vector<SortEntry> entries;
    entries.reserve(count);
    int64_t offset = 0;
    for (int32_t i = 0; i < count; ++i) {
        CellEntry cell = cellOf(i);
        uint8_t* text = BlockBytes(texts) + offset;
        if (cell.textLength > 0) ReadCellText(table, cell, text);
        entries.push_back({text, cell.textLength, i, table->creatorValue, ascending, keyIndex, compare});
        offset += cell.textLength;
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const SortEntry& a, const SortEntry& b) { return CompareEntries(a, b) < 0; });
    order->clear();
    for (const SortEntry& entry : entries) order->push_back(entry.oldPosition);
    FreeHandle(texts);
    return kCellNoError;
}

}  // namespace

intptr_t BuiltinCellSortRows(CellTable* table, intptr_t keyColumnUnit, intptr_t ascending, CellCompareProc compare) {
    if (table == nullptr) return kCellNullTable;
    int32_t keyColumn = Unit32(keyColumnUnit);
    if (keyColumn < 1 || keyColumn > table->columnCount) return kCellOutside;
    std::vector<int32_t> order;
    int32_t code = SortKeys(table, table->rowCount, keyColumn - 1, Unit32(ascending), compare,
                            [&](int32_t row) { return *CellAt(table, row, keyColumn - 1); }, &order);
    if (code != kCellNoError) return kCellRefused;
    int32_t* rowIndex = reinterpret_cast<int32_t*>(BlockBytes(table->rowIndex));
    std::vector<int32_t> oldIndex(rowIndex, rowIndex + table->rowCount);
    for (int32_t k = 0; k < table->rowCount; ++k) rowIndex[k] = oldIndex[order[k]];
    return kCellNoError;
}

intptr_t BuiltinCellSortColumns(CellTable* table, intptr_t keyRowUnit, intptr_t ascending, CellCompareProc compare) {
    if (table == nullptr) return kCellNullTable;
    int32_t keyRow = Unit32(keyRowUnit);
    if (keyRow < 1 || keyRow > table->rowCount) return kCellOutside;
    std::vector<int32_t> order;
    int32_t code = SortKeys(table, table->columnCount, keyRow - 1, Unit32(ascending), compare,
                            [&](int32_t column) { return *CellAt(table, keyRow - 1, column); }, &order);
    if (code != kCellNoError) return code;
    Handle work = NewBlock(0);
    if (work == nullptr || ResizeBlock(work, int64_t{table->columnCount} * 8) != kCellNoError) {
        if (work != nullptr) FreeHandle(work);
        return kCellNoMemory;
    }
    CellEntry* saved = reinterpret_cast<CellEntry*>(BlockBytes(work));
    CellEntry* cells = reinterpret_cast<CellEntry*>(BlockBytes(table->cells));
    for (int32_t row = 0; row < table->rowCount; ++row) {
        CellEntry* physical = cells + int64_t{row} * table->columnCount;
        std::copy(physical, physical + table->columnCount, saved);
        for (int32_t k = 0; k < table->columnCount; ++k) physical[k] = saved[order[k]];
    }
    FreeHandle(work);
    return kCellNoError;
}
