// platform/gdi/coordinates.cpp: logical and device coordinates: mapping
// modes, window and viewport origins and extents, and MulDiv.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <utility>

#include "platform/gdi/gdi_internal.h"

// Returns -1 for a zero denominator or a result that doesn't fit in an int. A true quotient of -1
// looks the same, so callers can't detect failure from the value alone.
int MulDiv(int number, int numerator, int denominator) {
    if (denominator == 0) return -1;
    // Two 32-bit factors always fit in 64 bits, so only the final quotient needs a range check.
    int64_t product = static_cast<int64_t>(number) * numerator;
    // Rounded half away from zero.
    int64_t result = product / denominator;
    int64_t remainder = product % denominator;
    // Division truncates toward zero, so a remainder of at least half the denominator moves the
    // result one step outward: 5/2 gives 2, then 3. The sign comes from the operands because the
    // quotient may already be 0, as in -1/2, which becomes -1.
    if (2 * std::llabs(remainder) >= std::llabs(denominator)) result += ((product < 0) != (denominator < 0)) ? -1 : 1;
    if (result > INT32_MAX || result < INT32_MIN) return -1;
    return static_cast<int>(result);
}

namespace gdi {

namespace {

// x lands in the low word and y in the high word, each cut to 16 bits. Larger coordinates lose
// their upper bits here; the Ex functions return them whole.
DWORD Pack(POINT p) { return MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)); }

bool IsScaled(const DcState& s) { return s.mapMode != MM_TEXT; }

// An isotropic DC keeps one unit the same size both ways: the viewport
// extent is shrunk on the side that would stretch more.
void FixIsotropic(DeviceContext& dc) {
    DcState& s = dc.state;
    if (s.mapMode != MM_ISOTROPIC || s.windowExt.x == 0 || s.windowExt.y == 0) return;
    // Device units per 1000 logical units on each axis. With a window of 100 by 100 and a viewport
    // of 400 by 200 these are 4000 and 2000, so the viewport's x extent drops to 100 * 2000 / 1000
    // = 200. The shrunk value replaces the requested one, so the order of calls matters: from
    // extents of 1, setting window 100 by 50 and then viewport 400 by 200 keeps 400 by 200, while
    // the opposite order ends at 200 by 100.
    int xPerUnit = std::abs(MulDiv(s.viewportExt.x, 1000, s.windowExt.x));
    int yPerUnit = std::abs(MulDiv(s.viewportExt.y, 1000, s.windowExt.y));
    if (xPerUnit > yPerUnit) {
        int sign = (s.viewportExt.x < 0) != (s.windowExt.x < 0) ? -1 : 1;
        s.viewportExt.x = sign * std::abs(MulDiv(s.windowExt.x, yPerUnit, 1000));
    } else if (yPerUnit > xPerUnit) {
        int sign = (s.viewportExt.y < 0) != (s.windowExt.y < 0) ? -1 : 1;
        s.viewportExt.y = sign * std::abs(MulDiv(s.windowExt.y, xPerUnit, 1000));
    }
}

int DeviceCap(HDC handle, int index) { return GetDeviceCaps(handle, index); }

// Extents change only in the two scalable modes, and never to 0.
DWORD SetExtent(HDC handle, POINT DcState::*extent, int x, int y) {
    // The member pointer picks the window or the viewport extent, so both setters share one set of
    // rules. The old extent is returned even when the new one is refused.
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    POINT old = dc->state.*extent;
    int mode = dc->state.mapMode;
    // ToDevice divides by the window extent and ToLogical by the viewport extent, so a zero in
    // either would make MulDiv return -1 for each point.
    if ((mode == MM_ISOTROPIC || mode == MM_ANISOTROPIC) && x != 0 && y != 0) {
        dc->state.*extent = POINT{x, y};
        FixIsotropic(*dc);
    }
    return Pack(old);
}

}  // namespace

