// graphics/ports/geometry.cpp: points and rectangles, and the merge of a window's
// two pending update rectangles.
#include "graphics/ports/geometry.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Computes points and rectangles in 16-bit coordinates: sums are formed in int and cut back
// through Narrow, so a result out of range wraps round instead of stopping at the limit. The
// functions work on their arguments alone and share no state. RectIsEmpty is the test the others
// lean on: inset, intersection, containment and the update merge branch on it. The longest path is
// AddToUpdateRects, which trims a new rectangle against both pending slots and then compares areas
// to choose which two rectangles to join.
int16_t Narrow(int32_t value) { return static_cast<int16_t>(value); }

// Gives -1, 0 or 1, from the two comparisons counted as integers.
int32_t Sign(int32_t value) { return (value > 0) - (value < 0); }

// Wide enough for any 16-bit rectangle, so that costs never overflow.
int64_t Area64(const CoordRect& rect) {
    // The subtractions are done in int, where a side can reach 65,535; widening before the product
    // matters because 65,535 squared does not fit in 32 bits.
    return static_cast<int64_t>(rect.right - rect.left) * static_cast<int64_t>(rect.bottom - rect.top);
}

// A slot whose top equals its bottom holds no pending rectangle.
bool IsFreeSlot(const CoordRect& rect) { return rect.top == rect.bottom; }

// Cuts off the part of rect that lies inside covered where the two share a
// full span; answers false when nothing of rect is left.
bool TrimAgainst(CoordRect* rect, const CoordRect& covered) {
    // Here covered spans the full height of rect, so cutting off a left or right part leaves one
    // rectangle. With columns 0 to 20 against covered columns 0 to 12, left becomes 12 and 12 to
    // 20 remains. Rectangles that overlap only at a corner are left whole, as their remainder
    // would not be a rectangle.
    if (covered.top <= rect->top && rect->bottom <= covered.bottom) {
        if (covered.left <= rect->left && rect->left < covered.right) rect->left = covered.right;
        // When covered also holds the right edge, both cuts apply and the sides cross: columns 2
        // to 8 inside 0 to 12 become left 12, right 0, which the emptiness test then reports as
        // nothing left.
        if (covered.left < rect->right && rect->right <= covered.right) rect->right = covered.left;
        if (RectIsEmpty(*rect)) return false;
    }
    // The same cuts for rows, made on what the column step left over.
    if (covered.left <= rect->left && rect->right <= covered.right) {
        if (covered.top <= rect->top && rect->top < covered.bottom) rect->top = covered.bottom;
        if (covered.top < rect->bottom && rect->bottom <= covered.bottom) rect->bottom = covered.top;
        if (RectIsEmpty(*rect)) return false;
    }
    return true;
}

}  // namespace

void PointAdd(const CoordPoint& a, CoordPoint* b) {
    b->v = Narrow(b->v + a.v);
    b->h = Narrow(b->h + a.h);
}

// Leaves b - a in b, not a - b.
void PointSubtract(const CoordPoint& a, CoordPoint* b) {
    b->v = Narrow(b->v - a.v);
    b->h = Narrow(b->h - a.h);
}

void PointSet(CoordPoint* point, int16_t h, int16_t v) {
    point->h = h;
    point->v = v;
}

bool PointsEqual(const CoordPoint& a, const CoordPoint& b) { return a.v == b.v && a.h == b.h; }

// A point beyond the right or bottom edge lands on that edge, which RectContainsPoint counts as
// outside.
void PinPointToRect(CoordPoint* point, const CoordRect& rect) {
    if (point->h < rect.left) point->h = rect.left;
    if (point->h > rect.right) point->h = rect.right;
    if (point->v < rect.top) point->v = rect.top;
    if (point->v > rect.bottom) point->v = rect.bottom;
}

void StepPointToward(const CoordPoint& from, const CoordPoint& to, int16_t step, CoordPoint* out) {
    // Equal points leave here, so the longer axis below is not 0 and can serve as divisor.
    if (PointsEqual(from, to)) {
        *out = from;
        return;
    }
    int32_t dh = to.h - from.h;
    int32_t dv = to.v - from.v;
    int32_t h, v;
    // The longer axis moves the full step and the other moves in proportion. From h 0, v 0 to h
    // 10, v 4 with step 5, h becomes 5 and v becomes 4 * 5 / 10 = 2. The product stays within 32
    // bits even for a distance of 65,535.
    if (std::abs(dv) <= std::abs(dh)) {
        h = from.h + step * Sign(dh);
        v = from.v + dv * step / std::abs(dh);
    } else {
        v = from.v + step * Sign(dv);
        h = from.h + dh * step / std::abs(dv);
    }
    // Stops at the target when step is longer than the distance: step 20 in that example gives 20
    // and 8, clamped to 10 and 4.
    h = std::clamp<int32_t>(h, std::min(from.h, to.h), std::max(from.h, to.h));
    v = std::clamp<int32_t>(v, std::min(from.v, to.v), std::max(from.v, to.v));
    out->h = Narrow(h);
    out->v = Narrow(v);
}

