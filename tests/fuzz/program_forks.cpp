// tests/fuzz/program_forks.cpp: the program's forks of the fuzz targets.
#include "tests/fuzz/program_forks.h"

#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/resources/resources.h"
#include "platform/kernel/resource.h"
#include "platform/kernel/resource_directory.h"

namespace {

// Entry slot - 1 is the fork of that slot; the entries after the forks are
// the Windows resources. A type of 0 hides an entry.
constexpr int kForkEntries = kResourceTypeSlots - 1;
QrvResourceEntry gForks[kForkEntries + kProgramResourceEntries] = {};

}  // namespace

extern "C" __attribute__((visibility("default"))) const QrvResourceDirectory qrvModuleResources = {
    kQrvResourceDirectoryVersion, kForkEntries + kProgramResourceEntries, gForks};

void SetProgramFork(int16_t slot, const uint8_t* bytes, uint32_t size) {
    QrvResourceEntry& entry = gForks[slot - 1];
    entry.typeId = size > 0 ? kMacForkResourceType : 0;
    entry.nameId = static_cast<uint16_t>(slot);
    entry.data = size > 0 ? bytes : nullptr;
    entry.size = size;
}

void ClearProgramForks() {
    for (int16_t slot = 1; slot < kResourceTypeSlots; ++slot) SetProgramFork(slot, nullptr, 0);
}

void SetProgramResource(int entry, uint16_t typeId, uint16_t nameId, const uint8_t* bytes, uint32_t size) {
    QrvResourceEntry& resource = gForks[kForkEntries + entry];
    resource.typeId = typeId;
    resource.nameId = nameId;
    resource.data = size > 0 ? bytes : nullptr;
    resource.size = size;
}

// The layout of resource_fork.cpp: header, data area (a length and the
// data), map (24 bytes, then the list offsets), type list, one reference,
// name list.
std::vector<uint8_t> ForkOfOne(uint32_t type, const uint8_t* data, uint32_t size, int16_t id) {
    constexpr uint32_t kDataAt = 16;
    const uint32_t mapAt = kDataAt + 4 + size;
    const uint32_t typeListAt = mapAt + 28;
    const uint32_t referenceAt = typeListAt + 10;
    const uint32_t nameListAt = referenceAt + 12;
    std::vector<uint8_t> fork(nameListAt + 5, 0);
    WriteBe32(&fork[0], kDataAt);
    WriteBe32(&fork[4], mapAt);
    WriteBe32(&fork[8], 4 + size);
    WriteBe32(&fork[12], static_cast<uint32_t>(fork.size()) - mapAt);
    WriteBe32(&fork[kDataAt], size);
    if (size > 0) std::memcpy(&fork[kDataAt + 4], data, size);
    WriteBe16(&fork[mapAt + 24], static_cast<uint16_t>(typeListAt - mapAt));
    WriteBe16(&fork[mapAt + 26], static_cast<uint16_t>(nameListAt - mapAt));
    WriteBe16(&fork[typeListAt], 0);
    std::memcpy(&fork[typeListAt + 2], &type, 4);
    WriteBe16(&fork[typeListAt + 6], 0);
    WriteBe16(&fork[typeListAt + 8], static_cast<uint16_t>(referenceAt - typeListAt));
    WriteBe16(&fork[referenceAt], static_cast<uint16_t>(id));
    WriteBe16(&fork[referenceAt + 2], 0);
    WriteBe32(&fork[referenceAt + 4], 0);
    fork[nameListAt] = 4;
    std::memcpy(&fork[nameListAt + 1], "Fuzz", 4);
    return fork;
}
