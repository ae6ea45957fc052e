// platform/user/scroll_bar.cpp: the standard scroll bars of a window's
// frame. Each is an arrow box at both ends (SM_CYVSCROLL long), the track
// between in COLOR_SCROLLBAR and, when the range is not empty, a raised
// thumb at the position's share of the track. A press on an arrow sends
// SB_LINEUP / SB_LINEDOWN, on the track SB_PAGEUP / SB_PAGEDOWN, on the
// thumb a drag of it; then SB_ENDSCROLL. The SCROLLBAR control is the same
// bar filling its client area, telling its parent.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/controls_internal.h"

namespace user {
namespace {

bool IsBarControl(const Window& window) {
    return window.windowClass != nullptr && window.windowClass->info.lpfnWndProc == ScrollBarProc;
}

bool IsVerticalControl(const Window& window) {
    return (window.style & SBS_VERT) != 0;
}

// SB_CTL works only on a SCROLLBAR control and picks the state its SBS_VERT style names. Null
// means there is no such bar, and the Set and Get functions then change nothing or answer 0.
ScrollState* StateOf(Window& window, int bar) {
    if (bar == SB_CTL) {
        if (!IsBarControl(window)) {
            return nullptr;
        }
        return IsVerticalControl(window) ? &window.verticalScroll : &window.horizontalScroll;
    }
    return bar == SB_VERT ? &window.verticalScroll : bar == SB_HORZ ? &window.horizontalScroll : nullptr;
}

// The bar's rectangle: a frame bar's in window coordinates, a control's (its
// whole client area) in client coordinates; empty when there is none.
RECT BarRect(const Window& window, bool isVertical) {
    if (IsBarControl(window)) {
        if (isVertical != IsVerticalControl(window)) {
            return {0, 0, 0, 0};
        }
        RECT client = ClientRectOnScreen(window);
        return {0, 0, client.right - client.left, client.bottom - client.top};
    }
    RECT windowRect = WindowRectOnScreen(window);
    RECT client = ClientRectOnScreen(window);
    // In window coordinates the frame bars sit just outside the client area. With the client area
    // at (4, 20, 184, 180) and a bar width of 16, the vertical bar is (184, 20, 200, 180).
    OffsetRect(&client, -windowRect.left, -windowRect.top);
    if (isVertical && (window.style & WS_VSCROLL) != 0) {
        return {client.right, client.top, client.right + GetSystemMetrics(SM_CXVSCROLL), client.bottom};
    }
    if (!isVertical && (window.style & WS_HSCROLL) != 0) {
        return {client.left, client.bottom, client.right, client.bottom + GetSystemMetrics(SM_CYHSCROLL)};
    }
    return {0, 0, 0, 0};
}

// The screen point BarRect's coordinates start from.
POINT BarOrigin(const Window& window) {
    if (IsBarControl(window)) {
        return ClientOriginOnScreen(window);
    }
    RECT windowRect = WindowRectOnScreen(window);
    return {windowRect.left, windowRect.top};
}

// A frame bar tells its own window; a control tells its parent and names
// itself in HIWORD(lParam).
void NotifyScroll(HWND handle, bool isVertical, WPARAM code, int position) {
    // Looked up by handle at each call, because an earlier notification may have destroyed the
    // window.
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return;
    }
    UINT message = isVertical ? WM_VSCROLL : WM_HSCROLL;
    // Only 16 bits of the position travel in the message, so a larger value is cut off.
    WORD low = static_cast<WORD>(position);
    if (!IsBarControl(*window)) {
        SendTo(*window, message, code, MAKELPARAM(low, 0));
    } else if (window->parent != nullptr) {
        SendMessage(window->parent, message, code, MAKELPARAM(low, static_cast<WORD>(HandleIndex(handle))));
    }
}

struct BarParts {
    RECT first;   // the up or left arrow
    RECT last;    // the down or right arrow
    RECT track;   // between them
    RECT thumb;   // empty when the range is
};

BarParts PartsOf(const Window& window, bool isVertical) {
    RECT bar = BarRect(window, isVertical);
    const ScrollState& state = isVertical ? window.verticalScroll : window.horizontalScroll;
    BarParts parts{};
    int length = isVertical ? bar.bottom - bar.top : bar.right - bar.left;
    // On a short bar each arrow gets at most half the length, so the two do not overlap and the
    // track shrinks to a pixel or nothing.
    int arrow = std::min(isVertical ? GetSystemMetrics(SM_CYVSCROLL) : GetSystemMetrics(SM_CXHSCROLL), length / 2);
    int thickness = isVertical ? bar.right - bar.left : bar.bottom - bar.top;
    if (isVertical) {
        parts.first = {bar.left, bar.top, bar.right, bar.top + arrow};
        parts.last = {bar.left, bar.bottom - arrow, bar.right, bar.bottom};
        parts.track = {bar.left, bar.top + arrow, bar.right, bar.bottom - arrow};
    } else {
        parts.first = {bar.left, bar.top, bar.left + arrow, bar.bottom};
        parts.last = {bar.right - arrow, bar.top, bar.right, bar.bottom};
        parts.track = {bar.left + arrow, bar.top, bar.right - arrow, bar.bottom};
    }
    int range = state.maximum - state.minimum;
    int trackLength = isVertical ? parts.track.bottom - parts.track.top : parts.track.right - parts.track.left;
    // The thumb is a square as long as the bar is thick. Without a range, or with a track too
    // short to hold it, its rectangle stays empty, and callers test for that.
    if (range > 0 && trackLength >= thickness) {
        // The thumb travels over the track less its own length. With a track of 168, a thickness
        // of 16, range 0 to 100 and position 25, the offset is 25 * 152 / 100 = 38. The 64-bit
        // product keeps a large range from overflowing.
        int offset = static_cast<int>(static_cast<int64_t>(state.position - state.minimum) * (trackLength - thickness) / range);
        if (isVertical) {
            parts.thumb = {bar.left, parts.track.top + offset, bar.right, parts.track.top + offset + thickness};
        } else {
            parts.thumb = {parts.track.left + offset, bar.top, parts.track.left + offset + thickness, bar.bottom};
        }
    }
    return parts;
}

void DrawBar(const Window& window, HDC dc, bool isVertical) {
    RECT bar = BarRect(window, isVertical);
    if (IsRectEmpty(&bar)) {
        return;
    }
    BarParts parts = PartsOf(window, isVertical);
    FillWithSystemColor(dc, parts.track, COLOR_SCROLLBAR);
    DrawArrowBox(dc, parts.first, false, isVertical ? 2 : 4);
    DrawArrowBox(dc, parts.last, false, isVertical ? 1 : 5);
    if (!IsRectEmpty(&parts.thumb)) {
        DrawArrowBox(dc, parts.thumb, false, 0);
    }
}

// Follows the thumb with the mouse until the release: SB_THUMBTRACK with
// each new position, SB_THUMBPOSITION at the release, then SB_ENDSCROLL.
void DragThumb(Window& window, bool isVertical, POINT start) {
    HWND handle = window.handle;
    const ScrollState& state = isVertical ? window.verticalScroll : window.horizontalScroll;
    BarParts parts = PartsOf(window, isVertical);
    int thickness = isVertical ? parts.thumb.bottom - parts.thumb.top : parts.thumb.right - parts.thumb.left;
    int trackLength = (isVertical ? parts.track.bottom - parts.track.top : parts.track.right - parts.track.left) - thickness;
    int thumbStart = isVertical ? parts.thumb.top - parts.track.top : parts.thumb.left - parts.track.left;
    // Range and position are taken once, so a range changed during the drag does not affect it,
    // and no reference into the window is used once messages start running.
    int minimum = state.minimum;
    int range = state.maximum - state.minimum;
    int position = state.position;
    // Capture brings the moves and the release here even when the mouse leaves the window.
    SetCapture(handle);
    MSG msg;
    for (;;) {
        if (!GetMessage(&msg, nullptr, 0, 0)) {
            // The quit message was consumed here, so it is posted again for the outer loop to end
            // on.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (msg.message != WM_MOUSEMOVE && msg.message != WM_LBUTTONUP) {
            // Messages other than the mouse's are dispatched, so painting goes on during the drag;
            // the remaining mouse messages are dropped.
            if (msg.message < WM_MOUSEFIRST || msg.message > WM_MOUSELAST) {
                TranslateMessage(&msg);
                DispatchMessage(&msg);
            }
            continue;
        }
        int moved = isVertical ? msg.pt.y - start.y : msg.pt.x - start.x;
        // Adding the movement to the thumb's starting offset keeps the grabbed point under the
        // mouse, and the clamp holds the thumb inside the track.
        int offset = std::clamp(thumbStart + moved, 0, std::max(trackLength, 0));
        // The inverse of the formula in PartsOf, rounded to nearest since that one rounds down.
        // With 152 pixels of travel and range 0 to 100, position 1 is drawn at offset 1; (100 +
        // 76) / 152 gives back 1, where plain division would give 0.
        int next = trackLength <= 0 ? minimum
                                    : minimum + static_cast<int>((static_cast<int64_t>(offset) * range + trackLength / 2) / trackLength);
        if (FindWindowRecord(handle) == nullptr) {
            break;
        }
        if (msg.message == WM_LBUTTONUP) {
            NotifyScroll(handle, isVertical, SB_THUMBPOSITION, next);
            break;
        }
        if (next != position) {
            position = next;
            NotifyScroll(handle, isVertical, SB_THUMBTRACK, next);
        }
    }
    // A notified window may have moved the capture elsewhere, so it is released only if still held
    // here.
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    NotifyScroll(handle, isVertical, SB_ENDSCROLL, 0);
}

// A control is repainted through WM_PAINT, without an erase. A frame bar lies outside the client
// area, which is all an invalidated rectangle covers, so it goes through PaintNonClient.
void RedrawBar(Window& window, int bar) {
    if (bar == SB_CTL) {
        InvalidateRect(window.handle, nullptr, FALSE);
    } else {
        PaintNonClient(window);
    }
}

}  // namespace

