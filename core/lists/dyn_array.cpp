// core/lists/dyn_array.cpp: growable arrays in one block.
#include "core/lists/dyn_array.h"

#include <algorithm>
#include <vector>

#include "core/memory/memory.h"
#include "core/bytes/pascal_string.h"

namespace {

// Implements growable arrays whose header and elements share one relocatable block, so the handle
// is the whole array. Append and Insert obtain space through MakeRoomForOne before storing, while
// Insert and Delete shift elements with the gap helpers. Removing an element lowers count but
// leaves capacity alone until DynArrayCompact or DynArrayClear resizes the block. Addresses are
// worked out again from the handle after a resize, because the block may have moved.
constexpr int32_t kHeaderBytes = sizeof(DynArrayHeader);

DynArrayHeader* HeaderOf(Handle array)
{
    return static_cast<DynArrayHeader*>(HandleData(array));
}

int32_t ElementBytes(Handle array)
{
    return HeaderOf(array)->elementWords * 2;
}

// Element addresses use 32-bit arithmetic so that blocks above 64 KB work.
uint8_t* ElementAt(Handle array, int32_t index)
{
    return static_cast<uint8_t*>(HandleData(array)) + kHeaderBytes + static_cast<int64_t>(index) * ElementBytes(array);
}

// Grows by exactly the growth step when full; false when the block cannot.
bool MakeRoomForOne(Handle array)
{
    DynArrayHeader* header = HeaderOf(array);
    if (header->count < header->capacity) {
        return true;
    }
    // A growth step of 0 still grows by one, so the element never lands past the block.
    const int32_t capacity = header->capacity + std::max<int32_t>(header->growthStep, 1);
    // Capacity is recorded after the resize succeeds, so a failure leaves the header in step with
    // the block. A full array of capacity 8 and growth step 4 goes to 12.
    if (ResizeHandle(array, kHeaderBytes + capacity * ElementBytes(array)) != kNoError) {
        return false;
    }
    // The header is looked up again because the pointer taken above may be stale after the resize.
    HeaderOf(array)->capacity = capacity;
    return true;
}

} // namespace

Handle NewDynArray(int16_t elementWords, int16_t growthStep)
{
    // Elements of 3 words with a growth step of 4 take 12 + 4 x 3 x 2 = 36 bytes. A step of 0
    // gives a bare header, and the first append then makes the room.
    Handle array = AllocateHandle(kHeaderBytes + growthStep * elementWords * 2);
    if (array == nullptr) {
        return nullptr;
    }
    *HeaderOf(array) = DynArrayHeader{growthStep, 0, elementWords, growthStep};
    return array;
}

// The element must not lie inside this array's block: making room can move the block before the
// element is copied.
int32_t DynArrayAppend(Handle array, const void* element)
{
    if (!MakeRoomForOne(array)) {
        return -1;
    }
    const int32_t index = HeaderOf(array)->count;
    if (element != nullptr) {
        MoveBytes(element, ElementAt(array, index), ElementBytes(array));
    }
    ++HeaderOf(array)->count;
    return index;
}

bool DynArrayInsert(Handle array, int32_t index, const void* element)
{
    const int32_t count = HeaderOf(array)->count;
    if (index < 0 || index > count) {
        return false;
    }
    if (index == count) {
        return DynArrayAppend(array, element) >= 0;
    }
    if (!MakeRoomForOne(array)) {
        return false;
    }
    // The gap is opened with the old count, before it is raised. Inserting at 2 among 5 elements
    // moves elements 2 to 4 up; with a null element, slot 2 keeps the bytes of the element that
    // stood there.
    OpenArrayGap(ElementAt(array, 0), ElementBytes(array), count, index);
    if (element != nullptr) {
        MoveBytes(element, ElementAt(array, index), ElementBytes(array));
    }
    ++HeaderOf(array)->count;
    return true;
}

bool DynArrayDelete(Handle array, int32_t index)
{
    const int32_t count = HeaderOf(array)->count;
    if (index < 0 || index >= count) {
        return false;
    }
    CloseArrayGap(ElementAt(array, 0), ElementBytes(array), count, index);
    --HeaderOf(array)->count;
    return true;
}

bool DynArrayPop(Handle array, void* out)
{
    if (array == nullptr || HeaderOf(array)->count == 0) {
        return false;
    }
    // Count drops first, so its new value is the index of the last element. The popped bytes stay
    // in the block until a later store overwrites them.
    const int32_t last = --HeaderOf(array)->count;
    MoveBytes(ElementAt(array, last), out, ElementBytes(array));
    return true;
}

