// script/values/script_values.cpp: the lifetime of script values, their setters
// and their readers.
#include <cstring>

#include "core/lists/dyn_array.h"
#include "core/memory/memory.h"
#include "script/script_internal.h"

namespace {

// Null until SetRunningTextContainer is called. StoreText gives it to a text stored without a
// container of its own.
ObjectHandle gRunningContainer = nullptr;
// SetValueEmpty points its slice here, so that an empty value has a character pointer that is not
// null although its length is 0.
const uint8_t kEmptyText[1] = {0};

bool IsOwnedText(const ScriptValue* value) { return value->type == kValueText; }

Handle CloneOrNull(Handle handle) { return handle == nullptr ? nullptr : CloneHandle(handle); }

// A handle can exist while its data pointer is null, so both are tested before a size is asked for
// or bytes are read.
bool HoldsData(Handle handle) { return handle != nullptr && handle->data != nullptr; }

// The text handle of the last value disposed, kept for the next copy of a
// text of its length: a loop that copies a variable and drops the copy
// (put x after y) then leaves the heap alone. Small texts only.
constexpr int32_t kSpareTextLargest = 512;
// Owned here and by no value while it waits. TakeSpareText passes the ownership on to its caller.
Handle gSpareText = nullptr;

void DisposeText(Handle text) {
    // A handle disposed twice stays the spare; it is not freed under it.
    if (text == gSpareText) return;
    // Only plain handles with data are kept: one with any flag set is freed at once, and so is a
    // text of 513 bytes, while one of 512 may stay.
    if (!HoldsData(text) || text->flags != 0 || HandleSize(text) > kSpareTextLargest) {
        FreeHandle(text);
        return;
    }
    // There is one spare at most, so the earlier one is freed before the newer takes its place.
    if (gSpareText != nullptr) FreeHandle(gSpareText);
    gSpareText = text;
}

// The spare when it is size bytes long, else null.
Handle TakeSpareText(int32_t size) {
    // The size must match exactly, since the handle is passed on without being resized.
    if (gSpareText == nullptr || HandleSize(gSpareText) != size) return nullptr;
    Handle text = gSpareText;
    // Cleared before the handle gets a new owner. Were it still the spare, DisposeText would
    // return early for that owner, and the next taker would share the same bytes.
    gSpareText = nullptr;
    // Readers that remember positions in a text see a new one.
    MarkHandleChanged(text);
    return text;
}

// Falls back on CloneHandle when the spare does not fit. When it fits, its old bytes are
// overwritten in full, as both sizes are equal.
Handle CloneText(Handle text) {
    if (!HoldsData(text)) return CloneOrNull(text);
    const int32_t size = HandleSize(text);
    Handle copy = TakeSpareText(size);
    if (copy == nullptr) return CloneHandle(text);
    std::memcpy(HandleData(copy), HandleData(text), static_cast<size_t>(size));
    return copy;
}

// With disposeFirst the old contents are released by their type, so the value must have been
// initialised; without it they are merely overwritten. Either way every byte is zeroed, so a
// setter has to save whatever it still needs from the value before this call.
void BeginSet(ScriptValue* value, bool disposeFirst) {
    if (disposeFirst) DisposeValue(value);
    std::memset(value, 0, sizeof *value);
}

// The value takes over text and companion, and DisposeValue later releases both. The container is
// only referred to and is not released with the value. Expects a value already cleared, as it
// writes just the text fields.
void StoreText(Handle text, Handle companion, ObjectHandle container, ScriptValue* value) {
    value->type = kValueText;
    value->text.text = text;
    value->text.companion = companion;
    value->text.container = container != nullptr ? container : gRunningContainer;
}

}  // namespace

// The bytes are not cleared: a reused spare still holds the text disposed before it, so the caller
// must fill all of size.
Handle NewValueText(int32_t size) {
    Handle text = TakeSpareText(size);
    return text != nullptr ? text : AllocateHandle(size);
}

