// paint/effect_redraw.cpp: a window rectangle drawn into the window's
// offscreen world and shown, through the pending visual effect while the
// effect redraw counter is raised. Each step is told the ms left by the
// multimedia clock and comes when the effect's next picture is due; the
// player sleeps in between and serves no events: input that arrives waits
// in the queue until the effect has finished.
#include "paint/paint_internal.h"
#include "platform/mmsystem/mmsystem.h"
#include "platform/user/user.h"
#include "shell/shell.h"

namespace {

// The current port's origin moved so that content coordinates draw into the
// window, for as long as the redraw runs.
class ContentOrigin {
public:
    explicit ContentOrigin(const CoordPoint& origin) : origin_(origin) {
        ShiftPortOrigin(CoordPoint{0, 0}, origin_, nullptr, nullptr);
    }
    ~ContentOrigin() { ShiftPortOrigin(origin_, CoordPoint{0, 0}, nullptr, nullptr); }
    ContentOrigin(const ContentOrigin&) = delete;
    ContentOrigin& operator=(const ContentOrigin&) = delete;

private:
    CoordPoint origin_;
};

class HiddenPointer {
public:
    HiddenPointer() { HidePointer(); }
    ~HiddenPointer() { RevealPointer(); }
    HiddenPointer(const HiddenPointer&) = delete;
    HiddenPointer& operator=(const HiddenPointer&) = delete;
};

// The world is the drawing target while this lives; the first failure of
// the view chain's drawing still gives the port back.
class WorldDrawing {
public:
    explicit WorldDrawing(Handle world) : isBegun_(BeginWorldDrawing(world) != nullptr) {}
    ~WorldDrawing() {
        if (isBegun_) EndWorldDrawing();
    }
    bool IsBegun() const { return isBegun_; }
    WorldDrawing(const WorldDrawing&) = delete;
    WorldDrawing& operator=(const WorldDrawing&) = delete;

private:
    bool isBegun_;
};

// The handler's state lives from set-up to end, whatever ends the steps.
class EffectRun {
public:
    EffectRun(EffectHandler handler, intptr_t parameter) : handler_(handler), parameter_(parameter) {}
    ~EffectRun() {
        if (isSetUp_) handler_(0, 0, 0, reinterpret_cast<intptr_t>(&state_), parameter_, kEffectEnd, 0);
    }
    void SetUp(ObjectHandle window, CoordRect* area, int32_t durationMs) {
        handler_(reinterpret_cast<intptr_t>(window), 0, reinterpret_cast<intptr_t>(area),
                 reinterpret_cast<intptr_t>(&state_), parameter_, kEffectSetUp, durationMs);
        isSetUp_ = true;
    }
    bool Step(ObjectHandle window, Handle world, CoordRect* area, int32_t remainingMs) {
        return handler_(reinterpret_cast<intptr_t>(window), reinterpret_cast<intptr_t>(world),
                        reinterpret_cast<intptr_t>(area), reinterpret_cast<intptr_t>(&state_), parameter_,
                        kEffectStep, remainingMs) != 0;
    }
    int32_t NextPictureMs(int32_t elapsedMs) { return NextEffectPictureMs(handler_, &state_, elapsedMs); }
    EffectRun(const EffectRun&) = delete;
    EffectRun& operator=(const EffectRun&) = delete;

private:
    EffectHandler handler_;
    intptr_t parameter_;
    Handle state_ = nullptr;
    bool isSetUp_ = false;
};

// Drawn straight into the window's port, clipped to the rect.
void DrawStraight(ObjectHandle window, const CoordRect& rect) {
    PushClipRect(rect);
    CoordRect drawn = rect;
    Send(window, msgDraw, &drawn);
    PopClip();
}

void RunEffect(ObjectHandle window, Handle world, const PendingEffect& pending, const CoordRect& drawn) {
    CoordRect area = pending.areaGiven != 0 ? pending.area : drawn;
    const int32_t durationMs = ClampEffectDuration(pending.duration);
    EffectRun run(pending.handler, pending.parameter);
    run.SetUp(window, &area, durationMs);
    HiddenPointer hidden;
    const uint32_t startMs = timeGetTime();
    for (;;) {
        const uint32_t elapsedMs = timeGetTime() - startMs;
        const auto remainingMs = static_cast<int32_t>(static_cast<uint32_t>(durationMs) - elapsedMs);
        if (run.Step(window, world, &area, remainingMs)) break;
        // A step before then would draw the same picture again.
        SleepUntil(startMs + static_cast<uint32_t>(run.NextPictureMs(static_cast<int32_t>(elapsedMs))));
    }
}

}  // namespace

