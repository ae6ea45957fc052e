// tests/plugins/field_mouse_test.cpp: the shipped field library turning
// clicks into script messages: the label's messages, a locked field's clicked
// word and its number, the scroll bar's "scroll", "hypertext", a disabled
// field's silence, and the pointer over the label.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "tests/plugins/field_fixture.h"

namespace {

using namespace field_test;

constexpr uint32_t kCardClass = FourCharCode("TFMC");
constexpr intptr_t kAlt = 0x800;

std::vector<intptr_t> gCursors;
intptr_t NoteCursorById(intptr_t id) {
    gCursors.push_back(id);
    return id + 1;  // any handle but 0
}
intptr_t IgnoreUseCursor(intptr_t) { return 0; }

// The text object's answers the clicks depend on.
intptr_t gCharIndex = -1;
intptr_t gPointPart = 0;
std::string gSelectedText;
QRV_METHOD(FakeCharIndex) { return gCharIndex; }
QRV_METHOD(FakePointPart) { return gPointPart; }
QRV_METHOD(FakeSelectedText) {
    auto handle = reinterpret_cast<Handle>(a1);
    ResizeHandle(handle, static_cast<int32_t>(gSelectedText.size()));
    if (!gSelectedText.empty()) std::memcpy(HandleData(handle), gSelectedText.data(), gSelectedText.size());
    return 0;
}
int gTextMouseDowns = 0;
QRV_METHOD(CountTextMouseDown) {
    ++gTextMouseDowns;
    return 0;
}

// The card: edit mode and the selected part.
intptr_t gEditMode = 0;
intptr_t gSelectedPart = 0;
QRV_METHOD(CardEditMode) { return gEditMode; }
QRV_METHOD(CardSelectedPart) { return gSelectedPart; }
QRV_METHOD(CardStyle) { return 0; }
intptr_t gUserLevel = 5;
QRV_METHOD(AppUserLevel) { return gUserLevel; }

class FieldMouse : public FieldHost {
protected:
    void SetUp() override {
        FieldHost::SetUp();
        AddMethod(styledClass_, msgGetCharIndexAtPoint, FakeCharIndex);
        AddMethod(styledClass_, msgGetPointPart, FakePointPart);
        AddMethod(styledClass_, msgGetSelectedText, FakeSelectedText);
        AddMethod(styledClass_, msgMouseDown, CountTextMouseDown);
        ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetEditMode, CardEditMode);
        AddMethod(card, msgGetSelectedPart, CardSelectedPart);
        AddMethod(card, msgGetStyle, CardStyle);
        card_ = Keep(NewObject(kCardClass));
        ASSERT_NE(card_, nullptr);
        AddMethod(LookUpClass(kRootClassCode), msgGetUserLevel, AppUserLevel);
        SetApplicationObject(RootObject());
        InstallField();
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        Replace(kHostCursorById, NoteCursorById);
        Replace(kHostUseCursor, IgnoreUseCursor);
        gMessages.clear();
        gCursors.clear();
        gCharIndex = -1;
        gPointPart = 0;
        gSelectedText.clear();
        gTextMouseDowns = 0;
        gEditMode = 0;
        gSelectedPart = 0;
        gUserLevel = 5;
    }

    ObjectHandle NewField(const std::string& text, bool locked, uint8_t options = 0) {
        return MakeTextField(card_, text, locked, options);
    }
    static void Click(ObjectHandle field, int16_t v, intptr_t modifiers = 0, intptr_t count = 1) {
        const int16_t point[2] = {v, 100};
        ::Send(field, msgMouseDown, point, 0, modifiers, count);
        ::Send(field, msgMouseUp, point, 0, modifiers);
    }

    static constexpr int16_t kInText = 70;  // below any label strip
    static constexpr int16_t kInLabel = 12;
    ObjectHandle card_ = nullptr;
};

