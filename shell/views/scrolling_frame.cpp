// shell/views/scrolling_frame.cpp: the scrolling frame class 'FRAM': its layout of
// the content area and the scroll bars, the mapping between its view and
// its content coordinates, scrolling in whole steps within the content,
// magnification, and the routing of mouse events to the active view or a
// bar. Its drawing is in frame_drawing.cpp.
#include <algorithm>

#include "shell/views/frames_internal.h"

namespace {

// Messages arrive through handlers that take untyped word arguments, and the object's fields hold
// what they share: origin, scale, step, bars and content area. Setters mostly store a value and
// post change flags; when those are committed, the layout measures the content, creates or removes
// the bars, clamps the origin and gives the bars their ranges. A moved bar notifies the frame,
// which turns the part and value into a new origin, and setting the origin shifts the picture and
// posts a geometry change so that the next layout updates the bars. The content area and cached
// step come from the latest layout or query, so scrolling and hit testing depend on these having
// run.
constexpr uint16_t kFrameMethodHint = 25;
// A bar needs this much room across and along its axis.
constexpr int16_t kBarMinimumAcross = 16;
// A bar shorter than this is not shown even when its setting asks for it. The length is measured
// after the room for the other bar is taken off.
constexpr int16_t kBarMinimumAlong = 48;
constexpr uint8_t kDefaultLineAmount = 16;
// msgRevealRect keeps this far from the area's edges when a rectangle is
// given, and reaches this far beyond them for a point.
constexpr int16_t kRevealInset = 6;
constexpr int16_t kRevealOutset = 3;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
FrameObject* Fields(ObjectHandle frame) { return FrameOf(frame); }
CoordPoint* PointArgument(intptr_t unit) { return reinterpret_cast<CoordPoint*>(unit); }

// The low 16 bits are kept, with no clamping, so callers bring a value into coordinate range
// before narrowing it.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }

// Runs the rectangle view's own method on this receiver. Sending the message instead would find
// the frame's override again and recurse. The class is named by its code, not looked up from the
// receiver, so the call goes to the same place for objects of classes derived from the frame.
intptr_t CallRectView(void* receiver, Selector selector, intptr_t a1 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, 0, 0, 0, 0, 0, 0, 0);
}

// The rectangle, origin and scroll ranges are in content units. The line amount is in view units
// and is divided by the scale before use.
struct ScrollUnits {
    CoordRect content;
    uint8_t lineAmount;
    uint8_t step;
};

// The answer is also cached in the frame, because setting the origin and revealing read step and
// line amount from there. The initial values stand when a handler leaves them alone. A step of 0
// can be stored as it is, so users of the field raise it to at least 1.
ScrollUnits AskScrollUnits(ObjectHandle frame) {
    ScrollUnits units{{0, 0, 0, 0}, kDefaultLineAmount, 1};
    Send(frame, msgGetScrollUnits, &units.content, &units.lineAmount, &units.step);
    FrameObject* fields = Fields(frame);
    fields->step = units.step;
    fields->lineAmount = units.lineAmount;
    return units;
}

// Makes or takes away a bar as the layout decides; a bar and its frame are
// dependents of each other.
ObjectHandle FitBar(ObjectHandle frame, ObjectHandle bar, bool isWanted, int32_t kind) {
    // Only a horizontal bar is told its kind; a vertical one keeps the kind a new bar starts with.
    // If creation fails the answer is null, which the layout stores and then skips when it places
    // bars and sets their ranges.
    if (isWanted && bar == nullptr) {
        bar = NewObject(kScrollBarClassCode);
        if (bar == nullptr) return nullptr;
        Send(bar, msgSetOwner, frame);
        if (kind == kBarKindHorizontal) Send(bar, msgSetBarKind, kind);
        Send(frame, msgAddDependent, bar);
        Send(bar, msgAddDependent, frame);
        PostRedraw(bar);
    } else if (!isWanted && bar != nullptr) {
        // The redraw is posted while the bar still exists and has its place. Both dependent links
        // are cut before disposal, so that neither object keeps a link to the other.
        PostRedraw(bar);
        Send(frame, msgRemoveDependent, bar);
        Send(bar, msgRemoveDependent, frame);
        Send(bar, msgDispose);
        bar = nullptr;
    }
    return bar;
}

// Keeps the origin inside the range a bar gives, with a redraw of the inner
// area when it moved.
void LimitToBarRange(ObjectHandle frame, int16_t* origin, int32_t minimum, int32_t maximum, const CoordRect& inner) {
    // Both ends belong to the range. With a range of 0 to 200, an origin of 200 stays and costs no
    // redraw, while 230 becomes 200 and the inner area is redrawn.
    if (*origin >= minimum && *origin <= maximum) return;
    *origin = Narrow(*origin < minimum ? minimum : maximum);
    CoordRect redrawn = inner;
    Send(frame, msgRedrawArea, &redrawn, 0);
}

