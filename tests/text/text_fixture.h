// tests/text/text_fixture.h: a current port on small white bits in a
// fixed-width face, where every single-byte character is kCharWidth wide and
// every double-byte one twice that, and helpers that make edit records and
// check their style runs.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/core.h"
#include "graphics/graphics.h"
#include "text/text.h"

namespace text_test {

// The primary button pressed or released, as the next input the test
// backend gives.
void PressButton(bool isDown);

// The fixed-width face and its size.
constexpr int16_t kTestFont = 16433;
constexpr int16_t kTestSize = 12;

class TextPort : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Device pixels from the top-left: '#' black, '.' white, 'o' other.
    std::string Picture(int width, int height);
    // A record laid out to a destination `columns` characters wide (plus the
    // one unit the walk starts right of the left edge), left at 0.
    Handle Plain(const std::string& text, int16_t columns, int16_t lines = 20);
    Handle Styled(const std::string& text, int16_t columns, int16_t lines = 20);
    void SetText(Handle record, const std::string& text);
    // Line starts after a full layout.
    std::vector<uint16_t> Starts(Handle record);
    // Runs as {start, style index} and each index's face.
    std::vector<std::pair<uint16_t, uint8_t>> RunFaces(Handle record);

    int16_t charWidth = 0;  // measured once the face is set
    int16_t lineHeight = 0;
    CoordRect bitsRect{0, 0, 48, 96};
    GraphicsPort port{};
    PixelBits bits{};
    std::vector<Handle> records;
};

// Checks every invariant of a styled record's runs and entries.
::testing::AssertionResult RunsAreSound(Handle record);

std::string Bytes(Handle handle);

}  // namespace text_test
