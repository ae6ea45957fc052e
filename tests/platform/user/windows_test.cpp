// tests/platform/user/windows_test.cpp: classes, creation and destruction
// orders, placement, activation and window data.
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// Checks what windows are told, and in what order, while they are created, shown, moved, activated
// and destroyed. A test makes its windows with MakeWindow, sets `watched` to the messages of
// interest, clears the log, performs one operation and compares LogNames with the full expected
// sequence. Parameters are then read from `log` by the index of the matching name. State questions
// such as GetActiveWindow or GetWindowRect confirm that the result agrees with the messages. The
// sequences are exact, so one message more or less fails a test.
class Windows : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        // Possible anew for each test because the base SetUp resets USER; registering a name that
        // is still taken answers 0.
        RegisterLoggedClass("Logged");
    }
};

// `watched` is empty here, so the list is the complete traffic of a hidden creation: no
// WM_SHOWWINDOW and no activation.
TEST_F(Windows, CreatingAHiddenWindowSendsTheCreationMessagesInOrder) {
    HWND window = MakeWindow("frame", WS_OVERLAPPEDWINDOW, 10, 20, 300, 200);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(LogNames(), (Strings{"frame:GETMINMAXINFO", "frame:NCCREATE", "frame:NCCALCSIZE", "frame:CREATE",
                                   "frame:SIZE", "frame:MOVE"}));
    // WM_SIZE carries the client size, WM_MOVE its origin on the screen.
    RECT client;
    GetClientRect(window, &client);
    // Index 4 is the SIZE and 5 the MOVE of the sequence above.
    EXPECT_EQ(log[4].lParam, MAKELPARAM(static_cast<WORD>(client.right), static_cast<WORD>(client.bottom)));
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    EXPECT_EQ(log[5].lParam, MAKELPARAM(static_cast<WORD>(origin.x), static_cast<WORD>(origin.y)));
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, AVisibleTopLevelWindowIsShownActivatedAndFocusedInsideCreateWindow) {
    watched = {WM_SHOWWINDOW, WM_ACTIVATEAPP, WM_NCACTIVATE, WM_ACTIVATE, WM_SETFOCUS, WM_QUERYNEWPALETTE,
               WM_WINDOWPOSCHANGING, WM_WINDOWPOSCHANGED};
    HWND window = MakeWindow("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200);
    // Activation is nested inside the position change: it starts after WINDOWPOSCHANGING, and
    // WINDOWPOSCHANGED follows when focus has been set.
    EXPECT_EQ(LogNames(), (Strings{"frame:SHOWWINDOW", "frame:WINDOWPOSCHANGING", "frame:ACTIVATEAPP",
                                   "frame:NCACTIVATE", "frame:ACTIVATE", "frame:SETFOCUS", "frame:QUERYNEWPALETTE",
                                   "frame:WINDOWPOSCHANGED"}));
    EXPECT_EQ(GetActiveWindow(), window);
    EXPECT_EQ(GetFocus(), window);
    EXPECT_TRUE(IsWindowVisible(window));
}

TEST_F(Windows, AChildIsNotActivatedAndItsParentHearsOfItsBirthAndDeath) {
    HWND parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    watched = {WM_PARENTNOTIFY, WM_ACTIVATE, WM_CHILDACTIVATE, WM_DESTROY, WM_NCDESTROY};
    ClearLog();
    // Called directly because MakeWindow passes no menu argument, which for a child holds the
    // control id, here 42. The last argument gives LoggedProc the name "child".
    HWND child = CreateWindow("Logged", "", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent,
                              HandleFromIndex<HMENU>(42), nullptr, const_cast<char*>("child"));
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(LogNames(), (Strings{"parent:PARENTNOTIFY"}));
    EXPECT_EQ(log[0].wParam, WM_CREATE);
    // The low word is the child's handle and the high word its id.
    EXPECT_EQ(log[0].lParam, MAKELPARAM(static_cast<WORD>(HandleIndex(child)), 42));
    EXPECT_EQ(GetDlgCtrlID(child), 42);
    EXPECT_EQ(GetParent(child), parent);
    EXPECT_TRUE(IsChild(parent, child));
    ClearLog();
    DestroyWindow(child);
    // The parent is told before the child gets WM_DESTROY, while the child is still a valid
    // window.
    EXPECT_EQ(LogNames(), (Strings{"parent:PARENTNOTIFY", "child:DESTROY", "child:NCDESTROY"}));
    EXPECT_FALSE(IsWindow(child));
}

TEST_F(Windows, DestroyingAParentDestroysItsChildrenAndOwnedWindows) {
    HWND parent = MakeWindow("parent", WS_OVERLAPPED | WS_VISIBLE, 0, 0, 200, 200);
    HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE, 5, 5, 50, 50, parent);
    HWND grandchild = MakeWindow("grandchild", WS_CHILD | WS_VISIBLE, 1, 1, 10, 10, child);
    HWND owned = MakeWindow("owned", WS_POPUP | WS_VISIBLE, 300, 0, 50, 50, parent);
    // GetParent answers the owner for a pop-up, which has no parent of its own.
    EXPECT_EQ(GetParent(owned), parent);
    EXPECT_EQ(GetWindow(owned, GW_OWNER), parent);
    watched = {WM_DESTROY, WM_NCDESTROY};
    ClearLog();
    EXPECT_TRUE(DestroyWindow(parent));
    // Owned windows go first and completely. In the parent's own tree WM_DESTROY travels down from
    // parent to grandchild, and WM_NCDESTROY comes back up, so a parent outlives its children.
    EXPECT_EQ(LogNames(), (Strings{"owned:DESTROY", "owned:NCDESTROY", "parent:DESTROY", "child:DESTROY",
                                   "grandchild:DESTROY", "grandchild:NCDESTROY", "child:NCDESTROY",
                                   "parent:NCDESTROY"}));
    for (HWND window : {parent, child, grandchild, owned}) {
        EXPECT_FALSE(IsWindow(window));
    }
    EXPECT_EQ(GetActiveWindow(), nullptr);
    EXPECT_EQ(GetFocus(), nullptr);
}

