// GDI objects: handle values, stock objects, selection and deletion rules.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

// While b stays alive, deleting a leaves a gap below it, and the next object must fill that gap
// even though it is a pen and not a brush.
TEST(GdiObjects, HandlesAreSmallNonZeroAndTheLowestFreeOneIsReused) {
    UseScreen(64, 48, 8);
    HBRUSH a = CreateSolidBrush(RGB(1, 2, 3));
    HBRUSH b = CreateSolidBrush(RGB(4, 5, 6));
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_GT(HandleIndex(a), 0u);
    EXPECT_LT(HandleIndex(b), 32760u);
    EXPECT_NE(a, b);
    ASSERT_TRUE(DeleteObject(a));
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    // After the deletion a serves only as a number for comparison, since its slot now belongs to
    // the pen.
    EXPECT_EQ(HandleIndex(pen), HandleIndex(a));
    DeleteObject(pen);
    DeleteObject(b);
}

TEST(GdiObjects, StockObjectsSurviveDeleteObject) {
    UseScreen(64, 48, 8);
    HGDIOBJ white = GetStockObject(WHITE_BRUSH);
    ASSERT_NE(white, nullptr);
    // Deleting a stock object reports success but has no effect, so code that deletes whatever it
    // selected needs no special case. The checks below show that the handle and its contents are
    // still there.
    EXPECT_TRUE(DeleteObject(white));
    EXPECT_TRUE(IsGDIObject(white));
    EXPECT_EQ(GetStockObject(WHITE_BRUSH), white);
    LOGBRUSH brush{};
    EXPECT_EQ(GetObject(white, sizeof brush, &brush), static_cast<int>(sizeof brush));
    EXPECT_EQ(brush.lbStyle, BS_SOLID);
    EXPECT_EQ(brush.lbColor, RGB(255, 255, 255));
    // An index with no stock object gives null.
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(GdiObjects, DeleteObjectRefusesAnObjectSelectedIntoADc) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    HPEN old = SelectObject(dc, pen);
    // The refusal leaves the pen intact and usable. The same call succeeds once the old pen is
    // back in the DC.
    EXPECT_FALSE(DeleteObject(pen));
    EXPECT_TRUE(IsGDIObject(reinterpret_cast<HGDIOBJ>(pen)));
    SelectObject(dc, old);
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_FALSE(IsGDIObject(reinterpret_cast<HGDIOBJ>(pen)));
    DeleteDC(dc);
}

// A saved state counts as a selection of its own. Taking the brush out of the current state is not
// enough to delete it while the saved one still refers to it.
TEST(GdiObjects, AnObjectInASavedStateStaysSelectedUntilRestored) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(0, 0, 255));
    HBRUSH old = SelectObject(dc, brush);
    int level = SaveDC(dc);
    SelectObject(dc, old);
    EXPECT_FALSE(DeleteObject(brush));
    EXPECT_TRUE(RestoreDC(dc, level));
    // The returned handle proves that RestoreDC brought the brush back. The same call takes it out
    // again, which the deletion below depends on.
    EXPECT_EQ(SelectObject(dc, old), brush);
    EXPECT_TRUE(DeleteObject(brush));
    DeleteDC(dc);
}

TEST(GdiObjects, DeletingADcReleasesItsBitmap) {
    UseScreen(64, 48, 8);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    SelectObject(dc, bitmap);
    EXPECT_FALSE(DeleteObject(bitmap));
    // The bitmap is still selected at this point. Deleting the DC drops the selection but not the
    // bitmap, which remains the caller's to delete.
    DeleteDC(dc);
    EXPECT_TRUE(DeleteObject(bitmap));
}

TEST(GdiObjects, ABitmapIsSelectedIntoOneDcAtATime) {
    UseScreen(64, 48, 8);
    HDC first = CreateCompatibleDC(nullptr);
    HDC second = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateBitmap(4, 4, 1, 1, nullptr);
    EXPECT_NE(SelectObject(first, bitmap), nullptr);
    // A null result means that the selection was refused. The bitmap remains with the first DC
    // until that DC is gone.
    EXPECT_EQ(SelectObject(second, bitmap), nullptr);
    DeleteDC(first);
    EXPECT_NE(SelectObject(second, bitmap), nullptr);
    DeleteDC(second);
    DeleteObject(bitmap);
}

TEST(GdiObjects, GetObjectDescribesBitmapsOfEveryDepth) {
    UseScreen(64, 48, 8);
    struct Row { int bits; int width; int widthBytes; };
    // Rows are rounded up to 16 bits, not 32. Five 4-bit pixels are 20 bits and take 4 bytes, and
    // three 24-bit pixels are 9 bytes and take 10.
    const Row rows[] = {{1, 13, 2}, {4, 5, 4}, {8, 3, 4}, {16, 3, 6}, {24, 3, 10}, {32, 3, 12}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        HBITMAP bitmap = CreateBitmap(row.width, 2, 1, static_cast<UINT>(row.bits), nullptr);
        ASSERT_NE(bitmap, nullptr);
        BITMAP info{};
        ASSERT_EQ(GetObject(bitmap, sizeof info, &info), static_cast<int>(sizeof info));
        EXPECT_EQ(info.bmWidth, row.width);
        EXPECT_EQ(info.bmHeight, 2);
        EXPECT_EQ(info.bmWidthBytes, row.widthBytes);
        EXPECT_EQ(info.bmPlanes, 1);
        EXPECT_EQ(info.bmBitsPixel, row.bits);
        // With no buffer, the call returns the size needed: 10 bytes by 2 rows is 20 for the
        // 24-bit case.
        EXPECT_EQ(GetBitmapBits(bitmap, 0, nullptr), row.widthBytes * 2);
        DeleteObject(bitmap);
    }
    // A depth of 3 bits and a negative width are both turned down with null.
    EXPECT_EQ(CreateBitmap(4, 4, 1, 3, nullptr), nullptr);
    EXPECT_EQ(CreateBitmap(-1, 4, 1, 1, nullptr), nullptr);
}

