// graphics/worlds/depth_conversion.cpp: rows of pixels from one depth code to
// another, by table lookup over groups of pixels: 8 pixels when either side
// is one-bit, 2 when either is 4-bit, else 1. Whole groups that start on
// byte boundaries on both sides convert in place; the rest (a row's tail, or
// a start inside a byte) goes through a small aligned buffer, pixel by pixel
// in and out, so that exactly the pixels asked for are written.
//   source \ target  0            1               3, 2          4                5
//   0                copy         1-to-8          1-to-4        1-to-16-bit      1-to-32-bit
//   1                8-to-1       copy            8-to-16       8-to-16-bit      8-to-32-bit
//   3, 2             16-to-1      pair-to-8       pair-to-16    pair-to-16-bit   16-to-32-bit
//   4                r+g+b < 48   inverse table   then 8-to-16  copy             channels x 8
//   5                r+g+b < 384  inverse table   then 8-to-16  channels >> 3    copy
// One-bit pixels are 1 for black; 16-bit pixels x-5-5-5 and 32-bit 0RGB,
// most significant byte first.
#include <algorithm>
#include <cstring>

#include "graphics/colors/color_conversion.h"
#include "graphics/worlds/pixel_rows_internal.h"
#include "graphics/worlds/world_compression.h"

