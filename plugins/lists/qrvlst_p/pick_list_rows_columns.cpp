// plugins/lists/qrvlst_p/pick_list_rows_columns.cpp: empty rows and columns
// inserted and rows and columns deleted, by the list's own selectors, the
// global insert command (which the list parses from its command word) and
// the tell messages insert and delete; the per-column settings move with
// the columns.
#include <algorithm>
#include <cstring>

#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

intptr_t TableOf(intptr_t object) { return FieldsOf(object)->viewState->cellTable; }

// What an inserted column gets.
constexpr int16_t kInsertedAlign = 0;
constexpr int16_t kInsertedTextColor = 255;

uint8_t* BytesOf(intptr_t handle) { return handle == 0 ? nullptr : *reinterpret_cast<uint8_t**>(handle); }

void FreeText(intptr_t object, intptr_t text) {
    if (text != 0) PluginCall(object, kHostFreeHandle, text);
}

// One per-column array of entrySize-byte entries (texts are handles, freed
// when dropped). Entries past its end stand for the default, so an array
// that ends before the first column moved has nothing to move.
void ShiftColumnArray(intptr_t object, intptr_t array, int entrySize, bool holdsTexts, int16_t inserted, int32_t first,
                      int32_t count) {
    const int32_t entries = ColumnEntryCount(object, array, entrySize);
    if (array == 0 || first < 1 || first > entries) return;
    auto textAt = [&](int32_t k) { return reinterpret_cast<intptr_t*>(BytesOf(array))[k]; };
    if (count > 0) {
        const int32_t grown = std::min(entries + count, kMostColumns);
        // Entries pushed past the last column are dropped.
        const int32_t kept = std::max(grown - (first - 1) - count, 0);
        if (holdsTexts) {
            for (int32_t k = first - 1 + kept; k < entries; ++k) {
                FreeText(object, textAt(k));
                reinterpret_cast<intptr_t*>(BytesOf(array))[k] = 0;
            }
        }
        if (PluginCall(object, kHostResizeHandle, array, grown * entrySize) != 0) return;
        uint8_t* bytes = BytesOf(array);
        const int32_t opened = std::min(count, grown - (first - 1));
        std::memmove(bytes + (first - 1 + opened) * entrySize, bytes + (first - 1) * entrySize,
                     static_cast<size_t>(kept) * entrySize);
        for (int32_t k = first - 1; k < first - 1 + opened; ++k) {
            if (holdsTexts) {
                reinterpret_cast<intptr_t*>(bytes)[k] = 0;
            } else {
                reinterpret_cast<int16_t*>(bytes)[k] = inserted;
            }
        }
        return;
    }
    const int32_t removed = std::min(-count, entries - (first - 1));
    if (holdsTexts) {
        for (int32_t k = first - 1; k < first - 1 + removed; ++k) FreeText(object, textAt(k));
    }
    uint8_t* bytes = BytesOf(array);
    std::memmove(bytes + (first - 1) * entrySize, bytes + (first - 1 + removed) * entrySize,
                 static_cast<size_t>(entries - (first - 1) - removed) * entrySize);
    PluginCall(object, kHostResizeHandle, array, (entries - removed) * entrySize);
}

void ShiftColumnWidths(PickListFields* fields, int32_t first, int32_t count) {
    if (first < 1 || first > kMostColumns) return;
    int16_t* widths = fields->columnWidths;
    const int32_t from = first - 1;
    if (count > 0) {
        const int32_t opened = std::min(count, kMostColumns - from);
        std::memmove(widths + from + opened, widths + from, static_cast<size_t>(kMostColumns - from - opened) * 2);
        std::fill(widths + from, widths + from + opened, kNewColumnWidth);
        return;
    }
    const int32_t removed = std::min(-count, kMostColumns - from);
    std::memmove(widths + from, widths + from + removed, static_cast<size_t>(kMostColumns - from - removed) * 2);
    std::fill(widths + kMostColumns - removed, widths + kMostColumns, kNewColumnWidth);
}

void ChangedRowsOrColumns(intptr_t object) {
    Send(object, msgSetDataChanged, 1);
    Send(object, msgSetPartChanged, 1);
    contents::PostRedraw(object);
}

