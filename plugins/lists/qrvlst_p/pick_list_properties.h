// plugins/lists/qrvlst_p/pick_list_properties.h: the properties a pick list
// answers itself, of the whole list and of its cells, rows, columns and
// named parts; the value words they read and write; the display settings
// they change; and the per-column settings that follow column insertion and
// deletion. Columns are counted from 1 here, as scripts count them.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/lists/qrvlst_p/pick_list.h"

namespace qrvlst {

// Registration order, which is the order of their atoms in the class data.
enum PickListProperty : int {
    kPropStyle,
    kPropMultiHilite,
    kPropLockText,
    kPropWordWrap,
    kPropAutoHilite,
    kPropColNames,
    kPropBackColor,
    kPropWidth,
    kPropInfo,
    kPropName,
    kPropScrollLimit,
    kPropScrollLine,
    kPropTextFont,
    kPropTextStyle,
    kPropTextSize,
    kPropTextHeight,
    kPropTextAlign,
    kPropColWidth,
    kPropRowHeight,
    kPropDataScroll,
    kPropHilite,
    kPropColResize,
    kPropTextColor,
    kPropVisible,
    kPropEnable,
    kPropScrolling,
    kPropScrollPosition,
    kPropWideMargins,
    kPropRowDelim,
    kPropColDelim,
    kPropEditEnabled,
    kPropDontSave,
    kPickListPropertyCount,
};
// The modifier words' atoms follow the property atoms.
constexpr int kAtomHorizontal = kPickListPropertyCount;
constexpr int kAtomVertical = kPickListPropertyCount + 1;
static_assert(kAtomVertical < kPropertyAtomCount);

// The list's own error texts the properties raise (items of list 2504).
enum PickListPropertyError : int16_t {
    kErrorTextExpected = 16,
    kErrorUnknownStyle = 17,
    kErrorUnknownTextStyle = 18,
    kErrorUnknownAlignment = 19,
    kErrorUnknownColor = 21,
    kErrorBooleanExpected = 22,
    kErrorTextSizeTooSmall = 23,
    kErrorTextSizeTooLarge = 24,
    kErrorElementUnresolved = 25,
    kErrorColumnOutOfRange = 26,
    kErrorWrongElement = 27,
    kErrorHeightTooSmall = 28,
    kErrorValueTooLarge = 29,
    kErrorRowHeightTooSmall = 30,
};
// The player's own script errors.
constexpr int16_t kPlayerErrorWrongDimension = 4;
constexpr int16_t kPlayerErrorNoChunk = 79;

// Install: the names and the two modifier words; the atoms go to the class
// data.
void RegisterPickListProperties(intptr_t root, intptr_t picklist);
// The property of an atom, or -1.
int PropertyOfAtom(intptr_t object, intptr_t atom);

// Value words. Each parser answers -1 (or false) for a word it does not
// know; case is ignored.
int32_t ColorOfWord(const std::string& word);  // a colour name
int16_t AlignmentOfWord(const std::string& word, bool* known);
const char* AlignmentWord(int16_t alignment);  // aligned and unknown read as left
int32_t ListStyleOfWord(const std::string& word);
const char* ListStyleWord(uint8_t style);  // unknown reads as rectangle
int32_t TextStyleOfWords(const std::string& words);  // blanks or commas between words
std::string TextStyleWords(int16_t style);
uint16_t DelimiterOfText(const std::string& text);  // "^t", "^r", else the first character
std::string DelimiterText(uint16_t delimiter);

// Display settings the properties change; each answers whether anything
// changed.
bool SetListStyle(intptr_t object, uint8_t style);
bool SetRowLimit(intptr_t object, int32_t limit);
bool SetColumnLimit(intptr_t object, int32_t limit);
// The row pitch from the cell font, size, style and margins; an earlier
// rowheight or textheight is lost.
void RecomputeRowPitch(intptr_t object);
// A column's width as its entry, and back: widths 0 and 1 hide the column.
int16_t WidthEntryOf(int32_t width);
inline int32_t WidthOfEntry(int16_t entry) { return entry == 0 ? 0 : entry + 1; }

// The widths, names, infos, alignments and colours of the columns from
// column on move up by count (inserting) or the count columns from column
// are dropped and the later ones move down.
void MoveColumnSettings(intptr_t object, int32_t column, int32_t count, bool inserting);
// The table's column insertion (before column) and deletion (first..last),
// with the settings moved only when the table did the work; each answers
// the table's code.
intptr_t InsertColumnsWithSettings(intptr_t object, int32_t column, int32_t count);
intptr_t DeleteColumnsWithSettings(intptr_t object, int32_t firstColumn, int32_t lastColumn);

// Shared by the object and the element properties. The readers raise their
// error when the value is not of their kind and then answer false, so that
// a caller returns at once.
namespace properties {
intptr_t Accumulator(intptr_t object);
void AnswerInteger(intptr_t object, int32_t value);
void AnswerBoolean(intptr_t object, bool value);
void AnswerWord(intptr_t object, const std::string& word);
// Copied into the Accumulator; no text makes it empty.
void AnswerText(intptr_t object, const std::string& text);
bool IsTextValue(intptr_t object, intptr_t value);
// Its whole text; false when it has none.
bool ValueText(intptr_t object, intptr_t value, std::string* text);
bool NumberOf(intptr_t object, intptr_t value, int32_t* out);
bool BooleanOf(intptr_t object, intptr_t value, bool* out);
bool TextOf(intptr_t object, intptr_t value, std::string* out);
bool ColorOf(intptr_t object, intptr_t value, int16_t* out);
bool AlignmentOf(intptr_t object, intptr_t value, int16_t* out);
bool TextStyleOf(intptr_t object, intptr_t value, int16_t* out);
// A font's name, and the number of an installed font's name (false for
// none).
std::string FontName(intptr_t object, int16_t font);
bool FontNumber(intptr_t object, const std::string& name, int16_t* font);
// The notices after a change, through the card object's class.
void PartChanged(intptr_t object);
void DataChanged(intptr_t object);
void Redraw(intptr_t object);
}  // namespace properties

QRV_PLUGIN_HANDLER(PickListGetProperty);
QRV_PLUGIN_HANDLER(PickListSetProperty);
QRV_PLUGIN_HANDLER(PickListGetElementProperty);
QRV_PLUGIN_HANDLER(PickListSetElementProperty);

}  // namespace qrvlst
