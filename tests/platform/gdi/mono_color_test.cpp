// Copies between one-bit and colour pixels, and pattern brushes.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/row_combine.h"
#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

// The source is red, white, black, red with a red background colour. Only pixels equal to that
// colour become one bits, so white turns black here just as black does, and the result is ".##.".
// Matching on brightness instead would fail at the second pixel.
TEST(MonoColor, ColorToMonoMakesTheSourceBackgroundColorWhite) {
    UseScreen(64, 48, 8);
    for (int bits : {4, 8, 16, 24, 32}) {
        SCOPED_TRACE(bits);
        MemoryCanvas color(4, 1, bits), mono(4, 1, 1);
        SetPixel(color.dc, 0, 0, RGB(255, 0, 0));
        SetPixel(color.dc, 1, 0, RGB(255, 255, 255));
        SetPixel(color.dc, 2, 0, RGB(0, 0, 0));
        SetPixel(color.dc, 3, 0, RGB(255, 0, 0));
        // The background colour is read from the source DC in this direction, so it is set on the
        // colour canvas and not on the one-bit one.
        SetBkColor(color.dc, RGB(255, 0, 0));
        BitBlt(mono.dc, 0, 0, 4, 1, color.dc, 0, 0, SRCCOPY);
        EXPECT_EQ(Picture(mono.dc, 4, 1), ".##.");
    }
}

// Going this way the colours come from the destination DC: a zero bit takes its text colour and a
// one bit its background colour. The second source pixel is never set, as the canvas starts white,
// which is a one bit.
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

TEST(MonoColor, MonoToColorRowsStartAndEndAnywhereInASourceByte) {
    UseScreen(64, 48, 24);
    // 40 one-bit pixels, set where x mod 3 is 0 or x is 17.
    MemoryCanvas mono(40, 2, 1);
    // Row 0 stays white throughout, so a copy that read the wrong source row would come out all in
    // the background colour.
    PatBlt(mono.dc, 0, 0, 40, 2, WHITENESS);
    for (int x = 0; x < 40; ++x) {
        if (x % 3 == 0 || x == 17) SetPixel(mono.dc, x, 1, RGB(0, 0, 0));
    }
    for (int bits : {24, 32}) {
        // Offsets 0 and 8 start on a byte boundary, 3 and 13 inside a byte. The longest case, 13 +
        // 27, ends exactly at the 40th source pixel.
        for (int from : {0, 3, 8, 13}) {
            for (int width : {1, 5, 8, 19, 27}) {
                SCOPED_TRACE(testing::Message() << bits << " bits, from " << from << ", " << width << " wide");
                MemoryCanvas color(40, 1, bits);
                SetTextColor(color.dc, RGB(255, 0, 0));
                SetBkColor(color.dc, RGB(0, 0, 255));
                // Black is neither of the two copy colours, so a pixel written outside the copied
                // span shows up.
                PatBlt(color.dc, 0, 0, 40, 1, BLACKNESS);
                BitBlt(color.dc, 2, 0, width, 1, mono.dc, from, 1, SRCCOPY);
                for (int x = 0; x < 40; ++x) {
                    // The destination starts at column 2. With from = 13, column 6 reads source
                    // pixel 17 and is red, while column 8 reads pixel 19 and is blue.
                    const int source = x - 2 + from;
                    const bool isCopied = x >= 2 && x < 2 + width;
                    const bool isSet = source % 3 == 0 || source == 17;
                    const COLORREF expected = !isCopied ? RGB(0, 0, 0) : isSet ? RGB(255, 0, 0) : RGB(0, 0, 255);
                    ASSERT_EQ(GetPixel(color.dc, x, 0), expected) << "at " << x;
                }
            }
        }
    }
}

TEST(MonoColor, OneBitPatternBrushesPaintZeroInTheTextColor) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(2, 1, 8);
    // 0x7F clears only the top bit, which is the leftmost pixel. The cell is therefore a single
    // zero bit at its corner, with ones everywhere else.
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

