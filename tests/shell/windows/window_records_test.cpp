// tests/shell/windows/window_records_test.cpp: window records and their platform
// windows kept in step, the frame window as parent, styles, titles and
// hosted creation.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "shell/events/program_entry.h"
#include "tests/shell/windows/windows_fixture.h"

namespace {

// Builds the string from the returned length, which leaves out the closing zero; an empty title
// gives length 0. Titles longer than 255 bytes would be cut.
std::string WindowText(HWND window) {
    char text[256];
    int length = GetWindowText(window, text, sizeof text);
    return std::string(text, static_cast<size_t>(length));
}

// The cast makes the style unsigned, so that masks and comparisons with the WS_ constants don't
// mix signs.
DWORD StyleOf(HWND window) { return static_cast<DWORD>(GetWindowLong(window, GWL_STYLE)); }

using Records = WindowManagerTest;

TEST_F(Records, TheFirstWindowIsTheFrameWindowAndTheParentOfLaterOnes) {
    EXPECT_EQ(FrameWindowHandle(), nullptr);
    // The first window made takes the role of the frame: it is a pop-up without a parent, and its
    // port becomes the current one.
    WindowPortRecord* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(FrameWindowHandle(), frame->frameWindow);
    EXPECT_EQ(ParentWindowHandle(), frame->frameWindow);
    EXPECT_EQ(FrameWindowRecord(), frame);
    EXPECT_NE(StyleOf(frame->frameWindow) & WS_POPUP, 0u);
    EXPECT_EQ(GetParent(frame->frameWindow), nullptr);
    EXPECT_EQ(CurrentPort(), &frame->port);

    WindowPortRecord* child = MakeWindow("Child", CoordRect{10, 10, 60, 110});
    // Once a frame window exists, an ordinary window becomes its child instead of a pop-up.
    EXPECT_NE(StyleOf(child->frameWindow) & WS_CHILD, 0u);
    EXPECT_EQ(GetParent(child->frameWindow), frame->frameWindow);
    // Palettes and dialogs are pop-ups owned by the frame window.
    WindowPortRecord* palette =
        MakeWindow("Palette", CoordRect{10, 10, 60, 110}, true, nullptr, kDefinitionCaption, kWindowStylePalette);
    WindowPortRecord* dialog =
        MakeWindow("Dialog", CoordRect{10, 10, 60, 110}, true, nullptr, kDefinitionDialogFrame, kWindowStyleDialog);
    for (WindowPortRecord* record : {palette, dialog}) {
        SCOPED_TRACE(TitleOf(record));
        EXPECT_NE(StyleOf(record->frameWindow) & WS_POPUP, 0u);
        // For a pop-up GetParent returns the owner, so this holds although neither window is a
        // child of the frame.
        EXPECT_EQ(GetParent(record->frameWindow), frame->frameWindow);
    }
    // Later windows must not take over the role of the frame.
    EXPECT_EQ(FrameWindowHandle(), frame->frameWindow);
}

TEST_F(Records, EachRecordAndItsPlatformWindowPointAtEachOther) {
    WindowPortRecord* frame = MakeFrame();
    WindowPortRecord* dialog =
        MakeWindow("Dialog", CoordRect{50, 60, 150, 260}, true, nullptr, kDefinitionDialogFrame, kWindowStyleDialog);
    for (WindowPortRecord* record : {frame, dialog}) {
        SCOPED_TRACE(TitleOf(record));
        HWND window = record->frameWindow;
        ASSERT_NE(window, nullptr);
        // The record has two window fields and its port a third; all of them hold the same handle.
        EXPECT_EQ(record->clientWindow, window);
        EXPECT_EQ(record->port.window, window);
        EXPECT_EQ(WindowHandleOf(record), window);
        // The link back lies in the extra bytes of the platform window. Together with the handle
        // in the record it must stay correct both ways, because callers start from either side.
        EXPECT_EQ(GetWindowLong(window, kWindowRecordExtraOffset), reinterpret_cast<intptr_t>(record));
        EXPECT_EQ(WindowFromHandle(window), record);
        EXPECT_EQ(WindowText(window), TitleOf(record));
        EXPECT_EQ(record->visible, 1);
        EXPECT_EQ(record->closeBox, 1);
        EXPECT_EQ(record->controls, nullptr);
        EXPECT_NE(record->updateRegion, nullptr);
        RECT client;
        GetClientRect(window, &client);
        // The port rectangle is the client area from 0, 0, with bottom before right as CoordRect
        // wants it.
        EXPECT_TRUE(RectsEqual(record->port.portRect, (CoordRect{0, 0, static_cast<int16_t>(client.bottom),
                                                                 static_cast<int16_t>(client.right)})));
    }
    char className[32];
    GetClassName(frame->frameWindow, className, sizeof className);
    EXPECT_STREQ(className, kCardWindowClassName);
    // The style given at creation decides the window class and the dialog mark: a dialog gets the
    // dialog class, the frame the card class.
    GetClassName(dialog->frameWindow, className, sizeof className);
    EXPECT_STREQ(className, kDialogWindowClassName);
    EXPECT_EQ(dialog->dialog, 1);
    EXPECT_EQ(frame->dialog, 0);
    // A dialog's clip is its rectangle from 0, 0.
    CoordRect clip = RegionBounds(dialog->port.clipRegion);
    RECT outer;
    GetWindowRect(dialog->frameWindow, &outer);
    // The clip has the size of the outer window, borders included, and so is not the same as the
    // port rectangle checked above.
    EXPECT_TRUE(RectsEqual(clip, (CoordRect{0, 0, static_cast<int16_t>(outer.bottom - outer.top),
                                            static_cast<int16_t>(outer.right - outer.left)})));
}

TEST_F(Records, TheCallersRectangleComesBackAsTheOuterWindowRectangle) {
    MakeFrame();
    // Read as the wanted client area: 240 - 40 = 200 wide and 130 - 30 = 100 high.
    CoordRect rect{30, 40, 130, 240};
    WindowPortRecord* record = CreateWindowPort(nullptr, &rect, Pascal("W"), 1, kDefinitionDocument, nullptr, 0,
                                                nullptr, kWindowStyleOrdinary);
    RECT client;
    GetClientRect(record->frameWindow, &client);
    EXPECT_EQ(client.right, 200);
    EXPECT_EQ(client.bottom, 100);
    POINT origin{0, 0};
    ClientToScreen(record->frameWindow, &origin);
    POINT frameOrigin{0, 0};
    ClientToScreen(FrameWindowHandle(), &frameOrigin);
    // The client area lands where asked in the frame's client area.
    EXPECT_EQ(origin.x - frameOrigin.x, 40);
    EXPECT_EQ(origin.y - frameOrigin.y, 30);
    // The call has changed the caller's rectangle, which now includes the caption and borders and
    // is larger on all four sides. A caller that uses it again for a second window must fill it in
    // anew.
    EXPECT_LT(rect.top, 30);
    EXPECT_LT(rect.left, 40);
    EXPECT_GT(rect.bottom, 130);
    EXPECT_GT(rect.right, 240);
}

TEST_F(Records, DefinitionNumbersGiveTheirFrames) {
    struct Row {
        int32_t definition;
        DWORD style;
        DWORD extendedStyle;
    };
    const DWORD document = WS_CAPTION | WS_SYSMENU | WS_THICKFRAME;
    const DWORD boxes = WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
    // Numbers 3, 6, 7 and 99 give the same frame as 0, so a number without a frame of its own
    // falls back to the document frame. 8, 12 and 13 are 0, 4 and 5 with the minimise and maximise
    // boxes added.
    const Row rows[] = {
        {0, document, 0},
        {1, WS_DLGFRAME, 0},
        {2, WS_BORDER, 0},
        {3, document, 0},
        {4, WS_CAPTION | WS_SYSMENU, 0},
        {5, WS_CAPTION | WS_SYSMENU, WS_EX_DLGMODALFRAME},
        {6, document, 0},
        {7, document, 0},
        {8, document | boxes, 0},
        {12, WS_CAPTION | WS_SYSMENU | boxes, 0},
        {13, WS_CAPTION | WS_SYSMENU | boxes, WS_EX_DLGMODALFRAME},
        {99, document, 0},
    };
    // Present in each style whatever the definition; these bits keep a window from drawing over
    // its siblings and children.
    const DWORD kinds = WS_CLIPSIBLINGS | WS_CLIPCHILDREN;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.definition);
        DWORD style = 0;
        DWORD extended = 0;
        // Without a parent even an ordinary window is a pop-up, which is how the frame window
        // comes to be one.
        WindowStyleFor(row.definition, kWindowStyleOrdinary, nullptr, &style, &extended);
        EXPECT_EQ(style, WS_POPUP | kinds | row.style);
        EXPECT_EQ(extended, row.extendedStyle);
    }
    DWORD style = 0;
    DWORD extended = 0;
    // Any window handle would do here; what matters is that the parent isn't null. An ordinary
    // window then becomes a child, while palettes and dialogs stay pop-ups.
    HWND parent = GetDesktopWindow();
    WindowStyleFor(0, kWindowStyleOrdinary, parent, &style, &extended);
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD), WS_CHILD);
    WindowStyleFor(0, kWindowStylePalette, parent, &style, &extended);
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD), WS_POPUP);
    WindowStyleFor(0, kWindowStyleDialog, parent, &style, &extended);
    EXPECT_EQ(style & (WS_POPUP | WS_CHILD), WS_POPUP);
}

