// shell/views/scroll_bar_view.cpp: the scroll bar class 'SBar'. A bar draws and
// hits like the control manager's scroll bars, but keeps its values in its
// own fields, is driven by the mouse events of the view chain, asks its
// owner to redraw instead of drawing at once, and tells its owner of a
// pending scroll by a change notice. One step is made per mouse-still-down:
// a held arrow repeats only when the owner gives the bar new values, which
// clears the pending scroll.
#include <algorithm>

#include "graphics/graphics.h"
#include "shell/views/frames.h"

namespace {

// Implements a scroll bar as a view object whose mouse handlers turn a press into a pending scroll
// action. A press is hit-tested through ScrollBarObjectProc and remembered in trackedPart, which
// the still-down and mouse-up handlers go by until mouse-up clears it. An arrow or page press goes
// through msgSetScrollAction, which stores the action and notifies the dependents; new values sent
// back clear it again. A thumb press moves just an outline, kept in the shared gDrag, and the
// value changes on release. RegisterScrollBarClass ties the handlers to their selectors.
constexpr uint16_t kScrollBarMethodHint = 5;
constexpr CoordRect kNewBarBounds = {0, 0, 16, 48};
// A bar no larger than this in both directions has no room for its arrows.
constexpr int16_t kTinyBarSide = 16;
constexpr int16_t kArrowBevelWidth = 2;
constexpr int kArrowPixels = 16;
constexpr PortColor kEngravedGrey = 0x00808080;
constexpr PortColor kTrackGrey = 0x00C0C0C0;

// One record serves all bars, so one thumb drag can run at a time. A thumb press fills it, and
// drawing reads its outline only while the bar's dragging flag is set.
ScrollBarDragRecord gDrag{};

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
ScrollBarObject* Fields(ObjectHandle bar) { return ScrollBarOf(bar); }
CoordPoint PointAt(intptr_t unit) { return *reinterpret_cast<const CoordPoint*>(unit); }

// Measured as the control manager's scroll bars are, except that a track
// too short for the thumb counts as 0.
using BarGeometry = ScrollBarGeometry;

BarGeometry Measure(ObjectHandle bar) {
    const ScrollBarObject* fields = Fields(bar);
    return MeasureScrollBar(fields->view.bounds, fields->minimum, fields->maximum, fields->value, true);
}

bool IsTiny(const CoordRect& r) { return r.right - r.left <= kTinyBarSide && r.bottom - r.top <= kTinyBarSide; }

CoordRect AxisBox(const BarGeometry& g, int32_t from, int32_t to) {
    return ScrollBarSpan(g.bounds, g.isVertical, from, to);
}

CoordRect TrackOf(const BarGeometry& g) {
    CoordRect track = AxisBox(g, g.start + g.thickness, g.end - g.thickness);
    if (g.isVertical) {
        RectInset(&track, 1, 0);
    } else {
        RectInset(&track, 0, 1);
    }
    return track;
}

// Needs the bar's current geometry, as the thumb's place decides between thumb and page parts. A
// press beside the thumb, in the one-unit margin, is split at the thumb's middle: for a thumb from
// 60, 16 thick, at 68.
int16_t HitBar(ObjectHandle bar, const BarGeometry& g, const CoordPoint& point) {
    const int16_t hilite = Fields(bar)->hilite;
    if (hilite == kHiliteInactive || g.range == 0 || !RectContainsPoint(point, g.bounds)) return kNoPart;
    if (hilite == kHiliteInactiveAnswering) return kHiliteInactiveAnswering;
    const int32_t c = g.isVertical ? point.v : point.h;
    if (c - g.start < g.thickness) return kUpArrowPart;
    if (g.end - c < g.thickness) return kDownArrowPart;
    if (RectContainsPoint(point, g.thumb)) return kThumbPart;
    const int32_t thumbStart = g.isVertical ? g.thumb.top : g.thumb.left;
    return c < thumbStart + g.thickness / 2 ? kPageUpPart : kPageDownPart;
}

void FillThumbLimits(const BarGeometry& g, ThumbDragRecord* drag) {
    CoordPoint down{};
    // The caller leaves the press point in the first bytes of limit; it is read here because limit
    // is overwritten below.
    MoveBytes(&drag->limit, &down, static_cast<int32_t>(sizeof down));
    const CoordPoint offset{static_cast<int16_t>(down.v - g.thumb.top), static_cast<int16_t>(down.h - g.thumb.left)};
    const auto thickness = static_cast<int16_t>(g.thickness);
    CoordRect limit = g.bounds;
    CoordRect slop = g.bounds;
    constexpr int16_t kAcross = 24;
    constexpr int16_t kBeyond = 128;
    if (g.isVertical) {
        limit = CoordRect{static_cast<int16_t>(limit.top + thickness + offset.v), static_cast<int16_t>(limit.left - kAcross),
                          static_cast<int16_t>(limit.bottom - thickness + offset.v - thickness + 1),
                          static_cast<int16_t>(limit.right + kAcross)};
        slop = CoordRect{static_cast<int16_t>(slop.top + thickness - kBeyond), static_cast<int16_t>(slop.left - kAcross),
                         static_cast<int16_t>(slop.bottom - thickness + kBeyond), static_cast<int16_t>(slop.right + kAcross)};
        drag->axis = kAxisVertical;
    } else {
        // Bar from 10 to 210 across, 16 high, thumb at 50, press at 55: offset 5, left limit 10 +
        // 16 + 5 = 31, right limit 210 - 16 + 5 - 16 + 1 = 184. A pointer from 31 to 183 puts the
        // thumb's start at 26 to 178, so its far end reaches 194, where the second arrow begins.
        limit = CoordRect{static_cast<int16_t>(limit.top - kAcross), static_cast<int16_t>(limit.left + thickness + offset.h),
                          static_cast<int16_t>(limit.bottom + kAcross),
                          static_cast<int16_t>(limit.right - thickness + offset.h - thickness + 1)};
        slop = CoordRect{static_cast<int16_t>(slop.top - kAcross), static_cast<int16_t>(slop.left + thickness - kBeyond),
                         static_cast<int16_t>(slop.bottom + kAcross), static_cast<int16_t>(slop.right - thickness + kBeyond)};
        drag->axis = kAxisHorizontal;
    }
    drag->limit = limit;
    drag->slop = slop;
}

// The value follows the thumb moved by the offset.
void PositionThumb(ObjectHandle bar, const BarGeometry& g, const CoordPoint& offset) {
    const int32_t thumbStart = g.isVertical ? g.thumb.top + offset.v : g.thumb.left + offset.h;
    // std::clamp needs its low bound no greater than its high one, which holds because Measure
    // turns a negative track into 0.
    const int32_t position = std::clamp<int32_t>(thumbStart - g.start - g.thickness, 0, g.track);
    int32_t value = Fields(bar)->minimum;
    // Rounded to the nearest value. Values 10 to 50, track 52, position 26: (26 * 40 + 26) / 52 =
    // 20, so the value becomes 30. With no track the value falls to the minimum.
    if (g.track != 0) value += (position * g.range + g.track / 2) / g.track;
    Fields(bar)->value = static_cast<int16_t>(value);
    CoordRect bounds = g.bounds;
    // Only the redraw is asked for here; telling the dependents is left to the mouse-up handler,
    // which sends the action afterwards.
    Send(bar, msgRedrawArea, &bounds, 0);
}

// The arrow's 16 x 16 image in the box, in the transfer mode, the set bits in
// the fore colour on white.
void DrawArrowImage(const ScrollArrowImage& image, const CoordRect& box, PortColor color, int16_t mode) {
    SetForeColor(color);
    SetBackColor(kPortWhite);
    const BitImage bits{image.rows, kArrowPixels / 8, CoordRect{0, 0, kArrowPixels, kArrowPixels}};
    DrawBitImage(bits, box, mode);
}

void DrawArrow(ObjectHandle bar, const BarGeometry& g, const CoordRect& box, int16_t part, int imageIndex) {
    const int16_t hilite = Fields(bar)->hilite;
    const bool isPressed = hilite == part;
    DrawBevelBox(box, isPressed ? kBevelPressed : 0, kArrowBevelWidth);
    ResetColors();
    CoordRect imageBox = box;
    if (isPressed) RectOffset(&imageBox, 1, 1);
    const ScrollArrowImage& image = ScrollArrowImages[imageIndex];
    if (hilite < kHiliteInactiveAnswering && g.range != 0) {
        DrawArrowImage(image, imageBox, kPortBlack, kModeOr);
    } else {
        // Engraved: the bits whitened one unit right and down, then grey in
        // place.
        CoordRect shadow = imageBox;
        RectOffset(&shadow, 1, 1);
        DrawArrowImage(image, shadow, kPortBlack, kModeBic);
        DrawArrowImage(image, imageBox, kEngravedGrey, kModeOr);
    }
    ResetColors();
}

// Paints around the thumb instead of under it, since DrawParts has already drawn the thumb. At
// either end of the track one piece is empty: with a track from 16 to 84 and the thumb from 16 to
// 32, the first piece runs from 16 to 16 and is skipped.
void PaintTrackPieces(const BarGeometry& g, const CoordRect& track) {
    CoordRect before = track;
    CoordRect after = track;
    if (g.isVertical) {
        before.bottom = std::min(track.bottom, g.thumb.top);
        after.top = std::max(track.top, g.thumb.bottom);
    } else {
        before.right = std::min(track.right, g.thumb.left);
        after.left = std::max(track.left, g.thumb.right);
    }
    SetForeColor(kTrackGrey);
    if (!RectIsEmpty(before)) RectPaint(&before);
    if (!RectIsEmpty(after)) RectPaint(&after);
    ResetColors();
}

// Takes the area by value, so the message gets a pointer to a copy and the caller's rectangle can
// be const.
void RedrawThroughOwner(ObjectHandle bar, CoordRect area) { Send(bar, msgRedrawArea, &area, 0); }

// Draws the part (0 all), or with isThroughOwner asks the owner to redraw it.
void DrawParts(ObjectHandle bar, const BarGeometry& g, int16_t part, bool isThroughOwner) {
    if (Fields(bar)->visible == 0) return;
    if (part == kDrawAllParts) part = kNoPart;
    PenSnapshot pen{};
    PortColor fore = kPortBlack;
    PortColor back = kPortWhite;
    // Asking the owner draws nothing here, so the port's pen and colours are saved and changed
    // only when drawing directly.
    if (!isThroughOwner) {
        SavePenState(&pen);
        fore = CurrentPort()->foreColor;
        back = CurrentPort()->backColor;
        ResetPen();
        ResetColors();
    }
    const CoordRect first = AxisBox(g, g.start, g.start + g.thickness);
    const CoordRect last = AxisBox(g, g.end - g.thickness, g.end);
    if (part == kNoPart || part == kUpArrowPart) {
        if (isThroughOwner) {
            RedrawThroughOwner(bar, first);
        } else {
            DrawArrow(bar, g, first, kUpArrowPart, g.isVertical ? kUpArrowImage : kLeftArrowImage);
        }
    }
    if (part == kNoPart || part == kDownArrowPart) {
        if (isThroughOwner) {
            RedrawThroughOwner(bar, last);
        } else {
            DrawArrow(bar, g, last, kDownArrowPart, g.isVertical ? kDownArrowImage : kRightArrowImage);
        }
    }
    if (part == kNoPart || part == kThumbPart) {
        const CoordRect track = TrackOf(g);
        const bool isActive = Fields(bar)->hilite < kHiliteInactiveAnswering && g.range != 0;
        if (isThroughOwner && !isActive) {
            RedrawThroughOwner(bar, track);
        } else if (isThroughOwner) {
            // The whole track goes out as the old area and the thumb as the new one, so wherever
            // the thumb stood before is covered without its old place being kept.
            CoordRect oldArea = track;
            CoordRect newArea = g.thumb;
            Send(bar, msgAreaChanged, &oldArea, &newArea, 0);
        } else if (!isActive) {
            CoordRect filled = track;
            RectFill(&filled, Pattern8{});
        } else {
            CoordRect thumb = g.thumb;
            // Grown by one unit, the thumb reaches the bar's sides and so the frame's lines, which
            // is why the frame is drawn again after it even when just the thumb was asked for.
            RectInset(&thumb, -1, -1);
            DrawBevelBox(thumb, 0, kArrowBevelWidth);
            ResetColors();
            PaintTrackPieces(g, track);
        }
        if (isThroughOwner) {
            RedrawThroughOwner(bar, g.bounds);
        } else {
            CoordRect framed = g.bounds;
            RectFrame(&framed);
        }
    }
    if (!isThroughOwner) {
        SetForeColor(fore);
        SetBackColor(back);
        RestorePenState(&pen);
    }
}

// The superclass sets up the view part first, since the bounds and the fields below build on it.
// The control init message at the end makes the thumb region.
QRV_METHOD(ScrollBarInit) {
    ObjectHandle self = Self(receiver);
    MethodOfClassId(0, kRectViewClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    CoordRect bounds = kNewBarBounds;
    Send(self, msgSetRect, &bounds);
    ScrollBarObject* bar = Fields(self);
    bar->minimum = bar->maximum = bar->value = 0;
    // The kind goes into messages to tell others which bar this is. It has no say in the layout:
    // the axis follows from the shape of the bounds.
    bar->kind = kBarKindVertical;
    bar->scrollPart = kScrollNone;
    bar->scrollValue = 0;
    bar->visible = 1;
    bar->hilite = 0;
    bar->dragging = 0;
    bar->trackedPart = 0;
    ScrollBarObjectProc(kControlInit, self, 0);
    return 0;
}

// The region is released before the superclass runs, because the bar's fields are still needed to
// reach it. The superclass method is called whether or not the bar is in use.
QRV_METHOD(ScrollBarDispose) {
    ObjectHandle self = Self(receiver);
    // A bar in use hears msgDispose again when the use ends.
    if (HeaderOf(self)->useCount == 0) ScrollBarObjectProc(kControlDispose, self, 0);
    return MethodOfClassId(0, kRectViewClassCode, msgDispose)(receiver, msgDispose, 0, 0, 0, 0, 0, 0, 0, 0);
}

// Code 0 or kScrollValuesChangedCode: the bar fetches its values from a
// sender that has them.
QRV_METHOD(ScrollBarChangeNotice) {
    auto sender = reinterpret_cast<ObjectHandle>(a1);
    if (a2 != 0 && a2 != kScrollValuesChangedCode) return 0;
    // Notices may come from objects that have no scroll values, so such senders are passed over.
    if (!RespondsTo(sender, msgGetScrollInfo)) return 0;
    ObjectHandle self = Self(receiver);
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    // The kind tells the sender which values are wanted. Anything it leaves unset stays 0.
    Send(sender, msgGetScrollInfo, Fields(self)->kind, &minimum, &maximum, &value);
    // Goes through the message so that the values are put in order and the pending scroll is
    // cleared.
    Send(self, msgSetScrollValues, minimum, maximum, value);
    return 0;
}

// Returns the part pressed and keeps it in trackedPart for the rest of the press. A visible bar
// hit outside its parts records kBarPressOnNothing, while a hidden one records kNoPart; the
// still-down handler does nothing for either.
QRV_METHOD(ScrollBarMouseDown) {
    ObjectHandle self = Self(receiver);
    const CoordPoint point = PointAt(a1);
    int16_t part = kNoPart;
    if (Fields(self)->visible != 0) {
        part = static_cast<int16_t>(ScrollBarObjectProc(kControlHitTest, self, a1));
        if (part == kNoPart) part = kBarPressOnNothing;
        switch (part) {
            case kUpArrowPart:
            case kDownArrowPart:
                SetScrollBarHilite(self, part);
                Send(self, msgSetScrollAction, part == kUpArrowPart ? kScrollLineUp : kScrollLineDown, 1);
                break;
            case kPageUpPart:
            case kPageDownPart:
                Send(self, msgSetScrollAction, part == kPageUpPart ? kScrollPageUp : kScrollPageDown, 1);
                break;
            case kThumbPart: {
                // Set before the redraw request below, because drawing frames the outline only
                // while this flag is on.
                Fields(self)->dragging = 1;
                gDrag.start = point;
                gDrag.last = point;
                // Hands the press point to FillThumbLimits, which reads it from here before
                // writing the limits over it.
                MoveBytes(&point, &gDrag.limits.limit, static_cast<int32_t>(sizeof point));
                ScrollBarObjectProc(kControlThumbLimits, self, reinterpret_cast<intptr_t>(&gDrag.limits));
                gDrag.outline = Measure(self).thumb;
                CoordRect outline = gDrag.outline;
                Send(self, msgRedrawArea, &outline, 0);
                break;
            }
            default:
                break;
        }
    }
    Fields(self)->trackedPart = part;
    return part;
}

// The outline follows the pointer along the bar while the pointer is in the
// slop rectangle, and hides outside it.
void FollowThumb(ObjectHandle self, CoordPoint point) {
    // The slop reaches further along the bar than the limits do, so a pointer somewhat past the
    // end still holds the outline there instead of hiding it.
    if (RectHasPoint(point, gDrag.limits.slop)) {
        if (gDrag.limits.axis == kAxisHorizontal) point.v = gDrag.start.v;
        if (gDrag.limits.axis == kAxisVertical) point.h = gDrag.start.h;
        PinPointToRect(&point, gDrag.limits.limit);
        // The pointer has come back into the slop. The outline is shown at its last place first,
        // then moved below.
        if (Fields(self)->dragging == 0) {
            Fields(self)->dragging = 1;
            CoordRect shown = gDrag.outline;
            Send(self, msgRedrawArea, &shown, 0);
        }
        if (!PointsEqual(point, gDrag.last)) {
            CoordRect oldOutline = gDrag.outline;
            // Moves by the step since the last pinned point: from 50 to 57 shifts the outline by
            // 7. Because the point was pinned first, the outline stops where the thumb must stop.
            RectOffset(&gDrag.outline, static_cast<int16_t>(point.h - gDrag.last.h),
                       static_cast<int16_t>(point.v - gDrag.last.v));
            gDrag.last = point;
            CoordRect newOutline = gDrag.outline;
            Send(self, msgAreaChanged, &newOutline, &oldOutline, 0);
        }
    } else if (Fields(self)->dragging != 0) {
        // Cleared before the redraw request, so that drawing leaves the outline out. The tracked
        // part stays the thumb, so the drag resumes if the pointer returns.
        Fields(self)->dragging = 0;
        CoordRect hidden = gDrag.outline;
        Send(self, msgRedrawArea, &hidden, 0);
    }
}

// Repeats the step for a held arrow or page part, and moves the outline for a held thumb. It
// returns the part first pressed, wherever the pointer is now.
QRV_METHOD(ScrollBarMouseStillDown) {
    ObjectHandle self = Self(receiver);
    const int16_t tracked = Fields(self)->trackedPart;
    if (Fields(self)->visible == 0 || tracked == kNoPart || tracked == kBarPressOnNothing) return tracked;
    if (tracked == kThumbPart) {
        FollowThumb(self, PointAt(a1));
        return tracked;
    }
    const auto part = static_cast<int16_t>(ScrollBarObjectProc(kControlHitTest, self, a1));
    // Off the pressed part no scroll is made, but the press stays alive: once the pointer is back,
    // the steps go on.
    if (part != tracked) {
        SetScrollBarHilite(self, part);
        return tracked;
    }
    switch (part) {
        case kUpArrowPart:
        case kDownArrowPart:
            SetScrollBarHilite(self, part);
            // Sent on each call while held; msgSetScrollAction drops it as long as the same action
            // is still pending.
            Send(self, msgSetScrollAction, part == kUpArrowPart ? kScrollLineUp : kScrollLineDown, 1);
            break;
        case kPageUpPart:
        case kPageDownPart:
            Send(self, msgSetScrollAction, part == kPageUpPart ? kScrollPageUp : kScrollPageDown, 1);
            break;
        default:
            break;
    }
    return tracked;
}

// A thumb released in the slop rectangle sets the value from its place and
// tells the owner; anywhere else the press ends with nothing pending.
QRV_METHOD(ScrollBarMouseUp) {
    ObjectHandle self = Self(receiver);
    const int16_t tracked = Fields(self)->trackedPart;
    // Takes in the release point as a last drag step, which also settles whether the pointer is
    // inside the slop, and so whether dragging is still set below.
    if (tracked == kThumbPart) ScrollBarMouseStillDown(receiver, msgMouseStillDown, a1, a2, a3, 0, 0, 0, 0, 0);
    if (Fields(self)->visible != 0) {
        if (Fields(self)->dragging != 0) {
            Fields(self)->dragging = 0;
            CoordRect hidden = gDrag.outline;
            Send(self, msgRedrawArea, &hidden, 0);
            // From the press to the last pinned point, so the value comes from where the outline
            // stood, not from a pointer beyond the limits.
            CoordPoint offset{static_cast<int16_t>(gDrag.last.v - gDrag.start.v),
                              static_cast<int16_t>(gDrag.last.h - gDrag.start.h)};
            ScrollBarObjectProc(kControlPosition, self, reinterpret_cast<intptr_t>(&offset));
            // The value is read after the position message has stored it, so the order of these
            // two calls matters.
            Send(self, msgSetScrollAction, kScrollThumbReleased, Fields(self)->value);
        } else {
            SetScrollBarHilite(self, 0);
            Send(self, msgSetScrollAction, kScrollNone, 0);
        }
    }
    Fields(self)->trackedPart = 0;
    return tracked;
}

// An update wholly inside the track draws only the track and thumb.
QRV_METHOD(ScrollBarDraw) {
    ObjectHandle self = Self(receiver);
    if (Fields(self)->visible == 0) return 0;
    CoordRect overlap{};
    if (!RectIntersect(*reinterpret_cast<const CoordRect*>(a1), Fields(self)->view.bounds, &overlap)) return 0;
    CoordPoint topLeft{overlap.top, overlap.left};
    CoordPoint bottomRight{overlap.bottom, overlap.right};
    const auto first = static_cast<int16_t>(ScrollBarObjectProc(kControlHitTest, self, reinterpret_cast<intptr_t>(&topLeft)));
    const auto second =
        static_cast<int16_t>(ScrollBarObjectProc(kControlHitTest, self, reinterpret_cast<intptr_t>(&bottomRight)));
    // Bar 0 to 100, 16 thick: an update from 20 to 84 misses both arrows, as 84 is where the
    // second one starts, and draws just the track part if both corners hit the bar. One from 10 to
    // 50 touches the first arrow and draws everything, as does a corner that hits no part.
    const bool isWhole = first == kNoPart || second == kNoPart || first == kUpArrowPart || second == kDownArrowPart;
    ScrollBarObjectProc(kControlDraw, self, isWhole ? kNoPart : kThumbPart);
    // Drawn last, or the track and thumb would cover it.
    if (Fields(self)->dragging != 0) {
        CoordRect outline = gDrag.outline;
        RectFrame(&outline);
    }
    return 0;
}

QRV_METHOD(ScrollBarActivate) {
    ObjectHandle self = Self(receiver);
    const bool isActivating = static_cast<uint8_t>(a1) != 0;
    // The old state has to be asked for before the superclass method runs, as that is the call
    // which takes the change.
    if (isActivating == (Send(self, msgIsActive) != 0)) return 0;
    MethodOfClassId(0, kRectViewClassCode, msgActivate)(receiver, msgActivate, a1, 0, 0, 0, 0, 0, 0, 0);
    // Stored directly, without asking for a redraw. Activating also drops whatever hilite a press
    // had left.
    Fields(self)->hilite = isActivating ? 0 : kHiliteInactive;
    return 0;
}

QRV_METHOD(ScrollBarSetBarKind) {
    Fields(Self(receiver))->kind = static_cast<int32_t>(a1);
    return 0;
}

QRV_METHOD(ScrollBarSetScrollAction) {
    ObjectHandle self = Self(receiver);
    const auto part = static_cast<int16_t>(a1);
    const auto value = static_cast<int16_t>(a2);
    ScrollBarObject* bar = Fields(self);
    // Repeats of a pending action stop here, so a held arrow notifies the dependents once until
    // the action is cleared by kScrollNone or replaced.
    if (part == bar->scrollPart && value == bar->scrollValue) return 0;
    bar->scrollPart = part;
    bar->scrollValue = value;
    if (part == kScrollNone) return 0;
    Send(self, msgDrawingBatch, kBatchBegin);
    // The notice carries just the kind; part and value are read back through msgGetScrollAction,
    // so they must be stored before it goes out. A dependent may answer at once with new values,
    // which sets the action to kScrollNone within this call.
    Send(self, msgNotifyDependents, kScrollPendingCode, Fields(self)->kind);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

QRV_METHOD(ScrollBarGetScrollAction) {
    const ScrollBarObject* bar = Fields(Self(receiver));
    // Either pointer may be 0 when the caller wants just one of the two.
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = bar->scrollPart;
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = bar->scrollValue;
    return 0;
}

// Clears the pending scroll, so that a held arrow or page scrolls again on
// the next mouse-still-down.
QRV_METHOD(ScrollBarSetScrollValues) {
    ObjectHandle self = Self(receiver);
    // Comes before the comparison below, so that even unchanged values clear the pending action
    // and let a held arrow step again.
    Send(self, msgSetScrollAction, kScrollNone, 0);
    const auto minimum = static_cast<int16_t>(a1);
    // A maximum below the minimum is raised to it, then the value is held between them: 10, 5, 30
    // becomes 10, 10, 10.
    const auto maximum = std::max(static_cast<int16_t>(a2), minimum);
    const auto value = std::min(std::max(static_cast<int16_t>(a3), minimum), maximum);
    ScrollBarObject* bar = Fields(self);
    if (bar->minimum == minimum && bar->maximum == maximum && bar->value == value) return 0;
    bar->minimum = minimum;
    bar->maximum = maximum;
    bar->value = value;
    if (bar->visible == 0) return 0;
    CoordRect bounds = bar->view.bounds;
    Send(self, msgRedrawArea, &bounds, 0);
    return 0;
}

QRV_METHOD(ScrollBarSetVisible) {
    ObjectHandle self = Self(receiver);
    const auto flag = static_cast<uint8_t>(a1);
    // A nonzero second argument forces the redraw even when the flag does not change.
    if (flag == Fields(self)->visible && a2 == 0) return 0;
    Fields(self)->visible = flag;
    // Hiding needs the redraw as much as showing does, since the owner has to repaint the place
    // the bar leaves.
    CoordRect bounds = Fields(self)->view.bounds;
    Send(self, msgRedrawArea, &bounds, 0);
    return 0;
}

}  // namespace

ScrollBarDragRecord& ScrollBarDrag() { return gDrag; }

intptr_t ScrollBarObjectProc(int16_t message, ObjectHandle bar, intptr_t parameter) {
    // The thumb region lives from msgInit to msgDispose whatever the bar's
    // size, so that a bar made tiny does not lose it.
    if (message == kControlInit) {
        Fields(bar)->thumbRegion = RegionNew();
        return 0;
    }
    if (message == kControlDispose) {
        RegionDispose(Fields(bar)->thumbRegion);
        Fields(bar)->thumbRegion = nullptr;
        return 0;
    }
    if (message > kControlThumbLimits && message != kBarRedrawThroughOwner) return 0;
    const BarGeometry g = Measure(bar);
    // A tiny bar has no parts: any message that gets this far draws an empty frame and returns 0,
    // so hit tests find nothing and a limits record is left unfilled.
    if (IsTiny(g.bounds)) {
        ResetColors();
        CoordRect rect = g.bounds;
        RectErase(&rect);
        RectFrame(&rect);
        return 0;
    }
    if (message == kControlThumbLimits) {
        FillThumbLimits(g, reinterpret_cast<ThumbDragRecord*>(parameter));
        return 0;
    }
    // Brought up to date for each message past this point, so a thumb-only region request copies
    // the current thumb.
    if (Fields(bar)->thumbRegion != nullptr) RegionFromRect(Fields(bar)->thumbRegion, g.thumb);
    switch (message) {
        case kControlDraw:
            DrawParts(bar, g, static_cast<int16_t>(parameter), false);
            return 0;
        case kBarRedrawThroughOwner:
            DrawParts(bar, g, static_cast<int16_t>(parameter), true);
            return 0;
        case kControlHitTest:
            return HitBar(bar, g, *reinterpret_cast<const CoordPoint*>(parameter));
        case kControlRegion: {
            // The thumb-only flag travels inside the handle value and must be cleared to get the
            // handle back.
            auto region = reinterpret_cast<Handle>(parameter & ~kRegionThumbOnly);
            if ((parameter & kRegionThumbOnly) != 0) {
                RegionCopy(Fields(bar)->thumbRegion, region);
            } else {
                RegionFromRect(region, g.bounds);
            }
            return 0;
        }
        case kControlPosition:
            PositionThumb(bar, g, *reinterpret_cast<const CoordPoint*>(parameter));
            return 0;
        default:
            return 0;
    }
}

// The new hilite is stored before the requests go out, because the arrows are drawn from the field
// and not from an argument. Both the part that loses the hilite and the one that gains it are
// redrawn, inside one batch; 0 stands for no part and is skipped. A hidden bar just keeps the
// value.
void SetScrollBarHilite(ObjectHandle bar, int16_t part) {
    const int16_t old = Fields(bar)->hilite;
    if (part == old) return;
    Fields(bar)->hilite = part;
    if (Fields(bar)->visible == 0) return;
    Send(bar, msgDrawingBatch, kBatchBegin);
    if (old != 0) ScrollBarObjectProc(kBarRedrawThroughOwner, bar, old);
    if (part != 0) ScrollBarObjectProc(kBarRedrawThroughOwner, bar, part);
    Send(bar, msgDrawingBatch, kBatchEnd);
}

// Returns null if the class cannot be made or a method cannot be added, so a caller must check
// before using it. Selectors not listed are left to the superclass, the rectangle view.
ClassRecord* RegisterScrollBarClass() {
    ClassRecord* record = CreateClass(kScrollBarClassCode, kRectViewClassCode, sizeof(ClassRecord),
                                      kScrollBarMethodHint, sizeof(ScrollBarObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, ScrollBarInit},
        {msgDispose, ScrollBarDispose},
        {msgChangeNotice, ScrollBarChangeNotice},
        {msgMouseDown, ScrollBarMouseDown},
        {msgMouseStillDown, ScrollBarMouseStillDown},
        {msgMouseUp, ScrollBarMouseUp},
        {msgDraw, ScrollBarDraw},
        {msgActivate, ScrollBarActivate},
        {msgSetBarKind, ScrollBarSetBarKind},
        {msgSetScrollAction, ScrollBarSetScrollAction},
        {msgGetScrollAction, ScrollBarGetScrollAction},
        {msgSetScrollValues, ScrollBarSetScrollValues},
        {msgSetVisible, ScrollBarSetVisible},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
