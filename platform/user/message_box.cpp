// platform/user/message_box.cpp: MessageBox, a modal dialog laid out here:
//   a 12-pixel margin; the icon (32 x 32) at the top left; the text beside
//   it, wrapped to half the screen's width; the buttons (40 x 14 dialog
//   units, 8 pixels apart) centred in a row under both. The box is centred
//   on the screen, captioned with the caption given (or "エラー"); Escape
//   and the close command answer Cancel, or OK for a box with OK alone.
#include <algorithm>
#include <map>

#include "platform/gdi/gdi.h"
#include "platform/user/dialog_internal.h"

namespace user {
namespace {

constexpr int kMargin = 12;
constexpr int kIconSize = 32;
constexpr int kButtonGap = 8;

// One push button: the id that MessageBox returns when it is chosen, and its caption in Shift-JIS
// bytes.
struct Button {
    int id;
    const char* text;
};

// Gives the buttons in their left-to-right order, which is also the order the default-button index
// counts in. The list is never empty, since an unlisted type falls back to OK alone; MessageBox
// relies on this when it computes size() - 1.
std::vector<Button> ButtonsOf(UINT type) {
    const Button ok{IDOK, "OK"};
    const Button cancel{IDCANCEL, "\xB7\xAC\xDD\xBE\xD9"};        // ｷｬﾝｾﾙ
    const Button yes{IDYES, "\x82\xCD\x82\xA2(&Y)"};              // はい(&Y)
    const Button no{IDNO, "\x82\xA2\x82\xA2\x82\xA6(&N)"};        // いいえ(&N)
    // The ~ is the second byte of 止, not punctuation, so it must stay next to \x8E.
    const Button abort{IDABORT, "\x92\x86\x8E~(&A)"};             // 中止(&A)
    const Button retry{IDRETRY, "\x8D\xC4\x8E\x8E\x8Ds(&R)"};     // 再試行(&R)
    const Button ignore{IDIGNORE, "\x96\xB3\x8E\x8B(&I)"};        // 無視(&I)
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL: return {ok, cancel};
    case MB_ABORTRETRYIGNORE: return {abort, retry, ignore};
    case MB_YESNOCANCEL: return {yes, no, cancel};
    case MB_YESNO: return {yes, no};
    case MB_RETRYCANCEL: return {retry, cancel};
    default: return {ok};
    }
}

// What the dialog procedure needs to know about one open box. MessageBox fills it in before it
// installs MessageBoxProc.
struct BoxState {
    UINT icon = 0;
    RECT iconRect{};
    int escapeId = 0;  // 0: Escape does nothing
};

// Keyed by dialog handle, so boxes open at the same time keep separate state. Map entries stay put
// when others are added or erased, so a reference held for one box survives the opening of
// another.
std::map<HWND, BoxState>& Boxes() {
    static std::map<HWND, BoxState> boxes;
    return boxes;
}

LPCSTR IconName(UINT icon) {
    switch (icon) {
    case MB_ICONHAND: return IDI_HAND;
    case MB_ICONQUESTION: return IDI_QUESTION;
    case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
    case MB_ICONASTERISK: return IDI_ASTERISK;
    default: return nullptr;
    }
}

BOOL MessageBoxProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    BoxState& state = Boxes()[dialog];
    switch (message) {
    case WM_PAINT: {
        // BeginPaint and EndPaint run even for a box without an icon, because they clear the
        // update region; otherwise WM_PAINT would keep coming.
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(dialog, &paint);
        if (LPCSTR name = IconName(state.icon)) {
            DrawIcon(dc, state.iconRect.left, state.iconRect.top, LoadIcon(nullptr, name));
        }
        EndPaint(dialog, &paint);
        return TRUE;
    }
    case WM_COMMAND: {
        int id = static_cast<int>(LOWORD(wParam));
        // IDCANCEL with no Cancel button present did not come from a button, so the box's own
        // escape answer takes its place: IDOK for a lone OK, 0 for Yes/No.
        if (id == IDCANCEL && GetDlgItem(dialog, IDCANCEL) == nullptr) {
            id = state.escapeId;
        }
        // Id 0 means there is no answer to give, and the box stays open.
        if (id != 0) {
            EndDialog(dialog, id);
        }
        return TRUE;
    }
    case WM_NCDESTROY:
        Boxes().erase(dialog);
        return FALSE;
    default:
        return FALSE;
    }
}

}  // namespace
}  // namespace user

int MessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    using namespace user;
    RegisterControlClasses();
    MessageBeep(type & MB_ICONMASK);
    std::string body = text == nullptr ? "" : text;
    std::string title = caption == nullptr ? "\x83G\x83\x89\x81[" : caption;  // エラー
    UINT icon = type & MB_ICONMASK;
    std::vector<Button> buttons = ButtonsOf(type);

    DWORD units = GetDialogBaseUnits();
    int baseX = LOWORD(units);
    int baseY = HIWORD(units);
    int buttonWidth = 40 * baseX / 4;
    int buttonHeight = 14 * baseY / 8;
    // No window exists yet, so the text is measured on a screen DC, with the same font the label
    // and buttons are given later.
    HDC dc = GetDC(nullptr);
    HGDIOBJ oldFont = SelectObject(dc, GetStockObject(SYSTEM_FONT));
    // Only the width limits the text; DT_CALCRECT then sets right and bottom to the size needed.
    RECT textRect{0, 0, GetSystemMetrics(SM_CXSCREEN) / 2, 0};
    DrawText(dc, body.c_str(), -1, &textRect, DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS);
    for (const Button& button : buttons) {
        RECT extent{0, 0, 0, 0};
        DrawText(dc, button.text, -1, &extent, DT_CALCRECT | DT_SINGLELINE);
        // All buttons share one width, that of the widest caption plus two base units, and never
        // less than 40 dialog units.
        buttonWidth = std::max(buttonWidth, static_cast<int>(extent.right) + 2 * baseX);
    }
    SelectObject(dc, oldFont);
    ReleaseDC(nullptr, dc);

    // The text starts at 12 without an icon, and at 12 + 32 + 12 = 56 with one.
    int textLeft = kMargin + (icon != 0 ? kIconSize + kMargin : 0);
    int textHeight = textRect.bottom - textRect.top;
    int topHeight = std::max(textHeight, icon != 0 ? kIconSize : 0);
    int rowWidth = static_cast<int>(buttons.size()) * buttonWidth + static_cast<int>(buttons.size() - 1) * kButtonGap;
    // The wider of text and button row decides. Two buttons 80 wide make a row of 168, so the
    // client area is at least 192 wide.
    int clientWidth = std::max(textLeft + static_cast<int>(textRect.right) + kMargin, rowWidth + 2 * kMargin);
    int buttonTop = kMargin + topHeight + kMargin;
    int clientHeight = buttonTop + buttonHeight + kMargin;

    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, style, FALSE, WS_EX_DLGMODALFRAME);
    int width = frame.right - frame.left;
    int height = frame.bottom - frame.top;
    HWND dialog = CreateWindowEx(WS_EX_DLGMODALFRAME, kDialogClassName, title.c_str(), style,
                                 (GetSystemMetrics(SM_CXSCREEN) - width) / 2, (GetSystemMetrics(SM_CYSCREEN) - height) / 2,
                                 width, height, owner, nullptr, nullptr, nullptr);
    // 0 is no button's id, so a caller can tell failure from an answer.
    if (dialog == nullptr) {
        return 0;
    }
    AdoptDialog(dialog);
    Boxes()[dialog] = BoxState{};
    BoxState& state = Boxes()[dialog];
    state.icon = icon;
    state.iconRect = {kMargin, kMargin, kMargin + kIconSize, kMargin + kIconSize};
    bool hasCancel = std::any_of(buttons.begin(), buttons.end(), [](const Button& b) { return b.id == IDCANCEL; });
    // Cancel if there is one, else the only button; with several buttons and no Cancel, 0.
    state.escapeId = hasCancel ? IDCANCEL : buttons.size() == 1 ? buttons[0].id : 0;
    SetWindowLong(dialog, DWL_DLGPROC, reinterpret_cast<intptr_t>(MessageBoxProc));
    // With no escape answer the close command could do nothing, so it is grayed.
    if (state.escapeId == 0) {
        EnableMenuItem(GetSystemMenu(dialog, FALSE), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    }
    HFONT font = reinterpret_cast<HFONT>(GetStockObject(SYSTEM_FONT));
    // Text lower than the icon is centred beside it: 16 pixels high gives 12 + (32 - 16) / 2 = 20.
    // Taller text starts at the margin.
    int textTop = kMargin + (topHeight - textHeight) / 2;
    HWND label = CreateWindowEx(0, "STATIC", body.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT, textLeft, textTop,
                                textRect.right + 1, textHeight, dialog, HandleFromIndex<HMENU>(0xFFFF), nullptr, nullptr);
    SendMessage(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    // The default button's number sits in bits 8 and up, counted from 0. One past the end is
    // clamped to the last button: MB_DEFBUTTON3 on a two-button box picks index 1.
    size_t defaultIndex = std::min<size_t>((type & MB_DEFMASK) >> 8, buttons.size() - 1);
    int x = (clientWidth - rowWidth) / 2;
    HWND defaultButton = nullptr;
    for (size_t i = 0; i < buttons.size(); ++i) {
        DWORD buttonStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (i == defaultIndex ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
        HWND button = CreateWindowEx(0, "BUTTON", buttons[i].text, buttonStyle, x, buttonTop, buttonWidth, buttonHeight,
                                     dialog, HandleFromIndex<HMENU>(static_cast<uintptr_t>(buttons[i].id)), nullptr,
                                     nullptr);
        SendMessage(button, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        if (i == defaultIndex) defaultButton = button;
        x += buttonWidth + kButtonGap;
    }
    // A task-modal box without an owner disables every window of the program.
    std::vector<HWND> disabled;
    if (owner == nullptr && (type & MB_TASKMODAL) != 0) {
        for (HWND top : DesktopRecord().children) {
            // Windows already disabled are left off the list, so they are not enabled by mistake
            // afterwards.
            if (top != dialog && IsWindowEnabled(top)) {
                EnableWindow(top, FALSE);
                disabled.push_back(top);
            }
        }
    }
    ShowWindow(dialog, SW_SHOWNORMAL);
    if ((type & MB_NOFOCUS) == 0 && defaultButton != nullptr) {
        SetFocus(defaultButton);
    }
    // The box's entry is erased on WM_NCDESTROY, so state must not be used from here on.
    int result = RunModalDialog(dialog, owner);
    for (HWND window : disabled) {
        // A window may have been destroyed while the box was open.
        if (IsWindow(window)) EnableWindow(window, TRUE);
    }
    return result;
}
