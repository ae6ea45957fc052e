// stack/stack_file.h: the block-structured stack file, its block cache, its
// free space and its block numbers. Only the record store and the directory
// code work at this level; every routine answers 0, a store code
// (kStore*), a file-system code or a memory code, and none raises.
//
// The file is a set of blocks, each a non-zero multiple of 512 bytes that
// starts on a multiple of 512. Numbers are big-endian.
//   OFFSET  SIZE  BLOCK
//      0    512   header "STAK": where the block table and the free list lie,
//                 the file size the store manages, the root block number
//    512   1024+  free list "FREE" (a new file's place)
//   1536   1024+  block table "DIR ": block number -> {size, offset, directory}
//   ...           numbered blocks, free extents marked by gap headers
// Every block begins with the 12-byte header {type, size, reserved 0};
// every numbered block carries its own number at +12.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "stack/record_store.h"

// Block geometry.
constexpr uint32_t kBlockUnit = 512;
constexpr int32_t kBlockHeaderSize = 12;
constexpr int32_t kRecordBlockHeaderSize = 16;  // + the block's own number
constexpr int32_t kBlockTypeAt = 0;
constexpr int32_t kBlockSizeAt = 4;
constexpr int32_t kBlockReservedAt = 8;
constexpr int32_t kBlockNumberAt = 12;

constexpr uint32_t kHeaderBlockType = FourCharCode("STAK");
constexpr uint32_t kFreeListBlockType = FourCharCode("FREE");
constexpr uint32_t kBlockTableType = FourCharCode("DIR ");
constexpr uint32_t kGapHeaderType = FourCharCode("GAP ");

// The header block. Only bytes 0 to kHeaderWrittenBytes - 1 are written in
// place, at creation and at every commit.
constexpr uint32_t kHeaderBlockSize = 512;
constexpr int32_t kHeaderTableOffsetAt = 16;
constexpr int32_t kHeaderTableSizeAt = 20;
constexpr int32_t kHeaderFreeListOffsetAt = 24;
constexpr int32_t kHeaderFreeListSizeAt = 28;
constexpr int32_t kHeaderFileSizeAt = 32;
constexpr int32_t kHeaderRootBlockAt = 36;
constexpr int32_t kHeaderWrittenBytes = 40;

// The block table: entry n (numbers 1 to capacity) lies at 12 + 12 x n.
constexpr int32_t kTableUsedCountAt = 16;
constexpr int32_t kTableCapacityAt = 20;
constexpr int32_t kTableFixedBytes = 24;
constexpr int32_t kTableEntrySize = 12;
constexpr int32_t kEntrySizeAt = 0;
constexpr int32_t kEntryOffsetAt = 4;
constexpr int32_t kEntryDirectoryAt = 8;  // the block's DirectoryInfoBlock, 0 for none
// Entry offsets besides a place: the number is free, or allocated and never written.
constexpr uint32_t kOffsetFree = 0;
constexpr uint32_t kOffsetUnwritten = 0xFFFFFFFF;

// The free list: {size, offset} extents from 28, by ascending offset.
constexpr int32_t kFreeCountAt = 16;
constexpr int32_t kFreeCapacityAt = 20;
constexpr int32_t kFreeTotalAt = 24;
constexpr int32_t kFreeFixedBytes = 28;
constexpr int32_t kFreeEntrySize = 8;

// A new file: header, free list, block table, nothing free.
constexpr uint32_t kNewFreeListOffset = 512;
constexpr uint32_t kNewFreeListSize = 1024;
constexpr uint32_t kNewTableOffset = 1536;
constexpr uint32_t kNewTableSize = 1024;
constexpr uint32_t kNewFileSize = 2560;
constexpr uint32_t kRootBlockNumber = 1;

constexpr int32_t kGapHeaderSize = 16;

// The block cache: an open-addressing table probed downward from home slot
// n mod kCacheSlotCount (a prime).
constexpr int32_t kCacheSlotCount = 521;
constexpr uint8_t kPriorityRecord = 0;     // record contents, dropped by purges
constexpr uint8_t kPriorityDirectory = 1;  // tree nodes, anchors, order lists
// Tree nodes are fetched with room for one more entry than they hold.
constexpr int32_t kNodeSpareBytes = 72;

