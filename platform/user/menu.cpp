// platform/user/menu.cpp: the menu records behind HMENU and the calls that
// build and query them. Drawing and tracking are in menu_bar.cpp and
// popup_menu.cpp.
#include <algorithm>
#include <cstring>

#include "platform/user/menu_internal.h"

namespace user {
namespace {

// Keeps the menus of the process in one table, keyed by the index an HMENU stands for, and answers
// the menu calls from it. A call turns its handle into a record with FindMenu and, where it names
// an item, finds the place with LocateItem, which may lie in a nested pop-up. New item contents go
// through FillItem, and MenuChanged then marks the bars that need a new layout. A pop-up belongs
// to the item that opens it: DestroyMenu takes the nested pop-ups along, while RemoveMenu only
// detaches one. Indexes run from 1 to this limit, so they fit the 16-bit half of a message
// parameter.
constexpr uintptr_t kLastMenuIndex = 0xFFFF;

// The table owns the records. Each sits behind its own unique_ptr, so a Menu pointer stays good
// while other menus are added, and goes bad only when its own entry is erased or the table is
// replaced.
struct MenuTable {
    std::unordered_map<uintptr_t, std::unique_ptr<Menu>> menus;
    uintptr_t nextIndex = 1;
};

MenuTable& Menus() {
    static MenuTable table;
    return table;
}

// The item flags that describe state and kind, as an item keeps them.
constexpr UINT kItemFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_BITMAP | MF_OWNERDRAW | MF_POPUP |
                            MF_MENUBARBREAK | MF_MENUBREAK | MF_SEPARATOR | MF_HELP;

// Builds the item from nothing, so no text, id or pop-up of an earlier state survives. On false
// the item is half filled; callers therefore pass a local item and store it only on success.
bool FillItem(MenuItem& item, UINT flags, uintptr_t idOrPopup, LPCSTR text) {
    item.flags = flags & kItemFlags;
    item.popup = nullptr;
    item.id = 0;
    item.text.clear();
    if ((flags & MF_POPUP) != 0) {
        HMENU popup = HandleFromIndex<HMENU>(idOrPopup);
        // An unknown pop-up is refused here, before any menu holds its handle.
        if (FindMenu(popup) == nullptr) {
            return false;
        }
        item.popup = popup;
        // A menu made by CreateMenu becomes a pop-up once an item opens it.
        FindMenu(popup)->isPopup = true;
    } else {
        // Command ids are 16 bits wide: 0x12345 is kept as 0x2345. LocateItem cuts the id it looks
        // for in the same way, so the two still match.
        item.id = static_cast<UINT>(idOrPopup & 0xFFFF);
    }
    // For bitmap and owner-drawn items the last argument is not a string, so it must not be read
    // as one.
    if ((flags & (MF_SEPARATOR | MF_BITMAP | MF_OWNERDRAW)) == 0 && text != nullptr) {
        item.text = text;
    }
    // A separator drops the other state bits, so it can't be checked or grayed from here.
    if ((flags & MF_SEPARATOR) != 0) {
        item.flags = MF_SEPARATOR;
    }
    return true;
}

// The standard system menu, in Japanese as the 3.1 system showed it.
void FillSystemMenu(HMENU menu) {
    // 元のｻｲｽﾞに戻す(&R)
    AppendMenu(menu, MF_STRING, SC_RESTORE, "\x8C\xB3\x82\xCC\xBB\xB2\xBD\xDE\x82\xC9\x96\xDF\x82\xB7(&R)");
    // 移動(&M)
    AppendMenu(menu, MF_STRING, SC_MOVE, "\x88\xDA\x93\xAE(&M)");
    // ｻｲｽﾞ変更(&S)
    AppendMenu(menu, MF_STRING, SC_SIZE, "\xBB\xB2\xBD\xDE\x95\xCF\x8DX(&S)");
    // ｱｲｺﾝ化(&N)
    AppendMenu(menu, MF_STRING, SC_MINIMIZE, "\xB1\xB2\xBA\xDD\x89\xBB(&N)");
    // 最大化(&X)
    AppendMenu(menu, MF_STRING, SC_MAXIMIZE, "\x8D\xC5\x91\xE5\x89\xBB(&X)");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // 閉じる(&C)<tab>Alt+F4
    AppendMenu(menu, MF_STRING, SC_CLOSE, "\x95\xC2\x82\xB6\x82\xE9(&C)\tAlt+F4");
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    // ﾀｽｸ ﾘｽﾄ(&W)...<tab>Ctrl+Esc
    AppendMenu(menu, MF_STRING, SC_TASKLIST, "\xC0\xBD\xB8 \xD8\xBD\xC4(&W)...\tCtrl+Esc");
}

}  // namespace

// Null and handles of destroyed menus both give nullptr, which is how the calls below detect a bad
// handle. The table keeps ownership of the record.
Menu* FindMenu(HMENU menu) {
    if (menu == nullptr) {
        return nullptr;
    }
    auto& menus = Menus().menus;
    auto it = menus.find(HandleIndex(menu));
    return it == menus.end() ? nullptr : it->second.get();
}

HMENU NewMenu(bool isPopup) {
    MenuTable& table = Menus();
    // With all 65535 indexes in use the search below would never end, so a full table is refused
    // first.
    if (table.menus.size() >= kLastMenuIndex) {
        return nullptr;
    }
    // Indexes are handed out in rotation, so a freed one is not reused at once. After 0xFFFF the
    // search goes on at 1; 0 is never given out.
    while (table.menus.count(table.nextIndex) != 0) {
        table.nextIndex = table.nextIndex >= kLastMenuIndex ? 1 : table.nextIndex + 1;
    }
    uintptr_t index = table.nextIndex;
    table.nextIndex = index >= kLastMenuIndex ? 1 : index + 1;
    auto menu = std::make_unique<Menu>();
    menu->isPopup = isPopup;
    menu->handle = HandleFromIndex<HMENU>(index);
    table.menus[index] = std::move(menu);
    return HandleFromIndex<HMENU>(index);
}

void ForgetMenus() {
    Menus() = MenuTable{};
}

// Fills place only on success. Without MF_BYPOSITION the item number is a command id, looked for
// in this menu first and then depth first in its pop-ups, so an id in the menu itself wins over
// the same id in a pop-up that comes earlier.
bool LocateItem(HMENU menu, UINT item, UINT flags, ItemPlace& place) {
    Menu* record = FindMenu(menu);
    if (record == nullptr) {
        return false;
    }
    if ((flags & MF_BYPOSITION) != 0) {
        if (item >= record->items.size()) {
            return false;
        }
        place = {record, static_cast<size_t>(item)};
        return true;
    }
    for (size_t i = 0; i < record->items.size(); ++i) {
        MenuItem& entry = record->items[i];
        // Items that open a pop-up and separators never match by id; they can only be reached by
        // position.
        if (entry.popup == nullptr && (entry.flags & MF_SEPARATOR) == 0 && entry.id == (item & 0xFFFF)) {
            place = {record, i};
            return true;
        }
    }
    for (MenuItem& entry : record->items) {
        if (entry.popup != nullptr && LocateItem(entry.popup, item, flags, place)) {
            return true;
        }
    }
    return false;
}

// Only marks the layout as stale; nothing is drawn. A pop-up's handle normally matches no window
// here, since pop-ups are laid out each time they open. Child windows have no menu bar and are
// skipped.
void MenuChanged(HMENU menu) {
    for (Window* window : AllWindows()) {
        if (window->menu == menu && (window->style & WS_CHILD) == 0) {
            window->menuLayoutIsStale = true;
        }
    }
}

// Makes a new menu on each call, and the caller has to destroy it.
HMENU SystemMenuCopy() {
    HMENU menu = NewMenu(true);
    if (menu != nullptr) {
        FillSystemMenu(menu);
        FindMenu(menu)->isSystemMenu = true;
    }
    return menu;
}

}  // namespace user

