// core/memory/memory_manager.cpp: the manager's state, block allocation and release,
// large blocks and the out-of-memory ladder.
#include <cstring>

#include "core/memory/memory_internal.h"
#include "core/memory/verify.h"

namespace {

// Null until InitMemoryManager makes it. The state itself lies in a platform block, not in one of
// the heaps it describes.
MemoryManagerState* gState = nullptr;

// Zero is a valid size: its gross size is 16, the header and 8 bytes more.
bool IsValidRequest(int32_t size) { return size >= 0 && size <= kLargestRequest; }

struct LargeAttempt {
    int32_t size;
    uint8_t tag;
};

// One attempt for ClimbLadder, with no error recorded on failure. A request for 5000 bytes takes a
// block of 5016, and the data starts 8 bytes into it.
void* TryLargeBlock(void* context) {
    const auto& attempt = *static_cast<LargeAttempt*>(context);
    void* block = PlatformBlockAllocate(GrossSize(static_cast<uint32_t>(attempt.size)));
    if (block == nullptr) return nullptr;
    auto* header = static_cast<MemoryBlockHeader*>(block);
    *header = MemoryBlockHeader{attempt.tag, kLargeSizeClass, static_cast<uint32_t>(attempt.size),
                                PlatformBlockHandle(block)};
    return header + 1;
}

}  // namespace

MemoryManagerState& Manager() {
    QRV_VERIFY(gState != nullptr);
    return *gState;
}

bool IsMemoryManagerStarted() { return gState != nullptr; }

void SetLastMemoryError(int32_t code) { Manager().lastError = code; }

int32_t LastMemoryError() { return Manager().lastError; }

// Answers the previous mode so that a caller can put it back afterwards.
uint8_t SetMemoryFatalMode(uint8_t fatal) {
    uint8_t previous = Manager().fatalMode;
    Manager().fatalMode = fatal;
    return previous;
}

Handle HandleBeingResized() { return Manager().handleBeingResized; }

int16_t InitMemoryManager(GrowProc growCallback) {
    // Starting again leaves the old chunks and records behind: the platform
    // reclaims them at exit, like every chunk.
    if (gState != nullptr) {
        // The indexes are reached through the old state, so they must be dropped before its block
        // is freed.
        DropSmallBlockHeapIndex(gState->smallHeap);
        DropSmallBlockHeapIndex(gState->mediumHeap);
        PlatformBlockFree(gState);
    }
    // The block comes zero-filled, and the fields not set below rely on that: the free list and
    // the record chain start empty, and no handle is marked as being resized.
    gState = static_cast<MemoryManagerState*>(PlatformBlockAllocate(sizeof(MemoryManagerState)));
    if (gState == nullptr) return kMemStartupFailed;
    MemoryManagerState& state = *gState;
    state.growCallback = growCallback;
    state.lastError = kNoError;
    state.fatalMode = 1;
    state.smallHeapsOn = 1;
    if (!CreateSmallBlockHeap(state.smallHeap, kSmallBlockLimit) ||
        !CreateSmallBlockHeap(state.mediumHeap, kMediumBlockLimit)) {
        return kMemStartupFailed;
    }
    return kNoError;
}

// Each round is an attempt, a compaction, a second attempt and then the grow callback; an answer
// above 0 starts a new round. If the callback frees something once and then nothing, a hopeless
// request makes four attempts and two compactions before null. The loop ends only by a successful
// attempt or by a callback that is absent or answers 0 or less.
void* ClimbLadder(uint32_t grossSize, void* (*attempt)(void* context), void* context) {
    int rung = 0;
    for (;;) {
        if (void* result = attempt(context)) return result;
        if (rung == 0) {
            PlatformHeapCompact(grossSize);
            rung = 1;
            continue;
        }
        GrowProc grow = Manager().growCallback;
        // The cast keeps the value: the gross size of kLargestRequest is 0x7FFFFF10, which still
        // fits an int32_t.
        if (grow == nullptr || grow(static_cast<int32_t>(grossSize)) <= 0) return nullptr;
        rung = 0;
    }
}

void* AllocateLargeWithLadder(int32_t size, uint8_t tag) {
    LargeAttempt attempt{size, tag};
    void* data = ClimbLadder(GrossSize(static_cast<uint32_t>(size)), TryLargeBlock, &attempt);
    if (data == nullptr) {
        // The error is recorded before the shutdown call, because that call returns only outside
        // the fatal mode, where the caller then gets null and the code.
        SetLastMemoryError(kMemNotEnough);
        OutOfMemoryShutdown(size);
        return nullptr;
    }
    return data;
}

void FreeLargeBlock(MemoryBlockHeader* header) {
    QRV_VERIFY(header->extra == PlatformBlockHandle(header));
    header->tag = kLargeBlockFreed;
    PlatformBlockFree(header);
}

