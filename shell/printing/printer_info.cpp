// shell/printing/printer_info.cpp: the printer WIN.INI names, what its information
// context tells of its page and resolution, and the print manager's state.
#include <cstring>

#include "platform/kernel/profile.h"
#include "shell/printing/printing_internal.h"

namespace {

// Finds the default printer in the profile's device line, measures its page through an information
// context and converts the pixels to logical units. The results go into one print state that the
// documents, bands and dialogs share. A cached device mode belongs to one printer, so it is
// checked against the current name before a context is created with it.
PrintState gPrint{};

// One field of the device line from position on: separators before it are
// skipped, and it ends at the next separator. Empty when none is left.
std::string NextField(const std::string& line, size_t* position, const char* separators) {
    size_t start = line.find_first_not_of(separators, *position);
    if (start == std::string::npos) {
        *position = line.size();
        return {};
    }
    size_t end = line.find_first_of(separators, start);
    if (end == std::string::npos) end = line.size();
    *position = end < line.size() ? end + 1 : end;
    return line.substr(start, end - start);
}

int16_t Scaled(int pixels, int16_t logical, int devicePerInch) {
    if (devicePerInch <= 0) return 0;
    // The product is taken in 32 bits because it outgrows 16: 3300 pixels at 300 per inch with 96
    // logical units is 316800 / 300 = 1056. Fractions are cut off.
    return static_cast<int16_t>(static_cast<int32_t>(pixels) * logical / devicePerInch);
}

}  // namespace

PrintState& ThePrintState() { return gPrint; }

DefaultPrinter ParseDeviceLine(const char* line) {
    std::string text = line != nullptr ? line : "";
    size_t position = 0;
    DefaultPrinter printer;
    // Only a comma ends the name, so it may contain spaces; driver and port also lose the blanks
    // around them. "Laser Two,DRV,LPT1:" gives "Laser Two" with position 10, then "DRV" with
    // position 14, then "LPT1:".
    printer.name = NextField(text, &position, ",");
    printer.driver = NextField(text, &position, ", ");
    printer.port = NextField(text, &position, ", ");
    printer.isPresent = !printer.name.empty() && !printer.driver.empty() && !printer.port.empty();
    return printer;
}

DefaultPrinter ReadDefaultPrinter() {
    char line[kDeviceLineSize] = {};
    GetProfileString("windows", "device", "", line, sizeof line);
    return ParseDeviceLine(line);
}

void FillPrinterInfo(PrinterInfo* info) {
    PrintState& state = gPrint;
    DefaultPrinter printer = ReadDefaultPrinter();
    DropStaleDeviceMode(printer);

    HDC display = CreateIC("DISPLAY", nullptr, nullptr, nullptr);
    state.screenWidth = static_cast<int16_t>(GetDeviceCaps(display, HORZRES));
    state.screenHeight = static_cast<int16_t>(GetDeviceCaps(display, VERTRES));
    if (display != nullptr) DeleteDC(display);
    state.logicalX = LogicalX();
    state.logicalY = LogicalY();

    HDC context = nullptr;
    if (printer.isPresent) {
        // The same device mode that OpenPrinterDC passes to CreateDC, so the page is measured with
        // the settings it will print with. It stays locked only for the call.
        const void* deviceMode = state.deviceMode != nullptr ? LocalLock(state.deviceMode) : nullptr;
        context = CreateIC(printer.driver.c_str(), printer.name.c_str(), printer.port.c_str(), deviceMode);
        if (state.deviceMode != nullptr) LocalUnlock(state.deviceMode);
    }
    state.isPrinterAvailable = context != nullptr;
    // Reset first, so that measurements of an earlier printer do not outlive it when no context
    // can be made.
    state.pagePixels = CoordRect{};
    state.resolutionX = state.resolutionY = 0;
    if (context != nullptr) {
        // CoordRect runs top, left, bottom, right, hence the height before the width.
        state.pagePixels = CoordRect{0, 0, static_cast<int16_t>(GetDeviceCaps(context, VERTRES)),
                                     static_cast<int16_t>(GetDeviceCaps(context, HORZRES))};
        state.resolutionX = static_cast<int16_t>(GetDeviceCaps(context, LOGPIXELSX));
        state.resolutionY = static_cast<int16_t>(GetDeviceCaps(context, LOGPIXELSY));
        DeleteDC(context);
    }

    // Without a printer every value is 0: the resolutions are, and a zero
    // resolution scales nothing.
    PrinterInfo measured{};
    measured.device = 0;
    measured.verticalResolution = state.resolutionY;
    measured.horizontalResolution = state.resolutionX;
    measured.page = CoordRect{0, 0, Scaled(state.pagePixels.bottom, state.logicalY, state.resolutionY),
                              Scaled(state.pagePixels.right, state.logicalX, state.resolutionX)};
    state.lastInfo = measured;
    state.page = measured.page;
    // A null info still refreshes the shared state.
    if (info != nullptr) *info = measured;
}

void DropStaleDeviceMode(const DefaultPrinter& printer) {
    PrintState& state = gPrint;
    if (state.deviceMode == nullptr) return;
    const auto* mode = static_cast<const DEVMODE*>(LocalLock(state.deviceMode));
    // The driver keeps at most CCHDEVICENAME - 1 bytes of the name.
    bool isSame = mode != nullptr && std::strncmp(mode->dmDeviceName, printer.name.c_str(), CCHDEVICENAME - 1) == 0;
    // Unlocked before DropDeviceMode may free it. A block that could not be locked counts as stale
    // too.
    LocalUnlock(state.deviceMode);
    if (!isSame) DropDeviceMode();
}

void DropDeviceMode() {
    PrintState& state = gPrint;
    if (state.deviceMode != nullptr) LocalFree(state.deviceMode);
    state.deviceMode = nullptr;
}

void ResetPrintingState() {
    // Both blocks are freed before the assignment below, which overwrites the only handles to them
    // kept in the state.
    DropDeviceMode();
    FreePrintDialogHandles();
    gPrint = PrintState{};
    ThePrintJob() = PrintJob{};
}
