// core/lists/dyn_array.h: growable arrays of fixed-size elements in one
// relocatable block, and the raw array helpers under them. Elements are
// copied in and out by value; nothing points into the block across an
// allocation, since it may move.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// The block: this header, then capacity elements; element i lies at byte
// (i x elementWords + 6) x 2.
struct DynArrayHeader {
    int32_t capacity;    // elements the block has room for
    int32_t count;       // elements in use
    int16_t elementWords; // size of one element in 16-bit words
    int16_t growthStep;  // the first capacity, and the elements added at each growth
};
static_assert(sizeof(DynArrayHeader) == 12);

// Indexes are 0-based. A null element address leaves the slot's bytes as
// they are. When the block cannot grow (fatal mode off) Append answers -1
// and Insert false, and nothing is stored.
Handle NewDynArray(int16_t elementWords, int16_t growthStep);
int32_t DynArrayAppend(Handle array, const void* element);
bool DynArrayInsert(Handle array, int32_t index, const void* element);
bool DynArrayDelete(Handle array, int32_t index);
bool DynArrayPop(Handle array, void* out);
bool DynArrayGet(Handle array, int32_t index, void* out);
bool DynArrayPut(Handle array, int32_t index, const void* element);
// Shrinks the block to count elements; answers count.
int32_t DynArrayCompact(Handle array);
// Back to growthStep empty elements.
void DynArrayClear(Handle array);
// A copy of the whole block, or null when the array is empty.
void DynArrayCopyOrNull(Handle array, Handle* out);

// Arrays whose elements begin with a PascalString.
int32_t DynArrayFindName(Handle array, const uint8_t* name);
// The name cut to elementBytes - 1 characters; appended when absent.
int32_t DynArrayInternName(Handle array, const uint8_t* name, int16_t elementBytes);

// Raw helpers over a block of count elements of elementSize bytes.
// Resizes to headerSize + count x elementSize; answers the last element's
// address (null when the resize failed).
void* ResizeArrayHandle(Handle handle, int32_t headerSize, int32_t elementSize, int32_t count);
// Moves elements index..count-1 up by one; answers element index's address.
void* OpenArrayGap(void* elements, int32_t elementSize, int32_t count, int32_t index);
// Moves elements index+1..count-1 down by one; answers element count-1's address.
void* CloseArrayGap(void* elements, int32_t elementSize, int32_t count, int32_t index);
