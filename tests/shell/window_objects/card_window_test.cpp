// tests/shell/window_objects/card_window_test.cpp: the card window fitted to the current
// card, shown with a card, and put on the whole screen, against stand-in
// objects of the document model, the window objects and the application.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/fake_backend.h"
#include "tests/shell/windows/windows_fixture.h"

namespace {

// What the stand-in objects answer, and what they were told.
struct Scene {
    // The handles are null until SetUp makes the objects. NameOf and AnswerRect compare receivers
    // with them, so a test that swaps one also changes which object counts as the card or the
    // window.
    ObjectHandle card = nullptr;
    ObjectHandle stack = nullptr;
    ObjectHandle cardWindow = nullptr;
    ObjectHandle frame = nullptr;
    // Rectangles are top, left, bottom, right: this card is 200 high and 300 wide. The window's
    // default of 100 by 100 differs from it, so a fit has something to change unless a test sets
    // windowRect.
    CoordRect cardRect{0, 0, 200, 300};
    CoordRect windowRect{0, 0, 100, 100};
    CoordRect frameRect{0, 0, 100, 100};
    int16_t windowType = 8;
    int16_t hidesMenuBar = 0;
    // The limits AnswerSizeLimits hands out, as large as the 640 by 480 screen that the expected
    // places below are worked out for.
    int16_t maxWidth = 640;
    int16_t maxHeight = 480;
    bool isLocked = false;
    bool isAppFullScreen = false;
    bool hasRememberedPosition = false;
    CoordPoint rememberedPosition{0, 0};
    // The record given out for msgGetWindowRecord. Its frameWindow is the real window that the
    // full screen and enabling tests inspect.
    WindowPortRecord* record = nullptr;
    std::vector<std::string> told;     // "window:msgSetRect" ...
    std::vector<CoordRect> rectsSet;   // msgSetRect's rectangles
    // Both messages put the width first, the reverse of the rectangles, so the default card
    // appears here as {300, 200}.
    std::vector<std::pair<intptr_t, intptr_t>> sizesGiven;  // msgSetSizeLimits, msgWindowMoved
    std::vector<int> effectCounts;     // the effect redraw counter at each batch message
};
// The handlers and the service functions capture nothing, so they reach their answers through this
// one global. SetUp and TearDown both replace it, which keeps one test's log out of the next.
Scene gScene;

// The name comes from the handle's present role, not from its class: after UseDialogCard the
// dialog card's object is "window" and the earlier one is "?". The application is looked up live,
// as it is not part of the scene.
std::string NameOf(void* receiver) {
    if (receiver == gScene.card) return "card";
    if (receiver == gScene.cardWindow) return "window";
    if (receiver == gScene.frame) return "frame";
    if (receiver == gScene.stack) return "stack";
    if (receiver == ApplicationObject()) return "application";
    return "?";
}

// Messages and service calls share this one log, so a test can compare their order across objects.
void Tell(void* receiver, const char* what) { gScene.told.push_back(NameOf(receiver) + ":" + what); }

// One handler serves the card, both window classes and the frame, and chooses the rectangle by the
// receiver's identity. For any other receiver the caller's rectangle is left untouched.
QRV_METHOD(AnswerRect) {
    auto* out = reinterpret_cast<CoordRect*>(a1);
    if (receiver == gScene.card) *out = gScene.cardRect;
    if (receiver == gScene.cardWindow) *out = gScene.windowRect;
    if (receiver == gScene.frame) *out = gScene.frameRect;
    return 0;
}
QRV_METHOD(TakeRect) {
    // The rectangle is copied, so the log does not depend on the sender's storage. windowRect is
    // deliberately not updated here: a second fit in the same test still sees the old size and
    // place.
    gScene.rectsSet.push_back(*reinterpret_cast<const CoordRect*>(a1));
    Tell(receiver, "msgSetRect");
    return 0;
}
QRV_METHOD(AnswerWindowType) { return gScene.windowType; }
QRV_METHOD(AnswerWindowRecord) { return reinterpret_cast<intptr_t>(gScene.record); }
QRV_METHOD(AnswerHidesMenuBar) { return gScene.hidesMenuBar; }
QRV_METHOD(AnswerLocked) { return gScene.isLocked ? 1 : 0; }
QRV_METHOD(AnswerFullScreen) { return gScene.isAppFullScreen ? 1 : 0; }
QRV_METHOD(TakeSizeLimits) {
    // The limits travel in the second and third arguments; the first is not recorded.
    gScene.sizesGiven.emplace_back(a2, a3);
    Tell(receiver, "msgSetSizeLimits");
    return 0;
}
// Answers through two int16_t pointers, width first, in the same argument positions that
// TakeSizeLimits reads.
QRV_METHOD(AnswerSizeLimits) {
    *reinterpret_cast<int16_t*>(a2) = gScene.maxWidth;
    *reinterpret_cast<int16_t*>(a3) = gScene.maxHeight;
    return 0;
}
QRV_METHOD(TakeWindowMoved) {
    // Here the size is in the first two arguments, unlike msgSetSizeLimits, but it goes to the
    // same list. Tests that need to tell them apart clear the list or look at its last entry.
    gScene.sizesGiven.emplace_back(a1, a2);
    Tell(receiver, "msgWindowMoved");
    return 0;
}
QRV_METHOD(TakeBatch) {
    // The counter is read while the message is being handled, so the list shows its value inside
    // the batch and not after the sender has returned.
    gScene.effectCounts.push_back(EffectRedrawCount());
    Tell(receiver, a1 != 0 ? "batch1" : "batch0");
    return 0;
}
QRV_METHOD(TakeVisible) {
    Tell(receiver, a1 != 0 ? "visible1" : "visible0");
    return 0;
}
QRV_METHOD(TakeActiveView) {
    // Logging whether the view is the current card makes a wrong view show up as "activeView(?)"
    // in the compared sequence.
    Tell(receiver, reinterpret_cast<ObjectHandle>(a1) == gScene.card ? "activeView(card)" : "activeView(?)");
    return 0;
}
QRV_METHOD(TakeBringToFront) {
    Tell(receiver, "msgBringToFront");
    return 0;
}
QRV_METHOD(TakeNextHandler) {
    Tell(receiver, a1 == 0 ? "nextHandler(none)" : "nextHandler(?)");
    return 0;
}
QRV_METHOD(TakeUpdateWithRect) {
    Tell(receiver, "msgUpdateWithRect");
    return 0;
}
QRV_METHOD(OffsetByScreenOrigin) { return 0; }  // the screen's origin is 0, 0

// The reference to an array of five accepts a literal of exactly four characters and its
// terminator; a code of another length does not compile.
ClassRecord* MakeClass(const char (&code)[5]) {
    return CreateClass(FourCharCode(code), kRootClassCode, sizeof(ClassRecord), 16, sizeof(RootHeader));
}

// The card window and the dialog card window get identical handlers, so any difference in the
// tests' results comes from the class of the object and not from its answers.
void AddWindowHandlers(ClassRecord* window) {
    AddMethod(window, msgGetRect, AnswerRect);
    AddMethod(window, msgSetRect, TakeRect);
    AddMethod(window, msgGetWindowType, AnswerWindowType);
    AddMethod(window, msgGetWindowRecord, AnswerWindowRecord);
    AddMethod(window, msgSetSizeLimits, TakeSizeLimits);
    AddMethod(window, msgGetSizeLimits, AnswerSizeLimits);
    AddMethod(window, msgWindowMoved, TakeWindowMoved);
    AddMethod(window, msgDrawingBatch, TakeBatch);
    AddMethod(window, msgSetVisible, TakeVisible);
    AddMethod(window, msgBringToFront, TakeBringToFront);
    AddMethod(window, msgUpdateWithRect, TakeUpdateWithRect);
    AddMethod(window, msgGetScreenRect, OffsetByScreenOrigin);
}

// Puts a small set of objects behind the real window functions: classes with the handlers above,
// one object of each needed class, and services that return them.
class CardWindow : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        // Every test starts from the default scene; the handles are filled in below, after their
        // classes exist, since NewObject finds a class by its code.
        gScene = Scene{};
        ClassRecord* card = MakeClass("CARD");
        AddMethod(card, msgGetRect, AnswerRect);
        ClassRecord* stack = MakeClass("STAK");
        AddMethod(stack, msgGetStackHidesMenuBar, AnswerHidesMenuBar);
        ClassRecord* frame = MakeClass("CFRM");
        AddMethod(frame, msgGetRect, AnswerRect);
        AddMethod(frame, msgDrawingBatch, TakeBatch);
        AddMethod(frame, msgSetActiveView, TakeActiveView);
        AddWindowHandlers(MakeClass("WNCD"));
        AddWindowHandlers(MakeClass("DGCD"));
        ClassRecord* application = MakeClass("Appl");
        AddMethod(application, msgGetLockScreen, AnswerLocked);
        AddMethod(application, msgGetAppFullScreen, AnswerFullScreen);
        AddMethod(application, msgSetNextHandler, TakeNextHandler);
        SetApplicationObject(NewObject(FourCharCode("Appl")));
        gScene.card = NewObject(FourCharCode("CARD"));
        gScene.stack = NewObject(FourCharCode("STAK"));
        gScene.frame = NewObject(FourCharCode("CFRM"));
        gScene.cardWindow = NewObject(FourCharCode("WNCD"));
        gScene.record = MakeFrame();

