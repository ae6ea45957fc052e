// shell/events/window_procedures.cpp: VUMECLIENTWNDPROC, the procedure of the frame
// window and the card windows, and the steps the three procedures share.
// Messages become queued events, or are handled at once: painting, sizing
// and palettes. Plug-ins' message hooks see each message first.
#include <algorithm>
#include <cstring>

#include "platform/kernel/kernel.h"
#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch_internal.h"
#include "shell/events/press_serial.h"
#include "shell/menus/menus.h"
#include "shell/events/program_entry.h"
#include "shell/views/views.h"

namespace {

// These keys are tested by virtual-key code, so the test suits key-down messages only. In WM_CHAR
// the same numbers, 16 to 18, are control characters, which is why HandleKeyMessage skips it
// there.
bool IsModifierKey(WPARAM key) { return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU; }

// The cast to a signed 16-bit value matters once the mouse is captured: a point left of or above
// the client area is negative, and 0xFFFB must read as -5, not 65531.
int16_t ClientX(LPARAM lParam) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))); }
int16_t ClientY(LPARAM lParam) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))); }

// The event starts zeroed, so fields not set here reach the queue as 0. Callers test the object
// for null before they post.
void PostMouse(int16_t type, ObjectHandle object, const CoordPoint& localPoint, const CoordPoint& globalPoint,
               uint16_t modifiers, int16_t clickCount) {
    QueuedEvent event{};
    event.type = type;
    event.mouse.window = object;
    event.mouse.localPoint = localPoint;
    event.mouse.globalPoint = globalPoint;
    event.mouse.modifiers = modifiers;
    event.mouse.clickCount = clickCount;
    EnqueueEvent(event);
}

// The position relative to the parent's client area, and the new size, are
// offered only to a class with a handler of its own.
void OfferUserMove(ObjectHandle object, intptr_t isSize, intptr_t first, intptr_t second) {
    // Moves and sizes that happen while IsPlacingWindow answers true are dropped here, so the
    // object's handler does not hear of them.
    if (IsPlacingWindow()) return;
    SendIfResponds(object, nullptr, msgUserMovedWindow, isSize, first, second);
}

LRESULT OnMove(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    if (IsIconic(window)) return DefWindowProc(window, WM_MOVE, wParam, lParam);
    if (record == nullptr) return 0;
    // The port is brought up to date before the object is looked up, so a record without an object
    // keeps correct bounds too, and a handler called below finds them already set.
    SetPortBoundsToScreen(record);
    ObjectHandle object = ObjectOfWindow(record);
    if (object == nullptr) return 0;
    CoordPoint origin{};
    if (GetWindowOrigin(record, &origin)) OfferUserMove(object, 0, origin.h, origin.v);
    return 0;
}

LRESULT OnSize(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    // A minimised window leaves before FitPortToClient, so neither the port nor the object takes
    // over the size of an icon.
    if (record == nullptr || wParam == SIZE_MINIMIZED) return DefWindowProc(window, WM_SIZE, wParam, lParam);
    FitPortToClient(record);
    if (ObjectHandle object = ObjectOfWindow(record)) {
        const intptr_t width = ClientX(lParam);
        const intptr_t height = ClientY(lParam);
        // The begin and end messages must stay paired: a return added between them would leave the
        // object in its batch. The class's own handler is called after the batch has ended.
        Send(object, msgDrawingBatch, kBatchBegin);
        Send(object, msgWindowMoved, width, height);
        Send(object, msgDrawingBatch, kBatchEnd);
        OfferUserMove(object, 1, width, height);
    }
    // Reached only for a frame window that has a record and is not being minimised.
    if (window == FrameWindowHandle()) ResetScreenBounds();
    return DefWindowProc(window, WM_SIZE, wParam, lParam);
}

LRESULT OnPaint(HWND window, WindowPortRecord* record, UINT message, WPARAM wParam, LPARAM lParam) {
    // Nothing draws a minimised window or one without a record; its paint
    // message must still go, or it would come back for ever.
    if (IsIconic(window) || record == nullptr) {
        ValidateRect(window, nullptr);
        return 0;
    }
    return DispatchUpdateNow(window, record, message, wParam, lParam);
}

LRESULT OnClose(HWND window, WindowPortRecord* record) {
    if (window == FrameWindowHandle()) {
        // The frame window is not passed to DefWindowProc, which would destroy it at once; the
        // request and the stopped loop lead to the shutdown. A card window likewise stays open
        // until its queued close event is handled.
        RequestQuit();
        StopMainLoop();
    } else if (record != nullptr) {
        QueuedEvent event{};
        event.type = kCloseEvent;
        event.window.window = ObjectOfWindow(record);
        EnqueueEvent(event);
    }
    return 0;
}

