// tests/shell/menus/menu_records_test.cpp: the bar of MENU 777 and the records of
// the standard menus found through it; menus loaded from a module's MENU
// resources, damaged ones among them; records made and disposed by id.
#include "platform/kernel/kernel.h"
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

using MenuRecords = MenusTest;

// The test program itself holds the plug-in-like and damaged menus.
HINSTANCE TestProgram() { return GetModuleHandle(nullptr); }

// A separator has no command, yet it takes up a number. That is why the ids of the Edit menu go
// from 0x0301 straight to 0x0303.
constexpr uint16_t kSeparator = 0;

TEST_F(MenuRecords, TheBarOfMenu777HoldsEveryItemWithItsTextAndTheCommandIdOfItsPlace) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    // Item 0 stands for the menu's title. The texts are written in UTF-8 and converted to
    // Shift-JIS only when compared.
    struct Row {
        int16_t menuId;
        int16_t item;
        const char* raw;  // as the platform holds it
        uint16_t commandId;
    };
    // An id is the menu's number in the high byte and the item's in the low byte, so item 10 of
    // menu 13 is 0x0D0A. Items 7 and 8 of menu 11 have no rows of their own: they open menus 12
    // and 13 and appear there as item 0.
    const Row rows[] = {
        {2, 0, "ﾌｧｲﾙ(&F)", 0},
        {2, 1, "終了(&X)\tCtrl+Q", 0x0201},
        {3, 0, "編集(&E)", 0},
        {3, 1, "元に戻す(&U)\tCtrl+Z", 0x0301},
        {3, 2, "", kSeparator},
        {3, 3, "ｶｯﾄ(&T)\tCtrl+X", 0x0303},
        {3, 4, "ｺﾋﾟｰ(&C)\tCtrl+C", 0x0304},
        {3, 5, "ﾍﾟｰｽﾄ(&P)\tCtrl+V", 0x0305},
        {3, 6, "ｸﾘｱ(&L)", 0x0306},
        {3, 7, "", kSeparator},
        {3, 8, "すべてを選択(&A)\tCtrl+A", 0x0308},
        {11, 0, "ﾃｷｽﾄ(&T)", 0},
        {11, 1, "標準(&P)", 0x0B01},
        {11, 2, "太字(&B)", 0x0B02},
        {11, 3, "斜体(&I)", 0x0B03},
        {11, 4, "下線(&U)", 0x0B04},
        {11, 5, "", kSeparator},
        {11, 6, "ﾌｫﾝﾄ(&F)", 0x0B06},
        {11, 9, "", kSeparator},
        {11, 10, "色...", 0x0B0A},
        {12, 0, "配置(&A)", 0},
        {12, 1, "左寄せ(&L)", 0x0C01},
        {12, 2, "中央寄せ(&C)", 0x0C02},
        {12, 3, "右寄せ(&R)", 0x0C03},
        {12, 4, "両端揃え(&J)", 0x0C04},
        {13, 0, "ｻｲｽﾞ(&S)", 0},
        {13, 1, "&9 pt", 0x0D01},
        {13, 2, "1&0 pt", 0x0D02},
        {13, 3, "1&2 pt", 0x0D03},
        {13, 4, "1&4 pt", 0x0D04},
        {13, 5, "1&8 pt", 0x0D05},
        {13, 6, "24 pt", 0x0D06},
        {13, 7, "36 pt", 0x0D07},
        {13, 8, "48 pt", 0x0D08},
        {13, 9, "72 pt", 0x0D09},
        {13, 10, "その他(&O)...", 0x0D0A},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.menuId << ", " << row.item);
        MenuRecord* record = MenuRecordOf(MenuById(row.menuId));
        ASSERT_NE(record, nullptr);
        // A title is read from the parent at the record's position, which already counts from 0.
        // An item is read from the menu itself, one below its number.
        HMENU menu = row.item == 0 ? record->parentMenu : record->menu;
        int position = row.item == 0 ? record->position : row.item - 1;
        EXPECT_EQ(RawItemText(menu, position), Sjis(row.raw));
        // An item that opens a menu has no command id for the platform to give, so a title's id is
        // not compared.
        if (row.item != 0) {
            EXPECT_EQ(GetMenuItemID(menu, position), row.commandId);
        }
    }
    // Only File, Edit and Text stand in the bar itself. Align and Size are counted among the ten
    // items of Text, as are its separators.
    EXPECT_EQ(GetMenuItemCount(MenuBarHandle()), 3);
    EXPECT_EQ(NumberOfMenuItems(MenuById(kFileMenuId)), 1);
    EXPECT_EQ(NumberOfMenuItems(MenuById(kEditMenuId)), 8);
    EXPECT_EQ(NumberOfMenuItems(MenuById(kTextMenuId)), 10);
    EXPECT_EQ(NumberOfMenuItems(MenuById(kAlignMenuId)), 4);
    EXPECT_EQ(NumberOfMenuItems(MenuById(kSizeMenuId)), 10);
}

