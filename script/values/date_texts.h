// script/values/date_texts.h: date and time texts read into seconds since
// 1904-01-01 00:00 local time and written back in the forms scripts name,
// by the international records.
#pragma once
#include <cstdint>

#include "core/numbers/dates.h"
#include "core/memory/memory.h"

// The seconds a text names, or 0 for no date. The text is a PascalString;
// a missing year, month or day comes from the base, or from today's date
// when the base is null.
uint32_t ParseDateTime(const uint8_t* text, const DateTimeRecord* base);

// Normalises the record and appends the text of the form the current token
// names: seconds, dateitems, or long, short or abbreviated date or time.
// The adjective is consumed, the form's last word is not. Raises error 51
// for any other word.
void FormatDateItems(DateTimeRecord* record, Handle out);

// convert container to form [and form]
intptr_t ConvertCommand(intptr_t rootObject);
