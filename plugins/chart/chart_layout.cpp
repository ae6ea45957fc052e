// plugins/chart/chart_layout.cpp: the chart's layout, value scale, bar
// geometry, value-axis positions and legend spacing.
#include "plugins/chart/chart_layout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qrvchart {
namespace {

// Positions are worked out in 32 bits and narrowed when stored. Nothing is clamped here, so the
// value must already fit in 16 bits.
int16_t I16(int32_t value) { return static_cast<int16_t>(value); }
// Rounds toward zero, so 2.7 gives 2 and -2.7 gives -2, and bars of opposite sign and equal size
// get equal lengths.
int32_t Trunc(double value) { return static_cast<int32_t>(std::trunc(value)); }
// Multiplies before dividing to keep precision: 5 percent of 250 is 1250 / 100, or 12.
int32_t Percent(int32_t p, int32_t n) { return (p * n) / 100; }

constexpr ChartBox kNoBox{0, 0, 0, 0};

}  // namespace

// The comparisons are strict, so boxes that share just an edge do not meet (0 to 10 and 10 to 20),
// and neither does an empty box with anything.
bool BoxesMeet(const ChartBox& a, const ChartBox& b) {
    return std::max(a.left, b.left) < std::min(a.right, b.right) &&
           std::max(a.top, b.top) < std::min(a.bottom, b.bottom);
}

// Builds up four margins as pixel distances from the bounds, adjusts them for parity or pie shape,
// then subtracts them to get the plot. The legend and values boxes are placed from the finished
// plot, so they must come last. Boxes are filled in the order top, left, bottom, right.
ChartLayout LayOutChart(const LayoutInputs& in) {
    const ChartBox& b = in.bounds;
    const int32_t w = b.right - b.left;
    const int32_t h = b.bottom - b.top;
    ChartLayout out{};
    if (in.showName) {
        // The name takes one line but at most two thirds of the height, so a height of 90 caps it
        // at 60.
        out.name = {I16(b.top + 1), I16(b.left + 1), I16(b.top + 1 + std::min(in.nameLineHeight, (2 * h) / 3)),
                    I16(b.right - 1)};
    }
    // Percentage of the width kept free on the right, on top of a base 5. With a legend and a
    // width of 400 the right margin is 25 percent, or 100.
    int32_t k = in.showLegend ? 20 : 0;
    const bool pie = in.chartStyle == 2;
    if (pie && in.showValues && in.pieStyle == 3) k += 8;
    int32_t right = Percent(k + 5, w);
    int32_t left = Percent(5, w);
    int32_t top = Percent(10, h);
    int32_t bottom = Percent(5, h);
    const bool vertical = in.chartStyle == 1 || (in.chartStyle == 0 && in.barOrientation == 1);
    if (!pie) {
        // Caps the label width at half the chart so that long value labels cannot take the whole
        // plot.
        const int32_t widest = std::min(in.widestValueLabel, w / 2);
        if (in.chartStyle == 0 && in.barOrientation == 1) {
            if (in.showYaxis) {
                left += widest;
                if (in.showTickmarks) left += 4;
            }
        } else if (in.chartStyle == 1) {
            if (in.showYaxis) left += widest;
            if (in.showTickmarks) left += 4;
        } else {
            // With the bars running sideways the axes trade places: the category labels need room
            // at the left and the value labels a line at the bottom.
            if (in.showXaxis) left += Percent(15, w);
            if (in.showYaxis) bottom += in.yLabelLineHeight;
        }
        // Allows two lines of category labels, but no more than half the height.
        if (in.showXaxis && vertical) bottom += std::min(2 * in.xLabelLineHeight, h / 2);
    } else if (in.showValues && in.pieStyle == 2) {
        // Leaves a band on each side of the pie; the values box below grows back out from the plot
        // by the same 8 percent.
        left += Percent(8, w);
        right += Percent(8, w);
        top += Percent(8, h);
        bottom += Percent(8, h);
    }
    if (in.showName) top += out.name.bottom - out.name.top;
    if (!pie) {
        // Makes both plot sides even by giving an odd one an extra pixel, 151 becoming 152.
        // ComputeValueScale can then put a centred zero line exactly in the middle.
        if ((h - bottom - top) % 2 != 0) bottom -= 1;
        if ((w - left - right) % 2 != 0) right -= 1;
    } else {
        const int32_t pw = w - left - right;
        const int32_t ph = h - bottom - top;
        // Pads the longer side until the plot is square, with an odd pixel going to the left or
        // top. A space 300 wide and 205 high has 95 to spare: 48 go left and 47 right.
        if (in.effect != 3) {
            if (ph < pw) {
                const int32_t d = pw - ph;
                left += d / 2 + d % 2;
                right += d / 2;
            } else if (ph > pw) {
                const int32_t d = ph - pw;
                top += d / 2 + d % 2;
                bottom += d / 2;
            }
        } else {
            // Keeps the height at four sevenths of the width, and 1.75 below is the inverse ratio.
            // A width of 280 wants a height of 160, so a height of 200 loses 20 at the top and 20
            // at the bottom.
            const int32_t t = Trunc(pw * 0.5714285714285714);
            if (t < ph) {
                const int32_t d = ph - t;
                top += d / 2;
                bottom += d / 2;
            } else {
                const int32_t u = Trunc(ph * 1.75);
                const int32_t d = pw - u;
                left += d / 2;
                right += d / 2;
            }
        }
        if (pw % 2 != 0) left -= 1;
        if (ph % 2 != 0) bottom -= 1;
    }
    out.margins = {I16(top), I16(left), I16(bottom), I16(right)};
    out.plot = {I16(b.top + top), I16(b.left + left), I16(b.bottom - bottom), I16(b.right - right)};

    const int32_t lw = Percent(20, w);
    const int32_t t = Percent(8, w);
    // Offset from the plot's right edge that centres the legend in the right margin: a margin of
    // 100 and a legend of 80 give 10. The box is worked out whatever showLegend says.
    int32_t x = (right - lw) / 2;
    // Here the values band lies between the pie and the legend, so the legend is centred in what
    // remains beyond it.
    if (pie && in.showValues && in.pieStyle == 2) x = (right - t - lw) / 2 + t;
    // Here the values column follows the legend, so its width is set aside on the far side.
    if (pie && in.showValues && in.pieStyle == 3) x = (right - t - lw) / 2;
    // The legend runs down into the upper half of the bottom margin.
    out.legend = {I16(b.top + top), I16(out.plot.right + x), I16(b.bottom - bottom / 2), I16(out.plot.right + x + lw)};

    out.values = kNoBox;
    if (pie && in.showValues) {
        const int32_t dw = Percent(8, w);
        const int32_t dh = Percent(8, h);
        if (in.pieStyle == 2) {
            out.values = {I16(out.plot.top - dh), I16(out.plot.left - dw), I16(out.plot.bottom + dh),
                          I16(out.plot.right + dw)};
        } else if (in.pieStyle == 3) {
            // Starts one pixel past the legend and shares its top and bottom, so the two columns
            // line up.
            out.values = {out.legend.top, I16(out.legend.right + 1), out.legend.bottom,
                          I16(out.legend.right + 1 + dw)};
        }
    }
    return out;
}

