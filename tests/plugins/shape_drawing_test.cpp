// tests/plugins/shape_drawing_test.cpp: the shipped shape library drawing
// through the real host into white bits: outlines, fills, the hilite colour,
// lines kept inside their bounds, the arrow heads' polygons and the shortened
// line, what draws nothing, and one picture of the seven kinds.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/color_rgb.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "graphics/colors/color.h"
#include "graphics/graphics.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "plugins/cardobjects/qrvshp_p/shape_object.h"
#include "shell/views/views.h"
#include "tests/dc_picture.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"

namespace {

using qrvshp::ShapeFields;
using qrvshp::ShapePoint;
using qrvshp::ShapeRect;

constexpr uint32_t kShape = FourCharCode("+RGr");
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int16_t kSolidPattern = 41;

// The pen's path while a shape draws: polygons begun and ended, moves, lines.
std::vector<std::string> gPath;
// The host's own functions, which the recorders below forward to. Record fills them in, so no
// recorder may run before it.
HostSlot gMoveTo = nullptr;
HostSlot gLineTo = nullptr;
HostSlot gPolygonBegin = nullptr;
HostSlot gPolygonEnd = nullptr;
std::string At(const char* verb, intptr_t h, intptr_t v) {
    // The horizontal coordinate comes first, as in "move 159,45". The cast keeps the low 16 bits
    // of a pointer-sized argument and restores the sign: 0xFFFF prints as -1.
    return std::string(verb) + " " + std::to_string(static_cast<int16_t>(h)) + "," +
           std::to_string(static_cast<int16_t>(v));
}
// The call is noted first and then passed on, so a recorded shape still reaches the bitmap and its
// pixels can be checked as well.
intptr_t RecordMoveTo(intptr_t port, intptr_t h, intptr_t v) {
    gPath.push_back(At("move", h, v));
    return reinterpret_cast<intptr_t (*)(intptr_t, intptr_t, intptr_t)>(gMoveTo)(port, h, v);
}
intptr_t RecordLineTo(intptr_t port, intptr_t h, intptr_t v) {
    gPath.push_back(At("line", h, v));
    return reinterpret_cast<intptr_t (*)(intptr_t, intptr_t, intptr_t)>(gLineTo)(port, h, v);
}
intptr_t RecordPolygonBegin() {
    gPath.push_back("begin");
    return reinterpret_cast<intptr_t (*)()>(gPolygonBegin)();
}
intptr_t RecordPolygonEnd() {
    gPath.push_back("end");
    return reinterpret_cast<intptr_t (*)()>(gPolygonEnd)();
}

// The arrow head from the formulas, on its own: answers the polygon's path
// and moves b and tip as the head does.
std::vector<std::string> ExpectedHead(ShapePoint a, ShapePoint* b, ShapePoint* tip, int n) {
    const double pi = 3.14159;
    // Vertical coordinates grow downwards, so a positive angle points below the horizontal. The
    // angle is taken before b moves.
    const double theta = std::atan2(b->v - a.v, b->h - a.h);
    // The head never gets smaller than that of a two-pixel line. For n = 3 a side is 3 / 0.5 x
    // 2.121315, about 12.7 pixels, and the pull-back is 11.02 - 3, about 8.02. For n = 1 they are
    // about 8.5 and 6.35.
    const int w = std::max(n, 2);
    const double side = w / std::sin(30 * pi / 180) * 2.121315;
    const double pullBack = w * 3.67423461 - n;
    // Adding a half and truncating rounds positive values to the nearest integer, but not negative
    // ones: 2.7 gives 3, while -2.7 gives -2. The expected path depends on this exact rule.
    const auto round = [](double x) { return static_cast<int>(std::trunc(x + 0.5)); };
    // Right and bottom edges are exclusive, so a tip there steps back one pixel: a line ending at
    // 160 has its tip at 159. A tip on the left or top edge stays put.
    if (b->h > a.h) tip->h = static_cast<int16_t>(tip->h - 1);
    if (b->v > a.v) tip->v = static_cast<int16_t>(tip->v - 1);
    // Both wings lie one side length back from the tip, 30 degrees either way from the line's
    // direction: sin(60 - theta) equals cos(theta + 30), and cos(60 - theta) equals sin(theta +
    // 30).
    const int w1h = tip->h - round(side * std::sin(60 * pi / 180 - theta));
    const int w1v = tip->v - round(side * std::cos(60 * pi / 180 - theta));
    const int w2h = tip->h - round(side * std::cos(theta - 30 * pi / 180));
    const int w2v = tip->v - round(side * std::sin(theta - 30 * pi / 180));
    std::vector<std::string> path = {
        "begin", At("move", tip->h, tip->v), At("line", w1h, w1v), At("line", w2h, w2v), At("line", tip->h, tip->v),
        "end"};
    // The line's end withdraws towards a so that it does not poke through the head. Truncation
    // after subtracting a half is not symmetric: with n = 3 a line pointing right is shortened by
    // 7 pixels (7.52), one pointing left by 8 (-8.52).
    b->h = static_cast<int16_t>(b->h - std::trunc(std::cos(theta) * pullBack - 0.5));
    b->v = static_cast<int16_t>(b->v - std::trunc(std::sin(theta) * pullBack - 0.5));
    return path;
}

class ShapeDrawing : public DrawingHost {
protected:
    ShapeDrawing() : DrawingHost(640, 480, false) {}
    // The host must be up before the library can install its class, and the port must be open
    // before the white background can be painted into it.
    void SetUp() override {
        DrawingHost::SetUp();
        PluginHost::InstallShipped({"QRVSHP_P"});
        ASSERT_NE(LookUpClass(kShape), nullptr);
        OpenPort(kArea);
        PaintWhite();
    }
    void TearDown() override {
        // The polygon entries are put back here because the base class restores only what went
        // through Replace. The shapes are disposed while the host and their class are still there.
        StopRecording();
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        made_.clear();
        DrawingHost::TearDown();
    }
    void PaintWhite() { EraseArea(kArea); }
    // Answers a reference into the suite's own entry table, so the same call serves to read an
    // entry and to overwrite it.
    static HostSlot& PlgrEntry(int entry) {
        return SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(entry)];
    }
    // Call this once per test at most. The move and line slots stay replaced until TearDown, so a
    // second call would save the recorders as the originals, and they would then call themselves
    // without end.
    void Record() {
        gPath.clear();
        gMoveTo = Replace(kHostMovePenTo, RecordMoveTo);
        gLineTo = Replace(kHostDrawLineTo, RecordLineTo);
        gPolygonBegin = PlgrEntry(kPlgrPolygonBegin);
        gPolygonEnd = PlgrEntry(kPlgrPolygonEnd);
        PlgrEntry(kPlgrPolygonBegin) = reinterpret_cast<HostSlot>(RecordPolygonBegin);
        PlgrEntry(kPlgrPolygonEnd) = reinterpret_cast<HostSlot>(RecordPolygonEnd);
    }
    void StopRecording() {
        // A saved polygon entry doubles as the mark that recording is on, which makes this
        // harmless in tests that never called Record, and when called twice.
        if (gPolygonBegin == nullptr) return;
        PlgrEntry(kPlgrPolygonBegin) = gPolygonBegin;
        PlgrEntry(kPlgrPolygonEnd) = gPolygonEnd;
        gPolygonBegin = gPolygonEnd = nullptr;
    }

