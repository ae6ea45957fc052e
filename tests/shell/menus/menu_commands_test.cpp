// tests/shell/menus/menu_commands_test.cpp: menu choices as "domenu", commands by
// name, the mirror table, and the Text, Align and Size menus following a
// text object's style.
#include <cstring>

#include "shell/dialogs/modal_loops.h"
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

// Checks what follows a menu choice: a script is offered it as "domenu", the target gets it if the
// script declines, and text commands change an object's style. The fixture puts the bar on the
// frame and installs a target and a card callback that logs what it is sent. Test objects come
// from small classes whose methods read and write function-local statics, so a test fills those
// statics, runs the menu code and compares the logs. The statics outlive a test, so SetUp resets
// the shared ones and a test that keeps its own resets those itself.
constexpr uint32_t kStyledTextClass = FourCharCode("MTXT");

// One message offered to the card. Both strings are copies, and a null parameter is logged as "",
// so the log does not tell a missing parameter from an empty one.
struct DoMenuCall {
    std::string message;
    std::string parameter;
};

std::vector<DoMenuCall>& CardMessages() {
    static std::vector<DoMenuCall> calls;
    return calls;
}
// What the card callback answers: true means a script took the message. It is false unless a test
// sets it, so by default a choice goes on past the scripts.
bool& CardTakesMessages() {
    static bool takes = false;
    return takes;
}

// The text object's style, its mask of valid fields, and the masks set.
TextStyleRecord& ObjectStyle() {
    static TextStyleRecord style{};
    return style;
}
int16_t& ObjectMask() {
    static int16_t mask = 0;
    return mask;
}
std::vector<int16_t>& SetMasks() {
    static std::vector<int16_t> masks;
    return masks;
}

// Writes the mask through a1 and the style through a2. The whole style is copied even when the
// mask is 0, so it is up to the caller to ignore the fields that the mask leaves out.
QRV_METHOD(GetStyle) {
    *reinterpret_cast<int16_t*>(a1) = ObjectMask();
    *reinterpret_cast<TextStyleRecord*>(a2) = ObjectStyle();
    return 0;
}

// The edit record handle that the text object hands out. Null, as SetUp leaves it, makes the style
// commands go to the object's own style; a test that sets a handle has to clear it before freeing
// the handle.
Handle& ObjectEditRecord() {
    static Handle record = nullptr;
    return record;
}
QRV_METHOD(AnswerEditRecord) { return reinterpret_cast<intptr_t>(ObjectEditRecord()); }

std::vector<std::string>& TextEngineCalls() {
    static std::vector<std::string> calls;
    return calls;
}

// Takes the mask in a1 and the style in a2, and copies just the fields the mask names. With
// kTextStyleFace alone, a font number of 3 and a size of 12 stay as they were. The mask is logged
// first, so the log shows each set even if no value changes.
QRV_METHOD(SetStyle) {
    const TextStyleRecord& style = *reinterpret_cast<const TextStyleRecord*>(a2);
    SetMasks().push_back(static_cast<int16_t>(a1));
    if ((a1 & kTextStyleFont) != 0) ObjectStyle().fontNumber = style.fontNumber;
    if ((a1 & kTextStyleFace) != 0) ObjectStyle().face = style.face;
    if ((a1 & kTextStyleSize) != 0) ObjectStyle().size = style.size;
    if ((a1 & kTextStyleAlignment) != 0) ObjectStyle().alignment = style.alignment;
    return 0;
}

class MenuCommands : public MenusTest {
protected:
    // The base set-up comes first, as the frame, the bar and the target build on it. The card
    // callback is installed last, with its log already empty.
    void SetUp() override {
        MenusTest::SetUp();
        ASSERT_NE(MakeFrameWithBar(), nullptr);
        InstallTarget();
        CardMessages().clear();
        CardTakesMessages() = false;
        ScriptServices services;
        // The lambda captures nothing and reaches its log and its answer through the static
        // accessors. The answer is read at the time of the call, so a test can change it between
        // two dispatches.
        services.sendMessageToCard = [](const uint8_t* message, const uint8_t* parameter) {
            CardMessages().push_back({TextOf(message), parameter != nullptr ? TextOf(parameter) : ""});
            return CardTakesMessages();
        };
        InstallScriptServices(services);
        ObjectStyle() = TextStyleRecord{};
        ObjectMask() = 0;
        SetMasks().clear();
        ObjectEditRecord() = nullptr;
        TextEngineCalls().clear();
    }
    void TearDown() override {
        CardTakesMessages() = false;
        MenusTest::TearDown();
    }