TEST_F(Records, DialogsAndPalettesLoseTheSizingCommandsOfTheirSystemMenu) {
    MakeFrame();
    WindowPortRecord* palette =
        MakeWindow("Palette", CoordRect{10, 10, 60, 110}, true, nullptr, kDefinitionCaption, kWindowStylePalette);
    // FALSE asks for the window's own menu as it stands; TRUE would put the standard menu back and
    // undo the change being tested.
    HMENU menu = GetSystemMenu(palette->frameWindow, FALSE);
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    EXPECT_EQ(GetMenuItemID(menu, 0), static_cast<UINT>(SC_MOVE));
    EXPECT_EQ(GetMenuItemID(menu, 1), static_cast<UINT>(SC_CLOSE));
    HMENU frameMenu = GetSystemMenu(FrameWindowHandle(), FALSE);
    // The frame window keeps its longer menu, so the trimming depends on the style and is not
    // applied to all windows.
    EXPECT_GT(GetMenuItemCount(frameMenu), 2);
}

TEST_F(Records, TitlesAreKeptInTheRecordAndShownByThePlatformWindow) {
    WindowPortRecord* frame = MakeFrame();
    SetWindowPortTitle(frame, Pascal("\x83\x4A\x81\x5B\x83\x68"));  // Shift-JIS "カード"
    // The six bytes of the three characters must come through unchanged, both in the record and in
    // the platform window.
    EXPECT_EQ(TitleOf(frame), "\x83\x4A\x81\x5B\x83\x68");
    EXPECT_EQ(WindowText(frame->frameWindow), "\x83\x4A\x81\x5B\x83\x68");
    PascalString title;
    GetWindowPortTitle(frame, title);
    // A Pascal string starts with its length byte, here 6, and the text follows from title + 1.
    EXPECT_EQ(std::string(reinterpret_cast<char*>(title + 1), title[0]), "\x83\x4A\x81\x5B\x83\x68");
    // The same title again does not touch the platform window.
    SetWindowText(frame->frameWindow, "changed behind");
    SetWindowPortTitle(frame, Pascal("\x83\x4A\x81\x5B\x83\x68"));
    EXPECT_EQ(WindowText(frame->frameWindow), "changed behind");
    // An empty title is still a change from the one in the record, so this time the platform
    // window is updated.
    SetWindowPortTitle(frame, Pascal(""));
    EXPECT_EQ(WindowText(frame->frameWindow), "");
    EXPECT_EQ(TitleOf(frame), "");
}

