// core/resources/resource_fork.cpp: parsing a type's fork and copying its resources
// out, within one resource file. A fork is outside input: every offset and
// length is checked against the fork's end before it is followed, and
// damage answers "not found".
//   FORK                                   (numbers big-endian)
//     0   4  offset of the data area from the fork's start
//     4   4  offset of the map from the fork's start
//     8   8  lengths of the data area and the map (not read)
//   MAP
//    24   2  offset of the type list from the map's start
//    26   2  offset of the name list from the map's start
//   TYPE LIST
//     0   2  number of types - 1
//     2      per type, 8 bytes: type code (4 characters), number of its
//            resources - 1 (2), offset of its reference list from the type
//            list's start (2)
//   REFERENCE ENTRY, 12 bytes each, consecutive
//     0   2  resource id, signed
//     2   2  offset of the name from the name list's start; 0xFFFF: no name
//     4   1  attributes (not read)
//     5   3  offset of the data from the data area's start
//     8   4  reserved
//   NAME: a length byte and the name's bytes.  DATA: a 4-byte length and the bytes.
#include <cstdio>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"
#include "core/sjis/sjis_text.h"
#include "platform/kernel/resource.h"

namespace {

constexpr uint32_t kSlotTypes[kResourceTypeSlots] = {
    0, kIconType, kCursorType, kDialogType, kItemListType, kAlertType,
    kStringType, kStringListType, kPatternListType, kColorCursorType, kColorIconType,
};

constexpr int32_t kForkHeaderBytes = 16;
constexpr int32_t kMapBytes = 28;
constexpr int32_t kTypeEntryBytes = 8;
constexpr int32_t kReferenceBytes = 12;
constexpr uint16_t kNoName = 0xFFFF;

struct LastFound {
    int16_t id = 0;
    uint32_t type = 0;
    PascalString name = {};
};
LastFound gLastFound;

// The one place damage is reported: in debug builds it names the line that saw it.
ErrorCode ForkDamage(int line) {
#ifndef NDEBUG
    std::fprintf(stderr, "resource fork damaged (%s:%d)\n", __FILE__, line);
#else
    (void)line;
#endif
    return kResourceNotFound;
}
#define QRV_FORK_DAMAGE() ForkDamage(__LINE__)

// Whether count bytes from at lie inside [start, end).
bool Holds(const uint8_t* start, const uint8_t* end, const uint8_t* at, int64_t count) {
    return at >= start && at <= end && count >= 0 && count <= end - at;
}

Handle Missing(ErrorCode code) {
    SetResourceError(code);
    return nullptr;
}

Handle Found(Handle resource) {
    SetResourceError(kNoError);
    return resource;
}

int32_t ResourceCountOf(const ResourceTypeSlot& slot) { return static_cast<uint16_t>(slot.lastIndex) + 1; }

// Copies resource index (0-based) out of the slot's fork, once.
Handle ReadResource(Handle file, int16_t slotNumber, int32_t index) {
    const ResourceTypeSlot* slot = &SlotOf(file, slotNumber);
    PascalString name;
    if (!ForkResourceName(*slot, index, name)) return Missing(QRV_FORK_DAMAGE());
    gLastFound.id = static_cast<int16_t>(ReadBe16(slot->referenceList + kReferenceBytes * index));
    gLastFound.type = slot->type;
    std::memcpy(gLastFound.name, name, static_cast<size_t>(name[0]) + 1);
    Handle cached = static_cast<Handle*>(HandleData(slot->resourceCache))[index];
    if (cached != nullptr) return Found(cached);

    const uint8_t* data = nullptr;
    uint32_t length = 0;
    if (!ForkResourceData(*slot, index, &data, &length)) return Missing(QRV_FORK_DAMAGE());
    Handle copy = HandleFromBytes(data, static_cast<int32_t>(length));
    if (copy == nullptr) return Missing(kResourceNotFound);
    // The allocation may have moved the file's block: read through it again.
    static_cast<Handle*>(HandleData(SlotOf(file, slotNumber).resourceCache))[index] = copy;
    return Found(copy);
}

}  // namespace

