// stack/placeholder_class.cpp: '+DEF', the stand-in for a card object whose
// class is not installed. It behaves as a plain card object that cannot be
// modified and is drawn only on paper, and it keeps every byte of the
// object's stored form that no class of its chain took: the whole INFO
// content, the class's stream, and each chunk or rest of a chunk, written
// back after the known ones so that a player with the class reads the
// object unchanged.
// Kept chunks are UnknownChunkEntry records, each followed by its bytes
// padded to a multiple of 4.
#include <cstring>

#include "graphics/graphics.h"
#include "stack/stack_internal.h"

namespace {

constexpr uint16_t kPlaceholderMethodHint = 16;
constexpr auto kEntryHeaderBytes = static_cast<int32_t>(sizeof(UnknownChunkEntry));

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The superclass's handler: the chain above '+DEF' takes each chunk first.
intptr_t Super(void* receiver, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
               intptr_t a5 = 0) {
    return SuperclassMethodOf(Self(receiver), selector)(receiver, selector, a1, a2, a3, a4, a5, 0, 0, 0);
}

int32_t Padded(int32_t length) { return (length + 3) & ~3; }

void FreeOwned(Handle* handle) {
    if (*handle != nullptr) FreeHandle(*handle);
    *handle = nullptr;
}

// A copy of count bytes of the block into *target (made when null); false
// when memory runs out.
bool CopyInto(Handle* target, Handle block, int32_t position, int32_t count) {
    if (*target == nullptr) {
        Handle made = AllocateHandle(0);
        if (made == nullptr) return false;
        *target = made;
    }
    Handle into = *target;
    if (ResizeHandle(into, count) != 0) return false;
    if (count > 0) MoveBytes(static_cast<const uint8_t*>(HandleData(block)) + position, HandleData(into), count);
    return true;
}

bool InBlock(Handle block, int32_t position, int64_t count) {
    return block != nullptr && position >= 0 && count >= 0 && position + count <= HandleSize(block);
}

QRV_METHOD(PlaceholderInit) {
    Super(receiver, msgInit);
    Handle objectData = AllocateHandle(0);
    Handle kept = AllocateHandle(0);
    Handle contents = AllocateHandle(0);
    PlaceholderObject* fields = PlaceholderOf(Self(receiver));
    fields->objectDataLength = 0;
    fields->objectData = objectData;
    fields->classStream = nullptr;
    fields->keptChunksLength = 0;
    fields->keptChunks = kept;
    fields->object.contents = contents;
    return objectData != nullptr && kept != nullptr && contents != nullptr ? 0 : kMemNotEnough;
}

QRV_METHOD(PlaceholderDispose) {
    PlaceholderObject* fields = PlaceholderOf(Self(receiver));
    FreeOwned(&fields->objectData);
    FreeOwned(&fields->classStream);
    FreeOwned(&fields->keptChunks);
    return Super(receiver, msgDispose);
}

QRV_METHOD(PlaceholderContainsPoint) {
    if (CardObjectOf(Self(receiver))->visible == 0) return 0;
    return Super(receiver, msgContainsPoint, a1, a2) != 0 ? 1 : 0;
}

// Nothing on screen; on paper a white box where the object lies.
QRV_METHOD(PlaceholderDraw) {
    ObjectHandle object = Self(receiver);
    if (!IsPrintingCard()) return 0;
    if (CardObjectOf(object)->visible == 0 || CardObjectOf(object)->dontPrint != 0) return 0;
    CoordRect rect{};
    Send(object, msgGetRect, &rect);
    const Pattern8 white{};
    RectFill(&rect, white);
    return 0;
}

// (measure-only flag, block, position): the kept INFO bytes over the base's.
QRV_METHOD(PlaceholderWriteObjectData) {
    Super(receiver, msgWriteObjectData, a1, a2, a3);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(PlaceholderOf(Self(receiver))->objectDataLength);
    if (a1 == 0 && length > 0) {
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + length)) return 0;
        MoveBytes(HandleData(PlaceholderOf(Self(receiver))->objectData),
                  static_cast<uint8_t*>(HandleData(block)) + position, length);
    }
    return length;
}

