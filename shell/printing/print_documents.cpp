// shell/printing/print_documents.cpp: print documents and their pages. A document is
// a printing port over the printer's device context, with the frame window
// disabled and the abort dialog up from STARTDOC to ENDDOC; a page ends with
// NEWFRAME unless its bands already sent it. After an abort no escape but
// FLUSHOUTPUT goes to the printer. A job's error code lives until the next
// document opens, so the job's reader still sees it after the close.
#include <cstring>

#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"

namespace {

constexpr char kStartDocFailedText[] = "STARTDOC failed";
constexpr char kPrinterUnreachableText[] = "Quorvel is unable to access the printer.\nPlease check your printer setup.";

int32_t EscapeOnly(int escape) { return static_cast<int32_t>(escape) << 16; }

void FlushAbortedPage(PrintingPort* port) {
    PrintEscape(port, EscapeOnly(FLUSHOUTPUT), nullptr, nullptr);
    // A document that never started keeps the code that stopped it.
    if (ThePrintState().errorCode == 0) ThePrintState().errorCode = kPrintAbortedCode;
}

// A document without a printer or that the driver refused: nothing of it
// may reach any device, and its reader reports the code.
void FailPrintDocument(int16_t code) {
    PrintState& state = ThePrintState();
    state.isAborted = true;
    state.isFailed = true;
    state.errorCode = code < 0 ? code : static_cast<int16_t>(SP_ERROR);
}

}  // namespace

PrintingPort* OpenPrintDocument(Handle printRecord, PrintingPort* port) {
    PrintState& state = ThePrintState();
    state.errorCode = 0;
    if (port == nullptr) {
        port = static_cast<PrintingPort*>(AllocateClearedPointer(sizeof(PrintingPort)));
        if (port == nullptr) return nullptr;
        port->isAllocatedHere = 1;
    }
    InitPrintingPort(port);
    PreparePrintingPort(port);
    PrinterInfo info{};
    FillPrinterInfo(&info);
    PrintRecord* record = PrintRecordOf(printRecord);
    record->printerInfo = info;
    record->printerInfoCopy = info;
    state.doesPrinterBand = (GetDeviceCaps(port->drawingDC, RASTERCAPS) & RC_BANDING) != 0;
    state.documentPort = port;
    EnableFrameWindow(false);
    CreatePrintAbortDialog();
    SetPrintAbortProc(port);
    // The dialog's start cleared the flags; a failure is set after it.
    if (port->printerDC == nullptr) {
        FailPrintDocument(SP_ERROR);
        return port;
    }
    const char* name = PrintRecordOf(printRecord)->job.documentName;
    int32_t length = name != nullptr ? static_cast<int32_t>(std::strlen(name)) : 0;
    int16_t answer = PrintEscape(port, EscapeOnly(STARTDOC) | length, name, nullptr);
    if (answer <= 0) {
        ShowPrinterWarning(kStartDocFailedText);
        FailPrintDocument(answer);
    }
    return port;
}

void InitPrintingPort(PrintingPort* port) {
    if (port == nullptr) return;
    const CoordRect page = ThePrintState().page;
    GraphicsPort& graphics = port->port;
    std::memset(&graphics, 0, sizeof graphics);
    graphics.portBits = ScreenPixelBitsTemplate();
    graphics.portBits.bitmap = nullptr;
    graphics.portBits.previousBitmap = nullptr;
    graphics.portBits.dc = nullptr;
    graphics.portBits.bounds = page;
    graphics.portRect = page;
    graphics.visRegion = RegionNew();
    graphics.clipRegion = RegionNew();
    RegionFromRect(graphics.visRegion, page);
    RegionFromRect(graphics.clipRegion, page);
    graphics.regionSave = RegionNew();
    std::memset(graphics.backPattern.rows, 0x00, sizeof graphics.backPattern.rows);
    std::memset(graphics.fillPattern.rows, 0xFF, sizeof graphics.fillPattern.rows);
    std::memset(graphics.penPattern.rows, 0xFF, sizeof graphics.penPattern.rows);
    graphics.penSize = CoordPoint{1, 1};
    graphics.penMode = kDefaultPenMode;
    graphics.textMode = 1;
    graphics.textSize = kDefaultTextSize;
    graphics.foreColor = kPortBlack;
    graphics.backColor = kPortWhite;
    graphics.fontDirty = 1;
    MarkPortObjectsStale(&graphics);
    graphics.settingUp = 1;
    SetCurrentPort(&graphics);
    OpenPrinterDC(port);
    ApplyPortOrigin(graphics.dc);
    ResetDCState();
    graphics.settingUp = 0;
}