ErrorCode ParseFork(const uint8_t* fork, uint32_t size, uint32_t type, ResourceTypeSlot& slot) {
    const uint8_t* end = fork + size;
    if (size < kForkHeaderBytes) return QRV_FORK_DAMAGE();
    uint32_t dataOffset = ReadBe32(fork);
    uint32_t mapOffset = ReadBe32(fork + 4);
    if (dataOffset > size || mapOffset > size || size - mapOffset < kMapBytes) return QRV_FORK_DAMAGE();
    const uint8_t* map = fork + mapOffset;
    const uint8_t* typeList = map + ReadBe16(map + 24);
    const uint8_t* nameList = map + ReadBe16(map + 26);
    if (!Holds(fork, end, typeList, 2) || !Holds(fork, end, nameList, 0)) return QRV_FORK_DAMAGE();
    int32_t typeCount = ReadBe16(typeList) + 1;
    for (int32_t index = 0; index < typeCount; ++index) {
        const uint8_t* entry = typeList + 2 + kTypeEntryBytes * index;
        if (!Holds(fork, end, entry, kTypeEntryBytes)) return QRV_FORK_DAMAGE();
        if (std::memcmp(entry, &type, 4) != 0) continue;
        int32_t count = ReadBe16(entry + 4) + 1;
        const uint8_t* references = typeList + ReadBe16(entry + 6);
        if (!Holds(fork, end, references, int64_t{kReferenceBytes} * count)) return QRV_FORK_DAMAGE();
        slot.fork = fork;
        slot.forkEnd = end;
        slot.dataArea = fork + dataOffset;
        slot.referenceList = references;
        slot.nameList = nameList;
        slot.lastIndex = static_cast<int16_t>(count - 1);
        return kNoError;
    }
    return kResourceNotFound;
}

bool ForkResourceName(const ResourceTypeSlot& slot, int32_t index, uint8_t* name) {
    name[0] = 0;
    uint16_t offset = ReadBe16(slot.referenceList + kReferenceBytes * index + 2);
    if (offset == kNoName) return true;
    const uint8_t* at = slot.nameList + offset;
    if (!Holds(slot.fork, slot.forkEnd, at, 1) || !Holds(slot.fork, slot.forkEnd, at + 1, at[0])) return false;
    std::memcpy(name, at, static_cast<size_t>(at[0]) + 1);
    return true;
}

bool ForkResourceData(const ResourceTypeSlot& slot, int32_t index, const uint8_t** data, uint32_t* length) {
    const uint8_t* entry = slot.dataArea + (ReadBe32(slot.referenceList + kReferenceBytes * index + 4) & 0xFFFFFF);
    if (!Holds(slot.fork, slot.forkEnd, entry, 4)) return false;
    *length = ReadBe32(entry);
    *data = entry + 4;
    return Holds(slot.fork, slot.forkEnd, *data, *length);
}


int16_t SlotOfType(uint32_t type) {
    for (int16_t slot = 1; slot < kResourceTypeSlots; ++slot) {
        if (kSlotTypes[slot] == type) return slot;
    }
    return 0;
}

ErrorCode PrepareSlot(Handle file, int16_t slotNumber) {
    uint32_t type = kSlotTypes[slotNumber];
    ResourceTypeSlot parsed = SlotOf(file, slotNumber);
    if (parsed.type == type) return kNoError;
    HRSRC found = FindResource(parsed.module, MAKEINTRESOURCE(static_cast<uintptr_t>(slotNumber)),
                               MAKEINTRESOURCE(kMacForkResourceType));
    if (found == nullptr) return kResourceNotFound;
    HGLOBAL loaded = LoadResource(parsed.module, found);
    const auto* fork = static_cast<const uint8_t*>(loaded != nullptr ? LockResource(loaded) : nullptr);
    ErrorCode code = fork != nullptr ? ParseFork(fork, SizeofResource(parsed.module, found), type, parsed)
                                     : kResourceNotFound;
    Handle cache = code == kNoError
                       ? AllocateClearedHandle(static_cast<int32_t>(sizeof(Handle)) * ResourceCountOf(parsed))
                       : nullptr;
    if (cache == nullptr) {
        if (loaded != nullptr) FreeResource(loaded);
        return kResourceNotFound;
    }
    parsed.type = type;
    parsed.windowsResource = loaded;
    parsed.resourceCache = cache;
    SlotOf(file, slotNumber) = parsed;
    return kNoError;
}

