// plugins/chart/chart_contents.cpp: the chart as a container: element
// references turned into ranges of its grid, and the text of a cell, a row,
// a column or the whole grid got and put into or after.
#include <algorithm>
#include <cstdlib>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

// Gets and puts text in the chart's grid for a script's element reference. ResolveElementRange
// walks the chunk list from its innermost link outward, turns each link into a range and narrows
// the whole grid by it; the get and put handlers then hand the range to the grid held in the
// dataGrid field. A last row or column of 0 means "to the end" all along this path. A reference
// that fails to resolve raises a script error before any text handle is made.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// The grid's answer when a text ran past its limits; ChartPutContents counts it as a success.
constexpr intptr_t kCellTextCutAtLimits = -12;

// The grid's own range: 32-bit fields, a last of 0 running to the end.
struct GridRange {
    int32_t firstRow;
    int32_t firstColumn;
    int32_t lastRow;
    int32_t lastColumn;
};

// The rules of one link: its range, or false when an index breaks them.
bool LinkRange(int keyword, const ChunkLink& link, ElementRange* out) {
    // Both ends must lie from 1 to most and in order, so 4 to 2 is refused, as is an index of 0
    // from ResolveLastOrAny.
    auto within = [](int32_t first, int32_t last, int32_t most) {
        return first >= 1 && last >= 1 && last >= first && first <= most && last <= most;
    };
    auto i16 = [](int32_t value) { return static_cast<int16_t>(value); };
    switch (keyword) {
    case kKeyCell:
        // A cell needs both of its indexes, a row or column exactly one. The narrowing to 16 bits
        // comes after these bounds have passed.
        if (link.indexes != 2 || !within(link.first, link.last, kMostGridRows) ||
            !within(link.first2, link.last2, kMostGridColumns)) {
            return false;
        }
        *out = {i16(link.first), i16(link.first2), i16(link.last), i16(link.last2)};
        return true;
    case kKeyRow:
        if (link.indexes != 1 || !within(link.first, link.last, kMostGridRows)) return false;
        *out = {i16(link.first), 1, i16(link.last), 0};
        return true;
    default:  // col, column
        // Column 3 to 5 becomes rows 1 to 0 and columns 3 to 5, where the 0 leaves the rows open
        // to the end.
        if (link.indexes != 1 || !within(link.first, link.last, kMostGridColumns)) return false;
        *out = {1, i16(link.first), 0, i16(link.last)};
        return true;
    }
}

// A chart without a grid counts as having no rows, which lets callers ask without a check of their
// own.
int32_t GridRows(intptr_t object) {
    const intptr_t grid = FieldsOf(object)->dataGrid;
    return grid == 0 ? 0 : static_cast<int32_t>(CellCall(object, kCellCountRowsEntry, grid));
}
int32_t GridColumns(intptr_t object) {
    const intptr_t grid = FieldsOf(object)->dataGrid;
    return grid == 0 ? 0 : static_cast<int32_t>(CellCall(object, kCellCountColumnsEntry, grid));
}

bool CellFilled(intptr_t object, int32_t row, int32_t column) {
    int32_t length = 0;
    const intptr_t grid = FieldsOf(object)->dataGrid;
    // A cell whose size can't be read counts as empty, so the scans below pass over it.
    if (CellCall(object, kCellGetCellSizeEntry, grid, row, column, Unit(&length)) != 0) return false;
    return length > 0;
}

// Scans upward from the bottom and stops at the first filled cell, so gaps higher up don't matter.
// 0 means the column is empty.
int32_t LastFilledRow(intptr_t object, int32_t column, int32_t rows) {
    if (FieldsOf(object)->dataGrid == 0) return 0;
    for (int32_t row = rows; row >= 1; --row) {
        if (CellFilled(object, row, column)) return row;
    }
    return 0;
}
int32_t LastFilledColumn(intptr_t object, int32_t row, int32_t columns) {
    if (FieldsOf(object)->dataGrid == 0) return 0;
    for (int32_t column = columns; column >= 1; --column) {
        if (CellFilled(object, row, column)) return column;
    }
    return 0;
}
// The longest of the columns decides: with one filled to row 3 and the next to row 7, the result
// is 7.
int32_t LastFilledRowOfColumns(intptr_t object, int32_t first, int32_t last) {
    const int32_t rows = GridRows(object);
    int32_t most = 0;
    for (int32_t column = first; column <= last; ++column) most = std::max(most, LastFilledRow(object, column, rows));
    return most;
}
// The same across rows: the row filled farthest to the right sets the last column for all of them.
int32_t LastFilledColumnOfRows(intptr_t object, int32_t first, int32_t last) {
    const int32_t columns = GridColumns(object);
    int32_t most = 0;
    for (int32_t row = first; row <= last; ++row) most = std::max(most, LastFilledColumn(object, row, columns));
    return most;
}

