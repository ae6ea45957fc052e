// core/memory/platform_heap.cpp: the platform global heap beneath large blocks, heap
// chunks and the manager's state: moveable zero-filled global blocks, locked
// for their whole life.
#include <algorithm>
#include <climits>

#include "core/memory/memory_internal.h"
#include "core/memory/verify.h"
#include "platform/kernel/global_memory.h"

namespace {

HGLOBAL HandleOfBlock(void* block) {
    HGLOBAL handle = GlobalHandle(block);
    QRV_VERIFY(handle != nullptr);
    return handle;
}

}  // namespace

void* PlatformBlockAllocate(uint32_t bytes) {
    HGLOBAL handle = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, bytes);
    if (handle == nullptr) return nullptr;
    // Handles are 16-bit here as in the header that keeps them.
    QRV_VERIFY(HandleIndex(handle) <= UINT16_MAX);
    return GlobalLock(handle);
}

void* PlatformBlockResize(void* block, uint32_t bytes, bool mayMove) {
    HGLOBAL handle = HandleOfBlock(block);
    if (bytes > GlobalSize(handle) && !mayMove) return nullptr;
    // Shrinking never moves a block; growing may, so the data is found again.
    GlobalUnlock(handle);
    HGLOBAL resized = GlobalReAlloc(handle, bytes, GMEM_MOVEABLE | GMEM_ZEROINIT);
    void* data = GlobalLock(handle);
    return resized == nullptr ? nullptr : data;
}

void PlatformBlockFree(void* block) {
    HGLOBAL handle = HandleOfBlock(block);
    GlobalUnlock(handle);
    QRV_VERIFY(GlobalFree(handle) == nullptr);
}

uint32_t PlatformBlockBytes(uint16_t platformHandle) {
    return static_cast<uint32_t>(GlobalSize(HandleFromIndex<HGLOBAL>(platformHandle)));
}

uint16_t PlatformBlockHandle(void* block) { return static_cast<uint16_t>(HandleIndex(HandleOfBlock(block))); }

void PlatformHeapCompact(uint32_t bytes) { GlobalCompact(bytes); }

int32_t PlatformHeapFreeBytes() { return static_cast<int32_t>(std::min<DWORD>(GetFreeSpace(0), INT32_MAX)); }
