// platform/commdlg/print_dialog.cpp: PrintDlg. The dialog names the default
// printer and asks for the range (all pages, the selection, or pages from
// and to), the copies and whether to collate them. Its answer is the
// record's flags and numbers, the printer's DEVNAMES and DEVMODE blocks,
// and the printer's DC or information context when asked for.
#include <algorithm>
#include <map>
#include <string>

#include "platform/commdlg/printer_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/user/user.h"

namespace commdlg {
namespace {

// Validates the caller's record, finds the printer and its driver settings, shows the dialog
// unless PD_RETURNDEFAULT asks for defaults alone, then writes the outcome back. One PrintDialog
// on PrintDlg's stack carries the work from step to step, and the dialog procedure reaches it
// through the map in Running. OnOk changes the record's range and collate flags and page numbers
// once the fields are valid; Answer later fills in the copies, the two blocks and the DC. Failures
// are reported through SetExtendedError, while a cancelled dialog leaves that at 0.
constexpr int kMaxCopies = 9999;

struct PrintDialog {
    PRINTDLG* record = nullptr;
    PrinterName printer;
    DEVMODE settings{};  // the driver's, with the caller's over them
    // Kept between 1 and kMaxCopies by PrintDlg and OnOk, and held here until Answer decides
    // whether it goes to the driver or to nCopies.
    int copies = 1;
};

// Copies go to the driver only when its settings take them.
bool IsDriverCopies(const PrintDialog& state) {
    // dmFields is the driver's answer, so this means nothing until DriverSettings has filled the
    // settings.
    return (state.record->Flags & PD_USEDEVMODECOPIES) != 0 && (state.settings.dmFields & DM_COPIES) != 0;
}

// Finds the state that belongs to a dialog window. PrintDialogProc adds an entry at WM_INITDIALOG
// and PrintDlg removes it once the dialog has ended, because the pointers lead to that call's
// stack.
std::map<HWND, PrintDialog*>& Running() {
    static std::map<HWND, PrintDialog*> running;
    return running;
}

// The order of the items is the tab order. stc2 and stc3 need ids of their own, unlike the plain
// labels with -1, because InitDialog disables them together with the page fields.
std::vector<uint8_t> PrintDialogTemplate() {
    const DWORD tab = WS_TABSTOP;
    // WS_GROUP here closes the radio button group that rad1 opens, so it stops before edt1.
    const DWORD edit = ES_AUTOHSCROLL | WS_BORDER | WS_GROUP | tab;
    TemplateWriter writer(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 36, 52, 212, 120,
                          DialogText(TextId::PrintTitle));
    writer.Item(4, 4, 36, 9, -1, SS_LEFT, kStaticClass, DialogText(TextId::PrinterLabel));
    writer.Item(40, 4, 104, 18, stc1, SS_LEFT | SS_NOPREFIX, kStaticClass, "");
    writer.Item(4, 27, 136, 67, grp1, BS_GROUPBOX, kButtonClass, DialogText(TextId::PrintRange));
    writer.Item(10, 39, 100, 12, rad1, BS_AUTORADIOBUTTON | WS_GROUP | tab, kButtonClass, DialogText(TextId::AllPages));
    writer.Item(10, 52, 100, 12, rad2, BS_AUTORADIOBUTTON, kButtonClass, DialogText(TextId::Selection));
    writer.Item(10, 65, 100, 12, rad3, BS_AUTORADIOBUTTON, kButtonClass, DialogText(TextId::PageRange));
    writer.Item(12, 80, 34, 9, stc2, SS_RIGHT, kStaticClass, DialogText(TextId::FromPage));
    writer.Item(48, 78, 26, 12, edt1, edit, kEditClass, "");
    writer.Item(76, 80, 34, 9, stc3, SS_RIGHT, kStaticClass, DialogText(TextId::ToPage));
    writer.Item(112, 78, 24, 12, edt2, edit, kEditClass, "");
    writer.Item(4, 102, 34, 9, stc5, SS_LEFT, kStaticClass, DialogText(TextId::Copies));
    writer.Item(40, 100, 26, 12, edt3, edit, kEditClass, "");
    writer.Item(76, 101, 72, 12, chx1, BS_AUTOCHECKBOX | WS_GROUP | tab, kButtonClass, DialogText(TextId::Collate));
    writer.Item(150, 4, 56, 14, IDOK, BS_DEFPUSHBUTTON | WS_GROUP | tab, kButtonClass, DialogText(TextId::Ok));
    writer.Item(150, 21, 56, 14, IDCANCEL, BS_PUSHBUTTON | WS_GROUP | tab, kButtonClass, DialogText(TextId::Cancel));
    return writer.Bytes();
}

void InitDialog(HWND dialog, PrintDialog& state) {
    const PRINTDLG& record = *state.record;
    SetDlgItemText(dialog, stc1, FormatText(TextId::DefaultPrinter, state.printer.device, state.printer.port).c_str());
    // PD_PAGENUMS wins if both range flags are set; with neither, all pages are chosen.
    int range = (record.Flags & PD_PAGENUMS) != 0 ? rad3 : (record.Flags & PD_SELECTION) != 0 ? rad2 : rad1;
    CheckRadioButton(dialog, rad1, rad3, range);
    if ((record.Flags & PD_NOSELECTION) != 0) EnableWindow(GetDlgItem(dialog, rad2), FALSE);
    if ((record.Flags & PD_NOPAGENUMS) != 0) {
        for (int id : {rad3, stc2, edt1, stc3, edt2}) EnableWindow(GetDlgItem(dialog, id), FALSE);
    }
    // Filling an edit field raises EN_CHANGE. PrintDialogProc acts on it only when the field has
    // the focus, so these calls do not switch the range to pages.
    SetDlgItemInt(dialog, edt1, record.nFromPage, FALSE);
    SetDlgItemInt(dialog, edt2, record.nToPage, FALSE);
    SetDlgItemInt(dialog, edt3, static_cast<UINT>(state.copies), FALSE);
    CheckDlgButton(dialog, chx1, (record.Flags & PD_COLLATE) != 0 ? 1 : 0);
}

void Warn(HWND dialog, const std::string& text, int focusId) {
    MessageBox(dialog, text.c_str(), DialogText(TextId::PrintTitle), MB_OK | MB_ICONEXCLAMATION);
    // With TRUE as the last argument WM_NEXTDLGCTL takes a window handle, and the dialog manager
    // keeps its default button in step with the focus.
    SendMessage(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(dialog, focusId)), TRUE);
}

// Checks every field before it writes to the record, so a refused entry leaves the dialog open and
// the record as it was.
void OnOk(HWND dialog, PrintDialog& state) {
    PRINTDLG& record = *state.record;
    bool isPages = IsDlgButtonChecked(dialog, rad3) != 0;
    BOOL isFromRead = FALSE;
    BOOL isToRead = FALSE;
    UINT from = GetDlgItemInt(dialog, edt1, &isFromRead, FALSE);
    UINT to = GetDlgItemInt(dialog, edt2, &isToRead, FALSE);
    // The page fields count only when their range is chosen; an empty field is no obstacle to
    // printing all pages. With limits 1 and 10, pages 3 to 12 fail on the upper limit and 5 to 4
    // on the order.
    if (isPages && (!isFromRead || !isToRead || from < record.nMinPage || to > record.nMaxPage || from > to)) {
        Warn(dialog, FormatText(TextId::PageRangeWrong, std::to_string(record.nMinPage), std::to_string(record.nMaxPage)),
             edt1);
        return;
    }
    BOOL isCopiesRead = FALSE;
    UINT copies = GetDlgItemInt(dialog, edt3, &isCopiesRead, FALSE);
    if (!isCopiesRead || copies < 1 || copies > kMaxCopies) {
        Warn(dialog, DialogText(TextId::CopiesWrong), edt3);
        return;
    }
    // Clears just the flags the dialog decides. Choosing all pages sets neither range flag again,
    // which is how the caller recognises it.
    record.Flags &= ~(PD_SELECTION | PD_PAGENUMS | PD_COLLATE);
    if (isPages) {
        record.Flags |= PD_PAGENUMS;
        // Both numbers fit a WORD: the checks above hold them at or below nMaxPage.
        record.nFromPage = static_cast<WORD>(from);
        record.nToPage = static_cast<WORD>(to);
    } else if (IsDlgButtonChecked(dialog, rad2) != 0) {
        record.Flags |= PD_SELECTION;
    }
    if (IsDlgButtonChecked(dialog, chx1) != 0) record.Flags |= PD_COLLATE;
    state.copies = static_cast<int>(copies);
    EndDialog(dialog, IDOK);
}

BOOL PrintDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) {
        auto* state = reinterpret_cast<PrintDialog*>(lParam);
        // Must come before InitDialog, since filling the controls can send messages back to this
        // procedure, which looks its state up in the map.
        Running()[dialog] = state;
        InitDialog(dialog, *state);
        const PRINTDLG& record = *state->record;
        if ((record.Flags & PD_ENABLEPRINTHOOK) != 0) {
            // The hook runs after the controls are filled, so it can change them, and it receives
            // the caller's record instead of the internal state. Its answer replaces the TRUE
            // below.
            return static_cast<BOOL>(record.lpfnPrintHook(dialog, message, wParam, reinterpret_cast<LPARAM>(&record)));
        }
        return TRUE;
    }
    auto found = Running().find(dialog);
    // Messages that arrive before WM_INITDIALOG have no entry yet and get the default handling.
    if (found == Running().end()) return FALSE;
    PrintDialog& state = *found->second;
    if ((state.record->Flags & PD_ENABLEPRINTHOOK) != 0) {
        // A nonzero answer ends the handling here, so a hook can take over even the OK button.
        if (UINT answer = state.record->lpfnPrintHook(dialog, message, wParam, lParam); answer != 0) {
            return static_cast<BOOL>(answer);
        }
    }
    if (message != WM_COMMAND) return FALSE;
    int id = static_cast<int>(wParam);
    // The control's id comes in wParam and its notification code in the high word of lParam.
    WORD code = HIWORD(static_cast<uintptr_t>(lParam));
    if (id == IDOK) {
        OnOk(dialog, state);
    } else if (id == IDCANCEL) {
        EndDialog(dialog, IDCANCEL);
    } else if ((id == edt1 || id == edt2) && code == EN_CHANGE && GetFocus() == GetDlgItem(dialog, id)) {
        // Typing a page number asks for that range.
        CheckRadioButton(dialog, rad1, rad3, rad3);
    }
    return TRUE;
}

