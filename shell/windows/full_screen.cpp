// shell/windows/full_screen.cpp: the card window shown on the whole screen without
// its frame and caption, and given back its place and look afterwards.
#include "shell/windows/windows_internal.h"

namespace {
constexpr DWORD kFrameStyles = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

void BatchBoth(ObjectHandle cardWindow, ObjectHandle frame, int flag) {
    if (flag != 0) {
        Send(cardWindow, msgDrawingBatch, 1);
        Send(frame, msgDrawingBatch, 1);
    } else {
        Send(frame, msgDrawingBatch, 0);
        Send(cardWindow, msgDrawingBatch, 0);
    }
}
}  // namespace

// Turning it on twice would keep the full-screen place as the one to give
// back, so each way does nothing when the mode is already so.
void SetCardWindowFullScreen(bool isOn) {
    WindowPortRecord* record = CardWindowRecord();
    if (record == nullptr || record->frameWindow == nullptr || IsHostedWindow(record)) return;
    WindowManagerState& state = WindowManager();
    if (isOn == state.isFullScreen) return;
    ObjectHandle cardWindow = CurrentCardWindow();
    ObjectHandle frame = CurrentCardFrame();
    HWND window = record->frameWindow;
    FullScreenSave& saved = state.fullScreen;
    if (isOn) {
        BatchBoth(cardWindow, frame, 1);
        GetClientRect(window, &saved.clientRect);
        GetWindowRect(window, &saved.windowRect);
        ReadWindowFrame(window, &saved.frame);
        saved.maxWidth = 0;
        saved.maxHeight = 0;
        Send(cardWindow, msgGetSizeLimits, 0, &saved.maxWidth, &saved.maxHeight);
        saved.style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
        SetWindowLong(window, GWL_STYLE, static_cast<intptr_t>(saved.style & ~kFrameStyles));
        PlaceWindow(window, HWND_TOP, 0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN)),
                    static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)), kPlaceMove | kPlaceSize);
        BatchBoth(cardWindow, frame, 0);
        EnterFullScreen();
    } else {
        LeaveFullScreen();
        BatchBoth(cardWindow, frame, 1);
        SetWindowLong(window, GWL_STYLE, static_cast<intptr_t>(saved.style | WS_VISIBLE));
        PlaceWindow(window, HWND_TOP, saved.frame.left, saved.frame.top, saved.frame.width, saved.frame.height,
                    kPlaceMove | kPlaceSize);
        BatchBoth(cardWindow, frame, 0);
    }
}

void EnterFullScreen() {
    WindowManagerState& state = WindowManager();
    if (state.isFullScreen) return;
    SaveFrameRect();
    state.isFullScreen = true;
}

void LeaveFullScreen() { WindowManager().isFullScreen = false; }
