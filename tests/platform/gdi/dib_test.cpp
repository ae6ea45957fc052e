// DIBs: rows bottom-up and padded, round trips at every depth, colour tables.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// A BITMAPINFO with room for 256 colours.
struct Info {
    // A negative height is passed through as it is and marks a top-down image. Values outside the
    // valid range are kept too, which the tests of damaged headers rely on.
    explicit Info(int width, int height, int bits) {
        // Clearing comes before the fields are set. It leaves biSizeImage, biClrUsed and the
        // colour table at zero, so whatever a test later finds there was written by the call under
        // test.
        std::memset(this, 0, sizeof *this);
        header.biSize = sizeof(BITMAPINFOHEADER);
        header.biWidth = width;
        header.biHeight = height;
        header.biPlanes = 1;
        header.biBitCount = static_cast<WORD>(bits);
        header.biCompression = BI_RGB;
    }
    // The cast holds because header comes first and colors follows it directly, the layout of a
    // BITMAPINFO with a longer table. No member may be put before or between them.
    BITMAPINFO* get() { return reinterpret_cast<BITMAPINFO*>(this); }
    // RGBQUAD stores blue, green, red and a reserved byte, the reverse of the order of RGB's
    // arguments.
    void SetColor(int i, COLORREF c) { colors[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0}; }
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

// Bytes in one row, rounded up to a multiple of four: 3 pixels of 24 bits are 72 bits, (72 + 31) /
// 32 = 3, times 4 is 12.
int Stride(int width, int bits) { return ((width * bits + 31) / 32) * 4; }

}  // namespace

