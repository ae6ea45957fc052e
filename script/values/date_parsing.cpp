// script/values/date_parsing.cpp: reading date and time texts. A text is one
// number of seconds, seven numbers joined by commas, or a free form of
// names and numbers ordered by the long-date order, with a time of day
// before or after the date.
#include <algorithm>
#include <cstring>

#include "core/numbers/intl_records.h"
#include "core/sjis/sjis_text.h"
#include "script/values/date_texts.h"

namespace {

// Turns a date text into seconds, with 0 as the answer for a text it cannot read. ParseDateTime
// tries the forms in turn, each on its own copy of a DateCursor, so a failed form leaves nothing
// consumed for the next. The comma and free forms fill a DateParts, which PartsToSeconds checks
// for range and converts. The small readers share one habit: they work on a trial cursor and store
// it back only on success.
constexpr uint8_t kNonBreakingBlank = 0xCA;
// The second kanji of a Japanese weekday name, which ends it.
constexpr uint8_t kWeekdayKanji[] = {0x97, 0x6A};
constexpr int64_t kSecondsPerDay = 86400;

// Field codes of the long-date order.
constexpr int kDayField = 0;
constexpr int kWeekdayField = 1;
constexpr int kMonthField = 2;
constexpr int kYearField = 3;

// Number kinds.
constexpr int kSignedWithin31Bits = 0;
constexpr int kUnsigned32Bits = 1;
constexpr int kSignedWithMinus = 2;

// at is the offset of the next unread byte, from 0 to length. Copying the struct is how a reader
// saves its place and goes back to it.
struct DateCursor {
    const uint8_t* text;
    int32_t length;
    int32_t at;
};

bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Blanks, line ends and double-byte characters between the parts of a
// date; a parenthesis ends the run once stepped over. False at the end.
bool SkipDateSeparators(DateCursor& cursor) {
    while (cursor.at < cursor.length) {
        const uint8_t byte = cursor.text[cursor.at];
        if (byte == ' ' || byte == '\t' || byte == '\r' || byte == kNonBreakingBlank) {
            ++cursor.at;
            continue;
        }
        if (byte == '(' || byte == ')') {
            ++cursor.at;
            return cursor.at < cursor.length;
        }
        if (IsDbcsLeadByte(byte) && cursor.at + 1 < cursor.length) {
            // A double-byte character directly followed by the weekday kanji is left unread, so
            // that a weekday name can still be matched from its first character.
            const bool endsWeekday = cursor.at + 3 < cursor.length && cursor.text[cursor.at + 2] == kWeekdayKanji[0] &&
                                     cursor.text[cursor.at + 3] == kWeekdayKanji[1];
            if (endsWeekday) return true;
            cursor.at += 2;
            continue;
        }
        return true;
    }
    return false;
}

// Leading separators are skipped, and the cursor moves only when a number is read. A minus sign
// counts only for kSignedWithMinus and only directly before a digit.
bool ParseDateNumber(DateCursor& cursor, int64_t* value, int kind) {
    DateCursor trial = cursor;
    if (!SkipDateSeparators(trial)) return false;
    bool negative = false;
    if (kind == kSignedWithMinus && trial.text[trial.at] == '-' && trial.at + 1 < trial.length &&
        IsDigit(trial.text[trial.at + 1])) {
        negative = true;
        ++trial.at;
    }
    if (trial.at >= trial.length || !IsDigit(trial.text[trial.at])) return false;
    // Another digit is refused once the number has reached the limit, so it cannot overflow. With
    // 214748363 the largest number read is 2147483629, with 429496728 it is 4294967279. A longer
    // number fails as a whole; it is not cut short.
    const int64_t limit = kind == kUnsigned32Bits ? 429496728 : 214748363;
    int64_t number = 0;
    bool first = true;
    while (trial.at < trial.length && IsDigit(trial.text[trial.at])) {
        if (!first && number >= limit) return false;
        number = number * 10 + (trial.text[trial.at] - '0');
        first = false;
        ++trial.at;
    }
    *value = negative ? -number : number;
    cursor = trial;
    return true;
}

// The first count bytes of the name, trimmed of blanks and zeros, against
// the text, letters folded; a match steps over the rest of the word too.
bool MatchDateWord(DateCursor& cursor, const uint8_t* name, int32_t count) {
    DateCursor trial = cursor;
    if (!SkipDateSeparators(trial)) return false;
    int32_t first = 0;
    int32_t end = count;
    while (first < end && (name[first] == ' ' || name[first] == 0)) ++first;
    while (end > first && (name[end - 1] == ' ' || name[end - 1] == 0)) --end;
    // A name that is all blanks and zeros has length 0 and is refused; otherwise an empty record
    // field would match at any place.
    const int32_t length = end - first;
    if (length == 0 || trial.at + length > trial.length) return false;
    if (!EqualTextFolded(trial.text + trial.at, name + first, length)) return false;
    trial.at += length;
    // The rest of the word, a double-byte character always whole.
    while (trial.at < trial.length) {
        const uint8_t byte = trial.text[trial.at];
        if (IsDbcsLeadByte(byte) && trial.at + 1 < trial.length) {
            trial.at += 2;
        } else if (CharacterClass(byte) != kSeparatorClass) {
            ++trial.at;
        } else {
            break;
        }
    }
    cursor = trial;
    return true;
}

// A Pascal name of a 16-byte field, cut to count bytes.
bool MatchDateName(DateCursor& cursor, const uint8_t* name, int32_t count) {
    return MatchDateWord(cursor, name + 1, std::min<int32_t>({count, name[0], 15}));
}

// Answers 0 when a digit or a word comes next or the text ends. Even then the cursor may have
// moved past blanks, so callers who need their place back pass a copy.
uint8_t NextDateSeparator(DateCursor& cursor) {
    if (!SkipDateSeparators(cursor)) return 0;
    const uint8_t byte = cursor.text[cursor.at];
    if (IsDigit(byte) || CharacterClass(byte) != kSeparatorClass) return 0;
    ++cursor.at;
    return byte;
}

// No separator is never the time separator, even where the records hold none.
bool IsTimeSeparator(uint8_t separator, const IntlFormatRecord& format) {
    return separator != 0 && separator == format.timeSeparator;
}

// The time is stored only when one is read.
bool ParseTimeOfDay(DateCursor& cursor, const IntlFormatRecord& format, int64_t* hourOut, int64_t* minuteOut,
                    int64_t* secondOut) {
    // A number alone is not a time. Unless a minute, an hour suffix or a morning or evening suffix
    // shows that it is one, the cursor returns here and the number can be read as part of a date.
    const DateCursor start = cursor;
    int64_t hour;
    int64_t minute = 0;
    int64_t second = 0;
    if (!ParseDateNumber(cursor, &hour, kSignedWithin31Bits)) return false;
    bool timeForm = true;
    DateCursor trial = cursor;
    if (IsTimeSeparator(NextDateSeparator(trial), format) && ParseDateNumber(trial, &minute, kSignedWithin31Bits)) {
        cursor = trial;
    } else {
        minute = 0;
        timeForm = false;
    }
    trial = cursor;
    if (IsTimeSeparator(NextDateSeparator(trial), format) && ParseDateNumber(trial, &second, kSignedWithin31Bits)) {
        cursor = trial;
    } else {
        second = 0;
    }
    if (MatchDateWord(cursor, format.hourSuffixes, 4) || MatchDateWord(cursor, format.hourSuffixes + 4, 4)) {
        timeForm = true;
    }
    // The morning and evening suffixes are looked for only under these two cycles. 3 in the
    // evening gives 15 and 12 stays 12; 12 in the morning gives 0.
    if (format.timeCycle == 1 || format.timeCycle == 255) {
        if (MatchDateWord(cursor, format.eveningSuffix, 4)) {
            if (hour <= 11) hour += 12;
            timeForm = true;
        } else if (MatchDateWord(cursor, format.morningSuffix, 4)) {
            if (hour >= 12) hour -= 12;
            timeForm = true;
        }
    }
    // Steps over one separator after the time, such as a comma before the date that follows.
    NextDateSeparator(cursor);
    if (timeForm && hour < 24 && minute < 60 && second < 60) {
        *hourOut = hour;
        *minuteOut = minute;
        *secondOut = second;
        return true;
    }
    cursor = start;
    return false;
}

// Nothing but separators follow.
bool AtEnd(DateCursor cursor) { return !SkipDateSeparators(cursor); }

struct DateParts {
    int64_t year = 0;
    int64_t month = 0;
    int64_t day = 0;
    int64_t hour = 0;
    int64_t minute = 0;
    int64_t second = 0;
};

// All seven numbers must be there with nothing after them, but the seventh is only read and not
// stored. Year, month and day may carry a minus sign. parts is written only on success, so the
// free form that is tried next still starts from zeros.
bool ParseCommaForm(DateCursor cursor, DateParts* parts) {
    int64_t fields[7];
    for (int k = 0; k < 7; ++k) {
        if (k > 0 && NextDateSeparator(cursor) != ',') return false;
        if (!ParseDateNumber(cursor, &fields[k], k < 3 ? kSignedWithMinus : kSignedWithin31Bits)) return false;
    }
    if (!AtEnd(cursor)) return false;
    *parts = DateParts{fields[0], fields[1], fields[2], fields[3], fields[4], fields[5]};
    return true;
}

void LongDateOrder(uint8_t code, int order[4]) {
    static const int kDayFirst[4] = {kWeekdayField, kDayField, kMonthField, kYearField};
    static const int kYearFirst[4] = {kWeekdayField, kYearField, kMonthField, kDayField};
    static const int kMonthFirst[4] = {kWeekdayField, kMonthField, kDayField, kYearField};
    const int* fixed = code == kLongDayFirst ? kDayFirst
                       : code == kLongYearFirst ? kYearFirst
                       : code == kLongMonthFirst ? kMonthFirst
                                                 : nullptr;
    // A code other than the three named ones packs four fields of 2 bits, lowest first: 225 is
    // binary 11 10 00 01 and gives weekday, day, month, year.
    for (int k = 0; k < 4; ++k) order[k] = fixed != nullptr ? fixed[k] : (code >> (2 * k)) & 3;
}

// The three numbers of a short date in the record's order.
void ApplyShortDateOrder(uint8_t dateOrder, const int64_t kept[3], DateParts* parts) {
    // Each row lists where the first, second and third number go. For order 1, 4/3/90 gives day 4,
    // month 3 and year 90. An order above 5 leaves the parts as they are.
    int64_t* const fields[6][3] = {
        {&parts->month, &parts->day, &parts->year}, {&parts->day, &parts->month, &parts->year},
        {&parts->year, &parts->month, &parts->day}, {&parts->month, &parts->year, &parts->day},
        {&parts->day, &parts->year, &parts->month}, {&parts->year, &parts->day, &parts->month},
    };
    if (dateOrder > 5) return;
    for (int k = 0; k < 3; ++k) *fields[dateOrder][k] = kept[k];
}

// Each pass of the loop reads a month name, a weekday name, a closing time or one number. What the
// text leaves out comes from base for the date and from the zeros in parts for the time, so a time
// alone means that time on the base day.
bool ParseFreeForm(DateCursor cursor, const IntlFormatRecord& format, const IntlNamesRecord& names,
                   const DateTimeRecord& base, DateParts* parts) {
    int order[4];
    LongDateOrder(names.longDateOrder, order);
    bool set[4] = {false, false, false, false};
    int64_t value[4] = {base.day, 0, base.month, base.year};
    bool monthByName = false;
    bool weekdayByName = false;
    bool timeRead = ParseTimeOfDay(cursor, format, &parts->hour, &parts->minute, &parts->second);
    int64_t kept[3] = {0, 0, 0};
    int numbers = 0;
    uint8_t separator = 0;
    uint8_t separatorBeforeLast = 0;
    while (!AtEnd(cursor)) {
        // Month names are tried only where the first name in the record is 7 bytes long; elsewhere
        // the month has to come as a number.
        if (!set[kMonthField] && names.monthNames[0][0] == 7) {
            bool matched = false;
            for (int month = 0; month < 12 && !matched; ++month) {
                if (MatchDateName(cursor, names.monthNames[month], names.abbreviationLength)) {
                    value[kMonthField] = month + 1;
                    set[kMonthField] = monthByName = matched = true;
                }
            }
            if (matched) continue;
        }
        if (!set[kWeekdayField]) {
            bool matched = false;
            for (int weekday = 0; weekday < 7 && !matched; ++weekday) {
                // Only the fact that a weekday was named is kept. Which day it was is not compared
                // with the date.
                matched = MatchDateName(cursor, names.dayNames[weekday], names.abbreviationLength);
            }
            if (matched) {
                set[kWeekdayField] = weekdayByName = true;
                continue;
            }
        }
        // Tried before a plain number once day and month are known. A year such as 1990 does not
        // have the form of a time, so it is rewound and read as a number below. After a time read
        // here nothing but separators may follow.
        if (set[kMonthField] && set[kDayField] && !timeRead &&
            ParseTimeOfDay(cursor, format, &parts->hour, &parts->minute, &parts->second)) {
            timeRead = true;
            break;
        }
        int field = -1;
        for (int k = 0; k < 4 && field < 0; ++k) {
            // Takes the first field of the order not yet set. With the order month, day, year and
            // the month already read by name, the next number is the day.
            if (order[k] != kWeekdayField && !set[order[k]]) field = order[k];
        }
        int64_t number;
        if (field < 0 || !ParseDateNumber(cursor, &number, kSignedWithin31Bits)) break;
        value[field] = number;
        set[field] = true;
        if (numbers < 3) kept[numbers] = number;
        ++numbers;
        separatorBeforeLast = separator;
        // After three numbers, separatorBeforeLast holds the separator that stood between the
        // second and the third.
        separator = NextDateSeparator(cursor);
    }
    if (!AtEnd(cursor)) return false;
    // Month and day must be given together or not at all, and a named weekday needs a day with it.
    if (set[kMonthField] != set[kDayField] || (weekdayByName && !set[kDayField])) return false;
    parts->year = value[kYearField];
    parts->month = value[kMonthField];
    parts->day = value[kDayField];
    // A date of numbers alone, written with the short-date separator, follows the short-date order
    // instead, so its numbers are assigned again from kept.
    if (!weekdayByName && !monthByName && set[kDayField] && set[kMonthField] && set[kYearField] &&
        separatorBeforeLast == format.dateSeparator && numbers >= 3) {
        ApplyShortDateOrder(format.dateOrder, kept, parts);
    }
    return true;
}

int64_t DaysInMonth(int64_t month, int64_t year) {
    // The plain rule of four is exact here, since PartsToSeconds admits only 1904 to 2039 and 2000
    // was a leap year.
    if (month == 2) return year % 4 == 0 ? 29 : 28;
    if (month == 4 || month == 6 || month == 9 || month == 11) return 30;
    return 31;
}

uint32_t PartsToSeconds(DateParts parts, bool freeForm) {
    // Two-digit years belong to the 1900s: 90 becomes 1990, while 3 becomes 1903 and is refused by
    // the next test.
    if (parts.year >= 0 && parts.year <= 99) parts.year += 1900;
    if (parts.year < 1904 || parts.year > 2039 || parts.month < 1 || parts.month > 12) return 0;
    for (int64_t field : {parts.hour, parts.minute, parts.second}) {
        if (field < 0 || field > 59) return 0;
    }
    // Keeps the offset (day - 1) * 86400 within 2147472000 seconds either way. Days outside the
    // month are meant for the comma form: day 32 of January is February 1, and day 0 is the last
    // day of the month before. The free form must name a day that exists.
    if (parts.day < -24854 || parts.day > 24856) return 0;
    if (freeForm && (parts.day < 1 || parts.day > DaysInMonth(parts.month, parts.year))) return 0;
    const DateTimeRecord first{static_cast<int16_t>(parts.year), static_cast<int16_t>(parts.month), 1,
                               static_cast<int16_t>(parts.hour),  static_cast<int16_t>(parts.minute),
                               static_cast<int16_t>(parts.second), 1};
    uint32_t monthStart;
    DateToSeconds(first, &monthStart);
    const int64_t seconds = static_cast<int64_t>(monthStart) + (parts.day - 1) * kSecondsPerDay;
    // A sum of 0 is refused with the negative ones, because 0 is the answer for failure.
    if (seconds < 1 || seconds > 4294967295LL) return 0;
    return static_cast<uint32_t>(seconds);
}

}  // namespace

