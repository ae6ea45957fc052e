// tests/paint/effect_redraw_test.cpp: a window rectangle drawn into the
// window's world and shown, at once or through the pending effect, which
// is set up, stepped with the ms remaining by the clock and ended; and two
// changed rectangles redrawn apart or as one.
#include "platform/kernel/clock.h"
#include "tests/paint/effects_fixture.h"

namespace effects_test {
namespace {

// Shared ground for the redraw tests: a window 12 wide and 6 high, whose expected pictures show
// the old red as 'r' and newly drawn pixels as '#'. Rectangles are given as top, left, bottom,
// right with the last two excluded, so {1, 2, 3, 5} covers rows 1 and 2 and columns 2 to 4.
class EffectRedraw : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        window = MakeWindow(12, 6);
    }
    // Takes the rect by value because the message carries its address; the copy lives until Send
    // returns.
    void Redraw(CoordRect rect) { Send(window, msgRedrawArea, &rect, 0); }
    // Keeps the order in which the calls were heard and returns copies, so clearing the log later
    // does not disturb them.
    std::vector<HeardCall> CallsOf(intptr_t operation) {
        std::vector<HeardCall> calls;
        for (const HeardCall& call : HeardCalls()) {
            if (call.operation == operation) calls.push_back(call);
        }
        return calls;
    }
    ObjectHandle window = nullptr;
};

TEST_F(EffectRedraw, WithoutAnArmedEffectTheRectIsCopiedAtOnce) {
    struct Row { const char* name; uint8_t counter; EffectHandler handler; int32_t durationMs; };
    // Each row takes away just one of the three things an effect needs: a raised counter, a
    // handler or a duration.
    const Row rows[] = {{"counter at 0", 0, RecordingEffect, 1500},
                        {"no handler", 1, nullptr, 1500},
                        {"no duration", 1, RecordingEffect, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillRed(window);
        HeardCalls().clear();
        SetPendingEffectFields(row.handler, row.durationMs, 0, nullptr, 0);
        const uint32_t startMs = ClockNowMs();
        // Raised and lowered by hand, since the first row must run with the counter down; lowering
        // it again lets each row start from the same state.
        if (row.counter != 0) SetEffectRedraw(true);
        Redraw(CoordRect{1, 2, 3, 5});
        if (row.counter != 0) SetEffectRedraw(false);
        EXPECT_TRUE(HeardCalls().empty());
        // Stepping an effect uses up virtual time, so an unmoved clock shows that no step loop
        // ran, even in the row without a handler to record it.
        EXPECT_EQ(ClockNowMs(), startMs);
        EXPECT_EQ(Picture(window, CoordRect{0, 0, 4, 6}),
                  "rrrrrr\n"
                  "rr###r\n"
                  "rr###r\n"
                  "rrrrrr\n");
    }
}

TEST_F(EffectRedraw, AnArmedEffectIsSetUpSteppedByTheClockAndEnded) {
    // With 50 ms to run and a finish at 45, the steps get 50, 49, 48, 47, 46 and 45: six steps,
    // which with the set-up and the end make the eight calls expected below.
    RecordingFinishAt() = 45;
    SetPendingEffectFields(RecordingEffect, 50, kDirectionRight, nullptr, 0);
    const int16_t levelBefore = PointerHideLevel();
    {
        RaisedEffectRedraw raised;
        Redraw(CoordRect{1, 2, 3, 5});
    }
    const std::vector<HeardCall>& calls = HeardCalls();
    ASSERT_EQ(calls.size(), 8u);
    const HeardCall& setUp = calls.front();
    EXPECT_EQ(setUp.operation, kEffectSetUp);
    EXPECT_EQ(setUp.window, reinterpret_cast<intptr_t>(window));
    // The set-up is called without a world; the steps are the calls that receive it.
    EXPECT_EQ(setUp.world, 0);
    ASSERT_TRUE(setUp.hasArea);
    EXPECT_TRUE(RectsEqual(setUp.area, (CoordRect{1, 2, 3, 5})));
    EXPECT_EQ(setUp.parameter, kDirectionRight);
    EXPECT_EQ(setUp.time, 50);
    // Steps 1 ms apart on the virtual clock, the first with the whole
    // duration left, until one answers finished.
    for (size_t i = 1; i <= 6; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(calls[i].operation, kEffectStep);
        EXPECT_EQ(calls[i].world, reinterpret_cast<intptr_t>(WorldOf(window)));
        EXPECT_EQ(calls[i].time, static_cast<intptr_t>(51 - i));
        EXPECT_EQ(calls[i].clockMs, calls[1].clockMs + (i - 1));
        // A lower level than before means the pointer is hidden during the step; the level must be
        // back at its old value once the redraw returns.
        EXPECT_LT(calls[i].pointerLevel, levelBefore);
        EXPECT_TRUE(RectsEqual(calls[i].area, (CoordRect{1, 2, 3, 5})));
    }
    const HeardCall& end = calls.back();
    EXPECT_EQ(end.operation, kEffectEnd);
    // The end call carries no area, world or time, but still the parameter, so an effect has to
    // keep whatever else it needs in its own state.
    EXPECT_FALSE(end.hasArea);
    EXPECT_EQ(end.world, 0);
    EXPECT_EQ(end.time, 0);
    EXPECT_EQ(end.parameter, kDirectionRight);
    EXPECT_EQ(PointerHideLevel(), levelBefore);
    // The final copy shows what the effect left undone.
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 4, 6}),
              "rrrrrr\n"
              "rr###r\n"
              "rr###r\n"
              "rrrrrr\n");
    // The world's redraw flag must not stay set once the redraw is over.
    EXPECT_EQ(GetWorldRedrawFlag(WorldOf(window)), 0);
    // The pending effect serves the next redraw too.
    EXPECT_EQ(CurrentPendingEffect().handler, RecordingEffect);
}

