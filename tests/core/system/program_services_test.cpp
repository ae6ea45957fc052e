// tests/core/system/program_services_test.cpp: the command line's words, the
// library folders, and programs started with their document. The started
// programs are small shell scripts that write what they were given into a
// named pipe the test reads; the shell there is the test's probe, never the
// launcher.
#include "core/system/program_services.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/services/script_services.h"
#include "core/services/stack_services.h"
#include "platform/kernel/kernel.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// Checks how a command line is cut into words, which stack it opens, which library folders are
// added, and what a started program receives. Recording callbacks installed as services store
// their calls in file-wide lists, which a test clears before it acts. The launch tests open a
// pipe, write a probe script that reports its arguments into it, start the script and read the
// report back. CommandWord begins with "unchanged", so a call that leaves its word alone differs
// from one that empties it.
std::string CommandWord(int16_t number) {
    TestPascal word = MakePascal("unchanged");
    CommandLineWord(number, word);
    return PascalText(word);
}

struct GoRequest {
    std::string name;
    int16_t directory;
    uint8_t flag;
};
std::vector<GoRequest> goRequests;
// Answers false, as if the stack weren't reached, so the tests can see that OpenCommandLineStack
// doesn't pass this answer on.
bool RecordGo(const uint8_t* name, int16_t directory, uint8_t flag) {
    goRequests.push_back({PascalText(name), directory, flag});
    return false;
}

// Each pair is the global's name and the line added to it, in the order of the calls.
std::vector<std::pair<std::string, std::string>> globalLines;
void RecordLine(const uint8_t* globalName, const uint8_t* line) {
    globalLines.emplace_back(PascalText(globalName), PascalText(line));
}

// A fresh folder under the temporary directory, removed with the object.
class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qrv-core-XXXXXX").string();
        // mkdtemp writes the chosen name over the X's in place, so the path is taken from pattern
        // only afterwards.
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        path_ = pattern;
    }
    ~TempFolder() {
        std::error_code ignored;
        // The overload with an error code doesn't throw for a file system error, which a
        // destructor must not let out.
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

// A named pipe opened for reading before the program starts. Read answers
// what the program wrote once it closed its end; nothing when no writer came
// within a long limit, which only a broken launch reaches.
class Fifo {
public:
    explicit Fifo(const std::string& path) : path_(path) {
        EXPECT_EQ(mkfifo(path.c_str(), 0600), 0) << path;
        // Without O_NONBLOCK this open would wait for a writer, and the program that writes is
        // started only later. With a reader in place the script's own open succeeds at once.
        descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        EXPECT_GE(descriptor_, 0) << path;
    }
    ~Fifo() {
        if (descriptor_ >= 0) close(descriptor_);
        // Removing the name lets the next round of a loop create a pipe at the same path.
        unlink(path_.c_str());
    }
    std::optional<std::string> Read() {
        constexpr int kLimitMs = 30000;
        std::string content;
        for (;;) {
            pollfd wanted{descriptor_, POLLIN, 0};
            // A timeout answers 0 and an error -1, and both end the read with nothing. The limit
            // applies to each wait, not to the whole read.
            if (poll(&wanted, 1, kLimitMs) != 1) return std::nullopt;
            char bytes[4096];
            const ssize_t count = read(descriptor_, bytes, sizeof bytes);
            if (count > 0) {
                // The output may arrive in several pieces, so it is gathered until the writer
                // hangs up.
                content.append(bytes, static_cast<size_t>(count));
            } else if (count == 0 && (wanted.revents & POLLHUP)) {
                // No bytes together with a hang-up means that the writer has closed its end and
                // everything has been read.
                return content;
            }
        }
    }

private:
    std::string path_;
    int descriptor_ = -1;
};

// A program that writes its argument count and each argument in brackets
// into the pipe.
void WriteProbe(const std::string& path, const std::string& fifoPath) {
    // The braces send the whole output through one opening of the pipe, so the reader sees a
    // single end. The arguments "a b" and "c" give "2[a b][c]". The temporary stream closes the
    // script at the end of this statement, before it is made executable and run.
    std::ofstream(path) << "#!/bin/sh\n"
                           "{ printf '%s' \"$#\"; for a in \"$@\"; do printf '[%s]' \"$a\"; done; } > '"
                        << fifoPath << "'\n";
    EXPECT_EQ(chmod(path.c_str(), 0700), 0);
}

}  // namespace

