// platform/backend/clock.h: the one millisecond clock of the process, under
// KERNEL's GetTickCount, MMSYSTEM's timeGetTime, USER's message times and
// timers, and the backends' waits. It counts from the first use in the
// process, on the monotonic clock; with QRV_CLOCK=virtual (read once, at
// that first use) it starts at 0 and moves only when AdvanceVirtualClock is
// called, so that runs on it are exact and repeatable. It wraps after 2^32 ms
// as Windows' tick count does.
#pragma once
#include <cstdint>

// For the rest of the platform layer.
uint32_t ClockNowMs();
bool ClockIsVirtual();
// Moves the virtual clock on by ms, and the headless sound with it
// (CatchUpAudioToClock); does nothing on the monotonic clock.
void AdvanceVirtualClock(uint32_t ms);
