// tests/shell/events/event_fetch_test.cpp: fetching never waits; a queued event
// comes first; idle steps once a tick; the quit message stops the loop; the
// poll's phases after a press, under capture and at rest; activate events
// from front-window changes; the modal fetch leaves close events queued.
#include "platform/kernel/kernel.h"
#include "tests/shell/events/dispatch_fixture.h"

namespace shell_test {
namespace {

// Runs the fetch and the poll against one card window, with input fed by hand and a clock that
// moves only when told or waited on. SetUp settles the start: the window's messages are pumped,
// the front window is tracked once, and the queue is emptied of what that posted, so a test sees
// only its own events. Tests then either call FetchNextEvent, which chooses between queue,
// messages, idle steps and poll, or call PollPointer through PolledType to watch the poll alone.
// The order matters: TakeQueue must come after the pumping and tracking whose events it discards.
class EventFetch : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ASSERT_NE(StartFrame(), nullptr);
        // The rectangle reads top, left, bottom, right, so the card is 200 wide and 100 high; the
        // edge row (200, 100) further down relies on this.
        card = MakeWindowObject(CoordRect{40, 30, 140, 230});
        ASSERT_NE(card, nullptr);
        PumpWaiting();
        TrackFrontWindow();
        TakeQueue();
        // Ticks that are not 0, so that the first pass has a tick of its own.
        AdvanceVirtualClock(1000);
    }

    // Takes a point in the card's own coordinates. The move is pumped and its events dropped, so
    // that only the pointer's new position is left for the next poll.
    void PointAtCard(int x, int y) {
        POINT screen = ScreenPointIn(RecordOf(card), x, y);
        Move(screen.x, screen.y);
        PumpWaiting();
        TakeQueue();
    }

    // The type of the one event a poll posts, -1 for none.
    int16_t PolledType() {
        PollPointer();
        std::vector<QueuedEvent> events = TakeQueue();
        if (events.empty()) return -1;
        EXPECT_EQ(events.size(), 1u);
        // Kept whole so that a test can look at the window, point and modifiers after checking the
        // type. A poll that posts nothing leaves the earlier event here.
        last = events.back();
        return last.type;
    }

    ObjectHandle card = nullptr;
    QueuedEvent last{};
};

TEST_F(EventFetch, AQueuedEventComesBeforeIdleStepsMessagesAndPolls) {
    // With an idle object registered, a message posted and a key queued, every source has
    // something to offer, and the key must win.
    AddIdleObject(NewTicking());
    PostMessage(RecordOf(card)->frameWindow, WM_COMMAND, 0x0203, 0);
    QueuedEvent key{};
    key.type = kKeyEvent;
    key.key.character = 'k';
    EnqueueEvent(key);
    QueuedEvent event{};
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kKeyEvent);
    EXPECT_EQ(event.key.character, 'k');
    // The message waits for a later fetch.
    MSG waiting;
    EXPECT_TRUE(PeekMessage(&waiting, nullptr, WM_COMMAND, WM_COMMAND, PM_NOREMOVE));
}

TEST_F(EventFetch, ASecondFetchInTheSameTickIsAnIdleStepWhileIdleObjectsAreRegistered) {
    // The pointer rests over the card, so the tick's one poll has a pointer-moved event to give.
    // The second fetch finds that poll spent and steps the idle object instead.
    PointAtCard(10, 10);
    AddIdleObject(NewTicking());
    QueuedEvent event{};
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kPointerMovedEvent);
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kIdleStepEvent);
    // A new tick polls again.
    AdvanceVirtualClock(17);
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kNullEvent);
}

TEST_F(EventFetch, WithoutIdleObjectsNoFetchIsAnIdleStep) {
    QueuedEvent event{};
    for (int i = 0; i < 20; ++i) {
        SCOPED_TRACE(i);
        FetchNextEvent(event);
        EXPECT_NE(event.type, kIdleStepEvent);
    }
}

