// tests/script/commands/remaining_commands_test.cpp: print, page setup, compact,
// load, unload, edit, reset paint, setrandomseed, call, printtoconsole and
// winhelp run as handler bodies through the script harness, with no stack.
#include <gtest/gtest.h>

#include <string>

#include "core/bytes/pascal_string.h"
#include "core/resources/resources.h"
#include "tests/script/script_fixture.h"
#include "tools/qrvscript/script_harness.h"

namespace {

// Restarting the harness in SetUp gives each test a fresh engine, but several runs inside one test
// share it. State left by one table row can therefore reach the next, so rows must not depend on a
// clean start.
class RemainingCommands : public ::testing::Test {
protected:
    void SetUp() override { qrvscript::RestartHarness(); }
    // Only the last printed line comes back. For a body ending in "return" that line is the
    // returned value, and for a body stopped by an error it is the error line. A row that returns
    // a word such as "printed" thus proves that the commands before it raised nothing. The harness
    // must print at least one line, since back() on an empty list is undefined.
    static std::string Run(const std::string& body) {
        qrvscript::Options options;
        options.text = body;
        return qrvscript::RunScript(options).lines.back();
    }
};

struct Row {
    const char* body;
    const char* printed;
};

// The noun must agree with the count only in one direction: 1 takes "card" or "cards", while 2 and
// "all" with the singular give error 81. After "with", a missing or different word gives error 98.
// Closing a printing job that was never opened is no script error; the message arrives in the
// result and the script runs on.
TEST_F(RemainingCommands, PrintReadsItsCountsCardWordsAndFormfeeds) {
    const Row rows[] = {
        {"print 2 card", "error 81"},
        {"print 1 card\rreturn \"printed\"", "printed"},
        {"print 1 cards\rreturn \"printed\"", "printed"},
        {"print 3 cards with formfeeds\rreturn \"printed\"", "printed"},
        {"print card with formfeed\rreturn \"printed\"", "printed"},
        {"print all cards\rreturn \"printed\"", "printed"},
        {"print all card", "error 81"},
        {"print all cards with paper", "error 98"},
        {"print 2 cards with", "error 98"},
        {"close printing\rreturn the result", "Printing not open"},
        {"close printing\rclose printing\rreturn the result", "Printing not open"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        // The body goes into the trace because the rows share this one line, and a failure would
        // otherwise not tell which script it came from.
        EXPECT_EQ(Run(row.body), row.printed);
    }
}

// Syntax errors stop the script with a number, while load and unload report failure through the
// result. The winhelp rows fix both commas: leaving out either one gives error 25, and the form
// with both is accepted.
TEST_F(RemainingCommands, EachCommandChecksItsWordsAndEmptiesTheResult) {
    const Row rows[] = {
        {"page setdown", "error 13 "},
        {"reset brush", "error 59"},
        {"reset paint\rreturn \"reset\"", "reset"},
        {"edit script", "error 46"},
        {"edit the program of me", "error 52"},
        {"edit the script in me\rreturn \"edited\"", "edited"},
        {"winhelp \"x.hlp\" 1, 2", "error 25"},
        {"winhelp \"x.hlp\", 1 2", "error 25"},
        {"winhelp \"x.hlp\", 1, 2\rreturn \"helped\"", "helped"},
        {"printtoconsole 1 + 2\rreturn \"shown\"", "shown"},
        {"printblockmap\rprintcardcache\rreturn \"shown\"", "shown"},
        {"compact x", "error 12"},
        {"load card 1\rreturn the result", "Error, unable to load card"},
        {"unload card 1\rreturn the result", "Error, unable to unload card"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    // The expected message is read from the string resources, so the test follows their wording. A
    // PascalString keeps its length in byte 0 and its characters from byte 1, hence the + 1 and
    // the explicit length.
    PascalString diskSpace;
    GetIndexedString(diskSpace, 2, 39);
    EXPECT_EQ(Run("compact stack\rreturn the result"),
              std::string(reinterpret_cast<const char*>(diskSpace + 1), diskSpace[0]))
        << "no current stack";
}

// The first row puts 3 and 4 into the variables, names both as targets and returns them joined
// with the result. "34" shows that neither variable changed and that the result is empty.
TEST_F(RemainingCommands, CallReadsItsOperandsAndTargetsAndChangesNothing) {
    const Row rows[] = {
        {"put 3 into v\rput 4 into w\rcall \"proc\" of \"svc\" with 1, \"a\" into v, w\rreturn v & w & the result",
         "34"},
        {"call \"proc\" with 1 into v\rreturn \"called\"", "called"},
        {"call \"p\" into v w", "error 25"},
        {"call \"p\" with 1 2", "error 12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
}

TEST_F(RemainingCommands, SetRandomSeedRepeatsTheSequence) {
    // The script compares two joined draws with two more taken after seeding again. Joining two
    // numbers from a range of a million makes an accidental match very unlikely.
    EXPECT_EQ(Run("setrandomseed 7\rput random(1000000) & random(1000000) into a\rsetrandomseed 7\r"
                  "return a is (random(1000000) & random(1000000))"),
              "true");
    // The same script, seeded with 8 the second time, must give a different pair; this rules out a
    // generator that ignores its seed.
    EXPECT_EQ(Run("setrandomseed 7\rput random(1000000) & random(1000000) into a\rsetrandomseed 8\r"
                  "return a is (random(1000000) & random(1000000))"),
              "false");
}

}  // namespace
