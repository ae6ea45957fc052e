// tests/shell/events/window_procedures_test.cpp: the card-and-frame procedure turns
// keys, presses and its other messages into queued events or handles them at
// once; paint messages draw through the update bracket; hosted, the host's
// stack path is opened; the dialog procedure posts its own events.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/kernel/kernel.h"
#include "tests/shell/events/dispatch_fixture.h"

namespace shell_test {
namespace {

// Expected modifiers are written as a sum that includes this bit while no button is down. A
// mouse-down event lacks it and the matching mouse-up has it again.
constexpr uint16_t kUp = kModifierButtonUp;

// Gives each test a started frame window, a card window backed by an object, and an empty queue,
// so that events taken later come from the test's own input. A fatal assertion in SetUp keeps the
// test body from running with null handles.
class CardWindowProcedure : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        frame = StartFrame();
        ASSERT_NE(frame, nullptr);
        // The rectangle is top, left, bottom, right, so the card window is 200 wide and 100 high
        // with its left edge at 30. The paint test below relies on that size.
        card = MakeWindowObject(CoordRect{40, 30, 140, 230});
        ASSERT_NE(card, nullptr);
        cardWindow = RecordOf(card)->frameWindow;
        // Starting the windows may have queued events. They are dropped here because the tests
        // compare exact event counts.
        TakeQueue();
    }

    // The local and global points of a client position of the card window.
    CoordPoint GlobalOf(int x, int y) const {
        // A global point is measured from the client corner of the frame window, not from the
        // screen. The position therefore goes from card client to screen and then back into frame
        // client coordinates. The result is built vertical first, which is why y precedes x.
        POINT point{x, y};
        ClientToScreen(cardWindow, &point);
        ScreenToClient(FrameWindowHandle(), &point);
        return CoordPoint{static_cast<int16_t>(point.y), static_cast<int16_t>(point.x)};
    }

    // Presses at a client position of the card window and handles the waiting messages before
    // returning, so the resulting events can be taken from the queue straight away. The button
    // stays down until ReleaseIn.
    void PressIn(int x, int y) {
        POINT screen = ScreenPointIn(RecordOf(card), x, y);
        Press(screen.x, screen.y);
        PumpWaiting();
    }
    void ReleaseIn(int x, int y) {
        POINT screen = ScreenPointIn(RecordOf(card), x, y);
        Release(screen.x, screen.y);
        PumpWaiting();
    }

    WindowPortRecord* frame = nullptr;
    ObjectHandle card = nullptr;
    HWND cardWindow = nullptr;
};

// The presses and releases among the events; over a window, the pointer
// also posts pointer-moved events while the mouse is captured.
std::vector<QueuedEvent> ButtonEvents(const std::vector<QueuedEvent>& events) {
    std::vector<QueuedEvent> buttons;
    for (const QueuedEvent& event : events) {
        // This is a range test, so it depends on the mouse-down type not being numbered above the
        // mouse-up type.
        if (event.type >= kMouseDownEvent && event.type <= kMouseUpEvent) buttons.push_back(event);
    }
    return buttons;
}

// The fields compared for one key event. Modifiers are compared as a whole, so an extra bit fails
// as surely as a missing one.
struct KeyExpected {
    int16_t type;
    uint8_t character;
    uint8_t keyCode;
    uint16_t modifiers;
};