// text is a Pascal string; null and empty give 0. base supplies the date for a text that has none,
// and null stands for the current date.
uint32_t ParseDateTime(const uint8_t* text, const DateTimeRecord* base) {
    if (text == nullptr || text[0] == 0) return 0;
    DateCursor cursor{text + 1, text[0], 0};
    DateCursor numberCursor = cursor;
    int64_t seconds;
    // Comes first because it needs no settings records: a text of one number is already the
    // answer.
    if (ParseDateNumber(numberCursor, &seconds, kUnsigned32Bits) && AtEnd(numberCursor)) {
        return static_cast<uint32_t>(seconds);
    }
    Handle formatHandle = IntlSettingsRecord(kIntlFormat);
    Handle namesHandle = IntlSettingsRecord(kIntlNames);
    if (formatHandle == nullptr || namesHandle == nullptr) return 0;
    // Both records are copied out, so nothing below depends on the pointers from HandleData
    // staying valid.
    const IntlFormatRecord format = *static_cast<const IntlFormatRecord*>(HandleData(formatHandle));
    const IntlNamesRecord names = *static_cast<const IntlNamesRecord*>(HandleData(namesHandle));
    DateParts parts;
    if (ParseCommaForm(cursor, &parts)) return PartsToSeconds(parts, false);
    // Declared outside the branch because base may point to it until ParseFreeForm is done.
    DateTimeRecord today;
    if (base == nullptr) {
        DateFields now;
        CurrentDateFields(&now);
        today = DateTimeRecord{now.year, now.month, now.day, now.hour, now.minute, now.second, now.weekday};
        base = &today;
    }
    if (!ParseFreeForm(cursor, format, names, *base, &parts)) return 0;
    return PartsToSeconds(parts, true);
}