LRESULT OnActivateApp(HWND window, WPARAM wParam, LPARAM lParam) {
    if (HasLogicalPalette()) {
        // wParam is nonzero when the program becomes active. The window itself is redrawn,
        // background included, only then; its children are redrawn on both changes. Without a
        // logical palette nothing needs new colours.
        if (wParam != 0) InvalidateRect(window, nullptr, TRUE);
        InvalidateChildWindows(window);
    }
    return DefWindowProc(window, WM_ACTIVATEAPP, wParam, lParam);
}

LRESULT OnSetCursor(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    const bool isClientArea = LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT;
    // The low word of lParam is the hit-test code. The default cursor handling keeps borders and
    // captions, windows without a record, and a drag that no tool has captured.
    if (!isClientArea || record == nullptr || (IsButtonDownNow() && !IsMouseCaptured())) {
        return DefWindowProc(window, WM_SETCURSOR, wParam, lParam);
    }
    // WM_SETCURSOR carries no position, so it comes from the message's screen point. Both halves
    // are read as signed, since a screen left of or above the primary one has negative
    // coordinates.
    const DWORD position = GetMessagePos();
    POINT point{static_cast<int16_t>(LOWORD(position)), static_cast<int16_t>(HIWORD(position))};
    ScreenToClient(window, &point);
    // CoordPoint takes the vertical coordinate first, the reverse of POINT.
    PostPointerMoved(record, CoordPoint{static_cast<int16_t>(point.y), static_cast<int16_t>(point.x)});
    // A nonzero answer tells the platform that the cursor is dealt with and stops further
    // processing.
    return 1;
}

LRESULT OnGetMinMaxInfo(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    ObjectHandle object = ObjectOfWindow(record);
    // A frame window without an object has no size limits to give: the
    // platform's own stand.
    if (window == FrameWindowHandle() && object != nullptr) {
        // The sizing frame counts twice, for top and bottom. With a caption of 20 and a frame of 4
        // this gives 28, and an attached menu adds the allowance on top.
        int borderHeight = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME);
        if (GetMenu(window) != nullptr) borderHeight += kFrameMenuBarAllowance;
        SetMaximisedSize(reinterpret_cast<MINMAXINFO*>(lParam), object, 2 * GetSystemMetrics(SM_CXFRAME),
                         borderHeight);
    }
    return DefWindowProc(window, WM_GETMINMAXINFO, wParam, lParam);
}

LRESULT OnLeftButtonDown(HWND window, WindowPortRecord* record, UINT message, WPARAM wParam, LPARAM lParam) {
    // This comes before every early return, and OnLeftButtonUp opens with the matching
    // CaptureMouse(nullptr), so the pair holds whichever path a press takes.
    CaptureMouse(window);
    if (record == nullptr) return DefWindowProc(window, message, wParam, lParam);
    // A tool that owns the mouse takes presses in its own window only.
    if (IsMouseCaptured() && record != ClickWindow()) return 0;
    ObjectHandle object = ObjectOfWindow(record);
    // A window that is not highlighted is brought forward before its press is queued, so the
    // object handles the click as the front window.
    if (record->hilited == 0) Send(object, msgBringToFront);
    CoordPoint localPoint;
    CoordPoint globalPoint;
    ClientPointToPort(record, &localPoint, &globalPoint, ClientX(lParam), ClientY(lParam));
    const int32_t time = ClickTimeOfMessage();
    ClickState& clicks = Clicks();
    AdvancePressSerial();
    // The test needs the previous press, so it must run before the click window, time and point
    // are overwritten below. Presses that pass it count 1, 2, 3 and so on; one that fails starts
    // again at 1. WM_LBUTTONDBLCLK arrives here as well and is counted the same way.
    if (IsMultipleClick(record, ClickWindow(), time, globalPoint)) {
        CaptureMouse(nullptr);
        ++clicks.clickCount;
    } else {
        clicks.clickCount = 1;
    }
    SetClickWindow(record);
    clicks.lastClickTime = time;
    clicks.lastClickPoint = globalPoint;
    const uint16_t modifiers = MessageModifiers();
    // The tool hears its last click end before the new one starts.
    if (IsMouseCaptured() && object != nullptr) {
        // This release carries the point and the click count of the new press, not those of the
        // old one.
        PostMouse(kMouseUpEvent, object, localPoint, globalPoint, modifiers, clicks.clickCount);
    }
    clicks.isButtonDownSeen = true;
    if (object != nullptr) PostMouse(kMouseDownEvent, object, localPoint, globalPoint, modifiers, clicks.clickCount);
    return DefWindowProc(window, message, wParam, lParam);
}

