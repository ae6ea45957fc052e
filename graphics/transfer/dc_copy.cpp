// graphics/transfer/dc_copy.cpp: copies of rectangles between the DCs of two
// PixelBits: equal sizes by BitBlt, others stretched; through the pen
// pattern for transfer mode 3210; to monochrome printers through a DIB or
// an ordered dither.
#include <algorithm>
#include <vector>

#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/colors/color.h"
#include "graphics/ports/device_mapping.h"
#include "platform/kernel/kernel.h"

namespace {

// Both ends count, so 32 and 39 pass and 31 and 40 do not. The value is unsigned: a negative mode
// cast to DWORD becomes a huge number and falls outside the range.
bool IsArithmetic(DWORD operation) {
    return operation >= kFirstArithmeticMode && operation <= kLastArithmeticMode;
}

// Arithmetic codes that reach GDI become plain copies.
DWORD RasterOperation(DWORD operation) { return IsArithmetic(operation) ? SRCCOPY : operation; }

// The sign is kept, so left 10 and right 42 give 32 while swapped edges give -32. GDI's stretching
// calls take a negative extent as a mirrored one.
int32_t Width(const RECT& rect) { return rect.right - rect.left; }
int32_t Height(const RECT& rect) { return rect.bottom - rect.top; }

// Sets the window origins of a copy and puts them back when it ends.
class CopyOrigins {
public:
    // Null bounds leave a null handle in the member, which tells both the constructor and the
    // destructor to leave that DC's origin alone.
    CopyOrigins(HDC source, HDC destination, const CoordRect* sourceBounds, const CoordRect* destinationBounds)
        : source_(sourceBounds != nullptr ? source : nullptr),
          destination_(destinationBounds != nullptr ? destination : nullptr) {
        // With the window origin at the bounds' corner, owner coordinates address the bitmap
        // directly: with bounds starting at 100, x = 130 lands 30 units from the left edge. GDI
        // hands back the old origin in the last argument.
        if (source_ != nullptr) SetWindowOrgEx(source_, sourceBounds->left, sourceBounds->top, &sourceSaved_);
        if (destination_ != nullptr) {
            POINT origin{destinationBounds->left, destinationBounds->top};
            // The destination rectangle is already in device units, so its origin has to be scaled
            // to match. The source origin is used as it stands.
            ScaleToDevice(destination_, &origin);
            SetWindowOrgEx(destination_, origin.x, origin.y, &destinationSaved_);
        }
    }
    // Runs on whichever return ends the copy, so the early returns in the callers need no clean-up
    // of their own.
    ~CopyOrigins() {
        if (source_ != nullptr) SetWindowOrgEx(source_, sourceSaved_.x, sourceSaved_.y, nullptr);
        if (destination_ != nullptr) SetWindowOrgEx(destination_, destinationSaved_.x, destinationSaved_.y, nullptr);
    }
    // A copied object would put the saved origins back a second time, possibly in the middle of
    // another transfer.
    CopyOrigins(const CopyOrigins&) = delete;
    CopyOrigins& operator=(const CopyOrigins&) = delete;

private:
    HDC source_;
    HDC destination_;
    POINT sourceSaved_{};
    POINT destinationSaved_{};
};

// The brush still belongs to the port: callers select it and deselect it again but must not delete
// it. Null when there is no current port.
HBRUSH CurrentPatternBrush() {
    GraphicsPort* port = CurrentPort();
    return port != nullptr ? port->patternBrush : nullptr;
}

// The pen pattern lies from the rectangle's top-left corner: the copy is
// made in a temporary bitmap whose brush origin is that corner.
BOOL PatternMaskedCopy(HDC source, HDC destination, const RECT& sourceRect, const RECT& destinationRect) {
    const int32_t width = Width(destinationRect);
    const int32_t height = Height(destinationRect);
    HDC work = CreateCompatibleDC(destination);
    // Made compatible with the destination, not with the work DC: a new memory DC holds a one-bit
    // bitmap, and a bitmap matched to it would lose the colours.
    HBITMAP bitmap = CreateCompatibleBitmap(destination, width, height);
    HBITMAP previousBitmap = SelectObject(work, bitmap);
    // The masked operation reads the destination as well as the source, so the destination's
    // pixels must be in the work bitmap before the source is combined with them.
    BitBlt(work, 0, 0, width, height, destination, destinationRect.left, destinationRect.top, SRCCOPY);
    HBRUSH brush = CurrentPatternBrush();
    // Without a pattern brush the new DC keeps its default white one. White counts as pattern 1
    // throughout, so the destination's pixels come back unchanged.
    HBRUSH previousBrush = brush != nullptr ? SelectObject(work, brush) : nullptr;
    BitBlt(work, 0, 0, width, height, source, sourceRect.left, sourceRect.top, kPatternMaskedCopy);
    if (brush != nullptr) SelectObject(work, previousBrush);
    const BOOL answer = BitBlt(destination, destinationRect.left, destinationRect.top, width, height, work, 0, 0,
                               SRCCOPY);
    // GDI does not delete a bitmap while it is selected in a DC, so the old one goes back in
    // first.
    SelectObject(work, previousBitmap);
    DeleteObject(bitmap);
    DeleteDC(work);
    return answer;
}

// Takes the copies whose two sizes differ. Here the pattern brush is selected straight into the
// destination DC, without the temporary bitmap of PatternMaskedCopy.
BOOL StretchedCopy(PixelBits* source, PixelBits* destination, const RECT& sourceRect, const RECT& destinationRect,
                   int16_t sourceBits, DWORD operation) {
    HDC to = destination->dc;
    HBRUSH previousBrush = nullptr;
    HBRUSH brush = operation == kPatternMaskedCopy ? CurrentPatternBrush() : nullptr;
    if (brush != nullptr) previousBrush = SelectObject(to, brush);
    GraphicsPort* port = CurrentPort();
    // True when a colour source goes to a one-bit destination that is the current port's own DC
    // and the port has a device. Other one-bit destinations, such as memory bitmaps, take the
    // plain StretchBlt below.
    const bool toPrinter = GetPixelBitsInfo(destination, nullptr, nullptr) == 1 && sourceBits > 1 &&
                           port != nullptr && to == port->dc && port->device != nullptr;
    BOOL answer;
    if (toPrinter && GetDeviceCaps(port->device, TECHNOLOGY) == DT_RASPRINTER) {
        answer = StretchAsDibToPrinter(to, destinationRect.left, destinationRect.top, Width(destinationRect),
                                       Height(destinationRect), source->dc, sourceRect.left, sourceRect.top,
                                       Width(sourceRect), Height(sourceRect), operation);
    } else if (toPrinter) {
        answer = DitherToMonochromeDevice(to, destinationRect.left, destinationRect.top, Width(destinationRect),
                                          Height(destinationRect), source->dc, sourceRect.left, sourceRect.top,
                                          Width(sourceRect), Height(sourceRect), operation);
    } else {
        answer = StretchBlt(to, destinationRect.left, destinationRect.top, Width(destinationRect),
                            Height(destinationRect), source->dc, sourceRect.left, sourceRect.top, Width(sourceRect),
                            Height(sourceRect), RasterOperation(operation));
    }
    if (brush != nullptr) SelectObject(to, previousBrush);
    return answer;
}

bool SameSize(const RECT& a, const RECT& b) { return Width(a) == Width(b) && Height(a) == Height(b); }

}  // namespace