// Moves the point relative to the window origin, scales it, then adds the viewport origin. With
// window origin 10, viewport origin 100 and extents 1 to 2, x = 15 becomes 5 * 2 + 100 = 110.
// MM_TEXT skips the extents altogether. The DC's originX and originY are not included.
POINT ToDevice(const DeviceContext& dc, POINT p) {
    const DcState& s = dc.state;
    if (!IsScaled(s)) return POINT{p.x - s.windowOrg.x + s.viewportOrg.x, p.y - s.windowOrg.y + s.viewportOrg.y};
    return POINT{MulDiv(p.x - s.windowOrg.x, s.viewportExt.x, s.windowExt.x) + s.viewportOrg.x,
                 MulDiv(p.y - s.windowOrg.y, s.viewportExt.y, s.windowExt.y) + s.viewportOrg.y};
}

// Undoes ToDevice by swapping the roles of origins and extents. Rounding can keep a round trip
// from being exact: with window extent 2 and viewport extent 1, logical 1 maps to device 1 and
// comes back as 2.
POINT ToLogical(const DeviceContext& dc, POINT p) {
    const DcState& s = dc.state;
    if (!IsScaled(s)) return POINT{p.x - s.viewportOrg.x + s.windowOrg.x, p.y - s.viewportOrg.y + s.windowOrg.y};
    return POINT{MulDiv(p.x - s.viewportOrg.x, s.windowExt.x, s.viewportExt.x) + s.windowOrg.x,
                 MulDiv(p.y - s.viewportOrg.y, s.windowExt.y, s.viewportExt.y) + s.windowOrg.y};
}

// A width is a length, so origins play no part and the sign of the mapping is dropped. Only the x
// scale is used, and a thin width can round to 0.
int ScaleWidthToDevice(const DeviceContext& dc, int width) {
    const DcState& s = dc.state;
    if (!IsScaled(s)) return width;
    return std::abs(MulDiv(width, s.viewportExt.x, s.windowExt.x));
}

RECT RectToDevice(const DeviceContext& dc, int left, int top, int right, int bottom) {
    POINT a = ToDevice(dc, POINT{left, top});
    POINT b = ToDevice(dc, POINT{right, bottom});
    // A negative scale swaps the mapped corners, so they are sorted again to keep left <= right
    // and top <= bottom.
    return RECT{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)};
}

}  // namespace gdi

using namespace gdi;

int SetMapMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    // The range test relies on the mode constants being consecutive. 0 is not a mode, so it can
    // signal failure.
    if (!dc || mode < MM_TEXT || mode > MM_ANISOTROPIC) return 0;
    DcState& s = dc->state;
    int old = std::exchange(s.mapMode, mode);
    int horzSize = DeviceCap(handle, HORZSIZE), vertSize = DeviceCap(handle, VERTSIZE);
    int horzRes = DeviceCap(handle, HORZRES), vertRes = DeviceCap(handle, VERTRES);
    // Metric modes: window extents in their unit across the device, y up.
    auto setMetric = [&](int perMmTimes254, int divisor) {
        // perMmTimes254 / divisor is the number of logical units per millimetre. For MM_LOENGLISH,
        // a device 254 mm wide gets 254 * 1000 / 254 = 1000 units of a hundredth of an inch,
        // spread over horzRes pixels.
        s.windowExt = POINT{MulDiv(horzSize, perMmTimes254, divisor), MulDiv(vertSize, perMmTimes254, divisor)};
        s.viewportExt = POINT{horzRes, -vertRes};
    };
    switch (mode) {
    case MM_TEXT: s.windowExt = s.viewportExt = POINT{1, 1}; break;
    case MM_LOMETRIC: setMetric(10, 1); break;
    case MM_HIMETRIC: setMetric(100, 1); break;
    case MM_LOENGLISH: setMetric(1000, 254); break;
    case MM_HIENGLISH: setMetric(10000, 254); break;
    case MM_TWIPS: setMetric(14400, 254); break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC:
        // Coming from a metric mode, its extents stay as the starting point, including the flipped
        // y, until the caller sets new ones.
        if (old == MM_TEXT) s.windowExt = s.viewportExt = POINT{1, 1};
        break;
    }
    return old;
}

int GetMapMode(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.mapMode : 0;
}

