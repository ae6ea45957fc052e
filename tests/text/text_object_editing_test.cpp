// tests/text/text_object_editing_test.cpp: keys, the Edit menu and the font
// and size shortcuts of text objects.
#include <gtest/gtest.h>

#include <cstring>

#include "core/system/clipboard.h"
#include "platform/user/user.h"
#include "stack/stack.h"
#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Drives text objects by messages and direct calls, and checks the resulting text, selection, menu
// state and font or size. Two classes are made for this: one answers the font and size selectors
// from globals, the other is a field whose permission to be changed is a global. The menu services
// start after the base fixture and stop before it. For Edit menu work a view has to be both
// selected and active, which MakeCurrentTarget arranges. Keys that a view passes on to its
// superclass are seen through an attached recorder.
constexpr uint32_t kSizedClassCode = FourCharCode("TSIZ");
int16_t gFont = 0;
int16_t gSize = 0;
QRV_METHOD(GetFont) { return gFont; }
// Stores the number without checking it, so gFont shows exactly what the shortcut chose.
QRV_METHOD(SetFont) {
    gFont = static_cast<int16_t>(a1);
    return 0;
}
QRV_METHOD(GetSize) { return gSize; }
QRV_METHOD(SetSize) {
    gSize = static_cast<int16_t>(a1);
    return 0;
}

// Nonzero means the field's text may not be changed; it is read whenever the field is asked.
intptr_t gCantModify = 0;
QRV_METHOD(GetCantModify) { return gCantModify; }

const uint8_t* Pascal(const char* text) {
    // Sixteen buffers are used in turn, so a returned string holds until sixteen more calls have
    // been made. Don't keep one for longer.
    static PascalString kept[16];
    static int next = 0;
    uint8_t* out = kept[next++ % 16];
    CToPascal(text, out);
    return out;
}

class TextObjectEditing : public TextObjects {
protected:
    void SetUp() override {
        TextObjects::SetUp();
        MenuStartup();
        // Built on the plain rectangle view, so its font and size answers come from the four
        // methods below.
        ClassRecord* sized = CreateClass(kSizedClassCode, kRectViewClassCode, sizeof(ClassRecord), 8,
                                         sizeof(RectViewObject));
        ASSERT_NE(sized, nullptr);
        AddMethod(sized, msgGetTextFont, GetFont);
        AddMethod(sized, msgSetTextFont, SetFont);
        AddMethod(sized, msgGetTextSize, GetSize);
        AddMethod(sized, msgSetTextSize, SetSize);
        // A field-kind text view whose modify leave the test sets.
        ClassRecord* field = CreateClass(kFieldClassCode, kTextViewClassCode, sizeof(TextViewClassRecord), 4,
                                         sizeof(TextViewObject));
        ASSERT_NE(field, nullptr);
        AddMethod(field, msgGetCantModify, GetCantModify);
        gCantModify = 0;
    }
    void TearDown() override {
        // Stopped before the base teardown, the reverse of SetUp.
        MenuShutdown();
        TextObjects::TearDown();
    }
    // Items are numbered from 1 in list order, and a "-" takes a number too. In the Edit menu used
    // below, Cut is 3 and Select All is 8.
    MenuHandle MakeMenu(int16_t menuId, const std::vector<std::string>& items) {
        MenuHandle menu = NewPopUpMenuRecord(menuId, Pascal("Menu"));
        EXPECT_NE(menu, nullptr);
        for (const std::string& item : items) AppendMenuItem(menu, Pascal(item.c_str()));
        menus.push_back(menu);
        return menu;
    }
    // Both messages are needed: a view that is selected but not active refuses Edit menu commands.
    static void MakeCurrentTarget(ObjectHandle view) {
        Send(view, msgSetSelected, 1);
        Send(view, msgActivate, 1);
    }
    static void PutTextOnClipboard() {
        // Emptied first, so the two bytes written next are all that the clipboard offers.
        ResetClipboard();
        WriteClipboardData(2, kTextScrap, "zz");
    }
    std::vector<MenuHandle> menus;
};

