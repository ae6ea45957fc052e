// graphics/worlds/offscreen_world.cpp: the world record, its creation and disposal,
// bounds and depths, the bitmap it is built into, and locking, which makes
// the pixels live from whatever form holds them.
#include "graphics/worlds/offscreen_world.h"

#include <algorithm>

#include "core/system/clipboard.h"
#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/graphics_internal.h"
#include "graphics/ports/region.h"
#include "graphics/worlds/world_clipboard.h"
#include "graphics/worlds/world_internal.h"
#include "platform/gdi/gdi.h"

namespace {

// Keeps each world's pixels reachable as its bounds, depth and storage change. Setters record the
// wanted geometry in the world record, RebuildWorldBitmap makes a bitmap to match and marks the
// world held, and LockOffscreenWorld turns a held world live by expanding its compressed copy or
// building a fresh bitmap. The state, rebuildFlag and the two depth fields carry the decision from
// one call to the next. The card window's port and frame view are shared by all worlds, and
// locking borrows that port.
GraphicsPort* cardWindowPort = nullptr;
ObjectHandle cardWindowFrameView = nullptr;

int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }
int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }

// The size of the world's bitmap in pixels; 0 x 0 without one.
void BitmapSize(Handle world, int32_t* width, int32_t* height) {
    *width = *height = 0;
    // Asks GDI for the true size, since a kept grow-only bitmap can be larger than
    // pixelBits.bounds says.
    HBITMAP bitmap = WorldData(world)->pixelBits.bitmap;
    BITMAP info{};
    if (bitmap && GetObject(bitmap, sizeof(info), &info) == sizeof(info)) {
        *width = info.bmWidth;
        *height = info.bmHeight;
    }
}

// Gives the world a bitmap for its alignedBounds, which must already be computed. It does not
// bring pixels back from the compressed copy; LockOffscreenWorld sees to that.
void BuildWorldBitmap(Handle world) {
    OffscreenWorld* data = WorldData(world);
    bool isGrowOnly = data->kind == kWorldGrowOnly;
    int32_t bitmapWidth = 0;
    int32_t bitmapHeight = 0;
    BitmapSize(world, &bitmapWidth, &bitmapHeight);
    // A grow-only world keeps its bitmap unless told to rebuild it; one that
    // has no bitmap, or one too small for its bounds, gets a new one anyway,
    // or its pixels would have nowhere to go.
    bool isKeepable = bitmapWidth >= Width(data->alignedBounds) && bitmapHeight >= Height(data->alignedBounds);
    bool isNeeded = !isGrowOnly || (data->growFlags & kGrowRebuild) || !isKeepable;
    if (isNeeded) {
        CoordRect target = data->alignedBounds;
        if (isGrowOnly) {
            int32_t width = (data->growFlags & kGrowIncludeCurrent) ? bitmapWidth : 0;
            int32_t height = (data->growFlags & kGrowIncludeCurrent) ? bitmapHeight : 0;
            // Each side takes its own maximum: a reserved 512 x 342 and aligned bounds of 640 x
            // 300 give 640 x 342. The present bitmap counts only when kGrowIncludeCurrent is set.
            width = std::max({width, Width(data->reservedRect), Width(data->alignedBounds)});
            height = std::max({height, Height(data->reservedRect), Height(data->alignedBounds)});
            target.right = static_cast<int16_t>(target.left + width);
            target.bottom = static_cast<int16_t>(target.top + height);
        }
        if (RectIsEmpty(target)) {
            ReleasePixelBitsBitmap(&data->pixelBits);
        } else {
            ResizePixelBitsBitmap(&data->pixelBits, target, false, DepthBits(data->usedDepth));
        }
    } else {
        // The larger bitmap stays and only its coordinates change; whitening keeps the former
        // picture from showing in the new bounds.
        data->pixelBits.bounds = data->alignedBounds;
        WhitenPixelBits(&data->pixelBits, data->alignedBounds);
    }
    // The bitmap calls may have moved the record, so the pointer is fetched again before the
    // one-time grow flags are cleared.
    data = WorldData(world);
    if (isGrowOnly) data->growFlags &= static_cast<uint8_t>(~(kGrowRebuild | kGrowIncludeCurrent | kGrowRemember));
}

}  // namespace

