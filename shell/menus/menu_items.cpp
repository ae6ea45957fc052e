// shell/menus/menu_items.cpp: items of menus by number from 1, item 0 being the
// title in the parent; their texts, states and command ids.
#include <algorithm>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/gdi/gdi.h"
#include "shell/menus/menus_internal.h"

namespace {

// Carries out work on menu items given by number: one lookup turns a menu reference and an item
// number into a Windows menu and a position, and reading, enabling, checking and renaming go
// through it. An item's command id is its menu id times 256 plus its number, so its place is part
// of its identity. Removing an item or inserting a pop-up therefore ends with two repairs: places
// stored in the records of attached menus are shifted, and the items behind the change get new
// ids, their script shortcuts following. Texts are converted between document and Windows
// characters on the way.
constexpr UINT kNoItem = 0xFFFFFFFFu;
// The state an item keeps when its text or place changes.
constexpr UINT kKeptStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP;
// The tab parts an item's name from its shortcut: ReadMenuItemText stops at it, and
// SetMenuItemText carries over everything from it on.
constexpr char kShortcutPrefix[] = "\tCtrl+";
// Item numbers must fit the low byte of a command id.
constexpr int16_t kMenuItemNumberLimit = 255;

// Keeps ampersands and the tab part, so the text can be given back to Windows unchanged. A failed
// call gives an empty string, and a text longer than 511 characters is cut.
std::string RawItemText(HMENU menu, UINT position) {
    char text[512];
    int length = GetMenuString(menu, position, text, sizeof text, MF_BYPOSITION);
    return std::string(text, static_cast<size_t>(std::max(length, 0)));
}

bool IsPluginMenuId(int16_t menuId) { return menuId >= kFirstPluginMenuId && menuId <= kLastPluginMenuId; }

// Gives each item from position on the command id of its place. Only items
// numbered as this menu's are renamed; ascending for ids that go down,
// descending for ids that go up, so that no shortcut is renamed twice.
void RenumberItemsFrom(HMENU menu, UINT first) {
    // The record supplies the menu id that the command ids are built from; a menu without a record
    // is left as it is.
    MenuRecord* record = MenuRecordOf(FindMenuRecordByHandle(menu));
    if (record == nullptr) return;
    int count = GetMenuItemCount(menu);
    struct Change {
        UINT position;
        uint16_t oldId;
        uint16_t newId;
    };
    // The changes are gathered before one is applied, because their direction decides the order in
    // which they are safe to make.
    std::vector<Change> changes;
    for (int position = static_cast<int>(first); position < count; ++position) {
        UINT id = GetMenuItemID(menu, position);
        UINT state = GetMenuState(menu, static_cast<UINT>(position), MF_BYPOSITION);
        // Pop-ups and separators have no command id, and an id with another menu's high byte
        // belongs elsewhere. In menu 5, id 1283 (5 * 256 + 3) found at position 1 is due to become
        // 1282.
        if (id == kNoItem || (state & MF_SEPARATOR) != 0 || (id >> 8) != static_cast<UINT>(record->menuId)) continue;
        // Number 256 would carry into the menu id: 5 * 256 + 256 is 6 * 256, which reads as item 0
        // of menu 6.
        if (position + 1 > kMenuItemNumberLimit) break;
        auto newId = static_cast<uint16_t>(record->menuId * 256 + position + 1);
        if (id != newId) changes.push_back({static_cast<UINT>(position), static_cast<uint16_t>(id), newId});
    }
    // When ids go up, 1283 must become 1284 before 1282 becomes 1283; otherwise the shortcut just
    // moved to 1283 would be moved on to 1284 with the other. The first change stands for the
    // direction of them all.
    if (!changes.empty() && changes.front().newId > changes.front().oldId) std::reverse(changes.begin(), changes.end());
    for (const Change& change : changes) {
        // ModifyMenu replaces the whole item, so its text and state are read first and handed back
        // with the new id.
        std::string text = RawItemText(menu, change.position);
        UINT state = GetMenuState(menu, change.position, MF_BYPOSITION) & kKeptStateFlags;
        ModifyMenu(menu, change.position, MF_BYPOSITION | MF_STRING | state, change.newId, text.c_str());
        RenameScriptShortcut(change.oldId, change.newId);
    }
}

// Records attached to this parent after the place move with their items.
void ShiftAttachedRecords(HMENU parent, UINT from, int delta) {
    for (int16_t id = 0; id < kMenuIdLimit; ++id) {
        MenuRecord* record = MenuRecordOf(MenuTableSlot(id));
        if (record == nullptr || record->parentMenu != parent || record->position < 0) continue;
        if (static_cast<UINT>(record->position) >= from) {
            record->position = static_cast<int16_t>(record->position + delta);
        }
    }
}

}  // namespace

