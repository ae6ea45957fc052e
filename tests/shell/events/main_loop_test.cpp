// tests/shell/events/main_loop_test.cpp: the main loop serves events until it is
// stopped, then closes one window a pass: a window object is asked with
// msgClose once and may keep the player running; one that neither closes nor
// refuses is closed as a record; failures are reported and the loop goes on.
// Quitting asks once.
#include <string>

#include "tests/shell/events/dispatch_fixture.h"

namespace shell_test {
namespace {

class MainLoop : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        frame = StartFrame();
        ASSERT_NE(frame, nullptr);
        end = NewHandler(kChainEndClass);
        SetTarget(end);
        PumpWaiting();
        TakeQueue();
        ReceivedLog().clear();
    }

    ObjectHandle WindowAnswering(CloseAnswer answer) {
        ObjectHandle object = MakeWindowObject(CoordRect{40, 30, 140, 230});
        if (object != nullptr) WindowObjectData(object)->closeAnswer = answer;
        return object;
    }

    static void PostMenuCommandEvent(int16_t item) {
        QueuedEvent event{};
        event.type = kMenuCommandEvent;
        event.menu.menuId = 2;
        event.menu.item = item;
        EnqueueEvent(event);
    }

    // The closes and menu commands received, and by which objects, in order.
    static std::vector<std::pair<ObjectHandle, Selector>> History() {
        std::vector<std::pair<ObjectHandle, Selector>> history;
        for (const Received& entry : ReceivedLog()) {
            if (entry.selector == msgClose || entry.selector == msgMenuCommand) {
                history.emplace_back(entry.receiver, entry.selector);
            }
        }
        return history;
    }

    WindowPortRecord* frame = nullptr;
    ObjectHandle end = nullptr;
};

TEST_F(MainLoop, ServesEventsUntilQuitThenClosesEveryWindowOneAPass) {
    WindowPortRecord* plain = MakePlainWindow(CoordRect{150, 30, 200, 230});
    ObjectHandle hiding = WindowAnswering(CloseAnswer::kHides);
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(hiding, nullptr);
    PostMenuCommandEvent(1);
    PostQuitMessage(0);
    PostMenuCommandEvent(2);

    RunMainLoop();

    EXPECT_TRUE(IsMainLoopStopped());
    EXPECT_EQ(FrontWindow(), nullptr);
    // Both events came before the quit message was fetched.
    std::vector<Received> commands = ReceivedOf(msgMenuCommand);
    ASSERT_EQ(commands.size(), 2u);
    EXPECT_EQ(commands[1].args[1], 2);
    EXPECT_EQ(WindowObjectData(hiding)->closeCount, 1);
    // The object's window is hidden, kept for the object; plain windows go.
    EXPECT_TRUE(IsWindowInList(RecordOf(hiding)));
    EXPECT_EQ(RecordOf(hiding)->visible, 0);
    EXPECT_FALSE(IsWindowInList(plain));
    EXPECT_EQ(FrameWindowRecord(), nullptr);
}

TEST_F(MainLoop, AWindowThatNeitherClosesNorRefusesIsAskedOnceAndThenClosedAsARecord) {
    ObjectHandle stubborn = WindowAnswering(CloseAnswer::kIgnores);
    ASSERT_NE(stubborn, nullptr);
    WindowPortRecord* record = RecordOf(stubborn);
    StopMainLoop();

    RunMainLoop();

    EXPECT_EQ(WindowObjectData(stubborn)->closeCount, 1);
    EXPECT_FALSE(IsWindowInList(record));
    EXPECT_EQ(record->frameWindow, nullptr);
    EXPECT_EQ(FrontWindow(), nullptr);
    // The record stays the object's to dispose.
    EXPECT_TRUE(IsLiveObject(stubborn));
}

TEST_F(MainLoop, AWindowWhoseStackRefusesToCloseKeepsThePlayerRunning) {
    ObjectHandle card = WindowAnswering(CloseAnswer::kRefusesOnce);
    ASSERT_NE(card, nullptr);
    StopMainLoop();
    // Served only once the loop runs again.
    PostMenuCommandEvent(7);
    PostQuitMessage(0);

    RunMainLoop();

    EXPECT_EQ(WindowObjectData(card)->closeCount, 2);
    // Refused, served, asked again.
    auto history = History();
    ASSERT_EQ(history.size(), 3u);
    EXPECT_EQ(history[0], std::make_pair(card, msgClose));
    EXPECT_EQ(history[1], std::make_pair(end, msgMenuCommand));
    EXPECT_EQ(history[2], std::make_pair(card, msgClose));
    EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(MainLoop, AFailureInACloseIsReportedAndTheNextPassMovesOn) {
    ObjectHandle failing = WindowAnswering(CloseAnswer::kRaises);
    ObjectHandle hiding = WindowAnswering(CloseAnswer::kHides);
    ASSERT_NE(failing, nullptr);
    ASSERT_NE(hiding, nullptr);
    // The hiding window is in front: it closes first, so a window has
    // closed when the failure comes and the loop goes on.
    StopMainLoop();
    testing::internal::CaptureStderr();

    RunMainLoop();

    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("failure 7"), std::string::npos) << report;
    EXPECT_EQ(WindowObjectData(hiding)->closeCount, 1);
    EXPECT_EQ(WindowObjectData(failing)->closeCount, 1);
    EXPECT_FALSE(IsWindowInList(RecordOf(failing)));
    EXPECT_EQ(FrontWindow(), nullptr);
}

TEST_F(MainLoop, AFailureWhileServingIsReportedAndTheNextEventIsServed) {
    ObjectHandle failing = WindowAnswering(CloseAnswer::kRaises);
    ASSERT_NE(failing, nullptr);
    QueuedEvent close{};
    close.type = kCloseEvent;
    close.window.window = failing;
    EnqueueEvent(close);
    PostMenuCommandEvent(9);
    PostQuitMessage(0);
    testing::internal::CaptureStderr();

    RunMainLoop();

    std::string report = testing::internal::GetCapturedStderr();
    EXPECT_NE(report.find("failure 7"), std::string::npos) << report;
    std::vector<Received> commands = ReceivedOf(msgMenuCommand);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].args[1], 9);
    EXPECT_TRUE(IsMainLoopStopped());
}

TEST_F(MainLoop, WithNothingToRunNoEventIsServedAndTheWindowsClose) {
    PostMenuCommandEvent(1);
    StopMainLoop();

    RunMainLoop();

    EXPECT_TRUE(ReceivedOf(msgMenuCommand).empty());
    EXPECT_EQ(FrontWindow(), nullptr);
    EXPECT_EQ(CloseFrontWindow(), nullptr);
}

TEST_F(MainLoop, HostedAQuitRequestStopsTheLoopWithoutAQuitMessage) {
    SetLaunchValue(1);
    RequestQuit();
    SetLaunchValue(0);
    EXPECT_TRUE(IsMainLoopStopped());
    MSG quit;
    EXPECT_FALSE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
    ResumeMainLoop();
    RequestQuit();
    EXPECT_FALSE(IsMainLoopStopped());
    EXPECT_FALSE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));
}

}  // namespace
}  // namespace shell_test