// In a cleared record the state reads kWorldLive, which is 0, although no bitmap exists. That is
// why LockOffscreenWorld tests the bitmap as well as the state.
Handle NewOffscreenWorld() {
    Handle world = AllocateClearedHandle(sizeof(OffscreenWorld));
    if (!world) return nullptr;
    WorldData(world)->rebuildFlag = 1;
    AddWorldToList(world);
    return world;
}

// The world leaves the list before its parts go, so a walk of the list cannot meet it half freed.
// The bitmap and the copy are reached through the record, so the handle is freed last. lockCount
// is not consulted here: the caller must have finished with the pixels.
void DisposeOffscreenWorld(Handle world) {
    if (!world) return;
    RemoveWorldFromList(world);
    ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
    FreeWorldCopy(world);
    FreeHandle(world);
}

// Drops the pixels but keeps bounds and depths, so a later lock can build a fresh bitmap. A locked
// world is left as it is, because its user still holds the bitmap.
void ClearOffscreenWorld(Handle world) {
    if (!world || WorldData(world)->lockCount != 0) return;
    ReleasePixelBitsBitmap(&WorldData(world)->pixelBits);
    FreeWorldCopy(world);
    OffscreenWorld* data = WorldData(world);
    RectZero(&data->contentRect);
    data->state = kWorldHeld;
}

void ComputeAlignedBounds(Handle world) {
    if (!world) return;
    OffscreenWorld* data = WorldData(world);
    int32_t mask = DepthPixelMask(data->usedDepth);
    const CoordRect& bounds = data->bounds;
    // The masks need a unit that is a power of two. With mask 31, bounds from 5 to 70 become 0 to
    // 96; a negative left of -5 goes down to -32.
    int32_t left = bounds.left & ~mask;
    int32_t right = bounds.right + ((-bounds.right) & mask);
    // Guarantees a width of at least the bounds' width plus mask, enough for the same width at any
    // offset within a unit. With mask 31, bounds from 0 to 32 already align, but 32 + 31 exceeds
    // 32, so right becomes 64.
    if (bounds.right - bounds.left + mask > right - left) right += mask + 1;
    data->alignedBounds = CoordRect{bounds.top, static_cast<int16_t>(left), bounds.bottom, static_cast<int16_t>(right)};
}

// Cuts the size and keeps the top left corner. The overhead is worked out once, from the size
// before the budget cut.
CoordRect ClampWorldRect(const CoordRect& rect, int16_t usedDepth) {
    int32_t width = std::min(Width(rect), kWorldRightLimit - int32_t{rect.left});
    int32_t height = Height(rect);
    int32_t rowBytes = width * DepthBits(usedDepth) / 8;
    int32_t overhead = 2 * (rowBytes + ((height + 3) & ~3) + 4);
    int32_t budget = kWorldPixelBudget - overhead;
    // The product is taken in 64 bits because two sides near 65535 would overflow 32.
    if (static_cast<int64_t>(width) * height > budget) {
        if (width > kWorldClampSide && height > kWorldClampSide) {
            height = kWorldClampSide;
            // At 8 bits a pixel, 3000 x 3000 has an overhead of 2 * (3000 + 3000 + 4) = 12008,
            // which leaves 3987984; height becomes 2000 and width 1993.
            width = budget / kWorldClampSide;
        } else if (height < width && height != 0) {
            // Otherwise the shorter side is kept and the longer one cut: at 8 bits, 4000 x 1500
            // becomes 2659 x 1500.
            width = std::min(width, budget / height);
        } else if (width != 0) {
            height = std::min(height, budget / width);
        }
    }
    return CoordRect{rect.top, rect.left, static_cast<int16_t>(rect.top + height),
                     static_cast<int16_t>(rect.left + width)};
}