TEST_F(Records, AWindowMadeWithoutATitleHasAnEmptyOne) {
    CoordRect rect{40, 20, 240, 320};
    WindowPortRecord* frame =
        CreateWindowPort(nullptr, &rect, nullptr, 1, kDefinitionDocument, nullptr, 0, nullptr, kWindowStyleOrdinary);
    ASSERT_NE(frame->title, nullptr);
    // A null title still gets a handle, one byte long: the length byte alone. Code that reads the
    // title therefore needs no null check for such a record.
    EXPECT_EQ(HandleSize(frame->title), 1);
    EXPECT_EQ(WindowText(frame->frameWindow), "");
}

TEST_F(Records, ACallersStorageIsUsedAndKeptAfterClosing) {
    MakeFrame();
    auto* storage = static_cast<WindowPortRecord*>(AllocatePointer(sizeof(WindowPortRecord)));
    CoordRect rect{10, 10, 60, 110};
    WindowPortRecord* record = CreateWindowPort(storage, &rect, Pascal("Kept"), 1, kDefinitionDocument, nullptr, 0,
                                                nullptr, kWindowStyleOrdinary);
    // Given storage is used in place, so the record returned is the caller's own pointer and no
    // second block stands for it.
    EXPECT_EQ(record, storage);
    CloseWindowPort(record);
    // Closing takes the window away but not the memory; the block still has its full size, and it
    // is up to the caller to free it.
    EXPECT_EQ(PointerSize(storage), static_cast<int32_t>(sizeof(WindowPortRecord)));
    FreePointer(storage);
}