TEST(Dib, RowsAreBottomUpAndPaddedToFourBytes) {
    UseScreen(64, 48, 24);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Each row has 9 bytes of pixels and 3 of padding, 24 bytes for the two. The padding is 0xEE
    // rather than zero, so a reader that took rows as 9 bytes long would get wrong colours.
    Info info(3, 2, 24);
    // Bottom row first: blue pixels; then the top row: red, green, white.
    uint8_t bits[24] = {255, 0, 0, 255, 0, 0, 255, 0, 0, 0xEE, 0xEE, 0xEE,
                        0, 0, 255, 0, 255, 0, 255, 255, 255, 0xEE, 0xEE, 0xEE};
    // CBM_INIT has the new bitmap filled from bits; without it the pixels would not be set.
    HBITMAP bitmap = CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS);
    ASSERT_NE(bitmap, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP old = SelectObject(memory, bitmap);
    // The top row comes from the second half of the buffer. Bytes run blue, green, red, so 0, 0,
    // 255 reads as red.
    EXPECT_EQ(GetPixel(memory, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 1, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(memory, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 0, 1), RGB(0, 0, 255));
    // The bitmap is taken out of the DC before either is deleted.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

// For each depth an image is packed by hand, put into a bitmap with SetDIBits and read back with
// GetDIBits. Both buffers have the same row order, so the loops need not care which row is on top.
TEST(Dib, RoundTripsAtEveryDepth) {
    UseScreen(64, 48, 24);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // Colours each depth holds exactly (16 bits: 5-bit channels widened).
    const COLORREF colors[4] = {RGB(0, 0, 0), RGB(255, 255, 255), RGB(255, 0, 0), RGB(0, 0, 255)};
    for (int bits : {1, 4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        const int width = 5, height = 3;
        Info info(width, height, bits);
        // One bit has room for the first two colours, black and white; 4 and 8 bits use all four;
        // deeper images have no table.
        int palette = bits <= 8 ? (bits == 1 ? 2 : 4) : 0;
        for (int i = 0; i < palette; ++i) info.SetColor(i, colors[i]);
        // A count is needed since the tables are short: with 0 here, 4 bits would mean 16 colours
        // and 8 bits 256.
        info.header.biClrUsed = static_cast<DWORD>(palette);
        // The buffer must start at zero: the 1 and 4 bit cases OR their pixels in, and the deeper
        // ones compare every byte later, padding included.
        std::vector<uint8_t> in(static_cast<size_t>(Stride(width, bits) * height), 0);
        // Pixel (x, row) gets colour (x + row) % colours.
        int count = bits == 1 ? 2 : 4;
        for (int row = 0; row < height; ++row) {
            uint8_t* p = in.data() + row * Stride(width, bits);
            for (int x = 0; x < width; ++x) {
                int c = (x + row) % count;
                COLORREF rgb = colors[c];
                switch (bits) {
                // The leftmost pixel is the highest bit: x = 1 with colour 1 sets 1 << 6, which is
                // 0x40.
                case 1: p[x / 8] = static_cast<uint8_t>(p[x / 8] | (c << (7 - x % 8))); break;
                // The even pixel of each pair takes the high four bits, the odd one the low four.
                case 4: p[x / 2] = static_cast<uint8_t>(p[x / 2] | (c << (x % 2 ? 0 : 4))); break;
                case 8: p[x] = static_cast<uint8_t>(c); break;
                case 16: {
                    // Five bits a channel with red on top: red 255 becomes 31 << 10, or 0x7C00.
                    uint16_t v = static_cast<uint16_t>((GetRValue(rgb) >> 3) << 10 | (GetGValue(rgb) >> 3) << 5 | (GetBValue(rgb) >> 3));
                    std::memcpy(p + 2 * x, &v, 2);
                    break;
                }
                default: {
                    // At 32 bits the step is 4 and the fourth byte stays zero.
                    int step = bits / 8;
                    p[step * x] = GetBValue(rgb), p[step * x + 1] = GetGValue(rgb), p[step * x + 2] = GetRValue(rgb);
                }
                }
            }
        }
        HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits), nullptr);
        ASSERT_EQ(SetDIBits(screen, bitmap, 0, height, in.data(), info.get(), DIB_RGB_COLORS), height);
        Info back(width, height, bits);
        // Filled with 0xCC, so a byte that GetDIBits fails to write differs from the input.
        std::vector<uint8_t> out(in.size(), 0xCC);
        ASSERT_EQ(GetDIBits(screen, bitmap, 0, height, out.data(), back.get(), DIB_RGB_COLORS), height);
        // GetDIBits fills in the size, padding included: at 8 bits 5 pixels take 8 bytes, times 3
        // rows is 24.
        EXPECT_EQ(back.header.biSizeImage, in.size());
        if (bits > 8) {
            // Whole buffers are compared, so row padding and the spare byte of 32 bit pixels must
            // come back as zero too.
            EXPECT_EQ(out, in);
        } else {
            // Indexes may differ from ours: compare colours through both tables.
            for (int row = 0; row < height; ++row) {
                for (int x = 0; x < width; ++x) {
                    const uint8_t* p = out.data() + row * Stride(width, bits);
                    // Undoes the packing above: one bit from the top, four bits with the even
                    // pixel high, or a whole byte.
                    int index = bits == 1 ? (p[x / 8] >> (7 - x % 8)) & 1 : bits == 4 ? (p[x / 2] >> (x % 2 ? 0 : 4)) & 15 : p[x];
                    RGBQUAD q = back.colors[index];
                    EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), colors[(x + row) % count]) << x << "," << row;
                }
            }
        }
        DeleteObject(bitmap);
    }
    DeleteDC(screen);
}

TEST(Dib, GetDIBitsWithNoBitCountAnswersTheHeader) {
    UseScreen(64, 48, 8);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 7, 3);
    // A bit count of zero with no buffer asks for a description of the bitmap; the header is
    // filled in and no pixels are copied.
    Info info(0, 0, 0);
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 3, nullptr, info.get(), DIB_RGB_COLORS), 3);
    EXPECT_EQ(info.header.biWidth, 7);
    EXPECT_EQ(info.header.biHeight, 3);
    EXPECT_EQ(info.header.biBitCount, 8);
    // 7 pixels of 8 bits round up to 8 bytes a row, times 3 rows is 24.
    EXPECT_EQ(info.header.biSizeImage, 24u);
    // The largest image asked for (found by tests/fuzz/dib_fuzz: its size
    // overflowed an int).
    Info widest(32767, 32767, 32);
    // The answer is the height in the header, not the 3 scans asked for.
    EXPECT_EQ(GetDIBits(screen, bitmap, 0, 3, nullptr, widest.get(), DIB_RGB_COLORS), 32767);
    // A row is 32767 * 4 = 131068 bytes, and the product 4294705156 just fits in 32 unsigned bits.
    // The u suffixes keep this sum itself from overflowing an int.
    EXPECT_EQ(widest.header.biSizeImage, 131068u * 32767u);
    DeleteObject(bitmap);
    DeleteDC(screen);
}

