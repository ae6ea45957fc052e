// shell/windows/window_manager.cpp: the window manager's state, its start-up, the
// window classes, the window handles that plug-ins ask for, and the saving
// of the frame window's placement at exit.
#include <cstdio>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/kernel/kernel.h"
#include "shell/events/dispatch.h"
#include "shell/events/events.h"
#include "shell/windows/frame_window.h"
#include "shell/menus/menus.h"
#include "shell/events/program_entry.h"
#include "shell/windows/windows_internal.h"

namespace {

WindowManagerState gWindows;

// The classes draw again on any change of size and take double clicks.
constexpr UINT kWindowClassStyle = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
// The dialogs' background, palette-relative light grey.
constexpr COLORREF kDialogBackground = kPaletteRelativeFlag | RGB(192, 192, 192);

// "%d %d %d %d %s": a normal window's value ends with a blank.
void PlacementText(const RECT& rect, bool isMaximized, char* text, size_t size) {
    std::snprintf(text, size, "%d %d %d %d %s", static_cast<int>(rect.left), static_cast<int>(rect.top),
                  static_cast<int>(rect.right), static_cast<int>(rect.bottom), isMaximized ? kMaximizedWord : "");
}

void WriteFramePlacement(HWND frame) {
    if (IsIconic(frame)) return;
    bool isMaximized = IsZoomed(frame) != FALSE;
    // A maximised window is written with its restored rectangle.
    if (isMaximized) ShowWindow(frame, SW_RESTORE);
    RECT rect;
    GetWindowRect(frame, &rect);
    char text[80];
    PlacementText(rect, isMaximized, text, sizeof text);
    if (!WritePrivateProfileString(kPlacementSection, kFrameWindowRectKey, text, kPlacementProfileFile)) {
        MessageBox(nullptr, kPlacementNotSavedText, kPlacementSection, MB_OKCANCEL);
    }
}

// The host interface's kHostGetWindowHandles, through the core's shell
// services; the record comes all 0.
void FindPluginWindowHandles(WindowHandlesRecord* out) {
    if (GraphicsPort* port = CurrentPort()) {
        out->portWindow = port->window;
        out->portDC = port->dc;
    }
    out->frameWindow = FrameWindowHandle();
    if (ObjectHandle cardWindow = CurrentCardWindow()) {
        auto* record = reinterpret_cast<WindowPortRecord*>(Send(cardWindow, msgGetWindowRecord));
        if (record != nullptr) out->cardWindow = record->port.window;
    }
    out->instance = ProgramInstance();
}

}  // namespace

WindowManagerState& WindowManager() { return gWindows; }
HWND FrameWindowHandle() { return gWindows.frameWindow; }
HWND ParentWindowHandle() { return gWindows.parentWindow; }
WindowPortRecord* FrameWindowRecord() { return gWindows.frameRecord; }
HWND DesktopWindowHandle() { return gWindows.desktopWindow; }
bool IsFullScreen() { return gWindows.isFullScreen; }

// Also forgets whatever an earlier run left, so that a new run starts as a
// freshly loaded program does.
void InitWindowManager() {
    gWindows = WindowManagerState{};
    SetMainAcceleratorTable(LoadAccelerators(ProgramInstance(), MAKEINTRESOURCE(kMainAcceleratorTableId)));
    gWindows.desktopWindow = GetDesktopWindow();
    SaveFrameRect();
    gWindows.frameRecord = static_cast<WindowPortRecord*>(AllocatePointer(sizeof(WindowPortRecord)));
    InstallShellServices(ShellServices{.findWindowHandles = FindPluginWindowHandles});
}

void InitFramePort() {
    WindowPortRecord* frame = gWindows.frameRecord;
    if (frame == nullptr || frame->frameWindow == nullptr) return;
    GraphicsPort* previous = CurrentPort();
    InitGraphicsPort(&frame->port);
    AttachPortToWindow(frame->clientWindow);
    SetCurrentPort(previous);
}

// Registered on every start: no earlier instance is ever looked for.
void RegisterWindowClasses() {
    HINSTANCE instance = ProgramInstance();
    WNDCLASS cards{};
    cards.style = kWindowClassStyle;
    cards.lpfnWndProc = VUMECLIENTWNDPROC;
    cards.cbWndExtra = kWindowExtraBytes;
    cards.hInstance = instance;
    cards.hIcon = LoadIcon(instance, kProgramIconName);
    cards.hbrBackground = reinterpret_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    cards.lpszClassName = kCardWindowClassName;
    RegisterClass(&cards);

    WNDCLASS dialogs{};
    dialogs.style = kWindowClassStyle;
    dialogs.lpfnWndProc = VUMEDIALOGWNDPROC;
    dialogs.cbWndExtra = kWindowExtraBytes;
    dialogs.hInstance = instance;
    dialogs.hbrBackground = CreateSolidBrush(kDialogBackground);
    dialogs.lpszClassName = kDialogWindowClassName;
    RegisterClass(&dialogs);

    gWindows.screenRect = CoordRect{0, 0, static_cast<int16_t>(GetSystemMetrics(SM_CYSCREEN)),
                                    static_cast<int16_t>(GetSystemMetrics(SM_CXSCREEN))};
}

// The frame window's record stays open until its placement is written:
// closing it first would destroy the window whose rectangle is saved.
void SaveWindowPlacement() {
    WindowPortRecord* frame = gWindows.frameRecord;
    bool isFrameInList = IsWindowInList(frame);
    while (gWindows.listHead != nullptr) {
        WindowPortRecord* record = gWindows.listHead;
        if (record == frame) record = record->next;
        if (record == nullptr) break;
        CloseWindowPort(record);
    }
    HWND frameWindow = gWindows.frameWindow;
    if (frameWindow != nullptr && IsWindow(frameWindow)) {
        if (!IsPluginMode()) WriteFramePlacement(frameWindow);
        SetMenu(frameWindow, nullptr);
        if (isFrameInList) {
            CloseWindowPort(frame);
        } else {
            DestroyWindow(frameWindow);
        }
    }
    gWindows.frameWindow = nullptr;
    gWindows.parentWindow = nullptr;
    DestroyMenuBar();
}
