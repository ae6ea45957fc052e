// tests/graphics/images/icon_drawing_test.cpp: icons and cursor images drawn by id
// from the test program's resources with their masks, pixel for pixel, the
// cell caches and the black-and-white icon masks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/images/image_fixture.h"

using graphics_test::ImageWorlds;
using graphics_test::ImageWorldsOn8BitScreen;
using graphics_test::Rows;

namespace {

// 'cicn' 200 at (1, 1) of a green world: red, blue and black, one opaque
// white pixel, the rest transparent.
const char* const kIcon200 =
    "gggggg\n"
    "grrbgg\n"
    "grbbgg\n"
    "g#bb.g\n"
    "gggggg\n"
    "gggggg";
const CoordRect kWorld6{0, 0, 6, 6};
const CoordRect kIconRect{1, 1, 5, 5};

// Builds rows in the form Picture returns, newlines between them and none at the end, so the
// result serves both for painting and as an expected value.
std::string Green(int width, int height) {
    std::string row(static_cast<size_t>(width), 'g');
    std::string out;
    for (int y = 0; y < height; ++y) out += (y ? "\n" : "") + row;
    return out;
}

// Draws onto solid green, a colour the test icons do not contain, so a pixel left alone by a mask
// reads 'g' and cannot be mistaken for opaque white, '.'.
class IconDrawing : public ImageWorlds {
protected:
    Handle GreenWorld(const CoordRect& bounds) {
        Handle world = MakeWorld(bounds, kDepthMillions);
        Paint(world, Green(bounds.right - bounds.left, bounds.bottom - bounds.top));
        return world;
    }
    // Every call makes a new world, but the icon caches outlive it. A second call with the same id
    // therefore tests drawing from the cache.
    std::string DrawnIcon(int16_t id, int16_t flags, const CoordRect& rect = kIconRect) {
        Handle world = GreenWorld(kWorld6);
        BeginWorldDrawing(world);
        DrawIconById(id, rect, flags);
        EndWorldDrawing();
        return Picture(world);
    }
};

}  // namespace

TEST_F(IconDrawing, AColorIconIsDrawnThroughItsMask) {
    EXPECT_EQ(DrawnIcon(200, 0), kIcon200);
}

TEST_F(IconDrawing, AColorIconIsCachedInTheFirstCellAndDrawnAgainFromIt) {
    // The cache does not exist until a colour icon is first drawn.
    EXPECT_EQ(IconCache(), nullptr);
    ASSERT_EQ(DrawnIcon(200, 0), kIcon200);
    IconCellCache* cache = IconCache();
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->cellWidth, 32);
    EXPECT_EQ(FindIconCell(cache, 200), 0);
    EXPECT_EQ(FindIconCell(cache, 202), kNoIconCell);
    EXPECT_EQ(DrawnIcon(200, 0), kIcon200);
    EXPECT_EQ(IconCache(), cache);
    // Cell 1 is the next free one, which shows that drawing icon 200 twice used a single cell.
    EXPECT_EQ(AllocIconCell(cache, 555), 1);
}

TEST_F(IconDrawing, AColorTableChangeFlushesTheCachesAndTheIconIsConvertedAgain) {
    ASSERT_EQ(DrawnIcon(200, 0), kIcon200);
    Handle world = MakeWorld(kWorld6, kDepthMillions);
    BeginWorldDrawing(world);
    // Fills the cursor cache too; without this the null check after the flush would prove nothing
    // about it.
    DrawCursorImageById(300, kWorld6);
    EndWorldDrawing();
    ASSERT_NE(IconCache(), nullptr);
    ASSERT_NE(CursorCache(), nullptr);
    std::vector<ColorRgb> table(kColorTableEntries);
    // Reads the current colours and applies them unchanged, so the flush has to follow from the
    // call itself and not from a difference in the table.
    for (int16_t i = 0; i < kColorTableEntries; ++i) ColorTableRgb(i, &table[static_cast<size_t>(i)]);
    ApplyColorTable(kColorTableEntries, table.data(), 0);
    EXPECT_EQ(IconCache(), nullptr);
    EXPECT_EQ(CursorCache(), nullptr);
    EXPECT_EQ(DrawnIcon(200, 0), kIcon200);
    // Cell 0 again, now in a newly made cache.
    EXPECT_EQ(FindIconCell(IconCache(), 200), 0);
}

