// graphics/ports/port_colors.cpp: the current port's colours as ColorRgbs and
// colour indexes.
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "graphics/graphics_internal.h"

namespace {

// Turns colour indexes into PortColors and moves colours in and out of the current port. The three
// index setters share SetPortColors and differ only in the translator they hand it: palette index
// where the display depth allows, table colour, or table colour with two fixed greys. The ColorRgb
// and COLORREF accessors do nothing without a current port, so a getter then leaves its output
// unwritten. SetDCColorIndexes bypasses the port and colours a given DC.
bool UsesPaletteIndexes() {
    int16_t depth = DisplayDepthCode();
    return depth == kDepthColor256 || depth == kDepthThousands || depth == kDepthMillions;
}

// Table channels are 16 bits wide and only the high byte is kept, so 0x80FF becomes 0x80.
PortColor TableEntryColor(int16_t index) {
    ColorRgb rgb{};
    ColorTableRgb(index, &rgb);
    return PaletteRgb(RGB(static_cast<BYTE>(rgb.red >> 8), static_cast<BYTE>(rgb.green >> 8),
                          static_cast<BYTE>(rgb.blue >> 8)));
}

// A negative index leaves that colour as it is, so a caller can change one of the two alone.
void SetPortColors(int16_t back, int16_t fore, PortColor (*colorOf)(int16_t index)) {
    if (back >= 0) {
        PortColor color = colorOf(back);
        SetBackColor(color);
    }
    if (fore >= 0) {
        PortColor color = colorOf(fore);
        SetForeColor(color);
    }
}

PortColor GreyOrTableEntryColor(int16_t index) {
    if (index == 247) return PaletteRgb(0x00C0C0C0);
    if (index == 249) return PaletteRgb(0x00808080);
    return TableEntryColor(index);
}

}  // namespace

void GetForeColorRgb(ColorRgb* out) {
    GraphicsPort* port = CurrentPort();
    if (port) PortColorToColorRgb(port->dc, port->foreColor, out);
}

void GetBackColorRgb(ColorRgb* out) {
    GraphicsPort* port = CurrentPort();
    if (port) PortColorToColorRgb(port->dc, port->backColor, out);
}

void SetForeColorRgb(const ColorRgb& rgb) {
    if (CurrentPort()) ApplyForeColorRgb(rgb);
}

void SetBackColorRgb(const ColorRgb& rgb) {
    if (CurrentPort()) ApplyBackColorRgb(rgb);
}

void SetForeColorPaletteRgb(COLORREF rgb) {
    if (CurrentPort()) SetForeColor(PaletteRgb(rgb));
}

void SetBackColorPaletteRgb(COLORREF rgb) {
    if (CurrentPort()) SetBackColor(PaletteRgb(rgb));
}

PortColor ColorIndexPortColor(int16_t index) {
    // The cast keeps the index out of the flag byte: 255 gives 0x010000FF.
    if (UsesPaletteIndexes()) return kPaletteIndexFlag | static_cast<uint8_t>(index);
    return TableEntryColor(index);
}

void SetColorIndexes(int16_t back, int16_t fore) { SetPortColors(back, fore, ColorIndexPortColor); }

void SetColorIndexesRgb(int16_t back, int16_t fore) { SetPortColors(back, fore, TableEntryColor); }

void SetColorIndexesGrey(int16_t back, int16_t fore) { SetPortColors(back, fore, GreyOrTableEntryColor); }

void ResetColors() { SetColorIndexes(0, 255); }

void SetDCColorIndexes(HDC dc, int16_t back, int16_t fore) {
    // Direct palette indexes are used here at 256 colours only, whereas ColorIndexPortColor also
    // uses them at the thousands and millions depths.
    bool isPaletteDisplay = DisplayDepthCode() == kDepthColor256;
    if (back >= 0) SetDCBackColor(dc, isPaletteDisplay ? kPaletteIndexFlag | static_cast<uint8_t>(back) : TableEntryColor(back));
    if (fore >= 0) SetDCTextColor(dc, isPaletteDisplay ? kPaletteIndexFlag | static_cast<uint8_t>(fore) : TableEntryColor(fore));
}
