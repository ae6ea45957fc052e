// tests/graphics/worlds/world_fixture.cpp: see world_fixture.h.
#include "tests/graphics/worlds/world_fixture.h"

#include <algorithm>

namespace graphics_test {

// Turns characters into colours and back, and uses that to draw text pictures into offscreen
// worlds and read them back as text. Drawing and reading both open a drawing level on the world,
// go through the current port's DC and close the level again. Worlds made through the fixture are
// remembered in one list, which teardown empties.
COLORREF PictureColor(char c) {
    switch (c) {
    case '#': return RGB(0, 0, 0);
    case 'r': return RGB(255, 0, 0);
    case 'g': return RGB(0, 255, 0);
    case 'b': return RGB(0, 0, 255);
    case 'o': return RGB(128, 128, 128);
    default: return RGB(255, 255, 255);
    }
}

char PictureChar(COLORREF color) {
    // Grey is left out of the search because 'o' is the answer for anything unmatched: RGB(0, 255,
    // 255) reads back as 'o' just as RGB(128, 128, 128) does.
    for (char c : {'#', '.', 'r', 'g', 'b'}) {
        if (PictureColor(c) == color) return c;
    }
    return 'o';
}

void Worlds::TearDown() {
    for (Handle world : worlds) DisposeOffscreenWorld(world);
    worlds.clear();
    GraphicsLayer::TearDown();
}

Handle Worlds::MakeWorld(const CoordRect& bounds, int16_t depthCode) {
    Handle world = NewOffscreenWorld();
    SetOffscreenWorldBounds(world, &bounds, depthCode);
    worlds.push_back(world);
    return world;
}

void Worlds::Paint(Handle world, const std::string& picture) {
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    ASSERT_EQ(BeginWorldDrawing(world), world);
    HDC dc = CurrentPort()->dc;
    int x = 0;
    int y = 0;
    for (char c : picture) {
        if (c == '\n') {
            x = 0;
            ++y;
            continue;
        }
        // Positions count from the bounds' corner, so with top 10 and left 20 the first character
        // lands at x 20, y 10.
        if (c != ' ') SetPixel(dc, bounds.left + x, bounds.top + y, PictureColor(c));
        ++x;
    }
    EndWorldDrawing();
}

std::string Worlds::Picture(Handle world, const CoordRect& rect) {
    EXPECT_EQ(BeginWorldDrawing(world), world);
    HDC dc = CurrentPort()->dc;
    std::string out;
    for (int y = rect.top; y < rect.bottom; ++y) {
        if (y > rect.top) out += '\n';
        for (int x = rect.left; x < rect.right; ++x) out += PictureChar(GetPixel(dc, x, y));
    }
    EndWorldDrawing();
    return out;
}

std::string Worlds::Picture(Handle world) {
    CoordRect bounds;
    GetOffscreenWorldBounds(world, &bounds);
    return Picture(world, bounds);
}

}  // namespace graphics_test
