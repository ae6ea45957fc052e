// tests/stack/stack_fixture.h: stack file tests work in a fresh temporary
// folder mapped as drive Q:, with fresh heaps and no injected file faults.
// StackImage builds the bytes of a stack file by hand, so that tests can
// open layouts another writer made, damaged ones included.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "stack/stack_internal.h"

class StackImage {
public:
    // Header, free list and block table at the given places; the file is
    // fileSize bytes, all zero but the fixed blocks.
    StackImage(uint32_t freeOffset, uint32_t freeSize, uint32_t tableOffset, uint32_t tableSize, uint32_t fileSize);
    // The layout of a new file: free list at 512, table at 1,536, 2,560 bytes.
    static StackImage NewFile();

    // Block number placed at [offset, offset + size) with a record block
    // header of type; the used count goes up.
    void Place(uint32_t number, uint32_t offset, uint32_t size, uint32_t type = FourCharCode("CRDH"));
    void Unwritten(uint32_t number);
    // A free extent after the others; count and total go up.
    void Free(uint32_t size, uint32_t offset);
    void Put32(uint32_t at, uint32_t value);
    uint32_t Get32(uint32_t at) const;
    void Resize(size_t size) { bytes_.resize(size); }

    uint32_t TableAt() const { return Get32(kHeaderTableOffsetAt); }
    uint32_t FreeAt() const { return Get32(kHeaderFreeListOffsetAt); }
    const std::vector<uint8_t>& Bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

class StackFileTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string Dos(const std::string& name) const { return "Q:\\" + name; }
    std::string Linux(const std::string& name) const { return folder_ + "/" + name; }
    void WriteFile(const std::string& name, const std::vector<uint8_t>& bytes) const;
    std::vector<uint8_t> ReadFile(const std::string& name) const;

    // Makes stack_ over a new file or an existing one; answers the layout's
    // code and leaves root_ set. A failed open leaves stack_ null.
    ErrorCode CreateStack(const std::string& name = "STACK.STA");
    ErrorCode OpenStack(const std::string& name = "STACK.STA", int16_t mode = kFileRecordReadWrite);
    ErrorCode OpenImage(const StackImage& image, int16_t mode = kFileRecordReadWrite);
    void CloseStack();

    // Cache queries.
    const BlockCache& Cache() const { return *static_cast<BlockCache*>(HandleData(StackFileOf(stack_)->cache)); }
    int32_t SlotOf(uint32_t number) const;  // -1 when not cached
    std::vector<FreeExtent> FreeExtents() const;
    uint32_t FreeTotal() const;

    StackFileHandle stack_ = nullptr;
    Handle record_ = nullptr;
    uint32_t root_ = 0;

private:
    ErrorCode Start(const std::string& name, int16_t mode, bool create);
    std::string folder_;
};

// A big-endian u32 of a byte vector.
uint32_t Be32At(const std::vector<uint8_t>& bytes, size_t at);
