// platform/user/button_control.cpp: the BUTTON class. Push buttons in the
// Windows 3.1 look: a black outline with its corners cut, a two-pixel raised
// bevel (COLOR_BTNHIGHLIGHT over COLOR_BTNSHADOW) on COLOR_BTNFACE, one more
// black line round a default button, sunken while pressed. Check boxes and
// radio buttons: a 12-pixel box or circle before the text. A release over
// the button (or Space) clicks it: auto styles change their check, and the
// parent hears BN_CLICKED.
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

// Each button's check, press, focus and tracking flags live in one map keyed by window handle,
// apart from the Window record. ButtonProc starts the entry at WM_NCCREATE, changes it on mouse,
// keyboard and BM_ messages, and drops it at WM_NCDESTROY. Handlers change flags and ask for a
// redraw; Paint later draws from whatever the flags then say. A completed press ends in Click,
// which settles the check before it notifies the parent, so that the parent reads the new value.
constexpr int kBoxSize = 12;

// A mouse press sets both isTracking and isPressed. Dragging off the button clears isPressed but
// leaves isTracking, so dragging back sinks it again. A press by Space sets isPressed alone.
struct ButtonState {
    // 0 is off and 1 on; BS_AUTO3STATE also steps to 2.
    UINT check = 0;
    bool isPressed = false;
    bool hasFocus = false;
    bool isTracking = false;
};

// Indexing creates a default entry for a handle not seen before. References into a std::map stay
// valid while other entries come and go, so ButtonProc can hold its state while Click looks up
// siblings.
std::map<HWND, ButtonState>& Buttons() {
    static std::map<HWND, ButtonState> buttons;
    return buttons;
}

// The low four bits are one number naming the kind, not separate flags, so callers compare the
// whole value.
DWORD Kind(const Window& window) {
    return window.style & 0x0F;
}

bool IsPush(DWORD kind) {
    return kind == BS_PUSHBUTTON || kind == BS_DEFPUSHBUTTON;
}