TEST_F(Windows, CreateFailsWhenTheProcedureRefusesOrTheClassIsUnknown) {
    EXPECT_EQ(MakeWindow("x", WS_POPUP, 0, 0, 10, 10, nullptr, "NoSuchClass"), nullptr);
    EXPECT_EQ(MakeWindow("x", WS_CHILD, 0, 0, 10, 10, nullptr), nullptr);  // a child needs a parent
    WNDCLASS info{};
    info.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam, LPARAM lParam) -> LRESULT {
        // Minus one from WM_CREATE refuses the window, and CreateWindow answers null.
        return message == WM_CREATE ? -1 : DefWindowProc(window, message, wParam, lParam);
    };
    info.lpszClassName = "Refuses";
    ASSERT_NE(RegisterClass(&info), 0);
    EXPECT_EQ(RegisterClass(&info), 0);  // the same name twice
    // WS_VISIBLE is set, yet the refusal comes before showing, so nothing was activated.
    EXPECT_EQ(MakeWindow("x", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, nullptr, "Refuses"), nullptr);
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, AdjustWindowRectMatchesTheClientAreaTheFrameLeaves) {
    struct Row {
        const char* name;
        DWORD style;
        DWORD exStyle;
        BOOL hasMenu;
        RECT expected;  // the outer rectangle of a client at (100, 100, 300, 200)
    };
    // The frames add 4 (sizing), 5 (dialog or modal) or 1 (thin) on each side, a caption 19 more
    // at the top and a menu another 18. For the first row 100 - 4 - 19 = 77, and with the menu 77
    // - 18 = 59.
    const Row rows[] = {
        {"sizing frame and caption", WS_OVERLAPPEDWINDOW, 0, FALSE, {96, 77, 304, 204}},
        {"with a menu", WS_OVERLAPPEDWINDOW, 0, TRUE, {96, 59, 304, 204}},
        {"dialog frame", WS_POPUP | WS_DLGFRAME, 0, FALSE, {95, 95, 305, 205}},
        {"modal frame and caption", WS_POPUP | WS_CAPTION, WS_EX_DLGMODALFRAME, FALSE, {95, 76, 305, 205}},
        {"thin border and caption", WS_POPUP | WS_CAPTION, 0, FALSE, {99, 80, 301, 201}},
        {"thin border", WS_POPUP | WS_BORDER, 0, FALSE, {99, 99, 301, 201}},
        {"no frame", WS_POPUP, 0, FALSE, {100, 100, 300, 200}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RECT rect{100, 100, 300, 200};
        AdjustWindowRectEx(&rect, row.style, row.hasMenu, row.exStyle);
        EXPECT_EQ(rect.left, row.expected.left);
        EXPECT_EQ(rect.top, row.expected.top);
        EXPECT_EQ(rect.right, row.expected.right);
        EXPECT_EQ(rect.bottom, row.expected.bottom);
        // MakeWindow cannot attach a menu, so a real window would not match this row.
        if (row.hasMenu) {
            continue;
        }
        // The way back: a window made with the adjusted rectangle must have a client area of 200
        // by 100 at (100, 100).
        HWND window = MakeWindow("w", row.style, rect.left, rect.top, rect.right - rect.left,
                                 rect.bottom - rect.top, nullptr, "Logged", row.exStyle);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 200);
        EXPECT_EQ(client.bottom, 100);
        POINT origin{0, 0};
        ClientToScreen(window, &origin);
        EXPECT_EQ(origin.x, 100);
        EXPECT_EQ(origin.y, 100);
        DestroyWindow(window);
    }
}

