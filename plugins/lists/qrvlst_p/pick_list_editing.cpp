// plugins/lists/qrvlst_p/pick_list_editing.cpp: the in-place cell editor.
#include "plugins/lists/qrvlst_p/pick_list_editing.h"

namespace qrvlst {

// FIXME: the open cell is only marked until the editor is built: no text
// is loaded, written back or sent as messages.
bool CanTypeIntoCells(intptr_t object) { return FieldsOf(object)->enabled != 0 && CanEditCells(object); }

void OpenCell(intptr_t object, int32_t row, int32_t column, bool) {
    if (FieldsOf(object)->lockText != 0) return;
    FieldsOf(object)->viewState->selectionKind = kCellOpen;
    ClassDataOf(object)->editRow = static_cast<int16_t>(row);
    ClassDataOf(object)->editColumn = static_cast<int16_t>(column);
}

bool CloseCell(intptr_t object, bool) {
    FieldsOf(object)->viewState->selectionKind = kNothingSelected;
    return true;
}

void MoveOpenCell(intptr_t object, int32_t row, int32_t column, bool scrollIntoView) {
    if (FieldsOf(object)->viewState->selectionKind == kCellOpen && !CloseCell(object, true)) return;
    OpenCell(object, row, column, scrollIntoView);
}

bool CaretAtCellEdge(intptr_t, int32_t) { return true; }

}  // namespace qrvlst