namespace {

// Turns runs of pixels into another depth, whole groups at a time, so that the table loops need
// not split a byte. Callers enter through ConvertPixelRow, which checks the depth codes and the
// tables, then lets ConvertGroups do the translation, with RowPixel and SetRowPixel carrying
// single pixels where groups do not fit. Indexed and one-bit sources read the block from
// ColorConversion; 16-bit and 32-bit sources reach an 8-bit or 4-bit target through
// Rgb16ToColorIndex and Rgb32ToColorIndex, which use the inverse colour table. Nothing is kept
// here between calls.
bool IsFourBitKind(int16_t depth) { return depth == kDepthColor16 || depth == kDepthCode2; }

// The least number of pixels that fills whole bytes on both sides. From 1-bit to 4-bit, 8 pixels
// are 1 byte in and 4 bytes out; the one-bit test comes first because a group of 2 would leave a
// quarter of a byte there.
int32_t GroupPixels(int32_t sourceBits, int32_t targetBits) {
    if (sourceBits == 1 || targetBits == 1) return 8;
    if (sourceBits == 4 || targetBits == 4) return 2;
    return 1;
}

uint16_t Read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] << 8 | p[1]); }
uint32_t Read32(const uint8_t* p) {
    // The first byte is widened before its shift: as an int, a value of 0x80 or more shifted by 24
    // would reach the sign bit.
    return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
void Write16(uint8_t* p, uint16_t value) {
    p[0] = static_cast<uint8_t>(value >> 8);
    p[1] = static_cast<uint8_t>(value);
}

// The tables a 4-bit kind converts through.
struct FourBitTables {
    // Indexed by a whole byte, that is two pixels; the entry holds two result bits, which
    // ConvertGroups shifts in as a pair.
    const uint8_t* toOne;
    const uint8_t (*toEight)[2];
    const uint8_t* toOtherFour;
    const uint8_t (*to16Bit)[4];
    // Indexed by one pixel, 0 to 15, unlike the other tables from a 4-bit source, which take a
    // byte of two pixels.
    const uint8_t (*to32Bit)[4];
    const uint8_t* fromEight;
};
// Gathers pointers into the block without copying tables, so the result is good only as long as
// the block is. Any depth other than kDepthColor16 gets the code-2 set, so callers test
// IsFourBitKind first.
FourBitTables TablesOf(int16_t depth, const ColorConversionBlock& b) {
    if (depth == kDepthColor16) {
        return {b.sixteenToOne, b.sixteenToEight, b.sixteenToCode2, b.sixteenTo16Bit, b.sixteenTo32Bit,
                b.eightToSixteen};
    }
    return {b.code2ToOne, b.code2ToEight, b.code2ToSixteen, b.code2To16Bit, b.code2To32Bit, b.eightToCode2};
}

// The sum of three 5-bit channels runs from 0 to 93. Grey 15, 15, 15 gives 45 and is dark; 16, 16,
// 16 gives 48 and is not.
bool ChannelsAreDark16(uint16_t v) { return ((v >> 10) & 31) + ((v >> 5) & 31) + (v & 31) < 48; }
bool ChannelsAreDark32(const uint8_t* p) { return p[1] + p[2] + p[3] < 384; }

// Converts groups whole groups between byte-aligned rows.
void ConvertGroups(const uint8_t* s, uint8_t* d, int32_t groups, int16_t from, int16_t to,
                   const ColorConversionBlock* b) {
    const int32_t sourceBits = RowBitsOfDepth(from);
    const int32_t targetBits = RowBitsOfDepth(to);
    // A whole number of groups makes the divisions by 8 and by 2 below exact. Both rows must start
    // on a byte and must not overlap, since the copies use memcpy and the loops write while they
    // still read.
    const int32_t pixels = groups * GroupPixels(sourceBits, targetBits);
    if (from == to) {
        std::memcpy(d, s, static_cast<size_t>(pixels) * sourceBits / 8);
        return;
    }
    if (from == kDepthBlackWhite) {
        const int32_t bytes = pixels / 8;
        for (int32_t i = 0; i < bytes; ++i) {
            const uint8_t x = s[i];
            if (to == kDepthColor256) {
                std::memcpy(d + 8 * i, b->oneToEight[x >> 4], 4);
                std::memcpy(d + 8 * i + 4, b->oneToEight[x & 15], 4);
            } else if (IsFourBitKind(to)) {
                // Both 4-bit kinds take the same entry: one source byte gives four bytes, or eight
                // pixels.
                std::memcpy(d + 4 * i, b->oneToFour[x], 4);
            } else if (to == kDepthThousands) {
                // Each pair of bits, from the left, selects two 16-bit pixels. For x = 0xB4 (10 11
                // 01 00) the indexes are 2, 3, 1, 0, and the byte fills 16 target bytes.
                for (int k = 0; k < 4; ++k) std::memcpy(d + 16 * i + 4 * k, b->oneTo16Bit[(x >> (6 - 2 * k)) & 3], 4);
            } else {
                for (int k = 0; k < 8; ++k) std::memcpy(d + 32 * i + 4 * k, b->oneTo32Bit[(x >> (7 - k)) & 1], 4);
            }
        }
        return;
    }
    if (from == kDepthColor256) {
        if (to == kDepthBlackWhite) {
            for (int32_t i = 0; i < pixels / 8; ++i) {
                uint8_t bits = 0;
                // Shifting before each OR leaves the leftmost pixel in bit 7. An entry is ORed in
                // whole, so one above 1 would spill into the pixel to its left.
                for (int k = 0; k < 8; ++k) bits = static_cast<uint8_t>(bits << 1 | b->eightToOne[s[8 * i + k]]);
                d[i] = bits;
            }
        } else if (IsFourBitKind(to)) {
            const uint8_t* toFour = TablesOf(to, *b).fromEight;
            for (int32_t i = 0; i < pixels / 2; ++i) d[i] = static_cast<uint8_t>(toFour[s[2 * i]] << 4 | toFour[s[2 * i + 1]]);
        } else if (to == kDepthThousands) {
            for (int32_t i = 0; i < pixels; ++i) std::memcpy(d + 2 * i, b->eightTo16Bit[s[i]], 2);
        } else {
            for (int32_t i = 0; i < pixels; ++i) std::memcpy(d + 4 * i, b->eightTo32Bit[s[i]], 4);
        }
        return;
    }
    if (IsFourBitKind(from)) {
        const FourBitTables t = TablesOf(from, *b);
        if (to == kDepthBlackWhite) {
            for (int32_t i = 0; i < pixels / 8; ++i) {
                uint8_t bits = 0;
                // Four source bytes hold eight pixels; each byte adds two bits, so the first pair
                // ends in bits 7 and 6.
                for (int k = 0; k < 4; ++k) bits = static_cast<uint8_t>(bits << 2 | t.toOne[s[4 * i + k]]);
                d[i] = bits;
            }
        } else if (to == kDepthColor256) {
            for (int32_t i = 0; i < pixels / 2; ++i) std::memcpy(d + 2 * i, t.toEight[s[i]], 2);
        } else if (IsFourBitKind(to)) {
            for (int32_t i = 0; i < pixels / 2; ++i) d[i] = t.toOtherFour[s[i]];
        } else if (to == kDepthThousands) {
            for (int32_t i = 0; i < pixels / 2; ++i) std::memcpy(d + 4 * i, t.to16Bit[s[i]], 4);
        } else {
            for (int32_t i = 0; i < pixels / 2; ++i) {
                std::memcpy(d + 8 * i, t.to32Bit[s[i] >> 4], 4);
                std::memcpy(d + 8 * i + 4, t.to32Bit[s[i] & 15], 4);
            }
        }
        return;
    }
    // Direct sources: 16-bit x-5-5-5 or 32-bit 0RGB.
    const int32_t step = sourceBits / 8;
    auto index = [&](int32_t i) {
        const uint8_t* p = s + step * i;
        // The mask clears the unused top byte, because Rgb32ToColorIndex hands the entire value to
        // the exact-colour lookup, not just the bits its cell index uses.
        return from == kDepthThousands ? Rgb16ToColorIndex(Read16(p))
                                       : Rgb32ToColorIndex(Read32(p) & 0x00FFFFFFu);
    };
    auto isDark = [&](int32_t i) {
        const uint8_t* p = s + step * i;
        return from == kDepthThousands ? ChannelsAreDark16(Read16(p)) : ChannelsAreDark32(p);
    };
    if (to == kDepthBlackWhite) {
        for (int32_t i = 0; i < pixels / 8; ++i) {
            uint8_t bits = 0;
            for (int k = 0; k < 8; ++k) bits = static_cast<uint8_t>(bits << 1 | (isDark(8 * i + k) ? 1 : 0));
            d[i] = bits;
        }
    } else if (to == kDepthColor256) {
        for (int32_t i = 0; i < pixels; ++i) d[i] = static_cast<uint8_t>(index(i));
    } else if (IsFourBitKind(to)) {
        const uint8_t* toFour = TablesOf(to, *b).fromEight;
        for (int32_t i = 0; i < pixels / 2; ++i) {
            // Two steps, colour to 8-bit index and index to 4-bit pixel. The 16-bit signed answer
            // is cut to 0 to 255 before it indexes a byte-wide table.
            d[i] = static_cast<uint8_t>(toFour[index(2 * i) & 0xFF] << 4 | toFour[index(2 * i + 1) & 0xFF]);
        }
    } else if (to == kDepthMillions) {
        for (int32_t i = 0; i < pixels; ++i) {
            const uint16_t v = Read16(s + 2 * i);
            uint8_t* out = d + 4 * i;
            // White is set apart because 31 * 8 is only 248: without this case 0x7FFF would become
            // 0xF8F8F8 and no longer be full white.
            if (v == 0x7FFF) {
                out[0] = 0x00;
                out[1] = out[2] = out[3] = 0xFF;
            } else {
                out[0] = 0;
                out[1] = static_cast<uint8_t>(((v >> 10) & 31) * 8);
                out[2] = static_cast<uint8_t>(((v >> 5) & 31) * 8);
                out[3] = static_cast<uint8_t>((v & 31) * 8);
            }
        }
    } else {
        for (int32_t i = 0; i < pixels; ++i) {
            const uint8_t* p = s + 4 * i;
            // Only 32-bit to 16-bit is left here, equal depths having returned at the top. Each
            // channel loses its low three bits, so 0xFF becomes 31 and white becomes 0x7FFF, with
            // the top bit 0.
            Write16(d + 2 * i, static_cast<uint16_t>((p[1] >> 3) << 10 | (p[2] >> 3) << 5 | (p[3] >> 3)));
        }
    }
}

// Whether a pair needs the conversion block.
bool NeedsBlock(int16_t from, int16_t to) {
    // Direct sources compute their one-bit, 8-bit and direct results without the block; only a
    // 4-bit target sends them to its fromEight table. Keep this in step with ConvertGroups, which
    // uses the block pointer without testing it.
    if (from == to) return false;
    const bool direct = from == kDepthThousands || from == kDepthMillions;
    return !direct || IsFourBitKind(to);
}

// Fills count bytes with blank pixels of a depth.
void FillBlank(uint8_t* bytes, int32_t count, int16_t depth) {
    const uint32_t blank = BlankUnitOfDepth(depth);
    // Advances four bytes a unit, so count has to be a multiple of 4, as the 256-byte buffer in
    // ConvertPixelRow is.
    for (int32_t at = 0; at < count; at += 4) StoreUnit(bytes + at, blank);
}

}  // namespace

