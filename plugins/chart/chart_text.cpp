// plugins/chart/chart_text.cpp: value names, style lists, number texts and
// data-block text of the chart.
#include "plugins/chart/chart_text.h"

#include <cstring>

namespace qrvchart {
namespace {

// "gray" and "grey" (and each gray/grey pair) are different colour codes.
constexpr ValueName kColorNameTable[] = {
    {"black", 1},      {"white", 2},     {"red", 3},        {"green", 4},     {"blue", 6},
    {"yellow", 5},     {"pink", 7},      {"lightblue", 8},  {"purple", 9},    {"darkblue", 10},
    {"khaki", 11},     {"darkred", 12},  {"darkgreen", 13}, {"gray", 14},     {"grey", 15},
    {"darkgray", 16},  {"darkgrey", 17}, {"grayblue", 18},  {"greyblue", 19}, {"cyan", 20},
    {"magenta", 21},   {"lightgray", 22}, {"lightgrey", 23}, {nullptr, 0},
};
// "shadow" comes before "etched" because NameForValue answers the first entry with a value: 3
// reads back as "shadow", while both words are accepted as input.
constexpr ValueName kStyleNameTable[] = {
    {"transparent", 0}, {"opaque", 1}, {"rectangle", 2}, {"shadow", 3}, {"etched", 3}, {nullptr, 0},
};
constexpr ValueName kChartStyleNameTable[] = {{"barStyle", 0}, {"lineStyle", 1}, {"pieStyle", 2}, {nullptr, 0}};
// "threeD" must stay ahead of "3D" so that value 3 is written back as "threeD".
constexpr ValueName kEffectNameTable[] = {{"threeD", 3}, {"3D", 3}, {"shadow", 1}, {"plain", 2}, {nullptr, 0}};
constexpr ValueName kBarStyleNameTable[] = {{"adjacent", 0}, {"stacked", 1}, {nullptr, 0}};
constexpr ValueName kOrientationNameTable[] = {
    {"horizontal", 0}, {"H", 0}, {"vertical", 1}, {"V", 1}, {nullptr, 0},
};
constexpr ValueName kPointStyleNameTable[] = {{"square", 0}, {"circle", 1}, {"diamond", 2}, {nullptr, 0}};
constexpr ValueName kPieStyleNameTable[] = {{"insidepie", 1}, {"outsidepie", 2}, {"withlegend", 3}, {nullptr, 0}};

// The order must follow the ValueTable enumerators, since ValueNames uses the enumerator as the
// index. A new table needs its enumerator at the same place, before kValueTableCount.
constexpr const ValueName* kTables[kValueTableCount] = {
    kColorNameTable,    kStyleNameTable,       kChartStyleNameTable, kEffectNameTable,
    kBarStyleNameTable, kOrientationNameTable, kPointStyleNameTable, kPieStyleNameTable,
};

// Folds only A to Z; other bytes, accented letters included, must match exactly.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualFolded(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
        if (Lower(a[k]) != Lower(b[k])) return false;
    }
    return true;
}

struct StyleWord {
    const char* word;
    int bits;  // -1: plain, which clears
};
// The order is also the order in which StyleBitsToText lists the names. ParseTextStyleList takes
// the first entry that begins a word, so an entry must not be the beginning of a later one.
constexpr StyleWord kStyleWords[] = {
    {"plain", -1},         {"bold", kStyleBold},         {"italic", kStyleItalic},
    {"underline", kStyleUnderline}, {"outline", kStyleOutline}, {"shadow", kStyleShadow},
    {"condense", kStyleCondense},   {"extend", kStyleExtend},
};

bool IsNumberEnd(char c) { return c == '\0' || c == '\r' || c == ' '; }

}  // namespace

const ValueName* ValueNames(ValueTable table) { return kTables[table]; }

// The scan stops at the null name, so a table without that last entry would be read past its end.
// The whole name must match: "dark" finds nothing although "darkred" exists.
int16_t ValueOfName(const ValueName* table, std::string_view name) {
    for (const ValueName* entry = table; entry->name != nullptr; ++entry) {
        if (EqualFolded(entry->name, name)) return entry->value;
    }
    return -1;
}

