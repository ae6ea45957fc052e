// plugins/lists/qrvlst_p/pick_list_selection.h: the row hilites and the
// selection rule, and the mouse tracking over the grid (clicks, drags,
// Shift and Control, edge resizing, the mouse script messages). Rows and
// columns are counted from 0.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

constexpr int32_t kControlModifier = 0x100;
constexpr int32_t kShiftModifier = 0x200;
// The selection kind a click in the label corner leaves.
constexpr int16_t kLabelCornerSelected = 1;

// Writes value into the active flags of rows first..last; the rectangle of
// every row that changed joins *changed (null: not wanted). A set value
// makes state the selection kind.
void SetRows(intptr_t object, int32_t first, int32_t last, bool value, int16_t state, CoordRect* changed);
// Answers the new flag.
bool ToggleRow(intptr_t object, int32_t row, int16_t state);
// Forward from row 0 up to limit, or backward from limit to row 0; -1 when
// no row is hilited there.
int32_t FindHilitedRow(intptr_t object, bool forward, int32_t limit);
// The selection rule for one row, and the redraw of what it changed.
void SelectRow(intptr_t object, int16_t state, int32_t row, int32_t modifiers, bool dragging);
// Ends the selection, closing an open cell; false when the editor refused.
bool ClearSelection(intptr_t object);
// The hilite of row elements first..last, as the element property sets it.
void SetRowElementHilite(intptr_t object, int32_t first, int32_t last, bool value);

// The list's own handling of a press, a held button and a release outside
// the scroll bars: false when the event belongs to the cell editor.
bool TrackMouseDown(intptr_t object, CoordPoint point, int32_t modifiers, int32_t clicks);
bool TrackMouseStillDown(intptr_t object, CoordPoint point, int32_t modifiers);
bool TrackMouseUp(intptr_t object, CoordPoint point, int32_t modifiers);

// The row's rectangle over all the table's columns, cut to the content
// rectangle; empty when it is out of view.
CoordRect RowRectangle(intptr_t object, int32_t row);

}  // namespace qrvlst
