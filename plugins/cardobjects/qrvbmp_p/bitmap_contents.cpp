// plugins/cardobjects/qrvbmp_p/bitmap_contents.cpp: the picture moved in and
// out: as the layer's object stream, as a script value, as the part's 'data'
// chunk (a four-character kind, then the layer's stream), and as 'DBMP'
// files (a 16-byte header holding the chunk version as counted decimal
// digits, zero-filled, then the chunk) and bare 'DCPT' streams. Outside
// input is read within its bounds: a header or kind the bytes do not hold
// changes nothing, and a file whose picture the layer finds damaged leaves
// the picture it had.
#include <cstring>

#include "plugins/cardobjects/qrvbmp_p/bitmap_object.h"

namespace qrvbmp {
namespace {

int32_t Argument(intptr_t unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit)); }

intptr_t LayerOf(intptr_t object) { return FieldsOf(object)->paintLayer; }

int32_t HandleSize(intptr_t object, intptr_t handle) {
    return handle != 0 ? static_cast<int32_t>(PluginCall(object, kHostHandleSize, handle)) : 0;
}

uint8_t* BytesOf(intptr_t handle) { return *reinterpret_cast<uint8_t**>(handle); }

// The layer's answer to the last stream read: negative for damage.
intptr_t gLastStreamAnswer = 0;

// The picture as it was before an import, to put back when the file was
// damaged.
struct PictureCopy {
    int16_t depth;
    intptr_t stream;
};

PictureCopy CopyPicture(intptr_t object) {
    const intptr_t layer = LayerOf(object);
    PictureCopy copy{static_cast<int16_t>(SendTo(object, layer, msgGetColorDepth)), 0};
    const intptr_t length = SendTo(object, layer, msgWriteObjectStream, 1, 0, 0);
    copy.stream = PluginCall(object, kHostAllocateHandle, length > 0 ? length : 0);
    if (copy.stream != 0 && length > 0) SendTo(object, layer, msgWriteObjectStream, 0, copy.stream, 0);
    return copy;
}

void DropCopy(intptr_t object, const PictureCopy& copy) {
    if (copy.stream != 0) PluginCall(object, kHostFreeHandle, copy.stream);
}

// Answers false, the old picture back, when the layer found the file damaged.
bool KeepOrRestore(intptr_t object, const PictureCopy& copy) {
    const bool damaged = gLastStreamAnswer < 0;
    if (damaged && copy.stream != 0) {
        if (static_cast<int16_t>(SendTo(object, LayerOf(object), msgGetColorDepth)) != copy.depth) {
            ChangeLayerDepth(object, copy.depth);
        }
        Send(object, msgReadObjectStream, copy.stream, 0, HandleSize(object, copy.stream));
    }
    DropCopy(object, copy);
    return !damaged;
}

void SetBounds(intptr_t object, int16_t width, int16_t height) {
    BitmapRect bounds = RectOf(object);
    bounds.right = static_cast<int16_t>(bounds.left + width);
    bounds.bottom = static_cast<int16_t>(bounds.top + height);
    Send(object, msgSetRect, Unit(&bounds));
}

}  // namespace

// (block, position, length)
QRV_PLUGIN_HANDLER(BitmapReadObjectStream) {
    const intptr_t object = Self(receiver);
    DrawingBatch(object, true);
    const intptr_t answer = SendTo(object, LayerOf(object), selector, a1, a2, a3, a4, a5, a6);
    DrawingBatch(object, false);
    PluginCall(object, kHostPostAllChanges, object);
    gLastStreamAnswer = answer;
    return answer;
}

QRV_PLUGIN_HANDLER(BitmapForwardToLayer) {
    const intptr_t object = Self(receiver);
    return SendTo(object, LayerOf(object), selector, a1, a2, a3, a4, a5, a6);
}

// (chunk list, value)
QRV_PLUGIN_HANDLER(BitmapGetContents) {
    const intptr_t object = Self(receiver);
    const intptr_t length = Send(object, msgWriteObjectStream, 1, 0, 0);
    const intptr_t handle = PluginCall(object, kHostAllocateHandle, length > 0 ? length : 0);
    if (handle == 0) return 0;
    if (length > 0) Send(object, msgWriteObjectStream, 0, handle, 0);
    PluginCall(object, kHostSetValueTextHandle, handle, 0, 0, a2, 1);
    return 1;
}

// (put mode, chunk list, value)
QRV_PLUGIN_HANDLER(BitmapPutContents) {
    const intptr_t object = Self(receiver);
    intptr_t text = 0, companion = 0, container = 0;
    PluginCall(object, kHostGetValueTextHandle, a3, Unit(&text), Unit(&companion), Unit(&container));
    if (text == 0) return 1;
    Send(object, msgReadObjectStream, text, 0, HandleSize(object, text));
    Send(object, msgSetDataChanged, 1);
    if ((FieldsOf(object)->sizeFlags & kAutoResizeBit) != 0) {
        Send(object, msgFitToPicture);
        Send(object, msgReadObjectStream, text, 0, HandleSize(object, text));
    }
    return 1;
}

