// plugins/chart/chart_bar_drawing.cpp: the bar chart's routine: lay out,
// then draw the bars with their faces, shadows, value boxes and clip marks,
// or find the bar under hitPoint, or the position of one cell's bar.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

using Point = ChartPoint;

// Narrows to a 16-bit coordinate. A value outside -32768 to 32767 wraps round instead of stopping
// at the limit.
int16_t I16(int32_t value) { return static_cast<int16_t>(value); }

// The corners must be given in order round the edge, or the sides would cross.
void DrawQuad(intptr_t object, Point a, Point b, Point c, Point d, int frame, int fill) {
    const Point points[4] = {a, b, c, d};
    DrawPolygon(object, points, 4, frame, fill);
}

// Each face is a slanted quad leaning d right and d up. Right and bottom lie one past the last
// pixel, hence the -1. For a body with top 100, left 50, bottom 180, right 70 and d = 6, the top
// face runs (50,100), (56,94), (75,94), (69,100), and the side face shares the edge from (69,100)
// to (75,94).
void DrawFaces(intptr_t object, const ChartBox& r, int32_t d, bool top, bool side) {
    const ChartFields* f = FieldsOf(object);
    const int outlines = f->elementColors[kOutlinesColor];
    const int shadow = f->elementColors[kChartShadowColor];
    if (top) {
        DrawQuad(object, {r.left, r.top}, {I16(r.left + d), I16(r.top - d)}, {I16(r.right - 1 + d), I16(r.top - d)},
                 {I16(r.right - 1), r.top}, outlines, shadow);
    }
    if (side) {
        DrawQuad(object, {I16(r.right - 1), r.top}, {I16(r.right - 1 + d), I16(r.top - d)},
                 {I16(r.right - 1 + d), I16(r.bottom - 1 - d)}, {I16(r.right - 1), I16(r.bottom - 1)}, outlines,
                 shadow);
    }
}

// The shadow is a box moved up and right by two thirds of the depth, rounded down: d = 10 gives 6.
// It is painted before the body, which then covers the overlap.
void DrawShadow(intptr_t object, const ChartBox& r, int32_t d, bool whole, bool horizontal) {
    const ChartFields* f = FieldsOf(object);
    SetColors(object, f->elementColors[kChartShadowColor], f->settings[kBackColor]);
    const int32_t s = (2 * d) / 3;
    ChartBox shade;
    if (whole) {
        shade = {I16(r.top - s), I16(r.left + s), I16(r.bottom - s), I16(r.right + s)};
    } else if (!horizontal) {
        // A full copy would cover the s rows right above the body, where a stacked neighbour can
        // lie. This strip starts at the body's right edge instead.
        shade = {I16(r.top - s), r.right, I16(r.bottom - s), I16(r.right + s)};
    } else {
        // The horizontal counterpart keeps only the s rows above the body and drops the part that
        // would show past its right end.
        shade = {I16(r.top - s), I16(r.left + s), r.top, I16(r.right + s)};
    }
    FrameBox(object, shade);
    PaintBox(object, shade);
}

