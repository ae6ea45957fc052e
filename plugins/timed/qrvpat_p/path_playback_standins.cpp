// plugins/timed/qrvpat_p/path_playback_standins.cpp: the entries of the
// playing machinery, the path's script commands and its properties as the
// class registers them.
// FIXME: playing (msgIdle, msgPlayTick, msgStop, msgPause, msgSeek, msgPlay,
// msgAdvance, msgBackUp), the "insert" and "delete" forms, the commands and
// the 33 property procedures come with the path's playing machinery; until
// then each entry does nothing and answers 0.
#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {

QRV_PLUGIN_HANDLER(PathIdle) { return 0; }
QRV_PLUGIN_HANDLER(PathPlayTick) { return 0; }
QRV_PLUGIN_HANDLER(PathStop) { return 0; }
QRV_PLUGIN_HANDLER(PathPause) { return 0; }
QRV_PLUGIN_HANDLER(PathSeek) { return 0; }
QRV_PLUGIN_HANDLER(PathPlay) { return 0; }
QRV_PLUGIN_HANDLER(PathAdvance) { return 0; }
QRV_PLUGIN_HANDLER(PathBackUp) { return 0; }
QRV_PLUGIN_HANDLER(PathParseInsertCommand) { return 0; }
QRV_PLUGIN_HANDLER(PathDeleteElement) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdInsert) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdDelete) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdSeek) { return 0; }

intptr_t PathPropertySetter(intptr_t, intptr_t, intptr_t, intptr_t) { return 0; }
intptr_t PathPropertyGetter(intptr_t, intptr_t, intptr_t) { return 0; }
intptr_t PathCommand(intptr_t) { return 0; }

}  // namespace qrvpat
