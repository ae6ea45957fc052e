// plugins/lists/qrvlst_p/pick_list_contents.cpp: the pick list as a
// container: the whole table, a cell or a range of rows and columns got as
// delimited text and put into or after; the kind of container it is; the
// counts behind "rows" and "columns".
#include <algorithm>

#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

constexpr intptr_t kPutInto = 0;
constexpr intptr_t kPutAfter = 1;

// The table's own range: 32-bit fields, a last of 0 running to the end.
struct TableRange {
    int32_t firstRow;
    int32_t firstColumn;
    int32_t lastRow;
    int32_t lastColumn;
};
// The suite is handed the address of this widened copy, not of the ElementRange itself, so the
// copy must stay alive until the call returns.
TableRange ToTableRange(const ElementRange& range) {
    return {range.firstRow, range.firstColumn, range.lastRow, range.lastColumn};
}

// Reads through viewState without a check. The handlers that reach it return early when viewState
// is null, and a new caller must do the same.
intptr_t TableOf(intptr_t object) { return FieldsOf(object)->viewState->cellTable; }

// The handle starts at size 0 and belongs to the caller, who gives it back through FreeText. A
// result of 0 means there is no handle to work with.
intptr_t NewText(intptr_t object) { return PluginCall(object, kHostAllocateHandle, 0); }
void FreeText(intptr_t object, intptr_t text) {
    if (text != 0) PluginCall(object, kHostFreeHandle, text);
}

// A cell whose size can't be got counts as empty, so a failing lookup shortens a row or column and
// raises nothing.
bool CellFilled(intptr_t object, int32_t row, int32_t column) {
    int32_t length = 0;
    if (CellCall(object, contents::kCellEntryGetCellSize, TableOf(object), row, column, Unit(&length)) != 0)
        return false;
    return length > 0;
}

// The last non-empty cell of a row or a column; 0 when all are empty.
int32_t ColumnCountOfLastCell(intptr_t object, int32_t row) {
    // Runs backward, so gaps don't matter: in a row of 5 columns with only 1 and 3 filled it looks
    // at 5, 4 and 3 and returns 3.
    for (int32_t column = TableColumns(object); column >= 1; --column) {
        if (CellFilled(object, row, column)) return column;
    }
    return 0;
}
int32_t RowCountOfLastCell(intptr_t object, int32_t column) {
    for (int32_t row = TableRows(object); row >= 1; --row) {
        if (CellFilled(object, row, column)) return row;
    }
    return 0;
}
// The longest column decides: if columns 2 and 3 are filled down to rows 4 and 7, the result is 7.
// An empty or reversed span gives 0.
int32_t LastFilledRowOfColumns(intptr_t object, int32_t first, int32_t last) {
    int32_t most = 0;
    for (int32_t column = first; column <= last; ++column) most = std::max(most, RowCountOfLastCell(object, column));
    return most;
}
int32_t LastFilledColumnOfRows(intptr_t object, int32_t first, int32_t last) {
    int32_t most = 0;
    for (int32_t row = first; row <= last; ++row) most = std::max(most, ColumnCountOfLastCell(object, row));
    return most;
}

// A last of 0 is an open end, so {1, 1, 0, 0} is not a single cell even in a table of one row and
// one column.
bool IsSingleCell(const ElementRange& range) {
    return range.lastRow != 0 && range.lastColumn != 0 && range.firstRow == range.lastRow &&
           range.firstColumn == range.lastColumn;
}

// Error 15 for a chunk whose resolution marked itself failed, else 10.
void RaiseUnresolved(intptr_t object, const ElementRange& range) {
    RaisePickListError(object, range.firstRow == -1 ? kErrorChunkUnresolved : kErrorRowOrColumnExpected);
}

// The range put after a chunk; false for a cell or a closed range.
bool RangeAfter(intptr_t object, bool whole, ElementRange* range) {
    // After the whole table means from the row past the last: with 10 rows the range becomes {11,
    // 1, 0, 0}, open both ways.
    if (whole) {
        *range = {static_cast<int16_t>(TableRows(object) + 1), 1, 0, 0};
        return true;
    }
    if (range->lastRow != 0 && range->lastColumn != 0) return false;
    // An open last column marks a row chunk. The text goes after the filled cells of its first
    // row: if the last filled one is column 4, the range starts at column 5, and in an empty row
    // at column 1.
    if (range->lastColumn == 0) {
        range->firstColumn = static_cast<int16_t>(ColumnCountOfLastCell(object, range->firstRow) + 1);
    } else {
        range->firstRow = static_cast<int16_t>(RowCountOfLastCell(object, range->firstColumn) + 1);
    }
    return true;
}

