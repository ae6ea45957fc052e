// plugins/lists/xqrdst_p/data_sheet.h: the data sheet, a pick list ('>LST')
// that takes in delimited text files as its cells, answers which rows or
// columns satisfy a condition and sorts its rows or columns. It reaches the
// list only through the host: by selectors, and by the list's instance
// layout, which it shares as a subclass.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/common/plugin_support.h"
#include "plugins/lists/qrvlst_p/pick_list.h"

namespace xqrdst {

constexpr uint32_t kDataSheetClassCode = 0x44534854;  // 'DSHT'
using qrvlst::kPickListClassCode;  // '>LST'
constexpr intptr_t kDataSheetClassNumber = 2505;
constexpr int16_t kDataSheetStringList = 2505;  // = kDataSheetClassNumber
constexpr uint16_t kMethodCountHint = 1;

// The install entry's call-again answer while '>LST' is missing: the bytes
// "LIST" as they stand in memory.
int32_t WaitForPickListAnswer();

// The pick list's selectors, notices, instance fields and class-wide data:
// the sheet is its subclass and shares its layout.
using qrvlst::kMostColumns;
using qrvlst::kMostRows;
using qrvlst::kNotifyContentsReplaced;
using qrvlst::kNotifyRowsChanged;
using qrvlst::msgApplyListLayout;
using qrvlst::msgCmdDelete;
using qrvlst::msgCmdInsert;
using qrvlst::msgGetCellTable;
using qrvlst::PickListClassData;
using qrvlst::PickListFields;
// The sheet's own selectors.
constexpr Selector msgFindMatches = 0x08DA043F;
constexpr Selector msgCmdSort = 0x4EC49F3C;

struct DataSheetFields {
    PickListFields list;
    // How a running sort's compare orders cells: 1 as text, 0 as numbers.
    uint8_t sortAsText;
};
// The sheet adds no class-wide data of its own.
constexpr uint32_t kDataSheetClassRecordSize = qrvlst::kPickListClassRecordSize;
constexpr uint32_t kListInstanceSize = qrvlst::kPickListInstanceSize;
constexpr uint32_t kDataSheetInstanceSize = kHostCardObjectInstancePartSize + sizeof(DataSheetFields);

// Found again after every call that may move blocks.
inline DataSheetFields* FieldsOf(intptr_t object) {
    auto* block = *reinterpret_cast<uint8_t**>(object);
    return reinterpret_cast<DataSheetFields*>(block + kHostCardObjectInstancePartSize);
}

// The msgApplyListLayout record: three display bytes, 256 column widths,
// a rectangle (top, left, bottom, right), packed.
constexpr int kListLayoutSize = 3 + 2 * kMostColumns + 8;
constexpr int16_t kSheetColumnWidth = 99;
constexpr int16_t kSheetWidth = 318;
constexpr int16_t kSheetHeight = 98;

// CELL suite entries.
using qrvlst::kCellDisposeTableEntry;
using qrvlst::kCellNewTableEntry;
constexpr int kCellCopyRangeEntry = 0x02C;
constexpr int kCellGetCellTextEntry = 0x044;
constexpr int kCellGetCellSizeEntry = 0x04C;
constexpr int kCellClearTableEntry = 0x058;
constexpr int kCellCountRowsEntry = 0x078;
constexpr int kCellCountColumnsEntry = 0x07C;
constexpr int kCellCollectColumnEntry = 0x080;  // reorders the rows by a column
constexpr int kCellCollectRowEntry = 0x084;  // reorders the columns by a row
constexpr int kCellImportTextEntry = 0x094;
constexpr intptr_t kCellTruncated = -12;

// Items of the sheet's error texts.
enum DataSheetError : int16_t {
    kErrorNoObject = 1,
    kErrorFunctionNotSupported = 2,
    kErrorWhereExpected = 3,
    kErrorSyntax = 4,
    kErrorNumberExpected = 5,
    kErrorBadValue = 6,
    kErrorCommandNotSupported = 7,
    kErrorByExpected = 8,
    kErrorUnknownChunk = 9,
    kErrorOutOfRange = 10,
    kErrorNumberWordExpected = 11,
    kErrorAsNumberExpected = 12,
};
// Raises failure -1 with the item's text; does not return.
[[noreturn]] void RaiseDataSheetError(intptr_t root, int16_t item);

// Host calls.
intptr_t Send(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0);
intptr_t CellCall(intptr_t object, int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
                  intptr_t a5 = 0, intptr_t a6 = 0, intptr_t a7 = 0, intptr_t a8 = 0);
intptr_t CellTableOf(intptr_t sheet);
// A cell's bytes (row and column from 1); empty for an empty cell.
std::string CellText(intptr_t sheet, intptr_t table, int32_t row, int32_t column);
// Tells the list its rows changed, deselecting, and posts a redraw.
void NotifyRowsChanged(intptr_t sheet);

// Numbers: an optional '-', digits, optionally a '.' and digits; nothing
// else. False, with 0, when the text is not one.
bool ParseDecimalNumber(const uint8_t* text, int32_t length, double* value);

// Conditions. The condition's words, each reference to a column (rows) or
// row (columns) made a placeholder "@N@ "; answers 0 or the error item.
// count is the number of columns (rows) the placeholders may name.
constexpr size_t kLongestWord = 127;
constexpr size_t kLongestRewrite = 1023;
constexpr size_t kLongestEscapedCell = 511;
constexpr size_t kLongestTest = 1023;
int16_t RewriteCondition(const uint8_t* condition, size_t length, bool rows, int32_t count, std::string* out);
// A cell's bytes as the inside of a script literal: the quote, NUL and line
// feed are joined in as constants, CR and tab written "&return&" and
// "&tab&"; cut before the escape that would pass the limit.
std::string EscapeCellText(const std::string& cell);
// The rewritten condition with each placeholder replaced by the quoted,
// escaped text that cellText answers for its number. False when the test
// would pass its limit or a placeholder names no cell: that row or column
// cannot match.
using CellTextSource = std::string (*)(void* context, int32_t number);
bool BuildTestExpression(const std::string& rewritten, CellTextSource cellText, void* context, std::string* out);

// Sorting. The compare procedure that the cell table calls; the sheet is
// the table's creator value.
intptr_t CompareSortCells(intptr_t sheet, intptr_t index, intptr_t ascending, const uint8_t* text1, intptr_t length1,
                          const uint8_t* text2, intptr_t length2);
// The order itself: -1 when text 1 goes first.
int CompareCells(bool asText, bool ascending, const uint8_t* text1, int32_t length1, const uint8_t* text2,
                 int32_t length2);

// Registered with the host.
intptr_t MatchedRowsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized);
intptr_t MatchedColsFunction(intptr_t root, intptr_t modifier, intptr_t parenthesized);
intptr_t SortCommand(intptr_t root);
QRV_PLUGIN_HANDLER(FindMatchesHandler);
QRV_PLUGIN_HANDLER(SortTellHandler);
QRV_PLUGIN_HANDLER(DataSheetGetClassNumber);
QRV_PLUGIN_HANDLER(DataSheetInit);
QRV_PLUGIN_HANDLER(DataSheetImportFile);

}  // namespace xqrdst