TEST_F(IconDrawing, TheIconAfterAFullCacheIsDrawnButNotCached) {
    ASSERT_EQ(DrawnIcon(200, 0), kIcon200);
    IconCellCache* cache = IconCache();
    // Icon 200 holds cell 0, so the remaining cells are taken by hand under ids from 3001 up, each
    // allocation giving the next cell.
    for (int16_t cell = 1; cell < kIconCellCapacity; ++cell) {
        ASSERT_EQ(AllocIconCell(cache, static_cast<int16_t>(3000 + cell)), cell);
    }
    EXPECT_EQ(AllocIconCell(cache, 4000), kNoIconCell);
    // A full cache must not stop the drawing: icon 202 appears in full, its one white pixel
    // included, and the lookup below still finds no cell for it.
    EXPECT_EQ(DrawnIcon(202, 0, CoordRect{0, 0, 4, 4}),
              Rows({"##gggg", "#.#ggg", "##gggg", "gggggg", "gggggg", "gggggg"}));
    EXPECT_EQ(FindIconCell(cache, 202), kNoIconCell);
}

TEST_F(IconDrawing, ARefusedColorIconFallsBackToTheIconOfItsId) {
    // A refusal returns false and creates no cache. DrawIconById then takes the black-and-white
    // path, which leaves its trace in the icon mask entries instead.
    EXPECT_FALSE(PlotColorIcon(201, kIconRect, false));
    EXPECT_EQ(IconCache(), nullptr);
    // 'ICON' 201 is all black.
    EXPECT_EQ(DrawnIcon(201, 0), Rows({"gggggg", "g####g", "g####g", "g####g", "g####g", "gggggg"}));
    EXPECT_EQ(IconCache(), nullptr);
    bool found = false;
    for (int16_t i = 0; i < IconMaskCount(); ++i) found = found || IconMaskEntries()[i].iconId == 201;
    EXPECT_TRUE(found);
}

// 'ICON' 203 drawn at 32 x 32: a dot at (0, 0) and the outline of the square
// (2, 2)-(9, 9) in outline, the square's inside in inside, the rest green.
std::string Icon203(char outline, char inside) {
    std::string out;
    for (int y = 0; y < 32; ++y) {
        if (y) out += '\n';
        for (int x = 0; x < 32; ++x) {
            const bool inSquare = x >= 2 && x <= 9 && y >= 2 && y <= 9;
            const bool onEdge = inSquare && (x == 2 || x == 9 || y == 2 || y == 9);
            // The || binds tighter than the conditional, so the dot and the edge are tested
            // together first. At y = 5, x = 2 gives outline, x = 5 gives inside and x = 10 gives
            // green.
            out += (x == 0 && y == 0) || onEdge ? outline : inSquare ? inside : 'g';
        }
    }
    return out;
}

TEST_F(IconDrawing, ABlackAndWhiteIconFillsItsShapeWithTheBackColorAndItsPixelsWithTheFore) {
    struct Row {
        const char* name;
        COLORREF fore;
        COLORREF back;
        int16_t flags;
        char outline;
        char inside;
    };
    // Selection exchanges the two roles: red on blue draws a red outline around blue, and selected
    // it draws a blue outline around red.
    const Row rows[] = {
        {"black on white", RGB(0, 0, 0), RGB(255, 255, 255), 0, '#', '.'},
        {"red on blue", RGB(255, 0, 0), RGB(0, 0, 255), 0, 'r', 'b'},
        {"red on blue, selected", RGB(255, 0, 0), RGB(0, 0, 255), kIconSelected, 'b', 'r'},
        // A white fore colour leaves the icon's own pixels white.
        {"white on blue", RGB(255, 255, 255), RGB(0, 0, 255), 0, '.', 'b'},
    };
    const CoordRect bounds{0, 0, 32, 32};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle world = GreenWorld(bounds);
        BeginWorldDrawing(world);
        // The colours belong to the current port, so they are set after the world has been made
        // current.
        SetForeColor(row.fore);
        SetBackColor(row.back);
        DrawIconById(203, bounds, row.flags);
        EndWorldDrawing();
        EXPECT_EQ(Picture(world), Icon203(row.outline, row.inside));
    }
}

TEST_F(IconDrawing, AnIdWithNoIconFillsTheRectWithLightGreyAndIdZeroDrawsNothing) {
    // Light grey: rows 0x88 and 0x22 from the world's origin.
    EXPECT_EQ(DrawnIcon(999, 0, kWorld6), Rows({"#...#.", "..#...", "#...#.", "..#...", "#...#.", "..#..."}));
    EXPECT_EQ(DrawnIcon(0, 0, kWorld6), Green(6, 6));
}