// (block, position).
QRV_METHOD(PlaceholderReadObjectData) {
    ObjectHandle object = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto position = static_cast<int32_t>(a2);
    BeginUpdateLock(object);
    Super(receiver, msgReadObjectData, a1, a2);
    EndUpdateLock(object);
    auto length = static_cast<int32_t>(PlaceholderOf(object)->objectDataLength);
    if (!InBlock(block, position, length)) return 0;
    if (!CopyInto(&PlaceholderOf(object)->objectData, block, position, length)) return 0;
    PostRedraw(object);
    return length;
}

// (block, contents position, contents length, class position, class length).
QRV_METHOD(PlaceholderReadObjectStream) {
    ObjectHandle object = Self(receiver);
    auto block = reinterpret_cast<Handle>(a1);
    auto contentsAt = static_cast<int32_t>(a2);
    auto contentsLength = static_cast<int32_t>(a3);
    auto classAt = static_cast<int32_t>(a4);
    auto classLength = static_cast<int32_t>(a5);
    BeginUpdateLock(object);
    if (contentsLength == 0 || InBlock(block, contentsAt, contentsLength)) {
        CopyInto(&CardObjectOf(object)->contents, block, contentsAt, contentsLength);
    }
    if (classLength != 0 && InBlock(block, classAt, classLength)) {
        CopyInto(&PlaceholderOf(object)->classStream, block, classAt, classLength);
    }
    EndUpdateLock(object);
    return 0;
}

QRV_METHOD(PlaceholderWriteObjectStream) {
    Handle stream = PlaceholderOf(Self(receiver))->classStream;
    if (stream == nullptr) return 0;
    int32_t size = HandleSize(stream);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    if (a1 == 0 && size > 0) {
        if (!ReservePartBlock(block, static_cast<int64_t>(position) + size)) return 0;
        MoveBytes(HandleData(PlaceholderOf(Self(receiver))->classStream),
                  static_cast<uint8_t*>(HandleData(block)) + position, size);
    }
    return size;
}

bool KeepChunk(ObjectHandle object, uint32_t tag, Handle block, int32_t position, int32_t count, bool partial,
               uint32_t version) {
    Handle kept = PlaceholderOf(object)->keptChunks;
    auto used = static_cast<int32_t>(PlaceholderOf(object)->keptChunksLength);
    int32_t entrySize = kEntryHeaderBytes + Padded(count);
    if (ResizeHandle(kept, used + entrySize) != 0) return false;
    auto* at = static_cast<uint8_t*>(HandleData(kept)) + used;
    const UnknownChunkEntry entry{tag, static_cast<uint32_t>(count), partial ? 1u : 0u, version};
    std::memcpy(at, &entry, sizeof entry);
    std::memset(at + kEntryHeaderBytes, 0, static_cast<size_t>(Padded(count)));
    MoveBytes(static_cast<const uint8_t*>(HandleData(block)) + position, at + kEntryHeaderBytes, count);
    PlaceholderOf(object)->keptChunksLength = static_cast<uint32_t>(used + entrySize);
    return true;
}

// Calls visit(entry, bytes) for each kept entry in order, until it answers true.
template <typename Visit>
void ForEachKept(ObjectHandle object, Visit visit) {
    auto used = static_cast<int32_t>(PlaceholderOf(object)->keptChunksLength);
    int32_t at = 0;
    while (at + kEntryHeaderBytes <= used) {
        const auto* bytes = static_cast<const uint8_t*>(HandleData(PlaceholderOf(object)->keptChunks)) + at;
        UnknownChunkEntry entry{};
        std::memcpy(&entry, bytes, sizeof entry);
        if (visit(entry, at + kEntryHeaderBytes)) return;
        at += kEntryHeaderBytes + Padded(static_cast<int32_t>(entry.length));
    }
}

