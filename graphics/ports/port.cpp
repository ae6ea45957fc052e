// graphics/ports/port.cpp: creating and closing ports, the current port and the
// origin of its local coordinates. A port's dc always has its window origin
// at the top-left of portBits.bounds, so local coordinates address the bits'
// pixels directly; every change of port, bits or origin applies it again.
#include "graphics/ports/port.h"

#include <cstring>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/fonts/fonts_internal.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/geometry.h"
#include "graphics/graphics_internal.h"
#include "graphics/ports/region.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Holds the one current port and keeps its DCs in step with its bits and origin. InitGraphicsPort
// fills a port from the screen template and makes it current; CloseGraphicsPort releases what it
// owns. Origin changes, point conversions, scrolling and pixel reads then act on the current port
// through currentPort, so callers select a port first. A null current port makes most of these
// calls return without effect.
GraphicsPort* currentPort = nullptr;
// Its bounds are zero until GraphicsStartup stores the screen size, which has to happen before the
// first port copies them.
PixelBits screenTemplate{0, 1, {0, 0, 0, 0}, nullptr, nullptr, nullptr};

// Applies the origin to dc, and to the bits' own DC when that is another.
void ApplyOriginToPortDCs(GraphicsPort* port) {
    // ApplyPortOrigin reads the bounds of currentPort, not of the port passed here, so callers
    // pass the current port.
    ApplyPortOrigin(port->dc);
    if (port->portBits.dc != port->dc) ApplyPortOrigin(port->portBits.dc);
}

POINT ToPoint(const CoordPoint& point) { return POINT{point.h, point.v}; }
CoordPoint ToCoordPoint(const POINT& point) {
    // CoordPoint stores v first, so y comes before x.
    return CoordPoint{static_cast<int16_t>(point.y), static_cast<int16_t>(point.x)};
}

bool IsPopupWindow(HWND window) { return (GetWindowLong(window, GWL_STYLE) & WS_POPUP) != 0; }

}  // namespace

PixelBits& ScreenPixelBitsTemplate() { return screenTemplate; }

GraphicsPort* CurrentPort() { return currentPort; }

void ClearCurrentPort() { currentPort = nullptr; }

HDC InitGraphicsPort(GraphicsPort* port) {
    std::memset(port, 0, sizeof(GraphicsPort));
    port->portBits = screenTemplate;
    // The bitmap and DC fields are cleared so that the new port shares no handle with the
    // template.
    port->portBits.bitmap = nullptr;
    port->portBits.previousBitmap = nullptr;
    port->portBits.dc = nullptr;
    port->portRect = screenTemplate.bounds;
    port->visRegion = RegionNew();
    port->clipRegion = RegionNew();
    RegionFromRect(port->visRegion, screenTemplate.bounds);
    RegionFromRect(port->clipRegion, screenTemplate.bounds);
    FillPattern8(&port->backPattern, 0x00, 0x00);
    FillPattern8(&port->fillPattern, 0xFF, 0xFF);
    port->penSize = CoordPoint{1, 1};
    port->penMode = 8;
    FillPattern8(&port->penPattern, 0xFF, 0xFF);
    port->textMode = 1;
    port->textSize = 12;
    port->foreColor = kPortBlack;
    port->backColor = kPortWhite;
    port->regionSave = RegionNew();
    port->fontDirty = 1;
    MarkPortObjectsStale(port);
    // While settingUp is set, SetPenMode passes on even an unchanged mode, so the 8 stored above
    // can still reach a new DC.
    port->settingUp = 1;
    // The port's dc is still null here, so selecting it touches no DC. The port stays current when
    // this function returns; a caller that needs the earlier one must keep it.
    SetCurrentPort(port);
    port->ownDC = CreatePortMemoryDC();
    port->settingUp = 0;
    return port->dc;
}

