// paint/shape_tools.cpp: the tools that draw a shape while the mouse drags:
// line, rectangle, round rectangle, oval, curve, regular polygon and the
// multi-click polygon. The rubber band is drawn into the picture itself:
// each move first puts back the pixels from before the stroke.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "paint/tools_internal.h"
#include "script/handlers/handlers.h"
#include "script/script.h"

namespace {

// Kept between mouse events, since a multi-click polygon is built over many calls of TrackPolygon.
// noPolygon is an inverted flag: 0 while a polygon is being built, 1 otherwise. lastBounds also
// serves the regular polygon, which needs it to redraw the place its preceding preview covered.
PaintPolygonState gPolygon{nullptr, {}, {}, {}, 0, 1, {}};

// Both halves share one word; the shift binds tighter than the or, so the value is 1048576 + 16 =
// 1048592.
constexpr int32_t kRoundCorner = 16 << 16 | 16;  // 16 x 16
// 2 pi in 16.16, rounded.
constexpr int32_t kFullTurn = 411776;
constexpr int16_t kFewestSides = 3;
constexpr int16_t kMostSides = 100;
// Tested on each axis by itself and inclusive, so the first vertex attracts the mouse from a
// square of 7 by 7 points, not a circle.
constexpr int16_t kCloseEnough = 3;

// Gives 0 for 0, unlike the signs in SnapLineAngle; in MakeSquareConstraint a coordinate level
// with the anchor therefore stays level.
int Sign(int value) { return value > 0 ? 1 : value < 0 ? -1 : 0; }

bool IsFilled() { return AppSetting(msgGetFilled) != 0; }
bool IsMaskFollowingPattern() { return AppSetting(msgGetMaskFollowsPattern) != 0; }
int16_t LineSize() { return AppSetting(msgGetAppLineSize); }

void SetPaintColors() { SetColorIndexes(AppSetting(msgGetAppBackColor), AppSetting(msgGetAppForeColor)); }

void SetPen(int16_t size, const Pattern8& pattern) {
    SetPenSize(size, size);
    SetPenPattern(pattern);
}

// With the setting on, the mask gets the same pattern as the picture; with it off, solid black
// marks everything under the pen, whatever the pattern.
Pattern8 MaskStroke() { return IsMaskFollowingPattern() ? CurrentStrokePatterns().stroke : BlackPattern(); }
Pattern8 MaskFill() { return IsMaskFollowingPattern() ? CurrentStrokePatterns().fill : BlackPattern(); }

// Does nothing when either side is null, so a layer without a mask goes through the same calls as
// one with a mask.
void CopyWorldOver(Handle source, Handle destination) {
    if (source == nullptr || destination == nullptr) return;
    CopyOffscreenWorld(source, destination);
    DiscardWorldBackup(destination);
}

// The caller owns the copy. Null gives null, which CopyWorldOver later skips.
Handle DuplicateWorld(Handle world) {
    if (world == nullptr) return nullptr;
    Handle copy = NewOffscreenWorld();
    CopyOffscreenWorld(world, copy);
    return copy;
}

// Point lists: consecutive CoordPoints in a handle.
int16_t PointCount(Handle list) { return list == nullptr ? 0 : static_cast<int16_t>(HandleSize(list) / 4); }
// Points into the handle's own data, so fetch it again after ResizeHandle: a block that grows may
// move.
CoordPoint* PointsOf(Handle list) { return static_cast<CoordPoint*>(HandleData(list)); }
// If the resize fails, the point is dropped and the list stays as it was; callers are not told.
// Otherwise a list of 8 bytes grows to 12 and the point goes to index 2.
void AppendPoint(Handle list, CoordPoint point) {
    const int32_t size = HandleSize(list);
    if (ResizeHandle(list, size + 4) != kNoError) return;
    PointsOf(list)[size / 4] = point;
}

// A polygon record through the list's points, closed as a recorded one is.
Handle PolygonOfList(Handle list) {
    const int16_t count = PointCount(list);
    if (count == 0) return nullptr;
    // One slot more than the list has, for the repeated first point: a list of 3 points takes the
    // header plus 16 bytes.
    const auto size = static_cast<int16_t>(kPolygonHeaderSize + 4 * (count + 1));
    Handle polygon = AllocateClearedHandle(size);
    if (polygon == nullptr) return nullptr;
    auto* record = static_cast<PolygonRecord*>(HandleData(polygon));
    record->size = size;
    const CoordPoint* points = PointsOf(list);
    CoordPoint* target = PolygonPoints(record);
    // Starts from the first point rather than from an empty rectangle, which would pull the origin
    // into the bounds. The result spans the vertices only; callers add the pen size themselves.
    CoordRect bounds{points[0].v, points[0].h, points[0].v, points[0].h};
    for (int16_t i = 0; i < count; ++i) {
        target[i] = points[i];
        bounds.top = std::min(bounds.top, points[i].v);
        bounds.left = std::min(bounds.left, points[i].h);
        bounds.bottom = std::max(bounds.bottom, points[i].v);
        bounds.right = std::max(bounds.right, points[i].h);
    }
    target[count] = points[0];
    record->bounds = bounds;
    return polygon;
}

// Draws the same line into the picture and, if the layer can draw to one, the mask. previousEnd is
// where the preceding preview ended: it widens the redrawn area so that the old band, already
// taken out of the picture, also leaves the screen.
void DrawLineShape(ObjectHandle layer, CoordPoint from, CoordPoint to, CoordPoint previousEnd) {
    const int16_t size = LineSize();
    BeginPictureDrawing(layer);
    SetPaintColors();
    SetPen(size, CurrentStrokePatterns().stroke);
    MovePenTo(PackPoint(from.h, from.v));
    DrawLineTo(to.h, to.v);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        SetPen(size, MaskStroke());
        MovePenTo(PackPoint(from.h, from.v));
        DrawLineTo(to.h, to.v);
        EndWorldDrawing();
    }
    CoordRect area;
    RectFromThreePoints(&area, from, to, previousEnd, false);
    // The pen hangs below and right of the line, then a margin all round.
    area.bottom = static_cast<int16_t>(area.bottom + size);
    area.right = static_cast<int16_t>(area.right + size);
    area.top = static_cast<int16_t>(area.top - size);
    area.left = static_cast<int16_t>(area.left - size);
    // Bottom and right thus grow by twice the pen size, top and left by once: with size 2, a
    // bottom of 50 becomes 54 and a top of 10 becomes 8.
    area.bottom = static_cast<int16_t>(area.bottom + size);
    area.right = static_cast<int16_t>(area.right + size);
    Send(layer, msgRedrawArea, &area, 1);
}

