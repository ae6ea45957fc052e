// graphics/worlds/world_clipboard.cpp: pictures of objects and offscreen worlds on the
// clipboard, worlds kept compressed under private types, and the bitmap, DIB
// and palette copies they use. A compressed world's data (what follows the
// private type's length prefix), little-endian like the prefix:
//   OFFSET  SIZE  FIELD
//      0      8   the world's bounds: top, left, bottom, right
//      8      2   the depth code of the pixels
//     10      8   the content rectangle the stream covers; empty for a
//                 blank world, which has no stream
//     18      n   the compressed rows of the content rectangle
// "RECT" is a CoordRect in the same order and byte order. Another program
// may have put any bytes under these names, so a block is checked whole
// (its size, its header, its stream) before a world is touched.
#include <algorithm>
#include <cstring>
#include <vector>

#include "graphics/worlds/world_clipboard.h"

#include "core/bytes/byte_order.h"
#include "core/system/clipboard.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/selectors.h"
#include "graphics/graphics.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/kernel.h"

namespace {

constexpr int32_t kRectBytes = 8;
constexpr int32_t kWorldBoundsAt = 0;
constexpr int32_t kWorldDepthAt = 8;
constexpr int32_t kWorldContentAt = 10;
constexpr int32_t kWorldHeaderBytes = 18;

constexpr int32_t kDibHeaderBytes = sizeof(BITMAPINFOHEADER);
constexpr uint16_t kPaletteVersion = 0x300;

int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }
int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }

void WriteRect(uint8_t* at, const CoordRect& rect) {
    WriteLe16(at, static_cast<uint16_t>(rect.top));
    WriteLe16(at + 2, static_cast<uint16_t>(rect.left));
    WriteLe16(at + 4, static_cast<uint16_t>(rect.bottom));
    WriteLe16(at + 6, static_cast<uint16_t>(rect.right));
}
int16_t ReadSigned16(BoundedReader& reader) { return static_cast<int16_t>(reader.Le16()); }
CoordRect ReadRect(BoundedReader& reader) {
    CoordRect rect{};
    rect.top = ReadSigned16(reader);
    rect.left = ReadSigned16(reader);
    rect.bottom = ReadSigned16(reader);
    rect.right = ReadSigned16(reader);
    return rect;
}

HPALETTE DefaultPalette() { return reinterpret_cast<HPALETTE>(GetStockObject(DEFAULT_PALETTE)); }

// The palette the layer realizes everywhere, else the default one.
HPALETTE CurrentPalette() { return HasLogicalPalette() ? LogicalPalette() : DefaultPalette(); }

// DIB depths by the bitmap's planes x bits, and their colour-table sizes.
int16_t DibDepthOf(int planeBits) {
    if (planeBits <= 1) return 1;
    if (planeBits <= 4) return 4;
    if (planeBits <= 8) return 8;
    return 24;
}
int32_t DibColorCount(int16_t depth) { return depth == 24 ? 0 : 1 << depth; }

