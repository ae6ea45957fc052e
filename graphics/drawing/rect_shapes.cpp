// graphics/drawing/rect_shapes.cpp: rectangles, round rectangles and ovals of the
// current port. A shape is tested against the clip's bounds in logical
// units before anything reaches GDI; erase and fill swap the pen pattern
// only for the call.
#include <utility>

#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/region.h"

namespace {

// Rectangles, round rectangles and ovals come down to ShapeRect or ShapeOval, which normalize the
// caller's rectangle, drop it if it misses the clip, convert it to device units and pass a verb to
// the DC routine. Fills pass through here first, so that the pattern is swapped only when
// something will be drawn and is put back afterwards. A current port with a clip region must
// exist. The dotted frame goes another way, drawing lines with a temporary pen.
void FillShape(CoordRect* rect, int32_t corner, int16_t verb, const Pattern8& pattern) {
    if (!RectTouchesClip(rect)) return;
    GraphicsPort* port = CurrentPort();
    Pattern8 saved = port->penPattern;
    SetPenPattern(pattern);
    if (corner == kOvalCorner) {
        ShapeOval(rect, verb);
    } else {
        ShapeRect(rect, corner, verb);
    }
    SetPenPattern(saved);
}

}  // namespace

void NormalizeRect(CoordRect* rect) {
    if (rect->top > rect->bottom) std::swap(rect->top, rect->bottom);
    if (rect->left > rect->right) std::swap(rect->left, rect->right);
}

// Normalizing comes first because the overlap test assumes ordered edges, and the caller's
// rectangle stays reordered: left 30, right 10 becomes 10 to 30. Edges that merely meet do not
// count, so a rectangle starting at 100 misses a clip ending at 100. One of zero width well inside
// the clip still passes.
bool RectTouchesClip(CoordRect* rect) {
    NormalizeRect(rect);
    CoordRect clip = RegionBounds(CurrentPort()->clipRegion);
    return rect->left < clip.right && clip.left < rect->right && rect->top < clip.bottom && clip.top < rect->bottom;
}

// A corner of 0 goes with the plain rectangle verbs; the round ones pass the caller's value
// through unchanged.
void ShapeRect(CoordRect* rect, int32_t corner, int16_t verb) {
    if (!RectTouchesClip(rect)) return;
    RECT device{};
    RectToDeviceRect(*rect, &device);
    DrawDCShape(CurrentPort()->dc, device, corner, verb);
}

void ShapeOval(CoordRect* rect, int16_t verb) {
    if (!RectTouchesClip(rect)) return;
    RECT device{};
    RectToDeviceRect(*rect, &device);
    DrawDCOval(CurrentPort()->dc, device, verb);
}

void RectFrame(CoordRect* rect) { ShapeRect(rect, 0, kShapeFrameRect); }
void RectPaint(CoordRect* rect) { ShapeRect(rect, 0, kShapePaintRect); }
void RectErase(CoordRect* rect) { ShapeRect(rect, 0, kShapeEraseRect); }
void RectFill(CoordRect* rect, const Pattern8& pattern) { FillShape(rect, 0, kShapeFillRect, pattern); }
void RectInvert(CoordRect* rect) { ShapeRect(rect, 0, kShapeInvertRect); }
void RectHilite(CoordRect* rect) { ShapeRect(rect, 0, kShapeHighlightRect); }

void RoundRectFrame(CoordRect* rect, int32_t corner) { ShapeRect(rect, corner, kShapeFrameRound); }
void RoundRectPaint(CoordRect* rect, int32_t corner) { ShapeRect(rect, corner, kShapePaintRound); }
void RoundRectErase(CoordRect* rect, int32_t corner) { ShapeRect(rect, corner, kShapeEraseRound); }
void RoundRectFill(CoordRect* rect, int32_t corner, const Pattern8& pattern) {
    FillShape(rect, corner, kShapeFillRound, pattern);
}
void RoundRectInvert(CoordRect* rect, int32_t corner) { ShapeRect(rect, corner, kShapeInvertRound); }

// Ovals share the round rectangle verbs; what makes them ovals is the route through DrawDCOval.
void OvalFrame(CoordRect* rect) { ShapeOval(rect, kShapeFrameRound); }
void OvalPaint(CoordRect* rect) { ShapeOval(rect, kShapePaintRound); }
void OvalErase(CoordRect* rect) { ShapeOval(rect, kShapeEraseRound); }
// Here kOvalCorner is only a marker that steers FillShape to ShapeOval; it never reaches the DC as
// a corner size.
void OvalFill(CoordRect* rect, const Pattern8& pattern) { FillShape(rect, kOvalCorner, kShapeFillRound, pattern); }
void OvalInvert(CoordRect* rect) { ShapeOval(rect, kShapeInvertRound); }

void DrawDottedFrame(const CoordRect& rect) {
    CoordRect outline = rect;
    // Lines run along the last row and column inside rect: for edges 10 and 20 they lie at 10 and
    // 19.
    --outline.bottom;
    --outline.right;
    // Tested before the pen is saved, so this return has nothing to restore.
    if (RectIsEmpty(outline)) return;
    PenSnapshot saved{};
    SavePenState(&saved);
    // Size and mode change only after the snapshot is taken, so RestorePenState can bring back the
    // caller's pen.
    SetPenSize(1, 1);
    SetPenMode(kDottedFramePenMode);
    MovePenTo(PackPoint(outline.left, outline.top));
    DrawLineTo(outline.right, outline.top);
    DrawLineTo(outline.right, outline.bottom);
    DrawLineTo(outline.left, outline.bottom);
    DrawLineTo(outline.left, outline.top);
    RestorePenState(&saved);
}
