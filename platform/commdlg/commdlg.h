// platform/commdlg/commdlg.h: COMMDLG, the common dialogs: the open and save
// dialogs over the mapped DOS drives, and the print dialog over the printer
// WIN.INI names. They are dialog boxes of USER built from templates in
// memory, so they answer the mouse, the keys and the input script as any
// dialog does. Paths are DOS paths in Shift-JIS.
//
// Each call answers TRUE when the user confirmed; FALSE when cancelled, with
// CommDlgExtendedError() 0, or on failure, with its error code there.
// Records keep Windows 3.1's field order; their sizes are this machine's
// (pointers and handles are 64 bits), so lStructSize is sizeof the record.
#pragma once
#include "platform/gdi/gdi.h"  // DEVMODE
#include "platform/win_types.h"

// Hook procedures see every message of their dialog before it does (and
// WM_INITDIALOG after it, with the caller's record as lParam); a non-zero
// answer means the hook handled the message and is the dialog's answer (a
// brush for WM_CTLCOLOR).
using LPOFNHOOKPROC = UINT (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
using LPPRINTHOOKPROC = LPOFNHOOKPROC;
using LPSETUPHOOKPROC = LPOFNHOOKPROC;

// The open and save dialogs.
struct OPENFILENAME {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;
    // Pairs of texts, a description and its patterns ("*.TXT;*.DOC"), ended
    // by an empty text. Null: every file ("*.*").
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;  // not kept: no caller asks for it
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;  // the pair shown, from 1; 0 takes the first; set on return
    // In: a name, a path or a pattern to start with (or ""). Out: the full
    // path chosen. When it does not fit, its first two bytes hold the size
    // it needs (its zero counted) and the error is FNERR_BUFFERTOOSMALL.
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;  // out: the name alone, when given
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;  // null: the current directory
    LPCSTR lpstrTitle;       // null: the dialog's own title
    DWORD Flags;
    WORD nFileOffset;     // out: where the name starts in lpstrFile
    WORD nFileExtension;  // out: where the extension starts, after its "."
    LPCSTR lpstrDefExt;   // appended (after a ".") to a name typed without an extension
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

constexpr DWORD OFN_READONLY = 0x00000001;  // in: the box starts checked; out: its state
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;  // the current drive and directories are put back
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;  // names are not checked against the 8.3 rules
constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
constexpr DWORD OFN_EXTENSIONDIFFERENT = 0x00000400;  // out: the extension is not lpstrDefExt
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;  // implies OFN_PATHMUSTEXIST
constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_NOTESTFILECREATE = 0x00010000;

// Not offered, and refused with CDERR_NOTEMPLATE: custom templates
// (OFN_ENABLETEMPLATE, OFN_ENABLETEMPLATEHANDLE). Without effect: the help
// button (OFN_SHOWHELP: USER has no registered messages to send it with),
// several files at once (OFN_ALLOWMULTISELECT: one file is chosen), and
// OFN_SHAREAWARE, OFN_NOREADONLYRETURN, OFN_NOTESTFILECREATE.
BOOL GetOpenFileName(OPENFILENAME* record);
BOOL GetSaveFileName(OPENFILENAME* record);

// The print dialog.
struct PRINTDLG {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;   // DEVMODE (gdi.h); in: the settings to start from, or null; out: the settings
    HGLOBAL hDevNames;  // DEVNAMES; the same. The caller frees both.
    HDC hDC;            // out, with PD_RETURNDC or PD_RETURNIC
    DWORD Flags;
    WORD nFromPage;
    WORD nToPage;
    WORD nMinPage;
    WORD nMaxPage;
    WORD nCopies;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPPRINTHOOKPROC lpfnPrintHook;
    LPSETUPHOOKPROC lpfnSetupHook;
    LPCSTR lpPrintTemplateName;
    LPCSTR lpSetupTemplateName;
    HGLOBAL hPrintTemplate;
    HGLOBAL hSetupTemplate;
};

constexpr DWORD PD_ALLPAGES = 0x00000000;
constexpr DWORD PD_SELECTION = 0x00000001;
constexpr DWORD PD_PAGENUMS = 0x00000002;
constexpr DWORD PD_NOSELECTION = 0x00000004;
constexpr DWORD PD_NOPAGENUMS = 0x00000008;
constexpr DWORD PD_COLLATE = 0x00000010;
constexpr DWORD PD_PRINTTOFILE = 0x00000020;
constexpr DWORD PD_PRINTSETUP = 0x00000040;
constexpr DWORD PD_NOWARNING = 0x00000080;  // no message box when there is no printer
constexpr DWORD PD_RETURNDC = 0x00000100;
constexpr DWORD PD_RETURNIC = 0x00000200;
constexpr DWORD PD_RETURNDEFAULT = 0x00000400;  // no dialog: the default printer's settings
constexpr DWORD PD_SHOWHELP = 0x00000800;
constexpr DWORD PD_ENABLEPRINTHOOK = 0x00001000;
constexpr DWORD PD_ENABLESETUPHOOK = 0x00002000;
constexpr DWORD PD_ENABLEPRINTTEMPLATE = 0x00004000;
constexpr DWORD PD_ENABLESETUPTEMPLATE = 0x00008000;
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;  // copies in the DEVMODE when the driver takes them
constexpr DWORD PD_DISABLEPRINTTOFILE = 0x00080000;
constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

// The printer named: its driver, device and port texts follow the record
// in the same block, at these offsets from its start.
struct DEVNAMES {
    WORD wDriverOffset;
    WORD wDeviceOffset;
    WORD wOutputOffset;
    WORD wDefault;
};
constexpr WORD DN_DEFAULTPRN = 0x0001;

// The printer is WIN.INI [windows] "device" = name,driver,port; without all
// three there is none (PDERR_NODEFAULTPRN, with a message box unless
// PD_NOWARNING or PD_RETURNDEFAULT). Its settings come from its driver,
// "<driver>.DRV" found as LoadLibrary finds a bare name, through
// ExtDeviceMode (PDERR_LOADDRVFAILURE without the file, PDERR_GETDEVMODEFAIL
// when it gives none). Copies go in the DEVMODE with PD_USEDEVMODECOPIES
// only when the driver's settings carry DM_COPIES; otherwise in nCopies.
// PD_RETURNDEFAULT wants hDevMode and hDevNames null (else
// PDERR_RETDEFFAILURE). Not offered, and refused with
// CDERR_NOTEMPLATE: custom templates, and the print set-up dialog
// (PD_PRINTSETUP; the program sets its printer up through the driver's own
// dialog). The print-to-file and help buttons are not shown.
BOOL PrintDlg(PRINTDLG* record);

// The error of the newest call that failed, 0 after one that did not.
DWORD CommDlgExtendedError();

constexpr DWORD CDERR_DIALOGFAILURE = 0xFFFF;  // the dialog could not be made
constexpr DWORD CDERR_GENERALCODES = 0x0000;
constexpr DWORD CDERR_STRUCTSIZE = 0x0001;
constexpr DWORD CDERR_INITIALIZATION = 0x0002;
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_LOADSTRFAILURE = 0x0005;
constexpr DWORD CDERR_FINDRESFAILURE = 0x0006;
constexpr DWORD CDERR_LOADRESFAILURE = 0x0007;
constexpr DWORD CDERR_LOCKRESFAILURE = 0x0008;
constexpr DWORD CDERR_MEMALLOCFAILURE = 0x0009;
constexpr DWORD CDERR_MEMLOCKFAILURE = 0x000A;
constexpr DWORD CDERR_NOHOOK = 0x000B;  // a hook flag without a hook
constexpr DWORD PDERR_PRINTERCODES = 0x1000;
constexpr DWORD PDERR_SETUPFAILURE = 0x1001;
constexpr DWORD PDERR_PARSEFAILURE = 0x1002;
constexpr DWORD PDERR_RETDEFFAILURE = 0x1003;
constexpr DWORD PDERR_LOADDRVFAILURE = 0x1004;
constexpr DWORD PDERR_GETDEVMODEFAIL = 0x1005;
constexpr DWORD PDERR_INITFAILURE = 0x1006;
constexpr DWORD PDERR_NODEVICES = 0x1007;
constexpr DWORD PDERR_NODEFAULTPRN = 0x1008;
constexpr DWORD PDERR_DNDMMISMATCH = 0x1009;
constexpr DWORD PDERR_CREATEICFAILURE = 0x100A;
constexpr DWORD PDERR_PRINTERNOTFOUND = 0x100B;  // hDevNames names another printer
constexpr DWORD FNERR_FILENAMECODES = 0x3000;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;  // lpstrFile's starting text is not a name
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// Control ids of the dialogs, for hooks.
constexpr int chx1 = 0x0410;  // read-only (open, save); collate (print)
constexpr int grp1 = 0x0430;
constexpr int rad1 = 0x0420;  // all pages
constexpr int rad2 = 0x0421;  // selection
constexpr int rad3 = 0x0422;  // page range
constexpr int stc1 = 0x0440;  // the current directory; the printer
constexpr int stc2 = 0x0441;
constexpr int stc3 = 0x0442;
constexpr int stc4 = 0x0443;
constexpr int stc5 = 0x0444;
constexpr int lst1 = 0x0460;  // files
constexpr int lst2 = 0x0461;  // directories
constexpr int cmb1 = 0x0470;  // file types
constexpr int cmb2 = 0x0471;  // drives
constexpr int edt1 = 0x0480;  // the file name; first page
constexpr int edt2 = 0x0481;  // last page
constexpr int edt3 = 0x0482;  // copies
