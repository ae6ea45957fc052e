// The chart's text helpers: value names, style lists, list items and number
// texts, number texts cut to a width, and text inside data blocks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "plugins/chart/chart_text.h"

namespace qrvchart {
namespace {

// Upper and lower case are alike, but a name has to match whole: "grays" finds nothing, nor does
// "line" where "linestyle" exists. A failed lookup gives -1, since 0 is a real value, as the
// orientation table shows.
TEST(ChartText, ValueNamesAreFoldedAndSynonymsShareAValue) {
    const ValueName* colors = ValueNames(kColorNames);
    EXPECT_EQ(ValueOfName(colors, "gray"), 14);
    EXPECT_EQ(ValueOfName(colors, "GREY"), 15);
    EXPECT_EQ(ValueOfName(colors, "lightGrey"), 23);
    EXPECT_EQ(ValueOfName(colors, "grays"), -1);
    EXPECT_EQ(ValueOfName(colors, ""), -1);
    const ValueName* styles = ValueNames(kStyleNames);
    EXPECT_EQ(ValueOfName(styles, "etched"), 3);
    // Going back from a value gives one name even where several lead to it: "etched" gives 3, but
    // 3 gives "shadow". A value without a name gives an empty text, not a null pointer.
    EXPECT_STREQ(NameForValue(styles, 3), "shadow");
    EXPECT_STREQ(NameForValue(styles, 4), "");
    EXPECT_EQ(ValueOfName(ValueNames(kChartStyleNames), "linestyle"), 1);
    EXPECT_EQ(ValueOfName(ValueNames(kChartStyleNames), "line"), -1);
    EXPECT_STREQ(NameForValue(ValueNames(kEffectNames), 3), "threeD");
    EXPECT_EQ(ValueOfName(ValueNames(kEffectNames), "3d"), 3);
    EXPECT_EQ(ValueOfName(ValueNames(kOrientationNames), "v"), 1);
    EXPECT_STREQ(NameForValue(ValueNames(kOrientationNames), 0), "horizontal");
    EXPECT_EQ(ValueOfName(ValueNames(kPieStyleNames), "withLegend"), 3);
    EXPECT_STREQ(NameForValue(ValueNames(kPieStyleNames), 0), "");
}

// Each style adds its own bit, so "condense, extend" is 32 + 64 = 96. "plain" clears what came
// before it: in "bold, plain, italic" only italic's 2 is left. An item may run on past the style
// name, as in "boldface", but an empty item or a trailing blank spoils the whole list. -1 is kept
// apart from 0, which means plain.
TEST(ChartText, StyleListsGiveTheirBitsOrMinusOne) {
    const struct {
        const char* text;
        int bits;
    } cases[] = {
        {"bold, italic", 3},
        {"bold, italic ", -1},
        {"Plain", 0},
        {"bold,italic,underline", 7},
        {"  outline shadow", 24},
        {"boldface", 1},
        {"condense, extend", 96},
        {"bold, plain, italic", 2},
        {"bold,,italic", -1},
        {"bold,", -1},
        {"", -1},
        {"bol", -1},
        {"heavy", -1},
    };
    for (const auto& c : cases) EXPECT_EQ(ParseTextStyleList(c.text), c.bits) << '"' << c.text << '"';
    EXPECT_EQ(StyleBitsToText(0), "plain");
    EXPECT_EQ(StyleBitsToText(3), "bold, italic");
    EXPECT_EQ(StyleBitsToText(0x7F), "bold, italic, underline, outline, shadow, condense, extend");
    // 0x55 is 1 + 4 + 16 + 64, every other style, so the text written for a set of bits has to
    // parse back to the same set.
    EXPECT_EQ(ParseTextStyleList(StyleBitsToText(0x55)), 0x55);
}

TEST(ChartText, ListItemsAndNumberTexts) {
    // Items count from 1 and lose the blanks around them. An empty item between two commas is
    // found with an empty text, while a blank list has no items at all.
    const struct {
        const char* text;
        int item;
        bool found;
        const char* expected;
    } items[] = {
        {"  12, 7", 1, true, "12"}, {"12, 7 ", 2, true, "7"}, {"a,,c", 2, true, ""},
        {"12, 7", 3, false, ""},    {"", 1, false, ""},       {"   ", 1, false, ""},
        {"x", 0, false, ""},
    };
    for (const auto& c : items) {
        // For an item found empty, this start value shows that the function really wrote the
        // result.
        std::string out = "unset";
        EXPECT_EQ(GetListItem(c.text, c.item, &out), c.found) << c.text << " item " << c.item;
        if (c.found) {
            EXPECT_EQ(out, c.expected) << c.text;
        }
    }
    // Blanks and returns may surround the number and follow its sign. A lone point counts as 0,
    // but a lone sign or an empty text fails, as do an exponent, a second point and a comma.
    const struct {
        const char* text;
        bool parses;
        double value;
    } numbers[] = {
        {"12", true, 12},       {" \r-3.25 ", true, -3.25}, {"+ 4", true, 4},    {"- 0.5", true, -0.5},
        {".", true, 0},         {"7.", true, 7},            {".5", true, 0.5},  {"5 \r ", true, 5},
        {"5 x", false, 0},      {"1e3", false, 0},          {"", false, 0},     {"-", false, 0},
        {"1.2.3", false, 0},    {"abc", false, 0},          {"12,7", false, 0},
    };
    for (const auto& c : numbers) {
        double out = -99;
        EXPECT_EQ(ParseNumberText(c.text, std::strlen(c.text), &out), c.parses) << '"' << c.text << '"';
        if (c.parses) {
            EXPECT_DOUBLE_EQ(out, c.value) << c.text;
        }
    }
    // The count bounds the text: what lies after it is not read.
    double out = 0;
    EXPECT_TRUE(ParseNumberText("42x", 2, &out));
    EXPECT_EQ(out, 42);
}

TEST(ChartText, CellTextsAsNumbers) {
    // Only the first list item is read, so "12, 7" gives 12 here although ParseNumberText takes no
    // comma. The view with an explicit count of 8 keeps the zero byte and the four characters
    // after it in the input.
    const struct {
        std::string_view text;
        bool number;
        double value;
    } cases[] = {
        {"12, 7", true, 12}, {" 7 ", true, 7}, {"abc", false, 0}, {"", false, 0},
        {std::string_view("3.5\0junk", 8), true, 3.5},  // the text ends at its zero byte
    };
    for (const auto& c : cases) {
        double out = 0;
        EXPECT_EQ(CellTextNumber(c.text.data(), c.text.size(), &out), c.number) << c.text;
        if (c.number) {
            EXPECT_EQ(out, c.value) << c.text;
        }
    }
    // Only the first 255 characters count.
    std::string longCell(300, ' ');
    longCell[280] = '9';
    double out = 0;
    EXPECT_FALSE(CellTextNumber(longCell.data(), longCell.size(), &out));
    // Index 200 lies inside the first 255 characters. The 9 at 280 is still in the text, yet the
    // result is 4.
    longCell[200] = '4';
    EXPECT_TRUE(CellTextNumber(longCell.data(), longCell.size(), &out));
    EXPECT_EQ(out, 4);
}

TEST(ChartText, NumberTextsLoseTrailingZerosAndDecimalsThatDoNotFit) {
    // Zeros go from the end until another character stops them, and a point left at the end goes
    // too. Nothing looks for a point first, so "10" becomes "1": the input should carry decimals.
    // A lone "0" stays.
    const struct {
        const char* text;
        const char* expected;
    } strips[] = {
        {"12.5000000000000", "12.5"}, {"100.0000000000000", "100"}, {"0", "0"},
        {"0.0000000000000", "0"},     {"10", "1"},                  {"", ""},
    };
    for (const auto& c : strips) {
        char text[32];
        std::strcpy(text, c.text);
        StripTrailingZeros(text);
        EXPECT_STREQ(text, c.expected) << c.text;
    }

    // Ten units a character.
    const MeasureText tenEach = [](const char*, int32_t count) { return count * 10; };
    // At 29 units two characters fit, "3.", and the bare point is then dropped as well. The
    // whole-number part is never shortened: "42" stays even with a limit of 0. A final point goes
    // even where there is room for it.
    const struct {
        const char* text;
        int32_t limit;
        const char* expected;
    } cuts[] = {
        {"3.14159", 40, "3.14"}, {"3.14159", 29, "3"}, {"3.14159", 30, "3.1"}, {"3.14159", 500, "3.14159"},
        {"42", 0, "42"},         {"42.", 100, "42"},   {"-12.75", 55, "-12.7"},
    };
    for (const auto& c : cuts) {
        char text[32];
        std::strcpy(text, c.text);
        CutDecimalsToFit(text, c.limit, tenEach);
        EXPECT_STREQ(text, c.expected) << c.text << " in " << c.limit;
    }
    EXPECT_EQ(FitChars(35, "abcdef", tenEach), 3);
    EXPECT_EQ(FitChars(100, "abcdef", tenEach), 6);
    EXPECT_EQ(FitChars(5, "abcdef", tenEach), 0);
    EXPECT_EQ(FitChars(100, "", tenEach), 0);
}

// A Pascal string keeps its length in one byte, so 300 characters are cut to 255 and the last one
// kept stands at index 255.
TEST(ChartText, DataBlockTexts) {
    char buffer[320];
    std::memset(buffer, 'q', 300);
    buffer[300] = '\0';
    const uint8_t* pascal = CToPascalStringClamped(buffer);
    EXPECT_EQ(pascal[0], 255);
    EXPECT_EQ(pascal[1], 'q');
    EXPECT_EQ(pascal[255], 'q');
    char empty[4] = "";
    EXPECT_EQ(CToPascalStringClamped(empty)[0], 0);
    char shortText[8] = "ab";
    const uint8_t* abc = CToPascalStringClamped(shortText);
    EXPECT_EQ(abc[0], 2);
    EXPECT_EQ(std::memcmp(abc + 1, "ab", 2), 0);

    EXPECT_EQ(RoundUpToEven(0), 0u);
    EXPECT_EQ(RoundUpToEven(7), 8u);
    EXPECT_EQ(RoundUpToEven(8), 8u);

    // The search gives the index of the return, or the limit if there is none. Blanks at the start
    // of the line are added to the counter, not stored over it: 10 + 2 = 12.
    const uint8_t lines[] = {' ', ' ', 'a', 'b', '\r', ' ', 'c'};
    int32_t blanks = 10;
    EXPECT_EQ(FindLineEnd(lines, 0, &blanks, 7), 4);
    EXPECT_EQ(blanks, 12);
    blanks = 0;
    EXPECT_EQ(FindLineEnd(lines, 5, &blanks, 7), 7);
    EXPECT_EQ(blanks, 1);
    blanks = 0;
    EXPECT_EQ(FindLineEnd(lines, 7, &blanks, 7), 7);
    // A start beyond the limit gives the limit and leaves the counter alone.
    EXPECT_EQ(FindLineEnd(lines, 6, &blanks, 3), 3);
    EXPECT_EQ(blanks, 0);
}

}  // namespace
}  // namespace qrvchart
