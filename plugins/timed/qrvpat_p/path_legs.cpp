// The leg list: moving a leg's points with contiguous neighbours following,
// inserting and deleting legs, and where a new leg goes by default.
#include <cmath>
#include <new>

#include "plugins/timed/qrvpat_p/path_model.h"

namespace qrvpat {
namespace {

// Edits a route's list of legs while keeping pathLength in step. Legs are numbered from 1, and
// each operation checks the number before touching the list. Point setters store the point, refit
// and re-measure the leg, then pull the neighbour's shared point along if the route is contiguous.
// Insertion and deletion build a second list and swap it in, so running out of memory changes
// nothing.
bool IsLeg(const PathRoute& route, int n) { return n >= 1 && n <= route.legCount(); }

// Does not check n. The reference goes stale once the list is swapped, so InsertLeg fetches it
// again afterwards.
PathLeg& Leg(PathRoute& route, int n) { return route.legs[static_cast<size_t>(n - 1)]; }

// Fitting comes first because a circular leg's length is taken from the fitted radius and sweep.
void Refit(PathRoute& route, PathLeg& leg) {
    if (leg.curveType == kCurveCircular) FitCircle(leg);
    MeasureLeg(leg, route.pathLength);
}

// Narrows with a plain cast and limits nothing.
int16_t Clip16(int value) { return static_cast<int16_t>(value); }

}  // namespace

LegChange SetLegStart(PathRoute& route, int n, CoordPoint p) {
    if (!IsLeg(route, n)) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    leg.startPoint = p;
    Refit(route, leg);
    // SetLegEnd calls back in the same way, but by then this leg's start already equals p, so the
    // exchange stops after one neighbour.
    if (route.contiguous && n > 1 && Leg(route, n - 1).endPoint != p) SetLegEnd(route, n - 1, p);
    return LegChange::kChanged;
}

LegChange SetLegEnd(PathRoute& route, int n, CoordPoint p) {
    // Setting the end of the leg just past the last one appends a new leg ending at p.
    if (n == route.legCount() + 1) return InsertLeg(route, n, p);
    if (!IsLeg(route, n)) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    leg.endPoint = p;
    Refit(route, leg);
    if (route.contiguous && n < route.legCount() && Leg(route, n + 1).startPoint != p) SetLegStart(route, n + 1, p);
    return LegChange::kChanged;
}

LegChange SetLegCenter(PathRoute& route, int n, CoordPoint p) {
    if (!IsLeg(route, n)) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    // For a circular leg with distinct ends this is only a starting value: FitCircle moves it onto
    // the bisector of the chord.
    leg.centerPoint = p;
    Refit(route, leg);
    return LegChange::kChanged;
}

LegChange SetLegControl(PathRoute& route, int n, CoordPoint p, int which) {
    if (!IsLeg(route, n)) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    (which == 2 ? leg.controlPoint2 : leg.controlPoint1) = p;
    // Control points play no part in fitting a circle, so measuring is enough.
    MeasureLeg(leg, route.pathLength);
    return LegChange::kChanged;
}

LegChange SetLegCurve(PathRoute& route, int n, uint32_t curveType) {
    // The number is tested first, since Leg would otherwise index outside the list.
    if (!IsLeg(route, n) || Leg(route, n).curveType == curveType) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    leg.curveType = curveType;
    Refit(route, leg);
    return LegChange::kChanged;
}

LegChange SetLegRotation(PathRoute& route, int n, bool clockwise) {
    if (!IsLeg(route, n)) return LegChange::kNone;
    PathLeg& leg = Leg(route, n);
    leg.clockwise = clockwise ? 1 : 0;
    Refit(route, leg);
    return LegChange::kChanged;
}

LegChange InsertLeg(PathRoute& route, int n, std::optional<CoordPoint> p) {
    int count = route.legCount();
    if (n < 1 || n > count + 1) return LegChange::kNone;
    // Uses the route's own allocator; swapping vectors whose allocators differ is undefined.
    std::pmr::vector<PathLeg> legs(route.legs.get_allocator());
    try {
        // Reserving the full size up front makes this the only allocation, so nothing can fail
        // once legs are being copied.
        legs.reserve(static_cast<size_t>(count) + 1);
    } catch (const std::bad_alloc&) {
        return LegChange::kNoMemory;
    }
    legs.insert(legs.end(), route.legs.begin(), route.legs.begin() + (n - 1));
    PathLeg fresh;
    fresh.startAngle = fresh.sweepAngle = 0;
    legs.push_back(fresh);
    legs.insert(legs.end(), route.legs.begin() + (n - 1), route.legs.end());
    route.legs.swap(legs);
    PathLeg& leg = Leg(route, n);
    if (n == count + 1) {
        // An appended leg starts where the previous one ends. Without a point it has no length; in
        // an empty route it starts at p, or at 0, 0.
        leg.startPoint = n > 1 ? Leg(route, n - 1).endPoint : p.value_or(CoordPoint{});
        leg.endPoint = p.value_or(leg.startPoint);
    } else if (n == 1 && p) {
        leg.startPoint = *p;
        leg.endPoint = Leg(route, 2).startPoint;
    } else {
        // The new leg takes over the front of the next one. Without a point, a straight next leg
        // from h 0 to 100 is split into 0 to 50 and 50 to 100.
        const PathLeg& next = Leg(route, n + 1);
        leg.startPoint = next.startPoint;
        leg.endPoint = p ? *p : LegMidPoint(next, next.startPoint);
        // The new leg's end is set before this call, so a contiguous route finds the joint closed
        // and does not call back into the unmeasured leg.
        SetLegStart(route, n + 1, leg.endPoint);
    }
    InitLeg(Leg(route, n), route.pathLength);
    return LegChange::kChanged;
}

LegChange DeleteLeg(PathRoute& route, int n) {
    int count = route.legCount();
    // The only remaining leg cannot be deleted.
    if (n < 1 || n > count || count == 1) return LegChange::kNone;
    std::pmr::vector<PathLeg> legs(route.legs.get_allocator());
    try {
        legs.reserve(static_cast<size_t>(count) - 1);
    } catch (const std::bad_alloc&) {
        return LegChange::kNoMemory;
    }
    if (n != 1 && n != count && route.contiguous) SetLegStart(route, n + 1, Leg(route, n - 1).endPoint);
    // Must follow the joining above: moving the next leg's start also moves this leg's end and
    // changes its length, and the current length is what the total contains.
    route.pathLength -= Leg(route, n).legLength;
    for (int i = 1; i <= count; ++i) {
        if (i != n) legs.push_back(Leg(route, i));
    }
    route.legs.swap(legs);
    return LegChange::kChanged;
}

LegChange SetContiguous(PathRoute& route, bool contiguous) {
    if (route.contiguous == contiguous) return LegChange::kNone;
    route.contiguous = contiguous;
    if (contiguous) {
        // Starts are pulled to the previous ends and no end moves, so one forward pass closes all
        // gaps.
        for (int i = 2; i <= route.legCount(); ++i) {
            CoordPoint end = Leg(route, i - 1).endPoint;
            if (Leg(route, i).startPoint != end) SetLegStart(route, i, end);
        }
    }
    return LegChange::kChanged;
}

CoordPoint DefaultNewLegPoint(const PathRoute& route, int n, int width, int height) {
    int count = route.legCount();
    if (count == 0) return CoordPoint{};
    n = n < 1 ? 1 : (n > count ? count : n);
    const PathLeg& leg = route.legs[static_cast<size_t>(n - 1)];
    // An inner leg offers the middle of its chord, whatever its curve; the copy leaves the leg
    // itself alone.
    if (n != 1 && n != count) {
        PathLeg straight = leg;
        straight.curveType = kCurveStraight;
        return LegMidPoint(straight);
    }
    // Beyond the free end of the route by 100 units along its last leg.
    CoordPoint a = n == count ? leg.startPoint : leg.endPoint;
    CoordPoint b = n == count ? leg.endPoint : leg.startPoint;
    int qh;
    int qv;
    if (a.h == b.h) {
        qh = a.h;
        qv = a.v < b.v ? b.v + 100 : b.v - 100;
    } else {
        double f = static_cast<double>(a.v - b.v) / (a.h - b.h);
        // Splits the 100 units by the slope f: along a direction of 30 across and 40 down, about
        // 60 go across and 80 down.
        double g = 100.0 / std::sqrt(f * f + 1.0);
        if (b.h < a.h) g = -g;
        qh = static_cast<int>(g + b.h);
        qv = static_cast<int>(b.v + f * g);
    }
    // Kept inside the path, turning aside where there is no room ahead.
    if (qh < 0 || qh > width) {
        if (qh < 0 && b.h > 50) {
            qh = 3;
        } else if (qh > width && width - b.h > 50) {
            qh = width - 3;
        } else {
            qh = b.h;
            qv = height - b.v < b.v ? b.v - 100 : b.v + 100;
        }
    }
    // Checked second because turning aside above can itself leave the height: with a height of 150
    // and b.v at 75, qv becomes 175 and is brought back to 147.
    if (qv < 0 || qv > height) {
        if (qv < 0 && b.v > 50) {
            qv = 3;
        } else if (qv > height && height - b.v > 50) {
            qv = height - 3;
        } else {
            qv = b.v;
            qh = b.h > width - b.h ? b.h - 100 : b.h + 100;
        }
    }
    return CoordPoint{Clip16(qv), Clip16(qh)};
}

}  // namespace qrvpat
