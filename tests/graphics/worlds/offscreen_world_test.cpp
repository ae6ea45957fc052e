// tests/graphics/worlds/offscreen_world_test.cpp: worlds created, sized, drawn
// into, drawn into ports, copied, compressed and rebuilt at each depth code.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

constexpr int16_t kAllDepths[] = {kDepthBlackWhite, kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions};

// Both pictures are four rows of six pixels and end in a blank row, which the compressed copy
// trims; the content rectangle checked below depends on that.
const std::string kCheckers = Rows({"#.#.#.", ".#.#.#", "##..##", "......"});
const std::string kColors = Rows({"#rgb..", ".#rgb.", "..#rgb", "......"});

// What to paint into a world of the depth: one-bit worlds have no colours.
const std::string& PictureFor(int16_t depthCode) { return depthCode == kDepthBlackWhite ? kCheckers : kColors; }

}  // namespace

// The rows fit one rule: the left edge rounds down to a whole unit, and the width asked for, plus
// a unit less one, rounds up to whole units from there. With a unit of 32, columns 40 to 70 start
// at 32, and 30 + 31 = 61 rounds up to 64, so they end at 96. Top and bottom stay as asked.
TEST_F(Worlds, AlignsBoundsToWholeUnitsOfTheDepth) {
    struct Row {
        int16_t depthCode;
        CoordRect bounds;
        CoordRect aligned;
    };
    const Row rows[] = {
        {kDepthBlackWhite, {0, 0, 4, 100}, {0, 0, 4, 160}},  // the span plus a unit passes 128
        {kDepthBlackWhite, {0, 0, 4, 97}, {0, 0, 4, 128}},
        {kDepthBlackWhite, {2, 40, 5, 70}, {2, 32, 5, 96}},
        {kDepthColor256, {0, 3, 2, 20}, {0, 0, 2, 24}},
        {kDepthColor16, {0, 5, 2, 9}, {0, 0, 2, 32}},
        {kDepthColor16, {0, 0, 2, 17}, {0, 0, 2, 32}},
        {kDepthColor16, {0, 0, 2, 16}, {0, 0, 2, 32}},  // even a whole unit gets one more
        {kDepthColor16, {0, 0, 2, 1}, {0, 0, 2, 16}},
        {kDepthThousands, {0, 1, 2, 6}, {0, 0, 2, 8}},
        {kDepthMillions, {0, 0, 2, 8}, {0, 0, 2, 12}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.depthCode);
        Handle world = MakeWorld(row.bounds, row.depthCode);
        const CoordRect& aligned = WorldData(world)->alignedBounds;
        EXPECT_EQ(aligned.top, row.aligned.top);
        EXPECT_EQ(aligned.left, row.aligned.left);
        EXPECT_EQ(aligned.bottom, row.aligned.bottom);
        EXPECT_EQ(aligned.right, row.aligned.right);
    }
}

// The size is cut from the right and the bottom, never by moving the corner. The products stay
// below 3,999,992 pixels: 1997 by 2000 is 3,994,000 and 3996 by 1000 is 3,996,000. The last row is
// far below the budget and keeps its size.
TEST_F(Worlds, ClampsBoundsPastThePixelBudgetKeepingTheTopLeftCorner) {
    struct Row {
        int16_t depthCode;
        CoordRect rect;
        int16_t width;
        int16_t height;
    };
    const Row rows[] = {
        // Both sides past 2,000: 2,000 rows and (3,999,992 - overhead) / 2,000 columns.
        {kDepthBlackWhite, {10, 20, 2510, 3020}, 1997, 2000},
        {kDepthColor256, {10, 20, 2510, 3020}, 1994, 2000},
        {kDepthMillions, {10, 20, 2510, 3020}, 1988, 2000},
        // Only the width is long: the height stays, the width shrinks.
        {kDepthBlackWhite, {0, 0, 1000, 5000}, 3996, 1000},
        // Only the height is long; the overhead counts the rows asked for.
        {kDepthBlackWhite, {0, 0, 5000, 1000}, 1000, 3989},
        {kDepthColor256, {0, 0, 100, 200}, 200, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rect.right);
        // Made here instead of by MakeWorld, because the world has to be cleared before it is
        // given bounds; the next line adds it to the fixture's list.
        Handle world = NewOffscreenWorld();
        worlds.push_back(world);
        // A held world takes its bounds without building a bitmap.
        ClearOffscreenWorld(world);
        SetOffscreenWorldBounds(world, &row.rect, row.depthCode);
        CoordRect bounds;
        GetOffscreenWorldBounds(world, &bounds);
        EXPECT_EQ(bounds.top, row.rect.top);
        EXPECT_EQ(bounds.left, row.rect.left);
        EXPECT_EQ(bounds.right - bounds.left, row.width);
        EXPECT_EQ(bounds.bottom - bounds.top, row.height);
    }
}