void DrawScrollBars(Window& window, HDC windowDC) {
    DrawBar(window, windowDC, true);
    DrawBar(window, windowDC, false);
    RECT vertical = BarRect(window, true);
    RECT horizontal = BarRect(window, false);
    // Each bar is only as long as the client area, so with both present the corner between them
    // belongs to neither and is filled here.
    if (!IsRectEmpty(&vertical) && !IsRectEmpty(&horizontal)) {
        FillWithSystemColor(windowDC, {vertical.left, horizontal.top, vertical.right, horizontal.bottom}, COLOR_BTNFACE);
    }
}

void ClickScrollBar(Window& window, int hitCode, POINT screen) {
    bool isVertical = hitCode == HTVSCROLL;
    POINT origin = BarOrigin(window);
    POINT local{screen.x - origin.x, screen.y - origin.y};
    BarParts parts = PartsOf(window, isVertical);
    WPARAM code;
    if (PtInRect(&parts.first, local)) {
        code = SB_LINEUP;
    } else if (PtInRect(&parts.last, local)) {
        code = SB_LINEDOWN;
    } else if (IsRectEmpty(&parts.thumb)) {
        return;
    } else if (PtInRect(&parts.thumb, local)) {
        DragThumb(window, isVertical, screen);
        return;
    } else {
        bool isBefore = isVertical ? local.y < parts.thumb.top : local.x < parts.thumb.left;
        code = isBefore ? SB_PAGEUP : SB_PAGEDOWN;
    }
    // The handle is kept because the first notification may destroy the window, after which the
    // reference is dead.
    HWND handle = window.handle;
    NotifyScroll(handle, isVertical, code, 0);
    NotifyScroll(handle, isVertical, SB_ENDSCROLL, 0);
}

