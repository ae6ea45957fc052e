// paint/paint_tools.cpp: a paint layer's mouse phases and cursor, and what
// the tools share: the stroke's undo copy, the Shift axis lock, the stroke
// patterns, the stamped line and the recorded path of the lasso and the
// curve.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "paint/paint_internal.h"
#include "paint/tools_internal.h"
#include "stack/stack.h"

namespace {

// Turns the mouse events a paint layer receives into tool strokes and cursor choices. Each handler
// converts the event's point to the layer's own coordinates, packs the phase with the modifiers
// and passes both to PaintToolDispatch, which calls the tracker of the current tool. The press
// records the anchor, last point, modifiers and axis lock in the layer, and the stroke helpers
// read them during the drag. Patterns, the recorded path and the click count are held here once
// for all layers, and other code reaches them through accessors that return references. A path
// needs BeginPathPolygon before its first segment, since that alone resets the bounds.
StrokePatternState gPatterns{};
// The bounds start inside out, so the first point replaces all four sides through plain min and
// max, with no test for an empty path.
PathState gPath{nullptr, {32000, 32000, -32000, -32000}};
int16_t gClickCount = 0;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }
CoordPoint PointAt(intptr_t address) { return *reinterpret_cast<const CoordPoint*>(address); }

// CoordPoint holds v before h. With the owner's area at top 50, left 20, the point v 60, h 25
// becomes v 10, h 5.
CoordPoint LayerLocal(ObjectHandle layer, CoordPoint point) {
    const CoordRect area = LayerOwnerArea(layer);
    return {static_cast<int16_t>(point.v - area.top), static_cast<int16_t>(point.h - area.left)};
}

// Script strokes of these tools keep no undo copy.
bool IsScriptStrokeWithoutUndo(int16_t tool) {
    switch (tool) {
    case kPencilTool:
    case kBrushTool:
    case kEraserTool:
    case kLineTool:
    case kSprayTool:
    case kBucketTool:
    case kRectangleTool:
    case kRoundRectangleTool:
    case kOvalTool:
    case kRegularPolygonTool: return true;
    default: return false;
    }
}

// The field is cleared before the world is disposed, so it never holds a handle that is already
// gone.
void DisposeWorld(Handle* world) {
    Handle old = *world;
    *world = nullptr;
    DisposeOffscreenWorld(old);
}

bool IsHandledWhole(ObjectHandle owner) {
    return owner != nullptr && IsKindOf(owner, kCardClassCode) && Send(owner, msgIsHandledWhole) != 0;
}

// Scrolls the card window's frame against the drag: from anchor v 10 to pointer v 14, dv is 4 and
// the origin's v drops by 4. Only the still-down phase moves anything, and the anchor itself stays
// put.
void DragCardView(ObjectHandle layer, CoordPoint point, int32_t phase) {
    ObjectHandle owner = LayerOwner(layer);
    if ((owner != nullptr && IsKindOf(owner, kBitmapObjectClassCode)) || phase != kPhaseStillDown) return;
    const CoordPoint anchor = PaintLayerOf(layer)->anchor;
    const int16_t dv = static_cast<int16_t>(point.v - anchor.v);
    const int16_t dh = static_cast<int16_t>(point.h - anchor.h);
    if (dv == 0 && dh == 0) return;
    ObjectHandle frame = CardWindowFrameView();
    if (frame == nullptr) return;
    CoordPoint origin{};
    Send(frame, msgGetOrigin, &origin);
    origin.v = static_cast<int16_t>(origin.v - dv);
    origin.h = static_cast<int16_t>(origin.h - dh);
    Send(frame, msgSetOrigin, &origin);
}

}  // namespace

StrokePatternState& CurrentStrokePatterns() { return gPatterns; }
PathState& CurrentPath() { return gPath; }
int16_t& LastClickCount() { return gClickCount; }

Pattern8 BlackPattern() { return Pattern8{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}}; }
Pattern8 WhitePattern() { return Pattern8{}; }

