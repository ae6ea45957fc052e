// graphics/transfer/dc_images.cpp: small one-bit images, icons and cursor shapes
// drawn into a DC, scrolls of a DC's rectangle, and flood fills with the
// current port's pattern.
#include <cstring>

#include "core/resources/resources.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/ports/device_mapping.h"
#include "platform/user/user.h"

namespace {

// Draws one-bit images, icons and flood fills into a caller's DC and scrolls a rectangle of it.
// Square images and icons held as plain bits end in the same routine, which rebuilds the rows as a
// temporary device bitmap and stretches it onto the destination; icon references go through
// DrawIcon instead. The current port supplies the device that decides icon scaling and the pattern
// brush for fills. GDI objects made for one call are deleted before it returns.
int32_t Width(const RECT& rect) { return rect.right - rect.left; }
int32_t Height(const RECT& rect) { return rect.bottom - rect.top; }

constexpr int32_t kSquareSide = 16;
constexpr int32_t kBigSquareSide = 32;
constexpr int32_t kIconImageBytes = kBigSquareSide * kBigSquareSide / 8;

}  // namespace

void DrawOneBitImageToDC(const uint8_t* image, HDC dc, const RECT& sourceRect, const RECT& destinationRect,
                         DWORD rop) {
    const int32_t width = Width(sourceRect);
    const int32_t height = Height(sourceRect);
    // Rounded up: a width under 8 still takes a byte a row.
    const int32_t rowBytes = (width + 7) / 8;
    // Larger images do not fit the buffer and are not drawn.
    if (image == nullptr || dc == nullptr || width <= 0 || height <= 0 || rowBytes * height > kOneBitImageLimit) {
        return;
    }
    // Set bits are black in the image and white in a device bitmap, whose
    // rows are padded to 16 bits.
    const int32_t deviceRowBytes = (width + 15) / 16 * 2;
    // Padding at most doubles a row, as 1 byte becomes 2, so twice the limit holds any image that
    // passed the check.
    uint8_t buffer[2 * kOneBitImageLimit] = {};
    for (int32_t row = 0; row < height; ++row) {
        for (int32_t i = 0; i < rowBytes; ++i) buffer[row * deviceRowBytes + i] = image[row * rowBytes + i];
    }
    InvertBytes(buffer, deviceRowBytes * height);
    HBITMAP bitmap = CreateBitmap(width, height, 1, 1, buffer);
    HDC memory = CreateCompatibleDC(dc);
    HBITMAP previous = SelectObject(memory, bitmap);
    StretchBlt(dc, destinationRect.left, destinationRect.top, Width(destinationRect), Height(destinationRect), memory,
               0, 0, width, height, rop);
    // The bitmap has to leave the memory DC first, because GDI does not delete a bitmap that is
    // still selected.
    SelectObject(memory, previous);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void DrawOneBitSquareToDC(HDC dc, const uint8_t* image, const RECT& destinationRect, bool isBig, DWORD rop) {
    const int32_t side = isBig ? kBigSquareSide : kSquareSide;
    DrawOneBitImageToDC(image, dc, RECT{0, 0, side, side}, destinationRect, rop);
}

void DrawIconToDC(HDC dc, Handle icon, const RECT& destinationRect, DWORD rop, intptr_t) {
    if (dc == nullptr || icon == nullptr || HandleData(icon) == nullptr) return;
    // The block's size tells the two kinds apart: exactly one record is a reference, and anything
    // else must hold at least the 128 bytes of a 32 by 32 one-bit image.
    if (HandleSize(icon) != static_cast<int32_t>(sizeof(IconReferenceRecord))) {
        if (HandleSize(icon) < kIconImageBytes) return;
        DrawOneBitSquareToDC(dc, static_cast<const uint8_t*>(HandleData(icon)), destinationRect, true, rop);
        return;
    }
    IconReferenceRecord reference;
    std::memcpy(&reference, HandleData(icon), sizeof reference);
    HICON handle = HandleFromIndex<HICON>(reference.iconHandle);
    const bool isLoaded = handle == nullptr;
    if (isLoaded) {
        handle = LoadIcon(HandleFromIndex<HINSTANCE>(reference.module), MAKEINTRESOURCE(reference.resourceName));
    }
    if (handle == nullptr) return;
    GraphicsPort* port = CurrentPort();
    if (port != nullptr && port->device != nullptr) {
        // Icons keep their logical size on a device that scales.
        const int savedMode = SetMapMode(dc, MM_ANISOTROPIC);
        SIZE savedWindow{};
        SIZE savedViewport{};
        SetWindowExtEx(dc, LogicalX(), LogicalY(), &savedWindow);
        SetViewportExtEx(dc, GetDeviceCaps(port->device, LOGPIXELSX), GetDeviceCaps(port->device, LOGPIXELSY),
                         &savedViewport);
        POINT at{destinationRect.left, destinationRect.top};
        ScaleToLogical(dc, &at);
        DrawIcon(dc, at.x, at.y, handle);
        // Both extents go back before the mapping mode does, since GDI ignores extent changes in
        // the fixed-scale modes.
        SetWindowExtEx(dc, savedWindow.cx, savedWindow.cy, nullptr);
        SetViewportExtEx(dc, savedViewport.cx, savedViewport.cy, nullptr);
        SetMapMode(dc, savedMode);
    } else {
        DrawIcon(dc, destinationRect.left, destinationRect.top, handle);
    }
    if (isLoaded) DestroyIcon(handle);
}

void ScrollDCRect(HDC dc, int32_t delta, const RECT& deviceRect, const RECT* clipRect, RECT* updateRect) {
    HRGN update = CreateRectRgnIndirect(&deviceRect);
    // The low word is the horizontal step and the high word the vertical one, both signed:
    // 0xFFF60005 moves 5 right and 10 up.
    const auto dx = static_cast<int16_t>(LOWORD(static_cast<uint32_t>(delta)));
    const auto dy = static_cast<int16_t>(HIWORD(static_cast<uint32_t>(delta)));
    ScrollDC(dc, dx, dy, &deviceRect, clipRect, update, updateRect);
    DeleteObject(update);
}

void FloodFillAt(PixelBits* bits, const POINT& devicePoint) {
    if (bits == nullptr || bits->dc == nullptr) return;
    HDC dc = bits->dc;
    AlignPatternBrush(dc);
    // Read before filling, because FLOODFILLSURFACE spreads over the connected pixels of exactly
    // this colour.
    const COLORREF color = GetPixel(dc, devicePoint.x, devicePoint.y);
    GraphicsPort* port = CurrentPort();
    // Without a port or a pattern brush, the fill uses whatever brush the DC already holds.
    HBRUSH brush = port != nullptr ? port->patternBrush : nullptr;
    HBRUSH previous = brush != nullptr ? SelectObject(dc, brush) : nullptr;
    ExtFloodFill(dc, devicePoint.x, devicePoint.y, color, FLOODFILLSURFACE);
    if (brush != nullptr) SelectObject(dc, previous);
}
