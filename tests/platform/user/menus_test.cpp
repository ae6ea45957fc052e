// tests/platform/user/menus_test.cpp: menu records, MENU templates and
// accelerator tables.
#include <cstring>

#include "platform/kernel/global_memory.h"
#include "tests/platform/user/user_fixture.h"

namespace user_test {
namespace {

using Strings = std::vector<std::string>;

// The flags decide whether item is a position or a command. GetMenuString's result goes unchecked,
// so callers name an item that exists, and text beyond 63 characters would not fit the buffer.
std::string ItemText(HMENU menu, UINT item, UINT flags) {
    char text[64];
    GetMenuString(menu, item, text, sizeof text, flags);
    return text;
}

class Menus : public UserTest {};

// The file menu is built first and then hung on the bar by its handle index, which AppendMenu
// takes where a plain item has its command.
TEST_F(Menus, ItemsAreFoundByPositionOrByCommandThroughPopups) {
    HMENU bar = CreateMenu();
    HMENU file = CreatePopupMenu();
    ASSERT_TRUE(AppendMenu(file, MF_STRING, 0x0201, "&Quit\tCtrl+Q"));
    ASSERT_TRUE(AppendMenu(file, MF_SEPARATOR, 0, nullptr));
    ASSERT_TRUE(AppendMenu(file, MF_STRING | MF_GRAYED, 0x0203, "Close"));
    ASSERT_TRUE(AppendMenu(bar, MF_POPUP, HandleIndex(file), "&File"));
    EXPECT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(GetSubMenu(bar, 0), file);
    // An item that opens a pop-up has no command of its own, so its ID reads as 0xFFFFFFFF.
    EXPECT_EQ(GetMenuItemID(bar, 0), 0xFFFFFFFFu);
    EXPECT_EQ(GetMenuItemID(file, 2), 0x0203u);
    // The bar's only item is the pop-up, so command 0x0201 can only be found if the search goes
    // down into submenus.
    EXPECT_EQ(ItemText(bar, 0x0201, MF_BYCOMMAND), "&Quit\tCtrl+Q");
    EXPECT_EQ(ItemText(bar, 0, MF_BYPOSITION), "&File");
    // For a pop-up item the high byte counts the submenu's entries, separator included: three
    // entries give 0x0300, and MF_POPUP fills the low byte.
    EXPECT_EQ(GetMenuState(bar, 0, MF_BYPOSITION), (3u << 8) | MF_POPUP);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    EXPECT_EQ(GetMenuState(bar, 0x0203, MF_BYCOMMAND), MF_GRAYED);
    EXPECT_EQ(GetMenuState(bar, 0x0999, MF_BYCOMMAND), 0xFFFFFFFFu);
    // EnableMenuItem returns the state from before the change, so this expects the old gray, and
    // the next line reads the new state.
    EXPECT_EQ(EnableMenuItem(bar, 0x0203, MF_ENABLED), MF_GRAYED);
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), MF_ENABLED);
    EXPECT_EQ(EnableMenuItem(file, 0, MF_BYPOSITION | MF_DISABLED | MF_GRAYED), 0u);
    EXPECT_EQ(CheckMenuItem(file, 0, MF_BYPOSITION | MF_CHECKED), MF_UNCHECKED);
    // Checking adds to the state instead of replacing it, so the gray and disabled bits set two
    // lines earlier are still there.
    EXPECT_EQ(GetMenuState(file, 0, MF_BYPOSITION), MF_DISABLED | MF_GRAYED | MF_CHECKED);
    // Position 9 lies past the three items, and a missing item is reported as 0xFFFFFFFF, which no
    // real previous state equals.
    EXPECT_EQ(EnableMenuItem(file, 9, MF_BYPOSITION), 0xFFFFFFFFu);
}

