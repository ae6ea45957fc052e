// graphics/images/macpaint_import.cpp: MacPaint pages (their layout heads
// picture_import.h) unpacked into one-bit worlds.
#include <algorithm>
#include <vector>

#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/images/images_internal.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/images/picture_import.h"

namespace {

constexpr const char* kReader = "MacPaint";

}  // namespace

// Unpacks runs until at least count bytes are produced. count ends the loop but does not limit
// writes, which only destinationEnd does. Both pointers are moved on for the next call, also when
// damage is reported.
ErrorCode UnpackBitsRow(const uint8_t** source, const uint8_t* sourceEnd, uint8_t** destination,
                        uint8_t* destinationEnd, int32_t count) {
    const uint8_t* in = *source;
    uint8_t* out = *destination;
    int32_t written = 0;
    ErrorCode code = kNoError;
    while (written < count) {
        if (in >= sourceEnd) {
            code = QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
            break;
        }
        const uint8_t c = *in++;
        if (c == 128) continue;
        // Below 128 the code announces c + 1 literal bytes, above it one byte repeated 257 - c
        // times: 2 copies three bytes, 254 repeats the next byte three times. 128 was skipped
        // above as a filler with no data.
        int32_t run = c < 128 ? c + 1 : 257 - c;
        if (c < 128 && sourceEnd - in < run) {
            code = QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
            break;
        }
        if (c > 128 && in >= sourceEnd) {
            code = QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
            break;
        }
        // Writes stop at the buffer's end; the rest of a run is dropped.
        const int32_t room = static_cast<int32_t>(std::min<ptrdiff_t>(run, destinationEnd - out));
        if (c < 128) {
            std::copy(in, in + room, out);
            in += run;
        } else {
            std::fill_n(out, room, *in++);
        }
        out += room;
        // Counts the whole run, even the part that was dropped, so the loop still ends once the
        // buffer is full and room is 0.
        written += run;
    }
    *source = in;
    *destination = out;
    return code;
}

// Unpacks the complete page into memory before changing the world, so damaged data leaves the
// world's bounds and pixels as they were.
ErrorCode DecodeMacPaint(Handle world, const uint8_t* data, int32_t length) {
    if (!world || (!data && length > 0) || length < 0) return QRV_IMAGE_DAMAGE(kImageTruncated, kReader);
    std::vector<uint8_t> page(kMacPaintBytes, 0);
    const uint8_t* in = data;
    uint8_t* out = page.data();
    for (int16_t row = 0; row < kMacPaintHeight; ++row) {
        ErrorCode code = UnpackBitsRow(&in, data + length, &out, page.data() + page.size(), kMacPaintRowBytes);
        if (code != kNoError) return code;
    }
    const CoordRect bounds{0, 0, kMacPaintHeight, kMacPaintWidth};
    SetOffscreenWorldBounds(world, &bounds, kDepthBlackWhite);
    PixelBits ignored;
    LockOffscreenWorld(world, &ignored);
    // The bitmap covers the aligned bounds and takes one-bit rows bottom row
    // first.
    const CoordRect aligned = WorldData(world)->alignedBounds;
    // One bit a pixel, so eight pixels a byte. The aligned bounds may differ from the page's,
    // hence the limits on rows and bytes in the copy below.
    const int32_t rowBytes = (aligned.right - aligned.left) / 8;
    const int32_t height = aligned.bottom - aligned.top;
    Handle rows = AllocateHandle(rowBytes * height);
    auto* stored = static_cast<uint8_t*>(HandleData(rows));
    for (int32_t y = 0; y < height && y < kMacPaintHeight; ++y) {
        // Turns the page upside down: with a height of 720, page row 0 goes to stored row 719 and
        // row 719 to stored row 0.
        std::copy_n(page.data() + static_cast<size_t>(y) * kMacPaintRowBytes, std::min(rowBytes, kMacPaintRowBytes),
                    stored + static_cast<size_t>(height - 1 - y) * rowBytes);
    }
    StoreRowsIntoPixelBits(rows, &WorldData(world)->pixelBits, aligned, 0, 1, 0);
    UnlockOffscreenWorld(world);
    FreeHandle(rows);
    return kNoError;
}
