// platform/gdi/dib.cpp: device-independent bitmaps in and out of device
// bitmaps and DCs.
//   OFFSET  SIZE  FIELD (BITMAPINFOHEADER, little-endian)
//      0      4   biSize, 40 or more; the colour table follows at biSize
//      4      4   biWidth
//      8      4   biHeight; negative means rows top-down
//     12      2   biPlanes, 1
//     14      2   biBitCount: 1, 4, 8, 16, 24 or 32
//     16      4   biCompression, BI_RGB
//     20     20   image size, resolution, colours used (0: all 2^bits), important
// Rows are padded to 4 bytes.
#include <algorithm>
#include <cstring>

#include "platform/gdi/gdi_internal.h"

namespace gdi {

namespace {

// Longest side accepted. It keeps row arithmetic within an int: 32767 pixels of 32 bits are
// 1,048,544 bits.
constexpr int kMaxSide = 32767;

// A header after checking. The height is positive, with the direction moved to isTopDown. The
// colors pointer leads into the caller's BITMAPINFO, so a DibFormat must not outlive it.
struct DibFormat {
    int width = 0;
    int height = 0;
    bool isTopDown = false;
    int bitCount = 0;
    int stride = 0;
    const uint8_t* colors = nullptr;
    int colorCount = 0;
    UINT usage = DIB_RGB_COLORS;
};

// Rounds the row's bits up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, which take 4
// units or 16 bytes.
int DibStride(int width, int bitCount) { return ((width * bitCount + 31) / 32) * 4; }

// Number of colour-table entries, never more than the bit count can address: at 8 bits, a
// biClrUsed of 0 or 300 both give 256, and 16 gives 16. Deeper formats get none here.
int TableSize(const BITMAPINFOHEADER& h) {
    if (h.biBitCount > 8) return 0;
    int full = 1 << h.biBitCount;
    return h.biClrUsed == 0 || h.biClrUsed > static_cast<DWORD>(full) ? full : static_cast<int>(h.biClrUsed);
}

// A header we cannot read safely is refused before any row is touched.
bool ReadFormat(const BITMAPINFO* info, UINT usage, DibFormat& f) {
    if (!info) return false;
    const BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER) || h.biPlanes != 1 || h.biCompression != BI_RGB) return false;
    if (h.biBitCount != 1 && h.biBitCount != 4 && h.biBitCount != 8 && h.biBitCount != 16 && h.biBitCount != 24 &&
        h.biBitCount != 32) {
        return false;
    }
    // The lower limit on the height is tested before the sign is dropped, so the negation below
    // cannot overflow.
    if (h.biWidth <= 0 || h.biWidth > kMaxSide || h.biHeight == 0 || h.biHeight < -kMaxSide || h.biHeight > kMaxSide) {
        return false;
    }
    if (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS) return false;
    f.width = h.biWidth;
    f.height = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    f.isTopDown = h.biHeight < 0;
    f.bitCount = h.biBitCount;
    f.stride = DibStride(f.width, f.bitCount);
    // The table starts after biSize bytes, not after a plain BITMAPINFOHEADER, since longer
    // headers are accepted.
    f.colors = reinterpret_cast<const uint8_t*>(info) + h.biSize;
    f.colorCount = TableSize(h);
    f.usage = usage;
    return true;
}

bool IsDefaultPalette(HPALETTE palette) {
    return !palette || palette == reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE));
}

uint32_t DibColorToPixel(DeviceContext& dc, const Surface& surface, COLORREF rgb) {
    // The 0x02 high byte makes this a PALETTERGB value, which asks for a match through the DC's
    // logical palette. With the default palette, or at other depths, the colour is converted for
    // the surface directly.
    if (surface.bitsPixel == 8 && !IsDefaultPalette(dc.state.palette)) return ColorToPixel(dc, surface, 0x02000000u | rgb);
    return RgbToPixel(surface, rgb);
}

