// tests/e2e/stack_model_scripts_test.cpp: what scripts see of the stack
// model, run by qrvscript --stack on a stack built here: the recent card
// from the player's one history, user properties of every kind of part,
// and the references of background objects.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/stack_harness_fixture.h"

namespace {

// Three cards of background 1001, whose field "Note" is not shared; card 1
// holds "hello there" in it.
const char kDescription[] = "stack\n"
                            "background 1001\n"
                            "  name \"Plain\"\n"
                            "  set width 400\n"
                            "  set height 300\n"
                            "  object +TXT 1\n"
                            "    rect 20 20 60 300\n"
                            "    name \"Note\"\n"
                            "    set shared false\n"
                            "  end\n"
                            "card 2001 background 1001\n"
                            "  name \"One\"\n"
                            "  bkgddata 1 text \"hello there\"\n"
                            "card 2002 background 1001\n"
                            "  name \"Two\"\n"
                            "card 2003 background 1001\n"
                            "  name \"Three\"\n";

struct Row {
    const char* text;
    const char* last;  // the last line printed
};

class StackModelScripts : public StackHarness {
protected:
    void SetUp() override {
        StackHarness::SetUp();
        stack_ = Build("MODEL", kDescription, {"QRVFLD_P", "QRVBTN_P"});
    }
    std::string Run(const std::string& text) {
        const HarnessAnswer answer = Ask(stack_, text);
        EXPECT_EQ(answer.status, 0) << answer.output;
        return answer.LastLine();
    }
    template <size_t N>
    void ExpectRows(const Row (&rows)[N]) {
        for (const Row& row : rows) {
            SCOPED_TRACE(row.text);
            EXPECT_EQ(Run(row.text), row.last);
        }
    }
    std::filesystem::path stack_;
};

}  // namespace

// The scratch card the harness runs on comes after the last card.
TEST_F(StackModelScripts, RecentCardIsTheCardShownBeforeTheCurrentOne) {
    const Row rows[] = {
        {"go to card 1\rgo to card 4\rreturn the id of recent card", "card id 2001"},
        {"go to card 1\rgo to card 4\rreturn the short name of recent card", "One"},
        {"go to card \"Two\"\rgo to card 1\rreturn the name of recent card", "card \"Two\""},
        {"go to card 1\rgo to card 4\rpush recent card\rpop card into x\rreturn word 1 to 3 of x", "card id 2001"},
        {"go to card 1\rgo to card 4\rpush recent card\rgo to card 3\rpop card\rreturn the short name of this card",
         "One"},
        {"go to card 1\rgo to card 4\rgo recent card\rreturn the short name of this card", "One"},
    };
    ExpectRows(rows);
}

// The scratch card comes last: "Two" is card 2.
TEST_F(StackModelScripts, EveryKindOfPartTakesUserProperties) {
    const Row rows[] = {
        {"add property mood to this card\rset the mood of this card to \"calm\"\rreturn the mood of this card",
         "calm"},
        {"add property mood to card \"Two\"\rset the mood of card 2 to \"calm\"\rreturn the mood of card id 2002",
         "calm"},
        {"add property mood to this background\rset the mood of this bkgnd to \"calm\"\r"
         "return the mood of background 1",
         "calm"},
        {"add property mood to this stack\rset the mood of this stack to \"calm\"\rreturn the mood of this stack",
         "calm"},
        {"add property mood to bkgnd field 1\rset the mood of bkgnd field \"Note\" to \"calm\"\r"
         "return the mood of bkgnd field 1",
         "calm"},
        // A property the part does not have is unknown, as it is on a field.
        {"set the mood of this card to \"calm\"", "error 39"},
        {"set the mood of bkgnd field 1 to \"calm\"", "error 39"},
    };
    ExpectRows(rows);
}

TEST_F(StackModelScripts, ABackgroundObjectsReferenceNamesItsBackground) {
    const Row rows[] = {
        {"go to card 1\rcreate bkgnd button\rreturn word 1 to 8 of it && exists(it)",
         "bkgnd object id 2 of bkgnd id 1001 true"},
        {"go to card 1\rcreate button\rreturn word 1 to 8 of it && exists(it)",
         "card object id 1 of card id 2001 true"},
        {"go to card 1\rreturn word 1 to 8 of the reference of bkgnd field 1", "bkgnd object id 1 of bkgnd id 1001"},
        {"go to card 1\rreturn exists(the reference of bkgnd field 1)", "true"},
        {"go to card 1\rfind \"there\"\rreturn word 1 to 4 of the foundchunk && value(the foundchunk)",
         "char 7 to 11 there"},
        {"go to card 1\rfind \"there\"\rdo \"put\" && quote & \"you\" & quote && \"into\" && the foundchunk\r"
         "return bkgnd field 1",
         "hello you"},
    };
    ExpectRows(rows);
}

// The word printed is the one the error was shown with, whatever messages
// the end of the run sends.
TEST_F(StackModelScripts, AnErrorOfAWordNothingTookPrintsThatWord) {
    const Row rows[] = {
        {"frobnicate", "error 13 frobnicate"},
        {"go to card 1\rgo to card 2\rfrobnicate", "error 13 frobnicate"},
    };
    ExpectRows(rows);
}