    // Bounds and name go in through messages, while kind, line size and name display are written
    // straight into the fields, which lets a test set a kind that does not exist. Rectangles are
    // given as top, left, bottom, right.
    ObjectHandle NewShape(int8_t kind, ShapeRect bounds, const char* name = "", int16_t lineSize = 1) {
        auto shape = reinterpret_cast<ObjectHandle>(SendToClassId(kShape, msgNew));
        EXPECT_NE(shape, nullptr);
        if (shape == nullptr) return nullptr;
        // Listed before anything else is done with it, so TearDown disposes of the shape however
        // the test ends.
        made_.push_back(shape);
        ::Send(shape, msgSetRect, &bounds);
        uint8_t pascal[64] = {0};
        // A Pascal string: the length byte, then the characters without a terminator. The buffer
        // holds names of up to 63 characters.
        pascal[0] = static_cast<uint8_t>(std::strlen(name));
        std::memcpy(pascal + 1, name, pascal[0]);
        ::Send(shape, msgSetName, pascal);
        ShapeFields& f = *qrvshp::FieldsOf(reinterpret_cast<intptr_t>(shape));
        f.style = kind;
        f.lineSize = lineSize;
        // A shape without a name has its name display off, so only its geometry reaches the
        // bitmap.
        f.showName = name[0] != 0 ? 1 : 0;
        return shape;
    }
    // The reference goes to the object's own fields, so a value written through it counts from the
    // next Draw.
    static ShapeFields& Fields(ObjectHandle shape) { return *qrvshp::FieldsOf(reinterpret_cast<intptr_t>(shape)); }
    static void Draw(ObjectHandle shape) { ::Send(shape, msgDraw, 0); }
    static COLORREF ColorOf(int16_t index) {
        ColorRgb rgb{};
        ColorTableRgb(index, &rgb);
        // The shift keeps the high byte of each component: 0xFFFF becomes 255.
        return RGB(rgb.red >> 8, rgb.green >> 8, rgb.blue >> 8);
    }
    COLORREF Pixel(int x, int y) const { return GetPixel(port_.dc, x, y) & 0xFFFFFF; }
    // Bottom and right are exclusive, as in the shapes' own bounds: {21, 21, 79, 119} covers 58
    // rows of 98 pixels.
    int CountPixels(const ShapeRect& r, COLORREF color) const {
        int count = 0;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) count += Pixel(x, y) == color ? 1 : 0;
        }
        return count;
    }
    backend::RgbImage Capture() const {
        return DcImage(port_.dc, kArea.right, kArea.bottom);
    }

    // 300 rows of 640 pixels; Capture takes its width and height from the right and bottom here.
    static constexpr CoordRect kArea{0, 0, 300, 640};
    // Covers rows 20 to 79 and columns 20 to 119, with the centre at column 70, row 50. The pixel
    // checks below are derived from these numbers.
    static constexpr ShapeRect kBounds{20, 20, 80, 120};
    std::vector<ObjectHandle> made_;
};

