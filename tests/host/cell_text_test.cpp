/*
 * Runs the cell table's tab-and-return text through import, put and get, and checks the result by
 * the error code and by Grid(), which shows the table as one string with | between cells and /
 * between rows. Import replaces what the table holds, while a put writes over part of it and
 * leaves the rest. Each test works on the fixture's table, and some add a second one from
 * NewTable(). The steps inside a test build on each other, so the expected grids hold only in the
 * order given.
 */
#include <gtest/gtest.h>

#include "tests/host/cell_fixture.h"

using CellText = CellTableTest;

TEST_F(CellText, ImportedTextSplitsIntoRowsAndCells) {
    struct Row { const char* what; std::string text; intptr_t code; const char* grid; };
    // The table is kept rectangular: in the second row "c" is followed by an empty cell, so the
    // grid ends in "c|". A tab or return that closes the text opens no further cell or row, and a
    // bare line feed is ordinary text.
    const Row rows[] = {
        {"CR LF pairs split as CR", "a\tb\r\nc\td\r\n", kCellNoError, "a|b/c|d"},
        {"a short last row", "a\tb\rc", kCellNoError, "a|b/c|"},
        {"a closing tab", "a\t", kCellNoError, "a"},
        {"a line feed inside a cell", "a\nb\tc", kCellNoError, "a\nb|c"},
        {"an empty row", "a\r\rb", kCellNoError, "a//b"},
        {"a lone return", "\r", kCellNoError, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        EXPECT_EQ(Import(row.text), row.code);
        EXPECT_EQ(Grid(), row.grid);
    }
    EXPECT_EQ(Import("a\t"), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 1);
    EXPECT_EQ(CellCountColumns(table), 1);
}

TEST_F(CellText, EscapesStandForDelimitersInsideCells) {
    // Split at the two tabs, this gives three cells. In the first, ^t and ^r become a tab and a
    // return without splitting anything. In the others the ^ is followed by neither letter, so it
    // stays as it is.
    const std::string text = "x^ty^rz\t^^\tend^";
    ASSERT_EQ(CellImportText(table, reinterpret_cast<const uint8_t*>(text.data()), static_cast<intptr_t>(text.size()),
                             '^', 0, 'r', 0, 't'),
              kCellNoError);
    EXPECT_EQ(Get(1, 1), "x\ty\rz");
    EXPECT_EQ(Get(1, 2), "^^");
    EXPECT_EQ(Get(1, 3), "end^");
    // Without all three escapes the bytes stay.
    ASSERT_EQ(CellImportText(table, reinterpret_cast<const uint8_t*>(text.data()), static_cast<intptr_t>(text.size()),
                             '^', 0, 0, 0, 't'),
              kCellNoError);
    EXPECT_EQ(Get(1, 1), "x^ty^rz");
}

TEST_F(CellText, TextBeyondTheLimitsIsCutAndSaysSo) {
    std::string wide;
    for (int i = 1; i <= 300; ++i) wide += (i > 1 ? "\t" : "") + std::to_string(i);
    // Only the row is cut: cells 257 to 300 are dropped and reading goes on after the return, so
    // "next" still lands in row 2.
    ASSERT_EQ(Import(wide + "\rnext"), kCellTruncated);
    EXPECT_EQ(CellCountColumns(table), 256);
    EXPECT_EQ(Get(1, 256), "256");
    EXPECT_EQ(Get(2, 1), "next");
    // Exactly 257 cells, the last ending the row, still cut.
    std::string cells257;
    for (int i = 1; i <= 257; ++i) cells257 += (i > 1 ? "\t" : "") + std::to_string(i);
    EXPECT_EQ(Import(cells257 + "\r"), kCellTruncated);
    EXPECT_EQ(Import(cells257), kCellTruncated);
    EXPECT_EQ(CellCountColumns(table), 256);
    // A dropped cell that ends the text keeps its row.
    EXPECT_EQ(Import(wide + "\t"), kCellTruncated);
    EXPECT_EQ(CellCountRows(table), 1);

    std::string lines;
    for (int i = 1; i <= 2048; ++i) lines += "l" + std::to_string(i) + "\r";
    // At the limit a closing return counts as a cut, though the same 2048 rows are kept. With that
    // return removed, the same text imports without error.
    EXPECT_EQ(Import(lines), kCellTruncated);
    EXPECT_EQ(CellCountRows(table), 2048);
    lines.pop_back();
    EXPECT_EQ(Import(lines), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 2048);
    EXPECT_EQ(Get(2048, 1), "l2048");
    EXPECT_EQ(Import(lines + "\rmore\rlines"), kCellTruncated);
    EXPECT_EQ(CellCountRows(table), 2048);
}

TEST_F(CellText, EmptyOrMissingTextIsRefusedAndLeavesTheTable) {
    // A cell is filled first to show that a refused import does not clear the table.
    ASSERT_EQ(Set(1, 1, "kept"), kCellNoError);
    EXPECT_EQ(Import(""), kCellNullArgument);
    EXPECT_EQ(CellImportText(table, nullptr, 4, 0, 0, 0, 0, 0), kCellNullArgument);
    EXPECT_EQ(Grid(), "kept");
    EXPECT_EQ(CellPutAllText(table, nullptr), kCellNullArgument);
    EXPECT_EQ(CellPutAllText(table, Empty()), kCellNullArgument);
    EXPECT_EQ(CellGetAllText(table, nullptr), kCellNullArgument);
}

TEST_F(CellText, PuttingTextOverwritesOnlyTheCellsItReaches) {
    ASSERT_EQ(Import("1\t2\t3\r4\t5\t6\r7\t8\t9"), kCellNoError);
    ASSERT_EQ(CellPutAllText(table, Text("a\tb\rc\td")), kCellNoError);
    EXPECT_EQ(Grid(), "a|b|3/c|d|6/7|8|9");
    // A range is first row, first column, last row, last column. This one holds the single cell
    // 2,2, so of the nine cells in the text only "x" is written.
    CellRange one = {2, 2, 2, 2};
    ASSERT_EQ(CellPutRangeText(table, &one, Text("x\ty\tz\rq\tq\tq\rq\tq\tq")), kCellNoError);
    EXPECT_EQ(Grid(), "a|b|3/c|x|6/7|8|9");
    // An empty text cell empties its target.
    CellRange corner = {3, 3, 0, 0};
    // With 0 for the last row and column the text runs on from 3,3: the empty cell clears 3,3, "w"
    // goes to 3,4 and "v" to 4,3, and the table grows to four by four.
    ASSERT_EQ(CellPutRangeText(table, &corner, Text("\tw\rv")), kCellNoError);
    EXPECT_EQ(Grid(), "a|b|3|/c|x|6|/7|8||w/||v|");
    CellTable* other = NewTable();
    ASSERT_EQ(CellPutAllText(other, Text("a\tb\rc\td")), kCellNoError);
    EXPECT_EQ(Grid(other), "a|b/c|d");
    // Column 5 would leave a gap after the two existing columns and is refused; column 3 adjoins
    // them, so the next put can widen the table.
    CellRange far = {1, 5, 0, 0};
    EXPECT_EQ(CellPutRangeText(other, &far, Text("z")), kCellOutside);
    CellRange next = {1, 3, 0, 0};
    ASSERT_EQ(CellPutRangeText(other, &next, Text("z\ty")), kCellNoError);
    EXPECT_EQ(Grid(other), "a|b|z|y/c|d||");
}

TEST_F(CellText, GettingTextJoinsCellsWithTheDelimiters) {
    ASSERT_EQ(Set(1, 1, "a"), kCellNoError);
    ASSERT_EQ(Set(2, 2, "b"), kCellNoError);
    Handle out = Empty();
    ASSERT_EQ(CellGetAllText(table, out), kCellNoError);
    EXPECT_EQ(Bytes(out), "a\t\r\tb");
    Handle measured = Text("untouched");
    int32_t length = 0;
    // Row 0 at both ends takes the whole of column 2: an empty cell, a return and "b", two bytes.
    // Passing 1 as the third argument only measures and leaves the handle alone.
    CellRange column = {0, 2, 0, 2};
    ASSERT_EQ(CellGetRangeText(table, &column, 1, measured, &length), kCellNoError);
    EXPECT_EQ(length, 2);
    EXPECT_EQ(Bytes(measured), "untouched");
    ASSERT_EQ(CellGetRangeText(table, &column, 0, measured, nullptr), kCellNoError);
    EXPECT_EQ(Bytes(measured), "\rb");
    CellRange backwards = {2, 1, 1, 1};
    EXPECT_EQ(CellGetRangeText(table, &backwards, 0, out, nullptr), kCellRefused);
    CellRange outside = {1, 1, 3, 1};
    EXPECT_EQ(CellGetRangeText(table, &outside, 0, out, nullptr), kCellOutside);
    CellTable* empty = NewTable();
    EXPECT_EQ(CellGetAllText(empty, out), kCellRefused);
}

TEST_F(CellText, WithBothDelimitersTabEveryTabSplitsCells) {
    // 9 is the tab character. Once it ends rows too, the return is plain text, and a tab still
    // splits cells rather than rows, so everything lands in one row.
    CellSetRowDelimiter(table, 9);
    ASSERT_EQ(Import("a\tb\rc\td"), kCellNoError);
    EXPECT_EQ(Grid(), "a|b\rc|d");
}
