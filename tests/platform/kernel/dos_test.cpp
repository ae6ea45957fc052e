// tests/platform/kernel/dos_test.cpp
#include "platform/kernel/dos.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utime.h>

#include <cerrno>
#include <ctime>
#include <string>
#include <vector>

#include "platform/kernel/dos_internal.h"
#include "platform/kernel/files.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

using DosServices = KernelFolderTest;

// Checks the DOS file services over real Linux folders: error numbers, attributes, delete, rename,
// current directories, disk space and file searches. Tests prepare files on the Linux side, call a
// service with a DOS path, then compare its error number and what is left on disk. Current drive,
// directories and open handles persist between calls, so the order of the steps within a test
// matters. The searches have a fixture of their own, which fills one folder and collects the names
// found.
TEST(DosErrorFromErrno, AnswersTheDosNumberOfEachLinuxFailure) {
    struct Row { int error; int dos; };
    const Row rows[] = {{ENOENT, 2}, {ENOTDIR, 3},  {EMFILE, 4}, {EACCES, 5}, {EPERM, 5},
                        {EBADF, 6},  {EROFS, 19},   {EBUSY, 32}, {EAGAIN, 33}, {ENOSPC, 39},
                        {EXDEV, 17}, {EIO, 31},    {ENOMEDIUM, 21}, {EMEDIUMTYPE, 26}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.error);
        EXPECT_EQ(DosErrorFromErrno(row.error), row.dos);
    }
}

TEST_F(DosServices, ReadsTheAttributesLinuxCanKeep) {
    WriteLinuxFile("PLAIN.TXT", "x");
    WriteLinuxFile(".hidden", "x");
    MakeLinuxFolder("Folder");
    // A missing last name is "file not found". A missing folder before it, or a plain file used as
    // a folder, is "path not found".
    struct Row { std::string path; int error; WORD attributes; };
    const Row rows[] = {
        {Dos("plain.txt"), 0, FILE_ATTRIBUTE_ARCHIVE},
        {Dos(".HIDDEN"), 0, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN},
        {Dos("FOLDER"), 0, FILE_ATTRIBUTE_DIRECTORY},
        {Dos("MISSING.TXT"), ERROR_FILE_NOT_FOUND, 0},
        {Dos("MISSING\\FILE.TXT"), ERROR_PATH_NOT_FOUND, 0},
        {Dos("PLAIN.TXT\\FILE.TXT"), ERROR_PATH_NOT_FOUND, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        // Starting from 0xFFFF shows that a failed call clears the attributes to 0 instead of
        // leaving them alone.
        WORD attributes = 0xFFFF;
        EXPECT_EQ(DosGetFileAttributes(row.path.c_str(), attributes), row.error);
        EXPECT_EQ(attributes, row.attributes);
        // The last error also follows a success, going back to 0.
        EXPECT_EQ(DosLastError(), row.error);
    }
}

TEST_F(DosServices, SetsAndClearsTheReadOnlyAttribute) {
    WriteLinuxFile("FILE.TXT", "x");
    std::string path = Dos("FILE.TXT");
    EXPECT_EQ(DosSetFileAttributes(path.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE), 0);
    WORD attributes = 0;
    ASSERT_EQ(DosGetFileAttributes(path.c_str(), attributes), 0);
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE);
    EXPECT_EQ(_lopen(path.c_str(), READ_WRITE), HFILE_ERROR);
    // Setting 0 makes the file writable again, but the archive attribute still reads back, as it
    // does for a plain file that was never given any.
    EXPECT_EQ(DosSetFileAttributes(path.c_str(), 0), 0);
    ASSERT_EQ(DosGetFileAttributes(path.c_str(), attributes), 0);
    EXPECT_EQ(attributes, FILE_ATTRIBUTE_ARCHIVE);
    HFILE file = _lopen(path.c_str(), READ_WRITE);
    EXPECT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // The directory attribute describes what an entry is and cannot be given to a file.
    EXPECT_EQ(DosSetFileAttributes(path.c_str(), FILE_ATTRIBUTE_DIRECTORY), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosSetFileAttributes(Dos("NONE.TXT").c_str(), 0), ERROR_FILE_NOT_FOUND);
}

