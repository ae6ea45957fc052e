// shell/menus/menu_records.cpp: the MenuTable of menu records by id, the menu bar
// of MENU 777, the standard menus found through the bar, and menus loaded
// from modules' MENU resources.
#include <array>

#include "platform/kernel/kernel.h"
#include "shell/menus/menu_commands.h"
#include "shell/menus/menus_internal.h"
#include "shell/events/program_entry.h"

namespace {

MenuHandle* menuTable = nullptr;  // kMenuIdLimit slots, null when empty
int16_t menuRecordCount = 0;
HMENU menuBar = nullptr;
StandardMenuRecords standardMenus{};
MenuHandle noRecord = nullptr;  // the slot of an id out of range or of no table

// Where a standard menu sits: its position from 1 in its parent, the parent
// menu id (0 for the bar).
struct MenuBarPlacement {
    int16_t menuId;
    int16_t position;
    int16_t parentId;
};
constexpr std::array<MenuBarPlacement, 6> kMenuBarPlacements{{
    {kTextMenuId, 3, 0},
    {kFileMenuId, 1, 0},
    {kEditMenuId, 2, 0},
    {kFontMenuId, 6, kTextMenuId},
    {kAlignMenuId, 7, kTextMenuId},
    {kSizeMenuId, 8, kTextMenuId},
}};

// The standard menus, in the order they are made at start-up. Menu 1 is not
// in the bar and gives none.
constexpr std::array<int16_t, 7> kStandardMenuOrder{1, kFileMenuId, kEditMenuId, kTextMenuId,
                                                    kFontMenuId, kAlignMenuId, kSizeMenuId};

const MenuBarPlacement* PlacementOf(int16_t menuId) {
    for (const MenuBarPlacement& placement : kMenuBarPlacements) {
        if (placement.menuId == menuId) return &placement;
    }
    return nullptr;
}

bool IsPluginMenuId(int16_t menuId) { return menuId >= kFirstPluginMenuId && menuId <= kLastPluginMenuId; }

}  // namespace

MenuHandle& MenuTableSlot(int16_t menuId) {
    if (menuTable == nullptr || menuId < 0 || menuId >= kMenuIdLimit) {
        noRecord = nullptr;
        return noRecord;
    }
    return menuTable[menuId];
}

int16_t MenuRecordCount() { return menuRecordCount; }
void AdjustMenuRecordCount(int16_t delta) { menuRecordCount = static_cast<int16_t>(menuRecordCount + delta); }

MenuRecord* MenuRecordOf(MenuHandle record) {
    return record == nullptr ? nullptr : static_cast<MenuRecord*>(HandleData(record));
}

// Whatever an earlier run left is forgotten, not freed: its memory and its
// Windows menus belong to services that start afresh with it.
void MenuStartup() {
    menuTable = static_cast<MenuHandle*>(AllocateClearedPointer(kMenuIdLimit * sizeof(MenuHandle)));
    menuRecordCount = 0;
    standardMenus = StandardMenuRecords{};
    menuBar = LoadMenu(ProgramInstance(), MAKEINTRESOURCE(kMenuBarResourceId));
    ForgetScriptShortcuts();
    ForgetScriptMenus();
    ForgetMenuBarState();
    SetPopUpMenuResult(kNoPopUpTracked);
    RemoveExtensibleMenuNames();
}

// The bar is the window manager's to destroy, before this runs.
void MenuShutdown() {
    if (menuTable != nullptr) {
        for (int16_t id = 0; id < kMenuIdLimit; ++id) {
            if (menuTable[id] != nullptr) FreeHandle(menuTable[id]);
        }
        FreePointer(menuTable);
        menuTable = nullptr;
    }
    menuRecordCount = 0;
    standardMenus = StandardMenuRecords{};
    menuBar = nullptr;
    // The enabling code keeps the last record it looked up.
    ForgetDisposedMenuRecord(nullptr);
    ForgetScriptShortcuts();
    ForgetScriptMenus();
}

void SetUpStandardMenus() {
    for (int16_t menuId : kStandardMenuOrder) MenuById(menuId);
    standardMenus.file = MenuById(kFileMenuId);
    standardMenus.edit = MenuById(kEditMenuId);
    standardMenus.text = MenuById(kTextMenuId);
    standardMenus.font = MenuById(kFontMenuId);
    standardMenus.align = MenuById(kAlignMenuId);
    standardMenus.size = MenuById(kSizeMenuId);
    FillFontMenu(standardMenus.font, FourCharCode("FONT"));
    standardMenus.fontItemCount = NumberOfMenuItems(standardMenus.font);
}

const StandardMenuRecords& StandardMenus() { return standardMenus; }

HMENU MenuBarHandle() { return menuBar; }

void DestroyMenuBar() {
    if (menuBar != nullptr) DestroyMenu(menuBar);
    menuBar = nullptr;
}