void OpenPrinterDC(PrintingPort* port) {
    if (port == nullptr) return;
    PrintState& state = ThePrintState();
    DefaultPrinter printer = ReadDefaultPrinter();
    DropStaleDeviceMode(printer);
    HDC dc = nullptr;
    if (printer.isPresent) {
        const void* deviceMode = state.deviceMode != nullptr ? LocalLock(state.deviceMode) : nullptr;
        dc = CreateDC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), deviceMode);
        if (state.deviceMode != nullptr) LocalUnlock(state.deviceMode);
    }
    if (dc != nullptr) {
        POINT offset{0, 0};
        if (Escape(dc, GETPRINTINGOFFSET, 0, nullptr, &offset) <= 0) offset = POINT{0, 0};
        SetViewportOrg(dc, offset.x, offset.y);
    } else {
        // No stand-in: a page drawn on the screen's context would land on
        // the screen. The document fails when it opens.
        ShowPrinterWarning(kPrinterUnreachableText);
    }
    port->printerDC = dc;
    port->drawingDC = dc;
    port->port.device = dc;
    port->port.dc = dc;
}

void ClosePrintDocument(PrintingPort* port) {
    if (port == nullptr) return;
    PrintState& state = ThePrintState();
    if (!state.isAborted && !state.isFailed) PrintEscape(port, EscapeOnly(ENDDOC), nullptr, nullptr);
    EnableFrameWindow(true);
    DestroyPrintAbortDialog();
    ClosePrinterDC(port);
    if (state.documentPort == port) state.documentPort = nullptr;
    if (port->isAllocatedHere) FreePointer(port);
}

void ClosePrinterDC(PrintingPort* port) {
    if (port == nullptr) return;
    if (port->printerDC != nullptr && port->printerDC != port->drawingDC) DeleteDC(port->printerDC);
    // The drawing device context is the port's: it goes with the port.
    CloseGraphicsPort(&port->port, true);
    if (port->echoWindow != nullptr) DestroyWindow(port->echoWindow);
    port->echoWindow = nullptr;
    port->printerDC = nullptr;
    port->drawingDC = nullptr;
    port->port.device = nullptr;
}

void OpenPrintPage(PrintingPort* port, CoordRect* page) {
    if (port == nullptr) return;
    PrintState& state = ThePrintState();
    state.isPageStarted = true;
    if (page != nullptr) *page = state.page;
    PreparePrintingPort(port);
    state.bandRect = state.pagePixels;
}

int16_t EndPrintPage(PrintingPort* port) {
    if (port == nullptr) return 0;
    PrintState& state = ThePrintState();
    state.isPageStarted = true;
    if (state.isBanding) {
        if (state.isAborted) FlushAbortedPage(port);
        if (state.portBeforeBands != nullptr) SetCurrentPort(state.portBeforeBands);
        state.portBeforeBands = nullptr;
        state.isBanding = false;
        state.isLastBandEmpty = false;
        return 0;
    }
    int16_t answer = 0;
    if (!state.isAborted) {
        answer = PrintEscape(port, EscapeOnly(NEWFRAME), nullptr, nullptr);
        if (answer < 0) ReportPageError(answer);
    }
    if (state.isAborted) FlushAbortedPage(port);
    return answer;
}

void PreparePrintingPort(PrintingPort* port) {
    if (port == nullptr) return;
    GraphicsPort* previous = SwapCurrentPort(&port->port);
    SetPortFontSize(0, 1);
    SelectPortFont();
    DeselectPortFont();
    POINT origin{0, 0};
    GetWindowOrgEx(port->port.dc, &origin);
    ScaleToLogical(port->port.dc, &origin);
    CoordRect clip = ThePrintState().page;
    RectOffset(&clip, static_cast<int16_t>(origin.x), static_cast<int16_t>(origin.y));
    SetClipToRect(clip);
    SetCurrentPort(previous);
}

int16_t PrintEscape(PrintingPort* port, int32_t escapeAndLength, const void* input, void* output) {
    if (port == nullptr || port->printerDC == nullptr) return 0;
    int escape = static_cast<int>(static_cast<uint32_t>(escapeAndLength) >> 16);
    int length = static_cast<int>(escapeAndLength & 0xFFFF);
    return static_cast<int16_t>(Escape(port->printerDC, escape, length, input, output));
}