// Builds a temporary polygon record from the list and frees it at the end; the list stays the
// caller's. A null or empty list draws nothing, which EndPolygon relies on when no polygon was
// begun.
void DrawPolygonShape(ObjectHandle layer, Handle list) {
    Handle polygon = PolygonOfList(list);
    if (polygon == nullptr) return;
    const int16_t size = LineSize();
    BeginPictureDrawing(layer);
    SetPaintColors();
    ResetStrokePattern(layer);
    SetPen(size, CurrentStrokePatterns().stroke);
    PolygonFrame(polygon);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        if (IsFilled()) {
            PolygonFill(polygon, MaskFill());
            SetPen(size, MaskStroke());
        } else {
            // An unfilled shape has only its outline, which goes into the mask solid, whatever the
            // mask setting says.
            SetPen(size, BlackPattern());
        }
        PolygonFrame(polygon);
        EndWorldDrawing();
    }
    // A copy, taken before the record is disposed of. It grows only below and to the right, where
    // the pen hangs over the vertices.
    CoordRect bounds = static_cast<PolygonRecord*>(HandleData(polygon))->bounds;
    bounds.bottom = static_cast<int16_t>(bounds.bottom + size);
    bounds.right = static_cast<int16_t>(bounds.right + size);
    // TrackRegularPolygon reads this on the next move to redraw the place this shape leaves.
    gPolygon.lastBounds = bounds;
    Send(layer, msgRedrawArea, &bounds, 1);
    PolygonDispose(polygon);
}

