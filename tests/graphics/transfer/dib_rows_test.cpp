// tests/graphics/transfer/dib_rows_test.cpp: rows in the system's formats written
// into tiny bitmaps and read back, at every depth, checked pixel by pixel
// on the device; the converters between the system's formats and GDI's.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/graphics/transfer/bitmap_rows_fixture.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes rows of pixels at 1, 4, 8, 16 and 24 bits into small bitmaps, checks the device colours,
// reads the rows back and compares the bytes. Each case function builds a DepthCase with the input
// rows, the colours they should show and the bytes a read should give, and WriteAndReadBack runs
// it. There the rows go in bottom row first and come back top row first, at an offset inside a
// handle. Other tests cover the in-place converters, the size answers, the refusals, and storing
// and dumping a whole bitmap.
COLORREF TableColor(int index) {
    ColorRgb rgb{};
    ColorTableRgb(static_cast<int16_t>(index), &rgb);
    return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
}

COLORREF StandardColor(int index) {
    ColorRgb rgb{};
    StandardPaletteEntry(kPaletteStandard16, static_cast<int16_t>(index), &rgb);
    return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
}

// The expected 16-bit colours come from Rgb555ToBgr itself, so a wrong widening shows in the
// converter test rather than in the depth cases.
COLORREF Widened555(uint16_t value) {
    uint8_t bgr[3];
    Rgb555ToBgr(static_cast<uint8_t>(value >> 8), static_cast<uint8_t>(value), bgr);
    return RGB(bgr[2], bgr[1], bgr[0]);
}

// Rows top row first, rowBytes each, and the same rows bottom row first.
Bytes BottomUp(const Bytes& topDown, int32_t rowBytes) {
    Bytes out(topDown.size());
    // The size must be a multiple of rowBytes, and rowBytes must not be 0; a partial last row
    // would be dropped.
    const size_t rows = topDown.size() / rowBytes;
    for (size_t row = 0; row < rows; ++row) {
        std::copy_n(&topDown[row * rowBytes], rowBytes, &out[(rows - 1 - row) * rowBytes]);
    }
    return out;
}

// One depth's tiny image: its rows (top row first), what each pixel shows,
// and what a read gives back.
struct DepthCase {
    int16_t bitsPerPixel;
    int32_t width;
    Bytes rows;
    std::vector<COLORREF> colors;  // width x 3, top row first
    Bytes readBack;
};

constexpr int32_t kRows = 3;

DepthCase OneBitCase() {
    DepthCase c{1, 13, Bytes(2 * kRows, 0), {}, {}};
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 13; ++x) {
            // The black columns move with the row: 0, 3, 6, 9, 12, then 1, 4, 7, 10, then 2, 5, 8,
            // 11, so swapped or shifted rows show up.
            const bool black = (x + 2 * y) % 3 == 0;
            // The leftmost pixel is the high bit: x = 9 lands in byte 1 as 0x40. The last 3 bits
            // of each row are padding and stay 0.
            if (black) c.rows[y * 2 + x / 8] |= static_cast<uint8_t>(0x80 >> (x % 8));
            c.colors.push_back(black ? RGB(0, 0, 0) : RGB(255, 255, 255));
        }
    }
    c.readBack = c.rows;
    return c;
}

DepthCase FourBitCase() {
    DepthCase c{4, 6, Bytes(3 * kRows, 0), {}, {}};
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < 6; ++x) {
            const int index = (x * 5 + y * 6) % 16;
            // Two pixels share a byte, the left one in the high nibble: row 0 starts with indexes
            // 0 and 5, so its first byte is 0x05.
            c.rows[y * 3 + x / 2] |= static_cast<uint8_t>(x % 2 == 0 ? index << 4 : index);
            c.colors.push_back(StandardColor(index));
        }
    }
    c.readBack = c.rows;
    return c;
}

DepthCase EightBitCase() {
    static constexpr uint8_t kIndexes[] = {0, 255, 249, 7, 100, 35, 212, 1, 66, 248, 250, 12, 180, 5, 90};
    DepthCase c{8, 5, {}, {}, {}};
    for (uint8_t index : kIndexes) {
        c.rows.push_back(index);
        c.colors.push_back(TableColor(index));
    }
    c.readBack = c.rows;
    return c;
}

DepthCase SixteenBitCase() {
    static constexpr uint16_t kPixels[] = {0x7FFF, 0x0000, 0x7CE3, 0x1234, 0x03E0, 0x001F, 0x4210, 0x6318, 0x2A55};
    DepthCase c{16, 3, {}, {}, {}};
    for (uint16_t pixel : kPixels) {
        // High byte first: 0x7CE3 is stored as 7C, E3.
        c.rows.push_back(static_cast<uint8_t>(pixel >> 8));
        c.rows.push_back(static_cast<uint8_t>(pixel));
        c.colors.push_back(Widened555(pixel));
    }
    c.readBack = c.rows;
    return c;
}

