// graphics/drawing/arcs.cpp: arcs, pie wedges and chords of the oval inscribed in a
// rectangle, and the sunken oval of round controls. GDI draws from its first
// point counter-clockwise to its second; the two points are worked out from
// the angles on the rectangle's own oval.
#include <cmath>

#include "graphics/drawing/arcs_bevels.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/geometry.h"
#include "platform/gdi/gdi.h"

namespace {

// Degrees to radians, by these two constants exactly, so that points land
// where the system has always put them.
constexpr double kDegree = 0.005555555555555556;
constexpr double kPi = 3.14159265359;

// An offset within rounding noise of a whole number is that number: the
// constants put sin 180 and cos 270 a hair off 0, and truncation would then
// tilt an edge on an axis by a pixel, so neighbouring wedges overlapped.
double WithoutNoise(double offset) {
    double whole = std::round(offset);
    return std::fabs(offset - whole) < 1e-6 ? whole : offset;
}

// The point at angle degrees, counted clockwise from twelve o'clock,
// truncated toward zero.
POINT OvalPoint(const RECT& rect, int angle) {
    LONG rx = (rect.right - rect.left) / 2, ry = (rect.bottom - rect.top) / 2;
    LONG cx = (rect.right + rect.left) / 2, cy = (rect.top + rect.bottom) / 2;
    double t = angle * kDegree * kPi;
    return POINT{static_cast<LONG>(cx + WithoutNoise(rx * std::sin(t))),
                 static_cast<LONG>(cy - WithoutNoise(ry * std::cos(t)))};
}

void ShapeArcWithPattern(CoordRect* rect, int16_t startAngle, int16_t arcAngle, const Pattern8& pattern) {
    GraphicsPort* port = CurrentPort();
    Pattern8 saved = port->penPattern;
    SetPenPattern(pattern);
    ShapeArc(rect, PackPoint(startAngle, arcAngle), kArcVerbFilled);
    SetPenPattern(saved);
}

// The two rings of a sunken oval, outer then inner, each as two halves: the
// lower right (45 + 180 on to 45 + 360) and the upper left.
void DrawOvalRings(const CoordRect& rect, void (*setFore)(int16_t step)) {
    CoordRect ring = rect;
    setFore(0);
    FrameArc(&ring, 45, 180);
    setFore(1);
    FrameArc(&ring, 225, 180);
    setFore(2);
    RectInset(&ring, 1, 1);
    FrameArc(&ring, 45, 180);
    ResetColors();
    FrameArc(&ring, 225, 180);
}

}  // namespace

void DrawArcShape(HDC dc, int16_t shape, const RECT& deviceRect, int16_t startAngle, int16_t arcAngle,
                  int16_t direction, int16_t baseAngle, int16_t verb) {
    if (arcAngle == 0) return;
    // Remainders keep the sign of the dividend.
    int a, b;
    if (direction == kArcRest) {
        a = (baseAngle - startAngle) % 360;
        b = (a - arcAngle) % 360;
    } else {
        b = (baseAngle - startAngle) % 360;
        a = (b - arcAngle) % 360;
    }
    POINT first = OvalPoint(deviceRect, b);
    // A whole turn ends where it starts; rounding must not open a gap.
    POINT second = arcAngle % 360 == 0 ? first : OvalPoint(deviceRect, a);

    HBRUSH oldBrush = nullptr;
    int oldBackMode = 0;
    bool isBrushSet = verb == kArcVerbOutline || verb == kArcVerbFilled;
    if (verb == kArcVerbOutline) {
        oldBrush = SelectObject(dc, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        oldBackMode = SetBkMode(dc, TRANSPARENT);
    } else if (verb == kArcVerbFilled) {
        oldBrush = SelectObject(dc, CurrentPort()->patternBrush);
        oldBackMode = SetBkMode(dc, OPAQUE);
    }
    RealizePortPen();
    const RECT& r = deviceRect;
    switch (shape) {
    case kArcShapePie: Pie(dc, r.left, r.top, r.right, r.bottom, first.x, first.y, second.x, second.y); break;
    case kArcShapeChord: Chord(dc, r.left, r.top, r.right, r.bottom, first.x, first.y, second.x, second.y); break;
    case kArcShapeArc: Arc(dc, r.left, r.top, r.right, r.bottom, first.x, first.y, second.x, second.y); break;
    default: break;
    }
    if (isBrushSet) {
        SelectObject(dc, oldBrush);
        SetBkMode(dc, oldBackMode);
    }
}

void DrawPie(const CoordRect& rect, int32_t packedAngles, int16_t verb) {
    RECT device{};
    RectToDeviceRect(rect, &device);
    DrawArcShape(CurrentPort()->dc, kArcShapePie, device, PackedH(packedAngles), PackedV(packedAngles), kArcSweep,
                 kArcBaseAngle, verb);
}

void DrawChord(const CoordRect& rect, int32_t packedAngles, int16_t verb) {
    RECT device{};
    RectToDeviceRect(rect, &device);
    DrawArcShape(CurrentPort()->dc, kArcShapeChord, device, PackedH(packedAngles), PackedV(packedAngles), kArcSweep,
                 kArcBaseAngle, verb);
}

void DrawArc(const CoordRect& rect, int32_t packedAngles, int16_t verb) {
    RECT device{};
    RectToDeviceRect(rect, &device);
    DrawArcShape(CurrentPort()->dc, kArcShapeArc, device, PackedH(packedAngles), PackedV(packedAngles), kArcSweep,
                 kArcBaseAngle, verb);
}

void ShapeArc(CoordRect* rect, int32_t packedAngles, int16_t verb) {
    if (!RectTouchesClip(rect)) return;
    RECT device{};
    RectToDeviceRect(*rect, &device);
    DrawArcShape(CurrentPort()->dc, kArcShapeArc, device, PackedH(packedAngles), PackedV(packedAngles), kArcRest,
                 kArcBaseAngle, verb);
}

// An arc has no inside, so the verbs only choose a brush it does not use.
void FrameArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle) {
    ShapeArc(rect, PackPoint(startAngle, arcAngle), kArcVerbOutline);
}

void EraseArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle) {
    Pattern8 back = CurrentPort()->backPattern;
    ShapeArcWithPattern(rect, startAngle, arcAngle, back);
}

void PaintArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle) {
    ShapeArc(rect, PackPoint(startAngle, arcAngle), kArcVerbFilled);
}

void FillArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle, const Pattern8& pattern) {
    ShapeArcWithPattern(rect, startAngle, arcAngle, pattern);
}

void InvertArc(CoordRect* rect, int16_t startAngle, int16_t arcAngle) {
    ShapeArc(rect, PackPoint(startAngle, arcAngle), kArcVerbOutline);
}

void DrawSunkenOval(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    PortColor savedFore = port->foreColor, savedBack = port->backColor;
    DrawOvalRings(rect, [](int16_t step) {
        const PortColor colors[] = {kBevelWhite, kBevelDarkGrey, kBevelLightGrey};
        SetForeColor(colors[step]);
    });
    SetForeColor(savedFore);
    SetBackColor(savedBack);
}

void DrawSunkenOvalTableColors(const CoordRect& rect) {
    DrawOvalRings(rect, [](int16_t step) {
        const int16_t indexes[] = {0, 249, 247};
        SetColorIndexes(-1, indexes[step]);
    });
}
