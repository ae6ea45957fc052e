// The chart's geometry: axis maxima, layout, value scale, bar geometry and
// bars, hit test and locate, value-axis ticks and labels, legend spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>

#include "plugins/chart/chart_layout.h"

namespace qrvchart {
namespace {

TEST(ChartLayout, NiceAxisMaximumRoundsUpToTheNextStep) {
    const struct {
        double in;
        double out;
    } cases[] = {
        {7, 8},   {37, 40}, {123, 140}, {0.5, 0.5}, {17, 20}, {85, 100}, {101, 120}, {3, 4},
        {100, 100}, {1, 1}, {2, 2},     {0, 0},     {-37, 40}, {23, 24}, {2.5, 3}, {0.07, 0.08},
    };
    for (const auto& c : cases) EXPECT_NEAR(NiceAxisMaximum(c.in), c.out, 1e-9) << c.in;
}

// Boxes are written top, left, bottom, right, so these bounds are 200 wide and 100 high. Tests
// copy the result and change fields, and several expected margins rest on the values set here.
LayoutInputs BarInputs200x100() {
    LayoutInputs in{};
    in.bounds = {0, 0, 100, 200};
    in.chartStyle = 0;
    in.barOrientation = 1;
    in.showLegend = true;
    in.effect = 2;
    return in;
}

// Margins are distances, while plot, name and legend are boxes. Across, 200 - 10 - 50 leaves 140;
// down, 100 - 10 - 4 leaves 86.
TEST(ChartLayout, BarChartMarginsComeOutEven) {
    const ChartLayout out = LayOutChart(BarInputs200x100());
    EXPECT_EQ(out.margins.right, 50);
    EXPECT_EQ(out.margins.left, 10);
    EXPECT_EQ(out.margins.top, 10);
    EXPECT_EQ(out.margins.bottom, 4);
    EXPECT_EQ(out.plot.right - out.plot.left, 140);
    EXPECT_EQ(out.plot.bottom - out.plot.top, 86);
    // The bitwise or is 0 just when all four edges are 0, so one check proves that the name box
    // stays empty while no name is shown.
    EXPECT_EQ(out.name.top | out.name.left | out.name.bottom | out.name.right, 0);
    // The legend sits centred in the right margin, 40 wide.
    EXPECT_EQ(out.legend.left, 150 + 5);
    EXPECT_EQ(out.legend.right, 195);
    EXPECT_EQ(out.legend.top, 10);
    // The legend ends at 98, two units below the plot's bottom at 100 - 4 = 96; the plot's box
    // does not bound it.
    EXPECT_EQ(out.legend.bottom, 98);
}

TEST(ChartLayout, NameAndAxesGrowTheMargins) {
    LayoutInputs in = BarInputs200x100();
    // An origin away from 0 tells coordinates from distances: the name box moves with the bounds
    // (20 + 1, 30 + 1, 330 - 1), the margins do not.
    in.bounds = {20, 30, 220, 330};  // 300 x 200
    in.showName = true;
    in.nameLineHeight = 18;
    in.showYaxis = true;
    in.showTickmarks = true;
    in.showXaxis = true;
    in.widestValueLabel = 25;
    in.xLabelLineHeight = 12;
    const ChartLayout out = LayOutChart(in);
    EXPECT_EQ(out.name.top, 21);
    EXPECT_EQ(out.name.left, 31);
    EXPECT_EQ(out.name.bottom, 21 + 18);
    EXPECT_EQ(out.name.right, 329);
    EXPECT_EQ(out.margins.top, 20 + 18);
    EXPECT_EQ(out.margins.left, 15 + 25 + 4);
    // 10 + 24 leaves a plot 200 - 38 - 34 = 128 high.
    EXPECT_EQ(out.margins.bottom, 34);
    // right 75: 300 - 44 - 75 = 181 is odd, so right gives one back.
    EXPECT_EQ(out.margins.right, 74);
    EXPECT_EQ((out.plot.right - out.plot.left) % 2, 0);

    // Horizontal bars: the category names take the left, the values the bottom.
    in.barOrientation = 0;
    // Apart from the orientation and this line height, the inputs carry over from the vertical
    // case. The bottom margin falls from 34 to 10 + 12 because it now holds one line of values.
    in.yLabelLineHeight = 12;
    const ChartLayout across = LayOutChart(in);
    EXPECT_EQ(across.margins.left, 15 + 45);
    EXPECT_EQ(across.margins.bottom, 10 + 12);
}

// The bounds are 300 wide and 200 high. The height left for the pie is 170, so each side margin
// must take (300 - 170) / 2 = 65 to make the plot square.
TEST(ChartLayout, PieWithoutLegendIsSquaredByEqualSideMargins) {
    LayoutInputs in{};
    in.bounds = {0, 0, 200, 300};
    in.chartStyle = 2;
    in.effect = 2;
    const ChartLayout out = LayOutChart(in);
    EXPECT_EQ(out.plot.right - out.plot.left, out.plot.bottom - out.plot.top);
    EXPECT_EQ(out.margins.left, out.margins.right);
    EXPECT_EQ(out.plot.bottom - out.plot.top, 170);
    // A 3-D pie is 7 : 4.
    in.effect = 3;
    const ChartLayout flat = LayOutChart(in);
    // With 15 on each side the plot is 270 wide, and 270 x 4 / 7 cuts to 154. The 170 units of
    // height lose (170 - 154) / 2 = 8 at the top and again at the bottom.
    EXPECT_EQ(flat.margins.left, 15);
    EXPECT_EQ(flat.plot.bottom - flat.plot.top, 200 - 20 - 10 - 2 * ((170 - 154) / 2));
}

// An empty cell is skipped. When stacked, a row's positive and negative values are summed apart:
// the first row gives 30 and -5, not 25, and the second gives 4 and -9, so the range is -9 to 30.
TEST(ChartLayout, ValueRangeFollowsCellsOrRowSums) {
    const ChartValues values = {{10.0, -5.0, 20.0}, {std::nullopt, 4.0, -9.0}};
    const ValueRange plain = ChartValueRange(values, false);
    EXPECT_EQ(plain.min, -9.0);
    EXPECT_EQ(plain.max, 20.0);
    const ValueRange stacked = ChartValueRange(values, true);
    EXPECT_EQ(stacked.min, -9.0);
    EXPECT_EQ(stacked.max, 30.0);
    // Zero belongs to the range even when no cell is near it, so 3 and 4 give 0 to 4. Without
    // cells both ends are 0.
    const ValueRange positive = ChartValueRange({{3.0, 4.0}}, false);
    EXPECT_EQ(positive.min, 0.0);
    EXPECT_EQ(positive.max, 4.0);
    const ValueRange empty = ChartValueRange({}, false);
    EXPECT_EQ(empty.min, 0.0);
    EXPECT_EQ(empty.max, 0.0);
}

// Scale inputs are: horizontal, automatic, lower limit, upper limit. With mixed signs zero sits in
// the middle and the larger magnitude sets the range for both halves. With one sign zero moves to
// the plot's edge and the full extent is used: 37 rounds to 40 over 100 units, 2.5 per unit of
// value.
TEST(ChartLayout, AutomaticScaleIsSymmetricAboutZero) {
    const ChartBox plot{10, 20, 110, 220};
    const ScaleInputs vertical{false, true, 0, 0};
    const ValueScale mixed = ComputeValueScale(plot, {-30, 10}, vertical);
    EXPECT_EQ(mixed.range, 30.0);
    EXPECT_EQ(mixed.zeroV, 60);
    EXPECT_EQ(mixed.zeroH, 20);
    EXPECT_EQ(mixed.scaleLength, 50);
    EXPECT_EQ(60 - 50, plot.top);  // both halves span 30
    const ValueScale up = ComputeValueScale(plot, {0, 37}, vertical);
    EXPECT_EQ(up.range, 40.0);
    EXPECT_EQ(up.zeroV, 110);
    EXPECT_DOUBLE_EQ(up.pixelScale, 100.0 / 40.0);
    const ValueScale down = ComputeValueScale(plot, {-37, 0}, vertical);
    EXPECT_EQ(down.zeroV, 10);
    EXPECT_EQ(down.scaleLength, 100);
    const ValueScale across = ComputeValueScale(plot, {-30, 10}, {true, true, 0, 0});
    EXPECT_EQ(across.zeroH, 120);
    EXPECT_EQ(across.zeroV, 110);
    EXPECT_EQ(across.scaleLength, 100);
    // A range of 0 gives a pixel scale of 0 instead of a division by zero.
    const ValueScale none = ComputeValueScale(plot, {0, 0}, vertical);
    EXPECT_EQ(none.pixelScale, 0.0);
}

// The limits alone place zero here, so the value range is passed empty. From -20 to 60 is 80 over
// 100 units, which puts zero 100 x 60 / 80 = 75 below the top.
TEST(ChartLayout, FixedScalePlacesZeroByTheLimits) {
    const ChartBox plot{0, 0, 100, 200};
    const ValueScale mixed = ComputeValueScale(plot, {}, {false, false, -20, 60});
    EXPECT_EQ(mixed.zeroV, 75);
    EXPECT_EQ(mixed.range, 80.0);
    const ValueScale raised = ComputeValueScale(plot, {}, {false, false, 20, 60});
    EXPECT_EQ(raised.zeroV, 100);
    // From 20 to 60 the scale is 100 / 40 = 2.5 per unit, so the hidden part below 20 is 50 long.
    // A value of 40 would be 100 long and keeps 100 - 50 = 50.
    EXPECT_EQ(FixedScaleShift(raised, {false, false, 20, 60}), 50);
    EXPECT_EQ(ScaledLength(40, raised, {false, false, 20, 60}), 50);
    const ValueScale across = ComputeValueScale(plot, {}, {true, false, -20, 60});
    EXPECT_EQ(across.zeroH, 50);
    // Both limits are negative, so zero lies beyond the upper one and is held at the plot's right
    // edge.
    const ValueScale below = ComputeValueScale(plot, {}, {true, false, -60, -20});
    EXPECT_EQ(below.zeroH, 200);
}

TEST(ChartLayout, BarGeometryFromWidthsAndGaps) {
    const struct {
        BarInputs in;
        int16_t w, g, d, step;
    } cases[] = {
        // 4 rows, 2 columns, adjacent, plot 200 wide with tick marks.
        {{4, 2, false, true, 0, true, 200, 100}, 17, 17, 8, 51},
        // The depth limit holds.
        {{4, 2, false, true, 0, true, 200, 5}, 17, 17, 5, 51},
        // Stacked: v = 3 x 0.4 + 4 + 0.25 = 5.45; w = 35; extra = trunc((196 - 190.75) / 3) = 1.
        {{4, 2, true, true, 0, true, 200, 100}, 35, 15, 8, 50},
        // A narrow plot still gets bars 3 wide.
        {{10, 3, false, true, 0, false, 20, 100}, 3, 5, 1, 14},
        // A fixed width: g = (196 - 8 x 10) / 4.
        {{4, 2, false, false, 10, true, 200, 100}, 10, 29, 5, 49},
        // A gap never below w x gap factor.
        {{4, 2, false, false, 30, true, 200, 100}, 30, 30, 15, 90},
        {{4, 2, false, false, 0, true, 200, 100}, 0, 0, 0, 0},
        {{0, 2, false, true, 0, true, 200, 100}, 0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        const BarGeometry out = ComputeBarGeometry(c.in);
        EXPECT_EQ(out.w, c.w) << c.in.groups << " " << c.in.barWidth;
        EXPECT_EQ(out.g, c.g) << c.in.groups << " " << c.in.barWidth;
        // The depth is half the bar's width when adjacent (17 gives 8) and a quarter when stacked
        // (35 gives 8), cut to the limit given last in the inputs.
        EXPECT_EQ(out.d, c.d) << c.in.groups << " " << c.in.barWidth;
        // A step is one group and its gap: 2 x 17 + 17 = 51 for two adjacent columns, but 35 + 15
        // = 50 when stacked, where the columns share one width.
        EXPECT_EQ(out.step, c.step) << c.in.groups << " " << c.in.barWidth;
    }
}

// Sets up vertical bars on an automatic scale. Tests with fixed limits must turn autoScale off and
// set yMin and yMax. Tick marks move the first bar 4 units in from the plot's edge.
BarLayoutInputs Vertical(const ChartBox& plot, int32_t groups, int32_t columns, bool stacked) {
    BarLayoutInputs in{};
    in.plot = plot;
    in.groups = groups;
    in.columns = columns;
    in.stacked = stacked;
    in.autoScale = true;
    in.showTickmarks = true;
    return in;
}

TEST(ChartLayout, StackedSegmentsShareEdgesAndCarryFractions) {
    const ChartBox plot{0, 0, 200, 100};
    const ChartValues values = {{10.0, -5.0, 20.0}};
    BarLayoutInputs in = Vertical(plot, 1, 3, true);
    // The scale is filled in by hand so that 1.37 leaves fractions to carry; whole products would
    // hide a lost unit.
    ValueScale scale{};
    scale.range = 30;
    scale.zeroH = 0;
    scale.zeroV = 100;
    scale.pixelScale = 1.37;
    const BarGeometry bars{20, 10, 0, 30};
    const auto pieces = LayOutBars(values, bars, scale, in);
    ASSERT_EQ(pieces.size(), 3u);
    // 13.7 and 27.4: 13 + 28 = 41 = trunc(41.1).
    EXPECT_EQ(pieces[0].body.top, 100 - 13);
    EXPECT_EQ(pieces[0].body.bottom, 101);
    EXPECT_EQ(pieces[2].body.bottom, pieces[0].body.top + 1);
    EXPECT_EQ(pieces[2].body.top, 100 - static_cast<int>(std::trunc(30 * 1.37)));
    // -6.85 goes down from just below the line.
    EXPECT_EQ(pieces[1].body.top, 100);
    EXPECT_EQ(pieces[1].body.bottom, 101 + 6);
    EXPECT_EQ(pieces[0].body.left, 4);
    EXPECT_EQ(pieces[0].body.right, 24);

    // Horizontal bars run right from the line, with the same carry.
    in.horizontal = true;
    scale.zeroH = 0;
    scale.zeroV = 200;
    in.plot = {0, -50, 200, 100};
    const auto across = LayOutBars(values, bars, scale, in);
    ASSERT_EQ(across.size(), 3u);
    EXPECT_EQ(across[0].body.left, 0);
    EXPECT_EQ(across[0].body.right, 14);
    EXPECT_EQ(across[2].body.left, 13);
    EXPECT_EQ(across[2].body.right, 1 + 41);
    EXPECT_EQ(across[1].body.left, -6);
    EXPECT_EQ(across[1].body.right, 1);
    // Groups of horizontal bars are counted from the plot's bottom upwards: 200 - 4 = 196, less
    // the width of 20.
    EXPECT_EQ(across[0].body.bottom, 196);
    EXPECT_EQ(across[0].body.top, 176);
}

TEST(ChartLayout, AdjacentBarsSitSideBySideAndStopAtThePlot) {
    const ChartBox plot{0, 0, 100, 120};
    const ChartValues values = {{10.0, -4.0}, {0.0, 2.0}, {5.0, 5.0}};
    const BarGeometry bars{10, 20, 0, 40};
    ValueScale scale{};
    scale.range = 10;
    scale.zeroV = 50;
    scale.pixelScale = 5.0;
    const auto pieces = LayOutBars(values, bars, scale, Vertical(plot, 3, 2, false));
    // Group 3 of series 2 ends at 4 + 80 + 20 = 104 < 120; all six fit.
    ASSERT_EQ(pieces.size(), 6u);
    // Pieces are listed series by series: indexes 0 to 2 are series 1 in groups 1 to 3, and index
    // 3 opens series 2.
    EXPECT_EQ(pieces[0].series, 1);
    EXPECT_EQ(pieces[0].body.top, 0);
    EXPECT_EQ(pieces[0].body.bottom, 51);
    EXPECT_EQ(pieces[0].body.left, 4);
    EXPECT_EQ(pieces[0].body.right, 14);
    // A zero value is one unit high at the line.
    EXPECT_EQ(pieces[1].body.top, 50);
    EXPECT_EQ(pieces[1].body.bottom, 51);
    // Series 2 starts one to the left, sharing its neighbour's edge.
    EXPECT_EQ(pieces[3].series, 2);
    EXPECT_EQ(pieces[3].body.left, 13);
    EXPECT_EQ(pieces[3].body.right, 24);
    EXPECT_EQ(pieces[3].body.top, 50);
    EXPECT_EQ(pieces[3].body.bottom, 71);

    // In a plot 90 wide, group 3 starts at 84 and its first bar would end at 94. Its two bars are
    // left out, not cut.
    const auto narrow = LayOutBars(values, bars, scale, Vertical({0, 0, 100, 90}, 3, 2, false));
    EXPECT_EQ(narrow.size(), 4u);
}

TEST(ChartLayout, FixedScaleCutsBarsWithMarks) {
    const ChartBox plot{0, 0, 100, 100};
    BarLayoutInputs in = Vertical(plot, 1, 1, false);
    in.autoScale = false;
    in.yMin = 0;
    in.yMax = 50;
    const ValueScale scale = ComputeValueScale(plot, {}, {false, false, 0, 50});
    const BarGeometry bars{20, 8, 0, 28};
    // At 2 units per value, 80 would be 160 long and is cut to 100. Mark 1 stands for a cut at the
    // upper limit, mark 2 for one at the lower.
    const auto cut = LayOutBars({{80.0}}, bars, scale, in);
    ASSERT_EQ(cut.size(), 1u);
    EXPECT_EQ(cut[0].body.top, 0);
    EXPECT_EQ(cut[0].clipMark, 1);
    const auto whole = LayOutBars({{30.0}}, bars, scale, in);
    EXPECT_EQ(whole[0].clipMark, 0);
    EXPECT_EQ(whole[0].body.top, 40);
    in.yMin = -50;
    in.yMax = 0;
    const ValueScale low = ComputeValueScale(plot, {}, {false, false, -50, 0});
    const auto under = LayOutBars({{-80.0}}, bars, low, in);
    EXPECT_EQ(under[0].clipMark, 2);
    EXPECT_EQ(under[0].body.bottom, 100);
    // Stacked: the first cut ends the group's rise.
    in.stacked = true;
    // The limits go back to 0 and 50 because the scale reused below was computed from them. The
    // pieces reach 80, then 120, which is cut at 100, so the third is not laid out.
    in.yMin = 0;
    in.yMax = 50;
    in.columns = 3;
    const auto stack = LayOutBars({{40.0, 20.0, 5.0}}, bars, scale, in);
    ASSERT_EQ(stack.size(), 2u);
    EXPECT_EQ(stack[1].clipMark, 1);
    EXPECT_EQ(stack[1].body.top, 0);
    // A raised start drops what lies under it.
    in.yMin = 20;
    const ValueScale raised = ComputeValueScale(plot, {}, {false, false, 20, 50});
    // At 100 / 30 per unit the start hides 66 units. The first piece ends at 33 and vanishes, so
    // the one piece returned is series 2.
    const auto shifted = LayOutBars({{10.0, 20.0}}, bars, raised, in);
    ASSERT_EQ(shifted.size(), 1u);
    EXPECT_EQ(shifted[0].series, 2);
    EXPECT_EQ(shifted[0].body.bottom, 101);
    // The carry makes the stack trunc(30 x 100 / 30) = 100 tall, 66 of it under the start.
    EXPECT_EQ(shifted[0].body.top, 100 - 100 + 66);
}

TEST(ChartLayout, HitTestNamesTheBarOrNothing) {
    const ChartBox plot{0, 0, 100, 200};
    const ChartValues values = {{10.0, 4.0}, {6.0, -8.0}};
    const BarGeometry bars{20, 10, 0, 50};
    const ValueScale scale = ComputeValueScale(plot, {-8, 10}, {false, true, 0, 0});
    // Range 10 over 50 units from the middle.
    const BarLayoutInputs in = Vertical(plot, 2, 2, false);
    // Zero is at 50 with 5 units per value, so v 45 reads as 1, v 20 as 6 and v 80 as -6. Group 2
    // starts at 4 + 50 = 54. The answer names the group, then the series, and ends in a return.
    const struct {
        int16_t h, v;
        const char* text;
    } cases[] = {
        {4 + 5, 45, "1,1\r"},       // series 1 of group 1, value 1
        {4 + 25, 45, "1,2\r"},      // series 2
        {4 + 25, 20, ""},           // above the 4
        {4 + 45, 45, ""},           // the gap
        {4 + 55 + 20, 80, "2,2\r"}, // down into the -8
        {4 + 55 + 20, 20, ""},      // up where -8 is not
        {250, 45, ""},              // outside the plot
    };
    for (const auto& c : cases) EXPECT_EQ(HitTestBars(values, bars, scale, in, c.h, c.v), c.text) << c.h << "," << c.v;

    BarLayoutInputs stacked = Vertical(plot, 2, 2, true);
    const BarGeometry one{20, 10, 0, 30};
    const ValueScale sums = ComputeValueScale(plot, {-8, 14}, {false, true, 0, 0});
    EXPECT_EQ(HitTestBars(values, one, sums, stacked, 10, 45), "1,1\r");  // 1.4, under the 10
    EXPECT_EQ(HitTestBars(values, one, sums, stacked, 10, 5), "1,2\r");   // 12.6, under 10 + 4
    EXPECT_EQ(HitTestBars(values, one, sums, stacked, 40, 60), "2,2\r");  // -2.8, within the -8
    EXPECT_EQ(HitTestBars(values, one, sums, stacked, 40, 50), "");       // exactly 0
}

TEST(ChartLayout, LocateGivesTheBarsOuterEnd) {
    const ChartBox plot{0, 0, 100, 200};
    const ChartValues values = {{10.0, 4.0}, {6.0, -8.0}};
    const BarGeometry bars{20, 10, 0, 50};
    const ValueScale scale = ComputeValueScale(plot, {-8, 10}, {false, true, 0, 0});
    // The arguments are group, then series, both from 1; the answer is h, then v. Bar 2,2 starts
    // at 54 + 20 = 74 and the point lies 6 further in; -8 ends at 50 + 8 x 5 = 90.
    EXPECT_EQ(LocateBar(values, bars, scale, Vertical(plot, 2, 2, false), 2, 2), "80,90");
    // Stacked: 10 + 4 reaches the top of a range of 14.
    const ValueScale sums = ComputeValueScale(plot, {-8, 14}, {false, true, 0, 0});
    EXPECT_EQ(LocateBar(values, bars, sums, Vertical(plot, 2, 2, true), 1, 2), "10,0");
    // On the scale made for single cells, 10 + 4 would rise 70 units where 50 are available, so
    // there is no point to give. A group past the last row gives an empty answer too.
    EXPECT_EQ(LocateBar(values, bars, scale, Vertical(plot, 2, 2, true), 1, 2), "");
    EXPECT_EQ(LocateBar(values, bars, scale, Vertical(plot, 2, 2, false), 3, 1), "");
}

TEST(ChartLayout, TicksAndLabelsFollowTheExtent) {
    // 180 high: long ticks at the ends and middle, short at the quarters.
    const auto ticks = ValueAxisTicks(164, 20, 180);
    ASSERT_EQ(ticks.size(), 5u);
    int longCount = 0;
    for (const auto& t : ticks) longCount += t.isLong ? 1 : 0;
    EXPECT_EQ(longCount, 3);
    // Ticks are not listed by position: index 1 is the middle, (164 + 20) / 2 = 92, while index 3
    // is a quarter at 56. The labels do run in order, from the highest value down.
    EXPECT_EQ(ticks[1].position, 92);
    EXPECT_FALSE(ticks[3].isLong);
    EXPECT_EQ(ticks[3].position, (3 * 20 + 164) / 4);
    const auto labels = ValueAxisLabels(164, 20, 180, 0, 40);
    ASSERT_EQ(labels.size(), 3u);
    EXPECT_EQ(labels[0].position, 20);
    EXPECT_EQ(labels[0].value, 40);
    EXPECT_EQ(labels[1].value, 20);
    EXPECT_EQ(labels[2].position, 164);

    // A longer axis is divided further: 250 units take 9 ticks and 5 labels, 180 take 5 and 3, and
    // 30 take 4 and 2. Equal limits leave a single label.
    EXPECT_EQ(ValueAxisTicks(230, 20, 250).size(), 9u);
    const auto five = ValueAxisLabels(230, 20, 250, -50, 50);
    ASSERT_EQ(five.size(), 5u);
    EXPECT_EQ(five[1].value, 25);
    EXPECT_EQ(five[3].position, (3 * 230 + 20) / 4);
    EXPECT_EQ(ValueAxisLabels(26, 4, 30, 0, 10).size(), 2u);
    EXPECT_EQ(ValueAxisTicks(26, 4, 30).size(), 4u);
    EXPECT_EQ(ValueAxisLabels(26, 4, 100, 5, 5).size(), 1u);

    // The lines divide the extent into eighths, (100 - 20) / 8 = 10 apart, and leave out both
    // ends, hence seven from 90 to 30.
    const auto grid = GridPositions(100, 20);
    ASSERT_EQ(grid.size(), 7u);
    EXPECT_EQ(grid.front(), 90);
    EXPECT_EQ(grid.back(), 30);
}

TEST(ChartLayout, LegendSpacingAndItsCap) {
    // The room left by the text is shared among the items: (90 - 3 x 10) / 3 = 20, and the pitch
    // adds the line height of 10.
    const LegendSpacing three = LegendSpacingFor(90, 10, 3, 3);
    EXPECT_EQ(three.gap, 20);
    EXPECT_EQ(three.pitch, 30);
    EXPECT_EQ(three.items, 3);
    const LegendSpacing sixty = LegendSpacingFor(2000, 10, 3, 60);
    EXPECT_EQ(sixty.items, 50);
    // Twenty lines do not fit in 60, so the gap falls back to its minimum of 3. At a pitch of 13,
    // 60 / 13 cuts to 4 items.
    const LegendSpacing crowded = LegendSpacingFor(60, 10, 3, 20);
    EXPECT_EQ(crowded.gap, 3);
    EXPECT_EQ(crowded.items, 4);
    EXPECT_EQ(LegendSpacingFor(60, 10, 3, 0).items, 0);
}

}  // namespace
}  // namespace qrvchart
