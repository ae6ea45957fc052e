// tests/plugins/field_keys_test.cpp: the shipped field library's keys and
// focus: "openfield" and "closefield", "keypressed" before typing, the
// messages of Return, Enter and the delete keys, Tab moving the focus, and
// the editing queries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/objects/highlight_owner.h"
#include "tests/plugins/field_fixture.h"

namespace {

using namespace field_test;

// Sends key and focus messages to fields and checks the script messages, the text and the
// selection that follow. The fields belong to a card object whose methods answer from globals or
// note their arguments in them, and the root object answers as the application. Script messages
// end in NoteScriptMessage, which appends them to gMessages and answers 1 for the names in
// gHandled, as a script handler would. The globals outlive a test, so SetUp resets them, and a
// test with several rows clears what the rows would otherwise share.
constexpr uint32_t kCardClass = FourCharCode("TFKC");
constexpr intptr_t kShift = 0x200;

// The card: edit mode and the selected part.
intptr_t gEditMode = 0;
intptr_t gSelectedPart = 0;
QRV_METHOD(CardEditMode) { return gEditMode; }
QRV_METHOD(CardSelectedPart) { return gSelectedPart; }
QRV_METHOD(CardStyle) { return 0; }
intptr_t gNextTabPart = 0;
std::vector<intptr_t> gTabAsks;  // the shift flags
QRV_METHOD(CardNextTabPart) {
    gTabAsks.push_back(a2);
    return gNextTabPart;
}
std::vector<intptr_t> gSelections;
// Only notes the part. gSelectedPart stays as it was, so a test decides by itself which field the
// card calls selected.
QRV_METHOD(CardSetSelectedPart) {
    gSelections.push_back(a1);
    return a1;
}
QRV_METHOD(CardSetHilitedChunk) { return 0; }
intptr_t gAlwaysClose = 0;
QRV_METHOD(AppAlwaysClose) { return gAlwaysClose; }
intptr_t gUserLevel = 5;
QRV_METHOD(AppUserLevel) { return gUserLevel; }

class FieldKeys : public FieldHost {
protected:
    void SetUp() override {
        FieldHost::SetUp();
        ASSERT_EQ(InitHighlightOwner(), 0);  // typing keeps its undo state there
        ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 4, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetEditMode, CardEditMode);
        AddMethod(card, msgGetSelectedPart, CardSelectedPart);
        AddMethod(card, msgGetStyle, CardStyle);
        AddMethod(card, msgGetNextTabPart, CardNextTabPart);
        AddMethod(card, msgSetSelectedPart, CardSetSelectedPart);
        AddMethod(card, msgSetHilitedChunk, CardSetHilitedChunk);
        // The root object is made the application below, so the application's answers are added to
        // the root class.
        AddMethod(LookUpClass(kRootClassCode), msgGetAlwaysClose, AppAlwaysClose);
        card_ = Keep(NewObject(kCardClass));
        ASSERT_NE(card_, nullptr);
        AddMethod(LookUpClass(kRootClassCode), msgGetUserLevel, AppUserLevel);
        SetApplicationObject(RootObject());
        InstallField();
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        gMessages.clear();
        gEditMode = 0;
        gSelectedPart = 0;
        gUserLevel = 5;
        gNextTabPart = 0;
        gTabAsks.clear();
        gSelections.clear();
        gAlwaysClose = 0;
    }
    void TearDown() override {
        // The fields go first, while the highlight owner still exists. The base calls
        // DisposeFields again, which then finds no fields left.
        DisposeFields();
        ClearHighlightOwner();
        FieldHost::TearDown();
    }

    ObjectHandle NewField(const std::string& text, bool locked, uint8_t options = 0) {
        return MakeTextField(card_, text, locked, options);
    }
    // Inside a failure frame, as the player's event loop sends keys.
    static intptr_t Protected(ObjectHandle field, Selector selector, intptr_t a1, intptr_t a2 = 0, intptr_t a3 = 0,
                              intptr_t a4 = 0) {
        intptr_t answer = 0;
        // The expected 0 means that nothing failed inside the frame; after a failure the answer
        // would stay 0.
        EXPECT_EQ(RunProtected([&] { answer = ::Send(field, selector, a1, a2, a3, a4); }), 0);
        return answer;
    }
    ObjectHandle card_ = nullptr;
};