// Works in a fixed order: measure the content, decide on the bars, place them, derive the content
// area from what they leave, clamp the origin, then give the bars their values. The clamped origin
// must come before the values, or a bar would show a position the frame does not have.
void LayOut(ObjectHandle self) {
    const ScrollUnits units = AskScrollUnits(self);
    const int16_t scale = Fields(self)->scale;
    int16_t contentWidth = 0;
    int16_t contentHeight = 0;
    RectGetSize(units.content, &contentWidth, &contentHeight);
    // Widened to 32 bits before multiplying: a 16-bit width at scale 16 can go far beyond what 16
    // bits hold.
    const int32_t scaledWidth = int32_t{contentWidth} * scale;
    const int32_t scaledHeight = int32_t{contentHeight} * scale;

    FrameObject* fields = Fields(self);
    const CoordRect& bounds = fields->view.bounds;
    // The bounds less the margins. Bars and content share this area, and the redraws below use all
    // of it, not just the content's part.
    const CoordRect inner{Narrow(bounds.top + fields->margins.top), Narrow(bounds.left + fields->margins.left),
                          Narrow(bounds.bottom - fields->margins.bottom), Narrow(bounds.right - fields->margins.right)};
    int16_t innerWidth = 0;
    int16_t innerHeight = 0;
    RectGetSize(inner, &innerWidth, &innerHeight);

    int16_t verticalThickness = 0;
    int16_t horizontalThickness = 0;
    // Reads the horizontal bar's thickness by reference, so the same test gives another answer
    // once that bar is decided. In automatic mode the bar is wanted when the scaled content is
    // taller than the room left; otherwise the setting decides. Too little room overrules both.
    auto decideVertical = [&] {
        bool isShown = fields->autoVertical != 0 ? innerHeight - horizontalThickness < scaledHeight
                                                 : fields->showVertical != 0;
        if (innerWidth < kBarMinimumAcross || innerHeight - horizontalThickness < kBarMinimumAlong) isShown = false;
        return isShown;
    };
    bool hasVertical = decideVertical();
    if (hasVertical) verticalThickness = kBarRoom;
    bool hasHorizontal = fields->autoHorizontal != 0 ? innerWidth - verticalThickness < scaledWidth
                                                     : fields->showHorizontal != 0;
    if (innerHeight < kBarMinimumAcross || innerWidth - verticalThickness < kBarMinimumAlong) hasHorizontal = false;
    if (hasHorizontal) horizontalThickness = kBarRoom;
    // Asked again because a horizontal bar takes height away. Content 100 high in an inner height
    // of 100 needs no vertical bar at first, but does once a horizontal bar has taken its room.
    // The second answer can also turn a bar off, when the remaining height drops below the minimum
    // of 48.
    hasVertical = decideVertical();
    // The corner square stays free whichever bar is shown.
    verticalThickness = horizontalThickness = (hasVertical || hasHorizontal) ? kBarRoom : 0;

    ObjectHandle vertical = FitBar(self, Fields(self)->verticalBar, hasVertical, kBarKindVertical);
    Fields(self)->verticalBar = vertical;
    if (vertical != nullptr) {
        // The bar's left side lies where the content area will end, and its top and right sides
        // reach one unit beyond the inner area. The bottom stops short of the corner square, with
        // the same one-unit overlap.
        CoordRect rect{Narrow(inner.top - 1), Narrow(inner.right - kBarRoom), Narrow(inner.bottom - horizontalThickness + 1),
                       Narrow(inner.right + 1)};
        Send(vertical, msgSetRect, &rect);
    }
    ObjectHandle horizontal = FitBar(self, Fields(self)->horizontalBar, hasHorizontal, kBarKindHorizontal);
    Fields(self)->horizontalBar = horizontal;
    if (horizontal != nullptr) {
        CoordRect rect{Narrow(inner.bottom - kBarRoom), Narrow(inner.left - 1), Narrow(inner.bottom + 1),
                       Narrow(inner.right - verticalThickness + 1)};
        Send(horizontal, msgSetRect, &rect);
    }

    fields = Fields(self);
    fields->contentArea = inner;
    // Only a bar that is shown takes room from the content, although the thicknesses above are set
    // for both axes to keep the corner free.
    int32_t visibleWidth = innerWidth;
    int32_t visibleHeight = innerHeight;
    if (hasVertical) {
        fields->contentArea.right = Narrow(fields->contentArea.right - verticalThickness);
        visibleWidth -= verticalThickness;
    }
    if (hasHorizontal) {
        fields->contentArea.bottom = Narrow(fields->contentArea.bottom - horizontalThickness);
        visibleHeight -= horizontalThickness;
    }

    const int32_t step = std::max<uint8_t>(1, fields->step);
    // The furthest origin that still fills the view, in content units. Content 300 wide at scale 2
    // in 200 visible units gives 600/2 - 200/2 = 200. Content smaller than the view gives 0. This
    // limit applies with or without a bar; the bar ranges below add the content's own top and left
    // as the lower end.
    const int32_t limitH = RoundUpToStep(std::max<int32_t>(0, scaledWidth / scale - visibleWidth / scale), step);
    const int32_t limitV = RoundUpToStep(std::max<int32_t>(0, scaledHeight / scale - visibleHeight / scale), step);
    if (fields->view.origin.h > limitH) {
        fields->view.origin.h = Narrow(limitH);
        CoordRect redrawn = inner;
        Send(self, msgRedrawArea, &redrawn, 0);
    }
    if (Fields(self)->view.origin.v > limitV) {
        Fields(self)->view.origin.v = Narrow(limitV);
        CoordRect redrawn = inner;
        Send(self, msgRedrawArea, &redrawn, 0);
    }
    if (vertical != nullptr) {
        const int32_t minimum = units.content.top;
        // The maximum is never below the minimum, so content that fits gives the bar an empty
        // range instead of a reversed one.
        const int32_t maximum = std::max(minimum, RoundUpToStep(units.content.bottom - visibleHeight / scale, step));
        LimitToBarRange(self, &Fields(self)->view.origin.v, minimum, maximum, inner);
        Send(vertical, msgSetScrollValues, minimum, maximum, Fields(self)->view.origin.v);
    }
    if (horizontal != nullptr) {
        const int32_t minimum = units.content.left;
        const int32_t maximum = std::max(minimum, RoundUpToStep(units.content.right - visibleWidth / scale, step));
        LimitToBarRange(self, &Fields(self)->view.origin.h, minimum, maximum, inner);
        Send(horizontal, msgSetScrollValues, minimum, maximum, Fields(self)->view.origin.h);
    }
}

