// tests/platform/user/queue_test.cpp: the order the queue answers in, the
// filters, send against post, quitting, timers and waiting.
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// Runs the emulated message queue against a scripted screen and a virtual clock, so that order and
// waiting can be checked to the millisecond. SetUp makes one visible window, takes its first paint
// and empties the log, which leaves a test with a quiet queue. Tests then post messages, queue raw
// input or set timers, and take the results with PeekMessage, GetMessage or Pump. What reaches the
// window is read from `log`, narrowed by `watched`; how long USER slept is read from
// `screen->waits`.
class Queue : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        Pump();  // the first paint
        ClearLog();
    }
    HWND window = nullptr;
};

// The sources are set up in nearly the reverse of the order expected back, so the result shows
// priority and not the order of the calls. The zero-period timer is due without moving the clock.
TEST_F(Queue, PostedComeBeforeInputThenPaintThenTimers) {
    SetTimer(window, 1, 0, nullptr);
    InvalidateRect(window, nullptr, FALSE);
    Move(10, 10);
    PostMessage(window, WM_USER, 1, 0);
    PostMessage(window, WM_USER, 2, 0);
    std::vector<UINT> order;
    MSG message;
    for (int i = 0; i < 5 && PeekMessage(&message, nullptr, 0, 0, PM_REMOVE); ++i) {
        order.push_back(message.message);
        // A window stays due for painting until its region is validated. Without this step
        // WM_PAINT would come again and keep the timer from being reached within the five rounds.
        if (message.message == WM_PAINT) {
            ValidateRect(window, nullptr);
        }
    }
    EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER, WM_MOUSEMOVE, WM_PAINT, WM_TIMER}));
}

// The message with wParam 1 is posted first and the one with 2 is sent second, yet 2 is logged
// first: sending goes round the queue, and 1 waits for Pump.
TEST_F(Queue, SendMessageCallsTheProcedureAtOnceAndAnswersItsResult) {
    watched = {WM_USER};
    PostMessage(window, WM_USER, 1, 0);
    SendMessage(window, WM_USER, 2, 0);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].wParam, 2u);
    Pump();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].wParam, 1u);
    // This handle belongs to no window. Sending to it answers 0 and posting to it fails.
    EXPECT_EQ(SendMessage(HandleFromIndex<HWND>(0xFFF0), WM_USER, 0, 0), 0);
    EXPECT_FALSE(PostMessage(HandleFromIndex<HWND>(0xFFF0), WM_USER, 0, 0));
}

TEST_F(Queue, FiltersByWindowAndRangeAndNoRemoveLeavesTheMessage) {
    HWND other = MakeWindow("other", WS_POPUP, 0, 0, 10, 10);
    PostMessage(other, WM_USER, 1, 0);
    PostMessage(window, WM_USER + 5, 2, 0);
    PostMessage(window, WM_COMMAND, 3, 0);
    MSG message;
    // The window filter passes over the older message for `other`. PM_NOREMOVE leaves the match
    // queued, which is why wParam 2 can still be taken further down.
    ASSERT_TRUE(PeekMessage(&message, window, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(message.message, WM_USER + 5u);
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    // With the WM_COMMAND gone, the two left come out in posting order. PM_NOYIELD does not change
    // what is removed.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE | PM_NOYIELD));
    EXPECT_EQ(message.hwnd, other);
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.wParam, 2u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

// The quit is asked for before the post but held back until the posted message is taken.
// GetMessage then answers FALSE with the exit code in wParam, and the quit is used up: the last
// peek finds nothing.
TEST_F(Queue, QuitComesAfterPostedMessagesAndEndsGetMessage) {
    PostQuitMessage(3);
    PostMessage(window, WM_USER, 0, 0);
    MSG message;
    EXPECT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_USER);
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_QUIT);
    EXPECT_EQ(message.wParam, 3u);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, GetMessageWaitsInTheBackendUntilTheTimerIsDue) {
    uint32_t start = ClockNowMs();
    EXPECT_EQ(SetTimer(window, 7, 250, nullptr), TRUE);
    MSG message;
    ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.wParam, 7u);
    // The fake backend advances the clock by exactly the time it is asked to wait, so 250 ms in
    // one wait means GetMessage asked for the time left until the timer.
    EXPECT_EQ(ClockNowMs() - start, 250u);
    EXPECT_EQ(screen->waits, 1);
    // Taking the timer restarts its period.
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    // One millisecond short of the period nothing is due; the next one completes 250.
    AdvanceVirtualClock(249);
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    AdvanceVirtualClock(1);
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_TIMER, WM_TIMER, PM_REMOVE));
    EXPECT_TRUE(KillTimer(window, 7));
    EXPECT_FALSE(KillTimer(window, 7));
    AdvanceVirtualClock(1000);
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, GetMessageWithNothingToDoWaitsAndDoesNotSpin) {
    // Only the quit that comes after the waits ends it; count the waits.
    PostQuitMessage(0);
    MSG message;
    EXPECT_FALSE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(screen->waits, 0);
    // Input already queued lets WaitMessage return without calling the backend.
    Move(5, 5);
    WaitMessage();
    EXPECT_EQ(screen->waits, 0);
    EXPECT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    // An empty queue: each wait lets a full second pass, not a busy loop.
    screen->input.clear();
    SetTimer(window, 1, 5000, nullptr);
    ASSERT_TRUE(GetMessage(&message, nullptr, 0, 0));
    EXPECT_EQ(message.message, WM_TIMER);
    // A wait is capped at 1000 ms, so 5000 ms take five.
    EXPECT_EQ(screen->waits, 5);
}