DepthCase TwentyFourBitCase() {
    static constexpr uint32_t kPixels[] = {0xFFFFFF, 0x000000, 0x123456, 0xFF0000, 0x00FF00,
                                           0x0000FF, 0x808080, 0xC0DCC0, 0x010203};
    DepthCase c{24, 3, {}, {}, {}};
    for (uint32_t pixel : kPixels) {
        const uint8_t red = static_cast<uint8_t>(pixel >> 16);
        const uint8_t green = static_cast<uint8_t>(pixel >> 8);
        const uint8_t blue = static_cast<uint8_t>(pixel);
        // Written as 0RGB but read back as BGR: 0x123456 goes in as 00 12 34 56 and comes back as
        // 56 34 12, so a row is 12 bytes going in and 9 coming out.
        c.rows.insert(c.rows.end(), {0, red, green, blue});
        c.colors.push_back(RGB(red, green, blue));
        c.readBack.insert(c.readBack.end(), {blue, green, red});
    }
    return c;
}

void WriteAndReadBack(const DepthCase& c) {
    const CoordRect bounds{0, 0, kRows, static_cast<int16_t>(c.width)};
    const RECT deviceRect{0, 0, c.width, kRows};
    BitsOnDC target(bounds, c.bitsPerPixel == 1 ? 1 : 24);
    const int32_t rowBytes = static_cast<int32_t>(c.rows.size()) / kRows;
    constexpr int32_t kOffset = 6;
    // The block has room for 3 bytes a pixel, as the offscreen worlds give it.
    Handle rows = HandleWithBytes(BottomUp(c.rows, rowBytes), kOffset, kOffset + c.width * 4 * kRows);
    EXPECT_EQ(WriteDibRows(rows, kOffset, &target.bits, deviceRect, c.bitsPerPixel), rowBytes * kRows);
    for (int y = 0; y < kRows; ++y) {
        for (int x = 0; x < c.width; ++x) {
            ASSERT_EQ(target.Pixel(x, y), c.colors[y * c.width + x]) << "pixel (" << x << ", " << y << ")";
        }
    }
    if (c.bitsPerPixel == 24) {
        // 3 pixels of 3 bytes make 9 a row: the 36 bytes of 0RGB rows end up as 27 in the same
        // block, though the write answered 36.
        EXPECT_EQ(HandleSize(rows), kOffset + 9 * kRows) << "shrinks to the packed rows";
    }
    FreeHandle(rows);
    EXPECT_TRUE(PixelBitsSelected(&target.bits)) << "selected again after the write";

    // A null handle asks for the block size. At 16 bits that is 27 bytes, since the rows are read
    // as 24-bit ones, while the real read answers 18; so the answer is compared with readBack, not
    // with readBytes.
    const int32_t readBytes = ReadDibRows(&target.bits, nullptr, 0, deviceRect, c.bitsPerPixel);
    Handle read = AllocateHandle(kOffset + readBytes);
    const int32_t answer = ReadDibRows(&target.bits, read, kOffset, deviceRect, c.bitsPerPixel);
    EXPECT_EQ(answer, static_cast<int32_t>(c.readBack.size()));
    EXPECT_EQ(BytesOf(read, kOffset, static_cast<int32_t>(c.readBack.size())), c.readBack);
    if (c.bitsPerPixel == 16) {
        EXPECT_EQ(HandleSize(read), kOffset + 2 * c.width * kRows) << "shrinks to 2 bytes a pixel";
    }
    FreeHandle(read);
    EXPECT_TRUE(PixelBitsSelected(&target.bits));
}

}  // namespace

TEST(DibPixelConverters, FlipRowsAndInvertEveryByte) {
    Bytes rows = {1, 2, 3, 4, 5, 6};
    FlipRows(rows.data(), 3, 2);
    EXPECT_EQ(rows, (Bytes{5, 6, 3, 4, 1, 2}));
    Bytes odd = {0x00, 0xF0, 0x0F};
    InvertBytes(odd.data(), 3);
    EXPECT_EQ(odd, (Bytes{0xFF, 0x0F, 0xF0})) << "an odd count inverts its last byte too";
}

TEST(DibPixelConverters, PackAndWidenFiveBitChannels) {
    Bytes rgb = {0x18, 0x38, 0xF8, 0xFF, 0xFF, 0xFF};  // blue, green, red
    // The top five bits of red 0xF8, green 0x38 and blue 0x18 are 31, 7 and 3, and 31 << 10 | 7 <<
    // 5 | 3 is 0x7CE3.
    EXPECT_EQ(PackRgb24To16(rgb.data(), 6, 1), 4);
    EXPECT_EQ(Bytes(rgb.begin(), rgb.begin() + 4), (Bytes{0x7C, 0xE3, 0x7F, 0xFF}));
    uint8_t bgr[3];
    Rgb555ToBgr(0x7F, 0xFF, bgr);
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{0xFF, 0xFF, 0xFF})) << "white widens to 0xFF each";
    Rgb555ToBgr(0x7C, 0xE3, bgr);
    // Green 0x38, packed above to 7, comes back as 0x39, so packing and widening do not restore
    // the bytes exactly.
    EXPECT_EQ(Bytes(bgr, bgr + 3), (Bytes{0x18, 0x39, 0xFF}));
    // The two spare bytes are room for the growth from 4 to 6 bytes in the same buffer.
    Bytes sixteen = {0x7C, 0xE3, 0x7F, 0xFF, 0, 0};
    EXPECT_EQ(ExpandRgb16To24(sixteen.data(), 4, 1), 6);
    EXPECT_EQ(sixteen, (Bytes{0x18, 0x39, 0xFF, 0xFF, 0xFF, 0xFF}));
    Bytes thirtyTwo = {0x00, 0x11, 0x22, 0x33, 0x00, 0x44, 0x55, 0x66};
    EXPECT_EQ(PackRgb32To24(thirtyTwo.data(), 8, 1), 6);
    EXPECT_EQ(Bytes(thirtyTwo.begin(), thirtyTwo.begin() + 6), (Bytes{0x33, 0x22, 0x11, 0x66, 0x55, 0x44}));
}

