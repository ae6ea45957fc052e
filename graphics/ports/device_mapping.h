// graphics/ports/device_mapping.h: logical 72-dpi coordinates onto the current
// port's device context, and the DC side of a port: its pen, pattern brush,
// colours and clip kept in step with the port's fields, and the DC-level
// verbs the drawing primitives rest on. Screen ports never scale; a port with
// an output device scales by the device's resolution over the logical one.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "graphics/colors/color.h"
#include "graphics/ports/port.h"
#include "platform/win_types.h"

// Transfer-mode codes 0 to 15 and 3210 index the mode tables; any other code
// takes code 0's entry.
constexpr int16_t kTransferModeCount = 17;
constexpr int16_t kTransferModeCodes[kTransferModeCount] = {0, 1, 2, 3, 4, 5, 6, 7, 8,
                                                            9, 10, 11, 12, 13, 14, 15, 3210};
int16_t TransferModeIndex(int16_t code);
// The DC's ROP2 for a pen mode; both tables hold the same values.
constexpr int kPenModeRop2Color[kTransferModeCount] = {13, 15, 10, 9, 4, 12, 7, 8, 13,
                                                       15, 10, 15, 4, 12, 7, 12, 13};
constexpr int kPenModeRop2Mono[kTransferModeCount] = {13, 15, 10, 9, 4, 12, 7, 8, 13,
                                                      15, 10, 15, 4, 12, 7, 12, 13};
int PenModeRop2(int16_t code, bool monochrome);
// The DC background mode while text is drawn (2 opaque, 1 transparent).
constexpr int kTextModeBackMode[kTransferModeCount] = {2, 1, 1, 2, 1, 1, 1, 1, 2,
                                                       1, 1, 2, 1, 1, 1, 1, 1};
int TextModeBackMode(int16_t code);

// Logical resolution, set once at graphics start-up ("PortableFonts").
int16_t LogicalX();
int16_t LogicalY();
void SetLogicalResolution(int16_t x, int16_t y);

// Scaling. Each leaves its values unchanged when dc is 0 or the current port
// has no device.
void ScaleToDevice(HDC dc, POINT* point);
void ScaleToLogical(HDC dc, POINT* point);
void ScaleRectToDevice(HDC dc, RECT* rect);
void ScaleRectToLogical(HDC dc, RECT* rect);
// Conversions through the current port's dc: CoordPoint {v, h} and CoordRect
// {top, left, bottom, right} against GDI's {x, y} and {left, top, right, bottom}.
void PointToDevice(const CoordPoint& point, POINT* out);
void PointToDeviceAlt(const CoordPoint& point, POINT* out);
void HVToDevice(int16_t h, int16_t v, POINT* out);
void PackedPointToDevice(int32_t point, POINT* out);
void DevicePointToPoint(const POINT& point, CoordPoint* out);
void DevicePointToPointAlt(const POINT& point, CoordPoint* out);
void RectToDeviceRect(const CoordRect& rect, RECT* out);
void DeviceRectToRect(const RECT& rect, CoordRect* out);
// Any out may be null; without a device the device pair is the logical one.
void GetResolutions(int16_t* logicalX, int16_t* logicalY, int16_t* deviceX, int16_t* deviceY);

// DC binding of the current port.
void AttachPortToWindow(HWND window);
void SetPortWindow(HWND window);
HDC CreatePortMemoryDC();
void ResetDCState();
void MarkPortObjectsStale(GraphicsPort* port);
void ReleasePortDC(GraphicsPort* port, bool deleteDC);
// A tracked memory DC for bits used by the bit transfer, and its release.
void AttachMemoryDC(PixelBits* bits);
void ReleaseMemoryDC(PixelBits* bits);

// Pen and pattern brush.
bool SelectPortPen(GraphicsPort* port, HPEN pen, bool isStock);
void RealizePortPen();
void NotePenSizeChange(int16_t newLarger);
void MakePatternBrush(const Pattern8& pattern);
void AlignPatternBrush(HDC dc);
void ReleasePortObjects(GraphicsPort* port);
void SetDCRop2(HDC dc, int rop2);

// Colours at the DC.
void SetDCTextColor(HDC dc, PortColor color);
void SetDCBackColor(HDC dc, PortColor color);
PortColor ColorRgbToPortColor(HDC dc, const ColorRgb& rgb);
void PortColorToColorRgb(HDC dc, PortColor color, ColorRgb* out);
bool PortBitsAreMonochrome();

// Text at the DC; counts of bytes, widths in device units.
struct PortFontMetrics {
    int16_t ascent;
    int16_t descent;
    int16_t widMax;   // widest character
    int16_t leading;  // external leading
};
void DrawDCText(HDC dc, const uint8_t* text, int16_t count, int16_t ignored, int backMode);
int16_t MeasureDCText(HDC dc, const uint8_t* text, int16_t count);
// In logical units.
void GetPortFontMetrics(PortFontMetrics* out);

// Shapes at the DC, in device rectangles. corner is -1 for an oval, else the
// corner ellipse: width in the high word, height in the low word.
constexpr int16_t kShapeFrameRect = 0;
constexpr int16_t kShapePaintRect = 1;
constexpr int16_t kShapeEraseRect = 2;
constexpr int16_t kShapeFillRect = 3;
constexpr int16_t kShapeInvertRect = 4;
constexpr int16_t kShapeFrameRound = 5;
constexpr int16_t kShapePaintRound = 6;
constexpr int16_t kShapeEraseRound = 7;
constexpr int16_t kShapeFillRound = 8;
constexpr int16_t kShapeInvertRound = 9;
constexpr int16_t kShapeHighlightRect = 10;
constexpr int32_t kOvalCorner = -1;
// DrawDCRoundRect flags.
constexpr int16_t kRoundFillBrush = 1;
constexpr int16_t kRoundFramePen = 2;
void DrawDCShape(HDC dc, const RECT& deviceRect, int32_t corner, int16_t verb);
void DrawDCRoundRect(HDC dc, const RECT& deviceRect, int32_t corner, int16_t flags);
void DrawDCOval(HDC dc, const RECT& deviceRect, int16_t verb);
void FillDCPolygon(HDC dc, const POINT* points, int16_t count);
void DrawThinLineTo(HDC dc, const POINT& target);
// rect is in dc's logical space.
void SetDCClipRect(HDC dc, const RECT& rect);
COLORREF GetDCPixel(HDC dc, const POINT& point);
void MoveDCTo(HDC dc, const POINT& point);
void GetDCPenPosition(HDC dc, POINT* out);
// Deletes the object a field holds and zeroes the field; null and 0 ignored.
void DeleteGdiObjectField(HGDIOBJ* field);
template <typename H> inline void DeleteGdiObjectField(H* field) {
    DeleteGdiObjectField(reinterpret_cast<HGDIOBJ*>(field));
}
int16_t Difference(int16_t a, int16_t b);
