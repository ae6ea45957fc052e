// graphics/transfer/dib_rows.cpp: rows of pixels in the system's formats moved out of
// and into the bitmap of a PixelBits with a DC. One-bit bitmaps go through
// their device bits (top row first, 1 white); the others through DIBs
// (bottom row first), read with the read header of the depth, whose colour
// table GDI fills, and written with the write header, which carries the
// system's standard colours. 16-bit rows travel as 24-bit DIB rows. DIB rows
// are padded to 4 bytes and device rows to 2; the system's rows are not, so
// rows whose lengths differ pass through a padded copy.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/gdi_tracking.h"

namespace {

// Moves pixel rows between handle blocks and GDI bitmaps, converting depth, row order and colour
// indexes on the way. A read fetches rows, flips them to top first and then maps GDI's indexes to
// the system's; a write takes rows bottom first, widens or narrows the pixels in the block itself
// and hands them to GDI. Both directions set the size in header templates shared through the
// tracking block, so the templates and the remap tables hold the state of the latest call. A
// bitmap selected in its DC is taken out for the DIB calls and put back afterwards.
uint8_t gRemap16[16];
// Each table is indexed by the index GDI returned and holds the index to store; BuildIndexRemap
// refills the one for its depth on every call.
uint8_t gRemap256[256];

// Depths 16 and 24 both fall to the 24-bit template. The pointer leads into shared storage, so a
// caller must set width and height before each use.
BITMAPINFO* Header(int16_t bitsPerPixel, int which) {
    GdiTrackingBlock* tracking = GdiTracking();
    if (tracking == nullptr) return nullptr;
    switch (bitsPerPixel) {
    case 1: return reinterpret_cast<BITMAPINFO*>(&tracking->oneBit[which]);
    case 4: return reinterpret_cast<BITMAPINFO*>(&tracking->fourBit[which]);
    case 8: return reinterpret_cast<BITMAPINFO*>(&tracking->eightBit[which]);
    default: return reinterpret_cast<BITMAPINFO*>(&tracking->twentyFourBit[which]);
    }
}

// Rounds a row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, which gives 16 bytes
// where the unpadded row has 15.
int32_t DibStride(int32_t width, int32_t bits) { return (width * bits + 31) / 32 * 4; }

int16_t BitmapBits(HBITMAP bitmap, BITMAP* info) {
    *info = BITMAP{};
    if (GetObject(bitmap, sizeof(BITMAP), info) == 0) return 0;
    return static_cast<int16_t>(info->bmPlanes * info->bmBitsPixel);
}

bool SameQuad(const RGBQUAD& a, const RGBQUAD& b) {
    return a.rgbRed == b.rgbRed && a.rgbGreen == b.rgbGreen && a.rgbBlue == b.rgbBlue && a.rgbReserved == b.rgbReserved;
}

// The rows of rect's size from the top-left of a one-bit bitmap.
void ReadDeviceRows(HBITMAP bitmap, const BITMAP& info, uint8_t* out, int32_t rowBytes, int32_t rows) {
    std::vector<uint8_t> device(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight);
    GetBitmapBits(bitmap, static_cast<LONG>(device.size()), device.data());
    const int32_t copied = std::min<int32_t>(rows, info.bmHeight);
    // The shorter length wins because device rows carry padding: 20 pixels are 3 bytes in the
    // block and 4 in the bitmap.
    const int32_t bytes = std::min<int32_t>(rowBytes, info.bmWidthBytes);
    for (int32_t row = 0; row < copied; ++row) {
        std::memcpy(out + static_cast<intptr_t>(row) * rowBytes, &device[static_cast<size_t>(row) * info.bmWidthBytes],
                    bytes);
    }
}

void WriteDeviceRows(HBITMAP bitmap, const BITMAP& info, const uint8_t* rows, int32_t rowBytes, int32_t count) {
    std::vector<uint8_t> device(static_cast<size_t>(info.bmWidthBytes) * info.bmHeight, 0xFF);
    // The current bits are loaded first because SetBitmapBits below replaces the whole bitmap;
    // rows and bytes outside the incoming data thus keep their pixels.
    GetBitmapBits(bitmap, static_cast<LONG>(device.size()), device.data());
    const int32_t copied = std::min<int32_t>(count, info.bmHeight);
    const int32_t bytes = std::min<int32_t>(rowBytes, info.bmWidthBytes);
    for (int32_t row = 0; row < copied; ++row) {
        std::memcpy(&device[static_cast<size_t>(row) * info.bmWidthBytes], rows + static_cast<intptr_t>(row) * rowBytes,
                    bytes);
    }
    SetBitmapBits(bitmap, static_cast<DWORD>(device.size()), device.data());
}

// GetDIBits of rows rows of width pixels at bits per pixel into out, whose
// rows are rowBytes long (at most the DIB's padded stride).
void GetDibRows(HDC dc, HBITMAP bitmap, BITMAPINFO* header, int32_t width, int32_t rows, int32_t bits, uint8_t* out,
                int32_t rowBytes) {
    const int32_t stride = DibStride(width, bits);
    // Equal lengths let GDI write straight into the caller's block. Otherwise GDI would write its
    // padding past each row, so the rows go through a padded copy and only rowBytes of each are
    // kept.
    if (stride == rowBytes) {
        GetDIBits(dc, bitmap, 0, rows, out, header, DIB_RGB_COLORS);
        return;
    }
    std::vector<uint8_t> padded(static_cast<size_t>(stride) * rows);
    GetDIBits(dc, bitmap, 0, rows, padded.data(), header, DIB_RGB_COLORS);
    for (int32_t row = 0; row < rows; ++row) {
        std::memcpy(out + static_cast<intptr_t>(row) * rowBytes, &padded[static_cast<size_t>(row) * stride], rowBytes);
    }
}

void SetDibRows(HDC dc, HBITMAP bitmap, const BITMAPINFO* header, int32_t width, int32_t rows, int32_t bits,
                const uint8_t* data, int32_t rowBytes) {
    const int32_t stride = DibStride(width, bits);
    if (stride == rowBytes) {
        SetDIBits(dc, bitmap, 0, rows, data, header, DIB_RGB_COLORS);
        return;
    }
    std::vector<uint8_t> padded(static_cast<size_t>(stride) * rows, 0);
    for (int32_t row = 0; row < rows; ++row) {
        std::memcpy(&padded[static_cast<size_t>(row) * stride], data + static_cast<intptr_t>(row) * rowBytes, rowBytes);
    }
    SetDIBits(dc, bitmap, 0, rows, padded.data(), header, DIB_RGB_COLORS);
}

uint8_t* BlockAt(Handle handle, int32_t offset) { return static_cast<uint8_t*>(HandleData(handle)) + offset; }

}  // namespace

