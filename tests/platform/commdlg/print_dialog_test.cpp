// PrintDlg over the printer WIN.INI names.
#include <cstring>

#include "platform/gdi/gdi.h"
#include "platform/kernel/global_memory.h"
#include "tests/platform/commdlg/commdlg_fixture.h"

namespace commdlg_test {
namespace {

// The WIN.INI form is device, driver and port parted by commas; the tests expect the three parts
// back separately in DEVNAMES.
constexpr char kPrinter[] = "Quorvel Printer,QRVPRN,FILE:";
constexpr char kNoPrinter[] =
    "\x92\xCA\x8F\xED\x8Eg\x82\xA4\xCC\xDF\xD8\xDD\xC0\x82\xAA\x90\xDD\x92\xE8\x82\xB3\x82\xEA\x82\xC4\x82\xA2\x82\xDC"
    "\x82\xB9\x82\xF1";  // 通常使うﾌﾟﾘﾝﾀが設定されていません

// A record that is valid as it stands, with wide page limits, so that each test changes only the
// fields it is about.
PRINTDLG PrintRecord(DWORD flags) {
    PRINTDLG record{};
    record.lStructSize = sizeof record;
    record.Flags = flags;
    record.nFromPage = 1;
    record.nToPage = 1;
    record.nMinPage = 1;
    record.nMaxPage = 9999;
    record.nCopies = 1;
    return record;
}

// The offsets in DEVNAMES count bytes from the start of the block, and the member pointer picks
// which one to follow. The text is copied into a string before the unlock, after which the pointer
// may no longer hold.
std::string DevNamesText(HGLOBAL block, WORD DEVNAMES::*offset) {
    const auto* bytes = static_cast<const char*>(GlobalLock(block));
    DEVNAMES names;
    std::memcpy(&names, bytes, sizeof names);
    std::string text = bytes + names.*offset;
    GlobalUnlock(block);
    return text;
}

// The size is checked first, as the copy reads a whole DEVMODE. The answer is a copy, so it stays
// valid after the block is unlocked or freed.
DEVMODE DevModeOf(HGLOBAL block) {
    DEVMODE mode{};
    EXPECT_GE(GlobalSize(block), sizeof mode);
    std::memcpy(&mode, GlobalLock(block), sizeof mode);
    GlobalUnlock(block);
    return mode;
}

// The caller owns the device context and both blocks of an answered record. Which of them are
// filled depends on the flags, so empty ones are skipped. DeleteDC also ends an information
// context.
void FreeAnswer(PRINTDLG& record) {
    if (record.hDC != nullptr) DeleteDC(record.hDC);
    if (record.hDevMode != nullptr) GlobalFree(record.hDevMode);
    if (record.hDevNames != nullptr) GlobalFree(record.hDevNames);
}

using PrintDialogTest = CommdlgTest;

// PD_RETURNDEFAULT answers without showing a dialog, so no steps are queued. The loop asks once
// for a device context and once for an information context and expects the same answers of both.
TEST_F(PrintDialogTest, TheDefaultsAnswerThePrinterOfWinIniAndItsDC) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    for (DWORD kind : {PD_RETURNDC, PD_RETURNIC}) {
        SCOPED_TRACE(kind);
        PRINTDLG record = PrintRecord(PD_RETURNDEFAULT | kind | PD_ENABLEPRINTHOOK | PD_ENABLESETUPHOOK);
        // A hook flag without a function is an error of its own, so both flags get a hook here
        // even though no dialog will call it.
        record.lpfnPrintHook = [](HWND, UINT, WPARAM, LPARAM) -> UINT { return 0; };
        record.lpfnSetupHook = record.lpfnPrintHook;
        ASSERT_TRUE(PrintDlg(&record));
        EXPECT_EQ(CommDlgExtendedError(), 0u);
        ASSERT_NE(record.hDC, nullptr);
        EXPECT_EQ(GetDeviceCaps(record.hDC, TECHNOLOGY), DT_RASPRINTER);
        EXPECT_EQ(GetDeviceCaps(record.hDC, LOGPIXELSX), 300);
        EXPECT_EQ(DevNamesText(record.hDevNames, &DEVNAMES::wDriverOffset), "QRVPRN");
        EXPECT_EQ(DevNamesText(record.hDevNames, &DEVNAMES::wDeviceOffset), "Quorvel Printer");
        EXPECT_EQ(DevNamesText(record.hDevNames, &DEVNAMES::wOutputOffset), "FILE:");
        DEVMODE mode = DevModeOf(record.hDevMode);
        EXPECT_STREQ(mode.dmDeviceName, "Quorvel Printer");
        EXPECT_EQ(mode.dmSpecVersion, DM_SPECVERSION);
        EXPECT_EQ(mode.dmSize, sizeof(DEVMODE));
        // Both bits must be set for the orientation and paper size checked below to count as
        // given.
        EXPECT_EQ(mode.dmFields & (DM_ORIENTATION | DM_PAPERSIZE), DM_ORIENTATION | DM_PAPERSIZE);
        EXPECT_EQ(mode.dmOrientation, DMORIENT_PORTRAIT);
        EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
        EXPECT_EQ(record.nCopies, 1);
        FreeAnswer(record);
    }
}

// A missing entry and one that lacks its device or port are the same error. Only the last row,
// with neither PD_RETURNDEFAULT nor PD_NOWARNING, also puts up a message box.
TEST_F(PrintDialogTest, WithoutAPrinterItFailsWithNoDefaultPrinter) {
    struct Row {
        const char* device;
        DWORD flags;
        bool isWarned;
    };
    const Row rows[] = {
        {nullptr, PD_RETURNDEFAULT | PD_RETURNDC, false},
        {"Quorvel Printer,QRVPRN", PD_RETURNDEFAULT | PD_RETURNDC, false},  // no port
        {",QRVPRN,FILE:", PD_RETURNDC | PD_NOWARNING, false},
        {nullptr, PD_RETURNDC | PD_NOWARNING, false},
        {nullptr, PD_RETURNDC, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.device ? row.device : "(none)") << " " << row.flags);
        SetPrinter(row.device);
        PRINTDLG record = PrintRecord(row.flags);
        bool wasWarned = false;
        // Only the warned row queues a step. A box in any other row finds no input and fails the
        // test.
        if (row.isWarned) {
            Then([&] {
                std::optional<std::string> text = MessageBoxText();
                ASSERT_TRUE(text.has_value());
                // The expected text ends in a full stop of two bytes, 81 and 42 hex, the second
                // being "B". It is split off because B would otherwise be read as part of the
                // escape.
                EXPECT_EQ(*text, kNoPrinter + std::string("\x81""B"));
                wasWarned = true;
                Key(VK_RETURN);
            });
        }
        EXPECT_FALSE(PrintDlg(&record));
        EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
        EXPECT_EQ(wasWarned, row.isWarned);
        EXPECT_EQ(record.hDC, nullptr);
        EXPECT_EQ(record.hDevMode, nullptr);
        EXPECT_EQ(record.hDevNames, nullptr);
    }
}

