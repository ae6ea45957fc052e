// plugins/chart/chart_settings.h: the chart's 1,664-byte settings block, kept
// in the instance with its 16- and 32-bit numbers in native order and stored
// as the chart's object data with them big-endian. The 64-bit reals are
// little-endian IEEE in memory and in storage alike.
//   OFFSET  SIZE  FIELD
//      0      4   blockVersion (BE): 1; 0 marks the older layout
//      4      2   blockLength (BE): 1664 whenever written
//      6      4   blockStamp (BE): 0x20031000, stored, never read
//     10      1   backColor
//     12      7   showLegend, showHgrid, showVgrid, showValues, showPoints,
//                 showPlotBorder, showBaseline
//     20    256   hiliteBits: element k is bit (k / 256) of byte 20 + k % 256
//    276      4   baseline, Hgrid, Vgrid and outlines line sizes
//    300      3   plotBorder and tickmarks line sizes, lineSize
//    304      1   chartStyle: 0 bar, 1 line, 2 pie
//    305      1   roundValues
//    306      1   effect: 1 shadow, 2 plain, 3 threeD
//    308      1   quietMouse
//    309      1   autoScale
//    310      8   yMin (real)
//    320      8   yMax (real)
//    330     50   line size of each series' line
//    380    206   yMinText, C string
//    586    206   yMaxText, C string
//    842      1   showName
//    843      1   style: 0 transparent, 1 opaque, 2 rectangle, 3 shadow
//    844      1   barAutowidth
//    848      4   chartSize (2 x i16 BE): vertical 165, horizontal 270
//    852      4   a point (2 x i16 BE), converted like chartSize, unused
//    856      1   barOrientation: 0 horizontal, 1 vertical
//    858      2   barWidth (i16 BE)
//    860      1   barStyle: 0 adjacent, 1 stacked
//   1118      1   pointStyle: 0 square, 1 circle, 2 diamond
//   1120     20   two reals with 2 reserved bytes each: 0.0 and 10.0
//   1140    512   two 256-byte texts: "0" and "10"
//   1652      1   pieStyle: 1 insidepie, 2 outsidepie, 3 withlegend
//   1654      4   showXaxis, showYaxis, showTickmarks, showPlotArea
//   1662      1   rowNameCount: the last row with a name, 0 to 100
// Bytes not named are reserved: kept and stored as they are.
#pragma once
#include <cstddef>
#include <cstdint>

namespace qrvchart {

constexpr size_t kSettingsSize = 1664;
constexpr uint32_t kSettingsVersion = 1;
constexpr uint32_t kSettingsStamp = 0x20031000;

enum SettingsOffset : size_t {
    kBlockVersion = 0,
    kBlockLength = 4,
    kBlockStamp = 6,
    kBackColor = 10,
    kShowLegend = 12,
    kShowHgrid = 13,
    kShowVgrid = 14,
    kShowValues = 15,
    kShowPoints = 16,
    kShowPlotBorder = 17,
    kShowBaseline = 18,
    kHiliteBits = 20,
    kBaselineLineSize = 276,
    kHgridLineSize = 277,
    kVgridLineSize = 278,
    kOutlinesLineSize = 279,
    kPlotBorderLineSize = 300,
    kTickmarksLineSize = 301,
    kLineSize = 302,
    kChartStyle = 304,
    kRoundValues = 305,
    kEffect = 306,
    kQuietMouse = 308,
    kAutoScale = 309,
    kYMin = 310,
    kYMax = 320,
    kSeriesLineSizes = 330,
    kYMinText = 380,
    kYMaxText = 586,
    kShowName = 842,
    kStyle = 843,
    kBarAutowidth = 844,
    kChartSize = 848,
    kReservedPoint = 852,
    kBarOrientation = 856,
    kBarWidth = 858,
    kBarStyle = 860,
    kPointStyle = 1118,
    kReservedReal1 = 1120,
    kReservedReal2 = 1130,
    kReservedText1 = 1140,
    kReservedText2 = 1396,
    kPieStyle = 1652,
    kShowXaxis = 1654,
    kShowYaxis = 1655,
    kShowTickmarks = 1656,
    kShowPlotArea = 1657,
    kRowNameCountByte = 1662,
};
constexpr size_t kHiliteBytes = 256;
constexpr size_t kSeriesLineSizeCount = 50;
constexpr size_t kLimitTextSize = 206;  // yMinText, yMaxText

enum ChartStyleValue : uint8_t { kBarChart = 0, kLineChart = 1, kPieChart = 2 };

// Native reads and writes inside a block.
uint16_t SettingsU16(const uint8_t* block, size_t offset);
uint32_t SettingsU32(const uint8_t* block, size_t offset);
double SettingsReal(const uint8_t* block, size_t offset);
void SetSettingsU16(uint8_t* block, size_t offset, uint16_t value);
void SetSettingsU32(uint8_t* block, size_t offset, uint32_t value);
void SetSettingsReal(uint8_t* block, size_t offset, double value);
// A C-string field of size bytes; a field without a zero byte ends at its
// last byte.
size_t SettingsTextLength(const uint8_t* block, size_t offset, size_t size);
void SetSettingsText(uint8_t* block, size_t offset, size_t size, const char* text, size_t length);

// Every field to the default a new chart starts with.
void DefaultSettings(uint8_t* block);

// The stored form of a block: blockLength 1664 and the numbers big-endian.
void SettingsToStored(const uint8_t* block, uint8_t* stored);

// Reads stored settings of available bytes over the current block. They
// are taken when their version, as a signed number, is at most 1 and their
// length at most 1664 and within the bytes there are; a version-0 block is
// moved up to the present layout; yMinText and yMaxText are read again as
// the limits when they hold numbers. blockVersion becomes 1 in every case.
// Answers whether the stored settings were taken.
bool ReadStoredSettings(uint8_t* block, const uint8_t* stored, size_t available);

// The older layout's runs moved up to where they are now, in place; length
// is what was stored.
void UpgradeVersionZero(uint8_t* block, size_t length);

}  // namespace qrvchart
