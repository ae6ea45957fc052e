// tests/fuzz/string_list_fuzz.cpp: a "STR#" or "PAT#" list that may be
// damaged. The input is a list in a handle, read and edited through the list
// calls, then the data of string list 128 and pattern list 128 of
// well-formed forks, read through the resource manager.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"
#include "core/lists/string_list.h"
#include "tests/fuzz/fuzz_environment.h"
#include "tests/fuzz/program_forks.h"

namespace {

// Items looked at: a list may claim 65,535 of them.
constexpr int16_t kMaxItems = 300;

// The last index to ask for: one past the claimed count, so that a missing item is read too, but
// 300 at most. A count of 5 gives 6, counts of 299 and 65,535 both give 300, and fewer than two
// bytes give 1.
int16_t ItemsToRead(const uint8_t* data, size_t size) {
    int32_t count = size >= 2 ? ReadBe16(data) : 0;
    return static_cast<int16_t>(count < kMaxItems ? count + 1 : kMaxItems);
}

void ReadList(Handle list, const uint8_t* data, size_t size) {
    // bytes points into the handle's block for the whole loop, so no call that resizes list may be
    // added there.
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    const auto blockSize = static_cast<int32_t>(size);
    // The count is taken as signed 16-bit: 0xFFFF reads as -1.
    FuzzCheck(StringListCount(list) == (size >= 2 ? static_cast<int16_t>(ReadBe16(data)) : 0));
    for (int16_t index = -1; index <= ItemsToRead(data, size); ++index) {
        int32_t offset = StringListItemOffset(bytes, blockSize, index);
        // An item is a length byte and its text, both inside the block: length 4 at offset 2 needs
        // a block of 7 bytes.
        FuzzCheck(offset == -1 || (offset >= 2 && offset < blockSize && offset + 1 + bytes[offset] <= blockSize));
        PascalString item;
        // The full maximum must come last: the comparison and the search after the loop use the
        // item it leaves.
        for (int16_t maximum : {int16_t {0}, int16_t {4}, kPascalMaximum}) {
            std::memset(item, 0xEE, sizeof item);
            StringListItem(item, list, index, maximum);
            FuzzCheck(item[0] <= maximum);
            FuzzCheck(offset >= 0 || item[0] == 0);
        }
        if (offset >= 0) {
            FuzzCheck(std::memcmp(item, bytes + offset, item[0] + 1u) == 0);
            // The search stops at the count, which a damaged list may give as negative.
            int16_t found = FindStringListItem(item, list, 1);
            // The first equal item wins: in "a", "b", "a" item 3 is found as 1.
            FuzzCheck((found >= 1 && found <= index) || StringListCount(list) < index);
        }
    }
    int16_t count = StringListCount(list);
    int16_t empty = FirstEmptyStringListItem(list);
    // Without an empty item the answer is the index after the last, count + 1.
    FuzzCheck((empty >= 1 && empty <= count) || empty == count + 1);
}

// Sets item index of a copy of the list and reads it back.
void EditList(Handle list, int16_t index, const uint8_t* text) {
    Handle copy = CloneHandle(list);
    if (copy == nullptr) return;
    SetStringListItem(text, copy, index);
    // Data and size are fetched again, since setting the item may have moved or resized the block.
    int32_t offset =
        StringListItemOffset(static_cast<const uint8_t*>(HandleData(copy)), HandleSize(copy), index);
    if (offset >= 0) {
        PascalString item;
        StringListItem(item, copy, index, kPascalMaximum);
        FuzzCheck(EqualPascal(item, text));
    }
    FreeHandle(copy);
}

void ReadThroughManager(const uint8_t* data, size_t size) {
    const auto listSize = static_cast<uint32_t>(size);
    std::vector<uint8_t> strings = ForkOfOne(kStringListType, data, listSize);
    std::vector<uint8_t> patterns = ForkOfOne(kPatternListType, data, listSize);
    // Both vectors live past ClearProgramForks below, so the pointers handed over stay valid while
    // the forks are set.
    SetProgramFork(SlotOfType(kStringListType), strings.data(), static_cast<uint32_t>(strings.size()));
    SetProgramFork(SlotOfType(kPatternListType), patterns.data(), static_cast<uint32_t>(patterns.size()));
    if (InitResourceManager() == kNoError) {
        for (int16_t index = -1; index <= ItemsToRead(data, size); ++index) {
            int32_t offset = StringListItemOffset(data, static_cast<int32_t>(size), index);
            PascalString text;
            GetIndexedString(text, kForkOfOneId, index);
            FuzzCheck(offset >= 0 ? std::memcmp(text, data + offset, data[offset] + 1u) == 0 : text[0] == 0);
            ResourceString(text, kForkOfOneId, index, 6);
            FuzzCheck(text[0] <= 6);
            ResourceStringOrDefault(text, kForkOfOneId, index, 255, reinterpret_cast<const uint8_t*>("\1x"));
            // The list ID goes in the low 16 bits and the index above them: ID 128 and item 2 give
            // 0x00020080.
            const uint8_t* shared = IndexedStringStatic(kForkOfOneId | (int32_t {index} << 16));
            FuzzCheck(offset >= 0 || shared[0] == 0);
            uint8_t pattern[8];
            std::memset(pattern, 0xEE, sizeof pattern);
            PatternFromList(pattern, kForkOfOneId, index);
            // Patterns are 8 bytes each after the 2-byte count: item 2 starts at offset 10 and
            // needs a size of 18. Testing index >= 1 first keeps -1 from becoming a huge size_t.
            bool hasPattern = index >= 1 && size >= 2 && ReadBe16(data) >= index && 2 + 8 * size_t(index) <= size;
            FuzzCheck(hasPattern ? std::memcmp(pattern, data + 2 + 8 * (index - 1), 8) == 0
                                 : std::all_of(pattern, pattern + 8, [](uint8_t b) { return b == 0xEE; }));
        }
    }
    // Runs also when the manager failed to start, so that the forks do not stay set for the next
    // input.
    CloseAllResourceFiles();
    ClearProgramForks();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x10000) return 0;
    Handle list = HandleFromBytes(data, static_cast<int32_t>(size));
    if (list == nullptr) return 0;
    ReadList(list, data, size);
    const uint8_t* text = reinterpret_cast<const uint8_t*>("\4edit");
    // For a list that claims 5 items the indexes set are 1, 2, 6 and 9: two within the count, the
    // one just past it, and one that would leave a gap.
    for (int16_t index : {int16_t {1}, int16_t {2}, ItemsToRead(data, size), static_cast<int16_t>(ItemsToRead(data, size) + 3)}) {
        EditList(list, index, text);
    }
    FreeHandle(list);
    ReadThroughManager(data, size);
    return 0;
}
