// tests/e2e/bad_settings_test.cpp: a platform setting with a value the
// platform cannot use stops the player at once with status 3 and one line
// naming the setting and the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>

#include "tests/e2e/player_fixture.h"

namespace {
constexpr int kBadSettingStatus = 3;
// A run that accepts its settings and obeys the script's quit ends with 255, so this status tells
// a normal end from a refusal.
constexpr int kShutdownStatus = 255;
}  // namespace

TEST(BadSettings, EachStopsThePlayerWithOneLineNamingItAndStatus3) {
    // QRV_WINDIR and QRV_PRINT_DIR need a path that exists but is no folder, a different case from
    // the missing path. The unnamed stream closes at the end of its statement, so the file is
    // there before the first player starts.
    const std::string file = ::testing::TempDir() + "/qrv-bad-settings-file";
    std::ofstream(file) << "not a folder";
    // The pair C=/;c=/tmp counts as a repeated drive, since letter case does not tell drives
    // apart. The long QRV_GLOBAL_LIMIT has 24 digits, more than 64 bits can hold.
    const std::vector<std::string> rows = {
        "QRV_DRIVES=garbage",
        "QRV_DRIVES==",
        "QRV_DRIVES=1=/tmp",
        "QRV_DRIVES=C=relative/dir",
        "QRV_DRIVES=C=/;D",
        "QRV_DRIVES=C=/;C=/srv",
        "QRV_DRIVES=C=/;c=/tmp",
        "QRV_MOVIE_ENGINE=test:",
        "QRV_MOVIE_ENGINE=test:version=-1",
        "QRV_MOVIE_ENGINE=test:error=1,error=2",
        "QRV_GLOBAL_LIMIT=abc",
        "QRV_GLOBAL_LIMIT=-5",
        "QRV_GLOBAL_LIMIT=100000000000000000000000",
        "QRV_GLOBAL_LIMIT=12k",
        "QRV_CLOCK=xyz",
        "QRV_WINDIR=" + file,
        "QRV_WINDIR=/no/such/folder/at/all",
        "QRV_PRINT_DIR=/no/such/folder/at/all",
        "QRV_PRINT_DIR=" + file,
        "QRV_SCREEN=640x480x16",
        "QRV_BACKEND=gdi",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        // Only the first '=' separates name from value, as a value may hold more of them:
        // QRV_DRIVES=1=/tmp gives the value 1=/tmp, and QRV_DRIVES== gives a single '='.
        const std::string name = row.substr(0, row.find('='));
        const std::string value = row.substr(name.size() + 1);
        PlayerRun run = RunPlayer({"wait 50", "quit"}, {}, {row});
        EXPECT_EQ(run.exitStatus, kBadSettingStatus) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(name + "=\"" + value + "\""), std::string::npos) << run.errorOutput;
        // Counting line ends catches a second message as well as a missing line end.
        EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
    }
}

TEST(BadSettings, GoodValuesRunToTheShutdown) {
    // These lie just inside the limits: a trailing semicolon, a lower-case drive letter, and
    // 18446744073709551615, the largest unsigned 64-bit number.
    const std::vector<std::string> rows = {
        "QRV_DRIVES=C=/;d=/tmp;",
        "QRV_GLOBAL_LIMIT=18446744073709551615",
        "QRV_CLOCK=virtual",
        "QRV_PRINT_DIR=" + ::testing::TempDir(),
        "QRV_DRIVES=",
        "QRV_MOVIE_ENGINE=test:error=1,version=2",
    };
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        PlayerRun run = RunPlayer({"wait 50", "quit"}, {}, {row});
        EXPECT_EQ(run.exitStatus, kShutdownStatus) << run.errorOutput;
    }
}

// Found by the settings fuzz target: a value holding a line break made the
// message two lines. Unprintable bytes of a value are shown escaped.
TEST(BadSettings, AValueWithUnprintableBytesIsShownEscapedOnOneLine) {
    struct Row { std::string setting; std::string said; };
    // The doubled backslashes expect visible text: byte 0x0A must come out as the four characters
    // \x0a. Printable characters stay as they are, so of the bytes 1B [2J only the first is
    // escaped.
    const Row rows[] = {
        {"QRV_SCREEN=640x480x8\n\x01", "QRV_SCREEN=\"640x480x8\\x0a\\x01\""},
        {"QRV_DRIVES=C=/;\x1b[2J", "QRV_DRIVES=\"C=/;\\x1b[2J\""},
        {"QRV_CLOCK=\xff\xfe", "QRV_CLOCK=\"\\xff\\xfe\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.said);
        PlayerRun run = RunPlayer({"wait 50", "quit"}, {}, {row.setting});
        EXPECT_EQ(run.exitStatus, kBadSettingStatus) << run.errorOutput;
        EXPECT_NE(run.errorOutput.find(row.said), std::string::npos) << run.errorOutput;
        EXPECT_EQ(std::count(run.errorOutput.begin(), run.errorOutput.end(), '\n'), 1) << run.errorOutput;
    }
}
