// Raster operations: every ROP3 and ROP2 code against its truth table, at
// one bit and on the raw bits of indexed and true-colour pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "platform/gdi/row_combine.h"
#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// Eight one-bit pixels in a row; pixel i has pattern bit i >> 2, source
// bit (i >> 1) & 1 and destination bit i & 1.
struct TruthRow {
    TruthRow() : dest(8, 1, 1), source(8, 1, 1) {
        // One-bit pattern brushes paint 0 in the text colour and 1 in the
        // background colour: black and white keep the bit values.
        const uint8_t patternRows[16] = {0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0, 0x0F, 0};
        HBITMAP cell = CreateBitmap(8, 8, 1, 1, patternRows);
        brush = CreatePatternBrush(cell);
        DeleteObject(cell);
        const uint8_t sourceRow[2] = {0x33, 0};
        SetBitmapBits(source.bitmap, 2, sourceRow);
    }
    ~TruthRow() { DeleteObject(brush); }
    void Reset() {
        const uint8_t destRow[2] = {0x55, 0};
        SetBitmapBits(dest.bitmap, 2, destRow);
    }
    MemoryCanvas dest, source;
    HBRUSH brush;
};

// A pattern brush whose every pixel holds the raw value, copied as it is
// into DCs of the same depth.
HBRUSH RawBrush(int bits, uint32_t value) {
    HBITMAP cell = CreateBitmap(8, 8, 1, static_cast<UINT>(bits), nullptr);
    LONG size = GetBitmapBits(cell, 0, nullptr);
    std::vector<uint8_t> raw(static_cast<size_t>(size), 0);
    int bytes = bits / 8;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) raw[static_cast<size_t>(y * (size / 8) + x * bytes)] = static_cast<uint8_t>(value);
    }
    SetBitmapBits(cell, static_cast<DWORD>(size), raw.data());
    HBRUSH brush = CreatePatternBrush(cell);
    DeleteObject(cell);
    return brush;
}

}  // namespace

TEST(RasterOps, EveryRop3FollowsItsTruthTableOnOneBitPixels) {
    UseScreen(64, 48, 8);
    TruthRow row;
    HBRUSH old = SelectObject(row.dest.dc, row.brush);
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        row.Reset();
        DWORD rop = static_cast<DWORD>(code) << 16;
        ASSERT_TRUE(BitBlt(row.dest.dc, 0, 0, 8, 1, row.source.dc, 0, 0, rop));
        uint8_t bits[2] = {};
        GetBitmapBits(row.dest.bitmap, 2, bits);
        // Pixel i is bit 7 - i; the pattern row 0x0F makes pixels 4-7 one.
        uint8_t want = 0;
        for (int i = 0; i < 8; ++i) {
            int p = i >= 4 ? 1 : 0, s = (0x33 >> (7 - i)) & 1, d = (0x55 >> (7 - i)) & 1;
            if ((code >> (p << 2 | s << 1 | d)) & 1) want |= static_cast<uint8_t>(0x80 >> i);
        }
        EXPECT_EQ(bits[0], want);
    }
    SelectObject(row.dest.dc, old);
}

