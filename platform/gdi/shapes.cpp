// platform/gdi/shapes.cpp: lines and filled shapes. Each shape is first made
// into two pixel sets, the pen's and the brush's, which never overlap, and
// each set is painted once with the DC's ROP2: so an XOR pen touches every
// pixel once. A null pen makes a shape one pixel smaller each way.
#include <algorithm>
#include <cmath>

#include "platform/gdi/shape_geometry.h"

namespace gdi {

namespace {

// The pen as drawing needs it, already scaled to the device. With isNull set the other fields keep
// their defaults and mean nothing.
struct PenInfo {
    bool isNull = false;
    bool isInsideFrame = false;
    int width = 1;  // device pixels
    COLORREF color = 0;
    const DashPattern* dash = nullptr;
};

// Dashes of one-pixel pens; wider pens are always solid.
constexpr DashPattern kDash{2, {18, 6}, 24};
constexpr DashPattern kDot{2, {3, 3}, 6};
// The runs must add up to total, as LineBoxes takes the phase modulo total to find its run: here 9
// + 6 + 3 + 6 = 24.
constexpr DashPattern kDashDot{4, {9, 6, 3, 6}, 24};
constexpr DashPattern kDashDotDot{6, {9, 3, 3, 3, 3, 3}, 24};

PenInfo CurrentPen(DeviceContext& dc) {
    PenInfo info;
    PenObject* pen = Lookup<PenObject>(HandleIndex(dc.state.pen), ObjectKind::Pen);
    // A pen handle that can't be looked up counts as a null pen, so the shape is still filled.
    if (!pen || pen->pen.lopnStyle == PS_NULL) {
        info.isNull = true;
        return info;
    }
    info.color = pen->pen.lopnColor;
    info.isInsideFrame = pen->pen.lopnStyle == PS_INSIDEFRAME;
    // A width that is zero or scales below one pixel still draws a one-pixel line.
    info.width = std::max(1, ScaleWidthToDevice(dc, pen->pen.lopnWidth.x));
    // The scaled width decides, not the width the pen was made with, so one pen can be dashed in
    // one mapping and solid in another.
    if (info.width == 1) {
        switch (pen->pen.lopnStyle) {
        case PS_DASH: info.dash = &kDash; break;
        case PS_DOT: info.dash = &kDot; break;
        case PS_DASHDOT: info.dash = &kDashDot; break;
        case PS_DASHDOTDOT: info.dash = &kDashDotDot; break;
        default: break;
        }
    }
    return info;
}

// Final step of both pen and brush painting. The area is taken by value because it is moved and
// clipped here, while callers go on using their own region.
void FillDevice(DeviceContext& dc, RegionData area, const Paint& paint) {
    if (!dc.surface || area.IsEmpty()) return;
    area.Offset(dc.originX, dc.originY);
    // The clip is applied after the offset, so both regions are measured from the same origin.
    // What is left is both painted and reported as drawn.
    area.Intersect(EffectiveClip(dc));
    FillRegion(*dc.surface, area, paint, Rop2ToRop3(dc.state.rop2));
    NoteDrawnRegion(dc, area);
}

void PaintPen(DeviceContext& dc, const PenInfo& pen, const RegionData& on, const RegionData& off) {
    FillDevice(dc, on, SolidPaint(dc, pen.color));
    // The gaps of a dashed pen take the background colour when opaque.
    if (dc.state.bkMode == OPAQUE && !off.IsEmpty()) {
        RegionData gaps(off);
        // Where a line crosses itself a pixel can be in both sets. It belongs to the dash, and
        // painting it again as a gap would undo the pen's colour.
        gaps.Subtract(on);
        FillDevice(dc, gaps, SolidPaint(dc, dc.state.bkColor));
    }
}

void PaintBrush(DeviceContext& dc, const RegionData& area) {
    Paint paint;
    // When BrushPaint returns false there is nothing to fill with, and the area is left untouched.
    if (BrushPaint(dc, dc.state.brush, paint)) FillDevice(dc, area, paint);
}

// A box thinner than twice `by` comes out inverted, which the shape builders treat as empty: a 3
// by 3 box at the origin inset by 2 becomes {2, 2, 1, 1}.
RECT Inset(RECT r, int by) { return RECT{r.left + by, r.top + by, r.right - by, r.bottom - by}; }

enum class Shape { Rectangle, RoundRect, Ellipse };

RegionData ShapePixels(Shape shape, RECT box, int cornerWidth, int cornerHeight) {
    std::vector<pixman_box32_t> boxes;
    switch (shape) {
    case Shape::Rectangle: AddBox(boxes, box.left, box.top, box.right, box.bottom); break;
    case Shape::RoundRect: RoundRectBoxes(box, cornerWidth, cornerHeight, boxes); break;
    // An ellipse is a round rectangle whose corners fill the box, so the corner arguments are
    // ignored for it.
    case Shape::Ellipse: RoundRectBoxes(box, box.right - box.left, box.bottom - box.top, boxes); break;
    }
    return RegionFromBoxes(boxes);
}

// The boxes the pen's outer edge and the brush take for a bounding box.
struct Frame {
    RECT outer;
    RECT inner;
};

Frame FrameOf(RECT box, const PenInfo& pen) {
    // These pens keep their outer edge on the box itself, so the brush area starts one pen width
    // in.
    if (pen.isInsideFrame || pen.width == 1) return Frame{box, Inset(box, pen.width)};
    // A wide pen is centred on the path through the outermost pixels.
    int before = pen.width / 2, after = pen.width - before - 1;
    // With width 5, before and after are both 2. A box from 10 to 20 has its outermost pixels at
    // 10 and 19, so the pen reaches from 8 up to 22, exclusive, and the brush keeps 13 to 17.
    RECT outer{box.left - before, box.top - before, box.right + after, box.bottom + after};
    return Frame{outer, Inset(outer, pen.width)};
}

void DashedRectangleOutline(RECT box, const PenInfo& pen, RegionData& on, RegionData& off) {
    std::vector<pixman_box32_t> onBoxes, offBoxes;
    // The corners are the last pixels inside the box, hence the - 1. Each side leaves out its end
    // pixel and the next side starts with it, so a 4 by 3 box gives 3 + 2 + 3 + 2 = 10 pixels, its
    // exact outline.
    POINT corners[5] = {{box.left, box.top}, {box.right - 1, box.top}, {box.right - 1, box.bottom - 1},
                        {box.left, box.bottom - 1}, {box.left, box.top}};
    // One phase runs through all four sides, so the dashes continue round the corners.
    int phase = 0;
    for (int i = 0; i < 4; ++i) LineBoxes(corners[i], corners[i + 1], 1, pen.dash, &phase, onBoxes, &offBoxes);
    on = RegionFromBoxes(onBoxes);
    off = RegionFromBoxes(offBoxes);
}

// Common path of Rectangle, RoundRect and Ellipse: map the box to the device, split it into pen
// and brush pixels, then paint the brush and the pen.
BOOL DrawShape(HDC handle, Shape shape, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // A valid DC without a surface counts as success with nothing drawn; FALSE is kept for a bad
    // handle.
    if (!dc->surface) return TRUE;
    RECT box = RectToDevice(*dc, left, top, right, bottom);
    // The height is the difference of two mapped points, so that the mapping's origin cancels out,
    // and abs covers an axis that runs upwards.
    int cw = ScaleWidthToDevice(*dc, cornerWidth), ch = std::abs(ToDevice(*dc, POINT{0, cornerHeight}).y -
                                                                 ToDevice(*dc, POINT{0, 0}).y);
    PenInfo pen = CurrentPen(*dc);
    if (pen.isNull) {
        box.right -= 1, box.bottom -= 1;
        PaintBrush(*dc, ShapePixels(shape, box, cw, ch));
        return TRUE;
    }
    Frame frame = FrameOf(box, pen);
    // Inner corners lose a pen width on both sides to keep the border even: a 20-pixel corner
    // under a 3-pixel pen leaves 14. Small corners go negative here and end up square.
    RegionData inside = ShapePixels(shape, frame.inner, cw - 2 * pen.width, ch - 2 * pen.width);
    RegionData on, off;
    // A dash pattern implies a pen one pixel wide, so frame.outer is the box itself and tracing
    // single pixels covers the whole border.
    if (shape == Shape::Rectangle && pen.dash) {
        DashedRectangleOutline(frame.outer, pen, on, off);
    } else {
        // FIXME: dashed pens draw curves solid; no caller dashes a curve.
        on = ShapePixels(shape, frame.outer, cw, ch);
        on.Subtract(inside);
    }
    inside.Subtract(on);
    PaintBrush(*dc, inside);
    PaintPen(*dc, pen, on, off);
    return TRUE;
}

// Takes logical points and maps them itself, so callers must not pass device points. The pixel of
// the last point is left out, as LineBoxes excludes each segment's end.
void StrokePolyline(DeviceContext& dc, const PenInfo& pen, const POINT* points, int count, RegionData& on,
                    RegionData& off) {
    std::vector<pixman_box32_t> onBoxes, offBoxes;
    // Kept across the segments, so a dash can bend round a vertex instead of starting afresh.
    int phase = 0;
    for (int i = 0; i + 1 < count; ++i) {
        LineBoxes(ToDevice(dc, points[i]), ToDevice(dc, points[i + 1]), pen.width, pen.dash, &phase, onBoxes, &offBoxes);
    }
    on = RegionFromBoxes(onBoxes);
    off = RegionFromBoxes(offBoxes);
}

enum class ArcKind { Arc, Pie, Chord };

// Builds the ring between the outer and inner ellipses and cuts it down by angle, or by the
// chord's line. Pie and Chord also fill the part inside and add straight edges; Arc uses the pen
// alone.
BOOL DrawArcShape(HDC handle, ArcKind kind, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    if (!dc->surface) return TRUE;
    RECT box = RectToDevice(*dc, left, top, right, bottom);
    PenInfo pen = CurrentPen(*dc);
    if (pen.isNull) box.right -= 1, box.bottom -= 1;
    // Without a pen there is no border, so both boxes are the same and the ring comes out empty.
    Frame frame = pen.isNull ? Frame{box, box} : FrameOf(box, pen);
    // These points give directions from the centre and need not lie on the ellipse.
    POINT startRadial = ToDevice(*dc, POINT{xs, ys}), endRadial = ToDevice(*dc, POINT{xe, ye});
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double startAngle = RadialAngle(startRadial.x - cx, startRadial.y - cy);
    double endAngle = RadialAngle(endRadial.x - cx, endRadial.y - cy);
    POINT startPoint = PointOnEllipse(frame.outer, startRadial), endPoint = PointOnEllipse(frame.outer, endRadial);
    auto inSector = [&](double x, double y) { return InSweep(RadialAngle(x - cx, y - cy), startAngle, endAngle); };
    // The chord's segment lies on the arc's side of the line from start to end.
    auto onArcSide = [&](double x, double y) {
        // With equal angles the two end points coincide and no line divides the ellipse, so all of
        // it is kept.
        if (startAngle == endAngle) return true;
        // A cross product with y negated, because device y grows downwards. With start (10, 5) and
        // end (0, 5) the arc runs over the top: point (5, 2) gives -10 * 3 = -30 and is kept,
        // while (5, 8) gives 30 and is dropped.
        double cross = (endPoint.x - startPoint.x) * -(y - startPoint.y) - -(endPoint.y - startPoint.y) * (x - startPoint.x);
        return cross <= 0;
    };
    auto keep = [&](double x, double y) { return kind == ArcKind::Chord ? onArcSide(x, y) : inSector(x, y); };
    RegionData inside = ShapePixels(Shape::Ellipse, frame.inner, 0, 0);
    RegionData ring = ShapePixels(Shape::Ellipse, frame.outer, 0, 0);
    ring.Subtract(inside);
    if (kind != ArcKind::Arc) {
        RegionData fill = SelectPixels(pen.isNull ? ShapePixels(Shape::Ellipse, box, 0, 0) : inside, keep);
        if (pen.isNull) {
            PaintBrush(*dc, fill);
            return TRUE;
        }
        RegionData on = SelectPixels(ring, keep);
        std::vector<pixman_box32_t> edges;
        int phase = 0;
        POINT centre{static_cast<LONG>(std::floor(cx)), static_cast<LONG>(std::floor(cy))};
        if (kind == ArcKind::Pie) {
            // Null dash arguments make the straight edges solid whatever the pen's style. Both
            // edges start from the same centre pixel, so they meet there.
            LineBoxes(centre, startPoint, pen.width, nullptr, &phase, edges, nullptr);
            LineBoxes(centre, endPoint, pen.width, nullptr, &phase, edges, nullptr);
        } else {
            LineBoxes(startPoint, endPoint, pen.width, nullptr, &phase, edges, nullptr);
        }
        on.Union(RegionFromBoxes(edges));
        // The edges run across the filled part, so their pixels are taken from the brush;
        // otherwise they would be painted twice, which shows with an XOR pen.
        fill.Subtract(on);
        PaintBrush(*dc, fill);
        PaintPen(*dc, pen, on, RegionData());
        return TRUE;
    }
    if (pen.isNull) return TRUE;
    PaintPen(*dc, pen, SelectPixels(ring, inSector), RegionData());
    return TRUE;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

DWORD MoveTo(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    POINT old = std::exchange(dc->state.currentPos, POINT{x, y});
    // x goes in the low word and y in the high one, so (3, 5) returns 0x00050003. Each is cut to
    // 16 bits, whereas MoveToEx hands back the full values. A bad handle returns 0, the same as
    // position (0, 0).
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

BOOL MoveToEx(HDC handle, int x, int y, POINT* old) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // Copied out before the position is replaced; a caller who doesn't need it passes null.
    if (old) *old = dc->state.currentPos;
    dc->state.currentPos = POINT{x, y};
    return TRUE;
}

DWORD GetCurrentPosition(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    return MAKELONG(static_cast<WORD>(dc->state.currentPos.x), static_cast<WORD>(dc->state.currentPos.y));
}

BOOL LineTo(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    POINT points[2] = {dc->state.currentPos, POINT{x, y}};
    // The position moves before the pen and surface are checked, so a null pen still advances it.
    dc->state.currentPos = points[1];
    PenInfo pen = CurrentPen(*dc);
    if (pen.isNull || !dc->surface) return TRUE;
    RegionData on, off;
    StrokePolyline(*dc, pen, points, 2, on, off);
    PaintPen(*dc, pen, on, off);
    return TRUE;
}

BOOL Polyline(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = LookupDC(handle);
    // Unlike LineTo, this neither reads nor moves the current position, so it needs at least two
    // points to make a line.
    if (!dc || !points || count < 2) return FALSE;
    PenInfo pen = CurrentPen(*dc);
    if (pen.isNull || !dc->surface) return TRUE;
    RegionData on, off;
    StrokePolyline(*dc, pen, points, count, on, off);
    PaintPen(*dc, pen, on, off);
    return TRUE;
}

BOOL Polygon(HDC handle, const POINT* points, int count) {
    DeviceContext* dc = LookupDC(handle);
    // Two points are allowed: they enclose nothing, but the outline is still drawn there and back.
    if (!dc || !points || count < 2) return FALSE;
    if (!dc->surface) return TRUE;
    std::vector<POINT> device(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) device[static_cast<size_t>(i)] = ToDevice(*dc, points[i]);
    std::vector<pixman_box32_t> boxes;
    PolygonBoxes(device.data(), count, dc->state.polyFillMode, boxes);
    RegionData inside = RegionFromBoxes(boxes);
    PenInfo pen = CurrentPen(*dc);
    RegionData on, off;
    if (!pen.isNull) {
        // The outline needs the first point repeated to close it, while PolygonBoxes closes the
        // figure itself. The copy holds logical points because StrokePolyline does its own
        // mapping.
        std::vector<POINT> closed(points, points + count);
        closed.push_back(points[0]);
        StrokePolyline(*dc, pen, closed.data(), count + 1, on, off);
        inside.Subtract(on);
        // The gaps of a dashed outline are taken from the fill too, so the brush never shows
        // through them: they get the background colour or stay as they were.
        inside.Subtract(off);
    }
    PaintBrush(*dc, inside);
    if (!pen.isNull) PaintPen(*dc, pen, on, off);
    return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
    return DrawShape(dc, Shape::Rectangle, left, top, right, bottom, 0, 0);
}

BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int cornerWidth, int cornerHeight) {
    return DrawShape(dc, Shape::RoundRect, left, top, right, bottom, cornerWidth, cornerHeight);
}

BOOL Ellipse(HDC dc, int left, int top, int right, int bottom) {
    return DrawShape(dc, Shape::Ellipse, left, top, right, bottom, 0, 0);
}

BOOL Arc(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return DrawArcShape(dc, ArcKind::Arc, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Pie(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return DrawArcShape(dc, ArcKind::Pie, left, top, right, bottom, xs, ys, xe, ye);
}

BOOL Chord(HDC dc, int left, int top, int right, int bottom, int xs, int ys, int xe, int ye) {
    return DrawArcShape(dc, ArcKind::Chord, left, top, right, bottom, xs, ys, xe, ye);
}
