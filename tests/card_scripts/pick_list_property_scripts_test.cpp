// tests/card_scripts/pick_list_property_scripts_test.cpp: scripts on a real
// stack read and set the properties of a pick list of the shipped library,
// of the whole list and of its columns, rows and named parts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// Sets and reads the properties of one pick list by script and compares the text that Run returns,
// where a raised error shows as "error" and its code. The statements of a test work on the same
// list one after another, so a setting made by one is still there for the next. Later tests
// address columns, rows and named parts, then the refused cases, then the properties any card
// object has.
class PickListPropertyScripts : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object >LST 1\n    name \"L\"\n  end\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVLST_P.KBX"}; }
};

TEST_F(PickListPropertyScripts, ScriptsSetAndReadTheListsProperties) {
    struct Row {
        const char* script;
        const char* answer;
    };
    // What is read back need not be what was set: "aligned" returns as "left", a horizontal limit
    // of 500 as 256, a column width of 1 as 0, and the styles come in the list's own order.
    // Setting two column names over three replaces the first two and keeps "C".
    const Row rows[] = {
        {"set the textalign of picklist 1 to aligned\rreturn the textalign of picklist 1", "left"},
        {"set the textalign of picklist \"L\" to center\rreturn the textalign of lst 1", "center"},
        {"return the vertical scrolllimit of picklist 1", "2048"},
        {"set the horizontal scrolllimit of picklist 1 to 500\rreturn the horizontal scrolllimit of picklist 1", "256"},
        {"set the colwidth of picklist 1 to 1\rreturn the colwidth of picklist 1", "0"},
        {"set the textstyle of picklist 1 to \"italic,bold\"\rreturn the textstyle of picklist 1", "bold, italic"},
        {"set the colnames of picklist 1 to \"A\" & return & \"B\" & return & \"C\"\r"
         "set the colnames of picklist 1 to \"X\" & return & \"Y\"\r"
         "return the colnames of picklist 1",
         "X\rY\rC"},
        {"set the coldelim of picklist 1 to \",\"\rreturn the coldelim of picklist 1", ","},
        {"set the textcolor of picklist 1 to red\rreturn the textcolor of picklist 1", "216"},
        {"set the multihilite of picklist 1 to false\rreturn the multihilite of picklist 1", "false"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        EXPECT_EQ(Run(row.script), row.answer);
    }
}

TEST_F(PickListPropertyScripts, ScriptsReachColumnsRowsAndNamedParts) {
    // The range includes its end: column 3 gets the width as well as column 2.
    EXPECT_EQ(Run("set the width of col 2 to 3 of picklist 1 to 40\rreturn the width of col 3 of picklist 1"), "40");
    // Column 1 lies outside the range set above and keeps its width.
    EXPECT_EQ(Run("return the width of col 1 of picklist 1"), "150");
    EXPECT_EQ(Run("set the name of column 4 of picklist 1 to \"Qty\"\rreturn the name of col 4 of picklist 1"), "Qty");
    EXPECT_EQ(Run("set the visible of hgrid of picklist 1 to true\rreturn the visible of hgrid of picklist 1"), "true");
    // The column labels have a text size of their own, so the list's stays at 14.
    EXPECT_EQ(Run("set the textsize of collabels of picklist 1 to 20\r"
                  "return the textsize of collabels of picklist 1 & \",\" & the textsize of picklist 1"),
              "20,14");
}

TEST_F(PickListPropertyScripts, ScriptsMeetThePropertiesErrors) {
    // The limit needs "vertical" or "horizontal" before it.
    EXPECT_EQ(Run("return the scrolllimit of picklist 1"), "error 4");
    EXPECT_EQ(Run("return the width of row 2 of picklist 1"), "error -1");
    EXPECT_EQ(Run("set the textsize of picklist 1 to 0"), "error -1");
    // The refused size of 0 left the old one in place.
    EXPECT_EQ(Run("return the textsize of picklist 1"), "14");
}

TEST_F(PickListPropertyScripts, TheCardObjectsPropertiesStillReachTheList) {
    // Only "M" is set, but the name reads back with the kind of object before it.
    EXPECT_EQ(Run("set the name of picklist 1 to \"M\"\rreturn the name of picklist 1"), "card picklist \"M\"");
    EXPECT_EQ(Run("set the visible of picklist 1 to false\rreturn the visible of picklist 1"), "false");
}

}  // namespace
