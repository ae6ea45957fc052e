// tests/paint/effect_frames_test.cpp: frames of the built-in effects on a
// window at 1.5 s, taken by the redraw itself a quarter, a half and three
// quarters through each effect's own run on the virtual clock (over 64 x 48
// the iris takes less than the duration, the wipe more), compared with
// golden pictures: a checkerboard with a black bar coming over a red window;
// and the same frames taken by the clock while the effects run unwrapped.
#include "platform/kernel/clock.h"
#include "tests/golden_image.h"
#include "tests/paint/effects_fixture.h"

namespace effects_test {
namespace {

constexpr int16_t kFrameWidth = 64;
constexpr int16_t kFrameHeight = 48;

struct FrameShooter {
    EffectHandler inner = nullptr;
    ObjectHandle window = nullptr;
    std::vector<int32_t> atMs;  // still to take, earliest first
    std::vector<backend::RgbImage> frames;
};
FrameShooter gShooter;

backend::RgbImage Capture(ObjectHandle window) {
    WindowPortRecord* record = reinterpret_cast<WindowPortRecord*>(Send(window, msgGetWindowRecord));
    backend::RgbImage image;
    image.width = kFrameWidth;
    image.height = kFrameHeight;
    HDC dc = GetDC(record->clientWindow);
    for (int y = 0; y < kFrameHeight; ++y) {
        for (int x = 0; x < kFrameWidth; ++x) {
            const COLORREF color = GetPixel(dc, x, y);
            image.rgb.push_back(GetRValue(color));
            image.rgb.push_back(GetGValue(color));
            image.rgb.push_back(GetBValue(color));
        }
    }
    ReleaseDC(record->clientWindow, dc);
    return image;
}

// Runs the inner effect and, after the first step at or past each time,
// takes the window's picture.
intptr_t ShootingEffect(intptr_t window, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                        intptr_t operation, intptr_t time) {
    const intptr_t answer = gShooter.inner(window, world, area, stateSlot, parameter, operation, time);
    if (operation == kEffectStep && !gShooter.atMs.empty() &&
        kDefaultEffectDurationMs - time >= gShooter.atMs.front()) {
        gShooter.frames.push_back(Capture(gShooter.window));
        gShooter.atMs.erase(gShooter.atMs.begin());
    }
    return answer;
}

char Checkerboard(int16_t v, int16_t h) {
    if (v >= 20 && v < 28) return '#';
    return ((v / 8) + (h / 8)) % 2 == 0 ? '#' : '.';
}

struct FrameRow { const char* name; EffectHandler handler; int32_t parameter; std::vector<int32_t> atMs; };
const FrameRow kFrameRows[] = {{"IrisOpen", IrisEffect, kDirectionOpen, {120, 240, 360}},
                               {"IrisClose", IrisEffect, kDirectionClose, {90, 180, 270}},
                               {"WipeDown", WipeEffect, kDirectionDown, {600, 1200, 1800}},
                               {"Dissolve", DissolveEffect, 0, {375, 750, 1125}},
                               {"BlindsRight", BlindsEffect, kDirectionRight, {375, 750, 1125}},
                               {"ScrollLeft", ScrollEffect, kDirectionLeft, {400, 800, 1200}}};

using EffectFrames = EffectsTest;

TEST_F(EffectFrames, EachEffectShowsTheNewCardPartWayAsItsGoldenFrames) {
    const auto& rows = kFrameRows;
    ObjectHandle window = MakeWindow(kFrameWidth, kFrameHeight);
    NewPicture() = Checkerboard;
    for (const FrameRow& row : rows) {
        SCOPED_TRACE(row.name);
        FillRed(window);
        gShooter = FrameShooter{row.handler, window, row.atMs, {}};
        SetPendingEffectFields(ShootingEffect, kDefaultEffectDurationMs, row.parameter, nullptr, 0);
        CoordRect whole{0, 0, kFrameHeight, kFrameWidth};
        {
            RaisedEffectRedraw raised;
            Send(window, msgRedrawArea, &whole, 0);
        }
        ASSERT_EQ(gShooter.frames.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            ExpectGoldenImage("tests/paint/golden", std::string(row.name) + "At" + std::to_string(row.atMs[i]) + "ms",
                              gShooter.frames[i]);
        }
        ExpectGoldenImage("tests/paint/golden", "CheckerboardShown", Capture(window));
    }
    gShooter = FrameShooter{};
}

// The effects themselves, stepped only when their next picture is due,
// show on the screen at each time, as the clock reads at the polls between
// steps, the frames of a step every ms.
TEST_F(EffectFrames, BetweenItsStepsAnEffectShowsWhatAStepEveryMsWould) {
    ObjectHandle window = MakeWindow(kFrameWidth, kFrameHeight);
    NewPicture() = Checkerboard;
    for (const FrameRow& row : kFrameRows) {
        SCOPED_TRACE(row.name);
        FillRed(window);
        std::vector<int32_t> atMs = row.atMs;
        std::vector<backend::RgbImage> frames;
        const uint32_t startMs = ClockNowMs();
        clockedScreen->onPoll = [&] {
            if (!atMs.empty() && ClockNowMs() - startMs >= static_cast<uint32_t>(atMs.front())) {
                frames.push_back(Capture(window));
                atMs.erase(atMs.begin());
            }
        };
        SetPendingEffectFields(row.handler, kDefaultEffectDurationMs, row.parameter, nullptr, 0);
        CoordRect whole{0, 0, kFrameHeight, kFrameWidth};
        {
            RaisedEffectRedraw raised;
            Send(window, msgRedrawArea, &whole, 0);
        }
        clockedScreen->onPoll = nullptr;
        ASSERT_EQ(frames.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            ExpectGoldenImage("tests/paint/golden", std::string(row.name) + "At" + std::to_string(row.atMs[i]) + "ms",
                              frames[i]);
        }
    }
}

}  // namespace
}  // namespace effects_test