LRESULT OnLeftButtonUp(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    CaptureMouse(nullptr);
    if (!IsButtonDownSeen() || IsMouseCaptured() || ModalDialogActive() != 0) {
        return DefWindowProc(window, WM_LBUTTONUP, wParam, lParam);
    }
    WindowPortRecord* click = ClickWindow();
    // The release goes to the window that took the press, wherever the pointer is now. That window
    // may have closed in between, so its record is looked for in the window list before its object
    // is asked for.
    ObjectHandle object = IsWindowInList(click) ? ObjectOfWindow(click) : nullptr;
    if (object == nullptr) return 0;
    CoordPoint localPoint;
    CoordPoint globalPoint;
    // The coordinates in lParam belong to the window that received the message, so its own record
    // converts them; the click window's serves only when there is none.
    ClientPointToPort(record != nullptr ? record : click, &localPoint, &globalPoint, ClientX(lParam),
                      ClientY(lParam));
    // Cleared just before the release is queued, so that a second button-up without a new press
    // falls to DefWindowProc instead of being posted again.
    SetButtonDownSeen(false);
    PostMouse(kMouseUpEvent, object, localPoint, globalPoint, MessageModifiers(), 0);
    return 0;
}

// The host hands over the path of the stack to run in a global block, which
// is the player's to free. The text is read only as far as the block goes.
LRESULT OnHostOpenStack(LPARAM lParam) {
    // Outside plug-in mode the block is neither read nor freed.
    if (!IsPluginMode()) return 0;
    HGLOBAL block = HandleFromIndex<HGLOBAL>(LOWORD(static_cast<uintptr_t>(lParam)));
    const auto* text = static_cast<const char*>(GlobalLock(block));
    if (text == nullptr) return 0;
    char path[kPascalMaximum + 1];
    // The copy stops at the first of three ends: the terminator, the block's size, or
    // kPascalMaximum. A 16-byte block holding "a.stk" and a terminator gives 5; with no terminator
    // it gives 16. The array has one byte more than the maximum for the terminator added below.
    const size_t limit = std::min<size_t>(GlobalSize(block), kPascalMaximum);
    size_t length = 0;
    while (length < limit && text[length] != '\0') ++length;
    std::memcpy(path, text, length);
    path[length] = '\0';
    GlobalUnlock(block);
    // The path has its own copy by now, so the block can go before the stack is opened.
    GlobalFree(block);
    GoToStackByName(CToStaticPascal(path), 0, 1);
    return 0;
}

}  // namespace

LRESULT HandleDestroy(HWND window) {
    WindowPortRecord* click = ClickWindow();
    // The click window is remembered between messages, so it is forgotten here; otherwise the next
    // press or release would compare against a window that is gone.
    if (click != nullptr && click->clientWindow == window) SetClickWindow(nullptr);
    if (window == FrameWindowHandle()) RequestQuit();
    return 0;
}

// The largest window holds the object's largest content, centred on the
// screen.
void SetMaximisedSize(MINMAXINFO* info, ObjectHandle object, int borderWidth, int borderHeight) {
    int16_t width = 0;
    int16_t height = 0;
    // Width and height start at 0 and keep that value if the object does not fill them in.
    Send(object, msgGetSizeLimits, 0, &width, &height);
    // Content of 512 by 342 with borders of 8 and 28 gives a window of 520 by 370. The position
    // below is worked out from the content alone: on a 640 by 480 screen it is 64, 69.
    info->ptMaxSize = POINT{width + borderWidth, height + borderHeight};
    info->ptMaxPosition =
        POINT{(GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2};
    // The tracking limit equals the maximised size, so dragging the border cannot make the window
    // larger than maximising does.
    info->ptMaxTrackSize = info->ptMaxSize;
}

// CreateWindow sends messages before it returns the handle, so the record waits as pending and is
// bound at the first message. It is cleared afterwards, or the next window to receive a message
// would be bound to the same record.
void BindPendingWindowRecord(HWND window) {
    WindowPortRecord* pending = PendingWindowRecord();
    if (pending == nullptr) return;
    BindWindowHandle(window, pending);
    ClearPendingWindowRecord();
}

// With the program's palette, a change of the active program redraws the
// children in the colours it now has.
void InvalidateChildWindows(HWND window) {
    // Only direct children are visited, not their own children. Their backgrounds are not erased,
    // since just the colours change.
    for (HWND child = GetWindow(window, GW_CHILD); child != nullptr; child = GetWindow(child, GW_HWNDNEXT)) {
        InvalidateRect(child, nullptr, FALSE);
    }
}

LRESULT HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message != WM_CHAR && IsModifierKey(wParam)) return DefWindowProc(window, message, wParam, lParam);
    QueuedEvent event{};
    // What BuildKeyEvent refuses goes to DefWindowProc, which gives system keys such as Alt+F4
    // their meaning.
    if (!BuildKeyEvent(message, wParam, lParam, event)) return DefWindowProc(window, message, wParam, lParam);
    EnqueueEvent(event);
    return 0;
}

