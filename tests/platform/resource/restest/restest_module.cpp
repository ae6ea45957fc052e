// tests/platform/resource/restest/restest_module.cpp: the exports of the test
// library, named as plug-in entries are (upper case) and in mixed case.
#include "platform/win_types.h"

QRV_EXPORT intptr_t KLVOINSTALL(intptr_t root) { return root + 1; }
QRV_EXPORT intptr_t RestestAnswer() { return 42; }
