// plugins/lists/qrvlst_p/pick_list.h: the pick list as the library sees it:
// its instance fields after the card object's, the text settings and view
// state blocks, the class-wide data, and the operations on them that the
// handlers share.
#pragma once
#include <cstdint>

#include "plugins/common/plugin_support.h"

namespace qrvlst {

constexpr uint32_t kPickListClassCode = 0x3E4C5354;  // '>LST'
constexpr intptr_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'
constexpr intptr_t kStyledFieldClassCode = 0x53544546;  // 'STEF'
constexpr intptr_t kElementReferenceClassCode = 0x5043484B;  // 'PCHK'
constexpr intptr_t kPickListClassNumber = 2504;
constexpr int16_t kPickListStringList = 2504;
constexpr uint16_t kMethodCountHint = 5;

constexpr int kMostRows = 2048;
constexpr int kMostColumns = 256;

// Selectors the list answers that no other class does.
constexpr Selector msgInsertRowsOrColumns = 0x2C4C2884;
constexpr Selector msgParseInsertCommand = 0x76AA3F84;
constexpr Selector msgCmdInsert = 0x593956A1;
constexpr Selector msgCmdDelete = 0x624CAD0F;
constexpr Selector msgSetContentData = 0x42E6E8AC;
constexpr Selector msgGetContentData = 0x42E6E8A0;
constexpr Selector msgGetVisibleCount = 0x45F2B133;
constexpr Selector msgSetChunkHilite = 0x4AD34C64;
constexpr Selector msgGetCellTable = 0x09E20D90;
constexpr Selector msgApplyListLayout = 0x1DA63086;
// Sent by the list to itself and by the data sheet.
constexpr intptr_t kNotifyRowsChanged = 0x1DF5CF56;
constexpr intptr_t kNotifyContentsReplaced = 0x31E0B2CC;

// Frame styles.
enum ListStyle : uint8_t { kTransparent = 23, kOpaque = 24, kRectangle = 25, kShadow = 26 };

// Selection kinds.
enum SelectionKind : int16_t { kNothingSelected = 0, kColumnsSelected = 3, kRowsSelected = 5, kCellOpen = 7 };

// The host's own shapes.
struct CoordRect {
    int16_t top, left, bottom, right;
};
struct CoordPoint {
    int16_t v, h;
};

struct PickListTextSettings {
    intptr_t ownHandle;
    uint32_t settingsVersion;
    intptr_t columnInfoTexts;  // handle of intptr_t entries: 0 or a NUL-ended text's handle
    intptr_t columnNames;      // as above
    int16_t defaultColumnAlign;
    intptr_t columnAligns;  // handle of int16_t entries
    int16_t defaultTextColor;
    intptr_t columnTextColors;  // handle of int16_t entries
    int16_t textFont;
    int16_t textSize;
    int16_t textStyle;
    int16_t textHeight;
    int16_t labelTextAlign;
    int16_t labelTextColor;
    int16_t labelTextFont;
    int16_t labelTextSize;
    int16_t labelTextStyle;
};
constexpr uint32_t kSettingsVersion = 0x02000006;

struct PickListViewState {
    intptr_t ownHandle;
    // Layout.
    int16_t rowLabelWidth;
    int16_t labelRowHeight;
    int16_t firstVisibleRow;
    int16_t firstVisibleColumnIndex;
    int16_t firstVisibleColumn;
    int32_t horizontalPosition;
    int32_t verticalPosition;
    CoordRect contentRect;
    CoordRect frameRect;
    // Model.
    uint8_t* editHilites;
    uint16_t editHiliteCount;
    uint8_t columnHilites[kMostColumns];
    int16_t selectionKind;
    intptr_t cellTable;
    int16_t hitPart;
    int16_t hitDetail;
    intptr_t horizontalBar;
    intptr_t verticalBar;
    intptr_t cachedContents;
    uint8_t foundTextShown;
    intptr_t ownerObject;
    // Selection and tracking.
    int16_t anchorRow;
    int16_t lastToggledRow;
    // The cell editor, while the open cell moves.
    uint8_t reopenPending;
    uint8_t scrollIntoView;
};

// The instance fields, in stored order; rowHilites and the two block
// pointers are wider here than in the stored block.
struct PickListFields {
    uint32_t dataVersion;
    uint16_t dataLength;
    uint8_t listStyle;
    uint8_t reserved1;
    uint8_t scrollHorizontal;
    uint8_t scrollVertical;
    uint8_t showHorizontalGrid;
    uint8_t showVerticalGrid;
    uint8_t showColumnLabels;
    uint8_t multiHilite;
    uint8_t autoHilite;
    uint8_t reserved2;
    int16_t backColor;
    int16_t reserved3;
    int16_t rowHeight;
    int16_t columnWidths[kMostColumns];
    uint16_t rowLimit;
    uint16_t columnLimit;
    uint16_t rowHiliteCount;
    uint8_t* rowHilites;
    uint8_t dataScroll;
    uint8_t colResize;
    int16_t labelBackColor;
    uint8_t enabled;
    uint8_t reserved4;
    uint8_t wordWrap;
    uint8_t wideMargins;
    uint16_t rowDelimiter;
    uint16_t columnDelimiter;
    uint8_t lockText;
    uint8_t editEnabled;
    uint8_t dontSave;
    uint8_t reserved5;
    PickListViewState* viewState;
    PickListTextSettings* textSettings;
};
constexpr uint32_t kDataVersion = 0x02000003;
constexpr int16_t kNewColumnWidth = 149;

// The property atoms' slots; filled by the properties' registration.
constexpr int kPropertyAtomCount = 48;
struct PickListClassData {
    intptr_t elementObject;
    intptr_t cellDrawField;
    intptr_t cellEditField;
    int16_t editRow;
    int16_t editColumn;
    uint8_t editTextChanged;
    int16_t propertyAtoms[kPropertyAtomCount];
    // Mouse tracking: one list is tracked at a time.
    uint8_t resizing;
    int16_t resizeColumn;
    uint8_t resizingColumns;
    CoordPoint resizeStart;
    CoordPoint resizeCurrent;
    int16_t lastTrackedRow;
    int16_t lastTrackedColumn;
    uint8_t trackingRows;
    uint8_t plainClick;
};

constexpr uint32_t kPickListClassRecordSize = kHostCardObjectClassPartSize + sizeof(PickListClassData);
constexpr uint32_t kPickListInstanceSize = kHostCardObjectInstancePartSize + sizeof(PickListFields);

// Found again after every call that may move blocks.
inline PickListFields* FieldsOf(intptr_t object) {
    auto* block = *reinterpret_cast<uint8_t**>(object);
    return reinterpret_cast<PickListFields*>(block + kHostCardObjectInstancePartSize);
}
// The class-wide data of the object's own class: a class made as a copy of
// this one keeps its own set.
inline PickListClassData* ClassDataOf(intptr_t object) {
    auto* block = *reinterpret_cast<uint8_t**>(object);
    auto* classRecord = *reinterpret_cast<uint8_t**>(block);
    return reinterpret_cast<PickListClassData*>(classRecord + kHostCardObjectClassPartSize);
}
inline PickListClassData* ClassDataOfClass(intptr_t classRecord) {
    return reinterpret_cast<PickListClassData*>(reinterpret_cast<uint8_t*>(classRecord) + kHostCardObjectClassPartSize);
}

// Host calls.
intptr_t Send(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
              intptr_t a5 = 0);
intptr_t SendToCardObject(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                          intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
intptr_t CellCall(intptr_t object, int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
                  intptr_t a5 = 0);
constexpr int kCellNewTableEntry = 0x00C;
constexpr int kCellDisposeTableEntry = 0x010;
constexpr int kCellCountRowsEntry = 0x078;
constexpr int kCellCountColumnsEntry = 0x07C;

// Raises failure -1 with item n of the list's error texts; does not return
// (a host without the service returns: callers return after it).
void RaisePickListError(intptr_t object, int16_t n);
enum PickListError : int16_t {
    kErrorOneChunkOnly = 1,
    kErrorNoObjectAfterInto = 2,
    kErrorNoMemory = 7,
    kErrorRowsOutOfRange = 8,
    kErrorColumnsOutOfRange = 9,
    kErrorRowOrColumnExpected = 10,
    kErrorNumberExpected = 11,
    kErrorNumberOutOfRange = 12,
    kErrorIntoExpected = 13,
    kErrorNotAPickList = 14,
    kErrorChunkUnresolved = 15,
};
// Pushed around tracking and editing, so that a failure passing through
// closes the object's drawing batch.
void EndDrawingBatchCleanup(intptr_t object);

// Per-column arrays (entries from column 1). Each answers whether anything
// changed.
bool SetColumnWord(intptr_t object, intptr_t array, int column, int16_t value, int16_t fallback);
bool SetColumnText(intptr_t object, intptr_t array, int column, const char* text);
int16_t ColumnWord(intptr_t object, intptr_t array, int column, int16_t fallback);
// The text of a column, or null.
const char* ColumnText(intptr_t object, intptr_t array, int column);
int ColumnEntryCount(intptr_t object, intptr_t array, int entrySize);
// Before storing: trailing defaults and empty texts are dropped.
void TrimColumnWords(intptr_t object, intptr_t array, int16_t fallback);
void TrimColumnTexts(intptr_t object, intptr_t array);

// Both row-hilite arrays at one byte per table row.
void ResizeRowHilites(intptr_t object);
// The array current for the list's mode and its count.
bool CanEditCells(intptr_t object);
uint8_t* CurrentRowHilites(intptr_t object, int* count);
// Ends the selection as ClearSelection does, closing an open cell.
void Deselect(intptr_t object);
void RemoveFoundText(intptr_t object);

int32_t TableRows(intptr_t object);
int32_t TableColumns(intptr_t object);

// Handlers of the model.
QRV_PLUGIN_HANDLER(PickListInit);
QRV_PLUGIN_HANDLER(PickListDispose);
QRV_PLUGIN_HANDLER(PickListGetCellTable);
QRV_PLUGIN_HANDLER(PickListApplyListLayout);
QRV_PLUGIN_HANDLER(PickListNotifyDependents);
QRV_PLUGIN_HANDLER(PickListGetClassNumber);
// Handlers of the cell editor, the keys and the Edit menu.
QRV_PLUGIN_HANDLER(PickListIdle);
QRV_PLUGIN_HANDLER(PickListKey);
QRV_PLUGIN_HANDLER(PickListControlKey);
QRV_PLUGIN_HANDLER(PickListKeyString);
QRV_PLUGIN_HANDLER(PickListSetSelected);
QRV_PLUGIN_HANDLER(PickListActivateText);
QRV_PLUGIN_HANDLER(PickListGetDeleteTarget);
QRV_PLUGIN_HANDLER(PickListAllowsTextEditing);
QRV_PLUGIN_HANDLER(PickListIsEditable);
QRV_PLUGIN_HANDLER(PickListEndEditing);
QRV_PLUGIN_HANDLER(PickListSetUpMenus);
QRV_PLUGIN_HANDLER(PickListMenuCommand);
// The handlers whose work is not built yet: the card object's answer.
QRV_PLUGIN_HANDLER(PickListPassToCardObject);
// Handlers of the mouse and the pointer.
QRV_PLUGIN_HANDLER(PickListAdjustCursor);
QRV_PLUGIN_HANDLER(PickListMouseDown);
QRV_PLUGIN_HANDLER(PickListMouseStillDown);
QRV_PLUGIN_HANDLER(PickListMouseUp);

}  // namespace qrvlst