// The record in the reference wins over the bare Windows menu. The answer is null for a menu that
// no record describes, which callers have to check.
MenuHandle RecordOfRef(MenuRef menu) {
    return menu.record != nullptr ? menu.record : FindMenuRecordByHandle(menu.menu);
}

HMENU WindowsMenuOfRef(MenuRef menu) {
    if (menu.record != nullptr) return MenuRecordOf(menu.record)->menu;
    return menu.menu;
}

// Item 0 leads to the menu's own entry in its parent, so it is found only while the menu is
// attached; item 3 leads to position 2 of the menu itself. The outputs count only when the answer
// is true.
bool LocateMenuItem(MenuRef menu, int16_t item, HMENU* windowsMenu, UINT* position) {
    if (item < 0) return false;
    if (item == 0) {
        MenuRecord* record = MenuRecordOf(RecordOfRef(menu));
        if (record == nullptr || record->parentMenu == nullptr || record->position < 0) return false;
        *windowsMenu = record->parentMenu;
        *position = static_cast<UINT>(record->position);
    } else {
        *windowsMenu = WindowsMenuOfRef(menu);
        *position = static_cast<UINT>(item - 1);
    }
    // GetMenuState answers all ones for a position that does not exist, which makes it the upper
    // range check for item numbers.
    return *windowsMenu != nullptr && GetMenuState(*windowsMenu, *position, MF_BYPOSITION) != kNoItem;
}

// The text keeps its length, so the buffer must hold text[0] + 1 bytes; 256 are enough for the
// longest Pascal string.
void DocumentTextToWindows(const uint8_t* text, char* windowsText) {
    DocumentToWindowsChars(text + 1, reinterpret_cast<uint8_t*>(windowsText), text[0]);
    windowsText[text[0]] = '\0';
}

// RemoveMenu detaches a pop-up without destroying it, so a removed submenu can be attached again.
// The records and ids are touched only once Windows has really removed the item.
void RemoveItemKeepingOrder(HMENU menu, UINT position) {
    if (!RemoveMenu(menu, position, MF_BYPOSITION)) return;
    for (int16_t id = 0; id < kMenuIdLimit; ++id) {
        MenuRecord* record = MenuRecordOf(MenuTableSlot(id));
        if (record == nullptr || record->parentMenu != menu || record->position != static_cast<int16_t>(position)) {
            continue;
        }
        // A loaded menu keeps its top-level menu, which disposing destroys.
        if (!IsPluginMenuId(record->menuId)) record->parentMenu = nullptr;
        // A place of -1 marks a detached menu: LocateMenuItem then finds no item 0 for it, and
        // ShiftAttachedRecords passes it over.
        record->position = -1;
    }
    // This follows the loop above on purpose. If the records behind were shifted first, the next
    // one would arrive at the removed place and be detached as well.
    ShiftAttachedRecords(menu, position + 1, -1);
    RenumberItemsFrom(menu, position);
}

// Shifts the records already attached, then renumbers the items behind the new one. The caller
// stores the new menu's own place after this returns, or that place would be shifted too.
void InsertPopUpKeepingOrder(HMENU parent, UINT position, UINT stateFlags, HMENU popup, const char* windowsText) {
    int count = GetMenuItemCount(parent);
    if (count < 0) return;
    // A place past the end means the end: with 4 items, position 9 becomes 4.
    position = std::min(position, static_cast<UINT>(count));
    if (!InsertMenu(parent, position, MF_BYPOSITION | MF_POPUP | (stateFlags & kKeptStateFlags), HandleIndex(popup),
                    windowsText)) {
        return;
    }
    ShiftAttachedRecords(parent, position, 1);
    RenumberItemsFrom(parent, position + 1);
}

// Separators and pop-ups count too, so the result is also the highest valid item number. The error
// answer of -1 becomes 0.
int16_t NumberOfMenuItems(MenuRef menu) {
    HMENU windowsMenu = WindowsMenuOfRef(menu);
    if (windowsMenu == nullptr) return 0;
    return static_cast<int16_t>(std::max(GetMenuItemCount(windowsMenu), 0));
}

