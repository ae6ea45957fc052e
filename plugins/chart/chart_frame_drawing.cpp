// plugins/chart/chart_frame_drawing.cpp: what every chart style draws
// around its data through the host: the box, the plot area, the name, the
// value axis with its grids, baseline, ticks and labels, the category
// labels, the legend and the edit outline; and the value-label cache.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

// The host fills this record through its address, so the order and width of the fields must stay
// as they are.
struct FontMetricsRecord {
    int16_t ascent;
    int16_t descent;
    int16_t widest;
    int16_t leading;
};

// The figures describe the font now set in the port, so the wanted text style must be applied
// before this is called.
FontMetricsRecord PortMetrics(intptr_t object) {
    FontMetricsRecord metrics{};
    PluginCall(object, kHostGetFontMetrics, Unit(&metrics));
    return metrics;
}

ChartTextStyle StyleOf(intptr_t object, int which) { return FieldsOf(object)->textStyles[which]; }

// A text in the port's font: its width, and drawn with its baseline's start
// at a point.
int32_t TextWidth(intptr_t object, const std::string& text, int32_t count) {
    return static_cast<int32_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(text.data()), 0, count));
}
// A count of zero or less draws nothing, so callers may pass the result of Fit directly.
void DrawText(intptr_t object, const std::string& text, int32_t count, int32_t h, int32_t v) {
    if (count <= 0) return;
    PluginCall(object, kHostMovePenTo, 0, h, v);
    PluginCall(object, kHostDrawTextRun, 0, Unit(text.data()), 0, count);
}
// The number of characters that fit in the limit, capped at the text's length so that a later draw
// can't read past its end.
int32_t Fit(intptr_t object, int32_t limit, const std::string& text) {
    return std::min<int32_t>(FitChars(object, limit, text.c_str()), static_cast<int32_t>(text.size()));
}

// The strip runs from just under the plot to just inside the chart's bottom and reaches 5 pixels
// past both plot sides, for labels that overhang the ends. With the chart's bottom at 200 and a
// plot of top 20, left 40, bottom 170, right 290, it is 171, 35, 199, 295.
ChartBox StripBelowPlot(const ChartBox& b, const ChartBox& r) {
    return {static_cast<int16_t>(r.bottom + 1), static_cast<int16_t>(r.left - 5), static_cast<int16_t>(b.bottom - 1),
            static_cast<int16_t>(r.right + 5)};
}
// The upright counterpart: with the chart's left at 0 and the same plot, the strip is top 15, left
// 1, bottom 175, right 39.
ChartBox StripLeftOfPlot(const ChartBox& b, const ChartBox& r) {
    return {static_cast<int16_t>(r.top - 5), static_cast<int16_t>(b.left + 1), static_cast<int16_t>(r.bottom + 5),
            static_cast<int16_t>(r.left - 1)};
}

}  // namespace

// Port services.
void ResetPen(intptr_t object) { PluginCall(object, kHostResetPen, 0); }
// Callers give the foreground first, but the host call takes the background first.
void SetColors(intptr_t object, int fore, int back) { PluginCall(object, kHostSetColorIndexes, 0, back, fore); }
void SetPen(intptr_t object, int size) { PluginCall(object, kHostSetPenSize, 0, size, size); }
void PaintBox(intptr_t object, ChartBox box) { PluginCall(object, kHostRectPaint, 0, Unit(&box)); }
void FrameBox(intptr_t object, ChartBox box) { PluginCall(object, kHostRectFrame, 0, Unit(&box)); }
void FillBox(intptr_t object, ChartBox box, int pattern) {
    uint8_t bits[8] = {0};
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPatternByIndex, pattern, Unit(bits));
    PluginCall(object, kHostRectFill, 0, Unit(&box), Unit(bits));
}
// The host records the pen's lines between begin and end as a polygon. It is painted first and
// framed afterwards, so the outline lies on top of the fill. At least one point is needed, because
// the first is read unconditionally and the count is used as a divisor.
void DrawPolygon(intptr_t object, const ChartPoint* points, int count, int frame, int fill) {
    const ChartFields* f = FieldsOf(object);
    const int plotarea = f->elementColors[kPlotareaColor];
    SetPen(object, f->settings[kOutlinesLineSize]);
    const intptr_t polygon = PluginSuiteCall(object, kHostPlgrSuite, kPlgrPolygonBegin);
    PluginCall(object, kHostMovePenTo, 0, points[0].h, points[0].v);
    // The remainder brings the last step back to the start: with four points the lines go to
    // points 1, 2, 3 and then 0, which closes the shape.
    for (int k = 1; k <= count; ++k) PluginCall(object, kHostDrawLineTo, 0, points[k % count].h, points[k % count].v);
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPolygonEnd);
    SetColors(object, fill, plotarea);
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPolygonPaint, polygon);
    SetColors(object, frame, plotarea);
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPolygonFrame, polygon);
    // The polygon belongs to this method and is released only after both the paint and the frame
    // have used it.
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPolygonDispose, polygon);
}

