// core/numbers/date_forms.cpp: short, long and abbreviated dates and times in the
// forms of the international records.
#include <algorithm>

#include "core/numbers/dates.h"
#include "core/numbers/intl_records.h"
#include "core/bytes/pascal_string.h"

namespace {

// Separators and suffixes hold up to four characters.
constexpr int16_t kAffixLength = 4;

// Expects the letters ShortOrder hands out. Anything other than 'd' or 'm' is taken as the year.
void AppendShortField(uint8_t* out, int field, const DateTimeRecord& date, uint8_t flags)
{
    switch (field) {
    case 'd':
        AppendTwoDigits(date.day, out, (flags & kDayLeadingZero) != 0);
        break;
    case 'm':
        AppendTwoDigits(date.month, out, (flags & kMonthLeadingZero) != 0);
        break;
    default:
        if ((flags & kCenturyShown) != 0) {
            AppendIntegerToPascal(date.year, out, kPascalMaximum);
        } else {
            // The zero is forced here whatever the flags say, so that 2005 gives 2005 % 100 = 5
            // and is written "05".
            AppendTwoDigits(static_cast<int16_t>(date.year % 100), out, true);
        }
        break;
    }
}

// Each element brings its own trailing affix from the record, which is why the caller puts nothing
// between the elements of a long date.
void AppendLongField(uint8_t* out, int field, const DateTimeRecord& date, const IntlNamesRecord& names,
                     bool abbreviated)
{
    switch (field) {
    case 'd':
        // The day's zero depends on one exact value here, not on a flag bit as in the short form.
        AppendTwoDigits(date.day, out, names.dayLeadingZero == kTwoDigitDay);
        AppendUpTo(out, kAffixLength, names.afterDay);
        break;
    case 'm':
        // Months count from 1 and the table from 0, so date.month must be at least 1;
        // SecondsToDate sees to that. The -1 asks AppendNameCut for the whole name.
        AppendNameCut(names.monthNames[date.month - 1], out, abbreviated ? names.abbreviationLength : -1);
        AppendUpTo(out, kAffixLength, names.afterMonth);
        break;
    default:
        AppendIntegerToPascal(date.year, out, kPascalMaximum);
        AppendUpTo(out, kAffixLength, names.afterYear);
        break;
    }
}

// A dateOrder that is neither of the two tested values falls back to day, month, year.
const char* ShortOrder(uint8_t dateOrder)
{
    if (dateOrder == kMonthDayYear) {
        return "mdy";
    }
    return dateOrder == kYearMonthDay ? "ymd" : "dmy";
}

const char* LongOrder(uint8_t longDateOrder)
{
    if (longDateOrder == kLongYearFirst) {
        return "ymd";
    }
    return longDateOrder == kLongMonthFirst ? "mdy" : "dmy";
}

} // namespace

// Nothing here reduces the value to two digits, so a caller that wants only the end of a year
// takes it modulo 100 first.
void AppendTwoDigits(int16_t value, uint8_t* text, bool leadingZero)
{
    if (leadingZero && value >= 0 && value <= 9) {
        AppendCharToPascal('0', text, kPascalMaximum);
    }
    AppendIntegerToPascal(value, text, kPascalMaximum);
}

void AppendUpTo(uint8_t* text, int16_t count, const uint8_t* source)
{
    // The count is tested before the byte is read, because an affix that uses all four of its
    // bytes has no zero after it.
    for (int16_t i = 0; i < count && source[i] != 0; ++i) {
        AppendCharToPascal(source[i], text, kPascalMaximum);
    }
}

void AppendNameCut(const uint8_t* name, uint8_t* text, int16_t maximum)
{
    // The name is cut in a copy of its own, so the characters already in text do not count towards
    // maximum.
    PascalString cut;
    CopyPascal(name, cut, maximum == -1 ? kPascalMaximum : maximum);
    AppendPascal(cut, text, kPascalMaximum);
}

void FormatDateFromRecords(uint32_t seconds, int16_t form, const IntlFormatRecord& format,
                           const IntlNamesRecord& names, uint8_t* out)
{
    DateTimeRecord date;
    SecondsToDate(seconds, &date);
    // The append helpers extend whatever the length byte covers, so the text must be made empty
    // before the first of them runs.
    out[0] = 0;
    if (form == kShortDate) {
        const char* order = ShortOrder(format.dateOrder);
        for (int i = 0; i < 3; ++i) {
            if (i > 0) {
                AppendCharToPascal(format.dateSeparator, out, kPascalMaximum);
            }
            AppendShortField(out, order[i], date, format.shortDateFormat);
        }
        return;
    }
    // Any form other than kShortDate and kAbbreviatedDate comes out as the long date.
    const bool abbreviated = form == kAbbreviatedDate;
    AppendUpTo(out, kAffixLength, names.beforeDate);
    for (const char* field = LongOrder(names.longDateOrder); *field != '\0'; ++field) {
        AppendLongField(out, *field, date, names, abbreviated);
    }
    // The abbreviated weekday stands in parentheses.
    if (abbreviated) {
        AppendCharToPascal('(', out, kPascalMaximum);
        AppendNameCut(names.dayNames[date.weekday - 1], out, names.abbreviationLength);
        AppendCharToPascal(')', out, kPascalMaximum);
    } else {
        AppendNameCut(names.dayNames[date.weekday - 1], out, -1);
    }
    AppendUpTo(out, kAffixLength, names.afterDate);
}

void FormatTimeFromRecord(uint32_t seconds, bool withSeconds, const IntlFormatRecord& format, uint8_t* out)
{
    DateTimeRecord date;
    SecondsToDate(seconds, &date);
    out[0] = 0;
    // Any nonzero cycle value counts as the 12-hour one.
    const bool twelveHour = format.timeCycle != kTwentyFourHour;
    // In the 12-hour cycle noon and midnight both show as 0.
    const int16_t hour = twelveHour ? static_cast<int16_t>(date.hour % 12) : date.hour;
    // At 12:05 with both leading-zero bits set, 12 % 12 = 0 gives "00", and the minutes follow as
    // "05".
    AppendTwoDigits(hour, out, (format.timeFormat & kHourLeadingZero) != 0);
    AppendCharToPascal(format.timeSeparator, out, kPascalMaximum);
    AppendTwoDigits(date.minute, out, (format.timeFormat & kMinuteLeadingZero) != 0);
    if (withSeconds) {
        AppendCharToPascal(format.timeSeparator, out, kPascalMaximum);
        AppendTwoDigits(date.second, out, (format.timeFormat & kSecondLeadingZero) != 0);
    }
    // The space is written even when the suffix turns out to be empty.
    AppendCharToPascal(' ', out, kPascalMaximum);
    // The 24-hour cycle has a suffix too: the first four of the eight hourSuffixes bytes.
    const uint8_t* suffix = format.hourSuffixes;
    if (twelveHour) {
        // This tests the hour of the day, not the reduced one, since 0 and 12 look the same after
        // the modulo.
        suffix = date.hour >= 12 ? format.eveningSuffix : format.morningSuffix;
    }
    AppendUpTo(out, kAffixLength, suffix);
}
