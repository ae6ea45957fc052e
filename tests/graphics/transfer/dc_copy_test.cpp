// tests/graphics/transfer/dc_copy_test.cpp: copies between the DCs of two PixelBits,
// plain, stretched, through the pen pattern and to monochrome devices,
// checked pixel by pixel on tiny bitmaps.
#include <gtest/gtest.h>

#include <string>

#include "tests/graphics/transfer/bitmap_rows_fixture.h"

namespace {

// Checks copies between memory DCs by painting small sources, copying, and comparing target pixels
// with computed colours or text pictures. PaintSource gives a source the SourceColor values, so an
// expected pixel names the source coordinates it came from; DevicePicture serves where results are
// black and white. Targets start white, so a white pixel beyond the copied rectangle shows that
// the copy stopped there. BitsOnDC bounds run top, left, bottom, right, while the RECTs given to
// the copies run left, top, right, bottom.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Source pixels that differ from one another.
COLORREF SourceColor(int x, int y) { return RGB(40 * x + 10, 30 * y + 20, 5 * (x + y)); }

void PaintSource(BitsOnDC& source, int width, int height) {
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) source.SetPixelAt(x, y, SourceColor(x, y));
    }
}

// The device pixels of bits as text: '#' black, '.' white, 'o' others.
std::string DevicePicture(const BitsOnDC& bits, int width, int height) {
    std::string out;
    for (int y = 0; y < height; ++y) {
        if (y > 0) out += '\n';
        for (int x = 0; x < width; ++x) {
            const COLORREF c = bits.Pixel(x, y);
            out += c == kBlack ? '#' : c == kWhite ? '.' : 'o';
        }
    }
    return out;
}

class DcCopy : public graphics_test::PortOnBits {};

}  // namespace

TEST_F(DcCopy, CopiesEqualRectanglesAndStretchesOthers) {
    BitsOnDC source({0, 0, 4, 4}, 24);
    PaintSource(source, 4, 4);
    BitsOnDC target({0, 0, 8, 8}, 24);
    const RECT from{0, 1, 2, 3};
    const RECT to{3, 3, 5, 5};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &to, nullptr, nullptr, SRCCOPY), 0);
    // from and to are both 2 x 2, so (3, 3) takes source (0, 1) and (4, 4) takes (1, 2); (5, 5)
    // stays white because right and bottom lie outside the rectangle.
    EXPECT_EQ(target.Pixel(3, 3), SourceColor(0, 1));
    EXPECT_EQ(target.Pixel(4, 4), SourceColor(1, 2));
    EXPECT_EQ(target.Pixel(5, 5), kWhite);
    // Twice the size of from, so each source pixel covers 2 x 2: (0, 0) and (1, 1) both show
    // source (0, 1), and (2, 3) shows column 0 + 2 / 2 and row 1 + 3 / 2, which is (1, 2).
    const RECT doubled{0, 0, 4, 4};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &doubled, nullptr, nullptr, SRCCOPY), 0);
    EXPECT_EQ(target.Pixel(0, 0), SourceColor(0, 1));
    EXPECT_EQ(target.Pixel(1, 1), SourceColor(0, 1));
    EXPECT_EQ(target.Pixel(2, 3), SourceColor(1, 2));
}

TEST_F(DcCopy, TakesRectanglesInTheOwnersCoordinatesAndPutsTheOriginsBack) {
    BitsOnDC source({0, 0, 4, 4}, 24);
    PaintSource(source, 4, 4);
    BitsOnDC target({0, 0, 4, 4}, 24);
    const CoordRect sourceBounds{100, 50, 104, 54};
    const CoordRect targetBounds{10, 20, 14, 24};
    // Left 51 less the source's left 50 and top 100 less its top 100 give pixel (1, 0); the
    // target's (20, 12) less (20, 10) gives (0, 2).
    const RECT from{51, 100, 53, 102};
    const RECT to{20, 12, 22, 14};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &to, &sourceBounds, &targetBounds, SRCCOPY), 0);
    EXPECT_EQ(target.Pixel(0, 2), SourceColor(1, 0));
    EXPECT_EQ(target.Pixel(1, 3), SourceColor(2, 1));
    // Starts at -1 so that a call which leaves origin alone cannot pass for an origin of 0.
    POINT origin{-1, -1};
    GetWindowOrgEx(source.bits.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
    GetWindowOrgEx(target.bits.dc, &origin);
    EXPECT_EQ(origin.x, 0);
    EXPECT_EQ(origin.y, 0);
}

