// core/color_rgb.h: a colour as three 16-bit components, shared by the
// graphics layer and the records other layers exchange (text styles).
// A colour-table byte b is b << 8, and a component gives back its high byte.
#pragma once
#include <cstdint>

struct ColorRgb {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
static_assert(sizeof(ColorRgb) == 6);