TEST_F(ShapeDrawing, ANewShapeIsAOnePixelBlackOutlineAndFilledItTakesItsPattern) {
    ObjectHandle shape = NewShape(qrvshp::kRectangle, kBounds);
    Draw(shape);
    // One point on each of the four sides. The far sides lie at column 119 and row 79, because the
    // right and bottom bounds are exclusive.
    EXPECT_EQ(Pixel(60, 20), kBlack);
    EXPECT_EQ(Pixel(20, 50), kBlack);
    EXPECT_EQ(Pixel(119, 50), kBlack);
    EXPECT_EQ(Pixel(60, 79), kBlack);
    EXPECT_EQ(Pixel(60, 21), kWhite);
    EXPECT_EQ(Pixel(60, 80), kWhite);
    EXPECT_EQ(CountPixels(ShapeRect{21, 21, 79, 119}, kWhite), 58 * 98);
    ::Send(shape, msgSetFilled, 1);
    Fields(shape).fillColor = 5;
    Fields(shape).hiliteColor = 0;
    Draw(shape);
    // The pattern is left as a new shape has it, so the exact mix is not fixed. Fill colour must
    // appear, and together with white it must account for all 5684 inner pixels, which rules out a
    // third colour.
    const int filled = CountPixels(ShapeRect{21, 21, 79, 119}, ColorOf(5));
    const int back = CountPixels(ShapeRect{21, 21, 79, 119}, kWhite);
    EXPECT_GT(filled, 0);
    EXPECT_EQ(filled + back, 58 * 98);
}

// A solid pattern shows the fill colour, or the hilite colour while
// highlighted; the outline stays in the line colour.
TEST_F(ShapeDrawing, HighlightingShowsTheHiliteColourWhereThePatternHasOneBits) {
    for (int8_t kind : {qrvshp::kRectangle, qrvshp::kRoundRect, qrvshp::kOval}) {
        SCOPED_TRACE(int{kind});
        for (uint8_t hilite : {0, 1}) {
            PaintWhite();
            ObjectHandle shape = NewShape(kind, kBounds);
            ShapeFields& f = Fields(shape);
            f.filled = 1;
            f.pattern = kSolidPattern;
            // Three different colours, so a mix-up of fill, hilite and line shows in the pixels.
            f.fillColor = 5;
            f.hiliteColor = 9;
            f.lineColor = 255;
            f.hilite = hilite;
            Draw(shape);
            // The centre lies inside all three kinds, and the middle of the top edge is on the
            // outline of each, even where corners are round. Column 19 is just outside the bounds.
            EXPECT_EQ(Pixel(70, 50), ColorOf(hilite != 0 ? 9 : 5));
            EXPECT_EQ(Pixel(70, 20), kBlack);
            EXPECT_EQ(Pixel(19, 50), kWhite);
        }
    }
}

