// tests/timed/path_legs_test.cpp: the leg list: joined neighbours, inserting,
// deleting, and the point a new leg goes to.
#include <gtest/gtest.h>

#include <memory_resource>
#include <new>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

// A contiguous route through the given points, each leg initialised.
PathRoute Route(std::initializer_list<CoordPoint> points,
                std::pmr::memory_resource* memory = std::pmr::get_default_resource()) {
    // Leg storage comes from the given resource, which is how the allocation test below makes
    // growth fail.
    PathRoute route(memory);
    const CoordPoint* p = points.begin();
    // Counting from 1 pairs each point with the one before it, so n points give n - 1 legs, and
    // fewer than two points give none.
    for (size_t i = 1; i < points.size(); ++i) {
        PathLeg leg;
        leg.startPoint = p[i - 1];
        leg.endPoint = p[i];
        // The end points must be set first, because InitLeg derives the leg's length from them and
        // adds it to the route's running pathLength.
        InitLeg(leg, route.pathLength);
        route.legs.push_back(leg);
    }
    return route;
}

// Adds the lengths up afresh. The leg functions only adjust pathLength by differences, so
// comparing the two shows a change that was missed or counted twice.
int32_t LengthSum(const PathRoute& route) {
    int32_t sum = 0;
    for (const PathLeg& leg : route.legs) sum += leg.legLength;
    return sum;
}

TEST(PathLegs, InitLegSetsTheDefaults) {
    PathLeg leg;
    leg.startPoint = {40, 40};
    leg.endPoint = {200, 280};
    // The curve, duration and size are set to other values first, to show that InitLeg overwrites
    // them instead of keeping what it finds.
    leg.curveType = kCurveBezier;
    leg.legDuration = 5;
    leg.legStartSize = {1, 1};
    int32_t pathLength = 0;
    InitLeg(leg, pathLength);
    EXPECT_EQ(leg.curveType, kCurveStraight);
    EXPECT_EQ(leg.controlPoint1, (CoordPoint{120, 160}));
    EXPECT_EQ(leg.controlPoint2, (CoordPoint{120, 160}));
    EXPECT_EQ(leg.centerPoint, (CoordPoint{120, 160}));
    // The duration is held in two units that must agree: 60 ticks and 1000 ms are both one second.
    EXPECT_EQ(leg.legDuration, 60);
    EXPECT_EQ(leg.legDurationMs, 1000);
    EXPECT_EQ(leg.legStartSize, (CoordPoint{40, 40}));
    EXPECT_EQ(leg.legLength, 288);  // sqrt(160^2 + 240^2) = 288.4
    EXPECT_EQ(pathLength, 288);
}

TEST(PathLegs, PointSettersKeepContiguousLegsJoined) {
    PathRoute route = Route({{0, 0}, {0, 10}, {0, 20}, {0, 30}});
    // Leg numbers in these calls count from 1 while the vector counts from 0: leg 2 is legs[1],
    // and its end is shared with the start of legs[2].
    ASSERT_EQ(SetLegEnd(route, 2, {5, 15}), LegChange::kChanged);
    EXPECT_EQ(route.legs[1].endPoint, (CoordPoint{5, 15}));
    EXPECT_EQ(route.legs[2].startPoint, (CoordPoint{5, 15}));
    ASSERT_EQ(SetLegStart(route, 2, {-5, 8}), LegChange::kChanged);
    EXPECT_EQ(route.legs[0].endPoint, (CoordPoint{-5, 8}));
    EXPECT_EQ(route.pathLength, LengthSum(route));

    // Without the contiguous flag a setter touches its own leg only, so leg 2 keeps its start at
    // {-5, 8} when the end of leg 1 moves away.
    route.contiguous = false;
    SetLegEnd(route, 1, {9, 9});
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{-5, 8}));
    EXPECT_EQ(route.pathLength, LengthSum(route));
    // Joining again moves each start to the end before it.
    ASSERT_EQ(SetContiguous(route, true), LegChange::kChanged);
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{9, 9}));
    EXPECT_EQ(SetContiguous(route, true), LegChange::kNone);
    EXPECT_EQ(route.pathLength, LengthSum(route));

    // With three legs, start 0 lies below the first leg and end 5 lies beyond 4, the one extra
    // number that would append a leg.
    EXPECT_EQ(SetLegStart(route, 0, {1, 1}), LegChange::kNone);
    EXPECT_EQ(SetLegEnd(route, 5, {1, 1}), LegChange::kNone);
}