// A block with a new place since the last commit is dirty until the commit
// writes it there; one written there early, to free its slot, is spilled:
// it may be dropped like a clean block, but a revert drops it too.
constexpr uint8_t kBlockClean = 0;
constexpr uint8_t kBlockDirty = 1;
constexpr uint8_t kBlockSpilled = 2;
struct BlockCacheEntry {
    uint32_t blockNumber;  // 0: empty slot
    Handle buffer;         // block size bytes, then the spare bytes of its first fetch
    uint8_t dirty;         // kBlockClean, kBlockDirty or kBlockSpilled
    uint8_t priority;      // kPriorityRecord or kPriorityDirectory
    uint16_t useCount;     // fetches not yet ended by a release, write-back or discard
};

struct BlockCache {
    uint32_t slotCount;    // kCacheSlotCount
    uint32_t usedSlots;    // slots holding a block
    uint32_t slotsInUse;   // slots whose use count is above 0
    BlockCacheEntry slots[kCacheSlotCount];
};

// The free list's extents ordered by size, then offset: an in-memory index
// over the free-list block, made when first needed (free_space.cpp).
struct FreeSizeIndex;

// One open stack file, in a relocatable block. The fixed blocks live in
// buffers of their own for as long as the file is open. blockTableChanged
// also means the store holds changes not yet committed.
struct StackFile {
    Handle header;
    uint32_t headerChanged;
    Handle freeList;
    uint32_t freeListChanged;
    Handle blockTable;
    uint32_t blockTableChanged;
    Handle cache;   // a BlockCache
    Handle file;    // the OpenFileRecord, owned by the store
    FreeSizeIndex* freeBySize;  // null until needed and after the list is read or rebuilt
    uint32_t gapsOverwritten;   // free space of the last commit written since: its gap headers may be gone
    uint32_t firstFreeNumberFrom;  // no number below is free; 0 until known, and after the table is read
    int32_t batchDepth;         // open store batches; 0: each operation commits
    ErrorCode batchFailure;     // the first failure inside the open batch, 0 for none
};
using StackFileHandle = Handle;

// Reads through the handle again after anything that allocates.
inline StackFile* StackFileOf(StackFileHandle stackFile) { return static_cast<StackFile*>(HandleData(stackFile)); }
inline uint8_t* BlockBytes(Handle buffer) { return static_cast<uint8_t*>(HandleData(buffer)); }
inline uint32_t BlockSizeField(Handle buffer) { return ReadBe32(BlockBytes(buffer) + kBlockSizeAt); }

// The layout of a file. A StackFile is made for an OpenFileRecord whose file
// is open; CreateStackFileLayout writes a new file's fixed blocks into an
// empty file, OpenStackFileLayout reads and checks an existing one (mode
// kFileRecordRead or kFileRecordReadWrite). Both answer the root block
// number. After a failure the caller disposes the buffers.
ErrorCode NewStackFile(Handle fileRecord, StackFileHandle* out);
ErrorCode CreateStackFileLayout(StackFileHandle stackFile, uint32_t* rootBlock);
ErrorCode OpenStackFileLayout(StackFileHandle stackFile, int16_t mode, uint32_t* rootBlock);
// Frees every cached buffer, the cache and the fixed blocks; the StackFile
// record and the file stay.
void DisposeStackFileBuffers(StackFileHandle stackFile);

// Fixed-block fields.
uint32_t RecordedFileSize(StackFileHandle stackFile);
uint32_t TableCapacity(StackFileHandle stackFile);
uint32_t TableUsedCount(StackFileHandle stackFile);
struct BlockTableEntry {
    uint32_t size;
    uint32_t offset;     // a place, kOffsetFree or kOffsetUnwritten
    uint32_t directory;
};
// number lies between 1 and the capacity.
BlockTableEntry ReadTableEntry(StackFileHandle stackFile, uint32_t number);
void WriteTableEntry(StackFileHandle stackFile, uint32_t number, const BlockTableEntry& entry);
struct FreeExtent {
    uint32_t size;
    uint32_t offset;
};
uint32_t FreeExtentCount(StackFileHandle stackFile);
FreeExtent ReadFreeExtent(StackFileHandle stackFile, uint32_t index);
bool IsValidBlockNumber(StackFileHandle stackFile, uint32_t number);

