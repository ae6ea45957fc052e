// core/numbers/random.h: the Park-Miller minimal standard generator,
// state = 16807 x state mod (2^31 - 1), seeded from the tick count on first
// use. Random32 steps a second, separate state.
#pragma once
#include <cstdint>

constexpr int32_t kRandomModulus = 0x7FFFFFFF;
constexpr int32_t kRandomMultiplier = 16807;

// The low 16 bits of the new state as a signed number, -32768 answered as 0.
int16_t Random();
// 0 makes the next call reseed from the clock.
void SetRandomSeed(int32_t seed);
// 1 to n (n at least 1).
int32_t RandomInRange(int32_t n);
// The new state of the second generator.
int32_t Random32();
