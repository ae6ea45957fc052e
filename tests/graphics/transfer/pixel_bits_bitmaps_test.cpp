// tests/graphics/transfer/pixel_bits_bitmaps_test.cpp: the bitmaps of PixelBits
// (made white and tracked, resized keeping their pixels, copied, deleted),
// and one-bit images, icons, scrolls and flood fills drawn into a DC.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/graphics/transfer/bitmap_rows_fixture.h"

namespace {

// Follows a PixelBits through the life of its bitmap: created white, measured, resized, copied,
// deleted or released, with IsTrackedBitmap telling which handles are still tracked. The later
// tests draw one-bit images and an icon, scroll, and flood fill on small targets. Results are read
// from the device through BitsOnDC, as single pixels or as text from DevicePicture. CoordRect
// bounds run top, left, bottom, right, but GetPixelBitsInfo answers a RECT whose right and bottom
// are the width and height.
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// One character a pixel, '#' for black, '.' for white and 'o' for the rest, with a line break
// between rows and none after the last.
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

class PixelBitsBitmaps : public graphics_test::PortOnBits {};

}  // namespace

TEST_F(PixelBitsBitmaps, MakesWhiteTrackedBitmapsOfOneBitOrOfTheScreensDepth) {
    for (int16_t bitsPerPixel : {1, 24}) {
        SCOPED_TRACE(bitsPerPixel);
        BitsOnDC bits({0, 0, 3, 5}, bitsPerPixel);
        ASSERT_NE(bits.bits.bitmap, nullptr);
        EXPECT_TRUE(IsTrackedBitmap(bits.bits.bitmap));
        RECT size{};
        int16_t depth = 0;
        EXPECT_EQ(GetPixelBitsInfo(&bits.bits, &size, &depth), bitsPerPixel);
        EXPECT_EQ(depth, bitsPerPixel);
        EXPECT_EQ(size.right, 5);
        EXPECT_EQ(size.bottom, 3);
        EXPECT_EQ(DevicePicture(bits, 5, 3), graphics_test::Rows({".....", ".....", "....."}));
    }
}

TEST_F(PixelBitsBitmaps, AnswersTheDepthOfTheDCWithoutABitmap) {
    PixelBits none{};
    none.dc = CreateCompatibleDC(nullptr);
    // Filled with 1 so that a right of 0 proves the call wrote an empty size for want of a bitmap.
    RECT size{1, 1, 1, 1};
    EXPECT_EQ(GetPixelBitsInfo(&none, &size, nullptr), 24);
    EXPECT_EQ(size.right, 0);
    DeleteDC(none.dc);
    EXPECT_EQ(GetPixelBitsInfo(nullptr, nullptr, nullptr), 24) << "the current port's DC";
}

TEST_F(PixelBitsBitmaps, ResizesKeepingThePixelsThatLieInTheNewRectangle) {
    BitsOnDC bits({0, 0, 4, 4}, 24);
    bits.SetPixelAt(1, 1, kBlack);
    bits.SetPixelAt(3, 0, kBlack);
    HBITMAP old = bits.bits.bitmap;
    // The new rectangle is 6 wide and 8 high, from column 1 and row -2. Kept pixels stay at their
    // logical places, so the old column 0 is lost.
    ResizePixelBitsBitmap(&bits.bits, CoordRect{-2, 1, 6, 7}, true, 24);
    EXPECT_FALSE(IsTrackedBitmap(old));
    EXPECT_TRUE(IsTrackedBitmap(bits.bits.bitmap));
    EXPECT_EQ(bits.bits.bounds.top, -2);
    EXPECT_EQ(bits.bits.bounds.left, 1);
    EXPECT_TRUE(PixelBitsSelected(&bits.bits)) << "selected again";
    // The old (1, 1) lies at (0, 3) of the new bitmap, (3, 0) at (2, 2).
    EXPECT_EQ(DevicePicture(bits, 6, 8), graphics_test::Rows({"......", "......", "..#...", "#.....", "......", "......",
                                                        "......", "......"}));
    // Without keeping, the result is blank even where the rectangles overlap: the black pixel at
    // logical (1, 1) is gone.
    ResizePixelBitsBitmap(&bits.bits, CoordRect{0, 0, 2, 2}, false, 1);
    EXPECT_EQ(GetPixelBitsInfo(&bits.bits, nullptr, nullptr), 1);
    EXPECT_EQ(DevicePicture(bits, 2, 2), graphics_test::Rows({"..", ".."}));
}