    // Makes the class and one object of it. The object holds no style of its own: the methods
    // serve the shared statics, so two such objects in one test would show the same style. The
    // null check is not fatal, so a failed class creation is reported but does not stop the
    // function.
    ObjectHandle MakeTextObject() {
        ClassRecord* textClass =
            CreateClass(kStyledTextClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        EXPECT_NE(textClass, nullptr);
        AddMethod(textClass, msgGetTextStyleRecord, GetStyle);
        AddMethod(textClass, msgSetTextStyleRecord, SetStyle);
        AddMethod(textClass, msgGetEditRecord, AnswerEditRecord);
        return NewObject(kStyledTextClass);
    }

    // Menu items count from 1 here and Windows positions from 0, so item 1 is asked for as
    // position 0. The item has to exist: GetMenuState answers -1 for a missing one, and with every
    // bit set that would read as checked.
    static UINT State(int16_t menuId, int16_t item) {
        return GetMenuState(MenuRecordOf(MenuById(menuId))->menu, static_cast<UINT>(item - 1), MF_BYPOSITION);
    }
    static bool IsChecked(int16_t menuId, int16_t item) { return (State(menuId, item) & MF_CHECKED) != 0; }
    // Packs a choice with the menu id in the low word and the item in the high word: item 2 of
    // menu 11 gives 0x0002000B. The id goes through uint16_t first so that a negative one cannot
    // spill its sign bits into the item.
    static int32_t Command(int16_t menuId, int16_t item) {
        return static_cast<int32_t>(static_cast<uint16_t>(menuId) | (static_cast<uint32_t>(item) << 16));
    }
};

// The parameter is the item's name and the menu's name, each in quotes, parted by a comma and
// ended by a return. For menu 77, which the bar lacks, the message is still sent, with both names
// empty.
TEST_F(MenuCommands, AChosenItemSendsDomenuWithItsAndItsMenusNames) {
    struct Row {
        int16_t menuId;
        int16_t item;
        const char* parameter;
    };
    // A submenu's item is named with the submenu's title and is an item of
    // the menu that holds it.
    const Row rows[] = {
        {kEditMenuId, 6, "\"ｸﾘｱ(L)\",\"編集(E)\"\r"},
        {kAlignMenuId, 1, "\"配置(A) 左寄せ(L)\",\"ﾃｷｽﾄ(T)\"\r"},
        {kSizeMenuId, 3, "\"ｻｲｽﾞ(S) 12 pt\",\"ﾃｷｽﾄ(T)\"\r"},
        {77, 1, "\"\",\"\"\r"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.parameter);
        CardMessages().clear();
        // False is the card callback's own answer coming back, as CardTakesMessages is left false
        // here.
        EXPECT_FALSE(SendDoMenuMessage(Command(row.menuId, row.item)));
        ASSERT_EQ(CardMessages().size(), 1u);
        EXPECT_EQ(CardMessages()[0].message, "domenu");
        EXPECT_EQ(CardMessages()[0].parameter, Sjis(row.parameter));
    }
}

// Ctrl+Q with a target that enables nothing, as with no stack: the quit
// item stays enabled, so the key becomes its menu event, and the event
// reaches the scripts as "domenu" with the item's and the menu's names.
TEST_F(MenuCommands, ControlQReachesTheScriptsAsTheQuitItemsDomenu) {
    // An empty set-up enables nothing, so a Quit item that still works owes nothing to the target.
    OnSetUp() = [] {};
    QueuedEvent event{};
    // Events left from building the frame are drained first, so that the loop below sees what the
    // keys produced.
    while (TakeFirstEvent(event)) {
    }
    // Control goes down before Q and up after it, because the accelerator is matched against the
    // modifiers held at the moment Q goes down.
    KeyDown(VK_CONTROL);
    KeyDown('Q');
    KeyUp('Q');
    KeyUp(VK_CONTROL);
    while (IsMessageWaiting()) ASSERT_TRUE(PumpOneMessage());
    bool isQuitEvent = false;
    while (TakeFirstEvent(event)) {
        if (event.type != kMenuCommandEvent) continue;
        isQuitEvent = event.menu.menuId == kFileMenuId && event.menu.item == kQuitItem;
        // Cleared just before the dispatch, so the single message counted below comes from this
        // event and not from the key handling before it.
        CardMessages().clear();
        DispatchEvent(event);
    }
    ASSERT_TRUE(isQuitEvent);
    ASSERT_EQ(CardMessages().size(), 1u);
    EXPECT_EQ(CardMessages()[0].message, "domenu");
    EXPECT_EQ(CardMessages()[0].parameter, Sjis("\"終了(X)\",\"ﾌｧｲﾙ(F)\"\r"));
}

// The same event is dispatched twice, and only the card's answer differs. The card is offered it
// both times, hence two messages, while the target's list stays at one entry because the script
// took the second.
TEST_F(MenuCommands, AMenuCommandEventGoesToTheTargetOnlyWhenNoScriptTakesIt) {
    QueuedEvent event{};
    EnableMenuItemAt(MenuById(kEditMenuId), 4);
    // The item comes before the menu id here, the reverse of the menu and item pairs that the
    // target logs.
    ASSERT_TRUE(MakeMenuCommandEvent(event, 4, kEditMenuId));
    DispatchEvent(event);
    EXPECT_EQ(TargetMenuCommands(), (std::vector<std::pair<intptr_t, intptr_t>>{{kEditMenuId, 4}}));
    CardTakesMessages() = true;
    DispatchEvent(event);
    EXPECT_EQ(TargetMenuCommands().size(), 1u) << "the script handled the second";
    EXPECT_EQ(CardMessages().size(), 2u);
}

TEST_F(MenuCommands, CommandsAreCarriedOutByNameThroughAliasesAndIgnoredNames) {
    OnSetUp() = [] { EnableMenuItemAt(MenuById(kEditMenuId), 6); };
    EXPECT_TRUE(DoMenuCommandByName(SjisPascal("ｸﾘｱ(L)")));
    EXPECT_EQ(TargetMenuCommands(), (std::vector<std::pair<intptr_t, intptr_t>>{{kEditMenuId, 6}}));
    // Ignored names are taken and do nothing; an alias is tried as its
    // partner, which this bar lacks.
    for (const char* name : {"Keep", "palette rainbow", "FillEffects Sunburst", "compact stack"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(DoMenuCommandByName(SjisPascal(name)));
    }
    // "FatBits" is an alias of "Scaling 800 %". No menu here has that item, so the name is
    // refused, unlike an ignored name, which is taken.
    EXPECT_FALSE(DoMenuCommandByName(SjisPascal("FatBits")));
    EXPECT_FALSE(DoMenuCommandByName(SjisPascal("Nothing like it")));
    // "Keep" is an ignored name and was taken above, but "Keep it" is not: the words after it make
    // it a different name.
    EXPECT_FALSE(DoMenuCommandByName(SjisPascal("Keep it")));
    // The one entry is the Clear command from the start of the test, so none of the later names
    // reached the target.
    EXPECT_EQ(TargetMenuCommands().size(), 1u);
}

namespace {
ObjectHandle& CompactedStack() {
    static ObjectHandle stack = nullptr;
    return stack;
}
// A marker value that is compared and not dereferenced here. Code that reads through the current
// stack cannot be run with it.
ObjectHandle TheStack() { return reinterpret_cast<ObjectHandle>(0x5A5A0); }
// Answers false on purpose: the command has to count as taken even when the compaction reports
// failure.
bool RecordCompaction(ObjectHandle stack) {
    CompactedStack() = stack;
    return false;
}
}  // namespace

TEST_F(MenuCommands, CompactStackCompactsTheCurrentStackAndIsTakenWhateverItAnswers) {
    StackServices services;
    services.currentStack = TheStack;
    services.compactStack = RecordCompaction;
    InstallStackServices(services);
    // This static is not reset by SetUp, so the test clears it before it relies on it.
    CompactedStack() = nullptr;
    EXPECT_TRUE(DoMenuCommandByName(SjisPascal("Compact Stack")));
    EXPECT_EQ(CompactedStack(), TheStack());
}

TEST_F(MenuCommands, AnAliasIsCarriedOutAsItsPartner) {
    // A script menu whose item is the partner of "FatBits".
    MenuHandle extra = NewPopUpMenuRecord(kFirstScriptBarMenuId, SjisPascal("Paint"));
    ASSERT_NE(extra, nullptr);
    AppendMenuItem(extra, SjisPascal("Scaling 800 %"));
    InsertMenuIntoParent(extra, 0);
    // The lambda keeps the menu handle, so commands that run the set-up have to come before the
    // menu is disposed of at the end of the test.
    OnSetUp() = [extra] { EnableMenuItemAt(extra, 1); };
    // The name goes from "FatBits" to its partner "Scaling 800 %", which is item 1 of the new
    // menu. The target is therefore sent that menu's id and item 1, with no trace of the alias.
    EXPECT_TRUE(DoMenuCommandByName(SjisPascal("FatBits")));
    EXPECT_EQ(TargetMenuCommands(), (std::vector<std::pair<intptr_t, intptr_t>>{{kFirstScriptBarMenuId, 1}}));
    DisposeMenuRecord(extra);
}

// A table row is a key, menuId and item, followed by the two items it governs. With {3, 5, 3, 5,
// 91, 5}, disabling item 5 of menu 3 greys that item and item 5 of menu 91 together. A row of
// zeros ends the table.
TEST_F(MenuCommands, EnablingAMirroredEntryEnablesBothItsItems) {
    MenuHandle mirror = NewPopUpMenuRecord(91, SjisPascal("Mirror"));
    ASSERT_NE(mirror, nullptr);
    // Eight items, because the highest mirrored item in the table is 8. With fewer, the last row
    // would name an item that does not exist.
    for (int i = 0; i < 8; ++i) AppendMenuItem(mirror, SjisPascal("x"));
    const MenuEnableEntry expected[] = {
        {2, 1, 2, 1, 90, 1}, {3, 1, 3, 1, 91, 1}, {3, 3, 3, 3, 91, 3}, {3, 4, 3, 4, 91, 4},
        {3, 5, 3, 5, 91, 5}, {3, 6, 3, 6, 91, 6}, {3, 8, 3, 8, 91, 8}, {0, 0, 0, 0, 0, 0},
    };
    const MenuEnableEntry* table = MenuEnableTable();
    for (size_t i = 0; i < std::size(expected); ++i) {
        const MenuEnableEntry& row = expected[i];
        SCOPED_TRACE(::testing::Message() << row.menuId << "," << row.item);
        EXPECT_EQ(std::vector<int16_t>({table[i].menuId, table[i].item, table[i].menuA, table[i].itemA,
                                        table[i].menuB, table[i].itemB}),
                  std::vector<int16_t>({row.menuId, row.item, row.menuA, row.itemA, row.menuB, row.itemB}));
        // Skips the closing row and the row that mirrors into menu 90, which is not made here and
        // is tried separately after the loop.
        if (row.menuId == 0 || row.menuB != 91) continue;
        EnableMenuCommand(row.menuId, row.item, false);
        EXPECT_FALSE(IsMenuItemEnabled(MenuById(row.menuA), row.itemA));
        EXPECT_FALSE(IsMenuItemEnabled(mirror, row.itemB));
        EnableMenuCommand(row.menuId, row.item, true);
        EXPECT_TRUE(IsMenuItemEnabled(MenuById(row.menuA), row.itemA));
        EXPECT_TRUE(IsMenuItemEnabled(mirror, row.itemB));
    }
    // Menu 90 does not exist: its half is skipped.
    EnableMenuCommand(kFileMenuId, 1, false);
    EXPECT_FALSE(IsMenuItemEnabled(MenuById(kFileMenuId), 1));
    // Outside the table only the item itself changes.
    EnableMenuCommand(91, 2, false);
    // Item 2 of menu 91 is neither a key nor a mirrored item in the table, so the change goes to
    // that one item.
    EXPECT_FALSE(IsMenuItemEnabled(mirror, 2));
    DisposeMenuRecord(mirror);
}

TEST_F(MenuCommands, ADisposedMenuIsNotFoundThroughTheCache) {
    MenuHandle mirror = NewPopUpMenuRecord(91, SjisPascal("Mirror"));
    ASSERT_NE(mirror, nullptr);
    AppendMenuItem(mirror, SjisPascal("x"));
    // Looked up once while the menu lives, so that the lookup after the disposal would show an
    // answer remembered from this one.
    EXPECT_EQ(MenuRecordForId(91), mirror);
    DisposeMenuRecord(mirror);
    EXPECT_EQ(MenuRecordForId(91), nullptr);
    // Nothing to enable, and nothing freed is touched.
    EnableMenuCommand(91, 1, true);
    MarkMenuItem(91, 1, true);
    PascalString text;
    MenuItemTextById(91, 1, text);
    // The first byte of a Pascal string is its length, so 0 means that the text of a missing item
    // comes back empty.
    EXPECT_EQ(text[0], 0);
}

TEST_F(MenuCommands, TheTextMenusMarksFollowTheTargetsStyle) {
    ObjectHandle object = MakeTextObject();
    struct Row {
        uint8_t face;
        int16_t size;
        int16_t alignment;
        std::vector<int16_t> styleChecked;  // items of menu 11
        int16_t sizeChecked;                // item of menu 13, 0 for none
        int16_t alignChecked;               // item of menu 12
    };
    // Face bits 1, 2 and 4 check items 2, 3 and 4, and a face with none of them checks item 1. So
    // 1 | 4 checks items 2 and 4, while 0x80 | 1 checks just item 2, as 0x80 has no item. Size 11
    // is not in the menu and checks nothing. Alignments 0, 1, -1 and 2 check items 1 to 4 in that
    // order.
    const Row rows[] = {
        {0, 12, 0, {1}, 3, 1},
        {1 | 4, 72, 1, {2, 4}, 9, 2},
        {2, 11, -1, {3}, 0, 3},
        {0x80 | 1, 9, 2, {2}, 1, 4},
    };
    ObjectMask() = kTextStyleFace | kTextStyleSize | kTextStyleAlignment;
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << int(row.face) << " " << row.size << " " << row.alignment);
        ObjectStyle() = TextStyleRecord{.face = row.face, .size = row.size, .alignment = row.alignment};
        UpdateStyleAndSizeMenus(object);
        UpdateAlignMenuFor(object);
        for (int16_t item = 1; item <= 4; ++item) {
            bool expected = std::find(row.styleChecked.begin(), row.styleChecked.end(), item) != row.styleChecked.end();
            EXPECT_EQ(IsChecked(kTextMenuId, item), expected) << "style item " << item;
            EXPECT_TRUE(IsMenuItemEnabled(MenuById(kTextMenuId), item));
            EXPECT_EQ(IsChecked(kAlignMenuId, item), item == row.alignChecked) << "align item " << item;
        }
        // Item 10 is expected to be enabled but stays unchecked in all the rows, since no listed
        // size belongs to it.
        for (int16_t item = 1; item <= 10; ++item) {
            EXPECT_EQ(IsChecked(kSizeMenuId, item), item == row.sizeChecked) << "size item " << item;
            EXPECT_TRUE(IsMenuItemEnabled(MenuById(kSizeMenuId), item));
        }
    }
    // Without valid fields everything is disabled and unchecked.
    ObjectMask() = 0;
    // The object still holds the last row's style, with size 9 and alignment 2, so whatever is
    // cleared now is cleared because of the mask alone.
    UpdateStyleAndSizeMenus(object);
    UpdateAlignMenuFor(object);
    for (int16_t item = 1; item <= 4; ++item) {
        EXPECT_FALSE(IsMenuItemEnabled(MenuById(kTextMenuId), item));
        EXPECT_FALSE(IsChecked(kTextMenuId, item));
        EXPECT_FALSE(IsMenuItemEnabled(MenuById(kAlignMenuId), item));
        EXPECT_FALSE(IsChecked(kAlignMenuId, item));
    }
    EXPECT_FALSE(IsMenuItemEnabled(MenuById(kSizeMenuId), 3));
    // Item 1, for size 9, was checked by the last row, so this shows an old mark being removed and
    // not merely one that was never set.
    EXPECT_FALSE(IsChecked(kSizeMenuId, 1));
}

