// core/sjis/text_fit.cpp: how much of a text fits in a width, found by measuring
// a guess and then narrowing the range by proportion.
#include <algorithm>
#include <cstdint>

#include "core/sjis/charset.h"
#include "core/memory/verify.h"

namespace {

// Both pointers are null until SetTextMeasurer runs, so FitTextToWidth verifies them before
// measuring.
TextMeasurer measurer{nullptr, nullptr};

int32_t Measure(const uint8_t* text, int16_t count)
{
    return count <= 0 ? 0 : measurer.textWidth(text, count);
}

} // namespace

void SetTextMeasurer(const TextMeasurer& newMeasurer)
{
    measurer = newMeasurer;
}

bool FitTextToWidth(const uint8_t* text, int16_t length, int16_t width, int16_t* count)
{
    // The graphics layer installs the measurer at its start-up.
    QRV_VERIFY(measurer.textWidth != nullptr && measurer.textSize != nullptr);
    // Text or width below 1 gives count 0 without a call to the measurer.
    if (length < 1 || width < 1) {
        *count = 0;
        return false;
    }
    length = std::min<int16_t>(length, 255);
    int16_t textSize = measurer.textSize();
    // The floor of 3 keeps the divisor below positive and the guess no larger than width.
    textSize = std::max<int16_t>(textSize == 0 ? 12 : textSize, 3);
    // Guesses an average character a third of the text size wide: width 100 at size 12 gives 100 *
    // 3 / 12 = 25 characters.
    const int16_t guess = static_cast<int16_t>(std::clamp(width * 3 / textSize, 1, static_cast<int>(length)));
    const int32_t guessWidth = Measure(text, guess);
    int32_t low = 0;
    int32_t lowWidth = 0;
    int32_t high = guess;
    int32_t highWidth = guessWidth;
    if (guessWidth <= width) {
        const int32_t wholeWidth = guess == length ? guessWidth : Measure(text, length);
        if (wholeWidth <= width) {
            *count = length;
            return false;
        }
        low = guess;
        lowWidth = guessWidth;
        high = length;
        highWidth = wholeWidth;
    }
    // Throughout, low characters fit and high characters do not. The clamp keeps each probe
    // strictly between them, so the range always shrinks.
    while (high - low > 1) {
        // With low 25 at 80 wide, high 40 at 130 and width 100, the probe is 25 + 20 * 40 / 130 =
        // 31.
        int64_t probe = low + static_cast<int64_t>(width - lowWidth) * high / std::max<int32_t>(highWidth, 1);
        probe = std::clamp<int64_t>(probe, low + 1, high - 1);
        const int32_t probeWidth = Measure(text, static_cast<int16_t>(probe));
        if (probeWidth > width) {
            high = static_cast<int32_t>(probe);
            highWidth = probeWidth;
        } else {
            low = static_cast<int32_t>(probe);
            lowWidth = probeWidth;
        }
    }
    *count = static_cast<int16_t>(low);
    // True when the edge is at least as near the end of the next character: widths 96 and 102
    // around 100 give 4 >= 2. The count still excludes that character.
    return width - lowWidth >= highWidth - width;
}
