// tests/shell/window_objects/window_object_test.cpp: window objects owning their windows,
// closing through their close procedures, the card and dialog-card windows
// and their close procedures, and the geometry messages.
#include <gtest/gtest.h>

#include "platform/backend/png_image.h"
#include "platform/gdi/window_dc.h"
#include "tests/golden_image.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

using WindowObjects = WindowObjectTest;

// What RecordClosing answers: nonzero lets the window close and 0 refuses. It is a global, like
// the log below, because a close procedure is a plain function that receives only the object and
// its data.
uint8_t gClosingAnswer = 1;
std::vector<std::pair<ObjectHandle, intptr_t>> gClosings;
// The call is logged before answering, so a refused closing is recorded too.
uint8_t RecordClosing(ObjectHandle window, intptr_t data) {
    gClosings.emplace_back(window, data);
    return gClosingAnswer;
}

// Starts each test with a plain window object that is open and visible, so that a later hidden
// window can only be the work of the close under test.
class Closing : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        // The globals outlive a test, so the answer and the log are put back before the window is
        // made.
        gClosingAnswer = 1;
        gClosings.clear();
        window = Make(kWindowObjectClassCode);
        Send(window, msgCreateWindow);
        Send(window, msgOpen);
        ASSERT_NE(RecordOf(window), nullptr);
        ASSERT_TRUE(IsWindowVisible(RecordOf(window)->frameWindow));
    }
    ObjectHandle window = nullptr;
};

// Follows one object from its making to its disposal. The object exists without a record until
// msgCreateWindow, and from then on record and object point at each other.
TEST_F(WindowObjects, AWindowObjectOwnsItsRecordWhichNamesItBack) {
    ObjectHandle window = Make(kWindowObjectClassCode);
    EXPECT_EQ(RecordOf(window), nullptr);
    // The application is next in the handler chain even before there is a window.
    EXPECT_EQ(Send(window, msgGetNextHandler), reinterpret_cast<intptr_t>(ApplicationObject()));
    Send(window, msgCreateWindow);
    WindowPortRecord* record = RecordOf(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->kind, kWindowKindObject);
    EXPECT_EQ(record->owner, window);
    EXPECT_EQ(ObjectOfWindow(record), window);
    EXPECT_EQ(TitleOf(record), "QRV Window");
    // Creating the window does not show it; the object's own flag and the platform window must
    // agree on that.
    EXPECT_EQ(Send(window, msgGetVisible), 0);
    EXPECT_FALSE(IsWindowVisible(record->frameWindow));
    EXPECT_EQ(Send(window, msgGetWindowType), kWindowTypeTitleBar);
    EXPECT_EQ(Send(window, msgGetWindow), reinterpret_cast<intptr_t>(window));
    EXPECT_TRUE(IsLiveWindowObject(window));
    EXPECT_EQ(Send(window, msgGetClassCode), static_cast<intptr_t>(kWindowObjectClassCode));
    int16_t width = 0, height = 0;
    // The first argument picks the limit: 1 asks for the minimum and 0 for the maximum. Width
    // comes before height, and both are written through the pointers.
    Send(window, msgGetSizeLimits, 1, &width, &height);
    EXPECT_EQ(width, kWindowMinimumSide);
    EXPECT_EQ(height, kWindowMinimumSide);
    Send(window, msgGetSizeLimits, 0, &width, &height);
    EXPECT_EQ(width, kWindowMaximumSide);

    // The platform handle is copied out first, because the record can't be read once the object is
    // disposed.
    HWND platformWindow = record->frameWindow;
    Send(window, msgDispose);
    EXPECT_FALSE(IsWindow(platformWindow));
    made.clear();
}

// The owner stays set in the record through all these checks, so a null answer comes from the kind
// alone. A null record must also give null.
TEST_F(WindowObjects, OnlyRecordsOfObjectKindsHaveAnObject) {
    EXPECT_EQ(ObjectOfWindow(nullptr), nullptr);
    ObjectHandle window = Make(kWindowObjectClassCode);
    Send(window, msgCreateWindow);
    WindowPortRecord* record = RecordOf(window);
    // Both the plain kind and the last plain kind are tried, so that a slip at the end of the
    // range shows.
    for (int16_t kind : {kWindowKindPlain, kLastPlainWindowKind}) {
        SCOPED_TRACE(kind);
        record->kind = kind;
        EXPECT_EQ(ObjectOfWindow(record), nullptr);
    }
    record->kind = kWindowKindHosted;
    EXPECT_EQ(ObjectOfWindow(record), window);
    // The true kind is put back so that the window is torn down as the object window it is.
    record->kind = kWindowKindObject;
}

// The answer 1 means closed, and closed here means hidden: the record is still readable and the
// object still live, so the window could be shown again.
TEST_F(Closing, WithoutAProcedureClosingHidesTheWindowAndKeepsTheObject) {
    EXPECT_EQ(Send(window, msgClose), 1);
    EXPECT_FALSE(IsWindowVisible(RecordOf(window)->frameWindow));
    EXPECT_EQ(Send(window, msgGetVisible), 0);
    EXPECT_TRUE(IsLiveWindowObject(window));
}

