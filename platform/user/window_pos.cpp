// platform/user/window_pos.cpp: placing windows. SetWindowPos sends
// WM_WINDOWPOSCHANGING, recomputes the client area (WM_NCCALCSIZE), changes
// the z-order and visibility, activates when asked and sends
// WM_WINDOWPOSCHANGED, whose default handling sends WM_MOVE and WM_SIZE
// for the client area's changes. ShowWindow, MoveWindow and the rest go
// through it.
#include <algorithm>

#include "platform/user/user_internal.h"

namespace user {
namespace {

// Gives the wParam of WM_SIZE from showState; whatever is neither minimised nor maximised counts
// as restored.
WPARAM SizeKind(const Window& window) {
    switch (window.showState) {
    case ShowState::Minimized:
        return SIZE_MINIMIZED;
    case ShowState::Maximized:
        return SIZE_MAXIMIZED;
    default:
        return SIZE_RESTORED;
    }
}

// Owned windows ride above their owner when it comes to the top.
void LiftOwnedWindows(Window& owner) {
    Window& desktop = DesktopRecord();
    // Handles are gathered first because the loop below reorders desktop.children, which would
    // upset a walk over it.
    std::vector<HWND> owned;
    for (HWND handle : desktop.children) {
        Window* other = FindWindowRecord(handle);
        if (other != nullptr && other->owner == owner.handle) {
            owned.push_back(handle);
        }
    }
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        Window* other = FindWindowRecord(*it);
        std::vector<HWND>& siblings = desktop.children;
        siblings.erase(std::find(siblings.begin(), siblings.end(), *it));
        // Searched for after the erase, which moves later elements and invalidates iterators. The
        // front of the list is the top of the z-order, so inserting at the owner's place puts the
        // window directly above it.
        auto ownerAt = std::find(siblings.begin(), siblings.end(), owner.handle);
        siblings.insert(ownerAt, *it);
        // Windows owned by this one are lifted above it in the same way, down the whole chain of
        // owners.
        LiftOwnedWindows(*other);
    }
}

// A handle without a record counts as not topmost.
bool IsTopmost(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window != nullptr && (window->exStyle & WS_EX_TOPMOST) != 0;
}

// Centres the icon in the spacing cell at the bottom left of the parent's client area. With a
// parent 480 high, a spacing of 75 and an icon of 32, top is 480 - 75 + 21 = 426 and left is 21,
// so the answer is {21, 426, 53, 458}.
RECT IconRect(const Window& window) {
    Window* parent = FindWindowRecord(window.parent);
    int parentHeight = parent == nullptr ? 0 : parent->clientRect.bottom - parent->clientRect.top;
    int size = GetSystemMetrics(SM_CXICON);
    int top = parentHeight - GetSystemMetrics(SM_CYICONSPACING) + (GetSystemMetrics(SM_CYICONSPACING) - size) / 2;
    int left = (GetSystemMetrics(SM_CXICONSPACING) - size) / 2;
    return {left, top, left + size, top + size};
}

}  // namespace

// Works by handle and leaves window.parent as it is. A window that is not in the list is no error,
// so a second call changes nothing.
void UnlinkFromParent(Window& window) {
    Window* parent = FindWindowRecord(window.parent);
    if (parent == nullptr) {
        return;
    }
    auto& siblings = parent->children;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), window.handle), siblings.end());
}

