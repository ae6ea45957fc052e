// shell/printing/print_record.cpp: the print record and the print dialogs: the
// printer's defaults without a dialog, and the job dialog that asks for the
// pages and copies. Both colour the common dialog light grey through the
// file dialogs' hook.
#include "platform/kernel/global_memory.h"
#include "platform/kernel/module.h"
#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"

namespace {

// Fills the print record from the common print dialog, run either silently for the printer's
// defaults or visibly for one job. Both paths set up and run the one dialog record kept in the
// print state, then copy its pages and copies into the job part; the defaults path also stores the
// printer's measurements.
constexpr COLORREF kDialogGrey = PALETTERGB(192, 192, 192);

// The dialog record as both dialogs start it.
void SetUpPrintDialog(DWORD flags) {
    // hDevMode and hDevNames are left alone here: blocks from an earlier PrintDlg stay in the
    // record until FreePrintDialogHandles.
    PRINTDLG& dialog = ThePrintState().dialog;
    dialog.lStructSize = sizeof(PRINTDLG);
    dialog.hwndOwner = FrameWindowHandle();
    dialog.hInstance = GetModuleHandle(nullptr);
    dialog.Flags = flags | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK;
    dialog.nFromPage = 1;
    dialog.nToPage = 1;
    dialog.nMinPage = 1;
    dialog.nMaxPage = kAllPages;
    dialog.nCopies = 1;
    dialog.lpfnPrintHook = COMMDLGHOOKPROC;
    dialog.lpfnSetupHook = COMMDLGHOOKPROC;
}

bool RunPrintDialog() {
    // The brush is popped on cancel as well as on acceptance, so pushes and pops stay balanced.
    PushDialogBrush(CreateSolidBrush(kDialogGrey));
    BOOL isAccepted = PrintDlg(&ThePrintState().dialog);
    PopDialogBrush();
    return isAccepted != FALSE;
}

void SetJob(PrintRecord* record, int16_t firstPage, int16_t lastPage, int16_t copies) {
    record->job.firstPage = firstPage;
    record->job.lastPage = lastPage;
    record->job.copies = copies;
    record->job.documentLoop = kSpoolDocument;
    record->job.fromUser = 0;
    record->job.documentName = kPrintDocumentName;
    record->job.fileVolume = 0;
    record->job.fileVersion = 0;
    record->job.jobExtension = 0;
}

}  // namespace

PrintRecord* PrintRecordOf(Handle printRecord) { return static_cast<PrintRecord*>(HandleData(printRecord)); }

void PrintDefaultsInit() {
    // PrintDlg hands back blocks the record must not forget.
    FreePrintDialogHandles();
    ThePrintState().dialog = PRINTDLG{};
    FillPrinterInfo(&ThePrintState().lastInfo);
}

int16_t PrintDefault(Handle printRecord) {
    SetUpPrintDialog(PD_RETURNDEFAULT);
    if (!RunPrintDialog()) return 0;
    const PRINTDLG& dialog = ThePrintState().dialog;
    PrinterInfo info{};
    FillPrinterInfo(&info);
    // Fetched after FillPrinterInfo because the block is relocatable, and a pointer into it should
    // not be held across other calls.
    PrintRecord* record = PrintRecordOf(printRecord);
    record->printerInfo = info;
    record->printerInfoCopy = info;
    record->styleDevice = kPrintStyleDevice;
    SetJob(record, static_cast<int16_t>(dialog.nFromPage), static_cast<int16_t>(dialog.nToPage),
           static_cast<int16_t>(dialog.nCopies));
    return static_cast<int16_t>(dialog.nCopies);
}

bool PrintJobDialog(Handle printRecord) {
    SetUpPrintDialog(PD_NOSELECTION);
    if (!RunPrintDialog()) return false;
    const PRINTDLG& dialog = ThePrintState().dialog;
    // The page fields count only when the user chose a range: 2 to 5 is stored as 2 and 5, while
    // printing everything stores 1 and 9999.
    bool isRange = (dialog.Flags & PD_PAGENUMS) != 0;
    SetJob(PrintRecordOf(printRecord), isRange ? static_cast<int16_t>(dialog.nFromPage) : int16_t{1},
           isRange ? static_cast<int16_t>(dialog.nToPage) : kAllPages, static_cast<int16_t>(dialog.nCopies));
    return true;
}

void FreePrintDialogHandles() {
    PRINTDLG& dialog = ThePrintState().dialog;
    if (dialog.hDevMode != nullptr) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames != nullptr) GlobalFree(dialog.hDevNames);
    // Cleared so that a second call does not free the same blocks again.
    dialog.hDevMode = nullptr;
    dialog.hDevNames = nullptr;
}

bool ValidatePrintRecord(Handle) { return true; }

Handle GetPrintRecord() {
    PrintState& state = ThePrintState();
    if (state.printRecord == nullptr) {
        state.printRecord = AllocateClearedHandle(sizeof(PrintRecord));
        // Runs once per block: if the defaults cannot be had, the block stays zeroed and later
        // calls return it as it is. A failed allocation is tried again at the next call.
        if (state.printRecord != nullptr) PrintDefault(state.printRecord);
    }
    return state.printRecord;
}