// The face goes from 0x82 to 0x83 with Bold, to 0x81 when item 3 switches bit 2 off, and to 0x80
// with Plain. Each command should set its own field through the mask and leave the others, which
// the font number of 3 and the final list of masks confirm.
TEST_F(MenuCommands, TextMenuCommandsSetTheTargetsStyleThroughItsMask) {
    ObjectHandle object = MakeTextObject();
    ObjectMask() = kTextStyleFace | kTextStyleSize | kTextStyleAlignment;
    ObjectStyle() = TextStyleRecord{.fontNumber = 3, .face = 0x80 | 2, .size = 12};
    // Bold toggles on and keeps the object's own 0x80 bit; plain clears.
    EXPECT_EQ(ApplyTextStyleItem(object, Command(kTextMenuId, 2)), 0x80 | 2 | 1);
    EXPECT_EQ(ObjectStyle().face, 0x80 | 2 | 1);
    ApplyStyleMenuItem(object, Command(kTextMenuId, 3));
    EXPECT_EQ(ObjectStyle().face, 0x80 | 1);
    ApplyStyleMenuItem(object, Command(kTextMenuId, 1));
    EXPECT_EQ(ObjectStyle().face, 0x80);
    struct AlignRow {
        int16_t item;
        int16_t alignment;
    };
    for (AlignRow row : {AlignRow{1, 0}, AlignRow{2, 1}, AlignRow{3, -1}, AlignRow{4, 2}}) {
        SCOPED_TRACE(row.item);
        ApplyAlignMenuItem(object, kAlignMenuId, row.item);
        EXPECT_EQ(ObjectStyle().alignment, row.alignment);
    }
    ApplyAlignMenuItem(object, kAlignMenuId, 5);
    EXPECT_EQ(ObjectStyle().alignment, 2) << "item 5 does nothing";
    const int16_t sizes[] = {9, 10, 12, 14, 18, 24, 36, 48, 72};
    for (int16_t item = 1; item <= 9; ++item) {
        SCOPED_TRACE(item);
        ApplySizeMenuItem(object, kSizeMenuId, item);
        EXPECT_EQ(ObjectStyle().size, sizes[item - 1]);
    }
    // Item 11 has no size of its own, so the second argument comes back unchanged as the fallback.
    EXPECT_EQ(SizeForMenuItem(11, 17), 17);
    EXPECT_EQ(ObjectStyle().fontNumber, 3) << "no command here sets the font";
    // Three face commands, four alignments and nine sizes. Align item 5 adds no entry, so it does
    // not set the style at all, not even to the value it already has.
    EXPECT_EQ(SetMasks(), (std::vector<int16_t>{kTextStyleFace, kTextStyleFace, kTextStyleFace, kTextStyleAlignment,
                                                kTextStyleAlignment, kTextStyleAlignment, kTextStyleAlignment,
                                                kTextStyleSize, kTextStyleSize, kTextStyleSize, kTextStyleSize,
                                                kTextStyleSize, kTextStyleSize, kTextStyleSize, kTextStyleSize,
                                                kTextStyleSize}));
}

