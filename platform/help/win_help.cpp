// platform/help/win_help.cpp: help files through the desktop's viewer.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/help/help.h"
#include "platform/kernel/dos_path.h"
#include "platform/launch/launch.h"

namespace {

constexpr char kViewer[] = "xdg-open";

bool IsDisplayPresent() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char* value = std::getenv(name);
        // A variable that is set but empty counts as no display.
        if (value != nullptr && *value != '\0') {
            return true;
        }
    }
    return false;
}

BOOL NotAvailable(const std::string& file, const char* why) {
    std::fprintf(stderr, "qrv: help is not available for %s: %s\n", file.c_str(), why);
    return FALSE;
}

}  // namespace

BOOL WinHelp(HWND, LPCSTR lpszHelp, UINT uCommand, DWORD_PTR) {
    // Answered before the file name is looked at, so quitting works with a null or empty name.
    if (uCommand == HELP_QUIT) {
        return TRUE;
    }
    if (lpszHelp == nullptr || *lpszHelp == '\0') {
        return NotAvailable("(no file)", "no help file was named");
    }
    std::string linuxPath;
    struct stat facts {};
    // The path is converted first because stat needs the Linux name. A directory or device is
    // refused like a missing file.
    if (!DosPathToLinux(lpszHelp, linuxPath) || stat(linuxPath.c_str(), &facts) != 0 || !S_ISREG(facts.st_mode)) {
        // When the conversion left no Linux path, the message falls back to the name as the caller
        // gave it.
        return NotAvailable(linuxPath.empty() ? lpszHelp : linuxPath, "there is no such file");
    }
    if (!IsDisplayPresent()) {
        return NotAvailable(linuxPath, "there is no display to show it on");
    }
    // Results below 32 mean failure, as with WinExec.
    if (StartLinuxProgram(kViewer, {linuxPath}) < 32) {
        return NotAvailable(linuxPath, "the desktop has no viewer (xdg-open) to show it");
    }
    return TRUE;
}
