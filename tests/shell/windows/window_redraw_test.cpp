// tests/shell/windows/window_redraw_test.cpp: how a window object draws what its
// views ask for: at once, or collected while a drawing batch is open or the
// screen is locked and drawn when the last batch closes; directly or through
// its offscreen world; and the margins around a document's content.
#include <gtest/gtest.h>

#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Starts from an open document window filled with red and an empty message log. In the pictures r
// is a pixel still red from the fill, # is what the content drew and . is white left by the window
// itself. Rectangles are top, left, bottom, right with the last two excluded, so {1, 2, 3, 5} is
// rows 1 and 2, columns 2 to 4.
class Redrawing : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        window = MakeDocumentWindow(&content);
        record = RecordOf(window);
        Send(window, msgOpen);
        Fill(record, RGB(255, 0, 0));
        // Cleared last, so that what the content heard while the window opened does not count as
        // drawing of the test.
        HeardLog().clear();
    }
    // Gathers from the log since it was last cleared, so a test that counts a second round of
    // drawing must clear the log first.
    std::vector<CoordRect> Drawn() {
        std::vector<CoordRect> drawn;
        for (const Heard& heard : HeardOf(msgDraw)) drawn.push_back(heard.rect);
        return drawn;
    }
    void Redraw(CoordRect rect) { Send(window, msgRedrawArea, &rect, 0); }
    // Tests point by point, so several areas may share the work and need not match the rectangle.
    // {1, 1, 3, 3} asks for four points; an empty rectangle counts as covered.
    static bool Covers(const std::vector<CoordRect>& drawn, const CoordRect& rect) {
        for (int16_t v = rect.top; v < rect.bottom; ++v) {
            for (int16_t h = rect.left; h < rect.right; ++h) {
                bool isCovered = false;
                for (const CoordRect& area : drawn) isCovered = isCovered || RectHasPoint(CoordPoint{v, h}, area);
                if (!isCovered) return false;
            }
        }
        return true;
    }
    ObjectHandle window = nullptr;
    ObjectHandle content = nullptr;
    WindowPortRecord* record = nullptr;
};

TEST_F(Redrawing, OutsideABatchAnAreaIsDrawnAtOnceIntoTheWindow) {
    Redraw(CoordRect{1, 2, 3, 5});
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(RectsEqual(Drawn()[0], (CoordRect{1, 2, 3, 5})));
    EXPECT_EQ(Picture(record, 6, 4),
              "rrrrrr\n"
              "rr###r\n"
              "rr###r\n"
              "rrrrrr\n");
    // A clip pushed for the drawing must be popped again, or it would narrow later drawing.
    EXPECT_EQ(ClipStackDepth(), 0);
}

TEST_F(Redrawing, AnAreaIsErasedFirstUnlessTheWindowIsToldNotTo) {
    // Content that draws nothing shows what the window did itself.
    Send(window, msgSetContentView, Make(kRectViewClassCode));
    Redraw(CoordRect{0, 0, 2, 2});
    Send(window, msgSetEraseOnRedraw, 0);
    // The same kind of request now leaves columns 2 and 3 red, where the first one turned columns
    // 0 and 1 white.
    Redraw(CoordRect{0, 2, 2, 4});
    EXPECT_EQ(Picture(record, 5, 3),
              "..rrr\n"
              "..rrr\n"
              "rrrrr\n");
}

