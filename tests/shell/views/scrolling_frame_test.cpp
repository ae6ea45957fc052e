// tests/shell/views/scrolling_frame_test.cpp: scrolling frames: the layout of the
// content area and the bars, magnification and the mapping between view and
// content coordinates, scrolling within the content, the bars' notices, the
// routing of the mouse, and the redraw requests collected in a batch.
#include <gtest/gtest.h>

#include "tests/golden_image.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Drives a scrolling frame that sits between a test owner, which receives its redraw requests, and
// a test view that plays the content. Show sizes the content, attaches it, lays the frame out and
// clears the log; a test then sends messages and checks the frame's fields, its bars and what the
// owner or the view heard. Mouse points travel down from frame to content coordinates, redraw
// requests travel up the other way, and a bar's pending scroll goes through the frame back to the
// bar as a new value. Two further fixtures cover frames limited by a card and the pixels drawn in
// a window.
class Frames : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        frame = Make(kFrameClassCode);
        owner = Make(kTestOwnerClassCode);
        Send(frame, msgSetOwner, owner);
        view = Make(kTestViewClassCode);
    }
    // The frame at bounds showing a view of the content size.
    void Show(CoordRect bounds, int16_t contentHeight, int16_t contentWidth) {
        // The content has its size before it is attached and before the frame gets its bounds, so
        // the layout that follows can measure it.
        CoordRect content{0, 0, contentHeight, contentWidth};
        Send(view, msgSetRect, &content);
        Send(frame, msgSetActiveView, view, 1);
        Send(frame, msgSetRect, &bounds);
        // A layout for this content even when the bounds are the same.
        PostAllChanges(frame);
        // Attaching and laying out send messages too; clearing the log last leaves a test only
        // those it causes itself.
        HeardLog().clear();
    }
    // A view into the live object, not a copy: it shows later changes and must not be used once
    // the frame is disposed.
    const FrameObject& Frame() { return *FrameOf(frame); }
    CoordPoint Origin() { return Frame().view.origin; }
    CoordRect BarRect(ObjectHandle bar) {
        CoordRect rect{};
        Send(bar, msgGetRect, &rect);
        return rect;
    }
    // The log holds redraw requests for more than one receiver, the frame's own bars and views
    // included in the chain; only those that reached the owner count here, in the order they came.
    std::vector<CoordRect> WindowRedraws() {
        std::vector<CoordRect> rects;
        for (const Heard& heard : HeardOf(msgRedrawArea)) {
            if (heard.receiver == owner) rects.push_back(heard.rect);
        }
        return rects;
    }
    ObjectHandle frame = nullptr;
    ObjectHandle owner = nullptr;
    ObjectHandle view = nullptr;
};

