// plugins/chart/chart_layout.h: the chart's geometry, worked out afresh on
// every draw, hit test and locate: the name, margins, plot area and legend,
// the value range and scale, the bars of a bar chart, the ticks and labels
// of the value axis and the legend's items. All of it is 16-bit card units
// with integer divisions truncating toward zero; nothing here calls the host.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qrvchart {

// Top, left, bottom, right, as the host passes rectangles.
struct ChartBox {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};
bool BoxesMeet(const ChartBox& a, const ChartBox& b);

// What the layout reads of the settings and the port.
struct LayoutInputs {
    ChartBox bounds;
    uint8_t chartStyle;      // 0 bar, 1 line, 2 pie
    uint8_t barOrientation;  // 0 horizontal, 1 vertical
    uint8_t pieStyle;
    uint8_t effect;
    bool showName;
    bool showLegend;
    bool showValues;
    bool showXaxis;
    bool showYaxis;
    bool showTickmarks;
    int32_t nameLineHeight;
    int32_t xLabelLineHeight;
    int32_t yLabelLineHeight;
    int32_t widestValueLabel;
};
struct ChartLayout {
    ChartBox name;     // all 0 without a name
    ChartBox margins;  // insets from the bounds
    ChartBox plot;
    ChartBox legend;
    ChartBox values;  // pies showing values; all 0 otherwise
};
ChartLayout LayOutChart(const LayoutInputs& in);

// The axis maximum rounded up to 1, 2, 2.4, 3 or a few more steps of a
// power of ten.
double NiceAxisMaximum(double x);

// The grid's cells as numbers, row by row; no value where a cell is not one.
using ChartValues = std::vector<std::vector<std::optional<double>>>;
struct ValueRange {
    double min;
    double max;
};
// Always includes 0; stacked bars span their row sums.
ValueRange ChartValueRange(const ChartValues& values, bool stackedBars);

// Where the value 0 lies and how many units a value takes.
struct ValueScale {
    double range;
    int16_t zeroH;
    int16_t zeroV;
    int32_t scaleLength;
    double pixelScale;  // 0 when the range is 0
};
struct ScaleInputs {
    bool horizontal;  // horizontal bars: values run to the right
    bool autoScale;
    double yMin;
    double yMax;
};
ValueScale ComputeValueScale(const ChartBox& plot, const ValueRange& data, const ScaleInputs& in);
// trunc(v x pixel scale), less the part of a fixed scale below its start.
int32_t ScaledLength(double value, const ValueScale& scale, const ScaleInputs& in);
int32_t FixedScaleShift(const ValueScale& scale, const ScaleInputs& in);

// Bar width, group gap and 3-D depth.
struct BarGeometry {
    int16_t w;
    int16_t g;
    int16_t d;
    int16_t step;  // one group along the category axis
};
struct BarInputs {
    int32_t groups;
    int32_t columns;
    bool stacked;
    bool autowidth;
    int16_t barWidth;
    bool showTickmarks;
    int32_t plotLength;  // across the category axis
    int32_t depthLimit;
};
BarGeometry ComputeBarGeometry(const BarInputs& in);

// One bar or stacked segment as drawn, with its clip mark (0 none; 1 top,
// 2 bottom, 3 left, 4 right).
struct BarPiece {
    int32_t row;
    int32_t series;
    double value;
    ChartBox body;
    uint8_t clipMark;
    bool firstSeries;
};
struct BarLayoutInputs {
    bool horizontal;
    bool stacked;
    bool autoScale;
    bool showTickmarks;
    double yMin;
    double yMax;
    ChartBox plot;
    int32_t groups;
    int32_t columns;
};
// Every bar in drawing order: adjacent series by series, stacked group by
// group; groups past the plot's far edge are left out.
std::vector<BarPiece> LayOutBars(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                                 const BarLayoutInputs& in);

// The bar under a point as "row,series" and a carriage return; empty for
// none.
std::string HitTestBars(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                        const BarLayoutInputs& in, int16_t h, int16_t v);
// "h,v" of the outer end of a cell's bar; empty when it has none.
std::string LocateBar(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                      const BarLayoutInputs& in, int32_t row, int32_t column);