// Typing a page number must by itself move the choice from all pages to the range, as no key here
// presses that button.
TEST_F(PrintDialogTest, ThePagesAndCopiesTypedAreAnswered) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    PRINTDLG record = PrintRecord(PD_NOSELECTION | PD_RETURNDC);
    Then([&] {
        HWND dialog = Active();
        EXPECT_EQ(IsDlgButtonChecked(dialog, rad1), 1u);
        // PD_NOSELECTION leaves the selection button visible but disabled.
        EXPECT_FALSE(IsWindowEnabled(GetDlgItem(dialog, rad2)));
        EXPECT_NE(TextOf(GetDlgItem(dialog, stc1)).find("Quorvel Printer - FILE:"), std::string::npos);
        // From the "all" button: Tab to the first page, the last, the copies.
        Key(VK_TAB);
        Type("2");
        Key(VK_TAB);
        Type("5");
        Key(VK_TAB);
        Type("3");
        // The button is checked in a later step because the keys queued above have not reached the
        // dialog yet at this point.
        Then([&] {
            EXPECT_EQ(IsDlgButtonChecked(Active(), rad3), 1u);
            Key(VK_RETURN);
        });
    });
    ASSERT_TRUE(PrintDlg(&record));
    // All pages has no bit of its own, so the mask shows both that the range was chosen and that
    // the selection was not.
    EXPECT_EQ(record.Flags & (PD_PAGENUMS | PD_SELECTION), PD_PAGENUMS);
    EXPECT_EQ(record.nFromPage, 2);
    EXPECT_EQ(record.nToPage, 5);
    EXPECT_EQ(record.nCopies, 3);
    ASSERT_NE(record.hDC, nullptr);
    EXPECT_EQ(GetDeviceCaps(record.hDC, TECHNOLOGY), DT_RASPRINTER);
    FreeAnswer(record);
}

