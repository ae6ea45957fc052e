// tests/graphics/worlds/world_decompression_test.cpp: stored streams are outside
// input. Damaged ones are refused whole with the code of their damage and
// leave the target as it was; good ones decode only into the target's rows
// and columns, however the content lies against them.
#include <gtest/gtest.h>

#include "tests/graphics/worlds/pixel_rows_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// One case for the stream checker: a stream, the row length and row count it is checked against,
// and the answer expected.
struct StreamRow {
    const char* what;
    int32_t rowBytes;
    int32_t rowCount;
    Bytes stream;
    ErrorCode code;
};

// 8-bit rows with ink in most pixels, never blank in a whole column unit.
PixelRows InkedRows(const CoordRect& rect) {
    PixelRows rows(kDepthColor256, rect);
    for (int32_t v = rect.top; v < rect.bottom; ++v) {
        for (int32_t h = rect.left; h < rect.right; ++h) {
            // One pixel in four stays blank, so each four-pixel unit keeps three inked ones. The
            // ink runs from 1 to 250 and so cannot equal the blank index 0.
            if ((h * 13 + v * 7) % 4 != 0) rows.Set(h, v, static_cast<uint32_t>(1 + (h * 5 + v * 3) % 250));
        }
    }
    return rows;
}

// Walks the whole target, not just the overlap, so a pixel written outside the rows' rectangle
// fails as well. The ASSERT leaves this helper at the first mismatch, which keeps a bad decode
// from printing thousands of failures.
void ExpectPixelsWhereBothLie(const DecodeTarget& target, const PixelRows& rows) {
    for (int32_t v = target.bounds.top; v < target.bounds.bottom; ++v) {
        for (int32_t h = target.bounds.left; h < target.bounds.right; ++h) {
            const bool inside = v >= rows.rect.top && v < rows.rect.bottom && h >= rows.rect.left && h < rows.rect.right;
            ASSERT_EQ(target.Get(h, v), inside ? rows.Get(h, v) : BlankPixelOf(target.depth))
                << "pixel (" << h << ", " << v << ")";
        }
    }
}

}  // namespace

// Runs without the graphics fixture, since the checker works on the bytes and the row sizes alone.
TEST(CompressedPixelsCheck, AnswersTheCodeOfEachDamage) {
    // After a coded record's two-byte head, each item is a skip count, a literal count and four
    // bytes per literal. So 0x80, 0x08 claims 16 bytes where 6 follow and is truncated, while
    // 0x80, 0x03, 0x02, 0x01 has the right length but covers 2 + 1 = 3 units of an 8-byte row that
    // holds 2. The last five cases are odd but accepted, such as a blank record of 255 rows when 3
    // are wanted.
    const StreamRow rows[] = {
        {"a raw row past the end", 8, 1, {0x00, 0x00, 1, 2, 3}, kPixelStreamTruncated},
        {"a record head cut after one byte", 8, 2, {0x01, 0x01, 0x80}, kPixelStreamTruncated},
        {"items claiming more bytes than remain", 8, 1, {0x80, 0x08, 0x00, 0x01, 1, 0, 0, 0}, kPixelStreamTruncated},
        {"the longest item length in a short stream", 8, 1, {0xFF, 0xFF, 0x00, 0x01}, kPixelStreamTruncated},
        {"a record kind of 0x03", 8, 1, {0x03, 0x00}, kPixelStreamBadRecord},
        {"a record kind of 0x7F", 8, 1, {0x7F, 0x10, 0, 0}, kPixelStreamBadRecord},
        {"items covering three units of a two-unit row", 8, 1, {0x80, 0x03, 0x02, 0x01, 1, 0, 0, 0},
         kPixelStreamItemsOverrun},
        {"a skip past the row", 8, 1, {0x80, 0x03, 0xFF, 0x01, 1, 0, 0, 0}, kPixelStreamItemsOverrun},
        {"a second item past the row", 8, 1, {0x80, 0x06, 0x00, 0x01, 1, 0, 0, 0, 0x01, 0x01, 2, 0, 0, 0},
         kPixelStreamItemsOverrun},
        {"an item cut inside its literals", 8, 1, {0x80, 0x02, 0x00, 0x01, 1, 0}, kPixelStreamItemsMisfit},
        {"a literal count of 0, read as 1", 8, 1, {0x80, 0x01, 0x00, 0x00}, kPixelStreamItemsMisfit},
        {"a stream of too few rows", 8, 3, {0x01, 0x02}, kPixelStreamTooFewRows},
        {"an empty stream", 8, 1, {}, kPixelStreamTooFewRows},
        {"blank rows past the last row", 8, 3, {0x01, 0xFF}, kNoError},
        {"padding after the last row", 8, 1, {0x02, 0x01, 0x00, 0x00}, kNoError},
        {"a record of zero rows", 8, 1, {0x01, 0x00, 0x01, 0x01}, kNoError},
        {"items that end before the row does", 16, 1, {0x80, 0x03, 0x01, 0x01, 1, 0, 0, 0}, kNoError},
        {"items that fill the row", 8, 1, {0x80, 0x05, 0x00, 0x02, 1, 0, 0, 0, 2, 0, 0, 0}, kNoError},
    };
    for (const StreamRow& row : rows) {
        SCOPED_TRACE(row.what);
        // For the empty stream the length is 0 and data() may be null. EXPECT rather than ASSERT
        // lets the remaining cases run after a failure.
        EXPECT_EQ(CheckCompressedPixels(row.stream.data(), row.rowBytes, row.rowCount,
                                        static_cast<int32_t>(row.stream.size())),
                  row.code);
        // The yes-or-no form must agree with the code: true for kNoError, false for each damage.
        EXPECT_EQ(ValidateCompressedPixels(row.stream.data(), row.rowBytes, row.rowCount,
                                           static_cast<int32_t>(row.stream.size())),
                  row.code == kNoError);
    }
}

