/*
 * Sorts rows and columns by a key and checks the resulting order, with the built-in comparison and
 * with compare routines supplied by the test. The tables are filled by Import or Set, sorted in
 * place, then read back through Column or Grid. ByLengthDescending records its arguments in two
 * file-wide variables, which a test reads after the sort.
 */
#include <gtest/gtest.h>

#include "tests/host/cell_fixture.h"

class CellSorting : public CellTableTest {
protected:
    std::string Column(int32_t column) {
        std::string texts;
        for (int32_t row = 1; row <= table->rowCount; ++row) texts += (row > 1 ? "," : "") + Get(row, column);
        return texts;
    }
};

namespace {

// The low 16 bits of 0x10000 are zero, so a sort that looks at those bits alone takes all rows as
// equal.
intptr_t AlwaysHighBitsOnly(intptr_t, intptr_t, intptr_t, const uint8_t*, intptr_t, const uint8_t*, intptr_t) {
    return 0x10000;
}

intptr_t seenCreator = 0;
intptr_t seenKey = -1;
intptr_t ByLengthDescending(intptr_t creator, intptr_t key, intptr_t, const uint8_t*, intptr_t firstLength,
                            const uint8_t*, intptr_t secondLength) {
    seenCreator = creator;
    seenKey = key;
    // Lengths 3 and 1 give 1 - 3 = -2, a negative answer that puts the longer text first.
    return secondLength - firstLength;
}

}  // namespace

TEST_F(CellSorting, RowsSortByTheFoldedTextOfTheKeyColumn) {
    struct Row { const char* what; const char* text; intptr_t ascending; const char* sorted; };
    const Row rows[] = {
        {"a prefix first", "applesauce\rapple", 1, "apple,applesauce"},
        {"numbers as text", "9\r10", 1, "10,9"},
        {"empty keys first", "b\r\ra", 1, ",a,b"},
        {"empty keys last descending", "b\r\ra", 0, "b,a,"},
        {"case folded", "b\rA\rc", 1, "A,b,c"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        ASSERT_EQ(Import(row.text), kCellNoError);
        ASSERT_EQ(CellSortRows(table, 1, row.ascending, nullptr), kCellNoError);
        EXPECT_EQ(Column(1), row.sorted);
    }
}

// The two long keys differ in length by 39990, which as a signed 16-bit number would read -25546
// and put the longer key first. The expected order shows that the difference is not cut that way.
TEST_F(CellSorting, AKeyOf40000BytesSortsAfterItsTenByteStart) {
    std::string longKey(40000, 'k');
    ASSERT_EQ(Set(1, 1, longKey), kCellNoError);
    ASSERT_EQ(Set(2, 1, longKey.substr(0, 10)), kCellNoError);
    ASSERT_EQ(Set(3, 1, "j"), kCellNoError);
    ASSERT_EQ(CellSortRows(table, 1, 1, nullptr), kCellNoError);
    EXPECT_EQ(Get(1, 1), "j");
    EXPECT_EQ(Get(2, 1), longKey.substr(0, 10));
    EXPECT_EQ(Get(3, 1), longKey);
}

TEST_F(CellSorting, ACompareRoutinesAnswerCountsByItsLow16Bits) {
    ASSERT_EQ(Import("c\t1\ra\t2\rb\t3"), kCellNoError);
    ASSERT_EQ(CellSortRows(table, 1, 1, &AlwaysHighBitsOnly), kCellNoError);
    // Equal answers leave the rows in their imported order.
    EXPECT_EQ(Column(1), "c,a,b");
    ASSERT_EQ(Import("c\rbbb\raa"), kCellNoError);
    ASSERT_EQ(CellSortRows(table, 1, 1, &ByLengthDescending), kCellNoError);
    EXPECT_EQ(Column(1), "bbb,aa,c");
    EXPECT_EQ(seenCreator, 0x1234);
    // The routine is handed the key counted from 0, so column 1 arrives as 0.
    EXPECT_EQ(seenKey, 0);
}

TEST_F(CellSorting, KeysOutsideTheTableAreRefused) {
    ASSERT_EQ(Import("a\tb"), kCellNoError);
    EXPECT_EQ(CellSortRows(table, 0, 1, nullptr), kCellOutside);
    // With one row and two columns, column 3 is the first row-sort key outside, and row 2 the
    // first column-sort key outside.
    EXPECT_EQ(CellSortRows(table, 3, 1, nullptr), kCellOutside);
    EXPECT_EQ(CellSortColumns(table, 0, 1, nullptr), kCellOutside);
    EXPECT_EQ(CellSortColumns(table, 2, 1, nullptr), kCellOutside);
    EXPECT_EQ(CellSortRows(nullptr, 1, 1, nullptr), kCellNoOperation);
}

TEST_F(CellSorting, ARowSortKeepsColumnNamesAndAColumnSortLeavesThemInPlace) {
    ASSERT_EQ(Import("b\ta\tc\r2\t1\t3"), kCellNoError);
    ASSERT_EQ(CellSetColumnName(table, 1, Text(std::string("first\0", 6))), kCellNoError);
    ASSERT_EQ(CellSortColumns(table, 1, 1, nullptr), kCellNoError);
    EXPECT_EQ(Grid(), "a|b|c/1|2|3");
    // The texts changed columns but the name stayed on position 1, which CellFindColumn reports as
    // 0.
    EXPECT_EQ(CellFindColumn(table, Text(std::string("first\0", 6))), 0);
    ASSERT_EQ(CellSortRows(table, 1, 0, nullptr), kCellNoError);
    EXPECT_EQ(Grid(), "a|b|c/1|2|3");
    // Column 2 holds "b" and "2", so ascending order swaps the rows; the descending sort on column
    // 1 before it had nothing to move.
    ASSERT_EQ(CellSortRows(table, 2, 1, nullptr), kCellNoError);
    EXPECT_EQ(Grid(), "1|2|3/a|b|c");
    EXPECT_EQ(CellFindColumn(table, Text(std::string("first\0", 6))), 0);
    CellTable* empty = NewTable();
    ASSERT_EQ(CellInsertColumns(empty, 1, 1), kCellNoError);
    EXPECT_EQ(CellSortRows(empty, 1, 1, nullptr), kCellNoError);
}
