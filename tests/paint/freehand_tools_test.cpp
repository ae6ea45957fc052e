// tests/paint/freehand_tools_test.cpp: the freehand paint tools on small
// layers, pixel for pixel: when a click without movement paints, the
// eraser's size under magnification, the brush and spray stamps and their
// Alt forms, the Shift axis lock, the bucket, the eyedropper, the
// magnifier, and which strokes keep an undo copy.
#include <gtest/gtest.h>

#include "tests/paint/paint_tools_fixture.h"
#include "text/text.h"
#include "text/text_objects.h"

namespace paint_tools_test {
namespace {

using Lines = std::vector<std::string>;

// Drives the paint tools with presses, moves and releases on layers a few pixels in size, and
// compares the layer's picture and its mask, which are kept apart, as rows of characters. A test
// makes a layer, sets the tool and its settings, sends the stroke and reads both back; points are
// given row first, then column. Tests that loop over several cases make a new layer where the
// pixels matter. Two further fixtures cover the text tool, whose text stays an object of its own
// until it is committed, and the cursor that a layer chooses.
class FreehandTools : public PaintToolsTest {};

TEST_F(FreehandTools, APencilClickWithoutMovementPaintsAtTheMouseUpOnly) {
    NewToolLayer(3, 6);
    Settings().tool = kPencilTool;
    Down(1, 2);
    EXPECT_EQ(PictureRows(), Join({"......", "......", "......"})) << "nothing at the mouse-down";
    EXPECT_EQ(MaskRows(), Join({"......", "......", "......"}));
    // The release is at the pressed point, so the whole stroke is the one pixel at row 1, column
    // 2.
    Up(1, 2);
    EXPECT_EQ(PictureRows(), Join({"......", "..#...", "......"}));
    EXPECT_EQ(MaskRows(), Join({"......", "..#...", "......"}));
}

TEST_F(FreehandTools, APencilStartedOnTheForeColourDrawsWhite) {
    NewToolLayer(2, 6);
    PaintPicture({"######", "######"});
    // The mask starts full so that a white stroke in it would show up as dots.
    PaintMask({"######", "######"});
    Settings().tool = kPencilTool;
    // The stroke starts on a black pixel, which turns it white: columns 1 to 4 of row 0 are
    // cleared, both ends included.
    Stroke({{0, 1}, {0, 4}});
    EXPECT_EQ(PictureRows(), Join({"#....#", "######"}));
    EXPECT_EQ(MaskRows(), Join({"######", "######"})) << "the mask is drawn black whatever the pattern";
}

TEST_F(FreehandTools, TheEraserSquareIsSixteenOverTheMagnificationAndPaintsOnlyAtTheMouseUpForAClick) {
    struct Row {
        int16_t magnification;
        Lines erased;
    };
    // The side is 16 divided by the magnification, with the click at the square's top left corner.
    // At 16 it is one pixel; at 4 it covers rows and columns 1 to 4; at 1 it would be 16 wide and
    // is cut off at the layer's edge, leaving rows and columns 1 to 5.
    const Row rows[] = {
        {16, {"######", "#.####", "######", "######", "######", "######"}},
        {4, {"######", "#....#", "#....#", "#....#", "#....#", "######"}},
        {1, {"######", "#.....", "#.....", "#.....", "#.....", "#....."}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.magnification);
        NewToolLayer(6, 6);
        PaintPicture(Lines(6, "######"));
        PaintMask(Lines(6, "######"));
        Magnification() = row.magnification;
        Settings().tool = kEraserTool;
        Down(1, 1);
        EXPECT_EQ(PictureRows(), Join(Lines(6, "######"))) << "nothing at the mouse-down";
        Up(1, 1);
        EXPECT_EQ(PictureRows(), Join(row.erased));
        EXPECT_EQ(MaskRows(), Join(row.erased)) << "the erased squares are transparent";
        // A user's stroke can leave its layer as the highlight owner for undo, so that is cleared
        // before the next case makes another layer.
        ClearHighlightOwner();
    }
}

TEST_F(FreehandTools, TheEraserKeepsTheMaskWithAltAndMakesItOpaqueWithControl) {
    struct Row {
        uint16_t modifiers;
        Lines mask;
    };
    // The new layer's mask starts clear. Alt leaves it that way, while Control sets the four
    // pixels that the stroke erases.
    const Row rows[] = {
        {kModifierAlt, {"......", "......", "......"}},
        {kModifierControl, {"......", ".####.", "......"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        NewToolLayer(3, 6);
        PaintPicture(Lines(3, "######"));
        // At this magnification the eraser is a single pixel, so the drag clears just columns 1 to
        // 4 of row 1.
        Magnification() = 16;
        Settings().tool = kEraserTool;
        Stroke({{1, 1}, {1, 4}}, row.modifiers);
        EXPECT_EQ(PictureRows(), Join({"######", "#....#", "######"}));
        EXPECT_EQ(MaskRows(), Join(row.mask));
        ClearHighlightOwner();
    }
}

// The program's brush 1 is a 2 x 2 block 7 rows down and 7 columns across
// its 16 x 16 image.
TEST_F(FreehandTools, TheBrushStampsItsShapeAtTheMouseDownAndAlongTheDrag) {
    NewToolLayer(10, 13);
    Settings().tool = kBrushTool;
    Settings().brush = 1;
    Down(0, 0);
    Lines stamped(10, ".............");
    // With the press at (0, 0) the 2 x 2 block lands on rows 7 and 8, columns 7 and 8: the point
    // places the corner of the brush image, not the painted block.
    stamped[7] = stamped[8] = ".......##....";
    EXPECT_EQ(PictureRows(), Join(stamped));
    EXPECT_EQ(MaskRows(), Join(stamped));
    Move(0, 3);
    Up(0, 3);
    // Stamps at column offsets 0 to 3 run together: the block's left edge goes from 7 to 10, so
    // columns 7 to 11 are painted.
    stamped[7] = stamped[8] = ".......#####.";
    EXPECT_EQ(PictureRows(), Join(stamped));
    EXPECT_EQ(MaskRows(), Join(stamped));
}

TEST_F(FreehandTools, TheBrushWithAltPaintsWhiteAndClearsTheMaskWithAltAndControlItKeepsItSet) {
    Lines brushed(10, "##########");
    // A press at (1, 1) moves the block to rows 8 and 9, columns 8 and 9, the layer's last corner.
    brushed[8] = brushed[9] = "########..";
    struct Row {
        uint16_t modifiers;
        Lines mask;
    };
    // The picture comes out the same in both cases; only the mask tells them apart, cleared under
    // the block with Alt alone and left full when Control is held too.
    const Row rows[] = {
        {kModifierAlt, brushed},
        {kModifierAlt | kModifierControl, Lines(10, "##########")},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        NewToolLayer(10, 10);
        PaintPicture(Lines(10, "##########"));
        PaintMask(Lines(10, "##########"));
        Settings().tool = kBrushTool;
        Settings().brush = 1;
        Stroke({{1, 1}}, row.modifiers);
        EXPECT_EQ(PictureRows(), Join(brushed));
        EXPECT_EQ(MaskRows(), Join(row.mask));
        ClearHighlightOwner();
    }
}

// The program's spray shape, as its 'CURS' 1164 holds it.
const Lines kSprayShape = {
    "................", "................", ".........##.....", "...#......##....",
    "........#.......", "...#.#..##......", "........##...#..", ".#.##..##....#..",
    "...#.#....#.....", "........#..#..#.", "..#...#.#.......", ".....#...#......",
    "...#............", "...#.##....#....", "................", "................",
};

// The shape stamped at each column offset, on a layer 16 high and width wide.
Lines SprayedAt(std::initializer_list<int> offsets, size_t width) {
    Lines rows(16, std::string(width, '.'));
    for (int offset : offsets) {
        for (size_t v = 0; v < 16; ++v) {
            for (size_t h = 0; h < 16; ++h) {
                // Pixels beyond the layer's width are dropped, and where stamps overlap a pixel
                // simply stays set. Offset 8 on a width of 24 just fits, since its last column is
                // 8 + 15 = 23.
                if (kSprayShape[v][h] == '#' && offset + h < width) rows[v][offset + h] = '#';
            }
        }
    }
    return rows;
}

TEST_F(FreehandTools, TheSprayStampsItsShapeAtTheMouseDownAndSkipsSmallMovesForAWhile) {
    NewToolLayer(16, 24);
    Settings().tool = kSprayTool;
    Down(0, 0);
    EXPECT_EQ(PictureRows(), Join(SprayedAt({0}, 24)));
    Move(0, 2);  // near, while the countdown runs: nothing
    EXPECT_EQ(PictureRows(), Join(SprayedAt({0}, 24)));
    Move(0, 8);  // far enough
    // The far move stamps at its own place, and the first stamp stays. The near point at column 2
    // leaves no trace, not even afterwards.
    EXPECT_EQ(PictureRows(), Join(SprayedAt({0, 8}, 24)));
    Up(0, 8);
    // The layer started empty and each stamp goes into both, so picture and mask must agree pixel
    // for pixel.
    EXPECT_EQ(MaskRows(), PictureRows());
}

TEST_F(FreehandTools, TheSprayStampsNearMovesAgainOnceItsCountdownHasRunOut) {
    NewToolLayer(16, 24);
    Settings().tool = kSprayTool;
    Down(0, 0);
    Move(0, 1);
    Move(0, 2);
    EXPECT_EQ(PictureRows(), Join(SprayedAt({0}, 24)));
    Move(0, 3);  // the third near move
    // The stamp falls where the third move is, at offset 3; the skipped points at 1 and 2 are not
    // made up for.
    EXPECT_EQ(PictureRows(), Join(SprayedAt({0, 3}, 24)));
}

TEST_F(FreehandTools, ShiftFixesTheAxisFromThePointWhereItWasFirstSeen) {
    NewToolLayer(6, 16);
    Settings().tool = kPencilTool;
    Down(4, 1);
    Move(4, 2);
    // From the anchor this is 2 rows up and 3 columns across, too little to choose an axis.
    Move(2, 5, kModifierShift);  // the anchor moves to (4, 2); within 3 pixels: held there
    // Now it is 7 columns across against 1 row up, so the stroke becomes horizontal. From here on
    // the row of each point is ignored, as the next move to row 5 and the release on row 1 show.
    Move(3, 9, kModifierShift);  // across more than down: the stroke keeps row 4
    Move(5, 12, kModifierShift);
    Up(1, 14, kModifierShift);
    // The line covers columns 1 to 13 of row 4; the release at column 14 is not itself painted.
    EXPECT_EQ(PictureRows(), Join({"................", "................", "................", "................",
                                   ".#############..", "................"}))
        << "a thin line ends before its last point";
}

TEST_F(FreehandTools, TheBucketFillsTheRegionUnderThePointAndSetsItInTheMask) {
    NewToolLayer(5, 8);
    PaintPicture({"........", ".####...", ".#..#...", ".####...", "........"});
    Settings().tool = kBucketTool;
    // The point lies in the two-pixel hole of the outline, so the fill stops at the black pixels
    // around it.
    Stroke({{2, 2}});
    EXPECT_EQ(PictureRows(), Join({"........", ".####...", ".####...", ".####...", "........"}));
    // Only the two filled pixels are set. The outline was put straight into the picture, so the
    // mask knows nothing of it.
    EXPECT_EQ(MaskRows(), Join({"........", "........", "..##....", "........", "........"}));
}

TEST_F(FreehandTools, TheEyedropperTakesThePixelAsTheForeColourOrWithShiftTheBackColour) {
    NewToolLayer(2, 4);
    PaintPicture({"#...", "...."});
    Settings().tool = kEyedropperTool;
    // Both colours start at a value that neither pick gives, so a setting that should stay
    // untouched can be told from one that was written. The black pixel reads as 255 and the white
    // one as 0.
    Settings().foreColor = 100;
    Settings().backColor = 100;
    Stroke({{0, 0}});
    EXPECT_EQ(Settings().foreColor, 255);
    EXPECT_EQ(Settings().backColor, 100);
    Stroke({{1, 3}}, kModifierShift);
    EXPECT_EQ(Settings().backColor, 0);
    EXPECT_EQ(Settings().foreColor, 255);
}

TEST_F(FreehandTools, TheMagnifierDoublesUpToSixteenAndHalvesWithShiftDownToOne) {
    struct Row {
        int16_t before;
        uint16_t modifiers;
        int16_t after;
    };
    // The ends of the range differ: at 16 a plain click changes nothing, but at 1 a Shift click
    // has nothing left to halve and goes up to 2 instead.
    const Row rows[] = {
        {1, 0, 2}, {8, 0, 16}, {16, 0, 16}, {16, kModifierShift, 8}, {2, kModifierShift, 1}, {1, kModifierShift, 2}};
    NewToolLayer(2, 2);
    Settings().tool = kMagnifierTool;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.before);
        Magnification() = row.before;
        Stroke({{0, 0}}, row.modifiers);
        EXPECT_EQ(Magnification(), row.after);
    }
}

TEST_F(FreehandTools, ScriptStrokesOfThePencilKeepNoUndoCopyButTheUsersCanBeUndone) {
    NewToolLayer(2, 4);
    Settings().tool = kPencilTool;
    SetScriptRunningFlag(1);
    Stroke({{0, 0}, {0, 3}});
    SetScriptRunningFlag(0);
    // With no highlight owner the blink that follows has nothing to undo, which is why the
    // script's row survives it.
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    BlinkHighlight();
    EXPECT_EQ(PictureRows(), Join({"####", "...."})) << "a script's stroke stays";

    // This stroke uses the other row, so undoing it can be told from undoing the script's stroke.
    Stroke({{1, 0}, {1, 3}});
    EXPECT_EQ(GetHighlightOwner(), layer);
    // The same call swaps back and forth: the first one takes the stroke away and the next one
    // restores it.
    BlinkHighlight();
    EXPECT_EQ(PictureRows(), Join({"####", "...."})) << "the user's stroke is undone";
    BlinkHighlight();
    EXPECT_EQ(PictureRows(), Join({"####", "####"})) << "and redone";
}

TEST_F(FreehandTools, ALayerWhoseOwnerMayNotBeModifiedIgnoresThePress) {
    NewToolLayer(2, 4);
    Settings().tool = kPencilTool;
    // Without an owner nothing permits the change, so the press is dropped whole: no pixels and no
    // undo copy. The owner is put back before the checks.
    EventHandlerOf(layer)->owner = nullptr;
    Stroke({{0, 0}, {0, 3}});
    EventHandlerOf(layer)->owner = owner;
    EXPECT_EQ(PictureRows(), Join({"....", "...."}));
    EXPECT_EQ(GetHighlightOwner(), nullptr);
}

}  // namespace
}  // namespace paint_tools_test

