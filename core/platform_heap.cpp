// core/platform_heap.cpp: the platform global heap beneath large blocks and
// heap chunks. Each block carries its byte count in front of what it answers,
// so that the live total can be kept against the capacity limit.
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "core/memory_internal.h"

namespace {

struct PlatformBlockPrefix {
    uint64_t bytes;
};
static_assert(sizeof(PlatformBlockPrefix) == 8);

int64_t gLimitBytes = 0;
int64_t gLiveBytes = 0;

bool WouldPassLimit(int64_t moreBytes) {
    return gLimitBytes > 0 && gLiveBytes + moreBytes > gLimitBytes;
}

PlatformBlockPrefix* PrefixOf(void* block) { return static_cast<PlatformBlockPrefix*>(block) - 1; }

}  // namespace

void SetPlatformHeapLimit(int64_t bytes) { gLimitBytes = bytes; }

int64_t PlatformHeapLiveBytes() { return gLiveBytes; }

void* PlatformBlockAllocate(uint32_t bytes) {
    if (WouldPassLimit(bytes)) return nullptr;
    auto* prefix = static_cast<PlatformBlockPrefix*>(std::calloc(1, sizeof(PlatformBlockPrefix) + bytes));
    if (prefix == nullptr) return nullptr;
    prefix->bytes = bytes;
    gLiveBytes += bytes;
    return prefix + 1;
}

void* PlatformBlockResize(void* block, uint32_t bytes, bool mayMove) {
    PlatformBlockPrefix* prefix = PrefixOf(block);
    uint64_t oldBytes = prefix->bytes;
    if (bytes <= oldBytes) {
        // Shrinking keeps the block where it is; only the count changes.
        gLiveBytes -= static_cast<int64_t>(oldBytes - bytes);
        prefix->bytes = bytes;
        return block;
    }
    if (!mayMove || WouldPassLimit(static_cast<int64_t>(bytes - oldBytes))) return nullptr;
    auto* grown = static_cast<PlatformBlockPrefix*>(std::realloc(prefix, sizeof(PlatformBlockPrefix) + bytes));
    if (grown == nullptr) return nullptr;
    std::memset(reinterpret_cast<uint8_t*>(grown + 1) + oldBytes, 0, bytes - oldBytes);
    gLiveBytes += static_cast<int64_t>(bytes - oldBytes);
    grown->bytes = bytes;
    return grown + 1;
}

void PlatformBlockFree(void* block) {
    PlatformBlockPrefix* prefix = PrefixOf(block);
    gLiveBytes -= static_cast<int64_t>(prefix->bytes);
    std::free(prefix);
}

void PlatformHeapCompact(uint32_t) { malloc_trim(0); }

int32_t PlatformHeapFreeBytes() {
    int64_t freeBytes;
    if (gLimitBytes > 0) {
        freeBytes = std::max<int64_t>(0, gLimitBytes - gLiveBytes);
    } else {
        freeBytes = static_cast<int64_t>(sysconf(_SC_AVPHYS_PAGES)) * sysconf(_SC_PAGESIZE);
    }
    return static_cast<int32_t>(std::min<int64_t>(freeBytes, INT32_MAX));
}
