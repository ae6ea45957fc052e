// tests/shell/menus/script_menus_test.cpp: script menus created, filled, given
// submenus, enabled, checked, emptied and deleted through the commands that
// read their command lines; their errors; the texts stripped of the menu
// meta-characters.
#include <string>
#include <vector>

#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

// Runs the script menu commands against a fake command line and checks both the program's records
// and the real Windows menus. Each call first sets the tokens, then runs the command under a
// failure frame, so an error comes back as a code instead of leaving the test. Create, Run, Append
// and Checked wrap that sequence; Record, Items and BarTitles read back the result. Menus made by
// a test get ids from 201 and submenus ids from 120, and the bar starts with three standard menus.
// The last test needs no window and exercises the text stripping alone.
class ScriptMenus : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(MakeFrameWithBar(), nullptr);
        bar = MenuBarHandle();
    }

    // The create command on a name: its answer, or false after a raise.
    int16_t Create(const std::string& name, bool* made = nullptr, std::string* stored = nullptr) {
        // The line holds only the name. The buffer starts as an empty Pascal string and receives
        // the stored name. A raise skips the assignment to answer, so made is false both for a
        // refusal without error and for an error; the returned code tells them apart. The name
        // must be consumed in either case.
        SetCommandLine({Expr(name)});
        PascalString buffer;
        buffer[0] = 0;
        bool answer = false;
        int16_t code = RunCommand([&] { answer = CreateScriptMenu(buffer); });
        if (made != nullptr) *made = answer;
        if (stored != nullptr) *stored = TextOf(buffer);
        EXPECT_TRUE(IsCommandLineRead());
        return code;
    }
    // Runs the command on the line; the raised code, 0 when none.
    int16_t Run(const std::vector<Token>& line, const std::function<void()>& command) {
        SetCommandLine(line);
        return RunCommand(command);
    }
    int16_t Append(const std::string& items, const std::vector<Token>& reference) {
        // Builds "items to reference", where the reference may be a menu alone or an item of a
        // menu, as in "Colour of Tools" for a submenu.
        std::vector<Token> line{Expr(items), Word("to")};
        line.insert(line.end(), reference.begin(), reference.end());
        return Run(line, AppendScriptMenuItems);
    }
    MenuHandle Record(const std::string& name) { return ScriptMenuRecordAt(FindScriptMenu(Pascal(name))); }
    std::vector<std::string> Items(MenuRef menu) {
        std::vector<std::string> items;
        // Items count from 1 up to and including the count; item 0 stands for the menu itself and
        // yields its title.
        for (int16_t item = 1; item <= NumberOfMenuItems(menu); ++item) items.push_back(ItemText(menu, item));
        return items;
    }
    std::vector<std::string> BarTitles() {
        std::vector<std::string> titles;
        for (int position = 0; position < GetMenuItemCount(bar); ++position) {
            // Bar positions count from 0, unlike items. The raw text is read so that the
            // mnemonic's ampersand stays visible to the test.
            titles.push_back(RawItemText(bar, position));
        }
        return titles;
    }
    bool Checked(const std::vector<Token>& line) {
        bool answer = false;
        // An error here fails the test, so a missing item has to be tested through Run instead.
        EXPECT_EQ(Run(line, [&] { answer = ScriptMenuItemChecked(); }), 0);
        return answer;
    }

    HMENU bar = nullptr;
};

TEST_F(ScriptMenus, AMenuGoesAtTheEndOfTheBarWithItsMnemonicAndIsStoredWithoutIt) {
    bool made = false;
    std::string stored;
    EXPECT_EQ(Create("&Tools!", &made, &stored), 0);
    EXPECT_TRUE(made);
    // Of "&Tools!" the exclamation mark is dropped everywhere, while the ampersand survives only
    // in the bar's own text.
    EXPECT_EQ(stored, "Tools");
    MenuHandle tools = Record("tools");
    ASSERT_NE(tools, nullptr);
    EXPECT_EQ(MenuRecordOf(tools)->menuId, 201);
    EXPECT_TRUE(IsScriptMenuId(201));
    EXPECT_EQ(TextOf(MenuRecordOf(tools)->title), "Tools");
    EXPECT_EQ(BarTitles().back(), "&Tools");
    // Positions count from 0, so the first script menu follows the three standard ones at 3.
    EXPECT_EQ(MenuRecordOf(tools)->position, 3);
    EXPECT_EQ(ItemText(tools, 0), "Tools");
}

