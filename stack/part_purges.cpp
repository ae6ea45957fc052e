// stack/part_purges.cpp: open cards and backgrounds nothing holds are
// disposed, on a timer and when memory runs short. A part whose last save
// failed stays, so that a purge never loses its changes.
#include <cstdint>

#include "core/numbers/ticks.h"
#include "stack/stack_internal.h"

namespace {

uint32_t gLastPurgeTicks = 0;
constexpr int32_t kBytesPerPart = 512;

bool CardMayGo(ObjectHandle card) {
    return IsLiveObject(card) && card != CurrentCardPart() && CardOf(card)->saveFailed == 0 &&
           Send(card, msgIsInUse) == 0;
}

bool BackgroundMayGo(ObjectHandle background) {
    return IsLiveObject(background) && background != CurrentBackgroundPart() &&
           BackgroundOf(background)->saveFailed == 0 && Send(background, msgIsInUse) == 0;
}

// Cards neither current, in use nor cached, then the backgrounds left
// without an open card.
void DisposeIdleParts() {
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        if (CardMayGo(card) && !IsCardCached(card)) Send(card, msgDispose);
    }
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        ObjectHandle background = OpenBackgroundBySlot(slot);
        if (BackgroundMayGo(background)) Send(background, msgDispose);
    }
}

void PurgeService(uint8_t force) { PurgeOpenParts(force != 0); }
int32_t MemoryService(int32_t bytesNeeded, intptr_t) { return PurgePartsToFree(bytesNeeded); }

}  // namespace

void PurgeOpenParts(bool force) {
    const uint32_t now = CurrentTicks();
    const auto passed = static_cast<int32_t>(now - gLastPurgeTicks);
    if (!force && passed < 180) return;
    DisposeIdleParts();
    gLastPurgeTicks = now;
}

// The cards the cache let go are disposed by the go that dropped them, so
// the open lists stay the size of the cache however long the walk.
void PurgePartsAfterGo() { DisposeIdleParts(); }

int32_t PurgePartsToFree(int32_t wanted) {
    int32_t freed = 0;
    for (int32_t slot = 0; slot < OpenCardSlotCount() && freed < wanted; ++slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        if (!CardMayGo(card) || CardCacheIsLocked(card)) continue;
        CardCacheUnload(card);
        Send(card, msgDispose);
        freed += kBytesPerPart;
    }
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount() && freed < wanted; ++slot) {
        ObjectHandle background = OpenBackgroundBySlot(slot);
        if (!BackgroundMayGo(background)) continue;
        Send(background, msgDispose);
        freed += kBytesPerPart;
    }
    return freed;
}

void ResetPartPurges() { gLastPurgeTicks = 0; }

void InstallPartPurgeServices() {
    InstallStackServices(StackServices{.purgeUnusedParts = PurgeService, .purgePartsForMemory = MemoryService});
}
