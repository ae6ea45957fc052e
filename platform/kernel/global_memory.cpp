// platform/kernel/global_memory.cpp: the handle table behind the global and
// local heaps. The audio thread locks and unlocks blocks, so every call
// takes the table's lock.
#include "platform/kernel/global_memory.h"

#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace {

// Serves the global and local heaps from one table, where a handle stands for an index and each
// block remembers which heap it belongs to. The exported calls convert between handle and index
// and pass the heap on; the shared functions find the block, change it and keep the address map
// and the global byte count in step. The lock is not recursive: the shared operations take it
// themselves, while the small helpers and FreeBytes expect it to be held. Indexes run from 1 to
// 0xFFFF, and 0 means failure.
constexpr size_t kMaxHandles = 0xFFFF;
// Freed handles wait in line until this many have gathered, so that a stale
// handle does not at once reach the next block made.
constexpr size_t kReuseAfter = 256;
constexpr uint64_t kMaxReportedFree = 0x7FFFFFFF;

enum class Heap { kGlobal, kLocal };

// In a block in use, isDiscarded and a null data pointer go together. A fixed block of 0 bytes is
// not discarded: it holds one byte, so that it has an address.
struct Block {
    bool inUse = false;
    Heap heap = Heap::kGlobal;
    bool isMoveable = false;
    bool isDiscardable = false;
    bool isDiscarded = false;  // no data until a resize gives it some
    BYTE lockCount = 0;        // moveable blocks only
    uint8_t* data = nullptr;
    size_t size = 0;           // bytes asked for
    size_t capacity = 0;       // bytes held, at least size (a shrink keeps them)
};

struct Table {
    std::vector<Block> blocks = std::vector<Block>(1);  // [0] is never a handle
    std::deque<size_t> freed;
    std::map<uintptr_t, size_t> byAddress;  // data address -> index, for GlobalHandle
    // Counts the sizes asked for by global blocks, not their capacity; this is what the limit is
    // measured against.
    uint64_t liveGlobalBytes = 0;
};

std::mutex gMutex;
// Blocks live until the process ends, as a task's global memory did; the
// table is never torn down, so nothing left at exit is freed twice or lost.
Table& gTable = *new Table;

// Read afresh at each call, as a decimal number of bytes. Text that is empty, too large or
// followed by anything else, such as "1M", means no limit. The minus sign is tested because
// strtoull would accept it and wrap the value.
std::optional<uint64_t> GlobalLimit() {
    const char* text = std::getenv("QRV_GLOBAL_LIMIT");
    if (text == nullptr || *text == '\0') return std::nullopt;
    char* end = nullptr;
    errno = 0;
    unsigned long long limit = std::strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || *text == '-') return std::nullopt;
    return limit;
}

bool GlobalRoomFor(uint64_t moreBytes) {
    std::optional<uint64_t> limit = GlobalLimit();
    // With a limit of 1000 and 900 bytes live, 100 more fit and 101 do not.
    return !limit || gTable.liveGlobalBytes + moreBytes <= *limit;
}

void Count(const Block& block, int64_t bytes) {
    // A negative count wraps when made unsigned, and the addition wraps back: 900 plus -100 gives
    // 800.
    if (block.heap == Heap::kGlobal) gTable.liveGlobalBytes += static_cast<uint64_t>(bytes);
}

// A handle of the other heap is treated as unknown. The pointer lasts only until the table grows,
// since the blocks sit in a vector.
Block* Find(uintptr_t index, Heap heap) {
    if (index == 0 || index >= gTable.blocks.size()) return nullptr;
    Block& block = gTable.blocks[index];
    return block.inUse && block.heap == heap ? &block : nullptr;
}

size_t NewIndex() {
    // Reuse takes the handle freed longest ago. With 255 waiting a new slot is added; with 256 the
    // oldest is used again. Once the table is full, any freed handle will do.
    if (!gTable.freed.empty() && (gTable.freed.size() >= kReuseAfter || gTable.blocks.size() > kMaxHandles)) {
        size_t index = gTable.freed.front();
        gTable.freed.pop_front();
        return index;
    }
    if (gTable.blocks.size() > kMaxHandles) return 0;
    gTable.blocks.emplace_back();
    return gTable.blocks.size() - 1;
}

// The only place that sets a block's data pointer on a live slot, so that the old address leaves
// the map as the new one enters.
void SetData(Block& block, size_t index, uint8_t* data) {
    if (block.data != nullptr) gTable.byAddress.erase(reinterpret_cast<uintptr_t>(block.data));
    block.data = data;
    if (data != nullptr) gTable.byAddress[reinterpret_cast<uintptr_t>(data)] = index;
}

bool IsDiscardableFlag(Heap heap, UINT flags) {
    return (flags & (heap == Heap::kGlobal ? GMEM_DISCARDABLE : LMEM_DISCARDABLE)) != 0;
}

