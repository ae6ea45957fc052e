// graphics/transfer/pixel_bits_bitmaps.cpp: the GDI bitmaps of PixelBits: made white
// and tracked, resized, copied, deleted; and the entries that move a
// PixelBits' rows out to a handle and back in.
#include <algorithm>

#include "graphics/transfer/bit_transfer.h"
#include "graphics/transfer/bitmap_copy.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/gdi_tracking.h"

namespace {

// Creates, replaces, copies and deletes the bitmap behind a PixelBits and passes its rows to and
// from handles. New bitmaps start white and are put on the tracking list, and deletion takes them
// out of the DC and off that list first. Because GDI lets a bitmap be selected into only one DC at
// a time, copies deselect the source, work through two temporary memory DCs and then restore the
// selection. The row entries borrow a DC slot around ReadDibRows or WriteDibRows and return it
// afterwards.
int32_t Width(const CoordRect& rect) { return rect.right - rect.left; }
int32_t Height(const CoordRect& rect) { return rect.bottom - rect.top; }

// Paints a bitmap white through a memory DC of its own.
void WhitenBitmap(HBITMAP bitmap, int32_t width, int32_t height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(dc, bitmap);
    PatBlt(dc, 0, 0, width, height, WHITENESS);
    SelectObject(dc, previous);
    DeleteDC(dc);
}

// The screen's bits per pixel, through an information context.
int16_t ScreenBitsPerPixel() {
    HDC screen = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL) * GetDeviceCaps(screen, PLANES);
    DeleteDC(screen);
    return static_cast<int16_t>(bits);
}

}  // namespace

// A bitmap answers with its own size and depth. Without one the rectangle is empty and only a
// depth is reported.
int16_t GetPixelBitsInfo(const PixelBits* bits, RECT* deviceRect, int16_t* bitsPerPixel) {
    int16_t answer = 0;
    RECT rect{0, 0, 0, 0};
    if (bits != nullptr && bits->bitmap != nullptr) {
        BITMAP info{};
        GetObject(bits->bitmap, sizeof info, &info);
        rect = RECT{0, 0, info.bmWidth, info.bmHeight};
        answer = static_cast<int16_t>(info.bmPlanes * info.bmBitsPixel);
    } else {
        // The current port's DC is consulted only when bits itself is null; a record without a DC
        // goes on to the screen's depth.
        HDC dc = bits != nullptr ? bits->dc : (CurrentPort() != nullptr ? CurrentPort()->dc : nullptr);
        answer = dc != nullptr ? static_cast<int16_t>(GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES))
                               : ScreenBitsPerPixel();
    }
    if (deviceRect != nullptr) *deviceRect = rect;
    if (bitsPerPixel != nullptr) *bitsPerPixel = answer;
    return answer;
}

HBITMAP CreatePixelBitsBitmap(const CoordRect& rect, int16_t bitsPerPixel) {
    const int32_t width = std::max(Width(rect), 0);
    const int32_t height = std::max(Height(rect), 0);
    HBITMAP bitmap = nullptr;
    if (bitsPerPixel == 1) {
        bitmap = CreateBitmap(width, height, 1, 1, nullptr);
    } else {
        // Any depth other than 1 gives a bitmap of the screen's own format, whatever number was
        // asked for. A fresh memory DC could not stand in here, since bitmaps compatible with it
        // are monochrome.
        HDC screen = CreateDC("DISPLAY", nullptr, nullptr, nullptr);
        bitmap = CreateCompatibleBitmap(screen, width, height);
        DeleteDC(screen);
    }
    if (bitmap == nullptr) return nullptr;
    WhitenBitmap(bitmap, width, height);
    TrackBitmap(bitmap);
    return bitmap;
}

void WhitenDCArea(const PixelBits* bits, const CoordRect& rect) {
    if (bits == nullptr || bits->dc == nullptr) return;
    PatBlt(bits->dc, 0, 0, Width(rect), Height(rect), WHITENESS);
}