void SetOffscreenWorldBounds(Handle world, const CoordRect* rect, int16_t depthCode) {
    if (!world || !rect) return;
    OffscreenWorld* data = WorldData(world);
    int16_t requested;
    int16_t used;
    switch (depthCode) {
    // The stored depth is used for the bitmap as it stands, without asking SupportedDepthCode; the
    // next case does ask.
    case kDepthRequested: requested = used = data->requestedDepth; break;
    case kDepthRequestedSupported:
        requested = data->requestedDepth;
        used = SupportedDepthCode(requested);
        break;
    case kDepthOfDisplay: requested = used = DisplayDepthCode(); break;
    default:
        requested = depthCode;
        used = SupportedDepthCode(depthCode);
        break;
    }
    CoordRect bounds = ClampWorldRect(*rect, used);
    // Only size and used depth count, after clamping: moving a 100 x 100 world elsewhere does not
    // set the flag.
    if (Width(bounds) != Width(data->bounds) || Height(bounds) != Height(data->bounds) || used != data->usedDepth) {
        data->rebuildFlag = 1;
    }
    data->bounds = bounds;
    data->requestedDepth = static_cast<int8_t>(requested);
    data->usedDepth = static_cast<int8_t>(used);
    // A live world is rebuilt at once, even for a mere move, and comes out held; the next lock
    // then refills it from the compressed copy if there is one.
    if (data->state == kWorldLive) RebuildWorldBitmap(world);
}

// The order matters: alignedBounds come first, then reservedRect is taken from them, and only then
// does BuildWorldBitmap read both and clear the grow flags. The world ends held because the new
// bitmap does not yet carry the copy's pixels.
void RebuildWorldBitmap(Handle world) {
    if (!world) return;
    ComputeAlignedBounds(world);
    OffscreenWorld* data = WorldData(world);
    if (data->kind == kWorldGrowOnly && (data->growFlags & kGrowRemember)) {
        data->reservedRect = data->alignedBounds;
        data->growFlags &= static_cast<uint8_t>(~kGrowRemember);
    }
    BuildWorldBitmap(world);
    data = WorldData(world);
    data->state = kWorldHeld;
    data->rebuildFlag = 0;
}

void ApplyDeferredRebuild(Handle world) {
    if (!world || !WorldData(world)->deferredRebuild) return;
    WorldData(world)->deferredRebuild = 0;
    RebuildWorldBitmap(world);
}

void SetOffscreenWorldDepth(Handle world, int16_t depthCode) {
    if (!world) return;
    int16_t supported = SupportedDepthCode(depthCode);
    int16_t requested = WorldData(world)->requestedDepth;
    if (depthCode == requested || supported == requested) return;
    // The pixels are saved while usedDepth still describes the bitmap; changing the depth first
    // would make the compressor misread it.
    CompressOffscreenWorld(world);
    OffscreenWorld* data = WorldData(world);
    data->state = kWorldHeld;
    data->usedDepth = static_cast<int8_t>(supported);
    if (data->compressedPixels) {
        // The lock expands the copy from the old depth into the new one.
        PixelBits ignored;
        LockOffscreenWorld(world, &ignored);
        UnlockOffscreenWorld(world);
        FreeWorldCopy(world);
    }
    // Set last, because until the lock above has expanded the copy, requestedDepth names the depth
    // of its pixels, and its difference from usedDepth makes the lock drop the old bitmap.
    WorldData(world)->requestedDepth = static_cast<int8_t>(supported);
}

int16_t OffscreenWorldDepth(Handle world) { return world ? WorldData(world)->requestedDepth : DisplayDepthCode(); }
int16_t WorldUsedDepth(Handle world) { return world ? WorldData(world)->usedDepth : 0; }

void GetOffscreenWorldBounds(Handle world, CoordRect* out) {
    if (!out) return;
    *out = world ? WorldData(world)->bounds : CoordRect{0, 0, 0, 0};
}

void GetOffscreenWorldContentRect(Handle world, CoordRect* out) {
    if (world && out) *out = WorldData(world)->contentRect;
}

void GetWorldOwnerRect(Handle world, CoordRect* out) {
    if (world && out) *out = WorldData(world)->ownerRect;
}

void SetWorldOwnerRect(Handle world, const CoordRect* rect) {
    if (world && rect) WorldData(world)->ownerRect = *rect;
}

void SetWorldKind(Handle world, int32_t kind) {
    if (world) WorldData(world)->kind = kind;
}

void AddWorldGrowFlags(Handle world, uint8_t bits) {
    if (world) WorldData(world)->growFlags |= bits;
}

void SetWorldRedrawFlag(Handle world, uint8_t value) {
    if (world) WorldData(world)->redrawFlag = value;
}

uint8_t GetWorldRedrawFlag(Handle world) { return world ? WorldData(world)->redrawFlag : 0; }
uint8_t WorldState(Handle world) { return world ? WorldData(world)->state : 0; }
int32_t OffscreenWorldHandleSize(Handle world, int16_t, int16_t) { return world ? HandleSize(world) : 0; }

