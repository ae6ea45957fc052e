// Print documents, pages and bands into the printer's PNG pages, the abort
// dialog and the abort procedure.
#include <cstring>
#include <filesystem>

#include "platform/kernel/codepage.h"
#include "platform/kernel/module.h"
#include "platform/kernel/resource.h"
#include "tests/shell/printing/printing_fixture.h"

namespace {

// At 300 dots per inch a logical unit is 300 / 72 pixels; the printer's
// printing offset (50, 50) is the DC's viewport origin.
constexpr int kOffset = 50;
// Prints whole jobs through the fake printer and inspects the PNG pages, the message boxes and the
// shared print state. A job opens a document, opens a page, draws, ends the page and closes the
// document; a banding printer adds a loop of NextPrintBand between BeginPrintBands and
// EndPrintBands. Opening makes the printing port current, so the tests save the screen's port
// first and restore it after the close. Errors and cancellation are recorded in ThePrintState and
// PrintErrorCode, and later steps of the same job look at them before doing anything more.
int Device(int logical) { return MulDiv(logical, 300, 72); }

class PrintDocumentTest : public PrintingTest {
protected:
    void SetUp() override {
        PrintingTest::SetUp();
        record = GetPrintRecord();
        PrintDefaultsInit();
    }

    // Passing no port makes OpenPrintDocument allocate one, marked by isAllocatedHere. The tests
    // do not use it again after ClosePrintDocument.
    PrintingPort* Open() {
        PrintingPort* port = OpenPrintDocument(record, nullptr);
        EXPECT_NE(port, nullptr);
        return port;
    }

    // A black square at logical (top, left), 10 units a side.
    static void PaintSquare(int16_t top, int16_t left) {
        // CoordRect is ordered top, left, bottom, right. The sums are int, so the braces need the
        // casts back to int16_t. The square goes to whichever port is current.
        CoordRect square{top, left, static_cast<int16_t>(top + 10), static_cast<int16_t>(left + 10)};
        RectPaint(&square);
    }

    static std::string Sjis(const std::string& utf8) {
        std::string sjis;
        EXPECT_TRUE(Utf8ToSjis(utf8, sjis));
        return sjis;
    }

    Handle record = nullptr;
};

TEST_F(PrintDocumentTest, APageDrawnDirectlyBecomesOnePngPage) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(CurrentPort(), &port->port);
    // Without banding there is no separate drawing surface: what is drawn goes straight to the
    // printer's device context.
    EXPECT_EQ(port->printerDC, port->drawingDC);
    EXPECT_EQ(port->port.device, port->printerDC);
    EXPECT_EQ(port->isAllocatedHere, 1);
    // The frame is disabled for the length of the job, so the user can reach only the abort
    // dialog; each way a job ends has to enable it again.
    EXPECT_FALSE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_FALSE(ThePrintState().doesPrinterBand);

    CoordRect page{};
    OpenPrintPage(port, &page);
    // The printable area of 2380 x 1648 pixels at 300 dots per inch is 571.2 x 395.52 logical
    // units, cut down to 571 x 395.
    EXPECT_EQ(page, (CoordRect{0, 0, 571, 395}));
    // False tells the caller to draw the page once, with no band loop.
    EXPECT_FALSE(BeginPrintBands(page));
    PaintSquare(100, 200);
    EXPECT_EQ(EndPrintPage(port), 1);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);

    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().documentPort, nullptr);
    EXPECT_EQ(ThePrintState().abortDialog, nullptr);
    EXPECT_TRUE(screen->messageBoxes.empty());
    std::vector<std::string> pages = PagePaths();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_NE(pages[0].find("Quorvel_"), std::string::npos);
    backend::RgbImage image = ReadPage(pages[0]);
    EXPECT_EQ(image.width, 1648);
    EXPECT_EQ(image.height, 2380);
    // The square's left edge is 50 + 833 = 883 and its top 50 + 417 = 467, with a side of 42
    // pixels. The checks below look for ink inside it and for none above, below or to its left,
    // leaving a pixel or so for rounding.
    int left = kOffset + Device(200);
    int top = kOffset + Device(100);
    int size = Device(10);
    EXPECT_TRUE(HasInk(image, left, top, left + size, top + size));
    EXPECT_FALSE(HasInk(image, 0, 0, image.width, top - 1));
    EXPECT_FALSE(HasInk(image, 0, top + size + 1, image.width, image.height));
    EXPECT_FALSE(HasInk(image, 0, 0, left - 1, image.height));
}