// Takes the window out of its parent's list and puts it back at the asked place, so it is listed
// once however often this runs. HWND_TOP is the null handle, which is why a null insertAfter means
// the top.
void LinkIntoZOrder(Window& window, HWND insertAfter) {
    Window* parent = FindWindowRecord(window.parent);
    if (parent == nullptr) {
        return;
    }
    UnlinkFromParent(window);
    std::vector<HWND>& siblings = parent->children;
    bool isTopLevel = parent == &DesktopRecord();
    // Only children of the desktop can become topmost. For a deeper window HWND_TOPMOST is not
    // found among the siblings below, so it goes to the front without the style bit.
    if (insertAfter == HWND_TOPMOST && isTopLevel) {
        window.exStyle |= WS_EX_TOPMOST;
        insertAfter = HWND_TOP;
    } else if (insertAfter == HWND_NOTOPMOST) {
        window.exStyle &= ~WS_EX_TOPMOST;
        insertAfter = HWND_TOP;
    }
    // HWND_BOTTOM matches neither branch below and keeps this place at the end.
    auto place = siblings.end();
    if (insertAfter == HWND_TOP) {
        place = siblings.begin();
        // Below the topmost windows unless it is one of them.
        if (isTopLevel && (window.exStyle & WS_EX_TOPMOST) == 0) {
            // Steps over the topmost windows at the front: with T1 and T2 topmost, linking W into
            // T1, T2, A gives T1, T2, W, A.
            while (place != siblings.end() && IsTopmost(*place)) {
                ++place;
            }
        }
    } else if (insertAfter != HWND_BOTTOM) {
        // The window goes directly below the named one. If that is not a sibling, it goes to the
        // very front.
        auto after = std::find(siblings.begin(), siblings.end(), insertAfter);
        place = after == siblings.end() ? siblings.begin() : after + 1;
    }
    siblings.insert(place, window.handle);
}

// With a parent client area of 640 by 480 and a frame 4 thick, a maximised window is 648 by 488
// placed at -4, -4. The largest tracking size is measured from the screen even for a child. These
// are starting values; CreateWindowEx and ChangeShowState both let the procedure alter them
// through WM_GETMINMAXINFO.
MINMAXINFO DefaultMinMaxInfo(const Window& window) {
    MINMAXINFO info{};
    Window* parent = FindWindowRecord(window.parent);
    RECT parentClient = parent == nullptr ? RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)}
                                          : parent->clientRect;
    int parentWidth = parentClient.right - parentClient.left;
    int parentHeight = parentClient.bottom - parentClient.top;
    FrameLayout layout = FrameLayoutFor(window.style, window.exStyle, false);
    // A maximised window's frame lies just outside its parent's client area.
    info.ptMaxSize = {parentWidth + 2 * layout.frameX, parentHeight + 2 * layout.frameY};
    info.ptMaxPosition = {-layout.frameX, -layout.frameY};
    info.ptMinTrackSize = {GetSystemMetrics(SM_CXMINTRACK), GetSystemMetrics(SM_CYMINTRACK)};
    info.ptMaxTrackSize = {GetSystemMetrics(SM_CXSCREEN) + 2 * layout.frameX,
                           GetSystemMetrics(SM_CYSCREEN) + 2 * layout.frameY};
    return info;
}

void SendSizeAndMove(Window& window) {
    // Copied so that WM_MOVE reports the same client area as WM_SIZE, even if the WM_SIZE handler
    // changes the record.
    RECT client = window.clientRect;
    SendTo(window, WM_SIZE, SizeKind(window),
           MAKELPARAM(static_cast<WORD>(client.right - client.left), static_cast<WORD>(client.bottom - client.top)));
    if (FindWindowRecord(window.handle) != nullptr) {
        SendTo(window, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(client.left), static_cast<WORD>(client.top)));
    }
}

