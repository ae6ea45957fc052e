// Printer DCs: capabilities, escapes, the abort procedure and PNG pages.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "tests/platform/gdi/gdi_fixture.h"
#include "tests/platform/gdi/png_fixture.h"
#include "platform/kernel/profile.h"

using namespace gdi_test;

namespace {

// Takes printer DCs from opening to a finished or abandoned document by way of Escape, then looks
// at what was left in the print folder. ConfigurePrinter and PrintFolder pass their directories
// through environment variables, so tests call them before making the DC. The abort procedure has
// no argument for a test's own data, so it shares abortCalls and abortAnswer with the tests
// through these globals. A test that installs it has to set the answer before STARTDOC, which
// already asks.
int abortCalls = 0;
bool abortAnswer = true;

// TRUE lets the job go on and FALSE stops it. The call is counted whichever answer is given.
BOOL CountingAbortProc(HDC, int) {
    ++abortCalls;
    return abortAnswer ? TRUE : FALSE;
}

// A Windows directory of the test's own whose WIN.INI names the printer
// (tests run side by side).
void ConfigurePrinter(const char* device) {
    std::string test = testing::UnitTest::GetInstance()->current_test_info()->name();
    // The windows_ prefix keeps this directory apart from the folders PrintFolder empties under
    // the same parent.
    std::filesystem::path windows = std::filesystem::path(QRV_BINARY_DIR) / "print_test" / ("windows_" + test);
    std::filesystem::create_directories(windows);
    setenv("QRV_WINDIR", windows.c_str(), 1);
    // A null device removes the entry, which is how a test sets up a system without a printer.
    ASSERT_TRUE(WriteProfileString("windows", "device", device));
}

std::filesystem::path PrintFolder(const char* name) {
    std::filesystem::path folder = std::filesystem::path(QRV_BINARY_DIR) / "print_test" / name;
    // Pages from an earlier run would upset the tests that count the files or expect none.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    setenv("QRV_PRINT_DIR", folder.c_str(), 1);
    return folder;
}

}  // namespace

TEST(Printer, OnlyThePrinterOfWinIniOpens) {
    UseScreen(64, 48, 8);
    ConfigurePrinter("Quorvel Printer,QRVPRN,FILE:");
    // The device name matches in any case.
    HDC byName = CreateIC("QRVPRN", "quorvel printer", "FILE:", nullptr);
    EXPECT_NE(byName, nullptr);
    DeleteDC(byName);
    // The driver name alone is enough; device and port may be left out.
    HDC byDriver = CreateDC("QRVPRN", nullptr, nullptr, nullptr);
    EXPECT_NE(byDriver, nullptr);
    DeleteDC(byDriver);
    EXPECT_EQ(CreateDC("QRVPRN", "Other Printer", "LPT1:", nullptr), nullptr);
    EXPECT_EQ(CreateDC(nullptr, nullptr, nullptr, nullptr), nullptr);
    // With the entry gone, the same names that would open the printer above must now fail.
    ConfigurePrinter(nullptr);
    EXPECT_EQ(CreateIC("QRVPRN", "Quorvel Printer", "FILE:", nullptr), nullptr);
}

TEST(Printer, ReportsAThreeHundredDotPerInchA4Page) {
    UseScreen(64, 48, 8);
    ConfigurePrinter("Quorvel Printer,QRVPRN,FILE:");
    HDC ic = CreateIC("QRVPRN", "Quorvel Printer", "FILE:", nullptr);
    ASSERT_NE(ic, nullptr);
    EXPECT_EQ(GetDeviceCaps(ic, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(ic, LOGPIXELSY), 300);
    // A4 is 2480 by 3508 dots at 300 per inch, and the printable area is 100 less each way. The
    // offset of 50 checked below is half of that.
    EXPECT_EQ(GetDeviceCaps(ic, HORZRES), 2380);
    EXPECT_EQ(GetDeviceCaps(ic, VERTRES), 3408);
    EXPECT_EQ(GetDeviceCaps(ic, HORZSIZE), 202);
    // The page is not reported as needing bands, yet NEXTBAND is supported for programs that use
    // it anyway.
    EXPECT_EQ(GetDeviceCaps(ic, RASTERCAPS) & RC_BANDING, 0);
    POINT offset{}, paper{};
    EXPECT_EQ(Escape(ic, GETPRINTINGOFFSET, 0, nullptr, &offset), 1);
    EXPECT_EQ(Escape(ic, GETPHYSPAGESIZE, 0, nullptr, &paper), 1);
    EXPECT_EQ(offset.x, 50);
    EXPECT_EQ(paper.y, 3508);
    int escape = NEXTBAND;
    EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, sizeof escape, &escape, nullptr), 1);
    escape = 4242;
    EXPECT_EQ(Escape(ic, QUERYESCSUPPORT, sizeof escape, &escape, nullptr), 0);
    // An information context has no page to print.
    EXPECT_EQ(Escape(ic, STARTDOC, 4, "Test", nullptr), SP_ERROR);
    DeleteDC(ic);
}

