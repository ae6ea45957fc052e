// plugins/chart/chart_line_drawing.cpp: the line chart's routine: lay out,
// then draw each series as a line with its point markers and the row
// labels under the points, or find the series under hitPoint, or the point
// of one cell.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

int16_t I16(int32_t value) { return static_cast<int16_t>(value); }

// Pen sizes outside 1 to 15 are drawn as 4.
int32_t SeriesPenSize(const uint8_t* s, int32_t series) {
    // Series count from 1, so series 1 reads the first stored byte. A series past the stored sizes
    // reads nothing and takes 0, which the next line turns into 4.
    const int32_t stored = series <= static_cast<int32_t>(kSeriesLineSizeCount) ? s[kSeriesLineSizes + series - 1] : 0;
    return stored >= 1 && stored <= 15 ? stored : 4;
}

void SetPenPattern(intptr_t object, int pattern) {
    uint8_t bits[8] = {0};
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPatternByIndex, pattern, Unit(bits));
    PluginCall(object, kHostSetPenPattern, 0, Unit(bits));
}

// The marker covers the line pen's square at the point, with the outline's
// pen around it.
void DrawLinePoint(intptr_t object, int32_t h, int32_t v, int32_t w) {
    const ChartFields* f = FieldsOf(object);
    if (f->settings[kShowPoints] != 1) return;
    const int points = f->elementColors[kLinepointsColor];
    const int outlines = f->elementColors[kOutlinesColor];
    const int32_t s = f->settings[kOutlinesLineSize];
    const uint8_t style = f->settings[kPointStyle];
    ResetPen(object);
    SetColors(object, points, f->settings[kBackColor]);
    SetPen(object, s);
    // With h 100, v 50, pen 4 and outline 1 the box runs from 99 to 105 across and from 49 to 55
    // down: the pen's 4 by 4 square with one unit added on each side.
    const ChartBox box{I16(v - s), I16(h - s), I16(v + w + s), I16(h + w + s)};
    if (style == 0 || style == 1) {
        const int paint = style == 0 ? kHostRectPaint : kHostOvalPaint;
        const int frame = style == 0 ? kHostRectFrame : kHostOvalFrame;
        if (style == 0) {
            // The rectangle entries take a 0 ahead of the box and the oval entries take the box
            // alone, so the two branches cannot share one call.
            PluginCall(object, paint, 0, Unit(&box));
        } else {
            PluginCall(object, paint, Unit(&box));
        }
        SetColors(object, outlines, 255);
        if (style == 0) {
            PluginCall(object, frame, 0, Unit(&box));
        } else {
            PluginCall(object, frame, Unit(&box));
        }
    } else if (style == 2) {
        // The diamond's half diagonal r is g times about 0.7071, rounded to nearest, which gives
        // sides of about g. Outline 1 and pen 4 make g 5, exact 3.54 and r 4; o is 2, so the
        // centre is one unit right of and below the point. Style numbers above 2 draw no marker.
        const int32_t g = s + w;
        const double exact = g * 0.707106782373095;
        const int32_t r = static_cast<int32_t>(exact) + (exact - std::floor(exact) >= 0.5 ? 1 : 0);
        const int32_t o = (w + s) / 2;
        const int32_t cx = h + o - 1;
        const int32_t cy = v + o - 1;
        const ChartPoint corners[4] = {
            {I16(cx - r), I16(cy)}, {I16(cx), I16(cy - r)}, {I16(cx + r), I16(cy)}, {I16(cx), I16(cy + r)}};
        DrawPolygon(object, corners, 4, outlines, points);
    }
}

void DrawLineSeries(intptr_t object, const ChartData& data, const ValueScale& scale, const LineInputs& in,
                    bool plotVisible) {
    ResetPen(object);
    if (!plotVisible) return;
    for (const LinePiece& piece : LayOutLines(data.values, scale, in)) {
        const ChartFields* f = FieldsOf(object);
        // Colours and patterns repeat after kSeriesCount series. The pen size is looked up by the
        // unwrapped number and falls back to 4 past the stored sizes.
        const int32_t k = (piece.series - 1) % kSeriesCount;
        int fore = f->seriesForeColors[k];
        int back = f->seriesBackColors[k];
        const int pattern = f->seriesPatterns[k];
        const int32_t w = SeriesPenSize(f->settings, piece.series);
        // A segment belongs to the row at its left end, so hiliting a cell swaps the colours of
        // the segment that leads on from its point.
        if (IsElementHilited(object, piece.row, piece.series)) std::swap(fore, back);
        SetColors(object, fore, back);
        SetPen(object, w);
        SetPenPattern(object, pattern);
        DrawLine(object, piece.h1, piece.v1, piece.h2, piece.v2);
        // Markers follow their segment so that they lie over it. A point shared by two drawn
        // segments gets its marker again with the second one, whose line would otherwise cover it.
        if (piece.marker1) DrawLinePoint(object, piece.h1, piece.v1, w);
        if (piece.marker2) DrawLinePoint(object, piece.h2, piece.v2, w);
    }
    SetPen(object, 1);
}