// The driver here does not take copies, so the 4 comes back in nCopies for the program to print
// itself, and DM_COPIES stays clear in the settings.
TEST_F(PrintDialogTest, CopiesStayWithTheProgramWhenTheDriverDoesNotTakeThem) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    PRINTDLG record = PrintRecord(PD_USEDEVMODECOPIES);
    Then([&] {
        SendMessage(Active(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Active(), edt3)), TRUE);
        Type("4");
        Key(VK_RETURN);
    });
    ASSERT_TRUE(PrintDlg(&record));
    EXPECT_EQ(record.nCopies, 4);
    EXPECT_EQ(DevModeOf(record.hDevMode).dmFields & DM_COPIES, 0u);
    EXPECT_EQ(record.Flags & PD_PAGENUMS, 0u);
    // Without PD_RETURNDC the printer is answered only by its two blocks.
    EXPECT_EQ(record.hDC, nullptr);
    FreeAnswer(record);
}

// Only the fields named in dmFields count as given. The orientation is, so landscape stays; the
// paper size is not, so its zero gives way to the driver's A4.
TEST_F(PrintDialogTest, TheCallersSettingsAreTakenOverTheDriversOwn) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    PRINTDLG record = PrintRecord(0);
    DEVMODE given{};
    given.dmSpecVersion = DM_SPECVERSION;
    given.dmSize = sizeof given;
    given.dmFields = DM_ORIENTATION;
    given.dmOrientation = DMORIENT_LANDSCAPE;
    // GHND gives a movable block, which has to be locked to get an address and unlocked before it
    // is handed over.
    record.hDevMode = GlobalAlloc(GHND, sizeof given);
    std::memcpy(GlobalLock(record.hDevMode), &given, sizeof given);
    GlobalUnlock(record.hDevMode);
    HGLOBAL givenBlock = record.hDevMode;
    Then([&] { Key(VK_RETURN); });
    ASSERT_TRUE(PrintDlg(&record));
    // The answer is written into the caller's own block and not a new one, so there is just one to
    // free.
    EXPECT_EQ(record.hDevMode, givenBlock);
    DEVMODE mode = DevModeOf(record.hDevMode);
    EXPECT_EQ(mode.dmOrientation, DMORIENT_LANDSCAPE);
    EXPECT_EQ(mode.dmPaperSize, DMPAPER_A4);
    FreeAnswer(record);
}

// 20 is over the limit of 10, so Return brings a message naming both limits and then the same
// dialog. Leaving by Escape must count as a plain cancel, with the typed 20 never written to the
// record.
TEST_F(PrintDialogTest, APageRangeOutsideTheLimitsKeepsTheDialogOpen) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    PRINTDLG record = PrintRecord(PD_PAGENUMS);
    record.nMaxPage = 10;
    Then([&] {
        SendMessage(Active(), WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(GetDlgItem(Active(), edt2)), TRUE);
        Type("20");
        Key(VK_RETURN);
    });
    Then([&] {
        std::optional<std::string> text = MessageBoxText();
        ASSERT_TRUE(text.has_value());
        EXPECT_NE(text->find("1 "), std::string::npos);
        EXPECT_NE(text->find(" 10 "), std::string::npos);
        Key(VK_RETURN);
    });
    Then([&] {
        EXPECT_FALSE(MessageBoxText().has_value());
        EXPECT_NE(GetDlgItem(Active(), edt2), nullptr);
        Key(VK_ESCAPE);
    });
    EXPECT_FALSE(PrintDlg(&record));
    EXPECT_EQ(CommDlgExtendedError(), 0u);
    EXPECT_EQ(record.hDevMode, nullptr);
    EXPECT_EQ(record.hDevNames, nullptr);
    EXPECT_EQ(record.nToPage, 1);
}

