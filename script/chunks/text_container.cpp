// script/chunks/text_container.cpp: the text container class 'TXTC', which puts,
// gets, deletes and finds chunks of a text handle. Its handlers receive the
// address of a value's text fields (ScriptTextContent); it has no instance
// fields of its own.
#include <cstring>

#include "core/objects/object.h"
#include "core/selectors.h"
#include "script/script_internal.h"

namespace {

constexpr uint16_t kTextContainerMethodHint = 5;
// Texts below this always fit: asking the heap for its room compacts it.
constexpr int64_t kTextSizeAlwaysFitting = 1 << 20;

bool HoldsData(Handle handle) { return handle != nullptr && handle->data != nullptr; }

ClassRecord* ClassOfReceiver(void* receiver) { return HeaderOf(static_cast<ObjectHandle>(receiver))->classRecord; }

// Replaces [start, end) of the text by the source's bytes (none for null),
// read only after the resize, which may move them; false, with the text as
// it was, when it cannot grow. The source is not the text itself.
bool ReplaceBytes(Handle text, int32_t start, int32_t end, Handle source) {
    const int32_t count = source != nullptr ? HandleSize(source) : 0;
    const int32_t size = HandleSize(text);
    const int64_t newSize = static_cast<int64_t>(size) - (end - start) + count;
    if (newSize > size && !TextSizeFits(newSize)) return false;
    const int32_t tail = size - end;
    if (newSize > size && ResizeHandle(text, static_cast<int32_t>(newSize)) != 0) return false;
    auto* data = static_cast<uint8_t*>(HandleData(text));
    MoveBytes(data + end, data + start + count, tail);
    if (count > 0) std::memcpy(data + start, HandleData(source), static_cast<size_t>(count));
    if (newSize < size) ResizeHandle(text, static_cast<int32_t>(newSize));
    MarkHandleChanged(text);
    return true;
}

void DropCompanion(ScriptTextContent* content) {
    if (content->companion != nullptr) FreeHandle(content->companion);
    content->companion = nullptr;
}

// (destination text fields, chunk list, put mode, source text fields).
QRV_METHOD(TextPutContents) {
    auto* destination = reinterpret_cast<ScriptTextContent*>(a1);
    Handle chunkList = reinterpret_cast<Handle>(a2);
    const auto putMode = static_cast<int16_t>(a3);
    const auto* source = reinterpret_cast<const ScriptTextContent*>(a4);
    if (destination == nullptr || putMode < kPutInto || putMode > kPutBefore) return 0;
    if (destination->text == nullptr) destination->text = AllocateHandle(0);
    if (!HoldsData(destination->text) && ResizeHandle(destination->text, 0) != 0) return 0;
    int32_t start = 0;
    int32_t end = 0;
    if (!FindChunkRange(ClassOfReceiver(receiver), destination->text, chunkList, true, &start, &end, false,
                        nullptr)) {
        return 0;
    }
    // The source may be the destination's own text, which the put moves:
    // only then is it copied out first.
    Handle sourceText = source != nullptr && HoldsData(source->text) ? source->text : nullptr;
    Handle copy = sourceText != nullptr && sourceText == destination->text ? CloneHandle(sourceText) : nullptr;
    if (copy != nullptr) sourceText = copy;
    bool isDone = false;
    if (putMode == kPutInto) {
        isDone = ReplaceBytes(destination->text, start, end, sourceText);
    } else {
        const int32_t at = putMode == kPutAfter ? end : start;
        isDone = ReplaceBytes(destination->text, at, at, sourceText);
    }
    if (copy != nullptr) FreeHandle(copy);
    if (!isDone) return 0;
    DropCompanion(destination);
    return 1;
}

// (source text fields, chunk list, out text fields).
QRV_METHOD(TextGetContents) {
    const auto* source = reinterpret_cast<const ScriptTextContent*>(a1);
    Handle chunkList = reinterpret_cast<Handle>(a2);
    auto* out = reinterpret_cast<ScriptTextContent*>(a3);
    if (source == nullptr || out == nullptr) return 0;
    int32_t start = 0;
    int32_t end = 0;
    if (HoldsData(source->text)) {
        if (!FindValueChunkRange(ClassOfReceiver(receiver), source->text, chunkList, &start, &end)) {
            return 0;
        }
    } else if (DynArrayCount(chunkList) > 0) {
        return 0;
    }
    const int32_t count = end - start;
    if (out->text == nullptr) {
        out->text = NewValueText(count);
        if (out->text == nullptr) return 0;
    } else if (ResizeHandle(out->text, count) != 0) {
        return 0;
    }
    if (count > 0) {
        std::memcpy(HandleData(out->text), static_cast<const uint8_t*>(HandleData(source->text)) + start,
                    static_cast<size_t>(count));
    }
    DropCompanion(out);
    out->container = source->container;
    return 1;
}

// (text handle, chunk list, out changed flag).
QRV_METHOD(TextDeleteContents) {
    Handle text = reinterpret_cast<Handle>(a1);
    Handle chunkList = reinterpret_cast<Handle>(a2);
    auto* changed = reinterpret_cast<uint8_t*>(a3);
    if (changed != nullptr) *changed = 0;
    if (!HoldsData(text)) return 0;
    int32_t start = 0;
    int32_t end = 0;
    if (!FindChunkRange(ClassOfReceiver(receiver), text, chunkList, false, &start, &end, true, nullptr)) return 0;
    if (end > start) {
        ReplaceBytes(text, start, end, nullptr);
        if (changed != nullptr) *changed = 1;
    }
    return 1;
}

Handle ChunkListOrFrames(intptr_t argument) {
    Handle chunkList = reinterpret_cast<Handle>(argument);
    return chunkList != nullptr ? chunkList : FrameChunkList();
}

// (text handle, chunk list or 0, out start, out end, extend flag, text object).
QRV_METHOD(TextCountChunks) {
    Handle text = reinterpret_cast<Handle>(a1);
    auto* start = reinterpret_cast<int32_t*>(a3);
    auto* end = reinterpret_cast<int32_t*>(a4);
    if (start == nullptr || end == nullptr) return 0;
    return FindChunkRange(ClassOfReceiver(receiver), text, ChunkListOrFrames(a2), a5 != 0, start, end, false,
                          reinterpret_cast<ObjectHandle>(a6));
}

// (text handle, chunk list or 0, out start, out end, extend flag, delete
// flag, text object).
QRV_METHOD(TextFindChunk) {
    Handle text = reinterpret_cast<Handle>(a1);
    auto* start = reinterpret_cast<int32_t*>(a3);
    auto* end = reinterpret_cast<int32_t*>(a4);
    if (start == nullptr || end == nullptr) return 0;
    return FindChunkRange(ClassOfReceiver(receiver), text, ChunkListOrFrames(a2), a5 != 0, start, end, a6 != 0,
                          reinterpret_cast<ObjectHandle>(a7));
}

}  // namespace

