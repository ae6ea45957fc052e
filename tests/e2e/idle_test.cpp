// tests/e2e/idle_test.cpp: the player on the real clock, on a card where
// nothing happens, sleeps instead of polling: the processor time it spends
// over a few seconds of stillness (read from /proc) stays under 2% of one
// core, headless and in a real window on Xvfb. On the virtual clock a
// script's wait lasts as long as it asks, whatever the input script waits.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/e2e/player_fixture.h"
#include "tests/e2e/xvfb_fixture.h"
#include "tests/sanitized_build.h"

extern char** environ;

namespace {

constexpr double kMostIdleShare = 0.02;
constexpr auto kSettleTime = std::chrono::milliseconds(5000);
constexpr auto kMeasuredTime = std::chrono::milliseconds(6000);
// Each window holds the longest timed work of a still card (the three-second
// purge) at least once.
constexpr int kWindows = 2;

// The time a process has spent on a processor, in nanoseconds (the first
// field of its schedstat: finer than the clock ticks of its stat).
int64_t ProcessorNanoseconds(pid_t pid) {
    std::ifstream schedstat("/proc/" + std::to_string(pid) + "/schedstat");
    int64_t nanoseconds = 0;
    schedstat >> nanoseconds;
    return nanoseconds;
}

// Starts QRVPLAY on the demo with the given settings over the test's own
// (QRV_ and display settings left out), stderr into the folder.
pid_t StartPlayer(const std::string& folder, const std::vector<std::string>& settings) {
    std::filesystem::create_directories(folder);
    const std::string stack = folder + "/DEMO.STA";
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta", stack,
                               std::filesystem::copy_options::overwrite_existing);
    std::vector<std::string> environment = settings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string item = *entry;
        if (item.rfind("QRV_", 0) != 0 && item.rfind("DISPLAY=", 0) != 0 && item.rfind("WAYLAND_DISPLAY=", 0) != 0) {
            environment.push_back(item);
        }
    }
    environment.push_back("QRV_WINDIR=" + folder);
    std::vector<char*> envp;
    for (std::string& item : environment) envp.push_back(item.data());
    envp.push_back(nullptr);
    std::string program = std::string(QRV_BINARY_DIR) + "/bin/QRVPLAY";
    std::vector<char*> argv{program.data(), const_cast<char*>(stack.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, (folder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    posix_spawn_file_actions_addchdir_np(&actions, folder.c_str());
    pid_t pid = 0;
    const int error = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return error == 0 ? pid : -1;
}

// The share of one core the player spends while it stands still, once its
// start-up is over; it is then stopped. The measured time is cut into
// windows and the quietest one counts: other processes running beside the
// test only ever add to a window's cost.
double IdleShare(pid_t pid) {
    std::this_thread::sleep_for(kSettleTime);
    double least = 1.0;
    for (int window = 0; window < kWindows; ++window) {
        const int64_t before = ProcessorNanoseconds(pid);
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(kMeasuredTime / kWindows);
        const int64_t after = ProcessorNanoseconds(pid);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        least = std::min(least, static_cast<double>(after - before) / 1e9 / seconds);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::printf("idle: %.2f%% of a core\n", 100 * least);
    return least;
}

std::string RunFolder(const std::string& name) {
    return std::string(QRV_BINARY_DIR) + "/idle_cpu/" + name + "-" + std::to_string(getpid());
}

}  // namespace

TEST(IdleProcessorTime, AStillCardHeadlessOnTheRealClockCostsUnderTwoPercent) {
    SKIP_PROCESSOR_TIME_WHEN_SANITIZED();
    const std::string folder = RunFolder("headless");
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/input.txt") << "wait 60000\nquit\n";
    const pid_t pid = StartPlayer(folder, {"QRV_BACKEND=headless", "QRV_INPUT=" + folder + "/input.txt"});
    ASSERT_GT(pid, 0);
    EXPECT_LT(IdleShare(pid), kMostIdleShare);
}

TEST(IdleProcessorTime, AStillCardInAWindowOnXvfbCostsUnderTwoPercent) {
    SKIP_PROCESSOR_TIME_WHEN_SANITIZED();
    const std::string xvfb = FindOnPath("Xvfb");
    if (xvfb.empty()) GTEST_SKIP() << "Xvfb is not installed (packages.txt names xvfb)";
    const XvfbServer server(xvfb);
    const std::string& display = server.Display();
    ASSERT_FALSE(display.empty()) << "Xvfb did not start";

    const pid_t pid = StartPlayer(RunFolder("sdl"), {"QRV_BACKEND=sdl", "DISPLAY=:" + display,
                                                     "SDL_AUDIODRIVER=dummy", "SDL_RENDER_DRIVER=software"});
    ASSERT_GT(pid, 0);
    EXPECT_LT(IdleShare(pid), kMostIdleShare);
}

// The card's script measures its waits in ticks and names its card by what
// it found.
TEST(IdlePace, ScriptWaitsLastWhatTheyAskOnTheVirtualClock) {
    const std::filesystem::path folder = RunFolder("pace");
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "pace.txt") << "stack\n"
                                          "background 1001\n"
                                          "  set width 400\n"
                                          "  set height 300\n"
                                          "card 2001 background 1001\n"
                                          "  script <<END\n"
                                          "on opencard\n"
                                          "  global gWaits\n"
                                          "  put the ticks into t\n"
                                          "  wait 30\n"
                                          "  put the ticks - t into gWaits\n"
                                          "  put the ticks into t\n"
                                          "  wait 2 seconds\n"
                                          "  put \",\" & the ticks - t after gWaits\n"
                                          "  set the name of this card to gWaits\n"
                                          "end opencard\n"
                                          "END\n";
    const std::string stack = (folder / "PACE.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "pace.txt").string() + " " + stack;
    ASSERT_EQ(std::system(build.c_str()), 0);
    PlayerRun run = RunPlayer({"wait 10000", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, 255) << run.errorOutput;
    const std::string listed = ListStack(stack);
    const size_t named = listed.find("card 2001");
    ASSERT_NE(named, std::string::npos) << listed;
    const size_t quote = listed.find("name \"", named) + 5;
    ASSERT_NE(quote, std::string::npos + 5) << listed;
    const std::string found = listed.substr(quote + 1, listed.find('"', quote + 1) - quote - 1);
    int firstWait = 0;
    int secondWait = 0;
    ASSERT_EQ(std::sscanf(found.c_str(), "%d,%d", &firstWait, &secondWait), 2) << listed;
    EXPECT_EQ(firstWait, 30);
    EXPECT_EQ(secondWait, 120);
    std::filesystem::remove_all(folder);
}
