// tests/shell/events/event_manager_test.cpp: ticks and their arithmetic, the
// double-click time in ticks, the modifiers word and the key tests, the
// command-period test, the mouse button with and without swapped buttons,
// pending clicks, the swap setting, and menu shortcut matching.
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/shell/events/events_fixture.h"

namespace shell_test {
namespace {

using EventManager = EventsTest;

// Takes, translates and dispatches every waiting message.
void TakeAllMessages() {
    MSG message;
    while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
        // Translating a key press may post a character message, which this same loop then takes as
        // well.
        TranslateMessage(&message);
        DispatchMessage(&message);
    }
}

// The product is kept to 32 bits. 1431655765 * 3 is exactly 0xFFFFFFFF, giving 85899345 ticks; one
// millisecond more wraps the product to 2, which divides to 0. For 0xFFFFFFFF the product wraps to
// 0xFFFFFFFD, which gives 85899345 again.
TEST(TicksFromMilliseconds, MultipliesByThreeInThirtyTwoBitsThenDividesByFifty) {
    struct Row {
        uint32_t ms;
        uint32_t ticks;
    };
    const Row rows[] = {
        {0, 0},
        {16, 0},
        {17, 1},
        {50, 3},
        {5000, 300},
        {1431655765, 85899345},  // the last millisecond before the product wraps, after 16.6 days
        {1431655766, 0},
        {0xFFFFFFFF, 85899345},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.ms);
        EXPECT_EQ(TicksFromMilliseconds(row.ms), row.ticks);
    }
}

TEST_F(EventManager, TicksFollowThePlatformClock) {
    // 123 ms is no whole number of ticks (369 / 50 leaves a remainder). The later 5000 ms are
    // exactly 300 ticks, so they add 300 whatever remainder the clock already had.
    AdvanceVirtualClock(123);
    const uint32_t before = CurrentTicks();
    EXPECT_EQ(before, TicksFromMilliseconds(GetTickCount()));
    AdvanceVirtualClock(5000);
    EXPECT_EQ(CurrentTicks(), before + 300);
    EXPECT_EQ(CurrentMilliseconds(), GetTickCount());
}

// Goes through the same three-fiftieths as the clock: 500 ms is 1500 / 50 = 30 ticks, and 250 ms
// is 750 / 50 = 15.
TEST_F(EventManager, TheDoubleClickTimeIsToldInTicks) {
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    EXPECT_EQ(DoubleClickTicks(), 30u);
    SetDoubleClickTime(1000);
    EXPECT_EQ(DoubleClickTicks(), 60u);
    SetDoubleClickTime(250);
    EXPECT_EQ(DoubleClickTicks(), 15u);
}

