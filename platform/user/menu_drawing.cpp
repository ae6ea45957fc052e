// platform/user/menu_drawing.cpp: laying out and drawing menu bars and
// pop-up menus, in the system font and the menu colours.
//   menu bar  items side by side from the bar's left, each its text with
//             8 pixels either side; the chosen one inverted
//   pop-up    a COLOR_WINDOWFRAME border; items one under another, as tall
//             as the font plus 2 (separators 8, a line across the middle);
//             the text 16 pixels in (a check mark before it when checked),
//             the part after a tab in a column of its own, a triangle at
//             the right of an item that opens a pop-up
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/menu_internal.h"

namespace user {
namespace {

constexpr int kBarItemPadding = 8;
constexpr int kPopupTextLeft = 16;
constexpr int kPopupRightMargin = 16;
constexpr int kPopupColumnGap = 16;
constexpr int kSeparatorHeight = 8;

// The text before a tab, and after it.
std::pair<std::string, std::string> SplitAtTab(const std::string& text) {
    size_t tab = text.find('\t');
    if (tab == std::string::npos) {
        return {text, ""};
    }
    return {text.substr(0, tab), text.substr(tab + 1)};
}

struct MenuFont {
    explicit MenuFont(HDC dc) : dc_(dc) {
        old_ = SelectObject(dc, GetStockObject(SYSTEM_FONT));
        GetTextMetrics(dc, &metrics);
    }
    ~MenuFont() { SelectObject(dc_, old_); }
    TEXTMETRIC metrics{};

private:
    HDC dc_;
    HGDIOBJ old_;
};

void DrawItemText(HDC dc, const MenuItem& item, int x, int y, int colorIndex) {
    SetTextColor(dc, GetSysColor(colorIndex));
    DrawMnemonicText(dc, x, y, SplitAtTab(item.text).first);
}

int ItemTextColor(const MenuItem& item) {
    if ((item.flags & MF_GRAYED) != 0) {
        return COLOR_GRAYTEXT;
    }
    return item.isHilited ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
}

void DrawCheckMark(HDC dc, int x, int centerY, int colorIndex) {
    // A 7 x 7 tick: down two rows, up five.
    static const int kRows[7] = {6, 5, 4, 3, 2, 3, 4};
    for (int column = 0; column < 7; ++column) {
        int y = centerY - 3 + kRows[column] - 2;
        FillWithSystemColor(dc, {x + column, y, x + column + 1, y + 2}, colorIndex);
    }
}

void DrawSubmenuArrow(HDC dc, int x, int centerY, int colorIndex) {
    for (int column = 0; column < 4; ++column) {
        FillWithSystemColor(dc, {x + column, centerY - 3 + column, x + column + 1, centerY + 4 - column}, colorIndex);
    }
}

}  // namespace

namespace {

// Items side by side from (left, top); one that would pass the right edge
// starts a new row (an item wider than the bar has a row of its own).
// Answers the rows; with isStored the items keep their rectangles.
int PlaceBarItems(Menu& menu, int left, int top, int width, bool isStored) {
    HDC dc = GetDC(nullptr);
    MenuFont font(dc);
    int x = left;
    int y = top;
    int rows = 1;
    int rowHeight = GetSystemMetrics(SM_CYMENU);
    for (MenuItem& item : menu.items) {
        int itemWidth = MnemonicTextWidth(dc, SplitAtTab(item.text).first) + 2 * kBarItemPadding;
        if (x > left && x + itemWidth > left + width) {
            x = left;
            y += rowHeight;
            ++rows;
        }
        if (isStored) {
            item.rect = {x, y, x + itemWidth, y + rowHeight};
        }
        x += itemWidth;
    }
    ReleaseDC(nullptr, dc);
    return rows;
}

}  // namespace

int MenuBarRows(HMENU menu, int barWidth) {
    Menu* record = FindMenu(menu);
    return record == nullptr || record->items.empty() ? 1 : PlaceBarItems(*record, 0, 0, barWidth, false);
}

void LayOutMenuBar(Window& window) {
    Menu* menu = FindMenu(window.menu);
    if (menu == nullptr) {
        return;
    }
    RECT windowRect = WindowRectOnScreen(window);
    RECT bar = MenuBarRect(window);
    OffsetRect(&bar, -windowRect.left, -windowRect.top);
    PlaceBarItems(*menu, bar.left, bar.top, bar.right - bar.left, true);
    window.menuLayoutIsStale = false;
}


void DrawMenuBarItems(Window& window, HDC dc, const RECT& windowRect) {
    RECT bar = MenuBarRect(window);
    OffsetRect(&bar, -windowRect.left, -windowRect.top);
    FillWithSystemColor(dc, {bar.left, bar.top, bar.right, bar.bottom - 1}, COLOR_MENU);
    FillWithSystemColor(dc, {bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
    Menu* menu = FindMenu(window.menu);
    if (menu == nullptr) {
        return;
    }
    // The bar may have moved with the frame: lay it out each time.
    LayOutMenuBar(window);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, bar.left, bar.top, bar.right, bar.bottom - 1);
    MenuFont font(dc);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const MenuItem& item : menu->items) {
        if (item.isHilited) {
            FillWithSystemColor(dc, item.rect, COLOR_HIGHLIGHT);
        }
        int y = item.rect.top + (item.rect.bottom - item.rect.top - font.metrics.tmHeight) / 2;
        DrawItemText(dc, item, item.rect.left + kBarItemPadding, y, ItemTextColor(item));
    }
    SetBkMode(dc, oldMode);
    RestoreDC(dc, saved);
}

SIZE LayOutPopupMenu(Menu& menu) {
    HDC dc = GetDC(nullptr);
    MenuFont font(dc);
    int itemHeight = font.metrics.tmHeight + 2;
    int textWidth = 0;
    int keyWidth = 0;
    for (const MenuItem& item : menu.items) {
        auto [text, key] = SplitAtTab(item.text);
        textWidth = std::max(textWidth, MnemonicTextWidth(dc, text));
        if (!key.empty()) {
            keyWidth = std::max(keyWidth, static_cast<int>(LOWORD(GetTextExtent(dc, key.c_str(), static_cast<int>(key.size()))) ));
        }
    }
    int innerWidth = kPopupTextLeft + textWidth + (keyWidth > 0 ? kPopupColumnGap + keyWidth : 0) + kPopupRightMargin;
    int y = 1;
    for (MenuItem& item : menu.items) {
        int height = (item.flags & MF_SEPARATOR) != 0 ? kSeparatorHeight : itemHeight;
        item.rect = {1, y, 1 + innerWidth, y + height};
        y += height;
    }
    menu.keyColumn = keyWidth > 0 ? 1 + kPopupTextLeft + textWidth + kPopupColumnGap : 0;
    ReleaseDC(nullptr, dc);
    return {innerWidth + 2, y + 1};
}

void DrawPopupMenu(Menu& menu, HDC dc, const RECT& client) {
    FillWithSystemColor(dc, client, COLOR_MENU);
    FillWithSystemColor(dc, {client.left, client.top, client.right, client.top + 1}, COLOR_WINDOWFRAME);
    FillWithSystemColor(dc, {client.left, client.bottom - 1, client.right, client.bottom}, COLOR_WINDOWFRAME);
    FillWithSystemColor(dc, {client.left, client.top, client.left + 1, client.bottom}, COLOR_WINDOWFRAME);
    FillWithSystemColor(dc, {client.right - 1, client.top, client.right, client.bottom}, COLOR_WINDOWFRAME);
    MenuFont font(dc);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    for (const MenuItem& item : menu.items) {
        const RECT& rect = item.rect;
        int centerY = (rect.top + rect.bottom) / 2;
        if ((item.flags & MF_SEPARATOR) != 0) {
            FillWithSystemColor(dc, {rect.left, centerY, rect.right, centerY + 1}, COLOR_MENUTEXT);
            continue;
        }
        if (item.isHilited) {
            FillWithSystemColor(dc, rect, COLOR_HIGHLIGHT);
        }
        int color = ItemTextColor(item);
        int y = rect.top + (rect.bottom - rect.top - font.metrics.tmHeight) / 2;
        DrawItemText(dc, item, rect.left + kPopupTextLeft, y, color);
        std::string key = SplitAtTab(item.text).second;
        if (!key.empty() && menu.keyColumn > 0) {
            SetTextColor(dc, GetSysColor(color));
            TextOut(dc, menu.keyColumn, y, key.c_str(), static_cast<int>(key.size()));
        }
        if ((item.flags & MF_CHECKED) != 0) {
            DrawCheckMark(dc, rect.left + 4, centerY, color);
        }
        if (item.popup != nullptr) {
            DrawSubmenuArrow(dc, rect.right - 10, centerY, color);
        }
    }
    SetBkMode(dc, oldMode);
}

}  // namespace user

void DrawMenuBar(HWND handle) {
    user::Window* window = user::FindWindowRecord(handle);
    if (window != nullptr && (window->style & WS_CHILD) == 0 && window->menu != nullptr) {
        user::PaintNonClient(*window);
    }
}

BOOL HiliteMenuItem(HWND handle, HMENU menu, UINT item, UINT flags) {
    user::ItemPlace place{};
    if (!user::LocateItem(menu, item, flags, place)) {
        return FALSE;
    }
    place.menu->items[place.index].isHilited = (flags & MF_HILITE) != 0;
    DrawMenuBar(handle);
    return TRUE;
}
