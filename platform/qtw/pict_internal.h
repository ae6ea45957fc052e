// platform/qtw/pict_internal.h: what the files of the picture services
// share: the decoded picture, a reader that checks the picture's end before
// each read, and the drawing state the opcodes change.
//   OFFSET  SIZE  FIELD (big-endian)
//      0      2   picture size (not read: pictures outgrow 16 bits)
//      2      8   frame: top, left, bottom, right
//     10          version 1: 0x11 0x01, then one-byte opcodes
//                 version 2: 0x0011 0x02FF, then two-byte opcodes on even
//                 offsets, the first a 24-byte header 0x0C00 (-2 in its
//                 first word: an extended header with the resolution and
//                 the source rectangle the opcodes' coordinates are in)
// Opcodes run to 0x00FF. Those of bit maps and pixel maps carry a map
// (BitsRect 0x90, BitsRgn 0x91, PackBitsRect 0x98, PackBitsRgn 0x99;
// DirectBitsRect 0x9A and DirectBitsRgn 0x9B after a 4-byte base), a
// colour table for indexed pixel maps, the source and destination
// rectangles, a transfer mode, a mask region for the Rgn forms, and rows:
// as stored below 8 bytes a row or when not packed, otherwise each a byte
// count (2 bytes above 250 row bytes) of PackBits.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/qtw/qtw.h"

namespace qtw {

// Pictures and the maps in them are refused beyond these.
constexpr int32_t kMaxSide = 8192;
constexpr int64_t kMaxPixels = 4 * 1024 * 1024;
constexpr size_t kMaxFileBytes = 64 * 1024 * 1024;

// A QuickDraw rectangle, in the order stored.
struct PictRect {
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool IsEmpty() const { return right <= left || bottom <= top; }
};
PictRect Intersect(const PictRect& a, const PictRect& b);

// A decoded picture: pixels 0x00RRGGBB, top row first, of the rectangle
// the opcodes' coordinates are in.
struct PictImage {
    PictRect frame;  // 72 dots per inch
    PictRect space;  // of the pixels
    std::vector<uint32_t> pixels;
};

// Reads with the end checked first; a read past it sets isShort and
// answers 0.
struct PictReader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool isShort = false;

    bool Has(size_t count) const { return at <= size && count <= size - at; }
    uint8_t U8();
    uint16_t Be16();
    uint32_t Be32();
    PictRect Rect();
    const uint8_t* Take(size_t count);  // null when short
    void Skip(size_t count);
};

// The state of drawing: the canvas, the clip, and the colours of one-bit
// maps.
struct PictCanvas {
    PictImage* image;
    PictRect clip;
    uint32_t foreColor = 0x000000;
    uint32_t backColor = 0xFFFFFF;
};

// The bit map and pixel map opcodes; the reader stands after the opcode.
OSErr DrawBitsOpcode(PictReader& reader, uint16_t opcode, PictCanvas& canvas);
// PackBits of one row within count bytes of packed data into out, in units
// of 1 or 2 bytes; output past outSize is dropped, a short row stays 0.
// False when a run needs more bytes than count holds.
bool UnpackPackBitsRow(const uint8_t* packed, size_t count, uint8_t* out, size_t outSize, int unitBytes);

OSErr DecodePict(const uint8_t* data, size_t size, PictImage* out);

}  // namespace qtw
