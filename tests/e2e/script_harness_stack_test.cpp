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

HarnessRun RunHarness(const std::vector<std::string>& arguments) {
    std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/ " + std::string(QRV_BINARY_DIR) + "/bin/qrvscript";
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
    // The scratch card comes after the first, so the stack has three; the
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
    // rest of the handler.
    const std::string kNotFoundHome =
        "\xBD\xC0\xAF\xB8\x82\xAA\x8C\xA9\x82\xC2\x82\xA9\x82\xE8\x82\xDC\x82\xB9\x82\xF1:  Home. ";
    HarnessRun run = RunHarness({"-e", "go home\rreturn 7"});
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, kNotFoundHome + "\n7\n");
    // The print job's error alert, then a second alert, each on its line.
    run = RunHarness({"-e", "open printing\rclose printing\rgo home\rreturn \"done\""});
    EXPECT_EQ(run.status, 0) << run.output;
    const size_t printError = run.output.find("\nPrintError #");
    ASSERT_NE(printError, std::string::npos) << run.output;
    const size_t next = run.output.find('\n', printError + 1);
    ASSERT_NE(next, std::string::npos) << run.output;
    EXPECT_EQ(run.output.substr(next + 1), kNotFoundHome + "\ndone\n") << run.output;
}

}  // namespace
