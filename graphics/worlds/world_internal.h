// graphics/worlds/world_internal.h: what the offscreen-world files share.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/worlds/offscreen_world.h"

// Bounds clamped to the pixel budget at the depth code (offscreen_world.cpp).
CoordRect ClampWorldRect(const CoordRect& rect, int16_t usedDepth);

// The compressed copy (world_pixels.cpp). A copy whose block is empty (its
// memory given back) counts as none.
bool WorldHasUsableCopy(Handle world);
void FreeWorldCopy(Handle world);
// Rebuilds the bitmap from the copy, converting from requestedDepth to
// usedDepth; an empty copy leaves no bitmap.
void ExpandWorldPixels(Handle world);
// Rows of 3-byte pixels (blue, green, red) become 4-byte ones (0, red, green,
// blue) in place; answers the new row bytes.
int32_t RepackRgbRows(uint8_t* rows, int32_t rowBytes, int32_t height);

// The world list's index the purge callback handled last; 0 when the list
// is made.
void ResetWorldPurgeCursor();
