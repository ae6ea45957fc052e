// plugins/lists/qrvlst_p/pick_list_model.cpp: a new pick list and its
// disposal, the per-column arrays, the row-hilite arrays, the handlers that
// hand the model to other classes, and the host calls the handlers share.
#include <cstring>
#include <initializer_list>

#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

// Builds and tears down what a list owns: two locked records reached from its fields, a cell
// table, per-column arrays and row-hilite arrays. Init enters the records first, then fills in
// defaults, empty arrays and the table; dispose frees these parts before the card object's own
// disposal. A column array grows when a column past its end gets a value other than the default,
// so a missing entry reads as the default. The row-hilite arrays follow the table's row count
// through the notify handler. The remaining helpers wrap host calls for the other handlers.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// A handle points to the block's current address, so a pointer taken here can go stale once the
// block is resized; callers fetch it anew after that.
uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }
int32_t SizeOf(intptr_t object, intptr_t handle) {
    return handle == 0 ? 0 : static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle));
}
// Succeeds only if the host reports no error and the block really has the asked size.
bool Resize(intptr_t object, intptr_t handle, int32_t size) {
    return PluginCall(object, kHostResizeHandle, handle, size) == 0 && SizeOf(object, handle) == size;
}
// Zero is accepted, so empty slots can be passed without a test.
void FreeHandle(intptr_t object, intptr_t handle) {
    if (handle != 0) PluginCall(object, kHostFreeHandle, handle);
}

// A locked block that begins with its own handle; null when none was had.
template <typename Record>
Record* NewLockedRecord(intptr_t object) {
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, static_cast<intptr_t>(sizeof(Record)));
    if (handle == 0) return nullptr;
    // The lock keeps the block in place, which lets the list hold a plain pointer to it until
    // FreeLockedRecord.
    PluginCall(object, kHostLockHandle, handle);
    auto* record = reinterpret_cast<Record*>(BytesOf(handle));
    // Clearing comes before ownHandle is stored, or it would wipe the handle needed to free the
    // record.
    std::memset(record, 0, sizeof(Record));
    record->ownHandle = handle;
    return record;
}
template <typename Record>
void FreeLockedRecord(intptr_t object, Record* record) {
    if (record == nullptr) return;
    // The handle lives inside the block, so it is copied out before the block is unlocked and
    // freed.
    const intptr_t handle = record->ownHandle;
    PluginCall(object, kHostUnlockHandle, handle);
    FreeHandle(object, handle);
}

// One of the two shared text fields, made at the first list's msgInit.
intptr_t SharedField(intptr_t object, intptr_t* slot, int16_t style) {
    // The slot is in the class data, so later lists find the field already made. A failed creation
    // leaves it at zero and the next list tries again.
    if (*slot == 0) {
        const intptr_t field = PluginSuiteCall(object, kHostObutSuite, kObutNewInstance, kStyledFieldClassCode);
        if (field == 0) return 0;
        *slot = field;
        Send(field, msgSetOwner, object);
        Send(field, msgSetVisible, 0);
        Send(field, msgSetStyle, style);
        Send(field, msgActivate, 0);
        if (style == 2) Send(field, msgSetAutoTab, 1);
    }
    return *slot;
}

// Resizes a byte-per-row array, keeping its bytes and clearing new ones;
// a failure drops it.
uint8_t* ResizeHiliteArray(intptr_t object, uint8_t* array, uint16_t oldCount, int32_t rows, uint16_t* count) {
    uint8_t* resized = nullptr;
    if (rows > 0) {
        resized = reinterpret_cast<uint8_t*>(PluginCall(object, kHostResizePointer, Unit(array), rows));
        // The old array is freed and the count set to 0, so that a null array never goes with a
        // count above zero.
        if (resized == nullptr) {
            if (array != nullptr) PluginCall(object, kHostFreePointer, Unit(array));
            *count = 0;
            return nullptr;
        }
        // Growing from 3 rows to 5 clears bytes 3 and 4 and leaves the first three as they were.
        if (rows > oldCount) std::memset(resized + oldCount, 0, static_cast<size_t>(rows - oldCount));
    } else if (array != nullptr) {
        // An empty table keeps an empty array.
        resized = array;
    }
    *count = static_cast<uint16_t>(rows);
    return resized;
}

}  // namespace

