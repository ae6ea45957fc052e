// Script print jobs: cards walked, placed on pages, tiled and drawn into the
// printer's PNG pages.
#include <cstring>

#include "shell/dialogs/dialogs.h"
#include "tests/golden_image.h"
#include "tests/shell/printing/printing_fixture.h"

namespace {

// Runs script print jobs from opening to close and checks the cards drawn, the pages written and
// the state left behind. A test fills the stack, then either opens a job, walks cards with
// PrintCards and closes it, or leaves all of that to PrintCardRange. DrawLog tells which area of
// which card was drawn and from what origin, GoLog the moves between cards, and the PNG files are
// counted once the job is closed. Input for a dialog has to be queued before the call that shows
// it, since that call does not return until the dialog is answered.
constexpr int kOffset = 50;
// A logical unit is 300/72 device pixels and MulDiv rounds to the nearest: 220 gives 916.67, so
// 917. Page images add kOffset on both axes, which puts a card top at 220 on row 967.
int Device(int logical) { return MulDiv(logical, 300, 72); }

class ScriptPrintJobTest : public PrintingTest {
protected:
    // One entry for each draw, not for each card: a card printed in tiles is listed once per tile.
    std::vector<int32_t> DrawnIds() const {
        std::vector<int32_t> ids;
        for (const DrawnArea& drawn : DrawLog()) ids.push_back(drawn.cardId);
        return ids;
    }
    // Packs the count into the low word and the mode into the high word. The cast through uint16_t
    // keeps a negative count out of the mode: -3 becomes 0x0000FFFD, where plain widening would
    // give 0xFFFFFFFD and fill the mode with ones.
    static int32_t Count(int16_t count, int16_t mode = 0) {
        return static_cast<int32_t>(static_cast<uint16_t>(count)) | static_cast<int32_t>(mode) << 16;
    }
    // The cards 1 to count, each 200 high and 300 wide; the first current.
    void AddCards(int count) {
        for (int id = 1; id <= count; ++id) AddCard(id, CoordRect{0, 0, 200, 300});
    }
};

// Three cards of 200 with gaps of 20 end at 640, which fits the 817 of this paper, so no page
// break may come between them.
TEST_F(ScriptPrintJobTest, CardsOfOneCommandGoBelowEachOtherOnOnePage) {
    SetPrinterSetting("paper", DMPAPER_A4);  // 817 logical units high
    AddCards(3);
    ASSERT_TRUE(OpenPrintJob(true));
    EXPECT_TRUE(ThePrintJob().isOpen);
    EXPECT_TRUE(PrintCards(1, kStackNumber, Count(3)));
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1, 2, 3}));
    // Each card's top at 0, 220 and 440 of the page.
    ASSERT_EQ(DrawLog().size(), 3u);
    EXPECT_EQ(DrawLog()[0].origin.v, 0);
    EXPECT_EQ(DrawLog()[1].origin.v, -220);
    EXPECT_EQ(DrawLog()[2].origin.v, -440);
    for (const DrawnArea& drawn : DrawLog()) {
        EXPECT_EQ(drawn.area, (CoordRect{0, 0, 200, 300}));
        EXPECT_TRUE(drawn.isPrintingCard);
        EXPECT_TRUE(drawn.isPrinterPort);
    }
    EXPECT_FALSE(IsPrintingCard());
    // The command ends its page.
    EXPECT_FALSE(ThePrintJob().isPageOpen);
    ClosePrintJob(true);
    std::vector<std::string> pages = PagePaths();
    ASSERT_EQ(pages.size(), 1u);
    backend::RgbImage page = ReadPage(pages[0]);
    for (int top : {0, 220, 440}) {
        SCOPED_TRACE(top);
        // For the card at 220 this is row 50 + 917 = 967. That row needs ink, and rows 964 and 965
        // must be white; row 966 is not looked at.
        int y = kOffset + Device(top);
        // The card's top edge, and white just above it.
        EXPECT_TRUE(HasInk(page, kOffset, y, kOffset + Device(300), y + 1));
        EXPECT_FALSE(HasInk(page, kOffset, y - 3, kOffset + Device(300), y - 1));
    }
    // The last card ends at 640, or 2667 pixels, so from row 2718 down the whole width of the page
    // must be white.
    EXPECT_FALSE(HasInk(page, 0, kOffset + Device(640) + 1, page.width, page.height));
}

