// platform/user/oem_text.h: the ANSI and OEM character sets. Both are code
// page 932 on a Japanese system, so the conversions copy; callers still make
// them, as a path crossing to DOS always did.
#pragma once
#include "platform/win_types.h"

// Source and destination may be the same text.
void AnsiToOem(LPCSTR ansi, LPSTR oem);
void OemToAnsi(LPCSTR oem, LPSTR ansi);
void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT count);
void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT count);
