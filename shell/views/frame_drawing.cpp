// shell/views/frame_drawing.cpp: how a frame draws. Its active view is drawn in
// content coordinates through the port's origin at magnification 1, and
// through an offscreen world enlarged into the port above it; redraw
// requests are collected as a pending pair while a batch is open or the
// screen is locked, and drawn once when the last batch closes.
#include <algorithm>

#include "shell/views/frames_internal.h"
#include "shell/window_objects/window_objects.h"

namespace {

// Above this magnification a grid of one-pixel lines shows the content's
// pixels.
constexpr int16_t kGridScale = 4;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
FrameObject* Fields(ObjectHandle frame) { return FrameOf(frame); }

// The largest multiple of step not above x, also for negative x.
int32_t FloorToMultiple(int32_t x, int32_t step) {
    int32_t q = x / step;
    if (x % step != 0 && x < 0) --q;
    return q * step;
}

// Raises the frame's batch depth for a scope, so that requests made while
// drawing are collected, not drawn recursively.
class FrameBatchScope {
public:
    explicit FrameBatchScope(ObjectHandle frame) : frame_(frame) { FrameOf(frame_)->batchDepth++; }
    ~FrameBatchScope() {
        if (IsLiveObject(frame_)) FrameOf(frame_)->batchDepth--;
    }
    FrameBatchScope(const FrameBatchScope&) = delete;
    FrameBatchScope& operator=(const FrameBatchScope&) = delete;

private:
    ObjectHandle frame_;
};

class PortRestore {
public:
    explicit PortRestore(GraphicsPort* port) : previous_(CurrentPort()) { SetCurrentPort(port); }
    ~PortRestore() { SetCurrentPort(previous_); }
    PortRestore(const PortRestore&) = delete;
    PortRestore& operator=(const PortRestore&) = delete;

private:
    GraphicsPort* previous_;
};

GraphicsPort* PortOfWindowObject(ObjectHandle window) {
    auto* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    return record == nullptr ? nullptr : &record->port;
}

void DrawOneArea(ObjectHandle frame, const CoordRect& area) {
    ObjectHandle window = reinterpret_cast<ObjectHandle>(Send(frame, msgGetWindow));
    if (window == nullptr) return;
    CoordRect drawn = area;
    if (Fields(frame)->scale == 1) {
        FrameBatchScope batch(frame);
        Send(window, msgRedrawArea, &drawn);
        return;
    }
    PortRestore port(PortOfWindowObject(window));
    FrameBatchScope batch(frame);
    Send(frame, msgDraw, &drawn);
}

// The magnified drawing: the content of the clip drawn into a world at
// magnification 1 and enlarged into the port, each content pixel a scale x
// scale square.
void DrawMagnified(ObjectHandle frame, const CoordRect& clip) {
    const int16_t scale = Fields(frame)->scale;
    CoordPoint topLeft{clip.top, clip.left};
    CoordPoint bottomRight{clip.bottom, clip.right};
    FrameViewToContent(frame, &topLeft, false);
    FrameViewToContent(frame, &bottomRight, true);
    CoordRect content{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    FrameContentToView(frame, &topLeft);
    FrameContentToView(frame, &bottomRight);
    const CoordRect view{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};

    Handle world = NewOffscreenWorld();
    if (world == nullptr) return;
    SetOffscreenWorldBounds(world, &content, kDepthOfDisplay);
    if (BeginWorldDrawing(world) == nullptr) {
        DisposeOffscreenWorld(world);
        return;
    }
    Send(frame, msgDrawContents, &content);
    EndWorldDrawing();
    PixelBits bits{};
    SetWorldRedrawFlag(world, 1);
    LockOffscreenWorld(world, &bits);
    SetWorldRedrawFlag(world, 0);
    PushClipRect(clip);
    TransferBits(&bits, &CurrentPort()->portBits, content, view, kModeCopy);
    UnlockOffscreenWorld(world);
    DisposeOffscreenWorld(world);
    // The grid's one-unit lines are painted as one-unit rectangles, the same
    // pixels: a pen in a palette index colour draws black on this platform.
    if (scale >= kGridScale) {
        SetColorIndexes(-1, 0);
        for (int32_t h = FloorToMultiple(clip.left, scale); h < clip.right; h += scale) {
            CoordRect line{clip.top, static_cast<int16_t>(h), clip.bottom, static_cast<int16_t>(h + 1)};
            RectPaint(&line);
        }
        for (int32_t v = FloorToMultiple(clip.top, scale); v < clip.bottom; v += scale) {
            CoordRect line{static_cast<int16_t>(v), clip.left, static_cast<int16_t>(v + 1), clip.right};
            RectPaint(&line);
        }
        SetColorIndexes(-1, 255);
    }
    PopClip();
}

void DrawActiveView(ObjectHandle frame, const CoordRect& update) {
    const FrameObject* fields = Fields(frame);
    CoordRect clip{};
    if (fields->activeView == nullptr || !RectIntersect(update, fields->contentArea, &clip)) return;
    if (fields->scale != 1) {
        DrawMagnified(frame, clip);
        return;
    }
    const CoordPoint boundsTopLeft{fields->view.bounds.top, fields->view.bounds.left};
    const CoordPoint shifted{static_cast<int16_t>(fields->view.origin.v - fields->contentArea.top),
                             static_cast<int16_t>(fields->view.origin.h - fields->contentArea.left)};
    ShiftPortOrigin(boundsTopLeft, shifted, &clip, nullptr);
    PushClipRect(clip);
    Send(frame, msgDrawContents, &clip);
    PopClip();
    ShiftPortOrigin(shifted, boundsTopLeft, nullptr, nullptr);
}

}  // namespace

bool IsFrameScreenLocked() { return Send(ApplicationObject(), msgGetLockScreen) != 0; }

int32_t RoundUpToStep(int32_t x, int32_t step) {
    if (step <= 0) step = 1;
    return step * ((x + step - 1) / step);
}

void FrameViewToContent(ObjectHandle frame, CoordPoint* point, bool isRoundedUp) {
    const FrameObject* fields = FrameOf(frame);
    const int32_t scale = std::max<int16_t>(1, fields->scale);
    auto convert = [&](int16_t view, int16_t areaStart, int16_t origin) {
        int32_t dividend = static_cast<int32_t>(view) - areaStart;
        if (isRoundedUp) dividend += scale - 1;
        if (dividend < 0) dividend += 1 - scale;
        return static_cast<int16_t>(origin + dividend / scale);
    };
    point->v = convert(point->v, fields->contentArea.top, fields->view.origin.v);
    point->h = convert(point->h, fields->contentArea.left, fields->view.origin.h);
}

void FrameContentToView(ObjectHandle frame, CoordPoint* point) {
    const FrameObject* fields = FrameOf(frame);
    point->v = static_cast<int16_t>(fields->contentArea.top + fields->scale * (point->v - fields->view.origin.v));
    point->h = static_cast<int16_t>(fields->contentArea.left + fields->scale * (point->h - fields->view.origin.h));
}

void DrawPendingAreas(ObjectHandle frame, const CoordRect* first, const CoordRect* second) {
    CoordRect areas[2];
    int count = 0;
    for (const CoordRect* area : {first, second}) {
        if (area != nullptr && !RectIsEmpty(*area)) areas[count++] = *area;
    }
    if (count == 0) return;
    if (count == 1) {
        DrawOneArea(frame, areas[0]);
        return;
    }
    if (RectArea(areas[1]) > RectArea(areas[0])) std::swap(areas[0], areas[1]);
    CoordRect both{};
    RectUnion(areas[0], areas[1], &both);
    if (RectArea(both) <= 2 * (RectArea(areas[0]) + RectArea(areas[1]))) {
        DrawOneArea(frame, both);
        return;
    }
    DrawOneArea(frame, areas[0]);
    DrawOneArea(frame, areas[1]);
}

// The pair is taken before it is drawn, so that requests made while drawing
// wait for the next batch end instead of being lost.
void DrawAndClearPending(ObjectHandle frame) {
    FrameObject* fields = FrameOf(frame);
    const CoordRect first = fields->pendingA;
    const CoordRect second = fields->pendingB;
    RectZero(&fields->pendingA);
    RectZero(&fields->pendingB);
    DrawPendingAreas(frame, &first, &second);
}

QRV_METHOD(FrameDraw) {
    ObjectHandle self = Self(receiver);
    const CoordRect update = *reinterpret_cast<const CoordRect*>(a1);
    DrawActiveView(self, update);
    CoordRect copy = update;
    Send(Fields(self)->verticalBar, msgDraw, &copy);
    Send(Fields(self)->horizontalBar, msgDraw, &copy);
    Send(self, msgDrawOverlay, &copy);
    return 0;
}

QRV_METHOD(FrameRedrawArea) {
    ObjectHandle self = Self(receiver);
    CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    if (reinterpret_cast<ObjectHandle>(a2) == Fields(self)->activeView && a2 != 0) {
        CoordPoint topLeft{area.top, area.left};
        CoordPoint bottomRight{area.bottom, area.right};
        FrameContentToView(self, &topLeft);
        FrameContentToView(self, &bottomRight);
        area = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    }
    if (Fields(self)->batchDepth < 1 && !IsFrameScreenLocked()) {
        DrawPendingAreas(self, &area, nullptr);
        return 0;
    }
    FrameObject* fields = Fields(self);
    AddToUpdateRects(area, &fields->pendingA, &fields->pendingB);
    return 0;
}

QRV_METHOD(FrameAreaChanged) {
    ObjectHandle self = Self(receiver);
    Send(self, msgDrawingBatch, kBatchBegin);
    Send(self, msgRedrawArea, a1, a3);
    Send(self, msgRedrawArea, a2, a3);
    Send(self, msgDrawingBatch, kBatchEnd);
    return 0;
}

// The frame's own scroll moves the pixels when it may and redraws what was
// uncovered; a child's scroll is redrawn.
QRV_METHOD(FrameScrollArea) {
    ObjectHandle self = Self(receiver);
    auto sender = reinterpret_cast<ObjectHandle>(a4);
    CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    auto dh = static_cast<int32_t>(static_cast<int16_t>(a2));
    auto dv = static_cast<int32_t>(static_cast<int16_t>(a3));
    const int16_t scale = Fields(self)->scale;
    if (sender != nullptr && sender == Fields(self)->activeView) {
        CoordPoint topLeft{area.top, area.left};
        CoordPoint bottomRight{area.bottom, area.right};
        FrameContentToView(self, &topLeft);
        FrameContentToView(self, &bottomRight);
        area = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
        dh *= scale;
        dv *= scale;
    }
    if (sender != self) {
        Send(self, msgRedrawArea, &area, 0);
        return 0;
    }
    // The frame's own origin moved. While the card is shown on a locked
    // screen the pixels stay: a later redraw covers the area.
    auto window = reinterpret_cast<ObjectHandle>(Send(self, msgGetWindow));
    GraphicsPort* port = window == nullptr ? nullptr : PortOfWindowObject(window);
    if (port == nullptr || IsWindowObjectIconic(window)) return 0;
    if (Fields(self)->activeView == CurrentCard() && IsFrameScreenLocked()) return 0;
    Handle uncovered = RegionNew();
    if (uncovered == nullptr) return 0;
    CoordRect exposed{};
    {
        PortRestore restore(port);
        RectScrollPixels(area, PackPoint(static_cast<int16_t>(dh * scale), static_cast<int16_t>(dv * scale)),
                         uncovered);
        exposed = RegionBounds(uncovered);
    }
    RegionDispose(uncovered);
    Send(self, msgRedrawArea, &exposed, 0);
    return 0;
}

QRV_METHOD(FrameDrawingBatch) {
    ObjectHandle self = Self(receiver);
    FrameObject* fields = Fields(self);
    if (a1 != 0) {
        fields->batchDepth++;
        return 0;
    }
    // An end without a begin is the caller's bug: the depth stays at 0.
    if (fields->batchDepth <= 0) return 0;
    if (--fields->batchDepth != 0) return 0;
    // An item frame draws what it collected even on a locked screen.
    if (IsFrameScreenLocked() && !IsKindOf(self, kItemFrameClassCode)) return 0;
    DrawAndClearPending(self);
    ObjectHandle card = CurrentCard();
    if (card != nullptr) UpdateWindowTitle(card);
    return 0;
}