// On this fixture's display a world uses the very depth it was asked for at all five codes; the
// 8-bit screen tests at the end show the other case.
TEST_F(Worlds, KeepWhatIsDrawnIntoThemAtEachDepth) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        Handle world = MakeWorld({0, 0, 4, 6}, depth);
        EXPECT_EQ(WorldUsedDepth(world), depth);
        EXPECT_EQ(Picture(world), Rows({"......", "......", "......", "......"})) << "a new world is white";
        Paint(world, PictureFor(depth));
        EXPECT_EQ(Picture(world), PictureFor(depth));
    }
}

// The bounds start away from the origin, so the content rectangle must be in the world's own
// coordinates: three inked rows from top 3 end at 6.
TEST_F(Worlds, ComeBackFromTheirCompressedCopyAtEachDepth) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        Handle world = MakeWorld({3, 5, 7, 11}, depth);
        Paint(world, PictureFor(depth));
        // More than a query: asking makes the compressed copy of a live world and leaves the world
        // held. Other tests call it for that effect alone.
        EXPECT_TRUE(WorldHasStoredPixels(world));
        EXPECT_EQ(WorldState(world), kWorldHeld);
        EXPECT_EQ(WorldData(world)->pixelBits.bitmap != nullptr, true) << "compressing keeps the bitmap";
        CoordRect content;
        GetOffscreenWorldContentRect(world, &content);
        EXPECT_EQ(content.top, 3);
        EXPECT_EQ(content.bottom, 6) << "the blank last row is trimmed";
        // The next lock rebuilds the bitmap from the copy.
        ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
        EXPECT_EQ(Picture(world), PictureFor(depth));
        // Reading the picture locked the world, and that made it live again.
        EXPECT_EQ(WorldState(world), kWorldLive);
    }
}

// At four bytes a pixel, 4200 columns already take 16,800 bytes a row, past 16,384. At 32000
// columns the one-byte and two-byte depths pass it too.
TEST_F(Worlds, WorldsWiderThan16KBARowComeBackFromTheirCopyAndDrawAtEachDepth) {
    for (const int16_t kWide : {int16_t{4200}, int16_t{32000}})
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(testing::Message() << kWide << " wide at depth " << depth);
        const bool isOneBit = depth == kDepthBlackWhite;
        std::string top(kWide, '.');
        std::string bottom(kWide, '.');
        top[0] = '#';
        top[kWide - 1] = isOneBit ? '#' : 'r';
        bottom[kWide / 2] = isOneBit ? '#' : 'g';
        bottom[kWide - 2] = '#';
        // Steps of 7 visit all four letters, since x % 4 runs 0, 3, 2, 1 from x = 100: r, #, b, g.
        // Stopping short of the last 300 columns leaves a long blank run before the mark at the
        // right end.
        for (int x = 100; x < kWide - 300; x += 7) top[static_cast<size_t>(x)] = isOneBit ? '#' : "rgb#"[x % 4];
        const std::string picture = top + "\n" + bottom;
        Handle world = MakeWorld({0, 0, 2, kWide}, depth);
        EXPECT_EQ(WorldData(world)->bounds.right, kWide);
        Paint(world, picture);
        ASSERT_TRUE(WorldHasStoredPixels(world));
        EXPECT_GT(WorldData(world)->headerSize, 0);
        ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
        EXPECT_EQ(Picture(world), picture);

        // Through a stack file's bytes into another world.
        Handle stack = AllocateHandle(0);
        CoordRect content{};
        int16_t storedDepth = 0;
        const int32_t size = WriteOffscreenWorldPixels(world, stack, 0, &content, &storedDepth, false, false);
        ASSERT_GT(size, 0);
        // The receiving world starts as one pixel at one bit, so colours can match only if the
        // stored depth handed over replaces its own.
        Handle read = MakeWorld({0, 0, 1, 1}, kDepthBlackWhite);
        SetWorldStoredPixels(stack, 0, size, storedDepth, &content, read);
        EXPECT_EQ(Picture(read, CoordRect{0, 0, 2, kWide}), picture);
        FreeHandle(stack);

        // Drawn into a port, its right end lands where it belongs.
        Handle target = MakeWorld({0, 0, 2, 8}, kDepthMillions);
        // The last eight columns hold only two marks, the top row's in the final column and the
        // bottom row's one column before it, so a shift of a single pixel would show.
        const CoordRect from{0, static_cast<int16_t>(kWide - 8), 2, kWide};
        const CoordRect to{0, 0, 2, 8};
        BeginWorldDrawing(target);
        DrawOffscreenWorld(world, &from, &to, kModeCopy);
        EndWorldDrawing();
        EXPECT_EQ(Picture(target), picture.substr(kWide - 8, 8) + "\n" + bottom.substr(kWide - 8, 8));
    }
}