TEST_F(FieldMouse, ALockedFieldNamesTheClickedWordAndItsNumberOnMouseDownAndUp) {
    const struct {
        const char* text;
        intptr_t offset;  // 1-based, -1 past the end of a line
        const char* parameter;
    } rows[] = {
        {"hello world", 3, "\"hello\",1\r"},
        {"hello world", 9, "\"world\",2\r"},
        {"hello \"two words\"", 8, "\"two words\",2\r"},
        {"hello \"two words\"", 13, "\"two words\",2\r"},
        {"hello world", -1, "\"\",\"\"\r"},
        {"ab   cd", 3, "\"\",1\r"},
        {"ab   cd", 4, "\"\",2\r"},
        {"ab   cd", 5, "\"\",2\r"},
        {"ab cd", 3, "\"\",2\r"},
        {"   ab", 2, "\"\",1\r"},
        {" \r ", 2, "\"\",0\r"},
        {"ab  ", 4, "\"\",1\r"},
        {"\x82\xa0\x82\xa2" "abc", 2, "\"\x82\xa0\x82\xa2\",1\r"},
        {"\x82\xa0\x82\xa2" "abc", 5, "\"abc\",2\r"},
        {"\xb1\xb2xy", 3, "\"xy\",2\r"},
        {"a,b\tc", 4, "\"a,b\tc\",1\r"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(row.text) + " @" + std::to_string(row.offset));
        ObjectHandle field = NewField(row.text, true);
        gCharIndex = row.offset;
        Click(field, kInText);
        const std::vector<Message> expected{{"mousedown", row.parameter}, {"mouseup", row.parameter}};
        EXPECT_EQ(gMessages, expected);
        ASSERT_EQ(gMessages.size(), 2u);
        EXPECT_EQ(gMessages[0].parameter, row.parameter);
    }
}

TEST_F(FieldMouse, BelowUserLevelTwoAnUnlockedFieldClicksAsALockedOne) {
    for (intptr_t level : {1, 2}) {
        SCOPED_TRACE(level);
        gUserLevel = level;
        ObjectHandle field = NewField("hello", false);
        gCharIndex = 2;
        Click(field, kInText);
        const std::vector<Message> expected =
            level < 2 ? std::vector<Message>{{"mousedown", "\"hello\",1\r"}, {"mouseup", "\"hello\",1\r"}}
                      : std::vector<Message>{};
        EXPECT_EQ(gMessages, expected);
    }
}

TEST_F(FieldMouse, ALongWordIsCutSoTheParameterStaysWithinAPascalString) {
    for (int words : {1, 12}) {
        SCOPED_TRACE(words);
        std::string text;
        for (int i = 1; i < words; ++i) text += "w ";
        text += std::string(300, 'x');
        ObjectHandle field = NewField(text, true);
        gCharIndex = static_cast<intptr_t>(text.size());
        Click(field, kInText);
        ASSERT_FALSE(gMessages.empty());
        const std::string number = std::to_string(words);
        const std::string expected = "\"" + std::string(251 - number.size(), 'x') + "\"," + number + "\r";
        EXPECT_EQ(gMessages[0].parameter, expected);
        EXPECT_LE(gMessages[0].parameter.size(), 255u);
    }
}

TEST_F(FieldMouse, TheLabelSendsPlainMessagesAndTheTextOfAnUnlockedFieldNone) {
    ObjectHandle field = NewField("hello", false, qrvfld::kOptionShowName);
    Click(field, kInLabel);
    EXPECT_EQ(gMessages, (std::vector<Message>{{"mousedown", ""}, {"mouseup", ""}}));
    gMessages.clear();
    Click(field, kInLabel, 0, 2);
    EXPECT_EQ(gMessages, (std::vector<Message>{{"doubleclick", ""}, {"mouseup", ""}}));
    gMessages.clear();
    gSelectedPart = U(field);
    Click(field, kInText);
    EXPECT_TRUE(gMessages.empty());
    EXPECT_EQ(gTextMouseDowns, 1) << "the click places the insertion point";
    // Not the card's selected part: the text object is not told.
    gSelectedPart = 0;
    Click(field, kInText);
    EXPECT_EQ(gTextMouseDowns, 1);
}

