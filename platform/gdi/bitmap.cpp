// platform/gdi/bitmap.cpp: device bitmaps. Rows are top-down and padded to
// 16 bits; a new bitmap is all zero bits (black).
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Larger requests are refused rather than risking a size overflow.
constexpr int kMaxSide = 32767;
// 268,435,456 bytes, low enough that an accepted row size times height also fits a signed 32-bit
// number.
constexpr int64_t kMaxBytes = int64_t{256} << 20;

bool IsSupportedDepth(int bitsPixel) {
    return bitsPixel == 1 || bitsPixel == 4 || bitsPixel == 8 || bitsPixel == 16 || bitsPixel == 24 ||
           bitsPixel == 32;
}

}  // namespace

// Makes the object and its pixels and registers it, giving null for sides or depths out of range.
// A width or height of 0 is accepted.
HBITMAP NewBitmap(int width, int height, int bitsPixel) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide || !IsSupportedDepth(bitsPixel)) {
        return nullptr;
    }
    // The product is taken in 64 bits: at 32 bits a pixel, 32767 by 32767 needs about 4.29 billion
    // bytes, which would overflow an int before the test.
    if (static_cast<int64_t>(DeviceRowBytes(width, bitsPixel)) * height > kMaxBytes) return nullptr;
    auto bitmap = std::make_unique<BitmapObject>();
    AllocateSurface(bitmap->surface, width, height, bitsPixel);
    return HandleFromIndex<HBITMAP>(AddObject(std::move(bitmap)));
}

BitmapObject* LookupBitmap(HBITMAP bitmap) { return Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap); }

}  // namespace gdi

using namespace gdi;

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    // Four planes of one bit are the 16-colour format.
    int depth = planes == 4 && bitsPerPixel == 1 ? 4 : static_cast<int>(bitsPerPixel);
    // One plane goes on with any depth, since NewBitmap refuses the unsupported ones.
    if (planes != 1 && !(planes == 4 && bitsPerPixel == 1)) return nullptr;
    HBITMAP bitmap = NewBitmap(width, height, depth);
    if (bitmap && bits) {
        Surface& surface = LookupBitmap(bitmap)->surface;
        // Reads pitch times height bytes, so the caller's rows must have the same padding as the
        // surface's.
        std::memcpy(surface.bits, bits, static_cast<size_t>(surface.pitch) * static_cast<size_t>(height));
    }
    return bitmap;
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel, bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC handle, int width, int height) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return nullptr;
    // A memory DC makes bitmaps like the one selected in it.
    int depth = dc->surface ? dc->surface->bitsPixel : ScreenSurfaceRef().bitsPixel;
    return NewBitmap(width, height, depth);
}

LONG GetBitmapBits(HBITMAP handle, LONG count, void* bits) {
    BitmapObject* bitmap = LookupBitmap(handle);
    if (!bitmap || count < 0) return 0;
    const Surface& surface = bitmap->surface;
    LONG size = static_cast<LONG>(surface.pitch) * surface.height;
    // A null buffer asks for the size, letting a caller measure first and fetch afterwards.
    if (!bits) return size;
    // Copies the smaller of the two sizes, so a short buffer receives only the first bytes of the
    // bitmap.
    LONG copied = std::min(count, size);
    std::memcpy(bits, surface.bits, static_cast<size_t>(copied));
    return copied;
}

LONG SetBitmapBits(HBITMAP handle, DWORD count, const void* bits) {
    BitmapObject* bitmap = LookupBitmap(handle);
    if (!bitmap || !bits) return 0;
    Surface& surface = bitmap->surface;
    LONG size = static_cast<LONG>(surface.pitch) * surface.height;
    // The count is cut to 0x7FFFFFFF before the cast; 0xFFFFFFFF would otherwise turn into -1 and
    // win the comparison with size.
    LONG copied = std::min(static_cast<LONG>(std::min<DWORD>(count, 0x7FFFFFFF)), size);
    std::memcpy(surface.bits, bits, static_cast<size_t>(copied));
    return copied;
}
