// paint/dissolve_effect.cpp: "dissolve" and "pixeldissolve". The area is
// copied through the dither patterns, each of which holds the pixels of the
// one before, so that after k units of S ms k sixteenths of every 8 x 8
// cell show the new picture. State: word 1 D, word 2 the 17 units, word 3
// S = D / 17 (at least 1).
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

constexpr int16_t kDissolveUnits = kDitherPatternCount;

bool IsBlank(const Pattern8& pattern) {
    return std::all_of(std::begin(pattern.rows), std::end(pattern.rows), [](uint8_t row) { return row == 0; });
}

intptr_t DissolveStep(Handle world, const CoordRect& area, Handle* slot, intptr_t remainingMs) {
    const int32_t unitMs = std::max<int32_t>(1, EffectStateWord(slot, 3));
    const int32_t k = std::min<int32_t>(kDissolveUnits, ElapsedMs(slot, remainingMs) / unitMs);
    if (k >= kDissolveUnits || !HasEffectState(slot)) {
        CopyWorldRect(world, area);
        return 1;
    }
    Pattern8 pattern{};
    PatternFromList(pattern.rows, kDitherPatternListId, static_cast<int16_t>(k + 1));
    if (world != nullptr && !RectIsEmpty(area) && !IsBlank(pattern)) DrawOffscreenWorldMasked(world, &area, &pattern);
    return 0;
}

}  // namespace

intptr_t DissolveEffect(intptr_t, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t, intptr_t operation,
                        intptr_t time) {
    if (IsIgnoredOperation(operation)) return 0;
    auto* slot = reinterpret_cast<Handle*>(stateSlot);
    switch (operation) {
    case kEffectSetUp: {
        const int32_t duration = ClampEffectDuration(static_cast<int32_t>(time));
        NewEffectState(slot, static_cast<int16_t>(duration), kDissolveUnits,
                       static_cast<int16_t>(std::max<int32_t>(1, duration / kDissolveUnits)), 0, 0);
        return 0;
    }
    case kEffectStep:
        if (area == 0) return 1;
        return DissolveStep(reinterpret_cast<Handle>(world), *reinterpret_cast<const CoordRect*>(area), slot, time);
    case kEffectEnd:
        FreeEffectState(slot);
        return 0;
    default:
        return 0;  // no direction words
    }
}
