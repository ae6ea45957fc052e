// core/memory/memory_services.cpp: the memory services over the manager: the purge
// guard on every allocation, the copy services, byte fill and move.
#include <cstring>

#include "core/memory/memory_internal.h"

namespace {

// Records the code as the last memory error and hands it back, so a failed check in this layer can
// report and return in one expression.
int16_t Answer(int16_t code) {
    SetLastMemoryError(code);
    return code;
}

}  // namespace

int16_t InitMemoryServices() {
    // The manager must start first, because the purge registry allocates its own record and entry
    // array from it. Until that registry exists, RunPurgeCallbacks returns 0 and CheckPurgeGuard
    // does nothing.
    if (int16_t code = InitMemoryManager(RunPurgeCallbacks)) return code;
    return InitPurgeRegistry();
}

int16_t CloseMemoryServices() {
    int16_t code = ClosePurgeRegistry();
    // The last error is reset after the registry's code has been taken, so a failure is seen only
    // in the return value.
    SetLastMemoryError(kNoError);
    return code;
}

Handle AllocateHandle(int32_t size) {
    // While purge callbacks run, this goes to OutOfMemoryShutdown. That ends the program in the
    // fatal mode and otherwise returns, and the allocation goes ahead.
    CheckPurgeGuard(size);
    return ManagerAllocateHandle(size);
}

Handle AllocateClearedHandle(int32_t size) { return AllocateHandle(size); }

int16_t FreeHandle(Handle handle) { return ManagerFreeHandle(handle); }

int32_t HandleSize(Handle handle) { return ManagerHandleSize(handle); }

int16_t ResizeHandle(Handle handle, int32_t size) {
    // Only growth is guarded, so a purge callback may shrink a handle. The size is read only from
    // a handle that passed the check; a bad one goes on to the manager, whose code is returned.
    if (CheckLiveHandle(handle) == kNoError && size > ManagerHandleSize(handle)) CheckPurgeGuard(size);
    return ManagerResizeHandle(handle, size);
}

void* AllocatePointer(int32_t size) {
    CheckPurgeGuard(size);
    return AllocateBlock(size);
}

void* AllocateClearedPointer(int32_t size) { return AllocatePointer(size); }

int16_t FreePointer(void* pointer) { return DisposeBlock(pointer); }

int16_t ResizePointer(void* pointer, int32_t size) {
    // The current size comes from the header belonging to the pointer, so it must be a block of
    // this manager. Null skips that read.
    if (pointer != nullptr && size > static_cast<int32_t>(BlockHeaderOf(pointer)->logicalSize)) {
        CheckPurgeGuard(size);
    }
    return ManagerResizePointer(pointer, size);
}

// A null source empties the copy: the destination is freed and null returned, so the caller must
// drop its old handle. With a null destination a new handle is made.
Handle CopyHandleInto(Handle source, Handle destination) {
    if (source == nullptr) {
        if (destination != nullptr) FreeHandle(destination);
        return nullptr;
    }
    if (int16_t code = CheckLiveHandle(source)) {
        Answer(code);
        return nullptr;
    }
    int32_t size = ManagerHandleSize(source);
    CheckPurgeGuard(size);
    if (destination != nullptr) {
        // On failure the destination is not freed here, although null is returned.
        if (ManagerResizeHandle(destination, size) != kNoError) return nullptr;
    } else {
        destination = ManagerAllocateHandle(size);
        if (destination == nullptr) return nullptr;
    }
    std::memmove(destination->data, source->data, static_cast<size_t>(size));
    return destination;
}

Handle HandleFromBytes(const void* bytes, int32_t count) {
    CheckPurgeGuard(count);
    Handle handle = ManagerAllocateHandle(count);
    // Null bytes still yield a handle of count bytes, with nothing copied into it.
    if (handle != nullptr && bytes != nullptr && count > 0) {
        std::memcpy(handle->data, bytes, static_cast<size_t>(count));
    }
    return handle;
}

int16_t SetHandleBytes(const void* bytes, Handle handle, int32_t count) {
    CheckPurgeGuard(count);
    // The old contents do not limit the size: on success the handle is resized to count, and null
    // bytes make this a resize alone.
    if (int16_t code = ManagerResizeHandle(handle, count)) return code;
    if (bytes != nullptr && count > 0) std::memmove(handle->data, bytes, static_cast<size_t>(count));
    return kNoError;
}

Handle CloneHandle(Handle handle) {
    // CopyHandleInto returns null for a null source without setting an error, so the check comes
    // first and its code is recorded.
    if (int16_t code = CheckLiveHandle(handle)) {
        Answer(code);
        return nullptr;
    }
    return CopyHandleInto(handle, nullptr);
}

int16_t AppendHandle(Handle source, Handle destination) {
    if (int16_t code = CheckLiveHandle(source)) return Answer(code);
    if (int16_t code = CheckLiveHandle(destination)) return Answer(code);
    // Both sizes are read before the resize, which matters when a handle is appended to itself: 10
    // bytes grow to 20, and bytes 0 to 9 are copied to offset 10.
    int32_t sourceSize = ManagerHandleSize(source);
    int32_t oldSize = ManagerHandleSize(destination);
    // Added in 64 bits, since two large sizes can exceed an int32_t; the 32-bit sums below are
    // reached only within the limit.
    if (int64_t{oldSize} + sourceSize > kLargestRequest) return Answer(kMemNotEnough);
    CheckPurgeGuard(oldSize + sourceSize);
    if (int16_t code = ManagerResizeHandle(destination, oldSize + sourceSize)) return code;
    // Read the source only now: resizing may have moved it (it may be the
    // destination itself).
    std::memmove(static_cast<uint8_t*>(destination->data) + oldSize, source->data,
                 static_cast<size_t>(sourceSize));
    return kNoError;
}

int16_t AppendBytes(const void* bytes, Handle handle, int32_t count) {
    if (int16_t code = CheckLiveHandle(handle)) return Answer(code);
    // Nothing to append counts as success: the handle stays as it is and the last error is
    // cleared.
    if (count <= 0) return Answer(kNoError);
    int32_t oldSize = ManagerHandleSize(handle);
    if (int64_t{oldSize} + count > kLargestRequest) return Answer(kMemNotEnough);
    CheckPurgeGuard(oldSize + count);
    if (int16_t code = ManagerResizeHandle(handle, oldSize + count)) return code;
    std::memmove(static_cast<uint8_t*>(handle->data) + oldSize, bytes, static_cast<size_t>(count));
    return kNoError;
}

int16_t FillBytes(void* pointer, int32_t count, uint8_t value) {
    // A negative count must not reach memset, where the cast would turn it into a huge size.
    if (count > 0) std::memset(pointer, value, static_cast<size_t>(count));
    return kNoError;
}

int16_t MoveBytes(const void* source, void* destination, int32_t count) {
    // The two ranges may overlap, which memmove allows and memcpy does not.
    if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
    return kNoError;
}

int32_t AvailableMemory() {
    // Compacts before measuring. The figure covers the platform heap only, so free blocks inside
    // the small-block chunks are not counted.
    PlatformHeapCompact(0);
    return PlatformHeapFreeBytes();
}
