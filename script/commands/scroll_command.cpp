// script/commands/scroll_command.cpp: scroll, which moves an object's scroll
// position from a start to an end over a duration in ticks, eased, without
// yielding to other events meanwhile.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <initializer_list>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/numbers/ticks.h"
#include "script/commands/input_commands.h"
#include "script/script_internal.h"

namespace {

// In each of these words the first byte is the count of letters after it, so the two must change
// together.
const uint8_t kHorizontally[] = {12, 'h', 'o', 'r', 'i', 'z', 'o', 'n', 't', 'a', 'l', 'l', 'y'};
const uint8_t kVertically[] = {10, 'v', 'e', 'r', 't', 'i', 'c', 'a', 'l', 'l', 'y'};
const uint8_t kFrom[] = {4, 'f', 'r', 'o', 'm'};
const uint8_t kTo[] = {2, 't', 'o'};
const uint8_t kIn[] = {2, 'i', 'n'};
const uint8_t kFor[] = {3, 'f', 'o', 'r'};
const uint8_t kAccelerate[] = {10, 'a', 'c', 'c', 'e', 'l', 'e', 'r', 'a', 't', 'e'};
const uint8_t kDecelerate[] = {10, 'd', 'e', 'c', 'e', 'l', 'e', 'r', 'a', 't', 'e'};
const uint8_t kNatural[] = {7, 'n', 'a', 't', 'u', 'r', 'a', 'l'};

// The ordinal words run from kTokenTenth to kTokenFirst.
constexpr int16_t kTokenSecond = kTokenFirst + 1;
constexpr int16_t kVertical = 0;
constexpr int16_t kHorizontal = 1;

// Tries the words in the order given and stops at the first one the scanner accepts; false means
// none of them was there.
bool AcceptAnyWord(std::initializer_list<const char*> words) {
    for (const char* word : words) {
        PascalString pascal;
        CToPascal(word, pascal);
        if (ScannerAcceptWord(pascal)) return true;
    }
    return false;
}

// The duration's unit, as ticks. Seconds past the tick range stop at its
// largest count rather than wrap.
int32_t ReadDurationUnit(int32_t duration) {
    const auto seconds = [](int32_t count) {
        // The product is taken in 64 bits so that it can be clamped: 40,000,000 seconds makes
        // 2,400,000,000 ticks, which becomes 2,147,483,647.
        const int64_t ticks = static_cast<int64_t>(count) * 60;
        return static_cast<int32_t>(std::clamp<int64_t>(ticks, INT32_MIN, INT32_MAX));
    };
    if (AcceptAnyWord({"secs", "sec", "seconds"})) return seconds(duration);
    // "second" is an ordinal word to the scanner.
    if (AcceptToken(kTokenSecond)) return seconds(duration);
    if (AcceptAnyWord({"msecs", "msec", "millisecond", "milliseconds"})) {
        // Sixty ticks to 1000 ms reduces to 3/50, rounded toward zero: 500 ms gives 30 ticks, but
        // 16 ms gives 0, which scrolls in a single step.
        return static_cast<int32_t>(static_cast<int64_t>(duration) * 3 / 50);
    }
    // The unit is optional, so the answer is ignored: a bare count is already in ticks.
    AcceptAnyWord({"ticks", "tick"});
    return duration;
}

}  // namespace

// Maps the fraction of time passed to the fraction of distance covered. Each curve runs from 0 at
// r = 0 to 1 at r = 1; at r = 0.25 accelerate gives 0.0625, decelerate 0.4375 and natural 0.125.
// The two halves of natural meet at 0.5.
double EaseScrollFraction(int16_t easing, double r) {
    switch (easing) {
    case kScrollAccelerate: return r * r;
    case kScrollDecelerate: return r * (2 - r);
    case kScrollNatural: return r < 0.5 ? 2 * r * r : (r - 0.5) * (2 - 2 * (r - 0.5)) + 0.5;
    default: return r;
    }
}

// scroll object [horizontally | vertically] [from start] [to end]
// (in | for) duration [unit] [accelerate | decelerate | natural]
intptr_t ScrollCommand(intptr_t) {
    NextToken();
    ObjectHandle object = ParseObjectReference();
    if (object == nullptr) {
        RaiseFailure(kScriptErrorNoSuchObject);
        return 0;
    }
    if (!RespondsTo(object, msgSetScrollPosition)) {
        RaiseFailure(kScriptErrorCantScroll);
        return 0;
    }
    int16_t direction = kVertical;
    if (ScannerAcceptWord(kHorizontally)) {
        direction = kHorizontal;
    } else {
        ScannerAcceptWord(kVertically);
    }
    int32_t start = 0;
    if (ScannerAcceptWord(kFrom)) {
        start = EvaluateInteger();
    } else {
        // The direction has to be known by now, since the current position is asked for along it.
        start = static_cast<int32_t>(Send(object, msgGetScrollPosition, static_cast<intptr_t>(direction)));
    }
    int32_t end = 0;
    if (ScannerAcceptWord(kTo)) {
        end = EvaluateInteger();
    } else {
        end = start + static_cast<int32_t>(Send(object, msgGetTextHeight));
    }
    if (!ScannerAcceptWord(kIn) && !ScannerAcceptWord(kFor)) {
        RaiseFailure(kScriptErrorExpectedIn);
        return 0;
    }
    const int32_t duration = ReadDurationUnit(EvaluateInteger());
    int16_t easing = kScrollLinear;
    if (ScannerAcceptWord(kAccelerate)) {
        easing = kScrollAccelerate;
    } else if (ScannerAcceptWord(kDecelerate)) {
        easing = kScrollDecelerate;
    } else if (ScannerAcceptWord(kNatural)) {
        easing = kScrollNatural;
    }
    // Taken once the whole statement is read, so that time spent evaluating its expressions is not
    // counted as scrolling.
    const uint32_t startTicks = CurrentTicks();
    Send(object, msgSetScrollPosition, static_cast<intptr_t>(start), static_cast<intptr_t>(direction));
    int64_t elapsed = 0;
    do {
        // The unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10
        // is 32 ticks.
        elapsed = static_cast<int64_t>(CurrentTicks() - startTicks);
        // A zero or negative duration counts as finished, which avoids dividing by zero and goes
        // to the end in one pass.
        double r = duration <= 0 ? 1.0 : static_cast<double>(elapsed) / duration;
        int32_t position = end;
        if (r < 1) {
            r = EaseScrollFraction(easing, r);
            // Working in double keeps end - start from overflowing. Truncation is toward the start
            // in both directions: a quarter of the way linearly, 10 to 25 gives 13 and 25 to 10
            // gives 22.
            const double covered = std::trunc((static_cast<double>(end) - start) * r);
            position = static_cast<int32_t>(start + static_cast<int64_t>(covered));
        }
        // The pass that ends the loop has elapsed >= duration, hence r >= 1, so the last position
        // sent is exactly end, however late that pass comes.
        Send(object, msgSetScrollPosition, static_cast<intptr_t>(position), static_cast<intptr_t>(direction));
    } while (elapsed < duration);
    return 0;
}
