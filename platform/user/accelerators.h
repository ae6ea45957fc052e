// platform/user/accelerators.h: accelerator tables. A table is a global
// memory block (HACCEL carries its HGLOBAL) of 5-byte entries, as MENU
// resources and programs lay them out:
//   OFFSET  SIZE  FIELD
//      0      1   flags: FVIRTKEY, FNOINVERT, FSHIFT, FCONTROL, FALT; 0x80 on the last entry
//      1      2   key: a virtual key with FVIRTKEY, else a character
//      3      2   command id
// Little-endian. Included by platform/user/user.h.
#pragma once
#include "platform/win_types.h"

constexpr BYTE FVIRTKEY = 0x01;
constexpr BYTE FNOINVERT = 0x02;
constexpr BYTE FSHIFT = 0x04;
constexpr BYTE FCONTROL = 0x08;
constexpr BYTE FALT = 0x10;
constexpr BYTE kAcceleratorLastEntry = 0x80;
constexpr size_t kAcceleratorEntrySize = 5;

// A key-down (virtual-key entries) or character (the others) that matches
// an entry sends WM_COMMAND (id, MAKELPARAM(0, 1)) to the window, unless its
// menu holds that command disabled; answers whether an entry matched.
int TranslateAccelerator(HWND window, HACCEL table, const MSG* message);
// A module's RT_ACCELERATOR resource, copied into a table of the caller's.
HACCEL LoadAccelerators(HINSTANCE instance, LPCSTR name);
// The table whose block is this global memory (a program's own table).
inline HACCEL AcceleratorsFromGlobal(HGLOBAL block) { return reinterpret_cast<HACCEL>(block); }
