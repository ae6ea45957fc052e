// tests/shell/dialogs/dialog_card_loop_test.cpp: a dialog card's nested loop serves
// events until Escape, the card's dismissal or the player's stop, puts its
// flag back (also after a failure), and keeps pointer events and activations
// of other windows from their receivers.
#include "platform/user/user_internal.h"
#include "tests/shell/events/dispatch_fixture.h"

namespace shell_test {
namespace {

// valueA of an object message to the dialog card: what its handler does.
constexpr int16_t kDismiss = 1;
constexpr int16_t kRaise = 2;
constexpr int16_t kFailureCode = 7;

// The card window that the installed service reports. It is read at each call, so a test can point
// it at another window without installing the services again.
ObjectHandle gCardWindow = nullptr;

// Method of the dialog card class for object messages; the first argument carries the event's
// valueA. The message is logged before it is acted on, because a raised failure leaves the method
// at once.
QRV_METHOD(DialogCardObjectEvent) {
    ReceivedLog().push_back(Received{static_cast<ObjectHandle>(receiver), selector, {a1, a2, 0, 0}, {}, {}, nullptr,
                                     {}});
    if (a1 == kDismiss) EndDialogCardLoop();
    if (a1 == kRaise) RaiseFailure(kFailureCode);
    return 0;
}

// Fixture with two windows under one frame: a plain one and one of the dialog card class, which is
// reported as the current card window. Tests queue events built by the helpers, run the loop or
// its filter, and then look at the log, the active flag and what is left in the queue.
class DialogCardLoopTest : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ASSERT_NE(StartFrame(), nullptr);
        // The class must exist before a window can be made from its code. It derives from the
        // plain test window class and adds only the object message method, so the two windows
        // differ in class and not in layout.
        ClassRecord* cards = CreateClass(kDialogCardClassCode, kTestWindowClass, sizeof(ClassRecord), 24,
                                         sizeof(TestWindowObject));
        ASSERT_NE(cards, nullptr);
        AddMethod(cards, msgObjectEvent, DialogCardObjectEvent);
        end = NewHandler(kChainEndClass);
        SetTarget(end);
        other = MakeWindowObject(CoordRect{10, 10, 60, 110});
        gCardWindow = MakeWindowObject(CoordRect{80, 10, 160, 210}, kDialogCardClassCode);
        ASSERT_NE(other, nullptr);
        ASSERT_NE(gCardWindow, nullptr);
        StackServices services;
        services.currentCardWindow = [] { return gCardWindow; };
        InstallStackServices(services);
        // Making the windows leaves messages behind. Pumping first turns them into events and log
        // entries, and only then can the queue and the log be emptied; the other way round, the
        // tests would start with leftovers.
        PumpWaiting();
        TakeQueue();
        ReceivedLog().clear();
        SetDialogCardActive(0);
    }
    void TearDown() override {
        // The callback goes first, so nothing can ask for the card window once it is cleared and
        // the base class takes the windows down.
        InstallStackServices(StackServices{});
        gCardWindow = nullptr;
        SetDialogCardActive(0);
        DispatchTest::TearDown();
    }

    static QueuedEvent Pointer(int16_t type, ObjectHandle window) {
        QueuedEvent event{};
        event.type = type;
        event.mouse.window = window;
        event.mouse.clickCount = 1;
        return event;
    }
    static QueuedEvent Activate(ObjectHandle window) {
        QueuedEvent event{};
        event.type = kActivateEvent;
        event.window.window = window;
        event.window.flag = 1;
        return event;
    }
    static QueuedEvent ControlCharacter(uint8_t character) {
        QueuedEvent event{};
        event.type = kControlCharEvent;
        event.key.character = character;
        return event;
    }
    // Only the item tells the commands of a test apart; it arrives as the second argument of
    // msgMenuCommand.
    static QueuedEvent MenuCommand(int16_t item) {
        QueuedEvent event{};
        event.type = kMenuCommandEvent;
        event.menu.menuId = 2;
        event.menu.item = item;
        return event;
    }
    // The receiver is the card window at the time the event is built; a later change of
    // gCardWindow does not redirect it.
    static QueuedEvent ToCard(int16_t what) {
        QueuedEvent event{};
        event.type = kObjectMessageEvent;
        event.objectMessage.object = gCardWindow;
        event.objectMessage.valueA = what;
        return event;
    }

    ObjectHandle end = nullptr;
    ObjectHandle other = nullptr;
};