TEST(RasterOps, Rop3WorksOnTheRawBitsOfEightAndThirtyTwoBitPixels) {
    UseScreen(64, 48, 8);
    struct Row { DWORD rop; uint32_t p, s, d, expected; };
    const Row rows[] = {
        {SRCCOPY, 0x12, 0x34, 0x56, 0x34},
        {SRCAND, 0x12, 0xF0, 0x3C, 0x30},
        {SRCPAINT, 0x12, 0xF0, 0x0C, 0xFC},
        {SRCINVERT, 0x12, 0xF0, 0x3C, 0xCC},
        {DSTINVERT, 0x12, 0xF0, 0x3C, 0xC3},
        {PATCOPY, 0x12, 0xF0, 0x3C, 0x12},
        {PATINVERT, 0x12, 0xF0, 0x3C, 0x2E},
        {BLACKNESS, 0x12, 0xF0, 0x3C, 0x00},
        {WHITENESS, 0x12, 0xF0, 0x3C, 0xFF},
        {0x00AC0744, 0xF0, 0x55, 0x33, 0x35},  // D where P, else S
        {0x00AF0229, 0xF0, 0x55, 0x33, 0x3F},  // D or not P
        {0x00B8074A, 0xF0, 0x55, 0x33, 0xB1},  // ((D xor P) and S) xor P
    };
    for (int bits : {8, 32}) {
        for (const Row& row : rows) {
            SCOPED_TRACE(testing::Message() << bits << " bits, rop " << std::hex << row.rop);
            MemoryCanvas dest(2, 1, bits), source(2, 1, bits);
            // Raw pixel values: 8-bit indexes, or 32-bit blue bytes.
            std::vector<uint8_t> destBits(bits == 8 ? 2 : 8, 0), sourceBits(destBits.size(), 0);
            destBits[0] = static_cast<uint8_t>(row.d);
            sourceBits[0] = static_cast<uint8_t>(row.s);
            SetBitmapBits(dest.bitmap, static_cast<DWORD>(destBits.size()), destBits.data());
            SetBitmapBits(source.bitmap, static_cast<DWORD>(sourceBits.size()), sourceBits.data());
            HBRUSH brush = RawBrush(bits, row.p);
            HBRUSH old = SelectObject(dest.dc, brush);
            ASSERT_TRUE(BitBlt(dest.dc, 0, 0, 1, 1, source.dc, 0, 0, row.rop));
            SelectObject(dest.dc, old);
            DeleteObject(brush);
            GetBitmapBits(dest.bitmap, static_cast<LONG>(destBits.size()), destBits.data());
            EXPECT_EQ(destBits[0], row.expected);
        }
    }
}

TEST(RasterOps, EveryRop2FollowsItsTruthTable) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(4, 1, 1);
    for (int rop2 = R2_BLACK; rop2 <= R2_WHITE; ++rop2) {
        for (int pen = 0; pen <= 1; ++pen) {
            SCOPED_TRACE(testing::Message() << "rop2 " << rop2 << " pen " << pen);
            // Destination pixels 0 (black) at x 0, 1 (white) at x 1.
            SetPixel(canvas.dc, 0, 0, RGB(0, 0, 0));
            SetPixel(canvas.dc, 1, 0, RGB(255, 255, 255));
            HPEN hpen = CreatePen(PS_SOLID, 1, pen ? RGB(255, 255, 255) : RGB(0, 0, 0));
            HPEN old = SelectObject(canvas.dc, hpen);
            SetROP2(canvas.dc, rop2);
            MoveTo(canvas.dc, 0, 0);
            LineTo(canvas.dc, 2, 0);
            SetROP2(canvas.dc, R2_COPYPEN);
            SelectObject(canvas.dc, old);
            DeleteObject(hpen);
            for (int dest = 0; dest <= 1; ++dest) {
                int expected = ((rop2 - 1) >> (pen * 2 + dest)) & 1;
                EXPECT_EQ(GetPixel(canvas.dc, dest, 0), expected ? RGB(255, 255, 255) : RGB(0, 0, 0)) << "dest " << dest;
            }
        }
    }
}

