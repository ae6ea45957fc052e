// tools/rescomp/shift_jis.h: the conversion of source texts (UTF-8) into the
// Shift-JIS bytes (code page 932) the system keeps.
#pragma once
#include <string>

// False when the text holds a character that code page 932 lacks, or bytes
// that are not UTF-8.
bool Utf8ToShiftJis(const std::string& utf8, std::string* shiftJis);

// The way back, for tools that list what the system keeps: false for bytes
// that are not Shift-JIS.
bool ShiftJisToUtf8(const std::string& shiftJis, std::string* utf8);

// True when the two Shift-JIS names are equal with ASCII letters compared
// without case; the second byte of a double-byte character is compared as
// it is, since it may fall in the range of ASCII letters.
bool EqualNamesFolded(const std::string& a, const std::string& b);
