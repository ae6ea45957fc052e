// platform/user/oem_text.cpp
#include "platform/user/oem_text.h"

#include <cstring>

// Copies text unchanged in both directions; memmove allows overlapping buffers, and the Buff forms
// take a byte count instead of stopping at the terminator.
void AnsiToOem(LPCSTR ansi, LPSTR oem) {
    if (ansi != oem) std::memmove(oem, ansi, std::strlen(ansi) + 1);
}

void OemToAnsi(LPCSTR oem, LPSTR ansi) { AnsiToOem(oem, ansi); }

void AnsiToOemBuff(LPCSTR ansi, LPSTR oem, UINT count) {
    if (ansi != oem) std::memmove(oem, ansi, count);
}

void OemToAnsiBuff(LPCSTR oem, LPSTR ansi, UINT count) { AnsiToOemBuff(oem, ansi, count); }