MenuHandle MenuById(int16_t menuId) {
    if (MenuHandle record = MenuTableSlot(menuId)) return record;
    if (menuTable == nullptr) return nullptr;
    const MenuBarPlacement* placement = PlacementOf(menuId);
    if (placement == nullptr) return nullptr;
    HMENU parentMenu = menuBar;
    if (placement->parentId != 0) {
        MenuRecord* parent = MenuRecordOf(MenuById(placement->parentId));
        if (parent == nullptr) return nullptr;
        parentMenu = parent->menu;
    }
    if (placement->position == 0) return LoadMenuResourceRecord(ProgramInstance(), placement->parentId);
    // Without the bar there is nothing to find the menu in.
    if (parentMenu == nullptr) return nullptr;
    int16_t position = static_cast<int16_t>(placement->position - 1);
    return CreateMenuRecord(menuId, GetSubMenu(parentMenu, position), parentMenu, position, nullptr);
}

MenuHandle CreateMenuRecord(int16_t menuId, HMENU menu, HMENU parentMenu, int16_t position, const uint8_t* title) {
    if (menuTable == nullptr || menuId < 0 || menuId >= kMenuIdLimit) return nullptr;
    // A second record for an id would leave the first one unreachable.
    if (menuTable[menuId] != nullptr) DisposeMenuRecord(menuTable[menuId]);
    MenuHandle record = AllocateClearedHandle(sizeof(MenuRecord));
    if (record == nullptr) return nullptr;
    MenuRecord* fields = MenuRecordOf(record);
    fields->menuId = menuId;
    fields->parentMenu = parentMenu;
    fields->menu = menu;
    fields->position = position;
    PascalString text;
    if (title != nullptr) {
        CopyPascal(title, text, kPascalMaximum);
    } else if (parentMenu != nullptr && position >= 0) {
        ReadMenuItemText(parentMenu, position, text);
    } else {
        text[0] = 0;
    }
    CopyPascal(text, MenuRecordOf(record)->title, kMenuTitleMax);
    menuTable[menuId] = record;
    AdjustMenuRecordCount(1);
    return record;
}

MenuHandle NewPopUpMenuRecord(int16_t menuId, const uint8_t* title) {
    HMENU menu = CreatePopupMenu();
    if (menu == nullptr) return nullptr;
    MenuHandle record = CreateMenuRecord(menuId, menu, nullptr, -1, title);
    if (record == nullptr) DestroyMenu(menu);
    return record;
}

MenuHandle LoadMenuResourceRecord(HINSTANCE module, int16_t menuId) {
    if (menuId < 0 || menuId >= kMenuIdLimit) return nullptr;
    if (MenuHandle record = MenuTableSlot(menuId)) return record;
    HMENU loaded = LoadMenu(module, MAKEINTRESOURCE(static_cast<uintptr_t>(menuId)));
    if (loaded == nullptr) return nullptr;
    HMENU first = GetSubMenu(loaded, 0);
    // A resource whose first item opens no menu holds nothing to show.
    if (first == nullptr) {
        DestroyMenu(loaded);
        return nullptr;
    }
    PascalString title;
    ReadMenuItemText(loaded, 0, title);
    MenuHandle record = CreateMenuRecord(menuId, first, loaded, 0, title);
    if (record == nullptr) DestroyMenu(loaded);
    return record;
}

MenuHandle LoadModuleMenu(const uint8_t* moduleName, int16_t menuId) {
    HINSTANCE module = ProgramInstance();
    if (moduleName != nullptr) {
        char name[256];
        PascalToCBuffer(moduleName, name, sizeof name);
        module = GetModuleHandle(name);
        if (module == nullptr) return nullptr;
    }
    return LoadMenuResourceRecord(module, menuId);
}

void MenuResourceItemText(const uint8_t* moduleName, int16_t menuId, int16_t item, uint8_t* text) {
    text[0] = 0;
    MenuHandle record = LoadModuleMenu(moduleName, menuId);
    if (record != nullptr) GetMenuItemText(record, item, text);
}

void DisposeMenuRecord(MenuHandle record) {
    MenuRecord* fields = MenuRecordOf(record);
    if (fields == nullptr) return;
    int16_t menuId = fields->menuId;
    MenuHandle& slot = MenuTableSlot(menuId);
    if (slot != record) return;
    slot = nullptr;
    AdjustMenuRecordCount(-1);
    ForgetDisposedMenuRecord(record);
    // The menu's shortcuts would otherwise outlive it in the accelerators.
    RemoveScriptShortcuts(menuId, -1);
    HMENU menu = fields->menu;
    HMENU parent = fields->parentMenu;
    if (IsPluginMenuId(menuId) && parent != nullptr) {
        DestroyMenu(parent);
        if (menu != nullptr && IsMenu(menu)) DestroyMenu(menu);
    } else if (menu != nullptr) {
        // A menu still shown in its parent leaves it first, so that the
        // parent never holds a destroyed menu.
        if (parent != nullptr && fields->position >= 0 && GetSubMenu(parent, fields->position) == menu) {
            RemoveItemKeepingOrder(parent, static_cast<UINT>(fields->position));
        }
        DestroyMenu(menu);
    }
    FreeHandle(record);
}

MenuHandle FindMenuRecordByHandle(HMENU menu) {
    if (menu == nullptr || menuTable == nullptr) return nullptr;
    for (int16_t id = 0; id < kMenuIdLimit; ++id) {
        MenuRecord* fields = MenuRecordOf(menuTable[id]);
        if (fields != nullptr && fields->menu == menu) return menuTable[id];
    }
    return nullptr;
}