TEST_F(PrintDocumentTest, ACallersPortIsClosedButKept) {
    GraphicsPort* screenPort = CurrentPort();
    // A port supplied by the caller is zeroed first. Closing clears its device contexts but leaves
    // the structure itself to its owner.
    PrintingPort port{};
    ASSERT_EQ(OpenPrintDocument(record, &port), &port);
    EXPECT_EQ(port.isAllocatedHere, 0);
    EXPECT_NE(port.printerDC, nullptr);
    ClosePrintDocument(&port);
    SetCurrentPort(screenPort);
    EXPECT_EQ(port.printerDC, nullptr);
    EXPECT_EQ(port.port.dc, nullptr);
    // A document without a page produces no file.
    EXPECT_TRUE(PagePaths().empty());
}

TEST_F(PrintDocumentTest, TheAbortDialogStandsCentredOverTheFrameWithTheFocusOnCancel) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    HWND dialog = ThePrintState().abortDialog;
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsWindowVisible(dialog));
    EXPECT_EQ(GetFocus(), GetDlgItem(dialog, IDCANCEL));
    char text[256] = {};
    GetDlgItemText(dialog, IDCANCEL, text, sizeof text);
    EXPECT_EQ(text, Sjis("ｷｬﾝｾﾙ"));
    GetDlgItemText(dialog, 101, text, sizeof text);
    EXPECT_EQ(text, Sjis("Quorvelは出力内容をﾌﾟﾘﾝﾀへ送信しています。印刷を中止するには「ｷｬﾝｾﾙ」を押してください。"));
    RECT dialogRect;
    RECT frameRect;
    GetWindowRect(dialog, &dialogRect);
    GetWindowRect(FrameWindowHandle(), &frameRect);
    // Halving whole pixels can round either way, so the centres may differ by one.
    EXPECT_NEAR((dialogRect.left + dialogRect.right) / 2, (frameRect.left + frameRect.right) / 2, 1);
    EXPECT_NEAR((dialogRect.top + dialogRect.bottom) / 2, (frameRect.top + frameRect.bottom) / 2, 1);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_FALSE(IsWindow(dialog));
}

std::string DialogBytes(HINSTANCE module, LPCSTR name) {
    HRSRC found = FindResource(module, name, RT_DIALOG);
    // An absent dialog gives an empty string, so callers must check for that before comparing: two
    // missing dialogs would be equal.
    if (found == nullptr) return {};
    HGLOBAL loaded = LoadResource(module, found);
    const auto* bytes = static_cast<const char*>(LockResource(loaded));
    // The bytes are copied because the resource, and with it the module, is released before they
    // are compared.
    std::string copy(bytes, SizeofResource(module, found));
    FreeResource(loaded);
    return copy;
}

// The tests' own resources stand in for the program's.
TEST_F(PrintDocumentTest, TheProgramCarriesTheAbortDialogTheTestsUse) {
    HINSTANCE program = LoadLibrary((std::string(QRV_BINARY_DIR) + "/tests/objects/PLAYRES.KBX").c_str());
    // LoadLibrary reports failure as a small number rather than null, so the handle must lie above
    // the last error value.
    ASSERT_GT(reinterpret_cast<uintptr_t>(program), kLoadLastError);
    std::string bytes = DialogBytes(program, "PRTABORTDLG");
    FreeLibrary(program);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(bytes, DialogBytes(GetModuleHandle(nullptr), "PrtAbortDlg"));
    // A pop-up dialog frame, three items, 147 x 65 dialog units at 55, 55.
    DWORD style = 0;
    // The template starts with a 4-byte style, a 1-byte item count and then four 16-bit numbers
    // for position and size, hence the offsets 4 and 5. These are unaligned, so they are compared
    // bytewise.
    std::memcpy(&style, bytes.data(), 4);
    // WS_CAPTION is WS_BORDER and WS_DLGFRAME together, so masking with it shows that the border
    // bit is absent and the dialog has no caption.
    EXPECT_EQ(style & (WS_POPUP | WS_DLGFRAME | WS_CAPTION), static_cast<DWORD>(WS_POPUP | WS_DLGFRAME));
    EXPECT_EQ(static_cast<uint8_t>(bytes[4]), 3);
    const int16_t position[4] = {55, 55, 147, 65};
    EXPECT_EQ(std::memcmp(bytes.data() + 5, position, sizeof position), 0);
}