        // The functions read gScene when called, not when installed. A test can therefore replace
        // or clear a handle after SetUp without installing the services again.
        StackServices services;
        services.currentCard = [] { return gScene.card; };
        services.currentStack = [] { return gScene.stack; };
        services.currentCardWindow = [] { return gScene.cardWindow; };
        services.currentCardFrame = [] { return gScene.frame; };
        // The position is written even when the answer is false; the returned flag alone says
        // whether there is a remembered place.
        services.dialogCardPosition = [](CoordPoint* position) {
            *position = gScene.rememberedPosition;
            return gScene.hasRememberedPosition;
        };
        // These two are plain service calls, not messages. They are logged with the part's name so
        // that their place among the messages can be checked.
        services.updateWindowTitle = [](ObjectHandle part) { Tell(part, "updateTitle"); };
        services.scrollToRememberedPosition = [](ObjectHandle card) { Tell(card, "scroll"); };
        InstallStackServices(services);
    }
    void TearDown() override {
        // The services stay installed for the program: they find nothing now.
        gScene = Scene{};
        WindowManagerTest::TearDown();
    }
    // Changes the handle alone: the window type, record and rectangles stay as they were, which
    // lets a test see the effect of the class by itself.
    void UseDialogCard() { gScene.cardWindow = NewObject(FourCharCode("DGCD")); }

    // The insets of the sizing frame with a caption and the menu bar.
    static CoordRect DocumentInsets() {
        int frameHeight = GetSystemMetrics(SM_CYFRAME);
        int frameWidth = GetSystemMetrics(SM_CXFRAME);
        // The caption metric counts one border line that the frame already covers, so it is taken
        // off. With a frame of 4, caption 19, border 1 and menu 19, the top inset is 4 + 19 - 1 +
        // 19 = 41.
        int top = frameHeight + GetSystemMetrics(SM_CYCAPTION) - GetSystemMetrics(SM_CYBORDER) +
                  GetSystemMetrics(SM_CYMENU);
        return CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(frameWidth),
                         static_cast<int16_t>(frameHeight), static_cast<int16_t>(frameWidth)};
    }
};

