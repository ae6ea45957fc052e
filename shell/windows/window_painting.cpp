// shell/windows/window_painting.cpp: the update bracket around a window's painting,
// update areas of the current port, and the port's rectangle and regions
// kept in step with the window's client area.
#include "graphics/graphics.h"
#include "shell/windows/windows_internal.h"

// Brackets must not nest: BeginPaint fills the one PAINTSTRUCT kept in the window manager's state,
// and EndWindowUpdate hands that same one back.
void BeginWindowUpdate(WindowPortRecord* record) {
    if (record == nullptr) return;
    WindowManagerState& state = WindowManager();
    BeginPaint(record->port.window, &state.paint);
    CoordRect area;
    // The record's port is current only for the conversion; the caller's port returns before the
    // regions are set.
    GraphicsPort* previous = SwapCurrentPort(&record->port);
    DeviceRectToRect(state.paint.rcPaint, &area);
    SetCurrentPort(previous);
    RegionFromRect(record->updateRegion, area);
    // Drawing stays limited to the paint area until FitPortToClient widens the region again in
    // EndWindowUpdate.
    RegionCopy(record->updateRegion, record->port.visRegion);
}

void EndWindowUpdate(WindowPortRecord* record) {
    if (record == nullptr) return;
    FitPortToClient(record);
    EndPaint(record->port.window, &WindowManager().paint);
}

void InvalidatePortRect(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) return;
    RECT device;
    RectToDeviceRect(rect, &device);
    // FALSE leaves the background unerased at the next BeginPaint.
    InvalidateRect(port->window, &device, FALSE);
}

void ValidatePortRect(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) return;
    RECT device;
    RectToDeviceRect(rect, &device);
    ValidateRect(port->window, &device);
}

void FitPortToClient(WindowPortRecord* record) {
    if (record == nullptr) return;
    RECT client{0, 0, 0, 0};
    // Without a client window the port gets an empty rectangle.
    if (record->clientWindow != nullptr) GetClientRect(record->clientWindow, &client);
    CoordRect& portRect = record->port.portRect;
    // CoordRect runs top, left, bottom, right, so a client area 640 wide and 480 high gives {0, 0,
    // 480, 640}.
    portRect = CoordRect{0, 0, static_cast<int16_t>(client.bottom), static_cast<int16_t>(client.right)};
    if (record->visible != 0) {
        RegionFromRect(record->port.visRegion, portRect);
    } else {
        // A hidden window keeps its portRect but has nothing visible to draw into.
        RegionFromRect(record->port.visRegion, CoordRect{0, 0, 0, 0});
    }
}

void SetPortBoundsToScreen(WindowPortRecord* record) {
    if (record == nullptr) return;
    const CoordRect& screen = ScreenPixelBitsTemplate().bounds;
    RECT device{0, 0, screen.right - screen.left, screen.bottom - screen.top};
    DeviceRectToRect(device, &record->port.portBits.bounds);
}

void PaintRectWhite(CoordRect rect) {
    SetColorIndexes(-1, 0);
    RectPaint(&rect);
    ResetColors();
}
