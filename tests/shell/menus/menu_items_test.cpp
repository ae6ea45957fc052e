// tests/shell/menus/menu_items_test.cpp: items appended from texts with the menu
// meta-characters, their texts read back, their states kept in step with the
// platform's menu, command ids and the script shortcuts that follow them,
// menus attached to and taken out of their parents, and the menu events that
// enabled items give.
#include <string>
#include <vector>

#include "platform/kernel/kernel.h"
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

// Checks the item functions on a pop-up menu with id 201 that starts without items and in no
// parent. Texts go in through the menu's record, and the results are read from the platform's own
// menu and from the raw shortcut table, so that the two sides can be seen to agree. An item's
// command id is the menu id times 256 plus its place from 1, so adding, removing and attaching
// items must move the ids and the shortcut entries together. Tests that need the standard menus or
// a parent bar call MakeFrameWithBar first.
constexpr int16_t kScriptMenu = 201;

// An entry of the shortcut table unpacked into plain fields. The defaulted comparison lets a test
// compare whole lists, their order and the end mark included.
struct Shortcut {
    BYTE flags;
    WORD key;
    WORD command;
    bool operator==(const Shortcut&) const = default;
};

// Copies the table out entry by entry while the block is locked. No table at all gives an empty
// list, the same as a table without entries, so a test that cares about the difference asks
// ScriptShortcutTable itself.
std::vector<Shortcut> Shortcuts() {
    std::vector<Shortcut> entries;
    HGLOBAL table = ScriptShortcutTable();
    if (table == nullptr) return entries;
    const auto* bytes = static_cast<const BYTE*>(GlobalLock(table));
    for (int16_t i = 0; i < ScriptShortcutCount(); ++i) {
        // The entries lie packed, with the words at odd offsets and the low byte first, so they
        // are put together from bytes. Command 0xC903, item 3 of menu 201, is stored as 03 C9.
        const BYTE* entry = bytes + i * kAcceleratorEntrySize;
        entries.push_back({entry[0], static_cast<WORD>(entry[1] | entry[2] << 8),
                           static_cast<WORD>(entry[3] | entry[4] << 8)});
    }
    GlobalUnlock(table);
    // The count and the block must shrink and grow together: an entry left behind after a removal
    // would show here as a size too large.
    EXPECT_EQ(GlobalSize(table), entries.size() * kAcceleratorEntrySize);
    return entries;
}

// Gives each test its own empty menu 201, in no parent. The platform's handle is copied once, so
// it can still be asked about after the record is disposed.
class MenuItems : public MenusTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it starts the menus, and a record can only be made
        // after that.
        MenusTest::SetUp();
        menu = NewPopUpMenuRecord(kScriptMenu, Pascal("Tools"));
        ASSERT_NE(menu, nullptr);
        windowsMenu = MenuRecordOf(menu)->menu;
    }
    void Append(const std::string& text) { AppendMenuItems(menu, Pascal(text)); }
    // Items count from 1 here and from 0 on the platform, hence the step down by one.
    UINT State(int16_t item) { return GetMenuState(windowsMenu, static_cast<UINT>(item - 1), MF_BYPOSITION); }
    UINT Id(int16_t item) { return GetMenuItemID(windowsMenu, item - 1); }

    MenuHandle menu = nullptr;
    HMENU windowsMenu = nullptr;
};