TEST_F(ShapeDrawing, ARoundedRectangleAndAnOvalLeaveTheirCornersAlone) {
    ObjectHandle round = NewShape(qrvshp::kRoundRect, kBounds);
    Fields(round).filled = 1;
    Fields(round).pattern = kSolidPattern;
    Draw(round);
    // The corner pixel falls outside the curve, while six pixels further along the top edge the
    // straight part of the outline is already there.
    EXPECT_EQ(Pixel(20, 20), kWhite);
    EXPECT_EQ(Pixel(26, 20), kBlack);
    PaintWhite();
    ObjectHandle oval = NewShape(qrvshp::kOval, kBounds);
    Draw(oval);
    // Pixel 22,22 is inside the bounding rectangle but outside the ellipse. The next two points
    // are where the oval touches its left and top bounds.
    EXPECT_EQ(Pixel(22, 22), kWhite);
    EXPECT_EQ(Pixel(20, 50), kBlack);
    EXPECT_EQ(Pixel(70, 20), kBlack);
}

TEST_F(ShapeDrawing, AZeroLineSizeDrawsNoOutline) {
    // Both shapes are drawn before the single check, which covers the whole area, so a stray pixel
    // anywhere fails it.
    Draw(NewShape(qrvshp::kRectangle, kBounds, "", 0));
    Draw(NewShape(qrvshp::kHorizontalLine, ShapeRect{100, 20, 110, 120}, "", 0));
    EXPECT_EQ(CountPixels(ShapeRect{0, 0, 300, 640}, kWhite), 300 * 640);
}

// The pen hangs below and to the right of its position: each line's pixels
// stay inside its bounds.
TEST_F(ShapeDrawing, ThickLinesStayInsideTheirBounds) {
    const ShapeRect bounds{40, 40, 100, 160};
    // Counting through the line kinds relies on their having consecutive values.
    for (int8_t kind = qrvshp::kUpLine; kind <= qrvshp::kVerticalLine; ++kind) {
        for (int16_t size : {1, 4}) {
            SCOPED_TRACE(std::to_string(kind) + " size " + std::to_string(size));
            PaintWhite();
            Draw(NewShape(kind, bounds, "", size));
            const int inside = CountPixels(bounds, kBlack);
            // The shortest case is the one-pixel vertical line, 60 pixels long in these bounds.
            // Equal counts inside the bounds and over the whole area mean that nothing was drawn
            // outside.
            EXPECT_GT(inside, 50);
            EXPECT_EQ(CountPixels(ShapeRect{0, 0, 300, 640}, kBlack), inside);
        }
    }
    // The corners the line runs through.
    PaintWhite();
    Draw(NewShape(qrvshp::kUpLine, bounds, "", 1));
    // An up-line runs from the bottom left, where row 99 is the last one inside, to the top right.
    // At that end any black within the last ten columns of the top two rows will do.
    EXPECT_EQ(Pixel(40, 99), kBlack);
    EXPECT_GT(CountPixels(ShapeRect{40, 150, 42, 160}, kBlack), 0);
    PaintWhite();
    Draw(NewShape(qrvshp::kHorizontalLine, bounds, "", 1));
    // The line sits at the middle of the height, (40 + 100) / 2 = 70, and at size 1 leaves the row
    // above white.
    EXPECT_EQ(Pixel(100, 70), kBlack);
    EXPECT_EQ(Pixel(100, 69), kWhite);
}

TEST_F(ShapeDrawing, AHighlightedLineIsDrawnInTheHiliteColour) {
    ObjectHandle line = NewShape(qrvshp::kHorizontalLine, ShapeRect{40, 40, 50, 160}, "", 2);
    Fields(line).hiliteColor = 9;
    Fields(line).hilite = 1;
    Draw(line);
    // The middle is row 45, and a two-pixel line starts half its size above it, so it fills rows
    // 44 and 45.
    EXPECT_EQ(Pixel(100, 44), ColorOf(9));
    EXPECT_EQ(Pixel(100, 45), ColorOf(9));
}