TEST_F(Records, DisposingTheFrameWindowsRecordLeavesNoFrameRecordBehind) {
    WindowPortRecord* frame = MakeFrame();
    // Copied beforehand, because the record may not be read once it has been disposed of.
    HWND window = frame->frameWindow;
    DisposeWindowPort(frame);
    // After disposal the frame record is null, unlike before the first window, when it points to a
    // placeholder. Code that runs late must be ready for the null.
    EXPECT_EQ(FrameWindowRecord(), nullptr);
    EXPECT_FALSE(IsWindow(window));
    SaveWindowPlacement();  // nothing left to write or close
    EXPECT_EQ(ProfileText(), "");
    EXPECT_EQ(FrameWindowHandle(), nullptr);
}

TEST_F(Records, AWindowWithoutARecordHasNone) {
    MakeFrame();
    HWND plain = CreateWindow("BUTTON", "plain", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(plain, nullptr);
    // A window of another class has no record behind it, and the lookup must say so instead of
    // taking its bytes for a pointer.
    EXPECT_EQ(WindowFromHandle(plain), nullptr);
    EXPECT_EQ(WindowFromHandle(nullptr), nullptr);
    DestroyWindow(plain);
    // Binding leaves a record that already has its window alone.
    WindowPortRecord* frame = FrameWindowRecord();
    HWND before = frame->frameWindow;
    // A record that already holds a handle refuses a new one, so a late or repeated bind cannot
    // cut it off from its window.
    BindWindowHandle(GetDesktopWindow(), frame);
    EXPECT_EQ(frame->frameWindow, before);
}

TEST_F(Records, AClassTheWindowManagerDidNotRegisterMakesNoRecord) {
    // The frame uses the card class and can still be made; the dialog's class is gone, so creating
    // its platform window fails.
    UnregisterClass(kDialogWindowClassName, nullptr);
    MakeFrame();
    WindowPortRecord* dialog =
        MakeWindow("Dialog", CoordRect{10, 10, 60, 110}, true, nullptr, kDefinitionDialogFrame, kWindowStyleDialog);
    EXPECT_EQ(dialog, nullptr);
    // The failed record must not stay in the window list, where later walks would meet a record
    // without a window.
    EXPECT_EQ(ListTitles(), (std::vector<std::string>{"Frame"}));
}

// Creation's messages find the record being made.
std::vector<WindowPortRecord*> gPendingSeen;
// WM_CREATE arrives while the creating call is still running, before the caller has the new
// handle. At that point the pending record is the way for a window procedure to learn which record
// the window belongs to.
LRESULT PendingWatcher(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_CREATE) gPendingSeen.push_back(PendingWindowRecord());
    return DefWindowProc(window, message, wParam, lParam);
}