// Each row presses one key, with or without held modifiers, and compares the full list of events.
// An empty list means that the key made no event at all, as with F5 under Control or Alt.
TEST_F(CardWindowProcedure, KeysBecomeKeyEventsOrGoToThePlatform) {
    struct Row {
        const char* name;
        std::vector<int> heldKeys;  // pressed before, released after
        int key;
        const char* text;  // what the key types, when it types
        std::vector<KeyExpected> events;
    };
    // The character tells apart keys that share a meaning: Return alone gives 13, Control+Return
    // gives 3. Function keys have character 0 and are known by their key code, 0x70 + 4 = 0x74 for
    // F5. Letters, plain Return and Tab have key code 0, while a Control combination fills in both
    // fields.
    const Row rows[] = {
        {"a", {}, 'A', "a", {{kKeyEvent, 'a', 0, kUp}}},
        {"Shift+a", {VK_SHIFT}, 'A', "A", {{kKeyEvent, 'A', 0, kUp | kModifierShift}}},
        {"Return", {}, VK_RETURN, nullptr, {{kControlCharEvent, 13, 0, kUp}}},
        {"Tab", {}, VK_TAB, nullptr, {{kControlCharEvent, 9, 0, kUp}}},
        {"F5", {}, VK_F1 + 4, nullptr, {{kControlCharEvent, 0, 0x74, kUp}}},
        {"Control+F5", {VK_CONTROL}, VK_F1 + 4, nullptr, {}},
        {"Alt+F5", {VK_MENU}, VK_F1 + 4, nullptr, {}},
        {"Home", {}, VK_HOME, nullptr, {{kControlCharEvent, 1, VK_HOME, kUp}}},
        {"Delete", {}, VK_DELETE, nullptr, {{kControlCharEvent, 127, VK_DELETE, kUp}}},
        {"Left", {}, VK_LEFT, nullptr, {{kControlCharEvent, 28, VK_LEFT, kUp}}},
        {"Control+Left", {VK_CONTROL}, VK_LEFT, nullptr, {{kControlCharEvent, 28, VK_LEFT, kUp | kModifierControl}}},
        {"Control+Return", {VK_CONTROL}, VK_RETURN, nullptr, {{kControlCharEvent, 3, VK_RETURN, kUp | kModifierControl}}},
        // One event a press: the character message that follows adds none.
        {"Control+A", {VK_CONTROL}, 'A', nullptr, {{kControlLetterEvent, 'A', 'A', kUp | kModifierControl}}},
        {"Control+Shift+Delete", {VK_CONTROL, VK_SHIFT}, VK_DELETE, nullptr,
         {{kControlLetterEvent, 127, VK_DELETE, kUp | kModifierControl | kModifierShift}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int held : row.heldKeys) KeyDown(held);
        // A key that types text is fed together with its character. The others are fed as a bare
        // press and release.
        if (row.text != nullptr) {
            TypeKey(row.key, row.text);
        } else {
            KeyDown(row.key);
            KeyUp(row.key);
        }
        // Held keys are let go in the reverse order of pressing, and before the messages are
        // pumped. The expected Shift and Control bits therefore show the keys as they stood at the
        // key message, not at the time it was handled.
        for (auto held = row.heldKeys.rbegin(); held != row.heldKeys.rend(); ++held) KeyUp(*held);
        PumpWaiting();
        std::vector<QueuedEvent> events = TakeQueue();
        // Fatal on purpose: the loop below indexes both lists by the same position. It also shows
        // that pressing Shift, Control or Alt adds no event of its own.
        ASSERT_EQ(events.size(), row.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            EXPECT_EQ(events[i].type, row.events[i].type);
            EXPECT_EQ(events[i].key.character, row.events[i].character);
            EXPECT_EQ(events[i].key.keyCode, row.events[i].keyCode);
            EXPECT_EQ(events[i].key.modifiers, row.events[i].modifiers);
        }
    }
}

// Characters are merged only while they wait together, so nothing is pumped between the keys.
// Return is not merged: it ends the run and follows as a separate control-character event, which
// keeps the typing order.
TEST_F(CardWindowProcedure, CharactersTypedAheadMakeOneTypedTextEventAndReturnItsOwn) {
    TypeKey('A', "a");
    TypeKey('B', "b");
    KeyDown(VK_RETURN);
    KeyUp(VK_RETURN);
    PumpWaiting();
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kTypedTextEvent);
    // The count is checked before the characters are read. Each merged character has its own
    // modifiers entry, so index 1 belongs to 'b'.
    ASSERT_EQ(events[0].typedText.count, 2);
    EXPECT_EQ(events[0].typedText.characters[0], 'a');
    EXPECT_EQ(events[0].typedText.characters[1], 'b');
    EXPECT_EQ(events[0].typedText.modifiers[1], kUp);
    EXPECT_EQ(events[1].type, kControlCharEvent);
    EXPECT_EQ(events[1].key.character, 13);
}

// Eighteen waiting characters split into a full event of 16, 'a' to 'p', and a second one of 2,
// 'q' and 'r'. None is lost and the order holds across the split.
TEST_F(CardWindowProcedure, MoreThanSixteenCharactersTypedAheadLeaveTheRestForLaterEvents) {
    const std::string text = "abcdefghijklmnopqr";  // 18
    // For letters the virtual key code equals the upper-case character, so toupper yields the key
    // while the text stays lower case.
    for (char character : text) TypeKey(std::toupper(character), std::string(1, character));
    PumpWaiting();
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    ASSERT_EQ(events[0].type, kTypedTextEvent);
    ASSERT_EQ(events[0].typedText.count, kTypedTextMax);
    // The length is passed explicitly because a full event has used up all its characters and need
    // not end in a zero.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(events[0].typedText.characters), kTypedTextMax),
              text.substr(0, 16));
    ASSERT_EQ(events[1].type, kTypedTextEvent);
    ASSERT_EQ(events[1].typedText.count, 2);
    EXPECT_EQ(events[1].typedText.characters[0], 'q');
}

// Both Enter keys share one virtual key, and only the extended-key flag tells them apart. With the
// flag set the character is 3, the same as for Control+Return, instead of 13.
TEST_F(CardWindowProcedure, AKeypadEnterIsTheDocumentsEnter) {
    backend::InputEvent down;
    down.kind = backend::InputKind::KeyDown;
    down.virtualKey = VK_RETURN;
    down.isExtendedKey = true;
    // The event goes to the device directly so that the extended flag can be set. The same record
    // then serves for the release, with only its kind changed.
    device->Feed(down);
    down.kind = backend::InputKind::KeyUp;
    device->Feed(down);
    PumpWaiting();
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kControlCharEvent);
    EXPECT_EQ(events[0].key.character, 3);
}

// Covers both routes a key can take, one that types text and a function key. Without the capture,
// each of these kinds of key produces an event in the table test above.
TEST_F(CardWindowProcedure, WhileTheMouseIsCapturedKeysMakeNoEvents) {
    SetMouseCaptured(1);
    TypeKey('A', "a");
    KeyDown(VK_F1);
    KeyUp(VK_F1);
    PumpWaiting();
    EXPECT_TRUE(TakeQueue().empty());
}

