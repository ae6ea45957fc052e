// plugins/chart/chart_object_class.cpp: the chart's life: its defaults, what
// it frees, its class number and contents kind.
#include <cstring>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

// Sets a new chart up with a grid, default colours and a first rectangle, and gives its blocks
// back at the end. Drawing picks the routine by the chart style setting, then resets the port and
// adds the edit outline. State is reached through FieldsOf, whose pointer goes stale when a host
// call moves the object's block, so values are copied to locals or the pointer is fetched again.
// The host's card object gets init before the chart's own work and dispose after it.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

// Top, left, bottom, right, as the host passes rectangles.
struct ChartRect {
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
};

constexpr uint8_t kDefaultPattern = 12;
constexpr uint8_t kNoColor = 255;

// Both tables are indexed by TextStyleIndex, so the fourth entry is the chart's name: colour 0 at
// size 14, while the values get size 8 and the rest size 10.
constexpr uint8_t kStyleColors[kTextStyleCount] = {255, 255, 255, 0, 255, 255};
constexpr uint8_t kStyleSizes[kTextStyleCount] = {10, 10, 10, 14, 8, 10};

// Clears each slot before its handle is freed, so the array holds no freed handle; empty slots are
// passed on as 0.
void FreeNames(intptr_t object, HostHandle* names, int count) {
    for (int k = 0; k < count; ++k) {
        const HostHandle handle = names[k];
        names[k] = 0;
        FreeHandle(object, handle);
    }
}

}  // namespace

QRV_PLUGIN_HANDLER(ChartInit) {
    const intptr_t object = Self(receiver);
    SendToCardObject(object, msgInit);
    // Everything the host is asked for comes first: the block may move.
    const auto grid = CellCall(object, kCellNewTableEntry, 0);
    const auto font = static_cast<uint16_t>(PluginCall(object, kHostApplicationFontNumber, 0));
    const int16_t darkGray = NearestColorIndex(object, ColorRgb{0x4000, 0x4000, 0x4000});
    const int16_t midGray = NearestColorIndex(object, ColorRgb{0x8000, 0x8000, 0x8000});
    uint8_t fore[kSeriesColorPairs];
    uint8_t back[kSeriesColorPairs];
    for (int k = 0; k < kSeriesColorPairs; ++k) {
        const SeriesColorCodes codes = SeriesColorCodesOf(k);
        fore[k] = static_cast<uint8_t>(ChartColorIndex(object, codes.fore));
        back[k] = static_cast<uint8_t>(ChartColorIndex(object, codes.back));
    }

    ChartFields* fields = FieldsOf(object);
    // Wipes the fields whole, so the grid and the defaults must be stored after this line; a grid
    // stored earlier would be lost.
    std::memset(fields, 0, sizeof *fields);
    DefaultSettings(fields->settings);
    fields->dataGrid = grid;
    fields->streamVersion = kStreamVersion;
    std::memset(fields->elementColors, kNoColor, sizeof fields->elementColors);
    fields->elementColors[kChartShadowColor] = static_cast<uint8_t>(darkGray);
    fields->elementColors[kHgridColor] = static_cast<uint8_t>(midGray);
    fields->elementColors[kVgridColor] = static_cast<uint8_t>(midGray);
    fields->elementColors[kPlotareaColor] = 0;
    // The pairs repeat over all 256 series: series kSeriesColorPairs takes pair 0 again, the next
    // one pair 1.
    for (int k = 0; k < kSeriesCount; ++k) {
        fields->seriesForeColors[k] = fore[k % kSeriesColorPairs];
        fields->seriesBackColors[k] = back[k % kSeriesColorPairs];
    }
    fields->plotAreaBackColor = kNoColor;
    fields->nameBackColor = kNoColor;
    for (int k = 0; k < kTextStyleCount; ++k) {
        fields->textStyles[k] = ChartTextStyle{kStyleColors[k], kStyleSizes[k], font, 0};
    }
    std::memset(fields->seriesPatterns, kDefaultPattern, sizeof fields->seriesPatterns);
    fields->plotAreaPattern = kDefaultPattern;
    fields->drawMode = kDrawModeDraw;

    ChartRect rect{};
    PluginSuiteCall(object, kHostPlgrSuite, kPlgrRectSet, Unit(&rect), 0, 0, kChartWidth, kChartHeight);
    Send(object, msgSetRect, Unit(&rect));
    return 0;
}