void RectSet(CoordRect* rect, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    *rect = CoordRect{top, left, bottom, right};
}

void RectSetTLBR(CoordRect* rect, int16_t top, int16_t left, int16_t bottom, int16_t right) {
    *rect = CoordRect{top, left, bottom, right};
}

void RectSetFromCorners(CoordRect* rect, PackedPoint topLeft, PackedPoint bottomRight) {
    *rect = CoordRect{PackedV(topLeft), PackedH(topLeft), PackedV(bottomRight), PackedH(bottomRight)};
}

void RectSetFromOriginSize(CoordRect* rect, int16_t top, int16_t left, int16_t height, int16_t width) {
    *rect = CoordRect{top, left, Narrow(top + height), Narrow(left + width)};
}

void RectZero(CoordRect* rect) { *rect = CoordRect{0, 0, 0, 0}; }

void RectMakeEmpty(CoordRect* rect) { *rect = CoordRect{0, 0, 0, 0}; }

void RectOffset(CoordRect* rect, int16_t dh, int16_t dv) {
    rect->left = Narrow(rect->left + dh);
    rect->right = Narrow(rect->right + dh);
    rect->top = Narrow(rect->top + dv);
    rect->bottom = Narrow(rect->bottom + dv);
}

void RectOffsetPacked(CoordRect* rect, PackedPoint delta) { RectOffset(rect, PackedH(delta), PackedV(delta)); }

// Negative amounts enlarge the rectangle. An inset of 6 on columns 0 to 10 gives 6 to 4, which is
// empty, so all four sides are cleared, not just the crossed ones.
void RectInset(CoordRect* rect, int16_t dh, int16_t dv) {
    rect->left = Narrow(rect->left + dh);
    rect->right = Narrow(rect->right - dh);
    rect->top = Narrow(rect->top + dv);
    rect->bottom = Narrow(rect->bottom - dv);
    if (RectIsEmpty(*rect)) RectZero(rect);
}

void RectInsetPacked(CoordRect* rect, PackedPoint delta) { RectInset(rect, PackedH(delta), PackedV(delta)); }

bool RectIntersect(const CoordRect& a, const CoordRect& b, CoordRect* out) {
    // Built in a local first, since out may be a or b.
    CoordRect result{std::max(a.top, b.top), std::max(a.left, b.left), std::min(a.bottom, b.bottom),
                     std::min(a.right, b.right)};
    if (RectIsEmpty(result)) {
        RectZero(out);
        return false;
    }
    *out = result;
    return true;
}

bool RectIntersectForHost(const CoordRect& a, const CoordRect& b, CoordRect* out) {
    return RectIntersect(a, b, out);
}

void RectUnion(const CoordRect& a, const CoordRect& b, CoordRect* out) {
    *out = CoordRect{std::min(a.top, b.top), std::min(a.left, b.left), std::max(a.bottom, b.bottom),
                     std::max(a.right, b.right)};
}

// An empty source leaves the destination alone and an empty destination takes the source, so a
// zero rectangle does not pull the union towards the point 0, 0.
void RectUnionNonEmpty(const CoordRect& source, CoordRect* destination) {
    if (RectIsEmpty(source)) return;
    if (RectIsEmpty(*destination)) {
        *destination = source;
        return;
    }
    RectUnion(source, *destination, destination);
}

// Keeps the low 32 bits of the area; the merge below compares Area64 values instead.
int32_t RectArea(const CoordRect& rect) { return static_cast<int32_t>(Area64(rect)); }

bool RectIsEmpty(const CoordRect& rect) { return rect.top >= rect.bottom || rect.left >= rect.right; }