// Puts the text (empty: clears) into the cells; the table's own codes are
// not reported.
void PutText(intptr_t object, intptr_t mode, bool whole, const ElementRange& range, intptr_t text) {
    const bool empty = PluginCall(object, kHostHandleSize, text) == 0;
    const intptr_t table = TableOf(object);
    const TableRange cells = ToTableRange(range);
    // The clear comes before the put so that no old cell outlasts it, and an empty text stops
    // there. The 0 passed in place of a range stands for the whole table.
    if (mode == kPutInto && whole) {
        CellCall(object, contents::kCellEntryClearTable, table);
        if (!empty) CellCall(object, contents::kCellEntryPutRangeText, table, 0, text);
    } else if (mode == kPutInto && IsSingleCell(range)) {
        if (empty) {
            CellCall(object, contents::kCellEntryClearCell, table, range.firstRow, range.firstColumn);
        } else {
            CellCall(object, contents::kCellEntrySetCellText, table, range.firstRow, range.firstColumn, text);
        }
    } else if (empty) {
        CellCall(object, contents::kCellEntryClearRange, table, Unit(&cells));
    } else {
        CellCall(object, contents::kCellEntryPutRangeText, table, Unit(&cells), text);
    }
}

// Undoes BeginBatch in reverse order. The pop names the same function and object as the push, so
// the two must stay in step, and each return after BeginBatch has to pass through here.
void EndBatch(intptr_t object) {
    using Cleanup = void (*)(intptr_t);
    const Cleanup cleanup = EndDrawingBatchCleanup;
    PluginCall(object, kHostPopCleanup, reinterpret_cast<intptr_t>(cleanup), object);
    Send(object, msgDrawingBatch, 0);
}
void BeginBatch(intptr_t object) {
    using Cleanup = void (*)(intptr_t);
    const Cleanup cleanup = EndDrawingBatchCleanup;
    Send(object, msgDrawingBatch, 1);
    PluginCall(object, kHostPushCleanup, reinterpret_cast<intptr_t>(cleanup), object);
}

bool IsEmptyRect(const CoordRect& rect) { return rect.bottom <= rect.top || rect.right <= rect.left; }

}  // namespace

// An absent list and one the host calls empty mean the same to the callers, namely the whole
// table. The 0 is tested first so that the host isn't asked about it.
bool contents::ChunkListIsEmpty(intptr_t object, intptr_t chunkList) {
    return chunkList == 0 || PluginCall(object, kHostChunkListIsEmpty, chunkList) != 0;
}

void contents::PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

void contents::RedrawChangedArea(intptr_t object, const CoordRect& changed) {
    if (IsEmptyRect(changed)) return;
    // The message carries the address of a local copy, so a receiver that writes to the rectangle
    // can't alter the caller's.
    CoordRect area = changed;
    Send(object, msgRedrawArea, Unit(&area));
}

void contents::RedrawCellRange(intptr_t object, const ElementRange& range) {
    const int32_t rows = TableRows(object);
    const int32_t columns = TableColumns(object);
    const int32_t lastRow = range.lastRow == 0 ? rows : range.lastRow;
    const int32_t lastColumn = range.lastColumn == 0 ? columns : range.lastColumn;
    // A range past the table has nothing to draw. With 10 rows, a range from row 11 with an open
    // end gets a last row of 10, which lies before 11.
    if (lastRow < range.firstRow || lastColumn < range.firstColumn || range.firstRow < 1 || range.firstColumn < 1) {
        return;
    }
    // CellRectangle counts from 0, so rows 2 to 4 go in as 1 to 3. The column is capped while it
    // still counts from 1, then lowered like the others.
    const CoordRect cells = CellRectangle(object, range.firstRow - 1, range.firstColumn - 1, lastRow - 1,
                                          std::min(lastColumn, kMostColumns) - 1);
    const CoordRect content = FieldsOf(object)->viewState->contentRect;
    // The overlap of the cells with the visible content. When they don't meet, the result has no
    // area and RedrawChangedArea drops it.
    const CoordRect shown{std::max(cells.top, content.top), std::max(cells.left, content.left),
                          std::min(cells.bottom, content.bottom), std::min(cells.right, content.right)};
    contents::RedrawChangedArea(object, shown);
}

