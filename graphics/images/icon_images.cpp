// graphics/images/icon_images.cpp: the stored layouts of colour icons, colour
// cursors and colour tables read into native records (the layouts head
// icon_images.h), and images made into GDI bitmaps. A resource is outside
// input: each header, table and block of rows is checked against the
// resource's end before it is read, and a row length must hold the width.
#include <algorithm>
#include <cstring>

#include "core/bytes/byte_order.h"
#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "graphics/colors/color.h"
#include "graphics/images/icon_images.h"
#include "graphics/images/images_internal.h"
#include "platform/gdi/gdi.h"
#include "platform/user/user.h"

namespace {

// Reads resource bytes into records that own their rows and colours, and turns such records into
// GDI bitmaps. The GetNativeResource overloads fetch a resource by id and pass its bytes to the
// matching layout reader, which reads the headers first because they give the size of the rows.
// MakePixelBitsFromImage later checks the record again and sends it down the one-bit or the
// pixel-map path. Readers return an error code and may leave the record partly filled, so its
// contents count only on kNoError. No state is shared between calls.
constexpr const char* kReader = "icon";

int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }
int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }

// Indexed pixels of 1, 2, 4 or 8 bits, or direct pixels of 24 bits (red,
// green, blue) or 32 bits (a pad byte, then red, green, blue).
bool IsPixelMapDepth(int32_t pixelSize) {
    return pixelSize == 1 || pixelSize == 2 || pixelSize == 4 || pixelSize == 8 || pixelSize == 24 || pixelSize == 32;
}

// Reads eight bytes in the order top, left, bottom, right, as signed values. It checks nothing
// itself, so the caller must first have made sure that the whole header is there.
CoordRect ReadRect(const ImageBytes& bytes, int32_t at) {
    return CoordRect{static_cast<int16_t>(bytes.Be16(at)), static_cast<int16_t>(bytes.Be16(at + 2)),
                     static_cast<int16_t>(bytes.Be16(at + 4)), static_cast<int16_t>(bytes.Be16(at + 6))};
}

// Refuses empty and inverted rectangles as well as oversized ones, so the size arithmetic that
// follows works with positive, limited sides.
ErrorCode CheckBounds(const CoordRect& bounds) {
    int32_t width = Width(bounds);
    int32_t height = Height(bounds);
    if (width <= 0 || height <= 0 || width > kMaxResourceImageSide || height > kMaxResourceImageSide) {
        return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    }
    return kNoError;
}

