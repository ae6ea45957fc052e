// tests/e2e/stack_harness_fixture.cpp
#include "tests/e2e/stack_harness_fixture.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;

namespace {

std::string Quoted(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

}  // namespace

HarnessRun RunHarness(const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    std::string command = "env -u QRV_INPUT QRV_DRIVES=C=/";
    for (const std::string& item : environment) command += " " + Quoted(item);
    command += " timeout 60 " + std::string(QRV_BINARY_DIR) + "/bin/qrvscript";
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

void StackHarness::TearDown() {
    if (!folder_.empty() && !HasFailure()) fs::remove_all(folder_);
}

fs::path StackHarness::BuildStack(const std::string& description, const std::string& name) {
    if (folder_.empty()) {
        const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
        folder_ =
            fs::path(testing::TempDir()) / (std::string("harness-") + test->name() + "-" + std::to_string(getpid()));
        fs::create_directories(folder_);
    }
    const fs::path text = folder_ / (name + ".txt");
    std::ofstream(text) << description;
    const fs::path stack = folder_ / (name + ".STA");
    const std::string build =
        std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " + text.string() + " " + stack.string();
    EXPECT_EQ(std::system(build.c_str()), 0) << description;
    return stack;
}

std::string StackHarness::Run(const fs::path& stack, const std::string& text, const std::vector<std::string>& more,
                              const std::vector<std::string>& environment) {
    std::vector<std::string> arguments{"--stack", stack.string()};
    arguments.insert(arguments.end(), more.begin(), more.end());
    arguments.push_back("-e");
    arguments.push_back(text);
    const HarnessRun run = RunHarness(arguments, environment);
    EXPECT_EQ(run.status, 0) << text << "\n" << run.output;
    return run.output;
}
