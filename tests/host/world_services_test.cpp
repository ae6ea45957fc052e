// tests/host/world_services_test.cpp: polygons, patterns by index, offscreen
// worlds, editing marks, centred and scrolled rectangles and colour indexes
// as a plug-in reaches them through suite PLGR, drawing into a port on bits.
#include <string>

#include "core/libraries/host_services.h"
#include "graphics/transfer/bit_transfer.h"
#include "graphics/colors/color.h"
#include "graphics/drawing/drawing.h"
#include "host/host_services.h"
#include "tests/graphics/drawing/drawing_fixture.h"

using namespace graphics_test;

namespace {

using Unit = intptr_t;
using Call0 = Unit (*)();
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);
using Call5 = Unit (*)(Unit, Unit, Unit, Unit, Unit);

// Host services take every argument as an integer, so pointers go through here. Only the address
// is passed, so the object must live until the call returns.
template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

// Fixture that calls the host the way a plug-in does: Slot takes a function straight from the
// interface table, Plgr takes one from the suite. What they draw is read back as characters
// through At, '#' for black and '.' for white.
class HostWorlds : public DrawingPort {
protected:
    // Set in the constructor because gtest runs it before SetUp, so the size is in place when
    // DrawingPort::SetUp runs.
    HostWorlds() { bitsRect = CoordRect{0, 0, 16, 16}; }
    void SetUp() override {
        DrawingPort::SetUp();
        InstallHostLayerServices();
        BuildHostInterface();
        UseBlackPattern();
    }
    // The cast checks nothing: F must have as many arguments as the service at that offset
    // expects.
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    template <typename F>
    static F Plgr(int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), kHostPlgrSuite), offset);
    }
    // Draws into whichever port is current, which is the world's between the begin and end
    // offscreen calls. The rectangle is a by-value copy, so its address stays good for the call.
    static void Paint(CoordRect rect) { Slot<Call2>(kHostRectPaint)(0, U(&rect)); }
    static void LineTo(int16_t h, int16_t v) { Slot<Call3>(kHostDrawLineTo)(0, h, v); }
    // Each row of the picture has one extra character after its pixels, hence Width() + 1: with 16
    // columns, At(7, 2) reads index 2 * 17 + 7 = 41. The picture is taken anew on each call, so it
    // shows the latest drawing.
    char At(int x, int y) { return Picture()[static_cast<size_t>(y * (Width() + 1) + x)]; }
};

TEST_F(HostWorlds, APolygonRecordedWithThePenIsPaintedFramedAndFilled) {
    const Unit polygon = Plgr<Call0>(kPlgrPolygonBegin)();
    ASSERT_NE(polygon, 0);
    Slot<Call3>(kHostMovePenTo)(0, 2, 2);
    LineTo(12, 2);
    LineTo(12, 12);
    LineTo(2, 12);
    LineTo(2, 2);
    Plgr<Call0>(kPlgrPolygonEnd)();
    // (7, 2) lies on the polygon's top edge, so it would be black if the pen had marked the port.
    EXPECT_EQ(At(7, 2), '.') << "nothing is drawn while the polygon records";

    Plgr<Call1>(kPlgrPolygonPaint)(polygon);
    EXPECT_EQ(At(7, 7), '#');
    EXPECT_EQ(At(3, 3), '#');
    EXPECT_EQ(At(1, 7), '.');
    EXPECT_EQ(At(14, 14), '.');

    // Wiped to white so that the frame is judged alone: its left edge at column 2 is black and the
    // middle stays white.
    PaintColumns(0, 16, RGB(255, 255, 255));
    Plgr<Call1>(kPlgrPolygonFrame)(polygon);
    EXPECT_EQ(At(2, 7), '#');
    EXPECT_EQ(At(7, 7), '.');

    PaintColumns(0, 16, RGB(255, 255, 255));
    const Pattern8 white{};
    Plgr<Call2>(kPlgrPolygonFill)(polygon, U(&white));
    EXPECT_EQ(At(7, 7), '.');
    Plgr<Call2>(kPlgrPolygonFill)(polygon, U(&kBlackPattern));
    EXPECT_EQ(At(7, 7), '#');

    Plgr<Call1>(kPlgrPolygonDispose)(polygon);
    Plgr<Call1>(kPlgrPolygonDispose)(0);
}

