// platform/user/menu_internal.h: menu records, shared by the menu files.
#pragma once
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/user/user_internal.h"

namespace user {

struct MenuItem {
    UINT flags = 0;         // MF_ kind and state bits
    UINT id = 0;            // the command id; 0 for a pop-up or separator
    HMENU popup = nullptr;  // the menu a pop-up item opens
    std::string text;       // Shift-JIS, "&" before the mnemonic, "\t" before the key text
    RECT rect{};            // laid out: menu-bar items in window coordinates, pop-up items in the pop-up's
    bool isHilited = false;
};

struct Menu {
    HMENU handle = nullptr;
    std::vector<MenuItem> items;
    bool isPopup = false;
    bool isSystemMenu = false;
    int keyColumn = 0;  // laid out: where the text after a tab starts, 0 for none
};

struct ItemPlace {
    Menu* menu = nullptr;
    size_t index = 0;
};

Menu* FindMenu(HMENU menu);
HMENU NewMenu(bool isPopup);
void ForgetMenus();
// By position in this menu, or by command id in it or its pop-ups.
bool LocateItem(HMENU menu, UINT item, UINT flags, ItemPlace& place);
// The menu bars that show this menu lay themselves out again.
void MenuChanged(HMENU menu);
HMENU SystemMenuCopy();

// Layout and drawing. Bar items get rectangles in window coordinates,
// pop-up items in the pop-up's client coordinates.
void LayOutMenuBar(Window& window);
void DrawMenuBarItems(Window& window, HDC windowDC, const RECT& windowRect);
SIZE LayOutPopupMenu(Menu& menu);  // the pop-up window's size
void DrawPopupMenu(Menu& menu, HDC dc, const RECT& client);

}  // namespace user
