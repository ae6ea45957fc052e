// graphics/drawing/bevel_frames.cpp: the three-dimensional boxes and frames of
// buttons, fields and dialogs, drawn in device units with white and black
// stock pens and greys made for the call. GDI lines end one pixel before
// their end point.
#include "graphics/drawing/arcs_bevels.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/geometry.h"
#include "platform/gdi/gdi.h"

namespace {

HPEN StockPen(int index) { return reinterpret_cast<HPEN>(GetStockObject(index)); }

// Bevels draw with MoveTo and LineTo; the DC's position is put back after,
// since the next thin line of the port starts there.
class SavedPosition {
public:
    explicit SavedPosition(HDC dc) : dc_(dc), position_(GetCurrentPosition(dc)) {}
    ~SavedPosition() {
        MoveTo(dc_, static_cast<int16_t>(position_ & 0xFFFF), static_cast<int16_t>(position_ >> 16));
    }
    SavedPosition(const SavedPosition&) = delete;
    SavedPosition& operator=(const SavedPosition&) = delete;

private:
    HDC dc_;
    DWORD position_;  // x in the low word, y in the high word
};

void Line(HDC dc, LONG fromX, LONG fromY, LONG toX, LONG toY) {
    MoveTo(dc, fromX, fromY);
    LineTo(dc, toX, toY);
}

}  // namespace

void FillRectOpaque(HDC dc, const RECT& deviceRect) {
    int oldBackMode = SetBkMode(dc, OPAQUE);
    HPEN oldPen = SelectObject(dc, StockPen(NULL_PEN));
    // Without a pen a rectangle loses its right column and bottom row.
    Rectangle(dc, deviceRect.left, deviceRect.top, deviceRect.right + 1, deviceRect.bottom + 1);
    SelectObject(dc, oldPen);
    SetBkMode(dc, oldBackMode);
}

void DrawBevelBox(const CoordRect& rect, int16_t flags, int16_t width) {
    HDC dc = CurrentPort()->dc;
    SavedPosition position(dc);
    RECT outline{};
    RectToDeviceRect(rect, &outline);
    RECT r = outline;
    if (!(flags & kBevelNoOutline)) ++r.left, ++r.top, --r.right, --r.bottom;
    HPEN darkGrey = CreatePen(PS_SOLID, 1, kBevelDarkGrey);
    HBRUSH lightGrey = CreateSolidBrush(kBevelLightGrey);
    HPEN oldPen = SelectObject(dc, darkGrey);
    HBRUSH oldBrush = SelectObject(dc, lightGrey);
    if (flags & kBevelPressed) {
        ++r.left, ++r.top;
        FillRectOpaque(dc, r);
        MoveTo(dc, r.right, r.top - 1);
        LineTo(dc, r.left - 1, r.top - 1);
        LineTo(dc, r.left - 1, r.bottom + 1);
    } else {
        r.left += width - 1, r.top += width - 1;
        r.right -= width, r.bottom -= width;
        FillRectOpaque(dc, r);
        for (LONG i = 0; i < width; ++i) {
            Line(dc, r.right + i, r.top - i, r.right + i, r.bottom + i);
            LineTo(dc, r.left - i - 1, r.bottom + i);
        }
        SelectObject(dc, StockPen(WHITE_PEN));
        for (LONG i = 1; i < width; ++i) {
            Line(dc, r.right + i - 1, r.top - i, r.left - i, r.top - i);
            LineTo(dc, r.left - i, r.bottom + i);
        }
    }
    if (!(flags & kBevelNoOutline)) {
        SelectObject(dc, StockPen(BLACK_PEN));
        SelectObject(dc, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
        if (flags & kBevelRounded) {
            RoundRect(dc, outline.left, outline.top, outline.right, outline.bottom, 4, 4);
        } else {
            Rectangle(dc, outline.left, outline.top, outline.right, outline.bottom);
        }
    }
    // Nothing made here may stay selected when it is deleted.
    SelectObject(dc, oldPen);
    SelectObject(dc, oldBrush);
    DeleteObject(darkGrey);
    DeleteObject(lightGrey);
}

void DrawBevelBoxResetColors(const CoordRect& rect, int32_t packedFlagsWidth) {
    DrawBevelBox(rect, PackedH(packedFlagsWidth), PackedV(packedFlagsWidth));
    ResetColors();
}

void DrawBevelFrame(const CoordRect& rect) {
    HDC dc = CurrentPort()->dc;
    SavedPosition position(dc);
    RECT d{};
    RectToDeviceRect(rect, &d);
    HPEN darkGrey = CreatePen(PS_SOLID, 1, kBevelDarkGrey);
    HPEN lightGrey = CreatePen(PS_SOLID, 1, kBevelLightGrey);
    HPEN oldPen = SelectObject(dc, StockPen(WHITE_PEN));
    Line(dc, d.right - 1, d.top, d.right - 1, d.bottom - 1);
    LineTo(dc, d.left, d.bottom - 1);
    SelectObject(dc, darkGrey);
    LineTo(dc, d.left, d.top);
    LineTo(dc, d.right, d.top);
    SelectObject(dc, lightGrey);
    Line(dc, d.right - 2, d.top + 1, d.right - 2, d.bottom - 2);
    LineTo(dc, d.left + 1, d.bottom - 2);
    SelectObject(dc, StockPen(BLACK_PEN));
    LineTo(dc, d.left + 1, d.top + 1);
    LineTo(dc, d.right - 1, d.top + 1);
    SelectObject(dc, oldPen);
    DeleteObject(darkGrey);
    DeleteObject(lightGrey);
}

void DrawBevelFrameResetColors(const CoordRect& rect) {
    DrawBevelFrame(rect);
    ResetColors();
}
