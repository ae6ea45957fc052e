// tests/e2e/player_fixture.cpp
#include "tests/e2e/player_fixture.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

// Runs the player or another program as a child process in a temporary folder of its own and gives
// the tests what it left behind. RunPlayer passes its work to RunProgram, which writes the input
// script, builds arguments and environment, waits for the child to end and returns a PlayerRun
// with its exit status and both output texts. That PlayerRun owns the folder, so ReadSnapshot has
// to be called while it is still alive. The picture helpers share one layout: three bytes a pixel,
// red first, rows from the top without padding.
extern char** environ;

namespace {
// mkdtemp replaces the six X's in the string itself, so the returned pattern is the path of the
// folder just created.
std::string MakeRunFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qrv-e2e-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
    return pattern;
}
}  // namespace

PlayerRun::PlayerRun(PlayerRun&& other) noexcept
    : exitStatus(other.exitStatus),
      folder(std::move(other.folder)),
      errorOutput(std::move(other.errorOutput)),
      output(std::move(other.output)) {
    // A moved-from string may still hold its text; cleared, it tells the old object's destructor
    // that the folder is no longer its own to remove.
    other.folder.clear();
}

// Removes the folder unless the current test has failed by then, in which case its path is printed
// and the files stay for inspection.
PlayerRun::~PlayerRun() {
    if (folder.empty()) return;
    if (::testing::Test::HasFailure()) {
        std::fprintf(stderr, "the player's run is kept in %s\n", folder.c_str());
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

PlayerRun RunPlayer(const std::vector<std::string>& scriptLines, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment) {
    return RunProgram(std::string(QRV_BINARY_DIR) + "/bin/QRVPLAY", scriptLines, arguments, environment);
}

PlayerRun RunProgram(const std::string& program, const std::vector<std::string>& scriptLines,
                     const std::vector<std::string>& arguments, const std::vector<std::string>& environment) {
    PlayerRun run;
    run.folder = MakeRunFolder();
    // The player needs a stack to start: the demo, unless the test names one.
    std::error_code copyError;
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta", run.folder + "/" + kDemoStack,
                               copyError);
    if (copyError) ADD_FAILURE() << "cannot copy the demo stack: " << copyError.message();
    const std::string scriptPath = run.folder + "/input.txt";
    {
        // The inner block closes the stream, so the whole script is on disk before the child
        // starts.
        std::ofstream script(scriptPath);
        for (const std::string& line : scriptLines) script << line << '\n';
    }
    std::vector<std::string> argStrings{program};
    // By its whole path on drive C, which every drive list of the tests
    // maps to the root, so that the stack is found whichever drive holds
    // the run's folder.
    if (arguments.empty()) {
        // A folder /tmp/qrv-e2e-abc123 becomes C:\tmp\qrv-e2e-abc123, followed by the stack's
        // name.
        std::string dosPath = "C:" + run.folder + "/" + kDemoStack;
        std::replace(dosPath.begin(), dosPath.end(), '/', '\\');
        argStrings.push_back(dosPath);
    }
    argStrings.insert(argStrings.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into argStrings, which must not change or go out of scope before the
    // spawn; envp depends on envStrings in the same way.
    for (std::string& arg : argStrings) argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> envStrings;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        std::string item = *entry;
        // A match at position 0 means the item begins with that text, so the caller's own QRV_
        // settings and display can't alter a run.
        if (item.rfind("QRV_", 0) != 0 && item.rfind("DISPLAY=", 0) != 0) envStrings.push_back(item);
    }
    envStrings.push_back("QRV_BACKEND=headless");
    envStrings.push_back("QRV_CLOCK=virtual");
    envStrings.push_back("QRV_INPUT=" + scriptPath);
    envStrings.push_back("QRV_WINDIR=" + run.folder);
    // The goldens were drawn on this screen; a test may name another.
    envStrings.push_back("QRV_SCREEN=640x480x8");
    // getenv finds the first of two items with one name: later ones go first.
    envStrings.insert(envStrings.begin(), environment.rbegin(), environment.rend());
    std::vector<char*> envp;
    for (std::string& item : envStrings) envp.push_back(item.data());
    envp.push_back(nullptr);

    const std::string errorPath = run.folder + "/stderr.txt";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 2, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const std::string outputPath = run.folder + "/stdout.txt";
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Relative names that the child uses, such as a snapshot's, land in the run's folder.
    posix_spawn_file_actions_addchdir_np(&actions, run.folder.c_str());
    pid_t pid = 0;
    int spawnError = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawnError != 0) {
        ADD_FAILURE() << "cannot start " << program;
        return run;
    }
    int status = 0;
    waitpid(pid, &status, 0);
    // A child ended by a signal has no exit code, so exitStatus then keeps its initial value.
    if (WIFEXITED(status)) run.exitStatus = WEXITSTATUS(status);
    std::ifstream errors(errorPath);
    std::stringstream text;
    text << errors.rdbuf();
    run.errorOutput = text.str();
    std::ifstream output(outputPath);
    std::stringstream outputText;
    outputText << output.rdbuf();
    run.output = outputText.str();
    return run;
}

backend::RgbImage ReadSnapshot(const PlayerRun& run, const std::string& name) {
    backend::RgbImage image;
    std::string error;
    // A failed read marks the test as failed but still returns the image, so the caller goes on.
    EXPECT_TRUE(backend::ReadPng(run.folder + "/" + name, image, error)) << error;
    return image;
}

std::string ListStack(const std::string& stack) {
    const std::string command = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack list " + stack;
    std::string text;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        while (size_t count = fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, count);
        pclose(pipe);
    }
    return text;
}

backend::RgbImage FilledPicture(int width, int height, unsigned color) {
    backend::RgbImage picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.reserve(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (int i = 0; i < width * height; ++i) {
        // The casts keep the low eight bits: 0x123456 gives 0x12, then 0x34 out of 0x1234, then
        // 0x56.
        picture.rgb.push_back(static_cast<uint8_t>(color >> 16));
        picture.rgb.push_back(static_cast<uint8_t>(color >> 8));
        picture.rgb.push_back(static_cast<uint8_t>(color));
    }
    return picture;
}

// Gives the colour as 0xRRGGBB, the form FilledPicture takes. The point must lie inside the image,
// as no bounds are checked; at width 400, x 10 and y 2 start at byte (800 + 10) * 3 = 2430.
unsigned PixelAt(const backend::RgbImage& image, int x, int y) {
    const uint8_t* pixel = &image.rgb[(static_cast<size_t>(y) * image.width + x) * 3];
    return (pixel[0] << 16) | (pixel[1] << 8) | pixel[2];
}
