// platform/kernel/clock.h: the millisecond clock under GetTickCount and
// timeGetTime. With QRV_CLOCK=virtual it starts at 0 and moves only when
// AdvanceVirtualClock is called, so runs on it are exact and repeatable.
#pragma once
#include <cstdint>

// Milliseconds since the process started (monotonic), or the virtual time.
uint32_t ClockNowMs();
bool ClockIsVirtual();
// Moves the virtual clock on by ms; does nothing on the real clock.
void AdvanceVirtualClock(uint32_t ms);
