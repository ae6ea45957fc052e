// platform/user/combo_box.cpp: the COMBOBOX class, as a drop-down list: a
// field showing the selected item, a button with a down arrow, and a list
// box that drops below it. The combo box makes itself as tall as its field;
// the rest of the height it was made with is the dropped list's. Owner-drawn
// combo boxes measure their items with WM_MEASUREITEM and draw the field and
// the list's items with WM_DRAWITEM (ODT_COMBOBOX) to their parent.
// Dropping the list (a click, F4, Alt+Down) runs a loop until a click or
// Return picks an item (CBN_SELCHANGE when it changed, then CBN_CLOSEUP) or
// Escape or a click elsewhere leaves it (CBN_CLOSEUP).
#include <algorithm>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// One record per combo box window. The items, their texts, data and the selection live in the
// hidden list box alone, and the record keeps only what the list cannot answer. ComboBoxProc
// starts it afresh on WM_NCCREATE, Create fills it on WM_CREATE, DropDown changes it while the
// list is open, and WM_NCDESTROY erases it.
struct ComboState {
    HWND list = nullptr;
    // In pixels, at least 1 once Create has run. The field's height and the dropped list's height
    // are both worked out from it.
    int itemHeight = 0;
    // The most the dropped list may take, its border included. DropDown uses less when there are
    // few items, but never less than one item and the border.
    int dropHeight = 0;
    // True while DropDown's loop runs. It keeps a second DropDown from starting inside the first,
    // and makes Paint draw the button pressed.
    bool isDropped = false;
    bool hasFocus = false;
};

// A std::map keeps references to its entries valid while others come and go. DropDown relies on
// this: it holds its ComboState across dispatched messages, which may create or destroy other
// combo boxes.
std::map<HWND, ComboState>& Combos() {
    static std::map<HWND, ComboState> combos;
    return combos;
}

bool IsOwnerDrawn(const Window& window) {
    return (window.style & CBS_OWNERDRAWFIXED) != 0;
}

// Items 16 high make a control 22 high. Paint takes 2 off at the top and bottom, which leaves 18
// for the item when the window has no frame of its own.
int FieldHeight(const ComboState& state) {
    return state.itemHeight + 6;
}

LRESULT ToList(ComboState& state, UINT message, WPARAM wParam, LPARAM lParam) {
    return SendMessage(state.list, message, wParam, lParam);
}

