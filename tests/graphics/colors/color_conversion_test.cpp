// tests/graphics/colors/color_conversion_test.cpp: the colour conversion tables
// built from the Windows colour table, their lookup lists, the standard
// palettes, the colour names, the standard 256-colour layout and the names
// of the depth codes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/graphics/worlds/pixel_rows_fixture.h"

namespace {

using ColorConversionTables = PixelRowsTest;

// Copies one row of a table seen as plain bytes. The index counts rows of the given width, so row
// 0x41 of a 4-byte table starts at byte 260.
std::vector<uint8_t> Entry(const uint8_t* table, int index, int bytes) {
    return std::vector<uint8_t>(table + index * bytes, table + (index + 1) * bytes);
}

bool SameRgb(const ColorRgb& a, const ColorRgb& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

// Windows colour table indexes of the standard 16 colours.
constexpr uint8_t kStandard16InWindowsTable[16] = {0, 1, 2, 3, 4, 5, 6, 7, 248, 249, 250, 251, 252, 253, 254, 255};

}  // namespace

TEST_F(ColorConversionTables, ASecondBuildChangesNothing) {
    const ColorConversionBlock* block = ColorConversion();
    ASSERT_NE(block, nullptr);
    // The bytes are copied first because the second build is expected to keep the same block;
    // comparing the block with itself afterwards would prove nothing.
    std::vector<uint8_t> before(reinterpret_cast<const uint8_t*>(block),
                                reinterpret_cast<const uint8_t*>(block) + sizeof *block);
    BuildColorConversionBlock();
    EXPECT_EQ(ColorConversion(), block);
    EXPECT_EQ(std::memcmp(before.data(), block, sizeof *block), 0);
}

// The leftmost pixel is the highest bit of the index. 0x41 is 01000001, so pixels 1 and 7 are set;
// at two pixels a byte these are the low halves of bytes 0 and 3, giving 0F 00 00 0F.
TEST_F(ColorConversionTables, ExpandsOneBitPixelsFourAndEightAtATime) {
    const ColorConversionBlock& b = *ColorConversion();
    EXPECT_EQ(Entry(&b.oneToFour[0][0], 0x80, 4), (std::vector<uint8_t>{0xF0, 0x00, 0x00, 0x00}));
    EXPECT_EQ(Entry(&b.oneToFour[0][0], 0x41, 4), (std::vector<uint8_t>{0x0F, 0x00, 0x00, 0x0F}));
    EXPECT_EQ(Entry(&b.oneToFour[0][0], 0xFF, 4), (std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF}));
    // Four pixels make one row here: 10 is binary 1010, so bytes 0 and 2 are set.
    EXPECT_EQ(Entry(&b.oneToEight[0][0], 10, 4), (std::vector<uint8_t>{0xFF, 0x00, 0xFF, 0x00}));
    // A row holds two 16-bit pixels, high byte first. Index 1 is binary 01: a clear bit gives
    // white, 0x7FFF, then a set bit gives black, 0.
    EXPECT_EQ(Entry(&b.oneTo16Bit[0][0], 1, 4), (std::vector<uint8_t>{0x7F, 0xFF, 0x00, 0x00}));
    EXPECT_EQ(Entry(&b.oneTo16Bit[0][0], 2, 4), (std::vector<uint8_t>{0x00, 0x00, 0x7F, 0xFF}));
    EXPECT_EQ(Entry(&b.oneTo32Bit[0][0], 0, 4), (std::vector<uint8_t>{0x00, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(Entry(&b.oneTo32Bit[0][0], 1, 4), (std::vector<uint8_t>{0x00, 0x00, 0x00, 0x00}));
}

TEST_F(ColorConversionTables, MapsPairsOfStandardColorsToOneBitAndToTheColorTable) {
    const ColorConversionBlock& b = *ColorConversion();
    // The index holds two 4-bit pixels, the left one in the high half, and the answer holds their
    // two bits in the same order. 0xF0 is black (1) then white (0), binary 10, which is 2.
    EXPECT_EQ(b.sixteenToOne[0xF0], 2) << "black, then white";
    EXPECT_EQ(b.sixteenToOne[0x0F], 1) << "white, then black";
    EXPECT_EQ(b.sixteenToOne[0x98], 2) << "red is black, grey is white";
    EXPECT_EQ(Entry(&b.sixteenToEight[0][0], 0x91, 2), (std::vector<uint8_t>{249, 1}));
    EXPECT_EQ(Entry(&b.sixteenToEight[0][0], 0x09, 2), (std::vector<uint8_t>{0, 249})) << "row 0 keeps the pixel alone";
    EXPECT_EQ(Entry(&b.sixteenTo16Bit[0][0], 0x0F, 4), (std::vector<uint8_t>{0x7F, 0xFF, 0x00, 0x00}));
    // Five bits are kept for each component. Purple gives 16 << 10 | 16 = 0x4010, and grey adds 16
    // << 5 for green, making 0x4210.
    EXPECT_EQ(Entry(&b.sixteenTo16Bit[0][0], 0x58, 4), (std::vector<uint8_t>{0x40, 0x10, 0x42, 0x10}))
        << "purple's blue is 0x8000: 128 >> 3 is 16 for both";
    EXPECT_EQ(Entry(&b.sixteenTo32Bit[0][0], 7, 4), (std::vector<uint8_t>{0x00, 0xC0, 0xC0, 0xC0}));
    // The first eight colours keep their index and the last eight move up by 240, to the top end
    // of the colour table.
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Standard16Indexes()[i], kStandard16InWindowsTable[i]);
    }
}

TEST_F(ColorConversionTables, MapsColorTableIndexesToEveryOtherDepth) {
    const ColorConversionBlock& b = *ColorConversion();
    struct Row { int index; uint8_t one; uint8_t sixteen; uint8_t rgb16[2]; uint8_t rgb32[4]; };
    // The one-bit answer goes to the nearer of black and white by squared distance. Grey 128 is 3
    // * 128 * 128 = 49,152 from black and 3 * 127 * 127 = 48,387 from white, a lead of 765. The
    // 16-bit value of (192, 220, 192) is 24 << 10 | 27 << 5 | 24 = 0x6378.
    const Row rows[] = {
        {0, 0, 0, {0x7F, 0xFF}, {0x00, 0xFF, 0xFF, 0xFF}},    // white
        {255, 1, 15, {0x00, 0x00}, {0x00, 0x00, 0x00, 0x00}},  // black
        {249, 1, 9, {0x7C, 0x00}, {0x00, 0xFF, 0x00, 0x00}},   // red: nearer black than white
        {248, 0, 8, {0x42, 0x10}, {0x00, 0x80, 0x80, 0x80}},   // grey: nearer white, by 765
        {7, 0, 7, {0x63, 0x18}, {0x00, 0xC0, 0xC0, 0xC0}},     // silver
        {251, 0, 11, {0x7F, 0xE0}, {0x00, 0xFF, 0xFF, 0x00}},  // yellow
        {8, 0, 7, {0x63, 0x78}, {0x00, 0xC0, 0xDC, 0xC0}},     // (192, 220, 192): nearest silver
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(b.eightToOne[row.index], row.one);
        EXPECT_EQ(b.eightToSixteen[row.index], row.sixteen);
        EXPECT_EQ(Entry(&b.eightTo16Bit[0][0], row.index, 2), std::vector<uint8_t>(row.rgb16, row.rgb16 + 2));
        EXPECT_EQ(Entry(&b.eightTo32Bit[0][0], row.index, 4), std::vector<uint8_t>(row.rgb32, row.rgb32 + 4));
    }
}

TEST_F(ColorConversionTables, FindsTablesThroughTheTwoLookupLists) {
    const ColorConversionBlock& b = *ColorConversion();
    // The keys tested here fit source depth code times 4 plus target depth code, so these four
    // stand for a depth mapped to itself, which has no table. Key 7 is 1 * 4 + 3, from 256 colours
    // to 16.
    for (int16_t empty : {0, 5, 10, 15}) {
        SCOPED_TRACE(empty);
        EXPECT_EQ(PaletteToPaletteTable(empty), nullptr);
    }
    EXPECT_EQ(PaletteToPaletteTable(1), &b.oneToEight[0][0]);
    EXPECT_EQ(PaletteToPaletteTable(17), &b.oneToEight[0][0]) << "the key is taken AND 15";
    EXPECT_EQ(PaletteToPaletteTable(3), &b.oneToFour[0][0]);
    EXPECT_EQ(PaletteToPaletteTable(4), b.eightToOne);
    EXPECT_EQ(PaletteToPaletteTable(7), b.eightToSixteen);
    EXPECT_EQ(PaletteToPaletteTable(12), b.sixteenToOne);
    EXPECT_EQ(PaletteToPaletteTable(13), &b.sixteenToEight[0][0]);
    // These keys fit source depth code times 2, plus 1 for a 32-bit target: 3 is 1 * 2 + 1, and 6
    // is 3 * 2. Unlike the first list, a key out of range is not masked but finds nothing.
    EXPECT_EQ(PaletteToDirectTable(0), &b.oneTo16Bit[0][0]);
    EXPECT_EQ(PaletteToDirectTable(3), &b.eightTo32Bit[0][0]);
    EXPECT_EQ(PaletteToDirectTable(6), &b.sixteenTo16Bit[0][0]);
    EXPECT_EQ(PaletteToDirectTable(7), &b.sixteenTo32Bit[0][0]);
    EXPECT_EQ(PaletteToDirectTable(8), nullptr);
    EXPECT_EQ(PaletteToDirectTable(-1), nullptr);
}

TEST_F(ColorConversionTables, GivesTheStandardPalettesAndLeavesOtherEntriesAlone) {
    ColorRgb out{1, 2, 3};
    StandardPaletteEntry(kPaletteStandard16, 5, &out);
    // The standard colours repeat the byte in both halves, 0x80 becoming 0x8080, while the colour
    // table further down leaves the low half zero.
    EXPECT_TRUE(SameRgb(out, ColorRgb{0x8080, 0x0000, 0x8000}));
    StandardPaletteEntry(kPaletteTwoColors, 1, &out);
    EXPECT_TRUE(SameRgb(out, ColorRgb{0, 0, 0}));
    const ColorRgb marker{1, 2, 3};
    for (auto [kind, index] : {std::pair<int16_t, int16_t>{3, 16}, {3, -1}, {0, 2}, {-1, 0}}) {
        SCOPED_TRACE(testing::Message() << kind << " " << index);
        // The marker is put back for each pair, so that a write in one case cannot carry over into
        // the next.
        out = marker;
        StandardPaletteEntry(kind, index, &out);
        EXPECT_TRUE(SameRgb(out, marker));
    }
    StandardPaletteEntry(kPaletteColorTable, 249, &out);
    EXPECT_TRUE(SameRgb(out, ColorRgb{0xFF00, 0x0000, 0x0000})) << "colour-table bytes shift left by 8";

    PaletteColor palette[16];
    // PaletteColor takes plain bytes, so the same purple has blue 0x80 here and not 0x8080.
    FillStandardPalette(palette, 16, kPaletteStandard16);
    EXPECT_EQ(palette[7].red, 0xC0);
    EXPECT_EQ(palette[5].blue, 0x80);
    EXPECT_EQ(palette[15].green, 0);
}

TEST_F(ColorConversionTables, NearestColorTakesTheFirstOfEqualDistances) {
    // Entries 1 and 3 are equal on purpose, to show that a later entry must be strictly nearer to
    // win. (55, 55, 55) lies 45 from entries 0 and 4 in each component, so entry 0 is kept.
    const PaletteColor palette[] = {{10, 10, 10}, {200, 0, 0}, {0, 200, 0}, {200, 0, 0}, {100, 100, 100}};
    EXPECT_EQ(NearestOfPalette({200, 0, 0}, 5, palette), 1);
    EXPECT_EQ(NearestOfPalette({255, 0, 0}, 5, palette), 1);
    EXPECT_EQ(NearestOfPalette({55, 55, 55}, 5, palette), 0) << "equally far from 0 and 4";
    EXPECT_EQ(NearestOfPalette({90, 90, 90}, 5, palette), 4);
    // A count of 0 still answers 0, so a caller cannot tell an empty palette from a match with
    // entry 0.
    EXPECT_EQ(NearestOfPalette({255, 255, 255}, 0, palette), 0);
}

TEST_F(ColorConversionTables, ColorNamesFollowTheColorTable) {
    UpdateColorNameIndexes();
    ColorNameEntry* names = ColorNamesTable();
    struct Row { const char* name; int16_t index; };
    const Row rows[] = {{"black", 255}, {"white", 0}, {"red", 249}, {"green", 250}, {"blue", 252}, {"cyan", 254},
                        {"magenta", 253}, {"yellow", 251}, {"gray", 248}, {"grey", 248}, {"lightgray", 7},
                        {"lightgrey", 7}};
    // The order of the names is checked too, since the test reads names[2] as red further down.
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(rows[i].name);
        EXPECT_STREQ(names[i].name, rows[i].name);
        EXPECT_EQ(names[i].index, rows[i].index);
    }
    EXPECT_STREQ(names[12].name, "darkgray");
    EXPECT_STREQ(names[13].name, "darkgrey");
    // A null name ends the table just after the last counted entry.
    EXPECT_EQ(names[kColorNameCount].name, nullptr);

