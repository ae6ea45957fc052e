// tests/platform/kernel/global_memory_test.cpp
#include "platform/kernel/global_memory.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

namespace {

// Checks the global and local memory calls by what a caller can see: handles, sizes, flags, lock
// counts and block contents. The fixture unsets QRV_GLOBAL_LIMIT before a test and restores it
// afterwards, so a limit applies just where a test sets one. Blocks go from allocation through
// locking and resizing to the free within one test, and later checks rely on the state left by
// earlier ones, so calls can't be reordered freely.
bool IsZero(const void* data, size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] != 0) return false;
    }
    return true;
}

class GlobalMemory : public ::testing::Test {
protected:
    void SetUp() override {
        const char* limit = std::getenv("QRV_GLOBAL_LIMIT");
        // The text is copied before unsetenv, which may invalidate the pointer from getenv.
        if (limit != nullptr) savedLimit_ = limit;
        unsetenv("QRV_GLOBAL_LIMIT");
    }
    void TearDown() override {
        // The optional tells a variable that was unset from one set to an empty text; the first is
        // removed again, the second set again.
        if (savedLimit_) {
            setenv("QRV_GLOBAL_LIMIT", savedLimit_->c_str(), 1);
        } else {
            unsetenv("QRV_GLOBAL_LIMIT");
        }
    }

private:
    std::optional<std::string> savedLimit_;
};

TEST_F(GlobalMemory, AMoveableBlockIsZeroedAndCountsItsLocks) {
    HGLOBAL block = GlobalAlloc(GHND, 5000);
    ASSERT_NE(block, nullptr);
    EXPECT_LE(HandleIndex(block), 0xFFFFu);
    EXPECT_EQ(GlobalSize(block), 5000u);
    EXPECT_EQ(GlobalFlags(block), 0u);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(IsZero(data, 5000));
    EXPECT_EQ(GlobalLock(block), data);
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 2u);
    // The result says whether locks remain: 2 to 1 gives true, 1 to 0 gives false, and a further
    // unlock leaves the count at 0.
    EXPECT_TRUE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_FALSE(GlobalUnlock(block));
    EXPECT_EQ(GlobalFlags(block) & GMEM_LOCKCOUNT, 0u);
    // The block covers offsets 0 to 4999, so the address one past its end belongs to no block.
    EXPECT_EQ(GlobalHandle(data + 4999), block);
    EXPECT_EQ(GlobalHandle(data + 5000), nullptr);
    EXPECT_EQ(GlobalFree(block), nullptr);
    // A free returns null on success and the handle itself on failure, here because the handle is
    // already dead.
    EXPECT_EQ(GlobalFree(block), block);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalSize(block), 0u);
    EXPECT_EQ(GlobalFlags(block), GMEM_INVALID_HANDLE);
}

TEST_F(GlobalMemory, GrowingKeepsTheDataAndZeroesTheRestAndShrinkingStaysInPlace) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, 100);
    ASSERT_NE(block, nullptr);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    std::memset(data, 0xAB, 100);
    ASSERT_EQ(GlobalReAlloc(block, 50, 0), block);
    EXPECT_EQ(GlobalLock(block), data);
    EXPECT_EQ(GlobalSize(block), 50u);
    // Growing a locked block may move it; the handle stays.
    ASSERT_EQ(GlobalReAlloc(block, 200000, GMEM_ZEROINIT), block);
    auto* grown = static_cast<uint8_t*>(GlobalLock(block));
    EXPECT_EQ(GlobalSize(block), 200000u);
    EXPECT_EQ(grown[0], 0xAB);
    EXPECT_EQ(grown[49], 0xAB);
    // Bytes 50 to 99 held 0xAB before the shrink, so zeroing has to start at the current size, 50,
    // not at the earlier 100.
    EXPECT_TRUE(IsZero(grown + 50, 200000 - 50));  // the bytes once cut off come back as zeros
    // Three locks are still held here; the free succeeds all the same.
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemory, AFixedBlockGrowsBeyondItsRoomOnlyWhenItMayMove) {
    HGLOBAL block = GlobalAlloc(GPTR, 16);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalReAlloc(block, 8, 0), block);
    // Growing from 8 back to 16 fits the room of the first allocation, so no permission to move is
    // needed; 100000 doesn't fit, and the refusal leaves the size at 16.
    EXPECT_EQ(GlobalReAlloc(block, 16, 0), block);
    EXPECT_EQ(GlobalReAlloc(block, 100000, 0), nullptr);
    EXPECT_EQ(GlobalSize(block), 16u);
    EXPECT_EQ(GlobalReAlloc(block, 100000, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalSize(block), 100000u);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemory, AZeroSizeMoveableBlockIsDiscardedUntilResized) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DISCARDABLE, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(GlobalLock(block), nullptr);
    EXPECT_EQ(GlobalFlags(block), GMEM_DISCARDABLE | GMEM_DISCARDED);
    ASSERT_EQ(GlobalReAlloc(block, 10, GMEM_MOVEABLE), block);
    auto* data = static_cast<uint8_t*>(GlobalLock(block));
    ASSERT_NE(data, nullptr);
    // The bytes are zero although neither call passed GMEM_ZEROINIT.
    EXPECT_TRUE(IsZero(data, 10));
    // A locked block cannot be discarded; an unlocked one can.
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(block), 10u);
    GlobalUnlock(block);
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MOVEABLE), block);
    EXPECT_EQ(GlobalFlags(block) & GMEM_DISCARDED, GMEM_DISCARDED);
    // GMEM_MODIFY changes the flags: GMEM_DISCARDABLE goes because it isn't passed, while the
    // discarded state stays.
    EXPECT_EQ(GlobalReAlloc(block, 0, GMEM_MODIFY), block);
    EXPECT_EQ(GlobalFlags(block), GMEM_DISCARDED);
    EXPECT_EQ(GlobalFree(block), nullptr);
}