TEST(CommandLine, WordsAreRunsBetweenSpacesAndTabsWithoutQuoting) {
    struct Row {
        const char* name;
        const char* line;
        int16_t count;
        std::vector<std::string> words;
    };
    // Runs of blanks give no empty words: the two tabs in the second row separate one pair. A
    // quote mark doesn't join words, so "My Stack" in quotes counts as two, each keeping its mark.
    const Row rows[] = {
        {"one stack", "HOME.STA", 1, {"HOME.STA"}},
        {"two words between tabs", "\tC:\\STACKS\\A.STA\t\t-npp 12", 3, {"C:\\STACKS\\A.STA", "-npp", "12"}},
        {"spaces around", "  first   second  ", 2, {"first", "second"}},
        {"quotes are characters", "\"My Stack\"", 2, {"\"My", "Stack\""}},
        {"Shift-JIS", "\x83\x4A\x81\x5B\x83\x68 x", 2, {"\x83\x4A\x81\x5B\x83\x68", "x"}},
        {"empty", "", 0, {}},
        {"only blanks", " \t ", 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetCommandLine(row.line);
        EXPECT_EQ(CountCommandLineWords(), row.count);
        for (size_t i = 0; i < row.words.size(); ++i) {
            EXPECT_EQ(CommandWord(static_cast<int16_t>(i + 1)), row.words[i]);
        }
        // One past the last word gives an empty word, while 0 and negative numbers leave the
        // caller's string untouched.
        EXPECT_EQ(CommandWord(static_cast<int16_t>(row.count + 1)), "");
        EXPECT_EQ(CommandWord(0), "unchanged");
        EXPECT_EQ(CommandWord(-1), "unchanged");
    }
}

TEST(CommandLine, AWordIsCutTo255Characters) {
    const std::string longWord(300, 'w');
    SetCommandLine((longWord + " next").c_str());
    // The 45 characters cut from the long word don't become a word of their own. 255 is the most
    // that a Pascal string's length byte can hold.
    EXPECT_EQ(CountCommandLineWords(), 2);
    EXPECT_EQ(CommandWord(1), std::string(255, 'w'));
    EXPECT_EQ(CommandWord(2), "next");
}

TEST(CommandLine, TheFirstWordNamesTheStackToOpen) {
    StackServices services;
    services.goToStackByName = RecordGo;
    InstallStackServices(services);
    goRequests.clear();
    SetCommandLine("C:\\STACKS\\TOUR.STA -npp 3");
    // The answer says there was a word, whether or not the stack was reached.
    EXPECT_TRUE(OpenCommandLineStack());
    ASSERT_EQ(goRequests.size(), 1u);
    EXPECT_EQ(goRequests[0].name, "C:\\STACKS\\TOUR.STA");
    EXPECT_EQ(goRequests[0].directory, 0);
    EXPECT_EQ(goRequests[0].flag, 0);
    SetCommandLine("   ");
    // With only blanks there is no word, so the answer is false and no request is made.
    EXPECT_FALSE(OpenCommandLineStack());
    EXPECT_EQ(goRequests.size(), 1u);
}

TEST(CommandLine, AStackArgumentReachesTheOpenerWholeBeforeTheFirstWord) {
    StackServices services;
    services.goToStackByName = RecordGo;
    InstallStackServices(services);
    goRequests.clear();
    // The path has a space and no quotes, so its first word alone would be "C:\\MY". The stack
    // argument must win for the whole path to arrive.
    SetCommandLine("C:\\MY STACKS\\TOUR.STA");
    SetStackArgument("C:\\MY STACKS\\TOUR.STA");
    EXPECT_TRUE(OpenCommandLineStack());
    // 303 characters in all, of which the first 255 reach the opener.
    const std::string longPath = "C:\\" + std::string(300, 'p');
    SetStackArgument(longPath.c_str());
    EXPECT_TRUE(OpenCommandLineStack());
    // Null takes the argument away, and the command line's first word is used again.
    SetStackArgument(nullptr);
    EXPECT_TRUE(OpenCommandLineStack());
    ASSERT_EQ(goRequests.size(), 3u);
    EXPECT_EQ(goRequests[0].name, "C:\\MY STACKS\\TOUR.STA");
    EXPECT_EQ(goRequests[1].name, longPath.substr(0, 255));
    EXPECT_EQ(goRequests[2].name, "C:\\MY");
}

TEST(LibraryFolders, AddsTheProgramsFolderAndItsLibraryFolderToStacks) {
    ScriptServices services;
    services.addLineToGlobal = RecordLine;
    InstallScriptServices(services);
    globalLines.clear();
    AddLibraryFolders();
    char program[256];
    ASSERT_GT(GetModuleFileName(GetModuleHandle(nullptr), program, sizeof program), 0);
    const std::string programPath = program;
    ASSERT_EQ(globalLines.size(), 2u);
    EXPECT_EQ(globalLines[0].first, "stacks");
    EXPECT_EQ(globalLines[1].first, "stacks");
    const std::string folder = globalLines[0].second;
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '\\');
    // The folder is the program's path up to and with its last "\".
    ASSERT_EQ(programPath.compare(0, folder.size(), folder), 0);
    EXPECT_EQ(programPath.find('\\', folder.size()), std::string::npos);
    EXPECT_EQ(globalLines[1].second, folder + "LIBRARY\\");
}

