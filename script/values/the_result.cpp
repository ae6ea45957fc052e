// script/values/the_result.cpp: "the result", the text commands leave for the
// script. One handle, made at start-up and never freed.
#include "core/memory/memory.h"
#include "script/script_internal.h"

namespace {

Handle gResultHandle = nullptr;

}  // namespace

void InitResult() { gResultHandle = AllocateHandle(0); }

void SetResult(const uint8_t* text) {
    if (text == nullptr) {
        // Most commands empty it, and it is most often empty already.
        if (gResultHandle != nullptr && gResultHandle->data != nullptr && HandleSize(gResultHandle) == 0) return;
        ResizeHandle(gResultHandle, 0);
    } else {
        SetHandleBytes(text + 1, gResultHandle, text[0]);
    }
}

void SetResultFromHandle(Handle text) {
    if (text == nullptr || text->data == nullptr) {
        ResizeHandle(gResultHandle, 0);
    } else if (text != gResultHandle) {
        CopyHandleInto(text, gResultHandle);
    }
}

void SetResultFromValue(ScriptValue* value) {
    ValueToText(value);
    if (!GetValueTextInto(value, gResultHandle)) ResizeHandle(gResultHandle, 0);
}

bool ResultIsEmpty() { return HandleSize(gResultHandle) == 0; }

Handle GetResultHandle() { return gResultHandle; }
