/*
 * Inserts, deletes, clears and copies rows, columns and ranges, and compares the whole table
 * afterwards. Contents come from Import or Set, and Grid shows where each text ended up, empty
 * cells included. Positions count from 1 and a range gives first row, first column, last row, last
 * column, both ends included. Refused calls are mixed in at the limits of the table's current
 * size, so the order of the calls within a test matters.
 */
#include <gtest/gtest.h>

#include "tests/host/cell_fixture.h"

using CellStructure = CellTableTest;

TEST_F(CellStructure, InsertingRowsMovesTheRowsBelowAndKeepsTheirTexts) {
    ASSERT_EQ(Import("a\tb\rc\td"), kCellNoError);
    ASSERT_EQ(CellInsertRows(table, 1, 1), kCellNoError);
    EXPECT_EQ(Grid(), "|/a|b/c|d");
    // The table has three rows by now, so 4 is the position just past the end and the new row is
    // appended. With four rows, 6 is then one too far.
    ASSERT_EQ(CellInsertRows(table, 4, 1), kCellNoError);
    EXPECT_EQ(Grid(), "|/a|b/c|d/|");
    EXPECT_EQ(CellInsertRows(table, 6, 1), kCellOutside);
    EXPECT_EQ(CellInsertRows(table, 0, 1), kCellOutside);
    EXPECT_EQ(CellInsertRows(table, 1, -1), kCellOutside);
    // A count of 0 succeeds even at a position far outside.
    EXPECT_EQ(CellInsertRows(table, 9, 0), kCellNoError);
    // Four rows plus kCellMaxRows - 3 would be one over the limit; one row fewer fills the table
    // exactly.
    EXPECT_EQ(CellInsertRows(table, 1, kCellMaxRows - 3), kCellOutside);
    EXPECT_EQ(CellInsertRows(table, 1, kCellMaxRows - 4), kCellNoError);
    EXPECT_EQ(CellCountRows(table), kCellMaxRows);
}

TEST_F(CellStructure, ColumnsAreBoundedByWhereTheyGoNotByTheirCount) {
    ASSERT_EQ(Set(1, 256, "last"), kCellNoError);
    ASSERT_EQ(Set(1, 1, "first"), kCellNoError);
    ASSERT_EQ(CellSetColumnName(table, 1, Text(std::string("one\0", 4))), kCellNoError);
    // The table already has 256 columns, and inserting at 1 still works and makes 257. Position
    // 257 is refused further down, although it would append directly after the last column.
    EXPECT_EQ(CellInsertColumns(table, 1, 1), kCellNoError);
    EXPECT_EQ(CellCountColumns(table), 257);
    EXPECT_EQ(Get(1, 2), "first");
    EXPECT_EQ(Get(1, 257), "last");
    // The name moved along with its column, from index 0 to index 1.
    EXPECT_EQ(CellFindColumn(table, Text(std::string("one\0", 4))), 1);
    CellTable* other = NewTable();
    ASSERT_EQ(Set(other, 1, 256, "x"), kCellNoError);
    EXPECT_EQ(CellInsertColumns(other, 257, 1), kCellOutside);
    EXPECT_EQ(CellInsertColumns(other, 258, 1), kCellOutside);
}

TEST_F(CellStructure, DeletingRowsClosesUpAndDeletingAllClearsTheTable) {
    ASSERT_EQ(Import("1\r2\r3\r4\r5"), kCellNoError);
    ASSERT_EQ(CellDeleteRows(table, 2, 3), kCellNoError);
    EXPECT_EQ(Grid(), "1/4/5");
    const int32_t* rowIndex = static_cast<const int32_t*>(HandleData(table->rowIndex));
    // Physical row numbers close up as well: after two of five rows are gone, the third entry is
    // 2, not 4.
    EXPECT_EQ(rowIndex[2], 2);
    EXPECT_EQ(CellDeleteRows(table, 3, 4), kCellOutside);
    EXPECT_EQ(CellDeleteRows(table, 2, 1), kCellOutside);
    EXPECT_EQ(CellDeleteRows(table, 0, 1), kCellOutside);
    ASSERT_EQ(CellSetColumnName(table, 1, Text("n")), kCellNoError);
    // Deleting all rows takes the columns and their names too, not just the texts.
    ASSERT_EQ(CellDeleteRows(table, 1, 3), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 0);
    EXPECT_EQ(CellCountColumns(table), 0);
    EXPECT_EQ(HandleSize(table->columnNames), 0);
}

TEST_F(CellStructure, DeletingColumnsClosesUpCellsAndNames) {
    ASSERT_EQ(Import("a\tb\tc\td\r1\t2\t3\t4"), kCellNoError);
    ASSERT_EQ(CellSetColumnName(table, 4, Text("fourth")), kCellNoError);
    ASSERT_EQ(CellDeleteColumns(table, 2, 3), kCellNoError);
    EXPECT_EQ(Grid(), "a|d/1|4");
    Handle name = Empty();
    ASSERT_EQ(CellGetColumnName(table, 2, name), kCellNoError);
    // The name was set without a zero byte and reads back with one, 7 bytes in all.
    EXPECT_EQ(Bytes(name), std::string("fourth\0", 7));
    EXPECT_EQ(HandleSize(table->columnNames), 2 * kCellNameSize);
}