TEST_F(ScriptPrintJobTest, ACardThatDoesNotFitUnderTheLastStartsAPage) {
    AddCards(3);  // the page is 571 high: 440 + 200 does not fit
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(3));
    ClosePrintJob(true);
    ASSERT_EQ(DrawLog().size(), 3u);
    EXPECT_EQ(DrawLog()[2].origin.v, 0);
    EXPECT_EQ(PagePaths().size(), 2u);
}

// Both cards would fit on one page of 571, since 220 + 200 is 420. The second page therefore comes
// from the end of the first command and not from lack of room.
TEST_F(ScriptPrintJobTest, EachCommandOfAJobEndsItsOwnPage) {
    AddCards(2);
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(1));
    PrintCards(2, kStackNumber, Count(1));
    ClosePrintJob(true);
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(DrawLog()[1].origin.v, 0);
    EXPECT_EQ(PagePaths().size(), 2u);
}

TEST_F(ScriptPrintJobTest, ACardWiderThanThePageIsPrintedInTilesSideBySide) {
    SetPrinterSetting("paper", DMPAPER_A4);  // 571 wide, 496 usable for a wider card
    AddCard(1, CoordRect{0, 0, 200, 900});
    AddCard(2, CoordRect{0, 0, 200, 300});
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(2));
    ClosePrintJob(true);
    ASSERT_EQ(DrawLog().size(), 3u);
    // The tiles meet without overlap: 0 to 496, then the remaining 404 units from 496 to 900. The
    // port's origin moves along with the tile, so that card column 496 falls on the left edge of
    // the second page.
    EXPECT_EQ(DrawLog()[0].area, (CoordRect{0, 0, 200, 496}));
    EXPECT_EQ(DrawLog()[0].origin, (CoordPoint{0, 0}));
    EXPECT_EQ(DrawLog()[1].area, (CoordRect{0, 496, 200, 900}));
    EXPECT_EQ(DrawLog()[1].origin, (CoordPoint{0, 496}));
    // The page is ended after the wide card: the next starts one of its own.
    EXPECT_EQ(DrawLog()[2].cardId, 2);
    EXPECT_EQ(DrawLog()[2].origin, (CoordPoint{0, 0}));
    std::vector<std::string> pages = PagePaths();
    ASSERT_EQ(pages.size(), 3u);
    // The second tile starts at the page's left edge: the card's frame ends
    // 404 units into it, and nothing of the first tile is printed again.
    backend::RgbImage second = ReadPage(pages[1]);
    int right = kOffset + Device(404);
    // Looks at one row half way down the card, 50 + 417 = 467, away from its top and bottom edges.
    // The frame's right edge is expected around column 50 + 1683 = 1733, and from column 1735 on
    // the page has to be white.
    EXPECT_TRUE(HasInk(second, right - 3, kOffset + Device(100), right + 1, kOffset + Device(100) + 1));
    EXPECT_FALSE(HasInk(second, right + 2, 0, second.width, second.height));
}

// Tiles go left to right, then down. The height 800 splits into 496 and 304, the width 500 into
// 320 and 180, which makes two rows of two pages.
TEST_F(ScriptPrintJobTest, ACardTallerAndWiderThanThePageTakesFourPages) {
    AddCard(1, CoordRect{0, 0, 800, 500});  // the usable page is 496 x 320
    PrintCardRange(true, 1);
    ASSERT_EQ(DrawLog().size(), 4u);
    EXPECT_EQ(DrawLog()[0].area, (CoordRect{0, 0, 496, 320}));
    EXPECT_EQ(DrawLog()[1].area, (CoordRect{0, 320, 496, 500}));
    EXPECT_EQ(DrawLog()[2].area, (CoordRect{496, 0, 800, 320}));
    EXPECT_EQ(DrawLog()[3].area, (CoordRect{496, 320, 800, 500}));
    EXPECT_EQ(DrawLog()[3].origin, (CoordPoint{496, 320}));
    EXPECT_EQ(PagePaths().size(), 4u);
}

TEST_F(ScriptPrintJobTest, CountZeroPrintsRoundTheStackBackToTheFirstCard) {
    AddCards(4);
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(3, kStackNumber, Count(0, kOneCardPerPage));
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{3, 4, 1, 2}));
    // Asked before the close, because closing goes back to card 1, the current one when the job
    // was opened. Card 3 here shows that the walk itself came round to its start.
    EXPECT_EQ(CurrentId(), 3);
    ClosePrintJob(true);
    EXPECT_EQ(PagePaths().size(), 4u);
}