BOOL CopyBitsBetweenDCs(PixelBits* source, PixelBits* destination, const RECT* sourceRect,
                        const RECT* destinationRect, const CoordRect* sourceBounds,
                        const CoordRect* destinationBounds, DWORD operation) {
    if (source == nullptr || destination == nullptr || sourceRect == nullptr || destinationRect == nullptr ||
        source->dc == nullptr || destination->dc == nullptr) {
        return 0;
    }
    CopyOrigins origins(source->dc, destination->dc, sourceBounds, destinationBounds);
    // Both palettes are realized before any pixel moves, since GDI translates palette colours
    // between the DCs during the copy.
    RealizePaletteInDC(source->dc);
    RealizePaletteInDC(destination->dc);
    const int16_t sourceBits = GetPixelBitsInfo(source, nullptr, nullptr);
    const RECT& from = *sourceRect;
    const RECT& to = *destinationRect;
    // Tested first, so the branches below can rely on equal sizes. An arithmetic mode with unequal
    // sizes is therefore stretched as a plain copy.
    if (!SameSize(from, to)) return StretchedCopy(source, destination, from, to, sourceBits, operation);
    // Combining also needs the same top-left on both sides and a source of at least 8 bits. Mode
    // 33 from (10, 10) to (10, 10) is combined; from (10, 10) to (20, 10) it ends as SRCCOPY in
    // the BitBlt below.
    if (IsArithmetic(operation) && from.left == to.left && from.top == to.top && sourceBits >= 8) {
        ApplyArithmeticMode(destination, to.left, to.top, Width(to), Height(to), source, nullptr, from.left, from.top,
                            Width(to), Height(to), static_cast<int16_t>(operation));
        return TRUE;
    }
    if (operation == kPatternMaskedCopy) return PatternMaskedCopy(source->dc, destination->dc, from, to);
    return BitBlt(destination->dc, to.left, to.top, Width(to), Height(to), source->dc, from.left, from.top,
                  RasterOperation(operation));
}