// A packed DIB of the bitmap read with the palette selected; 0 when the
// bitmap is 0 or its bits cannot be read.
HGLOBAL PackedDibOf(HBITMAP bitmap, HPALETTE palette) {
    BITMAP info{};
    if (bitmap == nullptr || GetObject(bitmap, sizeof info, &info) != sizeof info) return nullptr;
    if (info.bmWidth <= 0 || info.bmHeight <= 0) return nullptr;
    const int16_t depth = DibDepthOf(info.bmPlanes * info.bmBitsPixel);
    const int32_t colors = DibColorCount(depth);
    const int64_t rowBytes = (int64_t{info.bmWidth} * depth + 31) / 32 * 4;
    const int64_t size = kDibHeaderBytes + 4 * colors + rowBytes * info.bmHeight;
    if (size > 0x7FFFFFFF) return nullptr;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, static_cast<DWORD>(size));
    auto* bytes = block != nullptr ? static_cast<uint8_t*>(GlobalLock(block)) : nullptr;
    if (bytes == nullptr) {
        if (block != nullptr) GlobalFree(block);
        return nullptr;
    }
    BITMAPINFOHEADER header{};
    header.biSize = kDibHeaderBytes;
    header.biWidth = info.bmWidth;
    header.biHeight = info.bmHeight;
    header.biPlanes = 1;
    header.biBitCount = static_cast<WORD>(depth);
    header.biCompression = BI_RGB;
    header.biSizeImage = static_cast<DWORD>(rowBytes * info.bmHeight);
    std::memcpy(bytes, &header, sizeof header);
    HDC dc = CreateCompatibleDC(nullptr);
    HPALETTE previous = SelectPalette(dc, palette, FALSE);
    RealizePalette(dc);
    const int lines = GetDIBits(dc, bitmap, 0, static_cast<UINT>(info.bmHeight), bytes + kDibHeaderBytes + 4 * colors,
                                reinterpret_cast<BITMAPINFO*>(bytes), DIB_RGB_COLORS);
    SelectPalette(dc, previous, FALSE);
    DeleteDC(dc);
    GlobalUnlock(block);
    if (lines != info.bmHeight) {
        GlobalFree(block);
        return nullptr;
    }
    return block;
}

// Hands a bitmap or DIB block to the clipboard; what it refuses is ours to
// free.
ErrorCode PutPlatformHandle(uint32_t scrapType, void* handle) {
    const ErrorCode answer = WriteClipboardData(0, scrapType, handle);
    if (answer == kNoError) return kNoError;
    if (scrapType == kPictureScrap) DeleteObject(static_cast<HBITMAP>(handle));
    if (scrapType == kDibScrap) GlobalFree(static_cast<HGLOBAL>(handle));
    return answer;
}

ErrorCode PutRect(const CoordRect& rect) {
    uint8_t bytes[kRectBytes];
    WriteRect(bytes, rect);
    return WriteClipboardData(kRectBytes, kRectScrap, bytes);
}

// The 8-byte "RECT" beside a picture; false when there is none or its size
// is not a rectangle's.
bool ReadClipboardRect(CoordRect* out) {
    Handle bytes = GetClipboardHandle(kRectScrap);
    if (bytes == nullptr) return false;
    const bool isRect = HandleSize(bytes) == kRectBytes;
    if (isRect) {
        BoundedReader reader(static_cast<const uint8_t*>(HandleData(bytes)), kRectBytes);
        *out = ReadRect(reader);
    }
    FreeHandle(bytes);
    return isRect;
}

// What a compressed world's block says, once checked.
struct WorldBlock {
    CoordRect bounds;
    int16_t depthCode;
    CoordRect contentRect;
    int32_t streamSize;
};

bool IsWorldDepthCode(int16_t code) {
    return code == kDepthBlackWhite || code == kDepthColor256 || code == kDepthColor16 || code == kDepthThousands ||
           code == kDepthMillions;
}

// Bits per pixel of the stream's rows: 24-bit pixels are stored as 32.
int32_t StreamBitsOfDepth(int16_t code) { return code == kDepthMillions ? 32 : DepthBits(code); }