TEST_F(Frames, TheLayoutShowsTheBarsTheContentNeedsWhereTheyFit) {
    struct Row {
        const char* name;
        CoordRect bounds;
        int16_t contentHeight, contentWidth;
        bool hasVertical, hasHorizontal;
        CoordRect contentArea;
    };
    // In the row with content 101 by 90, the height exceeds 100, so the vertical bar comes and
    // leaves a width of 85. The width of 90 would fit in 100 but not in 85, so the horizontal bar
    // comes too and the height also drops to 85.
    const Row rows[] = {
        {"a frame 15 wide has no vertical bar", {0, 0, 100, 15}, 300, 10, false, false, {0, 0, 100, 15}},
        {"a frame 47 high has none, whatever the content", {0, 0, 47, 60}, 300, 200, false, true, {0, 0, 32, 60}},
        {"content as tall as the area", {0, 0, 100, 100}, 100, 50, false, false, {0, 0, 100, 100}},
        {"one unit taller shows the vertical bar", {0, 0, 100, 100}, 101, 50, true, false, {0, 0, 100, 85}},
        {"the horizontal decision takes the bar's 15", {0, 0, 100, 100}, 101, 90, true, true, {0, 0, 85, 85}},
        {"wider only", {0, 0, 100, 100}, 50, 101, false, true, {0, 0, 85, 100}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The same frame serves every row, so bars have to go away as well as appear: the third
        // row loses the horizontal bar of the second.
        Show(row.bounds, row.contentHeight, row.contentWidth);
        EXPECT_EQ(Frame().verticalBar != nullptr, row.hasVertical);
        EXPECT_EQ(Frame().horizontalBar != nullptr, row.hasHorizontal);
        EXPECT_TRUE(RectsEqual(Frame().contentArea, row.contentArea));
    }
}

// With one bar shown the other side still loses 15: the bar stops 14 short
// of the far corner and overlaps the frame's edges by 1.
TEST_F(Frames, ABarAloneStopsShortOfTheCornerAndKnowsItsRangeAndKind) {
    Show({0, 0, 100, 100}, 300, 50);
    ASSERT_NE(Frame().verticalBar, nullptr);
    EXPECT_TRUE(RectsEqual(BarRect(Frame().verticalBar), (CoordRect{-1, 85, 86, 101})));
    const ScrollBarObject& bar = *ScrollBarOf(Frame().verticalBar);
    EXPECT_EQ(bar.kind, kBarKindVertical);
    EXPECT_EQ(bar.minimum, 0);
    // The range is the content beyond the area, 300 - 100. The area keeps its full height because
    // no horizontal bar is shown.
    EXPECT_EQ(bar.maximum, 200);
    EXPECT_EQ(bar.value, 0);
    Show({0, 0, 100, 100}, 50, 300);
    ASSERT_NE(Frame().horizontalBar, nullptr);
    EXPECT_EQ(Frame().verticalBar, nullptr);
    EXPECT_TRUE(RectsEqual(BarRect(Frame().horizontalBar), (CoordRect{85, -1, 101, 86})));
    EXPECT_EQ(ScrollBarOf(Frame().horizontalBar)->kind, kBarKindHorizontal);
}

TEST_F(Frames, BarsThatAreNotAutomaticFollowTheirSettings) {
    Send(frame, msgSetAutoVScroll, 0);
    Send(frame, msgSetAutoHScroll, 0);
    // Content of 10 by 10 needs no bars; with the automatic choice off, they are shown all the
    // same.
    Show({0, 0, 100, 100}, 10, 10);
    EXPECT_NE(Frame().verticalBar, nullptr);
    EXPECT_NE(Frame().horizontalBar, nullptr);
    EXPECT_TRUE(FrameHasBothScrollBars(frame));
    // The setting takes effect at once, without new bounds or a posted change.
    Send(frame, msgSetVScrollBar, 0);
    EXPECT_EQ(Frame().verticalBar, nullptr);
    EXPECT_NE(Frame().horizontalBar, nullptr);
    EXPECT_EQ(Send(frame, msgGetVScrollBar), 0);
    EXPECT_EQ(Send(frame, msgGetAutoVScroll), 0);
    EXPECT_FALSE(FrameHasBothScrollBars(frame));
}

TEST_F(Frames, TheMagnificationIsOneTwoFourEightOrSixteen) {
    Show({0, 0, 100, 100}, 50, 50);
    // Values between two steps go to the nearer one, and a value halfway goes up: 5 gives 4 and 11
    // gives 8, but 3, 6 and 12 give 4, 8 and 16. Anything below 1 gives 1 and anything above 16
    // gives 16.
    const std::pair<intptr_t, intptr_t> rows[] = {{5, 4}, {12, 16}, {0, 1}, {2, 2}, {3, 4},  {6, 8},
                                                  {11, 8}, {100, 16}, {-3, 1}, {1, 1}, {16, 16}};
    for (const auto& [asked, got] : rows) {
        SCOPED_TRACE(asked);
        Send(frame, msgSetScale, asked);
        EXPECT_EQ(Send(frame, msgGetScale), got);
    }
    HeardLog().clear();
    // The last row left the magnification at 16, so this asks for no change and must cause no
    // redraw.
    Send(frame, msgSetScale, 16);
    EXPECT_TRUE(WindowRedraws().empty());
}

TEST_F(Frames, PointsMapBetweenTheViewAndTheContentThroughOriginAndMagnification) {
    Show({0, 0, 100, 100}, 1000, 1000);
    CoordPoint origin{10, 20};
    Send(frame, msgSetOrigin, &origin);
    Send(frame, msgSetScale, 2);
    // The change of magnification must leave the origin alone here, since the rows below are
    // worked out from (10, 20).
    ASSERT_EQ(Origin().v, 10);
    ASSERT_EQ(Origin().h, 20);
    struct Row {
        CoordPoint view;
        intptr_t rounding;
        CoordPoint content;
    };
    // A view coordinate is divided by 2 and added to the origin. For 5, 2.5 rounds to 2 or 3,
    // giving 12 or 13. Rounding down goes toward the lower number, not toward zero: -3 gives -1.5,
    // then -2, so 8, where plain integer division would give 9. An exact quotient is the same both
    // ways.
    const Row rows[] = {{{5, 7}, kRoundDown, {12, 23}}, {{5, 7}, kRoundUp, {13, 24}},
                        {{-3, -1}, kRoundDown, {8, 19}}, {{-3, -1}, kRoundUp, {9, 20}},
                        {{4, 6}, kRoundUp, {12, 23}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.view.v * 100 + row.view.h + row.rounding * 10000);
        CoordPoint point = row.view;
        Send(frame, msgViewToContent, &point, row.rounding);
        EXPECT_EQ(point.v, row.content.v);
        EXPECT_EQ(point.h, row.content.h);
    }
    // The way back multiplies: (12 - 10) x 2 = 4 and (23 - 20) x 2 = 6.
    CoordPoint back{12, 23};
    Send(frame, msgContentToView, &back);
    EXPECT_EQ(back.v, 4);
    EXPECT_EQ(back.h, 6);
    CoordRect visible{};
    Send(frame, msgGetVisibleContent, &visible);
    // Both bars are shown, so the area is 85 each way. 85 / 2 = 42.5 counts as 43, because a
    // content unit that is only partly shown is still visible: 10 + 43 = 53, 20 + 43 = 63.
    EXPECT_TRUE(RectsEqual(visible, (CoordRect{10, 20, 53, 63})));
}

TEST_F(Frames, LinesAndPagesScrollByTheirAmountsAtTheMagnification) {
    Show({0, 0, 100, 100}, 1000, 50);
    CoordPoint origin{100, 0};
    Send(frame, msgSetOrigin, &origin);
    // A page is the area's height less one line of 16: 100 + (100 - 16) = 184.
    Send(frame, msgScroll, kScrollBarVertical, kScrollPageDown, 1);
    EXPECT_EQ(Origin().v, 184);
    Send(frame, msgSetScale, 2);
    // Lines are measured on the screen, so at magnification 2 each is 8 content units: 184 - 3 x 8
    // = 160.
    Send(frame, msgScroll, kScrollBarVertical, kScrollLineUp, 3);
    EXPECT_EQ(Origin().v, 160);
    // A thumb value is already in content units and is not divided by the magnification.
    Send(frame, msgScroll, kScrollBarVertical, kScrollThumbReleased, 37);
    EXPECT_EQ(Origin().v, 37);
    // Part 9 is not one the frame knows, and the origin stays.
    Send(frame, msgScroll, kScrollBarVertical, 9, 1);
    EXPECT_EQ(Origin().v, 37);
}

TEST_F(Frames, TheOriginStaysInTheContentAndAnUnchangedOriginTellsNobody) {
    Show({0, 0, 100, 100}, 1000, 50);
    ObjectHandle dependent = Make(kTestViewClassCode);
    Send(frame, msgAddDependent, dependent);
    CoordPoint far{5000, 5000};
    Send(frame, msgSetOrigin, &far);
    // The limit is the content less the area, 1000 - 100. Across, a content of 50 fits in the area
    // of 85, so the limit there is 0.
    EXPECT_EQ(Origin().v, 900);
    EXPECT_EQ(Origin().h, 0);
    EXPECT_EQ(ScrollBarOf(Frame().verticalBar)->value, 900);
    std::vector<Heard> notices = HeardOf(msgChangeNotice);
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0].args[1], static_cast<intptr_t>(msgScroll));
    HeardLog().clear();
    CoordPoint same{900, 0};
    Send(frame, msgSetOrigin, &same);
    EXPECT_TRUE(HeardOf(msgChangeNotice).empty());
    // The lower limit is 0, even though a plain rectangular view accepts a negative origin.
    CoordPoint before{-40, -40};
    Send(frame, msgSetOrigin, &before);
    EXPECT_EQ(Origin().v, 0);
}