void DeletePixelBitsBitmap(PixelBits* bits) {
    if (bits == nullptr || bits->bitmap == nullptr) return;
    // Deselecting comes first because GDI will not delete a selected bitmap, and untracking comes
    // before the handle becomes invalid and can be reused.
    DeselectPixelBits(bits);
    UntrackBitmap(bits->bitmap);
    DeleteObject(bits->bitmap);
    bits->bitmap = nullptr;
}

void ReleasePixelBitsBitmap(PixelBits* bits) {
    if (bits == nullptr) return;
    DeletePixelBitsBitmap(bits);
    // The DC is only let go of here, not deleted.
    bits->dc = nullptr;
    bits->bounds = CoordRect{};
}

void ResizePixelBitsBitmap(PixelBits* bits, const CoordRect& rect, bool keep, int16_t bitsPerPixel) {
    if (bits == nullptr) return;
    // The bitmap has rect's device size in the source work record's DC,
    // which scales by the printer's resolution while the current port prints.
    HDC work = WorkPixelBits(kWorkSource)->dc;
    RECT device{rect.left, rect.top, rect.right, rect.bottom};
    ScaleRectToDevice(work, &device);
    // CoordRect takes bottom before right, so height precedes width. Its fields are 16-bit, hence
    // the clamp to 0 through 32767.
    const CoordRect deviceRect{0, 0, static_cast<int16_t>(std::clamp<LONG>(device.bottom - device.top, 0, 32767)),
                               static_cast<int16_t>(std::clamp<LONG>(device.right - device.left, 0, 32767))};
    HBITMAP bitmap = CreatePixelBitsBitmap(deviceRect, bitsPerPixel);
    // The new bitmap is made before the old one is touched, so a failure leaves the record as it
    // was.
    if (bitmap == nullptr) return;
    // Must be read before any deselect, which clears previousBitmap and would make the answer
    // false.
    const bool wasSelected = PixelBitsSelected(bits);
    if (keep && bits->bitmap != nullptr) {
        DeselectPixelBits(bits);
        // This is a reference into the record, so bounds may be replaced only after the copy has
        // used the old corner.
        const CoordRect& old = bits->bounds;
        const int32_t left = std::max(old.left, rect.left);
        const int32_t top = std::max(old.top, rect.top);
        const int32_t right = std::min(old.right, rect.right);
        const int32_t bottom = std::min(old.bottom, rect.bottom);
        if (left < right && top < bottom) {
            // Offsets and the overlap in device units, as both bitmaps hold them.
            RECT overlap{left, top, right, bottom};
            ScaleRectToDevice(work, &overlap);
            POINT into{rect.left, rect.top};
            POINT from0{old.left, old.top};
            ScaleToDevice(work, &into);
            ScaleToDevice(work, &from0);
            HDC from = CreateCompatibleDC(nullptr);
            HDC to = CreateCompatibleDC(nullptr);
            HBITMAP fromPrevious = SelectObject(from, bits->bitmap);
            HBITMAP toPrevious = SelectObject(to, bitmap);
            // Each side subtracts its own corner. At a scale of 1, old columns 10 to 50 and new
            // columns 30 to 80 overlap at 30 to 50, so 20 columns move from x 20 to x 0. The rest
            // of the new bitmap stays white.
            BitBlt(to, overlap.left - into.x, overlap.top - into.y, overlap.right - overlap.left,
                   overlap.bottom - overlap.top, from, overlap.left - from0.x, overlap.top - from0.y, SRCCOPY);
            SelectObject(from, fromPrevious);
            SelectObject(to, toPrevious);
            DeleteDC(from);
            DeleteDC(to);
        }
    }
    DeletePixelBitsBitmap(bits);
    bits->bitmap = bitmap;
    bits->bounds = rect;
    if (wasSelected) SelectPixelBits(bits);
}

