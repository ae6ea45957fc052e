// shell/menus/script_menu_tables.cpp: the tables of the script menus and script
// submenus with the states recorded for their items, the used-id flags, and
// the lookups by name and text.
#include <array>

#include "shell/menus/menus_internal.h"

namespace {

Handle scriptMenuTable = nullptr;     // ScriptMenuEntry records, made on the first menu
Handle scriptSubmenuTable = nullptr;  // ScriptSubmenuEntry records
// Indexed by menu id, so an id must be known to lie in 0-255 before it is looked up here.
std::array<bool, kMenuIdLimit> isIdUsed{};

// No count is stored anywhere; it follows from the block's size. With 4-byte ScriptItemState
// records, a block of 12 bytes holds 3. A null table counts as empty.
int16_t EntryCount(Handle table, size_t entrySize) {
    return table == nullptr ? 0 : static_cast<int16_t>(static_cast<size_t>(HandleSize(table)) / entrySize);
}

// Takes the handle by reference because the first entry creates the table. Answers the new entry's
// index, or -1 when memory runs out.
int16_t AppendEntry(Handle& table, const void* entry, size_t entrySize) {
    if (table == nullptr) table = AllocateClearedHandle(0);
    if (table == nullptr) return -1;
    // The count before growing is the index the new entry will have.
    int16_t index = EntryCount(table, entrySize);
    if (AppendBytes(entry, table, static_cast<int32_t>(entrySize)) != kNoError) return -1;
    return index;
}

// Later entries move down one, so indexes held for them go stale. An index out of range, such as
// the -1 of a failed search, does nothing.
void RemoveEntry(Handle table, int16_t index, size_t entrySize) {
    if (index < 0 || index >= EntryCount(table, entrySize)) return;
    DeleteFromHandle(table, static_cast<int32_t>(index * entrySize), static_cast<int32_t>(entrySize));
}

// The lengths are compared first, so the folded comparison never reads past the shorter text.
bool SameTextFolded(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && EqualTextFolded(a + 1, b + 1, a[0]);
}

// tableIndex decides first and submenuIndex only when it is negative; with both negative there are
// no states. An index from 0 on must name an existing entry, as the entry is used without a null
// test.
Handle TargetStates(const ScriptMenuTarget& target) {
    if (target.tableIndex >= 0) return ScriptMenuAt(target.tableIndex)->itemStates;
    if (target.submenuIndex >= 0) return ScriptSubmenuAt(target.submenuIndex)->itemStates;
    return nullptr;
}

// The callers also use this size to tell which struct a state is, which works only while the two
// structs differ in size (4 and 2 bytes).
size_t TargetStateSize(const ScriptMenuTarget& target) {
    return target.tableIndex >= 0 ? sizeof(ScriptItemState) : sizeof(ScriptSubitemState);
}

// Grows the states to hold index; new ones are enabled and not checked.
bool ReserveState(Handle states, size_t stateSize, int16_t index) {
    int16_t count = EntryCount(states, stateSize);
    if (index < count) return true;
    // With 2 states of 4 bytes and index 4, the block grows to 20 bytes and entries 2, 3 and 4 get
    // the defaults, so no gap is left unset.
    if (ResizeHandle(states, static_cast<int32_t>((index + 1) * stateSize)) != kNoError) return false;
    auto* bytes = static_cast<uint8_t*>(HandleData(states));
    for (int16_t i = count; i <= index; ++i) {
        uint8_t* state = bytes + i * stateSize;
        FillBytes(state, static_cast<int32_t>(stateSize), 0);
        if (stateSize == sizeof(ScriptItemState)) {
            reinterpret_cast<ScriptItemState*>(state)->enabled = 1;
        } else {
            reinterpret_cast<ScriptSubitemState*>(state)->enabled = 1;
        }
    }
    return true;
}

}  // namespace

// An earlier run's blocks went with its memory: they are forgotten.
void ForgetScriptMenus() {
    scriptMenuTable = nullptr;
    scriptSubmenuTable = nullptr;
    // Without this, ids of the earlier run would stay taken and TakeScriptMenuId would pass over
    // them.
    isIdUsed.fill(false);
}

