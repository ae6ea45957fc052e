// graphics/transfer/bitmap_copy.h: the layer between PixelBits and GDI. Copies of
// rectangles between the DCs of two bitmaps (plain, stretched, through the
// pen pattern, to printers), the bitmaps of PixelBits, rows of pixels in the
// system's own formats moved in and out of bitmaps through device-independent
// bitmaps, and small images, icons, scrolls and flood fills drawn into a DC.
//   the system's rows: one bit 1 = black, first pixel in the most significant
//   bit; 4 and 8 bits standard-table indexes; 16 bits x-5-5-5 most
//   significant byte first; 24-bit depth as 32-bit 0RGB.
//   GDI's: device one-bit bitmaps 1 = white; DIB rows bottom-up, indexes into
//   the header's colour table, 24 bits blue, green, red.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/memory/memory.h"
#include "graphics/ports/port.h"
#include "platform/gdi/gdi.h"

// The pattern-masked copy (transfer mode 3210): D where the pattern is 1, S
// where it is 0.
constexpr DWORD kPatternMaskedCopy = 0x00AC0744;
// Arithmetic transfer modes reach the copies as their own codes.
constexpr DWORD kFirstArithmeticMode = 32;
constexpr DWORD kLastArithmeticMode = 39;

// Copying between DCs. Rectangles are device rectangles in the coordinates
// of the bitmaps' owners: a given bounds' top-left becomes its DC's window
// origin for the copy (the destination's scaled to device units). operation
// is a ROP3 or an arithmetic mode. Answers the GDI result; 0 without both
// PixelBits, both rectangles and both DCs.
BOOL CopyBitsBetweenDCs(PixelBits* source, PixelBits* destination, const RECT* sourceRect,
                        const RECT* destinationRect, const CoordRect* sourceBounds,
                        const CoordRect* destinationBounds, DWORD operation);
BOOL CopyBitsThroughMask(PixelBits* source, PixelBits* mask, PixelBits* destination, const RECT* sourceRect,
                         const RECT* destinationRect, const CoordRect* sourceBounds,
                         const CoordRect* destinationBounds, int16_t mode);
// Colour bitmaps onto monochrome printers: a raster printer gets a DIB, any
// other device a 4 x 4 ordered dither of the source.
BOOL StretchAsDibToPrinter(HDC printer, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, DWORD operation);
BOOL DitherToMonochromeDevice(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, DWORD operation);
// The 4 x 4 dither cell of a level 0 (black) to 15 (white): row k is bits
// 4k to 4k + 3; 0 bits are black.
constexpr uint16_t kDitherPatterns[16] = {0x0000, 0x0400, 0x0401, 0x0501, 0x0505, 0x0525, 0xA425, 0xA5A5,
                                          0xA7A5, 0xE5B5, 0xF5B6, 0xF5F5, 0xF5FD, 0xF7FD, 0xF7FF, 0xFFFF};
int16_t DitherLevel(COLORREF color);

// Bitmaps of PixelBits; every bitmap made here is tracked until deleted.
// GetPixelBitsInfo answers the bits per pixel: of the bitmap, else of bits'
// DC, of the current port's for null bits, of the screen's without either.
int16_t GetPixelBitsInfo(const PixelBits* bits, RECT* deviceRect, int16_t* bitsPerPixel);
// A white bitmap of rect's size: one-bit for 1 bit per pixel, else like the
// screen's.
HBITMAP CreatePixelBitsBitmap(const CoordRect& rect, int16_t bitsPerPixel);
void WhitenDCArea(const PixelBits* bits, const CoordRect& rect);
void DeletePixelBitsBitmap(PixelBits* bits);
void ReleasePixelBitsBitmap(PixelBits* bits);
// A new white bitmap for rect replaces the old one; with keep, what of the
// old one lies in rect is copied to its place first. bounds becomes rect.
void ResizePixelBitsBitmap(PixelBits* bits, const CoordRect& rect, bool keep, int16_t bitsPerPixel);
void WhitenPixelBits(PixelBits* bits, const CoordRect& rect);
void CopyPixelBitsBitmap(PixelBits* source, PixelBits* destination, intptr_t ignored);
bool PixelBitsSelected(const PixelBits* bits);

// Rows in and out, top row first, in the system's formats. 16-bit rows are
// read as 24-bit DIB rows and packed, so the handle holds 3 bytes a pixel
// from offset; 24-bit rows are written from 32-bit 0RGB, and one-bit rows
// arrive bottom row first. The handle's rows are changed in place and
// shrink to their packed size. With a null handle both answer only the
// bytes the rows need; otherwise the bytes of rows stored or read.
int32_t DumpPixelBitsRows(PixelBits* bits, Handle handle, int16_t bitsPerPixel, const CoordRect& rect,
                          int32_t offset, intptr_t ignored);
void StoreRowsIntoPixelBits(Handle handle, PixelBits* bits, const CoordRect& rect, intptr_t ignored,
                            int16_t bitsPerPixel, int32_t offset);
int32_t ReadDibRows(PixelBits* bits, Handle handle, int32_t offset, const RECT& deviceRect, int16_t bitsPerPixel);
int32_t WriteDibRows(Handle handle, int32_t offset, PixelBits* bits, const RECT& deviceRect, int16_t bitsPerPixel);

// Pixel converters, in place on rows of rowBytes. Each answers the new row
// bytes (PackRgb24To16) or the new size of count rows.
void FlipRows(uint8_t* data, int32_t rows, int32_t rowBytes);
void InvertBytes(uint8_t* data, int32_t count);
int32_t PackRgb24To16(uint8_t* rows, int32_t rowBytes, int32_t count);
// Answers blue, green, red in out.
void Rgb555ToBgr(uint8_t high, uint8_t low, uint8_t* out);
int32_t ExpandRgb16To24(uint8_t* rows, int32_t rowBytes, int32_t count);
int32_t PackRgb32To24(uint8_t* rows, int32_t rowBytes, int32_t count);
// 24-bit rows (blue, green, red) to the logical palette's nearest indexes.
void RgbRowsToIndexes(const uint8_t* rows, uint8_t* out, int32_t rowBytes, int32_t rowCount);
// Maps from the colour table GDI wrote into the read header of bits per
// pixel 4 or 8 to the standard table; true when any index changes (always
// for one bit, whose rows only invert).
bool BuildIndexRemap(int16_t bitsPerPixel);
void RemapDibIndexes(uint8_t* rows, int32_t count, int32_t rowBytes, int16_t bitsPerPixel);

// Drawing into a DC. One-bit images hold 1 for black and at most 128 bytes
// (32 x 32 pixels).
constexpr int32_t kOneBitImageLimit = 128;
void DrawOneBitImageToDC(const uint8_t* image, HDC dc, const RECT& sourceRect, const RECT& destinationRect,
                         DWORD rop);
void DrawOneBitSquareToDC(HDC dc, const uint8_t* image, const RECT& destinationRect, bool isBig, DWORD rop);
// icon: a 10-byte IconReferenceRecord, or 128 bytes of a 32 x 32 image.
void DrawIconToDC(HDC dc, Handle icon, const RECT& destinationRect, DWORD rop, intptr_t ignored);
// delta is packed (dx low, dy high).
void ScrollDCRect(HDC dc, int32_t delta, const RECT& deviceRect, const RECT* clipRect, RECT* updateRect);
void FloodFillAt(PixelBits* bits, const POINT& devicePoint);