using user::FindMenu;
using user::ItemPlace;
using user::Menu;
using user::MenuItem;

HMENU CreateMenu() {
    return user::NewMenu(false);
}

HMENU CreatePopupMenu() {
    return user::NewMenu(true);
}

BOOL IsMenu(HMENU menu) {
    return FindMenu(menu) != nullptr ? TRUE : FALSE;
}

BOOL DestroyMenu(HMENU menu) {
    Menu* record = FindMenu(menu);
    if (record == nullptr) {
        return FALSE;
    }
    // The pop-up handles are copied out first, because erasing the record frees its items.
    std::vector<HMENU> popups;
    for (const MenuItem& item : record->items) {
        if (item.popup != nullptr) {
            popups.push_back(item.popup);
        }
    }
    // The record goes before its pop-ups do, so a pop-up that leads back to this menu finds
    // nothing and the recursion ends.
    user::Menus().menus.erase(HandleIndex(menu));
    for (HMENU popup : popups) {
        DestroyMenu(popup);
    }
    for (user::Window* window : user::AllWindows()) {
        // Windows that showed this menu lose it, so none of them keeps a dead handle as its bar.
        if (window->menu == menu && (window->style & WS_CHILD) == 0) {
            window->menu = nullptr;
        }
    }
    return TRUE;
}

