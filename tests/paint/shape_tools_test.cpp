// tests/paint/shape_tools_test.cpp: the shape tools on small layers: the
// Shift snaps of the line and the square, the centred rectangle, the filled
// shapes and their masks, the rubber band put back from the undo or preview
// copies, the polygon's clicks under mouse capture, and the regular
// polygon's vertices.
#include <gtest/gtest.h>

#include "core/services/stack_services.h"
#include "tests/paint/paint_tools_fixture.h"

namespace paint_tools_test {
namespace {

using Lines = std::vector<std::string>;

// The tests draw on small layers, read the picture and its mask back as text rows, and compare
// them with expected rows. A "#" in those rows is ink and a "." is clear. Strokes go through the
// mouse calls of the base fixture, and the tool is chosen in Settings() after the layer is made
// and before the first press. Points and rectangles are written v first, then h. A rectangle's
// bottom and right are one past its last pixel, so a box from 2 to 22 has its last ink at 21.
class ShapeTools : public PaintToolsTest {
protected:
    // The bounding box of the non-white pixels of rows, {0,0,0,0} for none.
    static CoordRect InkBounds(const std::string& rows) {
        // The box starts inside out, so the first inked pixel sets all four sides. With no ink,
        // bottom stays -1, which the return statement turns into the zero rectangle.
        CoordRect box{32767, 32767, -1, -1};
        int16_t v = 0;
        int16_t h = 0;
        for (char c : rows) {
            if (c == '\n') {
                ++v;
                h = 0;
                continue;
            }
            if (c != '.') {
                box.top = std::min(box.top, v);
                box.left = std::min(box.left, h);
                box.bottom = std::max<int16_t>(box.bottom, static_cast<int16_t>(v + 1));
                box.right = std::max<int16_t>(box.right, static_cast<int16_t>(h + 1));
            }
            ++h;
        }
        return box.bottom < 0 ? CoordRect{} : box;
    }
};

TEST_F(ShapeTools, ShiftSnapsALineToFlatOneToFourOneToTwoOrFortyFiveDegrees) {
    struct Row {
        CoordPoint point;
        CoordPoint snapped;
    };
    // The snapped points agree with the nearest point on the chosen line. For {60, 100} and one to
    // two, (60 + 2 * 100) / 5 = 52 and 2 * 52 = 104. For 45 degrees, (90 + 100) / 2 = 95. For one
    // to four, 430 / 17 cuts to 25, and 4 * 25 = 100. The negative rows show that signs are kept
    // and that v may be the long side.
    const Row rows[] = {
        {{10, 100}, {0, 100}}, {{30, 100}, {25, 100}},     {{60, 100}, {52, 104}},   {{90, 100}, {95, 95}},
        {{100, 10}, {100, 0}}, {{-30, -100}, {-25, -100}}, {{100, -60}, {104, -52}}, {{0, 0}, {0, 0}},
    };
    NewToolLayer(2, 2);
    // The snap is measured from the anchor. At zero, a point equals its own offset, so the table
    // can be read as plain slopes. The points lie far outside the 2 by 2 layer and must not be
    // clipped to it.
    PaintLayerOf(layer)->anchor = CoordPoint{0, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.point.v) + "," + std::to_string(row.point.h));
        CoordPoint point = row.point;
        SnapLineAngle(layer, &point);
        EXPECT_EQ(point.v, row.snapped.v);
        EXPECT_EQ(point.h, row.snapped.h);
    }
}

// The larger extent wins by size without its sign, and the smaller one keeps its own direction:
// {-4, 9} becomes {-9, 9}, not {9, 9}. An extent of zero has no direction to grow in, so {0, 12}
// stays level.
TEST_F(ShapeTools, ShiftGrowsTheSmallerExtentToTheLargerAndKeepsALevelPointLevel) {
    struct Row {
        CoordPoint point;
        CoordPoint squared;
    };
    const Row rows[] = {
        {{13, 20}, {20, 20}}, {{-4, 9}, {-9, 9}}, {{30, -2}, {30, -30}}, {{0, 12}, {0, 12}}, {{7, 7}, {7, 7}},
    };
    NewToolLayer(2, 2);
    PaintLayerOf(layer)->anchor = CoordPoint{0, 0};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.point.v) + "," + std::to_string(row.point.h));
        CoordPoint point = row.point;
        MakeSquareConstraint(layer, &point);
        EXPECT_EQ(point.v, row.squared.v);
        EXPECT_EQ(point.h, row.squared.h);
    }
}