TEST_F(TextObjectEditing, EnablesTheEditMenuForTheSelectionAndTheClipboard) {
    MenuHandle edit = MakeMenu(kEditMenuId, {"Undo", "-", "Cut", "Copy", "Paste", "Clear", "-", "Select All"});
    ObjectHandle view = MakeView(kTextViewClassCode);
    MakeCurrentTarget(view);
    SetViewText(view, "hello");
    struct Row { bool selected; bool clipboard; bool owner; bool cut, copy, paste, clear, all, undo; };
    const Row rows[] = {
        {false, false, false, false, false, false, false, true, false},
        {true, false, false, true, true, false, true, true, false},
        {false, true, false, false, false, true, false, true, false},
        {true, true, true, true, true, true, true, true, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.selected << row.clipboard << row.owner);
        // Drops the undo left by an earlier row. Where a row wants an owner, typing "x" makes one,
        // and it comes before the selection is set because typing moves the caret.
        ClearHighlightOwner();
        if (row.owner) Type(view, "x");
        Send(view, msgSetSelection, 0, row.selected ? 2 : 0);
        if (row.clipboard) {
            PutTextOnClipboard();
        } else {
            ClearClipboard();
        }
        // Everything is disabled first, so an item found enabled was enabled by msgSetUpMenus and
        // not by an earlier row.
        for (int16_t item = 1; item <= 8; ++item) DisableMenuItemAt(edit, item);
        Send(view, msgSetUpMenus);
        EXPECT_EQ(IsMenuItemEnabled(edit, 3), row.cut);
        EXPECT_EQ(IsMenuItemEnabled(edit, 4), row.copy);
        EXPECT_EQ(IsMenuItemEnabled(edit, 5), row.paste);
        EXPECT_EQ(IsMenuItemEnabled(edit, 6), row.clear);
        EXPECT_EQ(IsMenuItemEnabled(edit, 8), row.all);
        EXPECT_EQ(IsMenuItemEnabled(edit, 1), row.undo);
    }
    // A field that may not be changed copies but takes nothing.
    ObjectHandle field = MakeView(kFieldClassCode);
    MakeCurrentTarget(field);
    SetViewText(field, "hello");
    Send(field, msgSetSelection, 0, 2);
    PutTextOnClipboard();
    // The refusing case runs first, then the same field with leave to change. Copy and Select All
    // stay enabled in both, since they leave the text as it is.
    for (intptr_t cantModify : {1, 0}) {
        SCOPED_TRACE(cantModify);
        gCantModify = cantModify;
        for (int16_t item = 1; item <= 8; ++item) DisableMenuItemAt(edit, item);
        Send(field, msgSetUpMenus);
        EXPECT_EQ(IsMenuItemEnabled(edit, 3), cantModify == 0);
        EXPECT_TRUE(IsMenuItemEnabled(edit, 4));
        EXPECT_EQ(IsMenuItemEnabled(edit, 5), cantModify == 0);
        EXPECT_EQ(IsMenuItemEnabled(edit, 6), cantModify == 0);
        EXPECT_TRUE(IsMenuItemEnabled(edit, 8));
    }
    // A view that is not the selected one leaves the menu alone.
    Send(view, msgSetSelected, 0);
    for (int16_t item = 1; item <= 8; ++item) DisableMenuItemAt(edit, item);
    // The unselected view must enable nothing, so even Select All, which was enabled for it in
    // every row above, stays off.
    Send(view, msgSetUpMenus);
    EXPECT_FALSE(IsMenuItemEnabled(edit, 8));
}