TEST_F(Closing, TheProcedureIsAskedWithTheObjectAndItsData) {
    // The procedure travels as an integer argument, with a second value that is handed back
    // unchanged at each call. The value 77 is arbitrary and only has to be recognisable.
    Send(window, msgSetCloseProcedure, reinterpret_cast<intptr_t>(&RecordClosing), 77);
    WindowCloseProcedure procedure = nullptr;
    intptr_t data = 0;
    // One message fills both the procedure and its data through pointers.
    Send(window, msgGetCloseProcedure, &procedure, &data);
    EXPECT_EQ(procedure, &RecordClosing);
    EXPECT_EQ(data, 77);
    EXPECT_EQ(Send(window, msgClose), 1);
    ASSERT_EQ(gClosings.size(), 1u);
    EXPECT_EQ(gClosings[0].first, window);
    EXPECT_EQ(gClosings[0].second, 77);
    EXPECT_FALSE(IsWindowVisible(RecordOf(window)->frameWindow));
}

// A refusal has two effects: the window stays up, and a stop already asked of the main loop is
// withdrawn. The stop is therefore set before closing, or the check on the loop would prove
// nothing.
TEST_F(Closing, AProcedureThatRefusesKeepsTheWindowShownAndTheMainLoopRunning) {
    gClosingAnswer = 0;
    Send(window, msgSetCloseProcedure, reinterpret_cast<intptr_t>(&RecordClosing), 0);
    StopMainLoop();
    EXPECT_EQ(Send(window, msgClose), 0);
    EXPECT_FALSE(IsMainLoopStopped());
    EXPECT_TRUE(IsWindowVisible(RecordOf(window)->frameWindow));
    EXPECT_EQ(Send(window, msgGetVisible), 1);
}

// A card window comes complete from NewCardWindow: its record, its offscreen world, its close
// procedure and a card frame as content view are there without msgCreateWindow being sent. Only
// showing it is left to msgOpen.
TEST_F(WindowObjects, ANewCardWindowDrawsOffscreenAndShowsACardFrame) {
    ObjectHandle window = Keep(NewCardWindow(0, 0));
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(IsKindOf(window, kCardWindowClassCode));
    WindowPortRecord* record = RecordOf(window);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(ObjectOfWindow(record), window);
    EXPECT_EQ(TitleOf(record), "WindowCard");
    EXPECT_EQ(Send(window, msgGetVisible), 0);
    Handle world = nullptr;
    Send(window, msgGetOffscreenWorld, &world);
    EXPECT_NE(world, nullptr);
    WindowCloseProcedure procedure = nullptr;
    // Starts at -1 so that the 0 expected below must have been written by the message.
    intptr_t data = -1;
    Send(window, msgGetCloseProcedure, &procedure, &data);
    EXPECT_EQ(procedure, &CardWindowCloseProc);
    EXPECT_EQ(data, 0);
    EXPECT_EQ(Send(window, msgGetNextHandler), reinterpret_cast<intptr_t>(ApplicationObject()));
    auto frame = reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView));
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(IsKindOf(frame, kCardFrameClassCode));
    // The frame is tied to its window three ways, as owner, as next handler and as the window it
    // reports. Messages the frame passes on thus go to the window and then to the application.
    EXPECT_EQ(Send(frame, msgGetOwner), reinterpret_cast<intptr_t>(window));
    EXPECT_EQ(Send(frame, msgGetNextHandler), reinterpret_cast<intptr_t>(window));
    EXPECT_EQ(Send(frame, msgGetWindow), reinterpret_cast<intptr_t>(window));
    EXPECT_EQ(Send(window, msgGetWindowType), kWindowTypeTitleBar);
}

TEST_F(WindowObjects, TheFlagsChooseADialogCardAndTheWindowType) {
    // The dialog flag picks the class, with its own title and close procedure, and the typed flag
    // makes the first argument count as the window type. Both are given here, so the type read
    // back is 4.
    ObjectHandle dialog = Keep(NewCardWindow(4, kNewCardWindowDialog | kNewCardWindowTyped));
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(IsKindOf(dialog, kDialogCardClassCode));
    EXPECT_EQ(TitleOf(RecordOf(dialog)), "DialogCard");
    EXPECT_EQ(Send(dialog, msgGetWindowType), 4);
    WindowCloseProcedure procedure = nullptr;
    intptr_t data = 0;
    Send(dialog, msgGetCloseProcedure, &procedure, &data);
    EXPECT_EQ(procedure, &DialogCardCloseProc);
    // Without the typed flag the type stays the class's.
    ObjectHandle untyped = Keep(NewCardWindow(4, 0));
    EXPECT_EQ(Send(untyped, msgGetWindowType), kWindowTypeTitleBar);
}

// Puts an open card window on the scene with a current card and links it behind the application in
// the handler chain. A close then has something to undo at each point: the card, the chain and the
// visible window.
class CardClosing : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        window = Keep(NewCardWindow(0, 0));
        Send(window, msgOpen);
        card = Make(kTestViewClassCode);
        // These two numbers identify the card in the close calls, where the tests look for them as
        // the place being left.
        HeaderOf(card)->id = 4321;
        HeaderOf(card)->stackNumber = 3;
        Scene().card = card;
        Scene().cardWindow = window;
        // The link is made here so that a successful close can be seen to remove it and a refused
        // one to leave it.
        Send(ApplicationObject(), msgSetNextHandler, window);
    }
    ObjectHandle window = nullptr;
    ObjectHandle card = nullptr;
};

