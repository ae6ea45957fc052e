// tests/platform/user/input_test.cpp: backend events become messages:
// clicks, double clicks, activation by click, capture, keys, characters and
// the key state.
#include <cstdio>
#include <cstdlib>

#include "platform/user/user_internal.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// Queues backend mouse and key events and checks which windows get which messages, in what order
// and with what parameters. A typical test makes its windows, sets watched to the messages of
// interest, clears the log, queues events, pumps, and compares entries written as
// "window:MESSAGE". The two window classes differ in CS_DBLCLKS, without which a window gets a
// second plain press instead of a double click.
class Input : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        RegisterLoggedClass("Clicks", CS_DBLCLKS);
    }
};

TEST_F(Input, AClickInAnInactiveWindowActivatesItAndComesInClientCoordinates) {
    HWND back = MakeWindow("back", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND front = MakeWindow("front", WS_POPUP | WS_VISIBLE | WS_BORDER, 300, 100, 100, 100);
    // The window made last is the active one, so the click on the other has an activation to
    // change.
    EXPECT_EQ(GetActiveWindow(), front);
    watched = {WM_NCHITTEST, WM_SETCURSOR, WM_MOUSEACTIVATE, WM_ACTIVATE, WM_LBUTTONDOWN, WM_LBUTTONUP};
    ClearLog();
    Press(50, 60);
    Release(50, 60);
    Pump();
    // The release is hit-tested only when it is taken, after the press ran.
    EXPECT_EQ(LogNames(), (Strings{"back:NCHITTEST", "back:SETCURSOR", "back:MOUSEACTIVATE", "front:ACTIVATE",
                                   "back:ACTIVATE", "back:LBUTTONDOWN", "back:NCHITTEST", "back:SETCURSOR",
                                   "back:LBUTTONUP"}));
    // WM_SETCURSOR carries the hit code in its low word and, in its high word, the mouse message
    // that caused it.
    EXPECT_EQ(log[1].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // Entry 4 is the activation of "back"; the code says that it came from a click and not from a
    // call.
    EXPECT_EQ(log[4].wParam, WA_CLICKACTIVE);
    EXPECT_EQ(log[5].lParam, MAKELPARAM(50, 60));
    EXPECT_EQ(log[5].wParam, MK_LBUTTON);
    // The flags give the buttons as they are after the event, so the left one is set on the press
    // and gone on the release.
    EXPECT_EQ(log[8].wParam, 0u);
    EXPECT_EQ(GetActiveWindow(), back);
    ClearLog();
    watched = {WM_LBUTTONDOWN};
    // The window starts at (300, 100) and its border moves the client area to (301, 101), so this
    // point is (50, 50) inside.
    Press(351, 151);
    Pump();
    ASSERT_EQ(LogNames(), (Strings{"front:LBUTTONDOWN"}));
    EXPECT_EQ(log[0].lParam, MAKELPARAM(50, 50));  // inside the one-pixel border
}

TEST_F(Input, APressOverAChildSendsParentNotifyToEachParentInItsOwnClientCoordinates) {
    // top (client at 20, 30) holds middle at (10, 10), which holds inner at (5, 5).
    HWND top = MakeWindow("top", WS_POPUP | WS_VISIBLE, 20, 30, 200, 200);
    HWND middle = MakeWindow("middle", WS_CHILD | WS_VISIBLE, 10, 10, 150, 150, top);
    MakeWindow("inner", WS_CHILD | WS_VISIBLE, 5, 5, 100, 100, middle);
    Pump();
    struct Row { const char* what; int button; UINT down; };
    const Row rows[] = {{"left", 1, WM_LBUTTONDOWN}, {"right", 2, WM_RBUTTONDOWN}, {"middle", 3, WM_MBUTTONDOWN}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        watched = {WM_PARENTNOTIFY, row.down};
        ClearLog();
        // The sums follow the nesting: the point is (7, 9) in inner, (12, 14) in middle and (22,
        // 24) in top, which is (42, 54) on the screen.
        Press(20 + 10 + 5 + 7, 30 + 10 + 5 + 9, row.button);
        Release(20 + 10 + 5 + 7, 30 + 10 + 5 + 9, row.button);
        Pump();
        // Nearest parent first, each before the press itself is taken.
        ASSERT_EQ(LogNames(), (Strings{"middle:PARENTNOTIFY", "top:PARENTNOTIFY", std::string("inner:") + MessageName(row.down)}));
        // For a press, wParam names the button message, and lParam is in the client coordinates of
        // the parent being told.
        EXPECT_EQ(log[0].wParam, row.down);
        EXPECT_EQ(log[0].lParam, MAKELPARAM(5 + 7, 5 + 9));
        EXPECT_EQ(log[1].wParam, row.down);
        EXPECT_EQ(log[1].lParam, MAKELPARAM(10 + 5 + 7, 10 + 5 + 9));
    }
    // A release tells nobody, nor does a press on the top-level window.
    watched = {WM_PARENTNOTIFY};
    ClearLog();
    // This is (5, 5) in top, above and to the left of middle, so no child is under it.
    Press(25, 35);
    Release(25, 35);
    Pump();
    EXPECT_EQ(LogNames(), (Strings{}));
}

TEST_F(Input, WsExNoParentNotifyStopsParentNotifyFromThatWindowUp) {
    HWND top = MakeWindow("top", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND middle = MakeWindow("middle", WS_CHILD | WS_VISIBLE, 10, 10, 150, 150, top, "Logged", WS_EX_NOPARENTNOTIFY);
    HWND inner = MakeWindow("inner", WS_CHILD | WS_VISIBLE, 5, 5, 100, 100, middle);
    HWND quiet = MakeWindow("quiet", WS_CHILD | WS_VISIBLE, 120, 10, 20, 20, top, "Logged", WS_EX_NOPARENTNOTIFY);
    // A child that was never made would also send nothing, so both are checked before the silence
    // is taken as proof.
    ASSERT_NE(inner, nullptr);
    ASSERT_NE(quiet, nullptr);
    Pump();
    watched = {WM_PARENTNOTIFY};
    ClearLog();
    // inner tells middle; middle, being quiet, tells top nothing.
    Press(20, 20);
    Release(20, 20);
    // A quiet child tells nobody.
    Press(125, 15);
    Release(125, 15);
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"middle:PARENTNOTIFY"}));
}

