// shell/menus/script_menus.cpp: the script commands that create, fill, empty,
// enable, check and delete script menus and give their items submenus.
// Each reads the rest of its command line; errors are raised with their
// script error numbers.
#include "shell/menus/menus_internal.h"

namespace {

// Each command evaluates its arguments off the command line, resolves them to a menu record, and
// then changes the live menu together with the state recorded for its items. A target carries a
// table index as well, which is negative when the menu has no entry in the script menu table. Item
// indexes are zero-based here while the menu calls count items from 1, hence the repeated index +
// 1. The reading helpers raise the script error themselves, so a caller that gets false or a
// negative index just returns.
bool IsTooLong(const uint8_t* text, int16_t limit) { return text[0] >= limit; }

// The item of a reference that must exist in its target; -1 after raising.
int16_t RequiredItem(const ScriptMenuTarget& target, const uint8_t* itemText) {
    int16_t index = FindItemByText(target.record, itemText);
    if (index < 0) RaiseScriptError(kScriptErrorNoSuchMenuItem);
    return index;
}

// Reads an item reference and finds its target and item; false after raising.
bool ReadItemTarget(ScriptMenuTarget* target, int16_t* index) {
    PascalString itemText;
    MenuReference reference{};
    if (!ReadMenuItemReference(itemText, &reference)) return false;
    // The item can be looked up only after this call, because the record to search comes from the
    // resolved target.
    if (!ResolveScriptMenuTarget(reference, target)) return false;
    *index = RequiredItem(*target, itemText);
    return *index >= 0;
}

// Reads "TEXT to MENU" or "TEXT from MENU": the text, cleaned, then the
// word and the menu's target; false after raising.
bool ReadItemTextAndTarget(uint8_t* text, void (*clean)(uint8_t*), const char* word, int16_t missingWordError,
                           ScriptMenuTarget* target) {
    EvaluateString(text);
    // Cleaning comes before the length test, so stripped characters do not count towards the
    // limit.
    clean(text);
    // The limit itself is already too long: the longest text that passes has kScriptItemTextLimit
    // - 1 characters.
    if (IsTooLong(text, kScriptItemTextLimit)) {
        RaiseScriptError(kScriptErrorItemTextTooLong);
        return false;
    }
    if (!AcceptCWord(word)) {
        RaiseScriptError(missingWordError);
        return false;
    }
    MenuReference reference{};
    ReadMenuReference(&reference);
    return ResolveScriptMenuTarget(reference, target);
}

}  // namespace

// Returns false without raising when the title is already taken or when memory or the table entry
// cannot be had. nameBuffer is written only on success.
bool CreateScriptMenu(uint8_t* nameBuffer) {
    PascalString name;
    EvaluateString(name);
    // Only the meta-characters go at this point; the ampersands must stay in the name until the
    // menu has been inserted.
    StripMenuMetaCharacters(name);
    if (IsTooLong(name, kScriptMenuNameLimit)) return RaiseScriptError(kScriptErrorMenuNameTooLong);
    if (IsStandardMenuTitle(name) || FindScriptMenu(name) >= 0) return false;
    int16_t menuId = TakeScriptMenuId(kFirstScriptBarMenuId, kLastScriptBarMenuId);
    if (menuId < 0) return RaiseScriptError(kScriptErrorNoMenuLeft);
    MenuHandle record = NewPopUpMenuRecord(menuId, name);
    // The states block is tried only when the record exists, so the single null test on states
    // below covers both failures.
    Handle states = record != nullptr ? AllocateClearedHandle(0) : nullptr;
    ScriptMenuEntry entry{};
    CopyPascal(name, entry.name, kMenuTitleMax);
    entry.menuId = menuId;
    entry.record = record;
    entry.itemStates = states;
    if (states == nullptr || AddScriptMenuEntry(entry) < 0) {
        if (states != nullptr) FreeHandle(states);
        DisposeMenuRecord(record);
        // The id was taken before anything was built, so a failed creation has to hand it back.
        ReleaseScriptMenuId(menuId);
        return false;
    }
    // The title goes in as typed, so that a single "&" gives the mnemonic.
    InsertMenuIntoParent(record, 0);
    // The new entry is taken to be the last in the table: with three menus it is at index 2. The
    // stored entry is edited, not the local one it was built from.
    ScriptMenuEntry* stored = ScriptMenuAt(static_cast<int16_t>(ScriptMenuCount() - 1));
    StripAmpersands(stored->name);
    // With the mnemonic set by the insertion, both stored copies of the title lose their
    // ampersands, so "&Tools" is kept as "Tools".
    StripAmpersands(MenuRecordOf(record)->title);
    CopyPascal(stored->name, nameBuffer, kPascalMaximum);
    RedrawMenuBar();
    return true;
}

