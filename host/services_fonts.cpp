// host/services_fonts.cpp: font metrics and line heights for plug-ins.
#include "graphics/ports/device_mapping.h"
#include "graphics/fonts/fonts.h"
#include "graphics/ports/port.h"
#include "host/host_services_internal.h"

namespace {

// The record a plug-in passes: ascent, descent, widest character, leading.
struct FontMetricsRecord {
    int16_t ascent;
    int16_t descent;
    int16_t widest;
    int16_t leading;
};

void Store(const PortFontMetrics& metrics, HostUnit out) {
    *UnitPointer<FontMetricsRecord>(out) =
        FontMetricsRecord{metrics.ascent, metrics.descent, metrics.widMax, metrics.leading};
}

HostUnit GetFontMetricsSlot(HostUnit out) {
    PortFontMetrics metrics{};
    GetPortFontMetrics(&metrics);
    Store(metrics, out);
    return 0;
}

// The port's own text settings are put back, so the next text drawn keeps
// the plug-in's font. Without a port every value is 0.
PortFontMetrics MetricsFor(int16_t fontNumber, int16_t face, int16_t size) {
    PortFontMetrics metrics{};
    GraphicsPort* port = CurrentPort();
    if (port == nullptr) return metrics;
    const int16_t savedFont = port->textFont;
    const int16_t savedFace = port->textFace;
    const int16_t savedSize = port->textSize;
    SetPortFontNumber(0, fontNumber);
    SetPortFontFace(0, face);
    SetPortFontSize(0, size);
    GetPortFontMetrics(&metrics);
    SetPortFontNumber(0, savedFont);
    SetPortFontFace(0, savedFace);
    SetPortFontSize(0, savedSize);
    return metrics;
}

HostUnit GetFontMetricsForSlot(HostUnit fontNumber, HostUnit size, HostUnit face, HostUnit out) {
    Store(MetricsFor(Unit16(fontNumber), Unit16(face), Unit16(size)), out);
    return 0;
}

// Ascent, descent and leading of the font in the current port.
HostUnit PlgrFontLineHeight(HostUnit fontNumber, HostUnit face, HostUnit size) {
    const PortFontMetrics metrics = MetricsFor(Unit16(fontNumber), Unit16(face), Unit16(size));
    return static_cast<int16_t>(metrics.ascent + metrics.descent + metrics.leading);
}

}  // namespace

void FillFontSlots(HostInterfaceTable* table) {
    FillSlot(table, kHostGetFontMetrics, GetFontMetricsSlot);
    FillSlot(table, kHostGetFontMetricsFor, GetFontMetricsForSlot);
}

void FillPlgrFontEntries(ServiceSuite* suite) { SetSuiteEntry(suite, kPlgrFontLineHeight, PlgrFontLineHeight); }