// Changes the record only; SetWindowPos does the redrawing and the activation afterwards. `pos`
// goes both ways: its flags are corrected here and then travel on in WM_WINDOWPOSCHANGED.
void ApplyWindowPos(Window& window, WINDOWPOS& pos) {
    RECT oldClient = window.clientRect;
    // The client area is worked out again for a move or a resize, or when SWP_FRAMECHANGED asks
    // for it with neither.
    if ((pos.flags & (SWP_NOSIZE | SWP_NOMOVE)) != (SWP_NOSIZE | SWP_NOMOVE) ||
        (pos.flags & SWP_FRAMECHANGED) != 0) {
        RECT rect = window.windowRect;
        if ((pos.flags & SWP_NOMOVE) == 0) {
            OffsetRect(&rect, pos.x - window.windowRect.left, pos.y - window.windowRect.top);
        }
        // Measured from the rectangle after the move, so the order matters: moved from left 10 to
        // 50 with a width of 100, the right edge is 150. A negative size counts as 0.
        if ((pos.flags & SWP_NOSIZE) == 0) {
            rect.right = rect.left + std::max(pos.cx, 0);
            rect.bottom = rect.top + std::max(pos.cy, 0);
        }
        window.windowRect = rect;
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = rect;
        params.rgrc[1] = window.windowRect;
        params.rgrc[2] = oldClient;
        params.lppos = &pos;
        SendTo(window, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        // The procedure's answer in the first rectangle is the new client area, relative to the
        // parent's client area like windowRect.
        window.clientRect = params.rgrc[0];
    }
    // WM_MOVE and WM_SIZE follow the client area, whatever the flags said.
    RECT client = window.clientRect;
    // A frame change alone can get here with SWP_NOSIZE set: if the client width goes from 100 to
    // 92, the bit is cleared and the default handling sends WM_SIZE. These two tests only clear
    // bits, they set none.
    if (client.right - client.left != oldClient.right - oldClient.left ||
        client.bottom - client.top != oldClient.bottom - oldClient.top) {
        pos.flags &= ~SWP_NOSIZE;
    }
    if (client.left != oldClient.left || client.top != oldClient.top) {
        pos.flags &= ~SWP_NOMOVE;
    }
    if ((pos.flags & SWP_NOZORDER) == 0) {
        LinkIntoZOrder(window, pos.hwndInsertAfter);
        if (IsTopLevel(window) && (pos.flags & SWP_NOOWNERZORDER) == 0) {
            LiftOwnedWindows(window);
        }
    }
    // Showing wins if both bits are left; SetWindowPos has already dropped the one that would
    // change nothing.
    if ((pos.flags & SWP_SHOWWINDOW) != 0) {
        window.style |= WS_VISIBLE;
    } else if ((pos.flags & SWP_HIDEWINDOW) != 0) {
        window.style &= ~WS_VISIBLE;
    }
}

// Minimises, maximises or restores: answers the window rectangle it takes.
RECT ChangeShowState(Window& window, ShowState state) {
    // Saved only when leaving the normal state. A window that is maximised, then minimised, then
    // restored gets its first rectangle back, not the maximised one or the icon's.
    if (window.showState == ShowState::Normal) {
        window.restoreRect = window.windowRect;
    }
    // State and style change before the limits are asked for, because DefaultMinMaxInfo works out
    // the frame from window.style. windowRect is left for SetWindowPos to set from the answer.
    window.showState = state;
    window.style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
    switch (state) {
    case ShowState::Minimized:
        window.style |= WS_MINIMIZE;
        return IconRect(window);
    case ShowState::Maximized: {
        window.style |= WS_MAXIMIZE;
        MINMAXINFO info = DefaultMinMaxInfo(window);
        SendTo(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        return {info.ptMaxPosition.x, info.ptMaxPosition.y, info.ptMaxPosition.x + info.ptMaxSize.x,
                info.ptMaxPosition.y + info.ptMaxSize.y};
    }
    default:
        return window.restoreRect;
    }
}

}  // namespace user

using user::FindWindowRecord;
using user::Window;

BOOL SetWindowPos(HWND handle, HWND insertAfter, int x, int y, int width, int height, UINT flags) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || handle == GetDesktopWindow()) {
        return FALSE;
    }
    bool wasVisible = (window->style & WS_VISIBLE) != 0;
    WINDOWPOS pos{handle, insertAfter, x, y, width, height, flags};
    // Showing a visible window or hiding a hidden one is dropped, so the flags the handlers see
    // speak of a real change.
    if (wasVisible) {
        pos.flags &= ~SWP_SHOWWINDOW;
    } else {
        pos.flags &= ~SWP_HIDEWINDOW;
    }
    // A window cannot follow itself: LinkIntoZOrder would unlink it first, fail to find it and
    // move it to the front.
    if (insertAfter == handle) {
        pos.flags |= SWP_NOZORDER;
    }
    RECT rect = window->windowRect;
    // An unchanged size or place becomes a flag, so a call that changes neither skips
    // WM_NCCALCSIZE unless the frame changed.
    if (rect.right - rect.left == width && rect.bottom - rect.top == height) {
        pos.flags |= SWP_NOSIZE;
    }
    if (rect.left == x && rect.top == y) {
        pos.flags |= SWP_NOMOVE;
    }
    // The procedure may rewrite place, size, order and flags, so the work below reads `pos` and
    // not the arguments.
    user::SendTo(*window, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&pos));
    if (FindWindowRecord(handle) == nullptr) {
        return FALSE;
    }
    // Taken before ApplyWindowPos overwrites the rectangle, since the redrawing needs the area the
    // window used to cover.
    RECT oldScreen = user::WindowRectOnScreen(*window);
    user::ApplyWindowPos(*window, pos);
    std::vector<user::PlacedArea> placed = user::RedrawAfterPlacement(*window, oldScreen, wasVisible, pos.flags);
    bool isVisible = (window->style & WS_VISIBLE) != 0;
    // A window that was hidden gives up activation even under SWP_NOACTIVATE, which ShowWindow
    // passes with SW_HIDE.
    if (wasVisible && !isVisible) {
        if (GetActiveWindow() == handle) {
            user::ActivateOtherWindow(*window);
        }
    } else if ((pos.flags & SWP_NOACTIVATE) == 0 && isVisible) {
        if (user::IsTopLevel(*window)) {
            user::ActivateWindow(window, WA_ACTIVE);
        } else {
            user::SendTo(*window, WM_CHILDACTIVATE, 0, 0);
        }
    }
    // Frames and backgrounds are drawn inside the call, after activation;
    // only WM_PAINT waits for the queue.
    user::EraseNow(placed);
    // Activation and erasing can run the program's handlers, so the window is looked up before the
    // last message.
    if (FindWindowRecord(handle) != nullptr) {
        user::SendTo(*window, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&pos));
    }
    return TRUE;
}

