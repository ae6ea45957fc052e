// paint/blinds_effect.cpp: "blinds". Slats 20 pixels thick, laid from the top
// edge (from the left for "left" and "right"), each fill by one more line
// every S ms. State: word 1 D, word 3 S = D / 20 (at least 1), word 5 n =
// E / 20, the last slat's index, E the width for "left" and "right", else
// the height.
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

// Thickness of a slat, while kBlindsUnits counts the time units in D. Both are 20, so one unit
// uncovers one line and a slat is full when g reaches 19.
constexpr int16_t kSlatPixels = 20;
constexpr int16_t kBlindsUnits = 20;

bool IsAcross(int32_t direction) { return direction == kDirectionLeft || direction == kDirectionRight; }

// Redraws the slats from their fixed edge on each step, so a late or skipped step loses nothing.
// Left and up grow back from the slat's far edge, right and down from its near edge: at g = 4,
// slat 1 covers offsets 35 to 40 for left, 20 to 25 for right.
intptr_t BlindsStep(Handle world, const CoordRect& area, Handle* slot, int32_t direction, intptr_t remainingMs) {
    // Without state there is no timing, so the whole picture is shown at once and the 1 ends the
    // run.
    if (!HasEffectState(slot)) {
        CopyWorldRect(world, area);
        return 1;
    }
    const int32_t unitMs = std::max<int32_t>(1, EffectStateWord(slot, 3));
    const int32_t g = ElapsedMs(slot, remainingMs) / unitMs;
    const int32_t lastSlat = EffectStateWord(slot, 5);
    const int32_t top = area.top, left = area.left, bottom = area.bottom, right = area.right;
    for (int32_t i = 0; i <= lastSlat; ++i) {
        const int32_t start = kSlatPixels * i;
        CoordRect slat{};
        switch (direction) {
        case kDirectionLeft:
            slat = MakeRect(top, left + start + kSlatPixels - 1 - g, bottom, left + start + kSlatPixels);
            break;
        case kDirectionRight:
            slat = MakeRect(top, left + start, bottom, left + start + g + 1);
            break;
        case kDirectionUp:
            slat = MakeRect(top + start + kSlatPixels - 1 - g, left, top + start + kSlatPixels, right);
            break;
        default:
            slat = MakeRect(top + start, left, top + start + g + 1, right);
            break;
        }
        // Cutting to the area matters because the last slat may overrun it, and at g = 20 a slat
        // is 21 lines thick.
        CopyWorldRectWithin(world, slat, area);
    }
    return g > kBlindsUnits ? 1 : 0;
}

}  // namespace

intptr_t BlindsEffect(intptr_t, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time) {
    if (IsIgnoredOperation(operation)) return 0;
    auto* slot = reinterpret_cast<Handle*>(stateSlot);
    switch (operation) {
    case kEffectSetUp: {
        const int32_t duration = ClampEffectDuration(static_cast<int32_t>(time));
        int32_t extent = 0;
        if (area != 0) {
            const auto* rect = reinterpret_cast<const CoordRect*>(area);
            extent = IsAcross(static_cast<int32_t>(parameter)) ? RectWidthOf(*rect) : RectHeightOf(*rect);
        }
        // An extent of 110 gives 5, whose slat has 10 pixels inside the area; 100 also gives 5,
        // but that slat lies wholly outside.
        const int32_t lastSlat = std::clamp<int32_t>(extent / kSlatPixels, 0, INT16_MAX);
        NewEffectState(slot, static_cast<int16_t>(duration), 0,
                       static_cast<int16_t>(std::max<int32_t>(1, duration / kBlindsUnits)), 0,
                       static_cast<int16_t>(lastSlat));
        return 0;
    }
    // Here parameter points to the direction word; in the other operations it is the direction
    // code.
    case kEffectParseDirection:
        return ParseFourDirections(reinterpret_cast<const uint8_t*>(parameter));
    case kEffectStep:
        if (area == 0) return 1;
        return BlindsStep(reinterpret_cast<Handle>(world), *reinterpret_cast<const CoordRect*>(area), slot,
                          static_cast<int32_t>(parameter), time);
    case kEffectEnd:
        FreeEffectState(slot);
        return 0;
    default:
        return 0;
    }
}
