// platform/gdi/printer_settings.h: the settings of the printer, shared by
// GDI's printer device, which prints with them, and the printer driver
// module (QRVPRN.DRV), which hands them out and saves them. The printer has
// an orientation and a paper size; every other DEVMODE field stays unset.
// Saved settings are the profile section "[<device>,<port>]" (WIN.INI
// unless a profile file is named):
//   orientation=<n>  DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE
//   paper=<n>        DMPAPER_A4, DMPAPER_A5, DMPAPER_B5 (JIS), DMPAPER_LETTER
//                    or DMPAPER_LEGAL
// Values that are none of these are ignored, as are such fields of a
// DEVMODE handed in.
#pragma once
#include "platform/gdi/gdi.h"

namespace gdi {

// The fields a DEVMODE of this printer carries.
constexpr DWORD kPrinterFields = DM_ORIENTATION | DM_PAPERSIZE;
constexpr int kPrinterDpi = 300;

// The driver's defaults (portrait A4) with what the profile saved for the
// device on the port taken over them; dmDeviceName is the device's name.
DEVMODE SavedPrinterSettings(LPCSTR deviceName, LPCSTR port, LPCSTR profile);
// Takes over each setting that input carries (in dmFields and within its
// dmSize) and that this printer has. A record shorter than its header gives
// nothing.
void MergePrinterSettings(DEVMODE& settings, const void* input);
// Saves the settings as the device's own on the port; false when the
// profile cannot be written.
bool SavePrinterSettings(const DEVMODE& settings, LPCSTR deviceName, LPCSTR port, LPCSTR profile);
// The whole sheet in pixels, across and down as the orientation turns it.
SIZE PaperPixels(const DEVMODE& settings);

}  // namespace gdi