// Text longer than the field is cut so that the ending zero always fits.
void SetHitText(intptr_t object, const std::string& text) {
    char* out = FieldsOf(object)->hitText;
    const size_t length = std::min(text.size(), sizeof FieldsOf(object)->hitText - 1);
    std::memcpy(out, text.data(), length);
    out[length] = 0;
}

// No update box means that everything is to be drawn.
bool Visible(const ChartBox* update, const ChartBox& region) { return update == nullptr || BoxesMeet(*update, region); }

std::string RealText(intptr_t object, double value) {
    uint8_t out[256] = {0};
    PluginCall(object, kHostRealToText, Unit(&value), Unit(out));
    // The host's text carries its length in the first byte, at most 255, so 257 bytes hold any
    // result with its ending zero. The zero must be in place before the trailing zeros are
    // stripped.
    char text[257];
    std::memcpy(text, out + 1, out[0]);
    text[out[0]] = 0;
    StripTrailingZeros(text);
    return text;
}

// Besides returning the ascent, this leaves the asked style applied to the port.
int32_t StyleAscent(intptr_t object, int which) {
    ApplyTextStyle(object, StyleOf(object, which), FieldsOf(object)->settings[kBackColor]);
    return PortMetrics(object).ascent;
}

// Copies the grid's cells into numbers. The grid counts from 1 and the result from 0, so row 1,
// column 1 lands in values[0][0]. Without a grid, or without a handle for the cell text, the
// result is empty and hasGrid keeps its initial value.
ChartData ReadChartData(intptr_t object) {
    ChartData data;
    const intptr_t grid = FieldsOf(object)->dataGrid;
    if (grid == 0) return data;
    const auto rows = static_cast<int32_t>(CellCall(object, kCellCountRowsEntry, grid));
    const auto columns = static_cast<int32_t>(CellCall(object, kCellCountColumnsEntry, grid));
    // One handle serves as the buffer for every cell and is freed once after the loops.
    const HostHandle text = NewHandle(object, 0);
    if (text == 0) return data;
    data.hasGrid = true;
    data.rows = std::max(rows, 0);
    data.columns = std::max(columns, 0);
    data.values.resize(static_cast<size_t>(data.rows));
    for (int32_t r = 1; r <= data.rows; ++r) {
        auto& row = data.values[static_cast<size_t>(r - 1)];
        row.resize(static_cast<size_t>(data.columns));
        for (int32_t c = 1; c <= data.columns; ++c) {
            double value = 0.0;
            CellCall(object, kCellGetCellTextEntry, grid, r, c, text);
            // A cell that doesn't read as a number leaves its entry unset, which keeps it apart
            // from a real zero.
            if (CellNumberValue(object, text, &value)) row[static_cast<size_t>(c - 1)] = value;
        }
    }
    FreeHandle(object, text);
    return data;
}