TEST_F(CellStructure, EmptyingCellsTrimsEmptyRowsAndColumnsOffTheEnd) {
    ASSERT_EQ(Set(1, 1, "only"), kCellNoError);
    ASSERT_EQ(CellClearCell(table, 1, 1), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 0);
    EXPECT_EQ(CellCountColumns(table), 0);

    ASSERT_EQ(Import("a\tb\tc\rd\te\tf\rg\th\ti"), kCellNoError);
    ASSERT_EQ(CellClearCell(table, 2, 2), kCellNoError);
    // An emptied cell in the middle stays, because the row and column around it still hold texts.
    EXPECT_EQ(Grid(), "a|b|c/d||f/g|h|i");
    ASSERT_EQ(Import("a\r\r\rb"), kCellNoError);
    ASSERT_EQ(CellClearCell(table, 4, 1), kCellNoError);
    // Emptying row 4 also drops rows 2 and 3, which were empty already but stood before a filled
    // row.
    EXPECT_EQ(Grid(), "a");

    ASSERT_EQ(Import("a\tb\rc\td"), kCellNoError);
    // Zeros in the row places make the range cover all rows of column 2.
    CellRange right = {0, 2, 0, 2};
    ASSERT_EQ(CellClearRange(table, &right), kCellNoError);
    EXPECT_EQ(Grid(), "a/c");
    CellTable* empty = NewTable();
    EXPECT_EQ(CellClearRange(empty, nullptr), kCellRefused);
    CellRange outside = {1, 1, 3, 1};
    EXPECT_EQ(CellClearRange(table, &outside), kCellOutside);
}

TEST_F(CellStructure, ACopyLandsAtItsCornerAndEmptiesCellsWhoseSourceIsEmpty) {
    ASSERT_EQ(Import("11\t12\r21\t\r31\t32"), kCellNoError);
    CellTable* destination = NewTable();
    // The filled corner keeps the destination at 5 by 5, so trimming cannot change the counts
    // checked at the end.
    ASSERT_EQ(Set(destination, 5, 5, "e"), kCellNoError);
    for (int32_t row = 1; row <= 5; ++row) ASSERT_EQ(Set(destination, row, 3, "old"), kCellNoError);
    CellRange block = {1, 1, 3, 2};
    ASSERT_EQ(CellCopyRange(table, &block, destination, 2, 2), kCellNoError);
    EXPECT_EQ(Get(destination, 2, 2), "11");
    EXPECT_EQ(Get(destination, 4, 3), "32");
    // The block's cell (2,2) is empty and lands on (3,3), wiping the "old" there. Rows 1 and 5 lie
    // outside the target rows 2 to 4 and keep theirs.
    EXPECT_EQ(Get(destination, 3, 3), "");
    EXPECT_EQ(Get(destination, 1, 3), "old");
    EXPECT_EQ(Get(destination, 5, 3), "old");
    EXPECT_EQ(CellCountRows(destination), 5);
    EXPECT_EQ(CellCountColumns(destination), 5);
}

TEST_F(CellStructure, ACopyPastTheDestinationAppendsRowsAndColumns) {
    ASSERT_EQ(Import("a\tb\rc\td"), kCellNoError);
    CellTable* destination = NewTable();
    ASSERT_EQ(Set(destination, 1, 1, "x"), kCellNoError);
    ASSERT_EQ(CellCopyRange(table, nullptr, destination, 2, 2), kCellNoError);
    // Two rows and columns placed at (2,2) reach to (3,3), so the single cell grows to 3 by 3 with
    // empty cells between.
    EXPECT_EQ(Grid(destination), "x||/|a|b/|c|d");
    EXPECT_EQ(CellCopyRange(table, nullptr, destination, 0, 1), kCellOutside);
    EXPECT_EQ(CellCopyRange(table, nullptr, nullptr, 1, 1), kCellNullTable);
    CellRange backwards = {2, 1, 1, 1};
    EXPECT_EQ(CellCopyRange(table, &backwards, destination, 1, 1), kCellOutside);
}

TEST_F(CellStructure, AWholeCopyMakesAnExactCopySlotsIncluded) {
    ASSERT_EQ(Import("one\rtwo\r" + std::string(300, 't')), kCellNoError);
    ASSERT_EQ(Set(1, 1, "1"), kCellNoError);
    CellTable* destination = NewTable();
    ASSERT_EQ(CellCopyRange(table, nullptr, destination, 1, 1), kCellNoError);
    // Comparing stored bytes is stricter than comparing texts: slot numbers, free lists and
    // leftover bytes must match too.
    EXPECT_EQ(Stored(destination), Stored());
    EXPECT_EQ(Grid(destination), Grid());
}