int16_t AppSetting(Selector getter) { return static_cast<int16_t>(SendUnlessNull(ApplicationObject(), getter)); }

// The back colour fills the low 16 bits and the fore colour the high 16: back 3 and fore 5 give
// 0x00050003. The casts to uint16_t keep a negative setting from spreading its sign bits into the
// other half.
int32_t AppColorPair() {
    const auto back = static_cast<uint16_t>(AppSetting(msgGetAppBackColor));
    const auto fore = static_cast<uint16_t>(AppSetting(msgGetAppForeColor));
    return static_cast<int32_t>(static_cast<uint32_t>(back) | static_cast<uint32_t>(fore) << 16);
}

// Tests the modifiers stored at the press, plus a Shift that NoteStrokeShift added later, not the
// keys held at this moment.
bool IsStoredModifier(ObjectHandle layer, uint16_t bit) { return (PaintLayerOf(layer)->modifiers & bit) != 0; }

int16_t CurrentMagnification() {
    ObjectHandle frame = CardWindowFrameView();
    const auto scale = static_cast<int16_t>(SendUnlessNull(frame, msgGetScale));
    // A scale of zero or less counts as 1, so the result is at least 1.
    return scale > 0 ? scale : 1;
}

// The polygon's points are freed before its state is overwritten, since the handle would otherwise
// be lost. The path's bounds keep their old values here; BeginPathPolygon resets them.
void ResetPaintToolState() {
    DisposePathPolygon();
    gPatterns = StrokePatternState{};
    gClickCount = 0;
    PaintPolygonState& polygon = CurrentPolygon();
    if (polygon.points != nullptr) FreeHandle(polygon.points);
    polygon = PaintPolygonState{};
    polygon.noPolygon = 1;
    ForgetSprayShape();
}

// The layer's mouse handlers.

QRV_METHOD(LayerMouseDown) {
    ObjectHandle layer = Self(receiver);
    // a1 is the address of the point in the owner's coordinates, a3 holds the modifiers and a4 the
    // click count.
    if (!IsModifyAllowed(LayerOwner(layer)) || a1 == 0) return 0;
    const int16_t tool = AppSetting(msgGetTool);
    const auto modifiers = static_cast<uint16_t>(a3);
    PaintUndoState& undo = CurrentPaintUndoState();
    // Clicks that continue a polygon leave the undo setup as it is, and so do the selection and
    // the lasso.
    if (!IsPolygonInProgress() && tool != kSelectTool && tool != kLassoTool) {
        if (IsScriptActive() && IsScriptStrokeWithoutUndo(tool)) {
            ClearHighlightOwner();
            undo.noUndo = 1;
        } else {
            SetHighlightOwner(layer, msgUndoPaintPixels);
        }
    }
    CoordPoint local = LayerLocal(layer, PointAt(a1));
    PaintLayerObject* fields = PaintLayerOf(layer);
    fields->lastPoint = local;
    // While a polygon has points, its later clicks keep the anchor and modifiers already stored.
    // The last point and the axis lock are renewed at every press.
    if (CurrentPolygon().points == nullptr) {
        fields->anchor = local;
        fields->modifiers = modifiers;
    }
    fields->axisLock = kStrokeAxisUndecided;
    gClickCount = static_cast<int16_t>(a4);
    // A stroke fills with the chosen pattern; left alone the fill pattern
    // would stay white and the brush, spray, bucket and filled shapes would
    // paint nothing to see. The lasso sets its own.
    if (tool != kLassoTool) StackPattern(gPatterns.fill.rows, AppSetting(msgGetAppPattern));
    if (fields->stretchedNow != 0) Send(layer, msgResamplePicture);
    PaintToolDispatch(layer, &local, MakePhaseWord(kPhaseDown, modifiers));
    DiscardWorldBackup(PaintLayerOf(layer)->picture);
    DiscardWorldBackup(PaintLayerOf(layer)->mask);
    return 0;
}

