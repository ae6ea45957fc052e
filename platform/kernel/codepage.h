// platform/kernel/codepage.h: texts cross between the system's Shift-JIS
// (code page 932) and Linux's UTF-8 here and nowhere else. Any platform part
// that hands a text to Linux (file names, window titles, fonts) uses these.
#pragma once
#include <string>
#include <string_view>

#include "platform/win_types.h"

// Conversion. Both answer false, with the output emptied, when the input holds
// a byte sequence that is not a character of the source code page or a
// character that the target cannot hold; nothing is replaced silently.
bool SjisToUtf8(std::string_view sjis, std::string& utf8);
bool Utf8ToSjis(std::string_view utf8, std::string& sjis);

// Shift-JIS structure. A lead byte (0x81-0x9F, 0xE0-0xFC) starts a two-byte
// character whose second byte may look like ASCII (0x40-0xFC, "\" included),
// so byte scans must step over it whole.
BOOL IsDBCSLeadByte(BYTE value);

// Equality without regard to the case of single-byte letters; the bytes of a
// double-byte character compare exactly.
bool SjisEqualNoCase(std::string_view a, std::string_view b);
