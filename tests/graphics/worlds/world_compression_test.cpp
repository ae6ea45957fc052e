// tests/graphics/worlds/world_compression_test.cpp: the stored stream of pixel rows:
// its exact bytes for small known rows, the trimming of blank borders, the
// choice of references, and round trips through the decoder at every depth.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/worlds/pixel_rows_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int16_t kAllDepths[] = {kDepthBlackWhite, kDepthColor256, kDepthColor16, kDepthThousands, kDepthMillions};

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// A pixel that is not blank at each depth.
uint32_t InkOf(int16_t depth, uint32_t seed) {
    switch (depth) {
    case kDepthBlackWhite: return 1;
    case kDepthColor256: return 1 + seed % 254;
    case kDepthColor16: return 1 + seed % 15;
    case kDepthThousands: return seed % 0x7FFF;
    default: return seed % 0xFFFFFF;
    }
}

// Checks every pixel of the target's bounds against the rows, which are blank
// outside their rectangle.
void ExpectSamePixels(const DecodeTarget& target, const PixelRows& rows) {
    for (int32_t v = target.bounds.top; v < target.bounds.bottom; ++v) {
        for (int32_t h = target.bounds.left; h < target.bounds.right; ++h) {
            const bool inside = v >= rows.rect.top && v < rows.rect.bottom && h >= rows.rect.left && h < rows.rect.right;
            const uint32_t expected = inside ? rows.Get(h, v) : BlankPixelOf(rows.depth);
            ASSERT_EQ(target.Get(h, v), expected) << "pixel (" << h << ", " << v << ")";
        }
    }
}

}  // namespace

TEST_F(PixelRowsTest, RowsThatAreAllBlankCompressToNothingAndTheZeroRectangle) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        PixelRows rows(depth, {10, 32, 40, 96});
        Compressed compressed = CompressRows(rows);
        EXPECT_TRUE(compressed.stream.empty());
        EXPECT_TRUE(SameRect(compressed.content, CoordRect{0, 0, 0, 0}));
    }
}

TEST_F(PixelRowsTest, ANullOutputAnswersFourAndLeavesTheRectangle) {
    PixelRows rows(kDepthColor256, {0, 0, 2, 8});
    rows.Set(3, 1, 7);
    CoordRect rect = rows.rect;
    EXPECT_EQ(CompressPixelRows(rows.bytes.data(), nullptr, rows.rowBytes, 8, &rect), 4);
    EXPECT_TRUE(SameRect(rect, rows.rect));
}

TEST_F(PixelRowsTest, TrimsBlankBordersAndStoresARowEqualToTheRowAboveAsRepeated) {
    // 8 bits: row 0 blank; rows 1 and 2 hold index 7 at h = 9 and 9 at h = 14.
    PixelRows rows(kDepthColor256, {0, 0, 3, 16});
    for (int v = 1; v <= 2; ++v) {
        rows.Set(9, v, 7);
        rows.Set(14, v, 9);
    }
    Compressed compressed = CompressRows(rows);
    // The left column unit goes; in the other, the first and last bytes are blank.
    EXPECT_TRUE(SameRect(compressed.content, CoordRect{1, 9, 3, 15}));
    const Bytes expected = {0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x00, 0x09, 0x00,  // raw: its items cost 10
                            0x02, 0x01};                                                // repeated
    EXPECT_EQ(compressed.stream, expected);
}

TEST_F(PixelRowsTest, NarrowsTheContentToTheBitsOfOneBitPixels) {
    PixelRows rows(kDepthBlackWhite, {0, 0, 1, 64});
    rows.Set(43, 0, 1);
    rows.Set(44, 0, 1);
    Compressed compressed = CompressRows(rows);
    EXPECT_TRUE(SameRect(compressed.content, CoordRect{0, 43, 1, 45}));
    const Bytes expected = {0x00, 0x00, 0x00, 0x18, 0x00, 0x00, 0x00, 0x00};
    EXPECT_EQ(compressed.stream, expected);
}