// A number or a word evaluated to an integer at the scanner.
int32_t InsertNumber(intptr_t object) {
    const bool readable =
        (PluginCall(object, kHostTokenIsNumber) & 0xFF) != 0 || (PluginCall(object, kHostTokenIsWord) & 0xFF) != 0;
    if (!readable || PluginCall(object, kHostEvaluateExpression, 0) != 0) {
        RaisePickListError(object, kErrorNumberExpected);
        return 0;
    }
    int32_t number = 0;
    if (PluginCall(object, kHostGetValueInteger, PluginCall(object, kHostGetAccumulator), Unit(&number)) == 0) {
        RaisePickListError(object, kErrorNumberExpected);
        return 0;
    }
    return number;
}

struct InsertArguments {
    bool rows;
    int32_t first;
    int32_t last;
};

// "row" | "col" | "column", a number, optionally "to" and a number.
bool ParseInsertArguments(intptr_t object, InsertArguments* out) {
    static constexpr uint8_t kRow[] = "\003row";
    static constexpr uint8_t kCol[] = "\003col";
    static constexpr uint8_t kColumn[] = "\006column";
    static constexpr uint8_t kTo[] = "\002to";
    if (MatchScriptKeyword(object, kRow)) {
        out->rows = true;
    } else if (MatchScriptKeyword(object, kCol) || MatchScriptKeyword(object, kColumn)) {
        out->rows = false;
    } else {
        RaisePickListError(object, kErrorRowOrColumnExpected);
        return false;
    }
    out->first = InsertNumber(object);
    out->last = MatchScriptKeyword(object, kTo) ? std::max(out->first, InsertNumber(object)) : out->first;
    if (out->first < 1 || (!out->rows && out->last > kMostColumns)) {
        RaisePickListError(object, kErrorNumberOutOfRange);
        return false;
    }
    return true;
}

intptr_t gRootObject = 0;
void DisposeChunkListCleanup(intptr_t chunkList) { PluginCall(gRootObject, kHostDisposeChunkList, chunkList); }

}  // namespace

void contents::ShiftColumnSettings(intptr_t object, int32_t first, int32_t count) {
    if (count == 0) return;
    ShiftColumnWidths(FieldsOf(object), first, count);
    const PickListTextSettings* text = FieldsOf(object)->textSettings;
    if (text == nullptr) return;
    const intptr_t names = text->columnNames;
    const intptr_t infos = text->columnInfoTexts;
    const intptr_t aligns = text->columnAligns;
    const intptr_t colors = text->columnTextColors;
    ShiftColumnArray(object, names, sizeof(intptr_t), true, 0, first, count);
    ShiftColumnArray(object, infos, sizeof(intptr_t), true, 0, first, count);
    ShiftColumnArray(object, aligns, sizeof(int16_t), false, kInsertedAlign, first, count);
    ShiftColumnArray(object, colors, sizeof(int16_t), false, kInsertedTextColor, first, count);
}

QRV_PLUGIN_HANDLER(PickListInsertRowsOrColumns) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState == nullptr) return 0;
    const bool rows = a1 != 0;
    const auto first = static_cast<int32_t>(a2);
    const auto last = static_cast<int32_t>(a3);
    RemoveFoundText(object);
    if (!ClearSelection(object)) return 1;
    const int32_t count = last - first + 1;
    if (rows) {
        CellCall(object, contents::kCellEntryInsertRows, TableOf(object), first, count);
        ResizeRowHilites(object);
        Send(object, msgSetPartChanged, 1);
    } else if (CellCall(object, contents::kCellEntryInsertColumns, TableOf(object), first, count) == 0) {
        // The settings move only with columns the table really moved.
        contents::ShiftColumnSettings(object, first, count);
    }
    ChangedRowsOrColumns(object);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListDeleteElement) {
    const intptr_t object = Self(receiver);
    const intptr_t chunkList = a1;
    if (FieldsOf(object)->viewState == nullptr || chunkList == 0) return 0;
    if (PluginCall(object, kHostCountChunks, chunkList) > 1) {
        RaisePickListError(object, kErrorOneChunkOnly);
        return 0;
    }
    ChunkLink link{};
    if (PluginCall(object, kHostGetChunk, chunkList, 0, Unit(&link.name), Unit(&link.kind), Unit(&link.first),
                   Unit(&link.last), Unit(&link.first2), Unit(&link.last2)) == 0) {
        return 0;
    }
    const ElementReferenceClassData* indexes = KeywordIndexesOf(ClassDataOf(object)->elementObject);
    const int keyword = indexes == nullptr ? -1 : KeywordOf(*indexes, link.name);
    if (link.first == kOrdinalLast || link.first == kOrdinalMiddle || link.first == kOrdinalAny) {
        link.first = ResolveOrdinal(keyword, link.first, TableRows(object), TableColumns(object));
        link.last = link.first;
    }
    if (keyword == kKeyCell) {
        RaisePickListError(object, kErrorOneChunkOnly);
        return 0;
    }
    if (keyword == kKeyRow) {
        const int32_t rows = TableRows(object);
        if (link.kind != 1 || link.first < 1 || link.first > link.last || link.last > rows) {
            RaisePickListError(object, kErrorRowsOutOfRange);
            return 0;
        }
        RemoveFoundText(object);
        if (!ClearSelection(object)) return 1;
        if (link.first == 1 && link.last == rows) {
            CellCall(object, contents::kCellEntryClearTable, TableOf(object));
            ReclampColumns(object);
        } else {
            CellCall(object, contents::kCellEntryDeleteRows, TableOf(object), link.first, link.last);
        }
        ResizeRowHilites(object);
        Send(object, msgSetPartChanged, 1);
        ReclampRows(object);
    } else if (keyword == kKeyCol || keyword == kKeyColumn) {
        if (link.kind != 1 || link.first < 1 || link.first > link.last || link.last > kMostColumns) {
            RaisePickListError(object, kErrorColumnsOutOfRange);
            return 0;
        }
        RemoveFoundText(object);
        if (!ClearSelection(object)) return 1;
        intptr_t code = 0;
        if (link.first == 1 && link.last == TableColumns(object)) {
            code = CellCall(object, contents::kCellEntryClearTable, TableOf(object));
            ReclampRows(object);
            ResizeRowHilites(object);
            Send(object, msgSetPartChanged, 1);
        } else {
            code = CellCall(object, contents::kCellEntryDeleteColumns, TableOf(object), link.first, link.last);
        }
        ReclampColumns(object);
        // The settings move only with columns the table really removed.
        if (code == 0) contents::ShiftColumnSettings(object, link.first, -(link.last - link.first + 1));
    } else {
        return 0;
    }
    ChangedRowsOrColumns(object);
    return 1;
}

