// tests/e2e/effect_stack_fixture.cpp
#include "tests/e2e/effect_stack_fixture.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "tests/e2e/player_fixture.h"

// Builds a stack of coloured cards with the stack tool, lets the player run it and measures what
// that run costs in processor time. The cards' own scripts keep the count of effects and their
// ticks in globals and write both into the name of card 2001. That name is the only way the
// figures leave the player, so EffectsRun has to read the same stack after the run has ended.
const std::vector<std::string> kEffectMix = {"dissolve", "iris open", "wipe right", "blinds down"};

namespace {

// Children's user and system time so far, in seconds.
double ChildrenProcessorSeconds() {
    // RUSAGE_CHILDREN counts only children that have ended and been waited for, and sums them all,
    // so a single run's cost is the difference between two readings.
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

}  // namespace

std::string BuildEffectStack(const std::filesystem::path& folder, bool isWithEffects,
                             const std::vector<std::string>& effects, int quitAfterRuns) {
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
    // The check stands before the effect in each idle, so the last effect is already counted in
    // the name when the stack quits; "exit idle" keeps a further one from starting. With 2, the
    // idles at gRuns 0 and 1 show effects and the third quits.
    const std::string quit = quitAfterRuns < 0 ? ""
                                               : "  if gRuns = " + std::to_string(quitAfterRuns) +
                                                     " then\n    quit\n    exit idle\n  end if\n";
    // Colours alternate so that each effect has a visible change to draw; an even number of
    // effects also makes the last card differ from the first.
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
    // The text must be flushed to disk before the stack tool, a separate process, reads it.
    description.close();
    const std::string stack = (folder / "EFFECTS.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "effects.txt").string() + " " + stack;
    EXPECT_EQ(std::system(build.c_str()), 0);
    return stack;
}

bool EffectsRun(const std::string& stack, int& runs, int& ticks) {
    const std::string text = ListStack(stack);
    const size_t card = text.find("card 2001");
    const size_t quote = text.find("name \"", card);
    if (card == std::string::npos || quote == std::string::npos) return false;
    // The 6 skips over name and its opening quote: a name of "4,372" gives runs 4 and ticks 372.
    const std::string name = text.substr(quote + 6, text.find('"', quote + 6) - quote - 6);
    return std::sscanf(name.c_str(), "%d,%d", &runs, &ticks) == 2;
}

double EffectRunSeconds(const std::string& stack, const std::vector<std::string>& window, int& exitStatus) {
    std::vector<std::string> settings = {"QRV_CLOCK=", "QRV_SCREEN=800x600x8"};
    settings.insert(settings.end(), window.begin(), window.end());
    // Read right before the run, so that children which ended earlier, such as the stack tool,
    // drop out of the difference.
    const double before = ChildrenProcessorSeconds();
    PlayerRun run = RunPlayer({"wait 4500", "quit"}, {stack}, settings);
    exitStatus = run.exitStatus;
    if (run.exitStatus != 255) std::fprintf(stderr, "%s", run.errorOutput.c_str());
    return ChildrenProcessorSeconds() - before;
}
