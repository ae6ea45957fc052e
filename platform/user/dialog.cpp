// platform/user/dialog.cpp: dialog boxes from templates, the dialog class's
// procedure (DefDlgProc, which offers every message to the program's dialog
// procedure first), the keyboard of dialogs (IsDialogMessage) and the
// helpers on their items. DialogBox runs its loop with its owner disabled.
#include <algorithm>
#include <map>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_internal.h"

namespace user {
namespace {

// What a dialog needs beyond its window record. An entry is added by CreateDialogFrom or
// AdoptDialog and removed when DefDlgProc sees WM_NCDESTROY. The base units are the average
// character width and the height of the dialog's font in pixels. EndDialog fills in the result and
// the flag, and RunModalDialog reads them.
struct DialogState {
    HWND savedFocus = nullptr;
    HFONT font = nullptr;
    // True only for a font made by CreateFont for this dialog. The stock font is shared and must
    // not be deleted with it.
    bool ownsFont = false;
    int baseX = 8;
    int baseY = 16;
    int result = 0;
    bool isEnded = false;
};

// Indexing this map with [] creates a missing entry, so callers test IsWindow, count or find first
// where the dialog may already be gone.
std::map<HWND, DialogState>& Dialogs() {
    static std::map<HWND, DialogState> dialogs;
    return dialogs;
}

// WS_DISABLED is part of the mask but not of the expected value, so a control qualifies only if it
// is a visible tab stop and is not disabled.
bool IsTabStop(HWND handle) {
    Window* window = FindWindowRecord(handle);
    return window != nullptr && (window->style & (WS_TABSTOP | WS_VISIBLE | WS_DISABLED)) == (WS_TABSTOP | WS_VISIBLE);
}

// Asks the control itself instead of comparing class names, so a custom button that gives either
// push button code is recognised too.
bool IsPushButton(HWND handle) {
    LRESULT code = SendMessage(handle, WM_GETDLGCODE, 0, 0);
    return (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0;
}

// Measures the font on a screen DC and puts the old font back before releasing it. The metrics
// start at zero and the results are kept at 1 or more, so a failed measurement cannot shrink a
// dialog to nothing.
void MeasureFont(HFONT font, int& baseX, int& baseY) {
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, reinterpret_cast<HGDIOBJ>(font));
    TEXTMETRIC metrics{};
    GetTextMetrics(dc, &metrics);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    baseX = std::max(1, static_cast<int>(metrics.tmAveCharWidth));
    baseY = std::max(1, static_cast<int>(metrics.tmHeight));
}

// The control whose mnemonic is this character: a button itself, or the
// control after a static text.
HWND FindMnemonic(HWND dialog, char key) {
    Window* record = FindWindowRecord(dialog);
    if (record == nullptr) return nullptr;
    char upper = key >= 'a' && key <= 'z' ? static_cast<char>(key - 'a' + 'A') : key;
    const std::vector<HWND>& children = record->children;
    for (size_t i = 0; i < children.size(); ++i) {
        Window* child = FindWindowRecord(children[i]);
        if (child == nullptr || (child->style & WS_VISIBLE) == 0 || MnemonicOf(child->text) != upper) continue;
        if (strcasecmp(child->windowClass->name.c_str(), "STATIC") == 0) {
            // A static text cannot take the focus, so its mnemonic stands for the next usable tab
            // stop after it in child order. If none follows, the search ends with null instead of
            // trying later mnemonics.
            for (size_t j = i + 1; j < children.size(); ++j) {
                if (IsTabStop(children[j])) return children[j];
            }
            return nullptr;
        }
        return children[i];
    }
    return nullptr;
}

// Acts as a click for mnemonics and for arrow keys that land on a radio button. A push button is
// reported straight to the dialog as WM_COMMAND. Check boxes and radio buttons get a press and
// release of the space bar, so that they change their own state and notify as usual. A disabled
// button is ignored.
void PressButton(HWND dialog, HWND button) {
    Window* window = FindWindowRecord(button);
    if (window == nullptr || (window->style & WS_DISABLED) != 0) return;
    SetFocus(button);
    if (IsPushButton(button)) {
        SendMessage(dialog, WM_COMMAND, window->id, MAKELPARAM(static_cast<WORD>(HandleIndex(button)), BN_CLICKED));
    } else {
        SendMessage(button, WM_KEYDOWN, VK_SPACE, 0);
        SendMessage(button, WM_KEYUP, VK_SPACE, 0);
    }
}

void FocusControl(HWND control) {
    SetFocus(control);
    // Edit controls report DLGC_HASSETSEL; their whole text is selected so that typing replaces
    // it.
    if ((SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) {
        SendMessage(control, EM_SETSEL, 0, MAKELPARAM(0, 0xFFFF));
    }
}

}  // namespace

// Builds the window hidden, then the controls, then runs WM_INITDIALOG, and only then shows the
// dialog if the template asks for it. It answers null when a window cannot be created, and also
// when the program destroys the dialog during initialisation.
HWND CreateDialogFrom(const DialogTemplate& dialogTemplate, HINSTANCE instance, HWND owner, DLGPROC proc,
                      LPARAM param) {
    RegisterControlClasses();
    DialogState state;
    if (dialogTemplate.faceName.empty() || strcasecmp(dialogTemplate.faceName.c_str(), "System") == 0) {
        state.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    } else {
        // Points become pixels at 96 per inch, and the minus sign asks for a character height: 8
        // points give 8 * 96 / 72 = 10.67, rounded to -11.
        state.font = CreateFont(-MulDiv(dialogTemplate.pointSize, 96, 72), 0, 0, 0, 400, 0, 0, 0, 0, 0, 0, 0, 0,
                                dialogTemplate.faceName.c_str());
        state.ownsFont = state.font != nullptr;
        if (state.font == nullptr) state.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    }
    MeasureFont(state.font, state.baseX, state.baseY);
    // Dialog units are a quarter of the average character width and an eighth of the character
    // height. With base units of 8 and 16, a template size of 100 by 50 becomes 200 by 100 pixels.
    auto toX = [&](int units) { return units * state.baseX / 4; };
    auto toY = [&](int units) { return units * state.baseY / 8; };
    // The low byte holds dialog-only flags that mean nothing to the window itself. DS_NOIDLEMSG
    // lies above that byte and survives, which RunModalDialog depends on when it reads the window
    // style. WS_VISIBLE is held back until the dialog is complete.
    DWORD style = dialogTemplate.style & ~0xFFu & ~WS_VISIBLE;
    DWORD exStyle = (dialogTemplate.style & DS_MODALFRAME) != 0 ? WS_EX_DLGMODALFRAME : 0;
    RECT rect{0, 0, toX(dialogTemplate.width), toY(dialogTemplate.height)};
    // The template gives the client size, so the rectangle is enlarged by the frame before the
    // window is created.
    AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    POINT origin{toX(dialogTemplate.x), toY(dialogTemplate.y)};
    // Template positions are relative to the owner's client area, unless DS_ABSALIGN makes them
    // screen positions. A child dialog is placed in its parent's coordinates anyway and needs no
    // conversion.
    if (owner != nullptr && (dialogTemplate.style & DS_ABSALIGN) == 0 && (style & WS_CHILD) == 0) {
        ClientToScreen(owner, &origin);
    }
    const char* className = dialogTemplate.className.empty() ? kDialogClassName : dialogTemplate.className.c_str();
    HWND dialog = CreateWindowEx(exStyle, className, dialogTemplate.caption.c_str(), style, origin.x, origin.y,
                                 rect.right - rect.left, rect.bottom - rect.top, owner, nullptr, instance, nullptr);
    if (dialog == nullptr) {
        if (state.ownsFont) DeleteObject(state.font);
        return nullptr;
    }
    // This has to come after the window is created, because DefDlgProc erases the entry for the
    // handle on WM_NCCREATE, and before WM_INITDIALOG, where the program may call EndDialog or
    // MapDialogRect.
    Dialogs()[dialog] = state;
    // The procedure is attached only after creation, so it does not receive the creation messages;
    // WM_SETFONT is the first it sees.
    SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<intptr_t>(proc));
    SendMessage(dialog, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    for (const DialogItemTemplate& item : dialogTemplate.items) {
        HWND control = CreateWindowEx(0, item.className.c_str(), item.text.c_str(), item.style | WS_CHILD, toX(item.x),
                                      toY(item.y), toX(item.width), toY(item.height), dialog,
                                      HandleFromIndex<HMENU>(item.id), instance, nullptr);
        if (control == nullptr) {
            // Destroying the dialog takes the controls already made with it, and WM_NCDESTROY in
            // DefDlgProc frees the font and the state.
            DestroyWindow(dialog);
            return nullptr;
        }
        SendMessage(control, WM_SETFONT, reinterpret_cast<WPARAM>(state.font), FALSE);
    }
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    // A nonzero answer asks for the default focus; zero means the program has placed the focus
    // itself. The window is tested again because the program may have destroyed it meanwhile.
    if (SendMessage(dialog, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), param) != 0 && IsWindow(dialog) &&
        first != nullptr) {
        FocusControl(first);
    }
    if (IsWindow(dialog) && (dialogTemplate.style & WS_VISIBLE) != 0) {
        ShowWindow(dialog, SW_SHOWNORMAL);
        UpdateWindow(dialog);
    }
    return IsWindow(dialog) ? dialog : nullptr;
}

// Gives dialog state to a window that CreateDialogFrom did not build, so that EndDialog,
// MapDialogRect and the focus memory work for it. It uses the stock system font and therefore owns
// none.
void AdoptDialog(HWND dialog) {
    DialogState state;
    state.font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    MeasureFont(state.font, state.baseX, state.baseY);
    Dialogs()[dialog] = state;
}

// Runs until EndDialog sets the flag, the window disappears or WM_QUIT arrives, then destroys the
// dialog. The answer is EndDialog's result, or -1 if the loop stopped without one.
int RunModalDialog(HWND dialog, HWND owner) {
    // Remembers whether this call disabled the owner. An owner that was already disabled, perhaps
    // by another modal dialog, must not be enabled at the end.
    bool disabledOwner = owner != nullptr && IsWindowEnabled(owner);
    if (disabledOwner) {
        EnableWindow(owner, FALSE);
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    UpdateWindow(dialog);
    MSG message;
    while (IsWindow(dialog) && !Dialogs()[dialog].isEnded) {
        // The owner hears each time the queue runs dry, before the wait.
        if (owner != nullptr && (GetWindowLong(dialog, GWL_STYLE) & DS_NOIDLEMSG) == 0 &&
            !PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE | PM_NOYIELD)) {
            SendMessage(owner, WM_ENTERIDLE, MSGF_DIALOGBOX, reinterpret_cast<LPARAM>(dialog));
            // The owner's handler may have ended the dialog. Without this second look, GetMessage
            // could wait for a message that never comes.
            if (!IsWindow(dialog) || Dialogs()[dialog].isEnded) {
                break;
            }
        }
        if (!GetMessage(&message, nullptr, 0, 0)) {
            // GetMessage has consumed WM_QUIT, so it is posted again with the same exit code for
            // the program's outer loop to see.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        if (!IsDialogMessage(dialog, &message)) {
            TranslateMessage(&message);
            DispatchMessage(&message);
        }
    }
    // Read before DestroyWindow, which erases the state through WM_NCDESTROY.
    int result = IsWindow(dialog) && Dialogs()[dialog].isEnded ? Dialogs()[dialog].result : -1;
    // The owner is enabled before the dialog is destroyed. A disabled window cannot take over the
    // activation, which could otherwise pass to some unrelated window.
    if (disabledOwner && IsWindow(owner)) {
        EnableWindow(owner, TRUE);
    }
    if (owner != nullptr && IsWindow(owner) && GetActiveWindow() == dialog) {
        SetActiveWindow(owner);
    }
    DestroyWindow(dialog);
    return result;
}

}  // namespace user

