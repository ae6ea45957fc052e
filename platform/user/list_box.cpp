// platform/user/list_box.cpp: the LISTBOX class, one selection at most.
// Items are texts (or, owner-drawn without LBS_HASSTRINGS, values); the
// selected one is drawn in COLOR_HIGHLIGHT. With LBS_NOTIFY the parent
// hears LBN_SELCHANGE when the user moves the selection and LBN_DBLCLK on a
// double click. A WS_VSCROLL list keeps its scroll bar on its top item.
// Owner-drawn lists send WM_DRAWITEM to their parent, or to the combo box
// whose list they are.
#include <algorithm>
#include <map>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// In a list without strings Insert puts the value in data and leaves text empty. With strings,
// text is filled and data stays 0 until LB_SETITEMDATA.
struct ListItem {
    std::string text;
    intptr_t data = 0;
};

struct ListState {
    std::vector<ListItem> items;
    // -1 means nothing is selected. Inserting or deleting a lower item shifts this index, so it
    // stays on the same item.
    int selection = -1;
    int top = 0;
    // 0 means not measured yet; ListBoxProc replaces it before handling a message, and later
    // values are kept at 1 or more.
    int itemHeight = 0;
    bool hasFocus = false;
    // Owner drawing and notifications go here (the parent unless a combo
    // box owns the list).
    HWND drawTarget = nullptr;
    UINT controlType = ODT_LISTBOX;
    UINT controlId = 0;
    // Reported to the owner as hwndItem in WM_DRAWITEM; null means the list's own window.
    HWND itemWindow = nullptr;
};

// References into a std::map stay valid while other entries come and go, so ListBoxProc can hold
// one across messages that reach other lists. Only erasing the list's own entry ends it.
std::map<HWND, ListState>& Lists() {
    static std::map<HWND, ListState> lists;
    return lists;
}

bool IsOwnerDrawn(const Window& window) {
    return (window.style & LBS_OWNERDRAWFIXED) != 0;
}

// A list that is not owner-drawn holds texts whatever its LBS_HASSTRINGS bit says.
bool HasStrings(const Window& window) {
    return !IsOwnerDrawn(window) || (window.style & LBS_HASSTRINGS) != 0;
}

// Measures with the control's font on a screen DC, and selects the old font back before the DC is
// released. The floor of 1 keeps the result apart from the 0 that means unmeasured.
int DefaultItemHeight(HWND handle) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(handle)));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max(1, static_cast<int>(metrics.tmHeight));
}

// Counts whole rows only: a client 100 high with rows of 16 gives 6, and the partial seventh is
// left out. A client shorter than one row still counts as 1.
int VisibleCount(HWND handle, const ListState& state) {
    RECT client;
    GetClientRect(handle, &client);
    return std::max(1, static_cast<int>(client.bottom) / std::max(1, state.itemHeight));
}

// Brings top back into range, so callers may first set it too low or too high. With 10 items and 4
// visible, maxTop is 6 and a top of 8 becomes 6. It is needed after a change to the item count,
// the row height or top.
void UpdateScrollBar(HWND handle, ListState& state) {
    int count = static_cast<int>(state.items.size());
    int maxTop = std::max(0, count - VisibleCount(handle, state));
    state.top = std::clamp(state.top, 0, maxTop);
    Window* window = FindWindowRecord(handle);
    if (window != nullptr && (window->style & WS_VSCROLL) != 0) {
        // The range is set without a redraw, so the bar is drawn once, by the position call that
        // follows.
        SetScrollRange(handle, SB_VERT, 0, maxTop, FALSE);
        SetScrollPos(handle, SB_VERT, state.top, IsWindowVisible(handle));
    }
}

// Scrolls as little as possible. With 4 rows visible and top at 2, index 7 gives top 4, making it
// the last full row; an index already in view leaves top alone.
void EnsureVisible(HWND handle, ListState& state, int index) {
    int visible = VisibleCount(handle, state);
    if (index >= 0 && index < state.top) {
        state.top = index;
    } else if (index >= state.top + visible) {
        state.top = index - visible + 1;
    }
    UpdateScrollBar(handle, state);
}