// Each level answered is sent next, while it is 0 or above.
TEST_F(CardClosing, TheCloseMessagesGoLevelByLevelThenNoCardIsCurrentAndPartsArePurged) {
    // The first call is for the card level. Its answer 1 brings the background level, the answer 0
    // brings the stack level, and kCloseNothingLeft ends the round, which makes three calls.
    Scene().closeAnswers = {1, 0, kCloseNothingLeft};
    EXPECT_EQ(Send(window, msgClose), 1);
    ASSERT_EQ(Scene().closeCalls.size(), 3u);
    const int16_t levels[] = {kCloseCardLevel, kCloseBackgroundLevel, kCloseStackLevel};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const DocumentScene::CloseCall& call = Scene().closeCalls[i];
        EXPECT_EQ(call.level, levels[i]);
        EXPECT_EQ(call.from.cardId, 4321);
        EXPECT_EQ(call.from.stackNumber, 3);
        // The destination is no card at all: zero ids and the number that stands for no stack.
        EXPECT_EQ(call.to.cardId, 0);
        EXPECT_EQ(call.to.backgroundId, 0);
        EXPECT_EQ(call.to.stackNumber, kNoStackNumber);
    }
    // A successful close saves everything once, however many levels were sent.
    EXPECT_EQ(Application().saveAllCount, 1);
    // The order matters: the card is left first and the parts and stacks are purged after it, so
    // nothing is purged while its card is still current.
    EXPECT_EQ(Scene().steps, (std::vector<std::string>{"go 4 none", "purge parts 1", "purge stacks 1"}));
    EXPECT_EQ(Send(ApplicationObject(), msgGetNextHandler), 0);
    EXPECT_FALSE(IsWindowVisible(RecordOf(window)->frameWindow));
}

TEST_F(CardClosing, APartThatRefusesKeepsTheWindowAndTheCard) {
    // The very first answer refuses, so no further level is sent.
    Scene().closeAnswers = {kCloseRefused};
    StopMainLoop();
    EXPECT_EQ(Send(window, msgClose), 0);
    EXPECT_EQ(Scene().closeCalls.size(), 1u);
    EXPECT_FALSE(IsMainLoopStopped());
    EXPECT_TRUE(IsWindowVisible(RecordOf(window)->frameWindow));
    // The refusal has to come before any lasting change: no step taken, nothing saved, and the
    // handler chain as it was.
    EXPECT_TRUE(Scene().steps.empty());
    EXPECT_EQ(Application().saveAllCount, 0);
    EXPECT_EQ(Send(ApplicationObject(), msgGetNextHandler), reinterpret_cast<intptr_t>(window));
}

TEST_F(CardClosing, LockedMessagesCloseTheWindowAsNothingToClose) {
    Scene().closeAnswers = {kCloseMessagesLocked};
    // Calling the procedure directly tests its own answer, apart from the hiding that msgClose
    // adds. Locked messages end the round after one call, yet the three steps of an ordinary close
    // still follow.
    EXPECT_EQ(CardWindowCloseProc(window, 0), 1);
    EXPECT_EQ(Scene().closeCalls.size(), 1u);
    EXPECT_EQ(Scene().steps.size(), 3u);
}

TEST_F(CardClosing, AServiceThatAnswersTheSameLevelIsNotAskedForever) {
    // The card level is 2, so the first answer names the level just sent. Taking it as the next
    // level would repeat the same call, so the round ends after one and the close still goes
    // through.
    Scene().closeAnswers = {2, 2, 2};
    EXPECT_EQ(CardWindowCloseProc(window, 0), 1);
    EXPECT_EQ(Scene().closeCalls.size(), 1u);
}

// The answer 0 keeps the dialog visible, but the closing has done part of its work by then: the
// card is left and the application's next handler is cleared. Unlike a card window, it sends no
// close messages and purges nothing.
TEST_F(WindowObjects, ClosingADialogCardAlwaysRefusesAfterLeavingItsCard) {
    ObjectHandle dialog = Keep(NewCardWindow(0, kNewCardWindowDialog));
    Send(dialog, msgOpen);
    Send(ApplicationObject(), msgSetNextHandler, dialog);
    EXPECT_EQ(Send(dialog, msgClose), 0);
    EXPECT_EQ(Scene().steps, (std::vector<std::string>{"go 4 none"}));
    EXPECT_EQ(Send(ApplicationObject(), msgGetNextHandler), 0);
    EXPECT_TRUE(IsWindowVisible(RecordOf(dialog)->frameWindow));
    EXPECT_TRUE(Scene().closeCalls.empty());
}

// At most one window object is active. Activating the second deactivates the first without a
// message from the test, and the active object becomes null both when it is disposed and when it
// is deactivated, so it can't point at a dead object.
TEST_F(WindowObjects, ActivatingOneWindowObjectDeactivatesTheOther) {
    ObjectHandle first = Make(kWindowObjectClassCode);
    ObjectHandle second = Make(kWindowObjectClassCode);
    Send(first, msgActivate, 1);
    EXPECT_EQ(ActiveWindowObject(), first);
    Send(second, msgActivate, 1);
    EXPECT_EQ(ActiveWindowObject(), second);
    EXPECT_EQ(Send(first, msgIsActive), 0);
    Send(second, msgDispose);
    EXPECT_EQ(ActiveWindowObject(), nullptr);
    Send(first, msgActivate, 1);
    Send(first, msgActivate, 0);
    EXPECT_EQ(ActiveWindowObject(), nullptr);
}

