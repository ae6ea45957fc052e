// tests/shell/windows/window_placement_test.cpp: placing, moving, sizing and
// restyling windows, and finding windows by place.
#include <gtest/gtest.h>

#include "tests/shell/windows/windows_fixture.h"

namespace {

using Placement = WindowManagerTest;

// The outer rectangle in screen coordinates, with borders and caption included.
RECT OuterOf(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// A client rectangle starts at 0, 0, so right and bottom can be read directly as width and height.
RECT ClientOf(HWND window) {
    RECT rect;
    GetClientRect(window, &rect);
    return rect;
}

// Whether the window manager said it was placing, at each WM_MOVE and WM_SIZE.
std::vector<bool> gPlacingSeen;
// The procedure that was in place before the watcher. It is kept at file level because a window
// procedure is a plain function and cannot reach the test's own variables.
WNDPROC gPlainProcedure = nullptr;
// Notes the placing state while the message is being handled, then passes the message on, so the
// window manager's own handling still takes place.
LRESULT PlacingWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_MOVE || message == WM_SIZE) gPlacingSeen.push_back(IsPlacingWindow());
    return CallWindowProc(gPlainProcedure, window, message, wParam, lParam);
}

TEST_F(Placement, PlacingMovesAndSizesAsAskedAndSaysSoToTheWindowProcedures) {
    WindowPortRecord* frame = MakeFrame();
    HWND window = frame->frameWindow;
    gPlainProcedure = reinterpret_cast<WNDPROC>(SetWindowLong(window, GWL_WNDPROC,
                                                              reinterpret_cast<intptr_t>(PlacingWatcher)));
    gPlacingSeen.clear();
    RECT before = OuterOf(window);
    // The flags decide which arguments count. With kPlaceMove alone the 300 and 200 are ignored;
    // with kPlaceSize alone, further down, the position 0, 0 is ignored and the window stays at
    // 11, 12.
    EXPECT_TRUE(PlaceWindow(window, HWND_TOP, 11, 12, 300, 200, kPlaceMove));  // the size is not asked for
    RECT moved = OuterOf(window);
    EXPECT_EQ(moved.left, 11);
    EXPECT_EQ(moved.top, 12);
    EXPECT_EQ(moved.right - moved.left, before.right - before.left);
    PlaceWindow(window, HWND_TOP, 0, 0, 300, 200, kPlaceSize);
    RECT sized = OuterOf(window);
    EXPECT_EQ(sized.left, 11);
    EXPECT_EQ(sized.right - sized.left, 300);
    EXPECT_EQ(sized.bottom - sized.top, 200);
    // A loop over an empty list would pass without testing anything, so at least one message must
    // have been seen.
    ASSERT_FALSE(gPlacingSeen.empty());
    for (bool seen : gPlacingSeen) EXPECT_TRUE(seen);
    // The state lasts for the length of the PlaceWindow call and is cleared once it returns.
    EXPECT_FALSE(IsPlacingWindow());
    // The user's own moves are not the window manager's.
    gPlacingSeen.clear();
    // Calls the platform directly, past PlaceWindow, just as dragging the window would; the
    // watcher must then see false.
    SetWindowPos(window, nullptr, 40, 40, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    ASSERT_FALSE(gPlacingSeen.empty());
    EXPECT_FALSE(gPlacingSeen[0]);
    // Puts the first procedure back, so messages sent while the window is closed later no longer
    // go through the watcher.
    SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<intptr_t>(gPlainProcedure));
}