TEST_F(Input, DoubleClicksNeedTheClassStyleTheTimeAndTheDistance) {
    struct Row {
        const char* name;
        const char* className;
        uint32_t gapMs;
        int dx;
        Strings expected;
    };
    // The limits count as inside: 500 ms and 2 pixels still make a double click, 501 ms or 3
    // pixels do not.
    const Row rows[] = {
        {"a double click", "Clicks", 100, 0, {"w:LBUTTONDOWN", "w:LBUTTONUP", "w:LBUTTONDBLCLK", "w:LBUTTONUP"}},
        {"at the time limit", "Clicks", 500, 2, {"w:LBUTTONDOWN", "w:LBUTTONUP", "w:LBUTTONDBLCLK", "w:LBUTTONUP"}},
        {"too late", "Clicks", 501, 0, {"w:LBUTTONDOWN", "w:LBUTTONUP", "w:LBUTTONDOWN", "w:LBUTTONUP"}},
        {"too far", "Clicks", 100, 3, {"w:LBUTTONDOWN", "w:LBUTTONUP", "w:LBUTTONDOWN", "w:LBUTTONUP"}},
        {"no CS_DBLCLKS", "Logged", 100, 0, {"w:LBUTTONDOWN", "w:LBUTTONUP", "w:LBUTTONDOWN", "w:LBUTTONUP"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, nullptr, row.className);
        watched = {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
        ClearLog();
        Press(20, 20);
        Release(20, 20);
        Pump();
        // The first click has already been taken, so this time falls between the two clicks.
        AdvanceVirtualClock(row.gapMs);
        Press(20 + row.dx, 20);
        Release(20 + row.dx, 20);
        Pump();
        EXPECT_EQ(LogNames(), row.expected);
        // A third press after a double click starts again.
        if (row.expected[2] == "w:LBUTTONDBLCLK") {
            // Ten milliseconds is well inside the limit, so only the rule that a double click ends
            // the series makes the next press a plain one.
            AdvanceVirtualClock(10);
            ClearLog();
            Press(20, 20);
            Pump();
            EXPECT_EQ(LogNames(), (Strings{"w:LBUTTONDOWN"}));
        }
        // Leaves no button held down for the next row.
        Release(20, 20);
        Pump();
        DestroyWindow(window);
        // Goes beyond the double-click time, so that the next row's first press cannot pair with
        // this row's last.
        AdvanceVirtualClock(1000);
    }
}

TEST_F(Input, TheCaptureGetsTheMouseOutsideItsWindow) {
    HWND left = MakeWindow("left", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    MakeWindow("right", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    SetCapture(left);
    EXPECT_EQ(GetCapture(), left);
    // The hit test is watched to show that none is sent while the mouse is captured; it comes back
    // after ReleaseCapture.
    watched = {WM_MOUSEMOVE, WM_LBUTTONUP, WM_NCHITTEST};
    ClearLog();
    Move(250, 50);
    Release(250, 50);
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"left:MOUSEMOVE", "left:LBUTTONUP"}));
    // The client area of "left" starts at the screen's origin, so the point stays (250, 50),
    // although the window is only 100 wide.
    EXPECT_EQ(log[0].lParam, MAKELPARAM(250, 50));
    ReleaseCapture();
    ClearLog();
    Move(251, 50);
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"right:NCHITTEST", "right:MOUSEMOVE"}));
}