QRV_PLUGIN_HANDLER(PickListParseInsertCommand) {
    const intptr_t object = Self(receiver);
    static constexpr uint8_t kInto[] = "\004into";
    PluginCall(object, kHostNextToken);
    InsertArguments arguments{};
    if (!ParseInsertArguments(object, &arguments)) return 0;
    if (!MatchScriptKeyword(object, kInto)) {
        RaisePickListError(object, kErrorIntoExpected);
        return 0;
    }
    const intptr_t target = PluginCall(object, kHostParseObjectReference);
    if (target == 0) {
        RaisePickListError(object, kErrorNoObjectAfterInto);
        return 0;
    }
    if (PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, target, kPickListClassCode) == 0 &&
        PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, target, contents::kOtherListClassCode) == 0) {
        RaisePickListError(object, kErrorNotAPickList);
        return 0;
    }
    return PluginCall(object, kHostSendMessage, target, msgInsertRowsOrColumns, arguments.rows ? 1 : 0, arguments.first,
                      arguments.last, 0, 0, 0, 0, 0);
}

QRV_PLUGIN_HANDLER(PickListCmdInsert) {
    const intptr_t object = Self(receiver);
    InsertArguments arguments{};
    if (!ParseInsertArguments(object, &arguments)) return 0;
    return Send(object, msgInsertRowsOrColumns, arguments.rows ? 1 : 0, arguments.first, arguments.last);
}

QRV_PLUGIN_HANDLER(PickListCmdDelete) {
    const intptr_t object = Self(receiver);
    intptr_t chunkList = 0;
    const intptr_t code = PluginCall(object, kHostParseChunkListWithFlag, 1, Unit(&chunkList));
    if (code != 0) {
        PluginCall(object, kHostRaiseFailure, code);
        return 0;
    }
    if (contents::ChunkListIsEmpty(object, chunkList)) {
        if (chunkList != 0) PluginCall(object, kHostDisposeChunkList, chunkList);
        PluginCall(object, kHostRaiseFailure, contents::kPlayerErrorNoObject);
        return 0;
    }
    // A failing delete frees the list on its way out.
    gRootObject = object;
    using Cleanup = void (*)(intptr_t);
    const Cleanup cleanup = DisposeChunkListCleanup;
    PluginCall(object, kHostPushCleanup, reinterpret_cast<intptr_t>(cleanup), chunkList);
    const intptr_t answer = Send(object, msgDeleteElement, chunkList);
    PluginCall(object, kHostPopCleanup, reinterpret_cast<intptr_t>(cleanup), chunkList);
    PluginCall(object, kHostDisposeChunkList, chunkList);
    return answer;
}

}  // namespace qrvlst
