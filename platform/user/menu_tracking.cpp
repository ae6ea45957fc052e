// platform/user/menu_tracking.cpp: the modal loop that tracks a menu bar or
// a pop-up menu with the mouse and the keyboard.
//   The owner hears WM_INITMENU (menu bars), WM_INITMENUPOPUP before each
//   pop-up opens (HIWORD of lParam 1 for the system menu), WM_MENUSELECT
//   as the selection moves and (0, 0xFFFF, 0) at the end; a choice is posted
//   as WM_COMMAND (WM_SYSCOMMAND from the system menu) when the loop is over.
//   Mouse: a press opens the bar item under it (again on the open one: closes
//   it), a release on an enabled item chooses it, a press outside the menus
//   (and outside the caller's rectangle) dismisses them.
//   Keys: Left and Right move along the bar (or close and open pop-ups),
//   Up and Down within a pop-up, Return opens or chooses, Escape closes one
//   level, a mnemonic letter opens or chooses its item, Alt or F10 ends.
//   Key releases are let go (the Alt release that opened the bar among them).
// Messages that are not the mouse's or the keyboard's are dispatched, so
// windows under the pop-ups paint while they move.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/menu_internal.h"

namespace user {
namespace {

// Runs a menu as a modal loop on top of the window system. An entry point builds a MenuTracker on
// its stack, publishes it in activeTracker through TrackerScope, opens or selects the first item
// and calls Run. Run sends input to Mouse, Key and Mnemonic, which open, close and hilite levels
// until isDone_ is set; it then closes the pop-ups and only afterwards posts the choice. The
// pop-up windows hold no state: PopupMenuProc asks the active tracker to paint them. Owner
// handlers run in the middle of this, so menus are looked up again by handle.
constexpr char kPopupClassName[] = "#32768";

// One open pop-up. hilite is a position in its menu, or -1 while nothing is selected.
struct MenuLevel {
    HMENU menu = nullptr;
    HWND window = nullptr;
    int hilite = -1;
};

class MenuTracker;
// Null when no menu is being tracked. It serves both as the lock against a second tracker and as
// the way from the window procedure to the one that runs.
MenuTracker* activeTracker = nullptr;

LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

void EnsurePopupClass() {
    // The class is registered by the first pop-up that opens and found by the later ones.
    if (FindClass(kPopupClassName, nullptr) != nullptr) {
        return;
    }
    WNDCLASS info{};
    info.style = CS_SAVEBITS;
    info.lpfnWndProc = PopupMenuProc;
    info.lpszClassName = kPopupClassName;
    RegisterSystemClass(info);
}

// Looks only at the state bits, so an item with a pop-up passes too; callers test for that
// themselves.
bool IsChoosable(const MenuItem& item) {
    return (item.flags & (MF_SEPARATOR | MF_GRAYED | MF_DISABLED)) == 0;
}

// The state of one tracking run. With a barWindow_ it works on that window's bar; with null it
// tracks a free pop-up, and the bar parts do nothing. levels_ is a stack with the outermost pop-up
// first, and levelIsSystem_ has to grow and shrink in step with it.
class MenuTracker {
public:
    // A missing rectangle becomes an empty one. PtInRect finds no point in it, so each press
    // outside the menus then ends the tracking.
    MenuTracker(HWND owner, Window* barWindow, const RECT* notThere)
        : owner_(owner), barWindow_(barWindow), notThere_(notThere == nullptr ? RECT{0, 0, 0, 0} : *notThere) {}

    // Bar mode: the bar's pseudo-items are the system menu (when the window
    // has one) then the menu bar's items.
    int BarCount() const { return static_cast<int>(barItems_.size()); }

    // Has to run before any bar item is selected, as it fills barItems_ and, through
    // LayOutMenuBar, the rectangles used for hit tests.
    void StartBar() {
        Window& window = *barWindow_;
        // WS_CAPTION is made of two bits, so both are compared; a window with just a border has
        // only one of them.
        if ((window.style & WS_SYSMENU) != 0 && (window.style & WS_CAPTION) == WS_CAPTION) {
            barItems_.push_back({true, -1});
        }
        if (Menu* bar = FindMenu(window.menu)) {
            LayOutMenuBar(window);
            for (size_t i = 0; i < bar->items.size(); ++i) {
                barItems_.push_back({false, static_cast<int>(i)});
            }
        }
        SendMessage(owner_, WM_INITMENU, reinterpret_cast<WPARAM>(window.menu), 0);
    }