void RedrawWindowRectThroughEffect(ObjectHandle window, const CoordRect* rect) {
    GraphicsPort* port = CurrentPort();
    if (window == nullptr || rect == nullptr || port == nullptr) return;
    const PendingEffect pending = CurrentPendingEffect();
    const bool isEffect = EffectRedrawCount() != 0 && pending.handler != nullptr && pending.duration != 0;
    CoordRect drawn = *rect;

    const bool hasContent = RespondsTo(window, msgPointToContent);
    CoordRect visible = RegionBounds(port->visRegion);
    if (hasContent) {
        CoordPoint topLeft{visible.top, visible.left};
        CoordPoint bottomRight{visible.bottom, visible.right};
        Send(window, msgPointToContent, &topLeft);
        Send(window, msgPointToContent, &bottomRight);
        visible = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
    }
    if (!RectIntersect(drawn, visible, &drawn)) return;

    Handle world = nullptr;
    if (RespondsTo(window, msgGetOffscreenWorld)) Send(window, msgGetOffscreenWorld, &world);

    CoordPoint origin{0, 0};
    CoordRect windowRect = drawn;
    if (hasContent) {
        Send(window, msgPointToContent, &origin);
        RectOffset(&windowRect, static_cast<int16_t>(-origin.h), static_cast<int16_t>(-origin.v));
    }
    ContentOrigin shifted(origin);

    // Drawn straight on the screen: no world to draw into, direct drawing
    // asked for, or worlds nested too deep for another.
    bool isDrawn = false;
    if (world != nullptr && !DirectScreenDrawing()) {
        if (OffscreenWorldDepth(world) != DisplayDepthCode()) {
            CoordRect bounds{};
            GetOffscreenWorldBounds(world, &bounds);
            AddWorldGrowFlags(world, kGrowRebuild | kGrowRemember);
            SetOffscreenWorldBounds(world, &bounds, kDepthOfDisplay);
        }
        WorldDrawing drawing(world);
        if (drawing.IsBegun()) {
            DrawStraight(window, drawn);
            isDrawn = true;
        }
    }
    if (!isDrawn) {
        DrawStraight(window, drawn);
        ValidatePortRect(windowRect);
        return;
    }
    SetWorldRedrawFlag(world, 1);
    ResetColors();
    Send(ApplicationObject(), msgRunDeferred);

    if (isEffect) RunEffect(window, world, pending, drawn);
    {
        HiddenPointer hidden;
        DrawOffscreenWorld(world, &drawn, &drawn, kModeCopy);
    }
    SetWorldRedrawFlag(world, 0);
    ValidatePortRect(windowRect);
}

void RedrawRectsThroughEffect(ObjectHandle window, const CoordRect* first, const CoordRect* second) {
    if (first == nullptr || RectIsEmpty(*first)) {
        RedrawWindowRectThroughEffect(window, second);
        return;
    }
    if (second == nullptr || RectIsEmpty(*second)) {
        RedrawWindowRectThroughEffect(window, first);
        return;
    }
    // The larger goes first; on equal areas the first stays first.
    const CoordRect* larger = first;
    const CoordRect* smaller = second;
    if (RectArea(*second) > RectArea(*first)) std::swap(larger, smaller);
    CoordRect both{};
    RectUnion(*larger, *smaller, &both);
    if (2 * (static_cast<int64_t>(RectArea(*larger)) + RectArea(*smaller)) >= RectArea(both)) {
        RedrawWindowRectThroughEffect(window, &both);
        return;
    }
    RedrawWindowRectThroughEffect(window, larger);
    RedrawWindowRectThroughEffect(window, smaller);
}
