/*
 * Checks the conversion between calendar fields and an unsigned 32-bit count of seconds, the
 * written forms of dates and times, the collation weights and the mapping of country codes. The
 * helpers build the format and names records in memory, so each expected text follows from what
 * the test itself set and not from a settings file. A typical row goes from calendar fields to
 * seconds through Seconds, then through a formatter into a Pascal string, which is turned back
 * into ordinary text for the comparison.
 */
#include "core/numbers/dates.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/numbers/intl_records.h"
#include "tests/core/bytes/text_fixture.h"

namespace {

// The weekday is passed as 0 for every date, so the counts expected below come from the other six
// fields alone.
uint32_t Seconds(int16_t year, int16_t month, int16_t day, int16_t hour = 0, int16_t minute = 0, int16_t second = 0)
{
    uint32_t seconds;
    DateToSeconds(DateTimeRecord{year, month, day, hour, minute, second, 0}, &seconds);
    return seconds;
}

// Clears the whole field first, so a shorter text ends in zero bytes and nothing of an earlier
// value stays: "AM" in a width of 4 becomes A, M, 0, 0. The copy has no bound of its own, so the
// text must not be longer than the width.
void SetField(uint8_t* field, std::string_view text, size_t width)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), text.size());
}

// Stores a length byte, the characters, then spaces up to 16 bytes. That leaves room for 15
// characters, and a longer name would run into the next field.
void SetName(uint8_t (&field)[16], std::string_view name)
{
    std::memset(field, ' ', sizeof field);
    field[0] = static_cast<uint8_t>(name.size());
    std::memcpy(field + 1, name.data(), name.size());
}

IntlFormatRecord FormatRecord()
{
    IntlFormatRecord format{};
    format.dateSeparator = '/';
    format.timeSeparator = ':';
    // With these bits set, hours, minutes and seconds are written with two digits.
    // TimesInBothCycles later clears them and gets 9:5:9 in place of 09:05:09.
    format.timeFormat = 0xF0;
    SetField(format.morningSuffix, "AM", 4);
    SetField(format.eveningSuffix, "PM", 4);
    return format;
}

IntlNamesRecord NamesRecord()
{
    IntlNamesRecord names{};
    const char* days[7] = {"\x93\xfa\x97\x6a\x93\xfa", "\x8c\x8e\x97\x6a\x93\xfa", "\x89\xce\x97\x6a\x93\xfa",
                           "\x90\x85\x97\x6a\x93\xfa", "\x96\xd8\x97\x6a\x93\xfa", "\x8b\xe0\x97\x6a\x93\xfa",
                           "\x93\x79\x97\x6a\x93\xfa"};
    // Weekdays count from 1 for Sunday while the array counts from 0, so Tuesday, weekday 3, is
    // entry 2.
    for (int i = 0; i < 7; ++i) {
        SetName(names.dayNames[i], days[i]);
    }
    for (int i = 0; i < 12; ++i) {
        SetName(names.monthNames[i], std::to_string(i + 1));
    }
    names.longDateOrder = kLongYearFirst;
    // The length counts bytes: the abbreviated forms below keep two bytes of a name, such as "Tu"
    // of "Tuesday".
    names.abbreviationLength = 2;
    SetField(names.afterYear, "\x94\x4e ", 4);
    SetField(names.afterMonth, "\x8c\x8e ", 4);
    SetField(names.afterDay, "\x93\xfa ", 4);
    return names;
}

std::string Date(uint32_t seconds, int16_t form, const IntlFormatRecord& format, const IntlNamesRecord& names)
{
    TestPascal out;
    FormatDateFromRecords(seconds, form, format, names, out);
    return PascalText(out);
}

std::string Time(uint32_t seconds, bool withSeconds, const IntlFormatRecord& format)
{
    TestPascal out;
    FormatTimeFromRecord(seconds, withSeconds, format, out);
    return PascalText(out);
}

} // namespace

TEST(Dates, SecondsCountFrom1904)
{
    EXPECT_EQ(Seconds(1904, 1, 1), 0u);
    // 1904 is a leap year, so 1 March is 31 + 29 = 60 days in, and 60 times 86,400 is 5,184,000.
    EXPECT_EQ(Seconds(1904, 3, 1), 5184000u);
    EXPECT_EQ(Seconds(1905, 1, 1), 86400u * 366);
    EXPECT_EQ(Seconds(1904, 1, 2, 1, 2, 3), 86400u + 3723);
    // This is the last second an unsigned 32-bit count can hold: 49,710 whole days and 23,295
    // seconds, which is 6:28:15.
    EXPECT_EQ(Seconds(2040, 2, 6, 6, 28, 15), 0xFFFFFFFFu);
}

