// plugins/lists/xqrdst_p/data_sheet_module.cpp: the library's install entry,
// which waits for the pick-list class, makes 'DSHT' under it ("datasheet",
// synonym "dsht"), adds its five handlers and registers its functions,
// command and tell messages; a new sheet's look; importing a text file.
#include <cstring>

#include "plugins/common/install_support.h"
#include "plugins/common/pascal_literal.h"
#include "plugins/lists/xqrdst_p/data_sheet.h"

namespace xqrdst {
namespace {

constexpr const auto& kScriptName = "datasheet"_pascal;
constexpr const auto& kDisplayName = "DataSheet"_pascal;
constexpr const auto& kShortName = "dsht"_pascal;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

constexpr HandlerEntry kHandlers[] = {
    {msgGetClassNumber, DataSheetGetClassNumber}, {msgInit, DataSheetInit},      {msgImportFile, DataSheetImportFile},
    {msgFindMatches, FindMatchesHandler},         {msgCmdSort, SortTellHandler},
};

constexpr CommandEntry kCommands[] = {{"sort"_pascal, SortCommand}};
constexpr TellEntry kTellMessages[] = {
    {"sort"_pascal, msgCmdSort}, {"insert"_pascal, msgCmdInsert}, {"delete"_pascal, msgCmdDelete}};

intptr_t CreateDataSheetClass(intptr_t root) {
    const PluginClassDescriptor descriptor = DescriptorOf({.classCode = kDataSheetClassCode,
                                                           .classRecordSize = kDataSheetClassRecordSize,
                                                           .methodCountHint = kMethodCountHint,
                                                           .instanceSize = kDataSheetInstanceSize,
                                                           .scriptName = kScriptName,
                                                           .displayName = kDisplayName,
                                                           .holdsText = 1,
                                                           .holdsContentData = 1});
    const intptr_t sheet =
        PluginSuiteCall(root, kHostObutSuite, kObutCreateSubclassFromDescriptor, kPickListClassCode, Unit(&descriptor));
    AddClassSynonym(root, kShortName, kScriptName);
    if (sheet == 0) return 0;
    // The class record starts as a copy of the list's: the sheets make
    // their own two text fields at their first msgInit.
    auto* data = OwnClassData<PickListClassData>(sheet);
    data->cellDrawField = 0;
    data->cellEditField = 0;
    return sheet;
}

// Their signature is not a command's: the host calls them with the
// modifier and whether the argument was in parentheses.
void RegisterDataSheetFunctions(intptr_t root) {
    PluginCall(root, kHostRegisterFunction, Unit("matchedrows"_pascal), reinterpret_cast<intptr_t>(MatchedRowsFunction));
    PluginCall(root, kHostRegisterFunction, Unit("matchedcols"_pascal), reinterpret_cast<intptr_t>(MatchedColsFunction));
}

uint8_t* BytesOf(intptr_t handle) { return *reinterpret_cast<uint8_t**>(handle); }

}  // namespace

int32_t WaitForPickListAnswer() {
    int32_t answer = 0;
    std::memcpy(&answer, "LIST", sizeof answer);
    return answer;
}

void RaiseDataSheetError(intptr_t root, int16_t item) {
    uint8_t message[256] = {0};
    PluginCall(root, kHostStringFromList, Unit(message), kDataSheetStringList, item);
    PluginCall(root, kHostRaiseFailureMessage, Unit(message));
    // A host that does not raise still must not run on.
    PluginCall(root, kHostRaiseFailure, -1);
    __builtin_unreachable();
}

intptr_t Send(intptr_t object, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3) {
    return PluginCall(object, kHostSendMessage, object, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

intptr_t CellCall(intptr_t object, int entry, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                  intptr_t a6, intptr_t a7, intptr_t a8) {
    return PluginSuiteCall(object, kHostCellSuite, entry, a1, a2, a3, a4, a5, a6, a7, a8);
}

intptr_t CellTableOf(intptr_t sheet) { return Send(sheet, msgGetCellTable); }

std::string CellText(intptr_t sheet, intptr_t table, int32_t row, int32_t column) {
    int32_t length = 0;
    if (CellCall(sheet, kCellGetCellSizeEntry, table, row, column, Unit(&length)) != 0 || length <= 0) return {};
    const intptr_t text = PluginCall(sheet, kHostAllocateHandle, 0);
    if (text == 0) return {};
    std::string bytes;
    if (CellCall(sheet, kCellGetCellTextEntry, table, row, column, text) == 0) {
        const auto size = static_cast<size_t>(PluginCall(sheet, kHostHandleSize, text));
        bytes.assign(reinterpret_cast<const char*>(BytesOf(text)), size);
    }
    PluginCall(sheet, kHostFreeHandle, text);
    return bytes;
}

void NotifyRowsChanged(intptr_t sheet) {
    uint8_t deselect = 1;
    Send(sheet, msgNotifyDependents, kNotifyRowsChanged, Unit(&deselect));
}

QRV_PLUGIN_HANDLER(DataSheetGetClassNumber) { return kDataSheetClassNumber; }

QRV_PLUGIN_HANDLER(DataSheetInit) {
    const intptr_t sheet = Self(receiver);
    PluginCall(sheet, kHostSendToClass, sheet, kPickListClassCode, msgInit, a1, a2, a3, a4, a5, a6, a7, a8);
    DataSheetFields* fields = FieldsOf(sheet);
    fields->sortAsText = 1;
    fields->list.editEnabled = 1;
    uint8_t layout[kListLayoutSize];
    layout[0] = 1;
    layout[1] = 1;
    layout[2] = 1;
    for (int column = 0; column < kMostColumns; ++column) {
        std::memcpy(layout + 3 + 2 * column, &kSheetColumnWidth, sizeof kSheetColumnWidth);
    }
    int16_t bounds[4] = {0, 0, 0, 0};  // top, left, bottom, right
    PluginSuiteCall(sheet, kHostPlgrSuite, kPlgrRectSet, Unit(bounds), 0, 0, kSheetWidth, kSheetHeight);
    std::memcpy(layout + 3 + 2 * kMostColumns, bounds, sizeof bounds);
    Send(sheet, msgApplyListLayout, Unit(layout));
    return 0;
}

// (path, file type, data handle, offset, size): the bytes from the offset
// on become the cells. They are read into a table of their own first, so
// that a refused import leaves the sheet's cells as they were.
QRV_PLUGIN_HANDLER(DataSheetImportFile) {
    const intptr_t sheet = Self(receiver);
    const intptr_t data = a3;
    const auto offset = static_cast<int32_t>(a4);
    const auto size = static_cast<int32_t>(a5);
    if (size <= 0 || data == 0 || offset < 0) return 0;
    // The file's range must lie inside its handle.
    const auto available = static_cast<int64_t>(PluginCall(sheet, kHostHandleSize, data));
    if (int64_t{offset} + size > available) return 0;
    const intptr_t table = CellTableOf(sheet);
    if (table == 0) return 0;
    const intptr_t scratch = CellCall(sheet, kCellNewTableEntry, sheet);
    if (scratch == 0) return 0;

    const PickListFields& list = FieldsOf(sheet)->list;
    const uint16_t rowDelimiter = list.rowDelimiter;
    const uint16_t columnDelimiter = list.columnDelimiter;
    PluginCall(sheet, kHostLockHandle, data);
    const intptr_t code = CellCall(sheet, kCellImportTextEntry, scratch, Unit(BytesOf(data) + offset), size, '^',
                                   rowDelimiter, 'r', columnDelimiter, 't');
    PluginCall(sheet, kHostUnlockHandle, data);
    // Text past the table's limits is dropped; what fitted is kept.
    bool imported = static_cast<int32_t>(code) == 0 || static_cast<int32_t>(code) == kCellTruncated;
    const bool replacing = imported;
    if (replacing) {
        uint8_t unused = 0;
        Send(sheet, msgNotifyDependents, kNotifyContentsReplaced, Unit(&unused));
        CellCall(sheet, kCellClearTableEntry, table);
        const bool hasCells =
            CellCall(sheet, kCellCountRowsEntry, scratch) > 0 && CellCall(sheet, kCellCountColumnsEntry, scratch) > 0;
        // Only a lack of memory stops the copy; the caller hears of it.
        if (hasCells) imported = CellCall(sheet, kCellCopyRangeEntry, scratch, 0, table, 1, 1) == 0;
    }
    CellCall(sheet, kCellDisposeTableEntry, scratch);
    if (!replacing) return 0;
    NotifyRowsChanged(sheet);
    Send(sheet, msgSetDataChanged, 1);
    Send(sheet, msgSetPartChanged, 1);
    PluginCall(sheet, kHostPostRedraw, sheet);
    return imported ? 1 : 0;
}

}  // namespace xqrdst

using namespace xqrdst;

QRV_EXPORT int32_t INSTALLKLVO(intptr_t rootObject) {
    if (PluginSuiteCall(rootObject, kHostObutSuite, kObutClassExists, kPickListClassCode) == 0) {
        return WaitForPickListAnswer();
    }
    if (!PluginHostAccepted(rootObject)) return kInstallRefused;
    const intptr_t sheet = CreateDataSheetClass(rootObject);
    if (sheet == 0) return kInstallRefused;
    AddHandlers(rootObject, sheet, kHandlers);
    RegisterDataSheetFunctions(rootObject);
    RegisterCommandWords(rootObject, kCommands);
    AddTellMessages(rootObject, sheet, kTellMessages);
    FinishInstall(rootObject);
    return kInstallDone;
}