const char* NameForValue(const ValueName* table, int value) {
    for (const ValueName* entry = table; entry->name != nullptr; ++entry) {
        if (entry->value == value) return entry->name;
    }
    return "";
}

// Each pass takes one word and one separator. "bold, italic" gives 1, then the comma is stepped
// over, the space is skipped as leading blank, and the result is 1 | 2 = 3. Because only one
// separator is consumed, "bold , italic" leaves an empty word before the comma and gives -1.
int ParseTextStyleList(std::string_view text) {
    int bits = 0;
    size_t i = 0;
    for (;;) {
        while (i < text.size() && text[i] == ' ') ++i;
        const size_t start = i;
        while (i < text.size() && text[i] != ' ' && text[i] != ',') ++i;
        const std::string_view word = text.substr(start, i - start);
        const StyleWord* found = nullptr;
        for (const StyleWord& style : kStyleWords) {
            const size_t length = std::strlen(style.word);
            // The length test comes first so that a word shorter than the style name, such as
            // "bo", never matches.
            if (word.size() >= length && EqualFolded(word.substr(0, length), style.word)) {
                found = &style;
                break;
            }
        }
        if (found == nullptr) return -1;
        // Words apply from left to right, so "bold plain italic" ends as italic alone, 2.
        bits = found->bits < 0 ? 0 : bits | found->bits;
        if (i >= text.size()) return bits;
        ++i;  // the separator; a word must follow it
    }
}

std::string StyleBitsToText(uint8_t bits) {
    if (bits == 0) return "plain";
    std::string text;
    for (const StyleWord& style : kStyleWords) {
        if (style.bits > 0 && (bits & style.bits) != 0) {
            if (!text.empty()) text += ", ";
            text += style.word;
        }
    }
    return text;
}

// Walks over n - 1 commas and then trims the item on both sides: item 2 of "a, b ,c" is "b". An
// empty item still counts, so item 2 of "a,,c" is an empty string with true. When the answer is
// false, out is left as it was.
bool GetListItem(std::string_view text, int n, std::string* out) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || n < 1) return false;
    for (int skipped = 1; skipped < n; ++skipped) {
        while (i < text.size() && text[i] != ',') ++i;
        if (i >= text.size()) return false;
        ++i;
    }
    while (i < text.size() && text[i] == ' ') ++i;
    size_t end = i;
    while (end < text.size() && text[end] != ',') ++end;
    while (end > i && text[end - 1] == ' ') --end;
    out->assign(text.substr(i, end - i));
    return true;
}

// Reads the sign, whole digits, decimals and trailing blanks in turn. "- 12.5" is accepted as
// -12.5, as spaces may follow the sign, whereas "1e5" is refused at the "e". A zero byte ends the
// text even before count. out is written only on success.
bool ParseNumberText(const char* characters, size_t count, double* out) {
    size_t i = 0;
    // Positions from count on read as a zero byte, so the sign test holds for an empty or blank
    // text.
    auto at = [&](size_t k) { return k < count ? characters[k] : '\0'; };
    while (i < count && (characters[i] == ' ' || characters[i] == '\r')) ++i;
    bool negative = false;
    if (at(i) == '-' || at(i) == '+') {
        negative = at(i) == '-';
        ++i;
        while (i < count && characters[i] == ' ') ++i;
    }
    double value = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < count; ++i) {
        const char c = characters[i];
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            anyDigit = true;
        } else if (c == '.') {
            point = true;
            ++i;
            break;
        } else if (IsNumberEnd(c)) {
            break;
        } else {
            return false;
        }
    }
    if (point) {
        // Each decimal is added at a tenth of the previous weight: "2.25" is 2 + 2 * 0.1 + 5 *
        // 0.01.
        double scale = 0.1;
        for (; i < count; ++i) {
            const char c = characters[i];
            if (c >= '0' && c <= '9') {
                value += (c - '0') * scale;
                scale /= 10;
                anyDigit = true;
            } else if (IsNumberEnd(c)) {
                break;
            } else {
                return false;
            }
        }
    }
    if (!anyDigit && !point) return false;
    // Both digit loops stop at the first blank, so this is what refuses "1 2" as a single number.
    for (; i < count && characters[i] != '\0'; ++i) {
        if (characters[i] != ' ' && characters[i] != '\r') return false;
    }
    *out = negative ? -value : value;
    return true;
}