TEST_F(DialogCardLoopTest, TheFilterKeepsPointerEventsOfOtherWindowsAndTakesEscape) {
    struct Row {
        const char* name;
        QueuedEvent event;
        bool isDispatched;
        int beeps;
    };
    // True means the event goes on to its receiver. Of a click outside the card only the press
    // beeps, so holding and releasing the button add no further sound. Pointer moves and close
    // events of the other window are let through.
    const Row rows[] = {
        {"press in the card", Pointer(kMouseDownEvent, gCardWindow), true, 0},
        {"press elsewhere", Pointer(kMouseDownEvent, other), false, 1},
        {"still down elsewhere", Pointer(kMouseStillDownEvent, other), false, 0},
        {"still down in the card", Pointer(kMouseStillDownEvent, gCardWindow), true, 0},
        {"release elsewhere", Pointer(kMouseUpEvent, other), false, 0},
        {"release in the card", Pointer(kMouseUpEvent, gCardWindow), true, 0},
        {"activate elsewhere", Activate(other), false, 0},
        {"activate the card", Activate(gCardWindow), true, 0},
        {"return", ControlCharacter(13), true, 0},
        {"menu command", MenuCommand(1), true, 0},
        {"pointer moved elsewhere", Pointer(kPointerMovedEvent, other), true, 0},
        {"close elsewhere", Pointer(kCloseEvent, other), true, 0},
        {"null", QueuedEvent{}, true, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetDialogCardActive(1);
        // The count runs on across rows and tests, so only the difference says what this event
        // did.
        const int beepsBefore = user::BeepsSoFar();
        EXPECT_EQ(DialogCardEventFilter(row.event), row.isDispatched);
        EXPECT_EQ(user::BeepsSoFar() - beepsBefore, row.beeps);
        EXPECT_EQ(IsDialogCardActive(), 1);
    }
    // Escape stands apart from the rows because it is the one event here that clears the flag,
    // which the loop above expects to stay 1.
    SetDialogCardActive(1);
    EXPECT_FALSE(DialogCardEventFilter(ControlCharacter(kEscapeCharacter)));
    EXPECT_EQ(IsDialogCardActive(), 0);
}

TEST_F(DialogCardLoopTest, EveryEventPassesWhenTheCardWindowIsNoDialogCard) {
    // The plain window becomes the current card window. The flag alone does not make the filter
    // act: with it set, a press elsewhere, an activation and Escape all pass, without a beep and
    // with the flag still 1.
    gCardWindow = other;
    SetDialogCardActive(1);
    const int beepsBefore = user::BeepsSoFar();
    EXPECT_TRUE(DialogCardEventFilter(Pointer(kMouseDownEvent, end)));
    EXPECT_TRUE(DialogCardEventFilter(Activate(nullptr)));
    EXPECT_TRUE(DialogCardEventFilter(ControlCharacter(kEscapeCharacter)));
    EXPECT_EQ(user::BeepsSoFar(), beepsBefore);
    EXPECT_EQ(IsDialogCardActive(), 1);
}

TEST_F(DialogCardLoopTest, EscapeEndsTheLoopWithoutReachingTheCardsHandlers) {
    // The first command is dispatched, the press on the other window is dropped, Escape ends the
    // loop, and the second command must not be touched.
    EnqueueEvent(MenuCommand(1));
    EnqueueEvent(Pointer(kMouseDownEvent, other));
    EnqueueEvent(ControlCharacter(kEscapeCharacter));
    EnqueueEvent(MenuCommand(2));

    EXPECT_TRUE(DialogCardLoop());

    EXPECT_EQ(IsDialogCardActive(), 0);
    std::vector<Received> commands = ReceivedOf(msgMenuCommand);
    // Stops the test before commands[0] is read from an empty list.
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].args[1], 1);
    EXPECT_TRUE(ReceivedOf(msgControlKey).empty());
    EXPECT_TRUE(ReceivedOf(msgMouseDown).empty());
    // The event after Escape waits for the loop that runs next.
    int waitingCommands = 0;
    // Counts just the one command, since the queue may also hold events the test did not put
    // there.
    for (const QueuedEvent& event : TakeQueue()) {
        if (event.type == kMenuCommandEvent && event.menu.item == 2) ++waitingCommands;
    }
    EXPECT_EQ(waitingCommands, 1);
}

TEST_F(DialogCardLoopTest, DismissalEndsTheInnerLoopAndPutsTheOuterFlagBack) {
    // An outer dialog card's loop is running.
    SetDialogCardActive(1);
    EnqueueEvent(Pointer(kMouseDownEvent, gCardWindow));
    EnqueueEvent(ToCard(kDismiss));
    EnqueueEvent(MenuCommand(3));

    EXPECT_TRUE(DialogCardLoop());

    EXPECT_EQ(IsDialogCardActive(), 1);
    EXPECT_EQ(ReceivedOf(msgMouseDown).size(), 1u);
    EXPECT_EQ(ReceivedOf(msgObjectEvent).size(), 1u);
    // The command queued behind the dismissal is not dispatched, as the loop checks its flag
    // before serving another event.
    EXPECT_TRUE(ReceivedOf(msgMenuCommand).empty());
}

TEST_F(DialogCardLoopTest, TheQuitMessageEndsTheLoopAndTheMainLoop) {
    PostQuitMessage(0);
    EnqueueEvent(MenuCommand(1));

    EXPECT_TRUE(DialogCardLoop());

    EXPECT_TRUE(IsMainLoopStopped());
    EXPECT_EQ(IsDialogCardActive(), 0);
    // The stopped state is not undone by the loop itself and would carry over into whatever runs
    // next.
    ResumeMainLoop();
}

TEST_F(DialogCardLoopTest, AFailureInAHandlerPutsTheFlagBackAndReachesTheCaller) {
    EnqueueEvent(ToCard(kRaise));
    EnqueueEvent(MenuCommand(1));

    // RunProtected catches the failure and answers its code. The loop must therefore restore the
    // flag on its way out and still pass the failure on; if it swallowed it, the code would not be
    // 7.
    const int16_t code = RunProtected([] { DialogCardLoop(); });

    EXPECT_EQ(code, kFailureCode);
    EXPECT_EQ(IsDialogCardActive(), 0);
    EXPECT_TRUE(ReceivedOf(msgMenuCommand).empty());
}

}  // namespace
}  // namespace shell_test