// The font item runs the font choice dialog from the object's font, and the
// family chosen there becomes its font number.
TEST_F(MenuCommands, TheFontItemRunsTheFontChoiceOnTheTargetsFont) {
    ObjectHandle object = MakeTextObject();
    ObjectMask() = kTextStyleFont;
    std::vector<std::string> families;
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    // A negative cursor ends the list. The name is stored before the cursor is tested again,
    // because the call that returns the end mark has still delivered a family.
    while (cursor >= 0 && families.size() < 2) {
        PascalString name{};
        cursor = NextFontFamily(cursor, name);
        families.push_back(TextOf(name));
    }
    ASSERT_EQ(families.size(), 2u);
    int16_t first = 0;
    int16_t second = 0;
    ASSERT_TRUE(FontNumberFromName(0, Pascal(families[0]), &first));
    ASSERT_TRUE(FontNumberFromName(0, Pascal(families[1]), &second));
    ObjectStyle().fontNumber = first;
    std::string selectedAtOpen;
    // The step is queued beforehand because the command below does not return until the dialog
    // closes. It has to post IDOK, or the dialog would stay open.
    device->steps.push_back([&] {
        HWND dialog = GetActiveWindow();
        // LB_GETTEXT is given no buffer length, so this has to be large enough for the longest
        // family name and its ending zero.
        char text[64] = {};
        const LRESULT at = SendDlgItemMessage(dialog, kFontChoiceList, LB_GETCURSEL, 0, 0);
        SendDlgItemMessage(dialog, kFontChoiceList, LB_GETTEXT, static_cast<WPARAM>(at), reinterpret_cast<LPARAM>(text));
        selectedAtOpen = text;
        // Index 1 is the second family, which relies on the list being in the order of the
        // enumeration above. LB_SETCURSEL sends the dialog no selection notice, so the choice has
        // to be read from the list when OK arrives.
        SendDlgItemMessage(dialog, kFontChoiceList, LB_SETCURSEL, 1, 0);
        PostMessage(dialog, WM_COMMAND, IDOK, 0);
    });
    ApplyStyleMenuItem(object, Command(kTextMenuId, 6));
    EXPECT_EQ(selectedAtOpen, families[0]);
    EXPECT_EQ(SetMasks(), (std::vector<int16_t>{kTextStyleFont}));
    EXPECT_EQ(ObjectStyle().fontNumber, second);

}