bool RectsEqual(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// The half-open test gives a shared edge to one side: h = 10 lies in columns 10 to 20 but not in 0
// to 10.
bool RectContainsPoint(const CoordPoint& point, const CoordRect& rect) {
    return rect.left <= point.h && point.h < rect.right && rect.top <= point.v && point.v < rect.bottom;
}

bool RectHasPoint(const CoordPoint& point, const CoordRect& rect) { return RectContainsPoint(point, rect); }

bool RectContainsPointInclusive(const CoordPoint& point, const CoordRect& rect) {
    return rect.left <= point.h && point.h <= rect.right && rect.top <= point.v && point.v <= rect.bottom;
}

bool RectContainsRect(const CoordRect& outer, const CoordRect& inner) {
    if (RectIsEmpty(inner)) return true;
    return outer.left <= inner.left && inner.right <= outer.right && outer.top <= inner.top &&
           inner.bottom <= outer.bottom;
}

// A margin too large for outer makes the inset sides cross, and then a non-empty inner does not
// fit. A negative margin enlarges outer.
bool RectContainsRectInset(const CoordRect& outer, const CoordRect& inner, int16_t margin) {
    CoordRect inset{Narrow(outer.top + margin), Narrow(outer.left + margin), Narrow(outer.bottom - margin),
                    Narrow(outer.right - margin)};
    return RectContainsRect(inset, inner);
}

bool RectsSameSize(const CoordRect& a, const CoordRect& b) {
    return a.right - a.left == b.right - b.left && a.bottom - a.top == b.bottom - b.top;
}

bool RectsSameSizeAlt(const CoordRect& a, const CoordRect& b) { return RectsSameSize(a, b); }

void RectMoveTo(CoordRect* rect, const CoordPoint& topLeft) {
    // The distance may wrap, but the second wrap in RectOffset cancels it: from left -30,000 to
    // 30,000 the distance 60,000 becomes -5,536, and -35,536 wraps to 30,000.
    RectOffset(rect, Narrow(topLeft.h - rect->left), Narrow(topLeft.v - rect->top));
}

void RectGetSize(const CoordRect& rect, int16_t* outWidth, int16_t* outHeight) {
    if (outWidth) *outWidth = Narrow(rect.right - rect.left);
    if (outHeight) *outHeight = Narrow(rect.bottom - rect.top);
}

void RectCenterIn(CoordRect* rect, const CoordRect& frame) {
    int32_t width = rect->right - rect->left;
    int32_t height = rect->bottom - rect->top;
    // For frame columns 0 to 100 and width 31, left is 69 / 2 = 34: division drops the half, so
    // the odd column falls on the right.
    int16_t left = Narrow((frame.left + frame.right - width) / 2);
    int16_t top = Narrow((frame.top + frame.bottom - height) / 2);
    RectMoveTo(rect, CoordPoint{top, left});
}

void RectCenterInAlt(CoordRect* rect, const CoordRect& frame) {
    int32_t width = rect->right - rect->left;
    int32_t height = rect->bottom - rect->top;
    int16_t left = Narrow(static_cast<uint16_t>(frame.left + frame.right - width) >> 1);
    int16_t top = Narrow(static_cast<uint16_t>(frame.top + frame.bottom - height) >> 1);
    RectMoveTo(rect, CoordPoint{top, left});
}

void RectFromPoints(CoordRect* rect, const CoordPoint& p, const CoordPoint& q, bool centred) {
    CoordPoint first = p;
    // The centre p is mirrored to find the corner opposite q: p.h = 10 and q.h = 14 give 6, hence
    // columns 6 to 14.
    if (centred) {
        first = CoordPoint{Narrow(2 * p.v - q.v), Narrow(2 * p.h - q.h)};
    }
    *rect = CoordRect{std::min(first.v, q.v), std::min(first.h, q.h), std::max(first.v, q.v),
                      std::max(first.h, q.h)};
}

void RectFromThreePoints(CoordRect* rect, const CoordPoint& p, const CoordPoint& q, const CoordPoint& r,
                         bool centred) {
    CoordRect first, second;
    RectFromPoints(&first, p, q, centred);
    RectFromPoints(&second, p, r, centred);
    RectUnion(first, second, rect);
}

// Fills a first, then b, and joins rectangles only when both slots are taken. An empty rect is
// dropped, so what gets stored has top below bottom and cannot pass for a free slot.
void AddToUpdateRects(const CoordRect& rect, CoordRect* a, CoordRect* b) {
    if (RectIsEmpty(rect)) return;
    if (IsFreeSlot(*a)) {
        *a = rect;
        return;
    }
    CoordRect r = rect;
    if (!TrimAgainst(&r, *a)) return;
    // A free b cuts nothing, because its top equals its bottom and the row tests fail for a
    // non-empty r.
    if (!TrimAgainst(&r, *b)) return;
    if (IsFreeSlot(*b)) {
        *b = r;
        return;
    }
    CoordRect aWithR, bWithR, aWithB;
    RectUnion(*a, r, &aWithR);
    RectUnion(*b, r, &bWithR);
    RectUnion(*a, *b, &aWithB);
    // Each cost is the total area of the two rectangles that would remain. Take rows 0 to 10
    // throughout, a in columns 0 to 10, b in 100 to 110 and r in 12 to 20: c1 = 200 + 100, c2 =
    // 980 + 100, c3 = 1,100 + 80, so r joins a.
    int64_t c1 = Area64(aWithR) + Area64(*b);
    int64_t c2 = Area64(bWithR) + Area64(*a);
    int64_t c3 = Area64(aWithB) + Area64(r);
    // Ties go to joining a with r first, then b with r; joining the two old rectangles must be
    // strictly cheaper than the latter.
    if (c1 <= c2 && c1 <= c3) {
        *a = aWithR;
    } else if (c3 < c2) {
        *b = aWithB;
        *a = r;
    } else {
        *b = bWithR;
    }
}

uint8_t FillPattern8(Pattern8* pattern, uint8_t even, uint8_t odd) {
    for (int row = 0; row < 8; ++row) pattern->rows[row] = (row % 2 == 0) ? even : odd;
    return odd;
}