// The bar tells its pending scroll; the frame scrolls and gives the bar its
// new value, which clears the pending part for the next step.
TEST_F(Frames, AnArrowOfTheFramesBarScrollsTheFrameOneLineAStep) {
    Show({0, 0, 100, 100}, 1000, 50);
    ObjectHandle bar = Frame().verticalBar;
    ASSERT_NE(bar, nullptr);
    // The bar covers v -1 to 86 and h 85 to 101, and its down arrow takes the last 16 units, so v
    // 80 falls on the arrow.
    CoordPoint press{80, 92};  // the bar ends at 86
    Send(frame, msgMouseDown, &press, &press, 0, 1);
    EXPECT_EQ(Frame().trackedView, bar);
    EXPECT_EQ(Origin().v, 16);
    EXPECT_EQ(ScrollBarOf(bar)->value, 16);
    EXPECT_EQ(ScrollBarOf(bar)->scrollPart, kScrollNone);
    // The press has already made one step of 16; each still-down adds another, 16 + 2 x 16 = 48.
    // The release adds none.
    Send(frame, msgMouseStillDown, &press, &press, 0);
    Send(frame, msgMouseStillDown, &press, &press, 0);
    EXPECT_EQ(Origin().v, 48);
    Send(frame, msgMouseUp, &press, &press, kModifierButtonUp);
    EXPECT_EQ(Frame().trackedView, nullptr);
    EXPECT_EQ(Origin().v, 48);
    int16_t minimum = 0, maximum = 0, value = 0;
    Send(frame, msgGetScrollInfo, kScrollBarVertical, &minimum, &maximum, &value);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 900);
    EXPECT_EQ(value, 48);
}