// A cell holds one line of one column.
void CutAtDelimiter(intptr_t object, HostHandle text) {
    const intptr_t grid = FieldsOf(object)->dataGrid;
    // The delimiters are the grid's own settings, so they are asked for on each call. With a tab
    // between columns, "12", tab, "15" is cut to "12".
    const auto rowDelimiter = static_cast<uint8_t>(CellCall(object, kCellGetRowDelimiterEntry, grid));
    const auto columnDelimiter = static_cast<uint8_t>(CellCall(object, kCellGetColumnDelimiterEntry, grid));
    const int32_t size = HandleSize(object, text);
    const uint8_t* bytes = HandleBytes(text);
    int32_t end = 0;
    while (end < size && bytes[end] != rowDelimiter && bytes[end] != columnDelimiter) ++end;
    // The byte pointer is not used past this point, since resizing a handle may move its block.
    if (end < size) PluginCall(object, kHostResizeHandle, text, end);
}

GridRange ToGridRange(const ElementRange& range) {
    return GridRange{range.firstRow, range.firstColumn, range.lastRow, range.lastColumn};
}

// Resolves or raises: error 4 for a bad index, 79 for another keyword.
ElementRange ResolveOrRaise(intptr_t object, intptr_t chunkList, intptr_t value) {
    // The range starts at zeros so that a firstRow of -1 can only have come from the resolving,
    // which uses it to mark a bad index.
    ElementRange range{0, 0, 0, 0};
    if (ResolveElementRange(object, chunkList, &range)) return range;
    if (range.firstRow == -1) {
        // The value is emptied before the raise; the put handler passes 0 here because its value
        // is the input.
        if (value != 0) PluginCall(object, kHostSetValueEmpty, value, 1);
        RaiseScriptError(object, kErrorBadChunk);
    }
    RaiseScriptError(object, kErrorChunkNeeded);
    return range;
}

// Asks for a redraw and also tells the chart that its data changed; the put handler calls this
// once the grid has taken the text.
void ChangedContents(intptr_t object) {
    PostRedraw(object);
    Send(object, msgSetDataChanged, 1);
}

}  // namespace

// Index 0 is the innermost link. False means there is no link at that index, which is how the walk
// in ResolveElementRange finds its end.
bool GetChunkLink(intptr_t object, intptr_t chunkList, int32_t index, ChunkLink* out) {
    if (chunkList == 0) return false;
    return PluginCall(object, kHostGetChunk, chunkList, index, Unit(&out->name), Unit(&out->indexes), Unit(&out->first),
                      Unit(&out->last), Unit(&out->first2), Unit(&out->last2)) != 0;
}

bool ChunkListIsEmpty(intptr_t object, intptr_t chunkList) {
    return chunkList == 0 || PluginCall(object, kHostChunkListIsEmpty, chunkList) != 0;
}

// Chunk names are numbers looked up in the element reference's class, and the position of a match
// is the keyword itself. The order of keywordIndexes must therefore agree with the keyword
// constants. -1 stands for no class data, no reference or no match.
int ElementKeywordOf(int16_t chunkName) {
    const ChartClassData* data = ChartClassDataOf(ChartClassRecord());
    if (data == nullptr || data->elementReference == 0) return -1;
    // The reference is a handle: one step reaches its block, whose first word points to the class
    // record. The keyword table follows the host's own part of that record.
    auto* block = *reinterpret_cast<uint8_t**>(data->elementReference);
    auto* classRecord = *reinterpret_cast<uint8_t**>(block);
    const auto* indexes = reinterpret_cast<const ElementReferenceClassData*>(classRecord + kHostObjectClassPartSize);
    for (int k = 0; k < kElementKeywordCount; ++k) {
        if (indexes->keywordIndexes[k] == chunkName) return k;
    }
    return -1;
}

