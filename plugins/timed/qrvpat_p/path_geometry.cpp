// Leg geometry: points along straight, circular and Bezier legs, lengths, and
// fitting a circular leg to its points. Angles grow toward increasing
// vertical coordinates, clockwise on the screen.
#include <algorithm>
#include <cmath>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

// Computes where a leg runs and how long it is. LegPointAt gives the point at a fraction of the
// way; LegMidPoint and the Bezier length in MeasureLeg are built on it. FitCircle turns a circular
// leg's points and rough centre into a centre, radius and angles, and has to run before
// MeasureLeg, which takes an arc's length from that radius and sweep. MeasureLeg also keeps the
// path's total in step with each leg. InitLeg expects the end points to be set already and
// finishes by measuring.
constexpr double kPi = 3.141592653589793;
constexpr double kTwoPi = 6.283185307179586;

// Truncates toward zero into a coordinate; far-off values stay at the edge.
int16_t Coord(double x) {
    // The negated test also catches NaN, which fails every comparison and would otherwise reach
    // the cast.
    if (!(x > -32768.0)) return -32768;
    if (x > 32767.0) return 32767;
    return static_cast<int16_t>(x);
}

int32_t Whole(double x) {
    // The lower limit is one above the smallest 32-bit value, so MeasureLeg can negate a result
    // without overflow.
    if (!(x > -2147483647.0)) return -2147483647;
    if (x > 2147483647.0) return 2147483647;
    return static_cast<int32_t>(x);
}

// Degrees to the nearest whole value the way the angle tables want it.
int32_t WholeDegrees(double radians) { return Whole(radians * kDegreesPerRadian + 0.5); }

double Distance(double v, double h) { return std::sqrt(v * v + h * h); }

// The angle of point p about the centre, with the radius r already found.
double AngleAbout(CoordPoint p, CoordPoint centre, double r) {
    // r is the start point's distance, while the end point may lie slightly farther out. Without
    // the clamp a ratio just over 1 would make asin answer NaN. r must not be zero.
    double s = std::clamp((p.v - centre.v) / r, -1.0, 1.0);
    double a = std::asin(s);
    // asin only covers the right half of the circle, so points left of the centre are mirrored. A
    // point level with the centre and to its left gives 0 from asin and becomes 180 degrees.
    if (centre.h > p.h) a = kPi - a;
    return a;
}

}  // namespace

double ExactCos(double x) {
    // Quarter turns answer exactly, so circles close on whole points.
    switch (WholeDegrees(x) % 360) {
    case 0: return 1.0;
    case 90: return 0.0;
    case 180: return -1.0;
    case 270: return 0.0;
    default: return std::cos(x);
    }
}

double ExactSin(double x) {
    switch (WholeDegrees(x) % 360) {
    case 0: return 0.0;
    case 90: return 1.0;
    case 180: return 0.0;
    case 270: return -1.0;
    default: return std::sin(x);
    }
}

CoordPoint LegPointAt(const PathLeg& leg, double t, bool roundCircle) {
    CoordPoint q;
    if (leg.curveType == kCurveCircular) {
        double angle = (leg.startAngle + leg.sweepAngle * t) * kRadiansPerDegree;
        // With centre 0, radius 100 and an angle of 45 degrees, h is 70.7: it truncates to 70, or
        // to 71 with the half added.
        double half = roundCircle ? 0.5 : 0.0;
        q.h = Coord(ExactCos(angle) * leg.radius + leg.centerPoint.h + half);
        q.v = Coord(ExactSin(angle) * leg.radius + leg.centerPoint.v + half);
    } else if (leg.curveType == kCurveBezier) {
        double u = 1.0 - t;
        const CoordPoint& a = leg.startPoint;
        const CoordPoint& b = leg.controlPoint1;
        const CoordPoint& c = leg.controlPoint2;
        const CoordPoint& d = leg.endPoint;
        // Coinciding control points make a quadratic curve, not a cubic one. From h 0 to 100 with
        // both controls at 100, the middle is 75, where the cubic formula would give 87.
        if (b == c) {
            q.h = Coord(u * u * a.h + 2 * t * u * b.h + t * t * d.h);
            q.v = Coord(u * u * a.v + 2 * t * u * b.v + t * t * d.v);
        } else {
            q.h = Coord(u * u * u * a.h + 3 * t * u * u * b.h + 3 * t * t * u * c.h + t * t * t * d.h);
            q.v = Coord(u * u * u * a.v + 3 * t * u * u * b.v + 3 * t * t * u * c.v + t * t * t * d.v);
        }
    } else {
        // Every curve type other than circular and Bezier is travelled as a straight line.
        int16_t dh = static_cast<int16_t>(leg.endPoint.h - leg.startPoint.h);
        int16_t dv = static_cast<int16_t>(leg.endPoint.v - leg.startPoint.v);
        q.h = Coord(dh * t + leg.startPoint.h);
        q.v = Coord(dv * t + leg.startPoint.v);
    }
    return q;
}

CoordPoint LegMidPoint(const PathLeg& leg, CoordPoint otherwise) {
    switch (leg.curveType) {
    case kCurveStraight:
        return CoordPoint{static_cast<int16_t>((leg.startPoint.v + leg.endPoint.v) / 2),
                          static_cast<int16_t>((leg.startPoint.h + leg.endPoint.h) / 2)};
    case kCurveCircular: return LegPointAt(leg, 0.5, true);
    case kCurveBezier: return LegPointAt(leg, 0.5);
    default: return otherwise;
    }
}