    void OpenPopupAt(HMENU menu, POINT screen) {
        OpenLevel(menu, screen, 0, false);
    }

    // Selects bar item i; with open, shows its pop-up too.
    void SelectBar(int index, bool open) {
        // The pop-ups of the old item close first, so at most one bar item has levels open. Index
        // -1 stops after clearing the hilite.
        CloseLevelsFrom(0);
        SetBarHilite(index);
        if (index < 0 || !open) {
            return;
        }
        BarItem item = barItems_[static_cast<size_t>(index)];
        if (item.isSystemMenu) {
            OpenSystemMenu();
            return;
        }
        // Looked up only after SetBarHilite, whose message lets the owner change the bar. An item
        // without a pop-up is just hilited.
        MenuItem* entry = BarEntry(index);
        if (entry != nullptr && entry->popup != nullptr) {
            RECT windowRect = WindowRectOnScreen(*barWindow_);
            // Item rectangles are in window coordinates. With the window at (100, 50) and an item
            // at left 10, bottom 40, the pop-up opens at (110, 91).
            POINT at{windowRect.left + entry->rect.left, windowRect.top + entry->rect.bottom + 1};
            OpenLevel(entry->popup, at, static_cast<UINT>(item.menuIndex), false);
        }
    }

    void Run() {
        // With the capture, mouse messages keep coming to the owner while the pointer is over the
        // pop-ups or outside its window, so the loop sees them all.
        SetCapture(owner_);
        MSG message;
        while (!isDone_) {
            // The owner hears each time the queue runs dry, with the
            // innermost menu's window (the bar's window before any opens).
            if (!PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD) && IsWindow(owner_)) {
                HWND shown = !levels_.empty() && levels_.back().window != nullptr ? levels_.back().window
                             : barWindow_ != nullptr                             ? barWindow_->handle
                                                                                 : owner_;
                SendMessage(owner_, WM_ENTERIDLE, MSGF_MENU, reinterpret_cast<LPARAM>(shown));
                if (isDone_) {
                    break;
                }
            }
            if (!GetMessage(&message, nullptr, 0, 0)) {
                // GetMessage has taken WM_QUIT off the queue. It is posted again with its exit
                // code so that the caller's own loop ends as well.
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
                // Mouse messages are consumed here and not dispatched, so the windows below don't
                // react to clicks meant for the menu.
                Mouse(message);
            } else if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
                // Translating puts the character message in the queue; it comes back through this
                // loop and reaches Mnemonic.
                TranslateMessage(&message);
                Key(static_cast<int>(message.wParam));
            } else if (message.message == WM_KEYUP || message.message == WM_SYSKEYUP) {
                continue;
            } else if (message.message == WM_CHAR || message.message == WM_SYSCHAR) {
                Mnemonic(static_cast<char>(message.wParam & 0xFF));
            } else {
                DispatchMessage(&message);
            }
        }
        // Another window may have taken the capture in the meantime, and it keeps it.
        if (GetCapture() == owner_) {
            ReleaseCapture();
        }
        // The pop-ups close before the owner hears the end of the selection, and before the
        // temporary system menu they may show is destroyed.
        CloseLevelsFrom(0);
        SetBarHilite(-1);
        // The owner can be destroyed by a handler during the loop, so it is tested before each
        // message sent to it from here on.
        if (IsWindow(owner_)) {
            SendMessage(owner_, WM_MENUSELECT, 0, MAKELPARAM(0xFFFF, 0));
        }
        if (temporarySystemMenu_ != nullptr) {
            DestroyMenu(temporarySystemMenu_);
        }
        // Posted rather than sent, so the command is handled after this tracker is gone and its
        // handler can open another menu. choice_ is a copied id and doesn't depend on the menu
        // still existing.
        if (hasChoice_ && IsWindow(owner_)) {
            PostMessage(owner_, choiceIsSystem_ ? WM_SYSCOMMAND : WM_COMMAND, choice_, 0);
        }
    }