intptr_t Send(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    return PluginCall(object, kHostSendMessage, object, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

// Names the card object class as the one to answer, so a list handler can pass on its own message
// without being called again.
intptr_t SendToCardObject(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                          intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    return PluginCall(object, kHostSendToClass, object, kCardObjectClassCode, selector, a1, a2, a3, a4, a5, a6, a7,
                      a8);
}

intptr_t CellCall(intptr_t object, int entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5) {
    return PluginSuiteCall(object, kHostCellSuite, entry, a1, a2, a3, a4, a5);
}

void RaisePickListError(intptr_t object, int16_t n) {
    uint8_t message[256] = {0};
    PluginCall(object, kHostStringFromList, Unit(message), kPickListStringList, n);
    PluginCall(object, kHostRaiseFailureMessage, Unit(message));
}

void EndDrawingBatchCleanup(intptr_t object) { Send(object, msgDrawingBatch, 0); }

// A list without view state or table counts as having no rows, so callers need no test of their
// own.
int32_t TableRows(intptr_t object) {
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->cellTable == 0) return 0;
    return static_cast<int32_t>(CellCall(object, kCellCountRowsEntry, view->cellTable));
}
int32_t TableColumns(intptr_t object) {
    const PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->cellTable == 0) return 0;
    return static_cast<int32_t>(CellCall(object, kCellCountColumnsEntry, view->cellTable));
}

// Per-column arrays.

int ColumnEntryCount(intptr_t object, intptr_t array, int entrySize) { return SizeOf(object, array) / entrySize; }

// Columns count from 1. A column past the end of the array was never set, or was trimmed, and so
// has the fallback.
int16_t ColumnWord(intptr_t object, intptr_t array, int column, int16_t fallback) {
    if (column < 1 || column > ColumnEntryCount(object, array, sizeof(int16_t))) return fallback;
    return reinterpret_cast<const int16_t*>(BytesOf(array))[column - 1];
}

// Answers true only when the stored value changed. With 2 entries and fallback 0, setting column 5
// to 7 grows the array to 10 bytes, fills columns 3 to 5 with 0 and then writes 7 into column 5.
bool SetColumnWord(intptr_t object, intptr_t array, int column, int16_t value, int16_t fallback) {
    if (array == 0 || column < 1 || column > kMostColumns) return false;
    const int count = ColumnEntryCount(object, array, sizeof(int16_t));
    if (column > count) {
        // The column already reads as the fallback, so growing the array would change nothing.
        if (value == fallback) return false;
        if (!Resize(object, array, column * static_cast<int32_t>(sizeof(int16_t)))) return false;
        auto* words = reinterpret_cast<int16_t*>(BytesOf(array));
        for (int k = count; k < column; ++k) words[k] = fallback;
    }
    // Fetched again because the resize above may have moved the block.
    auto* words = reinterpret_cast<int16_t*>(BytesOf(array));
    if (words[column - 1] == value) return false;
    words[column - 1] = value;
    return true;
}

// The result points into the stored block itself, so it must not be kept across a change of that
// column's text. Null stands for no text.
const char* ColumnText(intptr_t object, intptr_t array, int column) {
    if (column < 1 || column > ColumnEntryCount(object, array, sizeof(intptr_t))) return nullptr;
    const intptr_t text = reinterpret_cast<const intptr_t*>(BytesOf(array))[column - 1];
    return text == 0 ? nullptr : reinterpret_cast<const char*>(BytesOf(text));
}