TEST_F(ScriptMenus, ANameOfAStandardMenuOrOfAScriptMenuInAnyCaseMakesNothing) {
    bool made = true;
    ASSERT_EQ(Create("Tools", &made), 0);
    // The comparison ignores case and ampersands, and covers the standard menus' titles as well as
    // script menus. A clash is no error: the code stays 0 and only the answer is false.
    const char* names[] = {"TOOLS", "t&ools", "編集(E)", "ﾃｷｽﾄ(&t)", "ﾌｫﾝﾄ(F)"};
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(Create(Sjis(name), &made), 0);
        EXPECT_FALSE(made);
    }
    EXPECT_EQ(ScriptMenuCount(), 1);
    EXPECT_EQ(GetMenuItemCount(bar), 4);
}

TEST_F(ScriptMenus, ALongNameIsRefusedAndIdsRunOutAtTheFiftySixthMenuAndAreReusedLowestFirst) {
    // The limit is 31 characters, measured after the meta-characters are stripped: 32 letters
    // fail, 31 letters and a "!" pass. That menu and the 54 from the loop make 55, and the next
    // one raises.
    EXPECT_EQ(Create(std::string(32, 'n')), kScriptErrorMenuNameTooLong);
    EXPECT_EQ(Create(std::string(31, 'n') + "!"), 0) << "the meta-character is not counted";
    for (int i = 1; i < 55; ++i) ASSERT_EQ(Create("Menu " + std::to_string(i)), 0) << i;
    EXPECT_EQ(ScriptMenuCount(), 55);
    EXPECT_EQ(Create("One too many"), kScriptErrorNoMenuLeft);

    // Deletes the first menu made, which held id 201, so the following creation shows that the
    // lowest free id is handed out.
    EXPECT_EQ(Run({Expr(std::string(31, 'n'))}, DeleteScriptMenu), 0);
    ASSERT_EQ(Create("Again"), 0);
    EXPECT_EQ(MenuRecordOf(Record("Again"))->menuId, 201);
}

TEST_F(ScriptMenus, ItemsAreAppendedWithShortcutsDisabledItemsAndSeparatorsAndRecordedAsShown) {
    ASSERT_EQ(Create("Tools"), 0);
    // Four pieces: "/o" gives Open a shortcut, "(" makes Later disabled, "-" is a separator whose
    // text reads back empty, and the quotes around Quoted are removed. The one shortcut counts as
    // two entries.
    EXPECT_EQ(Append("Open/o;(Later;-;\"Quoted\"", {Word("menu"), Expr("Tools")}), 0);
    MenuHandle tools = Record("Tools");
    EXPECT_EQ(Items(tools), (std::vector<std::string>{"Open", "Later", "", "Quoted"}));
    EXPECT_EQ(ScriptShortcutCount(), 2);
    EXPECT_FALSE(Checked({Expr("Open"), Word("of"), Expr("Tools")}));
    // Enabling the whole menu again gives each item its recorded state.
    SetCommandLine({Expr("Tools")});
    ASSERT_EQ(RunCommand([] { EnableScriptMenu(true); }), 0);
    EXPECT_TRUE(IsMenuItemEnabled(tools, 1));
    EXPECT_FALSE(IsMenuItemEnabled(tools, 2));
    EXPECT_FALSE(IsMenuItemEnabled(tools, 3));
    EXPECT_TRUE(IsMenuItemEnabled(tools, 4));
}

