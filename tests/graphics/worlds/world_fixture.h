// tests/graphics/worlds/world_fixture.h: offscreen worlds on the graphics layer's
// small screen, painted and read back a pixel at a time as text pictures:
//   '#' black, '.' white, 'r' red, 'g' green, 'b' blue, 'o' any other colour.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/graphics/graphics_fixture.h"

namespace graphics_test {

class Worlds : public GraphicsLayer {
protected:
    void TearDown() override;
    // A new world of bounds at the depth code, disposed at the test's end.
    Handle MakeWorld(const CoordRect& bounds, int16_t depthCode);
    // Sets the pixels of picture's rows from the bounds' top-left; a space
    // leaves a pixel as it is.
    void Paint(Handle world, const std::string& picture);
    // The pixels of the rectangle, read through a drawing level.
    std::string Picture(Handle world, const CoordRect& rect);
    std::string Picture(Handle world);

    std::vector<Handle> worlds;
};

// The colours of the picture characters, and back.
COLORREF PictureColor(char c);
char PictureChar(COLORREF color);

}  // namespace graphics_test