// Each entry is a handle to the column's own copy of the text, or 0. Answers true only when the
// text changed.
bool SetColumnText(intptr_t object, intptr_t array, int column, const char* text) {
    if (array == 0 || column < 1 || column > kMostColumns) return false;
    const size_t length = text == nullptr ? 0 : std::strlen(text);
    const int count = ColumnEntryCount(object, array, sizeof(intptr_t));
    // Null and empty text both mean no text: the old copy is freed and its slot zeroed, but the
    // array keeps its length.
    if (length == 0) {
        if (column > count) return false;
        auto* entries = reinterpret_cast<intptr_t*>(BytesOf(array));
        if (entries[column - 1] == 0) return false;
        FreeHandle(object, entries[column - 1]);
        entries[column - 1] = 0;
        return true;
    }
    const char* present = ColumnText(object, array, column);
    if (present != nullptr && std::strcmp(present, text) == 0) return false;
    // The copy is made before the array is touched, so running out of memory leaves the old text
    // in place. The extra byte holds the terminating zero.
    const intptr_t copy = PluginCall(object, kHostAllocateHandle, static_cast<intptr_t>(length + 1));
    if (copy == 0) return false;
    std::memcpy(BytesOf(copy), text, length + 1);
    if (column > count) {
        if (!Resize(object, array, column * static_cast<int32_t>(sizeof(intptr_t)))) {
            FreeHandle(object, copy);
            return false;
        }
        auto* entries = reinterpret_cast<intptr_t*>(BytesOf(array));
        // New slots must be zero, since the code below frees whatever handle it finds in the
        // column's slot.
        for (int k = count; k < column; ++k) entries[k] = 0;
    }
    auto* entries = reinterpret_cast<intptr_t*>(BytesOf(array));
    FreeHandle(object, entries[column - 1]);
    entries[column - 1] = copy;
    return true;
}

// Cuts trailing entries that equal the fallback: 0, 5, 0, 0 with fallback 0 shrinks to two words.
// ColumnWord gives the same answers afterwards if it is asked with the same fallback.
void TrimColumnWords(intptr_t object, intptr_t array, int16_t fallback) {
    int count = ColumnEntryCount(object, array, sizeof(int16_t));
    const auto* words = reinterpret_cast<const int16_t*>(BytesOf(array));
    while (count > 0 && words[count - 1] == fallback) --count;
    if (array != 0) Resize(object, array, count * static_cast<int32_t>(sizeof(int16_t)));
}

// The entries cut off are all zero and own no text, so nothing has to be freed first.
void TrimColumnTexts(intptr_t object, intptr_t array) {
    int count = ColumnEntryCount(object, array, sizeof(intptr_t));
    const auto* entries = reinterpret_cast<const intptr_t*>(BytesOf(array));
    while (count > 0 && entries[count - 1] == 0) --count;
    if (array != 0) Resize(object, array, count * static_cast<int32_t>(sizeof(intptr_t)));
}

// Row hilites.

bool CanEditCells(intptr_t object) {
    const PickListFields* fields = FieldsOf(object);
    if (fields->editEnabled == 0 || fields->lockText != 0) return false;
    return Send(object, msgGetEditMode) == 0;
}

// Rows hilited while cells can be edited are kept in the view state, apart from those in the
// list's fields. The pointer may be null, and the count belongs to the array returned with it.
uint8_t* CurrentRowHilites(intptr_t object, int* count) {
    PickListFields* fields = FieldsOf(object);
    if (CanEditCells(object) && fields->viewState != nullptr) {
        *count = fields->viewState->editHiliteCount;
        return fields->viewState->editHilites;
    }
    *count = fields->rowHiliteCount;
    return fields->rowHilites;
}

// Both arrays are resized, whichever is in use, so that a switch of edit mode finds one that fits
// the table. A negative row count is taken as 0.
void ResizeRowHilites(intptr_t object) {
    const int32_t rows = TableRows(object) < 0 ? 0 : TableRows(object);
    PickListFields* fields = FieldsOf(object);
    fields->rowHilites = ResizeHiliteArray(object, fields->rowHilites, fields->rowHiliteCount, rows,
                                           &fields->rowHiliteCount);
    PickListViewState* view = FieldsOf(object)->viewState;
    if (view != nullptr) {
        view->editHilites = ResizeHiliteArray(object, view->editHilites, view->editHiliteCount, rows,
                                              &view->editHiliteCount);
    }
}

void RemoveFoundText(intptr_t object) {
    PickListViewState* view = FieldsOf(object)->viewState;
    if (view == nullptr || view->foundTextShown == 0) return;
    // The flag drops before the owner is told, so a message that leads back here returns at once.
    view->foundTextShown = 0;
    const intptr_t owner = Send(object, msgGetOwner);
    if (owner != 0) Send(owner, msgSetHilitedChunk, 0, 0);
}

void Deselect(intptr_t object) { ClearSelection(object); }

// Handlers.

QRV_PLUGIN_HANDLER(PickListGetClassNumber) { return kPickListClassNumber; }

