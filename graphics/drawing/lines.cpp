// graphics/drawing/lines.cpp: pen movement and lines. A pen one pixel wide with the
// black pattern draws GDI lines; any other pen is stamped as rectangles in
// its pattern, square by square along the line. The DC's current position
// always follows penLocation.
#include <algorithm>
#include <cstdlib>
#include <iterator>

#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"

namespace {

bool IsBlackPattern(const Pattern8& pattern) {
    return std::all_of(std::begin(pattern.rows), std::end(pattern.rows), [](uint8_t row) { return row == 0xFF; });
}

void PaintDeviceRect(HDC dc, LONG left, LONG top, LONG right, LONG bottom) {
    DrawDCShape(dc, RECT{left, top, right, bottom}, 0, kShapePaintRect);
}

// Squares of width w from a to b, both included, in device units.
void StampSegment(HDC dc, POINT a, POINT b, LONG w) {
    if (a.x == b.x || a.y == b.y) {
        PaintDeviceRect(dc, std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + w, std::max(a.y, b.y) + w);
        return;
    }
    // Walk from the upper end down, one square a step.
    POINT p = a.y < b.y ? a : b;
    POINT q = a.y < b.y ? b : a;
    LONG dx = q.x - p.x, dy = q.y - p.y;
    LONG sx = dx >= 0 ? 1 : -1;
    LONG adx = std::labs(dx);
    LONG x = p.x, y = p.y;
    if (dy <= adx) {
        LONG e = 2 * dy - adx;
        for (LONG step = 0; step <= adx; ++step) {
            PaintDeviceRect(dc, x, y, x + w, y + w);
            if (e > 0) y += 1, e -= 2 * adx;
            e += 2 * dy;
            x += sx;
        }
    } else {
        LONG e = 2 * adx - dy;
        for (LONG step = 0; step <= dy; ++step) {
            PaintDeviceRect(dc, x, y, x + w, y + w);
            if (e > 0) x += sx, e -= 2 * dy;
            e += 2 * adx;
            y += 1;
        }
    }
}

void DrawPenSegment(const CoordPoint& start, const CoordPoint& end) {
    GraphicsPort* port = CurrentPort();
    POINT deviceEnd{};
    PointToDeviceAlt(end, &deviceEnd);
    // A pen of no width draws and records nothing, but the DC position still
    // follows, or the next thin line would start at the old point.
    if (port->penSize.h <= 0) {
        MoveDCTo(port->dc, deviceEnd);
        return;
    }
    if (port->penSize.h == 1 && IsBlackPattern(port->penPattern)) {
        DrawThinLineTo(port->dc, deviceEnd);
    } else {
        // Stamps bypass the GDI pen, so a hidden pen is honoured here.
        if (port->penVisible >= 0) {
            POINT deviceStart{};
            PointToDeviceAlt(start, &deviceStart);
            POINT size{port->penSize.h, port->penSize.v};
            ScaleToDevice(port->dc, &size);
            StampSegment(port->dc, deviceStart, deviceEnd, size.x);
        }
        MoveDCTo(port->dc, deviceEnd);
    }
    if (port->polygonSave) AddPenLocationToPolygon();
}

}  // namespace

void MovePenTo(PackedPoint point) {
    GraphicsPort* port = CurrentPort();
    port->penLocation = CoordPoint{PackedV(point), PackedH(point)};
    POINT device{};
    PackedPointToDevice(point, &device);
    MoveDCTo(port->dc, device);
}

void MovePenBy(PackedPoint delta) {
    const CoordPoint& location = CurrentPort()->penLocation;
    MovePenTo(PackPoint(static_cast<int16_t>(location.h + PackedH(delta)),
                        static_cast<int16_t>(location.v + PackedV(delta))));
}

void DrawLineTo(int16_t h, int16_t v) {
    GraphicsPort* port = CurrentPort();
    CoordPoint start = port->penLocation;
    port->penLocation = CoordPoint{v, h};
    DrawPenSegment(start, port->penLocation);
}

void DrawLineBy(int16_t dh, int16_t dv) {
    const CoordPoint& location = CurrentPort()->penLocation;
    DrawLineTo(static_cast<int16_t>(location.h + dh), static_cast<int16_t>(location.v + dv));
}