TEST_F(TextObjectEditing, SelectAllSelectsFromTheStartToTheEnd) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    MakeCurrentTarget(view);
    SetViewText(view, "hello world");
    Send(view, msgSetSelection, 3, 4);
    // The narrow selection set just before shows that the command replaces a selection and does
    // not extend it: 3 to 4 becomes 0 to 11, the text's length.
    EXPECT_TRUE(DoTextEditMenuCommand(view, kEditMenuId, 8));
    EXPECT_EQ(Selection(view), std::make_pair(0, 11));
    // Only the Edit menu's items, and only for the selected, active view.
    EXPECT_FALSE(DoTextEditMenuCommand(view, kEditMenuId, 2));
    EXPECT_FALSE(DoTextEditMenuCommand(view, kTextMenuId, 8));
    Send(view, msgSetSelection, 3, 4);
    // Deactivating alone is enough to refuse the command, though the view is still selected, and
    // the selection stays at 3 to 4.
    Send(view, msgActivate, 0);
    EXPECT_FALSE(DoTextEditMenuCommand(view, kEditMenuId, 8));
    EXPECT_EQ(Selection(view), std::make_pair(3, 4));
}

TEST_F(TextObjectEditing, EditMenuCommandsReachTheView) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    MakeCurrentTarget(view);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 0, 2);
    // Cutting "he" leaves it on the clipboard. Undo restores the text but not the clipboard, so
    // the paste at the end gives "hellohe".
    Send(view, msgMenuCommand, kEditMenuId, 3);  // Cut
    EXPECT_EQ(Text(view), "llo");
    Send(view, msgMenuCommand, kEditMenuId, 1);  // Undo
    EXPECT_EQ(Text(view), "hello");
    Send(view, msgSetSelection, 5, 5);
    Send(view, msgMenuCommand, kEditMenuId, 5);  // Paste what the cut left
    EXPECT_EQ(Text(view), "hellohe");
}

TEST_F(TextObjectEditing, SizeShortcutsStepAlongTheSizeList) {
    ObjectHandle sized = NewObject(kSizedClassCode);
    views.push_back(sized);
    struct Row { int16_t size; char key; int16_t result; };
    // A size missing from the list moves to the nearest listed one in the key's direction: 11 goes
    // up to 12 and 13 down to 12. Past the ends it is pulled to the end size whichever way the key
    // points, so 100 with a comma gives 72 and 1 with a period gives 9.
    const Row rows[] = {{11, '.', 12}, {72, '.', 72}, {9, ',', 9}, {12, '.', 14}, {12, ',', 10},
                        {13, ',', 12}, {100, '.', 72}, {100, ',', 72}, {1, '.', 9}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.size << row.key);
        gSize = row.size;
        // The key counts as taken even when the size cannot move, as with 72 and a period.
        EXPECT_TRUE(HandleTextShortcutKey(sized, static_cast<uint8_t>(row.key), 0, kModifierControl));
        EXPECT_EQ(gSize, row.result);
    }
    gSize = 12;
    // Neither a period without Control nor another letter with it is a shortcut, and the size
    // stays as it was.
    EXPECT_FALSE(HandleTextShortcutKey(sized, '.', 0, 0));
    EXPECT_FALSE(HandleTextShortcutKey(sized, 'a', 0, kModifierControl));
    EXPECT_EQ(gSize, 12);
    // A view that does not answer the size selectors takes no shortcut.
    EXPECT_FALSE(HandleTextShortcutKey(MakeView(kTextViewClassCode), '.', 0, kModifierControl));
}

