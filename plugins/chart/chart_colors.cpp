// plugins/chart/chart_colors.cpp: the chart colour table and the hilite test.
#include "plugins/chart/chart_colors.h"

namespace qrvchart {
namespace {

// Maps colour codes to RGB, numbers chart elements and tests their hilite flags. The tables are
// constant and nothing is kept between calls. ElementIndex does the numbering that
// IsElementHilited relies on, so a change to the numbering changes which stored flag belongs to
// which element.
struct ColorBytes {
    uint8_t red;
    uint8_t green;
    uint8_t blue;
};
// Codes 1 to 23, as bytes before the shift into 16-bit components.
constexpr ColorBytes kChartColors[kChartColorCount] = {
    {0x00, 0x00, 0x00}, {0xFF, 0xFF, 0xFF}, {0xFF, 0x00, 0x00}, {0x00, 0xFF, 0x00}, {0xFF, 0xFF, 0x00},
    {0x00, 0x00, 0xFF}, {0xFF, 0x00, 0x99}, {0x00, 0x99, 0xFF}, {0x99, 0x00, 0x99}, {0x00, 0x00, 0x87},
    {0x99, 0x99, 0x00}, {0x87, 0x00, 0x00}, {0x00, 0x87, 0x00}, {0x80, 0x80, 0x80}, {0x80, 0x80, 0x80},
    {0x40, 0x40, 0x40}, {0x40, 0x40, 0x40}, {0x00, 0x99, 0x99}, {0x00, 0x99, 0x99}, {0x00, 0xFF, 0xFF},
    {0xFF, 0x00, 0xFF}, {0xC0, 0xC0, 0xC0}, {0xC0, 0xC0, 0xC0},
};

constexpr SeriesColorCodes kSeriesColors[kSeriesColorPairs] = {
    {6, 15}, {5, 1}, {13, 4}, {3, 5}, {9, 11}, {8, 3}, {12, 5},
    {15, 6}, {7, 2}, {10, 15}, {11, 1}, {17, 2}, {4, 1}, {19, 2},
};

constexpr int32_t kBarsPerRow = 50;

}  // namespace

void ChartColorToRgb(int code, ColorRgb* out) {
    if (code < 1 || code > kChartColorCount) return;
    const ColorBytes& bytes = kChartColors[code - 1];
    // A byte fills the high half of its component: code 9 is table entry 8, so its red 0x99
    // becomes 0x9900.
    out->red = static_cast<uint16_t>(bytes.red << 8);
    out->green = static_cast<uint16_t>(bytes.green << 8);
    out->blue = static_cast<uint16_t>(bytes.blue << 8);
}

int32_t ElementIndex(uint8_t chartStyle, int32_t row, int32_t column) {
    int64_t k = -1;
    switch (chartStyle) {
    case 0:
        // A bar needs both; a row below 1 would alias another row's bar.
        if (row >= 1 && column >= 1) k = (int64_t{row} - 1) * kBarsPerRow + (int64_t{column} - 1);
        break;
    case 1: k = int64_t{column} - 1; break;
    case 2: k = int64_t{row} - 1; break;
    default: break;
    }
    // Bar row 3, column 2 gives 2 * 50 + 1 = 101; results past the 2048 flags have no element.
    if (k < 0 || k >= kHiliteFlagCount) return -1;
    return static_cast<int32_t>(k);
}

bool IsElementHilited(const uint8_t* hiliteBits, uint8_t chartStyle, int32_t row, int32_t column) {
    const int32_t k = ElementIndex(chartStyle, row, column);
    if (k < 0) return false;
    // The low part of k picks the byte and the high part the bit: 300 is byte 44, bit 1.
    return (hiliteBits[k % 256] >> (k / 256) & 1) != 0;
}

// Series count from 0 and repeat after 14, so series 16 takes pair 2, codes 13 and 4.
SeriesColorCodes SeriesColorCodesOf(int series) { return kSeriesColors[series % kSeriesColorPairs]; }

}  // namespace qrvchart