namespace paint_tools_test {
namespace {

class TextTool : public PaintToolsTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it starts the object runtime in which the text
        // classes are registered.
        PaintToolsTest::SetUp();
        ASSERT_NE(RegisterTextViewClass(), nullptr);
        ASSERT_NE(RegisterPaintTextClass(), nullptr);
        InstallTextEngine();
    }
};

TEST_F(TextTool, AClickStartsPaintTextOnTheLayerAndFinishingItCommitsTheTextIntoThePicture) {
    NewToolLayer(30, 60);
    Settings().tool = kTextTool;
    Stroke({{20, 4}});
    ObjectHandle text = PaintLayerOf(layer)->paintText;
    ASSERT_NE(text, nullptr);
    // The text belongs to the layer and is also chained to it as its next handler.
    EXPECT_EQ(EventHandlerOf(text)->owner, layer);
    EXPECT_EQ(EventHandlerOf(text)->nextHandler, layer);
    EXPECT_NE(EventHandlerOf(text)->active, 0);
    EXPECT_LT(PaintTextOf(text)->anchor.v, 20) << "the click marks the baseline";
    EXPECT_EQ(PaintTextOf(text)->anchor.h, 4);
    EXPECT_EQ(Send(layer, msgGetTarget), Send(text, msgGetTarget)) << "typing goes to the text";
    InsertTextIntoObject(text, reinterpret_cast<const uint8_t*>("HI"), 2);
    EXPECT_EQ(PictureRows(), Join(std::vector<std::string>(30, std::string(60, '.')))) << "not yet in the picture";

    FinishLayerPaintText(layer);
    EXPECT_EQ(PaintLayerOf(layer)->paintText, nullptr);
    // The handle may since have been given to another object, so it is only wrong if it still
    // names a live paint text.
    EXPECT_FALSE(IsLiveObject(text) && IsKindOf(text, kPaintTextClassCode));
    const std::string picture = PictureRows();
    // Any black pixel will do, so the test does not depend on the exact shapes of the letters.
    EXPECT_NE(picture.find('#'), std::string::npos) << "the text is drawn into the picture";
    EXPECT_NE(MaskRows().find('#'), std::string::npos) << "and into the mask";
}