// Shift is released between the press and the release of the button, so the two events must differ
// in their modifiers: Shift without the button-up bit first, then the button-up bit alone.
TEST_F(CardWindowProcedure, APressPostsAMouseDownWithPortAndFrameClientPoints) {
    KeyDown(VK_SHIFT);
    PressIn(15, 25);
    KeyUp(VK_SHIFT);
    ReleaseIn(16, 26);
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    const MouseEventFields& down = events[0].mouse;
    EXPECT_EQ(events[0].type, kMouseDownEvent);
    EXPECT_EQ(down.window, card);
    EXPECT_EQ(down.localPoint.h, 15);
    EXPECT_EQ(down.localPoint.v, 25);
    EXPECT_EQ(down.globalPoint.h, GlobalOf(15, 25).h);
    EXPECT_EQ(down.globalPoint.v, GlobalOf(15, 25).v);
    // Guards the two checks before it: if local and global coordinates were equal here, mixing
    // them up would go unnoticed.
    EXPECT_NE(down.globalPoint.h, down.localPoint.h);
    // As of the press: the button down, Shift held.
    EXPECT_EQ(down.modifiers, kModifierShift);
    EXPECT_EQ(down.clickCount, 1);
    // The press records the card's window as the click window. The button-down flag it also sets
    // is cleared again by the release, as the last check shows.
    EXPECT_EQ(ClickWindow(), RecordOf(card));
    const MouseEventFields& up = events[1].mouse;
    EXPECT_EQ(events[1].type, kMouseUpEvent);
    EXPECT_EQ(up.window, card);
    EXPECT_EQ(up.localPoint.h, 16);
    EXPECT_EQ(up.localPoint.v, 26);
    EXPECT_EQ(up.modifiers, kUp);
    EXPECT_FALSE(IsButtonDownSeen());
}

// The count grows while each press is near the previous one in both place and time, and otherwise
// restarts at 1.
TEST_F(CardWindowProcedure, QuickPressesNearTheLastOneCountAsMultipleClicks) {
    struct Row {
        int x;
        int y;
        uint32_t afterMs;  // since the press before
        int16_t clickCount;
    };
    // Distance is taken from the press just before, not from the first of the series. Going from
    // 20,20 to 23,17 is 3 each way and makes the third click; going on to 27,17 is 4 across and
    // starts again at 1. A repeat at the same place counts 2, but after 1000 ms it is 1 again.
    const Row rows[] = {
        {20, 20, 0, 1},
        {20, 20, 10, 2},
        {23, 17, 10, 3},     // 3 units away both ways
        {27, 17, 10, 1},     // 4 units away horizontally
        {27, 17, 10, 2},
        {27, 17, 1000, 1},   // too late
    };
    for (const Row& row : rows) {
        // Packs position and delay into one number for the failure message: x 23 after 10 ms shows
        // as 230010.
        SCOPED_TRACE(row.x * 10000 + row.afterMs);
        // Moves the virtual clock instead of waiting, so the intervals are exact however fast the
        // test runs.
        AdvanceVirtualClock(row.afterMs);
        PressIn(row.x, row.y);
        ReleaseIn(row.x, row.y);
        std::vector<QueuedEvent> events = TakeQueue();
        ASSERT_FALSE(events.empty());
        EXPECT_EQ(events[0].type, kMouseDownEvent);
        EXPECT_EQ(events[0].mouse.clickCount, row.clickCount);
    }
}

// The first click makes the card the click window. Under capture, a press in the other window must
// leave no button event and must not change the click window, while a press in the card first
// closes the earlier press with a mouse-up and then posts its own mouse-down.
TEST_F(CardWindowProcedure, WhileCapturedAPressElsewhereIsIgnoredAndOneInTheClickWindowEndsTheLast) {
    ObjectHandle other = MakeWindowObject(CoordRect{150, 30, 200, 230});
    ASSERT_NE(other, nullptr);
    PressIn(10, 10);
    ReleaseIn(10, 10);
    TakeQueue();
    SetMouseCaptured(1);

    POINT elsewhere = ScreenPointIn(RecordOf(other), 5, 5);
    Press(elsewhere.x, elsewhere.y);
    Release(elsewhere.x, elsewhere.y);
    PumpWaiting();
    // Filtered, because pointer-moved events may also be in the queue during capture and are not
    // what is being checked.
    EXPECT_TRUE(ButtonEvents(TakeQueue()).empty());
    EXPECT_EQ(ClickWindow(), RecordOf(card));

    // The next press is only 2 units from the first one. The long gap keeps it from counting as a
    // further click of the same series.
    AdvanceVirtualClock(2000);
    PressIn(12, 12);
    std::vector<QueuedEvent> events = ButtonEvents(TakeQueue());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kMouseUpEvent);
    EXPECT_EQ(events[0].mouse.window, card);
    // The added mouse-up carries the position of the new press, 12, and not the 10 of the earlier
    // click.
    EXPECT_EQ(events[0].mouse.localPoint.h, 12);
    EXPECT_EQ(events[1].type, kMouseDownEvent);
    EXPECT_EQ(events[1].mouse.window, card);
}

// The message is sent straight to the window, so no press comes before it. Such a release is
// answered just as the platform's default procedure answers it, and nothing is queued.
TEST_F(CardWindowProcedure, AReleaseNotSeenPressedMakesNoEvent) {
    EXPECT_FALSE(IsButtonDownSeen());
    LPARAM at = MAKELPARAM(5, 5);
    EXPECT_EQ(SendMessage(cardWindow, WM_LBUTTONUP, 0, at), DefWindowProc(cardWindow, WM_LBUTTONUP, 0, at));
    EXPECT_TRUE(TakeQueue().empty());
}

// Without an object there is no receiver for an event, yet the press is still tracked: the click
// window and the button-down flag change as they do for a card.
TEST_F(CardWindowProcedure, APressInAWindowWithoutAnObjectPostsNothing) {
    WindowPortRecord* plain = MakePlainWindow(CoordRect{150, 30, 200, 230});
    ASSERT_NE(plain, nullptr);
    POINT screen = ScreenPointIn(plain, 5, 5);
    Press(screen.x, screen.y);
    PumpWaiting();
    EXPECT_TRUE(TakeQueue().empty());
    EXPECT_EQ(ClickWindow(), plain);
    EXPECT_TRUE(IsButtonDownSeen());
}

