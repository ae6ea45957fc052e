// tests/graphics/drawing/lines_test.cpp: pen movement and lines: thin GDI lines,
// thick and patterned lines stamped square by square, pen modes, and the
// DC's position following the pen.
#include <gtest/gtest.h>

#include <cstring>

#include "core/core.h"
#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

using Lines = DrawingPort;

// Moves the pen, draws lines and checks both the pixels and where the pen ends up, in the port
// record and often in the DC as well. One-pixel black lines leave out their end point; thick or
// patterned ones are stamped and include it. Whatever is drawn, even nothing, the pen moves to the
// end, so the next line connects. Packed points hold h first and then v, while CoordPoint and
// CoordRect put the vertical value first.
TEST_F(Lines, ThinLinesExcludeTheirEndPointAndThePenMovesOn) {
    MovePenTo(PackPoint(1, 1));
    // Inks columns 1 to 5 of row 1; the corner at column 6 comes from the next line, which starts
    // there.
    DrawLineTo(6, 1);
    DrawLineTo(6, 4);
    // Relative to (6, 4): inks columns 6, 5 and 4 and leaves the pen at 3, which stays white.
    DrawLineBy(-3, 0);
    EXPECT_EQ(Picture(), Rows({"................",
                               ".######.........",
                               "......#.........",
                               "......#.........",
                               "....###.........",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................",
                               "................"}));
    EXPECT_EQ(port.penLocation.h, 3);
    EXPECT_EQ(port.penLocation.v, 4);
    EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(3, 4));
}

TEST_F(Lines, ALineToItsOwnStartDrawsOnePixel) {
    MovePenTo(PackPoint(4, 2));
    // An end point that is left out would make this line empty, as it is with GDI's LineTo, so the
    // single pixel is a case of its own.
    DrawLineTo(4, 2);
    EXPECT_EQ(ColorPicture(port.dc, 6, 4), Rows({"......", "......", "....#.", "......"}));
}

// Black in the rows a 4-pixel-high picture shows, but not a black pattern.
constexpr Pattern8 kAlmostBlackPattern{{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE}};

TEST_F(Lines, ThickAndPatternedLinesAreStampedAsSquaresEndPointIncluded) {
    struct Row {
        const char* name;
        int16_t width;
        Pattern8 pattern;
        int16_t fromH, fromV, toH, toV;
        std::string picture;
    };
    // The pen hangs to the right of and below its position. A 3-pixel pen from 0 to 10 stamps at
    // 11 positions and so covers 10 + 3 = 13 columns. A diagonal must give the same pixels in both
    // directions. The last row has a one-pixel pen whose pattern is not quite black, which is
    // enough for the end point at (1, 3) to be drawn.
    const Row rows[] = {
        {"horizontal", 3, kBlackPattern, 0, 0, 10, 0,
         Rows({"#############...", "#############...", "#############...", "................"})},
        {"vertical", 2, kBlackPattern, 1, 0, 1, 2,
         Rows({".##.............", ".##.............", ".##.............", ".##............."})},
        {"x-major diagonal", 2, kBlackPattern, 1, 0, 7, 2,
         Rows({".###............", ".######.........", "...######.......", "......###......."})},
        {"the same drawn upwards", 2, kBlackPattern, 7, 2, 1, 0,
         Rows({".###............", ".######.........", "...######.......", "......###......."})},
        {"y-major diagonal leftwards, one pixel patterned", 1, kAlmostBlackPattern, 3, 0, 1, 3,
         Rows({"...#............", "..#.............", "..#.............", ".#.............."})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // RectErase takes a pointer, so it gets a copy and bitsRect keeps the port's size.
        CoordRect all = bitsRect;
        RectErase(&all);
        SetPenPattern(row.pattern);
        SetPenSize(row.width, row.width);
        MovePenTo(PackPoint(row.fromH, row.fromV));
        DrawLineTo(row.toH, row.toV);
        EXPECT_EQ(ColorPicture(port.dc, 16, 4), row.picture);
        EXPECT_EQ(port.penLocation.h, row.toH);
        EXPECT_EQ(port.penLocation.v, row.toV);
        // The DC's position must follow too, though a stamped line need not move it by itself.
        EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(row.toH, row.toV));
    }
}

TEST_F(Lines, APatternedPenDrawsItsPatternAlongTheLine) {
    SetPenPattern(kGreyPattern);
    MovePenTo(PackPoint(0, 2));
    // Row 2 of the pattern is 0xAA, black in the even columns, so column 15 stays white.
    DrawLineTo(15, 2);
    // The pattern is fixed to the port, not to the start of the line: row 3 is 0x55, black in the
    // odd columns, so (15, 3) is inked while the line's first pixel (15, 2) stays white.
    DrawLineTo(15, 3);
    EXPECT_EQ(ColorPicture(port.dc, 16, 4),
              Rows({"................", "................", "#.#.#.#.#.#.#.#.", "...............#"}));
}