    // Opens the bar item under a screen point; false when there is none.
    bool SelectBarAt(POINT screen) {
        int levelIndex, item, barIndex;
        // Called before any pop-up is open, so a hit can only be on the bar.
        if (!FindItemAt(screen, levelIndex, item, barIndex) || barIndex < 0) {
            return false;
        }
        SelectBar(barIndex, true);
        return true;
    }

    int FindBarMnemonic(char key) {
        for (int i = 0; i < BarCount(); ++i) {
            MenuItem* entry = BarEntry(i);
            // The system menu has no entry and is passed over here. The first match wins, and the
            // answer counts the system menu, so it is an index for SelectBar and not a menu
            // position.
            if (entry != nullptr && MnemonicOf(entry->text) == ToUpper(key)) {
                return i;
            }
        }
        return -1;
    }
    // Opened from the keyboard, a pop-up shows its first item selected.
    void HiliteFirstItem() {
        // Nothing may have opened, either because the item has no pop-up or because the pop-up is
        // empty.
        if (!levels_.empty()) SetItemHilite(0, NextItem(0, -1, 1));
    }

    // Prefers a real menu item and falls back on the system menu when the bar has none; -1 means
    // there is nothing to select.
    int FirstMenuBarIndex() const {
        for (int i = 0; i < BarCount(); ++i) {
            if (!barItems_[static_cast<size_t>(i)].isSystemMenu) return i;
        }
        return BarCount() > 0 ? 0 : -1;
    }
    int SystemMenuIndex() const {
        // StartBar puts the system menu first, so only index 0 has to be tested.
        return !barItems_.empty() && barItems_[0].isSystemMenu ? 0 : -1;
    }
    void End() { isDone_ = true; }
    // A window that belongs to no level paints nothing. Drawing uses the item rectangles left by
    // LayOutPopupMenu, so OpenLevel lays the menu out before it creates the window.
    void PaintLevel(HWND window, HDC dc) {
        for (MenuLevel& level : levels_) {
            if (level.window == window) {
                if (Menu* menu = FindMenu(level.menu)) {
                    RECT client;
                    GetClientRect(window, &client);
                    DrawPopupMenu(*menu, dc, client);
                }
            }
        }
    }

private:
    // One stop along the bar. menuIndex is the position in the menu bar, or -1 for the system
    // menu; with a system menu present, bar index 1 is menu position 0.
    struct BarItem {
        bool isSystemMenu;
        int menuIndex;
    };

    static char ToUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

    // Gives null in pop-up mode, for an index out of range and for the system menu. The size is
    // checked on each call because a handler may have shortened the bar since StartBar. The
    // pointer is good only until the bar's items change.
    MenuItem* BarEntry(int index) {
        if (barWindow_ == nullptr || index < 0 || index >= BarCount()) return nullptr;
        BarItem item = barItems_[static_cast<size_t>(index)];
        Menu* bar = FindMenu(barWindow_->menu);
        if (item.isSystemMenu || bar == nullptr || static_cast<size_t>(item.menuIndex) >= bar->items.size()) {
            return nullptr;
        }
        return &bar->items[static_cast<size_t>(item.menuIndex)];
    }

    void SetBarHilite(int index) {
        // Without a live bar window only the number is recorded, as there is nothing to repaint.
        if (barWindow_ == nullptr || !IsWindow(barWindow_->handle)) {
            barHilite_ = index;
            return;
        }
        // The old entry is found through barHilite_, so it has to be cleared before the index is
        // replaced.
        if (MenuItem* old = BarEntry(barHilite_)) old->isHilited = false;
        barHilite_ = index;
        if (MenuItem* now = BarEntry(index)) {
            now->isHilited = true;
            // An item with a pop-up is named by its menu index, a command by its id; MF_POPUP
            // tells the owner which of the two it got.
            SendMessage(owner_, WM_MENUSELECT, now->popup != nullptr ? HandleIndex(now->popup) : now->id,
                        MAKELPARAM(static_cast<WORD>(now->flags | (now->popup != nullptr ? MF_POPUP : 0)),
                                   static_cast<WORD>(HandleIndex(barWindow_->menu))));
        }
        PaintNonClient(*barWindow_);
    }

