/*
 * Checks the file layer from its error mapping up to opening, moving data, resizing and deleting.
 * Files are often prepared or inspected through their Linux paths, which bypasses the layer and so
 * gives an independent view of what it did. Byte counts go in as the amount asked for and come
 * back as the amount moved, so the tests set the count again before each transfer. Handles are
 * closed before the content is compared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/files/files.h"
#include "platform/kernel/dos.h"
#include "platform/kernel/files.h"
#include "tests/core/files/file_fixture.h"

namespace {

// A buffer whose byte at offset lies `below` bytes under a 64 KB boundary.
struct BoundaryBuffer {
    explicit BoundaryBuffer(size_t size, size_t below) : storage(size + 0x20000) {
        uintptr_t base = reinterpret_cast<uintptr_t>(storage.data());
        // Rounds up to a 64 KB boundary at least 0x10000 bytes past the base, leaving room to step
        // back. With a base of 0x12345 the sum is 0x32344 and the boundary 0x30000; 10 below that
        // gives a start of 0x2FFF6. The extra 0x20000 bytes keep the end inside the storage.
        uintptr_t boundary = (base + 0x1FFFF) & ~uintptr_t{0xFFFF};
        start = reinterpret_cast<uint8_t*>(boundary - below);
    }
    std::vector<uint8_t> storage;
    // Points into storage and owns nothing, so a copy of the struct would still point into the
    // original's bytes.
    uint8_t* start;
};

std::string Pattern(size_t size) {
    std::string text(size, '\0');
    // i * 7 alone repeats every 256 bytes, which would hide a piece taken from the wrong place.
    // The slow i / 251 term breaks that: byte 0 is 0, but byte 65536 is 261 & 0xFF = 5.
    for (size_t i = 0; i < size; ++i) text[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
    return text;
}

}  // namespace

// Code 3 is DOS's path not found, and it becomes kNoSuchVolume. That is why the tests below expect
// that code for a missing folder and kFileNotFound only for a missing file.
TEST(MapDosError, AnswersTheFileSystemCodeOfEachDosError) {
    struct Row { int dos; int16_t code; };
    const Row rows[] = {
        {0, kNoError}, {2, kFileNotFound}, {3, kNoSuchVolume}, {4, kTooManyFilesOpen},
        {5, kNoWritePermission}, {6, kBadFileReference}, {26, kUnknownMedium}, {32, kFileBusy},
        {33, kWriteProtected}, {82, kDirectoryFull},
        // Everything else is an input/output error: write-protected media (19) and
        // a drive not ready (21) among them.
        {1, kInputOutputError}, {19, kInputOutputError}, {21, kInputOutputError}, {25, kInputOutputError},
        {31, kInputOutputError}, {39, kInputOutputError}, {80, kInputOutputError}, {-1, kInputOutputError},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.dos);
        EXPECT_EQ(MapDosError(row.dos), row.code);
    }
}

class DosHandles : public TempDriveTest {};

TEST_F(DosHandles, WritesReadsSeeksAndMeasuresAFile) {
    ASSERT_EQ(CreateFileAtPath(DosPath("DATA.BIN")), kNoError);
    HFILE file = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("DATA.BIN"), &file), kNoError);
    ASSERT_NE(file, 0);
    int32_t count = 10;
    EXPECT_EQ(WriteFileBytes(file, &count, "0123456789"), kNoError);
    EXPECT_EQ(count, 10);

    EXPECT_EQ(SeekOpenFile(file, kSeekFromStart, 4), kNoError);
    int32_t length = 0;
    EXPECT_EQ(OpenFileLength(file, &length), kNoError);
    EXPECT_EQ(length, 10);
    int32_t position = -1;
    EXPECT_EQ(OpenFilePosition(file, &position), kNoError);
    EXPECT_EQ(position, 4) << "measuring keeps the position";

    EXPECT_EQ(SeekOpenFile(file, kSeekNone, 100), kNoError);
    EXPECT_EQ(OpenFilePosition(file, &position), kNoError);
    EXPECT_EQ(position, 4) << "origin 0 does not move";
    EXPECT_EQ(SeekOpenFile(file, kSeekFromPosition, 2), kNoError);
    EXPECT_EQ(OpenFilePosition(file, &position), kNoError);
    EXPECT_EQ(position, 6);
    // Offsets from the end are signed: 10 bytes less 3 puts the position at 7.
    EXPECT_EQ(SeekOpenFile(file, kSeekFromEnd, -3), kNoError);
    EXPECT_EQ(OpenFilePosition(file, &position), kNoError);
    EXPECT_EQ(position, 7);
    // A position before the start and an origin of 4 both answer the same code.
    EXPECT_EQ(SeekOpenFile(file, kSeekFromStart, -1), kPositionError);
    EXPECT_EQ(SeekOpenFile(file, 4, 0), kPositionError);

    // A read that meets the end answers -39 with the bytes read before it.
    char buffer[16] = {};
    count = 16;
    // From position 6 only four of the ten bytes are left, so asking for 16 gives a count of 4
    // together with the end-of-file code. The data is valid although the result is not kNoError.
    EXPECT_EQ(SeekOpenFile(file, kSeekFromStart, 6), kNoError);
    EXPECT_EQ(ReadFileBytes(file, &count, buffer), kEndOfFile);
    EXPECT_EQ(count, 4);
    EXPECT_EQ(std::string(buffer, 4), "6789");

    EXPECT_EQ(SetOpenFileLength(file, 3), kNoError);
    EXPECT_EQ(OpenFileLength(file, &length), kNoError);
    EXPECT_EQ(length, 3);
    EXPECT_EQ(CloseFileHandle(file), kNoError);
    EXPECT_EQ(ReadLinuxFile("DATA.BIN"), "012");
}

// 100000 bytes do not fit a 16-bit count, and with this start the buffer crosses 64 KB boundaries
// after 10 and after 65546 bytes. The comparison shows that no byte is lost or repeated where the
// pieces join.
TEST_F(DosHandles, ReadsAndWritesLargeCountsAcrossBufferBoundaries) {
    const std::string data = Pattern(100000);
    // The buffer starts 10 bytes below a 64 KB boundary, so pieces start short.
    BoundaryBuffer source(data.size(), 10);
    std::memcpy(source.start, data.data(), data.size());
    ASSERT_EQ(CreateFileAtPath(DosPath("BIG.BIN")), kNoError);
    HFILE file = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("BIG.BIN"), &file), kNoError);
    int32_t count = static_cast<int32_t>(data.size());
    EXPECT_EQ(WriteFileBytes(file, &count, source.start), kNoError);
    EXPECT_EQ(count, 100000);

    BoundaryBuffer target(data.size(), 10);
    EXPECT_EQ(SeekOpenFile(file, kSeekFromStart, 0), kNoError);
    count = 100000;
    EXPECT_EQ(ReadFileBytes(file, &count, target.start), kNoError);
    EXPECT_EQ(count, 100000);
    EXPECT_EQ(std::memcmp(target.start, data.data(), data.size()), 0);
    EXPECT_EQ(CloseFileHandle(file), kNoError);
    EXPECT_EQ(ReadLinuxFile("BIG.BIN"), data);
}

// A DOS write of zero bytes cuts the file at the current position, which here is the start. The
// layer must therefore return before asking DOS, or "abc" would be gone.
TEST_F(DosHandles, CountsOfZeroOrLessMoveNothing) {
    WriteLinuxFile("A.TXT", "abc");
    HFILE file = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("A.TXT"), &file), kNoError);
    char buffer[4] = {};
    for (int32_t asked : {0, -5}) {
        SCOPED_TRACE(asked);
        int32_t count = asked;
        EXPECT_EQ(ReadFileBytes(file, &count, buffer), kNoError);
        EXPECT_EQ(count, 0);
        count = asked;
        EXPECT_EQ(WriteFileBytes(file, &count, buffer), kNoError);
        EXPECT_EQ(count, 0);
    }
    CloseFileHandle(file);
    EXPECT_EQ(ReadLinuxFile("A.TXT"), "abc") << "writing nothing does not cut the file";
}

TEST_F(DosHandles, OpensAnswerTheirCodesAndLeaveNoHandle) {
    MakeLinuxFolder("SUB");
    WriteLinuxFile("SUB/HELD.TXT", "x");
    // Stays open through the whole loop, since the busy row depends on it.
    HFILE held = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("SUB\\HELD.TXT"), &held), kNoError);

    struct Row { const char* name; std::string path; int16_t readWrite; int16_t access; };
    const Row rows[] = {
        {"missing file", "NONE.TXT", kFileNotFound, kFileNotFound},
        {"missing folder", "NODIR\\NONE.TXT", kNoSuchVolume, kNoSuchVolume},
        {"held open with writing denied", "SUB\\HELD.TXT", kFileBusy, kFileBusy},
        {"a directory", "SUB", kNoWritePermission, kFileNotFound},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A value that is not zero, so the check below proves that a failed open clears the
        // handle.
        HFILE file = 99;
        EXPECT_EQ(OpenFileReadWrite(DosPath(row.path), &file), row.readWrite);
        EXPECT_EQ(file, 0);
        file = 99;
        EXPECT_EQ(OpenFileForAccess(DosPath(row.path), false, &file), row.access);
        EXPECT_EQ(file, 0);
    }
    CloseFileHandle(held);
}

// The fallback is silent: the open succeeds and only the first write reveals that the handle
// cannot write. OpenFileForAccess does not fall back; false asks for writing and is refused, true
// asks for reading only and succeeds.
TEST_F(DosHandles, OpenReadWriteFallsBackToReadingAReadOnlyFile) {
    WriteLinuxFile("LOCKED.TXT", "keep");
    MakeReadOnly("LOCKED.TXT");
    HFILE file = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("LOCKED.TXT"), &file), kNoError);
    int32_t count = 2;
    EXPECT_EQ(WriteFileBytes(file, &count, "xx"), kFileWriteError);
    EXPECT_EQ(count, 0);
    CloseFileHandle(file);

    EXPECT_EQ(OpenFileForAccess(DosPath("LOCKED.TXT"), false, &file), kNoWritePermission);
    EXPECT_EQ(OpenFileForAccess(DosPath("LOCKED.TXT"), true, &file), kNoError);
    CloseFileHandle(file);
    EXPECT_EQ(ReadLinuxFile("LOCKED.TXT"), "keep");
}

TEST_F(DosHandles, CreatesEmptiesAndDeletesFiles) {
    WriteLinuxFile("OLD.TXT", "old content");
    // Creating over an existing file empties it instead of failing.
    EXPECT_EQ(CreateFileAtPath(DosPath("OLD.TXT")), kNoError);
    EXPECT_EQ(ReadLinuxFile("OLD.TXT"), "");
    EXPECT_EQ(CreateFileAtPath(DosPath("NODIR\\NEW.TXT")), kNoSuchVolume);

    EXPECT_EQ(DeleteFileAtPath(DosPath("OLD.TXT")), kNoError);
    EXPECT_FALSE(LinuxExists("OLD.TXT"));
    EXPECT_EQ(DeleteFileAtPath(DosPath("OLD.TXT")), kFileNotFound);
    EXPECT_EQ(DeleteFileAtPath(DosPath("NODIR\\OLD.TXT")), kNoSuchVolume);

    WriteLinuxFile("HELD.TXT", "x");
    HFILE held = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("HELD.TXT"), &held), kNoError);
    EXPECT_EQ(DeleteFileAtPath(DosPath("HELD.TXT")), kFileBusy);
    CloseFileHandle(held);
    EXPECT_TRUE(LinuxExists("HELD.TXT"));

    WriteLinuxFile("LOCKED.TXT", "x");
    MakeReadOnly("LOCKED.TXT");
    EXPECT_EQ(DeleteFileAtPath(DosPath("LOCKED.TXT")), kNoWritePermission);
    EXPECT_TRUE(LinuxExists("LOCKED.TXT"));
}

TEST_F(DosHandles, ShortensANameWithoutExtensionOnItsWayToThePlatform) {
    // The spaces go first, leaving MyStackFile; its first eight letters become the name and the
    // remaining "ile" the extension. Opening shortens in the same way, so the long name finds the
    // file again.
    EXPECT_EQ(CreateFileAtPath(DosPath("My Stack File")), kNoError);
    EXPECT_TRUE(LinuxExists("MyStackF.ile"));
    HFILE file = 0;
    EXPECT_EQ(OpenFileReadWrite(DosPath("My Stack File"), &file), kNoError);
    CloseFileHandle(file);
    // A name with an extension is taken as it is.
    EXPECT_EQ(CreateFileAtPath(DosPath("long name.text")), kNoError);
    EXPECT_TRUE(LinuxExists("long name.text"));
}

// No file is open under this number. The codes differ by call, and measuring or resizing answers
// kEndOfFile, so a caller cannot take that code alone as proof that the data ran out.
TEST_F(DosHandles, BadHandlesAnswerTheirCodes) {
    const HFILE bad = 4000;
    int32_t value = 7;
    EXPECT_EQ(CloseFileHandle(bad), kFileCloseError);
    EXPECT_EQ(OpenFilePosition(bad, &value), kPositionError);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(OpenFileLength(bad, &value), kEndOfFile);
    EXPECT_EQ(SetOpenFileLength(bad, 3), kEndOfFile);
    EXPECT_EQ(SeekOpenFile(bad, kSeekFromStart, 0), kPositionError);
    EXPECT_EQ(CommitFile(bad), kBadFileReference);
    char buffer[4];
    // Set to 4 again before each transfer so that the zero afterwards is seen to come from the
    // failing call.
    value = 4;
    EXPECT_EQ(ReadFileBytes(bad, &value, buffer), kFileReadError);
    EXPECT_EQ(value, 0);
    value = 4;
    EXPECT_EQ(WriteFileBytes(bad, &value, buffer), kFileWriteError);
    EXPECT_EQ(value, 0);
}

TEST_F(DosHandles, CommitsAndTellsFreeSpaceAndExistence) {
    WriteLinuxFile("HERE.TXT", "x");
    HFILE file = 0;
    ASSERT_EQ(OpenFileReadWrite(DosPath("HERE.TXT"), &file), kNoError);
    EXPECT_EQ(CommitFile(file), kNoError);
    CloseFileHandle(file);
    uint32_t freeBytes = 0;
    EXPECT_EQ(FreeDiskSpace(&freeBytes), kNoError);
    EXPECT_GT(freeBytes, 0u);
    EXPECT_TRUE(FileExists(Dos("HERE.TXT").c_str()));
    // The file on disk is in capitals, so finding it in small letters shows that names match
    // without regard to case, as in DOS.
    EXPECT_TRUE(FileExists(Dos("here.txt").c_str()));
    EXPECT_FALSE(FileExists(Dos("GONE.TXT").c_str()));
}
