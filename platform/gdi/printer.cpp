// platform/gdi/printer.cpp: the printer WIN.INI names, its DCs and their
// escapes. A page is drawn
// into a 24-bit surface and written as a PNG file at NEWFRAME (or when the
// band after the page's one band is asked for). The printer does not band:
// NEXTBAND hands out the whole page once, then an empty rectangle. The
// sheet is the one its settings name (printer_settings.h).
#include <png.h>
#include <strings.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/printer_settings.h"
#include "platform/kernel/profile.h"

namespace gdi {

namespace {

// Offers the configured printer as a DC and runs its print jobs as a small state machine kept in
// PrinterDevice. CreatePrinterDC matches the request against the profile entry, settles the
// settings and sizes the page, and PrinterCaps reports figures derived from that size. Escape then
// drives the job: STARTDOC opens it, NEWFRAME or a second NEXTBAND ends a page through EndPage,
// and ENDDOC or ABORTDOC closes it. An information DC has no page surface, so the escapes that
// need one refuse it.
constexpr int kDpi = kPrinterDpi;
constexpr int kOffset = 50;  // unprintable margin all round

// Shared by all printer DCs of the process and raised by each accepted STARTDOC. It is part of the
// file name, so two documents of the same name in one run get separate files.
int nextJob = 0;

void ClearPage(PrinterDevice& printer) {
    // All bytes 0xFF is white at 24 bits a pixel. Resetting isBanding as well makes the next
    // NEXTBAND hand out the fresh page.
    std::memset(printer.page.bits, 0xFF, static_cast<size_t>(printer.page.pitch) * printer.page.height);
    printer.isBanding = false;
}

// Document names come from the program: only letters, digits, '-' and '_'
// reach the file name, so it can never leave the print folder.
std::string SafeName(const std::string& document) {
    std::string name;
    for (char c : document) {
        // Works byte by byte, so "Q1 Report.doc" becomes "Q1_Report_doc", and each byte of a
        // multibyte character turns into its own underscore.
        bool isPlain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += isPlain ? c : '_';
        if (name.size() >= 32) break;
    }
    return name.empty() ? "document" : name;
}

// Without a print folder in the environment the file goes to the current directory: page 2 of job
// 1 named "Report" is "./Report_1_p2.png".
bool WritePage(const PrinterDevice& printer, int pageNumber) {
    const char* folder = std::getenv("QRV_PRINT_DIR");
    std::string path = (folder && *folder ? std::string(folder) : std::string(".")) + "/" + SafeName(printer.document) +
                       "_" + std::to_string(printer.job) + "_p" + std::to_string(pageNumber) + ".png";
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng reports errors by jumping back to this setjmp, so a failure in a later png call also
    // ends in this cleanup. The null tests must come first, as png_jmpbuf needs a valid png.
    if (!png || !info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        return false;
    }
    const Surface& page = printer.page;
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(page.width), static_cast<png_uint_32>(page.height), 8, PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // An inch is 254 tenths of a millimetre, hence the factor: 300 dpi would give 11811 pixels per
    // metre.
    png_uint_32 pixelsPerMetre = static_cast<png_uint_32>(kDpi * 10000 / 254);
    png_set_pHYs(png, info, pixelsPerMetre, pixelsPerMetre, PNG_RESOLUTION_METER);
    // The surface keeps blue first while PNG wants red first; libpng swaps them as the rows are
    // written.
    png_set_bgr(png);
    png_write_info(png, info);
    for (int y = 0; y < page.height; ++y) png_write_row(png, page.bits + static_cast<ptrdiff_t>(y) * page.pitch);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    // Closing flushes the buffered data, so a full disk may show up only here.
    return std::fclose(file) == 0;
}

// The abort procedure's verdict; the driver asks it during long escapes.
bool KeepGoing(HDC handle, PrinterDevice& printer) {
    return !printer.abortProc || printer.abortProc(handle, 0) != FALSE;
}

// The abort procedure is asked before the page number moves, so a refused page uses no number. The
// page is cleared only after a successful write, and the job stays open whatever the result.
int EndPage(HDC handle, PrinterDevice& printer) {
    if (!printer.isPrinting) return SP_ERROR;
    if (!KeepGoing(handle, printer)) return SP_APPABORT;
    ++printer.pageNumber;
    if (!WritePage(printer, printer.pageNumber)) return SP_OUTOFDISK;
    ClearPage(printer);
    return 1;
}

// Must agree with the cases in Escape: programs ask through QUERYESCSUPPORT before they use an
// escape.
bool IsSupported(int escape) {
    switch (escape) {
    case NEWFRAME: case ABORTDOC: case NEXTBAND: case FLUSHOUTPUT: case QUERYESCSUPPORT: case SETABORTPROC:
    case STARTDOC: case ENDDOC: case GETPHYSPAGESIZE: case GETPRINTINGOFFSET: case BANDINFO:
        return true;
    default: return false;
    }
}

// The printer WIN.INI names: [windows] device=name,driver,port.
struct ConfiguredPrinter {
    std::string name;
    std::string driver;
    std::string port;
};

ConfiguredPrinter ReadConfiguredPrinter() {
    char text[160] = {};
    GetProfileString("windows", "device", "", text, sizeof text);
    std::string fields[3];
    std::string value = text;
    size_t start = 0;
    for (std::string& field : fields) {
        // A missing comma makes the field run to the end of the text. For "A,B" the second field
        // ends at 3, start becomes 4, and the third field comes out empty.
        size_t comma = std::min(value.find(',', start), value.size());
        field = start < value.size() ? value.substr(start, comma - start) : std::string();
        while (!field.empty() && field.front() == ' ') field.erase(field.begin());
        while (!field.empty() && field.back() == ' ') field.pop_back();
        start = comma + 1;
    }
    return ConfiguredPrinter{fields[0], fields[1], fields[2]};
}

// It is asked for by its name, or by its driver when no name is given.
bool IsConfiguredPrinter(const ConfiguredPrinter& printer, LPCSTR driver, LPCSTR device) {
    if (printer.name.empty()) return false;
    // A given device name decides alone: if it does not match, the driver name is not tried.
    if (device && *device) return strcasecmp(device, printer.name.c_str()) == 0;
    return driver && strcasecmp(driver, printer.driver.c_str()) == 0;
}

}  // namespace

HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, const void* devMode, bool isInfo) {
    ConfiguredPrinter configured = ReadConfiguredPrinter();
    if (!IsConfiguredPrinter(configured, driver, device)) return nullptr;
    auto printer = std::make_unique<PrinterDevice>();
    printer->isInfo = isInfo;
    printer->settings = SavedPrinterSettings(configured.name.c_str(), configured.port.c_str(), nullptr);
    // The caller's settings go on top of the saved ones, and both must be in place before the
    // paper size is worked out.
    MergePrinterSettings(printer->settings, devMode);
    printer->paper = PaperPixels(printer->settings);
    // The margin comes off both sides: paper 2480 pixels wide leaves 2380 to draw on.
    printer->printable = SIZE{printer->paper.cx - 2 * kOffset, printer->paper.cy - 2 * kOffset};
    if (!isInfo) {
        AllocateSurface(printer->page, printer->printable.cx, printer->printable.cy, 24);
        ClearPage(*printer);
    }
    HDC handle = NewDC(DcKind::Printer, isInfo ? nullptr : &printer->page);
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return nullptr;
    // The DC already points at the page inside this object. Moving the unique_ptr keeps the object
    // at its address, so that pointer stays valid, and the DC now owns it.
    dc->printer = std::move(printer);
    return handle;
}