TEST_F(Menus, InsertModifyRemoveAndDeleteChangeTheList) {
    HMENU menu = CreatePopupMenu();
    AppendMenu(menu, MF_STRING, 1, "one");
    AppendMenu(menu, MF_STRING, 3, "three");
    ASSERT_TRUE(InsertMenu(menu, 1, MF_BYPOSITION | MF_STRING, 2, "two"));
    // Position 0xFFFFFFFF means the end of the list, so "four" lands after "three".
    ASSERT_TRUE(InsertMenu(menu, 0xFFFFFFFFu, MF_BYPOSITION | MF_STRING, 4, "four"));
    ASSERT_TRUE(InsertMenu(menu, 1, MF_BYCOMMAND | MF_STRING, 0, "zero"));  // before command 1
    Strings texts;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        texts.push_back(ItemText(menu, static_cast<UINT>(i), MF_BYPOSITION));
    }
    EXPECT_EQ(texts, (Strings{"zero", "one", "two", "three", "four"}));
    HMENU sub = CreatePopupMenu();
    // Modifying replaces the item in place: "two" becomes the pop-up and the list still has five
    // entries.
    ASSERT_TRUE(ModifyMenu(menu, 2, MF_BYPOSITION | MF_POPUP, HandleIndex(sub), "sub"));
    EXPECT_EQ(GetSubMenu(menu, 2), sub);
    EXPECT_TRUE(RemoveMenu(menu, 2, MF_BYPOSITION));
    EXPECT_TRUE(IsMenu(sub));  // removed, not destroyed
    ASSERT_TRUE(InsertMenu(menu, 0, MF_BYPOSITION | MF_POPUP, HandleIndex(sub), "sub"));
    EXPECT_TRUE(DeleteMenu(menu, 0, MF_BYPOSITION));
    EXPECT_FALSE(IsMenu(sub));  // deleted with its item
    EXPECT_TRUE(DeleteMenu(menu, 4, MF_BYCOMMAND));
    EXPECT_FALSE(DeleteMenu(menu, 4, MF_BYCOMMAND));
    // Five items lose the pop-up by RemoveMenu, gain and lose it again at position 0, then lose
    // command 4, which leaves "zero", "one" and "three".
    EXPECT_EQ(GetMenuItemCount(menu), 3);
    EXPECT_TRUE(DestroyMenu(menu));
    // A destroyed handle gives -1, which tells it apart from a menu that is merely empty.
    EXPECT_EQ(GetMenuItemCount(menu), -1);
}

// A MENU resource: "&File" with "&Open" (0x0101), a separator and the last
// item "E&xit" (0x0102, grayed), then the last bar item "Help" (0x0201).
std::vector<uint8_t> SampleTemplate() {
    // The template header is two words, the version and the count of further header bytes to skip,
    // both 0 here.
    std::vector<uint8_t> bytes = {0, 0, 0, 0};
    // Words are stored low byte first, so 0x0101 and 0x0201 become 01 01 and 01 02.
    auto word = [&](UINT value) {
        bytes.push_back(static_cast<uint8_t>(value));
        bytes.push_back(static_cast<uint8_t>(value >> 8));
    };
    // The extra byte copies the terminating zero, which is how a reader finds the end of the text.
    auto text = [&](const char* s) {
        bytes.insert(bytes.end(), s, s + strlen(s) + 1);
    };
    // A pop-up entry has no command word, so its text follows the flags at once. The entries after
    // it belong to the pop-up until one carries MF_END.
    word(MF_POPUP);
    text("&File");
    word(0);
    word(0x0101);
    text("&Open");
    // This entry has neither flags nor a command, yet it loads with the state MF_SEPARATOR.
    word(0);
    word(0);
    text("");
    // MF_END closes only the current level, so the next entry belongs to the bar again.
    word(MF_END | MF_GRAYED);
    word(0x0102);
    text("E&xit");
    word(MF_END);
    word(0x0201);
    text("Help");
    return bytes;
}

TEST_F(Menus, AMenuTemplateLoadsItsPopupsSeparatorsAndStates) {
    std::vector<uint8_t> bytes = SampleTemplate();
    HMENU menu = LoadMenuFromBytes(bytes.data(), bytes.size());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(GetMenuItemCount(menu), 2);
    HMENU file = GetSubMenu(menu, 0);
    ASSERT_EQ(GetMenuItemCount(file), 3);
    EXPECT_EQ(ItemText(menu, 0, MF_BYPOSITION), "&File");
    EXPECT_EQ(GetMenuItemID(file, 0), 0x0101u);
    EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
    // MF_END is part of the template's layout and not of the item's state, so only the gray bit
    // comes back.
    EXPECT_EQ(GetMenuState(file, 2, MF_BYPOSITION), MF_GRAYED);
    EXPECT_EQ(GetMenuItemID(menu, 1), 0x0201u);
    // LoadMenuIndirect is given no size, so it depends on the end marks in the bytes, which must
    // be complete.
    EXPECT_EQ(LoadMenuIndirect(bytes.data()) != nullptr, true);
}

