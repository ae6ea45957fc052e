// platform/user/def_window_proc.cpp: DefWindowProc, the behaviour every
// window has unless its procedure answers first: text, frame layout and
// hit-testing, frame drawing, erasing with the class brush, activation,
// cursors, the keyboard's Alt and F10 keys, and the system commands
// (moving, sizing, minimising, maximising, closing).
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/user/cursors.h"
#include "platform/user/menus.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Answers WM_GETTEXT. The buffer size counts the terminator, so at most bufferSize - 1 characters
// are copied and the answer leaves the terminator out: "Hello" with a size of 4 gives "Hel" and 3.
LRESULT CopyText(const std::string& text, WPARAM bufferSize, LPARAM buffer) {
    char* out = reinterpret_cast<char*>(buffer);
    // A size of 0 has to stop here, because bufferSize - 1 would wrap round to a huge unsigned
    // length.
    if (out == nullptr || bufferSize == 0) {
        return 0;
    }
    size_t length = std::min(text.size(), static_cast<size_t>(bufferSize) - 1);
    memcpy(out, text.data(), length);
    out[length] = '\0';
    return static_cast<LRESULT>(length);
}

// The answer tells the sender whether the background was filled: 0 when the class has no brush or
// there is no DC, which leaves the erasing to the painting code, and 1 after the fill.
LRESULT EraseBackground(Window& window, HDC dc) {
    HBRUSH brush = window.windowClass->info.hbrBackground;
    if (brush == nullptr || dc == nullptr) {
        return 0;
    }
    RECT client;
    GetClientRect(window.handle, &client);
    FillRect(dc, &client, brush);
    return 1;
}

// Chooses the pointer shape from the hit code in the low word of lParam; the high word is the
// mouse message that led here. A nonzero answer means the matter is settled, which is why a child
// passes on its parent's nonzero answer at once.
LRESULT SetCursorDefault(Window& window, WPARAM wParam, LPARAM lParam) {
    // The hit code is signed. HTERROR is -2 and arrives as 0xFFFE; without the cast to int16_t it
    // would read as 65534 and miss the test below.
    int hitCode = static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam)));
    UINT mouseMessage = HIWORD(static_cast<uintptr_t>(lParam));
    if ((window.style & WS_CHILD) != 0) {
        Window* parent = FindWindowRecord(window.parent);
        if (parent != nullptr && SendTo(*parent, WM_SETCURSOR, wParam, lParam) != 0) {
            return TRUE;
        }
    }
    if (hitCode == HTERROR) {
        // A click on a window that a modal window disabled: beep, and
        // bring the modal window forward.
        if (mouseMessage == WM_LBUTTONDOWN || mouseMessage == WM_RBUTTONDOWN || mouseMessage == WM_MBUTTONDOWN) {
            MessageBeep(0);
            Window* top = TopLevelOf(&window);
            HWND popup = top == nullptr ? nullptr : GetLastActivePopup(top->handle);
            // When the last active popup is the top-level window itself, no modal window is
            // waiting in front of it, so the beep is all that happens.
            if (popup != nullptr && popup != top->handle) {
                SetActiveWindow(popup);
            }
        }
        return FALSE;
    }
    if (hitCode == HTCLIENT) {
        if (window.windowClass->info.hCursor != nullptr) {
            SetCursor(window.windowClass->info.hCursor);
            return TRUE;
        }
        return FALSE;
    }
    // Outside the client area only the sizing borders have shapes of their own. The caption, menu,
    // scroll bars and the rest keep the arrow.
    LPCSTR shape = IDC_ARROW;
    switch (hitCode) {
    case HTLEFT:
    case HTRIGHT:
        shape = IDC_SIZEWE;
        break;
    case HTTOP:
    case HTBOTTOM:
        shape = IDC_SIZENS;
        break;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
        shape = IDC_SIZENWSE;
        break;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
        shape = IDC_SIZENESW;
        break;
    default:
        break;
    }
    SetCursor(LoadCursor(nullptr, shape));
    return TRUE;
}