TEST_F(PrintDocumentTest, TheAbortDialogIsLightGrey) {
    HDC dc = CreateCompatibleDC(nullptr);
    struct Row {
        WORD kind;
        bool isBrush;
        bool isBackgroundGrey;
    };
    // Buttons and static texts get the grey brush and a grey text background; the dialog itself
    // gets the brush only. Other kinds are left to the default, answered with FALSE.
    const Row rows[] = {{CTLCOLOR_BTN, true, true}, {CTLCOLOR_STATIC, true, true}, {CTLCOLOR_DLG, true, false},
                        {CTLCOLOR_EDIT, false, false}, {CTLCOLOR_LISTBOX, false, false}};
    auto grey = static_cast<BOOL>(reinterpret_cast<uintptr_t>(GetStockObject(LTGRAY_BRUSH)));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        // Reset for each row, or a grey left by the row before would hide a missing or an unwanted
        // change.
        SetBkColor(dc, RGB(255, 255, 255));
        // The control kind travels in the high word of lParam, the device context in wParam.
        BOOL answer = PRTABORTDLG(nullptr, WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc), MAKELPARAM(0, row.kind));
        EXPECT_EQ(answer, row.isBrush ? grey : FALSE);
        EXPECT_EQ(GetBkColor(dc), row.isBackgroundGrey ? RGB(0xC0, 0xC0, 0xC0) : RGB(255, 255, 255));
    }
    DeleteDC(dc);
    EXPECT_FALSE(PRTABORTDLG(nullptr, WM_TIMER, 0, 0));
}

TEST_F(PrintDocumentTest, TheAbortProcedureServesEveryWaitingMessage) {
    std::vector<UINT> received;
    // A window procedure cannot be a lambda with captures, so it reaches the test's vector through
    // a static pointer, set anew on each run.
    static std::vector<UINT>* log = nullptr;
    log = &received;
    WNDCLASS logging{};
    logging.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Messages below WM_USER, such as those sent while the window is created, are kept out of
        // the log.
        if (message >= WM_USER) log->push_back(message);
        return DefWindowProc(window, message, wParam, lParam);
    };
    logging.lpszClassName = "PrintLogged";
    RegisterClass(&logging);
    HWND window = CreateWindow("PrintLogged", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(window, nullptr);
    PostMessage(window, WM_USER + 1, 0, 0);
    PostMessage(window, WM_USER + 2, 0, 0);
    EXPECT_TRUE(PRTABORTPROC(nullptr, 0));
    EXPECT_EQ(received, (std::vector<UINT>{WM_USER + 1, WM_USER + 2}));
    MSG message;
    // The messages must have been removed from the queue as well as dispatched.
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_USER, WM_USER + 10, PM_NOREMOVE));

    // A spooler error stops the job and serves nothing more.
    PostMessage(window, WM_USER + 3, 0, 0);
    EXPECT_FALSE(PRTABORTPROC(nullptr, SP_OUTOFDISK));
    EXPECT_TRUE(ThePrintState().isAborted);
    EXPECT_TRUE(ThePrintState().isFailed);
    EXPECT_EQ(received.size(), 2u);
    // The message was left in the queue by the failed call; taking it out here also keeps it from
    // staying behind.
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_USER + 3, WM_USER + 3, PM_REMOVE));
    DestroyWindow(window);
}

TEST_F(PrintDocumentTest, TheAbortProcedureLeavesTheQuitRequestWaiting) {
    // Were the quit message swallowed while printing, the program's main loop would not learn of
    // it. It must still be there with its exit code, 7.
    PostQuitMessage(7);
    EXPECT_TRUE(PRTABORTPROC(nullptr, 0));
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, static_cast<UINT>(WM_QUIT));
    EXPECT_EQ(message.wParam, 7u);
}

TEST_F(PrintDocumentTest, CancelDuringAPageStopsTheJobWithoutAPage) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    EXPECT_FALSE(AbortRequestedByPrinter());
    OpenPrintPage(port, nullptr);
    PaintSquare(10, 10);
    // The click waits until the driver's abort procedure serves it.
    Click(GetDlgItem(ThePrintState().abortDialog, IDCANCEL));
    // Ending the page is what makes the driver call the abort procedure, which then dispatches the
    // waiting click; until then the job does not know of the cancellation.
    EndPrintPage(port);
    EXPECT_TRUE(ThePrintState().isAborted);
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    EXPECT_TRUE(AbortRequestedByPrinter());
    // The driver answered the cancelled page as aborted by the program.
    EXPECT_EQ(screen->messageBoxes, (std::vector<std::string>{"Application abort"}));
    // No further page goes out.
    OpenPrintPage(port, nullptr);
    PaintSquare(10, 10);
    // Once the job is aborted, ending a page answers 0 and shows no second message box, as the
    // count at the end confirms.
    EXPECT_EQ(EndPrintPage(port), 0);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    // The code outlives the close for the job's reader.
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_TRUE(PagePaths().empty());
    EXPECT_EQ(screen->messageBoxes.size(), 1u);
}