TEST_F(ScriptMenus, AppendingChecksItsTextItsWordsAndTheMenusRoom) {
    ASSERT_EQ(Create("Tools"), 0);
    struct Row {
        const char* name;
        std::vector<Token> line;
        int16_t code;
    };
    const Row rows[] = {
        {"a text of 64 characters", {Expr(std::string(64, 'x')), Word("to"), Expr("Tools")}, kScriptErrorItemTextTooLong},
        {"no 'to'", {Expr("a"), Word("into"), Expr("Tools")}, kScriptErrorExpectedTo},
        {"no such menu", {Expr("a"), Word("to"), Expr("Gadgets")}, kScriptErrorNoSuchMenu},
        {"an item without a submenu", {Expr("a"), Word("to"), Expr("Tools"), Word("of"), Expr("Tools")},
         kScriptErrorNoSuchMenu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.line, AppendScriptMenuItems), row.code);
    }
    // None of the failed commands above may leave an item behind, which also gives the loop below
    // an empty menu to start from.
    EXPECT_EQ(NumberOfMenuItems(Record("Tools")), 0);

    // With 127 items the whole text still goes in; then the menu is full.
    for (int i = 0; i < 127; ++i) {
        ASSERT_EQ(Append("i" + std::to_string(i), {Expr("Tools")}), 0);
    }
    // Room is judged by the count before the append, not after it: at 127 the three pieces are
    // accepted and the menu grows to 130, and from there a single piece is refused.
    EXPECT_EQ(Append("x;y;z", {Expr("Tools")}), 0);
    EXPECT_EQ(NumberOfMenuItems(Record("Tools")), 130);
    EXPECT_EQ(Append("w", {Expr("Tools")}), kScriptErrorMenuFull);
}

TEST_F(ScriptMenus, AnItemGetsOneLevelOfSubmenuWhichTakesItsOwnItems) {
    ASSERT_EQ(Create("Tools"), 0);
    ASSERT_EQ(Append("Colour;Size", {Expr("Tools")}), 0);
    // The words "menuitem" and "menu" are optional; other lines in these tests leave them out. The
    // item is matched without regard to case, so "colour" finds Colour.
    std::vector<Token> toColor{Word("to"), Word("menuitem"), Expr("colour"), Word("of"), Word("menu"), Expr("Tools")};
    ASSERT_EQ(Run(toColor, AddScriptSubmenu), 0);
    MenuHandle tools = Record("Tools");
    MenuHandle submenu = MenuById(120);
    ASSERT_NE(submenu, nullptr);
    EXPECT_TRUE(IsScriptSubmenuId(120));
    // The submenu has a record of its own, but its Windows menu must also hang from the parent
    // item, here at position 0. The owner lookup answers the parent's menu id, or 0xFFFF for an id
    // not in use.
    EXPECT_EQ(GetSubMenu(MenuRecordOf(tools)->menu, 0), MenuRecordOf(submenu)->menu);
    EXPECT_EQ(ScriptMenuOfSubmenu(120), 201);
    EXPECT_EQ(ScriptMenuOfSubmenu(121), 0xFFFF);
    EXPECT_EQ(Run(toColor, AddScriptSubmenu), 0) << "a second time does nothing";
    // The repeated command must not use up another id, so 121 is still free.
    EXPECT_FALSE(IsScriptSubmenuId(121));

    EXPECT_EQ(Append("Red;Blue", {Expr("Colour"), Word("of"), Expr("Tools")}), 0);
    EXPECT_EQ(Items(submenu), (std::vector<std::string>{"Red", "Blue"}));
    EXPECT_EQ(Run({Word("menuitem"), Expr("Blue"), Word("of"), Expr("Colour"), Word("of"), Expr("Tools")},
                  [] { SetScriptMenuItemState(kCheckScriptItem); }),
              0);
    EXPECT_TRUE(Checked({Expr("Blue"), Word("of"), Expr("Colour"), Word("of"), Expr("Tools")}));
    EXPECT_FALSE(Checked({Expr("Red"), Word("of"), Expr("Colour"), Word("of"), Expr("Tools")}));

    struct Row {
        const char* name;
        std::vector<Token> line;
        int16_t code;
    };
    // Submenus go one level deep, so Red, itself in a submenu, cannot have one. The program's own
    // menus count as unknown here, even though creating a menu with such a name is refused.
    const Row rows[] = {
        {"no 'to'", {Word("menuitem"), Expr("Size"), Word("of"), Expr("Tools")}, kScriptErrorExpectedTo},
        {"no 'of'", {Word("to"), Expr("Size"), Expr("Tools")}, kScriptErrorNoSuchMenu},
        {"an item of a submenu", {Word("to"), Expr("Red"), Word("of"), Expr("Colour"), Word("of"), Expr("Tools")},
         kScriptErrorSubmenuTooDeep},
        {"no such item", {Word("to"), Expr("Weight"), Word("of"), Expr("Tools")}, kScriptErrorNoSuchMenuItem},
        {"a menu of the program", {Word("to"), Expr(Sjis("ｸﾘｱ(L)")), Word("of"), Expr(Sjis("編集(E)"))},
         kScriptErrorNoSuchMenu},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Run(row.line, AddScriptSubmenu), row.code);
    }
}