// Told that the frame's values changed, a bar asks the frame for them.
TEST_F(Frames, ABarFetchesItsValuesFromAnOwnerThatHasThem) {
    Show({0, 0, 100, 100}, 1000, 50);
    // This bar is not one of the frame's own and has no owner set; it asks the object that the
    // notice names as its sender.
    ObjectHandle bar = Make(kScrollBarClassCode);
    // Written straight into the object, so no message carries the 300 to a bar. Only the notice
    // below can make the bar fetch it.
    FrameOf(frame)->view.origin.v = 300;
    Send(bar, msgChangeNotice, frame, kScrollValuesChangedCode, 0);
    EXPECT_EQ(ScrollBarOf(bar)->minimum, 0);
    EXPECT_EQ(ScrollBarOf(bar)->maximum, 900);
    EXPECT_EQ(ScrollBarOf(bar)->value, 300);
    // Another code, or a sender without values, changes nothing.
    FrameOf(frame)->view.origin.v = 100;
    Send(bar, msgChangeNotice, frame, kScrollPendingCode, 0);
    Send(bar, msgChangeNotice, owner, 0, 0);
    EXPECT_EQ(ScrollBarOf(bar)->value, 300);
}

TEST_F(Frames, TheMouseReachesTheActiveViewInContentCoordinates) {
    Show({0, 0, 100, 100}, 1000, 50);
    CoordPoint origin{30, 0};
    Send(frame, msgSetOrigin, &origin);
    HeardLog().clear();
    // With the origin at v 30 and no magnification, v 10 in the frame is v 40 in the content; h is
    // unchanged because the origin's h is 0.
    CoordPoint press{10, 20};
    Send(frame, msgMouseDown, &press, &press, 0, 1);
    CoordPoint still{11, 21};
    Send(frame, msgMouseStillDown, &still, &still, 0);
    Send(frame, msgMouseUp, &still, &still, 0);
    std::vector<Heard> downs = HeardOf(msgMouseDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].receiver, view);
    EXPECT_EQ(downs[0].point.v, 40);
    EXPECT_EQ(downs[0].point.h, 20);
    ASSERT_EQ(HeardOf(msgMouseUp).size(), 1u);
    EXPECT_EQ(HeardOf(msgMouseUp)[0].point.v, 41);
    EXPECT_EQ(Send(frame, msgGetTarget), reinterpret_cast<intptr_t>(view));
    // The location is held in shared state and read in the frame's coordinates. With the view as
    // the last argument, the answer is mapped to the content, 10 + 30 = 40.
    MouseLocation() = CoordPoint{10, 20};
    CoordPoint asked{};
    Send(frame, msgGetMouseLocation, &asked, view);
    EXPECT_EQ(asked.v, 40);
    EXPECT_EQ(asked.h, 20);
}