// Takes a position from 0, not an item number. The text ends at the tab, a single ampersand is
// dropped as a mnemonic mark, and a doubled one stands for itself: "Save && E&xit" with a tab and
// "Ctrl+S" behind it reads "Save & Exit".
void ReadMenuItemText(HMENU menu, int16_t position, uint8_t* text) {
    text[0] = 0;
    if (menu == nullptr || position < 0) return;
    std::string raw = RawItemText(menu, static_cast<UINT>(position));
    uint8_t windowsText[256];
    int16_t length = 0;
    for (size_t i = 0; i < raw.size() && raw[i] != '\t' && length < kPascalMaximum; ++i) {
        if (raw[i] == '&') {
            if (i + 1 >= raw.size() || raw[i + 1] != '&') continue;
            ++i;
        }
        windowsText[length++] = static_cast<uint8_t>(raw[i]);
    }
    WindowsToDocumentChars(windowsText, text + 1, length);
    text[0] = static_cast<uint8_t>(length);
}

void GetMenuItemText(MenuRef menu, int16_t item, uint8_t* text) {
    text[0] = 0;
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (LocateMenuItem(menu, item, &windowsMenu, &position)) {
        ReadMenuItemText(windowsMenu, static_cast<int16_t>(position), text);
    } else if (item == 0) {
        // A menu that is in no parent has no entry to read, so the title kept in its record
        // answers for it.
        if (MenuRecord* record = MenuRecordOf(RecordOfRef(menu))) CopyPascal(record->title, text, kPascalMaximum);
    }
}

// Changes the name alone; state, command id and any submenu stay. Answers -1 when there is no such
// item.
int16_t SetMenuItemText(MenuRef menu, int16_t item, const uint8_t* text) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (!LocateMenuItem(menu, item, &windowsMenu, &position)) return -1;
    char converted[256];
    DocumentTextToWindows(text, converted);
    std::string newText = converted;
    std::string oldText = RawItemText(windowsMenu, position);
    size_t tab = oldText.find('\t');
    // The shortcut shown behind the tab stays: "Open" with "Ctrl+O" renamed to "Load" still shows
    // "Ctrl+O".
    if (tab != std::string::npos) newText += oldText.substr(tab);
    UINT flags = MF_BYPOSITION | (GetMenuState(windowsMenu, position, MF_BYPOSITION) & kKeptStateFlags);
    uintptr_t idOrPopup = GetMenuItemID(windowsMenu, static_cast<int>(position));
    // A pop-up has no command id; ModifyMenu needs its menu handle and MF_POPUP instead, or the
    // item would stop opening the submenu.
    if (HMENU popup = GetSubMenu(windowsMenu, static_cast<int>(position))) {
        flags |= MF_POPUP;
        idOrPopup = HandleIndex(popup);
    }
    ModifyMenu(windowsMenu, position, flags, idOrPopup, newText.c_str());
    return 0;
}

void EnableMenuItemAt(MenuRef menu, int16_t item) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (LocateMenuItem(menu, item, &windowsMenu, &position)) {
        // MF_BYPOSITION is needed here: without it Windows would take the position for a command
        // id.
        EnableMenuItem(windowsMenu, position, MF_BYPOSITION | MF_ENABLED);
    }
}

void DisableMenuItemAt(MenuRef menu, int16_t item) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (LocateMenuItem(menu, item, &windowsMenu, &position)) {
        EnableMenuItem(windowsMenu, position, MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
    }
}

// A missing item and a separator both count as not enabled.
bool IsMenuItemEnabled(MenuRef menu, int16_t item) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (!LocateMenuItem(menu, item, &windowsMenu, &position)) return false;
    UINT state = GetMenuState(windowsMenu, position, MF_BYPOSITION);
    return (state & (MF_GRAYED | MF_DISABLED | MF_SEPARATOR)) == 0;
}

void CheckMenuItemAt(MenuRef menu, int16_t item, bool isChecked) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    if (LocateMenuItem(menu, item, &windowsMenu, &position)) {
        CheckMenuItem(windowsMenu, position, MF_BYPOSITION | (isChecked ? MF_CHECKED : MF_UNCHECKED));
    }
}

void RemoveMenuItemAt(MenuRef menu, int16_t item) {
    HMENU windowsMenu = nullptr;
    UINT position = 0;
    // Item 0 is refused, since it would take the whole menu out of its parent;
    // RemoveMenuFromParent does that and saves the title.
    if (item < 1 || !LocateMenuItem(menu, item, &windowsMenu, &position)) return;
    UINT id = GetMenuItemID(windowsMenu, static_cast<int>(position));
    // The shortcuts must go before the item does: renumbering gives its id to the item behind it,
    // whose shortcut would then be removed instead.
    if (id != kNoItem && id != 0) RemoveScriptShortcuts(static_cast<int16_t>(id >> 8), static_cast<int16_t>(id & 0xFF));
    RemoveItemKeepingOrder(windowsMenu, position);
}