TEST_F(CardWindow, InsetsFollowTheCardWindowsType) {
    const int sizingX = GetSystemMetrics(SM_CXFRAME);
    const int sizingY = GetSystemMetrics(SM_CYFRAME);
    // The dialog frame is expected one pixel thicker than its system metric, on both axes.
    const int dialogX = GetSystemMetrics(SM_CXDLGFRAME) + 1;
    const int dialogY = GetSystemMetrics(SM_CYDLGFRAME) + 1;
    const int borderX = GetSystemMetrics(SM_CXBORDER);
    const int borderY = GetSystemMetrics(SM_CYBORDER);
    const int caption = GetSystemMetrics(SM_CYCAPTION) - borderY;
    const int menu = GetSystemMetrics(SM_CYMENU);
    struct Row {
        int16_t type;
        bool answer;
        int top, side, bottom;
    };
    // Types 0 and 8 have the sizing frame, 1 and 5 the dialog frame, 2 and 4 a thin border; of
    // these, 1 and 2 have no caption. The menu height is in each true row because the default
    // stack shows its menu bar. The other types are refused.
    const Row rows[] = {
        {0, true, sizingY + caption + menu, sizingX, sizingY},
        {8, true, sizingY + caption + menu, sizingX, sizingY},
        {1, true, dialogY + menu, dialogX, dialogY},
        {2, true, borderY + menu, borderX, borderY},
        {4, true, borderY + caption + menu, borderX, borderY},
        {5, true, dialogY + caption + menu, dialogX, dialogY},
        {3, false, 0, 0, 0},
        {6, false, 0, 0, 0},
        {7, false, 0, 0, 0},
        {12, false, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.type);
        gScene.windowType = row.type;
        // The nines show that a refused type really has its insets written as zeros, not just left
        // alone.
        CoordRect insets{9, 9, 9, 9};
        EXPECT_EQ(GetWindowInsets(&insets), row.answer);
        EXPECT_TRUE(RectsEqual(insets, (CoordRect{static_cast<int16_t>(row.top), static_cast<int16_t>(row.side),
                                                  static_cast<int16_t>(row.bottom), static_cast<int16_t>(row.side)})));
    }
}