// Turns the command into flags and a rectangle for one SetWindowPos call. The answer is whether
// the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND handle, int command) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || handle == GetDesktopWindow()) {
        return FALSE;
    }
    BOOL wasVisible = (window->style & WS_VISIBLE) != 0 ? TRUE : FALSE;
    UINT flags = 0;
    RECT place = window->windowRect;
    bool mustShow = true;
    switch (command) {
    case SW_HIDE:
        // Hiding a hidden window sends no message at all.
        if (!wasVisible) {
            return FALSE;
        }
        mustShow = false;
        flags = SWP_HIDEWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
    case SW_SHOWMINNOACTIVE:
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
        flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        // Of the three minimising commands only SW_SHOWMINIMIZED activates the window.
        if (command != SW_SHOWMINIMIZED) {
            flags |= SWP_NOACTIVATE;
        }
        // In a window that is already minimised, the place and size are left alone and only the
        // visibility and frame are dealt with.
        if (window->showState != user::ShowState::Minimized) {
            place = user::ChangeShowState(*window, user::ShowState::Minimized);
        } else {
            flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
        break;
    case SW_SHOWMAXIMIZED:
        flags = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
        if (window->showState != user::ShowState::Maximized) {
            place = user::ChangeShowState(*window, user::ShowState::Maximized);
        } else {
            flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
        break;
    case SW_SHOWNA:
        flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;
        break;
    case SW_SHOW:
        // Unlike SW_SHOWNA this leaves out SWP_NOZORDER and SWP_NOACTIVATE, so a top-level window
        // also comes to the top and is activated.
        flags = SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE;
        break;
    case SW_SHOWNOACTIVATE:
    case SW_SHOWNORMAL:
    case SW_RESTORE:
        flags = SWP_SHOWWINDOW;
        if (command == SW_SHOWNOACTIVATE) {
            flags |= SWP_NOACTIVATE | SWP_NOZORDER;
        }
        // ChangeShowState answers restoreRect here, from the minimised and the maximised state
        // alike. The frame flag forces the client area to be worked out again.
        if (window->showState != user::ShowState::Normal) {
            place = user::ChangeShowState(*window, user::ShowState::Normal);
            flags |= SWP_FRAMECHANGED;
        } else {
            flags |= SWP_NOMOVE | SWP_NOSIZE;
        }
        break;
    default:
        return wasVisible;
    }
    // Showing or hiding a child changes neither its place among its siblings nor the activation,
    // whatever the command said.
    if ((window->style & WS_CHILD) != 0) {
        flags |= SWP_NOACTIVATE | SWP_NOZORDER;
    }
    // Sent only when the visibility will change: maximising a visible window sends no
    // WM_SHOWWINDOW.
    if (mustShow != (wasVisible != FALSE)) {
        user::SendTo(*window, WM_SHOWWINDOW, mustShow ? TRUE : FALSE, 0);
        if (FindWindowRecord(handle) == nullptr) {
            return wasVisible;
        }
    }
    SetWindowPos(handle, HWND_TOP, place.left, place.top, place.right - place.left, place.bottom - place.top, flags);
    window = FindWindowRecord(handle);
    // A hidden child passes focus held by it or its children to its parent. The record is looked
    // up again because SetWindowPos ran handlers that may have destroyed it.
    if (!mustShow && window != nullptr && (window->style & WS_CHILD) != 0) {
        HWND focus = GetFocus();
        if (focus == handle || IsChild(handle, focus)) {
            SetFocus(window->parent);
        }
    }
    return wasVisible;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL repaint) {
    // SWP_NOZORDER makes the null insertAfter below harmless; without it the window would go to
    // the top.
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    if (!repaint) {
        flags |= SWP_NOREDRAW;
    }
    return SetWindowPos(window, nullptr, x, y, width, height, flags);
}

// Without SWP_NOACTIVATE a visible top-level window is activated as well, and the windows it owns
// rise with it.
BOOL BringWindowToTop(HWND window) {
    return SetWindowPos(window, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// Minimises the window and destroys nothing. TRUE says only that the window existed.
BOOL CloseWindow(HWND window) {
    if (FindWindowRecord(window) == nullptr) {
        return FALSE;
    }
    ShowWindow(window, SW_MINIMIZE);
    return TRUE;
}

BOOL OpenIcon(HWND window) {
    if (FindWindowRecord(window) == nullptr) {
        return FALSE;
    }
    // Goes back to the normal state from the maximised one as well as from the icon, and activates
    // a top-level window.
    ShowWindow(window, SW_SHOWNORMAL);
    return TRUE;
}

// The stored rectangle is relative to the parent's client area and is answered in screen
// coordinates. For an unknown window `rect` is left unwritten.
void GetWindowRect(HWND handle, RECT* rect) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || rect == nullptr) {
        return;
    }
    *rect = user::WindowRectOnScreen(*window);
}

// The corner is 0, 0 by definition, so right and bottom are the width and height.
void GetClientRect(HWND handle, RECT* rect) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || rect == nullptr) {
        return;
    }
    *rect = {0, 0, window->clientRect.right - window->clientRect.left,
             window->clientRect.bottom - window->clientRect.top};
}

