// tests/e2e/main_loop_test.cpp: the player's main loop serves scripted input
// without a failure, and a close ends the run once, with the shutdown status.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/player_fixture.h"

namespace {
constexpr int kShutdownStatus = 255;
}  // namespace

TEST(PlayerMainLoop, ServesClicksAndKeysAndEndsAtAScriptedClose) {
    PlayerRun run = RunPlayer({"wait 100", "move 300 250", "wait 20", "click 200 200", "doubleclick 220 210",
                               "type hello", "key RETURN", "key LEFT ctrl", "key F5", "wait 50", "key F4 alt",
                               "wait 100", "snapshot after.png"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(run.folder + "/after.png"));
    EXPECT_EQ(run.errorOutput.find("failure"), std::string::npos) << run.errorOutput;
}

TEST(PlayerMainLoop, QuittingTwiceEndsTheRunOnce) {
    PlayerRun run = RunPlayer({"wait 50", "quit", "quit", "wait 100", "snapshot after.png"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(run.folder + "/after.png"));
    EXPECT_EQ(run.errorOutput.find("failure"), std::string::npos) << run.errorOutput;
}

TEST(PlayerMainLoop, KeepsServingWhileNothingHappens) {
    // Without input the loop goes on polling: time passes and the snapshot
    // is taken before the script's end quits.
    PlayerRun run = RunPlayer({"wait 2000", "snapshot idle.png"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_TRUE(std::filesystem::exists(run.folder + "/idle.png"));
}

// The idle loop jumps the virtual clock to the wait's end rather than
// polling through it: the longest wait a script can give ends, and the
// lines after it run.
TEST(PlayerMainLoop, TheLongestWaitEndsAndTheScriptGoesOn) {
    PlayerRun run = RunPlayer({"wait 2147483647", "snapshot after.png", "quit"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_TRUE(std::filesystem::exists(run.folder + "/after.png"));
}
