// tests/shell/windows/window_painting_test.cpp: the update bracket, update areas of
// the current port, and the port kept to the client area.
#include <gtest/gtest.h>

#include "tests/shell/windows/windows_fixture.h"

namespace {

using Painting = WindowManagerTest;

// Gives the bounding rectangle of the visible region, not its shape; the tests here use plain
// rectangles, for which the two agree.
CoordRect VisibleBounds(const WindowPortRecord* record) { return RegionBounds(record->port.visRegion); }

TEST_F(Painting, TheBracketCutsTheVisibleRegionToTheAreaBeingPaintedAndGivesItBack) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 110, 210});
    // RECT runs left, top, right, bottom and CoordRect top, left, bottom, right, so this area
    // comes back as {30, 20, 50, 60}.
    RECT stale{20, 30, 60, 50};
    // Clears the update area left over from creation; otherwise the stale rectangle would be
    // merged into a larger one.
    ValidateRect(child->frameWindow, nullptr);
    InvalidateRect(child->frameWindow, &stale, FALSE);
    GraphicsPort* current = &frame->port;
    SetCurrentPort(current);
    BeginWindowUpdate(child);
    EXPECT_TRUE(RectsEqual(RegionBounds(child->updateRegion), (CoordRect{30, 20, 50, 60})));
    EXPECT_TRUE(RectsEqual(VisibleBounds(child), (CoordRect{30, 20, 50, 60})));
    EXPECT_EQ(CurrentPort(), current);  // the record's port only for the conversion
    EndWindowUpdate(child);
    // The child was asked for as {10, 10, 110, 210}, so its whole client area is 100 high and 200
    // wide, counted from 0, 0.
    EXPECT_TRUE(RectsEqual(VisibleBounds(child), (CoordRect{0, 0, 100, 200})));
    RECT left;
    // Nothing may be left to paint after the bracket, or the window would keep being asked to
    // paint again.
    EXPECT_FALSE(GetUpdateRect(child->frameWindow, &left, FALSE));
    // Both halves of the bracket must accept a null record without failing.
    BeginWindowUpdate(nullptr);
    EndWindowUpdate(nullptr);
}

TEST_F(Painting, InvalidatingAndValidatingWorkOnTheCurrentPortsWindow) {
    MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 110, 210});
    ValidateRect(child->frameWindow, nullptr);
    // The two port calls below take no window; they act on whichever port is current, so it has to
    // be set before them.
    SetCurrentPort(&child->port);
    // Top 5, left 6, bottom 15, right 26: the platform reports it as left 6, top 5, right 26,
    // bottom 15.
    InvalidatePortRect(CoordRect{5, 6, 15, 26});
    RECT update;
    ASSERT_TRUE(GetUpdateRect(child->frameWindow, &update, FALSE));
    EXPECT_EQ(update.left, 6);
    EXPECT_EQ(update.top, 5);
    EXPECT_EQ(update.right, 26);
    EXPECT_EQ(update.bottom, 15);
    ValidatePortRect(CoordRect{0, 0, 100, 200});
    EXPECT_FALSE(GetUpdateRect(child->frameWindow, &update, FALSE));
}

TEST_F(Painting, AHiddenWindowsPortSeesNothing) {
    MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 110, 210});
    EXPECT_TRUE(RectsEqual(VisibleBounds(child), (CoordRect{0, 0, 100, 200})));
    HideWindowPort(child);
    // Hiding empties the visible region but leaves the port rectangle alone, so the size is still
    // known and revealing can give the full area back.
    EXPECT_TRUE(RegionIsEmpty(child->port.visRegion));
    EXPECT_TRUE(RectsEqual(child->port.portRect, (CoordRect{0, 0, 100, 200})));
    RevealWindow(child);
    EXPECT_TRUE(RectsEqual(VisibleBounds(child), (CoordRect{0, 0, 100, 200})));
}

// White over black inside the rectangle only, and the reset colours after.
TEST_F(Painting, PaintRectWhitePaintsOnlyItsRectangleAndResetsTheColors) {
    MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 60});
    SetCurrentPort(&child->port);
    CoordRect whole{0, 0, 50, 50};
    // Blackens the whole client area first, so that white pixels can come from PaintRectWhite
    // alone.
    RectPaint(&whole);
    ResetColors();
    // The colours are read after the reset and compared at the end, which shows that painting
    // white leaves the port with the reset colours.
    const auto fore = child->port.foreColor;
    const auto back = child->port.backColor;
    PaintRectWhite(CoordRect{10, 20, 15, 30});
    HDC dc = GetDC(child->clientWindow);
    struct Row {
        int x;
        int y;
        COLORREF color;
    };
    // The painted rectangle has top 10, left 20, bottom 15 and right 30. Its right and bottom
    // edges are not part of it, so x runs from 20 to 29 and y from 10 to 14; the black rows lie
    // one pixel outside each side.
    const Row rows[] = {{20, 10, RGB(255, 255, 255)}, {29, 14, RGB(255, 255, 255)}, {19, 10, RGB(0, 0, 0)},
                        {30, 14, RGB(0, 0, 0)},       {20, 15, RGB(0, 0, 0)},       {20, 9, RGB(0, 0, 0)}};
    for (const Row& row : rows) {
        // Packs the point into one number for the failure message: 29, 14 shows as 2914.
        SCOPED_TRACE(row.x * 100 + row.y);
        EXPECT_EQ(GetPixel(dc, row.x, row.y) & 0xFFFFFF, row.color);
    }
    ReleaseDC(child->clientWindow, dc);
    EXPECT_EQ(child->port.foreColor, fore);
    EXPECT_EQ(child->port.backColor, back);
}

TEST_F(Painting, ThePortsBitsSpanTheScreenFromItsOrigin) {
    WindowPortRecord* frame = MakeFrame();
    // Starts from bounds with a negative origin, so both the origin and the size have to be
    // replaced.
    frame->port.portBits.bounds = CoordRect{-5, -5, 5, 5};
    SetPortBoundsToScreen(frame);
    EXPECT_TRUE(RectsEqual(frame->port.portBits.bounds, (CoordRect{0, 0, 480, 640})));
    CoordRect rect;
    // GetCurrentPortRect reads the current port, so the frame's port must be made current before
    // the call.
    SetCurrentPort(&frame->port);
    GetCurrentPortRect(&rect);
    EXPECT_TRUE(RectsEqual(rect, frame->port.portRect));
}

}  // namespace