// A dialog card is modal while active: the frame window is disabled and the
// arrow keys move the caret.
TEST_F(WindowObjects, AnActiveDialogCardDisablesTheFrameWindowAndTurnsTextArrowsOn) {
    ObjectHandle dialog = Keep(NewCardWindow(0, kNewCardWindowDialog));
    // Begins with the setting off, so that activation has to turn it on and deactivation has to
    // turn it off again.
    Application().textArrows = 0;
    Send(dialog, msgActivate, 1);
    EXPECT_FALSE(IsWindowEnabled(frameWindow->frameWindow));
    EXPECT_TRUE(IsWindowEnabled(RecordOf(dialog)->frameWindow));
    EXPECT_EQ(Application().textArrows, 1);
    // A second activation in a row must not set the arrows again. Saving the setting anew at that
    // point would store the dialog's own 1 and lose the 0 to be given back.
    Send(dialog, msgActivate, 1);
    EXPECT_EQ(Application().textArrowsSet.size(), 1u);
    Send(dialog, msgActivate, 0);
    // The two windows trade places: the frame window takes input again and the dialog's window
    // stops taking it.
    EXPECT_TRUE(IsWindowEnabled(frameWindow->frameWindow));
    EXPECT_FALSE(IsWindowEnabled(RecordOf(dialog)->frameWindow));
    EXPECT_EQ(Application().textArrows, 0);
    // Already on, textarrows is left alone and given back as it was.
    Application().textArrows = 1;
    Application().textArrowsSet.clear();
    Send(dialog, msgActivate, 1);
    Send(dialog, msgActivate, 0);
    EXPECT_EQ(Application().textArrowsSet, (std::vector<intptr_t>{1}));
}

// A window object class of the test's own whose rectangle is a test's and
// whose moves and sizes are logged, so that the geometry messages are seen
// apart from the platform's windows.
CoordRect gTestRect{};
// Stands in for the inherited msgGetRect, so the rectangle that the inherited geometry code reads
// is whatever the test last stored.
QRV_METHOD(AnswerTestRect) {
    *reinterpret_cast<CoordRect*>(a1) = gTestRect;
    return 0;
}
// Logs the message without passing it on, so no platform window moves or changes size.
QRV_METHOD(LogRectMessage) {
    Heard heard{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, a4}, {}, {}};
    // Only msgSetRect carries a rectangle pointer in a1; the other messages carry plain numbers
    // there. The rectangle is copied at once, since the pointer need not outlast the call.
    if (selector == msgSetRect) heard.rect = *reinterpret_cast<const CoordRect*>(a1);
    HeardLog().push_back(heard);
    return 0;
}
// Logs and then goes on to the document window class's own method, so the window still behaves as
// usual.
QRV_METHOD(LogAndMoveOn) {
    HeardLog().push_back({static_cast<ObjectHandle>(receiver), selector, {a1, a2, 0, 0}, {}, {}});
    // The method is looked up by the parent's class code. Looking it up in the receiver's own
    // class would find this method again and recurse without end.
    return MethodOfClassId(0, kDocumentWindowClassCode, selector)(receiver, selector, a1, a2, 0, 0, 0, 0, 0, 0);
}

// Makes a window object of the test class TGEO, in which reading the rectangle, moving and sizing
// are replaced while the other geometry messages stay inherited. The inherited code is what runs,
// and its outgoing messages are what the log shows. No platform window is created.
class Geometry : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        ClassRecord* record = CreateClass(FourCharCode("TGEO"), kWindowObjectClassCode, sizeof(WindowClassRecord), 4,
                                          sizeof(WindowObject));
        ASSERT_NE(record, nullptr);
        AddMethod(record, msgGetRect, AnswerTestRect);
        AddMethod(record, msgMoveWindow, LogRectMessage);
        AddMethod(record, msgMoveWindowTo, LogRectMessage);
        AddMethod(record, msgSetWindowSize, LogRectMessage);
        window = Make(FourCharCode("TGEO"));
        // Sides of 11 and 21, both odd, so that the rounding of the centre shows.
        gTestRect = CoordRect{10, 10, 21, 31};
    }
    ObjectHandle window = nullptr;
};

TEST_F(Geometry, SettingTheRectangleMovesAndSizesTheWindowWithinItsMaximum) {
    // Selector argument 0 sets the maximum, here 150 wide and 60 high.
    Send(window, msgSetSizeLimits, 0, 150, 60);
    // Rectangles run top, left, bottom, right, so this one is 200 high and 400 wide and exceeds
    // the maximum both ways.
    CoordRect large{30, 20, 230, 420};
    Send(window, msgSetRect, &large);
    CoordRect placed{5, 6, 25, 46};
    Send(window, msgPlaceWindow, &placed);
    struct Row {
        Selector selector;
        intptr_t first;
        intptr_t second;
    };
    // The messages take the horizontal value first. The large rectangle gives a move to 20, 30 and
    // a size cut from 400 by 200 down to 150 by 60. The placed one, 40 wide and 20 high, fits and
    // goes through whole, but is sent with msgMoveWindowTo.
    const Row rows[] = {{msgMoveWindow, 20, 30}, {msgSetWindowSize, 150, 60}, {msgMoveWindowTo, 6, 5},
                        {msgSetWindowSize, 40, 20}};
    ASSERT_EQ(HeardLog().size(), std::size(rows));
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HeardLog()[i].selector, rows[i].selector);
        EXPECT_EQ(HeardLog()[i].args[0], rows[i].first);
        EXPECT_EQ(HeardLog()[i].args[1], rows[i].second);
    }
}