ObjectHandle RunningTextContainer() { return gRunningContainer; }
// Replaces the former container without remembering it. A caller that changes it for a while has
// to read RunningTextContainer first and set that back.
void SetRunningTextContainer(ObjectHandle container) { gRunningContainer = container; }

// The count is read from the header at the start of the block. A missing array counts as one with
// no elements.
int32_t DynArrayCount(Handle array) {
    if (array == nullptr || array->data == nullptr) return 0;
    return static_cast<const DynArrayHeader*>(HandleData(array))->count;
}

void InitValue(ScriptValue* value) {
    std::memset(value, 0, sizeof *value);
    value->type = kValueEmpty;
}

// Only texts and lists own memory. The characters of a slice are borrowed and stay untouched. The
// pointers are set to null but the type is kept, so disposing the same value again does nothing.
void DisposeValue(ScriptValue* value) {
    if (value->type == kValueText) {
        if (value->text.text != nullptr) DisposeText(value->text.text);
        if (value->text.companion != nullptr) FreeHandle(value->text.companion);
        value->text.text = nullptr;
        value->text.companion = nullptr;
    } else if (value->type == kValueList) {
        DisposeValueList(value->list);
        value->list = nullptr;
    }
}

void CopyValue(const ScriptValue* source, ScriptValue* destination, bool disposeFirst) {
    // Copying a value onto itself must stop here, even with disposeFirst, or its contents would be
    // replaced by a clone for nothing.
    if (source == destination) return;
    // Made independent before the destination is freed: the source may live
    // inside what the destination owns.
    ScriptValue copy;
    std::memcpy(&copy, source, sizeof copy);
    if (copy.type == kValueText) {
        copy.text.text = CloneText(source->text.text);
        copy.text.companion = CloneOrNull(source->text.companion);
    } else if (copy.type == kValueSlice && copy.slice.length > 0 && copy.slice.characters != nullptr) {
        // A slice with characters becomes an owned text, so the copy can outlive the borrowed
        // bytes. The handle is made before the memset, which wipes the pointer and length it
        // reads. An empty slice stays a slice.
        Handle text = HandleFromBytes(copy.slice.characters, copy.slice.length);
        std::memset(&copy, 0, sizeof copy);
        StoreText(text, nullptr, nullptr, &copy);
    } else if (copy.type == kValueList) {
        copy.list = CopyValueList(source->list);
    }
    if (disposeFirst) DisposeValue(destination);
    std::memcpy(destination, &copy, sizeof copy);
}

bool ValueIsEmpty(const ScriptValue* value) {
    if (value->type == kValueText) {
        // The text decides whenever it has data: a text of 0 bytes is empty even beside a
        // companion of 10. The companion's size counts only when the text has no data.
        if (HoldsData(value->text.text)) return HandleSize(value->text.text) == 0;
        if (HoldsData(value->text.companion)) return HandleSize(value->text.companion) == 0;
        return true;
    }
    if (value->type == kValueSlice) return value->slice.characters == nullptr || value->slice.length <= 0;
    return false;
}

void SetValueEmpty(ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueSlice;
    value->slice.characters = kEmptyText;
    value->slice.length = 0;
}

void SetValueInteger(int32_t integer, ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueInteger;
    value->integer = integer;
}

void SetValueUnsigned(uint32_t number, ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueUnsigned;
    value->unsignedValue = number;
}

void SetValueReal(double real, ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueReal;
    value->real = real;
}

void SetValueBoolean(uint8_t boolean, ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueBoolean;
    // Stored as exactly 0 or 1, so an argument of 255 is kept as 1.
    value->boolean = boolean != 0 ? 1 : 0;
}

void SetValuePoint(const CoordPoint* point, ScriptValue* value, bool disposeFirst) {
    // Copied first because the pointer may lead into this very value, which BeginSet zeroes.
    // SetValueRect does the same.
    const CoordPoint kept = *point;
    BeginSet(value, disposeFirst);
    value->type = kValuePoint;
    value->point = kept;
}

