// Solid brushes on devices of few colours: a colour the device lacks is an
// 8 x 8 ordered dither of colours it has; pens and palette colours stay solid.
#include <gtest/gtest.h>

#include <map>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// How many cells of the 8 x 8 top-left square hold each colour.
std::map<COLORREF, int> CellCounts(HDC dc) {
    // A colour absent from the square has no key. A test that looks it up with operator[] gets a
    // fresh entry of zero, so "no white cells" compares as 0.
    std::map<COLORREF, int> counts;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) ++counts[GetPixel(dc, x, y)];
    }
    return counts;
}

// The old brush goes back before the return, so a caller may delete its brush at once: a GDI
// object must not be deleted while a DC still has it selected.
void FillWith(HDC dc, HBRUSH brush, int width, int height) {
    HBRUSH old = SelectObject(dc, brush);
    PatBlt(dc, 0, 0, width, height, PATCOPY);
    SelectObject(dc, old);
}

}  // namespace

// Both fills use the same stock brush on the same canvas; between them just the brush origin
// changes, so a different picture can come from nothing else.
TEST(BrushDither, OnAMonochromeBitmapGrayBrushIsTheHalfToneCheckerboard) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(8, 4, 1);
    FillWith(canvas.dc, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), 8, 4);
    EXPECT_EQ(Picture(canvas.dc, 8, 4), Rows({".#.#.#.#", "#.#.#.#.", ".#.#.#.#", "#.#.#.#."}));
    // The dither is a pattern brush: it follows the brush origin.
    SetBrushOrg(canvas.dc, 1, 0);
    // FillWith selects the brush again, and a new origin counts from the next selection. With the
    // origin at x = 1, pixel (0, 0) shows pattern cell (7, 0), which was black, so every cell
    // swaps colour.
    FillWith(canvas.dc, reinterpret_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)), 8, 4);
    EXPECT_EQ(Picture(canvas.dc, 8, 4), Rows({"#.#.#.#.", ".#.#.#.#", "#.#.#.#.", ".#.#.#.#"}));
}

TEST(BrushDither, OnAMonochromeBitmapASolidBrushLightsCellsInProportionToItsIntensity) {
    UseScreen(64, 48, 8);
    struct Row { const char* what; COLORREF color; int whiteCells; };
    // The expected count is the intensity's share of 64 cells, to the nearest whole: 64 / 255 * 64
    // = 16.06 gives 16, and green at 0.59 * 64 = 37.76 gives 38.
    const Row rows[] = {
        {"black", RGB(0, 0, 0), 0},           {"dark grey", RGB(64, 64, 64), 16},
        {"grey", RGB(128, 128, 128), 32},     {"light grey", RGB(192, 192, 192), 48},
        {"white", RGB(255, 255, 255), 64},    {"pure green, 59 per cent", RGB(0, 255, 0), 38},
    };
    // One canvas serves all rows: each fill covers the full 8 x 8 square, so nothing of the row
    // before is left to be counted.
    MemoryCanvas canvas(8, 8, 1);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        HBRUSH brush = CreateSolidBrush(row.color);
        FillWith(canvas.dc, brush, 8, 8);
        DeleteObject(brush);
        std::map<COLORREF, int> counts = CellCounts(canvas.dc);
        EXPECT_EQ(counts[RGB(255, 255, 255)], row.whiteCells);
        // Together with the count of whites this leaves no room for a third colour: the two must
        // add up to 64.
        EXPECT_EQ(counts[RGB(0, 0, 0)], 64 - row.whiteCells);
    }
    // An ordered dither: each lighter grey keeps the white cells of the darker.
    std::string darker;
    // The greys must run from dark to light, since each picture is compared with the one before
    // it. Counts of 16, 32 and 48 alone would not show that the white cells are nested.
    for (COLORREF grey : {RGB(64, 64, 64), RGB(128, 128, 128), RGB(192, 192, 192)}) {
        SCOPED_TRACE(grey);
        HBRUSH brush = CreateSolidBrush(grey);
        FillWith(canvas.dc, brush, 8, 8);
        DeleteObject(brush);
        std::string lighter = Picture(canvas.dc, 8, 8);
        // On the first pass darker is empty and nothing is compared. After that both strings
        // picture the same canvas, so index i is the same cell in each.
        for (size_t i = 0; i < darker.size(); ++i) {
            if (darker[i] == '.') {
                EXPECT_EQ(lighter[i], '.') << i;
            }
        }
        darker = lighter;
    }
}

