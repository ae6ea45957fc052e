/*
 * Fixes the behaviour of number parsing, number formatting and the small real and fixed-point
 * helpers, mostly through tables of rows. The parsers take bytes with a length and answer whether
 * the text was accepted; the formatters write into a buffer or Pascal string, and stars stand for
 * a number that does not fit. The logarithm helper answers a pointer to a result that its next
 * call overwrites, so a value must be read before calling again.
 */
#include "core/numbers/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/core/bytes/text_fixture.h"

namespace {

int32_t Length(std::string_view text)
{
    return static_cast<int32_t>(text.size());
}

} // namespace

TEST(ParseInteger, AcceptsTheSystemsGrammarOnly)
{
    struct Row { std::string text; bool accepted; int32_t value; };
    // Spaces and carriage returns may surround the number, and a space may follow the minus, but
    // not stand between digits. A plus is refused. The range is the same on both sides, so
    // -2147483648 is refused although it fits 32 bits.
    const Row rows[] = {
        {" - 42 ", true, -42},
        {"\r17\r", true, 17},
        {"0", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483647", true, -2147483647},
        {"+5", false, 0},
        {"4 2", false, 0},
        {"2147483648", false, 0},
        {"-2147483648", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"12a", false, 0},
        {"1.0", false, 0},
        {"99999999999", false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE("\"" + row.text + "\"");
        int32_t value = 12345;
        EXPECT_EQ(ParseInteger(Bytes(row.text), Length(row.text), &value), row.accepted);
        // The value is checked only for accepted text, so nothing is promised about the output
        // after a refusal.
        if (row.accepted) {
            EXPECT_EQ(value, row.value);
        }
    }
}

TEST(ParseReal, AcceptsTheSystemsGrammarOnly)
{
    struct Row { std::string text; bool accepted; double value; };
    // Unlike the integer grammar this one takes a plus. Digits may be missing before the point but
    // not after it, and exponents are refused.
    const Row rows[] = {
        {".5", true, 0.5},
        {"+1.25", true, 1.25},
        {" - 3.5\r", true, -3.5},
        {"42", true, 42},
        {"-.25", true, -0.25},
        {"5.", false, 0},
        {"1e3", false, 0},
        {".", false, 0},
        {"", false, 0},
        {"1.2.3", false, 0},
        {"+", false, 0},
        {"1 2", false, 0},
        // Long fractions (found by tests/fuzz/numbers_fuzz): 400 digits made
        // infinity over infinity, 40,000 wrapped the digit count.
        {"0.5" + std::string(400, '0'), true, 0.5},
        {"-2." + std::string(500, '9'), true, -3},
        {"0." + std::string(40000, '0') + "1", true, 0},
    };
    for (const Row& row : rows) {
        // The trace shows 40 characters at most, as one row is over 40,000 long.
        SCOPED_TRACE("\"" + row.text.substr(0, 40) + "\"");
        double value = -99;
        EXPECT_EQ(ParseReal(Bytes(row.text), Length(row.text), &value), row.accepted);
        if (row.accepted) {
            // The comparison allows for rounding, and 500 nines after -2. come out as -3. The last
            // row lies far below the smallest double, so it is accepted as 0.
            EXPECT_DOUBLE_EQ(value, row.value);
        }
    }
}

TEST(PowerOfTen, MultipliesUpFromOne)
{
    EXPECT_EQ(*PowerOfTen(0), 1.0);
    // A negative exponent multiplies zero times and so answers 1, not a fraction.
    EXPECT_EQ(*PowerOfTen(-3), 1.0);
    EXPECT_EQ(*PowerOfTen(3), 1000.0);
}

namespace {

// Fills the buffer with # first, so any byte the formatter failed to write shows up in the text. A
// negative answer means stars across the whole width, so that many bytes are read back. The buffer
// of 300 bytes has to exceed the widest row, which is 255.
std::string Fixed(double value, int16_t width, int16_t decimals, uint8_t fill, int16_t* answer)
{
    uint8_t buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    *answer = FormatFixed(value, buffer, width, decimals, fill);
    const int length = *answer < 0 ? width : *answer;
    return std::string(reinterpret_cast<char*>(buffer), length);
}

} // namespace

TEST(FormatFixed, WritesRoundedDigitsOrFillsTheWidthWithStars)
{
    struct Row { double value; int16_t width; int16_t decimals; uint8_t fill; std::string text; int16_t answer; };
    // A fill of 0 means no padding, and the answer is then the length of the digits. Any other
    // fill pads on the left up to the width, even before the sign, as in 00-2.5. A value that
    // rounds to zero loses its minus, and 0.5 with two decimals needs four characters, so a width
    // of 3 gives stars.
    const Row rows[] = {
        {0.05, 10, 2, 0, "0.05", 4},
        {0, 10, 2, 0, "0.00", 4},
        {-1234.567, 10, 1, 0, "-1234.6", 7},
        {123456, 4, 0, 0, "****", -1},
        {-0.001, 10, 2, 0, "0.00", 4},
        {7, 5, 0, ' ', "    7", 5},
        {-2.5, 6, 1, '0', "00-2.5", 6},
        {1e70, 6, 0, 0, "******", -1},
        {0.5, 3, 2, 0, "***", -1},
        // Found by tests/fuzz/numbers_fuzz: past 127 characters the digits were cut.
        {1e22, 255, 110, 0, "1" + std::string(22, '0') + "." + std::string(110, '0'), 134},
        {-0.25, 200, 150, 0, "-0.25" + std::string(148, '0'), 153},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        int16_t answer;
        EXPECT_EQ(Fixed(row.value, row.width, row.decimals, row.fill, &answer), row.text);
        EXPECT_EQ(answer, row.answer);
    }
}

TEST(FormatReal, DropsTrailingZerosAndPadsTheIntegerPart)
{
    struct Row { double value; int16_t minimum; int16_t decimals; bool keepZeros; bool zeroPad; std::string text; };
    // The minimum counts integer digits only: -7.25 with 3 becomes -007.25, the sign standing
    // outside. Dropping zeros also drops a point with nothing behind it, so 2.0 becomes 2.
    const Row rows[] = {
        {2.5, 1, 3, false, false, "2.5"},
        {2.0, 1, 3, false, false, "2"},
        {2.5, 1, 3, true, false, "2.500"},
        {7.25, 3, 2, false, true, "007.25"},
        {-7.25, 3, 2, false, true, "-007.25"},
        {10, 1, 0, false, false, "10"},
        {1234.5, 3, 1, false, true, "1234.5"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        TestPascal out;
        FormatReal(row.value, out, row.minimum, row.decimals, row.keepZeros, row.zeroPad, 0, 40);
        EXPECT_EQ(PascalText(out), row.text);
    }
    TestPascal stars;
    // The last argument is the widest text allowed; six digits do not fit into 3, so three stars
    // are written.
    FormatReal(123456, stars, 1, 0, false, false, 0, 3);
    EXPECT_EQ(PascalText(stars), "***");
}

TEST(RealText, ThirteenDecimalsAndAZeroByte)
{
    char buffer[256];
    // One digit, the point and thirteen decimals make 15 characters.
    EXPECT_EQ(RealToCString(1.5, buffer), 15);
    EXPECT_STREQ(buffer, "1.5000000000000");
    // Too large: the width of stars still leaves room for the zero byte.
    EXPECT_EQ(RealToCString(1e80, buffer), 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    TestPascal text;
    RealToPascal(-0.25, text);
    EXPECT_EQ(PascalText(text), "-0.2500000000000");
}

TEST(IntegerText, DigitsWidthsAndHex)
{
    TestPascal text;
    EXPECT_EQ(PascalText(UnsignedToPascal(0, text)), "0");
    EXPECT_EQ(PascalText(UnsignedToPascal(4294967295u, text)), "4294967295");
    // The count of digits both cuts and pads: 2 keeps the low digits 2B, while 6 puts zeros in
    // front.
    EXPECT_EQ(PascalText(HexDigits(0x1A2B, 2, text)), "2B");
    EXPECT_EQ(PascalText(HexDigits(0x1A2B, 6, text)), "001A2B");

    struct Row { int32_t value; int16_t width; std::string text; };
    // A positive width is the total length, but a negative one is the number of fill characters:
    // 42 with -3 gets three spaces and is five long. Digits are never cut, so -42 stays whole in a
    // width of 2.
    const Row rows[] = {{42, 5, "   42"}, {-42, 2, "-42"}, {42, -3, "   42"}, {-2147483647 - 1, 0, "-2147483648"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        uint8_t buffer[32];
        const int16_t length = FormatIntegerInWidth(buffer, row.value, row.width, ' ');
        EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), length), row.text);
    }
}

// Widths that overflowed the padding (found by tests/fuzz/numbers_fuzz):
// -32768 padded by a negative count and wrote past every buffer.
TEST(IntegerText, TheWidestNegativeWidthsKeepASixteenBitLength)
{
    struct Row { int32_t value; int16_t width; int16_t length; };
    // 32,768 fill characters and one digit would make 32,769, which a signed 16-bit length cannot
    // hold, so the answer stops at 32,767. The last row, 32,000 + 2, still fits.
    const Row rows[] = {{7, -32768, 32767}, {-2147483647 - 1, -32767, 32767}, {42, -32000, 32002}};
    static uint8_t buffer[32800];
    for (const Row& row : rows) {
        SCOPED_TRACE(row.width);
        std::memset(buffer, 0, sizeof buffer);
        ASSERT_EQ(FormatIntegerInWidth(buffer, row.value, row.width, '*'), row.length);
        EXPECT_EQ(buffer[0], '*');
        EXPECT_EQ(buffer[row.length], 0) << "nothing past the answered length";
        // The last digit must survive, so it is the fill that is shortened. The remainder is taken
        // before the absolute value because the lowest 32-bit number has no positive counterpart.
        EXPECT_EQ(buffer[row.length - 1], '0' + std::abs(row.value % 10));
    }
}

TEST(ClampOrWrap, WrapsByTheTruncatingRemainder)
{
    struct Row { int32_t value; int32_t low; int32_t high; bool wrap; int16_t result; };
    // Wrapping takes the remainder by the size of the range: 5 in 1 to 4 gives 1, and 13 in 0 to
    // 11 gives 13 % 12 = 1. A value already in range stays, so 4 remains 4 and does not become 0.
    // The value 0 answers 0 even though the range starts at 1.
    const Row rows[] = {{5, 1, 4, true, 1}, {6, 1, 4, true, 2}, {0, 1, 4, true, 0}, {4, 1, 4, true, 4}, {13, 0, 11, true, 1},
                        {5, 1, 4, false, 4}, {-3, 1, 4, false, 1}, {2, 1, 4, false, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(ClampOrWrap(row.value, row.low, row.high, row.wrap), row.result);
    }
}

TEST(RealHelpers, AnswerTheSharedReal)
{
    EXPECT_DOUBLE_EQ(*Log2(8), 3);
    EXPECT_DOUBLE_EQ(*Exp2(10), 1024);
    EXPECT_DOUBLE_EQ(*Compound(0.1, 2), 1.21);
    // At a rate of zero the formula would divide zero by zero, so the answer is the number of
    // periods.
    EXPECT_DOUBLE_EQ(*Annuity(0, 12), 12);
    EXPECT_NEAR(*Annuity(0.1, 2), (1 - 1 / 1.21) / 0.1, 1e-12);
    // Halves round away from zero on both sides.
    EXPECT_EQ(*RoundReal(2.5), 3);
    EXPECT_EQ(*RoundReal(-2.5), -3);
    EXPECT_EQ(*RoundReal(-2.4), -2);
    EXPECT_DOUBLE_EQ(*Power(2, 0.5), std::sqrt(2.0));
    EXPECT_DOUBLE_EQ(*PowerInt(3, 3), 27);
    const double* first = Log2(2);
    const double* second = Log2(4);
    EXPECT_EQ(first, second);
    // Both pointers lead to the same double, so after Log2(4) the first one reads 2 as well, no
    // longer the 1 of Log2(2).
    EXPECT_EQ(*first, 2);
}

TEST(FixedPoint, RatiosRoundingAndFractions)
{
    // Division by zero answers a limit: the highest value for a positive numerator, 0x80000001 for
    // a negative one or zero.
    EXPECT_EQ(FixedRatio(1, 0), 0x7FFFFFFF);
    EXPECT_EQ(FixedRatio(-1, 0), static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(FixedRatio(0, 0), static_cast<int32_t>(0x80000001u));
    EXPECT_EQ(FixedRatio(1, 2), 0x8000);
    EXPECT_EQ(FixedRatio(-3, 2), -0x18000);
    // In 16.16 the value 0x18000 is 1.5 and rounds up, while 0x17FFF is just below it and rounds
    // down.
    EXPECT_EQ(FixedRound(0x18000), 2);
    EXPECT_EQ(FixedRound(0x17FFF), 1);
    // Here one is 1 << 30, so one times a half gives a half, 1 << 29.
    EXPECT_EQ(FractMultiply(1 << 30, 1 << 29), 1 << 29);
    EXPECT_EQ(FractCos(0), 1 << 30);
    EXPECT_EQ(FractSin(0), 0);
    // pi/2 in 16.16 is 102944: the sine is just below one.
    EXPECT_NEAR(FractSin(102944), 1 << 30, 1 << 16);
}
