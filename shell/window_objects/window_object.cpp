// shell/window_objects/window_object.cpp: the window object class 'WINH'. The object owns
// its window record from msgCreateWindow to msgDispose, answers the drawing
// notices that climb the owner chain of its views, and asks its close
// procedure before it hides on msgClose. Closing never disposes the object.
#include <algorithm>
#include <cstring>

#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "shell/views/frames.h"
#include "shell/menus/menus.h"
#include "shell/window_objects/window_objects_internal.h"

namespace {

constexpr uint16_t kWindowObjectMethodHint = 36;
// Drawing a new window may reach this far either way before it is clipped.
constexpr int16_t kWindowClipReach = 10000;
// The defaults of new windows lie this far inside the frame window's client
// area, their top a caption's height lower still.
constexpr int16_t kDefaultRectInset = 8;
constexpr int16_t kDefaultRectCaption = 17;

// A string with its length in the first byte: hex 0A is 10, the number of characters in QRV
// Window. The escape ends before the Q because Q is no hex digit. If the text changes, the length
// byte must change with it.
constexpr uint8_t kWindowObjectTitle[] = "\x0AQRV Window";

// WindowActivate sets and clears this handle, and WindowDispose clears it once more so that it
// does not outlive its object.
ObjectHandle gActiveWindowObject = nullptr;
// Set through SetMainWindowObject and cleared when that object is disposed. It is a plain
// reference and keeps nothing alive.
ObjectHandle gMainWindowObject = nullptr;

// The pointer leads into the object's block, which may move while a message is handled.
// WindowDispose and WindowWindowMoved therefore go through the handle again after they have sent
// something.
WindowObject* Fields(void* receiver) { return WindowObjectOf(SelfOf(receiver)); }
// Null before msgCreateWindow, after a failed creation and once disposal has begun. Methods that
// look inside the record test for that first.
WindowPortRecord* RecordOf(void* receiver) { return Fields(receiver)->windowRecord; }

// Method arguments travel as integers of pointer size; this and the next helper turn them back
// into the pointers the sender passed.
CoordRect* RectArgument(intptr_t unit) { return reinterpret_cast<CoordRect*>(unit); }
CoordPoint* PointArgument(intptr_t unit) { return reinterpret_cast<CoordPoint*>(unit); }

// Raises the object's batch depth for a scope; the object's block may move
// meanwhile, so the depth is reached through the handle each time.
class BatchScope {
public:
    // While the depth is raised IsCollecting answers true, so a redraw asked for from inside
    // msgDraw is added to the pending areas instead of starting a nested drawing.
    explicit BatchScope(ObjectHandle window) : window_(window) { WindowObjectOf(window_)->batchDepth++; }
    ~BatchScope() {
        // Drawing runs methods of other classes, which may dispose the window, so the depth is
        // lowered only in an object that is still there. Lowering it here draws nothing; pending
        // areas wait for a msgDrawingBatch end.
        if (IsLiveObject(window_)) WindowObjectOf(window_)->batchDepth--;
    }
    // A copy would lower the depth a second time on its destruction, so copying is ruled out.
    BatchScope(const BatchScope&) = delete;
    BatchScope& operator=(const BatchScope&) = delete;

private:
    ObjectHandle window_;
};

// Either reason is enough: an open batch of this window, or the screen lock, which is asked of the
// application object and holds for every window.
bool IsCollecting(ObjectHandle window) { return WindowObjectOf(window)->batchDepth != 0 || IsScreenLockedNow(); }

// However many areas arrive, they are folded into two rectangles. WindowDrawingBatch later hands
// that pair to msgAreaChanged.
void AddPending(ObjectHandle window, const CoordRect& rect) {
    WindowObject* fields = WindowObjectOf(window);
    AddToUpdateRects(rect, &fields->pendingA, &fields->pendingB);
}

// A document window's views draw in content coordinates: while this lives
// the current port's origin is moved so that they land at the content's
// place in the window. Other windows draw where they are.
class ContentOrigin {
public:
    explicit ContentOrigin(ObjectHandle window) {
        // A window class without this message leaves the origin at 0,0, and the shift below then
        // moves nothing.
        if (RespondsTo(window, msgPointToContent)) Send(window, msgPointToContent, &origin_);
        ShiftPortOrigin(CoordPoint{0, 0}, origin_, nullptr, nullptr);
    }
    // Shifts back by the same stored origin, not a newly asked one, so the port returns to where
    // it was even if the content moved during the drawing.
    ~ContentOrigin() { ShiftPortOrigin(origin_, CoordPoint{0, 0}, nullptr, nullptr); }
    ContentOrigin(const ContentOrigin&) = delete;
    ContentOrigin& operator=(const ContentOrigin&) = delete;

private:
    CoordPoint origin_{0, 0};
};

// Drawn into the current port as it stands: clipped to the area, erased
// first when asked.
void DrawArea(ObjectHandle window, const CoordRect& area, bool isErased) {
    // Leaving before the clip is pushed keeps PushClipRect and PopClip in pairs.
    if (RectIsEmpty(area)) return;
    PushClipRect(area);
    if (isErased) {
        CoordRect erased = area;
        RectErase(&erased);
    }
    // The handler gets its own copy through a pointer, so whatever it writes there cannot reach
    // the caller's rectangle.
    CoordRect drawn = area;
    Send(window, msgDraw, &drawn);
    PopClip();
}

// Drawn straight into the window's port, at the content's place.
void DrawDirectly(ObjectHandle window, const CoordRect& area, bool isErased) {
    // The object must have a name: an unnamed one would be destroyed at the end of this statement,
    // and the area would be drawn with the origin already shifted back.
    ContentOrigin origin(window);
    DrawArea(window, area, isErased);
}

// WindowSetOffscreen makes a world without giving it bounds; WindowWindowMoved sets them. Between
// the two a window can own a world that is not yet fit to draw through.
bool IsWorldFitted(ObjectHandle window) {
    CoordRect worldBounds{};
    GetOffscreenWorldBounds(WindowObjectOf(window)->offscreenWorld, &worldBounds);
    return !RectIsEmpty(worldBounds);
}

// The visual effects draw the area into the world and show it, through the
// pending effect when one is armed; until they are registered the world is
// shown by a plain copy, with the pointer hidden.
void RedrawThroughWorld(ObjectHandle window, const CoordRect& area) {
    Handle world = WindowObjectOf(window)->offscreenWorld;
    CoordRect worldBounds{};
    GetOffscreenWorldBounds(world, &worldBounds);
    CoordRect drawn{};
    // A world not yet fitted to the window holds nothing to show.
    if (!RectIntersect(area, worldBounds, &drawn)) {
        // The whole area is drawn here, not the intersection, because the intersection is empty.
        DrawDirectly(window, area, WindowObjectOf(window)->eraseOnRedraw != 0);
        return;
    }
    if (IsEffectRedrawInstalled()) {
        RedrawWindowRect(window, &area);
        return;
    }
    // Read once before drawing starts, so the fallback and the drawing into the world follow the
    // same setting.
    const bool isErased = WindowObjectOf(window)->eraseOnRedraw != 0;
    // Nested too deep for another world, the area goes straight to the window.
    if (BeginWorldDrawing(world) == nullptr) {
        DrawDirectly(window, area, isErased);
        return;
    }
    // Raised only after BeginWorldDrawing has succeeded, so the early return above leaves no flag
    // behind. From here on the function runs straight to the line that lowers it.
    SetWorldRedrawFlag(world, 1);
    // The world holds the content in its own coordinates.
    DrawArea(window, drawn, isErased);
    // The world must be closed before the copy, because the origin shift and the copy below are
    // meant for the window's port, not for the world's.
    EndWorldDrawing();
    HidePointer();
    {
        ContentOrigin origin(window);
        // Source and destination are the same rectangle. The shifted origin alone puts the copy at
        // the content's place in the window.
        DrawOffscreenWorld(world, &drawn, &drawn, kModeCopy);
    }
    RevealPointer();
    SetWorldRedrawFlag(world, 0);
}

// Two areas are drawn as their union when it is at most twice as large as
// both, else the larger first; an empty one is left out.
void RedrawRectsThroughWorld(ObjectHandle window, const CoordRect& first, const CoordRect& second) {
    // The effect gets both areas in one call, so that they are shown together. With an unfitted
    // world the code goes on below, where RedrawThroughWorld falls back to direct drawing.
    if (IsEffectRedrawInstalled() && IsWorldFitted(window)) {
        RedrawRectsWithEffect(window, &first, &second);
        return;
    }
    if (RectIsEmpty(first)) {
        if (!RectIsEmpty(second)) RedrawThroughWorld(window, second);
        return;
    }
    if (RectIsEmpty(second)) {
        RedrawThroughWorld(window, first);
        return;
    }
    CoordRect both{};
    RectUnion(first, second, &both);
    // Two 10 by 10 squares with a gap of 10 between them have a union of 10 by 30, or 300, which
    // is within 2 * 200, so one drawing covers both. With a gap of 30 the union is 500 and they
    // are drawn apart.
    if (RectArea(both) <= 2 * (RectArea(first) + RectArea(second))) {
        RedrawThroughWorld(window, both);
        return;
    }
    // Areas of equal size count as the first being larger, so they keep the caller's order.
    const bool isFirstLarger = RectArea(first) >= RectArea(second);
    RedrawThroughWorld(window, isFirstLarger ? first : second);
    RedrawThroughWorld(window, isFirstLarger ? second : first);
}

// Sets up an object without a window: msgCreateWindow makes the record later. The inherited
// msgInit runs first, because the next handler set at the end belongs to the parent's part of the
// object and would otherwise be open to being overwritten.
QRV_METHOD(WindowInit) {
    ObjectHandle self = SelfOf(receiver);
    CallInherited(kEventHandlerClassCode, receiver, msgInit);
    const auto* classRecord = reinterpret_cast<const WindowClassRecord*>(HeaderOf(self)->classRecord);
    WindowObject* window = WindowObjectOf(self);
    window->windowRecord = nullptr;
    window->minHeight = window->minWidth = kWindowMinimumSide;
    window->maxHeight = window->maxWidth = kWindowMaximumSide;
    window->batchDepth = 0;
    RectZero(&window->pendingA);
    RectZero(&window->pendingB);
    window->offscreenWorld = nullptr;
    window->closeProcedure = nullptr;
    window->closeData = 0;
    window->useOffscreen = 0;
    // The type comes from the class record, so msgInitClass must have filled that record before
    // the first object is made.
    window->windowType = classRecord->definitionNumber;
    window->visible = 0;
    window->showAllowed = 1;
    window->eraseOnRedraw = 1;
    window->titleText[0] = 0;
    // Events that the window does not handle go on to the application object.
    window->handler.nextHandler = ApplicationObject();
    return 0;
}

QRV_METHOD(WindowDispose) {
    ObjectHandle self = SelfOf(receiver);
    // An object in use is only marked for disposal and hears msgDispose
    // again when the use ends: let the window go then, once.
    if (HeaderOf(self)->useCount == 0) {
        ForgetClickWindow(self);
        if (Send(self, msgIsActive) != 0) Send(self, msgActivate, 0);
        // Checked apart from msgIsActive, since a subclass may answer that message by a rule of
        // its own. Whatever it answered, the global must not keep the handle of a disposed object.
        if (gActiveWindowObject == self) {
            Send(self, msgActivate, 0);
            gActiveWindowObject = nullptr;
        }
        if (gMainWindowObject == self) gMainWindowObject = nullptr;
        // Switching offscreen drawing off is also what disposes the world.
        Send(self, msgSetOffscreen, 0);
        WindowPortRecord* record = RecordOf(receiver);
        // The object lets go of the record before the record is disposed, so a message that
        // arrives during the disposal finds null and not a half-freed window.
        WindowObjectOf(self)->windowRecord = nullptr;
        DisposeWindowPort(record);
    }
    // Called in both cases: for an object in use the parent does the marking, otherwise it frees
    // the object. Nothing may touch the object's fields after this.
    return CallInherited(kEventHandlerClassCode, receiver, msgDispose);
}

// Passes the click on with its arguments under a message that this class answers with 0, which
// gives subclasses one place to handle clicks. The result of that message is dropped.
QRV_METHOD(WindowMouseDown) {
    Send(SelfOf(receiver), msgClickInWindowFrame, a1, a2, a3, a4);
    return 0;
}

// Stands in the method table for messages to which a plain window has nothing to add, such as
// msgDraw and msgAdjustCursor. Subclasses override those they need.
QRV_METHOD(AnswerZero) { return 0; }

QRV_METHOD(WindowActivate) {
    ObjectHandle self = SelfOf(receiver);
    CallInherited(kEventHandlerClassCode, receiver, msgActivate, a1);
    if (a1 != 0) {
        ObjectHandle previous = gActiveWindowObject;
        // The previous window is deactivated before the global is set, because its own msgActivate
        // with 0 clears the global. In the other order the new window would be active while the
        // global was null.
        if (previous != nullptr && previous != self) Send(previous, msgActivate, 0);
        gActiveWindowObject = self;
    } else {
        gActiveWindowObject = nullptr;
    }
    return 0;
}

// The window's port is made current for the reading, so the point comes out in that window's
// coordinates. Without a window the caller's point is left as it was.
QRV_METHOD(WindowGetMouseLocation) {
    GraphicsPort* port = WindowPortOf(SelfOf(receiver));
    if (port == nullptr) return 0;
    PortScope scope(port);
    ReadPointerLocation(PointArgument(a1));
    return 0;
}

// A window is its own window, so the question that a view passes up its owner chain ends here.
QRV_METHOD(WindowGetWindow) { return reinterpret_cast<intptr_t>(receiver); }

QRV_METHOD(WindowBringToFront) {
    SelectWindowPort(RecordOf(receiver));
    Send(SelfOf(receiver), msgActivate, 1);
    return 0;
}

QRV_METHOD(WindowOpen) {
    RevealWindow(RecordOf(receiver));
    Fields(receiver)->visible = 1;
    return 0;
}

// A procedure that refuses keeps the window shown and the main loop running.
QRV_METHOD(WindowClose) {
    ObjectHandle self = SelfOf(receiver);
    const WindowObject* window = WindowObjectOf(self);
    if (window->closeProcedure != nullptr && window->closeProcedure(self, window->closeData) == 0) {
        ResumeMainLoop();
        return 0;
    }
    // The close procedure may itself dispose the object. That counts as closed, and the fields
    // must not be touched any more.
    if (!IsLiveObject(self)) return 1;
    WindowObjectOf(self)->visible = 0;
    HideWindowPort(RecordOf(receiver));
    return 1;
}

QRV_METHOD(WindowSetWindowSize) {
    WindowPortRecord* record = RecordOf(receiver);
    if (record == nullptr) return 0;
    const auto width = static_cast<int16_t>(a1);
    const auto height = static_cast<int16_t>(a2);
    const CoordRect& port = record->port.portRect;
    // An unchanged size stops here, before msgWindowMoved, and so spares the content view and the
    // offscreen world a needless refit.
    if (port.right - port.left == width && port.bottom - port.top == height) return 0;
    SizeWindowPort(record, width, height);
    Send(SelfOf(receiver), msgWindowMoved, width, height);
    return 0;
}

QRV_METHOD(WindowMoveWindow) {
    WindowPortRecord* record = RecordOf(receiver);
    if (record == nullptr) return 0;
    const auto left = static_cast<int16_t>(a1);
    const auto top = static_cast<int16_t>(a2);
    // The port's corner is converted to global coordinates so that it can be compared with the
    // asked position. An unchanged position moves nothing.
    const CoordPoint current = WindowTopLeft(record);
    if (current.h != left || current.v != top) MoveWindowPort(record, left, top, false);
    return 0;
}

// The first three steps, which every window takes; a document window goes on
// from here.
QRV_METHOD(WindowWindowMoved) {
    ObjectHandle self = SelfOf(receiver);
    WindowPortRecord* record = RecordOf(receiver);
    if (record == nullptr) return 0;
    const CoordRect& port = record->port.portRect;
    WindowObject* window = WindowObjectOf(self);
    window->sizeHeight = port.bottom;
    window->sizeWidth = port.right;
    // The message brings the width first and the height second, while a rectangle is written top,
    // left, bottom, right. A window 300 wide and 200 high gives 0, 0, 200, 300.
    CoordRect contentRect{0, 0, static_cast<int16_t>(a2), static_cast<int16_t>(a1)};
    // Stays true for windows without a content view, whose world is refitted on each
    // msgWindowMoved.
    bool isChanged = true;
    if (IsCardOrDialogCardWindow(self)) {
        ObjectHandle content = DocumentWindowOf(self)->contentView;
        CoordRect old{};
        Send(content, msgGetRect, &old);
        CoordRect asked = contentRect;
        Send(content, msgSetRect, &asked);
        // Asked again because the content view may settle on another rectangle than the one
        // requested. The world is fitted to what the view really took, and only if that differs
        // from before.
        Send(content, msgGetRect, &contentRect);
        isChanged = !RectsEqual(old, contentRect);
    }
    // Fetched only now, since the messages above may have moved the object's block or replaced the
    // world.
    Handle world = WindowObjectOf(self)->offscreenWorld;
    if (isChanged && world != nullptr) {
        SetWorldOwnerRect(world, &contentRect);
        AddWorldGrowFlags(world, kGrowRebuild | kGrowRemember);
        SetOffscreenWorldBounds(world, &contentRect, kDepthOfDisplay);
    }
    return 0;
}

// A nonzero first argument sets the minimum, zero the maximum; width comes before height. Only the
// limits are stored: a window already outside them keeps its size until it is placed or sized
// again.
QRV_METHOD(WindowSetSizeLimits) {
    WindowObject* window = Fields(receiver);
    if (a1 != 0) {
        window->minWidth = static_cast<int16_t>(a2);
        window->minHeight = static_cast<int16_t>(a3);
    } else {
        window->maxWidth = static_cast<int16_t>(a2);
        window->maxHeight = static_cast<int16_t>(a3);
    }
    return 0;
}

QRV_METHOD(WindowGetSizeLimits) {
    const WindowObject* window = Fields(receiver);
    auto* width = reinterpret_cast<int16_t*>(a2);
    auto* height = reinterpret_cast<int16_t*>(a3);
    // Either pointer may be null when the caller wants only the other value.
    if (width != nullptr) *width = a1 != 0 ? window->minWidth : window->maxWidth;
    if (height != nullptr) *height = a1 != 0 ? window->minHeight : window->maxHeight;
    return 0;
}

QRV_METHOD(WindowRedrawArea) {
    ObjectHandle self = SelfOf(receiver);
    // An iconic window drops the request altogether and does not collect it.
    if (IsWindowObjectIconic(self)) return 0;
    GraphicsPort* port = WindowPortOf(self);
    if (port == nullptr) return 0;
    // A copy: the caller's rectangle may lie in a block that moves.
    const CoordRect area = *RectArgument(a1);
    PortScope scope(port);
    if (IsCollecting(self)) {
        // Nothing is drawn now. The area stays in the object until a batch ends with the screen
        // unlocked.
        AddPending(self, area);
        return 0;
    }
    // From here to the end of the method the window counts as collecting, which is why the test
    // for collecting has to come before this line.
    BatchScope batch(self);
    const WindowObject* window = WindowObjectOf(self);
    if (window->offscreenWorld != nullptr && window->useOffscreen != 0) {
        RedrawThroughWorld(self, area);
    } else {
        DrawDirectly(self, area, window->eraseOnRedraw != 0);
    }
    return 0;
}

QRV_METHOD(WindowAreaChanged) {
    ObjectHandle self = SelfOf(receiver);
    if (IsWindowObjectIconic(self)) return 0;
    GraphicsPort* port = WindowPortOf(self);
    if (port == nullptr) return 0;
    const CoordRect areas[2] = {*RectArgument(a1), *RectArgument(a2)};
    PortScope scope(port);
    if (IsCollecting(self)) {
        for (const CoordRect& area : areas) AddPending(self, area);
        return 0;
    }
    BatchScope batch(self);
    const WindowObject* window = WindowObjectOf(self);
    if (window->offscreenWorld != nullptr && window->useOffscreen != 0) {
        RedrawRectsThroughWorld(self, areas[0], areas[1]);
    } else {
        // Direct drawing of changed areas erases in every case, whereas WindowRedrawArea follows
        // eraseOnRedraw.
        for (const CoordRect& area : areas) DrawDirectly(self, area, true);
    }
    return 0;
}

// A window redraws what a view scrolled.
QRV_METHOD(WindowScrollArea) {
    Send(SelfOf(receiver), msgRedrawArea, a1, 0);
    return 0;
}

// Ending the last batch draws what was collected, unless the screen is
// locked: then it waits for a later batch end.
QRV_METHOD(WindowDrawingBatch) {
    ObjectHandle self = SelfOf(receiver);
    WindowObject* window = WindowObjectOf(self);
    if (a1 != 0) {
        window->batchDepth++;
        return 0;
    }
    // An end without a begin is the caller's bug: the depth stays at 0.
    if (window->batchDepth > 0) window->batchDepth--;
    // Inner batches end silently. With two begins the first end takes the depth from 2 to 1 and
    // returns here; the second reaches 0 and goes on to draw.
    if (window->batchDepth != 0 || IsScreenLockedNow()) return 0;
    CoordRect first = window->pendingA;
    CoordRect second = window->pendingB;
    // The pending areas are copied out and emptied before the message is sent. Areas collected
    // during that drawing then survive for the next batch end, where emptying afterwards would
    // lose them.
    RectZero(&window->pendingA);
    RectZero(&window->pendingB);
    // Sent even when nothing was collected; the drawing functions leave empty rectangles out.
    Send(self, msgAreaChanged, &first, &second, 0);
    return 0;
}

QRV_METHOD(WindowSetCaption) {
    SetWindowPortTitle(RecordOf(receiver), reinterpret_cast<const uint8_t*>(a1));
    return 0;
}

QRV_METHOD(WindowGetCaption) {
    auto* title = reinterpret_cast<uint8_t*>(a1);
    // Makes the buffer a valid empty string first, for the case that no title is written into it.
    title[0] = 0;
    GetWindowPortTitle(RecordOf(receiver), title);
    return 0;
}

// This text is kept in the object and is separate from the caption that msgSetCaption gives to the
// window. The length byte decides how much is copied, so the text must fit into titleText.
QRV_METHOD(WindowSetTitleText) {
    const auto* text = reinterpret_cast<const uint8_t*>(a1);
    uint8_t* title = Fields(receiver)->titleText;
    title[0] = text[0];
    std::memcpy(title + 1, text + 1, text[0]);
    return 0;
}

QRV_METHOD(WindowGetTitleText) {
    const uint8_t* title = Fields(receiver)->titleText;
    // One more than the length, because the length byte itself is copied too.
    std::memcpy(reinterpret_cast<uint8_t*>(a1), title, title[0] + 1u);
    return 0;
}

QRV_METHOD(WindowSetCloseProcedure) {
    WindowObject* window = Fields(receiver);
    // The procedure and its data belong together and are replaced as a pair. A null procedure lets
    // msgClose hide the window without asking.
    window->closeProcedure = reinterpret_cast<WindowCloseProcedure>(a1);
    window->closeData = a2;
    return 0;
}

QRV_METHOD(WindowGetCloseProcedure) {
    const WindowObject* window = Fields(receiver);
    if (a1 != 0) *reinterpret_cast<WindowCloseProcedure*>(a1) = window->closeProcedure;
    if (a2 != 0) *reinterpret_cast<intptr_t*>(a2) = window->closeData;
    return 0;
}

// The point becomes the centre: the top-left moves to it less half of the
// width and height.
QRV_METHOD(WindowSetLoc) {
    ObjectHandle self = SelfOf(receiver);
    const CoordPoint centre = *PointArgument(a1);
    CoordRect rect{};
    Send(self, msgGetRect, &rect);
    // Both halves come out negative and are therefore added. For a window from 100 to 300 across
    // and 50 to 150 down, they are -100 and -50; a centre of h 400, v 300 puts the top-left at h
    // 300, v 250.
    const auto halfWidth = static_cast<int16_t>((rect.left - rect.right) / 2);
    const auto halfHeight = static_cast<int16_t>((rect.top - rect.bottom) / 2);
    RectMoveTo(&rect, CoordPoint{static_cast<int16_t>(centre.v + halfHeight), static_cast<int16_t>(centre.h + halfWidth)});
    Send(self, msgSetRect, &rect);
    return 0;
}

// The inverse of msgSetLoc. The sums are formed as int, so two large coordinates do not overflow,
// and an odd sum is rounded down: 100 and 301 give 200.
QRV_METHOD(WindowGetLoc) {
    CoordRect rect{};
    Send(SelfOf(receiver), msgGetRect, &rect);
    *PointArgument(a1) = CoordPoint{static_cast<int16_t>((rect.top + rect.bottom) >> 1),
                                    static_cast<int16_t>((rect.left + rect.right) >> 1)};
    return 0;
}

QRV_METHOD(WindowSetRect) {
    // Moves first and sizes afterwards through messages, so subclasses that override either one
    // take part.
    PlaceWindowObject(SelfOf(receiver), *RectArgument(a1), msgMoveWindow);
    return 0;
}

QRV_METHOD(WindowPlaceWindow) {
    // Only the selector that carries the move differs from msgSetRect; the iconic check and the
    // upper size limits hold here as well.
    PlaceWindowObject(SelfOf(receiver), *RectArgument(a1), msgMoveWindowTo);
    return 0;
}

// Answers global coordinates, with an all-zero rectangle when there is no window.
QRV_METHOD(WindowGetRect) {
    WindowPortRecord* record = RecordOf(receiver);
    CoordRect* out = RectArgument(a1);
    if (record == nullptr) {
        RectZero(out);
        return 0;
    }
    WindowFrameClientRect(record, out);
    return 0;
}

QRV_METHOD(WindowGetScreenRect) {
    CoordPoint origin{};
    GetScreenOrigin(&origin);
    // The rectangle is both input and output: the caller fills it in, and it is shifted in place
    // by the screen's origin.
    RectOffset(RectArgument(a1), origin.h, origin.v);
    return 0;
}

QRV_METHOD(WindowSetVisible) {
    // Records only the wish; msgApplyVisibility decides together with showAllowed whether the
    // window really appears.
    Fields(receiver)->visible = static_cast<uint8_t>(a1);
    Send(SelfOf(receiver), msgApplyVisibility);
    return 0;
}

QRV_METHOD(WindowSetWindowSuppressed) {
    WindowObject* window = Fields(receiver);
    // showAllowed is the opposite of suppressed, so equal values mean that a change is due.
    // Suppressing (1) an allowed window (1) gives 0, and lifting it (0) on a forbidden one (0)
    // gives 1. The argument must be 0 or 1, since 2 would match neither.
    if (a1 == window->showAllowed) window->showAllowed = a1 == 0 ? 1 : 0;
    Send(SelfOf(receiver), msgApplyVisibility);
    return 0;
}

QRV_METHOD(WindowGetVisible) { return Fields(receiver)->visible; }

// The size box is painted white when the card frame's two bars leave it
// bare, else the frame draws it.
QRV_METHOD(WindowSetSizeBox) {
    CoordRect box{};
    GetSizeBoxRect(SelfOf(receiver), &box);
    ObjectHandle frame = CurrentCardFrame();
    if (FrameHasBothScrollBars(frame)) {
        WindowPortRecord* window = Fields(receiver)->windowRecord;
        // Without a window record the current port is swapped for itself, so the restore below
        // works in both cases.
        GraphicsPort* previous = SwapCurrentPort(window != nullptr ? &window->port : CurrentPort());
        PaintRectWhite(box);
        SetCurrentPort(previous);
        return 0;
    }
    Send(frame, msgRedrawArea, &box, 0);
    return 0;
}

// A window's world only grows, so that sizing the window back and forth
// keeps one bitmap.
QRV_METHOD(WindowSetOffscreen) {
    ObjectHandle self = SelfOf(receiver);
    WindowObjectOf(self)->useOffscreen = static_cast<uint8_t>(a1);
    Handle world = WindowObjectOf(self)->offscreenWorld;
    // Switching on twice keeps the existing world. A new one has no bounds until the next
    // msgWindowMoved, and until then redraws go straight to the window.
    if (a1 != 0 && world == nullptr) {
        world = NewOffscreenWorld();
        SetWorldKind(world, kWorldGrowOnly);
        WindowObjectOf(self)->offscreenWorld = world;
    } else if (a1 == 0 && world != nullptr) {
        // Detached before the disposal, so the object does not hold a dead handle in between.
        WindowObjectOf(self)->offscreenWorld = nullptr;
        DisposeOffscreenWorld(world);
    }
    return 0;
}

QRV_METHOD(WindowSetEraseOnRedraw) {
    Fields(receiver)->eraseOnRedraw = static_cast<uint8_t>(a1);
    return 0;
}

QRV_METHOD(WindowSetWindowType) {
    const auto type = static_cast<int16_t>(a1);
    if (type == Fields(receiver)->windowType) return 0;
    if (type == kWindowTypeNoTitleBar) HideMenuBar();
    WindowPortRecord* record = RecordOf(receiver);
    ChangeWindowDefinition(record, type, nullptr);
    // The kind is set again after the definition has changed, because ObjectOfWindow relies on it
    // to find the owner. Hosted windows keep their own kind.
    if (record != nullptr && record->kind != kWindowKindHosted) record->kind = kWindowKindObject;
    Fields(receiver)->windowType = type;
    return 0;
}

QRV_METHOD(WindowGetWindowType) { return Fields(receiver)->windowType; }

QRV_METHOD(WindowSetProperty) {
    return SetViewProperty(SelfOf(receiver), static_cast<int16_t>(a1), reinterpret_cast<const ScriptValue*>(a2),
                           static_cast<int16_t>(a3))
               ? 1
               : 0;
}

QRV_METHOD(WindowGetProperty) {
    return GetViewProperty(SelfOf(receiver), static_cast<int16_t>(a1), static_cast<int16_t>(a3)) ? 1 : 0;
}

QRV_METHOD(WindowApplyVisibility) {
    const WindowObject* window = Fields(receiver);
    // Both flags are needed. A suppressed window keeps its visible flag, so lifting the
    // suppression shows it again without a new msgSetVisible.
    if (window->visible != 0 && window->showAllowed != 0) {
        RevealWindow(window->windowRecord);
    } else {
        HideWindowPort(window->windowRecord);
    }
    ForcePaintAndIdleService();
    return 0;
}

QRV_METHOD(WindowGetOffscreenWorld) {
    // The caller gets the handle itself and no copy. The world still belongs to the window, which
    // disposes it when offscreen drawing is switched off.
    if (a1 != 0) *reinterpret_cast<Handle*>(a1) = Fields(receiver)->offscreenWorld;
    return 0;
}

QRV_METHOD(WindowCreateWindow) {
    ObjectHandle self = SelfOf(receiver);
    WindowPortRecord* old = RecordOf(receiver);
    // A second msgCreateWindow replaces the window. The old record is detached before it is
    // disposed, and if the new one cannot be made the field simply stays null.
    WindowObjectOf(self)->windowRecord = nullptr;
    DisposeWindowPort(old);
    const auto* classRecord = reinterpret_cast<const WindowClassRecord*>(HeaderOf(self)->classRecord);
    CoordRect rect = classRecord->defaultRect;
    WindowPortRecord* record = NewWindowPort(nullptr, &rect, classRecord->defaultTitle, 0,
                                             classRecord->definitionNumber, kFrontOfList, classRecord->closeBox, self);
    if (record != nullptr) {
        if (record->kind != kWindowKindHosted) record->kind = kWindowKindObject;
        WindowObject* window = WindowObjectOf(self);
        window->windowRecord = record;
        window->sizeHeight = record->port.portRect.bottom;
        window->sizeWidth = record->port.portRect.right;
        window->visible = record->visible;
        // The new window's port is left current after the method returns; the clip set next
        // applies to it.
        SetCurrentPort(&record->port);
        SetClipToRect(CoordRect{-kWindowClipReach, -kWindowClipReach, kWindowClipReach, kWindowClipReach});
    }
    // Sent even when no window was made. For a class that uses WindowInitClass this restores the
    // defaults, so values a caller put into the class record beforehand serve one creation only.
    SendToClassId(ClassIdOf(self), msgInitClass);
    return 0;
}

QRV_METHOD(WindowGetWindowRecord) { return reinterpret_cast<intptr_t>(RecordOf(receiver)); }

QRV_METHOD(WindowGetClassCode) { return static_cast<intptr_t>(ClassIdOf(SelfOf(receiver))); }

QRV_METHOD(WindowInitClass) {
    // This message goes to the class, so the receiver is the class record itself and not an
    // object.
    auto* record = static_cast<WindowClassRecord*>(receiver);
    GetScreenRect(&record->defaultRect);
    RectMoveTo(&record->defaultRect, CoordPoint{0, 0});
    RectInset(&record->defaultRect, kDefaultRectInset, kDefaultRectInset);
    // With a screen 800 wide and 600 high the inset gives top 8, left 8, bottom 592, right 792,
    // and the top then becomes 8 + 17 = 25.
    record->defaultRect.top = static_cast<int16_t>(record->defaultRect.top + kDefaultRectCaption);
    record->defaultTitle = kWindowObjectTitle;
    record->definitionNumber = kWindowTypeTitleBar;
    record->closeBox = 1;
    return 0;
}

}  // namespace

