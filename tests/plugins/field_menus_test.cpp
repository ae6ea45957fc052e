// tests/plugins/field_menus_test.cpp: the shipped field library's menus:
// which text menus a multifont field sets up at each protection level, the
// Style items' faces on the selected text, the colour item through the
// picker, and the Edit items acting on the selection.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/objects/highlight_owner.h"
#include "tests/plugins/field_fixture.h"

namespace {

using namespace field_test;

constexpr uint32_t kCardClass = FourCharCode("TFNC");
constexpr intptr_t kEditMenu = 3;
constexpr intptr_t kStyleMenu = 11;
constexpr intptr_t kColorItem = 10;

// The card makes the field selected and active; the application gives the
// usermodify setting; the host's suites give the protection level and the
// user's right to modify, and note the text menus set up.
intptr_t gSelectedPart = 0;
intptr_t gActive = 1;
QRV_METHOD(CardSelectedPart) { return gSelectedPart; }
QRV_METHOD(CardActive) { return gActive; }
intptr_t gEditMode = 0;
QRV_METHOD(CardEditMode) { return gEditMode; }
intptr_t gUserModify = 0;
QRV_METHOD(AppUserModify) { return gUserModify; }
QRV_METHOD(AppUserLevel) { return 5; }
intptr_t gLevel = 0;
intptr_t FakeProtectionLevel(intptr_t) { return gLevel; }
intptr_t gMayModify = 1;
intptr_t FakeMayModify(intptr_t) { return gMayModify; }
std::vector<std::string> gMenus;
intptr_t gMenuObject = 0;
intptr_t NoteAlign(intptr_t object) {
    gMenus.push_back("align");
    gMenuObject = object;
    return 0;
}
intptr_t NoteFont(intptr_t object) {
    gMenus.push_back("font");
    gMenuObject = object;
    return 0;
}
intptr_t NoteStyle(intptr_t object) {
    gMenus.push_back("style");
    gMenuObject = object;
    return 0;
}
// The picker shows two colours, noting the field's colour after each, then
// answers gPickerAnswer.
intptr_t gPickerAnswer = -1;
intptr_t gPickerField = 0;
std::vector<intptr_t> gPicked;  // the colour it opened with, then the shown ones
intptr_t FakePickColor(intptr_t, intptr_t current, intptr_t live, intptr_t data, intptr_t) {
    gPicked.push_back(current);
    auto show = reinterpret_cast<void (*)(intptr_t, int16_t)>(live);
    for (int16_t colour : {40, 41}) {
        show(data, colour);
        gPicked.push_back(PluginCall(gPickerField, kHostSendMessage, gPickerField, msgGetForeColor, 0, 0, 0, 0, 0, 0,
                                     0, 0));
    }
    return gPickerAnswer;
}

class FieldMenus : public FieldHost {
protected:
    void SetUp() override {
        FieldHost::SetUp();
        ASSERT_EQ(InitHighlightOwner(), 0);
        ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetSelectedPart, CardSelectedPart);
        AddMethod(card, msgIsActive, CardActive);
        AddMethod(card, msgGetEditMode, CardEditMode);
        card_ = Keep(NewObject(kCardClass));
        ASSERT_NE(card_, nullptr);
        AddMethod(LookUpClass(kRootClassCode), msgGetUserModify, AppUserModify);
        AddMethod(LookUpClass(kRootClassCode), msgGetUserLevel, AppUserLevel);
        SetApplicationObject(RootObject());
        InstallField();
        SwapSuiteEntry(kHostObutSuite, kObutProtectionLevel, FakeProtectionLevel);
        SwapSuiteEntry(kHostObutSuite, kObutMayModifyForUser, FakeMayModify);
        SwapSuiteEntry(kHostMenhSuite, kMenhUpdateAlignMenu, NoteAlign);
        SwapSuiteEntry(kHostMenhSuite, kMenhUpdateFontMenu, NoteFont);
        SwapSuiteEntry(kHostMenhSuite, kMenhUpdateStyleMenus, NoteStyle);
        SwapSuiteEntry(kHostCpdgSuite, kCpdgPickColor, FakePickColor);
        gUserModify = 0;
        gLevel = 0;
        gMayModify = 1;
        gActive = 1;
        gEditMode = 0;
        gMenus.clear();
        gMenuObject = 0;
        gPickerAnswer = -1;
        gPicked.clear();
    }
    void TearDown() override {
        DisposeFields();
        ClearHighlightOwner();
        FieldHost::TearDown();
    }

