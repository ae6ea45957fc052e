// graphics/worlds/world_pixels.cpp: a world's compressed copy. Rows move between
// the bitmap and the compressor through a work buffer:
//   OFFSET      SIZE                   CONTENT
//   0           headerSize             slack the compressed stream is written into
//   headerSize  height x rowBytes      the rows of alignedBounds at the work depth
//   ...         8                      spare
// headerSize = 2 x ((height + 3) rounded down to 4) + 2 x (rowBytes + 4), so
// the stream, written from the start while the rows behind it are read,
// never overtakes them. Rows read from the bitmap are top row first; rows
// decoded for the bitmap are bottom-up, as DIBs store them.
#include <cstring>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/memory/verify.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/ports/region.h"
#include "graphics/worlds/world_compression.h"
#include "graphics/worlds/world_internal.h"

namespace {

// Set while CompressOffscreenWorld runs: the purge callback then leaves
// every world alone.
bool isCompressing = false;
// The world list's index the purge callback handled last.
int32_t purgeCursor = 0;

int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }
int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }

// White pixels of the work depth, as they lie in memory.
constexpr uint8_t kWhite16[2] = {0x7F, 0xFF};
constexpr uint8_t kWhite32[4] = {0x00, 0xFF, 0xFF, 0xFF};

void FillUnits(uint8_t* bytes, int32_t count, const uint8_t* unit, int32_t unitBytes) {
    for (int32_t i = 0; i + unitBytes <= count; i += unitBytes) std::memcpy(bytes + i, unit, static_cast<size_t>(unitBytes));
}

// The bitmap's rows after the leading area of compressedPixels, which is
// made or resized to the work buffer's size; answers the handle's size, 0
// without a bitmap or width.
int32_t DumpWorldPixels(Handle world) {
    if (!WorldData(world)->compressedPixels) WorldData(world)->compressedPixels = AllocateHandle(0);
    int32_t size = WorldWorkBufferSize(world);
    OffscreenWorld* data = WorldData(world);
    if (!data->compressedPixels || ResizeHandle(data->compressedPixels, size) != kNoError) return 0;
    data = WorldData(world);
    return DumpPixelBitsRows(&data->pixelBits, data->compressedPixels, DepthBits(data->usedDepth),
                             data->alignedBounds, data->headerSize, 0);
}

}  // namespace

void ResetWorldPurgeCursor() { purgeCursor = 0; }

bool WorldHasUsableCopy(Handle world) {
    Handle copy = WorldData(world)->compressedPixels;
    return copy && HandleSize(copy) > 0;
}

void FreeWorldCopy(Handle world) {
    OffscreenWorld* data = WorldData(world);
    if (data->compressedPixels) FreeHandle(data->compressedPixels);
    WorldData(world)->compressedPixels = nullptr;
}

int32_t RepackRgbRows(uint8_t* rows, int32_t rowBytes, int32_t height) {
    int32_t pixels = rowBytes / 3 * height;
    // Backwards, so that no pixel is overwritten before it is read.
    for (int32_t i = pixels - 1; i >= 0; --i) {
        uint8_t blue = rows[3 * i];
        uint8_t green = rows[3 * i + 1];
        uint8_t red = rows[3 * i + 2];
        rows[4 * i] = 0;
        rows[4 * i + 1] = red;
        rows[4 * i + 2] = green;
        rows[4 * i + 3] = blue;
    }
    return rowBytes + rowBytes / 3;
}

void ExpandWorldPixels(Handle world) {
    ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
    if (!WorldHasUsableCopy(world)) return;
    ComputeAlignedBounds(world);
    int32_t size = WorldWorkBufferSize(world);
    Handle buffer = AllocateHandle(size);
    if (!buffer) return;
    OffscreenWorld* data = WorldData(world);
    int16_t depth = data->usedDepth;
    int32_t rowBytes = Width(data->alignedBounds) * DepthBits(depth) / 8;
    uint8_t* bytes = static_cast<uint8_t*>(HandleData(buffer));
    if (depth == kDepthThousands) FillUnits(bytes, size, kWhite16, 2);
    if (depth == kDepthMillions) {
        FillUnits(bytes, size, kWhite32, 4);
        rowBytes = rowBytes / 3 * 4;
    }
    PixelRowsTarget target{bytes + data->headerSize, rowBytes, data->alignedBounds};
    CoordRect content = data->contentRect;
    DecompressWorldPixels(data->compressedPixels, &target, &content, data->requestedDepth, depth, false);
    data = WorldData(world);
    StoreRowsIntoPixelBits(buffer, &data->pixelBits, data->alignedBounds, 0, DepthBits(depth), data->headerSize);
    FreeHandle(buffer);
}