// A list with a draw target sends nothing from here, even when it has LBS_NOTIFY.
void Notify(HWND handle, ListState& state, WORD code) {
    Window* window = FindWindowRecord(handle);
    if (window != nullptr && (window->style & LBS_NOTIFY) != 0 && state.drawTarget == nullptr) {
        NotifyParent(handle, code);
    }
}

void Paint(Window& window, HDC dc) {
    ListState& state = Lists()[window.handle];
    RECT client;
    GetClientRect(window.handle, &client);
    HBRUSH background = ControlColors(window.handle, dc, CTLCOLOR_LISTBOX);
    FillRect(dc, &client, background);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    SetBkMode(dc, TRANSPARENT);
    // Read after ControlColors and kept, because a selected row changes the DC's text colour and
    // the rows after it need this one back.
    COLORREF textColor = GetTextColor(dc);
    int count = static_cast<int>(state.items.size());
    for (int i = state.top; i < count; ++i) {
        RECT rect{0, (i - state.top) * state.itemHeight, client.right, (i - state.top + 1) * state.itemHeight};
        // Tests the row's top edge, so a last row that only partly fits is still drawn.
        if (rect.top >= client.bottom) {
            break;
        }
        bool isSelected = i == state.selection;
        if (IsOwnerDrawn(window)) {
            DRAWITEMSTRUCT draw{};
            draw.CtlType = state.controlType;
            draw.CtlID = state.drawTarget != nullptr ? state.controlId : window.id;
            draw.itemID = static_cast<UINT>(i);
            draw.itemAction = ODA_DRAWENTIRE;
            draw.itemState = (isSelected ? ODS_SELECTED : 0u) | (isSelected && state.hasFocus ? ODS_FOCUS : 0u);
            draw.hwndItem = state.itemWindow != nullptr ? state.itemWindow : window.handle;
            draw.hDC = dc;
            draw.rcItem = rect;
            draw.itemData = state.items[static_cast<size_t>(i)].data;
            HWND target = state.drawTarget != nullptr ? state.drawTarget : window.parent;
            // SendMessage returns only once the target has handled the message, so passing the
            // address of a local struct is sound.
            SendMessage(target, WM_DRAWITEM, draw.CtlID, reinterpret_cast<LPARAM>(&draw));
            continue;
        }
        if (isSelected) {
            FillWithSystemColor(dc, rect, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        } else {
            SetTextColor(dc, textColor);
        }
        const std::string& text = state.items[static_cast<size_t>(i)].text;
        TextOut(dc, rect.left + 2, rect.top, text.c_str(), static_cast<int>(text.size()));
        if (isSelected && state.hasFocus) {
            DrawFocusRect(dc, &rect);
        }
    }
    SelectObject(dc, oldFont);
}

// Searches circularly without regard to case, beginning after the given index and looking at that
// index last. An empty list skips the loop, so the modulo never sees a zero count.
int FindPrefix(const ListState& state, int after, const char* text, bool isExact) {
    int count = static_cast<int>(state.items.size());
    size_t length = strlen(text);
    for (int n = 1; n <= count; ++n) {
        // With 5 items and after at 3 the order is 4, 0, 1, 2, 3. A negative after counts as -1
        // and gives 0 to 4.
        int index = ((after < 0 ? -1 : after) + n) % count;
        const std::string& item = state.items[static_cast<size_t>(index)].text;
        bool matches = isExact ? strcasecmp(item.c_str(), text) == 0
                               : item.size() >= length && strncasecmp(item.c_str(), text, length) == 0;
        if (matches) {
            return index;
        }
    }
    return -1;
}

LRESULT Insert(Window& window, ListState& state, int index, LPARAM lParam, bool isSorted) {
    ListItem item;
    if (HasStrings(window)) {
        item.text = lParam == 0 ? "" : reinterpret_cast<const char*>(lParam);
    } else {
        item.data = lParam;
    }
    int count = static_cast<int>(state.items.size());
    if (isSorted && HasStrings(window)) {
        index = 0;
        // Passing over equal texts puts a duplicate after those already there. The scan relies on
        // the items being in order already.
        while (index < count && strcasecmp(state.items[static_cast<size_t>(index)].text.c_str(), item.text.c_str()) <= 0) {
            ++index;
        }
    } else if (index < 0 || index > count) {
        // An index of -1, or one past the end, appends.
        index = count;
    }
    state.items.insert(state.items.begin() + index, item);
    // Inserting at or before the selected item pushes it down: selection 2 with an insert at 2
    // becomes 3. With no selection, -1 is below every index and stays.
    if (state.selection >= index) {
        ++state.selection;
    }
    UpdateScrollBar(window.handle, state);
    InvalidateRect(window.handle, nullptr, FALSE);
    return index;
}

// Clamping lets the key handling pass indexes beyond either end. An unchanged selection returns
// early, so the parent gets no LBN_SELCHANGE for it. The state is updated before the notification,
// so a parent that answers with LB_GETCURSEL reads the new index.
void SelectByUser(HWND handle, ListState& state, int index) {
    int count = static_cast<int>(state.items.size());
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    if (index == state.selection) {
        return;
    }
    state.selection = index;
    EnsureVisible(handle, state, index);
    RedrawControl(handle);
    Notify(handle, state, LBN_SELCHANGE);
}

int ItemAt(const ListState& state, LPARAM lParam) {
    // The cast to a signed 16-bit value keeps a point above the client negative.
    int y = static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)));
    int index = state.top + y / std::max(1, state.itemHeight);
    // The test on y is needed because division rounds toward zero: -5 / 16 is 0 and would hit the
    // top row. With top 3 and rows of 16, a y of 35 gives item 5.
    return index < static_cast<int>(state.items.size()) && y >= 0 ? index : -1;
}

}  // namespace

