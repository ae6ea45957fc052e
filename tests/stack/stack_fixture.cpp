// tests/stack/stack_fixture.cpp
#include "tests/stack/stack_fixture.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Builds stack files byte by byte and runs the stack layout code on them inside a temporary
// folder. StackImage keeps the whole file in one vector and finds its table and free list through
// the offsets in its own header, so changing those header fields moves where Place, Unwritten and
// Free write. In StackFileTest the create and open calls go through Start, which fills record_,
// stack_ and root_, and CloseStack undoes it. SetUp has to come first, since it maps the drive
// that the paths use.
uint32_t Be32At(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes.at(at)) << 24 | static_cast<uint32_t>(bytes.at(at + 1)) << 16 |
           static_cast<uint32_t>(bytes.at(at + 2)) << 8 | bytes.at(at + 3);
}

// Put32 writes through a raw pointer, so the header, free list and table must all lie inside
// fileSize. Each capacity is the number of whole entries that fit after the block's fixed bytes;
// the division drops a remainder.
StackImage::StackImage(uint32_t freeOffset, uint32_t freeSize, uint32_t tableOffset, uint32_t tableSize,
                       uint32_t fileSize)
    : bytes_(fileSize) {
    Put32(0, kHeaderBlockType);
    Put32(4, kHeaderBlockSize);
    Put32(kHeaderTableOffsetAt, tableOffset);
    Put32(kHeaderTableSizeAt, tableSize);
    Put32(kHeaderFreeListOffsetAt, freeOffset);
    Put32(kHeaderFreeListSizeAt, freeSize);
    Put32(kHeaderFileSizeAt, fileSize);
    Put32(kHeaderRootBlockAt, 1);
    Put32(freeOffset, kFreeListBlockType);
    Put32(freeOffset + 4, freeSize);
    Put32(freeOffset + kFreeCapacityAt, (freeSize - kFreeFixedBytes) / kFreeEntrySize);
    Put32(tableOffset, kBlockTableType);
    Put32(tableOffset + 4, tableSize);
    Put32(tableOffset + kTableCapacityAt, (tableSize - kTableFixedBytes) / kTableEntrySize);
}

StackImage StackImage::NewFile() {
    StackImage image(512, 1024, 1536, 1024, 2560);
    image.Unwritten(1);
    return image;
}

// The table entry is written even when the block lies past the end of the file, so a test can have
// an entry that points nowhere. In a 2,560-byte image an offset of 2,544 still gets its header,
// 2,545 does not.
void StackImage::Place(uint32_t number, uint32_t offset, uint32_t size, uint32_t type) {
    uint32_t entry = TableAt() + kBlockHeaderSize + kTableEntrySize * number;
    Put32(entry, size);
    Put32(entry + 4, offset);
    Put32(TableAt() + kTableUsedCountAt, Get32(TableAt() + kTableUsedCountAt) + 1);
    // The sum is made in 64 bits: in 32 bits an offset of 0xFFFFFFF8 would wrap to 8 and pass the
    // test.
    if (uint64_t{offset} + 16 <= bytes_.size()) {
        Put32(offset, type);
        Put32(offset + 4, size);
        Put32(offset + 12, number);
    }
}

void StackImage::Unwritten(uint32_t number) {
    uint32_t entry = TableAt() + kBlockHeaderSize + kTableEntrySize * number;
    Put32(entry, 0);
    Put32(entry + 4, kOffsetUnwritten);
    Put32(TableAt() + kTableUsedCountAt, Get32(TableAt() + kTableUsedCountAt) + 1);
}

// Appends at index count without sorting or merging, so the calls fix the order of the list. Sizes
// 100 and then 50 on an empty list leave count 2 and total 150.
void StackImage::Free(uint32_t size, uint32_t offset) {
    uint32_t count = Get32(FreeAt() + kFreeCountAt);
    Put32(FreeAt() + kFreeFixedBytes + kFreeEntrySize * count, size);
    Put32(FreeAt() + kFreeFixedBytes + kFreeEntrySize * count + 4, offset);
    Put32(FreeAt() + kFreeCountAt, count + 1);
    Put32(FreeAt() + kFreeTotalAt, Get32(FreeAt() + kFreeTotalAt) + size);
}

void StackImage::Put32(uint32_t at, uint32_t value) { WriteBe32(bytes_.data() + at, value); }
uint32_t StackImage::Get32(uint32_t at) const { return Be32At(bytes_, at); }

void StackFileTest::SetUp() {
    ASSERT_EQ(InitMemoryServices(), kNoError);
    ClearFileRecordFaults();
    // mkdtemp replaces the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/qrv_stack_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    setenv("QRV_DRIVES", ("C=/;Q=" + folder_).c_str(), 1);
}

void StackFileTest::TearDown() {
    // Faults go first so that closing the stack meets none of them.
    ClearFileRecordFaults();
    CloseStack();
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

void StackFileTest::WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream stream(Linux(name), std::ios::binary);
    stream.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(stream.good()) << name;
}

// A missing file gives an empty vector, just as an empty file does.
std::vector<uint8_t> StackFileTest::ReadFile(const std::string& name) const {
    std::ifstream stream(Linux(name), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
}

ErrorCode StackFileTest::Start(const std::string& name, int16_t mode, bool create) {
    CloseStack();
    record_ = AllocateClearedHandle(static_cast<int32_t>(sizeof(OpenFileRecord)));
    std::string path = Dos(name);
    std::memcpy(static_cast<OpenFileRecord*>(HandleData(record_))->path, path.c_str(), path.size() + 1);
    ErrorCode code = create ? FileRecordCreate(record_) : FileRecordOpen(record_, mode);
    if (code != kNoError) {
        // CloseStack frees the record as well, so a failed start leaves no handle behind.
        CloseStack();
        return code;
    }
    EXPECT_EQ(NewStackFile(record_, &stack_), kNoError);
    code = create ? CreateStackFileLayout(stack_, &root_) : OpenStackFileLayout(stack_, mode, &root_);
    if (code != kNoError) CloseStack();
    return code;
}

ErrorCode StackFileTest::CreateStack(const std::string& name) { return Start(name, kFileRecordReadWrite, true); }
ErrorCode StackFileTest::OpenStack(const std::string& name, int16_t mode) { return Start(name, mode, false); }

ErrorCode StackFileTest::OpenImage(const StackImage& image, int16_t mode) {
    WriteFile("STACK.STA", image.Bytes());
    return OpenStack("STACK.STA", mode);
}

// The stack goes before the record it was made over. Both members are nulled, so Start and
// TearDown can call this with nothing open.
void StackFileTest::CloseStack() {
    if (stack_ != nullptr) {
        DisposeStackFileBuffers(stack_);
        FreeHandle(stack_);
        stack_ = nullptr;
    }
    if (record_ != nullptr) {
        if (FileRecordIsOpen(record_)) FileRecordClose(record_);
        FreeHandle(record_);
        record_ = nullptr;
    }
}

int32_t StackFileTest::SlotOf(uint32_t number) const {
    for (int32_t slot = 0; slot < kCacheSlotCount; ++slot) {
        if (Cache().slots[slot].blockNumber == number) return slot;
    }
    return -1;
}

std::vector<FreeExtent> StackFileTest::FreeExtents() const {
    std::vector<FreeExtent> extents;
    for (uint32_t index = 0; index < FreeExtentCount(stack_); ++index) extents.push_back(ReadFreeExtent(stack_, index));
    return extents;
}

uint32_t StackFileTest::FreeTotal() const {
    return ReadBe32(BlockBytes(StackFileOf(stack_)->freeList) + kFreeTotalAt);
}
