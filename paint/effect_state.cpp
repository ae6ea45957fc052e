// paint/effect_state.cpp: the state handle of the built-in effects and the
// time arithmetic they share.
//   OFFSET  SIZE  FIELD
//      0      2   word 1: the duration D, ms
//      2      2   word 2
//      4      2   word 3: the time unit, ms
//      6      2   word 4
//      8      2   word 5
// What words 2, 4 and 5 hold depends on the effect; see each one's file. An
// effect's picture changes only when elapsed / unit does, so the redraw
// steps it once a unit.
#include <algorithm>
#include <cstring>

#include "paint/paint_internal.h"

int32_t ClampEffectDuration(int32_t durationMs) {
    return std::clamp(durationMs, kShortestEffectMs, kLongestEffectMs);
}

bool IsIgnoredOperation(intptr_t operation) { return (static_cast<uintptr_t>(operation) >> 16) != 0; }

void NewEffectState(Handle* slot, int16_t word1, int16_t word2, int16_t word3, int16_t word4, int16_t word5) {
    if (slot == nullptr) return;
    Handle state = AllocateClearedHandle(kEffectStateBytes);
    *slot = state;
    if (state == nullptr) return;
    const int16_t words[5] = {word1, word2, word3, word4, word5};
    std::memcpy(HandleData(state), words, sizeof words);
}

int16_t EffectStateWord(Handle* slot, int index) {
    if (slot == nullptr || *slot == nullptr || index < 1 || index > 5) return 0;
    int16_t word = 0;
    std::memcpy(&word, static_cast<const uint8_t*>(HandleData(*slot)) + 2 * (index - 1), sizeof word);
    return word;
}

bool HasEffectState(Handle* slot) { return slot != nullptr && *slot != nullptr; }

void FreeEffectState(Handle* slot) {
    if (slot == nullptr || *slot == nullptr) return;
    FreeHandle(*slot);
    *slot = nullptr;
}

int32_t ElapsedMs(Handle* slot, intptr_t remainingMs) {
    const int64_t elapsed = static_cast<int64_t>(EffectStateWord(slot, 1)) - static_cast<int32_t>(remainingMs);
    return static_cast<int32_t>(std::clamp<int64_t>(elapsed, 0, INT32_MAX));
}

int32_t NextEffectPictureMs(EffectHandler handler, Handle* slot, int32_t elapsedMs) {
    const bool isPacedByUnit = handler == DissolveEffect || handler == IrisEffect || handler == WipeEffect ||
                               handler == ScrollEffect || handler == BlindsEffect;
    if (!isPacedByUnit || !HasEffectState(slot)) return elapsedMs + 1;
    const int32_t unitMs = std::max<int32_t>(1, EffectStateWord(slot, 3));
    return (std::max(elapsedMs, 0) / unitMs + 1) * unitMs;
}