// Aligning rounds the right edge up, and from 32767 that would leave the range of a 16-bit
// coordinate. The bounds are therefore cut to a limit that leaves room for the rounding.
TEST_F(Worlds, BoundsAtTheEdgeOfCoordinatesAreCutSoThatTheirAlignedBoundsFit) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        Handle world = MakeWorld({0, 0, 2, 32767}, depth);
        const OffscreenWorld* data = WorldData(world);
        EXPECT_EQ(data->bounds.right, kWorldRightLimit);
        EXPECT_GE(data->alignedBounds.right, data->bounds.right);
        const CoordRect end{0, static_cast<int16_t>(kWorldRightLimit - 4), 2, kWorldRightLimit};
        // The returned handle shows that the world's drawing level was opened, so the pixel set
        // next goes into this world and not another port.
        ASSERT_EQ(BeginWorldDrawing(world), world);
        SetPixel(CurrentPort()->dc, kWorldRightLimit - 1, 1, RGB(0, 0, 0));
        EndWorldDrawing();
        ASSERT_TRUE(WorldHasStoredPixels(world));
        ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
        // Only the last four columns are read; the pixel has to survive compression and rebuilding
        // in the very last one.
        EXPECT_EQ(Picture(world, end), Rows({"....", "...#"}));
    }
}

// With every pixel white there is nothing left after trimming, so the request for a copy answers
// false and the size stays 0.
TEST_F(Worlds, ABlankWorldStoresNothing) {
    Handle world = MakeWorld({0, 0, 4, 6}, kDepthMillions);
    EXPECT_FALSE(WorldHasStoredPixels(world));
    EXPECT_EQ(CompressedPixelsSize(world), 0);
    CoordRect content{1, 1, 1, 1};
    GetOffscreenWorldContentRect(world, &content);
    EXPECT_TRUE(RectIsEmpty(content));
}

TEST_F(Worlds, DrawIntoThePortAtEachDepthClippedToTheirBounds) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        Handle source = MakeWorld({0, 0, 4, 6}, depth);
        Paint(source, PictureFor(depth));
        Handle target = MakeWorld({0, 0, 5, 8}, kDepthMillions);
        BeginWorldDrawing(target);
        // The source rectangle reaches past the world: only its part inside
        // is drawn, moved with it.
        const CoordRect from{-1, -1, 3, 5};
        const CoordRect to{1, 2, 5, 8};
        DrawOffscreenWorld(source, &from, &to, kModeCopy);
        EndWorldDrawing();
        const std::string expected = depth == kDepthBlackWhite
                                         ? Rows({"........", "........", "...#.#.#", "....#.#.", "...##..#"})
                                         : Rows({"........", "........", "...#rgb.", "....#rgb", ".....#rg"});
        EXPECT_EQ(Picture(target), expected);
        EXPECT_EQ(DcSlotsInUse(), 0);
    }
}