    void OpenSystemMenu() {
        HMENU menu = barWindow_->systemMenu;
        // A window that has its own copy shows that one, with the program's changes. Otherwise a
        // standard menu is made once per tracking run, reused if it is opened again, and destroyed
        // at the end of Run.
        if (menu == nullptr) {
            temporarySystemMenu_ = temporarySystemMenu_ != nullptr ? temporarySystemMenu_ : SystemMenuCopy();
            menu = temporarySystemMenu_;
        }
        // Comes before OpenLevel, whose WM_INITMENUPOPUP then gives the owner the last word on
        // these states.
        PrepareSystemMenu(menu);
        RECT box = SystemMenuBoxRect(*barWindow_);
        OpenLevel(menu, {box.left, box.bottom + 1}, 0, true);
    }

    // Fits the commands to the window's state and style. For a maximized window Restore is
    // enabled, while Move, Size and Maximize are grayed. A command the program has removed from
    // its menu is not found, and nothing happens.
    void PrepareSystemMenu(HMENU menu) {
        Window& window = *barWindow_;
        bool isNormal = window.showState == ShowState::Normal;
        auto enable = [&](UINT command, bool isEnabled) {
            EnableMenuItem(menu, command, MF_BYCOMMAND | (isEnabled ? MF_ENABLED : MF_GRAYED));
        };
        enable(SC_RESTORE, !isNormal);
        enable(SC_MOVE, window.showState != ShowState::Maximized);
        enable(SC_SIZE, isNormal && (window.style & WS_THICKFRAME) != 0);
        enable(SC_MINIMIZE, window.showState != ShowState::Minimized && (window.style & WS_MINIMIZEBOX) != 0);
        enable(SC_MAXIMIZE, window.showState != ShowState::Maximized && (window.style & WS_MAXIMIZEBOX) != 0);
        enable(SC_CLOSE, (window.windowClass->info.style & CS_NOCLOSE) == 0);
    }

    void OpenLevel(HMENU menu, POINT at, UINT position, bool isSystem) {
        // Sent before the menu is looked up and measured, since the owner may fill or change it in
        // the handler.
        SendMessage(owner_, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(static_cast<WORD>(position), isSystem ? 1 : 0));
        Menu* record = FindMenu(menu);
        // An empty or destroyed menu opens no level. Callers therefore look at levels_ afterwards
        // instead of assuming that it grew.
        if (record == nullptr || record->items.empty()) {
            return;
        }
        for (MenuItem& item : record->items) item.isHilited = false;
        SIZE size = LayOutPopupMenu(*record);
        int screenWidth = GetSystemMetrics(SM_CXSCREEN);
        int screenHeight = GetSystemMetrics(SM_CYSCREEN);
        // Moved back onto the screen: 200 pixels wide at x 600 on a 640 pixel screen opens at 440.
        // A pop-up larger than the screen starts at 0, so its top left stays visible.
        at.x = std::max(0, std::min<int>(at.x, screenWidth - size.cx));
        at.y = std::max(0, std::min<int>(at.y, screenHeight - size.cy));
        EnsurePopupClass();
        // This can move the levels in memory, so a caller must not use a MenuLevel reference again
        // after opening a level.
        levels_.push_back({menu, nullptr, -1});
        levelIsSystem_.push_back(isSystem);
        HWND window = CreateWindowEx(WS_EX_TOPMOST, kPopupClassName, "", WS_POPUP, at.x, at.y, size.cx, size.cy,
                                     owner_, nullptr, nullptr, nullptr);
        levels_.back().window = window;
        // Shown without being activated, so the owner stays the active window. The handle is
        // already stored in the level, so PaintLevel can find it when UpdateWindow paints.
        ShowWindow(window, SW_SHOWNA);
        UpdateWindow(window);
    }

    // Closes from the innermost level outward until first levels are left: 0 closes all, and a
    // number at or above the current depth closes none.
    void CloseLevelsFrom(size_t first) {
        while (levels_.size() > first) {
            MenuLevel level = levels_.back();
            // Copied and taken off both stacks before its window goes, so messages during
            // DestroyWindow don't find a level that is half closed.
            levels_.pop_back();
            levelIsSystem_.pop_back();
            if (Menu* menu = FindMenu(level.menu)) {
                for (MenuItem& item : menu->items) item.isHilited = false;
            }
            DestroyWindow(level.window);
        }
    }

