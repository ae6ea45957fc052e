// A line chart's geometry: the step between points, point heights, the
// segments cut at the plot's edge, the hit test and the locate step.
#include <gtest/gtest.h>

#include <cstring>

#include "plugins/chart/chart_layout.h"

namespace qrvchart {
namespace {

// A plot 102 wide and 100 high with 0 at its bottom and one unit a value.
constexpr ChartBox kPlot{0, 0, 100, 102};
constexpr ValueScale kScale{100.0, 0, 100, 100, 1.0};
constexpr ScaleInputs kAuto{false, true, 0.0, 0.0};

ChartValues Grid(std::initializer_list<std::initializer_list<std::optional<double>>> rows) {
    ChartValues out;
    for (const auto& row : rows) out.emplace_back(row);
    return out;
}

LineInputs Inputs(const ChartValues& values, ChartBox plot = kPlot, ScaleInputs scale = kAuto) {
    return LineInputs{plot, static_cast<int32_t>(values.size()),
                      values.empty() ? 0 : static_cast<int32_t>(values[0].size()), scale};
}

TEST(LineLayout, TheStepSharesTheWidthLessTwoBetweenThePoints) {
    const struct {
        int32_t points;
        int32_t step;
    } cases[] = {{3, 50}, {2, 100}, {1, 100}, {0, 100}, {51, 2}, {52, 1}, {100, 1}, {400, 1}};
    for (const auto& c : cases) EXPECT_EQ(LineStep(kPlot, c.points), c.step) << c.points;
}

TEST(LineLayout, PointHeightsStandAboveTheZeroLineLessAFixedScalesStart) {
    EXPECT_EQ(LinePointHeight(10.0, kScale, kAuto), 90);
    EXPECT_EQ(LinePointHeight(-10.5, ValueScale{100.0, 0, 50, 50, 0.5}, kAuto), 55);
    const ScaleInputs fixed{false, false, 50.0, 150.0};
    EXPECT_EQ(LinePointHeight(60.0, kScale, fixed), 90);
    const ScaleInputs below{false, false, -150.0, -50.0};
    EXPECT_EQ(LinePointHeight(-60.0, ValueScale{100.0, 0, 0, 100, 1.0}, below), 10);
}

TEST(LineLayout, ThreeRowsPutThePointsFiftyApartWithMarkersAtBothEnds) {
    const ChartValues values = Grid({{10.0, 40.0}, {20.0, 30.0}, {30.0, 20.0}});
    const auto pieces = LayOutLines(values, kScale, Inputs(values));
    ASSERT_EQ(pieces.size(), 4u);
    // Series by series, segment by segment.
    const int16_t expected[4][6] = {
        {1, 1, 0, 90, 50, 80}, {1, 2, 50, 80, 100, 70}, {2, 1, 0, 60, 50, 70}, {2, 2, 50, 70, 100, 80}};
    for (size_t k = 0; k < pieces.size(); ++k) {
        const LinePiece& p = pieces[k];
        EXPECT_EQ(p.series, expected[k][0]) << k;
        EXPECT_EQ(p.row, expected[k][1]) << k;
        EXPECT_EQ(p.h1, expected[k][2]) << k;
        EXPECT_EQ(p.v1, expected[k][3]) << k;
        EXPECT_EQ(p.h2, expected[k][4]) << k;
        EXPECT_EQ(p.v2, expected[k][5]) << k;
        EXPECT_TRUE(p.marker1 && p.marker2) << k;
    }
    EXPECT_EQ(LastLabelledPoint(kPlot, 50, 3), 3);
}

TEST(LineLayout, ASegmentLeavingThePlotIsCutAtItsEdgeWithOneMarker) {
    // 150 lies 50 above the plot's top: the line runs from (50, 80) to
    // where it meets the top, 80 up and 80 x 50 / 130 = 30 along.
    const ChartValues up = Grid({{10.0}, {20.0}, {150.0}});
    auto pieces = LayOutLines(up, kScale, Inputs(up));
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[1].h1, 50);
    EXPECT_EQ(pieces[1].v1, 80);
    EXPECT_EQ(pieces[1].h2, 80);
    EXPECT_EQ(pieces[1].v2, 0);
    EXPECT_TRUE(pieces[1].marker1);
    EXPECT_FALSE(pieces[1].marker2);
    // Coming in from below the plot: cut at its bottom, marker at the end.
    const ChartValues in = Grid({{-60.0}, {40.0}});
    pieces = LayOutLines(in, kScale, Inputs(in));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].h1, 60);
    EXPECT_EQ(pieces[0].v1, 100);
    EXPECT_EQ(pieces[0].h2, 100);
    EXPECT_EQ(pieces[0].v2, 60);
    EXPECT_FALSE(pieces[0].marker1);
    EXPECT_TRUE(pieces[0].marker2);
    // Both ends outside: nothing.
    const ChartValues out = Grid({{150.0}, {-20.0}});
    EXPECT_TRUE(LayOutLines(out, kScale, Inputs(out)).empty());
}