TEST_F(Frames, FarApartRequestsOfABatchAreDrawnApartTheLargerFirst) {
    Show({0, 0, 100, 100}, 50, 50);
    Send(frame, msgDrawingBatch, kBatchBegin);
    // The small request is sent first, so the order of drawing cannot simply be the order of
    // arrival. The two areas are 4 and 100 units, while their union would be 70 x 70 = 4900, which
    // is why they stay apart.
    CoordRect small{0, 0, 2, 2};
    CoordRect large{60, 60, 70, 70};
    // A sender of 0 means that the rectangle is already in the frame's own coordinates.
    Send(frame, msgRedrawArea, &small, 0);
    Send(frame, msgRedrawArea, &large, 0);
    EXPECT_TRUE(WindowRedraws().empty());
    Send(frame, msgDrawingBatch, kBatchEnd);
    std::vector<CoordRect> drawn = WindowRedraws();
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_TRUE(RectsEqual(drawn[0], large));
    EXPECT_TRUE(RectsEqual(drawn[1], small));
}

TEST_F(Frames, OverlappingRequestsOfABatchAreDrawnOnceAsTheirUnion) {
    Show({0, 0, 100, 100}, 50, 50);
    Send(frame, msgDrawingBatch, kBatchBegin);
    CoordRect first{0, 0, 10, 10};
    // The union is 225 units against 200 for the two drawn singly. It also covers two corners that
    // neither request asked for.
    CoordRect second{5, 5, 15, 15};
    Send(frame, msgRedrawArea, &first, 0);
    Send(frame, msgRedrawArea, &second, 0);
    Send(frame, msgDrawingBatch, kBatchEnd);
    std::vector<CoordRect> drawn = WindowRedraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(RectsEqual(drawn[0], (CoordRect{0, 0, 15, 15})));
}

TEST_F(Frames, ARequestOfTheActiveViewIsMappedToTheView) {
    Show({0, 0, 100, 100}, 1000, 50);
    CoordPoint origin{30, 0};
    Send(frame, msgSetOrigin, &origin);
    HeardLog().clear();
    // Naming the view as sender makes the frame subtract its origin: v 40 to 50 becomes 10 to 20.
    // Without a batch, the request goes on at once.
    CoordRect asked{40, 5, 50, 15};
    Send(frame, msgRedrawArea, &asked, view);
    std::vector<CoordRect> drawn = WindowRedraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(RectsEqual(drawn[0], (CoordRect{10, 5, 20, 15})));
}