void CompressOffscreenWorld(Handle world) {
    if (!world) return;
    OffscreenWorld* data = WorldData(world);
    bool isRaw = data->state == kWorldRaw;
    if (!isRaw && !(data->state == kWorldLive && !WorldHasUsableCopy(world))) return;
    data->requestedDepth = data->usedDepth;
    isCompressing = true;
    CoordRect rect = data->alignedBounds;
    int16_t bitsPerPixel = DepthBits(data->usedDepth);
    int32_t rowBytes = Width(rect) * bitsPerPixel / 8;
    int32_t count = 0;
    if (rowBytes > 0) count = isRaw ? HandleSize(data->compressedPixels) : DumpWorldPixels(world);
    data = WorldData(world);
    data->state = kWorldHeld;
    int32_t result = 0;
    if (count > 0) {
        Handle copy = data->compressedPixels;
        bool wasLocked = (GetHandleFlags(copy) & kHandleLocked) != 0;
        LockHandle(copy);
        uint8_t* block = static_cast<uint8_t*>(HandleData(copy));
        uint8_t* rows = block + data->headerSize;
        if (bitsPerPixel == 24) rowBytes = RepackRgbRows(rows, rowBytes, Height(rect));
        result = CompressPixelRows(rows, block, rowBytes, bitsPerPixel, &rect);
        if (!wasLocked) UnlockHandle(copy);
    }
    data = WorldData(world);
    if (result <= 0) {
        FreeWorldCopy(world);
        RectZero(&WorldData(world)->contentRect);
    } else {
        data->contentRect = rect;
        ResizeHandle(data->compressedPixels, result);
    }
    isCompressing = false;
}

void DiscardWorldBackup(Handle world) {
    if (!world) return;
    uint8_t state = WorldData(world)->state;
    if (state == kWorldHeld || state == kWorldPinned) return;
    FreeWorldCopy(world);
}

int32_t CompressedPixelsSize(Handle world) {
    if (!world || !WorldData(world)->compressedPixels) return 0;
    return HandleSize(WorldData(world)->compressedPixels);
}

bool WorldHasStoredPixels(Handle world) {
    if (!world) return false;
    CompressOffscreenWorld(world);
    return CompressedPixelsSize(world) > 0;
}

int32_t WriteOffscreenWorldPixels(Handle world, Handle handle, int32_t offset, CoordRect* outRect,
                                  int16_t* outDepthCode, bool sizeOnly, bool noGrow) {
    if (!world) return 0;
    if (!sizeOnly && outDepthCode) *outDepthCode = 0;
    CompressOffscreenWorld(world);
    int32_t size = CompressedPixelsSize(world);
    if (size == 0) {
        if (!sizeOnly) {
            if (outRect) *outRect = WorldData(world)->contentRect;
            if (outDepthCode) *outDepthCode = WorldData(world)->requestedDepth;
        }
        return 0;
    }
    if (sizeOnly) return size;
    if (outRect) *outRect = WorldData(world)->contentRect;
    if (outDepthCode) *outDepthCode = WorldData(world)->requestedDepth;
    // 0 would read as an empty world: a handle that cannot grow answers its error.
    if (!noGrow && ResizeHandle(handle, offset + size) != kNoError) return kMemNotEnough;
    // Without growing, the caller sized the handle from the size-only pass.
    QRV_VERIFY(offset >= 0 && offset + size <= HandleSize(handle));
    MoveBytes(HandleData(WorldData(world)->compressedPixels), static_cast<uint8_t*>(HandleData(handle)) + offset, size);
    return offset + size;
}

void SetWorldStoredPixels(Handle source, int32_t offset, int32_t size, int16_t depthCode, const CoordRect* rect,
                          Handle world) {
    if (!world || !rect) return;
    CompressOffscreenWorld(world);
    OffscreenWorld* data = WorldData(world);
    data->state = depthCode < 0 ? kWorldPinned : kWorldHeld;
    int16_t requested = static_cast<int16_t>(depthCode & 0x0F);
    data->requestedDepth = static_cast<int8_t>(requested);
    data->usedDepth = static_cast<int8_t>(SupportedDepthCode(requested));
    data->contentRect = *rect;
    // The rectangle comes from a stack file: bounds too large for memory are
    // cut as SetOffscreenWorldBounds cuts them, and the decoder keeps to them.
    data->bounds = ClampWorldRect(*rect, data->usedDepth);
    // A range outside the source block is damage: the world keeps no pixels.
    bool isInSource = source && size > 0 && offset >= 0 && offset <= HandleSize(source) - size;
    if (!isInSource || RectIsEmpty(*rect)) {
        FreeWorldCopy(world);
        return;
    }
    if (!data->compressedPixels) {
        data->compressedPixels = AllocateHandle(size);
        if (!WorldData(world)->compressedPixels) return;
    } else if (ResizeHandle(data->compressedPixels, size) != kNoError) {
        return;
    }
    MoveBytes(static_cast<uint8_t*>(HandleData(source)) + offset, HandleData(WorldData(world)->compressedPixels), size);
}

bool CompressIdleWorld(Handle world) {
    if (isCompressing || !world) return false;
    OffscreenWorld* data = WorldData(world);
    if (!WorldHasUsableCopy(world) || data->compressedPixels == HandleBeingResized()) return false;
    if (data->state != kWorldLive || data->requestedDepth != data->usedDepth || data->lockCount > 0) return false;
    CompressOffscreenWorld(world);
    data = WorldData(world);
    data->state = kWorldHeld;
    // The copy holds the pixels now, so the bitmap's memory goes back at
    // once; the next lock rebuilds it from the copy.
    ReleasePixelBitsBitmap(&data->pixelBits);
    return true;
}

int32_t WorldPurgeCallback(int32_t, intptr_t) {
    Handle list = WorldList();
    int32_t count = list ? HandleSize(list) / static_cast<int32_t>(sizeof(Handle)) : 0;
    if (count == 0) return 0;
    if (purgeCursor >= count) purgeCursor = 0;
    for (int32_t step = 1; step <= count; ++step) {
        int32_t index = (purgeCursor + step) % count;
        Handle world = static_cast<Handle*>(HandleData(list))[index];
        if (world && CompressIdleWorld(world)) {
            purgeCursor = index;
            return 1;
        }
    }
    return 0;
}