int PrinterCaps(const DeviceContext& dc, int index) {
    SIZE printable = dc.printer->printable;
    switch (index) {
    case DRIVERVERSION: return 0x30A;
    case TECHNOLOGY: return DT_RASPRINTER;
    // Pixels to millimetres, rounded: at 300 dpi, 2380 pixels would be 202 mm.
    case HORZSIZE: return MulDiv(printable.cx, 254, kDpi * 10);
    case VERTSIZE: return MulDiv(printable.cy, 254, kDpi * 10);
    case HORZRES: return printable.cx;
    case VERTRES: return printable.cy;
    case BITSPIXEL: return 24;
    case PLANES: return 1;
    // -1 means there is no fixed number to report.
    case NUMBRUSHES: case NUMPENS: case NUMCOLORS: return -1;
    case CLIPCAPS: return 1;
    case RASTERCAPS:
        return RC_BITBLT | RC_BITMAP64 | RC_GDI20_OUTPUT | RC_DI_BITMAP | RC_DIBTODEV | RC_BIGFONT | RC_STRETCHBLT |
               RC_STRETCHDIB;
    case ASPECTX: case ASPECTY: return kDpi;
    // The diagonal of a square pixel, with 1.414 for the root of two: 300 would give 424.
    case ASPECTXY: return MulDiv(kDpi, 1414, 1000);
    case LOGPIXELSX: case LOGPIXELSY: return kDpi;
    case COLORRES: return 24;
    default: return 0;
    }
}

}  // namespace gdi

