// plugins/chart/chart_drawing.h: the chart's drawing through the host, shared
// by the drawing routine of each chart style: port services, the grid read
// as numbers, the value-label cache, and what surrounds the data.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/chart/chart_layout.h"
#include "plugins/chart/chart_object.h"

namespace qrvchart {

// What drawMode asks besides drawing.
constexpr uint8_t kDrawModeHitTest = 128;
constexpr uint8_t kDrawModeLocate = 64;
constexpr int kEditOutlinePattern = 43;
constexpr int kValueLabelCount = 5;

// Port services.
void ResetPen(intptr_t object);
void SetColors(intptr_t object, int fore, int back);
void SetPen(intptr_t object, int size);
void PaintBox(intptr_t object, ChartBox box);
void FrameBox(intptr_t object, ChartBox box);
void FillBox(intptr_t object, ChartBox box, int pattern);
struct ChartPoint {
    int16_t h;
    int16_t v;
};
// A polygon filled in one colour and framed in another, with the pen of
// the outlines, on the plot area's colour.
void DrawPolygon(intptr_t object, const ChartPoint* points, int count, int frame, int fill);
void SetHitText(intptr_t object, const std::string& text);
// A null update area is all of it.
bool Visible(const ChartBox* update, const ChartBox& region);
// The real-to-text conversion, trailing zeros and point dropped.
std::string RealText(intptr_t object, double value);
int32_t StyleAscent(intptr_t object, int which);

// The grid's cells as numbers; hasGrid false without a grid or text handle.
struct ChartData {
    bool hasGrid = false;
    int32_t rows = 0;
    int32_t columns = 0;
    ChartValues values;
};
ChartData ReadChartData(intptr_t object);

// The value texts of max, three quarters, half, a quarter and min; built
// once until freed.
void BuildValueLabelCache(intptr_t object, double min, double max);
void FreeValueLabelCache(intptr_t object);
int32_t WidestValueLabel(intptr_t object);

// The settings and text heights the layout reads.
LayoutInputs ReadLayoutInputs(intptr_t object, const ChartBox& bounds);

// The value axis's frame: lo to hi along the values, c0 to c1 across them.
struct AxisFrame {
    bool horizontal;
    int16_t lo;
    int16_t hi;
    int16_t c0;
    int16_t c1;
    int32_t extent;
};

void DrawChartBox(intptr_t object, const ChartBox& bounds, const ChartLayout& layout);
void DrawPlotArea(intptr_t object, const ChartBox* update, const ChartLayout& layout);
void DrawChartName(intptr_t object, const ChartBox* update, const ChartBox& bounds, const ChartLayout& layout);
void DrawValueAxis(intptr_t object, const ChartBox* update, const AxisFrame& frame, const ChartLayout& layout,
                   const ChartBox& bounds, const ValueScale& scale, bool hasGrid, int32_t rows);
bool CategoryLabelsFit(intptr_t object, int32_t room, int32_t count);
void DrawCategoryLabel(intptr_t object, int32_t row, int32_t x, int32_t y, int32_t x2, bool allFit, bool centred);
void DrawBarRowLabel(intptr_t object, int32_t row, int32_t h, int32_t v, int32_t room);
// count is the grid's rows for a pie, its columns otherwise.
// A pie's legend also gives each row's share of the total.
void DrawLegend(intptr_t object, const ChartBox* update, const ChartLayout& layout, bool hasGrid, int32_t count,
                bool pie, const ChartValues* values = nullptr, double total = 0.0);
void DrawEditOutline(intptr_t object, ChartBox box, int pattern);

// The drawing routine of each chart style: draws, hit-tests or locates by
// drawMode; and the one of the chart's current style.
intptr_t DrawBarChart(intptr_t object, const ChartBox* update);
intptr_t DrawLineChart(intptr_t object, const ChartBox* update);
intptr_t DrawPieChart(intptr_t object, const ChartBox* update);
intptr_t DrawChartStyle(intptr_t object, const ChartBox* update);

}  // namespace qrvchart