// The last two arguments give the effect an area of its own, here the whole window, while the
// redraw asks for 2 rows of 3 pixels. The effect sees the first, the final copy uses the second,
// so pixels outside the small rect stay red.
TEST_F(EffectRedraw, AGivenAreaDrivesTheEffectAndTheFinalCopyCoversTheRectOnly) {
    const CoordRect given{0, 0, 6, 12};
    SetPendingEffectFields(RecordingEffect, 10, 0, &given, 1);
    {
        RaisedEffectRedraw raised;
        Redraw(CoordRect{1, 2, 3, 5});
    }
    for (const HeardCall& call : CallsOf(kEffectStep)) EXPECT_TRUE(RectsEqual(call.area, given));
    ASSERT_EQ(CallsOf(kEffectSetUp).size(), 1u);
    EXPECT_TRUE(RectsEqual(CallsOf(kEffectSetUp)[0].area, given));
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 4, 6}),
              "rrrrrr\n"
              "rr###r\n"
              "rr###r\n"
              "rrrrrr\n");
}

TEST_F(EffectRedraw, TheRectIsClippedToTheWindowAndOneOutsideDrawsNothing) {
    // Bottom 9 is cut to 6 and right 20 to 12, leaving two rows of two pixels in the corner. The
    // picture below starts one row and two columns earlier to show that the neighbours are
    // untouched.
    Redraw(CoordRect{4, 10, 9, 20});
    ASSERT_EQ(DrawnAreas().size(), 1u);
    EXPECT_TRUE(RectsEqual(DrawnAreas()[0], (CoordRect{4, 10, 6, 12})));
    EXPECT_EQ(Picture(window, CoordRect{3, 8, 6, 12}),
              "rrrr\n"
              "rr##\n"
              "rr##\n");
    DrawnAreas().clear();
    // Neither a null rect nor one wholly past the edges may reach the drawing code; the list was
    // cleared so that anything drawn here would show.
    RedrawWindowRect(window, nullptr);
    CoordRect outside{10, 20, 14, 30};
    RedrawWindowRect(window, &outside);
    EXPECT_TRUE(DrawnAreas().empty());
}