TEST_F(DosServices, DeletesOnlyWhatMayGo) {
    WriteLinuxFile("GONE.TXT", "x");
    WriteLinuxFile("LOCKED.TXT", "x");
    WriteLinuxFile("OPEN.TXT", "x");
    MakeLinuxFolder("DIR");
    ASSERT_EQ(DosSetFileAttributes(Dos("LOCKED.TXT").c_str(), FILE_ATTRIBUTE_READONLY), 0);
    // This handle stays open through the table, so that its last row meets a file in use.
    HFILE open = _lopen(Dos("OPEN.TXT").c_str(), READ);
    ASSERT_NE(open, HFILE_ERROR);
    struct Row { const char* name; int error; };
    // The rows run in order: the second "gone.txt" is missing because the first row deleted it.
    const Row rows[] = {{"gone.txt", 0},
                        {"gone.txt", ERROR_FILE_NOT_FOUND},
                        {"NOPE\\GONE.TXT", ERROR_PATH_NOT_FOUND},
                        {"LOCKED.TXT", ERROR_ACCESS_DENIED},
                        {"DIR", ERROR_ACCESS_DENIED},
                        {"OPEN.TXT", ERROR_SHARING_VIOLATION}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(DosDeleteFile(Dos(row.name).c_str()), row.error);
    }
    EXPECT_FALSE(LinuxExists("GONE.TXT"));
    EXPECT_TRUE(LinuxExists("LOCKED.TXT"));
    EXPECT_TRUE(LinuxExists("OPEN.TXT"));
    EXPECT_EQ(_lclose(open), 0);
    // With the handle closed, the same delete goes through.
    EXPECT_EQ(DosDeleteFile(Dos("OPEN.TXT").c_str()), 0);
}

