// paint/effect_copies.cpp: rectangles and copies of the built-in effects.
// Their growth is counted in 32 bits and held to the 16-bit coordinate range
// only when it becomes a rectangle, so that a late step cannot wrap round.
#include <algorithm>

#include "paint/paint_internal.h"

int16_t HeldCoordinate(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, INT16_MIN, INT16_MAX));
}

CoordRect MakeRect(int32_t top, int32_t left, int32_t bottom, int32_t right) {
    return CoordRect{HeldCoordinate(top), HeldCoordinate(left), HeldCoordinate(bottom), HeldCoordinate(right)};
}

int32_t RectWidthOf(const CoordRect& rect) { return static_cast<int32_t>(rect.right) - rect.left; }
int32_t RectHeightOf(const CoordRect& rect) { return static_cast<int32_t>(rect.bottom) - rect.top; }

void CopyWorldRect(Handle world, const CoordRect& rect) {
    if (world == nullptr || RectIsEmpty(rect)) return;
    DrawOffscreenWorld(world, &rect, &rect, kModeCopy);
}

void CopyWorldRectWithin(Handle world, const CoordRect& rect, const CoordRect& area) {
    CoordRect cut{};
    if (RectIntersect(rect, area, &cut)) CopyWorldRect(world, cut);
}

int32_t ParseFourDirections(const uint8_t* word) {
    if (MatchDirectionWord(word, "down")) return kDirectionDown;
    if (MatchDirectionWord(word, "left")) return kDirectionLeft;
    if (MatchDirectionWord(word, "right")) return kDirectionRight;
    if (MatchDirectionWord(word, "up")) return kDirectionUp;
    return kDirectionNone;
}