TEST_F(ShapeDrawing, AnUplineWithBothArrowsDrawsTheHeadsAndTheShortenedLineTheFormulasGive) {
    const ShapeRect bounds{30, 40, 130, 240};
    const int n = 3;
    ObjectHandle line = NewShape(qrvshp::kUpLine, bounds, "", n);
    Fields(line).arrows = 3;
    Record();
    Draw(line);
    // Points are given vertical first: s is the bottom left corner and e the top right. They serve
    // as the arrow tips.
    ShapePoint s{130, 40}, e{30, 240};
    // The line's own ends are pulled in by the pen size, since the pen hangs below and to the
    // right: row 130 becomes 127 and column 240 becomes 237.
    ShapePoint s2{static_cast<int16_t>(130 - n), 40}, e2{30, static_cast<int16_t>(240 - n)};
    // The order counts. The first call shortens s2, and the second head takes its direction from
    // that moved point, so swapping the calls would give a different path.
    std::vector<std::string> expected = ExpectedHead(e2, &s2, &s, n);
    const std::vector<std::string> second = ExpectedHead(s2, &e2, &e, n);
    expected.insert(expected.end(), second.begin(), second.end());
    expected.push_back(At("move", s2.h, s2.v));
    expected.push_back(At("line", e2.h, e2.v));
    // Heads first, then the shortened line, compared call by call, so an additional move or line
    // fails as well.
    EXPECT_EQ(gPath, expected);
    // The line stops short of both tips by about 3 x 3.67 - 3 pixels.
    EXPECT_NEAR(std::hypot(s2.h - 40, s2.v - 127), 8.0, 1.5);
    EXPECT_NEAR(std::hypot(e2.h - 237, e2.v - 30), 8.0, 1.5);
    // Each side of a head is about 3 x 4.24 pixels long.
    EXPECT_EQ(gPath[0], "begin");
    // Entry 1 is the move to the first tip and entry 2 the line to its first wing, so their
    // distance is one side of the head. The tolerance allows for rounding to whole pixels.
    int tipH = 0, tipV = 0, wingH = 0, wingV = 0;
    ASSERT_EQ(std::sscanf(gPath[1].c_str(), "move %d,%d", &tipH, &tipV), 2);
    ASSERT_EQ(std::sscanf(gPath[2].c_str(), "line %d,%d", &wingH, &wingV), 2);
    EXPECT_NEAR(std::hypot(wingH - tipH, wingV - tipV), 12.7, 1.0);
}

TEST_F(ShapeDrawing, TheArrowAtTheFirstPointGivenFollowsTheReversedFlag) {
    // Set from right to left: the start arrow is on the right.
    const ShapeRect bounds{40, 40, 50, 160};
    // Outside the loop because Record may run only once per test; each pass clears the path
    // instead.
    Record();
    for (uint8_t reversed : {0, 1}) {
        SCOPED_TRACE(int{reversed});
        PaintWhite();
        gPath.clear();
        // Starts as a rectangle with unrelated bounds, so the checks below show that setting the
        // endpoints replaces both kind and bounds.
        ObjectHandle line = NewShape(qrvshp::kRectangle, ShapeRect{0, 0, 100, 100}, "", 1);
        const ShapePoint left{45, 40}, right{45, 160};
        qrvshp::ShapeEndpoints points =
            reversed != 0 ? qrvshp::ShapeEndpoints{right, left} : qrvshp::ShapeEndpoints{left, right};
        ::Send(line, msgSetEndpoints, &points);
        // Both points are at row 45, which makes the line horizontal.
        ASSERT_EQ(Fields(line).style, qrvshp::kHorizontalLine);
        ASSERT_EQ(Fields(line).reversed, reversed);
        ShapeRect set{};
        ::Send(line, msgGetRect, &set);
        ASSERT_EQ(set.top, bounds.top);
        ASSERT_EQ(set.right, bounds.right);
        ::Send(line, msgSetArrows, qrvshp::kStartArrow);
        Draw(line);
        ASSERT_GE(gPath.size(), 2u);
        EXPECT_EQ(gPath[0], "begin");
        // The start arrow follows the first point given, at the left or the right end. On the
        // right the tip is 160 - 1 = 159, on the left it stays at 40.
        EXPECT_EQ(gPath[1], reversed != 0 ? "move 159,45" : "move 40,45");
        // The head is painted: black above the line near its tip only.
        const int leftHead = CountPixels(ShapeRect{40, 40, 45, 52}, kBlack);
        const int rightHead = CountPixels(ShapeRect{40, 148, 45, 160}, kBlack);
        EXPECT_GT(reversed != 0 ? rightHead : leftHead, 10);
        EXPECT_EQ(reversed != 0 ? leftHead : rightHead, 0);
    }
}