BOOL AppendMenu(HMENU menu, UINT flags, uintptr_t idOrPopup, LPCSTR text) {
    Menu* record = FindMenu(menu);
    if (record == nullptr) {
        return FALSE;
    }
    MenuItem item;
    if (!user::FillItem(item, flags, idOrPopup, text)) {
        return FALSE;
    }
    record->items.push_back(item);
    user::MenuChanged(menu);
    return TRUE;
}

BOOL InsertMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, LPCSTR text) {
    Menu* record = FindMenu(menu);
    if (record == nullptr) {
        return FALSE;
    }
    MenuItem item;
    if (!user::FillItem(item, flags, idOrPopup, text)) {
        return FALSE;
    }
    // A position past the end, or -1, appends; by command the item goes
    // before the one with that id, in whichever menu holds it.
    ItemPlace place{record, record->items.size()};
    // The test for -1 must come before the search: LocateItem would cut it to 0xFFFF and look for
    // a command with that id.
    if ((flags & MF_BYPOSITION) == 0 && position != 0xFFFFFFFFu) {
        if (!user::LocateItem(menu, position, MF_BYCOMMAND, place)) {
            return FALSE;
        }
    } else if ((flags & MF_BYPOSITION) != 0 && position < record->items.size()) {
        // With three items, position 1 inserts before the second, while position 7 leaves the
        // index at 3 and appends.
        place.index = position;
    }
    // The insertion and the notice both use place.menu, which is a nested pop-up when the command
    // was found there.
    place.menu->items.insert(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index), item);
    user::MenuChanged(place.menu->handle);
    return TRUE;
}

BOOL ModifyMenu(HMENU menu, UINT position, UINT flags, uintptr_t idOrPopup, LPCSTR text) {
    ItemPlace place{};
    if (!user::LocateItem(menu, position, flags, place)) {
        return FALSE;
    }
    MenuItem& item = place.menu->items[place.index];
    // Read before the item is overwritten, since afterwards nothing else here would know the
    // replaced pop-up.
    HMENU oldPopup = item.popup;
    MenuItem changed;
    // Filled aside, so a failure leaves the existing item as it was.
    if (!user::FillItem(changed, flags, idOrPopup, text)) {
        return FALSE;
    }
    item = changed;
    // A pop-up that was replaced is destroyed; one passed in again as the same handle is kept.
    if (oldPopup != nullptr && oldPopup != item.popup) {
        DestroyMenu(oldPopup);
    }
    user::MenuChanged(place.menu->handle);
    return TRUE;
}

// Takes the item out but leaves its pop-up alive, so the caller can attach it elsewhere or must
// destroy it. DeleteMenu is the call that destroys both.
BOOL RemoveMenu(HMENU menu, UINT position, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, position, flags, place)) {
        return FALSE;
    }
    place.menu->items.erase(place.menu->items.begin() + static_cast<ptrdiff_t>(place.index));
    user::MenuChanged(place.menu->handle);
    return TRUE;
}

BOOL DeleteMenu(HMENU menu, UINT position, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, position, flags, place)) {
        return FALSE;
    }
    HMENU popup = place.menu->items[place.index].popup;
    // Removed by the position already found, in the menu that really holds it. The pop-up's handle
    // had to be read before this erases the item.
    RemoveMenu(place.menu->handle, static_cast<UINT>(place.index), MF_BYPOSITION);
    if (popup != nullptr) {
        DestroyMenu(popup);
    }
    return TRUE;
}

HMENU GetSubMenu(HMENU menu, int position) {
    Menu* record = FindMenu(menu);
    // The sign is tested before the cast, which would turn -1 into a huge index.
    if (record == nullptr || position < 0 || static_cast<size_t>(position) >= record->items.size()) {
        return nullptr;
    }
    return record->items[static_cast<size_t>(position)].popup;
}

int GetMenuItemCount(HMENU menu) {
    Menu* record = FindMenu(menu);
    return record == nullptr ? -1 : static_cast<int>(record->items.size());
}

