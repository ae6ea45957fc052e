// stack/picture_layer_standin.cpp: a stand-in for the picture layers 'BMAP',
// 'MPEG' and 'DYUV' of cards and backgrounds. It keeps the stream it read
// byte for byte and writes it back unchanged, holds a colour depth code and
// a data-changed flag, and draws nothing.
// The program registers the paint layers' own classes; the document model's
// own tests, which cannot reach them, take this one for all three.
#include <cstring>

#include "stack/stack_internal.h"

namespace {

// Builds a rect view subclass whose content is one Handle of raw bytes, and handles swapping such
// layers in and out of their owner. RegisterPictureLayerClass binds the handlers to their
// selectors, so it has to run before a layer can answer them. Stored bytes come in through
// ReadPictureLayerChunk, which finds or makes a layer and sends it msgReadObjectStream;
// msgWriteObjectStream copies them out again. The dataChanged and modified flags, set by the
// handlers and by conversion, feed PictureLayerToBeStored.
constexpr uint16_t kLayerMethodHint = 16;

ObjectHandle Self(void* receiver) { return static_cast<ObjectHandle>(receiver); }

// The method is looked up in the rect view class, not in the receiver's own, so an overriding
// handler can reach its base behaviour. A plain Send of msgDispose from LayerDispose would arrive
// in LayerDispose again.
intptr_t SendToRectView(void* receiver, Selector selector, intptr_t a1 = 0) {
    return MethodOfClassId(0, kRectViewClassCode, selector)(receiver, selector, a1, 0, 0, 0, 0, 0, 0, 0);
}

int16_t DefaultDepth(uint32_t classCode) {
    if (classCode == kDyuvClassCode) return kColorDepthDyuv;
    if (classCode == kMpegClassCode) return kColorDepthMpeg;
    return kColorDepth256;
}

// When the allocation fails the fields are still filled in, with a null stream. NewPictureLayer
// relies on that null to notice the failure, as it doesn't see this answer.
QRV_METHOD(LayerInit) {
    SendToRectView(receiver, msgInit);
    Handle stream = AllocateHandle(0);
    PictureLayerObject* layer = PictureLayerOf(Self(receiver));
    layer->stream = stream;
    layer->colorDepth = DefaultDepth(ClassIdOf(Self(receiver)));
    layer->dataChanged = 0;
    HeaderOf(Self(receiver))->objectNumber = kPictureLayerNumber;
    return stream != nullptr ? 0 : kMemNotEnough;
}

QRV_METHOD(LayerDispose) {
    Handle stream = PictureLayerOf(Self(receiver))->stream;
    // The field is cleared before the free, so the base's dispose can't meet a freed handle
    // through it.
    PictureLayerOf(Self(receiver))->stream = nullptr;
    if (stream != nullptr) FreeHandle(stream);
    return SendToRectView(receiver, msgDispose);
}

// (block, position, length): the stream becomes a copy of the bytes.
QRV_METHOD(LayerReadObjectStream) {
    auto block = reinterpret_cast<Handle>(a1);
    auto position = static_cast<int32_t>(a2);
    auto length = static_cast<int32_t>(a3);
    // The sum is widened to 64 bits because position 2147483647 plus length 1 would overflow 32.
    // Length 0 at the very end of the block passes and gives an empty stream. A bad range answers
    // 0 and leaves the old stream in place.
    if (block == nullptr || position < 0 || length < 0 || static_cast<int64_t>(position) + length > HandleSize(block)) {
        return 0;
    }
    // The copy is made before the old stream is let go, so running out of memory loses nothing.
    Handle copy = CopyBlockBytes(block, position, length);
    if (copy == nullptr) return kMemNotEnough;
    Handle old = PictureLayerOf(Self(receiver))->stream;
    PictureLayerOf(Self(receiver))->stream = copy;
    if (old != nullptr) FreeHandle(old);
    return length;
}

// (measure-only flag, block, position): answers the stream's length.
QRV_METHOD(LayerWriteObjectStream) {
    auto block = reinterpret_cast<Handle>(a2);
    auto position = static_cast<int32_t>(a3);
    Handle stream = PictureLayerOf(Self(receiver))->stream;
    int32_t size = stream != nullptr ? HandleSize(stream) : 0;
    // Measuring returns before the block is touched, so the block matters only for a real write of
    // at least one byte.
    if (a1 != 0 || size == 0) return size;
    if (!ReservePartBlock(block, static_cast<int64_t>(position) + size)) return 0;
    // The stream and both data pointers are fetched after the reserve, so none is held across a
    // call that may resize the block.
    stream = PictureLayerOf(Self(receiver))->stream;
    MoveBytes(HandleData(stream), static_cast<uint8_t*>(HandleData(block)) + position, size);
    return size;
}

QRV_METHOD(LayerGetColorDepth) { return PictureLayerOf(Self(receiver))->colorDepth; }

// Changes only the code and the header's modified flag: the bytes, the class and dataChanged stay
// as they are.
QRV_METHOD(LayerSetColorDepth) {
    PictureLayerOf(Self(receiver))->colorDepth = static_cast<int16_t>(a1);
    HeaderOf(Self(receiver))->modified = 1;
    return 0;
}

QRV_METHOD(LayerSetDataChanged) {
    // Reduced to 0 or 1 before narrowing; a plain cast to uint8_t would turn 256 into 0.
    auto flag = static_cast<uint8_t>(a1 != 0 ? 1 : 0);
    PictureLayerOf(Self(receiver))->dataChanged = flag;
    // Both flags move together, so sending 0 also wipes a modified mark left by
    // LayerSetColorDepth.
    HeaderOf(Self(receiver))->modified = flag;
    return 0;
}

QRV_METHOD(LayerGetDataChanged) { return PictureLayerOf(Self(receiver))->dataChanged; }

QRV_METHOD(LayerGetObjectSize) {
    Handle stream = PictureLayerOf(Self(receiver))->stream;
    return SendToRectView(receiver, msgGetObjectSize) + (stream != nullptr ? HandleSize(stream) : 0);
}

QRV_METHOD(AnswerZero) { return 0; }

}  // namespace

