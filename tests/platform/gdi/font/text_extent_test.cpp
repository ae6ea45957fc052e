#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "tests/platform/gdi/font/font_fixture.h"

using namespace gdi::font;
using namespace font_test;

TEST(ShiftJisCharacters, SplitsTextIntoSingleAndDoubleByteCharacters) {
    struct Row { const char* label; std::string_view text; CharCode code; int length; };
    const Row rows[] = {
        {"ascii", "A", 0x41, 1},
        {"lead 81 pair", "\x81\x40", 0x8140, 2},
        {"lead 9f pair", "\x9f\xfc", 0x9FFC, 2},
        {"lead e0 pair", "\xe0\x40", 0xE040, 2},
        {"lead fc pair", "\xfc\x4b", 0xFC4B, 2},
        {"trail looks like a backslash", "\x95\x5c", 0x955C, 2},
        {"half-width katakana a1", "\xa1\x40", 0xA1, 1},
        {"half-width katakana df", "\xdf\x81", 0xDF, 1},
        {"80 is single", "\x80\x40", 0x80, 1},
        {"a0 is single", "\xa0\x40", 0xA0, 1},
        {"fd is single", "\xfd\x40", 0xFD, 1},
        {"lead at the end", "\x93", 0x93, 1},
        {"zero trail still pairs", std::string_view("\x88\0", 2), 0x8800, 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.label);
        CharCode code = 0;
        EXPECT_EQ(NextCharacter(row.text, 0, code), row.length);
        EXPECT_EQ(code, row.code);
    }
}

TEST(TextExtent, IsTheSumOfTheAdvancesWithTheExtraForEachCharacter) {
    FontRef font = Realize("Arial", 16);
    int sum = 0;
    for (char c : std::string("Hello, world")) {
        sum += CharAdvance(*font, static_cast<uint8_t>(c));
    }
    SIZE extent = TextExtent(*font, "Hello, world", 0);
    EXPECT_EQ(extent.cx, sum);
    EXPECT_EQ(extent.cy, 16);
    EXPECT_EQ(TextExtent(*font, "Hello, world", 3).cx, sum + 12 * 3);
    EXPECT_EQ(TextExtent(*font, "Hello, world", -1).cx, sum - 12);
    EXPECT_EQ(TextExtent(*font, "", 5).cx, 0);
    // Proportional: "i" is narrower than "W".
    EXPECT_LT(CharAdvance(*font, 'i'), CharAdvance(*font, 'W'));
}

TEST(TextExtent, CountsADoubleByteCharacterAsOne) {
    FontRef font = Realize(kMsGothic, -16);
    // 日本語 is three characters of six bytes.
    std::string_view text = "\x93\xfa\x96\x7b\x8c\xea";
    EXPECT_EQ(TextExtent(*font, text, 0).cx, 48);
    // The extra spacing is added once a character, not once a byte.
    EXPECT_EQ(TextExtent(*font, text, 2).cx, 48 + 3 * 2);
    // Mixed with single bytes: "Aｱ日".
    EXPECT_EQ(TextExtent(*font, "A\xb1\x93\xfa", 1).cx, 8 + 8 + 16 + 3);
}

TEST(TextExtent, ALeadByteAtTheEndDoesNotReadPastTheText) {
    FontRef font = Realize(kMsGothic, -16);
    // The byte after the end would pair with the lead byte to make 日.
    const char buffer[] = "A\x93\xfa";
    std::string_view text(buffer, 2);
    SIZE extent = TextExtent(*font, text, 0);
    EXPECT_EQ(extent.cx, CharAdvance(*font, 'A') + CharAdvance(*font, 0x93));
    MonoMask lone;
    RasterizeText(*font, text, 0, {}, nullptr, lone);
    MonoMask paired;
    RasterizeText(*font, std::string_view(buffer, 3), 0, {}, nullptr, paired);
    EXPECT_EQ(lone.advance, extent.cx);
    EXPECT_NE(MaskPicture(lone), MaskPicture(paired));
}

TEST(TextExtent, BytesThatAreNoCharacterDrawTheDefaultGlyph) {
    FontRef font = Realize("Arial", 16);
    const MonoMask& missing = GlyphOf(*font, 0xFD);
    // Liberation Sans has no kanji: 日 is missing too, and looks the same.
    const MonoMask& noKanji = GlyphOf(*font, 0x93FA);
    EXPECT_GT(InkCount(missing), 0);
    EXPECT_EQ(MaskPicture(missing), MaskPicture(noKanji));
    EXPECT_EQ(missing.advance, noKanji.advance);
    EXPECT_NE(MaskPicture(missing), MaskPicture(GlyphOf(*font, 'A')));
}

TEST(TextExtent, SymbolFontsTakeEveryByteAsOneCharacter) {
    FontRef symbol = Realize("Symbol", 16);
    // 0x93 is a lead byte in Shift-JIS but a character of its own here.
    EXPECT_EQ(TextExtent(*symbol, "\x93\x41", 0).cx, CharAdvance(*symbol, 0x93) + CharAdvance(*symbol, 0x41));
}
