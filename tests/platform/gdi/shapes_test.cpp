// Lines and shapes: which pixels each one covers, edge by edge.
#include <gtest/gtest.h>

#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// An 8-bit canvas with a grey brush ('o') and a black pen of the given kind.
struct ShapeCanvas {
    // SelectObject returns what was selected before, and both old handles are kept so that the
    // destructor can put them back.
    ShapeCanvas(int w, int h, UINT penStyle = PS_SOLID, int penWidth = 1) : canvas(w, h, 8) {
        brush = CreateSolidBrush(RGB(128, 128, 128));
        pen = CreatePen(static_cast<int>(penStyle), penWidth, RGB(0, 0, 0));
        oldBrush = SelectObject(canvas.dc, brush);
        oldPen = SelectObject(canvas.dc, pen);
    }
    // The brush and pen must leave the DC before they are deleted, because GDI does not free an
    // object properly while it is selected. The DC is still usable here, since the member `canvas`
    // is destroyed only after this body has run.
    ~ShapeCanvas() {
        SelectObject(canvas.dc, oldBrush);
        SelectObject(canvas.dc, oldPen);
        DeleteObject(brush);
        DeleteObject(pen);
    }
    // The qualified name is needed: inside the struct, plain `Picture` would find this member,
    // which takes no arguments.
    std::string Picture() { return gdi_test::Picture(canvas.dc, canvas.width, canvas.height); }
    MemoryCanvas canvas;
    HBRUSH brush, oldBrush;
    HPEN pen, oldPen;
};

}  // namespace

// The corner (4, 0) is left out by the first line and painted as the start of the second. The ends
// at (4, 3) and (2, 3) stay white because no line starts there.
TEST(Shapes, LinesExcludeTheirEndPoint) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(5, 4);
    MoveTo(s.canvas.dc, 0, 0);
    LineTo(s.canvas.dc, 4, 0);
    LineTo(s.canvas.dc, 4, 3);
    MoveTo(s.canvas.dc, 0, 1);
    LineTo(s.canvas.dc, 2, 3);
    EXPECT_EQ(s.Picture(), Rows({"#####", "#...#", ".#..#", "....."}));
    // The end point is not painted, yet it becomes the current position.
    EXPECT_EQ(GetCurrentPosition(s.canvas.dc), MAKELONG(2, 3));
}

TEST(Shapes, RectanglesExcludeTheirRightAndBottomEdges) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(7, 6);
    // The outline runs over columns 1 to 5 and rows 1 to 4, one short of the right and bottom
    // values 6 and 5, which leaves a 3 by 2 interior for the brush.
    Rectangle(s.canvas.dc, 1, 1, 6, 5);
    EXPECT_EQ(s.Picture(), Rows({".......", ".#####.", ".#ooo#.", ".#ooo#.", ".#####.", "......."}));
}

TEST(Shapes, ANullPenMakesTheRectangleOnePixelSmaller) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(7, 6, PS_NULL);
    // The same call with a black pen covers 5 by 4 pixels; without a pen the brush covers 4 by 3,
    // columns 1 to 4 and rows 1 to 3.
    Rectangle(s.canvas.dc, 1, 1, 6, 5);
    EXPECT_EQ(s.Picture(), Rows({".......", ".oooo..", ".oooo..", ".oooo..", ".......", "......."}));
}

TEST(Shapes, AnInsideFramePenStaysInside) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(8, 8, PS_INSIDEFRAME, 2);
    // The box covers pixels 1 to 6 each way. Two pixels of pen on each side, all within the box,
    // leave the 2 by 2 middle at 3 and 4.
    Rectangle(s.canvas.dc, 1, 1, 7, 7);
    EXPECT_EQ(s.Picture(), Rows({"........", ".######.", ".######.", ".##oo##.", ".##oo##.", ".######.",
                                 ".######.", "........"}));
}

TEST(Shapes, AWidePenIsCentredOnTheOutline) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(9, 9, PS_SOLID, 3);
    // The outline itself runs through pixels 2 and 6. A pen of 3 adds one pixel on either side, so
    // it covers 1 to 3 and 5 to 7 and leaves only pixel 4 to the brush.
    Rectangle(s.canvas.dc, 2, 2, 7, 7);
    EXPECT_EQ(s.Picture(), Rows({".........", ".#######.", ".#######.", ".#######.", ".###o###.", ".#######.",
                                 ".#######.", ".#######.", "........."}));
}

