// tests/shell/views/scroll_bar_view_test.cpp: scroll bar objects: their values,
// the parts a press finds, the pending scroll they tell their owner, the
// thumb drag under a scripted press, move and release, and their drawing.
#include <gtest/gtest.h>

#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// A vertical bar 16 wide and 100 high: arrows at 0-16 and 84-100, a track
// of 52 for the thumb, which is 16 long.
constexpr CoordRect kBarBounds = {0, 0, 100, 16};

class ScrollBars : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        bar = Make(kScrollBarClassCode);
        owner = Make(kTestOwnerClassCode);
        Send(bar, msgSetOwner, owner);
        Send(bar, msgAddDependent, owner);
        CoordRect bounds = kBarBounds;
        Send(bar, msgSetRect, &bounds);
        Send(bar, msgSetScrollValues, 0, 52, 0);
        HeardLog().clear();
    }
    intptr_t Press(int16_t v, int16_t h) {
        CoordPoint point{v, h};
        return Send(bar, msgMouseDown, &point, &point, 0, 1);
    }
    intptr_t Hold(int16_t v, int16_t h) {
        CoordPoint point{v, h};
        return Send(bar, msgMouseStillDown, &point, &point, 0);
    }
    intptr_t Release(int16_t v, int16_t h) {
        CoordPoint point{v, h};
        return Send(bar, msgMouseUp, &point, &point, kModifierButtonUp);
    }
    // The change notices the owner heard from the bar: (code, argument).
    std::vector<std::pair<intptr_t, intptr_t>> Notices() {
        std::vector<std::pair<intptr_t, intptr_t>> notices;
        for (const Heard& heard : HeardOf(msgChangeNotice)) notices.emplace_back(heard.args[1], heard.args[2]);
        return notices;
    }
    const ScrollBarObject& Bar() { return *ScrollBarOf(bar); }
    ObjectHandle bar = nullptr;
    ObjectHandle owner = nullptr;
};

TEST_F(ScrollBars, ANewBarIsHorizontalOfKindOneWithNothingPending) {
    ObjectHandle fresh = Make(kScrollBarClassCode);
    const ScrollBarObject& made = *ScrollBarOf(fresh);
    EXPECT_TRUE(RectsEqual(made.view.bounds, (CoordRect{0, 0, 16, 48})));
    EXPECT_EQ(made.kind, kBarKindVertical);
    EXPECT_EQ(made.visible, 1);
    EXPECT_EQ(made.minimum, 0);
    EXPECT_EQ(made.maximum, 0);
    EXPECT_EQ(made.value, 0);
    EXPECT_NE(made.thumbRegion, nullptr);
    int16_t part = -1, value = -1;
    Send(fresh, msgGetScrollAction, &part, &value);
    EXPECT_EQ(part, 0);
    EXPECT_EQ(value, 0);
}

TEST_F(ScrollBars, ValuesAreKeptInOrderAndOnlyAChangeIsRedrawn) {
    struct Row {
        int32_t minimum, maximum, value;
        int16_t storedMinimum, storedMaximum, storedValue;
    };
    const Row rows[] = {
        {0, 10, 5, 0, 10, 5}, {0, 10, -3, 0, 10, 0}, {0, 10, 20, 0, 10, 10}, {5, 2, 1, 5, 5, 5}, {-8, -2, -5, -8, -2, -5},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.minimum * 100 + row.maximum * 10 + row.value);
        HeardLog().clear();
        Send(bar, msgSetScrollValues, row.minimum, row.maximum, row.value);
        EXPECT_EQ(Bar().minimum, row.storedMinimum);
        EXPECT_EQ(Bar().maximum, row.storedMaximum);
        EXPECT_EQ(Bar().value, row.storedValue);
        EXPECT_EQ(HeardOf(msgRedrawArea).size(), 1u);
        HeardLog().clear();
        Send(bar, msgSetScrollValues, row.minimum, row.maximum, row.value);
        EXPECT_TRUE(HeardOf(msgRedrawArea).empty());
    }
}