TEST_F(BitmapRows, WritesRowsOfEveryDepthAndReadsThemBack) {
    for (const DepthCase& c : {OneBitCase(), FourBitCase(), EightBitCase(), SixteenBitCase(), TwentyFourBitCase()}) {
        SCOPED_TRACE(c.bitsPerPixel);
        WriteAndReadBack(c);
    }
}

TEST_F(BitmapRowsOn8BitScreen, WritesAndReadsPaletteIndexesOfAPaletteBitmap) {
    WriteAndReadBack(EightBitCase());
    WriteAndReadBack(FourBitCase());
}

TEST_F(BitmapRows, AnswersTheBytesTheRowsNeedForANullHandle) {
    BitsOnDC target({0, 0, 3, 5}, 24);
    const RECT rect{0, 0, 5, 3};
    EXPECT_EQ(ReadDibRows(&target.bits, nullptr, 0, rect, 16), 5 * 3 * 3) << "read as 24-bit rows";
    // The rectangle is wider than the bitmap, so the size comes from the rectangle; 13 one-bit
    // pixels take 2 bytes a row, with no padding to 4.
    EXPECT_EQ(ReadDibRows(&target.bits, nullptr, 0, RECT{0, 0, 13, 3}, 1), 2 * 3);
    EXPECT_EQ(WriteDibRows(nullptr, 0, &target.bits, rect, 24), 5 * 4 * 3) << "written from 0RGB";
    EXPECT_EQ(WriteDibRows(nullptr, 0, &target.bits, rect, 16), 5 * 2 * 3);
    EXPECT_EQ(ReadDibRows(&target.bits, nullptr, 0, RECT{0, 0, 0, 3}, 8), 0);
}

TEST_F(BitmapRows, ReadsNothingIntoABlockTooSmallForTheRows) {
    BitsOnDC target({0, 0, 3, 5}, 24);
    Handle small = HandleWithBytes(Bytes(10, 0x42), 0, 10);
    // 5 x 3 pixels need 15 bytes and the block has 10; the write below, at offset 2, has 8 left.
    EXPECT_EQ(ReadDibRows(&target.bits, small, 0, RECT{0, 0, 5, 3}, 8), 0);
    EXPECT_EQ(BytesOf(small, 0, 10), Bytes(10, 0x42));
    EXPECT_EQ(WriteDibRows(small, 2, &target.bits, RECT{0, 0, 5, 3}, 8), 0);
    FreeHandle(small);
    EXPECT_EQ(target.Pixel(0, 0), RGB(255, 255, 255));
}

TEST_F(BitmapRows, StoresRowsIntoPixelBitsAndDumpsThemBack) {
    const DepthCase c = EightBitCase();
    // Starts at 1 x 1, so the 5 x 3 size seen afterwards comes from rect.
    BitsOnDC target({0, 0, 1, 1}, 24);
    const CoordRect rect{0, 0, kRows, 5};
    Handle rows = HandleWithBytes(BottomUp(c.rows, 5), 0, 5 * kRows);
    StoreRowsIntoPixelBits(rows, &target.bits, rect, 0, 8, 0);
    FreeHandle(rows);
    RECT size{};
    EXPECT_EQ(GetPixelBitsInfo(&target.bits, &size, nullptr), 24);
    EXPECT_EQ(size.right, 5);
    EXPECT_EQ(size.bottom, kRows);
    EXPECT_EQ(target.Pixel(2, 0), TableColor(249));
    Handle dumped = AllocateHandle(4 + 5 * kRows);
    // Unlike ReadDibRows, the answer counts the offset too: 4 + 15 is 19.
    EXPECT_EQ(DumpPixelBitsRows(&target.bits, dumped, 8, rect, 4, 0), 4 + 5 * kRows);
    EXPECT_EQ(BytesOf(dumped, 4, 5 * kRows), c.rows);
    EXPECT_EQ(DumpPixelBitsRows(&target.bits, dumped, 8, CoordRect{0, 3, 3, 3}, 4, 0), 0) << "no width";
    FreeHandle(dumped);
    PixelBits none{};
    EXPECT_EQ(DumpPixelBitsRows(&none, nullptr, 8, rect, 0, 0), 0) << "no bitmap";
}
