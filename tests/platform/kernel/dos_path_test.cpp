// tests/platform/kernel/dos_path_test.cpp
#include "platform/kernel/dos_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

using DosPath = KernelFolderTest;

// Checks how DOS paths turn into Linux paths and back, in temporary folders that the tests fill
// with known names. On the way to Linux, folders and files are matched without regard to case and
// come back in the spelling on disk; on the way back, the drive table picks the letter and names
// that do not fit DOS get an alias. The drives come from QRV_DRIVES, so a test that sets it
// changes how the calls after it map.
TEST_F(DosPath, FindsEveryPartWithoutRegardToCase) {
    MakeLinuxFolder("Stacks/Demo Files");
    WriteLinuxFile("Stacks/Demo Files/Home.sta", "x");
    struct Row { std::string dos; bool isMapped; std::string linux; };
    const Row rows[] = {
        {Dos("STACKS\\DEMO FILES\\HOME.STA"), true, Linux("Stacks/Demo Files/Home.sta")},
        {Dos("stacks/demo files/home.sta"), true, Linux("Stacks/Demo Files/Home.sta")},
        {Dos("Stacks\\.\\x\\..\\Demo Files\\NEW.TXT"), true, Linux("Stacks/Demo Files/NEW.TXT")},
        {"q:\\STACKS", true, Linux("Stacks")},
        {"Q:\\", true, Folder()},
        {Dos("STACKS\\NONE\\HOME.STA"), false, ""},
        {"M:\\STACKS", false, ""},
        {"", false, ""},
    };
    // The last name may be missing: NEW.TXT maps in the spelling it was given, so that a file can
    // be created there. A missing folder before it fails. "x\.." cancels out although no folder x
    // was made.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dos);
        std::string linux = "unset";
        EXPECT_EQ(DosPathToLinux(row.dos.c_str(), linux), row.isMapped);
        if (row.isMapped) {
            EXPECT_EQ(linux, row.linux);
        }
    }
}

TEST_F(DosPath, PrefersTheExactNameThenTheFirstInByteOrder) {
    WriteLinuxFile("abc.txt", "lower");
    WriteLinuxFile("Abc.txt", "mixed");
    WriteLinuxFile("ABC.TXT", "upper");
    std::string linux;
    ASSERT_TRUE(DosPathToLinux(Dos("abc.txt").c_str(), linux));
    EXPECT_EQ(linux, Linux("abc.txt"));
    // No file has exactly this spelling, so byte order decides. Capitals sort before small
    // letters, so ABC.TXT comes before Abc.txt and abc.txt.
    ASSERT_TRUE(DosPathToLinux(Dos("aBC.TxT").c_str(), linux));
    EXPECT_EQ(linux, Linux("ABC.TXT"));
}