// Every code other than the DYUV and MPEG ones, unknown codes included, falls to the bitmap class.
uint32_t PictureClassForDepth(int16_t depthCode) {
    if (depthCode == kColorDepthDyuv) return kDyuvClassCode;
    if (depthCode == kColorDepthMpeg) return kMpegClassCode;
    return kBitmapClassCode;
}

namespace {

// Both "color256" and "256" are read as kColorDepth256, but that code is written as "color256",
// the earlier entry.
struct DepthName {
    const char* name;
    int16_t code;
};
// The first name of a code is the one a depth reads as.
constexpr DepthName kDepthNames[] = {
    {"blackwhite", kColorDepthBlackWhite}, {"color256", kColorDepth256}, {"color16", kColorDepth16},
    {"thousands", kColorDepthThousands},   {"millions", kColorDepthMillions}, {"dyuv", kColorDepthDyuv},
    {"mpeg", kColorDepthMpeg},             {"256", kColorDepth256},       {"16", kColorDepth16},
};

}  // namespace

int16_t ColorDepthFromName(const uint8_t* name) {
    if (name == nullptr) return -1;
    for (const DepthName& entry : kDepthNames) {
        auto length = static_cast<uint8_t>(std::strlen(entry.name));
        // The name is a Pascal string with its length in byte 0. Comparing lengths first demands a
        // whole match, so "16" does not match the tail of "color16".
        if (name[0] == length && EqualTextFolded(name + 1, reinterpret_cast<const uint8_t*>(entry.name), length)) {
            return entry.code;
        }
    }
    return -1;
}

// A code not in the table leaves an empty string. The buffer must have room for the limit of 256
// passed below.
void ColorDepthName(int16_t depthCode, uint8_t* name) {
    name[0] = 0;
    for (const DepthName& entry : kDepthNames) {
        if (entry.code == depthCode) {
            CToPascalLimited(entry.name, name, 256);
            return;
        }
    }
}

ObjectHandle NewPictureLayer(uint32_t classCode, ObjectHandle owner, const CoordRect& rect) {
    ObjectHandle layer = NewObject(classCode);
    if (layer == nullptr) return nullptr;
    // The still-picture layers start without bytes; only the paint layer's
    // world tells of a failed msgInit.
    if (classCode == kBitmapClassCode && PictureLayerOf(layer)->stream == nullptr) {
        // Disposing through the message lets the layer's own handler and its base release what was
        // set up.
        Send(layer, msgDispose);
        return nullptr;
    }
    RectViewOf(layer)->bounds = rect;
    EventHandlerOf(layer)->owner = owner;
    HeaderOf(layer)->objectNumber = kPictureLayerNumber;
    return layer;
}

