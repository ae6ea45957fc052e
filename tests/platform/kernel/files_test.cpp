// tests/platform/kernel/files_test.cpp
#include "platform/kernel/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/kernel/dos.h"
#include "tests/platform/kernel/kernel_fixture.h"

namespace {

// Checks opening, reading, writing, seeking and sharing of files through the 16-bit Windows calls,
// against real files in a temporary folder. A test opens a DOS path, works through the handle,
// closes it and often reads the Linux file back to see what reached the disk. Failures are checked
// twice where it matters: in the return value and in the DOS error, found in the OFSTRUCT or
// through DosLastError. Open handles hold sharing rights and count against a limit, so they are
// closed before the next step relies on a free file.
class Files : public KernelFolderTest {
protected:
    // OpenFile gets a structure to fill in either way; a caller that does not care about the
    // report leaves it out and a scratch one is used.
    HFILE Open(const std::string& path, UINT style, OFSTRUCT* report = nullptr) {
        OFSTRUCT scratch {};
        return OpenFile(path.c_str(), report != nullptr ? report : &scratch, style);
    }
    // Changes the mode on the Linux side, so the file is read-only without the DOS services having
    // been told. An ASSERT needs a function that returns nothing.
    void MakeReadOnly(const std::string& relative) { ASSERT_EQ(chmod(Linux(relative).c_str(), 0444), 0); }
};

TEST_F(Files, CreatesWritesAndReadsBackThroughOpenFile) {
    OFSTRUCT report {};
    HFILE file = OpenFile(Dos("NEW.TXT").c_str(), &report, OF_CREATE | OF_READWRITE);
    ASSERT_NE(file, HFILE_ERROR);
    // Handles 0 to 4 belong to DOS, so the first one a program can get is 5.
    EXPECT_GE(file, 5);
    EXPECT_EQ(report.cBytes, sizeof(OFSTRUCT));
    EXPECT_EQ(report.nErrCode, 0);
    EXPECT_STREQ(report.szPathName, "Q:\\NEW.TXT");
    EXPECT_EQ(_lwrite(file, "hello world", 11), 11u);
    // Reading and writing share one position, which stands at 11 after the write. Without this
    // seek the read would find nothing.
    EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
    // Zero filling ends the text for the string comparison, since _lread adds no terminator.
    char buffer[32] = {};
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 11u);
    EXPECT_STREQ(buffer, "hello world");
    EXPECT_EQ(_lclose(file), 0);
    EXPECT_EQ(ReadLinuxFile("NEW.TXT"), "hello world");
}

