// shell/menus/menus.h: the menu manager and the script menus. Menus are numbered
// 0-255 and their items from 1, item 0 standing for the menu's title as its
// parent (or the bar) shows it; the Windows command id of an item is
// menu id x 256 + item. Each menu known to the player has a MenuRecord over
// its Windows menu. The menu bar is the program's MENU 777 on the frame
// window; menu choices become menu-command events. Scripts create, fill,
// enable, check and delete menus of their own, and pop up a menu built from
// a text.
#pragma once
#include <cstddef>
#include <cstdint>

#include "core/core.h"
#include "platform/user/user.h"

struct QueuedEvent;

// Menu ids.
constexpr int16_t kFileMenuId = 2;
constexpr int16_t kEditMenuId = 3;
constexpr int16_t kQuitItem = 1;        // of the File menu; command 0x0201 of MENU 777
constexpr int16_t kTextMenuId = 11;
constexpr int16_t kAlignMenuId = 12;
constexpr int16_t kSizeMenuId = 13;
constexpr int16_t kFontMenuId = 14;     // exists only when the bar has a submenu at item 6 of menu 11
constexpr int16_t kFirstPluginMenuId = 20;  // 20-79: loaded by plug-ins from their own MENU resources
constexpr int16_t kLastPluginMenuId = 79;
constexpr int16_t kFirstScriptMenuId = 100;  // from here on menus are the scripts'
constexpr int16_t kFirstScriptSubmenuId = 120;
constexpr int16_t kLastScriptSubmenuId = 199;
constexpr int16_t kPopUpTextMenuId = 200;   // the menu PopUpMenuFromText builds
constexpr int16_t kFirstScriptBarMenuId = 201;
constexpr int16_t kLastScriptBarMenuId = 255;
constexpr int16_t kMenuIdLimit = 256;

// The program's MENU resource of the bar; its ACCELERATOR resource is the
// window manager's kMainAcceleratorTableId.
constexpr uint16_t kMenuBarResourceId = 777;

constexpr int16_t kMenuTitleMax = 31;

// One relocatable block per menu, reached through a MenuHandle. Windows
// menu handles are pointer-sized here (16 bits in the original).
struct MenuRecord {
    int16_t menuId;
    int16_t widestItem;   // pixels, set by MeasureMenuItems; 0 until measured
    int16_t itemsHeight;  // pixels, the sum of the items' heights
    HMENU parentMenu;     // null when not attached; a menu loaded from a MENU
                          // resource keeps the loaded top-level menu here
    HMENU menu;           // the pop-up menu itself; null for a menu the bar lacks
    int16_t position;     // in the parent, from 0; -1 when none
    uint8_t title[kMenuTitleMax + 1];  // PascalString, document characters, no ampersands
};
using MenuHandle = Handle;

// A menu as the item routines take it: a record, or a bare Windows menu.
// A bare menu that has a record acts as that record; one without has no
// title item. Null for neither: the routines then do nothing and answer 0.
struct MenuRef {
    MenuRef(std::nullptr_t) {}
    MenuRef(MenuHandle menuRecord) : record(menuRecord) {}
    MenuRef(HMENU windowsMenu) : menu(windowsMenu) {}
    MenuHandle record = nullptr;
    HMENU menu = nullptr;
};

// Start and stop, in the toolbox's. MenuStartup forgets every menu of an
// earlier run and loads MENU 777 of the program; MenuShutdown frees the
// records, the table and the script shortcuts.
void MenuStartup();
void MenuShutdown();
// After the application starts: the records of the standard menus, the font
// menu filled.
void SetUpStandardMenus();
struct StandardMenuRecords {
    MenuHandle file;
    MenuHandle edit;
    MenuHandle text;
    MenuHandle font;
    MenuHandle align;
    MenuHandle size;
    int16_t fontItemCount;
};
const StandardMenuRecords& StandardMenus();
// The bar of MENU 777, null when it could not be loaded; the window manager
// puts it into the frame window and destroys it at exit.
HMENU MenuBarHandle();
void DestroyMenuBar();