// Three separate causes each take exactly the menu's height off the top inset: the stack hides the
// bar, there is no stack, or the window is a dialog card. Each cause is undone before the next is
// tried, so none can mask another.
TEST_F(CardWindow, TheMenuBarCountsOnlyWhenTheStackShowsItAndTheWindowIsNoDialogCard) {
    CoordRect shown;
    GetWindowInsets(&shown);
    gScene.hidesMenuBar = 1;
    CoordRect hidden;
    GetWindowInsets(&hidden);
    EXPECT_EQ(shown.top - hidden.top, GetSystemMetrics(SM_CYMENU));
    gScene.hidesMenuBar = 0;
    gScene.stack = nullptr;
    GetWindowInsets(&hidden);
    EXPECT_EQ(shown.top - hidden.top, GetSystemMetrics(SM_CYMENU));
    // A stack that shows its menu bar is put back, so the missing height can come only from the
    // dialog card's class.
    gScene.stack = NewObject(FourCharCode("STAK"));
    UseDialogCard();
    GetWindowInsets(&hidden);
    EXPECT_EQ(shown.top - hidden.top, GetSystemMetrics(SM_CYMENU));
    // Without a card window the answer is false, and the insets left in the rectangle by the
    // previous call are overwritten with zeros.
    gScene.cardWindow = nullptr;
    EXPECT_FALSE(GetWindowInsets(&hidden));
    EXPECT_TRUE(RectsEqual(hidden, (CoordRect{0, 0, 0, 0})));
}

TEST_F(CardWindow, TheCardIsCentredOnTheScreenInsideTheWindowsFrame) {
    CoordRect insets = DocumentInsets();
    CoordRect window;
    CoordRect content;
    CenterCardRect(&window, &content);
    // The card with its frame is centred, not the card alone, and the inset then leads back to the
    // content's corner. With insets of 41 above and 4 below, the outer height is 245 and the top
    // is 240 - 122 + 41 = 159.
    int outerHeight = 200 + insets.top + insets.bottom;
    int outerWidth = 300 + insets.left + insets.right;
    int top = 240 - outerHeight / 2 + insets.top;
    int left = 320 - outerWidth / 2 + insets.left;
    EXPECT_TRUE(RectsEqual(window, (CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                                              static_cast<int16_t>(top + 200), static_cast<int16_t>(left + 300)})));
    EXPECT_TRUE(RectsEqual(content, (CoordRect{0, 0, 200, 300})));
}

// The same placing on screens of several sizes: a card that fits is
// centred (halves rounded towards 0), one that does not is cut to the
// screen inside the frame, and the content always keeps the card's size.
class CardWindowOnScreens : public CardWindow {
protected:
    // The empty overrides keep the test framework from setting up on the default screen. The test
    // calls the real SetUp and TearDown itself, once for each screen size.
    void SetUp() override {}
    void TearDown() override {}
};