TEST_F(PixelRowsTest, NarrowsTheContentByNibblesAtFourBits) {
    PixelRows rows(kDepthColor16, {0, 16, 2, 48});
    rows.Set(19, 0, 5);
    rows.Set(36, 1, 12);
    Compressed compressed = CompressRows(rows);
    EXPECT_TRUE(SameRect(compressed.content, CoordRect{0, 19, 2, 37}));
}

TEST_F(PixelRowsTest, WritesLongRunsOfPredictedUnitsAsItemsOfAFullSkip) {
    // 32 bits, 304 pixels: row 0 black at 0, row 1 red at 300.
    PixelRows rows(kDepthMillions, {0, 0, 2, 304});
    rows.Set(0, 0, 0x000000);
    rows.Set(300, 1, 0xFF0000);
    Compressed compressed = CompressRows(rows);
    const Bytes expected = {
        0x80, 0x03, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00,                                      // P = 0, one black unit
        0x80, 0x06, 0xFF, 0x01, 0x00, 0xFF, 0xFF, 0xFF, 0x2C, 0x01, 0x00, 0xFF, 0x00, 0x00,  // 255 + 1, then 44 + red
        0x00, 0x00};
    EXPECT_EQ(compressed.stream, expected);
    DecodeTarget target(kDepthMillions, rows.rect);
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthMillions), kNoError);
    ExpectSamePixels(target, rows);
}

TEST_F(PixelRowsTest, CollapsesBlankRowsIntoRecordsOfAtMost255) {
    PixelRows rows(kDepthColor256, {0, 0, 302, 8});
    rows.Set(0, 0, 1);
    rows.Set(0, 301, 1);
    Compressed compressed = CompressRows(rows);
    const Bytes predicted = {0x80, 0x03, 0x00, 0x01, 0x01, 0x00, 0x00, 0x00};
    Bytes expected = predicted;
    for (uint8_t byte : {0x01, 0xFF, 0x01, 0x2D}) expected.push_back(byte);
    // The row after the blank ones ties with the row above: blank comes first.
    expected.insert(expected.end(), predicted.begin(), predicted.end());
    EXPECT_EQ(compressed.stream, expected);
}

TEST_F(PixelRowsTest, CollapsesRepeatedRowsIntoRecordsOfAtMost255) {
    PixelRows rows(kDepthColor256, {0, 0, 257, 8});
    for (int v = 0; v < 257; ++v) rows.Set(2, v, 0x40);
    Compressed compressed = CompressRows(rows);
    const std::vector<RecordHead> heads = RecordHeads(compressed.stream, 8, 257);
    ASSERT_EQ(heads.size(), 3u);
    EXPECT_EQ(heads[0].b0, 0x80);
    EXPECT_EQ(heads[1].b0, 0x02);
    EXPECT_EQ(heads[1].b1, 255);
    EXPECT_EQ(heads[2].b0, 0x02);
    EXPECT_EQ(heads[2].b1, 1);
}

TEST_F(PixelRowsTest, CodesAgainstTheRowAboveAtMostFifteenRowsInARow) {
    // 16 units that differ from one another; each row changes one more unit,
    // so that the row above is by far the best reference for every row.
    PixelRows rows(kDepthColor256, {0, 0, 18, 64});
    for (int v = 0; v < 18; ++v) {
        for (int h = 0; h < 64; ++h) rows.Set(h, v, static_cast<uint32_t>(1 + (h * 7) % 200));
        for (int k = 0; k <= v && k < 16; ++k) rows.Set(4 * k, v, 250);
    }
    Compressed compressed = CompressRows(rows);
    const std::vector<RecordHead> heads = RecordHeads(compressed.stream, 64, 18);
    ASSERT_EQ(heads.size(), 18u);
    EXPECT_EQ(heads[0].b0, 0x00) << "the first row has no row above";
    for (int v = 1; v <= 15; ++v) {
        SCOPED_TRACE(v);
        EXPECT_EQ(heads[v].b0 >> 5, 5) << "reference 1, the row above";
    }
    EXPECT_NE(heads[16].b0 >> 5, 5) << "the sixteenth row in a row may not use the row above";
    // Rows 16 and 17 are equal: the row above is allowed again after row 16.
    EXPECT_EQ(heads[17].b0, 0x02);
    DecodeTarget target(kDepthColor256, rows.rect);
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
    ExpectSamePixels(target, rows);
}

