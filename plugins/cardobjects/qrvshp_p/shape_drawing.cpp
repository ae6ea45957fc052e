// plugins/cardobjects/qrvshp_p/shape_drawing.cpp: the figures of a shape
// with their fill, outline, arrow heads and name, and the draw rectangle
// that holds a line's heads and thick pen.
#include <cmath>

#include "plugins/cardobjects/qrvshp_p/shape_object.h"

namespace qrvshp {
namespace {

// Paints a shape from a copy of its fields and works out the area it may touch. Drawing first
// rules out hidden, unprintable and empty shapes, then sets the fill colours, draws a closed
// figure or a line, and puts the name on top. Colours, pen and clip are port state shared by these
// steps, so each step sets what it needs and the pen, clip and colours are put back afterwards.
// The draw rectangle must stay large enough for what the line code paints outside the bounds,
// since redraws rely on it.
constexpr int16_t kUnsetTextSize = 12;
constexpr int kNameMargin = 8;
constexpr intptr_t kTextTransferMode = 1;
// The arrow head: angles in radians from pi taken as 3.14159.
constexpr double kHalfAngle = 0.5235983333;
// Sixty degrees, the complement of the thirty in kHalfAngle; it lets the first wing be written
// with sine and cosine swapped.
constexpr double kAngle = 1.0471966667;
constexpr double kSideFactor = 2.121315;
// This is the head's length per unit of width: a side is 2.121315 / sin 30 = 4.2426 widths, and
// 4.2426 times cos 30 gives 3.6742. A change to the angle or the side factor has to be carried
// over here.
constexpr double kPullBackFactor = 3.67423461;

int16_t Narrow(double value) { return static_cast<int16_t>(value); }
// The cut is toward zero after adding a half, so 2.7 gives 3 but -2.7 gives -2.
int Rounded(double value) { return static_cast<int>(std::trunc(value + 0.5)); }

// The host call takes the background before the foreground, the reverse of this helper's
// parameters.
void SetColors(intptr_t object, uint8_t fore, uint8_t back) { PluginCall(object, kHostSetColorIndexes, 0, back, fore); }
void UsePenPattern(intptr_t object, intptr_t index) {
    Pattern pattern{};
    Plgr(object, kPlgrPatternByIndex, index, Unit(&pattern));
    PluginCall(object, kHostSetPenPattern, 0, Unit(&pattern));
}
// Points hold v first, but the host wants h first.
void MoveTo(intptr_t object, const ShapePoint& p) { PluginCall(object, kHostMovePenTo, 0, p.h, p.v); }
void LineTo(intptr_t object, const ShapePoint& p) { PluginCall(object, kHostDrawLineTo, 0, p.h, p.v); }

// A head from a towards b with its tip at tip, for a pen of width n; b comes
// back pulled under the head, and tip moved in by the pen's overhang.
void DrawArrowHead(intptr_t object, const ShapePoint& a, ShapePoint* b, ShapePoint* tip, int n) {
    const double theta = std::atan2(double(b->v - a.v), double(b->h - a.h));
    // Pens thinner than 2 get the head of a 2 wide pen, so a hairline's head stays visible.
    const int w = n < 2 ? 2 : n;
    const double side = w / std::sin(kHalfAngle) * kSideFactor;
    // Taking n off the head's length makes the shaft end inside the head, so no gap shows at its
    // base. For n = 4 the side is 16.97 and the pull back 14.70 - 4 = 10.70.
    const double pullBack = w * kPullBackFactor - n;
    if (b->h > a.h) --tip->h;
    if (b->v > a.v) --tip->v;
    // The wings lie one side length back from the tip, thirty degrees to either side of the line.
    // With n = 4, pointing right and the tip at v 50, h 99, they come to (42, 84) and (57, 84).
    const ShapePoint wing1{Narrow(tip->v - Rounded(side * std::cos(kAngle - theta))),
                           Narrow(tip->h - Rounded(side * std::sin(kAngle - theta)))};
    const ShapePoint wing2{Narrow(tip->v - Rounded(side * std::sin(theta - kHalfAngle))),
                           Narrow(tip->h - Rounded(side * std::cos(theta - kHalfAngle)))};
    // The moves and lines up to the end call are collected into the polygon, which is then framed,
    // painted and disposed of here.
    const intptr_t polygon = Plgr(object, kPlgrPolygonBegin);
    MoveTo(object, *tip);
    LineTo(object, wing1);
    LineTo(object, wing2);
    LineTo(object, *tip);
    Plgr(object, kPlgrPolygonEnd);
    Plgr(object, kPlgrPolygonFrame, polygon);
    Plgr(object, kPlgrPolygonPaint, polygon);
    Plgr(object, kPlgrPolygonDispose, polygon);
    b->h = Narrow(b->h - std::trunc(std::cos(theta) * pullBack - 0.5));
    b->v = Narrow(b->v - std::trunc(std::sin(theta) * pullBack - 0.5));
}

void DrawClosed(intptr_t object, const ShapeFields& f, const ShapeRect& bounds, bool isHilited) {
    // The fill relies on the colours ShapeDraw has already set, so it must come before the
    // outline's SetColors.
    if (Send(object, msgGetFilled) != 0) {
        Pattern pattern{};
        Plgr(object, kPlgrPatternByIndex, f.pattern, Unit(&pattern));
        switch (f.style) {
        case kRectangle: PluginCall(object, kHostRectFill, 0, Unit(&bounds), Unit(&pattern)); break;
        case kRoundRect:
            PluginCall(object, kHostRoundRectFill, Unit(&bounds), kCornerSize, kCornerSize, Unit(&pattern));
            break;
        default: PluginCall(object, kHostOvalFill, Unit(&bounds), Unit(&pattern)); break;
        }
    }
    // The outline keeps the line colour while highlighted and only its background changes; a line,
    // in contrast, switches its foreground to the hilite colour.
    SetColors(object, f.lineColor, isHilited ? f.fillColor : f.hiliteColor);
    PluginCall(object, kHostSetPenSize, 0, f.lineSize, f.lineSize);
    UsePenPattern(object, f.linePattern);
    // A zero line size means no outline at all.
    if (f.lineSize > 0) {
        switch (f.style) {
        case kRectangle: PluginCall(object, kHostRectFrame, 0, Unit(&bounds)); break;
        case kRoundRect: PluginCall(object, kHostRoundRectFrame, Unit(&bounds), kCornerSize, kCornerSize); break;
        default: PluginCall(object, kHostOvalFrame, Unit(&bounds)); break;
        }
    }
    PluginCall(object, kHostResetPen, 0);
}

// The n by n pen hangs below and to the right of its position: the drawn
// ends move so that it stays inside the bounds.
void DrawLine(intptr_t object, const ShapeFields& f, const ShapeRect& bounds, bool isHilited) {
    ShapePoint s{}, e{};
    NaturalEndpoints(f.style, bounds, &s, &e);
    const int n = f.lineSize;
    // The pen's positions are kept apart from the true ends, which remain the arrow tips. For an
    // up line with n = 4 in 0, 0, 100, 100 the start moves from v 100 to 96 and the end from h 100
    // to 96.
    ShapePoint s2 = s, e2 = e;
    switch (f.style) {
    case kUpLine:
        s2.v = Narrow(s2.v - n);
        e2.h = Narrow(e2.h - n);
        break;
    case kDownLine:
        e2.h = Narrow(e2.h - n);
        e2.v = Narrow(e2.v - n);
        break;
    case kHorizontalLine:
        // Half the pen's width centres the stroke: with n = 5 and a middle of 50 the pen sits at
        // 48 and covers 48 to 52.
        s2.v = Narrow(s2.v - n / 2);
        e2.v = Narrow(e2.v - n / 2);
        e2.h = Narrow(e2.h - n);
        break;
    default:
        s2.h = Narrow(s2.h - n / 2);
        e2.h = Narrow(e2.h - n / 2);
        e2.v = Narrow(e2.v - n);
        break;
    }
    SetColors(object, isHilited ? f.hiliteColor : f.lineColor, isHilited ? f.fillColor : f.hiliteColor);
    UsePenPattern(object, f.linePattern);
    const bool reversed = f.reversed == 1;
    // Arrows value 1 means the first point as given, 2 the second and 3 both, while s and e are
    // the natural ends. The direction flag therefore swaps 1 and 2: a reversed line with value 1
    // gets its head at e.
    const bool atFirst = (!reversed && f.arrows == 1) || (reversed && f.arrows == 2) || f.arrows == 3;
    const bool atSecond = (!reversed && f.arrows == 2) || (reversed && f.arrows == 1) || f.arrows == 3;
    // Heads are drawn before the stroke because each one shortens its end, s2 or e2, and before
    // the pen is set to width n, which would thicken their frames.
    if (atFirst) DrawArrowHead(object, e2, &s2, &s, n);
    if (atSecond) DrawArrowHead(object, s2, &e2, &e, n);
    PluginCall(object, kHostSetPenSize, 0, n, n);
    MoveTo(object, s2);
    LineTo(object, e2);
    PluginCall(object, kHostResetPen, 0);
}

void DrawName(intptr_t object, const ShapeFields& f, const ShapeRect& bounds, bool isHilited) {
    SetColors(object, f.lineColor, isHilited ? f.fillColor : f.hiliteColor);
    PluginCall(object, kHostSetPortFontNumber, 0, f.textFont);
    PluginCall(object, kHostSetPortFontSize, 0, f.textSize);
    PluginCall(object, kHostSetPortFontFace, 0, f.textStyle);
    // Metrics and width depend on the port's font, so they are taken only after font, size and
    // face are set.
    FontMetrics metrics{};
    PluginCall(object, kHostGetFontMetrics, Unit(&metrics));
    uint8_t text[256] = {0};
    Send(object, msgGetName, Unit(text));
    // The first byte of the name is its length and the characters follow, so 256 bytes hold the
    // longest name of 255.
    const auto width = static_cast<int>(PluginCall(object, kHostMeasureTextRun, 0, Unit(text + 1), 0, text[0]));
    PluginCall(object, kHostPushClipRect, Unit(&bounds));
    // A round rectangle pushes a second clip, and the same test at the end pops it. The two must
    // stay paired, or the port is left with the wrong clip.
    if (f.style == kRoundRect) Plgr(object, kPlgrPushClipRect, Unit(&bounds), 0);
    const int span = bounds.right - bounds.left;
    int dh = kNameMargin;
    // Any alignment other than 1 and -1 starts at the left margin. With a span of 100 and a text
    // 40 wide the offsets are 8 for left, 30 for centre and 52 for right; a centred text wider
    // than the span gets a negative offset and is clipped on both sides.
    if (f.textAlign == 1) dh = (span - width) / 2;
    if (f.textAlign == -1) dh = span - width - kNameMargin;
    const int dv = (bounds.bottom - bounds.top - f.textHeight) / 2;
    PluginCall(object, kHostSetPortTextMode, 0, kTextTransferMode);
    // Text is drawn from its baseline, hence the ascent on top of the centring offset.
    PluginCall(object, kHostMovePenTo, 0, bounds.left + dh, bounds.top + dv + metrics.ascent);
    PluginCall(object, kHostDrawTextRun, 0, Unit(text + 1), 0, text[0]);
    PluginCall(object, kHostPopClip);
    if (f.style == kRoundRect) PluginCall(object, kHostPopClip);
}

}  // namespace

// (update area)
QRV_PLUGIN_HANDLER(ShapeDraw) {
    const intptr_t object = Self(receiver);
    if (Send(object, msgGetVisible) == 0) return 0;
    if (PluginCall(object, kHostIsPrinting) != 0 && Send(object, msgGetDontPrint) != 0) return 0;
    const ShapeRect bounds = RectOf(object);
    // Empty or inverted bounds draw nothing. Like the tests above, this returns before any colour
    // is set, so there is nothing to reset.
    if (bounds.left >= bounds.right || bounds.bottom <= bounds.top) return 0;
    // Working on a copy lets an unset text size be drawn as 12 while the stored field stays 0.
    ShapeFields f = *FieldsOf(object);
    if (f.textSize == 0) f.textSize = kUnsetTextSize;
    const bool isHilited = f.hilite != 0;
    // A pattern paints its one-bits in the fill colour, or the hilite colour
    // while highlighted.
    if (isHilited) {
        SetColors(object, f.hiliteColor, f.fillColor);
    } else {
        SetColors(object, f.fillColor, f.hiliteColor);
    }
    if (IsClosedKind(f.style)) DrawClosed(object, f, bounds, isHilited);
    if (IsLineKind(f.style)) DrawLine(object, f, bounds, isHilited);
    if (f.showName != 0) DrawName(object, f, bounds, isHilited);
    PluginCall(object, kHostResetColors, 0);
    return 0;
}

// (out rect): a line's reaches 3n + 2 further on every side.
QRV_PLUGIN_HANDLER(ShapeGetDrawRect) {
    const intptr_t object = Self(receiver);
    // The card object writes the plain rectangle first, since the growth below is applied to that
    // result in place.
    const intptr_t answer = SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    const ShapeFields* f = FieldsOf(object);
    if (a1 != 0 && IsLineKind(f->style)) {
        // A negative inset grows the rectangle: a line size of 4 gives -14, turning 0, 0, 100, 100
        // into -14, -14, 114, 114. The reach is added with or without arrow heads.
        const int grow = -(3 * f->lineSize + 2);
        Plgr(object, kPlgrRectInset, a1, grow, grow);
    }
    return answer;
}

}  // namespace qrvshp
