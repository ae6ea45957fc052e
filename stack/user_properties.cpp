// stack/user_properties.cpp: a part's user-defined properties, kept in
// their stored form: pairs of PascalStrings {name, value}, names in
// ascending byte order (a prefix first).
#include <algorithm>
#include <cstring>

#include "stack/stack_internal.h"

namespace {

// Bytes compare unsigned and case counts, so "B" (0x42) sorts before "a" (0x61). When the shared
// part is equal the length decides: "ab" against "abc" gives 2 - 3 = -1.
int CompareNames(const uint8_t* a, const uint8_t* b) {
    int common = std::min(a[0], b[0]);
    int order = std::memcmp(a + 1, b + 1, static_cast<size_t>(common));
    if (order != 0) return order;
    return static_cast<int>(a[0]) - static_cast<int>(b[0]);
}

// Where a pair of the list lies.
struct PairPlace {
    int32_t offset = 0;  // of the name
    int32_t index = 0;   // from 0
    bool found = false;
};

// The bytes of one pair at offset; 0 when it runs past size.
int32_t PairBytes(const uint8_t* list, int32_t size, int32_t offset) {
    // The smallest pair is two bytes, two empty strings, so 0 can't be mistaken for a size, and
    // the loops below use it as their end mark. For {2, 'a', 'b', 1, 'x'} at offset 0, the name
    // ends at 3 and the value at 5, which gives 5.
    if (offset >= size) return 0;
    int32_t nameEnd = offset + 1 + list[offset];
    // The value's length byte must lie inside the list before it is read.
    if (nameEnd >= size) return 0;
    int32_t valueEnd = nameEnd + 1 + list[nameEnd];
    return valueEnd <= size ? valueEnd - offset : 0;
}

// By name: the pair, or where it would go (lookups stop at the first name
// that sorts after). By index (0 or more): that pair.
PairPlace FindPair(Handle list, const uint8_t* name, int32_t index) {
    // A negative index selects the search by name; otherwise name is not looked at.
    PairPlace place;
    if (list == nullptr) return place;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    int32_t size = HandleSize(list);
    while (true) {
        int32_t pair = PairBytes(bytes, size, place.offset);
        if (pair == 0) return place;
        if (index >= 0) {
            if (place.index == index) {
                place.found = true;
                return place;
            }
        } else {
            int order = CompareNames(name, bytes + place.offset);
            if (order == 0) place.found = true;
            // Below 0 the name belongs just before this pair, so offset and index already are its
            // insertion point. With "a" and "c" stored, "b" stops at "c" with index 1.
            if (order <= 0) return place;
        }
        place.offset += pair;
        ++place.index;
    }
}

// Makes an empty list for a part that has none. False means there was no memory, and the part is
// unchanged.
bool EnsureList(ObjectHandle part) {
    if (PartOf(part)->userProperties != nullptr) return true;
    Handle list = AllocateHandle(0);
    if (list == nullptr) return false;
    PartOf(part)->userProperties = list;
    PartOf(part)->userPropertyCount = 0;
    return true;
}

// Replaces count bytes at offset of the handle by the bytes given.
bool SpliceBytes(Handle handle, int32_t offset, int32_t count, const uint8_t* bytes, int32_t newCount) {
    int32_t size = HandleSize(handle);
    int32_t tail = size - offset - count;
    // Growing comes before the move because the tail needs the room; if it fails, nothing has
    // changed yet. Replacing 1 byte at offset 4 of 10 by 3 grows the handle to 12 and moves the 5
    // tail bytes from 5 to 7.
    if (newCount > count && ResizeHandle(handle, size + newCount - count) != 0) return false;
    // The address is taken only now, since resizing may move the data. For the same reason bytes
    // must not point into this handle.
    auto* data = static_cast<uint8_t*>(HandleData(handle));
    std::memmove(data + offset + newCount, data + offset + count, static_cast<size_t>(tail));
    if (newCount > 0) std::memcpy(data + offset, bytes, static_cast<size_t>(newCount));
    // Shrinking waits until the tail has moved down, or its last bytes would be cut off.
    if (newCount < count) ResizeHandle(handle, size + newCount - count);
    return true;
}

}  // namespace

// Changes the value of an existing pair only; an unknown name or index answers 0 and adds nothing.
// The name stays as it is, so the order of the list holds.
intptr_t PartSetUserProperty(ObjectHandle part, const uint8_t* name, int32_t index, const ScriptValue* value) {
    if (!EnsureList(part)) return 0;
    Handle list = PartOf(part)->userProperties;
    PairPlace place = FindPair(list, name, index);
    if (!place.found) return 0;
    uint8_t text[256] = {};
    text[0] = static_cast<uint8_t>(ValueToPascalText(value, text, 255));
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    // This is the value's length byte, which is replaced along with the text. After the name "ab"
    // at offset 0 it lies at 3, and "x" becoming "long" swaps 2 bytes for 5.
    int32_t valueAt = place.offset + 1 + bytes[place.offset];
    if (!SpliceBytes(list, valueAt, 1 + bytes[valueAt], text, 1 + text[0])) RaiseFailure(kMemNotEnough);
    Send(part, msgMarkModified);
    return 1;
}