    void SetItemHilite(size_t levelIndex, int item) {
        MenuLevel& level = levels_[levelIndex];
        Menu* menu = FindMenu(level.menu);
        // Mouse moves within one item end here, so the owner gets one WM_MENUSELECT per change of
        // selection.
        if (menu == nullptr || level.hilite == item) {
            return;
        }
        // The menu may have become shorter since the item was selected.
        if (level.hilite >= 0 && static_cast<size_t>(level.hilite) < menu->items.size()) {
            menu->items[static_cast<size_t>(level.hilite)].isHilited = false;
        }
        level.hilite = item;
        if (item >= 0) {
            MenuItem& entry = menu->items[static_cast<size_t>(item)];
            entry.isHilited = true;
            UINT flags = entry.flags | (entry.popup != nullptr ? MF_POPUP : 0) | (levelIsSystem_[levelIndex] ? MF_SYSMENU : 0);
            SendMessage(owner_, WM_MENUSELECT, entry.popup != nullptr ? HandleIndex(entry.popup) : entry.id,
                        MAKELPARAM(static_cast<WORD>(flags), static_cast<WORD>(HandleIndex(level.menu))));
        }
        // Painted at once through PopupMenuProc and PaintLevel, so the selection keeps up with the
        // pointer.
        InvalidateRect(level.window, nullptr, FALSE);
        UpdateWindow(level.window);
    }

    // Opens the pop-up of the hilited item of a level, when it has one.
    void OpenSubmenu(size_t levelIndex) {
        // A copy, because OpenLevel adds to levels_ and may move its elements.
        MenuLevel level = levels_[levelIndex];
        Menu* menu = FindMenu(level.menu);
        if (menu == nullptr || level.hilite < 0) return;
        MenuItem& item = menu->items[static_cast<size_t>(level.hilite)];
        if (item.popup == nullptr || (item.flags & (MF_GRAYED | MF_DISABLED)) != 0) return;
        RECT windowRect;
        GetWindowRect(level.window, &windowRect);
        // Opens level with the item and 2 pixels over the parent's right edge. Passing the system
        // flag on makes choices in nested pop-ups of the system menu go out as WM_SYSCOMMAND too.
        OpenLevel(item.popup, {windowRect.left + item.rect.right - 2, windowRect.top + item.rect.top},
                  static_cast<UINT>(level.hilite), levelIsSystem_[levelIndex]);
    }

    void Choose(size_t levelIndex) {
        MenuLevel& level = levels_[levelIndex];
        Menu* menu = FindMenu(level.menu);
        if (menu == nullptr || level.hilite < 0) return;
        MenuItem& item = menu->items[static_cast<size_t>(level.hilite)];
        if (item.popup != nullptr) {
            // Deeper levels go first, so choosing the same item again does not stack its pop-up
            // twice.
            CloseLevelsFrom(levelIndex + 1);
            OpenSubmenu(levelIndex);
            if (levels_.size() > levelIndex + 1) SetItemHilite(levelIndex + 1, NextItem(levelIndex + 1, -1, 1));
            return;
        }
        // A grayed or disabled item is ignored and the menu stays open.
        if (!IsChoosable(item)) return;
        // Only recorded here; Run posts it after everything is closed.
        hasChoice_ = true;
        choice_ = item.id;
        choiceIsSystem_ = levelIsSystem_[levelIndex];
        isDone_ = true;
    }

    // The next item that is not a separator, from `from` in a direction.
    int NextItem(size_t levelIndex, int from, int step) {
        Menu* menu = FindMenu(levels_[levelIndex].menu);
        if (menu == nullptr || menu->items.empty()) return -1;
        int count = static_cast<int>(menu->items.size());
        int index = from;
        // At most one full round, so a menu made up of separators gives -1 instead of looping
        // forever.
        for (int tries = 0; tries < count; ++tries) {
            // Adding count and taking the remainder again handles negative results: of 4 items,
            // going up from 0 gives (-1 + 4) % 4 = 3. Starting at -1 and going down gives 0.
            index = ((index + step) % count + count) % count;
            if ((menu->items[static_cast<size_t>(index)].flags & MF_SEPARATOR) == 0) return index;
        }
        return -1;
    }