TEST_F(MenuRecords, TheStandardMenusAreFoundInTheBarWithTheirPlacesAndTitles) {
    ASSERT_NE(MakeFrameWithBar(), nullptr);
    HMENU bar = MenuBarHandle();
    // Align, Size and the font item hang below Text, so their parent is this menu and not the bar.
    HMENU text = GetSubMenu(bar, 2);
    struct Row {
        int16_t menuId;
        HMENU parent;
        int16_t position;
        HMENU menu;
        const char* title;
    };
    // Records keep their titles without the ampersand: "編集(&E)" in the bar is "編集(E)" here.
    // Positions count from 0 within the parent, so Align, item 7 of Text, is at 6.
    const Row rows[] = {
        {kFileMenuId, bar, 0, GetSubMenu(bar, 0), "ﾌｧｲﾙ(F)"},
        {kEditMenuId, bar, 1, GetSubMenu(bar, 1), "編集(E)"},
        {kTextMenuId, bar, 2, text, "ﾃｷｽﾄ(T)"},
        {kAlignMenuId, text, 6, GetSubMenu(text, 6), "配置(A)"},
        {kSizeMenuId, text, 7, GetSubMenu(text, 7), "ｻｲｽﾞ(S)"},
        // Item 6 of the Text menu is a plain item: the font menu has no menu.
        {kFontMenuId, text, 5, nullptr, "ﾌｫﾝﾄ(F)"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.menuId);
        MenuRecord* record = MenuRecordOf(MenuById(row.menuId));
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->menuId, row.menuId);
        EXPECT_EQ(record->parentMenu, row.parent);
        EXPECT_EQ(record->position, row.position);
        EXPECT_EQ(record->menu, row.menu);
        EXPECT_EQ(TextOf(record->title), Sjis(row.title));
        // A second lookup must give the same record and not make another one.
        EXPECT_EQ(MenuById(row.menuId), MenuById(row.menuId));
    }
    EXPECT_NE(text, nullptr);
    EXPECT_EQ(MenuById(1), nullptr);
    EXPECT_EQ(MenuById(99), nullptr);
    EXPECT_EQ(MenuById(300), nullptr);
    // A record without a platform menu counts as empty and is no error.
    EXPECT_EQ(NumberOfMenuItems(MenuById(kFontMenuId)), 0);
    EXPECT_EQ(StandardMenus().fontItemCount, 0);
    EXPECT_EQ(StandardMenus().align, MenuById(kAlignMenuId));
    // Six records for the six rows above: looking up 1, 99 and 300 has left nothing behind in the
    // table.
    EXPECT_EQ(MenuRecordCount(), 6);
}

