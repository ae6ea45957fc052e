// host/cell_text.cpp: cell tables as delimited text. Cells are split by the
// column delimiter, rows by the row delimiter (one followed by a line feed
// takes it along); a byte that is both splits cells. Bytes are looked at one
// by one, with no quoting. At most 256 cells a row and 2048 rows are taken.
#include <algorithm>

#include "host/cell_table_internal.h"

namespace {

// Skipped once after each row delimiter, so with the default delimiter 13 a carriage return and
// line feed pair makes one row end.
constexpr uint8_t kLineFeed = 10;

struct TextScan {
    // Also the index, from 0, of the row being walked, which is why each walk needs a fresh
    // TextScan.
    int32_t rows = 0;
    int32_t columns = 0;
    // Raw length before escapes are decoded. Decoding turns two bytes into one or copies one, so a
    // work block of this size holds each decoded cell.
    int32_t longestCell = 0;
    int64_t largeSlots = 0;
    int64_t smallSlots = 0;
    bool isTruncated = false;
};

// Walks the text once: measures it into scan and, when pairs is given, fills
// the split table of splitColumns (offset, length) pairs a row.
void WalkText(const CellTable* table, const uint8_t* text, int32_t length, int64_t rowDelimiter,
              int64_t columnDelimiter, TextScan* scan, int32_t* pairs, int32_t splitColumns) {
    int32_t position = 0;
    int32_t cellsInRow = 0;
    int32_t lastCellOffset = 0;
    // The pair's place is counted in int32_t units: in a split 3 columns wide, cell 1 of row 2
    // starts at (2 * 3 + 1) * 2 = 14.
    auto storeCell = [&](int32_t offset, int32_t cellLength) {
        if (pairs != nullptr && cellsInRow < splitColumns) {
            int32_t* pair = pairs + (int64_t{scan->rows} * splitColumns + cellsInRow) * 2;
            pair[0] = offset;
            pair[1] = cellLength;
        }
        lastCellOffset = offset;
        cellsInRow += 1;
    };
    // Fills the row's unused pairs with length 0, since readers visit the full width of each row
    // and nothing here clears the block beforehand. The padding comes before rows is raised
    // because the pair index depends on it.
    auto endRow = [&]() {
        for (int32_t cell = cellsInRow; pairs != nullptr && cell < splitColumns; ++cell) {
            int32_t* pair = pairs + (int64_t{scan->rows} * splitColumns + cell) * 2;
            pair[0] = lastCellOffset;
            pair[1] = 0;
        }
        scan->columns = std::max(scan->columns, std::min(cellsInRow, kCellMaxTextColumns));
        scan->rows += 1;
        cellsInRow = 0;
    };
    while (position < length) {
        int32_t end = position;
        while (end < length && text[end] != columnDelimiter && text[end] != rowDelimiter) ++end;
        int32_t cellLength = end - position;
        bool atColumn = end < length && text[end] == columnDelimiter;
        bool atRow = end < length && !atColumn;
        // A cell after 256 stored ones is skipped with its column delimiter. In a row of 258 cells
        // the 257th goes here and the 258th is left out by the fits tests below.
        if (atColumn && cellsInRow == kCellMaxTextColumns) {
            scan->columns = kCellMaxTextColumns;
            scan->isTruncated = true;
            position = end + 1;
            // A row that the text ends inside still counts, dropped cell or not.
            if (position == length) endRow();
            continue;
        }
        scan->longestCell = std::max(scan->longestCell, cellLength);
        CountSlotsFor(table, cellLength, &scan->largeSlots, &scan->smallSlots);
        // A cell past the 256th that ends its row is dropped as well, and
        // said so: the answer must not claim the whole text was taken.
        bool fits = cellsInRow < kCellMaxTextColumns;
        if (!fits && !atColumn) scan->isTruncated = true;
        if (atColumn) {
            storeCell(position, cellLength);
            position = end + 1;
            // A column delimiter that ends the text opens no further cell: a, tab, b, tab gives 2
            // columns. With a row delimiter after the second tab the same row has 3, the last one
            // empty.
            if (position == length) endRow();
        } else if (atRow) {
            if (fits) storeCell(position, cellLength);
            // A row delimiter that ends the text starts no new row. With the default 13, two in a
            // row enclose a row of one empty cell.
            endRow();
            position = end + 1;
            if (position < length && text[position] == kLineFeed) ++position;
            // Both walks leave at the same row, which keeps the filling walk inside the block
            // sized by the measuring one.
            if (scan->rows == kCellMaxRows) {
                scan->isTruncated = true;
                return;
            }
        } else {
            if (fits) storeCell(position, cellLength);
            endRow();
            position = end;
        }
    }
}

// kCellTruncated is not a failure here: the measurements hold for the part that is taken, and both
// callers carry on with it.
int32_t ScanText(const CellTable* table, const uint8_t* text, int64_t length, int64_t rowDelimiter,
                 int64_t columnDelimiter, TextScan* scan) {
    if (text == nullptr || length <= 0) return kCellNullArgument;
    WalkText(table, text, static_cast<int32_t>(length), rowDelimiter, columnDelimiter, scan, nullptr, 0);
    return scan->isTruncated ? kCellTruncated : kCellNoError;
}

// The split table of a scanned text, in a new block; null when it cannot be had.
Handle SplitText(const CellTable* table, const uint8_t* text, int32_t length, int64_t rowDelimiter,
                 int64_t columnDelimiter, const TextScan& measured) {
    Handle split = NewBlock(0);
    if (split == nullptr) return nullptr;
    // A pair is two int32_t, 8 bytes, and one row more than measured is allotted: 3 rows of 4
    // columns take (3 + 1) * 4 * 8 = 128 bytes.
    if (ResizeBlock(split, (int64_t{measured.rows} + 1) * measured.columns * 8) != kCellNoError) {
        FreeHandle(split);
        return nullptr;
    }
    TextScan again;
    WalkText(table, text, length, rowDelimiter, columnDelimiter, &again,
             reinterpret_cast<int32_t*>(BlockBytes(split)), measured.columns);
    return split;
}

const int32_t* PairAt(Handle split, const TextScan& scan, int32_t row, int32_t column) {
    return reinterpret_cast<const int32_t*>(BlockBytes(split)) + (int64_t{row} * scan.columns + column) * 2;
}

// Escaped delimiters decoded: escape + rowEscape is one row delimiter, escape
// + columnEscape one column delimiter; any other escape stands for itself.
int32_t DecodeEscapes(const uint8_t* from, int32_t length, uint8_t* to, int64_t escape, int64_t rowEscape,
                      int64_t columnEscape, uint8_t rowDelimiter, uint8_t columnDelimiter) {
    int32_t out = 0;
    for (int32_t i = 0; i < length; ++i) {
        // The bound check keeps an escape in the last byte from reading past the cell. With
        // backslash, n and t as the codes, two backslashes and an n give a backslash and a row
        // delimiter.
        if (from[i] == escape && i + 1 < length && from[i + 1] == rowEscape) {
            to[out++] = rowDelimiter;
            ++i;
        } else if (from[i] == escape && i + 1 < length && from[i + 1] == columnEscape) {
            to[out++] = columnDelimiter;
            ++i;
        } else {
            to[out++] = from[i];
        }
    }
    return out;
}

}  // namespace

