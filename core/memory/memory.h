// core/memory/memory.h: the memory services. Relocatable blocks are reached through
// handles, non-relocatable ones through plain pointers; small blocks are cut
// from two heaps of 64,000-byte chunks, large ones are platform global blocks.
// Every allocation is zero-filled. A handle's data may move whenever memory is
// allocated (a small block that grows moves even when locked), so read through
// the handle again after anything that can allocate; pointer blocks never move.
//
// When memory runs short the platform heap is compacted and the purge
// callbacks run, by priority, until one frees something; when even that fails
// the fatal mode (on at start) shows the out-of-memory message and ends the
// program. Code that can live with a failure switches the fatal mode off
// around the allocation and tests LastMemoryError().
//
// Services answer kNoError or a memory code (error_codes.h): kMemNotEnough,
// kMemBadHandle (null or not a live handle, null pointer), kMemNoBlock.
#pragma once
#include <cstdint>
#include "core/error_codes.h"

// A handle points to one of these; its first field is the data pointer, so
// code reaches a handle's data by reading through the handle twice.
// 16 bytes here, not 8: it holds a pointer.
struct HandleRecord {
    void* data;       // the block's data, null when the handle has no block;
                      // while the record is free, the next free record
    uint8_t inUse;    // 1 while the record belongs to a live handle
    uint8_t flags;    // kHandleLocked, kHandlePurgeable; 0 when created
    uint32_t stamp;   // new on allocation and on every resize: readers that
                      // remember positions in the data compare it
};
using Handle = HandleRecord*;

constexpr uint8_t kHandleLocked = 0x80;
constexpr uint8_t kHandlePurgeable = 0x40;

// The 8 bytes immediately before every block's data.
struct __attribute__((packed)) MemoryBlockHeader {
    uint8_t tag;           // kBlockInUse ... kLargeBlockFreed
    uint8_t sizeClass;     // kSmallSizeClass, kMediumSizeClass, kLargeSizeClass
    uint32_t logicalSize;  // bytes asked for
    uint16_t extra;        // small blocks: gross size, header included;
                           // large blocks: the platform's handle of the global block
};
static_assert(sizeof(MemoryBlockHeader) == 8);

constexpr uint8_t kBlockInUse = 'I';         // small block in use
constexpr uint8_t kBlockFree = 'J';          // small block free
constexpr uint8_t kChunkEnd = 'K';           // end marker of a heap chunk
constexpr uint8_t kLargeHandleBlock = 'G';   // large block owned by a handle
constexpr uint8_t kLargePointerBlock = 'H';  // large block reached by a pointer
constexpr uint8_t kLargeBlockFreed = 'F';

constexpr uint8_t kSmallSizeClass = 0;   // heap of blocks of at most 512 bytes
constexpr uint8_t kMediumSizeClass = 1;  // heap of blocks of at most 4,096 bytes
constexpr uint8_t kLargeSizeClass = 2;   // a platform global block

constexpr int32_t kSmallBlockLimit = 512;
constexpr int32_t kMediumBlockLimit = 4096;

inline MemoryBlockHeader* BlockHeaderOf(void* data) {
    return static_cast<MemoryBlockHeader*>(data) - 1;
}
inline void* HandleData(Handle handle) { return handle->data; }

// A purge callback: asked to free about bytesNeeded bytes; answers the amount
// freed, 0 when it freed nothing. It runs inside a failing allocation and must
// not allocate. Priorities 1 (asked first) to 10; others are never asked.
using PurgeProc = int32_t (*)(int32_t bytesNeeded, intptr_t userData);

// Start and stop. InitMemoryServices starts the manager and the purge registry:
// kNoError, or kMemStartupFailed. Starting again begins with fresh heaps.
int16_t InitMemoryServices();
int16_t CloseMemoryServices();

// Handles. AllocateClearedHandle is the same operation, named where the caller
// relies on the zeroes. Flag services answer kMemBadHandle or kMemNoBlock.
Handle AllocateHandle(int32_t size);
Handle AllocateClearedHandle(int32_t size);
int16_t FreeHandle(Handle handle);
int32_t HandleSize(Handle handle);
int16_t ResizeHandle(Handle handle, int32_t size);
int16_t LockHandle(Handle handle);
int16_t UnlockHandle(Handle handle);
int16_t GetHandleFlags(Handle handle);
int16_t SetHandleFlags(Handle handle, uint8_t flags);
// Only clears the last error; called before a long lock.
int16_t PrepareHandleLock(Handle handle);
// The handle's stamp; MarkHandleChanged gives it a new one, for code that
// rewrites the data in place without a resize.
uint32_t HandleStamp(Handle handle);
void MarkHandleChanged(Handle handle);
// The handle whose block a resize is enlarging now, else null; purge
// callbacks spare it.
Handle HandleBeingResized();

// Pointer blocks. ResizePointer never moves the block, so it answers
// kMemNotEnough for any growth beyond the block's gross size.
void* AllocatePointer(int32_t size);
void* AllocateClearedPointer(int32_t size);
int16_t FreePointer(void* pointer);
int32_t PointerSize(void* pointer);
int16_t ResizePointer(void* pointer, int32_t size);

// Copies. After a resize that fails nothing is copied and its error is the
// answer. CopyHandleInto with a null source frees the destination.
Handle CopyHandleInto(Handle source, Handle destination);
Handle HandleFromBytes(const void* bytes, int32_t count);
int16_t SetHandleBytes(const void* bytes, Handle handle, int32_t count);
Handle CloneHandle(Handle handle);
int16_t AppendHandle(Handle source, Handle destination);
int16_t AppendBytes(const void* bytes, Handle handle, int32_t count);

// Bytes. MoveBytes is correct for overlapping ranges; counts of 0 or less do
// nothing.
int16_t FillBytes(void* pointer, int32_t count, uint8_t value);
int16_t MoveBytes(const void* source, void* destination, int32_t count);

// Purge callbacks, errors and the fatal mode.
int16_t RegisterPurgeCallback(PurgeProc callback, int32_t priority, intptr_t userData);
int32_t RunPurgeCallbacks(int32_t bytesNeeded);
int32_t LastMemoryError();
uint8_t SetMemoryFatalMode(uint8_t fatal);

// In the fatal mode: shows the out-of-memory message and ends the program
// through the player shutdown. Otherwise returns at once.
void OutOfMemoryShutdown(int32_t size);
// The player's shutdown, installed by program entry; until one is installed
// the out-of-memory end exits the process with status 255.
void SetPlayerShutdown(void (*shutdown)());

// Space left. AvailableMemory compacts the platform heap first. The stack is
// low under kLowStackBytes.
constexpr int32_t kLowStackBytes = 7168;
int32_t AvailableMemory();
int32_t StackBytesLeft();
bool StackIsLow();
