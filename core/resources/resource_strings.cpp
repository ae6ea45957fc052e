// core/resources/resource_strings.cpp: items of the "STR#" string lists and "PAT#"
// pattern lists found along the resource chain.
//   PAT#: a 2-byte big-endian count, then count patterns of 8 bytes.
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/bytes/pascal_string.h"
#include "core/resources/resources_internal.h"

namespace {

constexpr int32_t kPatternBytes = 8;

const uint8_t* BytesOf(Handle resource) { return static_cast<const uint8_t*>(HandleData(resource)); }

// Item index of the list cut to maximum; empty when the list is shorter.
void ListItem(uint8_t* out, Handle list, int16_t index, int16_t maximum) {
    out[0] = 0;
    int32_t offset = StringListItemOffset(BytesOf(list), HandleSize(list), index);
    if (offset >= 0) CopyPascal(BytesOf(list) + offset, out, maximum);
}

}  // namespace

void GetIndexedString(uint8_t* out, int16_t listId, int16_t index) {
    out[0] = 0;
    if (Handle list = GetResourceAny(kStringListType, listId)) ListItem(out, list, index, kPascalMaximum);
}

void PatternFromList(uint8_t* out, int16_t listId, int16_t index) {
    Handle list = GetResourceAny(kPatternListType, listId);
    if (list == nullptr || index < 1) return;
    int32_t size = HandleSize(list);
    if (size < 2 || ReadBe16(BytesOf(list)) < index) return;
    int32_t offset = 2 + kPatternBytes * (index - 1);
    if (offset + kPatternBytes > size) return;
    std::memcpy(out, BytesOf(list) + offset, kPatternBytes);
}

void ResourceString(uint8_t* out, int16_t listId, int16_t index, int16_t maximum) {
    Handle list = GetResourceAny(kStringListType, listId);
    if (list != nullptr) {
        ListItem(out, list, index, maximum);
        return;
    }
    // Cut like an item: the whole text would overrun a short field.
    PascalString missing;
    CopyPascal(CToPascal(kMissingStringText, missing), out, maximum);
}

void ResourceStringOrDefault(uint8_t* out, int16_t listId, int16_t index, int16_t maximum,
                             const uint8_t* defaultText) {
    Handle list = GetResourceAny(kStringListType, listId);
    if (list != nullptr) {
        ListItem(out, list, index, maximum);
    } else {
        CopyPascal(defaultText, out, maximum);
    }
}

const uint8_t* IndexedStringStatic(int32_t listIndex) {
    static PascalString text;
    ResourceString(text, static_cast<int16_t>(listIndex & 0xFFFF), static_cast<int16_t>(listIndex >> 16),
                   kPascalMaximum);
    return text;
}