// Looks up each colour of the read template in the write template and falls back to the nearest
// colour when there is no exact match. The result says whether any index differs, so that an
// identity map can be skipped. The read template's colour table must already be filled, which
// GetDIBits does.
bool BuildIndexRemap(int16_t bitsPerPixel) {
    if (bitsPerPixel != 4 && bitsPerPixel != 8) return true;
    const BITMAPINFO* read = Header(bitsPerPixel, kReadTemplate);
    const BITMAPINFO* write = Header(bitsPerPixel, kWriteTemplate);
    if (read == nullptr || write == nullptr) return false;
    const int count = bitsPerPixel == 4 ? 16 : 256;
    uint8_t* map = bitsPerPixel == 4 ? gRemap16 : gRemap256;
    bool changes = false;
    for (int i = 0; i < count; ++i) {
        const RGBQUAD& color = read->bmiColors[i];
        int found = -1;
        // The first match wins, so duplicate colours collapse: if entries 2 and 5 of the write
        // table are equal, a matching colour maps to 2.
        for (int j = 0; j < count && found < 0; ++j) {
            if (SameQuad(color, write->bmiColors[j])) found = j;
        }
        if (found < 0) {
            found = bitsPerPixel == 4
                        ? NearestOf16(static_cast<uint16_t>(color.rgbRed | color.rgbGreen << 8), color.rgbBlue)
                        : NearestPaletteIndex(RGB(color.rgbRed, color.rgbGreen, color.rgbBlue));
        }
        map[i] = static_cast<uint8_t>(found);
        changes = changes || found != i;
    }
    return changes;
}

