// paint/layer_stored_form.cpp: the paint layer's pixels as its owner stores
// them in a stack record (the chunk tagged 'BMAP').
//   OFFSET   SIZE     FIELD
//      0       1      1 when the layer has no mask, 0 when it has one
//      1       1      0
//      2    14 + L1   the picture block
//   16 + L1 14 + L2   the mask block, only when byte 0 is 0
// A block:
//      0       1      depth code (0 1 bit, 1 8 bits, 3 4 bits, 4 16 bits,
//                     5 24 bits); the reader takes the low four bits, and a
//                     set top bit marks pixels held only compressed
//      1       1      0
//      2       8      content rectangle: top, left, bottom, right (signed)
//     10       4      L, the length of the compressed pixels
//     14       L      the world's compressed pixels as its compression makes
//                     them; L is 0 for a world without pixels
// Numbers are big-endian. The measure answers the size rounded up to an even
// number; the bytes are written without the filler.
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

int16_t SignedBe16(const uint8_t* address) { return static_cast<int16_t>(ReadBe16(address)); }

int32_t BlockSize(Handle world) {
    CompressOffscreenWorld(world);
    return kPaintBitmapHeaderBytes + CompressedPixelsSize(world);
}

// The block at offset of the handle, which holds it already; answers the
// offset after it.
int32_t WritePaintBitmapBlock(Handle world, Handle block, int32_t offset) {
    uint8_t header[kPaintBitmapHeaderBytes] = {};
    CoordRect content{};
    int16_t depthCode = 0;
    int32_t end = WriteOffscreenWorldPixels(world, block, offset + kPaintBitmapHeaderBytes, &content, &depthCode,
                                            false, true);
    int32_t length = end > 0 ? end - offset - kPaintBitmapHeaderBytes : 0;
    // Pixels held only compressed keep their mark.
    header[0] = static_cast<uint8_t>((depthCode & 0x0F) | (WorldState(world) == kWorldPinned ? 0x80 : 0));
    WriteBe16(header + 2, static_cast<uint16_t>(content.top));
    WriteBe16(header + 4, static_cast<uint16_t>(content.left));
    WriteBe16(header + 6, static_cast<uint16_t>(content.bottom));
    WriteBe16(header + 8, static_cast<uint16_t>(content.right));
    WriteBe32(header + 10, static_cast<uint32_t>(length));
    MoveBytes(header, static_cast<uint8_t*>(HandleData(block)) + offset, kPaintBitmapHeaderBytes);
    return offset + kPaintBitmapHeaderBytes + length;
}

struct StoredBlock {
    int16_t depthCode;  // negative: held only compressed
    CoordRect content;
    int32_t pixelsOffset;
    int32_t length;
};

// The block's header at offset, with its pixels, must lie before end.
bool ReadBlockHeader(const uint8_t* bytes, int32_t offset, int32_t end, StoredBlock* out) {
    if (offset < 0 || end - offset < kPaintBitmapHeaderBytes) return false;
    const uint8_t* header = bytes + offset;
    out->depthCode = static_cast<int16_t>(static_cast<int8_t>(header[0]));
    out->content = {SignedBe16(header + 2), SignedBe16(header + 4), SignedBe16(header + 6), SignedBe16(header + 8)};
    uint32_t length = ReadBe32(header + 10);
    out->pixelsOffset = offset + kPaintBitmapHeaderBytes;
    if (length > static_cast<uint32_t>(end - out->pixelsOffset)) return false;
    out->length = static_cast<int32_t>(length);
    return true;
}

void LoadBlock(Handle block, const StoredBlock& stored, Handle world) {
    // The world takes the low four bits as the depth and a negative code as
    // pixels held only compressed.
    SetWorldStoredPixels(block, stored.pixelsOffset, stored.length, stored.depthCode, &stored.content, world);
}

void EmptyWorld(Handle world, int16_t depthCode) {
    const CoordRect none{0, 0, 0, 0};
    SetWorldStoredPixels(nullptr, 0, 0, depthCode, &none, world);
}

}  // namespace

