// shell/events/dispatch_internal.h: what the fetch, dispatch and window-procedure
// files share: the modifiers of a message, the current target of keys and
// menu commands, and the click state.
#pragma once
#include "shell/events/dispatch.h"
#include "shell/window_objects/window_objects.h"

// The modifiers word of the message being handled; CurrentModifiers tells
// the state now.
uint16_t MessageModifiers();
// The object that takes keys and menu commands now; null when none.
ObjectHandle CurrentEventTarget();

// The click state of the card windows' presses. Times are message times in
// units of kClickTimeUnitMs.
struct ClickState {
    int32_t lastClickTime;
    CoordPoint lastClickPoint;  // global
    int16_t clickCount;
    WindowPortRecord* lastDialogClickWindow;
    bool isButtonDownSeen;
};
ClickState& Clicks();
// The click count of a press at time and point in window against the last
// press in lastWindow: 1, or one more than the last when the press counts
// as a multiple click.
bool IsMultipleClick(WindowPortRecord* window, WindowPortRecord* lastWindow, int32_t time,
                     const CoordPoint& globalPoint);

// The common steps and handlers that the window procedures share.
void BindPendingWindowRecord(HWND window);
// Forgets the window as the click window; the frame window's end quits.
LRESULT HandleDestroy(HWND window);
void SetMaximisedSize(MINMAXINFO* info, ObjectHandle object, int borderWidth, int borderHeight);
void InvalidateChildWindows(HWND window);
LRESULT HandleKeyMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT HandlePaletteMessageFor(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The update event of the window's record, dispatched at once; a window that
// nothing draws is handed to the default procedure, which validates it.
LRESULT DispatchUpdateNow(HWND window, WindowPortRecord* record, UINT message, WPARAM wParam, LPARAM lParam);
// The message's time in click units.
int32_t ClickTimeOfMessage();
