// tests/platform/user/menu_tracking_test.cpp: menu bars and pop-up menus
// tracked with the keyboard and the mouse, and the messages they send.
#include "platform/user/menu_internal.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

class MenuTracking : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        bar = CreateMenu();
        file = CreatePopupMenu();
        AppendMenu(file, MF_STRING, 0x0101, "&Open");
        AppendMenu(file, MF_SEPARATOR, 0, nullptr);
        AppendMenu(file, MF_STRING | MF_GRAYED, 0x0102, "&Save");
        AppendMenu(file, MF_STRING, 0x0103, "E&xit");
        AppendMenu(bar, MF_POPUP, HandleIndex(file), "&File");
        AppendMenu(bar, MF_STRING, 0x0300, "&Help");
        window = CreateWindow("Logged", "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 400, 300, nullptr, bar,
                              nullptr, const_cast<char*>("w"));
        Pump();
        watched = {WM_INITMENU, WM_INITMENUPOPUP, WM_COMMAND, WM_SYSCOMMAND};
        ClearLog();
    }

    void Key(int virtualKey, const char* text = nullptr) {
        KeyDown(virtualKey);
        if (text != nullptr) Type(text);
        KeyUp(virtualKey);
    }

    void AltKey(int virtualKey) {
        KeyDown(VK_MENU);
        KeyDown(virtualKey);
        KeyUp(virtualKey);
        KeyUp(VK_MENU);
    }

    // The screen centre of a bar item, or of item i of the open pop-up.
    POINT BarItem(int index) {
        user::Window* record = user::FindWindowRecord(window);
        user::LayOutMenuBar(*record);
        RECT item = user::FindMenu(bar)->items[static_cast<size_t>(index)].rect;
        RECT frame;
        GetWindowRect(window, &frame);
        return {frame.left + (item.left + item.right) / 2, frame.top + (item.top + item.bottom) / 2};
    }

    std::vector<std::string> Commands() const {
        Strings out;
        for (const Logged& entry : log) {
            std::string name = MessageName(entry.message);
            if (entry.message == WM_COMMAND || entry.message == WM_SYSCOMMAND) {
                name += " " + std::to_string(entry.wParam);
            }
            if (entry.message == WM_INITMENUPOPUP) {
                name += " " + std::to_string(HIWORD(static_cast<uintptr_t>(entry.lParam)));
            }
            out.push_back(name);
        }
        return out;
    }

    HMENU bar = nullptr;
    HMENU file = nullptr;
    HWND window = nullptr;
};

TEST_F(MenuTracking, AltAndALetterOpenAMenuAndReturnChoosesTheItemUnderTheArrowKeys) {
    AltKey('F');
    Key(VK_DOWN);  // from Open over the separator to the grayed Save
    Key(VK_RETURN);  // which cannot be chosen
    Key(VK_DOWN);
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61696", "INITMENU", "INITMENUPOPUP 0", "COMMAND 259"}));
}

TEST_F(MenuTracking, AGrayedItemIsNotChosenAndEscapeLeavesLevelByLevel) {
    AltKey('F');
    Key('S', "s");  // the grayed item's mnemonic
    Key(VK_ESCAPE);
    Key(VK_ESCAPE);
    Pump();
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61696", "INITMENU", "INITMENUPOPUP 0"}));
    EXPECT_GT(user::BeepsSoFar(), 0);
    EXPECT_TRUE(PeekMessage(nullptr, nullptr, 0, 0, PM_NOREMOVE) == FALSE);
}

TEST_F(MenuTracking, AltAloneSelectsTheBarAndRightMovesAlongIt) {
    Key(VK_MENU);
    Key(VK_RETURN);  // "File" opens
    Key(VK_RIGHT);   // "Help", a plain item
    Key(VK_RETURN);
    Pump();
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61696", "INITMENU", "INITMENUPOPUP 0", "COMMAND 768"}));
}

TEST_F(MenuTracking, APressOnTheBarOpensItsMenuUntilTheLoopEnds) {
    POINT title = BarItem(0);
    Press(title.x, title.y);
    Pump();  // the menu opens; the loop ends at the quit that nothing else gives
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61589", "INITMENU", "INITMENUPOPUP 0"}));
}

TEST_F(MenuTracking, ClickingTheBarThenAnItemPostsItsCommand) {
    POINT title = BarItem(0);
    Press(title.x, title.y);
    Release(title.x, title.y);
    // The pop-up's first item lies right under the bar.
    RECT frame;
    GetWindowRect(window, &frame);
    int itemY = title.y + GetSystemMetrics(SM_CYMENU) / 2 + 12;
    Move(title.x, itemY);
    Press(title.x, itemY);
    Release(title.x, itemY);
    Pump();
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61589", "INITMENU", "INITMENUPOPUP 0", "COMMAND 257"}));
}

TEST_F(MenuTracking, APressOutsideTheMenusDismissesThem) {
    POINT title = BarItem(0);
    Press(title.x, title.y);
    Release(title.x, title.y);
    Press(300, 250);
    Release(300, 250);
    Pump();
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61589", "INITMENU", "INITMENUPOPUP 0"}));
}

TEST_F(MenuTracking, AltSpaceOpensTheSystemMenuWhoseCloseItemSendsTheCommand) {
    AltKey(VK_SPACE);
    Key('C', "c");
    Pump();
    // The close command then closes and destroys the window.
    EXPECT_EQ(Commands(), (Strings{"SYSCOMMAND 61696", "INITMENU", "INITMENUPOPUP 1", "SYSCOMMAND 61536"}));
    EXPECT_FALSE(IsWindow(window));
}

TEST_F(MenuTracking, TrackPopupMenuSendsInitMenuPopupAndPostsTheChoice) {
    HMENU popup = CreatePopupMenu();
    AppendMenu(popup, MF_STRING, 0x0C81, "one");
    AppendMenu(popup, MF_STRING, 0x0C82, "two");
    int itemHeight = 18;
    // Chosen by a release on the second item; the command is posted, not sent.
    Move(110, 100 + itemHeight + 9);
    Press(110, 100 + itemHeight + 9);
    Release(110, 100 + itemHeight + 9);
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_LEFTBUTTON, 100, 100, 0, window, nullptr));
    EXPECT_EQ(Commands(), (Strings{"INITMENUPOPUP 0"}));
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    EXPECT_EQ(message.wParam, 0x0C82u);
    // A press in the rectangle that does not dismiss, then Escape.
    RECT keep{300, 200, 400, 300};
    Press(350, 250);
    Release(350, 250);
    Key(VK_ESCAPE);
    ClearLog();
    ASSERT_TRUE(TrackPopupMenu(popup, TPM_LEFTBUTTON, 100, 100, 0, window, &keep));
    EXPECT_FALSE(PeekMessage(&message, window, WM_COMMAND, WM_COMMAND, PM_REMOVE));
    DestroyMenu(popup);
}

}  // namespace
}  // namespace user_test