TEST_F(ScriptPrintJobTest, DontPrintCardsAreSkippedAndCounted) {
    AddCard(1, CoordRect{0, 0, 100, 100});
    AddCard(2, CoordRect{0, 0, 100, 100}, true);
    AddCard(3, CoordRect{0, 0, 100, 100});
    AddCard(4, CoordRect{0, 0, 100, 100});
    ASSERT_TRUE(OpenPrintJob(true));
    // The count of 3 is used up by cards 1, 2 and 3, although 2 is not drawn, so card 4 is not
    // reached. The skipped card takes no room either: card 3 stands at 100 + 20 = 120.
    PrintCards(1, kStackNumber, Count(3));
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1, 3}));
    EXPECT_EQ(DrawLog()[1].origin.v, -120);
    ClosePrintJob(true);
    EXPECT_EQ(PagePaths().size(), 1u);
}

// The walk starts on a card that is not to be printed. Its end must be found by coming back to
// that card, not by having drawn it, or the round would not stop.
TEST_F(ScriptPrintJobTest, ARoundOfTheStackSkipsDontPrintCardsAndStillEnds) {
    AddCard(1, CoordRect{0, 0, 100, 100}, true);
    AddCard(2, CoordRect{0, 0, 100, 100});
    AddCard(3, CoordRect{0, 0, 100, 100}, true);
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(0));
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{2}));
    EXPECT_EQ(CurrentId(), 1);
    ClosePrintJob(true);
}

TEST_F(ScriptPrintJobTest, OneCardMarkedDontPrintPrintsNothing) {
    ObjectHandle first = AddCard(1, CoordRect{0, 0, 100, 100}, true);
    AddCard(2, CoordRect{0, 0, 100, 100});
    PrintCardRange(true, 1);
    EXPECT_TRUE(DrawLog().empty());
    // Not even a go is asked for: the flag of the single card is seen before the walk starts, so
    // the current card stays where it was.
    EXPECT_TRUE(GoLog().empty());
    EXPECT_EQ(Current(), first);
    EXPECT_TRUE(PagePaths().empty());

    // In an open job the walk counts it and stops.
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(1));
    EXPECT_TRUE(DrawLog().empty());
    ClosePrintJob(true);
    EXPECT_TRUE(PagePaths().empty());
}

// Card 2 is current at the opening and the walk leaves card 3 current, so only a real move back
// can satisfy the checks after the close.
TEST_F(ScriptPrintJobTest, ClosingPrintingGoesBackToTheCardOfTheOpening) {
    AddCard(1, CoordRect{0, 0, 200, 300});
    MakeCurrent(AddCard(2, CoordRect{0, 0, 200, 300}));
    AddCard(3, CoordRect{0, 0, 200, 300});
    ASSERT_TRUE(OpenPrintJob(true));
    EXPECT_EQ(ThePrintJob().rememberedCardId, 2);
    EXPECT_EQ(ThePrintJob().rememberedStack, kStackNumber);
    PrintCards(2, kStackNumber, Count(2));
    EXPECT_EQ(CurrentId(), 3);
    // Drops the moves of the walk, so that the one entry counted below is the return made by the
    // close.
    GoLog().clear();
    ClosePrintJob(true);
    EXPECT_EQ(CurrentId(), 2);
    ASSERT_EQ(GoLog().size(), 1u);
    EXPECT_EQ(GoLog()[0].cardKind, kSelectById);
    EXPECT_EQ(GoLog()[0].cardValue, 2);
    EXPECT_EQ(GoLog()[0].stackKind, kSelectById);
    EXPECT_EQ(GoLog()[0].stackValue, kStackNumber);
    EXPECT_EQ(GoLog()[0].mode, kPrintGoMode);
    EXPECT_FALSE(ThePrintJob().isOpen);
    // The close puts the job's fields back to their resting values: not open, without dialog, no
    // remembered card. The second close further down relies on this to find nothing to do.
    EXPECT_TRUE(ThePrintJob().isWithoutDialog);
    EXPECT_EQ(ThePrintJob().rememberedCardId, 0);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().abortDialog, nullptr);
    // Closing again does nothing.
    GoLog().clear();
    ClosePrintJob(true);
    EXPECT_TRUE(GoLog().empty());
}

