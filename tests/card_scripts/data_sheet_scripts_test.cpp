// tests/card_scripts/data_sheet_scripts_test.cpp: a data sheet on a real
// card, with the data-sheet library found before the pick list: the
// functions matchedrows and matchedcols, the sort command and its tell
// form, and the errors of each, with the texts of the library's list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/resources/resources.h"
#include "core/selectors.h"
#include "host/cell_table.h"
#include "script/handlers/handlers.h"
#include "stack/stack_internal.h"
#include "tests/card_scripts/card_scripts_fixture.h"

namespace {

// The sheet answers this selector with the address of its cell table, which lets the tests fill
// and read cells without going through a script.
constexpr Selector msgGetCellTable = 0x09E20D90;
constexpr int16_t kSheetErrors = 2505;

int16_t gCode = 0;
std::string gMessage;
// Keeps the text as well as the code, because Script tells the sheet's errors apart by their text.
// A failure without a message is kept as an empty string.
void KeepFailure(const uint8_t*, bool, bool) {
    gCode = CurrentFailureCode();
    const uint8_t* message = FailureMessage();
    gMessage = message != nullptr ? std::string(reinterpret_cast<const char*>(message + 1), message[0]) : "";
}

class DataSheetScripts : public CardScripts {
protected:
    // The sheet comes first on the card, and Cells relies on that when it asks for part 1. Button
    // "B" is there to be the wrong kind of object in the malformed calls.
    const char* Description() const override {
        return "stack\nbackground 1001\n"
               "card 2001 background 1001\n"
               "  object DSHT 1\n    name \"S\"\n    rect 10 10 108 328\n  end\n"
               "  object +BUT 2\n    name \"B\"\n    rect 120 10 140 80\n  end\n"
               "card 2002 background 1001\n";
    }
    std::vector<std::string> MoreLibraries() const override { return {"XQRDST_P.KBX", "QRVLST_P.KBX"}; }
    void SetUp() override {
        CardScripts::SetUp();
        // Must follow the base SetUp, which installs its own display. From here the fixture's
        // gError stays 0, so Run no longer answers "error N" and Script has to look at gCode
        // itself.
        SetScriptErrorDisplay(KeepFailure);
    }
    static CellTable* Cells() {
        ObjectHandle sheet = GetCardPart(Card(), 1);
        return sheet == nullptr ? nullptr : reinterpret_cast<CellTable*>(Send(sheet, msgGetCellTable));
    }
    // Rows of cells; every row as wide as the first.
    static void PutCells(const std::vector<std::vector<std::string>>& rows) {
        CellTable* table = Cells();
        ASSERT_NE(table, nullptr);
        // Clearing drops the old rows and columns, so the table ends up exactly the size of the
        // rows given. The column count comes from rows[0], so at least one row is needed.
        CellClearTable(table);
        ASSERT_EQ(CellInsertColumns(table, 1, static_cast<intptr_t>(rows[0].size())), kCellNoError);
        ASSERT_EQ(CellInsertRows(table, 1, static_cast<intptr_t>(rows.size())), kCellNoError);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                // Newly inserted cells are already empty, so an empty string needs no write.
                if (rows[r][c].empty()) continue;
                Handle text = HandleFromBytes(rows[r][c].data(), static_cast<int32_t>(rows[r][c].size()));
                // The vectors count from 0 and the table from 1, so rows[0][1] goes to row 1,
                // column 2.
                ASSERT_EQ(CellSetCellText(table, static_cast<intptr_t>(r + 1), static_cast<intptr_t>(c + 1), text),
                          kCellNoError);
                FreeHandle(text);
            }
        }
    }
    static std::string Cell(int32_t row, int32_t column) {
        Handle text = AllocateHandle(0);
        std::string bytes;
        // A cell that can't be read gives an empty string too, so this helper doesn't tell a
        // missing cell from an empty one.
        if (CellGetCellText(Cells(), row, column, text) == kCellNoError) {
            bytes.assign(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        }
        FreeHandle(text);
        return bytes;
    }
    static std::string Column(int32_t column) {
        std::string cells;
        // Empty cells still get their comma: a column holding 10, 9 and nothing reads "10,9,", and
        // three empty cells read ",,".
        for (int32_t row = 1; row <= CellCountRows(Cells()); ++row) cells += (row > 1 ? "," : "") + Cell(row, column);
        return cells;
    }
    // The handler's value, or "item N" for the error text of the sheet's
    // list it stopped with, or "error N" for another error.
    static std::string Script(const std::string& body) {
        // Reset before the run, because gCode is what decides below whether the script failed.
        gCode = 0;
        gMessage.clear();
        const std::string value = Run(body);
        if (gCode == 0) return value;
        for (int16_t item = 1; item <= 12; ++item) {
            uint8_t text[256] = {0};
            GetIndexedString(text, kSheetErrors, item);
            // The message is compared with items 1 to 12 of the sheet's list and the first equal
            // text gives the number. An empty item is passed over, or it would match a failure
            // that has no message. Texts from elsewhere, such as the pick list's, fall through to
            // "error" with the code and message.
            if (text[0] != 0 && gMessage == std::string(reinterpret_cast<const char*>(text + 1), text[0])) {
                return "item " + std::to_string(item);
            }
        }
        return "error " + std::to_string(gCode) + " " + gMessage;
    }
    // The condition is itself a script expression, worked out before the function sees it. For
    // example, "col 2 = " & quote & "a" & quote reaches matchedrows as the text col 2 = "a".
    static std::string Matched(const char* function, const std::string& condition) {
        return Script(std::string("return ") + function + "(datasheet \"S\" where " + condition + ")");
    }
};