// With a styled edit record the command goes to the text engine's selection, between a begin and
// an end, and the object's setter is not called. Bold answers 1 and not 0x81, as the object's own
// 0x80 bit plays no part in the selection's face.
TEST_F(MenuCommands, StyledTextChangesOnlyItsSelection) {
    ObjectHandle object = MakeTextObject();
    ObjectMask() = kTextStyleFace;
    ObjectStyle().face = 0x80;
    Handle edit = AllocateHandle(sizeof(EditRecord));
    ASSERT_NE(edit, nullptr);
    EditRecord fields{};
    fields.size = -1;  // styled
    std::memcpy(edit->data, &fields, sizeof fields);
    ObjectEditRecord() = edit;
    TextServices services;
    services.beginTextUpdate = [](ObjectHandle) { TextEngineCalls().push_back("begin"); };
    services.endTextUpdate = [](ObjectHandle) { TextEngineCalls().push_back("end"); };
    services.editSetSelectionStyle = [](int16_t mode, const TextStyleRecord* style, uint8_t, Handle) {
        TextEngineCalls().push_back("style " + std::to_string(mode) + " " + std::to_string(style->face));
    };
    InstallTextServices(services);
    EXPECT_EQ(ApplyTextStyleItem(object, Command(kTextMenuId, 2)), 1);
    EXPECT_EQ(ApplyTextStyleItem(object, Command(kTextMenuId, 1)), 0);
    EXPECT_EQ(TextEngineCalls(), (std::vector<std::string>{"begin", "style 258 1", "end", "begin", "style 258 0", "end"}));
    EXPECT_TRUE(SetMasks().empty()) << "the object's own face is left alone";
    EXPECT_EQ(ObjectStyle().face, 0x80);
    // Cleared before the handle is freed, since AnswerEditRecord would otherwise go on handing out
    // freed memory.
    ObjectEditRecord() = nullptr;
    FreeHandle(edit);
}