TEST(RunProgram, TheDocumentReachesTheProgramAsOneArgumentHoweverItIsSpelled) {
    TempFolder folder;
    const std::string marker = folder.File("injected");
    // Were any of these run by a shell, the marker file would appear.
    const std::string documents[] = {
        "My Documents/report 1.txt",
        "a;b&c|d>e<f",
        "$(touch " + marker + ") `touch " + marker + "` ; touch " + marker,
        "'single' \"double\" \\back\\slash",
        "*.txt ?[ab]~ $HOME",
        "  spaces around  ",
        "\x95\x5C \x83\x5C",
    };
    for (const std::string& document : documents) {
        SCOPED_TRACE(document);
        // Made afresh in each round, and before the program starts, so the reader is already
        // waiting.
        Fifo fifo(folder.File("out.fifo"));
        WriteProbe(folder.File("probe.sh"), folder.File("out.fifo"));
        EXPECT_EQ(RunProgramWithDocument(MakePascal(folder.File("probe.sh")), MakePascal(document)), kNoError);
        std::string expected = document;
        // The second byte of each of these Shift-JIS characters is 0x5C, the code of a backslash,
        // so the name must be converted by characters and not by single bytes.
        if (document[0] == '\x95') expected = "\xE8\xA1\xA8 \xE3\x82\xBD";  // reaches Linux as UTF-8
        // The second document should give "1[a;b&c|d>e<f]". Waiting for the end of the output also
        // keeps the next round from rewriting a script still in use.
        EXPECT_EQ(fifo.Read(), std::optional<std::string>("1[" + expected + "]"));
    }
    EXPECT_FALSE(std::filesystem::exists(marker));

    // No document, or an empty one, is no argument.
    for (const bool isNull : {true, false}) {
        SCOPED_TRACE(isNull);
        Fifo fifo(folder.File("out.fifo"));
        const TestPascal empty = MakePascal("");
        EXPECT_EQ(RunProgramWithDocument(MakePascal(folder.File("probe.sh")), isNull ? nullptr : empty.data()),
                  kNoError);
        // An empty argument passed on would have given "1[]".
        EXPECT_EQ(fifo.Read(), std::optional<std::string>("0"));
    }
}

TEST(RunProgram, ACommandLineIsSplitIntoWordsAndNeverRunByAShell) {
    TempFolder folder;
    const std::string marker = folder.File("injected");
    Fifo fifo(folder.File("out.fifo"));
    WriteProbe(folder.File("probe.sh"), folder.File("out.fifo"));
    // Here double quotes do join words, unlike in CommandLineWord. The rest splits at its spaces:
    // one, two words, $(touch, and the marker with its );x, which makes four.
    const std::string line = folder.File("probe.sh") + " one \"two words\" $(touch " + marker + ");x";
    EXPECT_EQ(RunProgram(MakePascal(line)), kNoError);
    EXPECT_EQ(fifo.Read(), std::optional<std::string>("4[one][two words][$(touch][" + marker + ");x]"));
    EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(RunProgram, AProgramThatCannotStartIsNotRetriedThroughTheCommandInterpreter) {
    TempFolder folder;
    // A command interpreter that would start: a retry through it would
    // answer success.
    Fifo fifo(folder.File("out.fifo"));
    WriteProbe(folder.File("command.sh"), folder.File("out.fifo"));
    const char* oldComspec = std::getenv("COMSPEC");
    // Copied, because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string saved = oldComspec != nullptr ? oldComspec : "";
    setenv("COMSPEC", folder.File("command.sh").c_str(), 1);
    // The file is executable but in no format the system can load, the case in which execvp would
    // fall back to a shell. The 19 bytes include the literal's terminator.
    std::ofstream(folder.File("dosprog.exe"), std::ios::binary) << std::string("\x01\x02\x03\x04 not for Linux", 19);
    ASSERT_EQ(chmod(folder.File("dosprog.exe").c_str(), 0700), 0);
    std::ofstream(folder.File("readme.txt")) << "text";

    struct Row {
        const char* name;
        std::string program;
    };
    // The three programs fail for different reasons: an unknown format, no file, and no permission
    // to execute.
    const Row rows[] = {
        {"not a program of this system", folder.File("dosprog.exe")},
        {"missing", folder.File("missing.exe")},
        {"not executable", folder.File("readme.txt")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The pipe isn't read here, since with no writer Read would wait out its whole limit; the
        // error code alone shows that nothing was started.
        EXPECT_EQ(RunProgram(MakePascal(row.program + " document.txt")), kScriptErrorProgramNotStarted);
        EXPECT_EQ(RunProgramWithDocument(MakePascal(row.program), MakePascal("document.txt")),
                  kScriptErrorProgramNotStarted);
    }
    // The environment is shared by the whole process. A variable that wasn't set is removed again,
    // as an empty value isn't the same as none.
    if (oldComspec != nullptr) {
        setenv("COMSPEC", saved.c_str(), 1);
    } else {
        unsetenv("COMSPEC");
    }
}
