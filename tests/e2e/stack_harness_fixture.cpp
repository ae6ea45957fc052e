// tests/e2e/stack_harness_fixture.cpp
#include "tests/e2e/stack_harness_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

// Makes one shell word of the text. Between single quotes the shell expands nothing, so blanks,
// dollar signs and line ends of a script arrive as they are. A single quote closes the quoting, is
// added escaped and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// Reads the output to its end before pclose waits for the command and gives its status. If no pipe
// can be opened, the answer keeps its defaults, status -1 and no output.
HarnessAnswer RunCommand(const std::string& command) {
    HarnessAnswer answer;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return answer;
    char buffer[512];
    while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) answer.output.append(buffer, count);
    const int status = pclose(pipe);
    answer.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return answer;
}

// The leading blank parts it from the environment items it is appended to. timeout itself exits
// with 124 when the minute is over.
std::string Qrvscript() { return " timeout 60 " + std::string(QRV_BINARY_DIR) + "/bin/qrvscript"; }

}  // namespace

// Takes off one closing line end at most: "a\nb\n" gives "b", while "a\n\n" gives an empty line.
// Output without a line end comes back whole.
std::string HarnessAnswer::LastLine() const {
    std::string text = output;
    if (!text.empty() && text.back() == '\n') text.pop_back();
    const size_t newline = text.rfind('\n');
    return newline == std::string::npos ? text : text.substr(newline + 1);
}

HarnessAnswer RunHarness(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    // A QRV_INPUT of the surrounding environment is dropped. env applies its items in order, so a
    // QRV_DRIVES from the caller replaces the one set here.
    std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/";
    for (const std::string& item : environment) command += " " + Quoted(item);
    command += Qrvscript();
    for (const std::string& argument : arguments) command += " " + Quoted(argument);
    return RunCommand(command);
}

void StackHarness::SetUp() {
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    // The test's name and the process id keep tests that run side by side out of each other's
    // files.
    folder_ = fs::path(testing::TempDir()) /
              ("qrv-harness-" + std::string(test->name()) + "-" + std::to_string(getpid()));
    fs::create_directories(folder_);
}

void StackHarness::TearDown() {
    // After a failure the folder stays, with the description, the stack and the input script of
    // the last Ask.
    if (!HasFailure()) fs::remove_all(folder_);
}

fs::path StackHarness::Build(const std::string& name, const std::string& description,
                             const std::vector<std::string>& libraries) {
    // Without its own folder a test would share the working folder's files
    // with every test running beside it.
    if (folder_.empty()) {
        ADD_FAILURE() << "a fixture's SetUp must call StackHarness::SetUp first";
        return {};
    }
    const fs::path source = folder_ / (name + ".txt");
    std::ofstream(source) << description;
    const fs::path stack = folder_ / (name + ".STA");
    std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack";
    for (const std::string& library : libraries) {
        build += " --plugin " + std::string(QRV_BINARY_DIR) + "/bin/objects/" + library + ".KBX";
    }
    build += " build " + Quoted(source.string()) + " " + Quoted(stack.string());
    // The failure shows the whole command, and the path is returned even if no stack was built.
    EXPECT_EQ(std::system(build.c_str()), 0) << build;
    return stack;
}

HarnessAnswer StackHarness::Ask(const fs::path& stack, const std::string& text,
                                const std::vector<std::string>& inputLines, const std::string& target) {
    std::string command = "env -u QRV_INPUT -u QRV_CLOCK QRV_DRIVES=C=/";
    if (!inputLines.empty()) {
        const fs::path input = folder_ / "input.txt";
        // The stream closes at the end of this block, so the input script is complete before the
        // command runs. A later Ask in the same test overwrites it.
        std::ofstream script(input);
        for (const std::string& line : inputLines) script << line << '\n';
        // The clicks are placed on the screen the tests were made on.
        command += " QRV_SCREEN=640x480x8 QRV_CLOCK=virtual QRV_INPUT=" + Quoted(input.string());
    }
    command += Qrvscript() + " --stack " + Quoted(stack.string());
    if (!target.empty()) command += " --to " + Quoted(target);
    return RunCommand(command + " -e " + Quoted(text));
}

// Unlike Ask, it takes a status other than 0 as a failure of the test, so a script meant to end in
// an error belongs in Ask or RunHarness. The result is the whole output, stderr included.
std::string StackHarness::Run(const fs::path& stack, const std::string& text, const std::vector<std::string>& more,
                              const std::vector<std::string>& environment) {
    std::vector<std::string> arguments{"--stack", stack.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back("-e");
    arguments.push_back(text);
    const HarnessAnswer run = RunHarness(arguments, environment);
    EXPECT_EQ(run.status, 0) << text << "\n" << run.output;
    return run.output;
}
