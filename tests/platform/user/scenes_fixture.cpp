// tests/platform/user/scenes_fixture.cpp: see scenes_fixture.h. Texts are
// the program's own, in Shift-JIS.
#include "tests/platform/user/scenes_fixture.h"

#include <cstring>

#include "tests/platform/user/dialog_fixture.h"

namespace user_test {
namespace {

// Builds one of three scenes in a frame window and runs its message loop until a quit arrives.
// RunScene stores the caller's callback here, makes the frame and starts a 200 ms timer; then it
// posts a menu command, or blocks in a dialog or message box. ReadyTimer fires from whichever loop
// is running by then and calls the callback. A timer procedure gets no user data, so the callback
// is shared through this variable and one scene can run at a time.
void (*readyCallback)() = nullptr;

void ReadyTimer(HWND, UINT, UINT id, DWORD) {
    // Killed before the callback runs, which makes the timer fire once even if the callback pumps
    // messages itself.
    KillTimer(nullptr, id);
    if (readyCallback != nullptr) {
        readyCallback();
    }
}

LRESULT FrameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // Destroying the frame is one way to end the loop in RunScene.
    if (message == WM_DESTROY) {
        PostQuitMessage(0);
        return 0;
    }
    return DefWindowProc(window, message, wParam, lParam);
}

HWND MakeFrame() {
    WNDCLASS info{};
    info.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    info.lpfnWndProc = FrameProc;
    info.cbWndExtra = 4;
    info.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    info.lpszClassName = "VortaWindows";
    RegisterClass(&info);
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    AppendMenu(file, MF_STRING, 0x0201, "\x8FI\x97\xB9(&X)\tCtrl+Q");  // 終了(&X)
    HMENU edit = CreatePopupMenu();
    // In the menu texts "&" marks the mnemonic letter and the tab sets off the shortcut shown at
    // the right. This menu mixes plain, grayed and checked items with separators.
    AppendMenu(edit, MF_STRING | MF_GRAYED, 0x0301, "\x8C\xB3\x82\xC9\x96\xDF\x82\xB7(&U)\tCtrl+Z");  // 元に戻す(&U)
    AppendMenu(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenu(edit, MF_STRING, 0x0303, "\xB6\xAF\xC4(&T)\tCtrl+X");            // ｶｯﾄ(&T)
    AppendMenu(edit, MF_STRING, 0x0304, "\xBA\xCB\xDF\xB0(&C)\tCtrl+C");        // ｺﾋﾟｰ(&C)
    AppendMenu(edit, MF_STRING | MF_GRAYED, 0x0305, "\xCD\xDF\xB0\xBD\xC4(&P)\tCtrl+V");  // ﾍﾟｰｽﾄ(&P)
    AppendMenu(edit, MF_STRING, 0x0306, "\xB8\xD8\xB1(&L)");                    // ｸﾘｱ(&L)
    AppendMenu(edit, MF_SEPARATOR, 0, nullptr);
    AppendMenu(edit, MF_STRING | MF_CHECKED, 0x0308, "\x82\xB7\x82\xD7\x82\xC4\x82\xF0\x91I\x91\xF0(&A)\tCtrl+A");
    HMENU text = CreatePopupMenu();
    AppendMenu(text, MF_STRING, 0x0B01, "Plain");
    // With MF_POPUP the id argument carries the pop-up's handle, passed here as its index.
    AppendMenu(bar, MF_POPUP, HandleIndex(file), "\xCC\xA7\xB2\xD9(&F)");   // ﾌｧｲﾙ(&F)
    AppendMenu(bar, MF_POPUP, HandleIndex(edit), "\x95\xD2\x8FW(&E)");      // 編集(&E)
    AppendMenu(bar, MF_POPUP, HandleIndex(text), "\xC3\xB7\xBD\xC4(&T)");   // ﾃｷｽﾄ(&T)
    HWND frame = CreateWindow("VortaWindows", "Quorvel", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 40, 30, 560, 400,
                              nullptr, bar, nullptr, nullptr);
    ShowWindow(frame, SW_SHOWNORMAL);
    UpdateWindow(frame);
    return frame;
}

BOOL SceneDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        // The literal is split before "b" because b is a hex digit: unsplit, the escape would read
        // on as \x83b, which does not fit a char.
        const char* families[] = {("\x82\x6C\x82\x72 \x83S\x83V\x83" "b\x83N"),  // ＭＳ ゴシック
                                  "\x82\x6C\x82\x72 \x96\xBE\x92\xA9",         // ＭＳ 明朝
                                  "Arial", "Courier New", "System", "Times New Roman", "Terminal", "Symbol"};
        for (const char* family : families) {
            SendDlgItemMessage(dialog, 15, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(family));
        }
        // Minus one starts the search at the first item.
        SendDlgItemMessage(dialog, 15, LB_SELECTSTRING, static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("Arial"));
        for (const char* size : {"9", "10", "12", "14", "18", "24"}) {
            SendDlgItemMessage(dialog, 16, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(size));
        }
        // The combo box has no sorting style, so index 2 is the third size added, "12".
        SendDlgItemMessage(dialog, 16, CB_SETCURSEL, 2, 0);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
        EndDialog(dialog, LOWORD(wParam));
        return TRUE;
    }
    return FALSE;
}

}  // namespace