TEST_F(Lines, APenOfNoWidthDrawsNothingButTheNextLineStartsAtItsEnd) {
    MovePenTo(PackPoint(1, 1));
    SetPenSize(0, 0);
    // Nothing is drawn, but the pen goes to (5, 1), where the next line starts.
    DrawLineTo(5, 1);
    SetPenSize(1, 1);
    DrawLineTo(5, 3);
    EXPECT_EQ(ColorPicture(port.dc, 8, 4), Rows({"........", ".....#..", ".....#..", "........"}));
}

TEST_F(Lines, AThinLineAfterAThickOneStartsWhereTheThickOneEnded) {
    SetPenSize(2, 2);
    MovePenTo(PackPoint(1, 0));
    DrawLineTo(4, 0);
    SetPenSize(1, 1);
    // Starts at (4, 0), the pen position, and not at the far edge of the thick line, which reaches
    // column 5. Rows 0 and 1 are black already, so it shows in rows 2 and 3.
    DrawLineTo(4, 4);
    EXPECT_EQ(ColorPicture(port.dc, 8, 5), Rows({".#####..", ".#####..", "....#...", "....#...", "........"}));
}

TEST_F(Lines, AHiddenPenDrawsNoLineOfAnyWidthButStillMoves) {
    SuspendPenDrawing();
    // Three lines follow, one thin, one thick and one patterned, as each kind has to respect the
    // hidden pen.
    MovePenTo(PackPoint(1, 1));
    DrawLineTo(8, 1);
    SetPenSize(3, 3);
    DrawLineTo(8, 8);
    SetPenSize(1, 1);
    SetPenPattern(kGreyPattern);
    DrawLineTo(1, 8);
    // Finds any character other than white and the row separator, so ink of any colour would fail.
    EXPECT_EQ(Picture().find_first_not_of(".\n"), std::string::npos);
    EXPECT_EQ(GetCurrentPosition(port.dc), MAKELONG(1, 8));
}

TEST_F(Lines, ThePenModeCombinesThePenWithWhatIsThere) {
    PaintColumns(0, 8, RGB(0, 0, 0));
    SetPenMode(10);  // not-xor: a black pen inverts
    MovePenTo(PackPoint(0, 1));
    DrawLineTo(16, 1);
    SetPenSize(2, 2);
    MovePenTo(PackPoint(6, 3));
    // Stamps at columns 6 to 9, two pixels wide, cover columns 6 to 10. Neighbouring stamps
    // overlap, yet each pixel must be inverted just once: a second inversion would bring the old
    // colour back.
    DrawLineTo(9, 3);
    EXPECT_EQ(ColorPicture(port.dc, 16, 5), Rows({"########........",
                                                   "........########",
                                                   "########........",
                                                   "######..###.....",
                                                   "######..###....."}));
}

TEST_F(Lines, EveryPenModeDrawsItsOwnPixelsOverBlackAndOverWhite) {
    constexpr COLORREF kRed = RGB(255, 0, 0);
    constexpr COLORREF kCyan = RGB(0, 255, 255);
    constexpr COLORREF kWhite = RGB(255, 255, 255);
    constexpr COLORREF kBlack = RGB(0, 0, 0);
    // A red pen; each mode's ROP2 gives one pair (over black, over white).
    struct Pair { COLORREF overBlack; COLORREF overWhite; };
    // Both backgrounds are needed to tell modes apart: copy and mask both give red over white, but
    // over black copy gives red and mask black. For not-xor over black, red xor black is red, and
    // its inverse is cyan.
    const Pair copy{kRed, kRed}, merge{kRed, kWhite}, notXor{kCyan, kRed}, mask{kBlack, kRed},
        notCopy{kCyan, kCyan}, mergeNot{kCyan, kWhite}, xorPen{kRed, kCyan}, notMask{kWhite, kCyan};
    struct Row { int16_t mode; Pair pixels; };
    // 8 to 15 repeat 0 to 7 except for two: 11 merges where 3 masks, and 15 gives merge-not where
    // 7 gives not-mask. The last two numbers, outside that range, act as copy.
    const Row rows[] = {{0, copy},      {1, merge},      {2, notXor},   {3, mask},     {4, notCopy},
                        {5, mergeNot},  {6, xorPen},     {7, notMask},  {8, copy},     {9, merge},
                        {10, notXor},   {11, merge},     {12, notCopy}, {13, mergeNot}, {14, xorPen},
                        {15, mergeNot}, {3210, copy},    {99, copy}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.mode);
        PaintColumns(0, 8, kBlack);
        PaintColumns(8, 16, kWhite);
        SetForeColor(kRed);
        SetPenMode(row.mode);
        MovePenTo(PackPoint(0, 1));
        DrawLineTo(16, 1);
        // The first and last pixel of each half are checked, so a line that stops short or starts
        // late fails.
        for (int x : {0, 7}) EXPECT_EQ(GetPixel(port.dc, x, 1), row.pixels.overBlack) << "at " << x;
        for (int x : {8, 15}) EXPECT_EQ(GetPixel(port.dc, x, 1), row.pixels.overWhite) << "at " << x;
        EXPECT_EQ(GetPixel(port.dc, 3, 0), kBlack) << "the row above is left alone";
        EXPECT_EQ(GetPixel(port.dc, 12, 2), kWhite) << "the row below is left alone";
    }
}

