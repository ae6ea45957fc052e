// platform/gdi/window_dc.cpp: window DCs for USER: screen DCs with an origin
// and a visible region.
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/window_dc.h"

namespace gdi {

namespace {

void SetVisible(DeviceContext& dc, int originX, int originY, HRGN visibleRgn) {
    dc.originX = originX;
    dc.originY = originY;
    const RegionData* visible = RegionOf(visibleRgn);
    // The flag keeps a null region, meaning no limit, apart from a region that is empty and lets
    // nothing show.
    dc.hasVisible = visible != nullptr;
    if (visible) dc.visible = *visible;
    else dc.visible.SetEmpty();
    // The effective clip depends on the origin and the visible region, so it has to be marked
    // stale after both are set.
    MarkClipDirty(dc);
}

}  // namespace

}  // namespace gdi

using namespace gdi;

HDC GdiOpenWindowDC(int originX, int originY, HRGN visibleRgn) {
    HDC handle = NewDC(DcKind::Window, &ScreenSurfaceRef());
    if (DeviceContext* dc = LookupDC(handle)) SetVisible(*dc, originX, originY, visibleRgn);
    return handle;
}

void GdiMoveWindowDC(HDC handle, int originX, int originY, HRGN visibleRgn) {
    DeviceContext* dc = LookupDC(handle);
    // Handles of other DC kinds are ignored, so a memory DC cannot be moved by mistake.
    if (dc && dc->kind == DcKind::Window) SetVisible(*dc, originX, originY, visibleRgn);
}

void GdiCloseWindowDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    if (dc && dc->kind == DcKind::Window) DeleteDC(handle);
}