// An empty item passes GetListItem but fails here, since it has neither a digit nor a point.
bool ParseListItemNumber(std::string_view text, int n, double* out) {
    std::string item;
    if (!GetListItem(text, n, &item)) return false;
    return ParseNumberText(item.data(), item.size(), out);
}

bool CellTextNumber(const char* bytes, size_t size, double* out) {
    if (bytes == nullptr || size == 0) return false;
    std::string_view cell(bytes, size > 255 ? 255 : size);
    // Without a zero byte find gives npos, and substr then keeps the whole cell. A comma ends the
    // number: "12,5" is read as 12.
    return ParseListItemNumber(cell.substr(0, cell.find('\0')), 1, out);
}

// The text must have a decimal point, for the zeros of a whole number would go too: "100" would
// become "1". "2.5000" becomes "2.5", and "0.000" becomes "0." and then "0".
void StripTrailingZeros(char* text) {
    size_t length = std::strlen(text);
    if (length <= 1) return;
    while (length > 1 && text[length - 1] == '0') --length;
    if (length > 1 && text[length - 1] == '.') --length;
    text[length] = '\0';
}

// Tries the longest start first, so the first one that fits is the answer.
int32_t FitChars(int32_t limit, const char* text, const MeasureText& measure) {
    for (auto n = static_cast<int32_t>(std::strlen(text)); n >= 1; --n) {
        if (measure(text, n) <= limit) return n;
    }
    return 0;
}

void CutDecimalsToFit(char* text, int32_t limit, const MeasureText& measure) {
    char* point = std::strchr(text, '.');
    if (point == nullptr) return;
    const auto length = static_cast<int32_t>(std::strlen(text));
    const auto pointAt = static_cast<int32_t>(point - text);
    // pointAt + 2 characters are the whole part, the point and one decimal. If even that is too
    // wide, the point goes as well; the whole part stays uncut even when it exceeds limit by
    // itself.
    if (pointAt == length - 1 || measure(text, pointAt + 2) > limit) {
        *point = '\0';
        return;
    }
    // Adds decimals while they fit. They are dropped, not rounded: "3.19" with room for three
    // characters becomes "3.1".
    int32_t keep = pointAt + 2;
    while (keep < length && measure(text, keep + 1) <= limit) ++keep;
    text[keep] = '\0';
}

uint8_t* CToPascalStringClamped(char* buffer) {
    size_t length = std::strlen(buffer);
    if (length > 255) length = 255;
    // The text moves up one byte over its own zero byte, so the buffer needs no extra room. The
    // ranges overlap, which memmove allows and memcpy does not. The result has no zero byte at its
    // end.
    std::memmove(buffer + 1, buffer, length);
    buffer[0] = static_cast<char>(length);
    return reinterpret_cast<uint8_t*>(buffer);
}

uint32_t RoundUpToEven(uint32_t count) { return (count & 1) != 0 ? count + 1 : count; }

// blanks is added to, not set, so the caller gives it its starting value. For "  ab\r" from 0 the
// answer is 4 and blanks grows by 2; spaces after the first other character are not counted.
int32_t FindLineEnd(const uint8_t* bytes, int32_t start, int32_t* blanks, int32_t end) {
    bool leading = true;
    for (int32_t at = start; at < end; ++at) {
        if (bytes[at] == '\r') return at;
        if (leading && bytes[at] == ' ') {
            ++*blanks;
        } else {
            leading = false;
        }
    }
    return end;
}

}  // namespace qrvchart
