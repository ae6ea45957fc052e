// graphics/worlds/pixel_rows_internal.h: what the pixel-row files share: the row
// format of each depth code, as the compressed stream, the depth conversion
// and the DIB row calls see it.
//   depth code  bits in rows  blank unit (4 bytes)  alignment unit
//       0            1        00 00 00 00          32 pixels,  4 bytes
//       1            8        00 00 00 00           8 pixels,  8 bytes
//       3            4        00 00 00 00          16 pixels,  8 bytes
//       4           16        7F FF 7F FF           4 pixels,  8 bytes
//       5           32        00 FF FF FF           4 pixels, 16 bytes
// Any other code is a 4-bit kind with a 16-pixel unit.
#pragma once
#include <cstdint>
#include <cstring>

#include "core/memory/memory.h"
#include "graphics/colors/color.h"

// The first byte of a record of the compressed stream (its layout heads
// world_compression.cpp); 0x80 and up are predicted rows.
constexpr uint8_t kRecordRaw = 0x00;
constexpr uint8_t kRecordBlankRows = 0x01;
constexpr uint8_t kRecordRepeatedRows = 0x02;
constexpr uint8_t kFirstPredictedRecord = 0x80;

// A second 4-bit kind that the conversions know and no world has.
constexpr int16_t kDepthCode2 = 2;

// Bits per pixel of a depth code's rows: depth code 4 keeps 16-bit rows here,
// unlike DepthStorageBits (region.h), and depth code 5 32-bit 0RGB.
int16_t RowBitsOfDepth(int16_t depthCode);
// Pixels of a depth code's alignment unit, DepthPixelMask + 1 (region.h).
int16_t AlignmentPixelsOfDepth(int16_t depthCode);
// The four bytes of blank (white) pixels of a depth code, as a unit read
// from memory: the stream compares and XORs units in memory order.
uint32_t BlankUnitOfDepth(int16_t depthCode);

inline uint32_t LoadUnit(const uint8_t* address) {
    uint32_t unit;
    std::memcpy(&unit, address, 4);
    return unit;
}
inline void StoreUnit(uint8_t* address, uint32_t unit) { std::memcpy(address, &unit, 4); }

// Rounds a pixel position down or up to a multiple of an alignment unit (a
// power of 2), in 32 bits so that 16-bit coordinates at their limits do not
// wrap.
inline int32_t RoundDownToUnit(int32_t position, int32_t unit) { return position & ~(unit - 1); }
inline int32_t RoundUpToUnit(int32_t position, int32_t unit) { return (position + unit - 1) & ~(unit - 1); }

// Depth conversion of one row (depth_conversion.cpp): count pixels from
// pixel sourcePixel of source, of sourceDepth, into target from pixel
// targetPixel, of targetDepth. Exactly count target pixels are written; the
// bits of target bytes around them are kept. Depth codes 0 to 5 convert
// (code 2 as a 4-bit kind of its own); other pairs, and pairs whose tables
// are not built, convert nothing.
bool IsConvertibleDepthPair(int16_t sourceDepth, int16_t targetDepth);
void ConvertPixelRow(const uint8_t* source, int32_t sourcePixel, int16_t sourceDepth, uint8_t* target,
                     int32_t targetPixel, int16_t targetDepth, int32_t count);

// Pixel i of a row of bitsPerPixel 1, 4, 8, 16 or 32, as its value (16 and
// 32 bits read most significant byte first).
uint32_t RowPixel(const uint8_t* row, int32_t i, int32_t bitsPerPixel);
void SetRowPixel(uint8_t* row, int32_t i, int32_t bitsPerPixel, uint32_t value);

// A pointer block for the length of one call; Data() is null when it could
// not be had.
class PointerBlock {
public:
    explicit PointerBlock(int32_t size) : data_(static_cast<uint8_t*>(AllocatePointer(size))) {}
    ~PointerBlock() {
        if (data_ != nullptr) FreePointer(data_);
    }
    PointerBlock(const PointerBlock&) = delete;
    PointerBlock& operator=(const PointerBlock&) = delete;
    uint8_t* Data() const { return data_; }

private:
    uint8_t* data_;
};
