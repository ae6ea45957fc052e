// shell/menus/menu_commands.h: menu commands. A chosen item first reaches the
// scripts as "domenu" with the item's and the menu's names; commands can be
// carried out by an item's name, translated between menu languages; the
// mirror table enables items of two menus together; the Text menu and its
// Align and Size submenus act on, and follow, the target's text style.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "shell/menus/menus.h"

// The mirror table: enabling (menuId, item) enables (menuA, itemA) and
// (menuB, itemB) instead. The table ends with an entry of zeros.
struct MenuEnableEntry {
    int16_t menuId;
    int16_t item;
    int16_t menuA;
    int16_t itemA;
    int16_t menuB;
    int16_t itemB;
};
const MenuEnableEntry* MenuEnableTable();

// Enabling by id. Item 0 is the menu's title. Menus that do not exist are
// skipped.
MenuHandle MenuRecordForId(int16_t menuId);
// DisposeMenuRecord calls this, so neither the cache nor the object menus
// keep a freed record.
void ForgetDisposedMenuRecord(MenuHandle record);
void EnableMenuCommand(int16_t menuId, int16_t item, bool enable);
void MarkMenuItem(int16_t menuId, int16_t item, bool check);
// Empty when the menu does not exist.
void MenuItemTextById(int16_t menuId, int16_t item, uint8_t* text);

// The domenu message, first for every menu-command event: whether a script
// took command (menu id | item << 16).
bool SendDoMenuMessage(int32_t command);
// Carries out the command of the item of that name; whether one was found.
bool DoMenuCommandByName(const uint8_t* name);
bool TryMenuCommandName(const uint8_t* name);
// Item i of list `from` names the same item as item i of list `to`; an at
// sign stands for the program's name, and a final at sign for the rest of
// the name. A missing list, or no match, answers false.
bool TranslateMenuName(int16_t fromListId, int16_t toListId, const uint8_t* name, uint8_t* out);
bool TranslateToCurrentLanguage(const uint8_t* name, uint8_t* out);
bool TranslateToBaseLanguage(const uint8_t* name, uint8_t* out);
constexpr int16_t kProgramNameStringId = 133;
constexpr int16_t kFixedMenuNameListId = 10;
constexpr int16_t kIgnoredMenuNameListId = 97;
constexpr int16_t kMenuNameAliasListId = 98;

// The menu bar's shown state.
void SetMenuBarShown(bool show);
void ToggleMenuBar();
bool IsMenuBarHidden();

// The object menus, none unless set. RebuildMenuBar, at start-up, gives the
// first one item per layer kind that has a display name: kind 1 replaces
// its last item, the others are appended, each named with the last item's
// text less its final character, then the kind's name.
constexpr int16_t kObjectMenuCount = 5;
void SetObjectMenu(int16_t index, MenuHandle record);
MenuHandle ObjectMenu(int16_t index);
void RebuildMenuBar();

// Pop-up menus in a box of a dialog, the box rect.top-left, 20 high. A
// current item out of range counts as 1 (the title for the box's text).
// Answers item | menu id << 16, 0 when the pointer is outside the box.
int32_t PopUpMenuInRect(MenuHandle menu, int16_t currentItem, const CoordRect& rect);
// Width 0 measures the menu: the text's width + 26, or the widest item + 1.
void DrawPopUpMenuBox(MenuHandle menu, int16_t currentItem, const CoordRect& rect, int16_t width, bool isDisabled);
// The same over a dialog item's rectangle.
struct DialogWindow;
int32_t PopUpMenuOverItem(DialogWindow* dialog, int16_t item, MenuHandle menu, int16_t currentItem);
void DrawPopUpMenuItem(DialogWindow* dialog, int16_t item, MenuHandle menu, int16_t currentItem);

// Typed keys give no menu command: no key-command hook is installed.
int16_t MenuCommandForKey(int16_t key);

// Text menu commands on a text object. Face bits: 1 bold, 2 italic,
// 4 underline; 0x80 is the object's own and is kept.
void ApplyStyleMenuItem(ObjectHandle object, int32_t command);
// The font choice dialog from the object's font; a choice sets its font.
void ChooseFontForTextObject(ObjectHandle object);
uint8_t ApplyTextStyleItem(ObjectHandle object, int32_t command);
uint8_t ToggleStyleForMenuItem(int16_t item, uint8_t face);
void ApplyFontMenuItem(ObjectHandle object, int16_t menuId, int16_t item);
void ApplyAlignMenuItem(ObjectHandle object, int16_t menuId, int16_t item);
int16_t AlignmentForMenuItem(int16_t item);
int16_t SizeForMenuItem(int16_t item, int16_t currentSize);
void ApplySizeMenuItem(ObjectHandle object, int16_t menuId, int16_t item);
constexpr int16_t kSizeMenuSizes[9] = {9, 10, 12, 14, 18, 24, 36, 48, 72};

// Text menu enabling and checking, for the set-up-menus handlers.
void UpdateStyleMenu(bool enabled, uint8_t face);
void UpdateSizeMenu(bool enabled, int16_t size);
void UpdateAlignMenu(bool enabled, int16_t alignment);
void UpdateFontMenu(bool enabled, int16_t fontNumber);
void UpdateStyleAndSizeMenus(ObjectHandle object);
void UpdateFontMenuFor(ObjectHandle object);
void UpdateAlignMenuFor(ObjectHandle object);