QRV_METHOD(LayerMouseStillDown) {
    ObjectHandle layer = Self(receiver);
    if (!IsModifyAllowed(LayerOwner(layer)) || a1 == 0) return 0;
    CoordPoint local = LayerLocal(layer, PointAt(a1));
    PaintToolDispatch(layer, &local, MakePhaseWord(kPhaseStillDown, static_cast<uint16_t>(a3)));
    // Stored after the dispatch, so that during it lastPoint still holds the previous position,
    // which NoteStrokeShift takes as the new anchor.
    PaintLayerOf(layer)->lastPoint = local;
    return 0;
}

QRV_METHOD(LayerMouseUp) {
    ObjectHandle layer = Self(receiver);
    if (!IsModifyAllowed(LayerOwner(layer)) || a1 == 0) return 0;
    CoordPoint local = LayerLocal(layer, PointAt(a1));
    PaintToolDispatch(layer, &local, MakePhaseWord(kPhaseUp, static_cast<uint16_t>(a3)));
    if (PaintLayerOf(layer)->stretchedNow != 0) Send(layer, msgResamplePicture);
    PaintUndoState& undo = CurrentPaintUndoState();
    // The preview worlds go only after the up phase has been dispatched, so the tool can still use
    // them there.
    DisposeWorld(&undo.previewPicture);
    DisposeWorld(&undo.previewMask);
    // Every release that gets this far marks the layer modified, whichever tool was active.
    MarkLayerModified(layer);
    return 0;
}

// Answers 1 when it has set a cursor, 0 when it has not; for the selection and the lasso the
// answer is the paint selection's own.
QRV_METHOD(LayerAdjustCursor) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (a1 == 0 || SendUnlessNull(owner, msgGetEditMode) == 0 || !IsModifyAllowed(owner)) return 0;
    const CoordPoint point = PointAt(a1);
    const int16_t tool = AppSetting(msgGetTool);
    // These two tools are handled before the area test, so the selection is also asked about
    // points outside the layer's area.
    if (tool == kSelectTool || tool == kLassoTool) {
        CoordPoint local = LayerLocal(layer, point);
        return SendUnlessNull(ProgramPaintSelection(), msgAdjustCursor, &local);
    }
    if (!RectHasPoint(point, LayerOwnerArea(layer))) return 0;
    if (IsHandledWhole(owner)) {
        UseCursor(&CrosshairCursorImage());
        return 1;
    }
    const int16_t id = ToolCursorId(tool, AppSetting(msgGetBrush), AppSetting(msgGetAppLineSize));
    if (id == 0) return 0;
    Handle cursor = CursorById(id);
    UseCursor(cursor != nullptr ? static_cast<const CursorImage*>(HandleData(cursor)) : &CrosshairCursorImage());
    return 1;
}

// The tool setting is read anew at each phase, so a change of tool during a drag sends the
// remaining phases to the new tool.
void PaintToolDispatch(ObjectHandle layer, CoordPoint* where, uint32_t phaseWord) {
    CoordPoint& point = *where;
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseDown) {
        const CoordRect area = LayerOwnerArea(layer);
        // LayerAdjustCursor expects the owner's coordinates, so the local point is converted back
        // for it. The tool below still gets the local one.
        CoordPoint ownerPoint{static_cast<int16_t>(point.v + area.top), static_cast<int16_t>(point.h + area.left)};
        Send(layer, msgAdjustCursor, &ownerPoint);
    }
    // On a card handled whole no tool runs, and the drag moves the view instead.
    if (IsHandledWhole(LayerOwner(layer))) {
        DragCardView(layer, point, phase);
        return;
    }
    switch (AppSetting(msgGetTool)) {
    case kSelectTool: TrackSelect(layer, point, phaseWord); break;
    case kLassoTool: TrackLasso(layer, point, phaseWord); break;
    case kPencilTool: TrackPencil(layer, point, phaseWord); break;
    case kBrushTool: TrackBrush(layer, point, phaseWord); break;
    case kEraserTool: TrackEraser(layer, point, phaseWord); break;
    case kLineTool: TrackLine(layer, point, phaseWord); break;
    case kSprayTool: TrackSpray(layer, point, phaseWord); break;
    case kBucketTool: TrackBucket(layer, point, phaseWord); break;
    case kTextTool: TrackText(layer, point, phaseWord); break;
    case kRectangleTool: TrackRectangleShape(layer, point, phaseWord, kRectangleTool); break;
    case kRoundRectangleTool: TrackRectangleShape(layer, point, phaseWord, kRoundRectangleTool); break;
    case kOvalTool: TrackRectangleShape(layer, point, phaseWord, kOvalTool); break;
    case kCurveTool: TrackCurve(layer, point, phaseWord); break;
    case kRegularPolygonTool: TrackRegularPolygon(layer, point, phaseWord); break;
    case kPolygonTool: TrackPolygon(layer, point, phaseWord); break;
    case kEyedropperTool: TrackEyedropper(layer, point, phaseWord); break;
    case kMagnifierTool: TrackMagnifier(layer, point, phaseWord); break;
    default: break;
    }
}

