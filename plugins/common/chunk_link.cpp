// plugins/common/chunk_link.cpp: a chunk list's link read through the host.
#include "plugins/common/chunk_link.h"

#include "plugins/common/plugin_support.h"

bool GetChunkLink(intptr_t object, intptr_t chunkList, intptr_t index, ChunkLink* link) {
    return PluginCall(object, kHostGetChunk, chunkList, index, Unit(&link->name), Unit(&link->kind), Unit(&link->first),
                      Unit(&link->last), Unit(&link->secondFirst), Unit(&link->secondLast)) != 0;
}
