// tests/graphics/drawing/bevel_frames_test.cpp: bevelled boxes and sunken frames in
// white, black, light and dark grey, and what they leave in the DC.
#include <gtest/gtest.h>

#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

// Draws bevelled boxes and sunken frames over navy and compares the pixels with pictures in which
// each bevel grey has its own letter. Navy is in no bevel, so a 'b' marks a pixel the call left
// alone. The tests cover the forms drawn directly, those that reset the port's colours and those
// for plug-ins, and check that pen, brush and position of the DC survive. Each new drawing that is
// compared as a picture starts from a repainted background.
class Bevels : public DrawingPort {
protected:
    // Top, left, bottom, right: 8 rows of 10 pixels, the same size as kBox.
    Bevels() { bitsRect = CoordRect{0, 0, 8, 10}; }
    void SetUp() override {
        DrawingPort::SetUp();
        // Needs the DC that the base SetUp provides, so it has to come second.
        PaintColumns(0, 10, kNavy);
    }
};

const CoordRect kBox{0, 0, 8, 10};

}  // namespace

TEST_F(Bevels, ABevelFrameIsTwoPixelsSunkenInsideTheRectangle) {
    // 6 rows of 8 pixels. The outer ring is dark grey above and left, white below and right; the
    // inner ring is black and light grey in the same way. The 4 x 2 pixels inside stay navy.
    DrawBevelFrame(CoordRect{0, 0, 6, 8});
    EXPECT_EQ(ColorPicture(port.dc, 8, 6),
              Rows({"dddddddd", "d######.", "d#bbbbl.", "d#bbbbl.", "d#lllll.", "d......."}));
}

TEST_F(Bevels, EachKindOfBevelBox) {
    struct Row { const char* name; int16_t flags, width; std::string picture; };
    // The width counts the dark pixels at the right and bottom of a raised box; a white edge at
    // the top and left comes with width 2 but not with 1. A pressed box has one dark pixel at the
    // top and left even for width 3. Rounding leaves out the four corner pixels.
    const Row rows[] = {
        {"raised, two pixels", 0, 2,
         Rows({"##########", "#.......d#", "#.llllldd#", "#.llllldd#", "#.llllldd#", "#.ddddddd#",
               "#dddddddd#", "##########"})},
        {"raised, one pixel: no white", 0, 1,
         Rows({"##########", "#llllllld#", "#llllllld#", "#llllllld#", "#llllllld#", "#llllllld#",
               "#dddddddd#", "##########"})},
        {"pressed, whatever the width", kBevelPressed, 3,
         Rows({"##########", "#dddddddd#", "#dlllllll#", "#dlllllll#", "#dlllllll#", "#dlllllll#",
               "#dlllllll#", "##########"})},
        {"without outline: the whole rectangle", kBevelNoOutline, 2,
         Rows({".........d", ".llllllldd", ".llllllldd", ".llllllldd", ".llllllldd", ".llllllldd",
               ".ddddddddd", "dddddddddd"})},
        {"rounded", kBevelRounded, 1,
         Rows({"b########b", "#llllllld#", "#llllllld#", "#llllllld#", "#llllllld#", "#llllllld#",
               "#dddddddd#", "b########b"})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Without this the black corners of an earlier box would show through where the rounded
        // one draws nothing.
        PaintColumns(0, 10, kNavy);
        DrawBevelBox(kBox, row.flags, row.width);
        EXPECT_EQ(Picture(), row.picture);
    }
}

TEST_F(Bevels, BevelsLeaveThePenBrushAndPositionOfTheDCAsTheyFoundThem) {
    MovePenTo(PackPoint(3, 4));
    RealizePortPen();
    // Selecting a stock pen and then the old one back is a way to read the DC's current pen; the
    // brush is read likewise.
    HGDIOBJ pen = SelectObject(port.dc, GetStockObject(NULL_PEN));
    SelectObject(port.dc, pen);
    HGDIOBJ brush = SelectObject(port.dc, GetStockObject(NULL_BRUSH));
    SelectObject(port.dc, brush);
    DrawBevelBox(kBox, 0, 2);
    DrawBevelBox(kBox, kBevelPressed, 1);
    DrawBevelFrame(kBox);
    EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(3, 4));
    EXPECT_EQ(SelectObject(port.dc, GetStockObject(NULL_PEN)), pen);
    SelectObject(port.dc, pen);
    EXPECT_EQ(SelectObject(port.dc, GetStockObject(NULL_BRUSH)), brush);
    SelectObject(port.dc, brush);
    // So the port's next line starts at its pen.
    PaintColumns(0, 10, RGB(255, 255, 255));
    DrawLineTo(6, 4);
    // Row 4 begins at 11 * 4, ten pixels and a newline to a row. The line from 3 to 6 inks columns
    // 3 to 5 and leaves out its end.
    EXPECT_EQ(Picture().substr(11 * 4, 10), "...###....");
}

TEST_F(Bevels, TheResetColorsFormsEndBlackOnWhite) {
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(kNavy);
    DrawBevelFrameResetColors(kBox);
    ColorRgb fore{}, back{};
    GetForeColorRgb(&fore);
    GetBackColorRgb(&back);
    EXPECT_EQ(fore.red, 0);
    // The 8-bit value sits in the high byte of a 16-bit channel, so white's 255 reads as 0xFF00.
    EXPECT_EQ(back.blue, 0xFF00);
    SetForeColor(RGB(255, 0, 0));
    PaintColumns(0, 10, kNavy);
    // Flags and width travel as one packed value, flags first. The top row checked below belongs
    // to a box without outline, so swapped halves would show.
    DrawBevelBoxResetColors(kBox, PackPoint(kBevelNoOutline, 2));
    GetForeColorRgb(&fore);
    EXPECT_EQ(fore.red, 0);
    EXPECT_EQ(Picture().substr(0, 10), ".........d");
}

TEST_F(Bevels, PlugInsDrawTheSameBevels) {
    DrawBevelBox(kBox, kBevelRounded, 2);
    std::string box = Picture();
    PaintColumns(0, 10, kNavy);
    CoordRect rect = kBox;
    DrawBevelButtonForHost(0, reinterpret_cast<intptr_t>(&rect), kBevelRounded, 2);
    EXPECT_EQ(Picture(), box);
    PaintColumns(0, 10, kNavy);
    DrawBevelFrame(kBox);
    std::string frame = Picture();
    PaintColumns(0, 10, kNavy);
    DrawBevelFrameForHost(0, reinterpret_cast<intptr_t>(&rect));
    EXPECT_EQ(Picture(), frame);
}

// Without a pen a rectangle loses its right column and bottom row; the fill
// makes up for it.
TEST_F(Bevels, AnOpaqueFillCoversTheWholeRectangle) {
    HGDIOBJ brush = SelectObject(port.dc, GetStockObject(BLACK_BRUSH));
    SetBkMode(port.dc, TRANSPARENT);
    // A Win32 RECT runs left, top, right, bottom, unlike CoordRect. This one covers columns 1 to 3
    // and rows 1 and 2, filled with the brush selected in the DC.
    FillRectOpaque(port.dc, RECT{1, 1, 4, 3});
    EXPECT_EQ(GetBkMode(port.dc), TRANSPARENT);
    SelectObject(port.dc, brush);
    EXPECT_EQ(ColorPicture(port.dc, 6, 5), Rows({"bbbbbb", "b###bb", "b###bb", "bbbbbb", "bbbbbb"}));
}
