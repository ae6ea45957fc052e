// platform/gdi/printer_settings.cpp: the printer's device modes, their
// defaults and their profile section; see printer_settings.h.
#include "platform/gdi/printer_settings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "platform/kernel/profile.h"

namespace gdi {

namespace {

// Sheets in pixels at 300 dots per inch.
struct Paper {
    int16_t code;
    // Both sizes are for the upright sheet; PaperPixels swaps them for landscape. 210 mm / 25.4 *
    // 300 gives 2480 across.
    LONG across;
    LONG down;
};

// A4 must stay first, since PaperPixels falls back to entry 0. A row added here is at once
// accepted from the profile and from a DEVMODE, because both are checked through FindPaper.
const Paper kPapers[] = {
    {DMPAPER_A4, 2480, 3508},      // 210 x 297 mm
    {DMPAPER_A5, 1748, 2480},      // 148 x 210 mm
    {DMPAPER_B5, 2150, 3035},      // 182 x 257 mm
    {DMPAPER_LETTER, 2550, 3300},  // 8.5 x 11 inches
    {DMPAPER_LEGAL, 2550, 4200},   // 8.5 x 14 inches
};

const Paper* FindPaper(int code) {
    for (const Paper& paper : kPapers) {
        if (paper.code == code) return &paper;
    }
    return nullptr;
}

bool IsOrientation(int value) { return value == DMORIENT_PORTRAIT || value == DMORIENT_LANDSCAPE; }

// The device name must not be null, so both callers test it first. A null port still leaves the
// comma: "Name,".
std::string SectionOf(LPCSTR deviceName, LPCSTR port) {
    return std::string(deviceName) + "," + (port ? port : "");
}

int ReadInt(const std::string& section, LPCSTR key, int defaultValue, LPCSTR profile) {
    UINT value = profile ? GetPrivateProfileInt(section.c_str(), key, defaultValue, profile)
                         : GetProfileInt(section.c_str(), key, defaultValue);
    // Only the low 16 bits count, taken as signed: 0xFFFF becomes -1, which the callers' checks
    // then turn down.
    return static_cast<int>(static_cast<int16_t>(value));
}

bool WriteInt(const std::string& section, LPCSTR key, int value, LPCSTR profile) {
    std::string text = std::to_string(value);
    return (profile ? WritePrivateProfileString(section.c_str(), key, text.c_str(), profile)
                    : WriteProfileString(section.c_str(), key, text.c_str())) != FALSE;
}

}  // namespace

DEVMODE SavedPrinterSettings(LPCSTR deviceName, LPCSTR port, LPCSTR profile) {
    DEVMODE settings{};
    settings.dmSpecVersion = DM_SPECVERSION;
    settings.dmDriverVersion = 0x0100;
    settings.dmSize = sizeof(DEVMODE);
    settings.dmDriverExtra = 0;
    settings.dmFields = kPrinterFields;
    settings.dmOrientation = DMORIENT_PORTRAIT;
    settings.dmPaperSize = DMPAPER_A4;
    if (!deviceName) return settings;
    // Copies at most CCHDEVICENAME - 1 characters; the zeroed record supplies the terminator. The
    // section below uses the full name, so a long one is cut only here.
    std::memcpy(settings.dmDeviceName, deviceName, strnlen(deviceName, CCHDEVICENAME - 1));
    std::string section = SectionOf(deviceName, port);
    int orientation = ReadInt(section, "orientation", DMORIENT_PORTRAIT, profile);
    int paper = ReadInt(section, "paper", DMPAPER_A4, profile);
    if (IsOrientation(orientation)) settings.dmOrientation = static_cast<int16_t>(orientation);
    if (FindPaper(paper)) settings.dmPaperSize = static_cast<int16_t>(paper);
    return settings;
}

void MergePrinterSettings(DEVMODE& settings, const void* input) {
    if (!input) return;
    constexpr size_t kHeaderSize = offsetof(DEVMODE, dmOrientation);
    DEVMODE given{};
    // The record's length is known only from its own dmSize, so the header is read alone first.
    // Input must have at least that many readable bytes.
    std::memcpy(&given, input, kHeaderSize);
    if (given.dmSize < kHeaderSize) return;
    // A longer record is cut to this DEVMODE; a shorter one leaves the remaining fields zero.
    std::memcpy(&given, input, std::min<size_t>(given.dmSize, sizeof given));
    // A field's end is the offset of the next one, so a record that stops halfway through a field
    // doesn't carry it.
    auto carries = [&](DWORD field, size_t end) { return (given.dmFields & field) && given.dmSize >= end; };
    if (carries(DM_ORIENTATION, offsetof(DEVMODE, dmPaperSize)) && IsOrientation(given.dmOrientation)) {
        settings.dmOrientation = given.dmOrientation;
    }
    if (carries(DM_PAPERSIZE, offsetof(DEVMODE, dmPaperLength)) && FindPaper(given.dmPaperSize)) {
        settings.dmPaperSize = given.dmPaperSize;
    }
}

bool SavePrinterSettings(const DEVMODE& settings, LPCSTR deviceName, LPCSTR port, LPCSTR profile) {
    if (!deviceName) return false;
    std::string section = SectionOf(deviceName, port);
    // A failed orientation write skips the paper; a failed paper write leaves the new orientation
    // saved.
    return WriteInt(section, "orientation", settings.dmOrientation, profile) &&
           WriteInt(section, "paper", settings.dmPaperSize, profile);
}

SIZE PaperPixels(const DEVMODE& settings) {
    const Paper* paper = FindPaper(settings.dmPaperSize);
    // Reached when a caller's DEVMODE holds a size outside the table.
    if (!paper) paper = &kPapers[0];
    return settings.dmOrientation == DMORIENT_LANDSCAPE ? SIZE{paper->down, paper->across}
                                                        : SIZE{paper->across, paper->down};
}

}  // namespace gdi