// Records and lookup. Records live until DisposeMenuRecord.
MenuRecord* MenuRecordOf(MenuHandle record);
// The table's record, or the standard menu made on first use; null for an
// id without one.
MenuHandle MenuById(int16_t menuId);
// Takes the title from the parent's item at position when none is given.
MenuHandle CreateMenuRecord(int16_t menuId, HMENU menu, HMENU parentMenu, int16_t position, const uint8_t* title);
MenuHandle NewPopUpMenuRecord(int16_t menuId, const uint8_t* title);
// The first pop-up of the module's MENU resource of that id; ids of 256 or
// more, and resources that cannot be loaded, give none.
MenuHandle LoadMenuResourceRecord(HINSTANCE module, int16_t menuId);
// A module by name (a PascalString, null for the program); a module that is
// not loaded gives none.
MenuHandle LoadModuleMenu(const uint8_t* moduleName, int16_t menuId);
// Empty when the menu cannot be loaded.
void MenuResourceItemText(const uint8_t* moduleName, int16_t menuId, int16_t item, uint8_t* text);
// Also removes the menu's script shortcuts. Null, or a record whose table
// entry is already empty, does nothing.
void DisposeMenuRecord(MenuHandle record);
// Null when no record has that Windows menu.
MenuHandle FindMenuRecordByHandle(HMENU menu);
// The records in the table.
int16_t MenuRecordCount();

// Items. Texts are PascalStrings in document characters, at most 255.
int16_t NumberOfMenuItems(MenuRef menu);
// The text before the first tab, single ampersands removed ("&&" leaves
// one). Item 0 is the title as the parent shows it, or the record's title
// when the menu is not attached.
void GetMenuItemText(MenuRef menu, int16_t item, uint8_t* text);
void ReadMenuItemText(HMENU menu, int16_t position, uint8_t* text);
// Keeps the item's state and its shortcut text; -1 for a missing item.
int16_t SetMenuItemText(MenuRef menu, int16_t item, const uint8_t* text);
void EnableMenuItemAt(MenuRef menu, int16_t item);
void DisableMenuItemAt(MenuRef menu, int16_t item);  // also grays
bool IsMenuItemEnabled(MenuRef menu, int16_t item);  // not grayed, disabled or a separator
void CheckMenuItemAt(MenuRef menu, int16_t item, bool isChecked);
// The items after it move up one place and take the command ids of their
// new places, shortcuts included.
void RemoveMenuItemAt(MenuRef menu, int16_t item);
bool IsMenuCommandEnabled(int16_t menuId, int16_t item);
// Pieces end at ';' while the rest holds one, else at a carriage return.
void AppendMenuItems(MenuHandle record, const uint8_t* text);
// "/x" marks the shortcut Ctrl+X (the last one counts); "-" alone is a
// separator; a leading "(" makes the item disabled.
void AppendMenuItem(MenuHandle record, const uint8_t* text);
// Position 0 of an unattached menu puts it at the end of the bar; -1 at the
// end of its parent; others there. An unattached menu at -1 stays so.
void InsertMenuIntoParent(MenuHandle record, int16_t position);
// Turns the item into a pop-up item of the same text opening the submenu.
void AttachSubmenu(MenuHandle record, int16_t item, int16_t submenuId);
// The record survives, unattached, with the title read back.
void RemoveMenuFromParent(int16_t menuId);
void MeasureMenuItems(MenuHandle record);
void GetMenuTitle(MenuRef menu, uint8_t* text);
// Item in the low word, menu id in the high word.
int32_t SplitMenuCommand(uint16_t commandId);

// The script shortcuts: Windows accelerator entries in a global block, the
// event manager's second table for the frame window while it has entries.
void AddScriptShortcut(uint16_t commandId, uint8_t key);
// Item -1 removes every shortcut of the menu.
void RemoveScriptShortcuts(int16_t menuId, int16_t item);
// The table's entries as 5-byte accelerator entries, for looking at.
int16_t ScriptShortcutCount();
HGLOBAL ScriptShortcutTable();

// Search. A composite text is a submenu's item: the parent item's text, a
// space, the sub-item's text. FindMenuItemByText answers the Windows menu
// that holds the match (null for none).
HMENU FindMenuItemByText(const uint8_t* text, uint16_t* commandId, int16_t* position, bool isSetUp);
bool DoMenuItemByText(const uint8_t* text);
bool FindMenuItem(const uint8_t* text, int16_t* menuId, int16_t* item);