TEST_F(TextTool, ASecondClickEndsTheFirstTextBeforeStartingAnother) {
    NewToolLayer(30, 60);
    Settings().tool = kTextTool;
    Stroke({{20, 4}});
    ObjectHandle first = PaintLayerOf(layer)->paintText;
    InsertTextIntoObject(first, reinterpret_cast<const uint8_t*>("HI"), 2);
    Stroke({{20, 40}});
    ObjectHandle second = PaintLayerOf(layer)->paintText;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(PaintTextOf(second)->anchor.h, 40);
    // Nothing has been typed into the second text, so black pixels can only come from the first
    // one being committed.
    EXPECT_NE(PictureRows().find('#'), std::string::npos) << "the first text is in the picture";
}

}  // namespace
}  // namespace paint_tools_test

namespace paint_tools_test {
namespace {

class ToolCursor : public PaintToolsTest {
protected:
    // Sends the point by address and returns the layer's answer: 1 when it took charge of the
    // cursor, 0 when it declined.
    intptr_t Adjust(int16_t v, int16_t h) {
        CoordPoint point{v, h};
        return Send(layer, msgAdjustCursor, &point);
    }
};

TEST_F(ToolCursor, ALayerSetsTheToolsCursorOnlyOverItselfWhileItsOwnerIsEdited) {
    NewToolLayer(4, 6);
    Settings().tool = kPencilTool;
    UseArrowCursor();
    const HCURSOR arrow = CurrentCursorHandle();
    EXPECT_EQ(Adjust(2, 2), 1);
    EXPECT_NE(CurrentCursorHandle(), arrow) << "the pencil's own shape";
    // Going back to the arrow gives a known shape, so a cursor changed by a declined call would be
    // noticed.
    UseArrowCursor();
    const HCURSOR before = CurrentCursorHandle();
    // Column 9 lies beyond the layer's width of 6. The pencil declines there, whereas the select
    // tool at the end of this test answers 1 for the same point.
    EXPECT_EQ(Adjust(2, 9), 0) << "outside the layer";
    EXPECT_EQ(CurrentCursorHandle(), before) << "leaves the cursor alone";
    Owner().isEditing = false;
    EXPECT_EQ(Adjust(2, 2), 0) << "not in edit mode";
    Owner().isEditing = true;
    Settings().tool = 18;
    EXPECT_EQ(Adjust(2, 2), 0) << "no tool";
    Settings().tool = kSelectTool;
    EXPECT_EQ(Adjust(2, 9), 1) << "the selection decides, wherever the point is";
}

}  // namespace
}  // namespace paint_tools_test

