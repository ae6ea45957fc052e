// shell/menus/menu_search.cpp: items found in the bar by their texts, menus made
// ready for display by the event target, the plug-ins' menu names and the
// font menu.
#include "graphics/graphics.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "shell/menus/menus_internal.h"

namespace {

// Finds items by their text in the menus of the bar and one level of submenus, and can run a found
// item by dispatching a menu-command event for it. What is enabled is up to the event target: it
// is sent msgSetUpMenus, and a menu about to be shown is usually greyed first, so the handlers
// start from nothing enabled. The code also keeps the count of added menu names, which each set-up
// resets, and fills the font menu from the font families.
constexpr uint32_t kFontMenuCode = FourCharCode("FONT");

// -1 while no names are added.
int16_t extensibleNameCount = -1;

// The lengths are compared first because EqualTextFolded takes a single length for both texts.
bool SameTextFolded(const uint8_t* a, const uint8_t* b) {
    return a[0] == b[0] && EqualTextFolded(a + 1, b + 1, a[0]);
}

}  // namespace

// An item in a submenu is named by the pop-up's text, a space and its own text, so item "12" under
// "Size" is found as "Size 12"; the pop-up's text alone matches nothing. The first match in bar
// order wins, and the outputs are left alone when none is found.
HMENU FindMenuItemByText(const uint8_t* text, uint16_t* commandId, int16_t* position, bool isSetUp) {
    HMENU bar = MenuBarHandle();
    int barCount = bar != nullptr ? GetMenuItemCount(bar) : 0;
    for (int menuPosition = 0; menuPosition < barCount; ++menuPosition) {
        HMENU menu = GetSubMenu(bar, menuPosition);
        if (menu == nullptr) continue;
        // This comes before the items are counted, so that the search sees the menu as the
        // handlers leave it.
        if (isSetUp) PrepareMenuForDisplay(menu);
        int count = GetMenuItemCount(menu);
        for (int itemPosition = 0; itemPosition < count; ++itemPosition) {
            PascalString itemText;
            ReadMenuItemText(menu, static_cast<int16_t>(itemPosition), itemText);
            HMENU submenu = GetSubMenu(menu, itemPosition);
            if (submenu == nullptr) {
                if (SameTextFolded(itemText, text)) {
                    *commandId = static_cast<uint16_t>(GetMenuItemID(menu, itemPosition));
                    *position = static_cast<int16_t>(itemPosition);
                    return menu;
                }
                continue;
            }
            if (isSetUp) PrepareMenuForDisplay(submenu);
            int subCount = GetMenuItemCount(submenu);
            for (int subPosition = 0; subPosition < subCount; ++subPosition) {
                PascalString composite;
                PascalString subText;
                // The pop-up's text is copied afresh for each item, since appending changes the
                // composite.
                CopyPascal(itemText, composite, kPascalMaximum);
                AppendCharToPascal(' ', composite, kPascalMaximum);
                ReadMenuItemText(submenu, static_cast<int16_t>(subPosition), subText);
                AppendPascal(subText, composite, kPascalMaximum);
                if (SameTextFolded(composite, text)) {
                    *commandId = static_cast<uint16_t>(GetMenuItemID(submenu, subPosition));
                    *position = static_cast<int16_t>(subPosition);
                    return submenu;
                }
            }
        }
    }
    return nullptr;
}

bool DoMenuItemByText(const uint8_t* text) {
    // One set-up without greying serves the whole search, which is why the search itself is told
    // not to prepare each menu.
    SetUpMenusForTarget();
    uint16_t commandId = 0;
    int16_t position = 0;
    if (FindMenuItemByText(text, &commandId, &position, false) == nullptr) return false;
    // The split has the item in its low word and the menu id in its high word, and they are passed
    // on in that order.
    int32_t split = SplitMenuCommand(commandId);
    QueuedEvent event{};
    if (!MakeMenuCommandEvent(event, static_cast<int16_t>(split & 0xFFFF), static_cast<int16_t>(split >> 16))) {
        return false;
    }
    DispatchEvent(event);
    return true;
}

// Looks without any set-up. The menu id comes from the command id and the item from the position:
// id 1283 at position 2 gives menu 5, item 3.
bool FindMenuItem(const uint8_t* text, int16_t* menuId, int16_t* item) {
    uint16_t commandId = 0;
    int16_t position = 0;
    if (FindMenuItemByText(text, &commandId, &position, false) == nullptr) return false;
    *menuId = static_cast<int16_t>(commandId / 256);
    *item = static_cast<int16_t>(position + 1);
    return true;
}

void PrepareMenuForDisplay(HMENU menu) {
    // Names from the last set-up go before the message is sent, so those added by a handler during
    // it remain.
    RemoveExtensibleMenuNames();
    if (menu != nullptr) {
        MenuRecord* record = MenuRecordOf(FindMenuRecordByHandle(menu));
        // Script menus keep the state they have; other menus, including those without a record,
        // are greyed so that only what a handler enables can be chosen. A null menu skips this
        // step.
        if (record == nullptr || record->menuId < kFirstScriptMenuId) {
            int count = GetMenuItemCount(menu);
            for (int position = 0; position < count; ++position) {
                EnableMenuItem(menu, static_cast<UINT>(position), MF_BYPOSITION | MF_DISABLED | MF_GRAYED);
            }
        }
    }
    SendUnlessNull(GetEventTarget(), msgSetUpMenus);
    // Quitting is always possible, with or without a stack to enable it: a
    // grey item would also stop its Ctrl+Q accelerator.
    if (MenuHandle file = MenuById(kFileMenuId); file != nullptr) EnableMenuItemAt(file, kQuitItem);
}

void SetUpMenusForTarget() { PrepareMenuForDisplay(nullptr); }

// Only the count is kept. The list must end with a null pointer; a null list counts as 0 names,
// which differs from the -1 of no names added.
void AddExtensibleMenuNames(const uint8_t* const* names) {
    int16_t count = 0;
    while (names != nullptr && names[count] != nullptr) ++count;
    extensibleNameCount = count;
}

void RemoveExtensibleMenuNames() { extensibleNameCount = -1; }

int16_t ExtensibleMenuNameCount() { return extensibleNameCount; }

void FillFontMenu(MenuHandle record, uint32_t code) {
    if (code != kFontMenuCode || record == nullptr) return;
    // The menu's first item makes way for the families, which are appended after whatever else the
    // menu holds.
    RemoveMenuItemAt(record, 1);
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    while (cursor != -1) {
        PascalString name;
        cursor = NextFontFamily(cursor, name);
        // A nameless family is skipped without ending the walk; only a cursor of -1 does that.
        // AppendMenuItem adds nothing once the menu holds 255 items.
        if (name[0] != 0) AppendMenuItem(record, name);
    }
}