TEST_F(IconDrawing, DimmingWhitensEveryOtherPixelAfterTheIcon) {
    // Inside the rect the pixels with odd x + y turn white: (2, 1) loses its red while (1, 1)
    // keeps it. The mask plays no part, since transparent pixels such as (4, 1) and (1, 4) are
    // whitened as well.
    EXPECT_EQ(DrawnIcon(200, kIconDimmed),
              Rows({"gggggg", "gr.b.g", "g.b.gg", "g#.b.g", "g.g.gg", "gggggg"}));
}

TEST_F(IconDrawing, ThePortKeepsItsColorsAfterAnIcon) {
    Handle world = GreenWorld(kWorld6);
    BeginWorldDrawing(world);
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(RGB(0, 0, 255));
    // Two paths are checked for putting the colours back: a selected colour icon here, and the
    // light grey fill of an unknown id below.
    DrawIconById(200, kIconRect, kIconSelected);
    EXPECT_EQ(CurrentPort()->foreColor, RGB(255, 0, 0));
    EXPECT_EQ(CurrentPort()->backColor, RGB(0, 0, 255));
    DrawIconById(999, kIconRect, 0);
    EXPECT_EQ(CurrentPort()->foreColor, RGB(255, 0, 0));
    EXPECT_EQ(CurrentPort()->backColor, RGB(0, 0, 255));
    EndWorldDrawing();
}

// 'cicn' 202 selected: black with one white pixel, its mask its own shape,
// inverted within the mask; the green around it stays.
const char* const kSelectedIcon202 =
    "gggggg\n"
    "g..ggg\n"
    "g.#.gg\n"
    "g..ggg\n"
    "gggggg\n"
    "gggggg";

TEST_F(IconDrawing, ASelectedColorIconIsInvertedWithinItsMaskTheFirstTimeAndFromTheCache) {
    // The first pass converts the icon and the second finds it in the cache. Both must invert
    // alike, black to white and the white centre to black, and the selected state takes no cell of
    // its own.
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "converted" : "cached");
        EXPECT_EQ(DrawnIcon(202, kIconSelected), kSelectedIcon202);
        EXPECT_EQ(FindIconCell(IconCache(), 202), 0);
    }
}

TEST_F(ImageWorldsOn8BitScreen, ASelectedColorIconIsInvertedWithinItsMaskOnAPaletteDisplayToo) {
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "converted" : "cached");
        // The world is made here because DrawnIcon would give it millions of colours; at 256 the
        // inversion works on palette pixels and has to give the same picture.
        Handle world = MakeWorld(kWorld6, kDepthColor256);
        Paint(world, Green(6, 6));
        BeginWorldDrawing(world);
        DrawIconById(202, kIconRect, kIconSelected);
        EndWorldDrawing();
        EXPECT_EQ(Picture(world), kSelectedIcon202);
        EXPECT_EQ(FindIconCell(IconCache(), 202), 0);
    }
}

TEST_F(IconDrawing, AColorCursorGoesIntoTheSquareAtTheRectsCornerAndIntoTheCursorCache) {
    const CoordRect bounds{0, 0, 18, 18};
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "converted" : "cached");
        Handle world = GreenWorld(bounds);
        BeginWorldDrawing(world);
        // The rect is 17 high and 16 wide. The image keeps its 16 x 16 size from the corner at row
        // 1, column 2 and is not stretched to the rect.
        DrawCursorImageById(300, CoordRect{1, 2, 18, 18});
        EndWorldDrawing();
        EXPECT_EQ(Picture(world, CoordRect{0, 0, 8, 10}), Rows({"gggggggggg", "gg######gg", "gg#rrrr#gg", "gg#rrrr#gg",
                                                               "gg#rrrr#gg", "gg#rrrr#gg", "gg######gg", "gggggggggg"}));
        // Row 16 is the last of the square and row 17 lies outside it; both have to stay green.
        EXPECT_EQ(Picture(world, CoordRect{16, 0, 18, 18}), Green(18, 2));
        ASSERT_NE(CursorCache(), nullptr);
        EXPECT_EQ(CursorCache()->cellWidth, 16);
        EXPECT_EQ(FindIconCell(CursorCache(), 300), 0);
    }
}

TEST_F(IconDrawing, ABlackAndWhiteCursorRecordDrawsTheImageOfItsCursWithoutItsMask) {
    Handle world = GreenWorld(CoordRect{0, 0, 18, 18});
    BeginWorldDrawing(world);
    DrawCursorImageById(301, CoordRect{1, 1, 18, 18});
    EndWorldDrawing();
    // Its black pixels over the port; the rest of the image leaves it.
    EXPECT_EQ(Picture(world, CoordRect{0, 0, 5, 11}),
              Rows({"ggggggggggg", "g########gg", "g########gg", "ggggggggggg", "ggggggggggg"}));
    // This path draws without the mask and leaves no cell behind, unlike DrawCursorIntoCell in the
    // next test.
    EXPECT_EQ(FindIconCell(CursorCache(), 301), kNoIconCell);
}