TEST_F(Input, AClickGoesToTheWindowThatHasItWhenItIsTaken) {
    MakeWindow("back", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND front = MakeWindow("front", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND side = MakeWindow("side", WS_POPUP | WS_VISIBLE, 300, 0, 100, 100);
    watched = {WM_LBUTTONDOWN, WM_LBUTTONUP};
    ClearLog();
    // Each click is queued behind a posted message; taking that one pumps
    // the backend, and what its handling changes decides the click's window.
    MSG message;
    auto takePosted = [&] {
        PostMessage(side, WM_USER, 0, 0);
        ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(message.message, WM_USER);
    };
    // Queued over the front window, which is gone by the time it is taken.
    Press(50, 50);
    takePosted();
    ShowWindow(front, SW_HIDE);
    Pump();
    // Queued over the back window; a capture set since takes it.
    Release(50, 50);
    takePosted();
    SetCapture(side);
    Pump();
    ReleaseCapture();
    EXPECT_EQ(LogNames(), (Strings{"back:LBUTTONDOWN", "side:LBUTTONUP"}));
    ASSERT_EQ(log.size(), 2u);
    // The client area of "side" starts at x = 300, so screen x 50 becomes -250. The cast packs
    // that into 16 bits as 65286.
    EXPECT_EQ(log[1].lParam, MAKELPARAM(static_cast<WORD>(-250), 50));
}

TEST_F(Input, AClickOnTheCaptionIsANonClientMessageWithItsHitCode) {
    MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 150);
    watched = {WM_NCLBUTTONDOWN, WM_NCMOUSEMOVE, WM_LBUTTONDOWN};
    ClearLog();
    // The window starts at the top of the screen, so y = 10 lies in its title bar.
    Move(100, 10);
    Pump();
    ASSERT_EQ(LogNames(), (Strings{"w:NCMOUSEMOVE"}));
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(HTCAPTION));
    // Non-client messages give screen coordinates, and their hit code goes in wParam.
    EXPECT_EQ(log[0].lParam, MAKELPARAM(100, 10));
}

TEST_F(Input, SwappedButtonsGiveTheOtherButtonsMessages) {
    MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    SwapMouseButton(TRUE);
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    watched = {WM_LBUTTONDOWN, WM_RBUTTONDOWN};
    ClearLog();
    Press(10, 10, 1);  // the physical left button
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"w:RBUTTONDOWN"}));
    EXPECT_LT(GetAsyncKeyState(VK_LBUTTON), 0);  // the physical state
    EXPECT_EQ(GetAsyncKeyState(VK_RBUTTON), 0);
}

