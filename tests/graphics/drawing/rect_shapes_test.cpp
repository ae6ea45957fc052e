// tests/graphics/drawing/rect_shapes_test.cpp: rectangles, round rectangles and ovals
// framed, painted, erased, filled, inverted and highlighted, their clip test
// and normalisation.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

// Checks the pixels that each shape call leaves on a small canvas whose left half is black, then
// the port state around those calls. The tables pair a call with its expected picture, and
// ExpectRows runs each pair on a repainted canvas, so rows do not depend on one another. The later
// tests take one rule at a time: the packing of the corner size, the restoring of pen settings,
// the back pattern, normalising, clipping and the dotted frame. Rectangles are written top, left,
// bottom, right, with the bottom row and right column outside the shape.
struct ShapeRow {
    const char* name;
    std::function<void(CoordRect*)> draw;
    std::string picture;
};

// The left half black, so that erasing and inverting show.
class Shapes : public DrawingPort {
protected:
    void SetUp() override {
        // The base fixture has to be set up first, because the painting that follows goes to the
        // canvas it provides.
        DrawingPort::SetUp();
        PaintColumns(0, 8, RGB(0, 0, 0));
    }
    // Draws each row on a fresh half-black canvas into rect, and compares the
    // top `height` rows.
    template <size_t count>
    void ExpectRows(const ShapeRow (&rows)[count], CoordRect rect, int height) {
        for (const ShapeRow& row : rows) {
            SCOPED_TRACE(row.name);
            // Both halves are repainted, since the row before may have erased or inverted pixels
            // on either side.
            PaintColumns(0, 8, RGB(0, 0, 0));
            PaintColumns(8, 16, RGB(255, 255, 255));
            // Drawing can normalise the rectangle it is given in place, so each row works on its
            // own copy and the next one starts from the same coordinates.
            CoordRect r = rect;
            row.draw(&r);
            EXPECT_EQ(ColorPicture(port.dc, 16, height), row.picture);
        }
    }
};

}  // namespace

TEST_F(Shapes, EachVerbOfARectangle) {
    // The rectangle used below covers rows 1 to 4 and columns 2 to 11. Over the black half a frame
    // or paint cannot be seen, so those rows prove the right-hand part, while erase and invert
    // also show the left edge at column 2. The grey pattern is aligned to the canvas and not to
    // the rectangle: a pixel is black where row plus column is even, so row 1 has black at column
    // 3 and row 2 at column 2.
    const ShapeRow rows[] = {
        {"frame", RectFrame,
         Rows({"########........", "############....", "########...#....", "########...#....", "############....",
               "########........"})},
        {"paint", RectPaint,
         Rows({"########........", "############....", "############....", "############....", "############....",
               "########........"})},
        {"erase", RectErase,
         Rows({"########........", "##..............", "##..............", "##..............", "##..............",
               "########........"})},
        {"fill", [](CoordRect* r) { RectFill(r, kGreyPattern); },
         Rows({"########........", "##.#.#.#.#.#....", "###.#.#.#.#.....", "##.#.#.#.#.#....", "###.#.#.#.#.....",
               "########........"})},
        {"invert", RectInvert,
         Rows({"########........", "##......####....", "##......####....", "##......####....", "##......####....",
               "########........"})},
        {"highlight: back-colour pixels take the highlight colour, black", RectHilite,
         Rows({"########........", "############....", "############....", "############....", "############....",
               "########........"})},
        {"frame for a plug-in", [](CoordRect* r) { RectFrameForHost(0, reinterpret_cast<intptr_t>(r)); },
         Rows({"########........", "############....", "########...#....", "########...#....", "############....",
               "########........"})},
        {"fill for a plug-in",
         [](CoordRect* r) {
             // The plug-in entry points take addresses as integers. The rectangle's address is
             // that of the copy in ExpectRows and the pattern is a constant, so both outlive the
             // call.
             RectFillForHost(0, reinterpret_cast<intptr_t>(r), reinterpret_cast<intptr_t>(&kGreyPattern));
         },
         Rows({"########........", "##.#.#.#.#.#....", "###.#.#.#.#.....", "##.#.#.#.#.#....", "###.#.#.#.#.....",
               "########........"})},
        {"erase for a plug-in", [](CoordRect* r) { RectEraseForHost(0, reinterpret_cast<intptr_t>(r)); },
         Rows({"########........", "##..............", "##..............", "##..............", "##..............",
               "########........"})},
        {"invert for a plug-in", [](CoordRect* r) { RectInvertForHost(0, reinterpret_cast<intptr_t>(r)); },
         Rows({"########........", "##......####....", "##......####....", "##......####....", "##......####....",
               "########........"})},
        {"paint for a plug-in", [](CoordRect* r) { RectPaintForHost(0, reinterpret_cast<intptr_t>(r)); },
         Rows({"########........", "############....", "############....", "############....", "############....",
               "########........"})},
    };
    ExpectRows(rows, CoordRect{1, 2, 5, 12}, 6);
}

