// tests/shell/views/rect_view_test.cpp: bounds and origin, the notices their
// changes send up the owner chain, hit tests, scrolling, and the redraw of a
// view whose update lock ends with a redraw pending.
#include <gtest/gtest.h>

#include "views_fixture.h"

namespace {

// Sends messages to a rectangular view and reads back what it tells a recorder object set as its
// owner. The usual path is to place the view, clear the log, send one message, then compare the
// logged notices, in order, with the state the view answers. The log is shared by all recorders,
// so a test with a second one tells them apart by the receiver. Rectangles are written top, left,
// bottom, right, and points vertical first.
class RectViews : public ViewRuntime {
protected:
    void SetUp() override {
        ViewRuntime::SetUp();
        view = New(kRectViewClassCode);
        owner = New(kRecorderClassCode);
        Send(view, msgSetOwner, owner);
    }

    CoordRect Bounds() const {
        CoordRect bounds;
        Send(view, msgGetRect, &bounds);
        return bounds;
    }
    CoordPoint Origin() const {
        CoordPoint origin;
        Send(view, msgGetOrigin, &origin);
        return origin;
    }
    // Setting the bounds sends notices and marks the view modified, so the mark and the log are
    // cleared after it, not before. The origin stays as it was.
    void PlaceQuietly(const CoordRect& bounds) {
        Send(view, msgSetRect, &bounds);
        Send(view, msgSetModified, 0);
        Notices().clear();
    }

    ObjectHandle view = nullptr;
    ObjectHandle owner = nullptr;
};

TEST_F(RectViews, ANewViewIsEmptyAtOriginZeroAndNotSelected) {
    ObjectHandle fresh = New(kRectViewClassCode);
    EXPECT_EQ(HandleSize(fresh), static_cast<int32_t>(sizeof(RectViewObject)));
    // The nines make sure that the zeros read below were written by the view.
    CoordRect bounds = {9, 9, 9, 9};
    Send(fresh, msgGetRect, &bounds);
    EXPECT_EQ(bounds, (CoordRect{0, 0, 0, 0}));
    CoordPoint origin = {9, 9};
    Send(fresh, msgGetOrigin, &origin);
    EXPECT_EQ(origin, (CoordPoint{0, 0}));
    EXPECT_EQ(Send(fresh, msgGetSelected), 0);
    EXPECT_EQ(Send(fresh, msgIsEditable), 0);
    EXPECT_EQ(Send(fresh, msgGetOwner), 0);
    // The flag does not keep the number it is given: 0x301 is read back as 1.
    Send(fresh, msgSetSelected, 0x301);
    EXPECT_EQ(Send(fresh, msgGetSelected), 1);
}

// Old and new drawing rectangles go to the owner inside one batch, and the
// view is marked modified.
TEST_F(RectViews, NewBoundsTellTheOwnerBothAreasInsideABatch) {
    PlaceQuietly({10, 20, 50, 80});
    const CoordRect moved = {15, 25, 60, 90};
    Send(view, msgSetRect, &moved);
    EXPECT_EQ(Bounds(), moved);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgDrawingBatch, msgAreaChanged, msgDrawingBatch}));
    EXPECT_EQ(Notices()[0].args[0], kBatchBegin);
    EXPECT_EQ(Notices()[1].rects[0], (CoordRect{10, 20, 50, 80}));
    EXPECT_EQ(Notices()[1].rects[1], moved);
    // The two rectangles take the first two argument places, so the sender is the third.
    EXPECT_EQ(Notices()[1].args[2], Unit(view));
    EXPECT_EQ(Notices()[2].args[0], kBatchEnd);
    EXPECT_EQ(Send(view, msgGetModified), 1);
}

TEST_F(RectViews, TheSameBoundsSendNothingAndDoNotMarkTheView) {
    PlaceQuietly({10, 20, 50, 80});
    // Equal numbers at another address: the view compares the edges, not the pointer.
    const CoordRect same = {10, 20, 50, 80};
    Send(view, msgSetRect, &same);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Send(view, msgGetModified), 0);
}