    // What is under a screen point: a pop-up item (level, item) or a bar item.
    bool FindItemAt(POINT screen, int& levelIndex, int& item, int& barIndex) {
        levelIndex = -1;
        item = -1;
        barIndex = -1;
        // The innermost pop-up is asked first, as it lies on top where two overlap.
        for (int l = static_cast<int>(levels_.size()) - 1; l >= 0; --l) {
            RECT windowRect;
            GetWindowRect(levels_[static_cast<size_t>(l)].window, &windowRect);
            if (!PtInRect(&windowRect, screen)) continue;
            levelIndex = l;
            Menu* menu = FindMenu(levels_[static_cast<size_t>(l)].menu);
            POINT local{screen.x - windowRect.left, screen.y - windowRect.top};
            for (size_t i = 0; menu != nullptr && i < menu->items.size(); ++i) {
                if (PtInRect(&menu->items[i].rect, local) && (menu->items[i].flags & MF_SEPARATOR) == 0) {
                    item = static_cast<int>(i);
                }
            }
            // Being over the pop-up is a hit even with item at -1, on its border or a separator,
            // so a press there does not dismiss the menu.
            return true;
        }
        if (barWindow_ != nullptr) {
            RECT windowRect = WindowRectOnScreen(*barWindow_);
            POINT local{screen.x - windowRect.left, screen.y - windowRect.top};
            for (int i = 0; i < BarCount(); ++i) {
                if (barItems_[static_cast<size_t>(i)].isSystemMenu) {
                    // The system menu box is in screen coordinates, unlike the bar items, which
                    // need the local point.
                    RECT box = SystemMenuBoxRect(*barWindow_);
                    if (PtInRect(&box, screen)) barIndex = i;
                } else if (MenuItem* entry = BarEntry(i); entry != nullptr && PtInRect(&entry->rect, local)) {
                    barIndex = i;
                }
            }
            return barIndex >= 0;
        }
        return false;
    }

    void Mouse(const MSG& message) {
        int levelIndex, item, barIndex;
        bool isOver = FindItemAt(message.pt, levelIndex, item, barIndex);
        bool isPress = message.message == WM_LBUTTONDOWN || message.message == WM_RBUTTONDOWN ||
                       message.message == WM_LBUTTONDBLCLK || message.message == WM_RBUTTONDBLCLK;
        bool isRelease = message.message == WM_LBUTTONUP || message.message == WM_RBUTTONUP;
        if (isPress) {
            if (!isOver) {
                // A press inside the caller's rectangle is swallowed and the menu stays open.
                if (!PtInRect(&notThere_, message.pt)) isDone_ = true;
                return;
            }
            if (barIndex >= 0) {
                // Has to be worked out before SelectBar, which closes the levels and changes
                // barHilite_.
                bool isOpen = barIndex == barHilite_ && !levels_.empty();
                SelectBar(isOpen ? -1 : barIndex, !isOpen);
                if (isOpen) isDone_ = true;
                return;
            }
        }
        if (levelIndex >= 0) {
            if (item >= 0) {
                // Anything deeper than the level under the pointer belongs to an earlier selection
                // and closes before the new item is hilited.
                CloseLevelsFrom(static_cast<size_t>(levelIndex) + 1);
                SetItemHilite(static_cast<size_t>(levelIndex), item);
                OpenSubmenu(static_cast<size_t>(levelIndex));
                // The release is what chooses; a press or a move only selects the item and shows
                // its pop-up.
                if (isRelease) Choose(static_cast<size_t>(levelIndex));
            }
            return;
        }
        // The bar follows the pointer only with a pop-up open or the left button down. The release
        // after the opening press is on the selected item, so it changes nothing and a single
        // click leaves the menu open.
        if (barIndex >= 0 && barIndex != barHilite_ && (!levels_.empty() || (message.wParam & MK_LBUTTON) != 0)) {
            SelectBar(barIndex, true);
        }
    }

