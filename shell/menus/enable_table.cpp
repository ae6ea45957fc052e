// shell/menus/enable_table.cpp: enabling and marking menu items by menu id, with
// the mirror table of items that go together.
#include "shell/menus/menu_commands.h"

namespace {

// Each row ties an item of menu 2 or 3 to the same item of menu 90 or 91: a change to item 4 of
// menu 3 also reaches item 4 of menu 91. The row of zeros ends the walk in EnableMenuCommand and
// must stay last.
constexpr MenuEnableEntry kMirrorTable[] = {
    {2, 1, 2, 1, 90, 1}, {3, 1, 3, 1, 91, 1}, {3, 3, 3, 3, 91, 3}, {3, 4, 3, 4, 91, 4},
    {3, 5, 3, 5, 91, 5}, {3, 6, 3, 6, 91, 6}, {3, 8, 3, 8, 91, 8}, {0, 0, 0, 0, 0, 0},
};

int16_t cachedMenuId = -1;
MenuHandle cachedRecord = nullptr;

void EnableOne(int16_t menuId, int16_t item, bool enable) {
    MenuHandle record = MenuRecordForId(menuId);
    if (record == nullptr) return;
    if (enable) {
        EnableMenuItemAt(record, item);
    } else {
        DisableMenuItemAt(record, item);
    }
}

}  // namespace

const MenuEnableEntry* MenuEnableTable() { return kMirrorTable; }

MenuHandle MenuRecordForId(int16_t menuId) {
    // Only a record that was found is answered from the cache; a failed lookup stores null and is
    // tried again next time.
    if (cachedRecord != nullptr && menuId == cachedMenuId) return cachedRecord;
    cachedRecord = MenuById(menuId);
    cachedMenuId = menuId;
    return cachedRecord;
}

// To be called when a menu is disposed, or MenuRecordForId would go on answering the dead record.
// The cache is dropped whichever menu it held.
void ForgetDisposedMenuRecord(MenuHandle record) {
    cachedMenuId = -1;
    cachedRecord = nullptr;
    for (int16_t index = 0; index < kObjectMenuCount; ++index) {
        if (ObjectMenu(index) == record) SetObjectMenu(index, nullptr);
    }
}

void EnableMenuCommand(int16_t menuId, int16_t item, bool enable) {
    for (const MenuEnableEntry* entry = kMirrorTable; entry->menuId != 0; ++entry) {
        if (entry->menuId == menuId && entry->item == item) {
            EnableOne(entry->menuA, entry->itemA, enable);
            EnableOne(entry->menuB, entry->itemB, enable);
            // A row names both targets itself, so the plain call below must not run as well.
            return;
        }
    }
    EnableOne(menuId, item, enable);
}

void MarkMenuItem(int16_t menuId, int16_t item, bool check) {
    MenuHandle record = MenuRecordForId(menuId);
    if (record != nullptr) CheckMenuItemAt(record, item, check);
}

void MenuItemTextById(int16_t menuId, int16_t item, uint8_t* text) {
    // Emptied first, so a missing menu yields an empty string.
    text[0] = 0;
    MenuHandle record = MenuRecordForId(menuId);
    if (record != nullptr) GetMenuItemText(record, item, text);
}
