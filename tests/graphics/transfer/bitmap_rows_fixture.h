// tests/graphics/transfer/bitmap_rows_fixture.h: PixelBits with a memory DC of their
// own holding a white bitmap, on the graphics layer's small screen, and
// their device pixels read back.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tests/graphics/graphics_fixture.h"

// A white bitmap of bounds' size (bits per pixel 1, or the screen's),
// selected in a memory DC whose origin is bounds' top-left.
struct BitsOnDC {
    BitsOnDC(const CoordRect& bounds, int16_t bitsPerPixel);
    ~BitsOnDC();
    BitsOnDC(const BitsOnDC&) = delete;
    BitsOnDC& operator=(const BitsOnDC&) = delete;
    // The pixel at (x, y) from the bitmap's top-left, as 0x00BBGGRR.
    COLORREF Pixel(int x, int y) const;
    void SetPixelAt(int x, int y, COLORREF color);

    PixelBits bits{};
};

// A handle holding bytes at offset, after filler.
Handle HandleWithBytes(const std::vector<uint8_t>& bytes, int32_t offset, int32_t room);
std::vector<uint8_t> BytesOf(Handle handle, int32_t offset, int32_t count);

class BitmapRows : public graphics_test::GraphicsLayer {};
class BitmapRowsOn8BitScreen : public graphics_test::GraphicsLayer {
protected:
    int ScreenDepth() const override { return 8; }
};
