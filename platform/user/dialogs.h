// platform/user/dialogs.h: dialog boxes, their standard controls and the
// message box. Included by platform/user/user.h.
//
// A DIALOG resource in its Windows 3.1 form (little-endian):
//   OFFSET  SIZE  FIELD
//      0      4   style (DS_ and WS_ bits)
//      4      1   item count
//      5      8   x, y, width, height in dialog units (2 each)
//     13      -   menu: 0, or 0xFF and a 2-byte id, or a text
//      -      -   class: 0 (the dialog class) or a text
//      -      -   caption: a text
//      -      -   with DS_SETFONT: point size (2), face name (a text)
//   then each item:
//      0      8   x, y, width, height in dialog units
//      8      2   id
//     10      4   style
//     14      -   class: one byte 0x80 BUTTON, 0x81 EDIT, 0x82 STATIC,
//                 0x83 LISTBOX, 0x84 SCROLLBAR, 0x85 COMBOBOX, or a text
//      -      -   text: a text, or 0xFF and a 2-byte id
//      -      1   count of creation bytes, then the bytes
// Texts end with a zero byte. Dialog units are a quarter of the font's
// average character width across and an eighth of its height down.
#pragma once
#include "platform/win_types.h"

// Dialog procedures answer TRUE when they handled the message (and, for
// most messages, put the real answer in DWL_MSGRESULT).
using DLGPROC = BOOL (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD DS_ABSALIGN = 0x01;
constexpr DWORD DS_SYSMODAL = 0x02;
constexpr DWORD DS_LOCALEDIT = 0x20;
constexpr DWORD DS_SETFONT = 0x40;
constexpr DWORD DS_MODALFRAME = 0x80;
constexpr DWORD DS_NOIDLEMSG = 0x100;

constexpr int DWL_MSGRESULT = 0;
constexpr int DWL_DLGPROC = 4;
constexpr int DWL_USER = 8;
constexpr int DLGWINDOWEXTRA = 30;

constexpr UINT DM_GETDEFID = 0x0400;  // WM_USER + 0
constexpr UINT DM_SETDEFID = 0x0401;
constexpr WORD DC_HASDEFID = 0x534B;

constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;
constexpr LRESULT DLGC_STATIC = 0x0100;
constexpr LRESULT DLGC_BUTTON = 0x2000;

// WM_CTLCOLOR: wParam the DC, LOWORD(lParam) the control, HIWORD the kind.
constexpr WORD CTLCOLOR_MSGBOX = 0;
constexpr WORD CTLCOLOR_EDIT = 1;
constexpr WORD CTLCOLOR_LISTBOX = 2;
constexpr WORD CTLCOLOR_BTN = 3;
constexpr WORD CTLCOLOR_DLG = 4;
constexpr WORD CTLCOLOR_SCROLLBAR = 5;
constexpr WORD CTLCOLOR_STATIC = 6;

// Dialogs. A dialog template may come from a module's resources (the name
// is a RT_DIALOG resource) or from memory. DialogBox runs its own loop
// with the owner disabled and answers EndDialog's result, or -1 when the
// dialog cannot be made.
HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, size_t templateSize, HWND owner,
                               DLGPROC proc, LPARAM param);
int DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, size_t templateSize, HWND owner,
                           DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, int result);
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Takes the keys that move between controls and press buttons, dispatches
// any other message of the dialog; FALSE for messages of other windows.
BOOL IsDialogMessage(HWND dialog, MSG* message);
HWND GetDlgItem(HWND dialog, int id);
void SetDlgItemText(HWND dialog, int id, LPCSTR text);
int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize);
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned);
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned);
LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam);
void CheckDlgButton(HWND dialog, int id, UINT check);
UINT IsDlgButtonChecked(HWND dialog, int id);
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId);
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous);
HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous);
// Converts a rectangle from dialog units to pixels.
void MapDialogRect(HWND dialog, RECT* rect);
DWORD GetDialogBaseUnits();  // x in the low word, y in the high word

// The message box: a modal dialog drawn by USER with the icon, the text
// (wrapped), and the buttons the type asks for.
constexpr UINT MB_OK = 0x0000;
constexpr UINT MB_OKCANCEL = 0x0001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x0002;
constexpr UINT MB_YESNOCANCEL = 0x0003;
constexpr UINT MB_YESNO = 0x0004;
constexpr UINT MB_RETRYCANCEL = 0x0005;
constexpr UINT MB_TYPEMASK = 0x000F;
constexpr UINT MB_ICONHAND = 0x0010;
constexpr UINT MB_ICONSTOP = MB_ICONHAND;
constexpr UINT MB_ICONQUESTION = 0x0020;
constexpr UINT MB_ICONEXCLAMATION = 0x0030;
constexpr UINT MB_ICONASTERISK = 0x0040;
constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
constexpr UINT MB_ICONMASK = 0x00F0;
constexpr UINT MB_DEFBUTTON1 = 0x0000;
constexpr UINT MB_DEFBUTTON2 = 0x0100;
constexpr UINT MB_DEFBUTTON3 = 0x0200;
constexpr UINT MB_DEFMASK = 0x0F00;
constexpr UINT MB_APPLMODAL = 0x0000;
constexpr UINT MB_SYSTEMMODAL = 0x1000;
constexpr UINT MB_TASKMODAL = 0x2000;
constexpr UINT MB_NOFOCUS = 0x8000;
int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// From a module's RT_DIALOG resource.
HWND CreateDialog(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
HWND CreateDialogParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
int DialogBox(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc);
int DialogBoxParam(HINSTANCE instance, LPCSTR name, HWND owner, DLGPROC proc, LPARAM param);