// Splits the size of x into a mantissa m of at most 80 and a power of ten e, rounds m up to a
// round number and scales it back. The sign is dropped and zero stays zero.
double NiceAxisMaximum(double x) {
    if (x == 0.0) return 0.0;
    x = std::fabs(x);
    int e = 0;
    double m;
    if (x < 1.0) {
        // Scales small values up to at least 8 so that the rounding steps are fine enough: 0.3
        // becomes 30 with e at -2.
        while (x < 8.0) {
            x *= 10.0;
            --e;
        }
        m = x;
    } else if (x < 8.0) {
        // A fraction gets one more digit, so 2.5 is rounded as 25 and ends as 3.0. A whole number
        // is rounded as it is, so 3 becomes 4.
        if (x != std::floor(x)) {
            m = 10.0 * x;
            e = -1;
        } else {
            m = x;
        }
    } else {
        // 450 becomes 45 with e at 1, is rounded up to 50 and comes back as 500.
        while (x > 80.0) {
            x *= 0.1;
            ++e;
        }
        m = x;
    }
    double n;
    // Without this case the step of 2 below would raise an exact 1 to 2.
    if (m == 1.0) {
        n = 1.0;
    } else if (m <= 16.0) {
        n = 2.0 * std::ceil(m / 2.0);
    } else if (m <= 20.0) {
        n = 20.0;
    } else if (m <= 24.0) {
        n = 24.0;
    } else if (m <= 30.0) {
        n = 30.0;
    } else {
        n = 10.0 * std::ceil(m / 10.0);
    }
    return n * std::pow(10.0, e);
}