TEST_F(HostWorlds, PatternIndexesGiveTheStandardPatternsAndBlackForOthers) {
    const struct {
        Unit index;
        uint8_t rows[8];
    } rows[] = {
        {42, {0, 0, 0, 0, 0, 0, 0, 0}},
        {43, {0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55}},
        {99, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}},
        {0x1002A, {0, 0, 0, 0, 0, 0, 0, 0}},  // only the low 16 bits count
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.index);
        // Filled with values that no expected row has, so a service that leaves the pattern alone
        // fails. The answer is 1 even for the indexes that fall back to black.
        Pattern8 pattern{{1, 2, 3, 4, 5, 6, 7, 8}};
        EXPECT_EQ(Plgr<Call2>(kPlgrPatternByIndex)(row.index, U(&pattern)), 1);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(pattern.rows[k], row.rows[k]) << k;
    }
}

TEST_F(HostWorlds, AWorldIsDrawnIntoReadAndCopiedToThePort) {
    const Unit world = Plgr<Call0>(kPlgrNewOffscreen)();
    ASSERT_NE(world, 0);
    CoordRect bounds{0, 0, 8, 8};
    Plgr<Call3>(kPlgrSetOffscreenBounds)(world, U(&bounds), kDepthMillions);
    // Starts as ones so that all four sides must really be written.
    CoordRect read{1, 1, 1, 1};
    Plgr<Call2>(kPlgrGetOffscreenBounds)(world, U(&read));
    EXPECT_EQ(read.top, 0);
    EXPECT_EQ(read.left, 0);
    EXPECT_EQ(read.bottom, 8);
    EXPECT_EQ(read.right, 8);

    Plgr<Call1>(kPlgrBeginOffscreenDrawing)(world);
    Paint(CoordRect{2, 2, 6, 6});
    Plgr<Call0>(kPlgrEndOffscreenDrawing)();
    // The pixel's value is not looked at; the call is made so that the next check also covers the
    // port being restored after it.
    Plgr<Call3>(kPlgrGetOffscreenPixel)(world, 3, 3);
    EXPECT_EQ(CurrentPort(), &port) << "the plug-in's port is current again";

    // The world's pixels land where the destination puts them.
    CoordRect to{8, 8, 16, 16};
    // The world's black square covers rows and columns 2 to 5. Moved by 8 it covers 10 to 13, so
    // 13 is black and 14 white. (3, 3) is white because the painting went to the world, not the
    // port.
    Plgr<Call4>(kPlgrDrawOffscreen)(world, U(&bounds), U(&to), kModeCopy);
    EXPECT_EQ(At(11, 11), '#');
    EXPECT_EQ(At(13, 13), '#');
    EXPECT_EQ(At(14, 14), '.');
    EXPECT_EQ(At(3, 3), '.');

    // Masked: only where the pattern has 1-bits.
    PaintColumns(0, 16, RGB(255, 255, 255));
    // 0xAA is 10101010 with the leftmost pixel in the high bit, so even columns are copied and odd
    // ones left: column 2 turns black, column 3 stays white.
    const Pattern8 columns{{0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA}};
    Plgr<Call3>(kPlgrDrawOffscreenMasked)(world, U(&bounds), U(&columns));
    EXPECT_EQ(At(2, 3), '#');
    EXPECT_EQ(At(3, 3), '.');

    Plgr<Call1>(kPlgrDisposeOffscreen)(world);
    CoordRect none{1, 1, 1, 1};
    // World 0 gives an empty rectangle, written over the ones.
    Plgr<Call2>(kPlgrGetOffscreenBounds)(0, U(&none));
    EXPECT_EQ(none.bottom, 0);
    EXPECT_EQ(none.right, 0);
}

