// platform/gdi/shape_geometry.h: pixel sets of shapes in device units, for
// the shape calls (shapes.cpp) and the region calls that outline.
#pragma once
#include <functional>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

// Alternating on / off run lengths of a dashed pen, in pixels.
struct DashPattern {
    int count = 0;
    int lengths[6] = {};
    int total = 0;
};

void AddBox(std::vector<pixman_box32_t>& boxes, int left, int top, int right, int bottom);
RegionData RegionFromBoxes(const std::vector<pixman_box32_t>& boxes);
// The pixels from a to b, b excluded, each a square of `width` centred on
// the line. With a dash pattern the pixels of the gaps go to `off`.
void LineBoxes(POINT a, POINT b, int width, const DashPattern* dash, int* dashPhase, std::vector<pixman_box32_t>& on,
               std::vector<pixman_box32_t>* off);
// Row y of the ellipse inscribed in box: [left, right).
bool EllipseRowSpan(RECT box, int y, int* left, int* right);
bool RoundRectRowSpan(RECT box, int cornerWidth, int cornerHeight, int y, int* left, int* right);
void RoundRectBoxes(RECT box, int cornerWidth, int cornerHeight, std::vector<pixman_box32_t>& boxes);
void PolygonBoxes(const POINT* points, int count, int fillMode, std::vector<pixman_box32_t>& boxes);
// Angle of a device vector, counter-clockwise on the screen, 0 to 2 pi.
double RadialAngle(double x, double y);
// True when angle lies on the counter-clockwise sweep from start to end.
bool InSweep(double angle, double start, double end);
// Where the line from the box's centre towards radial meets the ellipse.
POINT PointOnEllipse(RECT box, POINT radial);
// The pixels of area whose centres pass the test.
RegionData SelectPixels(const RegionData& area, const std::function<bool(double, double)>& keep);

}  // namespace gdi
