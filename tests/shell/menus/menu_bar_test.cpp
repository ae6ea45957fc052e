// tests/shell/menus/menu_bar_test.cpp: the bar on the frame window, shown and
// hidden; its picture with a menu pulled down; accelerator table 777 and the
// script shortcuts turning keys into the commands of enabled items.
#include "platform/backend/png_image.h"
#include "tests/golden_image.h"
#include "shell/menus/menu_commands.h"
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

constexpr UINT kCaptureTimerMs = 200;
constexpr uint32_t kApplicationClass = FourCharCode("TAPP");
constexpr uint32_t kWindowObjectClass = FourCharCode("TWIN");

// What the card window's object and the application were sent.
struct Sent {
    Selector selector;
    intptr_t value;
    bool operator==(const Sent&) const = default;
};
std::vector<Sent> sent;
bool isFullScreen = false;

QRV_METHOD(AnswerFullScreen) { return isFullScreen ? 1 : 0; }
QRV_METHOD(LogApplication) {
    sent.push_back({selector, a1});
    return 0;
}
QRV_METHOD(AnswerContentOffset) {
    *reinterpret_cast<CoordPoint*>(a1) = CoordPoint{5, 7};
    return 0;
}
QRV_METHOD(AnswerRect) {
    *reinterpret_cast<CoordRect*>(a1) = CoordRect{10, 20, 110, 220};
    return 0;
}
QRV_METHOD(LogWindow) {
    intptr_t value = selector == msgWindowMoved ? 0 : a1;
    if (selector == msgSetContentOffset) value = reinterpret_cast<CoordPoint*>(a1)->v;
    if (selector == msgSetRect) value = reinterpret_cast<CoordRect*>(a1)->bottom;
    sent.push_back({selector, value});
    return 0;
}

backend::RgbImage captured;
backend::ScreenSurface* capturedScreen = nullptr;

void CaptureAndQuit(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    captured = backend::ScreenToRgb(*capturedScreen);
    PostQuitMessage(0);
}

class MenuBar : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(MakeFrameWithBar(), nullptr);
    }

    void PumpAll() {
        while (IsMessageWaiting()) ASSERT_TRUE(PumpOneMessage());
    }

    // Keys held down around a key's press and release, then let go.
    void PressWith(std::initializer_list<int> modifiers, int virtualKey) {
        for (int modifier : modifiers) KeyDown(modifier);
        KeyDown(virtualKey);
        KeyUp(virtualKey);
        for (int modifier : modifiers) KeyUp(modifier);
        PumpAll();
    }

    std::vector<WPARAM> Commands() const {
        std::vector<WPARAM> commands;
        for (const Logged& entry : LoggedFor(frame, WM_COMMAND)) commands.push_back(entry.wParam);
        return commands;
    }
};

TEST_F(MenuBar, TheFrameWindowCarriesTheBarAndHidingItTwiceHidesItOnce) {
    EXPECT_EQ(GetMenu(frame), MenuBarHandle());
    RECT withBar;
    GetClientRect(frame, &withBar);

    HideMenuBar();
    EXPECT_EQ(GetMenu(frame), nullptr);
    RECT withoutBar;
    GetClientRect(frame, &withoutBar);
    EXPECT_EQ(withoutBar.bottom - withBar.bottom, GetSystemMetrics(SM_CYMENU) + 1);
    size_t moves = LoggedFor(frame, WM_WINDOWPOSCHANGED).size();
    EXPECT_GT(moves, 0u);
    HideMenuBar();
    EXPECT_EQ(LoggedFor(frame, WM_WINDOWPOSCHANGED).size(), moves);

    ShowMenuBar();
    EXPECT_EQ(GetMenu(frame), MenuBarHandle());
    size_t shown = LoggedFor(frame, WM_WINDOWPOSCHANGED).size();
    ShowMenuBar();
    EXPECT_EQ(LoggedFor(frame, WM_WINDOWPOSCHANGED).size(), shown);
    RECT again;
    GetClientRect(frame, &again);
    EXPECT_EQ(again.bottom, withBar.bottom);

    // Another menu on the frame is not the bar: hiding leaves it.
    HMENU other = CreateMenu();
    SetMenu(frame, other);
    HideMenuBar();
    EXPECT_EQ(GetMenu(frame), other);
    SetMenu(frame, MenuBarHandle());
    DestroyMenu(other);
}

