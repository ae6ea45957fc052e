// plugins/common/movie_helpers.cpp: the byte copy and the rectangle and
// point exchanges of the movie libraries.
#include "plugins/common/movie_helpers.h"

#include <utility>

void CopyFarBytes(const void* source, void* destination, int32_t count) {
    const auto* from = static_cast<const uint8_t*>(source);
    auto* to = static_cast<uint8_t*>(destination);
    for (int32_t i = 0; i < count; ++i) to[i] = from[i];
}

int16_t* SwapPointHalves(int16_t* point) {
    std::swap(point[0], point[1]);
    return point;
}

int16_t* MacRectToWinRect(int16_t* rect) {
    SwapPointHalves(rect);
    SwapPointHalves(rect + 2);
    return rect;
}

int16_t* WinRectToMacRect(int16_t* rect) { return MacRectToWinRect(rect); }