TEST_F(Geometry, TheLocationIsTheCentreAndSettingItMovesTheRectangleThere) {
    CoordPoint centre{};
    Send(window, msgGetLoc, &centre);
    // The sums are 10 + 21 = 31 and 10 + 31 = 41, halved to 15 and 20.
    EXPECT_EQ(centre.v, 15);
    EXPECT_EQ(centre.h, 20);
    // Now the sums are -31 and -41. Division would cut them to -15 and -20, while the shift gives
    // -16 and -21.
    gTestRect = CoordRect{-21, -31, -10, -10};
    Send(window, msgGetLoc, &centre);
    EXPECT_EQ(centre.v, -16);  // arithmetic shifts round down
    EXPECT_EQ(centre.h, -21);
    gTestRect = CoordRect{10, 10, 21, 31};
    ClassRecord* record = LookUpClass(FourCharCode("TGEO"));
    // Replaced only in this test, because the test above needs the inherited msgSetRect to run.
    AddMethod(record, msgSetRect, LogRectMessage);
    CoordPoint moved{100, 200};
    Send(window, msgSetLoc, &moved);
    ASSERT_EQ(HeardOf(msgSetRect).size(), 1u);
    // Moving the centre from 15, 20 to 100, 200 shifts the rectangle by 85 and 180. It keeps its
    // sides of 11 and 21, so setting a location doesn't resize the window.
    EXPECT_TRUE(RectsEqual(HeardOf(msgSetRect)[0].rect, (CoordRect{95, 190, 106, 211})));
}

// A class derived from the document window logs msgWindowMoved and still passes it on, so real
// windows are sized while the messages are counted.
TEST_F(WindowObjects, SizingToTheCurrentSizeSendsNoMove) {
    ClassRecord* record = CreateClass(FourCharCode("TWIN"), kDocumentWindowClassCode, sizeof(WindowClassRecord), 2,
                                      sizeof(DocumentWindowObject));
    ASSERT_NE(record, nullptr);
    AddMethod(record, msgWindowMoved, LogAndMoveOn);
    ObjectHandle logged = Make(FourCharCode("TWIN"));
    Send(logged, msgCreateWindow);
    // A reference into the live record: it follows the port when the window is sized later.
    const CoordRect& port = RecordOf(logged)->port.portRect;
    Send(logged, msgSetWindowSize, port.right - port.left, port.bottom - port.top);
    EXPECT_TRUE(HeardOf(msgWindowMoved).empty());
    Send(logged, msgSetWindowSize, 120, 90);
    // Once from the window procedure as the platform sizes the window, once
    // from msgSetWindowSize itself.
    ASSERT_EQ(HeardOf(msgWindowMoved).size(), 2u);
    for (const auto& heard : HeardOf(msgWindowMoved)) {
        EXPECT_EQ(heard.args[0], 120);
        EXPECT_EQ(heard.args[1], 90);
    }
    // The size asked for is that of the client area, without the borders of the outer window.
    RECT client;
    GetClientRect(RecordOf(logged)->clientWindow, &client);
    EXPECT_EQ(client.right, 120);
    EXPECT_EQ(client.bottom, 90);
}

// The window's outer frame goes where its right edge meets the screen's.
TEST_F(WindowObjects, ADialogCardSizedBeyondTheScreensRightEdgeMovesLeft) {
    ObjectHandle dialog = Keep(NewCardWindow(0, kNewCardWindowDialog));
    // With the left edge at 300 and a width 200 short of the screen's right edge, the window would
    // run 100 pixels past it. It has to move to 200, whatever the width of the screen.
    MoveWindowPort(RecordOf(dialog), 300, 20, false);
    CoordRect screen{};
    GetScreenRect(&screen);
    const int16_t width = static_cast<int16_t>(screen.right - 200);
    Send(dialog, msgSetWindowSize, width, 100);
    RECT outer;
    GetWindowRect(RecordOf(dialog)->frameWindow, &outer);
    EXPECT_EQ(outer.left, screen.right - width);
    RECT client;
    GetClientRect(RecordOf(dialog)->clientWindow, &client);
    EXPECT_EQ(client.right, width);
    EXPECT_EQ(client.bottom, 100);
}

