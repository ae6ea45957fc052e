// tests/shell/windows/window_dragging_test.cpp: a window dragged by its outline over
// the frame window, on the virtual clock.
#include <algorithm>

#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

class Dragging : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        frame = MakeFrame();
        CoordRect all{0, 0, 200, 300};
        SetCurrentPort(&frame->port);
        RectErase(&all);
        dragged = MakeWindow("Strip", CoordRect{30, 20, 60, 220}, true, nullptr, kDefinitionThinBorder);
    }
    RECT ScreenRect() const {
        RECT rect;
        GetWindowRect(dragged->frameWindow, &rect);
        return rect;
    }
    // Presses at (x, y) of the screen and moves through the points given,
    // releasing at the last, and drags from the press.
    void DragThrough(int x, int y, std::vector<POINT> points, const CoordRect* limit = nullptr) {
        // The release of an earlier drag waits for the event loop; drop it.
        MSG waiting;
        while (PeekMessage(&waiting, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        }
        Press(x, y);
        for (size_t i = 0; i + 1 < points.size(); ++i) Move(points[i].x, points[i].y, 20);
        Release(points.back().x, points.back().y, 20);
        MSG press;
        PeekMessage(&press, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE);
        DragWindowPort(dragged, CoordPoint{static_cast<int16_t>(y), static_cast<int16_t>(x)}, limit);
    }

    WindowPortRecord* frame = nullptr;
    WindowPortRecord* dragged = nullptr;
};

TEST_F(Dragging, TheWindowMovesUpOrDownByTheDistanceDraggedAndKeepsItsLeftEdge) {
    const RECT before = ScreenRect();
    const int x = before.left + 50;
    const int y = before.top + 10;
    DragThrough(x, y, {{x + 15, y + 20}, {x + 40, y + 35}});
    const RECT after = ScreenRect();
    EXPECT_EQ(after.left, before.left);
    EXPECT_EQ(after.top, before.top + 35);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);

    DragThrough(x, after.top + 10, {{x - 30, after.top - 5}});
    EXPECT_EQ(ScreenRect().top, after.top - 15);
    EXPECT_EQ(ScreenRect().left, before.left);
}

TEST_F(Dragging, ADragThatEndsWhereItBeganLeavesTheWindowAndTheFrameAsTheyWere) {
    const RECT before = ScreenRect();
    const int x = before.left + 50;
    const int y = before.top + 10;
    const std::vector<std::string> frameBefore = PixelRows(before.left - 5, before.bottom + 1, 220, 80);
    device->isRecording = true;
    DragThrough(x, y, {{x, y + 60}, {x, y}});
    device->isRecording = false;
    EXPECT_EQ(ScreenRect().top, before.top);
    // The outline went down with the pointer and was taken away again.
    const int shownBottom = before.bottom + 60 - 1;
    EXPECT_TRUE(std::any_of(device->changes.begin(), device->changes.end(), [&](const RECT& change) {
        return change.top <= shownBottom && shownBottom < change.bottom && change.left <= before.left &&
               before.right <= change.right;
    }));
    EXPECT_EQ(PixelRows(before.left - 5, before.bottom + 1, 220, 80), frameBefore);
}

TEST_F(Dragging, TheLimitStopsThePointerAndSoTheWindow) {
    const RECT before = ScreenRect();
    const int x = before.left + 50;
    const int y = before.top + 10;
    const CoordRect limit{static_cast<int16_t>(y - 10), 0, static_cast<int16_t>(y + 21), 640};
    DragThrough(x, y, {{x, y + 50}}, &limit);
    EXPECT_EQ(ScreenRect().top, before.top + 20);
    DragThrough(x, y + 20, {{x, y - 100}}, &limit);
    EXPECT_EQ(ScreenRect().top, before.top - 10);
}

}  // namespace
}  // namespace dialogs_test