int procTimerCalls = 0;
void CALLBACK_TimerProc(HWND, UINT message, UINT, DWORD) {
    if (message == WM_TIMER) {
        ++procTimerCalls;
    }
}

// With no window and id 0, SetTimer picks the id itself and its message has a null hwnd. Taking
// that message does not call the procedure; DispatchMessage does.
TEST_F(Queue, ATimerWithAProcedureCallsItFromDispatch) {
    UINT id = SetTimer(nullptr, 0, 10, CALLBACK_TimerProc);
    EXPECT_NE(id, 0u);
    AdvanceVirtualClock(10);
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(message.message, WM_TIMER);
    EXPECT_EQ(message.hwnd, nullptr);
    DispatchMessage(&message);
    EXPECT_EQ(procTimerCalls, 1);
    EXPECT_TRUE(KillTimer(nullptr, id));
}

TEST_F(Queue, ADestroyedWindowLosesItsMessagesAndTimers) {
    HWND other = MakeWindow("other", WS_POPUP, 0, 0, 10, 10);
    PostMessage(other, WM_USER, 0, 0);
    // A zero period makes this timer due at once, so the empty peek below shows it was removed and
    // is not just late.
    SetTimer(other, 1, 0, nullptr);
    DestroyWindow(other);
    MSG message;
    EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
}

TEST_F(Queue, ARegisteredMessageNameGetsOneNumberSharedWithClipboardFormats) {
    UINT refresh = RegisterWindowMessage("QrvRefresh");
    EXPECT_GE(refresh, 0xC000u);
    EXPECT_LE(refresh, 0xFFFFu);
    // Names match without regard to case, and the clipboard formats draw on the same table.
    EXPECT_EQ(RegisterWindowMessage("qrvrefresh"), refresh);
    UINT other = RegisterWindowMessage("QrvOther");
    EXPECT_NE(other, refresh);
    EXPECT_GE(other, 0xC000u);
    EXPECT_EQ(RegisterClipboardFormat("QRVREFRESH"), refresh);
    EXPECT_EQ(RegisterWindowMessage(""), 0u);
    EXPECT_EQ(RegisterWindowMessage(nullptr), 0u);
    // It travels like any message.
    watched = {refresh};
    PostMessage(window, refresh, 4, 5);
    Pump();
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].message, refresh);
    EXPECT_EQ(log[0].wParam, 4u);
}

TEST_F(Queue, MessageTimeAndPositionAreThoseOfTheLastMessageTaken) {
    AdvanceVirtualClock(4000);
    const uint32_t takenAt = ClockNowMs();
    Move(33, 44);
    Pump();
    // The clock moves on after the message is taken, which tells a stored time from the current
    // one.
    AdvanceVirtualClock(1000);
    EXPECT_EQ(GetMessageTime(), static_cast<LONG>(takenAt));
    EXPECT_EQ(GetMessagePos(), MAKELONG(33, 44));
}

}  // namespace
}  // namespace user_test