TEST_F(Redrawing, RequestsOfABatchAreDrawnOnceWhenTheLastBatchEnds) {
    Send(window, msgDrawingBatch, kBatchBegin);
    // Batches nest: two begins need two ends, and the first end draws nothing.
    Send(window, msgDrawingBatch, kBatchBegin);
    // The first two overlap at the point (1, 1) and the third lies far away. Two draws at most
    // means that some were merged; the coverage check sees that merging lost no area.
    const CoordRect asked[] = {{0, 0, 2, 2}, {1, 1, 3, 3}, {20, 40, 22, 42}};
    for (const CoordRect& rect : asked) Redraw(rect);
    Send(window, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(Drawn().empty());
    Send(window, msgDrawingBatch, kBatchEnd);
    const std::vector<CoordRect> drawn = Drawn();
    EXPECT_GE(drawn.size(), 1u);
    EXPECT_LE(drawn.size(), 2u);
    for (const CoordRect& rect : asked) {
        SCOPED_TRACE(rect.top);
        EXPECT_TRUE(Covers(drawn, rect));
    }
    // Nothing is left pending for the next batch.
    HeardLog().clear();
    Send(window, msgDrawingBatch, kBatchBegin);
    Send(window, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Redrawing, AnEndWithoutABeginLeavesTheNextBatchCollecting) {
    // Were the stray end counted, the following begin would merely bring the depth back to zero
    // and the request would be drawn at once.
    Send(window, msgDrawingBatch, kBatchEnd);
    Send(window, msgDrawingBatch, kBatchBegin);
    Redraw(CoordRect{0, 0, 2, 2});
    EXPECT_TRUE(Drawn().empty());
    Send(window, msgDrawingBatch, kBatchEnd);
    EXPECT_EQ(Drawn().size(), 1u);
}

TEST_F(Redrawing, WhileTheScreenIsLockedRequestsWaitForABatchEndAfterUnlocking) {
    Application().lockScreen = 1;
    Redraw(CoordRect{0, 0, 2, 2});
    Send(window, msgDrawingBatch, kBatchBegin);
    // This end closes the last batch, yet it must keep the area pending because of the lock. The
    // empty batch after unlocking then draws it.
    Send(window, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(Drawn().empty());
    Application().lockScreen = 0;
    Send(window, msgDrawingBatch, kBatchBegin);
    Send(window, msgDrawingBatch, kBatchEnd);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(RectsEqual(Drawn()[0], (CoordRect{0, 0, 2, 2})));
}

TEST_F(Redrawing, AnIconicWindowDrawsNothingAndCollectsNothing) {
    ShowWindow(record->frameWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsWindowObjectIconic(window));
    Redraw(CoordRect{0, 0, 2, 2});
    Send(window, msgDrawingBatch, kBatchBegin);
    Redraw(CoordRect{4, 4, 6, 6});
    // Restored before the batch ends, so that an area collected while iconic would be drawn now
    // and show.
    ShowWindow(record->frameWindow, SW_RESTORE);
    Send(window, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(Redrawing, AChangedAreaDrawsTheOldAndTheNewPlaces) {
    CoordRect old{0, 0, 1, 2};
    CoordRect moved{2, 3, 3, 5};
    Send(window, msgAreaChanged, &old, &moved, 0);
    EXPECT_EQ(Picture(record, 6, 4),
              "##rrrr\n"
              "rrrrrr\n"
              "rrr##r\n"
              "rrrrrr\n");
    // A view's scroll is redrawn by its window.
    HeardLog().clear();
    CoordRect scrolled{0, 0, 4, 4};
    // The whole scrolled area is drawn again, not just the strip that the scroll lays bare.
    Send(window, msgScrollArea, &scrolled, 1, 0, content);
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(RectsEqual(Drawn()[0], scrolled));
}

// The area goes into the world first and reaches the screen by a copy.
TEST_F(Redrawing, AWindowDrawingOffscreenShowsWhatWasDrawnIntoItsWorld) {
    Send(window, msgSetOffscreen, 1);
    Handle world = nullptr;
    Send(window, msgGetOffscreenWorld, &world);
    ASSERT_NE(world, nullptr);
    // The message gives width before height, so 40, 20 becomes the bounds {0, 0, 20, 40}.
    Send(window, msgWindowMoved, 40, 20);
    CoordRect bounds{};
    GetOffscreenWorldBounds(world, &bounds);
    EXPECT_TRUE(RectsEqual(bounds, (CoordRect{0, 0, 20, 40})));
    Redraw(CoordRect{1, 1, 3, 4});
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_EQ(Picture(record, 6, 4),
              "rrrrrr\n"
              "r###rr\n"
              "r###rr\n"
              "rrrrrr\n");
    EXPECT_EQ(GetWorldRedrawFlag(world), 0);
    Send(window, msgSetOffscreen, 0);
    // The variable still holds the old handle here, so the null must come from the answer.
    Send(window, msgGetOffscreenWorld, &world);
    EXPECT_EQ(world, nullptr);
}

TEST_F(Redrawing, AnUpdatePaintsTheMarginsInTheWindowColorAroundTheContent) {
    CoordRect contentRect{0, 0, 2, 3};
    Send(content, msgSetRect, &contentRect);
    Fill(record, RGB(255, 0, 0));
    HeardLog().clear();
    Application().windowColor = 0;  // white
    CoordRect whole{0, 0, 4, 6};
    Send(window, msgUpdateWithRect, &whole);
    // The content is asked for its own 2 rows by 3 columns, not for the whole update; the rest of
    // the 4 by 6 area is margin.
    ASSERT_EQ(Drawn().size(), 1u);
    EXPECT_TRUE(RectsEqual(Drawn()[0], contentRect));
    EXPECT_EQ(Picture(record, 6, 4),
              "###...\n"
              "###...\n"
              "......\n"
              "......\n");
    // Told to leave them, the window paints no margins.
    Fill(record, RGB(255, 0, 0));
    Send(window, msgSetLeaveMargins, 1);
    Send(window, msgUpdateWithRect, &whole);
    EXPECT_EQ(Picture(record, 6, 4),
              "###rrr\n"
              "###rrr\n"
              "rrrrrr\n"
              "rrrrrr\n");
}

}  // namespace
}  // namespace window_test
