// tests/platform/backend/stack_argument_test.cpp: the Linux path of the stack
// argument becomes the drive path the player opens, whole.
#include "platform/backend/stack_argument.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Runs each test with the fixture's folder as the working directory, because relative arguments
// are resolved from there. The base is set up first, since Folder() comes from it, and torn down
// last, after the old working directory is back.
class StackArgumentTest : public KernelFolderTest {
protected:
    void SetUp() override {
        KernelFolderTest::SetUp();
        saved_ = std::filesystem::current_path();
        std::filesystem::current_path(Folder());
    }
    void TearDown() override {
        std::filesystem::current_path(saved_);
        KernelFolderTest::TearDown();
    }

private:
    std::filesystem::path saved_;
};

TEST_F(StackArgumentTest, SpellsTheFileOnTheDriveThatHoldsIt) {
    MakeLinuxFolder("dir with spaces");
    struct Row { const char* argument; std::string dosPath; };
    // The expected paths show the fixture's folder as drive Q. An argument that already names a
    // drive keeps its letter and its form, and just its characters are converted: in the last row
    // the UTF-8 bytes E3 82 B9 become 83 58, and no backslash is added after the colon.
    const Row rows[] = {
        // Blanks stay; Japanese in UTF-8 becomes Shift-JIS ("スタック").
        {"dir with spaces/\xE3\x82\xB9\xE3\x82\xBF\xE3\x83\x83\xE3\x82\xAF.sta",
         "Q:\\dir with spaces\\\x83\x58\x83\x5E\x83\x62\x83\x4E.sta"},
        {"./dir with spaces/../Home.sta", "Q:\\Home.sta"},
        // A file that does not exist is the opener's to refuse, with its alert.
        {"missing.sta", "Q:\\missing.sta"},
        {"C:\\STACKS\\DEMO.STA", "C:\\STACKS\\DEMO.STA"},
        {"d:\xE3\x82\xB9.sta", "d:\x83\x58.sta"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.argument);
        const backend::StackArgument argument = backend::ConvertStackArgument(row.argument);
        EXPECT_EQ(argument.problem, "");
        EXPECT_EQ(argument.dosPath, row.dosPath);
    }
    // An absolute Linux path must give the same drive path as a relative one.
    const backend::StackArgument absolute = backend::ConvertStackArgument(Linux("Home.sta"));
    EXPECT_EQ(absolute.dosPath, "Q:\\Home.sta");
}

TEST_F(StackArgumentTest, RefusesWhatThePlayerCouldNotOpenWithALine) {
    // Leaves Q as the one drive, so that /etc lies outside them all.
    SetEnvironment("QRV_DRIVES", "Q=" + Folder());
    struct Row { std::string argument; const char* saying; };
    // The limit counts the finished drive path, not the argument: 250 letters and ".sta" make 254
    // characters, which would fit, but "Q:\" in front brings them to 257.
    const Row rows[] = {
        {"/etc/Home.sta", "lies on no drive of QRV_DRIVES"},
        {"\xF0\x9F\x98\x80.sta", "Shift-JIS cannot spell"},  // an emoji
        {"C:\\\xF0\x9F\x98\x80.sta", "Shift-JIS cannot spell"},
        {"C:\\" + std::string(300, 'n'), "the player takes at most 255"},
        {std::string(250, 'n') + ".sta", "the player takes at most 255"},
        {"", "is not a path"},
        // Outside text in the line is escaped.
        {"/etc/bad\x01.sta", "\"/etc/bad\\x01.sta\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.saying);
        const backend::StackArgument argument = backend::ConvertStackArgument(row.argument);
        // A refusal leaves the path empty and puts its reason, on a single line, in problem.
        EXPECT_EQ(argument.dosPath, "");
        EXPECT_NE(argument.problem.find(row.saying), std::string::npos) << argument.problem;
        EXPECT_EQ(argument.problem.find('\n'), std::string::npos);
    }
}

}  // namespace