TEST_F(Menus, ADamagedTemplateLoadsNothing) {
    std::vector<uint8_t> bytes = SampleTemplate();
    struct Row {
        const char* name;
        size_t keep;
        size_t at;
        uint8_t value;
    };
    // The template is 46 bytes long. Keeping 8 stops after "&F", and keeping 45 drops the zero
    // that ends "Help". Offset 46 - 9 = 37 is the low byte of the last entry's flags, so writing 0
    // there removes the bar's MF_END.
    const Row rows[] = {
        {"cut in the header", 3, 0, 0},
        {"cut inside a text", 8, 0, 0},
        {"cut before the last item's end", bytes.size() - 1, 0, 0},
        {"no end mark", bytes.size(), bytes.size() - 9, 0},
        {"a version other than 0", bytes.size(), 0, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<ptrdiff_t>(row.keep));
        // A row with both at and value 0 only shortens the bytes. The version row has at 0 too,
        // but its value 1 lets it through.
        if (row.at != 0 || row.value != 0) {
            damaged[row.at] = row.value;
        }
        EXPECT_EQ(LoadMenuFromBytes(damaged.data(), damaged.size()), nullptr);
    }
}

TEST_F(Menus, SetMenuGivesTheWindowABarAndAShorterClientArea) {
    RegisterLoggedClass("Logged");
    HWND window = MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
    RECT before;
    GetClientRect(window, &before);
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING, 1, "x");
    watched = {WM_SIZE, WM_MOVE};
    ClearLog();
    ASSERT_TRUE(SetMenu(window, bar));
    EXPECT_EQ(GetMenu(window), bar);
    RECT after;
    GetClientRect(window, &after);
    // One row of the bar takes SM_CYMENU and one pixel more from the client height.
    EXPECT_EQ(before.bottom - after.bottom, GetSystemMetrics(SM_CYMENU) + 1);
    // The client area gets shorter and its origin moves down below the bar, so both messages are
    // sent, the size first.
    EXPECT_EQ(LogNames(), (Strings{"w:SIZE", "w:MOVE"}));
    EXPECT_TRUE(SetMenu(window, nullptr));
    // Taking a bar off a window does not destroy it, so the caller still owns the handle.
    EXPECT_TRUE(IsMenu(bar));
    GetClientRect(window, &after);
    EXPECT_EQ(after.bottom, before.bottom);
}

TEST_F(Menus, AMenuBarTooWideForItsWindowWrapsIntoMoreRows) {
    RegisterLoggedClass("Logged");
    HMENU bar = CreateMenu();
    for (const char* title : {"First", "Second", "Third", "Fourth", "Fifth", "Sixth"}) {
        AppendMenu(bar, MF_STRING, 1, title);
    }
    HWND wide = CreateWindow("Logged", "", WS_OVERLAPPEDWINDOW, 0, 0, 600, 200, nullptr, bar, nullptr, nullptr);
    // Both windows have their top at 0, so their client origins differ only by the height of their
    // bars. This one starts with an empty menu, so the wrapping has to come from SetMenu.
    HWND narrow = CreateWindow("Logged", "", WS_OVERLAPPEDWINDOW, 0, 0, 150, 200, nullptr, CreateMenu(), nullptr, nullptr);
    SetMenu(narrow, bar);
    POINT wideOrigin{0, 0};
    POINT narrowOrigin{0, 0};
    ClientToScreen(wide, &wideOrigin);
    ClientToScreen(narrow, &narrowOrigin);
    EXPECT_GE(narrowOrigin.y - wideOrigin.y, GetSystemMetrics(SM_CYMENU));
    // Extra rows add whole multiples of SM_CYMENU. The single extra pixel of a bar is in both
    // origins and cancels out.
    EXPECT_EQ((narrowOrigin.y - wideOrigin.y) % GetSystemMetrics(SM_CYMENU), 0);
}