// Pixel values of the surface for each colour-table entry.
std::vector<uint32_t> TablePixels(DeviceContext& dc, const Surface& surface, const DibFormat& f) {
    // Sized by what a pixel can hold, not by the entries supplied, so DecodeRow can index it with
    // any value it reads. With 16 colours given at 8 bits, values 16 to 255 become pixel 0.
    std::vector<uint32_t> pixels(static_cast<size_t>(1) << std::min(f.bitCount, 8), 0);
    for (int i = 0; i < f.colorCount; ++i) {
        if (f.usage == DIB_PAL_COLORS) {
            WORD index;
            // With DIB_PAL_COLORS the table holds 16-bit indexes into the DC's palette instead of
            // colours. They are copied out because the table need not be aligned.
            std::memcpy(&index, f.colors + 2 * i, 2);
            pixels[static_cast<size_t>(i)] = ColorToPixel(dc, surface, PALETTEINDEX(index));
        } else {
            const uint8_t* q = f.colors + 4 * i;
            // Entries are stored blue, green, red, hence the reversed order.
            pixels[static_cast<size_t>(i)] = DibColorToPixel(dc, surface, RGB(q[2], q[1], q[0]));
        }
    }
    return pixels;
}

// Below 8 bits the leftmost pixel sits in the highest bits: at 1 bit, x = 10 is bit 5 of byte 1,
// and at 4 bits an even x is the high half. The fourth byte of a 32-bit pixel is ignored.
uint32_t ReadDibValue(const uint8_t* row, int bitCount, int x) {
    switch (bitCount) {
    case 1: return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4: return (row[x >> 1] >> ((x & 1) ? 0 : 4)) & 0xF;
    case 8: return row[x];
    case 16: return static_cast<uint32_t>(row[2 * x] | (row[2 * x + 1] << 8));
    case 24: return static_cast<uint32_t>(row[3 * x] | (row[3 * x + 1] << 8) | (row[3 * x + 2] << 16));
    default: return static_cast<uint32_t>(row[4 * x] | (row[4 * x + 1] << 8) | (row[4 * x + 2] << 16));
    }
}

COLORREF DirectColor(int bitCount, uint32_t v) {
    if (bitCount == 16) {
        // 16-bit pixels have 5 bits per channel, red uppermost. Repeating the top bits below fills
        // the whole range: 31 becomes 255 and 16 becomes 132, where a plain shift would stop at
        // 248.
        auto widen = [](uint32_t c5) { return static_cast<BYTE>((c5 << 3) | (c5 >> 2)); };
        return RGB(widen((v >> 10) & 31), widen((v >> 5) & 31), widen(v & 31));
    }
    return RGB(static_cast<BYTE>(v >> 16), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v));
}

// Decodes one DIB row into surface row y, columns [0, count) from DIB column x0.
void DecodeRow(DeviceContext& dc, const DibFormat& f, const std::vector<uint32_t>& table, const uint8_t* row, int x0,
               int count, Surface& out, int y, int outX) {
    // Runs of one colour are converted once. CLR_INVALID has its high byte set, which RGB never
    // produces, so the first pixel cannot match by accident.
    COLORREF lastRgb = CLR_INVALID;
    uint32_t lastPixel = 0;
    for (int i = 0; i < count; ++i) {
        uint32_t v = ReadDibValue(row, f.bitCount, x0 + i);
        uint32_t pixel;
        if (f.bitCount <= 8) {
            pixel = table[v];
        } else {
            COLORREF rgb = DirectColor(f.bitCount, v);
            if (rgb != lastRgb) lastRgb = rgb, lastPixel = DibColorToPixel(dc, out, rgb);
            pixel = lastPixel;
        }
        WritePixel(out, outX + i, y, pixel);
    }
}

// Offset in rows, in a buffer holding scans [first, last), of scan r counted
// from the bottom of the image: a top-down buffer holds its highest scan
// first. Reading and writing share it, so a negative height means the same
// everywhere and never reaches past the scans the caller passed.
ptrdiff_t BufferRow(const DibFormat& f, int first, int last, int r) {
    // For a buffer holding scans 2 to 4 (first 2, last 5), scan 4 is row 0 when top-down and row 2
    // when bottom-up.
    return f.isTopDown ? (last - 1 - r) : (r - first);
}

