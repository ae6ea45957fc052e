// tests/shell/window_objects/window_object_events_test.cpp: the window objects themselves
// behind the window procedures and the dispatcher: a press goes inward to
// the content view in its own coordinates, a paint draws the content
// through the update bracket, and the main loop closes a window object by
// hiding its window.
#include "shell/window_objects/window_objects_internal.h"
#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// The window is opened and its start-up messages are drained before a test body runs, so what the
// log then holds comes from the test itself.
class WindowObjectEvents : public WindowObjectTest {
protected:
    // The event queue is set up before the window exists, because opening the window already puts
    // messages and events in motion.
    void SetUp() override {
        WindowObjectTest::SetUp();
        ASSERT_TRUE(InitEventQueue());
        InitEventDispatch();
        window = MakeDocumentWindow(&content);
        Send(window, msgOpen);
        record = RecordOf(window);
        ASSERT_NE(record, nullptr);
        ServeMessages();
    }
    // One test stops the main loop, so the loop is resumed here; a stop left standing would reach
    // the next test.
    void TearDown() override {
        DisposeEventQueue();
        ResumeMainLoop();
        WindowObjectTest::TearDown();
    }

    // Every waiting message through the window procedures, then every
    // queued event through the dispatcher.
    static void ServeMessages() {
        // Messages run first because a window procedure may queue events. If the pump answers
        // false, the events stay undispatched.
        while (IsMessageWaiting()) {
            if (!PumpOneMessage()) return;
        }
        QueuedEvent event{};
        while (TakeFirstEvent(event)) DispatchEvent(event);
    }

    // The record belongs to the window object and is only borrowed here.
    ObjectHandle window = nullptr;
    ObjectHandle content = nullptr;
    WindowPortRecord* record = nullptr;
};

TEST_F(WindowObjectEvents, APressGoesInwardToTheContentViewInItsCoordinates) {
    // A CoordPoint holds v before h, so this offset is 10 down and 20 across, while MAKELPARAM
    // below takes x first. The press at x 50, y 40 therefore reaches the content at h 30, v 30.
    CoordPoint offset{10, 20};
    Send(window, msgSetContentOffset, &offset);
    HeardLog().clear();
    PostMessage(record->frameWindow, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(50, 40));
    ServeMessages();
    std::vector<Heard> presses = HeardOf(msgMouseDown);
    ASSERT_EQ(presses.size(), 1u);
    EXPECT_EQ(presses[0].receiver, content);
    EXPECT_EQ(presses[0].point.h, 50 - 20);
    EXPECT_EQ(presses[0].point.v, 40 - 10);
    EXPECT_EQ(presses[0].args[3], 1);  // the click count
}

TEST_F(WindowObjectEvents, APaintDrawsTheContentThroughTheUpdateBracket) {
    CoordRect bounds{0, 0, 40, 60};
    Send(content, msgSetRect, &bounds);
    // White underneath shows the undrawn pixels as dots. The content is 40 high and 60 wide, so
    // only the clip to the invalid area keeps the picture to 8 columns and 4 rows.
    Fill(record, RGB(255, 255, 255));
    HeardLog().clear();
    RECT area{0, 0, 8, 4};
    InvalidateRect(record->clientWindow, &area, FALSE);
    ServeMessages();
    std::vector<Heard> draws = HeardOf(msgDraw);
    ASSERT_FALSE(draws.empty());
    EXPECT_EQ(draws[0].receiver, content);
    EXPECT_EQ(PictureOf(record, CoordRect{0, 0, 5, 10}),
              "########..\n"
              "########..\n"
              "########..\n"
              "########..\n"
              "..........\n");
}

TEST_F(WindowObjectEvents, TheMainLoopClosesAWindowObjectByHidingItsWindow) {
    // The stop is asked for before the loop starts, so running it goes on to the closing and
    // returns.
    StopMainLoop();
    RunMainLoop();
    EXPECT_EQ(FrontWindow(), nullptr);
    EXPECT_TRUE(IsWindowInList(record));
    EXPECT_EQ(Send(window, msgGetVisible), 0);
    EXPECT_FALSE(IsWindowVisible(record->frameWindow));
    EXPECT_TRUE(IsLiveObject(window));
}

TEST_F(WindowObjectEvents, ThePlayerIsActiveWhileItsDialogCardIs) {
    ObjectHandle dialog = Keep(NewCardWindow(0, kNewCardWindowDialog));
    Send(dialog, msgOpen);
    HWND dialogWindow = RecordOf(dialog)->clientWindow;
    SetActiveWindow(dialogWindow);
    ASSERT_EQ(GetActiveWindow(), dialogWindow);
    // An active platform window is not enough: the player counts as active only once the scene
    // names this dialog as its card window.
    EXPECT_FALSE(IsPlayerActive());
    Scene().cardWindow = dialog;
    EXPECT_TRUE(IsPlayerActive());
    Scene().cardWindow = nullptr;
}

TEST_F(WindowObjectEvents, ADialogCardGrownPastTheScreenMovesBackOntoItAndTakesItsSize) {
    ObjectHandle dialog = Keep(NewCardWindow(0, kNewCardWindowDialog));
    Send(dialog, msgOpen);
    CoordRect screen{};
    GetScreenRect(&screen);
    // Ten pixels narrower than the screen, so it fits only if the left edge is within 10 of the
    // screen's.
    const int16_t width = static_cast<int16_t>(screen.right - screen.left - 10);
    const int16_t height = 50;
    Send(dialog, msgSetWindowSize, width, height);
    // This is the dialog's record; it hides the fixture's member of the same name.
    const WindowPortRecord* record = RecordOf(dialog);
    EXPECT_EQ(record->port.portRect.right - record->port.portRect.left, width);
    EXPECT_EQ(record->port.portRect.bottom - record->port.portRect.top, height);
    const CoordPoint topLeft = WindowTopLeft(const_cast<WindowPortRecord*>(record));
    EXPECT_LE(topLeft.h + width, screen.right);
}

}  // namespace
}  // namespace window_test
