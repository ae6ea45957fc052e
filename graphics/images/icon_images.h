// graphics/images/icon_images.h: icons and cursor images by resource id. Colour
// icons ('cicn') and black-and-white icons ('ICON'), colour cursors ('crsr')
// and black-and-white cursors ('CURS') come from the resource forks in their
// stored big-endian layouts; they are read into native records (the stored
// bytes are outside input and are checked whole first), made into GDI
// bitmaps and plotted with their masks. Converted images are kept as cells
// of two caches of offscreen bitmaps, so drawing one again is a transfer.
#pragma once
#include <cstdint>
#include <vector>

#include "core/coords.h"
#include "core/error_codes.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "graphics/ports/port.h"

constexpr uint32_t kColorTableType = ResourceType("clut");

// Stored layouts, all numbers big-endian. A row-length field with bit 15 set
// marks a pixel map; bits 0-13 are the row length in bytes.
//   bit map (14)    base 4 (ignored), row length 2, bounds 8 (top left bottom right)
//   pixel map (50)  base 4, row length 2, bounds 8, version 2, packing 2,
//                   packed size 4, h and v resolution 4 + 4 (16.16, 72 only),
//                   pixel type 2, pixel size 2, components 2, component
//                   size 2, plane offset 4, colour table 4, reserved 4
//   colour table    seed 4, flags 2, entries - 1 (2), then each entry:
//                   pixel value 2, red 2, green 2, blue 2
//   'cicn'  pixel map, mask bit map, icon bit map, icon data 4 (ignored),
//           mask rows, icon rows, colour table, pixel rows
//   'crsr'  type 2 (0x8000, or 0x8001 a colour cursor), pixel map offset 4,
//           pixel data offset 4, expanded data 4, expanded depth 2, expanded
//           handle 4, one-bit image 32, mask 32, hot spot 4, table id 4,
//           cursor id 4: 96 bytes. Offsets count from the resource's start;
//           the pixel map's colour-table field is the offset of its table.
//   'CURS'  one-bit image 32 (16 rows of 2 bytes), mask 32, hot spot 4
//   'ICON'  32 x 32 one-bit image, 128 bytes, rows of 4
// Rows are top row first; one-bit images hold 1 for black.
constexpr int32_t kBitMapLayoutSize = 14;
constexpr int32_t kPixelMapLayoutSize = 50;
constexpr int32_t kColorCursorHeaderSize = 96;
constexpr uint16_t kPixelMapFlag = 0x8000;
constexpr uint16_t kRowBytesMask = 0x3FFF;
constexpr uint32_t kImageResolution72 = 0x00480000;
constexpr uint16_t kMonoCursorKind = 0x8000;
constexpr uint16_t kColorCursorKind = 0x8001;
constexpr int32_t kIconImageBytes = 128;
constexpr int32_t kCursorShapeBytes = 32;
constexpr int16_t kIconSide = 32;
constexpr int16_t kCursorSide = 16;
// Stored images larger than this on a side, or with more colours than their
// depth holds, are refused.
constexpr int16_t kMaxResourceImageSide = 256;
constexpr int32_t kMaxColorTableEntries = 256;

// A colour-table entry: the pixel value it is for and 16-bit components.
struct ImageColorSpec {
    uint16_t value;
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};

// A bit map or a pixel map with its own copy of the rows.
struct ResourceImage {
    bool isPixelMap = false;
    int16_t rowBytes = 0;                // bytes a stored row
    CoordRect bounds{};
    int16_t pixelSize = 1;               // 1 for a bit map; 1, 2, 4, 8, 24 or 32 for a pixel map
    std::vector<uint8_t> rows;           // rowBytes x height
    std::vector<ImageColorSpec> colors;  // a pixel map's colour table
};

struct ColorIconImage {
    ResourceImage pixelMap;
    ResourceImage mask;
    ResourceImage icon;  // black and white, for monochrome displays
};

struct ColorCursorImage {
    uint16_t type = 0;         // kMonoCursorKind or kColorCursorKind
    ResourceImage pixelMap;    // a colour cursor's only
    ResourceImage image;       // 16 x 16, one bit
    ResourceImage mask;
    CoordPoint hotSpot{};
};

// Reading the stored layouts: kNoError, or the kImage code of the first
// damage, with out unspecified. ReadColorTableLayout reads the table at
// offset and answers in end the offset just past it.
ErrorCode ReadColorTableLayout(const uint8_t* data, int32_t size, int32_t offset,
                               std::vector<ImageColorSpec>* out, int32_t* end);
