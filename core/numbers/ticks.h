// core/numbers/ticks.h: the tick clock. Ticks are 1/60 second: milliseconds x 3,
// kept to 32 bits, / 50.
#pragma once
#include <cstdint>

uint32_t TicksFromMilliseconds(uint32_t ms);
uint32_t CurrentTicks();
