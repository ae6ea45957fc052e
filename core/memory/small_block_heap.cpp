// core/memory/small_block_heap.cpp: the two heaps of small blocks. A search starts
// at the rover of the heap's current chunk and cuts the block it needs from
// the first free block with room to spare; freeing only retags a block, and
// free neighbours are merged when a later search passes them.
//
// Every chunk keeps an index of its free runs, so that a search goes straight
// to the run the walk from its start would stop at and merges, on the way,
// only the runs the walk would have merged: the same blocks, the same rover
// and the same merges as stepping over every block, without the steps.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "core/memory/free_run_index.h"
#include "core/memory/memory_internal.h"
#include "core/memory/verify.h"

struct IndexedChunk {
    SmallBlockChunk* chunk;
    FreeRunIndex runs;
};

// The chunks of a heap in address order, so a block finds its chunk.
struct HeapChunkIndex {
    std::vector<std::unique_ptr<IndexedChunk>> chunks;
};

namespace {

constexpr int kUnitBytes = 8;
constexpr int kChunkUnits = kChunkCapacity / kUnitBytes;
// Asks a merge to take the whole run.
constexpr uint32_t kWholeRun = UINT32_MAX;

uint8_t* Bytes(void* pointer) { return static_cast<uint8_t*>(pointer); }

MemoryBlockHeader* FirstBlock(SmallBlockChunk* chunk) {
    return reinterpret_cast<MemoryBlockHeader*>(chunk + 1);
}

MemoryBlockHeader* NextBlock(MemoryBlockHeader* header) {
    return reinterpret_cast<MemoryBlockHeader*>(Bytes(header) + header->extra);
}

int UnitOf(const IndexedChunk& indexed, MemoryBlockHeader* header) {
    return static_cast<int>((Bytes(header) - Bytes(FirstBlock(indexed.chunk))) / kUnitBytes);
}

MemoryBlockHeader* BlockAt(const IndexedChunk& indexed, int unit) {
    return reinterpret_cast<MemoryBlockHeader*>(Bytes(FirstBlock(indexed.chunk)) + unit * kUnitBytes);
}

// The chunk of the heap whose blocks hold address, or null.
IndexedChunk* ChunkHolding(SmallBlockHeap& heap, const void* address) {
    if (heap.index == nullptr) return nullptr;
    auto& chunks = heap.index->chunks;
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    auto after = std::upper_bound(chunks.begin(), chunks.end(), at,
                                  [](uintptr_t key, const std::unique_ptr<IndexedChunk>& entry) {
                                      return key < reinterpret_cast<uintptr_t>(entry->chunk);
                                  });
    if (after == chunks.begin()) return nullptr;
    IndexedChunk* indexed = std::prev(after)->get();
    const uintptr_t start = reinterpret_cast<uintptr_t>(FirstBlock(indexed->chunk));
    if (at < start || at >= start + kChunkCapacity) return nullptr;
    return indexed;
}

IndexedChunk& IndexOf(SmallBlockHeap& heap, SmallBlockChunk* chunk) {
    IndexedChunk* indexed = ChunkHolding(heap, FirstBlock(chunk));
    QRV_VERIFY(indexed != nullptr && indexed->chunk == chunk);
    return *indexed;
}

// Records the run at start, split while its first block is not all of it.
void RecordRun(IndexedChunk& indexed, int start, int length) {
    const bool split = length > 0 && BlockAt(indexed, start)->extra / kUnitBytes < static_cast<uint32_t>(length);
    indexed.runs.SetRun(start, length, split);
}

// Notes a block that has just become free: it joins the runs on either side.
void NoteFreeBlock(IndexedChunk& indexed, MemoryBlockHeader* header) {
    FreeRunIndex& runs = indexed.runs;
    const int at = UnitOf(indexed, header);
    int length = header->extra / kUnitBytes;
    const int after = at + length;
    if (after < kChunkUnits && runs.RunLength(after) > 0) {
        length += runs.RunLength(after);
        runs.SetRun(after, 0, false);
    }
    const int before = runs.LastRunBefore(at);
    if (before >= 0 && before + runs.RunLength(before) == at) {
        RecordRun(indexed, before, at - before + length);
    } else {
        RecordRun(indexed, at, length);
    }
}

SmallBlockChunk* NewChunk(SmallBlockHeap& heap) {
    void* memory = AllocateLargeWithLadder(kChunkBytes, kLargePointerBlock);
    if (memory == nullptr) return nullptr;
    auto* chunk = static_cast<SmallBlockChunk*>(memory);
    chunk->capacity = kChunkCapacity;
    chunk->next = chunk;
    MemoryBlockHeader* block = FirstBlock(chunk);
    *block = MemoryBlockHeader{kBlockFree, kSmallSizeClass, 0, static_cast<uint16_t>(kChunkCapacity)};
    auto* end = reinterpret_cast<MemoryBlockHeader*>(Bytes(block) + kChunkCapacity);
    *end = MemoryBlockHeader{kChunkEnd, kSmallSizeClass, kChunkCapacity, 0};

    auto indexed = std::make_unique<IndexedChunk>(IndexedChunk{chunk, FreeRunIndex(kChunkUnits)});
    RecordRun(*indexed, 0, kChunkUnits);
    auto& chunks = heap.index->chunks;
    auto at = std::upper_bound(chunks.begin(), chunks.end(), reinterpret_cast<uintptr_t>(chunk),
                               [](uintptr_t key, const std::unique_ptr<IndexedChunk>& entry) {
                                   return key < reinterpret_cast<uintptr_t>(entry->chunk);
                               });
    chunks.insert(at, std::move(indexed));
    return chunk;
}

// Merges the free blocks behind block into it until it holds enough bytes or
// the run ends; a rover on a merged block moves to the block it joined.
void MergeFreeBlocks(SmallBlockHeap& heap, MemoryBlockHeader* block, uint32_t enough) {
    SmallBlockChunk* first = heap.first;
    while (block->extra < enough) {
        MemoryBlockHeader* next = NextBlock(block);
        if (next->tag != kBlockFree) return;
        block->extra = static_cast<uint16_t>(block->extra + next->extra);
        if (first->rover == next) first->rover = block;
    }
}

// Cuts the front need bytes of the free block at unit (its run ending at
// runEnd) into the block of size; the rest stays free and the rover moves
// to it.
void* CutBlock(SmallBlockHeap& heap, IndexedChunk& indexed, int unit, int runEnd, uint32_t need,
               int32_t size) {
    MemoryBlockHeader* block = BlockAt(indexed, unit);
    auto* rest = reinterpret_cast<MemoryBlockHeader*>(Bytes(block) + need);
    *rest = MemoryBlockHeader{kBlockFree, block->sizeClass, 0, static_cast<uint16_t>(block->extra - need)};
    block->tag = kBlockInUse;
    block->sizeClass = size > kSmallBlockLimit ? kMediumSizeClass : kSmallSizeClass;
    block->logicalSize = static_cast<uint32_t>(size);
    block->extra = static_cast<uint16_t>(need);
    SmallBlockChunk* first = heap.first;
    first->current = indexed.chunk;
    first->rover = rest;
    const int restUnit = unit + static_cast<int>(need) / kUnitBytes;
    RecordRun(indexed, restUnit, runEnd - restUnit);
    return block + 1;
}

// A search of the chunk from start, as a walk over its blocks would go: a
// free block needs need + 8 bytes or more, so that splitting it leaves a free
// block behind; a free block too small absorbs the free ones behind it until
// it is large enough or the run ends, and then the walk steps on.
void* SearchChunk(SmallBlockHeap& heap, SmallBlockChunk* chunk, MemoryBlockHeader* start,
                  uint32_t need, int32_t size) {
    IndexedChunk& indexed = IndexOf(heap, chunk);
    FreeRunIndex& runs = indexed.runs;
    const uint32_t enough = need + 8;
    const int wanted = static_cast<int>(enough) / kUnitBytes;
    int from = UnitOf(indexed, start);

    if (start->tag == kBlockFree && runs.RunLength(from) == 0) {
        // Starting inside a run: the blocks of it before start are not walked.
        const int runStart = runs.LastRunBefore(from);
        QRV_VERIFY(runStart >= 0 && runStart + runs.RunLength(runStart) > from);
        const int runEnd = runStart + runs.RunLength(runStart);
        if (runEnd - from >= wanted) {
            MergeFreeBlocks(heap, start, enough);
            RecordRun(indexed, runStart, from - runStart);
            return CutBlock(heap, indexed, from, runEnd, need, size);
        }
        MergeFreeBlocks(heap, start, kWholeRun);
        from = runEnd;
    }

    const int found = runs.FirstRunFrom(from, wanted);
    const int passed = found < 0 ? kChunkUnits : found;
    for (int run = runs.FirstSplitRun(from, passed); run >= 0; run = runs.FirstSplitRun(run + 1, passed)) {
        MergeFreeBlocks(heap, BlockAt(indexed, run), kWholeRun);
        QRV_VERIFY(BlockAt(indexed, run)->extra == runs.RunLength(run) * kUnitBytes);
        RecordRun(indexed, run, runs.RunLength(run));
    }
    if (found < 0) return nullptr;
    const int runEnd = found + runs.RunLength(found);
    MergeFreeBlocks(heap, BlockAt(indexed, found), enough);
    runs.SetRun(found, 0, false);
    return CutBlock(heap, indexed, found, runEnd, need, size);
}

// The indexed chunk holding a block of either heap; null for a chunk left
// behind by a restart of the manager, whose blocks are only retagged.
IndexedChunk* ChunkOfBlock(const MemoryBlockHeader* header) {
    MemoryManagerState& state = Manager();
    IndexedChunk* indexed = ChunkHolding(state.smallHeap, header);
    return indexed != nullptr ? indexed : ChunkHolding(state.mediumHeap, header);
}

}  // namespace

