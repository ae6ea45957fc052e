// tests/graphics/drawing/arcs_test.cpp: pie wedges, chords and arcs by their angles,
// and the two-ring sunken oval.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

// Draws pies, chords, arcs and sunken ovals into a 16 x 16 port and compares the result, pixel for
// pixel or by quarter, with pictures written as text. Angles start at the right of the oval and
// grow counter-clockwise; the Draw calls take the start and the sweep packed into one value, the
// Arc verbs as two arguments. The DC and the port keep their state between draws, so a test that
// draws twice repaints the background in between. Several tests also read back brush, background
// mode, pattern or colours to show that a call restored them.
class Arcs : public DrawingPort {
protected:
    // Set in the constructor because the size may change only before SetUp. An even square puts
    // the centre on pixel (8, 8), which InkedQuarters relies on.
    Arcs() { bitsRect = CoordRect{0, 0, 16, 16}; }
    void Clear() { PaintColumns(0, 16, RGB(255, 255, 255)); }
    // Which quarters around the centre (8, 8) hold ink, the centre row and
    // column left out: upper left, upper right, lower left, lower right.
    std::string InkedQuarters() {
        std::string picture = Picture();
        bool inked[4] = {};
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                // A row of the picture is 16 characters and a newline, hence 17. The straight
                // edges of a quarter pie lie on row 8 and column 8; were they counted, pixel (8,
                // 0) of the pie from 0 by 90 would mark the upper left quarter too.
                if (x == 8 || y == 8 || picture[y * 17 + x] != '#') continue;
                // Lower adds 2 and right adds 1: (12, 3) sets entry 1, the upper right, and (3,
                // 12) entry 2, the lower left.
                inked[(y > 8) * 2 + (x > 8)] = true;
            }
        }
        std::string out;
        for (bool isInked : inked) out += isInked ? '1' : '0';
        return out;
    }
};

const CoordRect kSquare{0, 0, 16, 16};

}  // namespace

TEST_F(Arcs, APieFromNoughtByNinetyIsTheUpperRightQuarter) {
    DrawPie(kSquare, PackPoint(0, 90), kArcVerbFilled);
    EXPECT_EQ(Picture(), Rows({"........###.....", "........#####...", "........######..", "........#######.",
                               "........#######.", "........########", "........########", "........########",
                               "........########", "................", "................", "................",
                               "................", "................", "................", "................"}));
    // The outline lies within the filled pie, so without clearing, the old fill would hide what
    // the outline verb leaves white.
    Clear();
    DrawPie(kSquare, PackPoint(0, 90), kArcVerbOutline);
    EXPECT_EQ(Picture(), Rows({"........###.....", "........#..##...", "........#...##..", "........#....##.",
                               "........#.....#.", "........#......#", "........#......#", "........#......#",
                               "........########", "................", "................", "................",
                               "................", "................", "................", "................"}));
}

TEST_F(Arcs, PiesSweepCounterClockwiseFromTheirStartAngle) {
    struct Row { int16_t start, arc; const char* quarters; };
    // Start angles outside 0 to 359 wrap: -90 gives the same quarter as 270, and 360 the same as
    // 0. A sweep that begins off the axes inks two quarters: 45 by 90 runs from 45 to 135 and so
    // touches upper right and upper left, "1100".
    const Row rows[] = {{0, 90, "0100"},   {90, 90, "1000"},  {180, 90, "0010"}, {270, 90, "0001"},
                        {-90, 90, "0001"}, {0, 180, "1100"},  {90, 180, "1010"}, {-90, 180, "0101"},
                        {45, 90, "1100"},  {0, 360, "1111"},  {360, 90, "0100"}, {0, 0, "0000"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.start << " by " << row.arc);
        Clear();
        DrawPie(kSquare, PackPoint(row.start, row.arc), kArcVerbFilled);
        EXPECT_EQ(InkedQuarters(), row.quarters);
    }
}

TEST_F(Arcs, AChordJoinsItsEndsWithAStraightEdge) {
    // The grey pattern fills the inside while the outline stays black, so the straight edge stands
    // out from the fill.
    SetPenPattern(kGreyPattern);
    // The ends lie at 30 and 150 degrees. With a radius of 8 both are 8 * sin 30 = 4 pixels above
    // the centre, which puts the edge on row 4.
    DrawChord(kSquare, PackPoint(30, 120), kArcVerbFilled);
    // Six rows of 17 characters end with the newline after the sixth, which the joined rows lack;
    // it is appended for the comparison.
    EXPECT_EQ(Picture().substr(0, 17 * 6), Rows({".....######.....", "...###.#.#.##...", "..###.#.#.#.##..",
                                                 ".###.#.#.#.#.##.", "..##############", "................"}) +
                                               "\n");
}