BOOL CopyBitsThroughMask(PixelBits* source, PixelBits* mask, PixelBits* destination, const RECT* sourceRect,
                         const RECT* destinationRect, const CoordRect* sourceBounds,
                         const CoordRect* destinationBounds, int16_t mode) {
    if (source == nullptr || destination == nullptr || sourceRect == nullptr || destinationRect == nullptr ||
        source->dc == nullptr || destination->dc == nullptr) {
        return 0;
    }
    CopyOrigins origins(source->dc, destination->dc, sourceBounds, destinationBounds);
    const RECT& from = *sourceRect;
    const RECT& to = *destinationRect;
    // The mask is used in this branch alone. A 32 x 32 source drawn into 64 x 64 in mode 36 skips
    // it and is stretched whole, mask ignored.
    if (IsArithmetic(static_cast<DWORD>(mode)) && SameSize(from, to)) {
        ApplyArithmeticMode(destination, to.left, to.top, Width(to), Height(to), source, mask, from.left, from.top,
                            Width(to), Height(to), mode);
        return TRUE;
    }
    return StretchBlt(destination->dc, to.left, to.top, Width(to), Height(to), source->dc, from.left, from.top,
                      Width(from), Height(from), SRCCOPY);
}

BOOL StretchAsDibToPrinter(HDC printer, int x, int y, int width, int height, HDC source, int sourceX, int sourceY,
                           int sourceWidth, int sourceHeight, DWORD) {
    // The bitmap is taken out of its DC while GDI reads it.
    HBITMAP placeholder = CreateBitmap(1, 1, 1, 1, nullptr);
    // GetDIBits requires that the bitmap is not selected in a DC, so a 1 x 1 placeholder takes its
    // place until the end.
    HBITMAP bitmap = SelectObject(source, placeholder);
    BITMAP info{};
    GetObject(bitmap, sizeof info, &info);
    const int bits = info.bmPlanes * info.bmBitsPixel;
    // Entries in the colour table that follows the header; deeper bitmaps carry their colours in
    // the pixels and need none.
    const int colors = bits == 1 ? 2 : bits == 4 ? 16 : bits == 8 ? 256 : 0;
    // DIB rows are padded to 4 bytes: 101 pixels of 8 bits are 808 bits, and (808 + 31) / 32 * 4
    // gives 104 bytes. The 64-bit arithmetic keeps a large bitmap from wrapping before the limit
    // test below.
    const int64_t rowBytes = (int64_t{bits} * info.bmWidth + 31) / 32 * 4;
    const int64_t bytes = 40 + 4 * colors + rowBytes * info.bmHeight;
    HGLOBAL block = bytes <= 0x7FFFFFFF ? GlobalAlloc(GMEM_MOVEABLE, static_cast<DWORD>(bytes)) : nullptr;
    auto* header = block != nullptr ? static_cast<BITMAPINFO*>(GlobalLock(block)) : nullptr;
    BOOL answer = FALSE;
    if (header != nullptr) {
        header->bmiHeader = BITMAPINFOHEADER{};
        header->bmiHeader.biSize = 40;
        header->bmiHeader.biWidth = info.bmWidth;
        // A positive height makes the rows bottom-up, hence the turned source position in
        // StretchDIBits: 50 rows from row 20 of a 200-row bitmap start at 200 - 20 - 50 = 130.
        header->bmiHeader.biHeight = info.bmHeight;
        header->bmiHeader.biPlanes = info.bmPlanes;
        header->bmiHeader.biBitCount = static_cast<WORD>(bits);
        // Pixels start after the header and the colour table, at 40 + 4 * 256 = 1064 for 8 bits.
        uint8_t* rows = reinterpret_cast<uint8_t*>(header) + 40 + 4 * colors;
        GetDIBits(source, bitmap, 0, info.bmHeight, rows, header, DIB_RGB_COLORS);
        const int horizontalMm = GetDeviceCaps(printer, HORZSIZE);
        const int verticalMm = GetDeviceCaps(printer, VERTSIZE);
        // Dots per metre from dots and millimetres: 4800 dots over 203 mm give 23645. A device
        // that reports no size leaves the field 0 and avoids a division by zero.
        if (horizontalMm > 0) header->bmiHeader.biXPelsPerMeter = GetDeviceCaps(printer, HORZRES) * 1000 / horizontalMm;
        if (verticalMm > 0) header->bmiHeader.biYPelsPerMeter = GetDeviceCaps(printer, VERTRES) * 1000 / verticalMm;
        // DIB rows count from the bottom.
        StretchDIBits(printer, x, y, width, height, sourceX, info.bmHeight - sourceY - sourceHeight, sourceWidth,
                      sourceHeight, rows, header, DIB_RGB_COLORS, SRCCOPY);
        GlobalUnlock(block);
        answer = TRUE;
    }
    // Also reached when the block was allocated but could not be locked.
    if (block != nullptr) GlobalFree(block);
    // The caller's bitmap must be back in its DC before the placeholder, now deselected, can be
    // deleted.
    SelectObject(source, bitmap);
    DeleteObject(placeholder);
    return answer;
}

