// graphics/worlds/world_list.cpp: the list of every offscreen world, a handle of
// world handles in which null slots are free.
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/worlds/world_internal.h"

namespace {

// Idle worlds give up their bitmaps before any other purge.
constexpr int32_t kWorldPurgePriority = 1;

Handle worldList = nullptr;

int32_t SlotCount() { return worldList ? HandleSize(worldList) / static_cast<int32_t>(sizeof(Handle)) : 0; }
Handle* Slots() { return static_cast<Handle*>(HandleData(worldList)); }

}  // namespace

Handle WorldList() { return worldList; }

void CreateWorldList() {
    worldList = AllocateClearedHandle(0);
    ResetWorldPurgeCursor();
    RegisterPurgeCallback(WorldPurgeCallback, kWorldPurgePriority, 0);
}

void DisposeWorldList() {
    if (worldList) FreeHandle(worldList);
    worldList = nullptr;
}

void AddWorldToList(Handle world) {
    if (!worldList || !world) return;
    int32_t count = SlotCount();
    for (int32_t i = 0; i < count; ++i) {
        if (!Slots()[i]) {
            Slots()[i] = world;
            return;
        }
    }
    if (ResizeHandle(worldList, (count + 1) * static_cast<int32_t>(sizeof(Handle))) != kNoError) return;
    Slots()[count] = world;
}

void RemoveWorldFromList(Handle world) {
    int32_t count = SlotCount();
    for (int32_t i = 0; i < count; ++i) {
        if (Slots()[i] == world) {
            Slots()[i] = nullptr;
            return;
        }
    }
}
