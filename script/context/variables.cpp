// script/context/variables.cpp: variables as other parts of the engine, the core
// and the plug-ins reach them, through the execution context.
#include <cstring>

#include "core/objects/object.h"
#include "core/selectors.h"
#include "core/sjis/sjis_text.h"
#include "script/script_internal.h"

namespace {

constexpr uint8_t kReturn = 13;

// One value shared by the whole program: PrepareItValue refills it and ItStagingValue hands out
// its address.
ScriptValue gItValue{};

// The selector alone decides whether the context puts a local or a global. With no execution
// context nothing is sent and the answer is kVariableRefused.
int16_t SetThrough(Selector selector, const uint8_t* name, Handle chunkList, int16_t putMode, ScriptValue* value) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return kVariableRefused;
    return static_cast<int16_t>(Send(context, selector, name, chunkList, putMode, value));
}

// Passes name + 1 as the name's text, so an unknown name can be answered with its own characters.
// A zero answer from the context means failure whatever the flag says; only a nonzero one is split
// into undefined and found.
int16_t GetThrough(Selector selector, const uint8_t* name, Handle chunkList, ScriptValue* out) {
    ObjectHandle context = ExecutionContext();
    if (context == nullptr) return kVariableFailed;
    uint8_t undefined = 0;
    if (Send(context, selector, name, name + 1, chunkList, out, &undefined) == 0) return kVariableFailed;
    return undefined != 0 ? kVariableUndefined : kVariableFound;
}

// The text of a value: its bytes and length (a slice's or a handle's).
const uint8_t* TextOf(const ScriptValue& value, int32_t* length) {
    // The pointer returned borrows the value's bytes, so it must not be used once the value is
    // disposed. Types other than slice and text yield null and length 0.
    if (value.type == kValueSlice) {
        *length = value.slice.characters != nullptr && value.slice.length > 0 ? value.slice.length : 0;
        return value.slice.characters;
    }
    if (value.type == kValueText && value.text.text != nullptr && value.text.text->data != nullptr) {
        *length = HandleSize(value.text.text);
        return static_cast<const uint8_t*>(HandleData(value.text.text));
    }
    *length = 0;
    return nullptr;
}

// Compares whole lines, ignoring case as EqualTextFolded does. In "ab", return, "cd" the first
// line spans 0 to 2 and the next starts at 3.
bool HoldsLineFolded(const uint8_t* text, int32_t length, const uint8_t* line) {
    int32_t at = 0;
    while (at < length) {
        int32_t stop = at;
        while (stop < length && text[stop] != kReturn) ++stop;
        // Lengths must agree first, so "ab" does not match the line "abc".
        if (stop - at == line[0] && EqualTextFolded(text + at, line + 1, line[0])) return true;
        at = stop + 1;
    }
    return false;
}

}  // namespace

int16_t SetLocalVariable(const uint8_t* name, Handle chunkList, int16_t putMode, ScriptValue* value) {
    return SetThrough(msgPutVariable, name, chunkList, putMode, value);
}

int16_t SetGlobalVariable(const uint8_t* name, Handle chunkList, int16_t putMode, ScriptValue* value) {
    return SetThrough(msgPutGlobalVariable, name, chunkList, putMode, value);
}

int16_t GetLocalVariable(const uint8_t* name, Handle chunkList, ScriptValue* out) {
    return GetThrough(msgGetVariable, name, chunkList, out);
}

int16_t GetGlobalVariable(const uint8_t* name, Handle chunkList, ScriptValue* out) {
    return GetThrough(msgGetGlobalVariable, name, chunkList, out);
}

int16_t DeclareGlobal(const uint8_t* name) {
    ObjectHandle context = ExecutionContext();
    return context != nullptr ? static_cast<int16_t>(Send(context, msgDeclareGlobal, name)) : 0;
}

bool GetGlobalText(const uint8_t* name, ScriptValue* out) {
    InitValue(out);
    // An undefined name counts as failure here. Its value may already hold the name's own text, so
    // it is disposed and the caller gets a freshly initialised one.
    if (GetGlobalVariable(name, nullptr, out) != kVariableFound) {
        DisposeValue(out);
        InitValue(out);
        return false;
    }
    // Numbers as they are shown, in a handle of their own.
    ValueToText(out);
    ValueToTextHandle(out);
    return true;
}

bool GetGlobalLine(const uint8_t* name, int32_t n, uint8_t* out) {
    // Emptied first, so every early exit leaves a valid empty string.
    out[0] = 0;
    Handle chunkList = NewChunkList();
    if (chunkList == nullptr) return false;
    PascalString lineWord;
    CToPascal("line", lineWord);
    // First and last are both n, which selects a single line.
    AppendChunk(chunkList, ChunkDescriptor{FindChunkName(lineWord), 1, n, n, 0, 0});
    ScriptValue value;
    InitValue(&value);
    const int16_t answer = GetGlobalVariable(name, chunkList, &value);
    FreeHandle(chunkList);
    if (answer == kVariableFound) {
        int32_t length = 0;
        const uint8_t* text = TextOf(value, &length);
        BytesToPascal(text, length > kPascalMaximum ? kPascalMaximum : length, out);
    }
    DisposeValue(&value);
    // An existing but empty line answers false, just as a missing variable does.
    return answer == kVariableFound && out[0] > 0;
}

bool GlobalLinesInto(const uint8_t* name, Handle out) {
    if (ExecutionContext() == nullptr) return false;
    ScriptValue value;
    // The answer is ignored on purpose: an unset global goes on as a freshly initialised value.
    GetGlobalText(name, &value);
    int32_t length = 0;
    const uint8_t* text = TextOf(value, &length);
    const bool copied = SetHandleBytes(text, out, length) == 0;
    DisposeValue(&value);
    return copied;
}

void AddGlobalLine(const uint8_t* name, const uint8_t* line) {
    if (line[0] == 0 || ExecutionContext() == nullptr) return;
    ScriptValue value;
    GetGlobalText(name, &value);
    // Needed when the global was unset, because the appends below work on value.text.text.
    ValueToTextHandle(&value);
    int32_t length = 0;
    const uint8_t* text = TextOf(value, &length);
    if (HoldsLineFolded(text, length, line)) {
        DisposeValue(&value);
        return;
    }
    Handle handle = value.text.text;
    // Supplies a missing separator: "ab" plus "cd" becomes "ab", return, "cd", return. The old
    // text pointer is not read after this, since growing the handle may move the bytes.
    if (length > 0 && text[length - 1] != kReturn) AppendBytes(&kReturn, handle, 1);
    AppendBytes(line + 1, handle, line[0]);
    AppendBytes(&kReturn, handle, 1);
    SetGlobalVariable(name, nullptr, kPutInto, &value);
    DisposeValue(&value);
}

// Releases the previous contents before storing a new empty text, so text still needed from the
// last use must be taken out first.
void PrepareItValue() {
    DisposeValue(&gItValue);
    InitValue(&gItValue);
    SetValueTextHandles(AllocateHandle(0), nullptr, nullptr, &gItValue, false);
}

ScriptValue* ItStagingValue() { return &gItValue; }