TEST_F(MenuBar, TheCardWindowKeepsItsPlaceOrInFullScreenMovesItsContentUnderAShownBar) {
    ClassRecord* application = CreateClass(kApplicationClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ClassRecord* window = CreateClass(kWindowObjectClass, kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(application, nullptr);
    ASSERT_NE(window, nullptr);
    AddMethod(application, msgGetAppFullScreen, AnswerFullScreen);
    AddMethod(application, msgSetLockScreen, LogApplication);
    AddMethod(window, msgGetContentOffset, AnswerContentOffset);
    AddMethod(window, msgGetRect, AnswerRect);
    for (Selector selector : {msgSetContentOffset, msgDrawingBatch, msgSetRect, msgWindowMoved}) {
        AddMethod(window, selector, LogWindow);
    }
    SetApplicationObject(NewObject(kApplicationClass));
    WindowPortRecord* record = FrameWindowRecord();
    record->kind = kWindowKindObject;
    record->owner = NewObject(kWindowObjectClass);
    ASSERT_EQ(FrontDocumentWindow(), record);

    struct Row {
        const char* name;
        bool isFullScreen;
        std::vector<Sent> hiding;
        std::vector<Sent> showing;
    };
    const int16_t barHeight = static_cast<int16_t>(GetSystemMetrics(SM_CYMENU) + 1);
    // The frame's new size reaches its object through the window procedure
    // inside the routine's own drawing batch.
    const std::vector<Sent> resized{{msgDrawingBatch, 1}, {msgWindowMoved, 0}, {msgDrawingBatch, 0}};
    auto with = [&](std::vector<Sent> after) {
        std::vector<Sent> all{{msgDrawingBatch, 1}};
        all.insert(all.end(), resized.begin(), resized.end());
        all.insert(all.end(), after.begin(), after.end());
        return all;
    };
    const Row rows[] = {
        {"in a window the place is put back",
         false,
         with({{msgSetRect, 110}, {msgDrawingBatch, 0}}),
         with({{msgSetRect, 110}, {msgDrawingBatch, 0}})},
        {"full screen: the content moves up under the bar",
         true,
         with({{msgDrawingBatch, 0}}),
         with({{msgSetContentOffset, 5 - barHeight}, {msgDrawingBatch, 0}})},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        isFullScreen = row.isFullScreen;
        sent.clear();
        HideMenuBar();
        EXPECT_EQ(sent, row.hiding);
        sent.clear();
        ShowMenuBar();
        EXPECT_EQ(sent, row.showing);
    }
    record->kind = kWindowKindPlain;
    record->owner = nullptr;
}

// The target enables Cut, Copy, Paste and Select All, as a field with a
// selection would; Undo and Clear stay as the set-up leaves them, disabled.
TEST_F(MenuBar, TheFrameWithItsBarAndThePulledDownEditMenuLooksAsItShould) {
    InstallTarget();
    OnSetUp() = [] {
        for (int16_t item : {3, 4, 5, 8}) EnableMenuItemAt(MenuById(kEditMenuId), item);
    };
    captured = backend::RgbImage{};
    capturedScreen = &device->Screen();
    PostMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, 'e');
    SetTimer(nullptr, 0, kCaptureTimerMs, CaptureAndQuit);
    while (PumpOneMessage()) {
    }
    ASSERT_EQ(captured.width, 640);
    EXPECT_EQ(SetUpCount(), 1);
    ExpectGoldenImage("tests/shell/golden", "FrameWithMenuBarAndEditMenu", captured);
}

// The Size submenu opens from its mnemonic once the Text menu is down.
std::function<void()> gOpenSizeSubmenu;
void OpenSizeSubmenu(HWND, UINT, UINT id, DWORD) {
    KillTimer(nullptr, id);
    gOpenSizeSubmenu();
}

// A text field of bold 12-point text, aligned left, sets up the menus:
// the styles, the sizes and the alignments are enabled and its own checked.
TEST_F(MenuBar, TheTextMenuWithItsSizeSubmenuOpenShowsTheTargetsStyleAndSize) {
    InstallTarget();
    OnSetUp() = [] {
        UpdateStyleMenu(true, 1);
        UpdateSizeMenu(true, 12);
        UpdateAlignMenu(true, 0);
    };
    captured = backend::RgbImage{};
    capturedScreen = &device->Screen();
    gOpenSizeSubmenu = [this] { TypeKey('S', "s"); };
    PostMessage(frame, WM_SYSCOMMAND, SC_KEYMENU, 't');
    SetTimer(nullptr, 0, kCaptureTimerMs / 2, OpenSizeSubmenu);
    SetTimer(nullptr, 0, kCaptureTimerMs, CaptureAndQuit);
    while (PumpOneMessage()) {
    }
    ASSERT_EQ(captured.width, 640);
    MenuHandle size = MenuById(kSizeMenuId);
    ASSERT_NE(size, nullptr);
    EXPECT_TRUE(IsMenuItemEnabled(size, 3));
    ExpectGoldenImage("tests/shell/golden", "TextMenuWithSizeSubmenuOpen", captured);
}

// The target enables every item of the File and Edit menus; the commands of
// items the bar lacks make no event.
TEST_F(MenuBar, AcceleratorKeysBecomeTheMenuEventsOfTable777sCommands) {
    InstallTarget();
    OnSetUp() = [] {
        for (int16_t menuId : {kFileMenuId, kEditMenuId}) {
            MenuHandle menu = MenuById(menuId);
            for (int16_t item = 1; item <= NumberOfMenuItems(menu); ++item) EnableMenuItemAt(menu, item);
        }
    };
    struct Row {
        const char* name;
        std::vector<int> modifiers;
        int key;
        std::vector<WPARAM> commands;
        bool isEvent;
    };
    const Row rows[] = {
        {"Ctrl+Q", {VK_CONTROL}, 'Q', {0x0201}, true},
        {"Ctrl+Shift+C", {VK_CONTROL, VK_SHIFT}, 'C', {0x0304}, true},
        {"Ctrl+A", {VK_CONTROL}, 'A', {0x0308}, true},
        {"Ctrl+O, an item the bar lacks", {VK_CONTROL}, 'O', {0x0202}, false},
        {"Ctrl+keypad +", {VK_CONTROL}, VK_ADD, {0x0504}, false},
        {"Ctrl+5", {VK_CONTROL}, '5', {0x0401}, false},
        {"Ctrl+Shift+5: Control only", {VK_CONTROL, VK_SHIFT}, '5', {}, false},
        {"Ctrl+E: no entry", {VK_CONTROL}, 'E', {}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        MessageLog().clear();
        QueuedEvent event{};
        while (TakeFirstEvent(event)) {
        }
        for (int modifier : row.modifiers) KeyDown(modifier);
        KeyDown(row.key);
        KeyUp(row.key);
        for (int modifier : row.modifiers) KeyUp(modifier);
        PumpAll();
        EXPECT_EQ(Commands(), row.commands);
        bool isMenuEvent = false;
        while (TakeFirstEvent(event)) {
            if (event.type != kMenuCommandEvent) continue;
            isMenuEvent = true;
            EXPECT_EQ(event.menu.menuId, static_cast<int16_t>(row.commands.at(0) >> 8));
            EXPECT_EQ(event.menu.item, static_cast<int16_t>(row.commands.at(0) & 0xFF));
        }
        EXPECT_EQ(isMenuEvent, row.isEvent);
    }
}

// An accelerator sets its menu up first, as opening the menu would: Quit is
// always there, however it was left, and Copy is grey with nothing to copy.
TEST_F(MenuBar, ADisabledItemTakesNoAcceleratorAndScriptShortcutsServeTheRest) {
    DisableMenuItemAt(MenuById(kFileMenuId), 1);
    PressWith({VK_CONTROL}, 'Q');
    EXPECT_EQ(Commands(), std::vector<WPARAM>{0x0201});
    MessageLog().clear();

    MenuHandle tools = NewPopUpMenuRecord(201, Pascal("Tools"));
    AppendMenuItems(tools, Pascal("Yes/y;Copy/c"));
    InsertMenuIntoParent(tools, 0);
    PressWith({VK_CONTROL}, 'Y');
    PressWith({VK_CONTROL, VK_SHIFT}, 'Y');
    // Table 777 comes first: Ctrl+C stays the Edit menu's Copy, grey here,
    // and never becomes the Tools menu's.
    PressWith({VK_CONTROL}, 'C');
    EXPECT_EQ(Commands(), (std::vector<WPARAM>{0xC901, 0xC901}));

    MessageLog().clear();
    DisableMenuItemAt(tools, 1);
    PressWith({VK_CONTROL}, 'Y');
    EXPECT_TRUE(Commands().empty());
    EnableMenuItemAt(tools, 1);
    RemoveMenuItemAt(tools, 1);
    PressWith({VK_CONTROL}, 'Y');
    EXPECT_TRUE(Commands().empty()) << "the item's shortcut went with it";
}

}  // namespace
}  // namespace shell_test