// Stroke helpers.

void LockStrokeAxis(ObjectHandle layer, CoordPoint* point) {
    PaintLayerObject* fields = PaintLayerOf(layer);
    const CoordPoint anchor = fields->anchor;
    const int dv = std::abs(point->v - anchor.v);
    const int dh = std::abs(point->h - anchor.h);
    if (fields->axisLock == kStrokeAxisUndecided) {
        // Up to 3 pixels either way the direction is still open, so the point is held on the
        // anchor.
        if (dv <= 3 && dh <= 3) {
            *point = anchor;
            return;
        }
        fields->axisLock = dv < dh ? kStrokeAxisHorizontal : kStrokeAxisVertical;
    }
    if (fields->axisLock == kStrokeAxisHorizontal) point->v = anchor.v;
    else point->h = anchor.h;
}

// Handles a Shift pressed in mid-stroke: the axis lock is then measured from the last point rather
// than from the press. The stored bit makes this happen once per stroke, and letting go of Shift
// does not clear it.
void NoteStrokeShift(ObjectHandle layer, uint16_t modifiers, bool clearLock) {
    PaintLayerObject* fields = PaintLayerOf(layer);
    if ((modifiers & kModifierShift) == 0 || (fields->modifiers & kModifierShift) != 0) return;
    fields->modifiers |= kModifierShift;
    fields->anchor = fields->lastPoint;
    if (clearLock) fields->axisLock = kStrokeAxisUndecided;
}

// When Alt was stored at the press, the current stroke pattern is left as it is.
void ResetStrokePattern(ObjectHandle layer) {
    if (!IsStoredModifier(layer, kModifierAlt)) gPatterns.stroke = BlackPattern();
}

namespace {

void StampAt(CoordPoint point, int16_t kind, int16_t size, const uint8_t* image, int16_t imageRows) {
    if (kind == kStampBrushImage) {
        // Each row of the image is two bytes wide, and imageRows cuts off the blank rows at the
        // bottom.
        const BitImage bits{image, 2, CoordRect{0, 0, imageRows, kCursorWidth}};
        const CoordRect target{point.v, point.h, static_cast<int16_t>(point.v + imageRows),
                               static_cast<int16_t>(point.h + kCursorWidth)};
        DrawBitImage(bits, target, kModeOr);
        return;
    }
    CoordRect square{point.v, point.h, static_cast<int16_t>(point.v + size), static_cast<int16_t>(point.h + size)};
    RectPaint(&square);
}

}  // namespace