TEST(Shapes, XorShapesTouchEachPixelOnce) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(6, 6);
    // R2_NOT inverts what is on the surface and ignores the pen and brush colours. Drawing each
    // shape a second time must therefore cover the same pixels to bring back white; the order of
    // the shapes does not matter, since inversions commute.
    SetROP2(s.canvas.dc, R2_NOT);
    Rectangle(s.canvas.dc, 0, 0, 6, 6);
    Ellipse(s.canvas.dc, 0, 0, 6, 6);
    Rectangle(s.canvas.dc, 0, 0, 6, 6);
    Ellipse(s.canvas.dc, 0, 0, 6, 6);
    EXPECT_EQ(s.Picture(), Rows({"......", "......", "......", "......", "......", "......"}));
}

TEST(Shapes, EllipsesAreSymmetricInsideTheirBox) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(9, 7);
    // The box is exclusive at 9 and 7, so the ellipse reaches column 8 and row 6, and its rows
    // read the same from the top and from the bottom.
    Ellipse(s.canvas.dc, 0, 0, 9, 7);
    EXPECT_EQ(s.Picture(), Rows({"..#####..", ".#ooooo#.", "#ooooooo#", "#ooooooo#", "#ooooooo#", ".#ooooo#.",
                                 "..#####.."}));
}

TEST(Shapes, RoundRectCornersAreQuarterEllipses) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(10, 6);
    // The last two arguments are the full width and height of the corner ellipse, so 4 by 4 means
    // a radius of 2, which here drops just the one pixel at each corner.
    RoundRect(s.canvas.dc, 0, 0, 10, 6, 4, 4);
    EXPECT_EQ(s.Picture(), Rows({".########.", "#oooooooo#", "#oooooooo#", "#oooooooo#", "#oooooooo#",
                                 ".########."}));
}

TEST(Shapes, PolygonsFillAlternateOrWinding) {
    UseScreen(64, 48, 8);
    // A pentagram-like path that crosses itself: the middle is inside only
    // when winding.
    const POINT square[] = {{0, 0}, {6, 0}, {6, 6}, {0, 6}, {0, 0}, {6, 0}, {6, 6}, {0, 6}};
    // The path walks the same square twice in one direction, so the middle has a winding number of
    // 2: even, hence outside for ALTERNATE, and non-zero, hence inside for WINDING.
    struct Row { int mode; char middle; };
    for (Row row : {Row{ALTERNATE, '.'}, Row{WINDING, 'o'}}) {
        SCOPED_TRACE(row.mode);
        // The null pen leaves only the fill, and a fresh canvas for each mode keeps the first fill
        // out of the second check.
        ShapeCanvas s(7, 7, PS_NULL);
        SetPolyFillMode(s.canvas.dc, row.mode);
        Polygon(s.canvas.dc, square, 8);
        // A picture row is 7 characters plus a separator, so the index 3 * 8 + 3 is the pixel (3,
        // 3).
        EXPECT_EQ(s.Picture()[3 * 8 + 3], row.middle);
    }
}

TEST(Shapes, APolygonOutlineClosesThePath) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(5, 5);
    const POINT triangle[] = {{0, 0}, {4, 0}, {0, 4}};
    // Only three points are given; the edge from (0, 4) back to (0, 0) comes from the closing.
    // Pixel (1, 1) has its centre at (1.5, 1.5), inside the slanted edge x + y = 4, and is filled.
    // Pixels (2, 1) and (1, 2) have their centres exactly on that edge and stay white.
    Polygon(s.canvas.dc, triangle, 3);
    // Interior pixels are those whose centres lie inside the path.
    EXPECT_EQ(s.Picture(), Rows({"#####", "#o.#.", "#.#..", "##...", "#...."}));
}

TEST(Shapes, PieAndChordKeepToTheirSide) {
    UseScreen(64, 48, 8);
    // From 6 o'clock counter-clockwise to 12: the right half.
    ShapeCanvas pie(8, 8, PS_NULL);
    // The last two points only give directions from the centre of the box, so they may lie outside
    // the box and the canvas.
    Pie(pie.canvas.dc, 0, 0, 9, 9, 4, 9, 4, -1);
    std::string p = pie.Picture();
    EXPECT_EQ(p[3 * 9 + 1], '.');  // left half stays white
    EXPECT_EQ(p[3 * 9 + 6], 'o');
    ShapeCanvas chord(8, 8, PS_NULL);
    Chord(chord.canvas.dc, 0, 0, 9, 9, 9, 4, -1, 4);  // from 3 o'clock to 9: the top half
    std::string c = chord.Picture();
    // With 9 characters to a row, the two checks read column 4 at row 2, above the centre, and at
    // row 6, below it.
    EXPECT_EQ(c[2 * 9 + 4], 'o');
    EXPECT_EQ(c[6 * 9 + 4], '.');
}

