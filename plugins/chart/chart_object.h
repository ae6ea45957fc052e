// plugins/chart/chart_object.h: the chart object as the library sees it: its
// class-wide data and instance fields after the host's parts, the host calls
// its handlers share, and the handlers.
#pragma once
#include <cstdint>
#include <string>

#include "plugins/chart/chart_colors.h"
#include "plugins/chart/chart_settings.h"
#include "plugins/chart/chart_text.h"
#include "plugins/common/card_object_support.h"
#include "plugins/common/host_handles.h"
#include "plugins/common/plugin_support.h"

namespace qrvchart {

// The class code is a number, not four characters.
constexpr uint32_t kChartClassCode = 0x00001269;
constexpr intptr_t kCardObjectClassCode = 0x434F424A;  // 'COBJ'
constexpr uint32_t kElementReferenceClassCode = 0x3E434C4C;  // '>CLL'
// The library's STR# list, also the class number.
constexpr int16_t kChartStringList = 2513;
constexpr int16_t kChartHeight = 165;
constexpr int16_t kChartWidth = 270;

// The grid as delimited text, to and from data blocks; only this class
// answers them.
constexpr Selector msgGetTextData = 0x42E6E8A0;
constexpr Selector msgSetTextData = 0x42E6E8AC;
constexpr intptr_t kGridTextKind = 3;

constexpr uint32_t kStreamVersion = 0x02000005;

constexpr int kPropertyCount = 31;
enum ChartProperty : int {
    kPropForeColor,
    kPropBackColor,
    kPropTextColor,
    kPropTextFont,
    kPropTextSize,
    kPropTextStyle,
    kPropStyle,
    kPropChartStyle,
    kPropHilite,
    kPropVisible,
    kPropScale,
    kPropYMin,
    kPropYMax,
    kPropBarAutowidth,
    kPropAutoScale,
    kPropEffect,
    kPropShowName,
    kPropPattern,
    kPropRoundValues,
    kPropLineSize,
    kPropName,
    kPropRowNames,
    kPropColNames,
    kPropInfo,
    kPropLocation,
    kPropLoc,
    kPropBarWidth,
    kPropBarStyle,
    kPropBarOrientation,
    kPropPointStyle,
    kPropPieStyle,
};
constexpr int kElementKeywordCount = 26;
constexpr int kMenuNumberCount = 5;

struct ChartClassData {
    uint32_t propertyAtoms[kPropertyCount];
    intptr_t elementReference;  // the '>CLL' object
    int16_t menuNumbers[kMenuNumberCount];  // the first is 0 until they are asked
    const ValueName* valueTables[kValueTableCount];
};
// The '>CLL' class keeps the chunk-name index of each keyword, in the
// order they were registered.
struct ElementReferenceClassData {
    int16_t keywordIndexes[kElementKeywordCount];
};

// The element keywords, in the order they are registered.
enum ElementKeyword : int {
    kKeyCell,
    kKeyRow,
    kKeyCol,
    kKeyColumn,
    kKeyElement,
    kKeyBar,
    kKeyBargroup,
    kKeyLine,
    kKeyWedge,
    kKeyLegend,
    kKeyLabel,
    kKeyRowLabels,
    kKeyColLabels,
    kKeyXaxis,
    kKeyYaxis,
    kKeyOutlines,
    kKeyChartShadow,
    kKeyHgrid,
    kKeyVgrid,
    kKeyPlotarea,
    kKeyPlotborder,
    kKeyLinepoints,
    kKeyPoints,
    kKeyValues,
    kKeyBaseline,
    kKeyTickmarks,
};

// The same five bytes in memory and in the stream (font big-endian there).
struct ChartTextStyle {
    uint8_t color;
    uint8_t size;
    uint16_t font;
    uint8_t style;
};
// Which text style: x-axis labels, y-axis labels, legend, name, values, and
// the chart's own, which the object properties read.
enum TextStyleIndex : int { kXLabelStyle, kYLabelStyle, kLegendStyle, kNameStyle, kValueStyle, kChartTextStyle };
constexpr int kTextStyleCount = 6;

// Which element colour.
enum ElementColor : int {
    kBaselineColor,
    kOutlinesColor,
    kChartShadowColor,
    kHgridColor,
    kVgridColor,
    kPlotareaColor,
    kPlotborderColor,
    kLinepointsColor,
    kTickmarksColor,
    kForeColor,
};
constexpr int kElementColorCount = 10;
constexpr int kSeriesCount = 256;
constexpr int kRowNameCount = 100;
constexpr int kColumnNameCount = 50;

// Handles are the host's: a unit whose first field is the block's address.
using HostHandle = intptr_t;

// What drawMode asks of the drawing routines.
constexpr uint8_t kDrawModeDraw = 31;

struct ChartFields {
    uint8_t drawMode;
    int16_t hitPoint[2];  // vertical, horizontal
    char hitText[16];  // room for "-32768,-32768" and its zero byte
    int16_t clickCount;
    uint8_t settings[kSettingsSize];  // native order
    uint32_t streamVersion;
    uint8_t elementColors[kElementColorCount];
    uint8_t seriesForeColors[kSeriesCount];
    ChartTextStyle textStyles[kTextStyleCount];
    uint8_t seriesPatterns[kSeriesCount];
    HostHandle rowNames[kRowNameCount];  // C strings sized length + 1; 0 for none
    HostHandle colNames[kColumnNameCount];
    HostHandle colInfos[kColumnNameCount];
    uint8_t seriesBackColors[kSeriesCount];
    uint8_t plotAreaBackColor;
    uint8_t nameBackColor;
    uint8_t plotAreaPattern;
    HostHandle cachedContents;  // the grid text last answered, or 0
    intptr_t dataGrid;  // the host's cell table
    HostHandle valueLabelCache;  // the drawing's; 0 when it holds none
};

constexpr uint32_t kChartClassRecordSize = kHostCardObjectClassPartSize + sizeof(ChartClassData);
constexpr uint32_t kChartInstanceSize = kHostCardObjectInstancePartSize + sizeof(ChartFields);
static_assert(kChartInstanceSize <= 0xFFFF);

// The fields and the class data, found again after every call that may move
// blocks.
inline ChartFields* FieldsOf(intptr_t object) {
    auto* block = *reinterpret_cast<uint8_t**>(object);
    return reinterpret_cast<ChartFields*>(block + kHostCardObjectInstancePartSize);
}
inline ChartClassData* ChartClassDataOf(intptr_t classRecord) {
    if (classRecord == 0) return nullptr;
    return reinterpret_cast<ChartClassData*>(reinterpret_cast<uint8_t*>(classRecord) + kHostCardObjectClassPartSize);
}
// The class record made at install; 0 before.
intptr_t ChartClassRecord();

// Host calls made on behalf of an object: the card objects' messages and
// the shared block calls, and the chart's own.
using card_objects::Send;
using card_objects::SendToCardObject;
using host_handles::HandleBytes;
using host_handles::HandleSize;
using host_handles::NewHandle;
using host_handles::ReserveBlock;
void FreeHandle(intptr_t object, HostHandle handle);
// A block's bytes from at on, count of them, when they lie inside it.
uint8_t* BytesInBlock(intptr_t object, HostHandle block, intptr_t at, intptr_t count);
// A new handle holding the text and its zero byte; 0 for an empty text or
// no memory.
HostHandle NewNameHandle(intptr_t object, const char* text, size_t length);
// A name handle's text, bounded by its block.
std::string NameText(intptr_t object, HostHandle handle);
void PostRedraw(intptr_t object);

// One descriptor of a chunk list: its chunk name, its number of indexes
// and the indexes; "last" and "any" come as these values.
struct ChunkLink {
    int16_t name;
    int16_t indexes;
    int32_t first;
    int32_t last;
    int32_t first2;
    int32_t last2;
};
constexpr int32_t kChunkIndexLast = -14;
constexpr int32_t kChunkIndexAny = -16;
bool GetChunkLink(intptr_t object, intptr_t chunkList, int32_t index, ChunkLink* out);
bool ChunkListIsEmpty(intptr_t object, intptr_t chunkList);
// The element keyword of a chunk name; -1 for a word that is not one.
int ElementKeywordOf(int16_t chunkName);

// Grid ranges of an element reference: cell, row, col and column, of at
// most 2048 rows and 50 columns. False with first row -1 for a bad index
// or a range that does not fit; false with out untouched for an empty list
// or another keyword.
constexpr int32_t kMostGridRows = 2048;
constexpr int32_t kMostGridColumns = 50;
bool ResolveElementRange(intptr_t object, intptr_t chunkList, ElementRange* out);
int32_t ResolveLastOrAny(intptr_t object, int keyword, int32_t index);

// The CELL suite.
intptr_t CellCall(intptr_t object, int entry, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0, intptr_t a4 = 0,
                  intptr_t a5 = 0);
constexpr int kCellNewTableEntry = 0x00C;
constexpr int kCellDisposeTableEntry = 0x010;
constexpr int kCellPutRangeTextEntry = 0x020;
constexpr int kCellGetRangeTextEntry = 0x024;
constexpr int kCellClearRangeEntry = 0x028;
constexpr int kCellSetCellTextEntry = 0x040;
constexpr int kCellGetCellTextEntry = 0x044;
constexpr int kCellClearCellEntry = 0x048;
constexpr int kCellGetCellSizeEntry = 0x04C;
constexpr int kCellClearTableEntry = 0x058;
constexpr int kCellGetRowDelimiterEntry = 0x060;
constexpr int kCellGetColumnDelimiterEntry = 0x068;
constexpr int kCellCountRowsEntry = 0x078;
constexpr int kCellCountColumnsEntry = 0x07C;

// The nearest colour-table index of a chart colour code, and of an RGB.
int16_t NearestColorIndex(intptr_t object, const ColorRgb& rgb);
int16_t ChartColorIndex(intptr_t object, int code);

// Raises item n of STR# 2513 as the failure's message; does not return.
void RaiseChartError(intptr_t object, int16_t item);
// Raises the player's numbered script error; does not return.
void RaiseScriptError(intptr_t object, int16_t code);
constexpr int16_t kErrorNumberNeeded = 9;
constexpr int16_t kErrorBooleanNeeded = 10;
constexpr int16_t kErrorModifier = 11;
constexpr int16_t kErrorStyleNeeded = 18;
constexpr int16_t kErrorColorNeeded = 61;
constexpr int16_t kErrorBadChunk = 4;
constexpr int16_t kErrorNumberTooBig = 5;
constexpr int16_t kErrorUnknownChunk = 8;
constexpr int16_t kErrorCannotSet = 60;
constexpr int16_t kErrorChunkNeeded = 79;
enum ChartError : int16_t {
    kChartErrorTextNeeded = 1,
    kChartErrorPropertyFailed = 2,
    kChartErrorMinAboveMax = 3,
    kChartErrorMaxBelowMin = 4,
    kChartErrorNotLineStyle = 5,
    kChartErrorNotPieStyle = 6,
    kChartErrorNotBarStyle = 7,
    kChartErrorPatternNotPositive = 8,
    kChartErrorNoColumnLabels = 9,
    kChartErrorBadValue = 10,
};

// Port helpers of the drawing: the style applied to the port, its line
// height, fitting and cutting texts to a width, and a line.
void ApplyTextStyle(intptr_t object, const ChartTextStyle& style, int16_t backColor);
int32_t TextLineHeight(intptr_t object, const ChartTextStyle& style);
int32_t FitChars(intptr_t object, int32_t limit, const char* text);
void CutDecimalsToFit(intptr_t object, char* text, int32_t limit, const ChartTextStyle& style);
void DrawLine(intptr_t object, int16_t fromH, int16_t fromV, int16_t toH, int16_t toV);
// Chart-side helpers over the data and the grid.
bool IsElementHilited(intptr_t object, int32_t row, int32_t column);
bool CellNumberValue(intptr_t object, HostHandle text, double* out);
int32_t FindLineEnd(intptr_t object, HostHandle data, int32_t start, int32_t* blanks, int32_t end);
// C strings in data blocks; false when the text or its room lies outside
// the block.
bool ReadCStringAt(intptr_t object, char* destination, size_t room, HostHandle data, int32_t offset);
bool WriteCStringAt(intptr_t object, HostHandle data, int32_t offset, const char* text);

// Script values and the changes the properties report. PropertyOf is the
// property of an atom, -1 for another atom; the getters leave their value
// in the Accumulator; ColorIndexOf raises error 61 for a value that is no
// colour name or number.
constexpr size_t kNameLineLimit = 256;
int PropertyOf(intptr_t atom);
const ValueName* Table(ValueTable table);
intptr_t Accumulator(intptr_t object);
void ResultInteger(intptr_t object, int32_t value);
void ResultBoolean(intptr_t object, bool value);
void ResultText(intptr_t object, const std::string& text);
bool IsText(intptr_t object, intptr_t value);
std::string ValueText(intptr_t object, intptr_t value);
bool ValueInteger(intptr_t object, intptr_t value, int32_t* out);
int32_t ValueFromNameOrNumber(intptr_t object, intptr_t value, const ValueName* table, bool numbersAllowed);
void DataChanged(intptr_t object);
void PartChanged(intptr_t object);
uint8_t* Settings(intptr_t object);
uint8_t ColorIndexOf(intptr_t object, intptr_t value);

// The chart's frame style; the name's colour and the plot area follow it.
// Answers whether the style changed.
bool SetChartStyleValue(intptr_t object, uint8_t value);

// The handlers.
QRV_PLUGIN_HANDLER(ChartInit);
QRV_PLUGIN_HANDLER(ChartDispose);
QRV_PLUGIN_HANDLER(ChartGetClassNumber);
QRV_PLUGIN_HANDLER(ChartGetContentsKind);
QRV_PLUGIN_HANDLER(ChartDraw);
QRV_PLUGIN_HANDLER(ChartPassToCardObject);
QRV_PLUGIN_HANDLER(ChartWriteObjectData);
QRV_PLUGIN_HANDLER(ChartReadObjectData);
QRV_PLUGIN_HANDLER(ChartWriteObjectStream);
QRV_PLUGIN_HANDLER(ChartReadObjectStream);
QRV_PLUGIN_HANDLER(ChartGetTextData);
QRV_PLUGIN_HANDLER(ChartSetTextData);
QRV_PLUGIN_HANDLER(ChartGetContentsHandle);
QRV_PLUGIN_HANDLER(ChartSetDataChanged);
QRV_PLUGIN_HANDLER(ChartGetProperty);
QRV_PLUGIN_HANDLER(ChartSetProperty);
QRV_PLUGIN_HANDLER(ChartGetContents);
QRV_PLUGIN_HANDLER(ChartPutContents);
QRV_PLUGIN_HANDLER(ChartGetElementProperty);
QRV_PLUGIN_HANDLER(ChartSetElementProperty);
QRV_PLUGIN_HANDLER(ChartMouseDown);
QRV_PLUGIN_HANDLER(ChartMouseStillDown);
QRV_PLUGIN_HANDLER(ChartMouseUp);
QRV_PLUGIN_HANDLER(ChartSetUpMenus);
QRV_PLUGIN_HANDLER(ChartMenuCommand);

}  // namespace qrvchart