// The platform judges double clicks by time and distance; the time the
// player is told in ticks must be the time the platform allows.
TEST_F(EventManager, ASecondClickWithinTheDoubleClickTicksAndNearbyIsADoubleClick) {
    HWND frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    POINT origin{20, 20};
    ClientToScreen(frame, &origin);
    // Turns the ticks back into milliseconds: 30 * 50 / 3 = 500, the limit that the rows then test
    // on both sides.
    const uint32_t limitMs = DoubleClickTicks() * 50 / 3;
    struct Row {
        const char* name;
        uint32_t gapMs;
        int dx;
        bool isDouble;
    };
    const Row rows[] = {
        {"at once", 0, 0, true},
        {"at the limit, two pixels away", limitMs, 2, true},
        {"a millisecond late", limitMs + 1, 0, false},
        {"three pixels away", 0, 3, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A pause longer than the limit keeps this row's first click from pairing with the last
        // click of the row before.
        AdvanceVirtualClock(limitMs + 100);
        MessageLog().clear();
        Press(origin.x, origin.y);
        Release(origin.x, origin.y);
        while (IsMessageWaiting()) PumpOneMessage();
        AdvanceVirtualClock(row.gapMs);
        Press(origin.x + row.dx, origin.y);
        Release(origin.x + row.dx, origin.y);
        while (IsMessageWaiting()) PumpOneMessage();
        // A double click arrives in place of the second button-down message, so the counts are one
        // and one for a double click, none and two for two single clicks.
        EXPECT_EQ(LoggedFor(frame, WM_LBUTTONDBLCLK).size(), row.isDouble ? 1u : 0u);
        EXPECT_EQ(LoggedFor(frame, WM_LBUTTONDOWN).size(), row.isDouble ? 1u : 2u);
    }
}

TEST_F(EventManager, MessageTimeIsThatOfTheLastMessageTaken) {
    HWND window = MakeWindow(WS_POPUP, 0, 0, 100, 100);
    ASSERT_NE(window, nullptr);
    AdvanceVirtualClock(40);
    const uint32_t pressedAt = GetTickCount();
    Press(10, 10);
    MSG message;
    // Looks without removing, which brings the press in before the clock moves on. Taking it 300
    // ms later must still report the time of the press, not of the taking.
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    AdvanceVirtualClock(300);
    ASSERT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
    EXPECT_EQ(MessageTime(), pressedAt);
}

// Tries all 256 codes, so both ends of each range are checked. The key number is the code less
// 0x6F: 0x70 gives 1 and 0x7E gives 15, while 0x7F counts as a function key but has number 0.
TEST_F(EventManager, KeyTestsReadTheKeyCodeOfTheKeyState) {
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        CurrentKeyState().keyCode = static_cast<uint8_t>(code);
        EXPECT_EQ(IsFunctionKey(), code >= 0x70 && code <= 0x7F);
        EXPECT_EQ(IsArrowKey(), code >= 0x25 && code <= 0x28);
        EXPECT_EQ(IsPageKey(), code >= 0x21 && code <= 0x24);
        EXPECT_EQ(IsDeleteKey(), code == 0x2E);
        // The code is passed as an argument here, whereas the tests above it read the key state.
        EXPECT_EQ(FunctionKeyNumber(0, 0, static_cast<uint8_t>(code)), code >= 0x70 && code <= 0x7E ? code - 0x6F : 0);
    }
    // F16 is a function key without a number.
    CurrentKeyState().keyCode = VK_F16;
    EXPECT_TRUE(IsFunctionKey());
    EXPECT_EQ(FunctionKeyNumber(0, 0, VK_F16), 0);
}

TEST(ModifiersHave, TestTheirBitsOnly) {
    struct Row {
        uint16_t modifiers;
        bool shift;
        bool alt;
        bool controlOrAlt;
    };
    // 0x0B80 joins Shift 0x0200, Alt 0x0800, Control 0x0100 and the button bit 0x0080. 0xF47F is
    // its exact complement, so every other bit is set there and none of the tests may answer true.
    const Row rows[] = {
        {0x0000, false, false, false}, {0x0080, false, false, false}, {0x0100, false, false, true},
        {0x0200, true, false, false},  {0x0800, false, true, true},   {0x0B80, true, true, true},
        {0xF47F, false, false, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.modifiers);
        EXPECT_EQ(ModifiersHaveShift(row.modifiers), row.shift);
        EXPECT_EQ(ModifiersHaveAlt(row.modifiers), row.alt);
        EXPECT_EQ(ModifiersHaveControlOrAlt(row.modifiers), row.controlOrAlt);
    }
}

TEST_F(EventManager, TheModifiersWordComesFromTheKeysAndButtonsHeldNow) {
    struct Row {
        const char* name;
        std::vector<int> keys;
        int button;  // 0 none, 1 left, 2 right
        bool isSwapped;
        uint16_t modifiers;
    };
    // The button bit 0x0080 is set while the primary button is up. All three keys with the left
    // button give 0x0100 + 0x0200 + 0x0800 = 0x0B00, with the button bit gone; with swapped
    // buttons it is the right button that clears it.
    const Row rows[] = {
        {"nothing held", {}, 0, false, 0x0080},
        {"Control", {VK_CONTROL}, 0, false, 0x0180},
        {"Shift", {VK_SHIFT}, 0, false, 0x0280},
        {"Alt", {VK_MENU}, 0, false, 0x0880},
        {"the left button", {}, 1, false, 0x0000},
        {"the right button", {}, 2, false, 0x0080},
        {"everything", {VK_CONTROL, VK_SHIFT, VK_MENU}, 1, false, 0x0B00},
        {"swapped, the right button", {}, 2, true, 0x0000},
        {"swapped, the left button", {}, 1, true, 0x0080},
        {"a letter", {'A'}, 0, false, 0x0080},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        SetMouseButtonsSwapped(row.isSwapped ? 1 : 0);
        for (int key : row.keys) KeyDown(key);
        if (row.button != 0) Press(5, 5, row.button);
        // No message has been taken since the input was fed, so the word must come from the keys
        // and buttons themselves and not from the message queue.
        EXPECT_EQ(CurrentModifiers(), row.modifiers);
        EXPECT_EQ(IsButtonDownNow(), (row.modifiers & kModifierButtonUp) == 0);
        for (int key : row.keys) KeyUp(key);
        if (row.button != 0) Release(5, 5, row.button);
        // Everything is let go before the next row; a key left down would show up in that row's
        // word.
        EXPECT_EQ(CurrentModifiers(), kModifierButtonUp);
    }
}