bool IsScriptMenuId(int16_t menuId) {
    // The range test comes before the lookup and keeps submenu ids out, which share the same
    // flags.
    return menuId >= kFirstScriptBarMenuId && menuId <= kLastScriptBarMenuId && isIdUsed[menuId];
}

bool IsScriptSubmenuId(int16_t menuId) {
    return menuId >= kFirstScriptSubmenuId && menuId <= kLastScriptSubmenuId && isIdUsed[menuId];
}

// Both bounds must lie within 0-255. With 201 and 202 in use, a search from 201 flags and answers
// 203. The id stays taken until ReleaseScriptMenuId.
int16_t TakeScriptMenuId(int16_t first, int16_t last) {
    for (int16_t id = first; id <= last; ++id) {
        if (!isIdUsed[id]) {
            isIdUsed[id] = true;
            return id;
        }
    }
    return -1;
}

void ReleaseScriptMenuId(int16_t menuId) {
    if (menuId >= 0 && menuId < kMenuIdLimit) isIdUsed[menuId] = false;
}

int16_t ScriptMenuCount() { return EntryCount(scriptMenuTable, sizeof(ScriptMenuEntry)); }

// The pointer leads into the table's relocatable block: fetch it again after anything that adds or
// removes entries.
ScriptMenuEntry* ScriptMenuAt(int16_t index) {
    if (index < 0 || index >= ScriptMenuCount()) return nullptr;
    return static_cast<ScriptMenuEntry*>(HandleData(scriptMenuTable)) + index;
}

MenuHandle ScriptMenuRecordAt(int16_t index) {
    ScriptMenuEntry* entry = ScriptMenuAt(index);
    return entry != nullptr ? entry->record : nullptr;
}

// The entry is copied byte for byte, its handles included; the blocks behind them are not
// duplicated.
int16_t AddScriptMenuEntry(const ScriptMenuEntry& entry) {
    return AppendEntry(scriptMenuTable, &entry, sizeof entry);
}

// Drops only the table entry. The record and the item states it refers to are not freed, so the
// caller must deal with them first.
void RemoveScriptMenuEntry(int16_t index) { RemoveEntry(scriptMenuTable, index, sizeof(ScriptMenuEntry)); }

int16_t FindScriptSubmenuEntry(int16_t submenuId) {
    int16_t count = EntryCount(scriptSubmenuTable, sizeof(ScriptSubmenuEntry));
    for (int16_t i = 0; i < count; ++i) {
        if (ScriptSubmenuAt(i)->submenuId == submenuId) return i;
    }
    return -1;
}

ScriptSubmenuEntry* ScriptSubmenuAt(int16_t index) {
    if (index < 0 || index >= EntryCount(scriptSubmenuTable, sizeof(ScriptSubmenuEntry))) return nullptr;
    return static_cast<ScriptSubmenuEntry*>(HandleData(scriptSubmenuTable)) + index;
}

// The entry starts with an empty states block, which grows as states are set. If the table cannot
// take the entry, that block is freed again, so a failure leaves nothing behind.
int16_t AddScriptSubmenuEntry(int16_t submenuId) {
    ScriptSubmenuEntry entry{submenuId, AllocateClearedHandle(0)};
    if (entry.itemStates == nullptr) return -1;
    int16_t index = AppendEntry(scriptSubmenuTable, &entry, sizeof entry);
    if (index < 0) FreeHandle(entry.itemStates);
    return index;
}

void RemoveScriptSubmenuEntry(int16_t index) { RemoveEntry(scriptSubmenuTable, index, sizeof(ScriptSubmenuEntry)); }

// Stored names hold no ampersands, so they are taken out of a copy of the name first: "&Tools"
// finds "Tools". The caller's text is unchanged.
int16_t FindScriptMenu(const uint8_t* name) {
    PascalString plain;
    CopyPascal(name, plain, kPascalMaximum);
    StripAmpersands(plain);
    for (int16_t i = 0; i < ScriptMenuCount(); ++i) {
        if (SameTextFolded(ScriptMenuAt(i)->name, plain)) return i;
    }
    return -1;
}