const uint8_t* RowAt(const DibFormat& f, const void* bits, int first, int last, int r) {
    return static_cast<const uint8_t*>(bits) + BufferRow(f, first, last, r) * f.stride;
}

// Paints DIB rows [firstRow, firstRow + rows) (from the bottom), columns
// [x0, x0 + width), into a new bitmap of the DC's depth, top-down.
HBITMAP DecodeToBitmap(DeviceContext& dc, const DibFormat& f, const void* bits, int bufferFirst, int bufferLast, int x0,
                       int bottomRow, int width, int rows) {
    // The bitmap takes the depth of the surface to be drawn on, so table entries and colours are
    // already matched to it when it is blitted. The caller owns the result; both callers hand it
    // to BlitBitmap.
    const Surface& target = dc.surface ? *dc.surface : ScreenSurfaceRef();
    HBITMAP bitmap = NewBitmap(width, rows, target.bitsPixel);
    if (!bitmap) return nullptr;
    Surface& out = Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap)->surface;
    std::vector<uint32_t> table = TablePixels(dc, out, f);
    for (int i = 0; i < rows; ++i) {
        // Output rows run downwards while scans count upwards: for bottomRow 3 and 4 rows, the
        // scans read are 6, 5, 4, 3.
        int r = bottomRow + (rows - 1 - i);
        DecodeRow(dc, f, table, RowAt(f, bits, bufferFirst, bufferLast, r), x0, width, out, i, 0);
    }
    return bitmap;
}

// Takes ownership of the bitmap and deletes it whether or not the blit succeeds, so callers must
// not use it afterwards.
BOOL BlitBitmap(HDC dest, int x, int y, int width, int height, HBITMAP bitmap, int sourceWidth, int sourceHeight,
                DWORD rop) {
    HDC memory = CreateCompatibleDC(nullptr);
    HBITMAP old = SelectObject(memory, bitmap);
    BOOL done = StretchBlt(dest, x, y, width, height, memory, 0, 0, sourceWidth, sourceHeight, rop);
    // The old bitmap goes back in first, because DeleteObject refuses a bitmap that is still
    // selected in a DC.
    SelectObject(memory, old);
    DeleteDC(memory);
    DeleteObject(bitmap);
    return done;
}

}  // namespace

}  // namespace gdi

using namespace gdi;

// The size comes from the header, but the depth comes from the device, not from biBitCount. Pixels
// are filled in only when CBM_INIT is set and bits are given; info then describes them, apart from
// the header.
HBITMAP CreateDIBitmap(HDC handle, const BITMAPINFOHEADER* header, DWORD init, const void* bits, const BITMAPINFO* info,
                       UINT usage) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc || !header || header->biWidth < 0 || header->biWidth > kMaxSide || header->biHeight < -kMaxSide ||
        header->biHeight > kMaxSide) {
        return nullptr;
    }
    int height = header->biHeight < 0 ? -header->biHeight : header->biHeight;
    // Made for the device, whatever bitmap a memory DC holds.
    int depth = dc->kind == DcKind::Printer && dc->surface ? dc->surface->bitsPixel : ScreenSurfaceRef().bitsPixel;
    HBITMAP bitmap = NewBitmap(header->biWidth, height, depth);
    if (bitmap && (init & CBM_INIT) && bits) SetDIBits(handle, bitmap, 0, static_cast<UINT>(height), bits, info, usage);
    return bitmap;
}