// Unlike extents, origins can be changed in every mapping mode. The new one is stored in full and
// only the returned old one is packed.
DWORD SetWindowOrg(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    return Pack(std::exchange(dc->state.windowOrg, POINT{x, y}));
}

DWORD GetWindowOrg(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? Pack(dc->state.windowOrg) : 0;
}

DWORD SetViewportOrg(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    return Pack(std::exchange(dc->state.viewportOrg, POINT{x, y}));
}

DWORD GetViewportOrg(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? Pack(dc->state.viewportOrg) : 0;
}

// In MM_TEXT and the metric modes this leaves the extent alone and just reports it.
DWORD SetWindowExt(HDC handle, int x, int y) { return gdi::SetExtent(handle, &gdi::DcState::windowExt, x, y); }

DWORD GetWindowExt(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? Pack(dc->state.windowExt) : 0;
}

DWORD SetViewportExt(HDC handle, int x, int y) { return gdi::SetExtent(handle, &gdi::DcState::viewportExt, x, y); }

// In MM_ISOTROPIC this may differ from what was last set, since the stored extent is the adjusted
// one.
DWORD GetViewportExt(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? Pack(dc->state.viewportExt) : 0;
}

// The window origin is subtracted before scaling, so dx and dy are logical units.
DWORD OffsetWindowOrg(HDC handle, int dx, int dy) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    POINT old = dc->state.windowOrg;
    dc->state.windowOrg = POINT{old.x + dx, old.y + dy};
    return Pack(old);
}

// The viewport origin is added after scaling, so dx and dy are device units whatever the mode.
DWORD OffsetViewportOrg(HDC handle, int dx, int dy) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    POINT old = dc->state.viewportOrg;
    dc->state.viewportOrg = POINT{old.x + dx, old.y + dy};
    return Pack(old);
}

BOOL SetWindowOrgEx(HDC handle, int x, int y, POINT* old) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // The old origin is copied out before it is overwritten; a null pointer means the caller
    // doesn't want it.
    if (old) *old = dc->state.windowOrg;
    dc->state.windowOrg = POINT{x, y};
    return TRUE;
}

BOOL GetWindowOrgEx(HDC handle, POINT* origin) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.windowOrg;
    return TRUE;
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, POINT* old) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    if (old) *old = dc->state.viewportOrg;
    dc->state.viewportOrg = POINT{x, y};
    return TRUE;
}

BOOL GetViewportOrgEx(HDC handle, POINT* origin) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !origin) return FALSE;
    *origin = dc->state.viewportOrg;
    return TRUE;
}

BOOL SetWindowExtEx(HDC handle, int x, int y, SIZE* old) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    // Read before the call below replaces it, and taken from the state because the packed return
    // value holds only 16 bits per axis.
    if (old) *old = SIZE{dc->state.windowExt.x, dc->state.windowExt.y};
    SetWindowExt(handle, x, y);
    // TRUE means the DC was found, not that the extent changed: SetExtent may have refused it
    // because of the mode or a zero.
    return TRUE;
}

BOOL SetViewportExtEx(HDC handle, int x, int y, SIZE* old) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    if (old) *old = SIZE{dc->state.viewportExt.x, dc->state.viewportExt.y};
    // In MM_ISOTROPIC this can also shrink one side, so the stored extent need not equal x and y.
    SetViewportExt(handle, x, y);
    return TRUE;
}

BOOL LPtoDP(HDC handle, POINT* points, int count) {
    DeviceContext* dc = LookupDC(handle);
    // A null array is accepted when count is zero or less; the loop then does nothing and the call
    // succeeds.
    if (!dc || (!points && count > 0)) return FALSE;
    for (int i = 0; i < count; ++i) points[i] = ToDevice(*dc, points[i]);
    return TRUE;
}

BOOL DPtoLP(HDC handle, POINT* points, int count) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || (!points && count > 0)) return FALSE;
    // Points are converted in place, each on its own, so a rectangle passed as two points may come
    // back with its corners swapped when y runs up.
    for (int i = 0; i < count; ++i) points[i] = ToLogical(*dc, points[i]);
    return TRUE;
}