DWORD CheckRecord(const PRINTDLG* record) {
    // Comes first because the later tests read fields, which needs a record that exists and has
    // this layout.
    if (record == nullptr || record->lStructSize != sizeof(PRINTDLG)) return CDERR_STRUCTSIZE;
    const DWORD templates = PD_ENABLEPRINTTEMPLATE | PD_ENABLESETUPTEMPLATE | PD_ENABLEPRINTTEMPLATEHANDLE |
                            PD_ENABLESETUPTEMPLATEHANDLE | PD_PRINTSETUP;
    if ((record->Flags & templates) != 0) return CDERR_NOTEMPLATE;
    if (((record->Flags & PD_ENABLEPRINTHOOK) != 0 && record->lpfnPrintHook == nullptr) ||
        ((record->Flags & PD_ENABLESETUPHOOK) != 0 && record->lpfnSetupHook == nullptr)) {
        return CDERR_NOHOOK;
    }
    // Asking for the defaults while passing in blocks is a contradiction, so both handles must be
    // null.
    if ((record->Flags & PD_RETURNDEFAULT) != 0 && (record->hDevMode != nullptr || record->hDevNames != nullptr)) {
        return PDERR_RETDEFFAILURE;
    }
    return 0;
}

// The record's printer: the default one, which the caller's DEVNAMES, when
// it gives one, must name.
DWORD FindPrinter(const PRINTDLG& record, PrinterName& printer) {
    if (!ReadDefaultPrinter(printer)) {
        if ((record.Flags & (PD_NOWARNING | PD_RETURNDEFAULT)) == 0) {
            MessageBox(record.hwndOwner, DialogText(TextId::NoDefaultPrinter), DialogText(TextId::PrintTitle),
                       MB_OK | MB_ICONEXCLAMATION);
        }
        return PDERR_NODEFAULTPRN;
    }
    if (record.hDevNames != nullptr) {
        PrinterName named;
        if (!ReadDevNames(record.hDevNames, named)) return PDERR_PARSEFAILURE;
        // The names must match exactly. Driver and port texts in the caller's block are read but
        // not compared; the default printer's own are used.
        if (named.device != printer.device) return PDERR_PRINTERNOTFOUND;
    }
    return 0;
}

