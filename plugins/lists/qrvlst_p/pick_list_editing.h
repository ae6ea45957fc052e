// plugins/lists/qrvlst_p/pick_list_editing.h: the in-place editor of one
// cell: opening, closing with write-back and moving the open cell, with the
// "opencell" and "closecell" messages. Rows and columns are counted from 0.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// Editing keys are taken: the list is enabled, may be changed, and its
// cells can be edited.
bool CanTypeIntoCells(intptr_t object);
void OpenCell(intptr_t object, int32_t row, int32_t column, bool scrollIntoView);
// Answers whether the list may go on.
bool CloseCell(intptr_t object, bool redraw);
void MoveOpenCell(intptr_t object, int32_t row, int32_t column, bool scrollIntoView);
// The caret stands at the start (left arrow) or the end (any other key) of
// the open cell's text, with nothing selected.
bool CaretAtCellEdge(intptr_t object, int32_t key);

// This list has the cell open.
bool CellIsOpen(intptr_t object);
// The longest text the editor is given.
constexpr int32_t kEditorTextLimit = 32767;

// The cell-suite entries the editor and the Edit menu call (offsets in the
// suite; kCellNewTableEntry and its neighbours of pick_list.h are the same
// table).
namespace editor_cells {
constexpr int kGetRangeText = 0x024;
constexpr int kClearRange = 0x028;
constexpr int kCopyRange = 0x02C;
constexpr int kSetCellText = 0x040;
constexpr int kGetCellText = 0x044;
constexpr int kClearCell = 0x048;
constexpr int kGetCellSize = 0x04C;
constexpr int kGetAllText = 0x050;
constexpr int kPutAllText = 0x054;
constexpr int kClearTable = 0x058;
constexpr int kSetRowDelimiter = 0x05C;
constexpr int kGetRowDelimiter = 0x060;
constexpr int kSetColumnDelimiter = 0x064;
constexpr int kGetColumnDelimiter = 0x068;
// Counted from 1; a last of 0 runs to the table's end.
struct CellBlock {
    int32_t firstRow, firstColumn, lastRow, lastColumn;
};
}  // namespace editor_cells

}  // namespace qrvlst