void Paint(Window& window, HDC dc) {
    ComboState& state = Combos()[window.handle];
    RECT client;
    GetClientRect(window.handle, &client);
    // Asked before anything is drawn, since the parent may set the DC's text colour while it
    // answers. The highlight colour below must come later to win over it.
    HBRUSH background = ControlColors(window.handle, dc, CTLCOLOR_LISTBOX);
    FillRect(dc, &client, background);
    FrameRect(dc, &client, SystemColorBrush(COLOR_WINDOWFRAME));
    int buttonWidth = GetSystemMetrics(SM_CXVSCROLL);
    // With a client width of 120 and a scroll bar width of 16, the button runs from 104 to 119
    // inside the frame, the dividing line stands at 103 and the field runs from 2 to 101.
    RECT button{client.right - buttonWidth, client.top + 1, client.right - 1, client.bottom - 1};
    FillWithSystemColor(dc, {button.left - 1, client.top, button.left, client.bottom}, COLOR_WINDOWFRAME);
    DrawArrowBox(dc, button, state.isDropped, 1);
    RECT field{client.left + 2, client.top + 2, button.left - 3, client.bottom - 2};
    int selection = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    SetBkMode(dc, TRANSPARENT);
    if (IsOwnerDrawn(window)) {
        DRAWITEMSTRUCT draw{};
        draw.CtlType = ODT_COMBOBOX;
        draw.CtlID = window.id;
        draw.itemID = selection < 0 ? 0xFFFFFFFFu : static_cast<UINT>(selection);
        draw.itemAction = ODA_DRAWENTIRE;
        draw.itemState = state.hasFocus ? (ODS_SELECTED | ODS_FOCUS) : 0u;
        draw.hwndItem = window.handle;
        draw.hDC = dc;
        draw.rcItem = field;
        draw.itemData = selection < 0 ? 0 : ToList(state, LB_GETITEMDATA, static_cast<WPARAM>(selection), 0);
        // With nothing selected the parent gets no WM_DRAWITEM, and the field keeps the plain
        // background filled in above, even with the focus.
        if (selection >= 0) {
            SendMessage(window.parent, WM_DRAWITEM, window.id, reinterpret_cast<LPARAM>(&draw));
        }
    } else {
        if (state.hasFocus) {
            FillWithSystemColor(dc, field, COLOR_HIGHLIGHT);
            SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
        }
        if (selection >= 0) {
            // LB_GETTEXTLEN can answer LB_ERR. Cast to size_t, that -1 would ask for an enormous
            // string, so it is raised to 0 first. The zero that ends the text goes where the
            // string keeps its own terminator.
            std::string text(static_cast<size_t>(std::max<LRESULT>(0, ToList(state, LB_GETTEXTLEN, static_cast<WPARAM>(selection), 0))), '\0');
            ToList(state, LB_GETTEXT, static_cast<WPARAM>(selection), reinterpret_cast<LPARAM>(text.data()));
            RECT textRect = field;
            textRect.left += 2;
            DrawText(dc, text.c_str(), -1, &textRect, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
        }
        if (state.hasFocus) {
            DrawFocusRect(dc, &field);
        }
    }
    // The font belongs to the control's owner or to the system, so it must not stay selected in a
    // DC that is about to be given back.
    SelectObject(dc, oldFont);
}

// The keyboard's way to change the selection while the list is closed. An index past either end is
// clamped, so Down on the last item ends up where it was and tells the parent nothing. With no
// selection (-1), Up asks for -2 and gets item 0.
void SelectByUser(Window& window, ComboState& state, int index) {
    int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
    // Must come before the clamp: with no items its upper bound would be -1, below the lower one,
    // which std::clamp does not allow.
    if (count == 0) {
        return;
    }
    index = std::clamp(index, 0, count - 1);
    if (index == ToList(state, LB_GETCURSEL, 0, 0)) {
        return;
    }
    ToList(state, LB_SETCURSEL, static_cast<WPARAM>(index), 0);
    RedrawControl(window.handle);
    // Sent last, so a parent that answers with CB_GETCURSEL already gets the new item.
    NotifyParent(window.handle, CBN_SELCHANGE);
}

// Returns only when the list is closed again, or when the combo box has been destroyed. The list's
// own selection serves as the moving highlight while it is open, so the starting one is remembered
// and put back unless an item is picked.
void DropDown(Window& window, ComboState& state) {
    HWND handle = window.handle;
    if (state.isDropped) {
        return;
    }
    // Sent before the items are counted, so that a parent which fills the list on CBN_DROPDOWN
    // gets a list sized for the new items.
    NotifyParent(handle, CBN_DROPDOWN);
    RECT rect;
    GetWindowRect(handle, &rect);
    int count = std::max<int>(1, static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0)));
    // The 2 is the list's top and bottom border. With items 16 high and a dropHeight of 100, three
    // items give 50, while ten would need 162 and get 100. An empty list is counted as one item.
    int height = std::min(state.dropHeight, count * state.itemHeight + 2);
    height = std::max(height, state.itemHeight + 2);
    int top = rect.bottom;
    // On a screen 480 high, a field from 440 to 462 with a list of 50 would reach 512, so the list
    // goes above the field instead, starting at 390.
    if (top + height > GetSystemMetrics(SM_CYSCREEN)) {
        top = rect.top - height;
    }
    SetWindowPos(state.list, HWND_TOP, rect.left, top, rect.right - rect.left, height, SWP_NOACTIVATE);
    ShowWindow(state.list, SW_SHOWNA);
    UpdateWindow(state.list);
    // Set before the redraw, which draws the button pressed from it.
    state.isDropped = true;
    RedrawControl(handle);
    // Read after CBN_DROPDOWN, so a selection the parent makes in answer to that counts as the
    // starting one.
    int original = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
    bool isPicked = false;
    // The capture brings in clicks that fall outside the combo box and its list, which the loop
    // needs to see in order to close.
    SetCapture(handle);
    MSG message;
    bool isOpen = true;
    while (isOpen) {
        // The loop has taken WM_QUIT out of the queue, so it is posted again for the program's own
        // message loop. The list then closes as if cancelled.
        if (!GetMessage(&message, nullptr, 0, 0)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        // Mouse messages are used up here and not dispatched, so neither the list nor another
        // window sees them. That is why the highlight has to be moved by hand.
        if (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST) {
            RECT listRect;
            GetWindowRect(state.list, &listRect);
            POINT local = message.pt;
            ScreenToClient(state.list, &local);
            // Tested against the whole window, border included. A press on the border hits no item
            // but is still in the list, so it does not close it.
            bool isInList = PtInRect(&listRect, message.pt) != FALSE;
            int item = isInList ? ListItemAtPoint(state.list, local) : -1;
            if (item >= 0 && (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONDOWN ||
                              message.message == WM_LBUTTONUP)) {
                ToList(state, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
                InvalidateRect(state.list, nullptr, FALSE);
                UpdateWindow(state.list);
            }
            // The release of the click that opened the list falls on the field, where item is -1,
            // so the list stays open. Dragging from the field onto an item and letting go there
            // picks it.
            if (message.message == WM_LBUTTONUP && item >= 0) {
                isPicked = true;
                isOpen = false;
            } else if (message.message == WM_LBUTTONDOWN && !isInList) {
                isOpen = false;
            }
        } else if (message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) {
            int at = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
            int count2 = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
            // Alt with an arrow closes the list, so this test has to stand before the one for the
            // plain arrows, which would take the same key codes as a move.
            if (message.wParam == VK_RETURN || message.wParam == VK_F4 ||
                (message.message == WM_SYSKEYDOWN && (message.wParam == VK_UP || message.wParam == VK_DOWN))) {
                isPicked = true;
                isOpen = false;
            } else if (message.wParam == VK_ESCAPE) {
                isOpen = false;
            } else if ((message.wParam == VK_UP || message.wParam == VK_DOWN) && count2 > 0) {
                // With no selection either arrow goes to item 0. Otherwise it moves one step and
                // stops at the ends; the count2 > 0 test keeps the clamp's bounds in order.
                int next = std::clamp(at < 0 ? 0 : at + (message.wParam == VK_DOWN ? 1 : -1), 0, count2 - 1);
                ToList(state, LB_SETCURSEL, static_cast<WPARAM>(next), 0);
                InvalidateRect(state.list, nullptr, FALSE);
                UpdateWindow(state.list);
            }
        } else if (message.message != WM_CHAR && message.message != WM_KEYUP && message.message != WM_SYSKEYUP) {
            DispatchMessage(&message);
        }
        // A dispatched message may have destroyed the combo box. WM_NCDESTROY has then erased the
        // entry behind `state`, so nothing after this point may touch it.
        if (!IsWindow(handle)) {
            return;
        }
    }
    // A dispatched message may have given the capture to another window, which must keep it.
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    // Moving over the items has already changed the list's selection, so leaving without a pick
    // has to undo it.
    if (!isPicked) {
        ToList(state, LB_SETCURSEL, static_cast<WPARAM>(original), 0);
    }
    ShowWindow(state.list, SW_HIDE);
    state.isDropped = false;
    RedrawControl(handle);
    // Told only after the list is hidden and isDropped cleared, so the parent finds the combo box
    // closed and may open it again. Picking the item that was already selected sends CBN_CLOSEUP
    // alone.
    if (isPicked && ToList(state, LB_GETCURSEL, 0, 0) != original) {
        NotifyParent(handle, CBN_SELCHANGE);
    }
    NotifyParent(handle, CBN_CLOSEUP);
}

// Measures on a screen DC, since only the font matters. The old font goes back before the DC is
// released.
int DefaultItemHeight(HWND handle) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(handle)));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return std::max(1, static_cast<int>(metrics.tmHeight));
}

