// paint/iris_effect.cpp: "iris". "open" grows a square from the centre of the
// area; "close", or no word, closes four bands in from its edges. The radius
// grows by p pixels every 15 ms. State: word 1 D, word 2 S = D / 15 (at
// least 1), word 3 the 15 ms unit, word 4 p = max(1, (max(W, H) / 2) / S).
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

// Works out from the elapsed time how far the iris has moved and copies that part of the world on
// each step. Setup stores the timing in the state slot, steps read it until IrisStep answers 1 for
// a covered area, and the end operation frees it. The radius is computed afresh each time, so late
// steps catch up.
constexpr int16_t kIrisUnits = 15;
constexpr int16_t kIrisUnitMs = 15;

intptr_t IrisStep(Handle world, const CoordRect& area, Handle* slot, int32_t direction, intptr_t remainingMs) {
    // Without stored timing the whole area appears at once and the effect is finished.
    if (!HasEffectState(slot)) {
        CopyWorldRect(world, area);
        return 1;
    }
    const int32_t unitMs = std::max<int32_t>(1, EffectStateWord(slot, 3));
    const int32_t growth = EffectStateWord(slot, 4);
    // Only whole units count: growth 4 after 50 ms gives 3 units and radius 12.
    const int64_t radius64 = static_cast<int64_t>(growth) * (ElapsedMs(slot, remainingMs) / unitMs);
    // The cap leaves room to add the radius to coordinates without overflow.
    const auto r = static_cast<int32_t>(std::min<int64_t>(radius64, INT32_MAX / 4));
    const int32_t top = area.top, left = area.left, bottom = area.bottom, right = area.right;
    if (direction == kDirectionOpen) {
        const int32_t cv = (top + bottom) / 2;
        const int32_t ch = (left + right) / 2;
        CoordRect square{};
        RectIntersect(MakeRect(cv - r, ch - r, cv + r, ch + r), area, &square);
        CopyWorldRect(world, square);
        // An empty area is covered from the start.
        return RectsEqual(square, area) || RectIsEmpty(area) ? 1 : 0;
    }
    // The bands meet like a pinwheel: the left one takes the lower left corner, so the bottom one
    // starts r further in.
    CopyWorldRectWithin(world, MakeRect(top, left, top + r, right), area);
    CopyWorldRectWithin(world, MakeRect(top + r, left, bottom, left + r), area);
    CopyWorldRectWithin(world, MakeRect(bottom - r, left + r, bottom, right), area);
    CopyWorldRectWithin(world, MakeRect(top + r, right - r, bottom - r, right), area);
    return RectWidthOf(area) / 2 <= r || RectHeightOf(area) / 2 <= r ? 1 : 0;
}

}  // namespace

intptr_t IrisEffect(intptr_t, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time) {
    if (IsIgnoredOperation(operation)) return 0;
    auto* slot = reinterpret_cast<Handle*>(stateSlot);
    switch (operation) {
    case kEffectSetUp: {
        const int32_t duration = ClampEffectDuration(static_cast<int32_t>(time));
        const int32_t unitCount = std::max<int32_t>(1, duration / kIrisUnits);
        int32_t extent = 0;
        if (area != 0) {
            const auto* rect = reinterpret_cast<const CoordRect*>(area);
            extent = std::max(RectWidthOf(*rect), RectHeightOf(*rect));
        }
        // For 600 ms and 400 by 300 pixels, 40 units share 200 pixels, so growth is 5. The lower
        // limit keeps small areas moving.
        const int32_t growth = std::clamp<int32_t>((extent / 2) / unitCount, 1, INT16_MAX);
        NewEffectState(slot, static_cast<int16_t>(duration), static_cast<int16_t>(unitCount), kIrisUnitMs,
                       static_cast<int16_t>(growth), 0);
        return 0;
    }
    case kEffectParseDirection: {
        const auto* word = reinterpret_cast<const uint8_t*>(parameter);
        if (MatchDirectionWord(word, "open")) return kDirectionOpen;
        if (MatchDirectionWord(word, "close")) return kDirectionClose;
        // IrisStep tests only for open, so no direction runs as close.
        return kDirectionNone;
    }
    case kEffectStep:
        if (area == 0) return 1;
        return IrisStep(reinterpret_cast<Handle>(world), *reinterpret_cast<const CoordRect*>(area), slot,
                        static_cast<int32_t>(parameter), time);
    case kEffectEnd:
        FreeEffectState(slot);
        return 0;
    default:
        return 0;
    }
}
