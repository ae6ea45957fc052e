// tests/e2e/script_answers_stack_test.cpp: what scripts answer, run by
// qrvscript --stack in the whole player on a stack built here: numbers as
// their text reads them and as the number format shows them, and parts
// found by names longer than a go destination keeps.
#include <string>

#include "tests/e2e/stack_harness_fixture.h"

namespace {

const std::string kLongCard(100, 'q');
const std::string kCardOf64 = std::string(63, 'r') + "s";
// The first 63 characters of this background's name are those of no other.
const std::string kLongBackground = std::string(63, 'b') + "ackground";

std::string Description() {
    return "stack\n"
           "  script <<END\n"
           "on quarter\n"
           "  return 1/4\n"
           "end quarter\n"
           "END\n"
           "background 1001\n"
           "  name \"Plain\"\n"
           "card 2001 background 1001\n"
           "  name \"First\"\n"
           "  object +TXT 1\n"
           "    rect 10 10 60 300\n"
           "  end\n"
           "card 2002 background 1001\n"
           "  name \"" +
           kCardOf64 +
           "\"\n"
           "card 2003 background 1001\n"
           "  name \"" +
           kLongCard +
           "\"\n"
           "background 1002\n"
           "  name \"" +
           kLongBackground +
           "\"\n"
           "card 2004 background 1002\n"
           "  name \"Last\"\n";
}

class ScriptAnswers : public StackHarness {
protected:
    void SetUp() override {
        StackHarness::SetUp();
        stack_ = BuildStack(Description());
    }
    std::string Answer(const std::string& text) { return Run(stack_, text); }
    std::filesystem::path stack_;
};

TEST_F(ScriptAnswers, DecimalLiteralsAreTheNearestDoubleToTheirText) {
    // A literal and the same digits as a text are one double, and sums of
    // literals compare as sums of doubles do.
    struct Row {
        const char* expression;
        const char* answer;
    };
    const Row rows[] = {
        {"0.3 = \"0.3\"", "true"},
        {"0.1 + 0.2 = 0.3", "false"},
        {"0.1 + 0.2 = \"0.30000000000000004\"", "true"},
        {"0.7 + 0.1 = 0.8", "false"},
        {"0.5 + 0.25 = 0.75", "true"},
        {"1.1 * 3 = \"3.3000000000000003\"", "true"},
        // Digits past an integer's are a real, read the same way.
        {"123456789012345678901 = \"123456789012345678901\"", "true"},
        {"9007199254740993 = \"9007199254740993\"", "true"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(Answer(std::string("return ") + row.expression), std::string(row.answer) + "\n");
    }
}

TEST_F(ScriptAnswers, AReturnedNumberBecomesTheResultByTheNumberFormat) {
    struct Row {
        const char* text;
        const char* result;
    };
    const Row rows[] = {
        {"return 1/4", "0.25"},
        {"return 2^3^2", "64"},
        {"return 7/2", "3.5"},
        {"return 2/3", "0.666667"},
        {"set the numberformat to \"0.00\"\rreturn 1/3", "0.33"},
        {"set the numberformat to \"00.##\"\rreturn 5/4", "01.25"},
        // The result another message handler leaves reads the same.
        {"quarter\rreturn the result", "0.25"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Answer(row.text), std::string(row.result) + "\n");
    }
}

TEST_F(ScriptAnswers, CardsAndBackgroundsWithLongNamesAreFoundByName) {
    // None of them is open when it is asked for: each is read from the file.
    struct Row {
        std::string text;
        std::string answer;
    };
    const Row rows[] = {
        {"go card \"" + kLongCard + "\"\rreturn the id of this card", "card id 2003"},
        {"go card \"" + kCardOf64 + "\"\rreturn the id of this card", "card id 2002"},
        {"return the id of card \"" + kLongCard + "\"", "card id 2003"},
        {"return the short name of card 1 of bkgnd \"" + kLongBackground + "\"", "Last"},
        {"return exists(card \"" + kLongCard + "\") && exists(card \"" + std::string(62, 'q') + "z" + kLongCard + "\")",
         "true false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text.substr(0, 60));
        EXPECT_EQ(Answer(row.text), row.answer + "\n");
    }
    // A name the player itself gave is found again once the card is closed.
    const std::string renamed(80, 'n');
    EXPECT_EQ(Answer("set the name of card \"Last\" to \"" + renamed + "\"\rgo card \"First\"\rgo card \"" + renamed +
                     "\"\rreturn the id of this card"),
              "card id 2004\n");
}

}  // namespace

TEST_F(ScriptAnswers, TheSelectedChunkCountsCharactersAsChunkExpressionsDo) {
    // A double-byte character is one character, before and inside the
    // selection, and the chunk the selectedchunk names reads back the
    // selection.
    struct Row {
        const char* text;
        const char* select;
        const char* answer;
    };
    const Row rows[] = {
        {"abcdef", "char 3 to 4", "char 3 to 4 of card field 1|cd|cd"},
        {"abあいc", "char 3 to 4", "char 3 to 4 of card field 1|あい|あい"},
        {"あいうえお", "char 2 to 5", "char 2 to 5 of card field 1|いうえお|いうえお"},
        {"aあb", "char 3 to 3", "char 3 to 3 of card field 1|b|b"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(Answer(std::string("go card \"First\"\rput \"") + row.text + "\" into card field 1\rselect " +
                         row.select + " of card field 1\rget the selectedchunk\r" +
                         "return it & \"|\" & the selection & \"|\" & value(it)"),
                  std::string(row.answer) + "\n");
    }
}
