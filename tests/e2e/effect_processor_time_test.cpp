// tests/e2e/effect_processor_time_test.cpp: the player on the real clock,
// showing visual effects back to back over a 640 x 480 card (each card's
// idle goes on to the next through its own effect), waits between the
// effects' steps instead of stepping all the while, headless and in a window
// on Xvfb, where the window is shown at most once a few ms however many
// copies a step makes: the processor time the effects add to that of a run
// where the cards stand still stays under 10% of one core over the time they
// took.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/effect_stack_fixture.h"
#include "tests/e2e/xvfb_fixture.h"
#include "tests/sanitized_build.h"

namespace {

constexpr double kMostEffectShare = 0.10;

// One run's processor time; the run must end as the input script or the
// stack ends it.
double TimedRun(const std::string& stack, const std::vector<std::string>& window = {}) {
    int exitStatus = -1;
    const double seconds = EffectRunSeconds(stack, window, exitStatus);
    EXPECT_EQ(exitStatus, 255);
    return seconds;
}

}  // namespace

TEST(EffectProcessorTime, EffectsBackToBackOnTheRealClockCostUnderTenPercent) {
    SKIP_PROCESSOR_TIME_WHEN_SANITIZED();
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-effect-time-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "still");
    std::filesystem::create_directories(folder / "effects");
    const double stillSeconds = TimedRun(BuildEffectStack(folder / "still", false));
    const std::string stack = BuildEffectStack(folder / "effects", true);
    const double effectsSeconds = TimedRun(stack);

    int runs = 0;
    int ticks = 0;
    ASSERT_TRUE(EffectsRun(stack, runs, ticks));
    // The effects ran and took their time: the dissolve, the shortest, ends
    // 1,496 ms in.
    EXPECT_GE(runs, 3);
    EXPECT_GE(ticks, runs * 89);
    const double share = (effectsSeconds - stillSeconds) / (static_cast<double>(ticks) / kEffectTicksPerSecond);
    std::printf("effects: %d in %.2f s, %.3f s of processor beyond a still run's %.3f s: %.1f%% of a core\n", runs,
                static_cast<double>(ticks) / kEffectTicksPerSecond, effectsSeconds - stillSeconds, stillSeconds, 100 * share);
    EXPECT_LT(share, kMostEffectShare);
    std::filesystem::remove_all(folder);
}

// The software renderer, as on a machine without a graphics driver, which
// keeps the window's pixels: each present copies what changed since the last.
TEST(EffectProcessorTime, EffectsBackToBackInAWindowOnXvfbCostUnderTenPercentEach) {
    SKIP_PROCESSOR_TIME_WHEN_SANITIZED();
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (packages.txt names xvfb)";
    const XvfbServer server(xvfb);
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const std::vector<std::string> window = {"QRV_BACKEND=sdl", "DISPLAY=:" + server.Display(),
                                             "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"};
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-effect-window-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "still");
    // A window's costs vary from run to run with the machine's load, which
    // only adds: each run is the less of two.
    const std::string still = BuildEffectStack(folder / "still", false, kEffectMix, 0);
    const double stillSeconds = std::min(TimedRun(still, window), TimedRun(still, window));

    // The blinds copy a slat at a time, many copies a step; the iris and the
    // wipe one area a step; the dissolve many small ones.
    struct Row {
        const char* name;
        std::vector<std::string> effects;
    };
    const Row rows[] = {
        {"dissolve", {"dissolve", "dissolve"}},
        {"wipe", {"wipe right", "wipe right"}},
        {"iris", {"iris open", "iris open"}},
        {"blinds", {"blinds down", "blinds down"}},
        {"mix", kEffectMix},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(folder / row.name);
        const auto count = static_cast<int>(row.effects.size());
        const std::string stack = BuildEffectStack(folder / row.name, true, row.effects, count);
        const double effectsSeconds = std::min(TimedRun(stack, window), TimedRun(stack, window));
        int runs = 0;
        int ticks = 0;
        ASSERT_TRUE(EffectsRun(stack, runs, ticks));
        EXPECT_EQ(runs, count);
        EXPECT_GE(ticks, runs * 89);
        const double share = (effectsSeconds - stillSeconds) / (static_cast<double>(ticks) / kEffectTicksPerSecond);
        std::printf("%s in a window: %d in %.2f s, %.3f s of processor beyond a still run's %.3f s: %.1f%% of a core\n",
                    row.name, runs, static_cast<double>(ticks) / kEffectTicksPerSecond, effectsSeconds - stillSeconds,
                    stillSeconds, 100 * share);
        EXPECT_LT(share, kMostEffectShare);
    }
    std::filesystem::remove_all(folder);
}
