// tests/graphics/world_masks_test.cpp: worlds drawn through one-bit masks,
// through the pen pattern and as masks, and the paint bucket's mask.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "tests/graphics/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Colour indices handed to the mask drawing below: 249 comes out as 'r' in a picture and 0 as '.'.
constexpr int16_t kRedIndex = 249;
constexpr int16_t kWhiteIndex = 0;
const CoordRect kRow{0, 0, 1, 8};
// Alternate rows are shifted by one column (0xAA is #.#.#.#., 0x55 is .#.#.#.#), so a result also
// shows which pattern row was used.
const Pattern8 kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace

// The target is blue and the source red. Their per-channel maximum is magenta, which a picture
// shows as 'o', so the first mode changes columns 0, 1, 4 and 5 and leaves the rest blue. The
// other two modes ignore the mask: a real XOR of red and blue would be magenta too, so 'r' across
// the whole row shows a copy.
TEST_F(Worlds, ThroughAMaskOnlyArithmeticModesHonourItAtEachColorDepth) {
    for (int16_t depth : {kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions}) {
        SCOPED_TRACE(depth);
        Handle source = MakeWorld(kRow, depth);
        Handle mask = MakeWorld(kRow, kDepthBlackWhite);
        Handle target = MakeWorld(kRow, kDepthMillions);
        Paint(source, "rrrrrrrr");
        Paint(mask, "##..##..");
        struct Row {
            int16_t mode;
            const char* expected;
        };
        const Row rows[] = {
            {kModeAdMax, "oobboobb"},  // magenta under the mask's black pixels
            {kModeCopy, "rrrrrrrr"},   // a plain copy of the source
            {kModeXor, "rrrrrrrr"},
        };
        for (const Row& row : rows) {
            SCOPED_TRACE(row.mode);
            // Each mode leaves its result in the target, so the blue is painted again first.
            Paint(target, "bbbbbbbb");
            BeginWorldDrawing(target);
            DrawOffscreenWorldThroughMask(source, mask, &kRow, &kRow, row.mode, 0);
            EndWorldDrawing();
            EXPECT_EQ(Picture(target), row.expected);
            EXPECT_EQ(WorldData(source)->lockCount, 0);
            EXPECT_EQ(WorldData(mask)->lockCount, 0);
        }
    }
}

// A column ends black only where the mask is black and the world white: column 0 is black in both
// and is whitened, column 1 is black in the mask alone and stays.
TEST_F(Worlds, ThroughAMaskInTheInverseCopyModeDrawTheMaskThenWhitenUnderTheWorld) {
    Handle world = MakeWorld(kRow, kDepthBlackWhite);
    Handle mask = MakeWorld(kRow, kDepthBlackWhite);
    Handle target = MakeWorld(kRow, kDepthMillions);
    Paint(world, "#.#.#.#.");
    Paint(mask, "##..##..");
    BeginWorldDrawing(target);
    DrawOffscreenWorldThroughMask(world, mask, &kRow, &kRow, kModeNotCopy, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), ".#...#..");
}

TEST_F(Worlds, WithoutAMaskWorldDrawPlainly) {
    Handle world = MakeWorld(kRow, kDepthMillions);
    Handle target = MakeWorld(kRow, kDepthMillions);
    Paint(world, "#r#r#r#r");
    BeginWorldDrawing(target);
    // With a null mask the same code acts as an ordinary inverted copy: black turns white, and red
    // turns cyan, which shows as 'o'.
    DrawOffscreenWorldThroughMask(world, nullptr, &kRow, &kRow, kModeNotCopy, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), ".o.o.o.o") << "NOT S of red is cyan";
}

TEST_F(Worlds, ThroughAPatternReachThePortOnlyUnderItsSetBits) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    Handle target = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    Paint(world, Rows({"########", "rrrrrrrr"}));
    BeginWorldDrawing(target);
    // Row 0 lets the left four columns through and row 1 the right four, hence black on the left
    // and red on the right.
    const Pattern8 halves{{0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F}};
    SetPenPattern(kGrey);
    const CoordRect rect{0, 0, 2, 8};
    DrawOffscreenWorldMasked(world, &rect, &halves);
    // Read before the drawing level is closed, while the port whose pattern was set to grey is
    // still current.
    EXPECT_EQ(CurrentPort()->penPattern.rows[0], 0xAA) << "the pen pattern comes back";
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), Rows({"####....", "....rrrr"}));
}

TEST_F(Worlds, AsAMaskPaintTheirBlackPixelsInTheColorIndex) {
    Handle mask = MakeWorld(kRow, kDepthBlackWhite);
    Handle target = MakeWorld(kRow, kDepthMillions);
    Paint(mask, "##..##..");
    struct Row {
        int16_t colorIndex;
        const char* expected;
    };
    const Row rows[] = {{kRedIndex, "rrbbrrbb"}, {kWhiteIndex, "..bb..bb"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.colorIndex);
        Paint(target, "bbbbbbbb");
        BeginWorldDrawing(target);
        DrawWorldAsMask(mask, &kRow, 0, row.colorIndex);
        EndWorldDrawing();
        EXPECT_EQ(Picture(target), row.expected);
        // The same mask is drawn again from its locked pixel bits, on fresh blue so that the first
        // result cannot pass for the second.
        Paint(target, "bbbbbbbb");
        BeginWorldDrawing(target);
        PixelBits bits;
        LockOffscreenWorld(mask, &bits);
        DrawBitsAsMask(&bits, kRow, 0, row.colorIndex);
        UnlockOffscreenWorld(mask);
        EndWorldDrawing();
        EXPECT_EQ(Picture(target), row.expected) << "the same through the bits";
    }
}

TEST_F(Worlds, ThePaintBucketFillsTheAreaOfTheSeedsColorWithThePattern) {
    Handle color = MakeWorld({0, 0, 3, 8}, kDepthMillions);
    Paint(color, Rows({"rr..rr..", "rr..rr..", "........"}));
    struct Row {
        int16_t h;
        int16_t v;
        std::string expected;
    };
    const Row rows[] = {
        // Red joined to the seed; the other red block is not.
        {1, 1, Rows({"#.......", ".#......", "........"})},
        // White all round, through the bottom row.
        {2, 0, Rows({"..#...#.", "...#...#", "#.#.#.#."})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.h);
        Handle mask = MakeWorld({0, 0, 3, 8}, kDepthBlackWhite);
        BeginWorldDrawing(mask);
        SetPenPattern(kGrey);
        PixelBits colorBits;
        LockOffscreenWorld(color, &colorBits);
        // The seed is packed as h, then v. From (1, 1) only the left red block is filled: row 0
        // takes 0xAA and sets column 0, row 1 takes 0x55 and sets column 1.
        FloodFillMask(&colorBits, &WorldData(mask)->pixelBits, 0, 0, PackPoint(row.h, row.v));
        UnlockOffscreenWorld(color);
        EndWorldDrawing();
        EXPECT_EQ(Picture(mask), row.expected);
        EXPECT_EQ(DcSlotsInUse(), 0);
    }
    EXPECT_EQ(Picture(color), Rows({"rr..rr..", "rr..rr..", "........"})) << "the colour pixels stay";
}
