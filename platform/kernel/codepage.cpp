// platform/kernel/codepage.cpp: Shift-JIS <-> UTF-8 through iconv. Each
// thread keeps its own pair of converters, since an iconv_t carries shift
// state and may not be shared.
#include "platform/kernel/codepage.h"

#include <iconv.h>

namespace {

class Converter {
public:
    Converter(const char* to, const char* from) : handle_(iconv_open(to, from)) {}
    ~Converter() {
        if (IsOpen()) iconv_close(handle_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    bool Convert(std::string_view in, std::string& out) {
        out.clear();
        if (!IsOpen()) return false;
        iconv(handle_, nullptr, nullptr, nullptr, nullptr);
        // Every CP932 character is at most 3 UTF-8 bytes, every UTF-8
        // character at most 2 CP932 bytes: 3 bytes a byte is always enough.
        out.resize(in.size() * 3 + 4);
        char* inPtr = const_cast<char*>(in.data());
        size_t inLeft = in.size();
        char* outPtr = out.data();
        size_t outLeft = out.size();
        // Without //TRANSLIT, a character the target lacks fails with EILSEQ.
        if (iconv(handle_, &inPtr, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1) || inLeft != 0 ||
            iconv(handle_, nullptr, nullptr, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            out.clear();
            return false;
        }
        out.resize(out.size() - outLeft);
        return true;
    }

private:
    bool IsOpen() const { return handle_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t handle_;
};

Converter& FromSjis() {
    thread_local Converter converter("UTF-8", "CP932");
    return converter;
}

Converter& ToSjis() {
    thread_local Converter converter("CP932", "UTF-8");
    return converter;
}

bool IsAscii(std::string_view text) {
    for (char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool SjisToUtf8(std::string_view sjis, std::string& utf8) {
    // ASCII is the same in both, and most paths are ASCII.
    if (IsAscii(sjis)) {
        utf8.assign(sjis);
        return true;
    }
    return FromSjis().Convert(sjis, utf8);
}

bool Utf8ToSjis(std::string_view utf8, std::string& sjis) {
    if (IsAscii(utf8)) {
        sjis.assign(utf8);
        return true;
    }
    return ToSjis().Convert(utf8, sjis);
}

BOOL IsDBCSLeadByte(BYTE value) { return (value >= 0x81 && value <= 0x9F) || (value >= 0xE0 && value <= 0xFC); }

bool SjisEqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (IsDBCSLeadByte(static_cast<BYTE>(a[i])) && i + 1 < a.size()) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            ++i;
            continue;
        }
        if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
    }
    return true;
}
