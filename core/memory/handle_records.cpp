// core/memory/handle_records.cpp: handles. Records are made 128 at a time in one
// pointer block and never returned to the platform; a freed handle's record
// goes back on the free list for a later allocation.
#include <algorithm>
#include <cstring>

#include "core/memory/memory_internal.h"
#include "core/memory/verify.h"

namespace {

// A block of records: the link to the block made before it, then the records.
struct HandleRecordBlock {
    HandleRecordBlock* older;
    HandleRecord records[kRecordsPerBlock];
};

// Links the new records onto whatever the free list holds once the allocation is done. The loop
// runs downwards, so records[0] ends at the head and the records are handed out in rising order.
bool MakeMoreRecords(MemoryManagerState& state) {
    auto* block = static_cast<HandleRecordBlock*>(AllocateBlock(sizeof(HandleRecordBlock)));
    if (block == nullptr) return false;
    block->older = static_cast<HandleRecordBlock*>(state.recordBlocks);
    state.recordBlocks = block;
    for (int i = kRecordsPerBlock - 1; i >= 0; --i) {
        block->records[i] = HandleRecord{state.freeRecords, 0, 0, 0};
        state.freeRecords = &block->records[i];
    }
    return true;
}

// Overwrites data with the free-list link, so a block the record owned must be disposed of before
// this. The stamp is left alone, because the next allocation gives the record a new one.
void ReturnRecord(MemoryManagerState& state, Handle handle) {
    handle->data = state.freeRecords;
    handle->inUse = 0;
    handle->flags = 0;
    state.freeRecords = handle;
}

int16_t Answer(int16_t code) {
    SetLastMemoryError(code);
    return code;
}

// One counter serves every handle, so a reused record gets a different stamp from the one it had,
// until the counter wraps. The first stamp given is 1; 0 is what HandleStamp answers for a null
// handle.
uint32_t gLastStamp = 0;

uint32_t NextStamp() { return ++gLastStamp; }

struct HandleResize {
    MemoryBlockHeader* header;
    int32_t size;
};

// ClimbLadder may call this several times with the same header, which works because a failed
// ResizeLargeBlock leaves the block unchanged.
void* TryResizeLarge(void* context) {
    const auto& resize = *static_cast<HandleResize*>(context);
    return ResizeLargeBlock(resize.header, resize.size, true);
}

// A small block that must grow beyond its block: a new block, the old
// contents copied over, and the two handles' blocks exchanged.
int16_t MoveToNewBlock(Handle handle, int32_t size) {
    // Allocating before anything else is touched means that a failure leaves the handle with its
    // old block and contents.
    Handle fresh = ManagerAllocateHandle(size);
    if (fresh == nullptr) return kMemNotEnough;
    int32_t oldSize = static_cast<int32_t>(BlockHeaderOf(handle->data)->logicalSize);
    std::memcpy(fresh->data, handle->data, static_cast<size_t>(std::min(oldSize, size)));
    // After the exchange the caller's record keeps its address, flags and stamp but owns the new
    // block, and freeing fresh releases the old one. Growing 100 bytes to 600 copies 100; the
    // other 500 are the zeroes AllocateBlock wrote.
    std::swap(fresh->data, handle->data);
    ManagerFreeHandle(fresh);
    return kNoError;
}

}  // namespace

// inUse is tested before data, because in a free record data links to the next free record and
// says nothing about a block.
int16_t CheckLiveHandle(Handle handle) {
    if (handle == nullptr || handle->inUse != 1) return kMemBadHandle;
    if (handle->data == nullptr) return kMemNoBlock;
    return kNoError;
}

Handle ManagerAllocateHandle(int32_t size) {
    MemoryManagerState& state = Manager();
    if (state.freeRecords == nullptr && !MakeMoreRecords(state)) return nullptr;
    Handle handle = state.freeRecords;
    // The record leaves the list before AllocateBlock runs: the grow callback can be called in
    // there, and a handle freed by it would change the head of the list.
    state.freeRecords = static_cast<HandleRecord*>(handle->data);
    *handle = HandleRecord{nullptr, 1, 0, NextStamp()};
    state.allocatingForHandle = 1;
    void* data = AllocateBlock(size);
    state.allocatingForHandle = 0;
    if (data == nullptr) {
        ReturnRecord(state, handle);
        SetLastMemoryError(kMemNotEnough);
        return nullptr;
    }
    handle->data = data;
    return handle;
}