TEST_F(PixelBitsBitmaps, WhileThePortPrintsABitmapTakesItsRectanglesDeviceSize) {
    WriteProfileString("windows", "device", "Quorvel Printer,QRVPRN,FILE:");
    // A device in the port is what makes the bitmap sizes below scale to the printer's resolution.
    port.device = CreateIC("QRVPRN", "Quorvel Printer", "FILE:", nullptr);
    ASSERT_NE(port.device, nullptr);
    BitsOnDC bits({0, 0, 2, 2}, 24);
    ResizePixelBitsBitmap(&bits.bits, CoordRect{0, 0, 36, 72}, false, 24);  // half by one inch at 300 dpi
    RECT size{};
    GetPixelBitsInfo(&bits.bits, &size, nullptr);
    // 72 units make an inch: width 72 * 300 / 72 is 300 and height 36 * 300 / 72 is 150.
    EXPECT_EQ(size.right, 300);
    EXPECT_EQ(size.bottom, 150);
    EXPECT_TRUE(RectsEqual(bits.bits.bounds, CoordRect{0, 0, 36, 72})) << "bounds stay logical";
    // Growing it while printing keeps its pixels at their device places.
    bits.SetPixelAt(299, 149, kBlack);
    ResizePixelBitsBitmap(&bits.bits, CoordRect{0, 0, 72, 72}, true, 24);
    GetPixelBitsInfo(&bits.bits, &size, nullptr);
    EXPECT_EQ(size.bottom, 300);
    // The last pixel of the old bitmap keeps its place; row 150 is the first new one and is white.
    EXPECT_EQ(bits.Pixel(299, 149), kBlack);
    EXPECT_EQ(bits.Pixel(299, 150), kWhite);
    DeleteDC(port.device);
    // Cleared because the DC is gone, and so that the next resize takes the logical width of 72 as
    // it is.
    port.device = nullptr;
    ResizePixelBitsBitmap(&bits.bits, CoordRect{0, 0, 36, 72}, false, 24);
    GetPixelBitsInfo(&bits.bits, &size, nullptr);
    EXPECT_EQ(size.right, 72) << "a screen port does not scale";
}

TEST_F(PixelBitsBitmaps, DeletesAndReleasesTheBitmapOfPixelBits) {
    BitsOnDC bits({0, 0, 2, 2}, 24);
    HBITMAP bitmap = bits.bits.bitmap;
    DeletePixelBitsBitmap(&bits.bits);
    EXPECT_EQ(bits.bits.bitmap, nullptr);
    EXPECT_EQ(bits.bits.previousBitmap, nullptr);
    EXPECT_FALSE(IsTrackedBitmap(bitmap));
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(bitmap)));
    // Shares the DC of bits. Releasing clears the fields of this copy, so bits still has the
    // handle for its own destructor.
    PixelBits released = bits.bits;
    released.bitmap = CreatePixelBitsBitmap({0, 0, 2, 2}, 1);
    SelectPixelBits(&released);
    ReleasePixelBitsBitmap(&released);
    EXPECT_EQ(released.bitmap, nullptr);
    EXPECT_EQ(released.dc, nullptr);
    EXPECT_EQ(released.bounds.right, 0);
}

TEST_F(PixelBitsBitmaps, CopiesABitmapIntoANewOneOfTheDestination) {
    BitsOnDC source({5, 6, 7, 9}, 24);
    source.SetPixelAt(2, 1, RGB(10, 20, 30));
    BitsOnDC destination({0, 0, 1, 1}, 1);
    // Replaces the one-bit 1 x 1 bitmap: bounds and depth both come from the source.
    CopyPixelBitsBitmap(&source.bits, &destination.bits, 0);
    EXPECT_NE(destination.bits.bitmap, source.bits.bitmap);
    EXPECT_TRUE(IsTrackedBitmap(destination.bits.bitmap));
    EXPECT_EQ(destination.bits.bounds.top, 5);
    EXPECT_EQ(destination.bits.bounds.right, 9);
    EXPECT_TRUE(PixelBitsSelected(&destination.bits));
    EXPECT_EQ(GetPixelBitsInfo(&destination.bits, nullptr, nullptr), 24);
    EXPECT_EQ(destination.Pixel(2, 1), RGB(10, 20, 30));
    EXPECT_EQ(destination.Pixel(0, 0), kWhite);
}

TEST_F(PixelBitsBitmaps, WhitensThePixelsOfBitsWithADC) {
    BitsOnDC bits({10, 20, 13, 24}, 24);
    PatBlt(bits.bits.dc, 20, 10, 4, 3, BLACKNESS);
    // This rectangle counts from the bitmap's corner, not from (20, 10) as PatBlt's does: rows 0
    // and 1 turn white in columns 0 to 2.
    WhitenPixelBits(&bits.bits, CoordRect{0, 0, 2, 3});
    EXPECT_EQ(DevicePicture(bits, 4, 3), graphics_test::Rows({"...#", "...#", "####"}));
}

