// tests/e2e/effect_processor_time_test.cpp: the player on the real clock,
// showing visual effects back to back over a 640 x 480 card (each card's
// idle goes on to the next through its own effect), waits between the
// effects' steps instead of stepping all the while, headless and in a window
// on Xvfb, where the window is shown at most once a few ms however many
// copies a step makes: the processor time the effects add to that of a run
// where the cards stand still stays under 10% of one core over the time they
// took.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/player_fixture.h"
#include "tests/e2e/xvfb_fixture.h"
#include "tests/sanitized_build.h"

namespace {

constexpr double kMostEffectShare = 0.10;
constexpr int kTicksPerSecond = 60;
// Each effect takes its default 1.5 s, or a little more.
const std::vector<std::string> kEffects = {"dissolve", "iris open", "wipe right", "blinds down"};

// Children's user and system time so far, in seconds.
double ChildrenProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A card for each effect, red and blue in turn. With effects, each card's
// idle goes on to the next card through its effect and names card 1 by the
// effects run so far and the ticks they took; without, the cards stand still.
// A stack told to quit after some effects quits when it has run them, or at
// its first idle when it stands still.
std::string BuildStack(const std::filesystem::path& folder, bool isWithEffects,
                       const std::vector<std::string>& effects = kEffects, int quitAfterRuns = -1) {
    std::string error;
    if (!backend::WritePng((folder / "red.png").string(), FilledPicture(640, 480, 0xFF0000), error) ||
        !backend::WritePng((folder / "blue.png").string(), FilledPicture(640, 480, 0x0000FF), error)) {
        ADD_FAILURE() << error;
    }
    std::ofstream description(folder / "effects.txt");
    description << "stack\n"
                   "  script <<END\n"
                   "on openstack\n"
                   "  global gRuns, gTicks\n"
                   "  put 0 into gRuns\n"
                   "  put 0 into gTicks\n"
                   "end openstack\n"
                   "END\n"
                   "background 1001\n  set width 640\n  set height 480\n";
    const std::string quit = quitAfterRuns < 0 ? ""
                                               : "  if gRuns = " + std::to_string(quitAfterRuns) +
                                                     " then\n    quit\n    exit idle\n  end if\n";
    for (size_t i = 0; i < effects.size(); ++i) {
        description << "card " << 2001 + i << " background 1001\n"
                    << "  picture \"" << (i % 2 == 0 ? "red" : "blue") << ".png\"\n";
        if (!isWithEffects) {
            if (quitAfterRuns >= 0) description << "  script <<END\non idle\n  quit\nend idle\nEND\n";
            continue;
        }
        description << "  script <<END\n"
                       "on idle\n"
                       "  global gRuns, gTicks\n"
                    << quit
                    << "  put the ticks into t\n"
                       "  visual effect "
                    << effects[i]
                    << "\n"
                       "  go next card\n"
                       "  add the ticks - t to gTicks\n"
                       "  add 1 to gRuns\n"
                       "  set the name of card 1 to gRuns & \",\" & gTicks\n"
                       "end idle\n"
                       "END\n";
    }
    description.close();
    const std::string stack = (folder / "EFFECTS.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "effects.txt").string() + " " + stack;
    EXPECT_EQ(std::system(build.c_str()), 0);
    return stack;
}

// The name the run left on card 1.
std::string FirstCardName(const std::string& stack) {
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list " + stack;
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, count);
        pclose(pipe);
    }
    const size_t card = text.find("card 2001");
    const size_t quote = text.find("name \"", card);
    if (card == std::string::npos || quote == std::string::npos) return {};
    return text.substr(quote + 6, text.find('"', quote + 6) - quote - 6);
}

// The run's processor time, seconds. The input script ends a headless run;
// in a window the stack quits by itself.
double TimedRun(const std::string& stack, const std::vector<std::string>& window = {}) {
    std::vector<std::string> settings = {"QRV_CLOCK=", "QRV_SCREEN=800x600x8"};
    settings.insert(settings.end(), window.begin(), window.end());
    const double before = ChildrenProcessorSeconds();
    PlayerRun run = RunPlayer({"wait 4500", "quit"}, {stack}, settings);
    const double spent = ChildrenProcessorSeconds() - before;
    EXPECT_EQ(run.exitStatus, 255) << run.errorOutput;
    return spent;
}

}  // namespace

TEST(EffectProcessorTime, EffectsBackToBackOnTheRealClockCostUnderTenPercent) {
    SKIP_PROCESSOR_TIME_WHEN_SANITIZED();
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-effect-time-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "still");
    std::filesystem::create_directories(folder / "effects");
    const double stillSeconds = TimedRun(BuildStack(folder / "still", false));
    const std::string stack = BuildStack(folder / "effects", true);
    const double effectsSeconds = TimedRun(stack);

    int runs = 0;
    int ticks = 0;
    const std::string name = FirstCardName(stack);
    ASSERT_EQ(std::sscanf(name.c_str(), "%d,%d", &runs, &ticks), 2) << name;
    // The effects ran and took their time: the dissolve, the shortest, ends
    // 1,496 ms in.
    EXPECT_GE(runs, 3);
    EXPECT_GE(ticks, runs * 89);
    const double share = (effectsSeconds - stillSeconds) / (static_cast<double>(ticks) / kTicksPerSecond);
    std::printf("effects: %d in %.2f s, %.3f s of processor beyond a still run's %.3f s: %.1f%% of a core\n", runs,
                static_cast<double>(ticks) / kTicksPerSecond, effectsSeconds - stillSeconds, stillSeconds, 100 * share);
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
    const std::string still = BuildStack(folder / "still", false, kEffects, 0);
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
        {"mix", kEffects},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::filesystem::create_directories(folder / row.name);
        const auto count = static_cast<int>(row.effects.size());
        const std::string stack = BuildStack(folder / row.name, true, row.effects, count);
        const double effectsSeconds = std::min(TimedRun(stack, window), TimedRun(stack, window));
        int runs = 0;
        int ticks = 0;
        const std::string name = FirstCardName(stack);
        ASSERT_EQ(std::sscanf(name.c_str(), "%d,%d", &runs, &ticks), 2) << name;
        EXPECT_EQ(runs, count);
        EXPECT_GE(ticks, runs * 89);
        const double share = (effectsSeconds - stillSeconds) / (static_cast<double>(ticks) / kTicksPerSecond);
        std::printf("%s in a window: %d in %.2f s, %.3f s of processor beyond a still run's %.3f s: %.1f%% of a core\n",
                    row.name, runs, static_cast<double>(ticks) / kTicksPerSecond, effectsSeconds - stillSeconds,
                    stillSeconds, 100 * share);
        EXPECT_LT(share, kMostEffectShare);
    }
    std::filesystem::remove_all(folder);
}