// The rectangle view is set up first, then the frame's own fields. Both bars start as shown and
// automatic, but none exists until a layout creates it.
QRV_METHOD(FrameInit) {
    ObjectHandle self = Self(receiver);
    CallRectView(receiver, msgInit);
    FrameObject* frame = Fields(self);
    frame->batchDepth = 0;
    RectZero(&frame->pendingA);
    RectZero(&frame->pendingB);
    frame->activeView = nullptr;
    frame->trackedView = nullptr;
    frame->verticalBar = nullptr;
    frame->horizontalBar = nullptr;
    frame->showVertical = frame->showHorizontal = 1;
    frame->autoVertical = frame->autoHorizontal = 1;
    RectZero(&frame->contentArea);
    frame->step = 1;
    frame->lineAmount = 0;
    // Sent as a message, so a derived class that handles margins takes part in this as well.
    Send(self, msgSetMargins, 0, 0, 0, 0);
    // The scale is a divisor in the layout and in scrolling, so it must never be 0.
    Fields(self)->scale = 1;
    return 0;
}

// The active view is detached, not disposed; the bars are the frame's.
QRV_METHOD(FrameDispose) {
    ObjectHandle self = Self(receiver);
    // The parts are given up only when the use count is 0. The rectangle view's dispose runs
    // either way, and runs last because the code above it still needs the fields.
    if (HeaderOf(self)->useCount == 0) {
        // The second argument of 0 detaches the view without posting changes for a frame that is
        // going away.
        Send(self, msgSetActiveView, nullptr, 0);
        for (ObjectHandle* slot : {&Fields(self)->verticalBar, &Fields(self)->horizontalBar}) {
            ObjectHandle bar = *slot;
            *slot = nullptr;
            SendUnlessNull(bar, msgDispose);
        }
    }
    return CallRectView(receiver, msgDispose);
}

