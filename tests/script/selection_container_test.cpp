// tests/script/selection_container_test.cpp: putting into the selection
// hands the value to the current card's selected part, in the card world.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/selectors.h"
#include "script/script.h"
#include "stack/parts.h"
#include "tests/script/card_world_fixture.h"

namespace {

// Runs put and return statements on the selection in the card world and checks what the selected
// part receives. SetUp replaces the put method of two classes: the button's logs its arguments
// through gPuts, the sound's refuses. The tests choose a part with SetSelection, run a script and
// compare its result with puts_. A field class made in the last test supplies the selected text
// for reading.
std::vector<std::string>* gPuts = nullptr;

// (put mode, chunks, value).
QRV_METHOD(RecordPutContents) {
    PascalString text;
    // Starts as an empty string, so the log line is well formed even if the conversion writes
    // nothing.
    text[0] = 0;
    GetValuePascalText(reinterpret_cast<ScriptValue*>(a3), text);
    gPuts->push_back("mode " + std::to_string(a1) + (a2 != 0 ? " chunks " : " whole ") +
                     std::string(reinterpret_cast<const char*>(text + 1), text[0]));
    return 1;
}
// Answering 0 tells the sender that the part did not take the value; the script then stops with
// error 8.
QRV_METHOD(RefusePutContents) { return 0; }
QRV_METHOD(FieldSelectedText) {
    const char kSelected[] = "one two";
    Handle text = reinterpret_cast<Handle>(a1);
    // The caller owns the handle and the method only fills it. The size is 7, not 8, because the
    // text in a handle carries no closing zero.
    ResizeHandle(text, 7);
    std::memcpy(HandleData(text), kSelected, 7);
    return 1;
}

class SelectionContainer : public CardWorld {
protected:
    void SetUp() override {
        CardWorld::SetUp();
        gPuts = &puts_;
        ClassRecord* button = HeaderOf(Button(0))->classRecord;
        ClassRecord* sound = HeaderOf(Sound())->classRecord;
        // The flag and the methods sit in the class record, so they hold for every object of the
        // class, not just the one used to find it.
        PartClassDataOf(button)->noTextContents = 0;
        PartClassDataOf(sound)->noTextContents = 0;
        AddMethod(button, msgPutContents, RecordPutContents);
        AddMethod(sound, msgPutContents, RefusePutContents);
    }
    void TearDown() override {
        // Empties the selection while the selected part still exists; the base TearDown comes
        // last.
        SetSelection(nullptr, false);
        gPuts = nullptr;
        CardWorld::TearDown();
    }
    std::vector<std::string> puts_;
};

using Strings = std::vector<std::string>;

TEST_F(SelectionContainer, TheSelectedPartTakesWhatIsPutIntoTheSelectionWithItsModeAndChunks) {
    SetSelection(Button(1), false);
    // The first number is the put mode: into is 0, after 1 and before 2. A chunk of the selection
    // arrives as a list beside the value, and the number 12 is logged as text.
    const struct {
        const char* body;
        const char* put;
    } rows[] = {
        {"put \"abc\" into the selection", "mode 0 whole abc"},
        {"put \"x\" after selection", "mode 1 whole x"},
        {"put 12 before the selection", "mode 2 whole 12"},
        {"put \"w\" into word 2 of the selection", "mode 0 chunks w"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        puts_.clear();
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(puts_, Strings{row.put});
    }
}

TEST_F(SelectionContainer, NoSelectionAPartWithoutTextAndARefusalAreErrors) {
    EXPECT_EQ(Run("put 1 into the selection"), "error 88");
    SetSelection(Sound(), false);
    EXPECT_EQ(Run("put 1 into the selection"), "error 8") << "the part refused it";
    // With the flag set the error is 41 instead of 8, so the class is ruled out before the part's
    // refusal counts.
    PartClassDataOf(HeaderOf(Sound())->classRecord)->noTextContents = 1;
    EXPECT_EQ(Run("put 1 into the selection"), "error 41");
    EXPECT_TRUE(puts_.empty());
}

TEST_F(SelectionContainer, TheSelectionReadsAsTheSelectedTextOfASelectedFieldOnly) {
    EXPECT_EQ(Run("return the selection"), "");
    ClassRecord* like = LookUpClass(kCardObjectClassCode);
    ASSERT_NE(like, nullptr);
    ClassRecord* field = CreateClass(kFieldClassCode, kCardObjectClassCode, like->recordSize, 2, like->instanceSize);
    ASSERT_NE(field, nullptr);
    AddMethod(field, msgGetSelectedText, FieldSelectedText);
    ObjectHandle selected = NewObject(kFieldClassCode);
    ASSERT_NE(selected, nullptr);
    SetSelection(selected, false);
    EXPECT_EQ(Run("return the selection"), "one two");
    // The chunk is cut from the text the field supplied.
    EXPECT_EQ(Run("return word 2 of the selection"), "two");
    EXPECT_EQ(Run("get the selection\rreturn the length of it"), "7");
    // A part that is no field has no selected text.
    SetSelection(Button(0), false);
    EXPECT_EQ(Run("return the selection"), "");
    // Deselects before the field is disposed, so no selection can refer to it.
    SetSelection(nullptr, false);
    Send(selected, msgDispose);
}

}  // namespace
