// tests/platform/resource/restest/restest_module.cpp: the exports of the test
// library, named as plug-in entries are (upper case) and in mixed case.
#include "platform/win_types.h"

// The install entry has the plug-in entry's type: the loader calls it as one.
QRV_EXPORT int32_t KLVOINSTALL(intptr_t root) { return static_cast<int32_t>(root + 1); }
QRV_EXPORT intptr_t RestestAnswer() { return 42; }
