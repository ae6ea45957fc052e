// paint/still_picture_layer.cpp: what the still-picture layers 'DYUV' and
// 'MPEG' share: the picture bytes, their stored form, their imports and the
// areas they pass to their owner.
//
// The stored form, the layer's content data:
//   OFFSET  SIZE  FIELD
//      0      L   the picture file's bytes as read, or
//      0      4   the class code ("DYUV", "MPEG") for a layer without a picture
// The length answered is L (or 4) rounded up to an even number; the pad
// byte is 0.
#include <cstddef>
#include <cstring>
#include <vector>

#include "paint/paint_internal.h"

static_assert(offsetof(DyuvLayerObject, pictureBytes) == offsetof(MpegLayerObject, pictureBytes));

namespace {

constexpr uint16_t kStillMethodHint = 30;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

bool IsDyuv(ObjectHandle layer) { return ClassIdOf(layer) == kDyuvLayerClassCode; }

StillFileAsker gFileAsker = AskFileToOpen;

CoordRect AtOrigin(const CoordRect& rect) {
    return {0, 0, static_cast<int16_t>(rect.bottom - rect.top), static_cast<int16_t>(rect.right - rect.left)};
}

CoordRect MovedForOwner(ObjectHandle layer, const CoordRect& rect, bool isLocal) {
    CoordRect moved = rect;
    if (isLocal) {
        CoordRect area = LayerOwnerArea(layer);
        RectOffset(&moved, area.left, area.top);
    }
    return moved;
}

// The whole file into a new block; null when it cannot be opened, measured,
// held or read.
Handle ReadWholeFile(const uint8_t* path) {
    HFILE file = 0;
    if (OpenFileReadWrite(path, &file) != kNoError) return nullptr;
    int32_t length = 0;
    Handle bytes = nullptr;
    // An empty file holds no picture to take.
    if (OpenFileLength(file, &length) == kNoError && length > 0) bytes = AllocateHandle(length);
    if (bytes != nullptr) {
        int32_t count = length;
        if (ReadFileBytes(file, &count, HandleData(bytes)) != kNoError || count != length) {
            FreeHandle(bytes);
            bytes = nullptr;
        }
    }
    CloseFileHandle(file);
    return bytes;
}

}  // namespace

Handle& StillPictureBytes(ObjectHandle layer) { return MpegLayerOf(layer)->pictureBytes; }

uint8_t& StillDataChanged(ObjectHandle layer) {
    return IsDyuv(layer) ? DyuvLayerOf(layer)->dataChanged : MpegLayerOf(layer)->dataChanged;
}

void SetStillFileAsker(StillFileAsker asker) { gFileAsker = asker != nullptr ? asker : AskFileToOpen; }

// The application object keeps the request until its deferred queue runs.
void QueueStillDeferred(ObjectHandle layer, intptr_t flag) {
    SendUnlessNull(ApplicationObject(), msgQueueDeferred, reinterpret_cast<intptr_t>(layer), flag);
}

void DecodeDyuvLayer(ObjectHandle layer) {
    Handle world = DyuvLayerOf(layer)->world;
    if (world == nullptr) return;
    Handle bytes = DyuvLayerOf(layer)->pictureBytes;
    if (bytes != nullptr) {
        // Decoding allocates: the bytes are copied out of the movable block.
        const auto* data = static_cast<const uint8_t*>(HandleData(bytes));
        std::vector<uint8_t> copy(data, data + HandleSize(bytes));
        if (LoadDyuvIntoWorld(copy.data(), static_cast<int32_t>(copy.size()), world) == kNoError) return;
    }
    // Bytes that do not decode are kept as they are and show nothing.
    const CoordRect blank = AtOrigin(RectViewOf(layer)->bounds);
    SetOffscreenWorldBounds(world, &blank, kDyuvLayerDepth);
}

