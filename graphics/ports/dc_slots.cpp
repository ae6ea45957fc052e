// graphics/ports/dc_slots.cpp: the three work records and the sixteen DC slots
// through which bitmaps without a DC of their own are read and written.
// GDI device contexts are scarce, so bitmaps keep none: a transfer borrows a
// slot, which selects the bitmap into a work record's DC, and returns it
// before it ends. The system's own paths hold at most three at once.
#include "core/memory/verify.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/ports/device_mapping.h"
#include "graphics/ports/port.h"

namespace {

struct DcSlot {
    PixelBits bits;
    bool isInUse;
};

PixelBits workRecords[kWorkRecordCount]{};
DcSlot slots[kDcSlotCount]{};

}  // namespace

PixelBits* WorkPixelBits(int which) {
    QRV_VERIFY(which >= 0 && which < kWorkRecordCount);
    return &workRecords[which];
}

void AttachWorkDCs() {
    for (PixelBits& work : workRecords) AttachMemoryDC(&work);
    for (DcSlot& slot : slots) slot = DcSlot{};
}

void ReleaseWorkDCs() {
    for (PixelBits& work : workRecords) {
        ReleaseMemoryDC(&work);
        work = PixelBits{};
    }
}

PixelBits* BorrowDcSlot(PixelBits* bits, PixelBits* work) {
    if (!bits || !bits->bitmap || bits->dc) return bits;
    for (DcSlot& slot : slots) {
        if (slot.isInUse) continue;
        slot.isInUse = true;
        slot.bits = *work;
        slot.bits.bitmap = bits->bitmap;
        SelectPixelBits(&slot.bits);
        return &slot.bits;
    }
    // Every path returns its slots before it ends, but a plug-in may hold
    // some across calls: the transfer that finds none fails, the program goes on.
    return nullptr;
}

void ReturnDcSlot(PixelBits* slot, PixelBits* work) {
    if (!slot) return;
    if (work && slot->dc != work->dc) return;
    DeselectPixelBits(slot);
    for (DcSlot& entry : slots) {
        if (&entry.bits == slot) {
            entry.isInUse = false;
            entry.bits.bitmap = nullptr;
        }
    }
}

int DcSlotsInUse() {
    int count = 0;
    for (const DcSlot& slot : slots) count += slot.isInUse ? 1 : 0;
    return count;
}