bool IsMenuCommandEnabled(int16_t menuId, int16_t item) {
    MenuHandle record = MenuById(menuId);
    return record != nullptr && item >= 1 && IsMenuItemEnabled(record, item);
}

// A ';' ends a piece only while the rest of the text holds one; after the
// last ';' pieces end at carriage returns.
void AppendMenuItems(MenuHandle record, const uint8_t* text) {
    const uint8_t* bytes = text + 1;
    int16_t length = text[0];
    int16_t start = 0;
    while (start < length) {
        int16_t end = start;
        bool hasSemicolon = std::find(bytes + start, bytes + length, ';') != bytes + length;
        // The stop mark is chosen anew for each piece. In "A;B\rC" the first piece ends at the
        // semicolon, and then B and C are parted by the carriage return; in "B\rC;D" the first
        // piece is "B\rC", return included.
        uint8_t stop = hasSemicolon ? ';' : '\r';
        while (end < length && bytes[end] != stop) ++end;
        // Two marks in a row enclose nothing and add no item.
        if (end > start) {
            PascalString piece;
            BytesToPascal(bytes + start, end - start, piece);
            AppendMenuItem(record, piece);
        }
        start = static_cast<int16_t>(end + 1);
    }
}

// Reads marks in the text: a slash and the key after it give a shortcut, a leading "(" a grey
// item, and "-" alone a separator. "(Open/o" becomes a grey "Open" with Ctrl+O. With several
// slashes the last key counts.
void AppendMenuItem(MenuHandle record, const uint8_t* text) {
    MenuRecord* fields = MenuRecordOf(record);
    if (fields == nullptr || fields->menu == nullptr) return;
    int16_t count = NumberOfMenuItems(record);
    if (count >= kMenuItemNumberLimit) return;
    auto commandId = static_cast<uint16_t>(fields->menuId * 256 + count + 1);

    PascalString plain;
    plain[0] = 0;
    uint8_t shortcut = 0;
    for (int16_t i = 1; i <= text[0]; ++i) {
        uint8_t byte = text[i];
        if (byte != '/') {
            AppendCharToPascal(byte, plain, kPascalMaximum);
            continue;
        }
        // A slash at the very end has no key after it and is dropped.
        if (i == text[0]) break;
        uint8_t key = text[++i];
        // A double-byte character names no key: it goes with its mark.
        if (IsDbcsLeadByte(key) && i < text[0]) {
            ++i;
            continue;
        }
        shortcut = ToUpperChar(key);
    }
    char windowsText[256];
    DocumentTextToWindows(plain, windowsText);
    std::string itemText = windowsText;
    if (shortcut != 0) itemText += std::string(kShortcutPrefix) + static_cast<char>(DocumentToWindowsChar(shortcut));
    // The test comes after the shortcut is added, so "-/K" gives an ordinary item named "-" and
    // not a separator. A separator still takes up a number, which keeps later ids in step with
    // their positions.
    if (itemText == "-") {
        if (!AppendMenu(fields->menu, MF_SEPARATOR, 0, nullptr)) return;
    } else {
        UINT flags = MF_STRING;
        if (itemText[0] == '(') {
            itemText.erase(0, 1);
            flags |= MF_DISABLED | MF_GRAYED;
        }
        if (!AppendMenu(fields->menu, flags, commandId, itemText.c_str())) return;
    }
    // Reached only when Windows has accepted the item, so no shortcut is recorded for an item that
    // was not added.
    if (shortcut != 0) AddScriptShortcut(commandId, shortcut);
}

// Position 0 without a parent means the end of the menu bar, and -1 the end of the parent in the
// record. Other positions count from 0 in that parent, where 0 is the first place.
void InsertMenuIntoParent(MenuHandle record, int16_t position) {
    MenuRecord* fields = MenuRecordOf(record);
    if (fields == nullptr || fields->menu == nullptr) return;
    HMENU parent = fields->parentMenu;
    if (position == 0 && parent == nullptr) {
        parent = MenuBarHandle();
        if (parent == nullptr) return;
        position = static_cast<int16_t>(std::max(GetMenuItemCount(parent), 0));
    } else if (position == -1) {
        if (parent == nullptr) return;
        position = static_cast<int16_t>(std::max(GetMenuItemCount(parent), 0));
    }
    if (parent == nullptr || position < 0) return;
    char title[256];
    DocumentTextToWindows(fields->title, title);
    InsertPopUpKeepingOrder(parent, static_cast<UINT>(position), 0, fields->menu, title);
    fields = MenuRecordOf(record);
    fields->parentMenu = parent;
    // The insertion appends when the place is past the end, so the stored place is limited in the
    // same way: position 9 in a parent of 4 items is stored as 4, the last of the 5 there are now.
    fields->position = std::min(position, static_cast<int16_t>(GetMenuItemCount(parent) - 1));
}