TEST_F(CardWindowOnScreens, TheCardIsCentredOrCutOnEveryScreen) {
    struct Screen {
        int width, height;
    };
    const Screen screens[] = {{640, 480}, {800, 600}, {1024, 768}, {320, 240}};
    struct Card {
        int16_t height, width;
    };
    const Card cards[] = {{200, 300}, {201, 301}, {900, 100}, {100, 1200}, {2000, 2000}};
    // screenBackend holds a plain pointer, so the devices are static and outlive the test body;
    // otherwise the pointer would dangle once it ended.
    static std::vector<std::unique_ptr<test_backend::FakeBackend>> devices;
    for (const Screen& screen : screens) {
        SCOPED_TRACE(std::to_string(screen.width) + " x " + std::to_string(screen.height));
        devices.push_back(std::make_unique<test_backend::FakeBackend>(screen.width, screen.height, 8));
        // The screen must be in place before SetUp runs, because the windows are made there.
        screenBackend = devices.back().get();
        CardWindow::SetUp();
        const CoordRect insets = DocumentInsets();
        const int insetsHigh = insets.top + insets.bottom;
        const int insetsWide = insets.left + insets.right;
        for (const Card& card : cards) {
            SCOPED_TRACE(std::to_string(card.height) + " x " + std::to_string(card.width));
            gScene.cardRect = CoordRect{0, 0, card.height, card.width};
            // Height and width are cut independently. On 640 x 480 with insets of 41 and 4, the
            // 900 high card becomes 480 - 45 = 435 high, its top is 240 - 240 + 41 = 41 and its
            // bottom 476, while its width of 100 stays.
            const int height = card.height + insetsHigh <= screen.height ? card.height : screen.height - insetsHigh;
            const int width = card.width + insetsWide <= screen.width ? card.width : screen.width - insetsWide;
            const int top = screen.height / 2 - (height + insetsHigh) / 2 + insets.top;
            const int left = screen.width / 2 - (width + insetsWide) / 2 + insets.left;
            CoordRect window;
            CoordRect content;
            CenterCardRect(&window, &content);
            EXPECT_TRUE(RectsEqual(window, (CoordRect{static_cast<int16_t>(top), static_cast<int16_t>(left),
                                                      static_cast<int16_t>(top + height),
                                                      static_cast<int16_t>(left + width)})))
                << window.top << "," << window.left << "," << window.bottom << "," << window.right;
            EXPECT_TRUE(RectsEqual(content, gScene.cardRect));
            // The window with its frame lies on the screen.
            EXPECT_GE(window.top - insets.top, 0);
            EXPECT_GE(window.left - insets.left, 0);
            EXPECT_LE(window.bottom + insets.bottom, screen.height);
            EXPECT_LE(window.right + insets.right, screen.width);
        }
        CardWindow::TearDown();
    }
}

TEST_F(CardWindow, ACardLargerThanTheScreenIsCutToItButKeepsItsContentSize) {
    // Both sides are too large, so the outer rectangle equals the screen and centring adds no
    // offset: the window's edges are just the insets.
    gScene.cardRect = CoordRect{0, 0, 900, 1000};
    CoordRect insets = DocumentInsets();
    CoordRect window;
    CoordRect content;
    CenterCardRect(&window, &content);
    EXPECT_EQ(window.top, insets.top);
    EXPECT_EQ(window.left, insets.left);
    EXPECT_EQ(window.bottom, 480 - insets.bottom);
    EXPECT_EQ(window.right, 640 - insets.right);
    EXPECT_TRUE(RectsEqual(content, (CoordRect{0, 0, 900, 1000})));
}

TEST_F(CardWindow, FittingGivesTheWindowTheCardsSizeAsItsMaximumAndItsCentredPlace) {
    CoordRect expected;
    CoordRect content;
    CenterCardRect(&expected, &content);
    // The result says whether the window must change. Even this asking call sends
    // msgSetSizeLimits, which is why both logs are cleared before the real fit.
    EXPECT_TRUE(FitCardWindowToCard(false));  // asked only: nothing placed
    EXPECT_TRUE(gScene.rectsSet.empty());
    gScene.sizesGiven.clear();
    gScene.told.clear();
    EXPECT_TRUE(FitCardWindowToCard(true));
    ASSERT_EQ(gScene.rectsSet.size(), 1u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[0], expected));
    ASSERT_EQ(gScene.sizesGiven.size(), 1u);
    EXPECT_EQ(gScene.sizesGiven[0], (std::pair<intptr_t, intptr_t>{300, 200}));
    // The maximum must arrive before the rectangle, so that the window is not held to an earlier
    // limit when it takes its new size.
    EXPECT_EQ(gScene.told, (std::vector<std::string>{"window:msgSetSizeLimits", "window:msgSetRect"}));
}