// The damage in the first stream sits in its last record, behind five good rows. An unchanged
// target therefore shows that the stream is checked to its end before a pixel is written.
TEST_F(PixelRowsTest, ADamagedStreamLeavesTheTargetBlankAndAnswersItsDamage) {
    // Five raw rows, then one predicted row of one literal unit.
    PixelRows rows = InkedRows({0, 0, 6, 64});
    // Index 3 at h = 10 is byte 2 of unit 2, so against a blank row this needs one item: skip 2,
    // one literal. That makes a record of 8 bytes, head included.
    for (int h = 0; h < 64; ++h) rows.Set(h, 5, h == 10 ? 3 : 0);
    Compressed compressed = CompressRows(rows);
    const std::vector<RecordHead> heads = RecordHeads(compressed.stream, rows.rowBytes, 6);
    // These three checks pin the record layout that the offset below is computed from.
    ASSERT_EQ(heads.size(), 6u);
    ASSERT_EQ(heads[4].b0, 0x00);
    ASSERT_EQ(heads[5].b0, 0x80);
    // Five raw records of 66 bytes and one of 8 end at 338; what follows in the stream is padding.
    // Cutting at 336 leaves 4 of the 6 item bytes the last head claims.
    const size_t end = 5 * (2 + 64) + 8;
    // The last record loses the last two bytes of its literal.
    Bytes cut(compressed.stream.begin(), compressed.stream.begin() + end - 2);
    DecodeTarget target(kDepthColor256, rows.rect);
    const Bytes before = target.bytes;
    EXPECT_EQ(target.Decode(cut, compressed.content, kDepthColor256), kPixelStreamTruncated);
    EXPECT_EQ(target.bytes, before);

    Bytes wrongKind = compressed.stream;
    // 0x40 is not one of the kinds 0, 1 and 2, and lacks the top bit that marks a coded record.
    wrongKind[0] = 0x40;
    EXPECT_EQ(target.Decode(wrongKind, compressed.content, kDepthColor256), kPixelStreamBadRecord);
    EXPECT_EQ(target.bytes, before);

    // The intact stream goes into the same target, which shows that the two refusals came from the
    // damage and not from the target or the content.
    ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
    ExpectPixelsWhereBothLie(target, rows);
}

// The descriptor and content are valid, so the null handle is the one thing left to refuse.
TEST_F(PixelRowsTest, ANullHandleDecodesNothing) {
    DecodeTarget target(kDepthColor256, {0, 0, 4, 8});
    const PixelRowsTarget descriptor = target.Descriptor();
    const CoordRect content{0, 0, 4, 8};
    EXPECT_EQ(DecompressWorldPixels(nullptr, &descriptor, &content, kDepthColor256, kDepthColor256, false),
              kMemBadHandle);
}

