// tests/e2e/player_start_test.cpp: the player starts, shows its frame window
// and ends as a run always ends.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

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

// The default screen shows the demo's first card whole, its window's frame
// inside the screen, at 24 bits.
TEST(PlayerStart, TheDefaultScreenShowsTheDemoWholeAt24Bits) {
    PlayerRun run = RunPlayer({"wait 200", "snapshot start.png", "quit"}, {}, {"QRV_SCREEN="});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    backend::RgbImage screen = ReadSnapshot(run, "start.png");
    ASSERT_EQ(screen.width, 1024);
    ASSERT_EQ(screen.height, 768);
    // The desktop shows all round the window: nothing of it is cut off.
    const unsigned desktop = PixelAt(screen, 0, 0);
    for (int x = 0; x < screen.width; ++x) {
        ASSERT_EQ(PixelAt(screen, x, screen.height - 1), desktop) << x;
    }
    for (int y = 0; y < screen.height; ++y) {
        ASSERT_EQ(PixelAt(screen, screen.width - 1, y), desktop) << y;
    }
    ExpectGoldenImage("tests/e2e/golden", "DemoOnTheDefaultScreen", screen);
}

TEST(PlayerStart, HelpAndVersionArePrintedWithStatus0) {
    for (const char* word : {"--help", "-h", "--version"}) {
        SCOPED_TRACE(word);
        PlayerRun run = RunPlayer({"quit"}, {word}, {"QRV_SCREEN=bad"});
        EXPECT_EQ(run.exitStatus, 0) << run.errorOutput;
        EXPECT_NE(run.output.find("Quorvel Runtime Version"), std::string::npos) << run.output;
        EXPECT_EQ(run.errorOutput, "");
    }
    PlayerRun help = RunPlayer({"quit"}, {"--help"});
    for (const char* named : {"QRV_BACKEND", "QRV_SCREEN", "QRV_INPUT", "QRV_CLOCK", "QRV_DRIVES", "QRV_WINDIR",
                              "QRV_AUDIO_OUT", "QRV_PRINT_DIR", "QRV_TRUSTED_FOLDERS", "QRV_GLOBAL_LIMIT",
                              "QRV_MOVIE_ENGINE", "255", "  2 ", "  3 ", "  4 "}) {
        EXPECT_NE(help.output.find(named), std::string::npos) << named;
    }
}

// A window asked for where there is no display ends the run at once.
TEST(PlayerStart, AWindowWithoutADisplayStopsWithStatus3AndALineNamingTheDisplay) {
    PlayerRun run = RunPlayer({"wait 50", "quit"}, {}, {"QRV_BACKEND=sdl", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER="});
    EXPECT_EQ(run.exitStatus, 3) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("DISPLAY"), std::string::npos) << run.errorOutput;
    EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
}

// A stack kept full screen shows its first card in the window that fills
// the screen, the card centred on the margin's colour.
TEST(PlayerStart, AFullScreenStackShowsItsCardFillingTheScreen) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-full-screen-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "full.txt") << "stack\n"
                                          "  set fullscreen 1\n"
                                          "background 1001\n"
                                          "  set width 400\n"
                                          "  set height 300\n"
                                          "card 2001 background 1001\n";
    const std::string stack = (folder / "FULL.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "full.txt").string() + " " + stack;
    ASSERT_EQ(std::system(build.c_str()), 0);
    PlayerRun run = RunPlayer({"wait 300", "snapshot full.png", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage screen = ReadSnapshot(run, "full.png");
    EXPECT_EQ(PixelAt(screen, 320, 300), kWindowColor);
    EXPECT_EQ(PixelAt(screen, 60, 300), 0x000000u);
    std::filesystem::remove_all(folder);
}
