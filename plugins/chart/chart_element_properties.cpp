// plugins/chart/chart_element_properties.cpp: properties of a chart's parts
// named by an element reference (the foreColor of line 2, the visible of
// the legend, the hilite of bar 3,2, the location of cell 2,1). Only the
// first link of the reference counts; other atoms go to the card object.
#include <algorithm>
#include <cstring>
#include <string>

#include "plugins/chart/chart_drawing.h"

namespace qrvchart {
namespace {

// Gets and sets properties of single chart parts for scripts. Both handlers pass properties that
// aren't an element's to the card object, then take the first link and its keyword and enter one
// switch on the property. Small lookups turn the keyword into a colour index, a text style, a
// settings offset or a name table, and a keyword without one raises an error. Values live either
// in the chart's fields or in its settings block, and the setter announces a change according to
// which of the two it wrote. Errors are raised instead of returned, so later steps rely on a raise
// not coming back.
intptr_t Self(void* receiver) { return reinterpret_cast<intptr_t>(receiver); }

constexpr int32_t kMostSeries = 256;
constexpr int32_t kMostLines = 50;
// 256 bytes of 8 flags, the size of the hilite run in the settings.
constexpr int32_t kMostHiliteElements = 2048;
// With kMostGridColumns bars to a row, this many rows must stay within the hilite flags.
constexpr int32_t kMostBarRows = 40;
constexpr int32_t kMostPattern = 40;

// Decides what is handled here and what goes to the card object. A property added here also needs
// a case in the getter and the setter, or their default branch will treat it as a location.
bool IsElementProperty(int property) {
    switch (property) {
    case kPropForeColor:
    case kPropBackColor:
    case kPropTextColor:
    case kPropTextSize:
    case kPropTextFont:
    case kPropTextStyle:
    case kPropLineSize:
    case kPropVisible:
    case kPropHilite:
    case kPropName:
    case kPropInfo:
    case kPropPattern:
    case kPropLocation:
    case kPropLoc: return true;
    default: return false;
    }
}

// rowLabels and colLabels name the axis or legend that shows them; line,
// wedge and bargroup are series.
int NormalizeElementKeyword(intptr_t object, int keyword) {
    // The style decides where row labels appear: a pie shows them in its legend, the other styles
    // on the x axis. A bar is not folded into the series, so colours and patterns don't accept it.
    const bool pie = Settings(object)[kChartStyle] == kPieChart;
    switch (keyword) {
    case kKeyRowLabels: return pie ? kKeyLegend : kKeyXaxis;
    case kKeyColLabels:
        if (pie) RaiseChartError(object, kChartErrorNoColumnLabels);
        return kKeyLegend;
    case kKeyLine:
    case kKeyWedge:
    case kKeyBargroup: return kKeyElement;
    default: return keyword;
    }
}

// An index into elementColors, or -1 for a part without a colour there; 0 can't serve as "none"
// because it may be a real index.
int ElementColorOf(int keyword) {
    switch (keyword) {
    case kKeyPlotborder: return kPlotborderColor;
    case kKeyBaseline: return kBaselineColor;
    case kKeyOutlines: return kOutlinesColor;
    case kKeyChartShadow: return kChartShadowColor;
    case kKeyHgrid: return kHgridColor;
    case kKeyVgrid: return kVgridColor;
    case kKeyPlotarea: return kPlotareaColor;
    case kKeyLinepoints:
    case kKeyPoints: return kLinepointsColor;
    case kKeyTickmarks: return kTickmarksColor;
    default: return -1;
    }
}

// Expects a normalized keyword, so that rowLabels and colLabels reach the style of the axis or
// legend that shows them.
int TextStyleOf(int keyword) {
    switch (keyword) {
    case kKeyXaxis: return kXLabelStyle;
    case kKeyYaxis: return kYLabelStyle;
    case kKeyLegend: return kLegendStyle;
    case kKeyLabel: return kNameStyle;
    case kKeyValues: return kValueStyle;
    default: return -1;
    }
}

// Settings offsets; 0 for none.
size_t LineSizeOf(int keyword) {
    // A line is missing here because its size is kept per line, at kSeriesLineSizes; the getter
    // and setter handle it before asking.
    switch (keyword) {
    case kKeyPlotborder: return kPlotBorderLineSize;
    case kKeyBaseline: return kBaselineLineSize;
    case kKeyHgrid: return kHgridLineSize;
    case kKeyVgrid: return kVgridLineSize;
    case kKeyOutlines: return kOutlinesLineSize;
    case kKeyTickmarks: return kTickmarksLineSize;
    default: return 0;
    }
}
// Callers pass the keyword as written, so rowLabels has no visible property while xaxis does. The
// keywords linepoints and points share one flag.
size_t ShowFlagOf(int keyword) {
    switch (keyword) {
    case kKeyLegend: return kShowLegend;
    case kKeyHgrid: return kShowHgrid;
    case kKeyVgrid: return kShowVgrid;
    case kKeyValues: return kShowValues;
    case kKeyLinepoints:
    case kKeyPoints: return kShowPoints;
    case kKeyPlotborder: return kShowPlotBorder;
    case kKeyBaseline: return kShowBaseline;
    case kKeyXaxis: return kShowXaxis;
    case kKeyYaxis: return kShowYaxis;
    case kKeyTickmarks: return kShowTickmarks;
    case kKeyPlotarea: return kShowPlotArea;
    default: return 0;
    }
}

// A getter's single index from 1 to most, or error 4.
int32_t SingleIndex(intptr_t object, const ChunkLink& link, int32_t most) {
    // Callers subtract 1 and index an array with the result without looking again, so this is the
    // bounds check for those reads.
    if (link.first != link.last || link.first < 1 || link.first > most) RaiseScriptError(object, kErrorBadChunk);
    return link.first;
}
// A setter's range, in order, from 1 to most, or error 4.
struct IndexRange {
    int32_t low;
    int32_t high;
};
// Either order is accepted: 5 to 2 becomes 2 to 5. After sorting, checking the low end against 1
// and the high end against most covers both.
IndexRange OrderedRange(intptr_t object, int32_t a, int32_t b, int32_t most) {
    const IndexRange range{std::min(a, b), std::max(a, b)};
    if (range.low < 1 || range.high > most) RaiseScriptError(object, kErrorBadChunk);
    return range;
}

// The hilite element index of a line, wedge or bar, after its chart style
// is checked.
void RequireStyle(intptr_t object, int keyword) {
    const uint8_t style = Settings(object)[kChartStyle];
    if (keyword == kKeyLine && style != kLineChart) RaiseChartError(object, kChartErrorNotLineStyle);
    if (keyword == kKeyWedge && style != kPieChart) RaiseChartError(object, kChartErrorNotPieStyle);
    if (keyword == kKeyBar && style != kBarChart) RaiseChartError(object, kChartErrorNotBarStyle);
}
// Bars are numbered row by row from 0: row 3, column 2 is 2 * kMostGridColumns + 1. ElementIndex
// in the colour code packs 50 bars to a row, and the two must agree or a bar set here would be
// looked up at another flag.
int32_t BarElement(intptr_t object, int32_t row, int32_t column) {
    if (row < 1 || row > kMostBarRows || column < 1 || column > kMostGridColumns) {
        // Without the column check a column past the end of a row would land on a bar of the next
        // row.
        RaiseScriptError(object, kErrorBadChunk);
    }
    return (row - 1) * kMostGridColumns + (column - 1);
}
bool HiliteBit(intptr_t object, int32_t k) {
    // Flag 700 is bit 2 of byte 188, since 700 = 2 * 256 + 188.
    return (Settings(object)[kHiliteBits + k % 256] >> (k / 256) & 1) != 0;
}
// Changes one bit and leaves the other seven, which belong to elements 256 apart.
bool SetHiliteBit(intptr_t object, int32_t k, bool on) {
    uint8_t& byte = Settings(object)[kHiliteBits + k % 256];
    const auto bit = static_cast<uint8_t>(1u << (k / 256));
    const uint8_t old = byte;
    byte = on ? static_cast<uint8_t>(byte | bit) : static_cast<uint8_t>(byte & ~bit);
    return byte != old;
}

// A value that doesn't read as true or false raises, so callers can use the result directly.
bool ValueBoolean(intptr_t object, intptr_t value) {
    uint8_t truth = 0;
    if (PluginCall(object, kHostGetValueBoolean, value, Unit(&truth)) == 0) RaiseScriptError(object, kErrorBooleanNeeded);
    return truth != 0;
}
int32_t ValueIntegerOrRaise(intptr_t object, intptr_t value) {
    int32_t number = 0;
    if (!ValueInteger(object, value, &number)) RaiseScriptError(object, kErrorNumberNeeded);
    return number;
}

// The name or info table of a keyword; null for another keyword.
HostHandle* NamesOf(intptr_t object, int property, int keyword, int32_t* count) {
    // The result points into the chart's fields. Callers ask for it again at each use instead of
    // holding it across other calls. On null the count is not written, which is why they start it
    // at 0.
    ChartFields* f = FieldsOf(object);
    // Rows have names but no infos; columns have both.
    if (property == kPropName && keyword == kKeyRow) {
        *count = kRowNameCount;
        return f->rowNames;
    }
    if (keyword == kKeyCol || keyword == kKeyColumn) {
        *count = kColumnNameCount;
        return property == kPropName ? f->colNames : f->colInfos;
    }
    return nullptr;
}

// Gives the names in the order asked for, one to a line: 3 to 1 gives names 3, 2 and 1.
std::string NamesText(intptr_t object, int property, int keyword, const ChunkLink& link) {
    int32_t count = 0;
    NamesOf(object, property, keyword, &count);
    if (link.first < 1 || link.first > count || link.last < 1 || link.last > count) {
        RaiseScriptError(object, kErrorBadChunk);
    }
    const int32_t step = link.first <= link.last ? 1 : -1;
    std::string text;
    // The end test sits after the append, so the last name is included and no return follows it.
    // Since step points toward link.last, the loop is sure to meet it.
    for (int32_t k = link.first;; k += step) {
        text += NameText(object, NamesOf(object, property, keyword, &count)[k - 1]);
        if (k == link.last) break;
        text += '\r';
    }
    return text;
}

// Gives one line of the text to each name from the low index up, even when the reference runs
// backward. Lines beyond the range are ignored.
void SetNames(intptr_t object, int property, int keyword, const ChunkLink& link, const std::string& text) {
    int32_t count = 0;
    NamesOf(object, property, keyword, &count);
    int32_t low = std::min(link.first, link.last);
    int32_t high = std::max(link.first, link.last);
    // Row names past the table are dropped without an error as long as the range starts inside it;
    // columns past theirs raise.
    if (property == kPropName && keyword == kKeyRow && high > count) high = count;
    if (low < 1 || high > count) RaiseScriptError(object, kErrorBadChunk);
    bool changed = false;
    size_t at = 0;
    for (int32_t k = low; k <= high; ++k) {
        std::string line;
        // Past the end of the text the line stays empty and clears its name: "Jan", return, "Feb"
        // put into rows 1 to 3 removes the name of row 3. A position equal to the size is still a
        // line, the empty one after a final return.
        if (at <= text.size()) {
            size_t end = text.find('\r', at);
            if (end == std::string::npos) end = text.size();
            line = text.substr(at, end - at);
            at = end + 1;
        }
        // Cut before the comparison, so setting the same overlong name twice counts as no change.
        if (line.size() > kNameLineLimit) line.resize(kNameLineLimit);
        const HostHandle old = NamesOf(object, property, keyword, &count)[k - 1];
        if (line == NameText(object, old) && (old != 0 || line.empty())) continue;
        // An empty name is stored as 0 with no handle, and the count of row names below depends on
        // that.
        HostHandle name = 0;
        if (!line.empty()) {
            name = NewNameHandle(object, line.data(), line.size());
            // Raised while the slot still holds the old handle, so this name survives the failure.
            if (name == 0) RaiseChartError(object, kChartErrorPropertyFailed);
        }
        // The slot gets its new handle before the old one is freed, so it never refers to freed
        // memory.
        NamesOf(object, property, keyword, &count)[k - 1] = name;
        FreeHandle(object, old);
        changed = true;
    }
    if (!changed) return;
    Send(object, msgSetDataChanged, 1);
    PostRedraw(object);
    if (property != kPropName || keyword != kKeyRow) return;
    // The settings keep the number of the last row that has a name, gaps included: names in rows 1
    // and 4 give 4. Column names have no such byte.
    uint8_t last = 0;
    for (int k = 0; k < kRowNameCount; ++k) {
        if (FieldsOf(object)->rowNames[k] != 0) last = static_cast<uint8_t>(k + 1);
    }
    // Written and announced only when the number differs, since renaming a row that already had a
    // name leaves it the same.
    if (Settings(object)[kRowNameCountByte] != last) {
        Settings(object)[kRowNameCountByte] = last;
        PartChanged(object);
    }
}

std::string FontName(intptr_t object, uint16_t font) {
    // The host writes a length byte and then up to 255 characters. Zeroed first, so the name is
    // empty if nothing is written.
    uint8_t name[256] = {0};
    PluginCall(object, kHostFontNameFromNumber, 0, font, Unit(name));
    return std::string(reinterpret_cast<const char*>(name + 1), name[0]);
}

// The cell's element as drawn, found by the chart style's locate step.
std::string Location(intptr_t object, const ChunkLink& link) {
    const intptr_t grid = FieldsOf(object)->dataGrid;
    // Without a grid both counts are 0, so the check below refuses any cell.
    const int32_t rows = grid == 0 ? 0 : static_cast<int32_t>(CellCall(object, kCellCountRowsEntry, grid));
    const int32_t columns = grid == 0 ? 0 : static_cast<int32_t>(CellCall(object, kCellCountColumnsEntry, grid));
    if (link.first != link.last || link.first2 != link.last2 || link.first < 1 || link.first > rows ||
        link.first2 < 1 || link.first2 > columns) {
        RaiseScriptError(object, kErrorBadChunk);
    }
    ChartFields* f = FieldsOf(object);
    // Runs the drawing routine as a query: the mode makes it locate an element, and the answer
    // comes back in hitText.
    f->drawMode = kDrawModeLocate;
    // The hit point takes the column first and the row second, the reverse of the reference's
    // order.
    f->hitPoint[0] = static_cast<int16_t>(link.first2);
    f->hitPoint[1] = static_cast<int16_t>(link.first);
    DrawChartStyle(object, nullptr);
    // Put back at once, or the next redraw would run as another query.
    FieldsOf(object)->drawMode = kDrawModeDraw;
    return FieldsOf(object)->hitText;
}

// Each case gives one result or raises. The index and keyword checks come before the read they
// protect.
void GetElementProperty(intptr_t object, int property, int keyword, const ChunkLink& link) {
    const ChartFields* f = FieldsOf(object);
    switch (property) {
    case kPropForeColor:
    case kPropBackColor: {
        const int key = NormalizeElementKeyword(object, keyword);
        // Read again after the normalizing call, so the pointer used below is a fresh one.
        f = FieldsOf(object);
        if (key == kKeyElement) {
            const int32_t s = SingleIndex(object, link, kMostSeries);
            // Series are numbered from 1 in a script and from 0 in the arrays.
            ResultInteger(object, (property == kPropForeColor ? f->seriesForeColors : f->seriesBackColors)[s - 1]);
        } else if (property == kPropForeColor && ElementColorOf(key) >= 0) {
            // The parts in elementColors have a foreColor alone; a backColor exists for the
            // series, the label and the plot area.
            ResultInteger(object, f->elementColors[ElementColorOf(key)]);
        } else if (property == kPropBackColor && key == kKeyLabel) {
            ResultInteger(object, f->nameBackColor);
        } else if (property == kPropBackColor && key == kKeyPlotarea) {
            ResultInteger(object, f->plotAreaBackColor);
        } else {
            RaiseScriptError(object, kErrorUnknownChunk);
        }
        return;
    }
    case kPropTextColor:
    case kPropTextSize:
    case kPropTextFont:
    case kPropTextStyle: {
        const int which = TextStyleOf(NormalizeElementKeyword(object, keyword));
        if (which < 0) RaiseScriptError(object, kErrorUnknownChunk);
        // A copy, so that the calls below don't depend on a pointer into the fields.
        const ChartTextStyle style = FieldsOf(object)->textStyles[which];
        if (property == kPropTextColor) ResultInteger(object, style.color);
        if (property == kPropTextSize) ResultInteger(object, style.size);
        if (property == kPropTextFont) ResultText(object, FontName(object, style.font));
        if (property == kPropTextStyle) ResultText(object, StyleBitsToText(style.style));
        return;
    }
    case kPropLineSize:
        // The keyword is not normalized here, so a wedge or bargroup has no line size though it
        // has a series colour.
        if (keyword == kKeyLine) {
            const int32_t line = SingleIndex(object, link, kMostLines);
            ResultInteger(object, Settings(object)[kSeriesLineSizes + line - 1]);
        } else if (LineSizeOf(keyword) != 0) {
            ResultInteger(object, Settings(object)[LineSizeOf(keyword)]);
        } else {
            RaiseScriptError(object, kErrorUnknownChunk);
        }
        return;
    case kPropVisible:
        if (ShowFlagOf(keyword) == 0) RaiseScriptError(object, kErrorUnknownChunk);
        ResultBoolean(object, Settings(object)[ShowFlagOf(keyword)] != 0);
        return;
    case kPropHilite: {
        if (keyword != kKeyLine && keyword != kKeyWedge && keyword != kKeyBar) RaiseScriptError(object, kErrorUnknownChunk);
        RequireStyle(object, keyword);
        int32_t k;
        if (keyword == kKeyBar) {
            // A bar has two indexes, and both must name a single one; the range limits are left to
            // BarElement.
            if (link.first != link.last || link.first2 != link.last2) RaiseScriptError(object, kErrorBadChunk);
            k = BarElement(object, link.first, link.first2);
        } else {
            k = SingleIndex(object, link, kMostHiliteElements) - 1;
        }
        ResultBoolean(object, HiliteBit(object, k));
        return;
    }
    case kPropName:
    case kPropInfo: {
        int32_t count = 0;
        // Asked just to see whether the keyword has a table; NamesText checks the indexes against
        // its count.
        if (NamesOf(object, property, keyword, &count) == nullptr) RaiseScriptError(object, kErrorUnknownChunk);
        ResultText(object, NamesText(object, property, keyword, link));
        return;
    }
    case kPropPattern: {
        const int key = NormalizeElementKeyword(object, keyword);
        if (key == kKeyElement) {
            const int32_t s = SingleIndex(object, link, kMostSeries);
            ResultInteger(object, FieldsOf(object)->seriesPatterns[s - 1]);
        } else if (key == kKeyPlotarea) {
            ResultInteger(object, FieldsOf(object)->plotAreaPattern);
        } else {
            RaiseScriptError(object, kErrorUnknownChunk);
        }
        return;
    }
    // The properties are filtered before this switch, so what is left is the two spellings of
    // location.
    default:  // location, loc
        if (keyword != kKeyCell) RaiseScriptError(object, kErrorUnknownChunk);
        ResultText(object, Location(object, link));
        return;
    }
}

// Sets one text style's field as the object property sets all six.
bool SetTextStyleField(intptr_t object, int property, int which, intptr_t value) {
    switch (property) {
    case kPropTextColor: {
        // The colour is worked out before the reference to the style is taken, so the reference
        // isn't held across that call. The cases below keep the same order.
        const uint8_t color = ColorIndexOf(object, value);
        ChartTextStyle& style = FieldsOf(object)->textStyles[which];
        const bool changed = style.color != color;
        style.color = color;
        return changed;
    }
    case kPropTextSize: {
        const auto size = static_cast<uint8_t>(ValueIntegerOrRaise(object, value));
        ChartTextStyle& style = FieldsOf(object)->textStyles[which];
        const bool changed = style.size != size;
        style.size = size;
        return changed;
    }
    case kPropTextFont: {
        if (!IsText(object, value)) RaiseChartError(object, kChartErrorTextNeeded);
        std::string name = ValueText(object, value);
        // The length has to fit in the one byte in front of the characters.
        if (name.size() > 255) name.resize(255);
        uint8_t pascal[256];
        pascal[0] = static_cast<uint8_t>(name.size());
        std::memcpy(pascal + 1, name.data(), name.size());
        // Stays 0 if the host writes no number for the name.
        uint16_t font = 0;
        PluginCall(object, kHostFontNumberFromName, 0, Unit(pascal), Unit(&font));
        ChartTextStyle& style = FieldsOf(object)->textStyles[which];
        const bool changed = style.font != font;
        style.font = font;
        return changed;
    }
    default: {  // textStyle
        if (!IsText(object, value)) RaiseChartError(object, kChartErrorTextNeeded);
        const int bits = ParseTextStyleList(ValueText(object, value));
        // Raised before the style is touched, so a list that can't be read leaves the old style in
        // place.
        if (bits < 0) RaiseScriptError(object, kErrorStyleNeeded);
        ChartTextStyle& style = FieldsOf(object)->textStyles[which];
        const bool changed = style.style != bits;
        style.style = static_cast<uint8_t>(bits);
        return changed;
    }
    }
}

// Reports whether the byte differed, which lets the setter skip its notice when a script sets the
// value already there.
bool SetByte(uint8_t& at, uint8_t value) {
    const bool changed = at != value;
    at = value;
    return changed;
}

// Changes to the chart's fields, such as colours, text styles and patterns, are announced with
// DataChanged; changes to the settings block, such as line sizes, visibility and hilites, with
// PartChanged. A new property should follow the store it writes to.
void SetElementProperty(intptr_t object, int property, int keyword, const ChunkLink& link, intptr_t value) {
    switch (property) {
    case kPropForeColor:
    case kPropBackColor: {
        const int key = NormalizeElementKeyword(object, keyword);
        bool changed = false;
        if (key == kKeyElement) {
            // The range is checked before the value is read, so a bad index is reported ahead of a
            // bad colour.
            const IndexRange range = OrderedRange(object, link.first, link.last, kMostSeries);
            const uint8_t color = ColorIndexOf(object, value);
            ChartFields* f = FieldsOf(object);
            uint8_t* colors = property == kPropForeColor ? f->seriesForeColors : f->seriesBackColors;
            // The |= runs SetByte for each series in the range; a short-circuiting || would stop
            // storing after the first change.
            for (int32_t s = range.low; s <= range.high; ++s) changed |= SetByte(colors[s - 1], color);
        } else if (property == kPropForeColor && ElementColorOf(key) >= 0) {
            const uint8_t color = ColorIndexOf(object, value);
            changed = SetByte(FieldsOf(object)->elementColors[ElementColorOf(key)], color);
        } else if (property == kPropBackColor && (key == kKeyLabel || key == kKeyPlotarea)) {
            const uint8_t color = ColorIndexOf(object, value);
            ChartFields* f = FieldsOf(object);
            // The choice is between the two fields themselves, so SetByte writes into the one
            // picked.
            changed = SetByte(key == kKeyLabel ? f->nameBackColor : f->plotAreaBackColor, color);
        } else {
            RaiseScriptError(object, kErrorUnknownChunk);
        }
        if (changed) DataChanged(object);
        return;
    }
    case kPropTextColor:
    case kPropTextSize:
    case kPropTextFont:
    case kPropTextStyle: {
        const int which = TextStyleOf(NormalizeElementKeyword(object, keyword));
        if (which < 0) RaiseScriptError(object, kErrorUnknownChunk);
        if (SetTextStyleField(object, property, which, value)) DataChanged(object);
        return;
    }
    case kPropLineSize: {
        bool changed = false;
        if (keyword == kKeyLine) {
            const IndexRange range = OrderedRange(object, link.first, link.last, kMostLines);
            const int32_t size = ValueIntegerOrRaise(object, value);
            // Only the first line of the range takes it.
            if (size >= 0 && size <= 255) {
                changed = SetByte(Settings(object)[kSeriesLineSizes + range.low - 1], static_cast<uint8_t>(size));
            }
        } else if (LineSizeOf(keyword) != 0) {
            const int32_t size = ValueIntegerOrRaise(object, value);
            if (size >= 0 && size <= 255) changed = SetByte(Settings(object)[LineSizeOf(keyword)], static_cast<uint8_t>(size));
        } else {
            RaiseScriptError(object, kErrorChunkNeeded);
        }
        if (changed) PartChanged(object);
        return;
    }
    case kPropVisible: {
        if (ShowFlagOf(keyword) == 0) RaiseScriptError(object, kErrorChunkNeeded);
        const bool on = ValueBoolean(object, value);
        // The test of the offset above has to come first: 0 stands for "no flag", and writing
        // there would hit the first byte of the settings.
        if (SetByte(Settings(object)[ShowFlagOf(keyword)], on ? 1 : 0)) PartChanged(object);
        return;
    }
    case kPropHilite: {
        if (keyword != kKeyLine && keyword != kKeyWedge && keyword != kKeyBar) RaiseScriptError(object, kErrorChunkNeeded);
        RequireStyle(object, keyword);
        int32_t from;
        int32_t to;
        if (keyword == kKeyBar) {
            // One run of elements from the first bar to the last, across row
            // ends.
            const int32_t a = BarElement(object, link.first, link.first2);
            // Bar 2,3 to bar 3,1 therefore covers row 2 from column 3 to its end and then the
            // first bar of row 3. Either end may come first.
            const int32_t b = BarElement(object, link.last, link.last2);
            from = std::min(a, b);
            to = std::max(a, b);
        } else {
            const IndexRange range = OrderedRange(object, link.first, link.last, kMostHiliteElements);
            from = range.low - 1;
            to = range.high - 1;
        }
        // Read before the loop, so a value that isn't true or false raises with no flag altered.
        const bool on = ValueBoolean(object, value);
        for (int32_t k = from; k <= to; ++k) SetHiliteBit(object, k, on);
        // Sent even if no flag differed, unlike the other settings changes here.
        PartChanged(object);
        return;
    }
    case kPropName:
    case kPropInfo: {
        int32_t count = 0;
        if (NamesOf(object, property, keyword, &count) == nullptr) RaiseScriptError(object, kErrorUnknownChunk);
        // Index checks, notices and the row-name count are left to SetNames.
        SetNames(object, property, keyword, link, ValueText(object, value));
        return;
    }
    case kPropPattern: {
        const int key = NormalizeElementKeyword(object, keyword);
        if (key != kKeyElement && key != kKeyPlotarea) RaiseScriptError(object, kErrorChunkNeeded);
        // Stays at zeros for the plot area, which has a single pattern and no index.
        IndexRange range{0, 0};
        if (key == kKeyElement) range = OrderedRange(object, link.first, link.last, kMostSeries);
        const int32_t pattern = ValueIntegerOrRaise(object, value);
        // Patterns run from 1 to 40, with a different error at each end: 0 is not positive, 41 is
        // too big. Both come before any write.
        if (pattern < 1) RaiseChartError(object, kChartErrorPatternNotPositive);
        if (pattern > kMostPattern) RaiseScriptError(object, kErrorNumberTooBig);
        bool changed = false;
        if (key == kKeyElement) {
            for (int32_t s = range.low; s <= range.high; ++s) {
                changed |= SetByte(FieldsOf(object)->seriesPatterns[s - 1], static_cast<uint8_t>(pattern));
            }
        } else {
            changed = SetByte(FieldsOf(object)->plotAreaPattern, static_cast<uint8_t>(pattern));
        }
        if (changed) DataChanged(object);
        return;
    }
    default:  // location, loc
        if (keyword != kKeyCell) RaiseScriptError(object, kErrorUnknownChunk);
        // A location follows from how the chart is drawn, so it can be read but not set. Another
        // keyword than cell gets the unknown-element error first.
        RaiseScriptError(object, kErrorCannotSet);
        return;
    }
}

// The first link and its keyword, after the checks both handlers make.
ChunkLink FirstLink(intptr_t object, intptr_t modifier, intptr_t chunkList, int* keyword) {
    // The low 16 bits are read as signed and must be negative: 0xFFFF is -1 and passes, while 0 or
    // 1 raises.
    if (static_cast<int16_t>(modifier) >= 0) RaiseScriptError(object, kErrorModifier);
    ChunkLink link{};
    if (ChunkListIsEmpty(object, chunkList) || !GetChunkLink(object, chunkList, 0, &link)) {
        RaiseScriptError(object, kErrorChunkNeeded);
    }
    *keyword = ElementKeywordOf(link.name);
    // An unknown name gives keyword -1, which matches none of the lookups and so ends in the error
    // of the property's own case.
    return link;
}

}  // namespace

// (atom, modifier, chunk list)
QRV_PLUGIN_HANDLER(ChartGetElementProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOf(a1);
    // Passed on with the selector and all arguments as they came, before the modifier or reference
    // is checked, so the card object applies its own rules to them.
    if (!IsElementProperty(property)) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    int keyword = -1;
    const ChunkLink link = FirstLink(object, a2, a3, &keyword);
    GetElementProperty(object, property, keyword, link);
    return 1;
}

// (atom, value, modifier, chunk list)
QRV_PLUGIN_HANDLER(ChartSetElementProperty) {
    const intptr_t object = Self(receiver);
    const int property = PropertyOf(a1);
    if (!IsElementProperty(property)) return SendToCardObject(object, selector, a1, a2, a3, a4, a5, a6, a7, a8);
    int keyword = -1;
    // The value sits between the atom and the modifier here, so the modifier and chunk list are
    // one place later than in the getter.
    const ChunkLink link = FirstLink(object, a3, a4, &keyword);
    SetElementProperty(object, property, keyword, link, a2);
    return 1;
}

}  // namespace qrvchart