QRV_PLUGIN_HANDLER(PickListPassToCardObject) {
    return SendToCardObject(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PickListInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    // Each block is entered at once, so that a disposal after a failure
    // below frees what was made and nothing else.
    PickListViewState* view = NewLockedRecord<PickListViewState>(object);
    FieldsOf(object)->viewState = view;
    // The second record is tried only if the first was had; either one missing ends the init with
    // a memory error.
    PickListTextSettings* text = view == nullptr ? nullptr : NewLockedRecord<PickListTextSettings>(object);
    FieldsOf(object)->textSettings = text;
    if (view == nullptr || text == nullptr) {
        RaisePickListError(object, kErrorNoMemory);
        return 0;
    }
    view->ownerObject = object;
    // Rows count from 0 inside the list, so -1 stands for no row.
    view->anchorRow = -1;
    view->lastToggledRow = -1;
    view->horizontalBar = 0;
    view->verticalBar = 0;
    if (SharedField(object, &ClassDataOf(object)->cellDrawField, 0) == 0 ||
        SharedField(object, &ClassDataOf(object)->cellEditField, 2) == 0) {
        RaisePickListError(object, kErrorNoMemory);
        return 0;
    }

    PickListFields* fields = FieldsOf(object);
    // Everything not named below starts at zero, and the whole structure then replaces the list's
    // fields.
    PickListFields defaults{};
    defaults.dataVersion = kDataVersion;
    defaults.listStyle = kRectangle;
    defaults.scrollVertical = 1;
    defaults.multiHilite = 1;
    defaults.autoHilite = 1;
    defaults.labelBackColor = 255;
    for (int16_t& width : defaults.columnWidths) width = kNewColumnWidth;
    defaults.rowLimit = kMostRows;
    defaults.columnLimit = kMostColumns;
    defaults.dataScroll = 1;
    defaults.colResize = 1;
    defaults.enabled = 1;
    defaults.wordWrap = 1;
    // Return (13) parts the rows and tab (9) the columns.
    defaults.rowDelimiter = 13;
    defaults.columnDelimiter = 9;
    // Both record pointers must be carried over, or the copy below would wipe them and the records
    // would be lost.
    defaults.viewState = view;
    defaults.textSettings = text;
    *fields = defaults;

    text->settingsVersion = kSettingsVersion;
    // These handles are empty but not zero: the column setters refuse a zero array, while an empty
    // one reads as the default for every column.
    text->columnInfoTexts = PluginCall(object, kHostAllocateHandle, 0);
    text->columnNames = PluginCall(object, kHostAllocateHandle, 0);
    text->columnAligns = PluginCall(object, kHostAllocateHandle, 0);
    text->columnTextColors = PluginCall(object, kHostAllocateHandle, 0);
    text->defaultColumnAlign = 0;
    text->defaultTextColor = 255;
    const auto font = static_cast<int16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    text->textFont = font;
    text->textSize = 14;
    text->textStyle = 0;
    text->labelTextAlign = 1;
    text->labelTextColor = 0;
    text->labelTextFont = font;
    text->labelTextSize = 14;
    text->labelTextStyle = 0;
    UpdateRowHeight(object);

    // The list is the table's creator, so that compare procedures handed to
    // the table find the object that sorts it.
    const intptr_t table = CellCall(object, kCellNewTableEntry, object);
    FieldsOf(object)->viewState->cellTable = table;
    FieldsOf(object)->viewState->foundTextShown = 0;
    CoordRect bounds{0, 0, 149, 168};
    // Sent once fields, settings and table are in place, so whatever the message reaches finds a
    // complete list.
    Send(object, msgSetRect, Unit(&bounds));
    Send(object, msgSetHandlerByte, 1);
    return 0;
}

QRV_PLUGIN_HANDLER(PickListDispose) {
    const intptr_t object = Self(receiver);
    RemoveFoundText(object);
    PickListViewState* view = FieldsOf(object)->viewState;
    // The tests for null let a list be disposed of whose init stopped halfway.
    if (view != nullptr) {
        PluginCall(object, kHostDisposeScrollBar, object, view->horizontalBar);
        PluginCall(object, kHostDisposeScrollBar, object, FieldsOf(object)->viewState->verticalBar);
        // The view state is read again after the host calls, and the bars are zeroed so that no
        // disposed bar stays on record.
        view = FieldsOf(object)->viewState;
        view->horizontalBar = 0;
        view->verticalBar = 0;
        FreeHandle(object, view->cachedContents);
        view->cachedContents = 0;
    }
    PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text != nullptr) {
        // These two arrays hold a handle for each column that has text. The texts go first, as
        // their handles can't be found once the array is freed; the other two arrays hold plain
        // words.
        for (const intptr_t array : {text->columnInfoTexts, text->columnNames}) {
            const int count = ColumnEntryCount(object, array, sizeof(intptr_t));
            for (int k = 0; k < count; ++k) FreeHandle(object, reinterpret_cast<intptr_t*>(BytesOf(array))[k]);
        }
        for (const intptr_t array : {text->columnInfoTexts, text->columnNames, text->columnAligns,
                                     text->columnTextColors}) {
            FreeHandle(object, array);
        }
    }
    PickListFields* fields = FieldsOf(object);
    if (fields->rowHilites != nullptr) PluginCall(object, kHostFreePointer, Unit(fields->rowHilites));
    fields->rowHilites = nullptr;
    fields->rowHiliteCount = 0;
    view = FieldsOf(object)->viewState;
    if (view != nullptr) {
        if (view->cellTable != 0) CellCall(object, kCellDisposeTableEntry, view->cellTable);
        view = FieldsOf(object)->viewState;
        view->cellTable = 0;
        if (view->editHilites != nullptr) PluginCall(object, kHostFreePointer, Unit(view->editHilites));
        view->editHilites = nullptr;
    }
    // The records go last, because the table and the edit hilites are reached through the view
    // state.
    FreeLockedRecord(object, FieldsOf(object)->viewState);
    FreeLockedRecord(object, FieldsOf(object)->textSettings);
    // Cleared before the card object's disposal runs, so that a handler called from there sees a
    // list without view state.
    FieldsOf(object)->viewState = nullptr;
    FieldsOf(object)->textSettings = nullptr;
    const PickListClassData* data = ClassDataOf(object);
    // The shared fields belong to the class and are not freed with a list; they only lose their
    // owner.
    if (data->cellDrawField != 0) Send(data->cellDrawField, msgSetOwner, 0);
    if (ClassDataOf(object)->cellEditField != 0) Send(ClassDataOf(object)->cellEditField, msgSetOwner, 0);
    return SendToCardObject(object, msgDispose, a1, a2, a3, a4, a5, a6, a7, a8);
}

