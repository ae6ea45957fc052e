// plugins/chart/chart_line_layout.cpp: where a line chart's points and
// segments lie, which series a point touches and where a cell's point is.
#include <cmath>

#include "plugins/chart/chart_layout.h"

namespace qrvchart {
namespace {

int16_t I16(int32_t value) { return static_cast<int16_t>(value); }
int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

// Rows and columns count from 1. Anything outside the grid, including a column past the end of a
// short row, gives the shared empty cell, so callers need test just for a value.
const std::optional<double>& Cell(const ChartValues& values, int32_t row, int32_t column) {
    static const std::optional<double> kNone;
    if (row < 1 || column < 1 || row > static_cast<int32_t>(values.size())) return kNone;
    const auto& cells = values[static_cast<size_t>(row - 1)];
    if (column > static_cast<int32_t>(cells.size())) return kNone;
    return cells[static_cast<size_t>(column - 1)];
}

bool Inside(int32_t v, const ChartBox& p) { return v >= p.top && v <= p.bottom; }

}  // namespace

// Below width points the division gives at least 1; from there on the step is held at 1. A lone
// point takes the whole width, which can be 0 or less in a very narrow plot. Width 200 and 8
// points give 28, so the last point stands 196 from the left.
int32_t LineStep(const ChartBox& plot, int32_t points) {
    const int32_t width = plot.right - plot.left - 2;
    if (points <= 1) return width;
    if (points >= width) return 1;
    return width / (points - 1);
}

// A fixed scale that lies wholly above or below 0 is measured from its limit nearer 0. With yMin
// 10 and pixel scale 2, the value 15 lies 30 - 20 = 10 units above zeroV.
int32_t LinePointHeight(double value, const ValueScale& scale, const ScaleInputs& in) {
    double shift = 0.0;
    if (!in.autoScale && in.yMin > 0.0) shift = in.yMin * scale.pixelScale;
    if (!in.autoScale && in.yMax < 0.0) shift = in.yMax * scale.pixelScale;
    return Trunc(scale.zeroV - (value * scale.pixelScale - shift));
}

std::vector<LinePiece> LayOutLines(const ChartValues& values, const ValueScale& scale, const LineInputs& in) {
    std::vector<LinePiece> out;
    const ChartBox& p = in.plot;
    const int32_t step = LineStep(p, in.points);
    for (int32_t s = 1; s <= in.series; ++s) {
        for (int32_t j = 1; j + 1 <= in.points; ++j) {
            const int32_t x1 = p.left + (j - 1) * step;
            const int32_t x2 = x1 + step;
            if (x2 > p.right) break;
            const auto& a = Cell(values, j, s);
            const auto& b = Cell(values, j + 1, s);
            // A blank cell drops the segments on both its sides, so a point with no filled
            // neighbour gets neither line nor marker.
            if (!a || !b) continue;
            const int32_t y1 = LinePointHeight(*a, scale, in.scale);
            const int32_t y2 = LinePointHeight(*b, scale, in.scale);
            const bool in1 = Inside(y1, p);
            const bool in2 = Inside(y2, p);
            if (!in1 && !in2) continue;
            LinePiece piece{s, j, I16(x1), I16(y1), I16(x2), I16(y2), true, true};
            if (!in1 || !in2) {
                // Cut where the segment leaves the plot.
                const int32_t e = (y1 < p.top || y2 < p.top) ? p.top : p.bottom;
                const int32_t dy = e - y1;
                // Just one end is outside here, so y1 and y2 differ. With top 20, step 30, y1 80
                // and y2 -20, dy is -60 and dx is 18, so the line stops 18 units along at 20. The
                // cut end is no data point and loses its marker.
                const int32_t dx = y1 == y2 ? 0 : (dy * step) / (y2 - y1);
                if (in1) {
                    piece.h2 = I16(x1 + dx);
                    piece.v2 = I16(y1 + dy);
                    piece.marker2 = false;
                } else {
                    piece.h1 = I16(x1 + dx);
                    piece.v1 = I16(y1 + dy);
                    piece.marker1 = false;
                }
            }
            out.push_back(piece);
        }
    }
    return out;
}

int32_t LastLabelledPoint(const ChartBox& plot, int32_t step, int32_t points) {
    int32_t j = 1;
    while (j + 1 <= points && plot.left + (j - 1) * step + step <= plot.right) ++j;
    return points < 1 ? 0 : j;
}

std::string HitTestLines(const ChartValues& values, const ValueScale& scale, const LineInputs& in,
                         const uint8_t* lineSizes, int16_t h, int16_t v) {
    const ChartBox& p = in.plot;
    const int32_t rows = static_cast<int32_t>(values.size());
    const int32_t step = LineStep(p, in.points);
    // A step of 0 or less comes from a lone point in a very narrow plot and would upset the
    // division below.
    if (scale.pixelScale == 0.0 || rows == 0 || step <= 0) return {};
    if (h < p.left || h > p.right || v < p.top || v > p.bottom) return {};
    const int32_t dx = h - p.left;
    const int32_t dy = scale.zeroV - v;
    const int32_t r = dx / step + 1;
    if (r > rows) return {};
    const int32_t b = step * (r - 1);
    // Series are tried in rising order, so where lines cross the lowest number wins.
    for (int32_t s = 1; s <= in.series; ++s) {
        const auto& first = Cell(values, r, s);
        if (!first) continue;
        const int32_t y1 = ScaledLength(*first, scale, in.scale);
        int32_t y2 = 0;
        if (r < rows) {
            const auto& second = Cell(values, r + 1, s);
            if (!second) continue;
            y2 = ScaledLength(*second, scale, in.scale);
        }
        const int32_t u = s <= 50 ? lineSizes[s - 1] : 0;
        bool hit;
        // The last row has no segment to its right, so a hit is the pen's square right of and
        // below its point.
        if (r == rows) {
            hit = y1 - dy >= 0 && y1 - dy <= u && dx - b <= u;
        } else if (dx == b) {
            // Straight above or below the left point, t would divide by 0.
            hit = y1 >= dy && y1 - dy <= u;
        } else {
            // k is the segment's slope and t the slope from its left point to the hit point, so t
            // below k means under the line. From y1 10 to y2 40 over 30 units k is 1; a point 10
            // along at dy 14 has t 0.4 and d 4, a hit for a pen of 4 or more.
            const double k = static_cast<double>(y2 - y1) / step;
            const double t = static_cast<double>(dy - y1) / (dx - b);
            const int32_t d = Trunc(std::fabs(k * (dx - b) - (dy - y1)) / std::sqrt(k * k + 1.0));
            // The pen hangs below the line.
            hit = d <= 1 || (t < k && d < u + 1);
        }
        if (hit) return std::to_string(r) + "," + std::to_string(s) + "\r";
    }
    return {};
}

std::string LocateLinePoint(const ChartValues& values, const ValueScale& scale, const LineInputs& in, int32_t row,
                            int32_t column) {
    if (scale.range == 0.0) return {};
    const auto& cell = Cell(values, row, column);
    if (!cell) return {};
    const ChartBox& p = in.plot;
    const int32_t x = p.left + LineStep(p, in.points) * (row - 1);
    // The point's height less the part of a fixed scale below its start, as
    // the line is drawn.
    int32_t shift = 0;
    // With range 20, scale length 200 and yMin 10 the shift is 100, so a value of 15 lies 150 -
    // 100 = 50 units above zeroV.
    if (!in.scale.autoScale && in.scale.yMin > 0.0) shift = Trunc(in.scale.yMin / scale.range * scale.scaleLength);
    if (!in.scale.autoScale && in.scale.yMax < 0.0) shift = Trunc(in.scale.yMax / scale.range * scale.scaleLength);
    const int32_t y = Trunc(scale.zeroV - scale.scaleLength * *cell / scale.range) + shift;
    if (y < p.top || y > p.bottom) return {};
    return std::to_string(x) + "," + std::to_string(y);
}

}  // namespace qrvchart
