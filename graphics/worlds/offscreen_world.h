// graphics/worlds/offscreen_world.h: offscreen pixel worlds. A world is a rectangle
// of pixels kept off the screen, live in a GDI bitmap that can be drawn into
// and copied from, or compressed in a relocatable block, or both. The
// compressed copy survives depth changes, is what stack files store, and lets
// the bitmap be dropped when memory runs low and rebuilt at the next lock.
// A world is drawn into through the port stack: BeginWorldDrawing makes a
// scratch port of the next level current on the world's bitmap.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/ports/port.h"

// States of a world.
constexpr uint8_t kWorldLive = 0;    // the bitmap holds the pixels; a copy is a backup that may be stale
constexpr uint8_t kWorldHeld = 1;    // the copy holds the pixels (or there are none); the bitmap is stale or absent
constexpr uint8_t kWorldRaw = 3;     // compressedPixels holds uncompressed rows in work-buffer layout
constexpr uint8_t kWorldPinned = 4;  // as held, for pixels loaded with a negative depth code

// Kinds and the grow flags of grow-only worlds.
constexpr int32_t kWorldPlain = 0;
constexpr int32_t kWorldGrowOnly = 1;  // the bitmap never shrinks (a card window's world)
constexpr uint8_t kGrowRebuild = 1;         // rebuild the bitmap at the next build
constexpr uint8_t kGrowIncludeCurrent = 2;  // the present bitmap's size counts
constexpr uint8_t kGrowRemember = 4;        // alignedBounds go to reservedRect at the next rebuild

// Depth codes of SetOffscreenWorldBounds that stand for another.
constexpr int16_t kDepthOfDisplay = -1;
constexpr int16_t kDepthRequestedSupported = -2;
constexpr int16_t kDepthRequested = -3;

// Bounds are clamped so that the pixels and the work buffer's overhead stay
// within kWorldPixelBudget; worlds over kWorldClampSide in both directions
// keep that height.
constexpr int32_t kWorldPixelBudget = 3999992;
constexpr int32_t kWorldClampSide = 2000;
// The right edge is cut to kWorldRightLimit, so that the aligned bounds,
// up to two alignment units wider, stay within 16-bit coordinates.
constexpr int16_t kWorldRightLimit = 32767 - 64;

// The world record, in a handle (read it again after anything that can
// allocate). Depth codes are those of color.h.
struct OffscreenWorld {
    CoordRect bounds;          // in the coordinates of whoever draws into it
    CoordRect alignedBounds;   // bounds widened to whole alignment units of usedDepth
    CoordRect contentRect;     // what the compressed copy covers; empty without one
    PixelBits pixelBits;       // the bitmap; its dc and previousBitmap while drawn into
    Handle compressedPixels;   // the compressed copy, or raw rows in state raw; 0 when none
    CoordRect ownerRect;       // kept for the owner
    uint8_t state;
    int8_t requestedDepth;     // of the copy's pixels; the depth asked for until the first compression
    int8_t usedDepth;          // of the bitmap
    uint8_t redrawFlag;        // 1 from a window redraw into the world until the result is shown
    int32_t headerSize;        // leading area of the work buffer; past 16 bits for rows over 16 KB
    int8_t lockCount;
    uint8_t rebuildFlag;       // size or depth changed: rebuild before the next use
    int32_t kind;
    uint8_t growFlags;
    CoordRect reservedRect;    // grow-only: a size the bitmap keeps at least
    uint8_t deferredRebuild;
};

inline OffscreenWorld* WorldData(Handle world) { return static_cast<OffscreenWorld*>(HandleData(world)); }

// Every operation takes the world first; a null world does nothing and
// answers 0 unless told otherwise.

// Creation and disposal.
Handle NewOffscreenWorld();
void DisposeOffscreenWorld(Handle world);
void ClearOffscreenWorld(Handle world);

