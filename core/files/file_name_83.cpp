// core/files/file_name_83.cpp: long file names shortened to the 8.3 form.
#include <cstring>

#include "core/sjis/charset.h"
#include "core/sjis/sjis_text.h"

namespace {

// A double-byte character is two bytes of a name; a lead byte at the very
// end stands alone.
size_t CharacterBytes(const char* at)
{
    return IsDbcsLeadByte(static_cast<uint8_t>(at[0])) && at[1] != '\0' ? 2 : 1;
}

}  // namespace

// The name is found, cut and split a whole character at a time: a "\" that
// is the second byte of a double-byte character is no separator, and no cut
// or "." may fall inside one, or the name would no longer be Shift-JIS.
void ShortenFileNameTo83(char* path)
{
    char* name = path;
    for (char* at = path; *at != '\0'; at += CharacterBytes(at)) {
        if (*at == ':' || *at == '\\') {
            name = at + 1;
        }
    }
    if (std::strchr(name, '.') != nullptr) {
        return;
    }
    // Character starts, so that the "." can be put before a whole one.
    size_t starts[12] = {};
    size_t characters = 0;
    size_t length = 0;
    for (const char* at = name; *at != '\0';) {
        size_t bytes = CharacterBytes(at);
        if (*at != ' ' && length + bytes <= 11) {
            starts[characters++] = length;
            std::memmove(name + length, at, bytes);
            length += bytes;
        }
        at += bytes;
    }
    name[length] = '\0';
    if (length <= 8) {
        return;
    }
    // The extension is the last three bytes, or the last two when a
    // double-byte character straddles them; the name before it keeps at most
    // eight, else the last character goes.
    while (true) {
        size_t extensionStart = length - 3;
        bool isBoundary = false;
        for (size_t i = 0; i < characters; ++i) {
            isBoundary = isBoundary || starts[i] == extensionStart;
        }
        if (!isBoundary) {
            ++extensionStart;
        }
        if (extensionStart <= 8) {
            std::memmove(name + extensionStart + 1, name + extensionStart, length - extensionStart);
            name[extensionStart] = '.';
            name[length + 1] = '\0';
            return;
        }
        length = starts[--characters];
    }
}