void AddScriptSubmenu() {
    if (!AcceptCWord("to")) {
        RaiseScriptError(kScriptErrorExpectedTo);
        return;
    }
    PascalString itemText;
    MenuReference reference{};
    if (!ReadMenuItemReference(itemText, &reference)) return;
    // An "of" after the menu name means that the menu is itself inside another one, so submenus go
    // one level deep only.
    if (reference.hasOf) {
        RaiseScriptError(kScriptErrorSubmenuTooDeep);
        return;
    }
    // Only the script menu table is searched, so an item of a standard menu cannot be given a
    // submenu here.
    int16_t tableIndex = FindScriptMenu(reference.name);
    if (tableIndex < 0) {
        RaiseScriptError(kScriptErrorNoSuchMenu);
        return;
    }
    MenuHandle record = ScriptMenuAt(tableIndex)->record;
    int16_t index = FindItemByText(record, itemText);
    if (index < 0) {
        RaiseScriptError(kScriptErrorNoSuchMenuItem);
        return;
    }
    // An item that already has a submenu is left as it is, without an error, and no second id is
    // taken.
    if (ItemSubmenuId(tableIndex, index) != 0) return;
    int16_t submenuId = TakeScriptMenuId(kFirstScriptSubmenuId, kLastScriptSubmenuId);
    if (submenuId < 0) {
        RaiseScriptError(kScriptErrorNoSubmenuLeft);
        return;
    }
    PascalString title;
    // The submenu takes its title from the item's text as the menu holds it, not from the text
    // typed in the command.
    GetMenuItemText(record, static_cast<int16_t>(index + 1), title);
    MenuHandle submenu = NewPopUpMenuRecord(submenuId, title);
    if (submenu == nullptr || AddScriptSubmenuEntry(submenuId) < 0) {
        DisposeMenuRecord(submenu);
        ReleaseScriptMenuId(submenuId);
        return;
    }
    ScriptMenuTarget target{record, tableIndex, -1};
    // This writes the item's state back unchanged. The states block starts with zero bytes in
    // CreateScriptMenu, and the direct write to states[index] below needs an entry there.
    SetTargetItemState(target, index, TargetItemState(target, index));
    // The data pointer is fetched after the state was written, since a pointer taken earlier would
    // be stale if the block had moved.
    auto* states = static_cast<ScriptItemState*>(HandleData(ScriptMenuAt(tableIndex)->itemStates));
    states[index].submenuId = submenuId;
    AttachSubmenu(record, static_cast<int16_t>(index + 1), submenuId);
}

void AppendScriptMenuItems() {
    PascalString items;
    ScriptMenuTarget target{};
    if (!ReadItemTextAndTarget(items, StripMenuMetaCharacters, "to", kScriptErrorExpectedTo, &target)) return;
    // The old count is also the zero-based index of the first new item: with 4 items present,
    // fresh states are recorded from index 4 on.
    int16_t before = NumberOfMenuItems(target.record);
    if (before >= kScriptMenuItemLimit) {
        RaiseScriptError(kScriptErrorMenuFull);
        return;
    }
    AppendMenuItems(target.record, items);
    RecordFreshStates(target, before);
}

// The recorded states of the items after it move up with their items, and
// a submenu of the item goes with it.
void DeleteScriptMenuItem() {
    PascalString itemText;
    ScriptMenuTarget target{};
    // Ampersands are stripped here, unlike when appending, because the text serves to find an item
    // and not to make one.
    if (!ReadItemTextAndTarget(itemText, StripMenuName, "from", kScriptErrorExpectedFrom, &target)) return;
    int16_t index = RequiredItem(target, itemText);
    if (index < 0) return;
    // The submenu question is asked only for menus in the table, as ItemSubmenuId needs a valid
    // table index.
    if (target.tableIndex >= 0 && ItemSubmenuId(target.tableIndex, index) != 0) {
        DisposeScriptSubmenu(target.tableIndex, index);
    } else {
        RemoveMenuItemAt(target.record, static_cast<int16_t>(index + 1));
    }
    // The state goes last: it holds the submenu id, which the steps above still need.
    RemoveTargetItemState(target, index);
}