TEST_F(PrintDocumentTest, APageThatCannotBeWrittenIsOutOfDiskSpaceOnce) {
    SetPrintFolder(pageFolder + "/missing");
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    // The first page fails and marks the job, so the second does nothing and the user sees one
    // message instead of two.
    for (int pageNumber = 0; pageNumber < 2; ++pageNumber) {
        OpenPrintPage(port, nullptr);
        PaintSquare(10, 10);
        EndPrintPage(port);
    }
    EXPECT_EQ(screen->messageBoxes, (std::vector<std::string>{"Out of disk space"}));
    EXPECT_TRUE(ThePrintState().isFailed);
    // The reader of the job gets the general aborted code; the spooler's own reason appears only
    // in the message box.
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_FALSE(std::filesystem::exists(pageFolder + "/missing"));
}

TEST(PageErrorText, NamesEachSpoolerError) {
    struct Row {
        int16_t answer;
        const char* text;
    };
    // The numbers -1 to -5 are the spooler codes SP_ERROR to SP_OUTOFMEMORY; the rows beyond them
    // show the fallback text.
    const Row rows[] = {{-1, "General error"},     {-2, "Application abort"}, {-3, "User abort"},
                        {-4, "Out of disk space"}, {-5, "Out of memory"},     {-6, "Unknown error"},
                        {-100, "Unknown error"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.answer);
        EXPECT_STREQ(PageErrorText(row.answer), row.text);
    }
}

// No printer stands in: the job fails at once, the user hears of it once,
// its code outlives the close for the job's reader, and no page reaches the
// screen.
TEST_F(PrintDocumentTest, WithoutAPrinterTheJobFailsAndTheUserIsTold) {
    SetPrinterLine(nullptr);
    // The defaults are set up again so that the changed printer line takes effect.
    PrintDefaultsInit();
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    // Opening still gives a port, though without device contexts, so callers can run through the
    // usual page calls and close it like any other.
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->printerDC, nullptr);
    EXPECT_EQ(port->drawingDC, nullptr);
    EXPECT_TRUE(ThePrintState().isAborted);
    EXPECT_TRUE(ThePrintState().isFailed);
    EXPECT_EQ(PrintErrorCode(), SP_ERROR);
    EXPECT_TRUE(AbortRequestedByPrinter());
    const std::vector<uint8_t> before = screen->screen.pixels;
    OpenPrintPage(port, nullptr);
    PaintSquare(10, 10);
    EXPECT_EQ(EndPrintPage(port), 0);
    // Compared with == inside EXPECT_TRUE so that a failure does not print the whole screen's
    // pixels.
    EXPECT_TRUE(screen->screen.pixels == before);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_EQ(PrintErrorCode(), SP_ERROR);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(screen->messageBoxes,
              (std::vector<std::string>{"Quorvel is unable to access the printer.\nPlease check your printer setup."}));
    EXPECT_TRUE(PagePaths().empty());
}

// The code of a failed job is kept past the close and cleared by the next.
TEST_F(PrintDocumentTest, TheNextDocumentClearsTheLastJobsCode) {
    SetPrinterLine(nullptr);
    PrintDefaultsInit();
    GraphicsPort* screenPort = CurrentPort();
    // Runs a job that fails at opening, only to leave its code behind.
    ClosePrintDocument(Open());
    SetCurrentPort(screenPort);
    ASSERT_EQ(PrintErrorCode(), SP_ERROR);
    SetPrinterLine(kPrinter);
    PrintDefaultsInit();
    PrintingPort* port = Open();
    // The code is cleared when the document opens, not when a page succeeds.
    EXPECT_EQ(PrintErrorCode(), 0);
    EXPECT_FALSE(ThePrintState().isAborted);
    OpenPrintPage(port, nullptr);
    PaintSquare(10, 10);
    EXPECT_EQ(EndPrintPage(port), 1);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_EQ(PrintErrorCode(), 0);
    EXPECT_EQ(PagePaths().size(), 1u);
}