// Checks the centring by numbers alone: the offset, the content rectangle and the translation of a
// point, with the setting on and then off.
TEST_F(WindowObjects, WithCenteredWindowTheContentSitsInTheMiddleOfTheWindow) {
    ObjectHandle window = Keep(NewCardWindow(0, 0));
    ObjectHandle card = Make(kTestViewClassCode);
    // The card is 200 high and 300 wide in a window 400 high and 500 wide, which leaves 100 on
    // each side: (400 - 200) / 2 down and (500 - 300) / 2 across.
    CoordRect cardRect{0, 0, 200, 300};
    Send(card, msgSetRect, &cardRect);
    Scene().card = card;
    Application().centeredWindow = 1;
    SizeWindowPort(RecordOf(window), 500, 400);
    // The window procedure fits the port to the new client area.
    FitPortToClient(RecordOf(window));
    // This message is what works out the offset, from the size and the setting as they are at that
    // moment. Changing the setting alone moves nothing, so the message is sent again further down.
    Send(window, msgWindowMoved, 500, 400);
    CoordRect content{};
    Send(reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView)), msgGetRect, &content);
    // Centring leaves the content's own rectangle at 0, 0; only the window's offset carries the
    // shift.
    EXPECT_TRUE(RectsEqual(content, cardRect));
    CoordPoint offset{};
    Send(window, msgGetContentOffset, &offset);
    EXPECT_EQ(offset.v, 100);
    EXPECT_EQ(offset.h, 100);
    // From window to content coordinates the offset is taken away: 150 - 100 = 50 both ways.
    CoordPoint point{150, 150};
    Send(window, msgPointToContent, &point);
    EXPECT_EQ(point.v, 50);
    EXPECT_EQ(point.h, 50);
    Application().centeredWindow = 0;
    Send(window, msgWindowMoved, 500, 400);
    Send(window, msgGetContentOffset, &offset);
    EXPECT_EQ(offset.v, 0);
    EXPECT_EQ(offset.h, 0);
}

// A window colour that the bands show apart from white, black and the red
// the window is filled with first.
constexpr int16_t kGoldenWindowColor = 7;

// 'TPAT', a view that paints itself white with a black frame round its
// bounds and a black 4 x 4 square in its top-left corner: drawn anywhere but
// at its place, or cut, it shows.
constexpr uint32_t kPatternViewClassCode = FourCharCode("TPAT");
// Shared by the drawing and the expected picture, so the two can't drift apart.
constexpr int16_t kPatternCorner = 4;

// The white goes down first, since it covers the whole bounds and would wipe out the frame and the
// corner. The colours are reset at the end so that later drawing doesn't inherit black.
QRV_METHOD(PatternViewDraw) {
    CoordRect bounds{};
    Send(static_cast<ObjectHandle>(receiver), msgGetRect, &bounds);
    SetForeColor(kPortWhite);
    RectPaint(&bounds);
    SetForeColor(kPortBlack);
    RectFrame(&bounds);
    CoordRect corner{bounds.top, bounds.left, static_cast<int16_t>(bounds.top + kPatternCorner),
                     static_cast<int16_t>(bounds.left + kPatternCorner)};
    RectPaint(&corner);
    ResetColors();
    return 0;
}

// What the pattern card at offset in a window of the size looks like, the
// bands around it light grey.
std::string CentredPattern(int16_t width, int16_t height, CoordPoint offset, CoordRect card) {
    // Each window pixel is turned into a card pixel by taking the offset away. With the offset 20,
    // 20, pixel 20, 20 is card pixel 0, 0 and black, 25, 25 is card pixel 5, 5 and white, and
    // anything in column 19 lies at -1 and belongs to the band.
    const int cardHeight = card.bottom - card.top;
    const int cardWidth = card.right - card.left;
    std::string picture;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int v = y - offset.v;
            const int h = x - offset.h;
            char c = 'l';
            if (v >= 0 && h >= 0 && v < cardHeight && h < cardWidth) {
                // The frame is one pixel thick and lies inside the card, so its last row and
                // column are one less than the sides.
                const bool isEdge = v == 0 || h == 0 || v == cardHeight - 1 || h == cardWidth - 1;
                const bool isCorner = v < kPatternCorner && h < kPatternCorner;
                c = isEdge || isCorner ? '#' : '.';
            }
            picture += c;
        }
        picture += '\n';
    }
    return picture;
}

