// platform/commdlg/printer_settings.h: the default printer as WIN.INI names
// it, its driver's settings, and the DEVNAMES and DEVMODE blocks the print
// dialog hands out.
#pragma once
#include <string>

#include "platform/commdlg/commdlg_internal.h"

namespace commdlg {

struct PrinterName {
    std::string device;
    std::string driver;
    std::string port;
};

// WIN.INI [windows] "device" = device,driver,port; false unless all three
// are there.
bool ReadDefaultPrinter(PrinterName& printer);
// The printer a DEVNAMES block names; false for a block too short for its
// offsets or texts that run past its end.
bool ReadDevNames(HGLOBAL block, PrinterName& printer);
// The driver's settings for the printer, with those of a DEVMODE block
// (or null) taken over them; 0 or the error (PDERR_LOADDRVFAILURE,
// PDERR_GETDEVMODEFAIL).
DWORD DriverSettings(HWND owner, const PrinterName& printer, HGLOBAL given, DEVMODE& settings);
// Fills the block (made when null, resized otherwise); null when memory
// fails.
HGLOBAL WriteDevNames(HGLOBAL block, const PrinterName& printer);
HGLOBAL WriteDevMode(HGLOBAL block, const DEVMODE& settings);

}  // namespace commdlg
