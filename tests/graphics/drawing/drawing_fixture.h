// tests/graphics/drawing/drawing_fixture.h: a current port on small white bits for
// the drawing primitives, with pictures that tell the bevel greys apart.
#pragma once
#include <string>

#include "tests/graphics/graphics_fixture.h"

namespace graphics_test {

// Rows of device pixels of dc from (0, 0): '#' black, '.' white, 'l' light
// grey, 'd' dark grey, 'r' red, 'b' navy, 'o' any other colour.
std::string ColorPicture(HDC dc, int width, int height);

// A 16 x 12 port (the size a test may change before SetUp) whose pen and
// patterns are those a new port gets.
class DrawingPort : public PortOnBits {
protected:
    DrawingPort() { bitsRect = CoordRect{0, 0, 12, 16}; }
    int Width() const { return bitsRect.right - bitsRect.left; }
    int Height() const { return bitsRect.bottom - bitsRect.top; }
    std::string Picture() { return ColorPicture(port.dc, Width(), Height()); }
    // Paints device columns [left, right) straight through GDI.
    void PaintColumns(int left, int right, COLORREF color);
};

constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr Pattern8 kBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}};
constexpr Pattern8 kWhitePattern{{0, 0, 0, 0, 0, 0, 0, 0}};
constexpr Pattern8 kGreyPattern{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace graphics_test
