// graphics/ports/fore_back_colors.cpp: the fore and back colours of the current
// port, handed to its DC as text and background colours.
#include "graphics/ports/device_mapping.h"
#include "graphics/drawing/drawing.h"
#include "platform/gdi/gdi.h"

namespace {

// A printer port on a palette display gets the plain RGB of the colour's
// palette entry: the printer does not share the display's palette. The
// table has 256 entries, so a palette index keeps its low byte.
PortColor ColorForDC(const GraphicsPort& port, PortColor color) {
    if (!port.device || DisplayDepthCode() != kDepthColor256) return color;
    int16_t index = (color & kPaletteIndexFlag) ? static_cast<int16_t>(color & 0xFF) : NearestPaletteIndex(color);
    ColorRgb rgb{};
    ColorTableRgb(index, &rgb);
    return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
}

}  // namespace

void SetForeColor(PortColor color) {
    GraphicsPort* port = CurrentPort();
    if (color == port->foreColor) return;
    port->foreColor = color;
    SetDCTextColor(port->dc, ColorForDC(*port, color));
    port->penDirty = 1;
}

void SetBackColor(PortColor color) {
    GraphicsPort* port = CurrentPort();
    if (color == port->backColor) return;
    port->backColor = color;
    SetDCBackColor(port->dc, ColorForDC(*port, color));
}

void ApplyForeColorRgb(const ColorRgb& rgb) { SetForeColor(ColorRgbToPortColor(CurrentPort()->dc, rgb)); }

void ApplyBackColorRgb(const ColorRgb& rgb) { SetBackColor(ColorRgbToPortColor(CurrentPort()->dc, rgb)); }
