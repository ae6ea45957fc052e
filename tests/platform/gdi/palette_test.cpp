// Palettes on an 8-bit screen: realizing, static colours, nearest entries.
#include <gtest/gtest.h>

#include <vector>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

HPALETTE MakePalette(const std::vector<PALETTEENTRY>& entries) {
    // LOGPALETTE already ends in one entry, so this block has room for all the entries and one
    // more. It is freed on return, while the palette lives on until the caller deletes it.
    std::vector<uint8_t> block(sizeof(LOGPALETTE) + entries.size() * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(block.data());
    logical->palVersion = 0x300;
    logical->palNumEntries = static_cast<WORD>(entries.size());
    for (size_t i = 0; i < entries.size(); ++i) logical->palPalEntry[i] = entries[i];
    return CreatePalette(logical);
}

// Screen colours are packed with red highest, the reverse of a COLORREF: (10, 20, 30) reads as
// 0x0A141E.
uint32_t ScreenColor(const FakeBackend& screen, int index) { return screen.screen.palette[static_cast<size_t>(index)]; }

}  // namespace

// The static colours sit at both ends of the palette, ten at 0 to 9 and ten at 246 to 255.
// Realized palettes therefore find their first free entry at 10.
TEST(Palette, TheScreenStartsWithTheTwentyStaticColors) {
    FakeBackend& screen = UseScreen(16, 16, 8);
    EXPECT_EQ(ScreenColor(screen, 0), 0x000000u);
    EXPECT_EQ(ScreenColor(screen, 7), 0xC0C0C0u);
    EXPECT_EQ(ScreenColor(screen, 248), 0x808080u);
    EXPECT_EQ(ScreenColor(screen, 255), 0xFFFFFFu);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    PALETTEENTRY entries[256];
    EXPECT_EQ(GetSystemPaletteEntries(dc, 0, 256, entries), 256u);
    EXPECT_EQ(entries[249].peRed, 255);
    EXPECT_EQ(entries[249].peGreen, 0);
    EXPECT_EQ(GetSystemPaletteUse(dc), SYSPAL_STATIC);
    GdiCloseWindowDC(dc);
}

TEST(Palette, RealizingTakesFreeEntriesAndSharesStaticColors) {
    FakeBackend& screen = UseScreen(16, 16, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    // White is already static and shares entry 255. The next two colours take entries 10 and 11.
    // The last repeats the second, but PC_NOCOLLAPSE forbids sharing, so it gets entry 12. That
    // makes three entries mapped, the value RealizePalette returns below.
    HPALETTE palette = MakePalette({{255, 255, 255, 0}, {10, 20, 30, 0}, {40, 50, 60, 0}, {10, 20, 30, PC_NOCOLLAPSE}});
    ASSERT_NE(palette, nullptr);
    SelectPalette(dc, palette, FALSE);
    int before = screen.paletteChanges;
    EXPECT_EQ(RealizePalette(dc), 3u);
    // All the new entries reach the screen in one palette change, not one for each colour.
    EXPECT_EQ(screen.paletteChanges, before + 1);
    EXPECT_EQ(ScreenColor(screen, 10), 0x0A141Eu);
    EXPECT_EQ(ScreenColor(screen, 11), 0x28323Cu);
    EXPECT_EQ(ScreenColor(screen, 12), 0x0A141Eu);
    // Palette colours draw with the entries they were given.
    struct Row { COLORREF color; int index; };
    // PALETTERGB looks for the nearest colour in the logical palette and finds (40, 50, 60) at 11.
    // The same values as plain RGB may use only static colours, where black is nearest. An index
    // past the end falls back to entry 0, which is white here.
    const Row rows[] = {{PALETTEINDEX(0), 255}, {PALETTEINDEX(1), 10}, {PALETTEINDEX(3), 12},
                        {PALETTERGB(41, 50, 60), 11}, {RGB(41, 50, 60), 0}, {PALETTEINDEX(99), 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.color);
        SetPixel(dc, 0, 0, row.color);
        EXPECT_EQ(screen.screen.pixels[0], row.index);
    }
    // The result is a position in the logical palette, so it is 2 and not the screen entry 11.
    EXPECT_EQ(GetNearestPaletteIndex(palette, RGB(39, 50, 61)), 2u);
    // A second realization changes nothing.
    EXPECT_EQ(RealizePalette(dc), 0u);
    // The default palette goes back in first, so that the DC no longer holds the palette when it
    // is deleted. The other tests end in the same way.
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    GdiCloseWindowDC(dc);
    DeleteObject(palette);
}

TEST(Palette, NoStaticUseFreesAllButBlackAndWhite) {
    FakeBackend& screen = UseScreen(16, 16, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    std::vector<PALETTEENTRY> entries(256);
    // All 256 colours are distinct and refuse to share, so each one asks for a screen entry of its
    // own.
    for (int i = 0; i < 256; ++i) entries[static_cast<size_t>(i)] = PALETTEENTRY{static_cast<BYTE>(i), 1, 2, PC_NOCOLLAPSE};
    HPALETTE palette = MakePalette(entries);
    SelectPalette(dc, palette, FALSE);
    // The switch has to come before realizing. With the static colours in force only 236 entries
    // would be free, and without them 254 are.
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_NOSTATIC), SYSPAL_STATIC);
    RealizePalette(dc);
    EXPECT_EQ(ScreenColor(screen, 1), 0x000102u);
    // Screen entries 1 to 254 take logical entries 0 to 253, so the last one holds red 253, or
    // 0xFD.
    EXPECT_EQ(ScreenColor(screen, 254), 0xFD0102u);
    EXPECT_EQ(ScreenColor(screen, 0), 0x000000u);
    EXPECT_EQ(ScreenColor(screen, 255), 0xFFFFFFu);
    // Entries past the free ones fall back on the nearest colour.
    SetPixel(dc, 0, 0, PALETTEINDEX(255));
    // Logical entry 255 is (255, 1, 2), which found no room. The closest colour on the screen is
    // (253, 1, 2) at 254.
    EXPECT_EQ(screen.screen.pixels[0], 254);
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_STATIC), SYSPAL_NOSTATIC);
    // The static colours are back as soon as the use changes, with no further realization.
    EXPECT_EQ(ScreenColor(screen, 1), 0x800000u);
    EXPECT_EQ(ScreenColor(screen, 254), 0x00FFFFu);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    GdiCloseWindowDC(dc);
    DeleteObject(palette);
}

