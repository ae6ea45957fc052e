// script/values/value_lists.cpp: the lists that list values hold. A list is a
// DynArray of the values it owns, 256 elements to a growth step.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/memory/memory.h"
#include "script/script_internal.h"

namespace {

// Keeps script values in growable arrays that own deep copies of what is put in them.
// AppendValueListItem copies a value on the way in and GetValueListItem copies it on the way out,
// while PeekItem lends the stored bytes for work inside this code. DisposeValueList must release
// the items before the array that holds them.
constexpr int16_t kListGrowth = 256;
static_assert(sizeof(ScriptValue) % 2 == 0);
// Element size in 16-bit words; the assertion above keeps the division exact.
constexpr int16_t kValueWords = sizeof(ScriptValue) / 2;

// The item's own bytes, still owned by the list.
bool PeekItem(Handle list, int32_t index, ScriptValue* out) {
    return list != nullptr && DynArrayGet(list, index, out);
}

void AppendText(const char* text, Handle out) { AppendBytes(text, out, static_cast<int32_t>(std::strlen(text))); }

}  // namespace

Handle NewValueList() { return NewDynArray(kValueWords, kListGrowth); }

Handle CopyValueList(Handle list) {
    if (list == nullptr) return nullptr;
    Handle copy = NewValueList();
    const int32_t count = DynArrayCount(list);
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue item;
        // The peeked bytes are only borrowed, so the append makes the new list its own copy.
        if (PeekItem(list, i, &item)) AppendValueListItem(&item, copy);
    }
    return copy;
}

void DisposeValueList(Handle list) {
    if (list == nullptr) return;
    const int32_t count = DynArrayCount(list);
    for (int32_t i = 0; i < count; ++i) {
        ScriptValue item;
        if (PeekItem(list, i, &item)) DisposeValue(&item);
    }
    FreeHandle(list);
}

void AppendValueListItem(const ScriptValue* value, Handle list) {
    if (list == nullptr) return;
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(value, &copy, false);
    // A failed append leaves the copy with this function, which must dispose of it.
    if (DynArrayAppend(list, &copy) < 0) DisposeValue(&copy);
}

bool GetValueListItem(Handle list, int32_t index, ScriptValue* out) {
    ScriptValue item;
    if (index < 0 || index >= DynArrayCount(list) || !PeekItem(list, index, &item)) return false;
    InitValue(out);
    CopyValue(&item, out, false);
    return true;
}

int32_t CountValueListItems(Handle list) { return DynArrayCount(list); }

void ValueListToText(Handle list, Handle out) {
    if (out == nullptr) return;
    ResizeHandle(out, 0);
    const int32_t count = DynArrayCount(list);
    for (int32_t i = 0; i < count; ++i) {
        if (i > 0) AppendText(",", out);
        ScriptValue item;
        // An unreadable item is skipped, but its comma has already been written.
        if (!PeekItem(list, i, &item)) continue;
        // A nested list is built in its own handle and bracketed: 1, the list 2 and 3, then 4
        // gives 1,(2,3),4.
        if (item.type == kValueList) {
            Handle nested = AllocateHandle(0);
            ValueListToText(item.list, nested);
            AppendText("(", out);
            AppendHandle(nested, out);
            AppendText(")", out);
            FreeHandle(nested);
            continue;
        }
        ScriptValue copy;
        InitValue(&copy);
        CopyValue(&item, &copy, false);
        // The conversion changes the value in place, so it works on a copy and leaves the list's
        // item alone.
        ValueToTextHandle(&copy);
        if (copy.text.text != nullptr && HandleSize(copy.text.text) > 0) AppendHandle(copy.text.text, out);
        DisposeValue(&copy);
    }
}
