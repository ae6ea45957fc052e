// plugins/lists/qrvlst_p/pick_list_rows_columns.cpp: empty rows and columns
// inserted and rows and columns deleted, by the list's own selectors, the
// global insert command (which the list parses from its command word) and
// the tell messages insert and delete; the per-column settings move with
// the columns.
#include <algorithm>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_properties.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"

namespace qrvlst {
namespace {

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Needs the view state to be present; the handlers below test for it before they get here.
intptr_t TableOf(intptr_t object) { return FieldsOf(object)->viewState->cellTable; }

void ChangedRowsOrColumns(intptr_t object) {
    Send(object, msgSetDataChanged, 1);
    Send(object, msgSetPartChanged, 1);
    contents::PostRedraw(object);
}

// A number or a word evaluated to an integer at the scanner.
int32_t InsertNumber(intptr_t object) {
    // Only the low byte of each answer is tested, so stray higher bits cannot turn a no into a
    // yes.
    const bool readable =
        (PluginCall(object, kHostTokenIsNumber) & 0xFF) != 0 || (PluginCall(object, kHostTokenIsWord) & 0xFF) != 0;
    // Here a nonzero answer means failure, the reverse of the integer read further down, where 0
    // does.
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

// Both ends are one-based and inclusive. After a successful parse first is at least 1 and last is
// not below it.
struct InsertArguments {
    bool rows;
    int32_t first;
    int32_t last;
};

// "row" | "col" | "column", a number, optionally "to" and a number.
bool ParseInsertArguments(intptr_t object, InsertArguments* out) {
    static constexpr const auto& kRow = "row"_pascal;
    static constexpr const auto& kCol = "col"_pascal;
    static constexpr const auto& kColumn = "column"_pascal;
    static constexpr const auto& kTo = "to"_pascal;
    if (MatchScriptKeyword(object, kRow)) {
        out->rows = true;
    } else if (MatchScriptKeyword(object, kCol) || MatchScriptKeyword(object, kColumn)) {
        out->rows = false;
    } else {
        RaisePickListError(object, kErrorRowOrColumnExpected);
        return false;
    }
    out->first = InsertNumber(object);
    // A second number below the first is raised to it, so "row 5 to 3" means row 5 alone. Without
    // "to" the range is a single row or column.
    out->last = MatchScriptKeyword(object, kTo) ? std::max(out->first, InsertNumber(object)) : out->first;
    // Rows have no upper limit here, but columns must stay within kMostColumns. A first number
    // that could not be read comes back as 0 and is refused here too.
    if (out->first < 1 || (!out->rows && out->last > kMostColumns)) {
        RaisePickListError(object, kErrorNumberOutOfRange);
        return false;
    }
    return true;
}

// The cleanup routine is handed only the chunk list, so the object it needs for its host call is
// kept here. It must be set before the cleanup is pushed.
intptr_t gRootObject = 0;
void DisposeChunkListCleanup(intptr_t chunkList) { PluginCall(gRootObject, kHostDisposeChunkList, chunkList); }

}  // namespace

// Takes a rows flag, then the first and last position. Returns 0 only when the list has no view
// state; a cell that will not close also gives 1, though nothing is inserted.
QRV_PLUGIN_HANDLER(PickListInsertRowsOrColumns) {
    const intptr_t object = Self(receiver);
    if (FieldsOf(object)->viewState == nullptr) return 0;
    const bool rows = a1 != 0;
    const auto first = static_cast<int32_t>(a2);
    const auto last = static_cast<int32_t>(a3);
    RemoveFoundText(object);
    // Hilites and an open cell belong to row and column positions, so they must end before the
    // insert shifts those positions.
    if (!ClearSelection(object)) return 1;
    // Both ends count: 3 to 5 inserts three.
    const int32_t count = last - first + 1;
    if (rows) {
        CellCall(object, contents::kCellEntryInsertRows, TableOf(object), first, count);
        // The hilite flags are counted apart from the table's rows and must be brought back in
        // step after the insert.
        ResizeRowHilites(object);
        Send(object, msgSetPartChanged, 1);
    } else {
        InsertColumnsWithSettings(object, first, count);
    }
    ChangedRowsOrColumns(object);
    return 1;
}

// Deletes the rows or columns named by a list of exactly one chunk. The chunk list stays the
// caller's and is not freed here. Returns 1 when done or when an open cell would not close, and 0
// when the request is refused.
QRV_PLUGIN_HANDLER(PickListDeleteElement) {
    const intptr_t object = Self(receiver);
    const intptr_t chunkList = a1;
    if (FieldsOf(object)->viewState == nullptr || chunkList == 0) return 0;
    // Only the first chunk is read below, so a nested reference is refused rather than half
    // obeyed.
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
    // These ordinals are markers, not positions, and must be turned into a number before the range
    // checks. They name a single element, so last follows first.
    if (link.first == kOrdinalLast || link.first == kOrdinalMiddle || link.first == kOrdinalAny) {
        link.first = ResolveOrdinal(keyword, link.first, TableRows(object), TableColumns(object));
        link.last = link.first;
    }
    // A cell cannot be taken out of the table by itself, only a whole row or column.
    if (keyword == kKeyCell) {
        RaisePickListError(object, kErrorOneChunkOnly);
        return 0;
    }
    if (keyword == kKeyRow) {
        const int32_t rows = TableRows(object);
        // The rows must exist: in a table of 8, rows 3 to 5 pass and 3 to 9 are refused. Checking
        // before the selection is cleared leaves it intact when the request is refused.
        if (link.kind != 1 || link.first < 1 || link.first > link.last || link.last > rows) {
            RaisePickListError(object, kErrorRowsOutOfRange);
            return 0;
        }
        RemoveFoundText(object);
        if (!ClearSelection(object)) return 1;
        // Deleting every row clears the whole table, so the columns are reclamped as well as the
        // rows.
        if (link.first == 1 && link.last == rows) {
            CellCall(object, contents::kCellEntryClearTable, TableOf(object));
            ReclampColumns(object);
        } else {
            // This entry takes the last row, whereas the insert entry takes a count: rows 3 to 5
            // are passed as 3 and 5.
            CellCall(object, contents::kCellEntryDeleteRows, TableOf(object), link.first, link.last);
        }
        ResizeRowHilites(object);
        Send(object, msgSetPartChanged, 1);
        ReclampRows(object);
    } else if (keyword == kKeyCol || keyword == kKeyColumn) {
        // The bound is kMostColumns, not the table's present width, so columns past the last one
        // in use are accepted, unlike rows.
        if (link.kind != 1 || link.first < 1 || link.first > link.last || link.last > kMostColumns) {
            RaisePickListError(object, kErrorColumnsOutOfRange);
            return 0;
        }
        RemoveFoundText(object);
        if (!ClearSelection(object)) return 1;
        // Only an exact match clears the table: with 4 columns, 1 to 4 comes here, while 1 to 5
        // takes the other branch.
        if (link.first == 1 && link.last == TableColumns(object)) {
            // The settings move only with columns the table really removed.
            if (CellCall(object, contents::kCellEntryClearTable, TableOf(object)) == 0) {
                MoveColumnSettings(object, link.first, link.last - link.first + 1, false);
            }
            ReclampRows(object);
            ResizeRowHilites(object);
            Send(object, msgSetPartChanged, 1);
        } else {
            DeleteColumnsWithSettings(object, link.first, link.last);
        }
        ReclampColumns(object);
    } else {
        // Any other element is declined without raising an error.
        return 0;
    }
    ChangedRowsOrColumns(object);
    return 1;
}

// Parses the rest of the global command, finds the target after "into" and sends it the insert
// message. The target need not be the object that parses.
QRV_PLUGIN_HANDLER(PickListParseInsertCommand) {
    const intptr_t object = Self(receiver);
    static constexpr const auto& kInto = "into"_pascal;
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
    // Either of two list classes will do; the error is raised only when the target belongs to
    // neither.
    if (PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, target, kPickListClassCode) == 0 &&
        PluginSuiteCall(object, kHostObutSuite, kObutIsKindOf, target, contents::kOtherListClassCode) == 0) {
        RaisePickListError(object, kErrorNotAPickList);
        return 0;
    }
    return PluginCall(object, kHostSendMessage, target, msgInsertRowsOrColumns, arguments.rows ? 1 : 0, arguments.first,
                      arguments.last, 0, 0, 0, 0, 0);
}

// The tell form has no "into" part: the message goes to this list itself, after the same parsing
// and range checks.
QRV_PLUGIN_HANDLER(PickListCmdInsert) {
    const intptr_t object = Self(receiver);
    InsertArguments arguments{};
    if (!ParseInsertArguments(object, &arguments)) return 0;
    return Send(object, msgInsertRowsOrColumns, arguments.rows ? 1 : 0, arguments.first, arguments.last);
}

// Owns the chunk list from the parse onward, so every way out after that must free it exactly
// once.
QRV_PLUGIN_HANDLER(PickListCmdDelete) {
    const intptr_t object = Self(receiver);
    intptr_t chunkList = 0;
    // A nonzero code is the parser's own failure and is passed on unchanged.
    const intptr_t code = PluginCall(object, kHostParseChunkListWithFlag, 1, Unit(&chunkList));
    if (code != 0) {
        PluginCall(object, kHostRaiseFailure, code);
        return 0;
    }
    // The list can be empty and yet allocated, in which case it is freed before the failure is
    // raised.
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
    // The cleanup is popped before the list is disposed; left in place, it could free the same
    // list a second time.
    PluginCall(object, kHostPopCleanup, reinterpret_cast<intptr_t>(cleanup), chunkList);
    PluginCall(object, kHostDisposeChunkList, chunkList);
    return answer;
}

}  // namespace qrvlst
