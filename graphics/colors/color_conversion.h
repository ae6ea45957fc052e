// graphics/colors/color_conversion.h: the tables that convert pixels between depth
// codes, the standard palettes they are built from, the colour names scripts
// use, the standard 256-colour layout and the names of the depth codes.
// Groups of one-bit pixels expand through tables, palette indexes map to the
// nearest colour of another palette, and palette indexes become 16- or 32-bit
// values, all by lookup. The tables are built once, at graphics start-up,
// from the colour table current then.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/colors/color.h"

// Depth codes of still pictures (the depth codes of worlds are in color.h).
constexpr int16_t kDepthDyuv = 6;  // "dyuv"
constexpr int16_t kDepthMpeg = 8;  // "mpeg"

// Palette kinds of StandardPaletteEntry: 0 the two colours white and black,
// 3 the 16 standard colours, any other positive kind the colour table.
constexpr int16_t kPaletteTwoColors = 0;
constexpr int16_t kPaletteStandard16 = 3;
constexpr int16_t kPaletteColorTable = 1;

// A palette of FillStandardPalette: 8-bit components, each in a 16-bit word.
struct PaletteColor {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// 16-bit pixels: (r >> 3) x 1024 + (g >> 3) x 32 + (b >> 3), most significant
// byte first. 32-bit pixels: the bytes 0, r, g, b.
// The tables in the order they lie in the block; an entry of several bytes
// holds the pixels first pixel first. Pairs of 4-bit pixels are indexed by
// their byte (first pixel in the high nibble).
struct ColorConversionBlock {
    uint8_t oneToFour[256][4];        // 8 one-bit pixels to 4-bit pixels: 1 gives 15
    uint8_t oneToEight[16][4];        // 4 one-bit pixels (bit 3 first) to 0xFF or 0
    uint8_t code2ToOne[256];          // depth code 2: no world has it
    uint8_t code2ToEight[256][2];
    uint8_t code2ToSixteen[256];
    uint8_t sixteenToOne[256];        // bit 1 the high pixel, bit 0 the low one; 1 is black
    uint8_t sixteenToEight[256][2];   // colour-table indexes; 0 first when the first pixel is 0
    uint8_t sixteenToCode2[256];
    uint8_t eightToOne[256];          // colour-table index to 0 white or 1 black
    uint8_t eightToCode2[256];
    uint8_t eightToSixteen[256];      // colour-table index to the nearest standard colour
    uint8_t zeroPixelBits[256];       // nothing reads the three zero-pixel masks
    uint8_t zeroPixelNibbles[256];
    uint8_t zeroPixelBytes[256][2];
    uint8_t oneTo16Bit[4][4];         // 2 one-bit pixels, the higher bit first
    uint8_t oneTo32Bit[2][4];
    uint8_t code2To16Bit[256][4];
    uint8_t code2To32Bit[16][4];
    uint8_t sixteenTo16Bit[256][4];
    uint8_t sixteenTo32Bit[16][4];
    uint8_t eightTo16Bit[256][2];
    uint8_t eightTo32Bit[256][4];
};
static_assert(sizeof(ColorConversionBlock) == 8664);

// One entry of the colour names table, which ends with a null name.
struct ColorNameEntry {
    const char* name;
    int16_t index;  // colour-table index nearest to the name's colour
};
constexpr int16_t kColorNameCount = 14;

// Building and lookup. The block is built once; later calls do nothing.
// Null before it is built.
void BuildColorConversionBlock();
const ColorConversionBlock* ColorConversion();
// Slot key AND 15: (source AND 3) x 4 + (target AND 3) between palette
// depths, 4 + (target AND 3) from 16 and 24 bits; null for slots 0, 5, 10
// and 15, which need no table.
const uint8_t* PaletteToPaletteTable(int16_t key);
// Slot key, 0 to 7, (source AND 3) x 2 + (target AND 1); null outside.
const uint8_t* PaletteToDirectTable(int16_t key);
// For each colour of the depth-code-2 palette and of the 16 standard colours,
// the nearest colour-table index. The colour picker reads them.
const uint8_t* DepthCode2Indexes();
const uint8_t* Standard16Indexes();

// Palettes and nearest colours. StandardPaletteEntry leaves out unchanged
// for an entry outside its kind and for a negative kind.
void StandardPaletteEntry(int16_t kind, int16_t index, ColorRgb* out);
void FillStandardPalette(PaletteColor* palette, int16_t count, int16_t kind);
// The least sum of squared differences; the first of equal sums wins.
int16_t NearestOfPalette(const PaletteColor& color, int16_t count, const PaletteColor* palette);
void ColorIndexToRgb(int16_t index, ColorRgb* out);
int16_t RgbToColorIndex(const ColorRgb& rgb);

// Names and standard colours. The update calls follow the colour table:
// the colour start-up and every applied table call them.
ColorNameEntry* ColorNamesTable();
void UpdateColorNameIndexes();
void UpdateStandard16Indexes();
// The standard 256-colour layout: 0 white, a 6 x 6 x 6 cube, four ramps of
// 10 levels (red, green, blue, grey), 255 black.
void MacStandardColor(int16_t index, ColorRgb* out);
// 255 or 0.
int16_t ContrastingColorIndex(int16_t index);
// The colour of the entry of a colour-table block whose value matches;
// answers the address of that entry's colour, null for a null or short block.
uint8_t* FindColorSpec(Handle colorTable, int16_t value, ColorRgb* out);
// 0 "blackwhite", 1 "color256", 3 "color16", 4 "thousands", 5 "millions",
// 6 "dyuv", 8 "mpeg"; any other code the empty string. out is a PascalString.
void DepthCodeName(int16_t code, uint8_t* out);