void ClientToScreen(HWND handle, POINT* point) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || point == nullptr) {
        return;
    }
    // With the client area at 100, 80 on the screen, the client point 5, 5 becomes 105, 85;
    // ScreenToClient subtracts the same origin.
    POINT origin = user::ClientOriginOnScreen(*window);
    point->x += origin.x;
    point->y += origin.y;
}

void ScreenToClient(HWND handle, POINT* point) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr || point == nullptr) {
        return;
    }
    POINT origin = user::ClientOriginOnScreen(*window);
    point->x -= origin.x;
    point->y -= origin.y;
}

// Null stands for the desktop, whose client origin is the screen's. Between client areas at 100,
// 80 and 60, 50 each point moves by 40, 30. An unknown window leaves the points unchanged.
void MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    Window* source = FindWindowRecord(from == nullptr ? GetDesktopWindow() : from);
    Window* target = FindWindowRecord(to == nullptr ? GetDesktopWindow() : to);
    if (source == nullptr || target == nullptr || points == nullptr) {
        return;
    }
    POINT a = user::ClientOriginOnScreen(*source);
    POINT b = user::ClientOriginOnScreen(*target);
    for (UINT i = 0; i < count; ++i) {
        points[i].x += a.x - b.x;
        points[i].y += a.y - b.y;
    }
}
