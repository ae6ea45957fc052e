// platform/backend/the_backend.cpp: picks and starts the backend of this
// process from QRV_BACKEND and QRV_SCREEN.
#include <cstdio>
#include <cstdlib>

#include "platform/backend/backend_internal.h"

namespace backend {

namespace {

// Starts the process's backend on first use and hands out the current one. CurrentBackend returns
// what boundBackend points to and, while that is null, binds it to the backend TheBackend starts
// and owns. UseBackend called earlier therefore spares that start; called later, it redirects
// CurrentBackend but not TheBackend.
Backend* boundBackend = nullptr;

bool IsDisplayPresent() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 != nullptr && *x11 != '\0') || (wayland != nullptr && *wayland != '\0');
}

std::unique_ptr<Backend> StartBackend() {
    const char* screenText = std::getenv("QRV_SCREEN");
    ScreenMode mode;
    // Checked before the backend is chosen, so a bad screen text stops a headless run too.
    if (screenText != nullptr && *screenText != '\0' && !ParseScreenMode(screenText, mode)) {
        StopProcess(kExitBackendCannotStart,
                    std::string("qrv: QRV_SCREEN must be WxH or WxHxDEPTH with depth 8 or 24, not \"") +
                        screenText + "\"");
    }
    const char* choice = std::getenv("QRV_BACKEND");
    // An explicit choice wins; a display only decides the default.
    std::string name = choice != nullptr && *choice != '\0' ? choice : IsDisplayPresent() ? "sdl" : "headless";
    if (name == "headless") {
        return StartHeadlessBackend(mode);
    }
    if (name == "sdl") {
        return StartSdlBackend(mode);
    }
    StopProcess(kExitBackendCannotStart, "qrv: QRV_BACKEND must be sdl or headless, not \"" + name + "\"");
}

}  // namespace

void StopProcess(int exitStatus, const std::string& line) {
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    std::exit(exitStatus);
}

Backend& TheBackend() {
    static std::unique_ptr<Backend> theBackend = StartBackend();
    return *theBackend;
}

Backend& CurrentBackend() {
    if (boundBackend == nullptr) boundBackend = &TheBackend();
    return *boundBackend;
}

// Keeps only the address, so the caller's backend must outlive its use through CurrentBackend.
void UseBackend(Backend& backend) { boundBackend = &backend; }

}  // namespace backend