// Turns "last" or "any" into a real index. The 0 returned for an empty grid or for a cell is below
// 1, so LinkRange then refuses it as a bad index.
int32_t ResolveLastOrAny(intptr_t object, int keyword, int32_t index) {
    const intptr_t grid = FieldsOf(object)->dataGrid;
    if (grid == 0) return 0;
    const int32_t rows = GridRows(object);
    const int32_t columns = GridColumns(object);
    if (rows <= 0 || columns <= 0) return 0;
    int32_t count;
    if (keyword == kKeyRow) {
        count = rows;
    } else if (keyword == kKeyCol || keyword == kKeyColumn) {
        count = columns;
    } else {
        return 0;
    }
    if (index == kChunkIndexLast) return count;
    const int32_t r = std::rand() & 0x7FFF;
    // r runs from 0 to 32767 and the result from 1 to count. For 10 rows, 32767 gives 9.9997, cut
    // to 9, plus 1 is 10; a 0 gives a tiny negative number, cut to 0, so row 1.
    return 1 + static_cast<int32_t>((r - 1) / 32767.0 * count);
}

bool ResolveElementRange(intptr_t object, intptr_t chunkList, ElementRange* out) {
    ElementRange range = kWholeGrid;
    ChunkLink link{};
    if (!GetChunkLink(object, chunkList, 0, &link)) return false;
    if (link.first == kChunkIndexLast || link.first == kChunkIndexAny) {
        // Only the innermost link.
        const int32_t resolved = ResolveLastOrAny(object, ElementKeywordOf(link.name), link.first);
        link.first = resolved;
        link.last = resolved;
    }
    for (int32_t index = 1;; ++index) {
        const int keyword = ElementKeywordOf(link.name);
        // Leaves out untouched, so ResolveOrRaise still sees its zero firstRow and reports the
        // wrong keyword instead of a bad index.
        if (keyword != kKeyCell && keyword != kKeyRow && keyword != kKeyCol && keyword != kKeyColumn) return false;
        ElementRange outer{};
        if (!LinkRange(keyword, link, &outer)) {
            out->firstRow = -1;
            return false;
        }
        // On a failed combination the range is handed out as it stands, and its firstRow decides
        // which error ResolveOrRaise raises.
        if (!CombineElementRange(&range, range, outer)) {
            *out = range;
            return false;
        }
        if (!GetChunkLink(object, chunkList, index, &link)) break;
    }
    *out = range;
    return true;
}

// (chunk list, value): 1 when the value was set.
QRV_PLUGIN_HANDLER(ChartGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t value = a2;
    const intptr_t grid = FieldsOf(object)->dataGrid;
    if (grid == 0) return 0;
    ElementRange range = kWholeGrid;
    const bool whole = ChunkListIsEmpty(object, a1);
    if (!whole) range = ResolveOrRaise(object, a1, value);
    // Made after the reference is resolved, so a raise leaves no handle behind; from here on the
    // exits have to free it.
    const HostHandle text = NewHandle(object, 0);
    if (text == 0) return 0;
    intptr_t code;
    if (whole) {
        // An empty grid is an empty text, which the grid itself refuses.
        int32_t length = 0;
        code = GridRows(object) == 0 || GridColumns(object) == 0
                   ? 0
                   : CellCall(object, kCellGetRangeTextEntry, grid, 0, 0, text, Unit(&length));
    } else if (range.firstRow == range.lastRow && range.firstColumn == range.lastColumn) {
        // A single row or column doesn't come here: row 2 has last column 0, which differs from
        // its first column 1.
        code = CellCall(object, kCellGetCellTextEntry, grid, range.firstRow, range.firstColumn, text);
    } else {
        const int32_t rows = GridRows(object);
        const int32_t columns = GridColumns(object);
        // An end past the grid becomes open: with 10 rows, rows 5 to 20 turn into row 5 to the
        // end.
        if (range.lastColumn > columns) range.lastColumn = 0;
        if (range.lastRow > rows) range.lastRow = 0;
        // A row or column runs only as far as it is filled.
        if (range.lastRow == 0) {
            // With 4 columns, column 2 spans one of them and is trimmed to its last filled row,
            // while columns 1 to 4 are left untrimmed. An open last column is replaced by the
            // column count before the scan.
            if (range.lastColumn - range.firstColumn + 1 != columns) {
                const int32_t lastColumn = range.lastColumn == 0 ? columns : range.lastColumn;
                range.lastRow = static_cast<int16_t>(LastFilledRowOfColumns(object, range.firstColumn, lastColumn));
            }
        } else if (range.lastColumn == 0) {
            if (range.lastRow - range.firstRow + 1 != rows) {
                range.lastColumn = static_cast<int16_t>(LastFilledColumnOfRows(object, range.firstRow, range.lastRow));
            }
        }
        const GridRange cells = ToGridRange(range);
        int32_t length = 0;
        code = CellCall(object, kCellGetRangeTextEntry, FieldsOf(object)->dataGrid, Unit(&cells), 0, text,
                        Unit(&length));
    }
    if (code != 0) {
        // The value is left as it was when the grid refuses.
        FreeHandle(object, text);
        return 0;
    }
    // The handle is freed right after this, so the value has to end up with a copy of its own.
    PluginCall(object, kHostSetValueTextCopy, text, value, 1);
    FreeHandle(object, text);
    return 1;
}

