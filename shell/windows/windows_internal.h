// shell/windows/windows_internal.h: the window manager's process-wide state, shared
// by its files.
#pragma once
#include "shell/windows/windows.h"

// The card window's place and look while it is full screen.
struct FullScreenSave {
    RECT clientRect;
    RECT windowRect;
    WindowFrameRecord frame;
    int16_t maxWidth;
    int16_t maxHeight;
    DWORD style;
};

struct WindowManagerState {
    WindowPortRecord* listHead;      // the frontmost record, null when none
    // Both the first window made; 0 until then and after shutdown.
    HWND frameWindow;
    HWND parentWindow;
    // The frame window's record; a placeholder with no window before it.
    WindowPortRecord* frameRecord;
    WindowPortRecord* hilitedWindow;
    // FrontWindow skips it; nothing sets it, so it stays null.
    WindowPortRecord* floatingWindow;
    WindowPortRecord* pendingRecord;
    HWND desktopWindow;
    bool isFullScreen;
    RECT frameRect;                  // the frame window's, kept while not full screen
    bool isPlacing;
    CoordRect screenRect;            // taken when the classes are registered
    FullScreenSave fullScreen;
    int32_t savedCardLocation;
    PAINTSTRUCT paint;               // shared by BeginWindowUpdate and EndWindowUpdate
};
WindowManagerState& WindowManager();

// The window style byte, kept in the port's reserved byte.
inline uint8_t& WindowStyleByte(WindowPortRecord* record) { return record->port.reserved2; }
inline bool IsHostedWindow(const WindowPortRecord* record) { return record->kind == kWindowKindHosted; }
// Unlinks the record from the window list; nothing when it is not there.
void UnlinkWindowRecord(WindowPortRecord* record);
// Removes the commands a dialog or palette's system menu does not offer.
void TrimSystemMenu(HWND window);
// The current card window's window record, null without one.
WindowPortRecord* CardWindowRecord();