TEST(Dates, SecondsBackToDates)
{
    struct Row { int16_t year; int16_t month; int16_t day; int16_t hour; int16_t minute; int16_t second; int16_t weekday; };
    // The rows sit on the edges: the first day, the day after a leap year ends, leap days, the
    // last second of a year, 1 March of a leap year and the highest count. The last column is the
    // weekday, from 1 for Sunday to 7 for Saturday.
    const Row rows[] = {
        {1904, 1, 1, 0, 0, 0, 6},      {1905, 1, 1, 0, 0, 0, 1},    {2000, 2, 29, 12, 0, 0, 3},
        {1999, 12, 31, 23, 59, 59, 6}, {1995, 3, 7, 13, 5, 9, 3},   {1908, 2, 29, 0, 0, 0, 7},
        {1907, 12, 31, 0, 0, 0, 3},    {2040, 2, 6, 6, 28, 15, 2},  {1996, 3, 1, 0, 0, 0, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.year) + "-" + std::to_string(row.month) + "-" + std::to_string(row.day));
        DateTimeRecord date{};
        const uint32_t seconds = Seconds(row.year, row.month, row.day, row.hour, row.minute, row.second);
        // The answer is the number of whole days since 1 January 1904, so 1 January 1905 gives 366
        // whatever the time of day.
        EXPECT_EQ(SecondsToDate(seconds, &date), static_cast<int32_t>(seconds / 86400));
        EXPECT_EQ(date.year, row.year);
        EXPECT_EQ(date.month, row.month);
        EXPECT_EQ(date.day, row.day);
        EXPECT_EQ(date.hour, row.hour);
        EXPECT_EQ(date.minute, row.minute);
        EXPECT_EQ(date.second, row.second);
        EXPECT_EQ(date.weekday, row.weekday);
    }
}

