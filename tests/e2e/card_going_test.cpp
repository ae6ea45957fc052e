// tests/e2e/card_going_test.cpp: the real player shows the demo's first
// card, and the right arrow goes to the next card, on the other background:
// the card window takes that background's size, centred on the screen.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
constexpr unsigned kDesktopColor = 0xC0C0C0;
constexpr unsigned kWindowColor = 0xFFFFFF;
constexpr unsigned kActiveCaptionColor = 0x000080;

}  // namespace

TEST(CardGoing, TheRightArrowGoesFromTheFirstCardToTheNextOnTheOtherBackground) {
    PlayerRun run = RunPlayer({"wait 300", "snapshot first.png", "key RIGHT", "wait 300", "snapshot next.png",
                               "key LEFT", "wait 300", "snapshot back.png", "quit"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    backend::RgbImage first = ReadSnapshot(run, "first.png");
    backend::RgbImage next = ReadSnapshot(run, "next.png");
    ASSERT_EQ(first.width, 640);
    ASSERT_EQ(next.width, 640);
    // The first card (640 x 480) fills the screen's width; the next one's
    // window (400 x 300) leaves the desktop around it.
    EXPECT_EQ(PixelAt(first, 60, 300), kWindowColor);
    EXPECT_EQ(PixelAt(next, 60, 300), kDesktopColor);
    EXPECT_EQ(PixelAt(next, 320, 240), kWindowColor);
    EXPECT_EQ(PixelAt(next, 200, 120), kActiveCaptionColor);
    ExpectGoldenImage("tests/e2e/golden", "DemoFirstCard", first);
    ExpectGoldenImage("tests/e2e/golden", "DemoNextCardOnTheOtherBackground", next);
    // The left arrow comes back to the first card and its window.
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "back.png"), 60, 300), kWindowColor);
}

// Ctrl+Q reaches the application object, which quits: the run ends before
// the script's later snapshot.
TEST(CardGoing, CtrlQQuitsThePlayerWithAStackOpen) {
    PlayerRun run = RunPlayer({"wait 300", "key Q ctrl", "wait 1000", "snapshot after.png", "wait 100"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_FALSE(std::filesystem::exists(run.folder + "/after.png"));
}
