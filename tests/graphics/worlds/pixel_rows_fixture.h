// tests/graphics/worlds/pixel_rows_fixture.h: rows of pixels at any depth code, made
// by hand and read back pixel by pixel, and the compressed stream they make.
// Rows are top-down for the compressor; decode targets are bottom-up, as
// the decompressor writes them.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/graphics.h"
#include "tests/graphics/graphics_fixture.h"

// Pixel values as the rows hold them: 1 black at one bit, an index at 4 and
// 8 bits, x-5-5-5 at 16 bits, 0x00RRGGBB at 32 bits.
int32_t RowBitsOf(int16_t depth);
uint32_t BlankPixelOf(int16_t depth);
uint32_t ReadRowPixel(const uint8_t* row, int32_t x, int16_t depth);
void WriteRowPixel(uint8_t* row, int32_t x, int16_t depth, uint32_t value);

// Top-down rows covering rect, all blank at first.
struct PixelRows {
    PixelRows(int16_t depth, const CoordRect& rect);
    uint32_t Get(int32_t h, int32_t v) const;
    void Set(int32_t h, int32_t v, uint32_t value);
    uint8_t* Row(int32_t v) { return bytes.data() + static_cast<size_t>(v - rect.top) * rowBytes; }
    const uint8_t* Row(int32_t v) const { return bytes.data() + static_cast<size_t>(v - rect.top) * rowBytes; }

    int16_t depth;
    CoordRect rect;
    int32_t rowBytes;
    std::vector<uint8_t> bytes;
};

// The stream of rows and the content rectangle it covers.
struct Compressed {
    std::vector<uint8_t> stream;
    CoordRect content;
};
Compressed CompressRows(const PixelRows& rows);

// Bottom-up rows over bounds, all blank at first, that a stream decodes into.
struct DecodeTarget {
    DecodeTarget(int16_t depth, const CoordRect& bounds);
    uint32_t Get(int32_t h, int32_t v) const;
    PixelRowsTarget Descriptor() { return {bytes.data(), rowBytes, bounds}; }
    // Decodes the stream (copied into a handle) from sourceDepth.
    ErrorCode Decode(const std::vector<uint8_t>& stream, const CoordRect& content, int16_t sourceDepth);

    int16_t depth;
    CoordRect bounds;
    int32_t rowBytes;
    std::vector<uint8_t> bytes;
};

// The first two bytes of each record of a stream of rowCount rows.
struct RecordHead {
    uint8_t b0;
    uint8_t b1;
};
std::vector<RecordHead> RecordHeads(const std::vector<uint8_t>& stream, int32_t rowBytes, int32_t rowCount);

// The graphics layer started on a 24-bit screen with the Windows colour
// table, and the colour conversion tables built from it (once a run).
class PixelRowsTest : public graphics_test::GraphicsLayer {
protected:
    void SetUp() override {
        GraphicsLayer::SetUp();
        BuildColorConversionBlock();
    }
};
