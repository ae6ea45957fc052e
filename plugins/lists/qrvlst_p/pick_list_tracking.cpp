// plugins/lists/qrvlst_p/pick_list_tracking.cpp: the mouse over a pick list:
// presses, held buttons and releases go to a scroll bar, to the list's own
// tracking (row hiliting, edge resizing, the mouse script messages) or to
// the cell editor; and the pointer shape over each area.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

// Cursor ids: the player's text cursor and the arrow; the two resize
// cursors come from the cursor resource library.
constexpr int16_t kArrowCursor = 0;
constexpr int16_t kTextCursor = 1;
constexpr int16_t kRowResizeCursor = 3997;
constexpr int16_t kColumnResizeCursor = 3998;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }

// A message to another object, through the list's host.
intptr_t SendTo(intptr_t object, intptr_t target, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                intptr_t a4 = 0) {
    return PluginCall(object, kHostSendMessage, target, selector, a1, a2, a3, a4, 0, 0, 0, 0);
}

// Asked by message each time, apart from CanEditCells; while it holds, TrackMouseStillDown and
// TrackMouseUp answer true early, so neither a script message nor a call to the cell editor
// follows.
bool InEditMode(intptr_t object) { return Send(object, msgGetEditMode) != 0; }

// Top and left belong to the rectangle, bottom and right do not: with top 0 and bottom 10, v 9 is
// inside and v 10 is outside.
bool Contains(const CoordRect& rect, CoordPoint point) {
    return point.v >= rect.top && point.v < rect.bottom && point.h >= rect.left && point.h < rect.right;
}

// A cell that can be typed into takes its clicks itself: no mouse message.
bool CellClaimsMouse(intptr_t object, const CellHit& hit) {
    // PointToCell answers -1 above or left of the cell area, so a click on a label is not claimed
    // even in an editable list.
    const PickListFields* fields = FieldsOf(object);
    return fields->editEnabled != 0 && fields->lockText == 0 && hit.row >= 0 && hit.column >= 0;
}

bool OnOpenCell(intptr_t object, const CellHit& hit) {
    const PickListClassData* data = ClassDataOf(object);
    return View(object)->selectionKind == kCellOpen && hit.row == data->editRow && hit.column == data->editColumn;
}

// The event belongs to the cell editor when it lies on the open cell.
bool TakenByList(intptr_t object, const CellHit& hit) {
    // Reads the hitPart that HitTest stored last, while hit comes from the current point. False
    // makes the mouse handlers pass the event on to the cell editor; true ends it here.
    return !(View(object)->hitPart == kAreaCell && OnOpenCell(object, hit));
}

// "row,column" counted from 1 and a return; the label row is row 0.
void SendMouseMessage(intptr_t object, const char* name, const CellHit& hit) {
    // The name goes out as a length byte followed by its characters, so it must stay within 31
    // bytes; "mousedown" gives a first byte of 9.
    uint8_t message[32] = {0};
    message[0] = static_cast<uint8_t>(std::strlen(name));
    std::memcpy(message + 1, name, message[0]);
    char parameter[32] = {0};
    // Adding 1 turns row 2, column 0 into "3,1" and a return, and turns the -1 of a point above
    // the cells into 0.
    std::snprintf(parameter, sizeof parameter, "%d,%d\r", static_cast<int>(hit.row + 1),
                  static_cast<int>(hit.column + 1));
    PluginCall(object, kHostSendScriptMessage, object, Unit(message), Unit(parameter));
}

void SendMouseMessageInContent(intptr_t object, const char* name, CoordPoint point, const CellHit& hit) {
    if (CellClaimsMouse(object, hit) || !Contains(View(object)->contentRect, point)) return;
    SendMouseMessage(object, name, hit);
}

using Cleanup = void (*)(intptr_t);