void* ResizeLargeBlock(MemoryBlockHeader* header, int32_t size, bool mayMove) {
    // Read before the resize, because the header may lie elsewhere afterwards and the clearing
    // below needs the old size.
    uint32_t oldSize = header->logicalSize;
    const uint32_t gross = GrossSize(static_cast<uint32_t>(size));
    void* block = nullptr;
    // Growth that fits in what the platform already holds stays in place, whatever mayMove says. A
    // block grown to 12000 bytes has a gross size of 12016 and asks for 18024, so growing it later
    // to 15000, gross 15016, needs no platform resize.
    if (static_cast<uint32_t>(size) > oldSize && gross <= PlatformBlockBytes(header->extra)) {
        block = header;
    } else if (static_cast<uint32_t>(size) > oldSize && mayMove) {
        // Growth takes half as much again, so that a block grown a little at
        // a time reaches the platform a bounded number of times.
        const uint64_t roomy = uint64_t{gross} + gross / 2;
        if (roomy <= GrossSize(kLargestRequest)) block = PlatformBlockResize(header, static_cast<uint32_t>(roomy), true);
    }
    // Reached by every shrink, and by growth when the roomier size was over the limit, was refused
    // or was not tried; it asks for the exact gross size.
    if (block == nullptr) block = PlatformBlockResize(header, gross, mayMove);
    if (block == nullptr) return nullptr;
    header = static_cast<MemoryBlockHeader*>(block);
    // The platform zeroes what it adds; the slack of the old gross size may
    // still hold bytes from before a shrink.
    if (static_cast<uint32_t>(size) > oldSize) {
        // After a shrink from 6000 to 5000, growing to 5500 clears bytes 5000 to 5499, which may
        // still hold old contents.
        std::memset(reinterpret_cast<uint8_t*>(header + 1) + oldSize, 0, static_cast<uint32_t>(size) - oldSize);
    }
    header->logicalSize = static_cast<uint32_t>(size);
    return header + 1;
}

void* AllocateBlock(int32_t size) {
    MemoryManagerState& state = Manager();
    if (!IsValidRequest(size)) {
        SetLastMemoryError(kMemNotEnough);
        OutOfMemoryShutdown(size);
        return nullptr;
    }
    void* data;
    // The heap is chosen by the size asked for, not the gross size: 512 goes to the small heap,
    // 513 to the medium one and 4097 to the platform.
    if (size <= kSmallBlockLimit) {
        data = AllocateFromHeap(state.smallHeap, size);
    } else if (size <= kMediumBlockLimit) {
        data = AllocateFromHeap(state.mediumHeap, size);
    } else {
        // Large blocks come zeroed from the platform.
        data = AllocateLargeWithLadder(size, state.allocatingForHandle ? kLargeHandleBlock : kLargePointerBlock);
        if (data != nullptr) SetLastMemoryError(kNoError);
        return data;
    }
    if (data == nullptr) return nullptr;
    std::memset(data, 0, static_cast<size_t>(size));
    SetLastMemoryError(kNoError);
    return data;
}

// The tag is read from the 8 bytes before pointer, so pointer must be exactly an address that an
// allocation answered. A handle's record is not updated here; ManagerFreeHandle does that.
int16_t DisposeBlock(void* pointer) {
    if (pointer == nullptr) {
        SetLastMemoryError(kMemBadHandle);
        return kMemBadHandle;
    }
    MemoryBlockHeader* header = BlockHeaderOf(pointer);
    switch (header->tag) {
    case kBlockInUse:
        FreeSmallBlock(header);
        break;
    case kLargeHandleBlock:
    case kLargePointerBlock:
        FreeLargeBlock(header);
        break;
    default:
        // A block freed twice, or not a block of ours.
        QRV_VERIFY(false);
    }
    SetLastMemoryError(kNoError);
    return kNoError;
}

int32_t PointerSize(void* pointer) {
    if (pointer == nullptr) {
        SetLastMemoryError(kMemBadHandle);
        return 0;
    }
    SetLastMemoryError(kNoError);
    return static_cast<int32_t>(BlockHeaderOf(pointer)->logicalSize);
}

// The caller holds the address itself, so no path here may move the block. A large block takes
// only sizes up to its current logical size: once shrunk from 6000 to 5000, it cannot go back to
// 6000. An invalid size answers kMemNotEnough without calling OutOfMemoryShutdown.
int16_t ManagerResizePointer(void* pointer, int32_t size) {
    if (pointer == nullptr) {
        SetLastMemoryError(kMemBadHandle);
        return kMemBadHandle;
    }
    MemoryBlockHeader* header = BlockHeaderOf(pointer);
    bool resized = false;
    if (IsValidRequest(size)) {
        if (header->sizeClass != kLargeSizeClass) {
            resized = ResizeSmallBlockInPlace(header, size);
        } else if (static_cast<uint32_t>(size) <= header->logicalSize) {
            resized = ResizeLargeBlock(header, size, false) != nullptr;
        }
    }
    int16_t code = resized ? kNoError : kMemNotEnough;
    SetLastMemoryError(code);
    return code;
}