void CloseGraphicsPort(GraphicsPort* port, bool deleteDC) {
    if (!port) return;
    RegionDispose(port->visRegion);
    RegionDispose(port->clipRegion);
    RegionDispose(port->regionSave);
    port->visRegion = port->clipRegion = port->regionSave = nullptr;
    // A polygon still being recorded belongs to the port; nobody else can free it.
    if (port->polygonSave) {
        FreeHandle(port->polygonSave);
        port->polygonSave = nullptr;
        port->recordingPolygon = 0;
    }
    // Remembered before the release, since the test below needs the DC the port had on entry.
    HDC closedDC = port->dc;
    ReleasePortDC(port, deleteDC);
    // When deleteDC is set and ownDC was the port's dc, its deletion was left to ReleasePortDC,
    // and deleting it here would repeat that. In other cases it is untracked and deleted here; an
    // entry left behind would make shutdown delete a handle value that GDI may have given out
    // again.
    if (port->ownDC && !(deleteDC && port->ownDC == closedDC)) {
        UntrackDC(port->ownDC);
        DeleteDC(port->ownDC);
    }
    port->ownDC = nullptr;
    // The port's use of its cache slot ends with it, or closed ports would
    // hold every slot for good.
    UpdateFontUseCounts(port->font, nullptr);
    port->font = nullptr;
    port->fontCacheSlot = -1;
    port->fontDirty = 1;
    // Left in place, the pointer would outlive the port, and SetCurrentPort would ignore a new
    // port made at the same address. No earlier port is made current instead.
    if (currentPort == port) currentPort = nullptr;
}

void SetCurrentPort(GraphicsPort* port) {
    // Null does not deselect; ClearCurrentPort does that.
    if (!port || port == currentPort) return;
    // Must come before the origin is applied, which reads currentPort.
    currentPort = port;
    ApplyOriginToPortDCs(port);
}

void GetCurrentPort(GraphicsPort** out) {
    if (out) *out = currentPort;
}

GraphicsPort* SwapCurrentPort(GraphicsPort* port) {
    GraphicsPort* previous = currentPort;
    // With null this changes nothing, and the call just answers the current port.
    SetCurrentPort(port);
    return previous;
}

void ApplyPortOrigin(HDC dc) {
    if (!dc || !currentPort) return;
    POINT origin{currentPort->portBits.bounds.left, currentPort->portBits.bounds.top};
    // The bounds are logical, while SetWindowOrg is given device units here.
    ScaleToDevice(dc, &origin);
    SetWindowOrg(dc, origin.x, origin.y);
    RealizePaletteInDC(dc);
}

void SetPortOrigin(int16_t h, int16_t v) {
    GraphicsPort* port = currentPort;
    if (!port) return;
    // Both rectangles move by the same distance, so the port keeps its place on the bits and only
    // the numbering changes: with portRect.left 0 and h 10, dh is 10 and the former column 0 is
    // now called 10.
    int16_t dh = static_cast<int16_t>(h - port->portRect.left);
    int16_t dv = static_cast<int16_t>(v - port->portRect.top);
    RectOffset(&port->portRect, dh, dv);
    RectOffset(&port->portBits.bounds, dh, dv);
    // The DC takes the new origin before the clip and the pen position are
    // given to it again in the new coordinates, so that its clip agrees with
    // clipRegion.
    ApplyOriginToPortDCs(port);
    MovePenTo(PackPoint(port->penLocation.h, port->penLocation.v));
    SetClipToRegion(port->clipRegion);
}

void ShiftPortOrigin(const CoordPoint& from, const CoordPoint& to, CoordRect* rectA, CoordRect* rectB) {
    GraphicsPort* port = currentPort;
    int16_t dv = static_cast<int16_t>(to.v - from.v);
    int16_t dh = static_cast<int16_t>(to.h - from.h);
    if ((dv == 0 && dh == 0) || !port) return;
    SetPortOrigin(static_cast<int16_t>(port->portRect.left + dh), static_cast<int16_t>(port->portRect.top + dv));
    if (rectA) RectOffset(rectA, dh, dv);
    if (rectB) RectOffset(rectB, dh, dv);
    // SetPortOrigin left the clip region's numbers as they were. Shifting them by the same
    // distance keeps the clip over the same pixels, and the DC must then be given the region
    // again.
    RegionOffset(port->clipRegion, PackPoint(dh, dv));
    ApplyRegionClip(port->clipRegion);
}