// Draws the edges without joining the last point to the first, and asks for no redraw; in
// DrawPolygonEdge the DrawLineShape that follows sends one for the moving edge.
void DrawPointListOpen(ObjectHandle layer, Handle list) {
    const int16_t count = PointCount(list);
    if (count == 0) return;
    // A private copy, so the two drawing passes don't hold a pointer into the handle.
    std::vector<CoordPoint> points(PointsOf(list), PointsOf(list) + count);
    auto drawOpen = [&points] {
        MovePenTo(PackPoint(points[0].h, points[0].v));
        DrawLineTo(points[0].h, points[0].v);
        for (size_t i = 1; i < points.size(); ++i) DrawLineTo(points[i].h, points[i].v);
    };
    const int16_t size = LineSize();
    BeginPictureDrawing(layer);
    SetPaintColors();
    SetPen(size, CurrentStrokePatterns().stroke);
    drawOpen();
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        SetPen(size, MaskStroke());
        drawOpen();
        EndWorldDrawing();
    }
}

// The restore wipes all edges of the polygon so far, so they are drawn again from the list before
// the new one. It is passed kPhaseStillDown, even on a release, because with kPhaseUp it would not
// take the preview copy if none exists yet.
void DrawPolygonEdge(ObjectHandle layer, Handle list, CoordPoint lastVertex, CoordPoint point, CoordPoint previousEnd) {
    RestoreShapePreview(layer, kPhaseStillDown);
    DrawPointListOpen(layer, list);
    DrawLineShape(layer, lastVertex, point, previousEnd);
}

// Leaves the state ready for the next polygon. The filled shape must be drawn before the list is
// freed, and the pointer is set to null so that a second call finds nothing to free.
void EndPolygon(ObjectHandle layer) {
    if (IsFilled()) DrawPolygonShape(layer, gPolygon.points);
    SetMouseCaptured(0);
    if (gPolygon.points != nullptr) FreeHandle(gPolygon.points);
    gPolygon.points = nullptr;
    gPolygon.noPolygon = 1;
}

// Ends a polygon that the user has not closed: on a double click or an abort. Filled, it first
// gets an edge back to the first vertex; unfilled, it stays open. A polygon closed by hand goes
// straight to EndPolygon.
void FinishPolygon(ObjectHandle layer) {
    if (gPolygon.points != nullptr && IsFilled()) {
        DrawPolygonEdge(layer, gPolygon.points, gPolygon.lastVertex, gPolygon.firstPoint, gPolygon.previousPoint);
        AppendPoint(gPolygon.points, gPolygon.firstPoint);
    }
    EndPolygon(layer);
}

}  // namespace

PaintPolygonState& CurrentPolygon() { return gPolygon; }
bool IsPolygonInProgress() { return gPolygon.noPolygon == 0; }

// The angle is in radians in 16.16, and so is the result: 102944, a quarter of kFullTurn, gives a
// cosine of 0 and a sine of 65536.
int32_t FixedCosine(int32_t angle) { return static_cast<int32_t>(std::lround(std::cos(angle / 65536.0) * 65536.0)); }
int32_t FixedSine(int32_t angle) { return static_cast<int32_t>(std::lround(std::sin(angle / 65536.0) * 65536.0)); }
// Rounded to the nearest, halves up.
int32_t FixedMultiply(int32_t a, int32_t b) {
    // The product needs 64 bits before the shift. 0x8000 is one half: 3 times 32768 (1.5) gives 2,
    // and -3 times 32768 (-1.5) gives -1.
    return static_cast<int32_t>((static_cast<int64_t>(a) * b + 0x8000) >> 16);
}

