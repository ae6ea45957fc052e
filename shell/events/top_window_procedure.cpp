// shell/events/top_window_procedure.cpp: VUMETOPCLIENTWNDPROC, a procedure for a
// top-level frame window of the player's own. No window class uses it: the
// frame window is a card-window class window. It is kept for a host that
// makes such a window, and becomes the frame window when there is none yet.
#include "shell/events/dispatch_internal.h"
#include "shell/menus/menus.h"
#include "shell/window_objects/message_windows.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows_internal.h"

namespace {

// Handles both kinds of record: a window with an object takes its limits from SetMaximisedSize,
// any other gets the screen's. The structure is filled first and DefWindowProc called last.
LRESULT OnGetMinMaxInfo(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    ObjectHandle object = ObjectOfWindow(record);
    if (object != nullptr) {
        // The height allowance is both sizing borders plus the caption, less one pixel: borders of
        // 4 and a caption of 19 give 2 * 4 + 19 - 1 = 26.
        const int borderHeight = 2 * GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) - 1;
        SetMaximisedSize(info, object, 2 * GetSystemMetrics(SM_CXFRAME), borderHeight);
    } else {
        info->ptMaxSize = POINT{GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        info->ptMaxPosition = POINT{0, 0};
        // The tracking limit equals the maximised size, so dragging a border cannot make the
        // window larger than the screen either.
        info->ptMaxTrackSize = info->ptMaxSize;
    }
    return DefWindowProc(window, WM_GETMINMAXINFO, wParam, lParam);
}

// Alt+F4 closes the hilited window, not this one.
LRESULT OnKeyDown(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    const bool isAltF4 = wParam == VK_F4 && (MessageModifiers() & kModifierAlt) != 0;
    if (!isAltF4) return HandleKeyMessage(window, message, wParam, lParam);
    WindowPortRecord* active = ActiveWindow();
    // With no active window the platform's own Alt+F4 handling applies, which ends in WM_CLOSE for
    // this window and so in a quit.
    if (active == nullptr) return DefWindowProc(window, message, wParam, lParam);
    // Posted, not sent: this key message is finished before the other window starts to close.
    PostMessage(active->frameWindow, WM_CLOSE, 0, 0);
    return 0;
}

}  // namespace

LRESULT VUMETOPCLIENTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WindowManagerState& windows = WindowManager();
    // Both fields must be empty, so a frame window already in place is never replaced. This comes
    // before the switch, so even the first message's case finds them set.
    if (windows.frameWindow == nullptr && windows.parentWindow == nullptr) {
        windows.frameWindow = window;
        windows.parentWindow = window;
    }
    BindPendingWindowRecord(window);
    // A hook that takes the message ends it here with 0, and none of the cases below run.
    if (OfferToMessageHooks(window, message, wParam, lParam, kHookFrameWindow)) return 0;
    WindowPortRecord* record = WindowFromHandle(window);
    switch (message) {
        case WM_CREATE:
            if (HMENU bar = MenuBarHandle()) SetMenu(window, bar);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_DESTROY:
            return HandleDestroy(window);
        case WM_SIZE:
            FitMessageWindowToScreen();
            return DefWindowProc(window, message, wParam, lParam);
        case WM_MOVE:
            SaveFrameRect();
            return DefWindowProc(window, message, wParam, lParam);
        case WM_ACTIVATE:
            // WA_INACTIVE is 0, which WM_NCACTIVATE reads as an inactive caption, so the active
            // window's title bar follows this window's activation.
            if (WindowPortRecord* active = ActiveWindow()) {
                SendMessage(active->frameWindow, WM_NCACTIVATE, wParam, lParam);
            }
            return DefWindowProc(window, message, wParam, lParam);
        case WM_PAINT: {
            PAINTSTRUCT paint;
            // Nothing is drawn, but the pair validates the update region; without it WM_PAINT
            // would keep coming.
            BeginPaint(window, &paint);
            EndPaint(window, &paint);
            return DefWindowProc(window, message, wParam, lParam);
        }
        case WM_CLOSE:
            // RequestQuit returns early once a quit was asked for, so this call is what stops the
            // loop again after a window refused to close. DefWindowProc is not called, as it would
            // destroy the window at once.
            StopMainLoop();
            RequestQuit();
            return 0;
        case WM_WININICHANGE:
            OnWinIniChange();
            return DefWindowProc(window, message, wParam, lParam);
        case WM_ACTIVATEAPP:
            if (HasLogicalPalette()) InvalidateChildWindows(window);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_GETMINMAXINFO:
            return OnGetMinMaxInfo(window, record, wParam, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            return OnKeyDown(window, message, wParam, lParam);
        case WM_CHAR:
            return HandleKeyMessage(window, message, wParam, lParam);
        case WM_COMMAND:
            PostMenuCommand(nullptr, wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP:
            // A nonzero high word marks the window's system menu, which is left alone.
            if (HIWORD(lParam) == 0 && PopUpMenuResult() == kNoPopUpTracked) {
                PrepareMenuForDisplay(HandleFromIndex<HMENU>(wParam));
            }
            return 0;
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            return HandlePaletteMessageFor(window, message, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}