TEST_F(PixelRowsTest, CodesSolidRowsAgainstTheUnitToTheLeftAndStripesAgainstTheUnitTwoBack) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        // Row 0 one colour throughout; row 1 stripes one unit (4 bytes) wide,
        // of two colours (ink and blank at one bit).
        PixelRows rows(depth, {0, 0, 2, 128});
        const int32_t unitPixels = 32 / RowBitsOf(depth);
        for (int h = 0; h < 128; ++h) {
            rows.Set(h, 0, InkOf(depth, 77));
            const uint32_t second = depth == kDepthBlackWhite ? 0 : InkOf(depth, 9);
            rows.Set(h, 1, (h / unitPixels) % 2 == 0 ? InkOf(depth, 5) : second);
        }
        Compressed compressed = CompressRows(rows);
        const std::vector<RecordHead> heads = RecordHeads(compressed.stream, rows.rowBytes, 2);
        ASSERT_EQ(heads.size(), 2u);
        EXPECT_EQ(heads[0].b0 >> 5, 6) << "reference 2, the unit to the left";
        EXPECT_EQ(heads[1].b0 >> 5, 7) << "reference 3, the unit two back";
        DecodeTarget target(depth, rows.rect);
        ASSERT_EQ(target.Decode(compressed.stream, compressed.content, depth), kNoError);
        ExpectSamePixels(target, rows);
    }
}

TEST_F(PixelRowsTest, WritesTheExactBytesOfRowsCodedAgainstEachOfTheThreeReferences) {
    // Four units a row at eight bits; A is four pixels of 1, B of 2.
    //   row 0  A A A A  the unit to the left: one literal (A), the rest equal
    //   row 1  A A B A  the row above: skip 2, one literal B XOR A
    //   row 2  A B A B  the unit two back: two literals A, B, the rest equal
    PixelRows rows(kDepthColor256, {0, 0, 3, 16});
    const char* pattern[] = {"AAAA", "AABA", "ABAB"};
    for (int v = 0; v < 3; ++v) {
        for (int h = 0; h < 16; ++h) rows.Set(h, v, pattern[v][h / 4] == 'A' ? 1 : 2);
    }
    Compressed compressed = CompressRows(rows);
    const Bytes expected = {
        0xC0, 0x03, 0x00, 0x01, 0x01, 0x01, 0x01, 0x01,                          // P 2, L 6
        0xA0, 0x03, 0x02, 0x01, 0x03, 0x03, 0x03, 0x03,                          // P 1, L 6
        0xE0, 0x05, 0x00, 0x02, 0x01, 0x01, 0x01, 0x01, 0x02, 0x02, 0x02, 0x02,  // P 3, L 10
    };
    EXPECT_EQ(compressed.stream, expected);
    EXPECT_TRUE(SameRect(compressed.content, CoordRect{0, 0, 3, 16}));
    DecodeTarget target(kDepthColor256, rows.rect);
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
    ExpectSamePixels(target, rows);
}

TEST_F(PixelRowsTest, StoresARowRawWhenItsBestItemsAreAsLongAsTheRow) {
    // Units 1, blank, 2, 3, 4, 5: items of 6 + 18 = 24 bytes, the row's length.
    PixelRows rows(kDepthColor256, {0, 0, 1, 24});
    const uint32_t units[6] = {1, 0, 2, 3, 4, 5};
    for (int k = 0; k < 6; ++k) rows.Set(4 * k, 0, units[k]);
    Compressed compressed = CompressRows(rows);
    ASSERT_EQ(compressed.stream.size(), 28u);
    EXPECT_EQ(compressed.stream[0], 0x00);
    EXPECT_EQ(compressed.stream[1], 0x00);
    EXPECT_EQ(std::memcmp(compressed.stream.data() + 2, rows.bytes.data(), 24), 0);
}