// Formats the value, shortens it if it is too wide, then draws it in a small box inside the bar at
// the end away from zero. A bar with too little room gets no value at all.
void DrawBarValue(intptr_t object, const BarPiece& piece, int32_t w, bool horizontal) {
    const uint8_t round = FieldsOf(object)->settings[kRoundValues];
    double value = piece.value;
    uint8_t out[256] = {0};
    PluginCall(object, kHostFormatReal, Unit(&value), Unit(out), 0, round == 1 ? 0 : 11, 0, 0, 0, round == 1 ? 6 : 20);
    // The host returns a length byte followed by the characters. At most 255 of them plus the
    // closing zero fit here.
    char text[258];
    std::memcpy(text, out + 1, out[0]);
    text[out[0]] = 0;
    const ChartTextStyle style = FieldsOf(object)->textStyles[kValueStyle];
    const ChartBox& b = piece.body;
    const int32_t length = horizontal ? b.right - b.left : b.bottom - b.top;
    // Text runs horizontally in both orientations, so its room is the thickness w of an upright
    // bar but the length of a lying one; "other" is the height left for it.
    const int32_t across = horizontal ? length : w;
    const int32_t other = horizontal ? w : length;
    ApplyTextStyle(object, style, 0);
    auto width = [&] {
        return static_cast<int32_t>(
            PluginCall(object, kHostMeasureTextRun, 0, Unit(text), 0, static_cast<intptr_t>(std::strlen(text))));
    };
    if (width() > across - 2) {
        CutDecimalsToFit(object, text, across - 2, style);
        ApplyTextStyle(object, style, 0);
    }
    // Measured again because cutting decimals may have shortened the text.
    const int32_t textWidth = width();
    const int32_t ascent = StyleAscent(object, kValueStyle);
    // One pixel is kept free on each side: a bar 20 wide takes text up to 18 wide.
    if (textWidth > across - 2 || other - 2 < ascent) return;
    ChartBox box;
    if (!horizontal) {
        // Centres the text with a pixel to spare on each side. With left 50, w 20 and text 12
        // wide, the box runs from 53 to 67 and the text starts at 54.
        box.left = I16(b.left + (w - textWidth) / 2 - 1);
        box.right = I16(box.left + textWidth + 2);
        // Values of zero and above sit under the top edge, negative ones above the bottom edge.
        if (piece.value >= 0) {
            box.top = I16(b.top + 2);
            box.bottom = I16(box.top + ascent + 1);
        } else {
            box.bottom = I16(b.bottom - 2);
            box.top = I16(box.bottom - ascent - 1);
        }
    } else {
        box.top = I16(b.top + (w - ascent) / 2 - 1);
        box.bottom = I16(box.top + ascent + 2);
        if (piece.value >= 0) {
            box.right = I16(b.right - 1);
            box.left = I16(box.right - textWidth - 2);
        } else {
            box.left = I16(b.left + 1);
            box.right = I16(box.left + textWidth + 2);
        }
    }
    SetColors(object, 0, 0);
    // The box must be painted before the text, which it would otherwise cover.
    PaintBox(object, box);
    ApplyTextStyle(object, style, 0);
    PluginCall(object, kHostMovePenTo, 0, box.left + 1, box.bottom - 1);
    PluginCall(object, kHostDrawTextRun, 0, Unit(text), 0, static_cast<intptr_t>(std::strlen(text)));
}

// Draws a pointer that reaches 5 pixels beyond the cut end of a bar: kind 1 points up, 2 down, 3
// left, and any other kind right. Its base spans the full thickness of the bar.
void DrawClipMark(intptr_t object, const BarPiece& piece) {
    const ChartBox& b = piece.body;
    const uint8_t kind = piece.clipMark;
    int32_t a;
    int32_t e;
    int32_t c;
    Point points[4];
    int count = 3;
    if (kind == 1 || kind == 2) {
        a = b.left - 1;
        e = b.right;
        c = kind == 1 ? b.top : b.bottom - 1;
        const int32_t apex = kind == 1 ? c - 5 : c + 5;
        points[0] = {I16(a), I16(c)};
        points[1] = {I16(e), I16(c)};
        // An odd sum has no middle pixel, so the tip becomes two pixels wide. Edges 49 and 70 add
        // up to 119 and give 60 and 59, using all four points; 49 and 71 add up to 120 and give
        // the single tip 60.
        points[2] = {I16((a + e) / 2 + ((a + e) % 2 != 0 ? 1 : 0)), I16(apex)};
        points[3] = {I16((a + e) / 2), I16(apex)};
    } else {
        a = b.top;
        e = b.bottom;
        c = kind == 3 ? b.left : b.right - 1;
        const int32_t apex = kind == 3 ? c - 5 : c + 5;
        points[0] = {I16(c), I16(a)};
        points[1] = {I16(c), I16(e)};
        points[2] = {I16(apex), I16((a + e) / 2 + ((a + e) % 2 != 0 ? 1 : 0))};
        points[3] = {I16(apex), I16((a + e) / 2)};
    }
    if ((a + e) % 2 != 0) count = 4;
    const ChartFields* f = FieldsOf(object);
    // Series are numbered from 1, the colour arrays from 0.
    DrawPolygon(object, points, count, f->elementColors[kOutlinesColor], f->seriesForeColors[piece.series - 1]);
}

