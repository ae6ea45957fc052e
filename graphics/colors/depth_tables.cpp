// graphics/colors/depth_tables.cpp: what each pixel-depth code stands for.
#include "graphics/colors/color.h"
#include "graphics/ports/region.h"

namespace {

struct DepthValues {
    int16_t bits;
    int16_t storageBits;
    int16_t pixelMask;
    int16_t layerMask;
};

// The two bit counts differ only for thousands (16 and 24) and millions (24 and 32), so the
// accessors below are not interchangeable there. Unlisted codes, such as kDepthDyuv, get the
// 16-colour values except for a layerMask of 7.
DepthValues ValuesOf(int16_t depthCode) {
    switch (depthCode) {
    case kDepthBlackWhite: return {1, 1, 31, 31};
    case kDepthColor256: return {8, 8, 7, 7};
    case kDepthColor16: return {4, 4, 15, 15};
    case kDepthThousands: return {16, 24, 3, 0};
    case kDepthMillions: return {24, 32, 3, 0};
    default: return {4, 4, 15, 7};
    }
}

}  // namespace

int16_t DepthBits(int16_t depthCode) { return ValuesOf(depthCode).bits; }
int16_t DepthStorageBits(int16_t depthCode) { return ValuesOf(depthCode).storageBits; }
int16_t DepthPixelMask(int16_t depthCode) { return ValuesOf(depthCode).pixelMask; }
int16_t DepthLayerMask(int16_t depthCode) { return ValuesOf(depthCode).layerMask; }
int16_t DisplayBitsPerPixel() { return DepthBits(DisplayDepthCode()); }