bool IsRadio(DWORD kind) {
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

void Fill(HDC dc, int left, int top, int right, int bottom, int colorIndex) {
    FillWithSystemColor(dc, {left, top, right, bottom}, colorIndex);
}

// Works inward from the client's edge, each layer taking what the last one left. An 80 by 24
// button has a face of 78 by 22, or 76 by 20 when it is the default.
void DrawPushButton(HDC dc, const RECT& client, bool isDefault, bool isPressed) {
    RECT r = client;
    // The black outline, corners cut.
    Fill(dc, r.left + 1, r.top, r.right - 1, r.top + 1, COLOR_WINDOWFRAME);
    Fill(dc, r.left + 1, r.bottom - 1, r.right - 1, r.bottom, COLOR_WINDOWFRAME);
    Fill(dc, r.left, r.top + 1, r.left + 1, r.bottom - 1, COLOR_WINDOWFRAME);
    Fill(dc, r.right - 1, r.top + 1, r.right, r.bottom - 1, COLOR_WINDOWFRAME);
    InflateRect(&r, -1, -1);
    if (isDefault) {
        FrameRect(dc, &r, SystemColorBrush(COLOR_WINDOWFRAME));
        InflateRect(&r, -1, -1);
    }
    Fill(dc, r.left, r.top, r.right, r.bottom, COLOR_BTNFACE);
    // The sunken look is a one-pixel shadow at the top and left with no highlight, so the raised
    // bevel must be skipped.
    if (isPressed) {
        Fill(dc, r.left, r.top, r.right, r.top + 1, COLOR_BTNSHADOW);
        Fill(dc, r.left, r.top, r.left + 1, r.bottom, COLOR_BTNSHADOW);
        return;
    }
    // The shadow strips are drawn last and cover the highlight where they cross, at (right - 2,
    // top + 1) for instance. The single pixels at the top right and bottom left corners are left
    // in the face colour by both.
    Fill(dc, r.left, r.top, r.right - 1, r.top + 2, COLOR_BTNHIGHLIGHT);
    Fill(dc, r.left, r.top, r.left + 2, r.bottom - 1, COLOR_BTNHIGHLIGHT);
    Fill(dc, r.left + 1, r.bottom - 2, r.right, r.bottom, COLOR_BTNSHADOW);
    Fill(dc, r.right - 2, r.top + 1, r.right, r.bottom, COLOR_BTNSHADOW);
}

void DrawCheckBox(HDC dc, int x, int y, UINT check, bool isPressed) {
    RECT box{x, y, x + kBoxSize, y + kBoxSize};
    FillWithSystemColor(dc, box, isPressed ? COLOR_BTNSHADOW : COLOR_WINDOW);
    FrameRect(dc, &box, SystemColorBrush(COLOR_WINDOWFRAME));
    if (check != 0) {
        // i runs from 2 to 9, which keeps one clear pixel between the cross and the frame; at i =
        // 2 it marks columns 2 and 9. Any nonzero check gives the same cross.
        for (int i = 2; i < kBoxSize - 2; ++i) {
            Fill(dc, x + i, y + i, x + i + 1, y + i + 1, COLOR_WINDOWTEXT);
            Fill(dc, x + kBoxSize - 1 - i, y + i, x + kBoxSize - i, y + i + 1, COLOR_WINDOWTEXT);
        }
    }
}

void DrawRadio(HDC dc, int x, int y, UINT check, bool isPressed) {
    HGDIOBJ oldPen = SelectObject(dc, GetStockObject(BLACK_PEN));
    HGDIOBJ oldBrush = SelectObject(dc, reinterpret_cast<HGDIOBJ>(SystemColorBrush(isPressed ? COLOR_BTNSHADOW : COLOR_WINDOW)));
    Ellipse(dc, x, y, x + kBoxSize, y + kBoxSize);
    if (check != 0) {
        // The caller's brush is already saved in oldBrush, so this second selection needs no
        // saving. The dot is inset by 3 on each side, leaving 6 of the 12 pixels.
        SelectObject(dc, GetStockObject(BLACK_BRUSH));
        Ellipse(dc, x + 3, y + 3, x + kBoxSize - 3, y + kBoxSize - 3);
    }
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
}

void Paint(Window& window, HDC dc) {
    ButtonState& state = Buttons()[window.handle];
    RECT client;
    GetClientRect(window.handle, &client);
    DWORD kind = Kind(window);
    HBRUSH background = ControlColors(window.handle, dc, CTLCOLOR_BTN);
    HGDIOBJ oldFont = SelectObject(dc, reinterpret_cast<HGDIOBJ>(ControlFont(window.handle)));
    SetBkMode(dc, TRANSPARENT);
    bool isEnabled = (window.style & WS_DISABLED) == 0;
    if (kind == BS_OWNERDRAW) {
        // The parent draws this kind entirely. It gets the flags as ODS_ bits, and the early
        // return skips the text and focus frame below, after putting the old font back.
        DRAWITEMSTRUCT draw{ODT_BUTTON, window.id, 0, ODA_DRAWENTIRE,
                            (state.isPressed ? ODS_SELECTED : 0u) | (state.hasFocus ? ODS_FOCUS : 0u) |
                                (isEnabled ? 0u : ODS_DISABLED),
                            window.handle, dc, client, 0};
        SendMessage(window.parent, WM_DRAWITEM, window.id, reinterpret_cast<LPARAM>(&draw));
        SelectObject(dc, oldFont);
        return;
    }
    std::string text = window.text;
    RECT textRect = client;
    if (IsPush(kind)) {
        FillRect(dc, &client, background);
        DrawPushButton(dc, client, kind == BS_DEFPUSHBUTTON, state.isPressed);
        // The label moves with the press, and the focus frame, which is worked out from textRect,
        // moves along.
        if (state.isPressed) {
            OffsetRect(&textRect, 1, 1);
        }
        SetTextColor(dc, GetSysColor(isEnabled ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
        DrawText(dc, text.c_str(), -1, &textRect, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    } else if (kind == BS_GROUPBOX) {
        FillRect(dc, &client, background);
        TEXTMETRIC metrics{};
        GetTextMetrics(dc, &metrics);
        // The top edge runs through the middle of the caption line: with a 16-pixel font it lies 8
        // pixels down.
        RECT frame{client.left, client.top + metrics.tmHeight / 2, client.right, client.bottom};
        FrameRect(dc, &frame, SystemColorBrush(COLOR_WINDOWFRAME));
        RECT label{client.left + 8, client.top, client.right - 8, client.top + metrics.tmHeight};
        // DT_CALCRECT draws nothing; it fits label to the text. Filling that rectangle then cuts
        // the gap in the frame line for the caption, so the frame has to be drawn first.
        DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE | DT_CALCRECT);
        FillRect(dc, &label, background);
        DrawText(dc, text.c_str(), -1, &label, DT_SINGLELINE);
    } else {
        FillRect(dc, &client, background);
        int boxY = (client.bottom - kBoxSize) / 2;
        bool isLeftText = (window.style & BS_LEFTTEXT) != 0;
        int boxX = isLeftText ? client.right - kBoxSize : 0;
        if (IsRadio(kind)) {
            DrawRadio(dc, boxX, boxY, state.check, state.isPressed);
        } else {
            DrawCheckBox(dc, boxX, boxY, state.check, state.isPressed);
        }
        // Four pixels separate box and text: in a client 100 wide the text spans 16 to 100, or 0
        // to 84 with BS_LEFTTEXT.
        textRect = isLeftText ? RECT{0, 0, client.right - kBoxSize - 4, client.bottom}
                              : RECT{kBoxSize + 4, 0, client.right, client.bottom};
        if (!isEnabled) {
            SetTextColor(dc, GetSysColor(COLOR_GRAYTEXT));
        }
        DrawText(dc, text.c_str(), -1, &textRect, DT_VCENTER | DT_SINGLELINE);
    }
    if (state.hasFocus && !text.empty() && kind != BS_GROUPBOX) {
        RECT extent = textRect;
        // textRect is the area the text was placed in, not its extent, so the text is measured
        // again for the frame to hug it.
        DrawText(dc, text.c_str(), -1, &extent, DT_SINGLELINE | DT_CALCRECT);
        int width = extent.right - extent.left;
        int height = extent.bottom - extent.top;
        // Repeats the centring DrawText did: text 16 high in an area of 24 starts 4 down. Push
        // buttons are centred across as well; the others start at the left.
        RECT focus{textRect.left, textRect.top + (textRect.bottom - textRect.top - height) / 2, 0, 0};
        if (IsPush(kind)) {
            focus.left = textRect.left + (textRect.right - textRect.left - width) / 2;
        }
        focus.right = focus.left + width;
        focus.bottom = focus.top + height;
        InflateRect(&focus, 1, 1);
        DrawFocusRect(dc, &focus);
    }
    SelectObject(dc, oldFont);
}

// Kinds without an auto style keep their check here, and the parent decides on BN_CLICKED whether
// to change it.
void Click(Window& window) {
    ButtonState& state = Buttons()[window.handle];
    DWORD kind = Kind(window);
    if (kind == BS_AUTOCHECKBOX) {
        state.check = state.check == 0 ? 1 : 0;
    } else if (kind == BS_AUTO3STATE) {
        // Steps 0, 1, 2 and back to 0.
        state.check = (state.check + 1) % 3;
    } else if (kind == BS_AUTORADIOBUTTON) {
        state.check = 1;
        // The other auto radio buttons of the group go off.
        Window* parent = FindWindowRecord(window.parent);
        if (parent != nullptr) {
            for (HWND sibling : parent->children) {
                Window* other = FindWindowRecord(sibling);
                // The check test comes last so that only a button that was on is changed and
                // redrawn.
                if (other != nullptr && other != &window && other->windowClass == window.windowClass &&
                    Kind(*other) == BS_AUTORADIOBUTTON && Buttons()[sibling].check != 0) {
                    Buttons()[sibling].check = 0;
                    RedrawControl(sibling);
                }
            }
        }
    }
    RedrawControl(window.handle);
    // Kept last: the parent's handler may destroy the button, and neither this function nor
    // ButtonProc uses the window or its state afterwards.
    NotifyParent(window.handle, BN_CLICKED);
}

// While the mouse is captured the pointer can be left of or above the client, so the halves of
// lParam are read as signed: 0xFFFB is -5. PtInRect leaves out the right and bottom edges, so a
// client 80 wide takes x from 0 to 79.
bool IsInside(HWND handle, LPARAM lParam) {
    RECT client;
    GetClientRect(handle, &client);
    POINT point{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
    return PtInRect(&client, point) != FALSE;
}

}  // namespace

// A handle without a window record is answered before the map is indexed, so it never gains an
// entry.
LRESULT ButtonProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    if (message == WM_NCCREATE) {
        Buttons()[handle] = ButtonState{};  // a handle used before starts afresh
    }
    ButtonState& state = Buttons()[handle];
    switch (message) {
    case WM_PAINT:
        PaintControl(handle, *window, Paint);
        return 0;
    // Paint fills the background itself; erasing first would only add flicker.
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE: {
        DWORD kind = Kind(*window);
        LRESULT code = DLGC_BUTTON;
        if (kind == BS_DEFPUSHBUTTON) code |= DLGC_DEFPUSHBUTTON;
        if (kind == BS_PUSHBUTTON) code |= DLGC_UNDEFPUSHBUTTON;
        if (IsRadio(kind)) code |= DLGC_RADIOBUTTON;
        return code;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Capture keeps moves and the release coming here when the pointer leaves the button. A
        // double click is taken as one more press, so that quick clicking loses no clicks.
        SetCapture(handle);
        SetFocus(handle);
        state.isTracking = true;
        state.isPressed = true;
        RedrawControl(handle);
        return 0;
    case WM_MOUSEMOVE:
        // Acts only when the pointer crosses the edge, not on each move.
        if (state.isTracking && state.isPressed != IsInside(handle, lParam)) {
            state.isPressed = !state.isPressed;
            RedrawControl(handle);
        }
        return 0;
    case WM_LBUTTONUP:
        if (state.isTracking) {
            state.isTracking = false;
            ReleaseCapture();
            // Remembered before the flag is cleared, because Click must run with the button
            // already raised. A release outside the button ends the press without a click.
            bool wasPressed = state.isPressed;
            state.isPressed = false;
            RedrawControl(handle);
            if (wasPressed && IsInside(handle, lParam)) {
                Click(*window);
            }
        }
        return 0;
    case WM_KEYDOWN:
        // Key repeat sends more WM_KEYDOWNs while Space is held; the isPressed test drops them.
        if (wParam == VK_SPACE && !state.isPressed) {
            state.isPressed = true;
            RedrawControl(handle);
        }
        return 0;
    case WM_KEYUP:
        // Space clicks on release, and only if its press was seen. Click asks for the redraw.
        if (wParam == VK_SPACE && state.isPressed) {
            state.isPressed = false;
            Click(*window);
        }
        return 0;
    case WM_SETFOCUS:
        state.hasFocus = true;
        RedrawControl(handle);
        return 0;
    case WM_KILLFOCUS:
        state.hasFocus = false;
        // Losing the focus abandons a mouse press without a click; with isTracking cleared, the
        // later WM_LBUTTONUP does nothing.
        if (state.isTracking) {
            state.isTracking = false;
            state.isPressed = false;
            ReleaseCapture();
        }
        RedrawControl(handle);
        return 0;
    case WM_ENABLE:
    case WM_SETTEXT: {
        // The default handling runs first so that the redraw shows the new text or enabled state.
        LRESULT result = DefWindowProc(handle, message, wParam, lParam);
        RedrawControl(handle);
        return result;
    }
    case WM_SETFONT:
        SetControlFont(handle, reinterpret_cast<HFONT>(wParam));
        if (lParam != 0) RedrawControl(handle);
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(window->font);
    case BM_GETCHECK:
        return static_cast<LRESULT>(state.check);
    case BM_SETCHECK:
        if (state.check != wParam) {
            state.check = static_cast<UINT>(wParam);
            RedrawControl(handle);
        }
        return 0;
    case BM_GETSTATE:
        // The check sits in the low two bits, with 4 for pressed and 8 for focus: a checked button
        // with the focus answers 9.
        return static_cast<LRESULT>(state.check | (state.isPressed ? 4 : 0) | (state.hasFocus ? 8 : 0));
    case BM_SETSTATE:
        // Changes the look alone: tracking is not started and no BN_CLICKED is sent.
        if (state.isPressed != (wParam != 0)) {
            state.isPressed = wParam != 0;
            RedrawControl(handle);
        }
        return 0;
    case BM_SETSTYLE:
        // Swaps the kind and keeps the other style bits: 0x50010000 with wParam 1 becomes
        // 0x50010001, a default push button.
        window->style = (window->style & ~0x0Fu) | (static_cast<DWORD>(wParam) & 0x0F);
        if (lParam != 0) RedrawControl(handle);
        return 0;
    case WM_NCDESTROY:
        // The state reference taken above is dead after this, so nothing may use it before
        // returning.
        Buttons().erase(handle);
        return 0;
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user