TEST(DateForms, ShortDatesFollowTheOrderAndFlags)
{
    const uint32_t seconds = Seconds(1995, 3, 7);
    const IntlNamesRecord names = NamesRecord();
    struct Row { uint8_t order; uint8_t flags; std::string text; };
    // Each flag acts on one part only: in the last row just the day is padded, giving 07/3/95.
    // Order 1 puts the day first.
    const Row rows[] = {
        {kYearMonthDay, kCenturyShown | kMonthLeadingZero | kDayLeadingZero, "1995/03/07"},
        {kYearMonthDay, 0, "95/3/7"},
        {kMonthDayYear, 0, "3/7/95"},
        {1, kDayLeadingZero, "07/3/95"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        IntlFormatRecord format = FormatRecord();
        format.dateOrder = row.order;
        format.shortDateFormat = row.flags;
        EXPECT_EQ(Date(seconds, kShortDate, format, names), row.text);
    }
    IntlFormatRecord format = FormatRecord();
    format.dateOrder = kYearMonthDay;
    // Without the century the year still has two digits, so 2005 becomes 05 while the month and
    // day stay unpadded.
    EXPECT_EQ(Date(Seconds(2005, 1, 2), kShortDate, format, names), "05/1/2");
}

TEST(DateForms, LongAndAbbreviatedDatesUseTheNames)
{
    const uint32_t seconds = Seconds(1995, 3, 7);
    const IntlFormatRecord format = FormatRecord();
    IntlNamesRecord names = NamesRecord();
    // 1995 year 3 month 7 day, Tuesday.
    EXPECT_EQ(Date(seconds, kLongDate, format, names),
              "1995\x94\x4e 3\x8c\x8e 7\x93\xfa \x89\xce\x97\x6a\x93\xfa");
    // The abbreviated form cuts the day name to two bytes and puts it in parentheses.
    EXPECT_EQ(Date(seconds, kAbbreviatedDate, format, names), "1995\x94\x4e 3\x8c\x8e 7\x93\xfa (\x89\xce)");

    names.longDateOrder = kLongMonthFirst;
    names.dayLeadingZero = kTwoDigitDay;
    // The empty text wipes the suffix set by NamesRecord, so the year runs straight into the day
    // name below.
    SetField(names.afterYear, "", 4);
    SetField(names.afterMonth, " ", 4);
    SetField(names.afterDay, ", ", 4);
    SetField(names.beforeDate, "<<", 4);
    SetField(names.afterDate, "!", 4);
    SetName(names.monthNames[2], "March");
    SetName(names.dayNames[2], "Tuesday");
    // The parts come out as beforeDate, month, afterMonth, day, afterDay, year, the empty
    // afterYear, day name and afterDate.
    EXPECT_EQ(Date(seconds, kLongDate, format, names), "<<March 07, 1995Tuesday!");
    EXPECT_EQ(Date(seconds, kAbbreviatedDate, format, names), "<<Ma 07, 1995(Tu)!");
    names.longDateOrder = 75;
    // Order 75 writes day, month, year. Each suffix moves with its part: the comma still follows
    // the day and the space still follows the month.
    EXPECT_EQ(Date(seconds, kLongDate, format, names), "<<07, March 1995Tuesday!");
}

TEST(DateForms, TimesInBothCycles)
{
    IntlFormatRecord format = FormatRecord();
    struct Row { uint8_t cycle; int16_t hour; int16_t minute; bool withSeconds; std::string text; };
    // The twelve-hour cycle writes the hour modulo 12, so noon and midnight are both 00 and only
    // the suffix tells them apart. In the 24-hour rows the suffix is empty, but the space in front
    // of it is still written.
    const Row rows[] = {
        {kTwelveHour, 13, 5, false, "01:05 PM"},
        {kTwelveHour, 12, 0, false, "00:00 PM"},
        {kTwelveHour, 0, 0, false, "00:00 AM"},
        {kTwelveHour, 11, 59, true, "11:59:09 AM"},
        {kTwentyFourHour, 13, 5, false, "13:05 "},
        {kTwentyFourHour, 9, 5, true, "09:05:09 "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        format.timeCycle = row.cycle;
        EXPECT_EQ(Time(Seconds(1995, 3, 7, row.hour, row.minute, 9), row.withSeconds, format), row.text);
    }
    format.timeCycle = kTwentyFourHour;
    format.timeFormat = 0;
    SetField(format.hourSuffixes, "h", 8);
    EXPECT_EQ(Time(Seconds(1995, 3, 7, 9, 5, 9), true, format), "9:5:9 h");
}

TEST(Collation, AccentedLettersWeighAsTheirCapitals)
{
    struct Row { std::string a; std::string b; int16_t order; };
    // Case and accents carry no weight, a prefix sorts before the longer text, and 0x80 falls
    // between B and D. Two bytes without a letter weight, such as 0x9B and 0x9C, still differ.
    const Row rows[] = {
        {"\x82", "e", 0}, {"\x82", "E", 0}, {"abc", "ABC", 0}, {"ab", "abc", -1}, {"abc", "ab", 1},
        {"a", "b", -1}, {"\xA4", "n", 0}, {"\x9B", "\x9C", -1}, {"B", "\x80", -1}, {"D", "\x80", 1}, {"", "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.a + "|" + row.b);
        const int32_t lengthA = static_cast<int32_t>(row.a.size());
        const int32_t lengthB = static_cast<int32_t>(row.b.size());
        EXPECT_EQ(CollateCompare(Bytes(row.a), Bytes(row.b), lengthA, lengthB), row.order);
        EXPECT_EQ(CollateOrder(Bytes(row.a), Bytes(row.b), lengthA, lengthB), row.order);
        // CollateDiffers must agree with the other two about equality, though it gives no
        // direction.
        EXPECT_EQ(CollateDiffers(Bytes(row.a), Bytes(row.b), lengthA, lengthB), row.order != 0);
    }
    EXPECT_EQ(CollationTable()[0x98], 'Y');
    EXPECT_EQ(CollationTable()[0xA7], 'O');
    EXPECT_EQ(CollationTable()[0xA8], 0xA8);
}

TEST(CountryToRegion, MapsTheCountryCodes)
{
    struct Row { int16_t country; int16_t region; };
    // The region is in the high byte, so 49 gives region 3 as 0x0300. The codes 81, 1 and -1 all
    // answer 0.
    const Row rows[] = {{2, 0x0B00}, {31, 0x0500}, {44, 0x0200}, {49, 0x0300}, {351, 0x0A00},
                        {358, 0x1100}, {81, 0}, {1, 0}, {-1, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.country);
        EXPECT_EQ(CountryToRegion(row.country), row.region);
    }
}

TEST(DateText, AppendHelpers)
{
    TestPascal text = MakePascal("");
    // The three calls append 07, 7 and 12: the flag pads only a number below ten.
    AppendTwoDigits(7, text, true);
    AppendTwoDigits(7, text, false);
    AppendTwoDigits(12, text, true);
    EXPECT_EQ(PascalText(text), "07712");
    // Copying stops at the zero byte even though the limit is 4, so the z is left out.
    const uint8_t affix[4] = {'a', 'b', 0, 'z'};
    AppendUpTo(text, 4, affix);
    EXPECT_EQ(PascalText(text), "07712ab");
    AppendNameCut(MakePascal("Monday"), text, 3);
    // A negative limit keeps the whole name, where 3 cut "Monday" to "Mon".
    AppendNameCut(MakePascal("X"), text, -1);
    EXPECT_EQ(PascalText(text), "07712abMonX");
}
