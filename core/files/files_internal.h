// core/files/files_internal.h: what the file layer's and the path helpers' files
// share: the platform form of a path and the Shift-JIS-aware scan for the
// last separator.
#pragma once
#include <cstdint>

#include "core/files/files.h"

// A path in the form the platform takes: a C path whose file name, when it
// has no extension, is shortened to 8.3, translated to the Windows and then
// the OEM character set. 255 characters, the "." that shortening may add,
// and the zero.
struct PlatformPath {
    char text[257];
};
void ToPlatformPath(const uint8_t* path, PlatformPath& out);
// The index of the last "\" (and ":" when colonToo) of bytes[0..length),
// stepping over double-byte characters whole; -1 when there is none.
int32_t LastSeparatorIndex(const uint8_t* bytes, int32_t length, bool colonToo);
// Whether bytes[0..length) ends with a "\" that is not a trail byte.
bool EndsWithSeparator(const uint8_t* bytes, int32_t length);
