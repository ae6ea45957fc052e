// core/services/shell_services.cpp: the shell's routines as the core calls them.
#include "core/services/shell_services.h"

#include "core/host_interface.h"
#include "core/memory/verify.h"

namespace {

ObjectHandle NoFrameWindow() { return nullptr; }

ShellServices gShell{nullptr, NoFrameWindow};

}  // namespace

void InstallShellServices(const ShellServices& services) {
    if (services.showErrorAlertStrings != nullptr) gShell.showErrorAlertStrings = services.showErrorAlertStrings;
    if (services.frameWindowObject != nullptr) gShell.frameWindowObject = services.frameWindowObject;
    if (services.findWindowHandles != nullptr) gShell.findWindowHandles = services.findWindowHandles;
}

void ShowErrorAlertStrings(int16_t first, int16_t second, int16_t third, int16_t fourth) {
    // The shell's alerts are installed at start-up, before anything can be refused.
    QRV_VERIFY(gShell.showErrorAlertStrings != nullptr);
    gShell.showErrorAlertStrings(first, second, third, fourth);
}

ObjectHandle FrameWindowObject() { return gShell.frameWindowObject(); }

void FindWindowHandles(WindowHandlesRecord* out) {
    *out = WindowHandlesRecord{};
    if (gShell.findWindowHandles != nullptr) gShell.findWindowHandles(out);
}