// Null for a dead object, for one that is no window and for one without a record, so callers need
// a single test. The pointer leads into the record and is good only as long as the record is.
GraphicsPort* WindowPortOf(ObjectHandle window) {
    if (!IsLiveObject(window) || !IsKindOf(window, kWindowObjectClassCode)) return nullptr;
    WindowPortRecord* record = WindowObjectOf(window)->windowRecord;
    return record == nullptr ? nullptr : &record->port;
}

bool IsCardOrDialogCardWindow(ObjectHandle window) {
    return IsKindOf(window, kCardWindowClassCode) || IsKindOf(window, kDialogCardClassCode);
}

void PlaceWindowObject(ObjectHandle window, const CoordRect& rect, Selector moveSelector) {
    if (IsWindowObjectIconic(window)) return;
    Send(window, moveSelector, rect.left, rect.top);
    // Read after the move, because handling that message may have moved the object's block.
    const WindowObject* fields = WindowObjectOf(window);
    // Only the maximum is applied here: a rectangle 500 wide with a maxWidth of 400 asks for 400.
    // The minimum sizes are not consulted.
    const auto width = std::min<int16_t>(static_cast<int16_t>(rect.right - rect.left), fields->maxWidth);
    const auto height = std::min<int16_t>(static_cast<int16_t>(rect.bottom - rect.top), fields->maxHeight);
    Send(window, msgSetWindowSize, width, height);
}

