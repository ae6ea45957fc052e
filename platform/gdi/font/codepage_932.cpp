// platform/gdi/font/codepage_932.cpp: Shift-JIS characters and their Unicode
// values, which FreeType's character maps are keyed by. iconv's "CP932" does
// the conversion; each code is asked once and remembered.
#include <iconv.h>

#include <vector>

#include "platform/gdi/font/font_internal.h"

namespace gdi::font {

namespace {

constexpr char32_t kNotAsked = 0xFFFFFFFF;

char32_t ConvertWithIconv(CharCode code) {
    static iconv_t converter = iconv_open("UTF-32LE", "CP932");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return 0;
    }
    char in[2];
    size_t inLeft = 0;
    if (code > 0xFF) {
        in[inLeft++] = static_cast<char>(code >> 8);
    }
    in[inLeft++] = static_cast<char>(code & 0xFF);
    unsigned char out[8];
    char* inPos = in;
    char* outPos = reinterpret_cast<char*>(out);
    size_t outLeft = sizeof out;
    // Start from the initial state: a failed call may leave it elsewhere.
    iconv(converter, nullptr, nullptr, nullptr, nullptr);
    if (iconv(converter, &inPos, &inLeft, &outPos, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
        sizeof out - outLeft != 4) {
        return 0;
    }
    return out[0] | out[1] << 8 | out[2] << 16 | static_cast<char32_t>(out[3]) << 24;
}

}  // namespace

bool IsLeadByte(uint8_t value) {
    return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC);
}

int NextCharacter(std::string_view text, size_t pos, CharCode& code) {
    auto first = static_cast<uint8_t>(text[pos]);
    if (IsLeadByte(first) && pos + 1 < text.size()) {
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
        // A lone lead byte is not a character, though iconv may wait for more.
        value = code <= 0xFF && IsLeadByte(static_cast<uint8_t>(code)) ? 0 : ConvertWithIconv(code);
    }
    return value;
}

}  // namespace gdi::font
