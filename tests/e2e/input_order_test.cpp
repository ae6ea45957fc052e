// tests/e2e/input_order_test.cpp: the lines of an input script reach the
// player in their order and none is lost, however many come without a wait
// between them: the script holds its next line back while the player has
// not yet taken the last one's input. Clicks pair into a double-click only
// with the click just before.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/player_fixture.h"

namespace {

constexpr int kShutdownStatus = 255;

class InputOrder : public testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::path(testing::TempDir()) / ("qrv-input-order-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }

    std::string Build(const std::string& name, const std::string& description) {
        std::ofstream(folder_ / (name + ".txt")) << description;
        const std::string stack = (folder_ / (name + ".STA")).string();
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack --plugin " +
                                  QRV_BINARY_DIR + "/bin/objects/QRVFLD_P.KBX build " +
                                  (folder_ / (name + ".txt")).string() + " " + stack;
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }

    std::filesystem::path folder_;
};

}  // namespace

// Typing, a key that takes a character back and typing again, each its own
// line: the field keeps what was typed in that order, as the saved stack
// shows. The 400 x 300 card is
// centred on the screen at 123, 151; a click puts the typing point in the
// field.
TEST_F(InputOrder, TypingAndBackspaceOnLinesWithoutWaitsKeepTheirOrder) {
    const std::string description = "stack\n"
                                    "background 1001\n"
                                    "  set width 400\n"
                                    "  set height 300\n"
                                    "card 2001 background 1001\n"
                                    "  object +TXT 1\n"
                                    "    rect 20 20 60 300\n"
                                    "    name \"Typed\"\n"
                                    "  end\n";
    const std::string stack = Build("TYPED", description);
    PlayerRun run = RunPlayer({"wait 300", "click 223 191", "wait 100", "type AB", "key BACK", "type C", "wait 300", "quit"}, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_NE(ListStack(stack).find("text \"AC\""), std::string::npos) << ListStack(stack);
}

// A thousand arrow keys in a row, each going to the next card: every one
// is heard.
TEST_F(InputOrder, AThousandKeysInARowAreAllHeard) {
    const std::string description = "stack\n"
                                    "background 1001\n"
                                    "  set width 400\n"
                                    "  set height 300\n"
                                    "  script <<END\n"
                                    "on openstack\n"
                                    "  global gCount\n"
                                    "  put 0 into gCount\n"
                                    "end openstack\n"
                                    "on arrowkey which\n"
                                    "  global gCount\n"
                                    "  add 1 to gCount\n"
                                    "  set the name of card 1 to gCount\n"
                                    "  go next card\n"
                                    "end arrowkey\n"
                                    "END\n"
                                    "card 2001 background 1001\n"
                                    "card 2002 background 1001\n";
    const std::string stack = Build("KEYS", description);
    std::vector<std::string> lines{"wait 300"};
    lines.insert(lines.end(), 1000, "key RIGHT");
    lines.insert(lines.end(), {"wait 1000", "quit"});
    PlayerRun run = RunPlayer(lines, {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_NE(ListStack(stack).find("name \"1000\""), std::string::npos) << ListStack(stack);
}

// Two clicks on a word of a field with a click on the card between them, all
// at one moment: no double-click, so typing goes in at the second click
// instead of replacing the word.
TEST_F(InputOrder, ClicksOnAWordWithAClickElsewhereBetweenAreNoDoubleClick) {
    const std::string description = "stack\n"
                                    "background 1001\n"
                                    "  set width 400\n"
                                    "  set height 300\n"
                                    "card 2001 background 1001\n"
                                    "  object +TXT 1\n"
                                    "    rect 20 20 60 300\n"
                                    "    text \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa bbb\"\n"
                                    "  end\n";
    const std::string stack = Build("CLICKS", description);
    PlayerRun run = RunPlayer({"wait 300", "click 160 181", "click 400 350", "click 160 181", "type X", "wait 300",
                               "quit"},
                              {stack});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    const std::string listed = ListStack(stack);
    const size_t text = listed.find("text \"");
    ASSERT_NE(text, std::string::npos) << listed;
    const std::string typed = listed.substr(text + 6, listed.find('"', text + 6) - text - 6);
    EXPECT_EQ(std::count(typed.begin(), typed.end(), 'a'), 30) << typed;
    EXPECT_NE(typed.find('X'), std::string::npos) << typed;
}
