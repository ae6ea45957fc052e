/*
 * Checks the helpers that compare, search, copy and move counted Pascal strings and plain byte
 * ranges. The tests share no state, so their order does not matter; the fixture's MakePascal and
 * Bytes turn literals into arguments. Pascal searches count positions from 1 and give 0 for no
 * match, while byte searches count from 0 and give -1.
 */
#include "core/bytes/pascal_string.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/core/bytes/text_fixture.h"

TEST(PascalCompare, EqualityNeedsTheSameLengthAndBytes)
{
    struct Row { std::string a; std::string b; bool equal; };
    const Row rows[] = {{"", "", true}, {"abc", "abc", true}, {"abc", "abd", false}, {"abc", "ab", false},
                        {"Abc", "abc", false}, {"abcde", "abcdf", false}, {"abcdefghi", "abcdefghi", true}};
    // All three equality functions have to give the same answer for each pair.
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + "|" + row.b);
        EXPECT_EQ(EqualPascal(MakePascal(row.a), MakePascal(row.b)), row.equal);
        EXPECT_EQ(EqualPascalText(MakePascal(row.a), MakePascal(row.b)), row.equal);
        EXPECT_EQ(EqualPascalBlock(MakePascal(row.a), MakePascal(row.b)), row.equal);
    }
}

TEST(PascalCompare, OrderIsTheUnsignedDifferenceThenTheLengths)
{
    struct Row { std::string a; std::string b; int16_t order; };
    // The result is a difference, not just a sign: "ab" against "abcd" gives 2 - 4 = -2, and byte
    // 0x80 counts as 128, above "A".
    const Row rows[] = {{"abc", "abc", 0}, {"abc", "abd", -1}, {"b", "a", 1}, {"ab", "abcd", -2},
                        {"\x80", "A", 0x80 - 0x41}, {"abcd", "ab", 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + "|" + row.b);
        EXPECT_EQ(ComparePascal(MakePascal(row.a), MakePascal(row.b)), row.order);
    }
}

TEST(ByteCompare, RangesCompareAsSignedBytes)
{
    EXPECT_TRUE(EqualBytes("abcdefg", "abcdefg", 7));
    EXPECT_FALSE(EqualBytes("abcdefg", "abcdefh", 7));
    // The count is in bytes but whole words are compared, so the odd seventh byte is ignored.
    // EqualLongs instead counts in units of four bytes.
    EXPECT_TRUE(EqualWords("abcdefg", "abcdefh", 7));
    EXPECT_FALSE(EqualWords("abcdefg", "abcdxfg", 7));
    EXPECT_TRUE(EqualLongs("abcdefgh", "abcdefgX", 1));
    EXPECT_FALSE(EqualLongs("abcdefgh", "abcdefgX", 2));
    EXPECT_EQ(CompareBytes("abc", "abc", 3), 0);
    EXPECT_EQ(CompareBytes("abc", "abd", 3), -1);
    // As signed bytes 0x80 is -128 and 0xFF is -1, the reverse of the Pascal order.
    EXPECT_EQ(CompareBytes("\x80", "\x00", 1), -1);
    EXPECT_EQ(CompareBytes("\x01", "\xFF", 1), 1);
}

TEST(ByteSearch, FindsCharactersAndBytes)
{
    const TestPascal text = MakePascal("a:b:c");
    EXPECT_EQ(FindCharInPascal(':', text, 0), 2);
    // Passing the last position found continues the search behind it.
    EXPECT_EQ(FindCharInPascal(':', text, 2), 4);
    EXPECT_EQ(FindCharInPascal(':', text, 4), 0);
    EXPECT_EQ(FindLastCharInPascal(':', text), 4);
    EXPECT_EQ(FindLastCharInPascal('x', text), 0);

    EXPECT_EQ(FindByte(Bytes("abc"), 'c', 3), 2);
    EXPECT_EQ(FindByte(Bytes("abc"), 'c', 2), -1);
    // The result is the offset of the pair's second byte.
    EXPECT_EQ(FindBytePair(Bytes("A\r\n"), '\r', '\n', 3), 2);
    EXPECT_EQ(FindBytePair(Bytes("\r\n"), '\r', '\n', 1), -1);
    EXPECT_EQ(FindBytePair(Bytes("\n\r"), '\r', '\n', 2), -1);
    EXPECT_EQ(FindByteAtMost(Bytes("zyx a"), ' ', 5), 3);
    EXPECT_EQ(FindByteAtMost(Bytes("zyx"), ' ', 3), -1);
    EXPECT_EQ(CommonPrefixLength(Bytes("abcd"), Bytes("abxd"), 4), 2);
    EXPECT_EQ(CommonPrefixLength(Bytes("abcd"), Bytes("abcd"), 4), 4);
    EXPECT_EQ(CountLeadingBytes(Bytes("000120"), '0', 6), 3);
}

TEST(ByteRanges, CopyIfDifferentReportsAChange)
{
    uint8_t destination[6] = {'a', 'b', 'c', 'd', 0, 0};
    EXPECT_FALSE(CopyIfDifferent(Bytes("abcd"), destination, 4));
    EXPECT_TRUE(CopyIfDifferent(Bytes("abce"), destination, 4));
    EXPECT_EQ(destination[3], 'e');
    EXPECT_FALSE(CopyIfDifferent(destination, destination, 4));
}

TEST(ByteRanges, AnOddCopyClearsANonZeroPadByte)
{
    uint8_t destination[4] = {'a', 'b', 'c', '!'};
    // The three bytes already match, so clearing the pad byte alone counts as a change.
    EXPECT_TRUE(CopyIfDifferent(Bytes("abc"), destination, 3));
    EXPECT_EQ(destination[3], 0);
    EXPECT_FALSE(CopyIfDifferent(Bytes("abc"), destination, 3));
}

TEST(ByteRanges, ShiftsRightAndSwaps)
{
    uint8_t field[6] = {'4', '2', 0, 0, 0, 0};
    ShiftRightAndFill(field, 2, 4, ' ');
    EXPECT_EQ(std::string(reinterpret_cast<char*>(field), 6), "    42");
    uint8_t a[4] = {'a', 'b', 'c', 'd'};
    uint8_t b[4] = {'w', 'x', 'y', 'z'};
    // An odd count is rounded up: the fourth bytes change places too, so both buffers need room
    // for them.
    SwapBytes(a, b, 3);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a), 4), "wxyz");
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), 4), "abcd");
}
