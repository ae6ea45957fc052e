// tests/graphics/drawing/text_drawing_test.cpp: text at the pen: pieces of at most 256
// bytes, space extra between words, text modes, widths.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

// Draws text into a small port and checks where the pen ends and which pixels are inked. A test
// moves the pen, draws, and keeps Picture() as a string. It then usually erases and draws the same
// bytes with one plain TextOut call, or with other settings, and compares the two pictures. Width
// functions serve as the second witness, since the pen has to advance by what they measure. Port
// settings such as text mode and space extra carry over between calls, so the order of measuring
// and setting matters.
constexpr int16_t kBaseline = 14;

class TextDrawing : public DrawingPort {
protected:
    TextDrawing() { bitsRect = CoordRect{0, 0, 20, 64}; }
    void Erase() {
        // RectErase takes a pointer, so it is handed a copy and the fixture's own rectangle stays
        // as set.
        CoordRect all = bitsRect;
        RectErase(&all);
    }
    int16_t TextWidth(const std::string& text) {
        return TextRunWidth(reinterpret_cast<const uint8_t*>(text.data()), 0, static_cast<int16_t>(text.size()));
    }
    void Draw(const std::string& text) {
        DrawTextRun(reinterpret_cast<const uint8_t*>(text.data()), 0, static_cast<int16_t>(text.size()));
    }
    // The same bytes in one GDI call at (x, kBaseline), in the port's font.
    void DrawInOneCall(int x, const std::string& text) {
        // TextOut uses whatever font is selected into the DC, so the port's font goes in first and
        // comes out again at the end. The transparent background leaves the cell unpainted, and
        // baseline alignment makes y mean the same as the pen's vertical position.
        SelectPortFont();
        SetBkMode(port.dc, TRANSPARENT);
        SetTextAlign(port.dc, TA_BASELINE);
        TextOut(port.dc, x, kBaseline, text.data(), static_cast<int>(text.size()));
        DeselectPortFont();
    }
    bool HasInk() { return Picture().find('#') != std::string::npos; }
};

}  // namespace

TEST_F(TextDrawing, ThePenMovesPastTheTextByItsWidth) {
    // The hex escape ends at 'H', which is no hex digit, so byte 0 is the length 5.
    const uint8_t text[] = "\x05Hello";
    MovePenTo(PackPoint(2, kBaseline));
    DrawPascalText(text);
    EXPECT_TRUE(HasInk());
    int16_t width = PascalTextWidth(text);
    // Guards the checks below: with a width of zero they would hold even if the pen had not moved.
    EXPECT_GT(width, 10);
    EXPECT_EQ(port.penLocation.h, 2 + width);
    EXPECT_EQ(port.penLocation.v, kBaseline);
    // GDI's own current position has to agree with the port's pen; MAKELONG puts x in the low word
    // and y in the high word.
    EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(2 + width, kBaseline));
    EXPECT_EQ(TextWidth("Hello"), width);
}

TEST_F(TextDrawing, DrawCharacterDrawsOneCharacter) {
    MovePenTo(PackPoint(2, kBaseline));
    DrawCharacter('W');
    std::string drawn = Picture();
    EXPECT_EQ(port.penLocation.h, 2 + TextWidth("W"));
    Erase();
    DrawInOneCall(2, "W");
    EXPECT_EQ(Picture(), drawn);
}

TEST_F(TextDrawing, ALongRunIsDrawnInPiecesThatEndWhereTheWholeRunWould) {
    // 600 bytes: pieces of 256, 256 and 88.
    std::string text(600, 'i');
    MovePenTo(PackPoint(0, kBaseline));
    Draw(text);
    // The pen started at 0, so its position is the sum of the three pieces' advances.
    EXPECT_EQ(port.penLocation.h, TextWidth(text));
    EXPECT_EQ(TextWidth(text), 3 * TextWidth(std::string(200, 'i')));
}

TEST_F(TextDrawing, NoPieceEndsInsideADoubleByteCharacter) {
    // The 256th byte is the lead byte of a double-byte character; the first
    // piece stops one byte short so that the character stays whole.
    std::string tail = "A\x82\xa0" "B";
    // 254 spaces and 'A' make 255 bytes, so 0x82 is byte 256 and its trail byte 0xA0 is byte 257.
    // The first piece therefore holds 255 bytes and the second starts with the whole character.
    std::string text = std::string(254, ' ') + tail;
    int16_t spaces = TextWidth(std::string(254, ' '));
    // The pen starts left of the port by the width of the spaces less 4, so the tail begins at x =
    // 4, where the single call below draws it.
    MovePenTo(PackPoint(static_cast<int16_t>(4 - spaces), kBaseline));
    // Mode 1 leaves the background alone, as DrawInOneCall does; otherwise the pictures could
    // differ by filled cells.
    SetPortTextMode(1);
    Draw(text);
    std::string pieces = Picture();
    EXPECT_EQ(port.penLocation.h, 4 - spaces + TextWidth(text));
    Erase();
    DrawInOneCall(4, tail);
    EXPECT_TRUE(HasInk());
    EXPECT_EQ(pieces, Picture());
}