// The overlapping pair is drawn once as {0, 0, 3, 4}. Far apart, 1 pixel and 6 pixels would have a
// union of 66, so they are drawn separately, the 6 first; at equal size the first argument goes
// first. An empty or missing rectangle drops out and the other is drawn alone.
TEST_F(EffectRedraw, TwoRectanglesAreDrawnAsTheirUnionOrApartTheLargerFirst) {
    struct Row {
        const char* name;
        bool hasFirst;
        CoordRect first;
        bool hasSecond;
        CoordRect second;
        std::vector<CoordRect> drawn;
    };
    const Row rows[] = {
        {"overlapping", true, {0, 0, 2, 3}, true, {1, 1, 3, 4}, {{0, 0, 3, 4}}},
        {"far apart, the second larger", true, {0, 0, 1, 1}, true, {4, 8, 6, 11}, {{4, 8, 6, 11}, {0, 0, 1, 1}}},
        {"far apart, equal", true, {0, 0, 1, 1}, true, {5, 11, 6, 12}, {{0, 0, 1, 1}, {5, 11, 6, 12}}},
        {"the first empty", true, {2, 2, 2, 5}, true, {0, 0, 1, 1}, {{0, 0, 1, 1}}},
        {"the second missing", true, {0, 0, 1, 1}, false, {}, {{0, 0, 1, 1}}},
        {"the first missing", false, {}, true, {1, 1, 2, 2}, {{1, 1, 2, 2}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        DrawnAreas().clear();
        // A missing rectangle is passed as null; the {} in its row is only a filler.
        RedrawRectsWithEffect(window, row.hasFirst ? &row.first : nullptr, row.hasSecond ? &row.second : nullptr);
        ASSERT_EQ(DrawnAreas().size(), row.drawn.size());
        for (size_t i = 0; i < row.drawn.size(); ++i) EXPECT_TRUE(RectsEqual(DrawnAreas()[i], row.drawn[i])) << i;
    }
    // The window's own area change goes the same way.
    DrawnAreas().clear();
    // The old area has 1 pixel and the new one 6, so the new area is expected first although it is
    // passed second.
    CoordRect old{0, 0, 1, 1};
    CoordRect moved{4, 8, 6, 11};
    Send(window, msgAreaChanged, &old, &moved, 0);
    ASSERT_EQ(DrawnAreas().size(), 2u);
    EXPECT_TRUE(RectsEqual(DrawnAreas()[0], moved));
}

TEST_F(EffectRedraw, AClickDuringAnEffectWaitsInTheQueueAndArrivesOnceAfterIt) {
    POINT onWindow{3, 3};
    WindowPortRecord* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    // The scripted mouse events take screen coordinates, so the point is converted from the
    // window's own.
    ClientToScreen(record->clientWindow, &onWindow);
    const uint32_t startMs = ClockNowMs();
    backend::InputEvent down;
    down.kind = backend::InputKind::MouseDown;
    down.x = onWindow.x;
    down.y = onWindow.y;
    down.button = 1;
    backend::InputEvent up = down;
    up.kind = backend::InputKind::MouseUp;
    // Both events fall at 300 ms, halfway through a wipe of 12 x 50 = 600 ms, so they come in
    // while the effect is still stepping.
    clockedScreen->script = {{startMs + 300, down}, {startMs + 300, up}};
    NewPicture() = Solid('#');
    SetPendingEffectFields(WipeEffect, 1500, kDirectionRight, nullptr, 0);
    {
        RaisedEffectRedraw raised;
        Redraw(CoordRect{0, 0, 6, 12});
    }
    // A wipe of 12 columns at 1.5 s moves 1 column every 50 ms.
    EXPECT_GE(ClockNowMs(), startMs + 600);
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 6, 12}),
              "############\n############\n############\n"
              "############\n############\n############\n");
    std::vector<UINT> arrived;
    MSG message;
    // The range lets through just the left button's down and up messages, and removing each one
    // makes a second delivery visible as an extra entry. The limit of 8 keeps the loop finite.
    for (int i = 0; i < 8 && PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONUP, PM_REMOVE); ++i) {
        arrived.push_back(message.message);
    }
    EXPECT_EQ(arrived, (std::vector<UINT>{WM_LBUTTONDOWN, WM_LBUTTONUP}));
}

}  // namespace
}  // namespace effects_test