ErrorCode ReadColorIconLayout(const uint8_t* data, int32_t size, ColorIconImage* out);
ErrorCode ReadColorCursorLayout(const uint8_t* data, int32_t size, ColorCursorImage* out);
// A one-bit image of side x side pixels, rows of side / 8 bytes.
void OneBitImage(const uint8_t* bits, int16_t side, ResourceImage* out);

// The native form of a resource found along the resource chain (the type
// follows out: 'cicn', 'crsr', 'clut'); false when missing or refused. The
// resource manager's copy is read, never changed.
bool GetNativeResource(int16_t id, ColorIconImage* out);
bool GetNativeResource(int16_t id, ColorCursorImage* out);
bool GetNativeResource(int16_t id, std::vector<ImageColorSpec>* out);

// GDI bitmaps of images, with no DC: a bit map becomes a one-bit bitmap, a
// pixel map a screen bitmap from a device-independent one whose colour table
// is black but for the slots the image's table names. The caller disposes
// them (DisposePixelBits); an image that cannot be made leaves out empty.
void MakePixelBitsFromImage(const ResourceImage& image, PixelBits* out);
void MakePixelBitsFromImageAlt(const ResourceImage& image, PixelBits* out);

// The caches of converted images: capacity cells of cellWidth x cellHeight,
// 16 to a row, in three planes: masks (one bit), black-and-white images (one
// bit) and colour images (like the screen). Cells are taken in order and
// never given back; a full cache draws without caching.
constexpr int16_t kIconCellCapacity = 256;
constexpr int16_t kIconCellColumns = 16;
constexpr int16_t kNoIconCell = -1;
constexpr int16_t kMaskPlane = 0;
constexpr int16_t kMonoPlane = 1;
constexpr int16_t kColorPlane = 2;
constexpr int16_t kIconPlaneCount = 3;
struct IconCellCache {
    int16_t capacity;
    int16_t cellWidth;
    int16_t cellHeight;
    int16_t ids[kIconCellCapacity];  // -1 for a free cell
    PixelBits planes[kIconPlaneCount];
};
IconCellCache* NewIconCellCache(int16_t capacity, int16_t cellWidth, int16_t cellHeight);
void DisposeIconCellCache(IconCellCache* cache);
// Both answer kNoIconCell for no cache; AllocIconCell also when full.
int16_t FindIconCell(const IconCellCache* cache, int16_t id);
int16_t AllocIconCell(IconCellCache* cache, int16_t id);
// Draws into rect of the current port in the transfer mode: the source
// (converted, and copied into the cell first) or, without one, the cell.
void DrawIconCell(IconCellCache* cache, int16_t cell, int16_t plane, const ResourceImage* source,
                  const CoordRect& rect, int16_t mode);
// The icon cache (32 x 32 cells) and the cursor cache (16 x 16), made on
// first use; null until then and after a flush.
IconCellCache* IconCache();
IconCellCache* CursorCache();
void FlushCursorCache();
void FlushIconCache();
void FlushIconCaches();

// Black-and-white icons with masks computed from them: at most 16 entries;
// the 17th icon takes over a random entry. The handles stay the cache's.
constexpr int16_t kIconMaskCacheSize = 16;
struct IconMaskEntry {
    int16_t iconId;
    Handle icon;  // a copy of the 'ICON' resource: 128 bytes, or an icon reference
    Handle mask;  // 128 bytes
};
bool GetIconWithMask(int16_t id, Handle* outIcon, Handle* outMask);
int16_t IconMaskCount();
const IconMaskEntry* IconMaskEntries();

// Drawing by id into the current port. Flags of DrawIconById: bit 0
// selected, bit 1 dimmed; id 0 draws nothing. PlotColorIcon answers whether
// a colour icon of the id was there to draw.
constexpr int16_t kIconSelected = 1;
constexpr int16_t kIconDimmed = 2;
void DrawIconById(int16_t id, const CoordRect& rect, int16_t flags);
bool PlotColorIcon(int16_t id, const CoordRect& rect, bool selected);
// Cursor images go into the 16 x 16 square at rect's top-left.
void DrawCursorImageById(int16_t id, const CoordRect& rect);
void DrawCursImage(int16_t id, const CoordRect& rect);
// The cached drawing at rect itself, caching 'CURS' images too.
void DrawCursorIntoCell(int16_t id, const CoordRect& rect);
