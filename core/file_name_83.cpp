// core/file_name_83.cpp: long file names shortened to the 8.3 form.
#include <cstring>

#include "core/charset.h"

// Rewrites the last path component in place: a name holding a dot stays as it is, otherwise spaces
// go and at most 11 bytes remain.
void ShortenFileNameTo83(char* path)
{
    char* name = path;
    for (char* at = path; *at != '\0'; ++at) {
        if (*at == ':' || *at == '\\') {
            name = at + 1;
        }
    }
    if (std::strchr(name, '.') != nullptr) {
        return;
    }
    size_t length = 0;
    for (const char* at = name; *at != '\0'; ++at) {
        if (*at != ' ' && length < 11) {
            name[length++] = *at;
        }
    }
    if (length > 8) {
        // "ABCDEFGHI" becomes "ABCDEF.GHI", so the buffer needs one spare byte.
        std::memmove(name + length - 2, name + length - 3, 3);
        name[length - 3] = '.';
        ++length;
    }
    name[length] = '\0';
}
