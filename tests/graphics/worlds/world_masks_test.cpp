// tests/graphics/worlds/world_masks_test.cpp: worlds drawn through one-bit masks,
// through the pen pattern and as masks, and the paint bucket's mask.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Checks how one-bit worlds act as masks: passed beside a source world, drawn in a colour index,
// or filled by the paint bucket, with an 8 by 8 pattern as a further way to limit a drawing. The
// picture tests paint small worlds from text, draw inside a drawing level on the target and
// compare the text read back. The parameterized test compares raw bitmap bytes with a two-copy
// reference instead, after giving both targets the same noise.
constexpr int16_t kRedIndex = 249;
constexpr int16_t kWhiteIndex = 0;
// The order is top, left, bottom, right: one row of eight pixels.
const CoordRect kRow{0, 0, 1, 8};
// 0xAA is 10101010 and 0x55 is 01010101, so even rows set the even columns and odd rows the odd
// ones, a checkerboard.
const Pattern8 kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace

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
            // Each mode needs a fresh blue target, since the row before has drawn over it. With
            // kModeAdMax the larger of each channel wins: red over blue gives RGB(255, 0, 255),
            // read back as 'o', and blue stays where the mask is white.
            Paint(target, "bbbbbbbb");
            BeginWorldDrawing(target);
            DrawOffscreenWorldThroughMask(source, mask, &kRow, &kRow, row.mode, 0);
            EndWorldDrawing();
            EXPECT_EQ(Picture(target), row.expected);
            // Drawing must give back whatever locks it takes on the two worlds.
            EXPECT_EQ(WorldData(source)->lockCount, 0);
            EXPECT_EQ(WorldData(mask)->lockCount, 0);
        }
    }
}

TEST_F(Worlds, ThroughAMaskInTheInverseCopyModeDrawTheMaskThenWhitenUnderTheWorld) {
    Handle world = MakeWorld(kRow, kDepthBlackWhite);
    Handle mask = MakeWorld(kRow, kDepthBlackWhite);
    Handle target = MakeWorld(kRow, kDepthMillions);
    Paint(world, "#.#.#.#.");
    Paint(mask, "##..##..");
    BeginWorldDrawing(target);
    // The mask first puts black at columns 0, 1, 4 and 5. The world's black pixels at 0, 2, 4 and
    // 6 then turn white, which leaves black only at 1 and 5.
    DrawOffscreenWorldThroughMask(world, mask, &kRow, &kRow, kModeNotCopy, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), ".#...#..");
}

TEST_F(Worlds, WithoutAMaskWorldDrawPlainly) {
    Handle world = MakeWorld(kRow, kDepthMillions);
    Handle target = MakeWorld(kRow, kDepthMillions);
    Paint(world, "#r#r#r#r");
    BeginWorldDrawing(target);
    // With a null mask the mode is applied to the source alone: black inverts to white, and red to
    // RGB(0, 255, 255), which has no character of its own and reads as 'o'.
    DrawOffscreenWorldThroughMask(world, nullptr, &kRow, &kRow, kModeNotCopy, 0);
    EndWorldDrawing();
    EXPECT_EQ(Picture(target), ".o.o.o.o") << "NOT S of red is cyan";
}

TEST_F(Worlds, ThroughAPatternReachThePortOnlyUnderItsSetBits) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    Handle target = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    Paint(world, Rows({"########", "rrrrrrrr"}));
    BeginWorldDrawing(target);
    // Row 0 takes 0xF0, the left four pixels, and row 1 takes 0x0F, the right four, so black
    // survives on the left and red on the right.
    const Pattern8 halves{{0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F, 0xF0, 0x0F}};
    // A pen pattern different from the one passed in, so that the check after the drawing can tell
    // whether the port's own pattern was restored.
    SetPenPattern(kGrey);
    const CoordRect rect{0, 0, 2, 8};
    DrawOffscreenWorldMasked(world, &rect, &halves);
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
        // Only the mask's black pixels are painted. Its white ones leave the blue alone, even when
        // the colour index itself paints white.
        DrawWorldAsMask(mask, &kRow, 0, row.colorIndex);
        EndWorldDrawing();
        EXPECT_EQ(Picture(target), row.expected);
        // Back to blue, so the second result cannot be left over from the first.
        Paint(target, "bbbbbbbb");
        BeginWorldDrawing(target);
        PixelBits bits;
        // The lock fills in bits and is held until the drawing that uses them is over.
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
        // A new mask for each seed keeps one fill from showing in the next.
        Handle mask = MakeWorld({0, 0, 3, 8}, kDepthBlackWhite);
        BeginWorldDrawing(mask);
        // FloodFillMask is given no pattern, so it is set on the port while the mask's drawing
        // level is open. From the seed at h 1, v 1 the red block covers columns 0 and 1 of rows 0
        // and 1, and the checkerboard keeps column 0 of the first row and column 1 of the second.
        SetPenPattern(kGrey);
        PixelBits colorBits;
        LockOffscreenWorld(color, &colorBits);
        FloodFillMask(&colorBits, &WorldData(mask)->pixelBits, 0, 0, PackPoint(row.h, row.v));
        UnlockOffscreenWorld(color);
        EndWorldDrawing();
        EXPECT_EQ(Picture(mask), row.expected);
        EXPECT_EQ(DcSlotsInUse(), 0);
    }
    EXPECT_EQ(Picture(color), Rows({"rr..rr..", "rr..rr..", "........"})) << "the colour pixels stay";
}

namespace {

// Each screen depth; colour worlds take the screen's.
class MaskPaintOnScreens : public Worlds, public ::testing::WithParamInterface<int> {
protected:
    int ScreenDepth() const override { return GetParam(); }

