// platform/gdi/font/sjis_characters.cpp: Shift-JIS characters and the Unicode
// values FreeType's character maps are keyed by. Each code is converted once,
// through the kernel's code page 932, and remembered.
#include <vector>

#include "platform/gdi/font/font_internal.h"
#include "platform/kernel/codepage.h"

namespace gdi::font {

namespace {

constexpr char32_t kNotAsked = 0xFFFFFFFF;

// The one character of well-formed UTF-8, or 0.
char32_t SingleCharacter(const std::string& utf8) {
    if (utf8.empty()) {
        return 0;
    }
    auto lead = static_cast<unsigned char>(utf8[0]);
    size_t length = lead < 0x80              ? 1
                    : (lead & 0xE0) == 0xC0 ? 2
                    : (lead & 0xF0) == 0xE0 ? 3
                    : (lead & 0xF8) == 0xF0 ? 4
                                            : 0;
    if (length == 0 || length != utf8.size()) {
        return 0;
    }
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) {
        value = value << 6 | (static_cast<unsigned char>(utf8[i]) & 0x3F);
    }
    return value;
}

}  // namespace

int NextCharacter(std::string_view text, size_t pos, CharCode& code) {
    auto first = static_cast<uint8_t>(text[pos]);
    if (IsDBCSLeadByte(first) && pos + 1 < text.size()) {
        code = static_cast<CharCode>(first << 8 | static_cast<uint8_t>(text[pos + 1]));
        return 2;
    }
    code = first;
    return 1;
}

int NextFontCharacter(const RealizedFont& font, std::string_view text, size_t pos, CharCode& code) {
    if (font.isSingleByte) {
        code = static_cast<uint8_t>(text[pos]);
        return 1;
    }
    return NextCharacter(text, pos, code);
}

char32_t UnicodeOfSjis(CharCode code) {
    static std::vector<char32_t> known(0x10000, kNotAsked);
    char32_t& value = known[code];
    if (value == kNotAsked) {
        char bytes[2] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
        std::string_view sjis = code > 0xFF ? std::string_view(bytes, 2) : std::string_view(bytes + 1, 1);
        std::string utf8;
        // A lone lead byte is not a character, whatever a converter makes of it.
        bool isLoneLead = code <= 0xFF && IsDBCSLeadByte(static_cast<BYTE>(code));
        value = !isLoneLead && SjisToUtf8(sjis, utf8) ? SingleCharacter(utf8) : 0;
    }
    return value;
}

}  // namespace gdi::font