TEST(Printer, EachPageBecomesAPngAndTheAbortProcedureIsAsked) {
    UseScreen(64, 48, 8);
    ConfigurePrinter("Quorvel Printer,QRVPRN,FILE:");
    std::filesystem::path folder = PrintFolder("pages");
    HDC dc = CreateDC("QRVPRN", "Quorvel Printer", "FILE:", nullptr);
    ASSERT_NE(dc, nullptr);
    abortCalls = 0;
    abortAnswer = true;
    // The procedure's address travels as the input data pointer itself, not as a pointer to it.
    EXPECT_EQ(Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(&CountingAbortProc), nullptr), 1);
    // The name is eight characters long and tries to climb out of the folder with "..".
    EXPECT_GT(Escape(dc, STARTDOC, 8, "../Doc/x", nullptr), 0);
    PatBlt(dc, 100, 200, 10, 10, BLACKNESS);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 1);
    // The second page goes through bands.
    RECT band{};
    EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
    EXPECT_EQ(band.right, 2380);
    PatBlt(dc, 0, 0, 5, 5, BLACKNESS);
    // Asking again after the only band finishes the page and gives an empty rectangle, which tells
    // the program to stop drawing.
    EXPECT_EQ(Escape(dc, NEXTBAND, 0, nullptr, &band), 1);
    EXPECT_EQ(band.right, 0);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), 1);
    EXPECT_EQ(abortCalls, 5);  // STARTDOC, NEWFRAME, two NEXTBANDs, ENDDOC
    DeleteDC(dc);
    // The document name cannot lead out of the print folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // Directory order is unspecified. The names differ in their page number, so sorting puts page
    // 1 first.
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), 2u);
    // Both dots and both slashes become underscores, so "../Doc/x" turns into "___Doc_x", with one
    // more underscore after it.
    EXPECT_EQ(names[0].substr(0, 9), "___Doc_x_");
    EXPECT_EQ(names[0].substr(names[0].size() - 7), "_p1.png");
    Image page;
    ASSERT_TRUE(ReadPng((folder / names[0]).string(), page));
    EXPECT_EQ(page.width, 2380);
    EXPECT_EQ(page.height, 3408);
    // The point 105,205 lies inside the 10 by 10 square drawn at 100,200 on the first page.
    EXPECT_EQ(page.pixels[static_cast<size_t>(205 * page.width + 105)], 0x000000u);
    EXPECT_EQ(page.pixels[static_cast<size_t>(2 * page.width + 2)], 0xFFFFFFu);  // the second page's mark is not here
    Image second;
    ASSERT_TRUE(ReadPng((folder / names[1]).string(), second));
    EXPECT_EQ(second.pixels[static_cast<size_t>(2 * second.width + 2)], 0x000000u);
}

TEST(Printer, AnAbortProcedureAnsweringFalseStopsThePage) {
    UseScreen(64, 48, 8);
    ConfigurePrinter("Quorvel Printer,QRVPRN,FILE:");
    std::filesystem::path folder = PrintFolder("aborted");
    HDC dc = CreateDC("QRVPRN", "Quorvel Printer", "FILE:", nullptr);
    // STARTDOC asks the procedure too, so the answer must be true until the document is open.
    abortAnswer = true;
    Escape(dc, SETABORTPROC, 0, reinterpret_cast<const void*>(&CountingAbortProc), nullptr);
    EXPECT_GT(Escape(dc, STARTDOC, 4, "Stop", nullptr), 0);
    abortAnswer = false;
    // The refusal comes back as SP_APPABORT, and the page is not written.
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 1);
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    // The answer is shared by the whole file, so it goes back to its initial value.
    abortAnswer = true;
    DeleteDC(dc);
}