// (tag, measure only, block, position, out version)
QRV_PLUGIN_HANDLER(BitmapGetChunk) {
    const intptr_t object = Self(receiver);
    if (static_cast<uint32_t>(a1) != kDataTag) {
        return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    const intptr_t layer = LayerOf(object);
    const uint32_t kind = SendTo(object, layer, msgGetColorDepth) == kDepthDyuv ? kDyuvKind : kBitmapKind;
    const int32_t at = Argument(a4);
    if (a2 == 0) {
        if (a3 == 0 || at < 0) return 0;
        const int64_t end = int64_t{at} + 4;
        if (HandleSize(object, a3) < end && PluginCall(object, kHostResizeHandle, a3, static_cast<int32_t>(end)) != 0) {
            return 0;
        }
        uint8_t bytes[4];
        PluginWriteBe32(bytes, kind);
        PluginCall(object, kHostMoveBytes, Unit(bytes), Unit(BytesOf(a3) + at), 4);
    }
    const intptr_t stream = SendTo(object, layer, msgWriteObjectStream, a2, a3, at + 4);
    if (a5 != 0) *reinterpret_cast<int32_t*>(a5) = kChunkVersion;
    return 4 + (stream > 0 ? stream : 0);
}

// (tag, block, position, length, version)
QRV_PLUGIN_HANDLER(BitmapSetChunk) {
    const intptr_t object = Self(receiver);
    const auto tag = static_cast<uint32_t>(a1);
    if (tag != kDataTag && tag != kDyuvKind && tag != kBitmapKind) {
        return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    }
    int32_t at = Argument(a3);
    int32_t length = Argument(a4);
    if (a2 == 0 || at < 0 || length < 0 || int64_t{at} + length > HandleSize(object, a2)) return 0;
    uint32_t kind = tag;
    if (tag == kDataTag && length > 0) {
        // A kind the chunk does not hold is damage: nothing is read.
        if (length < 4) return 0;
        kind = PluginReadBe32(BytesOf(a2) + at);
        at += 4;
        length -= 4;
    }
    ChangeLayerDepth(object, kind == kDyuvKind ? kDepthDyuv : kDepthColor256);
    Send(object, msgReadObjectStream, a2, at, length);
    return a4;
}

// (path, file type, measure only, block)
QRV_PLUGIN_HANDLER(BitmapExportFile) {
    const intptr_t object = Self(receiver);
    int32_t version = 0;
    const intptr_t length = Send(object, msgGetChunk, kDataTag, a3, a4, 0, Unit(&version));
    if (a3 != 0) return length;
    uint8_t header[kExportHeaderSize] = {0};
    PluginCall(object, kHostIntegerToText, version, Unit(header));
    PluginCall(object, kHostInsertIntoHandle, a4, 0, kExportHeaderSize, Unit(header));
    return 0;
}

// (path, file type, block, offset, length, target)
QRV_PLUGIN_HANDLER(BitmapImportFile) {
    const intptr_t object = Self(receiver);
    const auto type = static_cast<uint32_t>(a2);
    if (type == kBareStreamFileType) {
        const int32_t size = HandleSize(object, a3);
        const int32_t at = Argument(a4);
        if (a3 == 0 || at < 0 || at > size) return 0;
        const PictureCopy copy = CopyPicture(object);
        gLastStreamAnswer = 0;
        Send(object, msgReadObjectStream, a3, at, size - at);
        if (!KeepOrRestore(object, copy)) return 0;
        Send(object, msgSetDataChanged, 1);
        return 1;
    }
    if (type == kChunkFileType) {
        // A file too short for its header is refused.
        if (a3 == 0 || HandleSize(object, a3) < kExportHeaderSize) return 0;
        const uint8_t* header = BytesOf(a3);
        int32_t version = 0;
        const uint8_t count = header[0] < kExportHeaderSize ? header[0] : kExportHeaderSize - 1;
        PluginCall(object, kHostTextToInteger, Unit(header + 1), count, Unit(&version));
        PluginCall(object, kHostDeleteFromHandle, a3, 0, kExportHeaderSize);
        const PictureCopy copy = CopyPicture(object);
        gLastStreamAnswer = 0;
        Send(object, msgSetChunk, kDataTag, a3, 0, HandleSize(object, a3), version);
        return KeepOrRestore(object, copy) ? 1 : 0;
    }
    return SendTo(object, LayerOf(object), msgImportFile, a1, a2, a3, a4, a5, a6);
}

QRV_PLUGIN_HANDLER(BitmapFitToPicture) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    if (!RespondsTo(object, layer, msgGetPictureBounds)) return 0;
    BitmapRect picture{0, 0, 0, 0};
    SendTo(object, layer, msgGetPictureBounds, Unit(&picture));
    if (Plgr(object, kPlgrRectIsEmpty, Unit(&picture)) != 0) return 0;
    SetBounds(object, picture.right, picture.bottom);
    return 0;
}

// (picture rectangle)
QRV_PLUGIN_HANDLER(BitmapPrepareImportedPicture) {
    const intptr_t object = Self(receiver);
    const intptr_t layer = LayerOf(object);
    if (RespondsTo(object, layer, msgErasePaintRegion)) {
        BitmapRect whole{0, 0, 0, 0};
        SendTo(object, layer, msgGetRect, Unit(&whole));
        whole = BitmapRect{0, 0, static_cast<int16_t>(whole.bottom - whole.top),
                           static_cast<int16_t>(whole.right - whole.left)};
        SendTo(object, layer, msgErasePaintRegion, Unit(&whole));
    }
    if ((FieldsOf(object)->sizeFlags & kAutoResizeBit) != 0 && a1 != 0) {
        const auto& picture = *reinterpret_cast<const BitmapRect*>(a1);
        SetBounds(object, static_cast<int16_t>(picture.right - picture.left),
                  static_cast<int16_t>(picture.bottom - picture.top));
    }
    return 0;
}

}  // namespace qrvbmp
