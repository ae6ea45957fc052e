// tests/e2e/stack_argument_test.cpp: a stack argument the player could not
// open as given stops the run before anything starts, with one line naming it
// and status 4.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/player_fixture.h"

namespace {
constexpr int kBadStackArgumentStatus = 4;
constexpr int kShutdownStatus = 255;
}  // namespace

TEST(StackArgument, OneTheSystemCannotSpellStopsTheRunWithALine) {
    struct Row { std::string argument; std::string drives; const char* saying; };
    const Row rows[] = {
        {"/etc/Home.sta", "QRV_DRIVES=D=/tmp", "lies on no drive of QRV_DRIVES"},
        {std::string(300, 'n') + ".sta", "QRV_DRIVES=C=/", "the player takes at most 255"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saying);
        PlayerRun run = RunPlayer({"wait 50", "quit"}, {row.argument}, {row.drives});
        EXPECT_EQ(run.exitStatus, kBadStackArgumentStatus) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(row.saying), std::string::npos) << run.errorOutput;
        EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
    }
}

// A stack in a folder whose name has blanks, itself named in Japanese,
// opens from its Linux path and shows its first card.
TEST(StackArgument, APathWithBlanksAndJapaneseOpensItsStack) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv stack argument " + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path stack = folder / "\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\x83\xE3\x82\xAF.sta";  // スタック
    std::filesystem::copy_file(std::string(QRV_BINARY_DIR) + "/stacks/Demo.sta", stack,
                               std::filesystem::copy_options::overwrite_existing);
    PlayerRun run = RunPlayer({"wait 300", "snapshot shown.png", "quit"}, {stack.string()});
    EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    EXPECT_EQ(run.errorOutput.find("no stack was started"), std::string::npos) << run.errorOutput;
    // The demo's first card fills the screen's width with its white.
    EXPECT_EQ(PixelAt(ReadSnapshot(run, "shown.png"), 60, 300), 0xFFFFFFu);
    std::filesystem::remove_all(folder);
}

// A file that is no stack gets the system's alerts and the run ends, even
// when the input script has ended while an alert waits.
TEST(StackArgument, AFileThatIsNoStackEndsTheRunAfterItsAlerts) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-no-stack-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder / "folder.sta");
    std::ofstream(folder / "empty.sta").close();
    std::string noise(5000, '\0');
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 7919 + 13) % 251);
    std::ofstream(folder / "noise.sta", std::ios::binary) << noise;
    for (const char* name : {"missing.sta", "folder.sta", "empty.sta", "noise.sta"}) {
        SCOPED_TRACE(name);
        PlayerRun run = RunPlayer({"wait 300", "snapshot alert.png"}, {(folder / name).string()});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find("no stack was started"), std::string::npos) << run.errorOutput;
        // An alert is up: the desktop shows no card window's white at the left.
        EXPECT_NE(PixelAt(ReadSnapshot(run, "alert.png"), 60, 300), 0xFFFFFFu);
    }
    std::filesystem::remove_all(folder);
}