bool DynArrayGet(Handle array, int32_t index, void* out)
{
    if (index < 0 || index >= HeaderOf(array)->count) {
        return false;
    }
    MoveBytes(ElementAt(array, index), out, ElementBytes(array));
    return true;
}

bool DynArrayPut(Handle array, int32_t index, const void* element)
{
    if (index < 0 || index >= HeaderOf(array)->count) {
        return false;
    }
    MoveBytes(element, ElementAt(array, index), ElementBytes(array));
    return true;
}

int32_t DynArrayCompact(Handle array)
{
    const int32_t count = HeaderOf(array)->count;
    // If the shrink fails, the array keeps its spare room and stays usable. After a successful one
    // the array is full, so the next append has to resize it.
    if (count < HeaderOf(array)->capacity &&
        ResizeHandle(array, kHeaderBytes + count * ElementBytes(array)) == kNoError) {
        HeaderOf(array)->capacity = count;
    }
    return count;
}

void DynArrayClear(Handle array)
{
    if (array == nullptr) {
        return;
    }
    const int32_t step = HeaderOf(array)->growthStep;
    // The resize can also enlarge a block that was compacted below the growth step. If it fails,
    // the old capacity remains true and the array is still emptied.
    if (ResizeHandle(array, kHeaderBytes + step * ElementBytes(array)) == kNoError) {
        HeaderOf(array)->capacity = step;
    }
    HeaderOf(array)->count = 0;
}

void DynArrayCopyOrNull(Handle array, Handle* out)
{
    *out = HeaderOf(array)->count != 0 ? CloneHandle(array) : nullptr;
}

int32_t DynArrayFindName(Handle array, const uint8_t* name)
{
    const int32_t count = HeaderOf(array)->count;
    for (int32_t index = 0; index < count; ++index) {
        const uint8_t* element = ElementAt(array, index);
        // Comparing the length bytes first spares the full comparison for names of different
        // length. With duplicates, the lowest index wins.
        if (element[0] == name[0] && EqualPascalText(element, name)) {
            return index;
        }
    }
    return -1;
}

int32_t DynArrayInternName(Handle array, const uint8_t* name, int16_t elementBytes)
{
    // The element buffer covers the array's own element size whatever the caller says.
    std::vector<uint8_t> element(std::max<int32_t>({elementBytes, ElementBytes(array), 1}), 0);
    PascalString cut;
    // The name is cut before the search so that it compares equal to what was stored. With
    // elementBytes 8, "background" and "backgrounds" both become "backgro" and share one element.
    CopyPascal(name, cut, static_cast<int16_t>(elementBytes - 1));
    const int32_t found = DynArrayFindName(array, cut);
    if (found >= 0) {
        return found;
    }
    // Copies the length byte and the characters; the rest of a new element stays zero.
    MoveBytes(cut, element.data(), cut[0] + 1);
    return DynArrayAppend(array, element.data());
}

void* ResizeArrayHandle(Handle handle, int32_t headerSize, int32_t elementSize, int32_t count)
{
    if (ResizeHandle(handle, headerSize + count * elementSize) != kNoError) {
        return nullptr;
    }
    // The address is that of an element when count is at least 1: a header of 12, elements of 6
    // bytes and a count of 4 give offset 30 in a block of 36.
    return static_cast<uint8_t*>(HandleData(handle)) + headerSize + (count - 1) * elementSize;
}

void* OpenArrayGap(void* elements, int32_t elementSize, int32_t count, int32_t index)
{
    uint8_t* at = static_cast<uint8_t*>(elements) + static_cast<int64_t>(index) * elementSize;
    // Source and target overlap, so MoveBytes must cope with overlapping ranges. The block must
    // already have room for count + 1 elements.
    MoveBytes(at, at + elementSize, (count - index) * elementSize);
    return at;
}

void* CloseArrayGap(void* elements, int32_t elementSize, int32_t count, int32_t index)
{
    uint8_t* at = static_cast<uint8_t*>(elements) + static_cast<int64_t>(index) * elementSize;
    // Removing index 1 of 5 moves 3 elements down; removing the last moves 0 bytes. The answered
    // address is the slot left over at the end.
    MoveBytes(at + elementSize, at, (count - index - 1) * elementSize);
    return static_cast<uint8_t*>(elements) + static_cast<int64_t>(count - 1) * elementSize;
}
