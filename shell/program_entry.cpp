// shell/program_entry.cpp: the command line's launch option, the hosted
// state it sets, start-up, the quit request and the end of the process.
#include "shell/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "shell/dialogs.h"
#include "shell/dispatch.h"
#include "shell/events.h"
#include "shell/frame_window.h"
#include "shell/menus.h"
#include "shell/modal_loops.h"
#include "shell/windows.h"

namespace {
intptr_t launchValue = 0;
HWND pendingHostWindow = nullptr;
HINSTANCE programInstance = nullptr;
bool isApplicationStarted = false;
bool isQuitRequested = false;
// The procedure the host's first child had; stored, never called.
intptr_t hostChildProcedure = 0;

constexpr char kLaunchOption[] = "-npp ";
constexpr size_t kLaunchOptionLength = sizeof kLaunchOption - 1;
constexpr int kShutdownStatus = 255;
// Item 36 of the start-up string list: no stack to run, the player ends.
constexpr int32_t kStartupStringList = 1;
constexpr int32_t kNoStackStartedItem = 36;

}  // namespace

HINSTANCE ProgramInstance() { return programInstance; }
void SetProgramInstance(HINSTANCE instance) { programInstance = instance; }

void SetLaunchValue(intptr_t value) { launchValue = value; }
intptr_t GetLaunchValue() { return launchValue; }
bool IsPluginMode() { return launchValue != 0; }

// The number is an opaque window id from the host, never an address to
// follow: a value that names no window leaves the player unhosted.
HWND HostWindowFromLaunchValue() {
    if (launchValue == 0) return nullptr;
    HWND window = HandleFromIndex<HWND>(static_cast<uintptr_t>(launchValue));
    return IsWindow(window) ? window : nullptr;
}

void SetPendingHostWindow(HWND window) { pendingHostWindow = window; }

HWND TakePendingHostWindow(bool clear) {
    HWND window = pendingHostWindow;
    if (clear) pendingHostWindow = nullptr;
    return window;
}

bool ScanLaunchOption(const char* commandLine) {
    const char* at = commandLine;
    while (*at != '\0') {
        at = std::strchr(at, '-');
        if (at == nullptr) return false;
        // strncmp stops at the terminator, so a short tail never matches.
        if (std::strncmp(at, kLaunchOption, kLaunchOptionLength) != 0) {
            ++at;
            continue;
        }
        at += kLaunchOptionLength;
        uint32_t number = 0;
        while (*at >= '0' && *at <= '9') number = number * 10 + static_cast<uint32_t>(*at++ - '0');
        SetLaunchValue(static_cast<intptr_t>(number));
        return true;
    }
    return false;
}

void ClearQuitRequest() { isQuitRequested = false; }

// The player quits whatever a handler of "quit" answers. The request is
// marked first, so that what the handler does cannot ask a second time.
void RequestQuit() {
    if (isQuitRequested) return;
    isQuitRequested = true;
    SendQuitToCard();
    if (IsPluginMode()) {
        StopMainLoop();
    } else {
        PostQuitMessage(0);
    }
}

void ShutdownPlayer() {
    int16_t code = RunProtected([] {
        if (isApplicationStarted) {
            while (CloseFrontWindow() != nullptr) {
            }
            StopApplication();
        }
    });
    if (code != 0) {
        std::fprintf(stderr, "QRVPLAY: the session did not end cleanly (failure %d)\n", code);
        WarnByStringId(kShutdownProblemString);
    }
    ToolboxShutdown();
    std::exit(kShutdownStatus);
}

bool OpenFirstStack() {
    const bool hasSystemStack = HasSystemStack(0);
    if (hasSystemStack) UseSystemStack();
    if (IsPluginMode()) return true;
    // No system stack: the player ends without a word.
    if (!hasSystemStack) return false;
    OpenCommandLineStack();
    if (StartupWasSent()) return true;
    std::fprintf(stderr, "QRVPLAY: no stack was started; the player ends\n");
    PascalString text{};
    CopyPascal(IndexedStringStatic(kNoStackStartedItem << 16 | kStartupStringList), text, kPascalMaximum);
    const auto* empty = reinterpret_cast<const uint8_t*>("");
    ShowLargeErrorAlert(text, empty, empty, empty);
    return false;
}

bool StartPlayer(HWND hostWindow) {
    if (hostWindow != nullptr) SetPendingHostWindow(hostWindow);
    StartApplication();
    isApplicationStarted = true;
    TakePendingHostWindow(true);
    // Global points are in the frame window's client coordinates, and the
    // frame window hears of palette changes.
    SetGraphicsWindowContext(FrameWindowHandle(), IsPluginMode());
    if (!IsPluginMode()) return OpenFirstStack();
    // Hosted, the host's first child window hands its messages to the
    // player; it is normally the frame window, whose procedure this is
    // already. The host sends the stack to run later.
    if (HWND child = GetWindow(hostWindow, GW_CHILD)) {
        hostChildProcedure = SetWindowLong(child, GWL_WNDPROC, reinterpret_cast<intptr_t>(&VUMECLIENTWNDPROC));
    }
    return true;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode) {
    (void)previousInstance;
    (void)showMode;
    HWND hostWindow = nullptr;
    if (ScanLaunchOption(commandLine)) hostWindow = HostWindowFromLaunchValue();
    if (hostWindow == nullptr) SetLaunchValue(0);
    SetDialogCardActive(0);
    ResumeMainLoop();
    ClearQuitRequest();
    SetProgramInstance(instance);
    SetCommandLine(commandLine);
    isApplicationStarted = false;
    SetMouseButtonsSwapped(GetSystemMetrics(SM_SWAPBUTTON) != 0 ? 1 : 0);
    // Memory that runs out ends the player through its shutdown.
    SetPlayerShutdown(ShutdownPlayer);
    ToolboxStartup();
    if (StartPlayer(hostWindow)) {
        ResumeMainLoop();
    } else {
        StopMainLoop();
    }

    RunMainLoop();
    ShutdownPlayer();
}