int16_t DitherLevel(COLORREF color) {
    // The three weights add up to 1/16, which brings 0 to 255 down to 0 to 15: a grey of 100 gives
    // 6.25 and so level 6, white gives 15.94 and so 15.
    const double level = GetRValue(color) * 0.006875 + GetGValue(color) * 0.036875 + GetBValue(color) * 0.01875;
    return static_cast<int16_t>(std::clamp(static_cast<int>(level), 0, 15));
}

// Turns each source pixel into a 4 x 4 cell of black and white dots in a one-bit bitmap four times
// the size, then stretches that onto the destination. The bitmap is built one strip of four dot
// rows at a time, one strip per source row.
BOOL DitherToMonochromeDevice(HDC destination, int x, int y, int width, int height, HDC source, int sourceX,
                              int sourceY, int sourceWidth, int sourceHeight, DWORD operation) {
    if (sourceWidth <= 0 || sourceHeight <= 0) return FALSE;
    const int bigWidth = 4 * sourceWidth;
    HBITMAP big = CreateBitmap(bigWidth, 4 * sourceHeight, 1, 1, nullptr);
    HBITMAP strip = CreateBitmap(bigWidth, 4, 1, 1, nullptr);
    HDC bigDC = CreateCompatibleDC(destination);
    HDC stripDC = CreateCompatibleDC(destination);
    HBITMAP bigPrevious = SelectObject(bigDC, big);
    // Device rows of one-bit bitmaps are padded to 16 bits.
    const int stripRowBytes = (bigWidth + 15) / 16 * 2;
    std::vector<uint8_t> stripBits(static_cast<size_t>(stripRowBytes) * 4);
    for (int row = 0; row < sourceHeight; ++row) {
        // The cells are ORed in below, so dots left from the previous source row would show
        // through.
        std::fill(stripBits.begin(), stripBits.end(), 0);
        for (int column = 0; column < sourceWidth; ++column) {
            // Outside the source GetPixel answers CLR_INVALID, whose colour bytes are all 255, so
            // such pixels come out white.
            const uint16_t pattern = kDitherPatterns[DitherLevel(GetPixel(source, sourceX + column, sourceY + row))];
            for (int k = 0; k < 4; ++k) {
                // Row k of the cell: for level 1, pattern 0x0400, rows 0, 1 and 3 are 0 and row 2
                // is 4, a single white dot.
                const auto nibble = static_cast<uint8_t>((pattern >> (4 * k)) & 0x0F);
                uint8_t& byte = stripBits[static_cast<size_t>(k) * stripRowBytes + column / 2];
                // Two cells share a byte and the leftmost dot is the highest bit, so columns 4 and
                // 5 take the high and low halves of byte 2.
                byte = static_cast<uint8_t>(byte | (column % 2 == 0 ? nibble << 4 : nibble));
            }
        }
        SetBitmapBits(strip, static_cast<DWORD>(stripBits.size()), stripBits.data());
        // Selected just for the blit, so the strip is out of the DC whenever its bits are replaced
        // and when it is deleted.
        HBITMAP stripPrevious = SelectObject(stripDC, strip);
        BitBlt(bigDC, 0, 4 * row, bigWidth, 4, stripDC, 0, 0, SRCCOPY);
        SelectObject(stripDC, stripPrevious);
    }
    // Where the stretch shrinks the dots, this mode ORs dropped lines into the kept ones, so white
    // dots survive in preference to black.
    const int savedMode = SetStretchBltMode(destination, WHITEONBLACK);
    const BOOL answer = StretchBlt(destination, x, y, width, height, bigDC, 0, 0, bigWidth, 4 * sourceHeight,
                                   RasterOperation(operation));
    SetStretchBltMode(destination, savedMode);
    SelectObject(bigDC, bigPrevious);
    DeleteDC(bigDC);
    DeleteDC(stripDC);
    DeleteObject(big);
    DeleteObject(strip);
    return answer;
}
