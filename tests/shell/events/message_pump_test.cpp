// tests/shell/events/message_pump_test.cpp: the pump with the main and the script
// menus' accelerator tables, character messages taken with their key-downs,
// paint messages served while a script runs, the one-in-eleven service of
// the paint-and-idle step, and whether the player is active.
#include <vector>

#include "platform/backend/clock.h"
#include "tests/shell/events/events_fixture.h"

namespace shell_test {
namespace {

using MessagePump = EventsTest;

// Feeds keys, text, posted messages and paint requests to the shell and checks what the pump, the
// character reader and the paint-and-idle step make of them. Each fixture makes its windows,
// drains the messages that this causes and clears the log, so that a test sees only its own input.
// Messages are checked through the windows' log; services of the paint-and-idle step show as new
// entries in Steps(). The script flag, the service count and the launch value are shared shell
// state, so tests set them before the calls that depend on them.
constexpr BYTE kControlKey = FVIRTKEY | FCONTROL;
// Function key codes are consecutive, so F1 plus four is F5. The tests use it as a key-down that
// no character follows.
constexpr int kF5 = VK_F1 + 4;

// What a script statement would do until nothing waits.
void PumpAll() {
    while (IsMessageWaiting()) ASSERT_TRUE(PumpOneMessage());
}

class AcceleratedPump : public MessagePump {
protected:
    void SetUp() override {
        MessagePump::SetUp();
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        ASSERT_EQ(GetActiveWindow(), frame);
        PumpAll();
        MessageLog().clear();
    }

    // Control goes down first and comes up last, so the key is struck while it is held. All four
    // events are fed before the first is pumped, so a match has to rest on the key state that goes
    // with each message. The queue is empty on return and the log complete.
    void PressControlWith(int virtualKey) {
        KeyDown(VK_CONTROL);
        KeyDown(virtualKey);
        KeyUp(virtualKey);
        KeyUp(VK_CONTROL);
        PumpAll();
    }

    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> commands;
        for (const Logged& entry : LoggedFor(frame, WM_COMMAND)) commands.push_back(entry.wParam);
        return commands;
    }

    std::vector<WPARAM> KeysDown() const {
        std::vector<WPARAM> keys;
        for (const Logged& entry : LoggedFor(frame, WM_KEYDOWN)) keys.push_back(entry.wParam);
        return keys;
    }

    HWND frame = nullptr;
};

TEST_F(AcceleratedPump, WithoutTablesKeysAreTranslatedAndDispatched) {
    TypeKey('A', "a");
    PumpAll();
    EXPECT_EQ(KeysDown(), (std::vector<WPARAM>{'A'}));
    ASSERT_EQ(LoggedFor(frame, WM_CHAR).size(), 1u);
    EXPECT_EQ(LoggedFor(frame, WM_CHAR)[0].wParam, WPARAM{'a'});
}

TEST_F(AcceleratedPump, TheMainTableTurnsItsKeysIntoCommandsForTheFrameWindow) {
    SetMainAcceleratorTable(MakeAccelerators({{kControlKey, 'Q', 0x0201}, {kControlKey | FSHIFT, 'Q', 0x0201}}));
    PressControlWith('Q');
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0x0201}));
    // A key that the table takes is not dispatched as a key-down as well, so only Control's own is
    // logged. W is in no entry and does reach the window, which makes the later list Control,
    // Control, W.
    EXPECT_EQ(KeysDown(), (std::vector<WPARAM>{VK_CONTROL}));
    PressControlWith('W');
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0x0201}));
    EXPECT_EQ(KeysDown(), (std::vector<WPARAM>{VK_CONTROL, VK_CONTROL, 'W'}));
}

TEST_F(AcceleratedPump, TheScriptMenusTableServesWhatTheMainTableDoesNotTake) {
    SetMainAcceleratorTable(MakeAccelerators({{kControlKey, 'Q', 0x0201}}));
    // Q stands in both tables with different commands, which shows the order: the main table is
    // tried first and gives 0x0201. Only once that table is gone does the same key give the script
    // table's 0xC901.
    SetScriptAcceleratorTable(MakeAccelerators({{kControlKey, 'Q', 0xC901}, {kControlKey, 'K', 0xC903}}));
    PressControlWith('K');
    PressControlWith('Q');
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0xC903, 0x0201}));
    SetMainAcceleratorTable(nullptr);
    PressControlWith('Q');
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0xC903, 0x0201, 0xC901}));
}

