// plugins/lists/qrvlst_p/pick_list_editing.cpp: the in-place cell editor
// (the class's shared editing field laid over one cell, its text written
// back at closing) and the handlers of the list's editing state: idle time,
// selection and activation passed to the editor, and the questions the card
// asks about editing.
#include "plugins/lists/qrvlst_p/pick_list_editing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

using editor_cells::kClearCell;
using editor_cells::kGetCellSize;
using editor_cells::kGetCellText;
using editor_cells::kSetCellText;

constexpr const auto& kOpenCellMessage = "opencell"_pascal;
constexpr const auto& kCloseCellMessage = "closecell"_pascal;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
PickListViewState* View(intptr_t object) { return FieldsOf(object)->viewState; }
intptr_t Editor(intptr_t object) { return ClassDataOf(object)->cellEditField; }
intptr_t TableOf(intptr_t object) { return View(object) == nullptr ? 0 : View(object)->cellTable; }

void PostRedraw(intptr_t object) { PluginCall(object, kHostPostRedraw, object); }

uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }
int32_t SizeOf(intptr_t object, intptr_t handle) {
    return handle == 0 ? 0 : static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle));
}

// The cell's text in a new handle (empty for a cell outside the table), or
// 0 when no handle could be had. The caller frees it.
intptr_t CellText(intptr_t object, int32_t row, int32_t column) {
    const intptr_t text = PluginCall(object, kHostAllocateHandle, 0);
    if (text == 0) return 0;
    if (CellCall(object, kGetCellText, TableOf(object), row + 1, column + 1, text) != 0) {
        PluginCall(object, kHostResizeHandle, text, 0);
    }
    return text;
}

bool SameBytes(intptr_t object, intptr_t first, intptr_t second) {
    const int32_t size = SizeOf(object, first);
    if (size != SizeOf(object, second)) return false;
    return size == 0 || std::memcmp(BytesOf(first), BytesOf(second), static_cast<size_t>(size)) == 0;
}

// "row,column" counted from 1, and a return.
void SendCellMessage(intptr_t object, const uint8_t* name, int32_t row, int32_t column) {
    char parameter[32];
    std::snprintf(parameter, sizeof parameter, "%d,%d\r", static_cast<int>(row + 1), static_cast<int>(column + 1));
    PluginCall(object, kHostSendScriptMessage, object, Unit(name), Unit(parameter));
}

CoordRect Grown(CoordRect rect) {
    return CoordRect{static_cast<int16_t>(rect.top - 1), static_cast<int16_t>(rect.left - 1),
                     static_cast<int16_t>(rect.bottom + 1), static_cast<int16_t>(rect.right + 1)};
}

// One scrolling step toward the cell on each axis where it is not wholly in
// view; the steps may reach past the scrollable range to get there.
void StepTowardCell(intptr_t object, int32_t row, int32_t column) {
    const CoordRect cell = CellRectangle(object, row, column, row, column);
    const CoordRect area = CellArea(object);
    const CoordRect content = View(object)->contentRect;
    const int32_t rowHeight = std::max<int32_t>(1, FieldsOf(object)->rowHeight);
    const int32_t rowMaximum = row + (content.top - content.bottom) / rowHeight + 1;
    if (cell.top < area.top) {
        ScrollRows(object, kStepBack, 0, rowMaximum);
    } else if (cell.bottom > content.bottom + 1) {
        ScrollRows(object, kStepForward, 0, rowMaximum);
    }
    if (cell.right > content.right + 1) {
        ScrollColumns(object, kStepForward, 0, column);
    } else if (cell.left < area.left) {
        ScrollColumns(object, kStepBack, 0, column);
    }
}

// Gives the editor the open cell's text and puts it over the cell.
void PlaceEditor(intptr_t object, int32_t row, int32_t column, bool selectAll) {
    const intptr_t editor = Editor(object);
    PluginCall(object, kHostBeginUpdate, editor);
    const CoordRect cell = CellRectangle(object, row, column, row, column);
    const CoordRect area = CellArea(object);
    const intptr_t text = CellText(object, row, column);
    const int32_t length = std::min(SizeOf(object, text), kEditorTextLimit);
    Send(editor, msgSetText, Unit(BytesOf(text)), length);
    if (text != 0) PluginCall(object, kHostFreeHandle, text);
    Send(object, msgSetSelected, 1);
    Send(editor, msgActivate, 1);
    Send(editor, msgSetSelected, 1);
    CoordRect bounds = Grown(cell);
    Send(editor, msgSetRect, Unit(&bounds));
    if (selectAll) Send(editor, msgSetSelection, 0, kEditorTextLimit);
    // A cell partly scrolled out at the left or top would put the editor
    // over the labels or outside the list.
    const bool clipped = cell.left < area.left || cell.top < area.top;
    Send(editor, msgSetVisible, clipped ? 0 : 1);
    PluginCall(object, kHostEndUpdate, editor);
}

