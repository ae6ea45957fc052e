// graphics/transfer/dib_pixel_converters.cpp: rows of pixels between the system's
// formats and GDI's, in place on the caller's block, which is sized for the
// wider of the two: 3-byte blue-green-red DIB pixels against 2-byte x-5-5-5
// (most significant byte first) and 4-byte 0RGB pixels; palette colours of
// 24-bit pixels; row order; one-bit sense.
#include <cstring>
#include <vector>

#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"

void FlipRows(uint8_t* data, int32_t rows, int32_t rowBytes) {
    if (rows < 2 || rowBytes <= 0) return;
    std::vector<uint8_t> temporary(static_cast<size_t>(rowBytes));
    for (int32_t top = 0, bottom = rows - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = data + static_cast<intptr_t>(top) * rowBytes;
        uint8_t* b = data + static_cast<intptr_t>(bottom) * rowBytes;
        std::memcpy(temporary.data(), a, rowBytes);
        std::memcpy(a, b, rowBytes);
        std::memcpy(b, temporary.data(), rowBytes);
    }
}

// Every byte: the original inverted count / 2 16-bit words and so left the
// last byte of an odd count as it was.
void InvertBytes(uint8_t* data, int32_t count) {
    for (int32_t i = 0; i < count; ++i) data[i] = static_cast<uint8_t>(~data[i]);
}

int32_t PackRgb24To16(uint8_t* rows, int32_t rowBytes, int32_t count) {
    const int64_t pixels = static_cast<int64_t>(rowBytes / 3) * count;
    for (int64_t i = 0; i < pixels; ++i) {
        const uint8_t blue = rows[3 * i];
        const uint8_t green = rows[3 * i + 1];
        const uint8_t red = rows[3 * i + 2];
        rows[2 * i] = static_cast<uint8_t>((red >> 3) << 2 | green >> 6);
        rows[2 * i + 1] = static_cast<uint8_t>(((green >> 3) & 7) << 5 | blue >> 3);
    }
    return rowBytes - rowBytes / 3;
}

void Rgb555ToBgr(uint8_t high, uint8_t low, uint8_t* out) {
    const int red = (high >> 2) & 31;
    const int green = (high & 3) << 3 | low >> 5;
    const int blue = low & 31;
    out[0] = static_cast<uint8_t>(blue << 3 | blue >> 2);
    out[1] = static_cast<uint8_t>(green << 3 | green >> 2);
    out[2] = static_cast<uint8_t>(red << 3 | red >> 2);
}

int32_t ExpandRgb16To24(uint8_t* rows, int32_t rowBytes, int32_t count) {
    const int64_t pixels = static_cast<int64_t>(rowBytes / 2) * count;
    for (int64_t i = pixels - 1; i >= 0; --i) {
        uint8_t bgr[3];
        Rgb555ToBgr(rows[2 * i], rows[2 * i + 1], bgr);
        std::memcpy(rows + 3 * i, bgr, 3);
    }
    return count * (rowBytes + rowBytes / 2);
}

int32_t PackRgb32To24(uint8_t* rows, int32_t rowBytes, int32_t count) {
    const int64_t pixels = static_cast<int64_t>(rowBytes / 4) * count;
    for (int64_t i = 0; i < pixels; ++i) {
        const uint8_t red = rows[4 * i + 1];
        const uint8_t green = rows[4 * i + 2];
        const uint8_t blue = rows[4 * i + 3];
        rows[3 * i] = blue;
        rows[3 * i + 1] = green;
        rows[3 * i + 2] = red;
    }
    return static_cast<int32_t>(pixels * 3);
}

// The cache of the last colour lives for one call: the original kept it
// across calls and so answered a stale index after the palette changed.
void RgbRowsToIndexes(const uint8_t* rows, uint8_t* out, int32_t rowBytes, int32_t rowCount) {
    const int64_t pixels = static_cast<int64_t>(rowBytes) * rowCount;
    bool hasLast = false;
    COLORREF last = 0;
    uint8_t lastIndex = 0;
    for (int64_t i = 0; i < pixels; ++i) {
        const COLORREF color = PALETTERGB(rows[3 * i + 2], rows[3 * i + 1], rows[3 * i]);
        if (!hasLast || color != last) {
            last = color;
            lastIndex = static_cast<uint8_t>(NearestPaletteIndex(color));
            hasLast = true;
        }
        out[i] = lastIndex;
    }
}
