// platform/commdlg/sjis_names.cpp: DOS names in Shift-JIS, stepped over a
// double-byte character at a time so that its second byte is never read as
// a "\" or a letter.
#include <cstring>

#include "platform/commdlg/commdlg_internal.h"
#include "platform/kernel/codepage.h"

namespace commdlg {
namespace {

// Walks DOS names and paths byte by byte, and wherever a lead byte is followed by another byte the
// pair is skipped as one character. Lowercasing, finding the file name and looking for wildcards
// share the IsLead test; the validity check does its own, because there a lead byte at the very
// end must fail instead of passing as a single byte.
bool IsLead(const std::string& text, size_t at) {
    return at + 1 < text.size() && IsDBCSLeadByte(static_cast<BYTE>(text[at]));
}

}  // namespace

std::string LowerForDisplay(const std::string& text) {
    std::string lower = text;
    for (size_t at = 0; at < lower.size(); ++at) {
        if (IsLead(lower, at)) {
            // Skips the second byte, which may look like a letter: in 0x83 0x41 the 0x41 is not an
            // "A".
            ++at;
        } else if (lower[at] >= 'A' && lower[at] <= 'Z') {
            lower[at] = static_cast<char>(lower[at] - 'A' + 'a');
        }
    }
    return lower;
}

// Gives the index after the last separator: 7 for "C:\DOS\A.TXT", 0 with no separator, and the
// full length when the path ends in one.
size_t NameStart(const std::string& path) {
    size_t start = 0;
    for (size_t at = 0; at < path.size(); ++at) {
        if (IsLead(path, at)) {
            ++at;
        } else if (path[at] == '\\' || path[at] == '/' || path[at] == ':') {
            start = at + 1;
        }
    }
    return start;
}

bool HasWildcards(const std::string& text) {
    for (size_t at = 0; at < text.size(); ++at) {
        if (IsLead(text, at)) {
            ++at;
        } else if (text[at] == '*' || text[at] == '?') {
            return true;
        }
    }
    return false;
}

bool IsValidDosName(const std::string& name) {
    static constexpr char kRefused[] = " \"*+,/:;<=>?[\\]|";
    size_t baseLength = 0;
    size_t extensionLength = 0;
    bool hasDot = false;
    for (size_t at = 0; at < name.size(); ++at) {
        auto byte = static_cast<unsigned char>(name[at]);
        if (IsDBCSLeadByte(byte)) {
            // A lead byte without its second byte is no character.
            if (at + 1 >= name.size()) return false;
            (hasDot ? extensionLength : baseLength) += 2;
            ++at;
            continue;
        }
        // Control characters go first; that also keeps a zero byte from matching the terminator of
        // kRefused in strchr.
        if (byte < 0x20 || std::strchr(kRefused, byte) != nullptr) return false;
        if (byte == '.') {
            // One dot at most, and not in front. "A." passes, with an empty extension.
            if (hasDot || at == 0) return false;
            hasDot = true;
            continue;
        }
        ++(hasDot ? extensionLength : baseLength);
    }
    return baseLength >= 1 && baseLength <= 8 && extensionLength <= 3;
}

}  // namespace commdlg