TEST_F(CardWindow, AWindowOfTheCardsSizeIsLeftWhereItIs) {
    // 207 - 7 = 200 and 309 - 9 = 300, the card's size. Only the size decides: the window is off
    // centre and still is not moved.
    gScene.windowRect = CoordRect{7, 9, 207, 309};
    EXPECT_FALSE(FitCardWindowToCard(true));
    EXPECT_TRUE(gScene.rectsSet.empty());
}

// Both cases stop before anything is sent: the log is empty, without even the size limits that an
// asking call would send.
TEST_F(CardWindow, NoCardOrALockedScreenFitsNothing) {
    gScene.isLocked = true;
    EXPECT_FALSE(FitCardWindowToCard(true));
    gScene.isLocked = false;
    gScene.card = nullptr;
    EXPECT_FALSE(FitCardWindowToCard(true));
    EXPECT_TRUE(gScene.told.empty());
}

TEST_F(CardWindow, ADialogCardKeepsItsPlaceOrTakesItsRememberedOne) {
    UseDialogCard();
    // The window is 40 high and 100 wide at 50, 60. A dialog card is not centred: the corner stays
    // and the card's size is added, giving 250 and 360.
    gScene.windowRect = CoordRect{50, 60, 90, 160};
    EXPECT_TRUE(FitCardWindowToCard(true));
    ASSERT_EQ(gScene.rectsSet.size(), 1u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[0], (CoordRect{50, 60, 250, 360})));
    EXPECT_TRUE(gScene.sizesGiven.empty());  // no maximum for a dialog card

    gScene.hasRememberedPosition = true;
    gScene.rememberedPosition = CoordPoint{11, 22};
    // The remembered place needs both the service's true answer and the place bit in the saved
    // mode. The point is top first, so 11, 22 becomes the rectangle 11, 22, 211, 322.
    SetSavedCardLocation(kCardLocationPlace);
    FitCardWindowToCard(true);
    ASSERT_EQ(gScene.rectsSet.size(), 2u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[1], (CoordRect{11, 22, 211, 322})));
    // With the scroll bit the remembered place is not taken.
    SetSavedCardLocation(kCardLocationPlace | kCardLocationScroll);
    FitCardWindowToCard(true);
    ASSERT_EQ(gScene.rectsSet.size(), 3u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[2], (CoordRect{50, 60, 250, 360})));
}

TEST_F(CardWindow, TheHostedWindowIsCutToTheCardAndToldWhenItsSizeStays) {
    gScene.record->kind = kWindowKindHosted;
    // The hosted window is 150 high and 400 wide against a card of 200 by 300. Each side takes the
    // smaller value, so it becomes 150 by 300 at its old corner.
    gScene.windowRect = CoordRect{0, 0, 150, 400};
    EXPECT_TRUE(FitCardWindowToCard(true));
    ASSERT_EQ(gScene.rectsSet.size(), 1u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[0], (CoordRect{0, 0, 150, 300})));
    gScene.told.clear();
    gScene.sizesGiven.clear();
    // With the size already right the result is false and no rectangle is set, yet the window
    // still gets msgWindowMoved with the size, wrapped in its own drawing batch.
    gScene.windowRect = CoordRect{0, 0, 200, 300};
    EXPECT_FALSE(FitCardWindowToCard(true));
    EXPECT_EQ(gScene.told, (std::vector<std::string>{"window:msgSetSizeLimits", "window:batch1",
                                                     "window:msgWindowMoved", "window:batch0"}));
    // The limits came first in the list, so the last entry is the pair from msgWindowMoved.
    EXPECT_EQ(gScene.sizesGiven.back(), (std::pair<intptr_t, intptr_t>{300, 200}));
}

