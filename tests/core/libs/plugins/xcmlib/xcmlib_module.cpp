// tests/core/libs/plugins/xcmlib/xcmlib_module.cpp: the external command
// that the library's string table names.
#include "platform/win_types.h"

QRV_EXPORT intptr_t XBEEP() { return 3; }
