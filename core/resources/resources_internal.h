// core/resources/resources_internal.h: the resource manager's records, for its own
// files.
#pragma once
#include <cstdint>

#include "core/memory/memory.h"
#include "core/resources/resources.h"

// One type of one open file. The fork's bytes are the platform's loaded
// copy, kept until the file closes; every address below lies inside them.
struct ResourceTypeSlot {
    uint32_t type;                  // the slot's type once its fork is parsed; 0 until then
    const uint8_t* fork;            // the fork's first byte
    const uint8_t* dataArea;        // fork + data offset
    const uint8_t* referenceList;   // the type's first 12-byte reference entry
    const uint8_t* nameList;        // map + name list offset
    int16_t lastIndex;              // resources of the type - 1, read as unsigned
    HGLOBAL windowsResource;        // released when the file closes
    Handle resourceCache;           // lastIndex + 1 handles, 0 until that resource is read
    HINSTANCE module;
    int16_t iconCount;              // entries of the icon cache (slot 1 only)
    Handle iconCache;               // handles of IconReferenceRecords (slot 1 only)
    const uint8_t* forkEnd;         // one past the fork's last byte: the limit of every read
};

// One relocatable block per open file; all slots empty when it opens.
struct ResourceFile {
    ResourceTypeSlot slots[kResourceTypeSlots];
};

// A record of the resource-file list, in opening order.
struct ResourceFileEntry {
    HINSTANCE module;
    Handle file;  // a ResourceFile
};

constexpr int16_t kResourceSlotIcon = 1;

// The open files: 1-based positions, the program's module first.
int16_t ResourceFileCount();
int16_t CurrentResourcePosition();
// False for a position that is not open.
bool ResourceFileAt(int16_t position, ResourceFileEntry* entry);
HINSTANCE ProgramModule();

ErrorCode SetResourceError(ErrorCode code);
// The slot of a type, 0 for a type without one.
int16_t SlotOfType(uint32_t type);
// Parses the slot's fork when needed; kNoError or kResourceNotFound. The
// file's block does not move while a slot pointer is held: nothing here
// allocates between the parse and the caller's use.
ErrorCode PrepareSlot(Handle file, int16_t slot);
inline ResourceTypeSlot& SlotOf(Handle file, int16_t slot) {
    return static_cast<ResourceFile*>(HandleData(file))->slots[slot];
}

// Fork parsing, for the slot of type: fills the slot's addresses and last
// index, or answers kResourceNotFound for a fork that lacks the type or is
// damaged.
ErrorCode ParseFork(const uint8_t* fork, uint32_t size, uint32_t type, ResourceTypeSlot& slot);
// Resource index (0-based) of a parsed slot; false when it runs off the fork.
bool ForkResourceData(const ResourceTypeSlot& slot, int32_t index, const uint8_t** data, uint32_t* length);
bool ForkResourceName(const ResourceTypeSlot& slot, int32_t index, uint8_t* name);

// One file's resources; null (with the error set) when not there.
Handle FileResourceById(const ResourceFileEntry& entry, uint32_t type, int16_t id);
Handle FileResourceByIndex(const ResourceFileEntry& entry, uint32_t type, int16_t index);
Handle FileResourceByName(const ResourceFileEntry& entry, uint32_t type, const uint8_t* name);
// 0 when the fork is missing.
int16_t FileResourceCount(const ResourceFileEntry& entry, uint32_t type);

// Icons the platform loads rather than the fork's (resource_icons.cpp).
// The file's icon cache, then a system icon or a module icon of that id;
// null when none loads.
Handle PlatformIconOf(const ResourceFileEntry& entry, int16_t id);
void RememberFoundIcon(int16_t id);
// Releases one slot's cached resources and Windows resource.
void ReleaseSlot(ResourceTypeSlot& slot);