// Geometry and depth.
void ComputeAlignedBounds(Handle world);
void SetOffscreenWorldBounds(Handle world, const CoordRect* rect, int16_t depthCode);
void SetOffscreenWorldDepth(Handle world, int16_t depthCode);
int16_t OffscreenWorldDepth(Handle world);  // the display's depth code for null
int16_t WorldUsedDepth(Handle world);
void GetOffscreenWorldBounds(Handle world, CoordRect* out);  // the zero rectangle for null
void GetOffscreenWorldContentRect(Handle world, CoordRect* out);
void GetWorldOwnerRect(Handle world, CoordRect* out);
void SetWorldOwnerRect(Handle world, const CoordRect* rect);
void SetWorldKind(Handle world, int32_t kind);
void AddWorldGrowFlags(Handle world, uint8_t bits);
void SetWorldRedrawFlag(Handle world, uint8_t value);
uint8_t GetWorldRedrawFlag(Handle world);
uint8_t WorldState(Handle world);
int32_t OffscreenWorldHandleSize(Handle world, int16_t ignored1, int16_t ignored2);
void RebuildWorldBitmap(Handle world);
void ApplyDeferredRebuild(Handle world);
// The work buffer's bytes for alignedBounds at usedDepth; sets headerSize.
int32_t WorldWorkBufferSize(Handle world);

// Pixels. Every lock is paired with an unlock.
void LockOffscreenWorld(Handle world, PixelBits* out);
void UnlockOffscreenWorld(Handle world);
// The colour index of the pixel at (h, v); the right and bottom edges count
// as inside, one beyond answers 0.
int16_t GetOffscreenWorldPixel(Handle world, int16_t h, int16_t v);

// The card window's port is current while a world is locked, so that its
// bitmap is built for the screen whichever port is current. The window
// manager tells it, with the card window's frame view (whose magnification
// the arithmetic modes ask); null when there is no card window.
void SetCardWindowContext(GraphicsPort* port, ObjectHandle frameView);
GraphicsPort* CardWindowPort();
ObjectHandle CardWindowFrameView();

// Drawing into the current port (transfer modes of bit_transfer.h).
void DrawOffscreenWorld(Handle world, const CoordRect* sourceRect, const CoordRect* destinationRect, int16_t mode);
// hookFlag's low byte asks for the palette-refresh hook, which does nothing.
void DrawOffscreenWorldWithHook(Handle world, const CoordRect* sourceRect, const CoordRect* destinationRect,
                                int16_t mode, int16_t hookFlag);
void DrawOffscreenWorldThroughMask(Handle world, Handle maskWorld, const CoordRect* sourceRect,
                                   const CoordRect* destinationRect, int16_t mode, int16_t ignored);
// The world reaches the port only where the pattern has 1-bits.
void DrawOffscreenWorldMasked(Handle world, const CoordRect* rect, const Pattern8* pattern);
// A one-bit world paints its black pixels in the colour index.
void DrawWorldAsMask(Handle world, const CoordRect* rect, int16_t ignored, int16_t colorIndex);
void CopyOffscreenWorld(Handle source, Handle destination);
// A paint selection onto the clipboard, after the caller's ResetClipboard:
// the lasso world (when given) as "LASO", the mask world (when given) as
// "MPIC", compressed, and the picture world as a picture ("PICT", "BMP ",
// "RECT"), each within rect, or within the picture's bounds when rect's size
// differs from theirs. Answers kNoError or the first clipboard code.
ErrorCode PutWorldsOnClipboard(intptr_t ignored, Handle pictureWorld, Handle maskWorld, Handle lassoWorld,
                               const CoordRect* rect);

// The compressed copy.
void CompressOffscreenWorld(Handle world);
void DiscardWorldBackup(Handle world);
int32_t CompressedPixelsSize(Handle world);
bool WorldHasStoredPixels(Handle world);
// The paint layer's writer: the copy at offset of handle (grown to fit
// unless noGrow); answers offset + size, or the size alone with sizeOnly, 0
// for an empty world, or kMemNotEnough (negative) when the handle cannot grow.
int32_t WriteOffscreenWorldPixels(Handle world, Handle handle, int32_t offset, CoordRect* outRect,
                                  int16_t* outDepthCode, bool sizeOnly, bool noGrow);
// The paint layer's reader: size bytes at offset of source become the copy,
// covering rect at the depth code (negative: pinned).
void SetWorldStoredPixels(Handle source, int32_t offset, int32_t size, int16_t depthCode, const CoordRect* rect,
                          Handle world);

// Memory running low: compresses one idle world a call, round the list.
int32_t WorldPurgeCallback(int32_t bytesNeeded, intptr_t userData);
bool CompressIdleWorld(Handle world);

// The port stack: drawing into a world through a scratch port of the next
// level, which starts with a reset pen, plain text, black on white and the
// world's bounds as its rectangle and clip. Levels nest like brackets, at
// most kPortStackLevels deep. Each answers the world.
Handle BeginWorldDrawing(Handle world);
Handle EndWorldDrawing();
