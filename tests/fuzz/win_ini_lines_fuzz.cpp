// tests/fuzz/win_ini_lines_fuzz.cpp: the WIN.INI lines the printer and the
// mouse are read from. The input is WIN.INI; its [windows] "device" line is
// parsed by the print manager and by the printer dialogs, the device's own
// section gives its settings, "SwapMouseButtons" the button swap, and the
// input's bytes are also a device line and a DEVMODE given to a driver.
// Every printer read names all three fields, trimmed or separator-free, and
// settings come out as ones this printer has.
#include <algorithm>
#include <cstring>
#include <string>

#include "platform/commdlg/printer_settings.h"
#include "platform/gdi/printer_settings.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"
#include "shell/events/events.h"
#include "shell/printing/printing_internal.h"
#include "tests/fuzz/fuzz_environment.h"

namespace {

void CheckShellPrinter(const DefaultPrinter& printer) {
    if (!printer.isPresent) return;
    FuzzCheck(!printer.name.empty() && !printer.driver.empty() && !printer.port.empty());
    FuzzCheck(printer.name.find(',') == std::string::npos);
    for (const std::string* field : {&printer.driver, &printer.port}) {
        FuzzCheck(field->find_first_of(", ") == std::string::npos);
    }
}

bool IsKnownPaper(int16_t paper) {
    return paper == DMPAPER_A4 || paper == DMPAPER_A5 || paper == DMPAPER_B5 || paper == DMPAPER_LETTER ||
           paper == DMPAPER_LEGAL;
}

void CheckSettings(const DEVMODE& settings) {
    FuzzCheck(settings.dmOrientation == DMORIENT_PORTRAIT || settings.dmOrientation == DMORIENT_LANDSCAPE);
    FuzzCheck(IsKnownPaper(settings.dmPaperSize));
    const SIZE sheet = gdi::PaperPixels(settings);
    FuzzCheck(sheet.cx > 0 && sheet.cy > 0);
    FuzzCheck((sheet.cx > sheet.cy) == (settings.dmOrientation == DMORIENT_LANDSCAPE));
}

void ReadPrinterSettings(const std::string& device, const std::string& port, const uint8_t* data, size_t size) {
    DEVMODE settings = gdi::SavedPrinterSettings(device.c_str(), port.c_str(), nullptr);
    FuzzCheck(settings.dmDeviceName[CCHDEVICENAME - 1] == '\0');
    CheckSettings(settings);
    // What a driver is given may be any bytes, of any stated size.
    DEVMODE given{};
    std::memcpy(&given, data, std::min(size, sizeof given));
    gdi::MergePrinterSettings(settings, &given);
    CheckSettings(settings);
    if (gdi::SavePrinterSettings(settings, device.c_str(), port.c_str(), nullptr)) {
        const DEVMODE saved = gdi::SavedPrinterSettings(device.c_str(), port.c_str(), nullptr);
        FuzzCheck(saved.dmOrientation == settings.dmOrientation && saved.dmPaperSize == settings.dmPaperSize);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    StartFuzzEnvironment();
    SetProfileWritesDurable(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x4000) return 0;
    WriteFuzzFile("WIN.INI", data, size);
    SetProfilesInMemory(true);
    const std::string text(reinterpret_cast<const char*>(data), strnlen(reinterpret_cast<const char*>(data), size));

    CheckShellPrinter(ParseDeviceLine(text.c_str()));
    const DefaultPrinter printer = ReadDefaultPrinter();
    CheckShellPrinter(printer);

    commdlg::PrinterName name;
    if (commdlg::ReadDefaultPrinter(name)) {
        for (const std::string* field : {&name.device, &name.driver, &name.port}) {
            FuzzCheck(!field->empty() && field->front() != ' ' && field->back() != ' ');
        }
        FuzzCheck(name.device.find(',') == std::string::npos && name.driver.find(',') == std::string::npos);
        ReadPrinterSettings(name.device, name.port, data, size);
    }
    if (printer.isPresent) ReadPrinterSettings(printer.name, printer.port, data, size);

    char swap[8];
    GetProfileString("windows", "SwapMouseButtons", "no", swap, sizeof swap);
    OnWinIniChange();
    FuzzCheck(AreMouseButtonsSwapped() == (strcasecmp(swap, "yes") == 0));
    FuzzCheck(GetSystemMetrics(SM_SWAPBUTTON) == 0 || GetSystemMetrics(SM_SWAPBUTTON) == 1);
    FuzzCheck(GetDoubleClickTime() > 0);
    return 0;
}
