// The printer driver module (QRVPRN.DRV): its set-up entries, the device
// modes they hand out and save, and the printer DCs made with them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/kernel/dos.h"
#include "platform/kernel/dos_path.h"
#include "platform/kernel/module.h"
#include "platform/kernel/profile.h"
#include "tests/platform/gdi/gdi_fixture.h"

using namespace gdi_test;

namespace {

// Calls the driver's set-up entries through addresses looked up in the loaded module, then opens
// printer DCs that take the same settings from a device mode or from the profile. Tests that read
// or save settings call ConfigurePrinter first, so each starts from a WIN.INI holding only the
// printer's name and the defaults are A4 portrait. A Driver object keeps the module loaded for the
// length of a test, and the entry pointers taken from it must not be used after it is gone.
// Landscape builds the input records, which some tests then alter to make them partly unusable.
constexpr int kIdOk = 1;
const char kDevice[] = "Quorvel Printer";
const char kPort[] = "FILE:";

// A Windows directory of the test's own whose WIN.INI names the printer.
void ConfigurePrinter() {
    // The running test's name makes the directory unique, so one test's saved settings do not show
    // up in another.
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::path windows = std::filesystem::path(QRV_BINARY_DIR) / "print_driver_test" / test;
    // Settings saved by an earlier run would otherwise replace the defaults that several tests
    // expect.
    std::filesystem::remove_all(windows);
    std::filesystem::create_directories(windows);
    setenv("QRV_WINDIR", windows.c_str(), 1);
    // The value is device name, driver name and port. ASSERT_TRUE returns from the function it
    // stands in without a value, so this helper has to be void.
    ASSERT_TRUE(WriteProfileString("windows", "device", "Quorvel Printer,QRVPRN,FILE:"));
}

// The driver as the program loads it, freed at the end of the test.
class Driver {
public:
    // A failed load does not throw: the handle then holds a small error code, which IsLoaded tells
    // apart from a module.
    Driver() : module_(LoadLibrary((std::string(QRV_BINARY_DIR) + "/bin/QRVPRN.DRV").c_str())) {}
    ~Driver() {
        if (IsLoaded()) FreeLibrary(module_);
    }
    // A copy would free the same load a second time.
    Driver(const Driver&) = delete;
    Driver& operator=(const Driver&) = delete;
    // Values up to kLoadLastError are error codes rather than modules, so comparing with null
    // would not be enough.
    bool IsLoaded() const { return reinterpret_cast<uintptr_t>(module_) > kLoadLastError; }
    HINSTANCE Module() const { return module_; }
    // The lookup gives null when the module has no such entry, so tests assert the pointer before
    // calling through it.
    EXTDEVICEMODEPROC ExtDeviceMode() const {
        return reinterpret_cast<EXTDEVICEMODEPROC>(GetProcAddress(module_, "ExtDeviceMode"));
    }
    DEVICEMODEPROC DeviceMode() const {
        return reinterpret_cast<DEVICEMODEPROC>(GetProcAddress(module_, "DeviceMode"));
    }

private:
    HINSTANCE module_;
};

// Builds a record in which only orientation and paper count. dmFields names those two, and the
// other members stay zero.
DEVMODE Landscape(int16_t paper) {
    DEVMODE mode{};
    mode.dmSpecVersion = DM_SPECVERSION;
    // The driver reads no further than dmSize, so a test can shorten a record just by lowering
    // this value.
    mode.dmSize = sizeof mode;
    mode.dmFields = DM_ORIENTATION | DM_PAPERSIZE;
    mode.dmOrientation = DMORIENT_LANDSCAPE;
    mode.dmPaperSize = paper;
    return mode;
}

}  // namespace