using user::Dialogs;

HWND CreateDialogIndirectParam(HINSTANCE instance, const void* dialogTemplate, size_t templateSize, HWND owner,
                               DLGPROC proc, LPARAM param) {
    user::DialogTemplate parsed;
    if (!user::ParseDialogTemplate(dialogTemplate, templateSize, parsed)) {
        return nullptr;
    }
    return user::CreateDialogFrom(parsed, instance, owner, proc, param);
}

int DialogBoxIndirectParam(HINSTANCE instance, const void* dialogTemplate, size_t templateSize, HWND owner,
                           DLGPROC proc, LPARAM param) {
    user::DialogTemplate parsed;
    if (!user::ParseDialogTemplate(dialogTemplate, templateSize, parsed)) {
        return -1;
    }
    // A modal dialog is shown by RunModalDialog, so one that ends itself during WM_INITDIALOG does
    // not flash on the screen. Its result is then answered below without entering the loop.
    parsed.style &= ~WS_VISIBLE;
    HWND dialog = user::CreateDialogFrom(parsed, instance, owner, proc, param);
    if (dialog == nullptr) {
        return -1;
    }
    if (Dialogs()[dialog].isEnded) {
        int result = Dialogs()[dialog].result;
        DestroyWindow(dialog);
        return result;
    }
    return user::RunModalDialog(dialog, owner);
}

