// tests/platform/user/bitmap_resources_test.cpp: bitmaps loaded from the
// test program's resources and from a library's, drawn through a memory DC.
#include <gtest/gtest.h>

#include "platform/kernel/module.h"
#include "tests/platform/resource/restest_fixture.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

class BitmapResources : public UserTest {
protected:
    // Copies the bitmap to the screen at (x, y) as a program draws it.
    static void Draw(HBITMAP bitmap, int x, int y, int width, int height) {
        HDC screen = GetDC(nullptr);
        HDC memory = CreateCompatibleDC(screen);
        HBITMAP previous = SelectObject(memory, bitmap);
        ASSERT_NE(previous, nullptr);
        EXPECT_TRUE(BitBlt(screen, x, y, width, height, memory, 0, 0, SRCCOPY));
        SelectObject(memory, previous);
        DeleteDC(memory);
        ReleaseDC(nullptr, screen);
    }
    static COLORREF ScreenPixel(int x, int y) {
        HDC screen = GetDC(nullptr);
        COLORREF color = GetPixel(screen, x, y);
        ReleaseDC(nullptr, screen);
        return color;
    }
};

TEST_F(BitmapResources, AProgramBitmapHasItsSizeAndDrawsItsRowsTopFirst) {
    HBITMAP flag = LoadBitmap(GetModuleHandle(nullptr), "flag");  // names match without case
    ASSERT_NE(flag, nullptr);
    BITMAP info{};
    ASSERT_EQ(GetObject(flag, sizeof(info), &info), static_cast<int>(sizeof(info)));
    EXPECT_EQ(info.bmWidth, 4);
    EXPECT_EQ(info.bmHeight, 3);
    Draw(flag, 20, 30, 4, 3);
    const COLORREF red = RGB(255, 0, 0), green = RGB(0, 255, 0), blue = RGB(0, 0, 255), white = RGB(255, 255, 255);
    const COLORREF expected[3][4] = {{red, red, green, green}, {blue, blue, white, white}, {red, green, blue, white}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(ScreenPixel(20 + x, 30 + y), expected[y][x]) << x << "," << y;
        }
    }
    // Each load is a bitmap of its own.
    HBITMAP again = LoadBitmap(GetModuleHandle(nullptr), "Flag");
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, flag);
    EXPECT_TRUE(DeleteObject(flag));
    EXPECT_EQ(GetObject(flag, sizeof(info), &info), 0);
    EXPECT_TRUE(DeleteObject(again));
}

TEST_F(BitmapResources, ALibraryBitmapFromABmpFileLoadsByNumber) {
    LoadedLibrary library(RestestPath());
    ASSERT_TRUE(library.IsLoaded());
    HBITMAP tiny = LoadBitmap(library.Handle(), MAKEINTRESOURCE(2));
    ASSERT_NE(tiny, nullptr);
    BITMAP info{};
    ASSERT_NE(GetObject(tiny, sizeof(info), &info), 0);
    EXPECT_EQ(info.bmWidth, 2);
    EXPECT_EQ(info.bmHeight, 2);
    // 24-bit rows, bottom first: blue and green above, red and white below.
    Draw(tiny, 0, 0, 2, 2);
    EXPECT_EQ(ScreenPixel(0, 0), RGB(0, 0, 255));
    EXPECT_EQ(ScreenPixel(1, 0), RGB(0, 255, 0));
    EXPECT_EQ(ScreenPixel(0, 1), RGB(255, 0, 0));
    EXPECT_EQ(ScreenPixel(1, 1), RGB(255, 255, 255));
    DeleteObject(tiny);
    // The library's "Logo" is not the program's: the program has none.
    HBITMAP logo = LoadBitmap(library.Handle(), "Logo");
    EXPECT_NE(logo, nullptr);
    DeleteObject(logo);
    EXPECT_EQ(LoadBitmap(GetModuleHandle(nullptr), "Logo"), nullptr);
}

TEST_F(BitmapResources, MissingOrDamagedBitmapsAnswerNull) {
    HINSTANCE program = GetModuleHandle(nullptr);
    for (LPCSTR name : {"NoSuchBitmap", "ShortRows", "ShortTable", "Compressed", "Stub"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(LoadBitmap(program, name), nullptr);
    }
    // Another type of the same name is not a bitmap.
    EXPECT_EQ(LoadBitmap(program, "INTL0"), nullptr);
    EXPECT_EQ(LoadBitmap(nullptr, "Flag"), nullptr);
}

}  // namespace
}  // namespace user_test