TEST_F(Input, WinIniSwapsTheButtonsAndSetsTheDoubleClickTime) {
    const char* folder = std::getenv("QRV_WINDIR");
    ASSERT_NE(folder, nullptr);
    std::string path = std::string(folder) + "/WIN.INI";
    FILE* file = fopen(path.c_str(), "w");
    ASSERT_NE(file, nullptr);
    fputs("[windows]\r\nSwapMouseButtons=Yes\r\nDoubleClickSpeed=300\r\n", file);
    fclose(file);
    // The settings are read again by this call, so the file has to be written and closed first.
    user::ResetUserState();
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 1);
    EXPECT_EQ(GetDoubleClickTime(), 300u);
    // With the file gone, the next reset goes back to unswapped buttons and 500 ms, and later
    // tests do not pick these settings up.
    remove(path.c_str());
    user::ResetUserState();
    EXPECT_EQ(GetSystemMetrics(SM_SWAPBUTTON), 0);
    EXPECT_EQ(GetDoubleClickTime(), 500u);
}

TEST_F(Input, KeysGoToTheFocusWithScanCodeAndExtendedBit) {
    HWND frame = MakeWindow("frame", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, frame);
    SetFocus(child);
    watched = {WM_KEYDOWN, WM_KEYUP, WM_CHAR};
    ClearLog();
    KeyDown(VK_RETURN, 0x1C, true);
    KeyUp(VK_RETURN, 0x1C, true);
    Pump();
    ASSERT_EQ(LogNames(), (Strings{"child:KEYDOWN", "child:CHAR", "child:KEYUP"}));
    EXPECT_EQ(log[0].wParam, static_cast<WPARAM>(VK_RETURN));
    // The low word is the repeat count 1, bits 16 to 23 hold the scan code 1C, and bit 24 marks an
    // extended key.
    EXPECT_EQ(log[0].lParam, static_cast<LPARAM>(0x011C0001));
    EXPECT_EQ(log[1].wParam, 13u);
    // The release adds bit 30, the key was down before, and bit 31, it is going up, which turns 01
    // into C1.
    EXPECT_EQ(static_cast<uint32_t>(log[2].lParam), 0xC11C0001u);
}

TEST_F(Input, TranslateMessageMakesTheCharactersOfEachKey) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    SetFocus(window);
    struct Row {
        const char* name;
        // Pressed before the key under test and released after it.
        std::vector<int> heldKeys;
        int virtualKey;
        std::string text;
        UINT expectedMessage;
        // Left empty where the key must give no character message.
        std::vector<WPARAM> expected;
    };
    // Control turns C into 3, its place in the alphabet, and Return from 13 into 10. Alt+F gives a
    // lowercase "f" in WM_SYSCHAR although no text is queued for it.
    const Row rows[] = {
        {"a letter with its text", {}, 'A', "a", WM_CHAR, {'a'}},
        {"a double-byte character", {}, 'A', "\x82\xA0", WM_CHAR, {0x82, 0xA0}},
        {"Backspace", {}, VK_BACK, "", WM_CHAR, {8}},
        {"Tab", {}, VK_TAB, "", WM_CHAR, {9}},
        {"Escape", {}, VK_ESCAPE, "", WM_CHAR, {27}},
        {"Control+C", {VK_CONTROL}, 'C', "", WM_CHAR, {3}},
        {"Control+Return", {VK_CONTROL}, VK_RETURN, "", WM_CHAR, {10}},
        {"a key without a character", {}, VK_LEFT, "", WM_CHAR, {}},
        {"Alt+F", {VK_MENU}, 'F', "", WM_SYSCHAR, {'f'}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        watched = {WM_CHAR, WM_SYSCHAR};
        ClearLog();
        for (int key : row.heldKeys) KeyDown(key);
        KeyDown(row.virtualKey);
        // In the rows without text, the character has to be worked out from the key and the held
        // keys alone.
        if (!row.text.empty()) Type(row.text);
        KeyUp(row.virtualKey);
        for (int key : row.heldKeys) KeyUp(key);
        Pump();
        std::vector<WPARAM> got;
        for (const Logged& entry : log) {
            EXPECT_EQ(entry.message, row.expectedMessage);
            got.push_back(entry.wParam);
        }
        // This also catches a character that is missing, which the loop above would pass over.
        EXPECT_EQ(got, row.expected);
    }
}