TEST_F(HostWorlds, ARectangleIsCentredInItsContainerKeepingItsSize) {
    // Half the spare space goes before the rectangle: (100 - 10) / 2 = 45 for the top, (100 - 20)
    // / 2 = 40 for the left. A spare pixel is left at the end (3 - 2 halves to 0), and a rectangle
    // larger than its container sticks out evenly: 10 - 30 / 2 = -5.
    const struct {
        CoordRect rect;
        CoordRect container;
        CoordRect centred;
    } rows[] = {
        {{0, 0, 10, 20}, {0, 0, 100, 100}, {45, 40, 55, 60}},
        {{50, 50, 52, 52}, {1, 1, 4, 4}, {1, 1, 3, 3}},
        {{0, 0, 40, 40}, {10, 10, 20, 20}, {-5, -5, 35, 35}},
    };
    for (const auto& row : rows) {
        CoordRect rect = row.rect;
        CoordRect container = row.container;
        Plgr<Call2>(kPlgrCenterRect)(U(&rect), U(&container));
        EXPECT_EQ(rect.top, row.centred.top);
        EXPECT_EQ(rect.left, row.centred.left);
        EXPECT_EQ(rect.bottom, row.centred.bottom);
        EXPECT_EQ(rect.right, row.centred.right);
    }
}

TEST_F(HostWorlds, ScrolledPixelsMoveAndTheUncoveredAreaIsErased) {
    Paint(CoordRect{0, 0, 8, 3});
    CoordRect area{0, 0, 8, 16};
    // The horizontal distance comes first: columns 0 to 2 move to 4 to 6, and 0 to 3 are erased.
    Plgr<Call3>(kPlgrScrollRect)(U(&area), 4, 0);
    EXPECT_EQ(At(1, 1), '.') << "uncovered";
    EXPECT_EQ(At(3, 1), '.');
    EXPECT_EQ(At(4, 1), '#');
    EXPECT_EQ(At(6, 7), '#');
    EXPECT_EQ(At(7, 7), '.');
    EXPECT_EQ(At(5, 8), '.') << "below the rectangle nothing moves";

    Plgr<Call3>(kPlgrScrollRect)(U(&area), 0, 0x10003);  // dv 3: the low 16 bits
    EXPECT_EQ(At(5, 2), '.');
    EXPECT_EQ(At(5, 3), '#');
    EXPECT_EQ(At(5, 7), '#');
    // Rows pushed past the area's bottom at 8 are cut off, not drawn below it.
    EXPECT_EQ(At(5, 8), '.');
}

TEST_F(HostWorlds, EditingMarksDrawHandlesShadowsAndDimming) {
    CoordRect rect{0, 0, 16, 16};
    Plgr<Call1>(kPlgrDrawSelectionHandles)(U(&rect));
    EXPECT_EQ(At(0, 0), '#');
    EXPECT_EQ(At(2, 2), '.') << "a handle is white inside";
    EXPECT_EQ(At(15, 15), '#');
    EXPECT_EQ(At(8, 0), '.') << "no middle handle on a side of 16";

    PaintColumns(0, 16, RGB(255, 255, 255));
    CoordRect framed{2, 2, 10, 10};
    // The shadow lies inside the given rectangle: the frame's right edge is at column 8 and the
    // shadow takes column 9, starting below the top row.
    Plgr<Call1>(kPlgrFrameRectShadowed)(U(&framed));
    EXPECT_EQ(At(2, 2), '#');
    EXPECT_EQ(At(5, 5), '.');
    EXPECT_EQ(At(8, 3), '#');
    EXPECT_EQ(At(9, 6), '#') << "the shadow on the right";
    EXPECT_EQ(At(6, 9), '#') << "the shadow at the bottom";
    EXPECT_EQ(At(9, 2), '.');
    EXPECT_EQ(At(10, 6), '.');

    PaintColumns(0, 16, RGB(0, 0, 0));
    CoordRect dimmed{0, 0, 4, 4};
    Plgr<Call1>(kPlgrDimRect)(U(&dimmed));
    int white = 0;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) white += At(x, y) == '.' ? 1 : 0;
    }
    EXPECT_EQ(white, 8) << "every other pixel";
    // Neighbours differ both across and down, which tells a checkerboard from stripes; stripes
    // would also give 8 white pixels.
    EXPECT_NE(At(0, 0), At(1, 0));
    EXPECT_NE(At(0, 0), At(0, 1));
    EXPECT_EQ(At(5, 5), '#');
}

}  // namespace
