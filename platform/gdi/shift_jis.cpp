// platform/gdi/shift_jis.cpp: Shift-JIS (code page 932) text to character
// codes and Unicode, through iconv.
#include <iconv.h>

#include <unordered_map>

#include "platform/gdi/font_internal.h"

namespace gdi {

namespace {

// The bytes between the two ranges, 0xA0 to 0xDF, stand alone; half-width katakana are among them.
bool IsLeadByte(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Converts the whole string in one call. Any failure gives an empty string, which callers can't
// tell from empty input.
std::string Convert(const char* to, const char* from, const std::string& in) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::string();
    // Room for four bytes of output per input byte, enough for single-byte text becoming UTF-32,
    // plus a little spare.
    std::string out(in.size() * 4 + 4, '\0');
    char* inPtr = const_cast<char*>(in.data());
    size_t inLeft = in.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    size_t result = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (result == static_cast<size_t>(-1)) return std::string();
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace

std::vector<unsigned> ShiftJisCodes(const char* text, int count) {
    std::vector<unsigned> codes;
    if (!text || count <= 0) return codes;
    const auto* bytes = reinterpret_cast<const uint8_t*>(text);
    for (int i = 0; i < count; ++i) {
        // A lead byte at the very end has no partner and becomes a code of its own, so nothing
        // past count is read. Otherwise 0x82 0xA0 becomes 0x82A0.
        if (IsLeadByte(bytes[i]) && i + 1 < count) {
            codes.push_back(static_cast<unsigned>(bytes[i]) << 8 | bytes[i + 1]);
            ++i;
        } else {
            codes.push_back(bytes[i]);
        }
    }
    return codes;
}

uint32_t CodeToUnicode(unsigned code) {
    static std::unordered_map<unsigned, uint32_t> cache;
    auto found = cache.find(code);
    if (found != cache.end()) return found->second;
    std::string in;
    // Undoes the packing of ShiftJisCodes, with the lead byte first.
    if (code > 0xFF) in += static_cast<char>(code >> 8);
    in += static_cast<char>(code & 0xFF);
    std::string out = Convert("UTF-32LE", "CP932", in);
    uint32_t unicode = 0x30FB;  // katakana middle dot
    // Four bytes are exactly one character. Anything else, failure included, keeps the middle dot,
    // and the cache remembers that answer too.
    if (out.size() == 4) {
        unicode = static_cast<uint32_t>(static_cast<uint8_t>(out[0])) | static_cast<uint32_t>(static_cast<uint8_t>(out[1])) << 8 |
                  static_cast<uint32_t>(static_cast<uint8_t>(out[2])) << 16;
    }
    cache.emplace(code, unicode);
    return unicode;
}

std::string ToShiftJis(const std::string& utf8) { return Convert("CP932", "UTF-8", utf8); }
std::string ToUtf8(const std::string& shiftJis) { return Convert("UTF-8", "CP932", shiftJis); }

}  // namespace gdi