// Turns the first vertex round the centre in equal steps and appends one point more than there are
// sides, the last closing the figure. With the centre at 0, 0, the first vertex at h 10, v 0 and 4
// sides, step 1 has cosine 0 and sine 1 and gives h 0, v -10; step 2 gives h -10, v 0.
void RegularPolygonPoints(Handle list, CoordPoint centre, CoordPoint firstVertex, int16_t sides) {
    // Fewer than 3 sides are drawn as 3, more than 100 as 100.
    const int32_t n = std::clamp<int32_t>(sides, kFewestSides, kMostSides);
    const int32_t dv = firstVertex.v - centre.v;
    const int32_t dh = firstVertex.h - centre.h;
    for (int32_t i = 0; i <= n; ++i) {
        if (i == n) {
            // Exactly closed, whatever the rounding of the others.
            AppendPoint(list, firstVertex);
            break;
        }
        // Worked out from i each time instead of adding up a step, so the truncation of the
        // division does not accumulate.
        const auto angle = static_cast<int32_t>(static_cast<int64_t>(i) * kFullTurn / n);
        const int32_t c = FixedCosine(angle);
        const int32_t s = FixedSine(angle);
        const CoordPoint vertex{static_cast<int16_t>(centre.v + FixedMultiply(dv, c) - FixedMultiply(dh, s)),
                                static_cast<int16_t>(centre.h + FixedMultiply(dh, c) + FixedMultiply(dv, s))};
        AppendPoint(list, vertex);
    }
}

// Puts back the pixels from before the stroke; call it before drawing each preview, or the
// previews pile up. With undo available the undo copies are the source. Without it, the first call
// only takes preview copies, as nothing has been drawn yet, and later calls copy them back.
void RestoreShapePreview(ObjectHandle layer, int32_t phase) {
    PaintUndoState& undo = CurrentPaintUndoState();
    PaintLayerObject* fields = PaintLayerOf(layer);
    if (undo.noUndo == 0) {
        // The picture still equals the undo copy, so there is nothing to put back.
        if (undo.pictureUnchanged != 0) return;
        CopyWorldOver(undo.undoPicture, fields->picture);
        CopyWorldOver(undo.undoMask, PaintLayerOf(layer)->mask);
        return;
    }
    if (undo.previewPicture == nullptr) {
        // A release with no copy means no preview was drawn, so neither a restore nor a new copy
        // is needed.
        if (phase == kPhaseUp) return;
        Handle picture = DuplicateWorld(fields->picture);
        undo.previewPicture = picture;
        Handle mask = DuplicateWorld(PaintLayerOf(layer)->mask);
        undo.previewMask = mask;
        return;
    }
    CopyWorldOver(undo.previewPicture, fields->picture);
    CopyWorldOver(undo.previewMask, PaintLayerOf(layer)->mask);
}

// The longer side wins and the shorter one is stretched to it, on the side of the anchor where the
// mouse is. With the anchor at 10, 10 and the point at h 40, v 15, the sides are 30 and 5, so v
// becomes 10 + 30 = 40.
void MakeSquareConstraint(ObjectHandle layer, CoordPoint* point) {
    const CoordPoint anchor = PaintLayerOf(layer)->anchor;
    const int dh = std::abs(anchor.h - point->h);
    const int dv = std::abs(anchor.v - point->v);
    if (dh == dv) return;
    if (dv < dh) point->v = static_cast<int16_t>(anchor.v - dh * Sign(anchor.v - point->v));
    else point->h = static_cast<int16_t>(anchor.h - dv * Sign(anchor.h - point->h));
}