// Both extremes start at zero, so the range includes zero even when the values all share one sign
// or there are none. Positives and negatives are summed apart because stacked bars grow from zero
// in both directions. Rows {5, -2} and {3, 4} give -2 to 5 side by side and -2 to 7 stacked.
ValueRange ChartValueRange(const ChartValues& values, bool stackedBars) {
    double largest = 0.0;
    double smallest = 0.0;
    double positiveSum = 0.0;
    double negativeSum = 0.0;
    for (const auto& row : values) {
        double rowMax = 0.0;
        double rowMin = 0.0;
        double above = 0.0;
        double below = 0.0;
        for (const auto& cell : row) {
            // An empty cell is skipped and has no effect on the range.
            if (!cell) continue;
            const double v = *cell;
            rowMax = std::max(rowMax, v);
            rowMin = std::min(rowMin, v);
            if (v > 0.0) {
                above += v;
            } else {
                below += v;
            }
        }
        largest = std::max(largest, rowMax);
        smallest = std::min(smallest, rowMin);
        positiveSum = std::max(positiveSum, above);
        negativeSum = std::min(negativeSum, below);
    }
    if (stackedBars) return {negativeSum, positiveSum};
    return {smallest, largest};
}

// Finds the pixel of the zero line and the pixels per unit that the bar layout, hit test and
// locating code share. An automatic scale spans zero to a rounded maximum on each side in use; a
// fixed one spans yMin to yMax.
ValueScale ComputeValueScale(const ChartBox& p, const ValueRange& data, const ScaleInputs& in) {
    ValueScale out{};
    const int16_t cx = I16((p.left + p.right) / 2);
    const int16_t cy = I16((p.top + p.bottom) / 2);
    if (in.autoScale) {
        out.range = NiceAxisMaximum(std::max(data.max, -data.min));
        if (!in.horizontal) {
            out.zeroH = p.left;
            if (data.max == 0.0 && data.min < 0.0) {
                out.zeroV = p.top;
                out.scaleLength = p.bottom - p.top;
            } else if (data.min < 0.0) {
                // With values on both sides, zero sits in the middle and each half carries the
                // full range. Data from -20 to 50 in a plot 200 high gives a range of 50 over 100
                // pixels, or 2 pixels per unit.
                out.zeroV = cy;
                out.scaleLength = cy - p.top;
            } else {
                // Data that is all zero ends up here too, with a range of 0.
                out.zeroV = p.bottom;
                out.scaleLength = p.bottom - p.top;
            }
        } else {
            out.zeroV = p.bottom;
            if (data.max == 0.0 && data.min < 0.0) {
                out.zeroH = p.right;
                out.scaleLength = p.right - p.left;
            } else if (data.min < 0.0) {
                out.zeroH = cx;
                out.scaleLength = cx - p.left;
            } else {
                out.zeroH = p.left;
                out.scaleLength = p.right - p.left;
            }
        }
    } else {
        out.range = in.yMax - in.yMin;
        if (!in.horizontal) {
            out.scaleLength = p.bottom - p.top;
            out.zeroH = p.left;
            // When the fixed range does not cross zero, the base line is pinned to a plot edge,
            // and FixedScaleShift makes up for the distance to the real zero.
            if (in.yMin >= 0.0 || out.range == 0.0) {
                out.zeroV = p.bottom;
            } else if (in.yMax <= 0.0) {
                out.zeroV = p.top;
            } else {
                // Places zero in proportion below yMax: for -50 to 150 in a plot 200 high with its
                // top at 0, the zero line is at 150.
                out.zeroV = I16(Trunc(p.top + in.yMax / out.range * out.scaleLength));
            }
        } else {
            out.scaleLength = p.right - p.left;
            out.zeroV = p.bottom;
            if (in.yMin >= 0.0 || out.range == 0.0) {
                out.zeroH = p.left;
            } else if (in.yMax <= 0.0) {
                out.zeroH = p.right;
            } else {
                // Measured back from the right edge, where yMax lies: -50 to 150 over 0 to 200
                // puts zero at 50.
                out.zeroH = I16(Trunc(p.right - in.yMax / out.range * out.scaleLength));
            }
        }
    }
    // A zero range gives a scale of 0 instead of a division by zero; HitTestBars and LocateBar
    // return early for it.
    out.pixelScale = out.range == 0.0 ? 0.0 : out.scaleLength / out.range;
    return out;
}