// Does nothing while a cache exists, so new limits take effect only after FreeValueLabelCache. The
// labels step down from the maximum by quarters of the range: for 0 to 100 the first three are
// 100, 75 and 50.
void BuildValueLabelCache(intptr_t object, double min, double max) {
    if (FieldsOf(object)->valueLabelCache != 0) return;
    const HostHandle cache = NewHandle(object, kValueLabelCount * static_cast<int32_t>(sizeof(HostHandle)));
    if (cache == 0) return;
    // The entries are zeroed before any label is made, so a cache that is only partly filled can
    // still be read and freed; zero means no label.
    std::memset(HandleBytes(cache), 0, kValueLabelCount * sizeof(HostHandle));
    // The cache is stored before it is filled. If a label can't be allocated, the return below
    // leaves the earlier ones where FreeValueLabelCache finds them.
    FieldsOf(object)->valueLabelCache = cache;
    for (int i = 0; i < kValueLabelCount; ++i) {
        const std::string text = RealText(object, max - i * 0.25 * (max - min));
        const HostHandle label = NewNameHandle(object, text.data(), text.size());
        if (label == 0) return;
        reinterpret_cast<HostHandle*>(HandleBytes(cache))[i] = label;
    }
}

void FreeValueLabelCache(intptr_t object) {
    const HostHandle cache = FieldsOf(object)->valueLabelCache;
    // The field is cleared before anything is freed, so it never points to a released cache.
    FieldsOf(object)->valueLabelCache = 0;
    if (cache == 0) return;
    HostHandle labels[kValueLabelCount];
    // The label handles are copied out first, because the block that lists them is itself freed at
    // the end.
    std::memcpy(labels, HandleBytes(cache), sizeof labels);
    for (HostHandle label : labels) FreeHandle(object, label);
    FreeHandle(object, cache);
}

// Measures the cached labels in the value-label style and returns the greatest width in pixels, or
// 0 without a cache or a grid. The cache therefore has to be built before the layout is worked
// out, or the labels count as having no width.
int32_t WidestValueLabel(intptr_t object) {
    const HostHandle cache = FieldsOf(object)->valueLabelCache;
    if (cache == 0 || FieldsOf(object)->dataGrid == 0) return 0;
    ApplyTextStyle(object, StyleOf(object, kYLabelStyle), FieldsOf(object)->settings[kBackColor]);
    int32_t widest = 0;
    for (int i = 0; i < kValueLabelCount; ++i) {
        const HostHandle label = reinterpret_cast<HostHandle*>(HandleBytes(FieldsOf(object)->valueLabelCache))[i];
        if (label == 0) continue;
        const std::string text = NameText(object, label);
        widest = std::max(widest, TextWidth(object, text, static_cast<int32_t>(text.size())));
    }
    return widest;
}

// Gathers the settings and measured text heights that the layout depends on. A switch counts as on
// only when its byte is exactly 1. The name's line height stays 0 when the name is hidden, so it
// claims no space.
LayoutInputs ReadLayoutInputs(intptr_t object, const ChartBox& bounds) {
    const uint8_t* s = FieldsOf(object)->settings;
    LayoutInputs in{};
    in.bounds = bounds;
    in.chartStyle = s[kChartStyle];
    in.barOrientation = s[kBarOrientation];
    in.pieStyle = s[kPieStyle];
    in.effect = s[kEffect];
    in.showName = s[kShowName] == 1;
    in.showLegend = s[kShowLegend] == 1;
    in.showValues = s[kShowValues] == 1;
    in.showXaxis = s[kShowXaxis] == 1;
    in.showYaxis = s[kShowYaxis] == 1;
    in.showTickmarks = s[kShowTickmarks] == 1;
    if (in.showName) in.nameLineHeight = TextLineHeight(object, StyleOf(object, kNameStyle));
    in.xLabelLineHeight = TextLineHeight(object, StyleOf(object, kXLabelStyle));
    in.yLabelLineHeight = TextLineHeight(object, StyleOf(object, kYLabelStyle));
    in.widestValueLabel = WidestValueLabel(object);
    return in;
}