bool IsConvertibleDepthPair(int16_t sourceDepth, int16_t targetDepth) {
    return sourceDepth >= 0 && sourceDepth <= kDepthMillions && targetDepth >= 0 && targetDepth <= kDepthMillions;
}

uint32_t RowPixel(const uint8_t* row, int32_t i, int32_t bitsPerPixel) {
    switch (bitsPerPixel) {
    // Pixels run from the top bit down: pixel 10 is in byte 1, shifted right by 5.
    case 1: return (row[i >> 3] >> (7 - (i & 7))) & 1;
    case 4: return (row[i >> 1] >> ((i & 1) != 0 ? 0 : 4)) & 0x0F;
    case 8: return row[i];
    case 16: return Read16(row + 2 * i);
    default: return Read32(row + 4 * i);
    }
}

// Below 8 bits a pixel shares its byte, so the byte is read, the pixel's own bits are replaced and
// the rest go back unchanged. Bits of value beyond the pixel's width are dropped.
void SetRowPixel(uint8_t* row, int32_t i, int32_t bitsPerPixel, uint32_t value) {
    switch (bitsPerPixel) {
    case 1: {
        const auto bit = static_cast<uint8_t>(0x80 >> (i & 7));
        row[i >> 3] = static_cast<uint8_t>((row[i >> 3] & ~bit) | ((value & 1) != 0 ? bit : 0));
        break;
    }
    case 4: {
        const int shift = (i & 1) != 0 ? 0 : 4;
        row[i >> 1] = static_cast<uint8_t>((row[i >> 1] & ~(0x0F << shift)) | (value & 0x0F) << shift);
        break;
    }
    case 8: row[i] = static_cast<uint8_t>(value); break;
    case 16: Write16(row + 2 * i, static_cast<uint16_t>(value)); break;
    default:
        row[4 * i] = static_cast<uint8_t>(value >> 24);
        row[4 * i + 1] = static_cast<uint8_t>(value >> 16);
        row[4 * i + 2] = static_cast<uint8_t>(value >> 8);
        row[4 * i + 3] = static_cast<uint8_t>(value);
        break;
    }
}

