// graphics/ports/clip_stack.cpp: the clip of the current port and the clip stack.
// Saving a rectangular clip costs no allocation; the entry array only grows,
// so nesting as deep as once before allocates nothing.
#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/geometry.h"
#include "graphics/graphics_internal.h"
#include "graphics/ports/region.h"

namespace {

Handle clipEntries = nullptr;  // ClipStackEntry array; made on the first push, never freed
int32_t clipCount = 0;
int32_t clipCapacity = 0;      // the largest count reached
Handle scratchRegion = nullptr;  // intersects a non-rectangular clip with a rectangle
uint8_t effectRedrawCount = 0;
bool directScreenDrawing = false;

void PushEntry(const ClipStackEntry& entry) {
    if (!clipEntries) clipEntries = AllocateClearedHandle(0);
    ++clipCount;
    if (clipCount > clipCapacity) {
        ResizeHandle(clipEntries, clipCount * static_cast<int32_t>(sizeof(ClipStackEntry)));
        clipCapacity = clipCount;
    }
    static_cast<ClipStackEntry*>(HandleData(clipEntries))[clipCount - 1] = entry;
}

// Saves the current clip as an entry and narrows it to rect.
void SaveAndNarrowClip(GraphicsPort* port, const CoordRect& rect) {
    Handle clip = port->clipRegion;
    ClipStackEntry entry{};
    bool isRectangular = RegionData(clip)->size == kRectRegionSize;
    if (isRectangular) {
        entry.kind = kClipSavedRect;
        entry.content.rect = RegionData(clip)->bounds;
    } else {
        entry.kind = kClipSavedRegion;
        entry.content.region = CloneHandle(clip);
    }
    PushEntry(entry);
    if (isRectangular) {
        CoordRect bounds = RegionData(clip)->bounds;
        RectIntersect(bounds, rect, &bounds);
        RegionData(clip)->bounds = bounds;
    } else {
        if (!scratchRegion) scratchRegion = RegionNew();
        RegionFromRect(scratchRegion, rect);
        RegionIntersect(clip, scratchRegion, clip);
    }
    SetClipToRegion(clip);
}

}  // namespace

void SetClipToRect(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    RegionFromRect(port->clipRegion, rect);
    RECT deviceRect;
    RectToDeviceRect(rect, &deviceRect);
    SetDCClipRect(port->dc, deviceRect);
}

void SetClipToRegion(Handle region) { SetClipToRect(RegionBounds(region)); }

void ApplyRegionClip(Handle region) { SetClipToRegion(region); }

void GetClipRegion(Handle region) {
    GraphicsPort* port = CurrentPort();
    if (port) RegionCopy(port->clipRegion, region);
}

void PushClipRect(const CoordRect& rect) {
    GraphicsPort* port = CurrentPort();
    // Without a port nothing changes, but the entry keeps pushes and pops paired.
    if (!port || RectContainsRect(rect, RegionBounds(port->clipRegion))) {
        PushEntry(ClipStackEntry{kClipUnchanged, {}});
        return;
    }
    SaveAndNarrowClip(port, rect);
}

void PushClipRectAlt(const CoordRect& rect, intptr_t) { PushClipRect(rect); }

void PushClipRegion(Handle region) {
    GraphicsPort* port = CurrentPort();
    if (!port) {
        PushEntry(ClipStackEntry{kClipUnchanged, {}});
        return;
    }
    SaveAndNarrowClip(port, RegionBounds(region));
}

void PopClip() {
    // An unpaired pop would take the depth below zero and the next push before the array.
    if (clipCount == 0) return;
    --clipCount;
    ClipStackEntry entry = static_cast<ClipStackEntry*>(HandleData(clipEntries))[clipCount];
    if (entry.kind == kClipSavedRect) {
        SetClipToRect(entry.content.rect);
    } else if (entry.kind == kClipSavedRegion) {
        SetClipToRegion(entry.content.region);
        RegionDispose(entry.content.region);
    }
}

int32_t ClipStackDepth() { return clipCount; }

int16_t GetPixelColorIndex(int32_t point) {
    ColorRgb rgb{};
    GetPortPixelColor(point, &rgb);
    // The colour index of a ColorRgb is its nearest index.
    return NearestColorIndex(rgb);
}

int16_t PickColorIndex(int16_t index, const uint8_t*) {
    GraphicsPort* saved = CurrentPort();
    ColorRgb offered{};
    ColorTableRgb(index, &offered);
    // No colour-choice service is offered here: it declines at once.
    SetCurrentPort(saved);
    return -1;
}

void SetEffectRedraw(bool flag) {
    if (flag) {
        ++effectRedrawCount;
    } else {
        --effectRedrawCount;
    }
}

uint8_t EffectRedrawCount() { return effectRedrawCount; }

void SetDirectScreenDrawing(bool flag) { directScreenDrawing = flag; }

bool DirectScreenDrawing() { return directScreenDrawing; }
