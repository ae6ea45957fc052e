// graphics/ports/region.h: regions, the clip of the current port and the clip
// stack, and the tables of pixel-depth codes. Every region drawn with is a
// rectangle; a record of any other size is kept as an opaque copy and used
// through its bounds.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"

struct HandleRecord;
using Handle = HandleRecord*;

// A region in a handle. A rectangular region has size 10.
struct RegionRecord {
    int16_t size;  // bytes of the whole record
    CoordRect bounds;
};
static_assert(sizeof(RegionRecord) == 10);
constexpr int16_t kRectRegionSize = 10;

// One saved clip of the clip stack.
constexpr int16_t kClipUnchanged = 0;    // the push changed nothing
constexpr int16_t kClipSavedRect = 1;    // content.rect: the clip's bounds
constexpr int16_t kClipSavedRegion = 2;  // content.region: a copy of a non-rectangular clip
struct ClipStackEntry {
    int16_t kind;
    union {
        CoordRect rect;
        Handle region;  // pointer-sized (32 bits in the original)
    } content;
};

// Pixel-depth codes (color.h) to their values; an unknown code answers
// 4, 4, 15 and 7.
int16_t DepthBits(int16_t depthCode);         // bits per pixel of device bitmaps
int16_t DepthStorageBits(int16_t depthCode);  // bits per pixel of stored pixel rows
int16_t DepthPixelMask(int16_t depthCode);    // offscreen bounds align to multiples of mask + 1
int16_t DepthLayerMask(int16_t depthCode);    // the paint layer's mask for the display's code
int16_t DisplayBitsPerPixel();

// Regions. RegionSetRect and RegionFromRect make any record rectangular.
Handle RegionNew();
void RegionDispose(Handle region);
void RegionCopy(Handle source, Handle destination);
void RegionSetRect(Handle region, int16_t left, int16_t top, int16_t right, int16_t bottom);
void RegionFromRect(Handle region, const CoordRect& rect);
CoordRect RegionBounds(Handle region);
// delta is packed: dh in the low word, dv in the high word.
void RegionOffset(Handle region, int32_t delta);
// out may be a or b; answers whether the result is non-empty.
bool RegionIntersect(Handle a, Handle b, Handle out);
bool RegionIsEmpty(Handle region);
bool RegionContainsPoint(const CoordPoint& point, Handle region);
// Region recording records nothing: the region set before stays.
Handle OpenRegionRecording();
void CloseRegionRecording(Handle region);

// The clip of the current port, applied to its DC.
void SetClipToRect(const CoordRect& rect);
void SetClipToRegion(Handle region);
void ApplyRegionClip(Handle region);
void GetClipRegion(Handle region);

// The clip stack. Every push pushes one entry, so that every PopClip pops
// one; popping an empty stack is a caller's bug.
void PushClipRect(const CoordRect& rect);
void PushClipRectAlt(const CoordRect& rect, intptr_t ignored);
void PushClipRegion(Handle region);
void PopClip();
int32_t ClipStackDepth();

// The colour index of the current port's pixel at a packed point.
int16_t GetPixelColorIndex(int32_t point);
// prompt is a PascalString. The colour-choice service always declines here,
// so the answer is -1.
int16_t PickColorIndex(int16_t index, const uint8_t* prompt);

// Flags read by the visual-effect redraw.
void SetEffectRedraw(bool flag);
uint8_t EffectRedrawCount();
void SetDirectScreenDrawing(bool flag);
bool DirectScreenDrawing();
