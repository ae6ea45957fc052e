// graphics/worlds/world_drawing.cpp: worlds drawn into the current port, read a
// pixel at a time, and copied whole.
#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/drawing/drawing.h"
#include "graphics/ports/geometry.h"
#include "graphics/worlds/world_internal.h"

namespace {

// A world that is not live and has nothing to rebuild its pixels from.
bool IsEmptyWorld(Handle world) {
    // Both conditions matter: a world that is not live still counts as having pixels when its copy
    // is usable and its content rectangle is not empty.
    const OffscreenWorld* data = WorldData(world);
    return data->state != kWorldLive && (!WorldHasUsableCopy(world) || RectIsEmpty(data->contentRect));
}

// Clips the source to the world's bounds; a copy of equal sizes moves the
// destination with it, a scaled one keeps both. False when nothing is left.
bool ClipToWorld(Handle world, CoordRect* sourceRect, CoordRect* destinationRect) {
    CoordRect clipped;
    // On failure neither rectangle has been changed.
    if (!RectIntersect(*sourceRect, WorldData(world)->bounds, &clipped)) return false;
    // With equal sizes the offset between the rectangles is kept. A source of 0 to 100 drawn at 50
    // to 150 from a world 60 wide becomes 0 to 60, drawn at 50 to 110. Clipping just one side of a
    // scaled copy would change its scale, so both stay whole.
    if (RectsSameSize(*sourceRect, *destinationRect)) {
        int16_t dh = static_cast<int16_t>(destinationRect->left - sourceRect->left);
        int16_t dv = static_cast<int16_t>(destinationRect->top - sourceRect->top);
        *destinationRect = clipped;
        RectOffset(destinationRect, dh, dv);
        *sourceRect = clipped;
    }
    return true;
}

}  // namespace

void DrawOffscreenWorld(Handle world, const CoordRect* sourceRect, const CoordRect* destinationRect, int16_t mode) {
    if (!world || !sourceRect || !destinationRect || !CurrentPort()) return;
    // For these three modes the result of a blank source is known, so the world is not locked at
    // all: copying blank pixels amounts to erasing, and the other two leave the destination alone.
    // Other modes take the full path.
    if ((mode == kModeCopy || mode == kModeOr || mode == kModeBic) && IsEmptyWorld(world)) {
        if (mode == kModeCopy) {
            CoordRect erased = *destinationRect;
            RectErase(&erased);
        }
        return;
    }
    PixelBits bits{};
    LockOffscreenWorld(world, &bits);
    // Working copies, since ClipToWorld changes both rectangles and the caller's are const.
    CoordRect source = *sourceRect;
    CoordRect destination = *destinationRect;
    if (ClipToWorld(world, &source, &destination)) {
        TransferBits(&bits, &CurrentPort()->portBits, source, destination, mode);
    }
    UnlockOffscreenWorld(world);
}

void DrawOffscreenWorldWithHook(Handle world, const CoordRect* sourceRect, const CoordRect* destinationRect,
                                int16_t mode, int16_t hookFlag) {
    // Only the low byte counts: 0x0100 does not call the hook. The hook runs before the drawing,
    // even if that then returns early for a null argument.
    if (hookFlag & 0xFF) ColorHook();
    DrawOffscreenWorld(world, sourceRect, destinationRect, mode);
}

void DrawOffscreenWorldThroughMask(Handle world, Handle maskWorld, const CoordRect* sourceRect,
                                   const CoordRect* destinationRect, int16_t mode, int16_t) {
    if (!world || !sourceRect || !destinationRect || !CurrentPort()) return;
    // Done as two passes, and their order matters: the mask is first added to the port, then the
    // world's pixels are cleared out of it. The other way round the mask would set again what the
    // world had cleared.
    if (mode == kModeNotCopy && maskWorld) {
        DrawOffscreenWorld(maskWorld, sourceRect, destinationRect, kModeOr);
        DrawOffscreenWorld(world, sourceRect, destinationRect, kModeBic);
        return;
    }
    PixelBits bits{};
    PixelBits maskBits{};
    LockOffscreenWorld(world, &bits);
    LockOffscreenWorld(maskWorld, &maskBits);
    CoordRect source = *sourceRect;
    CoordRect destination = *destinationRect;
    if (ClipToWorld(world, &source, &destination)) {
        if (maskWorld) {
            TransferBitsWithMask(&bits, &maskBits, &CurrentPort()->portBits, source, 0, destination, mode);
        } else {
            TransferBits(&bits, &CurrentPort()->portBits, source, destination, mode);
        }
    }
    UnlockOffscreenWorld(maskWorld);
    UnlockOffscreenWorld(world);
}

