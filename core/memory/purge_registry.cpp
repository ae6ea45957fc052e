// core/memory/purge_registry.cpp: the purge callbacks and their runner, which is the
// memory manager's grow callback.
#include "core/memory/memory_internal.h"
#include "core/services/script_services.h"

namespace {

// 24 bytes here, not 12: it holds a function pointer and pointer-sized data.
struct PurgeEntry {
    PurgeProc callback;
    int32_t priority;   // 1 (first) to 10 (last); others are kept and never called
    intptr_t userData;
};

struct PurgeRegistry {
    Handle entries;     // PurgeEntry array, grown kEntriesPerStep at a time
    int32_t count;
    uint8_t running;    // 1 while RunPurgeCallbacks calls callbacks
};

constexpr int32_t kEntriesPerStep = 5;
constexpr int32_t kFirstPriority = 1;
constexpr int32_t kLastPriority = 10;

PurgeRegistry* gRegistry = nullptr;

PurgeEntry* Entries() { return static_cast<PurgeEntry*>(gRegistry->entries->data); }

}  // namespace

int16_t InitPurgeRegistry() {
    auto* registry = static_cast<PurgeRegistry*>(AllocatePointer(sizeof(PurgeRegistry)));
    if (registry == nullptr) return static_cast<int16_t>(LastMemoryError());
    registry->entries = AllocateHandle(kEntriesPerStep * sizeof(PurgeEntry));
    if (registry->entries == nullptr) return static_cast<int16_t>(LastMemoryError());
    gRegistry = registry;
    return kNoError;
}

int16_t ClosePurgeRegistry() {
    if (gRegistry == nullptr) return kNoError;
    FreeHandle(gRegistry->entries);
    int16_t code = FreePointer(gRegistry);
    gRegistry = nullptr;
    return code;
}

void CheckPurgeGuard(int32_t size) {
    if (gRegistry != nullptr && gRegistry->running) OutOfMemoryShutdown(size);
}

int16_t RegisterPurgeCallback(PurgeProc callback, int32_t priority, intptr_t userData) {
    int32_t capacity = HandleSize(gRegistry->entries) / static_cast<int32_t>(sizeof(PurgeEntry));
    if (gRegistry->count == capacity) {
        int32_t grown = (capacity + kEntriesPerStep) * static_cast<int32_t>(sizeof(PurgeEntry));
        if (int16_t code = ResizeHandle(gRegistry->entries, grown)) return code;
    }
    Entries()[gRegistry->count] = PurgeEntry{callback, priority, userData};
    gRegistry->count++;
    return kNoError;
}

int32_t RunPurgeCallbacks(int32_t bytesNeeded) {
    if (gRegistry == nullptr) return 0;
    // A callback's own allocation ran short: it broke the rule not to allocate.
    if (gRegistry->running) {
        OutOfMemoryShutdown(bytesNeeded);
        return 0;
    }
    gRegistry->running = 1;
    int32_t freed = 0;
    for (int32_t priority = kFirstPriority; priority <= kLastPriority && freed == 0; ++priority) {
        for (int32_t i = 0; i < gRegistry->count && freed == 0; ++i) {
            PurgeEntry entry = Entries()[i];
            if (entry.priority == priority) freed = entry.callback(bytesNeeded, entry.userData);
        }
    }
    if (freed == 0 && !IsExternalCommandDrawing()) OutOfMemoryShutdown(bytesNeeded);
    gRegistry->running = 0;
    return freed;
}

Handle PurgeRegistryEntries() { return gRegistry->entries; }