// The meaning of size depends on kind: for a brush image it is the id of a cursor, otherwise the
// side of the square stamped with its top left corner on each point.
void StampLine(CoordPoint from, CoordPoint to, int16_t kind, int16_t size) {
    uint8_t image[32]{};
    int16_t imageRows = 0;
    if (kind == kStampBrushImage) {
        Handle cursor = CursorById(size);
        if (cursor == nullptr || HandleSize(cursor) < 32) return;
        const auto* bytes = static_cast<const uint8_t*>(HandleData(cursor));
        // The image is copied out, so the drawing below does not depend on the cursor's block
        // staying in place.
        std::copy(bytes, bytes + 32, image);
        for (int16_t row = 0; row < kCursorRows; ++row) {
            // Keeps the number of the last row with a bit set: if row 5 is the last, imageRows is
            // 6. Blank rows at the top stay, so the image keeps its offset from the point.
            if (image[row * 2] != 0 || image[row * 2 + 1] != 0) imageRows = static_cast<int16_t>(row + 1);
        }
        if (imageRows == 0) return;
    } else if (kind == kStampBackColor) {
        GraphicsPort* port = CurrentPort();
        // The fore colour is not put back afterwards, so the port keeps it when the function
        // returns.
        if (port != nullptr) SetForeColor(port->backColor);
    } else if (kind == kStampResetColors) {
        ResetColors();
    }
    // A square swept along a row or column covers a plain rectangle, so one fill replaces the
    // walk. From v 5, h 2 to v 5, h 10 with size 3, it spans v 5 to 8 and h 2 to 13. An image
    // leaves gaps and must be stamped point by point.
    if (kind != kStampBrushImage && size > 0 && (from.v == to.v || from.h == to.h)) {
        CoordRect run{std::min(from.v, to.v), std::min(from.h, to.h),
                      static_cast<int16_t>(std::max(from.v, to.v) + size),
                      static_cast<int16_t>(std::max(from.h, to.h) + size)};
        RectPaint(&run);
        return;
    }
    // Walk from the upper endpoint (the second one on a level line).
    CoordPoint start = from.v < to.v ? from : to;
    // With this order dv is never negative, so v always steps by 1 and only h needs a signed step.
    // A sloping line also stamps the same points whichever end it was drawn from.
    CoordPoint end = from.v < to.v ? to : from;
    const int dv = end.v - start.v;
    const int dh = end.h - start.h;
    const int stepH = dh < 0 ? -1 : 1;
    const int major = std::max(std::abs(dv), std::abs(dh));
    const int minor = std::min(std::abs(dv), std::abs(dh));
    const bool isVerticalMajor = std::abs(dv) > std::abs(dh);
    // Steps along the longer axis and moves on the shorter one when the error reaches zero. For dv
    // 2 and dh 5 the error starts at -1, and the six stamps at h 0 to 5 get v 0, 0, 1, 1, 2, 2.
    int error = 2 * minor - major;
    CoordPoint point = start;
    // Runs major + 1 times, so both endpoints are stamped.
    for (int step = 0; step <= major; ++step) {
        StampAt(point, kind, size, image, imageRows);
        if (error >= 0 && minor != 0) {
            if (isVerticalMajor) point.h = static_cast<int16_t>(point.h + stepH);
            else point.v = static_cast<int16_t>(point.v + 1);
            error -= 2 * major;
        }
        error += 2 * minor;
        if (isVerticalMajor) point.v = static_cast<int16_t>(point.v + 1);
        else point.h = static_cast<int16_t>(point.h + stepH);
    }
}

// The grow is added at the bottom and right only, because squares and images are stamped from
// their top left corner. A caller with two points passes one of them twice.
void RedrawStrokeArea(ObjectHandle layer, CoordPoint p1, CoordPoint p2, CoordPoint p3, int16_t grow, bool centred) {
    CoordRect area;
    RectFromThreePoints(&area, p1, p2, p3, centred);
    area.bottom = static_cast<int16_t>(area.bottom + grow);
    area.right = static_cast<int16_t>(area.right + grow);
    Send(layer, msgRedrawArea, &area, 1);
}

// The path polygon is a PolygonRecord of the points the segments add, kept
// as the graphics layer records one: the first point again at the end.
void BeginPathPolygon() {
    DisposePathPolygon();
    gPath.bounds = CoordRect{32000, 32000, -32000, -32000};
}