void SetValueRect(const CoordRect* rect, ScriptValue* value, bool disposeFirst) {
    const CoordRect kept = *rect;
    BeginSet(value, disposeFirst);
    value->type = kValueRect;
    value->rect = kept;
}

void SetValuePascalText(const uint8_t* text, ScriptValue* value, bool disposeFirst) {
    // The handle is made before BeginSet, as the characters may lie in memory the value owns and
    // is about to release.
    Handle handle = HandleFromBytes(text + 1, text[0]);
    BeginSet(value, disposeFirst);
    StoreText(handle, nullptr, nullptr, value);
}

void SetValueTextCopy(Handle text, ScriptValue* value, bool disposeFirst) {
    // Cloned before BeginSet, so text may be the value's own handle. A text without data gives a
    // new empty handle instead of null.
    Handle handle = HoldsData(text) ? CloneHandle(text) : AllocateHandle(0);
    BeginSet(value, disposeFirst);
    StoreText(handle, nullptr, nullptr, value);
}

// Takes the handles over without cloning them. With disposeFirst they must not be the ones the
// value already holds, since BeginSet would dispose them before they are stored again.
void SetValueTextHandles(Handle text, Handle companion, ObjectHandle container, ScriptValue* value,
                         bool disposeFirst) {
    BeginSet(value, disposeFirst);
    StoreText(text, companion, container, value);
}

// The list is taken over as it is and is disposed with the value, so the caller must not dispose
// it as well.
void SetValueList(Handle list, ScriptValue* value, bool disposeFirst) {
    BeginSet(value, disposeFirst);
    value->type = kValueList;
    value->list = list;
}

// Converts the value in place, so a caller that needs the old form passes a copy. On failure out
// is not written. The other readers built on CoerceValue work alike.
bool GetValueInteger(ScriptValue* value, int32_t* out) {
    if (!CoerceValue(value, kValueInteger)) return false;
    *out = value->integer;
    return true;
}

bool GetValueUnsigned(ScriptValue* value, uint32_t* out) {
    if (!CoerceValue(value, kValueUnsigned)) return false;
    *out = value->unsignedValue;
    return true;
}

bool GetValueReal(ScriptValue* value, double* out) {
    if (!CoerceValue(value, kValueReal)) return false;
    *out = value->real;
    return true;
}

bool GetValueBoolean(ScriptValue* value, uint8_t* out) {
    if (!CoerceValue(value, kValueBoolean)) return false;
    *out = value->boolean;
    return true;
}

bool GetValuePoint(ScriptValue* value, CoordPoint* out) {
    if (!CoerceValue(value, kValuePoint)) return false;
    *out = value->point;
    return true;
}

bool GetValueRect(ScriptValue* value, CoordRect* out) {
    if (!CoerceValue(value, kValueRect)) return false;
    *out = value->rect;
    return true;
}

bool GetValueList(ScriptValue* value, Handle* out) {
    if (!CoerceValue(value, kValueList)) return false;
    *out = value->list;
    return true;
}

// Never reports failure, because ValueToTextHandle gives every type a text. With a null out the
// value is still converted, and nothing is copied.
bool GetValueTextInto(ScriptValue* value, Handle out) {
    ValueToTextHandle(value);
    if (out == nullptr) return true;
    if (HoldsData(value->text.text)) {
        CopyHandleInto(value->text.text, out);
    } else {
        ResizeHandle(out, 0);
    }
    return true;
}

bool GetValuePascalText(ScriptValue* value, uint8_t* out) {
    ValueToTextHandle(value);
    if (HoldsData(value->text.text)) {
        HandleToPascal(value->text.text, out);
    } else {
        out[0] = 0;
    }
    return true;
}

// Hands out the value's own handles, not clones: they are good only until the value is disposed or
// set again, and the caller must not free them.
bool GetValueTextHandles(ScriptValue* value, Handle* text, Handle* companion, ObjectHandle* container) {
    ValueToTextHandle(value);
    if (!IsOwnedText(value)) return false;
    *text = value->text.text;
    *companion = value->text.companion;
    *container = value->text.container;
    return true;
}