// Paints from back to front: depth effect, fill, outline, value, clip mark. Another order would
// let the fill hide what belongs on top.
void DrawBar(intptr_t object, const BarPiece& piece, const BarGeometry& bars, const BarLayoutInputs& in) {
    const uint8_t effect = FieldsOf(object)->settings[kEffect];
    // Only a stacked piece that is zero or negative and not of the first series counts as partial.
    // It loses the face or shadow part that would lie over a neighbour: the top face when upright,
    // the side face when lying.
    const bool whole = !in.stacked || piece.value > 0 || piece.firstSeries;
    if (effect == 3) {
        DrawFaces(object, piece.body, bars.d, whole || in.horizontal, whole || !in.horizontal);
    } else if (effect == 1) {
        DrawShadow(object, piece.body, bars.d, whole, in.horizontal);
    }
    const ChartFields* f = FieldsOf(object);
    int fore = f->seriesForeColors[piece.series - 1];
    int back = f->seriesBackColors[piece.series - 1];
    // Highlighting swaps the series' two colours for the fill only; the outline and clip mark keep
    // theirs.
    if (IsElementHilited(object, piece.row, piece.series)) std::swap(fore, back);
    f = FieldsOf(object);
    SetColors(object, fore, back);
    SetPen(object, f->settings[kOutlinesLineSize]);
    FillBox(object, piece.body, FieldsOf(object)->seriesPatterns[piece.series - 1]);
    f = FieldsOf(object);
    SetColors(object, f->elementColors[kOutlinesColor], f->settings[kBackColor]);
    FrameBox(object, piece.body);
    // Puts the pen back after the outline width, so the value and clip mark are not drawn with it.
    ResetPen(object);
    if (FieldsOf(object)->settings[kShowValues] == 1) DrawBarValue(object, piece, bars.w, in.horizontal);
    if (piece.clipMark != 0) {
        BarPiece marked = piece;
        DrawClipMark(object, marked);
    }
}

}  // namespace