TEST_F(EventManager, TheShiftAltAndControlTestsSeeTheKeysAsOfTheMessageTaken) {
    // Key messages go to the active window, so one has to exist before the keys are fed.
    HWND window = MakeWindow(WS_POPUP, 0, 0, 100, 100);
    ASSERT_EQ(GetActiveWindow(), window);
    KeyDown(VK_SHIFT);
    KeyDown(VK_CONTROL);
    // Two views of the same keys: the modifiers word already has both, while the single-key tests
    // know of neither until their messages are taken.
    EXPECT_EQ(CurrentModifiers(), kModifierButtonUp | kModifierShift | kModifierControl);
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsControlDown());
    MSG message;
    // Takes just one message, the Shift press. Control is still waiting in the queue, so only
    // Shift may be seen as down.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_TRUE(IsShiftDown());
    EXPECT_FALSE(IsControlDown());
    TakeAllMessages();
    EXPECT_TRUE(IsControlDown());
    EXPECT_FALSE(IsAltDown());
    // The releases and the Alt press are taken together, so the tests must follow the keys both
    // ways.
    KeyUp(VK_SHIFT);
    KeyUp(VK_CONTROL);
    KeyDown(VK_MENU);
    TakeAllMessages();
    EXPECT_FALSE(IsShiftDown());
    EXPECT_FALSE(IsControlDown());
    EXPECT_TRUE(IsAltDown());
}

