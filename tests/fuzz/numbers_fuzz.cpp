// tests/fuzz/numbers_fuzz.cpp: the number grammars on arbitrary bytes. The
// whole input is parsed as an integer and as a real and each answer checked
// against a plain reading of the same grammar; the input then gives the
// numbers, widths and decimals of the formatting calls, whose texts must
// fit their buffers and, where they are numbers, read back.
#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "core/memory/memory.h"
#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

bool IsBlank(uint8_t byte) { return byte == ' ' || byte == '\r'; }
bool IsDigit(uint8_t byte) { return byte >= '0' && byte <= '9'; }

// Blanks, a sign (only "-" for integers) and spaces, digits with a
// fraction for reals, blanks: the number's text without blanks and sign,
// or false when the bytes do not have that form.
bool NumberText(const uint8_t* text, size_t length, bool isReal, bool* isNegative, std::string* digits) {
    size_t at = 0;
    while (at < length && IsBlank(text[at])) ++at;
    *isNegative = false;
    if (at < length && (text[at] == '-' || (isReal && text[at] == '+'))) {
        *isNegative = text[at] == '-';
        ++at;
        while (at < length && text[at] == ' ') ++at;
    }
    digits->clear();
    while (at < length && IsDigit(text[at])) digits->push_back(static_cast<char>(text[at++]));
    bool hasDigits = !digits->empty();
    if (isReal && at < length && text[at] == '.') {
        digits->push_back('.');
        ++at;
        size_t fractionStart = at;
        while (at < length && IsDigit(text[at])) digits->push_back(static_cast<char>(text[at++]));
        if (at == fractionStart) return false;
        hasDigits = true;
    }
    while (at < length && IsBlank(text[at])) ++at;
    return hasDigits && at == length;
}

void CheckInteger(const uint8_t* data, size_t size) {
    int32_t value = 0x5A5A5A5A;
    bool isParsed = ParseInteger(data, static_cast<int32_t>(size), &value);
    bool isNegative = false;
    std::string digits;
    bool hasForm = NumberText(data, size, false, &isNegative, &digits);
    size_t first = digits.find_first_not_of('0');
    bool fits = hasForm && (first == std::string::npos || digits.size() - first <= 10) &&
                std::strtoll(digits.c_str(), nullptr, 10) <= INT32_MAX;
    FuzzCheck(isParsed == fits);
    if (isParsed) {
        int64_t magnitude = std::strtoll(digits.c_str(), nullptr, 10);
        FuzzCheck(value == (isNegative ? -magnitude : magnitude));
    }
}

void CheckReal(const uint8_t* data, size_t size) {
    double value = 0;
    bool isParsed = ParseReal(data, static_cast<int32_t>(size), &value);
    bool isNegative = false;
    std::string digits;
    FuzzCheck(isParsed == NumberText(data, size, true, &isNegative, &digits));
    if (!isParsed) return;
    double expected = std::strtod(digits.c_str(), nullptr);
    if (isNegative) expected = -expected;
    if (!std::isfinite(expected) || std::fabs(expected) > 1e300) return;
    FuzzCheck(std::isfinite(value));
    FuzzCheck(std::fabs(value - expected) <= 1e-9 * std::fabs(expected) + 1e-300);
}

// The integer round trip: what IntegerToHandle writes reads back. The
// grammar takes magnitudes up to 2,147,483,647, so INT32_MIN does not.
void CheckIntegerText(int32_t value) {
    Handle text = AllocateHandle(0);
    if (text == nullptr) return;
    IntegerToHandle(value, text);
    int32_t back = 0;
    bool isParsed = ParseInteger(static_cast<const uint8_t*>(HandleData(text)), HandleSize(text), &back);
    FuzzCheck(value == INT32_MIN ? !isParsed : isParsed && back == value);
    FreeHandle(text);
}

void CheckFormatting(FuzzedDataProvider& input) {
    // Any double, or one of the widest that are still printed.
    const double value = input.ConsumeBool() ? input.ConsumeFloatingPoint<double>()
                                             : input.ConsumeFloatingPointInRange<double>(-1e70, 1e70);
    const auto width = input.ConsumeIntegral<int16_t>();
    const auto decimals = input.ConsumeIntegralInRange<int16_t>(-2, 100);
    const auto fill = input.ConsumeIntegral<uint8_t>();
    // FormatFixed writes at most width bytes.
    static uint8_t fixed[0x8000 + 16];
    std::memset(fixed, 0xEE, sizeof fixed);
    int16_t length = FormatFixed(value, fixed, width, decimals, fill);
    FuzzCheck(length <= std::max<int16_t>(width, 0));
    FuzzCheck(fixed[std::max<int16_t>(width, 0)] == 0xEE);
    if (length > 0 && fill == 0) {
        double back = 0;
        bool isNumber = ParseReal(fixed, length, &back);
        FuzzCheck(isNumber);
        const double step = std::pow(10.0, -std::max<int16_t>(decimals, 0));
        FuzzCheck(std::fabs(back - value) <= step / 2 + 1e-12 * std::fabs(value) + 1e-300);
        const auto* point = static_cast<const uint8_t*>(std::memchr(fixed, '.', length));
        FuzzCheck((point == nullptr ? 0 : fixed + length - point - 1) == std::max<int16_t>(decimals, 0));
    }
    char text[256];
    int16_t textLength = RealToCString(value, text);
    FuzzCheck(textLength >= 0 && textLength <= 255 && text[textLength] == '\0');
    PascalString pascal;
    RealToPascal(value, pascal);
    FormatReal(value, pascal, input.ConsumeIntegralInRange<int16_t>(-1, 300), decimals, input.ConsumeBool(),
               input.ConsumeBool(), fill, width);

    const auto integer = input.ConsumeIntegral<int32_t>();
    CheckIntegerText(integer);
    static uint8_t padded[0x8000 + 32];
    std::memset(padded, 0xEE, sizeof padded);
    int16_t padWidth = input.ConsumeIntegral<int16_t>();
    int16_t padLength = FormatIntegerInWidth(padded, integer, padWidth, '0');
    FuzzCheck(padLength >= 1 && padded[padLength] == 0xEE);
    uint8_t hex[16];
    HexDigits(static_cast<uint32_t>(integer), input.ConsumeIntegral<int16_t>(), hex);
    FuzzCheck(hex[0] <= 8);
    int32_t low = input.ConsumeIntegral<int32_t>(), high = input.ConsumeIntegral<int32_t>();
    ClampOrWrap(integer, low, high, input.ConsumeBool());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    CheckInteger(data, size);
    CheckReal(data, size);
    FuzzedDataProvider input(data, size);
    CheckFormatting(input);
    return 0;
}
