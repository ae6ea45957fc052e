// graphics/ports/region.cpp: rectangular regions in handles. A record of another
// size is an opaque copy of a region of any shape, used through its bounds.
#include "graphics/ports/region.h"

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "graphics/ports/geometry.h"
#include "graphics/graphics_internal.h"

// Holds a region as a ten-byte record, a size and a bounding rectangle, in a handle. Setting,
// moving and intersecting change the bounds, and the tests for emptiness and for a point read
// nothing else, so an opaque record behaves as its bounding box. RegionCopy alone carries a record
// over whole.
Handle RegionNew() {
    Handle region = AllocateClearedHandle(kRectRegionSize);
    if (region) RegionData(region)->size = kRectRegionSize;
    return region;
}

void RegionDispose(Handle region) { FreeHandle(region); }

void RegionCopy(Handle source, Handle destination) {
    if (!source || !destination || source == destination) return;
    // The length comes from the handle, not the record's size field, so opaque data is copied too.
    // Data pointers are taken only after the resize, and a failed resize copies nothing.
    int32_t size = HandleSize(source);
    if (ResizeHandle(destination, size) != kNoError) return;
    MoveBytes(HandleData(source), HandleData(destination), size);
}

void RegionSetRect(Handle region, int16_t left, int16_t top, int16_t right, int16_t bottom) {
    if (!region) return;
    // An opaque record is cut to 10 bytes here and loses its shape.
    if (RegionData(region)->size != kRectRegionSize || HandleSize(region) != kRectRegionSize) {
        if (ResizeHandle(region, kRectRegionSize) != kNoError) return;
        RegionData(region)->size = kRectRegionSize;
    }
    RegionData(region)->bounds = CoordRect{top, left, bottom, right};
}

void RegionFromRect(Handle region, const CoordRect& rect) {
    RegionSetRect(region, rect.left, rect.top, rect.right, rect.bottom);
}

CoordRect RegionBounds(Handle region) {
    if (!region) return CoordRect{0, 0, 0, 0};
    return RegionData(region)->bounds;
}

void RegionOffset(Handle region, int32_t delta) {
    if (!region) return;
    RectOffsetPacked(&RegionData(region)->bounds, delta);
}

bool RegionIntersect(Handle a, Handle b, Handle out) {
    CoordRect result;
    // Both bounds are read before out is written, which lets out be a or b.
    bool isNonEmpty = RectIntersect(RegionBounds(a), RegionBounds(b), &result);
    if (out) RegionData(out)->bounds = result;
    return isNonEmpty;
}

bool RegionIsEmpty(Handle region) { return RectIsEmpty(RegionBounds(region)); }

bool RegionContainsPoint(const CoordPoint& point, Handle region) {
    return RectContainsPoint(point, RegionBounds(region));
}

// The null result can go straight to CloseRegionRecording, which ignores its argument.
Handle OpenRegionRecording() { return nullptr; }

void CloseRegionRecording(Handle) {}