uintptr_t Allocate(Heap heap, UINT flags, size_t bytes) {
    std::lock_guard lock(gMutex);
    bool isMoveable = (flags & GMEM_MOVEABLE) != 0;
    uint8_t* data = nullptr;
    // A moveable block of 0 bytes gets a handle without data and starts out discarded; a fixed one
    // still needs an address, so calloc is asked for at least one byte.
    if (bytes > 0 || !isMoveable) {
        if (heap == Heap::kGlobal && !GlobalRoomFor(bytes)) return 0;
        data = static_cast<uint8_t*>(std::calloc(std::max<size_t>(bytes, 1), 1));
        if (data == nullptr) return 0;
    }
    // Taken after the data, so that a failed calloc uses up no handle, and before the reference
    // below, because adding a slot may move the table.
    size_t index = NewIndex();
    if (index == 0) {
        std::free(data);
        return 0;
    }
    Block& block = gTable.blocks[index];
    // Data is left null here so that SetData has no old address to remove.
    block = Block{true, heap, isMoveable, IsDiscardableFlag(heap, flags), data == nullptr, 0, nullptr,
                  data != nullptr ? bytes : 0, data != nullptr ? std::max<size_t>(bytes, 1) : 0};
    SetData(block, index, data);
    Count(block, static_cast<int64_t>(block.size));
    return index;
}

// Answers the same index on success, even if the data moved, and 0 on failure, with the block left
// as it was.
uintptr_t Reallocate(Heap heap, uintptr_t index, size_t bytes, UINT flags) {
    std::lock_guard lock(gMutex);
    Block* block = Find(index, heap);
    if (block == nullptr) return 0;
    // GMEM_MODIFY changes attributes only and ignores the size. It can make a block moveable but
    // not fixed, while the discardable mark is set or cleared to match the flags.
    if ((flags & GMEM_MODIFY) != 0) {
        if ((flags & GMEM_MOVEABLE) != 0) block->isMoveable = true;
        block->isDiscardable = IsDiscardableFlag(heap, flags);
        return index;
    }
    if (bytes == 0) {
        if (block->isMoveable) {
            // A locked block is not discarded, since its address is still in use.
            if (block->lockCount > 0) return 0;
            Count(*block, -static_cast<int64_t>(block->size));
            std::free(block->data);
            SetData(*block, index, nullptr);
            block->size = 0;
            block->capacity = 0;
            block->isDiscarded = true;
            return index;
        }
        Count(*block, -static_cast<int64_t>(block->size));
        block->size = 0;
        return index;
    }
    // Shrinking keeps the address and the capacity: a block cut from 100 bytes to 40 can grow back
    // to 100 in place.
    if (bytes <= block->size) {
        Count(*block, -static_cast<int64_t>(block->size - bytes));
        block->size = bytes;
        return index;
    }
    size_t added = bytes - block->size;
    if (heap == Heap::kGlobal && !GlobalRoomFor(added)) return 0;
    if (block->isDiscarded) {
        auto* data = static_cast<uint8_t*>(std::calloc(bytes, 1));
        if (data == nullptr) return 0;
        SetData(*block, index, data);
        block->capacity = bytes;
        block->isDiscarded = false;
    } else if (bytes > block->capacity) {
        // A fixed block moves only when asked to.
        if (!block->isMoveable && (flags & GMEM_MOVEABLE) == 0) return 0;
        // A moveable block grows by half again, so that a text grown a few
        // bytes at a time is copied a bounded number of times.
        size_t capacity = bytes;
        // At a capacity of 100, a request for 101 bytes reserves 150, and one for 200 reserves
        // 200.
        if (block->isMoveable) capacity = std::max(bytes, block->capacity + block->capacity / 2);
        auto* data = static_cast<uint8_t*>(std::realloc(block->data, capacity));
        // The spare room is optional: if it cannot be had, the exact size is tried. A failed
        // realloc leaves the old data valid.
        if (data == nullptr && capacity > bytes) {
            capacity = bytes;
            data = static_cast<uint8_t*>(std::realloc(block->data, capacity));
        }
        if (data == nullptr) return 0;
        SetData(*block, index, data);
        block->capacity = capacity;
    }
    // Clears the bytes between the old size and the new, which may hold data from before a shrink
    // or whatever realloc left there. It needs the old size, so it runs before the size is
    // updated.
    std::memset(block->data + block->size, 0, bytes - block->size);
    block->size = bytes;
    Count(*block, static_cast<int64_t>(added));
    return index;
}

bool Free(Heap heap, uintptr_t index) {
    std::lock_guard lock(gMutex);
    Block* block = Find(index, heap);
    if (block == nullptr) return false;
    Count(*block, -static_cast<int64_t>(block->size));
    std::free(block->data);
    SetData(*block, index, nullptr);
    *block = Block{};
    // Find no longer accepts the index once the block is reset, so a second free fails and the
    // index cannot be queued twice.
    gTable.freed.push_back(index);
    return true;
}

LPVOID Lock(Heap heap, uintptr_t index) {
    std::lock_guard lock(gMutex);
    Block* block = Find(index, heap);
    if (block == nullptr || block->isDiscarded) return nullptr;
    // Each counted lock needs its own Unlock. Fixed blocks just give their address.
    if (block->isMoveable && block->lockCount < GMEM_LOCKCOUNT) ++block->lockCount;
    return block->data;
}

