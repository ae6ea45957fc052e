// platform/gdi/device_context.cpp: device contexts: creating and deleting
// them, their saved states, their clip and their device capabilities.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Objects in a DC's current or saved states count as selected, so that
// DeleteObject refuses them.
void RetainState(const DcState& state, int delta) {
    // Every state that starts to hold these handles passes +1 and must pass -1 when it lets go. A
    // handle field added to DcState needs a line here to be counted.
    RetainObject(HandleIndex(state.pen), delta);
    RetainObject(HandleIndex(state.brush), delta);
    RetainObject(HandleIndex(state.font), delta);
    RetainObject(HandleIndex(state.palette), delta);
    RetainObject(HandleIndex(state.bitmap), delta);
}

}  // namespace

// Gives back one count per state, current and saved, so a DC deleted with saves still pending
// keeps none of its objects held.
DeviceContext::~DeviceContext() {
    RetainState(state, -1);
    for (const DcState& s : saved) RetainState(s, -1);
}

DeviceContext* LookupDC(HDC dc) { return Lookup<DeviceContext>(HandleIndex(dc), ObjectKind::DC); }

// Only sets a flag; EffectiveClip does the work when next asked. Whatever changes the surface,
// origin, visible region or state clip must come here, or the old region stays in use.
void MarkClipDirty(DeviceContext& dc) { dc.clipDirty = true; }

// Caches the drawable area in surface coordinates: the surface bounds, cut by the visible region
// and the state's clip. The reference is to the DC's own member, so a later rebuild changes what
// the caller sees.
const RegionData& EffectiveClip(DeviceContext& dc) {
    if (!dc.clipDirty) return dc.effectiveClip;
    dc.clipDirty = false;
    if (!dc.surface) {
        dc.effectiveClip.SetEmpty();
        return dc.effectiveClip;
    }
    dc.effectiveClip.SetRect(0, 0, dc.surface->width, dc.surface->height);
    if (dc.hasVisible) dc.effectiveClip.Intersect(dc.visible);
    if (dc.state.hasClip) {
        // The state's clip is relative to the DC's origin, the visible region is not. A copy is
        // moved so that the stored clip stays relative: with the origin at (100, 50), a clip
        // corner at (10, 10) becomes (110, 60).
        RegionData clip(dc.state.clip);
        clip.Offset(dc.originX, dc.originY);
        dc.effectiveClip.Intersect(clip);
    }
    return dc.effectiveClip;
}

// The stock objects must exist first, since the starting state is made of them. For a memory DC
// the surface argument is replaced by that of the default bitmap.
HDC NewDC(DcKind kind, Surface* surface) {
    EnsureStockObjects();
    auto dc = std::make_unique<DeviceContext>();
    dc->kind = kind;
    dc->surface = surface;
    dc->state.pen = reinterpret_cast<HPEN>(GetStockObject(BLACK_PEN));
    dc->state.brush = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    dc->state.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    dc->state.palette = reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
    if (kind == DcKind::Memory) {
        dc->state.bitmap = DefaultMemoryBitmap();
        dc->surface = &Lookup<BitmapObject>(HandleIndex(dc->state.bitmap), ObjectKind::Bitmap)->surface;
    }
    // Balances the -1 the destructor will apply to this state.
    RetainState(dc->state, +1);
    return HandleFromIndex<HDC>(AddObject(std::move(dc)));
}

// Moves the selection count, the handle and the surface together, because a memory DC draws into
// its selected bitmap. The object must be the one behind the handle; this is not checked. The new
// bitmap may differ in size, hence the dirty clip.
void SetDCBitmap(DeviceContext& dc, HBITMAP bitmap, BitmapObject* object) {
    RetainObject(HandleIndex(dc.state.bitmap), -1);
    RetainObject(HandleIndex(bitmap), +1);
    dc.state.bitmap = bitmap;
    dc.surface = &object->surface;
    MarkClipDirty(dc);
}

// Capabilities of the display, as every screen-compatible DC reports them.
int DisplayCaps(int index) {
    const Surface& screen = ScreenSurfaceRef();
    bool isPalette = screen.bitsPixel == 8;
    int dpi = ScreenLogPixels();
    switch (index) {
    case DRIVERVERSION: return 0x30A;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres from pixels at 25.4 mm to the inch, with both factors times ten to stay in
    // integers: 640 pixels at 96 dpi give 640 * 254 / 960, rounded to 169.
    case HORZSIZE: return MulDiv(screen.width, 254, dpi * 10);
    case VERTSIZE: return MulDiv(screen.height, 254, dpi * 10);
    case HORZRES: return screen.width;
    case VERTRES: return screen.height;
    case BITSPIXEL: return screen.bitsPixel;
    case PLANES: return 1;
    case NUMBRUSHES: return -1;
    case NUMPENS: return isPalette ? 20 * 5 : -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return isPalette ? 20 : -1;
    case CURVECAPS: return 0;
    case LINECAPS: return 0;
    case POLYGONALCAPS: return 0;
    case TEXTCAPS: return 0;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT |
               RC_STRETCHBLT | RC_FLOODFILL | RC_STRETCHDIB | (isPalette ? RC_PALETTE : 0);
    case ASPECTX: return 36;
    case ASPECTY: return 36;
    // The diagonal of the 36 by 36 aspect: the square root of 2592 is about 51.
    case ASPECTXY: return 51;
    case LOGPIXELSX: return dpi;
    case LOGPIXELSY: return dpi;
    case SIZEPALETTE: return isPalette ? 256 : 0;
    case NUMRESERVED: return isPalette ? 20 : 0;
    case COLORRES: return isPalette ? 18 : 24;
    default: return 0;
    }
}

}  // namespace gdi