// Each handle is stored in the record as soon as its block is written, so after a later failure
// the record still holds the blocks made so far.
DWORD Answer(PRINTDLG& record, PrintDialog& state) {
    if (IsDriverCopies(state)) state.settings.dmCopies = static_cast<int16_t>(state.copies);
    HGLOBAL devMode = WriteDevMode(record.hDevMode, state.settings);
    if (devMode == nullptr) return CDERR_MEMALLOCFAILURE;
    record.hDevMode = devMode;
    HGLOBAL devNames = WriteDevNames(record.hDevNames, state.printer);
    if (devNames == nullptr) return CDERR_MEMALLOCFAILURE;
    record.hDevNames = devNames;
    // When the driver makes the copies the caller gets 1, or the two would multiply: 3 copies from
    // the driver printed 3 times would be 9.
    record.nCopies = static_cast<WORD>(IsDriverCopies(state) ? 1 : state.copies);
    record.hDC = nullptr;
    if ((record.Flags & (PD_RETURNDC | PD_RETURNIC)) != 0) {
        const void* settings = GlobalLock(devMode);
        const char* driver = state.printer.driver.c_str();
        const char* device = state.printer.device.c_str();
        const char* port = state.printer.port.c_str();
        // PD_RETURNDC wins over PD_RETURNIC. The block stays locked during the call because the
        // settings pointer leads into it.
        record.hDC = (record.Flags & PD_RETURNDC) != 0 ? CreateDC(driver, device, port, settings)
                                                      : CreateIC(driver, device, port, settings);
        GlobalUnlock(devMode);
        if (record.hDC == nullptr) return PDERR_CREATEICFAILURE;
    }
    return 0;
}

}  // namespace
}  // namespace commdlg

