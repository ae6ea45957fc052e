// tests/timed/timer_model_test.cpp: the timer's clock and unit conversions,
// and the text form of its message list, read and written.
#include <gtest/gtest.h>

#include <string>

#include "plugins/timed/qrvtmr_p/timer_model.h"

namespace qrvtmr {
namespace {

TEST(TimerModel, ClockAndUnitConversionsRoundHalvesAwayFromZero) {
    struct Row {
        int64_t value;
        int16_t units;
        int64_t ms;
    };
    // A tick is 1/60 s, so 1 tick is 16.67 ms and reads 17. The sign does not change the rounding:
    // -1 tick gives -17, where the path's ConvertTime gives -16.
    const Row toMs[] = {
        {30, kUnitsTicks, 500},  {1, kUnitsTicks, 17},       {-1, kUnitsTicks, -17},  // 16.67
        {3, kUnitsTicks, 50},    {2, kUnitsSeconds, 2000},   {30, kUnitsMilliseconds, 30},
        {7, 999, 7},  // units that are none of the three count as milliseconds
    };
    for (const Row& row : toMs) EXPECT_EQ(ToMilliseconds(row.value, row.units), row.ms) << row.value;
    struct FromRow {
        int64_t ms;
        int16_t units;
        int64_t value;
    };
    // 25 ms are 25 * 60 / 1000 = 1.5 ticks and go up to 2, while 24 ms are 1.44 and go down to 1.
    // Halves below zero move away from it, so -1500 ms become -2 s.
    const FromRow fromMs[] = {
        {500, kUnitsTicks, 30},     {25, kUnitsTicks, 2},      // 1.5 goes up
        {-25, kUnitsTicks, -2},     {24, kUnitsTicks, 1},      {1500, kUnitsSeconds, 2},
        {1499, kUnitsSeconds, 1},   {-1500, kUnitsSeconds, -2}, {12, kUnitsMilliseconds, 12},
    };
    for (const FromRow& row : fromMs) EXPECT_EQ(FromMilliseconds(row.ms, row.units), row.value) << row.ms;
    // 1/60 s is 16.67 ms: 1 tick reads 17, 2 ticks 33, 3 ticks 50.
    EXPECT_EQ(TicksToMilliseconds(1), 17);
    EXPECT_EQ(TicksToMilliseconds(2), 33);
    EXPECT_EQ(TicksToMilliseconds(120), 2000);
}

TEST(TimerModel, AListReadsItsEntriesAndIgnoresWhatFollowsEachName) {
    // The text covers blanks and tabs around the number and the comma, empty lines, words after a
    // name and a last line without a return. The unit is seconds, so 10 is kept as 10000 ms.
    const MessageListParse parse = ParseMessageList(" \t\r10 ,\tfirst_1 more words\r5,b\r\r  7 , C9", kUnitsSeconds);
    ASSERT_EQ(parse.code, kListParsed);
    ASSERT_EQ(parse.entries.size(), 3u);
    EXPECT_EQ(parse.entries[0].delay, 10000);
    EXPECT_EQ(parse.entries[0].name, "first_1");
    EXPECT_EQ(parse.entries[1].delay, 5000);
    EXPECT_EQ(parse.entries[1].name, "b");
    EXPECT_EQ(parse.entries[2].delay, 7000);
    EXPECT_EQ(parse.entries[2].name, "C9");
    EXPECT_TRUE(ParseMessageList(" \r\t ", kUnitsTicks).entries.empty());
    EXPECT_EQ(ParseMessageList("", kUnitsTicks).code, kListParsed);
    // A zero byte ends the text.
    EXPECT_EQ(ParseMessageList(std::string("5,a\r\0" "x", 6), kUnitsTicks).entries.size(), 1u);
}

TEST(TimerModel, ListSyntaxErrorsAnswerTheirCodesAndItems) {
    // One entry more than the 16 a list may hold.
    std::string seventeen;
    for (int k = 0; k < 17; ++k) seventeen += std::to_string(k) + ",m" + std::to_string(k) + "\r";
    std::string sixteen;
    // Every entry has the same name, so the later check that this list parses also shows that
    // repeated names are accepted.
    for (int k = 0; k < 16; ++k) sixteen += std::to_string(k) + ",m\r";
    struct Row {
        std::string text;
        MessageListCode code;
        int16_t item;
    };
    // The order of the checks shows in the rows: a stray x after sixteen entries is reported as a
    // missing number, not as one entry too many. A minus sign does not start a number. As seconds,
    // 2147484 makes 2147484000 ms, just above the 32-bit limit of 2147483647.
    const Row rows[] = {
        {"5 Ping", kListNoComma, 2},
        {"5", kListNoComma, 2},
        {"Ping, 5", kListNoNumber, 3},
        {"5,a\r-3,b", kListNoNumber, 3},
        {"5, 9lives", kListNameNotLetter, 4},
        {"5,", kListNameNotLetter, 4},
        {"5, " + std::string(65, 'n'), kListNameTooLong, 5},
        {seventeen, kListTooMany, 6},
        {sixteen + "x", kListNoNumber, 3},
        // Eleven digits: far past what 32 bits of milliseconds hold.
        {"12345678901, a", kListBadDelay, 1},
        {"2147484, a", kListBadDelay, 1},  // in seconds, 2147484000 ms
    };
    for (const Row& row : rows) {
        const MessageListParse parse = ParseMessageList(row.text, kUnitsSeconds);
        EXPECT_EQ(parse.code, row.code) << row.text;
        // An error drops the entries already read too, as in the row whose first line, 5,a, is
        // good.
        EXPECT_TRUE(parse.entries.empty()) << row.text;
        EXPECT_EQ(MessageListErrorItem(parse.code), row.item) << row.text;
    }
    // 64 characters is the longest name accepted; the row above with 65 is refused.
    EXPECT_EQ(ParseMessageList("5, " + std::string(64, 'n'), kUnitsSeconds).code, kListParsed);
    EXPECT_EQ(ParseMessageList(sixteen, kUnitsSeconds).entries.size(), 16u);
    EXPECT_EQ(ParseMessageList("2147483647, a", kUnitsMilliseconds).entries.at(0).delay, 2147483647);
    // The limit applies to the delay in milliseconds, so the number refused above as seconds is
    // accepted here.
    EXPECT_EQ(ParseMessageList("2147484, a", kUnitsMilliseconds).code, kListParsed);
}

TEST(TimerModel, TheFormattedListHoldsEveryEntryInTheUnits) {
    // The delay goes through milliseconds and back: 5 ticks are kept as 83 ms, which are 4.98
    // ticks and round to 5. The writer adds the blank after the comma and the closing return.
    EXPECT_EQ(FormatMessageList(ParseMessageList("5,Ping", kUnitsTicks).entries, kUnitsTicks), "5, Ping\r");
    const std::vector<TimerListEntry> entries = {{2000, "a"}, {25, "b"}};
    EXPECT_EQ(FormatMessageList(entries, kUnitsTicks), "120, a\r2, b\r");
    // Coarse units lose short delays: 25 ms are 0.025 s and come out as 0.
    EXPECT_EQ(FormatMessageList(entries, kUnitsSeconds), "2, a\r0, b\r");
    EXPECT_EQ(FormatMessageList(entries, kUnitsMilliseconds), "2000, a\r25, b\r");
    EXPECT_EQ(FormatMessageList({}, kUnitsTicks), "");

    // Sixteen long names make a text far past 255 characters; all of it
    // reads back.
    std::vector<TimerListEntry> longNames;
    // Each name has the full 64 characters and differs only in the last one, so a name cut short
    // by even one character would fail the comparison.
    for (int k = 0; k < 16; ++k) longNames.push_back({k * 1000, std::string(63, 'a') + static_cast<char>('a' + k)});
    const std::string text = FormatMessageList(longNames, kUnitsMilliseconds);
    EXPECT_GT(text.size(), 1000u);
    const MessageListParse back = ParseMessageList(text, kUnitsMilliseconds);
    ASSERT_EQ(back.code, kListParsed);
    ASSERT_EQ(back.entries.size(), 16u);
    for (int k = 0; k < 16; ++k) {
        EXPECT_EQ(back.entries[k].name, longNames[k].name);
        EXPECT_EQ(back.entries[k].delay, longNames[k].delay);
    }
}

}  // namespace
}  // namespace qrvtmr