// A corner ellipse 6 wide and 4 high: width in the high word.
constexpr int32_t kCorner6x4 = 6 << 16 | 4;

// Framed round rectangles and ovals keep to the rectangle; painted, erased,
// filled and inverted ones, drawn without a pen, lose its bottom row and right
// column.
TEST_F(Shapes, EachVerbOfARoundRectangle) {
    const ShapeRow rows[] = {
        {"frame", [](CoordRect* r) { RoundRectFrame(r, kCorner6x4); },
         Rows({"########........", "##############..", "########......#.", "########......#.", "########......#.",
               "########......#.", "########......#.", "########......#.", "########......#.", "########......#.",
               "##############..", "########........"})},
        {"paint", [](CoordRect* r) { RoundRectPaint(r, kCorner6x4); },
         Rows({"########........", "#############...", "##############..", "##############..", "##############..",
               "##############..", "##############..", "##############..", "##############..", "#############...",
               "########........", "########........"})},
        {"erase", [](CoordRect* r) { RoundRectErase(r, kCorner6x4); },
         Rows({"########........", "##..............", "#...............", "#...............", "#...............",
               "#...............", "#...............", "#...............", "#...............", "##..............",
               "########........", "########........"})},
        {"fill", [](CoordRect* r) { RoundRectFill(r, kCorner6x4, kGreyPattern); },
         Rows({"########........", "##.#.#.#.#.#....", "#.#.#.#.#.#.#...", "##.#.#.#.#.#.#..", "#.#.#.#.#.#.#...",
               "##.#.#.#.#.#.#..", "#.#.#.#.#.#.#...", "##.#.#.#.#.#.#..", "#.#.#.#.#.#.#...", "##.#.#.#.#.#....",
               "########........", "########........"})},
        {"invert", [](CoordRect* r) { RoundRectInvert(r, kCorner6x4); },
         Rows({"########........", "##......#####...", "#.......######..", "#.......######..", "#.......######..",
               "#.......######..", "#.......######..", "#.......######..", "#.......######..", "##......#####...",
               "########........", "########........"})},
    };
    // With this rectangle the frame reaches row 10 and column 14, while the shapes drawn without a
    // pen stop at row 9 and column 13. The 6 by 4 corner takes one pixel off each corner: erase
    // leaves column 1 of row 1 black, and paint leaves column 13 of that row white.
    ExpectRows(rows, CoordRect{1, 1, 11, 15}, 12);
}