TEST_F(RectViews, AMovedOriginScrollsTheBoundsByTheDifference) {
    PlaceQuietly({10, 20, 110, 70});
    const CoordPoint down = {30, 0};
    Send(view, msgSetOrigin, &down);
    EXPECT_EQ(Origin(), down);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgDrawingBatch, msgScrollArea, msgDrawingBatch}));
    // The distances come horizontal first, the reverse of CoordPoint, so the move of v from 0 to
    // 30 turns up as 0 - 30 in args[2].
    const Notice& scroll = Notices()[1];
    EXPECT_EQ(scroll.rects[0], (CoordRect{10, 20, 110, 70}));
    EXPECT_EQ(scroll.args[1], 0);    // horizontal: old minus new
    EXPECT_EQ(scroll.args[2], -30);  // vertical: what is shown moves up
    EXPECT_EQ(scroll.args[3], Unit(view));

    Notices().clear();
    Send(view, msgSetOrigin, &down);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(RectViews, ScrollingMovesTheOriginByLinesPagesOrToAValue) {
    struct Row { const char* name; intptr_t bar, part, value; CoordPoint origin; };
    // The view is 100 high and 50 wide, its origin at (v 10, h 20) before each row.
    const Row rows[] = {
        {"line down", 1, 1, 0, {11, 20}},      {"line up", 1, 2, 0, {9, 20}},
        {"page down", 1, 3, 0, {109, 20}},     {"page up", 1, 4, 0, {-89, 20}},
        {"thumb, no limit", 1, 5, -20, {-20, 20}}, {"thumb, 16 bits", 1, 5, 0x10005, {5, 20}},
        {"line right", 2, 1, 0, {10, 21}},     {"page left", 2, 4, 0, {10, -29}},
        {"thumb across", 2, 5, 300, {10, 300}},
    };
    ObjectHandle listener = New(kRecorderClassCode);
    Send(view, msgAddDependent, listener);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlaceQuietly({0, 0, 100, 50});
        // The row before left its own origin behind, so each row sets the start again and then
        // drops the notices of that move.
        const CoordPoint start = {10, 20};
        Send(view, msgSetOrigin, &start);
        Notices().clear();
        EXPECT_EQ(Send(view, msgScroll, row.bar, row.part, row.value), 0);
        EXPECT_EQ(Origin(), row.origin);
        ASSERT_FALSE(Notices().empty());
        // The owner's batch and scroll notices are logged first; the dependent hears of the change
        // last.
        const Notice& last = Notices().back();
        EXPECT_EQ(last.receiver, listener);
        EXPECT_EQ(last.selector, msgChangeNotice);
        EXPECT_EQ(last.args[0], Unit(view));
        EXPECT_EQ(last.args[1], kScrollPositionChangedCode);
        EXPECT_EQ(last.args[2], 0);
    }
}

