// tests/script/expressions/expressions_test.cpp: expressions evaluated from script
// text: precedence and grouping, every operator on its value types, the
// errors they raise, literals, lists, and nesting deeper than the
// evaluator allows.
#include <gtest/gtest.h>

#include <string>

#include "core/memory/failure.h"
#include "script/script.h"
#include "tests/script/script_fixture.h"

namespace {

// What an evaluation left: the error raised, or the value's type and text.
struct Outcome {
    // Zero means the evaluation finished and the fields below are filled; otherwise they keep
    // these defaults.
    int16_t error = 0;
    uint32_t type = kValueEmpty;
    std::string text;
};

class Expressions : public ScriptContext {
protected:
    // Runs one line of script text as a single expression. The carriage return ends the line for
    // the scanner, and the protected call turns a raised error into its number. The type is read
    // from the accumulator itself, while the text comes from a copy, so the conversion to text
    // does not work on the accumulator.
    Outcome Evaluate(const std::string& source) {
        Scan(source + "\r");
        Outcome outcome;
        outcome.error = RunProtected([] { EvaluateExpression(); });
        if (outcome.error != 0) {
            // The rows of a table share one fixture, so what a failed evaluation may have left is
            // cleared here, before the next source is scanned.
            ResetEvaluatorStorage();
            return outcome;
        }
        outcome.type = GetAccumulatorValue()->type;
        PascalString text;
        ScriptValue copy;
        InitValue(&copy);
        CopyValue(GetAccumulatorValue(), &copy, false);
        ValueToPascalLimited(&copy, text, 255);
        DisposeValue(&copy);
        // Byte 0 of a Pascal string is its length and the characters start at byte 1, which is
        // also why the conversion above is limited to 255 characters.
        outcome.text.assign(reinterpret_cast<const char*>(text + 1), text[0]);
        return outcome;
    }
};

// One source line and what it must give. When the error is not 0, the type and text are fillers
// and are not compared.
struct Row {
    const char* source;
    // The same fault must give the same number whatever the operator: 1 / 0, 1 mod 0 and 1 div 0
    // expect 43, and "x" + 1 and a minus before "x" expect 9.
    int16_t error;
    // The type is checked beside the text because the text can hide it: 2 ^ 3 ^ 2 prints "64"
    // without a point and is still a real. 7 / 2 is the real 3.5, while 7 div 2 is the integer 3.
    // 65536 * 65536 is 4294967296, too large for 32 bits, so it turns into a real instead of
    // wrapping.
    uint32_t type;
    const char* text;
};

// Marks rows whose type is not compared; their text still is.
constexpr uint32_t kAny = 99;

const Row kRows[] = {
    // Precedence and grouping from the left.
    {"2 + 3 * 4", 0, kValueInteger, "14"},
    {"(2 + 3) * 4", 0, kValueInteger, "20"},
    {"2 ^ 3 ^ 2", 0, kValueReal, "64"},
    {"10 - 4 - 3", 0, kValueInteger, "3"},
    {"-2 ^ 2", 0, kValueReal, "4"},
    {"2 * -3", 0, kValueInteger, "-6"},
    {"1 + 2 = 3", 0, kValueBoolean, "true"},
    {"not 1 = 2", 10, 0, ""},
    {"not true = false", 0, kValueBoolean, "true"},
    {"1 = 1 is in \"true\"", 0, kValueBoolean, "true"},
    // Integers and reals.
    {"2147483647 + 1", 0, kValueReal, "2147483648"},
    {"2147483639 - 1", 0, kValueInteger, "2147483638"},
    {"2147483639", 0, kValueInteger, "2147483639"},
    {"2147483647", 0, kValueReal, "2147483647"},
    {"65536 * 65536", 0, kValueReal, "4294967296"},
    {"46340 * 46340", 0, kValueInteger, "2147395600"},
    {"7 / 2", 0, kValueReal, "3.5"},
    {"7 div 2", 0, kValueInteger, "3"},
    {"-7 div 2", 0, kValueInteger, "-3"},
    {"-7 mod 2", 0, kValueInteger, "-1"},
    {"7.5 mod 2", 0, kValueReal, "1.5"},
    {"-7.5 mod 2", 0, kValueReal, "0.5"},
    {"7.5 mod -2", 0, kValueReal, "-0.5"},
    {"7.5 div 2", 0, kValueInteger, "3"},
    {"1 / 0", 43, 0, ""},
    {"1 mod 0", 43, 0, ""},
    {"1 div 0", 43, 0, ""},
    {"1.5 mod 0", 43, 0, ""},
    {"0 / 5", 0, kValueReal, "0"},
    {"9999999999 div 2", 5, 0, ""},
    {"\"x\" + 1", 9, 0, ""},
    {"- \"x\"", 9, 0, ""},
    {"\"3\" * \"4\"", 0, kValueInteger, "12"},
    {"pi > 3.14", 0, kValueBoolean, "true"},
    {".", 9, 0, ""},
    // Ordering: numbers, then texts by the international order.
    {"\"10\" > 9", 0, kValueBoolean, "true"},
    {"\"apple\" < \"Banana\"", 0, kValueBoolean, "true"},
    {"empty < \"a\"", 0, kValueBoolean, "true"},
    // Equality.
    {"\"ABC\" = \"abc\"", 0, kValueBoolean, "true"},
    {"\"5.0\" = 5", 0, kValueBoolean, "true"},
    {"empty = empty", 0, kValueBoolean, "true"},
    {"0 = empty", 0, kValueBoolean, "false"},
    {"\"a \" = \"a\"", 0, kValueBoolean, "false"},
    {"\"a\" <> \"b\"", 0, kValueBoolean, "true"},
    {"5 is not 5", 0, kValueBoolean, "false"},
    {"5 = \"five\"", 0, kValueBoolean, "false"},
    // Concatenation.
    {"\"x\" && \"y\"", 0, kValueText, "x y"},
    {"\"x\" & 1 + 1", 0, kValueText, "x2"},
    // Booleans: both sides always, integers are no booleans.
    {"false and 1", 10, 0, ""},
    {"true or 1", 10, 0, ""},
    {"true and false", 0, kValueBoolean, "false"},
    {"false or true", 0, kValueBoolean, "true"},
    {"true or false and false", 0, kValueBoolean, "true"},
    // Containment.
    {"\"an\" is in \"Banana\"", 0, kValueBoolean, "true"},
    {"\"AN\" is in \"banana\"", 0, kValueBoolean, "true"},
    {"empty is in empty", 0, kValueBoolean, "true"},
    {"\"x\" is not in \"Banana\"", 0, kValueBoolean, "true"},
    {"\"Banana\" contains \"nan\"", 0, kValueBoolean, "true"},
    {"\"bananas\" is in \"banana\"", 0, kValueBoolean, "false"},
    // Within: texts are evaluated as points and rectangles.
    {"\"5,5\" is within \"0,0,10,10\"", 0, kValueBoolean, "true"},
    {"\"1+1,2*3\" is within \"0,0,10,10\"", 0, kValueBoolean, "true"},
    {"\"10,5\" is within \"0,0,10,10\"", 0, kValueBoolean, "false"},
    {"\"20,5\" is not within \"0,0,10,10\"", 0, kValueBoolean, "true"},
    {"5 is within \"0,0,10,10\"", 66, 0, ""},
    {"\"5,5\" is within \"0,0,10\"", 67, 0, ""},
    // Constants and literals.
    {"ten + one", 0, kValueInteger, "11"},
    {"quote", 0, kValueSlice, "\""},
    {"\"ab\\\rcd\"", 0, kValueText, "ab  cd"},
    {"char 2 of \"abc\"", 0, kValueText, "b"},
    {"char 1 + 1 of \"abc\"", 0, kValueText, "b"},
    {"word 2 of \"one two three\" & \"!\"", 0, kValueText, "two!"},
    {"char 2 to 3 of 12345", 0, kValueText, "23"},
    {"char 2 of true", 0, kValueText, "r"},
    {"2 + char 1 of \"54\" * 2", 0, kValueInteger, "12"},
    {"-char 1 of \"54\"", 0, kValueInteger, "-5"},
    {"\"x\" & word 2 of \"a b\" & \"y\"", 0, kValueText, "xby"},
    {"char 1 of char 2 to 3 of \"abcd\"", 0, kValueText, "b"},
    // Missing pieces.
    {"2 +", 6, 0, ""},
    {"(2 + 3", 7, 0, ""},
    {"()", 6, 0, ""},
    {"", 6, 0, ""},
    {"foo(1)", 65, 0, ""},
    // An undefined variable reads as its own name.
    {"Hello", 0, kAny, "Hello"},
    {"the Hello & 1", 0, kAny, "Hello1"},
};

TEST_F(Expressions, RowsGiveTheirValueOrError) {
    for (const Row& row : kRows) {
        const Outcome outcome = Evaluate(row.source);
        EXPECT_EQ(outcome.error, row.error) << row.source;
        // After an error on either side there is no value to compare; the line above has already
        // reported a mismatch of the errors.
        if (row.error != 0 || outcome.error != 0) continue;
        if (row.type != kAny) {
            EXPECT_EQ(outcome.type, row.type) << row.source;
        }
        EXPECT_EQ(outcome.text, row.text) << row.source;
    }
}

TEST_F(Expressions, VariablesHoldValues) {
    ScriptValue value;
    InitValue(&value);
    SetValueInteger(41, &value, false);
    ASSERT_EQ(SetLocalVariable(Pascal("x").bytes, nullptr, kPutInto, &value), kVariablePut);
    EXPECT_EQ(Evaluate("x + 1").text, "42");
    // The text "1,2" serves two readings below: as a point for "is within", and as a list of items
    // whose second is 2.
    SetValuePascalText(Pascal("1,2").bytes, &value, true);
    SetLocalVariable(Pascal("p").bytes, nullptr, kPutInto, &value);
    EXPECT_EQ(Evaluate("p is within \"0,0,5,5\"").text, "true");
    EXPECT_EQ(Evaluate("item 2 of p").text, "2");
    DisposeValue(&value);
}

// The evaluator's storage is not reset between these sources, so the unwinding of the error itself
// has to bring the stack back to its earlier depth.
TEST_F(Expressions, FailureLeavesTheStackAsItWas) {
    const int32_t depth = EvaluatorStackDepth();
    // Each source fails while outer operators still wait for their right side. In the first one, 1
    // + and 2 * are pending when 3 / 0 raises its error.
    for (const char* source : {"1 + 2 * (3 / 0)", "1 + 2 * 3 ^ (1 mod 0)", "1 < 2 + (\"x\" * 2)"}) {
        Scan(std::string(source) + "\r");
        EXPECT_NE(RunProtected([] { EvaluateExpression(); }), 0) << source;
        EXPECT_EQ(EvaluatorStackDepth(), depth) << source;
    }
}

TEST_F(Expressions, ListsKeepOrderAndLeaveATrailingComma) {
    Scan("1, 2 + 1, \"x\"\r");
    ASSERT_EQ(RunProtected([] { EvaluateList(); }), 0);
    ASSERT_EQ(GetAccumulatorValue()->type, kValueList);
    Handle list = GetAccumulatorValue()->list;
    ASSERT_EQ(CountValueListItems(list), 3);
    ScriptValue item;
    // Items are counted from 0, so index 1 is the second one, 2 + 1, already evaluated to the
    // integer 3.
    ASSERT_TRUE(GetValueListItem(list, 1, &item));
    EXPECT_EQ(item.type, kValueInteger);
    EXPECT_EQ(item.integer, 3);
    DisposeValue(&item);

    // Nothing follows the last comma, so no list is made: the accumulator holds the first value,
    // 1, and a comma is left as the current token for the caller to deal with.
    Scan("1, 2,\r");
    ASSERT_EQ(RunProtected([] { EvaluateList(); }), 0);
    EXPECT_EQ(GetAccumulatorValue()->type, kValueInteger);
    EXPECT_EQ(GetAccumulatorValue()->integer, 1);
    EXPECT_EQ(GetTokenType(), kTokenComma);
}

TEST_F(Expressions, DeepNestingIsErrorEightyFiveNotACrash) {
    // Deep enough that an evaluator recursing without a limit could run out of machine stack; the
    // limit has to turn this into an ordinary error.
    std::string deep(15000, '(');
    deep += "1";
    deep += std::string(15000, ')');
    EXPECT_EQ(Evaluate(deep).error, 85);
    EXPECT_EQ(EvaluatorStackDepth(), 0);
    // Nesting within the limit still gives its value, and the count is back.
    std::string fair(50, '(');
    fair += "2 * 3";
    fair += std::string(50, ')');
    const Outcome outcome = Evaluate(fair);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.text, "6");
    std::string derefs;
    // Prefix words nest as brackets do, since the operand of one "deref of" is the next, so they
    // must meet the same limit.
    for (int i = 0; i < 5000; ++i) derefs += "deref of ";
    EXPECT_EQ(Evaluate(derefs + "x").error, 85);
    std::string chunks;
    // The same number of chunk phrases joined by "of" is accepted: such a chain does not use up
    // the nesting limit. Character 1 of "abc" is "a", and taking character 1 again 4999 times
    // leaves it "a".
    for (int i = 0; i < 5000; ++i) chunks += "char (1) of ";
    EXPECT_EQ(Evaluate(chunks + "\"abc\"").text, "a");
    std::string numbers;
    // Here the phrases stand where a number is expected, so each "char" opens another expression
    // inside the one before it, and that does nest.
    for (int i = 0; i < 5000; ++i) numbers += "char ";
    EXPECT_EQ(Evaluate(numbers + "1 of \"abc\"").error, 85);
    // The quoted text is itself evaluated as a point, brackets included: (((((1))))) gives 1, and
    // the point 1,2 lies inside the rectangle.
    std::string points = "\"(((((1))))),2\" is within \"0,0,5,5\"";
    EXPECT_EQ(Evaluate(points).text, "true");
}

