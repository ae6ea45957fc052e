// graphics/transfer/bit_images.cpp: small one-bit images, icons and cursor shapes
// drawn into the current port, and the cursor stamp of the paint tools.
#include <cstring>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/services/paint_services.h"
#include "core/resources/resources.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/images/icon_images.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/drawing/paint_helpers.h"

namespace {

// Most drawing calls here check the destination against the clip, map it to device units and pass
// a raster operation made from the transfer mode to a routine that draws on the port's DC.
// TransferFromBitMap instead builds a temporary bitmap and sends it through TransferBits.
// LoadCursorImage fills this one shared cursor image, which stays zero until a load succeeds, and
// StampCursorShape draws it into a scratch world that then masks a paint layer.
uint8_t currentCursor[kCursorImageBytes] = {};

constexpr int16_t kWhiteIndex = 0;
constexpr int16_t kBlackIndex = 255;

// The high byte is ignored, so 0x02FFFFFF counts as white. PALETTEINDEX(0) is 0x01000000, whose
// low bits are zero, and needs its own test.
bool IsWhite(PortColor color) { return (color & 0x00FFFFFF) == 0x00FFFFFF || color == PALETTEINDEX(0); }

DWORD RopOf(int16_t mode) { return static_cast<DWORD>(TransferModeRop3(mode, PortBitsAreMonochrome())); }

// The destination in device units when it touches the clip.
bool DestinationInClip(const CoordRect& destinationRect, RECT* device) {
    // The clip test gets a copy because it takes a non-const pointer. On false, device stays unset
    // and must not be read.
    CoordRect rect = destinationRect;
    if (!CurrentPort() || !RectTouchesClip(&rect)) return false;
    RectToDeviceRect(destinationRect, device);
    return true;
}

}  // namespace

void DrawBitImage(const BitImage& image, const CoordRect& destinationRect, int16_t mode) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    // A white foreground swaps the colour indexes and overrides the caller's mode. The indexes are
    // not set back here afterwards.
    if (IsWhite(port->foreColor)) {
        SetColorIndexes(kBlackIndex, kWhiteIndex);
        mode = kModeNotBic;
    }
    DrawOneBitImage(image.base, 0, image.bounds, destinationRect, mode);
}

void TransferFromBitMap(const BitImage& bitMap, const CoordRect& destinationRect, int16_t mode) {
    GraphicsPort* port = CurrentPort();
    const int32_t height = bitMap.bounds.bottom - bitMap.bounds.top;
    if (!port || !bitMap.base || bitMap.rowBytes < 0 || height <= 0) return;
    ResourceImage image;
    image.rowBytes = bitMap.rowBytes;
    image.bounds = bitMap.bounds;
    // The rows are copied, so base must hold rowBytes times height bytes: 4 by 16 needs 64.
    image.rows.assign(bitMap.base, bitMap.base + static_cast<size_t>(bitMap.rowBytes) * height);
    PixelBits bits{};
    MakePixelBitsFromImage(image, &bits);
    TransferBits(&bits, &port->portBits, bits.bounds, destinationRect, mode);
    DisposePixelBits(&bits);
}

void DrawOneBitImage(const uint8_t* base, intptr_t, const CoordRect& imageBounds, const CoordRect& destinationRect,
                     int16_t mode) {
    RECT device;
    if (!base || !DestinationInClip(destinationRect, &device)) return;
    // Only the extent of the bounds counts: left 10 to right 26 becomes 0 to 16.
    RECT source{0, 0, imageBounds.right - imageBounds.left, imageBounds.bottom - imageBounds.top};
    DrawOneBitImageToDC(base, CurrentPort()->dc, source, device, RopOf(mode));
}

void DrawIconImage(const CoordRect& destinationRect, Handle icon, int16_t mode) {
    RECT device;
    if (!icon || !DestinationInClip(destinationRect, &device)) return;
    DrawIconToDC(CurrentPort()->dc, icon, device, RopOf(mode), 0);
}

void DrawCursorImage(const uint8_t* cursorImage, const CoordRect& destinationRect, bool isBig, int16_t mode) {
    RECT device;
    if (!cursorImage || !DestinationInClip(destinationRect, &device)) return;
    DrawOneBitSquareToDC(CurrentPort()->dc, cursorImage, device, isBig, RopOf(mode));
}

bool LoadCursorImage(int16_t id) {
    Handle resource = GetResourceAny(ResourceType("CURS"), id);
    // A resource too short for a whole image is damage: the image stays.
    if (!resource || HandleSize(resource) < kCursorImageBytes) return false;
    // Bytes beyond the image size are ignored, and the copy does not depend on the resource
    // afterwards.
    std::memcpy(currentCursor, HandleData(resource), kCursorImageBytes);
    return true;
}

// Points at the shared buffer, so the next successful load changes what the caller sees.
const uint8_t* CurrentCursorImage() { return currentCursor; }

void StampCursorShape(ObjectHandle paintLayer, const CoordRect& rect, bool erase, bool solid,
                      const Pattern8& pattern) {
    Handle stamp = NewOffscreenWorld();
    if (!stamp) return;
    // The scratch world takes rect as its bounds, so the same coordinates serve for the stamp, the
    // layer mask and the picture.
    SetOffscreenWorldBounds(stamp, &rect, kDepthBlackWhite);
    if (BeginWorldDrawing(stamp)) {
        DrawCursorImage(currentCursor, rect, false, kModeOr);
        EndWorldDrawing();
    }
    PixelBits bits{};
    LockOffscreenWorld(stamp, &bits);
    if (BeginLayerMaskDrawing(paintLayer)) {
        // solid wins over erase: with both set, the mask gains the shape while the picture below
        // is still painted white. With erase alone, the shape is cleared from the mask.
        TransferBitsToPort(&bits, rect, solid ? kModeOr : erase ? kModeBic : kModeOr);
        EndWorldDrawing();
    }
    // A layer without a picture world has nothing to paint into.
    if (Handle picture = LayerPictureWorld(paintLayer)) {
        PaintMaskWithPattern(picture, &bits, rect, erase ? StandardPatterns().white : pattern);
    }
    // The locked bits serve both the mask and the picture, so the unlock waits until both are done
    // and comes before disposal.
    UnlockOffscreenWorld(stamp);
    DisposeOffscreenWorld(stamp);
}