// One message and all its visible effects: the value returned to the sender, the events left in
// the queue for later, and the selectors the card object received before the call returned.
struct MessageRow {
    const char* name;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    LRESULT answer;
    std::vector<int16_t> queued;        // event types
    std::vector<Selector> received;     // by the card object
};

// Separates the messages that are postponed as events from those handled inside the call. A row
// with both lists empty must have no effect of either kind, whatever its answer.
TEST_F(CardWindowProcedure, OtherMessagesArePostedAsEventsOrHandledAtOnce) {
    MakeMenu(201, 3);
    // A menu command packs the menu id in the high byte and the item in the low byte: 0xC903 is
    // menu 201, item 3. Item 4 of this three-item menu and menu id 0 are dropped. A size message
    // reaches the object inside a drawing batch unless the window is being minimised. Answering 1
    // to the cursor message tells the platform that the cursor has been dealt with.
    const MessageRow rows[] = {
        {"close", WM_CLOSE, 0, 0, 0, {kCloseEvent}, {}},
        {"menu command 201/3", WM_COMMAND, 0xC903, 0, 0, {kMenuCommandEvent}, {}},
        {"menu command of an item that does not exist", WM_COMMAND, 0xC904, 0, 0, {}, {}},
        {"menu id 0", WM_COMMAND, 0x0005, 0, 0, {}, {}},
        {"size", WM_SIZE, 0, MAKELPARAM(150, 90), 0, {}, {msgDrawingBatch, msgWindowMoved, msgDrawingBatch}},
        {"minimised", WM_SIZE, SIZE_MINIMIZED, MAKELPARAM(0, 0), 0, {}, {}},
        {"cursor over the client", WM_SETCURSOR, 0, MAKELPARAM(HTCLIENT, WM_MOUSEMOVE), 1, {kPointerMovedEvent}, {}},
        {"child activated", WM_CHILDACTIVATE, 0, 0, 0, {}, {msgBringToFront}},
        {"right button", WM_RBUTTONDOWN, 0, MAKELPARAM(3, 3), 0, {}, {}},
        {"reserved", kHostReservedMessage, 0, 0, 0, {}, {}},
        {"host path, not hosted", kHostOpenStackMessage, 0, 0, 0, {}, {}},
        {"system menu prepared", WM_INITMENUPOPUP, 0, MAKELPARAM(0, 1), 0, {}, {}},
    };
    for (const MessageRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Earlier rows and the creation of the window also reach the object, so the log is emptied
        // just before the message is sent.
        ReceivedLog().clear();
        // SendMessage returns only after the window procedure has run, so queue and log can be
        // read without pumping.
        EXPECT_EQ(SendMessage(cardWindow, row.message, row.wParam, row.lParam), row.answer);
        std::vector<QueuedEvent> events = TakeQueue();
        ASSERT_EQ(events.size(), row.queued.size());
        for (size_t i = 0; i < events.size(); ++i) EXPECT_EQ(events[i].type, row.queued[i]);
        std::vector<Selector> received;
        for (const Received& entry : ReceivedLog()) received.push_back(entry.selector);
        EXPECT_EQ(received, row.received);
    }
}

// The table above checks only the types of the events; here their contents are checked. 0xD204
// splits into 0xD2 = 210 for the menu and 4 for the item.
TEST_F(CardWindowProcedure, TheEventsOfMessagesCarryTheirValues) {
    MakeMenu(210, 4);
    SendMessage(cardWindow, WM_CLOSE, 0, 0);
    SendMessage(cardWindow, WM_COMMAND, 0xD204, 0);
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].window.window, card);
    EXPECT_EQ(events[1].menu.menuId, 210);
    EXPECT_EQ(events[1].menu.item, 4);

    // The low word 150 is the width and the high word 90 the height, and the object gets them in
    // that order. The two batch messages differ only in their argument, begin and then end.
    SendMessage(cardWindow, WM_SIZE, 0, MAKELPARAM(150, 90));
    std::vector<Received> moved = ReceivedOf(msgWindowMoved);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].args[0], 150);
    EXPECT_EQ(moved[0].args[1], 90);
    std::vector<Received> batches = ReceivedOf(msgDrawingBatch);
    ASSERT_EQ(batches.size(), 2u);
    EXPECT_EQ(batches[0].args[0], kBatchBegin);
    EXPECT_EQ(batches[1].args[0], kBatchEnd);
}