// Checks the header and the stream; a stream the checker refuses, a depth
// code no world has or a content rectangle outside the bounds' rows and
// alignment units is damage.
bool ReadWorldBlock(Handle data, WorldBlock* out) {
    const int32_t size = HandleSize(data);
    const auto* bytes = static_cast<const uint8_t*>(HandleData(data));
    BoundedReader reader(bytes, static_cast<size_t>(std::max(size, 0)));
    WorldBlock block{};
    reader.Seek(kWorldBoundsAt);
    block.bounds = ReadRect(reader);
    reader.Seek(kWorldDepthAt);
    block.depthCode = ReadSigned16(reader);
    reader.Seek(kWorldContentAt);
    block.contentRect = ReadRect(reader);
    if (reader.IsDamaged()) return false;
    block.streamSize = size - kWorldHeaderBytes;
    if (RectIsEmpty(block.bounds) || !IsWorldDepthCode(block.depthCode)) return false;
    if (RectIsEmpty(block.contentRect)) {
        *out = block;
        return block.streamSize == 0;
    }
    const int32_t unit = DepthPixelMask(block.depthCode) + 1;
    const CoordRect& content = block.contentRect;
    const int32_t dataLeft = content.left & ~(unit - 1);
    const int32_t dataRight = (content.right + unit - 1) & ~(unit - 1);
    const int32_t boundsLeft = block.bounds.left & ~(unit - 1);
    // The world's bitmap reaches at most two units past its right edge.
    const int32_t boundsRight = ((block.bounds.right + unit - 1) & ~(unit - 1)) + unit;
    if (content.top < block.bounds.top || content.bottom > block.bounds.bottom || dataLeft < boundsLeft ||
        dataRight > boundsRight) {
        return false;
    }
    const int32_t rowBytes = (dataRight - dataLeft) * StreamBitsOfDepth(block.depthCode) / 8;
    if (CheckCompressedPixels(bytes + kWorldHeaderBytes, rowBytes, Height(content), block.streamSize) != kNoError) {
        return false;
    }
    *out = block;
    return true;
}

// Makes the world bounds at depthCode, white, with no compressed copy left
// to bring old pixels back at the next lock.
void StartWorldAfresh(Handle world, const CoordRect& bounds, int16_t depthCode) {
    ClearOffscreenWorld(world);
    SetOffscreenWorldBounds(world, &bounds, depthCode);
}

// An unscaled copy from from's top-left corner to to's, of as much as both
// hold: the pixels keep their size, and no sum leaves 16 bits.
void CornerCopyRects(const CoordRect& from, const CoordRect& to, CoordRect* source, CoordRect* target) {
    const int32_t width = std::max(0, std::min(Width(from), Width(to)));
    const int32_t height = std::max(0, std::min(Height(from), Height(to)));
    *source = CoordRect{from.top, from.left, static_cast<int16_t>(from.top + height),
                        static_cast<int16_t>(from.left + width)};
    *target = CoordRect{to.top, to.left, static_cast<int16_t>(to.top + height), static_cast<int16_t>(to.left + width)};
}

}  // namespace

HBITMAP BitmapFromPixels(PixelBits* bits, const CoordRect* bounds, const CoordRect* rect, const CoordRect* sizeRect) {
    if (bits == nullptr || bits->bitmap == nullptr || bounds == nullptr) return nullptr;
    const CoordRect& area = sizeRect != nullptr ? *sizeRect : rect != nullptr ? *rect : *bounds;
    const int32_t width = Width(area);
    const int32_t height = Height(area);
    BITMAP info{};
    if (width <= 0 || height <= 0 || GetObject(bits->bitmap, sizeof info, &info) != sizeof info) return nullptr;
    // Not tracked: the bitmap is made for the clipboard, which frees it.
    HBITMAP bitmap = CreateBitmap(width, height, info.bmPlanes, info.bmBitsPixel, nullptr);
    if (bitmap == nullptr) return nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(dc, bitmap);
    // What lies beyond the source's pixels stays white.
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    PixelBits* slot = BorrowDcSlot(bits, WorkPixelBits(kWorkSource));
    POINT origin{0, 0};
    GetWindowOrgEx(slot->dc, &origin);
    const int32_t sourceX = rect != nullptr ? rect->left - bounds->left : 0;
    BitBlt(dc, 0, 0, width, height, slot->dc, origin.x + sourceX, origin.y, SRCCOPY);
    ReturnDcSlot(slot, WorkPixelBits(kWorkSource));
    SelectObject(dc, previous);
    DeleteDC(dc);
    return bitmap;
}

HGLOBAL DibFromBitmap(HBITMAP bitmap) { return PackedDibOf(bitmap, CurrentPalette()); }

