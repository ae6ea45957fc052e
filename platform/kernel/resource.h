// platform/kernel/resource.h: the resources of a module (program or library),
// found by type and name as Windows 3.1 finds them. Types and names are
// integer ids (MAKEINTRESOURCE) or names; a name "#123" is the id 123, and
// names match without case of ASCII letters. Nothing here raises: a missing
// module or resource answers 0 / NULL.
//
// The data has the binary forms of Windows 3.1 resources (little-endian;
// texts Shift-JIS), so that the USER and GDI layers parse them as Windows
// does. The resource compiler's files tell each form in full:
//   RT_STRING        bundles of 16 strings, each a length byte and its bytes;
//                    string n is in bundle (n >> 4) + 1, place n & 15
//                    (tools/rescomp/string_table.cpp)
//   RT_MENU          menu template: header {0, 0}, then items {flags 16,
//                    [id 16 unless MF_POPUP], text ended by 0}, MF_END (0x80)
//                    on the last item of each level (menu_template.cpp)
//   RT_ACCELERATOR   5-byte entries {flags 8, key 16, command 16}, flag 0x80
//                    on the last (accelerator_table.cpp)
//   RT_DIALOG        dialog template {style 32, item count 8, x, y, cx, cy
//                    16 each, menu, class, caption, [point size 16, face]
//                    with DS_SETFONT} then items {x, y, cx, cy, id 16 each,
//                    style 32, class byte 0x80-0x85 or name, text or 0xFF and
//                    an id 16, extra length 8} (dialog_template.cpp)
//   RT_RCDATA        bytes as written
//   RT_BITMAP        a packed DIB: information header, colours, rows
//   RT_GROUP_ICON    {0, 1, count} and 14-byte entries naming RT_ICON ids;
//   RT_ICON          a DIB of doubled height: colour rows, then mask rows
//                    (windows_images.cpp)
//   kMacForkResourceType (9999), ids 1-10: the Macintosh resource forks of
//                    the type slots ICON, CURS, DLOG, DITL, ALRT, "STR ",
//                    STR#, PAT#, crsr, cicn (resource_fork.cpp)
#pragma once
#include "platform/win_types.h"

#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_FONTDIR MAKEINTRESOURCE(7)
#define RT_FONT MAKEINTRESOURCE(8)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_RCDATA MAKEINTRESOURCE(10)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
// The type under which each module carries its Macintosh resource forks.
constexpr WORD kMacForkResourceType = 9999;

// Finding and loading. LoadResource hands out a private copy of the data
// (callers may change it) that lives until the last FreeResource of it or
// until its module is freed; loading the same resource again answers the
// same handle and counts one more use.
HRSRC FindResource(HINSTANCE module, LPCSTR name, LPCSTR type);
HGLOBAL LoadResource(HINSTANCE module, HRSRC resource);
DWORD SizeofResource(HINSTANCE module, HRSRC resource);
LPVOID LockResource(HGLOBAL resource);
// TRUE while locks remain.
BOOL UnlockResource(HGLOBAL resource);
// FALSE (0) when the use was given back; TRUE when the handle is not a
// loaded resource.
BOOL FreeResource(HGLOBAL resource);

// Strings. Copies string id into buffer, cut to size - 1 bytes and ended by
// a 0, and answers the bytes copied; 0 when the string is missing or empty.
// A cut never splits a double-byte character.
int LoadString(HINSTANCE module, UINT id, LPSTR buffer, int size);