int32_t WorldWorkBufferSize(Handle world) {
    if (!world) return 0;
    OffscreenWorld* data = WorldData(world);
    int32_t width = Width(data->alignedBounds);
    int32_t height = Height(data->alignedBounds);
    int32_t rowBytes = width * DepthStorageBits(data->usedDepth) / 8;
    // The same overhead formula as in ClampWorldRect, here on the aligned width. For 96 x 10 at
    // one bit a row is 12 bytes, so the header is 2 * 12 + 2 * 16 = 56 and the whole 56 + 120 + 8
    // = 184.
    data->headerSize = 2 * ((height + 3) & ~3) + 2 * (rowBytes + 4);
    return data->headerSize + height * rowBytes + 8;
}

// Only the pointers are kept, so call this again before the port goes away: every lock of a world
// makes it current for a while.
void SetCardWindowContext(GraphicsPort* port, ObjectHandle frameView) {
    cardWindowPort = port;
    cardWindowFrameView = frameView;
}

GraphicsPort* CardWindowPort() { return cardWindowPort; }
ObjectHandle CardWindowFrameView() { return cardWindowFrameView; }

void LockOffscreenWorld(Handle world, PixelBits* out) {
    if (!world) return;
    // The bitmap is built for the screen whichever port is current.
    GraphicsPort* saved = CurrentPort();
    if (cardWindowPort) SetCurrentPort(cardWindowPort);
    OffscreenWorld* data = WorldData(world);
    // Counted before any building starts, so that ClearOffscreenWorld refuses the world from here
    // on.
    data->lockCount++;
    // A held world's bitmap is stale, so one of a differing depth can go. A live world is spared,
    // as its bitmap holds the pixels.
    if (data->state != kWorldLive && data->usedDepth != data->requestedDepth) {
        ReleasePixelBitsBitmap(&data->pixelBits);
    }
    if (data->state != kWorldLive && data->rebuildFlag) RebuildWorldBitmap(world);
    data = WorldData(world);
    // A rebuild just above leaves the world held, so this still runs and expands the copy into the
    // new bitmap. Empty bounds skip it and the world becomes live without pixels.
    if ((data->state != kWorldLive || !data->pixelBits.bitmap) && !RectIsEmpty(data->bounds)) {
        if (data->compressedPixels) {
            ExpandWorldPixels(world);
        } else {
            RebuildWorldBitmap(world);
        }
        WorldData(world)->rebuildFlag = 0;
    }
    data = WorldData(world);
    data->state = kWorldLive;
    // The caller gets a snapshot of the record; it does not follow a later rebuild.
    if (out) *out = data->pixelBits;
    if (saved) {
        SetCurrentPort(saved);
    } else {
        // With no port current on entry, the card window's port must not stay behind as the
        // current one.
        ClearCurrentPort();
    }
}

// Only gives up the claim: the bitmap stays and the state remains live, so the next lock can use
// the same pixels without expanding anything.
void UnlockOffscreenWorld(Handle world) {
    if (!world) return;
    OffscreenWorld* data = WorldData(world);
    data->lockCount--;
    if (data->compressedPixels) UnlockHandle(data->compressedPixels);
}

ErrorCode PutWorldsOnClipboard(intptr_t, Handle pictureWorld, Handle maskWorld, Handle lassoWorld,
                               const CoordRect* rect) {
    CoordRect area{};
    GetOffscreenWorldBounds(pictureWorld, &area);
    // Equal sizes let rect supply the position: a picture at 0, 0 of 100 x 50 with a rect of that
    // size at 20, 30 is placed at 20, 30.
    if (rect && Width(*rect) == Width(area) && Height(*rect) == Height(area)) area = *rect;
    ErrorCode answer = kNoError;
    // A failure does not stop the later worlds; if the lasso succeeds and the mask fails, the
    // picture is still tried and the mask's code is returned.
    auto keepFirst = [&answer](ErrorCode code) {
        if (answer == kNoError) answer = code;
    };
    if (lassoWorld) keepFirst(PutWorldOnClipboardCompressed(lassoWorld, kLassoScrap, &area));
    if (maskWorld) keepFirst(PutWorldOnClipboardCompressed(maskWorld, kPaintSelectionScrap, &area));
    if (pictureWorld) keepFirst(PutWorldImageOnClipboard(pictureWorld, &area));
    return answer;
}