TEST(PrinterDriver, LoadsAsAModuleWithBothSetUpEntries) {
    Driver driver;
    ASSERT_TRUE(driver.IsLoaded());
    EXPECT_NE(driver.ExtDeviceMode(), nullptr);
    EXPECT_NE(driver.DeviceMode(), nullptr);
    // Entry names are matched without regard to case, so the lower-case name must give the same
    // address.
    EXPECT_EQ(GetProcAddress(driver.Module(), "extdevicemode"), reinterpret_cast<FARPROC>(driver.ExtDeviceMode()));
    EXPECT_EQ(GetModuleHandle("qrvprn"), driver.Module());
    // As the program asks for it: the driver's name and ".drv", in any case,
    // from the folder it runs in (the program's own, beside the driver).
    std::string previous, folder;
    // The current directory belongs to the whole process, so it is remembered here and put back
    // after the load by name.
    ASSERT_EQ(DosGetCurrentDirectory(0, previous), 0);
    ASSERT_TRUE(LinuxPathToDos(std::filesystem::canonical(std::string(QRV_BINARY_DIR) + "/bin").string(), folder));
    ASSERT_EQ(DosChangeDirectory(folder.c_str()), 0);
    HINSTANCE byName = LoadLibrary("qrvprn.drv");
    // Restored before the handle is checked. The leading backslash makes the remembered path start
    // from the root instead of from the bin folder.
    ASSERT_EQ(DosChangeDirectory(("\\" + previous).c_str()), 0);
    EXPECT_EQ(byName, driver.Module());
    // Balances the load by name only; the Driver object still releases its own load.
    if (reinterpret_cast<uintptr_t>(byName) > kLoadLastError) FreeLibrary(byName);
}

TEST(PrinterDriver, HandsOutItsSizeThenItsSettingsWithTheDeviceName) {
    ConfigurePrinter();
    Driver driver;
    EXTDEVICEMODEPROC extDeviceMode = driver.ExtDeviceMode();
    ASSERT_NE(extDeviceMode, nullptr);
    // With a mode of 0 the call only reports how many bytes a device mode takes, so no buffer is
    // needed.
    int size = extDeviceMode(nullptr, driver.Module(), nullptr, kDevice, kPort, nullptr, nullptr, 0);
    ASSERT_EQ(size, 68);
    DEVMODE out;
    // Filling the record with 0xAB shows that the driver writes the whole of it: dmCopies can only
    // read as 0 below if the driver cleared it.
    std::memset(&out, 0xAB, sizeof out);
    EXPECT_EQ(extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, nullptr, nullptr, DM_OUT_BUFFER), kIdOk);
    EXPECT_STREQ(out.dmDeviceName, kDevice);
    EXPECT_EQ(out.dmSpecVersion, DM_SPECVERSION);
    EXPECT_EQ(out.dmSize, 68);
    EXPECT_EQ(out.dmDriverExtra, 0);
    EXPECT_EQ(out.dmFields, DM_ORIENTATION | DM_PAPERSIZE);
    EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(out.dmCopies, 0);  // fields it does not carry stay zero
    // Without a device name, or with nowhere to copy to: refused.
    EXPECT_LT(extDeviceMode(nullptr, driver.Module(), &out, nullptr, kPort, nullptr, nullptr, DM_OUT_BUFFER), 0);
    EXPECT_LT(extDeviceMode(nullptr, driver.Module(), nullptr, kDevice, kPort, nullptr, nullptr, DM_OUT_BUFFER), 0);
}