QRV_PLUGIN_HANDLER(PickListPutContents) {
    const intptr_t object = Self(receiver);
    const intptr_t mode = a1;
    const intptr_t chunkList = a2;
    const intptr_t value = a3;
    if (FieldsOf(object)->viewState == nullptr) return 0;
    RemoveFoundText(object);
    BeginBatch(object);
    if (mode != kPutInto && mode != kPutAfter) {
        EndBatch(object);
        return 0;
    }
    // An open cell has to be given up before the table changes under it. If ClearSelection fails,
    // nothing is put, yet the result is 1, as for a finished put.
    if (FieldsOf(object)->viewState->selectionKind == kCellOpen && CanEditCells(object) && !ClearSelection(object)) {
        EndBatch(object);
        return 1;
    }
    const bool whole = contents::ChunkListIsEmpty(object, chunkList);
    ElementRange range = kWholeGrid;
    if (!whole && !ResolveCellRange(object, chunkList, &range, nullptr)) {
        RaiseUnresolved(object, range);
        EndBatch(object);
        return 0;
    }
    // A cell or a closed range has no place after it, so the put ends here with 0 and no error.
    if (mode == kPutAfter && !RangeAfter(object, whole, &range)) {
        EndBatch(object);
        return 0;
    }
    const intptr_t text = NewText(object);
    // If the value gives no text the table stays as it is, but the steps below still run. For a
    // put after the whole table, range already names the row past the last, so it is passed as an
    // ordinary range.
    if (text != 0 && PluginCall(object, kHostGetValueTextInto, value, text) != 0) {
        PutText(object, mode, whole && mode == kPutInto, range, text);
    }
    FreeText(object, text);
    if (mode == kPutInto) {
        ReclampColumns(object);
        ReclampRows(object);
    }
    // These follow the put because the hilites and both bars have to match the table as it is now,
    // and they come before the redraw.
    ResizeRowHilites(object);
    UpdateRowBar(object, false);
    UpdateColumnBar(object, false);
    // Replacing the whole table may shorten it. If 10 rows become 3, RedrawCellRange would stop at
    // row 3 and leave the old rows 4 to 10 on the screen, so the full content area is redrawn.
    if (whole && mode == kPutInto) {
        contents::RedrawChangedArea(object, FieldsOf(object)->viewState->contentRect);
    } else {
        contents::RedrawCellRange(object, range);
    }
    Send(object, msgSetDataChanged, 1);
    EndBatch(object);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t chunkList = a1;
    const intptr_t value = a2;
    if (FieldsOf(object)->viewState == nullptr) return 0;
    const bool whole = contents::ChunkListIsEmpty(object, chunkList);
    ElementRange range = kWholeGrid;
    if (!whole && !ResolveCellRange(object, chunkList, &range, nullptr)) {
        // Only a chunk marked as failed empties the value, and it does so before the error is
        // raised. With the other error the value is left untouched.
        if (range.firstRow == -1) {
            PluginCall(object, kHostSetValueEmpty, value, 1);
            RaisePickListError(object, kErrorChunkUnresolved);
        } else {
            RaisePickListError(object, kErrorRowOrColumnExpected);
        }
        return 0;
    }
    const intptr_t text = NewText(object);
    if (text == 0) return 0;
    const intptr_t table = TableOf(object);
    int32_t length = 0;
    if (whole) {
        CellCall(object, contents::kCellEntryGetRangeText, table, 0, 0, text, Unit(&length));
    } else if (IsSingleCell(range)) {
        CellCall(object, contents::kCellEntryGetCellText, table, range.firstRow, range.firstColumn, text);
    } else {
        const int32_t rows = TableRows(object);
        const int32_t columns = TableColumns(object);
        // A last beyond the table is turned into an open end, so columns 2 to 9 of a table with 5
        // columns are read as 2 to the end and are then trimmed like any open range.
        if (range.lastColumn > columns) range.lastColumn = 0;
        if (range.lastRow > rows) range.lastRow = 0;
        // An open row or column runs only as far as its cells are filled.
        if (range.lastRow == 0) {
            // In a table of 5 columns, column 2 alone spans 1 column, not 5, so its end is cut at
            // its last filled row. A span of all the columns stays open, and so does one with no
            // filled cell, whose count is 0.
            const int32_t lastColumn = range.lastColumn == 0 ? columns : range.lastColumn;
            if (lastColumn - range.firstColumn + 1 != columns) {
                range.lastRow = static_cast<int16_t>(LastFilledRowOfColumns(object, range.firstColumn, lastColumn));
            }
        } else if (range.lastColumn == 0 && range.lastRow - range.firstRow + 1 != rows) {
            range.lastColumn = static_cast<int16_t>(LastFilledColumnOfRows(object, range.firstRow, range.lastRow));
        }
        const TableRange cells = ToTableRange(range);
        CellCall(object, contents::kCellEntryGetRangeText, table, Unit(&cells), 0, text, Unit(&length));
    }
    // The value has to take its text before the handle is freed on the next line.
    PluginCall(object, kHostSetValueTextCopy, text, value, 1);
    FreeText(object, text);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListGetContentsKind) {
    const intptr_t object = Self(receiver);
    ElementRange range{0, 0, 0, 0};
    // The order of the tests matters: range holds a result only once the chunk has been resolved.
    // A chunk that can't be resolved raises no error here and counts as more than one cell.
    const bool oneCell =
        !contents::ChunkListIsEmpty(object, a1) && ResolveCellRange(object, a1, &range, nullptr) && IsSingleCell(range);
    // Either address may be 0 when the caller doesn't want that answer. The kind is 1 whatever the
    // chunk is.
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = 1;
    // The pair's first half, the second being 0.
    if (a3 != 0) *reinterpret_cast<int32_t*>(a3) = oneCell ? 0 : 1;
    return 1;
}

QRV_PLUGIN_HANDLER(PickListCountElements) {
    const intptr_t object = Self(receiver);
    const ElementReferenceClassData* indexes = KeywordIndexesOf(ClassDataOf(object)->elementObject);
    if (indexes == nullptr) return -1;
    // Only the low 16 bits are compared with the keyword indexes. A result of -1 says the counter
    // isn't one of these two, which keeps it apart from a true count of 0.
    const auto counter = static_cast<int16_t>(a1);
    if (counter == indexes->keywordIndexes[kKeyRows]) return TableRows(object);
    if (counter == indexes->keywordIndexes[kKeyColumns]) return TableColumns(object);
    return -1;
}

}  // namespace qrvlst
