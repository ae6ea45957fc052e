// tests/card_scripts/object_put_scripts_test.cpp: scripts on a real stack
// put text into, before and after a field and chunks of it, through the
// player's own put, so that the field reads the placement and the chunk
// list in the order the player sends them.
#include <gtest/gtest.h>

#include <string>

#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Card 2001: field 1 "F" holding "one two three".
class FieldPutScripts : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object +TXT 1\n    name \"F\"\n    rect 10 10 40 200\n    text \"one two three\"\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVFLD_P.KBX"}; }
};

}  // namespace

TEST_F(FieldPutScripts, PutsReachTheWholeFieldAndItsChunks) {
    struct Row {
        const char* put;
        const char* text;
    };
    const Row rows[] = {
        {"put \"x\" into card field 1", "x"},
        {"put \"<\" before card field 1", "<one two three"},
        {"put \">\" after card field 1", "one two three>"},
        {"put \"2\" into word 2 of card field 1", "one 2 three"},
        {"put \"(\" before word 3 of card field 1", "one two (three"},
        {"put \"!\" after char 3 of card field 1", "one! two three"},
        {"put \"four\" into line 1 of card field 1", "four"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.put);
        Run("put \"one two three\" into card field 1");
        EXPECT_EQ(Run(std::string(row.put) + "\rreturn card field 1"), row.text);
    }
}