using namespace gdi;

// The given DC is only checked, and nothing is copied from it. Null is accepted, as BlitBitmap
// relies on.
HDC CreateCompatibleDC(HDC dc) {
    if (dc && !LookupDC(dc)) return nullptr;
    return NewDC(DcKind::Memory, nullptr);
}

HDC CreateDC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
    if (driver && strcasecmp(driver, "DISPLAY") == 0) return NewDC(DcKind::Screen, &ScreenSurfaceRef());
    (void)port;
    return CreatePrinterDC(driver, device, devMode, false);
}

HDC CreateIC(LPCSTR driver, LPCSTR device, LPCSTR port, const void* devMode) {
    // An information DC has no surface, so its effective clip is empty, yet GetDeviceCaps answers
    // for it as for the screen.
    if (driver && strcasecmp(driver, "DISPLAY") == 0) return NewDC(DcKind::Info, nullptr);
    (void)port;
    return CreatePrinterDC(driver, device, devMode, true);
}

BOOL DeleteDC(HDC dc) {
    if (!LookupDC(dc)) return FALSE;
    RemoveObject(HandleIndex(dc));
    return TRUE;
}

// Returns the new depth of the stack, which is the level RestoreDC takes: the first save gives 1.
// Zero means failure.
int SaveDC(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    dc->saved.push_back(dc->state);
    // The saved copy needs a count of its own, because each state is released separately later.
    RetainState(dc->state, +1);
    return static_cast<int>(dc->saved.size());
}

BOOL RestoreDC(HDC handle, int level) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return FALSE;
    int count = static_cast<int>(dc->saved.size());
    // A negative level counts back from the latest save: with three saved, -1 becomes 3 and -3
    // becomes 1, while -4 becomes 0 and is refused below.
    if (level < 0) level = count + 1 + level;
    if (level < 1 || level > count) return FALSE;
    // Saves above the wanted level are discarded with their counts, which leaves the wanted one at
    // the back.
    while (static_cast<int>(dc->saved.size()) > level) {
        RetainState(dc->saved.back(), -1);
        dc->saved.pop_back();
    }
    // Only the outgoing state is released. The saved state's counts pass to the current state with
    // the copy, so popping it changes none.
    RetainState(dc->state, -1);
    dc->state = dc->saved.back();
    dc->saved.pop_back();
    if (dc->kind == DcKind::Memory) {
        // The surface is not part of the saved state, so it is found again from the restored
        // bitmap.
        dc->surface = &Lookup<BitmapObject>(HandleIndex(dc->state.bitmap), ObjectKind::Bitmap)->surface;
    }
    MarkClipDirty(*dc);
    return TRUE;
}

int GetDeviceCaps(HDC handle, int index) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    // All DCs without a printer, memory DCs included, report the screen, whatever bitmap they
    // hold.
    if (dc->printer) return PrinterCaps(*dc, index);
    return DisplayCaps(index);
}

// Returns the colour replaced. A bad handle gives CLR_INVALID here but 0 in GetTextColor, where it
// looks the same as black.
COLORREF SetTextColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.textColor, color);
}

COLORREF GetTextColor(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.textColor : 0;
}

COLORREF SetBkColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->state.bkColor, color);
}

COLORREF GetBkColor(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.bkColor : 0;
}

int SetBkMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    // A refused mode leaves the state alone, and 0 is neither of the two modes, so callers can
    // tell failure from an old value.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->state.bkMode, mode);
}

int GetBkMode(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.bkMode : 0;
}

int SetROP2(HDC handle, int rop2) {
    DeviceContext* dc = LookupDC(handle);
    // The raster operation codes run without gaps from R2_BLACK to R2_WHITE, so a range check is
    // enough.
    if (!dc || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
    return std::exchange(dc->state.rop2, rop2);
}

int GetROP2(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.rop2 : 0;
}

int SetPolyFillMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || (mode != ALTERNATE && mode != WINDING)) return 0;
    return std::exchange(dc->state.polyFillMode, mode);
}

int GetPolyFillMode(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.polyFillMode : 0;
}

int SetStretchBltMode(HDC handle, int mode) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || mode < BLACKONWHITE || mode > COLORONCOLOR) return 0;
    return std::exchange(dc->state.stretchMode, mode);
}

int GetStretchBltMode(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    return dc ? dc->state.stretchMode : 0;
}

DWORD SetBrushOrg(HDC handle, int x, int y) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    POINT old = std::exchange(dc->state.brushOrg, POINT{x, y});
    // Packs x into the low word and y into the high one, keeping 16 bits of each: an x of -1 is
    // returned as 0xFFFF. An old origin of (0, 0) gives the same 0 as a bad handle.
    return MAKELONG(static_cast<WORD>(old.x), static_cast<WORD>(old.y));
}

DWORD GetBrushOrg(HDC handle) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return 0;
    return MAKELONG(static_cast<WORD>(dc->state.brushOrg.x), static_cast<WORD>(dc->state.brushOrg.y));
}

COLORREF GetNearestColor(HDC handle, COLORREF color) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return CLR_INVALID;
    const Surface& surface = dc->surface ? *dc->surface : ScreenSurfaceRef();
    // Converts to a pixel value and back, so the answer is the colour the surface would really
    // hold. A DC without a surface is judged by the screen.
    return PixelToRgb(surface, ColorToPixel(*dc, surface, color));
}