// Answers the layer in use afterwards, which is the old one when nothing had to change or the new
// one couldn't be made. For example, a bitmap layer asked for kColorDepthThousands is kept, while
// kColorDepthMpeg replaces it.
ObjectHandle ConvertPictureLayer(ObjectHandle* layerHolder, int16_t depthCode) {
    if (layerHolder == nullptr) return nullptr;
    ObjectHandle old = *layerHolder;
    uint32_t target = PictureClassForDepth(depthCode);
    // A layer is never converted to DYUV here; the holder stays as it is.
    if (target == kDyuvClassCode) return old;
    if (IsLiveObject(old) && ClassIdOf(old) == target) return old;
    CoordRect rect{};
    ObjectHandle owner = nullptr;
    if (IsLiveObject(old)) {
        rect = RectViewOf(old)->bounds;
        owner = EventHandlerOf(old)->owner;
    }
    ObjectHandle layer = NewPictureLayer(target, owner, rect);
    if (layer == nullptr) return old;
    if (IsLiveObject(old)) {
        // The new layer takes over the old one's identity and its place in the handler chain, but
        // not its picture bytes.
        const RootHeader* from = HeaderOf(old);
        RootHeader* to = HeaderOf(layer);
        to->kind = from->kind;
        to->subKind = from->subKind;
        to->stackNumber = from->stackNumber;
        to->id = from->id;
        to->objectNumber = from->objectNumber;
        EventHandlerOf(layer)->nextHandler = EventHandlerOf(old)->nextHandler;
        EventHandlerOf(layer)->active = EventHandlerOf(old)->active;
    }
    // Marked as changed so that PictureLayerToBeStored answers true for it. The holder is then
    // switched before the old layer is disposed, so it doesn't point at a dead object.
    Send(layer, msgSetDataChanged, 1);
    *layerHolder = layer;
    if (IsLiveObject(old)) Send(old, msgDispose);
    return layer;
}

// Owner and layerHolder must not be null, as both are used unchecked. If the read fails, the layer
// stays in the holder.
bool ReadPictureLayerChunk(ObjectHandle owner, ObjectHandle* layerHolder, uint32_t classCode, Handle block,
                           int32_t position, int32_t length) {
    ObjectHandle layer = *layerHolder;
    if (IsLiveObject(layer) && ClassIdOf(layer) != classCode) {
        *layerHolder = nullptr;
        Send(layer, msgDispose);
        layer = nullptr;
    }
    if (!IsLiveObject(layer)) {
        layer = NewPictureLayer(classCode, owner, RectViewOf(owner)->bounds);
        if (layer == nullptr) return false;
        *layerHolder = layer;
    }
    // Repeated for a reused layer too, so its bounds and numbers follow the owner's present ones.
    RectViewOf(layer)->bounds = RectViewOf(owner)->bounds;
    EventHandlerOf(layer)->owner = owner;
    HeaderOf(layer)->objectNumber = kPictureLayerNumber;
    HeaderOf(layer)->stackNumber = HeaderOf(owner)->stackNumber;
    HeaderOf(layer)->id = HeaderOf(owner)->id;
    if (Send(layer, msgReadObjectStream, block, position, length) < 0) return false;
    // Comes after the read because the bytes now match the stored ones, so neither flag should ask
    // for a new save.
    Send(layer, msgSetDataChanged, 0);
    return true;
}

bool PictureLayerToBeStored(ObjectHandle layer, uint8_t pictureStored) {
    // A nonzero pictureStored settles the answer without sending the layer anything.
    return pictureStored != 0 || Send(layer, msgGetDataChanged) != 0 || Send(layer, msgGetModified) != 0;
}

// The same handlers serve whichever code is given; LayerInit tells the classes apart by the
// receiver's class id.
ClassRecord* RegisterPictureLayerClass(uint32_t classCode) {
    ClassRecord* record =
        CreateClass(classCode, kRectViewClassCode, sizeof(ClassRecord), kLayerMethodHint, sizeof(PictureLayerObject));
    if (record == nullptr) return nullptr;
    const struct {
        Selector selector;
        MethodHandler handler;
    } methods[] = {
        {msgInit, LayerInit},
        {msgDispose, LayerDispose},
        {msgReadObjectStream, LayerReadObjectStream},
        {msgWriteObjectStream, LayerWriteObjectStream},
        {msgGetColorDepth, LayerGetColorDepth},
        {msgSetColorDepth, LayerSetColorDepth},
        {msgSetDataChanged, LayerSetDataChanged},
        {msgGetDataChanged, LayerGetDataChanged},
        {msgGetObjectSize, LayerGetObjectSize},
        {msgImportFile, AnswerZero},
        {msgDraw, AnswerZero},
    };
    for (const auto& method : methods) {
        if (!AddMethod(record, method.selector, method.handler)) return nullptr;
    }
    return record;
}