TEST_F(ShapeDrawing, HiddenEmptyOrUnknownShapesDrawNothingNotEvenTheirName) {
    ObjectHandle hidden = NewShape(qrvshp::kRectangle, kBounds, "Hidden");
    ::Send(hidden, msgSetVisible, 0);
    Draw(hidden);
    // Left equals right here, and top equals bottom in the next shape: one has no width, the other
    // no height.
    Draw(NewShape(qrvshp::kRectangle, ShapeRect{20, 200, 80, 200}, "Flat"));
    Draw(NewShape(qrvshp::kOval, ShapeRect{100, 20, 100, 120}, "Flat"));
    // Kind 9 lies outside the range 0 to 6 that the picture test draws.
    Draw(NewShape(9, ShapeRect{100, 200, 160, 300}));
    EXPECT_EQ(CountPixels(ShapeRect{0, 0, 300, 640}, kWhite), 300 * 640);
}

TEST_F(ShapeDrawing, TheNameIsDrawnInTheLineColourAlignedInsideTheBounds) {
    const struct {
        int8_t align;
        int left, right;  // where black may appear across
    } rows[] = {{0, 28, 70}, {1, 40, 100}, {-1, 70, 132}};
    // The bounds cover columns 20 to 139. The outer limits 28 and 132 keep the name 8 pixels away
    // from either side.
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.align});
        PaintWhite();
        // With a line size of 0 there is no outline, so all the black counted below comes from the
        // name.
        ObjectHandle shape = NewShape(qrvshp::kRectangle, ShapeRect{20, 20, 80, 140}, "Name", 0);
        Fields(shape).textAlign = row.align;
        Fields(shape).textSize = 12;
        Draw(shape);
        const int total = CountPixels(ShapeRect{20, 20, 80, 140}, kBlack);
        EXPECT_GT(total, 20);
        // The same count in the narrow band, in the bounds and in the whole area means that no
        // part of the name lies outside the band.
        EXPECT_EQ(
            CountPixels(ShapeRect{20, static_cast<int16_t>(row.left), 80, static_cast<int16_t>(row.right)}, kBlack),
            total);
        EXPECT_EQ(CountPixels(ShapeRect{0, 0, 300, 640}, kBlack), total);
    }
}

TEST_F(ShapeDrawing, TheSevenKindsFilledOrNotHilitedWithNamesAndArrows) {
    const char* names[] = {"Rect", "Round", "Oval", "Up", "Down", "Across", "Vert"};
    // Row 0 is outlines only, row 1 filled, row 2 filled and highlighted. Line size and arrow
    // setting grow with the row, from 1 to 3.
    for (int row = 0; row < 3; ++row) {
        for (int8_t kind = 0; kind <= 6; ++kind) {
            // Cells are 80 pixels square, 95 apart down and 90 across. The last one ends at row
            // 280 and column 630, inside the 300 by 640 area.
            const auto top = static_cast<int16_t>(10 + row * 95);
            const auto left = static_cast<int16_t>(10 + kind * 90);
            ObjectHandle shape =
                NewShape(kind, ShapeRect{top, left, static_cast<int16_t>(top + 80), static_cast<int16_t>(left + 80)},
                         names[kind], static_cast<int16_t>(row + 1));
            ShapeFields& f = Fields(shape);
            f.filled = row >= 1 ? 1 : 0;
            f.fillColor = 5;
            f.hiliteColor = 9;
            f.hilite = row == 2 ? 1 : 0;
            f.arrows = static_cast<uint8_t>(row + 1);
            f.textSize = 12;
            Draw(shape);
        }
    }
    // All 21 shapes are compared as one picture, so a change to the layout, names or colours above
    // needs a new golden image.
    ExpectGoldenImage("tests/plugins/golden", "ShapeKinds", Capture());
}

}  // namespace