bool PortPointToGlobal(CoordPoint* point) {
    GraphicsPort* port = currentPort;
    // On false the point is left unchanged.
    if (!port || !port->window || !IsWindow(port->window)) return false;
    POINT p = ToPoint(*point);
    ScaleToDevice(port->dc, &p);
    ClientToScreen(port->window, &p);
    HWND frame = GraphicsFrameWindow();
    // For a popup window the result stays relative to the screen; for others it is made relative
    // to the frame window, when there is one.
    if (!IsPopupWindow(port->window) && frame && IsWindow(frame)) ScreenToClient(frame, &p);
    ScaleToLogical(port->dc, &p);
    *point = ToCoordPoint(p);
    return true;
}

// Undoes PortPointToGlobal by taking its steps in reverse, with the same popup test; the two must
// be changed together.
bool GlobalPointToPort(CoordPoint* point) {
    GraphicsPort* port = currentPort;
    if (!port || !port->window || !IsWindow(port->window)) return false;
    POINT p = ToPoint(*point);
    ScaleToDevice(port->dc, &p);
    HWND frame = GraphicsFrameWindow();
    if (!IsPopupWindow(port->window) && frame && IsWindow(frame)) ClientToScreen(frame, &p);
    ScreenToClient(port->window, &p);
    ScaleToLogical(port->dc, &p);
    *point = ToCoordPoint(p);
    return true;
}

void RectScrollPixels(const CoordRect& rect, int32_t delta, Handle updateRegion) {
    if (delta == 0) {
        // Nothing moves, so the caller's region is emptied instead of keeping an old area.
        RegionSetRect(updateRegion, 0, 0, 0, 0);
        return;
    }
    RECT deviceRect;
    RectToDeviceRect(rect, &deviceRect);
    RECT uncovered{0, 0, 0, 0};
    ScrollDCRect(currentPort ? currentPort->dc : nullptr, delta, deviceRect, nullptr, &uncovered);
    CoordRect logicalUncovered;
    DeviceRectToRect(uncovered, &logicalUncovered);
    // The strip the scroll laid bare is both reported in updateRegion and erased, after conversion
    // back to logical units.
    RegionFromRect(updateRegion, logicalUncovered);
    RectErase(&logicalUncovered);
}

void GetPortPixelColor(int32_t point, ColorRgb* out) {
    GraphicsPort* port = currentPort;
    if (!port || !out) return;
    POINT p;
    PackedPointToDevice(point, &p);
    PortColorToColorRgb(port->dc, GetPixel(port->dc, p.x, p.y), out);
}

bool PortPixelIsSet(int32_t point) {
    GraphicsPort* port = currentPort;
    if (!port) return false;
    POINT p;
    PackedPointToDevice(point, &p);
    // Set means not white, so a coloured pixel counts as well as a black one.
    return GetPixel(port->dc, p.x, p.y) != kPortWhite;
}

void AttachPixelBitsToPort(PixelBits* bits) {
    GraphicsPort* port = currentPort;
    if (!bits || !port) return;
    // The bits leave their former DC before taking the port's. The port copies them after
    // selection, so its copy holds what SelectPixelBits recorded, and the origin follows because
    // the bounds may differ.
    DeselectPixelBits(bits);
    bits->dc = port->dc;
    SelectPixelBits(bits);
    port->portBits = *bits;
    ApplyOriginToPortDCs(port);
}

void DetachPixelBitsFromPort() {
    GraphicsPort* port = currentPort;
    if (!port) return;
    // Works on the port's own copy of the bits; port->dc itself stays in place.
    DeselectPixelBits(&port->portBits);
    port->portBits.dc = nullptr;
}