TEST_F(PixelRowsTest, CutsRunsOfMoreThan255LiteralsIntoItemsOf255) {
    // 300 units of ink, 999 blank ones and one of ink: items (0, 255),
    // (0, 45), three of (255, 1) and (231, 1).
    PixelRows rows(kDepthColor256, {0, 0, 1, 5200});
    for (int k = 0; k < 300; ++k) rows.Set(4 * k, 0, 1 + k % 250);
    rows.Set(5196, 0, 3);  // keeps the right border
    Compressed compressed = CompressRows(rows);
    ASSERT_GE(compressed.stream.size(), 2u + 1022 + 2);
    const int32_t length = (compressed.stream[0] & 0x1F) * 512 + compressed.stream[1] * 2;
    EXPECT_EQ(compressed.stream[0] >> 5, 4);
    EXPECT_EQ(length, 1022 + (2 + 4 * 45) + 3 * 6 + (2 + 4));
    EXPECT_EQ(compressed.stream[2], 0);
    EXPECT_EQ(compressed.stream[3], 255);
    EXPECT_EQ(compressed.stream[2 + 1022], 0);
    EXPECT_EQ(compressed.stream[2 + 1023], 45);
    EXPECT_EQ(compressed.stream[2 + 1022 + 182], 255);
    EXPECT_EQ(compressed.stream[2 + 1022 + 182 + 18], 231);
    DecodeTarget target(kDepthColor256, rows.rect);
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
    ExpectSamePixels(target, rows);
}

TEST_F(PixelRowsTest, RoundTripsHandMadeRowsAtEveryDepth) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        // 64 pixels in whole alignment units at every depth; a blank border
        // of rows and columns, blank rows inside, repeated rows and patterns.
        PixelRows rows(depth, {-3, -32, 37, 64});
        uint32_t seed = 12345;
        for (int v = 0; v < 36; ++v) {
            if (v % 9 == 4) continue;
            for (int h = 5; h < 50; ++h) {
                seed = seed * 1103515245u + 12345u;
                if (v % 5 == 0 || (seed >> 16) % 3 == 0) rows.Set(h, v, InkOf(depth, seed >> 8));
            }
            if (v % 7 == 3) std::memcpy(rows.Row(v), rows.Row(v - 1), rows.rowBytes);
        }
        Compressed compressed = CompressRows(rows);
        ASSERT_FALSE(compressed.stream.empty());
        EXPECT_EQ(compressed.content.top, 0);
        EXPECT_EQ(compressed.content.bottom, 36);
        DecodeTarget target(depth, rows.rect);
        ASSERT_EQ(target.Decode(compressed.stream, compressed.content, depth), kNoError);
        ExpectSamePixels(target, rows);
    }
}

TEST_F(PixelRowsTest, CompressesIntoTheBlockThatHoldsTheRows) {
    for (int16_t depth : kAllDepths) {
        SCOPED_TRACE(depth);
        PixelRows rows(depth, {0, 0, 40, 64});
        for (int v = 0; v < 40; ++v) {
            for (int h = 0; h < 64; ++h) {
                if ((h * 31 + v * 17) % 5 != 0) rows.Set(h, v, InkOf(depth, static_cast<uint32_t>(h * 977 + v * 131)));
            }
        }
        const Compressed apart = CompressRows(rows);
        // The leading area the offscreen worlds keep in front of their rows.
        const int32_t leading = 2 * (rows.rowBytes + 4) + 2 * ((40 + 3) / 4 * 4);
        Bytes block(leading + rows.bytes.size(), 0);
        std::memcpy(block.data() + leading, rows.bytes.data(), rows.bytes.size());
        CoordRect rect = rows.rect;
        const int32_t length = CompressPixelRows(block.data() + leading, block.data(), rows.rowBytes,
                                                 static_cast<int16_t>(RowBitsOf(depth)), &rect);
        ASSERT_EQ(length, static_cast<int32_t>(apart.stream.size()));
        EXPECT_EQ(Bytes(block.begin(), block.begin() + length), apart.stream);
        EXPECT_TRUE(SameRect(rect, apart.content));
    }
}