TEST_F(Placement, PlacingCanShowHideAndReorder) {
    MakeFrame();
    WindowPortRecord* a = MakeWindow("A", CoordRect{10, 10, 60, 110});
    // kFrontOfList puts B before A, although A was made first; the titles are listed from front to
    // back.
    WindowPortRecord* b = MakeWindow("B", CoordRect{20, 20, 70, 120}, true, kFrontOfList);
    ASSERT_EQ(ChildOrderTitles(), (std::vector<std::string>{"B", "A"}));
    PlaceWindow(b->frameWindow, HWND_BOTTOM, 0, 0, 0, 0, kPlaceZOrder);
    EXPECT_EQ(ChildOrderTitles(), (std::vector<std::string>{"A", "B"}));
    // Hiding clears WS_VISIBLE but does not take the window out of the child order, so B is still
    // listed.
    PlaceWindow(b->frameWindow, a->frameWindow, 0, 0, 0, 0, kPlaceHide);
    EXPECT_EQ(GetWindowLong(b->frameWindow, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(ChildOrderTitles(), (std::vector<std::string>{"A", "B"}));  // no z-order asked
    // Flags can be combined: one call both shows B and brings it to the front.
    PlaceWindow(b->frameWindow, HWND_TOP, 0, 0, 0, 0, kPlaceShow | kPlaceZOrder);
    EXPECT_NE(GetWindowLong(b->frameWindow, GWL_STYLE) & WS_VISIBLE, 0);
    EXPECT_EQ(ChildOrderTitles(), (std::vector<std::string>{"B", "A"}));
}

TEST_F(Placement, MovingAndSizingGoThroughTheRecord) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 110});
    // The horizontal position comes first here, unlike in CoordRect, where top precedes left.
    MoveWindowPort(child, 33, 44, false);
    CoordPoint origin{};
    ASSERT_TRUE(GetWindowOrigin(child, &origin));
    EXPECT_EQ(origin.h, 33);
    EXPECT_EQ(origin.v, 44);
    // The size asked for is that of the client area, 150 wide and 90 high; the outer window is
    // larger by its borders and caption.
    SizeWindowPort(child, 150, 90);
    RECT client = ClientOf(child->frameWindow);
    EXPECT_EQ(client.right, 150);
    EXPECT_EQ(client.bottom, 90);
    RECT outer = OuterOf(child->frameWindow);
    SizeWindowPort(child, 0, 0);  // nothing
    EXPECT_EQ(OuterOf(child->frameWindow).right, outer.right);
    // The frame window has no parent, so 5, 6 is a place on the screen. With true as the last
    // argument the window is expected in front afterwards.
    MoveWindowPort(frame, 5, 6, true);
    EXPECT_EQ(OuterOf(frame->frameWindow).left, 5);
    EXPECT_EQ(OuterOf(frame->frameWindow).top, 6);
    EXPECT_EQ(FrontWindow(), frame);
    // A null record is answered with false instead of an origin.
    EXPECT_FALSE(GetWindowOrigin(nullptr, &origin));
}

TEST_F(Placement, ChangingTheDefinitionKeepsTheClientArea) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{50, 60, 150, 260});
    // The client area's corner is taken in screen coordinates, since the borders change with the
    // definition. For the contents to stay put, the outer rectangle has to change around them.
    POINT before{0, 0};
    ClientToScreen(child->frameWindow, &before);
    RECT clientBefore = ClientOf(child->frameWindow);
    ChangeWindowDefinition(child, kDefinitionThinBorder, nullptr);
    EXPECT_EQ(child->definition, kDefinitionThinBorder);
    DWORD style = static_cast<DWORD>(GetWindowLong(child->frameWindow, GWL_STYLE));
    // WS_CAPTION is made of two bits, WS_BORDER and WS_DLGFRAME. Masking with it and finding just
    // WS_BORDER proves that there is a border and no caption.
    EXPECT_EQ(style & WS_CAPTION, WS_BORDER);
    EXPECT_EQ(style & WS_THICKFRAME, 0u);
    POINT after{0, 0};
    ClientToScreen(child->frameWindow, &after);
    RECT clientAfter = ClientOf(child->frameWindow);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_EQ(clientAfter.right, clientBefore.right);
    EXPECT_EQ(clientAfter.bottom, clientBefore.bottom);
    // The same definition again changes nothing; a rectangle gives the new
    // client area in the window's own client coordinates.
    RECT outer = OuterOf(child->frameWindow);
    ChangeWindowDefinition(child, kDefinitionThinBorder, nullptr);
    EXPECT_EQ(OuterOf(child->frameWindow).left, outer.left);
    // Top 10, left 20, bottom 60, right 120: the client area should move 20 to the right and 10
    // down from where it is now, and become 100 wide and 50 high.
    CoordRect wanted{10, 20, 60, 120};
    ChangeWindowDefinition(child, kDefinitionDocument, &wanted);
    POINT moved{0, 0};
    ClientToScreen(child->frameWindow, &moved);
    EXPECT_EQ(moved.x, after.x + 20);
    EXPECT_EQ(moved.y, after.y + 10);
    EXPECT_EQ(ClientOf(child->frameWindow).right, 100);
    EXPECT_EQ(ClientOf(child->frameWindow).bottom, 50);
    (void)frame;
}

