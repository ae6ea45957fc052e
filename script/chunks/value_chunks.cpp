// script/chunks/value_chunks.cpp: chunks of a value's text, taken and put by the
// contents handlers of the value's text container. Each handler receives
// the address of a value's three text fields (ScriptTextContent).
#include "core/objects/object.h"
#include "core/selectors.h"
#include "script/script_internal.h"

namespace {

// A value made before any handler ran names no container: the running
// handler's takes its chunks.
ObjectHandle ContainerOf(const ScriptValue* value) {
    return value->text.container != nullptr ? value->text.container : RunningTextContainer();
}

}  // namespace

bool GetValueChunk(Handle chunkList, const ScriptValue* source, ScriptValue* destination) {
    if (DynArrayCount(chunkList) == 0) {
        InitValue(destination);
        CopyValue(source, destination, false);
        return true;
    }
    SetValueTextHandles(nullptr, nullptr, nullptr, destination, false);
    // A text is read where it lies: a chunk never costs a copy of the whole.
    if (source->type == kValueText && source->text.text != nullptr) {
        return Send(ContainerOf(source), msgGetContents, &source->text, chunkList, &destination->text) != 0;
    }
    ScriptValue copy;
    InitValue(&copy);
    CopyValue(source, &copy, false);
    ValueToTextHandle(&copy);
    const intptr_t answer = Send(ContainerOf(&copy), msgGetContents, &copy.text, chunkList, &destination->text);
    DisposeValue(&copy);
    return answer != 0;
}

bool PutValueChunk(Handle chunkList, int16_t putMode, ScriptValue* source, ScriptValue* destination) {
    if (DynArrayCount(chunkList) == 0 && putMode == kPutInto) {
        CopyValue(source, destination, true);
        return true;
    }
    ValueToTextHandle(source);
    ValueToTextHandle(destination);
    if (destination->text.companion == nullptr && source->text.companion != nullptr) {
        destination->text.companion = AllocateHandle(0);
    }
    return Send(ContainerOf(destination), msgPutContents, &destination->text, chunkList, putMode,
                &source->text) != 0;
}

bool NarrowValueToChunk(ScriptValue* value, Handle chunkList) {
    if (DynArrayCount(chunkList) == 0) return true;
    ValueToTextHandle(value);
    ScriptValue chunk;
    SetValueTextHandles(nullptr, nullptr, nullptr, &chunk, false);
    if (Send(ContainerOf(value), msgGetContents, &value->text, chunkList, &chunk.text) == 0) {
        DisposeValue(&chunk);
        return false;
    }
    DisposeValue(value);
    *value = chunk;
    return true;
}