    // A table whose pure red lies at 100 instead.
    std::vector<ColorRgb> table(256);
    for (int i = 0; i < 256; ++i) ColorTableRgb(static_cast<int16_t>(i), &table[i]);
    // The old place of red gets a duller colour, so that index 100 is the one nearest to pure red.
    table[249] = {0x8000, 0x4000, 0x4000};
    table[100] = {0xFF00, 0x0000, 0x0000};
    ApplyColorTable(256, table.data(), 0);
    UpdateColorNameIndexes();
    UpdateStandard16Indexes();
    // The names pointer was fetched before the change: the update rewrites the same table in
    // place. Both red, the third name, and colour 9 of the standard 16 must follow to 100.
    EXPECT_EQ(names[2].index, 100);
    EXPECT_EQ(Standard16Indexes()[9], 100);
}

TEST_F(ColorConversionTables, LaysOutTheStandard256Colors) {
    struct Row { int16_t index; ColorRgb rgb; };
    // The rows fit a colour cube with six levels, 0x3333 apart, falling from white with blue
    // changing fastest: 43 is 36 + 6 + 1, one step down in each component. From 215 come ramps of
    // ten in red, green, blue and grey, which leave out the cube's levels; 227 is the third green,
    // 0xBBBB. Black is held back for 255.
    const Row rows[] = {
        {0, {0xFFFF, 0xFFFF, 0xFFFF}},   {1, {0xFFFF, 0xFFFF, 0xCCCC}}, {43, {0xCCCC, 0xCCCC, 0xCCCC}},
        {214, {0x0000, 0x0000, 0x3333}}, {215, {0xEEEE, 0x0000, 0x0000}}, {224, {0x1111, 0x0000, 0x0000}},
        {227, {0x0000, 0xBBBB, 0x0000}}, {239, {0x0000, 0x0000, 0x8888}}, {254, {0x1111, 0x1111, 0x1111}},
        {255, {0x0000, 0x0000, 0x0000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        ColorRgb out{};
        MacStandardColor(row.index, &out);
        EXPECT_TRUE(SameRgb(out, row.rgb)) << out.red << " " << out.green << " " << out.blue;
    }
}

TEST_F(ColorConversionTables, ContrastsBySquaredComponentsKeptIn16Bits) {
    struct Row { int16_t index; int16_t answer; };
    // White wraps to 64,003; grey is 49,152 exactly; (192, 192, 192) wraps to
    // 45,056; (160, 160, 164) to 12,560; (255, 251, 240) to 54,554.
    const Row rows[] = {{0, 255}, {255, 0}, {248, 0}, {7, 0}, {247, 0}, {246, 255}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.index);
        EXPECT_EQ(ContrastingColorIndex(row.index), row.answer);
    }
}

TEST_F(ColorConversionTables, FindsAColorSpecByValueFromTheLastEntryDown) {
    // Header of 8 bytes (count less one at byte 6), then {value, r, g, b}.
    const int16_t words[] = {0, 0, 0, 2, 7, 0x1000, 0x1001, 0x1002, 9, 0x2000, 0x2001, 0x2002, 9, 0x3000,
                             0x3001, 0x3002};
    Handle table = HandleFromBytes(words, sizeof words);
    ColorRgb out{};
    uint8_t* found = FindColorSpec(table, 9, &out);
    EXPECT_EQ(out.red, 0x3000) << "the last of two matches";
    // The result points past the 2-byte value, at the red of entry 2: 8 for the header, 16 for two
    // entries and 2 for the value make byte 26.
    EXPECT_EQ(found, static_cast<uint8_t*>(HandleData(table)) + 8 + 2 * 8 + 2);
    FindColorSpec(table, 5, &out);
    // The caller gets a colour even without a match, so a non-null result does not mean that the
    // value was found.
    EXPECT_EQ(out.red, 0x1000) << "no match takes entry 0";
    // A count past the block's end is cut to the entries it holds.
    int16_t* count = static_cast<int16_t*>(HandleData(table)) + 3;
    *count = 500;
    // The 32-byte block has room for (32 - 8) / 8 = 3 entries, so the search still starts at entry
    // 2.
    FindColorSpec(table, 9, &out);
    EXPECT_EQ(out.red, 0x3000);
    *count = -4;
    FindColorSpec(table, 9, &out);
    EXPECT_EQ(out.red, 0x1000) << "a negative count counts as 0";
    FreeHandle(table);
    // Twelve bytes hold the header and half an entry, so there is not even an entry 0 to fall back
    // on.
    Handle tooShort = HandleFromBytes(words, 12);
    EXPECT_EQ(FindColorSpec(tooShort, 9, &out), nullptr);
    FreeHandle(tooShort);
}

TEST(DepthCodeName, NamesEachDepthCodeAndNoOther) {
    struct Row { int16_t code; const char* name; };
    const Row rows[] = {{0, "blackwhite"}, {1, "color256"}, {2, ""}, {3, "color16"}, {4, "thousands"},
                        {5, "millions"}, {6, "dyuv"}, {7, ""}, {8, "mpeg"}, {-1, ""}, {9, ""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        PascalString out;
        // A stale length makes the unnamed codes a real check: they must write length 0 and not
        // just leave the buffer alone.
        out[0] = 99;
        DepthCodeName(row.code, out);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), row.name);
    }
}