TEST_F(Records, TheRecordBeingMadeIsPendingOnlyWhileItsWindowIsCreated) {
    // Registers a class of the same name with the watcher as its procedure, so the window manager
    // uses it without knowing.
    UnregisterClass(kCardWindowClassName, nullptr);
    WNDCLASS watcher{};
    watcher.lpfnWndProc = PendingWatcher;
    // The room for the record must match the real class, since creation stores its pointer there.
    watcher.cbWndExtra = kWindowExtraBytes;
    watcher.lpszClassName = kCardWindowClassName;
    ASSERT_NE(RegisterClass(&watcher), 0);
    gPendingSeen.clear();
    WindowPortRecord* frame = MakeFrame();
    ASSERT_EQ(gPendingSeen.size(), 1u);
    EXPECT_EQ(gPendingSeen[0], frame);
    // The pending record is cleared once creation is over, so a window made by other code is not
    // tied to it by mistake.
    EXPECT_EQ(PendingWindowRecord(), nullptr);
}

// Sets up a window that plays the host, then hands it over as the pending host before a test makes
// its first window.
class HostedRecords : public WindowManagerTest {
protected:
    void SetUp() override {
        WindowManagerTest::SetUp();
        host = CreateWindow("BUTTON", "host", WS_POPUP | WS_VISIBLE, 50, 60, 300, 200, nullptr, nullptr, nullptr,
                            nullptr);
        ASSERT_NE(host, nullptr);
        // The launch value carries the index of the host's handle, and the check below makes sure
        // that it leads back to the same window.
        SetLaunchValue(static_cast<intptr_t>(HandleIndex(host)));
        ASSERT_EQ(HostWindowFromLaunchValue(), host);
        // Has to come after the base set-up and before MakeFrame, because the first window created
        // takes the pending host as its parent.
        SetPendingHostWindow(host);
    }
    void TearDown() override {
        // Taken before the base class cleans up, the reverse of SetUp, where the base goes first.
        TakePendingHostWindow(true);
        WindowManagerTest::TearDown();
    }
    HWND host = nullptr;
};

TEST_F(HostedRecords, TheFirstWindowIsAChildOfTheHostWindowSizedToIt) {
    WindowPortRecord* frame = MakeFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->kind, kWindowKindHosted);
    EXPECT_EQ(GetParent(frame->frameWindow), host);
    EXPECT_NE(StyleOf(frame->frameWindow) & WS_CHILD, 0u);
    RECT outer;
    GetWindowRect(frame->frameWindow, &outer);
    // The numbers are the host's own, 50, 60 and 300 by 200; the rectangle MakeFrame asks for is
    // not used. The host has no borders, so its client area is as large as its outer rectangle.
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.top, 60);
    EXPECT_EQ(outer.right - outer.left, 300);
    EXPECT_EQ(outer.bottom - outer.top, 200);
    // The host is handed out once; a later window finds none pending and is made in the usual way.
    EXPECT_EQ(TakePendingHostWindow(false), nullptr);  // taken
    EXPECT_EQ(FrameWindowHandle(), frame->frameWindow);
    // The hosted window stays where the host put it.
    MoveWindowPort(frame, 5, 5, false);
    SizeWindowPort(frame, 20, 20);
    GetWindowRect(frame->frameWindow, &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.right - outer.left, 300);
}

TEST_F(HostedRecords, HostedModeDoesNotSaveThePlacement) {
    MakeFrame();
    SaveWindowPlacement();
    // Nothing is written, as the position belongs to the host, but the call still closes the
    // windows, as the null frame handle shows.
    EXPECT_EQ(ProfileText(), "");
    EXPECT_EQ(FrameWindowHandle(), nullptr);
}

}  // namespace
