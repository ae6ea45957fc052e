// platform/gdi/driver/qrvprn.cpp: QRVPRN.DRV, the printer driver that
// WIN.INI's device entry names. GDI's printer device does the printing; the
// driver file holds the set-up entries a program finds with GetProcAddress,
// over the settings GDI prints with (printer_settings.h).
#include <cstring>

#include "platform/gdi/printer_settings.h"

namespace {

constexpr int kAccepted = 1;  // IDOK
constexpr int kBadArguments = -1;

}  // namespace

extern "C" {

int ExtDeviceMode(HWND, HINSTANCE, DEVMODE* output, LPCSTR deviceName, LPCSTR port, const DEVMODE* input,
                  LPCSTR profile, UINT mode) {
    if (mode == 0) return static_cast<int>(sizeof(DEVMODE));
    if (!deviceName || !*deviceName || ((mode & DM_OUT_BUFFER) && !output)) return kBadArguments;
    DEVMODE settings = gdi::SavedPrinterSettings(deviceName, port, profile);
    if (mode & DM_IN_BUFFER) gdi::MergePrinterSettings(settings, input);
    // FIXME: the set-up dialog is not shown, since USER has no dialog boxes
    // yet: DM_IN_PROMPT takes the settings offered as the user's choice, and
    // the printer's profile section is where they are changed meanwhile.
    if (mode & DM_OUT_BUFFER) std::memcpy(output, &settings, sizeof settings);
    if (mode & DM_OUT_DEFAULT) {
        // FIXME: Windows then sends WM_DEVMODECHANGE to every top-level
        // window; USER has no broadcast yet.
        if (!gdi::SavePrinterSettings(settings, deviceName, port, profile)) return kBadArguments;
    }
    return kAccepted;
}

void DeviceMode(HWND window, HINSTANCE driver, LPCSTR deviceName, LPCSTR port) {
    ExtDeviceMode(window, driver, nullptr, deviceName, port, nullptr, nullptr, DM_IN_PROMPT | DM_OUT_DEFAULT);
}

}  // extern "C"
