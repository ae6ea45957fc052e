// graphics/transfer/transfer_modes.cpp: transfer-mode codes as GDI raster operations.
// S, D and P are the source, destination and brush pixels as GDI sees them:
// in one-bit bitmaps 1 is white, and the port's pattern brush is the
// inverted pen pattern, so P is 0 where the pen pattern has a 1-bit.
#include "graphics/transfer/bit_transfer.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "platform/gdi/gdi.h"

// Codes 0 to 7 repeat as 8 to 15, except 11 (D OR NOT P); a colour port
// swaps the two XOR forms, because its white is all bits set.
const int32_t kTransferRop3Mono[kTransferModeCount] = {
    0xCC0020, 0x8800C6, 0x990066, 0xBB0226, 0x330008, 0x220326, 0x660046, 0xEE0086, 0xCC0020,
    0x8800C6, 0x990066, 0xAF0229, 0x330008, 0x220326, 0x660046, 0xEE0086, 0xAC0744,
};
const int32_t kTransferRop3Color[kTransferModeCount] = {
    0xCC0020, 0x8800C6, 0x660046, 0xBB0226, 0x330008, 0x220326, 0x990066, 0xEE0086, 0xCC0020,
    0x8800C6, 0x660046, 0xAF0229, 0x330008, 0x220326, 0x990066, 0xEE0086, 0xAC0744,
};

int32_t TransferModeRop3(int16_t mode, bool monochrome) {
    int32_t mono = 0;
    int32_t color = 0;
    TransferModePair(kTransferRop3Mono, kTransferRop3Color, mode, &mono, &color);
    return monochrome ? mono : color;
}

int32_t TransferOperation(int16_t mode) {
    if (IsArithmeticMode(mode)) return mode;
    return TransferModeRop3(mode, PortBitsAreMonochrome());
}