// Pulls the line from the anchor to the nearest of a few slopes: level or upright, 1 in 4, 1 in 2,
// or diagonal. It works on lengths without sign, the longer as major, and puts axis and direction
// back at the end, so one set of tests serves all directions.
void SnapLineAngle(ObjectHandle layer, CoordPoint* point) {
    const CoordPoint anchor = PaintLayerOf(layer)->anchor;
    int dh = std::abs(anchor.h - point->h);
    int dv = std::abs(anchor.v - point->v);
    const int sh = anchor.h - point->h < 0 ? -1 : 1;
    const int sv = anchor.v - point->v < 0 ? -1 : 1;
    const bool isHorizontalMajor = dv < dh;
    int major = isHorizontalMajor ? dh : dv;
    int minor = isHorizontalMajor ? dv : dh;
    // The ratio of minor to major is compared in percent with whole numbers: up to 12 is level or
    // upright, up to 37 is 1 in 4, up to 72 is 1 in 2, and above that diagonal.
    if (minor * 100 <= major * 12) {
        minor = 0;
    } else if (minor * 100 <= major * 37) {
        // The nearest point on the 1 in 4 line, so the end stays close to the mouse: 100 and 30
        // give 430 / 17 = 25, then 100. Deriving major from the rounded minor keeps the slope
        // exact.
        minor = (major * 4 + minor) / 17;
        major = minor * 4;
    } else if (minor * 100 <= major * 72) {
        // The same for 1 in 2: 100 and 60 give 260 / 5 = 52, then 104.
        minor = (major * 2 + minor) / 5;
        major = minor * 2;
    } else {
        // On the diagonal the nearest point has the mean of both lengths: 100 and 80 give 90 and
        // 90.
        minor = major = (dh + dv) / 2;
    }
    dh = isHorizontalMajor ? major : minor;
    dv = isHorizontalMajor ? minor : major;
    point->h = static_cast<int16_t>(anchor.h - sh * dh);
    point->v = static_cast<int16_t>(anchor.v - sv * dv);
}

// The press only resets the stroke pattern; moves and the release restore the picture and draw the
// line anew from the anchor. Snapping changes the caller's point as well.
void TrackLine(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    if ((ModifiersOf(phaseWord) & kModifierShift) != 0) SnapLineAngle(layer, &point);
    const int32_t phase = PhaseOf(phaseWord);
    PaintLayerObject* fields = PaintLayerOf(layer);
    if (phase == kPhaseDown) {
        ResetStrokePattern(layer);
        return;
    }
    // Only a move can be skipped for standing still; the release draws in any case.
    if (phase == kPhaseStillDown && PointsEqual(point, fields->lastPoint)) return;
    RestoreShapePreview(layer, phase);
    DrawLineShape(layer, PaintLayerOf(layer)->anchor, point, PaintLayerOf(layer)->lastPoint);
}

// One routine for rectangle, round rectangle and oval, which differ only in the calls inside fill
// and frame. As in TrackLine, the constraint changes the caller's point.
void TrackRectangleShape(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord, int16_t tool) {
    if ((ModifiersOf(phaseWord) & kModifierShift) != 0) MakeSquareConstraint(layer, &point);
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseDown) {
        ResetStrokePattern(layer);
        return;
    }
    if (phase == kPhaseStillDown && PointsEqual(point, PaintLayerOf(layer)->lastPoint)) return;
    RestoreShapePreview(layer, phase);
    const CoordPoint anchor = PaintLayerOf(layer)->anchor;
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    const bool isCentred = AppSetting(msgGetCentered) != 0;
    const bool isFilled = IsFilled();
    const int16_t size = LineSize();
    const StrokePatternState patterns = CurrentStrokePatterns();
    CoordRect shape;
    RectFromPoints(&shape, anchor, point, isCentred);
    // Each call works on its own copy of the rectangle, so the picture and mask passes start from
    // the same shape.
    auto fill = [&](const Pattern8& pattern) {
        CoordRect rect = shape;
        if (tool == kRoundRectangleTool) RoundRectFill(&rect, kRoundCorner, pattern);
        else if (tool == kOvalTool) OvalFill(&rect, pattern);
        else RectFill(&rect, pattern);
    };
    auto frame = [&](const Pattern8& pattern) {
        SetPen(size, pattern);
        CoordRect rect = shape;
        if (tool == kRoundRectangleTool) RoundRectFrame(&rect, kRoundCorner);
        else if (tool == kOvalTool) OvalFrame(&rect);
        else RectFrame(&rect);
    };
    BeginPictureDrawing(layer);
    SetPaintColors();
    if (isFilled) {
        if (tool == kRectangleTool) {
            FillPaintShape(shape, shape, AppColorPair(), nullptr, patterns.fill);
        } else {
            fill(patterns.fill);
        }
    }
    // The modifier kept with the layer drops the outline of a filled shape. An unfilled one is
    // framed regardless, or nothing would be drawn.
    if (!isFilled || !IsStoredModifier(layer, kModifierAlt)) frame(patterns.stroke);
    EndWorldDrawing();
    if (BeginMaskDrawing(layer)) {
        if (isFilled) fill(MaskFill());
        else frame(BlackPattern());
        EndWorldDrawing();
    }
    // Needs the last point as well as the new one: when the shape shrinks, the place it gave up
    // must be redrawn too.
    RedrawStrokeArea(layer, anchor, last, point, size, isCentred);
}

