// shell/printing/printer_setup.cpp: the printer driver's own set-up dialog. The
// driver file (its name and ".drv") is loaded for the call; the device mode
// it hands back is kept for the printer's device contexts until the user
// picks another printer.
#include <algorithm>
#include <string>

#include "platform/kernel/global_memory.h"
#include "platform/kernel/module.h"
#include "shell/printing/printing_internal.h"
#include "shell/windows/windows.h"

namespace {

constexpr char kNoPrinterText[] = "No Printer installed";

// Through the newer entry: the user edits the cached settings, or the
// driver's own when none are cached.
void SetUpThroughExtDeviceMode(EXTDEVICEMODEPROC extDeviceMode, HWND owner, HINSTANCE driver,
                               const DefaultPrinter& printer) {
    PrintState& state = ThePrintState();
    int size = extDeviceMode(owner, driver, nullptr, printer.name.c_str(), printer.port.c_str(), nullptr, nullptr, 0);
    if (size <= 0) return;
    // Readers of the record take its DEVMODE part whatever size the driver
    // names, so the buffer never holds less.
    HLOCAL buffer = LocalAlloc(LPTR, static_cast<UINT>(std::max<int>(size, sizeof(DEVMODE))));
    if (buffer == nullptr) return;
    auto* output = static_cast<DEVMODE*>(LocalLock(buffer));
    const DEVMODE* input = state.deviceMode != nullptr ? static_cast<const DEVMODE*>(LocalLock(state.deviceMode)) : nullptr;
    UINT mode = DM_PROMPT | DM_COPY | (input != nullptr ? DM_IN_BUFFER : 0);
    int answer = extDeviceMode(owner, driver, output, printer.name.c_str(), printer.port.c_str(), input, nullptr, mode);
    if (input != nullptr) LocalUnlock(state.deviceMode);
    LocalUnlock(buffer);
    if (answer == IDOK) {
        DropDeviceMode();
        state.deviceMode = buffer;
    } else {
        LocalFree(buffer);
    }
}

}  // namespace

bool PrinterSetupDialog(HWND owner) {
    DefaultPrinter printer = ReadDefaultPrinter();
    if (!printer.isPresent) {
        ShowPrinterWarning(kNoPrinterText);
        return false;
    }
    HINSTANCE driver = LoadLibrary((printer.driver + ".drv").c_str());
    if (reinterpret_cast<uintptr_t>(driver) <= kLoadLastError) return true;
    if (FARPROC entry = GetProcAddress(driver, "ExtDeviceMode"); entry != nullptr) {
        SetUpThroughExtDeviceMode(reinterpret_cast<EXTDEVICEMODEPROC>(entry), owner, driver, printer);
    } else if (FARPROC older = GetProcAddress(driver, "DeviceMode"); older != nullptr) {
        reinterpret_cast<DEVICEMODEPROC>(older)(owner, driver, printer.name.c_str(), printer.port.c_str());
        DropDeviceMode();
    }
    FreeLibrary(driver);
    return true;
}

bool RunPrinterSetup(Handle printRecord) {
    if (!PrinterSetupDialog(FrameWindowHandle())) return false;
    PrintDefault(printRecord);
    return true;
}