TEST_F(ScrollBars, APressFindsThePartUnderThePoint) {
    struct Row {
        int16_t v;
        intptr_t part;
        int16_t scrollPart;
    };
    const Row rows[] = {{3, kUpArrowPart, kScrollLineUp},     {95, kDownArrowPart, kScrollLineDown},
                        {20, kThumbPart, kScrollNone},         {70, kPageDownPart, kScrollPageDown},
                        {120, kBarPressOnNothing, kScrollNone}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.v);
        EXPECT_EQ(Press(row.v, 8), row.part);
        EXPECT_EQ(Bar().scrollPart, row.scrollPart);
        EXPECT_EQ(Bar().trackedPart, row.part);
        Release(row.v + 50, 100);
        EXPECT_EQ(Bar().trackedPart, 0);
    }
    Send(bar, msgSetScrollValues, 0, 52, 52);
    EXPECT_EQ(Press(40, 8), kPageUpPart);
    EXPECT_EQ(Bar().scrollPart, kScrollPageUp);
}

// One step per still-down: the owner's new values clear the pending scroll,
// so that the next still-down tells it again.
TEST_F(ScrollBars, AHeldArrowRepeatsOnlyWhileTheOwnerGivesTheBarNewValues) {
    EXPECT_EQ(Press(95, 8), kDownArrowPart);
    EXPECT_EQ(Bar().hilite, kDownArrowPart);
    const std::pair<intptr_t, intptr_t> notice{kScrollPendingCode, kBarKindVertical};
    EXPECT_EQ(Notices(), (std::vector{notice}));
    Hold(95, 8);
    Hold(95, 8);
    EXPECT_EQ(Notices().size(), 1u);
    for (int16_t value = 1; value <= 3; ++value) {
        Send(bar, msgSetScrollValues, 0, 52, value);
        EXPECT_EQ(Bar().scrollPart, kScrollNone);
        Hold(95, 8);
        EXPECT_EQ(Bar().scrollPart, kScrollLineDown);
    }
    EXPECT_EQ(Notices().size(), 4u);
    // Off the part the hilite goes, and no step is made.
    Send(bar, msgSetScrollValues, 0, 52, 4);
    Hold(95, 40);
    EXPECT_EQ(Bar().hilite, 0);
    EXPECT_EQ(Notices().size(), 4u);
    EXPECT_EQ(Release(95, 40), kDownArrowPart);
    EXPECT_EQ(Bar().scrollPart, kScrollNone);
    EXPECT_EQ(Bar().hilite, 0);
}

// The thumb starts at 16 and its outline follows the pointer along the bar.
TEST_F(ScrollBars, AThumbReleasedInTheSlopSetsTheValueInProportionToItsPlace) {
    Send(bar, msgSetScrollValues, 0, 1000, 0);
    HeardLog().clear();
    EXPECT_EQ(Press(20, 8), kThumbPart);
    EXPECT_EQ(Bar().dragging, 1);
    EXPECT_TRUE(RectsEqual(ScrollBarDrag().outline, (CoordRect{16, 1, 32, 15})));
    HeardLog().clear();
    // Across the bar the pointer is held to where the press began.
    Hold(46, 30);
    EXPECT_TRUE(RectsEqual(ScrollBarDrag().outline, (CoordRect{42, 1, 58, 15})));
    ASSERT_EQ(HeardOf(msgAreaChanged).size(), 1u);
    EXPECT_EQ(Bar().value, 0);
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Release(46, 30), kThumbPart);
    EXPECT_EQ(Bar().dragging, 0);
    // (26 x 1000 + 26) / 52
    EXPECT_EQ(Bar().value, 500);
    EXPECT_EQ(Bar().scrollPart, kScrollThumbReleased);
    EXPECT_EQ(Bar().scrollValue, 500);
    EXPECT_EQ(Notices().size(), 1u);
}

// The limit keeps the pointer within 73 of a press 4 into the thumb, which
// puts the outline's top at 69, and the value at the maximum.
TEST_F(ScrollBars, AThumbDraggedPastTheEndStopsAtTheArrow) {
    Send(bar, msgSetScrollValues, 0, 1000, 0);
    Press(20, 8);
    Hold(200, 8);
    EXPECT_TRUE(RectsEqual(ScrollBarDrag().outline, (CoordRect{69, 1, 85, 15})));
    Release(200, 8);
    EXPECT_EQ(Bar().value, 1000);
}

