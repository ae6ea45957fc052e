// shell/views/control_tracking.cpp: following the mouse in a control. The loop
// polls the button and the pointer itself and takes no event until the
// button is released; arrows, pages and thumb steps are paced at one per
// kRepeatIntervalTicks by waiting on the tick count.
#include "shell/views/controls.h"
#include "shell/events/events.h"
#include "shell/windows/windows.h"

namespace {

constexpr int16_t kOutlinePenMode = 2;  // framing the outline twice erases it

// Looked up through the handle on each use and not kept, because the block can move whenever
// something allocates.
WindowControl* Record(Handle control) { return static_cast<WindowControl*>(HandleData(control)); }

// A control without a procedure answers 0, which a hit test reads as kNoPart.
int32_t SendToProc(Handle control, int16_t message, intptr_t parameter) {
    ControlDefProc proc = Record(control)->defProc;
    return proc != nullptr ? proc(message, control, parameter) : 0;
}

// The procedure gets the address of this call's own copy of the point, valid only until it
// returns.
int16_t PartAt(Handle control, CoordPoint point) {
    return static_cast<int16_t>(SendToProc(control, kControlHitTest, reinterpret_cast<intptr_t>(&point)));
}

// Asking for messages lets the platform's clock and input move on meanwhile.
void WaitRepeatInterval(uint32_t* sinceTicks) {
    while (CurrentTicks() - *sinceTicks < kRepeatIntervalTicks) IsMessageWaiting();
    *sinceTicks = CurrentTicks();
}

// A null action does nothing. kAutoTrackAction hands the choice to the control's action field, and
// any other value is called directly.
void CallAction(Handle control, int16_t part, ControlActionProc action) {
    if (action == nullptr) return;
    if (action == kAutoTrackAction) {
        ControlActionProc own = Record(control)->action;
        // The field may hold the same marker, which is the address -1 and must not be called; the
        // definition procedure gets the part as a message instead.
        if (own == kAutoTrackAction) {
            SendToProc(control, kControlAutoTrack, part);
        } else if (own != nullptr) {
            own(control, part);
        }
        return;
    }
    action(control, part);
}

int16_t TrackPart(Handle control, int16_t part, ControlActionProc action) {
    uint8_t before = Record(control)->hilite;
    bool repeats = part >= kUpArrowPart && part <= kPageDownPart;
    uint32_t sinceTicks = repeats ? CurrentTicks() : 0;
    // A button already released before the first pass counts as released in the part.
    int16_t lastPart = part;
    while (PointerButtonHeld()) {
        CoordPoint at{};
        ReadPointerLocation(&at);
        lastPart = PartAt(control, at);
        // The highlight goes out while the pointer is off the starting part and returns with it.
        // Parts reach at most 128 here, so the cast loses nothing.
        HiliteWindowControl(control, static_cast<uint8_t>(lastPart == part ? part : kNoPart));
        // The action gets the starting part on every pass, even with the pointer elsewhere.
        CallAction(control, part, action);
        // Waiting after the action makes the first step immediate, and time the action spends
        // counts towards the interval.
        if (repeats) WaitRepeatInterval(&sinceTicks);
    }
    HiliteWindowControl(control, before);
    return lastPart == part ? part : kNoPart;
}

// The outline of the thumb moved along the bar's axis by the pointer's
// movement since the press, kept between the arrow boxes at its length.
CoordRect MoveThumbOutline(const CoordRect& rect, const CoordRect& thumb, CoordPoint moved) {
    // A square bar counts as vertical.
    bool isVertical = rect.right - rect.left <= rect.bottom - rect.top;
    int32_t start = isVertical ? rect.top : rect.left;
    int32_t end = isVertical ? rect.bottom : rect.right;
    int32_t thickness = isVertical ? rect.right - rect.left : rect.bottom - rect.top;
    int32_t from = isVertical ? thumb.top : thumb.left;
    int32_t length = isVertical ? thumb.bottom - thumb.top : thumb.right - thumb.left;
    from += isVertical ? moved.v : moved.h;
    // The lower limit is applied last, so it wins when the track is too short. With a bar from 0
    // to 100, 16 thick, and a 16 long thumb at 40, a move of 50 gives 90, cut to 68; a move of -50
    // gives -10, raised to 16.
    if (from + length > end - thickness) from = end - thickness - length;
    if (from < start + thickness) from = start + thickness;
    CoordRect outline = thumb;
    if (isVertical) {
        RectOffset(&outline, 0, static_cast<int16_t>(from - thumb.top));
    } else {
        RectOffset(&outline, static_cast<int16_t>(from - thumb.left), 0);
    }
    return outline;
}

int16_t TrackThumb(Handle control, CoordPoint startPoint, ControlActionProc action) {
    if (action == nullptr) action = Record(control)->action;
    // Automatic tracking sends nothing for the thumb; only a real procedure is called while
    // dragging.
    if (action == kAutoTrackAction) action = nullptr;
    Handle region = RegionNew();
    SendToProc(control, kControlRegion, reinterpret_cast<intptr_t>(region) | kRegionThumbOnly);
    CoordRect thumb = RegionBounds(region);
    RegionDispose(region);
    // Copied by value, so the rectangle stays usable if an action makes the record move.
    CoordRect rect = Record(control)->rect;

    ResetPen();
    SetPenMode(kOutlinePenMode);
    CoordRect outline = thumb;
    RectFrame(&outline);
    CoordPoint lastPoint = startPoint;
    uint32_t sinceTicks = CurrentTicks();
    while (PointerButtonHeld()) {
        CoordPoint at{};
        ReadPointerLocation(&at);
        // A resting pointer causes no redraw, action or wait.
        if (PointsEqual(at, lastPoint)) continue;
        lastPoint = at;
        // Measured from the press and not from the last pass, so clamping at an end leaves no
        // lasting shift when the pointer comes back.
        CoordPoint moved{static_cast<int16_t>(at.v - startPoint.v), static_cast<int16_t>(at.h - startPoint.h)};
        CoordRect next = MoveThumbOutline(rect, thumb, moved);
        RectFrame(&outline);
        outline = next;
        RectFrame(&outline);
        if (action != nullptr) action(control, kThumbPart);
        WaitRepeatInterval(&sinceTicks);
    }
    // Frames must pair up: one before the loop, two per move, and this one removes the last
    // outline.
    RectFrame(&outline);
    ResetPen();
    // This is the pointer's whole movement, not the clamped outline's; the definition procedure
    // turns it into a position.
    CoordPoint offset{static_cast<int16_t>(lastPoint.v - startPoint.v),
                      static_cast<int16_t>(lastPoint.h - startPoint.h)};
    SendToProc(control, kControlPosition, reinterpret_cast<intptr_t>(&offset));
    return kNoPart;
}

}  // namespace

int16_t TrackMouseInControl(Handle control, CoordPoint point, ControlActionProc action) {
    if (control == nullptr || Record(control)->visible == 0) return kNoPart;
    GraphicsPort* previous = SwapCurrentPort(&Record(control)->owner->port);
    int16_t answer = kNoPart;
    int16_t part = PartAt(control, point);
    // A control at 254 still answers its hit test with a part, so the highlight must be checked
    // too; both inactive values stop here.
    if (part != kNoPart && Record(control)->hilite < kHiliteInactiveAnswering) {
        if (part <= kLastButtonPart) {
            answer = TrackPart(control, part, action);
        } else if (part == kThumbPart) {
            answer = TrackThumb(control, point, action);
        }
    }
    // Every path after the swap leaves through here, so the caller gets its port back.
    SetCurrentPort(previous);
    return answer;
}
