/*
 * Drives the FileRecord calls against files on a temporary drive. The fixture keeps one cleared
 * handle holding an OpenFileRecord and writes a DOS path into it. A test then opens or creates
 * through that record, works on it by count and offset, and reads the same file back from the
 * Linux side to compare its bytes. The path has to be in the record before an open, a create or a
 * delete, since those calls take no other name. Tests that inject faults share the fault settings
 * and call counts behind the FileRecord calls, so they clear them before they end.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/files/files.h"
#include "core/memory/memory.h"
#include "tests/core/files/file_fixture.h"

namespace {

class FileRecords : public TempDriveTest {
protected:
    // The order matters: the drive is set up before a path is formed on it, and the handle must
    // exist before SetPath writes into its data. The ASSERT leaves SetUp on a null handle, so
    // SetPath never runs without a record.
    void SetUp() override {
        TempDriveTest::SetUp();
        record_ = AllocateClearedHandle(sizeof(OpenFileRecord));
        ASSERT_NE(record_, nullptr);
        SetPath("STACK.STA");
    }
    // Closes a record that a test left open while the temporary drive still exists. The check
    // comes first because closing a closed record answers an error code, and many tests close
    // theirs themselves.
    void TearDown() override {
        if (FileRecordIsOpen(record_)) FileRecordClose(record_);
        TempDriveTest::TearDown();
    }

    // Copies size() + 1 bytes so that the ending zero goes along. The full DOS path with that zero
    // must fit the record's path field. Only the path changes here: no file is opened, closed or
    // renamed.
    void SetPath(const std::string& relative) {
        std::string path = Dos(relative);
        std::memcpy(Record().path, path.c_str(), path.size() + 1);
    }
    OpenFileRecord& Record() { return *static_cast<OpenFileRecord*>(HandleData(record_)); }

    // The handle gets exactly the bytes given, without an ending zero, and the tests on counts
    // rely on that: Buffer("abc") holds 3 bytes, so a count of 8 passes its end. A null handle is
    // reported but still returned, as EXPECT does not stop the test.
    Handle Buffer(const std::string& bytes) {
        Handle buffer = HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        EXPECT_NE(buffer, nullptr);
        return buffer;
    }
    // Builds the string from pointer and size, so zero bytes inside the buffer are kept and
    // compared instead of ending the text.
    std::string Contents(Handle buffer) {
        return std::string(static_cast<const char*>(HandleData(buffer)), static_cast<size_t>(HandleSize(buffer)));
    }

    Handle record_ = nullptr;
};

}  // namespace

TEST_F(FileRecords, CreatesWritesAndReadsAtOffsets) {
    // The file starts with content so that the empty read after the create shows it was truncated,
    // not merely opened.
    WriteLinuxFile("STACK.STA", "old content that goes");
    ASSERT_EQ(FileRecordCreate(record_), kNoError);
    EXPECT_TRUE(FileRecordIsOpen(record_));
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "") << "an existing file is emptied";

    // HELLO fills bytes 0 to 4 and END goes to 8 to 10. Bytes 5 to 7 are never written and read
    // back as zeros, and the size becomes 8 + 3 = 11.
    EXPECT_EQ(FileRecordWriteAt(record_, 5, 0, Buffer("HELLO")), kNoError);
    EXPECT_EQ(FileRecordWriteAt(record_, 3, 8, Buffer("END")), kNoError);
    int32_t size = 0;
    EXPECT_EQ(FileRecordSize(record_, &size), kNoError);
    EXPECT_EQ(size, 11);
    // A null result pointer is allowed and still answers success.
    EXPECT_EQ(FileRecordSize(record_, nullptr), kNoError);

    // Four bytes long, so the read of 4 fits exactly. From offset 2 it takes L, L, O and the first
    // zero of the gap.
    Handle read = Buffer("....");
    EXPECT_EQ(FileRecordReadAt(record_, 4, 2, read), kNoError);
    EXPECT_EQ(Contents(read), std::string("LLO\0", 4));
    // Only 2 of the 11 bytes lie beyond offset 9, so a count of 4 comes up short and fails,
    // although the buffer is large enough.
    EXPECT_EQ(FileRecordReadAt(record_, 4, 9, read), kInputOutputError) << "fewer bytes than asked";
    EXPECT_EQ(FileRecordReadAt(record_, 1, -1, read), kPositionError);

    EXPECT_EQ(FileRecordClose(record_), kNoError);
    EXPECT_FALSE(FileRecordIsOpen(record_));
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), std::string("HELLO\0\0\0END", 11));
}

TEST_F(FileRecords, RefusesCountsThatPassTheBuffer) {
    WriteLinuxFile("STACK.STA", "0123456789");
    ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError);
    // The file holds 10 bytes, so 8 from offset 0 would be there to read. Only the 3-byte buffer
    // makes the count too large.
    Handle small = Buffer("abc");
    EXPECT_EQ(FileRecordReadAt(record_, 8, 0, small), kInputOutputError);
    // A refused read leaves the buffer as it was, with no partial fill.
    EXPECT_EQ(Contents(small), "abc");
    EXPECT_EQ(FileRecordWriteAt(record_, 8, 0, small), kInputOutputError);
    EXPECT_EQ(FileRecordWriteAt(record_, -1, 0, small), kInputOutputError);
    // Writing nothing leaves the file whole.
    EXPECT_EQ(FileRecordWriteAt(record_, 0, 4, small), kNoError);
    FileRecordClose(record_);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "0123456789");
}

TEST_F(FileRecords, OpensInTheTwoModesOnly) {
    WriteLinuxFile("STACK.STA", "data");
    // An unknown mode is refused although the file exists, and the record stays closed.
    EXPECT_EQ(FileRecordOpen(record_, 3), kFileRecordBadMode);
    EXPECT_EQ(FileRecordOpen(record_, 0), kFileRecordBadMode);
    EXPECT_FALSE(FileRecordIsOpen(record_));

    ASSERT_EQ(FileRecordOpen(record_, kFileRecordRead), kNoError);
    // The open itself succeeds in read mode. The refusal comes at the write, and the file keeps
    // its content.
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 0, Buffer("x")), kInputOutputError);
    FileRecordClose(record_);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "data");

    // The record is closed by now, so its path can be exchanged. Opening a missing file does not
    // create it, unlike FileRecordCreate.
    SetPath("NONE.STA");
    EXPECT_EQ(FileRecordOpen(record_, kFileRecordRead), kFileNotFound);
    EXPECT_FALSE(FileRecordIsOpen(record_));
}

TEST_F(FileRecords, ExtendsAndShortensTheFile) {
    WriteLinuxFile("STACK.STA", "abcdef");
    ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError);
    // The argument is the number of bytes to add, not the new size: 6 + 0 = 6, then 6 + 1 = 7,
    // then 7 + 3 = 10. A negative number is refused.
    EXPECT_EQ(FileRecordExtend(record_, 0), kNoError);
    EXPECT_EQ(FileRecordExtend(record_, 1), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), std::string("abcdef\0", 7)) << "one zero byte at the old end";
    EXPECT_EQ(FileRecordExtend(record_, 3), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), std::string("abcdef\0\0\0\0", 10));
    EXPECT_EQ(FileRecordExtend(record_, -2), kInputOutputError);

    EXPECT_EQ(FileRecordShorten(record_, 0), kNoError);
    // Here too the argument is a difference: 10 - 6 leaves 4 bytes, so the next request for 5 is
    // more than the file has and changes nothing.
    EXPECT_EQ(FileRecordShorten(record_, 6), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "abcd");
    EXPECT_EQ(FileRecordShorten(record_, 5), kInputOutputError) << "more than the file holds";
    EXPECT_EQ(FileRecordShorten(record_, -1), kInputOutputError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "abcd");
}

TEST_F(FileRecords, WritesZerosFromZeroedMemoryAtAnySize) {
    struct Row { const char* name; int32_t count; int32_t offset; };
    const Row rows[] = {
        {"a count of 1", 1, 3},
        {"a count of 100, below any allocated buffer", 100, 10},
        {"a count of 101", 101, 0},
        {"a count larger than the file", 70000, 5000},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::string filled(80000, 'x');
        // Every row starts again from 80000 bytes of 'x', so zeros left by the row before cannot
        // hide a missed write.
        WriteLinuxFile("STACK.STA", filled);
        ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError);
        EXPECT_EQ(FileRecordWriteZeros(record_, row.count, row.offset), kNoError);
        FileRecordClose(record_);
        // The expected text swaps a stretch for zeros of equal length, so a write before or after
        // the range, or a changed size, fails the comparison. For 70000 at 5000, bytes 5000 to
        // 74999 turn to zero and 5000 of 'x' remain on each side.
        std::string expected = filled;
        expected.replace(static_cast<size_t>(row.offset), static_cast<size_t>(row.count),
                         std::string(static_cast<size_t>(row.count), '\0'));
        EXPECT_EQ(ReadLinuxFile("STACK.STA"), expected);
    }
}

TEST_F(FileRecords, WriteZerosHalvesItsBufferWhenMemoryIsShort) {
    WriteLinuxFile("STACK.STA", std::string(300000, 'x'));
    ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError);
    // The limit lies below the 300000 bytes asked for, so one buffer for the whole range cannot be
    // had and the zeros must go out in pieces. The final comparison shows that the pieces meet
    // without a gap.
    LimitPlatformHeapTo(100000);
    EXPECT_EQ(FileRecordWriteZeros(record_, 300000, 0), kNoError);
    // Lifts the limit again, since an environment variable lasts for the whole process and would
    // reach later tests. The EXPECT above does not leave the test when it fails, so this line
    // still runs.
    unsetenv("QRV_GLOBAL_LIMIT");
    FileRecordClose(record_);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), std::string(300000, '\0'));
}

TEST_F(FileRecords, DeletesOnlyAClosedFile) {
    ASSERT_EQ(FileRecordCreate(record_), kNoError);
    // The record is open after the create, and that alone makes the delete answer busy. After the
    // close the same record deletes by its path, and a second delete finds no file.
    EXPECT_EQ(FileRecordDelete(record_), kFileBusy);
    EXPECT_TRUE(LinuxExists("STACK.STA"));
    FileRecordClose(record_);
    EXPECT_EQ(FileRecordDelete(record_), kNoError);
    EXPECT_FALSE(LinuxExists("STACK.STA"));
    EXPECT_EQ(FileRecordDelete(record_), kFileNotFound);
}

TEST_F(FileRecords, RenamesAndKeepsTheNewPath) {
    WriteLinuxFile("STACK.STA", "s");
    WriteLinuxFile("OTHER.STA", "o");
    const std::string renamed = Dos("NEW.STA");
    // Works on a closed record, by path alone. The record's path follows the file only when the
    // rename succeeds; the two refused renames below leave both the path and the files as they
    // were.
    EXPECT_EQ(FileRecordRename(record_, renamed.c_str()), kNoError);
    EXPECT_STREQ(Record().path, renamed.c_str());
    EXPECT_TRUE(LinuxExists("NEW.STA"));

    const std::string taken = Dos("OTHER.STA");
    EXPECT_EQ(FileRecordRename(record_, taken.c_str()), kInputOutputError);
    EXPECT_STREQ(Record().path, renamed.c_str());
    const std::string tooLong = Dos(std::string(300, 'L'));
    EXPECT_EQ(FileRecordRename(record_, tooLong.c_str()), kInputOutputError);
    EXPECT_STREQ(Record().path, renamed.c_str());
    EXPECT_EQ(ReadLinuxFile("NEW.STA"), "s");
    EXPECT_EQ(ReadLinuxFile("OTHER.STA"), "o");
}

TEST_F(FileRecords, AClosedOrNullRecordAnswersCodes) {
    // Starts at 9 so that the 0 afterwards proves the call wrote it.
    uint8_t reserved = 9;
    EXPECT_EQ(FileRecordReserved(&reserved), kNoError);
    EXPECT_EQ(reserved, 0);
    EXPECT_FALSE(FileRecordIsOpen(nullptr));
    EXPECT_EQ(FileRecordOpen(nullptr, kFileRecordRead), kBadFileReference);
    EXPECT_EQ(FileRecordClose(record_), kFileRecordCloseFailed);
    int32_t size = 0;
    EXPECT_EQ(FileRecordSize(record_, &size), kPositionError);
}

TEST_F(FileRecords, InjectedFaultsFailTheChosenCallsOnly) {
    WriteLinuxFile("STACK.STA", "abcdef");
    ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError);
    // The fields are the kind of call, the first call to fail, how many fail and the code to
    // answer. With 2 and 1 the second write fails, while the first and third reach the file.
    SetFileRecordFault({kFaultWrite, 2, 1, kDiskFull});
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 0, Buffer("A")), kNoError);
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 1, Buffer("B")), kDiskFull);
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 2, Buffer("C")), kNoError);
    // The failed call is counted as well: three writes were asked for, two arrived.
    EXPECT_EQ(FileRecordCallCount(kFaultWrite), 3);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "AbCdef") << "the failing write touched nothing";

    // A dropped write answers success and is lost, with every later one.
    SetFileRecordFault({kFaultWrite, 1, kFaultEveryLaterCall, kNoError});
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 3, Buffer("D")), kNoError);
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 4, Buffer("E")), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "AbCdef");

    // Faults of different kinds stand side by side. All three are set before any of the calls, and
    // each one hits only its own kind.
    SetFileRecordFault({kFaultRead, 1, 1, kFileReadError});
    SetFileRecordFault({kFaultExtend, 1, 1, kDiskFull});
    SetFileRecordFault({kFaultShorten, 1, 1, kInputOutputError});
    Handle read = Buffer("..");
    EXPECT_EQ(FileRecordReadAt(record_, 2, 0, read), kFileReadError);
    EXPECT_EQ(FileRecordExtend(record_, 4), kDiskFull);
    EXPECT_EQ(FileRecordShorten(record_, 2), kInputOutputError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "AbCdef");
    EXPECT_EQ(FileRecordReadAt(record_, 2, 0, read), kNoError) << "one call only";
    EXPECT_EQ(Contents(read), "Ab");

    // Clearing also sets the call counts back to zero. Without it the fault on every later write
    // would swallow the F below.
    ClearFileRecordFaults();
    EXPECT_EQ(FileRecordCallCount(kFaultWrite), 0);
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 5, Buffer("F")), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "AbCdeF");
}

TEST_F(FileRecords, AReplacingRenameTakesTheTargetsPlaceInOneStep) {
    WriteLinuxFile("NEW.TMP", "new");
    WriteLinuxFile("STACK.STA", "old");
    // A second record is needed so that both files can be open at once. SetPath writes only into
    // record_, so the target's path is copied in by hand.
    Handle target = AllocateClearedHandle(sizeof(OpenFileRecord));
    std::string targetPath = Dos("STACK.STA");
    std::memcpy(static_cast<OpenFileRecord*>(HandleData(target))->path, targetPath.c_str(), targetPath.size() + 1);
    ASSERT_EQ(FileRecordOpen(target, kFileRecordReadWrite), kNoError) << "the target may be open";
    SetPath("NEW.TMP");
    ASSERT_EQ(FileRecordOpen(record_, kFileRecordReadWrite), kNoError) << "so may the file renamed";

    EXPECT_EQ(FileRecordRename(record_, Dos("STACK.STA").c_str()), kInputOutputError) << "a plain rename refuses";
    ASSERT_EQ(FileRecordReplace(record_, Dos("STACK.STA").c_str()), kNoError);
    EXPECT_STREQ(Record().path, Dos("STACK.STA").c_str());
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "new");
    EXPECT_FALSE(LinuxExists("NEW.TMP"));
    EXPECT_EQ(FileRecordWriteAt(record_, 1, 3, Buffer("!")), kNoError) << "still open, on the renamed file";
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "new!");
    // TearDown closes only record_, so the second record is closed here.
    FileRecordClose(target);

    MakeLinuxFolder("FOLDER");
    // Only failure is asked for, not a certain code. What counts is that the open file keeps its
    // content.
    EXPECT_NE(FileRecordReplace(record_, Dos("FOLDER").c_str()), kNoError);
    EXPECT_EQ(ReadLinuxFile("STACK.STA"), "new!");
    // The rename fault reaches FileRecordReplace too, and the file then stays under its old name.
    SetFileRecordFault({kFaultRename, 1, 1, kInputOutputError});
    EXPECT_EQ(FileRecordReplace(record_, Dos("OTHER.STA").c_str()), kInputOutputError);
    EXPECT_TRUE(LinuxExists("STACK.STA"));
    ClearFileRecordFaults();
}