TEST_F(Lines, PlugInsMoveAndDrawWithPackedPoints) {
    MovePenToForHost(0, PackPoint(2, 3));
    DrawLineByForHost(0, PackPoint(4, 0));
    // From (6, 3) back to (0, 0): both halves of the packed point are negative and have to keep
    // their signs.
    MovePenByForHost(0, PackPoint(-6, -3));
    DrawLineToForHost(0, PackPoint(0, 3));
    EXPECT_EQ(ColorPicture(port.dc, 8, 4), Rows({"#.......", "#.......", "#.......", "..####.."}));
    EXPECT_EQ(port.penLocation.h, 0);
    EXPECT_EQ(port.penLocation.v, 3);
}

TEST_F(Lines, LinesWhileAPolygonIsRecordedAreKeptNotDrawnWhateverThePen) {
    SetPenSize(2, 2);
    MovePenTo(PackPoint(1, 1));
    Handle polygon = PolygonBegin();
    // Between PolygonBegin and PolygonEnd lines add points to the record and put nothing on the
    // port.
    DrawLineTo(9, 1);
    DrawLineTo(9, 6);
    DrawLineTo(1, 1);
    PolygonEnd();
    EXPECT_EQ(Picture().find('#'), std::string::npos);
    // Recording must leave the pen's visibility at 0, the level at which the frame further down is
    // drawn.
    EXPECT_EQ(port.penVisible, 0);
    const auto* record = static_cast<const PolygonRecord*>(HandleData(polygon));
    // A head of 10 bytes followed by four points of 4 bytes each, 26 in all.
    ASSERT_EQ(record->size, 10 + 4 * 4);
    // The starting point of the pen is not stored by itself; (1, 1) is there because the third
    // line returns to it. The first stored point is repeated at the end, which closes the shape.
    const CoordPoint want[] = {{1, 9}, {6, 9}, {1, 1}, {1, 9}};  // {v, h}
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PolygonPoints(const_cast<PolygonRecord*>(record))[i].v, want[i].v);
        EXPECT_EQ(PolygonPoints(const_cast<PolygonRecord*>(record))[i].h, want[i].h);
    }

    // The outline uses the pen of the moment, not the 2-pixel one that was set while recording.
    SetPenSize(1, 1);
    PolygonFrame(polygon);
    EXPECT_EQ(ColorPicture(port.dc, 12, 8), Rows({"............", ".#########..", "..##.....#..", "....#....#..",
                                                   ".....##..#..", ".......###..", ".........#..", "............"}));
    PolygonFill(polygon, kGreyPattern);
    EXPECT_EQ(GetPixel(port.dc, 7, 3), RGB(0, 0, 0));  // row 3 of the pattern: 0x55
    EXPECT_EQ(GetPixel(port.dc, 8, 3), RGB(255, 255, 255));
    EXPECT_EQ(std::memcmp(&port.penPattern, &kBlackPattern, 8), 0);
    PolygonDispose(polygon);
}

TEST_F(Lines, APortForAnOutputDeviceDrawsLinesInItsUnits) {
    HDC device = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    int dpi = GetDeviceCaps(device, LOGPIXELSX);
    // The scaling can only be seen if the device has more dots per inch than the logical
    // resolution.
    ASSERT_GT(dpi, LogicalX());
    port.device = device;
    SetPenSize(3, 3);
    MovePenTo(PackPoint(0, 0));
    DrawLineTo(6, 0);
    // Cleared before the DC is deleted so that the port does not keep a dead handle.
    port.device = nullptr;
    DeleteDC(device);
    // One rectangle from the scaled start to the scaled end, the scaled pen wide.
    int end = MulDiv(6, dpi, LogicalX()), width = MulDiv(3, dpi, LogicalX());
    std::string row(static_cast<size_t>(end + width), '#');
    // Cuts or pads to the port's width. At twice the logical resolution the line is 12 + 6 = 18
    // pixels long and is cut to 16.
    row.resize(16, '.');
    EXPECT_EQ(ColorPicture(port.dc, 16, 1), row);
    // Skipping width rows of 17 characters leaves the row just below the line, which has to be
    // white.
    EXPECT_EQ(ColorPicture(port.dc, 16, width + 1).substr(17 * width), std::string(16, '.'));
}
