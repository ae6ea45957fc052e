// tests/paint/effect_runs_test.cpp: the built-in effects run by the redraw
// on a window: the order of the zip's lines on the screen, each effect
// drawn once a unit of its time, and every effect ending whatever the
// duration.
#include "platform/kernel/clock.h"
#include "tests/paint/effects_fixture.h"

namespace effects_test {
namespace {

class EffectRuns : public EffectsTest {
protected:
    void SetUp() override {
        EffectsTest::SetUp();
        window = MakeWindow(12, 6);
        WindowPortRecord* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
        ClientToScreen(record->clientWindow, &clientOrigin);
    }
    // The screen areas the redraw drew, in client coordinates, the final
    // copy last.
    std::vector<RECT> RunRecorded(EffectHandler handler, int32_t parameter, int32_t durationMs, CoordRect rect) {
        SetPendingEffectFields(handler, durationMs, parameter, nullptr, 0);
        clockedScreen->changes.clear();
        clockedScreen->isRecording = true;
        {
            RaisedEffectRedraw raised;
            Send(window, msgRedrawArea, &rect, 0);
        }
        clockedScreen->isRecording = false;
        std::vector<RECT> changes = clockedScreen->changes;
        for (RECT& change : changes) OffsetRect(&change, -clientOrigin.x, -clientOrigin.y);
        return changes;
    }
    ObjectHandle window = nullptr;
    POINT clientOrigin{0, 0};
};

TEST_F(EffectRuns, TheZipDrawsOneParityOfLinesOneWayThenTheOtherBack) {
    // The area's top, 1, is odd: the top row is drawn among the odd rows.
    struct Row { const char* name; int32_t parameter; bool isRows; std::vector<int> lines; };
    const Row rows[] = {
        {"down", kDirectionDown, true, {2, 4, 5, 3, 1}},
        {"up", kDirectionUp, true, {5, 3, 1, 2, 4}},
        {"right", kDirectionRight, false, {0, 2, 3, 1}},
        {"left", kDirectionLeft, false, {3, 1, 0, 2}},
        {"none, as left", kDirectionNone, false, {3, 1, 0, 2}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillRed(window);
        const std::vector<RECT> changes = RunRecorded(ZipEffect, row.parameter, 1500, CoordRect{1, 0, 6, 4});
        ASSERT_EQ(changes.size(), row.lines.size() + 1);
        for (size_t i = 0; i < row.lines.size(); ++i) {
            SCOPED_TRACE(i);
            const RECT& change = changes[i];
            const RECT expected = row.isRows ? RECT{0, row.lines[i], 4, row.lines[i] + 1}
                                             : RECT{row.lines[i], 1, row.lines[i] + 1, 6};
            EXPECT_TRUE(EqualRect(&change, &expected))
                << change.left << "," << change.top << "," << change.right << "," << change.bottom;
        }
        const RECT whole{0, 1, 4, 6};
        EXPECT_TRUE(EqualRect(&changes.back(), &whole));
        EXPECT_EQ(Picture(window, CoordRect{0, 0, 6, 5}), "rrrrr\n####r\n####r\n####r\n####r\n####r\n");
    }
}

TEST_F(EffectRuns, EveryEffectEndsWhateverItsDuration) {
    struct Effect { const char* name; EffectHandler handler; int32_t parameter; };
    const Effect effects[] = {{"iris open", IrisEffect, kDirectionOpen}, {"iris close", IrisEffect, kDirectionClose},
                              {"wipe", WipeEffect, kDirectionUp},         {"dissolve", DissolveEffect, 0},
                              {"blinds", BlindsEffect, kDirectionLeft},   {"zip", ZipEffect, kDirectionDown},
                              {"scroll", ScrollEffect, kDirectionRight}};
    // The longest is clamped to 32,767 ms, where blinds need 21 lines of
    // 1,638 ms each.
    const int32_t durations[] = {1, 16, 40000, -5};
    for (const Effect& effect : effects) {
        for (int32_t durationMs : durations) {
            SCOPED_TRACE(std::string(effect.name) + " " + std::to_string(durationMs));
            FillRed(window);
            const uint32_t startMs = ClockNowMs();
            RunRecorded(effect.handler, effect.parameter, durationMs, CoordRect{0, 0, 6, 12});
            const uint32_t tookMs = ClockNowMs() - startMs;
            EXPECT_LE(tookMs, 34398u + 2);
            if (effect.handler == BlindsEffect && durationMs == 40000) {
                EXPECT_GE(tookMs, 34398u);
            }
            EXPECT_EQ(Picture(window, CoordRect{0, 0, 6, 12}).find('r'), std::string::npos);
        }
    }
}

TEST_F(EffectRuns, EachEffectDrawsOncePerUnitOfItsTimeAndEndsWhenItDid) {
    // 1.5 s over 12 x 6: a step at each unit's start, the first drawing
    // nothing where nothing shows yet; then the final copy.
    struct Row { const char* name; EffectHandler handler; int32_t parameter; size_t draws; uint32_t tookMs; };
    const Row rows[] = {
        {"dissolve: 17 units of 88 ms, the first pattern empty", DissolveEffect, 0, 17 + 1, 1496},
        {"wipe: a column each 50 ms", WipeEffect, kDirectionRight, 12 + 1, 600},
        {"scroll: a column each 50 ms", ScrollEffect, kDirectionLeft, 12 + 1, 600},
        {"iris open: 1 pixel each 15 ms", IrisEffect, kDirectionOpen, 6 + 1, 90},
        {"iris close: four bands a step, the last one empty", IrisEffect, kDirectionClose, 4 + 4 + 3 + 1, 45},
        {"blinds: a line each 75 ms, 22 steps", BlindsEffect, kDirectionRight, 22 + 1, 1575},
        {"zip: one step", ZipEffect, kDirectionDown, 6 + 1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FillRed(window);
        const uint32_t startMs = ClockNowMs();
        const std::vector<RECT> changes = RunRecorded(row.handler, row.parameter, 1500, CoordRect{0, 0, 6, 12});
        const RECT whole{0, 0, 12, 6};
        EXPECT_EQ(changes.size(), row.draws);
        EXPECT_EQ(ClockNowMs() - startMs, row.tookMs);
        ASSERT_FALSE(changes.empty());
        EXPECT_TRUE(EqualRect(&changes.back(), &whole));
        EXPECT_EQ(Picture(window, CoordRect{0, 0, 6, 12}).find('r'), std::string::npos);
    }
}

TEST_F(EffectRuns, AWipeStepOnTheWindowShowsTheColumnsOfTheElapsedUnits) {
    // One step of a wipe on the window itself, the new picture in the
    // window's world and the old one on the screen.
    NewPicture() = Solid('#');
    SetPendingEffectFields(WipeEffect, 600, kDirectionRight, nullptr, 0);
    Handle state = nullptr;
    CoordRect area{0, 0, 6, 12};
    // 600 ms over 12 columns: a column every 50 ms.
    WipeEffect(reinterpret_cast<intptr_t>(window), 0, reinterpret_cast<intptr_t>(&area),
               reinterpret_cast<intptr_t>(&state), kDirectionRight, kEffectSetUp, 600);
    {
        RaisedEffectRedraw raised;
        SetPendingEffect(nullptr);
        Send(window, msgRedrawArea, &area, 0);  // fills the world; shown at once
    }
    FillRed(window);
    WindowPortRecord* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    SetCurrentPort(&record->port);
    EXPECT_EQ(WipeEffect(reinterpret_cast<intptr_t>(window), reinterpret_cast<intptr_t>(WorldOf(window)),
                         reinterpret_cast<intptr_t>(&area), reinterpret_cast<intptr_t>(&state), kDirectionRight,
                         kEffectStep, 600 - 275),
              0);
    WipeEffect(0, 0, 0, reinterpret_cast<intptr_t>(&state), kDirectionRight, kEffectEnd, 0);
    EXPECT_EQ(state, nullptr);
    EXPECT_EQ(Picture(window, CoordRect{0, 0, 2, 12}), "#####rrrrrrr\n#####rrrrrrr\n");
}

}  // namespace
}  // namespace effects_test