TEST_F(Placement, TheWindowFrameIsRelativeToTheParentsClientArea) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 110});
    MoveWindowPort(child, 30, 20, false);
    SizeWindowPort(child, 100, 50);
    WindowFrameRecord record{};
    ReadWindowFrame(child->frameWindow, &record);
    RECT outer = OuterOf(child->frameWindow);
    // Left and top are measured from the corner of the parent's client area, so they equal the
    // numbers given to MoveWindowPort. Width and height are those of the outer window, not the 100
    // and 50 asked for the client area.
    EXPECT_EQ(record.left, 30);
    EXPECT_EQ(record.top, 20);
    EXPECT_EQ(record.width, outer.right - outer.left);
    EXPECT_EQ(record.height, outer.bottom - outer.top);
    EXPECT_EQ(record.window, child->frameWindow);
    EXPECT_EQ(record.flags, 0);
    ReadWindowFrame(frame->frameWindow, &record);
    EXPECT_EQ(record.left, OuterOf(frame->frameWindow).left);  // the screen's, without a parent
}

TEST_F(Placement, BoundsAreScreenRectanglesAndOnlyTheWholeScreenCoversIt) {
    WindowPortRecord* frame = MakeFrame();
    SetWindowPos(frame->frameWindow, nullptr, 10, 20, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE);
    CoordRect bounds;
    GetWindowBounds(frame->frameWindow, &bounds);
    // Position and size become edges in top, left, bottom, right order: 20, 10, 20 + 100 = 120, 10
    // + 200 = 210.
    EXPECT_TRUE(RectsEqual(bounds, (CoordRect{20, 10, 120, 210})));
    // A null window stands for the screen itself.
    GetWindowBounds(nullptr, &bounds);
    EXPECT_TRUE(RectsEqual(bounds, (CoordRect{0, 0, 480, 640})));
    EXPECT_FALSE(CoversScreen(frame->frameWindow));
    SetWindowPos(frame->frameWindow, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(CoversScreen(frame->frameWindow));
}

TEST_F(Placement, TheWindowAtAPointIsAPlayersWindowThatDoesNotCoverTheScreen) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 110});
    POINT inside{20, 20};
    // The lookup works in screen coordinates, so the client point is converted first. The casts
    // are needed because a packed point holds two 16-bit halves.
    ClientToScreen(child->frameWindow, &inside);
    WindowPortRecord* found = nullptr;
    EXPECT_EQ(FindWindowAtPoint(PackPoint(static_cast<int16_t>(inside.x), static_cast<int16_t>(inside.y)), &found),
              kInWindowContent);
    EXPECT_EQ(found, child);
    SetCursorPos(inside.x, inside.y);
    // Cleared so that the second lookup, which reads the pointer's position itself, has to fill it
    // in again.
    found = nullptr;
    EXPECT_EQ(FindWindowUnderPointer(&found), kInWindowContent);
    EXPECT_EQ(found, child);
    EXPECT_EQ(FindWindowAtPoint(PackPoint(630, 470), &found), 0);  // the desktop
    // A miss must also reset the result; it still held the child from the lookup before.
    EXPECT_EQ(found, nullptr);
    // A frame that fills the screen counts as background. The point 600, 400 lies on it and well
    // away from the small child, and still no window is reported.
    SetWindowPos(frame->frameWindow, nullptr, 0, 0, 640, 480, SWP_NOZORDER | SWP_NOACTIVATE);
    POINT onFrame{600, 400};
    EXPECT_EQ(FindWindowAtPoint(PackPoint(static_cast<int16_t>(onFrame.x), static_cast<int16_t>(onFrame.y)), &found),
              0);
}

