// core/resources/resource_icons.cpp: the icons the platform loads, which an "ICON"
// request by id answers before the fork's own: ids 0, 1 and 2 of the
// program are the system's stop, note and caution icons, and any other id
// is tried as an icon resource of the module. Each is answered as an icon
// reference record, kept in the file's icon cache until the file closes.
#include <cstring>

#include "core/resources/resources_internal.h"
#include "platform/kernel/resource.h"
#include "platform/user/user.h"

namespace {

// The platform's ids of the system's stop (hand), note (asterisk) and
// caution (exclamation) icons.
constexpr uint32_t kSystemIconNames[] = {32513, 32516, 32515};
constexpr int16_t kSystemIconIds = 3;
// System icon ids the platform is asked about, 0 to 9.
constexpr int16_t kSystemIconIdLimit = 10;

// System icons are shared: asking for one leaves nothing to release.
bool SystemIconLoads(int16_t id) {
    if (id < 0 || id >= kSystemIconIdLimit) return false;
    uintptr_t name = id < kSystemIconIds ? kSystemIconNames[id] : static_cast<uintptr_t>(id);
    return LoadIcon(nullptr, MAKEINTRESOURCE(name)) != nullptr;
}

bool ModuleIconLoads(HINSTANCE module, int16_t id) {
    if (id <= 0) return false;
    HICON icon = LoadIcon(module, MAKEINTRESOURCE(static_cast<uintptr_t>(id)));
    if (icon == nullptr) return false;
    DestroyIcon(icon);
    return true;
}

Handle CachedIcon(const ResourceTypeSlot& slot, int16_t id) {
    for (int16_t index = 0; index < slot.iconCount; ++index) {
        Handle record = static_cast<Handle*>(HandleData(slot.iconCache))[index];
        if (static_cast<const IconReferenceRecord*>(HandleData(record))->iconId == id) return record;
    }
    return nullptr;
}

bool AppendToIconCache(Handle file, Handle record) {
    ResourceTypeSlot& slot = SlotOf(file, kResourceSlotIcon);
    int32_t size = static_cast<int32_t>(sizeof(Handle)) * (slot.iconCount + 1);
    Handle cache = slot.iconCache;
    if (cache == nullptr) {
        cache = AllocateClearedHandle(size);
        if (cache == nullptr) return false;
    } else if (ResizeHandle(cache, size) != kNoError) {
        return false;
    }
    // Allocating may have moved the file's block.
    ResourceTypeSlot& moved = SlotOf(file, kResourceSlotIcon);
    moved.iconCache = cache;
    static_cast<Handle*>(HandleData(cache))[moved.iconCount] = record;
    ++moved.iconCount;
    return true;
}

}  // namespace

int16_t CountSystemIcons() {
    int16_t count = 0;
    for (int16_t id = 0; id < kSystemIconIdLimit; ++id) {
        if (SystemIconLoads(id)) ++count;
    }
    return count;
}

Handle PlatformIconOf(const ResourceFileEntry& entry, int16_t id) {
    // A module without an "ICON" fork has no icons at all.
    if (PrepareSlot(entry.file, kResourceSlotIcon) != kNoError) return nullptr;
    if (Handle cached = CachedIcon(SlotOf(entry.file, kResourceSlotIcon), id)) {
        RememberFoundIcon(id);
        return cached;
    }
    IconReferenceRecord made {};
    made.iconId = id;
    if (entry.module == ProgramModule() && SystemIconLoads(id)) {
        made.resourceName = kSystemIconNames[id];
    } else if (ModuleIconLoads(entry.module, id)) {
        made.resourceName = static_cast<uint16_t>(id);
        made.module = static_cast<uint16_t>(HandleIndex(entry.module));
    } else {
        return nullptr;
    }
    Handle record = HandleFromBytes(&made, sizeof made);
    if (record == nullptr) return nullptr;
    if (!AppendToIconCache(entry.file, record)) {
        FreeHandle(record);
        return nullptr;
    }
    RememberFoundIcon(id);
    return record;
}