TEST_F(Windows, SetWindowPosSendsMoveAndSizeForTheClientArea) {
    HWND parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE, 50, 40, 300, 300);
    HWND child = MakeWindow("child", WS_CHILD | WS_VISIBLE | WS_BORDER, 10, 10, 100, 100, parent);
    watched = {WM_WINDOWPOSCHANGING, WM_NCCALCSIZE, WM_WINDOWPOSCHANGED, WM_MOVE, WM_SIZE, WM_CHILDACTIVATE};
    ClearLog();
    // SWP_NOSIZE makes the two zeros for the size meaningless. The size stays, so there is a MOVE
    // and no SIZE.
    SetWindowPos(child, nullptr, 20, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_EQ(LogNames(), (Strings{"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED", "child:MOVE"}));
    EXPECT_EQ(log.back().lParam, MAKELPARAM(21, 31));  // the client inside the border
    ClearLog();
    // Same position, new size: this time SIZE comes and MOVE does not.
    MoveWindow(child, 20, 30, 60, 70, TRUE);
    EXPECT_EQ(LogNames(), (Strings{"child:WINDOWPOSCHANGING", "child:NCCALCSIZE", "child:WINDOWPOSCHANGED", "child:SIZE"}));
    // The border takes one pixel on each side: 60 - 2 = 58 and 70 - 2 = 68.
    EXPECT_EQ(log.back().lParam, MAKELPARAM(58, 68));
    RECT rect;
    GetWindowRect(child, &rect);
    // Screen coordinates: the frameless parent at (50, 40) plus the child's (20, 30) gives (70,
    // 70), and adding 60 by 70 gives (130, 140).
    EXPECT_EQ(rect.left, 70);
    EXPECT_EQ(rect.top, 70);
    EXPECT_EQ(rect.right, 130);
    EXPECT_EQ(rect.bottom, 140);
    ClearLog();
    // Without SWP_NOACTIVATE a child hears WM_CHILDACTIVATE.
    SetWindowPos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Neither moved nor resized, so the client area is not calculated again.
    EXPECT_EQ(LogNames(), (Strings{"child:WINDOWPOSCHANGING", "child:CHILDACTIVATE", "child:WINDOWPOSCHANGED"}));
}

