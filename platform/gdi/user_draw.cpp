// platform/gdi/user_draw.cpp: the rectangle helpers USER offers on Windows
// (FillRect, FrameRect, InvertRect, DrawFocusRect) and the painting of
// regions. Rectangles and regions are in logical units; right and bottom
// edges are excluded. FillRect and FrameRect copy their brush whatever the
// DC's ROP2.
#include <algorithm>

#include "platform/gdi/shape_geometry.h"

namespace gdi {

namespace {

constexpr uint8_t kPatCopy = 0xF0;
// This raster operation inverts the destination and does not depend on a pattern, which is why
// PaintArea can run it without a brush.
constexpr uint8_t kDstInvert = 0x55;

// A logical region in surface coordinates, clipped.
RegionData ToSurface(DeviceContext& dc, RegionData area) {
    // The region is moved by the surface position of logical (0, 0). Area is a copy, so the region
    // behind the caller's HRGN is not changed.
    POINT zero = ToDevice(dc, POINT{0, 0});
    area.Offset(zero.x + dc.originX, zero.y + dc.originY);
    area.Intersect(EffectiveClip(dc));
    return area;
}

RegionData RectArea(DeviceContext& dc, const RECT& r) {
    RECT d = RectToDevice(dc, r.left, r.top, r.right, r.bottom);
    RegionData area(d.left + dc.originX, d.top + dc.originY, d.right + dc.originX, d.bottom + dc.originY);
    area.Intersect(EffectiveClip(dc));
    return area;
}

// Expects area already clipped and in surface coordinates, and a DC that has a surface; the
// callers check for both. Returns false, with nothing drawn, when the brush yields no paint.
bool PaintArea(DeviceContext& dc, const RegionData& area, HBRUSH brush, uint8_t rop) {
    Paint paint;
    if (rop != kDstInvert && !BrushPaint(dc, brush, paint)) return false;
    FillRegion(*dc.surface, area, paint, rop);
    NoteDrawnRegion(dc, area);
    return true;
}

// The pixels of area within `width` x `height` of its outside.
RegionData Border(const RegionData& area, int width, int height) {
    // A pixel stays in inner only if area also holds its neighbours up to width away sideways and
    // height away vertically. For a span from 0 to 10 and width 1, the shifted copies cut inner to
    // 1 to 9, so columns 0 and 9 form the border. Diagonal neighbours are not tested.
    RegionData inner(area);
    for (int dx = -width; dx <= width; ++dx) {
        RegionData shifted(area);
        shifted.Offset(dx, 0);
        inner.Intersect(shifted);
    }
    for (int dy = -height; dy <= height; ++dy) {
        RegionData shifted(area);
        shifted.Offset(0, dy);
        inner.Intersect(shifted);
    }
    RegionData border(area);
    border.Subtract(inner);
    return border;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

int FillRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect || !dc->surface) return FALSE;
    return PaintArea(*dc, RectArea(*dc, *rect), brush, kPatCopy) ? TRUE : FALSE;
}

int FrameRect(HDC handle, const RECT* rect, HBRUSH brush) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect || !dc->surface) return FALSE;
    RECT d = RectToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
    // An empty rectangle counts as success, and leaving here keeps it from being inset below.
    if (d.left >= d.right || d.top >= d.bottom) return TRUE;
    RegionData frame(d.left, d.top, d.right, d.bottom);
    // The frame is one device pixel thick whatever the mapping. A 10 by 8 rectangle at (0, 0)
    // loses its inside from (1, 1) to (9, 7). Clipping comes afterwards, so a clip edge does not
    // gain a frame line of its own.
    frame.Subtract(RegionData(d.left + 1, d.top + 1, d.right - 1, d.bottom - 1));
    frame.Offset(dc->originX, dc->originY);
    frame.Intersect(EffectiveClip(*dc));
    return PaintArea(*dc, frame, brush, kPatCopy) ? TRUE : FALSE;
}

void InvertRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect || !dc->surface) return;
    PaintArea(*dc, RectArea(*dc, *rect), nullptr, kDstInvert);
}

void DrawFocusRect(HDC handle, const RECT* rect) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect || !dc->surface) return;
    RECT d = RectToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
    if (d.left >= d.right || d.top >= d.bottom) return;
    // Every other pixel of the one-pixel frame, counted from its top-left
    // corner, is inverted; drawing it twice takes it away.
    std::vector<pixman_box32_t> dots;
    for (int x = d.left; x < d.right; ++x) {
        for (int y : {static_cast<int>(d.top), static_cast<int>(d.bottom) - 1}) {
            // Parity is taken from the frame's own corner, so the pattern does not depend on where
            // the rectangle lies. In a frame 5 wide and 4 high, the top row gets offsets 0, 2 and
            // 4, and the bottom row, at offset 3, gets 1 and 3.
            if (((x - d.left) + (y - d.top)) % 2 == 0) AddBox(dots, x, y, x + 1, y + 1);
        }
    }
    // The top and bottom rows already hold the corners, so the sides start one row in and stop one
    // row short.
    for (int y = d.top + 1; y < d.bottom - 1; ++y) {
        for (int x : {static_cast<int>(d.left), static_cast<int>(d.right) - 1}) {
            if (((x - d.left) + (y - d.top)) % 2 == 0) AddBox(dots, x, y, x + 1, y + 1);
        }
    }
    RegionData area = RegionFromBoxes(dots);
    area.Offset(dc->originX, dc->originY);
    // The dots are chosen before clipping, so a different clip hides some of them but does not
    // shift the pattern, and a second call still inverts the same pixels back.
    area.Intersect(EffectiveClip(*dc));
    PaintArea(*dc, area, nullptr, kDstInvert);
}

BOOL FillRgn(HDC handle, HRGN region, HBRUSH brush) {
    DeviceContext* dc = LookupDC(handle);
    const RegionData* source = RegionOf(region);
    if (!dc || !source || !dc->surface) return FALSE;
    return PaintArea(*dc, ToSurface(*dc, *source), brush, kPatCopy) ? TRUE : FALSE;
}

BOOL PaintRgn(HDC handle, HRGN region) {
    DeviceContext* dc = LookupDC(handle);
    const RegionData* source = RegionOf(region);
    if (!dc || !source || !dc->surface) return FALSE;
    // Unlike FillRgn, this takes the DC's own brush and follows its ROP2, translated to the
    // ternary code that FillRegion expects.
    PaintArea(*dc, ToSurface(*dc, *source), dc->state.brush, Rop2ToRop3(dc->state.rop2));
    return TRUE;
}

BOOL InvertRgn(HDC handle, HRGN region) {
    DeviceContext* dc = LookupDC(handle);
    const RegionData* source = RegionOf(region);
    if (!dc || !source || !dc->surface) return FALSE;
    PaintArea(*dc, ToSurface(*dc, *source), nullptr, kDstInvert);
    return TRUE;
}

BOOL FrameRgn(HDC handle, HRGN region, HBRUSH brush, int width, int height) {
    DeviceContext* dc = LookupDC(handle);
    const RegionData* source = RegionOf(region);
    // A width or height below 1 is refused, since Border would then have no sideways or no
    // vertical neighbours to test.
    if (!dc || !source || !dc->surface || width < 1 || height < 1) return FALSE;
    // The border is taken from the whole region before ToSurface clips it; otherwise the edges
    // made by the clip would be framed too.
    return PaintArea(*dc, ToSurface(*dc, Border(*source, width, height)), brush, kPatCopy) ? TRUE : FALSE;
}