int32_t MeasurePaintLayer(ObjectHandle layer) {
    int32_t size = 2 + BlockSize(PaintLayerOf(layer)->picture);
    Handle mask = PaintLayerOf(layer)->mask;
    if (mask != nullptr) size += BlockSize(mask);
    return (size + 1) & ~1;
}

int32_t WritePaintLayer(ObjectHandle layer, Handle block, int32_t offset) {
    int32_t size = MeasurePaintLayer(layer);
    if (block == nullptr || offset < 0) return 0;
    // The blocks are written into room made beforehand, never past it.
    if (HandleSize(block) < static_cast<int64_t>(offset) + size &&
        ResizeHandle(block, offset + size) != kNoError) {
        return 0;
    }
    Handle mask = PaintLayerOf(layer)->mask;
    auto* bytes = static_cast<uint8_t*>(HandleData(block));
    bytes[offset] = mask == nullptr ? kStoredNoMask : 0;
    bytes[offset + 1] = 0;
    int32_t at = WritePaintBitmapBlock(PaintLayerOf(layer)->picture, block, offset + 2);
    mask = PaintLayerOf(layer)->mask;
    if (mask != nullptr) at = WritePaintBitmapBlock(mask, block, at);
    // The even measure's filler is part of the chunk: it must not be
    // whatever the block held.
    if (at < offset + size) static_cast<uint8_t*>(HandleData(block))[at] = 0;
    return size;
}

ErrorCode ReadPaintLayer(ObjectHandle layer, Handle block, int32_t offset, int32_t length) {
    Handle picture = PaintLayerOf(layer)->picture;
    ErrorCode code = kNoError;
    if (block != nullptr && length > 0) {
        // The form has no length of its own: the chunk's end bounds it.
        int64_t end64 = std::min<int64_t>(static_cast<int64_t>(offset) + length, HandleSize(block));
        auto end = static_cast<int32_t>(end64);
        const auto* bytes = static_cast<const uint8_t*>(HandleData(block));
        StoredBlock stored{};
        StoredBlock storedMask{};
        bool hasMask = offset >= 0 && offset < end && bytes[offset] == 0;
        bool isWhole = offset >= 0 && end - offset >= 2 && ReadBlockHeader(bytes, offset + 2, end, &stored);
        if (isWhole && hasMask) {
            isWhole = ReadBlockHeader(bytes, stored.pixelsOffset + stored.length, end, &storedMask);
        }
        if (!isWhole) {
            // A form that runs past its chunk is damage: nothing of it is taken.
            EmptyWorld(picture, OffscreenWorldDepth(picture));
            EmptyWorld(PaintLayerOf(layer)->mask, 0);
            code = kImageTruncated;
        } else {
            if (!hasMask) Send(layer, msgDropPaintMask);
            LoadBlock(block, stored, PaintLayerOf(layer)->picture);
            if (hasMask) {
                if (PaintLayerOf(layer)->mask == nullptr) {
                    Handle mask = NewOffscreenWorld();
                    PaintLayerOf(layer)->mask = mask;
                }
                LoadBlock(block, storedMask, PaintLayerOf(layer)->mask);
            }
        }
    } else {
        EmptyWorld(picture, OffscreenWorldDepth(picture));
        EmptyWorld(PaintLayerOf(layer)->mask, 0);
    }
    CoordRect bounds;
    if (PaintLayerOf(layer)->options & kLayerStretched) {
        GetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds);
    } else {
        const CoordRect& own = RectViewOf(layer)->bounds;
        bounds = {0, 0, static_cast<int16_t>(own.bottom - own.top), static_cast<int16_t>(own.right - own.left)};
    }
    SetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds, kDepthRequested);
    SetOffscreenWorldBounds(PaintLayerOf(layer)->mask, &bounds, kDepthBlackWhite);
    return code;
}
