// graphics/ports/gdi_tracking.cpp: the tracking block. One bit per GDI handle value
// tells which DCs, bitmaps, brushes and cursors the layer made and still
// owns, so that shutdown deletes them and palette changes reach every DC.
#include "graphics/ports/gdi_tracking.h"

#include <cstring>

#include "graphics/colors/color.h"
#include "graphics/colors/color_conversion.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/graphics_internal.h"
#include "platform/kernel/kernel.h"
#include "platform/user/user.h"

namespace {

// Null before StartGraphicsTracking and again after StopGraphicsTracking. The memory stays locked
// in between, so the pointer holds for that whole time.
GdiTrackingBlock* trackingBlock = nullptr;

bool BitIndex(uintptr_t handle, uint32_t* index) {
    // Handle 0 and values from the limit up have no bit: SetBit ignores them and GetBit answers
    // false, so such an object is not deleted at shutdown and its owner must do it.
    if (handle == 0 || handle >= static_cast<uintptr_t>(kTrackedHandleLimit)) return false;
    *index = static_cast<uint32_t>(handle);
    return true;
}

void SetBit(uint8_t* set, uintptr_t handle, bool isSet) {
    uint32_t index;
    if (!trackingBlock || !BitIndex(handle, &index)) return;
    // Handle 4660 lies in byte 582 (4660 / 8) at bit 4 (4660 % 8), so its mask is 16. Setting or
    // clearing twice changes nothing more; there is no count of owners.
    uint8_t mask = static_cast<uint8_t>(1u << (index % 8));
    if (isSet) {
        set[index / 8] |= mask;
    } else {
        set[index / 8] &= static_cast<uint8_t>(~mask);
    }
}

bool GetBit(const uint8_t* set, uintptr_t handle) {
    uint32_t index;
    if (!trackingBlock || !BitIndex(handle, &index)) return false;
    return (set[index / 8] >> (index % 8)) & 1;
}

// Calls visit(handle) for every set bit, from handle 0 up.
template <typename Visit> void ForEachBit(const uint8_t* set, Visit visit) {
    for (uint32_t byte = 0; byte < static_cast<uint32_t>(kTrackedSetBytes); ++byte) {
        // An empty byte passes over eight handles at once.
        if (!set[byte]) continue;
        for (uint32_t bit = 0; bit < 8; ++bit) {
            // The byte is read again for each bit, so visit may clear the bit of the handle it was
            // given, as DeleteTrackedObjects does. A bit set during the walk is visited only if it
            // lies further on.
            if ((set[byte] >> bit) & 1) visit(static_cast<uintptr_t>(byte * 8 + bit));
        }
    }
}

// Deletes each tracked object of a set; those GDI refuses (still selected
// somewhere) keep their bit for another try.
void DeleteTrackedObjects(uint8_t* set) {
    ForEachBit(set, [set](uintptr_t handle) {
        if (DeleteObject(HandleFromIndex<HGDIOBJ>(handle))) SetBit(set, handle, false);
    });
}

void FillHeader(BITMAPINFOHEADER* header, WORD bitCount) {
    *header = BITMAPINFOHEADER{};
    // The zeroed rest means uncompressed pixels and a full colour table for the depth. Width and
    // height stay 0 here.
    header->biSize = sizeof(BITMAPINFOHEADER);
    header->biPlanes = 1;
    header->biBitCount = bitCount;
}

// RGBQUAD keeps blue first, so the entry's components are passed in reverse order.
RGBQUAD Quad(const ColorTableEntry& entry) { return RGBQUAD{entry.blue, entry.green, entry.red, 0}; }

}  // namespace

GdiTrackingBlock* GdiTracking() { return trackingBlock; }