TEST_F(EventManager, CommandPeriodIsControlWithPeriodOrComma) {
    struct Row {
        const char* name;
        std::vector<int> keys;
        bool isDown;
    };
    // 0xBE and 0xBC are the main keyboard's period and comma keys. The keypad's point has a code
    // of its own and does not count.
    const Row rows[] = {
        {"Control and period", {VK_CONTROL, 0xBE}, true},
        {"Control and comma", {VK_CONTROL, 0xBC}, true},
        {"period alone", {0xBE}, false},
        {"Control alone", {VK_CONTROL}, false},
        {"Control and the keypad point", {VK_CONTROL, VK_DECIMAL}, false},
        {"Shift and period", {VK_SHIFT, 0xBE}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        for (int key : row.keys) KeyDown(key);
        EXPECT_EQ(CommandPeriodDown(), row.isDown);
        for (int key : row.keys) KeyUp(key);
        // The answer follows the keys as soon as they are fed: this test takes no messages, and
        // the release alone turns it off.
        EXPECT_FALSE(CommandPeriodDown());
    }
}

// The release that waits in the queue ends the first hold. Pressing again before it is taken does
// not hide it, so a loop that tracks the pointer still notices that the button was let go.
TEST_F(EventManager, AWaitingReleaseMeansTheButtonIsNotHeldWhateverItDoesNow) {
    MakeWindow(WS_POPUP, 0, 0, 100, 100);
    EXPECT_FALSE(PointerButtonHeld());
    Press(10, 10);
    EXPECT_TRUE(PointerButtonHeld());
    Release(10, 10);
    Press(10, 10);
    EXPECT_TRUE(IsButtonDownNow());
    EXPECT_FALSE(PointerButtonHeld());
    TakeAllMessages();
    // With the old release taken, the second press counts as a hold of its own.
    EXPECT_TRUE(PointerButtonHeld());
    Release(10, 10);
    TakeAllMessages();
    EXPECT_FALSE(PointerButtonHeld());
}

TEST_F(EventManager, WithSwappedButtonsTheRightButtonIsThePrimaryOne) {
    MakeWindow(WS_POPUP, 0, 0, 100, 100);
    SwapMouseButton(TRUE);
    // The platform's setting and the shell's flag are separate, so the test copies one to the
    // other. The platform decides which button sends the left-button messages; the flag decides
    // which one the shell reads as held.
    SetMouseButtonsSwapped(GetSystemMetrics(SM_SWAPBUTTON) != 0 ? 1 : 0);
    ASSERT_TRUE(AreMouseButtonsSwapped());
    Press(10, 10, 2);
    EXPECT_TRUE(PointerButtonHeld());
    EXPECT_EQ(CurrentModifiers() & kModifierButtonUp, 0);
    Release(10, 10, 2);
    TakeAllMessages();
    // The other button is now the physical left one, and neither the held test nor the modifiers
    // word may count it.
    Press(10, 10, 1);
    TakeAllMessages();
    EXPECT_FALSE(PointerButtonHeld());
    EXPECT_FALSE(IsButtonDownNow());
    EXPECT_EQ(CurrentModifiers(), kModifierButtonUp);
}

TEST_F(EventManager, APendingClickIsTakenOnlyWithItsRelease) {
    MakeWindow(WS_POPUP, 0, 0, 100, 100);
    MSG message;
    EXPECT_FALSE(TakePendingClick());
    Press(10, 10);
    EXPECT_FALSE(TakePendingClick());
    // The refused press must still be in the queue, or the click would be lost once its release
    // arrives.
    EXPECT_TRUE(PeekMessage(&message, nullptr, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_NOREMOVE));
    Release(10, 10);
    EXPECT_TRUE(TakePendingClick());
    // The accepted click takes the press and the release out together, leaving no mouse message
    // behind.
    EXPECT_FALSE(PeekMessage(&message, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_NOREMOVE));
    // A release without a press is no click either.
    Release(20, 20);
    EXPECT_FALSE(TakePendingClick());
}

// Held at file level because the installed lambdas and the object method capture nothing and have
// no other way to reach the test's state.
ObjectHandle gClickCard = nullptr;
std::vector<std::pair<ObjectHandle, CoordPoint>> gClickLocations;

// Answers through the pointer passed in a1. The first number of the point is v and the second is
// h, as the checks on 33 and 44 show.
QRV_METHOD(AnswerMouseLocation) {
    *reinterpret_cast<CoordPoint*>(a1) = CoordPoint{33, 44};
    return 0;
}

TEST_F(EventManager, ATakenClickIsKeptAsTheCurrentCardsClickLocation) {
    ClassRecord* cardClass =
        CreateClass(FourCharCode("TCLK"), kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(cardClass, nullptr);
    // Taking a click asks the current card for its mouse location with this message and hands the
    // answer to setCardClickLocation. The made-up answer (33, 44) differs from the press at (10,
    // 10), so a location copied from the press would fail.
    AddMethod(cardClass, msgGetMouseLocation, AnswerMouseLocation);
    gClickCard = NewObject(FourCharCode("TCLK"));
    ASSERT_NE(gClickCard, nullptr);
    gClickLocations.clear();
    InstallStackServices(StackServices{.currentCard = [] { return gClickCard; },
                                       .setCardClickLocation = [](ObjectHandle card, CoordPoint point) {
                                           gClickLocations.emplace_back(card, point);
                                       }});
    MakeWindow(WS_POPUP, 0, 0, 100, 100);
    Press(10, 10);
    EXPECT_FALSE(TakePendingClick());
    // The location is reported only when the click is taken, not when the press is first seen.
    EXPECT_TRUE(gClickLocations.empty());
    Release(10, 10);
    EXPECT_TRUE(TakePendingClick());
    ASSERT_EQ(gClickLocations.size(), 1u);
    EXPECT_EQ(gClickLocations[0].first, gClickCard);
    EXPECT_EQ(gClickLocations[0].second.v, 33);
    EXPECT_EQ(gClickLocations[0].second.h, 44);
    // Without a current card the click is still taken.
    gClickCard = nullptr;
    Press(60, 60);  // away from the first, or it is a double click
    Release(60, 60);
    EXPECT_TRUE(TakePendingClick());
    // The count stays at one: the second click was taken, but there was no card to keep its
    // location for.
    EXPECT_EQ(gClickLocations.size(), 1u);
}

TEST_F(EventManager, OnlyYesInAnyCaseSwapsTheButtons) {
    struct Row {
        const char* value;  // null: no such key
        bool isSwapped;
    };
    const Row rows[] = {
        {nullptr, false}, {"yes", true}, {"YES", true}, {"Yes", true}, {"1", false},
        {"no", false},    {"true", false}, {"yes please", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value != nullptr ? row.value : "(none)");
        // A null value removes the key, so the first row reads a setting that is absent.
        WriteProfileString("windows", "SwapMouseButtons", row.value);
        EXPECT_EQ(ReadSwapMouseButtons(), row.isSwapped);
        // Sets the flag to the opposite of the expected value, so that OnWinIniChange has to read
        // the setting and change it.
        SetMouseButtonsSwapped(row.isSwapped ? 0 : 1);
        OnWinIniChange();
        EXPECT_EQ(AreMouseButtonsSwapped(), row.isSwapped);
    }
}

TEST_F(EventManager, KeyMatchesShortcutAcceptsTheCharacterAndTheKeypadsPunctuation) {
    constexpr uint16_t kControl = kModifierControl;
    constexpr uint16_t kControlShift = kModifierControl | kModifierShift;
    struct Row {
        const char* name;
        uint8_t character;
        uint8_t keyCode;
        uint16_t eventModifiers;
        uint8_t shortcut;
        uint16_t required;
        bool isNumLockOn;
        bool matches;
    };
    // The required modifiers must all be held, and an extra Shift does no harm, as with
    // Control+Shift+q for Q. Letters typed in lower case match an upper-case shortcut, but a
    // shortcut stored in lower case is not raised to meet them. Keys that give no character, such
    // as Delete, match by key code, and the two keypad keys with Shift match '.' and ',' only
    // while Num Lock is off.
    const Row rows[] = {
        {"Control+Delete for '.'", 0, VK_DELETE, kControl, '.', kControl, true, true},
        {"Control+Delete for '.', Num Lock off", 0, VK_DELETE, kControl, '.', kControl, false, true},
        {"Control+Insert for ','", 0, VK_INSERT, kControl, ',', kControl, true, true},
        {"Control+Shift+keypad '.', Num Lock off", 0, VK_DECIMAL, kControlShift, '.', kControlShift, false, true},
        {"Control+Shift+keypad '.', Num Lock on", 0, VK_DECIMAL, kControlShift, '.', kControlShift, true, false},
        {"Control+Shift+keypad 0, Num Lock off", 0, VK_NUMPAD0, kControlShift, ',', kControlShift, false, true},
        {"Control+Shift+'/' for '?'", '/', 0xBF, kControlShift, '?', kControl, true, true},
        {"Control+'/' for '?'", '/', 0xBF, kControl, '?', kControl, true, false},
        {"Control+q for Q", 'q', 'Q', kControl, 'Q', kControl, true, true},
        {"Control+Q for Q", 'Q', 'Q', kControl, 'Q', kControl, true, true},
        {"Control+Shift+q for Q", 'q', 'Q', kControlShift, 'Q', kControl, true, true},
        {"q without Control", 'q', 'Q', 0x0080, 'Q', kControl, true, false},
        {"Control+q where Shift is required too", 'q', 'Q', kControl, 'Q', kControlShift, true, false},
        {"Control+w for Q", 'w', 'W', kControl, 'Q', kControl, true, false},
        {"Control+Q for a lower-case q", 'Q', 'Q', kControl, 'q', kControl, true, false},
        {"Control+0xDB for '?'", 0xDB, 0xDB, kControl, '?', kControl, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The other keys are all up. The low bit of a key's state is its toggle, so 1 means that
        // Num Lock is on without being held down.
        BYTE keys[256] = {};
        keys[VK_NUMLOCK] = row.isNumLockOn ? 1 : 0;
        SetKeyboardState(keys);
        EXPECT_EQ(KeyMatchesShortcut(row.character, row.keyCode, row.eventModifiers, row.shortcut, row.required),
                  row.matches);
    }
}

}  // namespace
}  // namespace shell_test
