// shell/events/window_clicks.cpp: the click state the window procedures keep for
// counting multiple clicks, and the button-down flag the poll shares.
#include <cstdlib>

#include "shell/events/dispatch_internal.h"
#include "shell/events/press_serial.h"

namespace {
ClickState clicks{};
uint32_t pressSerial = 0;
}  // namespace

uint32_t PressSerial() { return pressSerial; }
void AdvancePressSerial() { ++pressSerial; }

ClickState& Clicks() { return clicks; }

bool IsButtonDownSeen() { return clicks.isButtonDownSeen; }
void SetButtonDownSeen(bool isSeen) { clicks.isButtonDownSeen = isSeen; }

int32_t ClickTimeOfMessage() { return static_cast<int32_t>(MessageTime() / kClickTimeUnitMs); }

// The times are signed: a press stamped before the last one is soon enough.
bool IsMultipleClick(WindowPortRecord* window, WindowPortRecord* lastWindow, int32_t time,
                     const CoordPoint& globalPoint) {
    if (window != lastWindow) return false;
    if (time - clicks.lastClickTime > static_cast<int32_t>(DoubleClickTicks())) return false;
    return std::abs(globalPoint.h - clicks.lastClickPoint.h) <= kMultipleClickSlop &&
           std::abs(globalPoint.v - clicks.lastClickPoint.v) <= kMultipleClickSlop;
}