void DrawChartBox(intptr_t object, const ChartBox& bounds, const ChartLayout& layout) {
    const uint8_t* s = FieldsOf(object)->settings;
    const int back = s[kBackColor];
    const uint8_t style = s[kStyle];
    // One pixel inside the bounds on each side, so painting it leaves the frame of style 2
    // untouched.
    ChartBox inner{static_cast<int16_t>(bounds.top + 1), static_cast<int16_t>(bounds.left + 1),
                   static_cast<int16_t>(bounds.bottom - 1), static_cast<int16_t>(bounds.right - 1)};
    if (style == 1) {
        SetColors(object, back, back);
        PaintBox(object, inner);
    } else if (style == 2) {
        SetPen(object, 1);
        SetColors(object, 255, back);
        FrameBox(object, bounds);
        SetColors(object, back, back);
        PaintBox(object, inner);
    } else if (style == 3) {
        ChartBox box = bounds;
        // In style 3 the box starts below the name: with a name strip from 0 to 20, the top moves
        // down by 20. The right and bottom then give up one pixel, which leaves room for the
        // shadow lines.
        if (s[kShowName] == 1) box.top = static_cast<int16_t>(box.top + (layout.name.bottom - layout.name.top));
        box.right = static_cast<int16_t>(box.right - 1);
        box.bottom = static_cast<int16_t>(box.bottom - 1);
        const intptr_t owner = Send(object, msgGetOwner);
        // When the owner's style is 1 the host draws a sunken frame over the painted box;
        // otherwise the shadow is drawn here by hand.
        if (owner != 0 && Send(owner, msgGetStyle) == 1) {
            SetColors(object, back, back);
            PaintBox(object, box);
            PluginSuiteCall(object, kHostPlgrSuite, kPlgrDrawSunkenFrame, 0, Unit(&box));
        } else {
            SetPen(object, 1);
            SetColors(object, 255, back);
            // The shadow is one line down the right side and one along the bottom, each starting 2
            // pixels in from the corner, so it looks offset from the box.
            DrawLine(object, box.right, static_cast<int16_t>(box.top + 2), box.right, box.bottom);
            DrawLine(object, box.right, box.bottom, static_cast<int16_t>(box.left + 2), box.bottom);
            ChartBox framed = box;
            FrameBox(object, framed);
            ChartBox filled{static_cast<int16_t>(box.top + 1), static_cast<int16_t>(box.left + 1),
                            static_cast<int16_t>(box.bottom - 1), static_cast<int16_t>(box.right - 1)};
            SetColors(object, back, back);
            PaintBox(object, filled);
        }
    }
    ResetPen(object);
}

void DrawPlotArea(intptr_t object, const ChartBox* update, const ChartLayout& layout) {
    ChartBox area = layout.plot;
    // The area is one pixel wider and taller than the plot, and this same box is used for the
    // update test, the fill and the border, so the three agree.
    area.right = static_cast<int16_t>(area.right + 1);
    area.bottom = static_cast<int16_t>(area.bottom + 1);
    if (!Visible(update, area)) return;
    const ChartFields* f = FieldsOf(object);
    const uint8_t* s = f->settings;
    if (s[kShowPlotArea] == 1) {
        SetColors(object, f->elementColors[kPlotareaColor], f->plotAreaBackColor);
        FillBox(object, area, f->plotAreaPattern);
    }
    // The border comes after the fill, which would otherwise cover it, and it is drawn even when
    // the fill is switched off.
    if (s[kShowPlotBorder] == 1) {
        f = FieldsOf(object);
        SetPen(object, f->settings[kPlotBorderLineSize]);
        SetColors(object, f->elementColors[kPlotborderColor], f->settings[kBackColor]);
        FrameBox(object, area);
        ResetPen(object);
    }
}

