// Window DCs on the screen: origin, visible region, reports to the backend.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// Checks drawing through window DCs by reading the fake screen's memory back after each GDI call.
// A test sets the screen up with UseScreen, opens a DC with an origin and a visible region in
// screen coordinates, draws in DC coordinates, and closes the DC at the end. ScreenByte finds a
// byte at y * pitch + x, which is a whole pixel on the 8-bit screens; the 24-bit test reads
// through GetPixel instead.
int ScreenByte(const FakeBackend& screen, int x, int y) { return screen.screen.pixels[static_cast<size_t>(y * screen.screen.pitch + x)]; }

}  // namespace

TEST(WindowDC, DrawsAtItsOriginInsideTheVisibleRegion) {
    FakeBackend& screen = UseScreen(16, 12, 8);
    HRGN visible = CreateRectRgn(2, 2, 10, 8);
    HDC dc = GdiOpenWindowDC(4, 3, visible);
    DeleteObject(visible);  // the DC keeps a copy
    ASSERT_NE(dc, nullptr);
    screen.changes.clear();
    // The fill is far larger than the region on purpose. From origin (4, 3) it is cut to the
    // region (2, 2)-(10, 8), which leaves (4, 3)-(10, 8), with right and bottom exclusive.
    PatBlt(dc, 0, 0, 100, 100, WHITENESS);
    EXPECT_EQ(ScreenByte(screen, 4, 3), 255);
    EXPECT_EQ(ScreenByte(screen, 9, 7), 255);
    EXPECT_EQ(ScreenByte(screen, 10, 7), 0);
    EXPECT_EQ(ScreenByte(screen, 3, 3), 0);
    ASSERT_EQ(screen.changes.size(), 1u);
    EXPECT_EQ(screen.changes[0].left, 4);
    EXPECT_EQ(screen.changes[0].top, 3);
    EXPECT_EQ(screen.changes[0].right, 10);
    EXPECT_EQ(screen.changes[0].bottom, 8);
    RECT box{};
    // The box comes back in DC coordinates, so the origin is taken off the region: 2 - 4 = -2, 2 -
    // 3 = -1 and 10 - 4 = 6.
    GetClipBox(dc, &box);
    // The visible region reaches left of and above the origin.
    EXPECT_EQ(box.left, -2);
    EXPECT_EQ(box.top, -1);
    EXPECT_EQ(box.right, 6);
    GdiCloseWindowDC(dc);
}

TEST(WindowDC, MovingKeepsAttributesAndFollowsTheNewRegion) {
    FakeBackend& screen = UseScreen(16, 12, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    SetTextColor(dc, RGB(9, 9, 9));
    HRGN visible = CreateRectRgn(8, 8, 9, 9);
    GdiMoveWindowDC(dc, 8, 8, visible);
    DeleteObject(visible);
    EXPECT_EQ(GetTextColor(dc), RGB(9, 9, 9));
    // The new region is a single pixel, so of the 16 by 12 screen just (8, 8) may turn white.
    PatBlt(dc, 0, 0, 16, 16, WHITENESS);
    int whites = 0;
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < 16; ++x) whites += ScreenByte(screen, x, y) == 255;
    }
    EXPECT_EQ(whites, 1);
    EXPECT_EQ(ScreenByte(screen, 8, 8), 255);
    GdiCloseWindowDC(dc);
}

TEST(WindowDC, BlitsCopyBetweenTheScreenAndMemoryBothWays) {
    UseScreen(16, 12, 24);
    HDC screen = GdiOpenWindowDC(0, 0, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    HBITMAP old = SelectObject(memory, bitmap);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    HBRUSH oldBrush = SelectObject(memory, red);
    PatBlt(memory, 0, 0, 4, 4, PATCOPY);
    BitBlt(screen, 5, 5, 4, 4, memory, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(255, 0, 0));
    // The copied square covers x from 5 to 8, so 9 is the first column outside it.
    EXPECT_EQ(GetPixel(screen, 9, 5), RGB(0, 0, 0));
    // Overlapping copy on the screen itself.
    BitBlt(screen, 6, 6, 4, 4, screen, 5, 5, SRCCOPY);
    // Pixel (9, 9) takes its red from (8, 8), while (5, 5) lies outside the target square and
    // stays as it was.
    EXPECT_EQ(GetPixel(screen, 9, 9), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 5, 5), RGB(255, 0, 0));
    // The bitmap and brush must leave the DC before they are deleted, so the old objects go back
    // in first.
    SelectObject(memory, oldBrush);
    SelectObject(memory, old);
    DeleteObject(red);
    DeleteObject(bitmap);
    DeleteDC(memory);
    GdiCloseWindowDC(screen);
}