TEST_F(Placement, CentringOverAWindowStaysInsideTheScreen) {
    WindowPortRecord* frame = MakeFrame();
    SetWindowPos(frame->frameWindow, nullptr, 100, 100, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    // A pop-up without border or caption, so its outer size is exactly 100 by 50 and the sums
    // below come out even.
    HWND box = CreateWindow("BUTTON", "box", WS_POPUP | WS_VISIBLE, 0, 0, 100, 50, nullptr, nullptr, nullptr, nullptr);
    CenterWindowOver(box, frame->frameWindow);
    RECT rect = OuterOf(box);
    // Half the difference in size is added to the frame's corner: 100 + (300 - 100) / 2 = 200 and
    // 100 + (200 - 50) / 2 = 175.
    EXPECT_EQ(rect.left, 200);
    EXPECT_EQ(rect.top, 175);
    CenterWindowOver(box, nullptr);  // over the screen
    rect = OuterOf(box);
    // Over the screen: (640 - 100) / 2 = 270 and (480 - 50) / 2 = 215.
    EXPECT_EQ(rect.left, 270);
    EXPECT_EQ(rect.top, 215);
    // Plain centring would put the box at 660, 495, beyond both far edges; it is moved back until
    // its right edge is 640 and its bottom edge 480.
    SetWindowPos(frame->frameWindow, nullptr, 560, 420, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOver(box, frame->frameWindow);  // pulled back at the right and bottom
    rect = OuterOf(box);
    EXPECT_EQ(rect.right, 640);
    EXPECT_EQ(rect.bottom, 480);
    // Centring here would give -200, -125, so both coordinates are raised to 0.
    SetWindowPos(frame->frameWindow, nullptr, -300, -200, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    CenterWindowOver(box, frame->frameWindow);  // and at the left and top
    rect = OuterOf(box);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    DestroyWindow(box);
}

TEST_F(Placement, ClampingAPointKeepsItInsideTheRectangle) {
    struct Row {
        int16_t h, v;
        int16_t clampedH, clampedV;
    };
    // The far edges are outside: h may run from 20 to 39 and v from 10 to 29. An h of 40 becomes
    // 39, and a v of 30 becomes 29.
    const CoordRect rect{10, 20, 30, 40};  // top, left, bottom, right
    const Row rows[] = {
        {25, 15, 25, 15}, {19, 15, 20, 15}, {40, 15, 39, 15}, {25, 9, 25, 10},
        {25, 30, 25, 29}, {-5, -5, 20, 10}, {99, 99, 39, 29}, {20, 10, 20, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.h << "," << row.v);
        int32_t clamped = ClampPackedPoint(rect, PackPoint(row.h, row.v));
        // Each half is unpacked and compared separately. The row with -5, -5 also checks that
        // negative halves keep their sign in the packed form, since a large positive value would
        // be clamped to the far edge.
        EXPECT_EQ(PackedH(clamped), row.clampedH);
        EXPECT_EQ(PackedV(clamped), row.clampedV);
    }
}

TEST_F(Placement, CapturingTheMouseAndReleasingIt) {
    WindowPortRecord* frame = MakeFrame();
    CaptureMouse(frame->frameWindow);
    EXPECT_EQ(GetCapture(), frame->frameWindow);
    // Null releases the capture, so one call serves for both directions.
    CaptureMouse(nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
}

}  // namespace