TEST(PathLegs, CurveAndCentreChangesRefitCircles) {
    PathRoute route = Route({{0, 0}, {0, 20}});
    EXPECT_EQ(SetLegCurve(route, 1, kCurveStraight), LegChange::kNone);
    // The centre can be set while the leg is still straight; it is kept and used once the curve
    // becomes circular.
    SetLegCenter(route, 1, {10, 10});
    ASSERT_EQ(SetLegCurve(route, 1, kCurveCircular), LegChange::kChanged);
    // Already on the bisector of the horizontal chord: from 225 to 315 degrees.
    EXPECT_EQ(route.legs[0].centerPoint, (CoordPoint{10, 10}));
    // The centre is 10 away from the start in both directions, so the radius is sqrt(200) = 14.14,
    // stored as 14. A quarter of that circle is 21.99 long, which rounds to 22.
    EXPECT_EQ(route.legs[0].radius, 14);
    EXPECT_EQ(route.legs[0].startAngle, 225);
    EXPECT_EQ(route.legs[0].sweepAngle, 90);
    EXPECT_EQ(route.legs[0].legLength, 22);
    EXPECT_EQ(route.pathLength, 22);
    SetLegRotation(route, 1, false);
    // The other way round is -270 degrees, and adding 0.5 before truncating toward zero gives
    // -269. The length follows the same way: -65.73 + 0.5 truncates to -65, kept as 65.
    EXPECT_EQ(route.legs[0].sweepAngle, -269);
    EXPECT_EQ(route.legs[0].legLength, 65);
    EXPECT_EQ(route.pathLength, 65);
    // A centre off the bisector moves onto it.
    SetLegCenter(route, 1, {3, 4});
    // The chord runs from h 0 to h 20, so only h moves, from 4 to the middle at 10, while v stays
    // 3.
    EXPECT_EQ(route.legs[0].centerPoint, (CoordPoint{3, 10}));
    EXPECT_EQ(route.pathLength, route.legs[0].legLength);
    SetLegCurve(route, 1, kCurveBezier);
    SetLegControl(route, 1, {40, 10}, 2);
    EXPECT_EQ(route.legs[0].controlPoint2, (CoordPoint{40, 10}));
    EXPECT_EQ(route.pathLength, route.legs[0].legLength);
}

TEST(PathLegs, DeleteRows) {
    PathRoute one = Route({{0, 0}, {0, 10}});
    // A route keeps at least one leg, so deleting the only one is refused.
    EXPECT_EQ(DeleteLeg(one, 1), LegChange::kNone);
    EXPECT_EQ(one.legCount(), 1);

    PathRoute route = Route({{0, 0}, {0, 10}, {10, 10}, {10, 0}});
    EXPECT_EQ(DeleteLeg(route, 0), LegChange::kNone);
    EXPECT_EQ(DeleteLeg(route, 4), LegChange::kNone);
    ASSERT_EQ(DeleteLeg(route, 2), LegChange::kChanged);
    ASSERT_EQ(route.legCount(), 2);
    // The leg after starts where the leg before ends.
    EXPECT_EQ(route.legs[0].endPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.legs[1].endPoint, (CoordPoint{10, 0}));
    // The leg after now runs from {0, 10} to {10, 0}, and sqrt(200) is measured as 14. The total
    // therefore needs that leg measured again as well as the deleted one taken off.
    EXPECT_EQ(route.pathLength, 10 + 14);

    // No leg comes before the first, so the leg that follows keeps its own start.
    ASSERT_EQ(DeleteLeg(route, 1), LegChange::kChanged);
    EXPECT_EQ(route.legs[0].startPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.pathLength, 14);
}

TEST(PathLegs, InsertRows) {
    PathRoute route = Route({{0, 0}, {0, 10}});
    // The end point of leg legCount + 1 appends a leg from the last end.
    ASSERT_EQ(SetLegEnd(route, 2, {0, 30}), LegChange::kChanged);
    ASSERT_EQ(route.legCount(), 2);
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.legs[1].endPoint, (CoordPoint{0, 30}));
    EXPECT_EQ(route.legs[1].legDuration, 60);
    EXPECT_EQ(route.pathLength, 30);

    // In the middle without a point: to the mid-point of the leg it goes before.
    ASSERT_EQ(InsertLeg(route, 2, std::nullopt), LegChange::kChanged);
    ASSERT_EQ(route.legCount(), 3);
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.legs[1].endPoint, (CoordPoint{0, 20}));
    EXPECT_EQ(route.legs[2].startPoint, (CoordPoint{0, 20}));
    // Splitting a straight leg at its middle leaves the total alone: 10 + 10 + 10.
    EXPECT_EQ(route.pathLength, 30);

    // First with a point: from it to the old first leg's start.
    ASSERT_EQ(InsertLeg(route, 1, CoordPoint{0, -5}), LegChange::kChanged);
    EXPECT_EQ(route.legs[0].startPoint, (CoordPoint{0, -5}));
    EXPECT_EQ(route.legs[0].endPoint, (CoordPoint{0, 0}));
    EXPECT_EQ(route.pathLength, 35);

    // Appended without a point: a leg that stays where it is.
    ASSERT_EQ(InsertLeg(route, 5, std::nullopt), LegChange::kChanged);
    EXPECT_EQ(route.legs[4].startPoint, (CoordPoint{0, 30}));
    EXPECT_EQ(route.legs[4].endPoint, (CoordPoint{0, 30}));
    // The route has five legs by now, so 6 would be the last number accepted; 7 and 0 change
    // nothing.
    EXPECT_EQ(InsertLeg(route, 7, CoordPoint{}), LegChange::kNone);
    EXPECT_EQ(InsertLeg(route, 0, CoordPoint{}), LegChange::kNone);
    EXPECT_EQ(route.pathLength, LengthSum(route));
}

