// graphics/worlds/pixel_row_formats.cpp: the row format of each depth code.
#include "graphics/worlds/pixel_rows_internal.h"

// Plain lookups by depth code that keep no state; the row compressor multiplies bits by alignment
// pixels to get its column width in bytes.
int16_t RowBitsOfDepth(int16_t depthCode) {
    switch (depthCode) {
    case kDepthBlackWhite: return 1;
    case kDepthColor256: return 8;
    case kDepthThousands: return 16;
    case kDepthMillions: return 32;
    default: return 4;
    }
}

// Answers must stay powers of 2 that fill whole 4-byte units: 4 pixels of 16 bits make 8 bytes.
int16_t AlignmentPixelsOfDepth(int16_t depthCode) {
    switch (depthCode) {
    case kDepthBlackWhite: return 32;
    case kDepthColor256: return 8;
    case kDepthThousands:
    case kDepthMillions: return 4;
    default: return 16;
    }
}

uint32_t BlankUnitOfDepth(int16_t depthCode) {
    static constexpr uint8_t kWhite16[4] = {0x7F, 0xFF, 0x7F, 0xFF};
    static constexpr uint8_t kWhite32[4] = {0x00, 0xFF, 0xFF, 0xFF};
    if (depthCode == kDepthThousands) return LoadUnit(kWhite16);
    if (depthCode == kDepthMillions) return LoadUnit(kWhite32);
    // The compressor's trimming ORs rows of these depths together, which needs their blank to be
    // zero.
    return 0;
}
