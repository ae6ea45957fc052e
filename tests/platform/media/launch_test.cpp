// tests/platform/media/launch_test.cpp: starting programs with WinExec and
// its argument-vector form. The started programs are small shell scripts
// that write what they were given into a named pipe the test reads; the
// shell there is the test's probe, never the launcher.
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/launch/launch.h"
#include "tests/platform/media/media_fixture.h"

using namespace media_test;

namespace {

// Writes each of its arguments after the first in brackets into the file
// the first names.
constexpr char kArgumentsProbe[] =
    "#!/bin/sh\n"
    "out=\"$1\"\n"
    "shift\n"
    "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$out\"\n";

}  // namespace

// Hands each document to a shell script as a ready argument and expects the same bytes back
// through the pipe. The empty document must still arrive as an argument.
TEST(WinExecArgv, PassesTheDocumentAsOneArgumentHoweverItIsSpelled) {
    TempFolder folder;
    // Were any of these run by a shell, the marker file would appear.
    const std::string marker = folder.File("injected");
    const std::string documents[] = {
        "My Documents/report 1.txt",
        "a;b&c|d>e<f",
        "$(touch " + marker + ") `touch " + marker + "` ; touch " + marker,
        "'single' \"double\" \\back\\slash",
        "*.txt ?[ab]~ $HOME",
        "  spaces around  ",
        "",
        "line\nbreak\ttab",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        // The pipe has its reader before the launch, so the script's redirection can open it
        // without waiting.
        Fifo fifo(folder.File("out.fifo"));
        const std::string script = "printf %s \"$1\" > \"$2\"";
        // After -c and the script, "sh" becomes $0, the document $1 and the pipe $2. printf %s
        // adds no newline, so the comparison can be exact.
        const LPCSTR arguments[] = {"-c", script.c_str(), "sh", document.c_str(), fifo.Path().c_str()};
        // As in 16-bit Windows, 32 and above mean the program started; lower values are error
        // codes.
        ASSERT_GE(WinExecArgv("/bin/sh", arguments, 5, 1), 32u);
        EXPECT_EQ(fifo.Read(), std::optional<std::string>(document));
        // The next round creates a pipe under the same name, which mkfifo refuses while the old
        // one exists.
        std::filesystem::remove(fifo.Path());
    }
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(WinExec, SplitsTheCommandLineAtSpacesKeepingQuotedTextInOneWord) {
    TempFolder folder;
    WriteProgram(folder.File("probe.sh"), kArgumentsProbe);
    struct Row {
        const char* name;
        std::string arguments;
        std::string expected;
    };
    // Quotes group text but are not passed on: x"y z"w becomes the single word xy zw, and a bare
    // pair of quotes becomes an empty word. With no arguments the probe still opens the pipe, so
    // the test reads an empty string rather than nothing.
    const Row rows[] = {
        {"plain words", "one two\tthree", "[one][two][three]"},
        {"quoted words", "\"two words\" x\"y z\"w", "[two words][xy zw]"},
        {"an empty quoted word", "a \"\" b", "[a][][b]"},
        {"shell characters stay text", "$(id) ; | & > *", "[$(id)][;][|][&][>][*]"},
        {"no arguments", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fifo fifo(folder.File("out.fifo"));
        // The two spaces after the program must count as one gap; an empty word there would take
        // the place of the pipe's path.
        const std::string command = folder.File("probe.sh") + "  " + fifo.Path() + " " + row.arguments;
        ASSERT_GE(WinExec(command.c_str(), 1), 32u);
        EXPECT_EQ(fifo.Read(), std::optional<std::string>(row.expected));
        std::filesystem::remove(fifo.Path());
    }
}

TEST(WinExec, AnswersWhyAProgramCannotStart) {
    TempFolder folder;
    WriteBytes(folder.File("document.txt"), "not a program");
    // The file is made executable, so its refusal must come from its content. The length of 26
    // covers the 25 characters and the literal's closing zero.
    WriteProgram(folder.File("garbage"), std::string("\x01\x02\x03\x04 not a program format", 26));
    std::filesystem::create_directory(folder.File("folder"));
    // With its execute bits set, the folder can be refused only for being a folder.
    std::filesystem::permissions(folder.File("folder"), std::filesystem::perms::owner_all);
    struct Row {
        const char* name;
        std::string command;
        UINT expected;
    };
    // A missing last name gives file not found, while a missing folder on the way gives path not
    // found. A bare name that PATH does not lead to counts as a missing file.
    const Row rows[] = {
        {"missing file", folder.File("missing"), kExecFileNotFound},
        {"missing folder", folder.File("no/such/program"), kExecPathNotFound},
        {"not on PATH", "qrv-no-such-program-anywhere", kExecFileNotFound},
        {"not executable", folder.File("document.txt"), kExecAccessDenied},
        {"a folder", folder.File("folder"), kExecAccessDenied},
        {"not a program's format", folder.File("garbage"), kExecNotAProgram},
        {"empty line", "", kExecFileNotFound},
        {"only spaces", "   ", kExecFileNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WinExec(row.command.c_str(), 1), row.expected);
    }
    EXPECT_EQ(WinExec(nullptr, 1), kExecFileNotFound);
    EXPECT_EQ(WinExecArgv(nullptr, nullptr, 0, 1), kExecFileNotFound);
    // The program's name is given, so it is the null array with a count of 1 that is refused.
    EXPECT_EQ(WinExecArgv("/bin/true", nullptr, 1, 1), kExecFileNotFound);
}

TEST(WinExec, FindsABareProgramNameAlongPath) {
    TempFolder folder;
    WriteProgram(folder.File("qrv-probe"), kArgumentsProbe);
    ScopedEnvironment environment;
    // The test's folder comes first in the search; the old PATH returns when the object goes.
    environment.Set("PATH", folder.Path() + ":/usr/bin:/bin");
    Fifo fifo(folder.File("out.fifo"));
    ASSERT_GE(WinExec(("qrv-probe " + fifo.Path() + " found").c_str(), 1), 32u);
    EXPECT_EQ(fifo.Read(), std::optional<std::string>("[found]"));
}

TEST(WinExec, MapsADosProgramAndDosArgumentsAndSpellsShiftJisAsUtf8) {
    TempFolder folder;
    std::filesystem::create_directory(folder.File("Bin"));
    std::filesystem::create_directory(folder.File("Docs"));
    WriteProgram(folder.File("Bin/probe.sh"), kArgumentsProbe);
    ScopedEnvironment environment;
    environment.Set("QRV_DRIVES", "C=/;Q=" + folder.Path());

    Fifo fifo(folder.File("out.fifo"));
    // "Nihon" in Shift-JIS: 0x93FA 0x967B.
    const std::string command = "Q:\\BIN\\PROBE.SH " + fifo.Path() + " Q:\\DOCS\\REPORT.TXT \x93\xfa\x96\x7b plain\\text";
    // BIN and DOCS take the spelling found on disk, Bin and Docs. REPORT.TXT does not exist, so it
    // keeps the case it was given, and plain\text has no drive and keeps its backslash.
    ASSERT_GE(WinExec(command.c_str(), 1), 32u);
    EXPECT_EQ(fifo.Read(),
              std::optional<std::string>("[" + folder.File("Docs/REPORT.TXT") + "][\xe6\x97\xa5\xe6\x9c\xac][plain\\text]"));

    Fifo second(folder.File("second.fifo"));
    const std::string document = "Q:\\docs\\My Report; $(x).txt";
    // Both arguments arrive whole in the vector form: the drive path is mapped, but its spaces,
    // semicolon and $(x) stay as they are.
    const LPCSTR arguments[] = {second.Path().c_str(), document.c_str()};
    ASSERT_GE(WinExecArgv("q:\\bin\\probe.sh", arguments, 2, 1), 32u);
    EXPECT_EQ(second.Read(), std::optional<std::string>("[" + folder.File("Docs/My Report; $(x).txt") + "]"));

    EXPECT_EQ(WinExec("Q:\\NOWHERE\\PROBE.SH", 1), kExecPathNotFound);
    EXPECT_EQ(WinExec("Q:\\BIN\\MISSING.SH", 1), kExecFileNotFound);
    // QRV_DRIVES names only C and Q, so a path on M fails as a missing path, not a missing file.
    EXPECT_EQ(WinExec("M:\\PROBE.SH", 1), kExecPathNotFound);
}