TEST_F(DosServices, RenamesWithinADrive) {
    WriteLinuxFile("OLD.TXT", "old");
    WriteLinuxFile("TAKEN.TXT", "taken");
    MakeLinuxFolder("Sub");
    // A rename may move a file into another folder. The folder is found whatever its case, and the
    // new name is written as given.
    EXPECT_EQ(DosRenameFile(Dos("old.txt").c_str(), Dos("SUB\\NEW.TXT").c_str()), 0);
    EXPECT_EQ(ReadLinuxFile("Sub/NEW.TXT"), "old");
    EXPECT_FALSE(LinuxExists("OLD.TXT"));
    // A target that already exists is refused and keeps its contents, unlike the Linux rename,
    // which would replace it.
    EXPECT_EQ(DosRenameFile(Dos("SUB\\NEW.TXT").c_str(), Dos("TAKEN.TXT").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadLinuxFile("TAKEN.TXT"), "taken");
    EXPECT_EQ(DosRenameFile(Dos("MISSING.TXT").c_str(), Dos("ANY.TXT").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosRenameFile(Dos("TAKEN.TXT").c_str(), Dos("NOPE\\ANY.TXT").c_str()), ERROR_PATH_NOT_FOUND);
    // Source and target must share a drive letter.
    EXPECT_EQ(DosRenameFile(Dos("TAKEN.TXT").c_str(), "C:\\TAKEN.TXT"), ERROR_NOT_SAME_DEVICE);
    // A new spelling of the same name changes only its case.
    EXPECT_EQ(DosRenameFile(Dos("taken.txt").c_str(), Dos("Taken.Txt").c_str()), 0);
    // The target name finds the source file itself here, so the refusal of existing targets must
    // let this case through.
    EXPECT_TRUE(LinuxExists("Taken.Txt"));
    EXPECT_FALSE(LinuxExists("TAKEN.TXT"));
    HFILE open = _lopen(Dos("TAKEN.TXT").c_str(), READ);
    ASSERT_NE(open, HFILE_ERROR);
    // A file with an open handle cannot be renamed, just as it cannot be deleted.
    EXPECT_EQ(DosRenameFile(Dos("TAKEN.TXT").c_str(), Dos("OTHER.TXT").c_str()), ERROR_SHARING_VIOLATION);
    EXPECT_EQ(_lclose(open), 0);
}

TEST_F(DosServices, EachDriveKeepsItsOwnCurrentDirectory) {
    MakeLinuxFolder("Stacks/Demo");
    EXPECT_EQ(DosGetCurrentDrive(), kDriveQ);
    std::string directory = "unset";
    // Drive 0 means the current drive. At its root the directory is an empty string, without a
    // backslash.
    EXPECT_EQ(DosGetCurrentDirectory(0, directory), 0);
    EXPECT_EQ(directory, "");
    EXPECT_EQ(DosChangeDirectory("stacks\\DEMO\\"), 0);
    // The directory is kept in the spelling on disk, and the trailing backslash of the request is
    // dropped.
    EXPECT_EQ(DosGetCurrentDirectory(kDriveQ, directory), 0);
    EXPECT_EQ(directory, "Stacks\\Demo");
    EXPECT_EQ(DosChangeDirectory(".."), 0);
    EXPECT_EQ(DosGetCurrentDirectory(0, directory), 0);
    EXPECT_EQ(directory, "Stacks");
    // Relative names now start there.
    WriteLinuxFile("Stacks/HOME.STA", "x");
    WORD attributes = 0;
    EXPECT_EQ(DosGetFileAttributes("home.sta", attributes), 0);
    // A drive letter without a backslash is still relative: "Q:home.sta" means the current
    // directory of Q, now Stacks. The next path starts with a backslash and so counts from the
    // root.
    EXPECT_EQ(DosGetFileAttributes("Q:home.sta", attributes), 0);
    EXPECT_EQ(DosGetFileAttributes("\\Stacks\\home.sta", attributes), 0);
    // Changing another drive's directory does not select that drive.
    EXPECT_EQ(DosChangeDirectory("C:\\tmp"), 0);
    EXPECT_EQ(DosGetCurrentDrive(), kDriveQ);
    // Drive 3 is C, which keeps its own directory while Q is current.
    EXPECT_EQ(DosGetCurrentDirectory(3, directory), 0);
    EXPECT_EQ(directory, "tmp");
    EXPECT_EQ(DosChangeDirectory("Q:\\..\\..\\Stacks"), 0);
    // Going above the root stays at the root, so the two ".." steps have no effect and Stacks is
    // found from there.
    EXPECT_EQ(DosGetCurrentDirectory(0, directory), 0);
    EXPECT_EQ(directory, "Stacks");
    EXPECT_EQ(DosChangeDirectory("NOWHERE"), ERROR_PATH_NOT_FOUND);
    EXPECT_EQ(DosChangeDirectory("HOME.STA"), ERROR_PATH_NOT_FOUND);
    // Both failed changes, one to a missing folder and one to a plain file, leave the directory as
    // it was.
    EXPECT_EQ(DosGetCurrentDirectory(0, directory), 0);
    EXPECT_EQ(directory, "Stacks");
    EXPECT_EQ(DosSelectDrive(3), 0);
    EXPECT_EQ(DosGetCurrentDrive(), 3);
    // 13 is M, a letter without a drive. The failed selection leaves C current.
    EXPECT_EQ(DosSelectDrive(13), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosGetCurrentDirectory(13, directory), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosGetCurrentDrive(), 3);
}

TEST_F(DosServices, StartsOnTheDriveAndFolderOfTheWorkingDirectory) {
    MakeLinuxFolder("Work/Here");
    // With a null buffer getcwd allocates the string itself, so it has to be freed here.
    char* saved = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(Linux("Work/Here").c_str()), 0);
    // A new drive setting starts the drives afresh.
    SetEnvironment("QRV_DRIVES", "C=/;D=" + Folder() + "/Work");
    // The answers go into locals and are checked after the old working directory is back. A
    // failing ASSERT leaves the test at once and would strand later tests in the wrong folder.
    int drive = DosGetCurrentDrive();
    std::string directory;
    int error = DosGetCurrentDirectory(0, directory);
    ASSERT_EQ(chdir(saved), 0);
    free(saved);
    // The working directory lies under both roots. D is the closer one, so the start is drive 4 in
    // "Here".
    EXPECT_EQ(drive, 4);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(directory, "Here");
}

TEST_F(DosServices, CommitsAnOpenFile) {
    HFILE file = _lcreat(Dos("COMMIT.DAT").c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(DosCommitFile(file), 0);
    EXPECT_EQ(_lclose(file), 0);
    // The handle is closed by now, so the commit is refused.
    EXPECT_EQ(DosCommitFile(file), ERROR_INVALID_HANDLE);
}

TEST_F(DosServices, ReportsFreeSpaceInDosUnits) {
    DosDiskFree space;
    ASSERT_EQ(DosGetDiskFreeSpace(kDriveQ, space), 0);
    EXPECT_EQ(space.bytesPerSector, 512);
    EXPECT_GE(space.sectorsPerCluster, 1);
    EXPECT_LE(space.sectorsPerCluster, 64);
    // A power of two shares no bit with the number below it: 8 & 7 is 0, while 12 & 11 is 8.
    EXPECT_EQ(space.sectorsPerCluster & (space.sectorsPerCluster - 1), 0);
    EXPECT_GT(space.totalClusters, 0);
    EXPECT_LE(space.freeClusters, space.totalClusters);
    DosDiskFree current;
    EXPECT_EQ(DosGetDiskFreeSpace(0, current), 0);
    // Just the totals are compared, because free space can change between the two calls.
    EXPECT_EQ(current.totalClusters, space.totalClusters);
    // 13 is a letter without a drive, and 27 lies past Z, which is 26. Both give the same error.
    EXPECT_EQ(DosGetDiskFreeSpace(13, space), ERROR_INVALID_DRIVE);
    EXPECT_EQ(DosGetDiskFreeSpace(27, space), ERROR_INVALID_DRIVE);
}

// Fills one folder with names that differ in case, length and extension, one hidden file and one
// subfolder, so that patterns and attributes have something to leave out.
class DosFind : public KernelFolderTest {
protected:
    // The base class goes first, since the helpers below write into the folder it provides.
    void SetUp() override {
        KernelFolderTest::SetUp();
        MakeLinuxFolder("objects/Sub");
        for (const char* name : {"A.KBX", "b.kbx", "C.XCM", "LONG NAME.TEXT", "noext", "AB.KBX", ".hidden"}) {
            WriteLinuxFile(std::string("objects/") + name, name);
        }
    }

    // Runs a whole search and returns the names in the order found. A caller that expects a
    // failure passes firstError to see why the first step gave nothing; the list is then empty.
    std::vector<std::string> Names(const std::string& pattern, WORD attributes, int* firstError = nullptr) {
        std::vector<std::string> names;
        DosFindData found;
        int error = DosFindFirst(pattern.c_str(), attributes, found);
        if (firstError != nullptr) *firstError = error;
        if (error == 0) {
            // The same record goes from DosFindFirst into each DosFindNext, which continues the
            // search from it. The loop stops at the first error, and the check below makes sure it
            // is the normal end.
            for (; error == 0; error = DosFindNext(found)) names.push_back(found.name);
            EXPECT_EQ(error, ERROR_NO_MORE_FILES);
        }
        return names;
    }
};

TEST_F(DosFind, ListsMatchingEntriesInNameOrder) {
    using NameList = std::vector<std::string>;
    // Attributes add to the plain files: hidden entries and folders appear when asked for. A "?"
    // may also match nothing at the end of a name, so A?.KBX finds A.KBX, and *.* finds names
    // without a dot. The order is the byte order of the Linux names: ".hidden" comes first
    // although its alias is HIDDEN~1, and b.kbx follows the capitals.
    struct Row { std::string pattern; WORD attributes; NameList names; };
    const Row rows[] = {
        {Dos("OBJECTS\\*.KBX"), 0, {"A.KBX", "AB.KBX", "b.kbx"}},
        {Dos("objects\\?.kbx"), 0, {"A.KBX", "b.kbx"}},
        {Dos("objects\\A?.KBX"), 0, {"A.KBX", "AB.KBX"}},
        // A name DOS cannot spell is listed, and matched, by its alias.
        {Dos("objects\\*.*"), 0, {"A.KBX", "AB.KBX", "C.XCM", "LONGNA~1.TEX", "b.kbx", "noext"}},
        {Dos("objects\\*."), 0, {"noext"}},
        {Dos("objects\\*.TEX"), 0, {"LONGNA~1.TEX"}},
        {Dos("objects\\*.TEXT"), 0, {}},
        {Dos("objects\\*.*"), FILE_ATTRIBUTE_HIDDEN, {"HIDDEN~1", "A.KBX", "AB.KBX", "C.XCM", "LONGNA~1.TEX", "b.kbx", "noext"}},
        {Dos("objects\\S*.*"), FILE_ATTRIBUTE_DIRECTORY, {"Sub"}},
        {Dos("objects\\*.*"), FILE_ATTRIBUTE_DIRECTORY, {".", "..", "A.KBX", "AB.KBX", "C.XCM", "LONGNA~1.TEX", "Sub", "b.kbx", "noext"}},
        {Dos("objects\\b.KBX"), 0, {"b.kbx"}},
        {Dos("objects\\Z*.*"), 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.pattern);
        EXPECT_EQ(Names(row.pattern, row.attributes), row.names);
    }
}

TEST_F(DosFind, SearchesTheCurrentDirectoryWhenNoFolderIsGiven) {
    ASSERT_EQ(DosChangeDirectory(Dos("objects").c_str()), 0);
    EXPECT_EQ(Names("*.xcm", 0), std::vector<std::string>{"C.XCM"});
    // A drive letter without a backslash also searches that drive's current directory.
    EXPECT_EQ(Names("Q:*.XCM", 0), std::vector<std::string>{"C.XCM"});
}

TEST_F(DosFind, AnswersNoMoreFilesOrAMissingFolder) {
    int error = 0;
    EXPECT_TRUE(Names(Dos("objects\\*.STA"), 0, &error).empty());
    EXPECT_EQ(error, ERROR_NO_MORE_FILES);
    // An existing folder without a match and a missing folder give different errors, and a letter
    // without a drive gives a third.
    EXPECT_TRUE(Names(Dos("nothing\\*.*"), 0, &error).empty());
    EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
    EXPECT_TRUE(Names("M:\\*.*", 0, &error).empty());
    EXPECT_EQ(error, ERROR_INVALID_DRIVE);
    // A record that no DosFindFirst has filled ends the search at once.
    DosFindData never;
    EXPECT_EQ(DosFindNext(never), ERROR_NO_MORE_FILES);
}

TEST_F(DosFind, GivesSizeAttributesAndTheDosDateAndTime) {
    WriteLinuxFile("objects/DATED.DAT", "12345");
    struct tm local {};
    // The tm fields count years from 1900 and months from 0.
    local.tm_year = 1995 - 1900;
    local.tm_mon = 6 - 1;
    local.tm_mday = 17;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 31;
    // -1 lets mktime work out whether daylight saving applies, so the local time comes out as
    // 13:45:31.
    local.tm_isdst = -1;
    time_t when = mktime(&local);
    utimbuf times{when, when};
    ASSERT_EQ(utime(Linux("objects/DATED.DAT").c_str(), &times), 0);
    ASSERT_EQ(chmod(Linux("objects/DATED.DAT").c_str(), 0444), 0);
    DosFindData found;
    ASSERT_EQ(DosFindFirst(Dos("OBJECTS\\DATED.*").c_str(), 0, found), 0);
    EXPECT_EQ(found.name, "DATED.DAT");
    EXPECT_EQ(found.size, 5u);
    EXPECT_EQ(found.attribute, FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY);
    // The date packs years since 1980, the month and the day: 1995 - 1980 = 15, so 15 * 512 + 6 *
    // 32 + 17 = 7889.
    EXPECT_EQ(found.writeDate, (15 << 9) | (6 << 5) | 17);
    // Seconds are kept in steps of two, so 31 becomes 15 and the time is 13 * 2048 + 45 * 32 + 15
    // = 28079.
    EXPECT_EQ(found.writeTime, (13 << 11) | (45 << 5) | 15);
}

}  // namespace