TEST_F(MenuItems, TextsWithMetaCharactersBecomeItemsShortcutsSeparatorsAndDisabledItems) {
    struct Row {
        const char* text;
        std::vector<std::string> raws;  // the items it appends, as the platform holds them
    };
    // Each row isolates one rule. A return splits items only where the text has no semicolon:
    // "x\ry" gives two items, but in "a\rb;c" the return stays in the first. Of two shortcuts the
    // last wins, a slash at the end gives none, empty parts append nothing, and a dash with a
    // shortcut is an ordinary item.
    const Row rows[] = {
        {"abcd/c", {"abcd\tCtrl+C"}},
        {"(Gray", {"Gray"}},
        {"-", {""}},
        {"one;two;three", {"one", "two", "three"}},
        {"a\rb;c", {"a\rb", "c"}},
        {"x\ry", {"x", "y"}},
        {"two/a/b", {"two\tCtrl+B"}},
        {"end/", {"end"}},
        {";;", {}},
        {"-/m", {"-\tCtrl+M"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        while (NumberOfMenuItems(menu) > 0) RemoveMenuItemAt(menu, 1);
        Append(row.text);
        ASSERT_EQ(NumberOfMenuItems(menu), static_cast<int16_t>(row.raws.size()));
        for (size_t i = 0; i < row.raws.size(); ++i) {
            EXPECT_EQ(RawItemText(windowsMenu, static_cast<int>(i)), row.raws[i]);
        }
    }
    while (NumberOfMenuItems(menu) > 0) RemoveMenuItemAt(menu, 1);
    // Disabled items and separators take up numbers as well, so the fifth part gets 201 * 256 + 5
    // = 51461.
    Append("first;second;(third;-;abcd/c");
    EXPECT_TRUE(IsMenuItemEnabled(menu, 1));
    // Both bits are compared, since an item could be grayed without being disabled or the other
    // way round.
    EXPECT_EQ(State(3) & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 3));
    EXPECT_NE(State(4) & MF_SEPARATOR, 0u);
    EXPECT_FALSE(IsMenuItemEnabled(menu, 4));
    EXPECT_EQ(Id(2), 201u * 256 + 2);
    EXPECT_EQ(Id(5), 201u * 256 + 5);
    EXPECT_EQ(ItemText(menu, 5), "abcd");
}

TEST_F(MenuItems, AShortcutGivesTwoAcceleratorEntriesForItsCommandTheLastMarked) {
    Append("one;two;abcd/c");
    uint16_t command = 201 * 256 + 3;
    EXPECT_EQ(Id(3), command);
    // The flags are bits: 0x01 for a virtual key, 0x04 for Shift, 0x08 for Ctrl and 0x80 for the
    // table's last entry. So 0x0D is Ctrl+Shift+C and 0x89 is Ctrl+C with the end mark, and both
    // give the same command.
    EXPECT_EQ(Shortcuts(), (std::vector<Shortcut>{{0x0D, 'C', command}, {0x89, 'C', command}}));
    Append("efgh/k");
    uint16_t second = 201 * 256 + 4;
    // The end mark moves on with the table: the old last entry goes from 0x89 back to 0x09. If it
    // kept the mark, the platform would stop reading there and miss the new pair.
    EXPECT_EQ(Shortcuts(), (std::vector<Shortcut>{
                               {0x0D, 'C', command}, {0x09, 'C', command}, {0x0D, 'K', second}, {0x89, 'K', second}}));

    // Removing one item's shortcuts leaves the other pair, the end marked.
    RemoveScriptShortcuts(kScriptMenu, 4);
    EXPECT_EQ(Shortcuts(), (std::vector<Shortcut>{{0x0D, 'C', command}, {0x89, 'C', command}}));
    // Item -1 stands for every item of the menu. With the last entry gone the table itself goes
    // too, and no empty block stays behind.
    RemoveScriptShortcuts(kScriptMenu, -1);
    EXPECT_EQ(ScriptShortcutTable(), nullptr);
    EXPECT_EQ(ScriptShortcutCount(), 0);
}

TEST_F(MenuItems, RemovingAnItemRenumbersTheLaterItemsAndTheirShortcuts) {
    Append("a/a;b/b;c/c");
    // "b" moves from place 2 to place 1, so its id drops from 0xC902 to 0xC901. Its two table
    // entries must follow, or Ctrl+B would give the command that now belongs to "c".
    RemoveMenuItemAt(menu, 1);
    ASSERT_EQ(NumberOfMenuItems(menu), 2);
    EXPECT_EQ(ItemText(menu, 1), "b");
    EXPECT_EQ(Id(1), 201u * 256 + 1);
    EXPECT_EQ(Id(2), 201u * 256 + 2);
    EXPECT_EQ(Shortcuts(), (std::vector<Shortcut>{{0x0D, 'B', 201 * 256 + 1},
                                                  {0x09, 'B', 201 * 256 + 1},
                                                  {0x0D, 'C', 201 * 256 + 2},
                                                  {0x89, 'C', 201 * 256 + 2}}));
    // A new item takes the next number: no two items share an id.
    Append("d");
    EXPECT_EQ(Id(3), 201u * 256 + 3);
}

TEST_F(MenuItems, ItemTextsLoseSingleAmpersandsAndTheirShortcutText) {
    // The platform's call is used directly so that ampersands and tab arrive as written, without
    // passing through the parsing of AppendMenuItems. Reading back turns "&&" into "&", drops a
    // single "&" and cuts the text at the tab.
    AppendMenu(windowsMenu, MF_STRING, 201 * 256 + 1, "A&&B &Cd\tCtrl+D");
    EXPECT_EQ(ItemText(menu, 1), "A&B Cd");
    EXPECT_EQ(ItemText(menu, 2), "") << "a missing item";
    EXPECT_EQ(ItemText(nullptr, 1), "");

    PascalString text;
    // This reader takes the platform's menu and a position from 0, while ItemText takes the record
    // and an item from 1; both must give the same text.
    ReadMenuItemText(windowsMenu, 0, text);
    EXPECT_EQ(TextOf(text), "A&B Cd");
    GetMenuTitle(menu, text);
    EXPECT_EQ(TextOf(text), "Tools");
}

TEST_F(MenuItems, SettingATextKeepsTheItemsStateAndShortcutText) {
    Append("abcd/c;two");
    DisableMenuItemAt(menu, 1);
    CheckMenuItemAt(menu, 1, true);
    // Only the part before the tab is replaced. The result is 0 when the text was set and -1 for
    // an item that is missing or a null menu.
    EXPECT_EQ(SetMenuItemText(menu, 1, Pascal("wxyz")), 0);
    EXPECT_EQ(RawItemText(windowsMenu, 0), "wxyz\tCtrl+C");
    EXPECT_EQ(State(1) & (MF_GRAYED | MF_DISABLED | MF_CHECKED), MF_GRAYED | MF_DISABLED | MF_CHECKED);
    EXPECT_EQ(Id(1), 201u * 256 + 1);
    EXPECT_EQ(SetMenuItemText(menu, 3, Pascal("none")), -1);
    EXPECT_EQ(SetMenuItemText(nullptr, 1, Pascal("none")), -1);
}

TEST_F(MenuItems, EnablingAndCheckingActOnThePlatformsItemAndItemZeroOnTheTitle) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    MenuHandle align = MenuById(kAlignMenuId);
    MenuHandle text = MenuById(kTextMenuId);
    HMENU textMenu = MenuRecordOf(text)->menu;
    // The Align menu hangs at position 6 of the Text menu, which is item 7. For an item that opens
    // a menu the platform puts the submenu's item count in the high byte, 4 here, so only the low
    // byte holds the state.
    auto alignItemState = [&] { return GetMenuState(textMenu, 6, MF_BYPOSITION) & 0xFF; };

    // Item 0 is the menu's title, which lives as an item in the parent. The change must therefore
    // show from both sides, as item 0 of Align and as item 7 of Text.
    DisableMenuItemAt(align, 0);
    EXPECT_EQ(alignItemState() & (MF_GRAYED | MF_DISABLED), MF_GRAYED | MF_DISABLED);
    EXPECT_FALSE(IsMenuItemEnabled(text, 7));
    EXPECT_FALSE(IsMenuItemEnabled(align, 0));
    EnableMenuItemAt(align, 0);
    EXPECT_EQ(alignItemState() & (MF_GRAYED | MF_DISABLED), 0u);
    EXPECT_TRUE(IsMenuItemEnabled(text, 7));

    CheckMenuItemAt(align, 2, true);
    HMENU alignMenu = MenuRecordOf(align)->menu;
    EXPECT_NE(GetMenuState(alignMenu, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    CheckMenuItemAt(align, 2, false);
    EXPECT_EQ(GetMenuState(alignMenu, 1, MF_BYPOSITION) & MF_CHECKED, 0u);
    // A bare Windows menu with a record acts as the record.
    DisableMenuItemAt(alignMenu, 3);
    EXPECT_FALSE(IsMenuItemEnabled(align, 3));

    // Missing items and null menus do nothing.
    DisableMenuItemAt(align, 9);
    EnableMenuItemAt(nullptr, 1);
    // This menu is in no parent, so there is no title item to check.
    CheckMenuItemAt(menu, 0, true);
    EXPECT_FALSE(IsMenuItemEnabled(align, 9));
    EXPECT_EQ(NumberOfMenuItems(nullptr), 0);
}

TEST_F(MenuItems, OnlyExistingEnabledItemsGiveMenuCommandEvents) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    struct Row {
        int16_t menuId;
        int16_t item;
        bool isMade;
    };
    // Done before the rows run, so that item 3 is refused for its state and not for being absent.
    DisableMenuItemAt(MenuById(kEditMenuId), 3);
    // The refused rows differ in their cause: a place past the end, a separator, a disabled item,
    // a record without a platform menu, an id without a record, and a title.
    const Row rows[] = {
        {kFileMenuId, 1, true},  {kFileMenuId, 2, false}, {kEditMenuId, 2, false},  // a separator
        {kEditMenuId, 3, false}, {kEditMenuId, 4, true},  {kSizeMenuId, 10, true},
        {kFontMenuId, 1, false}, {15, 1, false},          {kEditMenuId, 0, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.menuId << ", " << row.item);
        QueuedEvent event{};
        // A type other than the menu command's is set first, so that a refused call can be seen to
        // leave the event untouched.
        event.type = kKeyEvent;
        EXPECT_EQ(MakeMenuCommandEvent(event, row.item, row.menuId), row.isMade);
        EXPECT_EQ(IsMenuCommandEnabled(row.menuId, row.item), row.isMade);
        if (row.isMade) {
            EXPECT_EQ(event.type, kMenuCommandEvent);
            EXPECT_EQ(event.menu.menuId, row.menuId);
            EXPECT_EQ(event.menu.item, row.item);
        } else {
            EXPECT_EQ(event.type, kKeyEvent);
        }
    }
}

TEST_F(MenuItems, AMenuGoesIntoTheBarAndOutWithTheLaterMenusMovingUp) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    HMENU bar = MenuBarHandle();
    MenuHandle second = NewPopUpMenuRecord(202, Pascal("&Second"));
    // With 0 the menu goes behind the bar's last one, not to the front. The bar holds three menus,
    // so the two inserted here land at positions 3 and 4.
    InsertMenuIntoParent(menu, 0);
    InsertMenuIntoParent(second, 0);
    EXPECT_EQ(MenuRecordOf(menu)->parentMenu, bar);
    EXPECT_EQ(MenuRecordOf(menu)->position, 3);
    EXPECT_EQ(MenuRecordOf(second)->position, 4);
    EXPECT_EQ(RawItemText(bar, 4), "&Second");
    EXPECT_EQ(GetSubMenu(bar, 4), MenuRecordOf(second)->menu);
    // The bar keeps the ampersand in the title, and reading the title as item 0 drops it.
    EXPECT_EQ(ItemText(second, 0), "Second");

    // The title is read back, cut to the record's 31 characters, and the
    // record survives, unattached.
    SetMenuItemText(menu, 0, Pascal("Renamed" + std::string(40, '.')));
    RemoveMenuFromParent(kScriptMenu);
    EXPECT_EQ(GetMenuItemCount(bar), 4);
    EXPECT_EQ(MenuRecordOf(menu)->parentMenu, nullptr);
    EXPECT_EQ(MenuRecordOf(menu)->position, -1);
    // "Renamed" is 7 characters, so 24 of the 40 dots fit into the 31.
    EXPECT_EQ(TextOf(MenuRecordOf(menu)->title), "Renamed" + std::string(24, '.'));
    // The stored position has to follow the move from 4 to 3, as it is what leads from a record to
    // its item in the parent.
    EXPECT_EQ(MenuRecordOf(second)->position, 3);
    EXPECT_EQ(GetSubMenu(bar, 3), MenuRecordOf(second)->menu);
    // Taking it out again, or a menu that is in no parent, changes nothing.
    RemoveMenuFromParent(kScriptMenu);
    RemoveMenuFromParent(300);
    EXPECT_EQ(GetMenuItemCount(bar), 4);
    // At -1 an unattached menu stays so.
    InsertMenuIntoParent(menu, -1);
    EXPECT_EQ(GetMenuItemCount(bar), 4);
}

