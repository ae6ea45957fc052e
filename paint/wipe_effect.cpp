// paint/wipe_effect.cpp: "wipe" and "scroll". Both reveal a rectangle V that
// grows from the starting edge by p pixels every 50 ms; the wipe shows the
// new picture in place, the scroll slides it in, drawing the part at the
// opposite edge into V. State: word 1 D, word 2 S = D / 50 (at least 1),
// word 3 the 50 ms unit, word 4 p = max(1, E / S), E the height for "down"
// and "up", else the width.
#include <algorithm>

#include "paint/paint_internal.h"

namespace {

constexpr int16_t kWipeUnits = 50;
constexpr int16_t kWipeUnitMs = 50;

bool IsVertical(int32_t direction) { return direction == kDirectionDown || direction == kDirectionUp; }

void SetUpWipe(intptr_t area, Handle* slot, int32_t direction, intptr_t time) {
    const int32_t duration = ClampEffectDuration(static_cast<int32_t>(time));
    const int32_t unitCount = std::max<int32_t>(1, duration / kWipeUnits);
    int32_t extent = 0;
    if (area != 0) {
        const auto* rect = reinterpret_cast<const CoordRect*>(area);
        extent = IsVertical(direction) ? RectHeightOf(*rect) : RectWidthOf(*rect);
    }
    const int32_t growth = std::clamp<int32_t>(extent / unitCount, 1, INT16_MAX);
    NewEffectState(slot, static_cast<int16_t>(duration), static_cast<int16_t>(unitCount), kWipeUnitMs,
                   static_cast<int16_t>(growth), 0);
}

// The part of the area within d pixels of the starting edge.
CoordRect Revealed(const CoordRect& area, int32_t direction, int32_t d) {
    CoordRect revealed = area;
    switch (direction) {
    case kDirectionDown:
        revealed.bottom = HeldCoordinate(std::min<int32_t>(area.bottom, area.top + d));
        break;
    case kDirectionRight:
        revealed.right = HeldCoordinate(std::min<int32_t>(area.right, area.left + d));
        break;
    case kDirectionUp:
        revealed.top = HeldCoordinate(std::max<int32_t>(area.top, area.bottom - d));
        break;
    default:
        revealed.left = HeldCoordinate(std::max<int32_t>(area.left, area.right - d));
        break;
    }
    return revealed;
}

// The rectangle of V's size at the edge opposite the starting one.
CoordRect SlidSource(const CoordRect& area, const CoordRect& revealed, int32_t direction) {
    switch (direction) {
    case kDirectionDown:
        return MakeRect(area.bottom - RectHeightOf(revealed), area.left, area.bottom, area.right);
    case kDirectionRight:
        return MakeRect(area.top, area.right - RectWidthOf(revealed), area.bottom, area.right);
    case kDirectionUp:
        return MakeRect(area.top, area.left, area.top + RectHeightOf(revealed), area.right);
    default:
        return MakeRect(area.top, area.left, area.bottom, area.left + RectWidthOf(revealed));
    }
}

intptr_t WipeStep(Handle world, const CoordRect& area, Handle* slot, int32_t direction, intptr_t remainingMs,
                  bool isSliding) {
    if (!HasEffectState(slot)) {
        CopyWorldRect(world, area);
        return 1;
    }
    const int32_t unitMs = std::max<int32_t>(1, EffectStateWord(slot, 3));
    const int64_t distance64 = static_cast<int64_t>(EffectStateWord(slot, 4)) * (ElapsedMs(slot, remainingMs) / unitMs);
    const auto d = static_cast<int32_t>(std::min<int64_t>(distance64, INT32_MAX / 4));
    const CoordRect revealed = Revealed(area, direction, d);
    if (isSliding) {
        if (world != nullptr && !RectIsEmpty(revealed)) {
            const CoordRect source = SlidSource(area, revealed, direction);
            DrawOffscreenWorld(world, &source, &revealed, kModeCopy);
        }
    } else {
        CopyWorldRect(world, revealed);
    }
    return RectsEqual(revealed, area) ? 1 : 0;
}

intptr_t WipeOrScroll(intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter, intptr_t operation,
                      intptr_t time, bool isSliding) {
    if (IsIgnoredOperation(operation)) return 0;
    auto* slot = reinterpret_cast<Handle*>(stateSlot);
    switch (operation) {
    case kEffectSetUp:
        SetUpWipe(area, slot, static_cast<int32_t>(parameter), time);
        return 0;
    case kEffectParseDirection:
        return ParseFourDirections(reinterpret_cast<const uint8_t*>(parameter));
    case kEffectStep:
        if (area == 0) return 1;
        return WipeStep(reinterpret_cast<Handle>(world), *reinterpret_cast<const CoordRect*>(area), slot,
                        static_cast<int32_t>(parameter), time, isSliding);
    case kEffectEnd:
        FreeEffectState(slot);
        return 0;
    default:
        return 0;
    }
}

}  // namespace

intptr_t WipeEffect(intptr_t, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                    intptr_t operation, intptr_t time) {
    return WipeOrScroll(world, area, stateSlot, parameter, operation, time, false);
}

intptr_t ScrollEffect(intptr_t, intptr_t world, intptr_t area, intptr_t stateSlot, intptr_t parameter,
                      intptr_t operation, intptr_t time) {
    return WipeOrScroll(world, area, stateSlot, parameter, operation, time, true);
}
