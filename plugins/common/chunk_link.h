// plugins/common/chunk_link.h: one link of a script's chunk list, as the
// host's chunk reader hands it out: the chunk word's index, whether the
// range is of numbers, and the first and second ranges.
#pragma once
#include <cstdint>

struct ChunkLink {
    int16_t name;
    int16_t kind;  // 1: the ranges are numbers
    int32_t first;
    int32_t last;
    int32_t secondFirst;
    int32_t secondLast;
};

// Link index of the list into link; false, link as it was, when the host
// has no such link.
bool GetChunkLink(intptr_t object, intptr_t chunkList, intptr_t index, ChunkLink* link);