// Goes from no free slot, through one free slot, to all free. Each stage relies on the target
// being left as the stage before shows.
TEST_F(Worlds, WithEveryDCSlotHeldATransferDrawsNothingAndTheProgramGoesOn) {
    Handle source = MakeWorld({0, 0, 2, 2}, kDepthMillions);
    Paint(source, Rows({"#r", "g#"}));
    Handle target = MakeWorld({0, 0, 2, 2}, kDepthMillions);
    PixelBits held[kDcSlotCount]{};
    PixelBits* slots[kDcSlotCount]{};
    for (int i = 0; i < kDcSlotCount; ++i) {
        held[i].bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
        slots[i] = BorrowDcSlot(&held[i], WorkPixelBits(kWorkMask));
        ASSERT_NE(slots[i], nullptr);
    }
    PixelBits extra{};
    extra.bitmap = CreateBitmap(1, 1, 1, 1, nullptr);
    // The borrow past the last slot answers null, which proves the pool is exhausted before any
    // drawing is tried.
    EXPECT_EQ(BorrowDcSlot(&extra, WorkPixelBits(kWorkMask)), nullptr);
    const CoordRect all{0, 0, 2, 2};
    BeginWorldDrawing(target);
    DrawOffscreenWorld(source, &all, &all, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"..", ".."}));
    // With one slot free the source takes it: a transfer through a mask that
    // finds none for the mask draws nothing rather than draw unmasked.
    ReturnDcSlot(slots[0], WorkPixelBits(kWorkMask));
    // Cleared so that the loop further down does not hand the same slot back twice.
    slots[0] = nullptr;
    Handle mask = MakeWorld({0, 0, 2, 2}, kDepthBlackWhite);
    Paint(mask, Rows({"##", "##"}));
    BeginWorldDrawing(target);
    DrawOffscreenWorldThroughMask(source, mask, &all, &all, kModeAdMin, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"..", ".."}));
    // The transfer that gave up has returned the slot it took for the source; only the slots held
    // by this test remain in use.
    EXPECT_EQ(DcSlotsInUse(), kDcSlotCount - 1);
    for (PixelBits* slot : slots) ReturnDcSlot(slot, WorkPixelBits(kWorkMask));
    EXPECT_EQ(DcSlotsInUse(), 0);
    BeginWorldDrawing(target);
    DrawOffscreenWorldThroughMask(source, mask, &all, &all, kModeAdMin, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"#r", "g#"})) << "with slots, the minimum of white and the source";
    // The masked draw already left the same picture as the copy below should give, so the target
    // is whitened to make the copy prove itself.
    Paint(target, Rows({"..", ".."}));
    BeginWorldDrawing(target);
    DrawOffscreenWorld(source, &all, &all, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"#r", "g#"}));
    // The bitmaps are deleted only after all slots have been returned, so no borrowed slot still
    // refers to one.
    for (PixelBits& bits : held) DeleteObject(bits.bitmap);
    DeleteObject(extra.bitmap);
}

// Unlike the clipped case, the rectangles differ in size: the 2 by 2 world is stretched and each
// of its pixels becomes a 2 by 2 block.
TEST_F(Worlds, AScaledDrawIsNotClippedToTheWorld) {
    Handle source = MakeWorld({0, 0, 2, 2}, kDepthMillions);
    Paint(source, Rows({"#.", ".#"}));
    Handle target = MakeWorld({0, 0, 4, 4}, kDepthMillions);
    BeginWorldDrawing(target);
    const CoordRect from{0, 0, 2, 2};
    const CoordRect to{0, 0, 4, 4};
    DrawOffscreenWorld(source, &from, &to, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"##..", "##..", "..##", "..##"}));
}

// A cleared world has neither bitmap content nor a copy and counts as white. Copying white erases,
// while the other two modes would change nothing, so the draw can leave the world unlocked; a lock
// would have made it live.
TEST_F(Worlds, AnEmptyHeldWorldErasesInCopyModeAndDrawsNothingInTheOthers) {
    Handle target = MakeWorld({0, 0, 2, 4}, kDepthMillions);
    Handle empty = MakeWorld({0, 0, 2, 4}, kDepthMillions);
    ClearOffscreenWorld(empty);
    const CoordRect rect{0, 0, 2, 4};
    for (int16_t mode : {kModeOr, kModeBic}) {
        SCOPED_TRACE(mode);
        Paint(target, Rows({"####", "####"}));
        BeginWorldDrawing(target);
        DrawOffscreenWorld(empty, &rect, &rect, mode);
        EndWorldDrawing();
        EXPECT_EQ(Picture(target), Rows({"####", "####"}));
        EXPECT_EQ(WorldState(empty), kWorldHeld) << "not locked";
    }
    BeginWorldDrawing(target);
    // The target is still black from the last pass of the loop, so only columns 1 and 2 of the
    // drawn part turn white.
    const CoordRect part{0, 1, 2, 3};
    DrawOffscreenWorld(empty, &part, &part, kModeCopy);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"#..#", "#..#"}));
}

