// platform/gdi/clipping.cpp: a DC's clip region. It is kept in device units,
// so later origin changes do not move it, as on Windows.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Without a clip region the clip is the whole device.
constexpr int kFar = 1 << 28;

// Intersecting and subtracting need a region to start from, so a missing clip first becomes an
// explicit huge rectangle. The reference is the DC's own clip, so a caller that edits it must
// follow with MarkClipDirty.
RegionData& ClipOrEverything(DeviceContext& dc) {
    if (!dc.state.hasClip) {
        dc.state.hasClip = true;
        dc.state.clip.SetRect(-kFar, -kFar, kFar, kFar);
    }
    return dc.state.clip;
}

int ClipKind(DeviceContext& dc) { return EffectiveClip(dc).Kind(); }

}  // namespace

}  // namespace gdi

using namespace gdi;

// A null region removes the clip, so drawing is no longer limited by it. A handle that RegionOf
// can't resolve returns ERROR before the state is touched, leaving the old clip in force.
int SelectClipRgn(HDC handle, HRGN region) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    if (!region) {
        dc->state.hasClip = false;
        dc->state.clip.SetEmpty();
    } else {
        const RegionData* source = RegionOf(region);
        if (!source) return ERROR;
        dc->state.hasClip = true;
        dc->state.clip = *source;
    }
    // The mark goes before ClipKind, because the returned kind is read from EffectiveClip and not
    // from the region just stored.
    MarkClipDirty(*dc);
    return ClipKind(*dc);
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    RECT r = RectToDevice(*dc, left, top, right, bottom);
    ClipOrEverything(*dc).IntersectRect(r.left, r.top, r.right, r.bottom);
    MarkClipDirty(*dc);
    return ClipKind(*dc);
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    RECT r = RectToDevice(*dc, left, top, right, bottom);
    ClipOrEverything(*dc).Subtract(RegionData(r.left, r.top, r.right, r.bottom));
    MarkClipDirty(*dc);
    return ClipKind(*dc);
}

int OffsetClipRgn(HDC handle, int dx, int dy) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return ERROR;
    if (dc->state.hasClip) {
        // dx and dy are logical distances, so the offset is the difference between two mapped
        // points. That cancels the origins and leaves scale and direction: at two device units per
        // logical unit, dx = 5 moves the clip by 10.
        POINT zero = ToDevice(*dc, POINT{0, 0});
        POINT moved = ToDevice(*dc, POINT{dx, dy});
        dc->state.clip.Offset(moved.x - zero.x, moved.y - zero.y);
        MarkClipDirty(*dc);
    }
    return ClipKind(*dc);
}

int GetClipBox(HDC handle, RECT* rect) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect) return ERROR;
    const RegionData& clip = EffectiveClip(*dc);
    // Zeros are returned unmapped, since ToLogical could turn them into nonzero coordinates.
    if (clip.IsEmpty()) {
        *rect = RECT{0, 0, 0, 0};
        return NULLREGION;
    }
    RECT box = clip.Box();
    // EffectiveClip includes the DC's originX and originY, which ToLogical knows nothing of, so
    // they come off first. A mapping with y up swaps top and bottom, hence the min and max below.
    POINT a = ToLogical(*dc, POINT{box.left - dc->originX, box.top - dc->originY});
    POINT b = ToLogical(*dc, POINT{box.right - dc->originX, box.bottom - dc->originY});
    *rect = RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
    return clip.Kind();
}

BOOL PtVisible(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // The reverse of GetClipBox: map to device units, then add the DC's origin to reach the
    // coordinates of EffectiveClip.
    POINT p = ToDevice(*dc, POINT{x, y});
    return EffectiveClip(*dc).Contains(p.x + dc->originX, p.y + dc->originY) ? TRUE : FALSE;
}

BOOL RectVisible(HDC handle, const RECT* rect) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !rect) return FALSE;
    RECT r = RectToDevice(*dc, rect->left, rect->top, rect->right, rect->bottom);
    return EffectiveClip(*dc).Touches(r.left + dc->originX, r.top + dc->originY, r.right + dc->originX,
                                      r.bottom + dc->originY)
               ? TRUE
               : FALSE;
}
