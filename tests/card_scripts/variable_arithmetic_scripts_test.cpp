// tests/card_scripts/variable_arithmetic_scripts_test.cpp: add and subtract on
// variables and the repeat loop's counter, with all fifteen shipped
// libraries loaded: a number is changed where the variable keeps it, and
// everything else (text, chunks, globals, variables made in the loop, the
// counter changed by the body, "do") reads and writes as it always did.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

struct Row {
    const char* script;
    const char* answer;
};

class VariableArithmeticScripts : public CardScripts {
protected:
    std::vector<std::string> Libraries() const override { return ShippedLibraries(); }

    static void ExpectAnswers(const std::string& handlers, const std::vector<Row>& rows) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.script);
            EXPECT_EQ(RunCardScript(handlers, row.script), row.answer);
        }
    }
};

}  // namespace

TEST_F(VariableArithmeticScripts, AddAndSubtractChangeTheVariableTheyName) {
    ExpectAnswers("", {
        {"put 0 into x\rrepeat with i = 1 to 100\radd i to x\rend repeat\rreturn x", "5050"},
        {"put 10 into x\rrepeat with i = 1 to 4\rsubtract i from x\rend repeat\rreturn x", "0"},
        // Text that reads as a number becomes one.
        {"put \"5\" into x\radd 2 to x\rreturn x", "7"},
        {"put 1.5 into x\rrepeat 3\radd 1 to x\rend repeat\rreturn x", "4.5"},
        {"put 2147483647 into x\radd 1 to x\rreturn x", "2147483648"},
        {"put -2147483647 into x\rsubtract 1 from x\rreturn x", "-2147483648"},
        // A chunk of the variable is changed in its text.
        {"put \"1,2,3\" into x\rrepeat 2\radd 5 to item 2 of x\rend repeat\rreturn x", "1,12,3"},
        // Made by the loop's first run, changed by the others.
        {"repeat with i = 1 to 3\rif i = 1 then put 10 into y\radd i to y\rend repeat\rreturn y", "16"},
        {"put 0 into x\rrepeat with i = 1 to 3\rrepeat with j = 1 to i\radd j to x\rend repeat\rend repeat\r"
         "return x",
         "10"},
        {"put 0 into x\rrepeat with i = 1 to 4\rdo \"add i to x\"\rend repeat\rreturn x", "10"},
        // Names alike in their first letters are each their own variable.
        {"put 1 into abcdefg\rput 2 into abcdefh\radd abcdefg to abcdefh\rreturn abcdefg & \",\" & abcdefh", "1,3"},
        {"put 1 into abcdefgh\rput 20 into abcdefgi\rrepeat with i = 1 to 2\radd abcdefgh to abcdefgi\rend repeat\r"
         "return abcdefgh & \",\" & abcdefgi",
         "1,22"},
        {"put 5 into averyveryverylongname\radd 1 to averyveryverylongname\rput 7 into averyveryverylongnamf\r"
         "return averyveryverylongname & \",\" & averyveryverylongnamf",
         "6,7"},
        // What holds no number is refused and left as it was.
        {"put \"abc\" into x\radd 1 to x", "error 9"},
        {"put empty into x\radd 1 to x", "error 9"},
        {"add 1 to nosuch", "error 9"},
    });
}

TEST_F(VariableArithmeticScripts, AGlobalAndALocalOfOneNameAreChangedApart) {
    const std::string handlers =
        "on startGlobal\rglobal x\rput 0 into x\rend startGlobal\r"
        "on bump\rglobal x\radd 1 to x\rend bump\r"
        "function globalX\rglobal x\rreturn x\rend globalX\r"
        "function globalI\rglobal i\rreturn i\rend globalI\r";
    ExpectAnswers(handlers, {
        {"put 100 into x\rstartGlobal\rrepeat 3\rbump\radd 1 to x\rend repeat\rreturn x & \",\" & globalX()",
         "103,3"},
        {"global x\rput 0 into x\rrepeat with i = 1 to 3\radd i to x\rend repeat\rreturn globalX()", "6"},
        // The loop's counter is the global once declared.
        {"global i\rrepeat with i = 1 to 3\rend repeat\rreturn globalI()", "3"},
    });
}

TEST_F(VariableArithmeticScripts, TheLoopsCounterIsSetAfreshOnEveryRun) {
    ExpectAnswers("", {
        // What the body puts into the counter lasts to the end of its run.
        {"repeat with i = 1 to 3\rput i & \",\" after s\rput 10 into i\rend repeat\rreturn s", "1,2,3,"},
        {"repeat with i = 1 to 2\rput \"a\" into i\rend repeat\rreturn i", "a"},
        {"repeat with i = 3 down to 1\rput i after s\rend repeat\rreturn s & \",\" & i", "321,1"},
        {"put \"old\" into i\rrepeat with i = 2 to 1\rend repeat\rreturn i", "old"},
        // A library's class name makes no counter.
        {"repeat with sound = 1 to 2\rend repeat", "error 90"},
    });
}