// The value goes to the accumulator; the return only tells whether the pair was found. With an
// index of 0 or more, name is an output and needs room for up to 256 bytes; with a negative one it
// is the name to look for.
intptr_t PartGetUserProperty(ObjectHandle part, uint8_t* name, int32_t index) {
    Handle list = PartOf(part)->userProperties;
    if (list == nullptr) return 0;
    PairPlace place = FindPair(list, name, index);
    if (!place.found) return 0;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    if (index >= 0 && name != nullptr) std::memcpy(name, bytes + place.offset, 1u + bytes[place.offset]);
    uint8_t value[256];
    const uint8_t* stored = bytes + place.offset + 1 + bytes[place.offset];
    std::memcpy(value, stored, 1u + stored[0]);
    SetAccumulatorToPascal(value);
    return 1;
}

// Unlike PartGetUserProperty this leaves the accumulator alone and fills the caller's buffer,
// which needs up to 256 bytes. A part without a list comes back from FindPair as not found.
bool FindUserPropertyValue(ObjectHandle part, const uint8_t* name, uint8_t* value) {
    Handle list = PartOf(part)->userProperties;
    PairPlace place = FindPair(list, name, -1);
    if (!place.found) return false;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    const uint8_t* stored = bytes + place.offset + 1 + bytes[place.offset];
    std::memcpy(value, stored, 1u + stored[0]);
    return true;
}

// A new property starts with an empty value, and a name already present answers 0. The failed
// search supplies the place to insert, which keeps the names sorted.
intptr_t PartAddUserProperty(ObjectHandle part, const uint8_t* name, int16_t* index) {
    if (!EnsureList(part)) return 0;
    Handle list = PartOf(part)->userProperties;
    PairPlace place = FindPair(list, name, -1);
    if (place.found) return 0;
    // Room for the longest pair made here: a length byte, 255 bytes of name and the zero length of
    // the value.
    uint8_t pair[257] = {};
    std::memcpy(pair, name, 1u + name[0]);
    pair[1 + name[0]] = 0;
    if (!SpliceBytes(list, place.offset, 0, pair, name[0] + 2)) RaiseFailure(kMemNotEnough);
    ++PartOf(part)->userPropertyCount;
    // Pairs from this place on have moved up by one, so indexes taken earlier may no longer fit.
    if (index != nullptr) *index = static_cast<int16_t>(place.index);
    Send(part, msgMarkModified);
    return 1;
}

intptr_t PartDeleteUserProperty(ObjectHandle part, const uint8_t* name, int32_t index) {
    Handle list = PartOf(part)->userProperties;
    if (list == nullptr) return 0;
    PairPlace place = FindPair(list, name, index);
    if (!place.found) return 0;
    // The pair is measured before the splice, which overwrites its length bytes. Deleting the last
    // pair leaves an empty list, not a null one.
    int32_t pair = PairBytes(static_cast<const uint8_t*>(HandleData(list)), HandleSize(list), place.offset);
    SpliceBytes(list, place.offset, pair, nullptr, 0);
    --PartOf(part)->userPropertyCount;
    Send(part, msgMarkModified);
    return 1;
}

// Answers the number of pairs found by walking the list, not the stored count. Names are appended
// to out in sorted order.
intptr_t PartListUserProperties(ObjectHandle part, bool countOnly, Handle out) {
    Handle list = PartOf(part)->userProperties;
    if (list == nullptr) return 0;
    int32_t count = 0;
    int32_t offset = 0;
    while (true) {
        int32_t pair = PairBytes(static_cast<const uint8_t*>(HandleData(list)), HandleSize(list), offset);
        if (pair == 0) break;
        if (!countOnly && out != nullptr) {
            // Text already in out also gets a comma after it, not just the names added here.
            if (HandleSize(out) > 0) AppendBytes(",", out, 1);
            const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
            uint8_t name[256];
            std::memcpy(name, bytes + offset, 1u + bytes[offset]);
            AppendBytes(name + 1, out, name[0]);
        }
        offset += pair;
        ++count;
    }
    return count;
}

// Takes a list in stored form and walks all of it before touching the part, so a refused list
// leaves the old properties in place. The caller keeps its own handle, since the part gets a
// clone.
intptr_t PartReadUserPropertyList(ObjectHandle part, Handle list) {
    if (list == nullptr || HandleSize(list) == 0) return 0;
    const auto* bytes = static_cast<const uint8_t*>(HandleData(list));
    int32_t size = HandleSize(list);
    int32_t offset = 0;
    int32_t count = 0;
    while (offset < size) {
        int32_t pair = PairBytes(bytes, size, offset);
        if (pair == 0) return kChunkRefused;
        offset += pair;
        ++count;
    }
    // The part keeps its count in 16 bits, so more than 32767 pairs are refused.
    if (count > INT16_MAX) return kChunkRefused;
    // Cloning before the old list is freed means a lack of memory loses nothing.
    Handle copy = CloneHandle(list);
    if (copy == nullptr) return 0;
    if (PartOf(part)->userProperties != nullptr) FreeHandle(PartOf(part)->userProperties);
    PartOf(part)->userProperties = copy;
    PartOf(part)->userPropertyCount = static_cast<int16_t>(count);
    return 1;
}

// Answers the byte count whether measuring or writing, so a caller can size the block first. 0
// stands for no list, an empty one or a block that could not be reserved.
intptr_t PartWriteUserPropertyList(ObjectHandle part, bool measureOnly, Handle block, int32_t position) {
    Handle list = PartOf(part)->userProperties;
    if (list == nullptr) return 0;
    int32_t size = HandleSize(list);
    if (!measureOnly && size > 0) {
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + size)) return 0;
        // Both addresses are fetched after the reserve, which may have moved the block.
        MoveBytes(HandleData(PartOf(part)->userProperties), static_cast<uint8_t*>(HandleData(block)) + position,
                  size);
    }
    return size;
}
