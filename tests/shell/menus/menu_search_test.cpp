// tests/shell/menus/menu_search_test.cpp: items of the bar found by their texts,
// submenu items by the parent item's text and theirs; menus made ready for
// display by the event target; the font menu and the plug-ins' names.
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

// Finds items of the bar by text and checks how menus are made ready before they are shown or
// carried out. Every test starts with the frame's bar and an installed event target whose set-up
// method counts its calls and then runs the hook given through OnSetUp. Preparing a menu of the
// program disables its items first and then asks the target, so an item's final state shows what
// the hook enabled. The bar must exist before a test looks up a record, and the hook must be set
// before the call that asks the target.
class MenuSearch : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(MakeFrameWithBar(), nullptr);
        InstallTarget();
    }
};

TEST_F(MenuSearch, ItemsAreFoundByTheirTextsFoldedAndSubmenuItemsByBothTexts) {
    struct Row {
        const char* text;
        int16_t menuId;      // the menu that holds the match
        uint16_t commandId;
        int16_t position;
    };
    // Case is folded and ampersands are ignored, so "(a)" finds "(&A)". An item of a submenu is
    // named by the parent item's text, one space and its own text. Positions count from 0 with
    // separators included, which puts command 0x0308 at 7.
    const Row rows[] = {
        {"終了(X)", kFileMenuId, 0x0201, 0},
        {"すべてを選択(a)", kEditMenuId, 0x0308, 7},
        {"ｻｲｽﾞ(S) 12 pt", kSizeMenuId, 0x0D03, 2},
        {"配置(a) 両端揃え(j)", kAlignMenuId, 0x0C04, 3},
        {"色...", kTextMenuId, 0x0B0A, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        uint16_t commandId = 0;
        int16_t position = -1;
        // The last argument decides whether the target is asked to set up each menu on the way.
        // With false the search only reads.
        HMENU found = FindMenuItemByText(SjisPascal(row.text), &commandId, &position, false);
        EXPECT_EQ(found, MenuRecordOf(MenuById(row.menuId))->menu);
        EXPECT_EQ(commandId, row.commandId);
        EXPECT_EQ(position, row.position);
        int16_t menuId = 0;
        int16_t item = 0;
        ASSERT_TRUE(FindMenuItem(SjisPascal(row.text), &menuId, &item));
        EXPECT_EQ(menuId, row.menuId);
        // This search answers with the item's number from 1, one above the position given by the
        // other.
        EXPECT_EQ(item, row.position + 1);
    }
    // Each miss breaks one rule: the letter in brackets left out, no space between the two texts,
    // a submenu item without its parent, shortcut text added, and an item that only opens a menu.
    const char* misses[] = {"終了", "ｻｲｽﾞ(S)12 pt", "12 pt", "終了(X)\tCtrl+Q", "ｻｲｽﾞ(S)"};
    for (const char* text : misses) {
        SCOPED_TRACE(text);
        uint16_t commandId = 0;
        int16_t position = 0;
        EXPECT_EQ(FindMenuItemByText(SjisPascal(text), &commandId, &position, false), nullptr);
    }
    EXPECT_EQ(SetUpCount(), 0) << "no set-up was asked for";
}

TEST_F(MenuSearch, PreparingAProgramMenuDisablesItsItemsAndTheTargetEnablesWhatApplies) {
    MenuHandle edit = MenuById(kEditMenuId);
    // The hook runs after the items have been disabled, so item 4 is the only one left enabled.
    OnSetUp() = [&] { EnableMenuItemAt(edit, 4); };
    PrepareMenuForDisplay(MenuRecordOf(edit)->menu);
    EXPECT_EQ(SetUpCount(), 1);
    for (int16_t item = 1; item <= NumberOfMenuItems(edit); ++item) {
        SCOPED_TRACE(item);
        EXPECT_EQ(IsMenuItemEnabled(edit, item), item == 4);
    }

    // A script's menu keeps the states its script gave.
    MenuHandle script = NewPopUpMenuRecord(201, Pascal("Tools"));
    AppendMenuItems(script, Pascal("one;(two"));
    PrepareMenuForDisplay(MenuRecordOf(script)->menu);
    EXPECT_TRUE(IsMenuItemEnabled(script, 1));
    EXPECT_FALSE(IsMenuItemEnabled(script, 2));
    // Only the target is asked when no menu is given.
    SetUpMenusForTarget();
    // One call for each of the two menus prepared above and one for this direct request: a
    // script's menu is still announced to the target, although its items are left alone.
    EXPECT_EQ(SetUpCount(), 3);
    EXPECT_FALSE(IsMenuItemEnabled(edit, 1));
}

// A target that enables nothing, as with no stack, still leaves quitting.
TEST_F(MenuSearch, TheQuitItemIsEnabledWhateverTheTargetEnables) {
    MenuHandle file = MenuById(kFileMenuId);
    MenuHandle edit = MenuById(kEditMenuId);
    ASSERT_NE(file, nullptr);
    OnSetUp() = [] {};
    // File goes first, so its quit item has to be enabled again after the general disabling.
    // Preparing Edit must then not take that away.
    for (MenuHandle menu : {file, edit}) {
        PrepareMenuForDisplay(MenuRecordOf(menu)->menu);
        EXPECT_TRUE(IsMenuItemEnabled(file, kQuitItem));
    }
    for (int16_t item = 1; item <= NumberOfMenuItems(edit); ++item) {
        SCOPED_TRACE(item);
        EXPECT_FALSE(IsMenuItemEnabled(edit, item));
    }
}

TEST_F(MenuSearch, SettingUpWhileSearchingAsksTheTargetForEveryMenuAndSubmenu) {
    uint16_t commandId = 0;
    int16_t position = 0;
    // File, Edit, Text and its Align and Size submenus, all before the last
    // Size item is reached.
    ASSERT_NE(FindMenuItemByText(SjisPascal("ｻｲｽﾞ(S) その他(O)..."), &commandId, &position, true), nullptr);
    EXPECT_EQ(SetUpCount(), 5);
    // The search found this item although it is disabled: a match depends on the text alone.
    EXPECT_FALSE(IsMenuItemEnabled(MenuById(kSizeMenuId), 10));
}

TEST_F(MenuSearch, AMenuItemIsCarriedOutByItsTextOnlyWhenTheTargetEnablesIt) {
    DisableMenuItemAt(MenuById(kEditMenuId), 6);
    EXPECT_FALSE(DoMenuItemByText(SjisPascal("ｸﾘｱ(L)"))) << "the set-up leaves it disabled";
    // A search with set-up would have asked for File before it came to Edit, so a single call
    // shows that the item is found first and the target asked once afterwards.
    EXPECT_EQ(SetUpCount(), 1);
    OnSetUp() = [] { EnableMenuItemAt(MenuById(kEditMenuId), 6); };
    EXPECT_TRUE(TargetMenuCommands().empty());
    EXPECT_TRUE(DoMenuItemByText(SjisPascal("ｸﾘｱ(L)")));
    // Dispatched at once, not queued: the target has the command now.
    EXPECT_EQ(TargetMenuCommands(), (std::vector<std::pair<intptr_t, intptr_t>>{{kEditMenuId, 6}}));
    QueuedEvent event{};
    EXPECT_FALSE(TakeFirstEvent(event));
    // The whole text has to match; the beginning of an item's text is not enough.
    EXPECT_FALSE(DoMenuItemByText(SjisPascal("ｸﾘｱ")));
}

TEST_F(MenuSearch, TheFontMenuOfTheBarStaysEmptyAndAPopUpFontMenuListsTheFamilies) {
    // This record has no platform menu behind it, so there is nothing to fill.
    FillFontMenu(MenuById(kFontMenuId), FourCharCode("FONT"));
    EXPECT_EQ(NumberOfMenuItems(MenuById(kFontMenuId)), 0);

    std::vector<std::string> families;
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    while (cursor != -1) {
        PascalString name;
        // The name belongs to the cursor passed in, and the result is the next cursor or -1 at the
        // end. The last family therefore arrives together with -1, and its name must be kept
        // before the loop ends. Empty names are skipped.
        cursor = NextFontFamily(cursor, name);
        if (name[0] != 0) families.push_back(TextOf(name));
    }
    ASSERT_FALSE(families.empty());
    MenuHandle fonts = NewPopUpMenuRecord(150, Pascal("Fonts"));
    // This item tells the two calls apart: it stays after "SIZE" and is replaced, not added to,
    // after "FONT".
    AppendMenuItems(fonts, Pascal("placeholder"));
    FillFontMenu(fonts, FourCharCode("SIZE"));
    EXPECT_EQ(NumberOfMenuItems(fonts), 1) << "only the code FONT fills";
    FillFontMenu(fonts, FourCharCode("FONT"));
    ASSERT_EQ(NumberOfMenuItems(fonts), static_cast<int16_t>(families.size()));
    for (size_t i = 0; i < families.size(); ++i) {
        SCOPED_TRACE(families[i]);
        EXPECT_EQ(ItemText(fonts, static_cast<int16_t>(i + 1)), families[i]);
    }
}

TEST_F(MenuSearch, PluginMenuNamesAreCountedAndPreparingAMenuForgetsThem) {
    // -1 means that no names have been collected, which is different from a list of none.
    EXPECT_EQ(ExtensibleMenuNameCount(), -1);
    // The null pointer ends the list and is not counted, so these are two names.
    const uint8_t* names[] = {Pascal("Chart"), Pascal("Lists"), nullptr};
    AddExtensibleMenuNames(names);
    EXPECT_EQ(ExtensibleMenuNameCount(), 2);
    SetUpMenusForTarget();
    EXPECT_EQ(ExtensibleMenuNameCount(), -1);
}

}  // namespace
}  // namespace shell_test