TEST_F(TextObjectEditing, FontShortcutsStepAlongTheFontMenu) {
    std::vector<std::string> names;
    std::vector<int16_t> numbers;
    int16_t cursor = 0;
    FirstFontFamily(&cursor);
    // Takes the first three usable families of the machine; a negative cursor marks the end of the
    // list.
    while (names.size() < 3 && cursor >= 0) {
        PascalString name;
        cursor = NextFontFamily(cursor, name);
        int16_t number = 0;
        // A family without a name, or one whose name yields no number, could not be found again by
        // the shortcut.
        if (name[0] == 0 || !FontNumberFromName(0, name, &number)) continue;
        // A family that is another's alias names that one's number.
        PascalString back;
        FontNameFromNumber(0, number, back);
        // The first byte is the length, so lengths are compared before the bytes. A name that does
        // not come back unchanged is skipped, which keeps the three numbers tied to the three menu
        // items.
        if (back[0] != name[0] || std::memcmp(back + 1, name + 1, name[0]) != 0) continue;
        names.emplace_back(reinterpret_cast<const char*>(name + 1), name[0]);
        numbers.push_back(number);
    }
    // Three are needed for a middle font that can step both ways.
    ASSERT_EQ(names.size(), 3u);

    // The menu lists the names in the order of `numbers`, so item 1 stands for numbers[0].
    MakeMenu(kFontMenuId, names);
    ObjectHandle sized = NewObject(kSizedClassCode);
    views.push_back(sized);
    // Shift added to Control makes the same two keys step the font instead of the size.
    const uint16_t controlShift = kModifierControl | kModifierShift;
    // A font the menu does not list gives its last item either way.
    constexpr int16_t kUnlistedFont = 31000;
    struct Row { int16_t from; char key; int16_t to; };
    const Row rows[] = {{numbers[1], '.', numbers[2]}, {numbers[1], ',', numbers[0]}, {numbers[2], '.', numbers[2]},
                        {numbers[0], ',', numbers[0]}, {kUnlistedFont, '.', numbers[2]}, {kUnlistedFont, ',', numbers[2]}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.from << row.key);
        gFont = row.from;
        // Reset for each row, so the check below shows that a font step leaves the size alone.
        gSize = 12;
        EXPECT_TRUE(HandleTextShortcutKey(sized, static_cast<uint8_t>(row.key), 0, controlShift));
        EXPECT_EQ(gFont, row.to);
        EXPECT_EQ(gSize, 12);
    }
}

TEST_F(TextObjectEditing, AFullTextTakesBackspaceButNoPrintableKey) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    // Exactly at the limit, so one more byte would be too many.
    const std::string full(kTextObjectMaxLength, 'a');
    SetViewText(view, full);
    Send(view, msgSetSelection, 100, 100);
    Type(view, "b");
    EXPECT_EQ(Text(view).size(), full.size());
    // Backspace must work on a full text, or there would be no way to make room by keyboard. It
    // removes the character before offset 100, leaving the caret at 99.
    Send(view, msgControlKey, kKeyBackspace, 0, 0);
    EXPECT_EQ(Text(view).size(), full.size() - 1);
    EXPECT_EQ(Selection(view), std::make_pair(99, 99));
    // Room for one again.
    Type(view, "b");
    EXPECT_EQ(Text(view).size(), full.size());
    // The letter refused earlier now lands at offset 99, and the text is full again.
    EXPECT_EQ(Text(view)[99], 'b');
    // The arrows still move when the application lets them.
    Application().textArrows = 1;
    Send(view, msgControlKey, kKeyRight, 0, 0);
    // Typing left the caret at 100, so one step right gives 101, even with the text at its limit.
    EXPECT_EQ(Selection(view), std::make_pair(101, 101));
}

TEST_F(TextObjectEditing, ArrowsGoToTheSuperclassWithoutTextArrows) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 2, 2);
    AttachRecorder(view);
    // Besides the four arrows, codes 1, 4, 11 and 12 are passed on in the same way while
    // textArrows is off.
    for (uint8_t key : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown, uint8_t{1}, uint8_t{4}, uint8_t{11}, uint8_t{12}}) {
        SCOPED_TRACE(static_cast<int>(key));
        // Cleared for each key, so the single message counted below belongs to this one.
        RecorderLog().clear();
        Send(view, msgControlKey, key, 0, 0);
        EXPECT_EQ(Selection(view), std::make_pair(2, 2));
        ASSERT_EQ(CountHeard(msgControlKey), 1);
        EXPECT_EQ(RecorderLog().back().args[0], key);
    }
}