TEST_F(PixelBitsBitmaps, DrawsOneBitImagesWithSetBitsBlack) {
    BitsOnDC target({0, 0, 4, 10}, 24);
    const uint8_t image[] = {0x81, 0x3C};
    // 0x81 sets the two end bits and 0x3C the middle four; drawn at (1, 1) they blacken columns 1
    // and 8, then 3 to 6.
    DrawOneBitImageToDC(image, target.bits.dc, RECT{0, 0, 8, 2}, RECT{1, 1, 9, 3}, SRCCOPY);
    EXPECT_EQ(DevicePicture(target, 10, 4), graphics_test::Rows({"..........", ".#......#.", "...####...", ".........."}));
    std::vector<uint8_t> tooBig(256, 0xFF);
    DrawOneBitImageToDC(tooBig.data(), target.bits.dc, RECT{0, 0, 64, 32}, RECT{0, 0, 10, 4}, SRCCOPY);
    EXPECT_EQ(target.Pixel(0, 0), kWhite) << "more than 128 bytes is not drawn";
}

TEST_F(PixelBitsBitmaps, AOneBitImageNarrowerThanEightTakesAByteARow) {
    BitsOnDC target({0, 0, 2, 8}, 24);
    const uint8_t image[] = {0x82, 0x7C};  // the low bit of each row lies past the width
    DrawOneBitImageToDC(image, target.bits.dc, RECT{0, 0, 7, 2}, RECT{0, 0, 7, 2}, SRCCOPY);
    EXPECT_EQ(DevicePicture(target, 8, 2), graphics_test::Rows({"#.....#.", ".#####.."}));
    // 7 x 200 is 200 bytes of rows: past the limit, not drawn.
    PatBlt(target.bits.dc, 0, 0, 8, 2, BLACKNESS);
    std::vector<uint8_t> tall(200, 0x00);
    // Clear bits would draw white, so the black ground left by PatBlt shows that nothing was
    // drawn.
    DrawOneBitImageToDC(tall.data(), target.bits.dc, RECT{0, 0, 7, 200}, RECT{0, 0, 7, 2}, SRCCOPY);
    EXPECT_EQ(DevicePicture(target, 8, 2), graphics_test::Rows({"########", "########"}));
}

TEST_F(PixelBitsBitmaps, DrawsAnIconImageHandleAsA32By32Square) {
    BitsOnDC target({0, 0, 32, 32}, 24);
    std::vector<uint8_t> image(128, 0);
    image[0] = 0x80;                // (0, 0)
    // A row is 4 bytes, so byte 127 holds columns 24 to 31 of row 31, with the low bit rightmost.
    image[31 * 4 + 3] = 0x01;       // (31, 31)
    Handle icon = HandleFromBytes(image.data(), 128);
    DrawIconToDC(target.bits.dc, icon, RECT{0, 0, 32, 32}, SRCCOPY, 0);
    FreeHandle(icon);
    EXPECT_EQ(target.Pixel(0, 0), kBlack);
    EXPECT_EQ(target.Pixel(1, 0), kWhite);
    EXPECT_EQ(target.Pixel(31, 31), kBlack);
    EXPECT_EQ(target.Pixel(30, 31), kWhite);
}

TEST_F(PixelBitsBitmaps, ScrollsARectangleAndAnswersTheUncoveredArea) {
    BitsOnDC target({0, 0, 6, 8}, 24);
    target.SetPixelAt(1, 1, kBlack);
    RECT update{};
    const RECT rect{0, 0, 8, 6};
    // MAKELONG puts the horizontal step 2 in the low word and the vertical step 1 in the high
    // word, so (1, 1) moves to (3, 2).
    ScrollDCRect(target.bits.dc, static_cast<int32_t>(MAKELONG(2, 1)), rect, &rect, &update);
    EXPECT_EQ(target.Pixel(3, 2), kBlack);
    EXPECT_EQ(update.left, 0);
    EXPECT_EQ(update.top, 0);
    EXPECT_EQ(update.right, 8);
    EXPECT_EQ(update.bottom, 6) << "the bounds of the uncovered left and top strips";
}

TEST_F(PixelBitsBitmaps, FloodFillsTheAreaOfThePointsColorWithThePenPattern) {
    UseBlackPattern();
    BitsOnDC target({0, 0, 3, 6}, 24);
    // A black wall at column 3: the fill from (1, 1) covers columns 0 to 2 and stops, so columns 4
    // and 5 stay white.
    PatBlt(target.bits.dc, 3, 0, 1, 3, BLACKNESS);
    FloodFillAt(&target.bits, POINT{1, 1});
    EXPECT_EQ(DevicePicture(target, 6, 3), graphics_test::Rows({"####..", "####..", "####.."}));
}
