// graphics/transfer/bit_transfer.h: every copy of pixels from one bitmap to another.
// A transfer-mode code chooses what the copy does: codes 0 to 15 and 3210
// are GDI raster operations, 32 to 39 arithmetic on the colour channels, any
// other code copies like code 0. Bitmaps without a DC of their own are
// reached through a small pool of DC slots lent from three long-lived memory
// DCs. Also here: the paint bucket on colour pixels and the mask of a
// one-bit image, a scanline seed fill from the image's border.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/port.h"
#include "platform/win_types.h"

// Transfer-mode codes with a name of their own. Codes 0 to 15 and 3210 are
// looked up in kTransferModeCodes (device_mapping.h).
constexpr int16_t kModeCopy = 0;
constexpr int16_t kModeOr = 1;         // S AND D: black source pixels over the destination
constexpr int16_t kModeXor = 2;
constexpr int16_t kModeBic = 3;        // (NOT S) OR D: black source pixels whiten
constexpr int16_t kModeNotCopy = 4;
constexpr int16_t kModeNotOr = 5;
constexpr int16_t kModeNotXor = 6;
constexpr int16_t kModeNotBic = 7;     // S OR D
constexpr int16_t kModeWhitenPattern = 11;  // D OR NOT P
constexpr int16_t kModePatternMask = 3210;  // D where the pen pattern is 0, S where it is 1
// Arithmetic codes; 34 and 38 have no operation and draw zero pixels.
constexpr int16_t kModeBlend = 32;        // "blend"
constexpr int16_t kModeAddPin = 33;       // "addpin"
constexpr int16_t kModeSubPin = 35;       // "subpin"
constexpr int16_t kModeTransparent = 36;  // "transparent"
constexpr int16_t kModeAdMax = 37;        // "admax"
constexpr int16_t kModeAdMin = 39;        // "admin"
constexpr bool IsArithmeticMode(int32_t mode) { return mode >= 32 && mode <= 39; }  // kFirstArithmeticMode..

// The ROP3 of each listed code, in the order of kTransferModeCodes, for a
// one-bit and for a colour port; they differ in codes 2, 6, 10 and 14.
extern const int32_t kTransferRop3Mono[kTransferModeCount];
extern const int32_t kTransferRop3Color[kTransferModeCount];
// The ROP3 of a code on a one-bit or a colour port; unlisted codes give
// SRCCOPY.
int32_t TransferModeRop3(int16_t mode, bool monochrome);
// What a copy in the mode does in the current port: the mode itself for 32
// to 39, else its ROP3 for the port's bits.
int32_t TransferOperation(int16_t mode);

// Work records and DC slots. Each work record owns one memory DC from
// graphics start-up to shutdown; a slot is a copy of one with a bitmap
// selected into the work DC, held for the length of one transfer.
constexpr int kWorkSource = 0;
constexpr int kWorkDestination = 1;
constexpr int kWorkMask = 2;
constexpr int kWorkRecordCount = 3;
constexpr int kDcSlotCount = 16;
PixelBits* WorkPixelBits(int which);
void AttachWorkDCs();
void ReleaseWorkDCs();
// Answers bits itself when it is null, has no bitmap or has a DC of its own;
// null when all kDcSlotCount slots are held, and the caller draws nothing.
PixelBits* BorrowDcSlot(PixelBits* bits, PixelBits* work);
// Nothing for null, or for bits whose DC is not the work record's (the
// caller's own DC); work may be null.
void ReturnDcSlot(PixelBits* slot, PixelBits* work);
int DcSlotsInUse();

// Transfers. Rectangles are logical; the destination rectangle is scaled to
// the destination DC's device, the source rectangle is taken as it stands.
// Nothing happens when the source has no bitmap.
void TransferBits(PixelBits* source, PixelBits* destination, const CoordRect& sourceRect,
                  const CoordRect& destinationRect, int16_t mode);
// Only the arithmetic modes honour the mask; every other mode becomes a plain
// stretched copy of the source.
void TransferBitsWithMask(PixelBits* source, PixelBits* mask, PixelBits* destination, const CoordRect& sourceRect,
                          intptr_t ignored, const CoordRect& destinationRect, int16_t mode);
// Into the current port, rect on both sides.
void TransferBitsToPort(PixelBits* bits, const CoordRect& rect, int16_t mode);
// Paints the black pixels of one-bit bits in the colour index (0 only
// whitens under them).
void DrawBitsAsMask(PixelBits* bits, const CoordRect& rect, intptr_t ignored, int16_t colorIndex);
// What DrawBitsAsMask does for a colour index other than 0, between any
// rectangles: copies in mode 3 with colour indexes back 0 and fore 255,
// then in mode 1 with back 0 and fore colorIndex, made as one copy where
// that gives the same pixels. The port's colours end back 0, fore colorIndex.
void PaintBitsInColor(PixelBits* bits, const CoordRect& sourceRect, const CoordRect& destinationRect,
                      int16_t colorIndex);