// The 14-byte bit map at offset. A row length of 0 is a bit map without
// rows (a blank image); any other must hold the width.
ErrorCode ReadBitMapHeader(const ImageBytes& bytes, int32_t offset, ResourceImage* out) {
    if (!bytes.Has(offset, kBitMapLayoutSize)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    uint16_t rowField = bytes.Be16(offset + 4);
    // The flag in the row field tells the two layouts apart, so a pixel map where a bit map
    // belongs is refused instead of being misread.
    if (rowField & kPixelMapFlag) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    out->isPixelMap = false;
    out->rowBytes = static_cast<int16_t>(rowField & kRowBytesMask);
    out->bounds = ReadRect(bytes, offset + 6);
    out->pixelSize = 1;
    if (ErrorCode code = CheckBounds(out->bounds)) return code;
    // A width of 20 needs 3 bytes a row: 2 * 8 = 16 is too few, 3 * 8 = 24 is enough.
    if (out->rowBytes != 0 && out->rowBytes * 8 < Width(out->bounds)) {
        return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    }
    return kNoError;
}

// The 50-byte pixel map at offset; colorTable gets its colour-table field.
ErrorCode ReadPixelMapHeader(const ImageBytes& bytes, int32_t offset, ResourceImage* out, uint32_t* colorTable) {
    if (!bytes.Has(offset, kPixelMapLayoutSize)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    uint16_t rowField = bytes.Be16(offset + 4);
    if (!(rowField & kPixelMapFlag)) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    out->isPixelMap = true;
    out->rowBytes = static_cast<int16_t>(rowField & kRowBytesMask);
    out->bounds = ReadRect(bytes, offset + 6);
    // Both the horizontal and the vertical resolution must be 72; other images are reported as
    // unsupported, not as damaged.
    if (bytes.Be32(offset + 22) != kImageResolution72 || bytes.Be32(offset + 26) != kImageResolution72) {
        return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    }
    uint16_t pixelSize = bytes.Be16(offset + 32);
    if (!IsPixelMapDepth(pixelSize)) return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    out->pixelSize = static_cast<int16_t>(pixelSize);
    *colorTable = bytes.Be32(offset + 42);
    if (ErrorCode code = CheckBounds(out->bounds)) return code;
    // Width 10 at 4 bits is 40 bits, so at least 5 bytes a row. Unlike in a bit map, a row length
    // of 0 fails here, since the width is at least 1.
    if (out->rowBytes * 8 < Width(out->bounds) * out->pixelSize) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    return kNoError;
}

// The image's rows, row length x height bytes at offset; end gets the
// offset past them.
ErrorCode ReadRows(const ImageBytes& bytes, int64_t offset, ResourceImage* image, int32_t* end) {
    // Needs a header that was already read, as the count comes from its row length and bounds. A
    // blank bit map counts 0 bytes, so its rows stay empty and end equals offset.
    int64_t count = static_cast<int64_t>(image->rowBytes) * Height(image->bounds);
    if (!bytes.Has(offset, count)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    const uint8_t* first = bytes.At(static_cast<int32_t>(offset));
    // The rows are copied, so the record does not depend on the resource staying in memory.
    image->rows.assign(first, first + count);
    if (end) *end = static_cast<int32_t>(offset + count);
    return kNoError;
}

// Rows of 4-bit pixels from rows of 2-bit ones, each value kept, the first
// pixel of a pair in the high nibble.
void WidenTwoBitRow(const uint8_t* row, int32_t count, uint8_t* out) {
    // out must have room for 2 * count bytes. The byte 0x1B holds the pixels 0, 1, 2, 3 and
    // becomes 0x01, 0x23.
    for (int32_t i = 0; i < count; ++i) {
        uint8_t b = row[i];
        out[2 * i] = static_cast<uint8_t>((b >> 6 & 3) << 4 | (b >> 4 & 3));
        out[2 * i + 1] = static_cast<uint8_t>((b >> 2 & 3) << 4 | (b & 3));
    }
}

// Records of the readers above always are; others are refused.
bool IsWholeImage(const ResourceImage& image) {
    int32_t width = Width(image.bounds);
    int32_t height = Height(image.bounds);
    // The negative row length is tested before the cast to size_t, which would turn it into a huge
    // number.
    if (width <= 0 || height <= 0 || width > kMaxResourceImageSide || height > kMaxResourceImageSide ||
        image.rowBytes < 0 || image.rows.size() < static_cast<size_t>(image.rowBytes) * static_cast<size_t>(height)) {
        return false;
    }
    // A bit map may have no rows and is then blank; a pixel map must hold its full width.
    if (!image.isPixelMap) return image.rowBytes == 0 || image.rowBytes * 8 >= width;
    int16_t size = image.pixelSize;
    return IsPixelMapDepth(size) && image.rowBytes * 8 >= width * size;
}

// The colours follow the header directly, as in BITMAPINFO, which lets MakePixelMapBits pass this
// as one with room for the 256 colours of 8-bit pixels.
struct DibOfImage {
    BITMAPINFOHEADER header;
    RGBQUAD colors[256];
};

void MakeBitMapBits(const ResourceImage& image, PixelBits* out) {
    int32_t width = Width(image.bounds);
    int32_t height = Height(image.bounds);
    // Device bitmap rows are padded to 16 bits; 1 is white there, so the
    // stored 1 (black) bits are inverted and the padding is white.
    int32_t stride = (width + 15) / 16 * 2;
    // Starting from 0xFF makes blank images and the bytes past a short source row white. A width
    // of 20 gives a stride of 35 / 16 * 2 = 4, so a 3-byte source row leaves the fourth byte
    // white.
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0xFF);
    // Source rows may be longer than the stride; what goes beyond it is padding and is dropped.
    int32_t copied = std::min<int32_t>(image.rowBytes, stride);
    for (int32_t y = 0; y < height && copied > 0; ++y) {
        const uint8_t* source = image.rows.data() + static_cast<size_t>(y) * image.rowBytes;
        for (int32_t i = 0; i < copied; ++i) rows[static_cast<size_t>(y) * stride + i] = static_cast<uint8_t>(~source[i]);
    }
    out->bitmap = CreateBitmap(width, height, 1, 1, rows.data());
}

// A row of direct pixels in the device-independent order: blue, green, red,
// and a zero fourth byte at 32 bits; the colour table plays no part.
void DirectRow(const uint8_t* source, int32_t width, int16_t pixelSize, uint8_t* out) {
    const int32_t step = pixelSize / 8;
    // At 32 bits the pad byte comes first and red is at index 1: 00 11 22 33 becomes 33 22 11 00.
    // At 24 bits 11 22 33 becomes 33 22 11.
    const int32_t red = pixelSize == 32 ? 1 : 0;
    for (int32_t x = 0; x < width; ++x) {
        const uint8_t* pixel = source + static_cast<size_t>(x) * step;
        uint8_t* to = out + static_cast<size_t>(x) * step;
        to[0] = pixel[red + 2];
        to[1] = pixel[red + 1];
        to[2] = pixel[red];
        if (step == 4) to[3] = 0;
    }
}

void MakePixelMapBits(const ResourceImage& image, PixelBits* out) {
    int32_t width = Width(image.bounds);
    int32_t height = Height(image.bounds);
    // Device-independent bitmaps have no 2-bit format here, so such images are widened to 4 bits.
    // Their pixel values stay 0 to 3 and still match the colour table.
    int16_t bitCount = image.pixelSize == 2 ? 4 : image.pixelSize;
    const bool isDirect = bitCount >= 24;
    // Direct pixels need no colours, which also makes the loop over the table below skip each
    // entry.
    int32_t colorCount = isDirect ? 0 : bitCount == 1 ? 2 : bitCount == 8 ? 256 : 16;
    // Rows of the width the header gives, padded to 4 bytes, bottom-up.
    int32_t stride = (width * bitCount + 31) / 32 * 4;
    // Width 10 at 4 bits gives (40 + 31) / 32 * 4 = 8 bytes a row. Bytes the source does not reach
    // stay zero.
    std::vector<uint8_t> rows(static_cast<size_t>(stride) * height, 0);
    std::vector<uint8_t> widened(static_cast<size_t>(image.rowBytes) * 2);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = image.rows.data() + static_cast<size_t>(y) * image.rowBytes;
        int32_t length = image.rowBytes;
        if (isDirect) {
            // A positive biHeight means bottom-up rows, so source row 0 goes to the last place in
            // the buffer.
            DirectRow(source, width, bitCount, rows.data() + static_cast<size_t>(height - 1 - y) * stride);
            continue;
        }
        if (image.pixelSize == 2) {
            WidenTwoBitRow(source, image.rowBytes, widened.data());
            source = widened.data();
            // The widened row is twice as long, and the copy below must use that length or half
            // the pixels would be lost.
            length *= 2;
        }
        // The smaller length cuts off source padding and keeps the copy within both rows;
        // IsWholeImage has made sure that the source covers the width.
        std::memcpy(rows.data() + static_cast<size_t>(height - 1 - y) * stride, source,
                    static_cast<size_t>(std::min(length, stride)));
    }
    DibOfImage dib{};
    dib.header.biSize = sizeof(BITMAPINFOHEADER);
    dib.header.biWidth = width;
    dib.header.biHeight = height;
    dib.header.biPlanes = 1;
    dib.header.biBitCount = static_cast<WORD>(bitCount);
    dib.header.biCompression = BI_RGB;
    dib.header.biClrUsed = static_cast<DWORD>(colorCount);
    for (const ImageColorSpec& entry : image.colors) {
        // Entries are placed by their value, not by their position. Values past the depth's range
        // are skipped to stay inside the table, a repeated value takes the later colour, and
        // unnamed ones stay black.
        if (entry.value >= colorCount) continue;
        // Components have 16 bits and the high byte is kept: 0x8000 becomes 0x80.
        dib.colors[entry.value] = RGBQUAD{static_cast<BYTE>(entry.blue >> 8), static_cast<BYTE>(entry.green >> 8),
                                         static_cast<BYTE>(entry.red >> 8), 0};
    }
    HDC screen = GetDC(nullptr);
    // Done before the bitmap is made, because CreateDIBitmap converts the colours for this device
    // context.
    RealizePaletteInDC(screen);
    out->bitmap = CreateDIBitmap(screen, &dib.header, CBM_INIT, rows.data(), reinterpret_cast<BITMAPINFO*>(&dib),
                                 DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
}

}  // namespace

ErrorCode ReadColorTableLayout(const uint8_t* data, int32_t size, int32_t offset, std::vector<ImageColorSpec>* out,
                               int32_t* end) {
    ImageBytes bytes{data, size};
    if (!bytes.Has(offset, 8)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    // The stored count is entries - 1, so 0xFFFF is an empty table.
    int32_t count = static_cast<int16_t>(bytes.Be16(offset + 6)) + 1;
    // The count is read as signed, so 0xFFFE gives -1 and is refused.
    if (count < 0 || count > kMaxColorTableEntries) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    // Checked for the whole table at once, before out is cleared, so a refused table leaves out as
    // it was.
    if (!bytes.Has(static_cast<int64_t>(offset) + 8, static_cast<int64_t>(count) * 8)) {
        return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    }
    out->clear();
    for (int32_t i = 0; i < count; ++i) {
        int32_t at = offset + 8 + i * 8;
        out->push_back(ImageColorSpec{bytes.Be16(at), bytes.Be16(at + 2), bytes.Be16(at + 4), bytes.Be16(at + 6)});
    }
    // A table of 16 entries at offset 0 ends at 8 + 16 * 8 = 136. ReadColorIconLayout needs this
    // to find the pixels behind the table.
    if (end) *end = offset + 8 + count * 8;
    return kNoError;
}

// The blocks lie one behind the other, so they must be read in stored order, with at carried from
// block to block. The headers and the 4 bytes after them take 50 + 14 + 14 + 4 = 82 bytes. With 32
// x 32 masks and icons of 4-byte rows, the mask starts at 82, the icon at 210 and the colour table
// at 338; 16 colours put the pixels at 474.
ErrorCode ReadColorIconLayout(const uint8_t* data, int32_t size, ColorIconImage* out) {
    ImageBytes bytes{data, size};
    // The table's place follows from the rows before it, so the header's own field is not used.
    uint32_t ignoredTable = 0;
    if (ErrorCode code = ReadPixelMapHeader(bytes, 0, &out->pixelMap, &ignoredTable)) return code;
    if (ErrorCode code = ReadBitMapHeader(bytes, kPixelMapLayoutSize, &out->mask)) return code;
    if (ErrorCode code = ReadBitMapHeader(bytes, kPixelMapLayoutSize + kBitMapLayoutSize, &out->icon)) return code;
    int32_t at = kPixelMapLayoutSize + 2 * kBitMapLayoutSize + 4;
    if (ErrorCode code = ReadRows(bytes, at, &out->mask, &at)) return code;
    if (ErrorCode code = ReadRows(bytes, at, &out->icon, &at)) return code;
    if (ErrorCode code = ReadColorTableLayout(data, size, at, &out->pixelMap.colors, &at)) return code;
    return ReadRows(bytes, at, &out->pixelMap, nullptr);
}

// bits must hold side * side / 8 bytes, 32 for a side of 16, and side must be a multiple of 8. The
// length is not checked here, so callers test it first.
void OneBitImage(const uint8_t* bits, int16_t side, ResourceImage* out) {
    out->isPixelMap = false;
    out->rowBytes = static_cast<int16_t>(side / 8);
    out->bounds = CoordRect{0, 0, side, side};
    out->pixelSize = 1;
    out->rows.assign(bits, bits + side * side / 8);
    out->colors.clear();
}

ErrorCode ReadColorCursorLayout(const uint8_t* data, int32_t size, ColorCursorImage* out) {
    ImageBytes bytes{data, size};
    if (!bytes.Has(0, kColorCursorHeaderSize)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    out->type = bytes.Be16(0);
    if (out->type != kMonoCursorKind && out->type != kColorCursorKind) {
        return QRV_IMAGE_DAMAGE(kImageBadSignature, kReader);
    }
    // The image takes 32 bytes from 20 and the mask 32 from 52, which ends where the hot spot
    // starts at 84.
    OneBitImage(bytes.At(20), kCursorSide, &out->image);
    OneBitImage(bytes.At(52), kCursorSide, &out->mask);
    out->hotSpot = CoordPoint{static_cast<int16_t>(bytes.Be16(84)), static_cast<int16_t>(bytes.Be16(86))};
    // Emptied so that a reused record does not keep an older map; a one-colour cursor returns with
    // it empty.
    out->pixelMap = ResourceImage{};
    if (out->type != kColorCursorKind) return kNoError;
    uint32_t mapOffset = bytes.Be32(2);
    uint32_t dataOffset = bytes.Be32(6);
    // Compared as unsigned before the casts, since an offset of 0x80000000 or more would turn
    // negative as an int32_t. Equality with size passes here and is left to the readers' own
    // length checks.
    if (mapOffset > static_cast<uint32_t>(size) || dataOffset > static_cast<uint32_t>(size)) {
        return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    }
    uint32_t tableOffset = 0;
    if (ErrorCode code = ReadPixelMapHeader(bytes, static_cast<int32_t>(mapOffset), &out->pixelMap, &tableOffset)) {
        return code;
    }
    if (tableOffset > static_cast<uint32_t>(size)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    if (ErrorCode code = ReadColorTableLayout(data, size, static_cast<int32_t>(tableOffset), &out->pixelMap.colors,
                                              nullptr)) {
        return code;
    }
    // Unlike in an icon, the map, table and pixels are each found by a stored offset, so they may
    // lie in any order.
    return ReadRows(bytes, dataOffset, &out->pixelMap, nullptr);
}

// The type of out picks the resource type. False covers a missing resource, a null out and damaged
// data alike, so callers can fall back to another kind of image; PlotColorIcon does this to reach
// the plain icons.
bool GetNativeResource(int16_t id, ColorIconImage* out) {
    Handle resource = GetResourceAny(kColorIconType, id);
    if (!resource || !out) return false;
    return ReadColorIconLayout(static_cast<const uint8_t*>(HandleData(resource)), HandleSize(resource), out) ==
           kNoError;
}

bool GetNativeResource(int16_t id, ColorCursorImage* out) {
    Handle resource = GetResourceAny(kColorCursorType, id);
    if (!resource || !out) return false;
    return ReadColorCursorLayout(static_cast<const uint8_t*>(HandleData(resource)), HandleSize(resource), out) ==
           kNoError;
}

// A colour table resource is the bare table, so it is read from offset 0 and its end is not
// needed.
bool GetNativeResource(int16_t id, std::vector<ImageColorSpec>* out) {
    Handle resource = GetResourceAny(kColorTableType, id);
    if (!resource || !out) return false;
    return ReadColorTableLayout(static_cast<const uint8_t*>(HandleData(resource)), HandleSize(resource), 0, out,
                                nullptr) == kNoError;
}

void MakePixelBitsFromImage(const ResourceImage& image, PixelBits* out) {
    if (!out) return;
    *out = PixelBits{};
    // A refused record leaves out cleared, and DrawUncached tests for the null bitmap.
    if (!IsWholeImage(image)) return;
    if (image.isPixelMap) {
        MakePixelMapBits(image, out);
    } else {
        MakeBitMapBits(image, out);
    }
    // The same holds if GDI makes no bitmap: width and bounds are set only when there is one.
    if (!out->bitmap) return;
    // Counted in pixels, not bytes.
    out->rowWidth = static_cast<int16_t>(Width(image.bounds));
    // The bounds keep the image's own origin, which need not be 0, 0, so transfers must use them
    // as the source rectangle.
    out->bounds = image.bounds;
}

void MakePixelBitsFromImageAlt(const ResourceImage& image, PixelBits* out) { MakePixelBitsFromImage(image, out); }
