// platform/gdi/shape_geometry.cpp: the pixel sets of lines, ellipses, round
// rectangles, sectors and polygons, in device units. A pixel belongs to a
// shape when its centre does; boxes are right and bottom exclusive.
#include <algorithm>
#include <cmath>

#include "platform/gdi/shape_geometry.h"

namespace gdi {

// Empty and inverted boxes are dropped here, so callers may pass whatever spans their arithmetic
// gives.
void AddBox(std::vector<pixman_box32_t>& boxes, int left, int top, int right, int bottom) {
    if (left < right && top < bottom) boxes.push_back(pixman_box32_t{left, top, right, bottom});
}

RegionData RegionFromBoxes(const std::vector<pixman_box32_t>& boxes) {
    RegionData region;
    if (!boxes.empty()) {
        // A RegionData already holds an initialised pixman region, so that one is released before
        // init_rects builds a new one in its place. The boxes may overlap, since pixman merges
        // them into one set.
        pixman_region32_fini(region.Raw());
        pixman_region32_init_rects(region.Raw(), boxes.data(), static_cast<int>(boxes.size()));
    }
    return region;
}

// Walks the line with Bresenham's method, adding one square at each step. The caller owns
// dashPhase, so passing the same counter for several segments carries the pattern on round the
// corners.
void LineBoxes(POINT a, POINT b, int width, const DashPattern* dash, int* dashPhase, std::vector<pixman_box32_t>& on,
               std::vector<pixman_box32_t>* off) {
    int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
    int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
    int error = dx - dy;
    int x = a.x, y = a.y;
    // An even width leans to the left and top: at width 4, half is 2 and pixel x covers x - 2 to x
    // + 1, while width 3 covers x - 1 to x + 1.
    int half = width / 2;
    // Stopping before b lets joined segments share a vertex without adding it twice. When a equals
    // b nothing is added.
    while (x != b.x || y != b.y) {
        bool isOn = true;
        if (dash && dash->total > 0) {
            // Even runs are on and odd runs are gaps. With lengths 18 and 6, phase 20 passes the
            // first run and falls in the second, so the pixel is off; phase 24 wraps to 0 and is
            // on.
            int phase = *dashPhase % dash->total;
            int run = 0;
            for (int i = 0; i < dash->count; ++i) {
                if (phase < run + dash->lengths[i]) {
                    isOn = (i % 2) == 0;
                    break;
                }
                run += dash->lengths[i];
            }
            ++*dashPhase;
        }
        if (isOn) {
            AddBox(on, x - half, y - half, x - half + width, y - half + width);
        } else if (off) {
            AddBox(*off, x - half, y - half, x - half + width, y - half + width);
        }
        // Both tests use the error as it was before either step, so one pass can move diagonally.
        // From (0,0) to (4,2) the pixels are (0,0), (1,0), (2,1) and (3,1).
        int doubled = 2 * error;
        if (doubled > -dy) error -= dy, x += sx;
        if (doubled < dx) error += dx, y += sy;
    }
}

namespace {

// Plain division rounds towards zero, which would shift spans at negative coordinates: -3 must
// give -2 here, not -1.
int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((-v + 1) / 2); }

// Largest d >= 0 with d * d * h2 <= limit.
int64_t MaxOffset(int64_t limit, int64_t h2) {
    // A negative limit means that the row misses the ellipse; -1 tells the caller so, as 0 is a
    // valid offset.
    if (limit < 0) return -1;
    // The floating-point root is just a first guess. The two loops after it settle the result in
    // exact integer arithmetic.
    auto d = static_cast<int64_t>(std::sqrt(static_cast<double>(limit) / static_cast<double>(h2)));
    while (d > 0 && d * d * h2 > limit) --d;
    while ((d + 1) * (d + 1) * h2 <= limit) ++d;
    return d;
}

}  // namespace