// The value axis: ticks between its low and high ends by the chart's extent
// along it, and the labels at the long ones.
struct AxisTick {
    int16_t position;
    bool isLong;
};
std::vector<AxisTick> ValueAxisTicks(int16_t lo, int16_t hi, int32_t extent);
struct AxisLabel {
    int16_t position;  // before the label's offset
    double value;
};
std::vector<AxisLabel> ValueAxisLabels(int16_t lo, int16_t hi, int32_t extent, double low, double high);
// The seven lines at the inner eighths from a to b.
std::vector<int16_t> GridPositions(int16_t a, int16_t b);

// The legend's spacing; items is never above 50.
struct LegendSpacing {
    int32_t gap;
    int32_t pitch;
    int32_t items;
};
constexpr int32_t kMostLegendItems = 50;
LegendSpacing LegendSpacingFor(int32_t height, int32_t ascent, int32_t descentAndLeading, int32_t count);

// A line chart: the step between points, a point's height, the segments
// as drawn and their markers, the hit test and the locate step. Points are
// max(rows, rowNameCount); series are the grid's columns.
struct LineInputs {
    ChartBox plot;
    int32_t points;
    int32_t series;
    ScaleInputs scale;
};
int32_t LineStep(const ChartBox& plot, int32_t points);
int32_t LinePointHeight(double value, const ValueScale& scale, const ScaleInputs& in);
// One drawn segment of a series between rows row and row + 1, already cut
// at the plot's edge, with the markers it carries at its ends.
struct LinePiece {
    int32_t series;
    int32_t row;
    int16_t h1, v1, h2, v2;
    bool marker1;
    bool marker2;
};
std::vector<LinePiece> LayOutLines(const ChartValues& values, const ValueScale& scale, const LineInputs& in);
// The rows whose labels a line chart draws, 1 to the last point the first
// series reaches.
int32_t LastLabelledPoint(const ChartBox& plot, int32_t step, int32_t points);
// The series under a point as "row,series" and a carriage return; empty for
// none. lineSizes holds the stored pen size of each of 50 series.
std::string HitTestLines(const ChartValues& values, const ValueScale& scale, const LineInputs& in,
                         const uint8_t* lineSizes, int16_t h, int16_t v);
// "h,v" of a cell's point; empty when it has none inside the plot.
std::string LocateLinePoint(const ChartValues& values, const ValueScale& scale, const LineInputs& in, int32_t row,
                            int32_t column);

// A pie: column 1 of the grid, each row that reads as a number one wedge
// of whole degrees counterclockwise from 3 o'clock.
struct PieShape {
    ChartBox box;  // the oval's rectangle
    int16_t depth;  // the wall's height; 0 for a flat pie
    int16_t cx, cy, hR, vR;
};
PieShape PieRectangle(const ChartBox& plot, bool threeD);
double PieValueTotal(const ChartValues& values);
int32_t PieArc(double value, double total);
// Each row's start and arc; no value for a row without a wedge.
struct PieWedge {
    int32_t start;
    int32_t arc;
};
std::vector<std::optional<PieWedge>> PieWedges(const ChartValues& values);
struct PiePoint {
    int16_t h;
    int16_t v;
};
PiePoint PieRimPoint(int32_t angle, const PieShape& pie);
// Where a wedge's label is centred, at radii rX and rY from the centre.
PiePoint WedgeLabelPoint(const PieWedge& wedge, const PieShape& pie, int32_t rX, int32_t rY);
// The row under a point as its number and a carriage return; empty for
// none.
std::string HitTestPie(const ChartValues& values, const PieShape& pie, bool threeD, int16_t h, int16_t v);
// "h,v" of the rim in the middle of a row's wedge; empty for column other
// than 1 and for a row without a wedge.
std::string LocatePieWedge(const ChartValues& values, const PieShape& pie, int32_t row, int32_t column);

}  // namespace qrvchart