// Only records the result and raises the flag; the window stays alive until the modal loop
// notices, so the dialog procedure can go on using it after the call. Answers FALSE for a window
// without dialog state.
BOOL EndDialog(HWND dialog, int result) {
    auto it = Dialogs().find(dialog);
    if (it == Dialogs().end() || !IsWindow(dialog)) {
        return FALSE;
    }
    it->second.result = result;
    it->second.isEnded = true;
    return TRUE;
}

// Works in two stages. If the program's procedure answers nonzero, the message ends there;
// otherwise the dialog defaults below apply, and what they don't cover goes to DefWindowProc.
LRESULT DefDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        Dialogs().erase(dialog);  // a handle used before starts afresh
    }
    auto proc = reinterpret_cast<DLGPROC>(GetWindowLong(dialog, DWL_DLGPROC));
    if (proc != nullptr) {
        // Cleared before each call, so that a result left by an earlier message is not returned
        // for this one.
        SetWindowLong(dialog, DWL_MSGRESULT, 0);
        BOOL handled = proc(dialog, message, wParam, lParam);
        // The procedure may have destroyed the dialog, after which its window words can no longer
        // be read.
        if (!IsWindow(dialog)) {
            return handled;
        }
        if (handled) {
            // For these messages the procedure's return value is itself the answer. For others it
            // only says the message was handled, and the answer is what the procedure stored in
            // DWL_MSGRESULT.
            switch (message) {
            case WM_CTLCOLOR:
            case WM_COMPAREITEM:
            case WM_VKEYTOITEM:
            case WM_CHARTOITEM:
            case WM_QUERYDRAGICON:
            case WM_INITDIALOG:
                return handled;
            default:
                return GetWindowLong(dialog, DWL_MSGRESULT);
            }
        }
    }
    // Looked up with count first, because messages sent during creation arrive before the state
    // exists and must not add an empty entry.
    user::DialogState* state = Dialogs().count(dialog) != 0 ? &Dialogs()[dialog] : nullptr;
    switch (message) {
    case WM_ERASEBKGND: {
        HDC dc = reinterpret_cast<HDC>(wParam);
        // The dialog asks itself for the brush through WM_CTLCOLOR, so a program that answers that
        // message also colours the background.
        auto brush = reinterpret_cast<HBRUSH>(
            SendMessage(dialog, WM_CTLCOLOR, wParam, MAKELPARAM(static_cast<WORD>(HandleIndex(dialog)), CTLCOLOR_DLG)));
        RECT client;
        GetClientRect(dialog, &client);
        FillRect(dc, &client, brush != nullptr ? brush : user::SystemColorBrush(COLOR_WINDOW));
        return 1;
    }
    case WM_CLOSE: {
        HWND cancel = GetDlgItem(dialog, IDCANCEL);
        // Closing acts as a press of Cancel and leaves it to the program to end the dialog. A
        // disabled Cancel button blocks it, while a dialog without one still gets the command.
        if (cancel == nullptr || IsWindowEnabled(cancel)) {
            PostMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(static_cast<WORD>(HandleIndex(cancel)), BN_CLICKED));
        }
        return 0;
    }
    case WM_ACTIVATE:
        if (state == nullptr) break;
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            // The focus is remembered only if it is on one of this dialog's own controls, and it
            // is given back when the dialog becomes active again.
            if (IsChild(dialog, focus)) state->savedFocus = focus;
        } else {
            HWND target = IsWindow(state->savedFocus) ? state->savedFocus : GetNextDlgTabItem(dialog, nullptr, FALSE);
            SetFocus(target != nullptr ? target : dialog);
        }
        return 0;
    case WM_SETFOCUS:
        if (state != nullptr && IsWindow(state->savedFocus)) {
            SetFocus(state->savedFocus);
        }
        return 0;
    case WM_SETFONT:
        user::SetControlFont(dialog, reinterpret_cast<HFONT>(wParam));
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(user::ControlFont(dialog));
    case DM_GETDEFID: {
        user::Window* record = user::FindWindowRecord(dialog);
        // The conditional yields a copy of the child list, so handlers that add or remove children
        // during the messages cannot upset the loop.
        for (HWND child : record == nullptr ? std::vector<HWND>{} : record->children) {
            if ((SendMessage(child, WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON) != 0) {
                return MAKELONG(static_cast<WORD>(GetDlgCtrlID(child)), DC_HASDEFID);
            }
        }
        return 0;
    }
    case DM_SETDEFID: {
        user::Window* record = user::FindWindowRecord(dialog);
        for (HWND child : record == nullptr ? std::vector<HWND>{} : record->children) {
            LRESULT code = SendMessage(child, WM_GETDLGCODE, 0, 0);
            // Demotes the old default button and promotes the new one. Controls that report
            // neither push button code are left alone, even if their id matches.
            if ((code & DLGC_DEFPUSHBUTTON) != 0 && GetDlgCtrlID(child) != static_cast<int>(wParam)) {
                SendMessage(child, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
            } else if ((code & DLGC_UNDEFPUSHBUTTON) != 0 && GetDlgCtrlID(child) == static_cast<int>(wParam)) {
                SendMessage(child, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
            }
        }
        return TRUE;
    }
    case WM_NEXTDLGCTL: {
        // A nonzero lParam means wParam is the control's handle; otherwise wParam is a direction,
        // nonzero for backwards.
        HWND next = lParam != 0 ? reinterpret_cast<HWND>(wParam) : GetNextDlgTabItem(dialog, GetFocus(), wParam != 0);
        if (next != nullptr) user::FocusControl(next);
        return 0;
    }
    case WM_INITDIALOG:
        return 0;
    case WM_NCDESTROY:
        if (state != nullptr && state->ownsFont) DeleteObject(state->font);
        Dialogs().erase(dialog);
        return 0;
    default:
        break;
    }
    return DefWindowProc(dialog, message, wParam, lParam);
}

// TRUE means the message has been fully dealt with, including ordinary ones that are translated
// and dispatched at the end, so the caller must not dispatch it again. FALSE is for messages
// outside the dialog and for an Alt character that matches no control, which the caller then
// dispatches so that it can reach the menu.
BOOL IsDialogMessage(HWND dialog, MSG* message) {
    if (message == nullptr || !IsWindow(dialog) || (message->hwnd != dialog && !IsChild(dialog, message->hwnd))) {
        return FALSE;
    }
    HWND target = message->hwnd;
    bool isShift = GetKeyState(VK_SHIFT) < 0;
    if (message->message == WM_KEYDOWN) {
        // The control is asked with the message itself in lParam, so its answer can depend on the
        // key. A multi-line edit, for example, can keep Enter for itself.
        LRESULT code = SendMessage(target, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        if ((code & DLGC_WANTALLKEYS) == 0) {
            switch (message->wParam) {
            case VK_TAB:
                if ((code & DLGC_WANTTAB) == 0) {
                    HWND next = GetNextDlgTabItem(dialog, GetFocus(), isShift);
                    if (next != nullptr) user::FocusControl(next);
                    return TRUE;
                }
                break;
            case VK_LEFT:
            case VK_UP:
            case VK_RIGHT:
            case VK_DOWN:
                if ((code & DLGC_WANTARROWS) == 0) {
                    bool isBack = message->wParam == VK_LEFT || message->wParam == VK_UP;
                    HWND next = GetNextDlgGroupItem(dialog, GetFocus(), isBack);
                    if (next != nullptr) {
                        SetFocus(next);
                        // Moving to a radio button with the arrows also selects it, while other
                        // controls merely get the focus.
                        if ((SendMessage(next, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON) != 0) {
                            user::PressButton(dialog, next);
                        }
                    }
                    return TRUE;
                }
                break;
            case VK_RETURN: {
                int id = IDOK;
                HWND focus = GetFocus();
                // Enter presses the focused push button if there is one, then the dialog's default
                // button, and failing both sends IDOK, even when no such control exists. A
                // disabled button gives a beep instead.
                if (IsChild(dialog, focus) && user::IsPushButton(focus)) {
                    id = GetDlgCtrlID(focus);
                } else {
                    LRESULT defId = SendMessage(dialog, DM_GETDEFID, 0, 0);
                    if (HIWORD(static_cast<uintptr_t>(defId)) == DC_HASDEFID) id = LOWORD(static_cast<uintptr_t>(defId));
                }
                HWND button = GetDlgItem(dialog, id);
                if (button != nullptr && !IsWindowEnabled(button)) {
                    MessageBeep(0);
                } else {
                    SendMessage(dialog, WM_COMMAND, static_cast<WPARAM>(id),
                                MAKELPARAM(static_cast<WORD>(HandleIndex(button)), BN_CLICKED));
                }
                return TRUE;
            }
            case VK_ESCAPE: {
                HWND button = GetDlgItem(dialog, IDCANCEL);
                SendMessage(dialog, WM_COMMAND, IDCANCEL, MAKELPARAM(static_cast<WORD>(HandleIndex(button)), BN_CLICKED));
                return TRUE;
            }
            default:
                break;
            }
        }
    } else if (message->message == WM_CHAR || message->message == WM_SYSCHAR) {
        LRESULT code = SendMessage(target, WM_GETDLGCODE, message->wParam, reinterpret_cast<LPARAM>(message));
        // A plain letter works as a mnemonic only when the focused control does not want
        // characters, otherwise typing in an edit field would jump about. With Alt held it is
        // tried regardless.
        if (message->message == WM_SYSCHAR || (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS)) == 0) {
            HWND control = user::FindMnemonic(dialog, static_cast<char>(message->wParam & 0xFF));
            if (control != nullptr) {
                if ((SendMessage(control, WM_GETDLGCODE, 0, 0) & DLGC_BUTTON) != 0) {
                    user::PressButton(dialog, control);
                } else {
                    user::FocusControl(control);
                }
                return TRUE;
            }
            if (message->message == WM_SYSCHAR) {
                return FALSE;
            }
        }
    }
    TranslateMessage(message);
    DispatchMessage(message);
    return TRUE;
}

// Looks at direct children only. If two share an id, the first in child order is found.
HWND GetDlgItem(HWND dialog, int id) {
    user::Window* record = user::FindWindowRecord(dialog);
    if (record == nullptr) return nullptr;
    for (HWND child : record->children) {
        if (GetDlgCtrlID(child) == id) return child;
    }
    return nullptr;
}

void SetDlgItemText(HWND dialog, int id, LPCSTR text) {
    SetWindowText(GetDlgItem(dialog, id), text);
}

int GetDlgItemText(HWND dialog, int id, LPSTR buffer, int bufferSize) {
    return GetWindowText(GetDlgItem(dialog, id), buffer, bufferSize);
}

// The same bits can print two ways: 0xFFFFFFFF becomes "-1" when signed and "4294967295" when not.
void SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    std::string text = isSigned ? std::to_string(static_cast<int>(value)) : std::to_string(value);
    SetDlgItemText(dialog, id, text.c_str());
}

// Skips leading spaces, accepts a minus only when signed, and reads digits up to the next space,
// so "  12 ab" gives 12. Since 0 is also the answer on failure, translated is what tells the two
// apart.
UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    std::string text = user::WindowText(GetDlgItem(dialog, id));
    size_t at = text.find_first_not_of(' ');
    bool isNegative = false;
    if (at != std::string::npos && isSigned && text[at] == '-') {
        isNegative = true;
        ++at;
    }
    long long value = 0;
    bool isNumber = at != std::string::npos && at < text.size();
    for (size_t i = at; isNumber && i < text.size() && text[i] != ' '; ++i) {
        // The size is tested before multiplying, so value stays far below the limit of long long
        // however many digits the text has.
        if (text[i] < '0' || text[i] > '9' || value > 0xFFFFFFFFll) {
            isNumber = false;
        } else {
            value = value * 10 + (text[i] - '0');
        }
    }
    // The limit applies to the digits before the sign: 3000000000 is accepted as unsigned and
    // refused as signed.
    isNumber = isNumber && value <= (isSigned ? 0x7FFFFFFFll : 0xFFFFFFFFll);
    if (translated != nullptr) *translated = isNumber ? TRUE : FALSE;
    if (!isNumber) return 0;
    return static_cast<UINT>(isNegative ? -value : value);
}

