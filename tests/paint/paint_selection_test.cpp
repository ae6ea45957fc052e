// tests/paint/paint_selection_test.cpp: the paint selection 'PSel' driven
// by the select and lasso tools on small layers: lifting and dropping,
// dragging, the Alt copy and the Control re-anchor, the arrow keys, the
// quarter turns, the clipboard types and the tool they choose on paste,
// and the selection's undo.
#include <gtest/gtest.h>

#include "core/system/clipboard.h"
#include "tests/paint/paint_tools_fixture.h"

namespace paint_tools_test {
namespace {

using Lines = std::vector<std::string>;

class PaintSelection : public PaintToolsTest {
protected:
    // Looks the selection up through the program on each call, so it follows a replaced selection
    // and must not be used while the program has none.
    PaintSelectionObject* Fields() const { return PaintSelectionOf(ProgramPaintSelection()); }
    // Answers null while no pixels are lifted, so a test checks it before reading the fields.
    FloatingSelection* Floating() const {
        return Fields()->floating != nullptr ? FloatingOf(Fields()->floating) : nullptr;
    }
    static void ExpectRect(const CoordRect& rect, int16_t top, int16_t left, int16_t bottom, int16_t right) {
        EXPECT_EQ(rect.top, top);
        EXPECT_EQ(rect.left, left);
        EXPECT_EQ(rect.bottom, bottom);
        EXPECT_EQ(rect.right, right);
    }
    // The layer with the selection made active on it and the rectangle
    // selected, as Select All does for the whole layer.
    void SelectRect(const CoordRect& rect) {
        ActivatePaintSelection(layer);
        CoordRect selected = rect;
        Send(ProgramPaintSelection(), msgSelectPaintRect, &selected);
    }
    // A press and release at one point with no move between. Outside the selection this drops the
    // floating pixels and starts no new outline.
    void Click(int16_t v, int16_t h) {
        Down(v, h);
        Up(v, h);
    }
};

TEST_F(PaintSelection, AMarqueeLiftsThePixelsADragMovesThemAndAClickElsewhereDropsThemAndLeavesNone) {
    NewToolLayer(4, 10);
    const Lines block = {"..........", ".##.......", ".##.......", ".........."};
    PaintPicture(block);
    PaintMask(block);
    Settings().tool = kSelectTool;
    // Points are (v, h). The outline runs from (0,0) to (3,3) with bottom and right excluded, so
    // it takes rows and columns 0 to 2 and the whole 2 by 2 block.
    Stroke({{0, 0}, {2, 2}, {3, 3}});
    EXPECT_EQ(Fields()->noSelection, 0);
    ExpectRect(Fields()->rect, 0, 0, 3, 3);
    ASSERT_NE(Floating(), nullptr);
    EXPECT_EQ(PictureRows(), Join(Lines(4, ".........."))) << "the lifted place is white";
    EXPECT_EQ(MaskRows(), Join(Lines(4, ".........."))) << "and transparent";
    EXPECT_EQ(GetHighlightOwner(), layer) << "a new outline is an undoable step";

    // The press lies inside the selection, so this is a drag and not a new outline. It goes from
    // column 1 to column 5, and the rectangle and the floating pixels both move by 4.
    Stroke({{1, 1}, {1, 3}, {1, 5}});
    ExpectRect(Fields()->rect, 0, 4, 3, 7);
    ExpectRect(Floating()->rect, 0, 4, 3, 7);

    // Column 9 is outside the moved rectangle, so the pixels are dropped into picture and mask at
    // columns 5 and 6.
    Click(3, 9);
    EXPECT_EQ(Fields()->noSelection, 1);
    EXPECT_EQ(Fields()->floating, nullptr);
    const Lines moved = {"..........", ".....##...", ".....##...", ".........."};
    EXPECT_EQ(PictureRows(), Join(moved));
    EXPECT_EQ(MaskRows(), Join(moved));
}

TEST_F(PaintSelection, AGrowingOutlineIsPinnedToTheLayer) {
    NewToolLayer(4, 6);
    Settings().tool = kSelectTool;
    // The release at row 9, column 20 is held to the bottom right corner of the 4 by 6 layer.
    Stroke({{1, 1}, {9, 20}});
    ExpectRect(Fields()->rect, 1, 1, 4, 6);
}

TEST_F(PaintSelection, AnAltDragLeavesOneCopyWhereItBegan) {
    NewToolLayer(2, 10);
    PaintPicture({"#.........", ".........."});
    PaintMask({"#.........", ".........."});
    Settings().tool = kSelectTool;
    // Selects the single pixel at (0,0).
    Stroke({{0, 0}, {1, 1}});
    Down(0, 0, kModifierAlt);
    // There are two moves on purpose: a copy left at every move would show a third black pixel at
    // column 3.
    Move(0, 3, kModifierAlt);
    Move(0, 6, kModifierAlt);
    Up(0, 6, kModifierAlt);
    Click(1, 9);
    EXPECT_EQ(PictureRows(), Join({"#.....#...", ".........."}));
    EXPECT_EQ(MaskRows(), Join({"#.....#...", ".........."}));
}

// With Control held, a drag that begins inside the selection resizes it instead of moving it. The
// top left corner stays at (0,0), the far corner follows the pointer to (4,4), and the 2 by 2
// block is scaled to 4 by 4.
TEST_F(PaintSelection, AControlDragReanchorsARectangleSelectionAndScalesItsPixels) {
    NewToolLayer(5, 5);
    PaintPicture({"##...", "##...", ".....", ".....", "....."});
    PaintMask({"##...", "##...", ".....", ".....", "....."});
    Settings().tool = kSelectTool;
    Stroke({{0, 0}, {2, 2}});
    Stroke({{1, 1}, {3, 3}, {4, 4}}, kModifierControl);
    ExpectRect(Fields()->rect, 0, 0, 4, 4);
    // Row 4, column 4 is just outside the exclusive bottom and right edges, which is why the layer
    // is 5 by 5.
    Click(4, 4);
    EXPECT_EQ(PictureRows(), Join({"####.", "####.", "####.", "####.", "....."}));
}

TEST_F(PaintSelection, ArrowKeysMoveTheSelectionOnePixel) {
    NewToolLayer(6, 6);
    SelectRect({1, 1, 3, 3});
    struct Row {
        uint8_t key;
        CoordRect rect;
    };
    // Each row starts from the rectangle the row before it left: right, down, left, up, and so
    // back to the start. The letter must move nothing. Changing the order of the rows changes the
    // expected rectangles.
    const Row rows[] = {
        {29, {1, 2, 3, 4}}, {31, {2, 2, 4, 4}}, {28, {2, 1, 4, 3}}, {30, {1, 1, 3, 3}}, {'a', {1, 1, 3, 3}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        Send(ProgramPaintSelection(), msgControlKey, row.key);
        ExpectRect(Fields()->rect, row.rect.top, row.rect.left, row.rect.bottom, row.rect.right);
    }
}

// The old centre is column 5, row 2. Turned, the selection is 4 wide and 10 high, so it spans
// columns 5 - 2 = 3 to 7 and rows 2 - 5 = -3 to 7. It may reach above the layer and is not pushed
// back inside.
TEST_F(PaintSelection, AQuarterTurnOfTenByFourAtTheOriginGivesFourByTenCentredOnIt) {
    struct Row {
        intptr_t code;
        CoordPoint topLeftGoesTo;  // (v, h)
        CoordPoint bottomRightGoesTo;
    };
    // Turning right takes the top left pixel to the top right, row -3 and column 6, and the bottom
    // right one to the bottom left. Turning left swaps the two places.
    const Row rows[] = {{kTransformRotateRight, {-3, 6}, {6, 3}}, {kTransformRotateLeft, {6, 3}, {-3, 6}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        NewToolLayer(12, 12);
        PaintPicture({"#.........", "..........", "..........", ".........#"});
        // The pixel values are read before the selection lifts the picture, since the lifted place
        // turns white.
        const int16_t black = GetOffscreenWorldPixel(PaintLayerOf(layer)->picture, 0, 0);
        const int16_t white = GetOffscreenWorldPixel(PaintLayerOf(layer)->picture, 1, 0);
        ASSERT_NE(black, white);
        Settings().tool = kSelectTool;
        SelectRect({0, 0, 4, 10});
        Send(ProgramPaintSelection(), msgTransformSelection, row.code, 0);
        ExpectRect(Fields()->rect, -3, 3, 7, 7);
        ExpectRect(Floating()->rect, -3, 3, 7, 7);
        // The floating world keeps the selection's own coordinates, so negative rows are valid in
        // the reads below; GetOffscreenWorldPixel takes h before v.
        Handle picture = Floating()->picture;
        CoordRect bounds;
        GetOffscreenWorldBounds(picture, &bounds);
        ExpectRect(bounds, -3, 3, 7, 7);
        EXPECT_EQ(GetOffscreenWorldPixel(picture, row.topLeftGoesTo.h, row.topLeftGoesTo.v), black);
        EXPECT_EQ(GetOffscreenWorldPixel(picture, row.bottomRightGoesTo.h, row.bottomRightGoesTo.v), black);
        EXPECT_EQ(GetOffscreenWorldPixel(picture, 4, 0), white);
        // Deactivating drops the pixels, so the next row starts without a selection on the old
        // layer.
        Send(ProgramPaintSelection(), msgActivate, 0);
    }
}

TEST_F(PaintSelection, FlipsMirrorThePixelsAndAHalfTurnDoesBoth) {
    struct Row {
        int16_t item;
        Lines result;
    };
    // The picture has no symmetry, so each of the three results differs from the others. The half
    // turn equals both flips: the top row "###.." ends at the bottom as "..###".
    const Row rows[] = {
        {1, {".....", "#....", "###.."}},  // flip vertically
        {2, {"..###", "....#", "....."}},  // flip horizontally
        {5, {".....", "....#", "..###"}},  // half turn
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        NewToolLayer(3, 5);
        PaintPicture({"###..", "#....", "....."});
        PaintMask({"#####", "#####", "#####"});
        Settings().tool = kSelectTool;
        SelectRect({0, 0, 3, 5});
        Send(ProgramPaintSelection(), msgMenuCommand, 18, row.item);
        Send(ProgramPaintSelection(), msgActivate, 0);  // drops it back
        EXPECT_EQ(PictureRows(), Join(row.result));
    }
}

// Each row starts from the picture "r.#." and the mask "##..", where the black pixel lies outside
// the mask. Inverting and recolouring act on the whole rectangle, that pixel included, and leave
// the mask alone; filling and making opaque set the whole mask.
TEST_F(PaintSelection, ThePaintMenuFillsInvertsRecoloursAndMakesTheSelectionOpaqueOrTransparent) {
    struct Row {
        int16_t item;
        const char* picture;
        const char* mask;
    };
    const Row rows[] = {
        {5, "####", "####"},  // fill with the pattern (black without a stack)
        {6, "o#.#", "##.."},  // invert: red turns to its complement
        {7, "r.#.", "##.."},  // changes nothing
        {8, "#.#.", "##.."},  // recolour in the fore colour
        {9, "r.#.", "####"},  // opaque
        {10, "r.#.", "#.#."},  // transparent: the mask follows the ink
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.item);
        NewToolLayer(1, 4);
        PaintPicture({"r.#."});
        PaintMask({"##.."});
        Settings().tool = kSelectTool;
        SelectRect({0, 0, 1, 4});
        Send(ProgramPaintSelection(), msgMenuCommand, 15, row.item);
        // The results are read from the layer, so the floating pixels have to be dropped first.
        Send(ProgramPaintSelection(), msgActivate, 0);
        EXPECT_EQ(PictureRows(), std::string(row.picture) + "\n");
        EXPECT_EQ(MaskRows(), std::string(row.mask) + "\n");
        // Takes the finished step away from the old layer before the next row makes a new one.
        ClearHighlightOwner();
    }
}

TEST_F(PaintSelection, APastedPictureWhoseRectangleLiesPartlyOutsideLandsAtTheTopLeft) {
    struct Row {
        CoordRect onClipboard;
        CoordRect pasted;
    };
    // A rectangle that fits the 6 by 6 layer keeps its place. One that sticks out on any side is
    // moved to (0,0) at full size, not by the least shift: 4 to 7 would fit if moved by one, yet
    // it lands at 0 to 3.
    const Row rows[] = {{{4, 4, 7, 7}, {0, 0, 3, 3}}, {{1, 2, 4, 5}, {1, 2, 4, 5}}, {{-1, 0, 2, 3}, {0, 0, 3, 3}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.onClipboard.top);
        NewToolLayer(6, 6);
        Handle world = NewOffscreenWorld();
        SetOffscreenWorldBounds(world, &row.onClipboard, kDepthColor256);
        ASSERT_EQ(ResetClipboard(), kNoError);
        ASSERT_EQ(PutWorldImageOnClipboard(world, &row.onClipboard), kNoError);
        // The world is gone before the paste, which therefore has to work from what the clipboard
        // holds.
        DisposeOffscreenWorld(world);
        Settings().tool = kSelectTool;
        ActivatePaintSelection(layer);
        Send(ProgramPaintSelection(), msgPaste);
        EXPECT_EQ(Fields()->noSelection, 0);
        ExpectRect(Fields()->rect, row.pasted.top, row.pasted.left, row.pasted.bottom, row.pasted.right);
        ExpectRect(Floating()->rect, row.pasted.top, row.pasted.left, row.pasted.bottom, row.pasted.right);
        Send(ProgramPaintSelection(), msgActivate, 0);
    }
}

TEST_F(PaintSelection, ALassoOnTheClipboardMakesTheSelectToolTheLassoAndAPlainMaskTheOtherWayRound) {
    NewToolLayer(8, 8);
    PaintPicture({"........", ".####...", ".####...", ".####...", "........", "........", "........", "........"});
    Settings().tool = kLassoTool;
    // The path runs round the block and returns to its start.
    Stroke({{0, 0}, {0, 6}, {5, 6}, {5, 0}, {0, 0}});
    EXPECT_EQ(Fields()->noSelection, 0);
    EXPECT_NE(Fields()->lassoMask, nullptr);
    EXPECT_EQ(GetHighlightOwner(), layer);
    Send(ProgramPaintSelection(), msgCopy);
    EXPECT_TRUE(ClipboardHasData(kLassoScrap));
    // The tool is set to the wrong one before the paste, so the change to the lasso can only come
    // from the type found on the clipboard.
    Settings().tool = kSelectTool;
    Send(ProgramPaintSelection(), msgPaste);
    EXPECT_EQ(Settings().tool, kLassoTool);
    EXPECT_EQ(Fields()->lassoMode, 1);

    Send(ProgramPaintSelection(), msgActivate, 0);
    Settings().tool = kSelectTool;
    Stroke({{1, 1}, {3, 3}});
    Send(ProgramPaintSelection(), msgCopy);
    // The second copy has to clear the first one's types. A lasso type left behind would turn the
    // next paste into a lasso again.
    EXPECT_FALSE(ClipboardHasData(kLassoScrap));
    EXPECT_TRUE(ClipboardHasData(kPaintSelectionScrap));
    Settings().tool = kLassoTool;
    Send(ProgramPaintSelection(), msgPaste);
    EXPECT_EQ(Settings().tool, kSelectTool);
}

TEST_F(PaintSelection, AScriptsLassoStrokeCanBeUndone) {
    NewToolLayer(6, 6);
    PaintPicture({"......", ".##...", ".##...", "......", "......", "......"});
    Settings().tool = kLassoTool;
    // The stroke runs as if a script drew it. Its path ends at (4,0) and does not return to (0,0),
    // yet it must still leave a selection that can be undone.
    SetScriptRunningFlag(1);
    Stroke({{0, 0}, {0, 4}, {4, 4}, {4, 0}});
    SetScriptRunningFlag(0);
    EXPECT_EQ(GetHighlightOwner(), layer);
    EXPECT_NE(CurrentPaintUndoState().savedSelection, nullptr) << "the selection's copy for its undo";
}

TEST_F(PaintSelection, ALassoPathThatNeverLeavesItsPointStillSelectsOnePixel) {
    NewToolLayer(4, 4);
    PaintPicture({"....", ".#..", "....", "...."});
    Settings().tool = kLassoTool;
    // One point makes a press and a release without a move. The empty path becomes a rectangle of
    // one pixel and not an empty selection.
    Stroke({{1, 1}});
    EXPECT_EQ(Fields()->noSelection, 0);
    ExpectRect(Fields()->rect, 1, 1, 2, 2);
}

TEST_F(PaintSelection, CopyThenPasteGivesBackThePixelsAndTheMask) {
    NewToolLayer(3, 6);
    // Row 1 has a black pixel at column 3, where the mask is clear. It has to come back too, so
    // the copy must carry the picture's pixels outside the mask as well.
    const Lines picture = {"#.#...", ".#.#..", "......"};
    const Lines mask = {"####..", "##....", "......"};
    PaintPicture(picture);
    PaintMask(mask);
    Settings().tool = kSelectTool;
    Stroke({{0, 0}, {2, 4}});
    Send(ProgramPaintSelection(), msgCopy);
    // Clear throws the lifted pixels away instead of dropping them, so what is pasted next can
    // only come from the clipboard.
    Send(ProgramPaintSelection(), msgClear);
    EXPECT_EQ(Fields()->noSelection, 1);
    EXPECT_EQ(PictureRows(), Join(Lines(3, "......"))) << "cleared pixels are gone";
    Send(ProgramPaintSelection(), msgPaste);
    ExpectRect(Fields()->rect, 0, 0, 2, 4);
    Click(2, 5);
    EXPECT_EQ(PictureRows(), Join(picture));
    EXPECT_EQ(MaskRows(), Join(mask));
}

TEST_F(PaintSelection, ADamagedMaskOnTheClipboardPastesThePictureAsAnOpaqueRectangle) {
    NewToolLayer(3, 6);
    PaintPicture({"#.#...", "......", "......"});
    Settings().tool = kSelectTool;
    Stroke({{0, 0}, {2, 3}});
    Send(ProgramPaintSelection(), msgCopy);
    const uint8_t damaged[] = {0xFF, 0x01, 0x02};
    // Only the mask's type is overwritten; the picture from the copy stays on the clipboard and
    // can still be pasted.
    ASSERT_EQ(WriteClipboardData(sizeof damaged, kPaintSelectionScrap, damaged), kNoError);
    Send(ProgramPaintSelection(), msgClear);
    Send(ProgramPaintSelection(), msgPaste);
    EXPECT_EQ(Fields()->noSelection, 0);
    Click(2, 5);
    EXPECT_EQ(PictureRows(), Join({"#.#...", "......", "......"}));
    // The layer's mask was never painted, so the full 2 by 3 block in it comes from the paste,
    // which falls back to an opaque rectangle when the mask can't be read.
    EXPECT_EQ(MaskRows(), Join({"###...", "###...", "......"}));
}

// A stretched layer doesn't merge the pixels into its 4 by 8 picture. It takes them as a whole new
// 2 by 3 bitmap, with a mask made from the ink, and goes on showing it over its old bounds.
TEST_F(PaintSelection, AStretchedLayerTakesPastedPixelsAsAPictureOfTheirOwn) {
    NewToolLayer(4, 8);
    Send(layer, msgSetPaintLayerOptions, kLayerStretched);
    Handle floating = NewFloatingSelection();
    Handle source = NewOffscreenWorld();
    const CoordRect rect{0, 0, 2, 3};
    SetOffscreenWorldBounds(source, &rect, kDepthColor256);
    PaintRows(source, {"#.#", ".#."});
    LiftPaintRegion(source, nullptr, rect, floating);
    // The floating selection must own its pixels by now, since their source is disposed before the
    // paste.
    DisposeOffscreenWorld(source);
    CoordRect destination = rect;
    Send(layer, msgPastePaintRegion, &destination, floating);
    DisposeFloatingSelection(floating);
    CoordRect bounds;
    GetOffscreenWorldBounds(PaintLayerOf(layer)->picture, &bounds);
    ExpectRect(bounds, 0, 0, 2, 3);
    // PictureRows would read the layer's 4 by 8; the bitmap is now smaller, so the size is given
    // here.
    EXPECT_EQ(Rows(PaintLayerOf(layer)->picture, 2, 3), Join({"#.#", ".#."}));
    EXPECT_EQ(Rows(PaintLayerOf(layer)->mask, 2, 3), Join({"#.#", ".#."})) << "the ink covers";
    ExpectRect(RectViewOf(layer)->bounds, 0, 0, 4, 8);  // the layer keeps its place
}

TEST_F(PaintSelection, UndoPutsTheSelectionBackWhereItWasBeforeTheDragAndRedoAgain) {
    NewToolLayer(4, 8);
    PaintPicture({"##......", "##......", "........", "........"});
    Settings().tool = kSelectTool;
    Stroke({{0, 0}, {2, 2}});
    Stroke({{1, 1}, {1, 5}});
    ExpectRect(Fields()->rect, 0, 4, 2, 6);
    // Each call swaps the present state with the saved one: the first takes the selection from
    // column 4 back to column 0, the second puts it at column 4 again.
    BlinkHighlight();
    ExpectRect(Fields()->rect, 0, 0, 2, 2);
    BlinkHighlight();
    ExpectRect(Fields()->rect, 0, 4, 2, 6);
}

TEST_F(PaintSelection, SelectAllSelectsTheWholeLayerWithTheSelectTool) {
    NewToolLayer(3, 5);
    PaintPicture({"#####", "#####", "#####"});
    // Starts from the pencil to show that the command itself changes the tool, and that the layer
    // passes the selecting on to the program's selection.
    Settings().tool = kPencilTool;
    Send(layer, msgMenuCommand, 3, 8);
    EXPECT_EQ(Settings().tool, kSelectTool);
    ExpectRect(Fields()->rect, 0, 0, 3, 5);
    EXPECT_EQ(PictureRows(), Join(Lines(3, "....."))) << "lifted";
    EXPECT_EQ(Send(layer, msgGetDeleteTarget), 0) << "while the selection is active";
}

TEST_F(PaintSelection, TheApplicationsToolChoiceReachesTheSelectionsMode) {
    SetProgramSelectionMode(1);
    EXPECT_EQ(Fields()->lassoMode, 1);
    SetProgramSelectionMode(0);
    EXPECT_EQ(Fields()->lassoMode, 0);
    // With no selection to reach, setting the mode must do nothing. Once the selection is back its
    // mode is still 0, so the 1 was neither kept nor applied late.
    SetProgramPaintSelection(nullptr);
    SetProgramSelectionMode(1);  // none to set
    SetProgramPaintSelection(selection);
    EXPECT_EQ(Fields()->lassoMode, 0);
}

// Nothing has been selected on the new layer, so there are no pixels to work on. Each message
// answers 0 and must not create a floating selection on the way.
TEST_F(PaintSelection, WithoutFloatingPixelsTransformsCopiesAndClearsDoNothing) {
    NewToolLayer(3, 5);
    ObjectHandle selection = ProgramPaintSelection();
    EXPECT_EQ(Send(selection, msgTransformSelection, kTransformInvert, 0), 0);
    EXPECT_EQ(Send(selection, msgCopy), 0);
    EXPECT_EQ(Send(selection, msgClear), 0);
    EXPECT_EQ(Fields()->noSelection, 1);
    EXPECT_EQ(Fields()->floating, nullptr);
}

}  // namespace
}  // namespace paint_tools_test
