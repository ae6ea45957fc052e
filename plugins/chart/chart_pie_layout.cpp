// plugins/chart/chart_pie_layout.cpp: a pie's rectangle and wall, the whole
// degrees of its wedges, which wedge a point lies in and where a wedge's
// rim and label are.
#include <algorithm>
#include <cmath>

#include "plugins/chart/chart_layout.h"

namespace qrvchart {
namespace {

int16_t I16(int32_t value) { return static_cast<int16_t>(value); }
int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }

constexpr double kTwoPi = 6.2831854;
constexpr double kPi = 3.1415927;
constexpr double kOneOverTwoPi = 0.15915494074072684;

// Hands back a reference, so the empty answer has to be a static that outlives the call. The
// caller must keep row below values.size(), as only the cells within a row are checked here.
const std::optional<double>& FirstColumn(const ChartValues& values, size_t row) {
    static const std::optional<double> kNone;
    const auto& cells = values[row];
    return cells.empty() ? kNone : cells[0];
}

}  // namespace

// In 3D the wall takes what is left of the height after 85 percent is cut to a whole number: a
// height of 101 gives 101 - 85 = 16. The bottom moves up by that depth before the inset of 3, so
// oval and wall together stay inside the plot.
PieShape PieRectangle(const ChartBox& plot, bool threeD) {
    PieShape out{};
    ChartBox box = plot;
    if (threeD) {
        const int32_t h = plot.bottom - plot.top;
        out.depth = I16(h - Trunc(85.0 * h / 100.0));
        box.bottom = I16(box.bottom - out.depth);
    }
    box = {I16(box.top + 3), I16(box.left + 3), I16(box.bottom - 3), I16(box.right - 3)};
    out.box = box;
    out.cx = I16((box.left + box.right) / 2);
    out.cy = I16((box.top + box.bottom) / 2);
    out.hR = I16((box.right - box.left) / 2);
    out.vR = I16((box.bottom - box.top) / 2);
    return out;
}

double PieValueTotal(const ChartValues& values) {
    double total = 0.0;
    for (size_t r = 0; r < values.size(); ++r) {
        if (const auto& v = FirstColumn(values, r)) total += std::fabs(*v);
    }
    return total;
}

// Rounds half up to whole degrees: 1 of 7 is 51.43 and gives 51. A total of zero gives a full
// circle instead of a division by zero.
int32_t PieArc(double value, double total) {
    const double a = total == 0.0 ? 360.0 : std::fabs(value) / total * 360.0;
    const double whole = std::floor(a);
    return static_cast<int32_t>(whole) + (a - whole >= 0.5 ? 1 : 0);
}

// Keeps one entry per row, so an index is still the row after empty cells are skipped. Arcs are
// rounded singly and need not add up to 360: seven equal values end at 7 * 51 = 357.
std::vector<std::optional<PieWedge>> PieWedges(const ChartValues& values) {
    const double total = PieValueTotal(values);
    std::vector<std::optional<PieWedge>> out(values.size());
    int32_t start = 0;
    for (size_t r = 0; r < values.size(); ++r) {
        const auto& v = FirstColumn(values, r);
        if (!v) continue;
        const int32_t arc = PieArc(*v, total);
        out[r] = PieWedge{start, arc};
        start += arc;
    }
    return out;
}

// Angles run counterclockwise from three o'clock, because the sine is subtracted from a v that
// grows downward.
PiePoint PieRimPoint(int32_t angle, const PieShape& pie) {
    const double theta = (angle % 360) / 360.0 * kTwoPi;
    return {I16(Trunc(pie.hR * std::cos(theta) + pie.cx)), I16(Trunc(pie.cy - pie.vR * std::sin(theta)))};
}

PiePoint WedgeLabelPoint(const PieWedge& wedge, const PieShape& pie, int32_t rX, int32_t rY) {
    const int32_t mid = wedge.start + wedge.arc / 2;
    const double theta = mid / 360.0 * kTwoPi;
    return {I16(Trunc(rX * std::cos(theta) + pie.cx)), I16(Trunc(pie.cy - rY * std::sin(theta)))};
}

std::string HitTestPie(const ChartValues& values, const PieShape& pie, bool threeD, int16_t h, int16_t v) {
    if (values.empty()) return {};
    const ChartBox& r = pie.box;
    if (h < r.left || h > r.right || v < r.top || v > r.bottom) return {};
    // The centre has no direction, and its distance of zero would be a divisor below.
    if (h == pie.cx && v == pie.cy) return {};
    const double dx = h - pie.cx;
    const double dy = pie.cy - v;
    const double dist = std::sqrt(dx * dx + dy * dy);
    double phi;
    double limit;
    if (!threeD) {
        phi = std::acos(dx / dist);
        if (dy < 0) phi = kTwoPi - phi;
        limit = pie.cx - r.left - 1;
    } else {
        const double a = pie.hR;
        const double b = pie.vR;
        if (a == 0.0) return {};
        const double t = dx == 0.0 ? 1e8 : dy / dx;
        if (t == 0.0 && b == 0.0) return {};
        // Where the ray from the centre through the point meets the oval.
        const double x = std::sqrt(b * b / (t * t + b * b / (a * a)));
        // This is the oval's own angle, the one PieRimPoint draws with, not the angle seen on
        // screen. With radii 100 and 50, a point at slope 1 gives x = 44.7 and about 63 degrees,
        // not 45. The cap at 1 keeps rounding from pushing acos out of its domain.
        const double phi0 = std::acos(std::min(1.0, x / a));
        if (dx >= 0 && dy >= 0) {
            phi = phi0;
        } else if (dx < 0 && dy >= 0) {
            phi = kPi - phi0;
        } else if (dx < 0) {
            phi = kPi + phi0;
        } else {
            phi = kTwoPi - phi0;
        }
        const double xi = Trunc(x);
        const double yi = Trunc(b * std::sin(phi));
        limit = Trunc(std::sqrt(xi * xi + yi * yi));
    }
    if (dist > limit) return {};
    const int32_t degrees = Trunc(phi * kOneOverTwoPi * 360.0);
    const auto wedges = PieWedges(values);
    for (size_t row = 0; row < wedges.size(); ++row) {
        // The first wedge whose end reaches the angle wins, so a shared edge belongs to the
        // earlier row.
        if (wedges[row] && degrees <= wedges[row]->start + wedges[row]->arc) return std::to_string(row + 1) + "\r";
    }
    return {};
}

std::string LocatePieWedge(const ChartValues& values, const PieShape& pie, int32_t row, int32_t column) {
    if (column != 1 || row < 1 || row > static_cast<int32_t>(values.size())) return {};
    const auto wedge = PieWedges(values)[static_cast<size_t>(row - 1)];
    // A row without a wedge has no rim point of its own.
    if (!wedge) return {};
    // Taking half the arc off the end rounds an odd arc's middle up: 0 and 51 give 26, where the
    // label uses 25.
    const PiePoint point = PieRimPoint(wedge->start + wedge->arc - wedge->arc / 2, pie);
    return std::to_string(point.h) + "," + std::to_string(point.v);
}

}  // namespace qrvchart