TEST(RasterOps, ASolidFillAcrossWholeRowsTouchesOnlyItsRowsWhetherRowsArePaddedOrNot) {
    UseScreen(64, 48, 8);
    struct Row { int bits; int width; };
    // 8 bits: width 4 rows meet end to end, width 3 rows are padded; 32 bits
    // never pad; 24 bits pad width 3 to 10 bytes.
    const Row rows[] = {{8, 4}, {8, 3}, {32, 3}, {24, 3}, {24, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.bits << " bits, width " << row.width);
        MemoryCanvas canvas(row.width, 4, row.bits);
        for (DWORD rop : {BLACKNESS, PATCOPY}) {
            SCOPED_TRACE(rop);
            PatBlt(canvas.dc, 0, 0, row.width, 4, WHITENESS);
            HBRUSH old = SelectObject(canvas.dc, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
            PatBlt(canvas.dc, 0, 1, row.width, 2, rop);
            SelectObject(canvas.dc, old);
            std::string white(static_cast<size_t>(row.width), '.'), black(static_cast<size_t>(row.width), '#');
            EXPECT_EQ(Picture(canvas.dc, row.width, 4), Rows({white.c_str(), black.c_str(), black.c_str(), white.c_str()}));
        }
    }
}

TEST(RasterOps, ASourceCopyMovesEveryByteOfRowsOfAnyLengthAndPlace) {
    UseScreen(64, 48, 8);
    // Lengths about the copy's 64-byte steps, from a column inside the
    // source to one inside the destination, and whole rows.
    struct Row { int width; int sourceX; int destX; int copied; };
    const Row rows[] = {{8, 1, 2, 5},   {80, 3, 0, 64},  {80, 0, 5, 65},  {200, 7, 9, 130},
                        {200, 0, 0, 200}, {64, 0, 0, 64}, {130, 0, 0, 130}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "width " << row.width << ", " << row.copied << " copied");
        const int height = 3;
        const int pitch = (row.width + 1) / 2 * 2;
        std::vector<uint8_t> in(static_cast<size_t>(pitch * height)), out(in.size(), 0xEE);
        for (size_t i = 0; i < in.size(); ++i) in[i] = static_cast<uint8_t>(i * 7 + 1);
        HBITMAP source = CreateBitmap(row.width, height, 1, 8, in.data());
        HBITMAP dest = CreateBitmap(row.width, height, 1, 8, out.data());
        HDC sourceDc = CreateCompatibleDC(nullptr), destDc = CreateCompatibleDC(nullptr);
        HBITMAP oldSource = SelectObject(sourceDc, source), oldDest = SelectObject(destDc, dest);
        ASSERT_TRUE(BitBlt(destDc, row.destX, 0, row.copied, height, sourceDc, row.sourceX, 0, SRCCOPY));
        SelectObject(sourceDc, oldSource);
        SelectObject(destDc, oldDest);
        std::vector<uint8_t> got(in.size());
        ASSERT_EQ(GetBitmapBits(dest, static_cast<LONG>(got.size()), got.data()), static_cast<LONG>(got.size()));
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < row.width; ++x) {
                bool isCopied = x >= row.destX && x < row.destX + row.copied;
                uint8_t expected = isCopied ? in[static_cast<size_t>(y * pitch + x - row.destX + row.sourceX)] : 0xEE;
                ASSERT_EQ(got[static_cast<size_t>(y * pitch + x)], expected) << x << "," << y;
            }
        }
        DeleteDC(sourceDc);
        DeleteDC(destDc);
        DeleteObject(source);
        DeleteObject(dest);
    }
}

TEST(RasterOps, TheCopyMovesEveryByteWhereverTheDestinationLiesAgainstTheSource) {
    // Lengths about the vector steps and the size from which a block is
    // copied whole, with the destination at every kind of distance from the
    // source within a page: level, just past it (copied from the end),
    // further on, and on or off a 16-byte boundary.
    constexpr size_t kPage = 4096, kBlock = 64 * 1024, kGuard = 64;
    const size_t lengths[] = {0, 1, 15, 17, 64, 65, 647, kBlock - 1, kBlock, kBlock + 77, 640 * 480};
    const size_t leads[] = {0, 1, 16, 63, 64, 100, 2053, kPage - 16};
    const size_t sourceOffsets[] = {0, 3};
    constexpr size_t kSpan = 640 * 480 + 2 * kPage;
    std::vector<uint8_t> arena(2 * kSpan + 2 * kPage);
    // Both copies start from the same place in a page of the arena.
    const size_t base = (kPage - reinterpret_cast<uintptr_t>(arena.data()) % kPage) % kPage;
    for (size_t length : lengths) {
        for (size_t lead : leads) {
            for (size_t sourceOffset : sourceOffsets) {
                SCOPED_TRACE(testing::Message() << length << " bytes, destination " << lead << " past, source at "
                                                << sourceOffset);
                uint8_t* source = arena.data() + base + kPage + sourceOffset;
                uint8_t* dest = arena.data() + base + kSpan + kPage + sourceOffset + lead;
                for (size_t i = 0; i < length; ++i) source[i] = static_cast<uint8_t>(i * 7 + i / 251 + 1);
                std::fill(dest - kGuard, dest + length + kGuard, uint8_t{0xEE});
                gdi::CopyBytes(dest, source, length);
                for (size_t i = 0; i < length; ++i) ASSERT_EQ(dest[i], source[i]) << "byte " << i;
                for (size_t i = 1; i <= kGuard; ++i) {
                    ASSERT_EQ(dest[-static_cast<ptrdiff_t>(i)], 0xEE) << i << " before";
                    ASSERT_EQ(dest[length + i - 1], 0xEE) << i - 1 << " after";
                }
            }
        }
    }
}