// Closing the frame sends one "quit" message to the card, stops the main loop and posts the
// platform's quit message, but leaves the window in place. Repeating the close must do none of
// this again.
TEST_F(CardWindowProcedure, ClosingTheFrameWindowQuitsOnceAndClosingACardWindowPostsAClose) {
    // Static so that the lambda, which captures nothing, can reach it. It is set to zero
    // separately because a static keeps its value if the test runs again in the same process.
    static int quitsSent = 0;
    quitsSent = 0;
    ScriptServices counting;
    counting.sendMessageToCard = [](const uint8_t* message, const uint8_t*) {
        // The message is a length-prefixed string: byte 0 holds the length 4 and the letters
        // follow without a terminator, hence memcmp instead of a string comparison.
        if (message[0] == 4 && std::memcmp(message + 1, "quit", 4) == 0) ++quitsSent;
        return true;  // a handler took it: the player quits all the same
    };
    InstallScriptServices(counting);

    EXPECT_EQ(SendMessage(FrameWindowHandle(), WM_CLOSE, 0, 0), 0);
    EXPECT_TRUE(IsMainLoopStopped());
    EXPECT_TRUE(IsWindow(FrameWindowHandle()));
    MSG quit;
    // Taken out of the message queue, so that the later peek can find a quit message only if the
    // second close posted one.
    EXPECT_TRUE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quitsSent, 1);
    EXPECT_TRUE(TakeQueue().empty());

    // A second close asks for nothing more.
    SendMessage(FrameWindowHandle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(PeekMessage(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(quitsSent, 1);

    // Replaces the counting handler with one that takes no message, so that quits sent afterwards
    // are not counted.
    counting.sendMessageToCard = [](const uint8_t*, const uint8_t*) { return false; };
    InstallScriptServices(counting);
}

// The hook is a plain function and cannot hold a log of its own, so the records are kept here.
// They outlast a test, which is why each user clears them first.
std::vector<HookMessageRecord>& HookedMessages() {
    static std::vector<HookMessageRecord> hooked;
    return hooked;
}

// Copies the record, then answers with its user data: 0 leaves the message to the player and 1
// takes it. The answer is narrowed to one byte, so a value of 256 would count as 0.
uint8_t TakeHookedMessage(intptr_t, intptr_t userData, const HookMessageRecord* message) {
    HookedMessages().push_back(*message);
    return static_cast<uint8_t>(userData);
}

TEST_F(CardWindowProcedure, APluginsMessageHookSeesTheMessageFirstAndMayTakeIt) {
    HookedMessages().clear();
    // The arguments are the function, the first and last message of the range, the user data, the
    // exclusive flag and the windows to watch. User data 1 makes this hook take the message.
    ASSERT_TRUE(AddMessageHook(TakeHookedMessage, WM_CLOSE, WM_CLOSE, 1, 0, kHookCardWindows));
    // 7 and 9 are arbitrary values that show both parameters reaching the hook unchanged. As the
    // hook takes the message, no close event is queued.
    EXPECT_EQ(SendMessage(cardWindow, WM_CLOSE, 7, 9), 0);
    EXPECT_TRUE(TakeQueue().empty());
    ASSERT_EQ(HookedMessages().size(), 1u);
    EXPECT_EQ(HookedMessages()[0].window, cardWindow);
    EXPECT_EQ(HookedMessages()[0].message, WM_CLOSE);
    EXPECT_EQ(HookedMessages()[0].wParam, 7u);
    EXPECT_EQ(HookedMessages()[0].lParam, 9);
    RemoveMessageHooks();

    // A hook that does not take it, or one for the frame procedure's
    // messages only, leaves the message to the player.
    HookedMessages().clear();
    ASSERT_TRUE(AddMessageHook(TakeHookedMessage, WM_CLOSE, WM_CLOSE, 0, 0, kHookCardWindows));
    SendMessage(cardWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(HookedMessages().size(), 1u);
    EXPECT_EQ(TakeQueue().size(), 1u);
    RemoveMessageHooks();
    HookedMessages().clear();
    // This hook would take the message if it saw it. The empty log and the queued close event show
    // that it was passed over because of its window kind, not because of its answer.
    ASSERT_TRUE(AddMessageHook(TakeHookedMessage, WM_CLOSE, WM_CLOSE, 1, 0, kHookFrameWindow));
    SendMessage(cardWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(HookedMessages().empty());
    EXPECT_EQ(TakeQueue().size(), 1u);
    RemoveMessageHooks();
}

// Holds just enough to identify a hook call. The defaulted comparison lets a whole sequence of
// calls be checked at once, including its order and length.
struct HookSeen {
    intptr_t data;
    HWND window;
    UINT message;
    bool operator==(const HookSeen&) const = default;
};
std::vector<HookSeen>& HooksSeen() {
    static std::vector<HookSeen> seen;
    return seen;
}
// Data 1 takes the message; other data leave it.
uint8_t NoteHookedMessage(intptr_t, intptr_t userData, const HookMessageRecord* message) {
    // The user data is logged first of all, so a test that installs this function several times
    // can tell which hook ran.
    HooksSeen().push_back({userData, message->window, message->message});
    return userData == 1 ? 1 : 0;
}

// One installation with both flags covers both windows. The range starts and ends at 512, so 513
// lies just outside it and leaves no entry.
TEST_F(CardWindowProcedure, AHookForBothWindowsSeesTheMessageOfEach) {
    HooksSeen().clear();
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, 512, 512, 0, 0, kHookFrameWindow | kHookCardWindows));
    SendMessage(FrameWindowHandle(), 512, 0, 0);
    SendMessage(cardWindow, 512, 0, 0);
    SendMessage(cardWindow, 513, 0, 0);
    EXPECT_EQ(HooksSeen(), (std::vector<HookSeen>{{0, FrameWindowHandle(), 512}, {0, cardWindow, 512}}));
    RemoveMessageHooks();
    // With user data 0 the hook left the messages to the player, so any events they made are
    // dropped here.
    TakeQueue();
}

// The user data are 2, 1, 3 in order of installation, so running by value would give a different
// log. Hook 2 leaves the message, hook 1 takes it, and hook 3 is not called.
TEST_F(CardWindowProcedure, HooksOfOneRangeRunInOrderUntilOneTakesTheMessage) {
    HooksSeen().clear();
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, WM_CLOSE, WM_CLOSE, 2, 0, kHookCardWindows));
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, WM_CLOSE, WM_CLOSE, 1, 0, kHookCardWindows));
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, WM_CLOSE, WM_CLOSE, 3, 0, kHookCardWindows));
    EXPECT_EQ(SendMessage(cardWindow, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(HooksSeen(), (std::vector<HookSeen>{{2, cardWindow, WM_CLOSE}, {1, cardWindow, WM_CLOSE}}));
    EXPECT_TRUE(TakeQueue().empty()) << "a taken message is not handled";
    RemoveMessageHooks();
}

TEST_F(CardWindowProcedure, AnExclusiveHookThatLeavesTheMessageHidesItFromLaterHooks) {
    HooksSeen().clear();
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, WM_CLOSE, WM_CLOSE, 0, 1, kHookCardWindows));
    // The exclusive hook holds this message for card windows, so a second hook there is refused.
    // The next call overlaps the same message but is accepted, since it watches the frame window.
    ASSERT_FALSE(AddMessageHook(NoteHookedMessage, WM_CLOSE, WM_CLOSE, 1, 0, kHookCardWindows));
    ASSERT_TRUE(AddMessageHook(NoteHookedMessage, WM_CLOSE - 1, WM_CLOSE + 1, 1, 0, kHookFrameWindow));
    SendMessage(cardWindow, WM_CLOSE, 0, 0);
    EXPECT_EQ(HooksSeen(), (std::vector<HookSeen>{{0, cardWindow, WM_CLOSE}}));
    // Being exclusive only keeps other hooks away. Since this hook answered 0, the player still
    // queues its close event.
    const std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 1u) << "the player still handles it";
    EXPECT_EQ(events[0].type, kCloseEvent);
    RemoveMessageHooks();
}