// Both start positions count pixels, not bytes, from the start of their rows. A depth code out of
// range, a count of zero or less, or a missing block the pair needs leaves the target untouched,
// and the caller is not told.
void ConvertPixelRow(const uint8_t* source, int32_t sourcePixel, int16_t sourceDepth, uint8_t* target,
                     int32_t targetPixel, int16_t targetDepth, int32_t count) {
    if (!IsConvertibleDepthPair(sourceDepth, targetDepth) || count <= 0) return;
    const ColorConversionBlock* block = ColorConversion();
    if (block == nullptr && NeedsBlock(sourceDepth, targetDepth)) return;
    const int32_t sourceBits = RowBitsOfDepth(sourceDepth);
    const int32_t targetBits = RowBitsOfDepth(targetDepth);
    const int32_t group = GroupPixels(sourceBits, targetBits);
    int32_t done = 0;
    // Both sides must start on a byte. With 21 pixels from 1-bit to 8-bit at source pixel 0, two
    // groups convert directly and 5 pixels remain; at source pixel 3 all 21 take the loop below.
    if (sourcePixel * sourceBits % 8 == 0 && targetPixel * targetBits % 8 == 0) {
        const int32_t groups = count / group;
        ConvertGroups(source + sourcePixel * sourceBits / 8, target + targetPixel * targetBits / 8, groups,
                      sourceDepth, targetDepth, block);
        done = groups * group;
    }
    // 64 pixels of 32 bits at most, a multiple of every group.
    constexpr int32_t kChunkPixels = 64;
    uint8_t in[kChunkPixels * 4];
    uint8_t out[kChunkPixels * 4];
    while (done < count) {
        const int32_t pixels = std::min(kChunkPixels, count - done);
        // The last group may be only partly filled, yet ConvertGroups reads all of it, so the
        // padding must hold valid pixels of the source depth.
        FillBlank(in, sizeof in, sourceDepth);
        for (int32_t i = 0; i < pixels; ++i) {
            SetRowPixel(in, i, sourceBits, RowPixel(source, sourcePixel + done + i, sourceBits));
        }
        // Rounds up to whole groups: 5 pixels in groups of 8 give (5 + 7) / 8 = 1. The surplus
        // results stay in out, as the next loop writes back only the pixels counted.
        ConvertGroups(in, out, (pixels + group - 1) / group, sourceDepth, targetDepth, block);
        for (int32_t i = 0; i < pixels; ++i) {
            SetRowPixel(target, targetPixel + done + i, targetBits, RowPixel(out, i, targetBits));
        }
        done += pixels;
    }
}

int16_t Rgb16ToColorIndex(uint16_t pixel) {
    const uint8_t* inverse = InverseColorTable();
    if (inverse == nullptr) return 0;
    // Keeps the top four of each channel's five bits, giving an index from 0 to 4095; white,
    // 0x7FFF, gives 15 * 256 + 15 * 16 + 15 = 4095.
    return inverse[((pixel >> 11) & 0xF) * 256 + ((pixel >> 6) & 0xF) * 16 + ((pixel >> 1) & 0xF)];
}

int16_t Rgb32ToColorIndex(uint32_t pixel) {
    const uint8_t* inverse = InverseColorTable();
    if (inverse == nullptr) return 0;
    // The table's cells are 4 bits a component: a colour of the table itself
    // would get a neighbour in its cell.
    if (const int16_t exact = ExactColorIndex(pixel); exact >= 0) return exact;
    // Uses the high four bits of each channel: 0x123456 gives 1 * 256 + 3 * 16 + 5 = 309.
    return inverse[((pixel >> 20) & 0xF) * 256 + ((pixel >> 12) & 0xF) * 16 + ((pixel >> 4) & 0xF)];
}