// Items count from 1 but the answer from 0, to match the recorded states. Of several items with
// the same text the first one wins.
int16_t FindItemByText(MenuRef menu, const uint8_t* text) {
    int16_t count = NumberOfMenuItems(menu);
    for (int16_t item = 1; item <= count; ++item) {
        PascalString itemText;
        GetMenuItemText(menu, item, itemText);
        if (SameTextFolded(itemText, text)) return static_cast<int16_t>(item - 1);
    }
    return -1;
}

// Answers the menu's id, not its table index. 0xFFFF cannot be mistaken for one, since ids stay
// below 256.
uint16_t ScriptMenuOfSubmenu(int16_t submenuId) {
    for (int16_t i = static_cast<int16_t>(ScriptMenuCount() - 1); i >= 0; --i) {
        ScriptMenuEntry* entry = ScriptMenuAt(i);
        int16_t count = EntryCount(entry->itemStates, sizeof(ScriptItemState));
        for (int16_t index = static_cast<int16_t>(count - 1); index >= 0; --index) {
            if (ItemSubmenuId(i, index) == submenuId) return static_cast<uint16_t>(entry->menuId);
        }
    }
    return 0xFFFF;
}

bool IsStandardMenuTitle(const uint8_t* name) {
    PascalString plain;
    CopyPascal(name, plain, kPascalMaximum);
    StripAmpersands(plain);
    // The align and size menus are not compared. A menu without a record, as the font menu may be,
    // is passed over.
    for (int16_t menuId : {kFileMenuId, kEditMenuId, kTextMenuId, kFontMenuId}) {
        MenuHandle record = MenuById(menuId);
        if (record == nullptr) continue;
        PascalString title;
        GetMenuTitle(record, title);
        if (SameTextFolded(title, plain)) return true;
    }
    return false;
}

// Without "of" the name is a script menu's. With it, the name is the text of an item in the parent
// menu, and the target is the submenu that item opens. The target is written only on success.
bool ResolveScriptMenuTarget(const MenuReference& reference, ScriptMenuTarget* target) {
    if (!reference.hasOf) {
        int16_t index = FindScriptMenu(reference.name);
        if (index < 0) return RaiseScriptError(kScriptErrorNoSuchMenu);
        *target = ScriptMenuTarget{ScriptMenuAt(index)->record, index, -1};
        return true;
    }
    int16_t parent = FindScriptMenu(reference.parentName);
    if (parent < 0) return RaiseScriptError(kScriptErrorNoSuchMenu);
    int16_t item = FindItemByText(ScriptMenuAt(parent)->record, reference.name);
    if (item < 0) return RaiseScriptError(kScriptErrorNoSuchMenu);
    int16_t submenuId = ItemSubmenuId(parent, item);
    int16_t submenuIndex = submenuId != 0 ? FindScriptSubmenuEntry(submenuId) : -1;
    MenuHandle record = submenuId != 0 ? MenuTableSlot(submenuId) : nullptr;
    // Covers an item that opens no submenu as well as a submenu lacking its record or its states
    // entry.
    if (record == nullptr || submenuIndex < 0) return RaiseScriptError(kScriptErrorNoSuchMenu);
    *target = ScriptMenuTarget{record, -1, submenuIndex};
    return true;
}

bool RaiseScriptError(int16_t code) {
    RaiseFailure(code);
    return false;
}

ScriptSubitemState TargetItemState(const ScriptMenuTarget& target, int16_t index) {
    Handle states = TargetStates(target);
    size_t size = TargetStateSize(target);
    // Also covers a target without states, whose count is 0.
    if (index < 0 || index >= EntryCount(states, size)) return ScriptSubitemState{1, 0};
    const uint8_t* state = static_cast<const uint8_t*>(HandleData(states)) + index * size;
    if (size == sizeof(ScriptItemState)) {
        const auto* itemState = reinterpret_cast<const ScriptItemState*>(state);
        return ScriptSubitemState{itemState->enabled, itemState->checked};
    }
    return *reinterpret_cast<const ScriptSubitemState*>(state);
}

