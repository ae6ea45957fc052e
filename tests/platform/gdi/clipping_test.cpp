// Clipping and coordinates: clip rectangles and regions, origins, SaveDC.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

TEST(Clipping, IntersectAndExcludeNarrowTheClip) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(6, 4, 1);
    // Right and bottom edges are outside a rectangle: this one keeps columns 1 to 4.
    EXPECT_EQ(IntersectClipRect(canvas.dc, 1, 0, 5, 4), SIMPLEREGION);
    // The hole covers columns 2 and 3 of rows 1 and 2. What is left is a ring, no longer one
    // rectangle, hence COMPLEXREGION.
    EXPECT_EQ(ExcludeClipRect(canvas.dc, 2, 1, 4, 3), COMPLEXREGION);
    PatBlt(canvas.dc, 0, 0, 6, 4, BLACKNESS);
    EXPECT_EQ(Picture(canvas.dc, 6, 4), Rows({".####.", ".#..#.", ".#..#.", ".####."}));
    RECT box{};
    // The box bounds the whole ring and says nothing of the hole; PtVisible below does, with (2,
    // 1) inside it and (1, 1) beside it.
    EXPECT_EQ(GetClipBox(canvas.dc, &box), COMPLEXREGION);
    EXPECT_EQ(box.left, 1);
    EXPECT_EQ(box.right, 5);
    EXPECT_FALSE(PtVisible(canvas.dc, 2, 1));
    EXPECT_TRUE(PtVisible(canvas.dc, 1, 1));
    // A null region removes the clip altogether, so the corner cut off by the first call is
    // visible again.
    EXPECT_EQ(SelectClipRgn(canvas.dc, nullptr), SIMPLEREGION);
    EXPECT_TRUE(PtVisible(canvas.dc, 0, 0));
}

TEST(Clipping, TheClipRegionStaysInDeviceUnitsWhenTheOriginMoves) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(6, 2, 1);
    HRGN region = CreateRectRgn(0, 0, 2, 2);
    SelectClipRgn(canvas.dc, region);
    // The DC copied the region: changing it later changes nothing.
    SetRectRgn(region, 0, 0, 6, 2);
    SetWindowOrg(canvas.dc, -2, 0);
    // With the window origin at -2, logical -2 is device column 0, so this fill covers the whole
    // canvas. Just device columns 0 and 1 pass the clip; a clip that moved with the origin would
    // show other columns.
    PatBlt(canvas.dc, -2, 0, 6, 2, BLACKNESS);
    EXPECT_EQ(Picture(canvas.dc, 6, 2), Rows({"##....", "##...."}));
    RECT box{};
    GetClipBox(canvas.dc, &box);
    // GetClipBox answers in logical units: device 0 to 2 becomes -2 to 0.
    EXPECT_EQ(box.left, -2);
    EXPECT_EQ(box.right, 0);
    DeleteObject(region);
}

TEST(Clipping, RestoreDCBringsBackTheClipAndAttributes) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(4, 1, 1);
    int level = SaveDC(canvas.dc);
    IntersectClipRect(canvas.dc, 0, 0, 1, 1);
    SetTextColor(canvas.dc, RGB(1, 2, 3));
    SetWindowOrg(canvas.dc, 5, 5);
    EXPECT_EQ(SaveDC(canvas.dc), level + 1);
    // A negative level counts back from the newest save: -1 is the second, -2 the first. Going
    // back to the first discards both and undoes the changes made between them.
    EXPECT_TRUE(RestoreDC(canvas.dc, -2));
    EXPECT_EQ(GetTextColor(canvas.dc), RGB(0, 0, 0));
    // Both coordinates are packed in one value, so zero means x and y are both back at 0.
    EXPECT_EQ(GetWindowOrg(canvas.dc), 0u);
    PatBlt(canvas.dc, 0, 0, 4, 1, BLACKNESS);
    EXPECT_EQ(Picture(canvas.dc, 4, 1), "####");
    // The restore above used up every saved state, so there is no level 1 left to return to.
    EXPECT_FALSE(RestoreDC(canvas.dc, 1));
}

TEST(Clipping, MappingModesScaleLogicalUnits) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(8, 8, 1);
    // The mode comes first: under MM_TEXT the extents are fixed and setting them has no effect.
    SetMapMode(canvas.dc, MM_ANISOTROPIC);
    SetWindowExt(canvas.dc, 72, 72);
    SetViewportExt(canvas.dc, 300, 150);
    // Each axis has its own scale: x is 72 * 300 / 72 = 300 and y is 144 * 150 / 72 = 300.
    POINT p{72, 144};
    LPtoDP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 300);
    DPtoLP(canvas.dc, &p, 1);
    EXPECT_EQ(p.x, 72);
    EXPECT_EQ(p.y, 144);
    SetViewportOrg(canvas.dc, 2, 1);
    SetWindowOrg(canvas.dc, 72, 0);
    POINT q{72, 0};
    // The window origin is taken off before scaling and the viewport origin added after: (72 - 72)
    // * 300 / 72 + 2 = 2, and 0 + 1 = 1.
    LPtoDP(canvas.dc, &q, 1);
    EXPECT_EQ(q.x, 2);
    EXPECT_EQ(q.y, 1);
    EXPECT_EQ(SetMapMode(canvas.dc, MM_TEXT), MM_ANISOTROPIC);
}

TEST(Clipping, ScrollDCMovesBitsAndAnswersTheUncoveredArea) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(4, 3, 1);
    SetPixel(canvas.dc, 0, 0, RGB(0, 0, 0));
    SetPixel(canvas.dc, 1, 1, RGB(0, 0, 0));
    RECT all{0, 0, 4, 3};
    // ScrollDC fills a region that must already exist, so an empty one is made for it.
    HRGN update = CreateRectRgn(0, 0, 0, 0);
    RECT updateRect{};
    // The bits move by (2, 1): the black pixel at (0, 0) lands on (2, 1), and the one at (1, 1) on
    // (3, 2).
    ASSERT_TRUE(ScrollDC(canvas.dc, 2, 1, &all, &all, update, &updateRect));
    // Pixels that nothing landed on keep their old values.
    EXPECT_EQ(Picture(canvas.dc, 4, 3), Rows({"#...", ".##.", "...#"}));
    // The uncovered L: the top row and the two left columns.
    EXPECT_EQ(updateRect.left, 0);
    // The box around the L is the whole canvas, so the box alone cannot show the shape. The three
    // probes below do: one in the top row, one in the left columns, and (2, 1), the first pixel
    // that was covered.
    EXPECT_EQ(updateRect.top, 0);
    EXPECT_EQ(updateRect.right, 4);
    EXPECT_EQ(updateRect.bottom, 3);
    EXPECT_TRUE(PtInRegion(update, 3, 0));
    EXPECT_TRUE(PtInRegion(update, 1, 2));
    EXPECT_FALSE(PtInRegion(update, 2, 1));
    DeleteObject(update);
}
