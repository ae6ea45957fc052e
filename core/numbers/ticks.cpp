// core/numbers/ticks.cpp: the tick clock, read from the platform's.
#include "core/numbers/ticks.h"

#include "platform/kernel/kernel.h"

uint32_t TicksFromMilliseconds(uint32_t ms) { return static_cast<uint32_t>(ms * 3u) / 50u; }
uint32_t CurrentTicks() { return TicksFromMilliseconds(GetTickCount()); }
