// core/small_block_heap.cpp: the two heaps of small blocks. A search starts
// at the rover of the heap's current chunk and cuts the block it needs from
// the first free block with room to spare; freeing only retags a block, and
// free neighbours are merged when a later search passes them.
#include <cstring>

#include "core/memory_internal.h"

namespace {

uint8_t* Bytes(void* pointer) { return static_cast<uint8_t*>(pointer); }

MemoryBlockHeader* FirstBlock(SmallBlockChunk* chunk) {
    return reinterpret_cast<MemoryBlockHeader*>(chunk + 1);
}

MemoryBlockHeader* NextBlock(MemoryBlockHeader* header) {
    return reinterpret_cast<MemoryBlockHeader*>(Bytes(header) + header->extra);
}

SmallBlockChunk* NewChunk() {
    void* memory = AllocateLargeWithLadder(kChunkBytes, kLargePointerBlock);
    if (memory == nullptr) return nullptr;
    auto* chunk = static_cast<SmallBlockChunk*>(memory);
    chunk->capacity = kChunkCapacity;
    chunk->next = chunk;
    MemoryBlockHeader* block = FirstBlock(chunk);
    *block = MemoryBlockHeader{kBlockFree, kSmallSizeClass, 0, static_cast<uint16_t>(kChunkCapacity)};
    auto* end = reinterpret_cast<MemoryBlockHeader*>(Bytes(block) + kChunkCapacity);
    *end = MemoryBlockHeader{kChunkEnd, kSmallSizeClass, kChunkCapacity, 0};
    return chunk;
}

// Walks the chunk from start. A free block needs need + 8 bytes or more, so
// that splitting it leaves a free block behind.
void* SearchChunk(SmallBlockHeap& heap, SmallBlockChunk* chunk, MemoryBlockHeader* start,
                  uint32_t need, int32_t size) {
    SmallBlockChunk* first = heap.first;
    for (MemoryBlockHeader* block = start; block->tag != kChunkEnd; block = NextBlock(block)) {
        if (block->tag != kBlockFree) continue;
        for (;;) {
            if (block->extra >= need + 8) {
                auto* rest = reinterpret_cast<MemoryBlockHeader*>(Bytes(block) + need);
                *rest = MemoryBlockHeader{kBlockFree, block->sizeClass, 0,
                                          static_cast<uint16_t>(block->extra - need)};
                block->tag = kBlockInUse;
                block->sizeClass = size > kSmallBlockLimit ? kMediumSizeClass : kSmallSizeClass;
                block->logicalSize = static_cast<uint32_t>(size);
                block->extra = static_cast<uint16_t>(need);
                first->current = chunk;
                first->rover = rest;
                return block + 1;
            }
            MemoryBlockHeader* next = NextBlock(block);
            if (next->tag != kBlockFree) break;
            block->extra = static_cast<uint16_t>(block->extra + next->extra);
            if (first->rover == next) first->rover = block;
        }
    }
    return nullptr;
}

}  // namespace

bool CreateSmallBlockHeap(SmallBlockHeap& heap, int32_t limit) {
    SmallBlockChunk* chunk = NewChunk();
    if (chunk == nullptr) return false;
    chunk->current = chunk;
    chunk->rover = FirstBlock(chunk);
    heap.first = chunk;
    heap.limit = limit;
    return true;
}

void* AllocateFromHeap(SmallBlockHeap& heap, int32_t size) {
    uint32_t need = GrossSize(static_cast<uint32_t>(size));
    SmallBlockChunk* first = heap.first;
    SmallBlockChunk* current = first->current;
    if (void* data = SearchChunk(heap, current, first->rover, need, size)) return data;
    // Every other chunk in ring order, then the current one from its start.
    for (SmallBlockChunk* chunk = current->next; chunk != current; chunk = chunk->next) {
        if (void* data = SearchChunk(heap, chunk, FirstBlock(chunk), need, size)) return data;
    }
    if (void* data = SearchChunk(heap, current, FirstBlock(current), need, size)) return data;

    SmallBlockChunk* chunk = NewChunk();
    if (chunk == nullptr) {
        SetLastMemoryError(kMemNotEnough);
        return nullptr;
    }
    chunk->next = first->next;
    first->next = chunk;
    return SearchChunk(heap, chunk, FirstBlock(chunk), need, size);
}

bool ResizeSmallBlockInPlace(MemoryBlockHeader* header, int32_t size) {
    uint32_t newGross = GrossSize(static_cast<uint32_t>(size));
    int32_t limit = header->sizeClass == kSmallSizeClass ? kSmallBlockLimit : kMediumBlockLimit;
    if (newGross > header->extra || size > limit) return false;
    if (newGross < header->extra) {
        auto* tail = reinterpret_cast<MemoryBlockHeader*>(Bytes(header) + newGross);
        *tail = MemoryBlockHeader{kBlockFree, header->sizeClass, 0,
                                  static_cast<uint16_t>(header->extra - newGross)};
        header->extra = static_cast<uint16_t>(newGross);
    }
    // Bytes that growth brings into view may hold an older block's data.
    uint32_t oldSize = header->logicalSize;
    if (static_cast<uint32_t>(size) > oldSize) {
        std::memset(Bytes(header + 1) + oldSize, 0, static_cast<uint32_t>(size) - oldSize);
    }
    header->logicalSize = static_cast<uint32_t>(size);
    return true;
}
