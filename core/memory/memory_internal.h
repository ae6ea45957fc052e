// core/memory/memory_internal.h: the memory manager under the memory services, for
// core's own files. The services of memory.h are thin guarded wrappers over
// these operations.
#pragma once
#include <cstdint>
#include "core/memory/memory.h"

// A heap chunk: this head, then `capacity` bytes of consecutive small blocks,
// then an end-marker header (tag kChunkEnd, gross 0, logical = capacity). A
// new chunk holds one free block of the whole capacity. 32 bytes of head here,
// not 16: it holds three pointers.
struct SmallBlockChunk {
    uint32_t capacity;                // kChunkCapacity
    SmallBlockChunk* next;            // next chunk of the ring; a lone chunk points to itself
    SmallBlockChunk* current;         // first chunk only: where the next search starts
    MemoryBlockHeader* rover;         // first chunk only: the header there to start at
};
static_assert(sizeof(SmallBlockChunk) % 8 == 0);

constexpr uint32_t kChunkCapacity = 64000;
constexpr uint32_t kChunkBytes = sizeof(SmallBlockChunk) + kChunkCapacity + sizeof(MemoryBlockHeader);

struct HeapChunkIndex;

// A heap is reached through its first chunk.
struct SmallBlockHeap {
    SmallBlockChunk* first;
    int32_t limit;          // kSmallBlockLimit or kMediumBlockLimit
    HeapChunkIndex* index;  // the free runs of every chunk of the ring
};

using GrowProc = int32_t (*)(int32_t bytesNeeded);

struct MemoryManagerState {
    GrowProc growCallback;
    int32_t lastError;
    uint8_t fatalMode;
    uint8_t allocatingForHandle;   // makes a large block's tag 'G' instead of 'H'
    Handle handleBeingResized;
    uint8_t smallHeapsOn;          // always 1
    HandleRecord* freeRecords;     // linked through their data fields
    void* recordBlocks;            // newest block of 128 records; each starts with a link to the older one
    SmallBlockHeap smallHeap;      // blocks of at most 512 bytes
    SmallBlockHeap mediumHeap;     // blocks of at most 4,096 bytes
};

constexpr int kRecordsPerBlock = 128;

// gross = (logical + 16) with the low three bits cleared.
constexpr uint32_t GrossSize(uint32_t logical) { return (logical + 16) & ~uint32_t{7}; }
// Requests above this cannot be met (their gross size would overflow).
constexpr int32_t kLargestRequest = 0x7FFFFF00;

MemoryManagerState& Manager();
// False until the manager's state could be made.
bool IsMemoryManagerStarted();
void SetLastMemoryError(int32_t code);

// The manager's operations.
int16_t InitMemoryManager(GrowProc growCallback);
void* AllocateBlock(int32_t size);
int16_t DisposeBlock(void* pointer);
int16_t ManagerResizePointer(void* pointer, int32_t size);
Handle ManagerAllocateHandle(int32_t size);
int16_t ManagerFreeHandle(Handle handle);
int32_t ManagerHandleSize(Handle handle);
int16_t ManagerResizeHandle(Handle handle, int32_t size);
// Answers kNoError when the handle is live and has a block, else its code.
int16_t CheckLiveHandle(Handle handle);

// Small-block heaps. A heap's index lives beside its chunks, in ordinary
// memory; DropSmallBlockHeapIndex lets it go when the manager starts again
// (the chunks themselves are left behind, as always).
bool CreateSmallBlockHeap(SmallBlockHeap& heap, int32_t limit);
void DropSmallBlockHeapIndex(SmallBlockHeap& heap);
void* AllocateFromHeap(SmallBlockHeap& heap, int32_t size);
// Retags a block in use as free; neighbours are merged by a later search.
void FreeSmallBlock(MemoryBlockHeader* header);
// Resizes a small block where it lies; false when it cannot.
bool ResizeSmallBlockInPlace(MemoryBlockHeader* header, int32_t size);

// Large blocks: a platform global block each, zero-filled, with the header at
// its start. AllocateLargeWithLadder climbs the ladder and, when it gives up,
// calls OutOfMemoryShutdown and answers null with kMemNotEnough.
void* AllocateLargeWithLadder(int32_t size, uint8_t tag);
void FreeLargeBlock(MemoryBlockHeader* header);
// One try: answers the block's new data address, or null with the block
// unchanged. Without mayMove the block only shrinks where it lies.
void* ResizeLargeBlock(MemoryBlockHeader* header, int32_t size, bool mayMove);
// Runs rung after rung of the out-of-memory ladder around attempt, which
// answers the block or null; null when the grow callback frees nothing.
void* ClimbLadder(uint32_t grossSize, void* (*attempt)(void* context), void* context);

// The platform global heap beneath the large blocks: locked global blocks,
// zero-filled, each reached by its data address. The platform's handle of a
// block fits 16 bits (PlatformBlockHandle), as a large block's header keeps it.
void* PlatformBlockAllocate(uint32_t bytes);
void* PlatformBlockResize(void* block, uint32_t bytes, bool mayMove);
void PlatformBlockFree(void* block);
uint16_t PlatformBlockHandle(void* block);
// The bytes the platform holds for the block of that handle (as a large
// block's header keeps it), at least its gross size.
uint32_t PlatformBlockBytes(uint16_t platformHandle);
void PlatformHeapCompact(uint32_t bytes);
int32_t PlatformHeapFreeBytes();

// The purge guard: while the purge callbacks run, an allocation (or a growing
// resize) of size bytes goes to OutOfMemoryShutdown before it is made.
void CheckPurgeGuard(int32_t size);
int16_t InitPurgeRegistry();
int16_t ClosePurgeRegistry();
// The registry's entries block, for tests of its growth.
Handle PurgeRegistryEntries();
