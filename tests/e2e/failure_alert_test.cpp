// tests/e2e/failure_alert_test.cpp: a failure that reaches the real
// player's main loop is shown in alert 1054 with its number, and after OK
// the player goes on serving events. The failures come from the timer of
// the test build QRVPLAY_FAILING (failing_player_main.cpp).
#include <gtest/gtest.h>

#include "tests/e2e/player_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
// Alert 1054 is 360 x 100, placed across the middle and a third down.
constexpr int kAlertLeft = (640 - 360) / 2;
constexpr int kAlertTop = (480 - 100) / 3;
constexpr int kOkX = kAlertLeft + (280 + 350) / 2;
constexpr int kOkY = kAlertTop + (68 + 88) / 2;
constexpr unsigned kDialogGrey = 0xC0C0C0;
constexpr unsigned kWindowColor = 0xFFFFFF;

std::string FailingPlayer() { return std::string(QRV_BINARY_DIR) + "/tests/QRVPLAY_FAILING"; }

}  // namespace

TEST(FailureAlert, AFailureInTheMainLoopIsShownWithItsNumberAndOkGoesOn) {
    PlayerRun run = RunProgram(FailingPlayer(), {
        "wait 400", "snapshot first.png",
        "click " + std::to_string(kOkX) + " " + std::to_string(kOkY),
        "wait 400", "snapshot between.png",
        "wait 600", "snapshot second.png",
        "click " + std::to_string(kOkX) + " " + std::to_string(kOkY),
        "wait 200", "snapshot after.png", "quit"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("failure 7 reached the main loop"), std::string::npos) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("failure -43 reached the main loop"), std::string::npos) << run.errorOutput;

    backend::RgbImage first = ReadSnapshot(run, "first.png");
    ASSERT_EQ(first.width, 640);
    EXPECT_EQ(PixelAt(first, kAlertLeft + 200, kAlertTop + 90), kDialogGrey);
    ExpectGoldenImage("tests/e2e/golden", "FailureAlertShowsTheNumber", first);
    // After OK the alert is gone and the loop serves on, until the next
    // failure shows its own number.
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "between.png"), kAlertLeft + 200, kAlertTop + 90), kWindowColor);
    ExpectGoldenImage("tests/e2e/golden", "FailureAlertShowsTheNextNumber", ReadSnapshot(run, "second.png"));
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "after.png"), kAlertLeft + 200, kAlertTop + 90), kWindowColor);
}

// The number is signed: failure -1 shows as "(#-1)".
TEST(FailureAlert, ANegativeNumberIsShownWithItsSign) {
    PlayerRun run = RunProgram(FailingPlayer(), {"wait 400", "snapshot alert.png", "quit"}, {},
                               {"FAILING_PLAYER_FIRST=-1"});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_NE(run.errorOutput.find("failure -1 reached the main loop"), std::string::npos) << run.errorOutput;
    backend::RgbImage alert = ReadSnapshot(run, "alert.png");
    EXPECT_EQ(PixelAt(alert, kAlertLeft + 200, kAlertTop + 90), kDialogGrey);
    ExpectGoldenImage("tests/e2e/golden", "FailureAlertShowsMinusOne", alert);
}
