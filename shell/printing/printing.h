// shell/printing/printing.h: the print manager and the script print jobs. A print
// record, a job dialog, documents, pages and bands over the printer that
// WIN.INI names ([windows] device=name,driver,port), with a modeless abort
// dialog whose abort procedure keeps the program's windows served while the
// driver spools. Cards draw themselves into a printing port in logical units;
// the port's printer device scales them to its resolution. One job at a time.
//
// The printing sequence: PrintDefaultsInit, PrintJobDialog (or none),
// OpenPrintDocument, then for each page OpenPrintPage, for each area
// BeginPrintBands and either one direct drawing or NextPrintBand until an
// empty band followed by EndPrintBands, then EndPrintPage; ClosePrintDocument.
#pragma once
#include <cstdint>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"

// The printer's resolutions and its printable page in logical units; all 0
// without a printer.
struct PrinterInfo {
    int16_t device;                // always 0
    int16_t verticalResolution;    // the printer's LOGPIXELSY, dots per inch
    int16_t horizontalResolution;  // LOGPIXELSX
    CoordRect page;                // {0, 0, VERTRES x logicalY / LOGPIXELSY, HORZRES x logicalX / LOGPIXELSX}
};

// The job part of a print record.
struct PrintJobInfo {
    int16_t firstPage;
    int16_t lastPage;          // kAllPages for all of them
    int16_t copies;
    uint8_t documentLoop;      // kSpoolDocument
    uint8_t fromUser;          // 0
    intptr_t idleProc;         // not used; pointer-sized (32 bits in the original)
    const char* documentName;  // kPrintDocumentName
    int16_t fileVolume;        // 0
    uint8_t fileVersion;       // 0
    uint8_t jobExtension;      // 0
};

// The print record, in the layout of the Macintosh one; the fields not named
// stay zero. One relocatable block, made on first use and kept for the run.
struct PrintRecord {
    int16_t version;
    PrinterInfo printerInfo;
    CoordRect paper;
    int16_t styleDevice;  // kPrintStyleDevice
    uint8_t styleRest[6];
    PrinterInfo printerInfoCopy;  // the same values as printerInfo
    uint8_t extraInfo[16];
    PrintJobInfo job;
    uint8_t extension[38];
};

constexpr int16_t kPrintStyleDevice = 256;
constexpr int16_t kAllPages = 9999;
constexpr uint8_t kSpoolDocument = 1;
constexpr char kPrintDocumentName[] = "Quorvel";
// The print error code after an abort.
constexpr int16_t kPrintAbortedCode = 128;

// A graphics port extended for printing. The printer and drawing device
// contexts are one here: the page is never buffered, and no echo window is
// offered, so echoWindow stays 0.
struct PrintingPort {
    GraphicsPort port;
    HDC printerDC;
    HDC drawingDC;
    HWND echoWindow;
    uint8_t isAllocatedHere;  // OpenPrintDocument made it and ClosePrintDocument frees it
};

// The record and the dialogs. PrintDefault answers the copies, 0 when the
// printer's defaults cannot be had (the record is then unchanged).
void PrintDefaultsInit();
void FillPrinterInfo(PrinterInfo* info);
int16_t PrintDefault(Handle printRecord);
bool PrintJobDialog(Handle printRecord);
void FreePrintDialogHandles();
bool ValidatePrintRecord(Handle printRecord);
// The printer driver's own set-up dialog, then the defaults again. False
// without a printer, after telling the user so.
bool RunPrinterSetup(Handle printRecord);
bool PrinterSetupDialog(HWND owner);

// Documents, pages and bands; each ignores a null port. Bands are in logical
// units of the page; an empty one ends the bands of a page.
PrintingPort* OpenPrintDocument(Handle printRecord, PrintingPort* port);
void InitPrintingPort(PrintingPort* port);
void OpenPrinterDC(PrintingPort* port);
void ClosePrintDocument(PrintingPort* port);
void ClosePrinterDC(PrintingPort* port);
void OpenPrintPage(PrintingPort* port, CoordRect* page);
bool BeginPrintBands(const CoordRect& area);
void NextPrintBand(CoordRect* band);
void EndPrintBands();
int16_t EndPrintPage(PrintingPort* port);
void PreparePrintingPort(PrintingPort* port);
// escapeAndLength is the escape in the high word and the input's length in
// the low; answers the driver's answer, 0 without a printer device context.
int16_t PrintEscape(PrintingPort* port, int32_t escapeAndLength, const void* input, void* output);

// The abort dialog and procedure. The flags are cleared when the dialog is
// made and stay set until the next document.
void CreatePrintAbortDialog();
void SetPrintAbortProc(PrintingPort* port);
void DestroyPrintAbortDialog();
bool AbortRequestedByPrinter();
int16_t PrintErrorCode();
QRV_EXPORT BOOL PRTABORTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
QRV_EXPORT BOOL PRTABORTPROC(HDC dc, int code);

// Script print jobs. A job opened by OpenPrintJob takes any number of
// PrintCards until ClosePrintJob; PrintCardRange prints a job of its own,
// one card a page. countAndMode is the count of cards in the low word (0:
// round the stack back to the first) and the mode in the high word
// (kOneCardPerPage puts each card on a page of its own; any mode but 0 ends
// the last page).
constexpr int16_t kOneCardPerPage = 2;
bool OpenPrintJob(bool isWithoutDialog);
bool PrintCards(int32_t cardId, int32_t stackId, int32_t countAndMode);
void ClosePrintJob(bool isDocumentClosed);
// Whether a job opened by OpenPrintJob is still open; the end of every
// script closes it.
bool PrintJobOpen();
void PrintCardRange(bool isWithoutDialog, int16_t count);
void RunPageSetup();
void GoToCardById(int32_t cardId);
// The print record, made with the printer's defaults on first use.
Handle GetPrintRecord();