TEST(GdiObjects, CompatibleBitmapsFollowTheDcAndMayBeEmpty) {
    UseScreen(64, 48, 24);
    HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
    // A size of 0 x 0 gives a real bitmap of width 0 in the screen's depth, which has to be
    // deleted like any other.
    HBITMAP empty = CreateCompatibleBitmap(screen, 0, 0);
    ASSERT_NE(empty, nullptr);
    BITMAP info{};
    GetObject(empty, sizeof info, &info);
    EXPECT_EQ(info.bmWidth, 0);
    EXPECT_EQ(info.bmBitsPixel, 24);
    // A fresh memory DC holds a one-bit bitmap, so it makes one-bit bitmaps.
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP mono = CreateCompatibleBitmap(memory, 8, 8);
    GetObject(mono, sizeof info, &info);
    EXPECT_EQ(info.bmBitsPixel, 1);
    DeleteObject(empty);
    DeleteObject(mono);
    DeleteDC(memory);
    DeleteDC(screen);
}

TEST(GdiObjects, BitmapBitsRoundTripTopRowFirst) {
    UseScreen(64, 48, 8);
    const uint8_t rows[4] = {0xF0, 0x00, 0x0F, 0x00};  // 8 x 2, rows padded to 16 bits
    HBITMAP bitmap = CreateBitmap(8, 2, 1, 1, rows);
    MemoryCanvas canvas(1, 1, 1);
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(dc, bitmap);
    // One bits are white, so 0xF0 reads as four white pixels and then four black ones. The first
    // bytes given are the top row.
    EXPECT_EQ(Picture(dc, 8, 2), Rows({"....####", "####...."}));
    SelectObject(dc, old);
    uint8_t back[4] = {};
    EXPECT_EQ(GetBitmapBits(bitmap, 4, back), 4);
    EXPECT_EQ(std::vector<uint8_t>(back, back + 4), std::vector<uint8_t>(rows, rows + 4));
    DeleteDC(dc);
    DeleteObject(bitmap);
}

TEST(GdiObjects, DeviceCapsDescribeTheScreen) {
    struct Row { int bits; int planes; int numColors; int sizePalette; bool hasPalette; };
    // An 8-bit screen reports its 20 static colours as the colour count and all 256 entries as the
    // palette size. Above 8 bits the count is -1 and there is no palette.
    const Row rows[] = {{8, 1, 20, 256, true}, {24, 1, -1, 0, false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.bits);
        UseScreen(640, 480, row.bits);
        HDC ic = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
        ASSERT_NE(ic, nullptr);
        EXPECT_EQ(GetDeviceCaps(ic, BITSPIXEL), row.bits);
        EXPECT_EQ(GetDeviceCaps(ic, PLANES), row.planes);
        EXPECT_EQ(GetDeviceCaps(ic, NUMCOLORS), row.numColors);
        EXPECT_EQ(GetDeviceCaps(ic, SIZEPALETTE), row.sizePalette);
        EXPECT_EQ((GetDeviceCaps(ic, RASTERCAPS) & RC_PALETTE) != 0, row.hasPalette);
        EXPECT_EQ(GetDeviceCaps(ic, RASTERCAPS) & RC_BANDING, 0);
        EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 640);
        EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 480);
        EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 96);
        EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 96);
        EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASDISPLAY);
        // The width in millimetres follows from the resolution: 640 pixels at 96 to the inch,
        // times 25.4, is 169.3, cut to 169.
        EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 169);
        // An information context draws nothing.
        EXPECT_FALSE(PatBlt(ic, 0, 0, 4, 4, BLACKNESS));
        DeleteDC(ic);
    }
}

TEST(GdiObjects, MulDivRoundsHalfAwayFromZero) {
    struct Row { int a, b, c, expected; };
    // Halves move away from zero, so 2.5 gives 3 and -4.5 gives -5. A zero divisor gives -1, and
    // so does 2^30 x 4 / 2, whose result of 2^31 does not fit in an int. Callers cannot tell that
    // -1 from a true quotient of -1.
    const Row rows[] = {{72, 300, 72, 300}, {10, 1, 4, 3}, {-10, 1, 4, -3}, {5, 1, 2, 3}, {-5, 1, 2, -3},
                        {7, 1, 0, -1}, {1 << 30, 4, 2, -1}, {3, 3, -2, -5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a);
        EXPECT_EQ(MulDiv(row.a, row.b, row.c), row.expected);
    }
}