void StartGraphicsTracking() {
    if (!trackingBlock) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(GdiTrackingBlock));
        trackingBlock = block ? static_cast<GdiTrackingBlock*>(GlobalLock(block)) : nullptr;
        // Without a block nothing is tracked: every tracking call checks for it.
        if (!trackingBlock) return;
        // The block carries its own global handle, which StopGraphicsTracking needs to unlock and
        // free it.
        trackingBlock->block = block;
    }
    // A repeated start keeps the block but empties it. Handles tracked until then are forgotten,
    // not deleted, so this belongs before the first object is tracked.
    for (HBITMAP& handle : trackingBlock->reservedHandles) handle = nullptr;
    std::memset(trackingBlock->trackedBitmaps, 0, sizeof trackingBlock->trackedBitmaps);
    std::memset(trackingBlock->trackedBrushes, 0, sizeof trackingBlock->trackedBrushes);
    std::memset(trackingBlock->trackedDCs, 0, sizeof trackingBlock->trackedDCs);
    std::memset(trackingBlock->trackedCursors, 0, sizeof trackingBlock->trackedCursors);
    // A missing key or file gives the default 1, and with it 72 x 72.
    UINT portableFonts = GetPrivateProfileInt(kGraphicsProfileSection, kPortableFontsKey, 1, kGraphicsProfileFile);
    if (portableFonts == 1) {
        SetLogicalResolution(72, 72);
    } else if (portableFonts == 0) {
        HDC screen = GetDC(nullptr);
        // The screen's own resolution becomes the logical one: on a 96-dpi screen, 96 logical
        // units then span 300 units of a 300-dpi printer.
        SetLogicalResolution(static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSX)),
                             static_cast<int16_t>(GetDeviceCaps(screen, LOGPIXELSY)));
        ReleaseDC(nullptr, screen);
    }
    // Other values keep the resolution as it was (72 x 72 at first), so that
    // no scaling ever divides by zero.
}

void StopGraphicsTracking() {
    if (!trackingBlock) return;
    for (HBITMAP& handle : trackingBlock->reservedHandles) {
        if (!handle) continue;
        // The bit goes first, or the bitmap pass below would try to delete the same handle value a
        // second time.
        UntrackBitmap(handle);
        DeleteObject(handle);
        handle = nullptr;
    }
    ForEachBit(trackingBlock->trackedCursors,
               [](uintptr_t handle) { DestroyCursor(HandleFromIndex<HCURSOR>(handle)); });
    // GDI does not delete an object that is selected into a DC. This first pass removes the free
    // ones, and the bits left over mark what must wait until the DCs are gone.
    DeleteTrackedObjects(trackingBlock->trackedBrushes);
    DeleteTrackedObjects(trackingBlock->trackedBitmaps);
    ForEachBit(trackingBlock->trackedDCs, [](uintptr_t handle) { DeleteDC(HandleFromIndex<HDC>(handle)); });
    // What was still selected into a DC just deleted can go now.
    DeleteTrackedObjects(trackingBlock->trackedBrushes);
    DeleteTrackedObjects(trackingBlock->trackedBitmaps);
    // The handle lives inside the block, so it is copied out before the memory goes. Clearing the
    // pointer before the free turns later tracking calls into no-ops.
    HGLOBAL block = trackingBlock->block;
    trackingBlock = nullptr;
    GlobalUnlock(block);
    GlobalFree(block);
    DeleteSharedClipRegion();
}

void TrackBitmap(HBITMAP bitmap) {
    // SetBit tests the block too, but the address of the set is taken from the block before that
    // call, so the test is needed here as well.
    if (trackingBlock) SetBit(trackingBlock->trackedBitmaps, HandleIndex(bitmap), true);
}
void UntrackBitmap(HBITMAP bitmap) {
    if (trackingBlock) SetBit(trackingBlock->trackedBitmaps, HandleIndex(bitmap), false);
}
void TrackBrush(HGDIOBJ object) {
    if (trackingBlock) SetBit(trackingBlock->trackedBrushes, HandleIndex(object), true);
}
void UntrackBrush(HGDIOBJ object) {
    if (trackingBlock) SetBit(trackingBlock->trackedBrushes, HandleIndex(object), false);
}
void TrackDC(HDC dc) {
    if (trackingBlock) SetBit(trackingBlock->trackedDCs, HandleIndex(dc), true);
}
void UntrackDC(HDC dc) {
    if (trackingBlock) SetBit(trackingBlock->trackedDCs, HandleIndex(dc), false);
}
void TrackCursor(HCURSOR cursor) {
    if (trackingBlock) SetBit(trackingBlock->trackedCursors, HandleIndex(cursor), true);
}
void UntrackCursor(HCURSOR cursor) {
    if (trackingBlock) SetBit(trackingBlock->trackedCursors, HandleIndex(cursor), false);
}
bool IsTrackedBitmap(HBITMAP bitmap) {
    return trackingBlock && GetBit(trackingBlock->trackedBitmaps, HandleIndex(bitmap));
}
bool IsTrackedBrush(HGDIOBJ object) {
    return trackingBlock && GetBit(trackingBlock->trackedBrushes, HandleIndex(object));
}
bool IsTrackedDC(HDC dc) { return trackingBlock && GetBit(trackingBlock->trackedDCs, HandleIndex(dc)); }
bool IsTrackedCursor(HCURSOR cursor) {
    return trackingBlock && GetBit(trackingBlock->trackedCursors, HandleIndex(cursor));
}

