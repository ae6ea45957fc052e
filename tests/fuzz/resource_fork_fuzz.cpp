// tests/fuzz/resource_fork_fuzz.cpp: a resource fork as the resource manager
// reads it. The input is parsed for every type slot directly, then becomes
// every fork of the program and is read through the manager's calls, each
// resource checked against the bytes the direct parse found for it.
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/program_forks.h"

namespace {

// Resources read per type: a fork may claim 65,536 of them.
constexpr int32_t kMaxResourcesRead = 64;

// The direct parse that the manager's answers are later compared with. The slot points into the
// input bytes rather than holding a copy, so it is good only while they live, and only when
// isParsed is true.
struct Direct {
    bool isParsed = false;
    ResourceTypeSlot slot {};
};

Direct ParseDirectly(const uint8_t* data, uint32_t size, uint32_t type) {
    Direct direct;
    direct.isParsed = ParseFork(data, size, type, direct.slot) == kNoError;
    if (!direct.isParsed) return direct;
    const ResourceTypeSlot& slot = direct.slot;
    FuzzCheck(slot.fork == data && slot.forkEnd == data + size);
    // lastIndex is one less than the count. Taken as unsigned and added in 32 bits, 0xFFFF gives
    // 65,536 entries instead of wrapping to none.
    int32_t count = static_cast<uint16_t>(slot.lastIndex) + 1;
    for (int32_t index = 0; index < count && index < kMaxResourcesRead; ++index) {
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        if (ForkResourceData(slot, index, &bytes, &length)) {
            // The pointer is tested first, so the space left cannot be negative when it is cast.
            // With 100 bytes and data at offset 90, a length of 10 passes and 11 fails.
            FuzzCheck(bytes >= data && bytes <= data + size && length <= static_cast<uint32_t>(data + size - bytes));
        }
        PascalString name;
        if (ForkResourceName(slot, index, name)) FuzzCheck(name[0] <= kPascalMaximum);
    }
    return direct;
}

// Needs an initialised manager whose forks hold the same bytes that direct was parsed from.
void ReadThroughManager(uint32_t type, const Direct& direct) {
    int16_t count = CountResources(type);
    // A fork that failed to parse must count as empty, which also keeps the loop below away from
    // an unparsed slot.
    FuzzCheck(direct.isParsed || count == 0);
    for (int16_t index = 1; index <= count && index <= kMaxResourcesRead; ++index) {
        Handle resource = GetResourceByIndex(type, index);
        const uint8_t* bytes = nullptr;
        uint32_t length = 0;
        // The manager counts resources from 1 and the direct parse from 0.
        bool isWhole = ForkResourceData(direct.slot, index - 1, &bytes, &length);
        PascalString name;
        // The name call stands left of the && so that it runs even when the data was refused. The
        // manager must return a resource exactly when both parts can be read.
        isWhole = ForkResourceName(direct.slot, index - 1, name) && isWhole;
        FuzzCheck((resource != nullptr) == isWhole);
        if (resource == nullptr) continue;
        FuzzCheck(static_cast<uint32_t>(HandleSize(resource)) == length);
        FuzzCheck(length == 0 || std::memcmp(HandleData(resource), bytes, length) == 0);
        int16_t id = 0;
        uint32_t foundType = 0;
        PascalString foundName;
        // This describes the resource fetched last, so it has to come before the lookups by id and
        // name, which may land on another one.
        LastResourceInfo(&id, &foundType, foundName);
        FuzzCheck(foundType == type && std::memcmp(foundName, name, name[0] + 1u) == 0);
        // Another resource of the same id or name may come first, whole or not.
        GetResourceById(type, id);
        if (name[0] > 0) GetResourceByName(type, name);
    }
    FuzzCheck(GetResourceByIndex(type, 0) == nullptr);
    // With 3 resources, index 4 must give null. At INT16_MAX the next index wraps to a negative
    // number, so the call is made but its answer is not judged.
    FuzzCheck(GetResourceByIndex(type, static_cast<int16_t>(count + 1)) == nullptr || count == INT16_MAX);
    GetResourceById(type, -1);
    CountResourcesAny(type);
}

// The list calls on every list of the fork.
void ReadLists(const Direct& strings, const Direct& patterns) {
    for (const Direct* direct : {&strings, &patterns}) {
        if (!direct->isParsed) continue;
        int32_t count = static_cast<uint16_t>(direct->slot.lastIndex) + 1;
        for (int32_t index = 0; index < count && index < 8; ++index) {
            // References are 12 bytes apart and begin with the id.
            int16_t id = static_cast<int16_t>(ReadBe16(direct->slot.referenceList + 12 * index));
            // The same five item numbers are asked of each list, so a shorter list is also asked
            // for items it lacks.
            for (int16_t item = 0; item <= 4; ++item) {
                PascalString text;
                uint8_t pattern[8] = {};
                if (direct == &strings) {
                    GetIndexedString(text, id, item);
                    ResourceString(text, id, item, 3);
                    FuzzCheck(text[0] <= 3);
                    // The id goes in the low word and the item in the high word: id 128, item 2
                    // gives 0x00020080. The unsigned cast stops a negative id from overwriting the
                    // item.
                    IndexedStringStatic(static_cast<uint16_t>(id) | (int32_t {item} << 16));
                } else {
                    PatternFromList(pattern, id, item);
                }
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x100000) return 0;
    const auto forkSize = static_cast<uint32_t>(size);
    Direct direct[kResourceTypeSlots];
    for (int16_t slot = 1; slot < kResourceTypeSlots; ++slot) {
        SetProgramFork(slot, data, forkSize);
    }
    static const uint32_t kTypes[] = {kIconType,   kCursorType,     kDialogType,      kItemListType,    kAlertType,
                                      kStringType, kStringListType, kPatternListType, kColorCursorType, kColorIconType};
    for (uint32_t type : kTypes) direct[SlotOfType(type)] = ParseDirectly(data, forkSize, type);
    // A refused start is an accepted outcome, so only the reads are skipped and the cleanup still
    // runs.
    if (InitResourceManager() == kNoError) {
        for (uint32_t type : kTypes) ReadThroughManager(type, direct[SlotOfType(type)]);
        ReadLists(direct[SlotOfType(kStringListType)], direct[SlotOfType(kPatternListType)]);
    }
    CloseAllResourceFiles();
    // The directory still points at the fuzzer's buffer, which is valid only during this call.
    ClearProgramForks();
    return 0;
}