UINT GetMenuItemID(HMENU menu, int position) {
    Menu* record = FindMenu(menu);
    if (record == nullptr || position < 0 || static_cast<size_t>(position) >= record->items.size()) {
        return 0xFFFFFFFFu;
    }
    const MenuItem& item = record->items[static_cast<size_t>(position)];
    // An item with a pop-up has no command id and answers -1, the same as a bad position.
    return item.popup != nullptr ? 0xFFFFFFFFu : item.id;
}

int GetMenuString(HMENU menu, UINT item, LPSTR buffer, int bufferSize, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, item, flags, place)) {
        if (buffer != nullptr && bufferSize > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    const std::string& text = place.menu->items[place.index].text;
    // Without a buffer the answer is the full length, so a caller can ask for the size first. This
    // test also keeps bufferSize - 1 below from going negative.
    if (buffer == nullptr || bufferSize <= 0) {
        return static_cast<int>(text.size());
    }
    // One byte is kept for the terminator: "Open" into a buffer of 4 gives "Ope" and the answer 3.
    size_t length = std::min(text.size(), static_cast<size_t>(bufferSize - 1));
    memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
    return static_cast<int>(length);
}

UINT GetMenuState(HMENU menu, UINT item, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, item, flags, place)) {
        return 0xFFFFFFFFu;
    }
    const MenuItem& entry = place.menu->items[place.index];
    UINT state = entry.flags | (entry.isHilited ? MF_HILITE : 0);
    if (entry.popup != nullptr) {
        Menu* popup = FindMenu(entry.popup);
        UINT count = popup == nullptr ? 0 : static_cast<UINT>(std::min<size_t>(popup->items.size(), 0xFF));
        // For a pop-up the count goes above the low eight flag bits, capped at 255. A checked
        // pop-up with five items gives 0x518: 5 << 8, MF_POPUP 0x10 and MF_CHECKED 0x08.
        state = (count << 8) | (state & 0xFF);
    }
    return state;
}

UINT EnableMenuItem(HMENU menu, UINT item, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, item, flags, place)) {
        return 0xFFFFFFFFu;
    }
    MenuItem& entry = place.menu->items[place.index];
    UINT old = entry.flags & (MF_GRAYED | MF_DISABLED);
    // Both bits are replaced together, and since MF_ENABLED is 0, passing it clears them. The old
    // pair is returned, or -1 when there is no such item.
    entry.flags = (entry.flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
    user::MenuChanged(place.menu->handle);
    return old;
}

UINT CheckMenuItem(HMENU menu, UINT item, UINT flags) {
    ItemPlace place{};
    if (!user::LocateItem(menu, item, flags, place)) {
        return 0xFFFFFFFFu;
    }
    MenuItem& entry = place.menu->items[place.index];
    UINT old = entry.flags & MF_CHECKED;
    entry.flags = (entry.flags & ~MF_CHECKED) | (flags & MF_CHECKED);
    return old;
}

BOOL SetMenu(HWND handle, HMENU menu) {
    user::Window* window = user::FindWindowRecord(handle);
    // A null menu is allowed and takes the bar away; a handle that is not a menu is refused. The
    // window's previous menu is not destroyed, so it stays with the caller.
    if (window == nullptr || (window->style & WS_CHILD) != 0 || (menu != nullptr && FindMenu(menu) == nullptr)) {
        return FALSE;
    }
    window->menu = menu;
    window->menuLayoutIsStale = true;
    // The bar takes room from the client area, so SWP_FRAMECHANGED has the frame worked out again;
    // the other flags keep size, place and order.
    SetWindowPos(handle, nullptr, 0, 0, 0, 0,
                 SWP_FRAMECHANGED | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

HMENU GetMenu(HWND handle) {
    user::Window* window = user::FindWindowRecord(handle);
    return window == nullptr || (window->style & WS_CHILD) != 0 ? nullptr : window->menu;
}

HMENU GetSystemMenu(HWND handle, BOOL revert) {
    user::Window* window = user::FindWindowRecord(handle);
    if (window == nullptr) {
        return nullptr;
    }
    // Reverting drops the window's own copy and returns null; the next call without revert makes a
    // new standard one.
    if (revert) {
        if (window->systemMenu != nullptr) {
            DestroyMenu(window->systemMenu);
            window->systemMenu = nullptr;
        }
        return nullptr;
    }
    if (window->systemMenu == nullptr) {
        // The copy is made on first request and kept with the window, so later calls return the
        // same handle with the program's changes in it.
        window->systemMenu = user::SystemMenuCopy();
    }
    return window->systemMenu;
}