// Follows the hidden flag and the frame's real menu through hide, toggle, toggle and show, so that
// the two cannot drift apart unnoticed. The test ends with the bar back on the frame.
TEST_F(MenuCommands, TheMenuBarIsHiddenAndShownAndToggled) {
    ASSERT_EQ(GetMenu(frame), MenuBarHandle());
    SetMenuBarShown(false);
    EXPECT_TRUE(IsMenuBarHidden());
    EXPECT_EQ(GetMenu(frame), nullptr);
    ToggleMenuBar();
    EXPECT_FALSE(IsMenuBarHidden());
    EXPECT_EQ(GetMenu(frame), MenuBarHandle());
    ToggleMenuBar();
    EXPECT_EQ(GetMenu(frame), nullptr);
    SetMenuBarShown(true);
    EXPECT_EQ(GetMenu(frame), MenuBarHandle());
}

TEST_F(MenuCommands, NamesTranslateBetweenMenuLists) {
    // Lists 97 and 98 of the program stand in for two languages: item i of
    // one names item i of the other.
    PascalString out;
    // The name is found in the first list and its position picks the answer from the second, so
    // both lists have to keep their order. The match ignores no missing letters: "Contou" below
    // finds nothing though "Contour" is there.
    EXPECT_TRUE(TranslateMenuName(kIgnoredMenuNameListId, kMenuNameAliasListId, SjisPascal("pickup"), out));
    EXPECT_EQ(TextOf(out), "Scaling 800 %");
    EXPECT_TRUE(TranslateMenuName(kMenuNameAliasListId, kIgnoredMenuNameListId, SjisPascal("Contour"), out));
    EXPECT_EQ(TextOf(out), "Lighten");
    EXPECT_FALSE(TranslateMenuName(kMenuNameAliasListId, kIgnoredMenuNameListId, SjisPascal("Contou"), out));
    EXPECT_FALSE(TranslateMenuName(kFixedMenuNameListId, kIgnoredMenuNameListId, SjisPascal("Select"), out))
        << "a missing list translates nothing";
    // With the current language the base one, nothing is translated.
    EXPECT_FALSE(TranslateToCurrentLanguage(SjisPascal("Select"), out));
    EXPECT_FALSE(TranslateToBaseLanguage(SjisPascal("Select"), out));
}

