// tests/timed/path_geometry_test.cpp: points along legs, leg lengths, exact
// quarter turns and circles fitted to their points.
#include <gtest/gtest.h>

#include <cmath>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

constexpr double kPi = 3.141592653589793;

PathLeg Straight(CoordPoint from, CoordPoint to) {
    PathLeg leg;
    leg.startPoint = from;
    leg.endPoint = to;
    return leg;
}

PathLeg Circle(CoordPoint from, CoordPoint to, CoordPoint centre, bool clockwise) {
    PathLeg leg = Straight(from, to);
    leg.curveType = kCurveCircular;
    leg.centerPoint = centre;
    leg.clockwise = clockwise ? 1 : 0;
    FitCircle(leg);
    return leg;
}

TEST(PathGeometry, QuarterTurnsAreExact) {
    EXPECT_EQ(ExactCos(kPi / 2), 0.0);
    EXPECT_EQ(ExactCos(3 * kPi / 2), 0.0);
    EXPECT_EQ(ExactSin(kPi), 0.0);
    EXPECT_EQ(ExactCos(kPi), -1.0);
    EXPECT_EQ(ExactSin(3 * kPi / 2), -1.0);
    EXPECT_EQ(ExactCos(2 * kPi), 1.0);
    // -90.0 degrees + 0.5 truncates to -89: the library answers.
    EXPECT_EQ(ExactCos(-kPi / 2), std::cos(-kPi / 2));
    EXPECT_NE(ExactCos(-kPi / 2), 0.0);
    EXPECT_EQ(ExactSin(0.3), std::sin(0.3));
}

TEST(PathGeometry, LengthRows) {
    int32_t pathLength = 1000;
    PathLeg straight = Straight({0, 0}, {4, 3});
    MeasureLeg(straight, pathLength);
    EXPECT_EQ(straight.legLength, 5);
    EXPECT_EQ(pathLength, 1005);

    PathLeg arc;
    arc.curveType = kCurveCircular;
    arc.radius = 100;
    arc.sweepAngle = 90;
    arc.legLength = 5;
    MeasureLeg(arc, pathLength);
    EXPECT_EQ(arc.legLength, 157);
    EXPECT_EQ(pathLength, 1157);  // changed by new minus old

    arc.sweepAngle = -90;  // counterclockwise arcs are no shorter
    MeasureLeg(arc, pathLength);
    EXPECT_EQ(arc.legLength, 156);  // -157.08 + 0.5 truncates to -156

    // A Bezier leg through collinear points measures as the straight line.
    PathLeg curve = Straight({0, 0}, {0, 64});
    curve.curveType = kCurveBezier;
    curve.controlPoint1 = curve.controlPoint2 = {0, 32};
    pathLength = 0;
    MeasureLeg(curve, pathLength);
    EXPECT_EQ(curve.legLength, 64);
}

TEST(PathGeometry, PointsAlongEachCurve) {
    PathLeg straight = Straight({10, 0}, {20, 100});
    EXPECT_EQ(LegPointAt(straight, 0.25), (CoordPoint{12, 25}));  // 12.5 truncated
    EXPECT_EQ(LegMidPoint(straight), (CoordPoint{15, 50}));

    PathLeg bezier = Straight({0, 0}, {0, 100});
    bezier.curveType = kCurveBezier;
    bezier.controlPoint1 = bezier.controlPoint2 = {100, 50};
    // Quadratic: 2 t u of the single control point.
    EXPECT_EQ(LegPointAt(bezier, 0.5), (CoordPoint{50, 50}));
    bezier.controlPoint2 = {100, 60};
    // Cubic once the second control point moves: 3/8 of each control point.
    EXPECT_EQ(LegPointAt(bezier, 0.5), (CoordPoint{75, 53}));

    PathLeg arc;
    arc.curveType = kCurveCircular;
    arc.centerPoint = {100, 100};
    arc.radius = 10;
    arc.startAngle = 0;
    arc.sweepAngle = 90;
    EXPECT_EQ(LegPointAt(arc, 1.0), (CoordPoint{110, 100}));  // a quarter turn clockwise
    EXPECT_EQ(LegPointAt(arc, 0.5), (CoordPoint{107, 107}));  // 7.07 truncated
    EXPECT_EQ(LegMidPoint(arc), (CoordPoint{107, 107}));
    arc.sweepAngle = 180;
    arc.startAngle = 90;
    EXPECT_EQ(LegMidPoint(arc), (CoordPoint{100, 90}));

    PathLeg unknown = straight;
    unknown.curveType = 7;
    EXPECT_EQ(LegMidPoint(unknown, CoordPoint{-1, -2}), (CoordPoint{-1, -2}));
}

TEST(PathGeometry, CircleRows) {
    PathLeg cw = Circle({0, 0}, {2, 2}, {1, 1}, true);
    EXPECT_EQ(cw.centerPoint, (CoordPoint{1, 1}));
    EXPECT_EQ(cw.radius, 1);
    EXPECT_EQ(cw.startAngle, 225);
    EXPECT_EQ(cw.sweepAngle, 180);
    PathLeg ccw = Circle({0, 0}, {2, 2}, {1, 1}, false);
    EXPECT_EQ(ccw.startAngle, 225);
    EXPECT_EQ(ccw.sweepAngle, -179);

    // Start equal to end runs the whole circle.
    PathLeg full = Circle({0, 0}, {0, 0}, {0, 10}, true);
    EXPECT_EQ(full.radius, 10);
    EXPECT_EQ(full.startAngle, 180);
    EXPECT_EQ(full.sweepAngle, 360);
    EXPECT_EQ(Circle({0, 0}, {0, 0}, {0, 10}, false).sweepAngle, -360);

    // A centre on the start point: no radius to find.
    PathLeg onStart = Straight({5, 5}, {5, 5});
    onStart.curveType = kCurveCircular;
    onStart.centerPoint = {5, 5};
    onStart.radius = 33;
    onStart.clockwise = 0;
    FitCircle(onStart);
    EXPECT_EQ(onStart.radius, 33);
    EXPECT_EQ(onStart.startAngle, 0);
    EXPECT_EQ(onStart.sweepAngle, -360);
}

TEST(PathGeometry, CentresMoveOntoTheBisector) {
    // Vertical and horizontal chords move one coordinate only.
    PathLeg vertical = Circle({0, 0}, {10, 0}, {0, 30}, true);
    EXPECT_EQ(vertical.centerPoint, (CoordPoint{5, 30}));
    PathLeg horizontal = Circle({0, 0}, {0, 11}, {40, 0}, true);
    EXPECT_EQ(horizontal.centerPoint, (CoordPoint{40, 6}));  // 5.5 + 0.5

    // A slanted chord: the old centre's foot on the bisector, then refined
    // so that it lies as evenly as it can between the two points.
    PathLeg slanted = Circle({0, 0}, {10, 20}, {0, 20}, true);
    double toStart = std::hypot(slanted.centerPoint.v, slanted.centerPoint.h);
    double toEnd = std::hypot(slanted.centerPoint.v - 10, slanted.centerPoint.h - 20);
    EXPECT_NEAR(toStart, toEnd, 1.0);
    // The foot (v -2, h 14) is off by 0.73; (v -1, h 13) and (v -3, h 14)
    // both balance, and the later candidate is taken.
    EXPECT_EQ(slanted.centerPoint, (CoordPoint{-3, 14}));
    EXPECT_EQ(slanted.radius, 14);
    EXPECT_EQ(slanted.startAngle, 168);
    EXPECT_EQ(slanted.sweepAngle, 257);
}

}  // namespace
}  // namespace qrvpat