TEST_F(FieldKeys, OpeningSendsOpenfieldAndClosingSendsClosefieldOnlyAfterAChangeOrWithAlwaysclose) {
    const struct {
        bool typed;
        intptr_t alwaysClose;
        std::vector<Message> expected;
    } rows[] = {
        {false, 0, {{"openfield", ""}}},
        {true, 0, {{"openfield", ""}, {"closefield", ""}}},
        {false, 1, {{"openfield", ""}, {"closefield", ""}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.typed) + " " + std::to_string(row.alwaysClose));
        ObjectHandle field = NewField("abc", false);
        gAlwaysClose = row.alwaysClose;
        // Despite the message's name, 1 opens the field for editing and 0 closes it.
        EXPECT_EQ(Protected(field, msgEndEditing, 1), 1);
        if (row.typed) Protected(field, msgKey, 'x', 0, 0);
        // The typed row also sends a keypressed, which is not the subject here; the remaining
        // messages keep their order.
        std::erase_if(gMessages, [](const Message& m) { return m.name == "keypressed"; });
        EXPECT_EQ(Protected(field, msgEndEditing, 0), 1);
        EXPECT_EQ(gMessages, row.expected);
    }
}

TEST_F(FieldKeys, KeypressedCarriesTheCharacterAndTheSelectionAndAHandlerStopsTheTyping) {
    for (bool handled : {false, true}) {
        SCOPED_TRACE(handled);
        ObjectHandle field = NewField("abcd", false);
        ::Send(field, msgSetSelection, 4, 4);
        if (handled) gHandled = {"keypressed"};
        Protected(field, msgKey, 'a', 0, 0);
        // The selection is given as first and last character, counted from 1. The caret at 4, 4
        // becomes 5,4: start plus one, then the end unchanged, so an empty selection has its first
        // above its last.
        EXPECT_EQ(gMessages, (std::vector<Message>{{"keypressed", "\"a\",5,4\r"}}));
        EXPECT_EQ(FieldText(field), handled ? "abcd" : "abcda");
    }
    // A locked field types nothing.
    ObjectHandle locked = NewField("abcd", true);
    ::Send(locked, msgSetSelection, 4, 4);
    Protected(locked, msgKey, 'a', 0, 0);
    EXPECT_EQ(FieldText(locked), "abcd");
}

