// platform/user/window_tracking.cpp: the user's moving and sizing of
// windows and pressing of caption boxes. Each is a modal loop over the
// queue's mouse and keyboard messages with the mouse captured; messages of
// other kinds that the loop takes on the way (timers, commands) are
// dispatched. Moving and sizing show an outline inverted on the screen
// through a grey pattern, as Windows 3.1 does, and place the window at the
// release; Escape puts the outline away and leaves the window where it was.
#include <algorithm>

#include "platform/gdi/gdi.h"
#include "platform/user/user_internal.h"

namespace user {
namespace {

// Both tracking loops hold the mouse capture and take input through NextTrackingMessage until a
// release, a key or a quit request ends them. TrackMoveOrSize keeps one outline on the screen,
// works it out with MovedRect from the starting rectangle and the total offset, and erases it by
// drawing it again, so the draws must stay paired. TrackCaptionButton keeps its state in the
// window's pressedCaptionBox and repaints the frame when that changes. Messages dispatched inside
// the loops can destroy the window, so both look the handle up again once the loop is over.
constexpr int kKeyStepPixels = 8;

// The caller owns the returned brush and must delete it, as InvertOutline does.
HBRUSH GreyPatternBrush() {
    static const WORD kRows[8] = {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55};
    HBITMAP pattern = CreateBitmap(8, 8, 1, 1, kRows);
    HBRUSH brush = CreatePatternBrush(pattern);
    DeleteObject(pattern);
    return brush;
}

// PATINVERT is an exclusive-or, so a second call with the same rectangle and thickness restores
// the pixels.
void InvertOutline(const RECT& rect, int thickness) {
    HDC dc = GetDC(nullptr);
    HBRUSH brush = GreyPatternBrush();
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(brush));
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    PatBlt(dc, rect.left, rect.top, width, thickness, PATINVERT);
    PatBlt(dc, rect.left, rect.bottom - thickness, width, thickness, PATINVERT);
    // The side strips leave out the corners, which the top and bottom strips have already
    // inverted; inverting them twice would leave gaps. With height 100 and thickness 4 a side
    // strip is 92 high.
    PatBlt(dc, rect.left, rect.top + thickness, thickness, height - 2 * thickness, PATINVERT);
    PatBlt(dc, rect.right - thickness, rect.top + thickness, thickness, height - 2 * thickness, PATINVERT);
    // The brush has to be out of the device context before it is deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    ReleaseDC(nullptr, dc);
}

bool IsMouseOrKey(UINT message) {
    return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || (message >= WM_KEYFIRST && message <= WM_KEYLAST);
}

// Takes the loop's next mouse or key message; false when the program is
// quitting (the quit request is put back for the main loop).
bool NextTrackingMessage(MSG& message) {
    for (;;) {
        // The filter runs from the key messages up to the mouse messages, so WM_COMMAND (0x0111)
        // and WM_TIMER (0x0113), which lie between them, come along, while WM_PAINT (0x000F) is
        // not fetched here.
        if (!GetMessage(&message, nullptr, WM_KEYFIRST, WM_MOUSELAST)) {
            PostQuitMessage(static_cast<int>(message.wParam));
            return false;
        }
        if (IsMouseOrKey(message.message)) {
            return true;
        }
        DispatchMessage(&message);
    }
}

// The offsets are totals since the start, not steps, so clamping never builds up an error.
RECT MovedRect(const RECT& start, int hitCode, int dx, int dy, const MINMAXINFO& limits) {
    RECT rect = start;
    if (hitCode == HTCAPTION) {
        OffsetRect(&rect, dx, dy);
        return rect;
    }
    bool left = hitCode == HTLEFT || hitCode == HTTOPLEFT || hitCode == HTBOTTOMLEFT;
    bool right = hitCode == HTRIGHT || hitCode == HTTOPRIGHT || hitCode == HTBOTTOMRIGHT;
    bool top = hitCode == HTTOP || hitCode == HTTOPLEFT || hitCode == HTTOPRIGHT;
    bool bottom = hitCode == HTBOTTOM || hitCode == HTBOTTOMLEFT || hitCode == HTBOTTOMRIGHT;
    auto clampSize = [](int size, LONG minimum, LONG maximum) {
        // std::clamp needs its lower bound not to exceed the upper, and a window may answer with a
        // maximum below its minimum; the minimum then wins.
        return std::clamp(size, static_cast<int>(minimum), std::max(static_cast<int>(minimum), static_cast<int>(maximum)));
    };
    if (left) {
        // The right edge stays put. From 100 to 300 with dx 150 and a minimum of 112, the width 50
        // becomes 112 and left becomes 188.
        rect.left = rect.right - clampSize(start.right - start.left - dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    }
    if (right) {
        rect.right = rect.left + clampSize(start.right - start.left + dx, limits.ptMinTrackSize.x, limits.ptMaxTrackSize.x);
    }
    if (top) {
        rect.top = rect.bottom - clampSize(start.bottom - start.top - dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    }
    if (bottom) {
        rect.bottom = rect.top + clampSize(start.bottom - start.top + dy, limits.ptMinTrackSize.y, limits.ptMaxTrackSize.y);
    }
    return rect;
}

}  // namespace

void TrackMoveOrSize(Window& window, WPARAM command, POINT screenStart) {
    HWND handle = window.handle;
    if (window.showState == ShowState::Maximized) {
        return;
    }
    bool isMove = (command & 0xFFF0) == SC_MOVE;
    // The low four bits of a sizing command number the edges from 1: 1 gives HTLEFT, and 8 gives
    // HTLEFT + 7, which is HTBOTTOMRIGHT.
    int hitCode = isMove ? HTCAPTION : static_cast<int>(command & 0x000F) + HTLEFT - 1;
    bool byKeyboard = (command & 0x000F) == 0;
    // Zero low bits name no edge, so keyboard sizing drags the bottom right corner.
    if (!isMove && byKeyboard) {
        hitCode = HTBOTTOMRIGHT;
    }
    // The defaults go in first, so a window that leaves the structure alone still has limits.
    MINMAXINFO limits = DefaultMinMaxInfo(window);
    SendTo(window, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&limits));
    RECT start = WindowRectOnScreen(window);
    // Only differences from the origin count; the centre stands in for the pointer when the
    // keyboard started the command.
    POINT origin = byKeyboard ? POINT{(start.left + start.right) / 2, (start.top + start.bottom) / 2} : screenStart;
    int thickness = (window.style & WS_THICKFRAME) != 0 ? GetSystemMetrics(SM_CXFRAME) : 1;
    RECT outline = start;
    InvertOutline(outline, thickness);
    SetCapture(handle);
    bool accepted = false;
    POINT last = origin;
    MSG message;
    while (NextTrackingMessage(message)) {
        if (message.message == WM_MOUSEMOVE) {
            last = message.pt;
        } else if (message.message == WM_LBUTTONUP) {
            last = message.pt;
            accepted = true;
            break;
        } else if (message.message == WM_KEYDOWN) {
            if (message.wParam == VK_RETURN) {
                accepted = true;
                break;
            }
            if (message.wParam == VK_ESCAPE) {
                break;
            }
            // Arrow steps add up in last, so three presses to the right give dx 24; a later mouse
            // move replaces them with the pointer's position.
            if (message.wParam == VK_LEFT) last.x -= kKeyStepPixels;
            if (message.wParam == VK_RIGHT) last.x += kKeyStepPixels;
            if (message.wParam == VK_UP) last.y -= kKeyStepPixels;
            if (message.wParam == VK_DOWN) last.y += kKeyStepPixels;
        } else {
            continue;
        }
        RECT moved = MovedRect(start, hitCode, last.x - origin.x, last.y - origin.y, limits);
        if (!EqualRect(&moved, &outline)) {
            // The old outline must be erased before its rectangle is overwritten, and an unchanged
            // one is left alone to avoid flicker.
            InvertOutline(outline, thickness);
            outline = moved;
            InvertOutline(outline, thickness);
        }
    }
    InvertOutline(outline, thickness);
    // A handler dispatched by the loop may have given the capture to another window, which then
    // keeps it.
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    Window* still = FindWindowRecord(handle);
    if (!accepted || still == nullptr || EqualRect(&outline, &start)) {
        return;
    }
    POINT topLeft{outline.left, outline.top};
    // A child's position is relative to its parent's client area: an outline at 340 with the
    // parent's origin at 300 gives 40.
    if (Window* parent = FindWindowRecord(still->parent)) {
        POINT parentOrigin = ClientOriginOnScreen(*parent);
        topLeft.x -= parentOrigin.x;
        topLeft.y -= parentOrigin.y;
    }
    SetWindowPos(handle, nullptr, topLeft.x, topLeft.y, outline.right - outline.left, outline.bottom - outline.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

// Answers true when the button is released over the box and false after Escape or when the window
// is gone.
bool TrackCaptionButton(Window& window, int hitCode) {
    HWND handle = window.handle;
    auto boxRect = [&]() { return hitCode == HTMINBUTTON ? MinimizeBoxRect(window) : MaximizeBoxRect(window); };
    window.pressedCaptionBox = hitCode;
    PaintNonClient(window);
    SetCapture(handle);
    bool isInside = true;
    MSG message;
    while (NextTrackingMessage(message)) {
        if (message.message == WM_MOUSEMOVE || message.message == WM_LBUTTONUP) {
            RECT box = boxRect();
            bool nowInside = PtInRect(&box, message.pt) != FALSE;
            // The frame is repainted only when the pointer crosses the box's edge, not on each
            // move.
            if (nowInside != isInside) {
                isInside = nowInside;
                window.pressedCaptionBox = isInside ? hitCode : HTNOWHERE;
                PaintNonClient(window);
            }
            if (message.message == WM_LBUTTONUP) {
                break;
            }
        } else if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE) {
            isInside = false;
            break;
        }
    }
    if (GetCapture() == handle) {
        ReleaseCapture();
    }
    if (FindWindowRecord(handle) == nullptr) {
        return false;
    }
    window.pressedCaptionBox = HTNOWHERE;
    PaintNonClient(window);
    return isInside;
}

}  // namespace user