    // A field of the card, selected and open, holding the text; a multifont
    // one's text object keeps style runs unless told otherwise.
    ObjectHandle NewField(const std::string& text, bool multifont, bool styledText = true) {
        ObjectHandle field = MakeTextField(card_, text, false, multifont ? qrvfld::kOptionMultiFont : 0);
        if (field == nullptr) return nullptr;
        if (multifont && styledText) ::Send(TextObject(field), msgSetMultiFont, 1);
        gSelectedPart = reinterpret_cast<intptr_t>(field);
        EXPECT_EQ(RunProtected([&] { ::Send(field, msgEndEditing, 1); }), 0);
        return field;
    }
    static intptr_t Command(ObjectHandle field, intptr_t menu, intptr_t item) {
        intptr_t answer = -1;
        EXPECT_EQ(RunProtected([&] { answer = ::Send(field, msgMenuCommand, menu, item); }), 0);
        return answer;
    }
    // The face the Style menu checks for the selected text, as the host asks
    // it; -1 when the answer has no face.
    static int Face(ObjectHandle field) {
        int16_t mask = 0;
        qrvfld::TextStyleRecord record{};
        ::Send(field, msgGetTextStyleRecord, &mask, &record);
        return (mask & qrvfld::kMaskFace) != 0 ? record.face : -1;
    }
    static void Select(ObjectHandle field, intptr_t start, intptr_t end) { ::Send(field, msgSetSelection, start, end); }
    ObjectHandle card_ = nullptr;
};

TEST_F(FieldMenus, AMultifontFieldSetsUpTheTextMenusTheProtectionLevelAllows) {
    using Menus = std::vector<std::string>;
    const Menus all{"align", "font", "style"};
    const struct {
        bool multifont;
        bool styledText;  // the text object keeps style runs
        intptr_t level, userModify;
        Menus expected;
    } rows[] = {
        {true, true, 0, 0, all},
        {true, true, 1, 0, {}},
        {true, true, 2, 1, {}},
        {true, true, 3, 0, {"font", "style"}},
        {true, false, 3, 0, {}},
        {true, true, 3, 1, {"font", "style"}},
        {true, true, 4, 0, {}},
        {true, false, 4, 1, all},
        {true, true, 5, 1, all},
        {true, true, 5, 0, {}},
        {false, false, 0, 0, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.multifont) + std::to_string(row.styledText) + " level " +
                     std::to_string(row.level) + " usermodify " + std::to_string(row.userModify));
        ObjectHandle field = NewField("abcdef", row.multifont, row.styledText);
        ASSERT_EQ(::Send(TextObject(field), msgHasStyledText) != 0, row.styledText);
        gLevel = row.level;
        gUserModify = row.userModify;
        gMenus.clear();
        gMenuObject = 0;
        EXPECT_EQ(::Send(field, msgSetUpMenus), 0);
        EXPECT_EQ(gMenus, row.expected);
        EXPECT_EQ(gMenuObject, row.expected.empty() ? 0 : U(field)) << "the menus follow the field";
    }
}

TEST_F(FieldMenus, ACantmodifyFieldSetsUpNoTextMenus) {
    ObjectHandle field = NewField("abcdef", true);
    ::Send(field, msgSetCantModify, 1);
    EXPECT_EQ(::Send(field, msgSetUpMenus), 0);
    EXPECT_TRUE(gMenus.empty());
}