LRESULT SendDlgItemMessage(HWND dialog, int id, UINT message, WPARAM wParam, LPARAM lParam) {
    HWND control = GetDlgItem(dialog, id);
    return control == nullptr ? 0 : SendMessage(control, message, wParam, lParam);
}

void CheckDlgButton(HWND dialog, int id, UINT check) {
    SendDlgItemMessage(dialog, id, BM_SETCHECK, check, 0);
}

// A missing control answers 0, the same as an unchecked one.
UINT IsDlgButtonChecked(HWND dialog, int id) {
    return static_cast<UINT>(SendDlgItemMessage(dialog, id, BM_GETCHECK, 0, 0));
}

// Both ends of the range are included. A checkId outside it clears the whole range.
void CheckRadioButton(HWND dialog, int firstId, int lastId, int checkId) {
    for (int id = firstId; id <= lastId; ++id) {
        CheckDlgButton(dialog, id, id == checkId ? 1 : 0);
    }
}

// Walks the children circularly, starting just after the control. With three children and the
// control at index 1, it tries 2, 0 and then 1, so a lone tab stop finds itself. A null or unknown
// control starts at the first child, or at the last when going backwards, because the list is
// reversed.
HWND GetNextDlgTabItem(HWND dialog, HWND control, BOOL previous) {
    user::Window* record = user::FindWindowRecord(dialog);
    if (record == nullptr || record->children.empty()) return nullptr;
    std::vector<HWND> children = record->children;
    if (previous) std::reverse(children.begin(), children.end());
    auto start = std::find(children.begin(), children.end(), control);
    size_t first = start == children.end() ? 0 : static_cast<size_t>(start - children.begin()) + 1;
    for (size_t n = 0; n < children.size(); ++n) {
        HWND candidate = children[(first + n) % children.size()];
        if (user::IsTabStop(candidate)) return candidate;
    }
    return nullptr;
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    user::Window* record = user::FindWindowRecord(dialog);
    if (record == nullptr) return nullptr;
    const std::vector<HWND>& children = record->children;
    auto at = std::find(children.begin(), children.end(), control);
    if (at == children.end()) return control;
    // The group: from the nearest WS_GROUP at or before the control to the next one.
    size_t index = static_cast<size_t>(at - children.begin());
    size_t begin = index;
    while (begin > 0 && (user::FindWindowRecord(children[begin])->style & WS_GROUP) == 0) --begin;
    // Starts one past the control, so that a WS_GROUP on the control itself opens its group and
    // does not close it.
    size_t end = index + 1;
    while (end < children.size() && (user::FindWindowRecord(children[end])->style & WS_GROUP) == 0) ++end;
    size_t count = end - begin;
    for (size_t n = 1; n <= count; ++n) {
        // Adding count before subtracting keeps the unsigned value from passing below zero. With
        // the group at children 1 to 3 and the control at 3, the next offset is (2 + 1) % 3 = 0,
        // child 1, and the previous is (2 + 3 - 1) % 3 = 1, child 2. The last step tries the
        // control itself.
        size_t offset = previous ? (index - begin + count - n) % count : (index - begin + n) % count;
        HWND candidate = children[begin + offset];
        user::Window* window = user::FindWindowRecord(candidate);
        if (window != nullptr && (window->style & (WS_VISIBLE | WS_DISABLED)) == WS_VISIBLE) return candidate;
    }
    return control;
}

// Converts dialog units to pixels in place, with the same arithmetic as CreateDialogFrom, so
// controls placed later line up with the template's. A window without dialog state leaves the
// rectangle unchanged.
void MapDialogRect(HWND dialog, RECT* rect) {
    auto it = Dialogs().find(dialog);
    if (it == Dialogs().end() || rect == nullptr) return;
    rect->left = rect->left * it->second.baseX / 4;
    rect->right = rect->right * it->second.baseX / 4;
    rect->top = rect->top * it->second.baseY / 8;
    rect->bottom = rect->bottom * it->second.baseY / 8;
}

// Gives the system font's base units, with the width in the low word and the height in the high
// word: 8 and 16 pack to 0x00100008. A dialog with another font has different units, which
// MapDialogRect takes into account.
DWORD GetDialogBaseUnits() {
    int baseX = 8;
    int baseY = 16;
    user::MeasureFont(reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT)), baseX, baseY);
    return MAKELONG(static_cast<WORD>(baseX), static_cast<WORD>(baseY));
}