TEST_F(Shapes, EachVerbOfAnOval) {
    // Erase shows the oval's left side, paint its right side, and invert both at once. Read
    // together, the top row of the pen-less oval covers columns 5 to 9, centred on column 7. The
    // framed oval is one column wider, so its top row ends at column 10 instead of 9.
    const ShapeRow rows[] = {
        {"frame", OvalFrame,
         Rows({"########........", "###########.....", "########...##...", "########.....#..", "########......#.",
               "########......#.", "########......#.", "########......#.", "########.....#..", "########...##...",
               "###########.....", "########........"})},
        {"paint", OvalPaint,
         Rows({"########........", "##########......", "############....", "#############...", "##############..",
               "##############..", "##############..", "#############...", "############....", "##########......",
               "########........", "########........"})},
        {"erase", OvalErase,
         Rows({"########........", "#####...........", "###.............", "##..............", "#...............",
               "#...............", "#...............", "##..............", "###.............", "#####...........",
               "########........", "########........"})},
        {"fill", [](CoordRect* r) { OvalFill(r, kGreyPattern); },
         Rows({"########........", "######.#.#......", "###.#.#.#.#.....", "##.#.#.#.#.#....", "#.#.#.#.#.#.#...",
               "##.#.#.#.#.#.#..", "#.#.#.#.#.#.#...", "##.#.#.#.#.#....", "###.#.#.#.#.....", "######.#.#......",
               "########........", "########........"})},
        {"invert", OvalInvert,
         Rows({"########........", "#####...##......", "###.....####....", "##......#####...", "#.......######..",
               "#.......######..", "#.......######..", "##......#####...", "###.....####....", "#####...##......",
               "########........", "########........"})},
    };
    ExpectRows(rows, CoordRect{1, 1, 11, 15}, 12);
}

TEST_F(Shapes, TheCornerIsWidthInTheHighWordAndHeightInTheLowWord) {
    // The whole canvas is made white here, because the black half would hide the left corners.
    PaintColumns(0, 16, RGB(255, 255, 255));
    CoordRect wide{1, 1, 11, 15};
    RoundRectPaint(&wide, 12 << 16 | 2);
    // The picture is saved as text before the canvas is cleared for the second shape.
    std::string wideCorner = Picture();
    PaintColumns(0, 16, RGB(255, 255, 255));
    CoordRect tall{1, 1, 11, 15};
    // The same two numbers with the words exchanged. The wide corner leaves columns 2 to 12 in
    // rows 1 and 9, while the tall one leaves those rows blank and rows 2 to 8 at full width.
    // Reading the words in the wrong order would swap the two pictures.
    RoundRectPaint(&tall, 2 << 16 | 12);
    // A corner 12 wide and 2 high rounds only the top and bottom rows, far in.
    EXPECT_EQ(wideCorner, Rows({"................", "..###########...", ".#############..", ".#############..",
                                ".#############..", ".#############..", ".#############..", ".#############..",
                                ".#############..", "..###########...", "................", "................"}));
    EXPECT_EQ(Picture(), Rows({"................", "................", ".#############..", ".#############..",
                               ".#############..", ".#############..", ".#############..", ".#############..",
                               ".#############..", "................", "................", "................"}));
}

TEST_F(Shapes, FillingPutsThePenPatternBack) {
    CoordRect rect{1, 9, 3, 13};
    RectFill(&rect, kGreyPattern);
    OvalFill(&rect, kGreyPattern);
    RoundRectFill(&rect, kCorner6x4, kGreyPattern);
    // All three fills used grey, so the pen pattern must be back to its eight black bytes after
    // the last of them.
    EXPECT_EQ(std::memcmp(&port.penPattern, &kBlackPattern, 8), 0);
    CoordRect below{4, 9, 5, 13};
    RectPaint(&below);
    // A real paint confirms that drawing, and not just the stored pattern, is black again. Each
    // picture row is 16 characters and a line break, so row 4 starts at 17 * 4 = 68; columns 9 to
    // 12 are the painted ones.
    EXPECT_EQ(ColorPicture(port.dc, 16, 5).substr(17 * 4), "########.####...");
}

TEST_F(Shapes, ErasingUsesTheBackPatternAndKeepsThePenPattern) {
    SetBackPattern(kGreyPattern);
    // The rectangle spans both halves, so the grey back pattern must replace black and white
    // pixels alike.
    CoordRect rect{0, 0, 2, 16};
    RectErase(&rect);
    EXPECT_EQ(ColorPicture(port.dc, 16, 2), Rows({"#.#.#.#.#.#.#.#.", ".#.#.#.#.#.#.#.#"}));
    EXPECT_EQ(std::memcmp(&port.penPattern, &kBlackPattern, 8), 0);
}