TEST(RasterOps, AStretchPicksTheSourcePixelUnderEachDestinationPixelAtEveryDepth) {
    UseScreen(64, 48, 8);
    // Enlarged, shrunk and mirrored: destination cell i takes source pixel
    // i * source size / destination size, counted from the far side when mirrored.
    struct Shape { int fromWidth, fromHeight, toWidth, toHeight; bool isMirrored; };
    const Shape shapes[] = {{5, 3, 13, 7, false}, {13, 7, 5, 3, false}, {5, 3, 13, 7, true}, {7, 2, 7, 5, true}};
    auto pitchOf = [](int width, int bits) { return (width * bits + 15) / 16 * 2; };
    for (int bits : {8, 16, 24, 32}) {
        for (const Shape& s : shapes) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << s.fromWidth << "x" << s.fromHeight << " to "
                                            << s.toWidth << "x" << s.toHeight << (s.isMirrored ? " mirrored" : ""));
            const int bytes = bits / 8;
            const int fromPitch = pitchOf(s.fromWidth, bits), toPitch = pitchOf(s.toWidth, bits);
            // Every byte of every source pixel differs from those of the others.
            std::vector<uint8_t> in(static_cast<size_t>(fromPitch * s.fromHeight));
            for (int y = 0; y < s.fromHeight; ++y) {
                for (int x = 0; x < s.fromWidth * bytes; ++x) {
                    const int pixel = x / bytes, byte = x % bytes;
                    in[static_cast<size_t>(y * fromPitch + x)] = static_cast<uint8_t>(pixel * 16 + y * 4 + byte + 1);
                }
            }
            MemoryCanvas source(s.fromWidth, s.fromHeight, bits), dest(s.toWidth, s.toHeight, bits);
            SetBitmapBits(source.bitmap, static_cast<DWORD>(in.size()), in.data());
            SetStretchBltMode(dest.dc, COLORONCOLOR);
            const int left = s.isMirrored ? s.toWidth : 0, width = s.isMirrored ? -s.toWidth : s.toWidth;
            ASSERT_TRUE(
                StretchBlt(dest.dc, left, 0, width, s.toHeight, source.dc, 0, 0, s.fromWidth, s.fromHeight, SRCCOPY));
            std::vector<uint8_t> got(static_cast<size_t>(toPitch * s.toHeight));
            ASSERT_EQ(GetBitmapBits(dest.bitmap, static_cast<LONG>(got.size()), got.data()),
                      static_cast<LONG>(got.size()));
            for (int y = 0; y < s.toHeight; ++y) {
                for (int i = 0; i < s.toWidth; ++i) {
                    const int cell = s.isMirrored ? s.toWidth - 1 - i : i;
                    const int fromX = cell * s.fromWidth / s.toWidth, fromY = y * s.fromHeight / s.toHeight;
                    for (int k = 0; k < bytes; ++k) {
                        ASSERT_EQ(got[static_cast<size_t>(y * toPitch + i * bytes + k)],
                                  in[static_cast<size_t>(fromY * fromPitch + fromX * bytes + k)])
                            << "pixel " << i << "," << y << " byte " << k;
                    }
                }
            }
        }
    }
}