TEST_F(MenuCommands, APopUpInABoxIsNotTrackedWithThePointerOutsideTheBox) {
    CoordPoint pointer{};
    ReadPointerLocation(&pointer);
    MenuHandle size = MenuById(kSizeMenuId);
    // Boxes just past the pointer on each side.
    const CoordRect boxes[] = {
        {static_cast<int16_t>(pointer.v + 1), static_cast<int16_t>(pointer.h - 2), 0, 0},
        {static_cast<int16_t>(pointer.v - 2), static_cast<int16_t>(pointer.h + 1), 0, 0},
        {static_cast<int16_t>(pointer.v - 20), static_cast<int16_t>(pointer.h - 2), 0, 0},
    };
    for (const CoordRect& box : boxes) {
        SCOPED_TRACE(::testing::Message() << box.top << "," << box.left);
        EXPECT_EQ(PopUpMenuInRect(size, 99, box), 0);
    }
    // The width is filled in although nothing was tracked, so the menu is measured before the
    // pointer is compared with the box.
    EXPECT_GT(MenuRecordOf(size)->widestItem, 0) << "measured first";
    EXPECT_EQ(PopUpMenuInRect(nullptr, 1, boxes[0]), 0);
}

// A part class record with its display name and class number.
struct KindClass {
    // Has to stay the first member: CreateClass returns a ClassRecord pointer, which is cast to
    // KindClass, and it is asked for sizeof(KindClass) bytes to make room for the rest.
    ClassRecord host;
    PartClassData part;
    int32_t classNumber;
};
// The receiver is cast to the class structure, so this message has to be sent to the class record
// itself and not to an object of the class.
QRV_METHOD(AnswerClassNumber) { return static_cast<KindClass*>(receiver)->classNumber; }