void MeasureLeg(PathLeg& leg, int32_t& pathLength) {
    int32_t length = 0;
    if (leg.curveType == kCurveCircular) {
        length = Whole(static_cast<double>(leg.radius) * leg.sweepAngle * kRadiansPerDegree + 0.5);
    } else if (leg.curveType == kCurveBezier) {
        double sum = 0;
        CoordPoint from = leg.startPoint;
        // The curve is measured as 32 chords. The step 1/32 is exact in binary, so the last chord
        // ends precisely at t = 1.
        for (int i = 1; i <= 32; ++i) {
            CoordPoint to = LegPointAt(leg, i * 0.03125);
            sum += Distance(to.v - from.v, to.h - from.h);
            from = to;
        }
        length = Whole(sum + 0.5);
    } else {
        length = Whole(Distance(leg.startPoint.v - leg.endPoint.v, leg.startPoint.h - leg.endPoint.h) + 0.5);
    }
    // A counterclockwise arc has a negative sweep and so a negative length up to here.
    if (length < 0) length = -length;
    // Only the difference enters the total: a path of 500 whose leg grows from 200 to 250 becomes
    // 550. legLength must therefore still hold what the total already includes. The sum is made in
    // 64 bits and then limited.
    int64_t total = static_cast<int64_t>(pathLength) + length - leg.legLength;
    pathLength = static_cast<int32_t>(std::clamp<int64_t>(total, -2147483647, 2147483647));
    leg.legLength = length;
}

void FitCircle(PathLeg& leg) {
    const CoordPoint start = leg.startPoint;
    const CoordPoint end = leg.endPoint;
    CoordPoint& centre = leg.centerPoint;
    if (start != end) {
        // The centre goes onto the chord's perpendicular bisector; the steps are
        // single precision, as the stored centres were made.
        float mh = (end.h + start.h) * 0.5f;
        float mv = (end.v + start.v) * 0.5f;
        // A vertical chord has a horizontal bisector, so only the centre's v is moved and its h
        // stays as given. The next case is the reverse. Both would divide by zero in the general
        // case.
        if (start.h == end.h) {
            centre.v = Coord(mv + 0.5f);
        } else if (start.v == end.v) {
            centre.h = Coord(mh + 0.5f);
        } else {
            float m = -1.0f / (static_cast<float>(end.v - start.v) / static_cast<float>(end.h - start.h));
            float k = m / (m * m + 1.0f);
            // Drops a perpendicular from the given centre onto the bisector, whose slope is m. For
            // a chord from (h 0, v 0) to (h 100, v 100) and a centre at h 100, v 20, m is -1 and
            // the centre lands on h 90, v 10.
            float x = (centre.h / m + mh * m - mv + centre.v) * k;
            centre.h = Coord(x + 0.5f);
            centre.v = Coord((x - mh) * m + mv + 0.5f);
            auto imbalance = [&](CoordPoint c) {
                return std::fabs(Distance(start.v - c.v, start.h - c.h) - Distance(end.v - c.v, end.h - c.h));
            };
            // Rounding to whole coordinates can push the centre off the bisector. Its neighbours
            // within one unit are tried, and one is taken only if its distances to both ends
            // differ less than those of the rounded centre.
            double unrefined = imbalance(centre);
            CoordPoint best = centre;
            for (int dh = -1; dh <= 1; ++dh) {
                for (int dv = -1; dv <= 1; ++dv) {
                    CoordPoint candidate{Coord(centre.v + dv), Coord(centre.h + dh)};
                    if (imbalance(candidate) < unrefined) best = candidate;
                }
            }
            centre = best;
        }
    }
    // A centre on the start point would give a zero radius to divide by, so a full turn is set
    // without computing angles.
    if (centre == start) {
        leg.startAngle = 0;
        leg.sweepAngle = leg.clockwise ? 360 : -360;
        return;
    }
    double r = Distance(start.v - centre.v, start.h - centre.h);
    leg.radius = Whole(r + 0.5);
    double a0 = AngleAbout(start, centre, r);
    leg.startAngle = static_cast<int16_t>(WholeDegrees(a0));
    // Equal end points mean a whole circle; the angle difference below would be zero.
    if (start == end) {
        leg.sweepAngle = leg.clockwise ? 360 : -360;
        return;
    }
    double d = AngleAbout(end, centre, r) - a0;
    // The sweep's sign has to match the direction. Clockwise from 0 degrees to the top of the
    // circle, which AngleAbout gives as -90, the difference -90 becomes 270.
    if (leg.clockwise && d < 0) d += kTwoPi;
    if (!leg.clockwise && d > 0) d -= kTwoPi;
    leg.sweepAngle = static_cast<int16_t>(WholeDegrees(d));
}

void InitLeg(PathLeg& leg, int32_t& pathLength) {
    leg.curveType = kCurveStraight;
    // LegMidPoint goes by the curve type, so the type is set to straight first.
    CoordPoint mid = LegMidPoint(leg);
    leg.controlPoint1 = leg.controlPoint2 = leg.centerPoint = mid;
    // With a zero old length, MeasureLeg adds the whole leg to the total. Calling this for a leg
    // already counted would count it twice.
    leg.legLength = 0;
    leg.legAcceleration = leg.legDeceleration = 0;
    leg.legDuration = 60;
    leg.legDurationMs = ConvertTime(60, kUnitsTicks, kUnitsMilliseconds);
    leg.legFlipInterval = 0;
    leg.moves = 1;
    leg.legScaling = 0;
    leg.legStartSize = leg.legEndSize = CoordPoint{40, 40};
    leg.clockwise = 1;
    leg.reservedByte = 0;
    leg.reservedWord = 0;
    MeasureLeg(leg, pathLength);
}

}  // namespace qrvpat