// With centeredwindow on, the card is drawn whole at the content offset, the
// bands lie around it and a click on its top-left pixel reaches it at 0, 0;
// whether the window draws straight or through its offscreen world.
TEST_F(WindowObjects, WithCenteredWindowTheCardIsDrawnAndHitAtItsOffset) {
    ClassRecord* patternClass =
        CreateClass(kPatternViewClassCode, kTestViewClassCode, sizeof(ClassRecord), 4, sizeof(RectViewObject));
    ASSERT_NE(patternClass, nullptr);
    // Only the drawing is replaced; the test view's handling of the mouse is inherited and still
    // logs the presses.
    AddMethod(patternClass, msgDraw, PatternViewDraw);
    // Both ways of drawing must give the same pixels, so the same expectations serve both passes,
    // each with a fresh window and card.
    for (bool isOffscreen : {true, false}) {
        SCOPED_TRACE(isOffscreen ? "offscreen" : "direct");
        ObjectHandle window = Keep(NewCardWindow(0, 0));
        Send(window, msgSetOffscreen, isOffscreen ? 1 : 0);
        ObjectHandle card = Make(kPatternViewClassCode);
        const CoordRect cardRect{0, 0, 24, 40};
        // The message takes a pointer that isn't const, so it gets a copy and cardRect stays the
        // reference for the checks.
        CoordRect given = cardRect;
        Send(card, msgSetRect, &given);
        Scene().card = card;
        auto frame = reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView));
        // The card is made the frame's active view as well as the scene's card before anything is
        // laid out or drawn.
        Send(frame, msgSetActiveView, card, 1);
        Application().centeredWindow = 1;
        Application().windowColor = kGoldenWindowColor;
        WindowPortRecord* record = RecordOf(window);
        constexpr int16_t kWidth = 80;
        constexpr int16_t kHeight = 64;
        // The window is sized, its port fitted and msgWindowMoved sent in this order, because the
        // centring reads the new size.
        SizeWindowPort(record, kWidth, kHeight);
        FitPortToClient(record);
        Send(window, msgWindowMoved, kWidth, kHeight);
        Send(window, msgOpen);
        CoordPoint offset{};
        Send(window, msgGetContentOffset, &offset);
        // (64 - 24) / 2 = 20 down and (80 - 40) / 2 = 20 across. The pictures below are built from
        // this offset, so the test stops here if it is wrong.
        ASSERT_EQ(offset.v, 20);
        ASSERT_EQ(offset.h, 20);

        // Red belongs to neither the card nor the bands, so any pixel the update misses shows as
        // r.
        Fill(record, RGB(255, 0, 0));
        CoordRect whole{0, 0, kHeight, kWidth};
        Send(window, msgUpdateWithRect, &whole);
        EXPECT_EQ(Picture(record, kWidth, kHeight), CentredPattern(kWidth, kHeight, offset, cardRect));

        // A part of the card redrawn alone lands at its place too.
        Fill(record, RGB(255, 0, 0));
        // Given in content coordinates: rows and columns 0 to 3 of the card, which are 20 to 23 of
        // the window.
        CoordRect corner{0, 0, kPatternCorner, kPatternCorner};
        Send(window, msgRedrawArea, &corner, 0);
        const CoordRect shownCorner{offset.v, offset.h, static_cast<int16_t>(offset.v + kPatternCorner),
                                    static_cast<int16_t>(offset.h + kPatternCorner)};
        EXPECT_EQ(PictureOf(record, shownCorner), "####\n####\n####\n####\n");
        // Nothing of it lands at the window's own top left.
        std::string red;
        // The area up and left of the card, 20 by 20, must still be red. A redraw that forgot the
        // offset would leave its black square here.
        for (int row = 0; row < offset.v; ++row) red += std::string(static_cast<size_t>(offset.h), 'r') + "\n";
        EXPECT_EQ(PictureOf(record, CoordRect{0, 0, offset.v, offset.h}), red);

        HeardLog().clear();
        // The card's two opposite corner pixels. In the window these are 20, 20 and 43, 59, and
        // they must arrive as 0, 0 and 23, 39, so that neither end of the card is off by one.
        const CoordPoint hits[] = {offset,
                                   {static_cast<int16_t>(offset.v + cardRect.bottom - 1),
                                    static_cast<int16_t>(offset.h + cardRect.right - 1)}};
        for (CoordPoint hit : hits) Send(window, msgMouseDown, &hit, 0, 0, 1);
        const std::vector<Heard> downs = HeardOf(msgMouseDown);
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_EQ(downs[0].receiver, card);
        EXPECT_EQ(downs[0].point.v, 0);
        EXPECT_EQ(downs[0].point.h, 0);
        EXPECT_EQ(downs[1].point.v, cardRect.bottom - 1);
        EXPECT_EQ(downs[1].point.h, cardRect.right - 1);
        // The next pass makes its own window and card, so the scene must not keep pointing at this
        // one.
        Scene().card = nullptr;
    }
    Application().centeredWindow = 0;
    Application().windowColor = 0;
}

// The card window centred over the frame window, larger than its card, with
// centeredwindow on: the card (the test view paints black) sits whole in the
// middle and the bands around it take the window colour.
TEST_F(WindowObjects, TheCentredCardWindowWithItsMarginBandsLooksAsItShould) {
    // The frame window takes the screen, as the player's does.
    PlaceWindow(frameWindow->frameWindow, HWND_TOP, 0, 0, 640, 480, kPlaceMove | kPlaceSize);
    ObjectHandle window = Keep(NewCardWindow(0, 0));
    ObjectHandle card = Make(kTestViewClassCode);
    // 150 high and 200 wide in a window 250 high and 300 wide, which leaves a band of 50 on every
    // side.
    CoordRect cardRect{0, 0, 150, 200};
    Send(card, msgSetRect, &cardRect);
    Scene().card = card;
    ObjectHandle frame = reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView));
    Send(frame, msgSetActiveView, card, 1);
    Application().windowColor = kGoldenWindowColor;
    Application().centeredWindow = 1;
    WindowPortRecord* record = RecordOf(window);
    SizeWindowPort(record, 300, 250);
    FitPortToClient(record);
    Send(window, msgWindowMoved, 300, 250);
    // The image is taken of the whole screen, so the window's place counts as much as its content.
    // It is centred after sizing, since the position depends on the size.
    CenterWindowOver(record->frameWindow, frameWindow->frameWindow);
    Send(window, msgOpen);
    // Any part the update leaves out would stay red in the image.
    Fill(record, RGB(255, 0, 0));
    CoordRect whole{0, 0, 250, 300};
    Send(window, msgUpdateWithRect, &whole);
    CoordPoint offset{};
    Send(window, msgGetContentOffset, &offset);
    EXPECT_EQ(offset.v, 50);
    EXPECT_EQ(offset.h, 50);
    // The two offsets are checked as numbers first, which tells a layout error from a drawing
    // error when the image differs.
    ExpectGoldenImage("tests/shell/golden", "CentredCardWindowWithMarginBands",
                      backend::ScreenToRgb(GdiBackend().Screen()));
    Application().centeredWindow = 0;
    Application().windowColor = 0;
}