// Small one-bit images drawn into the current port in a transfer mode's
// raster operation, when the destination touches the clip. An image holds
// 1 for black, rows of width / 8 bytes, at most kOneBitImageLimit bytes.
struct BitImage {
    const uint8_t* base;
    int16_t rowBytes;
    CoordRect bounds;
};
// A white fore colour draws the 1-bits white over the destination: the
// port's colours become fore white on back black (and stay so).
void DrawBitImage(const BitImage& image, const CoordRect& destinationRect, int16_t mode);
// A bit map descriptor of any size drawn from its bounds onto rect of the
// current port through temporary bits.
void TransferFromBitMap(const BitImage& bitMap, const CoordRect& destinationRect, int16_t mode);
void DrawOneBitImage(const uint8_t* base, intptr_t ignored, const CoordRect& imageBounds,
                     const CoordRect& destinationRect, int16_t mode);
// icon: a Windows icon record or a 32 x 32 one-bit image (bitmap_copy.h).
void DrawIconImage(const CoordRect& destinationRect, Handle icon, int16_t mode);
// cursorImage: a 'CURS' image, whose first 32 bytes (or 128 with isBig) are
// the one-bit shape.
void DrawCursorImage(const uint8_t* cursorImage, const CoordRect& destinationRect, bool isBig, int16_t mode);

// The current cursor image of the paint tools: 68 bytes in the 'CURS'
// layout (shape, mask, hot spot). LoadCursorImage answers whether resource
// 'CURS' id exists and holds a whole image.
constexpr int32_t kCursorImageBytes = 68;
bool LoadCursorImage(int16_t id);
const uint8_t* CurrentCursorImage();
// Stamps the current cursor image at rect into the paint layer's mask world:
// in mode 1 when solid, else mode 3 when erasing, else mode 1.
void StampCursorShape(ObjectHandle paintLayer, const CoordRect& rect, bool erase, bool solid,
                      const Pattern8& pattern);

// Sizes of bits: the bitmap's size as a rectangle at 0, 0 and its bits per
// pixel; the row bytes width x bits per pixel / 8.
int16_t GetPixelBitsRect(PixelBits* bits, CoordRect* outRect, int16_t* outBitsPerPixel);
int32_t PixelBitsRowBytes(PixelBits* bits);
int32_t CopyPixelBitsRowBytes(PixelBits* source, PixelBits* out);

// The paint bucket: fills the area of the colour at point (packed h, v) in
// colour bits with the current port's pattern, into one-bit bits of the same
// size, which end white outside the area. Answers the DC slot it used for
// the one-bit bits (already returned).
PixelBits* FloodFillMask(PixelBits* colorBits, PixelBits* oneBitBits, intptr_t ignored1, intptr_t ignored2,
                         int32_t point);
PixelBits* FloodFillMaskForLayer(PixelBits* colorBits, PixelBits* oneBitBits, intptr_t ignored1,
                                 intptr_t ignored2, int32_t point, intptr_t ignored3, intptr_t ignored4);

// The mask of a one-bit image (1 black, first pixel in the most significant
// bit): every pixel the border cannot reach through white pixels, moving
// across edges only, is 1. Rows are rowBytes apart in both images.
void CalculateMask(const uint8_t* sourceRows, uint8_t* destinationRows, int16_t rowBytes, intptr_t ignored1,
                   int16_t rowCount, intptr_t ignored2);
// The span stack of the seed fill starts with room for kSpanStackStep
// entries and grows as far as the image needs.
constexpr int32_t kSpanStackStep = 100;

// Arithmetic transfers. The paint layer sets the operation colour (an index
// of the standard 256-colour table) and the place in the destination bitmap
// whose pixels are combined before it draws in an arithmetic mode.
extern int16_t ArithmeticColorIndex;
extern int16_t ArithmeticColumnOffset;
extern int16_t ArithmeticRowOffset;
// Combines the w x h pixels of source at (sourceX, sourceY) with the
// destination and draws the result at (dx, dy) of the destination's DC, all
// in device units; mask (one-bit, covering the source) may be null.
void ApplyArithmeticMode(PixelBits* destination, int dx, int dy, intptr_t ignored1, intptr_t ignored2,
                         PixelBits* source, PixelBits* mask, int sourceX, int sourceY, int w, int h, int16_t mode);
