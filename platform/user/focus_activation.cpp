// platform/user/focus_activation.cpp: the active window, the focus and the
// capture. Activating a top-level window:
//   the old one: WM_NCACTIVATE(FALSE), WM_ACTIVATE(WA_INACTIVE, new);
//   when no window of the program was active: WM_ACTIVATEAPP(TRUE) to every
//   top-level window (WM_ACTIVATEAPP(FALSE) when none is left active);
//   the new one comes to the top, then WM_NCACTIVATE(TRUE),
//   WM_ACTIVATE(state, old) (whose default sets the focus on it) and
//   WM_QUERYNEWPALETTE.
// Focus moves with WM_KILLFOCUS to the old window, then WM_SETFOCUS to the new.
#include "platform/user/user_internal.h"

namespace user {
namespace {

// One state for the whole program. It holds handles rather than pointers, so a window destroyed in
// the meantime is noticed when FindWindowRecord finds no record. Handles are stored before
// messages go out, so a handler that asks already sees the new state.
struct FocusState {
    HWND active = nullptr;
    HWND focus = nullptr;
    HWND capture = nullptr;
};

FocusState& State() {
    static FocusState state;
    return state;
}

void SendActivateApp(BOOL isActive) {
    // Works on a copy because a handler may create, destroy or reorder top-level windows; the
    // lookup in the loop then skips those that are gone.
    std::vector<HWND> topLevel = DesktopRecord().children;
    for (HWND handle : topLevel) {
        Window* window = FindWindowRecord(handle);
        if (window != nullptr) {
            SendTo(*window, WM_ACTIVATEAPP, isActive, 0);
        }
    }
}

// The low word names the other window, the high word tells whether the receiving one is minimized:
// index 0x0104 and a minimized receiver give 0x00010104.
LPARAM OtherWindowParam(HWND other, const Window& window) {
    return MAKELPARAM(static_cast<WORD>(HandleIndex(other)),
                      window.showState == ShowState::Minimized ? 1 : 0);
}

}  // namespace

void ForgetFocusState() {
    State() = FocusState{};
}

// Null deactivates without a successor. Each message may run code that destroys a window or
// activates another, so the window and state.active are checked again between the steps, and a
// call that has been overtaken stops.
void ActivateWindow(Window* window, WPARAM how) {
    FocusState& state = State();
    HWND newHandle = window == nullptr ? nullptr : window->handle;
    if (newHandle == state.active) {
        return;
    }
    HWND oldHandle = state.active;
    Window* old = FindWindowRecord(oldHandle);
    // Set before the first message: a handler that activates the same window again then returns at
    // the test above instead of recursing.
    state.active = newHandle;
    if (old != nullptr) {
        SendTo(*old, WM_NCACTIVATE, FALSE, 0);
        if (FindWindowRecord(oldHandle) != nullptr) {
            SendTo(*old, WM_ACTIVATE, WA_INACTIVE, OtherWindowParam(newHandle, *old));
        }
    }
    if (window == nullptr) {
        if (oldHandle != nullptr) {
            SendActivateApp(FALSE);
        }
        if (state.focus != nullptr) {
            SetFocus(nullptr);
        }
        return;
    }
    // A window already in front needs no reordering. SWP_NOACTIVATE keeps SetWindowPos from
    // starting an activation of its own.
    if (DesktopRecord().children.empty() || DesktopRecord().children.front() != newHandle) {
        SetWindowPos(newHandle, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
    if (FindWindowRecord(newHandle) == nullptr || state.active != newHandle) {
        return;
    }
    // No window was active before, so the program as a whole becomes active.
    if (oldHandle == nullptr) {
        SendActivateApp(TRUE);
    }
    // The owner remembers its popup for GetLastActivePopup; the window itself is recorded as its
    // own below.
    if (Window* owner = FindWindowRecord(window->owner)) {
        owner->lastActivePopup = newHandle;
    }
    window->lastActivePopup = newHandle;
    SendTo(*window, WM_NCACTIVATE, TRUE, 0);
    if (FindWindowRecord(newHandle) != nullptr && state.active == newHandle) {
        SendTo(*window, WM_ACTIVATE, how, OtherWindowParam(oldHandle, *window));
    }
    if (FindWindowRecord(newHandle) != nullptr && state.active == newHandle) {
        SendTo(*window, WM_QUERYNEWPALETTE, 0, 0);
    }
}

void ActivateOtherWindow(Window& leaving) {
    // The owner first, then the topmost shown and enabled top-level window.
    Window* next = FindWindowRecord(leaving.owner);
    // An owner that is hidden, disabled or being destroyed can't take over, and the search moves
    // on to the other top-level windows.
    if (next == nullptr || (next->style & WS_VISIBLE) == 0 || (next->style & WS_DISABLED) != 0 ||
        next->isDestroying) {
        next = nullptr;
        // The front of the list is the topmost window, so the first match is the topmost
        // candidate. With no match next stays null and the program is left without an active
        // window.
        for (HWND handle : DesktopRecord().children) {
            Window* candidate = FindWindowRecord(handle);
            if (candidate != nullptr && candidate != &leaving && !candidate->isDestroying &&
                (candidate->style & WS_VISIBLE) != 0 && (candidate->style & WS_DISABLED) == 0) {
                next = candidate;
                break;
            }
        }
    }
    ActivateWindow(next, WA_ACTIVE);
}

// Moves the focus out of a window and its descendants. A child window passes it to its parent
// unless that is being destroyed; a top-level window leaves no focus.
void ForgetFocusIn(Window& window) {
    FocusState& state = State();
    if (state.focus == nullptr) {
        return;
    }
    if (state.focus == window.handle || IsChild(window.handle, state.focus)) {
        Window* parent = (window.style & WS_CHILD) != 0 ? FindWindowRecord(window.parent) : nullptr;
        SetFocus(parent != nullptr && !parent->isDestroying ? parent->handle : nullptr);
    }
}

}  // namespace user

using user::FindWindowRecord;
using user::Window;

// Returns the previously active window in both cases; a refused request shows only in
// GetActiveWindow.
HWND SetActiveWindow(HWND handle) {
    HWND old = user::State().active;
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || !user::IsTopLevel(*window) || (window->style & WS_DISABLED) != 0) {
        return old;
    }
    user::ActivateWindow(window, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    return user::State().active;
}

HWND SetFocus(HWND handle) {
    user::FocusState& state = user::State();
    HWND old = state.focus;
    if (handle == old) {
        return old;
    }
    Window* window = FindWindowRecord(handle);
    if (handle != nullptr) {
        if (window == nullptr || window->isDestroying) {
            return nullptr;
        }
        // Focus lives in the active window: activate its top-level window first.
        Window* top = user::TopLevelOf(window);
        if (top != nullptr && top->handle != state.active) {
            user::ActivateWindow(top, WA_ACTIVE);
            // Activation may already have moved the focus, since the default for WM_ACTIVATE sets
            // it. If it landed on this window the work is done; otherwise old is read again, so
            // that WM_KILLFOCUS goes to the window that has the focus now.
            if (state.focus == handle) {
                return old;
            }
            old = state.focus;
        }
    }
    // Stored before WM_KILLFOCUS, so GetFocus in that handler gives the new window.
    state.focus = handle;
    if (Window* previous = FindWindowRecord(old)) {
        user::SendTo(*previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(handle), 0);
    }
    // The handler of WM_KILLFOCUS may have moved the focus or destroyed this window; then
    // WM_SETFOCUS is not sent.
    if (state.focus == handle && FindWindowRecord(handle) != nullptr) {
        user::SendTo(*window, WM_SETFOCUS, reinterpret_cast<WPARAM>(old), 0);
    }
    return old;
}

HWND GetFocus() {
    return user::State().focus;
}

HWND SetCapture(HWND handle) {
    HWND old = user::State().capture;
    // An unknown handle clears the capture, so the mouse isn't tied to a window that doesn't
    // exist.
    user::State().capture = FindWindowRecord(handle) != nullptr ? handle : nullptr;
    return old;
}

void ReleaseCapture() {
    user::State().capture = nullptr;
}

HWND GetCapture() {
    return user::State().capture;
}

HWND GetLastActivePopup(HWND owner) {
    Window* window = FindWindowRecord(owner);
    if (window == nullptr) {
        return nullptr;
    }
    Window* popup = FindWindowRecord(window->lastActivePopup);
    // Falls back to the owner when the remembered popup is gone, hidden or disabled.
    if (popup == nullptr || (popup->style & WS_VISIBLE) == 0 || (popup->style & WS_DISABLED) != 0) {
        return owner;
    }
    return popup->handle;
}
