// graphics/transfer/pixel_bits.cpp: PixelBits, drawable pixels in a GDI bitmap that is
// selected into a memory DC while it is drawn.
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/gdi_tracking.h"
#include "graphics/ports/port.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

void InitPixelBits(PixelBits* bits, const CoordRect& rect, int16_t kind) {
    if (!bits) return;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    bits->base = 0;
    bits->rowWidth = static_cast<int16_t>(width);
    bits->bounds = rect;
    if (kind == kPixelBitsOneBit) {
        bits->bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    } else {
        HDC screen = GetDC(nullptr);
        bits->bitmap = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
    }
    if (bits->bitmap) {
        HDC paint = CreateCompatibleDC(nullptr);
        HBITMAP old = SelectObject(paint, bits->bitmap);
        PatBlt(paint, 0, 0, width, height, WHITENESS);
        SelectObject(paint, old);
        DeleteDC(paint);
    }
    bits->previousBitmap = nullptr;
    bits->dc = nullptr;
}

int32_t DisposePixelBits(PixelBits* bits) {
    if (!bits) return 0;
    int32_t result = 0;
    if (bits->previousBitmap && bits->dc) {
        result = SelectObject(bits->dc, bits->previousBitmap) != nullptr;
    }
    if (bits->bitmap) result = DeleteObject(bits->bitmap);
    if (bits->dc) {
        // A DC on the tracked list must leave it before it goes, or shutdown
        // would delete whatever object later takes its handle.
        UntrackDC(bits->dc);
        result = DeleteDC(bits->dc);
    }
    *bits = PixelBits{};
    return result;
}

int16_t SelectPixelBits(PixelBits* bits) {
    if (!bits || !bits->dc) return 0;
    bool isSelected = false;
    if (bits->bitmap) {
        HBITMAP replaced = SelectObject(bits->dc, bits->bitmap);
        // Selecting twice must not lose the bitmap the DC held first.
        if (replaced != bits->bitmap) bits->previousBitmap = replaced;
        isSelected = replaced != nullptr;
    }
    POINT origin{bits->bounds.left, bits->bounds.top};
    ScaleToDevice(bits->dc, &origin);
    SetWindowOrg(bits->dc, origin.x, origin.y);
    RealizePaletteInDC(bits->dc);
    return isSelected ? 1 : 0;
}

void DeselectPixelBits(PixelBits* bits) {
    if (!bits || !bits->dc) return;
    if (bits->previousBitmap) {
        SelectObject(bits->dc, bits->previousBitmap);
        bits->previousBitmap = nullptr;
    }
    SetWindowOrg(bits->dc, 0, 0);
}