// The batch encloses layout, hook and inherited commit, so drawing caused by any of them falls
// between one begin and one end. Each begin needs its end.
QRV_METHOD(FrameCommitChanges) {
    ObjectHandle self = Self(receiver);
    Send(self, msgDrawingBatch, kBatchBegin);
    // Plain content or redraw flags leave the geometry as it is, so the layout runs only when some
    // other flag is set.
    if ((a1 & ~(kChangeChanged | kChangeRedraw)) != 0) LayOut(self);
    Send(self, msgAfterLayout, a1);
    CallRectView(receiver, msgCommitChanges, a1);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

QRV_METHOD(FrameActivate) {
    ObjectHandle self = Self(receiver);
    const bool isActivating = static_cast<uint8_t>(a1) != 0;
    // A request for the present state stops here, so the active view and the bars hear of real
    // changes only. Just the low byte of the argument counts.
    if (isActivating == (Send(self, msgIsActive) != 0)) return 0;
    Send(self, msgDrawingBatch, kBatchBegin);
    CallRectView(receiver, msgActivate, a1);
    Send(Fields(self)->activeView, msgActivate, a1);
    Send(Fields(self)->horizontalBar, msgActivate, a1);
    Send(Fields(self)->verticalBar, msgActivate, a1);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

// The target under the point and a copy of the point in its coordinates.
ObjectHandle TargetAt(ObjectHandle self, intptr_t pointUnit, CoordPoint* copy) {
    // The caller's point stays as it is, and the copy is converted for the active view only. A bar
    // works in the frame's own view coordinates and gets the point unconverted.
    auto target = reinterpret_cast<ObjectHandle>(Send(self, msgFind, pointUnit));
    *copy = *PointArgument(pointUnit);
    if (target != nullptr && target == Fields(self)->activeView) FrameViewToContent(self, copy, false);
    return target;
}

QRV_METHOD(FrameAdjustCursor) {
    CoordPoint copy{};
    ObjectHandle target = TargetAt(Self(receiver), a1, &copy);
    return SendUnlessNull(target, msgAdjustCursor, &copy);
}

QRV_METHOD(FrameMouseDown) {
    ObjectHandle self = Self(receiver);
    CoordPoint copy{};
    ObjectHandle target = TargetAt(self, a1, &copy);
    SendUnlessNull(target, msgMouseDown, &copy, a2, a3, a4);
    // The handler may have disposed the frame, so the frame is checked before it is written to.
    // The remembered target gets the later still-down and up events, even after the pointer has
    // left it.
    if (IsLiveObject(self)) Fields(self)->trackedView = target;
    return 0;
}

QRV_METHOD(FrameMouseStillDown) {
    ObjectHandle self = Self(receiver);
    ObjectHandle tracked = Fields(self)->trackedView;
    CoordPoint copy = *PointArgument(a1);
    if (tracked != nullptr && tracked == Fields(self)->activeView) FrameViewToContent(self, &copy, false);
    SendUnlessNull(tracked, msgMouseStillDown, &copy, a2, a3);
    return 0;
}

QRV_METHOD(FrameMouseUp) {
    ObjectHandle self = Self(receiver);
    ObjectHandle tracked = Fields(self)->trackedView;
    CoordPoint copy = *PointArgument(a1);
    if (tracked != nullptr && tracked == Fields(self)->activeView) FrameViewToContent(self, &copy, false);
    // Cleared before the send, so tracking has ended by the time the target handles the event, and
    // the frame's fields are not needed afterwards.
    Fields(self)->trackedView = nullptr;
    SendUnlessNull(tracked, msgMouseUp, &copy, a2, a3);
    return 0;
}

// Whole steps within the content: the vertical range's ends are rounded to
// the step, the horizontal one is taken as it is.
QRV_METHOD(FrameSetOrigin) {
    ObjectHandle self = Self(receiver);
    const CoordPoint requested = *PointArgument(a1);
    const int32_t step = std::max<uint8_t>(1, Fields(self)->step);
    int16_t minimum = 0;
    int16_t maximum = 0;
    int16_t value = 0;
    Send(self, msgGetScrollInfo, kScrollBarVertical, &minimum, &maximum, &value);
    const int32_t maximumV = RoundUpToStep(maximum, step);
    const int32_t minimumV = (minimum / step) * step;
    // The lower end is applied last, so it wins if the range should be reversed. With a vertical
    // range of 0 to 200, a request for 250 gives 200 and one for -5 gives 0.
    const int16_t newV = Narrow(std::max<int32_t>(std::min<int32_t>(requested.v, maximumV), minimumV));
    Send(self, msgGetScrollInfo, kScrollBarHorizontal, &minimum, &maximum, &value);
    const int16_t newH = Narrow(std::max<int32_t>(std::min<int32_t>(requested.h, maximum), minimum));

    const CoordPoint old = Fields(self)->view.origin;
    // The picture moves against the origin: going from 40 to 60 gives -20, so the content moves
    // up. The differences are in content units.
    const auto dh = Narrow(old.h - newH);
    const auto dv = Narrow(old.v - newV);
    if (dh == 0 && dv == 0) return 0;
    Fields(self)->view.origin = CoordPoint{newV, newH};
    CoordRect area = Fields(self)->contentArea;
    // A hook for derived classes, which can alter the area before it is scrolled. The frame's own
    // answer leaves it unchanged.
    Send(self, msgAdjustScrollArea, &area, dh, dv);
    Send(self, msgDrawingBatch, kBatchBegin);
    Send(self, msgScrollArea, &area, dh, dv, self);
    Send(self, msgNotifyDependents, static_cast<intptr_t>(msgScroll), a1);
    // The layout that follows from this hands the bars the new origin, which keeps them right when
    // the scroll did not start from a bar.
    PostUpdateFlags(self, kChangeGeometry);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

// The owner answers first, with the frame named as the asker. The result is converted further only
// when the frame's active view is the one asking, so each level adds its own step.
QRV_METHOD(FrameGetMouseLocation) {
    ObjectHandle self = Self(receiver);
    SendUnlessNull(Fields(self)->view.handler.owner, msgGetMouseLocation, a1, self);
    auto sender = reinterpret_cast<ObjectHandle>(a2);
    if (sender != nullptr && sender == Fields(self)->activeView) FrameViewToContent(self, PointArgument(a1), false);
    return 0;
}

QRV_METHOD(FrameGetTarget) {
    ObjectHandle active = Fields(Self(receiver))->activeView;
    return active == nullptr ? reinterpret_cast<intptr_t>(receiver) : Send(active, msgGetTarget);
}

QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(FrameSetActiveView) {
    ObjectHandle self = Self(receiver);
    auto view = reinterpret_cast<ObjectHandle>(a1);
    ObjectHandle old = Fields(self)->activeView;
    // Setting the same view again does nothing as long as the frame still owns it. If something
    // else has taken it over, the code goes on and attaches it anew.
    if (view == old && (view == nullptr || EventHandlerOf(view)->owner == self)) return 0;
    if (old != nullptr) {
        Send(old, msgSetNextHandler, nullptr);
        Send(old, msgSetOwner, nullptr);
        Send(old, msgActivate, 0);
    }
    Fields(self)->activeView = view;
    if (view != nullptr) {
        Send(view, msgSetNextHandler, self);
        Send(view, msgSetOwner, self);
        // The new view takes over the frame's present state, so a view put into an inactive frame
        // does not become active.
        Send(view, msgActivate, Send(self, msgIsActive));
    }
    if (a2 != 0) PostAllChanges(self);
    return 0;
}

QRV_METHOD(FrameGetActiveView) { return reinterpret_cast<intptr_t>(Fields(Self(receiver))->activeView); }

// Maps a setter and its getter to one field, so that a single pair of handlers serves all four
// settings. Any selector not listed ends at the automatic horizontal setting, so only the eight
// bar selectors may be registered with those handlers.
uint8_t* BarSetting(ObjectHandle frame, Selector selector) {
    FrameObject* fields = Fields(frame);
    switch (selector) {
        case msgSetVScrollBar:
        case msgGetVScrollBar: return &fields->showVertical;
        case msgSetHScrollBar:
        case msgGetHScrollBar: return &fields->showHorizontal;
        case msgSetAutoVScroll:
        case msgGetAutoVScroll: return &fields->autoVertical;
        default: return &fields->autoHorizontal;
    }
}

// A change of a bar setting lays the frame out again.
QRV_METHOD(FrameSetBarSetting) {
    ObjectHandle self = Self(receiver);
    uint8_t* setting = BarSetting(self, selector);
    if (*setting == static_cast<uint8_t>(a1)) return 0;
    *setting = static_cast<uint8_t>(a1);
    PostUpdateFlags(self, kChangeGeometry);
    return 0;
}

QRV_METHOD(FrameGetBarSetting) { return *BarSetting(Self(receiver), selector); }

// Gives one of 1, 2, 4, 8 or 16. For example 5 gives 4, 7 gives 8, 12 and above give 16, and 0 or
// a negative number gives 1, which keeps the scale usable as a divisor.
int16_t NormalScale(intptr_t n) {
    if (n >= 12) return 16;
    if (n >= 6) return 8;
    if (n >= 3) return 4;
    if (n < 1) return 1;
    return static_cast<int16_t>(n);
}

// The focus point of the active view (a card's last click) stays in sight at
// the new magnification.
QRV_METHOD(FrameSetScale) {
    ObjectHandle self = Self(receiver);
    const int16_t scale = NormalScale(a1);
    if (scale == Fields(self)->scale) return 0;
    CoordPoint focus{};
    if (SendUnlessNull(Fields(self)->activeView, msgGetFocusPoint, &focus) != 0) {
        FrameObject* fields = Fields(self);
        // Divided by the new scale, since the question is what will be visible after the change.
        const int32_t width = (fields->contentArea.right - fields->contentArea.left) / scale;
        const int32_t height = (fields->contentArea.bottom - fields->contentArea.top) / scale;
        // A focus before the view ends a quarter of the way in, one beyond it three quarters in.
        // With 100 units visible and the focus at 250, an origin of 300 becomes 250 - 25 = 225,
        // and an origin of 0 becomes 250 - 75 = 175. The result is held at 0 or more here; the
        // layout applies the upper limit.
        auto keep = [](int16_t origin, int16_t focusAt, int32_t visible) {
            int32_t moved = origin;
            if (moved > focusAt) moved = focusAt - visible / 4;
            if (moved + visible < focusAt) moved = focusAt - 3 * visible / 4;
            return Narrow(std::max<int32_t>(0, moved));
        };
        fields->view.origin.h = keep(fields->view.origin.h, focus.h, width);
        fields->view.origin.v = keep(fields->view.origin.v, focus.v, height);
    }
    Fields(self)->scale = scale;
    PostAllChanges(self);
    return 0;
}

QRV_METHOD(FrameGetScale) { return Fields(Self(receiver))->scale; }

// The content area is tested first and answers with the active view, which may be null. Bars are
// tried only outside it; the corner square and the margins give null unless a bar claims the
// point.
QRV_METHOD(FrameFind) {
    ObjectHandle self = Self(receiver);
    const CoordPoint point = *PointArgument(a1);
    if (RectHasPoint(point, Fields(self)->contentArea)) return reinterpret_cast<intptr_t>(Fields(self)->activeView);
    for (ObjectHandle bar : {Fields(self)->verticalBar, Fields(self)->horizontalBar}) {
        if (bar != nullptr && Send(bar, msgContainsPoint, a1) != 0) return reinterpret_cast<intptr_t>(bar);
    }
    return 0;
}

QRV_METHOD(FrameViewToContentHandler) {
    FrameViewToContent(Self(receiver), PointArgument(a1), a2 == kRoundUp);
    return 0;
}

QRV_METHOD(FrameContentToViewHandler) {
    FrameContentToView(Self(receiver), PointArgument(a1));
    return 0;
}

// One step of a bar: lines and pages in content units at the magnification,
// or the value rounded to the nearest step.
QRV_METHOD(FrameScroll) {
    ObjectHandle self = Self(receiver);
    const ScrollUnits units = AskScrollUnits(self);
    const FrameObject* fields = Fields(self);
    const int32_t step = std::max<uint8_t>(1, fields->step);
    const int32_t scale = fields->scale;
    const bool isVertical = a1 == kScrollBarVertical;
    const CoordRect& area = fields->contentArea;
    // Cut down to whole steps in view units, before the division by the scale below.
    const int32_t page = ((isVertical ? area.bottom - area.top : area.right - area.left) / step) * step;
    // Narrowed first so that a negative value passed in a wider argument keeps its sign.
    const auto count = static_cast<int32_t>(static_cast<int16_t>(a3));
    const int32_t lineDelta = units.lineAmount / scale;
    // A page leaves one line of the old view in sight. An area 320 high with step 1, scale 2 and a
    // line of 16 gives a line of 8 and a page of 160 - 8 = 152. In a very small area the page
    // falls back to 1, so it still moves forward.
    int32_t pageDelta = page / scale - lineDelta;
    if (pageDelta <= 0) pageDelta = 1;
    const int32_t current = isVertical ? fields->view.origin.v : fields->view.origin.h;
    const int32_t base = isVertical ? units.content.top : units.content.left;
    int32_t moved = current;
    switch (a2) {
        case kScrollLineUp: moved = current - lineDelta * count; break;
        case kScrollLineDown: moved = current + lineDelta * count; break;
        case kScrollPageUp: moved = current - pageDelta * count; break;
        case kScrollPageDown: moved = current + pageDelta * count; break;
        case kScrollThumbReleased:
        // Here the count is a position, not a number of repeats. With step 10 and base 0, 47 gives
        // 50 and 44 gives 40.
        case kScrollToValue: moved = base + step * ((count + step / 2) / step); break;
        default: break;
    }
    CoordPoint origin = fields->view.origin;
    if (a1 == kScrollBarVertical) origin.v = Narrow(moved);
    if (a1 == kScrollBarHorizontal) origin.h = Narrow(moved);
    // Passing through the origin message applies the limits, so the sums above may go beyond the
    // content. An unknown axis or part leaves the origin unchanged.
    Send(self, msgSetOrigin, &origin);
    return 0;
}

QRV_METHOD(FrameGetScrollInfo) {
    ObjectHandle self = Self(receiver);
    const ScrollUnits units = AskScrollUnits(self);
    const FrameObject* fields = Fields(self);
    const int32_t scale = fields->scale;
    const int32_t visibleWidth = (fields->contentArea.right - fields->contentArea.left) / scale;
    const int32_t visibleHeight = (fields->contentArea.bottom - fields->contentArea.top) / scale;
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t value = 0;
    if (a1 == kScrollBarVertical) {
        minimum = units.content.top;
        // The last origin that still fills the view: content ending at 500 with an area 200 high
        // at scale 2 gives 500 - 100 = 400. This end is not rounded to the step.
        maximum = std::max(minimum, units.content.bottom - visibleHeight);
        value = fields->view.origin.v;
    } else if (a1 == kScrollBarHorizontal) {
        minimum = units.content.left;
        maximum = std::max(minimum, units.content.right - visibleWidth);
        value = fields->view.origin.h;
    }
    // Each output may be 0 when the caller does not want it.
    if (a2 != 0) *reinterpret_cast<int16_t*>(a2) = Narrow(minimum);
    if (a3 != 0) *reinterpret_cast<int16_t*>(a3) = Narrow(maximum);
    if (a4 != 0) *reinterpret_cast<int16_t*>(a4) = Narrow(value);
    return 0;
}

// Without an active view the rectangle stays empty, so automatic bars have nothing to scroll. All
// three pointers are written unconditionally and must be given.
QRV_METHOD(FrameGetScrollUnits) {
    auto* rect = reinterpret_cast<CoordRect*>(a1);
    RectZero(rect);
    SendUnlessNull(Fields(Self(receiver))->activeView, msgGetRect, rect);
    *reinterpret_cast<uint8_t*>(a2) = kDefaultLineAmount;
    *reinterpret_cast<uint8_t*>(a3) = 1;
    return 0;
}

QRV_METHOD(FrameDrawContents) {
    SendUnlessNull(Fields(Self(receiver))->activeView, msgDraw, a1);
    return 0;
}

QRV_METHOD(FrameRevealPoint) {
    ObjectHandle self = Self(receiver);
    auto view = reinterpret_cast<ObjectHandle>(a2);
    if (view == nullptr || view != Fields(self)->activeView) return 0;
    // The 0 stands for no rectangle, which selects the tolerance beyond the edges.
    return Send(self, msgRevealRect, a1, 0, a2);
}

// Scrolls by whole lines towards the first side the point lies beyond.
QRV_METHOD(FrameRevealRect) {
    ObjectHandle self = Self(receiver);
    auto view = reinterpret_cast<ObjectHandle>(a3);
    if (view == nullptr || view != Fields(self)->activeView) return 0;
    CoordPoint point{};
    if (a1 != 0) {
        point = *PointArgument(a1);
    } else {
        Send(view, msgGetMouseLocation, &point);
    }
    CoordRect rect = a2 != 0 ? *reinterpret_cast<const CoordRect*>(a2) : CoordRect{point.v, point.h, point.v, point.h};
    CoordPoint topLeft{rect.top, rect.left};
    CoordPoint bottomRight{rect.bottom, rect.right};
    FrameContentToView(self, &point);
    FrameContentToView(self, &topLeft);
    FrameContentToView(self, &bottomRight);
    rect = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    CoordRect area = Fields(self)->contentArea;
    if (a2 != 0) {
        // An area that starts at 0 keeps its left edge, so a point close to that edge does not
        // cause a scroll.
        const bool keepsLeft = area.left == 0;
        area = CoordRect{Narrow(area.top + kRevealInset), Narrow(area.left + kRevealInset),
                         Narrow(area.bottom - kRevealInset), Narrow(area.right - kRevealInset)};
        if (keepsLeft) area.left = 0;
    } else {
        area = CoordRect{Narrow(area.top - kRevealOutset), Narrow(area.left - kRevealOutset),
                         Narrow(area.bottom + kRevealOutset), Narrow(area.right + kRevealOutset)};
    }
    const int32_t line = std::max<uint8_t>(1, Fields(self)->lineAmount);
    if (point.v < area.top) {
        // The distance is in view units, as is the line amount, and the added 1 covers the
        // remainder. With the area's top at 0 and a lone point at -20, the edge is -3, and 17/16 +
        // 1 gives 2 lines; a point at -2 does not scroll.
        Send(self, msgScroll, kScrollBarVertical, kScrollLineUp, (area.top - rect.top) / line + 1);
    } else if (point.v >= area.bottom) {
        Send(self, msgScroll, kScrollBarVertical, kScrollLineDown, (rect.bottom - area.bottom) / line + 1);
    } else if (point.h < area.left) {
        Send(self, msgScroll, kScrollBarHorizontal, kScrollLineUp, (area.left - rect.left) / line + 1);
    } else if (point.h >= area.right) {
        Send(self, msgScroll, kScrollBarHorizontal, kScrollLineDown, (rect.right - area.right) / line + 1);
    } else {
        return 0;
    }
    return 1;
}

QRV_METHOD(FrameGetVisibleContent) {
    ObjectHandle self = Self(receiver);
    const CoordRect& area = Fields(self)->contentArea;
    CoordPoint topLeft{area.top, area.left};
    CoordPoint bottomRight{area.bottom, area.right};
    // The corners are rounded outwards, the first down and the last up, so content units that are
    // only partly visible at a magnification are included.
    FrameViewToContent(self, &topLeft, false);
    FrameViewToContent(self, &bottomRight, true);
    *reinterpret_cast<CoordRect*>(a1) = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    return 0;
}

// (left, right, top, bottom); nothing is posted.
QRV_METHOD(FrameSetMargins) {
    // The rectangle serves as four widths, not as a place, and its field order differs from the
    // argument order. The new margins count from the next layout.
    Fields(Self(receiver))->margins = CoordRect{Narrow(a3), Narrow(a1), Narrow(a4), Narrow(a2)};
    return 0;
}

QRV_METHOD(FrameGetMargins) {
    const CoordRect margins = Fields(Self(receiver))->margins;
    const int16_t values[4] = {margins.left, margins.right, margins.top, margins.bottom};
    const intptr_t outs[4] = {a1, a2, a3, a4};
    for (int i = 0; i < 4; ++i) {
        if (outs[i] != 0) *reinterpret_cast<int16_t*>(outs[i]) = values[i];
    }
    return 0;
}

// A bar moved: the frame scrolls by its pending part and value. A change of
// the application's lockscreen shows what waited for it.
QRV_METHOD(FrameChangeNotice) {
    ObjectHandle self = Self(receiver);
    auto sender = reinterpret_cast<ObjectHandle>(a1);
    // The sender's class is checked before its fields are read as a bar's. The third argument
    // names the axis.
    if ((a2 == 0 || a2 == kScrollPendingCode) && IsKindOf(sender, kScrollBarClassCode)) {
        const ScrollBarObject* bar = ScrollBarOf(sender);
        Send(self, msgScroll, static_cast<int16_t>(a3), bar->scrollPart, bar->scrollValue);
        return 0;
    }
    // Reacts only when the lock has been lifted; while the screen is still locked, the pending
    // areas stay collected.
    if (a2 == kPropertyChangeCode && static_cast<Selector>(a3) == msgSetLockScreen && !IsFrameScreenLocked()) {
        DrawAndClearPending(self);
    }
    return 0;
}

}  // namespace

// Accepts any handle: liveness and class are checked before the frame's fields are read.
bool FrameHasBothScrollBars(ObjectHandle frame) {
    if (!IsLiveObject(frame) || !IsKindOf(frame, kFrameClassCode)) return false;
    return FrameOf(frame)->verticalBar != nullptr && FrameOf(frame)->horizontalBar != nullptr;
}

// Messages not in the table are left to the rectangle view. The entries that answer zero are hooks
// for derived classes, and the bar settings share two handlers that tell them apart by selector.
// If any method cannot be added the answer is null, so a caller never gets a partly filled class.
ClassRecord* RegisterFrameClass() {
    ClassRecord* record =
        CreateClass(kFrameClassCode, kRectViewClassCode, sizeof(ClassRecord), kFrameMethodHint, sizeof(FrameObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, FrameInit},
        {msgDispose, FrameDispose},
        {msgCommitChanges, FrameCommitChanges},
        {msgDraw, FrameDraw},
        {msgActivate, FrameActivate},
        {msgAdjustCursor, FrameAdjustCursor},
        {msgMouseDown, FrameMouseDown},
        {msgMouseStillDown, FrameMouseStillDown},
        {msgMouseUp, FrameMouseUp},
        {msgRedrawArea, FrameRedrawArea},
        {msgAreaChanged, FrameAreaChanged},
        {msgScrollArea, FrameScrollArea},
        {msgDrawingBatch, FrameDrawingBatch},
        {msgSetOrigin, FrameSetOrigin},
        {msgGetMouseLocation, FrameGetMouseLocation},
        {msgGetTarget, FrameGetTarget},
        {msgDrawOverlay, AnswerZero},
        {msgAfterLayout, AnswerZero},
        {msgSetActiveView, FrameSetActiveView},
        {msgGetActiveView, FrameGetActiveView},
        {msgSetVScrollBar, FrameSetBarSetting},
        {msgGetVScrollBar, FrameGetBarSetting},
        {msgSetHScrollBar, FrameSetBarSetting},
        {msgGetHScrollBar, FrameGetBarSetting},
        {msgSetAutoVScroll, FrameSetBarSetting},
        {msgGetAutoVScroll, FrameGetBarSetting},
        {msgSetAutoHScroll, FrameSetBarSetting},
        {msgGetAutoHScroll, FrameGetBarSetting},
        {msgSetScale, FrameSetScale},
        {msgGetScale, FrameGetScale},
        {msgFind, FrameFind},
        {msgViewToContent, FrameViewToContentHandler},
        {msgContentToView, FrameContentToViewHandler},
        {msgScroll, FrameScroll},
        {msgGetScrollInfo, FrameGetScrollInfo},
        {msgGetScrollUnits, FrameGetScrollUnits},
        {msgDrawContents, FrameDrawContents},
        {msgRevealPoint, FrameRevealPoint},
        {msgRevealRect, FrameRevealRect},
        {msgGetVisibleContent, FrameGetVisibleContent},
        {msgSetMargins, FrameSetMargins},
        {msgGetMargins, FrameGetMargins},
        {msgAdjustScrollArea, AnswerZero},
        {msgChangeNotice, FrameChangeNotice},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