bool TextSizeFits(int64_t size) {
    if (size > kLargestTextSize) return false;
    if (size < kTextSizeAlwaysFitting) return true;
    // The text, the bytes it grows from, and one copy.
    return 2 * size <= AvailableMemory();
}

const TextContainerClassData* TextContainerDataOf(ClassRecord* textContainerClass) {
    if (textContainerClass == nullptr ||
        textContainerClass->recordSize < sizeof(ClassRecord) + sizeof(TextContainerClassData)) {
        return nullptr;
    }
    return reinterpret_cast<const TextContainerClassData*>(reinterpret_cast<uint8_t*>(textContainerClass) +
                                                          sizeof(ClassRecord));
}

ClassRecord* RegisterTextContainerClass() {
    ClassRecord* record = CreateClass(kTextContainerClassCode, kRootClassCode,
                                      sizeof(ClassRecord) + sizeof(TextContainerClassData), kTextContainerMethodHint,
                                      sizeof(RootHeader));
    if (record == nullptr) return nullptr;
    auto* data = reinterpret_cast<TextContainerClassData*>(reinterpret_cast<uint8_t*>(record) + sizeof(ClassRecord));
    const struct {
        const char* name;
        int16_t dimension;
        int16_t* index;
    } names[] = {{"item", 1, &data->item},     {"char", 1, &data->character}, {"character", 1, &data->characterLong},
                 {"word", 1, &data->word},     {"line", 1, &data->line},      {"column", 1, &data->column},
                 {"col", 1, &data->col},       {"row", 1, &data->row},        {"label", 0, &data->label}};
    for (const auto& entry : names) {
        PascalString name;
        CToPascal(entry.name, name);
        *entry.index = RegisterChunkName(name, entry.dimension);
    }
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgPutContents, TextPutContents},     {msgGetContents, TextGetContents}, {msgDeleteContents, TextDeleteContents},
        {msgCountChunks, TextCountChunks},     {msgFindChunk, TextFindChunk},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