TEST_F(Frames, WhileTheScreenIsLockedABatchEndDrawsNothingUntilTheLockGoes) {
    Show({0, 0, 100, 100}, 50, 50);
    Application().lockScreen = 1;
    CoordRect asked{0, 0, 10, 10};
    // Sent outside a batch, so only the screen lock holds it back. The empty batch that follows
    // checks that a batch end does not release it either.
    Send(frame, msgRedrawArea, &asked, 0);
    Send(frame, msgDrawingBatch, kBatchBegin);
    Send(frame, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(WindowRedraws().empty());
    Application().lockScreen = 0;
    // Clearing the field above tells nobody; the frame draws what it gathered when the
    // application's property notice arrives.
    Send(frame, msgChangeNotice, ApplicationObject(), kPropertyChangeCode, static_cast<intptr_t>(msgSetLockScreen));
    std::vector<CoordRect> drawn = WindowRedraws();
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(RectsEqual(drawn[0], asked));
    HeardLog().clear();
    // Another empty batch shows that the held request was used up by the drawing and is not sent
    // twice.
    Send(frame, msgDrawingBatch, kBatchBegin);
    Send(frame, msgDrawingBatch, kBatchEnd);
    EXPECT_TRUE(WindowRedraws().empty());
}

// The focus point (a card's last click) stays in sight at the new scale.
TEST_F(Frames, MagnifyingKeepsTheFocusPointInSight) {
    Show({0, 0, 100, 100}, 1000, 1000);
    FocusPoint() = CoordPoint{500, 10};
    HasFocusPoint() = true;
    Send(frame, msgSetScale, 4);
    // Visible 85 / 4 = 21 units: the origin moves to 500 - 21 x 3 / 4.
    EXPECT_EQ(Origin().v, 485);
    EXPECT_EQ(Origin().h, 0);
}

TEST_F(Frames, DisposingAFrameDetachesItsViewAndDisposesItsBars) {
    Show({0, 0, 100, 100}, 1000, 1000);
    // The handles are taken beforehand because the frame's fields cannot be read after it is
    // disposed.
    ObjectHandle vertical = Frame().verticalBar;
    ObjectHandle horizontal = Frame().horizontalBar;
    Send(frame, msgDispose);
    EXPECT_FALSE(IsLiveObject(vertical));
    EXPECT_FALSE(IsLiveObject(horizontal));
    // The frame owns its bars but not the view shown in it. The view lives on, and its links to
    // the frame are cleared so that it does not point at a disposed object.
    EXPECT_TRUE(IsLiveObject(view));
    EXPECT_EQ(Send(view, msgGetOwner), 0);
    EXPECT_EQ(Send(view, msgGetNextHandler), 0);
}

TEST_F(Frames, RevealingAPointBelowTheAreaScrollsDownByWholeLines) {
    Show({0, 0, 100, 100}, 1000, 50);
    CoordPoint below{150, 10};
    EXPECT_EQ(Send(frame, msgRevealPoint, &below, view), 1);
    // Beyond the area grown by 3: (150 - 103) / 16 + 1 lines.
    EXPECT_EQ(Origin().v, 48);
    // At origin 48 this point is 12 below the top, so nothing scrolls and the answer is 0.
    CoordPoint inside{60, 10};
    EXPECT_EQ(Send(frame, msgRevealPoint, &inside, view), 0);
    // The owner is not the content shown, so a point given in its name is not looked for.
    EXPECT_EQ(Send(frame, msgRevealPoint, &inside, owner), 0);
}

// Supplies the scene's current card, 200 high and 300 wide, which card frames take as the limit
// for their size. It has to be set before a frame is given its bounds.
class CardFrames : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        card = Make(kTestViewClassCode);
        CoordRect cardRect{0, 0, 200, 300};
        Send(card, msgSetRect, &cardRect);
        Scene().card = card;
    }
    ObjectHandle card = nullptr;
};

TEST_F(CardFrames, ACardFrameNeverGrowsBeyondTheCurrentCard) {
    ObjectHandle frame = Make(kCardFrameClassCode);
    // Not const: the frame writes the size it accepted back into the caller's rectangle.
    CoordRect asked{0, 0, 500, 500};
    Send(frame, msgSetRect, &asked);
    EXPECT_TRUE(RectsEqual(asked, (CoordRect{0, 0, 200, 300})));
    CoordRect bounds{};
    Send(frame, msgGetRect, &bounds);
    EXPECT_TRUE(RectsEqual(bounds, asked));
    EXPECT_EQ(CardFrameOf(frame)->topRuler, nullptr);
}

