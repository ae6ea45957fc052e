// program/player.cpp: the player's entry, its start-up after the toolbox's
// and the end of the process.
#include "program/player.h"

#include <cstdio>
#include <cstdlib>

#include "core/core.h"
#include "graphics/graphics.h"
#include "platform/user/user.h"
#include "program/startup.h"
#include "script/script.h"
#include "text/text.h"
#include "shell/shell.h"
#include "stack/stack.h"

namespace {

bool isApplicationStarted = false;
// The procedure the host's first child had; stored, never called.
intptr_t hostChildProcedure = 0;
constexpr int kShutdownStatus = 255;

}  // namespace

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

bool StartPlayerSession(HINSTANCE instance, LPSTR commandLine) {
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
    // The subsystems above the shell put their routines behind the core's
    // service tables before the toolbox and the application start through
    // them.
    InstallStackClassServices();
    InstallTextEngine();
    InstallScriptEngine();
    ToolboxStartup();
    return StartPlayer(hostWindow);
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showMode) {
    (void)previousInstance;
    (void)showMode;
    if (StartPlayerSession(instance, commandLine)) {
        ResumeMainLoop();
    } else {
        StopMainLoop();
    }

    RunMainLoop();
    ShutdownPlayer();
}
