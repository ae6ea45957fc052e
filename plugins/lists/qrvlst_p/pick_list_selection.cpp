// plugins/lists/qrvlst_p/pick_list_selection.cpp: the row hilites and the
// mouse tracking.
#include "plugins/lists/qrvlst_p/pick_list_selection.h"

#include <algorithm>

namespace qrvlst {

// FIXME: the plain hilite writes below stand until the selection rule and
// the tracking are built: no anchor, no redraw of the changed rows, no
// mouse messages.
void SetRows(intptr_t object, int32_t first, int32_t last, bool value, int16_t state, CoordRect*) {
    int count = 0;
    uint8_t* hilites = CurrentRowHilites(object, &count);
    if (hilites == nullptr || count == 0) return;
    last = std::min(last, count - 1);
    for (int32_t row = std::max(first, 0); row <= last; ++row) hilites[row] = value ? 1 : 0;
    if (value) FieldsOf(object)->viewState->selectionKind = state;
}

bool ToggleRow(intptr_t object, int32_t row, int16_t state) {
    int count = 0;
    uint8_t* hilites = CurrentRowHilites(object, &count);
    if (hilites == nullptr || row < 0 || row >= count) return false;
    hilites[row] = hilites[row] != 0 ? 0 : 1;
    if (hilites[row] != 0) FieldsOf(object)->viewState->selectionKind = state;
    return hilites[row] != 0;
}

int32_t FindHilitedRow(intptr_t object, bool forward, int32_t limit) {
    int count = 0;
    const uint8_t* hilites = CurrentRowHilites(object, &count);
    if (hilites == nullptr) return -1;
    if (forward) {
        for (int32_t row = 0; row <= std::min(limit, count - 1); ++row)
            if (hilites[row] != 0) return row;
    } else {
        for (int32_t row = std::min(limit, count - 1); row >= 0; --row)
            if (hilites[row] != 0) return row;
    }
    return -1;
}

void SelectRow(intptr_t object, int16_t state, int32_t row, int32_t, bool) {
    if (row < 0 || row >= TableRows(object)) return;
    if (FieldsOf(object)->multiHilite == 0) SetRows(object, 0, TableRows(object) - 1, false, state, nullptr);
    SetRows(object, row, row, true, state, nullptr);
}

bool ClearSelection(intptr_t object) {
    Deselect(object);
    return true;
}

void SetRowElementHilite(intptr_t object, int32_t first, int32_t last, bool value) {
    SetRows(object, first, FieldsOf(object)->multiHilite != 0 ? last : first, value, kRowsSelected, nullptr);
}

bool TrackMouseDown(intptr_t, CoordPoint, int32_t, int32_t) { return true; }
bool TrackMouseStillDown(intptr_t, CoordPoint, int32_t) { return true; }
bool TrackMouseUp(intptr_t, CoordPoint, int32_t) { return true; }

}  // namespace qrvlst
