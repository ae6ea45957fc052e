// plugins/lists/qrvlst_p/pick_list_keys.cpp: the keys of a list whose
// cells can be typed into: the delimiters and the arrows move the open cell,
// every other key is edited into it; the function keys do nothing.
// Keys arrive as (character, modifiers, key code), the order the event
// dispatcher sends them in.
#include <algorithm>

#include "plugins/lists/qrvlst_p/pick_list_editing.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

constexpr uint8_t kEnterKey = 3;
constexpr uint8_t kReturnKey = 13;
constexpr uint8_t kLeftArrow = 28;
constexpr uint8_t kRightArrow = 29;
constexpr uint8_t kUpArrow = 30;
constexpr uint8_t kDownArrow = 31;
constexpr intptr_t kFirstFunctionKeyCode = 112;  // F1
constexpr intptr_t kLastFunctionKeyCode = 123;   // F12

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }
intptr_t Editor(intptr_t object) { return ClassDataOf(object)->cellEditField; }

int32_t ColumnCount(const PickListFields* fields) { return std::min<int32_t>(fields->columnLimit, kMostColumns); }

// The first shown column from from onward, or the last one from from
// backward; -1 when there is none.
int32_t ShownColumnAfter(const PickListFields* fields, int32_t from) {
    for (int32_t column = std::max(from, 0); column < ColumnCount(fields); ++column) {
        if (fields->columnWidths[column] != 0) return column;
    }
    return -1;
}
int32_t ShownColumnBefore(const PickListFields* fields, int32_t from) {
    for (int32_t column = std::min(from, ColumnCount(fields) - 1); column >= 0; --column) {
        if (fields->columnWidths[column] != 0) return column;
    }
    return -1;
}

// The table's delimiters, which the list keeps equal to its own.
uint8_t RowDelimiter(intptr_t object) {
    const intptr_t answer = CellCall(object, editor_cells::kGetRowDelimiter, FieldsOf(object)->viewState->cellTable);
    return static_cast<uint8_t>(answer < 0 ? FieldsOf(object)->rowDelimiter : answer);
}
uint8_t ColumnDelimiter(intptr_t object) {
    const intptr_t answer =
        CellCall(object, editor_cells::kGetColumnDelimiter, FieldsOf(object)->viewState->cellTable);
    return static_cast<uint8_t>(answer < 0 ? FieldsOf(object)->columnDelimiter : answer);
}

// Scrolls so that the column is the last one the cell area shows whole.
void ScrollToShowColumn(intptr_t object, int32_t column) {
    const CoordRect area = CellArea(object);
    const PickListFields* fields = FieldsOf(object);
    const int32_t width = std::max(1, area.right - area.left);
    const int32_t first = WalkColumns(fields, column + 1, -width, 0).column;
    int32_t shownBefore = 0;
    for (int32_t k = 0; k < first; ++k) shownBefore += fields->columnWidths[k] != 0 ? 1 : 0;
    ScrollColumns(object, kStepTo, shownBefore);
}

void MoveRight(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    const int32_t row = ClassDataOf(object)->editRow;
    const int32_t next = ShownColumnAfter(fields, ClassDataOf(object)->editColumn + 1);
    if (next >= 0) {
        MoveOpenCell(object, row, next, true);
        return;
    }
    const int32_t first = ShownColumnAfter(fields, 0);
    if (first < 0 || row + 1 > fields->rowLimit - 1) return;
    ScrollColumns(object, kStepTo, 0);
    MoveOpenCell(object, row + 1, first, true);
}

void MoveLeft(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    const int32_t row = ClassDataOf(object)->editRow;
    const int32_t column = ClassDataOf(object)->editColumn;
    const int32_t previous = column > 0 ? ShownColumnBefore(fields, column - 1) : -1;
    if (previous >= 0) {
        MoveOpenCell(object, row, previous, true);
        return;
    }
    const int32_t last = ShownColumnBefore(fields, ColumnCount(fields) - 1);
    if (last < 0 || row - 1 < 0) return;
    ScrollToShowColumn(object, last);
    MoveOpenCell(object, row - 1, last, true);
}

void MoveVertically(intptr_t object, int32_t rows) {
    const int32_t row = ClassDataOf(object)->editRow + rows;
    if (row < 0 || row > FieldsOf(object)->rowLimit - 1) return;
    MoveOpenCell(object, row, ClassDataOf(object)->editColumn, true);
}

// Answers whether the key moved, or tried to move, the open cell.
bool MoveKey(intptr_t object, uint8_t key, bool isControlKey) {
    const uint8_t rowDelimiter = RowDelimiter(object);
    if (key == ColumnDelimiter(object) || (isControlKey && key == kRightArrow && CaretAtCellEdge(object, key))) {
        MoveRight(object);
        return true;
    }
    const bool returnMoves = rowDelimiter == kReturnKey && (key == kReturnKey || key == kEnterKey);
    if (key == rowDelimiter || (isControlKey && (returnMoves || key == kDownArrow))) {
        MoveVertically(object, 1);
        return true;
    }
    if (isControlKey && key == kUpArrow) {
        MoveVertically(object, -1);
        return true;
    }
    if (isControlKey && key == kLeftArrow && CaretAtCellEdge(object, key)) {
        MoveLeft(object);
        return true;
    }
    return false;
}

// (character, modifiers, key code), for msgKey and msgControlKey alike.
intptr_t EditingKey(intptr_t object, Selector selector, bool isControlKey, intptr_t a1, intptr_t a2, intptr_t a3,
                    intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    if (!CanTypeIntoCells(object)) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    if (!CellIsOpen(object)) return 0;
    RemoveFoundText(object);
    const auto key = static_cast<uint8_t>(a1);
    if (MoveKey(object, key, isControlKey)) return 0;
    const intptr_t editor = Editor(object);
    ClassDataOf(object)->editTextChanged = 1;
    if (isControlKey) {
        Send(editor, msgControlKey, key == kEnterKey ? kReturnKey : key, a2, a3);
        return 0;
    }
    Send(editor, msgKey, key, a2, a3);
    CoordRect bounds{0, 0, 0, 0};
    Send(editor, msgGetRect, Unit(&bounds));
    Send(editor, msgRedrawArea, Unit(&bounds));
    Send(object, msgSetDataChanged, 1);
    return 0;
}

}  // namespace

QRV_PLUGIN_HANDLER(PickListKey) {
    return EditingKey(Self(receiver), selector, false, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Function keys are swallowed whatever the list's state.
QRV_PLUGIN_HANDLER(PickListControlKey) {
    if (a3 >= kFirstFunctionKeyCode && a3 <= kLastFunctionKeyCode) return 0;
    return EditingKey(Self(receiver), selector, true, a1, a2, a3, a4, a5, a6, a7, a8);
}

// (characters, modifiers, key codes, count)
QRV_PLUGIN_HANDLER(PickListKeyString) {
    const intptr_t object = Self(receiver);
    const auto* characters = reinterpret_cast<const uint8_t*>(a1);
    const auto* modifiers = reinterpret_cast<const uint16_t*>(a2);
    const auto* keyCodes = reinterpret_cast<const uint8_t*>(a3);
    if (characters == nullptr) return 0;
    for (intptr_t k = 0; k < a4; ++k) {
        Send(object, msgKey, characters[k], modifiers != nullptr ? modifiers[k] : 0,
             keyCodes != nullptr ? keyCodes[k] : 0);
    }
    return 0;
}

}  // namespace qrvlst
