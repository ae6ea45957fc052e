// paint/zip_effect.cpp: "zip". One step draws the area line by line, every
// other line one way and then the rest back the other; the duration plays
// no part and there is no state. A line is even or odd by its own
// coordinate.
#include "paint/paint_internal.h"

namespace {

bool IsOdd(int32_t coordinate) { return (coordinate & 1) != 0; }

void CopyRow(Handle world, const CoordRect& area, int32_t y) {
    CopyWorldRect(world, MakeRect(y, area.left, y + 1, area.right));
}

void CopyColumn(Handle world, const CoordRect& area, int32_t x) {
    CopyWorldRect(world, MakeRect(area.top, x, area.bottom, x + 1));
}

// The lines of one parity of [first, end), forward or backward.
template <typename Copy>
void CopyLines(int32_t first, int32_t end, bool isOddParity, bool isForward, Copy copy) {
    if (isForward) {
        for (int32_t at = first; at < end; ++at) {
            if (IsOdd(at) == isOddParity) copy(at);
        }
    } else {
        for (int32_t at = end - 1; at >= first; --at) {
            if (IsOdd(at) == isOddParity) copy(at);
        }
    }
}

void ZipArea(Handle world, const CoordRect& area, int32_t direction) {
    auto row = [&](int32_t y) { CopyRow(world, area, y); };
    auto column = [&](int32_t x) { CopyColumn(world, area, x); };
    switch (direction) {
    case kDirectionDown:
        CopyLines(area.top, area.bottom, false, true, row);
        CopyLines(area.top, area.bottom, true, false, row);
        break;
    case kDirectionUp:
        CopyLines(area.top, area.bottom, true, false, row);
        CopyLines(area.top, area.bottom, false, true, row);
        break;
    case kDirectionRight:
        CopyLines(area.left, area.right, false, true, column);
        CopyLines(area.left, area.right, true, false, column);
        break;
    default:
        CopyLines(area.left, area.right, true, false, column);
        CopyLines(area.left, area.right, false, true, column);
        break;
    }
}

}  // namespace

intptr_t ZipEffect(intptr_t, intptr_t world, intptr_t area, intptr_t, intptr_t parameter, intptr_t operation,
                   intptr_t) {
    if (IsIgnoredOperation(operation)) return 0;
    switch (operation) {
    case kEffectParseDirection:
        return ParseFourDirections(reinterpret_cast<const uint8_t*>(parameter));
    case kEffectStep:
        if (area != 0 && world != 0) {
            ZipArea(reinterpret_cast<Handle>(world), *reinterpret_cast<const CoordRect*>(area),
                    static_cast<int32_t>(parameter));
        }
        return 1;
    default:
        return 0;
    }
}