    // The bitmap's own row width times its height gives the buffer size, so the comparison covers
    // whole rows whatever the pixel format.
    std::vector<uint8_t> RawPixels(Handle world) {
        HBITMAP bitmap = WorldData(world)->pixelBits.bitmap;
        BITMAP info{};
        GetObject(bitmap, sizeof info, &info);
        std::vector<uint8_t> bytes(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
        GetBitmapBits(bitmap, static_cast<LONG>(bytes.size()), bytes.data());
        return bytes;
    }
    // Pixels of any colour, the same sequence for every call.
    void PaintNoise(Handle world, const CoordRect& bounds) {
        // A fixed start value gives the expected and the actual target identical pixels before
        // drawing, so a later difference can only come from the drawing.
        uint32_t state = 5;
        ASSERT_EQ(BeginWorldDrawing(world), world);
        for (int y = bounds.top; y < bounds.bottom; ++y) {
            for (int x = bounds.left; x < bounds.right; ++x) {
                state = state * 1664525u + 1013904223u;
                // The shift is done before the mask. It drops the low eight bits, which repeat
                // quickly in a generator that wraps at 32 bits, and keeps 24 bits for the colour.
                SetPixel(CurrentPort()->dc, x, y, state >> 8 & 0xFFFFFF);
            }
        }
        EndWorldDrawing();
    }
};

// The pair of copies that paints a mask, made one after the other.
void PaintPair(Handle mask, PixelBits* bits, const CoordRect& rect, int16_t colorIndex) {
    // Order matters: the kModeBic pass clears under the mask before the kModeOr pass adds the
    // colour. It also leaves colorIndex as the port's last colour setting, which the test
    // compares.
    for (int16_t mode : {kModeBic, kModeOr}) {
        SetColorIndexes(0, mode == kModeBic ? 255 : colorIndex);
        if (bits) {
            TransferBitsToPort(bits, rect, mode);
        } else {
            DrawOffscreenWorld(mask, &rect, &rect, mode);
        }
    }
}

}  // namespace

TEST_P(MaskPaintOnScreens, AsAMaskGiveThePixelsAndColorsOfTheirPairOfCopies) {
    // A width of 45 is no multiple of 8, so each mask row ends partway through a byte.
    const CoordRect bounds{0, 0, 6, 45};
    Handle mask = MakeWorld(bounds, kDepthBlackWhite);
    std::string picture;
    uint32_t state = 3;
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 45; ++x) {
            state = state * 1664525u + 1013904223u;
            // A run of black on row 2 and of white on row 3 beside the noise.
            const bool isBlack = y == 2 ? x < 30 : y == 3 ? x >= 30 : (state >> 24) & 1;
            picture += isBlack ? '#' : '.';
        }
        // The newline after the last row does no harm, as Paint only moves y on and sets no pixel.
        picture += '\n';
    }
    Paint(mask, picture);
    struct Case {
        CoordRect rect;
        CoordRect clip;
    };
    const Case cases[] = {
        {bounds, bounds},
        {{1, 3, 5, 37}, bounds},    // starting and ending inside a mask byte
        {{-2, -5, 9, 50}, bounds},  // past the world's bounds
        {bounds, {2, 7, 4, 30}},    // through a narrower clip
    };
    // Two target depths, five colours, four rectangles and two routes make 80 comparisons for each
    // screen depth. Their targets stay allocated until teardown.
    for (int16_t targetDepth : {kDepthMillions, kDepthBlackWhite}) {
        for (int16_t colorIndex : {249, 255, 17, 128, 1}) {
            for (const Case& test : cases) {
                for (bool throughBits : {false, true}) {
                    SCOPED_TRACE(testing::Message() << "target depth " << targetDepth << ", colour " << colorIndex
                                                    << ", rect " << test.rect.left << "," << test.rect.top
                                                    << (throughBits ? ", through the bits" : ""));
                    Handle expected = MakeWorld(bounds, targetDepth);
                    Handle actual = MakeWorld(bounds, targetDepth);
                    PaintNoise(expected, bounds);
                    PaintNoise(actual, bounds);
                    PixelBits bits{};
                    // Held for both routes, so DrawWorldAsMask also runs on a mask that is already
                    // locked. The single unlock below must still bring the count to 0.
                    LockOffscreenWorld(mask, &bits);
                    // The first index is 0 for the expected target and 1 for the actual one, the
                    // second 0 for fore and 1 for back.
                    PortColor colors[2][2] = {};
                    for (Handle target : {expected, actual}) {
                        ASSERT_EQ(BeginWorldDrawing(target), target);
                        SetClipToRect(test.clip);
                        if (target == expected) {
                            PaintPair(mask, throughBits ? &bits : nullptr, test.rect, colorIndex);
                        } else if (throughBits) {
                            DrawBitsAsMask(&bits, test.rect, 0, colorIndex);
                        } else {
                            DrawWorldAsMask(mask, &test.rect, 0, colorIndex);
                        }
                        // Read before the drawing level closes, while the current port is still
                        // the target's.
                        colors[target == actual][0] = CurrentPort()->foreColor;
                        colors[target == actual][1] = CurrentPort()->backColor;
                        EndWorldDrawing();
                    }
                    UnlockOffscreenWorld(mask);
                    // Raw bytes are compared because a text picture would show different unnamed
                    // colours alike as 'o'.
                    EXPECT_EQ(RawPixels(actual), RawPixels(expected));
                    EXPECT_EQ(colors[1][0], colors[0][0]) << "fore colour";
                    EXPECT_EQ(colors[1][1], colors[0][1]) << "back colour";
                    EXPECT_EQ(WorldData(mask)->lockCount, 0);
                    EXPECT_EQ(DcSlotsInUse(), 0);
                }
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(ScreenDepths, MaskPaintOnScreens, ::testing::Values(32, 24, 16, 8));
