// shell/windows/window_dragging.cpp: dragging a window by an outline that follows
// the pointer over the frame window.
#include "graphics/graphics.h"
#include "shell/events/events.h"
#include "shell/windows/windows_internal.h"

namespace {

// The pen mode that inverts, so that drawing the outline twice erases it.
constexpr int16_t kInvertingPenMode = 10;

void DrawOutline(CoordRect outline) {
    PenSnapshot pen;
    SavePenState(&pen);
    Pattern8 grey{};
    GetPatternByIndex(kGreyPatternIndex, &grey);
    SetPenSize(1, 1);
    SetPenMode(kInvertingPenMode);
    SetPenPattern(grey);
    RectFrame(&outline);
    RestorePenState(&pen);
}

// The pointer on the screen, kept inside limit when there is one.
CoordPoint PointerOnScreen(const CoordRect* limit) {
    POINT pointer{};
    GetCursorPos(&pointer);
    CoordPoint point{static_cast<int16_t>(pointer.y), static_cast<int16_t>(pointer.x)};
    if (limit == nullptr) return point;
    const int32_t clamped = ClampPackedPoint(*limit, PackPoint(point.h, point.v));
    return CoordPoint{PackedV(clamped), PackedH(clamped)};
}

}  // namespace

void DragWindowPort(WindowPortRecord* record, CoordPoint start, const CoordRect* limit) {
    WindowPortRecord* frame = FrameWindowRecord();
    if (record == nullptr || record->frameWindow == nullptr || frame == nullptr || frame->frameWindow == nullptr) {
        return;
    }
    HWND window = record->frameWindow;
    RECT outer;
    GetWindowRect(window, &outer);
    POINT topLeft{outer.left, outer.top};
    POINT bottomRight{outer.right, outer.bottom};
    ScreenToClient(frame->frameWindow, &topLeft);
    ScreenToClient(frame->frameWindow, &bottomRight);
    const CoordRect home{static_cast<int16_t>(topLeft.y), static_cast<int16_t>(topLeft.x),
                         static_cast<int16_t>(bottomRight.y), static_cast<int16_t>(bottomRight.x)};

    GraphicsPort* saved = CurrentPort();
    SetCurrentPort(&frame->port);
    CoordPoint last = start;
    CoordRect shown = home;
    DrawOutline(shown);
    while (PointerButtonHeld()) {
        CoordPoint now = PointerOnScreen(limit);
        if (now.v == last.v && now.h == last.h) continue;
        DrawOutline(shown);
        last = now;
        shown = home;
        RectOffset(&shown, static_cast<int16_t>(last.h - start.h), static_cast<int16_t>(last.v - start.v));
        DrawOutline(shown);
    }
    // The release may have moved the pointer after the last step.
    CoordPoint end = PointerOnScreen(limit);
    DrawOutline(shown);
    SetCurrentPort(saved);

    const auto dv = static_cast<int16_t>(end.v - start.v);
    if (dv == 0) return;
    // Only up or down: the left edge stays where it is.
    RECT place = outer;
    if ((GetWindowLong(window, GWL_STYLE) & WS_CHILD) != 0) {
        POINT corner{place.left, place.top};
        ScreenToClient(GetParent(window), &corner);
        place.left = corner.x;
        place.top = corner.y;
    }
    PlaceWindow(window, HWND_TOP, static_cast<int16_t>(place.left), static_cast<int16_t>(place.top + dv), 0, 0,
                kPlaceMove);
}
