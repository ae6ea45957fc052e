// core/lists/string_list.h: string lists, the "STR#" form, read from resources and
// built in memory (the directory list is one).
//   OFFSET  SIZE  FIELD
//      0      2   count of items, big-endian
//      2          count PascalStrings back to back
// A list read from a resource is outside input: an item that runs past the
// block's end counts as missing, and nothing is read beyond it.
#pragma once
#include <cstdint>

struct HandleRecord;
using Handle = HandleRecord*;

// Lists in memory. Indexes are 1-based.
Handle NewStringList();
void ClearStringList(Handle list);
int16_t StringListCount(Handle list);
// Item index cut to maximum; empty when the list has no such item.
void StringListItem(uint8_t* out, Handle list, int16_t index, int16_t maximum);
// Appends empty items up to index, then replaces item index by text.
void SetStringListItem(const uint8_t* text, Handle list, int16_t index);
// The first empty item, or count + 1.
int16_t FirstEmptyStringListItem(Handle list);
// The first item at or after firstIndex equal to text byte for byte; 0 when none.
int16_t FindStringListItem(const uint8_t* text, Handle list, int16_t firstIndex);

// The same walk over raw "STR#" bytes: the offset of item index's length
// byte, or -1 when the list is shorter or damaged before it.
int32_t StringListItemOffset(const uint8_t* bytes, int32_t size, int16_t index);