void DrawChartName(intptr_t object, const ChartBox* update, const ChartBox& bounds, const ChartLayout& layout) {
    if (FieldsOf(object)->settings[kShowName] != 1) return;
    if (!Visible(update, layout.name)) return;
    const uint8_t style = FieldsOf(object)->settings[kStyle];
    if (style == 1 || style == 2) {
        // The name's background goes one pixel past its strip on each side and is painted before
        // the name is read, so it shows even when the name is empty.
        ChartBox grown{static_cast<int16_t>(layout.name.top - 1), static_cast<int16_t>(layout.name.left - 1),
                       static_cast<int16_t>(layout.name.bottom + 1), static_cast<int16_t>(layout.name.right + 1)};
        const int back = FieldsOf(object)->nameBackColor;
        SetColors(object, back, back);
        PaintBox(object, grown);
    }
    uint8_t name[256] = {0};
    Send(object, msgGetName, Unit(name));
    const std::string text(reinterpret_cast<const char*>(name + 1), name[0]);
    if (text.empty()) return;
    ApplyTextStyle(object, StyleOf(object, kNameStyle), FieldsOf(object)->settings[kBackColor]);
    // The width and ascent must be taken after the name's style is applied, since both depend on
    // the font in the port.
    const int32_t width = TextWidth(object, text, static_cast<int32_t>(text.size()));
    const int32_t ascent = PortMetrics(object).ascent;
    // The name is centred on the whole chart, not on its strip: for bounds from 0 to 300 and a
    // width of 80, it starts at 150 - 40 = 110.
    DrawText(object, text, static_cast<int32_t>(text.size()), (bounds.left + bounds.right) / 2 - width / 2,
             bounds.top + ascent + 1);
}