QRV_PLUGIN_HANDLER(PickListGetCellTable) {
    const PickListViewState* view = FieldsOf(Self(receiver))->viewState;
    return view == nullptr ? 0 : view->cellTable;
}

// The record is packed: three flag bytes, the column widths, then the rectangle. The caller must
// supply all of it, as no length is passed.
QRV_PLUGIN_HANDLER(PickListApplyListLayout) {
    const intptr_t object = Self(receiver);
    const auto* record = reinterpret_cast<const uint8_t*>(a1);
    if (record == nullptr) return 0;
    PickListFields* fields = FieldsOf(object);
    fields->showHorizontalGrid = record[0];
    fields->showVerticalGrid = record[1];
    fields->showColumnLabels = record[2];
    // Copied as bytes because the widths start at offset 3, which is not aligned for two-byte
    // words.
    std::memcpy(fields->columnWidths, record + 3, sizeof fields->columnWidths);
    CoordRect bounds{};
    std::memcpy(&bounds, record + 3 + sizeof fields->columnWidths, sizeof bounds);
    Send(object, msgSetRect, Unit(&bounds));
    return 0;
}

QRV_PLUGIN_HANDLER(PickListNotifyDependents) {
    const intptr_t object = Self(receiver);
    RemoveFoundText(object);
    if (a1 == kNotifyRowsChanged) {
        // The arrays are fitted to the new row count before any deselecting, which then works on
        // arrays that match the table. The second argument may point to a byte, and 1 there asks
        // for the selection to be dropped.
        ResizeRowHilites(object);
        const auto* flag = reinterpret_cast<const uint8_t*>(a2);
        if (flag != nullptr && *flag == 1) Deselect(object);
    } else if (a1 == kNotifyContentsReplaced) {
        Deselect(object);
    }
    return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvlst
