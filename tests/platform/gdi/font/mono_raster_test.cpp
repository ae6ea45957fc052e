/*
 * Checks the 1-bit glyph masks pixel by pixel, and the text masks put together from them. The
 * MonoRaster tests take single glyphs from GlyphOf and look at shape, padding, made bold and
 * italic, and caching; the RasterizeText tests compare a line of text with those same glyphs moved
 * to their pen positions. Offsets in a mask count from the pen on the baseline, with y growing
 * downwards, so ink above the baseline has negative rows.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

namespace {

// Bits past the width of each row must be clear: a drawer may read whole bytes.
void ExpectCleanPadding(const MonoMask& mask) {
    // These two asserts come first because the loop below indexes bits directly: the size covers
    // the last row, and the pitch covers the width.
    ASSERT_EQ(mask.bits.size(), static_cast<size_t>(mask.pitch) * mask.height);
    ASSERT_GE(mask.pitch * 8, mask.width);
    for (int y = 0; y < mask.height; ++y) {
        for (int x = mask.width; x < mask.pitch * 8; ++x) {
            // The leftmost pixel is the high bit of its byte. For x = 9 this reads byte 1 of the
            // row and shifts by 6.
            ASSERT_FALSE((mask.bits[static_cast<size_t>(y) * mask.pitch + x / 8] >> (7 - x % 8)) & 1) << x << "," << y;
        }
    }
}

// Looks up a pixel by its distance from the pen and the baseline, so masks with different offsets
// can be compared. With offsetY -11, baselineY -11 is row 0. A point outside the mask counts as
// blank and never reaches IsSet.
bool MaskInk(const MonoMask& mask, int penX, int baselineY) {
    int x = penX - mask.offsetX;
    int y = baselineY - mask.offsetY;
    return x >= 0 && y >= 0 && x < mask.width && y < mask.height && mask.IsSet(x, y);
}

}  // namespace

TEST(MonoRaster, DrawsCapitalIOfTheMonospacedFaceAtSixteenPixels) {
    // Liberation Mono, em 16: "I" is a stem with serifs, cap height 11 (1349
    // units of 2048), in a 10-pixel advance (1229 units).
    FontRef font = Realize("Courier New", -16);
    const MonoMask& glyph = GlyphOf(*font, 'I');
    EXPECT_EQ(glyph.advance, 10);
    EXPECT_EQ(glyph.offsetX, 2);
    // With a height of 11 the ink fills rows -11 to -1: the foot of the letter rests on the
    // baseline, and row 0 is the first one below it.
    EXPECT_EQ(glyph.offsetY, -11);
    EXPECT_EQ(glyph.width, 7);
    EXPECT_EQ(glyph.height, 11);
    EXPECT_EQ(MaskPicture(glyph),
              "#######\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "...#...\n"
              "#######\n");
    ExpectCleanPadding(glyph);
}

TEST(MonoRaster, GlyphsAreOneBitWithCleanPaddingInEveryFace) {
    for (const char* faceName : {kMsGothic, kMsMincho, kMsPGothic, "Arial", "Times New Roman", "Courier New"}) {
        for (int weight : {FW_NORMAL, FW_BOLD}) {
            for (bool isItalic : {false, true}) {
                SCOPED_TRACE(std::string(faceName) + " " + std::to_string(weight) + (isItalic ? " italic" : ""));
                FontRef font = Realize(faceName, 16, weight, isItalic);
                // A descender, a wide capital, a kanji and a half-width katakana. Arial has no
                // kanji, so 0x93FA gives its default glyph, which has ink as well.
                for (CharCode code : {CharCode('g'), CharCode('W'), CharCode(0x93FA), CharCode(0xB1)}) {
                    const MonoMask& glyph = GlyphOf(*font, code);
                    ExpectCleanPadding(glyph);
                    EXPECT_GT(InkCount(glyph), 0);
                    // Ink stays within the cell, give or take a serif.
                    EXPECT_GE(glyph.offsetY, -FontTextMetrics(*font).tmAscent - 1);
                    // The offset plus the height is the first row below the ink, so it is compared
                    // with the descent directly.
                    EXPECT_LE(glyph.offsetY + glyph.height, FontTextMetrics(*font).tmDescent + 1);
                }
            }
        }
    }
}

TEST(MonoRaster, MadeBoldOverstrikesTheRegularGlyphOnePixelToTheRight) {
    // The IPA faces have no bold file, so bold is made from the regular glyph.
    FontRef regular = Realize(kMsGothic, 16);
    FontRef bold = Realize(kMsGothic, 16, FW_BOLD);
    for (CharCode code : {CharCode('A'), CharCode(0x93FA), CharCode(0x8CEA)}) {
        SCOPED_TRACE(code);
        const MonoMask& thin = GlyphOf(*regular, code);
        const MonoMask& thick = GlyphOf(*bold, code);
        EXPECT_EQ(thick.advance, thin.advance + 1);
        EXPECT_EQ(thick.width, thin.width + 1);
        EXPECT_EQ(thick.height, thin.height);
        EXPECT_EQ(thick.offsetX, thin.offsetX);
        EXPECT_EQ(thick.offsetY, thin.offsetY);
        for (int y = 0; y < thick.height; ++y) {
            for (int x = 0; x < thick.width; ++x) {
                // The regular glyph or the same glyph moved right by one. The bold mask is one
                // column wider, so its last column lies outside the thin one and can take ink only
                // from x - 1; column 0 has no left neighbour. Both guards keep IsSet within the
                // thin mask.
                bool expected = (x < thin.width && thin.IsSet(x, y)) || (x > 0 && thin.IsSet(x - 1, y));
                ASSERT_EQ(thick.IsSet(x, y), expected) << x << "," << y;
            }
        }
    }
}

TEST(MonoRaster, MadeItalicLeansTheTopToTheRightAndKeepsTheAdvance) {
    FontRef upright = Realize(kMsGothic, 16);
    FontRef italic = Realize(kMsGothic, 16, FW_NORMAL, true);
    // The left stem of "H" is upright; made italic, its top lies right of its foot.
    const MonoMask& plain = GlyphOf(*upright, 'H');
    const MonoMask& leaning = GlyphOf(*italic, 'H');
    EXPECT_EQ(leaning.advance, plain.advance);
    // Gives the first ink of a row as a distance from the pen, not as a mask column, because
    // leaning can change offsetX and the columns of two masks would not match.
    auto firstInk = [](const MonoMask& mask, int y) {
        for (int x = 0; x < mask.width; ++x) {
            if (mask.IsSet(x, y)) {
                return mask.offsetX + x;
            }
        }
        return -1000;
    };
    EXPECT_EQ(firstInk(plain, 0), firstInk(plain, plain.height - 1));
    EXPECT_GE(firstInk(leaning, 0), firstInk(leaning, leaning.height - 1) + 2);
}

TEST(MonoRaster, CachedGlyphsAreTheSameBitsEachTime) {
    FontRef font = Realize(kMsMincho, 20);
    const MonoMask& first = GlyphOf(*font, 0x8CEA);
    std::vector<uint8_t> bits = first.bits;
    // Many other glyphs later, the first one is where it was, unchanged.
    for (CharCode code = 0x8940; code < 0x89FC; ++code) {
        GlyphOf(*font, code);
    }
    const MonoMask& again = GlyphOf(*font, 0x8CEA);
    EXPECT_EQ(&again, &first);
    EXPECT_EQ(again.bits, bits);
    // An equal LOGFONT realises the same font, glyphs and all.
    FontRef same = Realize(kMsMincho, 20);
    EXPECT_EQ(same, font);
    EXPECT_EQ(&GlyphOf(*same, 0x8CEA), &first);
    // A font that differs in a drawn attribute is another font.
    EXPECT_NE(Realize(kMsMincho, 20, FW_BOLD), font);
    // The same number with the other sign is a different request: a character height of 20 instead
    // of a cell of 20.
    EXPECT_NE(Realize(kMsMincho, -20), font);
}

TEST(MonoRaster, AFontNoLongerHeldIsKeptAWhileThenLetGo) {
    // The temporary FontRef is gone after this statement, so the weak pointer is alive on the next
    // line only because something other than the test still holds the font.
    std::weak_ptr<RealizedFont> watched = Realize("Times New Roman", 41);
    EXPECT_FALSE(watched.expired());
    // Forty other sizes push the first font out. Size 41 is not in this range, so nothing asks for
    // it again and renews it.
    for (int size = 100; size < 140; ++size) {
        Realize("Times New Roman", size);
    }
    EXPECT_TRUE(watched.expired());
}

TEST(RasterizeText, PlacesEachGlyphAtItsPenPositionOnTheBaseline) {
    FontRef font = Realize("Courier New", -16);
    MonoMask mask;
    RasterizeText(*font, "II", 0, {}, nullptr, mask);
    EXPECT_EQ(mask.advance, 20);
    const MonoMask& glyph = GlyphOf(*font, 'I');
    EXPECT_EQ(mask.offsetX, glyph.offsetX);
    EXPECT_EQ(mask.offsetY, glyph.offsetY);
    // The second pen position is 10 and its ink is 7 wide, so the mask is 17 wide: it runs from
    // the first ink to the last and leaves out the blank part of the final advance.
    EXPECT_EQ(mask.width, 10 + glyph.width);
    EXPECT_EQ(mask.height, glyph.height);
    for (int y = 0; y < glyph.height; ++y) {
        for (int x = 0; x < glyph.width; ++x) {
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            EXPECT_EQ(mask.IsSet(x, y), glyph.IsSet(x, y));
            EXPECT_EQ(mask.IsSet(x + 10, y), glyph.IsSet(x, y));
        }
    }
    ExpectCleanPadding(mask);
    // With extra spacing the second glyph moves on by it.
    RasterizeText(*font, "II", 5, {}, nullptr, mask);
    // The extra is added after the last glyph too: 2 * (10 + 5) = 30. The width grows by only one
    // 5, the gap between the two glyphs.
    EXPECT_EQ(mask.advance, 30);
    EXPECT_EQ(mask.width, 15 + glyph.width);
}

TEST(RasterizeText, MovesThePenByTheGivenDistanceOfEachByte) {
    FontRef font = Realize(kMsGothic, -16);
    // "I日I": the double-byte character moves by the sum of its two entries.
    const int dx[] = {12, 20, 3, 9};
    MonoMask mask;
    RasterizeText(*font, "I\x93\xfaI", 0, dx, nullptr, mask);
    EXPECT_EQ(mask.advance, 12 + 23 + 9);
    MonoMask single;
    RasterizeText(*font, "I", 0, {}, nullptr, single);
    const MonoMask& kanji = GlyphOf(*font, 0x93FA);
    for (int y = single.offsetY; y < single.offsetY + single.height; ++y) {
        for (int x = single.offsetX; x < single.offsetX + single.width; ++x) {
            EXPECT_EQ(MaskInk(mask, 35 + x, y), MaskInk(single, x, y));
        }
    }
    for (int y = kanji.offsetY; y < kanji.offsetY + kanji.height; ++y) {
        for (int x = kanji.offsetX; x < kanji.offsetX + kanji.width; ++x) {
            EXPECT_EQ(MaskInk(mask, 12 + x, y), kanji.IsSet(x - kanji.offsetX, y - kanji.offsetY));
        }
    }
    // Too few entries: the bytes past them move as without any.
    const int shortDx[] = {30};
    RasterizeText(*font, "II", 0, shortDx, nullptr, mask);
    EXPECT_EQ(mask.advance, 30 + 8);
}

TEST(RasterizeText, UnderlinesAndStrikesOutTheWholeAdvance) {
    LOGFONT logFont = MakeLogFont("Arial", 16);
    logFont.lfUnderline = 1;
    FontRef underlined = RealizeFont(logFont);
    // Each font gets only one of the two lines, so the ink of its mask is a single bar.
    logFont.lfUnderline = 0;
    logFont.lfStrikeOut = 1;
    FontRef struck = RealizeFont(logFont);
    const TEXTMETRIC& tm = FontTextMetrics(*underlined);
    for (const FontRef& font : {underlined, struck}) {
        MonoMask mask;
        // Spaces have no ink of their own: every ink pixel is the line.
        RasterizeText(*font, "   ", 0, {}, nullptr, mask);
        // Without this a blank mask would pass the ink count below as 0 == 0.
        ASSERT_GT(mask.height, 0);
        EXPECT_EQ(mask.offsetX, 0);
        EXPECT_EQ(mask.width, mask.advance);
        // As much ink as the mask has pixels means a solid bar with no gaps between the spaces.
        EXPECT_EQ(InkCount(mask), mask.width * mask.height);
        if (font == underlined) {
            // The underline starts at least one row below the baseline and stays within the
            // descent. The strikeout lies wholly above the baseline and below the character
            // height.
            EXPECT_GT(mask.offsetY, 0);
            EXPECT_LE(mask.offsetY + mask.height, tm.tmDescent);
        } else {
            EXPECT_LT(mask.offsetY + mask.height, 0);
            EXPECT_GT(-mask.offsetY, 0);
            EXPECT_LT(-mask.offsetY, tm.tmAscent - tm.tmInternalLeading);
        }
    }
}

TEST(RasterizeText, KeepsOnlyThePartInsideTheClip) {
    FontRef font = Realize("Courier New", -16);
    MonoMask whole;
    RasterizeText(*font, "IIII", 0, {}, nullptr, whole);
    // The third glyph's left half, from above the cap to the baseline.
    RECT clip{20, -20, 24, 0};
    // The clip counts from the pen and the baseline like the offsets, and its right and bottom
    // edges are exclusive, so it keeps columns 20 to 23.
    MonoMask part;
    RasterizeText(*font, "IIII", 0, {}, &clip, part);
    EXPECT_EQ(part.advance, whole.advance);
    // The third glyph's ink starts at 20 + 2 = 22, yet the mask starts at 20: it is the box of the
    // whole text cut by the clip, not shrunk to the ink left inside. The top stays -11 because the
    // clip begins higher, at -20.
    EXPECT_EQ(part.offsetX, 20);
    EXPECT_EQ(part.offsetY, -11);
    EXPECT_EQ(part.width, 4);
    EXPECT_EQ(part.height, 11);
    for (int y = -11; y < 0; ++y) {
        for (int x = 20; x < 24; ++x) {
            EXPECT_EQ(MaskInk(part, x, y), MaskInk(whole, x, y)) << x << "," << y;
        }
    }
    RECT outside{500, -20, 600, 0};
    RasterizeText(*font, "IIII", 0, {}, &outside, part);
    EXPECT_EQ(part.width * part.height, 0);
    // Clipping must not change the advance, even when no pixel is left: four times 10.
    EXPECT_EQ(part.advance, 40);
}

TEST(RasterizeText, StaysBoundedForHugeSpacing) {
    FontRef font = Realize("Arial", 16);
    MonoMask mask;
    // Eight steps of two thousand million would overflow a 32-bit pen position, so the positions
    // must be limited before the mask is sized. The advance must not wrap to a negative number.
    RasterizeText(*font, "ABCDEFGH", 2000000000, {}, nullptr, mask);
    EXPECT_LE(mask.width, 2 * 32768);
    EXPECT_GT(mask.advance, 0);
}