bool CreateSmallBlockHeap(SmallBlockHeap& heap, int32_t limit) {
    heap.index = new HeapChunkIndex;
    SmallBlockChunk* chunk = NewChunk(heap);
    if (chunk == nullptr) {
        DropSmallBlockHeapIndex(heap);
        return false;
    }
    chunk->current = chunk;
    chunk->rover = FirstBlock(chunk);
    heap.first = chunk;
    heap.limit = limit;
    return true;
}

void DropSmallBlockHeapIndex(SmallBlockHeap& heap) {
    delete heap.index;
    heap.index = nullptr;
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

    SmallBlockChunk* chunk = NewChunk(heap);
    if (chunk == nullptr) {
        SetLastMemoryError(kMemNotEnough);
        return nullptr;
    }
    chunk->next = first->next;
    first->next = chunk;
    return SearchChunk(heap, chunk, FirstBlock(chunk), need, size);
}

void FreeSmallBlock(MemoryBlockHeader* header) {
    header->tag = kBlockFree;
    if (IndexedChunk* indexed = ChunkOfBlock(header)) NoteFreeBlock(*indexed, header);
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
        if (IndexedChunk* indexed = ChunkOfBlock(header)) NoteFreeBlock(*indexed, tail);
    }
    // Bytes that growth brings into view may hold an older block's data.
    uint32_t oldSize = header->logicalSize;
    if (static_cast<uint32_t>(size) > oldSize) {
        std::memset(Bytes(header + 1) + oldSize, 0, static_cast<uint32_t>(size) - oldSize);
    }
    header->logicalSize = static_cast<uint32_t>(size);
    return true;
}