    void Key(int virtualKey) {
        // The depth before the key acts. The calls below change levels_, and comparing with this
        // value shows whether a pop-up opened.
        size_t depth = levels_.size();
        switch (virtualKey) {
        case VK_ESCAPE:
            // In bar mode closing the last pop-up leaves the bar item hilited, and a second Escape
            // ends. A free pop-up has no bar to fall back to, so closing its first level ends the
            // tracking.
            if (depth > 1 || (depth == 1 && barWindow_ != nullptr)) {
                CloseLevelsFrom(depth - 1);
            } else {
                isDone_ = true;
            }
            break;
        case VK_MENU:
        case VK_F10:
            isDone_ = true;
            break;
        case VK_UP:
        case VK_DOWN:
            // A bar item that is selected but not open, as after a bare Alt, opens with either
            // arrow.
            if (depth == 0 && barHilite_ >= 0) {
                SelectBar(barHilite_, true);
                if (!levels_.empty()) SetItemHilite(0, NextItem(0, -1, 1));
            } else if (depth > 0) {
                SetItemHilite(depth - 1, NextItem(depth - 1, levels_[depth - 1].hilite, virtualKey == VK_DOWN ? 1 : -1));
            }
            break;
        case VK_RIGHT:
            if (depth > 0 && OpensSubmenu(depth - 1)) {
                OpenSubmenu(depth - 1);
                if (levels_.size() > depth) SetItemHilite(depth, NextItem(depth, -1, 1));
            } else if (barWindow_ != nullptr && BarCount() > 0) {
                // From an item without a pop-up, Right goes to the next bar item and keeps a
                // pop-up open if one was.
                MoveAlongBar(1, depth > 0);
            }
            break;
        case VK_LEFT:
            // From a nested pop-up Left goes back one level; only from the first does it move
            // along the bar.
            if (depth > 1) {
                CloseLevelsFrom(depth - 1);
            } else if (barWindow_ != nullptr && BarCount() > 0) {
                MoveAlongBar(-1, depth > 0);
            }
            break;
        case VK_RETURN:
            if (depth > 0) {
                Choose(depth - 1);
            } else if (barHilite_ >= 0) {
                MenuItem* entry = BarEntry(barHilite_);
                // A bar item can be a command itself. choiceIsSystem_ stays false, so it is posted
                // as WM_COMMAND.
                if (entry != nullptr && entry->popup == nullptr && IsChoosable(*entry)) {
                    hasChoice_ = true;
                    choice_ = entry->id;
                    isDone_ = true;
                } else {
                    SelectBar(barHilite_, true);
                    if (!levels_.empty()) SetItemHilite(0, NextItem(0, -1, 1));
                }
            }
            break;
        default:
            break;
        }
    }

    bool OpensSubmenu(size_t levelIndex) {
        Menu* menu = FindMenu(levels_[levelIndex].menu);
        int hilite = levels_[levelIndex].hilite;
        return menu != nullptr && hilite >= 0 && menu->items[static_cast<size_t>(hilite)].popup != nullptr;
    }

    void MoveAlongBar(int step, bool open) {
        int count = BarCount();
        // Wraps at both ends: of 5 items, Right from 4 gives 0 and Left from 0 gives 4. With
        // nothing selected it starts at 0. The callers make sure count is not 0, which would
        // divide by zero.
        int next = ((barHilite_ < 0 ? 0 : barHilite_ + step) % count + count) % count;
        SelectBar(next, open);
        if (open && !levels_.empty()) SetItemHilite(0, NextItem(0, -1, 1));
    }

    void Mnemonic(char key) {
        size_t depth = levels_.size();
        // With pop-ups open only the innermost is searched, and the bar only when none is open.
        // The first item with the letter is taken; without a match the menu beeps and stays as it
        // was.
        if (depth > 0) {
            Menu* menu = FindMenu(levels_[depth - 1].menu);
            for (size_t i = 0; menu != nullptr && i < menu->items.size(); ++i) {
                if (MnemonicOf(menu->items[i].text) == ToUpper(key)) {
                    SetItemHilite(depth - 1, static_cast<int>(i));
                    Choose(depth - 1);
                    return;
                }
            }
            MessageBeep(0);
            return;
        }
        int index = FindBarMnemonic(key);
        if (index >= 0) {
            SelectBar(index, true);
            if (!levels_.empty()) SetItemHilite(0, NextItem(0, -1, 1));
        } else {
            MessageBeep(0);
        }
    }

