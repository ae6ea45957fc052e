// graphics/transfer/bit_transfer.cpp: the transfer entry points, the sizes of bits,
// and the paint bucket. Each borrows DC slots for bitmaps without a DC of
// their own and returns them before it ends.
#include "core/coords.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "platform/gdi/gdi.h"

namespace {

RECT UnscaledDeviceRect(const CoordRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

constexpr int16_t kWhiteIndex = 0;
constexpr int16_t kBlackIndex = 255;

// GDI turns colour pixels of exactly the background colour white in a
// one-bit copy and every other pixel black; on a palette display the colour
// is given as its palette index.
COLORREF MatchingBackground(COLORREF pixel) {
    if (DisplayDepthCode() == kDepthColor256 && HasLogicalPalette()) {
        return PALETTEINDEX(static_cast<WORD>(NearestPaletteIndex(pixel)));
    }
    return pixel;
}

// A raster operation whose result changes with the brush pixel.
bool UsesPattern(int32_t operation) {
    if (IsArithmeticMode(operation)) return false;
    uint8_t table = static_cast<uint8_t>(operation >> 16);
    return (table >> 4) != (table & 0x0F);
}

// The port's pattern brush in the destination DC for the length of a copy,
// lying from the port's local origin, for the raster operations with P.
class PatternBrushInDC {
public:
    PatternBrushInDC(HDC dc, int32_t operation) {
        GraphicsPort* port = CurrentPort();
        if (!dc || !port || !port->patternBrush || !UsesPattern(operation)) return;
        dc_ = dc;
        AlignPatternBrush(dc);
        previous_ = SelectObject(dc, port->patternBrush);
    }
    ~PatternBrushInDC() {
        if (dc_) SelectObject(dc_, previous_);
    }
    PatternBrushInDC(const PatternBrushInDC&) = delete;
    PatternBrushInDC& operator=(const PatternBrushInDC&) = delete;

private:
    HDC dc_ = nullptr;
    HBRUSH previous_ = nullptr;
};

// (S AND D) OR (NOT S AND P): the source's white pixels keep the
// destination, its black ones take the brush.
constexpr DWORD kPaintUnderBlack = 0xB8074A;

bool Within(COLORREF inner, COLORREF outer) { return (inner & ~outer & 0x00FFFFFF) == 0; }

// The pair of copies that paints a mask (mode 3 in black on white, then
// mode 1 in the colour on white) equals, bit by bit, one copy through
// kPaintUnderBlack in black on white with the colour as a solid brush when
// black's pixel lies within the colour's and the colour's within white's, as
// on direct colour. Taken for 32-bit destinations, where one-bit rows
// combine into the pixels in one pass; elsewhere, and for a scaled copy
// (printing), the pair is made. False, with nothing drawn, when not taken.
// The port's colours are those of the pair's second copy throughout.
bool PaintUnderBlackInOneCopy(PixelBits* source, const CoordRect& sourceRect, const CoordRect& destinationRect,
                              COLORREF black, COLORREF white) {
    GraphicsPort* port = CurrentPort();
    if (!port || !source || !source->bitmap || GetPixelBitsInfo(source, nullptr, nullptr) != 1) return false;
    PixelBits* destination = &port->portBits;
    if (GetPixelBitsInfo(destination, nullptr, nullptr) != 32) return false;
    RECT sourceDevice = UnscaledDeviceRect(sourceRect);
    RECT destinationDevice;
    RectToDeviceRect(destinationRect, &destinationDevice);
    if (destinationDevice.right - destinationDevice.left != sourceDevice.right - sourceDevice.left ||
        destinationDevice.bottom - destinationDevice.top != sourceDevice.bottom - sourceDevice.top) {
        return false;
    }
    HDC dc = port->dc;
    const COLORREF color = GetTextColor(dc);
    if (!Within(GetNearestColor(dc, black), GetNearestColor(dc, color)) ||
        !Within(GetNearestColor(dc, color), GetNearestColor(dc, white))) {
        return false;
    }
    PixelBits* sourceSlot = BorrowDcSlot(source, WorkPixelBits(kWorkSource));
    PixelBits* destinationSlot = BorrowDcSlot(destination, WorkPixelBits(kWorkDestination));
    port->portBits.dc = port->dc;
    // The colours reach the one-bit pixels through the port's own DC only.
    const bool isDrawn = sourceSlot && destinationSlot && destinationSlot->dc == dc;
    if (isDrawn) {
        HBRUSH brush = CreateSolidBrush(color);
        HBRUSH previous = SelectObject(dc, brush);
        SetTextColor(dc, black);
        CopyBitsBetweenDCs(sourceSlot, destinationSlot, &sourceDevice, &destinationDevice, &source->bounds,
                           &destination->bounds, kPaintUnderBlack);
        SetTextColor(dc, color);
        SelectObject(dc, previous);
        DeleteObject(brush);
    }
    ReturnDcSlot(sourceSlot, WorkPixelBits(kWorkSource));
    ReturnDcSlot(destinationSlot, WorkPixelBits(kWorkDestination));
    return isDrawn;
}

}  // namespace

void TransferBits(PixelBits* source, PixelBits* destination, const CoordRect& sourceRect,
                  const CoordRect& destinationRect, int16_t mode) {
    if (!source || !source->bitmap || !destination) return;
    int32_t operation = TransferOperation(mode);
    PixelBits* sourceSlot = BorrowDcSlot(source, WorkPixelBits(kWorkSource));
    PixelBits* destinationSlot = BorrowDcSlot(destination, WorkPixelBits(kWorkDestination));
    GraphicsPort* port = CurrentPort();
    if (port) port->portBits.dc = port->dc;
    RECT sourceDevice = UnscaledDeviceRect(sourceRect);
    // The destination is scaled to its device, so printing enlarges the copy.
    RECT destinationDevice;
    RectToDeviceRect(destinationRect, &destinationDevice);
    {
        PatternBrushInDC brush(destinationSlot ? destinationSlot->dc : nullptr, operation);
        CopyBitsBetweenDCs(sourceSlot, destinationSlot, &sourceDevice, &destinationDevice, &source->bounds,
                           &destination->bounds, static_cast<DWORD>(operation));
    }
    ReturnDcSlot(sourceSlot, WorkPixelBits(kWorkSource));
    ReturnDcSlot(destinationSlot, WorkPixelBits(kWorkDestination));
}

void TransferBitsWithMask(PixelBits* source, PixelBits* mask, PixelBits* destination, const CoordRect& sourceRect,
                          intptr_t, const CoordRect& destinationRect, int16_t mode) {
    if (!source || !source->bitmap || !destination) return;
    PixelBits* sourceSlot = BorrowDcSlot(source, WorkPixelBits(kWorkSource));
    PixelBits* maskSlot = BorrowDcSlot(mask, WorkPixelBits(kWorkMask));
    PixelBits* destinationSlot = BorrowDcSlot(destination, WorkPixelBits(kWorkDestination));
    // A mask that found no DC slot would be drawn past: the transfer fails instead.
    if (mask && mask->bitmap && !maskSlot) {
        ReturnDcSlot(sourceSlot, WorkPixelBits(kWorkSource));
        ReturnDcSlot(destinationSlot, WorkPixelBits(kWorkDestination));
        return;
    }
    GraphicsPort* port = CurrentPort();
    if (port) port->portBits.dc = port->dc;
    RECT sourceDevice = UnscaledDeviceRect(sourceRect);
    RECT destinationDevice;
    RectToDeviceRect(destinationRect, &destinationDevice);
    CopyBitsThroughMask(sourceSlot, maskSlot, destinationSlot, &sourceDevice, &destinationDevice, &source->bounds,
                        &destination->bounds, mode);
    ReturnDcSlot(sourceSlot, WorkPixelBits(kWorkSource));
    ReturnDcSlot(maskSlot, WorkPixelBits(kWorkMask));
    ReturnDcSlot(destinationSlot, WorkPixelBits(kWorkDestination));
}

void TransferBitsToPort(PixelBits* bits, const CoordRect& rect, int16_t mode) {
    GraphicsPort* port = CurrentPort();
    if (!port) return;
    TransferBits(bits, &port->portBits, rect, rect, mode);
}

void DrawBitsAsMask(PixelBits* bits, const CoordRect& rect, intptr_t, int16_t colorIndex) {
    if (colorIndex == kWhiteIndex) {
        SetColorIndexes(kWhiteIndex, kBlackIndex);
        TransferBitsToPort(bits, rect, kModeBic);
        return;
    }
    PaintBitsInColor(bits, rect, rect, colorIndex);
}

void PaintBitsInColor(PixelBits* bits, const CoordRect& sourceRect, const CoordRect& destinationRect,
                      int16_t colorIndex) {
    GraphicsPort* port = CurrentPort();
    SetColorIndexes(kWhiteIndex, kBlackIndex);
    const COLORREF black = port ? GetTextColor(port->dc) : 0;
    const COLORREF white = port ? GetBkColor(port->dc) : 0;
    SetColorIndexes(kWhiteIndex, colorIndex);
    if (!port || PaintUnderBlackInOneCopy(bits, sourceRect, destinationRect, black, white)) return;
    SetColorIndexes(kWhiteIndex, kBlackIndex);
    TransferBits(bits, &port->portBits, sourceRect, destinationRect, kModeBic);
    SetColorIndexes(kWhiteIndex, colorIndex);
    TransferBits(bits, &port->portBits, sourceRect, destinationRect, kModeOr);
}

int16_t GetPixelBitsRect(PixelBits* bits, CoordRect* outRect, int16_t* outBitsPerPixel) {
    PixelBits* slot = BorrowDcSlot(bits, WorkPixelBits(kWorkSource));
    RECT device{0, 0, 0, 0};
    int16_t bitsPerPixel = GetPixelBitsInfo(slot, &device, nullptr);
    ReturnDcSlot(slot, WorkPixelBits(kWorkSource));
    if (outRect) DeviceRectToRect(device, outRect);
    if (outBitsPerPixel) *outBitsPerPixel = bitsPerPixel;
    return bitsPerPixel;
}

int32_t PixelBitsRowBytes(PixelBits* bits) {
    CoordRect rect{};
    int16_t bitsPerPixel = 0;
    GetPixelBitsRect(bits, &rect, &bitsPerPixel);
    return (rect.right - rect.left) * bitsPerPixel / 8;
}

int32_t CopyPixelBitsRowBytes(PixelBits* source, PixelBits* out) {
    if (source && out) *out = *source;
    return PixelBitsRowBytes(source);
}

PixelBits* FloodFillMask(PixelBits* colorBits, PixelBits* oneBitBits, intptr_t, intptr_t, int32_t point) {
    CoordRect rect{};
    int16_t depth = 0;
    GetPixelBitsRect(colorBits, &rect, &depth);
    POINT seed;
    PackedPointToDevice(point, &seed);
    PixelBits* source = BorrowDcSlot(colorBits, WorkPixelBits(kWorkSource));
    PixelBits* target = BorrowDcSlot(oneBitBits, WorkPixelBits(kWorkDestination));
    if (source && target && source->dc && target->dc) {
        int width = rect.right - rect.left;
        int height = rect.bottom - rect.top;
        COLORREF background = MatchingBackground(GetPixel(source->dc, seed.x, seed.y));
        COLORREF saved = SetBkColor(source->dc, background);
        BitBlt(target->dc, 0, 0, width, height, source->dc, 0, 0, SRCCOPY);
        SetBkColor(source->dc, saved);
        FloodFillAt(target, seed);
        // NOT (S XOR D): pixels outside the filled area whiten, those in it
        // keep the pattern.
        saved = SetBkColor(source->dc, background);
        BitBlt(target->dc, 0, 0, width, height, source->dc, 0, 0, 0x990066);
        SetBkColor(source->dc, saved);
    }
    ReturnDcSlot(source, WorkPixelBits(kWorkSource));
    ReturnDcSlot(target, WorkPixelBits(kWorkDestination));
    return target;
}

PixelBits* FloodFillMaskForLayer(PixelBits* colorBits, PixelBits* oneBitBits, intptr_t ignored1, intptr_t ignored2,
                                 int32_t point, intptr_t, intptr_t) {
    return FloodFillMask(colorBits, oneBitBits, ignored1, ignored2, point);
}
