// platform/backend/sjis_text.cpp: typed text, which arrives as UTF-8, into
// the Shift-JIS bytes the system keeps.
#include <iconv.h>

#include "platform/backend/backend_internal.h"

namespace backend {

// Takes UTF-8 apart into characters and turns UTF-8 into code page 932 bytes. Both functions
// answer false for input they cannot handle, but they leave different things behind: SplitUtf8
// keeps the characters found before the bad one, while Utf8ToShiftJis does not touch its output.
bool SplitUtf8(const std::string& utf8, std::vector<std::string>& characters) {
    characters.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[pos]);
        // The lead byte's high bits give the length: 0xE3 & 0xF0 is 0xE0, so 3 bytes. A stray
        // continuation byte such as 0x80 gives 0.
        size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
        if (length == 0 || pos + length > utf8.size()) {
            return false;
        }
        for (size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(utf8[pos + i]) & 0xC0) != 0x80) {
                return false;
            }
        }
        characters.push_back(utf8.substr(pos, length));
        pos += length;
    }
    return true;
}

bool Utf8ToShiftJis(const std::string& utf8, std::string& sjis) {
    iconv_t converter = iconv_open("CP932", "UTF-8");
    if (converter == reinterpret_cast<iconv_t>(-1)) {
        return false;
    }
    // A character of 932 is at most 2 bytes, never more than its UTF-8 form.
    std::string out(utf8.size(), '\0');
    char* in = const_cast<char*>(utf8.data());
    size_t inLeft = utf8.size();
    char* outPos = out.data();
    size_t outLeft = out.size();
    bool isConverted = iconv(converter, &in, &inLeft, &outPos, &outLeft) != static_cast<size_t>(-1) && inLeft == 0;
    iconv_close(converter);
    if (!isConverted) {
        return false;
    }
    // Half-width ｱ is 3 bytes in UTF-8 and 1 here, so outLeft is 2 and the text shrinks to 1.
    out.resize(out.size() - outLeft);
    sjis = std::move(out);
    return true;
}

}  // namespace backend