TEST_F(MessagePump, ThePumpReportsTheQuitMessageAndForwardsNothingElse) {
    HWND window = MakeWindow(WS_POPUP, 0, 0, 50, 50);
    PumpAll();
    EXPECT_FALSE(IsMessageWaiting());
    MessageLog().clear();
    PostMessage(window, WM_USER, 7, 0);
    EXPECT_TRUE(IsMessageWaiting());
    // Asked twice because looking must leave the message in the queue.
    EXPECT_TRUE(IsMessageWaiting());
    PostQuitMessage(0);
    // The posted message is served before the quit message, so this call still returns true. The
    // next one takes the quit message and returns false, after which nothing waits.
    EXPECT_TRUE(PumpOneMessage());
    ASSERT_EQ(LoggedFor(window, WM_USER).size(), 1u);
    EXPECT_FALSE(PumpOneMessage());
    EXPECT_FALSE(IsMessageWaiting());
}

class CharacterMessages : public MessagePump {
protected:
    void SetUp() override {
        MessagePump::SetUp();
        window = MakeWindow(WS_POPUP, 0, 0, 100, 100);
        ASSERT_EQ(GetActiveWindow(), window);
        // Takes whatever making and activating the window left in the queue, so that a later
        // search for keys or characters meets only what the test feeds.
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessage(&message);
        MessageLog().clear();
    }
    HWND window = nullptr;
};

TEST_F(CharacterMessages, AWaitingCharacterIsFoundAndTakenOnlyWhenAsked) {
    Text("x");
    MSG message{};
    ASSERT_TRUE(TakeCharacterMessage(message, 0));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, WPARAM{'x'});
    // The 0 above left the character queued, so the same x is found again. The 1 removes it, and
    // the third call finds nothing.
    ASSERT_TRUE(TakeCharacterMessage(message, 1));
    EXPECT_EQ(message.wParam, WPARAM{'x'});
    EXPECT_FALSE(TakeCharacterMessage(message, 0));
}

TEST_F(CharacterMessages, LookingCountsAWaitingKeyDownAndTakesNothing) {
    KeyDown(kF5);
    MSG message{};
    // True here means that a key-down or a character waits, not that a character is sure to come:
    // when the same key is taken with 1, the result is false.
    EXPECT_TRUE(TakeCharacterMessage(message, 0));
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_NOREMOVE));
    EXPECT_TRUE(LoggedFor(window, WM_KEYDOWN).empty());
}

TEST_F(CharacterMessages, TakingForwardsKeyUpsAndTheKeyDownAheadOfTheCharacter) {
    KeyDown('A');
    KeyUp('A');
    TypeKey('B', "b");
    MSG taken;
    // The queue holds A down, A up, B down, b and B up. Removing A's key-down by hand leaves its
    // key-up in front, so the call below must send on A up and B down before it reaches b. The
    // character itself goes to the caller in message and not to the window.
    ASSERT_TRUE(PeekMessage(&taken, nullptr, WM_KEYDOWN, WM_KEYDOWN, PM_REMOVE));
    MSG message{};
    ASSERT_TRUE(TakeCharacterMessage(message, 1));
    EXPECT_EQ(message.message, WM_CHAR);
    EXPECT_EQ(message.wParam, WPARAM{'b'});
    ASSERT_EQ(LoggedFor(window, WM_KEYUP).size(), 1u);
    EXPECT_EQ(LoggedFor(window, WM_KEYUP)[0].wParam, WPARAM{'A'});
    ASSERT_EQ(LoggedFor(window, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(LoggedFor(window, WM_KEYDOWN)[0].wParam, WPARAM{'B'});
    EXPECT_TRUE(LoggedFor(window, WM_CHAR).empty());
    // The key-up of B still waits.
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_KEYUP, WM_KEYUP, PM_NOREMOVE));
}

TEST_F(CharacterMessages, AKeyWithoutACharacterOrNoKeyAtAllGivesNone) {
    MSG message{};
    EXPECT_FALSE(TakeCharacterMessage(message, 1));
    KeyDown(kF5);
    // The key-down is used up even though the result is false: it is dispatched to the window, so
    // the key is not lost.
    EXPECT_FALSE(TakeCharacterMessage(message, 1));
    ASSERT_EQ(LoggedFor(window, WM_KEYDOWN).size(), 1u);
    EXPECT_EQ(LoggedFor(window, WM_KEYDOWN)[0].wParam, WPARAM{kF5});
}

// The ticking object serves as the detector. With the script flag set, a service sends it
// msgPlayTick without msgIdle, so each service adds exactly one step.
class PaintAndIdle : public MessagePump {
protected:
    void SetUp() override {
        MessagePump::SetUp();
        frame = MakeFrame();
        ASSERT_NE(frame, nullptr);
        other = MakeWindow(WS_POPUP, 300, 300, 50, 50);
        ASSERT_NE(other, nullptr);
        PumpAll();
        MessageLog().clear();
        ticking = NewTicking();
        AddIdleObject(ticking);
        SetScriptRunningFlag(1);
        // Start the count afresh: the forced call serves and restarts it.
        ForcePaintAndIdleService();
        MaybeServicePaintAndIdle(1);
        Steps().clear();
    }