void RemapDibIndexes(uint8_t* rows, int32_t count, int32_t rowBytes, int16_t bitsPerPixel) {
    const int32_t bytes = count * rowBytes;
    if (bitsPerPixel == 1) {
        InvertBytes(rows, bytes);
        return;
    }
    if ((bitsPerPixel != 4 && bitsPerPixel != 8) || !BuildIndexRemap(bitsPerPixel)) return;
    for (int32_t i = 0; i < bytes; ++i) {
        if (bitsPerPixel == 8) {
            rows[i] = gRemap256[rows[i]];
        } else {
            // One byte holds two pixels, and each half is mapped alone: if 1 maps to 6 and 2 to 9,
            // then 0x12 becomes 0x69.
            rows[i] = static_cast<uint8_t>(gRemap16[rows[i] >> 4] << 4 | gRemap16[rows[i] & 0x0F]);
        }
    }
}

// With a null handle this only answers the number of bytes the block needs. Otherwise it fills the
// block from offset and returns the bytes finally stored, or 0 when nothing could be read.
int32_t ReadDibRows(PixelBits* bits, Handle handle, int32_t offset, const RECT& deviceRect, int16_t bitsPerPixel) {
    const int32_t width = deviceRect.right - deviceRect.left;
    const int32_t rows = deviceRect.bottom - deviceRect.top;
    if (width <= 0 || rows <= 0) return 0;
    // 16-bit pixels are read at 24 bits and packed later, so the block must first hold the wider
    // rows: 5 by 2 pixels need 30 bytes, though only 20 remain at the end.
    const int32_t readBits = bitsPerPixel == 16 ? 24 : bitsPerPixel;
    const int32_t rowBytes = (width * readBits + 7) / 8;
    const int32_t size = rowBytes * rows;
    if (handle == nullptr) return size;
    BITMAPINFO* header = Header(bitsPerPixel, kReadTemplate);
    if (bits == nullptr || bits->dc == nullptr || bits->bitmap == nullptr || header == nullptr) return 0;
    // A block too small for the rows is our caller's fault; read nothing.
    if (offset < 0 || HandleSize(handle) - offset < size) return 0;
    header->bmiHeader.biWidth = width;
    header->bmiHeader.biHeight = rows;
    BITMAP info;
    const int16_t bitmapBits = BitmapBits(bits->bitmap, &info);
    uint8_t* out = BlockAt(handle, offset);
    if (bitsPerPixel == 1 && bitmapBits == 1) {
        ReadDeviceRows(bits->bitmap, info, out, rowBytes, rows);
        RemapDibIndexes(out, rows, rowBytes, 1);
        return size;
    }
    // Taken before deselecting, which clears the field this test relies on. GetDIBits requires
    // that the bitmap not be selected in a DC.
    const bool wasSelected = PixelBitsSelected(bits);
    DeselectPixelBits(bits);
    int32_t outRowBytes = rowBytes;
    if (bitmapBits >= 16 && bitsPerPixel == 8) {
        // Direct colours become palette indexes through the nearest-colour
        // search rather than GDI's own mapping.
        BITMAPINFO* direct = Header(24, kReadTemplate);
        direct->bmiHeader.biWidth = width;
        direct->bmiHeader.biHeight = rows;
        std::vector<uint8_t> rgb(static_cast<size_t>(width) * 3 * rows, 0);
        GetDibRows(bits->dc, bits->bitmap, direct, width, rows, 24, rgb.data(), width * 3);
        RgbRowsToIndexes(rgb.data(), out, width, rows);
    } else {
        GetDibRows(bits->dc, bits->bitmap, header, width, rows, readBits, out, rowBytes);
        if (bitsPerPixel == 16) {
            outRowBytes = PackRgb24To16(out, rowBytes, rows);
            // The block is cut to the packed size, and its address is fetched again in case the
            // resize moved it.
            ResizeHandle(handle, offset + outRowBytes * rows);
            out = BlockAt(handle, offset);
        }
    }
    // Uses the row length after packing; with the wider length the swaps would cut across rows.
    // One-bit device rows returned earlier because they are already top first.
    FlipRows(out, rows, outRowBytes);
    RemapDibIndexes(out, rows, outRowBytes, bitsPerPixel);
    if (wasSelected) SelectPixelBits(bits);
    return outRowBytes * rows;
}

