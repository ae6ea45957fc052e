// stack/open_parts_saving.cpp: every changed open part saved, each open
// stack's share in one commit. A failed commit takes back every save of its
// batch, so the parts saved in it are marked changed again: the next save
// writes them once more instead of taking them for saved.
#include <cstdint>
#include <vector>

#include "stack/stack_internal.h"

namespace {

struct StackBatch {
    ObjectHandle stack;
    RecordStoreHandle store;
};

// Saves the part; a part that was changed is remembered with its stack.
void SavePart(ObjectHandle part, std::vector<ObjectHandle>& saved) {
    const bool changed = Send(part, msgGetModified) != 0;
    Send(part, msgSaveToStack);
    if (changed && Send(part, msgGetModified) == 0) saved.push_back(part);
}

}  // namespace

void SaveOpenPartsInOneCommit() {
    std::vector<StackBatch> batches;
    for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack == nullptr || StackOf(stack)->fileOpen == 0 || StackOf(stack)->store == nullptr) continue;
        if (StoreBeginBatch(StackOf(stack)->store) == kNoError) batches.push_back({stack, StackOf(stack)->store});
    }
    std::vector<ObjectHandle> saved;
    for (int16_t number = 0; number < OpenStackSlotCount(); ++number) {
        ObjectHandle stack = StackSlot(number);
        if (stack != nullptr) SavePart(stack, saved);
    }
    for (int32_t slot = 0; slot < OpenBackgroundSlotCount(); ++slot) {
        ObjectHandle background = OpenBackgroundBySlot(slot);
        if (IsLiveObject(background)) SavePart(background, saved);
    }
    for (int32_t slot = 0; slot < OpenCardSlotCount(); ++slot) {
        ObjectHandle card = OpenCardBySlot(slot);
        if (IsLiveObject(card)) SavePart(card, saved);
    }
    for (const StackBatch& batch : batches) {
        // A stack that closed on the way has committed what it held.
        if (!IsLiveObject(batch.stack) || StackOf(batch.stack)->store != batch.store) continue;
        ErrorCode failedInside = kNoError;
        const ErrorCode committed = StoreEndBatch(batch.store, &failedInside);
        if (committed == kNoError && failedInside == kNoError) continue;
        for (ObjectHandle part : saved) {
            if (!IsLiveObject(part)) continue;
            const bool ofStack = part == batch.stack || StackSlot(HeaderOf(part)->stackNumber) == batch.stack;
            if (ofStack) Send(part, msgSetModified, 1);
        }
        // A part's own failure was told when it happened; a failed commit
        // is the stack's.
        if (committed != kNoError) {
            uint8_t text[256];
            ComposeSaveFailureText(batch.stack, committed, text);
            ReportSaveFailureText(text);
        }
    }
}
