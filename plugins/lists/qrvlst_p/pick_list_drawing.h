// plugins/lists/qrvlst_p/pick_list_drawing.h: the pick list on the card: its
// grid (column labels, grid lines, cells, row hilites, the open cell's
// editor), drawn through the class's shared text fields, and the handlers
// of its frame, scroll bars, scroll positions and colours. Rows and columns
// are counted from 0 here.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// Colour-table indexes the drawing uses.
constexpr int16_t kPickListWhite = 0;
constexpr int16_t kPickListBlack = 255;
constexpr int16_t kPickListGrey = 247;  // grid lines, the bars' corner, the dimmed look

// The grid inside the update area, in card coordinates: labels first, then
// grid lines, cells and hilites clipped to the cell area, then the open
// cell's editor. The view must be laid out (LayOutView) before.
void DrawPickListGrid(intptr_t object, const CoordRect& update);
// The label of a column without a name: "col " and its number from 1.
void DefaultColumnLabel(int column, char* out, int size);

// Display handlers.
QRV_PLUGIN_HANDLER(PickListDraw);
QRV_PLUGIN_HANDLER(PickListCommitChanges);
QRV_PLUGIN_HANDLER(PickListSetEnable);
QRV_PLUGIN_HANDLER(PickListChangeNotice);
QRV_PLUGIN_HANDLER(PickListSetScrollPosition);
QRV_PLUGIN_HANDLER(PickListGetScrollPosition);
QRV_PLUGIN_HANDLER(PickListGetVisibleCount);
QRV_PLUGIN_HANDLER(PickListGetTextHeight);
QRV_PLUGIN_HANDLER(PickListSetForeColor);
QRV_PLUGIN_HANDLER(PickListGetForeColor);
QRV_PLUGIN_HANDLER(PickListSetBackColor);
QRV_PLUGIN_HANDLER(PickListGetBackColor);

}  // namespace qrvlst
