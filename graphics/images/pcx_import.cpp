// graphics/images/pcx_import.cpp: PCX images (the header's layout heads
// picture_import.h) decoded into worlds. The run-length coded image must
// fill every scan line before the data ends; four planes of one bit merge
// into one row of 4-bit pixels.
#include <algorithm>
#include <vector>

#include "graphics/images/images_internal.h"
#include "graphics/images/picture_import.h"

namespace {

constexpr const char* kReader = "PCX";
constexpr int kHeaderPaletteAt = 16;
constexpr int kHeaderPaletteEntries = 16;
// Every two bytes of the image give at most 63 bytes of it.
constexpr int64_t kLongestRunPerByte = 32;

// Four plane bytes of a byte column to four bytes of two 4-bit pixels each.
// A pixel's value is P3 x 8 + P0 x 4 + P1 x 2 + P2.
void MergePlaneColumn(uint8_t p0, uint8_t p1, uint8_t p2, uint8_t p3, uint8_t* out) {
    for (int pair = 0; pair < 4; ++pair) {
        uint8_t value = 0;
        for (int half = 0; half < 2; ++half) {
            int bit = 7 - (2 * pair + half);
            uint8_t pixel = static_cast<uint8_t>(((p3 >> bit) & 1) << 3 | ((p0 >> bit) & 1) << 2 |
                                                 ((p1 >> bit) & 1) << 1 | ((p2 >> bit) & 1));
            value = static_cast<uint8_t>(value << 4 | pixel);
        }
        out[pair] = value;
    }
}

}  // namespace

ErrorCode DecodePcx(const uint8_t* data, int32_t length, const uint8_t* header, CoordRect* outRect,
                    Handle* outWorld) {
    if (outWorld) *outWorld = nullptr;
    if (!header || !outWorld || length < 0 || (length > 0 && !data)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    ImageBytes head{header, kPcxHeaderSize};
    const int version = head.U8(1);
    const int bits = head.U8(3);
    const int planes = head.U8(65) == 0 ? 1 : head.U8(65);
    const int32_t bytesPerLine = head.Le16(66);
    const int32_t width = static_cast<int32_t>(head.Le16(8)) - head.Le16(4) + 1;
    const int32_t height = static_cast<int32_t>(head.Le16(10)) - head.Le16(6) + 1;
    const bool isAccepted = (planes == 1 && (bits == 1 || bits == 4 || bits == 8)) || (planes == 4 && bits == 1);
    if (!isAccepted) return QRV_IMAGE_DAMAGE(kImageUnsupported, kReader);
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    }
    if (static_cast<int64_t>(bytesPerLine) * 8 < static_cast<int64_t>(width) * bits) {
        return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    }
    const int32_t scanLine = bytesPerLine * planes;
    const int64_t total = static_cast<int64_t>(scanLine) * height;
    if (total > kLongestRunPerByte * length) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);

    uint8_t palette[kPcxPaletteBytes];
    int32_t paletteCount = 0;
    if (bits == 8) {
        if (length < kPcxPaletteBytes) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
        const uint8_t* end = data + length - kPcxPaletteBytes;
        for (int i = 0; i < 256; ++i) {
            palette[3 * i] = end[3 * i + 2];
            palette[3 * i + 1] = end[3 * i + 1];
            palette[3 * i + 2] = end[3 * i];
        }
        paletteCount = 256;
    } else if (version == 2 || version == 5) {
        // Taken as stored: read as blue, green, red, as the 4-bit codes of
        // the merged planes expect.
        std::copy(header + kHeaderPaletteAt, header + kHeaderPaletteAt + 3 * kHeaderPaletteEntries, palette);
        paletteCount = kHeaderPaletteEntries;
    }

    std::vector<uint8_t> image(static_cast<size_t>(total));
    int64_t written = 0;
    int32_t at = 0;
    while (written < total) {
        if (at >= length) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
        uint8_t byte = data[at++];
        int64_t count = 1;
        if (byte >= 192) {
            if (at >= length) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
            count = byte & 0x3F;
            byte = data[at++];
        }
        // A run past the image's end is cut there.
        count = std::min(count, total - written);
        std::fill_n(image.begin() + written, count, byte);
        written += count;
    }

    // Four planes give rows of 4-bit pixels, four bytes a byte column.
    const int16_t rowBits = static_cast<int16_t>(planes == 4 ? 4 : bits);
    const int32_t rowLength = planes == 4 ? 4 * bytesPerLine : bytesPerLine;
    std::vector<uint8_t> rows(static_cast<size_t>(rowLength) * height);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* line = image.data() + static_cast<size_t>(y) * scanLine;
        uint8_t* out = rows.data() + static_cast<size_t>(height - 1 - y) * rowLength;
        if (planes == 1) {
            std::copy(line, line + bytesPerLine, out);
            continue;
        }
        for (int32_t column = 0; column < bytesPerLine; ++column) {
            MergePlaneColumn(line[column], line[bytesPerLine + column], line[2 * bytesPerLine + column],
                             line[3 * bytesPerLine + column], out + 4 * column);
        }
    }
    const CoordRect rect{0, 0, static_cast<int16_t>(height), static_cast<int16_t>(width)};
    *outWorld = BuildWorldFromRows(rows.data(), paletteCount ? palette : nullptr, paletteCount, rowLength, rowBits,
                                   rect);
    if (outRect) *outRect = rect;
    return kNoError;
}