bool EllipseRowSpan(RECT box, int y, int* left, int* right) {
    int64_t w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || y < box.top || y >= box.bottom) return false;
    // Distances are doubled so that half-pixel centres stay whole numbers. In a 4 by 4 box at the
    // origin, row 0 has dy = -3, limit = 16 * 7 = 112 and d = 2, which gives first = 1 and last =
    // 2, a span of [1, 3).
    int64_t dy = 2 * static_cast<int64_t>(y) + 1 - (box.top + box.bottom);
    int64_t limit = w * w * (h * h - dy * dy);
    int64_t d = MaxOffset(limit, h * h);
    if (d < 0) return false;
    // Pixel centres x + 1/2 with |2x + 1 - (left + right)| <= d.
    int64_t sum = box.left + box.right - 1;
    int64_t first = -FloorDiv2(-(sum - d));  // ceil((sum - d) / 2)
    int64_t last = FloorDiv2(sum + d);
    // A narrow row can pass between two pixel centres: with width 4 and d = 0, first is 2 and last
    // is 1.
    if (first > last) return false;
    *left = static_cast<int>(first);
    *right = static_cast<int>(last) + 1;
    return true;
}

bool RoundRectRowSpan(RECT box, int cornerWidth, int cornerHeight, int y, int* left, int* right) {
    int w = box.right - box.left, h = box.bottom - box.top;
    if (w <= 0 || h <= 0 || y < box.top || y >= box.bottom) return false;
    // Callers may pass negative corner sizes after taking off the pen width; these become square
    // corners. w and h are positive by now, which clamp needs for its bounds.
    cornerWidth = std::clamp(cornerWidth, 0, w);
    cornerHeight = std::clamp(cornerHeight, 0, h);
    *left = box.left;
    *right = box.right;
    if (cornerWidth < 2 || cornerHeight < 2) return true;
    int cornerRow;
    if (y < box.top + cornerHeight / 2) {
        cornerRow = y - box.top;
    } else if (y >= box.bottom - cornerHeight / 2) {
        // Bottom rows count back from the corner ellipse's end, so an odd height skips its middle
        // row. With height 5 the top uses rows 0 and 1, the bottom rows 3 and 4, and the rows
        // between run the full width.
        cornerRow = y - (box.bottom - cornerHeight);
    } else {
        return true;
    }
    int a = 0, b = 0;
    // The corner ellipse stands at row 0, so that cornerRow indexes it directly. Its left end a is
    // all that is used: the right end is a's mirror image in the box, so box 10 to 30 with a = 12
    // ends at 28.
    RECT corner{box.left, 0, box.left + cornerWidth, cornerHeight};
    if (!EllipseRowSpan(corner, cornerRow, &a, &b)) return false;
    *left = a;
    *right = box.left + box.right - a;
    return true;
}

void RoundRectBoxes(RECT box, int cornerWidth, int cornerHeight, std::vector<pixman_box32_t>& boxes) {
    for (int y = box.top; y < box.bottom; ++y) {
        int left = 0, right = 0;
        if (RoundRectRowSpan(box, cornerWidth, cornerHeight, y, &left, &right)) AddBox(boxes, left, y, right, y + 1);
    }
}

