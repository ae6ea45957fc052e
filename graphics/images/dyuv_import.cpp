// graphics/images/dyuv_import.cpp: DYUV images in IFF containers (the layout heads
// picture_import.h) decoded into 32-bit worlds. Each pair of pixels is coded
// as deltas of luminance and colour difference from the pair before; the
// colour differences are shared across the pair, interpolated with the
// neighbouring pair.
#include <algorithm>
#include <vector>

#include "graphics/colors/color.h"
#include "graphics/images/images_internal.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/images/picture_import.h"
#include "platform/gdi/gdi.h"

namespace {

// Finds the header and pixel chunks in a FORM file, turns the coded bytes into blue, green, red
// rows and paints them into an offscreen world. LoadDyuvIntoWorld drives it: ReadIffImage hands
// back the size and a pointer into the caller's bytes, DecodeDyuvRows fills a buffer laid out to
// the world's aligned width, and GDI copies that buffer in. Within a row the decoder writes one
// pair behind its input, because StorePair needs the U of the pair that follows. No state is kept
// between calls.
constexpr const char* kReader = "DYUV";
// Added modulo 256, by delta code.
constexpr uint8_t kDeltas[kDyuvDeltaCount] = {0, 1, 4, 9, 16, 27, 44, 79, 128, 177, 212, 229, 240, 247, 252, 255};
constexpr uint32_t kFormTag = 0x464F524D;  // "FORM"
constexpr uint32_t kHeaderTag = 0x49484452;  // "IHDR"
constexpr uint32_t kDataTag = 0x49444154;  // "IDAT"
constexpr int32_t kChunkHeaderSize = 8;
constexpr int32_t kImageHeaderBytes = 6;  // the width and height within the content

uint8_t Clamp(int32_t value) { return static_cast<uint8_t>(std::clamp(value, 0, 255)); }

// Fixed-point conversion with factors scaled by 256; U and V of 128 mean no colour. Luminance 16
// with U 255 and V 128 gives a blue of (4096 + 444 * 127) / 256 = 236, and higher luminances pass
// 255, hence the clamp. The bytes go out as blue, green, red, zero, the order of a 32-bit BI_RGB
// bitmap.
void StorePixel(uint8_t y, uint8_t u, uint8_t v, uint8_t* out) {
    const int32_t luma = y * 256;
    const int32_t cb = u - 128;
    const int32_t cr = v - 128;
    out[0] = Clamp((luma + 444 * cb) / 256);
    out[1] = Clamp((luma - 86 * cb - 179 * cr) / 256);
    out[2] = Clamp((luma + 351 * cr) / 256);
    out[3] = 0;
}

// The state after a pair was read: its two luminances, its U and V and the
// V of the pair before.
struct PairState {
    uint8_t y0;
    uint8_t y1;
    uint8_t u;
    uint8_t v;
    uint8_t previousV;
};

// The pair's own U belongs to its first pixel and its own V to the second, so the first averages V
// with the pair before and the second averages U with the pair after. A V of 137 after one of 128
// gives the first pixel (137 + 128) / 2 = 132.
void StorePair(const PairState& pair, uint8_t nextU, uint8_t* out) {
    StorePixel(pair.y0, pair.u, static_cast<uint8_t>((pair.v + pair.previousV) / 2), out);
    StorePixel(pair.y1, static_cast<uint8_t>((pair.u + nextU) / 2), pair.v, out + 4);
}

}  // namespace

const uint8_t* DyuvDeltaTable() { return kDeltas; }