TEST_F(Arcs, AWholeTurnDrawsTheOvalAndNoTurnDrawsNothing) {
    CoordRect rect = kSquare;
    OvalFrame(&rect);
    std::string oval = Picture();
    struct Row { const char* name; std::function<void()> draw; };
    // The start angle must not matter for a whole turn, nor leave a gap where it closes. FrameArc
    // otherwise draws what its sweep leaves over, which for 360 would be nothing, yet it too must
    // give the full oval.
    const Row rows[] = {
        {"arc of 360", [] { DrawArc(kSquare, PackPoint(0, 360), kArcVerbOutline); }},
        {"arc of 360 from 123", [] { DrawArc(kSquare, PackPoint(123, 360), kArcVerbOutline); }},
        {"framed arc of 360", [] { CoordRect r = kSquare; FrameArc(&r, 45, 360); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        row.draw();
        EXPECT_EQ(Picture(), oval);
    }
    Clear();
    // GDI draws a complete ellipse when an arc's two end points coincide, so a sweep of 0 can't be
    // told from 360 by its ends and has to draw nothing as a case of its own.
    DrawArc(kSquare, PackPoint(0, 0), kArcVerbOutline);
    CoordRect r = kSquare;
    FrameArc(&r, 90, 0);
    DrawPie(kSquare, PackPoint(10, 0), kArcVerbFilled);
    EXPECT_EQ(Picture().find('#'), std::string::npos);
}

TEST_F(Arcs, FramedArcsDrawTheRestOfTheTurnFromStartPlusArc) {
    CoordRect rect = kSquare;
    // 45 + 180 = 225, so the arc runs from 225 through 270 and 0 up to 45: the right side and the
    // bottom, not the half that the arguments themselves span.
    FrameArc(&rect, 45, 180);
    EXPECT_EQ(Picture(), Rows({"................", "................", ".............#..", ".............##.",
                               "..............#.", "...............#", "...............#", "...............#",
                               "...............#", "...............#", "...............#", "..............#.",
                               ".............##.", "..##........##..", "...##......##...", ".....######....."}));
    Clear();
    // 225 + 180 = 405, which is 45 again, so this is the opposite half: over the top and down the
    // left side to 225.
    FrameArc(&rect, 225, 180);
    EXPECT_EQ(Picture(), Rows({".....######.....", "...##......##...", "..##........#...", ".##.............",
                               ".#..............", "#...............", "#...............", "#...............",
                               "#...............", "#...............", "#...............", ".#..............",
                               ".##.............", "................", "................", "................"}));
}

TEST_F(Arcs, EveryVerbOfAnArcDrawsItsOutlineAndPutsThePatternBack) {
    CoordRect rect = kSquare;
    // The reference is the remaining quarter from 270 to 360, at the lower right. Erase, paint,
    // fill and invert must all match this outline, with no filled wedge.
    FrameArc(&rect, 0, 270);
    std::string framed = Picture();
    struct Row { const char* name; std::function<void(CoordRect*)> draw; };
    const Row rows[] = {
        {"erase", [](CoordRect* r) { EraseArc(r, 0, 270); }},
        {"paint", [](CoordRect* r) { PaintArc(r, 0, 270); }},
        {"fill", [](CoordRect* r) { FillArc(r, 0, 270, kGreyPattern); }},
        {"invert", [](CoordRect* r) { InvertArc(r, 0, 270); }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        CoordRect r = kSquare;
        row.draw(&r);
        EXPECT_EQ(Picture(), framed);
        // FillArc is handed the grey pattern, so this comparison catches a pattern left behind in
        // the port.
        EXPECT_EQ(std::memcmp(&port.penPattern, &kBlackPattern, 8), 0);
    }
}

TEST_F(Arcs, TheVerbsPutTheBrushAndBackgroundModeBackAndOtherVerbsLeaveThem) {
    HGDIOBJ brush = GetStockObject(WHITE_BRUSH);
    HGDIOBJ before = SelectObject(port.dc, brush);
    SetBkMode(port.dc, OPAQUE);
    for (int16_t verb : {kArcVerbOutline, kArcVerbFilled}) {
        SCOPED_TRACE(verb);
        DrawPie(kSquare, PackPoint(0, 90), verb);
        // SelectObject returns the object it replaces, so selecting the same brush again reads the
        // current one without changing the DC.
        EXPECT_EQ(SelectObject(port.dc, brush), brush);
        EXPECT_EQ(GetBkMode(port.dc), OPAQUE);
    }
    // Any other verb fills with the brush the DC holds.
    Clear();
    // With the white brush still selected the inside would stay white, and row 4 would show just
    // the two ends of the outline.
    SelectObject(port.dc, GetStockObject(BLACK_BRUSH));
    DrawPie(kSquare, PackPoint(0, 90), 7);
    EXPECT_EQ(InkedQuarters(), "0100");
    EXPECT_EQ(Picture().substr(17 * 4, 16), "........#######.");
    SelectObject(port.dc, before);
}

TEST_F(Arcs, ArcsOutsideTheClipDrawNothing) {
    SetClipToRect(CoordRect{0, 0, 8, 8});
    CoordRect rect{8, 8, 16, 16};
    FrameArc(&rect, 0, 360);
    // The picture is read with the clip removed. GetPixel returns CLR_INVALID outside a clip
    // region, so stray ink there would otherwise show as 'o' and go unnoticed.
    EXPECT_EQ(ColorPicture(port.dc, 16, 16).find('#'), std::string::npos);
}

TEST_F(Arcs, ASunkenOvalHasAWhiteAndDarkGreyRingAroundALightGreyAndBlackOne) {
    PaintColumns(0, 16, kNavy);
    // Neither colour belongs to the oval, so the checks below show that port and DC get back what
    // they held.
    SetForeColor(RGB(255, 0, 0));
    SetBackColor(kNavy);
    DrawSunkenOval(kSquare);
    EXPECT_EQ(Picture(), Rows({"bbbbbddddddbbbbb", "bbbdd######ddbbb", "bbdd##bbbb##d.bb", "bdd#bbbbbbbbl..b",
                               "bd#bbbbbbbbbbl.b", "d##bbbbbbbbbbll.", "d#bbbbbbbbbbbbl.", "d#bbbbbbbbbbbbl.",
                               "d#bbbbbbbbbbbbl.", "d#bbbbbbbbbbbbl.", "d##bbbbbbbbbbll.", "bd#bbbbbbbbbbl.b",
                               "bddlbbbbbbbbl..b", "bb..llbbbbll..bb", "bbb..llllll..bbb", "bbbbb......bbbbb"}));
    EXPECT_EQ(port.foreColor, RGB(255, 0, 0));
    EXPECT_EQ(port.backColor, kNavy);
    EXPECT_EQ(GetTextColor(port.dc), RGB(255, 0, 0));
    // Repainting removes the first oval; its top row would otherwise satisfy the check even if the
    // plug-in call drew nothing.
    PaintColumns(0, 16, kNavy);
    CoordRect rect = kSquare;
    DrawSunkenOvalForHost(0, reinterpret_cast<intptr_t>(&rect));
    EXPECT_EQ(Picture().substr(0, 16), "bbbbbddddddbbbbb");
}

TEST_F(Arcs, TheTableColoredSunkenOvalTakesEntriesZeroTwoFortyNineAndTwoFortySeven) {
    PaintColumns(0, 16, kNavy);
    DrawSunkenOvalTableColors(kSquare);
    // In the Windows colour table entry 249 is red and 247 (160, 160, 164).
    EXPECT_EQ(Picture(), Rows({"bbbbbrrrrrrbbbbb", "bbbrr######rrbbb", "bbrr##bbbb##r.bb", "brr#bbbbbbbbo..b",
                               "br#bbbbbbbbbbo.b", "r##bbbbbbbbbboo.", "r#bbbbbbbbbbbbo.", "r#bbbbbbbbbbbbo.",
                               "r#bbbbbbbbbbbbo.", "r#bbbbbbbbbbbbo.", "r##bbbbbbbbbboo.", "br#bbbbbbbbbbo.b",
                               "brrobbbbbbbbo..b", "bb..oobbbboo..bb", "bbb..oooooo..bbb", "bbbbb......bbbbb"}));
    // The picture prints a colour it has no letter for as 'o', so one such pixel is checked by
    // value.
    EXPECT_EQ(GetPixel(port.dc, 12, 3), RGB(160, 160, 164));
}