void DrawLineLabels(intptr_t object, const ChartLayout& layout, const LineInputs& in) {
    const ChartBox& p = layout.plot;
    // The same step as in LayOutLines keeps the labels under their points: with left 40 and step
    // 25, row 3 stands at 90.
    const int32_t step = LineStep(p, in.points);
    const int32_t last = LastLabelledPoint(p, step, in.points);
    const int32_t y = p.bottom + layout.margins.bottom / 2;
    const bool allFit = CategoryLabelsFit(object, step, in.points);
    for (int32_t row = 1; row <= std::min(last, kRowNameCount); ++row) {
        const int32_t x = p.left + (row - 1) * step;
        DrawCategoryLabel(object, row, x, y, x + step, allFit, true);
    }
}

}  // namespace

intptr_t DrawLineChart(intptr_t object, const ChartBox* update) {
    ChartBox bounds{};
    Send(object, msgGetRect, Unit(&bounds));
    ResetPen(object);
    const ChartData data = ReadChartData(object);
    uint8_t s[kSettingsSize];
    std::memcpy(s, FieldsOf(object)->settings, kSettingsSize);
    const bool autoScale = s[kAutoScale] == 1;
    const double yMin = SettingsReal(s, kYMin);
    const double yMax = SettingsReal(s, kYMax);
    ValueRange range = autoScale ? ChartValueRange(data.values, false) : ValueRange{yMin, yMax};
    if (!data.hasGrid && autoScale) range = {0.0, 0.0};
    BuildValueLabelCache(object, range.min, range.max);

    const ChartLayout layout = LayOutChart(ReadLayoutInputs(object, bounds));
    const ChartBox& p = layout.plot;
    const int32_t rowNameCount = s[kRowNameCountByte];
    LineInputs in{};
    in.plot = p;
    in.points = std::max(data.rows, rowNameCount);
    // Row names without any columns still count as one series. It has no values to draw, but the
    // count lets the labels through the in.series test below.
    in.series = (rowNameCount > data.rows && data.columns == 0) ? 1 : data.columns;
    in.scale = ScaleInputs{false, autoScale, yMin, yMax};
    const ValueScale scale = ComputeValueScale(p, range, in.scale);

    const uint8_t mode = FieldsOf(object)->drawMode;
    if (mode == kDrawModeHitTest || mode == kDrawModeLocate) {
        SetHitText(object, {});
        if (!data.hasGrid) return 1;
        // The pair's meaning depends on the mode: a hit test holds v, then h; a locate holds the
        // column, then the row. Both functions take them the other way round, hence second before
        // first.
        const int16_t first = FieldsOf(object)->hitPoint[0];
        const int16_t second = FieldsOf(object)->hitPoint[1];
        if (mode == kDrawModeHitTest) {
            SetHitText(object, HitTestLines(data.values, scale, in, FieldsOf(object)->settings + kSeriesLineSizes,
                                            second, first));
        } else {
            SetHitText(object, LocateLinePoint(data.values, scale, in, second, first));
        }
        return 1;
    }

    DrawChartBox(object, bounds, layout);
    DrawPlotArea(object, update, layout);
    DrawChartName(object, update, bounds, layout);
    const AxisFrame frame{false, p.bottom, p.top, p.left, p.right, bounds.bottom - bounds.top};
    DrawValueAxis(object, update, frame, layout, bounds, scale, data.hasGrid, data.rows);
    // A range of 0 ends the drawing here, after the axis, unless row names are set; then the
    // labels and legend are still to be drawn.
    if (scale.range == 0.0 && rowNameCount == 0) return 1;
    if (!data.hasGrid) return 1;

    const ChartBox labels{I16(p.bottom + 1), bounds.left, I16(bounds.bottom - 1), bounds.right};
    const bool plotVisible = Visible(update, p);
    const bool labelsVisible = Visible(update, labels);
    if (plotVisible || labelsVisible) {
        // Called even when just the labels need drawing, because it resets the pen before it
        // checks plotVisible.
        DrawLineSeries(object, data, scale, in, plotVisible);
        if (labelsVisible && s[kShowXaxis] == 1 && in.series >= 1) DrawLineLabels(object, layout, in);
    }
    DrawLegend(object, update, layout, data.hasGrid, data.columns, false);
    return 1;
}

}  // namespace qrvchart
