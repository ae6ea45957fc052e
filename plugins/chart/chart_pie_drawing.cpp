// plugins/chart/chart_pie_drawing.cpp: the pie chart's routine: lay out,
// then draw the legend and a flat or three-dimensional pie with its
// percentage labels, or find the wedge under hitPoint, or the rim point of
// one row's wedge.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

// Turns the grid's values into wedges measured in whole degrees and either paints them or answers
// a question about them. DrawPieChart lays the chart out, then looks at drawMode: the hit-test and
// locate modes just fill the hit text, otherwise box, plot area, name, legend and pie are painted
// in that order. Flat and 3-D pies share DrawWedges and differ in shape, wall and label radii.
// Fields are copied to locals or found again between host calls, because the object's block may
// move.
int16_t I16(int32_t value) { return static_cast<int16_t>(value); }

// 180 times this is 3.1415927, a rounded pi. DrawWedges cuts the points computed with it to whole
// pixels, so another constant could shift one by a pixel.
constexpr double kRadiansPerDegree = 0.01745329277777778;
constexpr double kPercentPerDegree = 0.2777777777777778;

// Angles are in degrees; fill is 1 for the filled wedge and 0 for its outline.
void DrawPie(intptr_t object, const ChartBox& box, int32_t start, int32_t arc, int fill) {
    ChartBox rect = box;
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrDrawPie, Unit(&rect), start, arc, fill);
}
void PaintOval(intptr_t object, ChartBox box) { PluginCall(object, kHostOvalPaint, Unit(&box)); }
void FrameOval(intptr_t object, ChartBox box) { PluginCall(object, kHostOvalFrame, Unit(&box)); }

// The rounded arc as a percentage, centred on its point in a white box.
void DrawWedgeLabel(intptr_t object, const PieWedge& wedge, const PieShape& pie, int32_t rX, int32_t rY) {
    const PiePoint at = WedgeLabelPoint(wedge, pie, rX, rY);
    // An arc of 90 degrees gives 25 and one of 1 degree about 0.28, so shares are only as fine as
    // whole degrees.
    double share = wedge.arc * kPercentPerDegree;
    const bool round = FieldsOf(object)->settings[kRoundValues] == 1;
    uint8_t out[256] = {0};
    PluginCall(object, kHostFormatReal, Unit(&share), Unit(out), 0, round ? 0 : 2, 0, 0, 0, 6);
    std::string text(reinterpret_cast<const char*>(out + 1), out[0]);
    text += "%";
    const ChartTextStyle style = FieldsOf(object)->textStyles[kValueStyle];
    const int32_t ascent = StyleAscent(object, kValueStyle);
    ApplyTextStyle(object, style, FieldsOf(object)->settings[kBackColor]);
    const auto count = static_cast<intptr_t>(text.size());
    const auto w = static_cast<int32_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(text.data()), 0, count));
    // With the point at h 100, v 50, a width of 20 and an ascent of 8, the pen starts at h 90, v
    // 54, and the box runs from 45 to 55 down and from 89 to 111 across.
    const int32_t x = at.h - w / 2;
    const int32_t y = at.v + ascent / 2;
    SetColors(object, 0, 0);
    PaintBox(object, ChartBox{I16(y - ascent - 1), I16(x - 1), I16(y + 1), I16(x + w + 1)});
    // Applied a second time because painting the box changed the colours; the background is now 0
    // to match the box.
    ApplyTextStyle(object, style, 0);
    PluginCall(object, kHostMovePenTo, 0, x, y);
    PluginCall(object, kHostDrawTextRun, 0, Unit(text.data()), 0, count);
}