// Scale and bar geometry are worked out once, before the mode is looked at, so a click is tested
// against the same positions that drawing uses. The result is 1 on each path.
intptr_t DrawBarChart(intptr_t object, const ChartBox* update) {
    ChartBox bounds{};
    Send(object, msgGetRect, Unit(&bounds));
    ResetPen(object);
    const ChartData data = ReadChartData(object);
    uint8_t s[kSettingsSize];
    // A local copy keeps the settings steady and readable through all the calls below, without
    // holding a pointer into the fields.
    std::memcpy(s, FieldsOf(object)->settings, kSettingsSize);
    const bool stacked = s[kBarStyle] == 1;
    const bool horizontal = s[kBarOrientation] == 0;
    const bool autoScale = s[kAutoScale] == 1;
    const double yMin = SettingsReal(s, kYMin);
    const double yMax = SettingsReal(s, kYMax);
    ValueRange range = autoScale ? ChartValueRange(data.values, stacked) : ValueRange{yMin, yMax};
    if (!data.hasGrid && autoScale) range = {0.0, 0.0};
    BuildValueLabelCache(object, range.min, range.max);

    const ChartLayout layout = LayOutChart(ReadLayoutInputs(object, bounds));
    const ChartBox& p = layout.plot;
    const int32_t rowNameCount = s[kRowNameCountByte];
    // Names beyond the data still take up space: 3 rows with 5 names make 5 groups, the last two
    // without bars.
    const int32_t groups = std::max(data.rows, rowNameCount);
    // With names but no data columns, one column is assumed so that the named groups still get a
    // width.
    const int32_t columns = (rowNameCount > data.rows && data.columns == 0) ? 1 : data.columns;
    BarInputs barIn{};
    barIn.groups = data.hasGrid ? groups : 0;
    barIn.columns = columns;
    barIn.stacked = stacked;
    barIn.autowidth = s[kBarAutowidth] == 1;
    barIn.barWidth = static_cast<int16_t>(SettingsU16(s, kBarWidth));
    barIn.showTickmarks = s[kShowTickmarks] == 1;
    barIn.plotLength = horizontal ? p.bottom - p.top : p.right - p.left;
    if (!horizontal) {
        // The depth may use only the free space above the plot and below the chart name, or, for
        // lying bars, the space to the right of the plot up to the legend or margin.
        barIn.depthLimit = layout.margins.top - (layout.name.bottom - layout.name.top) - 3;
    } else {
        barIn.depthLimit = s[kShowLegend] == 1 ? layout.legend.left - p.right - 2 : layout.margins.right - 3;
    }
    const BarGeometry bars = ComputeBarGeometry(barIn);
    const ScaleInputs scaleIn{horizontal, autoScale, yMin, yMax};
    const ValueScale scale = ComputeValueScale(p, range, scaleIn);
    BarLayoutInputs in{};
    in.horizontal = horizontal;
    in.stacked = stacked;
    in.autoScale = autoScale;
    in.showTickmarks = barIn.showTickmarks;
    in.yMin = yMin;
    in.yMax = yMax;
    in.plot = p;
    in.groups = barIn.groups;
    in.columns = columns;

    const uint8_t mode = FieldsOf(object)->drawMode;
    if (mode == kDrawModeHitTest || mode == kDrawModeLocate) {
        // Cleared first, so a query on a chart without data leaves an empty answer and not the one
        // from an earlier query.
        SetHitText(object, {});
        if (!data.hasGrid) return 1;
        const int16_t first = FieldsOf(object)->hitPoint[0];
        const int16_t second = FieldsOf(object)->hitPoint[1];
        if (mode == kDrawModeHitTest) {
            // Both queries take the two stored numbers in reverse order, second before first.
            SetHitText(object, HitTestBars(data.values, bars, scale, in, second, first));
        } else {
            SetHitText(object, LocateBar(data.values, bars, scale, in, second, first));
        }
        return 1;
    }

    DrawChartBox(object, bounds, layout);
    DrawPlotArea(object, update, layout);
    DrawChartName(object, update, bounds, layout);
    AxisFrame frame{};
    frame.horizontal = horizontal;
    if (!horizontal) {
        // The value axis starts at the low end, which is the bottom of the plot for upright bars
        // and the left for lying ones.
        frame = {false, p.bottom, p.top, p.left, p.right, bounds.bottom - bounds.top};
    } else {
        frame = {true, p.left, p.right, p.bottom, p.top, bounds.right - bounds.left};
    }
    DrawValueAxis(object, update, frame, layout, bounds, scale, data.hasGrid, data.rows);

    // Nothing can be scaled when the range is empty and there are no names, when the fixed limits
    // are equal, or when a bar has no width. The box, name and axis are already drawn by then, but
    // the legend is not.
    if ((scale.range == 0.0 && rowNameCount == 0) || (!autoScale && yMin == yMax) || bars.w <= 0) return 1;
    if (!data.hasGrid) return 1;

    ChartBox region = p;
    ChartBox labels;
    const int32_t raise = s[kEffect] == 2 ? 5 : bars.d;
    if (!horizontal) {
        // The 5 extra pixels take in a clip mark, which points that far past the end of its bar.
        region.bottom = I16(region.bottom + 5);
        region.top = I16(region.top - raise);
        labels = {I16(p.bottom + 1), I16(p.left - 5), I16(bounds.bottom - 1), I16(p.right + 5)};
    } else {
        region.left = I16(region.left - 5);
        region.right = I16(region.right + raise);
        labels = {I16(p.top - 5), I16(bounds.left + 1), I16(p.bottom + 5), I16(p.left - 1)};
    }
    const bool barsVisible = Visible(update, region);
    const bool labelsVisible = Visible(update, labels);
    if (barsVisible || labelsVisible) {
        if (barsVisible) {
            for (const BarPiece& piece : LayOutBars(data.values, bars, scale, in)) DrawBar(object, piece, bars, in);
        }
        if (labelsVisible && s[kShowXaxis] == 1) {
            const int32_t t = in.showTickmarks ? 4 : 2;
            // There may be more data rows than names, so the labels stop at the size of the name
            // list.
            const int32_t last = std::min(groups, kRowNameCount);
            if (!horizontal) {
                // Decided once for all the groups, so that every label is drawn under the same
                // choice.
                const bool allFit = CategoryLabelsFit(object, bars.step, groups);
                const int32_t y = p.bottom + layout.margins.bottom / 2;
                for (int32_t row = 1; row <= last; ++row) {
                    const int32_t x = p.left + t + (row - 1) * bars.step;
                    // With left 40, t 4 and step 30, row 3 starts at 104; a width of 18 and depth
                    // of 6 then need the plot to reach at least 128.
                    if (x + bars.w + bars.d > p.right) break;  // where the groups stop
                    DrawCategoryLabel(object, row, x, y, x + bars.w + bars.g, allFit, false);
                }
            } else {
                const int32_t room = (7 * layout.margins.left) / 8;
                for (int32_t row = 1; row <= last; ++row) {
                    // Lying bars count upward from the bottom, so row 1 is the lowest and v is its
                    // lower edge.
                    const int32_t v = p.bottom - t - (row - 1) * bars.step;
                    if (v - bars.w - bars.d < p.top) break;
                    DrawBarRowLabel(object, row, p.left - room, v, room);
                }
            }
        }
    }
    // Stands outside the visibility test because the update may touch the legend without touching
    // bars or labels.
    DrawLegend(object, update, layout, data.hasGrid, data.columns, false);
    return 1;
}

}  // namespace qrvchart