// After closing, a view scrolled to a column or row that only the open
// cell kept in range goes back into the range.
void ReclampAfterClose(intptr_t object) {
    int32_t index = 0;
    const int32_t lastColumn = LastFirstColumn(object, &index);
    PickListViewState* view = View(object);
    if (view->firstVisibleColumn > lastColumn) {
        view->firstVisibleColumn = static_cast<int16_t>(lastColumn);
        view->firstVisibleColumnIndex = static_cast<int16_t>(index);
        view->horizontalPosition = ColumnPosition(FieldsOf(object), lastColumn);
        UpdateColumnBar(object, false);
    }
    if (View(object)->firstVisibleRow > LastFirstRow(object)) {
        ReclampRows(object);
        UpdateRowBar(object, false);
    }
}

}  // namespace

bool CanTypeIntoCells(intptr_t object) {
    if (FieldsOf(object)->enabled == 0) return false;
    if (Send(object, msgGetCantModify) != 0) return false;
    return CanEditCells(object);
}

bool CellIsOpen(intptr_t object) {
    const PickListViewState* view = View(object);
    return view != nullptr && view->selectionKind == kCellOpen;
}

void OpenCell(intptr_t object, int32_t row, int32_t column, bool scrollIntoView) {
    if (View(object) == nullptr || Editor(object) == 0) return;
    View(object)->reopenPending = 0;
    if (Send(object, msgGetCantModify) != 0 || FieldsOf(object)->lockText != 0) return;
    if (!CellIsOpen(object)) {
        if (View(object)->selectionKind != kNothingSelected) {
            ClearSelection(object);
            PostRedraw(object);
        }
        View(object)->selectionKind = kCellOpen;
    }
    PickListClassData* data = ClassDataOf(object);
    data->editRow = static_cast<int16_t>(row);
    data->editColumn = static_cast<int16_t>(column);
    // The editor is shared: it must ask this list whether it may edit.
    Send(Editor(object), msgSetOwner, object);
    if (scrollIntoView) StepTowardCell(object, row, column);
    PlaceEditor(object, row, column, scrollIntoView);
    SendCellMessage(object, kOpenCellMessage, row, column);
}

bool CloseCell(intptr_t object, bool redraw) {
    if (!CellIsOpen(object)) return true;
    const intptr_t editor = Editor(object);
    const int32_t row = ClassDataOf(object)->editRow;
    const int32_t column = ClassDataOf(object)->editColumn;
    const auto edited = reinterpret_cast<intptr_t>(Send(editor, msgGetText));
    // An editor without a text knows nothing to store: the cell is kept.
    bool changed = edited != 0 && ClassDataOf(object)->editTextChanged != 0;
    if (edited != 0 && !changed) {
        const intptr_t stored = CellText(object, row, column);
        changed = !SameBytes(object, edited, stored);
        if (stored != 0) PluginCall(object, kHostFreeHandle, stored);
    }
    if (changed) {
        if (SizeOf(object, edited) == 0) {
            CellCall(object, kClearCell, TableOf(object), row + 1, column + 1);
        } else {
            CellCall(object, kSetCellText, TableOf(object), row + 1, column + 1, edited);
        }
        ResizeRowHilites(object);
        Send(object, msgSetDataChanged, 1);
    }
    Send(editor, msgSetVisible, 0);
    Send(editor, msgSetText, 0, 0);
    View(object)->selectionKind = kNothingSelected;
    if (FieldsOf(object)->dataScroll != 0 && View(object)->reopenPending == 0) ReclampAfterClose(object);
    if (redraw) PostRedraw(object);
    if (changed) {
        ClassDataOf(object)->editTextChanged = 0;
        SendCellMessage(object, kCloseCellMessage, row, column);
    }
    return true;
}