TEST_F(Worlds, RebuildWhiteWhenGivenBoundsAgainAndComeBackOnlyFromACopy) {
    Handle world = MakeWorld({0, 0, 2, 4}, kDepthMillions);
    Paint(world, Rows({"#..#", ".##."}));
    const CoordRect same{0, 0, 2, 4};
    // Even unchanged bounds rebuild the bitmap, and since no copy has been made the painted pixels
    // are lost.
    SetOffscreenWorldBounds(world, &same, kDepthMillions);
    EXPECT_EQ(Picture(world), Rows({"....", "...."}));
    Paint(world, Rows({"#..#", ".##."}));
    // Called only to make the compressed copy, from which the same bounds call now restores the
    // pixels.
    WorldHasStoredPixels(world);
    SetOffscreenWorldBounds(world, &same, kDepthMillions);
    EXPECT_EQ(Picture(world), Rows({"#..#", ".##."}));
}

// Red and blue both become black at one bit, so "#r..b#" turns into "##..##".
TEST_F(Worlds, ChangeDepthConvertingTheirPixels) {
    Handle world = MakeWorld({0, 0, 2, 6}, kDepthMillions);
    Paint(world, Rows({"#r..b#", ".#..#."}));
    SetOffscreenWorldDepth(world, kDepthBlackWhite);
    EXPECT_EQ(WorldUsedDepth(world), kDepthBlackWhite);
    EXPECT_EQ(OffscreenWorldDepth(world), kDepthBlackWhite);
    EXPECT_EQ(CompressedPixelsSize(world), 0) << "the copy goes once the bitmap holds the pixels";
    EXPECT_EQ(Picture(world), Rows({"##..##", ".#..#."}));
    // Going back to the deeper code cannot recover the colours; the picture stays black and white.
    SetOffscreenWorldDepth(world, kDepthMillions);
    EXPECT_EQ(Picture(world), Rows({"##..##", ".#..#."}));
}

TEST_F(Worlds, KeepTheirDepthWhenTheSupportedCodeIsTheOneAskedBefore) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthColor256);
    Paint(world, Rows({"#r......", "........"}));
    SetOffscreenWorldDepth(world, kDepthColor256);
    // Checked without reading the picture first, because a read locks the world and would make it
    // live whatever had happened before.
    EXPECT_EQ(WorldState(world), kWorldLive) << "nothing was compressed";
    EXPECT_EQ(CompressedPixelsSize(world), 0);
}

// The destination starts at one pixel and a different depth, so size, depth and pixels must all
// come from the source.
TEST_F(Worlds, CopyTheirPixelsCopyAndFieldsAtEachDepth) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        Handle source = MakeWorld({1, 2, 5, 8}, depth);
        Paint(source, PictureFor(depth));
        WorldHasStoredPixels(source);
        PixelBits bits;
        // Held locked across the copy so that the source's lock count is 1 and can be recognised
        // in the destination.
        LockOffscreenWorld(source, &bits);
        Handle destination = MakeWorld({0, 0, 1, 1}, depth == kDepthBlackWhite ? kDepthMillions : kDepthBlackWhite);
        CopyOffscreenWorld(source, destination);
        EXPECT_EQ(WorldData(destination)->lockCount, 1) << "the lock count is copied with the other fields";
        EXPECT_EQ(WorldUsedDepth(destination), depth);
        // Bitmap and compressed copy are duplicated, not shared, so each world has its own to
        // release.
        EXPECT_NE(WorldData(destination)->pixelBits.bitmap, WorldData(source)->pixelBits.bitmap);
        EXPECT_NE(WorldData(destination)->compressedPixels, WorldData(source)->compressedPixels);
        // The sizes must agree before the comparison, which reads the source's size from both
        // blocks.
        ASSERT_EQ(CompressedPixelsSize(destination), CompressedPixelsSize(source));
        EXPECT_EQ(std::memcmp(HandleData(WorldData(destination)->compressedPixels),
                              HandleData(WorldData(source)->compressedPixels),
                              static_cast<size_t>(CompressedPixelsSize(source))),
                  0);
        UnlockOffscreenWorld(source);
        // The destination was never locked by a call, but it took over the count of 1 and needs
        // its own unlock to balance it.
        UnlockOffscreenWorld(destination);
        EXPECT_EQ(Picture(destination), PictureFor(depth));
    }
}