TEST_F(ScriptPrintJobTest, TheWalkMovesWithTheScreensPortAndDrawsWithThePrinters) {
    AddCards(2);
    // Kept from before the opening, to be compared after the close: the printing port is current
    // while the cards draw, and the screen's port has to be current again afterwards.
    GraphicsPort* screenPort = CurrentPort();
    ASSERT_NE(screenPort, nullptr);
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(2));
    for (const DrawnArea& drawn : DrawLog()) EXPECT_TRUE(drawn.isPrinterPort);
    ClosePrintJob(true);
    EXPECT_EQ(CurrentPort(), screenPort);
}

// Two cards of 200 would share a page in a PrintCards command without a mode; a range gives each
// its own. It also opens and closes the job itself, which is why the enabled frame window and the
// released hDevMode are checked without a call to ClosePrintJob.
TEST_F(ScriptPrintJobTest, ARangePrintsOneCardAPageAndComesBack) {
    AddCards(3);
    ObjectHandle first = Current();
    PrintCardRange(true, 2);
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(Current(), first);
    EXPECT_EQ(PagePaths().size(), 2u);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().dialog.hDevMode, nullptr);
    EXPECT_TRUE(screen->messageBoxes.empty());
}

// Compares the whole page with a stored image, so a change to the card's position, frame, box or
// name shows up here even where the pixel checks of the other tests would miss it.
TEST_F(ScriptPrintJobTest, PrintsACardAtTheTopLeftOfItsPage) {
    AddCard(2, CoordRect{0, 0, 200, 300});
    PrintCardRange(true, 1);
    std::vector<std::string> pages = PagePaths();
    ASSERT_EQ(pages.size(), 1u);
    ExpectGoldenImage("tests/shell/golden", "PrintsACardAtTheTopLeftOfItsPage", ReadPage(pages[0]));
}

TEST_F(ScriptPrintJobTest, NothingIsPrintedWithoutACardOrForANegativeCount) {
    PrintCardRange(true, 1);
    AddCards(2);
    PrintCardRange(true, -1);
    ASSERT_TRUE(OpenPrintJob(true));
    // True does not mean that something was printed: a negative count and an unknown card id both
    // give true and draw nothing.
    EXPECT_TRUE(PrintCards(1, kStackNumber, Count(-3)));
    // A card that cannot be reached is not a place to start from.
    EXPECT_TRUE(PrintCards(77, kStackNumber, Count(0)));
    ClosePrintJob(true);
    EXPECT_TRUE(DrawLog().empty());
    EXPECT_TRUE(PagePaths().empty());
}

TEST_F(ScriptPrintJobTest, ACancelledDialogOpensNoJob) {
    AddCards(1);
    // The step runs inside OpenPrintJob, when the dialog's loop waits with no input left. By then
    // the dialog is the active window and can be sent its Cancel.
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDCANCEL, 0); });
    EXPECT_FALSE(OpenPrintJob(false));
    EXPECT_FALSE(ThePrintJob().isOpen);
    EXPECT_EQ(ThePrintState().abortDialog, nullptr);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    // Closing a job that did not open must not go anywhere, since no card was remembered to go
    // back to.
    ClosePrintJob(false);
    EXPECT_TRUE(GoLog().empty());
}

TEST_F(ScriptPrintJobTest, AJobOpenedWithTheDialogPrints) {
    AddCards(1);
    Then([] { PostMessage(GetActiveWindow(), WM_COMMAND, IDOK, 0); });
    ASSERT_TRUE(OpenPrintJob(false));
    EXPECT_FALSE(ThePrintJob().isWithoutDialog);
    EXPECT_EQ(PrintRecordOf(GetPrintRecord())->job.lastPage, kAllPages);
    PrintCards(1, kStackNumber, Count(1));
    ClosePrintJob(true);
    EXPECT_EQ(PagePaths().size(), 1u);
}

