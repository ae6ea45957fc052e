// shell/printing/print_bands.cpp: printing an area of the open document's page in
// the bands a banding printer asks for. The printer hands out the bands in
// device units, NEXTBAND by NEXTBAND, until an empty one; the page is sent
// with the last band. A printer that does not band is drawn once, directly.
#include <algorithm>

#include "shell/printing/printing_internal.h"

namespace {

RECT ToRect(const CoordRect& rect) { return RECT{rect.left, rect.top, rect.right, rect.bottom}; }

CoordRect ToCoordRect(const RECT& rect) {
    return CoordRect{static_cast<int16_t>(rect.top), static_cast<int16_t>(rect.left), static_cast<int16_t>(rect.bottom),
                     static_cast<int16_t>(rect.right)};
}

// Scaling goes through the current port's device.
RECT ScaledThroughPort(PrintingPort* port, RECT rect, bool isToDevice) {
    GraphicsPort* previous = SwapCurrentPort(&port->port);
    if (isToDevice) {
        ScaleRectToDevice(port->port.dc, &rect);
    } else {
        ScaleRectToLogical(port->port.dc, &rect);
    }
    SetCurrentPort(previous);
    return rect;
}

}  // namespace

bool BeginPrintBands(const CoordRect& area) {
    PrintState& state = ThePrintState();
    PrintingPort* port = state.documentPort;
    if (port == nullptr) return false;
    state.portBeforeBands = CurrentPort();
    SetCurrentPort(&port->port);
    // The page at the port's origin, which the caller has placed.
    GraphicsPort& graphics = port->port;
    CoordRect page = state.page;
    RectOffset(&page, graphics.portRect.left, graphics.portRect.top);
    graphics.portRect = page;
    graphics.portBits.bounds = page;
    RegionFromRect(graphics.visRegion, page);
    PreparePrintingPort(port);

    RECT wanted = ScaledThroughPort(port, RECT{0, 0, area.right - area.left, area.bottom - area.top}, true);
    if (state.isPageStarted) {
        state.bandRect = ToCoordRect(wanted);
    } else {
        RECT corner = ScaledThroughPort(port, RECT{0, 0, area.right, area.bottom}, true);
        state.bandRect.bottom = static_cast<int16_t>(std::max<LONG>(state.bandRect.bottom, corner.bottom));
        state.bandRect.right = static_cast<int16_t>(std::max<LONG>(state.bandRect.right, corner.right));
    }
    state.isPageStarted = false;
    if (!state.doesPrinterBand) return false;
    BANDINFOSTRUCT info{TRUE, FALSE, ToRect(state.bandRect)};
    PrintEscape(port, static_cast<int32_t>(BANDINFO) << 16 | static_cast<int32_t>(sizeof info), &info, nullptr);
    state.isBanding = true;
    state.isLastBandEmpty = false;
    return true;
}

void NextPrintBand(CoordRect* band) {
    PrintState& state = ThePrintState();
    PrintingPort* port = state.documentPort;
    RECT next{0, 0, 0, 0};
    if (!state.isAborted && port != nullptr) {
        PreparePrintingPort(port);
        int16_t answer = PrintEscape(port, static_cast<int32_t>(NEXTBAND) << 16, nullptr, &next);
        if (answer < 0) {
            // The driver wrote no band. Unless the user's cancel made it
            // stop, the spooler failed: the page is lost and so is the job.
            next = RECT{0, 0, 0, 0};
            if (!state.isAborted) ReportPageError(answer);
        }
        state.bandRect = ToCoordRect(next);
        next = ScaledThroughPort(port, next, false);
    }
    state.isLastBandEmpty = next.right <= next.left || next.bottom <= next.top;
    if (band != nullptr) *band = state.isLastBandEmpty ? CoordRect{} : ToCoordRect(next);
}

void EndPrintBands() {
    PrintState& state = ThePrintState();
    if (!state.isBanding) return;
    // The page goes out with the printer's empty band; asking past it would
    // start another page.
    while (!state.isAborted && !state.isLastBandEmpty) NextPrintBand(nullptr);
}
