// shell/frame_window.cpp: the frame window and its procedure.
#include "shell/frame_window.h"

#include "platform/gdi/gdi.h"
#include "platform/user/user.h"
#include "shell/program_entry.h"

namespace {
constexpr char kFrameClassName[] = "VortaWindows";
// The window record's address is kept in the first extra word.
constexpr int kFrameWindowExtraBytes = 4;
// Set once CreateWindow has returned, so it is still null during the messages sent while the
// window is being made. WM_NCDESTROY clears it.
HWND frameWindow = nullptr;

LRESULT FrameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
        case WM_DESTROY:
            // WM_CLOSE does not reach DefWindowProc, so closing only asks the program to quit and
            // the window stays until something destroys it.
            RequestQuit();
            return 0;
        case WM_NCDESTROY:
            // WM_NCDESTROY is the last message a window gets, so the handle stays valid through
            // the rest of its destruction.
            if (window == frameWindow) frameWindow = nullptr;
            return DefWindowProc(window, message, wParam, lParam);
        default:
            return DefWindowProc(window, message, wParam, lParam);
    }
}
}  // namespace

HWND CreateFrameWindow(HINSTANCE instance, HWND hostWindow) {
    WNDCLASS windowClass{};
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = FrameWindowProc;
    windowClass.cbWndExtra = kFrameWindowExtraBytes;
    windowClass.hInstance = instance;
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = kFrameClassName;
    // Registration fails when the class already exists, so a second call for the same instance
    // answers null.
    if (RegisterClass(&windowClass) == 0) return nullptr;

    DWORD style = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    int x = CW_USEDEFAULT, y = CW_USEDEFAULT, width = CW_USEDEFAULT, height = CW_USEDEFAULT;
    if (hostWindow != nullptr) {
        RECT client;
        GetClientRect(hostWindow, &client);
        style |= WS_CHILD;
        x = y = 0;
        // A client rectangle starts at 0, 0, so its right and bottom are the width and height: the
        // frame fills the host window.
        width = client.right;
        height = client.bottom;
    } else {
        style |= WS_OVERLAPPEDWINDOW;
    }
    HWND window = CreateWindow(kFrameClassName, "Quorvel", style, x, y, width, height, hostWindow,
                               nullptr, instance, nullptr);
    if (window == nullptr) return nullptr;
    // Stored before the window is shown, because ShowWindow and UpdateWindow send messages whose
    // handlers may ask for the frame window.
    frameWindow = window;
    ShowWindow(window, SW_SHOWNORMAL);
    UpdateWindow(window);
    return window;
}

HWND FrameWindowHandle() { return frameWindow; }