// The block cache. A fetched buffer is borrowed until the matching release,
// write-back or discard; PlaceNewBlock hands a new buffer over for good
// (after a failure it is still the caller's).
ErrorCode FetchBlock(StackFileHandle stackFile, uint32_t number, Handle* buffer, int32_t spareBytes, uint8_t priority);
ErrorCode ReleaseBlock(StackFileHandle stackFile, uint32_t number);
ErrorCode WriteBackBlock(StackFileHandle stackFile, uint32_t number, Handle buffer);
ErrorCode PlaceNewBlock(StackFileHandle stackFile, uint32_t number, Handle buffer, uint8_t priority);
ErrorCode DiscardBlock(StackFileHandle stackFile, uint32_t number, Handle buffer);
// Ends this caller's use of a block that must not stay as it is (damaged,
// or half changed by a failed operation): discarded, unless another use
// holds it, which keeps the buffer and loses only this use.
void AbandonBlock(StackFileHandle stackFile, uint32_t number);
ErrorCode EvictCleanBlocks(StackFileHandle stackFile, int32_t bytesWanted, uint8_t highestPriority, int32_t* bytesFreed);
// The slot holding number (*found true), else the empty slot where it is to
// go, else -1 when the table is full.
int32_t FindCacheSlot(StackFileHandle stackFile, uint32_t number, bool* found);
ErrorCode DropCacheSlot(StackFileHandle stackFile, int32_t slot);
// Writes every dirty block at its new place and marks it spilled.
ErrorCode SpillDirtyBlocks(StackFileHandle stackFile);
// The slot whose buffer is buffer, -1 when none.
int32_t SlotHolding(StackFileHandle stackFile, Handle buffer);

// Block numbers.
ErrorCode NewBlockNumber(StackFileHandle stackFile, uint32_t* number);
ErrorCode FreeBlockNumber(StackFileHandle stackFile, uint32_t number);
ErrorCode GrowBlockTable(StackFileHandle stackFile);

// File space. FreeExtentRange gives back only space never committed;
// ClaimExtent serves the rebuild at a commit.
ErrorCode AllocateFileSpace(StackFileHandle stackFile, uint32_t size, uint32_t* offset);
ErrorCode FreeExtentRange(StackFileHandle stackFile, uint32_t size, uint32_t offset);
ErrorCode ClaimExtent(StackFileHandle stackFile, uint32_t size, uint32_t offset);
ErrorCode EnsureFreeListRoom(StackFileHandle stackFile);
ErrorCode RebuildFreeList(StackFileHandle stackFile);
// Forgets the size index, after the free-list block was replaced or read.
void DropFreeSizeIndex(StackFileHandle stackFile);
ErrorCode WriteGapHeaders(StackFileHandle stackFile);
// Free-list entries; each marks the list changed. AdjustFreeEntry adds
// sizeDelta to the total too; InsertFreeEntry grows a full list first.
void AdjustFreeEntry(StackFileHandle stackFile, uint32_t index, int64_t sizeDelta, int64_t offsetDelta);
ErrorCode InsertFreeEntry(StackFileHandle stackFile, uint32_t index, uint32_t size, uint32_t offset);
void RemoveFreeEntry(StackFileHandle stackFile, uint32_t index);

// Block buffers (record buffers: record_store.h). Each answers 0 or
// kStoreOutOfMemory; allocation runs with the memory manager's fatal mode off.
ErrorCode AllocateBuffer(int32_t size, Handle* out);
ErrorCode NewBlockBuffer(uint32_t type, uint32_t blockSize, int32_t spareBytes, Handle* out);
ErrorCode ResizeBlockBuffer(Handle buffer, uint32_t blockSize, int32_t spareBytes);
// content + 16 rounded up to a multiple of 512.
uint32_t RecordBlockSize(uint32_t contentSize);
