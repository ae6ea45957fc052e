// plugins/lists/qrvlst_p/pick_list_contents.h: the pick list as scripts reach
// its cells: the list as a container (put, get), the insert and delete of
// rows and columns with their command and tell messages, the select command,
// the hilite property and commands, the element counts, the find command's
// hooks, and the script functions hilitedrows, visiblerows and visiblecols
// with the global insert command. Rows and columns count from 1 here, as in
// scripts.
#pragma once
#include <cstdint>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// In a namespace of their own, apart from the other handlers' names.
namespace contents {

// The CELL suite entries these handlers call, beside those of pick_list.h.
enum CellSuiteEntry : int {
    kCellEntryPutRangeText = 0x020,
    kCellEntryGetRangeText = 0x024,
    kCellEntryClearRange = 0x028,
    kCellEntryInsertRows = 0x030,
    kCellEntryInsertColumns = 0x034,
    kCellEntryDeleteRows = 0x038,
    kCellEntryDeleteColumns = 0x03C,
    kCellEntrySetCellText = 0x040,
    kCellEntryGetCellText = 0x044,
    kCellEntryClearCell = 0x048,
    kCellEntryGetCellSize = 0x04C,
    kCellEntryClearTable = 0x058,
    kCellEntryGetRowDelimiter = 0x060,
    kCellEntryGetColumnDelimiter = 0x068,
};

// The player's own script errors raised here.
constexpr int16_t kPlayerErrorBadDimension = 4;
constexpr int16_t kPlayerErrorNoObject = 35;

// The list's error texts met only by the functions and the insert command.
enum PickListFunctionError : int16_t {
    kErrorFunctionNoObject = 2,
    kErrorFunctionNotAPickList = 3,
    kErrorFunctionModifier = 4,
    kErrorFunctionTrailingWords = 5,
    kErrorNoInto = 6,
};

// The class code a list of another library may carry; such a list takes the
// insert command too.
constexpr intptr_t kOtherListClassCode = 0x44425354;  // 'DBST'

}  // namespace contents

// Container.
QRV_PLUGIN_HANDLER(PickListPutContents);  // (put mode, chunk list or 0, value)
QRV_PLUGIN_HANDLER(PickListGetContents);  // (chunk list or 0, out value)
QRV_PLUGIN_HANDLER(PickListGetContentsKind);  // (chunk list, out 16-bit kind, out 32-bit pair)
QRV_PLUGIN_HANDLER(PickListCountElements);  // (chunk-counter index)

// Rows and columns.
QRV_PLUGIN_HANDLER(PickListInsertRowsOrColumns);  // (rows flag, first, last)
QRV_PLUGIN_HANDLER(PickListDeleteElement);  // (chunk list)
QRV_PLUGIN_HANDLER(PickListParseInsertCommand);  // the scanner on the command word
QRV_PLUGIN_HANDLER(PickListCmdInsert);  // the scanner on the words after "insert"
QRV_PLUGIN_HANDLER(PickListCmdDelete);  // the scanner on the chunk

// Selection and hilite.
QRV_PLUGIN_HANDLER(PickListSelectChunk);  // (chunk list, check-only flag)
QRV_PLUGIN_HANDLER(PickListSetHilite);  // (value)
QRV_PLUGIN_HANDLER(PickListSetChunkHilite);  // (on, chunk list)

// The find command.
QRV_PLUGIN_HANDLER(PickListGetChunkLevels);  // (level count, out characters, out 32-bit count)
QRV_PLUGIN_HANDLER(PickListHiliteChunk);  // (path count, path from 0, first, last)
QRV_PLUGIN_HANDLER(PickListGetChunkDescription);  // (path count, path from 1, first, last, maximum, out)

// Shared by the handlers above.
namespace contents {
bool ChunkListIsEmpty(intptr_t object, intptr_t chunkList);
// The redraw of a changed rectangle (nothing for an empty one), of the cells
// of a range (open ends to the table's last row or column), and the posted
// one of the whole object.
void RedrawChangedArea(intptr_t object, const CoordRect& changed);
void RedrawCellRange(intptr_t object, const ElementRange& range);
void PostRedraw(intptr_t object);
}  // namespace contents

// The functions and the command, in their registration order.
void RegisterPickListFunctions(intptr_t root);
intptr_t HilitedRowsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized);
intptr_t VisibleRowsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized);
intptr_t VisibleColumnsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized);
intptr_t PickListInsertCommand(intptr_t root);
// Finds word along the line, takes the object after it and, with the
// scanner back at the command's start, sends it the selector when its class
// answers it itself; 0 otherwise.
intptr_t RouteCommandToObject(intptr_t root, const uint8_t* word, Selector selector);

}  // namespace qrvlst
