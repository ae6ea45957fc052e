// The chart colour table and the hilite test of chart elements.
#include <gtest/gtest.h>

#include "plugins/chart/chart_colors.h"

namespace qrvchart {
namespace {

TEST(ChartColors, CodesGiveTheirRgbAndOthersLeaveTheOutput) {
    const struct {
        int code;
        uint16_t red, green, blue;
    } cases[] = {
        {1, 0, 0, 0},           {2, 0xFF00, 0xFF00, 0xFF00}, {6, 0, 0, 0xFF00},        {7, 0xFF00, 0, 0x9900},
        {10, 0, 0, 0x8700},     {14, 0x8000, 0x8000, 0x8000}, {15, 0x8000, 0x8000, 0x8000},
        {17, 0x4000, 0x4000, 0x4000}, {19, 0, 0x9900, 0x9900}, {23, 0xC000, 0xC000, 0xC000},
    };
    for (const auto& c : cases) {
        ColorRgb rgb{1, 2, 3};
        ChartColorToRgb(c.code, &rgb);
        EXPECT_EQ(rgb.red, c.red) << c.code;
        EXPECT_EQ(rgb.green, c.green) << c.code;
        EXPECT_EQ(rgb.blue, c.blue) << c.code;
    }
    for (int code : {0, 24, -1}) {
        ColorRgb rgb{1, 2, 3};
        ChartColorToRgb(code, &rgb);
        EXPECT_EQ(rgb.red, 1) << code;
        EXPECT_EQ(rgb.green, 2) << code;
        EXPECT_EQ(rgb.blue, 3) << code;
    }
    EXPECT_EQ(SeriesColorCodesOf(0).fore, 6);
    EXPECT_EQ(SeriesColorCodesOf(0).back, 15);
    EXPECT_EQ(SeriesColorCodesOf(13).fore, 19);
    EXPECT_EQ(SeriesColorCodesOf(14).fore, 6);
}

TEST(ChartColors, HiliteFlagsByElement) {
    uint8_t bits[256] = {};
    bits[0] = 0x02;  // element 256: bar 6,7
    EXPECT_TRUE(IsElementHilited(bits, 0, 6, 7));
    EXPECT_FALSE(IsElementHilited(bits, 0, 1, 1));
    // Element 256 is column 257 of a line chart and row 257 of a pie chart.
    EXPECT_TRUE(IsElementHilited(bits, 1, 99, 257));
    EXPECT_FALSE(IsElementHilited(bits, 1, 1, 1));
    EXPECT_TRUE(IsElementHilited(bits, 2, 257, 3));
    bits[255] = 0x80;  // element 2047, the last
    EXPECT_TRUE(IsElementHilited(bits, 1, 1, 2048));
    EXPECT_FALSE(IsElementHilited(bits, 1, 1, 2049));
    EXPECT_FALSE(IsElementHilited(bits, 2, 2049, 1));
    // No element before the first row or column, and none for other styles.
    bits[0] = 0xFF;
    EXPECT_FALSE(IsElementHilited(bits, 0, 0, 51));
    EXPECT_FALSE(IsElementHilited(bits, 1, 1, 0));
    EXPECT_FALSE(IsElementHilited(bits, 3, 1, 1));
    EXPECT_EQ(ElementIndex(0, 2, 1), 50);
}

}  // namespace
}  // namespace qrvchart