// Replaces the table's content: clear, scan, reserve slots, insert the measured columns and rows,
// then write cell by cell. Null or empty text is refused before the clear; a failure after it does
// not bring the old content back.
intptr_t BuiltinCellImportText(CellTable* table, const uint8_t* text, intptr_t lengthUnit, intptr_t escapeUnit,
                               intptr_t rowDelimiterUnit, intptr_t rowEscapeUnit, intptr_t columnDelimiterUnit,
                               intptr_t columnEscapeUnit) {
    if (table == nullptr) return kCellNullTable;
    int32_t length = Unit32(lengthUnit);
    if (text == nullptr || length <= 0) return kCellNullArgument;
    int64_t escape = Unit32(escapeUnit);
    int64_t rowEscape = Unit32(rowEscapeUnit);
    int64_t columnEscape = Unit32(columnEscapeUnit);
    // Only the low 8 bits count, so 256 acts as 0 and selects the table's own delimiter. The
    // escape values keep 32 bits and match no byte when outside 0 to 255.
    uint8_t rowDelimiter = static_cast<uint8_t>(rowDelimiterUnit);
    uint8_t columnDelimiter = static_cast<uint8_t>(columnDelimiterUnit);
    if (rowDelimiter == 0) rowDelimiter = static_cast<uint8_t>(table->rowDelimiter);
    if (columnDelimiter == 0) columnDelimiter = static_cast<uint8_t>(table->columnDelimiter);
    bool hasEscapes = escape != 0 && rowEscape != 0 && columnEscape != 0;

    int32_t code = static_cast<int32_t>(BuiltinCellClearTable(table));
    if (code != kCellNoError) return code;
    TextScan scan;
    code = ScanText(table, text, length, rowDelimiter, columnDelimiter, &scan);
    if (code != kCellNoError && code != kCellTruncated) return code;
    // Reserved in one step for the whole text, so a shortage found here ends the import before
    // rows or columns are added.
    code = ReserveSlots(table, scan.largeSlots, scan.smallSlots);
    if (code == kCellNoError) code = static_cast<int32_t>(BuiltinCellInsertColumns(table, 1, scan.columns));
    if (code == kCellNoError) code = static_cast<int32_t>(BuiltinCellInsertRows(table, 1, scan.rows));
    if (code != kCellNoError) return code;
    Handle split = SplitText(table, text, length, rowDelimiter, columnDelimiter, scan);
    if (split == nullptr) return kCellNoMemory;
    Handle work = nullptr;
    if (hasEscapes) {
        work = NewBlock(scan.longestCell);
        if (work == nullptr) {
            FreeHandle(split);
            return kCellNoMemory;
        }
        // The work block's address is passed to WriteCellText, so it must not move while slots are
        // taken.
        LockHandle(work);
    }
    for (int32_t row = 0; code == kCellNoError && row < scan.rows; ++row) {
        for (int32_t column = 0; code == kCellNoError && column < scan.columns; ++column) {
            const int32_t* pair = PairAt(split, scan, row, column);
            if (pair[1] == 0) continue;
            const uint8_t* bytes = text + pair[0];
            int32_t cellLength = pair[1];
            if (hasEscapes) {
                cellLength = DecodeEscapes(bytes, cellLength, BlockBytes(work), escape, rowEscape, columnEscape,
                                           rowDelimiter, columnDelimiter);
                bytes = BlockBytes(work);
            }
            code = WriteCellText(table, row, column, bytes, cellLength);
        }
    }
    if (work != nullptr) FreeHandle(work);
    FreeHandle(split);
    if (code != kCellNoError) return code;
    return scan.isTruncated ? kCellTruncated : kCellNoError;
}