TEST_F(ScrollBars, AThumbDraggedOutOfTheSlopHidesItsOutlineAndChangesNothing) {
    Send(bar, msgSetScrollValues, 0, 1000, 0);
    Press(20, 8);
    Hold(46, 8);
    HeardLog().clear();
    Hold(46, 100);
    EXPECT_EQ(Bar().dragging, 0);
    ASSERT_EQ(HeardOf(msgRedrawArea).size(), 1u);
    EXPECT_TRUE(RectsEqual(HeardOf(msgRedrawArea)[0].rect, ScrollBarDrag().outline));
    Release(46, 100);
    EXPECT_EQ(Bar().value, 0);
    EXPECT_EQ(Bar().scrollPart, kScrollNone);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ScrollBars, AnInactiveBarOrABarWithoutRangeAnswersNoPart) {
    Send(bar, msgActivate, 1);
    Send(bar, msgActivate, 0);
    EXPECT_EQ(Bar().hilite, kHiliteInactive);
    EXPECT_EQ(Press(95, 8), kBarPressOnNothing);
    Release(95, 8);
    Send(bar, msgActivate, 1);
    EXPECT_EQ(Bar().hilite, 0);
    EXPECT_EQ(Press(95, 8), kDownArrowPart);
    Release(95, 8);
    Send(bar, msgSetScrollValues, 3, 3, 3);
    HeardLog().clear();
    EXPECT_EQ(Press(95, 8), kBarPressOnNothing);
    EXPECT_TRUE(Notices().empty());
    Send(bar, msgSetVisible, 0, 0);
    EXPECT_EQ(Press(95, 8), kNoPart);
}

class ScrollBarDrawing : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        window = Make(kWindowObjectClassCode);
        Send(window, msgCreateWindow);
        Send(window, msgOpen);
        record = RecordOf(window);
        bar = Make(kScrollBarClassCode);
        Send(bar, msgSetOwner, window);
        CoordRect bounds = kBarBounds;
        Send(bar, msgSetRect, &bounds);
        Send(bar, msgSetScrollValues, 0, 52, 0);
        Fill(record, RGB(255, 0, 0));
        SetCurrentPort(&record->port);
    }
    void Draw(CoordRect update) { Send(bar, msgDraw, &update); }
    char At(int16_t v, int16_t h) { return PictureOf(record, CoordRect{v, h, static_cast<int16_t>(v + 1), static_cast<int16_t>(h + 1)})[0]; }
    ObjectHandle window = nullptr;
    ObjectHandle bar = nullptr;
    WindowPortRecord* record = nullptr;
};

TEST_F(ScrollBarDrawing, AnUpdateInsideTheTrackDrawsOnlyTheTrackAndThumb) {
    Draw(CoordRect{40, 4, 60, 12});
    EXPECT_EQ(At(5, 5), 'r');    // the up arrow's box is left
    EXPECT_EQ(At(95, 5), 'r');   // and the down arrow's
    EXPECT_EQ(At(50, 8), 'l');   // the track is light grey
    EXPECT_EQ(At(50, 0), '#');   // the frame around the bar
    Draw(CoordRect{0, 0, 100, 16});
    EXPECT_NE(At(5, 5), 'r');
    EXPECT_EQ(At(0, 8), '#');
}

// Row 7 of the up arrow covers columns 4 to 10: black when the bar can
// scroll, grey over a white shadow one unit right and down when it cannot.
TEST_F(ScrollBarDrawing, ABarWithoutRangeShowsAWhiteTrackAndEngravedArrows) {
    Draw(CoordRect{0, 0, 100, 16});
    EXPECT_EQ(At(7, 7), '#');
    Send(bar, msgSetScrollValues, 0, 0, 0);
    Fill(record, RGB(255, 0, 0));
    Draw(CoordRect{0, 0, 100, 16});
    EXPECT_EQ(At(50, 8), '.');
    EXPECT_EQ(At(7, 7), 'd');
    EXPECT_EQ(At(8, 11), '.');
}

TEST_F(ScrollBarDrawing, ABarTooSmallForItsArrowsIsErasedAndFramedAndHasNoParts) {
    CoordRect tiny{0, 0, 16, 16};
    Send(bar, msgSetRect, &tiny);
    Fill(record, RGB(255, 0, 0));
    Draw(tiny);
    EXPECT_EQ(At(0, 0), '#');
    EXPECT_EQ(At(8, 8), '.');
    EXPECT_EQ(At(8, 17), 'r');
    CoordPoint inside{8, 8};
    EXPECT_EQ(ScrollBarObjectProc(kControlHitTest, bar, reinterpret_cast<intptr_t>(&inside)), 0);
    // The thumb region outlives the bar's shrinking and is freed with it.
    EXPECT_NE(ScrollBarOf(bar)->thumbRegion, nullptr);
}

}  // namespace
}  // namespace window_test
