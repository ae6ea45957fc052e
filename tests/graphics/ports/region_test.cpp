// tests/graphics/ports/region_test.cpp: rectangular regions, opaque records of
// other shapes, the port's clip at its DC, and the clip stack.
#include <gtest/gtest.h>

#include <cstring>

#include "graphics/graphics_internal.h"
#include "tests/graphics/graphics_fixture.h"

using graphics_test::PortOnBits;
using graphics_test::Rows;

namespace {

class Regions : public graphics_test::GraphicsLayer {};

// A 20-byte record standing for a region of another shape.
Handle OddShapedRegion(const CoordRect& bounds) {
    // The cleared block makes the bytes not set below zero, so two records can be compared byte by
    // byte.
    Handle region = AllocateClearedHandle(20);
    RegionData(region)->size = 20;
    RegionData(region)->bounds = bounds;
    // A mark in the last byte. A copy that stopped after the ten bytes of a rectangular region
    // would miss it.
    static_cast<uint8_t*>(HandleData(region))[19] = 0x5A;
    return region;
}

bool BoundsAre(Handle region, const CoordRect& want) { return RectsEqual(RegionBounds(region), want); }

}  // namespace

TEST_F(Regions, SetRectMakesAnyRecordARectangularOneOfTenBytes) {
    Handle region = OddShapedRegion({1, 2, 3, 4});
    // The arguments run left, top, right, bottom, while a CoordRect starts with the top, so 10,
    // 20, 30, 40 gives {20, 10, 40, 30}. The handle has to shrink along with the size field.
    RegionSetRect(region, 10, 20, 30, 40);
    EXPECT_EQ(HandleSize(region), kRectRegionSize);
    EXPECT_EQ(RegionData(region)->size, kRectRegionSize);
    EXPECT_TRUE(BoundsAre(region, {20, 10, 40, 30}));
    RegionDispose(region);
}

// The destination is resized to the source's 20 bytes before the bytes go over, so the copy works
// for a record whose shape the region code does not interpret.
TEST_F(Regions, CopyTakesTheSourcesSizeAndEveryByte) {
    Handle odd = OddShapedRegion({1, 2, 3, 4});
    Handle copy = RegionNew();
    RegionCopy(odd, copy);
    ASSERT_EQ(HandleSize(copy), 20);
    EXPECT_EQ(std::memcmp(HandleData(copy), HandleData(odd), 20), 0);
    RegionDispose(odd);
    RegionDispose(copy);
}

TEST_F(Regions, IntersectAnswersAllZeroBoundsForDisjointRegionsAndOffsetMovesBounds) {
    Handle a = RegionNew(), b = RegionNew(), out = RegionNew();
    RegionFromRect(a, {0, 0, 10, 10});
    RegionFromRect(b, {20, 20, 30, 30});
    // Filled beforehand to show that a failed intersection still writes its result. The larger top
    // is 20 and the smaller bottom 10, which would make an inverted rectangle; the answer is all
    // zeros instead.
    RegionFromRect(out, {7, 7, 8, 8});
    EXPECT_FALSE(RegionIntersect(a, b, out));
    EXPECT_TRUE(BoundsAre(out, {0, 0, 0, 0}));
    RegionOffset(b, PackPoint(-15, -12));  // dh -15, dv -12
    EXPECT_TRUE(BoundsAre(b, {8, 5, 18, 15}));
    // The result goes into one of its own sources, so both must be read before it is written. {0,
    // 0, 10, 10} and {8, 5, 18, 15} meet in {8, 5, 10, 10}.
    EXPECT_TRUE(RegionIntersect(a, b, a));
    EXPECT_TRUE(BoundsAre(a, {8, 5, 10, 10}));
    EXPECT_TRUE(RegionContainsPoint(CoordPoint{9, 9}, a));
    // Bottom and right edges lie outside a region: v 10 is already past the rows 8 and 9, while v
    // 9 in the check above is inside.
    EXPECT_FALSE(RegionContainsPoint(CoordPoint{10, 9}, a));
    RegionDispose(a);
    RegionDispose(b);
    RegionDispose(out);
}