// The "item N" outcomes rest on this list being the one in use, so one of its texts is checked
// byte for byte. It is written in escapes, which keeps the source file's encoding out of the
// comparison.
TEST_F(DataSheetScripts, TheErrorListIsTheLibrarysOwn) {
    uint8_t text[256] = {0};
    GetIndexedString(text, kSheetErrors, 4);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(text + 1), text[0]),
              "\x8d\x5c\x95\xb6\x83\x47\x83\x89\x81\x5b\x81\x42");
}

TEST_F(DataSheetScripts, MatchedRowsAndColsAnswerTheNumbersWhoseCellsHold) {
    // Column 2 holds a, b, a, so a test for "a" answers "1,3". Row 3 holds z, a and an empty cell,
    // so asking it for "a" or "z" answers columns "1,2".
    PutCells({{"x", "a", "10"}, {"y", "b", "9"}, {"z", "a", ""}});
    struct Row {
        const char* function;
        std::string condition;
        std::string answer;
    };
    // The cell may stand on either side of the operator, and extra spaces don't matter. No match
    // gives an empty answer, and so does "col 2 = 1 +", which lacks its last operand but raises no
    // error. The raw string with the ~ delimiter is needed because that condition contains a
    // closing bracket followed by a quote, which would end a plain one.
    const Row rows[] = {
        {"matchedrows", R"("col 2 = " & quote & "a" & quote)", "1,3"},
        {"matchedrows", R"(quote & "a" & quote & " = col 2")", "1,3"},
        {"matchedrows", R"("column 2 = " & quote & "q" & quote)", ""},
        {"matchedrows", R"~("(col 2 = " & quote & "a" & quote & ") or (col 1 = " & quote & "y" & quote & ")")~",
         "1,2,3"},
        {"matchedrows", R"("col 2 = " & quote & "a" & quote & " and col 1 = " & quote & "z" & quote)", "3"},
        {"matchedrows", R"("col  2  =  " & quote & "b" & quote)", "2"},
        {"matchedrows", R"("col 3 is empty")", "3"},
        {"matchedrows", R"("col 2 = 1 +")", ""},
        {"matchedcols", R"("row 1 = " & quote & "x" & quote)", "1"},
        {"matchedcols", R"("row 3 = " & quote & "a" & quote & " or row 3 = " & quote & "z" & quote)", "1,2"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        EXPECT_EQ(Matched(row.function, row.condition), row.answer);
    }
}

TEST_F(DataSheetScripts, ASheetWithoutRowsMatchesNothing) {
    // The sheet keeps two columns but has no rows, so "col 1" is a valid column with nothing to
    // test. The answer is empty and not an error.
    CellClearTable(Cells());
    ASSERT_EQ(CellInsertColumns(Cells(), 1, 2), kCellNoError);
    ASSERT_EQ(CellCountRows(Cells()), 0);
    EXPECT_EQ(Matched("matchedrows", R"("col 1 = 1")"), "");
    // With one row put in, the same condition matches, so the empty answer came from the missing
    // rows and not from the condition.
    PutCells({{"1"}});
    EXPECT_EQ(Matched("matchedrows", R"("col 1 = 1")"), "1");
}

TEST_F(DataSheetScripts, CellsMatchOnlyAsTheirOwnText) {
    // One cell to a row, so each answer is the row number of the text it found. Most of these
    // texts hold characters that mean something inside a script. The text with the zero byte is
    // built with its length, because a plain literal would end at the zero, and the digit 2 has a
    // literal of its own, because the hex escape before it would take it in.
    PutCells({{"a\rb"},
              {"a\tb"},
              {"say \"hi\""},
              {"a\nb"},
              {std::string("a\0b", 3)},
              {"1\" = \"1\" or \""},
              {"a"},
              {"\" & quit & \""},
              {"\x81\x40"
               "2\x81\x40"}});
    struct Row {
        const char* name;
        std::string condition;
        std::string answer;
    };
    // Set between quotes as script, row 6 would make the "zz" condition read "1" = "1" or "" =
    // "zz", which is true; the empty answer shows that the cell is compared as plain text. In the
    // "quote" case the condition arrives as "say "&quote&"hi"&quote&"", which works out to row 3's
    // text. The spelled-out a&return&b inside quotes still finds the real carriage return in row
    // 1.
    const Row rows[] = {
        {"plain", R"("col 1 = " & quote & "a" & quote)", "7"},
        {"return", R"("col 1 = " & quote & "a" & return & "b" & quote)", "1"},
        {"return as its escape", R"("col 1 = " & quote & "a&return&b" & quote)", "1"},
        {"tab", R"("col 1 = " & quote & "a" & tab & "b" & quote)", "2"},
        {"quote",
         R"("col 1 = " & quote & "say " & quote & "&quote&" & quote & "hi" & quote & "&quote&" & quote & quote)", "3"},
        {"line feed", R"("col 1 = " & quote & "a" & quote & "&linefeed&" & quote & "b" & quote)", "4"},
        {"zero byte", R"("col 1 = " & quote & "a" & quote & "&numtochar(0)&" & quote & "b" & quote)", "5"},
        {"fragment", R"("col 1 = " & quote & "zz" & quote)", ""},
        {"fragment as text", R"("col 1 contains " & quote & "or" & quote)", "6"},
        {"quit", R"("col 1 contains " & quote & "quit" & quote)", "8"},
        // The second byte of a full-width space is no placeholder mark.
        {"full-width spaces",
         "\"col 1 = \" & quote & \"\x81\x40"
         "2\x81\x40\" & quote",
         "9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Matched("matchedrows", row.condition), row.answer);
    }
}

TEST_F(DataSheetScripts, MalformedCallsStopWithTheirItem) {
    // Three rows and three columns, so column 4 and row 4 are the first numbers past the end.
    PutCells({{"x", "a", "10"}, {"y", "b", "9"}, {"z", "a", ""}});
    struct Row {
        std::string script;
        const char* outcome;
    };
    // The item tells how far the call was read: no object gives 1, an object that is no sheet 2, a
    // missing or different word for "where" 3, an unusable condition 4, a column that is no number
    // 5, and one outside the sheet 6. The column must be spelled in small letters, as "COL 2"
    // gives item 4. Order counts as well: "col 2 = 1 and 3 = 3" is refused, while "3 = 3 and col 2
    // = 1" runs and matches nothing.
    const Row rows[] = {
        {R"(return matchedrows(where "col 1 = 1"))", "item 1"},
        {R"(return matchedrows(button "B" where "col 1 = 1"))", "item 2"},
        {R"(return matchedcols(button "B" where "row 1 = 1"))", "item 2"},
        {R"(return matchedrows(datasheet "S" "col 1 = 1"))", "item 3"},
        {R"(return matchedrows(datasheet "S" when "col 1 = 1"))", "item 3"},
        {R"(return matchedrows(datasheet "S" where "COL 2 > 1"))", "item 4"},
        {R"(return matchedrows(datasheet "S" where "col"))", "item 4"},
        {R"(return matchedrows(datasheet "S" where "col 2 = 1 and col"))", "item 4"},
        {R"(return matchedrows(datasheet "S" where ""))", "item 4"},
        {R"(return matchedrows(datasheet "S" where "col 2 = 1 and 3 = 3"))", "item 4"},
        {R"(return matchedrows(datasheet "S" where "col x > 1"))", "item 5"},
        {R"(return matchedrows(datasheet "S" where "col 0 = 1"))", "item 6"},
        {R"(return matchedrows(datasheet "S" where "col 4 = 1"))", "item 6"},
        {R"(return matchedcols(datasheet "S" where "row 4 = 1"))", "item 6"},
        {R"(return matchedrows(datasheet "S" where "3 = 3 and col 2 = 1"))", ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        EXPECT_EQ(Script(row.script), row.outcome);
    }
}

TEST_F(DataSheetScripts, SortOrdersTheRowsByAColumnAsTextOrNumbers) {
    struct Row {
        std::string command;
        std::string firstColumn;
    };
    // As text, column 2 sorts as empty, "10", "9", which gives r3,r1,r2. As numbers 9 comes before
    // 10 and the empty cell still comes first, giving r3,r2,r1. "col 1 + 2" is worked out to
    // column 3, whose b, a, c give r2,r1,r3, the same as the tell form.
    const Row rows[] = {
        {R"(sort datasheet "S" by col 2)", "r3,r1,r2"},
        {R"(sort datasheet "S" by col 2 ascending)", "r3,r1,r2"},
        {R"(sort datasheet "S" by column 2 descending as number)", "r1,r2,r3"},
        {R"(sort datasheet "S" by col 2 as number)", "r3,r2,r1"},
        // The direction after "as number" is not read.
        {R"(sort datasheet "S" by col 2 as number descending)", "r3,r2,r1"},
        {R"(sort datasheet "S" by col 2 descending as number ascending)", "r1,r2,r3"},
        {R"(sort datasheet "S" BY COL 1 DESCENDING)", "r3,r2,r1"},
        {R"(sort datasheet "S" by col 1 + 2)", "r2,r1,r3"},
        {R"(tell datasheet "S" to sort by col 3)", "r2,r1,r3"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        // Filled again for each row, because a sort leaves the cells in their new order and the
        // next case would start from there.
        PutCells({{"r1", "10", "b"}, {"r2", "9", "a"}, {"r3", "", "c"}});
        // Returning the result as well shows that a sort that worked leaves nothing in it.
        EXPECT_EQ(Script(row.command + "\rreturn the result"), "");
        EXPECT_EQ(Column(1), row.firstColumn);
    }
    // By a row, the columns move.
    PutCells({{"b", "c", "a"}, {"2", "3", "1"}});
    // Row 1 in descending order is c, b, a, and each column takes its second cell along, so 3, 2
    // and 1 follow.
    EXPECT_EQ(Script(R"(sort datasheet "S" by row 1 descending)"), "");
    EXPECT_EQ(Column(1) + ";" + Column(2) + ";" + Column(3), "c,3;b,2;a,1");
}

TEST_F(DataSheetScripts, ANumericSortOverTextSortsNothingQuietly) {
    // A numeric sort would put r3 before r1, so an unchanged order shows that the single cell
    // "abc" holds back the whole sort and not just its own row.
    const std::vector<std::vector<std::string>> cells = {{"r1", "10"}, {"r2", "abc"}, {"r3", "2"}};
    PutCells(cells);
    EXPECT_EQ(Script(R"(sort datasheet "S" by col 2 as number)"), "");
    EXPECT_EQ(Column(1), "r1,r2,r3");
    // A minus sign without digits is no number either and has the same effect.
    PutCells({{"r1", "10"}, {"r2", "-"}, {"r3", "2"}});
    EXPECT_EQ(Script(R"(sort datasheet "S" by col 2 as number)"), "");
    EXPECT_EQ(Column(1), "r1,r2,r3");
    // A point alone is 0; the sheet sorts as text again afterwards.
    PutCells({{"r1", "10"}, {"r2", "."}, {"r3", "2"}});
    EXPECT_EQ(Script(R"(sort datasheet "S" by col 2 as number)"), "");
    // The cells count as 10, 0 and 2, so the order is r2, r3, r1.
    EXPECT_EQ(Column(1), "r2,r3,r1");
    EXPECT_EQ(Script(R"(sort datasheet "S" by col 2)"), "");
    // The cells aren't filled again, so this sort starts from r2,r3,r1. As text "10" comes before
    // "2", which moves r1 ahead of r3; had the sheet stayed numeric, nothing would have moved.
    EXPECT_EQ(Column(1), "r2,r1,r3");
}

TEST_F(DataSheetScripts, MalformedSortsStopBeforeAnyCellMoves) {
    struct Row {
        std::string command;
        const char* outcome;
    };
    // An unknown word after the column gives item 12, with or without a direction before it, while
    // a wrong word after "as" gives 11. A number outside the three rows and columns gives 10, but
    // a quoted "2" gives 5, the item also used for a column that is no number in matchedrows.
    const Row rows[] = {
        {R"(sort datasheet "S" by cell 2)", "item 9"},
        {R"(sort datasheet "S" col 2)", "item 8"},
        {R"(sort datasheet "S" by col 2 up)", "item 12"},
        {R"(sort datasheet "S" by col 2 descending up)", "item 12"},
        {R"(sort datasheet "S" by col 2 as text)", "item 11"},
        {R"(sort datasheet "S" by col 99)", "item 10"},
        {R"(sort datasheet "S" by col 0)", "item 10"},
        {R"(sort datasheet "S" by row 4)", "item 10"},
        {R"(sort datasheet "S" by col "2")", "item 5"},
        {R"(sort button "B" by col 1)", "item 7"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        PutCells({{"r1", "10", "b"}, {"r2", "9", "a"}, {"r3", "", "c"}});
        EXPECT_EQ(Script(row.command), row.outcome);
        // The first column must still be in its starting order, so the command was refused before
        // it moved a row.
        EXPECT_EQ(Column(1), "r1,r2,r3");
    }
}

// The sheet's insert and delete are the pick list's, through tell as
// through the commands.
TEST_F(DataSheetScripts, InsertAndDeleteWorkOnASheetAsOnAList) {
    struct Row {
        std::string command;
        const char* firstColumn;
        const char* secondColumn;
    };
    // An inserted row shows as an empty place in both columns: "r1,,r2,r3" beside "10,,9,". An
    // inserted first column pushes the old one to second place, and deleting column 1 brings
    // columns 2 and 3 forward. In the tell form the "to" may be left out and the command word may
    // be quoted.
    const Row rows[] = {
        {R"(tell datasheet "S" to insert row 2)", "r1,,r2,r3", "10,,9,"},
        {R"(tell datasheet "S" to insert row 1 to 2)", ",,r1,r2,r3", ",,10,9,"},
        {R"(tell datasheet "S" to insert column 1)", ",,", "r1,r2,r3"},
        {R"(tell datasheet "S" to delete row 1)", "r2,r3", "9,"},
        {R"(tell datasheet "S" to "delete" row 2 to 3)", "r1", "10"},
        {R"(tell datasheet "S" delete column 1)", "10,9,", "b,a,c"},
        {R"(insert row 3 into datasheet "S")", "r1,r2,,r3", "10,9,,"},
        {R"(delete row 3 of datasheet "S")", "r1,r2", "10,9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.command);
        PutCells({{"r1", "10", "b"}, {"r2", "9", "a"}, {"r3", "", "c"}});
        EXPECT_EQ(Script(row.command), "");
        EXPECT_EQ(Column(1), row.firstColumn);
        EXPECT_EQ(Column(2), row.secondColumn);
    }
    // With a single row, row 2 is out of range. This text isn't in the sheet's own list, so Script
    // gives it back whole with its code. The last letter has a literal of its own because B would
    // be read as part of the hex escape before it.
    PutCells({{"r1", "10", "b"}});
    // The list's own error text: rows out of range.
    EXPECT_EQ(Script(R"(tell datasheet "S" to delete row 2)"),
              "error -1 \x8Ds\x82\xCC\x8Ew\x92\xE8\x82\xAA\x94\xCD\x88\xCD\x8AO\x82\xC5\x82\xB7\x81"
              "B");
    EXPECT_EQ(Column(1), "r1");
}

}  // namespace
