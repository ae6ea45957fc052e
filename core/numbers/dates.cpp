// core/numbers/dates.cpp: seconds since 1904 and broken-down dates. Every year
// divisible by 4 is a leap year, which holds from 1904 to 2040.
#include "core/numbers/dates.h"

#include <algorithm>

#include "core/numbers/intl_records.h"

namespace {

// Converts between a second count and calendar fields by plain day arithmetic on four-year blocks
// that start with their leap year. CurrentSeconds feeds the clock's local fields through
// DateToSeconds, and SecondsToDate is the way back, also used by the date and time formatting.
// CountryToRegion stands apart as a table lookup for the settings code.
constexpr int32_t kSecondsPerDay = 86400;
// One leap year and three common ones: 366 + 3 * 365.
constexpr int32_t kDaysPerFourYears = 1461;
// Indexed by month from 1, for a common year; entry 0 is filler. Users add the leap day themselves
// from March on.
constexpr int16_t kDaysBeforeMonth[13] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

} // namespace

void DateToSeconds(const DateTimeRecord& date, uint32_t* seconds)
{
    // A month out of range is taken as the nearest one rather than read past
    // the table.
    const int month = std::clamp<int>(date.month, 1, 12);
    const int32_t years = date.year - 1904;
    // Counts the leap days already past. For 1904, January gives 3 / 4 = 0 and March 4 / 4 = 1;
    // any month of 1905 gives 1.
    const int32_t leapDays = (years + 3 + (month > 2 ? 1 : 0)) / 4;
    const uint32_t days = static_cast<uint32_t>(date.day - 1 + 365 * years + kDaysBeforeMonth[month] + leapDays);
    *seconds = ((days * 24 + static_cast<uint32_t>(date.hour)) * 60 + static_cast<uint32_t>(date.minute)) * 60 +
               static_cast<uint32_t>(date.second);
}

int32_t SecondsToDate(uint32_t seconds, DateTimeRecord* date)
{
    const int32_t days = static_cast<int32_t>(seconds / kSecondsPerDay);
    const int32_t rest = static_cast<int32_t>(seconds % kSecondsPerDay);
    date->hour = static_cast<int16_t>(rest / 3600);
    date->minute = static_cast<int16_t>(rest / 60 % 60);
    date->second = static_cast<int16_t>(rest % 60);
    // Day 0 was a Friday: (0 + 5) % 7 + 1 = 6.
    date->weekday = static_cast<int16_t>((days + 5) % 7 + 1);

    int32_t year = 1904 + days / kDaysPerFourYears * 4;
    int32_t dayOfYear = days % kDaysPerFourYears;
    // The first year of each block is the leap year.
    bool isLeap = true;
    if (dayOfYear >= 366) {
        dayOfYear -= 366;
        year += 1 + dayOfYear / 365;
        dayOfYear %= 365;
        isLeap = false;
    }
    int month = 12;
    auto daysBefore = [&](int m) { return kDaysBeforeMonth[m] + (isLeap && m > 2 ? 1 : 0); };
    // Day 59 of a leap year stops at month 2, because March starts at 59 + 1 = 60; the day is then
    // 59 - 31 + 1 = 29.
    while (month > 1 && daysBefore(month) > dayOfYear) {
        --month;
    }
    date->year = static_cast<int16_t>(year);
    date->month = static_cast<int16_t>(month);
    date->day = static_cast<int16_t>(dayOfYear - daysBefore(month) + 1);
    return days;
}

void CurrentSeconds(uint32_t* seconds)
{
    DateFields now;
    CurrentDateFields(&now);
    // The values must follow the member order of DateTimeRecord.
    const DateTimeRecord date = {now.year, now.month, now.day, now.hour, now.minute, now.second, now.weekday};
    DateToSeconds(date, seconds);
}

int16_t CountryToRegion(int16_t countryCode)
{
    struct Row { int16_t country; int16_t region; };
    static constexpr Row kRegions[] = {{2, 0x0B00},  {31, 0x0500}, {32, 0x0600},  {34, 0x0800},  {39, 0x0400},
                                       {41, 0x1200}, {44, 0x0200}, {45, 0x0900},  {46, 0x0C00},  {49, 0x0300},
                                       {61, 0x0F00}, {351, 0x0A00}, {358, 0x1100}};
    for (const Row& row : kRegions) {
        if (row.country == countryCode) {
            return row.region;
        }
    }
    // An unlisted country gives 0, which callers store like any other region.
    return 0;
}