using namespace commdlg;

BOOL PrintDlg(PRINTDLG* record) {
    SetExtendedError(0);
    if (DWORD error = CheckRecord(record); error != 0) {
        SetExtendedError(error);
        return FALSE;
    }
    PrintDialog state;
    state.record = record;
    if (DWORD error = FindPrinter(*record, state.printer); error != 0) {
        SetExtendedError(error);
        return FALSE;
    }
    if (DWORD error = DriverSettings(record->hwndOwner, state.printer, record->hDevMode, state.settings); error != 0) {
        SetExtendedError(error);
        return FALSE;
    }
    // Has to follow DriverSettings, which sets the dmFields that IsDriverCopies tests.
    state.copies = IsDriverCopies(state) ? state.settings.dmCopies : record->nCopies;
    // A record with 0 copies becomes 1, and so does a negative dmCopies.
    state.copies = std::clamp(state.copies, 1, kMaxCopies);
    if ((record->Flags & PD_RETURNDEFAULT) == 0) {
        std::vector<uint8_t> bytes = PrintDialogTemplate();
        int result = DialogBoxIndirectParam(record->hInstance, bytes.data(), bytes.size(), record->hwndOwner,
                                            PrintDialogProc, reinterpret_cast<LPARAM>(&state));
        // The state is about to leave the stack, so its entry goes whatever the result was. The
        // search is by state because the window handle is not known here.
        for (auto it = Running().begin(); it != Running().end();) {
            it = it->second == &state ? Running().erase(it) : std::next(it);
        }
        if (result == -1) {
            SetExtendedError(CDERR_DIALOGFAILURE);
            return FALSE;
        }
        // Cancel returns FALSE with the extended error still 0, which tells it apart from a
        // failure.
        if (result != IDOK) return FALSE;
    }
    if (DWORD error = Answer(*record, state); error != 0) {
        SetExtendedError(error);
        return FALSE;
    }
    return TRUE;
}
