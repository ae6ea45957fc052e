// core/resources/resource_chain.cpp: resources of the current file, and searches
// along the chain of files from the current one down to the program's.
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"

namespace {

// Calls find with each file from the current one down; the first non-null
// answer wins.
template <typename Find>
Handle SearchChain(Find find) {
    // Having no file open gets an error of its own, distinct from a search that found nothing.
    if (CurrentResourcePosition() == 0) {
        SetResourceError(kResourceFileNotOpen);
        return nullptr;
    }
    // Files opened after the current one sit at higher positions and are not searched.
    for (int16_t position = CurrentResourcePosition(); position >= 1; --position) {
        ResourceFileEntry entry {};
        if (!ResourceFileAt(position, &entry)) continue;
        // Success is not recorded here: find must set kNoError along with its answer, as the
        // FileResource lookups do.
        if (Handle found = find(entry)) return found;
    }
    SetResourceError(kResourceNotFound);
    return nullptr;
}

template <typename Find>
Handle InCurrentFile(Find find) {
    // Unlike SearchChain, this asks one file only and leaves the error for find to set.
    ResourceFileEntry entry {};
    if (!ResourceFileAt(CurrentResourcePosition(), &entry)) {
        SetResourceError(kResourceFileNotOpen);
        return nullptr;
    }
    return find(entry);
}

}  // namespace

Handle GetResourceById(uint32_t type, int16_t id) {
    return InCurrentFile([&](const ResourceFileEntry& entry) { return FileResourceById(entry, type, id); });
}

Handle GetResourceByIndex(uint32_t type, int16_t index) {
    return InCurrentFile([&](const ResourceFileEntry& entry) { return FileResourceByIndex(entry, type, index); });
}

Handle GetResourceByName(uint32_t type, const uint8_t* name) {
    return InCurrentFile([&](const ResourceFileEntry& entry) { return FileResourceByName(entry, type, name); });
}

// Answers 0 both when no file is open and when the file has none of the type. The resource error
// is not changed, so it cannot tell the two apart.
int16_t CountResources(uint32_t type) {
    ResourceFileEntry entry {};
    return ResourceFileAt(CurrentResourcePosition(), &entry) ? FileResourceCount(entry, type) : 0;
}

Handle GetResourceAny(uint32_t type, int16_t id) {
    return SearchChain([&](const ResourceFileEntry& entry) { return FileResourceById(entry, type, id); });
}

Handle LookUpNamedResource(uint32_t type, const uint8_t* name) {
    return SearchChain([&](const ResourceFileEntry& entry) { return FileResourceByName(entry, type, name); });
}

Handle LookUpIconResource(int16_t id) { return GetResourceAny(kIconType, id); }

// Numbers the resources of the chain as one run from 1, the current file's first. With 3 in the
// current file and 5 in the next, index 5 passes the first file, leaves a rest of 2 and answers
// the second file's resource 2.
Handle GetIndResourceAny(uint32_t type, int16_t index) {
    int32_t rest = index;
    int32_t forkCount = 0;
    Handle found = SearchChain([&](const ResourceFileEntry& entry) -> Handle {
        int16_t count = FileResourceCount(entry, type);
        if (rest >= 1 && rest <= count) return FileResourceByIndex(entry, type, static_cast<int16_t>(rest));
        rest -= count;
        forkCount += count;
        return nullptr;
    });
    // Only icons have a second source to try; for other types the error left by the search stands.
    if (found != nullptr || type != kIconType || index < 1) return found;
    // Past every fork's icons the index goes on through the platform's icons.
    const int32_t iconId = index - 1 - forkCount;
    // The platform's icons count from 0: with 8 icons in the forks, index 9 asks for icon 0 and
    // index 10 for icon 1. Each file is asked for the same number.
    return SearchChain([&](const ResourceFileEntry& entry) -> Handle {
        Handle icon = PlatformIconOf(entry, static_cast<int16_t>(iconId));
        // The first search left kResourceNotFound behind, so a found icon has to clear it.
        if (icon != nullptr) SetResourceError(kNoError);
        return icon;
    });
}

// System icons are counted once, not once per file. The sum is kept in 32 bits and capped: two
// files of 20000 answer 32767.
int16_t CountResourcesAny(uint32_t type) {
    int32_t total = type == kIconType ? CountSystemIcons() : 0;
    for (int16_t position = CurrentResourcePosition(); position >= 1; --position) {
        ResourceFileEntry entry {};
        if (ResourceFileAt(position, &entry)) total += FileResourceCount(entry, type);
    }
    return static_cast<int16_t>(total > INT16_MAX ? INT16_MAX : total);
}

// The lookup notes the id of what it found as the last resource, and LastResourceInfo reads that
// note, so no other lookup may come between the two. On false, id is left unchanged.
bool FindNamedResourceId(uint32_t type, const uint8_t* name, int16_t* id) {
    if (LookUpNamedResource(type, name) == nullptr) return false;
    uint32_t foundType = 0;
    PascalString foundName;
    LastResourceInfo(id, &foundType, foundName);
    return true;
}
