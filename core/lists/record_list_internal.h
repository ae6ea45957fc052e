// core/lists/record_list_internal.h: the layout of a record list's block, shared
// by record_list.cpp and its tests. The block is this header, then slots of
// slotSize bytes: a SlotLink, then the record padded to 8 bytes.
#pragma once
#include <cstdint>

struct RecordListHeader {
    int16_t recordSize;
    int16_t count;
    int16_t slotSize;
    int16_t slots;
    int16_t freeHead;
    int16_t first;
    int16_t last;
    int16_t reserved;
};
static_assert(sizeof(RecordListHeader) == 16);

struct SlotLink {
    int16_t next;
    int16_t previous;
    int16_t isFree;
    uint8_t groupFreeCount;
    uint8_t reserved;
};
static_assert(sizeof(SlotLink) == 8);
