// graphics/images/picture_import.h: pictures read from files into offscreen worlds.
// Paint layers import PICT, PCX, BMP and MacPaint files by name, still
// pictures show DYUV images held in IFF containers. PICT files are drawn by
// the platform's picture services; the others are decoded here. Every file
// is outside input: each offset, length, count, run and dimension is checked
// against the data's end and against the limits below before anything is
// read or allocated, and damage answers its kImage code, building nothing.
#pragma once
#include <cstdint>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/files/files.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "graphics/ports/port.h"

// Kinds by the last four characters of a file's name, without case.
constexpr int16_t kPictureKindNone = 0;
constexpr int16_t kPictureKindPict = 3;  // ".pic"
constexpr int16_t kPictureKindPcx = 5;   // ".pcx", ".pcc"
constexpr int16_t kPictureKindBmp = 6;   // ".bmp"

// Limits of decoded pictures, whose files are read into memory whole. A
// world's work buffer keeps the size of its leading area in 16 bits, which
// a side of kMaxPictureSide pixels keeps within bounds at every depth.
constexpr int32_t kMaxPictureSide = 3000;
constexpr int32_t kMaxPictureFileBytes = 64 * 1024 * 1024;

// PICT files start with a header that nothing reads; PCX files with this
// one (little-endian; only the fields read):
//   OFFSET  SIZE  FIELD
//      1      1   version: 2 or 5 use the 16-colour palette at 16
//      3      1   bits per pixel per plane: 1, 4 or 8
//      4      8   xmin, ymin, xmax, ymax (width xmax - xmin + 1)
//     16     48   16-colour palette, red green blue
//     65      1   planes, 0 taken as 1: (planes, bits) (1, 1), (1, 4), (4, 1)
//                 or (1, 8); an 8-bit image's 256-colour palette is the
//                 file's last 768 bytes
//     66      2   bytes per line of a plane
// The image follows, run-length coded: a byte of 192 or more is a count
// (its low 6 bits) of the byte after it, any other byte itself.
constexpr int32_t kPictFileHeaderSize = 512;
constexpr int32_t kPcxHeaderSize = 128;
constexpr int32_t kPcxPaletteBytes = 768;
// MacPaint: after a 512-byte header, 720 rows of 72 bytes (576 x 720 one-bit
// pixels, 1 black), each row packed with PackBits.
constexpr int32_t kMacPaintHeaderSize = 512;
constexpr int16_t kMacPaintWidth = 576;
constexpr int16_t kMacPaintHeight = 720;
constexpr int32_t kMacPaintRowBytes = 72;
constexpr int32_t kMacPaintBytes = kMacPaintRowBytes * kMacPaintHeight;  // 51,840

// The kind of the file's name (a FileReference's). Answers 0 when a kind was
// found, else non-zero with kind kPictureKindNone.
int16_t PictureKindFromName(const FileReference& file, int16_t* kind);

// Rows to a world. rows holds the picture's rows bottom row first, each
// rowLength bytes: one bit (1 white, as GDI keeps it), 4 or 8 bits indexes
// of palette, 24 bits blue, green, red. palette holds entries of 3 bytes
// blue, green, red (count of them), or is null. The new world has depth
// code 0, 3, 1 or 5 for 1, 4, 8 or 24 bits and the bounds rect (clamped as
// every world's), converted to the display's depth when that differs.
Handle BuildWorldFromRows(const uint8_t* rows, const uint8_t* palette, int32_t paletteCount, int32_t rowLength,
                          int16_t bitsPerPixel, const CoordRect& rect);
// The byte translation of 4- and 8-bit rows: to the 16-colour codes of the
// nearest colours (a byte holds two 4-bit pixels), or to the colour table's
// nearest indexes; without a palette 4-bit codes stay as they are.
void BuildPixelTranslation(const uint8_t* palette, int32_t paletteCount, uint8_t table[256], int16_t bitsPerPixel);

// Decoders. Each answers kNoError with the new world in outWorld (the
// caller's to dispose) and its rectangle, or the first damage and no world.
// DecodePcx takes the 128-byte header and the bytes after it; DecodeBmp the
// whole file.
ErrorCode DecodePcx(const uint8_t* data, int32_t length, const uint8_t* header, CoordRect* outRect,
                    Handle* outWorld);
ErrorCode DecodeBmp(const uint8_t* data, int32_t length, CoordRect* outRect, Handle* outWorld);
// The bytes after the MacPaint header into world, which gets the bounds of
// a MacPaint page at depth code 0.
ErrorCode DecodeMacPaint(Handle world, const uint8_t* data, int32_t length);
// PackBits: a count byte c below 128 copies the next c + 1 bytes, one above
// 128 repeats the next byte 257 - c times, 128 is skipped. Decoding goes on
// until at least count bytes were written; a run is not cut at that point
// but is at destinationEnd. Both pointers move on. kImageTruncated when the
// source ends first.
ErrorCode UnpackBitsRow(const uint8_t** source, const uint8_t* sourceEnd, uint8_t** destination,
                        uint8_t* destinationEnd, int32_t count);

// DYUV images in IFF containers (big-endian): "FORM", a 32-bit size, a form
// type, then chunks of a tag, a 32-bit length and the content. "IHDR" gives
// the width (16 bits at content offset 2) and height (at 4), "IDAT" the
// pixels: rows of width bytes, a pair of pixels in two bytes (U and first Y
// delta codes, then V and second Y).
constexpr int32_t kDyuvDeltaCount = 16;
const uint8_t* DyuvDeltaTable();
// All outputs are 0 unless both chunks are found; pixels points into data.
ErrorCode ReadIffImage(const uint8_t* data, int32_t length, int16_t* width, int16_t* height, int32_t* pixelLength,
                       const uint8_t** pixels);
// rows of width pixels into 32-bit pixels 0x00RRGGBB, rowStride bytes apart
// in out (outBytes long); the pixels must hold rows x width bytes.
ErrorCode DecodeDyuvRows(const uint8_t* pixels, int32_t pixelLength, int16_t width, int32_t rowStride, uint8_t* out,
                         int32_t outBytes, int16_t rows);
// The image into world, which gets its bounds at depth code 5.
ErrorCode LoadDyuvIntoWorld(const uint8_t* data, int32_t length, Handle world);

// Importing into a paint layer ('BMAP'). The picture is placed at its own
// rectangle when the layer's import flag is set (the layer takes the
// picture's size), else at the owner's paint rectangle, or the layer's own;
// out gets the rectangle used. Paths are PascalStrings. ReadBmpFile answers
// the file layer's error, the decoder's damage, or kImageNotPlaced when the
// layer had no picture world to draw into; ImportPictFileIntoLayer
// kPictImportFailed for any failure of the picture services or of drawing.
ErrorCode ReadBmpFile(ObjectHandle layer, const uint8_t* path, CoordRect* outRect);
ErrorCode ImportPictFileIntoLayer(ObjectHandle layer, const uint8_t* path, CoordRect* outRect);
