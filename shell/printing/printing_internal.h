// shell/printing/printing_internal.h: the print manager's process-wide state, shared
// by its files: the printer WIN.INI names, what FillPrinterInfo measured, the
// cached device mode, the dialog record and the state of the job printing.
#pragma once
#include <string>

#include "platform/commdlg/commdlg.h"
#include "platform/kernel/global_memory.h"
#include "shell/printing/printing.h"

// The default printer as WIN.INI's [windows] "device" names it.
struct DefaultPrinter {
    std::string name;
    std::string driver;
    std::string port;
    bool isPresent;  // all three fields were there
};
// The value is read into a buffer of this size, ending zero included.
constexpr int kDeviceLineSize = 64;
// The name runs to the first comma; driver and port to the next comma or
// space. Leading separators are skipped. A missing field means no printer.
DefaultPrinter ParseDeviceLine(const char* line);
DefaultPrinter ReadDefaultPrinter();

struct PrintState {
    // Measured by FillPrinterInfo.
    int16_t screenWidth;
    int16_t screenHeight;
    int16_t logicalX;
    int16_t logicalY;
    CoordRect pagePixels;  // {0, 0, VERTRES, HORZRES} of the printer
    int16_t resolutionX;
    int16_t resolutionY;
    bool isPrinterAvailable;
    PrinterInfo lastInfo;
    CoordRect page;        // the printable page in logical units

    // The printer driver's device mode from its set-up dialog (LocalAlloc,
    // at least a DEVMODE long); 0 when none.
    HLOCAL deviceMode;
    // The record of PrintDlg; its handles are freed before it is cleared.
    PRINTDLG dialog;
    Handle printRecord;

    // The job being printed.
    bool isAborted;        // Cancel, or a failure
    bool isFailed;         // a failure
    int16_t errorCode;     // 0, kPrintAbortedCode after an abort, or the
                           // driver's SP_ code of a document that failed to start
    bool isBanding;        // the current page is printed in bands
    bool isLastBandEmpty;  // the printer has no band left for the page
    CoordRect bandRect;    // device units
    bool isPageStarted;
    bool doesPrinterBand;  // RASTERCAPS has RC_BANDING
    GraphicsPort* portBeforeBands;
    PrintingPort* documentPort;  // the open document's, null when none
    HWND abortDialog;
    // The callable instances of the exported procedures: the procedures
    // themselves on this platform, which needs no thunks.
    DLGPROC abortDialogInstance;
    ABORTPROC abortProcInstance;
};
PrintState& ThePrintState();
// Back to the state of start-up: no record, no device mode, no job; the
// program's memory services must still be those the record was made with.
void ResetPrintingState();

// The cached device mode while it names the printer; dropped otherwise.
void DropStaleDeviceMode(const DefaultPrinter& printer);
void DropDeviceMode();

// A warning box owned by the frame window, captioned with the product's name.
void ShowPrinterWarning(const char* text);
// The page errors of NEWFRAME and NEXTBAND: the job stops and the user is told.
void ReportPageError(int16_t answer);
const char* PageErrorText(int16_t answer);

PrintRecord* PrintRecordOf(Handle printRecord);

// The script print job (one, global).
struct PrintJobRecord {
    GraphicsPort* portBefore;  // current when the document opened: the screen's
    PrintingPort* port;
    Handle printRecord;
};
struct PrintJob {
    bool isOpen = false;
    bool isWithoutDialog = true;  // true when no job is open
    PrintJobRecord record{};
    bool isPageOpen = false;
    // The card current when the job opened: its stack's number and its ID.
    int32_t rememberedStack = 0;
    int32_t rememberedCardId = 0;
    int32_t position = 0;         // logical height already used on the open page
};
PrintJob& ThePrintJob();

// Logical units between two cards on a page.
constexpr int16_t kCardSpacing = 20;
// Navigation modes of the print jobs' moves.
constexpr int32_t kPrintGoMode = 4;
constexpr int32_t kPrintGoByNumberMode = 7;

bool PreparePrintJob(PrintJob& job, bool isWithoutDialog);
void OpenPrintJobDocument(PrintJob& job);
void ClosePrintJobDocument(bool isDocumentClosed, PrintJob& job);
void EndOpenPrintPage(PrintJob& job);
// Walks from the current card, printing, and answers whether a page is
// still open; see the count and mode of PrintCards.
bool PrintCardsIntoJob(PrintJob& job, int32_t stopCardId, int16_t count, int16_t mode, bool isPageOpen);
// Answers whether the card took more than the page it started on.
bool PrintCurrentCard(Handle printRecord, PrintingPort* port, int16_t position);
void PrintCardArea(const CoordRect& tile, const CoordRect& cardRect, int16_t position);
// The usable page for a card, {0, 0, height, width}: the page, less a
// quarter of each resolution value when the card does not fit on it.
CoordRect PageAreaForCard(Handle printRecord, const CoordRect& cardRect);
