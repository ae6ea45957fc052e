// tests/graphics/ports/port_stack_test.cpp: drawing into worlds through nested
// levels of the port stack.
#include <gtest/gtest.h>

#include "graphics/graphics.h"
#include "tests/graphics/worlds/world_fixture.h"

using graphics_test::Rows;
using graphics_test::Worlds;

namespace {

// Each row is the complement of the one above, a checkerboard. Row 0 is 0xAA and not the 0xFF of a
// solid pattern, so checking that one row tells a kept pattern from a reset one.
const Pattern8 kGrey{{0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}};

}  // namespace

// The scratch port is picked by depth and nesting level together. The millions world at the
// outermost level gets colourScratch[0]; the black-and-white world begun inside it gets
// monoScratch[1], not monoScratch[0], because the index is the level and not a count of ports of
// that kind.
TEST_F(Worlds, BeginDrawingGivesAScratchPortSetToTheWorld) {
    Handle color = MakeWorld({2, 3, 6, 9}, kDepthMillions);
    Handle oneBit = MakeWorld({0, 0, 4, 8}, kDepthBlackWhite);
    GraphicsPort* before = CurrentPort();
    ASSERT_EQ(BeginWorldDrawing(color), color);
    GraphicsPort* port = CurrentPort();
    EXPECT_EQ(port, GraphicsPortStack().colourScratch[0]);
    EXPECT_EQ(port->portRect.top, 2);
    EXPECT_EQ(port->portRect.left, 3);
    EXPECT_EQ(port->portRect.bottom, 6);
    EXPECT_EQ(port->portRect.right, 9);
    // The clip has to follow the world's bounds, whose right edge is 9. A clip left from an
    // earlier use of the scratch port would cut off drawing or let it run past the edge.
    EXPECT_EQ(RegionBounds(port->clipRegion).right, 9);
    EXPECT_EQ(port->foreColor, kPortBlack);
    EXPECT_EQ(port->backColor, kPortWhite);
    EXPECT_EQ(port->penMode, kDefaultPenMode);
    EXPECT_EQ(port->textMode, 1);
    EXPECT_EQ(WorldData(color)->pixelBits.dc, port->dc) << "the world notes the DC it is drawn through";
    EXPECT_EQ(WorldData(color)->lockCount, 1);
    ASSERT_EQ(BeginWorldDrawing(oneBit), oneBit);
    EXPECT_EQ(CurrentPort(), GraphicsPortStack().monoScratch[1]);
    EXPECT_EQ(EndWorldDrawing(), oneBit);
    EXPECT_EQ(EndWorldDrawing(), color);
    EXPECT_EQ(CurrentPort(), before);
    EXPECT_EQ(WorldData(color)->pixelBits.dc, nullptr);
    EXPECT_EQ(WorldData(color)->lockCount, 0);
    EXPECT_EQ(GraphicsPortStack().level, 0);
}

// Pen, pattern and clip live in the port of each level, so the outer settings must still be there
// when the inner level ends, and the inner level must start without them.
TEST_F(Worlds, AnInnerLevelLeavesTheOuterPenPatternAndClipAlone) {
    Handle outer = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    Handle inner = MakeWorld({0, 0, 4, 8}, kDepthMillions);
    BeginWorldDrawing(outer);
    SetPenSize(3, 2);
    SetPenPattern(kGrey);
    const CoordRect clip{1, 1, 3, 7};
    SetClipToRect(clip);
    BeginWorldDrawing(inner);
    EXPECT_EQ(CurrentPort()->penSize.h, 1) << "the inner level starts with a reset pen";
    CoordRect everything{0, 0, 4, 8};
    // Fills the whole inner world. Had the outer clip {1, 1, 3, 7} or the grey pattern carried
    // over, the inner picture would show gaps.
    RectPaint(&everything);
    EndWorldDrawing();
    GraphicsPort* port = CurrentPort();
    EXPECT_EQ(port->penSize.h, 3);
    EXPECT_EQ(port->penSize.v, 2);
    EXPECT_EQ(port->penPattern.rows[0], 0xAA);
    EXPECT_EQ(RegionBounds(port->clipRegion).left, 1);
    // With the grey pattern the picture would have holes of its own. Solid black leaves the clip
    // as the one thing that shapes the result: rows 1 and 2, columns 1 to 6, so six marks in each
    // of two rows.
    SetPenPattern(StandardPatterns().black);
    RectPaint(&everything);
    EndWorldDrawing();
    EXPECT_EQ(Picture(inner), Rows({"########", "########", "########", "########"}));
    EXPECT_EQ(Picture(outer), Rows({"........", ".######.", ".######.", "........"}));
}

