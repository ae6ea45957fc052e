// tests/graphics/worlds/depth_conversion_test.cpp: decoding a stream made at one
// depth into rows of another, for every pair of depth codes, with the
// Windows colour table: eight colours known at every depth, checked pixel by
// pixel over whole groups, tails and targets that start inside a byte.
#include <gtest/gtest.h>

#include "tests/graphics/worlds/pixel_rows_fixture.h"

namespace {

using DepthConversion = PixelRowsTest;

constexpr int16_t kAllDepths[] = {kDepthBlackWhite, kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions};

enum Color { kWhite, kBlack, kRed, kLime, kBlue, kGrey, kSilver, kYellow, kColorCount };

// Each colour as a pixel of each depth (one bit: the colours nearer black
// are black).
uint32_t PixelOf(int16_t depth, int color) {
    static constexpr uint32_t kOneBit[kColorCount] = {0, 1, 1, 1, 1, 0, 0, 0};
    static constexpr uint32_t kWindowsTable[kColorCount] = {0, 255, 249, 250, 252, 248, 7, 251};
    static constexpr uint32_t kStandard16[kColorCount] = {0, 15, 9, 10, 12, 8, 7, 11};
    static constexpr uint32_t kFiveFiveFive[kColorCount] = {0x7FFF, 0x0000, 0x7C00, 0x03E0,
                                                              0x001F, 0x4210, 0x6318, 0x7FE0};
    static constexpr uint32_t kRgb[kColorCount] = {0xFFFFFF, 0x000000, 0xFF0000, 0x00FF00,
                                                     0x0000FF, 0x808080, 0xC0C0C0, 0xFFFF00};
    switch (depth) {
    case kDepthBlackWhite: return kOneBit[color];
    case kDepthColor256: return kWindowsTable[color];
    case kDepthColor16: return kStandard16[color];
    case kDepthThousands: return kFiveFiveFive[color];
    default: return kRgb[color];
    }
}

// What a pixel of a colour becomes, from one depth to another.
uint32_t Converted(int16_t from, int16_t to, int color) {
    if (from == kDepthBlackWhite) return PixelOf(to, PixelOf(from, color) != 0 ? kBlack : kWhite);
    // Sixteen-bit white goes through the inverse table: (255, 251, 240) at
    // index 246 shares white's cell and, as the higher index, holds it. A
    // 32-bit colour of the table is its own entry.
    if (from == kDepthThousands && to == kDepthColor256 && color == kWhite) return 246;
    if (from == kDepthThousands && to == kDepthMillions) {
        static constexpr uint32_t kTimesEight[kColorCount] = {0xFFFFFF, 0x000000, 0xF80000, 0x00F800,
                                                                0x0000F8, 0x808080, 0xC0C0C0, 0xF8F800};
        return kTimesEight[color];
    }
    return PixelOf(to, color);
}

int ColorAt(int32_t h, int32_t v) { return (h * 3 + v * 5 + h / 7) % kColorCount; }

}  // namespace

TEST_F(DepthConversion, ConvertsEveryPairOfDepthsPixelByPixel) {
    const CoordRect rect{0, 0, 3, 64};
    const CoordRect bounds[] = {rect, {0, 3, 3, 61}, {-1, -5, 3, 70}, {1, 9, 2, 10}};
    for (int16_t from : kAllDepths) {
        PixelRows rows(from, rect);
        for (int32_t v = 0; v < 3; ++v) {
            for (int32_t h = 0; h < 64; ++h) rows.Set(h, v, PixelOf(from, ColorAt(h, v)));
        }
        const Compressed compressed = CompressRows(rows);
        for (int16_t to : kAllDepths) {
            for (const CoordRect& area : bounds) {
                SCOPED_TRACE(testing::Message() << "from " << from << " to " << to << ", target from h = " << area.left);
                DecodeTarget target(to, area);
                ASSERT_EQ(target.Decode(compressed.stream, compressed.content, from), kNoError);
                for (int32_t v = area.top; v < area.bottom; ++v) {
                    for (int32_t h = area.left; h < area.right; ++h) {
                        const bool inside = v >= 0 && v < 3 && h >= 0 && h < 64;
                        const uint32_t expected = inside ? Converted(from, to, ColorAt(h, v)) : BlankPixelOf(to);
                        ASSERT_EQ(target.Get(h, v), expected) << "pixel (" << h << ", " << v << ")";
                    }
                }
            }
        }
    }
}

