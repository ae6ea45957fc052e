// tests/e2e/button_click_test.cpp: the road of a click in the real player. A
// stack built with a push button: a click on it runs its script's "mouseup",
// which names it by its kind's short word ("btn") and turns it into a check
// box; a press released away from it leaves it a push button, up again.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
constexpr unsigned kFaceColor = 0xC0C0C0;
constexpr unsigned kWhite = 0xFFFFFF;

// A 400 x 300 card of a white picture, centred on the screen at 123, 151, with one native push
// button at 100, 150 - 130, 250, made by the button library itself.
class ButtonClick : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) / ("qrv-button-click-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        // The background's picture repaints what the button leaves when it
        // changes its look.
        backend::RgbImage white;
        white.width = 400;
        white.height = 300;
        white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "white.png").string(), white, error)) << error;
        std::ofstream(folder_ / "button.txt") << "stack\n"
                                                 "background 1001\n"
                                                 "  set width 400\n"
                                                 "  set height 300\n"
                                                 "  picture \"white.png\"\n"
                                                 "card 2001 background 1001\n"
                                                 "  object +BUT 1\n"
                                                 "    rect 100 150 130 250\n"
                                                 "    name \"Press\"\n"
                                                 "    property style native\n"
                                                 "    property textsize 12\n"
                                                 "    script <<END\n"
                                                 "on mouseup\n"
                                                 "  set the style of btn \"Press\" to checkbox\n"
                                                 "end mouseup\n"
                                                 "END\n"
                                                 "  end\n";
        stack_ = (folder_ / "BUTTON.STA").string();
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " +
                                  QRV_BINARY_DIR + "/bin/objects/QRVBTN_P.KBX build " +
                                  (folder_ / "button.txt").string() + " " + stack_;
        ASSERT_EQ(std::system(build.c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string stack_;
};

// Screen points: the button's middle, its face's top-left, and the check
// box's glyph column.
constexpr int kCardLeft = 123;
constexpr int kCardTop = 151;
constexpr int kMiddleX = kCardLeft + 200;
constexpr int kMiddleY = kCardTop + 115;
constexpr int kFaceX = kCardLeft + 155;
constexpr int kFaceY = kCardTop + 104;

}  // namespace

TEST_F(ButtonClick, AClickOnTheButtonRunsItsMouseUpHandler) {
    const std::string click = "click " + std::to_string(kMiddleX) + " " + std::to_string(kMiddleY);
    PlayerRun run =
        RunPlayer({"wait 300", "snapshot before.png", click, "wait 300", "snapshot after.png", "quit"}, {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage before = ReadSnapshot(run, "before.png");
    const backend::RgbImage after = ReadSnapshot(run, "after.png");
    EXPECT_EQ(PixelAt(before, kFaceX, kFaceY), kFaceColor);
    EXPECT_EQ(PixelAt(after, kFaceX, kFaceY), kWhite);
    ExpectGoldenImage("tests/e2e/golden", "ButtonBeforeClick", before);
    ExpectGoldenImage("tests/e2e/golden", "ButtonTurnedCheckBoxByItsMouseUp", after);
}

TEST_F(ButtonClick, APressReleasedAwayFromTheButtonRunsNoMouseUp) {
    const std::string point = std::to_string(kMiddleX) + " " + std::to_string(kMiddleY);
    PlayerRun run = RunPlayer({"wait 300", "down " + point, "wait 100", "snapshot pressed.png", "move 40 40",
                               "wait 100", "up 40 40", "wait 300", "snapshot after.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage pressed = ReadSnapshot(run, "pressed.png");
    const backend::RgbImage after = ReadSnapshot(run, "after.png");
    EXPECT_EQ(PixelAt(after, kFaceX, kFaceY), kFaceColor);
    ExpectGoldenImage("tests/e2e/golden", "ButtonPressed", pressed);
    ExpectGoldenImage("tests/e2e/golden", "ButtonBeforeClick", after);
}
