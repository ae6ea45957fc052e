// plugins/chart/chart_text.h: the texts the chart reads and writes: value
// names, text-style lists, numbers in list items, number texts shaped for a
// width, and C strings and lines inside data blocks. Nothing here calls the
// host; widths come from a measure the caller hands in.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace qrvchart {

// A value-name table ends with a null name. Names sharing a value are
// synonyms; a value's name is its first entry.
struct ValueName {
    const char* name;
    int16_t value;
};
enum ValueTable : int {
    kColorNames,
    kStyleNames,
    kChartStyleNames,
    kEffectNames,
    kBarStyleNames,
    kOrientationNames,
    kPointStyleNames,
    kPieStyleNames,
    kValueTableCount,
};
const ValueName* ValueNames(ValueTable table);
// The value of the first entry named so, compared without regard to case;
// -1 for none.
int16_t ValueOfName(const ValueName* table, std::string_view name);
// The name of the first entry with the value; empty for none.
const char* NameForValue(const ValueName* table, int value);

// Text-style bits.
constexpr uint8_t kStyleBold = 1;
constexpr uint8_t kStyleItalic = 2;
constexpr uint8_t kStyleUnderline = 4;
constexpr uint8_t kStyleOutline = 8;
constexpr uint8_t kStyleShadow = 16;
constexpr uint8_t kStyleCondense = 32;
constexpr uint8_t kStyleExtend = 64;
// A list of style words separated by spaces or commas, each matched by its
// beginning ("boldface" is bold, "plain" clears what came before): the bits,
// or -1 for a word that names no style, an empty one included.
int ParseTextStyleList(std::string_view text);
// "plain", or the set bits' names from bold to extend joined by ", ".
std::string StyleBitsToText(uint8_t bits);

// Item n (from 1) of a comma-separated text, trimmed of spaces; false for an
// empty text, n below 1 or fewer items.
bool GetListItem(std::string_view text, int n, std::string* out);
// A decimal number with an optional sign, between spaces and carriage
// returns; false for anything else. "." alone is 0.
bool ParseNumberText(const char* characters, size_t count, double* out);
bool ParseListItemNumber(std::string_view text, int n, double* out);
// A grid cell's text as a number: the first item of its first 255
// characters, up to a zero byte; false for an empty cell or no number.
bool CellTextNumber(const char* bytes, size_t size, double* out);

// Number texts as the real-to-text conversion gives them (13 decimals):
// trailing zeros dropped, then a trailing point; never the first character.
void StripTrailingZeros(char* text);
// The widest start of the text (n characters) that measures at most limit;
// 0 when none does or the text is empty.
using MeasureText = std::function<int32_t(const char* text, int32_t count)>;
int32_t FitChars(int32_t limit, const char* text, const MeasureText& measure);
// Cuts the decimals of a number text to what fits in limit, down to none.
void CutDecimalsToFit(char* text, int32_t limit, const MeasureText& measure);

// Data-block text.
// The C string in the buffer becomes a PascalString of at most 255
// characters in the same bytes.
uint8_t* CToPascalStringClamped(char* buffer);
uint32_t RoundUpToEven(uint32_t count);
// The offset of the first carriage return from start on, or end when there
// is none before it; each leading space adds 1 to blanks.
int32_t FindLineEnd(const uint8_t* bytes, int32_t start, int32_t* blanks, int32_t end);

}  // namespace qrvchart