// A child lets its ancestors decide first, since the message climbs one parent at a time. An
// answer of 0 counts as no opinion, and then the click activates the window and is still
// delivered.
LRESULT MouseActivateDefault(Window& window, WPARAM wParam, LPARAM lParam) {
    if ((window.style & WS_CHILD) != 0) {
        Window* parent = FindWindowRecord(window.parent);
        if (parent != nullptr) {
            LRESULT answer = SendTo(*parent, WM_MOUSEACTIVATE, wParam, lParam);
            if (answer != 0) {
                return answer;
            }
        }
    }
    return MA_ACTIVATE;
}

// Turns a press on the frame into a system command sent to the window itself, so that its
// procedure can intercept the move, size or menu before SystemCommand carries it out. Scroll bars
// are tracked directly and send no system command from here.
void NonClientButtonDown(Window& window, int hitCode, POINT screen) {
    HWND handle = window.handle;
    Window* top = TopLevelOf(&window);
    switch (hitCode) {
    case HTCAPTION:
        if (top != nullptr && (top->style & WS_CHILD) == 0) {
            SetActiveWindow(top->handle);
        }
        // Activation runs program code that may destroy this window, so the handle is looked up
        // again before the record is used.
        if (FindWindowRecord(handle) != nullptr) {
            SendTo(window, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        break;
    case HTSYSMENU:
    case HTMENU:
        if (top != nullptr && (top->style & WS_CHILD) == 0) {
            SetActiveWindow(top->handle);
        }
        if (FindWindowRecord(handle) != nullptr) {
            // The hit code travels in the low four bits of the command, which SystemCommand masks
            // off to find the command and reads back to learn whether the system menu or the menu
            // bar was pressed.
            SendTo(window, WM_SYSCOMMAND, SC_MOUSEMENU + static_cast<WPARAM>(hitCode),
                   MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        break;
    case HTVSCROLL:
    case HTHSCROLL:
        ClickScrollBar(window, hitCode, screen);
        break;
    case HTMINBUTTON:
    case HTMAXBUTTON:
        // The command goes out only if the tracking answers true; pressing the button is not
        // enough by itself.
        if (TrackCaptionButton(window, hitCode)) {
            WPARAM command = hitCode == HTMINBUTTON ? SC_MINIMIZE
                             : window.showState == ShowState::Maximized ? SC_RESTORE
                                                                        : SC_MAXIMIZE;
            SendTo(window, WM_SYSCOMMAND, command, MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        break;
    case HTLEFT:
    case HTRIGHT:
    case HTTOP:
    case HTTOPLEFT:
    case HTTOPRIGHT:
    case HTBOTTOM:
    case HTBOTTOMLEFT:
    case HTBOTTOMRIGHT:
        if (top != nullptr && (top->style & WS_CHILD) == 0) {
            SetActiveWindow(top->handle);
        }
        if (FindWindowRecord(handle) != nullptr) {
            // Numbers the borders from 1 in the low bits: HTLEFT (10) gives SC_SIZE + 1 and
            // HTBOTTOMRIGHT (17) gives SC_SIZE + 8. This relies on the eight border codes being
            // consecutive.
            SendTo(window, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hitCode - HTLEFT + 1),
                   MAKELPARAM(static_cast<WORD>(screen.x), static_cast<WORD>(screen.y)));
        }
        break;
    default:
        break;
    }
}

// Carries out WM_SYSCOMMAND. The screen point is read as signed words because coordinates can be
// negative on a desktop that extends left of or above the origin.
LRESULT SystemCommand(Window& window, WPARAM wParam, LPARAM lParam) {
    POINT screen{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                 static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
    // The low four bits carry a detail such as a hit code or border number, so they must be masked
    // before comparing: SC_MOVE + HTCAPTION is 0xF012 and matches SC_MOVE, 0xF010, only after the
    // mask.
    switch (wParam & 0xFFF0) {
    case SC_CLOSE:
        SendTo(window, WM_CLOSE, 0, 0);
        break;
    case SC_MOVE:
    case SC_SIZE:
        // The unmasked wParam is handed on, since its low bits say which border is being dragged.
        TrackMoveOrSize(window, wParam, screen);
        break;
    case SC_MOUSEMENU:
        TrackMenuBarWithMouse(window, static_cast<int>(wParam & 0x000F), screen);
        break;
    case SC_KEYMENU:
        TrackMenuBarWithKey(window, static_cast<int>(lParam & 0xFF));
        break;
    case SC_MINIMIZE:
        ShowWindow(window.handle, SW_MINIMIZE);
        break;
    case SC_MAXIMIZE:
        ShowWindow(window.handle, SW_SHOWMAXIMIZED);
        break;
    case SC_RESTORE:
        ShowWindow(window.handle, SW_RESTORE);
        break;
    default:
        break;
    }
    return 0;
}

// Handles Alt+F4, wherever in the window tree the focus is, by closing the top-level window. Bit
// 29 of lParam is set while Alt is down.
LRESULT SystemKeyDown(Window& window, WPARAM wParam, LPARAM lParam) {
    bool isAltHeld = (lParam & (1 << 29)) != 0;
    if (wParam == VK_F4 && isAltHeld) {
        Window* top = TopLevelOf(&window);
        if (top != nullptr && (top->windowClass->info.style & CS_NOCLOSE) == 0) {
            // The command is posted, so the window closes only after this key message has been
            // dealt with and not while its handlers are still running.
            PostMessage(top->handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    }
    return 0;
}

// Releasing Alt or F10 enters the menu bar with no letter chosen. Alt counts only if it was
// pressed alone, so that letting go after a combination such as Alt+F4 does not open the menu as
// well.
LRESULT SystemKeyUp(Window& window, WPARAM wParam) {
    if ((wParam == VK_MENU && AltWasPressedAlone()) || wParam == VK_F10) {
        Window* top = TopLevelOf(&window);
        if (top != nullptr) {
            SendTo(*top, WM_SYSCOMMAND, SC_KEYMENU, 0);
        }
    }
    return 0;
}

// Alt plus a character goes to the top-level window's menu as a mnemonic, with the character in
// the low byte of lParam. Alt+Space asks for the system menu, so it is dropped for a window that
// has none.
LRESULT SystemChar(Window& window, WPARAM wParam, LPARAM lParam) {
    bool isAltHeld = (lParam & (1 << 29)) != 0;
    if (!isAltHeld) {
        return 0;
    }
    Window* top = TopLevelOf(&window);
    if (top == nullptr) {
        return 0;
    }
    if (wParam == ' ' && (top->style & WS_SYSMENU) == 0) {
        return 0;
    }
    SendTo(*top, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LPARAM>(wParam & 0xFF));
    return 0;
}

}  // namespace
}  // namespace user

using user::FindWindowRecord;
using user::Window;

LRESULT DefWindowProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE: {
        auto* create = reinterpret_cast<const CREATESTRUCT*>(lParam);
        // The name may be a small integer in place of a pointer, and copying that as a string
        // would read an invalid address.
        if (create != nullptr && create->lpszName != nullptr && !IS_INTRESOURCE(create->lpszName)) {
            window->text = create->lpszName;
        }
        return TRUE;
    }
    case WM_NCCALCSIZE: {
        // A child window has no menu bar, so no room is reserved for one.
        HMENU menu = (window->style & WS_CHILD) == 0 ? window->menu : nullptr;
        RECT* rect = reinterpret_cast<RECT*>(lParam);
        // With a nonzero wParam, lParam points at NCCALCSIZE_PARAMS, whose first rectangle is the
        // proposed window rectangle; otherwise it points at a plain RECT. Either is rewritten in
        // place as the client rectangle, except that a minimised window keeps its rectangle
        // unchanged.
        if (wParam != 0) {
            rect = &reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)->rgrc[0];
        }
        if (rect != nullptr) {
            *rect = window->showState == user::ShowState::Minimized
                        ? *rect
                        : user::ClientRectForWindowRect(*rect, window->style, window->exStyle, menu);
        }
        return 0;
    }
    case WM_NCHITTEST:
        return user::HitTestNonClient(*window, {static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                                                static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))});
    case WM_NCPAINT:
        user::PaintNonClient(*window);
        return 0;
    case WM_NCACTIVATE:
        window->isActiveCaption = wParam != 0;
        user::PaintNonClient(*window);
        return TRUE;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE && window->showState != user::ShowState::Minimized) {
            SetFocus(handle);
        }
        return 0;
    case WM_MOUSEACTIVATE:
        return user::MouseActivateDefault(*window, wParam, lParam);
    case WM_SETCURSOR:
        return user::SetCursorDefault(*window, wParam, lParam);
    case WM_SETTEXT:
        window->text = lParam == 0 ? "" : reinterpret_cast<const char*>(lParam);
        // WS_CAPTION is made of two bits, one of which is WS_BORDER, so the whole mask is
        // compared. A plain border would pass a test for nonzero and repaint a frame that shows no
        // title.
        if (IsWindowVisible(handle) && (window->style & WS_CAPTION) == WS_CAPTION) {
            user::PaintNonClient(*window);
        }
        return TRUE;
    case WM_GETTEXT:
        return user::CopyText(window->text, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    case WM_PAINT: {
        PAINTSTRUCT paint;
        // The empty pair validates the update region. Without it the window would stay marked for
        // painting and WM_PAINT would keep coming.
        BeginPaint(handle, &paint);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_ERASEBKGND:
    case WM_ICONERASEBKGND:
        return user::EraseBackground(*window, reinterpret_cast<HDC>(wParam));
    case WM_WINDOWPOSCHANGED: {
        auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
        if (pos == nullptr) {
            return 0;
        }
        // The rectangle is copied before WM_SIZE goes out, because that handler may move or
        // destroy the window. WM_MOVE then reports the position this change produced, and is sent
        // only if the window still exists.
        RECT client = window->clientRect;
        if ((pos->flags & SWP_NOSIZE) == 0) {
            WPARAM kind = window->showState == user::ShowState::Minimized   ? SIZE_MINIMIZED
                          : window->showState == user::ShowState::Maximized ? SIZE_MAXIMIZED
                                                                            : SIZE_RESTORED;
            user::SendTo(*window, WM_SIZE, kind,
                         MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
        }
        if ((pos->flags & SWP_NOMOVE) == 0 && FindWindowRecord(handle) != nullptr) {
            user::SendTo(*window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(handle);
        return 0;
    case WM_NCLBUTTONDOWN:
        user::NonClientButtonDown(*window, static_cast<int>(wParam),
                                  {static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                                   static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))});
        return 0;
    case WM_NCLBUTTONDBLCLK:
        if (wParam == HTCAPTION && (window->style & WS_MAXIMIZEBOX) != 0) {
            user::SendTo(*window, WM_SYSCOMMAND,
                         window->showState == user::ShowState::Maximized ? SC_RESTORE : SC_MAXIMIZE, lParam);
        } else if (wParam == HTSYSMENU && (window->style & WS_SYSMENU) != 0) {
            user::SendTo(*window, WM_SYSCOMMAND, SC_CLOSE, lParam);
        }
        return 0;
    case WM_SYSCOMMAND:
        return user::SystemCommand(*window, wParam, lParam);
    case WM_SYSKEYDOWN:
        return user::SystemKeyDown(*window, wParam, lParam);
    case WM_SYSKEYUP:
    case WM_KEYUP:
        // Plain WM_KEYUP matters only for F10; other ordinary keys get 0.
        return message == WM_SYSKEYUP || wParam == VK_F10 ? user::SystemKeyUp(*window, wParam) : 0;
    case WM_SYSCHAR:
        return user::SystemChar(*window, wParam, lParam);
    case WM_CTLCOLOR: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return reinterpret_cast<LRESULT>(user::SystemColorBrush(COLOR_WINDOW));
    }
    case WM_CANCELMODE:
        // Only this window's own capture is released, so cancelling here does not break a drag
        // that belongs to another window.
        if (GetCapture() == handle) {
            ReleaseCapture();
        }
        return 0;
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
        return TRUE;
    default:
        return 0;
    }
}
