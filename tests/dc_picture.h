// tests/dc_picture.h: the pixels of a device context as text, a row a line:
// '#' black, '.' white, 'o' any other colour; clipping and origin ignored.
#pragma once
#include <string>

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
