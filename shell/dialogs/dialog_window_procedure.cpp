// shell/dialogs/dialog_window_procedure.cpp: VUMEDIALOGWNDPROC, the procedure of the
// dialog and alert windows. Their mouse events carry no object: only the
// modal dialog loop takes them. Closing a dialog from its system menu counts
// as Escape.
#include "shell/dialogs/dialogs.h"
#include "shell/events/dispatch_internal.h"
#include "shell/events/press_serial.h"

namespace {

constexpr uint8_t kEscape = 27;
// Windows uses the low four bits of a WM_SYSCOMMAND wParam itself, so they are masked off before
// comparing with SC_CLOSE.
constexpr WPARAM kSystemCommandMask = 0xFFF0;

// The points of a press or release at the message's client position.
void PostDialogMouse(int16_t type, WindowPortRecord* record, LPARAM lParam) {
    QueuedEvent event{};
    event.type = type;
    ClientPointToPort(record, &event.mouse.localPoint, &event.mouse.globalPoint,
                      static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lParam))),
                      static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lParam))));
    event.mouse.modifiers = MessageModifiers();
    // Only presses count as clicks; a release goes out with the click count left at zero.
    if (type == kMouseDownEvent) {
        AdvancePressSerial();
        ClickState& clicks = Clicks();
        const int32_t time = ClickTimeOfMessage();
        // The test needs the previous press, so the stored window, time and point are replaced
        // only after it. A third quick press in the same window thus gives 3, and a press that
        // doesn't qualify starts again at 1.
        if (IsMultipleClick(record, clicks.lastDialogClickWindow, time, event.mouse.globalPoint)) {
            ++clicks.clickCount;
        } else {
            clicks.clickCount = 1;
        }
        clicks.lastDialogClickWindow = record;
        clicks.lastClickTime = time;
        clicks.lastClickPoint = event.mouse.globalPoint;
        event.mouse.clickCount = clicks.clickCount;
    }
    EnqueueEvent(event);
}

LRESULT OnPaint(HWND window, WindowPortRecord* record, WPARAM wParam, LPARAM lParam) {
    if (record == nullptr) {
        // Without this the area would stay invalid and Windows would keep sending WM_PAINT.
        ValidateRect(window, nullptr);
        return 0;
    }
    // A record with no dialog attached takes the general update path; only real dialogs are drawn
    // here, between the begin and end of the update.
    if (record->dialog == 0) return DispatchUpdateNow(window, record, WM_PAINT, wParam, lParam);
    BeginWindowUpdate(record);
    DrawDialogWindow(DialogOfWindow(record));
    EndWindowUpdate(record);
    return 0;
}

LRESULT OnCommand(WPARAM wParam, LPARAM lParam) {
    // The low word of wParam is the child window's id, which is the item number given when the
    // pop-up was made. The dialog loop receives it as valueB.
    if (HIWORD(static_cast<uintptr_t>(lParam)) == kPopupListClosedNotification) {
        QueuedEvent event{};
        event.type = kObjectMessageEvent;
        event.objectMessage.valueB = static_cast<intptr_t>(LOWORD(wParam));
        EnqueueEvent(event);
        return 0;
    }
    DialogWindow* dialog = CurrentModalDialog();
    PostMenuCommand(dialog != nullptr ? &dialog->window : nullptr, wParam, lParam);
    return 0;
}

LRESULT OnSystemCommand(HWND window, WPARAM wParam, LPARAM lParam) {
    // Closing never reaches DefWindowProc, which would go on to close the window. The queued
    // Escape leaves it to the dialog loop to end the dialog.
    if ((wParam & kSystemCommandMask) != SC_CLOSE) return DefWindowProc(window, WM_SYSCOMMAND, wParam, lParam);
    EnableFrameWindow(true);
    QueuedEvent event{};
    event.type = kKeyEvent;
    event.key.character = kEscape;
    event.key.keyCode = kEscape;
    event.key.modifiers = MessageModifiers();
    EnqueueEvent(event);
    return 0;
}

}  // namespace

LRESULT VUMEDIALOGWNDPROC(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Comes before the lookup because Windows sends messages while CreateWindow is still running.
    // The record may still be null, so each use below tests for it.
    BindPendingWindowRecord(window);
    WindowPortRecord* record = WindowFromHandle(window);
    switch (message) {
        case WM_DESTROY:
            TrackFrontWindow();
            return DefWindowProc(window, message, wParam, lParam);
        case WM_MOVE:
            // The position of a minimized window is not where its port belongs, so the bounds are
            // left alone.
            if (IsIconic(window)) return DefWindowProc(window, message, wParam, lParam);
            if (record != nullptr) SetPortBoundsToScreen(record);
            return 0;
        case WM_SIZE:
            if (record != nullptr) FitPortToClient(record);
            return 0;
        case WM_PAINT:
            return OnPaint(window, record, wParam, lParam);
        // Sent to this window as the parent, because the pop-up lists are owner-drawn.
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
            DrawPopupListEntry(window, message, wParam, lParam);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_CHAR:
            return HandleKeyMessage(window, message, wParam, lParam);
        case WM_COMMAND:
            return OnCommand(wParam, lParam);
        case WM_SYSCOMMAND:
            return OnSystemCommand(window, wParam, lParam);
        // No capture and no button-down flag: the modal loop tracks presses.
        // Clicks count against the last press in a dialog; its time and
        // point are shared with the card windows.
        case WM_LBUTTONDOWN:
        // In a window class with double clicks enabled, the second press arrives as this message
        // in place of WM_LBUTTONDOWN, so it has to be queued as a press too.
        case WM_LBUTTONDBLCLK:
            if (record != nullptr) PostDialogMouse(kMouseDownEvent, record, lParam);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_LBUTTONUP:
            if (record != nullptr) PostDialogMouse(kMouseUpEvent, record, lParam);
            return DefWindowProc(window, message, wParam, lParam);
        case WM_QUERYNEWPALETTE:
        case WM_PALETTECHANGED:
            return HandlePaletteMessageFor(window, message, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}
