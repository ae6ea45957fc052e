/*
 * Plays short input scripts through a headless backend on a virtual clock, then starts the
 * process-wide backend from environment variables. In the first group a script is parsed into
 * steps, and polls, waits and idle calls move the clock through them while the tests look at
 * events, elapsed time, pointer, pictures and changed area. The clock outlives a single test, so
 * elapsed time is measured from a start value taken in the test. In the second group each start
 * happens in a child process, and the parent sees only its exit status, its error output and the
 * files it leaves.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/backend/backend_internal.h"
#include "platform/backend/headless/headless_backend.h"
#include "platform/backend/png_image.h"
#include "platform/backend/clock.h"

using namespace backend;

namespace {

// Uses EXPECT and not ASSERT because a fatal assertion can only stand in a function that returns
// void. A script that fails to parse therefore fails the test but still hands back its steps.
std::vector<ScriptStep> Script(const std::string& text) {
    std::vector<ScriptStep> steps;
    std::string error;
    EXPECT_TRUE(ParseInputScript(text, 64, 48, steps, error)) << error;
    return steps;
}

// The surface has the same 64 by 48 size that Script() parses against. Keep the two equal, because
// points are checked against the size when the script is parsed, not when it is played.
HeadlessBackend Headless(const std::string& text, int bitsPerPixel = 8) {
    return HeadlessBackend(MakeScreenSurface({64, 48, bitsPerPixel}), Script(text));
}

// A fresh folder for one test's files.
std::filesystem::path TestFolder(const std::string& name) {
    std::filesystem::path folder = std::filesystem::path(QRV_BINARY_DIR) / "tests" / "backend_headless" / name;
    // Emptied first, so that a picture from an earlier run can neither satisfy a check that a file
    // exists nor be counted as a new one.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

class HeadlessClock : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps the test body from running. On a real clock the exact
    // millisecond counts below would mean nothing.
    void SetUp() override { ASSERT_TRUE(ClockIsVirtual()) << "run the tests with QRV_CLOCK=virtual"; }
};

}  // namespace

TEST_F(HeadlessClock, APollWithNothingWaitingMovesTheClockOneMillisecond) {
    HeadlessBackend backend = Headless("wait 5\nclick 1 1");
    uint32_t startMs = ClockNowMs();
    InputEvent event;
    int emptyPolls = 0;
    while (!backend.PollInput(event)) {
        ++emptyPolls;
        // Ends the loop if the script never delivers, so that a broken wait fails the test and
        // does not hang it.
        ASSERT_LT(emptyPolls, 100);
    }
    // Five polls find nothing and use up the 5 ms; the sixth takes the first event of the click,
    // its move.
    EXPECT_EQ(emptyPolls, 5);
    EXPECT_EQ(ClockNowMs() - startMs, 5u);
    EXPECT_EQ(event.kind, InputKind::MouseMove);
}

TEST_F(HeadlessClock, WaitingForInputMovesTheClockNoFurtherThanTheScriptWaits) {
    HeadlessBackend backend = Headless("wait 100\nkey A\nwait 10");
    uint32_t startMs = ClockNowMs();
    backend.WaitForInput(30);
    EXPECT_EQ(ClockNowMs() - startMs, 30u);
    // Asks for 1000 ms, but only 70 of the script's 100 ms are left after the first wait, so the
    // clock stops at 100.
    backend.WaitForInput(1000);
    EXPECT_EQ(ClockNowMs() - startMs, 100u) << "the wait ends at 100 ms, where input is waiting";
    backend.WaitForInput(1000);
    EXPECT_EQ(ClockNowMs() - startMs, 100u) << "input is waiting: no time passes";
    InputEvent event;
    ASSERT_TRUE(backend.PollInput(event));
    EXPECT_EQ(event.kind, InputKind::KeyDown);
    EXPECT_EQ(event.virtualKey, 0x41);
    EXPECT_EQ(ClockNowMs() - startMs, 100u);
}

// A program that finds nothing to do moves the clock on to the next thing
// due: its own next timer, the wait's end, whichever is first; never while
// a button is held or input is waiting.
TEST_F(HeadlessClock, NothingDueJumpsToTheNextTimerOrTheWaitsEnd) {
    struct Row {
        const char* script;
        int64_t untilTimerMs;
        uint32_t expectedMs;
    };
    // A timer of -1 means that none is set. The first row expects 99999 because the draining poll
    // below has already used 1 ms of the 100000. With a timer in 250 ms the jump is 250, and with
    // one due now it is 0. In the last row 999 ms of the wait remain, but the button is still
    // down, so the clock stays put.
    const Row rows[] = {
        {"wait 100000\nquit", -1, 99999},
        {"wait 100000\nquit", 250, 250},
        {"wait 100000\nquit", 0, 0},
        {"wait 2147483647\nquit", -1, 2147483646},
        {"down 5 5\nwait 1000\nup 5 5", -1, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        HeadlessBackend backend = Headless(row.script);
        InputEvent event;
        // Takes the events before the wait; the last poll finds none and
        // moves the clock its 1 ms of the wait.
        while (backend.PollInput(event)) {
        }
        uint32_t startMs = ClockNowMs();
        backend.NothingDue(row.untilTimerMs);
        EXPECT_EQ(ClockNowMs() - startMs, row.expectedMs);
    }
}

// However long the wait, the line after it comes within a few polls.
TEST_F(HeadlessClock, AHugeWaitEndsInAFewPolls) {
    // This is the longest wait the parser takes. The first poll uses 1 ms, NothingDue(-1) jumps
    // over the other 2147483646, and the next poll returns the quit.
    HeadlessBackend backend = Headless("wait 2147483647\nquit");
    InputEvent event;
    int polls = 0;
    while (!backend.PollInput(event)) {
        backend.NothingDue(-1);
        ++polls;
        ASSERT_LT(polls, 10);
    }
    EXPECT_EQ(event.kind, InputKind::Quit);
}

TEST_F(HeadlessClock, NothingDueWithInputWaitingMovesNothing) {
    HeadlessBackend backend = Headless("key A\nwait 500");
    InputEvent event;
    // Takes only the key press. The events that follow it in the same line stay queued, and they
    // are what must hold the clock still, although a wait of 500 ms comes after them.
    ASSERT_TRUE(backend.PollInput(event));
    ASSERT_EQ(event.kind, InputKind::KeyDown) << "the key's release is still waiting";
    uint32_t startMs = ClockNowMs();
    backend.NothingDue(-1);
    EXPECT_EQ(ClockNowMs() - startMs, 0u);
}

TEST_F(HeadlessClock, TimeMovedByOthersCountsTowardsAWait) {
    HeadlessBackend backend = Headless("wait 50\nquit");
    InputEvent event;
    EXPECT_FALSE(backend.PollInput(event));
    // The empty poll above moved the clock 1 ms, and 49 more make the 50 of the wait. The wait is
    // thus measured on the shared clock and not by counting the backend's own polls.
    AdvanceVirtualClock(49);
    ASSERT_TRUE(backend.PollInput(event));
    EXPECT_EQ(event.kind, InputKind::Quit);
}

TEST_F(HeadlessClock, DeliversAScriptsEventsInOrderThenQuitOnceAtItsEnd) {
    HeadlessBackend backend = Headless("click 3 4\nwait 2\ntype x");
    std::vector<InputKind> kinds;
    InputEvent event;
    // Far more polls than the script needs: five return events and two pass the wait. The rest run
    // on after the end, where a second quit would show up in the list.
    for (int polls = 0; polls < 50; ++polls) {
        if (backend.PollInput(event)) {
            kinds.push_back(event.kind);
        }
    }
    const std::vector<InputKind> expected = {InputKind::MouseMove, InputKind::MouseDown, InputKind::MouseUp,
                                             InputKind::Text, InputKind::Quit};
    EXPECT_EQ(kinds, expected);
}

TEST_F(HeadlessClock, AQuitLineIsTheOnlyQuit) {
    HeadlessBackend backend = Headless("quit\nwait 3");
    int quits = 0;
    InputEvent event;
    for (int polls = 0; polls < 20; ++polls) {
        // The && reads event.kind only after a poll that returned an event, and its result adds 0
        // or 1. Twenty polls go well past the end of the script, where a script without a quit
        // line would deliver its own.
        quits += backend.PollInput(event) && event.kind == InputKind::Quit;
    }
    EXPECT_EQ(quits, 1);
}

TEST_F(HeadlessClock, ThePointerIsWhereTheScriptHasPutItBeforeTheProgramTakesTheEvents) {
    HeadlessBackend backend = Headless("down 10 20 right\nwait 5\nup 10 20 right\nmove 30 40");
    InputEvent event;
    // The down line makes two events, a move and a press, and only the move is taken here. The
    // pointer already shows the right button, bit value 2, while the press is still waiting.
    ASSERT_TRUE(backend.PollInput(event));
    int x = 0;
    int y = 0;
    uint32_t buttons = 0;
    backend.PointerState(x, y, buttons);
    EXPECT_EQ(x, 10);
    EXPECT_EQ(y, 20);
    EXPECT_EQ(buttons, 2u);
    // Skips the press and the empty polls of the 5 ms wait, and stops once the release has been
    // taken.
    while (!backend.PollInput(event) || event.kind != InputKind::MouseUp) {
    }
    backend.PointerState(x, y, buttons);
    EXPECT_EQ(buttons, 0u);
    EXPECT_EQ(x, 10) << "the next line runs only once the release is taken";
    ASSERT_TRUE(backend.PollInput(event));
    EXPECT_EQ(event.kind, InputKind::MouseMove);
    backend.PointerState(x, y, buttons);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 40);
}

TEST_F(HeadlessClock, TakesASnapshotOnceTheEventsBeforeItAreTaken) {
    std::filesystem::path folder = TestFolder("snapshot");
    std::string path = (folder / "shot.png").string();
    HeadlessBackend backend = Headless("click 1 1\nsnapshot " + path, 24);
    ScreenSurface& screen = backend.Screen();
    InputEvent event;
    // Takes the click's move and leaves its press and release queued, which holds the snapshot
    // line back while the screen is drawn.
    ASSERT_TRUE(backend.PollInput(event));
    // Drawn while the click waits: it must be in the picture.
    for (int y = 0; y < screen.height; ++y) {
        for (int x = 0; x < screen.width; ++x) {
            // A 24-bit pixel is three bytes in the order blue, green, red. Rows are stepped by
            // pitch, which need not equal width times 3.
            uint8_t* pixel = screen.pixels.data() + y * screen.pitch + x * 3;
            pixel[0] = static_cast<uint8_t>(x);
            pixel[1] = static_cast<uint8_t>(y);
            pixel[2] = static_cast<uint8_t>(x + y);
        }
    }
    EXPECT_FALSE(std::filesystem::exists(path));
    while (backend.PollInput(event) && event.kind != InputKind::Quit) {
    }
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPng(path, image, error)) << error;
    ASSERT_EQ(image.width, 64);
    ASSERT_EQ(image.height, 48);
    EXPECT_EQ(image.rgb, ScreenToRgb(screen).rgb);
    // The picture's rows are packed, so the pixel at x 7, y 5 starts at byte (5 * 64 + 7) * 3 =
    // 981. It was drawn as blue 7, green 5, red 12, and must come back with red first.
    const uint8_t* pixel = image.rgb.data() + (5 * 64 + 7) * 3;
    EXPECT_EQ(pixel[0], 12);  // red is x + y
    EXPECT_EQ(pixel[1], 5);
    EXPECT_EQ(pixel[2], 7);
}

TEST_F(HeadlessClock, ASnapshotThatCannotBeWrittenIsReportedAndTheRunGoesOn) {
    HeadlessBackend backend = Headless("snapshot /nonexistent-folder/x.png\nquit");
    ::testing::internal::CaptureStderr();
    InputEvent event;
    // A single poll has to report the failed snapshot and go on to the quit line, since neither a
    // wait nor an event lies between them.
    bool isQuit = backend.PollInput(event) && event.kind == InputKind::Quit;
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(isQuit);
    EXPECT_NE(said.find("line 1: cannot write /nonexistent-folder/x.png"), std::string::npos) << said;
}

TEST_F(HeadlessClock, WithoutAScriptRunsThreeSecondsThenKeepsTheLastScreenAndQuits) {
    std::string path = (TestFolder("unscripted") / "last.png").string();
    HeadlessBackend backend(MakeScreenSurface({64, 48, 8}), UnscriptedRun(path));
    backend.Screen().pixels[0] = 249;  // red, a static colour
    uint32_t startMs = ClockNowMs();
    ::testing::internal::CaptureStderr();
    InputEvent event;
    int polls = 0;
    while (!backend.PollInput(event)) {
        // Each wait may ask for more than is left of the run. It stops where the quit is due,
        // which is why the total below can be exact.
        backend.WaitForInput(1000);
        ASSERT_LT(++polls, 10);
    }
    std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(event.kind, InputKind::Quit);
    EXPECT_EQ(ClockNowMs() - startMs, kUnscriptedRunMs);
    EXPECT_NE(said.find("last screen written to " + path), std::string::npos) << said;
    RgbImage image;
    std::string error;
    ASSERT_TRUE(ReadPng(path, image, error)) << error;
    // Palette index 249 has become full red in the first pixel. Byte 3 is the red of the second
    // pixel, which was not drawn on.
    EXPECT_EQ(image.rgb[0], 0xFF);
    EXPECT_EQ(image.rgb[1], 0x00);
    EXPECT_EQ(image.rgb[3], 0x00);
}

TEST_F(HeadlessClock, RecordsTheUnionOfTheChangedAreasClippedToTheScreen) {
    HeadlessBackend backend = Headless("");
    backend.ScreenChanged(10, 10, 20, 20);
    // Clipped to the screen this is 0, 15, 12, 48. Joined with 10, 10, 20, 20 it gives 0, 10, 20,
    // 48. The third area would push the right edge to 30 if it were not ignored.
    backend.ScreenChanged(-5, 15, 12, 100);
    backend.ScreenChanged(30, 30, 30, 40);  // empty: ignored
    int left, top, right, bottom;
    backend.TakeChangedArea(left, top, right, bottom);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(top, 10);
    EXPECT_EQ(right, 20);
    EXPECT_EQ(bottom, 48);
    // Taking the area also clears it, so a second take without a new change has no width.
    backend.TakeChangedArea(left, top, right, bottom);
    EXPECT_EQ(right - left, 0);
}

// TheBackend() starts once a process, so each case runs in a child of its own.
TEST(TheBackend, StartsTheHeadlessScreenThatQrvScreenAsksFor) {
    // The child's variables and its backend vanish with it. Its checks are folded into the exit
    // status, because an EXPECT that fails in the child would not count in the parent. The last
    // comparison asks that a second call return the same object.
    EXPECT_EXIT(
        {
            setenv("QRV_BACKEND", "headless", 1);
            setenv("QRV_SCREEN", "320x200x24", 1);
            Backend& backend = TheBackend();
            bool isRight = std::string(backend.Name()) == "headless" && backend.Screen().width == 320 &&
                           backend.Screen().height == 200 && backend.Screen().bitsPerPixel == 24 &&
                           &backend == &TheBackend();
            std::exit(isRight ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TheBackend, IsHeadlessAt1024x768x24WhenNothingIsSetAndNoDisplayIsThere) {
    // Both display variables are removed in the child, so the outcome does not depend on whether
    // the tests are run from a desktop session.
    EXPECT_EXIT(
        {
            unsetenv("QRV_BACKEND");
            unsetenv("QRV_SCREEN");
            unsetenv("DISPLAY");
            unsetenv("WAYLAND_DISPLAY");
            Backend& backend = TheBackend();
            bool isRight = std::string(backend.Name()) == "headless" && backend.Screen().width == 1024 &&
                           backend.Screen().height == 768 && backend.Screen().bitsPerPixel == 24;
            std::exit(isRight ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(TheBackend, StopsWithStatus3WhenItCannotStart) {
    struct Row { const char* backendName; const char* screen; const char* said; };
    const Row rows[] = {
        {"headless", "640x480x16", "QRV_SCREEN must be WxH or WxHxDEPTH with depth 8 or 24, not \"640x480x16\""},
        {"headless", "big", "QRV_SCREEN must be"},
        {"gdi", "640x480", "QRV_BACKEND must be sdl or headless, not \"gdi\""},
    };
    // The exit with 0 is reached only if the backend starts, and then fails the row. The third row
    // has a valid screen size, so only the backend name can be what stops it. The expected text is
    // matched as a pattern anywhere in the error output.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.screen);
        EXPECT_EXIT(
            {
                setenv("QRV_BACKEND", row.backendName, 1);
                setenv("QRV_SCREEN", row.screen, 1);
                TheBackend();
                std::exit(0);
            },
            ::testing::ExitedWithCode(3), row.said);
    }
}

TEST(TheBackend, StopsWithStatus2OnABadInputScript) {
    std::filesystem::path folder = TestFolder("bad_script");
    std::string path = (folder / "input.txt").string();
    // The temporary stream is closed at the end of this statement, so the whole script is on disk
    // before a child opens it. Its first two lines are valid, which makes the reported line number
    // 3 meaningful.
    std::ofstream(path) << "wait 10\nclick 1 1\nclick 1 1 sideways\n";
    struct Row { std::string input; std::string said; };
    const Row rows[] = {
        {path, path + ": line 3: unexpected \"sideways\" after click"},
        {(folder / "missing.txt").string(), "missing.txt is not a readable file"},
        {folder.string(), "is not a readable file"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.input);
        EXPECT_EXIT(
            {
                setenv("QRV_BACKEND", "headless", 1);
                setenv("QRV_INPUT", row.input.c_str(), 1);
                unsetenv("QRV_SCREEN");
                TheBackend();
                std::exit(0);
            },
            ::testing::ExitedWithCode(2), row.said);
    }
}

// TMPDIR points the child at a folder that was just emptied, so whatever the parent finds there
// afterwards was written by this run.
TEST(TheBackend, WithoutAScriptWritesTheLastScreenInTheTempFolder) {
    std::filesystem::path folder = TestFolder("temp");
    EXPECT_EXIT(
        {
            setenv("QRV_BACKEND", "headless", 1);
            setenv("TMPDIR", folder.c_str(), 1);
            unsetenv("QRV_INPUT");
            unsetenv("QRV_SCREEN");
            Backend& backend = TheBackend();
            InputEvent event;
            for (int polls = 0; polls < 10; ++polls) {
                if (backend.PollInput(event) && event.kind == InputKind::Quit) {
                    std::exit(0);
                }
                // Ten rounds of up to 2000 ms leave ample room for the three-second run. If no
                // quit comes by then, the child exits with 1.
                backend.WaitForInput(2000);
            }
            std::exit(1);
        },
        ::testing::ExitedWithCode(0), "last screen written to .*/qrv-last-screen-[0-9]+\\.png");
    int found = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // Searching backwards from position 0 can match only at the start, so this checks for a
        // prefix.
        EXPECT_EQ(name.rfind("qrv-last-screen-", 0), 0u) << name;
        RgbImage image;
        std::string error;
        EXPECT_TRUE(ReadPng(entry.path().string(), image, error)) << error;
        EXPECT_EQ(image.width, 1024);
        ++found;
    }
    EXPECT_EQ(found, 1);
}
