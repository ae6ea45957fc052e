// core/numbers/number_format.cpp: integers and reals written as text, with the
// system's widths, fills and asterisks.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/numbers/numbers.h"
#include "core/bytes/pascal_string.h"

namespace {

// Turns integers and reals into digits, either as raw bytes with a returned length or as
// PascalStrings. WriteDecimalDigits does the work for decimal integers and FormatFixed for reals;
// the functions around them add signs, padding and length bytes. FormatFixed reports a value that
// does not fit by filling the width with asterisks and answering -1, and each of its callers turns
// that into a text of the full width.
constexpr char kHexDigits[] = "0123456789ABCDEF";

void FillWithAsterisks(uint8_t* out, int16_t width)
{
    // A negative width would become a huge size in memset.
    if (width > 0) {
        std::memset(out, '*', width);
    }
}

} // namespace

uint8_t* UnsignedToPascal(uint32_t value, uint8_t* out)
{
    uint8_t digits[10];
    const int count = static_cast<int>(WriteDecimalDigits(digits, value) - digits);
    return BytesToPascal(digits, count, out);
}

uint8_t* WriteDecimalDigits(uint8_t* buffer, uint32_t value)
{
    // Ten digits hold the largest 32-bit value, 4294967295. The digits arise from the last to the
    // first and are then copied out backwards.
    uint8_t reversed[10];
    int count = 0;
    // Testing after the first digit makes 0 come out as "0" rather than as nothing.
    do {
        reversed[count++] = static_cast<uint8_t>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    while (count > 0) {
        *buffer++ = reversed[--count];
    }
    return buffer;
}

int16_t FormatIntegerInWidth(uint8_t* out, int32_t value, int16_t width, uint8_t fill)
{
    // Room for a minus sign and ten digits.
    uint8_t text[11];
    int16_t length = 0;
    if (value < 0) {
        text[length++] = '-';
    }
    // Negating as unsigned also works for the lowest int32_t, whose magnitude has no signed 32-bit
    // form.
    const uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    length = static_cast<int16_t>(WriteDecimalDigits(text + length, magnitude) - text);
    int16_t padding = 0;
    // A negative width asks for that many fill characters in front of the number; a positive one
    // is the least total length, and a longer number is not cut.
    if (width < 0) {
        // The padded text's length is answered in 16 bits: -32768 pads one less.
        padding = static_cast<int16_t>(std::min<int32_t>(-int32_t{width}, INT16_MAX - length));
    } else if (width > length) {
        padding = static_cast<int16_t>(width - length);
    }
    std::memset(out, fill, padding);
    std::memcpy(out + padding, text, length);
    return static_cast<int16_t>(padding + length);
}

uint8_t* HexDigits(uint32_t value, int16_t count, uint8_t* out)
{
    count = std::clamp<int16_t>(count, 0, 8);
    out[0] = static_cast<uint8_t>(count);
    for (int16_t digit = 0; digit < count; ++digit) {
        // The lowest digit goes to the end of the text: 0x1A with a count of 4 becomes "001A".
        out[count - digit] = static_cast<uint8_t>(kHexDigits[(value >> (4 * digit)) & 0xF]);
    }
    return out;
}

int16_t ClampOrWrap(int32_t value, int32_t low, int32_t high, bool wrap)
{
    if (wrap) {
        const int64_t span = static_cast<int64_t>(high) - low + 1;
        // The span is 0 when high is one below low, and the remainder below would then divide by
        // zero.
        if (span == 0) {
            return static_cast<int16_t>(low);
        }
        // With limits 1 and 12, a value of 14 gives 1 + 13 % 12 = 2.
        return static_cast<int16_t>(low + (static_cast<int64_t>(value) - low) % span);
    }
    // std::clamp requires ordered limits, so a high below low is raised to low.
    return static_cast<int16_t>(std::clamp(value, low, std::max(low, high)));
}

int16_t FormatFixed(double value, uint8_t* out, int16_t width, int16_t decimals, uint8_t fill)
{
    decimals = std::max<int16_t>(decimals, 0);
    const bool negative = std::signbit(value);
    const double magnitude = std::fabs(value);
    // Written as a negated test so that NaN, which fails every comparison, is refused along with
    // values that are too large.
    if (!(magnitude < kLargestFormattedReal)) {
        FillWithAsterisks(out, width);
        return -1;
    }
    // The fixed-point conversion gives the rounded digits with at least one
    // digit before the point: at most 70 of them, then the decimals.
    std::vector<char> converted(static_cast<size_t>(decimals) + 80);
    std::snprintf(converted.data(), converted.size(), "%.*f", decimals, magnitude);
    std::string text = converted.data();
    // Looks at the rounded digits, not the value: -0.001 with two decimals is "0.00" and gets no
    // minus sign.
    const bool isZero = text.find_first_not_of("0.") == std::string::npos;
    if (negative && !isZero) {
        text.insert(text.begin(), '-');
    }
    if (static_cast<int>(text.size()) > width) {
        FillWithAsterisks(out, width);
        return -1;
    }
    int16_t padding = 0;
    // A fill of 0 means no padding; the text then starts at out[0] and only the returned length
    // tells where it ends.
    if (fill != 0) {
        padding = static_cast<int16_t>(width - text.size());
        std::memset(out, fill, padding);
    }
    std::memcpy(out + padding, text.data(), text.size());
    return static_cast<int16_t>(padding + text.size());
}

uint8_t* FormatReal(double value, uint8_t* out, int16_t minimumDigits, int16_t decimals, bool keepTrailingZeros,
                    bool zeroPad, uint8_t fill, int16_t width)
{
    width = std::clamp<int16_t>(width, 0, kPascalMaximum);
    const int16_t length = FormatFixed(value, out + 1, width, decimals, fill);
    if (length < 0) {
        out[0] = static_cast<uint8_t>(width);
        return out;
    }
    out[0] = static_cast<uint8_t>(length);
    // Without decimals the trailing zeros belong to the integer, and "100" must not shrink to "1".
    // With them, "2.50" becomes "2.5" and "3.00" becomes "3".
    if (!keepTrailingZeros && decimals > 0) {
        while (out[0] > 0 && out[out[0]] == '0') {
            --out[0];
        }
        if (out[0] > 0 && out[out[0]] == '.') {
            --out[0];
        }
    }
    if (zeroPad && minimumDigits > 1) {
        // Finds the place for the zeros, behind the fill characters and a minus sign. These zeros
        // can make the text longer than width; only kPascalMaximum stops them.
        int16_t at = 0;
        while (fill != 0 && at < out[0] && out[at + 1] == fill) {
            ++at;
        }
        if (at < out[0] && out[at + 1] == '-') {
            ++at;
        }
        int16_t digits = 0;
        while (at + digits < out[0] && out[at + digits + 1] >= '0' && out[at + digits + 1] <= '9') {
            ++digits;
        }
        for (; digits < minimumDigits && out[0] < kPascalMaximum; ++digits) {
            InsertCharIntoPascal('0', out, at, kPascalMaximum);
        }
    }
    return out;
}

int16_t RealToCString(double value, char* buffer)
{
    // Width 255, not 256: the zero byte must fit in the 256-byte buffer even
    // when the width is filled with asterisks.
    constexpr int16_t kWidth = 255;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(buffer);
    int16_t length = FormatFixed(value, bytes, kWidth, kRealTextDecimals, 0);
    // On failure the buffer holds kWidth asterisks, so that is the length to end and report.
    if (length < 0) {
        length = kWidth;
    }
    buffer[length] = '\0';
    return length;
}

uint8_t* RealToPascal(double value, uint8_t* out)
{
    int16_t length = FormatFixed(value, out + 1, kPascalMaximum, kRealTextDecimals, 0);
    // A failed conversion has filled the text with asterisks, so its length is the full maximum.
    out[0] = static_cast<uint8_t>(length < 0 ? kPascalMaximum : length);
    return out;
}