// Lays the text over the table from the range's first corner, adding columns and rows as needed. A
// zero last row or column means as far as the text reaches here, not the table's count as
// CellRange describes it.
intptr_t BuiltinCellPutRangeText(CellTable* table, const CellRange* range, Handle text) {
    if (table == nullptr) return kCellNullTable;
    if (text == nullptr) return kCellNullArgument;
    CellRange given = range != nullptr ? *range : CellRange{0, 0, 0, 0};
    int32_t firstRow = given.firstRow == 0 ? 1 : given.firstRow;
    int32_t firstColumn = given.firstColumn == 0 ? 1 : given.firstColumn;
    // A corner before the first cell has no cells to write.
    if (firstRow < 1 || firstColumn < 1) return kCellOutside;
    int32_t length = HandleSize(text);
    TextScan scan;
    int32_t code = ScanText(table, BlockBytes(text), length, table->rowDelimiter, table->columnDelimiter, &scan);
    if (code != kCellNoError && code != kCellTruncated) return code;
    code = ReserveSlots(table, scan.largeSlots, scan.smallSlots);
    if (code != kCellNoError) return code;

    // Grows one dimension for the text; answers its last index written.
    auto grow = [&](int32_t first, int32_t bound, int32_t extent, int32_t count, auto insert) -> int32_t {
        // A given bound sets the size whatever the text holds: with 5 columns and a last column of
        // 8, 3 are inserted at 6. The result is a code, not an index.
        if (bound != 0) {
            if (bound > count) return static_cast<int32_t>(insert(table, count + 1, bound - count));
            return kCellNoError;
        }
        // In 64 bits, because first can be near the 32-bit limit. Without a bound, a first of 4
        // and an extent of 3 end at 6, so a count of 5 grows by 1.
        int64_t last = int64_t{first} + extent - 1;
        if (first <= count) {
            if (last > count) return static_cast<int32_t>(insert(table, count + 1, static_cast<int32_t>(last - count)));
            return kCellNoError;
        }
        // Starting right after the last row or column appends; starting further on would leave a
        // gap and is refused.
        if (first > count + 1) return kCellOutside;
        return static_cast<int32_t>(insert(table, first, extent));
    };
    code = grow(firstColumn, given.lastColumn, scan.columns, table->columnCount, BuiltinCellInsertColumns);
    if (code == kCellNoError) code = grow(firstRow, given.lastRow, scan.rows, table->rowCount, BuiltinCellInsertRows);
    if (code != kCellNoError) return code;
    // Text past a given bound is dropped: 3 columns written from column 2 with a last column of 3
    // fill only 2 and 3.
    int64_t rowBound = given.lastRow != 0 ? given.lastRow : int64_t{firstRow} + scan.rows - 1;
    int64_t columnBound = given.lastColumn != 0 ? given.lastColumn : int64_t{firstColumn} + scan.columns - 1;
    rowBound = std::min<int64_t>(rowBound, table->rowCount);
    columnBound = std::min<int64_t>(columnBound, table->columnCount);

    Handle split = SplitText(table, BlockBytes(text), length, table->rowDelimiter, table->columnDelimiter, scan);
    if (split == nullptr) return kCellNoMemory;
    // The pointer below is held across all the writes, so the block must stay in place until the
    // loop ends.
    LockHandle(text);
    const uint8_t* bytes = BlockBytes(text);
    for (int32_t i = 0; code == kCellNoError && i < scan.rows && firstRow + i <= rowBound; ++i) {
        for (int32_t j = 0; code == kCellNoError && j < scan.columns && firstColumn + j <= columnBound; ++j) {
            const int32_t* pair = PairAt(split, scan, i, j);
            // Pairs of length 0 are passed on as well, unlike in the import, because the target
            // cell may already hold text.
            code = WriteCellText(table, firstRow - 1 + i, firstColumn - 1 + j, bytes + pair[0], pair[1]);
        }
    }
    UnlockHandle(text);
    FreeHandle(split);
    return code;
}