TEST(Dib, DamagedHeadersAreRefused) {
    UseScreen(64, 48, 8);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 4, 4);
    uint8_t bits[64] = {};
    struct Row { const char* what; LONG width; LONG height; WORD planes; WORD bitCount; DWORD compression; DWORD size; };
    // Each row spoils one field of a header that is otherwise good: 4 x 4, one plane, 8 bits,
    // BI_RGB, size 40. A refusal can thus be laid to that field.
    const Row rows[] = {{"width 0", 0, 4, 1, 8, BI_RGB, 40}, {"huge width", 1 << 20, 4, 1, 8, BI_RGB, 40},
                        {"3 bits", 4, 4, 1, 3, BI_RGB, 40},  {"two planes", 4, 4, 2, 8, BI_RGB, 40},
                        {"RLE", 4, 4, 1, 8, BI_RLE8, 40},    {"short header", 4, 4, 1, 8, BI_RGB, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Info info(row.width, row.height, row.bitCount);
        info.header.biPlanes = row.planes;
        info.header.biCompression = row.compression;
        info.header.biSize = row.size;
        // Both calls answer the number of scans handled, so 0 means refused.
        EXPECT_EQ(SetDIBits(screen, bitmap, 0, 4, bits, info.get(), DIB_RGB_COLORS), 0);
        EXPECT_EQ(StretchDIBits(screen, 0, 0, 4, 4, 0, 0, 4, 4, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 0);
    }
    // Heights no bitmap can have (the lowest found by tests/fuzz/dib_fuzz:
    // its negation overflowed).
    for (LONG height : {LONG{-2147483647 - 1}, LONG{2147483647}, LONG{-32768}}) {
        SCOPED_TRACE(height);
        Info info(4, height, 8);
        EXPECT_EQ(CreateDIBitmap(screen, &info.header, CBM_INIT, bits, info.get(), DIB_RGB_COLORS), nullptr);
    }
    DeleteObject(bitmap);
    DeleteDC(screen);
}

TEST(Dib, StretchDIBitsAndSetDIBitsToDeviceDrawOnTheScreen) {
    UseScreen(16, 16, 24);
    HDC screen = GdiOpenWindowDC(0, 0, nullptr);
    Info info(2, 2, 1);
    info.SetColor(0, RGB(255, 0, 0));
    info.SetColor(1, RGB(0, 255, 0));
    // Bottom row 0 1, top row 1 0 (one byte each, padded to four).
    uint8_t bits[8] = {0x40, 0, 0, 0, 0x80, 0, 0, 0};
    // The answer counts source rows, 2, not the 4 drawn. Each source pixel becomes a 2 x 2 block,
    // so (3, 1) lies in the top right one, colour 0, which is red.
    EXPECT_EQ(StretchDIBits(screen, 0, 0, 4, 4, 0, 0, 2, 2, bits, info.get(), DIB_RGB_COLORS, SRCCOPY), 2);
    EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen, 3, 1), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 0, 3), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(screen, 3, 3), RGB(0, 255, 0));
    // The same image unscaled, from scan 0 and 2 scans long: its top left pixel lands on (8, 8)
    // and the bottom left one on (8, 9).
    EXPECT_EQ(SetDIBitsToDevice(screen, 8, 8, 2, 2, 0, 0, 0, 2, bits, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(GetPixel(screen, 8, 8), RGB(0, 255, 0));
    EXPECT_EQ(GetPixel(screen, 8, 9), RGB(255, 0, 0));
    GdiCloseWindowDC(screen);
}

TEST(Dib, ANegativeHeightMeansTopRowFirstForGetDIBitsAsForSetDIBitsAndStretchDIBits) {
    UseScreen(16, 16, 24);
    HDC screen = GdiOpenWindowDC(0, 0, nullptr);
    const int width = 2, height = 3;
    // Top-down rows: red, green, blue (24 bits, padded to eight bytes).
    const uint8_t topDown[24] = {0, 0, 255, 0, 0, 255, 0, 0,  0, 255, 0, 0, 255, 0, 0, 0,
                                 255, 0, 0, 255, 0, 0, 0, 0};
    const COLORREF topToBottom[3] = {RGB(255, 0, 0), RGB(0, 255, 0), RGB(0, 0, 255)};
    for (int bits : {1, 4, 8, 24, 32}) {
        SCOPED_TRACE(bits);
        // At 32 bits the bitmap itself has 24; only the buffers read from it are 32 bits deep.
        HBITMAP bitmap = CreateBitmap(width, height, 1, static_cast<UINT>(bits == 32 ? 24 : bits), nullptr);
        // The source is the same 24 bit image for every depth, marked top-down by its negative
        // height.
        Info in(width, -height, 24);
        ASSERT_EQ(SetDIBits(screen, bitmap, 0, height, topDown, in.get(), DIB_RGB_COLORS), height);
        // Bottom-up out: the blue row comes first, whatever the depth.
        Info up(width, height, bits);
        Info down(width, -height, bits);
        const int stride = Stride(width, bits);
        std::vector<uint8_t> upBits(static_cast<size_t>(stride * height), 0xCC);
        std::vector<uint8_t> downBits(upBits.size(), 0xCC);
        ASSERT_EQ(GetDIBits(screen, bitmap, 0, height, upBits.data(), up.get(), DIB_RGB_COLORS), height);
        ASSERT_EQ(GetDIBits(screen, bitmap, 0, height, downBits.data(), down.get(), DIB_RGB_COLORS), height);
        for (int row = 0; row < height; ++row) {
            SCOPED_TRACE(row);
            // Row 0 of the top-down buffer must equal row 2 of the bottom-up one, and so on
            // inwards. Both buffers began as 0xCC, so padding matches as well if it is treated
            // alike in both.
            EXPECT_EQ(std::memcmp(downBits.data() + row * stride, upBits.data() + (height - 1 - row) * stride,
                                  static_cast<size_t>(stride)),
                      0);
        }
        // What GetDIBits wrote top-down draws back the right way up.
        if (bits >= 24) {
            EXPECT_EQ(StretchDIBits(screen, 0, 0, width, height, 0, 0, width, height, downBits.data(), down.get(),
                                    DIB_RGB_COLORS, SRCCOPY),
                      height);
            for (int y = 0; y < height; ++y) EXPECT_EQ(GetPixel(screen, 0, y), topToBottom[y]) << y;
        }
        DeleteObject(bitmap);
    }
    GdiCloseWindowDC(screen);
}

TEST(Dib, ATopDownBufferOfSomeScansHoldsOnlyThoseScansHighestFirst) {
    UseScreen(16, 16, 24);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    HBITMAP bitmap = CreateBitmap(1, 4, 1, 24, nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP old = SelectObject(memory, bitmap);
    // A white start makes the rows that SetDIBits must leave alone easy to tell.
    PatBlt(memory, 0, 0, 1, 4, WHITENESS);
    // SetDIBits and GetDIBits need a bitmap that is not selected into a DC, so it is taken out
    // here and again before the bits are read back.
    SelectObject(memory, old);
    // Scans 0 and 1 are the bottom two rows; a top-down buffer of two scans
    // holds scan 1 (row 2) then scan 0 (row 3), and nothing past them is read.
    Info info(1, -4, 24);
    // One 24 bit pixel pads to 4 bytes, so two scans fill these 8 bytes: red, then blue. The
    // header speaks of 4 rows, 16 bytes, and taking its height for the buffer's would read past
    // the end.
    const uint8_t twoScans[8] = {0, 0, 255, 0, 255, 0, 0, 0};
    ASSERT_EQ(SetDIBits(screen, bitmap, 0, 2, twoScans, info.get(), DIB_RGB_COLORS), 2);
    old = SelectObject(memory, bitmap);
    // Row 1 is scan 2, the first one not asked for, and must still be white.
    EXPECT_EQ(GetPixel(memory, 0, 1), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(memory, 0, 2), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(memory, 0, 3), RGB(0, 0, 255));
    SelectObject(memory, old);
    uint8_t back[8] = {};
    // The same header and scans must give the same 8 bytes; back has no room for more.
    ASSERT_EQ(GetDIBits(screen, bitmap, 0, 2, back, info.get(), DIB_RGB_COLORS), 2);
    EXPECT_EQ(std::memcmp(back, twoScans, sizeof back), 0);
    DeleteDC(memory);
    DeleteObject(bitmap);
    DeleteDC(screen);
}
