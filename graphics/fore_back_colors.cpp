// graphics/fore_back_colors.cpp: the fore and back colours of the current
// port, handed to its DC as text and background colours.
#include "graphics/device_mapping.h"
#include "graphics/drawing.h"
#include "platform/gdi/gdi.h"

namespace {

// A printer port on a palette display gets the plain RGB of the colour's
// palette entry: the printer does not share the display's palette. The
// table has 256 entries, so a palette index keeps its low byte.
PortColor ColourForDC(const GraphicsPort& port, PortColor colour) {
    if (!port.device || DisplayDepthCode() != kDepthColor256) return colour;
    int16_t index = (colour & kPaletteIndexFlag) ? static_cast<int16_t>(colour & 0xFF) : NearestPaletteIndex(colour);
    ColorRgb rgb{};
    ColorTableRgb(index, &rgb);
    return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
}

}  // namespace

void SetForeColor(PortColor colour) {
    GraphicsPort* port = CurrentPort();
    if (colour == port->foreColor) return;
    port->foreColor = colour;
    SetDCTextColor(port->dc, ColourForDC(*port, colour));
    port->penDirty = 1;
}

void SetBackColor(PortColor colour) {
    GraphicsPort* port = CurrentPort();
    if (colour == port->backColor) return;
    port->backColor = colour;
    SetDCBackColor(port->dc, ColourForDC(*port, colour));
}

void ApplyForeColorRgb(const ColorRgb& rgb) { SetForeColor(ColorRgbToPortColor(CurrentPort()->dc, rgb)); }

void ApplyBackColorRgb(const ColorRgb& rgb) { SetBackColor(ColorRgbToPortColor(CurrentPort()->dc, rgb)); }
