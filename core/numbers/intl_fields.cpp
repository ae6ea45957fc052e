// core/numbers/intl_fields.cpp: the current local date as fields, and the moves of
// text between fixed-width fields and PascalStrings.
#include <algorithm>
#include <cstring>
#include <ctime>

#include "core/numbers/intl_records.h"
#include "core/bytes/pascal_string.h"

// Reads the system clock as local calendar fields, and moves text between fixed-width fields and
// PascalStrings.
void CurrentDateFields(DateFields* out)
{
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // The C library counts years from 1900, and months and weekdays from 0.
    out->year = static_cast<int16_t>(local.tm_year + 1900);
    out->month = static_cast<int16_t>(local.tm_mon + 1);
    out->day = static_cast<int16_t>(local.tm_mday);
    out->hour = static_cast<int16_t>(local.tm_hour);
    out->minute = static_cast<int16_t>(local.tm_min);
    out->second = static_cast<int16_t>(local.tm_sec);
    out->weekday = static_cast<int16_t>(local.tm_wday + 1);
}

uint8_t* TrimToPascal(const uint8_t* text, uint8_t* out, int16_t width, int16_t maximum)
{
    // A maximum outside 1 to kPascalMaximum means no tighter limit.
    if (maximum <= 0 || maximum > kPascalMaximum) {
        maximum = kPascalMaximum;
    }
    // Spaces are dropped before the cut, so "ab cd" cut to 3 keeps its inner space at the end: "ab
    // ".
    const int32_t kept = CountWithoutTrailingSpaces(text, std::max<int16_t>(width, 0));
    return BytesToPascal(text, std::min<int32_t>(kept, maximum), out);
}

uint8_t* FieldToPascal(const uint8_t* text, uint8_t* out, int16_t width)
{
    return TrimToPascal(text, out, width, kPascalMaximum);
}

void PascalToField(const uint8_t* text, uint8_t* field, int16_t width)
{
    PascalToPadded(text, field, width);
}