TEST_F(CardWindow, ShowingACardAttachesItInsideOneDrawingBatch) {
    // The window is hidden before the batches open and shown again before they close. The frame's
    // batch lies inside the window's, so they end in reverse order, and the scroll waits until
    // both are closed.
    ShowCardInWindow(kCardLocationScroll, true);
    const std::vector<std::string> expected = {
        "window:msgSetSizeLimits",  // asked whether the window must change: it must
        "window:visible0",
        "window:batch1",
        "frame:batch1",
        "window:msgSetSizeLimits",
        "window:msgSetRect",
        "card:updateTitle",
        "frame:activeView(card)",
        "window:visible1",
        "window:msgBringToFront",
        "application:nextHandler(none)",
        "frame:batch0",
        "window:batch0",
        "card:scroll",
    };
    EXPECT_EQ(gScene.told, expected);
}

// The batch ends draw the new card, through the pending visual effect.
TEST_F(CardWindow, ShowingACardRaisesTheEffectRedrawCounterAroundItsBatch) {
    const int before = EffectRedrawCount();
    ShowCardInWindow(0, false);
    // The four entries are the window's and the frame's batch starts and ends. All see the raised
    // value, so the counter goes up before the first start and comes down after the last end;
    // lowering it sooner would miss the drawing done there.
    EXPECT_EQ(gScene.effectCounts, (std::vector<int>{before + 1, before + 1, before + 1, before + 1}));
    EXPECT_EQ(EffectRedrawCount(), before);
}

TEST_F(CardWindow, ShowingWithoutFittingOrScrollingOnALockedScreen) {
    // With no fit asked for, no scroll bit and the screen locked, there is no hiding, resizing,
    // new title or scrolling. The card still becomes the active view, and the window still comes
    // to the front.
    gScene.isLocked = true;
    ShowCardInWindow(0, false);
    const std::vector<std::string> expected = {
        "window:batch1",          "frame:batch1",          "frame:activeView(card)", "window:msgBringToFront",
        "application:nextHandler(none)", "frame:batch0", "window:batch0",
    };
    EXPECT_EQ(gScene.told, expected);
}

TEST_F(CardWindow, ADialogCardKeepsTheLocationModeOnlyWhileItIsShown) {
    UseDialogCard();
    gScene.hasRememberedPosition = true;
    gScene.rememberedPosition = CoordPoint{11, 22};
    // The mode passed in has to be saved before the fit, as the fit reads the saved one to choose
    // the remembered place. It is back to 0 once the card is shown.
    ShowCardInWindow(kCardLocationPlace, true);
    ASSERT_EQ(gScene.rectsSet.size(), 1u);
    EXPECT_TRUE(RectsEqual(gScene.rectsSet[0], (CoordRect{11, 22, 211, 322})));
    EXPECT_EQ(GetSavedCardLocation(), 0);
    // A card window neither takes the mode nor clears it.
    gScene.cardWindow = NewObject(FourCharCode("WNCD"));
    // A value different from the mode passed below, so that both overwriting it and clearing it
    // would be noticed.
    SetSavedCardLocation(kCardLocationScrollToo);
    ShowCardInWindow(kCardLocationPlace, false);
    EXPECT_EQ(GetSavedCardLocation(), kCardLocationScrollToo);
}

TEST_F(CardWindow, FullScreenTakesTheFrameAwayAndGivesThePlaceBack) {
    HWND window = gScene.record->frameWindow;
    // Placed at 30, 40 with an outer size of 300 by 200, so the edges to be given back are 330 and
    // 240. The style is read afterwards for the same comparison.
    SetWindowPos(window, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    DWORD style = static_cast<DWORD>(GetWindowLong(window, GWL_STYLE));
    SetCardWindowFullScreen(true);
    EXPECT_TRUE(IsFullScreen());
    EXPECT_EQ(GetWindowLong(window, GWL_STYLE) & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU), 0);
    EXPECT_TRUE(CoversScreen(window));
    RECT client;
    GetClientRect(window, &client);
    // A client area as wide as the screen shows that no frame is left at the sides.
    EXPECT_EQ(client.right, 640);
    // Were the second call to save the state again, it would store the bare style and the whole
    // screen, and the checks after leaving would fail.
    SetCardWindowFullScreen(true);  // again: nothing
    SetCardWindowFullScreen(false);
    EXPECT_FALSE(IsFullScreen());
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)), style);
    RECT outer;
    GetWindowRect(window, &outer);
    EXPECT_EQ(outer.left, 30);
    EXPECT_EQ(outer.top, 40);
    EXPECT_EQ(outer.right, 330);
    EXPECT_EQ(outer.bottom, 240);
}

