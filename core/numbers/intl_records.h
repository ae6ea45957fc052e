// core/numbers/intl_records.h: the international records, in the layout of the
// Macintosh international resources. Both start from the program's RCDATA
// "INTL0" and "INTL1" and take the user's settings from WIN.INI [Intl];
// they are built once, on the first request, and kept for the run.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// Number, currency and time formats (32 bytes, RCDATA "INTL0").
struct IntlFormatRecord {
    uint8_t decimalPoint;
    uint8_t thousandsSeparator;
    uint8_t listSeparator;
    uint8_t currencySymbol[3];
    uint8_t currencyFormat;
    uint8_t dateOrder;
    uint8_t shortDateFormat;
    uint8_t dateSeparator;
    uint8_t timeCycle;
    uint8_t timeFormat;
    uint8_t morningSuffix[4];
    uint8_t eveningSuffix[4];
    uint8_t timeSeparator;
    uint8_t hourSuffixes[8];
    uint8_t metric;
    int16_t version;
};
static_assert(sizeof(IntlFormatRecord) == 32);

// currencyFormat bits.
constexpr uint8_t kCurrencySymbolFirst = 0x10;
constexpr uint8_t kCurrencyDecimalsShown = 0x40;
// dateOrder values.
constexpr uint8_t kMonthDayYear = 0;
constexpr uint8_t kYearMonthDay = 2;
// shortDateFormat bits.
constexpr uint8_t kCenturyShown = 0x80;
constexpr uint8_t kMonthLeadingZero = 0x40;
constexpr uint8_t kDayLeadingZero = 0x20;
// timeCycle: 0 the 24-hour cycle, 1 the 12-hour one.
constexpr uint8_t kTwentyFourHour = 0;
constexpr uint8_t kTwelveHour = 1;
// timeFormat bits.
constexpr uint8_t kHourLeadingZero = 0x80;
constexpr uint8_t kMinuteLeadingZero = 0x40;
constexpr uint8_t kSecondLeadingZero = 0x20;

// Day and month names and the long-date form (332 bytes, RCDATA "INTL1").
// Names are PascalStrings in 16-byte fields; separators are up to four
// characters ended by zeros.
struct IntlNamesRecord {
    uint8_t dayNames[7][16];
    uint8_t monthNames[12][16];
    uint8_t suppressDay;
    uint8_t longDateOrder;
    uint8_t dayLeadingZero;
    uint8_t abbreviationLength;
    uint8_t beforeDate[4];
    uint8_t afterYear[4];
    uint8_t afterMonth[4];
    uint8_t afterDay[4];
    uint8_t afterDate[4];
    int16_t version;
    int16_t localRoutine;
};
static_assert(sizeof(IntlNamesRecord) == 332);

// longDateOrder values; any other value is day, month, year.
constexpr uint8_t kLongDayFirst = 0;
constexpr uint8_t kLongYearFirst = 127;
constexpr uint8_t kLongMonthFirst = 255;
// dayLeadingZero: 255 for two-digit days.
constexpr uint8_t kTwoDigitDay = 255;

constexpr int16_t kIntlFormat = 0;
constexpr int16_t kIntlNames = 1;

// The records.
// The IntlFormatRecord's handle for 0, the IntlNamesRecord's for 1, null
// otherwise.
Handle IntlSettingsRecord(int16_t which);
void BuildIntlRecords();
// The two records from the resources' bytes (32 and 332) and WIN.INI [Intl].
void MakeIntlRecords(const uint8_t* formatResource, const uint8_t* namesResource, IntlFormatRecord* format,
                     IntlNamesRecord* names);

// The current local date and time.
struct DateFields {
    int16_t year;
    int16_t month;   // 1-12
    int16_t day;
    int16_t hour;
    int16_t minute;
    int16_t second;
    int16_t weekday; // 1 = Sunday to 7
};
void CurrentDateFields(DateFields* out);

// Fixed-width text fields and PascalStrings.
// Trailing spaces dropped, at most maximum (0: 255) kept.
uint8_t* TrimToPascal(const uint8_t* text, uint8_t* out, int16_t width, int16_t maximum);
uint8_t* FieldToPascal(const uint8_t* text, uint8_t* out, int16_t width);
// Padded with spaces, or cut, to the width.
void PascalToField(const uint8_t* text, uint8_t* field, int16_t width);