void PolygonBoxes(const POINT* points, int count, int fillMode, std::vector<pixman_box32_t>& boxes) {
    // Fewer than three points enclose no area.
    if (count < 3) return;
    int top = points[0].y, bottom = points[0].y;
    for (int i = 1; i < count; ++i) top = std::min(top, static_cast<int>(points[i].y)), bottom = std::max(bottom, static_cast<int>(points[i].y));
    struct Crossing { double x; int direction; };
    std::vector<Crossing> crossings;
    // Rows are tested at y + 0.5 while the vertices are whole numbers, so a scan never passes
    // exactly through a vertex and no crossing is counted twice.
    for (int y = top; y < bottom; ++y) {
        double centre = y + 0.5;
        crossings.clear();
        for (int i = 0; i < count; ++i) {
            POINT p = points[i], q = points[(i + 1) % count];
            // A level edge crosses no row centre, and it would make the division below divide by
            // zero.
            if (p.y == q.y) continue;
            double y0 = p.y, y1 = q.y;
            if (centre < std::min(y0, y1) || centre >= std::max(y0, y1)) continue;
            double x = p.x + (centre - y0) * (q.x - p.x) / (y1 - y0);
            crossings.push_back(Crossing{x, q.y > p.y ? 1 : -1});
        }
        std::sort(crossings.begin(), crossings.end(), [](const Crossing& a, const Crossing& b) { return a.x < b.x; });
        int winding = 0;
        for (size_t i = 0; i < crossings.size(); ++i) {
            winding += crossings[i].direction;
            // Winding fills while the running sum of edge directions is non-zero; the other mode
            // fills every second gap. Two nested outlines running the same way are therefore solid
            // in the first and have a hole in the second.
            bool inside = fillMode == WINDING ? winding != 0 : (i % 2) == 0;
            if (!inside || i + 1 >= crossings.size()) continue;
            // Pixels whose centres lie in [x_i, x_i+1).
            int first = static_cast<int>(std::ceil(crossings[i].x - 0.5));
            // With crossings at 2.5 and 4.2, first is 2 and last is 4: pixels 2 and 3 are in,
            // while pixel 4, centred at 4.5, is out. Spans that meet at a crossing share no pixel.
            int last = static_cast<int>(std::ceil(crossings[i + 1].x - 0.5));
            AddBox(boxes, first, y, last, y + 1);
        }
    }
}

double RadialAngle(double x, double y) {
    double angle = std::atan2(-y, x);  // y grows downwards on the device
    // atan2 gives -pi to pi, so the lower half of the screen is moved up by a full turn: straight
    // down becomes 3 pi / 2.
    return angle < 0 ? angle + 2 * M_PI : angle;
}

bool InSweep(double angle, double start, double end) {
    // Equal angles stand for the whole turn, not for an empty sweep.
    if (start == end) return true;
    double sweep = end - start;
    // Wraps a sweep that passes angle 0. From 3 pi / 2 to pi / 2 the sweep is pi, and angle 0 has
    // offset pi / 2, so it is inside.
    if (sweep < 0) sweep += 2 * M_PI;
    double offset = angle - start;
    if (offset < 0) offset += 2 * M_PI;
    return offset <= sweep;
}

POINT PointOnEllipse(RECT box, POINT radial) {
    double cx = (box.left + box.right) / 2.0, cy = (box.top + box.bottom) / 2.0;
    double a = (box.right - box.left) / 2.0, b = (box.bottom - box.top) / 2.0;
    double ux = radial.x - cx, uy = radial.y - cy;
    // A radial at the centre has no direction and an empty box has no ellipse, so both give the
    // centre instead of dividing by zero.
    if ((ux == 0 && uy == 0) || a <= 0 || b <= 0) return POINT{static_cast<LONG>(cx), static_cast<LONG>(cy)};
    // t stretches or shrinks the radial until it satisfies the ellipse equation. In a 10 by 10 box
    // at the origin, radial (15, 5) gives t = 0.5 and the point (10, 5).
    double t = 1.0 / std::sqrt((ux * ux) / (a * a) + (uy * uy) / (b * b));
    return POINT{static_cast<LONG>(std::lround(cx + t * ux)), static_cast<LONG>(std::lround(cy + t * uy))};
}

RegionData SelectPixels(const RegionData& area, const std::function<bool(double, double)>& keep) {
    std::vector<pixman_box32_t> boxes;
    int count = 0;
    const pixman_box32_t* rects = area.Rects(&count);
    for (int r = 0; r < count; ++r) {
        for (int y = rects[r].y1; y < rects[r].y2; ++y) {
            int runStart = -1;
            // The loop goes one step past the right edge to close a run still open there; the test
            // on x2 comes first, so keep is not called for that extra pixel.
            for (int x = rects[r].x1; x <= rects[r].x2; ++x) {
                bool inside = x < rects[r].x2 && keep(x + 0.5, y + 0.5);
                if (inside && runStart < 0) runStart = x;
                if (!inside && runStart >= 0) {
                    AddBox(boxes, runStart, y, x, y + 1);
                    runStart = -1;
                }
            }
        }
    }
    return RegionFromBoxes(boxes);
}

}  // namespace gdi