// Each BeginBatch needs its EndBatch on the same path: the cleanup pushed here is popped there
// with the same function and object, so a return between the two would leave the batch and the
// cleanup standing.
void BeginBatch(intptr_t object) {
    Send(object, msgDrawingBatch, 1);
    PluginCall(object, kHostPushCleanup, reinterpret_cast<intptr_t>(static_cast<Cleanup>(EndDrawingBatchCleanup)),
               object);
}

void EndBatch(intptr_t object) {
    PluginCall(object, kHostPopCleanup, reinterpret_cast<intptr_t>(static_cast<Cleanup>(EndDrawingBatchCleanup)),
               object);
    Send(object, msgDrawingBatch, 0);
}

// Only a column drag records which column it is, because all rows share one rowHeight. Start and
// current begin equal, so a press without movement yields a distance of 0.
void StartResize(intptr_t object, bool columns, int16_t column, CoordPoint point) {
    PickListClassData* data = ClassDataOf(object);
    data->resizing = 1;
    data->resizingColumns = columns ? 1 : 0;
    if (columns) data->resizeColumn = column;
    data->resizeStart = point;
    data->resizeCurrent = point;
}

// The dragged edge's new size; the part is marked changed even when the
// mouse came back to where it started.
void ApplyResize(intptr_t object) {
    const PickListClassData* data = ClassDataOf(object);
    const CoordRect area = CellArea(object);
    if (data->resizingColumns != 0) {
        // Only the distance between press and release counts: a press at h 120 released at h 90
        // makes a column of width 50 into one of 20.
        const int32_t moved = data->resizeCurrent.h - data->resizeStart.h;
        const int32_t column = data->resizeColumn;
        if (moved != 0 && column >= 0 && column < kMostColumns) {
            int32_t entry = FieldsOf(object)->columnWidths[column] + moved;
            // A width of 1 or less, negative ones included, becomes 0, which ColumnPitch treats as
            // a hidden column without even its separator pixel. Width 50 dragged by -49 gives 1
            // and so hides the column.
            if (entry <= 1) entry = 0;
            // No column gets wider than the cell area; the inner max keeps the limit from going
            // negative when the area is empty or inverted.
            entry = std::min<int32_t>(entry, std::max(0, area.right - area.left));
            FieldsOf(object)->columnWidths[column] = static_cast<int16_t>(entry);
            // The new width changes the scrollable range, so the positions are clamped first; the
            // bar takes its values from them and must be updated afterwards.
            ReclampColumns(object);
            UpdateColumnBar(object, false);
            PluginCall(object, kHostPostRedraw, object);
        }
    } else {
        const int32_t moved = data->resizeCurrent.v - data->resizeStart.v;
        if (moved != 0) {
            int32_t height = FieldsOf(object)->rowHeight + moved;
            const int32_t least = FieldsOf(object)->textSettings->textSize;
            // Unlike a column, a row cannot be dragged away: the text size is the floor. The cap
            // by the cell area comes after it and wins, so text size 12 in an area 8 high gives 8.
            if (height <= least) height = least;
            height = std::min<int32_t>(height, std::max(0, area.bottom - area.top));
            FieldsOf(object)->rowHeight = static_cast<int16_t>(height);
            ReclampRows(object);
            PluginCall(object, kHostPostRedraw, object);
        }
    }
    Send(object, msgSetPartChanged, 1);
}

// The area under the point, kept for the held button and the release.
void HitTest(intptr_t object, CoordPoint point) {
    // Stores part and detail in the view state, where the tracking functions and TakenByList read
    // them. The held-button and release handlers do not call this, so they work with the last
    // stored part.
    int32_t detail = 0;
    const AreaCode part = AreaAtPoint(object, point, &detail);
    View(object)->hitPart = part;
    View(object)->hitDetail = static_cast<int16_t>(detail);
}

// A hidden or disabled list lets the whole press pass by.
bool Ignores(intptr_t object) { return Send(object, msgGetVisible) == 0 || FieldsOf(object)->enabled == 0; }

