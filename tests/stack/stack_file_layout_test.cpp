/*
 * Tests the fixed layout of a stack file: a header, a free list and a block table, followed by
 * blocks and free extents. Files are either made by the store itself and compared byte for byte,
 * or built as an image, optionally damaged, and then opened. An open checks the whole layout
 * before it changes anything, so a refused file keeps its bytes, while a sound file with extra
 * bytes at its end is shortened only in read-write mode. The offsets in the tests are absolute
 * file positions, and the words they address are big-endian.
 */
#include <gtest/gtest.h>

#include <functional>

#include "tests/stack/stack_fixture.h"

namespace {

using Layouts = StackFileTest;

// An image whose free extent and blocks fill the file after the tables.
StackImage SoundImage() {
    // The arguments are the offset and size of the free list, the offset and size of the block
    // table, and the file size. Block 1 then runs from 2560 to 3072, block 2 to 4096, and the free
    // extent covers the last 512 bytes to 4608. Place takes the offset before the size, Free the
    // size before the offset.
    StackImage image(512, 1024, 1536, 1024, 4608);
    image.Place(1, 2560, 512, FourCharCode("STAK"));
    image.Place(2, 3072, 1024);
    image.Free(512, 4096);
    return image;
}

}  // namespace

TEST_F(Layouts, ANewFileIsTheFixedLayoutOf2560Bytes) {
    ASSERT_EQ(CreateStack(), kNoError);
    EXPECT_EQ(root_, 1u);
    CloseStack();
    std::vector<uint8_t> file = ReadFile("STACK.STA");
    ASSERT_EQ(file.size(), 2560u);
    struct Row { size_t at; uint32_t value; };
    // The size is 512 bytes of header plus 1,024 each for the free list and the table. A table has
    // 24 fixed bytes and 12 for each entry, so its capacity is (1024 - 24) / 12, rounded down to
    // 83. Entry 1 counts as used although the root has no bytes yet: its size is 0 and its offset
    // 0xFFFFFFFF.
    const Row rows[] = {
        {0, FourCharCode("STAK")}, {4, 512}, {8, 0}, {12, 0}, {16, 1536}, {20, 1024}, {24, 512}, {28, 1024},
        {32, 2560}, {36, 1},
        // free list
        {512, FourCharCode("FREE")}, {516, 1024}, {520, 0}, {524, 0}, {528, 0}, {532, 124}, {536, 0},
        // block table with entry 1 allocated for the root record
        {1536, FourCharCode("DIR ")}, {1540, 1024}, {1544, 0}, {1548, 0}, {1552, 1}, {1556, 83},
        {1560, 0}, {1564, 0xFFFFFFFF}, {1568, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.at);
        EXPECT_EQ(Be32At(file, row.at), row.value);
    }
    for (size_t at = 1572; at < 2560; ++at) ASSERT_EQ(file[at], 0) << at;
    EXPECT_EQ(file, StackImage::NewFile().Bytes()) << "nothing else is written";
}

TEST_F(Layouts, ANewFileReopensWithItsRootNeverWritten) {
    ASSERT_EQ(CreateStack(), kNoError);
    CloseStack();
    ASSERT_EQ(OpenStack(), kNoError);
    EXPECT_EQ(root_, 1u);
    Handle buffer = nullptr;
    EXPECT_EQ(FetchBlock(stack_, 1, &buffer, 0, kPriorityRecord), kStoreNeverWritten);
    EXPECT_EQ(buffer, nullptr);
    // A block that was never written takes no cache slot, so the failed fetch leaves nothing
    // behind to release.
    EXPECT_EQ(Cache().usedSlots, 0u);
    EXPECT_EQ(Cache().slotCount, 521u);
}

TEST_F(Layouts, ASoundFileOpensInBothModes) {
    for (int16_t mode : {kFileRecordRead, kFileRecordReadWrite}) {
        SCOPED_TRACE(mode);
        EXPECT_EQ(OpenImage(SoundImage(), mode), kNoError);
        EXPECT_EQ(RecordedFileSize(stack_), 4608u);
        EXPECT_EQ(TableCapacity(stack_), 83u);
    }
}