LRESULT ScrollBarProc(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    Window* window = FindWindowRecord(handle);
    if (window == nullptr) {
        return 0;
    }
    bool isVertical = IsVerticalControl(*window);
    switch (message) {
    case WM_CREATE:
        // The range starts empty, so no thumb shows until SetScrollRange gives one.
        window->verticalScroll = ScrollState{0, 0, 0};
        window->horizontalScroll = ScrollState{0, 0, 0};
        return 0;
    case WM_ERASEBKGND:
        return 1;  // the bar covers its whole client area
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(handle, &paint);
        DrawBar(*window, dc, isVertical);
        EndPaint(handle, &paint);
        return 0;
    }
    case WM_LBUTTONDOWN:
    // A fast second press can arrive as a double click and has to act like a plain press, or
    // repeated clicks on an arrow would be lost.
    case WM_LBUTTONDBLCLK: {
        // The coordinates are signed 16-bit halves: 0xFFFF is -1, not 65535.
        POINT screen{static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                     static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam)))};
        ClientToScreen(handle, &screen);
        ClickScrollBar(*window, isVertical ? HTVSCROLL : HTHSCROLL, screen);
        return 0;
    }
    // FIXME: no keyboard interface yet (arrow keys on a focused bar): no
    // dialog of ours gives a bar the focus.
    case SBM_SETPOS:
        // The position is in wParam and the redraw flag in lParam; SBM_SETRANGE has its values and
        // flag the other way round.
        return SetScrollPos(handle, SB_CTL, static_cast<int16_t>(wParam), lParam != 0 ? TRUE : FALSE);
    case SBM_GETPOS:
        return GetScrollPos(handle, SB_CTL);
    case SBM_SETRANGE:
        SetScrollRange(handle, SB_CTL, static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                       static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))), wParam != 0 ? TRUE : FALSE);
        return 0;
    case SBM_GETRANGE: {
        int minimum = 0;
        int maximum = 0;
        GetScrollRange(handle, SB_CTL, &minimum, &maximum);
        // Both limits are packed as 16-bit words: a range of -1 to 10 gives 0xFFFF low and 0x000A
        // high.
        return MAKELONG(static_cast<WORD>(minimum), static_cast<WORD>(maximum));
    }
    default:
        return DefWindowProc(handle, message, wParam, lParam);
    }
}

}  // namespace user