TEST_F(Worlds, AnswerTheColorIndexOfAPixelCountingTheRightAndBottomEdgesInside) {
    Handle world = MakeWorld({0, 0, 2, 6}, kDepthMillions);
    Paint(world, Rows({"#.....", "......"}));
    // Beyond the bounds but inside the bitmap, which is 12 pixels wide.
    BeginWorldDrawing(world);
    // Drawing is normally clipped to the bounds; without the clip region the black pixels at
    // columns 6 and 7 reach the spare part of the bitmap.
    SelectClipRgn(CurrentPort()->dc, nullptr);
    SetPixel(CurrentPort()->dc, 6, 0, RGB(0, 0, 0));
    SetPixel(CurrentPort()->dc, 7, 0, RGB(0, 0, 0));
    EndWorldDrawing();
    EXPECT_EQ(GetOffscreenWorldPixel(world, 0, 0), 255);
    EXPECT_EQ(GetOffscreenWorldPixel(world, 1, 0), 0);
    EXPECT_EQ(GetOffscreenWorldPixel(world, 6, 0), 255) << "the right edge counts as inside";
    // Zero is both the index of white and the answer for a point outside. Column 7 was therefore
    // painted black: had it counted as inside, the answer would be 255.
    EXPECT_EQ(GetOffscreenWorldPixel(world, 7, 0), 0) << "one beyond is outside";
    EXPECT_EQ(GetOffscreenWorldPixel(world, -1, 0), 0);
    EXPECT_EQ(GetOffscreenWorldPixel(world, 0, 3), 0);
    EXPECT_EQ(GetOffscreenWorldPixel(nullptr, 0, 0), 0);
}

// The rectangle starts non-empty so that the check shows it being emptied. The draw, compress and
// dispose calls have no result to compare; they only have to return.
TEST_F(Worlds, AcceptANullWorldEverywhere) {
    CoordRect rect{1, 2, 3, 4};
    GetOffscreenWorldBounds(nullptr, &rect);
    EXPECT_TRUE(RectIsEmpty(rect));
    EXPECT_EQ(OffscreenWorldDepth(nullptr), DisplayDepthCode());
    EXPECT_EQ(OffscreenWorldHandleSize(nullptr, 0, 0), 0);
    EXPECT_EQ(BeginWorldDrawing(nullptr), nullptr);
    EXPECT_EQ(EndWorldDrawing(), nullptr) << "no level is open";
    DrawOffscreenWorld(nullptr, &rect, &rect, kModeCopy);
    CompressOffscreenWorld(nullptr);
    DisposeOffscreenWorld(nullptr);
    EXPECT_FALSE(WorldHasStoredPixels(nullptr));
}

TEST_F(Worlds, LeaveTheWorldListWhenDisposed) {
    // Not added to the fixture's list, since the test disposes of it itself. It is the first world
    // made here and takes slot 0.
    Handle world = NewOffscreenWorld();
    const Handle* slots = static_cast<const Handle*>(HandleData(WorldList()));
    EXPECT_EQ(slots[0], world);
    DisposeOffscreenWorld(world);
    // The list's data is fetched again after the disposal, so the check does not depend on an
    // earlier pointer still being good.
    slots = static_cast<const Handle*>(HandleData(WorldList()));
    EXPECT_EQ(slots[0], nullptr);
}

// Runs the same fixture against a display of 8 bits a pixel, where the deeper codes cannot be
// shown as asked.
class WorldsOn8BitScreen : public Worlds {
protected:
    int ScreenDepth() const override { return 8; }
};

// Covers just the two depths this display can use as they are; the bitmap is released so that the
// last picture has to come from the copy.
TEST_F(WorldsOn8BitScreen, KeepTheirPixelsAndComeBackFromTheirCopy) {
    for (int16_t depth : {kDepthBlackWhite, kDepthColor256}) {
        SCOPED_TRACE(depth);
        Handle world = MakeWorld({0, 0, 4, 6}, depth);
        Paint(world, PictureFor(depth));
        EXPECT_EQ(Picture(world), PictureFor(depth));
        WorldHasStoredPixels(world);
        ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
        EXPECT_EQ(Picture(world), PictureFor(depth));
    }
}

// The two answers part here: the depth asked for is remembered as given, while the bitmap is built
// at the 256-colour depth of the display.
TEST_F(WorldsOn8BitScreen, TakeTheDisplaysDepthForDepthsItCannotShow) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    EXPECT_EQ(OffscreenWorldDepth(world), kDepthMillions);
    EXPECT_EQ(WorldUsedDepth(world), kDepthColor256);
}
