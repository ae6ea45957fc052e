// script/properties/user_properties.cpp: a part's user properties, pairs of
// PascalStrings (name, then value) in one handle, kept in ascending byte
// order of names. The part stores the handle as it is.
#include <cstring>

#include "core/error_codes.h"
#include "core/memory/failure.h"
#include "script/properties/properties.h"

namespace {

// A null or unallocated list counts as empty, which lets the searching and counting functions take
// one without a test of their own.
int32_t SizeOf(Handle list) { return list == nullptr || list->data == nullptr ? 0 : HandleSize(list); }
const uint8_t* BytesOf(Handle list) { return static_cast<const uint8_t*>(HandleData(list)); }

// The offset after the PascalString at offset, never past the end.
int32_t SkipString(Handle list, int32_t offset) {
    const int32_t size = SizeOf(list);
    if (offset >= size) return size;
    // In a 10-byte list, a string at 6 with length byte 5 would end at 12; the answer is cut to
    // 10, so loops over a damaged list still end.
    const int32_t next = offset + 1 + BytesOf(list)[offset];
    return next > size ? size : next;
}

// Byte order; a name that is a prefix of the other comes first.
int CompareNames(const uint8_t* a, const uint8_t* b, int32_t bLength) {
    // The second name comes without its length byte because the caller may have shortened it. For
    // "ab" against "abc", the 2 common bytes match and 2 - 3 = -1 puts "ab" first.
    const int32_t common = a[0] < bLength ? a[0] : bLength;
    const int order = std::memcmp(a + 1, b, static_cast<size_t>(common));
    if (order != 0) return order;
    return a[0] - bLength;
}

void Grow(Handle list, int32_t offset, int32_t bytes) {
    const int32_t size = SizeOf(list);
    if (ResizeHandle(list, size + bytes) != 0) RaiseFailure(kMemNotEnough);
    auto* data = static_cast<uint8_t*>(HandleData(list));
    // With size 10, offset 4 and 3 new bytes, the 6 bytes from 4 move to 7. The gap keeps old
    // contents until the caller fills it.
    std::memmove(data + offset + bytes, data + offset, static_cast<size_t>(size - offset));
}

void Shrink(Handle list, int32_t offset, int32_t bytes) {
    const int32_t size = SizeOf(list);
    auto* data = static_cast<uint8_t*>(HandleData(list));
    // The tail must move down before the handle is cut, or its last bytes would be lost.
    std::memmove(data + offset, data + offset + bytes, static_cast<size_t>(size - offset - bytes));
    ResizeHandle(list, size - bytes);
}

}  // namespace

bool FindUserProperty(Handle list, const uint8_t* name, int32_t* offset, int32_t* index) {
    const int32_t size = SizeOf(list);
    int32_t at = 0;
    int32_t count = 1;
    while (at < size) {
        const uint8_t* here = BytesOf(list) + at;
        const int32_t available = size - at - 1;
        const int32_t length = here[0] > available ? available : here[0];
        const int order = CompareNames(name, here + 1, length);
        // Names ascend, so the first one not below the wanted name ends the search. Its offset is
        // the match or the place to insert; index counts from 1.
        if (order <= 0) {
            *offset = at;
            *index = count;
            // A name cut off by the end of the list is never a match.
            return order == 0 && length == here[0];
        }
        at = SkipString(list, SkipString(list, at));
        ++count;
    }
    *offset = size;
    *index = count;
    return false;
}

// Here n is the number of pairs to skip, so 0 gives the first; pass the index from
// FindUserProperty less 1. Too large an n gives the list's size.
void UserPropertyOffset(Handle list, int32_t n, int32_t* offset) {
    int32_t at = 0;
    for (int32_t i = 0; i < n; ++i) at = SkipString(list, SkipString(list, at));
    *offset = at;
}

int32_t CountUserProperties(Handle list) {
    const int32_t size = SizeOf(list);
    int32_t at = 0;
    int32_t count = 0;
    while (at < size) {
        at = SkipString(list, SkipString(list, at));
        ++count;
    }
    return count;
}

// Neither order nor duplicates are checked, so offset must come from a FindUserProperty that
// answered false.
void InsertUserProperty(Handle list, int32_t offset, const uint8_t* name, const uint8_t* value) {
    const int32_t nameBytes = name[0] + 1;
    const int32_t valueBytes = value[0] + 1;
    Grow(list, offset, nameBytes + valueBytes);
    auto* data = static_cast<uint8_t*>(HandleData(list));
    std::memcpy(data + offset, name, static_cast<size_t>(nameBytes));
    std::memcpy(data + offset + nameBytes, value, static_cast<size_t>(valueBytes));
}

void DeleteUserProperty(Handle list, int32_t offset) {
    const int32_t end = SkipString(list, SkipString(list, offset));
    Shrink(list, offset, end - offset);
}

void SetUserPropertyValue(Handle list, int32_t offset, const uint8_t* value) {
    const int32_t valueAt = SkipString(list, offset);
    // Sizes include the length byte: replacing "abc" (4 bytes) with "hello" (6) grows the list by
    // 2 at the value, and the copy then covers all the old bytes.
    const int32_t oldBytes = SkipString(list, valueAt) - valueAt;
    const int32_t newBytes = value[0] + 1;
    if (newBytes > oldBytes) Grow(list, valueAt, newBytes - oldBytes);
    if (newBytes < oldBytes) Shrink(list, valueAt, oldBytes - newBytes);
    std::memcpy(static_cast<uint8_t*>(HandleData(list)) + valueAt, value, static_cast<size_t>(newBytes));
}