// Writes the scans to the bitmap directly, with no clip applied. The DC supplies only the palette
// for colour matching. Returns the number of rows written, 0 on bad arguments.
int SetDIBits(HDC handle, HBITMAP bitmap, UINT startScan, UINT scanCount, const void* bits, const BITMAPINFO* info,
              UINT usage) {
    DeviceContext* dc = LookupDC(handle);
    BitmapObject* object = Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap);
    DibFormat f;
    if (!dc || !object || !bits || !ReadFormat(info, usage, f)) return 0;
    Surface& out = object->surface;
    std::vector<uint32_t> table = TablePixels(*dc, out, f);
    int first = static_cast<int>(std::min<UINT>(startScan, static_cast<UINT>(f.height)));
    // The count is limited before the addition so that a huge one cannot wrap: start 10 plus
    // 0xFFFFFFFF would come to 9. For a height of 100, start 90 and count 20 give scans 90 to 99.
    int last = static_cast<int>(std::min<UINT>(startScan + std::min<UINT>(scanCount, kMaxSide), static_cast<UINT>(f.height)));
    int width = std::min(f.width, out.width);
    int copied = 0;
    for (int r = first; r < last; ++r) {
        // Scans count from the bottom and surface rows from the top, measured by the DIB's height:
        // scan 0 of a 100-row DIB goes to row 99. Rows that fall outside a shorter bitmap are
        // skipped and not counted.
        int y = f.height - 1 - r;
        if (y < 0 || y >= out.height) continue;
        DecodeRow(*dc, f, table, RowAt(f, bits, first, last, r), 0, width, out, y, 0);
        ++copied;
    }
    return copied;
}

