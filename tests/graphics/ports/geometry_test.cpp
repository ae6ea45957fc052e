// tests/graphics/ports/geometry_test.cpp: rectangle and point arithmetic, and the
// merge of a window's two pending update rectangles.
#include <gtest/gtest.h>

#include "graphics/graphics.h"

namespace {

// Rectangles are written {top, left, bottom, right}.
bool Same(const CoordRect& a, const CoordRect& b) { return RectsEqual(a, b); }

::testing::AssertionResult RectIs(const CoordRect& actual, const CoordRect& expected) {
    // The failure text prints both rectangles in the order top, left, bottom, right, the order in
    // which the tables write them.
    if (Same(actual, expected)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "got {" << actual.top << ", " << actual.left << ", " << actual.bottom
                                         << ", " << actual.right << "}, want {" << expected.top << ", "
                                         << expected.left << ", " << expected.bottom << ", " << expected.right
                                         << "}";
}

}  // namespace

TEST(RectInset, BecomesAllZeroWhenNothingIsLeft) {
    struct Row { CoordRect rect; int16_t dh, dv; CoordRect want; };
    // dh moves left and right, dv moves top and bottom, and negative values grow the rectangle. In
    // the third row only top and bottom meet, at 5, yet the whole rectangle is zeroed and does not
    // become {5, 1, 5, 9}.
    const Row rows[] = {
        {{0, 0, 10, 10}, 5, 5, {0, 0, 0, 0}},     // left 5 is not less than right 5
        {{0, 0, 10, 10}, 4, 4, {4, 4, 6, 6}},
        {{0, 0, 10, 10}, 1, 5, {0, 0, 0, 0}},     // only the height runs out
        {{0, 0, 10, 10}, -2, -1, {-1, -2, 11, 12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dh * 100 + row.dv);
        CoordRect rect = row.rect;
        RectInset(&rect, row.dh, row.dv);
        EXPECT_TRUE(RectIs(rect, row.want));
    }
}

TEST(RectIntersect, AnswersTheOverlapOrAllZeroAndFalseAndMayWriteOverAnInput) {
    CoordRect a{0, 0, 10, 10};
    CoordRect b{5, 5, 20, 20};
    CoordRect out{};
    EXPECT_TRUE(RectIntersect(a, b, &out));
    EXPECT_TRUE(RectIs(out, {5, 5, 10, 10}));

    // The output may be either input, so the function must not write a field it still has to read.
    // This call overwrites a, which is why the next one spells out the first rectangle again.
    EXPECT_TRUE(RectIntersect(a, b, &a));
    EXPECT_TRUE(RectIs(a, {5, 5, 10, 10}));
    EXPECT_TRUE(RectIntersect(CoordRect{0, 0, 10, 10}, b, &b));
    EXPECT_TRUE(RectIs(b, {5, 5, 10, 10}));

    CoordRect disjoint{0, 0, 10, 10};
    // The overlap would run from left 10 to right 10, which is empty, so the output is cleared
    // even though it is also an input.
    EXPECT_FALSE(RectIntersect(disjoint, CoordRect{0, 10, 10, 20}, &disjoint));  // edges only touch
    EXPECT_TRUE(RectIs(disjoint, {0, 0, 0, 0}));
}

TEST(RectContainsPoint, LeavesOutTheBottomAndRightEdgesUnlessInclusive) {
    const CoordRect rect{10, 20, 30, 40};
    struct Row { CoordPoint point; bool inside; bool inclusive; };
    // Points are written {v, h}. {29, 39} is the last point inside, {30, 25} lies on the bottom
    // edge and {15, 40} on the right edge; one step further, at v = 31, both functions answer
    // false.
    const Row rows[] = {
        {{10, 20}, true, true},   {{29, 39}, true, true},   {{30, 25}, false, true}, {{15, 40}, false, true},
        {{30, 40}, false, true},  {{9, 25}, false, false},  {{15, 19}, false, false}, {{31, 25}, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.point.v * 100 + row.point.h);
        EXPECT_EQ(RectContainsPoint(row.point, rect), row.inside);
        EXPECT_EQ(RectContainsPointInclusive(row.point, rect), row.inclusive);
    }
}

TEST(RectContainsRect, HoldsEveryEmptyRectangleAndOnlyRectanglesWithin) {
    const CoordRect outer{0, 0, 10, 10};
    EXPECT_TRUE(RectContainsRect(outer, {50, 50, 50, 60}));  // empty, far away
    EXPECT_TRUE(RectContainsRect(outer, {0, 0, 10, 10}));
    EXPECT_FALSE(RectContainsRect(outer, {0, 0, 11, 10}));
    // Taking 2 off each side of outer leaves {2, 2, 8, 8}, and a rectangle equal to that still
    // counts as within. In the next line top 1 lies above 2, so it does not.
    EXPECT_TRUE(RectContainsRectInset(outer, {2, 2, 8, 8}, 2));
    EXPECT_FALSE(RectContainsRectInset(outer, {1, 2, 8, 8}, 2));
}

TEST(RectFromPoints, SpansTwoPointsOrCentresOnTheFirst) {
    CoordRect rect{};
    // With the flag true the first point is the centre and the second gives the reach: 10 in each
    // direction around (10, 10) makes {0, 0, 20, 20}.
    RectFromPoints(&rect, CoordPoint{10, 10}, CoordPoint{0, 0}, true);
    EXPECT_TRUE(RectIs(rect, {0, 0, 20, 20}));
    // The corners need not be in order, as each axis is sorted by itself: v 10 and 3 give 3 to 10,
    // h 2 and 7 give 2 to 7.
    RectFromPoints(&rect, CoordPoint{10, 2}, CoordPoint{3, 7}, false);
    EXPECT_TRUE(RectIs(rect, {3, 2, 10, 7}));
    // The third point widens the span: v 5, 0, 9 gives 0 to 9 and h 5, 8, 1 gives 1 to 8.
    RectFromThreePoints(&rect, CoordPoint{5, 5}, CoordPoint{0, 8}, CoordPoint{9, 1}, false);
    EXPECT_TRUE(RectIs(rect, {0, 1, 9, 8}));
}

TEST(RectCenterIn, CentresWithSignedTruncationAndTheAltHalvesUnsigned) {
    CoordRect rect{0, 0, 4, 5};
    // Only the position changes and the size of 4 by 5 is kept. Vertically (0 + 10 - 4) / 2 = 3.
    RectCenterIn(&rect, CoordRect{0, -10, 10, 1});  // (-10 + 1 - 5) / 2 = -7
    EXPECT_TRUE(RectIs(rect, {3, -7, 7, -2}));
    CoordRect alt{0, 0, 4, 4};
    // The sum 27 is odd, so the shift drops the half and left becomes 13; the width of 4 then puts
    // right at 17.
    RectCenterInAlt(&alt, CoordRect{0, 10, 10, 21});  // (31 - 4) >> 1 = 13
    EXPECT_TRUE(RectIs(alt, {3, 13, 7, 17}));
}

TEST(PinPointToRect, ClampsWithEdgesIncluded) {
    CoordPoint point{50, -5};
    // The point lands on the bottom edge itself, v = 10, which RectContainsPoint would count as
    // outside.
    PinPointToRect(&point, CoordRect{0, 0, 10, 20});
    EXPECT_EQ(point.v, 10);
    EXPECT_EQ(point.h, 0);
}

TEST(StepPointToward, StepsAlongTheLongerAxisAndStaysBetweenTheEnds) {
    struct Row { CoordPoint from, to; int16_t step; CoordPoint want; };
    // The longer axis moves by step and the other in proportion. Equal points have no longer axis
    // to divide by and must give the start back. In the last row v would be 2 x 9 / 3 = 6, past
    // the end, so it stops at 2.
    const Row rows[] = {
        {{0, 0}, {0, 0}, 3, {0, 0}},
        {{0, 0}, {5, 10}, 4, {2, 4}},     // v = 5 x 4 / 10
        {{0, 0}, {-10, 3}, 4, {-4, 1}},   // h = 3 x 4 / 10, truncated
        {{0, 0}, {2, 3}, 9, {2, 3}},      // clamped to the end
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.to.v * 100 + row.to.h);
        CoordPoint out{};
        StepPointToward(row.from, row.to, row.step, &out);
        EXPECT_EQ(out.v, row.want.v);
        EXPECT_EQ(out.h, row.want.h);
    }
}

TEST(AddToUpdateRects, MergesIntoTwoRectanglesAtTheLeastCost) {
    // An all-zero rectangle marks a slot as unused.
    const CoordRect kFree{0, 0, 0, 0};
    struct Row {
        const char* name;
        CoordRect a, b, r;
        CoordRect wantA, wantB;
    };
    // The trimming rows depend on one span of r lying inside A's: {2, 5, 8, 30} fits A's height,
    // so only the part right of 10 is left to store. The union rows can be checked by area: {0,
    // 12, 10, 20} grows A from 100 to 200, but would grow B from 100 to 110 x 98 = 10780. In the
    // last row joining A and B gives 200, far less than either union with the distant r, and that
    // frees A for it.
    const Row rows[] = {
        {"empty rect changes nothing", {0, 0, 10, 10}, kFree, {5, 5, 5, 9}, {0, 0, 10, 10}, kFree},
        {"free A takes it", kFree, kFree, {1, 2, 3, 4}, {1, 2, 3, 4}, kFree},
        {"covered by A", {0, 0, 10, 10}, kFree, {2, 2, 8, 8}, {0, 0, 10, 10}, kFree},
        {"covered by B", {0, 0, 10, 10}, {0, 50, 10, 60}, {2, 52, 8, 58}, {0, 0, 10, 10}, {0, 50, 10, 60}},
        {"trimmed at A's right then free B", {0, 0, 10, 10}, kFree, {2, 5, 8, 30}, {0, 0, 10, 10}, {2, 10, 8, 30}},
        {"trimmed at A's bottom", {0, 0, 10, 10}, kFree, {5, 0, 20, 10}, {0, 0, 10, 10}, {10, 0, 20, 10}},
        {"union with A is cheapest", {0, 0, 10, 10}, {100, 100, 110, 110}, {0, 12, 10, 20},
         {0, 0, 10, 20}, {100, 100, 110, 110}},
        {"union with B is cheapest", {0, 0, 10, 10}, {100, 100, 110, 110}, {100, 112, 110, 120},
         {0, 0, 10, 10}, {100, 100, 110, 120}},
        {"A and B merge, r takes A", {0, 0, 10, 10}, {0, 11, 10, 20}, {200, 200, 210, 210},
         {200, 200, 210, 210}, {0, 0, 10, 20}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both rectangles are changed in place, so each row works on copies.
        CoordRect a = row.a, b = row.b;
        AddToUpdateRects(row.r, &a, &b);
        EXPECT_TRUE(RectIs(a, row.wantA));
        EXPECT_TRUE(RectIs(b, row.wantB));
    }
}

TEST(RectArea, IsAThirtyTwoBitProduct) {
    // 120000 does not fit in 16 bits; a product cut to that width would come out as 54464.
    EXPECT_EQ(RectArea(CoordRect{0, 0, 300, 400}), 120000);
    EXPECT_EQ(RectArea(CoordRect{-10, -10, 10, 10}), 400);
}

TEST(FillPattern8, AlternatesEvenAndOddRows) {
    Pattern8 pattern{};
    // The function returns the byte for the odd rows.
    EXPECT_EQ(FillPattern8(&pattern, 0xAA, 0x55), 0x55);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(pattern.rows[row], row % 2 == 0 ? 0xAA : 0x55);
    }
}
