// shell/windows/frame_window.cpp: the frame window.
#include "shell/windows/frame_window.h"

namespace {
constexpr char kFrameTitle[] = "Quorvel";
// Caption, system menu, sizing frame and both boxes.
constexpr int32_t kFrameDefinition = kDefinitionDocument | kDefinitionBoxesBit;
}  // namespace

// The platform's default place for a first window: three quarters of the
// screen at its top-left, frame and menu bar included.
WindowPortRecord* CreateFrameWindow() {
    DWORD style = 0;
    DWORD extendedStyle = 0;
    WindowStyleFor(kFrameDefinition, kWindowStyleOrdinary, nullptr, &style, &extendedStyle);
    RECT frame{0, 0, 0, 0};
    AdjustWindowRectEx(&frame, style, TRUE, extendedStyle);
    int16_t width = static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN) * 3 / 4);
    int16_t height = static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN) * 3 / 4);
    CoordRect rect{static_cast<int16_t>(-frame.top), static_cast<int16_t>(-frame.left),
                   static_cast<int16_t>(height - frame.bottom), static_cast<int16_t>(width - frame.right)};
    return NewWindowPort(nullptr, &rect, CToStaticPascal(kFrameTitle), 1, kFrameDefinition, kFrontOfList, 1,
                         nullptr);
}
