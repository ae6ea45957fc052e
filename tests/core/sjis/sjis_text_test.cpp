/*
 * Checks the text routines for Shift-JIS mixed with single-byte letters: byte classes, case
 * tables, comparison, search and positions. A second byte can have the value of a letter, a
 * separator or another lead byte, so its role is known just by walking from a character boundary.
 * The tables look at one byte alone, while the copies, comparisons and searches built on them step
 * by character and leave double-byte characters exact. The rows concentrate on texts where a walk
 * and a bytewise reading give different answers.
 */
#include "core/sjis/sjis_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/core/bytes/text_fixture.h"

namespace {

// The routines take signed 32-bit lengths, so the size is converted in one place.
int32_t Length(std::string_view text)
{
    return static_cast<int32_t>(text.size());
}

} // namespace

// Class 1 is letters, digits and underscore, 2 a lead byte, 3 half-width katakana, and 0 the rest.
// The rows sit on the edges of the ranges: 0x80 and 0xA0 lie just outside the lead bytes, and 0xF0
// just after them.
TEST(SjisClasses, EachByteHasItsClass)
{
    struct Row { int byte; int16_t cls; };
    const Row rows[] = {{'0', 1}, {'9', 1}, {'A', 1}, {'Z', 1}, {'_', 1}, {'a', 1}, {'z', 1},
                        {' ', 0}, {'-', 0}, {'@', 0}, {0x00, 0}, {0x7F, 0}, {0x80, 0}, {0xA0, 0},
                        {0x81, 2}, {0x9F, 2}, {0xE0, 2}, {0xEF, 2}, {0xF0, 0}, {0xFF, 0},
                        {0xA1, 3}, {0xB6, 3}, {0xDF, 3}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.byte);
        EXPECT_EQ(CharacterClass(static_cast<uint8_t>(row.byte)), row.cls);
        // The two predicates must agree with the class, so each row checks both the byte that
        // belongs and the one that does not.
        EXPECT_EQ(IsDbcsLeadByte(static_cast<uint8_t>(row.byte)), row.cls == 2);
        EXPECT_EQ(IsHalfwidthKana(static_cast<uint8_t>(row.byte)), row.cls == 3);
    }
}

// Folding is a table of its own and not just the capital form: 0x8E has the capital 0x83 but folds
// to plain 'E', and 0xD8 keeps its case both ways yet folds to 'Y'. The case tables are not exact
// inverses either, as 0x96 goes up to 0x84 but 0x84 does not come down.
TEST(SjisCase, TablesMapLettersAndAccentedLetters)
{
    struct Row { int byte; int lower; int upper; int folded; };
    const Row rows[] = {
        {'A', 'a', 'A', 'A'}, {'z', 'z', 'Z', 'Z'}, {'1', '1', '1', '1'},
        {0x80, 0x8A, 0x80, 'A'}, {0x84, 0x84, 0x84, 'N'}, {0x8E, 0x8E, 0x83, 'E'},
        {0x96, 0x96, 0x84, 'N'}, {0xAF, 0xBF, 0xAF, 'O'}, {0xCE, 0xCF, 0xCE, 0xCE},
        {0xCF, 0xCF, 0xCE, 0xCF}, {0xD8, 0xD8, 0xD8, 'Y'}, {0xB6, 0xB6, 0xB6, 0xB6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.byte);
        EXPECT_EQ(ToLowerChar(static_cast<uint8_t>(row.byte)), row.lower);
        EXPECT_EQ(ToUpperChar(static_cast<uint8_t>(row.byte)), row.upper);
        EXPECT_EQ(FoldChar(static_cast<uint8_t>(row.byte)), row.folded);
    }
}

