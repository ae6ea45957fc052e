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

}  // namespace qrvlst
