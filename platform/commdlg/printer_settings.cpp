// platform/commdlg/printer_settings.cpp: the default printer and its
// DEVNAMES and DEVMODE blocks. A new DEVMODE holds what the printer's
// information context tells: its resolution and its paper, in portrait.
#include <algorithm>
#include <cstring>

#include "platform/commdlg/printer_settings.h"
#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "platform/kernel/profile.h"

namespace commdlg {
namespace {

constexpr int kDeviceSettingSize = 64;
constexpr int kTenthsOfMmPerInch = 254;

std::string Trimmed(const std::string& text) {
    size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// What the printer's information context tells of a new DEVMODE.
void DescribePrinter(const PrinterName& printer, DEVMODE& mode) {
    mode.dmFields = DM_ORIENTATION | DM_COPIES;
    mode.dmOrientation = DMORIENT_PORTRAIT;
    HDC info = CreateIC(printer.driver.c_str(), printer.device.c_str(), printer.port.c_str(), nullptr);
    if (info == nullptr) return;
    int dpiX = GetDeviceCaps(info, LOGPIXELSX);
    int dpiY = GetDeviceCaps(info, LOGPIXELSY);
    if (dpiX > 0 && dpiY > 0) {
        mode.dmFields |= DM_PRINTQUALITY | DM_YRESOLUTION;
        mode.dmPrintQuality = static_cast<int16_t>(dpiX);
        mode.dmYResolution = static_cast<int16_t>(dpiY);
        POINT paper{};
        if (Escape(info, GETPHYSPAGESIZE, 0, nullptr, &paper) > 0) {
            mode.dmFields |= DM_PAPERWIDTH | DM_PAPERLENGTH;
            mode.dmPaperWidth = static_cast<int16_t>(MulDiv(paper.x, kTenthsOfMmPerInch, dpiX));
            mode.dmPaperLength = static_cast<int16_t>(MulDiv(paper.y, kTenthsOfMmPerInch, dpiY));
        }
    }
    DeleteDC(info);
}

}  // namespace

bool ReadDefaultPrinter(PrinterName& printer) {
    char setting[kDeviceSettingSize] = {};
    GetProfileString("windows", "device", "", setting, sizeof setting);
    std::string text = setting;
    size_t first = text.find(',');
    size_t second = first == std::string::npos ? std::string::npos : text.find(',', first + 1);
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
            if (offset < sizeof(DEVNAMES) || offset >= size) return false;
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

HGLOBAL WriteDevMode(HGLOBAL block, const PrinterName& printer, int copies) {
    DEVMODE mode{};
    bool isKept = false;
    if (block != nullptr && GlobalSize(block) >= sizeof(DEVMODE)) {
        if (const void* old = GlobalLock(block)) {
            std::memcpy(&mode, old, sizeof mode);
            GlobalUnlock(block);
            isKept = true;
        }
    }
    if (!isKept) {
        DescribePrinter(printer, mode);
        block = block == nullptr ? GlobalAlloc(GHND, sizeof(DEVMODE)) : GlobalReAlloc(block, sizeof(DEVMODE), GMEM_MOVEABLE);
    }
    std::memset(mode.dmDeviceName, 0, sizeof mode.dmDeviceName);
    std::memcpy(mode.dmDeviceName, printer.device.c_str(), std::min(printer.device.size(), sizeof mode.dmDeviceName - 1));
    mode.dmSpecVersion = DM_SPECVERSION;
    mode.dmSize = sizeof(DEVMODE);
    mode.dmFields |= DM_COPIES;
    mode.dmCopies = static_cast<int16_t>(copies);
    void* bytes = GlobalLock(block);
    if (bytes == nullptr) return nullptr;
    std::memcpy(bytes, &mode, sizeof mode);
    GlobalUnlock(block);
    return block;
}

int DevModeCopies(HGLOBAL block) {
    if (block == nullptr || GlobalSize(block) < sizeof(DEVMODE)) return 1;
    const auto* mode = static_cast<const DEVMODE*>(GlobalLock(block));
    if (mode == nullptr) return 1;
    int copies = (mode->dmFields & DM_COPIES) != 0 && mode->dmCopies > 0 ? mode->dmCopies : 1;
    GlobalUnlock(block);
    return copies;
}

}  // namespace commdlg