// Call this after the list is created, since WM_NCCREATE replaces the whole state and would drop
// the target.
void SetListOwnerDrawTarget(HWND list, HWND target, UINT controlType, UINT controlId) {
    ListState& state = Lists()[list];
    state.drawTarget = target;
    state.controlType = controlType;
    state.controlId = controlId;
}

void SetListItemWindow(HWND list, HWND itemWindow) {
    Lists()[list].itemWindow = itemWindow;
}

int ListItemAtPoint(HWND list, POINT client) {
    // Uses find rather than the index operator, so asking about an unknown handle adds no entry.
    auto it = Lists().find(list);
    return it == Lists().end() ? -1 : ItemAt(it->second, MAKELPARAM(static_cast<WORD>(client.x), static_cast<WORD>(client.y)));
}

LRESULT ListBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    if (message == WM_NCCREATE) {
        Lists()[handle] = ListState{};  // a handle used before starts afresh
    }
    ListState& state = Lists()[handle];
    if (state.itemHeight == 0 && message != WM_NCDESTROY) {
        state.itemHeight = DefaultItemHeight(handle);
    }
    // Taken before the message is handled; cases that add or remove items must read the size again
    // afterwards.
    int count = static_cast<int>(state.items.size());
    // The cast to int makes a wParam of -1 negative, so it is rejected.
    auto validIndex = [&](WPARAM index) { return static_cast<int>(index) >= 0 && static_cast<int>(index) < count; };
    switch (message) {
    case WM_CREATE:
        if (IsOwnerDrawn(*window) && window->parent != nullptr) {
            // The font-based height goes out as the starting value, so it stands if the parent
            // leaves the struct alone.
            MEASUREITEMSTRUCT measure{ODT_LISTBOX, window->id, 0, 0, static_cast<UINT>(state.itemHeight), 0};
            SendMessage(window->parent, WM_MEASUREITEM, window->id, reinterpret_cast<LPARAM>(&measure));
            state.itemHeight = std::max(1, static_cast<int>(measure.itemHeight));
        }
        UpdateScrollBar(handle, state);
        return 0;
    case WM_PAINT:
        PaintControl(handle, *window, Paint);
        return 0;
    case WM_ERASEBKGND:
        // Claims the erase as done, because Paint fills the whole client area itself.
        return 1;
    case WM_SIZE:
        UpdateScrollBar(handle, state);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.hasFocus = message == WM_SETFOCUS;
        RedrawControl(handle);
        Notify(handle, state, message == WM_SETFOCUS ? LBN_SETFOCUS : LBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // Focus is taken before the hit test, so a click below the last item still focuses the
        // list.
        SetFocus(handle);
        int index = ItemAt(state, lParam);
        if (index >= 0) {
            SelectByUser(handle, state, index);
            // The selection is settled first. On an item already selected, only LBN_DBLCLK goes
            // out.
            if (message == WM_LBUTTONDBLCLK) {
                Notify(handle, state, LBN_DBLCLK);
            }
        }
        return 0;
    }
    case WM_KEYDOWN: {
        int visible = VisibleCount(handle, state);
        int at = state.selection < 0 ? 0 : state.selection;
        switch (wParam) {
        // With no selection, Up and Down both pick the first item.
        case VK_UP: SelectByUser(handle, state, state.selection < 0 ? 0 : at - 1); break;
        case VK_DOWN: SelectByUser(handle, state, state.selection < 0 ? 0 : at + 1); break;
        case VK_HOME: SelectByUser(handle, state, 0); break;
        case VK_END: SelectByUser(handle, state, count - 1); break;
        // Paging moves one row less than a full page: from item 10 with 5 visible, Page Up goes to
        // 6 and Page Down to 14.
        case VK_PRIOR: SelectByUser(handle, state, at - visible + 1); break;
        case VK_NEXT: SelectByUser(handle, state, at + visible - 1); break;
        default: break;
        }
        return 0;
    }
    case WM_CHAR: {
        char text[2] = {static_cast<char>(wParam), 0};
        // Starting after the selection makes a repeated letter step through its matches. With Ann,
        // Bob, Amy and Ann selected, "a" picks Amy, and "a" again returns to Ann.
        int index = HasStrings(*window) ? FindPrefix(state, state.selection, text, false) : -1;
        if (index >= 0) SelectByUser(handle, state, index);
        return 0;
    }
    case WM_VSCROLL: {
        int visible = VisibleCount(handle, state);
        switch (wParam) {
        case SB_LINEUP: state.top -= 1; break;
        case SB_LINEDOWN: state.top += 1; break;
        case SB_PAGEUP: state.top -= visible; break;
        case SB_PAGEDOWN: state.top += visible; break;
        case SB_TOP: state.top = 0; break;
        // Deliberately past the end; UpdateScrollBar cuts it to the last valid top.
        case SB_BOTTOM: state.top = count; break;
        case SB_THUMBPOSITION:
        // The thumb position is read from the low word of lParam, while wParam holds only the
        // scroll code.
        case SB_THUMBTRACK: state.top = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))); break;
        default: return 0;
        }
        UpdateScrollBar(handle, state);
        RedrawControl(handle);
        return 0;
    }
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        // An owner-drawn list keeps the height its owner measured.
        if (!IsOwnerDrawn(*window)) {
            state.itemHeight = DefaultItemHeight(handle);
        }
        if (lParam != 0) RedrawControl(handle);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case LB_ADDSTRING:
        return Insert(*window, state, -1, lParam, (window->style & LBS_SORT) != 0);
    case LB_INSERTSTRING:
        return Insert(*window, state, static_cast<int>(wParam), lParam, false);
    case LB_DELETESTRING:
        if (!validIndex(wParam)) return LB_ERR;
        state.items.erase(state.items.begin() + static_cast<int>(wParam));
        // Deleting the selected item leaves no selection. Deleting an earlier one moves the index
        // down: selection 4 becomes 3 after item 2 goes.
        if (state.selection == static_cast<int>(wParam)) state.selection = -1;
        else if (state.selection > static_cast<int>(wParam)) --state.selection;
        UpdateScrollBar(handle, state);
        InvalidateRect(handle, nullptr, FALSE);
        return static_cast<LRESULT>(state.items.size());
    case LB_RESETCONTENT:
        state.items.clear();
        state.selection = -1;
        state.top = 0;
        UpdateScrollBar(handle, state);
        InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case LB_SETCURSEL:
        // Clearing the selection returns LB_ERR although it succeeds. Changes made through this
        // message send no LBN_SELCHANGE, as they bypass SelectByUser.
        if (static_cast<int>(wParam) == -1) {
            state.selection = -1;
            InvalidateRect(handle, nullptr, FALSE);
            return LB_ERR;
        }
        if (!validIndex(wParam)) return LB_ERR;
        state.selection = static_cast<int>(wParam);
        EnsureVisible(handle, state, state.selection);
        InvalidateRect(handle, nullptr, FALSE);
        return state.selection;
    case LB_GETCURSEL:
        return state.selection < 0 ? LB_ERR : state.selection;
    case LB_GETTEXT: {
        if (!validIndex(wParam) || lParam == 0) return LB_ERR;
        const ListItem& item = state.items[wParam];
        if (!HasStrings(*window)) {
            *reinterpret_cast<intptr_t*>(lParam) = item.data;
            return sizeof(intptr_t);
        }
        // Copies the terminator too, so the caller's buffer needs one byte more than LB_GETTEXTLEN
        // reports.
        memcpy(reinterpret_cast<char*>(lParam), item.text.c_str(), item.text.size() + 1);
        return static_cast<LRESULT>(item.text.size());
    }
    case LB_GETTEXTLEN:
        return validIndex(wParam) ? static_cast<LRESULT>(state.items[wParam].text.size()) : LB_ERR;
    case LB_GETCOUNT:
        return count;
    case LB_SELECTSTRING:
    case LB_FINDSTRING: {
        if (lParam == 0 || count == 0) return LB_ERR;
        // wParam is the item to search after; -1 starts at the first item.
        int index = FindPrefix(state, static_cast<int>(wParam), reinterpret_cast<const char*>(lParam), false);
        if (index < 0) return LB_ERR;
        if (message == LB_SELECTSTRING) {
            state.selection = index;
            EnsureVisible(handle, state, index);
            InvalidateRect(handle, nullptr, FALSE);
        }
        return index;
    }
    case LB_GETTOPINDEX:
        return state.top;
    case LB_SETTOPINDEX:
        if (!validIndex(wParam)) return LB_ERR;
        // An index near the end may not become the top: with 10 items and 4 visible, asking for 8
        // gives 6.
        state.top = static_cast<int>(wParam);
        UpdateScrollBar(handle, state);
        InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case LB_GETITEMRECT: {
        if (!validIndex(wParam) || lParam == 0) return LB_ERR;
        RECT client;
        GetClientRect(handle, &client);
        // Relative to top, so an item scrolled off gets coordinates outside the client: item 1
        // with top 3 and rows of 16 spans -32 to -16.
        int row = static_cast<int>(wParam) - state.top;
        *reinterpret_cast<RECT*>(lParam) = {0, row * state.itemHeight, client.right, (row + 1) * state.itemHeight};
        return 0;
    }
    case LB_GETITEMDATA:
        return validIndex(wParam) ? state.items[wParam].data : LB_ERR;
    case LB_SETITEMDATA:
        if (!validIndex(wParam)) return LB_ERR;
        state.items[wParam].data = lParam;
        return 0;
    case LB_SETITEMHEIGHT:
        // The height applies to the whole list; wParam is not used.
        state.itemHeight = std::max(1, static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))));
        UpdateScrollBar(handle, state);
        InvalidateRect(handle, nullptr, FALSE);
        return 0;
    case LB_GETITEMHEIGHT:
        return state.itemHeight;
    case WM_NCDESTROY:
        // This ends the life of the state reference above, so nothing may touch it after the
        // erase.
        Lists().erase(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