TEST_F(MenuItems, AnAttachedSubmenuTakesTheItemsPlaceAndTextAndLeavesWithItsShortcuts) {
    Append("one;two/t;three");
    MenuHandle submenu = NewPopUpMenuRecord(120, Pascal("two"));
    // The submenu has an id of its own, 120, and takes over the place of item 2. The number of
    // items stays the same, so "three" keeps its id.
    AttachSubmenu(menu, 2, 120);
    EXPECT_EQ(GetSubMenu(windowsMenu, 1), MenuRecordOf(submenu)->menu);
    EXPECT_EQ(RawItemText(windowsMenu, 1), "two\tCtrl+T");
    EXPECT_EQ(MenuRecordOf(submenu)->parentMenu, windowsMenu);
    EXPECT_EQ(MenuRecordOf(submenu)->position, 1);
    EXPECT_TRUE(Shortcuts().empty()) << "an item that opens a menu is no command";
    EXPECT_EQ(Id(3), 201u * 256 + 3);

    // A shortcut inside the submenu fills the table again, so that the empty list at the end shows
    // that removal reaches the submenu's own items.
    AppendMenuItems(submenu, Pascal("inner/i"));
    RemoveMenuFromParent(120);
    EXPECT_EQ(NumberOfMenuItems(menu), 2);
    EXPECT_EQ(ItemText(menu, 2), "three");
    EXPECT_EQ(Id(2), 201u * 256 + 2);
    EXPECT_TRUE(Shortcuts().empty());
}