// The foreground palette is realized first and takes entry 10. The background palette then has to
// leave that entry alone: its new colour goes to 11, while its second colour matches entry 10
// exactly and shares it.
TEST(Palette, ABackgroundPaletteKeepsOffTheForegroundEntries) {
    FakeBackend& screen = UseScreen(16, 16, 8);
    HDC front = GdiOpenWindowDC(0, 0, nullptr);
    HDC back = GdiOpenWindowDC(0, 0, nullptr);
    HPALETTE first = MakePalette({{1, 1, 1, 0}});
    HPALETTE second = MakePalette({{2, 2, 2, 0}, {1, 1, 1, 0}});
    SelectPalette(front, first, FALSE);
    SelectPalette(back, second, TRUE);
    RealizePalette(front);
    RealizePalette(back);
    EXPECT_EQ(ScreenColor(screen, 10), 0x010101u);
    EXPECT_EQ(ScreenColor(screen, 11), 0x020202u);
    SetPixel(back, 0, 0, PALETTEINDEX(1));
    EXPECT_EQ(screen.screen.pixels[0], 10);  // shares the foreground's entry
    SelectPalette(front, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(back, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    GdiCloseWindowDC(front);
    GdiCloseWindowDC(back);
    DeleteObject(first);
    DeleteObject(second);
}

// Only the first entry carries PC_RESERVED. Its new colour reaches the screen at once, without
// realizing again, while the change to the second is ignored both on the screen and in the logical
// palette.
TEST(Palette, AnimatePaletteChangesOnlyReservedEntries) {
    FakeBackend& screen = UseScreen(16, 16, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    HPALETTE palette = MakePalette({{9, 9, 9, PC_RESERVED}, {8, 8, 8, 0}});
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    PALETTEENTRY changes[2] = {{100, 0, 0, 0}, {0, 100, 0, 0}};
    AnimatePalette(palette, 0, 2, changes);
    EXPECT_EQ(ScreenColor(screen, 10), 0x640000u);
    EXPECT_EQ(ScreenColor(screen, 11), 0x080808u);
    PALETTEENTRY read[2];
    EXPECT_EQ(GetPaletteEntries(palette, 0, 2, read), 2u);
    EXPECT_EQ(read[1].peRed, 8);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    GdiCloseWindowDC(dc);
    DeleteObject(palette);
}

// With no hardware palette there is nothing to map, so realizing returns 0 and the system palette
// use cannot be set. Palette colours still work, as the index is resolved to its RGB value when
// drawing.
TEST(Palette, ATrueColorScreenResolvesPaletteColorsToTheirRgb) {
    UseScreen(16, 16, 24);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    HPALETTE palette = MakePalette({{10, 20, 30, 0}});
    SelectPalette(dc, palette, FALSE);
    EXPECT_EQ(RealizePalette(dc), 0u);
    SetPixel(dc, 0, 0, PALETTEINDEX(0));
    EXPECT_EQ(GetPixel(dc, 0, 0), RGB(10, 20, 30));
    EXPECT_EQ(SetSystemPaletteUse(dc, SYSPAL_NOSTATIC), SYSPAL_ERROR);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    GdiCloseWindowDC(dc);
    DeleteObject(palette);
}

TEST(Palette, EightBitDibsReadThroughTheSelectedPalette) {
    UseScreen(16, 16, 8);
    HDC dc = GdiOpenWindowDC(0, 0, nullptr);
    HPALETTE palette = MakePalette({{0, 0, 0, 0}, {10, 20, 30, 0}});
    SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    HBITMAP bitmap = CreateCompatibleBitmap(dc, 4, 1);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP old = SelectObject(memory, bitmap);
    // The memory DC needs the palette as well, or PALETTEINDEX(1) would be resolved through the
    // default one.
    SelectPalette(memory, palette, FALSE);
    SetPixel(memory, 1, 0, PALETTEINDEX(1));
    // The bitmap is taken out of the memory DC before GetDIBits, which expects it not to be
    // selected anywhere.
    SelectObject(memory, old);
    // An 8-bit DIB writes its colour table straight after the header. BITMAPINFO declares just one
    // colour, so this struct makes room for all 256.
    struct { BITMAPINFOHEADER h; RGBQUAD colors[256]; } info{};
    info.h = BITMAPINFOHEADER{40, 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
    uint8_t row[4] = {};
    ASSERT_EQ(GetDIBits(dc, bitmap, 0, 1, row, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS), 1);
    // The pixel comes back as 1, its place in the selected palette, and not as the screen entry
    // which that colour was given. The colour table must agree, so entry 1 holds (10, 20, 30).
    EXPECT_EQ(row[1], 1);
    EXPECT_EQ(info.colors[1].rgbRed, 10);
    EXPECT_EQ(info.colors[1].rgbBlue, 30);
    SelectPalette(memory, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    SelectPalette(dc, reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)), FALSE);
    DeleteDC(memory);
    DeleteObject(bitmap);
    GdiCloseWindowDC(dc);
    DeleteObject(palette);
}
