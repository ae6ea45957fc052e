// platform/kernel/clock.cpp: KERNEL's tick count is the process's clock.
#include "platform/kernel/clock.h"

DWORD GetTickCount() { return ClockNowMs(); }

DWORD GetCurrentTime() { return ClockNowMs(); }