TEST_F(DcCopy, CopiesThroughThePenPatternFromTheTargetRectanglesCorner) {
    FillPattern8(&port.penPattern, 0xAA, 0x55);
    MakePatternBrush(port.penPattern);
    BitsOnDC source({0, 0, 4, 4}, 24);
    PatBlt(source.bits.dc, 0, 0, 4, 4, BLACKNESS);
    BitsOnDC target({0, 0, 8, 8}, 24);
    const RECT from{0, 0, 4, 4};
    // With an odd left edge the two possible anchors differ: read from the corner, 0xAA puts black
    // at columns 3 and 5 of row 2; read from the device origin it would fall on 4 and 6.
    const RECT to{3, 2, 7, 6};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &to, nullptr, nullptr, kPatternMaskedCopy), 0);
    EXPECT_EQ(DevicePicture(target, 8, 8), graphics_test::Rows({"........",
                                                          "........",
                                                          "...#.#..",
                                                          "....#.#.",
                                                          "...#.#..",
                                                          "....#.#.",
                                                          "........",
                                                          "........"}));
}

TEST_F(DcCopy, CopiesArithmeticModesItCannotCombineWithSrcCopy) {
    BitsOnDC source({0, 0, 4, 4}, 24);
    PaintSource(source, 4, 4);
    BitsOnDC target({0, 0, 8, 8}, 24);
    const RECT from{0, 0, 2, 2};
    const RECT elsewhere{4, 4, 6, 6};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &elsewhere, nullptr, nullptr, 32), 0)
        << "the same size at another place";
    EXPECT_EQ(target.Pixel(5, 5), SourceColor(1, 1));
    BitsOnDC oneBit({0, 0, 4, 4}, 1);
    // Blackens column 0 alone, so the one-bit source gives black at (0, 1) and white at (1, 1).
    PatBlt(oneBit.bits.dc, 0, 0, 1, 4, BLACKNESS);
    EXPECT_NE(CopyBitsBetweenDCs(&oneBit.bits, &target.bits, &from, &from, nullptr, nullptr, 37), 0)
        << "a source of fewer than 8 bits";
    EXPECT_EQ(target.Pixel(0, 1), kBlack);
    EXPECT_EQ(target.Pixel(1, 1), kWhite);
    const RECT stretched{0, 4, 4, 8};
    EXPECT_NE(CopyBitsBetweenDCs(&source.bits, &target.bits, &from, &stretched, nullptr, nullptr, 39), 0);
    // Doubling 2 x 2 to 4 x 4 from row 4 down puts source (1, 1) at columns 2 to 3 and rows 6 to
    // 7.
    EXPECT_EQ(target.Pixel(3, 7), SourceColor(1, 1));
}

TEST_F(DcCopy, CopiesNothingWithoutBothDCsAndRectangles) {
    BitsOnDC source({0, 0, 4, 4}, 24);
    BitsOnDC target({0, 0, 4, 4}, 24);
    const RECT rect{0, 0, 2, 2};
    PixelBits noDC = source.bits;
    noDC.dc = nullptr;
    EXPECT_EQ(CopyBitsBetweenDCs(&noDC, &target.bits, &rect, &rect, nullptr, nullptr, SRCCOPY), 0);
    EXPECT_EQ(CopyBitsBetweenDCs(&source.bits, nullptr, &rect, &rect, nullptr, nullptr, SRCCOPY), 0);
    EXPECT_EQ(CopyBitsBetweenDCs(&source.bits, &target.bits, nullptr, &rect, nullptr, nullptr, SRCCOPY), 0);
    EXPECT_EQ(CopyBitsThroughMask(&source.bits, nullptr, &target.bits, &rect, nullptr, nullptr, nullptr, 0), 0);
}