TEST_F(ScriptMenus, ItemStatesAreSetRecordedAndAnsweredAndSurviveTheSetUpOfMenus) {
    ASSERT_EQ(Create("Tools"), 0);
    ASSERT_EQ(Append("One;Two;Three", {Expr("Tools")}), 0);
    MenuHandle tools = Record("Tools");
    // The command answers the state it has just set: true for enable and check, false for disable
    // and uncheck.
    auto state = [&](int16_t kind, const char* item) {
        bool answer = false;
        EXPECT_EQ(Run({Expr(item), Word("of"), Expr("Tools")}, [&] { answer = SetScriptMenuItemState(kind); }), 0);
        return answer;
    };
    EXPECT_FALSE(state(kDisableScriptItem, "Two"));
    EXPECT_TRUE(state(kCheckScriptItem, "Three"));
    EXPECT_FALSE(IsMenuItemEnabled(tools, 2));
    // Windows counts positions from 0, so 2 is Three, while the program's own calls name Two as
    // item 2.
    EXPECT_NE(GetMenuState(MenuRecordOf(tools)->menu, 2, MF_BYPOSITION) & MF_CHECKED, 0u);
    EXPECT_TRUE(Checked({Expr("three"), Word("of"), Expr("Tools")}));
    EXPECT_EQ(Run({Expr("Four"), Word("of"), Expr("Tools")}, [] { ScriptMenuItemChecked(); }),
              kScriptErrorNoSuchMenuItem);

    // Disabling the whole menu and enabling it again keeps Two disabled.
    SetCommandLine({Expr("Tools")});
    // Disabling the menu greys the title, item 0, and reads as disabled for its items too, without
    // overwriting each item's recorded state. Enabling it applies those records again, which is
    // why Two stays disabled afterwards.
    ASSERT_EQ(RunCommand([] { EnableScriptMenu(false); }), 0);
    EXPECT_FALSE(IsMenuItemEnabled(tools, 0));
    EXPECT_FALSE(IsMenuItemEnabled(tools, 1));
    SetCommandLine({Expr("Tools")});
    ASSERT_EQ(RunCommand([] { EnableScriptMenu(true); }), 0);
    EXPECT_TRUE(IsMenuItemEnabled(tools, 0));
    EXPECT_EQ((std::vector<bool>{IsMenuItemEnabled(tools, 1), IsMenuItemEnabled(tools, 2), IsMenuItemEnabled(tools, 3)}),
              (std::vector<bool>{true, false, true}));
    PrepareMenuForDisplay(MenuRecordOf(tools)->menu);
    EXPECT_TRUE(IsMenuItemEnabled(tools, 1)) << "menus from 100 on are not disabled for display";

    EXPECT_TRUE(state(kEnableScriptItem, "Two"));
    EXPECT_FALSE(state(kUncheckScriptItem, "Three"));
    EXPECT_TRUE(IsMenuItemEnabled(tools, 2));
    EXPECT_FALSE(Checked({Expr("Three"), Word("of"), Expr("Tools")}));
    SetCommandLine({Expr("Gadgets")});
    EXPECT_EQ(RunCommand([] { EnableScriptMenu(true); }), kScriptErrorNoSuchMenu);
}

