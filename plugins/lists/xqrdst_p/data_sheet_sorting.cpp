// plugins/lists/xqrdst_p/data_sheet_sorting.cpp: the command
// "sort sheet by row|col|column index [ascending|descending] [as number]",
// its tell form, and the compare procedure the cell table calls back.
#include "plugins/common/pascal_literal.h"
#include "plugins/lists/xqrdst_p/data_sheet.h"

namespace xqrdst {
namespace {

// Sorts a sheet's cells by one key row or column. The command form and the tell form meet in one
// routine, which parses the rest of the statement from the host's scanner, checks it, and hands
// the cell table a compare procedure. The sheet's sortAsText field links the two: the parser sets
// it to 0 for a numeric sort, the compare procedure reads it during the table's work, and it goes
// back to 1 afterwards. It has to be set before the table is called and restored after.
constexpr const auto& kBy = "by"_pascal;
constexpr const auto& kRow = "row"_pascal;
constexpr const auto& kCol = "col"_pascal;
constexpr const auto& kColumn = "column"_pascal;
constexpr const auto& kAscending = "ascending"_pascal;
constexpr const auto& kDescending = "descending"_pascal;
constexpr const auto& kAs = "as"_pascal;
constexpr const auto& kNumber = "number"_pascal;
constexpr const auto& kElse = "else"_pascal;
constexpr int kMostIgnoredWords = 255;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

bool TokenIsAnyWord(intptr_t object) {
    return (PluginCall(object, kHostTokenIsWord) & 0xFF) != 0 ||
           (PluginCall(object, kHostTokenIsReservedWord) & 0xFF) != 0;
}

// Every non-empty cell of the key row or column is a decimal number.
bool AllCellsNumeric(intptr_t sheet, intptr_t table, bool byRow, int32_t index) {
    // A key row is walked across the columns and a key column down the rows. With "10", an empty
    // cell and "7" the answer is true; "n/a" makes it false. CellText also answers empty for a
    // cell it fails to read, which is then passed over like a blank one.
    const int32_t count =
        static_cast<int32_t>(CellCall(sheet, byRow ? kCellCountColumnsEntry : kCellCountRowsEntry, table));
    for (int32_t k = 1; k <= count; ++k) {
        const std::string text = byRow ? CellText(sheet, table, index, k) : CellText(sheet, table, k, index);
        if (text.empty()) continue;
        double value = 0;
        if (!ParseDecimalNumber(reinterpret_cast<const uint8_t*>(text.data()), static_cast<int32_t>(text.size()),
                                &value)) {
            return false;
        }
    }
    return true;
}

// The scanner is at the word that should be "by"; every word is checked
// before a cell moves.
void SortDataSheet(intptr_t sheet) {
    bool ascending = true;
    if (!MatchScriptKeyword(sheet, kBy)) RaiseDataSheetError(sheet, kErrorByExpected);
    bool byRow = false;
    if (MatchScriptKeyword(sheet, kRow)) {
        byRow = true;
    } else if (!MatchScriptKeyword(sheet, kCol) && !MatchScriptKeyword(sheet, kColumn)) {
        RaiseDataSheetError(sheet, kErrorUnknownChunk);
    }
    // Tested before the evaluation, so that a statement ending or going on with punctuation here
    // raises the same error as a value that is no integer.
    if ((PluginCall(sheet, kHostTokenIsNumber) & 0xFF) == 0 && !TokenIsAnyWord(sheet)) {
        RaiseDataSheetError(sheet, kErrorNumberExpected);
    }
    if (PluginCall(sheet, kHostEvaluateExpression, 0) != 0) RaiseDataSheetError(sheet, kErrorNumberExpected);
    int32_t index = 0;
    if (PluginCall(sheet, kHostGetValueInteger, PluginCall(sheet, kHostGetAccumulator), Unit(&index)) == 0) {
        RaiseDataSheetError(sheet, kErrorNumberExpected);
    }
    const intptr_t table = CellTableOf(sheet);
    const int32_t limit =
        table == 0 ? 0
                   : static_cast<int32_t>(CellCall(sheet, byRow ? kCellCountRowsEntry : kCellCountColumnsEntry, table));
    // Indexes count from 1. In a sheet of 5 rows and 3 columns, "by row 4" passes and "by column
    // 4" raises. Without a table the limit is 0, so every index raises.
    if (index < 1 || index > limit) RaiseDataSheetError(sheet, kErrorOutOfRange);
    // With neither word the order stays ascending, as set at the top.
    if (MatchScriptKeyword(sheet, kAscending)) {
        ascending = true;
    } else if (MatchScriptKeyword(sheet, kDescending)) {
        ascending = false;
    }
    // A word still left here must begin "as number"; anything else raises before the flag is
    // touched.
    if (TokenIsAnyWord(sheet)) {
        if (!MatchScriptKeyword(sheet, kAs)) RaiseDataSheetError(sheet, kErrorAsNumberExpected);
        if (!MatchScriptKeyword(sheet, kNumber)) RaiseDataSheetError(sheet, kErrorNumberWordExpected);
        FieldsOf(sheet)->sortAsText = 0;
        // Words after "as number" are not read, only passed over, so that
        // the statement still ends here.
        for (int k = 0; k < kMostIgnoredWords; ++k) {
            // The word "else" ends the skipping, so that it stays for the enclosing if statement.
            const bool isWord =
                (PluginCall(sheet, kHostTokenIsWord) & 0xFF) != 0 &&
                PluginCall(sheet, kHostEqualPascal, PluginCall(sheet, kHostGetTokenText), Unit(kElse)) == 0;
            if (!isWord && (PluginCall(sheet, kHostTokenIsNumber) & 0xFF) == 0) break;
            PluginCall(sheet, kHostNextToken);
        }
    }
    // The check needs the table and the index already validated above. On failure no cell moves
    // and no dependent is told.
    if (FieldsOf(sheet)->sortAsText == 0 && !AllCellsNumeric(sheet, table, byRow, index)) {
        // A column of texts is not sorted as numbers, quietly.
        FieldsOf(sheet)->sortAsText = 1;
        return;
    }
    CellCall(sheet, byRow ? kCellCollectRowEntry : kCellCollectColumnEntry, table, index, ascending ? 1 : 0,
             reinterpret_cast<intptr_t>(CompareSortCells));
    NotifyRowsChanged(sheet);
    Send(sheet, msgSetDataChanged, 1);
    PluginCall(sheet, kHostPostRedraw, sheet);
    // Restored only now, because CompareSortCells reads the flag during the call above; left at 0,
    // the next plain sort would be numeric.
    FieldsOf(sheet)->sortAsText = 1;
    PluginSuiteCall(sheet, kHostLangSuite, kLangSetResult, 0);
}

}  // namespace

intptr_t CompareSortCells(intptr_t sheet, intptr_t, intptr_t ascending, const uint8_t* text1, intptr_t length1,
                          const uint8_t* text2, intptr_t length2) {
    // Without a sheet there is no flag to read, and the texts are compared as text.
    const bool asText = sheet == 0 || FieldsOf(sheet)->sortAsText != 0;
    return CompareCells(asText, static_cast<int32_t>(ascending) != 0, text1, static_cast<int32_t>(length1), text2,
                        static_cast<int32_t>(length2));
}

intptr_t SortCommand(intptr_t root) {
    // Passing one token and parsing the object leaves the scanner after the sheet, where
    // SortDataSheet expects "by". The tell form starts there and skips both steps.
    PluginCall(root, kHostNextToken);
    const intptr_t sheet = PluginCall(root, kHostParseObjectReference);
    if (sheet == 0) RaiseDataSheetError(root, kErrorNoObject);
    // The kind is tested first because SortDataSheet uses the object's fields as a data sheet's.
    if (PluginSuiteCall(root, kHostObutSuite, kObutIsKindOf, sheet, kDataSheetClassCode) == 0) {
        RaiseDataSheetError(root, kErrorCommandNotSupported);
    }
    SortDataSheet(sheet);
    return 0;
}

QRV_PLUGIN_HANDLER(SortTellHandler) {
    SortDataSheet(Self(receiver));
    return 0;
}

}  // namespace xqrdst