namespace paint_tools_test {
namespace {

// One method serves both questions put to the card below, whether it is handled whole and whether
// it is in edit mode.
QRV_METHOD(AnswerOne) { return 1; }
QRV_METHOD(CardPaintRect) {
    *reinterpret_cast<CoordRect*>(a1) = CoordRect{0, 0, 4, 8};
    return 0;
}

// A card shown whole: a press drags the card's view instead of painting.
TEST_F(FreehandTools, OnACardHandledWholeADragScrollsTheViewAndPaintsNothing) {
    ClassRecord* card = CreateClass(kCardClassCode, kRectViewClassCode, sizeof(ClassRecord), 4, sizeof(RectViewObject));
    ASSERT_NE(card, nullptr);
    AddMethod(card, msgIsHandledWhole, AnswerOne);
    AddMethod(card, msgGetEditMode, AnswerOne);
    AddMethod(card, msgGetPaintRect, CardPaintRect);
    NewToolLayer(4, 8);
    ObjectHandle cardObject = NewObject(kCardClassCode);
    EventHandlerOf(layer)->owner = cardObject;
    Settings().tool = kPencilTool;
    FrameOrigin() = CoordPoint{10, 20};
    Down(1, 1);
    Move(3, 6);
    // The view moves against the drag: from (1, 1) to (3, 6) is 2 down and 5 across, so the origin
    // goes from (10, 20) to (10 - 2, 20 - 5) = (8, 15).
    EXPECT_EQ(FrameOrigin().v, 8);
    EXPECT_EQ(FrameOrigin().h, 15);
    Up(3, 6);
    // The layer gets its usual owner back before the card is disposed of, so it is not left
    // pointing at a dead object.
    EventHandlerOf(layer)->owner = owner;
    Send(cardObject, msgDispose);
    EXPECT_EQ(PictureRows(), Join({"........", "........", "........", "........"}));
}

}  // namespace
}  // namespace paint_tools_test