// The faces the menus check are the selected text's own, so each item
// turns its face on where the selection lacks it and off where it has it.
TEST_F(FieldMenus, AMultifontFieldsStyleItemsTurnTheirFaceOnAndOffInTheSelectedText) {
    const struct {
        intptr_t item;
        int face;  // of the selection after the item
    } rows[] = {
        {2, 1},   // bold
        {3, 3},   // italic beside it
        {2, 2},   // bold again takes bold away
        {4, 6},   // underline
        {7, 6},   // item 7 has no face
        {8, 38},  // condensed
        {9, 70},  // extended, in condensed's place: the two exclude each other
        {1, 0},   // plain takes every face away
    };
    ObjectHandle field = NewField("abcdef", true);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.item);
        Select(field, 1, 3);
        Command(field, kStyleMenu, row.item);
        Select(field, 1, 3);
        EXPECT_EQ(Face(field), row.face);
        Select(field, 4, 6);
        EXPECT_EQ(Face(field), 0) << "the text outside the selection keeps its face";
    }
    // Bold and italic on 1-3, italic on 3-5: the selection 1-5 shows what they share.
    Select(field, 1, 3);
    Command(field, kStyleMenu, 2);
    Select(field, 1, 5);
    Command(field, kStyleMenu, 3);
    Select(field, 1, 3);
    EXPECT_EQ(Face(field), 3);
    Select(field, 1, 5);
    EXPECT_EQ(Face(field), 2);
}

TEST_F(FieldMenus, TheColourItemShowsEachColourAndKeepsTheChoiceOrTheOldColourWhenCancelled) {
    const struct {
        intptr_t answer;
        intptr_t kept;
    } rows[] = {{42, 42}, {-1, 7}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.answer);
        ObjectHandle field = NewField("abcdef", false);
        ::Send(field, msgSetForeColor, 7);
        gPickerField = U(field);
        gPickerAnswer = row.answer;
        gPicked.clear();
        EXPECT_EQ(Command(field, kStyleMenu, kColorItem), 0);
        EXPECT_EQ(gPicked, (std::vector<intptr_t>{7, 40, 41})) << "opened with the colour, then each shown at once";
        EXPECT_EQ(::Send(field, msgGetForeColor), row.kept);
    }
}

// Editing the card colours a multifont field's whole text and leaves the
// caret at its end; browsing colours the selection only.
TEST_F(FieldMenus, TheColourItemColoursAMultifontFieldsWholeTextOnlyWhileTheCardIsEdited) {
    for (intptr_t editMode : {0, 1}) {
        SCOPED_TRACE(editMode);
        ObjectHandle field = NewField("abcdef", true);
        Select(field, 0, 6);
        ::Send(field, msgSetForeColor, 7);
        Select(field, 1, 3);
        gPickerField = U(field);
        gPickerAnswer = 42;
        gEditMode = editMode;
        EXPECT_EQ(Command(field, kStyleMenu, kColorItem), 0);
        gEditMode = 0;
        int32_t start = -1;
        int32_t end = -1;
        ::Send(TextObject(field), msgGetSelection, &start, &end);
        EXPECT_EQ(start, editMode != 0 ? 6 : 1);
        EXPECT_EQ(end, editMode != 0 ? 6 : 3);
        Select(field, 1, 3);
        EXPECT_EQ(::Send(field, msgGetForeColor), 42);
        Select(field, 4, 6);
        EXPECT_EQ(::Send(field, msgGetForeColor), editMode != 0 ? 42 : 7);
    }
}

TEST_F(FieldMenus, TheEditItemsCutCopyPasteAndClearTheSelectionOfAFieldTheUserMayModify) {
    const struct {
        const char* name;
        bool mayModify;
        bool selectedAndActive;
        std::string text;
    } rows[] = {
        // Cut "de" leaves "abcf", pasting it at the end "abcfde", clearing "a" "bcfde".
        {"modifiable", true, true, "bcfde"},
        // Copy still copies; the rest leave the text.
        {"not modifiable", false, true, "abcdef"},
        {"not selected", true, false, "abcdef"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ObjectHandle field = NewField("abcdef", false);
        gMayModify = row.mayModify ? 1 : 0;
        if (!row.selectedAndActive) gActive = 0;
        Select(field, 1, 3);
        Command(field, kEditMenu, 4);  // copy "bc"
        Select(field, 3, 5);
        Command(field, kEditMenu, 3);  // cut "de"
        Select(field, 32767, 32767);
        Command(field, kEditMenu, 5);  // paste at the end
        Select(field, 0, 1);
        Command(field, kEditMenu, 6);  // clear
        EXPECT_EQ(FieldText(field), row.text);
        gActive = 1;
    }
}

}  // namespace