TEST_F(ShapeTools, ALineDrawnWithShiftBecomesFlat) {
    NewToolLayer(4, 12);
    Settings().tool = kLineTool;
    // The last point, (1, 11), is about as flat as the 10 in 100 of the snap table, so it snaps to
    // row 0. The earlier point (3, 6) lies on the one to two slope and would leave ink in the
    // lower rows if its line were not put back.
    Stroke({{0, 0}, {3, 6}, {1, 11}}, kModifierShift);
    EXPECT_EQ(PictureRows(), Join({"###########.", "............", "............", "............"}));
    EXPECT_EQ(MaskRows(), PictureRows()) << "the rubber band of the first move is gone from both";
}

TEST_F(ShapeTools, TheLineSizeIsTheSquarePenOfTheLine) {
    NewToolLayer(4, 8);
    Settings().tool = kLineTool;
    Settings().lineSize = 2;
    // The pen hangs down and to the right of the path. From h 1 to 5, a pen of 2 inks columns 1 to
    // 6 and rows 1 and 2.
    Stroke({{1, 1}, {1, 5}});
    EXPECT_EQ(PictureRows(), Join({"........", ".######.", ".######.", "........"}));
}

TEST_F(ShapeTools, OvalsAndRoundRectanglesKeepTheirCornersClearAndFilledOnesFillTheMask) {
    struct Row {
        int16_t tool;
        bool isFilled;
    };
    const Row rows[] = {
        {kOvalTool, false}, {kOvalTool, true}, {kRoundRectangleTool, false}, {kRoundRectangleTool, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.tool) + (row.isFilled ? " filled" : ""));
        NewToolLayer(24, 24);
        Settings().tool = row.tool;
        Settings().isFilled = row.isFilled;
        Stroke({{2, 2}, {10, 10}, {22, 22}});
        const std::string picture = PictureRows();
        const std::string mask = MaskRows();
        const CoordRect box = InkBounds(picture);
        EXPECT_EQ(box.top, 2);
        EXPECT_EQ(box.left, 2);
        EXPECT_EQ(box.bottom, 22);
        EXPECT_EQ(box.right, 22);
        const CoordRect maskBox = InkBounds(mask);
        // Just the top and left of the mask are pinned to exact values. Its other two sides need
        // only stay within the picture's box.
        EXPECT_EQ(maskBox.top, 2);
        EXPECT_EQ(maskBox.left, 2);
        EXPECT_TRUE(RectContainsRect(box, maskBox)) << "the mask lies inside the outline";
        // A row is 24 pixels and a newline, so the pixel at (v, h) is at v * 25 + h. The middle,
        // (12, 12), is at 312.
        const size_t rowBytes = 25;
        EXPECT_EQ(picture[2 * rowBytes + 2], '.') << "a corner stays clear";
        EXPECT_EQ(mask[2 * rowBytes + 2], '.');
        // An unfilled shape must leave the middle of the mask clear, so its mask is the outline
        // and not the area within it.
        EXPECT_EQ(mask[12 * rowBytes + 12] == '#', row.isFilled) << "the middle of the mask";
        EXPECT_EQ(picture[12 * rowBytes + 2], '#') << "the left edge";
        // A finished stroke by the user leaves its layer as the highlight owner. Clearing that
        // lets the next pass start with a new layer and no old owner.
        ClearHighlightOwner();
    }
}

TEST_F(ShapeTools, ACurveLeavesItsSegmentsAndAFilledOneIsClosedAndFilledInTheMask) {
    for (bool isFilled : {false, true}) {
        SCOPED_TRACE(isFilled);
        NewToolLayer(10, 10);
        Settings().tool = kCurveTool;
        Settings().isFilled = isFilled;
        // The points form a right triangle with its long side open. That side, from (8, 8) back to
        // (1, 1), passes through (5, 5), and (3, 6) lies inside. These two pixels therefore tell a
        // closed and filled curve from an open one. Rows are 11 characters long here.
        Stroke({{1, 1}, {1, 8}, {8, 8}});
        const std::string picture = PictureRows();
        const std::string mask = MaskRows();
        EXPECT_EQ(picture.substr(11 + 1, 7), "#######") << "the top segment";
        EXPECT_EQ(picture[11 * 5 + 8], '#') << "the right segment";
        EXPECT_EQ(picture[11 * 5 + 5] == '#', isFilled) << "the closing diagonal";
        EXPECT_EQ(mask[11 * 3 + 6] == '#', isFilled) << "inside the mask";
        EXPECT_EQ(CurrentPath().polygon, nullptr) << "the path goes at the mouse-up";
        ClearHighlightOwner();
    }
}