// The outputs stay zero and null unless kNoError is returned. pixels points into data and is no
// copy, so it lives only as long as the caller's bytes. A side stored above 32767 comes out
// negative, which LoadDyuvIntoWorld refuses.
ErrorCode ReadIffImage(const uint8_t* data, int32_t length, int16_t* width, int16_t* height, int32_t* pixelLength,
                       const uint8_t** pixels) {
    *width = 0;
    *height = 0;
    *pixelLength = 0;
    *pixels = nullptr;
    ImageBytes bytes{data, length};
    if (!data || !bytes.Has(0, 12) || bytes.Be32(0) != kFormTag) return QRV_IMAGE_DAMAGE(kImageBadSignature, kReader);
    // Held in 64 bits because the stored length is unsigned and may exceed an int32_t. A length of
    // 8 or less never enters the loop and ends as missing chunks.
    int64_t remaining = static_cast<int64_t>(bytes.Be32(4)) - 8;
    int64_t at = 8;
    bool hasHeader = false;
    bool hasData = false;
    int16_t foundWidth = 0;
    int16_t foundHeight = 0;
    int32_t foundLength = 0;
    const uint8_t* foundPixels = nullptr;
    while (remaining > 0 && !(hasHeader && hasData)) {
        if (!bytes.Has(at, kChunkHeaderSize)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
        const uint32_t tag = bytes.Be32(static_cast<int32_t>(at));
        const int64_t chunkLength = bytes.Be32(static_cast<int32_t>(at + 4));
        const int64_t content = at + kChunkHeaderSize;
        if (tag == kHeaderTag || tag == kDataTag) {
            if (!bytes.Has(content, chunkLength)) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
            if (tag == kHeaderTag) {
                if (chunkLength < kImageHeaderBytes) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
                foundWidth = static_cast<int16_t>(bytes.Be16(static_cast<int32_t>(content + 2)));
                foundHeight = static_cast<int16_t>(bytes.Be16(static_cast<int32_t>(content + 4)));
                hasHeader = true;
            } else {
                foundLength = static_cast<int32_t>(chunkLength);
                foundPixels = bytes.At(static_cast<int32_t>(content));
                hasData = true;
            }
            at = content + chunkLength;
            remaining -= kChunkHeaderSize + chunkLength;
        } else {
            // The form type and unwanted tags are passed over two bytes at a time, not by a chunk
            // length: from offset 8 the scan tries 10, then 12, where the first chunk can start.
            at += 2;
            remaining -= 2;
        }
    }
    if (!hasHeader || !hasData) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    *width = foundWidth;
    *height = foundHeight;
    *pixelLength = foundLength;
    *pixels = foundPixels;
    return kNoError;
}

ErrorCode DecodeDyuvRows(const uint8_t* pixels, int32_t pixelLength, int16_t width, int32_t rowStride, uint8_t* out,
                         int32_t outBytes, int16_t rows) {
    if (width <= 0 || rows <= 0 || rowStride < 4 * width) return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    // One coded byte per pixel, with no padding between rows.
    if (!pixels || static_cast<int64_t>(width) * rows > pixelLength) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    // The last row needs its pixels but not the rest of its stride: 2 rows of width 4 at stride 32
    // need 32 + 16 = 48 bytes.
    if (!out || static_cast<int64_t>(rowStride) * (rows - 1) + 4 * width > outBytes) {
        return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    }
    // With an odd width the last pixel of a row is not written and keeps what out held.
    const int32_t pairs = width / 2;
    for (int32_t row = 0; row < rows; ++row) {
        const uint8_t* in = pixels + static_cast<size_t>(row) * width;
        uint8_t* line = out + static_cast<size_t>(row) * rowStride;
        // The predictors restart on each row, so no row depends on the one above.
        uint8_t u = 128;
        uint8_t v = 128;
        uint8_t previousV = 128;
        uint8_t y = 16;
        uint8_t y0 = 16;
        for (int32_t pair = 0; pair < pairs; ++pair) {
            const uint8_t first = in[2 * pair];
            const uint8_t second = in[2 * pair + 1];
            // The high nibble of the first byte moves U and the low one the first luminance; the
            // second byte does the same for V and the second luminance. At the start of a row,
            // bytes 0x12 0x34 give U 129, luminances 20 and 36, and V 137.
            const uint8_t nextU = static_cast<uint8_t>(u + kDeltas[first >> 4]);
            const uint8_t nextY0 = static_cast<uint8_t>(y + kDeltas[first & 0x0F]);
            // The pair before is written once the U after it is known.
            if (pair > 0) StorePair(PairState{y0, y, u, v, previousV}, nextU, line + 8 * (pair - 1));
            // The state moves on only after the pair before was stored from it, and previousV must
            // take V before V changes.
            previousV = v;
            y = static_cast<uint8_t>(nextY0 + kDeltas[second & 0x0F]);
            v = static_cast<uint8_t>(v + kDeltas[second >> 4]);
            y0 = nextY0;
            u = nextU;
        }
        // The last pair has no follower, so its own U stands in and the average leaves it
        // unchanged.
        if (pairs > 0) StorePair(PairState{y0, y, u, v, previousV}, u, line + 8 * (pairs - 1));
    }
    return kNoError;
}

ErrorCode LoadDyuvIntoWorld(const uint8_t* data, int32_t length, Handle world) {
    if (!world) return QRV_IMAGE_DAMAGE(kImageBadData, kReader);
    int16_t width = 0;
    int16_t height = 0;
    int32_t pixelLength = 0;
    const uint8_t* pixels = nullptr;
    if (ErrorCode code = ReadIffImage(data, length, &width, &height, &pixelLength, &pixels)) return code;
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide) {
        return QRV_IMAGE_DAMAGE(kImageBadDimensions, kReader);
    }
    // Checked before the world's bounds are touched, so an image refused up to here leaves the
    // world as it was.
    if (static_cast<int64_t>(width) * height > pixelLength) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    const CoordRect bounds{0, 0, height, width};
    SetOffscreenWorldBounds(world, &bounds, kDepthMillions);
    ComputeAlignedBounds(world);
    const CoordRect aligned = WorldData(world)->alignedBounds;
    // Rows are as wide as the aligned bounds; pixels beyond the image's width stay zero.
    const int32_t stride = (aligned.right - aligned.left) * 4;
    std::vector<uint8_t> decoded(static_cast<size_t>(stride) * height, 0);
    if (ErrorCode code = DecodeDyuvRows(pixels, pixelLength, width, stride, decoded.data(),
                                        static_cast<int32_t>(decoded.size()), height)) {
        return code;
    }
    // The first decoded row is the top: a top-down 32-bit device-independent
    // bitmap of the stride's width.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = stride / 4;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    if (BeginWorldDrawing(world)) {
        // Source and destination sizes match, so nothing is scaled and the alignment columns are
        // left out.
        StretchDIBits(CurrentPort()->dc, bounds.left, bounds.top, width, height, 0, 0, width, height, decoded.data(),
                      &info, DIB_RGB_COLORS, SRCCOPY);
        EndWorldDrawing();
    }
    return kNoError;
}
