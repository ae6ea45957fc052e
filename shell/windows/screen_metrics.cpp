// shell/windows/screen_metrics.cpp: the screen's size and the platform's frame
// metrics, the screen template's bounds and the frame window's rectangle.
#include "shell/windows/windows_internal.h"

// Reads the screen's size and frame metrics from the platform at each call and cuts them to 16
// bits, except in GetScreenSizeRect, which copies the rectangle that RegisterWindowClasses stored
// in the window manager's state. ResetScreenBounds renews the screen template and then has
// SaveFrameRect record the frame window's place in that same state.
void GetScreenMetrics(ScreenMetrics* metrics, bool isSizable) {
    metrics->screenWidth = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN));
    metrics->screenHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN));
    metrics->frameWidth = static_cast<int16_t>(GetSystemMetrics(isSizable ? SM_CXFRAME : SM_CXBORDER));
    metrics->frameHeight = static_cast<int16_t>(GetSystemMetrics(isSizable ? SM_CYFRAME : SM_CYBORDER));
    metrics->captionHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYCAPTION));
    metrics->menuBarHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYMENU));
}

void GetScreenRect(CoordRect* rect) {
    RECT client{0, 0, 0, 0};
    GetClientRect(GetDesktopWindow(), &client);
    *rect = CoordRect{static_cast<int16_t>(client.top), static_cast<int16_t>(client.left),
                      static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
}

void GetScreenSizeRect(CoordRect* rect) { *rect = WindowManager().screenRect; }

void ResetScreenBounds() {
    ScreenPixelBitsTemplate().bounds = CoordRect{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)),
                                                 static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN))};
    SaveFrameRect();
}

// The rectangle is frozen while full screen is on, so EnterFullScreen has to call this before it
// sets isFullScreen. Without a live frame window it becomes all 0.
void SaveFrameRect() {
    WindowManagerState& state = WindowManager();
    if (state.isFullScreen) return;
    if (state.frameWindow != nullptr && IsWindow(state.frameWindow)) {
        GetWindowRect(state.frameWindow, &state.frameRect);
    } else {
        state.frameRect = RECT{0, 0, 0, 0};
    }
}

void GetCurrentPortRect(CoordRect* rect) {
    GraphicsPort* port = CurrentPort();
    *rect = port != nullptr ? port->portRect : CoordRect{0, 0, 0, 0};
}

void GetScreenOrigin(CoordPoint* origin) { *origin = CoordPoint{0, 0}; }
