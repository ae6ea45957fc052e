// tests/e2e/player_start_test.cpp: the player starts, shows its frame window
// and ends as a run always ends.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {
// Every run ends through the shutdown path, which exits with -1.
constexpr int kShutdownStatus = 255;
constexpr unsigned kActiveCaptionColor = 0x000080;
constexpr unsigned kWindowColor = 0xFFFFFF;
// The caption of the card window fitted to the demo's first card.
constexpr int kCaptionY = 52;
}  // namespace

TEST(PlayerStart, ShowsTheFrameWindowAndQuitsWithTheShutdownStatus) {
    PlayerRun run = RunPlayer({"wait 200", "snapshot start.png", "quit"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    backend::RgbImage screen = ReadSnapshot(run, "start.png");
    ASSERT_EQ(screen.width, 640);
    ASSERT_EQ(screen.height, 480);
    // The card window, which is the frame window, shows the demo's first
    // card: its caption is drawn active, its client area in the window colour.
    EXPECT_EQ(PixelAt(screen, 200, kCaptionY), kActiveCaptionColor);
    EXPECT_EQ(PixelAt(screen, 200, 200), kWindowColor);
    ExpectGoldenImage("tests/e2e/golden", "PlayerStartShowsTheFrameWindow", screen);
}

TEST(PlayerStart, AHostIdThatNamesNoWindowRunsUnhosted) {
    PlayerRun run = RunPlayer({"wait 200", "snapshot start.png", "quit"}, {kDemoStack, "-npp", "4242"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "start.png"), 200, kCaptionY), kActiveCaptionColor);
}

TEST(PlayerStart, EndsWhenTheScriptEndsWithoutQuit) {
    PlayerRun run = RunPlayer({"wait 50"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
}

// Closing the frame window quits: the lines after the close never run.
TEST(PlayerStart, ClosingTheFrameWindowQuits) {
    PlayerRun run = RunPlayer({"wait 100", "key F4 alt", "wait 100", "snapshot after.png", "wait 100"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(run.folder + "/after.png"));
}

// However little global memory there is, even too little for the memory
// manager's own state, the player says it is out of memory and ends through
// its shutdown, never by an abort.
TEST(PlayerStart, AnyGlobalLimitEndsWithTheOutOfMemoryMessage) {
    for (const char* limit : {"0", "1", "64", "200", "1000", "16000", "128000"}) {
        SCOPED_TRACE(limit);
        PlayerRun run = RunPlayer({"wait 50", "quit"}, {}, {std::string("QRV_GLOBAL_LIMIT=") + limit});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find("QRVPLAY: Quorvel"), std::string::npos) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find("VERIFY"), std::string::npos) << run.errorOutput;
    }
}