bool CopyPalette(HPALETTE palette, HPALETTE* out) {
    *out = nullptr;
    if (palette == nullptr) return false;
    const UINT count = GetPaletteEntries(palette, 0, 0, nullptr);
    if (count == 0) return false;
    std::vector<uint8_t> record(sizeof(LOGPALETTE) + (count - 1) * sizeof(PALETTEENTRY));
    auto* logical = reinterpret_cast<LOGPALETTE*>(record.data());
    logical->palVersion = kPaletteVersion;
    logical->palNumEntries = static_cast<WORD>(count);
    if (GetPaletteEntries(palette, 0, count, logical->palPalEntry) != count) return false;
    *out = CreatePalette(logical);
    return *out != nullptr;
}

ErrorCode PutWorldImageOnClipboard(Handle world, const CoordRect* rect) {
    if (world == nullptr) return kNoError;
    PixelBits bits{};
    LockOffscreenWorld(world, &bits);
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    HBITMAP bitmap = BitmapFromPixels(&bits, &bits.bounds, &bounds, rect);
    UnlockOffscreenWorld(world);
    if (bitmap == nullptr) return kClipboardNoMemory;
    HGLOBAL dib = DibFromBitmap(bitmap);
    ErrorCode answer = PutPlatformHandle(kPictureScrap, bitmap);
    if (dib != nullptr) {
        const ErrorCode placed = PutPlatformHandle(kDibScrap, dib);
        if (answer == kNoError) answer = placed;
    }
    const ErrorCode placed = PutRect(rect != nullptr ? *rect : bounds);
    return answer != kNoError ? answer : placed;
}

ErrorCode CopyObjectImageToClipboard(ObjectHandle object, const CoordRect* rect) {
    if (rect == nullptr) return kNoError;
    Handle world = NewOffscreenWorld();
    if (world == nullptr) return kClipboardNoMemory;
    SetOffscreenWorldBounds(world, rect, kDepthOfDisplay);
    const bool isDrawing = BeginWorldDrawing(world) == world;
    // The world and the drawing level are given back when the drawing raises.
    const int16_t raised = isDrawing ? RunProtected([&] { Send(object, msgDraw, rect); }) : 0;
    if (isDrawing) EndWorldDrawing();
    const ErrorCode answer = raised == 0 ? PutWorldImageOnClipboard(world, rect) : kNoError;
    DisposeOffscreenWorld(world);
    if (raised != 0) RaiseFailure(raised);
    return answer;
}

bool PasteWorldImage(Handle world, CoordRect* outRect) {
    intptr_t picture = 0;
    if (world == nullptr || ReadClipboardData(nullptr, kPictureScrap, &picture) != kClipboardHandleAnswer) {
        return false;
    }
    auto bitmap = reinterpret_cast<HBITMAP>(picture);
    intptr_t clipboardPalette = 0;
    HPALETTE palette = ReadClipboardData(nullptr, kPaletteScrap, &clipboardPalette) == kClipboardHandleAnswer
                           ? reinterpret_cast<HPALETTE>(clipboardPalette)
                           : DefaultPalette();
    BITMAP info{};
    if (GetObject(bitmap, sizeof info, &info) != sizeof info) return false;
    CoordRect rect;
    if (!ReadClipboardRect(&rect) || RectIsEmpty(rect)) {
        DeviceRectToRect(RECT{0, 0, info.bmWidth, info.bmHeight}, &rect);
    }
    // The pixels are read through the palette they were made with and drawn
    // as colours, so the world's own palette receives them.
    HGLOBAL dib = PackedDibOf(bitmap, palette);
    StartWorldAfresh(world, rect, kDepthRequested);
    if (dib != nullptr && BeginWorldDrawing(world) == world) {
        auto* bytes = static_cast<const uint8_t*>(GlobalLock(dib));
        const auto* dibInfo = reinterpret_cast<const BITMAPINFO*>(bytes);
        const int32_t colors = DibColorCount(static_cast<int16_t>(dibInfo->bmiHeader.biBitCount));
        SetDIBitsToDevice(CurrentPort()->dc, rect.left, rect.top, info.bmWidth, info.bmHeight, 0, 0, 0,
                          static_cast<UINT>(info.bmHeight), bytes + kDibHeaderBytes + 4 * colors, dibInfo,
                          DIB_RGB_COLORS);
        GlobalUnlock(dib);
        EndWorldDrawing();
    }
    if (dib != nullptr) GlobalFree(dib);
    DiscardWorldBackup(world);
    *outRect = rect;
    return true;
}

