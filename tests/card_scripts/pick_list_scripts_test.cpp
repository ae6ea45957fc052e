// tests/card_scripts/pick_list_scripts_test.cpp: scripts on a real stack
// reach a pick list's cells: put and get, the global insert command that the
// list parses itself, the tell messages, the delete and hilite commands, and
// the hilitedrows and visiblerows functions.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/host_interface.h"
#include "core/objects/object.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "script/handlers/handlers.h"
#include "script/script.h"
#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// The item asked for tells which of the list's errors was raised.
int32_t gErrorItem = 0;
// Takes the place of the host's function that fetches a text from a string list. It notes the item
// when the pick list's own list is asked for, and writes a zero length byte so that the caller
// gets an empty Pascal string.
intptr_t NoteErrorItem(intptr_t out, intptr_t list, intptr_t item) {
    if (list == qrvlst::kPickListStringList) gErrorItem = static_cast<int32_t>(item);
    reinterpret_cast<uint8_t*>(out)[0] = 0;
    return 0;
}

// Card 2001: picklist 1 ("L") and button 1 ("B").
class PickListScripts : public CardScripts {
protected:
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object >LST 1\n    name \"L\"\n    rect 10 10 160 200\n  end\n"
               "  object +BUT 2\n    name \"B\"\n    rect 170 10 190 80\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"QRVLST_P.KBX"}; }
    void SetUp() override {
        CardScripts::SetUp();
        HostSlot& slot = GetHostInterface()->slots[HostSlotIndex(kHostStringFromList)];
        // The slot is a reference into the host's table, so the old function has to be kept before
        // the next line overwrites it.
        savedStringFromList_ = slot;
        slot = reinterpret_cast<HostSlot>(NoteErrorItem);
        gErrorItem = 0;
    }
    void TearDown() override {
        // Put back before the base class tears down, so that it meets the table as its own set-up
        // left it.
        GetHostInterface()->slots[HostSlotIndex(kHostStringFromList)] = savedStringFromList_;
        CardScripts::TearDown();
    }
    static intptr_t List() {
        // Parts count from 1, so the last one is objectCount itself. Without a pick list on the
        // card the answer is 0.
        for (int32_t n = 1; n <= CardOf(Card())->objectCount; ++n) {
            ObjectHandle part = GetCardPart(Card(), n);
            if (part != nullptr && HeaderOf(part)->classRecord == LookUpClass(qrvlst::kPickListClassCode)) {
                return reinterpret_cast<intptr_t>(part);
            }
        }
        return 0;
    }
    // The result, or "error N" with the list's own item for its errors.
    static std::string RunNoting(const std::string& body) {
        // Cleared first, so that an item noted by an earlier script is not taken for this one's.
        gErrorItem = 0;
        const std::string answer = Run(body);
        // The list's errors share the code -1 and differ in the item. Other codes, such as "error
        // 35", pass through as they are.
        if (answer == "error -1") return "list error " + std::to_string(gErrorItem);
        return answer;
    }
    // Two rows of two cells. As "into picklist 1" replaces the whole contents, running it again
    // also brings a changed list back to this state.
    static constexpr const char* kTwoRows = "put \"1\" & tab & \"2\" & return & \"3\" & tab & \"4\" into picklist 1";

    HostSlot savedStringFromList_ = nullptr;
};

TEST_F(PickListScripts, PutAndGetReachTheCellsThroughTheChunks) {
    ASSERT_NE(List(), 0);
    // "after row 2" lengthens that row from two cells to four. The text of the whole list then
    // fills row 1 up to four columns, which gives its two trailing tabs.
    EXPECT_EQ(Run(std::string(kTwoRows) + "\rput \"a\" & tab & \"b\" after row 2 of picklist 1\r"
                                          "return picklist 1"),
              "1\t2\t\t\r3\t4\ta\tb");
    EXPECT_EQ(Run("return row 2 of picklist 1"), "3\t4\ta\tb");
    // The row comes first, then the column: the third cell of row 2 is the "a" put in above.
    EXPECT_EQ(Run("return cell 2,3 of picklist 1"), "a");
    // A row read by itself comes without its empty cells at the end, unlike in the text of the
    // whole list.
    EXPECT_EQ(Run("put \"x\" into cell 1,1 of picklist 1\rreturn row 1 of picklist 1"), "x\t2");
    EXPECT_EQ(Run("put empty into picklist 1\rreturn the number of rows in picklist 1"), "0");
    // Rows count from 1, so row 0 is refused.
    EXPECT_EQ(RunNoting("return row 0 of picklist 1"), "list error 15");
}