void DrawOffscreenWorldMasked(Handle world, const CoordRect* rect, const Pattern8* pattern) {
    if (!world || !rect || !pattern) return;
    // The pattern reaches the transfer through the port's pen, so the old one is kept by value and
    // put back after drawing.
    Pattern8 saved = CurrentPort()->penPattern;
    SetPenPattern(*pattern);
    DrawOffscreenWorld(world, rect, rect, kModePatternMask);
    SetPenPattern(saved);
}

void DrawWorldAsMask(Handle world, const CoordRect* rect, int16_t, int16_t colorIndex) {
    if (!world || !rect) return;
    constexpr int16_t kWhiteIndex = 0;
    constexpr int16_t kBlackIndex = 255;
    // Modes 3 and 1 draw nothing of an empty world, but the colours change.
    if (colorIndex == kWhiteIndex || !CurrentPort() || IsEmptyWorld(world)) {
        SetColorIndexes(kWhiteIndex, kBlackIndex);
        DrawOffscreenWorld(world, rect, rect, kModeBic);
        if (colorIndex != kWhiteIndex) {
            SetColorIndexes(kWhiteIndex, colorIndex);
            DrawOffscreenWorld(world, rect, rect, kModeOr);
        }
        return;
    }
    PixelBits bits{};
    LockOffscreenWorld(world, &bits);
    CoordRect source = *rect;
    CoordRect destination = *rect;
    if (ClipToWorld(world, &source, &destination)) {
        PaintBitsInColor(&bits, source, destination, colorIndex);
    } else {
        // Nothing is painted, but the colours go through the same two settings as the branch
        // above, ending with white and colorIndex.
        SetColorIndexes(kWhiteIndex, kBlackIndex);
        SetColorIndexes(kWhiteIndex, colorIndex);
    }
    UnlockOffscreenWorld(world);
}

int16_t GetOffscreenWorldPixel(Handle world, int16_t h, int16_t v) {
    if (!world) return 0;
    const CoordRect bounds = WorldData(world)->bounds;
    // Both edges count as inside.
    if (h < bounds.left || h > bounds.right || v < bounds.top || v > bounds.bottom) return 0;
    // EndWorldDrawing must follow only a successful begin, hence the early return. An answer of 0
    // can mean a failure or a point outside as well as a pixel of index 0.
    if (!BeginWorldDrawing(world)) return 0;
    // Goes by way of the colour rather than the stored value, so the answer is an index whatever
    // form the pixel has.
    ColorRgb color{};
    GetPortPixelColor(PackPoint(h, v), &color);
    int16_t index = RgbToColorIndex(color);
    EndWorldDrawing();
    return index;
}

void CopyOffscreenWorld(Handle source, Handle destination) {
    if (!source || !destination || source == destination) return;
    Handle sourceCopy = WorldData(source)->compressedPixels;
    if (sourceCopy) {
        // An empty handle is enough here, because the resize below gives it the source's size.
        if (!WorldData(destination)->compressedPixels) WorldData(destination)->compressedPixels = AllocateHandle(0);
        Handle destinationCopy = WorldData(destination)->compressedPixels;
        if (destinationCopy && ResizeHandle(destinationCopy, HandleSize(sourceCopy)) == kNoError) {
            MoveBytes(HandleData(sourceCopy), HandleData(destinationCopy), HandleSize(sourceCopy));
        }
    } else {
        // A copy left from the destination's former content would no longer match its pixels.
        FreeWorldCopy(destination);
    }
    // Has to come before the records are assigned, while each world's pixelBits still describes
    // its own pixels.
    CopyPixelBitsBitmap(&WorldData(source)->pixelBits, &WorldData(destination)->pixelBits, 0);
    OffscreenWorld* to = WorldData(destination);
    // The assignment takes over every field, so the destination's own handle and bits are put back
    // after it. Otherwise both worlds would name the same storage, and freeing or drawing into one
    // would affect the other.
    Handle ownCopy = to->compressedPixels;
    PixelBits ownBits = to->pixelBits;
    *to = *WorldData(source);
    to->compressedPixels = ownCopy;
    to->pixelBits = ownBits;
}