TEST_F(Windows, ZOrderFollowsInsertAfterAndWindowFromPointFindsTheTopmost) {
    HWND parent = MakeWindow("parent", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND a = MakeWindow("a", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, parent);
    HWND b = MakeWindow("b", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, parent);
    // Children are made at the bottom: the first made stays first.
    EXPECT_EQ(GetWindow(parent, GW_CHILD), a);
    EXPECT_EQ(GetWindow(a, GW_HWNDNEXT), b);
    // `a` covers 10 to 110 and `b` 50 to 150 both ways, so (60, 60) lies in both and the answer
    // shows which is on top. (20, 20) is in `a` alone and (200, 200) in neither.
    EXPECT_EQ(WindowFromPoint({60, 60}), a);
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(parent, GW_CHILD), b);
    EXPECT_EQ(WindowFromPoint({60, 60}), b);
    // The second argument is the window to be placed behind: `a` goes directly below `b`.
    SetWindowPos(a, b, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(GetWindow(b, GW_HWNDNEXT), a);
    EXPECT_EQ(WindowFromPoint({20, 20}), a);
    EXPECT_EQ(WindowFromPoint({200, 200}), parent);
    // A hidden window is passed over, so the point falls through to `a`.
    ShowWindow(b, SW_HIDE);
    EXPECT_EQ(WindowFromPoint({60, 60}), a);
    EXPECT_EQ(ChildWindowFromPoint(parent, {200, 200}), parent);
}

TEST_F(Windows, ActivationMovesBetweenTopLevelWindowsInOrder) {
    HWND first = MakeWindow("first", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 200);
    HWND second = MakeWindow("second", WS_OVERLAPPEDWINDOW, 100, 100, 200, 200);
    watched = {WM_NCACTIVATE, WM_ACTIVATE, WM_ACTIVATEAPP, WM_SETFOCUS, WM_KILLFOCUS};
    ClearLog();
    ShowWindow(second, SW_SHOWNORMAL);
    // WM_ACTIVATEAPP is watched but absent, because activation stays within the program. The old
    // window is deactivated before the new one is activated, and focus moves last.
    EXPECT_EQ(LogNames(), (Strings{"first:NCACTIVATE", "first:ACTIVATE", "second:NCACTIVATE", "second:ACTIVATE",
                                   "first:KILLFOCUS", "second:SETFOCUS"}));
    EXPECT_EQ(log[1].wParam, WA_INACTIVE);
    // The low word of lParam names the other window, here the one about to become active.
    EXPECT_EQ(LOWORD(static_cast<uintptr_t>(log[1].lParam)), HandleIndex(second));
    EXPECT_EQ(log[3].wParam, WA_ACTIVE);
    // Activation also brings the window to the top of the desktop's children.
    EXPECT_EQ(GetWindow(GetDesktopWindow(), GW_CHILD), second);
    ClearLog();
    // Hiding the active window activates the next one.
    ShowWindow(second, SW_HIDE);
    EXPECT_EQ(GetActiveWindow(), first);
    EXPECT_EQ(GetFocus(), first);
    ClearLog();
    // `second` is hidden and cannot take over, so the program ends up with no active window.
    DestroyWindow(first);
    // Every top-level window hears that the program lost activation.
    EXPECT_EQ(LogNames(), (Strings{"first:NCACTIVATE", "first:ACTIVATE", "first:ACTIVATEAPP", "second:ACTIVATEAPP",
                                   "first:KILLFOCUS"}));
    EXPECT_EQ(GetActiveWindow(), nullptr);
}

TEST_F(Windows, FocusSendsKillBeforeSetAndDisablingTakesItAway) {
    HWND frame = MakeWindow("frame", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200);
    HWND edit = MakeWindow("edit", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, frame);
    watched = {WM_SETFOCUS, WM_KILLFOCUS, WM_ENABLE};
    ClearLog();
    // The frame got the focus when it was shown; SetFocus answers the window that had it before.
    EXPECT_EQ(SetFocus(edit), frame);
    EXPECT_EQ(LogNames(), (Strings{"frame:KILLFOCUS", "edit:SETFOCUS"}));
    // The window losing focus is told who gets it, and the one gaining it who had it.
    EXPECT_EQ(log[0].wParam, reinterpret_cast<WPARAM>(edit));
    EXPECT_EQ(log[1].wParam, reinterpret_cast<WPARAM>(frame));
    ClearLog();
    // The answer is whether the window was disabled before the call: FALSE here, TRUE when it is
    // enabled again below.
    EXPECT_FALSE(EnableWindow(edit, FALSE));
    EXPECT_FALSE(IsWindowEnabled(edit));
    // Focus goes to the parent before WM_ENABLE arrives, so a disabled window is not left holding
    // it.
    EXPECT_EQ(LogNames(), (Strings{"edit:KILLFOCUS", "frame:SETFOCUS", "edit:ENABLE"}));
    EXPECT_TRUE(EnableWindow(edit, TRUE));
}

TEST_F(Windows, MinimisingAndMaximisingChangeTheStateAndTellTheSize) {
    HWND frame = MakeWindow("frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 30, 30, 300, 200);
    watched = {WM_SIZE, WM_GETMINMAXINFO};
    ClearLog();
    ShowWindow(frame, SW_SHOWMAXIMIZED);
    EXPECT_TRUE(IsZoomed(frame));
    EXPECT_EQ(LogNames(), (Strings{"frame:GETMINMAXINFO", "frame:SIZE"}));
    EXPECT_EQ(log[1].wParam, SIZE_MAXIMIZED);
    RECT rect;
    GetWindowRect(frame, &rect);
    // The 4-pixel sizing frame lies outside the 640-pixel screen: from -4 to 644.
    EXPECT_EQ(rect.left, -4);
    EXPECT_EQ(rect.right, 644);
    ClearLog();
    ShowWindow(frame, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(frame));
    ASSERT_EQ(LogNames(), (Strings{"frame:SIZE"}));
    EXPECT_EQ(log[0].wParam, SIZE_MINIMIZED);
    // One restore leads from minimized to the normal placement, not to the maximized state in
    // between. The bottom is 30 + 200 = 230.
    ShowWindow(frame, SW_RESTORE);
    EXPECT_FALSE(IsIconic(frame));
    EXPECT_FALSE(IsZoomed(frame));
    GetWindowRect(frame, &rect);
    EXPECT_EQ(rect.left, 30);
    EXPECT_EQ(rect.bottom, 230);
}

TEST_F(Windows, WindowLongsKeepPointersAndWordsSeeTheirLowBytes) {
    HWND window = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
    int marker = 0;
    intptr_t pointer = reinterpret_cast<intptr_t>(&marker);
    EXPECT_EQ(SetWindowLong(window, 0, pointer), 0);
    // A long here is as wide as a pointer and keeps all of it; a word read at the same offset sees
    // the low 16 bits.
    EXPECT_EQ(GetWindowLong(window, 0), pointer);
    EXPECT_EQ(GetWindowWord(window, 0), static_cast<WORD>(pointer & 0xFFFF));
    SetWindowWord(window, 0, 0x1234);
    // A word write breaks the long: it reads back as 32 bits, sign-extended.
    EXPECT_EQ(GetWindowLong(window, 0), static_cast<int32_t>((static_cast<uint32_t>(pointer) & 0xFFFF0000u) | 0x1234));
    EXPECT_EQ(GetWindowLong(window, 5), 0);  // past the 8 extra bytes
    // Counted at 4 bytes, a long at 6 would end at 10, also beyond the 8, and the answer is 0.
    EXPECT_EQ(SetWindowLong(window, 6, 1), 0);
    EXPECT_EQ(GetWindowLong(window, GWL_STYLE), static_cast<intptr_t>(WS_POPUP));
    SetWindowText(window, "title");
    char text[8];
    EXPECT_EQ(GetWindowText(window, text, sizeof text), 5);
    EXPECT_STREQ(text, "title");
    // The size counts the terminator: 3 bytes hold two characters, and the answer is the length
    // without it.
    EXPECT_EQ(GetWindowText(window, text, 3), 2);
    EXPECT_STREQ(text, "ti");
}

// Kept at namespace level because SubclassProc is a plain function and has no other way to reach
// the procedure it replaced.
WNDPROC originalProc = nullptr;
int subclassCalls = 0;

LRESULT SubclassProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_USER) {
        ++subclassCalls;
        // The 7 is added to the old procedure's answer, so the result shows that both ran: 7 + 0 =
        // 7.
        return 7 + CallWindowProc(originalProc, window, message, wParam, lParam);
    }
    return CallWindowProc(originalProc, window, message, wParam, lParam);
}