TEST_F(CardWindowProcedure, ThePaintOfAWindowObjectIsDrawnAtOnceInsideTheUpdateBracket) {
    // A platform RECT is left, top, right, bottom, so 10 and 20 must arrive as left 10 and top 20.
    // The four values differ so that any swap shows.
    RECT area{10, 20, 60, 50};
    InvalidateRect(cardWindow, &area, FALSE);
    PumpWaiting();
    std::vector<Received> redraws = ReceivedOf(msgRedrawArea);
    ASSERT_EQ(redraws.size(), 1u);
    EXPECT_EQ(redraws[0].receiver, card);
    EXPECT_EQ(redraws[0].rect.top, 20);
    EXPECT_EQ(redraws[0].rect.left, 10);
    EXPECT_EQ(redraws[0].rect.bottom, 50);
    EXPECT_EQ(redraws[0].rect.right, 60);
    EXPECT_EQ(redraws[0].args[1], 0);
    // Drawn in the window's port, cut to the area while it draws...
    EXPECT_EQ(redraws[0].port, &RecordOf(card)->port);
    // Recorded while the object was drawing: the visible region then ended at the right edge of
    // the invalid area, 60, instead of the full 200. The checks below show that the region is
    // restored once the bracket closes.
    EXPECT_EQ(redraws[0].visible.right, 60);
    // ... and whole again afterwards, with nothing left to paint.
    CoordRect whole = RegionBounds(RecordOf(card)->port.visRegion);
    EXPECT_EQ(whole.right, 200);
    EXPECT_EQ(whole.bottom, 100);
    MSG paint;
    // The platform keeps reporting a paint message for as long as some area is invalid, so finding
    // none means that the bracket marked the area as painted.
    EXPECT_FALSE(PeekMessage(&paint, cardWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// Such an object gets the one update message with the rectangle in place of the redraw message.
// Sending both would draw the area twice.
TEST_F(CardWindowProcedure, AWindowObjectWithItsOwnUpdateHandlerGetsTheUpdateRectangle) {
    ObjectHandle updating = MakeWindowObject(CoordRect{150, 30, 200, 230}, kUpdatingWindowClass);
    ASSERT_NE(updating, nullptr);
    // The new window has a first paint of its own waiting. It is worked off and the log emptied,
    // so that exactly one update can be expected below.
    PumpWaiting();
    ReceivedLog().clear();
    RECT area{0, 0, 30, 20};
    InvalidateRect(RecordOf(updating)->frameWindow, &area, FALSE);
    PumpWaiting();
    EXPECT_TRUE(ReceivedOf(msgRedrawArea).empty());
    std::vector<Received> updates = ReceivedOf(msgUpdateWithRect);
    ASSERT_EQ(updates.size(), 1u);
    EXPECT_EQ(updates[0].receiver, updating);
    EXPECT_EQ(updates[0].rect.right, 30);
    EXPECT_EQ(updates[0].rect.bottom, 20);
}

// Nothing can be drawn, but the invalid area still has to be cleared. Otherwise the platform would
// go on producing paint messages for this window.
TEST_F(CardWindowProcedure, APaintForAMinimisedWindowDrawsNothingAndGoesAway) {
    ShowWindow(cardWindow, SW_MINIMIZE);
    ASSERT_TRUE(IsIconic(cardWindow));
    PumpWaiting();
    ReceivedLog().clear();
    InvalidateRect(cardWindow, nullptr, TRUE);
    MSG paint;
    // Makes sure that a paint is waiting before the message is sent. Without this, the last check
    // would pass even if the procedure did nothing.
    ASSERT_TRUE(PeekMessage(&paint, cardWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(SendMessage(cardWindow, WM_PAINT, 0, 0), 0);
    EXPECT_TRUE(ReceivedOf(msgRedrawArea).empty());
    EXPECT_FALSE(PeekMessage(&paint, cardWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

// The largest size comes from the object's content limits plus the window borders, while the
// position centres the content alone, without the borders.
TEST_F(CardWindowProcedure, TheFrameWindowIsMaximisedToItsObjectsLargestContentCentred) {
    ObjectHandle frameObject = NewHandler(kTestWindowClass);
    ASSERT_NE(frameObject, nullptr);
    WindowObjectData(frameObject)->window.maxWidth = 300;
    WindowObjectData(frameObject)->window.maxHeight = 201;
    // Attaches the object to the existing frame record. The limits set above belong to the object,
    // so the procedure needs this link to find them.
    frame->kind = kWindowKindObject;
    frame->owner = frameObject;
    MINMAXINFO info{};
    SendMessage(FrameWindowHandle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
    // Caption, top and bottom frame edges, and 19 more if the frame has a menu bar. Taking these
    // from the running system keeps the test independent of its settings.
    const int borderHeight = GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME) +
                             (GetMenu(FrameWindowHandle()) != nullptr ? 19 : 0);
    EXPECT_EQ(info.ptMaxSize.x, 300 + 2 * GetSystemMetrics(SM_CXFRAME));
    EXPECT_EQ(info.ptMaxSize.y, 201 + borderHeight);
    // On a screen 1024 wide this would be (1024 - 300) / 2 = 362. The odd height of 201 makes the
    // rounding of the halved value part of the check.
    EXPECT_EQ(info.ptMaxPosition.x, (GetSystemMetrics(SM_CXSCREEN) - 300) / 2);
    EXPECT_EQ(info.ptMaxPosition.y, (GetSystemMetrics(SM_CYSCREEN) - 201) / 2);
    // The tracking limit equals the maximised size, so the window cannot be dragged larger than it
    // is when maximised.
    EXPECT_EQ(info.ptMaxTrackSize.x, info.ptMaxSize.x);
    EXPECT_EQ(info.ptMaxTrackSize.y, info.ptMaxSize.y);

    // Another window keeps the platform's values.
    MINMAXINFO other{};
    // The structure starts zeroed and is sent directly, so a remaining 0 shows that the procedure
    // wrote nothing for a card window.
    SendMessage(cardWindow, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&other));
    EXPECT_EQ(other.ptMaxSize.x, 0);
}

// The path the host names, as the document model was asked to go to it.
struct StackRequest {
    // The defaults differ from the values expected of a real request, -1 against 0 for the
    // directory and 0 against 1 for the flag, so a request that did not happen cannot pass for
    // one.
    std::string name;
    int16_t directory = -1;
    uint8_t flag = 0;
    int count = 0;
};
StackRequest& LastStackRequest() {
    static StackRequest request;
    return request;
}

// Records the stack requests made by the window procedure instead of opening anything. Hosted mode
// is still off after SetUp; a test turns it on with a nonzero launch value.
class HostedWindow : public CardWindowProcedure {
protected:
    void SetUp() override {
        CardWindowProcedure::SetUp();
        LastStackRequest() = StackRequest{};
        StackServices services;
        services.goToStackByName = [](const uint8_t* name, int16_t directory, uint8_t flag) {
            StackRequest& request = LastStackRequest();
            // The name arrives length-prefixed, so it is copied by its first byte and not up to a
            // terminator.
            request.name.assign(reinterpret_cast<const char*>(name + 1), name[0]);
            request.directory = directory;
            request.flag = flag;
            ++request.count;
            return true;
        };
        InstallStackServices(services);
    }
    // The services and the launch value are global state. The recording service is replaced by one
    // that refuses requests and the mode is switched off, so that later tests do not run as
    // hosted.
    void TearDown() override {
        StackServices none;
        none.goToStackByName = [](const uint8_t*, int16_t, uint8_t) { return false; };
        InstallStackServices(none);
        SetLaunchValue(0);
        CardWindowProcedure::TearDown();
    }
    // A movable block is known by a handle and has an address only while locked, so the copy is
    // made between lock and unlock. The block belongs to the caller until a hosted window
    // procedure accepts it.
    static HGLOBAL BlockOf(const void* bytes, DWORD size) {
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
        std::memcpy(GlobalLock(block), bytes, size);
        GlobalUnlock(block);
        return block;
    }
    // The message has room for only a 16-bit handle index in the low word, so the procedure must
    // find the block from that index.
    static LPARAM ParamOf(HGLOBAL block) { return MAKELPARAM(static_cast<WORD>(HandleIndex(block)), 0); }
};

TEST_F(HostedWindow, TheHostsStackPathIsOpenedAndItsBlockFreed) {
    SetLaunchValue(1);
    // sizeof includes the terminating zero, so this block ends properly. The request's name must
    // equal the path without that zero.
    const char path[] = "C:\\STACKS\\HOME.STA";
    HGLOBAL block = BlockOf(path, sizeof path);
    EXPECT_EQ(SendMessage(cardWindow, kHostOpenStackMessage, 0, ParamOf(block)), 0);
    EXPECT_EQ(LastStackRequest().count, 1);
    EXPECT_EQ(LastStackRequest().name, path);
    EXPECT_EQ(LastStackRequest().directory, 0);
    EXPECT_EQ(LastStackRequest().flag, 1);
    // The handle no longer names a block: in hosted mode the procedure takes ownership and frees
    // it, so the test must not free it again.
    EXPECT_EQ(GlobalFlags(block) & GMEM_INVALID_HANDLE, GMEM_INVALID_HANDLE);
}

TEST_F(HostedWindow, APathWithoutItsEndIsReadOnlyAsFarAsItsBlock) {
    SetLaunchValue(1);
    // The path is exactly 8 characters long and the block gets only those 8 bytes, without the
    // terminating zero. The reader has to stop at the size of the block.
    HGLOBAL block = BlockOf("A:\\X.STA", 8);
    SendMessage(cardWindow, kHostOpenStackMessage, 0, ParamOf(block));
    EXPECT_EQ(LastStackRequest().name, "A:\\X.STA");
    // A handle that names no block opens nothing.
    SendMessage(cardWindow, kHostOpenStackMessage, 0, MAKELPARAM(0xFFF0, 0));
    // Still 1 from the first message: the unknown handle led to no second request.
    EXPECT_EQ(LastStackRequest().count, 1);
}

TEST_F(HostedWindow, OutsideHostedModeThePathMessageLeavesTheBlockAlone) {
    const char path[] = "C:\\HOME.STA";
    HGLOBAL block = BlockOf(path, sizeof path);
    EXPECT_EQ(SendMessage(cardWindow, kHostOpenStackMessage, 0, ParamOf(block)), 0);
    EXPECT_EQ(LastStackRequest().count, 0);
    // The block still has its size, so it was neither opened nor freed. Ownership stays with the
    // sender, which is why the test frees it.
    EXPECT_EQ(GlobalSize(block), sizeof path);
    GlobalFree(block);
}

// Starts the frame and a modal dialog that has no window object. This is what sets its events
// apart from a card's: their window or object field is null.
class DialogWindowProcedure : public DispatchTest {
protected:
    void SetUp() override {
        DispatchTest::SetUp();
        ASSERT_NE(StartFrame(), nullptr);
        CoordRect rect{100, 100, 200, 300};
        dialog = NewDialogWindowPort(nullptr, &rect, nullptr, 1, kDefinitionModal, kFrontOfList, 1, nullptr);
        ASSERT_NE(dialog, nullptr);
        dialogWindow = dialog->frameWindow;
        TakeQueue();
    }
    WindowPortRecord* dialog = nullptr;
    HWND dialogWindow = nullptr;
};

TEST_F(DialogWindowProcedure, ClosingFromTheSystemMenuCountsAsEscape) {
    // The frame is disabled first so that the procedure's enabling it again can be seen.
    EnableFrameWindow(false);
    // The platform uses the low four bits of a system command itself, so the extra 0x2 checks that
    // they are ignored when the command is compared with SC_CLOSE.
    EXPECT_EQ(SendMessage(dialogWindow, WM_SYSCOMMAND, SC_CLOSE | 0x2, 0), 0);
    EXPECT_TRUE(IsWindowEnabled(FrameWindowHandle()));
    // The dialog window is not destroyed by the message. Closing is left to whoever handles the
    // queued Escape key, character and key code 27.
    EXPECT_TRUE(IsWindow(dialogWindow));
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].type, kKeyEvent);
    EXPECT_EQ(events[0].key.character, 27);
    EXPECT_EQ(events[0].key.keyCode, 27);
}

TEST_F(DialogWindowProcedure, CommandsBecomeItemOrMenuEvents) {
    MakeMenu(203, 4);
    // The notification code is in the high word and the item number, 4, in the first parameter. It
    // comes back as the second value of an object message that names no object.
    SendMessage(dialogWindow, WM_COMMAND, 4, MAKELPARAM(0, kPopupListClosedNotification));
    // 0xCB04 is menu 203, item 4, packed in the same way as for a card window.
    SendMessage(dialogWindow, WM_COMMAND, 0xCB04, 0);
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, kObjectMessageEvent);
    EXPECT_EQ(events[0].objectMessage.object, nullptr);
    EXPECT_EQ(events[0].objectMessage.valueA, 0);
    EXPECT_EQ(events[0].objectMessage.valueB, 4);
    EXPECT_EQ(events[1].type, kMenuCommandEvent);
    EXPECT_EQ(events[1].menu.menuId, 203);
    EXPECT_EQ(events[1].menu.item, 4);
}

// Both clicks are fed before anything is pumped, at one place and without moving the clock, so the
// second press counts as 2. The events alternate, which puts that press at index 2.
TEST_F(DialogWindowProcedure, PressesPostMouseEventsWithoutAnObjectCountedInTheDialog) {
    POINT screen = ScreenPointIn(dialog, 8, 9);
    for (int i = 0; i < 2; ++i) {
        Press(screen.x, screen.y);
        Release(screen.x, screen.y);
    }
    PumpWaiting();
    std::vector<QueuedEvent> events = TakeQueue();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].type, kMouseDownEvent);
    EXPECT_EQ(events[0].mouse.window, nullptr);
    EXPECT_EQ(events[0].mouse.localPoint.h, 8);
    EXPECT_EQ(events[0].mouse.localPoint.v, 9);
    EXPECT_EQ(events[0].mouse.clickCount, 1);
    EXPECT_EQ(events[1].type, kMouseUpEvent);
    EXPECT_EQ(events[2].mouse.clickCount, 2);
    // Dialog presses neither set the button-down flag nor the click window.
    EXPECT_FALSE(IsButtonDownSeen());
    EXPECT_EQ(ClickWindow(), nullptr);
}

TEST_F(DialogWindowProcedure, NoMessageHookSeesADialogsMessages) {
    HookedMessages().clear();
    // The widest possible net: all message numbers up to 0xFFFF, both window kinds, and user data
    // that takes whatever is seen. The event still being queued shows that dialogs do not consult
    // the hooks.
    ASSERT_TRUE(AddMessageHook(TakeHookedMessage, 0, 0xFFFF, 1, 0, kHookFrameWindow | kHookCardWindows));
    SendMessage(dialogWindow, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_TRUE(HookedMessages().empty());
    EXPECT_EQ(TakeQueue().size(), 1u);
    RemoveMessageHooks();
}

TEST_F(DialogWindowProcedure, ADialogsPaintIsTakenThroughTheUpdateBracket) {
    InvalidateRect(dialogWindow, nullptr, TRUE);
    MSG paint;
    // Confirms that a paint is waiting, so the final check really shows that the update bracket
    // cleared it.
    ASSERT_TRUE(PeekMessage(&paint, dialogWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
    EXPECT_EQ(SendMessage(dialogWindow, WM_PAINT, 0, 0), 0);
    EXPECT_FALSE(PeekMessage(&paint, dialogWindow, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

}  // namespace
}  // namespace shell_test