void TakeStillPictureBytes(ObjectHandle layer, Handle bytes) {
    Send(layer, msgDrawingBatch, kBatchBegin);
    Handle old = StillPictureBytes(layer);
    StillPictureBytes(layer) = bytes;
    if (old != nullptr) FreeHandle(old);
    if (IsDyuv(layer)) DecodeDyuvLayer(layer);
    Send(layer, msgSetDataChanged, 1);
    if (!IsDyuv(layer)) QueueStillDeferred(layer, 1);
    PostRedraw(layer);
    Send(layer, msgDrawingBatch, kBatchEnd);
}

intptr_t ReadStillPicture(ObjectHandle layer, uint32_t marker, Handle block, int32_t offset, int32_t length) {
    // Only bytes within the chunk are taken.
    if (length < 0 || offset < 0 || (length > 0 && (block == nullptr || offset > HandleSize(block) - length))) {
        return kImageTruncated;
    }
    Handle bytes = nullptr;
    if (length > 0) {
        const auto* data = static_cast<const uint8_t*>(HandleData(block)) + offset;
        bool isMarker = length == kStillMarkerBytes && ReadBe32(data) == marker;
        if (!isMarker) {
            bytes = HandleFromBytes(data, length);
            if (bytes == nullptr) return kMemNotEnough;
        }
    }
    Handle old = StillPictureBytes(layer);
    StillPictureBytes(layer) = bytes;
    if (old != nullptr) FreeHandle(old);
    if (IsDyuv(layer)) DecodeDyuvLayer(layer);
    return 0;
}

intptr_t SendStillToRectView(void* receiver, Selector selector, intptr_t a1, intptr_t a2, intptr_t a3) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, a2, a3, 0, 0, 0, 0, 0);
}

QRV_METHOD(StillChangeNotice) {
    PostUpdateFlags(Self(receiver), 0);
    return 0;
}

QRV_METHOD(StillSetUpMenus) {
    SendStillToRectView(receiver, msgSetUpMenus, a1, a2, a3);
    return 0;
}

QRV_METHOD(StillMenuCommand) {
    SendStillToRectView(receiver, msgMenuCommand, a1, a2, a3);
    return 0;
}

// (CoordRect*).
QRV_METHOD(StillSetRect) {
    ObjectHandle layer = Self(receiver);
    Send(layer, msgDrawingBatch, kBatchBegin);
    SendStillToRectView(receiver, msgSetRect, a1);
    Send(layer, msgDrawingBatch, kBatchEnd);
    return 0;
}

// (CoordRect*, layer-local flag).
QRV_METHOD(StillRedrawArea) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (owner == nullptr || a1 == 0) return 0;
    CoordRect rect = MovedForOwner(layer, *reinterpret_cast<const CoordRect*>(a1), a2 != 0);
    Send(owner, msgRedrawArea, &rect, layer);
    return 0;
}

// (old CoordRect*, new CoordRect*, layer-local flag).
QRV_METHOD(StillAreaChanged) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (owner == nullptr || a1 == 0 || a2 == 0) return 0;
    CoordRect oldRect = MovedForOwner(layer, *reinterpret_cast<const CoordRect*>(a1), a3 != 0);
    CoordRect newRect = MovedForOwner(layer, *reinterpret_cast<const CoordRect*>(a2), a3 != 0);
    Send(owner, msgAreaChanged, &oldRect, &newRect, layer);
    return 0;
}

// (CoordRect*, horizontal distance, vertical distance, layer-local flag).
QRV_METHOD(StillScrollArea) {
    ObjectHandle layer = Self(receiver);
    ObjectHandle owner = LayerOwner(layer);
    if (owner == nullptr || a1 == 0) return 0;
    CoordRect rect = MovedForOwner(layer, *reinterpret_cast<const CoordRect*>(a1), a4 != 0);
    Send(owner, msgScrollArea, &rect, a2, a3, layer);
    return 0;
}

