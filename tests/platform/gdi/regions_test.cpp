// Regions: combining, kinds, boxes and hit tests.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

// Each row combines two rectangles and checks the kind twice, once as the answer of CombineRgn and
// once as the answer of GetRgnBox on the result, then compares the bounding box edge by edge.
TEST(Regions, CombineRgnAnswersTheKindOfEachResult) {
    UseScreen(64, 48, 8);
    // `box` is the bounding box even for a complex result: joining 0..10 with 5..15 expects
    // 0,0,15,15, although two corners of that box lie outside the region.
    struct Row { int mode; RECT a, b; int kind; RECT box; };
    // Right and bottom edges are exclusive, so rectangles that meet at x = 10 share no pixel:
    // RGN_AND gives NULLREGION, while RGN_OR merges them into the single rectangle 0,0,20,10 and
    // stays SIMPLEREGION.
    const Row rows[] = {
        {RGN_AND, {0, 0, 10, 10}, {5, 5, 15, 15}, SIMPLEREGION, {5, 5, 10, 10}},
        {RGN_AND, {0, 0, 10, 10}, {10, 0, 20, 10}, NULLREGION, {0, 0, 0, 0}},
        {RGN_OR, {0, 0, 10, 10}, {10, 0, 20, 10}, SIMPLEREGION, {0, 0, 20, 10}},
        {RGN_OR, {0, 0, 10, 10}, {5, 5, 15, 15}, COMPLEXREGION, {0, 0, 15, 15}},
        {RGN_XOR, {0, 0, 10, 10}, {0, 0, 10, 10}, NULLREGION, {0, 0, 0, 0}},
        {RGN_XOR, {0, 0, 10, 10}, {0, 0, 5, 10}, SIMPLEREGION, {5, 0, 10, 10}},
        {RGN_DIFF, {0, 0, 10, 10}, {2, 2, 8, 8}, COMPLEXREGION, {0, 0, 10, 10}},
        {RGN_DIFF, {0, 0, 10, 10}, {0, 0, 20, 20}, NULLREGION, {0, 0, 0, 0}},
        {RGN_COPY, {1, 2, 3, 4}, {0, 0, 0, 0}, SIMPLEREGION, {1, 2, 3, 4}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << row.mode << " a.right " << row.a.right << " b.right " << row.b.right);
        HRGN a = CreateRectRgnIndirect(&row.a);
        // RGN_COPY takes only the first source, so the empty `b` of the last row has no effect on
        // its result.
        HRGN b = CreateRectRgnIndirect(&row.b);
        // CombineRgn writes into a region that must already exist; the empty shape given here is
        // replaced.
        HRGN out = CreateRectRgn(0, 0, 0, 0);
        EXPECT_EQ(CombineRgn(out, a, b, row.mode), row.kind);
        RECT box{};
        EXPECT_EQ(GetRgnBox(out, &box), row.kind);
        EXPECT_EQ(box.left, row.box.left);
        EXPECT_EQ(box.top, row.box.top);
        EXPECT_EQ(box.right, row.box.right);
        EXPECT_EQ(box.bottom, row.box.bottom);
        DeleteObject(a);
        DeleteObject(b);
        DeleteObject(out);
    }
}

TEST(Regions, CombineRgnFailsOnAMissingRegionOrMode) {
    UseScreen(64, 48, 8);
    HRGN a = CreateRectRgn(0, 0, 4, 4);
    HRGN out = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(CombineRgn(out, a, nullptr, RGN_OR), ERROR);
    // 9 lies outside the combine modes, which run from RGN_AND to RGN_COPY.
    EXPECT_EQ(CombineRgn(out, a, a, 9), ERROR);
    EXPECT_EQ(CombineRgn(nullptr, a, a, RGN_OR), ERROR);
    // The destination may be one of the sources.
    EXPECT_EQ(CombineRgn(a, a, out, RGN_OR), SIMPLEREGION);
    DeleteObject(a);
    DeleteObject(out);
}

