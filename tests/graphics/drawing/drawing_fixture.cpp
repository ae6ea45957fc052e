// tests/graphics/drawing/drawing_fixture.cpp: see drawing_fixture.h.
#include "tests/graphics/drawing/drawing_fixture.h"

namespace graphics_test {

// Turns the pixels of a DC into text and fills columns of the port with one colour, both directly
// through GDI. Each saves the DC, drops its clip region and window origin so that coordinates are
// device pixels, and restores it, so tests can call them between drawing steps.
std::string ColorPicture(HDC dc, int width, int height) {
    int saved = SaveDC(dc);
    SelectClipRgn(dc, nullptr);
    SetWindowOrg(dc, 0, 0);
    std::string out;
    for (int y = 0; y < height; ++y) {
        if (y > 0) out += '\n';
        for (int x = 0; x < width; ++x) {
            switch (GetPixel(dc, x, y)) {
            case RGB(0, 0, 0): out += '#'; break;
            case RGB(255, 255, 255): out += '.'; break;
            case RGB(192, 192, 192): out += 'l'; break;
            case RGB(128, 128, 128): out += 'd'; break;
            case RGB(255, 0, 0): out += 'r'; break;
            case kNavy: out += 'b'; break;
            default: out += 'o'; break;
            }
        }
    }
    RestoreDC(dc, saved);
    return out;
}

void DrawingPort::PaintColumns(int left, int right, COLORREF color) {
    HBRUSH brush = CreateSolidBrush(color);
    int saved = SaveDC(port.dc);
    SelectClipRgn(port.dc, nullptr);
    SetWindowOrg(port.dc, 0, 0);
    RECT rect{left, 0, right, Height()};
    FillRect(port.dc, &rect, brush);
    RestoreDC(port.dc, saved);
    // FillRect takes the brush without selecting it, so nothing holds it any more.
    DeleteObject(brush);
}

}  // namespace graphics_test