void WhitenPixelBits(PixelBits* bits, const CoordRect& rect) {
    if (bits == nullptr || bits->bitmap == nullptr) return;
    PixelBits* slot = BorrowDcSlot(bits, WorkPixelBits(kWorkSource));
    if (slot == nullptr || slot->dc == nullptr) return;
    POINT origin{0, 0};
    // PatBlt takes logical coordinates, so the fill starts at the window origin, which
    // SelectPixelBits sets to the bounds' corner, rather than at 0, 0.
    GetWindowOrgEx(slot->dc, &origin);
    PatBlt(slot->dc, origin.x, origin.y, Width(rect), Height(rect), WHITENESS);
    ReturnDcSlot(slot, WorkPixelBits(kWorkSource));
}

void CopyPixelBitsBitmap(PixelBits* source, PixelBits* destination, intptr_t) {
    if (source == nullptr || source->bitmap == nullptr || destination == nullptr) return;
    BITMAP info{};
    GetObject(source->bitmap, sizeof info, &info);
    // This has to come before the destination's bitmap is deleted, or a record copied onto itself
    // would lose its pixels.
    if (source == destination) {
        // The bitmap copied onto itself changes no pixel.
        return;
    }
    DeletePixelBitsBitmap(destination);
    HBITMAP copy = CreateBitmap(info.bmWidth, info.bmHeight, info.bmPlanes, info.bmBitsPixel, nullptr);
    if (copy == nullptr) return;
    TrackBitmap(copy);
    const bool sourceSelected = PixelBitsSelected(source);
    DeselectPixelBits(source);
    HDC from = CreateCompatibleDC(nullptr);
    HDC to = CreateCompatibleDC(nullptr);
    HBITMAP fromPrevious = SelectObject(from, source->bitmap);
    HBITMAP toPrevious = SelectObject(to, copy);
    BitBlt(to, 0, 0, info.bmWidth, info.bmHeight, from, 0, 0, SRCCOPY);
    SelectObject(from, fromPrevious);
    SelectObject(to, toPrevious);
    DeleteDC(from);
    DeleteDC(to);
    if (sourceSelected) SelectPixelBits(source);
    destination->base = source->base;
    destination->rowWidth = source->rowWidth;
    destination->bounds = source->bounds;
    destination->bitmap = copy;
    // The copy is selected whether or not the destination had a bitmap selected before; a
    // destination without a DC just keeps the bitmap unselected.
    SelectPixelBits(destination);
}

// Judged from the record alone, without asking GDI: SelectPixelBits stores the replaced bitmap and
// DeselectPixelBits clears it, so those two must do the selecting for this to hold.
bool PixelBitsSelected(const PixelBits* bits) {
    return bits != nullptr && bits->dc != nullptr && bits->bitmap != nullptr && bits->previousBitmap != nullptr;
}

int32_t DumpPixelBitsRows(PixelBits* bits, Handle handle, int16_t bitsPerPixel, const CoordRect& rect,
                          int32_t offset, intptr_t) {
    if (bits == nullptr || bits->bitmap == nullptr || Width(rect) <= 0) return 0;
    PixelBits* slot = BorrowDcSlot(bits, WorkPixelBits(kWorkSource));
    // Only rect's size counts; reading starts at the bitmap's own top-left corner.
    ReadDibRows(slot, handle, offset, RECT{0, 0, Width(rect), Height(rect)}, bitsPerPixel);
    ReturnDcSlot(slot, WorkPixelBits(kWorkSource));
    // Answers the size of the whole block, including the part before offset, taken after the read
    // because 16-bit rows may have shrunk it.
    return HandleSize(handle);
}

void StoreRowsIntoPixelBits(Handle handle, PixelBits* bits, const CoordRect& rect, intptr_t, int16_t bitsPerPixel,
                            int32_t offset) {
    if (bits == nullptr) return;
    // The old pixels are not kept, since the rows written next supply the picture.
    ResizePixelBitsBitmap(bits, rect, false, bitsPerPixel);
    if (bits->bitmap == nullptr) return;
    PixelBits* slot = BorrowDcSlot(bits, WorkPixelBits(kWorkDestination));
    WriteDibRows(handle, offset, slot, RECT{0, 0, Width(rect), Height(rect)}, bitsPerPixel);
    ReturnDcSlot(slot, WorkPixelBits(kWorkDestination));
}
