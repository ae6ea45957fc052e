// tests/platform/media/win_help_test.cpp: help files through the desktop's
// viewer, or a line saying help is not available. The viewer here is a probe
// script named xdg-open on a PATH of the test's own.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/help/help.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// The environment starts with a display and no viewer, and each test changes what it needs. PATH
// names nothing but the test's own bin folder, so a viewer installed on the machine is never
// found.
class WinHelpTest : public testing::Test {
protected:
    void SetUp() override {
        // The space in the name shows whether the path reaches the viewer as one argument.
        help_ = folder_.File("My Help.hlp");
        WriteBytes(help_, "help");
        std::filesystem::create_directory(folder_.File("bin"));
        environment_.Set("PATH", folder_.File("bin"));
        // With this one gone, DISPLAY alone decides whether there is a display.
        environment_.Remove("WAYLAND_DISPLAY");
        environment_.Set("DISPLAY", ":99");
    }
    void InstallViewer() {
        // Each argument is printed in its own brackets, so a path split at its space would give
        // two pairs. The result goes into the pipe named by the environment variable, where the
        // test reads it.
        WriteProgram(folder_.File("bin/xdg-open"),
                     "#!/bin/sh\nprintf '[%s]' \"$@\" > \"$QRV_MEDIA_HELP_FIFO\"\n");
    }
    // Runs WinHelp and answers what it said on stderr.
    std::string HelpSays(LPCSTR file, UINT command, BOOL expected) {
        testing::internal::CaptureStderr();
        EXPECT_EQ(WinHelp(nullptr, file, command, 0), expected);
        return testing::internal::GetCapturedStderr();
    }

    TempFolder folder_;
    ScopedEnvironment environment_;
    std::string help_;
};

}  // namespace

TEST_F(WinHelpTest, OpensTheFileWithTheDesktopViewerWhenADisplayIsPresent) {
    InstallViewer();
    // The three commands ask for different places in the help, yet the viewer is given the file
    // and nothing else.
    for (UINT command : {HELP_CONTENTS, HELP_CONTEXT, HELP_KEY}) {
        SCOPED_TRACE(command);
        Fifo fifo(folder_.File("viewer.fifo"));
        environment_.Set("QRV_MEDIA_HELP_FIFO", fifo.Path());
        EXPECT_EQ(HelpSays(help_.c_str(), command, TRUE), "");
        EXPECT_EQ(fifo.Read(), std::optional<std::string>("[" + help_ + "]"));
        // The next round makes its pipe at the same path.
        std::filesystem::remove(fifo.Path());
    }
}

TEST_F(WinHelpTest, OpensADosPath) {
    InstallViewer();
    environment_.Set("QRV_DRIVES", "C=/;Q=" + folder_.Path());
    Fifo fifo(folder_.File("viewer.fifo"));
    environment_.Set("QRV_MEDIA_HELP_FIFO", fifo.Path());
    // Drive Q is mapped to the test's folder, and the name differs in case from the one on disk.
    // The viewer must receive the real path, in the spelling of the file that was found.
    EXPECT_EQ(HelpSays("Q:\\MY HELP.HLP", HELP_CONTENTS, TRUE), "");
    EXPECT_EQ(fifo.Read(), std::optional<std::string>("[" + help_ + "]"));
}

TEST_F(WinHelpTest, SaysOnStderrThatHelpIsNotAvailableAndNamesTheFile) {
    struct Row {
        const char* name;
        bool hasViewer;
        bool hasDisplay;
        std::string file;
    };
    // Each row lacks one of the three things needed: a display, a viewer or the file.
    const Row rows[] = {
        {"no display", true, false, help_},
        {"no viewer", false, true, help_},
        {"no such file", true, true, folder_.File("Missing.hlp")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The viewer of the row before is taken away first; removing one that isn't there does
        // nothing.
        std::filesystem::remove(folder_.File("bin/xdg-open"));
        if (row.hasViewer) {
            InstallViewer();
        }
        if (row.hasDisplay) {
            environment_.Set("DISPLAY", ":99");
        } else {
            environment_.Remove("DISPLAY");
        }
        const std::string said = HelpSays(row.file.c_str(), HELP_CONTENTS, FALSE);
        EXPECT_NE(said.find("help is not available for " + row.file), std::string::npos) << said;
        EXPECT_EQ(said.back(), '\n');
    }
    // A null name still gives the message, with no file to name in it.
    EXPECT_NE(HelpSays(nullptr, HELP_CONTENTS, FALSE).find("help is not available"), std::string::npos);
}

TEST_F(WinHelpTest, QuittingNeedsNoViewer) {
    // There is neither a display nor a viewer now, and quitting still succeeds without a word on
    // stderr.
    environment_.Remove("DISPLAY");
    EXPECT_EQ(HelpSays(help_.c_str(), HELP_QUIT, TRUE), "");
}
