// graphics/colors/color_conversion.cpp: the colour conversion block, its two lookup
// lists, the standard palettes and nearest-colour searches. The block is
// built once from the colour table current at graphics start-up and kept for
// the whole run; later colour-table changes reach only the colour names and
// the standard-16 indexes (color_names.cpp).
#include "graphics/colors/color_conversion.h"

#include <cstring>

namespace {

// The standard 16 colours as 16-bit components; 128 is 0x8080 and 192
// 0xC0C0, but purple's blue is 0x8000.
constexpr ColorRgb kStandard16[kSixteenColorEntries] = {
    {0xFFFF, 0xFFFF, 0xFFFF}, {0x8080, 0x0000, 0x0000}, {0x0000, 0x8080, 0x0000}, {0x8080, 0x8080, 0x0000},
    {0x0000, 0x0000, 0x8080}, {0x8080, 0x0000, 0x8000}, {0x0000, 0x8080, 0x8080}, {0xC0C0, 0xC0C0, 0xC0C0},
    {0x8080, 0x8080, 0x8080}, {0xFFFF, 0x0000, 0x0000}, {0x0000, 0xFFFF, 0x0000}, {0xFFFF, 0xFFFF, 0x0000},
    {0x0000, 0x0000, 0xFFFF}, {0xFFFF, 0x0000, 0xFFFF}, {0x0000, 0xFFFF, 0xFFFF}, {0x0000, 0x0000, 0x0000},
};

// The slots point into the block, so the block must stay allocated as long as they are in use;
// nothing here frees it. The two index lists lie outside the block, which lets
// UpdateStandard16Indexes rewrite one of them while the block stays constant.
struct ConversionState {
    ColorConversionBlock* block = nullptr;
    const uint8_t* paletteSlots[16] = {};
    const uint8_t* directSlots[8] = {};
    uint8_t depthCode2Indexes[16] = {};
    uint8_t standard16Indexes[16] = {};
};
ConversionState gConversion;

// Big-endian 16-bit pixel of 8-bit components.
void Store16Bit(uint8_t* out, const PaletteColor& c) {
    // Keeps the top five bits of each component, with red highest and bit 15 clear. White is 31 *
    // 1024 + 31 * 32 + 31 = 0x7FFF, stored as 7F FF.
    const uint16_t value = static_cast<uint16_t>((c.red >> 3) * 1024 + (c.green >> 3) * 32 + (c.blue >> 3));
    out[0] = static_cast<uint8_t>(value >> 8);
    out[1] = static_cast<uint8_t>(value);
}

void Store32Bit(uint8_t* out, const PaletteColor& c) {
    out[0] = 0;
    out[1] = static_cast<uint8_t>(c.red);
    out[2] = static_cast<uint8_t>(c.green);
    out[3] = static_cast<uint8_t>(c.blue);
}

// Where FillPairTables writes its results, so that one routine serves both 16-entry palettes. The
// pointers lead into the block, except indexes, which leads into gConversion.
struct PairTables {
    uint8_t* toOne;          // 256 entries
    uint8_t (*toEight)[2];   // 256 entries
    uint8_t* toOther16;      // 256 entries
    uint8_t* indexes;        // 16 entries
    uint8_t (*to16Bit)[4];   // 256 entries
    uint8_t (*to32Bit)[4];   // 16 entries
};

// The tables of pairs of 4-bit pixels of palette q; other is the other
// 16-entry palette. Row 0 (a first pixel of 0) keeps the second pixel alone.
void FillPairTables(const PaletteColor* q, const PaletteColor* other, const PaletteColor* two,
                    const PaletteColor* colors, const PairTables& out) {
    // Each palette colour is searched for once here; the 256 pairs below are then put together
    // from these answers without further searches.
    uint8_t toOne[16];
    uint8_t toOther[16];
    uint8_t toEight[16];
    for (int k = 0; k < 16; ++k) {
        toOne[k] = static_cast<uint8_t>(NearestOfPalette(q[k], 2, two));
        toOther[k] = static_cast<uint8_t>(NearestOfPalette(q[k], 16, other));
        toEight[k] = static_cast<uint8_t>(NearestOfPalette(q[k], kColorTableEntries, colors));
        out.indexes[k] = toEight[k];
    }
    for (int j = 0; j < 16; ++j) {
        for (int k = 0; k < 16; ++k) {
            // The first pixel is the high four bits of the source byte, the second the low four.
            const int entry = j * 16 + k;
            // Two one-bit pixels go into bits 1 and 0. With the standard palette, byte 0x90 is red
            // then white: red is nearer black (1) and white is 0, so the entry is 1 * 2 + 0 = 2.
            out.toOne[entry] = static_cast<uint8_t>(j == 0 ? toOne[k] : toOne[j] * 2 + toOne[k]);
            out.toOther16[entry] = static_cast<uint8_t>(j == 0 ? toOther[k] : toOther[j] * 16 + toOther[k]);
            out.toEight[entry][0] = j == 0 ? 0 : toEight[j];
            out.toEight[entry][1] = toEight[k];
            // Direct pixels hold colours and not indexes, so row 0 is no exception here: a first
            // pixel of 0 gets its palette colour.
            Store16Bit(out.to16Bit[entry], q[j]);
            Store16Bit(out.to16Bit[entry] + 2, q[k]);
        }
        // One 32-bit pixel fills the four bytes of an entry, so this table goes by single pixel
        // and is written once a row.
        Store32Bit(out.to32Bit[j], q[j]);
    }
}

void FillBlock(ColorConversionBlock& b) {
    for (int v = 0; v < 256; ++v) {
        for (int k = 0; k < 4; ++k) {
            // Each pair of one-bit pixels becomes one byte of two 4-bit pixels, 0 or 15. For v =
            // 0x90 the pairs are 10, 01, 00, 00, which gives F0 0F 00 00.
            b.oneToFour[v][k] = static_cast<uint8_t>(((v >> (7 - 2 * k)) & 1 ? 0xF0 : 0) |
                                                     ((v >> (6 - 2 * k)) & 1 ? 0x0F : 0));
        }
        const bool highZero = (v >> 4) == 0;
        const bool lowZero = (v & 0x0F) == 0;
        // The zeroPixel tables mark which of a byte's two 4-bit pixels are 0, at one, four and
        // eight bits a pixel. For v = 0x05 only the first is 0, so they hold 2, F0 and FF 00.
        b.zeroPixelBits[v] = static_cast<uint8_t>((highZero ? 2 : 0) + (lowZero ? 1 : 0));
        b.zeroPixelNibbles[v] = static_cast<uint8_t>((highZero ? 0xF0 : 0) + (lowZero ? 0x0F : 0));
        b.zeroPixelBytes[v][0] = highZero ? 0xFF : 0;
        b.zeroPixelBytes[v][1] = lowZero ? 0xFF : 0;
    }
    for (int v = 0; v < 16; ++v) {
        // Four one-bit pixels become four bytes, leftmost from bit 3: 1010 gives FF 00 FF 00. A
        // set pixel is 255, the black entry of the colour table.
        for (int k = 0; k < 4; ++k) b.oneToEight[v][k] = (v >> (3 - k)) & 1 ? 0xFF : 0;
    }
    // Indexed by two one-bit pixels, where 0 is white and 1 black: row 1 (bits 01) is a white
    // pixel, then a black one.
    static constexpr uint8_t kOneTo16Bit[4][4] = {
        {0x7F, 0xFF, 0x7F, 0xFF}, {0x7F, 0xFF, 0x00, 0x00}, {0x00, 0x00, 0x7F, 0xFF}, {0x00, 0x00, 0x00, 0x00}};
    static constexpr uint8_t kOneTo32Bit[2][4] = {{0x00, 0xFF, 0xFF, 0xFF}, {0x00, 0x00, 0x00, 0x00}};
    std::memcpy(b.oneTo16Bit, kOneTo16Bit, sizeof kOneTo16Bit);
    std::memcpy(b.oneTo32Bit, kOneTo32Bit, sizeof kOneTo32Bit);

    PaletteColor colors[kColorTableEntries];
    PaletteColor standard[16];
    PaletteColor two[2];
    // No world has depth code 2, so its palette is left all black, as built.
    const PaletteColor code2[16] = {};
    // The palettes must be filled before the pair tables and the loop below, which search them.
    FillStandardPalette(colors, kColorTableEntries, kPaletteColorTable);
    FillStandardPalette(standard, 16, kPaletteStandard16);
    FillStandardPalette(two, 2, kPaletteTwoColors);
    // With every colour black the searches all agree: black is entry 1 of the two colours and 15
    // of the standard 16. So code2ToOne holds 1 in row 0 and 3 in the other rows, and
    // code2ToSixteen 15 and 255.
    FillPairTables(code2, standard, two, colors,
                   {b.code2ToOne, b.code2ToEight, b.code2ToSixteen, gConversion.depthCode2Indexes, b.code2To16Bit,
                    b.code2To32Bit});
    FillPairTables(standard, code2, two, colors,
                   {b.sixteenToOne, b.sixteenToEight, b.sixteenToCode2, gConversion.standard16Indexes,
                    b.sixteenTo16Bit, b.sixteenTo32Bit});
    for (int i = 0; i < kColorTableEntries; ++i) {
        b.eightToOne[i] = static_cast<uint8_t>(NearestOfPalette(colors[i], 2, two));
        // All entries of code2 are equally far from any colour and the first one wins, so this
        // table is all 0.
        b.eightToCode2[i] = static_cast<uint8_t>(NearestOfPalette(colors[i], 16, code2));
        b.eightToSixteen[i] = static_cast<uint8_t>(NearestOfPalette(colors[i], 16, standard));
        Store16Bit(b.eightTo16Bit[i], colors[i]);
        Store32Bit(b.eightTo32Bit[i], colors[i]);
    }
}

// A palette key is the source depth code * 4 + the destination depth code: 7 is 1 * 4 + 3, from
// 256 colours to 16. Keys 0, 5, 10 and 15 would convert a depth to itself and stay null.
void EnterSlots(const ColorConversionBlock& b) {
    const uint8_t** p = gConversion.paletteSlots;
    p[1] = &b.oneToEight[0][0];
    p[2] = &b.oneToFour[0][0];
    p[3] = &b.oneToFour[0][0];
    p[4] = b.eightToOne;
    p[6] = b.eightToCode2;
    p[7] = b.eightToSixteen;
    p[8] = b.code2ToOne;
    p[9] = &b.code2ToEight[0][0];
    p[11] = b.code2ToSixteen;
    p[12] = b.sixteenToOne;
    p[13] = &b.sixteenToEight[0][0];
    p[14] = b.sixteenToCode2;
    // A direct key is the source depth code * 2, plus 1 for a 32-bit destination: 7 is 3 * 2 + 1,
    // from 16 colours to 32 bits.
    const uint8_t** d = gConversion.directSlots;
    d[0] = &b.oneTo16Bit[0][0];
    d[1] = &b.oneTo32Bit[0][0];
    d[2] = &b.eightTo16Bit[0][0];
    d[3] = &b.eightTo32Bit[0][0];
    d[4] = &b.code2To16Bit[0][0];
    d[5] = &b.code2To32Bit[0][0];
    d[6] = &b.sixteenTo16Bit[0][0];
    d[7] = &b.sixteenTo32Bit[0][0];
}

}  // namespace