CoordPoint WindowTopLeft(WindowPortRecord* record) {
    // The conversion works on the current port, so the record's port is made current for the
    // scope. The record must not be null.
    PortScope scope(&record->port);
    CoordPoint topLeft{record->port.portRect.top, record->port.portRect.left};
    PortPointToGlobal(&topLeft);
    return topLeft;
}

void WindowFrameClientRect(WindowPortRecord* record, CoordRect* out) {
    PortScope scope(&record->port);
    CoordPoint topLeft{record->port.portRect.top, record->port.portRect.left};
    CoordPoint bottomRight{record->port.portRect.bottom, record->port.portRect.right};
    PortPointToGlobal(&topLeft);
    // Converting both corners keeps the size and shifts the rectangle from the port's own
    // coordinates to global ones.
    PortPointToGlobal(&bottomRight);
    *out = CoordRect{topLeft.v, topLeft.h, bottomRight.v, bottomRight.h};
}

bool IsScreenLockedNow() { return Send(ApplicationObject(), msgGetLockScreen) != 0; }

ObjectHandle ActiveWindowObject() { return gActiveWindowObject; }
ObjectHandle MainWindowObject() { return gMainWindowObject; }
void SetMainWindowObject(ObjectHandle object) { gMainWindowObject = object; }

namespace {

WindowPortRecord* LiveRecordOf(ObjectHandle object) {
    if (!IsLiveObject(object) || !IsKindOf(object, kWindowObjectClassCode)) return nullptr;
    return WindowObjectOf(object)->windowRecord;
}

}  // namespace

