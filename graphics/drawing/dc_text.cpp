// graphics/drawing/dc_text.cpp: text at the current port's DC, in device units, and
// the port font's metrics in logical units.
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "platform/gdi/gdi.h"

// TA_UPDATECP makes TextOut ignore its 0, 0, start at the DC's current position and move it past
// the text, so the caller places the pen on the baseline beforehand.
void DrawDCText(HDC dc, const uint8_t* text, int16_t count, int16_t, int backMode) {
    SelectPortFont();
    int oldMode = SetBkMode(dc, backMode);
    SetTextAlign(dc, TA_UPDATECP | TA_BASELINE);
    TextOut(dc, 0, 0, reinterpret_cast<const char*>(text), count);
    SetBkMode(dc, oldMode);
    DeselectPortFont();
}

int16_t MeasureDCText(HDC dc, const uint8_t* text, int16_t count) {
    SelectPortFont();
    // The extent packs width in the low word and height in the high; it depends on the selected
    // font, hence the select and deselect around it.
    int16_t width = static_cast<int16_t>(LOWORD(GetTextExtent(dc, reinterpret_cast<const char*>(text), count)));
    DeselectPortFont();
    return width;
}

// Without a port or an out pointer nothing is written, so the caller's structure keeps its
// contents.
void GetPortFontMetrics(PortFontMetrics* out) {
    GraphicsPort* port = CurrentPort();
    if (!port || !out) return;
    TEXTMETRIC metrics{};
    SelectPortFont();
    GetTextMetrics(port->dc, &metrics);
    DeselectPortFont();
    int ascent = metrics.tmAscent;
    int descent = metrics.tmDescent;
    int widest = metrics.tmMaxCharWidth;
    int leading = metrics.tmExternalLeading;
    int16_t logicalX, logicalY, deviceX, deviceY;
    GetResolutions(&logicalX, &logicalY, &deviceX, &deviceY);
    if (deviceX != 0 && deviceY != 0) {
        // With 72 logical and 96 device units, an ascent of 16 becomes 12; MulDiv rounds to
        // nearest. If either device resolution is 0, the metrics stay in device units.
        ascent = MulDiv(ascent, logicalY, deviceY);
        descent = MulDiv(descent, logicalY, deviceY);
        leading = MulDiv(leading, logicalY, deviceY);
        widest = MulDiv(widest, logicalX, deviceX);
    }
    *out = PortFontMetrics{static_cast<int16_t>(ascent), static_cast<int16_t>(descent),
                           static_cast<int16_t>(widest), static_cast<int16_t>(leading)};
}