// A printer that bands: the driver hands out the page as one band and
// sends it with the empty band that follows.
TEST_F(PrintDocumentTest, ABandedPageGoesOutWithItsLastBand) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    // Set after opening, since opening on this printer leaves the flag false.
    ThePrintState().doesPrinterBand = true;
    CoordRect page{};
    OpenPrintPage(port, &page);
    ASSERT_TRUE(BeginPrintBands(page));
    // The area to print in device units (scaled with rounding).
    EXPECT_EQ(ThePrintState().bandRect, (CoordRect{0, 0, 2379, 1646}));
    // The printer's band, its whole printable area of 1648 x 2380 pixels.
    CoordRect band{};
    NextPrintBand(&band);
    // The width of 1648 pixels is 395.52 units; the band rounds it to 396 where the page rectangle
    // cut it to 395.
    EXPECT_EQ(band, (CoordRect{0, 0, 571, 396}));
    PaintSquare(20, 30);
    NextPrintBand(&band);
    EXPECT_EQ(band, (CoordRect{0, 0, 0, 0}));
    // The call that returns the empty band has already sent the page, so the file exists before
    // EndPrintBands, and EndPrintPage then answers 0 with nothing left to send.
    EXPECT_EQ(PagePaths().size(), 1u);
    EndPrintBands();
    EXPECT_EQ(EndPrintPage(port), 0);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    std::vector<std::string> pages = PagePaths();
    ASSERT_EQ(pages.size(), 1u);
    backend::RgbImage image = ReadPage(pages[0]);
    EXPECT_TRUE(HasInk(image, kOffset + Device(30), kOffset + Device(20), kOffset + Device(40), kOffset + Device(30)));
    EXPECT_TRUE(screen->messageBoxes.empty());
}

TEST_F(PrintDocumentTest, BandsAreAskedForOnlyUntilThePrinterHasNoneLeft) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    ThePrintState().doesPrinterBand = true;
    CoordRect page{};
    OpenPrintPage(port, &page);
    ASSERT_TRUE(BeginPrintBands(page));
    // The caller stops after the first band; the rest are fetched for it.
    CoordRect band{};
    NextPrintBand(&band);
    PaintSquare(20, 30);
    EndPrintBands();
    // The second call has no bands left to fetch and must not send the page again.
    EndPrintBands();
    EndPrintPage(port);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_EQ(PagePaths().size(), 1u);
}

TEST_F(PrintDocumentTest, CancelDuringABandedPageEmptiesTheRemainingBands) {
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    ThePrintState().doesPrinterBand = true;
    CoordRect page{};
    OpenPrintPage(port, &page);
    ASSERT_TRUE(BeginPrintBands(page));
    Click(GetDlgItem(ThePrintState().abortDialog, IDCANCEL));
    // Filled with ones so that the zeros can come only from the call. An empty band is the sign to
    // stop drawing, and repeated requests after a cancel keep giving it.
    CoordRect band{1, 1, 1, 1};
    NextPrintBand(&band);
    EXPECT_EQ(band, (CoordRect{0, 0, 0, 0}));
    EXPECT_TRUE(ThePrintState().isAborted);
    band = CoordRect{1, 1, 1, 1};
    NextPrintBand(&band);
    EXPECT_EQ(band, (CoordRect{0, 0, 0, 0}));
    EndPrintBands();
    EXPECT_EQ(EndPrintPage(port), 0);
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    EXPECT_FALSE(ThePrintState().isBanding);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
    EXPECT_TRUE(PagePaths().empty());
    // Unlike a cancelled page drawn directly, a cancelled banded page brings up no message box.
    EXPECT_TRUE(screen->messageBoxes.empty());
}

TEST_F(PrintDocumentTest, ABandThatCannotBeSentIsAPageError) {
    SetPrintFolder(pageFolder + "/missing");
    GraphicsPort* screenPort = CurrentPort();
    PrintingPort* port = Open();
    ThePrintState().doesPrinterBand = true;
    CoordRect page{};
    OpenPrintPage(port, &page);
    ASSERT_TRUE(BeginPrintBands(page));
    CoordRect band{};
    // The first call only hands out the band; the second tries to send it, and that is where the
    // missing folder shows up as an error.
    NextPrintBand(&band);
    NextPrintBand(&band);
    EXPECT_EQ(band, (CoordRect{0, 0, 0, 0}));
    EXPECT_EQ(screen->messageBoxes, (std::vector<std::string>{"Out of disk space"}));
    EXPECT_TRUE(ThePrintState().isAborted);
    EndPrintPage(port);
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    ClosePrintDocument(port);
    SetCurrentPort(screenPort);
}

}  // namespace