TEST_F(PrintDialogTest, ThePrintHookGetsTheRecordAndTheDialogsColors) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    PRINTDLG record = PrintRecord(PD_ENABLEPRINTHOOK);
    static const PRINTDLG* initRecord = nullptr;
    static int controlColors = 0;
    // Statics are initialized only once, so they are set again here in case the test runs more
    // than once in a process. The hook can capture nothing, being a plain function pointer, and
    // reaches only static variables.
    initRecord = nullptr;
    controlColors = 0;
    record.lpfnPrintHook = [](HWND, UINT message, WPARAM, LPARAM lParam) -> UINT {
        if (message == WM_INITDIALOG) initRecord = reinterpret_cast<const PRINTDLG*>(lParam);
        if (message == WM_CTLCOLOR) ++controlColors;
        return message == WM_INITDIALOG ? TRUE : 0;
    };
    Then([&] {
        EXPECT_EQ(initRecord, &record);
        EXPECT_GT(controlColors, 0);
        Key(VK_RETURN);
    });
    ASSERT_TRUE(PrintDlg(&record));
    FreeAnswer(record);
}

// The printer is named in WIN.INI but its driver is never installed, which must give a driver
// error and not the one for a missing default printer.
TEST_F(PrintDialogTest, WithoutItsDriverThePrinterHasNoSettings) {
    SetPrinter(kPrinter);
    PRINTDLG record = PrintRecord(PD_RETURNDEFAULT | PD_RETURNDC);
    EXPECT_FALSE(PrintDlg(&record));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_LOADDRVFAILURE);
    EXPECT_EQ(record.hDC, nullptr);
    EXPECT_EQ(record.hDevMode, nullptr);
}

TEST_F(PrintDialogTest, RecordsItCannotServeAreRefusedWithTheirError) {
    SetPrinter(kPrinter);
    InstallPrinterDriver();
    // Sixteen zero bytes serve two rows: as settings, where their mere presence clashes with
    // PD_RETURNDEFAULT, and as names, where every offset is zero and points at no text.
    HGLOBAL block = GlobalAlloc(GHND, 16);
    HGLOBAL otherPrinter = GlobalAlloc(GHND, 64);
    {
        auto* bytes = static_cast<char*>(GlobalLock(otherPrinter));
        // The offsets follow from the text lengths: the header takes 8 bytes, "OTHER" and its zero
        // 6, "Other" and its zero 6, giving 8, 14 and 20. With "LPT1:" and its zero the text is 6
        // + 6 + 6 = 18 bytes.
        DEVNAMES names{8, 14, 20, 0};
        std::memcpy(bytes, &names, sizeof names);
        std::memcpy(bytes + 8, "OTHER\0Other\0LPT1:", 18);
        GlobalUnlock(otherPrinter);
    }
    struct Row {
        const char* what;
        DWORD flags;
        DWORD size;
        HGLOBAL devMode;
        HGLOBAL devNames;
        DWORD error;
    };
    const Row rows[] = {
        {"a wrong size", PD_RETURNDEFAULT, sizeof(PRINTDLG) + 1, nullptr, nullptr, CDERR_STRUCTSIZE},
        {"a hook flag without a hook", PD_ENABLEPRINTHOOK, sizeof(PRINTDLG), nullptr, nullptr, CDERR_NOHOOK},
        {"a template", PD_ENABLEPRINTTEMPLATE, sizeof(PRINTDLG), nullptr, nullptr, CDERR_NOTEMPLATE},
        {"the set-up dialog", PD_PRINTSETUP, sizeof(PRINTDLG), nullptr, nullptr, CDERR_NOTEMPLATE},
        {"defaults over given settings", PD_RETURNDEFAULT, sizeof(PRINTDLG), block, nullptr, PDERR_RETDEFFAILURE},
        {"another printer", PD_RETURNDC, sizeof(PRINTDLG), nullptr, otherPrinter, PDERR_PRINTERNOTFOUND},
        {"damaged names", PD_RETURNDC, sizeof(PRINTDLG), nullptr, block, PDERR_PARSEFAILURE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        PRINTDLG record = PrintRecord(row.flags);
        record.lStructSize = row.size;
        record.hDevMode = row.devMode;
        record.hDevNames = row.devNames;
        // A refused record leaves the caller's blocks alone: one of them is used in two rows, and
        // both are freed only once, after the loop.
        EXPECT_FALSE(PrintDlg(&record));
        EXPECT_EQ(CommDlgExtendedError(), row.error);
        EXPECT_EQ(Active(), nullptr);
        EXPECT_EQ(record.hDC, nullptr);
    }
    GlobalFree(block);
    GlobalFree(otherPrinter);
}

}  // namespace
}  // namespace commdlg_test
