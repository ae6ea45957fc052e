// graphics/images/icon_cache.cpp: the cell caches of converted icon and cursor
// images. A cache is one pointer block with three planes of 16 x 16 cells:
// masks, black-and-white images, colour images. Cell i lies at column i mod
// 16 and row i div 16 of each plane.
#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/images/icon_images.h"
#include "graphics/ports/port.h"

namespace {

// Keeps converted images in cells so that a repeated draw is a transfer instead of a new
// conversion. A caller looks its id up with FindIconCell, takes a free cell with AllocIconCell if
// there is none, and then calls DrawIconCell with a source, which fills the cell and draws at
// once; later calls pass no source and draw from the cell. AllocIconCell records the id before the
// cell has pixels, so the planes to be used must be filled right after. Two file-wide pointers
// hold the icon and cursor caches, made on demand and null again after a flush.
constexpr int16_t kIconCellSide = 32;
constexpr int16_t kCursorCellSide = 16;

IconCellCache* iconCache = nullptr;
IconCellCache* cursorCache = nullptr;

// Converts source and draws it from its own bounds into rect; the
// temporary bits go at once.
void DrawUncached(const ResourceImage& source, PixelBits* cellPlane, const CoordRect* cellRect,
                  const CoordRect& rect, int16_t mode) {
    GraphicsPort* port = CurrentPort();
    PixelBits converted{};
    MakePixelBitsFromImage(source, &converted);
    // A refused image draws nothing and leaves the cell as it was.
    if (!converted.bitmap) return;
    // The cell gets a plain copy whatever the drawing mode, so it can later be drawn in another
    // mode.
    if (cellPlane) TransferBits(&converted, cellPlane, converted.bounds, *cellRect, kModeCopy);
    TransferBits(&converted, &port->portBits, converted.bounds, rect, mode);
    DisposePixelBits(&converted);
}

}  // namespace

IconCellCache* NewIconCellCache(int16_t capacity, int16_t cellWidth, int16_t cellHeight) {
    auto* cache = static_cast<IconCellCache*>(AllocateClearedPointer(sizeof(IconCellCache)));
    if (!cache) return nullptr;
    // A capacity of 0 is valid: no cell is found or taken, and images are drawn uncached.
    cache->capacity = capacity < 0 ? 0 : capacity > kIconCellCapacity ? kIconCellCapacity : capacity;
    cache->cellWidth = cellWidth;
    cache->cellHeight = cellHeight;
    // A cell is free when its id is kNoIconCell, so the ids are set before the first search.
    for (int16_t& id : cache->ids) id = kNoIconCell;
    const CoordRect planeRect{0, 0, static_cast<int16_t>(kIconCellColumns * cellHeight),
                              static_cast<int16_t>(kIconCellColumns * cellWidth)};
    InitPixelBits(&cache->planes[kMaskPlane], planeRect, kPixelBitsOneBit);
    InitPixelBits(&cache->planes[kMonoPlane], planeRect, kPixelBitsOneBit);
    InitPixelBits(&cache->planes[kColorPlane], planeRect, kPixelBitsScreenCompatible);
    return cache;
}

void DisposeIconCellCache(IconCellCache* cache) {
    if (!cache) return;
    // The planes live inside the block, so they are disposed of before it is freed.
    for (PixelBits& plane : cache->planes) DisposePixelBits(&plane);
    FreePointer(cache);
}

int16_t FindIconCell(const IconCellCache* cache, int16_t id) {
    if (!cache) return kNoIconCell;
    for (int16_t cell = 0; cell < cache->capacity; ++cell) {
        if (cache->ids[cell] == id) return cell;
    }
    return kNoIconCell;
}

// Does not look for id first: asking twice takes two cells, and FindIconCell then returns the
// lower. A full cache gives kNoIconCell, which DrawIconCell answers by drawing straight from the
// source.
int16_t AllocIconCell(IconCellCache* cache, int16_t id) {
    if (!cache) return kNoIconCell;
    for (int16_t cell = 0; cell < cache->capacity; ++cell) {
        if (cache->ids[cell] == kNoIconCell) {
            cache->ids[cell] = id;
            return cell;
        }
    }
    return kNoIconCell;
}

void DrawIconCell(IconCellCache* cache, int16_t cell, int16_t plane, const ResourceImage* source,
                  const CoordRect& rect, int16_t mode) {
    GraphicsPort* port = CurrentPort();
    if (!port || plane < 0 || plane >= kIconPlaneCount) return;
    if (!cache || cell < 0 || cell >= cache->capacity) {
        if (source) DrawUncached(*source, nullptr, nullptr, rect, mode);
        return;
    }
    // The division comes first, to get whole rows: cell 37 of 32-pixel cells is row 2, column 5,
    // so top is 64 and left 160.
    const int16_t top = static_cast<int16_t>(cell / kIconCellColumns * cache->cellHeight);
    const int16_t left = static_cast<int16_t>(cell % kIconCellColumns * cache->cellWidth);
    const CoordRect cellRect{top, left, static_cast<int16_t>(top + cache->cellHeight),
                             static_cast<int16_t>(left + cache->cellWidth)};
    if (source) {
        DrawUncached(*source, &cache->planes[plane], &cellRect, rect, mode);
    } else {
        TransferBits(&cache->planes[plane], &port->portBits, cellRect, rect, mode);
    }
}

IconCellCache* IconCache() { return iconCache; }
IconCellCache* CursorCache() { return cursorCache; }

// If the allocation fails the result is null, which the cell functions accept, and the next call
// tries again.
IconCellCache* IconCacheMadeIfNeeded() {
    if (!iconCache) iconCache = NewIconCellCache(kIconCellCapacity, kIconCellSide, kIconCellSide);
    return iconCache;
}

IconCellCache* CursorCacheMadeIfNeeded() {
    if (!cursorCache) cursorCache = NewIconCellCache(kIconCellCapacity, kCursorCellSide, kCursorCellSide);
    return cursorCache;
}

void FlushCursorCache() {
    DisposeIconCellCache(cursorCache);
    // Cleared so the next use makes a new cache; pointers fetched before the flush are no longer
    // valid.
    cursorCache = nullptr;
}

void FlushIconCache() {
    DisposeIconCellCache(iconCache);
    iconCache = nullptr;
}

void FlushIconCaches() {
    FlushCursorCache();
    FlushIconCache();
}
