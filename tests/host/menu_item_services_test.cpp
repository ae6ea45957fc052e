// tests/host/menu_item_services_test.cpp: the menu items, menu resources
// and extensible menu that plug-ins reach through the host table, and suite
// MENH carrying out and following the Text menu on a plug-in's text object,
// over the program's own menu bar.
#include "core/libraries/host_services.h"
#include "host/host_services.h"
#include "platform/kernel/kernel.h"
#include "shell/events/program_entry.h"
#include "tests/shell/menus/menus_fixture.h"

namespace shell_test {
namespace {

using Unit = intptr_t;
using Call1 = Unit (*)(Unit);
using Call2 = Unit (*)(Unit, Unit);
using Call3 = Unit (*)(Unit, Unit, Unit);
using Call4 = Unit (*)(Unit, Unit, Unit, Unit);

template <typename P>
Unit U(P* pointer) {
    return reinterpret_cast<Unit>(pointer);
}

constexpr uint32_t kPluginTextClass = FourCharCode("PTXT");

// Holds the style outside the object, so all objects of the test class share it. It outlives a
// single test, which is why SetUp resets it.
TextStyleRecord& ObjectStyle() {
    static TextStyleRecord style{};
    return style;
}
// Reports through a1 which fields are valid and copies the whole record through a2. The mask names
// face, size and alignment, the three that SetStyle can change.
QRV_METHOD(GetStyle) {
    *reinterpret_cast<int16_t*>(a1) = kTextStyleFace | kTextStyleSize | kTextStyleAlignment;
    *reinterpret_cast<TextStyleRecord*>(a2) = ObjectStyle();
    return 0;
}
// Copies only the fields whose bit is set in the mask a1, so a size command leaves face and
// alignment as they were.
QRV_METHOD(SetStyle) {
    const TextStyleRecord& style = *reinterpret_cast<const TextStyleRecord*>(a2);
    if ((a1 & kTextStyleFace) != 0) ObjectStyle().face = style.face;
    if ((a1 & kTextStyleSize) != 0) ObjectStyle().size = style.size;
    if ((a1 & kTextStyleAlignment) != 0) ObjectStyle().alignment = style.alignment;
    return 0;
}
// With no edit record to offer, the object's style can be reached only through GetStyle and
// SetStyle.
QRV_METHOD(AnswerNoEditRecord) { return 0; }

class HostMenuItems : public MenusTest {
protected:
    void SetUp() override {
        MenusTest::SetUp();
        // The frame and its menu bar must exist before a test looks up a menu by its id.
        ASSERT_NE(MakeFrameWithBar(), nullptr);
        InstallTarget();
        InstallHostLayerServices();
        BuildHostInterface();
        ObjectStyle() = TextStyleRecord{.face = 0, .size = 12, .alignment = 0};
    }
    template <typename F>
    static F Slot(int offset) {
        return reinterpret_cast<F>(GetHostInterface()->slots[HostSlotIndex(offset)]);
    }
    template <typename F>
    static F Menh(int offset) {
        return SuiteService<F>(HostSuite(GetHostInterface(), kHostMenhSuite), offset);
    }
    // Builds a class directly under the root class and adds its three methods before the object is
    // made. The object needs no room beyond the root header, since the style lives in ObjectStyle.
    static ObjectHandle MakeTextObject() {
        ClassRecord* textClass =
            CreateClass(kPluginTextClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        EXPECT_NE(textClass, nullptr);
        AddMethod(textClass, msgGetTextStyleRecord, GetStyle);
        AddMethod(textClass, msgSetTextStyleRecord, SetStyle);
        AddMethod(textClass, msgGetEditRecord, AnswerNoEditRecord);
        return NewObject(kPluginTextClass);
    }
    static bool IsChecked(int16_t menuId, int16_t item) {
        // Item numbers count from 1, but MF_BYPOSITION counts from 0, hence the subtraction.
        return (GetMenuState(MenuRecordOf(MenuById(menuId))->menu, static_cast<UINT>(item - 1), MF_BYPOSITION) &
                MF_CHECKED) != 0;
    }
};

TEST_F(HostMenuItems, AStyleItemClearsOrTogglesItsBitAndKeepsTheOthers) {
    // Item 1 clears the low byte and keeps the high one: 0x0107 becomes 0x0100. Items 2, 3 and 4
    // toggle the bits 1, 2 and 4, so item 3 turns 3 into 1 and item 4 turns 0x80 into 0x84. Items
    // 0 and 5 change nothing. Only the low 16 bits of the item count, so 0x10002 acts as item 2.
    const struct {
        Unit item;
        Unit bits;
        Unit answer;
    } rows[] = {
        {1, 0x07, 0},    {1, 0x0107, 0x0100}, {2, 0, 1},       {2, 1, 0},       {3, 3, 1},
        {4, 0x80, 0x84}, {5, 0x05, 0x05},     {0, 0x12, 0x12}, {0x10002, 0, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.item << " " << row.bits);
        EXPECT_EQ(Slot<Call2>(kHostApplyStyleMenuItem)(row.item, row.bits), row.answer);
    }
}

TEST_F(HostMenuItems, ItemsAreEnabledAndFoundByTheirTexts) {
    MenuHandle text = MenuById(kTextMenuId);
    ASSERT_NE(text, nullptr);
    Slot<Call3>(kHostSetMenuItemEnabled)(kTextMenuId, 2, 0);
    EXPECT_FALSE(IsMenuItemEnabled(text, 2));
    // Any such non-zero flag enables, not just 1; the item was disabled just before, so the change
    // is visible.
    Slot<Call3>(kHostSetMenuItemEnabled)(kTextMenuId, 2, 0x101);
    EXPECT_TRUE(IsMenuItemEnabled(text, 2));

    int16_t menuId = 0;
    int16_t item = 0;
    // The search is by text alone and answers both the menu and the item. The Japanese text is
    // given in Shift-JIS, the form in which the menu texts are held.
    EXPECT_EQ(Slot<Call3>(kHostFindMenuItem)(U(SjisPascal("色...")), U(&menuId), U(&item)), 1);
    EXPECT_EQ(menuId, kTextMenuId);
    EXPECT_EQ(item, 10);
    menuId = 7;
    EXPECT_EQ(Slot<Call3>(kHostFindMenuItem)(U(Pascal("no such item")), U(&menuId), U(&item)), 0);

    // The list carries no count; the null pointer ends it, and two names are added.
    const uint8_t* names[] = {Pascal("Chart"), Pascal("Lists"), nullptr};
    Slot<Call1>(kHostAddMenuNames)(U(names));
    EXPECT_EQ(ExtensibleMenuNameCount(), 2);
}

TEST_F(HostMenuItems, AProgramsMenuResourceIsLoadedAndItsItemsRead) {
    // The test program, whose resources hold MENU 30, stands for the player.
    SetProgramInstance(GetModuleHandle(nullptr));
    PascalString itemText{};
    // The first argument names the module, and 0 stands for the program itself. The item's text
    // can be read before the menu has been loaded.
    EXPECT_EQ(Slot<Call4>(kHostMenuResourceItemText)(0, 30, 1, U(itemText)), 1);
    EXPECT_EQ(TextOf(itemText), Sjis("実行(R)"));
    const Unit menu = Slot<Call2>(kHostLoadMenuResource)(0, 30);
    ASSERT_NE(menu, 0);
    EXPECT_EQ(Menh<Call1>(kMenhNumberOfMenuItems)(menu), 2);
    // Freeing the menu also takes it out of the lookup by id, which the next line checks.
    Menh<Call1>(kMenhFreeMenu)(menu);
    EXPECT_EQ(MenuById(30), nullptr);
}

TEST_F(HostMenuItems, AMissingMenuResourceGivesNoMenuAndAnEmptyText) {
    // Starts as the counted string "old", so a length of 0 afterwards must have been written by
    // the failed call. Line by line the length is set back to 3 before the second attempt for the
    // same reason.
    PascalString itemText{3, 'o', 'l', 'd'};
    EXPECT_EQ(Slot<Call4>(kHostMenuResourceItemText)(0, 31, 1, U(itemText)), 0) << "the program has no MENU 31";
    EXPECT_EQ(itemText[0], 0);
    itemText[0] = 3;
    EXPECT_EQ(Slot<Call4>(kHostMenuResourceItemText)(U("NOSUCH.KBX"), 30, 1, U(itemText)), 0);
    EXPECT_EQ(itemText[0], 0) << "a module that is not loaded";
    EXPECT_EQ(Slot<Call2>(kHostLoadMenuResource)(0, 31), 0);
    EXPECT_EQ(Slot<Call2>(kHostLoadMenuResource)(U("NOSUCH.KBX"), 30), 0);
}

TEST_F(HostMenuItems, AMenuRecordIsCountedAndFreed) {
    MenuHandle record = NewPopUpMenuRecord(40, Pascal("Plug-in"));
    ASSERT_NE(record, nullptr);
    // Semicolons separate the items, so this one string appends three.
    AppendMenuItems(record, Pascal("One;Two;Three"));
    const auto menu = reinterpret_cast<Unit>(record);
    EXPECT_EQ(Menh<Call1>(kMenhNumberOfMenuItems)(menu), 3);
    // A null menu counts as having no items, and freeing one, at the end of the test, does nothing
    // to fail on.
    EXPECT_EQ(Menh<Call1>(kMenhNumberOfMenuItems)(0), 0);
    ASSERT_EQ(MenuById(40), record);
    Menh<Call1>(kMenhFreeMenu)(menu);
    EXPECT_EQ(MenuById(40), nullptr);
    Menh<Call1>(kMenhFreeMenu)(0);
}

TEST_F(HostMenuItems, TheTextMenusActOnAndFollowAPluginsTextObject) {
    ObjectHandle object = MakeTextObject();
    // The commands build on each other: item 2 sets bit 1, and item 4 then adds bit 4, giving 5.
    // Each goes from the object's current style through GetStyle and back through SetStyle.
    Menh<Call3>(kMenhDoStyleMenuCommand)(U(object), kTextMenuId, 2);
    EXPECT_EQ(ObjectStyle().face, 1);
    Menh<Call3>(kMenhDoStyleMenuCommand)(U(object), kTextMenuId, 4);
    EXPECT_EQ(ObjectStyle().face, 1 | 4);
    Menh<Call3>(kMenhApplyAlignMenuItem)(U(object), kAlignMenuId, 3);
    // The third alignment item stands for -1, not for a number counted from the item's position.
    EXPECT_EQ(ObjectStyle().alignment, -1);
    Menh<Call3>(kMenhApplySizeMenuItem)(U(object), kSizeMenuId, 5);
    EXPECT_EQ(ObjectStyle().size, 18);

    // Now the direction is reversed and the menus follow the object. Face 5 checks items 2 and 4
    // but not 3, and size 18 checks item 5, the one that set it.
    Menh<Call1>(kMenhUpdateStyleMenus)(U(object));
    EXPECT_TRUE(IsChecked(kTextMenuId, 2));
    EXPECT_FALSE(IsChecked(kTextMenuId, 3));
    EXPECT_TRUE(IsChecked(kTextMenuId, 4));
    EXPECT_TRUE(IsChecked(kSizeMenuId, 5));
    Menh<Call1>(kMenhUpdateAlignMenu)(U(object));
    EXPECT_TRUE(IsChecked(kAlignMenuId, 3));
    EXPECT_FALSE(IsChecked(kAlignMenuId, 1));

    PascalString itemText{};
    Menh<Call3>(kMenhMenuItemText)(kTextMenuId, 10, U(itemText));
    EXPECT_EQ(TextOf(itemText), Sjis("色..."));
    // The text from the call above is still in the buffer, so the empty string must come from this
    // call.
    EXPECT_EQ(Menh<Call3>(kMenhMenuItemText)(99, 1, U(itemText)), 0);
    EXPECT_EQ(itemText[0], 0) << "an unknown menu gives an empty text";
}

}  // namespace
}  // namespace shell_test