// With both of the card frame's bars shown, the square between them is the
// size box, painted white; the rest of the window is left as it was.
TEST_F(WindowObjects, TheSizeBoxUnderBothBarsIsPaintedWhite) {
    ObjectHandle window = Keep(NewCardWindow(0, 0));
    ObjectHandle card = Make(kTestViewClassCode);
    // Far larger than the 200 by 150 window in both directions, so that the frame needs both of
    // its bars.
    CoordRect cardRect{0, 0, 600, 800};
    Send(card, msgSetRect, &cardRect);
    Scene().card = card;
    auto frame = reinterpret_cast<ObjectHandle>(Send(window, msgGetContentView));
    Scene().cardFrame = frame;
    WindowPortRecord* record = RecordOf(window);
    SizeWindowPort(record, 200, 150);
    FitPortToClient(record);
    Send(window, msgWindowMoved, 200, 150);
    Send(frame, msgSetActiveView, card, 1);
    // The bars depend on the active view and on the window's size, so the changes are posted only
    // after both are set.
    PostAllChanges(frame);
    // Without both bars there is no square between them, and the checks below would have nothing
    // to look at.
    ASSERT_TRUE(FrameHasBothScrollBars(frame));
    Send(window, msgOpen);
    Fill(record, RGB(255, 0, 0));
    CoordRect box{};
    // The box is asked of the code, not written down here, so the test doesn't depend on the width
    // of a bar.
    GetSizeBoxRect(window, &box);
    ASSERT_FALSE(RectIsEmpty(box));
    Send(window, msgSetSizeBox, 1);
    const std::string white(static_cast<size_t>(box.right - box.left), '.');
    std::string expected;
    for (int row = box.top; row < box.bottom; ++row) expected += white + "\n";
    EXPECT_EQ(PictureOf(record, box), expected);
    // Just outside the box, up and left, the red stays.
    CoordRect outside{static_cast<int16_t>(box.top - 1), static_cast<int16_t>(box.left - 1), box.top, box.left};
    // A single pixel diagonally off the top-left corner of the box, enough to catch white that
    // spills out that way.
    EXPECT_EQ(PictureOf(record, outside), "r\n");
    // The scene must not go on naming a frame that ends with this test's window.
    Scene().cardFrame = nullptr;
}

TEST_F(WindowObjects, ADocumentWindowPassesTheMouseToItsContentInContentCoordinates) {
    ObjectHandle content = nullptr;
    ObjectHandle window = MakeDocumentWindow(&content);
    CoordPoint offset{10, 20};
    // The offset 10, 20 is taken from each point: 30, 50 becomes 20, 30, then 21, 31 and 22, 32.
    // Each message carries a different point, so that a stale one would show.
    Send(window, msgSetContentOffset, &offset);
    CoordPoint point{30, 50};
    Send(window, msgMouseDown, &point, 0, 0, 1);
    point = CoordPoint{31, 51};
    Send(window, msgMouseStillDown, &point, 0, 0);
    point = CoordPoint{32, 52};
    Send(window, msgMouseUp, &point, 0, 0);
    const Selector order[] = {msgMouseDown, msgMouseStillDown, msgMouseUp};
    const CoordPoint expected[] = {{20, 30}, {21, 31}, {22, 32}};
    std::vector<Heard> mouse;
    // The log is filtered by hand because HeardOf takes one selector at a time, which would lose
    // the order between press, hold and release.
    for (const Heard& heard : HeardLog()) {
        if (heard.selector == msgMouseDown || heard.selector == msgMouseStillDown || heard.selector == msgMouseUp) {
            mouse.push_back(heard);
        }
    }
    ASSERT_EQ(mouse.size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mouse[i].receiver, content);
        EXPECT_EQ(mouse[i].selector, order[i]);
        EXPECT_EQ(mouse[i].point.v, expected[i].v);
        EXPECT_EQ(mouse[i].point.h, expected[i].h);
    }
    // After the mouse messages the content is the window's target.
    EXPECT_EQ(Send(window, msgGetTarget), reinterpret_cast<intptr_t>(content));
}

// The window owns its content: one msgDispose to the window ends both objects and the platform
// window, so the content must not be disposed separately.
TEST_F(WindowObjects, DisposingADocumentWindowDisposesItsContent) {
    ObjectHandle content = nullptr;
    ObjectHandle window = MakeDocumentWindow(&content);
    HWND platformWindow = RecordOf(window)->frameWindow;
    Send(window, msgDispose);
    EXPECT_FALSE(IsLiveObject(content));
    EXPECT_FALSE(IsWindow(platformWindow));
}

}  // namespace
}  // namespace window_test