// The colour table must be in place before this call, because FillBlock reads it. Once a block
// exists, further calls change nothing.
void BuildColorConversionBlock() {
    if (gConversion.block != nullptr) return;
    // Start-up cannot go on without the tables: in fatal mode a failed
    // allocation ends the program, otherwise the tables stay absent and the
    // conversions that need them convert nothing.
    auto* block = static_cast<ColorConversionBlock*>(AllocatePointer(sizeof(ColorConversionBlock)));
    if (block == nullptr) return;
    FillBlock(*block);
    EnterSlots(*block);
    // Set last, so ColorConversion answers null until the tables are complete.
    gConversion.block = block;
}

const ColorConversionBlock* ColorConversion() { return gConversion.block; }

// Only the low four bits of the key count, so the index stays within the 16 slots. The answer is
// null for a same-depth key, and for every key while there is no block.
const uint8_t* PaletteToPaletteTable(int16_t key) { return gConversion.paletteSlots[key & 15]; }

// Unlike the palette keys, a key outside 0 to 7 is not wrapped but answers null.
const uint8_t* PaletteToDirectTable(int16_t key) {
    return key >= 0 && key < 8 ? gConversion.directSlots[key] : nullptr;
}

// Both lists hold zeros until they are filled; the pointers themselves are never null.
const uint8_t* DepthCode2Indexes() { return gConversion.depthCode2Indexes; }
const uint8_t* Standard16Indexes() { return gConversion.standard16Indexes; }