    // The 1-based numbers of the calls, with these spans, that served.
    std::vector<int> ServedCalls(const std::vector<int32_t>& spans) {
        std::vector<int> served;
        for (size_t call = 0; call < spans.size(); ++call) {
            // A call has served if the step list grew during it. This holds only while the ticking
            // object is registered and both the main loop and a script run.
            size_t before = Steps().size();
            MaybeServicePaintAndIdle(spans[call]);
            if (Steps().size() != before) served.push_back(static_cast<int>(call + 1));
        }
        return served;
    }

    static bool HasUpdate(HWND window) {
        RECT area;
        // FALSE asks for no background erase, so the check leaves the window's update state as it
        // was.
        return GetUpdateRect(window, &area, FALSE) != FALSE;
    }

    HWND frame = nullptr;
    HWND other = nullptr;
    ObjectHandle ticking = nullptr;
};

TEST_F(PaintAndIdle, AScriptsStatementsAreServedOnTheEleventhAndTheTwentySecondCall) {
    // The count starts again at each service: ten calls pass, the eleventh serves, and the next
    // falls on 22. The last three of the 25 calls are too few for another.
    EXPECT_EQ(ServedCalls(std::vector<int32_t>(25, 1)), (std::vector<int>{11, 22}));
    EXPECT_EQ(Steps(), (std::vector<Step>{{ticking, msgPlayTick}, {ticking, msgPlayTick}}));
}

// Statements ask the platform for a wake-up at their tick's end only while
// it holds none as early: one an idle look took, or a longer wait's, is
// asked for again.
TEST_F(PaintAndIdle, AStatementsWakeUpIsAskedForAgainOnceTakenOrWhenAWaitsIsLater) {
    // A look at every message, with nothing queued, that lets the clock pass a tick.
    auto lookAfterATick = [] {
        // A tick is a sixtieth of a second, about 16.7 ms, so 17 ms is the least whole number that
        // is sure to pass the end of one.
        AdvanceVirtualClock(17);
        MSG message;
        EXPECT_FALSE(PeekMessage(&message, nullptr, 0, 0, PM_NOREMOVE));
    };
    // Already pending from the statement call in SetUp.
    ASSERT_TRUE(IsWakeUpPending());
    lookAfterATick();
    EXPECT_FALSE(IsWakeUpPending());
    MaybeServicePaintAndIdle(1);
    MaybeServicePaintAndIdle(1);
    EXPECT_TRUE(IsWakeUpPending());
    lookAfterATick();
    EXPECT_FALSE(IsWakeUpPending());
    // A wait of six ticks, then a statement: the statement's tick ends first.
    MaybeServicePaintAndIdle(6);
    MaybeServicePaintAndIdle(1);
    // Six ticks are 100 ms, but the look moves the clock on by only 17. If the wake-up were still
    // set for the longer wait, it would be pending afterwards.
    lookAfterATick();
    EXPECT_FALSE(IsWakeUpPending());
    // The other way round the statement's holds.
    MaybeServicePaintAndIdle(1);
    // The longer wait must not push back the earlier wake-up.
    MaybeServicePaintAndIdle(6);
    lookAfterATick();
    EXPECT_FALSE(IsWakeUpPending());
}