TEST_F(DosPath, TakesALinuxPathFromTheRoot) {
    WriteLinuxFile("Linux File.data", "x");
    std::string linux;
    ASSERT_TRUE(DosPathToLinux(Linux("Linux File.data").c_str(), linux));
    EXPECT_EQ(linux, Linux("Linux File.data"));
    // A path without a drive letter that starts at the Linux root still gets DOS treatment:
    // backslashes separate and case is ignored.
    ASSERT_TRUE(DosPathToLinux((Folder() + "\\LINUX FILE.DATA").c_str(), linux));
    EXPECT_EQ(linux, Linux("Linux File.data"));
    // A name that is not 8.3 opens like any other.
    HFILE file = _lopen((Folder() + "/Linux File.data").c_str(), READ);
    EXPECT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(DosPath, CrossesToUtf8ForShiftJisNames) {
    // A folder named with a kanji whose second Shift-JIS byte is 0x5C, "\".
    MakeLinuxFolder("\xE8\xA1\xA8");
    WriteLinuxFile("\xE8\xA1\xA8/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt", "kana");
    // The byte 0x5C after 0x95 belongs to the character. Splitting the path at each such byte
    // would cut the folder name in half.
    std::string dos = Dos("\x95\x5C\\\x83\x65\x83\x58\x83\x67.TXT");
    std::string linux;
    ASSERT_TRUE(DosPathToLinux(dos.c_str(), linux));
    EXPECT_EQ(linux, Linux("\xE8\xA1\xA8/\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88.txt"));
    OFSTRUCT report {};
    HFILE file = OpenFile(dos.c_str(), &report, OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    // The report has the name in Shift-JIS again but with the spelling on disk, so the .TXT asked
    // for becomes .txt.
    EXPECT_STREQ(report.szPathName, "Q:\\\x95\x5C\\\x83\x65\x83\x58\x83\x67.txt");
    EXPECT_EQ(_lclose(file), 0);
    ASSERT_EQ(DosChangeDirectory(Dos("\x95\x5C").c_str()), 0);
    std::string directory;
    ASSERT_EQ(DosGetCurrentDirectory(0, directory), 0);
    // The directory comes without drive or leading backslash, and its last byte is the kanji's
    // second byte, not a separator.
    EXPECT_EQ(directory, "\x95\x5C");
    EXPECT_FALSE(DosPathToLinux("Q:\\\x83", linux));  // not Shift-JIS
}

TEST_F(DosPath, MapsLinuxPathsBackThroughTheClosestDrive) {
    MakeLinuxFolder("cd/Movies");
    // D lies inside C, so a path under cd fits both drives.
    SetEnvironment("QRV_DRIVES", "C=/;D=" + Folder() + "/cd");
    std::string linux;
    ASSERT_TRUE(DosPathToLinux("d:\\movies", linux));
    EXPECT_EQ(linux, Linux("cd/Movies"));
    ASSERT_TRUE(DosPathToLinux("C:\\", linux));
    EXPECT_EQ(linux, "/");
    std::string dos;
    // The deeper root wins, which gives D:\Movies rather than a long path on C. A.MOV does not
    // exist, and mapping back does not need it to.
    ASSERT_TRUE(LinuxPathToDos(Linux("cd/Movies/A.MOV"), dos));
    EXPECT_EQ(dos, "D:\\Movies\\A.MOV");
    // "/.../cdrom" is not inside "/.../cd".
    ASSERT_TRUE(LinuxPathToDos(Linux("cdrom"), dos));
    std::string expected = "C:" + Linux("cdrom");
    std::replace(expected.begin(), expected.end(), '/', '\\');
    EXPECT_EQ(dos, expected);
    EXPECT_FALSE(LinuxPathToDos("relative/path", dos));
    // Without C, no drive holds /etc, so there is no DOS path to give.
    SetEnvironment("QRV_DRIVES", "D=" + Folder() + "/cd");
    EXPECT_FALSE(LinuxPathToDos("/etc", dos));
    // Drives count from 1 for A, so 4 is D.
    EXPECT_EQ(DosGetCurrentDrive(), 4);
}

// Every Linux name has a DOS name: a long one its alias, numbered in the
// folder's byte order past the names already there, and the alias leads
// back to the long name.
TEST_F(DosPath, GivesANameThatDoesNotFitDosAnAliasThatLeadsBack) {
    MakeLinuxFolder("Long Folder Name");
    struct Row { std::string name; std::string alias; };
    const Row rows[] = {
        {"Abcdefghi.sta", "ABCDEF~1.STA"},
        {"abcdefghij.sta", "ABCDEF~3.STA"},  // ~2 is a file's own name
        {"abcdefghijklm", "ABCDEF~1"},
        {"three-cards.STA", "THREE-~1.STA"},
        {"\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E\xE3\x81\xA7\xE3\x81\x99.sta", "\x93\xFA\x96\x7B\x8C\xEA~1.STA"},  // 日本語です
        {"my first stack.sta", "MYFIRS~1.STA"},
        {"two.dots.here", "TWODOT~1.HER"},
        {"short.sta", "short.sta"},
    };
    // This file owns an alias-shaped name. Numbering has to step over it: Abcdefghi.sta sorts
    // first and gets ~1, and abcdefghij.sta gets ~3.
    WriteLinuxFile("Long Folder Name/ABCDEF~2.STA", "taken");
    // All files are written before the first lookup, since the numbers depend on what else is in
    // the folder.
    for (const Row& row : rows) WriteLinuxFile("Long Folder Name/" + row.name, row.name);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alias);
        std::string dos;
        ASSERT_TRUE(LinuxPathToDos(Linux("Long Folder Name/" + row.name), dos));
        // An alias keeps up to six bytes of the name in capitals, without spaces or inner dots,
        // and three of the extension: "two.dots.here" gives TWODOT~1.HER. The Japanese name keeps
        // three characters, which are six bytes. The number counts per full name, so ABCDEF~1 and
        // ABCDEF~1.STA can stand side by side.
        EXPECT_EQ(dos, Dos("Long Folder Name\\" + row.alias));
        std::string linux;
        ASSERT_TRUE(DosPathToLinux(dos.c_str(), linux));
        EXPECT_EQ(linux, Linux("Long Folder Name/" + row.name));
        HFILE file = _lopen(dos.c_str(), READ);
        ASSERT_NE(file, HFILE_ERROR);
        _lclose(file);
    }
    std::string linux;
    // Aliases are matched without regard to case, like real names.
    EXPECT_TRUE(DosPathToLinux(Dos("long folder name\\three-~1.sta").c_str(), linux));
    EXPECT_EQ(linux, Linux("Long Folder Name/three-cards.STA"));
}

}  // namespace