// The cell has one black pixel at its corner, so black falls where x and y equal the origin modulo
// 8. Origin (3, 2) puts one at (11, 10), origin (-1, -1) at (7, 7), and origin (9, 0) at (1, 8),
// because 9 wraps to 1.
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
        // The brush stays selected through the whole loop, so a new origin has to take effect
        // without selecting the brush again.
        UnrealizeObject(brush);
        SetBrushOrg(canvas.dc, row.orgX, row.orgY);
        PatBlt(canvas.dc, 0, 0, 16, 16, PATCOPY);
        EXPECT_EQ(GetPixel(canvas.dc, row.black.x, row.black.y), RGB(0, 0, 0));
        EXPECT_EQ(GetPixel(canvas.dc, row.white.x, row.white.y), RGB(255, 255, 255));
        // A 16 x 16 area holds each remainder modulo 8 twice in either direction, so there are 2 x
        // 2 black pixels whatever the origin. The count catches stray pixels which the two probes
        // above would miss.
        int blacks = 0;
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) blacks += GetPixel(canvas.dc, x, y) == RGB(0, 0, 0);
        }
        EXPECT_EQ(blacks, 4);
    }
    SelectObject(canvas.dc, old);
    DeleteObject(brush);
}

// The hatch line lies in row 0 and row 1 is a gap. The transparent pass has to come first: it must
// leave the white canvas showing, and after an opaque pass the gap would already be red.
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
    // Each destination pixel stands for a 2 x 2 block of the source. BLACKONWHITE ANDs the block,
    // so one black pixel wins. WHITEONBLACK ORs it, so the white ones win. COLORONCOLOR just drops
    // rows and columns, and the expected "#." means that the first of each pair is kept.
    const Row rows[] = {{BLACKONWHITE, "#."}, {WHITEONBLACK, ".."}, {COLORONCOLOR, "#."}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        MemoryCanvas source(4, 2, 1), dest(2, 1, 1);
        // The left cell holds one black pixel, the right one only white ones.
        SetPixel(source.dc, 0, 0, RGB(0, 0, 0));
        // The stretch mode belongs to the destination DC.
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
    // A negative width runs leftwards from x = 4, so columns 3 down to 0 are filled and the row is
    // mirrored. The height is 1, so row 1 still shows the doubled picture from the first call.
    StretchBlt(dest.dc, 4, 0, -4, 1, source.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(Picture(dest.dc, 4, 2), Rows({"..##", "##.."}));
}

namespace {

// A ROP3 on words of pattern, source and destination, bit by bit from its table.
uint32_t RopOfWords(uint8_t rop, uint32_t s, uint32_t d, uint32_t p = 0) {
    uint32_t result = 0;
    for (int bit = 0; bit < 32; ++bit) {
        // The three bits form a number from 0 to 7, with pattern as 4, source as 2 and destination
        // as 1, and the ROP's bit at that place is the result. For 0x88 with source and
        // destination both set and no pattern, the index is 3 and bit 3 is set, so the result is
        // 1, as an AND should give.
        const int index = static_cast<int>(((p >> bit) & 1) << 2 | ((s >> bit) & 1) << 1 | ((d >> bit) & 1));
        result |= static_cast<uint32_t>((rop >> index) & 1) << bit;
    }
    return result;
}

// The 256 ROP3 codes, those with a pattern among them.
std::vector<uint8_t> AllRops() {
    std::vector<uint8_t> rops;
    // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never
    // end.
    for (int rop = 0; rop < 256; ++rop) rops.push_back(static_cast<uint8_t>(rop));
    return rops;
}

// The sixteen ROP3 codes of source and destination alone.
std::vector<uint8_t> SourceDestRops() {
    std::vector<uint8_t> rops;
    // The high half of the code answers for a pattern bit of 1 and the low half for 0. Equal
    // halves mean that the pattern has no effect: 0xC gives 0xCC, a plain source copy, and 0x6
    // gives 0x66, an XOR.
    for (int low = 0; low < 16; ++low) rops.push_back(static_cast<uint8_t>(low << 4 | low));
    return rops;
}

// Advances the caller's state and returns it. The unsigned arithmetic wraps by definition, so a
// fixed seed gives the same sequence on each run and a failure can be repeated. Callers that need
// a byte take the top one, as the low bits of such a generator repeat soonest.
uint32_t NextNoise(uint32_t& state) {
    state = state * 1664525u + 1013904223u;
    return state;
}

}  // namespace

// Two routes to the same result are compared. One expands the bits to 32-bit pixels and goes
// through CombineRow, the other hands the packed bits to CombineMonoRow32 with terms prepared
// beforehand. Whoever changes either route has to keep them equal in every byte, including the top
// byte of each pixel.
TEST(MonoColor, OneBitRowsCombineInOnePassAsExpandedRowsDoThroughTheGeneralLoop) {
    // Source bits with runs and noise, read from several first bits.
    std::vector<uint8_t> bits(96);
    uint32_t noise = 7;
    // The solid bytes give long runs of one colour, and 0xFF wins where both divisors fit, as at 0
    // and 35. The 96 bytes hold 768 bits, enough for the furthest read of 16 + 640.
    for (size_t i = 0; i < bits.size(); ++i) bits[i] = i % 5 == 0 ? 0xFF : i % 7 == 0 ? 0x00 : static_cast<uint8_t>(NextNoise(noise) >> 24);
    // With the pixel of a solid brush as the pattern.
    struct Colors { uint32_t zero, one, pattern; };
    // The last set has top bytes that are not zero, so the highest eight bits have to be combined
    // like the rest.
    const Colors colors[] = {{0x00000000u, 0x00FFFFFFu, 0x0000FF00u},
                             {0x00FF0000u, 0x000000FFu, 0x00FFFFFFu},
                             {0xFF123456u, 0x00ABCDEFu, 0x5A3C0F96u}};
    for (uint8_t rop : AllRops()) {
        for (const Colors& pair : colors) {
            // The terms depend only on the ROP and the three pixels, so one set serves every
            // offset and width below.
            const gdi::MonoRopTerms terms = gdi::MakeMonoRopTerms(rop, pair.zero, pair.one, pair.pattern);
            for (int x : {0, 1, 3, 7, 8, 13, 16}) {
                // The widths lie on and around multiples of eight, so rows end before, at and just
                // after a byte boundary. 640 adds a long run.
                for (int width : {1, 2, 7, 8, 9, 15, 16, 17, 24, 31, 64, 65, 640}) {
                    SCOPED_TRACE(testing::Message() << "rop " << std::hex << int{rop} << " colours " << pair.zero << "/"
                                                    << pair.one << std::dec << ", from " << x << ", " << width << " wide");
                    std::vector<uint8_t> fast(static_cast<size_t>(width) * 4), general(fast.size()), expanded(fast.size()),
                        pattern(fast.size());
                    for (uint8_t& byte : fast) byte = static_cast<uint8_t>(NextNoise(noise) >> 24);
                    // Both routes must begin with the same random destination, since most ROPs
                    // read it.
                    general = fast;
                    for (int i = 0; i < width; ++i) {
                        const int bit = x + i;
                        // The leftmost pixel is the highest bit of its byte. Bit 13 lies in byte 1
                        // and is shifted down by 2.
                        const uint32_t pixel = (bits[static_cast<size_t>(bit >> 3)] >> (7 - (bit & 7))) & 1 ? pair.one : pair.zero;
                        std::memcpy(expanded.data() + 4 * i, &pixel, 4);
                        std::memcpy(pattern.data() + 4 * i, &pair.pattern, 4);
                    }
                    // The general loop counts bytes, not pixels, hence the full size of the
                    // buffer.
                    gdi::CombineRow(rop, pattern.data(), expanded.data(), general.data(), general.size());
                    gdi::CombineMonoRow32(terms, bits.data(), x, width, fast.data());
                    ASSERT_EQ(fast, general);
                }
            }
        }
    }
}

// The same combination is checked here through BitBlt, with RopOfWords as an independent
// reference. Raw bitmap bits are written and read back so that all 32 bits of each pixel count,
// which GetPixel would not show.
TEST(MonoColor, OneBitSourcesCombineIntoThirtyTwoBitPixelsBitByBitForEverySourceDestRop) {
    UseScreen(64, 48, 24);
    constexpr int kWidth = 96, kHeight = 3;
    MemoryCanvas mono(kWidth, kHeight, 1);
    // 96 pixels make 12 bytes, an even number, so the rows carry no padding and can be indexed
    // directly.
    std::vector<uint8_t> monoBits(static_cast<size_t>(kWidth / 8 * kHeight));
    uint32_t noise = 11;
    for (uint8_t& byte : monoBits) byte = static_cast<uint8_t>(NextNoise(noise) >> 24);
    // Bits 16 to 23 of the first row are all ones and bits 24 to 31 all zeros, so whole bytes of a
    // single colour occur among the noise.
    monoBits[2] = 0xFF, monoBits[3] = 0x00;
    SetBitmapBits(mono.bitmap, static_cast<DWORD>(monoBits.size()), monoBits.data());
    // The raw pixels of the two colours, as SetPixel stores them.
    MemoryCanvas probe(2, 1, 32);
    SetPixel(probe.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(probe.dc, 1, 0, RGB(0, 0, 255));
    uint32_t probed[2] = {};
    GetBitmapBits(probe.bitmap, 8, probed);
    const uint32_t zeroPixel = probed[0], onePixel = probed[1];
    // With equal pixels the two bit values could not be told apart and the comparisons below would
    // prove little.
    ASSERT_NE(zeroPixel, onePixel);
    for (uint8_t rop : SourceDestRops()) {
        for (int from : {0, 5, 8, 19}) {
            for (int width : {1, 7, 8, 9, 33, 64}) {
                SCOPED_TRACE(testing::Message() << "rop " << std::hex << int{rop} << std::dec << ", from " << from << ", "
                                                << width << " wide");
                MemoryCanvas color(kWidth, kHeight, 32);
                std::vector<uint32_t> before(static_cast<size_t>(kWidth * kHeight)), after(before.size());
                for (uint32_t& pixel : before) pixel = NextNoise(noise);
                const LONG bytes = static_cast<LONG>(before.size() * 4);
                SetBitmapBits(color.bitmap, static_cast<DWORD>(bytes), before.data());
                SetTextColor(color.dc, RGB(255, 0, 0));
                SetBkColor(color.dc, RGB(0, 0, 255));
                // The ROP3 code sits in bits 16 to 23 of the raster operation. The low word stays
                // zero, so the call has to work from the code alone.
                ASSERT_TRUE(BitBlt(color.dc, 3, 1, width, 2, mono.dc, from, 0, static_cast<DWORD>(rop) << 16));
                ASSERT_EQ(GetBitmapBits(color.bitmap, bytes, after.data()), bytes);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const size_t at = static_cast<size_t>(y * kWidth + x);
                        uint32_t expected = before[at];
                        // The copy lands at (3, 1) and is two rows high. In a bitmap of three rows
                        // it reaches the bottom, so y needs no upper bound, and row 0 must stay as
                        // it was.
                        if (x >= 3 && x < 3 + width && y >= 1) {
                            const int bit = x - 3 + from, row = y - 1;
                            // With from = 5, the pixel at x = 10, y = 2 reads bit 12 of source row
                            // 1, which is byte 13 shifted down by 3.
                            const bool isOne = (monoBits[static_cast<size_t>(row * kWidth / 8 + bit / 8)] >> (7 - bit % 8)) & 1;
                            expected = RopOfWords(rop, isOne ? onePixel : zeroPixel, before[at]);
                        }
                        ASSERT_EQ(after[at], expected) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
}

// This adds the brush as a third operand, so all 256 codes matter. Each expected pixel is built
// from the source pixel, the earlier destination and the probed brush pixel.
TEST(MonoColor, OneBitSourcesAndASolidBrushCombineIntoThirtyTwoBitPixelsBitByBitForEveryRop) {
    UseScreen(64, 48, 24);
    constexpr int kWidth = 48, kHeight = 2;  // one-bit rows of whole words
    MemoryCanvas mono(kWidth, kHeight, 1);
    std::vector<uint8_t> monoBits(static_cast<size_t>(kWidth / 8 * kHeight));
    uint32_t noise = 23;
    for (uint8_t& byte : monoBits) byte = static_cast<uint8_t>(NextNoise(noise) >> 24);
    SetBitmapBits(mono.bitmap, static_cast<DWORD>(monoBits.size()), monoBits.data());
    // The raw pixels of the three colours, as SetPixel stores them.
    MemoryCanvas probe(3, 1, 32);
    SetPixel(probe.dc, 0, 0, RGB(255, 0, 0));
    SetPixel(probe.dc, 1, 0, RGB(0, 0, 255));
    // The three components differ from one another, so swapped channels would change the pixel.
    SetPixel(probe.dc, 2, 0, RGB(0x12, 0xC8, 0x5A));
    uint32_t probed[3] = {};
    GetBitmapBits(probe.bitmap, 12, probed);
    HBRUSH brush = CreateSolidBrush(RGB(0x12, 0xC8, 0x5A));
    for (uint8_t rop : AllRops()) {
        for (int from : {0, 3, 8}) {
            for (int width : {5, 8, 29}) {
                SCOPED_TRACE(testing::Message() << "rop " << std::hex << int{rop} << std::dec << ", from " << from << ", "
                                                << width << " wide");
                MemoryCanvas color(kWidth, kHeight, 32);
                std::vector<uint32_t> before(static_cast<size_t>(kWidth * kHeight)), after(before.size());
                for (uint32_t& pixel : before) pixel = NextNoise(noise);
                const LONG bytes = static_cast<LONG>(before.size() * 4);
                SetBitmapBits(color.bitmap, static_cast<DWORD>(bytes), before.data());
                SetTextColor(color.dc, RGB(255, 0, 0));
                SetBkColor(color.dc, RGB(0, 0, 255));
                HBRUSH old = SelectObject(color.dc, brush);
                ASSERT_TRUE(BitBlt(color.dc, 2, 0, width, 2, mono.dc, from, 0, static_cast<DWORD>(rop) << 16));
                // The brush has to leave each canvas before the next round, as it is shared by all
                // of them and can be deleted at the end only when no DC holds it.
                SelectObject(color.dc, old);
                ASSERT_EQ(GetBitmapBits(color.bitmap, bytes, after.data()), bytes);
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const size_t at = static_cast<size_t>(y * kWidth + x);
                        uint32_t expected = before[at];
                        // The copy covers both rows, so only the column decides whether a pixel
                        // changes. The furthest source bit is 8 + 29 - 1 = 36, inside the 48-pixel
                        // row.
                        if (x >= 2 && x < 2 + width) {
                            const int bit = x - 2 + from;
                            const bool isOne = (monoBits[static_cast<size_t>(y * kWidth / 8 + bit / 8)] >> (7 - bit % 8)) & 1;
                            expected = RopOfWords(rop, isOne ? probed[1] : probed[0], before[at], probed[2]);
                        }
                        ASSERT_EQ(after[at], expected) << "at " << x << "," << y;
                    }
                }
            }
        }
    }
    DeleteObject(brush);
}
