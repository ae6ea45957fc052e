// shell/menus/menu_shortcuts.cpp: the script shortcuts, a Windows accelerator
// table in a global block that exists only while it has entries. Each
// shortcut is two entries for the same key and command, one with Shift:
//   OFFSET  SIZE  FIELD
//      0      1   flags: 0x0D virtual key, Shift, Control, or 0x09 virtual
//                 key, Control; 0x80 on the last entry
//      1      2   key: the upper-cased character as a virtual key
//      3      2   command id
// Little-endian. The event manager translates with it for the frame window
// after the program's own table.
#include "platform/kernel/kernel.h"
#include "shell/events/events.h"
#include "shell/menus/menus_internal.h"

namespace {

constexpr BYTE kShiftedShortcutFlags = FVIRTKEY | FSHIFT | FCONTROL;
constexpr BYTE kShortcutFlags = FVIRTKEY | FCONTROL;
constexpr int kEntriesPerShortcut = 2;

HGLOBAL shortcutTable = nullptr;
int16_t shortcutCount = 0;

uint16_t EntryCommand(const BYTE* entry) { return static_cast<uint16_t>(entry[3] | (entry[4] << 8)); }

void WriteEntry(BYTE* entry, BYTE flags, uint8_t key, uint16_t commandId) {
    entry[0] = flags;
    entry[1] = key;
    entry[2] = 0;
    entry[3] = static_cast<BYTE>(commandId & 0xFF);
    entry[4] = static_cast<BYTE>(commandId >> 8);
}

void PublishTable() { SetScriptAcceleratorTable(shortcutTable != nullptr ? AcceleratorsFromGlobal(shortcutTable) : nullptr); }

}  // namespace

void ForgetScriptShortcuts() {
    if (shortcutTable != nullptr) GlobalFree(shortcutTable);
    shortcutTable = nullptr;
    shortcutCount = 0;
    PublishTable();
}

int16_t ScriptShortcutCount() { return shortcutCount; }
HGLOBAL ScriptShortcutTable() { return shortcutTable; }

// A table that cannot grow leaves the item without its shortcut.
void AddScriptShortcut(uint16_t commandId, uint8_t key) {
    auto bytes = static_cast<DWORD>((shortcutCount + kEntriesPerShortcut) * kAcceleratorEntrySize);
    HGLOBAL grown = shortcutTable == nullptr ? GlobalAlloc(GMEM_MOVEABLE, bytes)
                                             : GlobalReAlloc(shortcutTable, bytes, GMEM_MOVEABLE);
    if (grown == nullptr) return;
    shortcutTable = grown;
    auto* entries = static_cast<BYTE*>(GlobalLock(shortcutTable));
    if (entries == nullptr) return;
    if (shortcutCount > 0) entries[(shortcutCount - 1) * kAcceleratorEntrySize] &= ~kAcceleratorLastEntry;
    BYTE* added = entries + shortcutCount * kAcceleratorEntrySize;
    WriteEntry(added, kShiftedShortcutFlags, key, commandId);
    WriteEntry(added + kAcceleratorEntrySize, kShortcutFlags | kAcceleratorLastEntry, key, commandId);
    GlobalUnlock(shortcutTable);
    shortcutCount = static_cast<int16_t>(shortcutCount + kEntriesPerShortcut);
    PublishTable();
}

void RemoveScriptShortcuts(int16_t menuId, int16_t item) {
    if (shortcutTable == nullptr) return;
    auto* entries = static_cast<BYTE*>(GlobalLock(shortcutTable));
    if (entries == nullptr) return;
    int16_t kept = 0;
    for (int16_t i = 0; i < shortcutCount; ++i) {
        const BYTE* entry = entries + i * kAcceleratorEntrySize;
        uint16_t command = EntryCommand(entry);
        bool isRemoved = item == -1 ? (command >> 8) == menuId : command == menuId * 256 + item;
        if (isRemoved) continue;
        BYTE* to = entries + kept * kAcceleratorEntrySize;
        if (to != entry) MoveBytes(entry, to, static_cast<int32_t>(kAcceleratorEntrySize));
        to[0] &= ~kAcceleratorLastEntry;
        ++kept;
    }
    if (kept > 0) entries[(kept - 1) * kAcceleratorEntrySize] |= kAcceleratorLastEntry;
    GlobalUnlock(shortcutTable);
    if (kept == shortcutCount) return;
    shortcutCount = kept;
    if (kept == 0) {
        ForgetScriptShortcuts();
        return;
    }
    if (HGLOBAL shrunk = GlobalReAlloc(shortcutTable, static_cast<DWORD>(kept * kAcceleratorEntrySize), GMEM_MOVEABLE)) {
        shortcutTable = shrunk;
    }
    PublishTable();
}

void RenameScriptShortcut(uint16_t oldId, uint16_t newId) {
    if (shortcutTable == nullptr) return;
    auto* entries = static_cast<BYTE*>(GlobalLock(shortcutTable));
    if (entries == nullptr) return;
    for (int16_t i = 0; i < shortcutCount; ++i) {
        BYTE* entry = entries + i * kAcceleratorEntrySize;
        if (EntryCommand(entry) == oldId) WriteEntry(entry, entry[0], entry[1], newId);
    }
    GlobalUnlock(shortcutTable);
}