void DrawPieWall(intptr_t object, const ChartBox& r, int32_t d) {
    const ChartFields* f = FieldsOf(object);
    const int shadow = f->elementColors[kChartShadowColor];
    const int plotarea = f->elementColors[kPlotareaColor];
    const int outlines = f->elementColors[kOutlinesColor];
    const int pen = f->settings[kOutlinesLineSize];
    const ChartBox r1{I16(r.top + d), r.left, I16(r.bottom + d), r.right};
    ResetPen(object);
    SetColors(object, shadow, plotarea);
    PaintOval(object, r1);
    SetColors(object, outlines, plotarea);
    SetPen(object, pen);
    FrameOval(object, r1);
    SetColors(object, shadow, plotarea);
    // Lies half the depth above r1 and covers the back of its outline, leaving the front edge.
    // With top 0, bottom 100 and d 10, r1 spans 10 to 110 and r2 5 to 105.
    const ChartBox r2{I16(r1.top - d / 2), r1.left, I16(r1.bottom - d / 2), I16(r1.right + 1)};
    PaintOval(object, r2);
    SetColors(object, outlines, shadow);
    const int32_t m = r.top + (r.bottom - r.top) / 2;
    DrawLine(object, r.left, I16(m), r.left, I16(m + d));
    DrawLine(object, I16(r.right - 1), I16(m), I16(r.right - 1), I16(m + d));
}

// The wedges in row order, each filled, outlined and labelled; a 3-D pie
// also marks where a wedge ends on the front of the wall.
void DrawWedges(intptr_t object, const ChartData& data, const PieShape& pie, bool labels, int32_t rX, int32_t rY) {
    const auto wedges = PieWedges(data.values);
    const bool threeD = pie.depth > 0 || FieldsOf(object)->settings[kEffect] == 3;
    for (size_t row = 0; row < wedges.size(); ++row) {
        // A row without a wedge is skipped but keeps its index, so later rows keep their own
        // colours and patterns.
        if (!wedges[row]) continue;
        const PieWedge wedge = *wedges[row];
        const ChartFields* f = FieldsOf(object);
        const size_t k = row % kSeriesCount;
        int fore = f->seriesForeColors[k];
        int back = f->seriesBackColors[k];
        const int pattern = f->seriesPatterns[k];
        const int outlines = f->elementColors[kOutlinesColor];
        const int shadow = f->elementColors[kChartShadowColor];
        const int pen = f->settings[kOutlinesLineSize];
        if (IsElementHilited(object, static_cast<int32_t>(row + 1), 1)) std::swap(fore, back);
        SetColors(object, fore, back);
        uint8_t bits[8] = {0};
        PluginSuiteCall(object, kHostPlgrSuite, kPlgrPatternByIndex, pattern, Unit(bits));
        PluginCall(object, kHostSetPenPattern, 0, Unit(bits));
        DrawPie(object, pie.box, wedge.start, wedge.arc, 1);
        // Puts the plain pen back, or the outline would be drawn in the fill pattern.
        ResetPen(object);
        SetColors(object, outlines, back);
        SetPen(object, pen);
        DrawPie(object, pie.box, wedge.start, wedge.arc, 0);
        if (labels) DrawWedgeLabel(object, wedge, pie, rX, rY);
        const int32_t end = wedge.start + wedge.arc;
        // Angles grow counter-clockwise from the right, so ends between 180 and 360 lie on the
        // lower, front half. An end at 270 gives x near cx and y near cy + vR, and the mark runs
        // down from there by the depth.
        if (threeD && end > 180 && end < 360) {
            const auto x = static_cast<int32_t>(std::trunc(pie.hR * std::cos(end * kRadiansPerDegree) + pie.cx));
            const auto y = static_cast<int32_t>(std::trunc(pie.cy - pie.vR * std::sin(end * kRadiansPerDegree)));
            ResetPen(object);
            SetPen(object, pen);
            SetColors(object, outlines, shadow);
            DrawLine(object, I16(x), I16(y), I16(x), I16(y + pie.depth));
        }
    }
}

