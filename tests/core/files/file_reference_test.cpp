/*
 * Tests how a DOS path becomes a FileReference, which stores a directory number and a file name,
 * and how such a reference leads back to the directory text and to an open file. The numbers come
 * from a list that outlives each test, so the tests compare numbers with one another and expect no
 * fixed value except that 0 is no directory. Making a reference also settles whether the file is
 * used read-only. It must leave the current directory, the file's content and its time as they
 * were.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>

#include "core/files/files.h"
#include "core/bytes/pascal_string.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"
#include "tests/core/files/file_fixture.h"

namespace {

class FileReferences : public TempDriveTest {
protected:
    // Puts drive number and path into one string, so a single comparison before and after a call
    // notices a change in either.
    std::string CurrentPath() {
        char path[kPathBufferSize];
        int16_t drive = 0;
        EXPECT_EQ(CurrentDirectory(path, &drive), kNoError);
        return std::to_string(drive) + " " + path;
    }
    // Goes the way back, from the number in the reference to the directory's text, so tests can
    // check a directory without knowing its number.
    std::string ReferenceDirectory(const FileReference& reference) {
        PascalString directory;
        EXPECT_EQ(FileReferenceDirectory(reference, directory), kNoError);
        return PascalText(directory);
    }
};

}  // namespace

TEST_F(FileReferences, NumbersEachDirectoryOnceWhateverItsCase) {
    // No folder is made for these names: numbering works on the text alone, and the case of the
    // letters does not count.
    int32_t first = DirectoryNumber(MakePascal("Q:\\STACKS"));
    EXPECT_EQ(DirectoryNumber(MakePascal("q:\\stacks")), first);
    int32_t second = DirectoryNumber(MakePascal("Q:\\STACKS\\MORE"));
    // New directories get consecutive numbers. This holds only as long as no earlier call in the
    // process has listed Q:\STACKS\MORE.
    EXPECT_EQ(second, first + 1);
    EXPECT_EQ(DirectoryNumber(MakePascal("Q:\\STACKS")), first);

    PascalString path;
    EXPECT_EQ(DirectoryPath(first, path), kNoError);
    // The path comes back with a separator at its end, although it was numbered without one.
    EXPECT_EQ(PascalText(path), "Q:\\STACKS\\");
    EXPECT_EQ(DirectoryPath(DirectoryNumber(MakePascal("Q:\\")), path), kNoError);
    EXPECT_EQ(PascalText(path), "Q:\\") << "a root keeps its one separator";
    // A number that was never given out answers an error and empties the path, so the text of the
    // earlier call does not linger.
    EXPECT_EQ(DirectoryPath(second + 100, path), kBadFileReference);
    EXPECT_EQ(PascalText(path), "");
    EXPECT_EQ(DirectoryPath(0, path), kBadFileReference);
}

TEST_F(FileReferences, MakesAReferenceThatNamesTheDirectoryAsThePlatformDoes) {
    MakeLinuxFolder("Library");
    WriteLinuxFile("Library/Home.sta", "stack");
    const std::string before = CurrentPath();
    // The directory list lives as long as the program: "Library" is named
    // nowhere else in these tests, so its first spelling is the platform's.
    FileReference reference {};
    PascalString name;
    // The file name keeps the caller's spelling, home.sta, while the directory takes the one on
    // disk, Library. The name is also returned through the last argument, which may be null, as
    // the calls below show.
    EXPECT_EQ(MakeFileReference(MakePascal("q:\\LIBRARY\\home.sta"), 7, false, &reference, name), kNoError);
    EXPECT_EQ(reference.callerValue, 7);
    EXPECT_EQ(PascalText(reference.fileName), "home.sta");
    EXPECT_EQ(PascalText(name), "home.sta");
    EXPECT_EQ(reference.reserved, 0);
    EXPECT_EQ(reference.readOnly, 0);
    EXPECT_EQ(ReferenceDirectory(reference), "Q:\\Library\\");
    EXPECT_EQ(CurrentPath(), before) << "the current directory is put back";

    // Other spellings of the same directory get the same number.
    for (const char* path : {"Q:\\Library\\Home.sta", "Q:\\library\\HOME.STA", "Q:\\Library\\..\\Library\\Home.sta"}) {
        SCOPED_TRACE(path);
        FileReference other {};
        EXPECT_EQ(MakeFileReference(MakePascal(path), 0, false, &other, nullptr), kNoError);
        EXPECT_EQ(other.directoryNumber, reference.directoryNumber);
    }
}

TEST_F(FileReferences, ResolvesBareAndRelativeNamesOnTheCurrentDrive) {
    MakeLinuxFolder("WORK/SUB");
    WriteLinuxFile("WORK/HOME.STA", "h");
    WriteLinuxFile("WORK/SUB/PART.STA", "p");
    // Makes WORK the current directory, which the bare and the relative name depend on. The rooted
    // name has no drive letter and takes only the current drive, yet arrives at the same directory
    // number as the bare one.
    ASSERT_EQ(ChangeDirectory(Dos("WORK").c_str(), kDriveQ), kNoError);
    const std::string before = CurrentPath();

    FileReference bare {};
    EXPECT_EQ(MakeFileReference(MakePascal("HOME.STA"), 0, false, &bare, nullptr), kNoError);
    EXPECT_EQ(ReferenceDirectory(bare), "Q:\\WORK\\");
    FileReference relative {};
    EXPECT_EQ(MakeFileReference(MakePascal("SUB\\PART.STA"), 0, false, &relative, nullptr), kNoError);
    EXPECT_EQ(ReferenceDirectory(relative), "Q:\\WORK\\SUB\\");
    FileReference rooted {};
    EXPECT_EQ(MakeFileReference(MakePascal("\\WORK\\HOME.STA"), 0, false, &rooted, nullptr), kNoError);
    EXPECT_EQ(rooted.directoryNumber, bare.directoryNumber);
    EXPECT_EQ(CurrentPath(), before);
}

TEST_F(FileReferences, AnswersTheCodeOfAPathThatMakesNoReference) {
    MakeLinuxFolder("DIR");
    struct Row { const char* name; std::string path; int16_t code; };
    // The long name has 8 + 1 + 4 = 13 characters and its file does not exist either, yet the
    // answer is the length code: the length decides before the missing file does. An existing
    // directory in place of a file counts as missing.
    const Row rows[] = {
        {"a name of 13 characters", Dos("ABCDEFGH.TXT0"), kReferenceNameTooLong},
        {"a directory that cannot be entered", Dos("NODIR\\A.STA"), kReferenceNoDirectory},
        {"no such file", Dos("DIR\\NONE.STA"), kReferenceFileMissing},
        {"a directory, not a file", Dos("DIR"), kReferenceFileMissing},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileReference reference {};
        EXPECT_EQ(MakeFileReference(MakePascal(row.path), 0, false, &reference, nullptr), row.code);
    }
}

TEST_F(FileReferences, ReadOnlyFilesAndFilesHeldElsewhereAreUsedReadOnly) {
    WriteLinuxFile("LOCKED.STA", "l");
    MakeReadOnly("LOCKED.STA");
    WriteLinuxFile("HELD.STA", "h");
    WriteLinuxFile("FREE.STA", "f");
    // Stays open during the whole loop: sharing that denies writing is what keeps another open
    // from getting write access, and so turns HELD.STA read-only.
    HFILE held = _lopen(Dos("HELD.STA").c_str(), OF_READWRITE | OF_SHARE_DENY_WRITE);
    ASSERT_NE(held, HFILE_ERROR);

    struct Row { const char* name; const char* file; bool askReadOnly; uint8_t readOnly; };
    // FREE.STA appears twice, so the last row shows that the caller's wish alone is enough to set
    // the flag on a file that could be written.
    const Row rows[] = {
        {"the read-only attribute", "LOCKED.STA", false, 1},
        {"open for writing in another open", "HELD.STA", false, 1},
        {"a writable file", "FREE.STA", false, 0},
        {"a writable file asked for read-only", "FREE.STA", true, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        FileReference reference {};
        EXPECT_EQ(MakeFileReference(DosPath(row.file), 0, row.askReadOnly, &reference, nullptr), kNoError);
        EXPECT_EQ(reference.readOnly, row.readOnly);
    }
    _lclose(held);
}

TEST_F(FileReferences, TestingWriteAccessLeavesTheFileUntouched) {
    WriteLinuxFile("EMPTY.STA", "");
    WriteLinuxFile("FULL.STA", "content");
    for (const char* file : {"EMPTY.STA", "FULL.STA"}) {
        SCOPED_TRACE(file);
        // An old time set beforehand exposes any write, since that would move the modification
        // time to the present. Comparing the content alone would miss a write of the same bytes.
        struct utimbuf old {1000000000, 1000000000};
        ASSERT_EQ(utime(Linux(file).c_str(), &old), 0);
        const std::string content = ReadLinuxFile(file);
        FileReference reference {};
        EXPECT_EQ(MakeFileReference(DosPath(file), 0, false, &reference, nullptr), kNoError);
        EXPECT_EQ(reference.readOnly, 0) << "an empty file is writable too";
        struct stat info {};
        ASSERT_EQ(stat(Linux(file).c_str(), &info), 0);
        EXPECT_EQ(info.st_mtime, 1000000000);
        EXPECT_EQ(ReadLinuxFile(file), content);
    }
}

TEST_F(FileReferences, OpensTheReferencedFile) {
    WriteLinuxFile("DOC.STA", "doc");
    FileReference reference {};
    ASSERT_EQ(MakeFileReference(DosPath("DOC.STA"), 0, false, &reference, nullptr), kNoError);
    HFILE file = 0;
    ASSERT_EQ(OpenReferencedFile(reference, &file), kNoError);
    // Starts at 99 so that the 0 shows the handle is reset on failure. The open is exclusive:
    // while the first handle is held, a second open answers busy.
    HFILE second = 99;
    EXPECT_EQ(OpenReferencedFile(reference, &second), kReferenceFileBusy);
    EXPECT_EQ(second, 0);
    CloseFileHandle(file);

    // The copy keeps the valid directory number and changes only the name, so the failure can come
    // only from the missing file.
    FileReference gone = reference;
    CopyPascal(MakePascal("GONE.STA"), gone.fileName, 63);
    EXPECT_EQ(OpenReferencedFile(gone, &file), kReferenceFileMissing);
    EXPECT_EQ(file, 0);
    FileReference unknown = reference;
    // Zero is no directory's number. Here that is answered as a missing file, not with the bad
    // reference code that DirectoryPath gives.
    unknown.directoryNumber = 0;
    EXPECT_EQ(OpenReferencedFile(unknown, &file), kReferenceFileMissing);
    EXPECT_EQ(CheckWriteAccess(unknown), kReferenceFileMissing);
}