// A resource that refuses blocks of `bytes` and more.
class RefusingResource : public std::pmr::memory_resource {
public:
    explicit RefusingResource(size_t bytes) : bytes_(bytes) {}

private:
    void* do_allocate(size_t bytes, size_t alignment) override {
        // A memory resource reports failure by throwing, never by returning null, so the leg
        // functions have to turn this exception into kNoMemory.
        if (bytes >= bytes_) throw std::bad_alloc();
        return std::pmr::new_delete_resource()->allocate(bytes, alignment);
    }
    void do_deallocate(void* p, size_t bytes, size_t alignment) override {
        std::pmr::new_delete_resource()->deallocate(p, bytes, alignment);
    }
    // Resources are equal only when they are the same object, so containers on two different ones
    // may not take over each other's blocks.
    bool do_is_equal(const memory_resource& other) const noexcept override { return this == &other; }
    size_t bytes_;
};

TEST(PathLegs, FailedAllocationKeepsTheLegs) {
    // A block for two legs is below the limit, while one for three reaches it and is refused.
    RefusingResource memory(3 * sizeof(PathLeg));
    PathRoute route(&memory);
    route.legs.reserve(2);
    // Assignment does not change the resource of a pmr container, so the route is constructed on
    // this one first and the legs are built on it too.
    route = Route({{0, 0}, {0, 10}, {10, 10}}, &memory);
    const PathLeg* block = route.legs.data();
    EXPECT_EQ(InsertLeg(route, 2, CoordPoint{5, 5}), LegChange::kNoMemory);
    // End 3 of a two-leg route appends, so this setter needs a bigger block just as the insertion
    // does.
    EXPECT_EQ(SetLegEnd(route, 3, CoordPoint{5, 5}), LegChange::kNoMemory);
    // The same block, count, points and length show that a failed call leaves no half-made change
    // behind.
    EXPECT_EQ(route.legs.data(), block);
    EXPECT_EQ(route.legCount(), 2);
    EXPECT_EQ(route.legs[1].startPoint, (CoordPoint{0, 10}));
    EXPECT_EQ(route.pathLength, 20);
    // Deleting needs the smaller block only.
    EXPECT_EQ(DeleteLeg(route, 1), LegChange::kChanged);
    EXPECT_EQ(route.pathLength, 10);
}

TEST(PathLegs, NewLegPointRows) {
    struct Row {
        const char* what;
        // The list only refers to an array that lives as long as the rows do, so a Row must not be
        // kept beyond them.
        std::initializer_list<CoordPoint> points;
        int n;
        CoordPoint expected;
    };
    // Points are {v, h} on a path 320 wide and 240 high. The new point lies 100 units on from the
    // end, or back from the start for the first of several legs: the diagonal leg of length 50
    // adds {60, 80}. Where 100 does not fit, an end 70 from the edge stops 3 short of it, at 317,
    // but an end 20 away turns to the other axis. The turn goes down or right if that fits, else
    // up or left: from h 250, 350 is too far, so 150.
    const Row rows[] = {
        {"on along the last leg", {{100, 0}, {100, 100}}, 1, {100, 200}},
        {"back before the first leg", {{100, 100}, {100, 150}, {100, 200}}, 1, {100, 0}},
        {"middle leg: its mid-point", {{0, 0}, {10, 10}, {30, 50}, {0, 0}}, 2, {20, 30}},
        {"down a vertical leg", {{0, 10}, {50, 10}}, 1, {150, 10}},
        {"diagonal", {{0, 0}, {30, 40}}, 1, {90, 120}},
        // 20 from the right edge of a 320-wide path: turns vertically.
        {"turns at the right edge", {{100, 200}, {100, 300}}, 1, {200, 300}},
        {"turns up near the bottom", {{150, 200}, {150, 300}}, 1, {50, 300}},
        {"stops short of the right edge", {{100, 100}, {100, 250}}, 1, {100, 317}},
        {"stops short of the top", {{200, 100}, {80, 100}}, 1, {3, 100}},
        {"turns left at the bottom", {{100, 250}, {220, 250}}, 1, {220, 150}},
        {"n beyond the legs is the last", {{100, 0}, {100, 100}}, 9, {100, 200}},
    };
    for (const Row& row : rows) {
        PathRoute route = Route(row.points);
        EXPECT_EQ(DefaultNewLegPoint(route, row.n, 320, 240), row.expected) << row.what;
    }
}

}  // namespace
}  // namespace qrvpat
