// graphics/worlds/world_from_rows.cpp: decoded picture rows made into an offscreen
// world. At a depth the display supports the rows become the bitmap's
// pixels; at any other depth they are held as the world's raw rows and the
// world converts them to the display's depth.
#include <algorithm>
#include <cstring>
#include <vector>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/worlds/offscreen_world.h"
#include "graphics/images/picture_import.h"
#include "graphics/ports/region.h"
#include "platform/gdi/gdi.h"

namespace {

int16_t DepthCodeOfBits(int16_t bitsPerPixel) {
    switch (bitsPerPixel) {
    case 1: return kDepthBlackWhite;
    case 4: return kDepthColor16;
    case 8: return kDepthColor256;
    default: return kDepthMillions;
    }
}

struct RowLayout {
    bool isBottomUp;     // the bitmap takes rows bottom row first, the raw copy top row first
    bool isWide;         // 24-bit pixels as 0, red, green, blue; else blue, green, red
    int32_t rowBytes;    // of a stored row
};

// One source row into a stored row of layout.rowBytes: the picture's own
// width of it, the rest zero.
void StoreRow(const uint8_t* source, int32_t rowLength, int16_t bitsPerPixel, int32_t width,
              const uint8_t* translation, const RowLayout& layout, uint8_t* out) {
    std::memset(out, 0, static_cast<size_t>(layout.rowBytes));
    if (bitsPerPixel == 24) {
        int32_t pixels = std::min(rowLength / 3, width);
        for (int32_t x = 0; x < pixels; ++x) {
            const uint8_t* pixel = source + 3 * x;
            if (layout.isWide) {
                out[4 * x + 1] = pixel[2];
                out[4 * x + 2] = pixel[1];
                out[4 * x + 3] = pixel[0];
            } else {
                std::memcpy(out + 3 * x, pixel, 3);
            }
        }
        return;
    }
    int32_t count = std::min({rowLength, (width * bitsPerPixel + 7) / 8, layout.rowBytes});
    for (int32_t i = 0; i < count; ++i) {
        out[i] = bitsPerPixel == 1 ? static_cast<uint8_t>(~source[i]) : translation[source[i]];
    }
}

void FillRows(const uint8_t* rows, int32_t rowLength, int16_t bitsPerPixel, int32_t pictureHeight,
              const CoordRect& bounds, const uint8_t* translation, const RowLayout& layout, uint8_t* out) {
    const int32_t width = bounds.right - bounds.left;
    const int32_t height = bounds.bottom - bounds.top;
    for (int32_t y = 0; y < height; ++y) {
        // Picture row y from the top; the world keeps the picture's top rows.
        const uint8_t* source = rows + static_cast<size_t>(pictureHeight - 1 - y) * rowLength;
        int32_t at = layout.isBottomUp ? height - 1 - y : y;
        StoreRow(source, rowLength, bitsPerPixel, width, translation, layout,
                 out + static_cast<size_t>(at) * layout.rowBytes);
    }
}

}  // namespace

void BuildPixelTranslation(const uint8_t* palette, int32_t paletteCount, uint8_t table[256], int16_t bitsPerPixel) {
    if (bitsPerPixel == 4) {
        uint8_t codes[16];
        const ColorConversionBlock* conversion = ColorConversion();
        for (int i = 0; i < 16; ++i) {
            codes[i] = static_cast<uint8_t>(i);
            if (!palette) continue;
            // Values past the palette are black.
            COLORREF color = i < paletteCount ? RGB(palette[3 * i + 2], palette[3 * i + 1], palette[3 * i]) : RGB(0, 0, 0);
            int16_t index = NearestPaletteIndex(color);
            codes[i] = conversion ? static_cast<uint8_t>(conversion->eightToSixteen[index & 0xFF] & 0x0F) : 0;
        }
        for (int b = 0; b < 256; ++b) table[b] = static_cast<uint8_t>(codes[b >> 4] << 4 | codes[b & 0x0F]);
        return;
    }
    for (int b = 0; b < 256; ++b) {
        table[b] = static_cast<uint8_t>(b);
        if (!palette) continue;
        COLORREF color = b < paletteCount ? RGB(palette[3 * b + 2], palette[3 * b + 1], palette[3 * b]) : RGB(0, 0, 0);
        table[b] = static_cast<uint8_t>(NearestPaletteIndex(color));
    }
}

Handle BuildWorldFromRows(const uint8_t* rows, const uint8_t* palette, int32_t paletteCount, int32_t rowLength,
                          int16_t bitsPerPixel, const CoordRect& rect) {
    const int16_t depth = DepthCodeOfBits(bitsPerPixel);
    uint8_t translation[256];
    BuildPixelTranslation(palette, paletteCount, translation, bitsPerPixel);
    Handle world = NewOffscreenWorld();
    if (!world) return nullptr;
    SetOffscreenWorldBounds(world, &rect, depth);
    const int32_t pictureHeight = rect.bottom - rect.top;
    const bool isDirect = SupportedDepthCode(depth) == depth;
    if (!isDirect) {
        // The rows are held at their own depth until the world converts them.
        WorldData(world)->usedDepth = static_cast<int8_t>(depth);
        ComputeAlignedBounds(world);
    }
    OffscreenWorld* data = WorldData(world);
    const CoordRect bounds = data->bounds;
    const CoordRect aligned = data->alignedBounds;
    const int32_t alignedWidth = aligned.right - aligned.left;
    const int16_t storedBits = isDirect && bitsPerPixel == 24 ? 32 : DepthBits(depth);
    const RowLayout layout{isDirect, isDirect, alignedWidth * storedBits / 8};
    if (isDirect) {
        PixelBits ignored;
        LockOffscreenWorld(world, &ignored);
        const int32_t height = aligned.bottom - aligned.top;
        Handle stored = AllocateHandle(layout.rowBytes * height);
        FillRows(rows, rowLength, bitsPerPixel, pictureHeight, bounds, translation, layout,
                 static_cast<uint8_t*>(HandleData(stored)));
        StoreRowsIntoPixelBits(stored, &WorldData(world)->pixelBits, aligned, 0, DepthBits(depth), 0);
        FreeHandle(stored);
        UnlockOffscreenWorld(world);
        return world;
    }
    Handle raw = AllocateHandle(WorldWorkBufferSize(world));
    data = WorldData(world);
    data->compressedPixels = raw;
    FillRows(rows, rowLength, bitsPerPixel, pictureHeight, bounds, translation, layout,
             static_cast<uint8_t*>(HandleData(raw)) + data->headerSize);
    data->state = kWorldRaw;
    data->requestedDepth = static_cast<int8_t>(depth);
    SetOffscreenWorldDepth(world, SupportedDepthCode(depth));
    return world;
}
