// tests/e2e/script_stop_test.cpp: a script that never ends by itself, in
// the real player headless: the input script's quit ends it and then the
// player, through the shutdown, which saves the stack; Control with "." or
// with Break ends it without a word and the player goes on. A run that has
// not ended after a minute is killed (status 124).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr int kShutdownStatus = 255;
// A 400 x 300 card centred on the screen at 123, 151; the button's middle.
constexpr int kButtonX = 123 + 60;
constexpr int kButtonY = 151 + 115;

// The stack's openStack marks its field, then runs the endless body.
std::string Description(const std::string& endless) {
    return "stack\n"
           "  script <<END\n"
           "on openStack\n"
           "  put \"started\" into card field 1\n" +
           endless +
           "\n"
           "  put \"ran on\" into card field 1\n"
           "end openStack\n"
           "END\n"
           "background 1001\n"
           "  set width 400\n"
           "  set height 300\n"
           "card 2001 background 1001\n"
           "  object +TXT 1\n"
           "    rect 10 10 40 300\n"
           "  end\n"
           "  object +BUT 2\n"
           "    rect 100 10 130 110\n"
           "    name \"Mark\"\n"
           "    script <<END\n"
           "on mouseUp\n"
           "  put \"clicked\" into card field 1\n"
           "end mouseUp\n"
           "END\n"
           "  end\n";
}

const char* const kEndless[] = {"repeat forever\rend repeat", "put 0 into n\rrepeat forever\r  add 1 to n\rend repeat",
                                "wait until false", "wait 2147483647"};

class ScriptStop : public testing::Test {
protected:
    void TearDown() override {
        if (!HasFailure() && !folder_.empty()) fs::remove_all(folder_);
    }
    std::string BuildStack(const std::string& endless) {
        if (folder_.empty()) {
            folder_ = fs::path(testing::TempDir()) / ("qrv-script-stop-" + std::to_string(getpid()));
            fs::create_directories(folder_);
        }
        std::string body = endless;
        for (char& c : body) c = c == '\r' ? '\n' : c;
        std::ofstream(folder_ / "stop.txt") << Description(body);
        const std::string stack = (folder_ / "STOP.STA").string();
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                                  (folder_ / "stop.txt").string() + " " + stack;
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }
    // The field's text as the stack file keeps it.
    std::string SavedFieldText(const std::string& stack) {
        const std::string listing = ListStack(stack);
        for (const char* text : {"started", "clicked", "ran on"}) {
            if (listing.find(std::string("text \"") + text + "\"") != std::string::npos) return text;
        }
        return listing;
    }
    PlayerRun Run(const std::string& stack, const std::vector<std::string>& input) {
        return RunProgram("/usr/bin/timeout", input, {"60", std::string(QRV_BINARY_DIR) + "/bin/QRVPLAY", stack});
    }
    fs::path folder_;
};

}  // namespace

TEST_F(ScriptStop, TheInputScriptsQuitEndsAnEndlessOpenStackAndThePlayerSaving) {
    for (const char* endless : kEndless) {
        SCOPED_TRACE(endless);
        const std::string stack = BuildStack(endless);
        PlayerRun run = Run(stack, {"wait 1000", "quit"});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        // The handler ended where it ran: nothing after the loop.
        EXPECT_EQ(SavedFieldText(stack), "started");
    }
}

TEST_F(ScriptStop, ControlPeriodAndControlBreakEndTheHandlersSilentlyAndThePlayerGoesOn) {
    const std::string click = "click " + std::to_string(kButtonX) + " " + std::to_string(kButtonY);
    for (const char* key : {"OEM_PERIOD", "PAUSE"}) {
        for (const char* endless : kEndless) {
            SCOPED_TRACE(std::string(key) + ": " + endless);
            const std::string stack = BuildStack(endless);
            // No alert stands in the way of the click after the stop.
            PlayerRun run =
                Run(stack, {"wait 1000", std::string("key ") + key + " ctrl", "wait 500", click, "wait 500", "quit"});
            EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
            EXPECT_EQ(SavedFieldText(stack), "clicked");
        }
    }
}

TEST_F(ScriptStop, APeriodOrBreakWithoutControlStopsNothing) {
    const std::string stack = BuildStack("wait 120");
    const std::string click = "click " + std::to_string(kButtonX) + " " + std::to_string(kButtonY);
    // The handler runs to its end; the click after it is taken as before.
    PlayerRun run = Run(stack, {"wait 500", "key OEM_PERIOD", "key PAUSE", "wait 3000", "quit"});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(SavedFieldText(stack), "ran on");
    PlayerRun again = Run(stack, {"wait 3000", click, "wait 500", "quit"});
    EXPECT_EQ(again.exitStatus, kShutdownStatus) << again.errorOutput;
    EXPECT_EQ(SavedFieldText(stack), "clicked");
}
