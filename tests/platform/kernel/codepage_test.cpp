// tests/platform/kernel/codepage_test.cpp
#include "platform/kernel/codepage.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Checks the conversion between Shift-JIS and UTF-8 in both directions, and the comparison and
// lead byte test that must treat a double-byte character as one unit. The table rows have to
// survive the round trip unchanged, while text that cannot be converted gives false.
TEST(Codepage, ConvertsShiftJisToUtf8AndBack) {
    struct Row { std::string sjis; std::string utf8; };
    const Row rows[] = {
        {"STACK.STA", "STACK.STA"},
        {"\x83\x65\x83\x58\x83\x67", "\xE3\x83\x86\xE3\x82\xB9\xE3\x83\x88"},  // full-width katakana "tesuto"
        {"\xB1\xB2", "\xEF\xBD\xB1\xEF\xBD\xB2"},                              // half-width katakana
        {"\x95\x5C\\a", "\xE8\xA1\xA8\\a"},  // a second byte 0x5C is no backslash
        {"", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.utf8);
        // The old contents must be replaced, even by the empty row.
        std::string utf8 = "junk";
        ASSERT_TRUE(SjisToUtf8(row.sjis, utf8));
        EXPECT_EQ(utf8, row.utf8);
        std::string sjis = "junk";
        ASSERT_TRUE(Utf8ToSjis(row.utf8, sjis));
        EXPECT_EQ(sjis, row.sjis);
    }
}

TEST(Codepage, RefusesWhatTheOtherSideCannotHold) {
    std::string out = "junk";
    EXPECT_FALSE(SjisToUtf8("ab\x83", out));  // a lead byte without its second byte
    EXPECT_EQ(out, "");
    EXPECT_FALSE(Utf8ToSjis("\xF0\x9F\x98\x80", out));  // an emoji
    EXPECT_FALSE(Utf8ToSjis("a\xC3", out));             // broken UTF-8
    EXPECT_EQ(out, "");
}

TEST(Codepage, ComparesWithoutCaseButDoubleByteCharactersExactly) {
    EXPECT_TRUE(SjisEqualNoCase("Daskin.Ini", "DASKIN.INI"));
    EXPECT_FALSE(SjisEqualNoCase("DASKIN.INI", "DASKIN.IN"));
    // The second bytes 0x41 and 0x61 look like "A" and "a", but after a lead byte they belong to
    // two different characters, so case folding must skip them.
    EXPECT_FALSE(SjisEqualNoCase("\x83\x41", "\x83\x61"));
    EXPECT_TRUE(SjisEqualNoCase("a\x83\x41z", "A\x83\x41Z"));
    EXPECT_TRUE(IsDBCSLeadByte(0x81));
    EXPECT_TRUE(IsDBCSLeadByte(0xE0));
    // 0xA1 lies in the single-byte half-width katakana range.
    EXPECT_FALSE(IsDBCSLeadByte(0xA1));
    EXPECT_FALSE(IsDBCSLeadByte('\\'));
}

}  // namespace
