// tests/card_scripts/shared_commands_scripts_test.cpp: the commands that
// several shipped libraries register (insert, pause, seek, stop, advance)
// reach the library of the object the statement names, with all fifteen
// libraries installed in the shipped order and in the reverse one; the
// sound's timed messages and effects set from a script; and the class
// synonyms of the libraries in the create command.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

const std::string kSound = std::string(QRV_SOURCE_DIR) + "/tests/plugins/sounds/mono16_11025.wav";

// Card 2001: picklist 1, path 1 (a new path's one leg), sound 1, movie 1 and button 1.
class SharedCommandScripts : public CardScripts, public testing::WithParamInterface<bool> {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object >LST 1\n    name \"L\"\n    rect 10 10 160 200\n  end\n"
               "  object PATH 2\n    rect 0 0 200 300\n  end\n"
               "  object SOND 3\n    rect 10 210 90 290\n  end\n"
               "  object MOOV 4\n    rect 200 10 300 110\n  end\n"
               "  object +BUT 5\n    name \"B\"\n    rect 250 250 280 350\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> Libraries() const override {
        std::vector<std::string> libraries = ShippedLibraries();
        if (GetParam()) std::reverse(libraries.begin(), libraries.end());
        return libraries;
    }
};

TEST_P(SharedCommandScripts, EachStatementReachesTheLibraryOfItsObject) {
    struct Row {
        const char* statement;
        const char* answer;
    };
    const Row rows[] = {
        // The list parses the whole statement: two rows and the one put in.
        {"put \"1\" & tab & \"2\" & return & \"3\" & tab & \"4\" into picklist 1\r"
         "insert row 3 to 1 into picklist 1\rreturn the number of rows in picklist 1",
         "3"},
        {"insert leg 2 into path 1\rreturn the number of legs of path 1", "2"},
        {"insert leg 0 into path 1", "error 72"},
        {"pause path 1\rstop path 1\rseek path 1 to 0\radvance path 1\rreturn \"done\"", "done"},
        {"pause sound 1\rstop sound 1\rreturn \"done\"", "done"},
        {"pause movie 1\rstop movie 1\rreturn \"done\"", "done"},
        {"pause card button 1", "error 110"},
        {"seek card button 1 to 5", "error 110"},
        {"stop card button 1", "error 110"},
        {"advance card button 1", "error 110"},
        {"pause nothing", "error 35"},
        {"seek nothing to 5", "error 35"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.statement);
        EXPECT_EQ(Run(row.statement), row.answer);
    }
}

// The settings that take a list read the whole list and the statement goes
// on after it.
TEST_P(SharedCommandScripts, ASoundTakesItsMessagesAndEffectsFromAScript) {
    ASSERT_EQ(Run("set the soundfile of sound 1 to \"" + kSound + "\"\rreturn \"set\""), "set");
    EXPECT_EQ(Run("set the messages of sound 1 to \"20, later\" & return & \"10, sooner\"\r"
                  "return the messages of sound 1"),
              "10, sooner\r20, later");
    EXPECT_EQ(Run("set the messages of sound 1 to empty\rreturn \"[\" & the messages of sound 1 & \"]\""), "[]");
    EXPECT_EQ(Run("set the playeffects of sound 1 to \"fadein at 0 for 100\"\rreturn the playeffects of sound 1"),
              "fadein at 0 for 100");
    EXPECT_EQ(Run("set the playeffects of sound 1 to empty\rreturn \"[\" & the playeffects of sound 1 & \"]\""),
              "[]");
}

// Each synonym makes an object of its class.
TEST_P(SharedCommandScripts, ASynonymOfAClassCreatesAnObjectOfIt) {
    const char* const rows[] = {"bitmap", "bmp", "paintobject", "pnt"};
    int made = 0;
    for (const char* word : rows) {
        SCOPED_TRACE(word);
        ++made;
        EXPECT_EQ(Run(std::string("create card ") + word + "\rreturn the number of card bitmaps"), std::to_string(made));
    }
}

INSTANTIATE_TEST_SUITE_P(LoadOrders, SharedCommandScripts, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& info) {
                             return info.param ? std::string("Reversed") : std::string("Shipped");
                         });

}  // namespace