// Freehand, so unlike the other tools it never restores the picture: each move adds a segment to
// what is already drawn, and the path collects the points for the fill at the end.
void TrackCurve(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseDown) {
        BeginPathPolygon();
        ResetStrokePattern(layer);
        return;
    }
    const CoordPoint last = PaintLayerOf(layer)->lastPoint;
    if (phase == kPhaseStillDown) {
        if (!PointsEqual(point, last)) AddPathSegment(layer, last, point, false);
        return;
    }
    if (IsFilled()) {
        // Joins the end to the start before the path's polygon is read, so that the fill has a
        // closed outline.
        AddPathSegment(layer, last, PaintLayerOf(layer)->anchor, true);
        Handle polygon = CurrentPath().polygon;
        const int16_t size = LineSize();
        const StrokePatternState patterns = CurrentStrokePatterns();
        BeginPictureDrawing(layer);
        SetPaintColors();
        PolygonFill(polygon, patterns.fill);
        SetPen(size, patterns.stroke);
        PolygonFrame(polygon);
        EndWorldDrawing();
        if (BeginMaskDrawing(layer)) {
            PolygonFill(polygon, MaskFill());
            SetPen(size, MaskStroke());
            PolygonFrame(polygon);
            EndWorldDrawing();
        }
        if (polygon != nullptr) {
            CoordRect bounds = static_cast<PolygonRecord*>(HandleData(polygon))->bounds;
            bounds.bottom = static_cast<int16_t>(bounds.bottom + size);
            bounds.right = static_cast<int16_t>(bounds.right + size);
            Send(layer, msgRedrawArea, &bounds, 1);
        }
    }
    // Done last, since the fill above still uses the path's polygon, and for unfilled curves too,
    // as the press began a path for them as well.
    DisposePathPolygon();
}