bool IsWindowObjectIconic(ObjectHandle object) {
    WindowPortRecord* record = LiveRecordOf(object);
    // A window without a frame window counts as not iconic, so it is not kept from drawing or
    // being placed on that account.
    return record != nullptr && record->frameWindow != nullptr && IsIconic(record->frameWindow) != FALSE;
}

bool IsWindowObjectZoomed(ObjectHandle object) {
    WindowPortRecord* record = LiveRecordOf(object);
    return record != nullptr && record->frameWindow != nullptr && IsZoomed(record->frameWindow) != FALSE;
}

bool IsLiveWindowObject(ObjectHandle object) {
    WindowPortRecord* record = LiveRecordOf(object);
    // Asks the system whether the frame window still exists, since a stored handle can outlast its
    // window.
    return record != nullptr && record->frameWindow != nullptr && IsWindow(record->frameWindow) != FALSE;
}

void UseWindowObjectPort(ObjectHandle object) {
    GraphicsPort* port = WindowPortOf(object);
    // The port stays current afterwards; unlike PortScope, nothing restores the earlier one.
    // Without a window the current port is left alone.
    if (port != nullptr) SetCurrentPort(port);
}

ObjectHandle ObjectOfWindow(WindowPortRecord* record) {
    // Records of the plain kinds are not made for a window object, so their owner field is not
    // read.
    if (record == nullptr || record->kind <= kLastPlainWindowKind) return nullptr;
    return record->owner;
}

