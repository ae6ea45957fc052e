// bench/effect_processor_bench.cpp: the processor time of visual effects as
// the player shows them on the real clock, 640 x 480 at 8 bits, each effect
// its default 1.5 s: a stack whose cards go on to each other through effects
// against the same stack standing still, headless and, when Xvfb is
// installed, in a window (the software renderer). Each figure is the median
// of five interleaved pairs of runs, printed beside its target: under 10% of
// a core over the time the effects took.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/effect_stack_fixture.h"
#include "tests/e2e/xvfb_fixture.h"

namespace {

constexpr double kTargetShare = 0.10;
constexpr int kRepetitions = 5;

struct Row {
    const char* name;
    std::vector<std::string> effects;
};

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The share of a core the effects add, each repetition a still run and an
// effects run one after the other so that the machine's load falls on both.
bool MeasureRow(const std::filesystem::path& folder, const Row& row, const char* where,
                const std::vector<std::string>& window) {
    const std::string label = std::string(row.name) + " " + where;
    const auto count = static_cast<int>(row.effects.size());
    std::filesystem::create_directories(folder / row.name / "still");
    std::filesystem::create_directories(folder / row.name / "effects");
    const std::string still = BuildEffectStack(folder / row.name / "still", false, row.effects, 0);
    const std::string moving = BuildEffectStack(folder / row.name / "effects", true, row.effects, count);
    std::vector<double> shares;
    for (int i = 0; i < kRepetitions; ++i) {
        int stillStatus = -1;
        int movingStatus = -1;
        const double stillSeconds = EffectRunSeconds(still, window, stillStatus);
        const double movingSeconds = EffectRunSeconds(moving, window, movingStatus);
        int runs = 0;
        int ticks = 0;
        if (stillStatus != 255 || movingStatus != 255 || !EffectsRun(moving, runs, ticks) || runs != count ||
            ticks <= 0) {
            std::printf("%-24s the run failed (exit %d and %d, %d effects)\n", label.c_str(), stillStatus,
                        movingStatus, runs);
            return false;
        }
        shares.push_back((movingSeconds - stillSeconds) / (static_cast<double>(ticks) / kEffectTicksPerSecond));
    }
    const double share = Median(shares);
    std::printf("%-24s %5.1f%% of a core, target < %.0f%%: %s\n", label.c_str(), 100 * share, 100 * kTargetShare,
                share < kTargetShare ? "met" : "missed");
    return true;
}

}  // namespace

int main() {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("qrv-effect-bench-" + std::to_string(getpid()));
    const std::vector<Row> rows = {
        {"dissolve", {"dissolve", "dissolve"}},
        {"wipe", {"wipe right", "wipe right"}},
        {"iris", {"iris open", "iris open"}},
        {"blinds", {"blinds down", "blinds down"}},
    };
    std::printf("a 1.5 s visual effect, 640 x 480, 8 bits, median of %d:\n", kRepetitions);
    for (const Row& row : rows) MeasureRow(folder / "headless", row, "headless", {});
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) {
        std::printf("in a window: not measured, Xvfb is not installed\n");
    } else {
        const XvfbServer server(xvfb);
        if (server.Display().empty()) {
            std::printf("in a window: not measured, Xvfb did not start\n");
        } else {
            const std::vector<std::string> window = {"QRV_BACKEND=sdl", "DISPLAY=:" + server.Display(),
                                                     "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"};
            for (const Row& row : rows) MeasureRow(folder / "window", row, "in a window", window);
        }
    }
    std::filesystem::remove_all(folder);
    return 0;
}