intptr_t BarAt(intptr_t object, int16_t part) {
    if (part == kAreaHorizontalBar) return View(object)->horizontalBar;
    if (part == kAreaVerticalBar) return View(object)->verticalBar;
    return 0;
}

bool IsBarPart(int16_t part) { return part == kAreaHorizontalBar || part == kAreaVerticalBar; }

// The bar handles the event inside a drawing batch of the list. A bar that does not exist is 0 and
// the event is dropped before any batch begins.
void PassToBar(intptr_t object, intptr_t bar, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    if (bar == 0) return;
    BeginBatch(object);
    SendTo(object, bar, selector, a1, a2, a3, a4);
    EndBatch(object);
}

void PassToEditor(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4) {
    const intptr_t editor = ClassDataOf(object)->cellEditField;
    if (editor != 0) SendTo(object, editor, selector, a1, a2, a3, a4);
}

// The id is first turned into an image; when the host answers 0 for it, the current cursor stays
// as it is.
void UseCursorById(intptr_t object, int16_t id) {
    const intptr_t image = PluginCall(object, kHostCursorById, id);
    if (image != 0) PluginCall(object, kHostUseCursor, image);
}

const CoordPoint* PointOf(intptr_t unit) { return reinterpret_cast<const CoordPoint*>(unit); }

}  // namespace

// Expects HitTest to have run for this point, since the part and detail come from the view state.
// The answer is false only when the press lies on the open cell, which sends it on to the editor.
bool TrackMouseDown(intptr_t object, CoordPoint point, int32_t modifiers, int32_t clicks) {
    PickListClassData* data = ClassDataOf(object);
    // A press starts a new track: nothing of the last one carries over.
    data->trackingRows = 0;
    data->plainClick = 0;
    data->resizing = 0;
    const int16_t part = View(object)->hitPart;
    const int16_t detail = View(object)->hitDetail;
    const CellHit hit = PointToCell(object, point);
    BeginBatch(object);
    switch (part) {
    case kAreaLabelCorner:
        if (CanEditCells(object) && FieldsOf(object)->autoHilite != 0) {
            SelectRow(object, kLabelCornerSelected, 0, 0, false);
        }
        break;
    case kAreaColumnEdge:
        if (FieldsOf(object)->colResize != 0) StartResize(object, true, detail, point);
        break;
    case kAreaRowEdge:
        // The colResize flag governs row edges as well as column edges; detail is passed along,
        // but StartResize keeps it only for columns.
        if (FieldsOf(object)->colResize != 0) StartResize(object, false, detail, point);
        break;
    case kAreaCell: {
        View(object)->foundTextShown = 0;
        const intptr_t owner = Send(object, msgGetOwner);
        if (owner != 0) SendTo(object, owner, msgSetHilitedChunk, 0, 0);
        const PickListFields* fields = FieldsOf(object);
        if (CanEditCells(object)) {
            fields = FieldsOf(object);
            // In an editable list a press outside the row and column limits leaves the open cell
            // where it is, and it does not fall through to row selection either.
            if (hit.row >= 0 && hit.row < fields->rowLimit && hit.column >= 0 && hit.column < fields->columnLimit) {
                // The move comes before TakenByList compares the hit with editRow and editColumn,
                // so the answer reflects the cell that is open after the move.
                MoveOpenCell(object, hit.row, hit.column, false);
            }
        } else if (clicks <= 1 && fields->autoHilite != 0 && hit.row >= 0 && hit.row < fields->rowLimit) {
            // Only a first click selects; with a click count of 2 or more the press goes to the
            // plainClick branch and the selection is left alone.
            SelectRow(object, kRowsSelected, hit.row, modifiers, false);
            data = ClassDataOf(object);
            data->lastTrackedRow = static_cast<int16_t>(hit.row);
            data->lastTrackedColumn = static_cast<int16_t>(hit.column);
            // Lets TrackMouseStillDown extend the selection while the button is held; the row
            // stored above is what it compares against, so nothing is reselected until the mouse
            // reaches another row.
            data->trackingRows = 1;
        } else {
            ClassDataOf(object)->plainClick = 1;
        }
        break;
    }
    default: break;
    }
    // The batch is closed before the script message goes out, so the script's handler runs outside
    // it.
    EndBatch(object);
    // Exactly 2 clicks make a "doubleclick", sent instead of "mousedown"; a third click counts as
    // "mousedown" again.
    SendMouseMessageInContent(object, clicks == 2 ? "doubleclick" : "mousedown", point, hit);
    return TakenByList(object, hit);
}