// Each "the ... of" tries its operand as several kinds of phrase, which
// once read it again for each kind and took exponential time: now each
// level reads it once and the line ends with its own error; only a depth
// past the evaluator's nesting ends with 85.
TEST_F(Expressions, NestedPhrasesReadTheirOperandOnceAndEndWithTheirOwnError) {
    std::string phrases;
    // Sixteen levels are few enough for the nesting limit, yet two readings of the operand at each
    // level would already make 65536 readings of the innermost one.
    for (int i = 0; i < 16; ++i) phrases += "the nuerm of ";
    EXPECT_EQ(Evaluate(phrases + "x").error, 35);
    EXPECT_EQ(EvaluatorStackDepth(), 0);
    // The count goes on from 16, so the text now holds 3000 phrases in all.
    for (int i = 16; i < 3000; ++i) phrases += "the nuerm of ";
    EXPECT_EQ(Evaluate(phrases + "x").error, 85);
    EXPECT_EQ(EvaluatorStackDepth(), 0);
    // A long line of plain operands stays within what one line may read.
    std::string sum = "0";
    // Twenty thousand additions stand side by side at one level, so the length of a line alone
    // must not raise the nesting error.
    for (int i = 0; i < 20000; ++i) sum += " + 1";
    EXPECT_EQ(Evaluate(sum).text, "20000");
}

}  // namespace