QRV_PLUGIN_HANDLER(ChartDispose) {
    const intptr_t object = Self(receiver);
    ChartFields* fields = FieldsOf(object);
    const HostHandle cached = fields->cachedContents;
    const intptr_t grid = fields->dataGrid;
    // Both fields are zeroed before anything is freed, so a call made during the frees finds 0 and
    // not a dead handle.
    fields->cachedContents = 0;
    fields->dataGrid = 0;
    FreeHandle(object, cached);
    if (grid != 0) CellCall(object, kCellDisposeTableEntry, grid);
    FreeValueLabelCache(object);
    // Room for 100 + 50 + 50 = 200 handles. FreeNames works on this copy because a pointer into
    // the fields would go stale if a free moved the block.
    HostHandle names[kRowNameCount + 2 * kColumnNameCount];
    fields = FieldsOf(object);
    std::memcpy(names, fields->rowNames, sizeof fields->rowNames);
    std::memcpy(names + kRowNameCount, fields->colNames, sizeof fields->colNames);
    std::memcpy(names + kRowNameCount + kColumnNameCount, fields->colInfos, sizeof fields->colInfos);
    std::memset(fields->rowNames, 0, sizeof fields->rowNames);
    std::memset(fields->colNames, 0, sizeof fields->colNames);
    std::memset(fields->colInfos, 0, sizeof fields->colInfos);
    FreeNames(object, names, kRowNameCount + 2 * kColumnNameCount);
    // Comes last, since the fields lie in the object's own instance block, which must outlive the
    // frees above.
    return SendToCardObject(object, msgDispose);
}

QRV_PLUGIN_HANDLER(ChartGetClassNumber) { return kChartStringList; }

// A container whose contents are the grid's text and whose chunks are
// element references.
QRV_PLUGIN_HANDLER(ChartGetContentsKind) {
    if (a1 != 0) *reinterpret_cast<int16_t*>(a1) = 2;
    if (a2 != 0) *reinterpret_cast<int32_t*>(a2) = 1;
    return 1;
}

// A style setting other than these three draws nothing and still answers 1.
intptr_t DrawChartStyle(intptr_t object, const ChartBox* update) {
    switch (FieldsOf(object)->settings[kChartStyle]) {
    case kBarChart: return DrawBarChart(object, update);
    case kLineChart: return DrawLineChart(object, update);
    case kPieChart: return DrawPieChart(object, update);
    default: return 1;
    }
}

// The update area comes as the address of its rectangle; null draws it all.
QRV_PLUGIN_HANDLER(ChartDraw) {
    const intptr_t object = Self(receiver);
    const auto* update = reinterpret_cast<const ChartBox*>(a1);
    ChartBox area{};
    // Copied before any host call, so the drawing does not rely on the caller's rectangle staying
    // put.
    if (update != nullptr) area = *update;
    if (Send(object, msgGetVisible) != 0) {
        FieldsOf(object)->drawMode = kDrawModeDraw;
        DrawChartStyle(object, update != nullptr ? &area : nullptr);
    }
    PluginCall(object, kHostResetColors, 0);
    ResetPen(object);
    // Stands outside the visibility test, so a hidden chart still shows its outline in edit mode.
    if (Send(object, msgGetEditMode) != 0) {
        ChartRect rect{};
        Send(object, msgGetRect, Unit(&rect));
        DrawEditOutline(object, ChartBox{rect.top, rect.left, rect.bottom, rect.right}, kEditOutlinePattern);
    }
    FieldsOf(object)->drawMode = kDrawModeDraw;
    return 0;
}

QRV_PLUGIN_HANDLER(ChartPassToCardObject) {
    return SendToCardObject(Self(receiver), selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

}  // namespace qrvchart