void MoveOpenCell(intptr_t object, int32_t row, int32_t column, bool scrollIntoView) {
    PickListViewState* view = View(object);
    if (view == nullptr) return;
    view->scrollIntoView = scrollIntoView ? 1 : 0;
    const PickListFields* fields = FieldsOf(object);
    if (row < 0 || row >= fields->rowLimit || column < 0 || column >= fields->columnLimit) return;
    if (CellIsOpen(object)) {
        const PickListClassData* data = ClassDataOf(object);
        if (data->editRow == row && data->editColumn == column) return;
        View(object)->reopenPending = 1;
        // A "closecell" handler that opens or clears something else clears
        // the flag and so wins over this move.
        if (CloseCell(object, true) && View(object)->reopenPending != 0) OpenCell(object, row, column, scrollIntoView);
    } else {
        OpenCell(object, row, column, scrollIntoView);
    }
    View(object)->reopenPending = 0;
}

bool CaretAtCellEdge(intptr_t object, int32_t key) {
    int32_t start = 0;
    int32_t end = 0;
    const intptr_t editor = Editor(object);
    Send(editor, msgGetSelection, Unit(&start), Unit(&end));
    if (start != end) return false;
    if (key == 28) return start == 0;
    // The end of the text being edited: the stored cell lags behind typing.
    const auto text = reinterpret_cast<intptr_t>(Send(editor, msgGetText));
    return start >= SizeOf(object, text);
}

// Handlers of the editing state.

QRV_PLUGIN_HANDLER(PickListIdle) {
    const intptr_t object = Self(receiver);
    PickListViewState* view = View(object);
    if (view != nullptr && view->cachedContents != 0) {
        PluginCall(object, kHostFreeHandle, view->cachedContents);
        View(object)->cachedContents = 0;
    }
    if (CanEditCells(object) && CellIsOpen(object)) return Send(Editor(object), msgIdle, a1, a2, a3, a4, a5);
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PickListSetSelected) {
    const intptr_t object = Self(receiver);
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (CellIsOpen(object)) Send(Editor(object), msgSetSelected, a1);
    return answer;
}

QRV_PLUGIN_HANDLER(PickListActivateText) {
    const intptr_t object = Self(receiver);
    if (a1 != 0) RemoveFoundText(object);
    if (View(object) != nullptr) View(object)->foundTextShown = 0;
    if (CanEditCells(object) && CellIsOpen(object)) Send(Editor(object), msgActivateText, a1);
    return 0;
}

QRV_PLUGIN_HANDLER(PickListGetDeleteTarget) {
    const intptr_t object = Self(receiver);
    if (CanTypeIntoCells(object)) return object;
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PickListAllowsTextEditing) { return CanEditCells(Self(receiver)) ? 1 : 0; }

QRV_PLUGIN_HANDLER(PickListIsEditable) {
    const intptr_t object = Self(receiver);
    const PickListFields* fields = FieldsOf(object);
    if (fields->lockText != 0 && fields->autoHilite == 0 && !CanEditCells(object)) return 0;
    return 1;
}

// (flag): 0 ends editing, any other begins it.
QRV_PLUGIN_HANDLER(PickListEndEditing) {
    const intptr_t object = Self(receiver);
    const auto cleanup = reinterpret_cast<intptr_t>(&EndDrawingBatchCleanup);
    Send(object, msgDrawingBatch, 1);
    PluginCall(object, kHostPushCleanup, cleanup, object);
    if (CanEditCells(object)) {
        if (a1 == 0) {
            if (!ClearSelection(object)) {
                PluginCall(object, kHostPopCleanup, cleanup, object);
                Send(object, msgDrawingBatch, 0);
                return 0;
            }
            PostRedraw(object);
        } else {
            const PickListClassData* data = ClassDataOf(object);
            if (data->cellDrawField != 0) Send(data->cellDrawField, msgSetOwner, object);
            if (ClassDataOf(object)->cellEditField != 0) Send(ClassDataOf(object)->cellEditField, msgSetOwner, object);
        }
    }
    if (FieldsOf(object)->enabled != 0) SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    PluginCall(object, kHostPopCleanup, cleanup, object);
    Send(object, msgDrawingBatch, 0);
    return 1;
}

}  // namespace qrvlst
