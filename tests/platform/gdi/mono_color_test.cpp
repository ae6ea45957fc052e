// Copies between one-bit and colour pixels, and pattern brushes.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

TEST(MonoColor, ColorToMonoMakesTheSourceBackgroundColorWhite) {
    UseScreen(64, 48, 8);
    for (int bits : {4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        MemoryCanvas color(4, 1, bits), mono(4, 1, 1);
        SetPixel(color.dc, 0, 0, RGB(255, 0, 0));
        SetPixel(color.dc, 1, 0, RGB(255, 255, 255));
        SetPixel(color.dc, 2, 0, RGB(0, 0, 0));
        SetPixel(color.dc, 3, 0, RGB(255, 0, 0));
        SetBkColor(color.dc, RGB(255, 0, 0));
        BitBlt(mono.dc, 0, 0, 4, 1, color.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(Picture(mono.dc, 4, 1), ".##.");
    }
}

TEST(MonoColor, MonoToColorTakesTheTextAndBackgroundColors) {
    UseScreen(64, 48, 24);
    for (int bits : {8, 24, 32}) {
        SCOPED_TRACE(bits);
        MemoryCanvas mono(2, 1, 1), color(2, 1, bits);
        SetPixel(mono.dc, 0, 0, RGB(0, 0, 0));
        SetTextColor(color.dc, RGB(255, 0, 0));
        SetBkColor(color.dc, RGB(0, 0, 255));
        BitBlt(color.dc, 0, 0, 2, 1, mono.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(GetPixel(color.dc, 0, 0), RGB(255, 0, 0));
        EXPECT_EQ(GetPixel(color.dc, 1, 0), RGB(0, 0, 255));
    }
}

TEST(MonoColor, OneBitPatternBrushesPaintZeroInTheTextColor) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(2, 1, 8);
    const uint8_t rows[16] = {0x7F, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(cell);
    DeleteObject(cell);  // the brush keeps its own copy
    SetTextColor(canvas.dc, RGB(0, 0, 255));
    SetBkColor(canvas.dc, RGB(255, 255, 0));
    HBRUSH old = SelectObject(canvas.dc, brush);
    PatBlt(canvas.dc, 0, 0, 2, 1, PATCOPY);
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(0, 0, 255));
    EXPECT_EQ(GetPixel(canvas.dc, 1, 0), RGB(255, 255, 0));
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
}

TEST(MonoColor, PatternCellsFollowTheBrushOrigin) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(16, 16, 1);
    const uint8_t rows[16] = {0x7F, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0, 0xFF, 0};
    HBITMAP cell = CreateBitmap(8, 8, 1, 1, rows);
    HBRUSH brush = CreatePatternBrush(cell);
    DeleteObject(cell);
    HBRUSH old = SelectObject(canvas.dc, brush);
    struct Row { int orgX, orgY; POINT black; POINT white; };
    const Row table[] = {{0, 0, {8, 8}, {3, 2}}, {3, 2, {11, 10}, {0, 0}}, {-1, -1, {7, 7}, {0, 0}}, {9, 0, {1, 8}, {0, 0}}};
    for (const Row& row : table) {
        SCOPED_TRACE(testing::Message() << row.orgX << "," << row.orgY);
        UnrealizeObject(brush);
        SetBrushOrg(canvas.dc, row.orgX, row.orgY);
        PatBlt(canvas.dc, 0, 0, 16, 16, PATCOPY);
        EXPECT_EQ(GetPixel(canvas.dc, row.black.x, row.black.y), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, row.white.x, row.white.y), RGB(255, 255, 255));
        int blacks = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) blacks += GetPixel(canvas.dc, x, y) == RGB(0, 0, 0);
        }
        EXPECT_EQ(blacks, 4);
    }
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
}

TEST(MonoColor, HatchGapsShowTheBackgroundOnlyWhenOpaque) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(8, 2, 8);
    HBRUSH hatch = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 0, 0));
    HBRUSH old = SelectObject(canvas.dc, hatch);
    SetBkColor(canvas.dc, RGB(255, 0, 0));
    SetBkMode(canvas.dc, TRANSPARENT);
    PatBlt(canvas.dc, 0, 0, 8, 2, PATCOPY);
    EXPECT_EQ(Picture(canvas.dc, 8, 2), Rows({"########", "........"}));
    SetBkMode(canvas.dc, OPAQUE);
    PatBlt(canvas.dc, 0, 0, 8, 2, PATCOPY);
    EXPECT_EQ(Picture(canvas.dc, 8, 2), Rows({"########", "oooooooo"}));
    SelectObject(canvas.dc, old);
    DeleteObject(hatch);
}

TEST(MonoColor, StretchModesFoldTheRowsAShrinkDrops) {
    UseScreen(64, 48, 8);
    struct Row { int mode; const char* expected; };
    const Row rows[] = {{BLACKONWHITE, "#."}, {WHITEONBLACK, ".."}, {COLORONCOLOR, "#."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        MemoryCanvas source(4, 2, 1), dest(2, 1, 1);
        // The left cell holds one black pixel, the right one only white ones.
        SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
        SetStretchBltMode(dest.dc, row.mode);
        StretchBlt(dest.dc, 0, 0, 2, 1, source.dc, 0, 0, 4, 2, SRCCOPY);
        EXPECT_EQ(Picture(dest.dc, 2, 1), row.expected);
    }
}

TEST(MonoColor, StretchBltDoublesAndMirrors) {
    UseScreen(64, 48, 8);
    MemoryCanvas source(2, 1, 1), dest(4, 2, 1);
    SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
    StretchBlt(dest.dc, 0, 0, 4, 2, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Picture(dest.dc, 4, 2), Rows({"##..", "##.."}));
    StretchBlt(dest.dc, 4, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Picture(dest.dc, 4, 2), Rows({"..##", "##.."}));
}
