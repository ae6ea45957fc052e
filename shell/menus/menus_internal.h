// shell/menus/menus_internal.h: what the menu manager's files share.
#pragma once
#include <string>

#include "shell/menus/menus.h"

// The MenuTable: a record handle per menu id, null for none.
MenuHandle& MenuTableSlot(int16_t menuId);
void AdjustMenuRecordCount(int16_t delta);

// The Windows menu and position that an item of a menu names: item 0 the
// title in the parent. False when there is none.
bool LocateMenuItem(MenuRef menu, int16_t item, HMENU* windowsMenu, UINT* position);
// The record a reference stands for, null for a bare menu without one.
MenuHandle RecordOfRef(MenuRef menu);
HMENU WindowsMenuOfRef(MenuRef menu);

// Removes (without destroying a pop-up's menu) or inserts the item at
// position, keeping what the model relies on: later items keep command ids
// of menu id x 256 + their item numbers, their shortcuts follow, and the
// records attached after the place keep their positions in step.
void RemoveItemKeepingOrder(HMENU menu, UINT position);
void InsertPopUpKeepingOrder(HMENU parent, UINT position, UINT stateFlags, HMENU popup, const char* windowsText);
// The command ids of the script shortcuts that are oldId become newId.
void RenameScriptShortcut(uint16_t oldId, uint16_t newId);
void ForgetScriptShortcuts();

// The script menus' tables, in creation order; forgotten at menu start-up.
// The recorded enabled and checked bytes are the script's wishes.
struct ScriptItemState {
    int16_t submenuId;  // 0 when the item opens none
    uint8_t enabled;
    uint8_t checked;
};
struct ScriptMenuEntry {
    PascalString name;  // at most 31 characters, no ampersands
    int16_t menuId;
    MenuHandle record;
    Handle itemStates;  // ScriptItemState, one per item in item order
};
struct ScriptSubitemState {
    uint8_t enabled;
    uint8_t checked;
};
struct ScriptSubmenuEntry {
    int16_t submenuId;
    Handle itemStates;  // ScriptSubitemState, one per item
};
void ForgetScriptMenus();
ScriptMenuEntry* ScriptMenuAt(int16_t index);
// The menu that a reference names, with the states recorded for it: a
// script menu (tableIndex from 0) or a script submenu (submenuIndex from 0).
struct ScriptMenuTarget {
    MenuHandle record;
    int16_t tableIndex;
    int16_t submenuIndex;
};
// Raises script error 99 for a reference to no script menu or submenu.
bool ResolveScriptMenuTarget(const MenuReference& reference, ScriptMenuTarget* target);
// Raises the error and answers false. Commands run under the engine's
// failure frames; without one a raise returns, and the caller stops anyway.
bool RaiseScriptError(int16_t code);
// The bytes without the menu meta-characters.
std::string StrippedOfMetaCharacters(const uint8_t* bytes, int32_t length);
// AcceptWord of a zero-ended lower-case word.
bool AcceptCWord(const char* word);
// A recorded state; an item without one is enabled and not checked.
ScriptSubitemState TargetItemState(const ScriptMenuTarget& target, int16_t index);
void SetTargetItemState(const ScriptMenuTarget& target, int16_t index, ScriptSubitemState state);
// Every item gets a fresh state: enabled as the menu shows it, not checked,
// no submenu; from index on.
void RecordFreshStates(const ScriptMenuTarget& target, int16_t from);
void RemoveTargetItemState(const ScriptMenuTarget& target, int16_t index);
// The submenu id recorded for an item of a script menu, 0 for none.
int16_t ItemSubmenuId(int16_t tableIndex, int16_t index);
// Takes the submenu out of its menu and forgets it with its entry and id.
void DisposeScriptSubmenu(int16_t tableIndex, int16_t index);
// The lowest free id of the range, flagged; -1 when all are used.
int16_t TakeScriptMenuId(int16_t first, int16_t last);
void ReleaseScriptMenuId(int16_t menuId);
int16_t FindScriptSubmenuEntry(int16_t submenuId);
ScriptSubmenuEntry* ScriptSubmenuAt(int16_t index);
int16_t AddScriptSubmenuEntry(int16_t submenuId);
void RemoveScriptSubmenuEntry(int16_t index);
int16_t AddScriptMenuEntry(const ScriptMenuEntry& entry);
void RemoveScriptMenuEntry(int16_t index);
// The menu-bar state of ChangeMenuBar.
void ForgetMenuBarState();

// Texts between document and Windows characters, zero-ended on the Windows
// side (at most 255 bytes).
void DocumentTextToWindows(const uint8_t* text, char* windowsText);
