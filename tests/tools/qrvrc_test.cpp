// tests/tools/qrvrc_test.cpp: the resource compiler run on small sources:
// the bytes it lists for them, and the file:line it reports for bad lines.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The status stays -1 unless the compiler ended by itself with an exit code.
struct CompilerRun {
    int status = -1;
    std::string out;
    std::string err;
};

std::filesystem::path WorkFolder()
{
    // The process id keeps test programs running at the same time out of each other's files.
    // Creating a folder that exists is no error, so each helper can call this again.
    std::filesystem::path dir = std::filesystem::path(testing::TempDir()) / ("qrvrc_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

std::string ReadFile(const std::filesystem::path& path)
{
    // Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string,
    // not an error.
    std::ifstream file(path, std::ios::binary);
    std::stringstream content;
    content << file.rdbuf();
    return content.str();
}

std::filesystem::path WriteSource(const std::string& name, const std::string& text)
{
    std::filesystem::path path = WorkFolder() / name;
    // The stream is a temporary that is closed at the end of this statement, so the text is on
    // disk before the compiler is started.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Runs qrvrc with the arguments (paths without blanks or quotes).
CompilerRun Qrvrc(const std::string& arguments)
{
    // Both files are overwritten by the next run, which is why their content is copied into the
    // result before returning.
    std::filesystem::path out = WorkFolder() / "stdout.txt", err = WorkFolder() / "stderr.txt";
    // The command goes through the shell, which does the redirecting and splits at blanks; this is
    // the reason paths must have no blanks or quotes.
    std::string command = std::string(QRV_BINARY_DIR) + "/bin/qrvrc " + arguments + " >" + out.string() + " 2>" +
                          err.string();
    CompilerRun run;
    int status = std::system(command.c_str());
    // std::system returns a wait status here, so the exit code has to be taken out of it before it
    // can be compared with 1 or 2.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = ReadFile(out);
    run.err = ReadFile(err);
    return run;
}

// A listing's run of zero bytes.
std::string Zeros(int count)
{
    // Each zero byte ends in a blank, so the piece joined after it has to start with a digit.
    std::string zeros;
    for (int i = 0; i < count; ++i)
        zeros += "00 ";
    return zeros;
}

// The listing of one source text.
CompilerRun List(const std::string& text) { return Qrvrc("--list " + WriteSource("source.qrc", text).string()); }

}  // namespace

TEST(Qrvrc, ListsTheBytesOfSmallSources)
{
    // A listing line is the type, the ID or quoted name, the number of bytes and then the bytes in
    // hex. Names that are not plain ASCII are shown as their Shift-JIS bytes.
    struct Row { const char* what; std::string source; std::string listing; };
    // Strings are stored in bundles of 16, each with a length byte. IDs 1 and 3 fall into bundle
    // 1, where ID 0 gives 00, "ab" gives 02 61 62 and the other fourteen give 00, 18 bytes in all.
    // In the menu and accelerator rows the last entry carries the extra bit 0x80: the second menu
    // item's flags are 0x40a0, and the second accelerator starts with 80.
    const Row rows[] = {
        {"string table in bundles",
         "stringtable { 1 \"ab\" 3 \"\" }",
         "6 1 18: 00 02 61 62 00 00 00 00 00 00 00 00 00 00 00 00 00 00\n"},
        {"menu flags",
         "menu \"Bar\" { item \"A\" 1 inactive menubreak item \"B\" 2 menubarbreak help }",
         "4 \"Bar\" 16: 00 00 00 00 42 00 01 00 41 00 a0 40 02 00 42 00\n"},
        {"accelerators with alt and noinvert",
         "accelerators 5 { \"A\" 7 virtkey alt noinvert \"b\" 8 }",
         "9 5 10: 13 41 00 07 00 80 62 00 08 00\n"},
        {"dialog with a menu id, a class and a named control class",
         "dialog 3 { position 1 2 3 4 menu 9 class \"Cls\" caption \"T\" control 4 \"x\" \"Edit\" 0x10 5 6 7 8 }",
         "5 3 44: 00 00 00 00 01 01 00 02 00 03 00 04 00 ff 09 00 43 6c 73 00 54 00 05 00 06 00 07 00 08 00 04 00 "
         "10 00 00 00 45 64 69 74 00 78 00 00\n"},
        {"data statements",
         "rcdata 1 { le32 -2 be32 1 be16 -1 bytes -1 255 text \"ab\" width 4 pstring \"c\" width 3 fill 0x20 "
         "cstring \"d\" hex \"0A0b\" \"c d\" }",
         "10 1 24: fe ff ff ff 00 00 00 01 ff ff ff ff 61 62 00 00 01 63 20 64 00 0a 0b cd\n"},
        {"raw bytes inside a text stay as they are",
         "rcdata \"R\" { text \"\\x82\\xa0\\t\\0\" }",
         "10 \"R\" 4: 82 a0 09 00\n"},
        {"names keep their case; Shift-JIS names",
         "resource \"MyType\" \"日本\" { bytes 1 }",
         "\"MyType\" \"\\x93\\xfa\\x96{\" 1: 01\n"},
        {"a Macintosh resource given as data",
         "mac \"STR \" -5 data { pstring \"x\" }",
         "9999 6 312: " + Zeros(0) + "00 00 01 00 00 00 01 06 00 00 00 06 00 00 00 32 " + Zeros(240) +
             "00 00 00 02 01 78 " + Zeros(24) + "00 1c 00 32 00 00 53 54 52 20 00 00 00 0a ff fb ff ff 00 00 00 "
             "00 00 00 00 00\n"},
    };
    for (const Row& row : rows) {
        // Adds the row's description to any failure reported in this pass of the loop.
        SCOPED_TRACE(row.what);
        CompilerRun run = List(row.source);
        EXPECT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.out, row.listing);
    }
}

TEST(Qrvrc, RejectsBadLinesWithTheirFileAndLine)
{
    struct Row { const char* what; std::string source; int line; std::string message; };
    // The line expected is where the faulty thing starts, not where the compiler notices it: an
    // empty accelerator table is reported at its first line, an unclosed string at its opening
    // quote. A block not closed is the exception and is reported at the end of the source. For a
    // duplicate it is the second definition.
    const Row rows[] = {
        {"unknown kind", "// c\n\nstrings { }\n", 3, "unknown resource kind 'strings'"},
        {"string not closed", "stringtable {\n 1 \"abc\n}\n", 2, "string not closed"},
        {"string id twice", "stringtable {\n 1 \"a\"\n 1 \"b\"\n}\n", 3, "string 1 is defined twice"},
        {"string too long", "stringtable { 1 \"" + std::string(256, 'a') + "\" }", 1, "at most 255"},
        {"text outside Shift-JIS", "stringtable {\n 1 \"\xF0\x9F\x98\x80\"\n}", 2, "Shift-JIS lacks"},
        {"bad number", "menu 12x { }", 1, "bad number '12x'"},
        {"id out of range", "menu 70000 { }", 1, "outside 1..65535"},
        {"name that reads as a number", "menu \"#12\" { }", 1, "cannot start with '#'"},
        {"block not closed", "menu 1 {\n item \"a\" 1\n", 3, "block not closed"},
        {"empty menu level", "menu 1 {\n popup \"P\" {\n }\n}", 2, "at least one item"},
        {"menu item without id", "menu 1 { item \"a\" }", 1, "expected command id"},
        {"lower-case virtual key", "accelerators 1 {\n \"q\" 1 virtkey\n}", 2, "upper-case"},
        {"control without virtkey", "accelerators 1 {\n \"Q\" 1 control\n}", 2, "need virtkey"},
        {"empty accelerator table", "accelerators 1 {\n}", 1, "at least one entry"},
        {"dialog without position", "dialog 1 {\n style 0\n}", 1, "needs 'position"},
        {"unknown control class", "dialog 1 { position 0 0 1 1\n control 1 \"a\" knob 0 0 0 1 1 }", 2,
         "unknown control class 'knob'"},
        {"unknown style name", "dialog 1 { style WS_CHILD | WS_FANCY position 0 0 1 1 }", 1,
         "unknown style name 'WS_FANCY'"},
        {"type without a fork slot", "mac TEXT 1 { }", 1, "no slot"},
        {"Macintosh id twice", "mac \"STR \" 1 { \"a\" }\nmac \"STR \" 1 { \"b\" }", 2, "defined twice"},
        {"cursor short of rows", "mac CURS 1 { rows {\n" + std::string(15 * 19, ' ') + "} hotspot 0 0 }", 1,
         "needs 16 rows"},
        {"cursor without hot spot", "mac CURS 1 {\n rows { " + [] {
             // Called on the spot to build sixteen complete rows of sixteen dots, so that only the
             // hot spot is missing and no complaint about the rows can come first.
             std::string rows;
             for (int i = 0; i < 16; ++i)
                 rows += "\"................\" ";
             return rows;
         }() + "} }", 1, "needs 'rows' and 'hotspot'"},
        {"icon row of the wrong width", "mac ICON 1 { rows {\n \"#.\"\n} }", 2, "32 characters wide"},
        {"unknown DITL item", "mac DITL 1 {\n slider 0 0 1 1\n}", 2, "unknown DITL item 'slider'"},
        {"icon of the wrong size", "icon 1 {\n colors { \"#\" 0 0 0 }\n rows { \"##\" \"##\" }\n}", 1,
         "16 x 16, 32 x 32"},
        {"ragged rows", "bitmap 1 { colors { \"#\" 0 0 0 }\n rows { \"##\"\n \"#\" } }", 3, "pixels wide"},
        {"undeclared colour", "bitmap 1 { colors { \"#\" 0 0 0 }\n rows { \"#x\" } }", 2, "'x' is not a declared"},
        {"transparent bitmap", "bitmap 1 { colors {\n \".\" transparent } }", 2, "cannot have transparent"},
        {"missing bitmap file", "bitmap 1 file \"nothere.bmp\"", 1, "cannot read"},
        {"odd hex digits", "rcdata 1 {\n hex \"abc\"\n}", 2, "odd number of digits"},
        {"unknown data statement", "rcdata 1 {\n words 1\n}", 2, "unknown data statement 'words'"},
        {"text longer than its width", "rcdata 1 {\n text \"abcd\" width 2\n}", 2, "more than its width"},
        {"type 9999 by hand", "resource 9999 1 { bytes 0 }", 1, "resource forks"},
        {"unexpected character", "menu 1 { @ }", 1, "unexpected character '@'"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        std::filesystem::path source = WriteSource("bad.qrc", row.source);
        CompilerRun run = Qrvrc("--list " + source.string());
        EXPECT_EQ(run.status, 1);
        std::string place = source.string() + ":" + std::to_string(row.line) + ": ";
        // With a start position of 0, rfind can match only at the beginning, so the file and line
        // have to open the error text.
        EXPECT_EQ(run.err.rfind(place, 0), 0u) << run.err;
        // Only a part of the message is compared, which leaves the rest of its wording free to
        // change.
        EXPECT_NE(run.err.find(row.message), std::string::npos) << run.err;
        // A refused source lists nothing, not even resources that were complete before the bad
        // line.
        EXPECT_EQ(run.out, "");
    }
}

TEST(Qrvrc, NamesBothPlacesOfAResourceDefinedInTwoFiles)
{
    std::filesystem::path first = WriteSource("first.qrc", "rcdata \"Same\" { bytes 1 }\n");
    std::filesystem::path second = WriteSource("second.qrc", "\n\nrcdata \"SAME\" { bytes 2 }\n");
    CompilerRun run = Qrvrc("--list " + first.string() + " " + second.string());
    EXPECT_EQ(run.status, 1);
    // The whole error text is compared here: the later definition leads, with its own spelling of
    // the name, and the first one is given in brackets.
    EXPECT_EQ(run.err, second.string() + ":3: resource \"SAME\" of type 10 is defined twice (first at " +
                           first.string() + ":1)\n");
}

TEST(Qrvrc, WritesTheModuleSourceOnlyWhenEverySourceIsGood)
{
    std::filesystem::path output = WorkFolder() / "module_resources.cpp";
    // Removes what an earlier run may have left, so that finding no file below says something
    // about this run. Removing a file that does not exist is no error.
    std::filesystem::remove(output);
    std::filesystem::path good = WriteSource("good.qrc", "stringtable { 1 \"a\" }\n");
    std::filesystem::path bad = WriteSource("bad.qrc", "stringtable { 1 }\n");
    // The good source comes first, so the compiler has already accepted something when it meets
    // the bad one and still must not write it.
    CompilerRun failed = Qrvrc("-o " + output.string() + " " + good.string() + " " + bad.string());
    EXPECT_EQ(failed.status, 1);
    EXPECT_FALSE(std::filesystem::exists(output));
    // Nor may a half-written file stay behind under the .part name.
    EXPECT_FALSE(std::filesystem::exists(output.string() + ".part"));

    CompilerRun written = Qrvrc("-o " + output.string() + " " + good.string());
    EXPECT_EQ(written.status, 0) << written.err;
    std::string source = ReadFile(output);
    EXPECT_NE(source.find("const QrvResourceDirectory qrvModuleResources = {kQrvResourceDirectoryVersion, 1,"),
              std::string::npos);
    // The entry is type 6, ID 1 and 17 bytes: sixteen length bytes for the bundle and the one
    // character of "a".
    EXPECT_NE(source.find("{6, nullptr, 1, nullptr, kData0, 17}"), std::string::npos);

    // Status 2 means the arguments themselves are wrong, such as none at all or --list together
    // with -o. A source that cannot be read gives 1, the same as a source with errors.
    EXPECT_EQ(Qrvrc("").status, 2);
    EXPECT_EQ(Qrvrc("--list -o x " + good.string()).status, 2);
    EXPECT_EQ(Qrvrc("--list " + (WorkFolder() / "absent.qrc").string()).status, 1);
}
