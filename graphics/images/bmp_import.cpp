// graphics/images/bmp_import.cpp: device-independent bitmap files decoded into
// worlds. Little-endian:
//   OFFSET  SIZE  FIELD
//      0      2   type "BM"
//      2      4   file size (not read)
//      6      4   reserved
//     10      4   offset of the rows from the start of the file
//     14      4   size of the information header: 40 or 12
//   a 40-byte header: width 4, height 4 (rows bottom-up), planes 2 (1), bit
//   count 2 (1, 4, 8 or 24), compression 4 (0), image size 4, resolutions
//   4 + 4, colours used 4, colours important 4; palette entries of 4 bytes
//   blue, green, red, 0
//   a 12-byte header: width 2, height 2, planes 2, bit count 2; palette
//   entries of 3 bytes blue, green, red
// The palette holds 2, 16 or 256 entries for 1, 4 or 8 bits, or the colours
// used when that is not 0; the rows are the rest of the file, shared evenly
// by the rows, each holding at least the width. A one-bit pixel is black
// where its palette entry is dark, whichever order the two entries come in.
#include <vector>

#include "graphics/images/images_internal.h"
#include "graphics/images/picture_import.h"

namespace {

constexpr const char* kReader = "BMP";
constexpr int32_t kFileHeaderSize = 14;
constexpr int32_t kInfoHeaderSize = 40;
constexpr int32_t kCoreHeaderSize = 12;
constexpr uint16_t kBitmapType = 0x4D42;  // "BM"

// Whether a blue, green, red palette entry shows as black in a one-bit world.
bool IsDarkEntry(const uint8_t* entry) { return 30 * entry[2] + 59 * entry[1] + 11 * entry[0] < 128 * 100; }

// One-bit rows with each pixel value following its palette entry, as rows
// whose clear bits are black: the form the world builder takes. A file may
// list white first, or the same shade twice.
std::vector<uint8_t> RowsFollowingPalette(const uint8_t* rows, int64_t size, const std::vector<uint8_t>& palette,
                                          int64_t paletteCount) {
    const bool isZeroDark = paletteCount < 1 || IsDarkEntry(palette.data());
    const bool isOneDark = paletteCount < 2 || IsDarkEntry(palette.data() + 3);
    std::vector<uint8_t> out(rows, rows + size);
    for (uint8_t& byte : out) {
        const uint8_t ones = isOneDark ? 0x00 : byte;
        const uint8_t zeros = isZeroDark ? 0x00 : static_cast<uint8_t>(~byte);
        byte = static_cast<uint8_t>(ones | zeros);
    }
    return out;
}

}  // namespace

ErrorCode DecodeBmp(const uint8_t* data, int32_t length, CoordRect* outRect, Handle* outWorld) {
    if (outWorld) *outWorld = nullptr;
    if (!outWorld || !data) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    ImageBytes bytes{data, length};
    if (!bytes.Has(0, kFileHeaderSize + 4)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    if (bytes.Le16(0) != kBitmapType) return QRV_IMAGE_DAMAGE(kImageBadSignature, kReader);
    const uint32_t bitsOffset = bytes.Le32(10);
    const uint32_t headerSize = bytes.Le32(kFileHeaderSize);
    if (headerSize != kInfoHeaderSize && headerSize != kCoreHeaderSize) {
        return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    }
    if (!bytes.Has(kFileHeaderSize, headerSize)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    const int32_t at = kFileHeaderSize;
    int64_t width = 0;
    int64_t height = 0;
    int planes = 0;
    int bitCount = 0;
    uint32_t colorsUsed = 0;
    int entryBytes = 4;
    if (headerSize == kInfoHeaderSize) {
        width = static_cast<int32_t>(bytes.Le32(at + 4));
        height = static_cast<int32_t>(bytes.Le32(at + 8));
        planes = bytes.Le16(at + 12);
        bitCount = bytes.Le16(at + 14);
        if (bytes.Le32(at + 16) != 0) return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
        colorsUsed = bytes.Le32(at + 32);
    } else {
        width = bytes.Le16(at + 4);
        height = bytes.Le16(at + 6);
        planes = bytes.Le16(at + 8);
        bitCount = bytes.Le16(at + 10);
        entryBytes = 3;
    }
    if (planes != 1) return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 24) {
        return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    }
    // Rows top row first (a negative height) are not read.
    if (height < 0) return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    if (width <= 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    }
    int64_t paletteCount = bitCount == 24 ? 0 : int64_t{1} << bitCount;
    if (bitCount < 24 && colorsUsed != 0) {
        if (colorsUsed > static_cast<uint32_t>(paletteCount)) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
        paletteCount = colorsUsed;
    }
    const int64_t paletteAt = kFileHeaderSize + static_cast<int64_t>(headerSize);
    if (!bytes.Has(paletteAt, paletteCount * entryBytes)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    if (bitsOffset < paletteAt || bitsOffset > static_cast<uint32_t>(length)) {
        return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    }
    std::vector<uint8_t> palette(static_cast<size_t>(paletteCount) * 3);
    for (int64_t i = 0; i < paletteCount; ++i) {
        const uint8_t* entry = bytes.At(static_cast<int32_t>(paletteAt + i * entryBytes));
        palette[static_cast<size_t>(3 * i)] = entry[0];
        palette[static_cast<size_t>(3 * i + 1)] = entry[1];
        palette[static_cast<size_t>(3 * i + 2)] = entry[2];
    }
    const int64_t rowLength = (length - static_cast<int64_t>(bitsOffset)) / height;
    if (rowLength < (width * bitCount + 7) / 8) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    const CoordRect rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    const uint8_t* rows = bytes.At(static_cast<int32_t>(bitsOffset));
    std::vector<uint8_t> followed;
    if (bitCount == 1) {
        followed = RowsFollowingPalette(rows, rowLength * height, palette, paletteCount);
        rows = followed.data();
    }
    *outWorld = BuildWorldFromRows(rows, paletteCount ? palette.data() : nullptr,
                                   static_cast<int32_t>(paletteCount), static_cast<int32_t>(rowLength),
                                   static_cast<int16_t>(bitCount), rect);
    if (outRect) *outRect = rect;
    return kNoError;
}
