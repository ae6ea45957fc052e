// tests/graphics/images/image_fixture.cpp: see image_fixture.h.
#include "tests/graphics/images/image_fixture.h"

#include "core/core.h"
#include "graphics/graphics.h"

namespace graphics_test {

// The other integer writers end here. The cast keeps the low 8 bits, so callers pass wider or
// negative values unmasked: a count of -1 becomes 0xFF 0xFF.
ByteWriter& ByteWriter::U8(uint32_t value) {
    bytes.push_back(static_cast<uint8_t>(value));
    return *this;
}

// High byte first: 0x8002 gives 80 02.
ByteWriter& ByteWriter::Be16(uint32_t value) { return U8(value >> 8).U8(value); }
ByteWriter& ByteWriter::Be32(uint32_t value) { return Be16(value >> 16).Be16(value); }
ByteWriter& ByteWriter::Le16(uint32_t value) { return U8(value).U8(value >> 8); }
// Low half first, each half low byte first: 54 gives 36 00 00 00.
ByteWriter& ByteWriter::Le32(uint32_t value) { return Le16(value).Le16(value >> 16); }

ByteWriter& ByteWriter::BeRect(int top, int left, int bottom, int right) {
    return Be16(static_cast<uint32_t>(top)).Be16(static_cast<uint32_t>(left)).Be16(static_cast<uint32_t>(bottom))
        .Be16(static_cast<uint32_t>(right));
}

ByteWriter& ByteWriter::Raw(std::initializer_list<uint8_t> values) {
    bytes.insert(bytes.end(), values.begin(), values.end());
    return *this;
}

ByteWriter& ByteWriter::Raw(const std::vector<uint8_t>& values) {
    bytes.insert(bytes.end(), values.begin(), values.end());
    return *this;
}

ByteWriter& ByteWriter::Fill(size_t count, uint8_t value) {
    bytes.insert(bytes.end(), count, value);
    return *this;
}

std::string BitmapPicture(HBITMAP bitmap, int width, int height) {
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP previous = SelectObject(dc, bitmap);
    std::string out;
    for (int y = 0; y < height; ++y) {
        // Newlines separate rows and none follows the last, so a one-row picture equals a plain
        // string such as "r#r.g".
        if (y > 0) out += '\n';
        for (int x = 0; x < width; ++x) out += PictureChar(GetPixel(dc, x, y));
    }
    // Deselecting before the context goes leaves the bitmap free for its owner to delete.
    SelectObject(dc, previous);
    DeleteDC(dc);
    return out;
}

// The leftmost pixel is the top bit: "###." packs to 0xE0. Unused bits and padding stay zero. A
// row may have at most rowBytes * 8 characters, since the index is not checked.
std::vector<uint8_t> OneBitRows(std::initializer_list<const char*> rows, int rowBytes) {
    std::vector<uint8_t> out;
    for (const char* row : rows) {
        std::vector<uint8_t> packed(static_cast<size_t>(rowBytes), 0);
        for (int x = 0; row[x] != '\0'; ++x) {
            if (row[x] == '#') packed[static_cast<size_t>(x / 8)] |= static_cast<uint8_t>(0x80 >> (x % 8));
        }
        out.insert(out.end(), packed.begin(), packed.end());
    }
    return out;
}

// The runtime comes up before the root class is created in it.
void ImageWorlds::SetUp() {
    Worlds::SetUp();
    InitObjectRuntime();
    BuildHostInterface();
    ASSERT_NE(CreateRootClass(), nullptr);
    ASSERT_EQ(InitResourceManager(), kNoError);
    SetApplicationObject(nullptr);
}

// Drawing ends first, while its world still exists; the base class is torn down last.
void ImageWorlds::TearDown() {
    EndDrawing();
    SetApplicationObject(nullptr);
    FlushIconCaches();
    CloseAllResourceFiles();
    Worlds::TearDown();
}

Handle ImageWorlds::DrawingWorld(const CoordRect& bounds) {
    Handle world = MakeWorld(bounds, kDepthMillions);
    EXPECT_EQ(BeginWorldDrawing(world), world);
    // Tells TearDown that a drawing level is still open.
    isDrawing = true;
    return world;
}

// The flag makes a second call harmless, so a test may end drawing early.
void ImageWorlds::EndDrawing() {
    if (isDrawing) EndWorldDrawing();
    isDrawing = false;
}

}  // namespace graphics_test