LRESULT HandlePaletteMessageFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // wParam names the window that realised its palette. Answering one's own change by realising
    // again would set off another WM_PALETTECHANGED, and so on without end.
    if (message == WM_PALETTECHANGED && (IsPaletteForeground() || HandleFromIndex<HWND>(wParam) == window)) {
        return 0;
    }
    if (!HasLogicalPalette()) return DefWindowProc(window, message, wParam, lParam);
    return HandlePaletteMessage(window, message, wParam, lParam);
}

// The update skips the queue and is drawn before the procedure returns. WM_PAINT keeps coming
// while the window has an invalid area, so a queued update would meet repeated paint messages
// first. An object that is not live leaves the message to DefWindowProc, which validates the area
// itself.
LRESULT DispatchUpdateNow(HWND window, WindowPortRecord* record, UINT message, WPARAM wParam, LPARAM lParam) {
    ObjectHandle object = ObjectOfWindow(record);
    if (!IsLiveWindowObject(object)) return DefWindowProc(window, message, wParam, lParam);
    QueuedEvent update{};
    update.type = kUpdateEvent;
    update.window.window = object;
    DispatchEvent(update);
    return 0;
}

LRESULT VUMECLIENTWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Binding comes first so that the lookup below finds the record even for a new window's first
    // message.
    BindPendingWindowRecord(window);
    // A message claimed by a hook ends here with 0; none of the cases below run for it,
    // HandleDestroy's clean-up included.
    if (OfferToMessageHooks(window, message, wParam, lParam, kHookCardWindows)) return 0;
    WindowPortRecord* record = WindowFromHandle(window);
    switch (message) {
        case WM_DESTROY:
            return HandleDestroy(window);
        case WM_MOVE:
            return OnMove(window, record, wParam, lParam);
        case WM_SIZE:
            return OnSize(window, record, wParam, lParam);
        case WM_PAINT:
            return OnPaint(window, record, message, wParam, lParam);
        case WM_ERASEBKGND:
            // An answer of 0 tells the platform that the background was not erased.
            if (record == nullptr) return 0;
            return DispatchUpdateNow(window, record, message, wParam, lParam);
        case WM_CLOSE:
            return OnClose(window, record);
        case WM_QUIT:
            StopMainLoop();
            return 0;
        case WM_ACTIVATEAPP:
            return OnActivateApp(window, wParam, lParam);
        case WM_SETCURSOR:
            return OnSetCursor(window, record, wParam, lParam);
        case WM_CHILDACTIVATE:
            Send(ObjectOfWindow(record), msgBringToFront);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_GETMINMAXINFO:
            return OnGetMinMaxInfo(window, record, wParam, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
            return HandleKeyMessage(window, message, wParam, lParam);
        case WM_COMMAND:
            PostMenuCommand(record, wParam, lParam);
            return 0;
        case WM_INITMENUPOPUP:
            // A nonzero high word marks the window's system menu, which the platform looks after
            // itself.
            if (HIWORD(lParam) == 0) PrepareMenuForDisplay(HandleFromIndex<HMENU>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return OnLeftButtonDown(window, record, message, wParam, lParam);
        case WM_LBUTTONUP:
            return OnLeftButtonUp(window, record, wParam, lParam);
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            if (record == nullptr) return 0;
            return DefWindowProc(window, message, wParam, lParam);
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            return HandlePaletteMessageFor(window, message, wParam, lParam);
        case kHostOpenStackMessage:
            return OnHostOpenStack(lParam);
        case kHostReservedMessage:
            return 0;
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}