TEST_F(ShapeTools, ACentredRectangleSpansTheAnchorAsItsCentre) {
    NewToolLayer(80, 80);
    Settings().tool = kRectangleTool;
    Settings().isCentered = true;
    // The drag gives half the size: 10 down and 20 across from (50, 50), so v runs from 40 to 60
    // and h from 30 to 70. The 80 by 80 layer holds all of it, so no side is cut off.
    Stroke({{50, 50}, {60, 70}});
    const CoordRect box = InkBounds(PictureRows());
    EXPECT_EQ(box.top, 40);
    EXPECT_EQ(box.left, 30);
    EXPECT_EQ(box.bottom, 60);
    EXPECT_EQ(box.right, 70);
    const CoordRect maskBox = InkBounds(MaskRows());
    EXPECT_TRUE(RectsEqual(maskBox, box));
}

TEST_F(ShapeTools, TheRubberBandLeavesOnlyTheLastRectangleForTheUserAndForAScript) {
    // The same drag must end in the same pixels whether or not a script is running, though just
    // the user's stroke can be undone afterwards.
    for (uint8_t isScript : {0, 1}) {
        SCOPED_TRACE(isScript);
        NewToolLayer(6, 6);
        Settings().tool = kRectangleTool;
        SetScriptRunningFlag(isScript);
        Down(0, 0);
        // This larger rectangle inks row 4 and column 4. The next move shrinks the shape, so any
        // of that ink still present at the end was not put back.
        Move(5, 5);
        Move(3, 4);
        Up(3, 4);
        SetScriptRunningFlag(0);
        EXPECT_EQ(PictureRows(), Join({"####..", "#..#..", "####..", "......", "......", "......"}));
        EXPECT_EQ(MaskRows(), PictureRows());
        EXPECT_EQ(CurrentPaintUndoState().previewPicture, nullptr) << "the mouse-up drops the preview copies";
        ClearHighlightOwner();
    }
}

// Pattern 12 of the test's stack is white, so a filled shape's inside shows
// only in the mask.
const uint8_t* WhitePattern12() {
    // The table is static because the caller uses the pointer after this function has returned.
    static uint8_t patterns[kStackPatternCount * 8];
    // A pattern is 8 bytes and patterns are numbered from 1, so number 12 is at index 11, bytes 88
    // to 95. The others are solid black, and a wrong index would show as ink inside the shape.
    for (int i = 0; i < kStackPatternCount * 8; ++i) patterns[i] = i / 8 == 11 ? 0x00 : 0xFF;
    return patterns;
}

