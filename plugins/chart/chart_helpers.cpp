// plugins/chart/chart_helpers.cpp: the helpers the chart's drawing, data and
// properties share through the host: text styles in the port, widths, the
// hilite test, cells read as numbers, and text inside data blocks.
#include <cstring>

#include "plugins/chart/chart_object.h"

namespace qrvchart {
namespace {

// The host fills this through a raw address in TextLineHeight, so the order and 16-bit width of
// the fields are the layout shared with it.
struct FontMetricsRecord {
    int16_t ascent;
    int16_t descent;
    int16_t widest;
    int16_t leading;
};

// The returned function keeps just the object and measures with whatever font the port holds at
// the time of the call, so the text style has to be applied before it runs.
MeasureText PortMeasure(intptr_t object) {
    return [object](const char* text, int32_t count) {
        return static_cast<int32_t>(PluginCall(object, kHostMeasureTextRun, 0, Unit(text), 0, count));
    };
}

}  // namespace

// The port keeps this style after the return; TextLineHeight and CutDecimalsToFit rely on that
// when they measure.
void ApplyTextStyle(intptr_t object, const ChartTextStyle& style, int16_t backColor) {
    const ChartTextStyle applied = style;  // the style may live in a block that moves
    PluginCall(object, kHostSetColorIndexes, 0, backColor, applied.color);
    PluginCall(object, kHostSetPortFontSize, 0, applied.size);
    PluginCall(object, kHostSetPortFontNumber, 0, applied.font);
    PluginCall(object, kHostSetPortFontFace, 0, applied.style);
}

// Applies the style first because the metrics come from the port. Ascent 9, descent 3 and leading
// 2 give 14.
int32_t TextLineHeight(intptr_t object, const ChartTextStyle& style) {
    ApplyTextStyle(object, style, FieldsOf(object)->settings[kBackColor]);
    FontMetricsRecord metrics{};
    PluginCall(object, kHostGetFontMetrics, Unit(&metrics));
    return metrics.ascent + metrics.descent + metrics.leading;
}

// Sets no style of its own, unlike CutDecimalsToFit, so the caller must have applied the one it
// will draw with.
int32_t FitChars(intptr_t object, int32_t limit, const char* text) {
    return FitChars(limit, text, PortMeasure(object));
}

void CutDecimalsToFit(intptr_t object, char* text, int32_t limit, const ChartTextStyle& style) {
    ApplyTextStyle(object, style, FieldsOf(object)->settings[kBackColor]);
    CutDecimalsToFit(text, limit, PortMeasure(object));
}

void DrawLine(intptr_t object, int16_t fromH, int16_t fromV, int16_t toH, int16_t toV) {
    PluginCall(object, kHostMovePenTo, 0, fromH, fromV);
    PluginCall(object, kHostDrawLineTo, 0, toH, toV);
}

bool IsElementHilited(intptr_t object, int32_t row, int32_t column) {
    const uint8_t* settings = FieldsOf(object)->settings;
    return IsElementHilited(settings + kHiliteBits, settings[kChartStyle], row, column);
}

bool CellNumberValue(intptr_t object, HostHandle text, double* out) {
    const int32_t size = HandleSize(object, text);
    // An empty cell counts as no number, and out is left as it was.
    if (size <= 0) return false;
    return CellTextNumber(reinterpret_cast<const char*>(HandleBytes(text)), static_cast<size_t>(size), out);
}

int32_t FindLineEnd(intptr_t object, HostHandle data, int32_t start, int32_t* blanks, int32_t end) {
    // The scan stays inside the block whatever end the caller gives.
    const int32_t size = HandleSize(object, data);
    if (end > size) end = size;
    // A start outside the block returns the clamped end without writing blanks.
    if (start < 0 || start >= end) return end;
    return FindLineEnd(HandleBytes(data), start, blanks, end);
}

// Succeeds when a terminator lies inside the block and the text fits with it: four characters need
// a room of 5. On failure the destination is untouched.
bool ReadCStringAt(intptr_t object, char* destination, size_t room, HostHandle data, int32_t offset) {
    const int32_t size = HandleSize(object, data);
    if (room == 0 || offset < 0 || offset >= size) return false;
    const auto* bytes = HandleBytes(data) + offset;
    const void* end = std::memchr(bytes, 0, static_cast<size_t>(size - offset));
    if (end == nullptr) return false;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - bytes);
    if (length + 1 > room) return false;
    PluginCall(object, kHostMoveBytes, Unit(bytes), Unit(destination), static_cast<intptr_t>(length + 1));
    return true;
}

bool WriteCStringAt(intptr_t object, HostHandle data, int32_t offset, const char* text) {
    const size_t length = std::strlen(text);
    // The span asked for includes the terminator, so "abc" needs four bytes; a null answer returns
    // before anything is copied.
    uint8_t* at = BytesInBlock(object, data, offset, static_cast<intptr_t>(length + 1));
    if (at == nullptr) return false;
    PluginCall(object, kHostMoveBytes, Unit(text), Unit(at), static_cast<intptr_t>(length + 1));
    return true;
}

}  // namespace qrvchart
