// plugins/timed/qrvpat_p/path_playback_standins.cpp: the entries of the
// playing machinery, the path's script commands and its properties as the
// class registers them.
// FIXME: the "insert" and "delete" forms and the commands; until then each
// entry does nothing and answers 0.
#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {

QRV_PLUGIN_HANDLER(PathParseInsertCommand) { return 0; }
QRV_PLUGIN_HANDLER(PathDeleteElement) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdInsert) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdDelete) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdSeek) { return 0; }

intptr_t PathCommand(intptr_t) { return 0; }

}  // namespace qrvpat
