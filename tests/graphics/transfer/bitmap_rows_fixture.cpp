// tests/graphics/transfer/bitmap_rows_fixture.cpp: see bitmap_rows_fixture.h.
#include "tests/graphics/transfer/bitmap_rows_fixture.h"

#include <cstring>

// Makes a bitmap of the bounds' size, selects it in a memory DC of its own, and moves pixels and
// raw bytes in and out for the tests. The constructor ties both handles to bits, the pixel calls
// work through that DC, and the destructor frees the bitmap before the DC.
BitsOnDC::BitsOnDC(const CoordRect& bounds, int16_t bitsPerPixel) {
    bits.bounds = bounds;
    bits.rowWidth = static_cast<int16_t>(bounds.right - bounds.left);
    bits.bitmap = CreatePixelBitsBitmap(bounds, bitsPerPixel);
    bits.dc = CreateCompatibleDC(nullptr);
    SelectPixelBits(&bits);
}

BitsOnDC::~BitsOnDC() {
    HDC dc = bits.dc;
    DeletePixelBitsBitmap(&bits);
    DeleteDC(dc);
}

COLORREF BitsOnDC::Pixel(int x, int y) const {
    POINT origin{};
    // Adding the window origin turns offsets into logical coordinates: with bounds {10, 20, 13,
    // 24}, (0, 0) becomes (20, 10).
    GetWindowOrgEx(bits.dc, &origin);
    return GetPixel(bits.dc, origin.x + x, origin.y + y);
}

void BitsOnDC::SetPixelAt(int x, int y, COLORREF color) {
    POINT origin{};
    GetWindowOrgEx(bits.dc, &origin);
    SetPixel(bits.dc, origin.x + x, origin.y + y, color);
}

Handle HandleWithBytes(const std::vector<uint8_t>& bytes, int32_t offset, int32_t room) {
    // room is a minimum: the block grows when offset plus the bytes need more.
    Handle handle = AllocateHandle(std::max<int32_t>(room, offset + static_cast<int32_t>(bytes.size())));
    std::memset(HandleData(handle), 0xCD, offset);
    std::memcpy(static_cast<uint8_t*>(HandleData(handle)) + offset, bytes.data(), bytes.size());
    return handle;
}

std::vector<uint8_t> BytesOf(Handle handle, int32_t offset, int32_t count) {
    const auto* data = static_cast<const uint8_t*>(HandleData(handle)) + offset;
    return std::vector<uint8_t>(data, data + count);
}