TEST_F(IconDrawing, DrawingIntoACellCachesABlackAndWhiteCursorWithItsMask) {
    // The mask covers four rows of eight pixels. The lower two rows are white here, where drawing
    // without the mask left the background showing.
    const std::string expected = Rows({"########gg", "########gg", "........gg", "........gg"});
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "converted" : "cached");
        Handle world = GreenWorld(CoordRect{0, 0, 16, 16});
        BeginWorldDrawing(world);
        DrawCursorIntoCell(301, CoordRect{0, 0, 16, 16});
        EndWorldDrawing();
        EXPECT_EQ(Picture(world, CoordRect{0, 0, 4, 10}), expected);
        EXPECT_EQ(FindIconCell(CursorCache(), 301), 0);
    }
}

TEST_F(IconDrawing, IconMasksAreComputedFromAnOwnCopyOfTheIcon) {
    Handle icon = nullptr;
    Handle mask = nullptr;
    ASSERT_TRUE(GetIconWithMask(1101, &icon, &mask));
    Handle resource = LookUpIconResource(1101);
    ASSERT_NE(resource, nullptr);
    // The entry owns a copy, so the handle must differ from the resource's while the bytes are
    // equal.
    EXPECT_NE(icon, resource);
    ASSERT_EQ(HandleSize(icon), 128);
    EXPECT_EQ(std::memcmp(HandleData(icon), HandleData(resource), 128), 0);
    std::vector<uint8_t> expected(128);
    // Computes the expected mask straight from the icon's bits: 32 rows of 4 bytes make the 128
    // bytes compared.
    CalculateMask(static_cast<const uint8_t*>(HandleData(icon)), expected.data(), 4, 0, 32, 0);
    ASSERT_EQ(HandleSize(mask), 128);
    EXPECT_EQ(std::memcmp(HandleData(mask), expected.data(), 128), 0);
    Handle again = nullptr;
    Handle againMask = nullptr;
    // A second request returns the same two handles, so the entry is found and not built again.
    ASSERT_TRUE(GetIconWithMask(1101, &again, &againMask));
    EXPECT_EQ(again, icon);
    EXPECT_EQ(againMask, mask);
    EXPECT_FALSE(GetIconWithMask(1999, &again, &againMask));
}

TEST_F(IconDrawing, TheSeventeenthIconTakesOverARandomEntryAndKeepsItsMaskHandle) {
    Handle icon = nullptr;
    Handle mask = nullptr;
    // Ids 1101 to 1116 fill the cache. The bound on id ends the loop if the count stops growing,
    // and the assertion after it then reports the shortfall.
    int16_t id = 1101;
    while (IconMaskCount() < kIconMaskCacheSize && id < 1117) ASSERT_TRUE(GetIconWithMask(id++, &icon, &mask));
    ASSERT_EQ(IconMaskCount(), kIconMaskCacheSize);
    // Copied by value because the entries are changed in place by the next request.
    std::vector<IconMaskEntry> before(IconMaskEntries(), IconMaskEntries() + kIconMaskCacheSize);
    SetRandomSeed(4242);
    // Foretells the entry to be replaced: the same seed gives the same draw. RandomInRange counts
    // from 1, so 1 is taken off to get an index. This holds as long as the request makes that draw
    // first after seeding.
    const int16_t taken = static_cast<int16_t>(RandomInRange(kIconMaskCacheSize) - 1);
    SetRandomSeed(4242);
    ASSERT_TRUE(GetIconWithMask(1117, &icon, &mask));
    EXPECT_EQ(IconMaskCount(), kIconMaskCacheSize);
    for (int16_t i = 0; i < kIconMaskCacheSize; ++i) {
        SCOPED_TRACE(i);
        const IconMaskEntry& entry = IconMaskEntries()[i];
        // Mask handles stay where they are in all entries, the replaced one included; its id alone
        // changes to 1117.
        EXPECT_EQ(entry.mask, before[static_cast<size_t>(i)].mask);
        EXPECT_EQ(entry.iconId, i == taken ? 1117 : before[static_cast<size_t>(i)].iconId);
    }
    EXPECT_EQ(mask, before[static_cast<size_t>(taken)].mask);
    // The new icon's own bits must have been loaded, not those of the icon it displaced.
    EXPECT_EQ(static_cast<const uint8_t*>(HandleData(icon))[0], 17);
}