TEST_F(FieldKeys, ATypedCharacterArrivesWholeInOneKeypressed) {
    const std::string kanji = "\x88\xa4";  // one two-byte character
    const struct {
        std::string typed;
        // Positions count bytes, not characters. After the two-byte character the caret is at 2,
        // so the b that follows reports 3,2.
        std::vector<Message> expected;
        std::string text;
    } rows[] = {
        {kanji, {{"keypressed", "\"" + kanji + "\",1,0\r"}}, kanji},
        {kanji + "b", {{"keypressed", "\"" + kanji + "\",1,0\r"}, {"keypressed", "\"b\",3,2\r"}}, kanji + "b"},
        // A quote inside quotes would end the literal: the script gets its name.
        {"\"", {{"keypressed", "quote,1,0\r"}}, "\""},
        // A lone first byte at the end of the run is typed as it is.
        {"\x88", {{"keypressed", "\"\x88\",1,0\r"}}, "\x88"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        ObjectHandle field = NewField("", false);
        ::Send(field, msgSetSelection, 0, 0);
        // The message takes one modifier and one key code for each byte, not each character, so
        // both arrays are as long as the typed bytes.
        const std::vector<uint16_t> modifiers(row.typed.size(), 0);
        const std::vector<uint8_t> codes(row.typed.size(), 0);
        Protected(field, msgKeyString, U(row.typed.data()), U(modifiers.data()), U(codes.data()),
                  static_cast<intptr_t>(row.typed.size()));
        EXPECT_EQ(gMessages, row.expected);
        EXPECT_EQ(FieldText(field), row.text);
    }
}

// With the caret between b and c, Return inserts a carriage return there, the delete key removes
// b, and Enter leaves the text alone and selects part 0. A handler that takes the message prevents
// all three.
TEST_F(FieldKeys, ReturnEnterAndTheDeleteKeysSendTheirMessagesBeforeEditing) {
    const struct {
        intptr_t key;
        const char* message;
        const char* unhandled;  // the text when no handler takes the message
        bool closes;  // the card's selected part is cleared
    } rows[] = {
        {13, "returninfield", "ab\rcd", false},
        {8, "deletekey", "acd", false},
        {3, "enterinfield", "abcd", true},
    };
    for (const auto& row : rows) {
        for (bool handled : {false, true}) {
            SCOPED_TRACE(std::string(row.message) + (handled ? " handled" : ""));
            ObjectHandle field = NewField("abcd", false);
            ::Send(field, msgSetSelection, 2, 2);
            // MakeTextField empties gMessages only, so selections and handlers from the previous
            // pass are cleared by hand.
            gSelections.clear();
            gHandled.clear();
            if (handled) gHandled = {row.message};
            Protected(field, msgControlKey, row.key, 0, 0);
            EXPECT_EQ(gMessages, (std::vector<Message>{{row.message, ""}}));
            EXPECT_EQ(FieldText(field), handled ? "abcd" : row.unhandled);
            EXPECT_EQ(gSelections, (row.closes && !handled ? std::vector<intptr_t>{0} : std::vector<intptr_t>{}));
        }
    }
}

TEST_F(FieldKeys, TabMovesTheFocusToTheNextFieldAndShiftTabAsksForThePreviousOne) {
    ObjectHandle field = NewField("abcd", false);
    ObjectHandle next = NewField("efgh", false);
    gSelectedPart = U(field);
    gNextTabPart = U(next);
    Protected(field, msgControlKey, 9, 0, 0);
    // The field is still the selected part, since the card only noted the first move. The shift
    // bit reaches the card as 1, and the answer is again next because gNextTabPart has not
    // changed.
    Protected(field, msgControlKey, 9, kShift, 0);
    EXPECT_EQ(gTabAsks, (std::vector<intptr_t>{0, 1}));
    EXPECT_EQ(gSelections, (std::vector<intptr_t>{U(next), U(next)}));
    int32_t start = -1;
    int32_t end = -1;
    ::Send(TextObject(next), msgGetSelection, &start, &end);
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 4) << "the whole text is selected";
    EXPECT_EQ(FieldText(field), "abcd") << "no tab typed";
    // The only field that takes the focus closes and opens again.
    gMessages.clear();
    gSelections.clear();
    // When the card names the same field as the next one, no new part is selected, and the
    // messages alone show the closing and reopening.
    gNextTabPart = U(field);
    Protected(field, msgControlKey, 9, 0, 0);
    EXPECT_EQ(gMessages, (std::vector<Message>{{"closefield", ""}, {"openfield", ""}}));
    EXPECT_TRUE(gSelections.empty());
}

TEST_F(FieldKeys, TheEditingQueriesFollowLockDisableEditModeAndUserLevel) {
    const struct {
        bool locked;
        uint8_t options;
        intptr_t editMode, userLevel;
        // In these rows edit mode alone decides canEdit, and it makes even a locked field editable
        // while no field takes typing. Outside edit mode a lock, the disabled option or user level
        // 1 is each enough to turn the first three answers to 0.
        intptr_t editable, takesTyping, tabFocus, canEdit;
    } rows[] = {
        {false, 0, 0, 5, 1, 1, 1, 1},
        {true, 0, 0, 5, 0, 0, 0, 1},
        {false, qrvfld::kOptionDisabled, 0, 5, 0, 0, 0, 1},
        {false, 0, 0, 1, 0, 0, 0, 1},
        {true, 0, 1, 5, 1, 0, 0, 0},
        {false, 0, 1, 5, 1, 0, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.locked) + " " + std::to_string(row.options) + " " +
                     std::to_string(row.editMode) + " " + std::to_string(row.userLevel));
        ObjectHandle field = NewField("abcd", row.locked, row.options);
        gEditMode = row.editMode;
        gUserLevel = row.userLevel;
        EXPECT_EQ(::Send(field, msgIsEditable), row.editable);
        EXPECT_EQ(::Send(field, msgTakesTyping), row.takesTyping);
        EXPECT_EQ(::Send(field, msgAcceptsTabFocus), row.tabFocus);
        EXPECT_EQ(::Send(field, msgCanEditText), row.canEdit);
        // The field names itself as the delete target exactly when it takes typing.
        EXPECT_EQ(::Send(field, msgGetDeleteTarget) == U(field), row.takesTyping != 0);
        // Put back so that the next row's field is again made under a browsing card and at full
        // user level.
        gEditMode = 0;
        gUserLevel = 5;
    }
}

}  // namespace
