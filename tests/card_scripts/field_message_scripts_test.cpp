// tests/card_scripts/field_message_scripts_test.cpp: the shipped field
// library's script messages reach real handlers with their parameters as
// the script sees them: the typed character of "keypressed" and the clicked
// word of a locked field's "mouseup".
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "core/memory/failure.h"
#include "core/selectors.h"
#include "stack/stack.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Card 2001: field 1 "F1" open to typing, field 2 "F2" locked.
class FieldMessageScripts : public CardScripts {
protected:
    // F1 starts with no text, which lets a test show that a typed key was not inserted. The rects
    // read top, left, bottom, right, so F2 covers 100 to 150 down and 10 to 200 across.
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object +TXT 1\n    name \"F1\"\n    rect 10 10 60 200\n  end\n"
               "  object +TXT 2\n    name \"F2\"\n    rect 100 10 150 200\n    text \"greetings world\"\n"
               "    property locktext true\n  end\n"
               "card 2002 background 1001\n";
    }
    // The +TXT objects in the description are made by this library.
    std::vector<std::string> MoreLibraries() const override { return {"QRVFLD_P.KBX"}; }
    void SetUp() override {
        CardScripts::SetUp();
        Run("put the short name of me into x");  // settles the card
    }
    // The card's handler keeps what it was given in the global "heard".
    static void Listen(const std::string& message) {
        // The answer has the form first|second|third|count. The count tells a parameter that is
        // missing from one that is empty: "greetings|1||2" had two parameters, not three. The
        // handler does not pass the message on.
        const std::string handler = "on " + message +
                                    "\rglobal heard\rput param(1) & \"|\" & param(2) & \"|\" & param(3) & \"|\" & "
                                    "the paramcount into heard\rend " +
                                    message + "\r";
        // Emptying the global in the same run means that a message which never arrives reads as ""
        // and not as the previous answer. An assertion that fails here leaves only this helper,
        // not the calling test.
        ASSERT_EQ(RunCardScript(handler, "global heard\rput empty into heard"), "");
    }
    static std::string Heard() { return Run("global heard\rreturn heard"); }
    // Callers check for null before they send to the field.
    static ObjectHandle Field(int32_t number) { return GetCardPart(Card(), number); }
};

TEST_F(FieldMessageScripts, KeypressedGivesTheTypedCharacterAsItsFirstParameter) {
    struct Row {
        const char* typed;
        const char* heard;
    };
    // A character of two bytes must arrive whole as one parameter. The quote and the comma would
    // upset the count if the parameters were joined into script text and parsed again.
    const Row rows[] = {
        {"a", "a|1|0|3"},
        {"\x88\xa4", "\x88\xa4|1|0|3"},
        {"\"", "\"|1|0|3"},
        {",", ",|1|0|3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Listen("keypressed");
        ObjectHandle field = Field(1);
        ASSERT_NE(field, nullptr);
        const std::string typed = row.typed;
        // One entry for each byte of the longest row, which has two; all are zero, so no modifier
        // is held.
        const uint16_t modifiers[2] = {0, 0};
        const uint8_t codes[2] = {0, 0};
        // RunProtected gives 0 when the body ends without a failure, so an error raised inside the
        // Send shows up here as a failed check.
        EXPECT_EQ(RunProtected([&] {
                      Send(field, msgKeyString, reinterpret_cast<intptr_t>(typed.data()),
                           reinterpret_cast<intptr_t>(modifiers), reinterpret_cast<intptr_t>(codes),
                           static_cast<intptr_t>(typed.size()));
                  }),
                  0);
        EXPECT_EQ(Heard(), row.heard);
        // The handler keeps the message, so the field never inserts the character. It also stays
        // empty for the next row.
        EXPECT_EQ(Run("return field 1"), "") << "the handler took the key";
    }
}

TEST_F(FieldMessageScripts, ASingleKeyIsHeardAsTheSameCharacter) {
    Listen("keypressed");
    ObjectHandle field = Field(1);
    ASSERT_NE(field, nullptr);
    // Here the character is passed by value and not as a pointer to bytes with a length; the
    // handler must not notice the difference.
    EXPECT_EQ(RunProtected([&] { Send(field, msgKey, 'z', 0, 0); }), 0);
    EXPECT_EQ(Heard(), "z|1|0|3");
}

TEST_F(FieldMessageScripts, ALockedFieldsMouseupGivesTheClickedWordAndItsNumber) {
    Listen("mouseup");
    ObjectHandle field = Field(2);
    ASSERT_NE(field, nullptr);
    // Four units in from the top left corner of F2's rect, which starts at 100, 10.
    const int16_t point[2] = {104, 14};  // v, h: on "greetings"
    EXPECT_EQ(RunProtected([&] { Send(field, msgMouseUp, reinterpret_cast<intptr_t>(point), 0, 0); }), 0);
    // The word comes first, then its number in the text, and the count of 2 shows there is no
    // third parameter.
    EXPECT_EQ(Heard(), "greetings|1||2");
}

TEST_F(FieldMessageScripts, AnArrowKeyInAFieldIsHeardByTheCardsArrowkeyHandler) {
    // The arrows must still reach the card's handler while this property is true.
    ASSERT_EQ(Run("set the textarrows to true"), "");
    struct Row {
        intptr_t key;
        const char* heard;
    };
    // Each key code arrives as the name of its direction, in a single parameter: 28 is heard as
    // "left||1".
    const Row rows[] = {{28, "left||1"}, {29, "right||1"}, {30, "up||1"}, {31, "down||1"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.heard);
        // The handler is set again for each row because that run also empties the global, so one
        // direction cannot stand in for the next.
        ASSERT_EQ(RunCardScript("on arrowkey which\rglobal heard\rput which & \"|\" & param(2) & \"|\" & the "
                                "paramcount into heard\rend arrowkey\r",
                                "global heard\rput empty into heard"),
                  "");
        ObjectHandle field = Field(1);
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(RunProtected([&] { Send(field, msgControlKey, row.key, 0, 0); }), 0);
        EXPECT_EQ(Heard(), row.heard);
    }
}

}  // namespace