    HWND owner_;
    // Null when a free pop-up is tracked.
    Window* barWindow_;
    RECT notThere_;
    std::vector<BarItem> barItems_;
    // An index into barItems_, so the system menu counts; -1 for none.
    int barHilite_ = -1;
    std::vector<MenuLevel> levels_;
    // One entry per level, true also for the pop-ups nested in a system menu.
    std::vector<bool> levelIsSystem_;
    HMENU temporarySystemMenu_ = nullptr;
    bool isDone_ = false;
    bool hasChoice_ = false;
    bool choiceIsSystem_ = false;
    UINT choice_ = 0;
};

LRESULT PopupMenuProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(window, &paint);
        // Without a tracker nothing is drawn, but BeginPaint and EndPaint still have to run, or
        // the window would keep asking to be painted.
        if (activeTracker != nullptr) {
            activeTracker->PaintLevel(window, dc);
        }
        EndPaint(window, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
        // PaintLevel fills the whole client area, so erasing first would only add flicker.
        return 1;
    case WM_MOUSEACTIVATE:
        // A click on a pop-up must not take the activation from the owner.
        return MA_NOACTIVATE;
    default:
        return DefWindowProc(window, message, wParam, lParam);
    }
}

// One tracker at a time: a menu asked for while another runs is refused.
struct TrackerScope {
    // Replaces the pointer without a test, so each entry point checks activeTracker before it gets
    // here. The scope is declared after its tracker and so ends first, which clears the pointer on
    // early returns too, before the tracker is gone.
    explicit TrackerScope(MenuTracker& tracker) { activeTracker = &tracker; }
    ~TrackerScope() { activeTracker = nullptr; }
};

}  // namespace

// Opens the system menu for a hit on its box, and otherwise the bar item under the point. With
// neither, it returns before Run, when nothing has been hilited or opened yet.
void TrackMenuBarWithMouse(Window& window, int hitCode, POINT screen) {
    if (activeTracker != nullptr) {
        return;
    }
    MenuTracker tracker(window.handle, &window, nullptr);
    TrackerScope scope(tracker);
    tracker.StartBar();
    if (hitCode == HTSYSMENU) {
        int index = tracker.SystemMenuIndex();
        if (index < 0) return;
        tracker.SelectBar(index, true);
    } else if (!tracker.SelectBarAt(screen)) {
        return;
    }
    tracker.Run();
}

void TrackMenuBarWithKey(Window& window, int character) {
    if (activeTracker != nullptr) {
        return;
    }
    MenuTracker tracker(window.handle, &window, nullptr);
    TrackerScope scope(tracker);
    tracker.StartBar();
    if (tracker.BarCount() == 0) {
        return;
    }
    // Character 0 selects the first item without opening it, a space opens the system menu, and
    // any other character is taken as a bar mnemonic.
    if (character == 0) {
        tracker.SelectBar(tracker.FirstMenuBarIndex(), false);
    } else if (character == ' ') {
        int index = tracker.SystemMenuIndex();
        if (index < 0) return;
        tracker.SelectBar(index, true);
    } else {
        int index = tracker.FindBarMnemonic(static_cast<char>(character));
        if (index < 0) {
            MessageBeep(0);
            return;
        }
        tracker.SelectBar(index, true);
        tracker.HiliteFirstItem();
    }
    tracker.Run();
}

}  // namespace user

// Returns only once the menu is closed, with TRUE whether or not something was chosen; the choice
// reaches the owner as a posted WM_COMMAND. The flags and the reserved argument have no effect,
// and the menu is not destroyed.
BOOL TrackPopupMenu(HMENU menu, UINT, int x, int y, int, HWND owner, const RECT* notThere) {
    if (user::FindMenu(menu) == nullptr || !IsWindow(owner) || user::activeTracker != nullptr) {
        return FALSE;
    }
    user::MenuTracker tracker(owner, nullptr, notThere);
    user::TrackerScope scope(tracker);
    tracker.OpenPopupAt(menu, {x, y});
    tracker.Run();
    return TRUE;
}
