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

// A Linux name that DOS cannot spell (too long, a blank, a second dot, too
// many bytes of Shift-JIS) opens by the alias the platform gives it: the
// stack's card names itself by `the long name of this stack`, which the
// test reads back from the file the player saved.
TEST(StackArgument, ANameThatIsNot8Dot3OpensByItsAlias) {
    const std::filesystem::path folder =
        std::filesystem::path(testing::TempDir()) / ("qrv-long-names-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "named.txt") << "stack\n"
                                           "background 1001\n"
                                           "  set width 400\n"
                                           "  set height 300\n"
                                           "card 2001 background 1001\n"
                                           "  script <<END\n"
                                           "on opencard\n"
                                           "  set the name of this card to the long name of this stack\n"
                                           "end opencard\n"
                                           "END\n";
    const std::string built = (folder / "NAMED.STA").string();
    const std::string build = std::string(QRV_BINARY_DIR) + "/tools/stackbuild/qrvstack build " +
                              (folder / "named.txt").string() + " " + built;
    ASSERT_EQ(std::system(build.c_str()), 0);
    struct Row { std::string name; std::string alias; };
    const Row rows[] = {
        {"Abcdefghi.sta", "ABCDEF~1.STA"},
        {"three-cards.STA", "THREE-~1.STA"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99.sta", "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E~1.STA"},
        {"abcdefghijklm", "ABCDEF~1"},
        {"my stack.sta", "MYSTAC~1.STA"},
    };
    for (const Row& row : rows) std::filesystem::copy_file(built, folder / row.name);
    std::filesystem::remove(built);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlayerRun run = RunPlayer({"wait 300", "quit"}, {(folder / row.name).string()});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
        EXPECT_EQ(run.errorOutput.find("no stack was started"), std::string::npos) << run.errorOutput;
        // The lister takes DOS names only: it reads a copy.
        std::filesystem::copy_file(folder / row.name, folder / "LISTED.STA",
                                   std::filesystem::copy_options::overwrite_existing);
        const std::string listed = ListStack((folder / "LISTED.STA").string());
        EXPECT_NE(listed.find("name \"stack "), std::string::npos) << listed;
        EXPECT_NE(listed.find("\\" + row.alias), std::string::npos) << listed;
    }
    std::filesystem::remove_all(folder);
}