TEST_F(Windows, SubclassingReplacesTheProcedureAndCallsTheOldOne) {
    HWND window = MakeWindow("w", WS_POPUP, 0, 0, 10, 10);
    // SetWindowLong answers the value it replaced, which is the procedure to chain to.
    originalProc = reinterpret_cast<WNDPROC>(SetWindowLong(window, GWL_WNDPROC, reinterpret_cast<intptr_t>(SubclassProc)));
    ASSERT_NE(originalProc, nullptr);
    watched = {WM_USER};
    ClearLog();
    EXPECT_EQ(SendMessage(window, WM_USER, 1, 2), 7);
    EXPECT_EQ(subclassCalls, 1);
    // The log entry comes from LoggedProc and proves the call was passed on.
    EXPECT_EQ(LogNames(), (Strings{"w:USER"}));
    EXPECT_EQ(GetWindowLong(window, GWL_WNDPROC), reinterpret_cast<intptr_t>(SubclassProc));
}

TEST_F(Windows, TheSystemMenuLosesTheItemsTakenFromIt) {
    HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100);
    HMENU menu = GetSystemMenu(window, FALSE);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(GetMenuItemCount(menu), 9);
    // Asking again answers the same menu, so changes made through the handle last.
    EXPECT_EQ(GetSystemMenu(window, FALSE), menu);
    // Nine items less these five commands leave Move, a separator, Close and a separator.
    for (UINT command : {SC_RESTORE, SC_SIZE, SC_MINIMIZE, SC_MAXIMIZE, SC_TASKLIST}) {
        EXPECT_TRUE(DeleteMenu(menu, command, MF_BYCOMMAND));
    }
    // Separators have no command to be found by, so they go by position, and the items behind move
    // up. Removing 1 leaves Move, Close, separator, which puts the second separator at 2.
    EXPECT_TRUE(DeleteMenu(menu, 1, MF_BYPOSITION));
    EXPECT_TRUE(DeleteMenu(menu, 2, MF_BYPOSITION));
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 0), SC_MOVE);
    EXPECT_EQ(GetMenuItemID(menu, 1), SC_CLOSE);
    // TRUE drops the changed menu and answers null; the next call with FALSE builds a full one.
    EXPECT_EQ(GetSystemMenu(window, TRUE), nullptr);
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(window, FALSE)), 9);
}

}  // namespace
}  // namespace user_test