TEST_F(RectViews, AnUnknownBarOrPartOrNoChangeScrollsNothing) {
    ObjectHandle listener = New(kRecorderClassCode);
    Send(view, msgAddDependent, listener);
    PlaceQuietly({0, 0, 100, 50});
    struct Row { const char* name; intptr_t bar, part, value; };
    // The last row names a valid bar and part, but the origin is already 0, so not even the
    // listener gets a notice.
    const Row rows[] = {{"bar 3", 3, 1, 0}, {"bar 0", 0, 1, 0}, {"scroll part 6", 1, 6, 0},
                        {"scroll part 0", 2, 0, 0}, {"thumb to where it is", 1, 5, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Send(view, msgScroll, row.bar, row.part, row.value);
        EXPECT_EQ(Origin(), (CoordPoint{0, 0}));
        EXPECT_TRUE(Notices().empty());
    }
}

TEST_F(RectViews, ScrollInfoOfAPlainViewIsAllZero) {
    int16_t values[3] = {5, 6, 7};
    EXPECT_EQ(Send(view, msgGetScrollInfo, 1, &values[0], &values[1], &values[2]), 0);
    EXPECT_EQ(values[0], 0);
    EXPECT_EQ(values[1], 0);
    EXPECT_EQ(values[2], 0);
}

TEST_F(RectViews, TheBottomAndRightEdgesAreOutside) {
    PlaceQuietly({10, 20, 50, 80});
    struct Row { const char* name; CoordPoint point; intptr_t inside; };
    // The top and left edges belong to the view, the bottom and right ones do not: with a bottom
    // of 50, v 49 is inside and v 50 is outside.
    const Row rows[] = {
        {"top left", {10, 20}, 1},        {"bottom right", {50, 80}, 0},
        {"last inside", {49, 79}, 1},     {"on the bottom", {50, 30}, 0},
        {"on the right", {20, 80}, 0},    {"above", {9, 30}, 0},
        {"left of it", {20, 19}, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Send(view, msgContainsPoint, &row.point), row.inside);
    }
}

TEST_F(RectViews, ContentRectIsWhatMeetsTheBoundsAndCoversNothing) {
    PlaceQuietly({10, 20, 50, 80});
    struct Row { const char* name; CoordRect area; CoordRect visible; };
    // The last area shares only the edge at 50 with the bounds. That is no overlap, and the result
    // is all zeros, not a flat rectangle at 50.
    const Row rows[] = {
        {"overlapping", {0, 0, 30, 40}, {10, 20, 30, 40}},
        {"inside", {12, 22, 14, 24}, {12, 22, 14, 24}},
        {"missing", {60, 90, 70, 100}, {0, 0, 0, 0}},
        {"touching the bottom", {50, 20, 60, 80}, {0, 0, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoordRect visible = {1, 1, 1, 1};
        CoordRect opaque = {1, 1, 1, 1};
        // The answer is 1 even when nothing is visible, so only the rectangle tells whether the
        // area meets the view.
        EXPECT_EQ(Send(view, msgGetContentRect, &row.area, &visible, &opaque), 1);
        EXPECT_EQ(visible, row.visible);
        EXPECT_EQ(opaque, (CoordRect{0, 0, 0, 0}));
    }
}

// A redraw posted while the view is locked is gathered and shows the whole
// bounds once, when the outermost lock ends.
TEST_F(RectViews, ARedrawUnderTheUpdateLockComesOnceAtTheEnd) {
    PlaceQuietly({10, 20, 50, 80});
    BeginUpdateLock(view);
    BeginUpdateLock(view);
    PostRedraw(view);
    // A flag other than a redraw neither drops the pending redraw nor adds a notice of its own.
    PostUpdateFlags(view, kChangeGeometry);
    PostRedraw(view);
    EndUpdateLock(view);
    EXPECT_TRUE(Notices().empty());
    EndUpdateLock(view);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].receiver, owner);
    EXPECT_EQ(Notices()[0].selector, msgRedrawArea);
    EXPECT_EQ(Notices()[0].rects[0], (CoordRect{10, 20, 50, 80}));
    EXPECT_EQ(Notices()[0].args[1], Unit(view));
}

TEST_F(RectViews, OnlyARedrawFlagRedraws) {
    PlaceQuietly({10, 20, 50, 80});
    BeginUpdateLock(view);
    PostUpdateFlags(view, kChangeGeometry);
    EndUpdateLock(view);
    EXPECT_TRUE(Notices().empty());
    // Outside a lock the redraw goes to the owner at once, with no batch around it.
    PostRedraw(view);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgRedrawArea}));
}

TEST_F(RectViews, AViewWithoutAnOwnerRedrawsNothing) {
    Send(view, msgSetOwner, nullptr);
    const CoordRect bounds = {10, 20, 50, 80};
    Send(view, msgSetRect, &bounds);
    PostRedraw(view);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Bounds(), bounds);
}

}  // namespace