TEST_F(ScriptMenus, DeletingAnItemMovesTheLaterItemsAndTheirStatesUp) {
    ASSERT_EQ(Create("Tools"), 0);
    ASSERT_EQ(Append("One;Two/t;Three", {Expr("Tools")}), 0);
    ASSERT_EQ(Run({Word("menuitem"), Expr("Three"), Word("of"), Expr("Tools")},
                  [] { SetScriptMenuItemState(kCheckScriptItem); }),
              0);
    EXPECT_EQ(Run({Expr("one"), Word("from"), Word("menu"), Expr("Tools")}, DeleteScriptMenuItem), 0);
    MenuHandle tools = Record("Tools");
    EXPECT_EQ(Items(tools), (std::vector<std::string>{"Two", "Three"}));
    EXPECT_TRUE(Checked({Expr("Three"), Word("of"), Expr("Tools")}));
    EXPECT_FALSE(Checked({Expr("Two"), Word("of"), Expr("Tools")}));
    // Command ids are menu id * 256 + item, so Two, once item 2, must be renumbered to 201 * 256 +
    // 1 = 51457. Its two shortcut entries have to survive the move.
    EXPECT_EQ(GetMenuItemID(MenuRecordOf(tools)->menu, 0), 201u * 256 + 1);
    EXPECT_EQ(ScriptShortcutCount(), 2);

    EXPECT_EQ(Run({Expr("One"), Word("from"), Expr("Tools")}, DeleteScriptMenuItem), kScriptErrorNoSuchMenuItem);
    EXPECT_EQ(Run({Expr("Two"), Word("of"), Expr("Tools")}, DeleteScriptMenuItem), kScriptErrorExpectedFrom);
    // An overlong item text raises its own error rather than being reported as an item that was
    // not found.
    EXPECT_EQ(Run({Expr(std::string(64, 'x')), Word("from"), Expr("Tools")}, DeleteScriptMenuItem),
              kScriptErrorItemTextTooLong);
    EXPECT_EQ(Run({Expr("Two"), Word("from"), Expr("Tools")}, DeleteScriptMenuItem), 0);
    EXPECT_EQ(ScriptShortcutCount(), 0);
}

TEST_F(ScriptMenus, DeletingAnItemWithASubmenuTakesTheSubmenuToo) {
    ASSERT_EQ(Create("Tools"), 0);
    ASSERT_EQ(Append("Colour;Size", {Expr("Tools")}), 0);
    ASSERT_EQ(Run({Word("to"), Expr("Colour"), Word("of"), Expr("Tools")}, AddScriptSubmenu), 0);
    ASSERT_EQ(Append("Red/r", {Expr("Colour"), Word("of"), Expr("Tools")}), 0);
    // Everything under the item has to go: the submenu's record, its id and the two entries of the
    // /r shortcut inside it.
    EXPECT_EQ(Run({Expr("Colour"), Word("from"), Expr("Tools")}, DeleteScriptMenuItem), 0);
    EXPECT_EQ(Items(Record("Tools")), (std::vector<std::string>{"Size"}));
    EXPECT_EQ(MenuById(120), nullptr);
    EXPECT_FALSE(IsScriptSubmenuId(120));
    EXPECT_EQ(ScriptShortcutCount(), 0);
    ASSERT_EQ(Run({Word("to"), Expr("Size"), Word("of"), Expr("Tools")}, AddScriptSubmenu), 0);
    EXPECT_NE(MenuById(120), nullptr) << "the id is free again";
}

