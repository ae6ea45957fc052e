// shell/program_entry.cpp: the command line's launch option, the hosted
// state it sets, the main loop and the end of the process.
#include "shell/program_entry.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "shell/events.h"
#include "shell/frame_window.h"
#include "shell/windows.h"

namespace {
intptr_t launchValue = 0;
HWND pendingHostWindow = nullptr;
HINSTANCE programInstance = nullptr;
bool isApplicationStarted = false;
bool isQuitRequested = false;

constexpr char kLaunchOption[] = "-npp ";
constexpr size_t kLaunchOptionLength = sizeof kLaunchOption - 1;
constexpr int kShutdownStatus = 255;

// One pass of the platform's messages. The quit message stops the loop.
void ServeMessages() {
    while (!IsMainLoopStopped()) {
        if (!PumpOneMessage()) {
            StopMainLoop();
            return;
        }
    }
}

// Each pass closes one window, so a failure in one close is reported and the
// next pass tries the next window.
WindowPortRecord* CloseFrontWindow() {
    WindowPortRecord* window = FrontWindow();
    if (window == nullptr) return nullptr;
    // A window object's window is closed by the object, which may refuse.
    if (window->kind > kLastPlainWindowKind) {
        Send(window->owner, msgClose);
    } else {
        DisposeWindowPort(window);
    }
    return window;
}
}  // namespace

HINSTANCE ProgramInstance() { return programInstance; }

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

void RequestQuit() {
    if (isQuitRequested) return;
    // FIXME: send "quit" to the current card once the card and the script
    // engine exist.
    if (IsPluginMode()) {
        StopMainLoop();
    } else {
        PostQuitMessage(0);
    }
    isQuitRequested = true;
}

void ShutdownPlayer() {
    int16_t code = RunProtected([] {
        if (isApplicationStarted) {
            while (CloseFrontWindow() != nullptr) {
            }
            StopApplication();
        }
    });
    if (code != 0) std::fprintf(stderr, "QRVPLAY: the session did not end cleanly (failure %d)\n", code);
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
    // FIXME: ShowLargeErrorAlert (alert helpers) shows alert 1065 here with
    // item 36 of string list 1 as ^0; until it exists the report goes to
    // stderr.
    std::fprintf(stderr, "QRVPLAY: no stack was started; the player ends\n");
    return false;
}

bool StartPlayer(HWND hostWindow) {
    if (hostWindow != nullptr) SetPendingHostWindow(hostWindow);
    StartApplication();
    isApplicationStarted = true;
    TakePendingHostWindow(true);
    if (IsPluginMode()) {
        // FIXME: VUMECLIENTWNDPROC (window procedures) becomes the procedure of
        // the host window's first child here, the previous one kept; it waits
        // for the window procedures. The host sends the stack to run later.
        return true;
    }
    return OpenFirstStack();
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode) {
    (void)previousInstance;
    (void)showMode;
    HWND hostWindow = nullptr;
    if (ScanLaunchOption(commandLine)) hostWindow = HostWindowFromLaunchValue();
    if (hostWindow == nullptr) SetLaunchValue(0);
    // FIXME: the dialog-card flag (dialog-card loop) is cleared here; it
    // waits for that loop.
    ResumeMainLoop();
    programInstance = instance;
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

    WindowPortRecord* closed = nullptr;
    do {
        int16_t code = RunProtected([&] {
            if (!IsMainLoopStopped()) ServeMessages();
            closed = CloseFrontWindow();
        });
        // FIXME: show the "Exception" alert (1054) with the code once the
        // dialog manager exists; until then the report goes to stderr.
        if (code != 0) std::fprintf(stderr, "QRVPLAY: failure %d reached the main loop\n", code);
    } while (closed != nullptr || !IsMainLoopStopped());
    ShutdownPlayer();
}
