// shell/printing/print_abort.cpp: the abort dialog and the abort procedure. While the
// driver spools it calls the procedure, which serves every waiting message
// of the program, the dialog's first; the frame window stays disabled so
// that only the dialog takes input, and its Cancel stops the job at the
// driver's next call.
#include "platform/kernel/module.h"
#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"

namespace {

constexpr char kAbortDialogName[] = "PrtAbortDlg";
constexpr COLORREF kAbortDialogGrey = RGB(0xC0, 0xC0, 0xC0);

BOOL LightGreyBrush() {
    return static_cast<BOOL>(reinterpret_cast<uintptr_t>(GetStockObject(LTGRAY_BRUSH)));
}

}  // namespace

BOOL PRTABORTDLG(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    PrintState& state = ThePrintState();
    switch (message) {
    case WM_CTLCOLOR:
        switch (HIWORD(static_cast<uintptr_t>(lParam))) {
        case CTLCOLOR_BTN:
        case CTLCOLOR_STATIC:
            SetBkColor(reinterpret_cast<HDC>(wParam), kAbortDialogGrey);
            return LightGreyBrush();
        case CTLCOLOR_DLG: return LightGreyBrush();
        default: return FALSE;
        }
    case WM_INITDIALOG:
        CenterWindowOver(dialog, GetParent(dialog));
        SetFocus(GetDlgItem(dialog, IDCANCEL));
        state.isAborted = false;
        state.isFailed = false;
        return TRUE;
    case WM_COMMAND:
        if (static_cast<int>(wParam) != IDCANCEL) return FALSE;
        EnableWindow(FrameWindowHandle(), TRUE);
        state.isAborted = true;
        return TRUE;
    default: return FALSE;
    }
}

BOOL PRTABORTPROC(HDC, int code) {
    PrintState& state = ThePrintState();
    if (code < 0) {
        state.isAborted = true;
        state.isFailed = true;
    }
    MSG message;
    while (!state.isAborted && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // The main loop's request to end must outlive the job.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (state.abortDialog != nullptr && IsDialogMessage(state.abortDialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    return state.isAborted ? FALSE : TRUE;
}

void CreatePrintAbortDialog() {
    PrintState& state = ThePrintState();
    state.abortDialogInstance = PRTABORTDLG;
    state.abortDialog = CreateDialog(GetModuleHandle(nullptr), kAbortDialogName, FrameWindowHandle(),
                                     state.abortDialogInstance);
}

void SetPrintAbortProc(PrintingPort* port) {
    PrintState& state = ThePrintState();
    state.abortProcInstance = PRTABORTPROC;
    PrintEscape(port, static_cast<int32_t>(SETABORTPROC) << 16, reinterpret_cast<const void*>(state.abortProcInstance),
                nullptr);
}

void DestroyPrintAbortDialog() {
    PrintState& state = ThePrintState();
    if (state.abortDialog != nullptr) DestroyWindow(state.abortDialog);
    state.abortDialog = nullptr;
    state.abortDialogInstance = nullptr;
    state.abortProcInstance = nullptr;
}

bool AbortRequestedByPrinter() {
    PrintState& state = ThePrintState();
    if (state.abortProcInstance == nullptr) return false;
    GraphicsPort* port = CurrentPort();
    return state.abortProcInstance(port != nullptr ? port->dc : nullptr, 0) == FALSE;
}

int16_t PrintErrorCode() { return ThePrintState().errorCode; }
