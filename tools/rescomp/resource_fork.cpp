// tools/rescomp/resource_fork.cpp: Macintosh resource forks, one per type
// slot, each holding the resources of its slot's type (big-endian):
//   fork + 0    data area offset 32 (256)     + 4   map offset 32
//   fork + 8    data area length 32           + 12  map length 32
//   fork + 16   zero up to the data area
//   data area   per resource: length 32, then the bytes
//   map + 0     16 zero bytes, next map 32 (0), file reference 16 (0),
//               attributes 16 (0), type list offset 16 (28), name list
//               offset 16 (both from the map's start)
//   type list   types - 1 (16); per type: code (4 characters), resources - 1
//               (16), reference list offset 16 (from the type list's start)
//   references  12 bytes each: id 16 (signed), name offset 16 (from the name
//               list's start; 0xFFFF none), attributes 8 (0), data offset 24
//               (from the data area's start), 0 (32)
//   name list   per named resource: a length byte and the name
// References are in ascending id order.
#include <algorithm>

#include "tools/rescomp/resource_forms.h"

namespace {

constexpr uint32_t kDataAreaOffset = 256;
constexpr uint32_t kMapHeaderSize = 28;

const char* const kSlotTypes[] = {"ICON", "CURS", "DLOG", "DITL", "ALRT", "STR ", "STR#", "PAT#", "crsr", "cicn"};

Bytes BuildFork(const std::string& type, std::vector<const MacResource*> resources)
{
    std::sort(resources.begin(), resources.end(),
              [](const MacResource* a, const MacResource* b) { return a->id < b->id; });
    ByteWriter data, references, names;
    for (const MacResource* resource : resources) {
        if (data.Size() > 0xFFFFFF)
            throw SourceError(resource->place + ": the '" + type + "' resources pass the 16 MB a fork can hold");
        references.Be16(static_cast<uint16_t>(resource->id));
        if (resource->hasName) {
            if (names.Size() > 0xFFFF)
                throw SourceError(resource->place + ": too many names of '" + type + "' resources");
            references.Be16(static_cast<uint32_t>(names.Size()));
            names.Byte(static_cast<uint32_t>(resource->name.size()));
            names.Append(resource->name);
        } else {
            references.Be16(0xFFFF);
        }
        references.Byte(0);
        references.Be24(static_cast<uint32_t>(data.Size()));
        references.Be32(0);
        data.Be32(static_cast<uint32_t>(resource->data.size()));
        data.Append(resource->data);
    }
    ByteWriter typeList;
    typeList.Be16(0);
    typeList.Append(type);
    typeList.Be16(static_cast<uint32_t>(resources.size() - 1));
    typeList.Be16(2 + 8);
    typeList.Append(references.Data());

    ByteWriter map;
    map.Zeros(16);
    map.Be32(0);
    map.Be16(0);
    map.Be16(0);
    map.Be16(kMapHeaderSize);
    map.Be16(static_cast<uint32_t>(kMapHeaderSize + typeList.Size()));
    map.Append(typeList.Data());
    map.Append(names.Data());

    ByteWriter fork;
    fork.Be32(kDataAreaOffset);
    fork.Be32(static_cast<uint32_t>(kDataAreaOffset + data.Size()));
    fork.Be32(static_cast<uint32_t>(data.Size()));
    fork.Be32(static_cast<uint32_t>(map.Size()));
    fork.Zeros(kDataAreaOffset - fork.Size());
    fork.Append(data.Data());
    fork.Append(map.Data());
    return fork.Take();
}

}  // namespace

uint16_t ForkSlotOfType(const std::string& type)
{
    for (uint16_t slot = 1; slot <= 10; ++slot)
        if (type == kSlotTypes[slot - 1])
            return slot;
    return 0;
}

std::vector<std::pair<uint16_t, Bytes>> BuildResourceForks(const std::vector<MacResource>& resources)
{
    std::vector<std::pair<uint16_t, Bytes>> forks;
    for (uint16_t slot = 1; slot <= 10; ++slot) {
        std::vector<const MacResource*> ofType;
        for (const MacResource& resource : resources)
            if (resource.type == kSlotTypes[slot - 1])
                ofType.push_back(&resource);
        if (!ofType.empty())
            forks.emplace_back(slot, BuildFork(kSlotTypes[slot - 1], ofType));
    }
    return forks;
}
