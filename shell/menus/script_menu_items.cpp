// shell/menus/script_menu_items.cpp: items of script menus filled from texts,
// emptied, and enabled again by their recorded states; the pop-up menu
// built from a text.
#include "shell/menus/menus_internal.h"

// Sets each item's shown state from isEnabled and its recorded wish together, without writing the
// records. Disabling the menu therefore loses nothing: an item recorded with enabled 0 stays
// disabled when the menu is enabled again, while one recorded with 1 comes back.
void ApplyScriptMenuEnabling(int16_t tableIndex, bool isEnabled) {
    ScriptMenuEntry* entry = ScriptMenuAt(tableIndex);
    if (entry == nullptr) return;
    ScriptMenuTarget target{entry->record, tableIndex, -1};
    int16_t count = NumberOfMenuItems(target.record);
    for (int16_t index = 0; index < count; ++index) {
        auto item = static_cast<int16_t>(index + 1);
        if (isEnabled && TargetItemState(target, index).enabled != 0) {
            EnableMenuItemAt(target.record, item);
        } else {
            DisableMenuItemAt(target.record, item);
        }
        int16_t submenuId = ItemSubmenuId(tableIndex, index);
        if (submenuId == 0) continue;
        // With tableIndex -1, TargetItemState reads the submenu's own states instead of those of
        // the menu that opens it.
        ScriptMenuTarget submenu{MenuTableSlot(submenuId), -1, FindScriptSubmenuEntry(submenuId)};
        if (submenu.record == nullptr || submenu.submenuIndex < 0) continue;
        int16_t subCount = NumberOfMenuItems(submenu.record);
        for (int16_t subIndex = 0; subIndex < subCount; ++subIndex) {
            auto subItem = static_cast<int16_t>(subIndex + 1);
            if (isEnabled && TargetItemState(submenu, subIndex).enabled != 0) {
                EnableMenuItemAt(submenu.record, subItem);
            } else {
                DisableMenuItemAt(submenu.record, subItem);
            }
        }
    }
}

// Cuts at both separators itself, so a piece leaves AppendMenuItems nothing to split and counts as
// one. "Cut;Copy" has length 8: the pieces end at 3 and 8, start becomes 4 and then 9, and the
// loop stops with 2 added.
int16_t AppendItemsFromText(MenuHandle record, Handle text, int16_t* error) {
    *error = kNoError;
    if (record == nullptr || text == nullptr) return 0;
    LockHandle(text);
    int32_t length = HandleSize(text);
    int16_t added = 0;
    int32_t start = 0;
    // The test includes start == length, so an empty text still gives one empty piece, and so does
    // a separator at the very end.
    while (start <= length) {
        // Appending allocates: the text is read through its handle each time.
        const auto* bytes = static_cast<const uint8_t*>(HandleData(text));
        int32_t end = start;
        while (end < length && bytes[end] != '\r' && bytes[end] != ';') ++end;
        std::string stripped = StrippedOfMetaCharacters(bytes + start, end - start);
        // The limit applies to what is left after stripping: 63 bytes pass, 64 are refused. Pieces
        // appended before the error stay in the menu, and break rather than return lets the handle
        // be unlocked.
        if (stripped.size() >= static_cast<size_t>(kScriptItemTextLimit)) {
            *error = kScriptErrorItemTextTooLong;
            break;
        }
        PascalString piece;
        BytesToPascal(reinterpret_cast<const uint8_t*>(stripped.data()), static_cast<int32_t>(stripped.size()), piece);
        if (NumberOfMenuItems(record) >= kScriptMenuItemLimit) {
            *error = kScriptErrorMenuFull;
            added = kScriptMenuItemLimit;
            break;
        }
        AppendMenuItems(record, piece);
        ++added;
        start = end + 1;
    }
    UnlockHandle(text);
    return added;
}

// Goes from the last item to the first because each removal moves the later items up; the indexes
// still to come then keep matching the recorded states, whose entries are not removed here.
void RemoveScriptMenuItems(MenuHandle record, int16_t tableIndex) {
    for (auto item = NumberOfMenuItems(record); item >= 1; --item) {
        auto index = static_cast<int16_t>(item - 1);
        if (tableIndex >= 0 && ItemSubmenuId(tableIndex, index) != 0) {
            DisposeScriptSubmenu(tableIndex, index);
        } else {
            RemoveMenuItemAt(record, item);
        }
    }
}

int32_t PopUpMenuFromText(CoordPoint point, int16_t initialItem, Handle text) {
    // A menu left by a raise out of an earlier pop-up is let go first.
    DisposeMenuRecord(MenuTableSlot(kPopUpTextMenuId));
    PascalString noTitle;
    noTitle[0] = 0;
    MenuHandle record = NewPopUpMenuRecord(kPopUpTextMenuId, noTitle);
    if (record == nullptr) return 0;
    int16_t error = kNoError;
    // The error is not looked at: a text that is too long or too full still pops up with the
    // pieces taken before it.
    AppendItemsFromText(record, text, &error);
    // Both messages change the point in place, so their order matters: first out of card content
    // coordinates, then into those TrackPopUpMenu expects for the port's window.
    SendUnlessNull(CurrentCardFrame(), msgContentToView, &point);
    SendUnlessNull(CurrentCardWindow(), msgPointToContent, &point);
    int32_t chosen = TrackPopUpMenu(record, point.v, point.h, initialItem);
    RemoveMenuFromParent(kPopUpTextMenuId);
    DisposeMenuRecord(record);
    return chosen;
}