TEST_F(ScriptMenus, ReplacingItemsKeepsThoseBeforeABadPieceAndRaisesAfterRecordingThem) {
    ASSERT_EQ(Create("Tools"), 0);
    ASSERT_EQ(Append("Colour;Size", {Expr("Tools")}), 0);
    ASSERT_EQ(Run({Word("to"), Expr("Colour"), Word("of"), Expr("Tools")}, AddScriptSubmenu), 0);

    // Either ";" or a carriage return ends a piece, so this text makes three items, with B
    // disabled by its "(".
    EXPECT_EQ(Run({Word("of"), Word("menu"), Expr("Tools"), Word("to"), Expr("A;(B\rC")}, ReplaceScriptMenuItems), 0);
    MenuHandle tools = Record("Tools");
    EXPECT_EQ(Items(tools), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(MenuById(120), nullptr) << "the old items' submenus go";
    EXPECT_FALSE(IsMenuItemEnabled(tools, 2));

    // The pieces are taken in order: D is added, the 64 characters raise, and E is not reached.
    // The raise comes after D has been recorded, so the state command below can still find and
    // change it.
    std::string bad = "D;" + std::string(64, 'y') + ";E";
    EXPECT_EQ(Run({Word("in"), Expr("Tools"), Word("to"), Expr(bad)}, ReplaceScriptMenuItems),
              kScriptErrorItemTextTooLong);
    EXPECT_EQ(Items(tools), (std::vector<std::string>{"D"}));
    EXPECT_EQ(Run({Expr("D"), Word("of"), Expr("Tools")}, [] {
                  SetScriptMenuItemState(kDisableScriptItem);
              }),
              0);
    EXPECT_FALSE(IsMenuItemEnabled(tools, 1)) << "D has a state of its own";

    EXPECT_EQ(Run({Word("to"), Expr("Tools"), Word("to"), Expr("x")}, ReplaceScriptMenuItems), kScriptErrorExpectedIn);
    EXPECT_EQ(Run({Word("of"), Expr("Tools"), Expr("x")}, ReplaceScriptMenuItems), kScriptErrorExpectedTo);
    // Nothing follows "to", so reading the text raises 1. The old items are removed before the
    // text is read, so the menu ends up empty although the command failed.
    EXPECT_EQ(Run({Word("of"), Expr("Tools"), Word("to")}, ReplaceScriptMenuItems), 1)
        << "the bad expression's error, the items gone";
    EXPECT_EQ(NumberOfMenuItems(tools), 0);
}

TEST_F(ScriptMenus, DeletingAMenuMovesTheLaterMenusForwardAndForgetsEverythingOfIt) {
    ASSERT_EQ(Create("First"), 0);
    ASSERT_EQ(Create("&Second"), 0);
    ASSERT_EQ(Create("Third"), 0);
    ASSERT_EQ(Append("Go/g;Sub", {Expr("First")}), 0);
    ASSERT_EQ(Run({Word("to"), Expr("Sub"), Word("of"), Expr("First")}, AddScriptSubmenu), 0);
    ASSERT_EQ(Append("Deep/d", {Expr("Sub"), Word("of"), Expr("First")}), 0);
    // Two entries each for /g in the menu and /d in its submenu; both pairs must vanish with
    // First.
    ASSERT_EQ(ScriptShortcutCount(), 4);

    EXPECT_EQ(Run({Expr("first")}, DeleteScriptMenu), 0);
    // Three standard menus and the two left. Second moves from 4 to 3 and Third from 5 to 4, in
    // the records as well as on the bar, and Second keeps its mnemonic.
    EXPECT_EQ(BarTitles().size(), 5u);
    EXPECT_EQ(BarTitles()[3], "&Second");
    EXPECT_EQ(MenuRecordOf(Record("Second"))->position, 3);
    EXPECT_EQ(MenuRecordOf(Record("Third"))->position, 4);
    EXPECT_EQ(GetSubMenu(bar, 4), MenuRecordOf(Record("Third"))->menu);
    EXPECT_EQ(ScriptShortcutCount(), 0);
    EXPECT_EQ(MenuById(201), nullptr);
    EXPECT_EQ(MenuById(120), nullptr);
    EXPECT_FALSE(IsScriptMenuId(201));
    EXPECT_EQ(FindScriptMenu(Pascal("First")), -1);
    EXPECT_EQ(Run({Expr("First")}, DeleteScriptMenu), kScriptErrorNoSuchMenu);
}

TEST(MenuTexts, MetaCharactersAndAmpersandsAreRemovedButNotTheSecondByteOfACharacter) {
    struct Row {
        std::string text;
        std::string stripped;   // StripMenuMetaCharacters
        std::string withoutAmp; // StripMenuName
    };
    // StripMenuMetaCharacters leaves ampersands alone; StripMenuName also removes them, keeping
    // one of each pair. In "&&&x" the first two give one "&" and the third is dropped, which
    // leaves "&x".
    const Row rows[] = {
        {"!a\"b<c^d", "abcd", "abcd"},
        {"&File", "&File", "File"},
        {"A&&B", "A&&B", "A&B"},
        {"&&&x", "&&&x", "&x"},
        {"end&", "end&", "end"},
        // 真 is 0x90 0x5E: its second byte is no "^".
        {"\x90\x5E^", "\x90\x5E", "\x90\x5E"},
        {"^\x90\x5E!", "\x90\x5E", "\x90\x5E"},
        // A lead byte at the very end stands alone.
        {"x\x90", "x\x90", "x\x90"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        PascalString text;
        BytesToPascal(reinterpret_cast<const uint8_t*>(row.text.data()), static_cast<int32_t>(row.text.size()), text);
        PascalString copy;
        // Both functions change their argument in place, so each needs a copy of its own.
        CopyPascal(text, copy, kPascalMaximum);
        StripMenuMetaCharacters(text);
        // A Pascal string holds its length in byte 0 and the text from byte 1, with no terminator
        // to rely on.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]), row.stripped);
        StripMenuName(copy);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(copy + 1), copy[0]), row.withoutAmp);
    }
}

}  // namespace
}  // namespace shell_test