TEST_F(Regions, RecordingARegionKeepsTheRegionSetBefore) {
    Handle region = RegionNew();
    RegionFromRect(region, {1, 1, 5, 5});
    // Opening answers null and closing leaves the region it is given as it was, so a caller cannot
    // count on getting the recorded shape back.
    EXPECT_EQ(OpenRegionRecording(), nullptr);
    CloseRegionRecording(region);
    EXPECT_TRUE(BoundsAre(region, {1, 1, 5, 5}));
    RegionDispose(region);
}

TEST(DepthTables, GiveEachDepthCodesValuesAndTheOtherColumnForUnknownCodes) {
    struct Row { int16_t code; int16_t bits, storage, pixelMask, layerMask; };
    // Codes 2, -1 and 6 all get the fallback column. Code 3 differs from it just in the layer
    // mask, 15 against 7. For codes 4 and 5 the storage is wider than the depth: 16 bits are kept
    // in 24, and 24 in 32.
    const Row rows[] = {{0, 1, 1, 31, 31}, {1, 8, 8, 7, 7},   {3, 4, 4, 15, 15}, {4, 16, 24, 3, 0},
                        {5, 24, 32, 3, 0}, {2, 4, 4, 15, 7}, {-1, 4, 4, 15, 7}, {6, 4, 4, 15, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(DepthBits(row.code), row.bits);
        EXPECT_EQ(DepthStorageBits(row.code), row.storage);
        EXPECT_EQ(DepthPixelMask(row.code), row.pixelMask);
        EXPECT_EQ(DepthLayerMask(row.code), row.layerMask);
    }
}

class Clip : public PortOnBits {
protected:
    // Paints the whole 12 by 8 port in solid black, so the marks in the picture are exactly the
    // pixels the clip lets through.
    void PaintAll() {
        UseBlackPattern();
        RECT all{0, 0, 12, 8};
        DrawDCShape(port.dc, all, 0, kShapeFillRect);
    }
};

TEST_F(Clip, SetClipToRectLimitsDrawingAtTheDC) {
    SetClipToRect(CoordRect{2, 3, 5, 9});
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{2, 3, 5, 9}));
    PaintAll();
    EXPECT_EQ(Picture(12, 8), Rows({"............", "............", "...######...", "...######...",
                                    "...######...", "............", "............", "............"}));
}

TEST_F(Clip, PushingARectangleThatEnclosesTheClipChangesNothingAndItsPopRestoresNothing) {
    SetClipToRect(CoordRect{2, 2, 6, 6});
    // The tests compare against the depth found here, because entries may already be on the stack
    // when this one starts.
    int32_t depth = ClipStackDepth();
    // {0, 0, 8, 12} encloses the clip {2, 2, 6, 6}, so there is nothing to narrow. An entry is
    // pushed all the same, which keeps every push paired with one pop.
    PushClipRect(CoordRect{0, 0, 8, 12});
    EXPECT_EQ(ClipStackDepth(), depth + 1);
    // Whatever the clip becomes meanwhile, the no-op entry does not put it back.
    SetClipToRect(CoordRect{0, 0, 1, 1});
    PopClip();
    EXPECT_EQ(ClipStackDepth(), depth);
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{0, 0, 1, 1}));
}

// Each push intersects with the clip as already narrowed. {1, 1, 7, 11} and {0, 4, 8, 12} give {1,
// 4, 7, 11}; with {0, 0, 3, 6} that leaves {1, 4, 3, 6}, which is columns 4 and 5 of rows 1 and 2.
TEST_F(Clip, NestedPushesNarrowTheClipAndPopsRestoreItExactly) {
    SetClipToRect(CoordRect{1, 1, 7, 11});
    PushClipRect(CoordRect{0, 4, 8, 12});
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 4, 7, 11}));
    PushClipRect(CoordRect{0, 0, 3, 6});
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 4, 3, 6}));
    PaintAll();
    EXPECT_EQ(Picture(12, 3), Rows({"............", "....##......", "....##......"}));
    PopClip();
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 4, 7, 11}));
    PopClip();
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 1, 7, 11}));
}