// Pixels between the real zero and the pinned base line. It is positive for a range above zero,
// negative for one below, and 0 when the range touches or crosses zero.
int32_t FixedScaleShift(const ValueScale& scale, const ScaleInputs& in) {
    if (in.autoScale) return 0;
    if (in.yMin > 0.0) return Trunc(in.yMin * scale.pixelScale);
    if (in.yMax < 0.0) return Trunc(in.yMax * scale.pixelScale);
    return 0;
}

// Signed length from the base line. With yMin 100 and 1 pixel per unit, 150 gives 50 and 80 gives
// -20.
int32_t ScaledLength(double value, const ValueScale& scale, const ScaleInputs& in) {
    return Trunc(value * scale.pixelScale) - FixedScaleShift(scale, in);
}

// Expresses gaps and depth as fractions of a bar's width, so one division yields the width that
// fills the plot. If there is nothing to lay out, the width stays 0, which LayOutBars and
// HitTestBars test for.
BarGeometry ComputeBarGeometry(const BarInputs& in) {
    BarGeometry out{};
    const int32_t bars = in.stacked ? in.groups : in.columns * in.groups;
    const bool narrow = in.stacked || in.columns == 1;
    const double depthFactor = narrow ? 0.25 : 0.5;
    const double gapFactor = narrow ? 0.4 : 1.0;
    const int32_t len = in.plotLength - (in.showTickmarks ? 4 : 2);
    int32_t w = 0;
    int32_t g = 0;
    int32_t d = 0;
    if (in.groups > 0 && in.columns > 0) {
        if (in.autowidth) {
            // The whole row measured in bar widths. Four groups of two give 3 gaps + 8 bars + 0.5
            // depth = 11.5, so a length of 230 gives bars 20 wide, gaps of 20, a depth of 10 and a
            // step of 60.
            const double v = (in.groups - 1) * gapFactor + bars + depthFactor;
            w = v == 0.0 ? 0 : Trunc(len / v);
            // Spreads the pixels lost to truncation over the gaps; one group has no gap, so the
            // division is skipped.
            int32_t extra = in.groups > 1 ? Trunc((len - v * w) / (in.groups - 1)) : 0;
            extra = std::max(extra, 0);
            // Raising the width to 3 can make the row longer than the plot; the layout then leaves
            // out the bars that do not fit.
            w = std::max(w, 3);
            g = Trunc(w * gapFactor) + extra;
            d = Trunc(w * depthFactor);
        } else if (in.barWidth > 0) {
            w = in.barWidth;
            // Shares the free length among the groups but keeps the minimum gap. Eight bars of 10
            // in 230 leave 150, so each of four groups gets 37.
            g = std::max((len - bars * w) / in.groups, Trunc(w * gapFactor));
            d = Trunc(depthFactor * w);
        }
    }
    // Limits the depth alone, after width and gap are settled; a negative limit gives 0.
    d = std::max(std::min(d, in.depthLimit), 0);
    out.w = I16(w);
    out.g = I16(g);
    out.d = I16(d);
    // Distance from the start of one group to the next, where a stacked group is a single bar
    // wide.
    out.step = I16(in.stacked ? w + g : in.columns * w + g);
    return out;
}

