// plugins/timed/qrvpat_p/path_playback_standins.cpp: the entries of the
// playing machinery, the path's script commands and its properties as the
// class registers them.
// FIXME: the "delete" tell message and msgDeleteElement, which read a chunk
// list; until then each entry does nothing and answers 0.
#include "plugins/timed/qrvpat_p/path_object.h"

namespace qrvpat {

QRV_PLUGIN_HANDLER(PathDeleteElement) { return 0; }
QRV_PLUGIN_HANDLER(PathCmdDelete) { return 0; }


}  // namespace qrvpat
