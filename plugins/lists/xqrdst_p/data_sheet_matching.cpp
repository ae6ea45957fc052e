// plugins/lists/xqrdst_p/data_sheet_matching.cpp: the functions
// matchedrows(sheet where condition) and matchedcols(...), and the sheet's
// msgFindMatches, which evaluates the rewritten condition once for each row
// or column with its cells' texts in place.
#include <cstring>

#include "plugins/common/pascal_literal.h"
#include "plugins/lists/xqrdst_p/data_sheet.h"

namespace xqrdst {
namespace {

// Finds the rows or columns of a sheet for which a script condition holds. The function side
// parses the sheet and the word "where", has the condition evaluated to text and rewritten, and
// sends that to the sheet as a message. The handler turns it into one test expression per row or
// column, with a callback supplying cell texts, and has the host evaluate it. The list of numbers
// travels back in the Accumulator; the handler's return value is 0 either way.
constexpr const auto& kWhere = "where"_pascal;

intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// The callback's view of the search. The loop moves k while the rest stays fixed; both counts
// remain 0 without a table.
struct CellSource {
    intptr_t sheet;
    intptr_t table;
    int32_t k;  // the row (rows) or column being tested
    bool rows;
    int32_t rowCount;
    int32_t columnCount;
};

// The placeholder's number runs along the other axis: testing row 3, number 2 is the cell at row
// 3, column 2; testing column 3, it is row 2, column 3. A number past the sheet's edge gives empty
// text.
std::string CellOfPlaceholder(void* context, int32_t number) {
    const auto* source = static_cast<const CellSource*>(context);
    const int32_t row = source->rows ? source->k : number;
    const int32_t column = source->rows ? number : source->k;
    if (row > source->rowCount || column > source->columnCount) return {};
    return CellText(source->sheet, source->table, row, column);
}

intptr_t MatchedFunction(intptr_t root, bool rows) {
    const intptr_t sheet = PluginCall(root, kHostParseObjectReference);
    if (sheet == 0) RaiseDataSheetError(root, kErrorNoObject);
    if (PluginSuiteCall(root, kHostObutSuite, kObutIsKindOf, sheet, kDataSheetClassCode) == 0) {
        RaiseDataSheetError(root, kErrorFunctionNotSupported);
    }
    if (!MatchScriptKeyword(root, kWhere)) RaiseDataSheetError(root, kErrorWhereExpected);
    uint8_t condition[256] = {0};
    PluginSuiteCall(root, kHostLangSuite, kLangEvaluateString, 0, Unit(condition));
    const intptr_t table = CellTableOf(sheet);
    // The limit is for the other axis too: a condition on rows names columns, so the columns are
    // counted.
    const int32_t count =
        table == 0 ? 0
                   : static_cast<int32_t>(CellCall(root, rows ? kCellCountColumnsEntry : kCellCountRowsEntry, table));
    std::string rewritten;
    const int16_t item = RewriteCondition(condition + 1, condition[0], rows, count, &rewritten);
    if (item != 0) RaiseDataSheetError(root, item);
    return Send(sheet, msgFindMatches, Unit(rewritten.c_str()), rows ? 1 : 0);
}

}  // namespace

intptr_t MatchedRowsFunction(intptr_t root, intptr_t, intptr_t) { return MatchedFunction(root, true); }
intptr_t MatchedColsFunction(intptr_t root, intptr_t, intptr_t) { return MatchedFunction(root, false); }

// (rewritten condition, rows flag): the matching numbers, increasing and
// separated by commas, or empty, in the Accumulator.
QRV_PLUGIN_HANDLER(FindMatchesHandler) {
    const intptr_t sheet = Self(receiver);
    const auto* condition = reinterpret_cast<const char*>(a1);
    const bool rows = a2 != 0;
    const intptr_t table = CellTableOf(sheet);
    CellSource source{sheet, table, 0, rows, 0, 0};
    if (table != 0 && condition != nullptr) {
        source.rowCount = static_cast<int32_t>(CellCall(sheet, kCellCountRowsEntry, table));
        source.columnCount = static_cast<int32_t>(CellCall(sheet, kCellCountColumnsEntry, table));
    }
    // Without a table or a condition both counts are 0, so the loop is skipped and the answer is
    // empty.
    const int32_t n = rows ? source.rowCount : source.columnCount;
    std::string answer;
    const std::string rewritten = condition == nullptr ? std::string() : std::string(condition);
    std::string test;
    for (int32_t k = 1; k <= n; ++k) {
        source.k = k;
        if (!BuildTestExpression(rewritten, CellOfPlaceholder, &source, &test)) continue;
        char value[256] = {0};
        // An evaluation that fails is no match and raises nothing.
        if (PluginSuiteCall(sheet, kHostLangSuite, kLangEvaluateCString, Unit(test.c_str()), Unit(value)) == 0) {
            continue;
        }
        // The match is exact and case-sensitive: a result such as "True" or "1" does not count.
        if (std::strcmp(value, "true") != 0) continue;
        answer += std::to_string(k);
        answer += ',';
    }
    // Drops the last comma: "2,5," becomes "2,5".
    if (!answer.empty()) answer.pop_back();
    // The evaluations above used the Accumulator: it is found again.
    const intptr_t accumulator = PluginCall(sheet, kHostGetAccumulator);
    // An empty answer and a failed allocation both give 0 and end in an empty value.
    const intptr_t text =
        answer.empty() ? 0 : PluginCall(sheet, kHostAllocateHandle, static_cast<intptr_t>(answer.size()));
    if (text == 0) {
        PluginCall(sheet, kHostSetValueEmpty, accumulator, 1);
        return 0;
    }
    std::memcpy(*reinterpret_cast<uint8_t**>(text), answer.data(), answer.size());
    PluginCall(sheet, kHostSetValueTextCopy, text, accumulator, 1);
    PluginCall(sheet, kHostFreeHandle, text);
    return 0;
}

}  // namespace xqrdst
