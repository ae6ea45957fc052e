// tests/graphics/worlds/world_memory_test.cpp: worlds giving up their bitmaps when
// memory runs low, and the compressed copy the paint layer writes and reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "platform/kernel/global_memory.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Drives offscreen worlds between a live bitmap and a compressed copy, and checks that the pixels
// survive the change. Memory pressure comes from an environment variable that caps global memory,
// or from calling the purge callback directly. The remaining tests write a world's compressed
// pixels into a handle at an offset and load them into another world, including ranges and bytes
// that must be refused. Reading a picture from a held world is what brings its bitmap back.
const std::string kPicture = Rows({"#r..b#..", ".#gg#...", "........", "b......#"});

// The limit lives in the process environment and would outlast a test, so 0 removes the variable
// altogether.
void SetGlobalLimit(int64_t bytes) {
    if (bytes == 0) {
        unsetenv("QRV_GLOBAL_LIMIT");
    } else {
        setenv("QRV_GLOBAL_LIMIT", std::to_string(bytes).c_str(), 1);
    }
}

// The bytes of live global blocks, read under a passing limit.
int64_t LiveGlobalBytes() {
    // Free space under a known limit gives the live bytes by subtraction: 1073000000 free of
    // 1073741824 means 741824 in use. The limit is gone again on return, so callers set their own
    // afterwards.
    constexpr int64_t kProbeLimit = int64_t{1} << 30;
    SetGlobalLimit(kProbeLimit);
    int64_t live = kProbeLimit - static_cast<int64_t>(GetFreeSpace(0));
    SetGlobalLimit(0);
    return live;
}

class WorldsUnderPressure : public Worlds {
protected:
    void TearDown() override {
        // The limit and the fatal mode are reset before the worlds are disposed, so this happens
        // even when an assertion ended the test early.
        SetGlobalLimit(0);
        SetMemoryFatalMode(1);
        Worlds::TearDown();
    }
    // A world whose bitmap holds the pixels and whose copy backs them up.
    Handle IdleWorldWithBackup() {
        Handle world = MakeWorld({0, 0, 4, 8}, kDepthMillions);
        Paint(world, kPicture);
        // This query and the lock pair after it are what a merely painted world lacks; without
        // them CompressIdleWorld refuses it. The unlock leaves the world idle, and so open to
        // compression.
        EXPECT_TRUE(WorldHasStoredPixels(world));
        PixelBits bits;
        LockOffscreenWorld(world, &bits);
        UnlockOffscreenWorld(world);
        EXPECT_EQ(WorldState(world), kWorldLive);
        return world;
    }
};

}  // namespace

TEST_F(WorldsUnderPressure, AFailingAllocationCompressesIdleWorldsWhichComeBackWhole) {
    Handle world = IdleWorldWithBackup();
    Handle locked = IdleWorldWithBackup();
    PixelBits bits;
    LockOffscreenWorld(locked, &bits);
    // With the fatal mode off, a failed allocation comes back as null and the test can go on.
    SetMemoryFatalMode(0);
    // The request is ten times the headroom, and a bitmap of 32 pixels cannot make up the gap, so
    // the allocation fails although the idle world has given up its bitmap.
    SetGlobalLimit(LiveGlobalBytes() + 100000);
    Handle big = AllocateHandle(1000000);
    SetGlobalLimit(0);
    EXPECT_EQ(big, nullptr);
    EXPECT_EQ(WorldState(world), kWorldHeld);
    EXPECT_EQ(WorldData(world)->pixelBits.bitmap, nullptr) << "the bitmap went back";
    EXPECT_EQ(WorldState(locked), kWorldLive) << "a locked world is left alone";
    UnlockOffscreenWorld(locked);
    EXPECT_EQ(Picture(world), kPicture);
    EXPECT_EQ(WorldState(world), kWorldLive);
}

