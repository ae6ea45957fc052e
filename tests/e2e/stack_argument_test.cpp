// tests/e2e/stack_argument_test.cpp: a stack argument the player could not
// open as given stops the run before anything starts, with one line naming it
// and status 4.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/player_fixture.h"

namespace {
constexpr int kBadStackArgumentStatus = 4;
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