TEST_F(GlobalMemory, TheLimitRefusesWhatWouldPassIt) {
    setenv("QRV_GLOBAL_LIMIT", "10000", 1);
    EXPECT_EQ(GetFreeSpace(0), 10000u);
    HGLOBAL first = GlobalAlloc(GHND, 6000);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GlobalCompact(0), 4000u);
    // 6000 + 4001 would pass 10000 by one byte, while 6000 + 4000 fills the limit exactly.
    EXPECT_EQ(GlobalAlloc(GHND, 4001), nullptr);
    HGLOBAL second = GlobalAlloc(GHND, 4000);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetFreeSpace(0), 0u);
    EXPECT_EQ(GlobalReAlloc(first, 6001, GMEM_MOVEABLE), nullptr);
    EXPECT_EQ(GlobalSize(first), 6000u);
    // Shrinking gives room back: 10000 - 1000 - 4000 leaves 5000, just enough to grow the block to
    // 6000 again.
    ASSERT_EQ(GlobalReAlloc(first, 1000, 0), first);
    EXPECT_EQ(GetFreeSpace(0), 5000u);
    EXPECT_EQ(GlobalReAlloc(first, 6000, GMEM_MOVEABLE), first);
    // Local blocks are not counted.
    HLOCAL local = LocalAlloc(LHND, 50000);
    EXPECT_NE(local, nullptr);
    EXPECT_EQ(LocalFree(local), nullptr);
    EXPECT_EQ(GlobalFree(second), nullptr);
    EXPECT_EQ(GetFreeSpace(0), 4000u);
    EXPECT_EQ(GlobalFree(first), nullptr);
    EXPECT_EQ(GetFreeSpace(0), 10000u);
    // Zero is a real limit, not a sign for no limit, so even one byte is refused.
    setenv("QRV_GLOBAL_LIMIT", "0", 1);
    EXPECT_EQ(GlobalAlloc(GHND, 1), nullptr);
}

TEST_F(GlobalMemory, LocalBlocksAreTheirOwnHeap) {
    HLOCAL local = LocalAlloc(LPTR, 64);
    ASSERT_NE(local, nullptr);
    auto* data = static_cast<uint8_t*>(LocalLock(local));
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(IsZero(data, 64));
    EXPECT_EQ(LocalSize(local), 64u);
    EXPECT_FALSE(LocalUnlock(local));
    EXPECT_EQ(LocalReAlloc(local, 128, LMEM_MOVEABLE), local);
    EXPECT_EQ(LocalSize(local), 128u);
    // A local handle is no global handle, and the other way round.
    HGLOBAL asGlobal = HandleFromIndex<HGLOBAL>(HandleIndex(local));
    EXPECT_EQ(GlobalLock(asGlobal), nullptr);
    EXPECT_EQ(GlobalFree(asGlobal), asGlobal);
    EXPECT_EQ(LocalFree(local), nullptr);
    EXPECT_EQ(LocalFree(local), local);
    EXPECT_EQ(LocalLock(nullptr), nullptr);
}

TEST_F(GlobalMemory, CopiesOverlappingBytes) {
    char text[] = "abcdefgh";
    // Source bytes 0 to 4 overlap target bytes 2 to 6. A plain forward byte copy would read bytes
    // it had already overwritten and give "abababah".
    hmemcpy(text + 2, text, 5);
    EXPECT_STREQ(text, "ababcdeh");
    hmemcpy(text, "zz", 0);
    EXPECT_STREQ(text, "ababcdeh");
}

}  // namespace