using namespace gdi;

// Requests pass through stages: the support query answers on any DC, the next group needs a
// printer DC, and the last needs one with a page. A return of 0 means not supported, while
// negative values are errors.
int Escape(HDC handle, int escape, int inputSize, const void* input, void* output) {
    DeviceContext* dc = LookupDC(handle);
    if (!dc) return SP_ERROR;
    if (escape == QUERYESCSUPPORT) {
        if (!input || inputSize < static_cast<int>(sizeof(int))) return 0;
        int asked;
        std::memcpy(&asked, input, sizeof asked);
        return dc->printer && IsSupported(asked) ? 1 : 0;
    }
    if (!dc->printer) return 0;
    PrinterDevice& printer = *dc->printer;
    switch (escape) {
    case GETPHYSPAGESIZE:
        if (output) *static_cast<POINT*>(output) = POINT{printer.paper.cx, printer.paper.cy};
        return output ? 1 : 0;
    case GETPRINTINGOFFSET:
        if (output) *static_cast<POINT*>(output) = POINT{kOffset, kOffset};
        return output ? 1 : 0;
    case SETABORTPROC:
        // Accepted before STARTDOC, so the procedure can already be asked when the job opens. A
        // null input removes it.
        printer.abortProc = reinterpret_cast<ABORTPROC>(const_cast<void*>(input));
        return 1;
    default: break;
    }
    // The rest need a page to draw on.
    if (printer.isInfo) return SP_ERROR;
    switch (escape) {
    case STARTDOC:
        if (printer.isPrinting) return SP_ERROR;
        // The name need not be terminated: it ends at the first NUL or after inputSize bytes.
        printer.document = input && inputSize > 0 ? std::string(static_cast<const char*>(input), strnlen(static_cast<const char*>(input), static_cast<size_t>(inputSize))) : std::string();
        // Asked before any job state changes, so a refusal opens no job and uses no job number.
        if (!KeepGoing(handle, printer)) return SP_APPABORT;
        printer.isPrinting = true;
        printer.job = ++nextJob;
        printer.pageNumber = 0;
        ClearPage(printer);
        return 1;
    case NEWFRAME: return EndPage(handle, printer);
    case NEXTBAND: {
        auto* band = static_cast<RECT*>(output);
        if (!band || !printer.isPrinting) return SP_ERROR;
        // isBanding tells the two calls apart. The first hands out the page, the second ends it,
        // and once EndPage has cleared the page a third starts the next one.
        if (!printer.isBanding) {
            if (!KeepGoing(handle, printer)) return SP_APPABORT;
            printer.isBanding = true;
            *band = RECT{0, 0, printer.printable.cx, printer.printable.cy};
            return 1;
        }
        *band = RECT{0, 0, 0, 0};
        return EndPage(handle, printer);
    }
    case BANDINFO:
        if (output) *static_cast<BANDINFOSTRUCT*>(output) = BANDINFOSTRUCT{TRUE, TRUE, RECT{0, 0, printer.printable.cx, printer.printable.cy}};
        return 1;
    case FLUSHOUTPUT:
        // Discards what has been drawn on the current page but leaves the job open and its page
        // count unchanged.
        ClearPage(printer);
        return 1;
    case ENDDOC: {
        if (!printer.isPrinting) return SP_ERROR;
        // The verdict only affects the return value; the job is closed either way.
        bool goOn = KeepGoing(handle, printer);
        // A page not ended with NEWFRAME is not printed, as on Windows.
        printer.isPrinting = false;
        ClearPage(printer);
        return goOn ? 1 : SP_APPABORT;
    }
    // Neither asks the abort procedure nor requires an open job, and pages already written stay on
    // disk.
    case ABORTDOC:
        printer.isPrinting = false;
        ClearPage(printer);
        return 1;
    default: return 0;
    }
}