TEST_F(Input, TextFromAnInputMethodComesAsCharacterBytes) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    SetFocus(window);
    // WM_KEYDOWN is watched to show that text without a key does not make one up.
    watched = {WM_CHAR, WM_KEYDOWN};
    ClearLog();
    Type("\x93\xFA\x96\x7B");  // two double-byte characters
    Pump();
    // Each character comes as two messages, lead byte first, so two characters make four.
    ASSERT_EQ(LogNames(), (Strings{"w:CHAR", "w:CHAR", "w:CHAR", "w:CHAR"}));
    EXPECT_EQ(log[0].wParam, 0x93u);
    EXPECT_EQ(log[1].wParam, 0xFAu);
    EXPECT_EQ(log[2].wParam, 0x96u);
    EXPECT_EQ(log[3].wParam, 0x7Bu);
}

TEST_F(Input, AltKeysAreSystemKeysAndNoFocusMakesThemSystemKeysToo) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    watched = {WM_KEYDOWN, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_KEYUP};
    ClearLog();
    KeyDown(VK_MENU);
    KeyDown('X');
    KeyUp('X');
    KeyUp(VK_MENU);
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"w:SYSKEYDOWN", "w:SYSKEYDOWN", "w:SYSKEYUP", "w:SYSKEYUP"}));
    // Bit 29 is set while Alt is held down.
    EXPECT_NE(log[1].lParam & (1 << 29), 0);
    // With no focus window the keys go to the active window, as system keys even without Alt.
    SetFocus(nullptr);
    ClearLog();
    KeyDown('Y');
    Pump();
    EXPECT_EQ(LogNames(), (Strings{"w:SYSKEYDOWN"}));
    (void)window;
}

TEST_F(Input, GetKeyStateFollowsTheMessagesTakenAndAsyncStateTheBackend) {
    MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    KeyDown(VK_SHIFT);
    KeyDown('A');
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));  // Shift's key-down
    // The top bit means down, which makes the signed answer negative.
    EXPECT_LT(GetKeyState(VK_SHIFT), 0);
    // The key-down of A is still in the queue, so the state that follows the messages does not
    // show it, while the asynchronous state already does.
    EXPECT_GE(GetKeyState('A'), 0);
    EXPECT_LT(GetAsyncKeyState('A'), 0);
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    EXPECT_LT(GetKeyState('A'), 0);
    KeyUp('A');
    KeyUp(VK_SHIFT);
    Pump();
    EXPECT_GE(GetKeyState(VK_SHIFT), 0);
    EXPECT_EQ(GetKeyState('A') & 1, 1);  // toggled by the one press
}

TEST_F(Input, AltF4ClosesTheActiveWindow) {
    HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
    watched = {WM_SYSCOMMAND, WM_CLOSE, WM_DESTROY};
    ClearLog();
    KeyDown(VK_MENU);
    KeyDown(VK_F4);
    KeyUp(VK_F4);
    KeyUp(VK_MENU);
    Pump();
    // Each step comes from the default handling of the one before: the key gives the close
    // command, that sends WM_CLOSE, and that destroys the window.
    EXPECT_EQ(LogNames(), (Strings{"w:SYSCOMMAND", "w:CLOSE", "w:DESTROY"}));
    EXPECT_EQ(log[0].wParam, SC_CLOSE);
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(Input, AClickOnADisabledWindowBeepsAndGoesNowhere) {
    HWND window = MakeWindow("w", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    EnableWindow(window, FALSE);
    watched = {WM_LBUTTONDOWN, WM_SETCURSOR};
    ClearLog();
    Press(10, 10);
    Pump();
    ASSERT_EQ(LogNames(), (Strings{"w:SETCURSOR"}));
    // HTERROR is -2, so the low word FFFE has to be read as a signed 16-bit number before the two
    // can be equal.
    EXPECT_EQ(static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(log[0].lParam))), HTERROR);
}

}  // namespace
}  // namespace user_test
