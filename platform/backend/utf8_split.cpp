// platform/backend/utf8_split.cpp: typed text arrives as UTF-8 and becomes
// Shift-JIS one character at a time, so it is split first.
#include "platform/backend/backend_internal.h"

namespace backend {

bool SplitUtf8(const std::string& utf8, std::vector<std::string>& characters) {
    characters.clear();
    size_t pos = 0;
    while (pos < utf8.size()) {
        auto lead = static_cast<unsigned char>(utf8[pos]);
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

}  // namespace backend