// (tag, block, position, length, version): answers the whole length, so the
// record's reading goes on past what no class knows.
QRV_METHOD(PlaceholderSetChunk) {
    ObjectHandle object = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    auto length = static_cast<int32_t>(a4);
    if (tag == kTagInfo) PlaceholderOf(object)->objectDataLength = static_cast<uint32_t>(length);
    intptr_t taken = Super(receiver, msgSetChunk, a1, a2, a3, a4, a5);
    // A refused chunk is kept whole, as one no class knows.
    if (taken < 0) taken = 0;
    if (taken > length) taken = length;
    auto rest = static_cast<int32_t>(length - taken);
    if (rest > 0) {
        KeepChunk(object, tag, block, position + static_cast<int32_t>(taken), rest, taken != 0,
                  static_cast<uint32_t>(a5));
    }
    return length;
}

// (tag list, first index, record mode): the chain's tags, then each tag kept
// whole that the list does not hold yet.
QRV_METHOD(PlaceholderGetChunkTags) {
    ObjectHandle object = Self(receiver);
    auto* tags = reinterpret_cast<uint32_t*>(a1);
    if (tags == nullptr) return 0;
    intptr_t at = a2 + Super(receiver, msgGetChunkTags, a1, a2, a3);
    ForEachKept(object, [&](const UnknownChunkEntry& entry, int32_t) {
        if (entry.partial != 0) return false;
        for (intptr_t i = a2; i < at; ++i) {
            if (tags[i] == entry.tag) return false;
        }
        if (at < kChunkTagListSize) tags[at++] = entry.tag;
        return false;
    });
    return at - a2;
}

// (tag, measure-only flag, block, position, version pointer): the chain's
// content, then the bytes kept under the tag.
QRV_METHOD(PlaceholderGetChunk) {
    ObjectHandle object = Self(receiver);
    auto tag = static_cast<uint32_t>(a1);
    bool measureOnly = a2 != 0;
    auto block = reinterpret_cast<Handle>(a3);
    auto position = static_cast<int32_t>(a4);
    intptr_t written = Super(receiver, msgGetChunk, a1, a2, a3, a4, a5);
    if (written < 0) written = 0;
    intptr_t kept = 0;
    ForEachKept(object, [&](const UnknownChunkEntry& entry, int32_t bytesAt) {
        if (entry.tag != tag) return false;
        auto count = static_cast<int32_t>(entry.length);
        int64_t end = position + written + count;
        if (!measureOnly) {
            if (!ReservePartBlock(block, end)) return true;
            MoveBytes(static_cast<const uint8_t*>(HandleData(PlaceholderOf(object)->keptChunks)) + bytesAt,
                      static_cast<uint8_t*>(HandleData(block)) + position + written, count);
        }
        kept = count;
        // A chunk no class knew goes back with the version it was stored with:
        // the class that reads it may go by it.
        auto* version = reinterpret_cast<uint32_t*>(a5);
        if (written == 0 && entry.partial == 0 && version != nullptr) *version = entry.version;
        return true;
    });
    return written + kept;
}

QRV_METHOD(AnswerZero) { return 0; }
QRV_METHOD(AnswerOne) { return 1; }

}  // namespace

ClassRecord* RegisterPlaceholderObjectClass(uint32_t superclassCode) {
    ClassRecord* superclass = LookUpClass(superclassCode);
    if (superclass == nullptr) return nullptr;
    ClassRecord* record = CreateClass(kPlaceholderObjectClassCode, superclassCode, superclass->recordSize,
                                      kPlaceholderMethodHint, sizeof(PlaceholderObject));
    if (record == nullptr) return nullptr;
    // What it keeps goes back through the text and stream sub-chunks.
    PartClassData* data = PartClassDataOf(record);
    if (data != nullptr) {
        data->noTextContents = 0;
        data->noStreamContents = 0;
    }
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, PlaceholderInit},
        {msgDispose, PlaceholderDispose},
        {msgContainsPoint, PlaceholderContainsPoint},
        {msgDraw, PlaceholderDraw},
        {msgWriteObjectData, PlaceholderWriteObjectData},
        {msgReadObjectData, PlaceholderReadObjectData},
        {msgReadObjectStream, PlaceholderReadObjectStream},
        {msgWriteObjectStream, PlaceholderWriteObjectStream},
        {msgSetChunk, PlaceholderSetChunk},
        {msgGetChunkTags, PlaceholderGetChunkTags},
        {msgGetChunk, PlaceholderGetChunk},
        {msgSetCantModify, AnswerZero},
        {msgGetCantModify, AnswerOne},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
