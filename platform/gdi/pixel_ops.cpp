// platform/gdi/pixel_ops.cpp: single pixels, flood fills and ScrollDC.
#include <algorithm>
#include <cstring>

#include "platform/gdi/shape_geometry.h"

namespace gdi {

namespace {

// Reads, writes, flood-fills and scrolls pixels on the surface behind a DC. The entry points look
// up the DC, map logical coordinates through ToDevice, add the DC's origin to reach surface
// coordinates, and keep the work inside EffectiveClip. SurfacePoint does that for single points
// and sets its output only on success, while ScrollDC does it for rectangles with region
// arithmetic. Whatever changes the surface then reports the touched area through NoteDrawn or
// NoteDrawnRegion, after the pixels are written.
bool SurfacePoint(DeviceContext& dc, int x, int y, POINT* out) {
    if (!dc.surface) return false;
    POINT p = ToDevice(dc, POINT{x, y});
    p.x += dc.originX, p.y += dc.originY;
    if (!EffectiveClip(dc).Contains(p.x, p.y)) return false;
    *out = p;
    return true;
}

// Offset that takes device units to logical ones under MM_TEXT.
POINT LogicalShift(const DeviceContext& dc) {
    // The logical position of device zero is the amount to add to a device coordinate: if device 0
    // is logical 10, device 5 is logical 15. This holds only while one logical unit is one pixel.
    POINT zero = ToLogical(dc, POINT{0, 0});
    return zero;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// Returns the colour the surface really holds, converted back from the stored pixel value, so it
// can differ from the one asked for. A point outside the clip draws nothing and gives CLR_INVALID.
COLORREF SetPixel(HDC handle, int x, int y, COLORREF color) {
    DeviceContext* dc = LookupDC(handle);
    POINT p;
    if (!dc || !SurfacePoint(*dc, x, y, &p)) return CLR_INVALID;
    uint32_t pixel = ColorToPixel(*dc, *dc->surface, color);
    WritePixel(*dc->surface, p.x, p.y, pixel);
    NoteDrawn(*dc, p.x, p.y, p.x + 1, p.y + 1);
    return PixelToRgb(*dc->surface, pixel);
}

COLORREF GetPixel(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    POINT p;
    if (!dc || !SurfacePoint(*dc, x, y, &p)) return CLR_INVALID;
    return PixelToRgb(*dc->surface, ReadPixel(*dc->surface, p.x, p.y));
}

// Works in two phases: the loop only collects spans, and painting starts once the whole area is
// known. The test in `fills` therefore always sees the original pixels, even when the brush paints
// the very colour being searched for.
BOOL ExtFloodFill(HDC handle, int x, int y, COLORREF color, UINT fillType) {
    DeviceContext* dc = LookupDC(handle);
    POINT seed;
    if (!dc || !SurfacePoint(*dc, x, y, &seed)) return FALSE;
    const Surface& surface = *dc->surface;
    const RegionData& clip = EffectiveClip(*dc);
    // Colours are compared as pixel values, so two RGB colours that map to the same pixel count as
    // equal here.
    uint32_t key = ColorToPixel(*dc, surface, color);
    bool isSurfaceFill = fillType == FLOODFILLSURFACE;
    // Surface fill spreads over pixels of the colour; border fill up to it.
    auto fills = [&](int px, int py) {
        bool same = ReadPixel(surface, px, py) == key;
        return (isSurfaceFill ? same : !same) && clip.Contains(px, py);
    };
    if (!fills(seed.x, seed.y)) return FALSE;
    RECT box = clip.Box();
    int width = box.right - box.left, height = box.bottom - box.top;
    // One flag for each pixel of the clip's bounding box. The indices are relative to the box, so
    // callers of `mark` must stay inside it.
    std::vector<uint8_t> seen(static_cast<size_t>(width) * height, 0);
    auto mark = [&](int px, int py) -> uint8_t& {
        return seen[static_cast<size_t>(py - box.top) * width + static_cast<size_t>(px - box.left)];
    };
    std::vector<POINT> stack{seed};
    std::vector<pixman_box32_t> spans;
    while (!stack.empty()) {
        POINT p = stack.back();
        stack.pop_back();
        // The same pixel can be pushed from the row above and the row below, so it is tested again
        // when popped.
        if (mark(p.x, p.y) || !fills(p.x, p.y)) continue;
        int left = p.x, right = p.x;
        while (left - 1 >= box.left && !mark(left - 1, p.y) && fills(left - 1, p.y)) --left;
        while (right + 1 < box.right && !mark(right + 1, p.y) && fills(right + 1, p.y)) ++right;
        for (int i = left; i <= right; ++i) mark(i, p.y) = 1;
        AddBox(spans, left, p.y, right + 1, p.y + 1);
        // Only the first pixel of each fillable run is pushed, since the run is widened when
        // popped. Under a span 3 to 9 with fillable pixels 3-5 and 8-9, the pushes are 3 and 8.
        for (int ny : {p.y - 1, p.y + 1}) {
            if (ny < box.top || ny >= box.bottom) continue;
            bool inRun = false;
            for (int i = left; i <= right; ++i) {
                bool candidate = !mark(i, ny) && fills(i, ny);
                if (candidate && !inRun) stack.push_back(POINT{i, ny});
                inRun = candidate;
            }
        }
    }
    Paint paint;
    // A brush that yields no paint leaves the surface alone, yet the fill counts as done.
    if (!BrushPaint(*dc, dc->state.brush, paint)) return TRUE;
    RegionData area = RegionFromBoxes(spans);
    FillRegion(*dc->surface, area, paint, Rop2ToRop3(dc->state.rop2));
    NoteDrawnRegion(*dc, area);
    return TRUE;
}

BOOL FloodFill(HDC dc, int x, int y, COLORREF border) { return ExtFloodFill(dc, x, y, border, FLOODFILLBORDER); }

BOOL ScrollDC(HDC handle, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !dc->surface) return FALSE;
    const RegionData& visible = EffectiveClip(*dc);
    RegionData scrollArea, clipArea;
    if (scroll) {
        RECT r = RectToDevice(*dc, scroll->left, scroll->top, scroll->right, scroll->bottom);
        scrollArea.SetRect(r.left + dc->originX, r.top + dc->originY, r.right + dc->originX, r.bottom + dc->originY);
    } else {
        scrollArea = visible;
    }
    if (clip) {
        RECT r = RectToDevice(*dc, clip->left, clip->top, clip->right, clip->bottom);
        clipArea.SetRect(r.left + dc->originX, r.top + dc->originY, r.right + dc->originX, r.bottom + dc->originY);
    } else {
        clipArea = scrollArea;
    }
    // Subtracting the mapped zero point cancels the mapping's origin and leaves the pure distance
    // in device units.
    POINT zero = ToDevice(*dc, POINT{0, 0}), moved = ToDevice(*dc, POINT{dx, dy});
    int ddx = moved.x - zero.x, ddy = moved.y - zero.y;
    // Bits that can move: visible in the scroll rectangle; where they land:
    // visible in the clip rectangle.
    RegionData source(scrollArea);
    source.Intersect(visible);
    RegionData landed(source);
    landed.Offset(ddx, ddy);
    landed.Intersect(clipArea);
    landed.Intersect(visible);
    if (!landed.IsEmpty()) {
        Surface& surface = *dc->surface;
        RECT box = landed.Box();
        // A snapshot of the rows read keeps overlapping moves exact.
        Surface snapshot;
        int width = box.right - box.left, height = box.bottom - box.top;
        AllocateSurface(snapshot, width, height, surface.bitsPixel);
        std::vector<uint8_t> row(static_cast<size_t>(width) * WorkBytesPerPixel(surface.bitsPixel));
        for (int y = 0; y < height; ++y) {
            // Snapshot row 0, column 0 stands for the top left of the destination box, so the
            // source is found by stepping back: with a shift of 5 and box.left 15, reading starts
            // at 10.
            LoadRow(surface, box.top + y - ddy, box.left - ddx, width, row.data());
            StoreRow(snapshot, y, 0, width, row.data());
        }
        int count = 0;
        const pixman_box32_t* boxes = landed.Rects(&count);
        // Only the rectangles of the region are written back, because its bounding box may also
        // span pixels that must not change.
        for (int r = 0; r < count; ++r) {
            int n = boxes[r].x2 - boxes[r].x1;
            for (int y = boxes[r].y1; y < boxes[r].y2; ++y) {
                LoadRow(snapshot, y - box.top, boxes[r].x1 - box.left, n, row.data());
                StoreRow(surface, y, boxes[r].x1, n, row.data());
            }
        }
        NoteDrawnRegion(*dc, landed);
    }
    // Whatever part of the clip area received no moved bits needs repainting, including places
    // whose source was hidden. If nothing landed, that is the whole clip area.
    RegionData uncovered(clipArea);
    uncovered.Subtract(landed);
    POINT shift = LogicalShift(*dc);
    // Undoes the surface origin before going to logical units: with an origin of 100 and no shift,
    // 120 becomes 20.
    uncovered.Offset(shift.x - dc->originX, shift.y - dc->originY);
    if (RegionData* out = MutableRegionOf(update)) *out = uncovered;
    if (updateRect) *updateRect = uncovered.Box();
    return TRUE;
}
