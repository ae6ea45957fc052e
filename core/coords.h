// core/coords.h: the logical coordinates every layer shares: 16-bit units of
// 1/72 inch. A rectangle holds its top and left edges, not its bottom and
// right ones. Field order is the stored order: vertical before horizontal.
#pragma once
#include <cstdint>

struct CoordPoint {
    int16_t v;
    int16_t h;
};

struct CoordRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