// Turns an existing item into one that opens the submenu, keeping its text and state. The item is
// replaced at the same position, so nothing behind it needs shifting or renumbering. The submenu
// must already have a record: none is made here.
void AttachSubmenu(MenuHandle record, int16_t item, int16_t submenuId) {
    MenuRecord* fields = MenuRecordOf(record);
    MenuRecord* submenu = MenuRecordOf(MenuTableSlot(submenuId));
    HMENU menu = nullptr;
    UINT position = 0;
    if (fields == nullptr || submenu == nullptr || submenu->menu == nullptr || item < 1 ||
        !LocateMenuItem(record, item, &menu, &position)) {
        return;
    }
    std::string text = RawItemText(menu, position);
    UINT state = GetMenuState(menu, position, MF_BYPOSITION) & kKeptStateFlags;
    // A pop-up item has no command: its shortcuts go.
    RemoveScriptShortcuts(fields->menuId, item);
    RemoveMenu(menu, position, MF_BYPOSITION);
    InsertMenu(menu, position, MF_BYPOSITION | MF_POPUP | state, HandleIndex(submenu->menu), text.c_str());
    submenu->parentMenu = menu;
    submenu->position = static_cast<int16_t>(position);
}

void RemoveMenuFromParent(int16_t menuId) {
    MenuRecord* fields = MenuRecordOf(MenuTableSlot(menuId));
    if (fields == nullptr) return;
    HMENU parent = fields->parentMenu;
    int16_t position = fields->position;
    // Only the menu's own item goes: a stale place names another item.
    if (parent == nullptr || position < 0 || GetSubMenu(parent, position) != fields->menu) return;
    PascalString title;
    ReadMenuItemText(parent, position, title);
    // The title shown may have changed since the record was made. Saving it before the entry goes
    // lets GetMenuItemText answer with it and InsertMenuIntoParent show it again.
    CopyPascal(title, fields->title, kMenuTitleMax);
    RemoveScriptShortcuts(menuId, -1);
    RemoveItemKeepingOrder(parent, static_cast<UINT>(position));
}

// Measures the names in the current port with font 0 at size 16 and then restores the port's font
// and size. Shortcut texts are left out of the width, as GetMenuItemText stops at the tab. Without
// a port the record keeps its old measures.
void MeasureMenuItems(MenuHandle record) {
    MenuRecord* fields = MenuRecordOf(record);
    GraphicsPort* port = CurrentPort();
    if (fields == nullptr || fields->menu == nullptr || port == nullptr) return;
    int16_t savedFont = port->textFont;
    int16_t savedSize = port->textSize;
    SetPortFontNumber(0, 0);
    SetPortFontSize(0, 16);
    SelectPortFont();
    int16_t widest = 0;
    int32_t height = 0;
    int16_t count = NumberOfMenuItems(record);
    for (int16_t item = 1; item <= count; ++item) {
        PascalString text;
        GetMenuItemText(record, item, text);
        char windowsText[256];
        DocumentTextToWindows(text, windowsText);
        DWORD extent = GetTextExtent(port->dc, windowsText, text[0]);
        widest = std::max<int16_t>(widest, static_cast<int16_t>(LOWORD(extent)));
        height += HIWORD(extent);
    }
    DeselectPortFont();
    SetPortFontNumber(0, savedFont);
    SetPortFontSize(0, savedSize);
    fields = MenuRecordOf(record);
    fields->widestItem = widest;
    // The heights are summed in 32 bits and capped at 32767, so a long menu cannot wrap to a
    // negative height.
    fields->itemsHeight = static_cast<int16_t>(std::min<int32_t>(height, INT16_MAX));
}

void GetMenuTitle(MenuRef menu, uint8_t* text) { GetMenuItemText(menu, 0, text); }

// Puts the item in the low word and the menu id in the high word: 1283 is 5 * 256 + 3 and gives 5
// << 16 | 3.
int32_t SplitMenuCommand(uint16_t commandId) {
    return static_cast<int32_t>((commandId & 0xFF) | (static_cast<uint32_t>(commandId >> 8) << 16));
}
