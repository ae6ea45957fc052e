// The print record, the printer WIN.INI names and the print dialogs.
#include <cstring>

#include "tests/shell/printing/printing_fixture.h"

namespace {

// A plain TEST, since parsing needs only the string. Commas before the name are skipped and the
// name then runs to the next comma, spaces included, while a space also ends the driver. So
// "Laser,HPPCL LPT1:" splits into Laser, HPPCL and LPT1:.
TEST(ParseDeviceLine, TakesTheNameToTheCommaAndTheDriverAndPortToTheNextSeparator) {
    struct Row {
        const char* line;
        bool isPresent;
        const char* name;
        const char* driver;
        const char* port;
    };
    // Rows that answer false still carry the parts found: "Quorvel Printer,QRVPRN" gives a name
    // and a driver. Only the rows with a port as well count as present, and a port of two spaces
    // is empty.
    const Row rows[] = {
        {"Quorvel Printer,QRVPRN,FILE:", true, "Quorvel Printer", "QRVPRN", "FILE:"},
        {"Quorvel Printer, QRVPRN, FILE:", true, "Quorvel Printer", "QRVPRN", "FILE:"},
        {"Laser,HPPCL LPT1:", true, "Laser", "HPPCL", "LPT1:"},
        {",,Laser,HPPCL,LPT1:", true, "Laser", "HPPCL", "LPT1:"},
        {"Quorvel Printer,QRVPRN", false, "Quorvel Printer", "QRVPRN", ""},
        {"Quorvel Printer,QRVPRN,  ", false, "Quorvel Printer", "QRVPRN", ""},
        {"Quorvel Printer", false, "Quorvel Printer", "", ""},
        {",,,", false, "", "", ""},
        {"", false, "", "", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        DefaultPrinter printer = ParseDeviceLine(row.line);
        EXPECT_EQ(printer.isPresent, row.isPresent);
        EXPECT_EQ(printer.name, row.name);
        EXPECT_EQ(printer.driver, row.driver);
        EXPECT_EQ(printer.port, row.port);
    }
}

class PrintRecordTest : public PrintingTest {
protected:
    // Answers a copy, so a record taken before a call stays as it was and can be compared
    // afterwards.
    static PrintRecord RecordOf(Handle record) { return *PrintRecordOf(record); }
};

TEST_F(PrintRecordTest, ADeviceLineLongerThanItsBufferLosesItsEnd) {
    // 63 characters are read: the port is cut off, so there is no printer.
    std::string name(56, 'P');
    // The 56 characters of the name and the 7 of ",QRVPRN" make exactly 63, so the cut falls just
    // before the port's comma. One more character in the name would cut into the driver too.
    SetPrinterLine((name + ",QRVPRN,FILE:").c_str());
    DefaultPrinter printer = ReadDefaultPrinter();
    EXPECT_EQ(printer.driver, "QRVPRN");
    EXPECT_EQ(printer.port, "");
    EXPECT_FALSE(printer.isPresent);
}

TEST_F(PrintRecordTest, ThePageIsThePrintableAreaInLogicalUnits) {
    ASSERT_EQ(LogicalX(), 72);
    ASSERT_EQ(LogicalY(), 72);
    struct Row {
        int paper;
        int orientation;
        CoordRect page;  // 300 dpi: printable pixels x 72 / 300
    };
    // A rect is top, left, bottom, right, so height comes before width, while the pixel sizes
    // beside it give width first. Fractions are dropped: for A5, 1648 x 72 / 300 = 395.52 gives
    // 395 wide and 2380 x 72 / 300 = 571.2 gives 571 high.
    const Row rows[] = {
        {DMPAPER_A5, DMORIENT_PORTRAIT, {0, 0, 571, 395}},     // 1648 x 2380
        {DMPAPER_A4, DMORIENT_PORTRAIT, {0, 0, 817, 571}},     // 2380 x 3408
        {DMPAPER_A4, DMORIENT_LANDSCAPE, {0, 0, 571, 817}},    // 3408 x 2380
        {DMPAPER_LETTER, DMORIENT_PORTRAIT, {0, 0, 768, 588}}, // 2450 x 3200
    };
    for (const Row& row : rows) {
        // Packs both values into one number for the failure message: A4 is 9 and landscape 2, so
        // that row shows 92.
        SCOPED_TRACE(row.paper * 10 + row.orientation);
        SetPrinterSetting("paper", row.paper);
        SetPrinterSetting("orientation", row.orientation);
        PrinterInfo info{};
        FillPrinterInfo(&info);
        EXPECT_EQ(info.device, 0);
        EXPECT_EQ(info.verticalResolution, 300);
        EXPECT_EQ(info.horizontalResolution, 300);
        EXPECT_EQ(info.page, row.page);
        // FillPrinterInfo updates the shared print state as well as the caller's struct, and both
        // must hold the same page.
        EXPECT_TRUE(ThePrintState().isPrinterAvailable);
        EXPECT_EQ(ThePrintState().page, row.page);
    }
}

TEST_F(PrintRecordTest, WithoutAPrinterEveryValueIsZero) {
    for (const char* line : {static_cast<const char*>(nullptr), "Quorvel Printer,QRVPRN", "Quorvel Printer"}) {
        SCOPED_TRACE(line != nullptr ? line : "(no device)");
        SetPrinterLine(line);
        // Starts with ones, so the zeros below prove that FillPrinterInfo wrote them.
        PrinterInfo info{1, 1, 1, {1, 1, 1, 1}};
        FillPrinterInfo(&info);
        EXPECT_EQ(info.verticalResolution, 0);
        EXPECT_EQ(info.horizontalResolution, 0);
        EXPECT_EQ(info.page, (CoordRect{0, 0, 0, 0}));
        EXPECT_FALSE(ThePrintState().isPrinterAvailable);
    }
}

TEST_F(PrintRecordTest, TheDefaultsFillTheRecordFromThePrinter) {
    Handle handle = GetPrintRecord();
    ASSERT_NE(handle, nullptr);
    // A second call answers the same handle, so callers share one record.
    EXPECT_EQ(GetPrintRecord(), handle);
    PrintRecord record = RecordOf(handle);
    EXPECT_EQ(record.version, 0);
    EXPECT_EQ(record.styleDevice, kPrintStyleDevice);
    EXPECT_EQ(record.printerInfo.page, (CoordRect{0, 0, 571, 395}));
    EXPECT_EQ(record.printerInfo.verticalResolution, 300);
    EXPECT_EQ(record.printerInfoCopy.page, record.printerInfo.page);
    EXPECT_EQ(record.printerInfoCopy.horizontalResolution, 300);
    EXPECT_EQ(record.job.firstPage, 1);
    EXPECT_EQ(record.job.lastPage, 1);
    EXPECT_EQ(record.job.copies, 1);
    EXPECT_EQ(record.job.documentLoop, kSpoolDocument);
    EXPECT_EQ(record.job.fromUser, 0);
    EXPECT_STREQ(record.job.documentName, "Quorvel");
    EXPECT_EQ(record.job.fileVolume, 0);
    EXPECT_EQ(record.paper, (CoordRect{0, 0, 0, 0}));
    // The defaults leave the dialog's blocks to be freed.
    EXPECT_NE(ThePrintState().dialog.hDevMode, nullptr);
    FreePrintDialogHandles();
    EXPECT_EQ(ThePrintState().dialog.hDevMode, nullptr);
    EXPECT_EQ(ThePrintState().dialog.hDevNames, nullptr);
}

TEST_F(PrintRecordTest, DefaultsThatCannotBeHadLeaveTheRecordAlone) {
    Handle handle = GetPrintRecord();
    PrintDefaultsInit();
    PrintRecord before = RecordOf(handle);
    SetPrinterLine(nullptr);
    // The answer is 0 on failure and 1 on success. Failure is silent: no message box appears, and
    // the byte comparison covers the whole record.
    EXPECT_EQ(PrintDefault(handle), 0);
    EXPECT_EQ(std::memcmp(PrintRecordOf(handle), &before, sizeof before), 0);
    EXPECT_TRUE(screen->messageBoxes.empty());
}

TEST_F(PrintRecordTest, TheSetUpDialogsDeviceModeGivesThePrinterItsPage) {
    // The driver offers its saved settings; the user takes them.
    SetPrinterSetting("orientation", DMORIENT_LANDSCAPE);
    Handle handle = GetPrintRecord();
    PrintDefaultsInit();
    ASSERT_TRUE(RunPrinterSetup(handle));
    ASSERT_NE(ThePrintState().deviceMode, nullptr);
    // Its settings now rule, whatever the driver keeps for itself.
    SetPrinterSetting("orientation", DMORIENT_PORTRAIT);
    PrintDefaultsInit();
    EXPECT_EQ(PrintDefault(handle), 1);
    // Landscape turns A5 to 2380 x 1648 pixels, so 571 wide and 395 high. The driver's own
    // portrait setting would give the two the other way round.
    EXPECT_EQ(RecordOf(handle).printerInfo.page, (CoordRect{0, 0, 395, 571}));
    EXPECT_EQ(RecordOf(handle).printerInfoCopy.page, (CoordRect{0, 0, 395, 571}));
    EXPECT_TRUE(screen->messageBoxes.empty());
}

TEST_F(PrintRecordTest, AnotherDefaultPrinterDropsTheOldOnesDeviceMode) {
    SetPrinterSetting("orientation", DMORIENT_LANDSCAPE);
    ASSERT_TRUE(PrinterSetupDialog(FrameWindowHandle()));
    ASSERT_NE(ThePrintState().deviceMode, nullptr);
    SetPrinterSetting("orientation", DMORIENT_PORTRAIT);

    SetPrinterLine("Other Printer,QRVPRN,FILE:");
    // Null is accepted when only the state is to be refreshed. This call notices the new default
    // printer and drops the device mode.
    FillPrinterInfo(nullptr);
    EXPECT_EQ(ThePrintState().deviceMode, nullptr);
    // Going back to the first printer does not bring its landscape device mode back; the page
    // follows the portrait setting written above.
    SetPrinterLine(kPrinter);
    PrinterInfo info{};
    FillPrinterInfo(&info);
    EXPECT_EQ(info.page, (CoordRect{0, 0, 571, 395}));
}

TEST_F(PrintRecordTest, SettingUpWithoutAPrinterSaysSo) {
    SetPrinterLine(",QRVPRN");
    Handle handle = GetPrintRecord();
    EXPECT_FALSE(RunPrinterSetup(handle));
    ASSERT_EQ(screen->messageBoxes.size(), 1u);
    EXPECT_EQ(screen->messageBoxes[0], "No Printer installed");
    EXPECT_EQ(ThePrintState().deviceMode, nullptr);
}

TEST_F(PrintRecordTest, AMissingDriverFileSetsNothingUp) {
    SetPrinterLine("Quorvel Printer,NODRIVER,FILE:");
    // The line names a complete printer, so "No Printer installed" does not appear. The answer is
    // true even though no device mode was kept, so true alone does not prove that one exists.
    EXPECT_TRUE(PrinterSetupDialog(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().deviceMode, nullptr);
    EXPECT_TRUE(screen->messageBoxes.empty());
}

TEST_F(PrintRecordTest, PageSetUpKeepsNoDialogBlocks) {
    RunPageSetup();
    EXPECT_NE(ThePrintState().deviceMode, nullptr);
    EXPECT_EQ(ThePrintState().dialog.hDevMode, nullptr);
    EXPECT_EQ(ThePrintState().dialog.hDevNames, nullptr);
}

// The job dialog: the range the user chose, else every page.
TEST_F(PrintRecordTest, TheJobDialogAnswersTheRangeAndCopies) {
    struct Row {
        const char* name;
        bool isRange;
        int from;
        int to;
        int copies;
        int16_t firstPage;
        int16_t lastPage;
    };
    // Without a range, from and to go unused and the job runs from page 1 to kAllPages. The copies
    // differ between the rows, so a fixed answer would fail one of them.
    const Row rows[] = {
        {"all pages", false, 0, 0, 2, 1, kAllPages},
        {"pages 2 to 5", true, 2, 5, 1, 2, 5},
    };
    Handle handle = GetPrintRecord();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PrintDefaultsInit();
        // PrintJobDialog returns only after its dialog closes, so the user's part is queued first
        // and runs inside the modal loop, by way of PrintingScreen::WaitForInput. The step looks
        // the dialog up itself because there is none yet at this point.
        Then([&] {
            HWND dialog = GetActiveWindow();
            if (row.isRange) {
                CheckRadioButton(dialog, rad1, rad3, rad3);
                SetDlgItemInt(dialog, edt1, static_cast<UINT>(row.from), FALSE);
                SetDlgItemInt(dialog, edt2, static_cast<UINT>(row.to), FALSE);
            }
            SetDlgItemInt(dialog, edt3, static_cast<UINT>(row.copies), FALSE);
            // The selection is not offered.
            EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, rad2)));
            // Posted, not sent, so the step finishes before the dialog handles OK and closes.
            PostMessage(dialog, WM_COMMAND, IDOK, 0);
        });
        ASSERT_TRUE(PrintJobDialog(handle));
        PrintRecord record = RecordOf(handle);
        EXPECT_EQ(record.job.firstPage, row.firstPage);
        EXPECT_EQ(record.job.lastPage, row.lastPage);
        EXPECT_EQ(record.job.copies, row.copies);
        EXPECT_EQ(record.job.documentLoop, kSpoolDocument);
        EXPECT_STREQ(record.job.documentName, "Quorvel");
    }
}

TEST_F(PrintRecordTest, ACancelledJobDialogAnswersFalse) {
    Handle handle = GetPrintRecord();
    PrintDefaultsInit();
    PrintRecord before = RecordOf(handle);
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(PrintJobDialog(handle));
    // The copy was taken after PrintDefaultsInit, so a difference here would come from the
    // cancelled dialog.
    EXPECT_EQ(RecordOf(handle).job.lastPage, before.job.lastPage);
}

}  // namespace
