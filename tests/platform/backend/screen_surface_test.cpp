/*
 * Checks how a screen mode is read from text, how a surface is laid out for that mode, and how its
 * pixels are read back as 0xRRGGBB. Rows are padded to a multiple of four bytes, so a pixel is
 * found at row * pitch plus its column times the bytes per pixel. An 8-bit pixel is an index into
 * the surface's palette, and a 24-bit one holds blue, green and red in that order. The
 * single-pixel reader is checked against known colours first and then serves as the measure for
 * the reader of whole runs.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/backend/backend_internal.h"

using namespace backend;

TEST(ParseScreenMode, ReadsGoodSizesAndRefusesBadOnes) {
    struct Row { const char* text; bool isGood; int width; int height; int depth; };
    // The depth may be left out and is then 8; otherwise 8 and 24 pass, while 16 and 32 are
    // refused. The sizes probe both ends of the range: 1 and 8192 pass, 0 and 8193 do not. Signs,
    // blanks, a capital X and trailing text are refused too, as is a number too large for a 32-bit
    // int.
    const Row rows[] = {
        {"640x480", true, 640, 480, 8},
        {"800x600x24", true, 800, 600, 24},
        {"1x1x8", true, 1, 1, 8},
        {"8192x8192", true, 8192, 8192, 8},
        {"", false, 0, 0, 0},
        {"640", false, 0, 0, 0},
        {"640x", false, 0, 0, 0},
        {"x480", false, 0, 0, 0},
        {"640X480", false, 0, 0, 0},
        {"640x480x16", false, 0, 0, 0},
        {"640x480x32", false, 0, 0, 0},
        {"640x480x", false, 0, 0, 0},
        {"640x480x8x8", false, 0, 0, 0},
        {"0x480", false, 0, 0, 0},
        {"640x0", false, 0, 0, 0},
        {"8193x480", false, 0, 0, 0},
        {"-640x480", false, 0, 0, 0},
        {"+640x480", false, 0, 0, 0},
        {" 640x480", false, 0, 0, 0},
        {"640x480 ", false, 0, 0, 0},
        {"99999999999x480", false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        ScreenMode mode;
        // A width that no row uses, so a refused text that still wrote to the mode is noticed.
        mode.width = 11;
        EXPECT_EQ(ParseScreenMode(row.text, mode), row.isGood);
        if (row.isGood) {
            EXPECT_EQ(mode.width, row.width);
            EXPECT_EQ(mode.height, row.height);
            EXPECT_EQ(mode.bitsPerPixel, row.depth);
        } else {
            EXPECT_EQ(mode.width, 11) << "a refused text must leave the mode alone";
        }
    }
}

// A width of 641 is one byte past a multiple of four, so the pitch must round up to 644.
TEST(MakeScreenSurface, StartsAn8BitScreenBlackWithTheTwentyStaticColors) {
    ScreenSurface screen = MakeScreenSurface({641, 3, 8});
    EXPECT_EQ(screen.width, 641);
    EXPECT_EQ(screen.height, 3);
    EXPECT_EQ(screen.pitch, 644);
    ASSERT_EQ(screen.pixels.size(), 644u * 3);
    for (uint8_t pixel : screen.pixels) {
        ASSERT_EQ(pixel, 0);
    }
    const std::pair<int, uint32_t> statics[] = {
        {0, 0x000000}, {1, 0x800000}, {2, 0x008000}, {3, 0x808000}, {4, 0x000080}, {5, 0x800080},
        {6, 0x008080}, {7, 0xC0C0C0}, {8, 0xC0DCC0}, {9, 0xA6CAF0}, {246, 0xFFFBF0}, {247, 0xA0A0A4},
        {248, 0x808080}, {249, 0xFF0000}, {250, 0x00FF00}, {251, 0xFFFF00}, {252, 0x0000FF}, {253, 0xFF00FF},
        {254, 0x00FFFF}, {255, 0xFFFFFF},
    };
    for (auto [index, rgb] : statics) {
        SCOPED_TRACE(index);
        EXPECT_EQ(screen.palette[index], rgb);
    }
    // The 236 entries between the two blocks of static colours start out black.
    for (int index = 10; index < 246; ++index) {
        SCOPED_TRACE(index);
        EXPECT_EQ(screen.palette[index], 0u);
    }
}

// Five pixels take 15 bytes, rounded up to a pitch of 16; two rows make 32.
TEST(MakeScreenSurface, KeepsA24BitRowToWholeWords) {
    ScreenSurface screen = MakeScreenSurface({5, 2, 24});
    EXPECT_EQ(screen.bitsPerPixel, 24);
    EXPECT_EQ(screen.pitch, 16);
    EXPECT_EQ(screen.pixels.size(), 32u);
}

TEST(ScreenPixelRgb, ReadsPalettedAndBlueGreenRedPixels) {
    ScreenSurface paletted = MakeScreenSurface({4, 2, 8});
    paletted.pixels[paletted.pitch + 3] = 249;
    EXPECT_EQ(ScreenPixelRgb(paletted, 3, 1), 0xFF0000u);
    // The left neighbour still holds index 0, so a read that is one column off would return red
    // here.
    EXPECT_EQ(ScreenPixelRgb(paletted, 2, 1), 0x000000u);

    ScreenSurface direct = MakeScreenSurface({4, 2, 24});
    // Four pixels take 12 bytes, already a multiple of four, so this points at byte 12 + 6 = 18.
    uint8_t* pixel = direct.pixels.data() + direct.pitch + 2 * 3;
    pixel[0] = 0x11;  // blue
    pixel[1] = 0x22;  // green
    pixel[2] = 0x33;  // red
    EXPECT_EQ(ScreenPixelRgb(direct, 2, 1), 0x332211u);
}

// The rows are padded, the palette's top bytes are set and the run starts
// inside the row: each read pixel must be the one ScreenPixelRgb reads, and
// nothing is written past the run.
TEST(ScreenRowRgb, ReadsARunOfARowAsEachPixelReads) {
    for (int depth : {8, 24}) {
        SCOPED_TRACE(depth);
        ScreenSurface screen = MakeScreenSurface({5, 3, depth});
        // Both surfaces have fewer than 256 bytes, and 37 is odd, so no two bytes are equal,
        // padding included. A read from the wrong column or row therefore gives another value.
        for (size_t i = 0; i < screen.pixels.size(); ++i) screen.pixels[i] = static_cast<uint8_t>(i * 37 + 5);
        for (size_t i = 0; i < screen.palette.size(); ++i) {
            screen.palette[i] = 0xAB000000u | static_cast<uint32_t>(i * 0x010203);
        }
        // Three slots for columns 1 to 3 and a fourth that must keep its marker.
        std::vector<uint32_t> run(4, 0xDEADBEEF);
        ScreenRowRgb(screen, 1, 1, 4, run.data());
        for (int x = 1; x < 4; ++x) EXPECT_EQ(run[x - 1], ScreenPixelRgb(screen, x, 1)) << "x " << x;
        EXPECT_EQ(run[3], 0xDEADBEEFu);
    }
}
