// platform/kernel/task.h: what KERNEL tells a task about its surroundings.
#pragma once
#include "platform/win_types.h"

// Error modes. Nothing here ever asks the user about a failing disk, so the
// mode is only kept and given back.
constexpr UINT SEM_FAILCRITICALERRORS = 0x0001;
constexpr UINT SEM_NOGPFAULTERRORBOX = 0x0002;
constexpr UINT SEM_NOOPENFILEERRORBOX = 0x8000;
UINT SetErrorMode(UINT mode);  // answers the mode before

// Windows 3.10 on DOS 5.0: the low word holds Windows' major version in its
// low byte and minor in its high byte; the high word DOS's major version in
// its high byte and minor in its low byte.
DWORD GetVersion();

// The environment block: "NAME=value" texts in Shift-JIS, each ended by a
// zero, one more zero at the end. Variables Shift-JIS cannot spell are left
// out. It is made again from the process's environment at each call and
// stays valid until the next one.
LPSTR GetDOSEnvironment();
