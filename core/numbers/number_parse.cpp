// core/numbers/number_parse.cpp: the integer and real grammars of the system.
#include <charconv>
#include <cmath>
#include <cstdint>

#include "core/numbers/numbers.h"
#include "core/numbers/numbers_internal.h"

namespace {

// Reads decimal text with an index that moves over blanks, sign and digits, and accepts the text
// only when that index ends at the length. ParseInteger and ParseReal check the grammar first,
// then hand the bare unsigned part to ParseDigits or ParseUnsignedReal and apply the sign
// themselves. PowerOfTen stands apart and answers through the shared real.
bool IsBlank(uint8_t byte)
{
    return byte == ' ' || byte == '\r';
}

bool IsDigit(uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

int32_t SkipBlanks(const uint8_t* text, int32_t at, int32_t length)
{
    while (at < length && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

int32_t SkipSpaces(const uint8_t* text, int32_t at, int32_t length)
{
    while (at < length && text[at] == ' ') {
        ++at;
    }
    return at;
}

int32_t SkipDigits(const uint8_t* text, int32_t at, int32_t length)
{
    while (at < length && IsDigit(text[at])) {
        ++at;
    }
    return at;
}

} // namespace

bool ParseDigits(const uint8_t* text, int32_t length, int32_t* out)
{
    int64_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        value = value * 10 + (text[i] - '0');
        // Testing after each digit keeps the 64-bit value far from overflow, however long the
        // text. 2147483648 fails here and leaves *out untouched.
        if (value > INT32_MAX) {
            return false;
        }
    }
    *out = static_cast<int32_t>(value);
    return true;
}

bool ParseInteger(const uint8_t* text, int32_t length, int32_t* out)
{
    int32_t at = SkipBlanks(text, 0, length);
    const bool negative = at < length && text[at] == '-';
    if (negative) {
        at = SkipSpaces(text, at + 1, length);
    }
    const int32_t digitsStart = at;
    at = SkipDigits(text, at, length);
    // Needs at least one digit and nothing but blanks after it: "12 3" stops at index 2, skips to
    // 3 and fails because the length is 4.
    if (at == digitsStart || SkipBlanks(text, at, length) != length) {
        return false;
    }
    int32_t magnitude;
    // The magnitude is at most 2147483647, so the negation below cannot overflow; "-2147483648" is
    // therefore refused.
    if (!ParseDigits(text + digitsStart, at - digitsStart, &magnitude)) {
        return false;
    }
    *out = negative ? -magnitude : magnitude;
    return true;
}

// The nearest double to the decimal text, as the library's conversion reads
// it; a text past the double range reads as infinity, one below it as zero.
bool ParseUnsignedReal(const uint8_t* text, int32_t length, double* out)
{
    const char* first = reinterpret_cast<const char*>(text);
    double value = 0;
    const auto [end, error] = std::from_chars(first, first + length, value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range) {
        // from_chars leaves value unchanged when out of range, so the text decides: a nonzero
        // digit before the point means too large, otherwise too small.
        bool isLarge = false;
        for (int32_t at = 0; at < length && text[at] != '.'; ++at) {
            isLarge = isLarge || text[at] != '0';
        }
        value = isLarge ? HUGE_VAL : 0.0;
    }
    *out = value;
    return error == std::errc() || error == std::errc::result_out_of_range;
}

bool ParseReal(const uint8_t* text, int32_t length, double* out)
{
    int32_t at = SkipBlanks(text, 0, length);
    bool negative = false;
    if (at < length && (text[at] == '-' || text[at] == '+')) {
        negative = text[at] == '-';
        at = SkipSpaces(text, at + 1, length);
    }
    const int32_t numberStart = at;
    at = SkipDigits(text, at, length);
    bool hasDigits = at > numberStart;
    if (at < length && text[at] == '.') {
        const int32_t fractionStart = at + 1;
        at = SkipDigits(text, fractionStart, length);
        if (at == fractionStart) {
            return false;
        }
        hasDigits = true;
    }
    if (!hasDigits || SkipBlanks(text, at, length) != length) {
        return false;
    }
    double value;
    // The result can be ignored because the grammar is already checked, and an out-of-range number
    // still stores infinity or zero.
    ParseUnsignedReal(text + numberStart, at - numberStart, &value);
    *out = negative ? -value : value;
    return true;
}

const double* PowerOfTen(int16_t n)
{
    double value = 1.0;
    // A zero or negative n takes no steps and answers 1.
    for (int16_t step = 0; step < n; ++step) {
        value = value * 5 * 2;
    }
    *SharedRealResult() = value;
    return SharedRealResult();
}