bool TrackMouseStillDown(intptr_t object, CoordPoint point, int32_t modifiers) {
    // Recorded before the edit mode check so that a resize is followed in that mode too. Nothing
    // is resized yet; TrackMouseUp applies the distance.
    if (ClassDataOf(object)->resizing != 0) ClassDataOf(object)->resizeCurrent = point;
    if (InEditMode(object)) return true;
    const CellHit hit = PointToCell(object, point);
    // Selection and scrolling run between this call and kHostEndUpdate, so no return may be added
    // in between.
    PluginCall(object, kHostBeginUpdate, object);
    const PickListClassData* data = ClassDataOf(object);
    if (data->trackingRows != 0 && hit.row != data->lastTrackedRow) {
        int32_t row = hit.row;
        const CoordRect content = View(object)->contentRect;
        // Below the content the view moves one row forward, and the row is then looked up at the
        // last line inside: with bottom 200 that is v 199. It is held to the table's last row, 49
        // in a table of 50.
        if (point.v >= content.bottom) {
            ScrollRows(object, kStepForward);
            const CoordPoint bottom{static_cast<int16_t>(content.bottom - 1), point.h};
            row = std::min(PointToCell(object, bottom).row, TableRows(object) - 1);
        } else if (point.v < CellArea(object).top) {
            ScrollRows(object, kStepBack);
            // Read after the scroll, so the row that has just come into view at the top is the one
            // selected.
            row = View(object)->firstVisibleRow;
        }
        if (row >= 0 && row < FieldsOf(object)->rowLimit) {
            // With Control held, the modifiers pass through unchanged; otherwise Shift alone is
            // used, whatever else is down, so that dragging extends the selection.
            const int32_t rule = (modifiers & kControlModifier) != 0 ? modifiers : kShiftModifier;
            SelectRow(object, kRowsSelected, row, rule, true);
            PickListClassData* tracked = ClassDataOf(object);
            // Keeps the row under the mouse, not the one chosen after scrolling, because the next
            // call compares its own hit.row with this value.
            tracked->lastTrackedRow = static_cast<int16_t>(hit.row);
            tracked->lastTrackedColumn = static_cast<int16_t>(hit.column);
        }
    }
    PluginCall(object, kHostEndUpdate, object);
    SendMouseMessageInContent(object, "mousestilldown", point, hit);
    return TakenByList(object, hit);
}

bool TrackMouseUp(intptr_t object, CoordPoint point, int32_t) {
    View(object)->anchorRow = -1;
    PickListClassData* data = ClassDataOf(object);
    data->trackingRows = 0;
    // A resize is finished before the edit mode check below, and the release point replaces the
    // last one seen while the button was held.
    if (data->resizing != 0) {
        data->resizing = 0;
        data->resizeCurrent = point;
        ApplyResize(object);
    }
    if (InEditMode(object)) return true;
    const CellHit hit = PointToCell(object, point);
    SendMouseMessageInContent(object, "mouseup", point, hit);
    return TakenByList(object, hit);
}