TEST_F(PixelRowsTest, DecodesOnlyTheRowsAndColumnsTheTargetHolds) {
    PixelRows rows = InkedRows({0, 0, 20, 32});
    Compressed compressed = CompressRows(rows);
    // Each rectangle reads top, left, bottom, right. The last one, for example, shares rows 0 to 2
    // and columns 0 to 7 with the content, and its other pixels must stay blank.
    const CoordRect bounds[] = {
        {5, 8, 15, 24},     // inside on every side: rows above and below, columns left and right
        {-4, -16, 30, 48},  // around the content
        {0, 0, 20, 32},     // the same
        {12, 16, 40, 64},   // over the bottom right corner
        {-10, -8, 3, 8},    // over the top left corner
    };
    for (const CoordRect& area : bounds) {
        SCOPED_TRACE(testing::Message() << area.top << " " << area.left << " " << area.bottom << " " << area.right);
        // A new target for each area keeps pixels of an earlier decode from hiding a miss.
        DecodeTarget target(kDepthColor256, area);
        ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
        ExpectPixelsWhereBothLie(target, rows);
    }
}

TEST_F(PixelRowsTest, ATargetBelowTheContentsTopBacksUpToARowThatStandsAlone) {
    // The same chain of rows coded against the row above as in the
    // compressor's test: a target starting inside it needs the rows before.
    PixelRows rows(kDepthColor256, {0, 0, 18, 64});
    for (int v = 0; v < 18; ++v) {
        for (int h = 0; h < 64; ++h) rows.Set(h, v, static_cast<uint32_t>(1 + (h * 7) % 200));
        // Row v has its first v + 1 units changed, so it differs from the row above in one unit.
        // The cap at 16 makes rows 16 and 17 equal.
        for (int k = 0; k <= v && k < 16; ++k) rows.Set(4 * k, v, 250);
    }
    Compressed compressed = CompressRows(rows);
    // Rows 1 to 15 each depend on the row above, so a target starting at 15 needs the chain from
    // row 0. Row 16 breaks the chain, and row 17 repeats row 16, so starting at 17 still needs the
    // row before.
    for (int16_t top : {1, 7, 15, 16, 17}) {
        SCOPED_TRACE(top);
        DecodeTarget target(kDepthColor256, {top, 0, 18, 64});
        ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
        ExpectPixelsWhereBothLie(target, rows);
    }
}

// A content that misses the target is not an error: the answer is kNoError and the bytes stay as
// they were.
TEST_F(PixelRowsTest, AContentOutsideTheTargetDecodesNothing) {
    PixelRows rows = InkedRows({0, 0, 8, 32});
    Compressed compressed = CompressRows(rows);
    // The areas lie below, above, right and left of the rows and touch their edges. Bottom and
    // right are exclusive, so a shared edge is no shared pixel, and an off-by-one in the clipping
    // would show here.
    for (const CoordRect& area : {CoordRect{8, 0, 16, 32}, CoordRect{-8, 0, 0, 32}, CoordRect{0, 32, 8, 64},
                                  CoordRect{0, -32, 8, 0}}) {
        DecodeTarget target(kDepthColor256, area);
        const Bytes before = target.bytes;
        EXPECT_EQ(target.Decode(compressed.stream, compressed.content, kDepthColor256), kNoError);
        EXPECT_EQ(target.bytes, before);
    }
}

TEST_F(PixelRowsTest, DecodesOneBitRowsIntoTargetsThatStartInsideAByte) {
    PixelRows rows(kDepthBlackWhite, {0, 0, 4, 64});
    for (int v = 0; v < 4; ++v) {
        for (int h = 0; h < 64; ++h) {
            // Column 63 is black in all four rows, so losing the last bit of a row shows in the
            // area that reaches past it.
            if ((h + v) % 3 == 0 || h == 63) rows.Set(h, v, 1);
        }
    }
    Compressed compressed = CompressRows(rows);
    // Skipping 3 source pixels; writing from target pixel 5.
    for (const CoordRect& area : {CoordRect{0, 3, 4, 61}, CoordRect{0, -5, 4, 70}, CoordRect{1, 9, 3, 10}}) {
        SCOPED_TRACE(area.left);
        DecodeTarget target(kDepthBlackWhite, area);
        ASSERT_EQ(target.Decode(compressed.stream, compressed.content, kDepthBlackWhite), kNoError);
        ExpectPixelsWhereBothLie(target, rows);
    }
}