TEST_F(WorldsUnderPressure, WritingIntoAHandleThatCannotGrowAnswersTheMemoryError) {
    Handle world = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    Paint(world, kPicture);
    // The size-only pass takes a null handle and returns the number of bytes a real write would
    // add.
    const int32_t size = WriteOffscreenWorldPixels(world, nullptr, 0, nullptr, nullptr, true, false);
    ASSERT_GT(size, 0);
    Handle stack = AllocateHandle(4);
    SetMemoryFatalMode(0);
    SetGlobalLimit(LiveGlobalBytes() + 100000);
    CoordRect content{};
    int16_t depth = 0;
    // Writing at offset 50000000 would need the handle to grow far past the 100000 bytes of
    // headroom. The error is returned and the handle keeps its 4 bytes, so the same write at
    // offset 4 works once the limit is lifted.
    EXPECT_EQ(WriteOffscreenWorldPixels(world, stack, 50000000, &content, &depth, false, false), kMemNotEnough);
    SetGlobalLimit(0);
    EXPECT_EQ(HandleSize(stack), 4);
    EXPECT_EQ(WriteOffscreenWorldPixels(world, stack, 4, &content, &depth, false, false), 4 + size);
    FreeHandle(stack);
}

TEST_F(WorldsUnderPressure, ThePurgeGoesRoundTheListOfferingTheCursorsWorldLast) {
    Handle a = IdleWorldWithBackup();
    Handle b = IdleWorldWithBackup();
    Handle c = IdleWorldWithBackup();
    // With a, b and c in the list and the cursor at a, the calls compress b, then c, then a.
    EXPECT_EQ(WorldPurgeCallback(0, 0), 1);
    EXPECT_EQ(WorldState(b), kWorldHeld) << "the search starts after the cursor at 0";
    EXPECT_EQ(WorldPurgeCallback(0, 0), 1);
    EXPECT_EQ(WorldState(c), kWorldHeld);
    EXPECT_EQ(WorldPurgeCallback(0, 0), 1);
    EXPECT_EQ(WorldState(a), kWorldHeld);
    // Only the world at the cursor can be compressed again: offered last.
    PixelBits bits;
    // Locking a held world restores its bitmap, so a is live and idle again while b and c stay
    // held.
    LockOffscreenWorld(a, &bits);
    UnlockOffscreenWorld(a);
    EXPECT_EQ(WorldPurgeCallback(0, 0), 1);
    EXPECT_EQ(WorldState(a), kWorldHeld);
    EXPECT_EQ(WorldPurgeCallback(0, 0), 0) << "no world is live";
    EXPECT_EQ(Picture(a), kPicture);
    EXPECT_EQ(Picture(b), kPicture);
    EXPECT_EQ(Picture(c), kPicture);
}

TEST_F(WorldsUnderPressure, ThePurgeRefusesWorldsWithoutABackupOrWithOtherDepths) {
    Handle plain = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    Paint(plain, kPicture);
    EXPECT_FALSE(CompressIdleWorld(plain)) << "no copy: the bitmap is the only place of the pixels";
    Handle converted = IdleWorldWithBackup();
    // The world now asks for another depth than its bitmap has, which alone makes it unfit
    // although its backup is present.
    WorldData(converted)->requestedDepth = kDepthColor256;
    EXPECT_FALSE(CompressIdleWorld(converted));
    EXPECT_EQ(WorldPurgeCallback(0, 0), 0);
    EXPECT_EQ(WorldState(plain), kWorldLive);
}