// (point)
QRV_PLUGIN_HANDLER(PickListAdjustCursor) {
    const intptr_t object = Self(receiver);
    const CoordPoint* point = PointOf(a1);
    if (point == nullptr || View(object) == nullptr || Ignores(object)) return 0;
    // Moving the mouse renews the stored part as well, not only a press. An answer of 1 means the
    // pointer has been dealt with here; other areas are left to the card object's handling.
    HitTest(object, *point);
    int16_t cursor = kArrowCursor;
    switch (View(object)->hitPart) {
    case kAreaCell:
        if (!CanEditCells(object) || FieldsOf(object)->lockText != 0) {
            return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
        }
        cursor = kTextCursor;
        break;
    case kAreaColumnEdge:
    case kAreaRowEdge: {
        if (FieldsOf(object)->colResize == 0) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
        const bool columns = View(object)->hitPart == kAreaColumnEdge;
        if (InEditMode(object)) {
            const intptr_t owner = Send(object, msgGetOwner);
            // In edit mode, while another part is the owner's selected one, the edge gets no
            // resize cursor; answering 1 leaves the pointer unchanged.
            const intptr_t selected = owner != 0 ? SendTo(object, owner, msgGetSelectedPart) : 0;
            if (selected != 0 && selected != object) return 1;
        }
        cursor = columns ? kColumnResizeCursor : kRowResizeCursor;
        break;
    }
    case kAreaHorizontalBar:
    case kAreaVerticalBar: cursor = kArrowCursor; break;
    default: return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    UseCursorById(object, cursor);
    return 1;
}

// (point, event part, modifiers, click count)
QRV_PLUGIN_HANDLER(PickListMouseDown) {
    const intptr_t object = Self(receiver);
    const CoordPoint* point = PointOf(a1);
    if (point == nullptr || View(object) == nullptr) return 0;
    // The hit is stored even for a press that Ignores then turns away, so hitPart names the area
    // of this press in either case.
    HitTest(object, *point);
    if (Ignores(object)) return 0;
    const int16_t part = View(object)->hitPart;
    if (IsBarPart(part)) {
        PassToBar(object, BarAt(object, part), selector, a1, a2, a3, a4);
        return 0;
    }
    if (!TrackMouseDown(object, *point, static_cast<int32_t>(a3), static_cast<int32_t>(a4))) {
        PassToEditor(object, selector, a1, a2, a3, a4);
    }
    return 0;
}

// (point, event part, modifiers)
QRV_PLUGIN_HANDLER(PickListMouseStillDown) {
    const intptr_t object = Self(receiver);
    const CoordPoint* point = PointOf(a1);
    if (point == nullptr || View(object) == nullptr || Ignores(object)) return 0;
    // No new hit test here: the stored part decides, so a drag begun on a scroll bar keeps going
    // to that bar although the point has moved off it.
    const int16_t part = View(object)->hitPart;
    if (IsBarPart(part)) {
        PassToBar(object, BarAt(object, part), selector, a1, a2, a3, 0);
        return 0;
    }
    if (!TrackMouseStillDown(object, *point, static_cast<int32_t>(a3))) PassToEditor(object, selector, a1, a2, a3, 0);
    return 0;
}

// (point, event part, modifiers)
QRV_PLUGIN_HANDLER(PickListMouseUp) {
    const intptr_t object = Self(receiver);
    const CoordPoint* point = PointOf(a1);
    if (point == nullptr || View(object) == nullptr || Ignores(object)) return 0;
    const int16_t part = View(object)->hitPart;
    if (IsBarPart(part)) {
        // The script hears "scroll" with H or V before the bar gets the release, and only on
        // release, not while the button is held.
        const auto& name = "scroll"_pascal;
        const char* parameter = part == kAreaHorizontalBar ? "H\r" : "V\r";
        PluginCall(object, kHostSendScriptMessage, object, Unit(name), Unit(parameter));
        PassToBar(object, BarAt(object, part), selector, a1, a2, a3, 0);
        return 0;
    }
    if (!TrackMouseUp(object, *point, static_cast<int32_t>(a3))) PassToEditor(object, selector, a1, a2, a3, 0);
    PluginCall(object, kHostPostRedraw, object);
    return 0;
}

}  // namespace qrvlst
