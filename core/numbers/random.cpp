// core/numbers/random.cpp: the generator's step and its seeding from the tick count.
#include "core/numbers/random.h"

#include <cstdlib>

#include "platform/kernel/kernel.h"

namespace {

int32_t randomState;
int32_t random32State;

// Ticks of 1/60 s: milliseconds x 3 / 50, the product wrapping at 32 bits.
uint32_t CurrentTickCount()
{
    return static_cast<uint32_t>(GetTickCount() * 3u) / 50u;
}

int32_t Step(int32_t& state)
{
    if (state == 0) {
        // A tick count of 0 (a clock that has not moved yet) would stall the
        // generator at 0 for ever: seed it with 1 instead.
        state = static_cast<int32_t>(CurrentTickCount() % kRandomModulus);
        if (state == 0) {
            state = 1;
        }
    }
    // The 46-bit product folded at 2^31: p mod 2^31 + p div 2^31 equals
    // p mod (2^31 - 1) up to one subtraction. A seed set beyond the range is
    // reduced first so that the fold stays exact.
    uint64_t current = static_cast<uint32_t>(state) % static_cast<uint32_t>(kRandomModulus);
    if (current == 0) {
        current = 1;
    }
    const uint64_t product = current * kRandomMultiplier;
    uint64_t next = (product & 0x7FFFFFFF) + (product >> 31);
    if (next >= static_cast<uint64_t>(kRandomModulus)) {
        next -= kRandomModulus;
    }
    state = static_cast<int32_t>(next);
    return state;
}

} // namespace

int16_t Random()
{
    const int16_t value = static_cast<int16_t>(Step(randomState) & 0xFFFF);
    return value == -32768 ? 0 : value;
}

void SetRandomSeed(int32_t seed)
{
    randomState = seed;
}

int32_t RandomInRange(int32_t n)
{
    const int32_t r = Random();
    return static_cast<int32_t>(static_cast<int64_t>(n) * (2 * std::abs(r) + 1) / 65536) + 1;
}

int32_t Random32()
{
    return Step(random32State);
}
