// shell/printing/printer_warnings.cpp: what printing tells the user, in warning boxes
// owned by the frame window and captioned with the product's name.
#include <cstring>

#include "shell/dialogs/dialogs.h"
#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"

void ShowPrinterWarning(const char* text) {
    char shown[kPascalMaximum + 1] = {};
    std::strncpy(shown, text, sizeof shown - 1);
    ShowProductMessageBox(FrameWindowHandle(), shown, MB_OK | MB_ICONEXCLAMATION);
}

const char* PageErrorText(int16_t answer) {
    switch (answer) {
    case SP_ERROR: return "General error";
    case SP_APPABORT: return "Application abort";
    case SP_USERABORT: return "User abort";
    case SP_OUTOFDISK: return "Out of disk space";
    case SP_OUTOFMEMORY: return "Out of memory";
    default: return "Unknown error";
    }
}

void ReportPageError(int16_t answer) {
    PrintState& state = ThePrintState();
    state.isAborted = true;
    state.isFailed = true;
    ShowPrinterWarning(PageErrorText(answer));
}