void SetTargetItemState(const ScriptMenuTarget& target, int16_t index, ScriptSubitemState state) {
    Handle states = TargetStates(target);
    size_t size = TargetStateSize(target);
    // Setting a state past the end first grows the states, giving the items in between their
    // defaults.
    if (states == nullptr || index < 0 || !ReserveState(states, size, index)) return;
    uint8_t* bytes = static_cast<uint8_t*>(HandleData(states)) + index * size;
    if (size == sizeof(ScriptItemState)) {
        auto* itemState = reinterpret_cast<ScriptItemState*>(bytes);
        // Only these two fields are written, so the item keeps the submenuId recorded for it.
        itemState->enabled = state.enabled;
        itemState->checked = state.checked;
    } else {
        *reinterpret_cast<ScriptSubitemState*>(bytes) = state;
    }
}

// Fits the states to the menu's present items, then rewrites those from index on. With 5 items and
// from 3, entries 3 and 4 are made fresh and 0 to 2 keep their values. A from equal to the count
// only adjusts the size.
void RecordFreshStates(const ScriptMenuTarget& target, int16_t from) {
    Handle states = TargetStates(target);
    size_t size = TargetStateSize(target);
    int16_t count = NumberOfMenuItems(target.record);
    if (states == nullptr || from < 0 || from > count) return;
    if (ResizeHandle(states, static_cast<int32_t>(count * size)) != kNoError) return;
    for (int16_t index = from; index < count; ++index) {
        uint8_t* bytes = static_cast<uint8_t*>(HandleData(states)) + index * size;
        // Clearing also drops a submenuId, so from must lie after the items whose submenus are to
        // stay recorded.
        FillBytes(bytes, static_cast<int32_t>(size), 0);
        uint8_t enabled = IsMenuItemEnabled(target.record, static_cast<int16_t>(index + 1)) ? 1 : 0;
        if (size == sizeof(ScriptItemState)) {
            reinterpret_cast<ScriptItemState*>(bytes)->enabled = enabled;
        } else {
            reinterpret_cast<ScriptSubitemState*>(bytes)->enabled = enabled;
        }
    }
}

// The states after index move down one, as the items do when one is removed, so the two removals
// belong together.
void RemoveTargetItemState(const ScriptMenuTarget& target, int16_t index) {
    RemoveEntry(TargetStates(target), index, TargetStateSize(target));
}

// 0 serves for a missing menu or state too; it is no valid submenu id, as those start at 120.
int16_t ItemSubmenuId(int16_t tableIndex, int16_t index) {
    ScriptMenuEntry* entry = ScriptMenuAt(tableIndex);
    if (entry == nullptr || index < 0 || index >= EntryCount(entry->itemStates, sizeof(ScriptItemState))) return 0;
    return (static_cast<const ScriptItemState*>(HandleData(entry->itemStates)) + index)->submenuId;
}

void DisposeScriptSubmenu(int16_t tableIndex, int16_t index) {
    int16_t submenuId = ItemSubmenuId(tableIndex, index);
    if (submenuId == 0) return;
    int16_t submenuIndex = FindScriptSubmenuEntry(submenuId);
    // The states are freed while the entry can still be found; RemoveScriptSubmenuEntry would drop
    // the handle without freeing it.
    if (ScriptSubmenuEntry* submenu = ScriptSubmenuAt(submenuIndex)) FreeHandle(submenu->itemStates);
    // Detaching comes before disposing, because it looks the submenu up by its id, which needs the
    // record still in the table.
    RemoveMenuFromParent(submenuId);
    DisposeMenuRecord(MenuTableSlot(submenuId));
    ReleaseScriptMenuId(submenuId);
    RemoveScriptSubmenuEntry(submenuIndex);
    // The state entry itself stays and only its link is cleared. Left in place, the link would
    // name a released id that TakeScriptMenuId may give to another submenu.
    ScriptMenuEntry* entry = ScriptMenuAt(tableIndex);
    (static_cast<ScriptItemState*>(HandleData(entry->itemStates)) + index)->submenuId = 0;
}