TEST_F(ShapeTools, AFilledRectangleWithAltHasNoOutlineAndItsMaskIsTheFilledShape) {
    StackServices services{};
    services.currentStackPatterns = WhitePattern12;
    InstallStackServices(services);
    struct Row {
        uint16_t modifiers;
        Lines picture;
    };
    // Alt drops the outline, and with a white inside the picture stays blank. The mask is the same
    // for both rows, 3 rows by 4 columns, so the shape was drawn even where nothing can be seen.
    const Row rows[] = {
        {kModifierAlt, {"......", "......", "......", "......", "......"}},
        {0, {"......", ".####.", ".#..#.", ".####.", "......"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        NewToolLayer(5, 6);
        Settings().tool = kRectangleTool;
        Settings().isFilled = true;
        Settings().pattern = 12;
        Stroke({{1, 1}, {4, 5}}, row.modifiers);
        EXPECT_EQ(PictureRows(), Join(row.picture));
        EXPECT_EQ(MaskRows(), Join({"......", ".####.", ".####.", ".####.", "......"}));
        ClearHighlightOwner();
    }
    // The white pattern is taken away again so that it does not stay installed for later tests.
    // The replacement is a function that answers null, not a null function pointer.
    services.currentStackPatterns = [] { return static_cast<const uint8_t*>(nullptr); };
    InstallStackServices(services);
}

TEST_F(ShapeTools, AScriptsRectangleCannotBeUndoneTheUsersCan) {
    NewToolLayer(4, 4);
    Settings().tool = kRectangleTool;
    SetScriptRunningFlag(1);
    Stroke({{0, 0}, {2, 2}});
    SetScriptRunningFlag(0);
    // With no highlight owner after the script's stroke, the BlinkHighlight below has nothing to
    // undo and must leave the picture as it is.
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    const std::string drawn = PictureRows();
    // A blank picture would let the later comparisons pass without proving anything.
    EXPECT_NE(drawn, Join({"....", "....", "....", "...."}));
    BlinkHighlight();
    EXPECT_EQ(PictureRows(), drawn);
    Stroke({{2, 2}, {4, 4}});
    EXPECT_EQ(GetHighlightOwner(), layer);
    // This undoes the user's rectangle alone. The script's earlier one is part of the picture it
    // goes back to.
    BlinkHighlight();
    EXPECT_EQ(PictureRows(), drawn);
}

TEST_F(ShapeTools, RegularPolygonsHoldThreeToAHundredSidesAndEndExactlyOnTheFirstVertex) {
    struct Row {
        int16_t sides;
        int16_t points;
    };
    // The list holds one point more than there are sides, since the first vertex is repeated at
    // the end. Side counts are held to 3 to 100: 2 gives 3 + 1 = 4 points and 200 gives 100 + 1 =
    // 101.
    const Row rows[] = {{2, 4}, {3, 4}, {5, 6}, {7, 8}, {100, 101}, {200, 101}};
    const CoordPoint centre{50, 50};
    // The first vertex is off both axes, 3 down and 11 across from the centre, so turning it gives
    // fractions. The last point must still equal it exactly, or the outline would not close.
    const CoordPoint first{53, 61};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.sides);
        Handle list = AllocateHandle(0);
        RegularPolygonPoints(list, centre, first, row.sides);
        ASSERT_EQ(HandleSize(list), row.points * 4);
        // The data pointer is taken after the call, because the handle starts empty and its block
        // may move as it grows. A point is two 16-bit numbers, hence the 4 bytes in the size
        // check.
        const auto* points = static_cast<const CoordPoint*>(HandleData(list));
        EXPECT_TRUE(PointsEqual(points[0], first));
        EXPECT_TRUE(PointsEqual(points[row.points - 1], first));
        FreeHandle(list);
    }
}

TEST_F(ShapeTools, ASquaresVerticesTurnAQuarterAtATime) {
    Handle list = AllocateHandle(0);
    RegularPolygonPoints(list, CoordPoint{50, 50}, CoordPoint{50, 60}, 4);
    ASSERT_EQ(HandleSize(list), 5 * 4);
    const auto* points = static_cast<const CoordPoint*>(HandleData(list));
    // A step turns the offset (v, h) into (-h, v): (0, 10), (-10, 0), (0, -10), (10, 0). As v
    // grows downwards, the vertices run right, top, left, bottom, which is anticlockwise on the
    // screen.
    const CoordPoint expected[] = {{50, 60}, {40, 50}, {50, 40}, {60, 50}, {50, 60}};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(points[i].v, expected[i].v);
        EXPECT_EQ(points[i].h, expected[i].h);
    }
    FreeHandle(list);
}

TEST_F(ShapeTools, APolygonReleasedOnItsFirstPointAfterOneVertexStaysOpenAndCaptured) {
    NewToolLayer(8, 12);
    Settings().tool = kPolygonTool;
    Down(2, 2);
    // While the mouse is captured, a release arrives as a move with kModifierButtonUp. Each click
    // on a polygon is therefore a Down followed by such a Move.
    Move(2, 2, kModifierButtonUp);
    EXPECT_TRUE(IsPolygonInProgress());
    EXPECT_TRUE(IsMouseCaptured());
    Down(3, 3);  // within 3 pixels of the first point
    Move(3, 3, kModifierButtonUp);
    EXPECT_TRUE(IsPolygonInProgress()) << "a release on the first point alone closes nothing";
    EXPECT_EQ(PictureRows(), Join(Lines(8, "............")));
}