TEST(PrinterDriver, TakesTheSettingsItCanHonourFromTheInputAndIgnoresTheRest) {
    ConfigurePrinter();
    Driver driver;
    EXTDEVICEMODEPROC extDeviceMode = driver.ExtDeviceMode();
    ASSERT_NE(extDeviceMode, nullptr);
    struct Row {
        const char* what;
        DEVMODE input;
        int16_t orientation;
        int16_t paper;
    };
    // Both values are ones the driver does not have, paper 999 and orientation 7, so each must
    // fall back to its default.
    DEVMODE unknownValues = Landscape(999);
    unknownValues.dmOrientation = 7;
    DEVMODE notCarried = Landscape(DMPAPER_B5);
    // The record still holds landscape and B5, but dmFields names only the copies, so neither may
    // be taken.
    notCarried.dmFields = DM_COPIES;
    DEVMODE cutShort = Landscape(DMPAPER_B5);
    // dmFields still claims a paper size, yet the record ends just before that member. The size
    // has to win over the flags: landscape is taken and the paper stays A4.
    cutShort.dmSize = offsetof(DEVMODE, dmPaperSize);  // holds the orientation, not the paper
    DEVMODE noHeader = Landscape(DMPAPER_B5);
    // Twenty bytes end before dmFields, so nothing in the record can be relied on and both
    // settings stay at their defaults.
    noHeader.dmSize = 20;
    const Row rows[] = {
        {"landscape B5", Landscape(DMPAPER_B5), DMORIENT_LANDSCAPE, DMPAPER_B5},
        {"values it does not have", unknownValues, DMORIENT_PORTRAIT, DMPAPER_A4},
        {"fields not in dmFields", notCarried, DMORIENT_PORTRAIT, DMPAPER_A4},
        {"a record cut short", cutShort, DMORIENT_LANDSCAPE, DMPAPER_A4},
        {"a record shorter than its header", noHeader, DMORIENT_PORTRAIT, DMPAPER_A4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        DEVMODE out{};
        // DM_IN_PROMPT asks for a dialog, but the call is still expected to answer kIdOk with the
        // merged settings.
        UINT mode = DM_IN_BUFFER | DM_IN_PROMPT | DM_OUT_BUFFER;
        EXPECT_EQ(extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, &row.input, nullptr, mode), kIdOk);
        EXPECT_EQ(out.dmOrientation, row.orientation);
        EXPECT_EQ(out.dmPaperSize, row.paper);
        EXPECT_STREQ(out.dmDeviceName, kDevice);
    }
    // Without DM_IN_BUFFER the input is not looked at.
    DEVMODE out{};
    DEVMODE landscape = Landscape(DMPAPER_LETTER);
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, &landscape, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmOrientation, DMORIENT_PORTRAIT);
}

TEST(PrinterDriver, SavedSettingsAreThePrintersOwnUntilSavedAgain) {
    ConfigurePrinter();
    Driver driver;
    EXTDEVICEMODEPROC extDeviceMode = driver.ExtDeviceMode();
    ASSERT_NE(extDeviceMode, nullptr);
    DEVMODE letter = Landscape(DMPAPER_LETTER);
    // DM_OUT_DEFAULT stores the merged settings in the profile. It needs no output buffer, unlike
    // DM_OUT_BUFFER, which is refused without one.
    ASSERT_EQ(extDeviceMode(nullptr, driver.Module(), nullptr, kDevice, kPort, &letter, nullptr,
                            DM_IN_BUFFER | DM_OUT_DEFAULT),
              kIdOk);
    char saved[16] = {};
    // The section is named by device and port together, and the paper is stored as its DMPAPER
    // number, 1 for Letter.
    GetProfileString("Quorvel Printer,FILE:", "paper", "", saved, sizeof saved);
    EXPECT_STREQ(saved, "1");
    DEVMODE out{};
    // No input is given, so what comes back is what was saved.
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, nullptr, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_LETTER);
    // A DC made without a device mode prints on the saved sheet.
    HDC ic = CreateIC("QRVPRN", kDevice, kPort, nullptr);
    ASSERT_NE(ic, nullptr);
    // Letter is 8.5 by 11 inches, or 2550 by 3300 dots at 300 per inch. Landscape swaps the two,
    // and the printable area is 100 dots smaller each way.
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 3300 - 100);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 2550 - 100);
    DeleteDC(ic);
    // Another device, or another port, has its own settings.
    extDeviceMode(nullptr, driver.Module(), &out, "Other Printer", kPort, nullptr, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, "LPT1:", nullptr, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    // The old entry saves what it offers, here the saved settings themselves.
    DEVICEMODEPROC deviceMode = driver.DeviceMode();
    ASSERT_NE(deviceMode, nullptr);
    deviceMode(nullptr, driver.Module(), kDevice, kPort);
    // The 2 is DMORIENT_LANDSCAPE, so saving through the old entry did not put the default
    // portrait back.
    EXPECT_EQ(GetProfileInt("Quorvel Printer,FILE:", "orientation", 0), 2u);
    // A damaged saved value falls back to the default.
    WriteProfileString("Quorvel Printer,FILE:", "paper", "77");
    // Each setting falls back alone: paper 77 is unknown and becomes A4, while the saved landscape
    // stays.
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, nullptr, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
    EXPECT_EQ(out.dmOrientation, DMORIENT_LANDSCAPE);
}