std::vector<uint8_t> gArrowKeys;
// The answer HearArrowKey gives: true means a handler has taken the key and the view must not move
// its caret.
bool gArrowTaken = false;
bool HearArrowKey(uint8_t key) {
    gArrowKeys.push_back(key);
    return gArrowTaken;
}

TEST_F(TextObjectEditing, WithTextArrowsAnArrowkeyHandlerThatTakesTheMessageKeepsTheCaret) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 2, 2);
    AttachRecorder(view);
    Application().textArrows = 1;
    // The hook is set before any key is sent; the second hook is left empty.
    SetTextObjectHooks(TextObjectHooks{HearArrowKey, nullptr});
    gArrowKeys.clear();
    gArrowTaken = true;
    // The same key is sent twice with different answers: taken, the caret stays at 2; not taken,
    // it moves to 3. The hook hears both.
    Send(view, msgControlKey, kKeyRight, 0, 0);
    EXPECT_EQ(Selection(view), std::make_pair(2, 2));
    gArrowTaken = false;
    Send(view, msgControlKey, kKeyRight, 0, 0);
    EXPECT_EQ(Selection(view), std::make_pair(3, 3));
    EXPECT_EQ(gArrowKeys, (std::vector<uint8_t>{kKeyRight, kKeyRight}));
    // Movement keys are taken and change nothing; none reaches the superclass.
    for (uint8_t key : {uint8_t{1}, uint8_t{4}, uint8_t{11}, uint8_t{12}}) Send(view, msgControlKey, key, 0, 0);
    EXPECT_EQ(Selection(view), std::make_pair(3, 3));
    // With textArrows on, nothing is passed to the superclass, and the four movement codes do not
    // reach the hook either, so it has still heard two keys.
    EXPECT_EQ(CountHeard(msgControlKey), 0);
    EXPECT_EQ(gArrowKeys.size(), 2u);
}

TEST_F(TextObjectEditing, AStringReplacesTheSelectionAsOneTypingStep) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 1, 4);
    const char typed[] = "EY";
    // Replaces "ell" with "EY" and leaves the caret after the new text, at 1 + 2 = 3.
    TextObjectTypeString(view, reinterpret_cast<const uint8_t*>(typed), 2);
    EXPECT_EQ(Text(view), "hEYo");
    EXPECT_EQ(Selection(view), std::make_pair(3, 3));
    // A single undo brings back both the text and the old selection, so the two letters were
    // recorded as one step.
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hello");
    // One byte over the limit once the selection is replaced: refused whole.
    ASSERT_EQ(Selection(view), std::make_pair(1, 4));
    // Replacing three of the five characters leaves two, and two plus the limit less one is one
    // over the limit. Nothing is inserted, and the selected text is not removed either.
    const std::string big(kTextObjectMaxLength - 1, 'x');
    TextObjectTypeString(view, reinterpret_cast<const uint8_t*>(big.data()), static_cast<int32_t>(big.size()));
    EXPECT_EQ(Text(view).size(), 5u);
}

TEST_F(TextObjectEditing, SettingTextRefusesTooLongATextAndPostsARedraw) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    AttachRecorder(view);
    SetViewText(view, "hello");
    // Setting the text puts the caret at the start, not after the new text.
    EXPECT_EQ(Selection(view), std::make_pair(0, 0));
    EXPECT_GE(CountHeard(msgRedrawArea), 1);
    // One byte over the limit is refused whole, not cut to fit, so the earlier "hello" stays.
    const std::string tooLong(kTextObjectMaxLength + 1, 'a');
    SetViewText(view, tooLong);
    EXPECT_EQ(Text(view), "hello");
}

}  // namespace