TEST_F(Files, CreateEmptiesAnExistingFile) {
    WriteLinuxFile("OLD.DAT", "old contents");
    HFILE file = _lcreat(Dos("old.dat").c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // The lower-case name finds the existing file, which is emptied under its old spelling; no
    // second file appears beside it.
    EXPECT_TRUE(LinuxExists("OLD.DAT"));
    EXPECT_FALSE(LinuxExists("old.dat"));
    EXPECT_EQ(ReadLinuxFile("OLD.DAT"), "");
}

TEST_F(Files, FailedOpensReportTheirDosError) {
    MakeLinuxFolder("DIR");
    struct Row { std::string path; UINT style; int error; };
    const Row rows[] = {
        {Dos("MISSING.TXT"), OF_READ, ERROR_FILE_NOT_FOUND},
        {Dos("NOFOLDER\\FILE.TXT"), OF_READ, ERROR_PATH_NOT_FOUND},
        {Dos("NOFOLDER\\FILE.TXT"), OF_CREATE, ERROR_PATH_NOT_FOUND},
        {Dos("DIR"), OF_READ, ERROR_ACCESS_DENIED},
        {"M:\\FILE.TXT", OF_READ, ERROR_INVALID_DRIVE},
        {Dos("MISSING.TXT"), OF_READ | 0x0003, ERROR_INVALID_ACCESS},
        {Dos("MISSING.TXT"), OF_READ | 0x0050, ERROR_INVALID_ACCESS},
    };
    // The last two rows name a missing file but expect an invalid access error, so the style is
    // checked before the file is looked for.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.path);
        OFSTRUCT report {};
        EXPECT_EQ(OpenFile(row.path.c_str(), &report, row.style), HFILE_ERROR);
        // The report and the last error must agree. The _lopen call after the loop has no report,
        // so the last error is its only explanation.
        EXPECT_EQ(report.nErrCode, row.error);
        EXPECT_EQ(DosLastError(), row.error);
    }
    EXPECT_EQ(_lopen(Dos("MISSING.TXT").c_str(), READ), HFILE_ERROR);
    EXPECT_EQ(DosLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, AReadOnlyFileOpensForReadingOnly) {
    WriteLinuxFile("LOCKED.TXT", "keep");
    MakeReadOnly("LOCKED.TXT");
    OFSTRUCT report {};
    EXPECT_EQ(OpenFile(Dos("LOCKED.TXT").c_str(), &report, OF_READWRITE | OF_SHARE_DENY_WRITE), HFILE_ERROR);
    EXPECT_EQ(report.nErrCode, ERROR_ACCESS_DENIED);
    EXPECT_EQ(_lopen(Dos("LOCKED.TXT").c_str(), WRITE), HFILE_ERROR);
    EXPECT_EQ(DosLastError(), ERROR_ACCESS_DENIED);
    // Creating over a read-only file is refused before it is emptied, so the text is still there
    // below.
    EXPECT_EQ(_lcreat(Dos("LOCKED.TXT").c_str(), 0), HFILE_ERROR);
    EXPECT_EQ(DosLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadLinuxFile("LOCKED.TXT"), "keep");
    HFILE file = _lopen(Dos("LOCKED.TXT").c_str(), READ | OF_SHARE_DENY_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(Files, CreatingWithTheReadOnlyAttributeStillWritesThroughTheHandle) {
    HFILE file = _lcreat(Dos("RO.TXT").c_str(), FILE_ATTRIBUTE_READONLY);
    ASSERT_NE(file, HFILE_ERROR);
    // The attribute holds for later opens. The handle that created the file can still write,
    // otherwise a read-only file could not be given any contents.
    EXPECT_EQ(_lwrite(file, "abc", 3), 3u);
    EXPECT_EQ(_lclose(file), 0);
    WORD attributes = 0;
    ASSERT_EQ(DosGetFileAttributes(Dos("RO.TXT").c_str(), attributes), 0);
    EXPECT_NE(attributes & FILE_ATTRIBUTE_READONLY, 0);
    EXPECT_EQ(ReadLinuxFile("RO.TXT"), "abc");
}

TEST_F(Files, SharingModesOfEarlierOpensAreEnforced) {
    struct Row { const char* name; UINT first; UINT second; bool isAllowed; };
    // Two opens fit when neither denies what the other does. In the first row the reader may read,
    // but it denies writing while the first handle can write, so it fails; the second row denies
    // nothing and passes. Compatibility mode goes with itself and not with the other modes listed
    // here.
    const Row rows[] = {
        {"deny-write writer, then a reader denying write", OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, false},
        {"deny-write writer, then a reader denying none", OF_READWRITE | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_NONE, true},
        {"two readers denying write", OF_READ | OF_SHARE_DENY_WRITE, OF_READ | OF_SHARE_DENY_WRITE, true},
        {"deny-write reader, then a writer", OF_READ | OF_SHARE_DENY_WRITE, OF_WRITE | OF_SHARE_DENY_NONE, false},
        {"exclusive, then anything", OF_READ | OF_SHARE_EXCLUSIVE, OF_READ | OF_SHARE_DENY_NONE, false},
        {"deny-read, then a writer", OF_READ | OF_SHARE_DENY_READ, OF_WRITE | OF_SHARE_DENY_NONE, true},
        {"deny-read, then a reader", OF_READWRITE | OF_SHARE_DENY_READ, OF_READ | OF_SHARE_DENY_NONE, false},
        {"deny-none writers", OF_READWRITE | OF_SHARE_DENY_NONE, OF_READWRITE | OF_SHARE_DENY_NONE, true},
        {"reader denying none, then exclusive", OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_EXCLUSIVE, false},
        {"compatibility twice", OF_READWRITE | OF_SHARE_COMPAT, OF_READ | OF_SHARE_COMPAT, true},
        {"compatibility, then deny-none", OF_READ | OF_SHARE_COMPAT, OF_READ | OF_SHARE_DENY_NONE, false},
        {"deny-none, then compatibility", OF_READ | OF_SHARE_DENY_NONE, OF_READ | OF_SHARE_COMPAT, false},
    };
    WriteLinuxFile("SHARED.DAT", "data");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HFILE first = Open(Dos("SHARED.DAT"), row.first);
        ASSERT_NE(first, HFILE_ERROR);
        OFSTRUCT report {};
        // Another spelling of the same file is the same file.
        HFILE second = Open(Dos("shared.dat"), row.second, &report);
        // A refused second open must report a sharing violation, while an allowed one must leave
        // the error at 0.
        if (row.isAllowed) {
            EXPECT_NE(second, HFILE_ERROR);
            EXPECT_EQ(report.nErrCode, 0);
            // Closing depends on the open having worked, so that one failure does not report a
            // second one.
            if (second != HFILE_ERROR) {
                EXPECT_EQ(_lclose(second), 0);
            }
        } else {
            EXPECT_EQ(second, HFILE_ERROR);
            EXPECT_EQ(report.nErrCode, ERROR_SHARING_VIOLATION);
        }
        EXPECT_EQ(_lclose(first), 0);
        // Once the first is closed, nothing is in the way.
        HFILE again = Open(Dos("SHARED.DAT"), row.second);
        // The sharing rights of a handle have to go with its close. The same style that was
        // refused above now succeeds.
        EXPECT_NE(again, HFILE_ERROR);
        if (again != HFILE_ERROR) {
            EXPECT_EQ(_lclose(again), 0);
        }
    }
}

TEST_F(Files, ACompatibilityReadOfAReadOnlyFileCountsAsDenyingWrite) {
    WriteLinuxFile("RO.DAT", "data");
    MakeReadOnly("RO.DAT");
    // Without a sharing flag the open is in compatibility mode, which the table above shows
    // clashing with deny-none on a writable file.
    HFILE first = Open(Dos("RO.DAT"), OF_READ);
    ASSERT_NE(first, HFILE_ERROR);
    // A read-only file has no writers to fear, so the first open counts as a reader denying write,
    // and two of those may share.
    HFILE second = Open(Dos("RO.DAT"), OF_READ | OF_SHARE_DENY_WRITE);
    EXPECT_NE(second, HFILE_ERROR);
    EXPECT_EQ(_lclose(second), 0);
    EXPECT_EQ(_lclose(first), 0);
}

TEST_F(Files, CreatingOverAFileHeldOpenIsASharingViolation) {
    HFILE first = Open(Dos("HELD.DAT"), OF_CREATE | OF_SHARE_DENY_WRITE);
    ASSERT_NE(first, HFILE_ERROR);
    // The style names no write access, yet the handle of a created file can write.
    EXPECT_EQ(_lwrite(first, "abc", 3), 3u);
    OFSTRUCT report {};
    EXPECT_EQ(Open(Dos("HELD.DAT"), OF_CREATE | OF_SHARE_DENY_NONE, &report), HFILE_ERROR);
    EXPECT_EQ(report.nErrCode, ERROR_SHARING_VIOLATION);
    EXPECT_EQ(_lclose(first), 0);
    // The refused create must not have emptied the file on its way to the error.
    EXPECT_EQ(ReadLinuxFile("HELD.DAT"), "abc");
}

TEST_F(Files, WritingZeroBytesSetsTheEndOfFileAtThePosition) {
    WriteLinuxFile("CUT.DAT", "0123456789");
    HFILE file = _lopen(Dos("CUT.DAT").c_str(), READ_WRITE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 4, FILE_BEGIN), 4);
    // A write of no bytes is a command here: it cuts the file at the position, so ten bytes become
    // "0123" and the end moves to 4.
    EXPECT_EQ(_lwrite(file, "", 0), 0u);
    EXPECT_EQ(_llseek(file, 0, FILE_END), 4);
    // Past the end, the same call lengthens the file with zeros.
    EXPECT_EQ(_llseek(file, 6, FILE_BEGIN), 6);
    // No bytes are read from the buffer, so it may be null.
    EXPECT_EQ(_hwrite(file, nullptr, 0), 0);
    EXPECT_EQ(_lclose(file), 0);
    // The length is given because the text holds zeros; without it the string would stop after
    // "0123".
    EXPECT_EQ(ReadLinuxFile("CUT.DAT"), std::string("0123\0\0", 6));
}

TEST_F(Files, SeeksFromEachOriginAndRefusesToGoBeforeTheStart) {
    WriteLinuxFile("SEEK.DAT", "abcdefghij");
    HFILE file = _lopen(Dos("SEEK.DAT").c_str(), READ);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_llseek(file, 3, FILE_BEGIN), 3);
    EXPECT_EQ(_llseek(file, 2, FILE_CURRENT), 5);
    EXPECT_EQ(_llseek(file, -1, FILE_END), 9);
    // The position is 10 - 1 = 9 by now, and 9 - 20 = -11 lies before the start.
    EXPECT_EQ(_llseek(file, -20, FILE_CURRENT), HFILE_ERROR);
    EXPECT_EQ(DosLastError(), ERROR_SEEK);
    // 3 is not one of the three origins.
    EXPECT_EQ(_llseek(file, 0, 3), HFILE_ERROR);
    char c = 0;
    // Both refused seeks left the position at 9, so the next byte is the last one.
    EXPECT_EQ(_lread(file, &c, 1), 1u);
    EXPECT_EQ(c, 'j');
    // At the end a read answers what it got.
    EXPECT_EQ(_llseek(file, 8, FILE_BEGIN), 8);
    char buffer[8] = {};
    // Two of the ten bytes are left from position 8. A short read is no error, and the next one
    // answers 0.
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 2u);
    EXPECT_EQ(_lread(file, buffer, sizeof(buffer)), 0u);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(Files, HandlesRefuseWhatTheirAccessDoesNotAllow) {
    WriteLinuxFile("ACCESS.DAT", "abc");
    // Both opens deny nothing, so the reader and the writer can hold the file at the same time.
    HFILE reader = _lopen(Dos("ACCESS.DAT").c_str(), READ | OF_SHARE_DENY_NONE);
    HFILE writer = _lopen(Dos("ACCESS.DAT").c_str(), WRITE | OF_SHARE_DENY_NONE);
    ASSERT_NE(reader, HFILE_ERROR);
    ASSERT_NE(writer, HFILE_ERROR);
    EXPECT_EQ(_lwrite(reader, "x", 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(DosLastError(), ERROR_ACCESS_DENIED);
    // An empty write would cut the file, so it needs write access like any other.
    EXPECT_EQ(_lwrite(reader, "", 0), static_cast<UINT>(HFILE_ERROR));
    char c = 0;
    EXPECT_EQ(_lread(writer, &c, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(DosLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(_lclose(reader), 0);
    EXPECT_EQ(_lclose(writer), 0);
    // Closing twice is an error, since the first close gave the handle up.
    EXPECT_EQ(_lclose(writer), HFILE_ERROR);
    EXPECT_EQ(DosLastError(), ERROR_INVALID_HANDLE);
    // Handles 0 and 4 are among the five that DOS keeps, and these calls refuse them.
    EXPECT_EQ(_lread(0, &c, 1), static_cast<UINT>(HFILE_ERROR));
    EXPECT_EQ(_llseek(4, 0, FILE_BEGIN), HFILE_ERROR);
    EXPECT_EQ(ReadLinuxFile("ACCESS.DAT"), "abc");
}

TEST_F(Files, HugeReadsAndWritesMoveEveryByte) {
    std::vector<char> data(100000);
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<char>(i * 7);
    HFILE file = _lcreat(Dos("BIG.DAT").c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    // 100000 bytes are more than a 16-bit count can hold, which is what the calls with a LONG
    // count are for.
    EXPECT_EQ(_hwrite(file, data.data(), static_cast<LONG>(data.size())), 100000);
    EXPECT_EQ(_llseek(file, 0, FILE_BEGIN), 0);
    // Ten bytes more than the file holds are asked for, so the read has to stop at the end and
    // answer 100000.
    std::vector<char> back(data.size() + 10);
    EXPECT_EQ(_hread(file, back.data(), static_cast<LONG>(back.size())), 100000);
    back.resize(data.size());
    EXPECT_EQ(back, data);
    EXPECT_EQ(_lclose(file), 0);
}

TEST_F(Files, ExistenceTestOpensAndClosesAgain) {
    WriteLinuxFile("THERE.TXT", "x");
    HFILE held = Open(Dos("THERE.TXT"), OF_READWRITE | OF_SHARE_EXCLUSIVE);
    ASSERT_NE(held, HFILE_ERROR);
    OFSTRUCT report {};
    // The file is held exclusively, yet the existence test succeeds, so it does not compete for
    // sharing rights.
    EXPECT_NE(Open(Dos("there.txt"), OF_EXIST, &report), HFILE_ERROR);
    EXPECT_STREQ(report.szPathName, "Q:\\THERE.TXT");
    EXPECT_EQ(_lclose(held), 0);
    // The probe left nothing open: the file can be deleted.
    EXPECT_EQ(DosDeleteFile(Dos("THERE.TXT").c_str()), 0);
    EXPECT_EQ(Open(Dos("THERE.TXT"), OF_EXIST, &report), HFILE_ERROR);
    EXPECT_EQ(report.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, ParseDeleteAndReopen) {
    MakeLinuxFolder("Sub");
    OFSTRUCT report {};
    // Parsing fills in the full path and answers 0 without opening or creating anything. The
    // folder takes its spelling from disk, and the missing file keeps the one given.
    EXPECT_EQ(OpenFile("sub\\NEW.TXT", &report, OF_PARSE), 0);
    EXPECT_STREQ(report.szPathName, "Q:\\Sub\\NEW.TXT");
    EXPECT_FALSE(LinuxExists("Sub/NEW.TXT"));

    WriteLinuxFile("Sub/NEW.TXT", "again");
    // The path is null because a reopen takes it from the report, which the parse above filled in.
    // The report has to be kept unchanged in between.
    HFILE file = OpenFile(nullptr, &report, OF_REOPEN | OF_READ);
    ASSERT_NE(file, HFILE_ERROR);
    char buffer[8] = {};
    EXPECT_EQ(_lread(file, buffer, 5), 5u);
    EXPECT_STREQ(buffer, "again");
    EXPECT_EQ(_lclose(file), 0);

    // A delete answers 1 on success, and the report still explains the failure when the file is
    // already gone.
    EXPECT_EQ(OpenFile(Dos("SUB\\new.txt").c_str(), &report, OF_DELETE), 1);
    EXPECT_FALSE(LinuxExists("Sub/NEW.TXT"));
    EXPECT_EQ(OpenFile(Dos("SUB\\new.txt").c_str(), &report, OF_DELETE), HFILE_ERROR);
    EXPECT_EQ(report.nErrCode, ERROR_FILE_NOT_FOUND);
}

TEST_F(Files, ABareNameIsAlsoSoughtInTheWindowsDirectory) {
    MakeLinuxFolder("windows");
    WriteLinuxFile("windows/TBQ.DLL", "library");
    OFSTRUCT report {};
    // The file is not in the current directory, so the search goes on to the Windows directory,
    // and the report tells where it was found.
    EXPECT_NE(OpenFile("tbq.dll", &report, OF_EXIST), HFILE_ERROR);
    EXPECT_STREQ(report.szPathName, "Q:\\windows\\TBQ.DLL");
    // A name with a folder is taken as it stands.
    EXPECT_EQ(OpenFile(".\\tbq.dll", &report, OF_EXIST), HFILE_ERROR);
    // Creating never looks elsewhere.
    HFILE file = OpenFile("tbq.dll", &report, OF_CREATE);
    ASSERT_NE(file, HFILE_ERROR);
    EXPECT_EQ(_lclose(file), 0);
    // The new file lands in the current directory under the name as given, and the library of the
    // same name is untouched.
    EXPECT_TRUE(LinuxExists("tbq.dll"));
    EXPECT_EQ(ReadLinuxFile("windows/TBQ.DLL"), "library");
}

TEST_F(Files, TheHandleCountLimitsOpenFiles) {
    WriteLinuxFile("MANY.DAT", "x");
    std::vector<HFILE> files;
    for (;;) {
        // Denying nothing lets one file be opened again and again, so the limit on handles is what
        // ends the loop.
        HFILE file = _lopen(Dos("MANY.DAT").c_str(), READ | OF_SHARE_DENY_NONE);
        if (file == HFILE_ERROR) break;
        files.push_back(file);
        // Stops the test if no limit ever shows.
        ASSERT_LT(files.size(), 300u);
    }
    EXPECT_EQ(DosLastError(), ERROR_TOO_MANY_OPEN_FILES);
    EXPECT_EQ(files.size(), 15u);  // 20 handles, the first 5 DOS's
    EXPECT_EQ(SetHandleCount(40), 40u);
    // The higher limit takes effect at once, while the fifteen files are still open.
    HFILE more = _lopen(Dos("MANY.DAT").c_str(), READ | OF_SHARE_DENY_NONE);
    EXPECT_NE(more, HFILE_ERROR);
    files.push_back(more);
    for (HFILE file : files) EXPECT_EQ(_lclose(file), 0);
    // The answer is the limit really set: 1000 is cut to 255.
    EXPECT_EQ(SetHandleCount(1000), 255u);
    // Puts back the 20 handles the test started with, once its files are closed.
    EXPECT_EQ(SetHandleCount(20), 20u);
}

}  // namespace