TEST(LineLayout, OneRowOrACellThatIsNoNumberDrawsNoSegment) {
    const ChartValues one = Grid({{10.0}});
    EXPECT_TRUE(LayOutLines(one, kScale, Inputs(one)).empty());
    EXPECT_EQ(LastLabelledPoint(kPlot, LineStep(kPlot, 1), 1), 1);
    const ChartValues broken = Grid({{10.0}, {std::nullopt}, {30.0}, {40.0}});
    const auto pieces = LayOutLines(broken, kScale, Inputs(broken));
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(pieces[0].row, 3);
}

TEST(LineLayout, ASeriesStopsAtThePlotsRightEdge) {
    // 20 points on a plot 10 wide: step 1, segments up to x2 = 10.
    const ChartBox narrow{0, 0, 100, 10};
    ChartValues values(20, std::vector<std::optional<double>>{5.0});
    const auto pieces = LayOutLines(values, kScale, Inputs(values, narrow));
    ASSERT_EQ(pieces.size(), 10u);
    EXPECT_EQ(pieces.back().h2, 10);
    EXPECT_EQ(LastLabelledPoint(narrow, 1, 20), 11);
}

TEST(LineLayout, TheHitTestFindsTheLineWithinOneOrUnderItsPen) {
    // Series 1 rises 10 to 50, series 2 falls 50 to 10 over the first
    // segment; they cross at h 25.
    const ChartValues values = Grid({{10.0, 50.0}, {50.0, 10.0}, {50.0, 10.0}});
    uint8_t thin[50];
    uint8_t thick[50];
    std::memset(thin, 1, sizeof thin);
    std::memset(thick, 4, sizeof thick);
    const struct {
        int16_t h;
        int16_t v;
        const uint8_t* sizes;
        const char* hit;
    } cases[] = {
        {25, 70, thin, "1,1\r"},   // where the lines cross the first series wins
        {10, 58, thin, "1,2\r"},   // on series 2
        {10, 56, thin, "1,2\r"},   // 2 above it, 1.56 away
        {10, 55, thin, ""},        // 3 above it
        {10, 62, thick, "1,2\r"},  // 4 below it under a pen of 4
        {10, 62, thin, ""},        // the same under a pen of 1
        {50, 50, thin, "2,1\r"},   // on a segment's start
        {50, 51, thin, "2,1\r"},   // one below it
        {50, 49, thin, ""},        // one above it
        {100, 50, thin, "3,1\r"},  // the last point
        {100, 49, thin, ""},
        {103, 50, thin, ""},  // outside the plot
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HitTestLines(values, kScale, Inputs(values), c.sizes, c.h, c.v), c.hit) << c.h << "," << c.v;
    }
    EXPECT_EQ(HitTestLines(values, ValueScale{}, Inputs(values), thin, 25, 70), "");
}

TEST(LineLayout, LocateGivesTheDrawnPointInsideThePlot) {
    const ChartValues values = Grid({{10.0}, {50.0}, {150.0}});
    EXPECT_EQ(LocateLinePoint(values, kScale, Inputs(values), 2, 1), "50,50");
    EXPECT_EQ(LocateLinePoint(values, kScale, Inputs(values), 1, 1), "0,90");
    EXPECT_EQ(LocateLinePoint(values, kScale, Inputs(values), 3, 1), "");  // above the plot
    EXPECT_EQ(LocateLinePoint(values, kScale, Inputs(values), 2, 2), "");  // no cell
    // A fixed scale from 50: the located point is the one drawn.
    const ScaleInputs fixed{false, false, 50.0, 150.0};
    const ChartValues shifted = Grid({{60.0}, {120.0}});
    EXPECT_EQ(LocateLinePoint(shifted, kScale, Inputs(shifted, kPlot, fixed), 1, 1),
              "0," + std::to_string(LinePointHeight(60.0, kScale, fixed)));
    EXPECT_EQ(LocateLinePoint(shifted, kScale, Inputs(shifted, kPlot, fixed), 2, 1), "100,30");
}

}  // namespace
}  // namespace qrvchart