// Preparing menus: every item of a program's menu (below 100, or without a
// record) is disabled, then the event target enables what applies.
void PrepareMenuForDisplay(HMENU menu);
void SetUpMenusForTarget();

// Plug-in menu names. No menu is set for them: they are only counted.
void AddExtensibleMenuNames(const uint8_t* const* names);
void RemoveExtensibleMenuNames();
int16_t ExtensibleMenuNameCount();  // -1 when none are added

// The font menu: for the code "FONT", one item per installed family.
void FillFontMenu(MenuHandle record, uint32_t code);

// The menu bar on the frame window.
void RedrawMenuBar();
void RedrawMenuBarNow(int16_t unused);
void ShowMenuBar();
void HideMenuBar();
void ChangeMenuBar(bool isShown);

// Pop-up menus. The pop-up result is -1 except while TrackPopUpMenu runs;
// while it is 0 the window procedures store the command id of the next
// WM_COMMAND there instead of posting an event.
constexpr int32_t kNoPopUpTracked = -1;
int32_t PopUpMenuResult();
void SetPopUpMenuResult(int32_t commandId);
// At (v, h) of the current port's window, the initial item over the point.
// Answers item | menu id << 16 of the choice, 0 for none.
int32_t TrackPopUpMenu(MenuRef menu, int16_t v, int16_t h, int16_t initialItem);

// Script menus. Every error is raised with its script error number.
constexpr int16_t kScriptMenuNameLimit = 32;   // names this long or longer are refused
constexpr int16_t kScriptItemTextLimit = 64;
constexpr int16_t kScriptMenuItemLimit = 128;
bool IsScriptMenuId(int16_t menuId);
bool IsScriptSubmenuId(int16_t menuId);
// Text helpers, in place on a PascalString.
void StripMenuMetaCharacters(uint8_t* text);  // "!", '"', "<" and single-byte "^"
void StripAmpersands(uint8_t* text);
void StripMenuName(uint8_t* text);            // both, in that order
bool IsStandardMenuTitle(const uint8_t* name);
// The table index of the script menu of that name, -1 when none.
int16_t FindScriptMenu(const uint8_t* name);
// From 0, -1 when none.
int16_t FindItemByText(MenuRef menu, const uint8_t* text);
// 0xFFFF when no script menu item opens the submenu.
uint16_t ScriptMenuOfSubmenu(int16_t submenuId);
int16_t ScriptMenuCount();
MenuHandle ScriptMenuRecordAt(int16_t index);

// References on the command line.
struct MenuReference {
    PascalString name;
    PascalString parentName;  // the name itself when there is no "of"
    bool hasOf;
};
void ReadMenuReference(MenuReference* reference);
// False after raising 99 for a missing "of".
bool ReadMenuItemReference(uint8_t* itemText, MenuReference* reference);

// The commands, reading the rest of the command line. nameBuffer holds 256
// bytes and receives the stored name.
bool CreateScriptMenu(uint8_t* nameBuffer);
void AddScriptSubmenu();
void AppendScriptMenuItems();
void DeleteScriptMenuItem();
void DeleteScriptMenu();
void EnableScriptMenu(bool isEnabled);
void ReplaceScriptMenuItems();
bool ScriptMenuItemChecked();
constexpr int16_t kEnableScriptItem = 1;
constexpr int16_t kDisableScriptItem = 2;
constexpr int16_t kCheckScriptItem = 3;
constexpr int16_t kUncheckScriptItem = 4;
bool SetScriptMenuItemState(int16_t kind);
// The recorded states are the script's wishes; enabling a whole menu again
// gives each item back its own.
void ApplyScriptMenuEnabling(int16_t tableIndex, bool isEnabled);
// Answers the pieces taken and stores 0, 116 or 123 in error.
int16_t AppendItemsFromText(MenuHandle record, Handle text, int16_t* error);
// tableIndex -1 for a menu that is not a script menu.
void RemoveScriptMenuItems(MenuHandle record, int16_t tableIndex);
// The point is in card content coordinates; answers item | menu id << 16.
int32_t PopUpMenuFromText(CoordPoint point, int16_t initialItem, Handle text);