TEST_F(DepthConversion, GivesOneBitPixelsToSixteenBitsHigherBitFirst) {
    PixelRows rows(kDepthBlackWhite, {0, 0, 1, 32});
    rows.Set(0, 0, 1);
    rows.Set(3, 0, 1);
    const Compressed compressed = CompressRows(rows);
    DecodeTarget target(kDepthThousands, {0, 0, 1, 4});
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthBlackWhite), kNoError);
    const std::vector<uint8_t> expected = {0x00, 0x00, 0x7F, 0xFF, 0x7F, 0xFF, 0x00, 0x00};
    EXPECT_EQ(target.bytes, expected);
}

TEST_F(DepthConversion, WidensSixteenBitChannelsByEightButKeepsWhiteWhite) {
    PixelRows rows(kDepthThousands, {0, 0, 1, 4});
    rows.Set(0, 0, 30 << 10 | 30 << 5 | 30);
    rows.Set(1, 0, 0x7FFE);
    const Compressed compressed = CompressRows(rows);
    DecodeTarget target(kDepthMillions, {0, 0, 1, 4});
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthThousands), kNoError);
    EXPECT_EQ(target.Get(0, 0), 0xF0F0F0u);
    EXPECT_EQ(target.Get(1, 0), 0xF8F8F0u);
    EXPECT_EQ(target.Get(2, 0), 0xFFFFFFu);
}

TEST_F(DepthConversion, WritesNothingBetweenDepthCodesItDoesNotKnow) {
    PixelRows rows(kDepthColor256, {0, 0, 2, 8});
    rows.Set(1, 1, 9);
    const Compressed compressed = CompressRows(rows);
    for (auto [from, to] : {std::pair<int16_t, int16_t>{kDepthColor256, 6}, {6, kDepthColor256}, {9, 9}}) {
        SCOPED_TRACE(testing::Message() << from << " " << to);
        DecodeTarget target(kDepthColor256, {0, 0, 2, 8});
        const std::vector<uint8_t> before = target.bytes;
        Handle handle = HandleFromBytes(compressed.stream.data(), static_cast<int32_t>(compressed.stream.size()));
        const PixelRowsTarget descriptor = target.Descriptor();
        EXPECT_EQ(DecompressWorldPixels(handle, &descriptor, &compressed.content, from, to, false), kNoError);
        FreeHandle(handle);
        EXPECT_EQ(target.bytes, before);
    }
}

TEST_F(DepthConversion, MapsDirectColorsThroughTheInverseTable) {
    // Four bits of each channel index the table: 0x7C00 is cell (15, 0, 0).
    EXPECT_EQ(Rgb16ToColorIndex(0x7C00), 249);
    EXPECT_EQ(Rgb32ToColorIndex(0xFF0000), 249);
    EXPECT_EQ(Rgb16ToColorIndex(0x0000), 255);
    EXPECT_EQ(Rgb32ToColorIndex(0x0F0F0F), 255) << "the low four bits of each byte do not count";
    EXPECT_EQ(Rgb16ToColorIndex(0x4210), 248);
}

// The cells are coarse: white and (255, 251, 240) share one. Each colour of
// the table itself comes back as its own entry; others go by the cell.
TEST_F(DepthConversion, AColorOfTheTableIsItsOwnEntry) {
    struct Row {
        uint32_t rgb;
        int16_t index;
    };
    const Row rows[] = {{0xFFFFFF, 0}, {0xFFFBF0, 246}, {0xFEFEFE, 246}, {0xFF0000, 249}, {0x000000, 255},
                        {0xC0C0C0, 7}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rgb);
        EXPECT_EQ(Rgb32ToColorIndex(row.rgb), row.index);
    }
}