// Works in two coordinates: c runs along the categories and p along the values, so the same code
// serves upright and horizontal charts. Grids come first, then the baseline, ticks and labels, so
// later parts lie on top. Plot and labels are tested against the update box separately, so either
// can be redrawn without the other.
void DrawValueAxis(intptr_t object, const ChartBox* update, const AxisFrame& frame, const ChartLayout& layout,
                   const ChartBox& bounds, const ValueScale& scale, bool hasGrid, int32_t rows) {
    if (!hasGrid) return;
    const ChartFields* f = FieldsOf(object);
    uint8_t s[kSettingsSize];
    // The settings are copied once, so the many host calls below don't depend on the pointer into
    // the fields staying good.
    std::memcpy(s, f->settings, kSettingsSize);
    const bool ticks = s[kShowTickmarks] == 1;
    const ChartBox& p = layout.plot;
    ChartBox t = p;
    // Tick marks stick out of the plot towards the labels, so the tested area is widened on that
    // side; otherwise an update touching only the ticks would be skipped.
    if (ticks) {
        if (frame.horizontal) {
            t.bottom = static_cast<int16_t>(t.bottom + 4);
        } else {
            t.left = static_cast<int16_t>(t.left - 4);
        }
    }
    ChartBox labelStrip;
    if (!frame.horizontal) {
        labelStrip = StripLeftOfPlot(bounds, t);
        // The strip is stretched over the chart's full height, or its full width below, because
        // labels at the ends of the axis overhang the plot.
        labelStrip.top = bounds.top;
        labelStrip.bottom = bounds.bottom;
    } else {
        labelStrip = StripBelowPlot(bounds, t);
        labelStrip.left = bounds.left;
        labelStrip.right = bounds.right;
    }
    const bool plotVisible = Visible(update, t);
    const bool labelsVisible = Visible(update, labelStrip);
    const int16_t lo = frame.lo;
    const int16_t hi = frame.hi;
    const int16_t z = frame.horizontal ? scale.zeroH : scale.zeroV;
    double low;
    double high;
    // With automatic scaling the position of zero tells which side has values. For a range of 80,
    // zero at the low end gives 0 to 80, zero at the high end gives -80 to 0, and zero in between
    // gives -80 to 80.
    if (s[kAutoScale] == 1) {
        low = z == lo ? 0.0 : -scale.range;
        high = z == hi ? 0.0 : scale.range;
    } else {
        low = SettingsReal(s, kYMin);
        high = SettingsReal(s, kYMax);
    }
    const int32_t width = bounds.right - bounds.left;
    // The room for one label: a fifth of the axis when values run sideways, else the left margin
    // less 5 percent of the chart's width. A margin of 60 in a chart 400 wide leaves 60 - 20 = 40
    // pixels.
    const int32_t limit = frame.horizontal ? frame.extent / 5 : layout.margins.left - (5 * width) / 100;
    ResetPen(object);
    // Takes category and value coordinates and swaps them when values run sideways, so the callers
    // needn't know the orientation.
    auto line = [&](int32_t c1, int32_t p1, int32_t c2, int32_t p2) {
        if (frame.horizontal) {
            DrawLine(object, static_cast<int16_t>(p1), static_cast<int16_t>(c1), static_cast<int16_t>(p2),
                     static_cast<int16_t>(c2));
        } else {
            DrawLine(object, static_cast<int16_t>(c1), static_cast<int16_t>(p1), static_cast<int16_t>(c2),
                     static_cast<int16_t>(p2));
        }
    };
    f = FieldsOf(object);
    const uint8_t hgrid = f->elementColors[kHgridColor];
    const uint8_t vgrid = f->elementColors[kVgridColor];
    const uint8_t baseline = f->elementColors[kBaselineColor];
    const uint8_t tickColor = f->elementColors[kTickmarksColor];
    const int back = s[kBackColor];
    if (plotVisible) {
        // Lines of constant value stand upright on the screen when values run sideways, so the
        // switch to ask changes with the orientation.
        if ((frame.horizontal ? s[kShowVgrid] : s[kShowHgrid]) == 1) {
            SetPen(object, s[kHgridLineSize]);
            SetColors(object, hgrid, back);
            for (int16_t at : GridPositions(lo, hi)) line(frame.c0, at, frame.c1, at);
        }
        if ((frame.horizontal ? s[kShowHgrid] : s[kShowVgrid]) == 1) {
            SetPen(object, s[kVgridLineSize]);
            SetColors(object, vgrid, back);
            for (int16_t at : GridPositions(frame.c0, frame.c1)) line(at, lo, at, hi);
        }
        // The baseline is drawn only when zero lies strictly inside the plot; at either end it
        // would fall on the plot's edge. Taking the smaller and larger of lo and hi makes the test
        // work whichever way the axis runs.
        if (s[kShowBaseline] == 1 && z > std::min(lo, hi) && z < std::max(lo, hi)) {
            SetColors(object, baseline, baseline);
            SetPen(object, s[kBaselineLineSize]);
            line(frame.c0, z, frame.c1 - 1, z);
        }
    }
    // A grid without rows still gets its grid lines and baseline, but no ticks or labels.
    if (rows <= 0) return;
    if (plotVisible && ticks) {
        SetColors(object, tickColor, tickColor);
        SetPen(object, s[kTickmarksLineSize]);
        // The sign turns the ticks outward: left of an upright axis, below a horizontal one. A
        // long tick at c0 = 40 runs from 34 to 42; on a horizontal axis with c0 = 170 it runs from
        // 176 to 168.
        const int32_t d = frame.horizontal ? -1 : 1;
        for (const AxisTick& tick : ValueAxisTicks(lo, hi, frame.extent)) {
            if (tick.isLong) {
                line(frame.c0 - 6 * d, tick.position, frame.c0 + 2 * d, tick.position);
            } else {
                line(frame.c0 - 4 * d, tick.position, frame.c0, tick.position);
            }
        }
    }
    // The cache only has to exist here; the texts are made anew from each label's value.
    if (labelsVisible && s[kShowYaxis] == 1 && FieldsOf(object)->valueLabelCache != 0) {
        const int32_t x = frame.horizontal ? frame.c0 : frame.c0 - 8;
        // Shifts the label back onto its tick: the baseline goes 5 pixels down beside an upright
        // axis, and the text starts 5 pixels to the left under a horizontal one.
        const int32_t offset = frame.horizontal ? -5 : 5;
        for (const AxisLabel& label : ValueAxisLabels(lo, hi, frame.extent, low, high)) {
            ApplyTextStyle(object, StyleOf(object, kYLabelStyle), back);
            const std::string text = RealText(object, label.value);
            const int32_t n = Fit(object, std::abs(limit), text);
            const int32_t position = label.position + offset;
            if (n <= 0) continue;
            if (!frame.horizontal) {
                // The width of the part that fits is subtracted, so labels end flush 8 pixels left
                // of the plot.
                DrawText(object, text, n, x - TextWidth(object, text, n), position);
            } else {
                DrawText(object, text, n, position, x + PortMetrics(object).ascent + 6);
            }
        }
    }
}

