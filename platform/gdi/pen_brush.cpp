// platform/gdi/pen_brush.cpp: pens and brushes, and how a DC turns a brush
// or a colour into the pixel values of its surface.
#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// 8 x 8 hatch cells, one byte a row, most significant bit leftmost.
constexpr uint8_t kHatches[6][8] = {
    {0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00},  // HS_HORIZONTAL
    {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_VERTICAL
    {0x80, 0x40, 0x20, 0x10, 0x08, 0x04, 0x02, 0x01},  // HS_FDIAGONAL: top-left to bottom-right
    {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},  // HS_BDIAGONAL
    {0xFF, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80},  // HS_CROSS
    {0x81, 0x42, 0x24, 0x18, 0x18, 0x24, 0x42, 0x81},  // HS_DIAGCROSS
};

}  // namespace

COLORREF ResolveRgb(DeviceContext& dc, COLORREF color) {
    switch (color >> 24) {
    case 1: return PaletteEntryRgb(dc.state.palette, static_cast<int>(color & 0xFFFF));
    case 2: return PaletteEntryRgb(dc.state.palette, NearestPaletteEntry(dc.state.palette, color & 0xFFFFFF));
    default: return color & 0xFFFFFF;
    }
}

uint32_t ColorToPixel(DeviceContext& dc, const Surface& surface, COLORREF color) {
    int kind = static_cast<int>(color >> 24);
    if (surface.bitsPixel == 8 && (kind == 1 || kind == 2)) {
        int entry = kind == 1 ? static_cast<int>(color & 0xFFFF) : NearestPaletteEntry(dc.state.palette, color & 0xFFFFFF);
        return PaletteEntryToSystemIndex(dc.state.palette, entry);
    }
    return RgbToPixel(surface, ResolveRgb(dc, color));
}

Paint SolidPaint(DeviceContext& dc, COLORREF color) {
    Paint paint;
    paint.isSolid = true;
    paint.solid = dc.surface ? ColorToPixel(dc, *dc.surface, color) : 0;
    return paint;
}

bool BrushPaint(DeviceContext& dc, HBRUSH handle, Paint& paint) {
    BrushObject* brush = Lookup<BrushObject>(HandleIndex(handle), ObjectKind::Brush);
    if (!brush || !dc.surface) return false;
    const Surface& surface = *dc.surface;
    paint = Paint{};
    paint.originX = dc.originX + dc.state.brushOrg.x;
    paint.originY = dc.originY + dc.state.brushOrg.y;
    switch (brush->brush.lbStyle) {
    case BS_SOLID:
        paint.isSolid = true;
        paint.solid = ColorToPixel(dc, surface, brush->brush.lbColor);
        return true;
    case BS_HATCHED: {
        intptr_t hatch = brush->brush.lbHatch;
        if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) hatch = HS_HORIZONTAL;
        uint32_t line = ColorToPixel(dc, surface, brush->brush.lbColor);
        uint32_t back = ColorToPixel(dc, surface, dc.state.bkColor);
        paint.isSolid = false;
        // A transparent background leaves the gaps of the hatch untouched.
        paint.hasMask = dc.state.bkMode == TRANSPARENT;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                bool isLine = (kHatches[hatch][y] >> (7 - x)) & 1;
                paint.pattern[static_cast<size_t>(y * 8 + x)] = isLine ? line : back;
                paint.mask[static_cast<size_t>(y * 8 + x)] = isLine ? 1 : 0;
            }
        }
        return true;
    }
    case BS_PATTERN: {
        paint.isSolid = false;
        if (brush->patternBitsPixel == 1) {
            // One-bit patterns take the DC's colours: 0 the text colour, 1 the background.
            uint32_t zero = ColorToPixel(dc, surface, dc.state.textColor);
            uint32_t one = ColorToPixel(dc, surface, dc.state.bkColor);
            for (size_t i = 0; i < 64; ++i) paint.pattern[i] = brush->pattern[i] ? one : zero;
        } else if (brush->patternBitsPixel == surface.bitsPixel) {
            paint.pattern = brush->pattern;
        } else {
            for (size_t i = 0; i < 64; ++i) paint.pattern[i] = RgbToPixel(surface, brush->patternRgb[i]);
        }
        return true;
    }
    default: return false;
    }
}

}  // namespace gdi

using namespace gdi;

HPEN CreatePen(int style, int width, COLORREF color) {
    LOGPEN pen{static_cast<UINT>(style), POINT{width, 0}, color};
    return CreatePenIndirect(&pen);
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
    if (!pen || pen->lopnStyle > PS_INSIDEFRAME) return nullptr;
    auto object = std::make_unique<PenObject>();
    object->pen = *pen;
    if (object->pen.lopnWidth.x < 0) object->pen.lopnWidth.x = -object->pen.lopnWidth.x;
    object->pen.lopnWidth.y = 0;
    return HandleFromIndex<HPEN>(AddObject(std::move(object)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
    if (!brush) return nullptr;
    if (brush->lbStyle == BS_PATTERN) return CreatePatternBrush(reinterpret_cast<HBITMAP>(brush->lbHatch));
    if (brush->lbStyle != BS_SOLID && brush->lbStyle != BS_NULL && brush->lbStyle != BS_HATCHED) return nullptr;
    auto object = std::make_unique<BrushObject>();
    object->brush = *brush;
    return HandleFromIndex<HBRUSH>(AddObject(std::move(object)));
}

HBRUSH CreateSolidBrush(COLORREF color) {
    LOGBRUSH brush{BS_SOLID, color, 0};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return nullptr;
    LOGBRUSH brush{BS_HATCHED, color, hatch};
    return CreateBrushIndirect(&brush);
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    BitmapObject* source = Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap);
    if (!source || source->surface.width == 0 || source->surface.height == 0) return nullptr;
    auto object = std::make_unique<BrushObject>();
    object->brush = LOGBRUSH{BS_PATTERN, 0, reinterpret_cast<intptr_t>(bitmap)};
    object->patternBitsPixel = source->surface.bitsPixel;
    // A bitmap smaller than the cell repeats across it.
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            uint32_t value = ReadPixel(source->surface, x % source->surface.width, y % source->surface.height);
            object->pattern[static_cast<size_t>(y * 8 + x)] = value;
            object->patternRgb[static_cast<size_t>(y * 8 + x)] = PixelToRgb(source->surface, value);
        }
    }
    return HandleFromIndex<HBRUSH>(AddObject(std::move(object)));
}
