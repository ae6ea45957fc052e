// tests/e2e/script_harness_stack_test.cpp: qrvscript --stack runs the whole
// player, headless, on a copy of a stack built here: a text sent to an object
// of the stack, or run on a scratch card of it, prints what the run answers,
// and the stack file never changes. Without a stack, an alert has no
// window to open: its text is printed on a line of its own.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct HarnessRun {
    int status = -1;
    std::string output;
};

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// environment: more NAME=VALUE words for the run.
HarnessRun RunHarness(const std::vector<std::string>& arguments, const std::string& environment = "") {
    std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/ " + environment + " " + std::string(QRV_BINARY_DIR) +
                          "/bin/qrvscript";
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    command += " 2>&1";
    HarnessRun run;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return run;
    char buffer[512];
    while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, count);
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::string FileBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class HarnessStack : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) / ("qrvscript-stack-" + std::to_string(getpid()));
        fs::create_directories(folder_);
        std::ofstream(folder_ / "harness.txt") << "stack\n"
                                                  "  script <<END\n"
                                                  "on whoami\n"
                                                  "  return \"the stack\"\n"
                                                  "end whoami\n"
                                                  "on functionkey n\n"
                                                  "  global heardKeys\n"
                                                  "  put n & \",\" after heardKeys\n"
                                                  "end functionkey\n"
                                                  "END\n"
                                                  "background 1001\n"
                                                  "card 2001 background 1001\n"
                                                  "  name \"First\"\n"
                                                  "card 2002 background 1001\n"
                                                  "  name \"Second\"\n"
                                                  "  script <<END\n"
                                                  "on twice n\n"
                                                  "  return n * 2\n"
                                                  "end twice\n"
                                                  "END\n";
        stack_ = folder_ / "HARNESS.STA";
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                                  (folder_ / "harness.txt").string() + " " + stack_.string();
        ASSERT_EQ(std::system(build.c_str()), 0);
        before_ = FileBytes(stack_);
    }
    void TearDown() override {
        // Whatever the run did, the stack file is as it was built.
        EXPECT_EQ(FileBytes(stack_), before_);
        if (!HasFailure()) fs::remove_all(folder_);
    }
    fs::path folder_;
    fs::path stack_;
    std::string before_;
};

