/*
 * Covers the functions that build, edit and convert Pascal strings, which hold their length in the
 * first byte and so at most 255 characters. Inputs come from MakePascal and results are compared
 * through PascalText; many tests run a table of rows through one body, with SCOPED_TRACE telling
 * which row failed. The cases centre on what is cut when a text does not fit. The conversions that
 * answer a static buffer are valid only until the next such call, which has a test of its own.
 */
#include "core/bytes/pascal_string.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/core/bytes/text_fixture.h"

TEST(PascalBuilding, CopiesAndAppendsCutToTheMaximum)
{
    struct Row { const char* name; std::string start; std::string added; int16_t maximum; std::string result; };
    // The maximum counts characters without the length byte. With 250 characters and a maximum of
    // 255, five of the ten added ones fit. In the last row the string is already over the maximum;
    // it gets nothing added but is not shortened either.
    const Row rows[] = {
        {"copy with maximum 0 is empty", "", "abc", 0, ""},
        {"copy cut to maximum", "", "abcdef", 3, "abc"},
        {"append fits", "ab", "cd", 255, "abcd"},
        {"append 10 onto 250 keeps 5", std::string(250, 'x'), "0123456789", 255, std::string(250, 'x') + "01234"},
        {"append without room", "abcd", "ef", 4, "abcd"},
        {"append over a maximum below the length", "abcdef", "g", 3, "abcdef"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestPascal text = MakePascal(row.start);
        const TestPascal added = MakePascal(row.added);
        // An empty start selects the copy, so an append row needs some text to start with.
        if (row.start.empty()) {
            CopyPascal(added, text, row.maximum);
        } else {
            AppendPascal(added, text, row.maximum);
        }
        EXPECT_EQ(PascalText(text), row.result);
    }
}

TEST(PascalBuilding, AppendCharOnAFullStringOnlySetsTheMaximumLength)
{
    TestPascal text = MakePascal("abcdef");
    // Unlike AppendPascal, this cuts a string that is over the maximum: six characters become four
    // and the 'x' is dropped. With a maximum of 5 there is then room for it.
    AppendCharToPascal('x', text, 4);
    EXPECT_EQ(PascalText(text), "abcd");
    AppendCharToPascal('x', text, 5);
    EXPECT_EQ(PascalText(text), "abcdx");
}

TEST(PascalBuilding, AppendsZeroEndedTextAndBytesUntil255)
{
    TestPascal text = MakePascal(std::string(250, 'a'));
    AppendCToPascal("0123456789", text);
    EXPECT_EQ(PascalText(text), std::string(250, 'a') + "01234");
    TestPascal bytes = MakePascal(std::string(253, 'b'));
    AppendBytesToPascal(Bytes("xyz"), 3, bytes);
    EXPECT_EQ(PascalText(bytes), std::string(253, 'b') + "xy");
}

TEST(PascalBuilding, InsertsACharacter)
{
    struct Row { const char* name; std::string start; int16_t offset; int16_t maximum; std::string result; };
    const std::string full(255, 'f');
    // The characters from the offset on move up by one, and whatever passes the maximum falls off
    // the end. With offset and maximum both 4 there is no place for the new character, so nothing
    // changes.
    const Row rows[] = {
        {"in the middle", "abcd", 2, 255, "abXcd"},
        {"at the front", "abcd", 0, 255, "Xabcd"},
        {"at the end", "abcd", 4, 255, "abcdX"},
        {"full string drops its last", "abcd", 1, 4, "aXbc"},
        {"full 255 at offset 0", full, 0, 255, "X" + full.substr(0, 254)},
        {"offset at the maximum does nothing", "abcd", 4, 4, "abcd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestPascal text = MakePascal(row.start);
        InsertCharIntoPascal('X', text, row.offset, row.maximum);
        EXPECT_EQ(PascalText(text), row.result);
    }
}

TEST(PascalBuilding, InsertsAStringCuttingTheInsertedPartThenTheTail)
{
    struct Row { const char* name; std::string start; std::string inserted; int16_t offset; int16_t maximum; std::string result; };
    // The inserted text has first claim on the room after the offset. With offset 2 and maximum 5
    // there are three places: "cd" leaves one for the tail, while "cdxyz" is cut to "cdx" and
    // leaves none.
    const Row rows[] = {
        {"fits", "abef", "cd", 2, 255, "abcdef"},
        {"tail cut", "abef", "cd", 2, 5, "abcde"},
        {"inserted cut, tail lost", "abef", "cdxyz", 2, 5, "abcdx"},
        {"at the end", "ab", "cd", 2, 255, "abcd"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TestPascal text = MakePascal(row.start);
        InsertPascal(MakePascal(row.inserted), text, row.offset, row.maximum);
        EXPECT_EQ(PascalText(text), row.result);
    }
}

TEST(PascalBuilding, InsertsAStringIntoItself)
{
    TestPascal text = MakePascal("abc");
    // Source and destination are the same bytes, so the inserted text must be taken as it was
    // before the tail moved over it.
    InsertPascal(text, text, 1, 255);
    EXPECT_EQ(PascalText(text), "aabcbc");
}

TEST(PascalBuilding, DeletesCharactersAfterAnOffset)
{
    struct Row { int16_t offset; int16_t count; std::string result; };
    // The offset is the number of characters kept in front: {1, 2} removes b and c. A count past
    // the end stops there, and a zero or negative count or an offset at the end removes nothing.
    const Row rows[] = {{1, 2, "adef"}, {0, 6, ""}, {2, 0, "abcdef"}, {3, -1, "abcdef"}, {4, 9, "abcd"}, {6, 1, "abcdef"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.offset) + "," + std::to_string(row.count));
        TestPascal text = MakePascal("abcdef");
        DeleteFromPascal(text, row.offset, row.count);
        EXPECT_EQ(PascalText(text), row.result);
    }
}

TEST(PascalBuilding, WritesIntegersInDecimal)
{
    struct Row { int32_t value; std::string text; };
    // INT32_MIN has no positive counterpart in 32 bits, so its digits cannot be had by simply
    // negating it.
    const Row rows[] = {{0, "0"}, {7, "7"}, {-305, "-305"}, {2147483647, "2147483647"}, {INT32_MIN, "-2147483648"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TestPascal text;
        IntegerToPascal(row.value, text);
        EXPECT_EQ(PascalText(text), row.text);
    }
}

TEST(PascalBuilding, EveryDigitOfAnAppendedIntegerObeysTheMaximum)
{
    TestPascal text = MakePascal("ab");
    // Three places are left, and the minus sign uses one of them, so the digits 1 and 2 fit.
    AppendIntegerToPascal(-12345, text, 5);
    EXPECT_EQ(PascalText(text), "ab-12");
}

TEST(PascalBuilding, PointsAndRectanglesAreWrittenHorizontalFirst)
{
    TestPascal text;
    // The structure starts with top and left, but the text gives left before top and right before
    // bottom.
    RectToText(CoordRect{10, 20, 30, 40}, text);
    EXPECT_EQ(PascalText(text), "20,10,40,30");
    PointToText(CoordPoint{-5, 7}, text);
    EXPECT_EQ(PascalText(text), "7,-5");
}

TEST(PascalBuilding, MakesStringsOfOneCharacterAndOfACode)
{
    TestPascal text;
    CharToPascal('q', text);
    EXPECT_EQ(PascalText(text), "q");
    uint32_t code;
    // The zero byte in the code is left out, so the string has three characters.
    std::memcpy(&code, "T\0XT", 4);
    CodeToPascal(code, text);
    EXPECT_EQ(PascalText(text), "TXT");
}

TEST(PascalBuilding, QuotesAndUnquotes)
{
    TestPascal text = MakePascal("abc");
    QuotePascal(text);
    EXPECT_EQ(PascalText(text), "\"abc\"");
    EXPECT_TRUE(UnquotePascal(text));
    EXPECT_EQ(PascalText(text), "abc");

    struct Row { std::string text; bool unquoted; };
    // A single quote is both first and last character, yet is not a pair; two quotes are the
    // shortest text that can be unquoted.
    const Row rows[] = {{"\"", false}, {"\"\"", true}, {"\"a", false}, {"a\"", false}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        TestPascal quoted = MakePascal(row.text);
        EXPECT_EQ(UnquotePascal(quoted), row.unquoted);
    }
    TestPascal enclosed = MakePascal("x");
    EncloseInChar(enclosed, '*');
    EXPECT_EQ(PascalText(enclosed), "*x*");
}

TEST(PascalConversion, ZeroEndedTextToPascalIsCut)
{
    const std::string long300(300, 'z');
    EXPECT_EQ(PascalText(CToStaticPascal(long300.c_str())), std::string(255, 'z'));
    TestPascal text;
    CToPascal("hello", text);
    EXPECT_EQ(PascalText(text), "hello");
    // This limit includes the length byte, so 4 leaves three characters.
    CToPascalLimited("hello", text, 4);
    EXPECT_EQ(PascalText(text), "hel");
    // A limit above 256 does not help: the length byte still stops at 255.
    CToPascalLimited(long300.c_str(), text, 1000);
    EXPECT_EQ(text[0], 255);
}

TEST(PascalConversion, PascalToZeroEndedText)
{
    EXPECT_STREQ(PascalToStaticC(MakePascal("abc")), "abc");
    char buffer[4];
    EXPECT_STREQ(PascalToCBuffer(MakePascal("abcdef"), buffer, sizeof buffer), "abc");
    // A buffer of one byte has room for the ending zero alone.
    char one[1] = {'x'};
    PascalToCBuffer(MakePascal("abc"), one, 1);
    EXPECT_EQ(one[0], '\0');
    char copied[8];
    CopyToCLimited(Bytes("abcdef"), 6, copied, 8);
    EXPECT_STREQ(copied, "abcdef");
    uint8_t line[4];
    // The return takes the last of the four places and no zero follows, so the bytes are compared
    // with memcmp.
    CopyLineWithReturn(Bytes("abcdef"), 6, line, 4);
    EXPECT_EQ(std::memcmp(line, "abc\r", 4), 0);
}

TEST(PascalConversion, LinesAndBytesToPascal)
{
    TestPascal text;
    // The line ends at the return, and the spaces before it are dropped while the inner one stays.
    LineToPascal(Bytes("ab c  \rnext"), text);
    EXPECT_EQ(PascalText(text), "ab c");
    const std::string noReturn(400, 'n');
    LineToPascal(Bytes(noReturn), text);
    EXPECT_EQ(text[0], 255);
    // 256 would become 0 if merely stored in the length byte, so it has to be cut first.
    const std::string many(256, 'm');
    BytesToPascal(Bytes(many), 256, text);
    EXPECT_EQ(text[0], 255);
    BytesToPascal(Bytes("xyz"), 2, text);
    EXPECT_EQ(PascalText(text), "xy");
    // An empty text may have no bytes: its address is not read.
    BytesToPascal(nullptr, 0, text);
    EXPECT_EQ(text[0], 0);
}

TEST(PascalConversion, PadsToAWidth)
{
    uint8_t field[6];
    // Answers the characters taken, not the width; the rest is filled with spaces, with neither
    // length byte nor ending zero.
    EXPECT_EQ(PascalToPadded(MakePascal("abc"), field, 6), 3);
    EXPECT_EQ(std::memcmp(field, "abc   ", 6), 0);
    EXPECT_EQ(PascalToPadded(MakePascal("abcdefgh"), field, 6), 6);
    EXPECT_EQ(std::memcmp(field, "abcdef", 6), 0);
}

TEST(PascalConversion, FirstAndLastCharacters)
{
    // -1 lies outside the byte values 0 to 255, so it cannot be mistaken for a character. For the
    // same reason 0xE0 must come back as a positive number.
    EXPECT_EQ(FirstCharOf(MakePascal("")), -1);
    EXPECT_EQ(LastCharOf(MakePascal("")), -1);
    EXPECT_EQ(FirstCharOf(MakePascal("\xE0z")), 0xE0);
    EXPECT_EQ(LastCharOf(MakePascal("\xE0z")), 'z');
    EXPECT_EQ(CStringLength("four"), 4);
}

TEST(PascalConversion, TheSharedBuffersAreOverwrittenByTheNextCall)
{
    const uint8_t* first = CToStaticPascal("one");
    const uint8_t* second = CToStaticPascal("two");
    // Both calls answer the same address, so a caller who needs the first text must copy it before
    // the second call.
    EXPECT_EQ(first, second);
    EXPECT_EQ(PascalText(first), "two");
    EXPECT_NE(StaticScratchBuffer(), nullptr);
    EXPECT_NE(static_cast<void*>(StaticScratchBuffer()), static_cast<void*>(PascalToStaticC(MakePascal("x"))));
}

TEST(PascalSpaces, TrimsAndRemovesSpaces)
{
    TestPascal text = MakePascal("  a b  ");
    TrimTrailingSpaces(text);
    EXPECT_EQ(PascalText(text), "  a b");
    TrimLeadingSpaces(text);
    EXPECT_EQ(PascalText(text), "a b");
    TestPascal face = MakePascal(" MS  Gothic ");
    RemoveAllSpaces(face);
    EXPECT_EQ(PascalText(face), "MSGothic");
    // With spaces alone the count has to stop at 0 and not run on before the first byte.
    EXPECT_EQ(CountWithoutTrailingSpaces(Bytes("   "), 3), 0);
    TestPascal blank = MakePascal("   ");
    TrimLeadingSpaces(blank);
    EXPECT_EQ(blank[0], 0);
}