TEST_F(EventFetch, AnEmptyQueueAnswersANullEventAtOnceWithoutWaiting) {
    ASSERT_TRUE(IsPlayerActive());
    const uint32_t before = ClockNowMs();
    QueuedEvent event{};
    FetchNextEvent(event);
    // The poll's first turn may be a pointer-moved event, depending on where the pointer is; the
    // turn after it is the null event.
    if (event.type == kPointerMovedEvent) FetchNextEvent(event);
    EXPECT_EQ(event.type, kNullEvent);
    // Waiting would have moved the virtual clock.
    EXPECT_EQ(ClockNowMs(), before);
}

TEST_F(EventFetch, AnInactivePlayerIsStillAnsweredWithoutWaiting) {
    // Activating a window that is not the player's makes the player inactive, which the next line
    // confirms.
    SetActiveWindow(MakeWindow(WS_POPUP, 500, 400, 50, 50));
    ASSERT_FALSE(IsPlayerActive());
    const uint32_t before = ClockNowMs();
    QueuedEvent event{};
    FetchNextEvent(event);
    EXPECT_TRUE(event.type == kNullEvent || event.type == kPointerMovedEvent);
    EXPECT_EQ(ClockNowMs(), before);
}

TEST_F(EventFetch, ThePlatformsQuitMessageStopsTheMainLoop) {
    ASSERT_FALSE(IsMainLoopStopped());
    PostQuitMessage(0);
    QueuedEvent event{};
    // Starts as a key event, so the null event expected below must have been written by the fetch.
    event.type = kKeyEvent;
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kNullEvent);
    EXPECT_TRUE(IsMainLoopStopped());
}

TEST_F(EventFetch, MessagesGoThroughTheWindowProceduresOnTheWay) {
    // One fetch does both halves: it dispatches the message, whose window procedure queues a close
    // event, and then answers with that event.
    PostMessage(RecordOf(card)->frameWindow, WM_CLOSE, 0, 0);
    QueuedEvent event{};
    FetchNextEvent(event);
    EXPECT_EQ(event.type, kCloseEvent);
    EXPECT_EQ(event.window.window, card);
}

TEST_F(EventFetch, AfterAPressThePollFollowsTheButtonThenAlternatesNullAndPointerMoved) {
    PointAtCard(15, 25);
    POINT screen = ScreenPointIn(RecordOf(card), 15, 25);
    Press(screen.x, screen.y);
    PumpWaiting();
    // Drops the mouse-down event that the press queued, leaving only what the polls post.
    TakeQueue();
    ASSERT_TRUE(IsButtonDownSeen());

    EXPECT_EQ(PolledType(), kMouseStillDownEvent);
    EXPECT_EQ(last.mouse.window, card);
    EXPECT_EQ(last.mouse.localPoint.h, 15);
    EXPECT_EQ(last.mouse.localPoint.v, 25);
    // The bit is set while the button is up, so zero here means that it is held.
    EXPECT_EQ(last.mouse.modifiers & kModifierButtonUp, 0);
    EXPECT_EQ(PolledType(), kMouseStillDownEvent);

    // The release waits in the queue: the poll sees it first.
    Release(screen.x, screen.y);
    EXPECT_EQ(PolledType(), kMouseUpEvent);
    EXPECT_EQ(last.mouse.window, card);
    EXPECT_FALSE(IsButtonDownSeen());
    // With the button up again the poll takes turns, and the null event has the first turn after a
    // release.
    EXPECT_EQ(PolledType(), kNullEvent);
    EXPECT_EQ(PolledType(), kPointerMovedEvent);
    EXPECT_EQ(last.mouse.window, card);
    EXPECT_EQ(PolledType(), kNullEvent);
    EXPECT_EQ(PolledType(), kPointerMovedEvent);
}

TEST_F(EventFetch, TheFirstPollOfARunIsAPointerMovedEventInTheWindowsPortPoint) {
    PointAtCard(33, 44);
    // Starts the poll's turns afresh, so that a pointer-moved event is due whatever was polled
    // before.
    InitEventDispatch();
    EXPECT_EQ(PolledType(), kPointerMovedEvent);
    EXPECT_EQ(last.mouse.window, card);
    EXPECT_EQ(last.mouse.localPoint.h, 33);
    EXPECT_EQ(last.mouse.localPoint.v, 44);
}