namespace {

// Holds a reference to the inputs, so it must not outlive them. The marks are 1 top, 2 bottom, 3
// left, 4 right and 0 for uncut.
struct Clipper {
    const BarLayoutInputs& in;
    // Cuts a body to the plot and names the edge it was cut at; a fixed
    // scale only.
    uint8_t Cut(ChartBox* body, bool positive) const {
        // An automatic scale is fitted to the data, so its bodies are not cut.
        if (in.autoScale) return 0;
        const ChartBox& p = in.plot;
        if (!in.horizontal) {
            if (positive && body->top < p.top) {
                body->top = p.top;
                return 1;
            }
            if (!positive && body->bottom > p.bottom) {
                body->bottom = p.bottom;
                return 2;
            }
        } else {
            if (positive && body->right > p.right) {
                body->right = p.right;
                return 4;
            }
            if (!positive && body->left < p.left) {
                body->left = p.left;
                return 3;
            }
        }
        return 0;
    }
};

// Rows and columns count from 1. Anything outside the table, including the end of a short row,
// reads as empty, and the static value keeps that returned reference valid.
const std::optional<double>& Cell(const ChartValues& values, int32_t row, int32_t column) {
    static const std::optional<double> none;
    if (row < 1 || row > static_cast<int32_t>(values.size())) return none;
    const auto& cells = values[static_cast<size_t>(row - 1)];
    if (column < 1 || column > static_cast<int32_t>(cells.size())) return none;
    return cells[static_cast<size_t>(column - 1)];
}

// Emits the pieces series by series, with every row of one series before the next, whereas
// LayOutStacked goes row by row.
void LayOutAdjacent(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                    const BarLayoutInputs& in, std::vector<BarPiece>* out) {
    const int32_t t = in.showTickmarks ? 4 : 2;
    const ScaleInputs scaleIn{in.horizontal, in.autoScale, in.yMin, in.yMax};
    const Clipper clipper{in};
    for (int32_t s = 1; s <= in.columns; ++s) {
        for (int32_t r = 1; r <= in.groups; ++r) {
            BarPiece piece{r, s, 0.0, {}, 0, s == 1};
            if (!in.horizontal) {
                // Left edge of group r. With zeroH 10, t 2 and a step of 60, group 2 starts at 72.
                const int32_t x = scale.zeroH - bars.step + t + r * bars.step;
                // Later groups lie further along, so the first one that does not fit, depth
                // included, ends this series.
                if (x + s * bars.w + bars.d > in.plot.right) break;
                const auto& cell = Cell(values, r, s);
                // The slot stays blank, since positions come from r and s and not from the pieces
                // already placed.
                if (!cell) continue;
                const int32_t n = ScaledLength(*cell, scale, scaleIn);
                const int32_t end = scale.zeroV - n;
                // From the second series on, a body starts one pixel early and overlaps its
                // neighbour by that pixel.
                piece.body.left = I16(x + (s - 1) * bars.w - (s > 1 ? 1 : 0));
                piece.body.right = I16(x + s * bars.w);
                // Bodies include the zero line's own pixel. With zeroV 200, a length of 50 spans
                // 150 to 201 and -30 spans 200 to 231; a length of 0 leaves a body one pixel high.
                if (n > 0) {
                    piece.body.top = I16(end);
                    piece.body.bottom = I16(scale.zeroV + 1);
                } else {
                    piece.body.top = scale.zeroV;
                    piece.body.bottom = I16(end + 1);
                }
                piece.value = *cell;
                piece.clipMark = clipper.Cut(&piece.body, n > 0);
            } else {
                // Sideways groups are counted up from the bottom edge, and so are the series
                // within a group.
                const int32_t y = scale.zeroV + bars.step - t - r * bars.step;
                if (y - s * bars.w - bars.d < in.plot.top) break;
                const auto& cell = Cell(values, r, s);
                if (!cell) continue;
                const int32_t n = ScaledLength(*cell, scale, scaleIn);
                const int32_t end = scale.zeroH + n;
                piece.body.top = I16(y - s * bars.w);
                piece.body.bottom = I16(y - (s - 1) * bars.w + (s > 1 ? 1 : 0));
                if (n > 0) {
                    piece.body.left = scale.zeroH;
                    piece.body.right = I16(end + 1);
                } else {
                    piece.body.left = I16(end);
                    piece.body.right = I16(scale.zeroH + 1);
                }
                piece.value = *cell;
                piece.clipMark = clipper.Cut(&piece.body, n > 0);
            }
            out->push_back(piece);
        }
    }
}

// Keeps two running ends per row, one growing from zero in each direction, so that mixed signs do
// not disturb each other.
void LayOutStacked(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                   const BarLayoutInputs& in, std::vector<BarPiece>* out) {
    const int32_t t = in.showTickmarks ? 4 : 2;
    const ScaleInputs scaleIn{in.horizontal, in.autoScale, in.yMin, in.yMax};
    const int32_t shift = FixedScaleShift(scale, scaleIn);
    const Clipper clipper{in};
    for (int32_t r = 1; r <= in.groups; ++r) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t positiveEnd;
        int32_t negativeEnd;
        if (!in.horizontal) {
            x = scale.zeroH - bars.step + t + r * bars.step;
            if (x + bars.w + bars.d > in.plot.right) break;
            positiveEnd = scale.zeroV;
            // The one-pixel offset lets the first segment on either side cover the zero line; the
            // sideways case offsets the positive end instead.
            negativeEnd = scale.zeroV + 1;
        } else {
            y = scale.zeroV + bars.step - t - r * bars.step;
            if (y - bars.w - bars.d < in.plot.top) break;
            positiveEnd = scale.zeroH + 1;
            negativeEnd = scale.zeroH;
        }
        double positiveCarry = 0.0;
        double negativeCarry = 0.0;
        bool positiveCut = false;
        bool negativeCut = false;
        for (int32_t s = 1; s <= in.columns && !(positiveCut && negativeCut); ++s) {
            const auto& cell = Cell(values, r, s);
            if (!cell) continue;
            const double exact = *cell * scale.pixelScale;
            int32_t n = Trunc(exact);
            // A segment under one pixel gives no piece, and its fraction is not carried on.
            if (n == 0) continue;
            if (n > 0) {
                // Carries lost fractions forward so that rounding does not shorten the stack. Two
                // segments of 10.6 become 10 and 11, 21 in total against an exact 21.2.
                positiveCarry += exact - n;
                if (positiveCarry >= 1.0) {
                    positiveCarry -= 1.0;
                    n += 1;
                }
            } else {
                negativeCarry += exact - n;
                if (negativeCarry <= -1.0) {
                    negativeCarry += 1.0;
                    n -= 1;
                }
            }
            const bool positive = n > 0;
            // Once a side has been cut at the plot edge, later segments on that side would lie
            // beyond it.
            if ((positive && positiveCut) || (!positive && negativeCut)) continue;
            BarPiece piece{r, s, *cell, {}, 0, s == 1};
            // The running ends before any shift of a fixed scale.
            int32_t lowEdge;
            int32_t highEdge;
            if (!in.horizontal) {
                piece.body.left = I16(x);
                piece.body.right = I16(x + bars.w);
                if (positive) {
                    // Starts one pixel inside the previous segment, so neighbours overlap by a
                    // pixel.
                    lowEdge = positiveEnd + 1;
                    highEdge = positiveEnd - n;
                    positiveEnd = highEdge;
                } else {
                    highEdge = negativeEnd - 1;
                    lowEdge = negativeEnd - n;
                    negativeEnd = lowEdge;
                }
                // Vertical: the high end is the top, the low end the bottom.
                int32_t top = highEdge;
                int32_t bottom = lowEdge;
                // Moves the segment to the pinned base line, drops it if its far end does not pass
                // that line, and trims one that straddles it. With a shift of 100 and zeroV 200,
                // lengths 80 and 50 leave the first out and show the second from 170 to 201. The
                // running end has already advanced, so dropped segments still count.
                if (shift != 0) {
                    top += shift;
                    bottom += shift;
                    const int32_t laid = positive ? top : bottom;
                    if (shift > 0) {
                        if (!(laid < scale.zeroV)) continue;
                        bottom = std::min<int32_t>(bottom, scale.zeroV + 1);
                    } else {
                        if (!(laid > scale.zeroV)) continue;
                        top = std::max<int32_t>(top, scale.zeroV);
                    }
                }
                piece.body.top = I16(top);
                piece.body.bottom = I16(bottom);
            } else {
                piece.body.top = I16(y - bars.w);
                piece.body.bottom = I16(y);
                int32_t left;
                int32_t right;
                if (positive) {
                    left = positiveEnd - 1;
                    right = positiveEnd + n;
                    positiveEnd = right;
                } else {
                    right = negativeEnd + 1;
                    left = negativeEnd + n;
                    negativeEnd = left;
                }
                // Same rule as the upright case, but positive now runs to the right, so the shift
                // is subtracted.
                if (shift != 0) {
                    left -= shift;
                    right -= shift;
                    const int32_t laid = positive ? right : left;
                    if (shift > 0) {
                        if (!(laid > scale.zeroH)) continue;
                        left = std::max<int32_t>(left, scale.zeroH);
                    } else {
                        if (!(laid < scale.zeroH)) continue;
                        right = std::min<int32_t>(right, scale.zeroH + 1);
                    }
                }
                piece.body.left = I16(left);
                piece.body.right = I16(right);
            }
            piece.clipMark = clipper.Cut(&piece.body, positive);
            if (piece.clipMark != 0) (positive ? positiveCut : negativeCut) = true;
            out->push_back(piece);
        }
    }
}

}  // namespace

