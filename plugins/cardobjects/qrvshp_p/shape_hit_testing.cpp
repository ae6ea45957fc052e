// plugins/cardobjects/qrvshp_p/shape_hit_testing.cpp: which points are on a
// shape: the whole bounds in edit mode, else the figure itself, so that a
// click beside an oval or a thin line reaches what lies beneath.
#include <algorithm>
#include <cmath>

#include "plugins/cardobjects/qrvshp_p/shape_object.h"

namespace qrvshp {
namespace {

double Distance(double v1, double h1, double v2, double h2) { return std::hypot(v1 - v2, h1 - h2); }

// Inside when the distances to the two foci add up to at most the major axis.
bool PointInEllipse(const ShapePoint& p, const ShapeRect& bounds) {
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    const double major = width > height ? width : height;
    const double minor = width > height ? height : width;
    const double focal = 0.5 * std::sqrt(major * major - minor * minor);
    const double centreV = bounds.top + height / 2;
    const double centreH = bounds.left + width / 2;
    const double dv = width > height ? 0 : focal;
    const double dh = width > height ? focal : 0;
    const double sum = Distance(p.v, p.h, centreV - dv, centreH - dh) + Distance(p.v, p.h, centreV + dv, centreH + dh);
    return sum <= major;
}

// Half the length of the offsets from the line at the point's column and row.
double LineHitDistance(const ShapePoint& p, const ShapePoint& a, const ShapePoint& b) {
    const double dv = a.h == b.h ? 0.0 : double(p.v - a.v) - double(p.h - a.h) / double(b.h - a.h) * double(b.v - a.v);
    const double dh = a.v == b.v ? 0.0 : double(p.h - b.h) - double(p.v - b.v) / double(b.v - a.v) * double(b.h - a.h);
    return 0.5 * std::sqrt(dh * dh + dv * dv);
}

}  // namespace

// (pointer to a point)
QRV_PLUGIN_HANDLER(ShapeContainsPoint) {
    const intptr_t object = Self(receiver);
    if (a1 == 0) return 0;
    const bool editing = Send(object, msgGetEditMode) != 0;
    if (!editing && FieldsOf(object)->noEvents != 0) return 0;
    if (Send(object, msgGetVisible) == 0) return 0;
    if (SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8) == 0) return 0;
    if (editing) return 1;
    const ShapePoint point = *reinterpret_cast<const ShapePoint*>(a1);
    const ShapeRect bounds = RectOf(object);
    const ShapeFields* f = FieldsOf(object);
    if (f->style == kOval) return PointInEllipse(point, bounds) ? 1 : 0;
    ShapePoint s{}, e{};
    if (!NaturalEndpoints(f->style, bounds, &s, &e)) return 1;
    return LineHitDistance(point, s, e) <= 2.0 * f->lineSize ? 1 : 0;
}

}  // namespace qrvshp