void DrawFlatPie(intptr_t object, const ChartLayout& layout, const ChartData& data) {
    if (!data.hasGrid) return;
    const PieShape pie = PieRectangle(layout.plot, false);
    const uint8_t* s = FieldsOf(object)->settings;
    const bool labels = s[kShowValues] == 1 && s[kPieStyle] != 3;
    // Style 1 puts labels at 3/8 of the box height, 60 for a height of 160; style 2 uses half the
    // height of the values rectangle; style 3 has no labels.
    int32_t r = 0;
    if (s[kPieStyle] == 1) r = ((pie.box.bottom - pie.box.top) * 3) / 8;
    if (s[kPieStyle] == 2) r = (layout.values.bottom - layout.values.top) / 2;
    ResetPen(object);
    SetPen(object, FieldsOf(object)->settings[kOutlinesLineSize]);
    DrawWedges(object, data, pie, labels, r, r);
}

void DrawThreeDPie(intptr_t object, const ChartLayout& layout, const ChartData& data) {
    // Without rows there is no wall either, as it would stand there with no wedges on top.
    if (!data.hasGrid || data.rows == 0) return;
    const PieShape pie = PieRectangle(layout.plot, true);
    DrawPieWall(object, pie.box, pie.depth);
    SetPen(object, FieldsOf(object)->settings[kOutlinesLineSize]);
    const uint8_t* s = FieldsOf(object)->settings;
    const bool labels = s[kShowValues] == 1 && s[kPieStyle] != 3;
    int32_t rX = 0;
    int32_t rY = 0;
    if (s[kPieStyle] == 1) {
        rX = (pie.box.right - pie.box.left) / 3;
        rY = (pie.box.bottom - pie.box.top) / 3;
    } else if (s[kPieStyle] == 2) {
        rX = (layout.values.right - layout.values.left) / 2;
        rY = (layout.values.bottom - layout.values.top) / 2;
    }
    DrawWedges(object, data, pie, labels, rX, rY);
}

}  // namespace

intptr_t DrawPieChart(intptr_t object, const ChartBox* update) {
    ChartBox bounds{};
    Send(object, msgGetRect, Unit(&bounds));
    const ChartLayout layout = LayOutChart(ReadLayoutInputs(object, bounds));
    const bool threeD = FieldsOf(object)->settings[kEffect] == 3;

    const uint8_t mode = FieldsOf(object)->drawMode;
    if (mode == kDrawModeHitTest || mode == kDrawModeLocate) {
        // Emptied first, so a chart without a grid leaves no answer from an earlier call.
        SetHitText(object, {});
        const ChartData data = ReadChartData(object);
        if (!data.hasGrid) return 1;
        const PieShape pie = PieRectangle(layout.plot, threeD);
        const int16_t first = FieldsOf(object)->hitPoint[0];
        const int16_t second = FieldsOf(object)->hitPoint[1];
        if (mode == kDrawModeHitTest) {
            // hitPoint holds the vertical first, while the geometry takes the horizontal first,
            // hence the swapped order.
            SetHitText(object, HitTestPie(data.values, pie, threeD, second, first));
        } else {
            SetHitText(object, LocatePieWedge(data.values, pie, second, first));
        }
        return 1;
    }

    DrawChartBox(object, bounds, layout);
    DrawPlotArea(object, update, layout);
    DrawChartName(object, update, bounds, layout);
    const ChartData data = ReadChartData(object);
    const double total = PieValueTotal(data.values);
    DrawLegend(object, update, layout, data.hasGrid, data.rows, true, &data.values, total);
    // With values shown the pie is drawn even when the update area misses the plot, since labels
    // are placed by radii that may reach past it.
    if (FieldsOf(object)->settings[kShowValues] == 1 || Visible(update, layout.plot)) {
        if (threeD) {
            DrawThreeDPie(object, layout, data);
        } else {
            DrawFlatPie(object, layout, data);
        }
    }
    return 1;
}

}  // namespace qrvchart