// Leaves out as it was for a kind of 0 or below, or an index outside the two or sixteen colours,
// so the caller must set it beforehand.
void StandardPaletteEntry(int16_t kind, int16_t index, ColorRgb* out) {
    if (kind == kPaletteTwoColors) {
        if (index == 0) *out = kStandard16[0];
        if (index == 1) *out = kStandard16[15];
    } else if (kind == kPaletteStandard16) {
        if (index >= 0 && index < kSixteenColorEntries) *out = kStandard16[index];
    } else if (kind > 0) {
        ColorIndexToRgb(index, out);
    }
}

void FillStandardPalette(PaletteColor* palette, int16_t count, int16_t kind) {
    for (int16_t i = 0; i < count; ++i) {
        // Cleared for each entry, so an index that StandardPaletteEntry does not know becomes
        // black and does not repeat the colour before it.
        ColorRgb rgb{};
        StandardPaletteEntry(kind, i, &rgb);
        // Keeps the high byte of each component, so 0x8080 and purple's 0x8000 both become 128.
        palette[i] = {static_cast<uint16_t>(rgb.red >> 8), static_cast<uint16_t>(rgb.green >> 8),
                      static_cast<uint16_t>(rgb.blue >> 8)};
    }
}

// Compares by the sum of squared differences. The components must be 8-bit values, as
// FillStandardPalette makes them: the sum is then at most 3 * 255 * 255 = 195075, while full
// 16-bit ones could overflow the products.
int16_t NearestOfPalette(const PaletteColor& color, int16_t count, const PaletteColor* palette) {
    uint32_t best = 0xFFFFFFFFu;
    int16_t bestIndex = 0;
    for (int16_t i = 0; i < count; ++i) {
        const int32_t dr = color.red - palette[i].red;
        const int32_t dg = color.green - palette[i].green;
        const int32_t db = color.blue - palette[i].blue;
        const uint32_t sum = static_cast<uint32_t>(dr * dr + dg * dg + db * db);
        // Strictly less, so the lowest index wins among equals. An empty palette answers 0.
        if (sum < best) {
            best = sum;
            bestIndex = i;
        }
    }
    return bestIndex;
}

// Reads the colour table in use now, which may differ from the one the block was built from.
void ColorIndexToRgb(int16_t index, ColorRgb* out) { ColorTableRgb(index, out); }

int16_t RgbToColorIndex(const ColorRgb& rgb) { return NearestColorIndex(rgb); }

// Run this after a colour-table change, and after BuildColorConversionBlock, which fills the same
// list. It writes in place, so pointers from Standard16Indexes see the new values, while
// sixteenToEight in the block keeps the old ones.
void UpdateStandard16Indexes() {
    for (int16_t i = 0; i < kSixteenColorEntries; ++i) {
        gConversion.standard16Indexes[i] = static_cast<uint8_t>(RgbToColorIndex(kStandard16[i]) & 0xFF);
    }
}