TEST_F(MenuRecords, AMenuResourceGivesItsFirstPopUpWithTheTitleBeforeTheTab) {
    MenuHandle handle = LoadMenuResourceRecord(TestProgram(), 30);
    MenuRecord* record = MenuRecordOf(handle);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(TextOf(record->title), Sjis("ﾂｰﾙ(T)"));
    EXPECT_EQ(record->position, 0);
    // The resource's top menu is kept as the parent, and the record's own menu is the first pop-up
    // inside it.
    EXPECT_EQ(GetSubMenu(record->parentMenu, 0), record->menu);
    EXPECT_EQ(ItemText(handle, 1), Sjis("実行(R)"));
    EXPECT_FALSE(IsMenuItemEnabled(handle, 2));
    // Loading the same id again gives the record already in the table, so the menu is not loaded
    // twice.
    EXPECT_EQ(LoadMenuResourceRecord(TestProgram(), 30), handle);
    EXPECT_EQ(MenuById(30), handle);

    // A menu once loaded is the table's, whichever module is asked.
    PascalString text;
    MenuResourceItemText(nullptr, 30, 1, text);
    EXPECT_EQ(TextOf(text), Sjis("実行(R)"));
    // The variable still holds the text of the call before, so an empty result shows that a miss
    // clears it.
    MenuResourceItemText(nullptr, 31, 1, text);
    EXPECT_EQ(TextOf(text), "") << "the program has no MENU 31";
    // Menu 30 is in the table by now, yet a name that matches no loaded module still gives no
    // text.
    MenuResourceItemText(Pascal("NOSUCH.KBX"), 30, 1, text);
    EXPECT_EQ(TextOf(text), "") << "a module that is not loaded";

    // Copied before the record goes. Disposing has to destroy the whole loaded menu, not just the
    // pop-up that the record stands for.
    HMENU loaded = record->parentMenu;
    DisposeMenuRecord(handle);
    EXPECT_EQ(MenuById(30), nullptr);
    EXPECT_FALSE(IsMenu(loaded));
}

TEST_F(MenuRecords, DamagedOrUnsuitableMenuResourcesGiveNoRecord) {
    struct Row {
        int16_t menuId;
        const char* why;
    };
    // The ids 40 to 43 fail on the resource, while 256 fails on the id: it is the first number
    // that does not fit the high byte of a command id.
    const Row rows[] = {
        {40, "a title that runs past the end"},
        {41, "an item list without its last item"},
        {42, "a first item that opens no menu"},
        {43, "no such resource"},
        {256, "an id past the menu ids"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(LoadMenuResourceRecord(TestProgram(), row.menuId), nullptr);
    }
    // A load that fails partway must not leave a half-made record in the table.
    EXPECT_EQ(MenuRecordCount(), 0);
}

TEST_F(MenuRecords, ARecordMadeForATakenIdReplacesTheOldOneAndDisposingTwiceDoesNothing) {
    PascalString title;
    CToPascal("First", title);
    MenuHandle first = NewPopUpMenuRecord(150, title);
    ASSERT_NE(first, nullptr);
    // Read now because the next record for id 150 disposes this one, after which only the
    // platform's handle can be asked about.
    HMENU firstMenu = MenuRecordOf(first)->menu;
    CToPascal("Second", title);
    MenuHandle second = NewPopUpMenuRecord(150, title);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(MenuById(150), second);
    EXPECT_FALSE(IsMenu(firstMenu));
    // The new record takes the old one's place, so the count stays at one.
    EXPECT_EQ(MenuRecordCount(), 1);
    // A record can be reached from the platform's handle as well as by id, and both ways must lead
    // to the new one.
    EXPECT_EQ(FindMenuRecordByHandle(MenuRecordOf(second)->menu), second);
    EXPECT_EQ(ItemText(second, 0), "Second") << "an unattached menu's title is its record's";

    DisposeMenuRecord(second);
    DisposeMenuRecord(nullptr);
    EXPECT_EQ(MenuById(150), nullptr);
    EXPECT_EQ(MenuRecordCount(), 0);
    // The limit on ids also holds for a record made directly, without any resource.
    EXPECT_EQ(CreateMenuRecord(256, nullptr, nullptr, -1, title), nullptr);
}

}  // namespace
}  // namespace shell_test
