// core/lists/string_list.cpp: string lists in the "STR#" form.
#include "core/lists/string_list.h"

#include "core/bytes/byte_order.h"
#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

namespace {

// Keeps items back to back with no table of offsets, so reaching an item means stepping over those
// before it. Item reads and writes find their place through StringListItemOffset, which checks its
// steps against the block's size. Setting an item first pads a list that is too short with empty
// ones, then swaps the text in place.
constexpr int32_t kCountBytes = 2;

const uint8_t* ListBytes(Handle list) { return static_cast<const uint8_t*>(HandleData(list)); }

bool IsReadable(Handle list) { return list != nullptr && HandleData(list) != nullptr && HandleSize(list) >= kCountBytes; }

}  // namespace

int32_t StringListItemOffset(const uint8_t* bytes, int32_t size, int16_t index) {
    if (bytes == nullptr || size < kCountBytes || index < 1 || ReadBe16(bytes) < index) return -1;
    int32_t offset = kCountBytes;
    for (int16_t item = 1; item < index; ++item) {
        // Tested before the length byte is read, because a damaged length may have carried offset
        // past the end. With "ab" and "c" in 7 bytes, item 2 is at 2 + 1 + 2 = 5 and ends at 7,
        // just inside.
        if (offset >= size) return -1;
        offset += 1 + bytes[offset];
    }
    // The item itself must lie whole inside the block.
    if (offset >= size || offset + 1 + bytes[offset] > size) return -1;
    return offset;
}

Handle NewStringList() { return AllocateClearedHandle(kCountBytes); }

void ClearStringList(Handle list) {
    if (list == nullptr || ResizeHandle(list, kCountBytes) != kNoError) return;
    // The resize keeps the first two bytes, so the old count would still stand there.
    WriteBe16(static_cast<uint8_t*>(HandleData(list)), 0);
}

int16_t StringListCount(Handle list) {
    return IsReadable(list) ? static_cast<int16_t>(ReadBe16(ListBytes(list))) : 0;
}

void StringListItem(uint8_t* out, Handle list, int16_t index, int16_t maximum) {
    // Set first, so that each early way out leaves an empty string.
    out[0] = 0;
    if (!IsReadable(list)) return;
    int32_t offset = StringListItemOffset(ListBytes(list), HandleSize(list), index);
    if (offset >= 0) CopyPascal(ListBytes(list) + offset, out, maximum);
}

void SetStringListItem(const uint8_t* text, Handle list, int16_t index) {
    if (!IsReadable(list) || index < 1) return;
    int16_t count = StringListCount(list);
    if (count < index) {
        // The missing items are empty strings: one zero length byte each.
        int32_t size = HandleSize(list);
        if (ResizeHandle(list, size + (index - count)) != kNoError) return;
        uint8_t* bytes = static_cast<uint8_t*>(HandleData(list));
        for (int32_t at = size; at < size + (index - count); ++at) bytes[at] = 0;
        WriteBe16(bytes, static_cast<uint16_t>(index));
    }
    int32_t offset = StringListItemOffset(ListBytes(list), HandleSize(list), index);
    if (offset < 0) return;
    // The length byte is replaced along with the text: "xyz" over "ab" swaps 3 bytes for 4.
    ReplaceInHandle(list, offset, 1 + ListBytes(list)[offset], 1 + text[0], text);
}

int16_t FirstEmptyStringListItem(Handle list) {
    int16_t count = StringListCount(list);
    for (int16_t index = 1; index <= count; ++index) {
        int32_t offset = StringListItemOffset(ListBytes(list), HandleSize(list), index);
        // An item that runs past the block counts as empty here.
        if (offset < 0 || ListBytes(list)[offset] == 0) return index;
    }
    return static_cast<int16_t>(count + 1);
}

int16_t FindStringListItem(const uint8_t* text, Handle list, int16_t firstIndex) {
    int16_t count = StringListCount(list);
    for (int16_t index = firstIndex < 1 ? 1 : firstIndex; index <= count; ++index) {
        int32_t offset = StringListItemOffset(ListBytes(list), HandleSize(list), index);
        if (offset >= 0 && EqualPascal(ListBytes(list) + offset, text)) return index;
    }
    return 0;
}