// The descriptor passed in does not point at pixels but at a second descriptor, which the decoder
// has to follow to reach the rows.
TEST_F(PixelRowsTest, FollowsATargetDescriptorThatNamesAnother) {
    PixelRows rows = InkedRows({0, 0, 4, 16});
    Compressed compressed = CompressRows(rows);
    DecodeTarget target(kDepthColor256, rows.rect);
    PixelRowsTarget inner = target.Descriptor();
    // Sets a high bit on top of the row length of 16. The pixels come out right only if the
    // decoder still steps 16 bytes a row.
    inner.rowBytes |= 0x8000;
    // The address of inner stands where the row pointer would be, with a row length of -1. inner
    // must stay alive until the call returns.
    const PixelRowsTarget outer{reinterpret_cast<uint8_t*>(&inner), -1, rows.rect};
    Handle handle = HandleFromBytes(compressed.stream.data(), static_cast<int32_t>(compressed.stream.size()));
    ASSERT_EQ(DecompressWorldPixels(handle, &outer, &compressed.content, kDepthColor256, kDepthColor256, false),
              kNoError);
    FreeHandle(handle);
    ExpectPixelsWhereBothLie(target, rows);
}

TEST_F(PixelRowsTest, KeepsTheHandlesLockAsItWas) {
    PixelRows rows = InkedRows({0, 0, 2, 8});
    Compressed compressed = CompressRows(rows);
    DecodeTarget target(kDepthColor256, rows.rect);
    const PixelRowsTarget descriptor = target.Descriptor();
    // Each pass uses a new handle, so the lock of one pass cannot carry over to the other.
    for (bool locked : {false, true}) {
        Handle handle = HandleFromBytes(compressed.stream.data(), static_cast<int32_t>(compressed.stream.size()));
        if (locked) LockHandle(handle);
        ASSERT_EQ(DecompressWorldPixels(handle, &descriptor, &compressed.content, kDepthColor256, kDepthColor256,
                                        false),
                  kNoError);
        // The flags are read before the handle is freed, and the masked bit is turned into a bool
        // to compare with locked.
        EXPECT_EQ((GetHandleFlags(handle) & kHandleLocked) != 0, locked);
        FreeHandle(handle);
    }
}

// The decoder is called directly because DecodeTarget::Decode passes false for the zero-fill flag.
TEST_F(PixelRowsTest, MakesSkippedUnitsZeroWithTheZeroFillFlag) {
    // 16 bits: black and white in unit 0, white after it, coded against blank.
    PixelRows rows(kDepthThousands, {0, 0, 1, 8});
    rows.Set(0, 0, 0x0000);
    Compressed compressed = CompressRows(rows);
    // The expectations below hold for a record coded against blank, where the white unit after the
    // literal is skipped and not stored.
    ASSERT_EQ(compressed.stream[0], 0x80);
    // The target starts white, 0x7FFF throughout, so zeros at pixels 2 and 3 can come only from
    // the fill. A unit is four bytes, or two pixels at this depth: pixels 0 and 1 are the literal,
    // 2 and 3 the skipped unit.
    DecodeTarget target(kDepthThousands, rows.rect);
    Handle handle = HandleFromBytes(compressed.stream.data(), static_cast<int32_t>(compressed.stream.size()));
    const PixelRowsTarget descriptor = target.Descriptor();
    ASSERT_EQ(DecompressWorldPixels(handle, &descriptor, &compressed.content, kDepthThousands, kDepthThousands, true),
              kNoError);
    FreeHandle(handle);
    EXPECT_EQ(target.Get(0, 0), 0x0000u);
    EXPECT_EQ(target.Get(1, 0), 0x7FFFu) << "the literal unit's own white";
    EXPECT_EQ(target.Get(2, 0), 0x0000u);
    EXPECT_EQ(target.Get(3, 0), 0x0000u);
    // The fill must stop at the stored columns; pixels beyond them keep the target's own white.
    EXPECT_EQ(target.Get(4, 0), 0x7FFFu) << "outside the content: the trimmed column unit";
}

// The low word comes first in the arguments as well: 0x3412 and 0x7856 are stored as 12 34 56 78.
// Writing starts one byte in, so the 0xAA in front would reveal a write before the start.
TEST(DwordLE, ReadsAndWritesLowByteFirst) {
    uint8_t bytes[5] = {0xAA, 0, 0, 0, 0};
    WriteDwordLE(bytes + 1, 0x3412, 0x7856);
    EXPECT_EQ(bytes[1], 0x12);
    EXPECT_EQ(bytes[4], 0x78);
    EXPECT_EQ(ReadDwordLE(bytes + 1), 0x78563412u);
    EXPECT_EQ(bytes[0], 0xAA);
}