TEST_F(CardWindow, FittingWhileFullScreenChangesOnlyThePlaceToGiveBack) {
    HWND window = gScene.record->frameWindow;
    SetWindowPos(window, nullptr, 30, 40, 300, 200, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT outerBefore;
    GetWindowRect(window, &outerBefore);
    RECT clientBefore;
    GetClientRect(window, &clientBefore);
    SetCardWindowFullScreen(true);
    // The application's answer is a separate flag in the scene; SetCardWindowFullScreen does not
    // change it, so the test switches it by hand on both sides.
    gScene.isAppFullScreen = true;
    gScene.rectsSet.clear();
    // The result is false and no rectangle is sent, but the fit still replaces the saved place.
    // Leaving full screen then goes to the card's centred place, not back to 30, 40.
    EXPECT_FALSE(FitCardWindowToCard(true));
    EXPECT_TRUE(gScene.rectsSet.empty());
    CoordRect fitted;
    CoordRect content;
    CenterCardRect(&fitted, &content);
    gScene.isAppFullScreen = false;
    SetCardWindowFullScreen(false);
    RECT outer;
    GetWindowRect(window, &outer);
    // The outer width less the client width is what the borders take, so the restored window must
    // be the card's 300 plus this.
    int extraWidth = (outerBefore.right - outerBefore.left) - clientBefore.right;
    EXPECT_EQ(outer.left, fitted.left);
    EXPECT_EQ(outer.top, fitted.top);
    EXPECT_EQ(outer.right - outer.left, 300 + extraWidth);
}

// Its own border, not the card window's caption and menu bar, lies around
// its content, which lands at the point in the coordinates it was given.
TEST_F(CardWindow, TheMessageWindowsContentLandsAtThePoint) {
    WindowPortRecord* message = MakeWindow("MessageWindow", CoordRect{10, 10, 60, 210});
    MoveWindowPort(message, 100, 80, false);
    // The content's corner is followed from client to screen coordinates, because the window's
    // outer corner would be off by its border.
    POINT content{0, 0};
    ClientToScreen(message->frameWindow, &content);
    HWND parent = GetParent(message->frameWindow);
    // A child window is placed in its parent's coordinates, so the screen point is turned back
    // into those before it is compared with 100, 80.
    if (parent != nullptr && (GetWindowLong(message->frameWindow, GWL_STYLE) & WS_CHILD) != 0) {
        ScreenToClient(parent, &content);
    }
    EXPECT_EQ(content.x, 100);
    EXPECT_EQ(content.y, 80);
}

TEST_F(CardWindow, EnablingTheCardWindowMeansTheDialogCardsWindowWhenThereIsOne) {
    EnableCardWindow(false);
    EXPECT_FALSE(IsWindowEnabled(FrameWindowHandle()));
    EnableCardWindow(true);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    WindowPortRecord* dialogCard = MakeWindow("DialogCard", CoordRect{10, 10, 60, 110}, true, nullptr,
                                              kDefinitionDialogFrame, kWindowStylePalette);
    // Both the object and the record are swapped: the class marks the window as a dialog card, and
    // the record leads to the window that is to be enabled.
    UseDialogCard();
    gScene.record = dialogCard;
    EnableCardWindow(false);
    EXPECT_FALSE(IsWindowEnabled(dialogCard->frameWindow));
    // Disabling the dialog card's window must leave the main frame window as it was.
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    EnableCardWindow(true);
    EXPECT_TRUE(IsWindowEnabled(dialogCard->frameWindow));
    // Enabling also gives the dialog card's window the keyboard focus.
    EXPECT_EQ(GetFocus(), dialogCard->frameWindow);
}

}  // namespace