// (path, file type, data handle, data offset, size): path and type are not
// used. A range outside the data, or an empty one, is refused, changing
// nothing.
QRV_METHOD(StillImportFile) {
    auto data = reinterpret_cast<Handle>(a3);
    auto offset = static_cast<int32_t>(a4);
    auto size = static_cast<int32_t>(a5);
    if (data == nullptr || offset < 0 || size <= 0 || offset > HandleSize(data) - size) return 0;
    Handle bytes = HandleFromBytes(static_cast<const uint8_t*>(HandleData(data)) + offset, size);
    if (bytes == nullptr) return 0;
    TakeStillPictureBytes(Self(receiver), bytes);
    return 1;
}

// (CoordRect* out).
QRV_METHOD(StillGetPaintRect) {
    if (a1 != 0) Send(Self(receiver), msgGetRect, a1);
    return 0;
}

QRV_METHOD(StillSetDataChanged) {
    ObjectHandle layer = Self(receiver);
    StillDataChanged(layer) = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    Send(layer, msgSetModified, a1 != 0 ? 1 : 0);
    return 0;
}

QRV_METHOD(StillGetDataChanged) { return StillDataChanged(Self(receiver)); }

QRV_METHOD(StillEditModeChanged) {
    PostRedraw(Self(receiver));
    return 0;
}

QRV_METHOD(StillIsEmpty) { return StillPictureBytes(Self(receiver)) == nullptr ? 1 : 0; }

// (size-only flag, block, position).
QRV_METHOD(StillWriteObjectStream) {
    ObjectHandle layer = Self(receiver);
    Handle bytes = StillPictureBytes(layer);
    int32_t length = bytes != nullptr ? HandleSize(bytes) : 0;
    bool isMarker = length == 0;
    if (isMarker) length = kStillMarkerBytes;
    const int32_t even = (length + 1) & ~1;
    if (a1 != 0) return even;
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    if (block == nullptr || position < 0) return 0;
    // Never written past the block: one too short is grown first.
    if (HandleSize(block) < static_cast<int64_t>(position) + even && ResizeHandle(block, position + even) != kNoError) {
        return 0;
    }
    uint8_t* at = static_cast<uint8_t*>(HandleData(block)) + position;
    if (isMarker) {
        WriteBe32(at, ClassIdOf(layer));
    } else {
        std::memcpy(at, HandleData(StillPictureBytes(layer)), static_cast<size_t>(length));
    }
    if (even != length) at[length] = 0;
    return even;
}

QRV_METHOD(StillAnswerZero) { return 0; }

QRV_METHOD(StillGetClassNumber) { return kPaintLayerClassNumber; }

// The new bytes replace the old ones only once they are read in full: a
// cancelled or failed import keeps the picture.
QRV_METHOD(StillImportPictureCommand) {
    ObjectHandle layer = Self(receiver);
    PascalString prompt;
    GetIndexedString(prompt, kProgramStringList, kChoosePictureItem);
    const uint8_t empty[1] = {0};
    SetFileDialogPromptFlag(true);
    SetParameterTexts(prompt, empty, empty, empty);
    FileDialogReply reply{};
    if (!gFileAsker(kNoTypeFilter, nullptr, reply) || reply.path[0] == 0) return 0;
    Handle bytes = ReadWholeFile(reply.path);
    if (bytes == nullptr) return 0;
    TakeStillPictureBytes(layer, bytes);
    return 0;
}

ClassRecord* CreateStillLayerClass(uint32_t classCode, uint16_t extraRecordBytes, uint16_t instanceBytes,
                                   const StillHandler* handlers, size_t handlerCount) {
    ClassRecord* rectView = LookUpClass(kRectViewClassCode);
    if (rectView == nullptr) return nullptr;
    ClassRecord* record =
        CreateClass(classCode, kRectViewClassCode, static_cast<uint16_t>(rectView->recordSize + extraRecordBytes),
                    kStillMethodHint, instanceBytes);
    if (record == nullptr) return nullptr;
    for (size_t index = 0; index < handlerCount; ++index) {
        if (!AddMethod(record, handlers[index].selector, handlers[index].handler)) return nullptr;
    }
    return record;
}
