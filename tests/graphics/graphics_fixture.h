// tests/graphics/graphics_fixture.h: a graphics layer started on a small
// screen of its own, with a port drawing into white bits, and helpers that
// read pixels back as text pictures.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/backend/backend.h"

namespace graphics_test {

// Binds a new screen of the given depth (8 or 24) to GDI.
void UseScreen(int width, int height, int bitsPerPixel);

// Starts memory once for the test program, then the graphics layer on a
// 64 x 48 screen of ScreenDepth() bits in a Windows directory of the test's
// own (tests run side by side).
class GraphicsLayer : public ::testing::Test {
protected:
    virtual int ScreenDepth() const { return 24; }
    // Runs before start-up, in the test's own Windows directory.
    virtual void PrepareProfile() {}
    void SetUp() override;
    void TearDown() override;
};

// A port made current, drawing into white screen-compatible bits of
// `bitsRect` (the port's local coordinates).
class PortOnBits : public GraphicsLayer {
protected:
    void SetUp() override;
    void TearDown() override;
    // Device pixels of the bits from their top-left: '#' black, '.' white,
    // 'o' any other colour.
    std::string Picture(int width, int height);
    // A black pen pattern and its brush, the state the drawing primitives
    // give a new port.
    void UseBlackPattern();

    CoordRect bitsRect{0, 0, 8, 12};
    GraphicsPort port{};
    PixelBits bits{};
};

std::string Rows(std::initializer_list<const char*> rows);

}  // namespace graphics_test
