// tests/graphics/images/image_fixture.h: stored images written byte by byte, the
// pixels of bitmaps read back as text pictures (the characters of
// world_fixture.h), and worlds with the test program's resources open for
// images found by id.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "tests/graphics/worlds/world_fixture.h"

namespace graphics_test {

// Bytes appended in either byte order.
struct ByteWriter {
    std::vector<uint8_t> bytes;
    ByteWriter& U8(uint32_t value);
    ByteWriter& Be16(uint32_t value);
    ByteWriter& Be32(uint32_t value);
    ByteWriter& Le16(uint32_t value);
    ByteWriter& Le32(uint32_t value);
    ByteWriter& BeRect(int top, int left, int bottom, int right);
    ByteWriter& Raw(std::initializer_list<uint8_t> values);
    ByteWriter& Raw(const std::vector<uint8_t>& values);
    ByteWriter& Fill(size_t count, uint8_t value);
    size_t Size() const { return bytes.size(); }
};

// The pixels of a bitmap from its top-left, row by row.
std::string BitmapPicture(HBITMAP bitmap, int width, int height);

// Rows of one-bit pixels ('#' set) packed into rowBytes a row.
std::vector<uint8_t> OneBitRows(std::initializer_list<const char*> rows, int rowBytes);

// A current world and the test program's resource file, object runtime and
// application object slot, fresh for each test; the icon caches are flushed
// at the end.
class ImageWorlds : public Worlds {
protected:
    void SetUp() override;
    void TearDown() override;
    // A colour world of bounds made current until the test ends, or until
    // EndDrawing.
    Handle DrawingWorld(const CoordRect& bounds);
    void EndDrawing();

    bool isDrawing = false;
};

class ImageWorldsOn8BitScreen : public ImageWorlds {
protected:
    int ScreenDepth() const override { return 8; }
};

}  // namespace graphics_test
