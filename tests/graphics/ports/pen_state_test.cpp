// tests/graphics/ports/pen_state_test.cpp: the pen of the current port: modes onto
// the DC's ROP2, saving and restoring, hiding and showing.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

using PenState = DrawingPort;

TEST_F(PenState, ANewPortHasTheResetPen) {
    EXPECT_EQ(port.penSize.h, 1);
    EXPECT_EQ(port.penSize.v, 1);
    EXPECT_EQ(port.penMode, 8);
    EXPECT_EQ(port.penVisible, 0);
    // A pattern is eight bytes, one for each row, so comparing 8 bytes covers all of it.
    EXPECT_EQ(std::memcmp(&port.penPattern, &kBlackPattern, 8), 0);
    EXPECT_EQ(std::memcmp(&port.backPattern, &kWhitePattern, 8), 0);
    EXPECT_NE(port.patternBrush, nullptr);
    EXPECT_EQ(GetROP2(port.dc), R2_COPYPEN);
}

TEST_F(PenState, EachPenModeSetsItsBinaryRasterOperation) {
    struct Row { int16_t mode; int rop2; };
    // Modes 8 to 15 mostly repeat 0 to 7, but not throughout: 3 gives R2_MASKPEN and 11 gives
    // R2_MERGEPEN, 7 gives R2_NOTMASKPEN and 15 gives R2_MERGENOTPEN. The mode therefore cannot be
    // cut to its low three bits. Values outside 0 to 15 act as a plain copy.
    const Row rows[] = {{0, R2_COPYPEN},     {1, R2_MERGEPEN},     {2, R2_NOTXORPEN},   {3, R2_MASKPEN},
                        {4, R2_NOTCOPYPEN},  {5, R2_MERGENOTPEN},  {6, R2_XORPEN},      {7, R2_NOTMASKPEN},
                        {8, R2_COPYPEN},     {9, R2_MERGEPEN},     {10, R2_NOTXORPEN},  {11, R2_MERGEPEN},
                        {12, R2_NOTCOPYPEN}, {13, R2_MERGENOTPEN}, {14, R2_XORPEN},     {15, R2_MERGENOTPEN},
                        {3210, R2_COPYPEN},  {16, R2_COPYPEN},     {-1, R2_COPYPEN},    {3211, R2_COPYPEN}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        // No row expects R2_NOP, so finding it afterwards would mean that SetPenMode never wrote
        // to the DC.
        SetROP2(port.dc, R2_NOP);
        SetPenMode(row.mode);
        EXPECT_EQ(port.penMode, row.mode);
        EXPECT_EQ(GetROP2(port.dc), row.rop2);
        SetPenMode(100);  // so the next row's mode is a change
    }
}

TEST_F(PenState, AnUnchangedModeLeavesTheDCAloneExceptWhileThePortIsSetUp) {
    SetPenMode(10);
    // The DC is changed behind the port's back; if R2_NOP is still there after the next call, that
    // call skipped the DC.
    SetROP2(port.dc, R2_NOP);
    SetPenMode(10);
    EXPECT_EQ(GetROP2(port.dc), R2_NOP);
    // While settingUp is set, the comparison with the port's stored mode is not relied on, and the
    // DC is written even for an equal mode.
    port.settingUp = 1;
    SetPenMode(10);
    port.settingUp = 0;
    EXPECT_EQ(GetROP2(port.dc), R2_NOTXORPEN);
}

TEST_F(PenState, RestoringASnapshotBringsBackLocationSizeModeAndPattern) {
    MovePenTo(PackPoint(4, 5));
    SetPenSize(3, 2);
    SetPenMode(10);
    SetPenPattern(kGreyPattern);
    PenSnapshot snapshot{};
    SavePenState(&snapshot);
    EXPECT_EQ(snapshot.penLocation.h, 4);
    EXPECT_EQ(snapshot.penLocation.v, 5);

    // Every saved value is overwritten first, so each check below can only pass through the
    // restore.
    ResetPen();
    MovePenTo(PackPoint(0, 0));
    RestorePenState(&snapshot);
    EXPECT_EQ(port.penLocation.h, 4);
    EXPECT_EQ(port.penLocation.v, 5);
    // The DC keeps a current position of its own, h in the low word and v in the high word, and
    // the restore has to move it along with the port's field.
    EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(4, 5));
    EXPECT_EQ(port.penSize.h, 3);
    EXPECT_EQ(port.penSize.v, 2);
    EXPECT_EQ(port.penMode, 10);
    EXPECT_EQ(GetROP2(port.dc), R2_NOTXORPEN);
    EXPECT_EQ(std::memcmp(&port.penPattern, &kGreyPattern, 8), 0);
}

TEST_F(PenState, NullSnapshotsAreIgnored) {
    SetPenSize(2, 2);
    SavePenState(nullptr);
    RestorePenState(nullptr);
    EXPECT_EQ(port.penSize.h, 2);
    // The host form takes the snapshot as a number, and 0 plays the part of null; it answers 0.
    EXPECT_EQ(SavePenStateForHost(0, 0), 0);
}

TEST_F(PenState, PaintingUsesThePenPatternJustSet) {
    SetPenPattern(kGreyPattern);
    EXPECT_EQ(std::memcmp(&port.penPattern, &kGreyPattern, 8), 0);
    // The rectangle covers rows 1 and 2 and columns 2 to 5. Ink falls on columns 3 and 5 of row 1
    // and on columns 2 and 4 of row 2.
    CoordRect rect{1, 2, 3, 6};
    // Each picture line is 16 pixels and a line break, hence 17 characters a row.
    RectPaint(&rect);
    // Rows 1 and 2 of the pattern: 0x55 and 0xAA, counted from the port's origin.
    EXPECT_EQ(Picture().substr(0, 3 * 17), Rows({"................",
                                                 "...#.#..........",
                                                 "..#.#..........."}) + "\n");
}

TEST_F(PenState, HidesNestAndTheLastShowDrawsAgain) {
    SuspendPenDrawing();
    SuspendPenDrawing();
    ResumePenDrawing();
    // penVisible counts down with each suspend and up with each resume, here 0, -1, -2, -1.
    // Nothing is drawn while it is below zero.
    EXPECT_EQ(port.penVisible, -1);
    MovePenTo(PackPoint(1, 1));
    DrawLineTo(10, 1);
    EXPECT_EQ(Picture().find('#'), std::string::npos);
    ResumePenDrawing();
    EXPECT_EQ(port.penVisible, 0);
    DrawLineTo(10, 5);
    EXPECT_NE(Picture().find('#'), std::string::npos);
}

TEST_F(PenState, ResetPenShowsAHiddenPenAgain) {
    SuspendPenDrawing();
    SuspendPenDrawing();
    MovePenTo(PackPoint(1, 1));
    DrawLineTo(10, 1);
    EXPECT_EQ(Picture().find('#'), std::string::npos);
    // One reset brings the count from -2 straight to 0, where ResumePenDrawing would be needed
    // twice.
    ResetPen();
    EXPECT_EQ(port.penVisible, 0);
    DrawLineTo(10, 3);
    // The ink starts at column 10, row 1, so the hidden line did move the pen there without
    // drawing. Rows 1 and 2 are inked, and the end point in row 3 is left out.
    EXPECT_EQ(Picture(), Rows({"................",
                               "..........#.....",
                               "..........#.....",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................"}));
}