// A live handle without a block can be freed too, so CheckLiveHandle, which refuses one, is not
// used here. The block goes first, because ReturnRecord overwrites the pointer to it.
int16_t ManagerFreeHandle(Handle handle) {
    if (handle == nullptr || handle->inUse != 1) return Answer(kMemBadHandle);
    if (handle->data != nullptr) DisposeBlock(handle->data);
    ReturnRecord(Manager(), handle);
    SetLastMemoryError(kNoError);
    return kNoError;
}

// A block of size 0 and a bad handle both give 0; the last error tells them apart.
int32_t ManagerHandleSize(Handle handle) {
    if (int16_t code = CheckLiveHandle(handle)) {
        SetLastMemoryError(code);
        return 0;
    }
    SetLastMemoryError(kNoError);
    return static_cast<int32_t>(BlockHeaderOf(handle->data)->logicalSize);
}

int16_t ManagerResizeHandle(Handle handle, int32_t size) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    if (size < 0 || size > kLargestRequest) return Answer(kMemNotEnough);
    // Callers write the data after a resize, even one to the same size.
    handle->stamp = NextStamp();
    MemoryBlockHeader* header = BlockHeaderOf(handle->data);
    QRV_VERIFY(header->tag == kBlockInUse || header->tag == kLargeHandleBlock);
    uint32_t oldSize = header->logicalSize;
    if (static_cast<uint32_t>(size) == oldSize) return Answer(kNoError);

    if (header->sizeClass != kLargeSizeClass) {
        if (ResizeSmallBlockInPlace(header, size)) return Answer(kNoError);
        MemoryManagerState& state = Manager();
        state.handleBeingResized = handle;
        int16_t code = MoveToNewBlock(handle, size);
        state.handleBeingResized = nullptr;
        return Answer(code);
    }

    bool isLocked = (handle->flags & kHandleLocked) != 0;
    // A shrink of a locked block skips the ladder and forbids a move, so addresses into the data
    // that remains stay good.
    if (isLocked && static_cast<uint32_t>(size) < oldSize) {
        handle->data = ResizeLargeBlock(header, size, false);
        QRV_VERIFY(handle->data != nullptr);
        return Answer(kNoError);
    }
    MemoryManagerState& state = Manager();
    state.handleBeingResized = handle;
    HandleResize resize{header, size};
    // The record is written only on success; after a failure it still points to the old block,
    // though its stamp is already new.
    void* data = ClimbLadder(GrossSize(static_cast<uint32_t>(size)), TryResizeLarge, &resize);
    state.handleBeingResized = nullptr;
    if (data == nullptr) return Answer(kMemNotEnough);
    handle->data = data;
    return Answer(kNoError);
}

uint32_t HandleStamp(Handle handle) { return handle != nullptr ? handle->stamp : 0; }

void MarkHandleChanged(Handle handle) {
    if (handle != nullptr) handle->stamp = NextStamp();
}

int16_t LockHandle(Handle handle) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    handle->flags |= kHandleLocked;
    return Answer(kNoError);
}

int16_t UnlockHandle(Handle handle) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    // Clears one bit and keeps the others: flags of 0xC0 become 0x40.
    handle->flags &= static_cast<uint8_t>(~kHandleLocked);
    return Answer(kNoError);
}

// Flags and error codes share the return value, so a caller tells them apart by the last error.
int16_t GetHandleFlags(Handle handle) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    SetLastMemoryError(kNoError);
    return handle->flags;
}

// Replaces the whole flag byte, so a value without kHandleLocked also unlocks the handle.
int16_t SetHandleFlags(Handle handle, uint8_t flags) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    handle->flags = flags;
    return Answer(kNoError);
}

int16_t PrepareHandleLock(Handle) {
    SetLastMemoryError(kNoError);
    return kNoError;
}
