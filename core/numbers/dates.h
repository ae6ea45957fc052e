// core/numbers/dates.h: dates and times as unsigned seconds since 1904-01-01
// 00:00:00 local time (the count covers 1904 to 2040), their forms from the
// international records, and the international collation of texts.
#pragma once
#include <cstdint>

struct IntlFormatRecord;
struct IntlNamesRecord;

struct DateTimeRecord {
    int16_t year;    // 1904 to 2040
    int16_t month;   // 1 to 12
    int16_t day;     // 1 to 31
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t weekday; // 1 = Sunday to 7 = Saturday
};

// Date forms.
constexpr int16_t kShortDate = 0;
constexpr int16_t kLongDate = 1;
constexpr int16_t kAbbreviatedDate = 2;

// Seconds and dates. The weekday is ignored on the way in.
void DateToSeconds(const DateTimeRecord& date, uint32_t* seconds);
// Answers the day count since 1904-01-01.
int32_t SecondsToDate(uint32_t seconds, DateTimeRecord* date);
void CurrentSeconds(uint32_t* seconds);

// Forms from the international records.
void FormatDate(uint32_t seconds, int16_t form, uint8_t* out);
void FormatTime(uint32_t seconds, bool withSeconds, uint8_t* out);
// The same from given records.
void FormatDateFromRecords(uint32_t seconds, int16_t form, const IntlFormatRecord& format,
                           const IntlNamesRecord& names, uint8_t* out);
void FormatTimeFromRecord(uint32_t seconds, bool withSeconds, const IntlFormatRecord& format, uint8_t* out);

// Collation through the international sort table: -1, 0 or 1.
int16_t CollateCompare(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB);
int16_t CollateOrder(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB);
bool CollateDiffers(const uint8_t* a, const uint8_t* b, int32_t lengthA, int32_t lengthB);
// The 256 sort weights, offered to plug-ins.
const uint8_t* CollationTable();

// The Windows international country code as the settings' region code.
int16_t CountryToRegion(int16_t countryCode);

// Building date texts.
// With a leading "0" for 0 to 9 when asked.
void AppendTwoDigits(int16_t value, uint8_t* text, bool leadingZero);
// The text's characters until its zero byte or count characters.
void AppendUpTo(uint8_t* text, int16_t count, const uint8_t* source);
// The name, cut to maximum unless it is -1.
void AppendNameCut(const uint8_t* name, uint8_t* text, int16_t maximum);
