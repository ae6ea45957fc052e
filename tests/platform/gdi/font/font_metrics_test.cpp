/*
 * Checks the numbers a realised font reports against what was asked of it. The tests build a
 * LOGFONT, through Realize or by hand where a field such as the underline or the width is needed,
 * turn it into a FontRef, and compare its metrics, advances and extents with exact values or with
 * those of a second font. Heights are signed: positive asks for the whole cell, negative for the
 * character height without the internal leading.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

namespace {

const char* const kFaces[] = {kMsGothic, kMsMincho, kMsPGothic, "System", "Arial", "Times New Roman", "Courier New", "Symbol"};

}  // namespace

TEST(FontMetrics, CellAndCharacterHeightsFollowTheSignOfLfHeight) {
    for (const char* faceName : kFaces) {
        for (int size : {8, 12, 13, 16, 24, 37, 72}) {
            SCOPED_TRACE(std::string(faceName) + " at " + std::to_string(size));
            FontRef cell = Realize(faceName, size);
            FontRef character = Realize(faceName, -size);
            ASSERT_NE(cell, nullptr);
            ASSERT_NE(character, nullptr);
            const TEXTMETRIC& byCell = FontTextMetrics(*cell);
            const TEXTMETRIC& byCharacter = FontTextMetrics(*character);
            EXPECT_EQ(byCell.tmHeight, size);
            EXPECT_EQ(byCell.tmAscent + byCell.tmDescent, byCell.tmHeight);
            // For -16 the cell less its internal leading must be 16, so tmHeight itself comes out
            // as 16 plus the leading; for +16 the cell alone is 16.
            EXPECT_EQ(byCharacter.tmHeight - byCharacter.tmInternalLeading, size);
            EXPECT_EQ(byCharacter.tmAscent + byCharacter.tmDescent, byCharacter.tmHeight);
            // Every face has some leading inside its cell, so asking for the
            // character height gives the larger font.
            EXPECT_GE(byCell.tmInternalLeading, 0);
            // Strictly greater, so the leading must be at least one pixel even at size 8.
            EXPECT_GT(byCharacter.tmHeight, byCell.tmHeight);
            EXPECT_GT(byCell.tmAscent, byCell.tmDescent);
            EXPECT_GE(byCell.tmExternalLeading, 0);
            EXPECT_GT(byCell.tmAveCharWidth, 0);
            EXPECT_GE(byCell.tmMaxCharWidth, byCell.tmAveCharWidth);
        }
    }
}

TEST(FontMetrics, HeightZeroIsTheDefaultCellAndHugeHeightsAreBounded) {
    FontRef byDefault = Realize("Arial", 0);
    ASSERT_NE(byDefault, nullptr);
    EXPECT_EQ(FontTextMetrics(*byDefault).tmHeight, kDefaultCellHeight);
    // -32768 has no positive counterpart in 16 bits, so the height must be widened before its sign
    // is dropped. The bound then holds for the character height, while the positive 32767 below is
    // bounded as a whole cell.
    FontRef huge = Realize("Arial", -32768);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(FontTextMetrics(*huge).tmHeight - FontTextMetrics(*huge).tmInternalLeading, kMaxFontPixels);
    FontRef hugeCell = Realize(kMsGothic, 32767);
    ASSERT_NE(hugeCell, nullptr);
    EXPECT_EQ(FontTextMetrics(*hugeCell).tmHeight, kMaxFontPixels);
}

TEST(FontMetrics, BoldIsWiderWhetherTheFaceHasABoldFileOrNot) {
    // Liberation Sans has a bold file; the IPA faces have none, so bold is made.
    for (const char* faceName : {"Arial", kMsGothic, kMsMincho}) {
        SCOPED_TRACE(faceName);
        FontRef regular = Realize(faceName, 16);
        FontRef bold = Realize(faceName, 16, FW_BOLD);
        const TEXTMETRIC& regularTm = FontTextMetrics(*regular);
        const TEXTMETRIC& boldTm = FontTextMetrics(*bold);
        EXPECT_EQ(regularTm.tmWeight, FW_NORMAL);
        EXPECT_EQ(boldTm.tmWeight, FW_BOLD);
        EXPECT_EQ(boldTm.tmHeight, regularTm.tmHeight);
        // The whole word is compared because one pixel more per character adds up over it, while
        // the average width is a single rounded number that may come out equal.
        EXPECT_GT(TextExtent(*bold, "Hamburg", 0).cx, TextExtent(*regular, "Hamburg", 0).cx);
        EXPECT_GE(boldTm.tmAveCharWidth, regularTm.tmAveCharWidth);
    }
    // 600 is not bold yet; 900 is.
    EXPECT_EQ(FontTextMetrics(*Realize("Arial", 16, FW_SEMIBOLD)).tmWeight, FW_NORMAL);
    EXPECT_EQ(FontTextMetrics(*Realize("Arial", 16, FW_HEAVY)).tmWeight, FW_BOLD);
}

TEST(FontMetrics, StyleFlagsAndPitchBitsAreReported) {
    // Realize has no parameters for underline and strikeout, so the LOGFONT is filled in here. Its
    // lfCharSet stays zero, which is ANSI_CHARSET.
    LOGFONT logFont = MakeLogFont("Courier New", 16, FW_NORMAL, true);
    logFont.lfUnderline = 1;
    logFont.lfStrikeOut = 1;
    FontRef font = RealizeFont(logFont);
    const TEXTMETRIC& tm = FontTextMetrics(*font);
    EXPECT_EQ(tm.tmItalic, 1);
    EXPECT_EQ(tm.tmUnderlined, 1);
    EXPECT_EQ(tm.tmStruckOut, 1);
    EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);
    // A set TMPF_FIXED_PITCH bit means variable pitch.
    EXPECT_EQ(tm.tmPitchAndFamily, FF_MODERN | TMPF_TRUETYPE | TMPF_VECTOR);
    EXPECT_EQ(FontTextMetrics(*Realize("Arial", 16)).tmPitchAndFamily,
              FF_SWISS | TMPF_FIXED_PITCH | TMPF_TRUETYPE | TMPF_VECTOR);
    EXPECT_EQ(FontTextMetrics(*Realize("System", 16)).tmPitchAndFamily, FF_MODERN);
    // The request left lfCharSet at zero, so Shift-JIS must come from the face and not from the
    // LOGFONT.
    EXPECT_EQ(FontTextMetrics(*Realize("System", 16)).tmCharSet, SHIFTJIS_CHARSET);
    EXPECT_EQ(tm.tmDigitizedAspectX, 96);
    EXPECT_EQ(tm.tmDigitizedAspectY, 96);
}

TEST(FontMetrics, FixedPitchJapaneseFacesAreHalfWidthForSingleBytes) {
    for (const char* faceName : {kMsGothic, kMsMincho, "System"}) {
        SCOPED_TRACE(faceName);
        FontRef font = Realize(faceName, -16);
        EXPECT_EQ(CharAdvance(*font, 'A'), 8);
        EXPECT_EQ(CharAdvance(*font, 'i'), 8);
        EXPECT_EQ(CharAdvance(*font, 0xB1), 8);      // ｱ, half-width katakana
        EXPECT_EQ(CharAdvance(*font, 0x93FA), 16);   // 日
        EXPECT_EQ(CharAdvance(*font, 0x8140), 16);   // the ideographic space
        EXPECT_EQ(FontTextMetrics(*font).tmAveCharWidth, 8);
        EXPECT_GE(FontTextMetrics(*font).tmMaxCharWidth, 16);
    }
    // At every size a double-byte character is two half-width columns, also
    // where the face's em is odd (a 16-pixel cell has a 15-pixel em), and
    // made bold adds its pixel once.
    for (const char* faceName : {kMsGothic, kMsMincho, "System", "Terminal"}) {
        for (int height : {16, 13, 15, 21, -13, -16, -21}) {
            for (int weight : {FW_NORMAL, FW_BOLD}) {
                SCOPED_TRACE(std::string(faceName) + " " + std::to_string(height) + " " + std::to_string(weight));
                FontRef font = Realize(faceName, height, weight);
                // The half-width advance already holds the bold pixel, so doubling it counts that
                // pixel twice and one has to come off. At -16 the regular advances are 8 and 16;
                // bold gives 9 and 17, and 17 is 2 * 9 - 1.
                int half = CharAdvance(*font, 'A');
                int extra = weight == FW_BOLD ? 1 : 0;
                EXPECT_EQ(CharAdvance(*font, 0x93FA), 2 * half - extra);
                EXPECT_EQ(CharAdvance(*font, 0x8140), 2 * half - extra);
                // One double-byte and two single-byte characters: (2 * half - extra) + half +
                // half. In bold at -16 that is 17 + 9 + 9 = 35, or 4 * 9 - 1. The literal is split
                // so that "A" and "B" are not read as more hex digits.
                EXPECT_EQ(TextExtent(*font, "\x93\xfa" "AB", 0).cx, 4 * half - extra);
                EXPECT_GE(FontTextMetrics(*font).tmMaxCharWidth, 2 * half - extra);
            }
        }
    }
    // The proportional Gothic is narrower for "i" than for "W".
    FontRef proportional = Realize(kMsPGothic, -16);
    EXPECT_LT(CharAdvance(*proportional, 'i'), CharAdvance(*proportional, 'W'));
}

TEST(FontMetrics, AWidthScalesCharactersAcross) {
    LOGFONT wide = MakeLogFont("Arial", 16);
    // A nonzero lfWidth asks for an average character width in pixels; zero, as in the font it is
    // compared with, keeps the natural proportions. The height must not follow the width.
    wide.lfWidth = 16;
    FontRef natural = Realize("Arial", 16);
    FontRef widened = RealizeFont(wide);
    EXPECT_EQ(FontTextMetrics(*widened).tmHeight, 16);
    EXPECT_NEAR(FontTextMetrics(*widened).tmAveCharWidth, 16, 1);
    EXPECT_GT(TextExtent(*widened, "Hamburg", 0).cx, TextExtent(*natural, "Hamburg", 0).cx * 3 / 2);
}

TEST(FontMetrics, StockFontsAreTheJapaneseScreensFonts) {
    // An averageWidth of 0 means that the row makes no claim about the width, and the check is
    // skipped.
    struct Row { int stockObject; const char* faceName; int cellHeight; BYTE charSet; int averageWidth; };
    const Row rows[] = {
        {10, "Terminal", 16, OEM_CHARSET, 8},           // OEM_FIXED_FONT
        {11, "Courier", 13, ANSI_CHARSET, 0},           // ANSI_FIXED_FONT
        {12, "MS Sans Serif", 13, ANSI_CHARSET, 0},     // ANSI_VAR_FONT
        {13, "System", 16, SHIFTJIS_CHARSET, 8},        // SYSTEM_FONT
        {14, "System", 16, SHIFTJIS_CHARSET, 8},        // DEVICE_DEFAULT_FONT
        {16, "System", 16, SHIFTJIS_CHARSET, 8},        // SYSTEM_FIXED_FONT
    };
    // Each row goes the whole way from stock number to LOGFONT to realised font. The heights are
    // positive, so lfHeight and tmHeight must be the same number, and the face must keep the name
    // it was asked by.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.stockObject);
        LOGFONT logFont{};
        ASSERT_TRUE(GetStockFontLogFont(row.stockObject, logFont));
        EXPECT_STREQ(logFont.lfFaceName, row.faceName);
        EXPECT_EQ(logFont.lfHeight, row.cellHeight);
        EXPECT_EQ(logFont.lfCharSet, row.charSet);
        FontRef font = RealizeFont(logFont);
        ASSERT_NE(font, nullptr);
        EXPECT_STREQ(FontFaceName(*font), row.faceName);
        EXPECT_EQ(FontTextMetrics(*font).tmHeight, row.cellHeight);
        // The dialog base units of the screen come from the system font.
        if (row.averageWidth != 0) {
            EXPECT_EQ(FontTextMetrics(*font).tmAveCharWidth, row.averageWidth);
        }
    }
    LOGFONT untouched{};
    // Stock numbers that give no font here: the neighbours of the range 10 to 16, the gap at 15,
    // zero and a negative number.
    for (int notAFont : {0, 9, 15, 17, -1}) {
        SCOPED_TRACE(notAFont);
        EXPECT_FALSE(GetStockFontLogFont(notAFont, untouched));
    }
}