TEST_F(DcCopy, CopiesThroughAMaskAsAPlainStretchOutsideTheArithmeticModes) {
    BitsOnDC source({0, 0, 4, 4}, 24);
    PaintSource(source, 4, 4);
    // Left unpainted, so all white; the pixels expected below are those of a stretch that takes no
    // mask.
    BitsOnDC mask({0, 0, 4, 4}, 1);
    BitsOnDC target({0, 0, 8, 8}, 24);
    const RECT from{1, 1, 3, 3};
    const RECT to{0, 0, 4, 4};
    EXPECT_NE(CopyBitsThroughMask(&source.bits, &mask.bits, &target.bits, &from, &to, nullptr, nullptr, 1), 0);
    EXPECT_EQ(target.Pixel(0, 0), SourceColor(1, 1));
    EXPECT_EQ(target.Pixel(3, 3), SourceColor(2, 2));
}

TEST_F(DcCopy, DithersByTheGreenHeavyLevelOfEachPixel) {
    EXPECT_EQ(DitherLevel(RGB(255, 255, 255)), 15);
    EXPECT_EQ(DitherLevel(RGB(0, 0, 0)), 0);
    EXPECT_EQ(DitherLevel(RGB(100, 100, 100)), 6);
    EXPECT_EQ(DitherLevel(RGB(0, 255, 0)), 9);
    EXPECT_EQ(DitherLevel(RGB(255, 0, 0)), 1);

    // 3 wide and 1 high, stretched to 12 x 4, so each source pixel turns into a 4 x 4 cell: white,
    // black and level 6 from left to right.
    BitsOnDC source({0, 0, 1, 3}, 24);
    source.SetPixelAt(0, 0, kWhite);
    source.SetPixelAt(1, 0, kBlack);
    source.SetPixelAt(2, 0, RGB(100, 100, 100));
    BitsOnDC target({0, 0, 4, 12}, 1);
    EXPECT_NE(DitherToMonochromeDevice(target.bits.dc, 0, 0, 12, 4, source.bits.dc, 0, 0, 3, 1, SRCCOPY), 0);
    // Level 6 is 0xA425: cell rows 5, 2, 4 and A, high bit first, 0 black.
    EXPECT_EQ(DevicePicture(target, 12, 4), graphics_test::Rows({"....#####.#.",
                                                           "....######.#",
                                                           "....#####.##",
                                                           "....####.#.#"}));
}

TEST_F(DcCopy, StretchesTheSourceBitmapToAPrinterAsADib) {
    BitsOnDC source({0, 0, 2, 4}, 24);
    PaintSource(source, 4, 2);
    BitsOnDC printer({0, 0, 4, 4}, 24);
    HBITMAP sourceBitmap = source.bits.bitmap;
    // Takes the 2 x 2 block at source column 1, so printer (1, 1) shows source (2, 1), and (2, 0)
    // lies past the block.
    EXPECT_TRUE(StretchAsDibToPrinter(printer.bits.dc, 0, 0, 2, 2, source.bits.dc, 1, 0, 2, 2, SRCCOPY));
    EXPECT_EQ(printer.Pixel(0, 0), SourceColor(1, 0));
    EXPECT_EQ(printer.Pixel(1, 1), SourceColor(2, 1));
    EXPECT_EQ(printer.Pixel(2, 0), kWhite);
    HBITMAP placeholder = CreateBitmap(1, 1, 1, 1, nullptr);
    // SelectObject answers the object it replaces, which proves what the DC held.
    EXPECT_EQ(SelectObject(source.bits.dc, placeholder), sourceBitmap) << "the source bitmap is back in its DC";
    // GDI does not delete a bitmap while it is selected in a DC, so the placeholder has to leave
    // first; this also restores the DC for the destructor of source.
    SelectObject(source.bits.dc, sourceBitmap);
    DeleteObject(placeholder);
}
