// platform/user/bitmap_resource.cpp: bitmaps read from a module's resources.
// The packed DIB is checked against the resource's size before any row is
// read, since the DIB calls trust their pointers.
#include <cstring>
#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/kernel/resource.h"
#include "platform/user/user_internal.h"

namespace {

// As GDI's own limit on a bitmap's side.
constexpr LONG kLargestSide = 32767;

// The bytes the header says the DIB takes, 0 when the header is not one a
// device bitmap can be made from.
size_t PackedDibSize(const BITMAPINFOHEADER& header) {
    if (header.biSize < sizeof(BITMAPINFOHEADER) || header.biPlanes != 1 || header.biCompression != BI_RGB) return 0;
    const WORD bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return 0;
    if (header.biWidth <= 0 || header.biWidth > kLargestSide || header.biHeight == 0 ||
        header.biHeight > kLargestSide || header.biHeight < -kLargestSide) {
        return 0;
    }
    size_t colors = 0;
    if (bits <= 8) {
        const DWORD full = DWORD{1} << bits;
        colors = header.biClrUsed == 0 || header.biClrUsed > full ? full : header.biClrUsed;
    }
    const size_t rowBytes = (static_cast<size_t>(header.biWidth) * bits + 31) / 32 * 4;
    const size_t rows = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    return header.biSize + colors * sizeof(RGBQUAD) + rowBytes * rows;
}

}  // namespace

HBITMAP LoadBitmap(HINSTANCE instance, LPCSTR name) {
    if (instance == nullptr) return nullptr;
    std::vector<BYTE> dib = user::ResourceBytes(instance, name, RT_BITMAP);
    BITMAPINFOHEADER header{};
    if (dib.size() < sizeof(header)) return nullptr;
    std::memcpy(&header, dib.data(), sizeof(header));
    const size_t size = PackedDibSize(header);
    if (size == 0 || size > dib.size()) return nullptr;
    // The rows follow the colour table: its length is the size less the rows'.
    const size_t rowBytes = (static_cast<size_t>(header.biWidth) * header.biBitCount + 31) / 32 * 4;
    const size_t rows = static_cast<size_t>(header.biHeight < 0 ? -header.biHeight : header.biHeight);
    const BYTE* bits = dib.data() + (size - rowBytes * rows);
    HDC screen = GetDC(nullptr);
    HBITMAP bitmap = CreateDIBitmap(screen, &header, CBM_INIT, bits, reinterpret_cast<const BITMAPINFO*>(dib.data()),
                                    DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    return bitmap;
}