// Splits the height the window was made with. Made 120 by 100 with items 16 high, it keeps 22 for
// the field, leaves 78 for the list and shrinks itself to 120 by 22. The item height has to be
// settled first because both parts depend on it.
void Create(Window& window) {
    ComboState& state = Combos()[window.handle];
    state.itemHeight = DefaultItemHeight(window.handle);
    if (IsOwnerDrawn(window)) {
        // The font's height goes in as the default, so a parent that leaves the record alone gets
        // that. This happens during WM_CREATE, before the parent has been given the combo box's
        // handle by its create call.
        MEASUREITEMSTRUCT measure{ODT_COMBOBOX, window.id, 0, 0, static_cast<UINT>(state.itemHeight), 0};
        SendMessage(window.parent, WM_MEASUREITEM, window.id, reinterpret_cast<LPARAM>(&measure));
        state.itemHeight = std::max(1, static_cast<int>(measure.itemHeight));
    }
    RECT rect = window.windowRect;
    int width = rect.right - rect.left;
    state.dropHeight = std::max(static_cast<int>(rect.bottom - rect.top) - FieldHeight(state), state.itemHeight + 2);
    // A popup, because a child would be clipped to its parent's client area while the list hangs
    // outside the field. It starts without WS_VISIBLE, and DropDown shows it.
    DWORD listStyle = WS_POPUP | WS_BORDER | (window.style & WS_VSCROLL) | LBS_HASSTRINGS |
                      (IsOwnerDrawn(window) ? LBS_OWNERDRAWFIXED : 0) | ((window.style & CBS_SORT) != 0 ? LBS_SORT : 0);
    state.list = CreateWindowEx(WS_EX_TOPMOST, "LISTBOX", "", listStyle, 0, 0, width, state.dropHeight,
                                window.handle, nullptr, window.instance, nullptr);
    SetListOwnerDrawTarget(state.list, window.parent, ODT_COMBOBOX, window.id);
    SetListItemWindow(state.list, window.handle);
    // The list's rows must be as high as DropDown assumes when it multiplies the count by
    // itemHeight.
    SendMessage(state.list, LB_SETITEMHEIGHT, 0, MAKELPARAM(static_cast<WORD>(state.itemHeight), 0));
    // The scroll bar belongs to the dropped list, not to the field.
    window.style &= ~(WS_VSCROLL | WS_HSCROLL);
    // SWP_FRAMECHANGED has the frame worked out again, so the room of the scroll bars just taken
    // out of the style goes back to the client area.
    SetWindowPos(window.handle, nullptr, 0, 0, width, FieldHeight(state),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

}  // namespace

LRESULT ComboBoxProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    if (message == WM_NCCREATE) {
        Combos()[handle] = ComboState{};  // a handle used before starts afresh
    }
    ComboState& state = Combos()[handle];
    // The list has already carried out the request when this runs, as its answer is the argument.
    // The field is then redrawn from the list's new state and the answer handed on unchanged.
    auto selectionChanged = [&](LRESULT result) {
        RedrawControl(handle);
        return result;
    };
    switch (message) {
    case WM_CREATE:
        Create(*window);
        return 0;
    case WM_PAINT:
        PaintControl(handle, *window, Paint);
        return 0;
    // Paint fills the whole client area itself, so erasing first would only flicker.
    case WM_ERASEBKGND:
        return 1;
    // Has a dialog leave the arrow keys and characters to the combo box and not use them to move
    // the focus.
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        state.hasFocus = message == WM_SETFOCUS;
        RedrawControl(handle);
        NotifyParent(handle, message == WM_SETFOCUS ? CBN_SETFOCUS : CBN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
    // The class has CS_DBLCLKS, so a quick second press arrives as a double click and would
    // otherwise be lost.
    case WM_LBUTTONDBLCLK:
        // Focus first, so the parent hears CBN_SETFOCUS before CBN_DROPDOWN and the keys typed
        // during the loop are meant for this window.
        SetFocus(handle);
        DropDown(*window, state);
        return 0;
    case WM_KEYDOWN: {
        int at = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
        int count = static_cast<int>(ToList(state, LB_GETCOUNT, 0, 0));
        switch (wParam) {
        case VK_F4: DropDown(*window, state); break;
        case VK_UP: SelectByUser(*window, state, at - 1); break;
        case VK_DOWN: SelectByUser(*window, state, at + 1); break;
        case VK_HOME: SelectByUser(*window, state, 0); break;
        case VK_END: SelectByUser(*window, state, count - 1); break;
        default: break;
        }
        return 0;
    }
    case WM_SYSKEYDOWN:
        if (wParam == VK_DOWN || wParam == VK_UP) {
            DropDown(*window, state);
            return 0;
        }
        // Other Alt keys keep their standard meaning, such as Alt+F4.
        return DefWindowProc(handle, message, wParam, lParam);
    case WM_CHAR: {
        char text[2] = {static_cast<char>(wParam), 0};
        int at = static_cast<int>(ToList(state, LB_GETCURSEL, 0, 0));
        // The search starts from the current selection, so typing the same letter again moves on
        // to the next item that begins with it. When nothing matches, the selection stays.
        int index = static_cast<int>(ToList(state, LB_FINDSTRING, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text)));
        if (index >= 0) SelectByUser(*window, state, index);
        return 0;
    }
    case WM_ENABLE:
        RedrawControl(handle);
        return 0;
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        // The list draws with its own window's font, so it needs the new one as well. The item
        // height is not measured again here.
        SendMessage(state.list, WM_SETFONT, wParam, 0);
        if (lParam != 0) RedrawControl(handle);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    // These must be translated and not passed through, as the numbers differ: CB_ADDSTRING is
    // 0x0403, which a list box takes as LB_DELETESTRING.
    case CB_ADDSTRING: return selectionChanged(ToList(state, LB_ADDSTRING, 0, lParam));
    case CB_DELETESTRING: return selectionChanged(ToList(state, LB_DELETESTRING, wParam, 0));
    case CB_GETCOUNT: return ToList(state, LB_GETCOUNT, 0, 0);
    case CB_GETCURSEL: return ToList(state, LB_GETCURSEL, 0, 0);
    case CB_GETLBTEXT: return ToList(state, LB_GETTEXT, wParam, lParam);
    case CB_GETLBTEXTLEN: return ToList(state, LB_GETTEXTLEN, wParam, 0);
    case CB_INSERTSTRING: return selectionChanged(ToList(state, LB_INSERTSTRING, wParam, lParam));
    case CB_RESETCONTENT: return selectionChanged(ToList(state, LB_RESETCONTENT, 0, 0));
    case CB_FINDSTRING: return ToList(state, LB_FINDSTRING, wParam, lParam);
    case CB_SELECTSTRING: return selectionChanged(ToList(state, LB_SELECTSTRING, wParam, lParam));
    case CB_SETCURSEL: return selectionChanged(ToList(state, LB_SETCURSEL, wParam, 0));
    case CB_GETITEMDATA: return ToList(state, LB_GETITEMDATA, wParam, 0);
    case CB_SETITEMDATA: return ToList(state, LB_SETITEMDATA, wParam, lParam);
    case CB_SETITEMHEIGHT:
        // Kept here as well as in the list, because FieldHeight and DropDown work from this copy.
        state.itemHeight = std::max(1, static_cast<int>(LOWORD(static_cast<uintptr_t>(lParam))));
        return ToList(state, LB_SETITEMHEIGHT, wParam, lParam);
    case CB_GETITEMHEIGHT: return state.itemHeight;
    case CB_SHOWDROPDOWN:
        // The sender waits here until the list has closed again, as DropDown runs its own loop.
        if (wParam != 0) DropDown(*window, state);
        return TRUE;
    case CB_GETDROPPEDSTATE: return state.isDropped ? TRUE : FALSE;
    case CB_GETDROPPEDCONTROLRECT:
        if (lParam != 0) {
            RECT rect;
            GetWindowRect(handle, &rect);
            // Field and full drop height together, however many items there are: 22 + 78 gives
            // back the 100 of a window made that high.
            rect.bottom = rect.top + FieldHeight(state) + state.dropHeight;
            *reinterpret_cast<RECT*>(lParam) = rect;
        }
        return CB_OKAY;
    case WM_DESTROY:
        // The list is a popup and not a child, and its handle is known only from the record, so it
        // goes now, before WM_NCDESTROY erases that.
        DestroyWindow(state.list);
        return 0;
    case WM_NCDESTROY:
        Combos().erase(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