TEST_F(TextDrawing, SpaceExtraMovesThePenOnAfterTheWordsThatMakeAWholePixel) {
    const std::string text = "a b c d";
    MovePenTo(PackPoint(0, kBaseline));
    Draw(text);
    std::string plain = Picture();
    int16_t plainWidth = port.penLocation.h;
    // Measured before the space extra is set, because TextWidth includes the extra.
    int16_t firstPiece = TextWidth("a b ");

    Erase();
    SetSpaceExtra(0x4CCD);  // 0.3: 0.5 + 0.3 + 0.3 reaches 1 after "a b "
    MovePenTo(PackPoint(0, kBaseline));
    Draw(text);
    EXPECT_EQ(port.spaceExtra, 0x4CCD);
    // The third space brings the remaining 0.1 to only 0.4, so the whole run gains one pixel.
    EXPECT_EQ(port.penLocation.h, plainWidth + 1);
    std::string spaced = Picture();
    // Left of the first piece's end nothing moved; right of it all moved by one.
    int rowLength = Width() + 1;
    for (int y = 0; y < Height(); ++y) {
        SCOPED_TRACE(y);
        std::string plainRow = plain.substr(y * rowLength, Width());
        std::string spacedRow = spaced.substr(y * rowLength, Width());
        EXPECT_EQ(spacedRow.substr(0, firstPiece), plainRow.substr(0, firstPiece));
        // Both substrings are Width() - firstPiece - 1 long; the plain row gives up its last
        // column, which the shift pushes out of the picture.
        EXPECT_EQ(spacedRow.substr(firstPiece + 1), plainRow.substr(firstPiece, Width() - firstPiece - 1));
    }
}

TEST_F(TextDrawing, WidthsCountTheWholePixelsOfTheSpaceExtraFromOneHalf) {
    const std::string text = "a b c d";
    int16_t plain = TextWidth(text);
    struct Row { int32_t spaceExtra; int16_t added; };
    // The added pixels are the floor of 0.5 plus three times the extra. For 0x8000, which is 0.5,
    // that is 2.0 and gives 2; for 0x2000, which is 0.125, it is 0.875 and gives 0; for -0x8000 it
    // is -1.0 and gives -1.
    const Row rows[] = {{0x4CCD, 1}, {0x8000, 2}, {0x10000, 3}, {0x2000, 0}, {-0x8000, -1}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.spaceExtra);
        SetSpaceExtra(row.spaceExtra);
        EXPECT_EQ(TextWidth(text), plain + row.added);
    }
}

TEST_F(TextDrawing, OpaqueTextModesFillTheCellWithTheBackColor) {
    struct Row { int16_t mode; bool isOpaque; };
    const Row rows[] = {{0, true}, {3, true}, {8, true}, {11, true}, {1, false}, {2, false},
                        {9, false}, {3210, false}, {99, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // With every column navy beforehand, a '.' in the picture can come only from the back
        // color filled behind the text.
        PaintColumns(0, Width(), kNavy);
        SetPortTextMode(row.mode);
        // The port keeps the mode as given, even 99.
        EXPECT_EQ(port.textMode, row.mode);
        MovePenTo(PackPoint(2, kBaseline));
        Draw("Ho");
        EXPECT_EQ(Picture().find('.') != std::string::npos, row.isOpaque);
        EXPECT_TRUE(HasInk());
    }
}

TEST_F(TextDrawing, PlugInsPassOffsetAndCountPacked) {
    const uint8_t text[] = "xxHey!";
    MovePenTo(PackPoint(2, kBaseline));
    // The first half of the packed value is the offset and the second the count, so (2, 3) picks
    // "Hey" out of "xxHey!".
    DrawTextForHost(0, reinterpret_cast<intptr_t>(text), PackPoint(2, 3));
    std::string drawn = Picture();
    EXPECT_EQ(TextWidthForHost(0, reinterpret_cast<intptr_t>(text), PackPoint(2, 3)), TextWidth("Hey"));
    Erase();
    DrawInOneCall(2, "Hey");
    EXPECT_EQ(drawn, Picture());
    // The mode is read from the second half of the packed value.
    SetPortTextModeForHost(0, PackPoint(0, 5));
    EXPECT_EQ(port.textMode, 5);
    EXPECT_EQ(DefaultTextSizeForHost(0), 12);
    EXPECT_EQ(DefaultTextSize(), 12);
}
