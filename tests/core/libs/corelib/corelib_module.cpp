// tests/core/libs/corelib/corelib_module.cpp: the exports that the test
// library's string table names as an external command and function.
#include "platform/win_types.h"

QRV_EXPORT intptr_t LIBBEEP() { return 1; }
QRV_EXPORT intptr_t AVERAGE() { return 2; }
