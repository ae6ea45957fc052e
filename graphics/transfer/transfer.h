// graphics/transfer/transfer.h: the face of the area: copies of pixels: bit transfer, copies
// between DCs, PixelBits, one-bit images, transfer modes and DIB rows.
#pragma once
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
