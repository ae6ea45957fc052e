// platform/gdi/pen_brush.cpp: pens and brushes, and how a DC turns a brush
// or a colour into the pixel values of its surface.
#include <algorithm>
#include <cstdint>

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

// The 8 x 8 ordered-dither thresholds 0-63: a level of n lights the cells
// below n, so each level adds one cell and 32 is a checkerboard.
constexpr int DitherThreshold(int x, int y) {
    int value = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int xBit = (x >> bit) & 1, yBit = (y >> bit) & 1;
        value |= ((xBit ^ yBit) << (5 - 2 * bit)) | (yBit << (4 - 2 * bit));
    }
    return value;
}

// Cells below `level` (0-64) take `over`, the rest `under`.
void DitherPattern(Paint& paint, uint32_t under, uint32_t over, int level) {
    paint.isSolid = false;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) paint.pattern[static_cast<size_t>(y * 8 + x)] = DitherThreshold(x, y) < level ? over : under;
    }
}

int Channel(uint32_t rrggbb, int shift) { return static_cast<int>((rrggbb >> shift) & 0xFF); }

// The pixel values of a plain colour on an indexed surface: one value when it
// is one of the surface's fixed colours (or the surface is not indexed),
// else the ordered dither of the mix of two of them that comes nearest.
// Monochrome dithers the colour's intensity between black and white.
void SolidBrushPaint(const Surface& surface, COLORREF rgb, Paint& paint) {
    paint.isSolid = true;
    paint.solid = RgbToPixel(surface, rgb);
    int r = GetRValue(rgb), g = GetGValue(rgb), b = GetBValue(rgb);
    if (surface.bitsPixel == 1) {
        int intensity = r * 30 + g * 59 + b * 11;  // 0 to 25500
        int level = (intensity * 64 + 12750) / 25500;
        if (level > 0 && level < 64) DitherPattern(paint, 0, 1, level);
        return;
    }
    if (surface.bitsPixel != 4 && surface.bitsPixel != 8) return;
    // The fixed colours: the 16 of a 4-bit device, the 20 static entries of
    // the system palette on an 8-bit one.
    uint32_t colors[20];
    uint32_t pixels[20];
    int count = 0;
    if (surface.bitsPixel == 4) {
        for (int i = 0; i < 16; ++i) colors[count] = kVga16[i], pixels[count++] = static_cast<uint32_t>(i);
    } else {
        const auto& palette = SystemPalette();
        for (int i = 0; i < 10; ++i) colors[count] = palette[static_cast<size_t>(i)], pixels[count++] = static_cast<uint32_t>(i);
        for (int i = 246; i < 256; ++i) colors[count] = palette[static_cast<size_t>(i)], pixels[count++] = static_cast<uint32_t>(i);
    }
    const int target[3] = {r, g, b};
    for (int i = 0; i < count; ++i) {
        if (Channel(colors[i], 16) == r && Channel(colors[i], 8) == g && Channel(colors[i], 0) == b) {
            paint.solid = pixels[i];
            return;
        }
    }
    // Errors are measured in 64ths so that every level is exact.
    int64_t bestError = INT64_MAX;
    int bestUnder = 0, bestOver = 0, bestLevel = 0;
    for (int i = 0; i < count; ++i) {
        for (int j = i; j < count; ++j) {
            int under[3], step[3];
            int64_t dot = 0, length = 0;
            for (int c = 0; c < 3; ++c) {
                under[c] = Channel(colors[i], 16 - 8 * c);
                step[c] = Channel(colors[j], 16 - 8 * c) - under[c];
                dot += int64_t{target[c] - under[c]} * step[c];
                length += int64_t{step[c]} * step[c];
            }
            int level = length == 0 ? 0 : static_cast<int>(std::clamp<int64_t>((dot * 64 * 2 + length) / (length * 2), 0, 64));
            int64_t error = 0;
            for (int c = 0; c < 3; ++c) {
                int64_t miss = int64_t{under[c]} * 64 + int64_t{step[c]} * level - int64_t{target[c]} * 64;
                error += miss * miss;
            }
            if (error < bestError) bestError = error, bestUnder = i, bestOver = j, bestLevel = level;
        }
    }
    if (bestLevel == 0) {
        paint.solid = pixels[bestUnder];
    } else if (bestLevel == 64) {
        paint.solid = pixels[bestOver];
    } else {
        DitherPattern(paint, pixels[bestUnder], pixels[bestOver], bestLevel);
    }
}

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
        // Palette forms name one entry and never dither.
        if ((brush->brush.lbColor >> 24) != 0) {
            paint.isSolid = true;
            paint.solid = ColorToPixel(dc, surface, brush->brush.lbColor);
        } else {
            SolidBrushPaint(surface, brush->brush.lbColor & 0xFFFFFF, paint);
        }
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