// Works in three depths: a biBitCount of 0 fills in the header alone, null bits adds the colour
// table in the requested format, and otherwise pixels are written too. The first two return a
// height, the last the number of scans copied from the bitmap.
int GetDIBits(HDC handle, HBITMAP bitmap, UINT startScan, UINT scanCount, void* bits, BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = LookupDC(handle);
    BitmapObject* object = Lookup<BitmapObject>(HandleIndex(bitmap), ObjectKind::Bitmap);
    if (!dc || !object || !info) return 0;
    const Surface& source = object->surface;
    BITMAPINFOHEADER& h = info->bmiHeader;
    if (h.biSize < sizeof(BITMAPINFOHEADER)) return 0;
    if (h.biBitCount == 0) {
        // Only the header is asked for.
        h.biWidth = source.width;
        h.biHeight = source.height;
        h.biPlanes = 1;
        h.biBitCount = static_cast<WORD>(source.bitsPixel);
        h.biCompression = BI_RGB;
        h.biSizeImage = static_cast<DWORD>(DibStride(source.width, source.bitsPixel) * source.height);
        return source.height;
    }
    // Missing dimensions are taken from the bitmap, and compression and planes are overwritten,
    // before ReadFormat, which would refuse such a header.
    if (h.biWidth <= 0) h.biWidth = source.width;
    if (h.biHeight == 0) h.biHeight = source.height;
    h.biCompression = BI_RGB;
    h.biPlanes = 1;
    DibFormat f;
    if (!ReadFormat(info, usage, f)) return 0;
    // The largest image's size fits a DWORD, not an int.
    h.biSizeImage = static_cast<DWORD>(int64_t{f.stride} * f.height);
    // The colour table GDI reports, and how each bitmap pixel lands in it.
    HPALETTE palette = dc->state.palette;
    // True when the 8-bit table follows the DC's palette rather than the system palette; pixels
    // then need translating even from an 8-bit bitmap.
    bool usesLogical = f.bitCount == 8 && (usage == DIB_PAL_COLORS || !IsDefaultPalette(palette));
    std::vector<uint32_t> table;  // 0x00RRGGBB
    if (f.bitCount == 1) {
        table = {0x000000, 0xFFFFFF};
    } else if (f.bitCount == 4) {
        table.assign(kVga16, kVga16 + 16);
    } else if (f.bitCount == 8) {
        if (usesLogical) {
            // A palette with fewer than 256 colours gives a shorter table, and the remaining
            // entries are written as black below.
            int count = std::min(256, PaletteEntryCount(palette));
            for (int i = 0; i < count; ++i) {
                COLORREF c = PaletteEntryRgb(palette, i);
                table.push_back(static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c)));
            }
        } else {
            table.assign(SystemPalette().begin(), SystemPalette().end());
        }
    }
    auto* colorOut = reinterpret_cast<uint8_t*>(info) + h.biSize;
    // Writes as many entries as the header asks for, so a caller with a small biClrUsed needs room
    // for just those.
    for (size_t i = 0; i < static_cast<size_t>(f.colorCount); ++i) {
        uint32_t c = i < table.size() ? table[i] : 0;
        if (usage == DIB_PAL_COLORS) {
            // Entry i simply names palette index i, so the pixel values written later serve as
            // palette indexes themselves.
            auto index = static_cast<WORD>(i);
            std::memcpy(colorOut + 2 * i, &index, 2);
        } else {
            uint8_t quad[4] = {static_cast<uint8_t>(c), static_cast<uint8_t>(c >> 8), static_cast<uint8_t>(c >> 16), 0};
            std::memcpy(colorOut + 4 * i, quad, 4);
        }
    }
    if (!bits) return f.height;
    // Raw indexes when the bitmap already holds this table's indexes.
    bool isRaw = f.bitCount <= 8 && source.bitsPixel == f.bitCount && !usesLogical;
    std::vector<int> systemToEntry;
    if (usesLogical && source.bitsPixel == 8) {
        // Translates the 256 system indexes once, ahead of the pixel loop. A vector left empty
        // marks that this path does not apply.
        systemToEntry.resize(256);
        for (int s = 0; s < 256; ++s) systemToEntry[static_cast<size_t>(s)] = SystemIndexToPaletteEntry(palette, static_cast<uint32_t>(s));
    }
    int first = static_cast<int>(std::min<UINT>(startScan, static_cast<UINT>(f.height)));
    int last = static_cast<int>(std::min<UINT>(startScan + std::min<UINT>(scanCount, kMaxSide), static_cast<UINT>(f.height)));
    int width = std::min(f.width, source.width);
    int copied = 0;
    for (int r = first; r < last; ++r) {
        int y = f.height - 1 - r;
        auto* row = static_cast<uint8_t*>(bits) + BufferRow(f, first, last, r) * f.stride;
        // Must come before any pixel: the 1-bit and 4-bit cases below only OR bits in. It also
        // zeroes the padding, the columns past the bitmap's width and the scans outside the
        // bitmap.
        std::memset(row, 0, static_cast<size_t>(f.stride));
        if (y < 0 || y >= source.height) continue;
        for (int x = 0; x < width; ++x) {
            uint32_t v = ReadPixel(source, x, y);
            uint32_t out;
            if (isRaw) {
                out = v;
            } else if (!systemToEntry.empty()) {
                out = static_cast<uint32_t>(systemToEntry[v & 0xFF]);
            } else if (f.bitCount <= 8) {
                COLORREF c = PixelToRgb(source, v);
                // Reached when source pixels are not indexes that can be translated, for example a
                // 24-bit bitmap read as 8-bit; each pixel takes the closest colour in the table
                // just reported.
                out = NearestInTable(table.data(), static_cast<int>(table.size()), c);
            } else {
                COLORREF c = PixelToRgb(source, v);
                // Keeps the top 5 bits of each channel, which DirectColor widens again: 255
                // becomes 31 and returns as 255.
                out = f.bitCount == 16 ? static_cast<uint32_t>((GetRValue(c) >> 3) << 10 | (GetGValue(c) >> 3) << 5 | (GetBValue(c) >> 3))
                                       : static_cast<uint32_t>(GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c));
            }
            switch (f.bitCount) {
            case 1: row[x >> 3] = static_cast<uint8_t>(row[x >> 3] | ((out & 1) << (7 - (x & 7)))); break;
            case 4: row[x >> 1] = static_cast<uint8_t>(row[x >> 1] | ((out & 0xF) << ((x & 1) ? 0 : 4))); break;
            case 8: row[x] = static_cast<uint8_t>(out); break;
            case 16: row[2 * x] = static_cast<uint8_t>(out), row[2 * x + 1] = static_cast<uint8_t>(out >> 8); break;
            case 24:
                row[3 * x] = static_cast<uint8_t>(out), row[3 * x + 1] = static_cast<uint8_t>(out >> 8);
                row[3 * x + 2] = static_cast<uint8_t>(out >> 16);
                break;
            default:
                // The fourth byte keeps the zero set at the start of the row.
                row[4 * x] = static_cast<uint8_t>(out), row[4 * x + 1] = static_cast<uint8_t>(out >> 8);
                row[4 * x + 2] = static_cast<uint8_t>(out >> 16);
                break;
            }
        }
        ++copied;
    }
    return copied;
}