TEST_F(ShapeTools, APolygonClosesOnItsFirstPointAndEndsTheCapture) {
    NewToolLayer(8, 12);
    Settings().tool = kPolygonTool;
    // The fourth click is one pixel off the first in both directions, near enough to close the
    // shape. Rows are 13 characters long here. The closing edge from (6, 9) to (1, 1) has its
    // middle at (3.5, 5), which is why (4, 5) is tested.
    const CoordPoint clicks[] = {{1, 1}, {1, 9}, {6, 9}, {2, 2}};
    for (const CoordPoint& click : clicks) {
        Down(click.v, click.h);
        Move(click.v, click.h, kModifierButtonUp);
    }
    EXPECT_FALSE(IsPolygonInProgress());
    EXPECT_FALSE(IsMouseCaptured());
    const std::string picture = PictureRows();
    EXPECT_EQ(picture.substr(13 + 1, 9), "#########") << "the top edge";
    EXPECT_EQ(picture[13 * 6 + 9], '#') << "the corner";
    EXPECT_EQ(picture[13 * 4 + 5], '#') << "the closing edge runs back to the first point";
    EXPECT_EQ(MaskRows(), picture);
}

TEST_F(ShapeTools, ADoubleClickEndsAPolygonWithoutTheClosingEdgeUnlessFilled) {
    for (bool isFilled : {false, true}) {
        SCOPED_TRACE(isFilled);
        NewToolLayer(8, 12);
        Settings().tool = kPolygonTool;
        Settings().isFilled = isFilled;
        const CoordPoint clicks[] = {{1, 1}, {1, 9}, {6, 9}};
        for (const CoordPoint& click : clicks) {
            Down(click.v, click.h);
            Move(click.v, click.h, kModifierButtonUp);
        }
        // The last argument is the click count. The second press ends the polygon at once, without
        // waiting for a release.
        Down(6, 9, 0, 2);
        EXPECT_FALSE(IsPolygonInProgress());
        EXPECT_FALSE(IsMouseCaptured());
        const std::string picture = PictureRows();
        EXPECT_EQ(picture[13 * 4 + 5] == '#', isFilled) << "the closing edge";
        // At column 6 the closing edge is at about row 4, so (3, 6) lies just inside the triangle.
        EXPECT_EQ(MaskRows()[13 * 3 + 6] == '#', isFilled) << "the inside of the mask";
        ClearHighlightOwner();
    }
}

// The abort service is a plain function pointer and can carry no state, so the answer is kept in a
// global.
bool gIsAbortAsked = false;
bool IsAbortAsked() { return gIsAbortAsked; }

TEST_F(ShapeTools, AnAbortEndsAPolygonInProgressAndItsCapture) {
    ScriptServices services{};
    services.abortRequested = IsAbortAsked;
    InstallScriptServices(services);
    NewToolLayer(8, 12);
    Settings().tool = kPolygonTool;
    Settings().isFilled = true;
    const CoordPoint clicks[] = {{1, 1}, {1, 9}, {6, 9}};
    for (const CoordPoint& click : clicks) {
        Down(click.v, click.h);
        Move(click.v, click.h, kModifierButtonUp);
    }
    ASSERT_TRUE(IsMouseCaptured());
    // The flag is up for a single move. Raised sooner, it could end the polygon before its three
    // vertices are placed; left up, it would reach later tests.
    gIsAbortAsked = true;
    Move(5, 5, kModifierButtonUp);
    gIsAbortAsked = false;
    EXPECT_FALSE(IsPolygonInProgress());
    EXPECT_FALSE(IsMouseCaptured());
    EXPECT_EQ(PictureRows()[13 * 4 + 5], '#') << "filled, so it was closed";
    services.abortRequested = [] { return false; };
    InstallScriptServices(services);
}

TEST_F(ShapeTools, ARegularPolygonIsDrawnAroundTheAnchorAndOnlyTheLastOneStays) {
    NewToolLayer(21, 21);
    Settings().tool = kRegularPolygonTool;
    Settings().polySides = 4;
    // The press is the centre and the pointer is a vertex. The first move gives a diamond of
    // radius 10 that touches all sides of the layer, and the second one of radius 5. Its vertices
    // at 5 and 15 are both inked, so the box ends at 16.
    Down(10, 10);
    Move(10, 20);
    Move(10, 15);
    Up(10, 15);
    const CoordRect box = InkBounds(PictureRows());
    EXPECT_EQ(box.top, 5);
    EXPECT_EQ(box.left, 5);
    EXPECT_EQ(box.bottom, 16);
    EXPECT_EQ(box.right, 16);
}

}  // namespace
}  // namespace paint_tools_test