// Leaves gPath.bounds untouched, so the area of the path can still be read afterwards.
void DisposePathPolygon() {
    if (gPath.polygon != nullptr) PolygonDispose(gPath.polygon);
    gPath.polygon = nullptr;
}

namespace {

// Overwrites the closing copy of the first point with the new point and puts the copy back one
// place further on. After A the list is A, A; after B it is A, B, A.
void AppendPathPoint(CoordPoint point) {
    if (gPath.polygon == nullptr) {
        gPath.polygon = AllocateClearedHandle(kNewPolygonSize);
        if (gPath.polygon == nullptr) return;
        static_cast<PolygonRecord*>(HandleData(gPath.polygon))->size = kNewPolygonSize;
    }
    auto* record = static_cast<PolygonRecord*>(HandleData(gPath.polygon));
    const auto last = static_cast<int16_t>(PolygonPointCount(record) - 1);
    const auto size = static_cast<int16_t>(record->size + 4);
    // If the block cannot grow, the point is dropped and the record stays as it was, because the
    // new size is written only afterwards.
    if (ResizeHandle(gPath.polygon, size) != kNoError) return;
    // Growing may move the block, so the record's address is fetched again.
    record = static_cast<PolygonRecord*>(HandleData(gPath.polygon));
    record->size = size;
    CoordPoint* points = PolygonPoints(record);
    points[last] = point;
    points[last + 1] = points[0];
    if (last == 0) {
        record->bounds = CoordRect{point.v, point.h, point.v, point.h};
        return;
    }
    record->bounds.top = std::min(record->bounds.top, point.v);
    record->bounds.left = std::min(record->bounds.left, point.h);
    record->bounds.bottom = std::max(record->bounds.bottom, point.v);
    record->bounds.right = std::max(record->bounds.right, point.h);
}

void DrawSegment(CoordPoint from, CoordPoint to, int16_t lineSize, const Pattern8& pattern) {
    SetPenSize(lineSize, lineSize);
    SetPenPattern(pattern);
    // PackPoint takes h first, the reverse of the order in CoordPoint.
    MovePenTo(PackPoint(from.h, from.v));
    DrawLineTo(to.h, to.v);
}

}  // namespace

// Draws one segment into the picture and the mask and records it. Each segment must start where
// the previous one ended, since after the first only its end point is added.
void AddPathSegment(ObjectHandle layer, CoordPoint from, CoordPoint to, bool isClosing) {
    CoordRect& bounds = gPath.bounds;
    for (const CoordPoint& point : {from, to}) {
        bounds.top = std::min(bounds.top, point.v);
        bounds.left = std::min(bounds.left, point.h);
        // The bottom and right sides lie one past the point, so a point at v 10 gives bottom 11
        // and its pixel falls inside. The line size is not counted.
        bounds.bottom = std::max<int16_t>(bounds.bottom, static_cast<int16_t>(point.v + 1));
        bounds.right = std::max<int16_t>(bounds.right, static_cast<int16_t>(point.h + 1));
    }
    const int16_t lineSize = AppSetting(msgGetAppLineSize);
    BeginPictureDrawing(layer);
    SetColorIndexes(AppSetting(msgGetAppBackColor), AppSetting(msgGetAppForeColor));
    DrawSegment(from, to, lineSize, gPatterns.stroke);
    EndWorldDrawing();
    // Past the limit segments are still drawn but no longer recorded, except the closing one, so
    // the polygon still receives its final point.
    const bool isRecorded = gPath.polygon == nullptr || HandleSize(gPath.polygon) <= kPathPolygonLimit || isClosing;
    if (isRecorded) {
        if (gPath.polygon == nullptr) AppendPathPoint(from);
        AppendPathPoint(to);
    }
    // The mask gets solid black whatever the stroke pattern, so gaps in the pattern still count as
    // part of the line.
    if (BeginMaskDrawing(layer)) {
        DrawSegment(from, to, lineSize, BlackPattern());
        EndWorldDrawing();
    }
    RedrawStrokeArea(layer, from, to, to, lineSize, false);
}