TEST_F(ScriptPrintJobTest, TheDialogsRangeNamesCardNumbers) {
    AddCards(4);
    // Chooses the third radio button, the range, and fills in 2 to 3 before OK, just as a user
    // would. The fields are read as card numbers of the stack, not as pages.
    Then([] {
        HWND dialog = GetActiveWindow();
        CheckRadioButton(dialog, rad1, rad3, rad3);
        SetDlgItemInt(dialog, edt1, 2, FALSE);
        SetDlgItemInt(dialog, edt2, 3, FALSE);
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    PrintCardRange(false, 0);
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(PagePaths().size(), 2u);
    EXPECT_EQ(CurrentId(), 1);
    ASSERT_FALSE(GoLog().empty());
    // The first move is by number, because the dialog gives a position in the stack; the return
    // after printing is seen in the current card, which is 1 again.
    EXPECT_EQ(GoLog()[0].cardKind, kSelectByNumber);
    EXPECT_EQ(GoLog()[0].cardValue, 2);
    EXPECT_EQ(GoLog()[0].mode, kPrintGoByNumberMode);
    // The record must not keep the 2 and 3 typed above. They named cards, and left in place they
    // would limit the pages of a later job; it goes back to 1 and kAllPages.
    PrintRecord* record = PrintRecordOf(GetPrintRecord());
    EXPECT_EQ(record->job.firstPage, 1);
    EXPECT_EQ(record->job.lastPage, kAllPages);
}

// A range of one card that is not to be printed, chosen in the dialog: no page is written, card 1
// stays current and no abort dialog is left open.
TEST_F(ScriptPrintJobTest, ARangeOfOneDontPrintCardPrintsNothing) {
    AddCard(1, CoordRect{0, 0, 100, 100});
    AddCard(2, CoordRect{0, 0, 100, 100}, true);
    Then([] {
        HWND dialog = GetActiveWindow();
        CheckRadioButton(dialog, rad1, rad3, rad3);
        SetDlgItemInt(dialog, edt1, 2, FALSE);
        SetDlgItemInt(dialog, edt2, 2, FALSE);
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    PrintCardRange(false, 0);
    EXPECT_TRUE(DrawLog().empty());
    EXPECT_TRUE(PagePaths().empty());
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_EQ(ThePrintState().abortDialog, nullptr);
}

TEST_F(ScriptPrintJobTest, CancelInTheAbortDialogEndsTheWalkAfterTheCard) {
    AddCards(3);
    ASSERT_TRUE(OpenPrintJob(true));
    // The click is queued before the walk begins, yet card 1 is still drawn: the cancel takes
    // effect after a card, not in the middle of one.
    Click(GetDlgItem(ThePrintState().abortDialog, IDCANCEL));
    PrintCards(1, kStackNumber, Count(3));
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(PrintErrorCode(), kPrintAbortedCode);
    ClosePrintJob(true);
    // Cancel throws away the job's output, including the card already drawn, and brings up no
    // message box. A script's abort differs: its finished page is kept.
    EXPECT_TRUE(PagePaths().empty());
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().abortDialog, nullptr);
    EXPECT_EQ(CurrentId(), 1);
    EXPECT_TRUE(screen->messageBoxes.empty());
}

struct BusySteps {
    int16_t frame = 1;
    std::vector<intptr_t> cursorsSet;
};
// At file scope because the method handlers and the captureless lambdas below cannot reach a
// test's locals. The test assigns a fresh value first, so that steps of an earlier run are not
// counted.
BusySteps gBusy;

// Stands for the cursor in use before printing; the same 77 must be the last one set.
QRV_METHOD(AppGetCursor) { return 77; }
QRV_METHOD(AppSetCursor) {
    gBusy.cursorsSet.push_back(a1);
    return 0;
}

TEST_F(ScriptPrintJobTest, TheBusyCursorStepsAndTheCursorComesBack) {
    ScriptServices services;
    // The base name is a Pascal string: the length 4, then the four letters without a terminator.
    // The frame is kept in gBusy between calls, so that the steps advance.
    services.getBusyCursor = [](uint8_t* base, int16_t* frame) {
        base[0] = 4;
        std::memcpy(base + 1, "Busy", 4);
        *frame = gBusy.frame;
    };
    services.setBusyCursorFrame = [](int16_t frame) { gBusy.frame = frame; };
    InstallScriptServices(services);
    gBusy = BusySteps{};
    ClassRecord* application =
        CreateClass(FourCharCode("TAPP"), kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(application, nullptr);
    AddMethod(application, msgGetCursor, AppGetCursor);
    AddMethod(application, msgSetCursor, AppSetCursor);
    // The cursor is read and set through messages to the application object, so without this
    // object neither handler would be called.
    SetApplicationObject(NewObject(FourCharCode("TAPP")));
    AddCards(2);
    PrintCardRange(true, 2);
    ASSERT_FALSE(gBusy.cursorsSet.empty());
    EXPECT_EQ(gBusy.cursorsSet.front(), 1001);
    EXPECT_EQ(gBusy.cursorsSet.back(), 77);
    EXPECT_EQ(PagePaths().size(), 2u);
}

// Only a code other than an abort's reaches the alert.
TEST_F(ScriptPrintJobTest, APrintErrorOtherThanAnAbortIsReported) {
    struct Row {
        int16_t code;
        const char* shown;
    };
    // Zero and the abort's code stay silent; 5 and -30 are shown with their sign. Both kinds are
    // run through the same close with the same keys waiting.
    const Row rows[] = {{0, ""}, {kPrintAbortedCode, ""}, {5, "PrintError #5"}, {-30, "PrintError #-30"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        // The texts are set anew for each row, so that a message left by the row before is not
        // taken for this one's.
        SetParameterTexts(Pascal(""), Pascal(""), Pascal(""), Pascal(""));
        ThePrintState().errorCode = row.code;
        // The alert takes Return as its OK.
        backend::InputEvent key;
        key.kind = backend::InputKind::KeyDown;
        key.virtualKey = VK_RETURN;
        screen->input.push_back(key);
        key.kind = backend::InputKind::KeyUp;
        screen->input.push_back(key);
        ClosePrintJobDocument(false, ThePrintJob());
        PascalString text{};
        GetParameterText(0, text);
        // A Pascal string has its length in byte 0 and its text from byte 1, so the comparison
        // takes the length from there and not from a terminator.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.shown);
        EXPECT_EQ(TopModalDialog(), nullptr);
        // Only an alert took the key.
        EXPECT_EQ(screen->input.empty(), *row.shown != '\0');
        // In the silent rows both key events are still queued. Left there, they would answer the
        // alert of a later row and upset its check of the empty queue.
        screen->input.clear();
    }
}

// Without a printer no card draws anywhere and the job's reader reports the
// code the close used to wipe.
TEST_F(ScriptPrintJobTest, AJobWithoutAPrinterDrawsNothingAndReportsItsCode) {
    SetPrinterLine(nullptr);
    AddCards(2);
    SetParameterTexts(Pascal(""), Pascal(""), Pascal(""), Pascal(""));
    // Return closes the printer warning, then the alert.
    for (int round = 0; round < 2; ++round) {
        backend::InputEvent key;
        key.kind = backend::InputKind::KeyDown;
        key.virtualKey = VK_RETURN;
        screen->input.push_back(key);
        key.kind = backend::InputKind::KeyUp;
        screen->input.push_back(key);
    }
    PrintCardRange(true, 2);
    EXPECT_TRUE(DrawnIds().empty());
    EXPECT_TRUE(PagePaths().empty());
    PascalString text{};
    GetParameterText(0, text);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), "PrintError #-1");
    // Both pairs of keys are used up, which shows that the warning and the alert each came up and
    // were closed.
    EXPECT_TRUE(screen->input.empty());
    EXPECT_EQ(TopModalDialog(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(CurrentId(), 1);
}

// At file scope so that the captureless lambda handed to the script services can read it.
bool gIsScriptAborted = false;

TEST_F(ScriptPrintJobTest, AScriptAbortEndsTheWalkAfterTheCard) {
    InstallScriptServices(ScriptServices{.abortRequested = [] { return gIsScriptAborted; }});
    gIsScriptAborted = true;
    AddCards(3);
    ASSERT_TRUE(OpenPrintJob(true));
    PrintCards(1, kStackNumber, Count(3));
    // Cleared before the close, so the close itself sees no abort, and tests that follow do not
    // find the flag still set.
    gIsScriptAborted = false;
    ClosePrintJob(true);
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(PagePaths().size(), 1u);
}

TEST_F(ScriptPrintJobTest, APageErrorEndsTheWalkAndTheJobStillCloses) {
    // A folder that does not exist makes the first page fail when it is written. A range puts one
    // card on a page, so the walk stops before card 2, and the port, the frame window and the
    // current card must still be restored.
    SetPrintFolder(pageFolder + "/missing");
    AddCards(3);
    PrintCardRange(true, 3);
    EXPECT_EQ(DrawnIds(), (std::vector<int32_t>{1}));
    EXPECT_EQ(screen->messageBoxes, (std::vector<std::string>{"Out of disk space"}));
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EXPECT_EQ(ThePrintState().documentPort, nullptr);
    EXPECT_EQ(CurrentId(), 1);
}

}  // namespace
