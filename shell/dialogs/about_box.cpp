// shell/dialogs/about_box.cpp: the About box, a platform dialog from the template
// "AboutBox" that goes away on a click, a key, or 20 seconds after its last
// repaint. It shows the program's logo, sized to fit it.
#include "shell/dialogs/dialogs.h"
#include "shell/dialogs/modal_loops.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows.h"

namespace {

constexpr int kAboutBoxDone = 1;
// The keyboard messages, WM_KEYDOWN (0x0100) to 0x0108.
constexpr UINT kFirstKeyMessage = WM_KEYDOWN;
constexpr UINT kLastKeyMessage = 0x0108;
constexpr LPCSTR kLogoBitmap = "Logo";

// The logo while the box is up; there is only ever one box.
HBITMAP logo = nullptr;
int logoWidth = 0;
int logoHeight = 0;

// Loads the logo and answers whether its size could be read.
bool LoadLogo() {
    logo = LoadBitmap(ProgramInstance(), kLogoBitmap);
    logoWidth = 0;
    logoHeight = 0;
    BITMAP info{};
    if (logo == nullptr || GetObject(logo, sizeof(info), &info) == 0) return false;
    logoWidth = info.bmWidth;
    logoHeight = info.bmHeight;
    return true;
}

// Sizes the window so that its client area is just the logo.
void FitWindowToLogo(HWND window) {
    RECT outer{0, 0, logoWidth, logoHeight};
    AdjustWindowRect(&outer, static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), FALSE);
    SetWindowPos(window, nullptr, 0, 0, outer.right - outer.left, outer.bottom - outer.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void DrawLogo(HDC dc) {
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr) return;
    HBITMAP previous = SelectObject(memory, logo);
    BitBlt(dc, 0, 0, logoWidth, logoHeight, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previous);
    DeleteDC(memory);
}

}  // namespace

BOOL ABOUT(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    (void)lParam;
    switch (message) {
    case WM_INITDIALOG: {
        // While the box is up the pointer poll posts only null events.
        ModalDialogActive() = 1;
        // Without a logo the box keeps its template size and shows nothing.
        if (LoadLogo()) FitWindowToLogo(window);
        CenterWindowOver(window, GetParent(window));
        // A key held when the box opened must not close it.
        MSG waiting{};
        while (PeekMessage(&waiting, window, kFirstKeyMessage, kLastKeyMessage, PM_REMOVE)) {
        }
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        HDC dc = BeginPaint(window, &paint);
        if (logo != nullptr) DrawLogo(dc);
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
        if (logo != nullptr) DeleteObject(logo);
        logo = nullptr;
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