TEST_F(Shapes, ARectangleGivenBackwardsIsNormalisedInPlaceFirst) {
    CoordRect rect{5, 12, 1, 2};  // bottom above top, right left of left
    // The caller's own rectangle is changed, from 5, 12, 1, 2 to 1, 2, 5, 12, and callers see the
    // swapped edges afterwards. The picture is then the same as for a frame given the right way
    // round.
    RectFrame(&rect);
    EXPECT_EQ(rect.top, 1);
    EXPECT_EQ(rect.left, 2);
    EXPECT_EQ(rect.bottom, 5);
    EXPECT_EQ(rect.right, 12);
    EXPECT_EQ(ColorPicture(port.dc, 16, 6), Rows({"########........", "############....", "########...#....",
                                                   "########...#....", "############....", "########........"}));
}

TEST_F(Shapes, OnlyRectanglesOverlappingTheClipAreDrawn) {
    // The clip holds rows 2 to 5 and columns 8 to 11. A rectangle that merely shares an edge with
    // it has no pixel in common: one ending at right 8 has column 7 as its last. The rectangle 0,
    // 0, 3, 9 shares just the pixel at row 2, column 8.
    CoordRect clip{2, 8, 6, 12};
    SetClipToRect(clip);
    struct Row { const char* name; CoordRect rect; bool touches; };
    const Row rows[] = {
        {"inside", {3, 9, 5, 11}, true},
        {"overlapping one pixel at the top left", {0, 0, 3, 9}, true},
        {"ending at the clip's left edge", {2, 0, 6, 8}, false},
        {"starting at the clip's right edge", {2, 12, 6, 16}, false},
        {"ending at the clip's top edge", {0, 8, 2, 12}, false},
        {"starting at the clip's bottom edge", {6, 8, 8, 12}, false},
        {"backwards inside the clip", {5, 11, 3, 9}, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CoordRect rect = row.rect;
        EXPECT_EQ(RectTouchesClip(&rect), row.touches);
    }
    // What misses the clip reaches no GDI call: not even the fill's pattern brush.
    CoordRect miss{6, 8, 8, 12};
    // The pen pattern is made different from the black that the fills ask for, and the brush is
    // set to null, so a fill that went on to prepare its pattern would leave a brush behind.
    SetPenPattern(kGreyPattern);
    HBRUSH brush = port.patternBrush;
    port.patternBrush = nullptr;
    RectFill(&miss, kBlackPattern);
    OvalFill(&miss, kBlackPattern);
    EXPECT_EQ(port.patternBrush, nullptr);
    // The port gets its own brush back, so that the handle is not lost and later use of the port
    // finds it.
    port.patternBrush = brush;
}

TEST_F(Shapes, TheDottedFrameOutlinesTheRectangleLessItsBottomAndRightEdgesInTheCopyMode) {
    SetPenSize(3, 3);
    SetPenMode(10);  // would make the outline white over black
    CoordRect rect{1, 1, 5, 10};
    DrawDottedFrame(rect);
    // The outline is one pixel thick in spite of the 3 by 3 pen. It runs along rows 1 and 4 and
    // ends at column 9, leaving row 5 and column 10 as they were.
    EXPECT_EQ(ColorPicture(port.dc, 11, 6), Rows({"########...", "##########.", "########.#.", "########.#.",
                                                   "##########.", "########..."}));
    EXPECT_EQ(port.penSize.h, 3);
    EXPECT_EQ(port.penMode, 10);
    // Pen mode 10 corresponds to R2_NOTXORPEN in the device context. Drawing the frame has to
    // switch to the copy mode and then put this one back, or later pen drawing would use the wrong
    // mode.
    EXPECT_EQ(GetROP2(port.dc), R2_NOTXORPEN);
    std::string before = Picture();
    // Only one row high, 8 - 7 = 1, which leaves no room for an outline, so the canvas must not
    // change at all.
    CoordRect flat{7, 9, 8, 15};
    DrawDottedFrame(flat);
    EXPECT_EQ(Picture(), before);
}
