// tests/e2e/message_box_test.cpp: the message window in the real player. A
// stack built with two buttons: "Show" shows the message box and puts "hi"
// into it, "Hide" hides it again, which gives back the screen as it was; a
// line typed into the box runs with Return as a command of the card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;

// A 400 x 300 card of a white picture, centred on the screen at 123, 151;
// card 2001 holds the two buttons, card 2002 one button of its own.
class MessageBox : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) / ("qrv-message-box-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        backend::RgbImage white;
        white.width = 400;
        white.height = 300;
        white.rgb.assign(static_cast<size_t>(400 * 300 * 3), 0xFF);
        std::string error;
        ASSERT_TRUE(backend::WritePng((folder_ / "white.png").string(), white, error)) << error;
        std::ofstream(folder_ / "box.txt") << "stack\n"
                                              "background 1001\n"
                                              "  set width 400\n"
                                              "  set height 300\n"
                                              "  picture \"white.png\"\n"
                                              "card 2001 background 1001\n"
                                              "  object +BUT 1\n"
                                              "    rect 100 150 130 250\n"
                                              "    name \"Show\"\n"
                                              "    property style native\n"
                                              "    script <<END\n"
                                              "on mouseup\n"
                                              "  show message box\n"
                                              "  put \"hi\" into msg\n"
                                              "end mouseup\n"
                                              "END\n"
                                              "  end\n"
                                              "  object +BUT 2\n"
                                              "    rect 160 150 190 250\n"
                                              "    name \"Hide\"\n"
                                              "    property style native\n"
                                              "    script <<END\n"
                                              "on mouseup\n"
                                              "  hide message box\n"
                                              "end mouseup\n"
                                              "END\n"
                                              "  end\n"
                                              "card 2002 background 1001\n"
                                              "  object +BUT 3\n"
                                              "    rect 220 20 250 120\n"
                                              "    name \"Second\"\n"
                                              "    property style native\n"
                                              "  end\n";
        stack_ = (folder_ / "BOX.STA").string();
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " +
                                  QRV_BINARY_DIR + "/bin/objects/QRVBTN_P.KBX build " +
                                  (folder_ / "box.txt").string() + " " + stack_;
        ASSERT_EQ(std::system(build.c_str()), 0);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::filesystem::path folder_;
    std::string stack_;
};

// Screen points: the middles of the two buttons, and the message box's
// line, which lies below the strip of the window at the card's top.
constexpr char kClickShow[] = "click 323 266";
constexpr char kClickHide[] = "click 323 326";
constexpr char kClickInTheBox[] = "click 400 190";
constexpr char kClickAtTheBoxStart[] = "click 140 190";

}  // namespace

TEST_F(MessageBox, ShowAndPutShowTheWindowWithTheLineAndHideGivesTheScreenBack) {
    PlayerRun run = RunPlayer({"wait 300", "snapshot before.png", kClickShow, "wait 300", "snapshot shown.png",
                               kClickHide, "wait 300", "snapshot hidden.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const backend::RgbImage before = ReadSnapshot(run, "before.png");
    const backend::RgbImage shown = ReadSnapshot(run, "shown.png");
    const backend::RgbImage hidden = ReadSnapshot(run, "hidden.png");
    ExpectGoldenImage("tests/e2e/golden", "MessageWindowShowsHi", shown);
    EXPECT_NE(shown.rgb, before.rgb);
    // Pixel for pixel what was there before the window came.
    EXPECT_EQ(hidden.width, before.width);
    EXPECT_EQ(hidden.height, before.height);
    EXPECT_TRUE(hidden.rgb == before.rgb);
}

TEST_F(MessageBox, ALineTypedIntoTheBoxRunsWithReturnOnTheCurrentCard) {
    PlayerRun run = RunPlayer({"wait 300", kClickShow, "wait 300", kClickInTheBox, "wait 100", "key BACK", "key BACK",
                               "type go next card", "wait 100", "key RETURN", "wait 300", "snapshot next.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "MessageBoxWentToTheNextCard", ReadSnapshot(run, "next.png"));
}

// A click before the box's text puts the caret there; a line the engine
// cannot read is shown in the error alert, and the card stays.
TEST_F(MessageBox, AClickPlacesTheCaretAndALineThatIsNoCommandIsAlerted) {
    PlayerRun run = RunPlayer({"wait 300", kClickShow, "wait 300", kClickAtTheBoxStart, "wait 100", "type xyzzy",
                               "key RETURN", "wait 300", "snapshot alert.png", "quit"},
                              {stack_});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "MessageBoxAlertsTheLineTypedBeforeHi", ReadSnapshot(run, "alert.png"));
}