// Answers TRUE while locks remain: after two locks the first call gives TRUE and the second FALSE.
// An unknown handle also gives FALSE.
BOOL Unlock(Heap heap, uintptr_t index) {
    std::lock_guard lock(gMutex);
    Block* block = Find(index, heap);
    if (block == nullptr) return FALSE;
    if (block->lockCount > 0) --block->lockCount;
    return block->lockCount > 0 ? TRUE : FALSE;
}

size_t SizeOf(Heap heap, uintptr_t index) {
    std::lock_guard lock(gMutex);
    Block* block = Find(index, heap);
    return block == nullptr || block->isDiscarded ? 0 : block->size;
}

DWORD FreeBytes() {
    uint64_t freeBytes;
    if (std::optional<uint64_t> limit = GlobalLimit()) {
        // A limit below what is already live reports 0, where a plain subtraction would wrap to a
        // huge number.
        freeBytes = *limit > gTable.liveGlobalBytes ? *limit - gTable.liveGlobalBytes : 0;
    } else {
        freeBytes = static_cast<uint64_t>(sysconf(_SC_AVPHYS_PAGES)) * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    }
    return static_cast<DWORD>(std::min(freeBytes, kMaxReportedFree));
}

}  // namespace

HGLOBAL GlobalAlloc(UINT flags, DWORD bytes) { return HandleFromIndex<HGLOBAL>(Allocate(Heap::kGlobal, flags, bytes)); }

HGLOBAL GlobalReAlloc(HGLOBAL block, DWORD bytes, UINT flags) {
    return HandleFromIndex<HGLOBAL>(Reallocate(Heap::kGlobal, HandleIndex(block), bytes, flags));
}

// Null means success; on failure the caller gets its handle back.
HGLOBAL GlobalFree(HGLOBAL block) { return Free(Heap::kGlobal, HandleIndex(block)) ? nullptr : block; }

LPVOID GlobalLock(HGLOBAL block) { return Lock(Heap::kGlobal, HandleIndex(block)); }

BOOL GlobalUnlock(HGLOBAL block) { return Unlock(Heap::kGlobal, HandleIndex(block)); }

DWORD GlobalSize(HGLOBAL block) { return static_cast<DWORD>(SizeOf(Heap::kGlobal, HandleIndex(block))); }

UINT GlobalFlags(HGLOBAL handle) {
    std::lock_guard lock(gMutex);
    Block* block = Find(HandleIndex(handle), Heap::kGlobal);
    if (block == nullptr) return GMEM_INVALID_HANDLE;
    return block->lockCount | (block->isDiscardable ? GMEM_DISCARDABLE : 0) | (block->isDiscarded ? GMEM_DISCARDED : 0);
}

HGLOBAL GlobalHandle(const void* data) {
    std::lock_guard lock(gMutex);
    auto address = reinterpret_cast<uintptr_t>(data);
    // Finds the first block starting beyond the address; the one before it is the only one that
    // can contain it. With a 100-byte block at 1000, address 1050 is found and 1100 is not.
    auto after = gTable.byAddress.upper_bound(address);
    if (data == nullptr || after == gTable.byAddress.begin()) return nullptr;
    auto [start, index] = *std::prev(after);
    const Block& block = gTable.blocks[index];
    // The map holds local blocks too, so the heap is checked. An empty block counts as one byte,
    // so its own start still finds it.
    if (block.heap != Heap::kGlobal || address - start >= std::max<size_t>(block.size, 1)) return nullptr;
    return HandleFromIndex<HGLOBAL>(index);
}

DWORD GlobalCompact(DWORD) {
    std::lock_guard lock(gMutex);
    // Returns unused heap memory to the system first, so that the count of available pages can
    // include it.
    malloc_trim(0);
    return FreeBytes();
}

DWORD GetFreeSpace(UINT) {
    std::lock_guard lock(gMutex);
    return FreeBytes();
}

void hmemcpy(void* destination, const void* source, LONG count) {
    // memmove allows the two ranges to overlap. The test also keeps a negative count from turning
    // into a huge size.
    if (count > 0) std::memmove(destination, source, static_cast<size_t>(count));
}

// Local blocks take handles from the same table as global ones, but are not held to the global
// limit.
HLOCAL LocalAlloc(UINT flags, UINT bytes) { return HandleFromIndex<HLOCAL>(Allocate(Heap::kLocal, flags, bytes)); }

HLOCAL LocalReAlloc(HLOCAL block, UINT bytes, UINT flags) {
    return HandleFromIndex<HLOCAL>(Reallocate(Heap::kLocal, HandleIndex(block), bytes, flags));
}

HLOCAL LocalFree(HLOCAL block) { return Free(Heap::kLocal, HandleIndex(block)) ? nullptr : block; }

LPVOID LocalLock(HLOCAL block) { return Lock(Heap::kLocal, HandleIndex(block)); }

BOOL LocalUnlock(HLOCAL block) { return Unlock(Heap::kLocal, HandleIndex(block)); }

UINT LocalSize(HLOCAL block) { return static_cast<UINT>(SizeOf(Heap::kLocal, HandleIndex(block))); }
