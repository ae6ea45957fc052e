// tests/e2e/visual_effect_test.cpp: a click on a button whose "mouseup"
// asks for a wipe to the right and goes to the next card: on the virtual
// clock a snapshot mid-way shows the next card left of the wipe's edge and
// the first one right of it; after the effect only the next card shows. A
// press released away from the button goes nowhere.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
constexpr unsigned kFirstColor = 0xFF0000;
constexpr unsigned kNextColor = 0x0000FF;
// The 400 x 300 card window is centred; its card starts here on the screen.
constexpr int kCardLeft = 124;
constexpr int kCardTop = 151;
constexpr int kCardWidth = 400;
// The default wipe takes 1500 ms, revealing 400 / 30 = 13 pixels every 50 ms.
constexpr int kWipeStepMs = 50;
constexpr int kWipeGrowth = 13;

// Two cards of one background, red and blue pictures; the red one holds a
// push button at 100, 150 - 130, 250 whose "mouseup" wipes to the blue one.
class VisualEffect : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) / ("qrv-visual-effect-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "red.png").string(), FilledPicture(kCardWidth, 300, kFirstColor), error))
            << error;
        ASSERT_TRUE(backend::WritePng((folder_ / "blue.png").string(), FilledPicture(kCardWidth, 300, kNextColor), error))
            << error;
        std::ofstream(folder_ / "wipe.txt") << "stack\n"
                                               "background 1001\n"
                                               "  set width 400\n"
                                               "  set height 300\n"
                                               "card 2001 background 1001\n"
                                               "  picture \"red.png\"\n"
                                               "  object +BUT 1\n"
                                               "    rect 100 150 130 250\n"
                                               "    name \"Onward\"\n"
                                               "    property style native\n"
                                               "    script <<END\n"
                                               "on mouseup\n"
                                               "  visual effect wipe right\n"
                                               "  go next card\n"
                                               "end mouseup\n"
                                               "END\n"
                                               "  end\n"
                                               "card 2002 background 1001\n"
                                               "  picture \"blue.png\"\n";
        stack_ = (folder_ / "WIPE.STA").string();
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " +
                                  QRV_BINARY_DIR + "/bin/objects/QRVBTN_P.KBX build " +
                                  (folder_ / "wipe.txt").string() + " " + stack_;
        ASSERT_EQ(std::system(build.c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string stack_;
};

const std::string kButtonPoint = std::to_string(kCardLeft + 200) + " " + std::to_string(kCardTop + 115);

// The first column, from the card's left, that shows the first card's red
// on the row given; the card's width when none does.
int WipeEdge(const backend::RgbImage& shown, int y) {
    for (int x = 0; x < kCardWidth; ++x) {
        if (PixelAt(shown, kCardLeft + x, y) == kFirstColor) return x;
    }
    return kCardWidth;
}

}  // namespace

TEST_F(VisualEffect, AWipeRightShowsBothCardsMidWayAndTheNextCardAfter) {
    PlayerRun run = RunPlayer({"wait 300", "click " + kButtonPoint, "wait 750", "snapshot mid.png", "wait 1500",
                               "snapshot after.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage mid = ReadSnapshot(run, "mid.png");
    const backend::RgbImage after = ReadSnapshot(run, "after.png");

    // Mid-way the wipe's edge is a whole number of steps in, near half the
    // card, and the same on every row; the next card is left of it and the
    // first (with its button) right of it.
    const int row = kCardTop + 60;
    const int edge = WipeEdge(mid, row);
    EXPECT_EQ(edge % kWipeGrowth, 0) << edge;
    EXPECT_GE(edge, kCardWidth / 4);
    EXPECT_LE(edge, kCardWidth * 3 / 4);
    for (int y : {kCardTop + 1, kCardTop + 150, kCardTop + 298}) {
        SCOPED_TRACE(y);
        EXPECT_EQ(WipeEdge(mid, y), edge);
    }
    EXPECT_EQ(PixelAt(mid, kCardLeft + edge - 1, row), kNextColor);
    EXPECT_EQ(PixelAt(mid, kCardLeft + 1, row), kNextColor);
    EXPECT_EQ(PixelAt(mid, kCardLeft + kCardWidth - 2, row), kFirstColor);
    // Each step is 50 ms of the clock: the edge stands where the time since
    // the click (less the effect's start-up) puts it.
    EXPECT_LE(edge / kWipeGrowth, 750 / kWipeStepMs);

    for (int x : {1, 200, kCardWidth - 2}) {
        SCOPED_TRACE(x);
        EXPECT_EQ(PixelAt(after, kCardLeft + x, row), kNextColor);
    }
    // The button went with the first card.
    EXPECT_EQ(PixelAt(after, kCardLeft + 200, kCardTop + 115), kNextColor);
    ExpectGoldenImage("tests/e2e/golden", "WipeRightMidWay", mid);
    ExpectGoldenImage("tests/e2e/golden", "WipeRightDone", after);
}

TEST_F(VisualEffect, APressReleasedAwayFromTheButtonGoesNowhere) {
    PlayerRun run = RunPlayer({"wait 300", "down " + kButtonPoint, "wait 100", "move 40 40", "wait 100", "up 40 40",
                               "wait 2000", "snapshot after.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage after = ReadSnapshot(run, "after.png");
    EXPECT_EQ(PixelAt(after, kCardLeft + 1, kCardTop + 60), kFirstColor);
    EXPECT_EQ(PixelAt(after, kCardLeft + kCardWidth - 2, kCardTop + 60), kFirstColor);
}
