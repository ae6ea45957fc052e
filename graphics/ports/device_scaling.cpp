// graphics/ports/device_scaling.cpp: logical units onto device units. Only a port
// with an output device scales, by the device's resolution over the logical
// one; screen ports never do.
#include <algorithm>

#include "graphics/ports/device_mapping.h"
#include "platform/gdi/gdi.h"

namespace {

// 72 x 72 until start-up reads "PortableFonts".
int16_t logicalX = 72;
int16_t logicalY = 72;

// The current port's device resolution; false without a device.
bool DeviceResolution(int* deviceX, int* deviceY) {
    GraphicsPort* port = CurrentPort();
    // On false both outputs stay untouched: the scaling functions return before reading them, and
    // GetResolutions relies on its own starting values surviving.
    if (!port || !port->device) return false;
    *deviceX = GetDeviceCaps(port->device, LOGPIXELSX);
    *deviceY = GetDeviceCaps(port->device, LOGPIXELSY);
    return true;
}

}  // namespace

int16_t TransferModeIndex(int16_t code) {
    const int16_t* end = kTransferModeCodes + kTransferModeCount;
    // Codes 0 to 15 sit at their own positions, so the search matters for the rest: 3210 is found
    // at 16, while 20 or -1 is not found and gives 0.
    const int16_t* found = std::find(kTransferModeCodes, end, code);
    return found == end ? 0 : static_cast<int16_t>(found - kTransferModeCodes);
}

int PenModeRop2(int16_t code, bool monochrome) {
    int16_t index = TransferModeIndex(code);
    return monochrome ? kPenModeRop2Mono[index] : kPenModeRop2Color[index];
}

int TextModeBackMode(int16_t code) { return kTextModeBackMode[TransferModeIndex(code)]; }

int16_t LogicalX() { return logicalX; }
int16_t LogicalY() { return logicalY; }

void SetLogicalResolution(int16_t x, int16_t y) {
    // Both values later serve as divisors in ScaleToDevice, so they must not be 0.
    logicalX = x;
    logicalY = y;
}

void ScaleToDevice(HDC dc, POINT* point) {
    int deviceX, deviceY;
    // The order of the tests matters: deviceX and deviceY hold values only once DeviceResolution
    // has answered true. dc acts just as a switch here; the resolution comes from the current
    // port's device.
    if (!dc || !DeviceResolution(&deviceX, &deviceY) || deviceX == 0 || deviceY == 0) return;
    // MulDiv keeps a 64-bit product and rounds to the nearest unit: with 300 dpi over 72, x = 10
    // becomes 3000 / 72 = 41.67, so 42.
    point->x = MulDiv(point->x, deviceX, logicalX);
    point->y = MulDiv(point->y, deviceY, logicalY);
}

void ScaleToLogical(HDC dc, POINT* point) {
    int deviceX, deviceY;
    if (!dc || !DeviceResolution(&deviceX, &deviceY) || deviceX == 0 || deviceY == 0) return;
    // The inverse ratio, rounded too: 42 at 300 dpi over 72 gives 3024 / 300 = 10.08, so 10.
    // Distinct device points can therefore share one logical point.
    point->x = MulDiv(point->x, logicalX, deviceX);
    point->y = MulDiv(point->y, logicalY, deviceY);
}

void ScaleRectToDevice(HDC dc, RECT* rect) {
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    // Corners are scaled, not widths, so rectangles that share an edge still share it. At 300 over
    // 72, edges 10, 20 and 30 become 42, 83 and 125: the widths differ by one, but no gap opens.
    ScaleToDevice(dc, &topLeft);
    ScaleToDevice(dc, &bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void ScaleRectToLogical(HDC dc, RECT* rect) {
    POINT topLeft{rect->left, rect->top};
    POINT bottomRight{rect->right, rect->bottom};
    ScaleToLogical(dc, &topLeft);
    ScaleToLogical(dc, &bottomRight);
    *rect = RECT{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
}

void PointToDevice(const CoordPoint& point, POINT* out) {
    GraphicsPort* port = CurrentPort();
    *out = POINT{point.h, point.v};
    ScaleToDevice(port ? port->dc : nullptr, out);
}

void PointToDeviceAlt(const CoordPoint& point, POINT* out) { PointToDevice(point, out); }

void HVToDevice(int16_t h, int16_t v, POINT* out) { PointToDevice(CoordPoint{v, h}, out); }

void PackedPointToDevice(int32_t point, POINT* out) {
    // v is in the high word and h in the low one: 0x000A0014 is v 10, h 20. Each half is cast to a
    // signed 16-bit value, so negative coordinates survive.
    uint32_t bits = static_cast<uint32_t>(point);
    PointToDevice(CoordPoint{static_cast<int16_t>(bits >> 16), static_cast<int16_t>(bits & 0xFFFF)}, out);
}

void DevicePointToPoint(const POINT& point, CoordPoint* out) {
    GraphicsPort* port = CurrentPort();
    // Scaling works on a full-width copy, and the cut to 16 bits comes after it, so a large device
    // coordinate is reduced before it has to fit.
    POINT scaled = point;
    ScaleToLogical(port ? port->dc : nullptr, &scaled);
    *out = CoordPoint{static_cast<int16_t>(scaled.y), static_cast<int16_t>(scaled.x)};
}

void DevicePointToPointAlt(const POINT& point, CoordPoint* out) { DevicePointToPoint(point, out); }

void RectToDeviceRect(const CoordRect& rect, RECT* out) {
    GraphicsPort* port = CurrentPort();
    *out = RECT{rect.left, rect.top, rect.right, rect.bottom};
    ScaleRectToDevice(port ? port->dc : nullptr, out);
}

void DeviceRectToRect(const RECT& rect, CoordRect* out) {
    GraphicsPort* port = CurrentPort();
    RECT scaled = rect;
    ScaleRectToLogical(port ? port->dc : nullptr, &scaled);
    *out = CoordRect{static_cast<int16_t>(scaled.top), static_cast<int16_t>(scaled.left),
                     static_cast<int16_t>(scaled.bottom), static_cast<int16_t>(scaled.right)};
}

void GetResolutions(int16_t* outLogicalX, int16_t* outLogicalY, int16_t* outDeviceX, int16_t* outDeviceY) {
    int deviceX = logicalX, deviceY = logicalY;
    // The answer can be ignored: without a device the logical values set above remain as the
    // device pair.
    DeviceResolution(&deviceX, &deviceY);
    if (outLogicalX) *outLogicalX = logicalX;
    if (outLogicalY) *outLogicalY = logicalY;
    if (outDeviceX) *outDeviceX = static_cast<int16_t>(deviceX);
    if (outDeviceY) *outDeviceY = static_cast<int16_t>(deviceY);
}
