// platform/commdlg/printer_settings.h: the default printer as WIN.INI names
// it, and the DEVNAMES and DEVMODE blocks the print dialog hands out.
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
// Fills the block (made when null, resized otherwise); null when memory
// fails. A DEVMODE block keeps what the caller's held, but for the device
// name and the copies.
HGLOBAL WriteDevNames(HGLOBAL block, const PrinterName& printer);
HGLOBAL WriteDevMode(HGLOBAL block, const PrinterName& printer, int copies);
// The copies a DEVMODE block asks for; 1 without one.
int DevModeCopies(HGLOBAL block);

}  // namespace commdlg