std::vector<BarPiece> LayOutBars(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                                 const BarLayoutInputs& in) {
    std::vector<BarPiece> out;
    // Without a positive width there are no bars to place, so the result is empty.
    if (bars.w <= 0) return out;
    if (in.stacked) {
        LayOutStacked(values, bars, scale, in, &out);
    } else {
        LayOutAdjacent(values, bars, scale, in, &out);
    }
    return out;
}

// Works backwards from the point by arithmetic, without the laid-out pieces: the position along
// the categories gives the group and series, and the position along the scale becomes a data value
// to compare with the cell. A miss returns an empty string; a hit returns the group and series,
// both from 1, ending in a carriage return.
std::string HitTestBars(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                        const BarLayoutInputs& in, int16_t h, int16_t v) {
    const ChartBox& p = in.plot;
    const int32_t rows = static_cast<int32_t>(values.size());
    if (scale.range == 0.0) return {};
    if (h < p.left || h > p.right || v < p.top || v > p.bottom || rows == 0) return {};
    // These are divisors further down, so a zero in any of them must leave first.
    if (bars.w == 0 || bars.step == 0 || scale.pixelScale == 0.0) return {};
    const int32_t t = in.showTickmarks ? 4 : 2;
    int32_t pos;
    int32_t len;
    double point;
    if (!in.horizontal) {
        pos = h - p.left - t;
        len = p.right - p.left - t;
        point = (scale.zeroV - v) / scale.pixelScale;
    } else {
        pos = p.bottom - v - t;
        len = p.bottom - p.top - t;
        point = (h - scale.zeroH) / scale.pixelScale;
    }
    // The base line stands for yMin here, not zero: with yMin 100 and 1 pixel per unit, a point 50
    // pixels above it reads as 150.
    if (!in.autoScale && in.yMin > 0.0) point += in.yMin;
    if (!in.autoScale && in.yMax < 0.0) point += in.yMax;
    if (pos < 0) return {};
    const int32_t within = pos % bars.step;
    // The rest of the step is the gap between groups. With a step of 60 and a gap of 20, offsets
    // above 40 are misses.
    if (within + bars.g > bars.step) return {};
    const int32_t group = std::min(pos / bars.step + 1, rows);
    int32_t series = 0;
    if (!in.stacked) {
        // A lone series needs no division, which would give 2 at an offset equal to the bar width.
        series = in.columns == 1 ? 1 : within / bars.w + 1;
        const auto& cell = Cell(values, group, series);
        if (!cell) return {};
        const double c = *cell;
        const bool inside = c >= 0.0 ? (point >= 0.0 && point <= c) : (point >= c && point <= 0.0);
        if (!inside) return {};
    } else {
        if (point == 0.0) return {};
        double sum = 0.0;
        for (int32_t s = 1; s <= in.columns; ++s) {
            const auto& cell = Cell(values, group, s);
            if (!cell) continue;
            // Adds up the cells on the point's side of zero until the sum reaches it. For 5, -2, 4
            // and a point of 7, the sums are 5 and then 9, so series 3 is hit.
            if ((point < 0.0 && *cell < 0.0) || (point > 0.0 && *cell > 0.0)) sum += *cell;
            else continue;
            if (std::fabs(point) <= std::fabs(sum)) {
                series = s;
                break;
            }
        }
        if (series == 0) return {};
    }
    if (series > in.columns) return {};
    // Counts the bars that fit, so a group the layout left out cannot be hit. A length of 230 with
    // step 60, width 20 and two series holds three whole groups plus 50 / 20 = 2 bars, or 8. A
    // stacked bar counts for its whole set of series.
    const int32_t a = in.stacked ? ((len % bars.step) / bars.w) * in.columns : (len % bars.step) / bars.w;
    if ((group - 1) * in.columns + series > (len / bars.step) * in.columns + a) return {};
    return std::to_string(group) + "," + std::to_string(series) + "\r";
}

