// shell/about_box.cpp: the About box, a platform dialog from the template
// "AboutBox" that goes away on a click, a key, or 20 seconds after its last
// repaint.
#include "shell/dialogs.h"
#include "shell/modal_loops.h"
#include "shell/program_entry.h"
#include "shell/windows.h"

namespace {

constexpr int kAboutBoxDone = 1;
// The keyboard messages, WM_KEYDOWN (0x0100) to 0x0108.
constexpr UINT kFirstKeyMessage = WM_KEYDOWN;
constexpr UINT kLastKeyMessage = 0x0108;

}  // namespace

BOOL ABOUT(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: {
        // While the box is up the pointer poll posts only null events.
        ModalDialogActive() = 1;
        // FIXME: the logo bitmap "Logo" is loaded here and the window sized
        // to it (and drawn, and deleted on WM_DESTROY); the platform has no
        // LoadBitmap, and the program carries no logo, so the box keeps its
        // template size and shows nothing.
        CenterWindowOver(window, GetParent(window));
        // A key held when the box opened must not close it.
        MSG waiting{};
        while (PeekMessage(&waiting, window, kFirstKeyMessage, kLastKeyMessage, PM_REMOVE)) {
        }
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        // Every repaint starts the 20 seconds again.
        SetTimer(window, kAboutBoxTimer, kAboutBoxTimeoutMs, nullptr);
        return TRUE;
    }
    case WM_LBUTTONUP:
    case WM_KEYDOWN:
    case WM_TIMER:
        PostMessage(window, WM_COMMAND, kAboutBoxDone, 0);
        return TRUE;
    case WM_COMMAND:
        if (LOWORD(wParam) != kAboutBoxDone) return FALSE;
        EndDialog(window, kAboutBoxDone);
        return TRUE;
    case WM_DESTROY:
        KillTimer(window, kAboutBoxTimer);
        ModalDialogActive() = 0;
        return FALSE;
    default:
        return FALSE;
    }
}

void ShowAboutBox(bool isShown) {
    if (!isShown) return;
    // Procedures are called directly here: no instance thunk is needed.
    DialogBox(ProgramInstance(), kAboutBoxTemplate, FrameWindowHandle(), ABOUT);
}

void RunAboutBox() { ShowAboutBox(true); }

void AboutBoxStartupHook() {}