// Tells whether the row names all fit in the room for one category, stopping at the first that
// doesn't. Empty names count as fitting, and rows beyond the stored names are not looked at. One
// pixel is kept free: in a room of 50, a width of 49 fits and 50 doesn't.
bool CategoryLabelsFit(intptr_t object, int32_t room, int32_t count) {
    ApplyTextStyle(object, StyleOf(object, kXLabelStyle), FieldsOf(object)->settings[kBackColor]);
    count = std::min(count, kRowNameCount);
    for (int32_t row = 1; row <= count; ++row) {
        const std::string name = NameText(object, FieldsOf(object)->rowNames[row - 1]);
        if (name.empty()) continue;
        if (TextWidth(object, name, static_cast<int32_t>(name.size())) > room - 1) return false;
    }
    return true;
}

// Draws one row's name, cut to fit, with x as its middle or its start. Row numbers outside the
// stored names and empty names draw nothing.
void DrawCategoryLabel(intptr_t object, int32_t row, int32_t x, int32_t y, int32_t x2, bool allFit, bool centred) {
    if (row < 1 || row > kRowNameCount) return;
    const std::string name = NameText(object, FieldsOf(object)->rowNames[row - 1]);
    if (name.empty()) return;
    ApplyTextStyle(object, StyleOf(object, kXLabelStyle), FieldsOf(object)->settings[kBackColor]);
    // The name may use twice the distance from x to x2, less 3 pixels: for x = 100 and x2 = 125
    // that is 47.
    const int32_t n = Fit(object, (x2 - x) * 2 - 3, name);
    if (n <= 0) return;
    const int32_t w = TextWidth(object, name, n);
    const FontMetricsRecord m = PortMetrics(object);
    // When the names don't all fit side by side, odd rows drop by one text height so that
    // neighbours don't collide. With ascent 9, descent 2 and leading 2, odd rows sit at y + 13 and
    // even rows at y + 2.
    const int32_t baseline = (!allFit && row % 2 == 1) ? y + m.ascent + m.descent + m.leading : y + m.leading;
    DrawText(object, name, n, centred ? x - w / 2 : x, baseline);
}

// Here h and v are the start of the text's baseline, and the name is cut to the room given.
void DrawBarRowLabel(intptr_t object, int32_t row, int32_t h, int32_t v, int32_t room) {
    if (row < 1 || row > kRowNameCount) return;
    const std::string name = NameText(object, FieldsOf(object)->rowNames[row - 1]);
    if (name.empty()) return;
    ApplyTextStyle(object, StyleOf(object, kXLabelStyle), FieldsOf(object)->settings[kBackColor]);
    DrawText(object, name, Fit(object, room, name), h, v);
}