// Gives the point at the middle of a bar's far end as "h,v", or an empty string for an empty cell,
// a zero range or a point outside the plot.
std::string LocateBar(const ChartValues& values, const BarGeometry& bars, const ValueScale& scale,
                      const BarLayoutInputs& in, int32_t row, int32_t column) {
    if (scale.range == 0.0) return {};
    const auto& cell = Cell(values, row, column);
    if (!cell) return {};
    const ScaleInputs scaleIn{in.horizontal, in.autoScale, in.yMin, in.yMax};
    double value = *cell;
    if (in.stacked) {
        for (int32_t s = 1; s < column; ++s) {
            const auto& earlier = Cell(values, row, s);
            // Adds the earlier series of the same sign, so the point falls at the outer end of
            // this segment in the stack.
            if (earlier && ((*earlier < 0.0) == (*cell < 0.0))) value += *earlier;
        }
    }
    const int32_t across = in.stacked ? bars.w / 2 + (row - 1) * bars.step
                                      : bars.w * (column - 1) + (row - 1) * bars.step + bars.w / 2;
    const int32_t along = ScaledLength(value, scale, scaleIn);
    int32_t h;
    int32_t v;
    if (!in.horizontal) {
        h = in.plot.left + across;
        v = scale.zeroV - along;
    } else {
        v = in.plot.bottom - across;
        h = scale.zeroH + along;
    }
    const ChartBox& p = in.plot;
    if (h < p.left || h > p.right || v < p.top || v > p.bottom) return {};
    return std::to_string(h) + "," + std::to_string(v);
}