TEST_F(Worlds, WriteTheirCopyForTheStackAndReadItBack) {
    // Bounds away from the origin show that the content rectangle carries the world's own
    // coordinates, left 20 and right 28.
    Handle world = MakeWorld({10, 20, 14, 28}, kDepthMillions);
    Paint(world, kPicture);
    CoordRect content{};
    // A value that is no result of the call, so an untouched depth can be recognised.
    int16_t depth = -9;
    int32_t size = WriteOffscreenWorldPixels(world, nullptr, 0, &content, &depth, true, false);
    EXPECT_EQ(depth, -9) << "the size-only pass leaves the depth alone";
    ASSERT_GT(size, 0);
    Handle stack = AllocateHandle(6);
    // The return value is the end offset, the 6 bytes already there plus the pixels, and the
    // handle grows to exactly that.
    EXPECT_EQ(WriteOffscreenWorldPixels(world, stack, 6, &content, &depth, false, false), 6 + size);
    EXPECT_EQ(HandleSize(stack), 6 + size);
    EXPECT_EQ(depth, kDepthMillions);
    EXPECT_EQ(content.left, 20);
    EXPECT_EQ(content.right, 28);

    // The reader starts as one black-and-white pixel, so its later size and depth must come from
    // the stored data.
    Handle read = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
    SetWorldStoredPixels(stack, 6, size, depth, &content, read);
    EXPECT_EQ(WorldState(read), kWorldHeld);
    EXPECT_EQ(WorldUsedDepth(read), kDepthMillions);
    EXPECT_EQ(Picture(read), kPicture);

    Handle pinned = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
    // The top bit of the depth word asks for a pinned world, and the cast folds the wider int back
    // to 16 bits.
    SetWorldStoredPixels(stack, 6, size, static_cast<int16_t>(depth | 0x8000), &content, pinned);
    EXPECT_EQ(WorldState(pinned), kWorldPinned);
    DiscardWorldBackup(pinned);
    EXPECT_EQ(CompressedPixelsSize(pinned), size) << "a pinned world keeps its only copy";
    FreeHandle(stack);
}

TEST_F(Worlds, StoredPixelsFromOutsideTheirBlockOrDamagedLeaveTheWorldWhite) {
    Handle world = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    Paint(world, kPicture);
    CoordRect content{};
    int16_t depth = 0;
    int32_t size = WriteOffscreenWorldPixels(world, nullptr, 0, nullptr, nullptr, true, false);
    Handle stack = AllocateHandle(0);
    WriteOffscreenWorldPixels(world, stack, 0, &content, &depth, false, false);
    struct Row {
        const char* name;
        int32_t offset;
        int32_t size;
    };
    // The block holds exactly size bytes. Reading size bytes from offset 4 would therefore run 4
    // bytes over, and offset size + 1 already starts outside.
    const Row rows[] = {
        {"past the end", 4, size},
        {"negative offset", -4, size},
        {"negative size", 0, -1},
        {"offset past the block", size + 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle read = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
        SetWorldStoredPixels(stack, row.offset, row.size, depth, &content, read);
        EXPECT_EQ(CompressedPixelsSize(read), 0);
        // The content rectangle is still applied: the one-pixel world has become 4 rows of 8, all
        // white.
        EXPECT_EQ(Picture(read), Rows({"........", "........", "........", "........"}));
    }
    // Bytes that are no stream at all decode to nothing.
    std::vector<uint8_t> junk(static_cast<size_t>(size), 0x83);
    // The junk has the full expected length, so the range is valid and only the decoding can fail.
    Handle damaged = HandleFromBytes(junk.data(), size);
    Handle read = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
    SetWorldStoredPixels(damaged, 0, size, depth, &content, read);
    EXPECT_EQ(Picture(read), Rows({"........", "........", "........", "........"}));
    FreeHandle(damaged);
    FreeHandle(stack);
}

TEST_F(Worlds, StoredPixelsOverAHugeRectangleGetBoundsWithinTheBudget) {
    Handle world = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    Paint(world, kPicture);
    Handle stack = AllocateHandle(0);
    CoordRect content{};
    int16_t depth = 0;
    int32_t size = WriteOffscreenWorldPixels(world, stack, 0, &content, &depth, false, false);
    const CoordRect huge{0, 0, 32000, 32000};
    Handle read = NewOffscreenWorld();
    // Made without MakeWorld, so it is added to the list by hand for teardown to dispose of.
    worlds.push_back(read);
    // 32000 by 32000 is 1024000000 pixels, far more than the 32 that are stored, so the bounds are
    // cut down instead of taken as given.
    SetWorldStoredPixels(stack, 0, size, depth, &huge, read);
    CoordRect bounds;
    GetOffscreenWorldBounds(read, &bounds);
    EXPECT_EQ(bounds.bottom, 2000);
    EXPECT_LE(int64_t{bounds.right} * bounds.bottom, kWorldPixelBudget);
    FreeHandle(stack);
}
