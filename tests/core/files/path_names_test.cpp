/*
 * Tests the calls that take paths apart, build them and move the current directory. The text tests
 * run from tables and need no drive. Several rows use a Shift-JIS character whose second byte
 * equals the backslash, so a search that goes byte by byte would split or join in the wrong place.
 * The later tests use real folders on drive Q, because the current directory and its saved copy
 * are state of the whole process, and they check that state after each step.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/files/files.h"
#include "tests/core/files/file_fixture.h"
#include "tests/core/bytes/text_fixture.h"

// "表" in Shift-JIS: its second byte is the "\" byte.
#define HYOU "\x95\x5C"

TEST(SplitPathName, SplitsAtTheLastSeparator) {
    struct Row { const char* path; int16_t answer; const char* directory; const char* name; };
    const Row rows[] = {
        {"C:\\STACKS\\HOME.STA", 10, "C:\\STACKS\\", "HOME.STA"},
        {"C:HOME.STA", 2, "C:", "HOME.STA"},
        {"HOME.STA", 0, "", "HOME.STA"},
        {"\\HOME.STA", kSplitBadSeparator, "", ""},
        {"C:\\STACKS\\", kSplitBadSeparator, "", ""},
        {"", kSplitBadSeparator, "", ""},
        {"C:\\" HYOU ".STA", 3, "C:\\", HYOU ".STA"},
        {"C:\\" HYOU "\\A.STA", 6, "C:\\" HYOU "\\", "A.STA"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Both outputs start with junk, so the rows that expect empty text prove that a refused
        // path clears them.
        TestPascal directory = MakePascal("junk");
        TestPascal name = MakePascal("junk");
        EXPECT_EQ(SplitPathName(MakePascal(row.path), directory, name), row.answer);
        EXPECT_EQ(PascalText(directory), row.directory);
        EXPECT_EQ(PascalText(name), row.name);
        EXPECT_EQ(SplitPathName(MakePascal(row.path), nullptr, nullptr), row.answer);
    }
}

TEST(JoinDirectoryAndName, AddsOneSeparatorWhereItIsMissing) {
    struct Row { const char* directory; const char* name; std::string joined; };
    const std::string longName(260, 'n');
    const Row rows[] = {
        {"C:\\STACKS", "HOME.STA", "C:\\STACKS\\HOME.STA"},
        {"C:\\STACKS\\", "HOME.STA", "C:\\STACKS\\HOME.STA"},
        {"C:\\", "HOME.STA", "C:\\HOME.STA"},
        {"", "HOME.STA", "HOME.STA"},
        {"C:\\" HYOU, "A.STA", "C:\\" HYOU "\\A.STA"},
        {"C:\\DIR", longName.c_str(), "C:\\DIR\\" + std::string(248, 'n')},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.directory);
        TestPascal joined;
        JoinDirectoryAndName(joined, MakePascal(row.directory), MakePascal(row.name));
        EXPECT_EQ(PascalText(joined), row.joined);
        // The C version has to give the same text as the Pascal one, and its return value is the
        // length after any cut.
        char cJoined[kPathBufferSize];
        int16_t length = JoinPathC(cJoined, row.directory, row.name);
        EXPECT_EQ(std::string(cJoined), row.joined);
        EXPECT_EQ(length, static_cast<int16_t>(row.joined.size()));
    }
}

TEST(MakeBackupName, ReplacesOrAddsTheExtension) {
    struct Row { const char* path; const char* backup; };
    // Only a dot after the last separator starts an extension. C:\OLD.DIR\HOME therefore gains
    // .CPY at its end, and the dot in the directory name stays. The string is changed in place.
    const Row rows[] = {
        {"C:\\STACKS\\HOME.STA", "C:\\STACKS\\HOME.CPY"},
        {"C:\\STACKS\\HOME.S", "C:\\STACKS\\HOME.CPY"},
        {"C:\\STACKS\\HOME", "C:\\STACKS\\HOME.CPY"},
        {"C:\\OLD.DIR\\HOME", "C:\\OLD.DIR\\HOME.CPY"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        TestPascal path = MakePascal(row.path);
        MakeBackupName(path);
        EXPECT_EQ(PascalText(path), row.backup);
    }
}

TEST(DriveNumberOf, ReadsTheDriveLetterInEitherCase) {
    struct Row { const char* path; int16_t drive; };
    // Letters count from A = 1 to Z = 26. Where no drive letter leads, the answer is the fallback
    // passed in, here 9.
    const Row rows[] = {{"A:\\", 1}, {"c:\\X", 3}, {"Z:", 26}, {"\\DIR", 9}, {"1:", 9}, {"", 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        EXPECT_EQ(DriveNumberOf(row.path, 9), row.drive);
    }
}

TEST(CreatorCode, IsTheProgramsFourCharacters) {
    uint32_t code = CreatorCode();
    // Compares the bytes as they lie in memory, not the number, so the order of the characters is
    // what counts.
    EXPECT_EQ(std::memcmp(&code, "VRTA", 4), 0);
}

class CurrentDirectories : public TempDriveTest {
protected:
    // Checks the drive on each call too, so a test that compares only the path still notices a
    // move to another drive.
    std::string Current() {
        char path[kPathBufferSize];
        int16_t drive = 0;
        EXPECT_EQ(CurrentDirectory(path, &drive), kNoError);
        EXPECT_EQ(drive, kDriveQ);
        return path;
    }
};

TEST_F(CurrentDirectories, ChangesIntoADirectoryNamedWithItsDrive) {
    MakeLinuxFolder("ONE/TWO");
    EXPECT_EQ(Current(), "Q:\\");
    // The separator at the end is accepted but does not show up in the current directory, except
    // at the root.
    EXPECT_EQ(ChangeDirectory("Q:\\ONE\\TWO\\", kDriveQ), kNoError);
    EXPECT_EQ(Current(), "Q:\\ONE\\TWO");
    EXPECT_EQ(ChangeDirectory("Q:\\", kDriveQ), kNoError);
    EXPECT_EQ(Current(), "Q:\\");

    // Each refused change leaves the current directory at the root, as the check after them
    // confirms.
    EXPECT_EQ(ChangeDirectory("ONE", kDriveQ), kDirectoryNotEntered) << "no drive letter";
    EXPECT_EQ(ChangeDirectory("Q:\\NONE", kDriveQ), kDirectoryNotEntered);
    EXPECT_EQ(ChangeDirectory("Q:\\ONE", 25), kDirectoryNotEntered) << "a drive that is not there";
    EXPECT_EQ(Current(), "Q:\\");
}

TEST_F(CurrentDirectories, RestoresTheDirectorySavedFirst) {
    MakeLinuxFolder("ONE");
    MakeLinuxFolder("TWO");
    // A save made earlier in the program (a backup name makes one) is used up first.
    RestoreCurrentDirectory();
    ASSERT_EQ(ChangeDirectory("Q:\\ONE", kDriveQ), kNoError);
    SaveCurrentDirectory();
    ASSERT_EQ(ChangeDirectory("Q:\\TWO", kDriveQ), kNoError);
    SaveCurrentDirectory();  // the first save stays
    RestoreCurrentDirectory();
    EXPECT_EQ(Current(), "Q:\\ONE");
    // Moves away from ONE first, so that a second restore with any effect would show as a return
    // to ONE.
    ASSERT_EQ(ChangeDirectory("Q:\\TWO", kDriveQ), kNoError);
    RestoreCurrentDirectory();  // consumed: nothing to go back to
    EXPECT_EQ(Current(), "Q:\\TWO");
}

TEST_F(CurrentDirectories, ResolvesAPathsDirectory) {
    MakeLinuxFolder("Docs");
    struct Row { const char* path; int16_t answer; const char* directory; const char* name; };
    // On success the directory has the spelling on disk, so docs becomes Docs, and only a root
    // ends in a separator. In the two failing rows both outputs are still filled, with the
    // directory as the caller spelled it.
    const Row rows[] = {
        {"q:\\docs\\A.TXT", kNoError, "Q:\\Docs", "A.TXT"},
        {"Q:\\A.TXT", kNoError, "Q:\\", "A.TXT"},
        {"\\A.TXT", kNoError, "Q:\\", "A.TXT"},
        {"A.TXT", kNoError, "Q:\\", "A.TXT"},
        {"Q:A.TXT", kNoError, "Q:\\", "A.TXT"},
        {"docs\\A.TXT", kNoError, "Q:\\Docs", "A.TXT"},
        {"Q:\\NONE\\A.TXT", kDirectoryNotEntered, "Q:\\NONE", "A.TXT"},
        {"Q:\\docs\\ABCDEFGH.TXT0", kResolveNameTooLong, "Q:\\docs", "ABCDEFGH.TXT0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        char directory[kPathBufferSize];
        char name[kPathBufferSize];
        EXPECT_EQ(ResolvePath(row.path, directory, name), row.answer);
        EXPECT_STREQ(directory, row.directory);
        EXPECT_STREQ(name, row.name);
        // Resolving must not leave the process in another directory, whether the row succeeds or
        // fails.
        EXPECT_EQ(Current(), "Q:\\");
    }
}