void GetSizeBoxRect(ObjectHandle object, CoordRect* out) {
    CoordRect rect{};
    Send(object, msgGetRect, &rect);
    // Moved to 0,0 so that the box comes out in the window's own coordinates. For a window 300
    // wide and 200 high it is top 185, left 286, bottom 200, right 300.
    RectMoveTo(&rect, CoordPoint{0, 0});
    *out = CoordRect{static_cast<int16_t>(rect.bottom - 15), static_cast<int16_t>(rect.right - 14), rect.bottom,
                     rect.right};
}

// The parent class must be registered before this one, and this one before its subclasses. Null
// tells the caller that creating the class or adding its methods failed.
ClassRecord* RegisterWindowObjectClass() {
    ClassRecord* record = CreateClass(kWindowObjectClassCode, kEventHandlerClassCode, sizeof(WindowClassRecord),
                                      kWindowObjectMethodHint, sizeof(WindowObject));
    if (record == nullptr) return nullptr;
    const MethodRow methods[] = {
        {msgInit, WindowInit},
        {msgDispose, WindowDispose},
        {msgMouseDown, WindowMouseDown},
        {msgDraw, AnswerZero},
        {msgActivate, WindowActivate},
        {msgGetMouseLocation, WindowGetMouseLocation},
        {msgAdjustCursor, AnswerZero},
        {msgGetWindow, WindowGetWindow},
        {msgClickInWindowFrame, AnswerZero},
        {msgBringToFront, WindowBringToFront},
        {msgOpen, WindowOpen},
        {msgClose, WindowClose},
        {msgSetWindowSize, WindowSetWindowSize},
        {msgMoveWindow, WindowMoveWindow},
        {msgWindowMoved, WindowWindowMoved},
        {msgSetSizeLimits, WindowSetSizeLimits},
        {msgGetSizeLimits, WindowGetSizeLimits},
        {msgRedrawArea, WindowRedrawArea},
        {msgAreaChanged, WindowAreaChanged},
        {msgScrollArea, WindowScrollArea},
        {msgDrawingBatch, WindowDrawingBatch},
        {msgSetCaption, WindowSetCaption},
        {msgGetCaption, WindowGetCaption},
        {msgSetTitleText, WindowSetTitleText},
        {msgGetTitleText, WindowGetTitleText},
        {msgSetCloseProcedure, WindowSetCloseProcedure},
        {msgGetCloseProcedure, WindowGetCloseProcedure},
        {msgSetLoc, WindowSetLoc},
        {msgGetLoc, WindowGetLoc},
        {msgSetRect, WindowSetRect},
        {msgPlaceWindow, WindowPlaceWindow},
        {msgGetRect, WindowGetRect},
        {msgGetScreenRect, WindowGetScreenRect},
        {msgSetVisible, WindowSetVisible},
        {msgSetWindowSuppressed, WindowSetWindowSuppressed},
        {msgGetVisible, WindowGetVisible},
        {msgSetSizeBox, WindowSetSizeBox},
        {msgGetSizeBox, AnswerZero},
        {msgSetOffscreen, WindowSetOffscreen},
        {msgSetEraseOnRedraw, WindowSetEraseOnRedraw},
        {msgSetWindowType, WindowSetWindowType},
        {msgGetWindowType, WindowGetWindowType},
        {msgSetProperty, WindowSetProperty},
        {msgGetProperty, WindowGetProperty},
        {msgApplyVisibility, WindowApplyVisibility},
        {msgGetOffscreenWorld, WindowGetOffscreenWorld},
        {msgCreateWindow, WindowCreateWindow},
        {msgGetWindowRecord, WindowGetWindowRecord},
        {msgGetClassCode, WindowGetClassCode},
        {msgInitClass, WindowInitClass},
    };
    if (!AddMethods(record, methods)) return nullptr;
    // Must follow AddMethods, which brings in WindowInitClass, and must precede the first object,
    // since WindowInit and WindowCreateWindow read the defaults it writes.
    SendToClassId(kWindowObjectClassCode, msgInitClass);
    return record;
}