TEST_F(MenuItems, DisposingAMenuTakesItsShortcutsAndItsPlaceInTheParent) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    Append("go/g");
    InsertMenuIntoParent(menu, 0);
    ASSERT_EQ(Shortcuts().size(), 2u);
    // The record is gone after this call, so the checks below use only the copied platform handle
    // and the id.
    DisposeMenuRecord(menu);
    EXPECT_TRUE(Shortcuts().empty());
    EXPECT_EQ(GetMenuItemCount(MenuBarHandle()), 3);
    EXPECT_FALSE(IsMenu(windowsMenu));
    EXPECT_EQ(MenuById(kScriptMenu), nullptr);
}

TEST_F(MenuItems, MeasuringSumsTheItemHeightsAndKeepsTheWidest) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    Append("i;a much longer item;ii");
    GraphicsPort* port = CurrentPort();
    // Kept to show at the end that measuring leaves the port's font and size as it found them.
    int16_t font = port->textFont;
    int16_t size = port->textSize;
    MeasureMenuItems(menu);
    MenuRecord* record = MenuRecordOf(menu);
    EXPECT_GT(record->widestItem, 0);
    EXPECT_GT(record->itemsHeight, 0);
    EXPECT_EQ(record->itemsHeight % 3, 0) << "three items of one font";
    int16_t widest = record->widestItem;
    Append("a much much much longer item");
    MeasureMenuItems(menu);
    EXPECT_GT(MenuRecordOf(menu)->widestItem, widest);
    EXPECT_EQ(port->textFont, font);
    EXPECT_EQ(port->textSize, size);
}

TEST(SplitMenuCommand, AnswersTheItemInTheLowAndTheMenuInTheHighWord) {
    EXPECT_EQ(SplitMenuCommand(0x0D03), 0x000D0003);
    // The menu's byte is above 0x7F here. It must be widened without a sign, so that 0xC9 becomes
    // 0x00C9 and not 0xFFC9.
    EXPECT_EQ(SplitMenuCommand(0xC901), 0x00C90001);
    EXPECT_EQ(SplitMenuCommand(0), 0);
}

}  // namespace
}  // namespace shell_test