TEST_F(HarnessStack, ATextSentToAnObjectPrintsWhatItsHandlerAnswers) {
    struct Row { const char* target; const char* text; const char* printed; };
    const Row rows[] = {
        {"card \"Second\"", "twice 21", "42\n"},
        {"card 2", "twice 2 + 3", "10\n"},
        // Unhandled by the card, the message goes on to the stack.
        {"card 1", "whoami", "the stack\n"},
        // A message no handler takes is silent.
        {"card 1", "frobnicate", "\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        HarnessRun run = RunHarness({"--stack", stack_.string(), "--to", row.target, "-e", row.text});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, row.printed);
    }
}

TEST_F(HarnessStack, ATextWithoutATargetRunsOnAScratchCardOfTheStack) {
    // The scratch card comes after the last, so the stack has three; the
    // message path reaches the stack's script.
    HarnessRun run = RunHarness({"--stack", stack_.string(), "-e", "return the number of cards"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "3\n");
    run = RunHarness({"--stack", stack_.string(), "-e", "whoami\rreturn the result"});
    EXPECT_EQ(run.output, "the stack\n");
    run = RunHarness({"--stack", stack_.string(), "--steps", "5", "-e", "repeat forever\rend repeat"});
    EXPECT_EQ(run.output, "stopped after 5 statements\n");
}

TEST_F(HarnessStack, TheFunctionkeyCommandReachesTheScriptsAsTheKeyItNames) {
    // The command goes through the card's key handling, as F1 to F15 do.
    HarnessRun run = RunHarness({"--stack", stack_.string(), "-e",
                                 "functionkey 1\rfunctionkey 5\rfunctionkey 15\rglobal heardKeys\rreturn heardKeys"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "1,5,15,\n");
}

TEST_F(HarnessStack, AMissingStackOrObjectIsAHarnessError) {
    HarnessRun run = RunHarness({"--stack", (folder_ / "NONE.STA").string(), "-e", "return 1"});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.output.find("cannot read the stack"), std::string::npos) << run.output;
    for (const char* target : {"card 9", "card \"Nope\"", "button 1"}) {
        run = RunHarness({"--stack", stack_.string(), "--to", target, "-e", "whoami"});
        EXPECT_EQ(run.status, 2);
        EXPECT_NE(run.output.find(std::string("no such object: ") + target), std::string::npos) << run.output;
    }
    run = RunHarness({"--to", "card 1", "-e", "whoami"});
    EXPECT_EQ(run.status, 2);
}

TEST(HarnessAlerts, AnAlertWithoutAWindowPrintsItsTextOnALineOfItsOwn) {
    // No Home stack: the not-found alert, its four texts joined, then the
    // rest of the handler; in UTF-8, or as the player's bytes with --sjis.
    const std::string kNotFoundHome = "ｽﾀｯｸが見つかりません:  Home. ";
    HarnessRun run = RunHarness({"-e", "go home\rreturn 7"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, kNotFoundHome + "\n7\n");
    run = RunHarness({"--sjis", "-e", "go home\rreturn 7"});
    EXPECT_EQ(run.output,
              "\xBD\xC0\xAF\xB8\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1:  Home. \n7\n");
    // The print job's error alert, then a second alert, each on its line.
    run = RunHarness({"-e", "open printing\rclose printing\rgo home\rreturn \"done\""});
    EXPECT_EQ(run.status, 0) << run.output;
    const size_t printError = run.output.find("PrintError #");
    ASSERT_NE(printError, std::string::npos) << run.output;
    EXPECT_TRUE(printError == 0 || run.output[printError - 1] == '\n') << run.output;
    const size_t next = run.output.find('\n', printError + 1);
    ASSERT_NE(next, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(next + 1), kNotFoundHome + "\ndone\n") << run.output;
}

// Text goes in as UTF-8 with LF line ends and comes out so; --sjis takes
// and gives the engine's own bytes, CR line ends included.
TEST(HarnessText, TextInAndOutIsUtf8WithLfLineEnds) {
    const struct {
        std::vector<std::string> arguments;
        const char* printed;
    } rows[] = {
        {{"-e", "return the number of chars of \"日本語\""}, "3\n"},
        {{"-e", "put \"一\" into x\nput \"二\" after x\nreturn x"}, "一二\n"},
        {{"-e", "return \"a\" & return & \"b\""}, "a\nb\n"},
        {{"--sjis", "-e", "return the number of chars of \"\x93\xFA\x96\x7B\""}, "2\n"},
        {{"--sjis", "-e", "return \"a\" & return & \"b\""}, "a\rb\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.arguments.back());
        const HarnessRun run = RunHarness(row.arguments);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, row.printed);
    }
    const HarnessRun refused = RunHarness({"-e", "return \"\xFF\""});
    EXPECT_EQ(refused.status, 2) << refused.output;
}

// A stack whose second card's openCard sets the result and scans words of
// its own, so that what runs after the handler would change both, with a
// pick list on the first card's background.
class HarnessRunEnd : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::path(testing::TempDir()) / ("qrvscript-end-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    void TearDown() override {
        if (!HasFailure()) fs::remove_all(folder_);
    }
    fs::path Stack(const std::string& name, const std::string& description) {
        std::ofstream(folder_ / (name + ".txt")) << description;
        const fs::path stack = folder_ / (name + ".STA");
        const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                                  (folder_ / (name + ".txt")).string() + " " + stack.string();
        EXPECT_EQ(std::system(build.c_str()), 0);
        return stack;
    }
    fs::path folder_;
};

const char kTwoCards[] = R"(stack
background 1001
  object >LST 1
    rect 10 10 100 200
    text "a\nb\nc"
  end
card 2001 background 1001
  name "One"
card 2002 background 1001
  name "Two"
  script <<END
on opencard
  put 1 into x
  return "opened"
end opencard
END
background 1002
card 2003 background 1002
  name "Three"
)";

TEST_F(HarnessRunEnd, TheResultAndTheErrorAreTheHandlersAndCardsKeepTheirNumbers) {
    const fs::path stack = Stack("ENDS", kTwoCards);
    const struct {
        const char* text;
        const char* printed;
    } rows[] = {
        {"return 5", "5\n"},
        {"return (the number of card \"Two\") & \",\" & (the number of card \"Three\")", "2,3\n"},
        {"return the number of this card && the number of cards", "4 4\n"},
        // The pick list's selection is let go of as the scratch card goes.
        {"select row 2 of bkgnd picklist 1\rreturn \"picked\"", "picked\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const HarnessRun run = RunHarness({"--stack", stack.string(), "-e", row.text});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, row.printed);
    }
    const HarnessRun failed = RunHarness({"--stack", stack.string(), "-e", "frobnicate"});
    EXPECT_EQ(failed.status, 0) << failed.output;
    EXPECT_EQ(failed.output.substr(failed.output.find('\n') + 1), "error 13 frobnicate\n") << failed.output;
}

TEST_F(HarnessRunEnd, AFirstOpenCardThatFailsPrintsItsError) {
    const fs::path stack = Stack("FAILS", "stack\nbackground 1001\ncard 2001 background 1001\n  script <<END\n"
                                          "on opencard\n  frobnicate\nend opencard\nEND\n");
    const HarnessRun run = RunHarness({"--stack", stack.string(), "-e", "return 5"});
    EXPECT_EQ(run.status, 0) << run.output;
    ASSERT_NE(run.output.find("frobnicate\n"), std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(run.output.find("frobnicate\n")), "frobnicate\n5\n") << run.output;
}

// The ticks start at the player's 0 and move only as the run waits; no
// file of the run stays behind.
TEST_F(HarnessRunEnd, TheClockMovesAsTheScriptWaitsAndNothingIsLeft) {
    const fs::path stack = Stack("CLOCK", kTwoCards);
    const std::string waits = "put the ticks into a\rwait 60\rput the ticks - a into b\rwait 2 seconds\r"
                              "return a && b && the ticks - a";
    // The runs' temporary folder is the test's own.
    const fs::path temporary = folder_ / "tmp";
    fs::create_directories(temporary);
    const std::string environment = "TMPDIR=" + Quoted(temporary.string());
    HarnessRun run = RunHarness({"--stack", stack.string(), "-e", waits}, environment);
    EXPECT_EQ(run.output, "0 60 180\n");
    // Without a stack, a run of virtual seconds saves no last screen.
    run = RunHarness({"-e", "wait 5 seconds\rreturn \"waited\""}, environment);
    EXPECT_EQ(run.output, "waited\n");
    EXPECT_TRUE(fs::is_empty(temporary)) << fs::directory_iterator(temporary)->path();
}

// What the script shows is printed, each on its own line: the dialogs take
// their default answer.
TEST_F(HarnessRunEnd, WhatTheScriptShowsIsPrinted) {
    const fs::path stack = Stack("SHOWS", std::string(kTwoCards) + "card 2004 background 1001\n  name \"Pick\"\n"
                                                                  "  script <<END\non opencard\n"
                                                                  "  dismiss with \"blue\"\nend opencard\nEND\n");
    const struct {
        const char* text;
        const char* printed;
    } rows[] = {
        {"answer \"Go on?\" with \"No\" or \"Yes\"\rreturn it", "Go on?\n[No] [Yes]\nYes\n"},
        {"answer \"Done.\"\rreturn it", "Done.\n[OK]\nOK\n"},
        {"ask \"Name?\" with \"Bob\"\rreturn it", "Name?\n[Bob]\nBob\n"},
        {"ask \"日本語?\"\rreturn \"<\" & it & \">\"", "日本語?\n[]\n<>\n"},
        {"put \"hello\" && 3 + 4\rreturn 1", "hello 7\n1\n"},
        {"popup card \"Pick\"\rreturn it", "blue\nblue\n"},
        {"go home\rreturn 2", "ｽﾀｯｸが見つかりません:  Home. \n2\n"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        const HarnessRun run = RunHarness({"--stack", stack.string(), "-e", row.text});
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(run.output, row.printed);
    }
    // Without a stack too.
    const HarnessRun run = RunHarness({"-e", "answer \"Go on?\" with \"No\" or \"Yes\"\rput it\rreturn 3"});
    EXPECT_EQ(run.output, "Go on?\n[No] [Yes]\nYes\n3\n");
}

}  // namespace