// Rows in the block are taken bottom first, and the block is changed in place, so its contents and
// sometimes its size differ afterwards. A null handle only asks for the size.
int32_t WriteDibRows(Handle handle, int32_t offset, PixelBits* bits, const RECT& deviceRect, int16_t bitsPerPixel) {
    const int32_t width = deviceRect.right - deviceRect.left;
    const int32_t rows = deviceRect.bottom - deviceRect.top;
    if (width <= 0 || rows <= 0) return 0;
    // 24-bit pixels arrive as 4 bytes each, unlike in ReadDibRows, which counts 3.
    const int32_t rowBytes = bitsPerPixel == 24 ? width * 4 : (width * bitsPerPixel + 7) / 8;
    const int32_t size = rowBytes * rows;
    if (handle == nullptr) return size;
    BITMAPINFO* header = Header(bitsPerPixel, kWriteTemplate);
    if (bits == nullptr || bits->dc == nullptr || bits->bitmap == nullptr || header == nullptr) return 0;
    if (offset < 0 || HandleSize(handle) - offset < size) return 0;
    header->bmiHeader.biWidth = width;
    header->bmiHeader.biHeight = rows;
    BITMAP info;
    const int16_t bitmapBits = BitmapBits(bits->bitmap, &info);
    if (bitsPerPixel == 1 && bitmapBits == 1) {
        uint8_t* data = BlockAt(handle, offset);
        // Device bits run top first, so the bottom-first rows are turned over here; the DIB path
        // below sends them as they are.
        FlipRows(data, rows, rowBytes);
        RemapDibIndexes(data, rows, rowBytes, 1);
        WriteDeviceRows(bits->bitmap, info, data, rowBytes, rows);
        return size;
    }
    const bool wasSelected = PixelBitsSelected(bits);
    DeselectPixelBits(bits);
    int32_t dibBits = bitsPerPixel;
    int32_t dibRowBytes = rowBytes;
    if (bitsPerPixel == 16) {
        // The block must have room for 3 bytes a pixel.
        const int32_t expanded = width * 3 * rows;
        if (HandleSize(handle) - offset < expanded) ResizeHandle(handle, offset + expanded);
        if (HandleSize(handle) - offset >= expanded) {
            ExpandRgb16To24(BlockAt(handle, offset), rowBytes, rows);
            dibBits = 24;
            dibRowBytes = width * 3;
        } else {
            // Zero marks that there was no room to expand, so the write is skipped while the
            // selection is still restored below.
            dibBits = 0;
        }
    } else if (bitsPerPixel == 24) {
        const int32_t packed = PackRgb32To24(BlockAt(handle, offset), rowBytes, rows);
        // Dropping the unused byte shrinks the caller's block: 5 by 2 pixels go from 40 bytes to
        // 30.
        ResizeHandle(handle, offset + packed);
        dibRowBytes = width * 3;
    }
    if (dibBits != 0) {
        // Expanded 16-bit rows use the same 24-bit template that received width and height above,
        // so the size is already right.
        SetDibRows(bits->dc, bits->bitmap, Header(static_cast<int16_t>(dibBits), kWriteTemplate), width, rows, dibBits,
                   BlockAt(handle, offset), dibRowBytes);
    }
    if (wasSelected) SelectPixelBits(bits);
    return size;
}