// "into" is a reserved word of the scanner: the command finds it as one.
TEST_F(PickListScripts, TheInsertCommandReachesTheListsOwnParserFromItsStart) {
    struct Row {
        const char* command;
        const char* answer;  // the rows after it, or the error
    };
    // Each command starts from two rows. "3 to 1" still adds one row and gives 3, while "1 to 2"
    // adds two and gives 4. A button after "into" changes nothing and raises nothing, so the count
    // stays 2.
    const Row rows[] = {
        {"insert row 3 to 1 into picklist 1", "3"},
        {"insert row 1 to 2 into picklist 1", "4"},
        {"insert column 0 into picklist 1", "list error 12"},
        {"insert column 1 to 257 into picklist 1", "list error 12"},
        {"insert cell 1 into picklist 1", "list error 10"},
        {"insert row \"x\" into picklist 1", "list error 11"},
        {"insert row 1 of picklist 1", "list error 6"},
        {"insert row 1 to picklist 1", "list error 6"},
        {"insert row 1 into card field 9", "error 35"},
        {"insert row 1 into button 1", "2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Rows added by the previous command are cleared away here.
        Run(kTwoRows);
        EXPECT_EQ(RunNoting(std::string(row.command) + "\rreturn the number of rows in picklist 1"), row.answer);
    }
    Run(kTwoRows);
    // The new column is empty and goes before the old first one, so the row now starts with a tab.
    EXPECT_EQ(Run("insert column 1 into picklist 1\rreturn row 1 of picklist 1"), "\t1\t2");
}

TEST_F(PickListScripts, TheParserWantsIntoAndAPickListAfterIt) {
    const intptr_t list = List();
    ASSERT_NE(list, 0);
    Run(kTwoRows);
    // Sent to the list with the scanner at the command word, as the command
    // does once it found "into".
    struct Row {
        const char* line;
        int16_t error;
    };
    // Asked directly, the parser refuses a button after "into", although the same words given as a
    // command pass quietly in the test above.
    const Row rows[] = {
        {"insert row 1 into button 1\r", qrvlst::kErrorNotAPickList},
        {"insert row 1 onto picklist 1\r", qrvlst::kErrorIntoExpected},
        {"insert row 1 into\r", qrvlst::kErrorNoObjectAfterInto},
        {"insert row 1 to 2 into picklist 1\r", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        gErrorItem = 0;
        ScannerState saved;
        // Scanning a text of its own moves the scanner, so its state is saved here and restored
        // after the protected call. RunProtected returns the code of a raised error, so the
        // restoring is reached in that case too.
        SaveScanner(&saved);
        const auto* text = reinterpret_cast<const uint8_t*>(row.line);
        intptr_t answer = 0;
        const int16_t code = RunProtected([&] {
            // The line is plain characters without a length byte, so the length is passed along;
            // it includes the closing return.
            ScanTextFrom(text, static_cast<int32_t>(std::strlen(row.line)));
            answer = Send(reinterpret_cast<ObjectHandle>(list), qrvlst::msgParseInsertCommand);
        });
        RestoreScanner(saved);
        EXPECT_EQ(code, row.error == 0 ? 0 : -1);
        EXPECT_EQ(gErrorItem, row.error);
        // A raised error leaves the answer at its starting 0, so it is checked for accepted lines
        // alone.
        if (row.error == 0) {
            EXPECT_EQ(answer, 1);
        }
    }
    // The three refused lines inserted nothing and the last one inserted two rows: 2 + 2 = 4.
    EXPECT_EQ(Run("return the number of rows in picklist 1"), "4");
}

TEST_F(PickListScripts, TheTellMessagesInsertAndDeleteTakeTheWordsAfterThem) {
    Run(kTwoRows);
    // No "into" is needed, as the list spoken to is the one that gets the row.
    EXPECT_EQ(RunNoting("tell picklist 1 to insert row 1\rreturn the number of rows in picklist 1"), "3");
    EXPECT_EQ(RunNoting("tell picklist 1 to insert column 0"), "list error 12");
    // The list now holds an empty row, "1, 2" and "3, 4", since the refused column changed
    // nothing. Deleting rows 1 to 2 leaves the last.
    EXPECT_EQ(RunNoting("tell picklist 1 to \"delete\" row 1 to 2\rreturn picklist 1"), "3\t4");
    // With no words after the message the error is a general one and not one of the list's items.
    EXPECT_EQ(RunNoting("tell picklist 1 to \"delete\""), "error 35");
}

// The message name is a string, quoted or not, with or without "to"; the
// words after it are the command's.
TEST_F(PickListScripts, TheTellMessageNameNeedsNoQuotes) {
    struct Row {
        const char* line;
        const char* rows;  // the list after it
    };
    // Case does not matter in the message name, and "last" works as a row number. Deleting both
    // rows leaves an empty text.
    const Row rows[] = {
        {"tell picklist 1 to delete row 1", "3\t4"},
        {"tell picklist 1 to \"delete\" row 1", "3\t4"},
        {"tell picklist \"L\" delete row 2", "1\t2"},
        {"tell picklist 1 to Delete last row", "1\t2"},
        {"tell picklist 1 to delete column 1", "2\r4"},
        {"tell picklist 1 to delete row 1 to 2", ""},
        {"tell picklist 1 to insert column 1", "\t1\t2\r\t3\t4"},
        // Unknown to the list, or no object: nothing happens, nothing is
        // reported.
        {"tell picklist 1 to refresh row 1", "1\t2\r3\t4"},
        {"tell picklist 7 to delete row 1", "1\t2\r3\t4"},
        {"tell button 1 to delete row 1", "1\t2\r3\t4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        Run(kTwoRows);
        EXPECT_EQ(RunNoting(std::string(row.line) + "\rreturn picklist 1"), row.rows);
    }
}

// A card object's name with each modifier.
TEST_F(PickListScripts, TheNameOfAListTakesItsModifiers) {
    struct Row {
        const char* expression;
        const char* answer;
    };
    // Numbers count within a class: the button is part 2 of the card but button 1.
    const Row rows[] = {
        {"the short name of picklist 1", "L"},
        {"the name of picklist 1", "card picklist \"L\""},
        {"the abbrev name of picklist 1", "card picklist \"L\""},
        {"the long name of picklist 1", "card picklist \"L\" of card id 2001 of bkgnd id 1001 of stack \"EDIT.STA\""},
        {"the short name of button 1", "B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(Run(std::string("return ") + row.expression), row.answer);
    }
}

TEST_F(PickListScripts, TheDeleteCommandTakesRowsAndColumnsOfTheList) {
    Run(kTwoRows);
    EXPECT_EQ(RunNoting("delete column 300 of picklist 1"), "list error 9");
    EXPECT_EQ(RunNoting("delete row 3 of picklist 1"), "list error 8");
    // Both cells of column 2 are still there, so the two refused deletions above removed nothing.
    EXPECT_EQ(Run("delete column 1 of picklist 1\rreturn picklist 1"), "2\r4");
    // With its last rows gone the list has no columns either.
    EXPECT_EQ(Run("delete row 1 to 2 of picklist 1\rreturn the number of columns in picklist 1"), "0");
}

TEST_F(PickListScripts, HilitedRowsListsTheFlaggedRowsInOrder) {
    const intptr_t list = List();
    ASSERT_NE(list, 0);
    Run("put \"a\" & return & \"b\" & return & \"c\" & return & \"d\" into picklist 1");
    // Without a hilited row the answer is empty and not 0.
    EXPECT_EQ(Run("return hilitedrows(picklist 1)"), "");
    // Rows 2 and 4 hilited, as a Control-click selection leaves them.
    qrvlst::FieldsOf(list)->rowHilites[1] = 1;
    qrvlst::FieldsOf(list)->rowHilites[3] = 1;
    // The flags are written directly here, so the kind of selection is set to agree with them.
    qrvlst::FieldsOf(list)->viewState->selectionKind = qrvlst::kRowsSelected;
    EXPECT_EQ(Run("return hilitedrows(picklist 1)"), "2,4");
    EXPECT_EQ(Run("return the hilitedrows of picklist 1"), "2,4");
    // Row 4 is no longer listed: the hilite command replaces the earlier selection.
    EXPECT_EQ(Run("hilite row 1 to 3 of picklist 1\rreturn hilitedrows(picklist 1)"), "1,2,3");
    // With multihilite off a range of rows is left alone.
    qrvlst::FieldsOf(list)->multiHilite = 0;
    // Rows 1 to 3 were hilited before this. The empty answer shows that rows 2 and 3 are gone
    // along with row 1 and that the range brought none back.
    EXPECT_EQ(Run("unhilite row 1 of picklist 1\rhilite row 2 to 3 of picklist 1\rreturn hilitedrows(picklist 1)"), "");
    // A single row can still be hilited with multihilite off.
    EXPECT_EQ(Run("hilite row 4 of picklist 1\rreturn hilitedrows(picklist 1)"), "4");
}

TEST_F(PickListScripts, TheFunctionsWantOnePickList) {
    struct Row {
        const char* expression;
        const char* answer;
    };
    // Each kind of misuse has its own item: 3 for an object of another class, 2 for an object that
    // is not there, 5 for words left over and 4 for an adjective. The form with "the" gives the
    // same item for a button as the form with parentheses.
    const Row rows[] = {
        {"visiblerows(button 1)", "list error 3"},
        {"hilitedrows(button 1)", "list error 3"},
        {"visiblecols(card field 7)", "list error 2"},
        {"hilitedrows(picklist 1 picklist 1)", "list error 5"},
        {"the long hilitedrows of picklist 1", "list error 4"},
        {"the visiblerows of button 1", "list error 3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expression);
        EXPECT_EQ(RunNoting(std::string("return ") + row.expression), row.answer);
    }
}

TEST_F(PickListScripts, TheSelectCommandHilitesRowsOnlyWhileCellsCanBeEdited) {
    const intptr_t list = List();
    ASSERT_NE(list, 0);
    Run("put \"a\" & return & \"b\" & return & \"c\" & return & \"d\" into picklist 1");
    // Reads the view state anew at each call and copies the flags, so a comparison sees them as
    // they are after the latest script.
    auto editHilites = [&] {
        const qrvlst::PickListViewState* view = qrvlst::FieldsOf(list)->viewState;
        return std::vector<uint8_t>(view->editHilites, view->editHilites + view->editHiliteCount);
    };
    EXPECT_EQ(Run("select row 2 of picklist 1\rreturn hilitedrows(picklist 1)"), "");
    // The edit hilites are kept apart from the row hilites, one flag a row. With editing off the
    // command changes neither.
    EXPECT_EQ(editHilites(), (std::vector<uint8_t>{0, 0, 0, 0}));
    qrvlst::FieldsOf(list)->editEnabled = 1;
    EXPECT_EQ(Run("select row 2 to 3 of picklist 1"), "");
    // Rows 2 and 3 are flags 1 and 2, counted from 0.
    EXPECT_EQ(editHilites(), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(qrvlst::FieldsOf(list)->viewState->selectionKind, qrvlst::kRowsSelected);
}

// The same stack with the list's own texts: the raised message is the
// text of the list's item.
int16_t gCode = 0;
std::string gMessage;
// Called to display a script error. It reads the code and text of the current failure; the text is
// a Pascal string, so the characters start after the length byte, and a missing text is kept as an
// empty one.
void KeepMessage(const uint8_t*, bool, bool) {
    gCode = CurrentFailureCode();
    const uint8_t* message = FailureMessage();
    gMessage = message != nullptr ? std::string(reinterpret_cast<const char*>(message + 1), message[0]) : "";
}

class PickListErrorTexts : public PickListScripts {
protected:
    void SetUp() override {
        PickListScripts::SetUp();
        // The base class has just put NoteErrorItem in this slot, which would make the texts
        // empty. The kept function goes back in, and the later tear-down writes the same value
        // once more.
        GetHostInterface()->slots[HostSlotIndex(kHostStringFromList)] = savedStringFromList_;
        SetScriptErrorDisplay(KeepMessage);
    }
};

TEST_F(PickListErrorTexts, AFunctionOrCommandErrorCarriesTheListsText) {
    struct Row {
        const char* line;
        const char* message;
    };
    // The final "B" stands in a literal of its own because a hex escape takes in each hex digit
    // that follows, and B is one.
    const Row rows[] = {
        {"return visiblerows(button 1)",
         "\xb5\xcc\xde\xbc\xde\xaa\xb8\xc4\x82\xcd\xcb\xdf\xaf\xb8\xd8\xbd\xc4\x82\xc5\x82\xcd\x82\xa0\x82\xe8\x82\xdc\x82\xb9"
         "\x82\xf1\x81" "B"},
        {"return the long hilitedrows of picklist 1",
         "\xca\xdf\xd7\xd2\xb0\xc0\x82\xcd\x8ew\x92\xe8\x82\xc5\x82\xab\x82\xdc\x82\xb9\x82\xf1\x81" "B"},
        {"return hilitedrows(picklist 1 picklist 1)",
         "\xca\xdf\xd7\xd2\xb0\xc0\x82\xcc\x8c\xe3\x82\xc9\x97]\x95\xaa\x82\xc8\x8c\xea\x82\xaa\x82\xa0\x82\xe8\x82\xdc\x82\xb7"
         "\x81" "B"},
        {"insert row 1 of picklist 1", "into\x82\xaa\x8c\xa9\x82\xc2\x82\xa9\x82\xe8\x82\xdc\x82\xb9\x82\xf1\x81" "B"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        // Code and message are cleared so that a line raising nothing cannot pass with those of
        // the line before.
        gCode = 0;
        gMessage.clear();
        Run(row.line);
        // The code is the same for the four lines, so the text is what tells the errors apart.
        EXPECT_EQ(gCode, -1);
        EXPECT_EQ(gMessage, row.message);
    }
}

}  // namespace