namespace effects_test {
namespace {

using PendingEffects = EffectsTest;

TEST_F(PendingEffects, ARequestIsCopiedInOrderAndNoRequestClearsIt) {
    // The fields are filled by position: handler, parameter, duration, area, area given. Their
    // values differ enough for a swapped pair to show.
    const EffectRequest request{WipeEffect, kDirectionUp, 2000, {1, 2, 3, 4}, 1};
    SetPendingEffect(&request);
    // A reference, not a copy: the checks after the null request read the same record again and
    // rely on it being cleared in place.
    const PendingEffect& pending = CurrentPendingEffect();
    EXPECT_EQ(pending.handler, WipeEffect);
    EXPECT_EQ(pending.parameter, kDirectionUp);
    EXPECT_EQ(pending.duration, 2000);
    EXPECT_TRUE(RectsEqual(pending.area, (CoordRect{1, 2, 3, 4})));
    EXPECT_EQ(pending.areaGiven, 1);
    SetPendingEffect(nullptr);
    EXPECT_EQ(pending.handler, nullptr);
    EXPECT_EQ(pending.parameter, 0);
    EXPECT_EQ(pending.duration, 0);
    EXPECT_TRUE(RectsEqual(pending.area, (CoordRect{0, 0, 0, 0})));
    EXPECT_EQ(pending.areaGiven, 0);
}

TEST_F(EffectRedraw, ContentCoordinatesAreShownAtTheContentsPlaceInTheWindow) {
    // The offset is 1 down and 3 right, so content {0, 0, 2, 2} lands on window rows 1 and 2,
    // columns 3 and 4.
    CoordPoint offset{1, 3};
    Send(window, msgSetContentOffset, &offset);
    SetPendingEffectFields(WipeEffect, 100, kDirectionDown, nullptr, 0);
    {
        RaisedEffectRedraw raised;
        Redraw(CoordRect{0, 0, 2, 2});
    }
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 4, 6}),
              "rrrrrr\n"
              "rrr##r\n"
              "rrr##r\n"
              "rrrrrr\n");
}

TEST_F(EffectRedraw, DirectDrawingDrawsStraightOnTheWindowWithoutTheEffect) {
    SetPendingEffectFields(RecordingEffect, 100, 0, nullptr, 0);
    // The flag outlives the redraw, so it is switched off again before the checks. The effect is
    // armed and raised here; direct drawing alone keeps its handler from being called.
    SetDirectScreenDrawing(true);
    {
        RaisedEffectRedraw raised;
        Redraw(CoordRect{1, 2, 3, 5});
    }
    SetDirectScreenDrawing(false);
    EXPECT_TRUE(HeardCalls().empty());
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 4, 6}),
              "rrrrrr\n"
              "rr###r\n"
              "rr###r\n"
              "rrrrrr\n");
    // The world was left as it was.
    EXPECT_EQ(WorldPicture(WorldOf(window), CoordRect{1, 2, 3, 5}).find('#'), std::string::npos);
}

TEST_F(EffectRedraw, AnEffectOverAnEmptyGivenAreaEnds) {
    // Top and bottom are both 3, so the area has no rows. Each effect must still report that it
    // has finished, or the redraw would not return; the final copy then fills the window, because
    // it follows the redrawn rect and not the given area.
    const CoordRect empty{3, 5, 3, 9};
    for (EffectHandler handler : {IrisEffect, WipeEffect, DissolveEffect, BlindsEffect, ZipEffect, ScrollEffect}) {
        SetPendingEffectFields(handler, 1500, kDirectionOpen, &empty, 1);
        RaisedEffectRedraw raised;
        Redraw(CoordRect{0, 0, 6, 12});
    }
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 6, 12}).find('r'), std::string::npos);
}

}  // namespace
}  // namespace effects_test