ErrorCode PutWorldOnClipboardCompressed(Handle world, uint32_t scrapType, const CoordRect* rect) {
    if (world == nullptr || rect == nullptr) return kNoError;
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    // The copy holds the world's pixels from its top-left corner at rect,
    // the right way round: pasting puts the columns back where they were.
    CoordRect source;
    CoordRect target;
    CornerCopyRects(bounds, *rect, &source, &target);
    Handle copy = NewOffscreenWorld();
    if (copy == nullptr) return kClipboardNoMemory;
    SetOffscreenWorldBounds(copy, rect, WorldUsedDepth(world));
    if (BeginWorldDrawing(copy) == copy) {
        DrawOffscreenWorld(world, &source, &target, kModeCopy);
        EndWorldDrawing();
    }
    CompressOffscreenWorld(copy);
    CoordRect copyBounds;
    CoordRect content;
    GetOffscreenWorldBounds(copy, &copyBounds);
    GetOffscreenWorldContentRect(copy, &content);
    const int32_t streamSize = CompressedPixelsSize(copy);
    Handle block = AllocateHandle(kWorldHeaderBytes + streamSize);
    ErrorCode answer = kClipboardNoMemory;
    if (block != nullptr) {
        auto* bytes = static_cast<uint8_t*>(HandleData(block));
        WriteRect(bytes + kWorldBoundsAt, copyBounds);
        WriteLe16(bytes + kWorldDepthAt, static_cast<uint16_t>(OffscreenWorldDepth(copy)));
        // A blank world has no stream and an empty content rectangle.
        WriteRect(bytes + kWorldContentAt, streamSize > 0 ? content : CoordRect{});
        if (streamSize > 0) {
            MoveBytes(HandleData(WorldData(copy)->compressedPixels), bytes + kWorldHeaderBytes, streamSize);
        }
        answer = PutHandleOnClipboard(scrapType, block);
        FreeHandle(block);
    }
    DisposeOffscreenWorld(copy);
    return answer;
}

bool PasteCompressedWorld(Handle world, uint32_t scrapType, const CoordRect* rect) {
    if (world == nullptr || rect == nullptr) return false;
    Handle data = GetClipboardHandle(scrapType);
    if (data == nullptr) return false;
    WorldBlock block{};
    if (!ReadWorldBlock(data, &block)) {
        FreeHandle(data);
        return false;
    }
    StartWorldAfresh(world, *rect, block.depthCode);
    if (block.streamSize > 0) {
        // The stream is decoded where it was made, whose alignment units it
        // follows, and the pixels are then moved to rect.
        Handle decoded = NewOffscreenWorld();
        if (decoded != nullptr) {
            SetWorldStoredPixels(data, kWorldHeaderBytes, block.streamSize, block.depthCode, &block.contentRect,
                                 decoded);
            SetOffscreenWorldBounds(decoded, &block.bounds, kDepthRequestedSupported);
            CoordRect source;
            CoordRect target;
            CornerCopyRects(block.bounds, *rect, &source, &target);
            if (BeginWorldDrawing(world) == world) {
                DrawOffscreenWorld(decoded, &source, &target, kModeCopy);
                EndWorldDrawing();
            }
            DisposeOffscreenWorld(decoded);
        }
        DiscardWorldBackup(world);
    }
    FreeHandle(data);
    return true;
}
