// plugins/chart/chart_colors.h: the chart's 23 colour codes as RGB, and
// whether a chart element is hilited.
#pragma once
#include <cstdint>


namespace qrvchart {

// A colour as the host's colour services take it: 16-bit components, each
// a byte shifted left by 8.
struct ColorRgb {
    uint16_t red;
    uint16_t green;
    uint16_t blue;
};
static_assert(sizeof(ColorRgb) == 6);

constexpr int kChartColorCount = 23;
// Fills out for codes 1 to 23; any other code leaves it as it was.
void ChartColorToRgb(int code, ColorRgb* out);

// The element index of a row and column under a chart style: every bar of a
// bar chart, the column of a line chart, the row of a pie chart; -1 when it
// has none.
int32_t ElementIndex(uint8_t chartStyle, int32_t row, int32_t column);
constexpr int32_t kHiliteFlagCount = 2048;
// hiliteBits is the 256-byte run of the settings block.
bool IsElementHilited(const uint8_t* hiliteBits, uint8_t chartStyle, int32_t row, int32_t column);

// The (fore, back) colour codes of series k are pair k mod 14.
struct SeriesColorCodes {
    uint8_t fore;
    uint8_t back;
};
constexpr int kSeriesColorPairs = 14;
SeriesColorCodes SeriesColorCodesOf(int series);

}  // namespace qrvchart