// The default branch stands for MessageBox. A new scene needs its own case here and an entry in
// SceneFromName's list, or it would be named as a message box and not be found by name.
const char* SceneName(Scene scene) {
    switch (scene) {
    case Scene::FrameWithMenu: return "FrameWithMenu";
    case Scene::DialogWithLists: return "DialogWithLists";
    default: return "MessageBox";
    }
}

// Compares with the names SceneName gives, case included. On failure `scene` keeps its value.
bool SceneFromName(const std::string& name, Scene& scene) {
    for (Scene candidate : {Scene::FrameWithMenu, Scene::DialogWithLists, Scene::MessageBox}) {
        if (name == SceneName(candidate)) {
            scene = candidate;
            return true;
        }
    }
    return false;
}

void RunScene(Scene scene, void (*onReady)()) {
    readyCallback = onReady;
    HWND frame = MakeFrame();
    // Started before the switch, since the dialog and the message box do not return until they are
    // closed and their own loops have to deliver this timer.
    SetTimer(nullptr, 0, 200, ReadyTimer);
    switch (scene) {
    case Scene::FrameWithMenu:
        // The Edit menu, opened as Alt+E opens it.
        PostMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, 'e');
        break;
    case Scene::DialogWithLists: {
        // The font choice dialog, with a combo box of sizes beside the list.
        DialogTemplateBuilder b(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 40, 30, 183, 139,
                                "\xCC\xAB\xDD\xC4\x82\xCC\x91I\x91\xF0");  // ﾌｫﾝﾄの選択
        // The class codes 0x80, 0x83 and 0x85 are the template format's button, list box and combo
        // box. Ids 15 and 16 must stay the ones SceneDialogProc fills.
        b.Item(129, 6, 50, 14, IDOK, WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0x80, "OK");
        b.Item(129, 23, 50, 14, IDCANCEL, WS_TABSTOP | WS_GROUP, 0x80, "\xB7\xAC\xDD\xBE\xD9");  // ｷｬﾝｾﾙ
        b.Item(9, 12, 111, 96, 15, WS_BORDER | WS_VSCROLL | LBS_NOTIFY | WS_TABSTOP | WS_GROUP, 0x83, "");
        // A combo box's height of 60 includes its dropped list.
        b.Item(9, 114, 60, 60, 16, WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS, 0x85, "");
        std::vector<uint8_t> bytes = b.Bytes();
        // Modal: `bytes` stays alive until EndDialog has closed the dialog.
        DialogBoxIndirectParam(nullptr, bytes.data(), bytes.size(), frame, SceneDialogProc, 0);
        break;
    }
    case Scene::MessageBox:
        ::MessageBox(frame,
                     "\x8E\xC0\x8Ds\x82\xB7\x82\xE9\xBD\xC0\xAF\xB8\x82\xF0\x91I\x91\xF0\x82\xB5\x82\xC4\x82\xAD\x82\xBE"
                     "\x82\xB3\x82\xA2\x81" "BQuorvel Runtime\x82\xF0\x8FI\x97\xB9\x82\xB5\x82\xDC\x82\xB7\x81" "B",
                     "Quorvel", MB_OKCANCEL | MB_ICONEXCLAMATION);
        break;
    }
    MSG message;
    // Closing the dialog or message box does not end the scene; the loop goes on until WM_QUIT.
    while (GetMessage(&message, nullptr, 0, 0)) {
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
    readyCallback = nullptr;
}

}  // namespace user_test