void DeleteScriptMenu() {
    PascalString name;
    EvaluateString(name);
    StripMenuName(name);
    int16_t tableIndex = FindScriptMenu(name);
    if (tableIndex < 0) {
        RaiseScriptError(kScriptErrorNoSuchMenu);
        return;
    }
    // A copy is kept because the id and record are used throughout the teardown. The table entry
    // itself is removed last, since emptying the menu and finding its states still go through
    // tableIndex.
    ScriptMenuEntry entry = *ScriptMenuAt(tableIndex);
    RemoveMenuFromParent(entry.menuId);
    RemoveScriptMenuItems(entry.record, tableIndex);
    DisposeMenuRecord(entry.record);
    FreeHandle(ScriptMenuAt(tableIndex)->itemStates);
    ReleaseScriptMenuId(entry.menuId);
    RemoveScriptMenuEntry(tableIndex);
    RedrawMenuBar();
}

void EnableScriptMenu(bool isEnabled) {
    PascalString name;
    EvaluateString(name);
    StripMenuName(name);
    int16_t tableIndex = FindScriptMenu(name);
    if (tableIndex < 0) {
        RaiseScriptError(kScriptErrorNoSuchMenu);
        return;
    }
    MenuHandle record = ScriptMenuAt(tableIndex)->record;
    if (isEnabled) {
        // Item 0 stands for the menu as a whole, not for one of its items.
        EnableMenuItemAt(record, 0);
    } else {
        DisableMenuItemAt(record, 0);
    }
    ApplyScriptMenuEnabling(tableIndex, isEnabled);
    RedrawMenuBar();
}

void ReplaceScriptMenuItems() {
    if (!AcceptCWord("of") && !AcceptCWord("in")) {
        RaiseScriptError(kScriptErrorExpectedIn);
        return;
    }
    MenuReference reference{};
    ReadMenuReference(&reference);
    if (!AcceptCWord("to")) {
        RaiseScriptError(kScriptErrorExpectedTo);
        return;
    }
    ScriptMenuTarget target{};
    if (!ResolveScriptMenuTarget(reference, &target)) return;
    // The menu is emptied before the new text is evaluated, so an expression that fails leaves it
    // without items.
    RemoveScriptMenuItems(target.record, target.tableIndex);
    Handle text = AllocateClearedHandle(0);
    if (text == nullptr) return;
    // The text block is the command's own: it is freed on a bad expression too.
    int16_t code = RunProtected([&] { EvaluateToText(text); });
    int16_t error = kNoError;
    if (code == kNoError) AppendItemsFromText(target.record, text, &error);
    FreeHandle(text);
    // Every item is new after the refill, so states are recorded from index 0, also when the
    // evaluation failed.
    RecordFreshStates(target, 0);
    if (code != kNoError) error = code;
    // Raising comes last, once the text is freed and the states match the menu. The two error
    // sources cannot clash, as items are appended only when the evaluation succeeded.
    if (error != kNoError) RaiseScriptError(error);
}

// False means either an unchecked item or a reference that failed and has raised its error.
bool ScriptMenuItemChecked() {
    ScriptMenuTarget target{};
    int16_t index = -1;
    if (!ReadItemTarget(&target, &index)) return false;
    return TargetItemState(target, index).checked != 0;
}

// The result is the item's new state, not a sign of success: disabling or unchecking gives false
// even when it worked.
bool SetScriptMenuItemState(int16_t kind) {
    ScriptMenuTarget target{};
    int16_t index = -1;
    if (!ReadItemTarget(&target, &index)) return false;
    // The whole state is read and one field changed, so that enabling an item, for instance, keeps
    // its recorded check mark.
    ScriptSubitemState state = TargetItemState(target, index);
    auto item = static_cast<int16_t>(index + 1);
    switch (kind) {
        case kEnableScriptItem:
            EnableMenuItemAt(target.record, item);
            state.enabled = 1;
            break;
        case kDisableScriptItem:
            DisableMenuItemAt(target.record, item);
            state.enabled = 0;
            break;
        case kCheckScriptItem:
            CheckMenuItemAt(target.record, item, true);
            state.checked = 1;
            break;
        case kUncheckScriptItem:
            CheckMenuItemAt(target.record, item, false);
            state.checked = 0;
            break;
        default:
            // An unknown kind leaves before the state is written back.
            return false;
    }
    SetTargetItemState(target, index, state);
    // This relies on the enable and disable kinds being numbered below the check kinds.
    // kCheckScriptItem, for example, lies above kDisableScriptItem and so reports the checked
    // field.
    return kind <= kDisableScriptItem ? state.enabled != 0 : state.checked != 0;
}