// The maximum counts bytes, and a double-byte character that would cross it is left out whole: 'A'
// and a two-byte character with a maximum of 2 give just "A", never half a character.
TEST(SjisCase, CopiesChangeOnlySingleByteCharacters)
{
    struct Row { const char* name; std::string text; int16_t maximum; std::string lower; std::string upper; };
    const Row rows[] = {
        {"letters", "AbC", 255, "abc", "ABC"},
        // 0x82 0x41 is one character: its second byte is not a letter.
        {"double-byte second byte", "\x82\x41x", 255, "\x82\x41x", "\x82\x41X"},
        {"katakana kept", "\xB6\xDE" "a", 255, "\xB6\xDE" "a", "\xB6\xDE" "A"},
        // A lone lead byte at the end is a single byte: the accented capital.
        {"lone accented capital at the end", "a\x81", 255, "a\x8C", "A\x81"},
        {"cut at the maximum", "ABCDEF", 3, "abc", "ABC"},
        {"double-byte dropped at the maximum", "A\x82\xA0", 2, "a", "A"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestPascal out;
        CopyLowerPascal(MakePascal(row.text), out, row.maximum);
        EXPECT_EQ(PascalText(out), row.lower);
        CopyUpperPascal(MakePascal(row.text), out, row.maximum);
        EXPECT_EQ(PascalText(out), row.upper);
    }
    // The second byte 0x61 has the value of 'a' and must stay, while the real letters around it
    // become capitals in the same buffer.
    TestPascal inPlace = MakePascal("ab\x82\x61\xB1z");
    UpperCasePascal(inPlace);
    EXPECT_EQ(PascalText(inPlace), "AB\x82\x61\xB1Z");
    char c[4];
    // The size of 4 includes the closing zero, so three letters fit and the answer is 3.
    EXPECT_EQ(PascalToLowerC(MakePascal("ABCDE"), c, 4), 3);
    EXPECT_STREQ(c, "abc");
}

// Both letters of the first row fold to 'E'. 0x8E is also a lead byte value, but with nothing
// behind it, it is compared as a single byte.
TEST(SjisCompare, FoldedEqualityWalksCharacters)
{
    struct Row { const char* name; std::string a; std::string b; bool equal; };
    const Row rows[] = {
        {"letter e and accented small e", "e", "\x8E", true},
        {"letters in any case", "Hello", "hELLO", true},
        {"double-byte seconds a and A differ", "\x82\x61", "\x82\x41", false},
        {"same double-byte character", "\x82\xA0z", "\x82\xA0Z", true},
        {"katakana compared exactly", "\xB1", "\xB2", false},
        {"different letters", "abc", "abd", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // EqualTextFolded takes one length for both texts, so a row with unequal sizes would read
        // past the shorter one.
        ASSERT_EQ(row.a.size(), row.b.size());
        EXPECT_EQ(EqualTextFolded(Bytes(row.a), Bytes(row.b), Length(row.a)), row.equal);
    }
}

// Blanks are spaces and carriage returns, removed at both ends but not inside. Text of blanks
// alone equals the empty word.
TEST(SjisCompare, TrimmedTextIsTheWordWithBlanksAround)
{
    struct Row { std::string text; const char* word; bool equal; };
    const Row rows[] = {
        {"  Card \r", "card", true}, {"card", "card", true}, {"cards", "card", false},
        {"car", "card", false}, {" \r ", "", true}, {"x card", "card", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text + "|" + row.word);
        EXPECT_EQ(TrimmedTextEqualsC(Bytes(row.text), Length(row.text), row.word), row.equal);
        // The same row is tried with the word as a Pascal string, so the two forms cannot drift
        // apart.
        EXPECT_EQ(TrimmedTextEqualsPascal(Bytes(row.text), Length(row.text), MakePascal(row.word)), row.equal);
    }
}

// The first argument ends in a zero and the second carries its length; a common beginning is not
// enough, whichever side is longer.
TEST(SjisCompare, PascalAgainstZeroEndedTextNeedsTheSameLength)
{
    EXPECT_TRUE(PascalEqualsCFolded("Stack", MakePascal("STACK")));
    EXPECT_FALSE(PascalEqualsCFolded("Stacks", MakePascal("STACK")));
    EXPECT_FALSE(PascalEqualsCFolded("Sta", MakePascal("STACK")));
}

// The answer is exactly -1, 0 or 1. "ab" and "ABC" agree over two folded bytes, so the shorter
// comes first. Folding decides before order does, which makes 0x8E and 'E' equal.
TEST(SjisCompare, FoldedOrderPutsAPrefixFirst)
{
    struct Row { std::string a; std::string b; int16_t order; };
    const Row rows[] = {{"ab", "ABC", -1}, {"ABC", "ab", 1}, {"abc", "ABC", 0}, {"b", "A", 1},
                        {"\x8E", "E", 0}, {"", "", 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + "|" + row.b);
        EXPECT_EQ(ComparePascalFolded(MakePascal(row.a), MakePascal(row.b)), row.order);
    }
}

// 0x80 is no lead byte, so it stands alone in front of 'V' and folds to 'A'. In the double-byte
// row the second bytes would fold together as letters, and the names must still differ.
TEST(SjisCompare, PartNamesMatchFoldedButDoubleByteExactly)
{
    struct Row { const char* name; std::string stored; std::string given; bool match; };
    const Row rows[] = {
        {"accented capital given plain", "\x80VE", "AVE", true},
        {"case", "Home", "HOME", true},
        {"two empty names", "", "", true},
        {"length differs", "Home", "Hom", false},
        {"double-byte exactly", "\x82\x61", "\x82\x41", false},
        {"katakana exactly", "\xB1", "\xB1", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(NameMatchesFolded(Bytes(row.stored), Length(row.stored), MakePascal(row.given)), row.match);
    }
}

namespace {

// Searches a text held with one zero byte past its end, as callers give it.
int32_t Find(const std::string& text, std::string_view pattern, bool exact, bool backwards, bool anywhere)
{
    // The range ends before the zero that std::string keeps behind its text, so reading the byte
    // at the end to look for a separator stays inside the string.
    const uint8_t* begin = Bytes(text);
    const uint8_t* end = begin + text.size();
    const TestPascal key = MakePascal(pattern);
    // A backward search takes its bounds in reverse, starting at the end and stopping at the
    // beginning. The result is still the first byte of the match.
    const uint8_t* found = backwards ? FindPattern(end, begin, key, exact, true, anywhere)
                                     : FindPattern(begin, end, key, exact, false, anywhere);
    return found == nullptr ? -1 : static_cast<int32_t>(found - begin);
}

} // namespace

// Unless anywhere is set, a match needs a separator or a text edge on both sides. In "ab xab" the
// backward search therefore passes the later "ab", which follows 'x', and answers 0. In 0x88 0x9F
// 0x9F the pair 0x9F 0x9F begins at a second byte and is no match, even though the bytes agree.
TEST(SjisSearch, FindPatternKeepsWordsAndCharactersWhole)
{
    struct Row { const char* name; std::string text; std::string pattern; bool exact; bool backwards; bool anywhere; int32_t at; };
    const Row rows[] = {
        {"whole word", "x ABC, y", "ABC", false, false, false, 2},
        {"not a whole word", "xABC", "ABC", false, false, false, -1},
        {"anywhere", "xABC", "abc", false, false, true, 1},
        {"folded", "x abc y", "ABC", false, false, false, 2},
        {"exact refuses other case", "x abc y", "ABC", true, false, false, -1},
        {"word at the very end", "x ABC", "ABC", false, false, false, 2},
        // 0x82 0x60: the second byte looks like a separator; the word after
        // the double-byte word is still found.
        {"after a word starting double-byte", "\x82\x60" "ab ABC", "abc", false, false, false, 5},
        {"never at a second byte", "\x82\x82\xA0", "\x82\xA0", false, false, true, -1},
        {"a double-byte pattern after one", "\x82\x82\x82\xA0", "\x82\xA0", false, false, true, 2},
        {"second byte equal to the pattern", "\x88\x9F\x9F", "\x9F\x9F", true, false, true, -1},
        {"mixed pattern folds letters", "a\x82\xA0Z", "\x82\xA0z", false, false, true, 1},
        {"katakana is not a separator", "\xB1" "ABC", "ABC", false, false, false, -1},
        {"backwards finds the last", "ab x ab", "AB", false, true, false, 5},
        {"backwards whole word at the front", "ab xab", "ab", false, true, false, 0},
        {"backwards never at a second byte", "\x82\x82\x82\xA0", "\x82\xA0", true, true, true, 2},
        {"pattern longer than the range", "ab", "abc", false, false, true, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Find(row.text, row.pattern, row.exact, row.backwards, row.anywhere), row.at);
    }
}

TEST(SjisWholeWords, FindPatternAcrossDoubleByteText)
{
    // "card" after Japanese text: a lead byte is not a separator, so only
    // the occurrence after the space is a whole word.
    const std::string text = std::string("\x83\x4A\x81\x5B\x83\x68" "card \x82\xCC card") + '\0';
    // The first "card" starts at 6, right behind three double-byte characters, and the second at
    // 14 behind a space. The whole-word search must pass the first; the search anywhere stops at
    // it. The end leaves out the zero added to the text.
    const uint8_t* begin = Bytes(text);
    const uint8_t* end = begin + text.size() - 1;
    const uint8_t* found = FindPattern(begin, end, MakePascal("CARD"), false, false, false);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found - begin, 14);
    EXPECT_EQ(FindPattern(begin, end, MakePascal("CARD"), false, false, true) - begin, 6);
}

// The modes are bytewise, folded through the table byte by byte, and folded by walking characters.
// Text that may hold double-byte characters needs the walk, since the table makes 0x82 0x61 and
// 0x82 0x41 equal.
TEST(SjisSearch, ComparisonModes)
{
    EXPECT_TRUE(CompareByMode(Bytes("abc"), Bytes("abc"), 3, kCompareExact));
    EXPECT_FALSE(CompareByMode(Bytes("abc"), Bytes("ABC"), 3, kCompareExact));
    EXPECT_TRUE(CompareByMode(Bytes("abc"), Bytes("ABC"), 3, kCompareTableFolded));
    // The table alone folds the second byte of a double-byte character too.
    EXPECT_TRUE(CompareByMode(Bytes("\x82\x61"), Bytes("\x82\x41"), 2, kCompareTableFolded));
    EXPECT_FALSE(CompareByMode(Bytes("\x82\x61"), Bytes("\x82\x41"), 2, kCompareWalkFolded));
}

// Offsets 3 and 4 both hold 0x82, first as a lead byte and then as a second byte, so the value
// alone cannot decide. The walk has to begin at the start of the text.
TEST(SjisPositions, TrailBytesAreFoundByWalkingFromTheStart)
{
    const std::string text = "a\x82\xA0\x82\x82" "b";
    const uint8_t* start = Bytes(text);
    const bool trail[] = {false, false, true, false, true, false};
    for (int offset = 0; offset < 6; ++offset) {
        SCOPED_TRACE(offset);
        EXPECT_EQ(IsTrailByteAt(start, start + offset), trail[offset]);
        EXPECT_EQ(IsInsideDoubleByte(start, offset), trail[offset]);
        // Pascal positions count from 1, as byte 0 is the length, hence the offset plus one.
        EXPECT_EQ(IsTrailByteInPascal(MakePascal(text), static_cast<int16_t>(offset + 1)), trail[offset]);
    }
    EXPECT_FALSE(IsDoubleByteBefore(start, 0));
    EXPECT_FALSE(IsDoubleByteBefore(start, 1));
    // Offset 2 lies inside the character that began at 1, and it still counts as having a
    // double-byte character before it. Offsets 3 and 5 come right after such a character.
    EXPECT_TRUE(IsDoubleByteBefore(start, 2));
    EXPECT_TRUE(IsDoubleByteBefore(start, 3));
    EXPECT_TRUE(IsDoubleByteBefore(start, 5));
    EXPECT_FALSE(IsDoubleByteBefore(start, 6));
}

// A katakana with its voiced mark counts as one character: 0x82 0xA0, then 0xB6 0xDE, then 'A'
// make 3 out of five bytes. A character cut by the end still counts, so a lone lead byte gives 1.
TEST(SjisPositions, CountsCharacters)
{
    const std::string text = "\x82\xA0\xB6\xDE" "A";
    const uint8_t* start = Bytes(text);
    EXPECT_EQ(CountCharactersBetween(start, start + 5), 3);
    EXPECT_EQ(CountCharacters(start, start + 5), 3);
    EXPECT_EQ(CountCharactersBetween(start, start + 1), 1);
    EXPECT_EQ(CountCharactersBetween(start, start + 3), 2);
    // A katakana whose voiced mark lies past the end counts alone.
    EXPECT_EQ(CountCharactersBetween(start + 2, start + 3), 1);
}

// Both numbers go in as limits and come out as results. When the characters run out, bytes becomes
// the number used and chars keeps its value: 2 characters take 4 bytes. When the bytes run out,
// chars becomes what is still missing: 5 bytes hold 3 of 9, leaving 6. If both end together chars
// is kept, and if the byte limit splits a character the answer is false and both stay.
TEST(SjisPositions, BytesForCharacters)
{
    const std::string text = "\x82\xA0\xB6\xDE" "AB";
    struct Row { const char* name; int32_t bytes; int32_t chars; bool answer; int32_t bytesAfter; int32_t charsAfter; };
    const Row rows[] = {
        {"characters run out first", 6, 2, true, 4, 2},
        {"bytes run out exactly", 5, 9, true, 5, 6},
        {"straddles the byte count", 1, 3, false, 1, 3},
        {"both at once", 6, 4, true, 6, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int32_t bytes = row.bytes;
        int32_t chars = row.chars;
        EXPECT_EQ(CountBytesForCharacters(Bytes(text), &bytes, &chars), row.answer);
        EXPECT_EQ(bytes, row.bytesAfter);
        EXPECT_EQ(chars, row.charsAfter);
    }
}

// Katakana is a single byte, so it does not make a text double-byte, yet it is a kind of its own
// beside lead bytes and the rest. Two characters of one kind do not differ, whatever their values.
TEST(SjisPositions, KindsOfCharacters)
{
    EXPECT_TRUE(HasDoubleByte(Bytes("ab\x82\xA0"), 4));
    EXPECT_FALSE(HasDoubleByte(Bytes("ab\xB1"), 3));
    struct Row { std::string a; std::string b; bool differ; };
    const Row rows[] = {{"\x82", "\x88", false}, {"\xB1", "\xB2", false}, {"\x82", "\xB1", true},
                        {"a", "\x82", true}, {"\xB1", "a", true}, {"a", "b", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + "|" + row.b);
        EXPECT_EQ(CharKindsDiffer(Bytes(row.a), Bytes(row.b)), row.differ);
    }
}
