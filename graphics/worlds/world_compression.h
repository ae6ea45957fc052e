// graphics/worlds/world_compression.h: the compressed form of an offscreen world's
// pixels, as the paint layer stores it in stack files. Rows of pixels are
// trimmed of blank borders and each row is coded against one of four
// references (blank, the row above, the unit one or two places to the left)
// as runs of 32-bit units; runs of blank or repeated rows collapse. The
// decompressor rebuilds rows into a target of any depth. A stored stream is
// outside input: it is checked whole before any row is decoded.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"

// Rows of pixels to decode into: base addresses the bottom row (rows are
// bottom-up: the row of vertical coordinate y starts at base + (bounds.bottom
// - 1 - y) x rowBytes). A negative rowBytes says base addresses a second
// descriptor, whose base and the low 14 bits of whose rowBytes are used.
struct PixelRowsTarget {
    uint8_t* base;
    int32_t rowBytes;
    CoordRect bounds;
};

// Compression. rows holds rect's rows, rowBytes each, the data starting at
// rect.left, which lies on an alignment unit; bitsPerPixel is 1, 4, 8, 16 or
// 32 (24 is taken as 32: such rows are 0RGB already). out may lie ahead of
// rows in the same block when the gap is at least 2 x (rowBytes + 4) + 2 x
// the row count rounded up to 4. Answers the stream's length (a multiple of
// 4) and trims rect to the content; 0 with rect the zero rectangle when every
// row is blank; 4, writing nothing, when out is null. Raises kMemNotEnough
// when its scratch rows cannot be had (answering it, negative, with no frame).
int32_t CompressPixelRows(const uint8_t* rows, uint8_t* out, int32_t rowBytes, int16_t bitsPerPixel,
                          CoordRect* rect);

// Checking a stored stream of rowCount rows of rowBytes bytes within size
// bytes: kNoError, or the kPixelStream... code of the first damage.
ErrorCode CheckCompressedPixels(const uint8_t* stream, int32_t rowBytes, int32_t rowCount, int32_t size);
bool ValidateCompressedPixels(const uint8_t* stream, int32_t rowBytes, int32_t rowCount, int32_t size);

// Decompression of the handle's stream, which covers contentRect, into the
// target, converting from the source to the target depth code. The target
// must hold blank pixels beforehand where nothing is decoded; with zeroFill
// skipped units are 0 rather than blank. A damaged stream decodes nothing:
// the answer is its code; kNoError otherwise, also when nothing lies in the
// target or the depth codes have no conversion (either above 5).
ErrorCode DecompressWorldPixels(Handle compressed, const PixelRowsTarget* target, const CoordRect* contentRect,
                                int16_t sourceDepth, int16_t targetDepth, bool zeroFill);

// The row decoder behind DecompressWorldPixels, over a stream already
// checked for rowCount rows. Rows before firstRow are decoded and not output;
// each output row converts pixelCount pixels, skipPixels into the decoded
// row, into the target row at targetPixel; the target row then moves up by
// targetRowBytes. A pair of depth codes without a conversion outputs nothing.
struct RowDecodeRequest {
    const uint8_t* stream;
    int32_t streamSize;
    int32_t rowBytes;
    uint8_t* targetRow;
    int32_t targetRowBytes;
    int16_t sourceDepth;
    int16_t targetDepth;
    int32_t rowCount;
    int32_t firstRow;
    int32_t skipPixels;
    int32_t pixelCount;
    int32_t targetPixel;
    bool zeroFill;
};
ErrorCode DecodeCompressedRows(const RowDecodeRequest& request);

// The colour-table index of a 16-bit (x-5-5-5) or a 32-bit (0x00RRGGBB)
// pixel value, through the inverse colour table; 0 without one.
int16_t Rgb16ToColorIndex(uint16_t pixel);
int16_t Rgb32ToColorIndex(uint32_t pixel);

// 32-bit values low byte first at any address.
uint32_t ReadDwordLE(const uint8_t* address);
void WriteDwordLE(uint8_t* address, uint16_t lowWord, uint16_t highWord);