TEST_F(MenuCommands, TheFirstObjectMenuListsTheLayerKindsThatHaveADisplayName) {
    // Length-prefixed names. They are static because the class record keeps the pointer and not a
    // copy.
    static const uint8_t kButton[] = {6, 'B', 'u', 't', 't', 'o', 'n'};
    static const uint8_t kField[] = {5, 'F', 'i', 'e', 'l', 'd'};
    InitKindTables();
    auto makeClass = [](const char (&code)[5], const uint8_t* displayName, int32_t number) {
        ClassRecord* record =
            CreateClass(FourCharCode(code), kRootClassCode, sizeof(KindClass), 4, sizeof(RootHeader));
        EXPECT_NE(record, nullptr);
        AddMethod(record, msgGetClassNumber, AnswerClassNumber);
        auto* kind = reinterpret_cast<KindClass*>(record);
        kind->classNumber = number;
        kind->part.displayName = displayName;
        return record;
    };
    makeClass("BMAP", nullptr, 1);
    EXPECT_GE(AddPluginClassName(SjisPascal("field"), makeClass("+FLD", kField, 3)), 0);
    EXPECT_GE(AddPluginClassName(SjisPascal("button"), makeClass("+BUT", kButton, 2)), 0);
    BuildLayerKindTable();
    // All three kinds are counted, including "BMAP", which has no display name. Leaving it out
    // happens later, when the menu is filled.
    ASSERT_EQ(LayerKindCount(), 3);

    MenuHandle menu = NewPopUpMenuRecord(kFirstScriptBarMenuId, SjisPascal("Objects"));
    ASSERT_NE(menu, nullptr);
    AppendMenuItem(menu, SjisPascal("Open"));
    // The star marks a pattern: the item is replaced by one item for each kind with a display
    // name. Two such kinds turn the menu's two items into three.
    AppendMenuItem(menu, SjisPascal("New *"));
    RebuildMenuBar();
    EXPECT_EQ(NumberOfMenuItems(menu), 2) << "no object menu is set";
    SetObjectMenu(0, menu);
    RebuildMenuBar();
    ASSERT_EQ(NumberOfMenuItems(menu), 3);
    EXPECT_EQ(ItemText(menu, 1), "Open");
    // Button comes before Field although Field was registered first, so the menu does not follow
    // the order of registration.
    EXPECT_EQ(ItemText(menu, 2), "New Button");
    EXPECT_EQ(ItemText(menu, 3), "New Field");
    DisposeMenuRecord(menu);
    EXPECT_EQ(ObjectMenu(0), nullptr) << "a disposed menu is forgotten";
}

// Card objects of two classes: one whose text is content data
// (msgHoldsContentText), one whose text is part of its definition. Each
// tells what it was told changed.
std::vector<std::string>& ChangeNotices() {
    static std::vector<std::string> notices;
    return notices;
}
QRV_METHOD(AnswerHoldsText) { return 1; }
QRV_METHOD(NoteDataChanged) {
    ChangeNotices().push_back("data " + std::to_string(a1));
    return 0;
}
QRV_METHOD(NotePartChanged) {
    ChangeNotices().push_back("part " + std::to_string(a1));
    return 0;
}

// The second class is derived from the first and inherits its style and notice methods; the one
// thing it adds is a yes to msgHoldsContentText. The same Bold command then reports "part 1" for
// the base object, which has no such method, and "data 1" for the derived one.
TEST_F(MenuCommands, ACardObjectIsToldWhetherItsContentsOrItsDefinitionChanged) {
    constexpr uint32_t kCardObject = FourCharCode("COBJ");
    constexpr uint32_t kContentText = FourCharCode("+CTX");
    ClassRecord* base = CreateClass(kCardObject, kRootClassCode, sizeof(ClassRecord), 8, sizeof(RootHeader));
    ASSERT_NE(base, nullptr);
    AddMethod(base, msgGetTextStyleRecord, GetStyle);
    AddMethod(base, msgSetTextStyleRecord, SetStyle);
    AddMethod(base, msgSetDataChanged, NoteDataChanged);
    AddMethod(base, msgSetPartChanged, NotePartChanged);
    ClassRecord* content = CreateClass(kContentText, kCardObject, sizeof(ClassRecord), 4, sizeof(RootHeader));
    ASSERT_NE(content, nullptr);
    AddMethod(content, msgHoldsContentText, AnswerHoldsText);
    // This log is not among those that SetUp clears, so it is emptied here before the two
    // commands.
    ChangeNotices().clear();
    ObjectHandle definition = NewObject(kCardObject);
    ObjectHandle contents = NewObject(kContentText);
    ApplyTextStyleItem(definition, Command(kTextMenuId, 2));
    ApplyTextStyleItem(contents, Command(kTextMenuId, 2));
    EXPECT_EQ(ChangeNotices(), (std::vector<std::string>{"part 1", "data 1"}));
    Send(definition, msgDispose);
    Send(contents, msgDispose);
}

}  // namespace
}  // namespace shell_test
