// platform/commdlg/printer_settings.cpp: the default printer, its driver's
// settings, and its DEVNAMES and DEVMODE blocks.
#include <algorithm>
#include <cstring>

#include "platform/commdlg/printer_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "platform/user/user.h"

namespace commdlg {
namespace {

// Reads the default printer from the profile and moves printer names and settings between strings,
// structures and global memory blocks. ReadDefaultPrinter supplies the names that DriverSettings
// needs to load the driver and ask it for a DEVMODE. ReadDevNames and WriteDevNames are
// counterparts working on one layout, a header of offsets followed by zero-terminated texts. The
// write functions reuse a block passed to them by resizing it, so the caller must go on with the
// handle they return.
constexpr int kDeviceSettingSize = 64;

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    // A text of nothing but spaces becomes empty, which ReadDefaultPrinter then refuses.
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace

bool ReadDefaultPrinter(PrinterName& printer) {
    char setting[kDeviceSettingSize] = {};
    GetProfileString("windows", "device", "", setting, sizeof setting);
    std::string text = setting;
    size_t first = text.find(',');
    size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
    // Two commas are required: "Laser,PSCRIPT" fails here, while "Laser,PSCRIPT,LPT1:" gives all
    // three parts.
    if (second == std::string::npos) return false;
    printer.device = Trimmed(text.substr(0, first));
    printer.driver = Trimmed(text.substr(first + 1, second - first - 1));
    printer.port = Trimmed(text.substr(second + 1));
    return !printer.device.empty() && !printer.driver.empty() && !printer.port.empty();
}

bool ReadDevNames(HGLOBAL block, PrinterName& printer) {
    DWORD size = GlobalSize(block);
    auto* bytes = static_cast<const char*>(GlobalLock(block));
    if (bytes == nullptr) return false;
    bool isRead = false;
    if (size >= sizeof(DEVNAMES)) {
        DEVNAMES names;
        std::memcpy(&names, bytes, sizeof names);
        auto text = [&](WORD offset, std::string& out) {
            // Offsets count from the start of the block. One that points into the header or past
            // the end is refused before any byte is read.
            if (offset < sizeof(DEVNAMES) || offset >= size) return false;
            // The search stops at the block's end, so a text without its closing zero fails
            // instead of running on.
            const void* end = std::memchr(bytes + offset, 0, size - offset);
            if (end == nullptr) return false;
            out.assign(bytes + offset, static_cast<const char*>(end));
            return true;
        };
        isRead = text(names.wDriverOffset, printer.driver) && text(names.wDeviceOffset, printer.device) &&
                 text(names.wOutputOffset, printer.port);
    }
    GlobalUnlock(block);
    return isRead;
}

HGLOBAL WriteDevNames(HGLOBAL block, const PrinterName& printer) {
    DEVNAMES names{};
    names.wDriverOffset = sizeof(DEVNAMES);
    // Each offset leaves room for the text before it and its zero. With an 8-byte header, driver
    // "PSCRIPT" puts the device at 16, device "Laser" puts the port at 22, and port "LPT1:" makes
    // the size 28.
    names.wDeviceOffset = static_cast<WORD>(names.wDriverOffset + printer.driver.size() + 1);
    names.wOutputOffset = static_cast<WORD>(names.wDeviceOffset + printer.device.size() + 1);
    names.wDefault = DN_DEFAULTPRN;
    DWORD size = static_cast<DWORD>(names.wOutputOffset + printer.port.size() + 1);
    HGLOBAL result = block == nullptr ? GlobalAlloc(GHND, size) : GlobalReAlloc(block, size, GMEM_MOVEABLE);
    auto* bytes = static_cast<char*>(GlobalLock(result));
    if (bytes == nullptr) return nullptr;
    std::memcpy(bytes, &names, sizeof names);
    std::memcpy(bytes + names.wDriverOffset, printer.driver.c_str(), printer.driver.size() + 1);
    std::memcpy(bytes + names.wDeviceOffset, printer.device.c_str(), printer.device.size() + 1);
    std::memcpy(bytes + names.wOutputOffset, printer.port.c_str(), printer.port.size() + 1);
    GlobalUnlock(result);
    return result;
}

HGLOBAL WriteDevMode(HGLOBAL block, const DEVMODE& settings) {
    HGLOBAL result = block == nullptr ? GlobalAlloc(GHND, sizeof settings)
                                      : GlobalReAlloc(block, sizeof settings, GMEM_MOVEABLE);
    void* bytes = GlobalLock(result);
    // Null tells the caller to keep the handle it already has in the record.
    if (bytes == nullptr) return nullptr;
    std::memcpy(bytes, &settings, sizeof settings);
    GlobalUnlock(result);
    return result;
}

DWORD DriverSettings(HWND owner, const PrinterName& printer, HGLOBAL given, DEVMODE& settings) {
    HINSTANCE driver = LoadLibrary((printer.driver + ".DRV").c_str());
    // LoadLibrary reports failure as a small number, so a test for null alone would miss errors.
    if (reinterpret_cast<uintptr_t>(driver) < kLoadLastError) return PDERR_LOADDRVFAILURE;
    auto extDeviceMode = reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(driver, "ExtDeviceMode"));
    // Stands unless the driver exports ExtDeviceMode and that call answers IDOK.
    DWORD error = PDERR_GETDEVMODEFAIL;
    if (extDeviceMode != nullptr) {
        // The caller's settings, whole as far as the record goes.
        DEVMODE input{};
        DWORD givenSize = given == nullptr ? 0 : GlobalSize(given);
        const void* givenBytes = givenSize == 0 ? nullptr : GlobalLock(given);
        // Copies no more than either side holds; for a shorter block the remaining fields of input
        // stay zero.
        if (givenBytes != nullptr) std::memcpy(&input, givenBytes, std::min<size_t>(givenSize, sizeof input));
        if (givenBytes != nullptr) GlobalUnlock(given);
        // DM_IN_BUFFER is set only when there is input, in step with the pointer passed below.
        UINT mode = DM_OUT_BUFFER | (givenBytes != nullptr ? DM_IN_BUFFER : 0u);
        settings = DEVMODE{};
        if (extDeviceMode(owner, driver, &settings, printer.device.c_str(), printer.port.c_str(),
                          givenBytes != nullptr ? &input : nullptr, nullptr, mode) == IDOK) {
            error = 0;
        }
    }
    // The driver must stay loaded until here, as extDeviceMode points into its code.
    FreeLibrary(driver);
    return error;
}

}  // namespace commdlg