// (put mode, chunk list, value), as the player sends it: mode 0 into, 1
// after; before and other modes change nothing.
QRV_PLUGIN_HANDLER(ChartPutContents) {
    const intptr_t object = Self(receiver);
    const intptr_t mode = a1;
    const intptr_t chunkList = a2;
    const intptr_t value = a3;
    if (FieldsOf(object)->dataGrid == 0) return 0;
    // The cached value labels come from the old numbers and are rebuilt after being freed. This
    // happens ahead of the mode check, so an unsupported mode drops them too.
    FreeValueLabelCache(object);
    if (mode != 0 && mode != 1) return 0;
    const bool whole = ChunkListIsEmpty(object, chunkList);
    ElementRange range = kWholeGrid;
    if (!whole) range = ResolveOrRaise(object, chunkList, 0);
    const bool singleCell = !whole && range.firstRow == range.lastRow && range.firstColumn == range.lastColumn;
    if (mode == 1) {
        if (whole) {
            // After the whole grid means a new row: with 5 rows the text starts at row 6, column
            // 1, open to both ends.
            range = {static_cast<int16_t>(GridRows(object) + 1), 1, 0, 0};
        } else if (range.lastRow != 0 && range.lastColumn != 0) {
            // A range closed on both sides, such as a cell, has no room after it, so nothing is
            // put.
            return 0;
        } else if (range.lastColumn == 0) {
            // Row 3 filled to column 4 gives row 3 from column 5 on. For several rows, the first
            // one is used.
            const auto after = LastFilledColumn(object, range.firstRow, GridColumns(object)) + 1;
            range = {range.firstRow, static_cast<int16_t>(after), range.firstRow, 0};
        } else {
            // Column 2 filled to row 6 gives column 2 from row 7 down.
            const auto after = LastFilledRow(object, range.firstColumn, GridRows(object)) + 1;
            range = {static_cast<int16_t>(after), range.firstColumn, 0, range.firstColumn};
        }
    }
    const HostHandle text = NewHandle(object, 0);
    if (text == 0) return 0;
    PluginCall(object, kHostGetValueTextInto, value, text);
    const bool empty = HandleSize(object, text) == 0;
    const intptr_t grid = FieldsOf(object)->dataGrid;
    const GridRange cells = ToGridRange(range);
    intptr_t code = 0;
    if (mode == 0 && whole) {
        // Clearing comes first because a shorter text would leave old cells standing beyond its
        // end. An empty text needs nothing more, and a failed clear keeps the put from running.
        code = CellCall(object, kCellClearTableEntry, grid);
        if (code == 0 && !empty) code = CellCall(object, kCellPutRangeTextEntry, grid, 0, text);
    } else if (mode == 0 && singleCell) {
        if (empty) {
            code = CellCall(object, kCellClearCellEntry, grid, range.firstRow, range.firstColumn);
        } else {
            // Cut first, so that a text of several cells doesn't put its delimiters into this one.
            CutAtDelimiter(object, text);
            code = CellCall(object, kCellSetCellTextEntry, grid, range.firstRow, range.firstColumn, text);
        }
    } else if (empty) {
        // In after mode this clears cells that lie past the last filled one.
        code = CellCall(object, kCellClearRangeEntry, grid, Unit(&cells));
    } else {
        code = CellCall(object, kCellPutRangeTextEntry, grid, Unit(&cells), text);
    }
    FreeHandle(object, text);
    // Text beyond the grid's limits is dropped; what fitted was put.
    if (code != 0 && code != kCellTextCutAtLimits && mode == 0 && !singleCell) return 0;
    ChangedContents(object);
    return 1;
}

}  // namespace qrvchart