intptr_t BuiltinCellPutAllText(CellTable* table, Handle text) { return BuiltinCellPutRangeText(table, nullptr, text); }

// Measures first, then fills a block of exactly that size, so both passes must count the same
// bytes. A null text handle is refused even when only the length is wanted.
intptr_t BuiltinCellGetRangeText(CellTable* table, const CellRange* range, intptr_t measureOnly, Handle text,
                                 int32_t* outLength) {
    if (table == nullptr) return kCellNullTable;
    if (text == nullptr) return kCellNullArgument;
    CellRange bounds;
    int32_t code = NormaliseRange(table, range, &bounds);
    if (code != kCellNoError) return code;
    int64_t length = 0;
    for (int32_t row = bounds.firstRow; row <= bounds.lastRow; ++row) {
        for (int32_t column = bounds.firstColumn; column <= bounds.lastColumn; ++column) {
            length += CellAt(table, row, column)->textLength;
        }
    }
    int64_t width = bounds.lastColumn - bounds.firstColumn + 1;
    int64_t height = bounds.lastRow - bounds.firstRow + 1;
    // Delimiters stand only between cells and rows: 3 columns by 2 rows need 2 * 2 + 1 = 5.
    length += (width - 1) * height + (height - 1);
    if (length > INT32_MAX) return kCellNoMemory;
    if (outLength != nullptr) *outLength = static_cast<int32_t>(length);
    if (Unit32(measureOnly) != 0) return kCellNoError;
    code = ResizeBlock(text, length);
    if (code != kCellNoError) return code;
    LockHandle(text);
    uint8_t* out = BlockBytes(text);
    for (int32_t row = bounds.firstRow; row <= bounds.lastRow; ++row) {
        if (row > bounds.firstRow) *out++ = static_cast<uint8_t>(table->rowDelimiter);
        for (int32_t column = bounds.firstColumn; column <= bounds.lastColumn; ++column) {
            if (column > bounds.firstColumn) *out++ = static_cast<uint8_t>(table->columnDelimiter);
            CellEntry entry = *CellAt(table, row, column);
            // An empty cell has no slot chain to read; its delimiter is already out.
            if (entry.textLength == 0) continue;
            ReadCellText(table, entry, out);
            out += entry.textLength;
        }
    }
    UnlockHandle(text);
    return kCellNoError;
}

intptr_t BuiltinCellGetAllText(CellTable* table, Handle text) {
    return BuiltinCellGetRangeText(table, nullptr, 0, text, nullptr);
}