void ForEachTrackedDC(void (*visit)(HDC dc, void* context), void* context) {
    if (!trackingBlock) return;
    // visit gets the DCs in ascending order of handle value and may untrack the one it was handed.
    ForEachBit(trackingBlock->trackedDCs, [&](uintptr_t handle) { visit(HandleFromIndex<HDC>(handle), context); });
}

void FillBitmapInfoTemplates(const ColorTableEntry* table16, const ColorTableEntry* table256) {
    if (!trackingBlock) return;
    // Both copies of each template get the same content.
    for (int i = 0; i < 2; ++i) {
        BitmapInfo1& one = trackingBlock->oneBit[i];
        FillHeader(&one.header, 1);
        one.colors[0] = RGBQUAD{0, 0, 0, 0};
        one.colors[1] = RGBQUAD{255, 255, 255, 0};
        FillHeader(&trackingBlock->fourBit[i].header, 4);
        FillHeader(&trackingBlock->eightBit[i].header, 8);
        FillHeader(&trackingBlock->twentyFourBit[i].header, 24);
        // A null table leaves the colours of its templates as they were, while the headers are
        // still filled.
        for (int c = 0; c < kSixteenColorEntries && table16; ++c) trackingBlock->fourBit[i].colors[c] = Quad(table16[c]);
        for (int c = 0; c < kColorTableEntries && table256; ++c) {
            trackingBlock->eightBit[i].colors[c] = Quad(table256[c]);
            trackingBlock->twentyFourBit[i].colors[c] = Quad(table256[c]);
        }
    }
}

void SetTemplateColors(const ColorTableEntry* entries, int16_t count) {
    if (!trackingBlock || !entries) return;
    for (int i = 0; i < 2; ++i) {
        // Entry 255 exists only in a full table, so a shorter one leaves the one-bit colours
        // alone. A full one makes its first and last entries the two colours.
        if (count == kColorTableEntries) {
            trackingBlock->oneBit[i].colors[0] = Quad(entries[0]);
            trackingBlock->oneBit[i].colors[1] = Quad(entries[255]);
        }
        for (int16_t c = 0; c < kSixteenColorEntries; ++c) {
            ColorRgb rgb{};
            // The 4-bit templates take the standard 16 colours whatever entries holds. Components
            // have 16 bits, and the high byte is kept: 0xFFFF becomes 255.
            StandardPaletteEntry(kPaletteStandard16, c, &rgb);
            trackingBlock->fourBit[i].colors[c] = RGBQUAD{static_cast<uint8_t>(rgb.blue >> 8),
                                                          static_cast<uint8_t>(rgb.green >> 8),
                                                          static_cast<uint8_t>(rgb.red >> 8), 0};
        }
        // A short table replaces just the front: with count 16, entries 0 to 15 change and the
        // later ones keep their colours. A count above the table's size is cut off.
        for (int c = 0; c < count && c < kColorTableEntries; ++c) {
            trackingBlock->eightBit[i].colors[c] = Quad(entries[c]);
            trackingBlock->twentyFourBit[i].colors[c] = Quad(entries[c]);
        }
    }
}