Handle FileResourceById(const ResourceFileEntry& entry, uint32_t type, int16_t id) {
    int16_t slotNumber = SlotOfType(type);
    if (slotNumber == 0 || PrepareSlot(entry.file, slotNumber) != kNoError) {
        return Missing(kResourceNotFound);
    }
    // The platform's icons come before the fork's: ids 0 to 2 of the program are the system icons.
    if (type == kIconType) {
        if (Handle icon = PlatformIconOf(entry, id)) return Found(icon);
    }
    const ResourceTypeSlot& slot = SlotOf(entry.file, slotNumber);
    for (int32_t index = 0; index < ResourceCountOf(slot); ++index) {
        if (static_cast<int16_t>(ReadBe16(slot.referenceList + kReferenceBytes * index)) == id) {
            return ReadResource(entry.file, slotNumber, index);
        }
    }
    return Missing(kResourceNotFound);
}

Handle FileResourceByIndex(const ResourceFileEntry& entry, uint32_t type, int16_t index) {
    int16_t slotNumber = SlotOfType(type);
    if (slotNumber == 0 || PrepareSlot(entry.file, slotNumber) != kNoError || index < 1 ||
        index > ResourceCountOf(SlotOf(entry.file, slotNumber))) {
        return Missing(kResourceNotFound);
    }
    return ReadResource(entry.file, slotNumber, index - 1);
}

Handle FileResourceByName(const ResourceFileEntry& entry, uint32_t type, const uint8_t* name) {
    int16_t slotNumber = SlotOfType(type);
    if (slotNumber == 0 || PrepareSlot(entry.file, slotNumber) != kNoError) {
        return Missing(kResourceNotFound);
    }
    const ResourceTypeSlot& slot = SlotOf(entry.file, slotNumber);
    for (int32_t index = 0; index < ResourceCountOf(slot); ++index) {
        PascalString candidate;
        if (ReadBe16(slot.referenceList + kReferenceBytes * index + 2) == kNoName ||
            !ForkResourceName(slot, index, candidate)) {
            continue;
        }
        if (candidate[0] == name[0] && EqualTextFolded(candidate + 1, name + 1, name[0])) {
            return ReadResource(entry.file, slotNumber, index);
        }
    }
    return Missing(kResourceNotFound);
}

int16_t FileResourceCount(const ResourceFileEntry& entry, uint32_t type) {
    int16_t slotNumber = SlotOfType(type);
    if (slotNumber == 0 || PrepareSlot(entry.file, slotNumber) != kNoError) return 0;
    int32_t count = ResourceCountOf(SlotOf(entry.file, slotNumber));
    return static_cast<int16_t>(count > INT16_MAX ? INT16_MAX : count);
}

void ReleaseSlot(ResourceTypeSlot& slot) {
    if (slot.windowsResource != nullptr) FreeResource(slot.windowsResource);
    if (slot.resourceCache != nullptr) {
        int32_t count = HandleSize(slot.resourceCache) / static_cast<int32_t>(sizeof(Handle));
        for (int32_t index = 0; index < count; ++index) {
            Handle cached = static_cast<Handle*>(HandleData(slot.resourceCache))[index];
            if (cached != nullptr) FreeHandle(cached);
        }
        FreeHandle(slot.resourceCache);
    }
    for (int16_t index = 0; index < slot.iconCount; ++index) {
        FreeHandle(static_cast<Handle*>(HandleData(slot.iconCache))[index]);
    }
    if (slot.iconCache != nullptr) FreeHandle(slot.iconCache);
    HINSTANCE module = slot.module;
    slot = ResourceTypeSlot {};
    slot.module = module;
}

void RememberFoundIcon(int16_t id) {
    gLastFound.id = id;
    gLastFound.type = kIconType;
    gLastFound.name[0] = 0;
}

void LastResourceInfo(int16_t* id, uint32_t* type, uint8_t* name) {
    *id = gLastFound.id;
    *type = gLastFound.type;
    std::memcpy(name, gLastFound.name, static_cast<size_t>(gLastFound.name[0]) + 1);
}