TEST_F(EventFetch, WhileTheMouseIsCapturedEveryPollIsStillDownEvenWithTheButtonUp) {
    PointAtCard(15, 25);
    SetClickWindow(RecordOf(card));
    // Capture is set by hand with no press fed. The modifiers therefore still say that the button
    // is up, while the poll keeps answering still-down.
    SetMouseCaptured(1);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(PolledType(), kMouseStillDownEvent);
        EXPECT_EQ(last.mouse.window, card);
        EXPECT_EQ(last.mouse.modifiers & kModifierButtonUp, kModifierButtonUp);
    }
}

TEST_F(EventFetch, APointerOutsideEveryClientAreaMakesNoPointerMovedEvent) {
    struct Row {
        const char* name;
        int x;
        int y;
        bool isPosted;
    };
    const Row rows[] = {
        {"inside", 10, 10, true},
        {"on the right and bottom edges", 200, 100, true},
        {"the frame's caption", -1, -1, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A negative x marks the row that points at the caption of the frame instead of a place on
        // the card.
        if (row.x >= 0) {
            PointAtCard(row.x, row.y);
        } else {
            RECT frame;
            GetWindowRect(FrameWindowHandle(), &frame);
            Move(frame.left + 60, frame.top + 5);
            PumpWaiting();
            TakeQueue();
        }
        // Makes a pointer-moved event due in every row. Without it the second row would get the
        // null event's turn and say nothing about the pointer.
        InitEventDispatch();
        EXPECT_EQ(PolledType(), row.isPosted ? kPointerMovedEvent : -1);
    }
}

TEST_F(EventFetch, AChangeOfTheFrontWindowPostsADeactivateThenAnActivate) {
    ObjectHandle second = MakeWindowObject(CoordRect{150, 30, 200, 230});
    ASSERT_NE(second, nullptr);
    // Drops whatever making the window posted, so that the two events below come from
    // TrackFrontWindow alone.
    TakeQueue();
    TrackFrontWindow();
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    // The old front window is told first, with flag 0, then the new one with flag 1; both use the
    // same event type.
    EXPECT_EQ(events[0].type, kActivateEvent);
    EXPECT_EQ(events[0].window.window, card);
    EXPECT_EQ(events[0].window.flag, 0);
    EXPECT_EQ(events[1].window.window, second);
    EXPECT_EQ(events[1].window.flag, 1);
    EXPECT_EQ(ActiveWindow(), RecordOf(second));
    // No change, no events.
    TrackFrontWindow();
    EXPECT_TRUE(TakeQueue().empty());
}

TEST_F(EventFetch, TheModalFetchLeavesCloseEventsForTheMainLoop) {
    QueuedEvent close{};
    close.type = kCloseEvent;
    close.window.window = card;
    EnqueueEvent(close);
    QueuedEvent key{};
    key.type = kKeyEvent;
    EnqueueEvent(key);
    // The close event is first in the list, so the answer must be the record after it. When only
    // close events are left the answer is -1.
    EXPECT_EQ(FirstNonCloseEvent(), RecordListNext(EventQueue(), RecordListFirst(EventQueue())));
    QueuedEvent event{};
    ASSERT_TRUE(FetchModalEvent(event));
    EXPECT_EQ(event.type, kKeyEvent);
    EXPECT_EQ(FirstNonCloseEvent(), -1);
    PostQuitMessage(0);
    // A quit makes the modal fetch answer false and also stops the main loop, yet the close event
    // stays queued for whoever fetches next.
    EXPECT_FALSE(FetchModalEvent(event));
    EXPECT_TRUE(IsMainLoopStopped());
    std::vector<QueuedEvent> left = TakeQueue();
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0].type, kCloseEvent);
}

}  // namespace
}  // namespace shell_test