TEST_F(PaintAndIdle, AWaitOfNoTimeOrOfMoreThanSevenTicksIsServedAtOnceAndRestartsTheCount) {
    struct Row {
        const char* name;
        std::vector<int32_t> spans;
        std::vector<int> served;
    };
    // In the first row the 0 is served as call 3 and restarts the count, so the eleventh call
    // after it is 14. In the second the 10 is served as call 2, and the next is 13. Seven is the
    // longest span not served at once, and a negative span is treated as an ordinary call, not as
    // no time.
    const Row rows[] = {
        {"span 0", {1, 1, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {3, 14}},
        {"span 10", {1, 10, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}, {2, 13}},
        {"span 8", {8, 8}, {1, 2}},
        {"span 7", {7, 7, 7}, {}},
        {"a negative span", {-5, -5}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Calls counted in the row before would shift this row's numbers, so the count is
        // restarted for each row.
        ForcePaintAndIdleService();
        MaybeServicePaintAndIdle(1);
        EXPECT_EQ(ServedCalls(row.spans), row.served);
    }
}

TEST_F(PaintAndIdle, IdleObjectsAreServedOnlyWhileTheMainLoopAndAScriptRun) {
    struct Row {
        bool isRunning;
        bool isScriptActive;
        std::vector<Step> steps;
    };
    const Row rows[] = {
        {true, true, {{ticking, msgPlayTick}}},
        {true, false, {}},
        {false, true, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.isRunning << row.isScriptActive);
        if (row.isRunning) {
            ResumeMainLoop();
        } else {
            StopMainLoop();
        }
        SetScriptRunningFlag(row.isScriptActive ? 1 : 0);
        Steps().clear();
        // Called directly, without the count, so the result depends on the two flags alone.
        ServicePaintAndIdle();
        EXPECT_EQ(Steps(), row.steps);
    }
}

TEST_F(PaintAndIdle, TheFramePaintsItselfAndAWindowWithoutAnObjectIsValidated) {
    InvalidateRect(frame, nullptr, TRUE);
    ASSERT_TRUE(HasUpdate(frame));
    ServicePaintAndIdle();
    EXPECT_FALSE(HasUpdate(frame));
    EXPECT_EQ(LoggedFor(frame, WM_PAINT).size(), 1u);

    InvalidateRect(other, nullptr, TRUE);
    InvalidateRect(frame, nullptr, TRUE);
    ServicePaintAndIdle();
    ServicePaintAndIdle();
    EXPECT_FALSE(HasUpdate(frame));
    EXPECT_FALSE(HasUpdate(other));
    EXPECT_EQ(LoggedFor(frame, WM_PAINT).size(), 2u);
    // The window without an object is never sent WM_PAINT; its update region is just cleared. If
    // it stayed, the platform would go on reporting a paint message for it.
    EXPECT_TRUE(LoggedFor(other, WM_PAINT).empty());

    // Starts as a real window, to show that a search that finds nothing sets it to null.
    HWND found = other;
    EXPECT_FALSE(NextPaintWindow(found));
    EXPECT_EQ(found, nullptr);
}

TEST_F(PaintAndIdle, NextPaintWindowPassesOverTheFrameToTheNextWindow) {
    // Windows are painted front to back: the frame's message comes first.
    BringWindowToTop(frame);
    PumpAll();
    InvalidateRect(frame, nullptr, TRUE);
    InvalidateRect(other, nullptr, TRUE);
    HWND found = nullptr;
    ASSERT_TRUE(NextPaintWindow(found));
    EXPECT_EQ(found, other);
    // Finding the window does not validate it; that is left to the update event below.
    EXPECT_TRUE(HasUpdate(other));
    QueuedEvent update{};
    // No event can be made for a window without an object, but its region is cleared all the same,
    // so it is not found again.
    EXPECT_FALSE(NextUpdateEvent(update));
    EXPECT_FALSE(HasUpdate(other));
    EXPECT_FALSE(HasUpdate(frame));
}

TEST_F(MessagePump, ThePlayerIsActiveWhileTheFrameWindowIsOrHoldsItWhenHosted) {
    EXPECT_FALSE(IsPlayerActive());
    HWND host = MakeWindow(WS_OVERLAPPEDWINDOW, 0, 0, 400, 300);
    HWND elsewhere = MakeWindow(WS_POPUP, 450, 0, 100, 100);
    // Made hosted, as start-up makes it with the host window pending.
    SetLaunchValue(1);
    SetPendingHostWindow(host);
    WindowPortRecord* record = CreateFrameWindow();
    SetLaunchValue(0);
    ASSERT_NE(record, nullptr);
    HWND frame = record->frameWindow;
    ASSERT_TRUE(IsChild(host, frame));
    SetActiveWindow(host);
    // The host is active and holds the frame, but with the launch value at 0 that does not count.
    // Only the value changes before the next check, which turns true.
    EXPECT_FALSE(IsPlayerActive());
    SetLaunchValue(1);
    EXPECT_TRUE(IsPlayerActive());
    SetActiveWindow(elsewhere);
    EXPECT_FALSE(IsPlayerActive());
    SetLaunchValue(0);
}

TEST_F(MessagePump, ThePlayerIsActiveOnlyWhileItsFrameWindowIs) {
    HWND frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    HWND elsewhere = MakeWindow(WS_POPUP, 450, 0, 100, 100);
    // Making the second window may have moved the activation, so the frame is made active
    // explicitly.
    SetActiveWindow(frame);
    EXPECT_TRUE(IsPlayerActive());
    SetActiveWindow(elsewhere);
    EXPECT_FALSE(IsPlayerActive());
}

}  // namespace
}  // namespace shell_test