TEST_F(CardFrames, ShownRulersGiveMarginsAndRoom) {
    // Set before the frame is made, because a new frame takes its ruler state from the
    // application.
    Application().rulersShown = 1;
    ObjectHandle frame = Make(kCardFrameClassCode);
    EXPECT_EQ(Send(frame, msgGetRulersShown), 1);
    CoordRect asked{0, 0, 500, 500};
    Send(frame, msgSetRect, &asked);
    // The rulers add 20 each way to the card's limit: 200 + 20 and 300 + 20.
    EXPECT_TRUE(RectsEqual(asked, (CoordRect{0, 0, 220, 320})));
    Send(frame, msgShowRulers, 0);
    // The margins are passed left, right, top, bottom, unlike the order of a rectangle's edges.
    // The -1 shows that the zeros are written by the call.
    int16_t left = -1, right = -1, top = -1, bottom = -1;
    Send(frame, msgGetMargins, &left, &right, &top, &bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 0);
    Send(frame, msgShowRulers, 1);
    Send(frame, msgGetMargins, &left, &right, &top, &bottom);
    EXPECT_EQ(left, kRulerMargin);
    EXPECT_EQ(right, 0);
    EXPECT_EQ(top, kRulerMargin);
    EXPECT_EQ(bottom, 0);
    // The area is changed in place: its left edge moves out from 30 to 0, and the other three
    // edges stay.
    CoordRect area{0, 30, 100, 100};
    Send(frame, msgAdjustScrollArea, &area, 0, 5);
    EXPECT_TRUE(RectsEqual(area, (CoordRect{0, 0, 100, 100})));
}

}  // namespace
}  // namespace window_test

namespace window_test {
namespace {

// A frame in a window, showing a 10 x 10 view that paints what it is asked
// to draw in black.
class MagnifiedDrawing : public WindowObjectTest {
protected:
    // The content of 10 by 10 fills the 40 by 40 frame exactly at magnification 4, so no bars get
    // in the way. The red fill marks the pixels that nothing has drawn.
    void SetUp() override {
        WindowObjectTest::SetUp();
        ObjectHandle content = nullptr;
        window = MakeDocumentWindow(&content);
        Send(window, msgOpen);
        record = RecordOf(window);
        frame = NewObject(kFrameClassCode);
        Send(window, msgSetContentView, frame);
        view = Make(kTestViewClassCode);
        CoordRect viewRect{0, 0, 10, 10};
        Send(view, msgSetRect, &viewRect);
        Send(frame, msgSetActiveView, view, 0);
        CoordRect bounds{0, 0, 40, 40};
        Send(frame, msgSetRect, &bounds);
        Fill(record, RGB(255, 0, 0));
    }
    void DrawAt(intptr_t scale) {
        Send(frame, msgSetScale, scale);
        // Filled again after the new magnification, so that anything drawn by that change is wiped
        // and only the request below leaves its mark.
        Fill(record, RGB(255, 0, 0));
        CoordRect area{0, 0, 40, 40};
        Send(frame, msgRedrawArea, &area, 0);
    }
    ObjectHandle window = nullptr;
    ObjectHandle frame = nullptr;
    ObjectHandle view = nullptr;
    WindowPortRecord* record = nullptr;
};

TEST_F(MagnifiedDrawing, AtFourEachContentPixelIsAFourByFourSquareInAWhiteGrid) {
    DrawAt(4);
    ASSERT_FALSE(HeardOf(msgDraw).empty());
    // The view drew into a world in content coordinates, 10 by 10 at most.
    const CoordRect asked = HeardOf(msgDraw).back().rect;
    EXPECT_TRUE(RectContainsRect(CoordRect{0, 0, 10, 10}, asked));
    // Each content pixel gives its first row and first column to the white grid and keeps 3 by 3
    // in black. Nine columns show two pixels and the grid line of a third.
    EXPECT_EQ(PictureOf(record, CoordRect{0, 0, 5, 9}),
              ".........\n"
              ".###.###.\n"
              ".###.###.\n"
              ".###.###.\n"
              ".........\n");
}

TEST_F(MagnifiedDrawing, AtTwoThereIsNoGrid) {
    DrawAt(2);
    EXPECT_EQ(PictureOf(record, CoordRect{0, 0, 3, 5}),
              "#####\n"
              "#####\n"
              "#####\n");
}

// The view is asked for its content from the frame's origin, drawn through
// the port's origin: the clip reaches it in content coordinates.
TEST_F(MagnifiedDrawing, AtOneTheViewIsAskedForTheContentUnderTheUpdate) {
    CoordPoint origin{0, 0};
    Send(frame, msgSetOrigin, &origin);
    HeardLog().clear();
    // With the origin at 0 and no magnification, frame and content coordinates are the same, so
    // the view must be asked for exactly this area.
    CoordRect area{2, 3, 6, 9};
    Send(frame, msgRedrawArea, &area, 0);
    std::vector<Heard> drawn = HeardOf(msgDraw);
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_EQ(drawn[0].receiver, view);
    EXPECT_TRUE(RectsEqual(drawn[0].rect, area));
}

// 'TPIC', a 60 x 60 view that draws a frame, a diagonal and a block, so
// that its enlargement shows where each content pixel went.
constexpr uint32_t kPictureViewClassCode = FourCharCode("TPIC");
// Only the erasing follows the area passed in a1. The shapes are drawn whole on every call, at
// fixed content coordinates, so the picture does not depend on how the updates are split.
QRV_METHOD(PictureDraw) {
    CoordRect area = *reinterpret_cast<const CoordRect*>(a1);
    RectErase(&area);
    CoordRect outline{0, 0, 60, 60};
    RectFrame(&outline);
    MovePenTo(PackPoint(0, 0));
    DrawLineTo(59, 59);
    CoordRect block{4, 30, 12, 50};
    RectPaint(&block);
    return 0;
}

// Reads the window's client area back through GDI into packed rows of red, green and blue, top row
// first. At width 160, the pixel x 2, y 1 starts at byte (160 + 2) x 3 = 486.
backend::RgbImage ClientImage(WindowPortRecord* record, int width, int height) {
    backend::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width * height * 3));
    HDC dc = GetDC(record->clientWindow);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF color = GetPixel(dc, x, y);
            uint8_t* pixel = &image.rgb[static_cast<size_t>((y * width + x) * 3)];
            pixel[0] = GetRValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetBValue(color);
        }
    }
    ReleaseDC(record->clientWindow, dc);
    return image;
}

