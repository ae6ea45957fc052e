// tests/e2e/nested_script_errors_test.cpp: an error, an "exit to top" or too
// deep a recursion inside a function handler that an expression called ends
// every running handler after its one report, however the call was made;
// the player goes on serving events, and the edits made before the error
// are saved when it quits.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/player_fixture.h"
#include "tests/e2e/stack_harness_fixture.h"
#include "tests/golden_image.h"

namespace {

constexpr int kShutdownStatus = 255;
constexpr unsigned kWhite = 0xFFFFFF;
constexpr unsigned kButtonFace = 0xC0C0C0;

// The stack's script holds the failing functions, and the handlers given.
std::string StackPart(const std::string& moreHandlers = {}) {
    return std::string("stack\n"
                       "  script <<END\n"
                       "function divz\n"
                       "  return 1 / 0\n"
                       "end divz\n"
                       "function quitall\n"
                       "  exit to top\n"
                       "end quitall\n"
                       "function rec n\n"
                       "  return rec(n + 1)\n"
                       "end rec\n"
                       "on recmsg n\n"
                       "  recmsg n + 1\n"
                       "end recmsg\n") +
           moreHandlers + "END\n";
}

using NestedScriptErrors = StackHarness;

TEST_F(NestedScriptErrors, EveryCallFormEndsTheHandlersWithTheOneErrorReported) {
    const std::filesystem::path stack = Build("NESTED", StackPart() + "background 1001\n"
                                                                             "card 2001 background 1001\n");
    struct Row {
        const char* text;
        const char* last;  // the last line printed
    };
    // The line after the failing one must never run.
    const Row rows[] = {
        {"return divz()", "error 43"},
        {"get divz()\rreturn \"went on\"", "error 43"},
        {"put 2 + divz() * 3 into x\rreturn \"went on\"", "error 43"},
        {"return value(\"divz()\")", "error 43"},
        {"return abs(divz())", "error 43"},
        {"if divz() then return 1\rreturn \"went on\"", "error 43"},
        {"return item 1 of (\"a,\" & divz())", "error 43"},
        {"return char divz() of \"abc\"", "error 43"},
        // Exit to top ends everything without a word.
        {"get quitall()\rreturn \"went on\"", ""},
        {"return 1 + abs(quitall())", ""},
        {"return rec(1)", "error 85"},
        {"get rec(1)\rreturn \"went on\"", "error 85"},
        {"return value(\"rec(1)\")", "error 85"},
        {"if rec(1) then return 1\rreturn \"went on\"", "error 85"},
        {"recmsg 1\rreturn \"went on\"", "error 85"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        const HarnessAnswer answer = Ask(stack, row.text);
        EXPECT_EQ(answer.status, 0) << answer.output;
        EXPECT_EQ(answer.output.find("VERIFY"), std::string::npos) << answer.output;
        EXPECT_EQ(answer.LastLine(), row.last) << answer.output;
    }
}

// Card 1 (400 x 300, white, centred at 123, 151) has a button that calls
// the failing function and one that goes to card 2, which has none.
constexpr int kCardLeft = 123;
constexpr int kCardTop = 151;

std::string PlayerStack(const std::string& moreHandlers) {
    return StackPart(moreHandlers) +
           "background 1001\n"
           "  set width 400\n"
           "  set height 300\n"
           "card 2001 background 1001\n"
           "  name \"First\"\n"
           "  object +BUT 1\n"
           "    rect 100 40 130 140\n"
           "    name \"Divide\"\n"
           "    property style native\n"
           "    script <<END\n"
           "on mouseup\n"
           "  put divz() into x\n"
           "  go next card\n"
           "end mouseup\n"
           "END\n"
           "  end\n"
           "  object +BUT 2\n"
           "    rect 100 240 130 340\n"
           "    name \"Next\"\n"
           "    property style native\n"
           "    script <<END\n"
           "on mouseup\n"
           "  go next card\n"
           "end mouseup\n"
           "END\n"
           "  end\n"
           "card 2002 background 1001\n"
           "  name \"Second\"\n";
}

std::string ClickAt(int x, int y) {
    return "click " + std::to_string(kCardLeft + x) + " " + std::to_string(kCardTop + y);
}

TEST_F(NestedScriptErrors, InThePlayerTheAlertShowsAndThePlayerGoesOn) {
    const std::filesystem::path stack = Build("DIVIDE", PlayerStack(""), {"QRVBTN_P"});
    PlayerRun run = RunPlayer({"wait 300", ClickAt(90, 115), "wait 300", "snapshot alert.png", "key RETURN",
                               "wait 300", "snapshot after.png", ClickAt(290, 115), "wait 300",
                               "snapshot next.png", "quit"},
                              {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("VERIFY"), std::string::npos) << run.errorOutput;
    ExpectGoldenImage("tests/e2e/golden", "AnErrorInAFunctionHandlerShowsItsAlert", ReadSnapshot(run, "alert.png"));
    // The handler ended at the error: still the first card, whose other
    // button still works and goes to the second, which has none.
    const int faceX = kCardLeft + 250;
    const int faceY = kCardTop + 115;
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "after.png"), faceX, faceY), kButtonFace);
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "next.png"), faceX, faceY), kWhite);
}

TEST_F(NestedScriptErrors, EditsMadeBeforeTooDeepARecursionAreSavedAtQuit) {
    const std::filesystem::path stack = Build("RECURSE",
                                              PlayerStack("on openstack\n"
                                                          "  set the name of card 1 to \"Edited\"\n"
                                                          "  set the name of button 1 of card 1 to \"Renamed\"\n"
                                                          "  get rec(1)\n"
                                                          "end openstack\n"),
                                              {"QRVBTN_P"});
    PlayerRun run = RunPlayer({"wait 300", "quit"}, {stack.string()});
    ASSERT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("VERIFY"), std::string::npos) << run.errorOutput;
    EXPECT_EQ(Ask(stack, "return the name of card 1 & \"/\" & the short name of button 1 of card 1").LastLine(),
              "card \"Edited\"/Renamed");
}

}  // namespace