TEST_F(Layouts, DamagedFilesAreNotStackFiles) {
    struct Row {
        const char* name;
        std::function<void(StackImage&)> damage;
    };
    // Each row breaks one rule of the sound image. 1536 + 24 + 12 is the size word of entry 2, and
    // its offset is 4 bytes further on. A capacity of 84 needs 24 + 84 * 12 = 1032 bytes in a
    // block of 1024. The offset 0xFFFFFE00 plus 1024 wraps to 512 in 32 bits, so an end computed
    // that way would seem to lie inside the file.
    const Row rows[] = {
        {"header size 1,024", [](StackImage& i) { i.Put32(4, 1024); }},
        {"reserved word set", [](StackImage& i) { i.Put32(8, 1); }},
        {"not STAK", [](StackImage& i) { i.Put32(0, FourCharCode("STAC")); }},
        {"one byte short", [](StackImage& i) { i.Resize(4607); }},
        {"recorded size past the file", [](StackImage& i) { i.Put32(kHeaderFileSizeAt, 5120); }},
        {"free list of another type", [](StackImage& i) { i.Put32(512, FourCharCode("DIR ")); }},
        {"free list size field differs", [](StackImage& i) { i.Put32(516, 1536); }},
        {"free list reserved word set", [](StackImage& i) { i.Put32(520, 7); }},
        {"table reserved word set", [](StackImage& i) { i.Put32(1544, 7); }},
        {"table size not a block", [](StackImage& i) { i.Put32(kHeaderTableSizeAt, 1000); }},
        {"table past the recorded size", [](StackImage& i) { i.Put32(kHeaderTableOffsetAt, 4096); }},
        {"table inside the header", [](StackImage& i) { i.Put32(kHeaderTableOffsetAt, 0); }},
        {"used count above capacity", [](StackImage& i) { i.Put32(1536 + kTableUsedCountAt, 84); }},
        {"capacity past its block", [](StackImage& i) { i.Put32(1536 + kTableCapacityAt, 84); }},
        {"used count short of the entries", [](StackImage& i) { i.Put32(1536 + kTableUsedCountAt, 1); }},
        {"free count above capacity", [](StackImage& i) { i.Put32(512 + kFreeCountAt, 125); }},
        {"free capacity past its block", [](StackImage& i) { i.Put32(512 + kFreeCapacityAt, 125); }},
        {"block size not a multiple of 512", [](StackImage& i) { i.Put32(1536 + 24 + 12, 1000); }},
        {"block of size 0", [](StackImage& i) { i.Put32(1536 + 24 + 12, 0); }},
        {"block over the table", [](StackImage& i) { i.Put32(1536 + 24 + 12 + 4, 1536); }},
        {"block inside the header", [](StackImage& i) { i.Put32(1536 + 24 + 12 + 4, 0x100); }},
        {"blocks overlapping", [](StackImage& i) { i.Put32(1536 + 24 + 12 + 4, 2560); }},
        {"block past the recorded size", [](StackImage& i) { i.Put32(1536 + 24 + 12 + 4, 4096); }},
        {"block ending past 4 GB", [](StackImage& i) { i.Put32(1536 + 24 + 12 + 4, 0xFFFFFE00); }},
        {"free extent over a block", [](StackImage& i) { i.Put32(512 + kFreeFixedBytes + 4, 3584); }},
        {"free extent past the file", [](StackImage& i) { i.Put32(512 + kFreeFixedBytes, 1024); }},
        {"free extents out of order",
         [](StackImage& i) {
             // The extent of 512 bytes is split into two of 256, at 4352 and then at 4096. They
             // cover the same bytes without overlapping, so their order is the only thing wrong.
             i.Put32(512 + kFreeFixedBytes, 256);
             i.Put32(512 + kFreeFixedBytes + 4, 4352);
             i.Free(256, 4096);
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int16_t mode : {kFileRecordRead, kFileRecordReadWrite}) {
            // The damage changes the image in place, so each mode starts from a new one.
            StackImage image = SoundImage();
            row.damage(image);
            EXPECT_EQ(OpenImage(image, mode), kStoreNotStackFile) << "mode " << mode;
            EXPECT_EQ(stack_, nullptr);
            EXPECT_EQ(ReadFile("STACK.STA"), image.Bytes()) << "a damaged file is left as it is";
        }
    }
}

TEST_F(Layouts, AppendedBytesAreCutOnlyWhenTheFileMayBeWritten) {
    StackImage image = SoundImage();
    std::vector<uint8_t> longer = image.Bytes();
    // The file is now 4608 + 700 = 5308 bytes long, while its header still records 4608.
    longer.insert(longer.end(), 700, 0xEE);

    WriteFile("STACK.STA", longer);
    ASSERT_EQ(OpenStack("STACK.STA", kFileRecordRead), kNoError);
    EXPECT_EQ(RecordedFileSize(stack_), 4608u);
    CloseStack();
    EXPECT_EQ(ReadFile("STACK.STA"), longer) << "a read-only open takes the recorded size as the end";

    // The same long file is opened again, this time for writing, and the 700 bytes past the
    // recorded size are gone afterwards.
    ASSERT_EQ(OpenStack("STACK.STA", kFileRecordReadWrite), kNoError);
    CloseStack();
    EXPECT_EQ(ReadFile("STACK.STA"), image.Bytes());
}

TEST_F(Layouts, ADamagedLongerFileKeepsItsBytes) {
    StackImage image = SoundImage();
    // A used count of 84 exceeds the capacity of 83. The file is both damaged and too long, so
    // this shows that the layout is checked before the end is cut off, even in read-write mode.
    image.Put32(1536 + kTableUsedCountAt, 84);
    std::vector<uint8_t> longer = image.Bytes();
    longer.insert(longer.end(), 512, 0xEE);
    WriteFile("STACK.STA", longer);
    EXPECT_EQ(OpenStack("STACK.STA", kFileRecordReadWrite), kStoreNotStackFile);
    EXPECT_EQ(ReadFile("STACK.STA"), longer);
}

TEST_F(Layouts, FileErrorsArePassedOn) {
    WriteFile("STACK.STA", SoundImage().Bytes());
    SetFileRecordFault({kFaultRead, 1, 1, kInputOutputError});
    EXPECT_EQ(OpenStack(), kInputOutputError) << "the header read";
    // The header is the first read of an open and the block table the third, so the fault has to
    // let two reads pass. A change in the order of reads would make this number wrong.
    SetFileRecordFault({kFaultRead, 3, 1, kFileReadError});
    EXPECT_EQ(OpenStack(), kFileReadError) << "the block table read";

    std::vector<uint8_t> longer = SoundImage().Bytes();
    // The 512 extra bytes are needed to make the open shorten the file; without them the fault
    // would have no call to act on.
    longer.resize(longer.size() + 512);
    WriteFile("STACK.STA", longer);
    SetFileRecordFault({kFaultShorten, 1, 1, kInputOutputError});
    EXPECT_EQ(OpenStack(), kInputOutputError) << "the cut";

    ClearFileRecordFaults();
    // Creating a file has to extend it, so a full disk is met there and its error is returned
    // unchanged.
    SetFileRecordFault({kFaultExtend, 1, 1, kDiskFull});
    EXPECT_EQ(CreateStack("NEW.STA"), kDiskFull);
}

TEST_F(Layouts, GrownTablesHoldMoreEntries) {
    struct Row { uint32_t tableSize; uint32_t freeSize; uint32_t capacity; uint32_t freeCapacity; };
    const Row rows[] = {{1536, 1536, 126, 188}, {2048, 1024, 168, 124}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.tableSize);
        // The free list follows the header, the table follows the free list, and the file ends
        // there with no blocks. A table of 1536 bytes holds (1536 - 24) / 12 = 126 entries, and
        // one of 2048 holds 168, rounded down. The two tables need not have the same size.
        StackImage image(512, row.freeSize, 512 + row.freeSize, row.tableSize, 512 + row.freeSize + row.tableSize);
        ASSERT_EQ(OpenImage(image), kNoError);
        EXPECT_EQ(TableCapacity(stack_), row.capacity);
        EXPECT_EQ(ReadBe32(BlockBytes(StackFileOf(stack_)->freeList) + kFreeCapacityAt), row.freeCapacity);
    }
}