// Runs across several presses. A press starts the polygon or, as a double click, ends it; a vertex
// is set when the button comes up, and in between the edge from the last vertex follows the mouse.
void TrackPolygon(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    if (AbortRequested()) {
        FinishPolygon(layer);
        // While a script runs the request is left standing, so that the script can still see it.
        if (!IsScriptActive()) ClearAbortRequest();
        return;
    }
    // A copy: snapping and closing here leave the caller's point alone.
    CoordPoint q = point;
    const uint16_t modifiers = ModifiersOf(phaseWord);
    if ((modifiers & kModifierShift) != 0) SnapLineAngle(layer, &q);
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseUp) return;
    if (phase == kPhaseStillDown && !IsPolygonInProgress()) return;
    if (phase == kPhaseDown) {
        if (LastClickCount() > 1) {
            FinishPolygon(layer);
            return;
        }
        // Only the first press sets up the list. noPolygon is cleared after the allocation has
        // succeeded, so a failure leaves no polygon in progress.
        if (!IsPolygonInProgress()) {
            gPolygon.points = AllocateHandle(0);
            if (gPolygon.points == nullptr) return;
            AppendPoint(gPolygon.points, point);
            gPolygon.firstPoint = gPolygon.lastVertex = gPolygon.previousPoint = point;
            ResetStrokePattern(layer);
            gPolygon.noPolygon = 0;
        }
        SetMouseCaptured(1);
    }
    // The release is read from the modifiers, as a change from button down to button up since the
    // preceding call; kPhaseUp has already returned above.
    const bool isReleased = (gPolygon.lastModifiers & kModifierButtonUp) == 0 && (modifiers & kModifierButtonUp) != 0;
    gPolygon.lastModifiers = modifiers;
    // With the first vertex at 100, 100, a point at 103, 97 counts as the vertex itself, while
    // 104, 100 does not. Making them equal lets the tests below compare exactly.
    if (std::abs(q.v - gPolygon.firstPoint.v) <= kCloseEnough &&
        std::abs(q.h - gPolygon.firstPoint.h) <= kCloseEnough) {
        q = gPolygon.firstPoint;
    }
    bool isComplete = false;
    if (isReleased) {
        if (PointsEqual(q, gPolygon.firstPoint)) {
            // A release on the start closes the polygon only once there is a second vertex; after
            // a plain first click the polygon simply goes on.
            if (PointCount(gPolygon.points) > 1) {
                DrawPolygonEdge(layer, gPolygon.points, gPolygon.lastVertex, q, gPolygon.previousPoint);
                AppendPoint(gPolygon.points, q);
                isComplete = true;
            }
        } else {
            DrawPolygonEdge(layer, gPolygon.points, gPolygon.lastVertex, q, gPolygon.previousPoint);
            AppendPoint(gPolygon.points, q);
            gPolygon.lastVertex = q;
            // SnapLineAngle measures from the layer's anchor, so it moves along to make the next
            // edge snap from this vertex.
            PaintLayerOf(layer)->anchor = q;
        }
    } else if (!PointsEqual(q, gPolygon.previousPoint)) {
        DrawPolygonEdge(layer, gPolygon.points, gPolygon.lastVertex, q, gPolygon.previousPoint);
    }
    // Set only after the drawing above, which needs the old value to redraw where the preceding
    // edge ended.
    gPolygon.previousPoint = q;
    if (isComplete) EndPolygon(layer);
}

// The anchor is the centre and the mouse holds the first vertex, so dragging both sizes and turns
// the figure.
void TrackRegularPolygon(ObjectHandle layer, CoordPoint& point, uint32_t phaseWord) {
    const int32_t phase = PhaseOf(phaseWord);
    if (phase == kPhaseDown) {
        // Forgets the bounds of an earlier shape, so the first move does not redraw its place.
        gPolygon.lastBounds = CoordRect{};
        ResetStrokePattern(layer);
        return;
    }
    if (phase == kPhaseStillDown && PointsEqual(point, PaintLayerOf(layer)->lastPoint)) return;
    RestoreShapePreview(layer, phase);
    if ((ModifiersOf(phaseWord) & kModifierShift) != 0) SnapLineAngle(layer, &point);
    Handle list = AllocateHandle(0);
    if (list == nullptr) return;
    RegularPolygonPoints(list, PaintLayerOf(layer)->anchor, point, AppSetting(msgGetPolySides));
    // Puts the redraw of the old place and that of the new shape into one batch.
    Send(layer, msgDrawingBatch, kBatchBegin);
    // Must be read and sent before DrawPolygonShape, which overwrites lastBounds with those of the
    // new shape.
    CoordRect previous = gPolygon.lastBounds;
    Send(layer, msgRedrawArea, &previous, 1);
    DrawPolygonShape(layer, list);
    Send(layer, msgDrawingBatch, kBatchEnd);
    FreeHandle(list);
    if (phase == kPhaseUp) gPolygon.lastBounds = CoordRect{};
}
