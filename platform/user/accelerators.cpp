// platform/user/accelerators.cpp: TranslateAccelerator over 5-byte tables
// in global memory (the layout is in platform/user/accelerators.h). A table
// is read only within its block's size.
#include "platform/kernel/global_memory.h"
#include "platform/user/menu_internal.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Turns a key or character message into WM_COMMAND by scanning the table in order and taking the
// first entry that matches. The block is locked only for the scan, and the command id is copied
// out before any window procedure runs. The window then hears the menu-opening messages, so the
// disabled check after them reads flags it has just had a chance to update. Modifiers must equal
// the entry's flags exactly: Ctrl+Shift+X does not match a virtual-key entry with FCONTROL alone.
bool ModifiersMatch(BYTE flags, const std::array<BYTE, 256>& keys) {
    bool shift = (keys[VK_SHIFT] & 0x80) != 0;
    bool control = (keys[VK_CONTROL] & 0x80) != 0;
    bool alt = (keys[VK_MENU] & 0x80) != 0;
    return shift == ((flags & FSHIFT) != 0) && control == ((flags & FCONTROL) != 0) && alt == ((flags & FALT) != 0);
}

// As a user opening the menu would: the owner hears WM_INITMENU and, for the
// bar's pop-up that holds the command, WM_INITMENUPOPUP, so that the item's
// state is the one the owner gives it now.
void InitMenusOf(HWND window, UINT command) {
    HMENU bar = GetMenu(window);
    ItemPlace place{};
    if (bar == nullptr || !LocateItem(bar, command, MF_BYCOMMAND, place)) {
        return;
    }
    SendMessage(window, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    const int count = GetMenuItemCount(bar);
    for (int position = 0; position < count; ++position) {
        HMENU popup = GetSubMenu(bar, position);
        // Only pop-ups hanging directly from the bar are compared, so a command that sits on the
        // bar itself matches none and its window hears WM_INITMENU alone.
        if (popup != nullptr && popup == place.menu->handle) {
            SendMessage(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(position, 0));
            return;
        }
    }
}

// Looks the command up afresh, since the handlers run by InitMenusOf may have changed the menu.
// Without a menu, or with a command the menu lacks, the answer is false, so accelerators work
// without a menu item.
bool CommandIsDisabled(HWND window, UINT command) {
    ItemPlace place{};
    HMENU menu = GetMenu(window);
    if (menu == nullptr || !LocateItem(menu, command, MF_BYCOMMAND, place)) {
        return false;
    }
    return (place.menu->items[place.index].flags & (MF_GRAYED | MF_DISABLED)) != 0;
}

}  // namespace
}  // namespace user

int TranslateAccelerator(HWND window, HACCEL table, const MSG* message) {
    if (message == nullptr || table == nullptr || !IsWindow(window)) {
        return 0;
    }
    bool isKey = message->message == WM_KEYDOWN || message->message == WM_SYSKEYDOWN;
    bool isChar = message->message == WM_CHAR || message->message == WM_SYSCHAR;
    if (!isKey && !isChar) {
        return 0;
    }
    HGLOBAL block = reinterpret_cast<HGLOBAL>(table);
    DWORD size = GlobalSize(block);
    auto* bytes = static_cast<const BYTE*>(GlobalLock(block));
    if (bytes == nullptr) {
        return 0;
    }
    const auto& keys = user::Keys().sync;
    bool matched = false;
    UINT command = 0;
    // Only whole entries are read: a 12-byte block gives offsets 0 and 5, and its last two bytes
    // are ignored.
    for (size_t offset = 0; offset + kAcceleratorEntrySize <= size; offset += kAcceleratorEntrySize) {
        BYTE flags = bytes[offset];
        UINT key = bytes[offset + 1] | (bytes[offset + 2] << 8);
        UINT id = bytes[offset + 3] | (bytes[offset + 4] << 8);
        bool isVirtual = (flags & FVIRTKEY) != 0;
        if (isVirtual && isKey && key == (message->wParam & 0xFFFF) && user::ModifiersMatch(flags, keys)) {
            matched = true;
        } else if (!isVirtual && isChar && key == (message->wParam & 0xFF) &&
                   ((flags & FALT) != 0) == (message->message == WM_SYSCHAR)) {
            matched = true;
        }
        if (matched) {
            command = id;
            break;
        }
        // Tested after the match, so the last entry can itself match.
        if ((flags & kAcceleratorLastEntry) != 0) {
            break;
        }
    }
    GlobalUnlock(block);
    if (!matched) {
        return 0;
    }
    user::InitMenusOf(window, command);
    if (!user::CommandIsDisabled(window, command)) {
        SendMessage(window, WM_COMMAND, command, MAKELPARAM(0, 1));
    }
    // A disabled command still answers 1: the key counts as used although nothing was sent.
    return 1;
}