using user::FindWindowRecord;

int SetScrollPos(HWND handle, int bar, int position, BOOL redraw) {
    user::Window* window = FindWindowRecord(handle);
    user::ScrollState* state = window == nullptr ? nullptr : user::StateOf(*window, bar);
    if (state == nullptr) {
        return 0;
    }
    int old = state->position;
    // Keeps the position within the range, so setting 150 in a range of 0 to 100 stores 100. The
    // inner max keeps the upper bound from falling below the lower, which std::clamp requires.
    state->position = std::clamp(position, state->minimum, std::max(state->minimum, state->maximum));
    if (redraw && old != state->position) {
        user::RedrawBar(*window, bar);
    }
    return old;
}

int GetScrollPos(HWND handle, int bar) {
    user::Window* window = FindWindowRecord(handle);
    user::ScrollState* state = window == nullptr ? nullptr : user::StateOf(*window, bar);
    return state == nullptr ? 0 : state->position;
}

void SetScrollRange(HWND handle, int bar, int minimum, int maximum, BOOL redraw) {
    user::Window* window = FindWindowRecord(handle);
    user::ScrollState* state = window == nullptr ? nullptr : user::StateOf(*window, bar);
    if (state == nullptr) {
        return;
    }
    state->minimum = minimum;
    // A maximum below the minimum is raised to it: 5 and 3 become 5 to 5, an empty range without a
    // thumb. The position is then pulled in, which keeps PartsOf from placing the thumb off the
    // track.
    state->maximum = std::max(minimum, maximum);
    state->position = std::clamp(state->position, state->minimum, state->maximum);
    if (redraw) {
        user::RedrawBar(*window, bar);
    }
}

// Either pointer may be null, and both limits read 0 when there is no such bar.
void GetScrollRange(HWND handle, int bar, int* minimum, int* maximum) {
    user::Window* window = FindWindowRecord(handle);
    user::ScrollState* state = window == nullptr ? nullptr : user::StateOf(*window, bar);
    if (minimum != nullptr) *minimum = state == nullptr ? 0 : state->minimum;
    if (maximum != nullptr) *maximum = state == nullptr ? 0 : state->maximum;
}
