// platform/user/menus.h: menus. A menu is a list of items (strings,
// separators, pop-ups opening another menu), each with a command id and its
// state; a top-level window shows one as its menu bar, and TrackPopupMenu
// shows one anywhere. Items are named by command id (MF_BYCOMMAND, searched
// through pop-ups too) or by position from 0 (MF_BYPOSITION). Included by
// platform/user/user.h.
#pragma once
#include "platform/win_types.h"

constexpr UINT MF_INSERT = 0x0000;
constexpr UINT MF_CHANGE = 0x0080;
constexpr UINT MF_APPEND = 0x0100;
constexpr UINT MF_DELETE = 0x0200;
constexpr UINT MF_REMOVE = 0x1000;
constexpr UINT MF_BYCOMMAND = 0x0000;
constexpr UINT MF_BYPOSITION = 0x0400;
constexpr UINT MF_SEPARATOR = 0x0800;
constexpr UINT MF_ENABLED = 0x0000;
constexpr UINT MF_GRAYED = 0x0001;
constexpr UINT MF_DISABLED = 0x0002;
constexpr UINT MF_UNCHECKED = 0x0000;
constexpr UINT MF_CHECKED = 0x0008;
constexpr UINT MF_STRING = 0x0000;
constexpr UINT MF_BITMAP = 0x0004;
constexpr UINT MF_OWNERDRAW = 0x0100;
constexpr UINT MF_POPUP = 0x0010;
constexpr UINT MF_MENUBARBREAK = 0x0020;
constexpr UINT MF_MENUBREAK = 0x0040;
constexpr UINT MF_UNHILITE = 0x0000;
constexpr UINT MF_HILITE = 0x0080;
constexpr UINT MF_SYSMENU = 0x2000;
constexpr UINT MF_HELP = 0x4000;
constexpr UINT MF_MOUSESELECT = 0x8000;
// In MENU resources: the last item of a menu or pop-up.
constexpr UINT MF_END = 0x0080;

constexpr UINT TPM_LEFTBUTTON = 0x0000;
constexpr UINT TPM_RIGHTBUTTON = 0x0002;
constexpr UINT TPM_LEFTALIGN = 0x0000;
constexpr UINT TPM_CENTERALIGN = 0x0004;
constexpr UINT TPM_RIGHTALIGN = 0x0008;

// Making and loading. LoadMenuIndirect reads a MENU resource's bytes:
//   OFFSET  SIZE  FIELD
//      0      2   version, 0
//      2      2   header size, 0
//      4      -   items: flags (2); a pop-up: its text, then its items;
//                 any other: id (2), then its text. Texts end with a zero
//                 byte; MF_END marks the last item of each list. An item of
//                 flags 0, id 0 and an empty text is a separator.
// Little-endian. A template that runs past its end loads nothing.
HMENU CreateMenu();
HMENU CreatePopupMenu();
// From a module's RT_MENU resource.
HMENU LoadMenu(HINSTANCE instance, LPCSTR name);
HMENU LoadMenuIndirect(const void* menuTemplate);
// As LoadMenuIndirect, with the template's size known: nothing past it is read.
HMENU LoadMenuFromBytes(const void* menuTemplate, size_t size);
BOOL DestroyMenu(HMENU menu);  // with its pop-ups
BOOL IsMenu(HMENU menu);

// Items. For MF_POPUP the id is the pop-up's HMENU.
BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, LPCSTR text);
BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, LPCSTR text);
BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, LPCSTR text);
BOOL DeleteMenu(HMENU menu, UINT position, UINT flags);  // destroys a pop-up item's menu
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags);  // keeps it
HMENU GetSubMenu(HMENU menu, int position);
int GetMenuItemCount(HMENU menu);  // -1 for a handle that names no menu
UINT GetMenuItemID(HMENU menu, int position);  // -1 for a pop-up or no item
int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags);
// The item's MF_ flags; for a pop-up the item count in the high byte; -1
// when there is no such item.
UINT GetMenuState(HMENU menu, UINT item, UINT flags);
// Both answer the item's previous state, or -1 when there is none.
UINT EnableMenuItem(HMENU menu, UINT item, UINT flags);
UINT CheckMenuItem(HMENU menu, UINT item, UINT flags);
BOOL HiliteMenuItem(HWND window, HMENU menu, UINT item, UINT flags);

// Menu bars and the system menu. SetMenu re-lays the window's frame.
BOOL SetMenu(HWND window, HMENU menu);
HMENU GetMenu(HWND window);
void DrawMenuBar(HWND window);
// The window's own copy of the system menu; revert TRUE puts back the
// standard one and answers NULL.
HMENU GetSystemMenu(HWND window, BOOL revert);

// Shows a pop-up with its top-left corner at (x, y) in screen coordinates
// and tracks it until a choice or a dismissal; the choice arrives as a
// posted WM_COMMAND to owner. WM_INITMENUPOPUP goes to owner first. A click
// inside notThere (screen coordinates, may be null) does not dismiss it.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int reserved, HWND owner, const RECT* notThere);
