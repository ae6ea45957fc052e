// platform/kernel/clock.h: KERNEL's names for the process's clock
// (platform/backend/clock.h).
#pragma once
#include "platform/backend/clock.h"
#include "platform/win_types.h"

DWORD GetTickCount();
DWORD GetCurrentTime();