TEST(Regions, HitTestsExcludeTheRightAndBottomEdges) {
    UseScreen(64, 48, 8);
    // The region covers columns 2 to 5 and rows 2 to 4, so (5, 4) is its last pixel.
    HRGN region = CreateRectRgn(2, 2, 6, 5);
    EXPECT_TRUE(PtInRegion(region, 2, 2));
    EXPECT_TRUE(PtInRegion(region, 5, 4));
    EXPECT_FALSE(PtInRegion(region, 6, 4));
    EXPECT_FALSE(PtInRegion(region, 5, 5));
    // `touching` shares just the pixel (5, 4) with the region; `outside` starts at x = 6, the
    // excluded right edge.
    RECT touching{5, 4, 9, 9}, outside{6, 0, 9, 9};
    EXPECT_TRUE(RectInRegion(region, &touching));
    EXPECT_FALSE(RectInRegion(region, &outside));
    // The move by -2, -2 leaves 0,0,4,3, which the EqualRgn checks below rely on.
    EXPECT_EQ(OffsetRgn(region, -2, -2), SIMPLEREGION);
    EXPECT_TRUE(PtInRegion(region, 0, 0));
    HRGN same = CreateRectRgn(0, 0, 4, 3);
    EXPECT_TRUE(EqualRgn(region, same));
    SetRectRgn(same, 0, 0, 4, 4);
    EXPECT_FALSE(EqualRgn(region, same));
    // A reversed rectangle is normalised.
    SetRectRgn(same, 4, 3, 0, 0);
    EXPECT_TRUE(EqualRgn(region, same));
    DeleteObject(region);
    DeleteObject(same);
}

TEST(Regions, FillFrameAndInvertPaintInLogicalUnits) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(6, 5, 1);
    // With the window origin at x = 1, logical column 1 lands on device column 0. The region from
    // 2 to 6 therefore shows up in columns 1 to 4 of the picture.
    SetWindowOrg(canvas.dc, 1, 0);
    HRGN region = CreateRectRgn(2, 1, 6, 5);
    HRGN hole = CreateRectRgn(3, 2, 5, 4);
    // Cutting the hole out leaves a ring one pixel thick; inverting the hole later turns the ring
    // into a solid block.
    CombineRgn(region, region, hole, RGN_DIFF);
    EXPECT_TRUE(FillRgn(canvas.dc, region, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH))));
    EXPECT_EQ(Picture(canvas.dc, 6, 5), Rows({"......", ".####.", ".#..#.", ".#..#.", ".####."}));
    EXPECT_TRUE(InvertRgn(canvas.dc, hole));
    EXPECT_EQ(Picture(canvas.dc, 6, 5), Rows({"......", ".####.", ".####.", ".####.", ".####."}));
    PatBlt(canvas.dc, 1, 0, 6, 5, WHITENESS);
    HRGN block = CreateRectRgn(1, 0, 7, 5);
    // The frame is 2 units wide at the left and right sides but 1 unit high at the top and bottom.
    EXPECT_TRUE(FrameRgn(canvas.dc, block, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)), 2, 1));
    EXPECT_EQ(Picture(canvas.dc, 6, 5), Rows({"######", "##..##", "##..##", "##..##", "######"}));
    DeleteObject(region);
    DeleteObject(hole);
    DeleteObject(block);
}

TEST(SystemColors, StartWithTheDefaultSchemeAndCanBeChanged) {
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(255, 255, 255));
    EXPECT_EQ(GetSysColor(COLOR_WINDOWTEXT), RGB(0, 0, 0));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(192, 192, 192));
    EXPECT_EQ(GetSysColor(COLOR_BTNSHADOW), RGB(128, 128, 128));
    EXPECT_EQ(GetSysColor(COLOR_ACTIVECAPTION), RGB(0, 0, 128));
    EXPECT_EQ(GetSysColor(COLOR_HIGHLIGHT), RGB(0, 0, 128));
    // The count is one past the last valid index, and such an index answers 0.
    EXPECT_EQ(GetSysColor(kSystemColorCount), 0u);
    const int indexes[2] = {COLOR_WINDOW, 99};
    const COLORREF colors[2] = {RGB(1, 2, 3), RGB(4, 5, 6)};
    // COLOR_WINDOW shares the call with index 99, and its change must still take effect.
    SetSysColors(2, indexes, colors);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), RGB(1, 2, 3));
    const COLORREF white = RGB(255, 255, 255);
    // System colours belong to no DC, so the test sets white again itself; a count of 1 uses just
    // the first index.
    SetSysColors(1, indexes, &white);
    EXPECT_EQ(GetSysColor(COLOR_WINDOW), white);
}