// One loop draws both the legend entries and, for pies, the column of percentages, because both
// share the same rows. Each part has its own update test, so one can be redrawn alone. Pies name
// their entries by row, other charts by column.
void DrawLegend(intptr_t object, const ChartBox* update, const ChartLayout& layout, bool hasGrid, int32_t count,
                bool pie, const ChartValues* values, double total) {
    if (!hasGrid || FieldsOf(object)->settings[kShowLegend] != 1) return;
    const ChartBox& lr = layout.legend;
    const ChartBox& column = layout.values;
    const bool legendVisible = Visible(update, lr);
    // Percentages need a pie of style 3, the values switched on and the data passed in.
    const bool valuesShown = pie && values != nullptr && FieldsOf(object)->settings[kShowValues] == 1 &&
                             FieldsOf(object)->settings[kPieStyle] == 3;
    const bool valuesVisible = valuesShown && Visible(update, column);
    if (!legendVisible && !valuesVisible) return;
    if (count <= 0) return;
    const int back = FieldsOf(object)->settings[kBackColor];
    ApplyTextStyle(object, StyleOf(object, kLegendStyle), back);
    const FontMetricsRecord m = PortMetrics(object);
    const LegendSpacing spacing = LegendSpacingFor(lr.bottom - lr.top, m.ascent, m.descent + m.leading, count);
    SetPen(object, 1);
    for (int32_t k = 0; k < spacing.items; ++k) {
        const int32_t s = k + 1;
        ChartBox swatch;
        swatch.left = static_cast<int16_t>(lr.left + 1);
        // Half a gap goes above the first entry, and each further one is a pitch lower: with top
        // 10, gap 6 and pitch 18 the swatches start at 13 and 31.
        swatch.top = static_cast<int16_t>(lr.top + spacing.gap / 2 + k * spacing.pitch);
        // The ascent gives both sides, so the swatch is a square as tall as the text beside it.
        swatch.right = static_cast<int16_t>(swatch.left + m.ascent);
        swatch.bottom = static_cast<int16_t>(swatch.top + m.ascent);
        if (legendVisible) {
            const ChartFields* f = FieldsOf(object);
            SetColors(object, f->seriesForeColors[s - 1], f->seriesBackColors[s - 1]);
            FillBox(object, swatch, FieldsOf(object)->seriesPatterns[s - 1]);
            // The frame's colour index is always different from the background's: 0 on a
            // background of 255, and 255 on all others.
            SetColors(object, back == 255 ? 0 : 255, back);
            FrameBox(object, swatch);
            HostHandle nameHandle = 0;
            if (pie) {
                if (s <= kRowNameCount) nameHandle = FieldsOf(object)->rowNames[s - 1];
            } else if (s <= kColumnNameCount) {
                nameHandle = FieldsOf(object)->colNames[s - 1];
            }
            const std::string name = NameText(object, nameHandle);
            if (!name.empty()) {
                // The style is applied again for each entry, since the swatch has changed the
                // port's colours and the percentage of the previous entry its text style.
                ApplyTextStyle(object, StyleOf(object, kLegendStyle), back);
                const int32_t n = Fit(object, lr.right - swatch.right - 3, name);
                DrawText(object, name, n, swatch.right + 3, swatch.bottom - 1);
                SetPen(object, 1);
            }
        }
        // The series may have no row, an empty row or an unset first value; each is checked in
        // turn before the value is read.
        if (valuesVisible && s <= static_cast<int32_t>(values->size()) && !(*values)[s - 1].empty() &&
            (*values)[s - 1][0]) {
            // The share of the value itself, not of its rounded wedge.
            double share = std::fabs(*(*values)[s - 1][0] * 100.0 / (total == 0.0 ? 1.0 : total));
            const bool round = FieldsOf(object)->settings[kRoundValues] == 1;
            uint8_t out[256] = {0};
            PluginCall(object, kHostFormatReal, Unit(&share), Unit(out), 0, round ? 0 : 2, 0, 0, 0, 6);
            std::string text(reinterpret_cast<const char*>(out + 1), out[0]);
            text += "%";
            ApplyTextStyle(object, StyleOf(object, kValueStyle), back);
            DrawText(object, text, Fit(object, column.right - column.left - 1, text), column.left, swatch.bottom);
        }
    }
    ResetPen(object);
}

// The pen is reset before its pattern is set, so no earlier size or pattern carries over. The box
// is a copy, so shrinking it doesn't affect the caller.
void DrawEditOutline(intptr_t object, ChartBox box, int pattern) {
    ResetPen(object);
    SetColors(object, 255, 0);
    uint8_t bits[8] = {0};
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrPatternByIndex, pattern, Unit(bits));
    PluginCall(object, kHostSetPenPattern, 0, Unit(bits));
    // The pen marks the pixels to the right of and below its position, so the far sides move in by
    // one to keep the outline inside: a box ending at 100 gets its line at 99.
    box.right = static_cast<int16_t>(box.right - 1);
    box.bottom = static_cast<int16_t>(box.bottom - 1);
    PluginCall(object, kHostMovePenTo, 0, box.left, box.top);
    PluginCall(object, kHostDrawLineTo, 0, box.right, box.top);
    PluginCall(object, kHostDrawLineTo, 0, box.right, box.bottom);
    PluginCall(object, kHostDrawLineTo, 0, box.left, box.bottom);
    PluginCall(object, kHostDrawLineTo, 0, box.left, box.top);
}

}  // namespace qrvchart
