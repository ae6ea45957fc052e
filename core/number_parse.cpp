// core/number_parse.cpp: the integer and real grammars of the system.
#include <cstdint>

#include "core/numbers.h"
#include "core/numbers_internal.h"

namespace {

// Tabs and line feeds are not blanks, so text containing them is refused by both ParseInteger and
// ParseReal.
bool IsBlank(uint8_t byte)
{
    return byte == ' ' || byte == '\r';
}

bool IsDigit(uint8_t byte)
{
    return byte >= '0' && byte <= '9';
}

// Returns length when only blanks remain, which is how the parsers test that nothing follows the
// number.
int32_t SkipBlanks(const uint8_t* text, int32_t at, int32_t length)
{
    while (at < length && IsBlank(text[at])) {
        ++at;
    }
    return at;
}

// Used after a sign, where a carriage return is not skipped: "- 5" parses, but a return between
// sign and digit fails.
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

// Expects digits only and does not check them. An empty range gives 0, and out is left unset on
// overflow.
bool ParseDigits(const uint8_t* text, int32_t length, int32_t* out)
{
    int64_t value = 0;
    for (int32_t i = 0; i < length; ++i) {
        value = value * 10 + (text[i] - '0');
        // Tested after every digit, so the 64-bit value never grows past about ten times INT32_MAX
        // and cannot overflow itself.
        if (value > INT32_MAX) {
            return false;
        }
    }
    *out = static_cast<int32_t>(value);
    return true;
}

// Accepts blanks around the number and a minus sign, but no plus sign.
bool ParseInteger(const uint8_t* text, int32_t length, int32_t* out)
{
    int32_t at = SkipBlanks(text, 0, length);
    const bool negative = at < length && text[at] == '-';
    if (negative) {
        at = SkipSpaces(text, at + 1, length);
    }
    const int32_t digitsStart = at;
    at = SkipDigits(text, at, length);
    if (at == digitsStart || SkipBlanks(text, at, length) != length) {
        return false;
    }
    int32_t magnitude;
    // The magnitude is parsed before the sign is applied, so -2147483647 is the lowest result and
    // -2147483648 is refused.
    if (!ParseDigits(text + digitsStart, at - digitsStart, &magnitude)) {
        return false;
    }
    *out = negative ? -magnitude : magnitude;
    return true;
}

// Fraction digits past this many change no double, and more of them would
// overflow the sum (and then their power of ten) to infinity.
constexpr int16_t kMaxFractionDigits = 308;

// Relies on ParseReal having checked the text: digits with at most one point. For "12.25" the
// integer part is 12, the fraction 25 over two digits, and the result 12 + 25 / 100.
bool ParseUnsignedReal(const uint8_t* text, int32_t length, double* out)
{
    double integerPart = 0;
    int32_t at = 0;
    for (; at < length && text[at] != '.'; ++at) {
        integerPart = integerPart * 10 + (text[at] - '0');
    }
    double fraction = 0;
    int16_t fractionDigits = 0;
    // The first ++at steps over the point. Without a point, at is already length, so the loop does
    // not run and 0 / 1 is added.
    for (++at; at < length && fractionDigits < kMaxFractionDigits; ++at, ++fractionDigits) {
        fraction = fraction * 10 + (text[at] - '0');
    }
    *out = integerPart + fraction / *PowerOfTen(fractionDigits);
    return true;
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
        // A point needs a digit after it but none before it: ".5" is accepted, "5." is refused.
        if (at == fractionStart) {
            return false;
        }
        hasDigits = true;
    }
    if (!hasDigits || SkipBlanks(text, at, length) != length) {
        return false;
    }
    double value;
    ParseUnsignedReal(text + numberStart, at - numberStart, &value);
    *out = negative ? -value : value;
    return true;
}

// The result lives in one shared slot that the next call overwrites, so read it at once. Zero or a
// negative n gives 1.
const double* PowerOfTen(int16_t n)
{
    double value = 1.0;
    for (int16_t step = 0; step < n; ++step) {
        value = value * 5 * 2;
    }
    *SharedRealResult() = value;
    return SharedRealResult();
}