TEST(PrinterDriver, ANamedProfileKeepsTheSettingsOutOfWinIni) {
    ConfigurePrinter();
    Driver driver;
    EXTDEVICEMODEPROC extDeviceMode = driver.ExtDeviceMode();
    ASSERT_NE(extDeviceMode, nullptr);
    DEVMODE b5 = Landscape(DMPAPER_B5);
    // The profile name sends the same section to PRINTERS.INI instead of WIN.INI.
    ASSERT_EQ(extDeviceMode(nullptr, driver.Module(), nullptr, kDevice, kPort, &b5, "PRINTERS.INI",
                            DM_IN_BUFFER | DM_OUT_DEFAULT),
              kIdOk);
    EXPECT_EQ(GetPrivateProfileInt("Quorvel Printer,FILE:", "paper", 0, "PRINTERS.INI"), 13u);
    // The default of 0 comes back because WIN.INI has no such entry; B5 would read as 13.
    EXPECT_EQ(GetProfileInt("Quorvel Printer,FILE:", "paper", 0), 0u);
    DEVMODE out{};
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, nullptr, "PRINTERS.INI", DM_OUT_BUFFER);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_B5);
    // Without a profile name the driver reads WIN.INI, where nothing was saved, so the paper is A4
    // again.
    extDeviceMode(nullptr, driver.Module(), &out, kDevice, kPort, nullptr, nullptr, DM_OUT_BUFFER);
    EXPECT_EQ(out.dmPaperSize, DMPAPER_A4);
}

TEST(PrinterDriver, ADeviceModeGivenToCreateDcSetsThePage) {
    UseScreen(64, 48, 8);
    ConfigurePrinter();
    // The last two members are the whole sheet in dots at 300 per inch, already turned for
    // landscape: A4 is 210 mm across, and 210 * 300 / 25.4 gives 2480.
    struct Row { int16_t paper; int16_t orientation; LONG paperAcross; LONG paperDown; };
    const Row rows[] = {
        {DMPAPER_A4, DMORIENT_PORTRAIT, 2480, 3508},  {DMPAPER_A4, DMORIENT_LANDSCAPE, 3508, 2480},
        {DMPAPER_A5, DMORIENT_PORTRAIT, 1748, 2480},  {DMPAPER_B5, DMORIENT_PORTRAIT, 2150, 3035},
        {DMPAPER_LETTER, DMORIENT_PORTRAIT, 2550, 3300}, {DMPAPER_LEGAL, DMORIENT_LANDSCAPE, 4200, 2550},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.paper << " " << row.orientation);
        DEVMODE mode = Landscape(row.paper);
        mode.dmOrientation = row.orientation;
        HDC dc = CreateDC("QRVPRN", kDevice, kPort, &mode);
        ASSERT_NE(dc, nullptr);
        EXPECT_EQ(GetDeviceCaps(dc, HORZRES), row.paperAcross - 100);
        EXPECT_EQ(GetDeviceCaps(dc, VERTRES), row.paperDown - 100);
        // Turns dots into millimetres, since 254 / 3000 is 25.4 / 300. For A4 portrait, 2380 dots
        // come to 201.5 and round to 202.
        EXPECT_EQ(GetDeviceCaps(dc, HORZSIZE), MulDiv(row.paperAcross - 100, 254, 3000));
        POINT paper{};
        EXPECT_EQ(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &paper), 1);
        EXPECT_EQ(paper.x, row.paperAcross);
        EXPECT_EQ(paper.y, row.paperDown);
        ASSERT_EQ(Escape(dc, STARTDOC, 4, "Test", nullptr), 1);
        RECT band{};
        // The first band is the whole printable page, so its right and bottom edges equal HORZRES
        // and VERTRES.
        EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
        EXPECT_EQ(band.right, row.paperAcross - 100);
        EXPECT_EQ(band.bottom, row.paperDown - 100);
        // The page takes drawing to its last pixel.
        EXPECT_EQ(SetPixel(dc, band.right - 1, band.bottom - 1, RGB(0, 0, 0)), RGB(0, 0, 0));
        // The document is abandoned, as only the page's size and reach matter here.
        EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
        DeleteDC(dc);
    }
}
