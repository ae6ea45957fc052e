// tests/dc_picture.h: the pixels of a device context as text, a row a line:
// '#' black, '.' white, 'o' any other colour; clipping and origin ignored.
// DcImage takes them as a picture, for the golden-image comparisons.
#pragma once
#include <cstdint>
#include <string>

#include "platform/backend/png_image.h"
#include "platform/gdi/gdi.h"

inline std::string DcPicture(HDC dc, int width, int height) {
    int saved = SaveDC(dc);
    SelectClipRgn(dc, nullptr);
    SetWindowOrg(dc, 0, 0);
    std::string out;
    for (int y = 0; y < height; ++y) {
        if (y > 0) out += '\n';
        for (int x = 0; x < width; ++x) {
            COLORREF c = GetPixel(dc, x, y);
            out += c == RGB(0, 0, 0) ? '#' : c == RGB(255, 255, 255) ? '.' : 'o';
        }
    }
    RestoreDC(dc, saved);
    return out;
}

inline backend::RgbImage DcImage(HDC dc, int width, int height) {
    backend::RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.resize(static_cast<size_t>(width * height * 3));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF color = GetPixel(dc, x, y);
            uint8_t* pixel = &image.rgb[static_cast<size_t>((y * width + x) * 3)];
            pixel[0] = GetRValue(color);
            pixel[1] = GetGValue(color);
            pixel[2] = GetBValue(color);
        }
    }
    return image;
}