TEST(BrushDither, PensOnAMonochromeBitmapStaySolid) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(8, 3, 1);
    // The canvas starts black so that the line, if solid, shows as an unbroken white row;
    // dithered, this grey would light half the cells, as the brush test above expects.
    PatBlt(canvas.dc, 0, 0, 8, 3, BLACKNESS);
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
    HPEN oldPen = SelectObject(canvas.dc, pen);
    MoveTo(canvas.dc, 0, 1);
    // LineTo leaves out its end point, so a line to x = 8 paints columns 0 to 7, the full width.
    LineTo(canvas.dc, 8, 1);
    SelectObject(canvas.dc, oldPen);
    DeleteObject(pen);
    EXPECT_EQ(Picture(canvas.dc, 8, 3), Rows({"########", "........", "########"}));
}

TEST(BrushDither, OnFourAndEightBitDevicesAColorTheyLackMixesTwoOfTheirFixedColors) {
    // secondCells counts the cells of second; the rest must be first. Equal first and second mark
    // a colour the device has, which must fill all 64 cells.
    struct Row { const char* what; int bits; COLORREF color; COLORREF first; COLORREF second; int secondCells; };
    // Each mixed colour lies halfway between its two neighbours: orange has green 128 between
    // red's 0 and yellow's 255, and grey 64 lies between 0 and 128. Hence 32 cells of each.
    const Row rows[] = {
        {"orange at 4 bits", 4, RGB(255, 128, 0), RGB(255, 0, 0), RGB(255, 255, 0), 32},
        {"dark grey at 4 bits", 4, RGB(64, 64, 64), RGB(0, 0, 0), RGB(128, 128, 128), 32},
        {"dark grey at 8 bits", 8, RGB(64, 64, 64), RGB(0, 0, 0), RGB(128, 128, 128), 32},
        {"orange at 8 bits", 8, RGB(255, 128, 0), RGB(255, 0, 0), RGB(255, 255, 0), 32},
        {"a static colour at 8 bits", 8, RGB(166, 202, 240), RGB(166, 202, 240), RGB(166, 202, 240), 64},
        {"a VGA colour at 4 bits", 4, RGB(0, 128, 128), RGB(0, 128, 128), RGB(0, 128, 128), 64},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        UseScreen(64, 48, 8);
        // The depth under test is the canvas's own; the screen keeps 8 bits for every row.
        MemoryCanvas canvas(8, 8, row.bits);
        HBRUSH brush = CreateSolidBrush(row.color);
        FillWith(canvas.dc, brush, 8, 8);
        DeleteObject(brush);
        std::map<COLORREF, int> counts = CellCounts(canvas.dc);
        EXPECT_EQ(counts[row.second], row.secondCells);
        // For a solid row both lookups name the same entry, so the second is left out of the sum:
        // 64 + 0. A mixed row adds 32 + 32.
        EXPECT_EQ(counts[row.first] + (row.first == row.second ? 0 : counts[row.second]), 64);
    }
}

TEST(BrushDither, PaletteColorsAndTrueColorDevicesNeverDither) {
    UseScreen(64, 48, 8);
    struct Row { const char* what; int bits; COLORREF color; COLORREF shown; };
    // PALETTERGB takes the nearest colour whole: green 140 is 115 from yellow's 255 but 140 from
    // red's 0, so yellow; 48 is nearer to 0 than to 128, so black. PALETTEINDEX names an entry and
    // needs no match, and 24 bits hold the orange exactly.
    const Row rows[] = {
        {"PALETTERGB at 8 bits", 8, PALETTERGB(255, 140, 0), RGB(255, 255, 0)},
        {"PALETTEINDEX at 8 bits", 8, PALETTEINDEX(4), RGB(0, 0, 128)},
        {"PALETTERGB at 4 bits", 4, PALETTERGB(48, 48, 48), RGB(0, 0, 0)},
        {"RGB at 24 bits", 24, RGB(255, 128, 0), RGB(255, 128, 0)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        MemoryCanvas canvas(8, 8, row.bits);
        HBRUSH brush = CreateSolidBrush(row.color);
        FillWith(canvas.dc, brush, 8, 8);
        DeleteObject(brush);
        std::map<COLORREF, int> counts = CellCounts(canvas.dc);
        EXPECT_EQ(counts[row.shown], 64);
    }
}