// Each begin adds a lock, even for a world already being drawn, and both levels draw into the same
// pixels. The three strips are two columns wide with a blank column between them, so a strip lost
// at either level would be seen in the picture.
TEST_F(Worlds, TheSameWorldAtTwoLevelsStaysDrawableAndLockedUntilTheOuterEnd) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    BeginWorldDrawing(world);
    CoordRect left{0, 0, 2, 2};
    RectPaint(&left);
    BeginWorldDrawing(world);
    EXPECT_EQ(WorldData(world)->lockCount, 2);
    CoordRect middle{0, 3, 2, 5};
    RectPaint(&middle);
    EndWorldDrawing();
    EXPECT_EQ(WorldData(world)->lockCount, 1) << "each end gives back its own begin's lock";
    EXPECT_EQ(WorldData(world)->pixelBits.dc, CurrentPort()->dc) << "back with the outer level";
    CoordRect right{0, 6, 2, 8};
    RectPaint(&right);
    EndWorldDrawing();
    EXPECT_EQ(WorldData(world)->lockCount, 0);
    EXPECT_EQ(WorldData(world)->pixelBits.dc, nullptr);
    EXPECT_EQ(Picture(world), Rows({"##.##.##", "##.##.##"}));
}

// The levels hold world, other, world. When the innermost ends, the port that becomes current
// belongs to other, yet the world's DC must go back to level 0, two levels down, where the world
// is still open.
TEST_F(Worlds, TheSameWorldTwoLevelsApartGoesBackToTheLevelThatHoldsIt) {
    Handle world = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    Handle other = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    BeginWorldDrawing(world);
    GraphicsPort* outer = CurrentPort();
    BeginWorldDrawing(other);
    BeginWorldDrawing(world);
    EndWorldDrawing();
    EXPECT_EQ(WorldData(world)->pixelBits.dc, outer->dc);
    CoordRect rect{0, 0, 1, 8};
    RectPaint(&rect);  // into other
    EndWorldDrawing();
    // A single pixel at column 4. If the full-width paint before it had landed in world, the
    // picture would be solid instead of one dot.
    CoordRect dot{0, 4, 1, 5};
    RectPaint(&dot);  // into world, at the outer level
    EndWorldDrawing();
    EXPECT_EQ(Picture(other), Rows({"########"}));
    EXPECT_EQ(Picture(world), Rows({"....#..."}));
    EXPECT_EQ(WorldData(world)->lockCount, 0);
}

// The end must find its port through the stack and not through CurrentPort(), since code between
// begin and end may have switched ports, as here.
TEST_F(Worlds, EndingALevelReleasesTheWorldFromItsOwnPortWhicheverPortIsCurrent) {
    Handle world = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    GraphicsPort elsewhere{};
    InitGraphicsPort(&elsewhere);
    BeginWorldDrawing(world);
    GraphicsPort* scratch = CurrentPort();
    SetCurrentPort(&elsewhere);
    EXPECT_EQ(EndWorldDrawing(), world);
    // GDI lets a bitmap be selected into one memory DC at a time. A scratch port that held on to
    // the world's bitmap would keep it from being selected into another.
    EXPECT_EQ(scratch->portBits.dc, nullptr);
    EXPECT_EQ(scratch->portBits.previousBitmap, nullptr);
    CloseGraphicsPort(&elsewhere, true);
}

// Three levels can be open at once. A refused begin answers null, keeps the current port and takes
// no lock, so it must not be paired with an end: that end would close the level of c instead.
TEST_F(Worlds, AFourthLevelIsRefusedAndAnEndWithoutABeginDoesNothing) {
    Handle a = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    Handle b = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    Handle c = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    Handle d = MakeWorld({0, 0, 1, 8}, kDepthMillions);
    BeginWorldDrawing(a);
    BeginWorldDrawing(b);
    BeginWorldDrawing(c);
    GraphicsPort* third = CurrentPort();
    EXPECT_EQ(BeginWorldDrawing(d), nullptr);
    EXPECT_EQ(CurrentPort(), third);
    EXPECT_EQ(WorldData(d)->lockCount, 0);
    EXPECT_EQ(EndWorldDrawing(), c);
    EXPECT_EQ(EndWorldDrawing(), b);
    EXPECT_EQ(EndWorldDrawing(), a);
    // With no level open the end answers null and the level stays at 0; a level below zero would
    // spoil the indexing of the next begin.
    EXPECT_EQ(EndWorldDrawing(), nullptr);
    EXPECT_EQ(GraphicsPortStack().level, 0);
}

TEST_F(Worlds, ALockThroughTheCardWindowsPortPutsBackThePortCurrentBefore) {
    Handle world = MakeWorld({0, 0, 2, 8}, kDepthMillions);
    ClearOffscreenWorld(world);
    GraphicsPort card{};
    InitGraphicsPort(&card);
    GraphicsPort other{};
    // InitGraphicsPort makes its port the current one. Setting up other after card therefore means
    // the card's port is not current when the lock is taken, which is the case under test.
    InitGraphicsPort(&other);
    SetCardWindowContext(&card, nullptr);
    PixelBits bits;
    LockOffscreenWorld(world, &bits);
    EXPECT_EQ(CurrentPort(), &other) << "the port current before comes back";
    EXPECT_NE(bits.bitmap, nullptr);
    UnlockOffscreenWorld(world);
    // The context was given the address of card, a local, so it is cleared before card is closed
    // and goes out of scope.
    SetCardWindowContext(nullptr, nullptr);
    CloseGraphicsPort(&other, true);
    CloseGraphicsPort(&card, true);
}
