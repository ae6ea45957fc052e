// shell/views/rect_view.cpp: the view class 'REVH': bounds in the owner's
// coordinates and the content origin shown at their top-left corner. Every
// change of either is bracketed by a drawing batch and told up the owner
// chain, so the window shows the result once.
#include <initializer_list>

#include "graphics/graphics.h"
#include "shell/views/views.h"

namespace {

constexpr uint16_t kRectViewMethodHint = 12;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

QRV_METHOD(RectViewInit) {
    MethodOfClassId(0, kEventHandlerClassCode, msgInit)(receiver, msgInit, 0, 0, 0, 0, 0, 0, 0, 0);
    RectViewObject* view = RectViewOf(Self(receiver));
    view->selected = 0;
    RectZero(&view->bounds);
    view->origin = CoordPoint{view->bounds.top, view->bounds.left};
    return 0;
}

// A pending redraw shows the whole bounds again; a view without an owner
// has nowhere to show them.
QRV_METHOD(RectViewCommitChanges) {
    ObjectHandle self = Self(receiver);
    if ((a1 & kChangeRedraw) == 0 || RectViewOf(self)->handler.owner == nullptr) return 0;
    CoordRect bounds = RectViewOf(self)->bounds;
    Send(self, msgRedrawArea, &bounds, 0);
    return 0;
}

QRV_METHOD(RectViewSetSelected) {
    RectViewOf(Self(receiver))->selected = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(RectViewGetSelected) { return RectViewOf(Self(receiver))->selected; }

// A plain view never becomes its list's current child.
QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(RectViewSetRect) {
    ObjectHandle self = Self(receiver);
    // A copy: the caller's rectangle may lie in a block that moves.
    const CoordRect newBounds = *reinterpret_cast<const CoordRect*>(a1);
    if (RectsEqual(newBounds, RectViewOf(self)->bounds)) return 0;
    CoordRect oldDrawRect;
    Send(self, msgGetDrawRect, &oldDrawRect);
    Send(self, msgDrawingBatch, kBatchBegin);
    RectViewOf(self)->bounds = newBounds;
    CoordRect newDrawRect;
    Send(self, msgGetDrawRect, &newDrawRect);
    Send(self, msgAreaChanged, &oldDrawRect, &newDrawRect, 0);
    PostUpdateFlags(self, kChangeGeometry);
    Send(self, msgDrawingBatch, kBatchEnd);
    Send(self, msgSetModified, 1);
    return 0;
}

QRV_METHOD(RectViewGetRect) {
    *reinterpret_cast<CoordRect*>(a1) = RectViewOf(Self(receiver))->bounds;
    return 0;
}

// Raising the origin by n shows content n further down or right: what is
// shown moves up or left by n.
QRV_METHOD(RectViewSetOrigin) {
    ObjectHandle self = Self(receiver);
    const CoordPoint newOrigin = *reinterpret_cast<const CoordPoint*>(a1);
    const CoordPoint oldOrigin = RectViewOf(self)->origin;
    const auto dh = static_cast<int16_t>(oldOrigin.h - newOrigin.h);
    const auto dv = static_cast<int16_t>(oldOrigin.v - newOrigin.v);
    if (dh == 0 && dv == 0) return 0;
    RectViewOf(self)->origin = newOrigin;
    Send(self, msgDrawingBatch, kBatchBegin);
    CoordRect bounds = RectViewOf(self)->bounds;
    Send(self, msgScrollArea, &bounds, dh, dv, self);
    PostUpdateFlags(self, kChangeGeometry);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

QRV_METHOD(RectViewGetOrigin) {
    *reinterpret_cast<CoordPoint*>(a1) = RectViewOf(Self(receiver))->origin;
    return 0;
}

// What of the rectangle is still to draw, and what the view covers
// completely so that views below need not draw there: nothing, for a plain
// view.
QRV_METHOD(RectViewGetContentRect) {
    const CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    RectIntersect(area, RectViewOf(Self(receiver))->bounds, reinterpret_cast<CoordRect*>(a2));
    RectZero(reinterpret_cast<CoordRect*>(a3));
    return 1;
}

QRV_METHOD(RectViewContainsPoint) {
    return RectHasPoint(*reinterpret_cast<const CoordPoint*>(a1), RectViewOf(Self(receiver))->bounds) ? 1 : 0;
}

// Lines of 1, pages of the bounds' height or width less 1, or a set value;
// a plain view does not limit the origin.
QRV_METHOD(RectViewScroll) {
    ObjectHandle self = Self(receiver);
    const RectViewObject* view = RectViewOf(self);
    CoordPoint origin = view->origin;
    int16_t* coordinate;
    int16_t page;
    if (a1 == kScrollBarVertical) {
        coordinate = &origin.v;
        page = static_cast<int16_t>(view->bounds.bottom - view->bounds.top);
    } else if (a1 == kScrollBarHorizontal) {
        coordinate = &origin.h;
        page = static_cast<int16_t>(view->bounds.right - view->bounds.left);
    } else {
        return 0;
    }
    switch (a2) {
        case kScrollPartLineDown: *coordinate = static_cast<int16_t>(*coordinate + 1); break;
        case kScrollPartLineUp: *coordinate = static_cast<int16_t>(*coordinate - 1); break;
        case kScrollPartPageDown: *coordinate = static_cast<int16_t>(*coordinate + (page - 1)); break;
        case kScrollPartPageUp: *coordinate = static_cast<int16_t>(*coordinate - (page - 1)); break;
        case kScrollPartThumb: *coordinate = static_cast<int16_t>(a3); break;
        default: return 0;
    }
    if (PointsEqual(origin, RectViewOf(self)->origin)) return 0;
    Send(self, msgSetOrigin, &origin);
    Send(self, msgNotifyDependents, kScrollPositionChangedCode, 0);
    return 0;
}

// A plain view has nothing to scroll.
QRV_METHOD(RectViewGetScrollInfo) {
    for (intptr_t out : {a2, a3, a4}) {
        if (out != 0) *reinterpret_cast<int16_t*>(out) = 0;
    }
    return 0;
}

QRV_METHOD(RectViewGetDrawRect) {
    *reinterpret_cast<CoordRect*>(a1) = RectViewOf(Self(receiver))->bounds;
    return 0;
}

}  // namespace

ClassRecord* RegisterRectViewClass() {
    ClassRecord* record = CreateClass(kRectViewClassCode, kEventHandlerClassCode, sizeof(ClassRecord),
                                      kRectViewMethodHint, sizeof(RectViewObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, RectViewInit},
        {msgCommitChanges, RectViewCommitChanges},
        {msgSetSelected, RectViewSetSelected},
        {msgGetSelected, RectViewGetSelected},
        {msgIsEditable, AnswerZero},
        {msgSetRect, RectViewSetRect},
        {msgGetRect, RectViewGetRect},
        {msgSetOrigin, RectViewSetOrigin},
        {msgGetOrigin, RectViewGetOrigin},
        {msgGetContentRect, RectViewGetContentRect},
        {msgContainsPoint, RectViewContainsPoint},
        {msgScroll, RectViewScroll},
        {msgGetScrollInfo, RectViewGetScrollInfo},
        {msgGetDrawRect, RectViewGetDrawRect},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
