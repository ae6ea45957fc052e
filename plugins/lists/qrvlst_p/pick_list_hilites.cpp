// plugins/lists/qrvlst_p/pick_list_hilites.cpp: the select command on rows,
// columns or a cell of a list, the hilite property of the whole list and
// the hilite and unhilite commands on its rows.
#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"

namespace qrvlst {
namespace {

// Marks rows or columns, opens a cell, and sets or clears hilites at the bidding of a script. Each
// handler answers 0 when the list has no view state, and takes away the found-text mark before it
// touches the selection. Resolved ranges count from 1, so they are lowered by one on their way to
// SetRows and OpenCell. The two hilite handlers let SetRows gather the changed area, report the
// change and then redraw that area, while the select handler posts a redraw.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// kNothingSelected doubles as the answer for a keyword that can't be selected; the select handler
// then leaves before it changes anything.
int16_t SelectionKindOf(int keyword) {
    switch (keyword) {
    case kKeyRow: return kRowsSelected;
    case kKeyCell: return kCellOpen;
    case kKeyCol:
    case kKeyColumn: return kColumnsSelected;
    default: return kNothingSelected;
    }
}

}  // namespace

QRV_PLUGIN_HANDLER(PickListSelectChunk) {
    const intptr_t object = Self(receiver);
    const bool checkOnly = a2 != 0;
    if (FieldsOf(object)->viewState == nullptr || !CanEditCells(object)) return 0;
    ElementRange range{0, 0, 0, 0};
    int keyword = -1;
    if (!ResolveCellRange(object, a1, &range, &keyword)) return 0;
    const int16_t kind = SelectionKindOf(keyword);
    if (kind == kNothingSelected) return 0;
    RemoveFoundText(object);
    const bool multiple = FieldsOf(object)->multiHilite != 0;
    const int16_t selected = FieldsOf(object)->viewState->selectionKind;
    // An earlier selection stays only when it is of the same kind and the list allows several
    // hilites; new rows then join the old ones.
    if (selected != kNothingSelected && (selected != kind || !multiple)) ClearSelection(object);
    if (!checkOnly) {
        if (kind == kCellOpen) {
            OpenCell(object, range.firstRow - 1, range.firstColumn - 1, true);
        } else if (kind == kRowsSelected) {
            // Without multiple hilites a range shrinks to its first row: rows 3 to 7 become
            // SetRows from 2 to 2.
            const int32_t last = multiple ? range.lastRow : range.firstRow;
            SetRows(object, range.firstRow - 1, last - 1, true, kRowsSelected, nullptr);
            FieldsOf(object)->viewState->selectionKind = kRowsSelected;
        } else {
            const int32_t last = multiple ? range.lastColumn : range.firstColumn;
            PickListViewState* view = FieldsOf(object)->viewState;
            // The second test stops the loop at kMostColumns, however far the range runs.
            for (int32_t column = range.firstColumn; column <= last && column <= kMostColumns; ++column) {
                view->columnHilites[column - 1] = 1;
            }
            view->selectionKind = kColumnsSelected;
        }
    }
    contents::PostRedraw(object);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListSetHilite) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState == nullptr) return 0;
    RemoveFoundText(object);
    const int32_t rows = TableRows(object);
    CoordRect changed{0, 0, 0, 0};
    if (a1 == 0) {
        ClearSelection(object);
        SetRows(object, 0, rows - 1, false, kRowsSelected, &changed);
    } else if (FieldsOf(object)->multiHilite != 0) {
        SetRows(object, 0, rows - 1, true, kRowsSelected, &changed);
    } else {
        ClearSelection(object);
        // A list with single hilites answers a whole-list hilite with its first row alone.
        SetRows(object, 0, 0, true, kRowsSelected, &changed);
    }
    Send(object, msgSetPartChanged, 1);
    contents::RedrawChangedArea(object, changed);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListSetChunkHilite) {
    const intptr_t object = Self(receiver);
    const bool on = a1 != 0;
    if (FieldsOf(object)->viewState == nullptr) return 0;
    RemoveFoundText(object);
    ElementRange range{0, 0, 0, 0};
    if (!ResolveCellRange(object, a2, &range, nullptr)) return 1;
    // A range counts as whole rows when its columns read 1 to 0, meaning that no column was named;
    // cells and columns raise an error.
    const bool wholeRows = range.firstColumn == 1 && range.lastColumn == 0 && range.lastRow != 0;
    if (!wholeRows) {
        PluginCall(object, kHostRaiseFailure, contents::kPlayerErrorBadDimension);
        return 0;
    }
    // Leaving before ClearSelection keeps the present selection when several rows are asked of a
    // single-hilite list.
    if (FieldsOf(object)->multiHilite == 0 && range.lastRow > range.firstRow) return 1;
    ClearSelection(object);
    CoordRect changed{0, 0, 0, 0};
    SetRows(object, range.firstRow - 1, range.lastRow - 1, on, kRowsSelected, &changed);
    Send(object, msgSetPartChanged, 1);
    contents::RedrawChangedArea(object, changed);
    return 1;
}

}  // namespace qrvlst