// Draws unscaled, through a temporary bitmap and a blit to the DC. The return value counts the
// scans taken from the buffer, not the rows that were visible.
int SetDIBitsToDevice(HDC handle, int x, int y, int width, int height, int sourceX, int sourceY, UINT startScan,
                      UINT scanCount, const void* bits, const BITMAPINFO* info, UINT usage) {
    DeviceContext* dc = LookupDC(handle);
    DibFormat f;
    if (!dc || !dc->surface || !bits || !ReadFormat(info, usage, f) || width <= 0 || height <= 0) return 0;
    // The source rectangle is measured from the DIB's bottom-left corner;
    // only the rows present in the buffer are drawn.
    int first = static_cast<int>(std::min<UINT>(startScan, static_cast<UINT>(f.height)));
    int last = static_cast<int>(std::min<UINT>(startScan + std::min<UINT>(scanCount, kMaxSide), static_cast<UINT>(f.height)));
    // Columns outside the DIB are cut off, and the destination shifts to match: with sourceX -5,
    // drawing starts at column 0 and at x + 5.
    int x0 = std::max(0, sourceX), x1 = std::min(f.width, sourceX + width);
    int bottom = std::max({0, sourceY, first}), top = std::min({f.height, sourceY + height, last});
    if (x0 >= x1 || bottom >= top) return 0;
    HBITMAP bitmap = DecodeToBitmap(*dc, f, bits, first, last, x0, bottom, x1 - x0, top - bottom);
    if (!bitmap) return 0;
    int destX = x + (x0 - sourceX);
    // Rows missing at the top push the drawing down. With sourceY 10, height 50 and scans 0 to 39
    // in the buffer, top is 40, so 30 rows are drawn starting at y + 20.
    int destY = y + (sourceY + height - top);
    BlitBitmap(handle, destX, destY, x1 - x0, top - bottom, bitmap, x1 - x0, top - bottom, SRCCOPY);
    return last - first;
}

int StretchDIBits(HDC handle, int x, int y, int width, int height, int sourceX, int sourceY, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
    DeviceContext* dc = LookupDC(handle);
    DibFormat f;
    if (!dc || !dc->surface || !bits || !ReadFormat(info, usage, f)) return 0;
    // A negative extent runs back from its starting point: sourceX 100 with width -30 covers
    // columns 70 to 99. The sign is used again below for mirroring.
    int sx = sourceWidth < 0 ? sourceX + sourceWidth : sourceX, sw = std::abs(sourceWidth);
    int sy = sourceHeight < 0 ? sourceY + sourceHeight : sourceY, sh = std::abs(sourceHeight);
    // A source rectangle that leaves the DIB is refused, not cut to fit as in SetDIBitsToDevice.
    if (sw == 0 || sh == 0 || sx < 0 || sy < 0 || sx + sw > f.width || sy + sh > f.height) return 0;
    // The buffer is taken to hold the whole image, since there is no scan range among the
    // arguments.
    HBITMAP bitmap = DecodeToBitmap(*dc, f, bits, 0, f.height, sx, sy, sw, sh);
    if (!bitmap) return 0;
    int signedW = sourceWidth < 0 ? -sw : sw, signedH = sourceHeight < 0 ? -sh : sh;
    if (signedW < 0 || signedH < 0) {
        // A mirrored source: flip the destination instead.
        if (signedW < 0) x += width, width = -width;
        // The same span is given from its other end: y 10 with height 50 becomes y 60 with height
        // -50, which StretchBlt draws mirrored. If the destination was already negative, the two
        // flips cancel.
        if (signedH < 0) y += height, height = -height;
    }
    BlitBitmap(handle, x, y, width, height, bitmap, sw, sh, rop);
    // Reports the source rows used, whatever height they were stretched to.
    return sh;
}