// Longer axes get more ticks: five long and four short above 200, three and two above 30,
// otherwise two of each. The long ones fall where ValueAxisLabels puts its labels, so the
// thresholds in both must stay the same.
std::vector<AxisTick> ValueAxisTicks(int16_t lo, int16_t hi, int32_t extent) {
    const int32_t l = lo;
    const int32_t u = hi;
    std::vector<AxisTick> out;
    auto tick = [&out](int32_t position, bool isLong) { out.push_back({I16(position), isLong}); };
    if (extent > 200) {
        tick(u, true);
        // Weighted average of the two ends: with lo 200 and hi 0, three quarters of the way up is
        // 200 / 4 = 50.
        tick((3 * u + l) / 4, true);
        tick((u + l) / 2, true);
        tick((3 * l + u) / 4, true);
        tick(l, true);
        tick((7 * u + l) / 8, false);
        tick((5 * u + 3 * l) / 8, false);
        tick((3 * u + 5 * l) / 8, false);
        tick((u + 7 * l) / 8, false);
    } else if (extent > 30) {
        tick(u, true);
        tick((u + l) / 2, true);
        tick(l, true);
        tick((3 * u + l) / 4, false);
        tick((3 * l + u) / 4, false);
    } else {
        tick(u, true);
        tick(l, true);
        tick((3 * u + l) / 4, false);
        tick((3 * l + u) / 4, false);
    }
    return out;
}

std::vector<AxisLabel> ValueAxisLabels(int16_t lo, int16_t hi, int32_t extent, double low, double high) {
    const int32_t l = lo;
    const int32_t u = hi;
    // With no span there is one value to show, so a single label goes at the low end.
    if (high == low) return {{lo, low}};
    const double span = high - low;
    std::vector<AxisLabel> out;
    out.push_back({hi, high});
    // Pairs a position with the value at the same fraction of the axis; 0 to 80 on a long axis
    // reads 80, 60, 40, 20, 0.
    if (extent > 200) out.push_back({I16((3 * u + l) / 4), low + 0.75 * span});
    if (extent > 30) out.push_back({I16((u + l) / 2), low + 0.5 * span});
    if (extent > 200) out.push_back({I16((3 * l + u) / 4), low + 0.25 * span});
    out.push_back({lo, low});
    return out;
}

std::vector<int16_t> GridPositions(int16_t a, int16_t b) {
    std::vector<int16_t> out;
    // Yields the seven inner eighths from a toward b and leaves out both ends: 0 and 80 give 10,
    // 20 and so on up to 70.
    for (int32_t k = 7; k >= 1; --k) out.push_back(I16((k * a + (8 - k) * b) / 8));
    return out;
}

LegendSpacing LegendSpacingFor(int32_t height, int32_t ascent, int32_t descentAndLeading, int32_t count) {
    LegendSpacing out{};
    if (count <= 0) return out;
    // Spreads the items over the height, but never closer than the font's descent and leading.
    // With height 100, ascent 10 and a minimum of 4, five items get a gap of 10 and a pitch of 20;
    // twenty items fall back to 4 and 14, so 7 fit.
    out.gap = std::max((height - ascent * count) / count, descentAndLeading);
    out.pitch = ascent + out.gap;
    // Keeps the division below from dividing by zero.
    if (out.pitch == 0) out.pitch = 1;
    out.items = std::min(std::max(height / out.pitch, 0), count);
    out.items = std::min(out.items, kMostLegendItems);
    return out;
}

}  // namespace qrvchart
