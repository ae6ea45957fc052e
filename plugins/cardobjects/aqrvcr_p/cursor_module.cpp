// plugins/cardobjects/aqrvcr_p/cursor_module.cpp: the cursor library's install
// entry. The library adds no class: loading it is what matters, since that
// puts its 'CURS' 3997 and 3998 on the program's resource chain for good.
#include "core/host_interface.h"
#include "platform/win_types.h"

QRV_EXPORT int32_t CURSORMAIN(intptr_t /*rootObject*/) { return kInstallDone; }