// Content four times too large in both directions: both bars, and each
// content pixel a 4 x 4 square inside the grid. The frame leaves the
// corner between the bars alone: it keeps the red it was filled with.
TEST_F(MagnifiedDrawing, AtFourWithBothBarsTheFrameLooksAsItShould) {
    // The class must be registered before an object of it can be made. It adds no fields, hence
    // the size of a plain rectangular view, and replaces only the drawing.
    ClassRecord* pictureClass =
        CreateClass(kPictureViewClassCode, kRectViewClassCode, sizeof(ClassRecord), 2, sizeof(RectViewObject));
    ASSERT_NE(pictureClass, nullptr);
    AddMethod(pictureClass, msgDraw, PictureDraw);
    ObjectHandle picture = Make(kPictureViewClassCode);
    CoordRect pictureRect{0, 0, 60, 60};
    Send(picture, msgSetRect, &pictureRect);
    Send(frame, msgSetActiveView, picture, 1);
    CoordRect bounds{0, 0, 120, 160};
    Send(frame, msgSetRect, &bounds);
    Send(frame, msgSetScale, 4);
    PostAllChanges(frame);
    // At 4, the content needs 240 each way, more than the frame has. Without both bars the
    // comparison with the stored image would mean nothing, so the test stops here.
    ASSERT_TRUE(FrameHasBothScrollBars(frame));
    Fill(record, RGB(255, 0, 0));
    Send(frame, msgRedrawArea, &bounds, 0);
    // The image takes width before height, while the bounds list 120 high before 160 wide.
    ExpectGoldenImage("tests/shell/golden", "FrameAtFourWithBothBars", ClientImage(record, 160, 120));
}

}  // namespace
}  // namespace window_test