TEST(Shapes, DashedPensLeaveGapsInTheBackgroundWhenOpaque) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(8, 1, PS_DOT);
    // The gaps take the background colour, so grey makes them differ from the white canvas. The
    // pen pattern is three pixels on and three off.
    SetBkColor(s.canvas.dc, RGB(128, 128, 128));
    MoveTo(s.canvas.dc, 0, 0);
    LineTo(s.canvas.dc, 8, 0);
    EXPECT_EQ(s.Picture(), "###ooo##");
    SetBkMode(s.canvas.dc, TRANSPARENT);
    // The wipe removes the grey gaps of the first line; a transparent line does not touch them, so
    // they would still show.
    PatBlt(s.canvas.dc, 0, 0, 8, 1, WHITENESS);
    // The first LineTo left the current position at (8, 0), so without this move the second line
    // would have no length.
    MoveTo(s.canvas.dc, 0, 0);
    LineTo(s.canvas.dc, 8, 0);
    EXPECT_EQ(s.Picture(), "###...##");
}

TEST(Shapes, FloodFillStopsAtTheBorderOrSpreadsOverTheSurfaceColor) {
    UseScreen(64, 48, 8);
    ShapeCanvas s(6, 5, PS_SOLID);
    // A null brush keeps the inside of the rectangle white, so that the flood fill has something
    // to fill.
    SelectObject(s.canvas.dc, reinterpret_cast<HBRUSH>(GetStockObject(NULL_BRUSH)));
    Rectangle(s.canvas.dc, 0, 0, 5, 5);
    // ExtFloodFill paints with the selected brush, so the grey one has to come back first.
    SelectObject(s.canvas.dc, s.brush);
    EXPECT_TRUE(ExtFloodFill(s.canvas.dc, 2, 2, RGB(0, 0, 0), FLOODFILLBORDER));
    EXPECT_EQ(s.Picture(), Rows({"#####.", "#ooo#.", "#ooo#.", "#ooo#.", "#####."}));
    // A surface fill spreads over connected pixels of the given colour: from (5, 0) it takes the
    // white column 5, and the black border keeps it there.
    EXPECT_TRUE(ExtFloodFill(s.canvas.dc, 5, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
    EXPECT_EQ(s.Picture(), Rows({"#####o", "#ooo#o", "#ooo#o", "#ooo#o", "#####o"}));
    // The start pixel is black, not the white asked for, so there is nothing to fill and the call
    // fails.
    EXPECT_FALSE(ExtFloodFill(s.canvas.dc, 0, 0, RGB(255, 255, 255), FLOODFILLSURFACE));
}

TEST(Shapes, SetPixelAnswersTheColorSetAndGetPixelOutsideAnswersInvalid) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(2, 2, 8);
    // The answer is the colour the 8-bit surface really took: 250, 5, 5 becomes 255, 0, 0.
    EXPECT_EQ(SetPixel(canvas.dc, 0, 0, RGB(250, 5, 5)), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 0, 0), RGB(255, 0, 0));
    EXPECT_EQ(GetPixel(canvas.dc, 2, 0), CLR_INVALID);
    EXPECT_EQ(SetPixel(canvas.dc, -1, 0, 0), CLR_INVALID);
}

TEST(Shapes, FocusRectanglesInvertEveryOtherPixelAndUndoThemselves) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(5, 4, 1);
    RECT r{0, 0, 5, 4};
    // The dots fall on the border pixels where x + y is even: (0, 0) and (2, 0) in the top row,
    // none in row 1, (1, 3) in the bottom row. Because they are inverted, a second call on the
    // same rectangle removes them.
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(Picture(canvas.dc, 5, 4), Rows({"#.#.#", ".....", "#...#", ".#.#."}));
    DrawFocusRect(canvas.dc, &r);
    EXPECT_EQ(Picture(canvas.dc, 5, 4), Rows({".....", ".....", ".....", "....."}));
}

TEST(Shapes, FillFrameAndInvertRect) {
    UseScreen(64, 48, 8);
    MemoryCanvas canvas(5, 4, 1);
    RECT r{1, 1, 4, 4};
    // The frame is one pixel thick and lies inside the rectangle, so of the 3 by 3 block only (2,
    // 2) stays white.
    FrameRect(canvas.dc, &r, reinterpret_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(Picture(canvas.dc, 5, 4), Rows({".....", ".###.", ".#.#.", ".###."}));
    RECT all{0, 0, 5, 2};
    // Only rows 0 and 1 are inverted, so the top side of the frame turns white and its
    // surroundings black.
    InvertRect(canvas.dc, &all);
    EXPECT_EQ(Picture(canvas.dc, 5, 4), Rows({"#####", "#...#", ".#.#.", ".###."}));
    FillRect(canvas.dc, &all, reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(Picture(canvas.dc, 5, 4), Rows({".....", ".....", ".#.#.", ".###."}));
}