TEST_F(FieldMouse, TheScrollBarSendsScrollOnlyOutsideEditModeAndNoMouseDown) {
    for (bool locked : {false, true}) {
        for (intptr_t editing : {0, 1}) {
            SCOPED_TRACE(std::to_string(locked) + " " + std::to_string(editing));
            ObjectHandle field = NewField("hello", locked);
            gSelectedPart = U(field);
            gPointPart = 1;
            gEditMode = editing;
            gTextMouseDowns = 0;
            Click(field, kInText);
            const std::vector<Message> expected =
                editing != 0 ? std::vector<Message>{} : std::vector<Message>{{"scroll", ""}};
            EXPECT_EQ(gMessages, expected);
            EXPECT_EQ(gTextMouseDowns, 1) << "the bar tracks the click";
            EXPECT_EQ(qrvfld::FieldsOf(U(field))->clickTracking, 0) << "the mouse-up ends the tracking";
        }
    }
}

TEST_F(FieldMouse, AnAltDoubleClickSendsHypertextWithTheSelectionInQuotes) {
    const struct {
        bool locked;
        intptr_t modifiers, count;
        const char* selection;
        std::vector<Message> expected;
    } rows[] = {
        {false, kAlt, 2, "two words", {{"hypertext", "\"two words\"\r"}}},
        {false, 0, 2, "two words", {}},
        {false, kAlt, 1, "two words", {}},
        {false, kAlt, 2, "", {}},
        {true, kAlt, 2, "two words",
         {{"doubleclick", "\"hello\",1\r"}, {"hypertext", "\"two words\"\r"}, {"mouseup", "\"hello\",1\r"}}},
        {true, 0, 2, "two words", {{"doubleclick", "\"hello\",1\r"}, {"mouseup", "\"hello\",1\r"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.locked) + " " + std::to_string(row.modifiers) + " " +
                     std::to_string(row.count) + " " + row.selection);
        ObjectHandle field = NewField("hello two words", row.locked);
        gSelectedPart = U(field);
        gCharIndex = 2;
        gSelectedText = row.selection;
        Click(field, kInText, row.modifiers, row.count);
        EXPECT_EQ(gMessages, row.expected);
    }
}

TEST_F(FieldMouse, ADisabledFieldSendsNothingAndShowsNoLabelPointer) {
    ObjectHandle field = NewField("hello", true, qrvfld::kOptionShowName | qrvfld::kOptionDisabled);
    gCharIndex = 2;
    Click(field, kInLabel);
    Click(field, kInText);
    EXPECT_TRUE(gMessages.empty());
    const int16_t label[2] = {kInLabel, 100};
    EXPECT_EQ(::Send(field, msgAdjustCursor, label), 0);
    EXPECT_TRUE(gCursors.empty());
}

TEST_F(FieldMouse, ThePointerIsTheLabelCursorOverTheLabelAndTheArrowInEditMode) {
    ObjectHandle field = NewField("hello", false, qrvfld::kOptionShowName);
    const int16_t label[2] = {kInLabel, 100};
    EXPECT_EQ(::Send(field, msgAdjustCursor, label), 1);
    EXPECT_EQ(gCursors, (std::vector<intptr_t>{1201}));
    gCursors.clear();
    gEditMode = 1;
    const int16_t text[2] = {kInText, 100};
    EXPECT_EQ(::Send(field, msgAdjustCursor, text), 1);
    EXPECT_EQ(gCursors, (std::vector<intptr_t>{0}));
}

}  // namespace

namespace {

TEST_F(FieldMouse, AClickInTheSelectedFieldTakesTheFoundHighlightAway) {
    ObjectHandle field = NewField("hello world", false);
    ASSERT_EQ(::Send(field, msgHiliteChunk, 0, 0, 6, 11), 1);
    ASSERT_EQ(qrvfld::FieldsOf(U(field))->chunkHilited, 1);
    // Not the card's selected part: the click leaves it.
    Click(field, kInText);
    EXPECT_EQ(qrvfld::FieldsOf(U(field))->chunkHilited, 1);
    gSelectedPart = U(field);
    Click(field, kInText);
    EXPECT_EQ(qrvfld::FieldsOf(U(field))->chunkHilited, 0);
    const auto* text = StyledFieldOf(reinterpret_cast<ObjectHandle>(qrvfld::FieldsOf(U(field))->textObject));
    EXPECT_EQ(text->highlightMode, 0);
}

}  // namespace