TEST_F(Clip, APushThatEmptiesTheClipIsUndoneByItsPop) {
    SetClipToRect(CoordRect{0, 0, 4, 4});
    PushClipRect(CoordRect{5, 5, 8, 8});
    // The rectangles do not meet, and the clip becomes all zeros rather than an inverted
    // rectangle.
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{0, 0, 0, 0}));
    PaintAll();
    EXPECT_EQ(Picture(12, 8).find('#'), std::string::npos);
    // An empty clip encloses nothing: this push changes nothing.
    PushClipRect(CoordRect{0, 0, 1, 1});
    // The first pop takes off the entry that changed nothing; the second one brings back {0, 0, 4,
    // 4}.
    PopClip();
    PopClip();
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{0, 0, 4, 4}));
}

TEST_F(Clip, ANonRectangularClipIsSavedAsACopyAndRestoredThroughItsBounds) {
    Handle odd = OddShapedRegion({0, 0, 6, 10});
    // Writes the record straight into the port's clip region, as SetClipToRect would make it
    // rectangular.
    RegionCopy(odd, port.clipRegion);
    PushClipRect(CoordRect{2, 2, 8, 12});
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{2, 2, 6, 10}));
    PopClip();
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{0, 0, 6, 10}));
    // The clip got a copy, so this handle still belongs to the test.
    RegionDispose(odd);
}

TEST_F(Clip, APopOfAnEmptyStackDoesNothingAndTheNextPushAndPopStillPair) {
    while (ClipStackDepth() > 0) PopClip();
    SetClipToRect(CoordRect{1, 1, 7, 11});
    // Pops on an empty stack must leave the depth at 0. If it went negative, the push below would
    // not bring it to 1 and its pop would not find the saved clip.
    PopClip();
    PopClip();
    EXPECT_EQ(ClipStackDepth(), 0);
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 1, 7, 11}));
    PushClipRect(CoordRect{0, 4, 8, 12});
    EXPECT_EQ(ClipStackDepth(), 1);
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 4, 7, 11}));
    PopClip();
    EXPECT_EQ(ClipStackDepth(), 0);
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{1, 1, 7, 11}));
}

TEST_F(Clip, PushClipRegionNarrowsToTheRegionsBounds) {
    SetClipToRect(CoordRect{0, 0, 8, 12});
    Handle region = RegionNew();
    // Reaches past the port on purpose: {3, 3, 20, 20} meets the clip {0, 0, 8, 12} in {3, 3, 8,
    // 12}, so a push can narrow the clip but not widen it.
    RegionFromRect(region, {3, 3, 20, 20});
    PushClipRegion(region);
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{3, 3, 8, 12}));
    PopClip();
    EXPECT_TRUE(RectsEqual(RegionBounds(port.clipRegion), CoordRect{0, 0, 8, 12}));
    RegionDispose(region);
}

TEST_F(Regions, EffectRedrawCountsUpAndDownInEightBits) {
    // The counter outlives a single test, so the checks are relative to its value here.
    uint8_t start = EffectRedrawCount();
    SetEffectRedraw(true);
    SetEffectRedraw(true);
    SetEffectRedraw(false);
    EXPECT_EQ(EffectRedrawCount(), static_cast<uint8_t>(start + 1));
    SetEffectRedraw(false);
    SetEffectRedraw(false);
    // The subtraction is done in int, and the cast brings it back to eight bits: from a start of 0
    // the expected count is 255, not -1.
    EXPECT_EQ(EffectRedrawCount(), static_cast<uint8_t>(start - 1));
    // Brings the count back to its starting value for the tests that run after this one.
    SetEffectRedraw(true);
}

TEST_F(Regions, PickColorIndexAlwaysDeclines) { EXPECT_EQ(PickColorIndex(5, nullptr), -1); }