class Accelerators : public UserTest {
protected:
    void SetUp() override {
        UserTest::SetUp();
        RegisterLoggedClass("Logged");
        window = MakeWindow("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100);
        Pump();
        // Ctrl+Q, Ctrl+Shift+Q, 'x' as a character, Alt+X as a virtual key.
        const uint8_t entries[] = {FVIRTKEY | FCONTROL, 'Q', 0, 0x01, 0x02,
                                   FVIRTKEY | FCONTROL | FSHIFT, 'Q', 0, 0x02, 0x02,
                                   0, 'x', 0, 0x03, 0x02,
                                   FVIRTKEY | FALT | kAcceleratorLastEntry, 'X', 0, 0x04, 0x02};
        // Each entry is five bytes: flags, then the key and the command as words with the low byte
        // first. So 'Q', 0, 0x01, 0x02 is key Q with command 0x0201. The last entry's flags carry
        // the end mark.
        block = GlobalAlloc(GMEM_MOVEABLE, sizeof entries);
        memcpy(GlobalLock(block), entries, sizeof entries);
        GlobalUnlock(block);
        // The block is freed only in TearDown, so it stays allocated as long as a test uses the
        // table.
        table = AcceleratorsFromGlobal(block);
        watched = {WM_COMMAND};
        ClearLog();
    }
    void TearDown() override {
        GlobalFree(block);
        UserTest::TearDown();
    }

    // Runs the keys as a program's loop does, accelerators first.
    void Run() {
        MSG message;
        while (PeekMessage(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A message that matches an accelerator stops here and is neither translated nor
            // dispatched. The window sees only the WM_COMMAND.
            if (!TranslateAccelerator(window, table, &message)) {
                TranslateMessage(&message);
                DispatchMessage(&message);
            }
        }
    }

    HWND window = nullptr;
    HGLOBAL block = nullptr;
    HACCEL table = nullptr;
};

TEST_F(Accelerators, EachEntryMatchesItsKeyWithExactlyItsModifiers) {
    struct Row {
        const char* name;
        std::vector<int> held;
        int key;
        std::string text;
        std::vector<WPARAM> commands;
    };
    const Row rows[] = {
        {"Ctrl+Q", {VK_CONTROL}, 'Q', "", {0x0201}},
        {"Ctrl+Shift+Q", {VK_CONTROL, VK_SHIFT}, 'Q', "", {0x0202}},
        {"Q alone", {}, 'Q', "q", {}},
        {"the character x", {}, 'X', "x", {0x0203}},
        {"Alt+X", {VK_MENU}, 'X', "", {0x0204}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ClearLog();
        // All keys are up again before Run looks at the first message. The modifiers must
        // therefore be judged as they were when the key was pressed, not as they are when the
        // message is translated.
        for (int key : row.held) KeyDown(key);
        KeyDown(row.key);
        if (!row.text.empty()) Type(row.text);
        KeyUp(row.key);
        for (int key : row.held) KeyUp(key);
        Run();
        std::vector<WPARAM> commands;
        for (const Logged& entry : log) {
            commands.push_back(entry.wParam);
            // A 1 in the high word marks a command that came from an accelerator, and the low word
            // names no control.
            EXPECT_EQ(entry.lParam, MAKELPARAM(0, 1));
        }
        EXPECT_EQ(commands, row.commands);
    }
}

TEST_F(Accelerators, ADisabledMenuItemSwallowsItsAcceleratorWithoutACommand) {
    HMENU bar = CreateMenu();
    AppendMenu(bar, MF_STRING | MF_GRAYED, 0x0201, "Quit");
    SetMenu(window, bar);
    ClearLog();
    KeyDown(VK_CONTROL);
    KeyDown('Q');
    MSG message;
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    // The first call fetched the Ctrl press. This one overwrites it with the Q press, the message
    // that is then translated.
    ASSERT_TRUE(PeekMessage(&message, nullptr, 0, 0, PM_REMOVE));
    // TRUE without a command means the key is used up, so a program's loop would not pass it on as
    // ordinary input.
    EXPECT_TRUE(TranslateAccelerator(window, table, &message));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(TranslateAccelerator(window, nullptr, &message));
}

}  // namespace
}  // namespace user_test
