/*
 * Covers the basic calls on one table: counts, delimiters, cell texts and sizes, column names,
 * clearing, and the operation slots the calls go through. Most tests grow the fixture's table with
 * Set and then probe inside and just outside its limits. The last tests swap entries in the
 * table's own set of operations to see which calls dispatch through it, and check positions in the
 * suite's entry list.
 */
#include <gtest/gtest.h>

#include "tests/host/cell_fixture.h"

using CellTables = CellTableTest;

TEST_F(CellTables, ANewTableIsEmptyWithTheDefaultDelimitersAndItsCreatorsValue) {
    EXPECT_EQ(CellCountRows(table), 0);
    EXPECT_EQ(CellCountColumns(table), 0);
    // Carriage return and tab, the characters Import texts are split at in these tests.
    EXPECT_EQ(CellGetRowDelimiter(table), 13);
    EXPECT_EQ(CellGetColumnDelimiter(table), 9);
    intptr_t value = 0;
    CellGetCreatorValue(table, &value);
    EXPECT_EQ(value, 0x1234);
    EXPECT_EQ(CellDisposeTable(nullptr), kCellNullTable);
}

TEST_F(CellTables, SettingACellBeyondTheTableGrowsItWithEmptyCells) {
    ASSERT_EQ(Set(3, 2, "x"), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 3);
    EXPECT_EQ(CellCountColumns(table), 2);
    // Writing to (3,2) creates the five other cells as empty ones.
    EXPECT_EQ(Grid(), "|/|/|x");
    // An empty text there would empty the cell, so outside it is refused.
    EXPECT_EQ(Set(4, 1, ""), kCellOutside);
}

TEST_F(CellTables, PositionsBelowOneAndOutsideTheTableAreRefused) {
    ASSERT_EQ(Set(2, 2, "x"), kCellNoError);
    Handle out = Empty();
    int32_t length = 0;
    // Expected answers for one position, in the table of two rows and columns. Row 3 differs
    // between them: writing there grows the table, while reading, sizing and clearing refuse it.
    struct Row { int32_t row, column; intptr_t set, get, size, clear; };
    const Row rows[] = {
        {0, 1, kCellBadPosition, kCellOutside, kCellOutside, kCellOutside},
        {1, 0, kCellBadPosition, kCellOutside, kCellOutside, kCellOutside},
        {3, 1, kCellNoError, kCellOutside, kCellOutside, kCellOutside},
        {-1, 1, kCellBadPosition, kCellOutside, kCellOutside, kCellOutside},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.row * 10 + row.column);
        EXPECT_EQ(CellGetCellText(table, row.row, row.column, out), row.get);
        EXPECT_EQ(CellGetCellSize(table, row.row, row.column, &length), row.size);
        EXPECT_EQ(CellClearCell(table, row.row, row.column), row.clear);
        // The write comes last because at (3,1) it adds the third row, after which the calls above
        // would no longer be outside.
        EXPECT_EQ(Set(row.row, row.column, "y"), row.set);
    }
    // A missing length pointer answers kCellRefused, unlike a missing handle, which answers
    // kCellNullArgument.
    EXPECT_EQ(CellGetCellSize(table, 1, 1, nullptr), kCellRefused);
    EXPECT_EQ(CellSetCellText(table, 1, 1, nullptr), kCellNullArgument);
    EXPECT_EQ(CellGetCellText(table, 1, 1, nullptr), kCellNullArgument);
}

TEST_F(CellTables, ReadingACellResizesTheHandleToTheText) {
    ASSERT_EQ(Set(1, 2, "hello"), kCellNoError);
    Handle out = Empty(100);
    ASSERT_EQ(CellGetCellText(table, 1, 2, out), kCellNoError);
    // The handle shrinks from 100 bytes to 5, and the empty cell read next takes it down to 0.
    EXPECT_EQ(Bytes(out), "hello");
    ASSERT_EQ(CellGetCellText(table, 1, 1, out), kCellNoError);
    EXPECT_EQ(HandleSize(out), 0);
    int32_t length = -1;
    ASSERT_EQ(CellGetCellSize(table, 1, 2, &length), kCellNoError);
    EXPECT_EQ(length, 5);
}

TEST_F(CellTables, ColumnNamesAreCutTo255BytesFoundExactlyAndReadIntoLargerHandles) {
    ASSERT_EQ(Set(1, 3, "x"), kCellNoError);
    // Of the 300 letters, 255 are kept and a zero byte follows, which fills a 256-byte name.
    ASSERT_EQ(CellSetColumnName(table, 1, Text(std::string(300, 'n') + '\0')), kCellNoError);
    ASSERT_EQ(CellSetColumnName(table, 2, Text(std::string("Price\0", 6))), kCellNoError);
    Handle out = Empty();
    ASSERT_EQ(CellGetColumnName(table, 1, out), kCellNoError);
    EXPECT_EQ(Bytes(out), std::string(255, 'n') + '\0');
    Handle large = Text(std::string(100, '#'));
    ASSERT_EQ(CellGetColumnName(table, 2, large), kCellNoError);
    // Unlike a cell text, a name does not shrink a larger handle: "Price" and its zero byte
    // overwrite the first 6 bytes and the '#' bytes after them stay.
    EXPECT_EQ(HandleSize(large), 100);
    EXPECT_EQ(Bytes(large).substr(0, 7), std::string("Price\0#", 7));
    EXPECT_EQ(CellFindColumn(table, Text(std::string(255, 'n') + '\0')), 0);
    EXPECT_EQ(CellFindColumn(table, Text(std::string("Price\0", 6))), 1);
    // Neither another case nor a mere beginning of the name counts as a match.
    EXPECT_EQ(CellFindColumn(table, Text(std::string("price\0", 6))), kCellRefused);
    EXPECT_EQ(CellFindColumn(table, Text(std::string("Pri\0", 4))), kCellRefused);
    // An empty name finds the first column without one, here column 3, reported as index 2.
    EXPECT_EQ(CellFindColumn(table, Text(std::string("\0", 1))), 2);
    EXPECT_EQ(CellSetColumnName(table, 4, Text("a")), kCellOutside);
    EXPECT_EQ(CellSetColumnName(table, 0, Text("a")), kCellOutside);
    EXPECT_EQ(CellSetColumnName(table, 1, nullptr), kCellNullArgument);
    EXPECT_EQ(CellGetColumnName(table, 4, out), kCellOutside);
    EXPECT_EQ(CellFindColumn(table, nullptr), kCellNullArgument);
}

TEST_F(CellTables, ClearingTheTableKeepsDelimitersCreatorsValueAndOperations) {
    ASSERT_EQ(Set(2, 2, std::string(500, 'x')), kCellNoError);
    CellSetRowDelimiter(table, '|');
    CellSetColumnDelimiter(table, ',');
    ASSERT_EQ(CellClearTable(table), kCellNoError);
    EXPECT_EQ(CellCountRows(table), 0);
    EXPECT_EQ(CellCountColumns(table), 0);
    EXPECT_EQ(table->largePool.slotCount, 0);
    EXPECT_EQ(CellGetRowDelimiter(table), '|');
    EXPECT_EQ(CellGetColumnDelimiter(table), ',');
    EXPECT_EQ(table->creatorValue, 0x1234);
    // The stored form is back to the 96-byte fixed part, so no names, cells, slots or free lists
    // remain.
    EXPECT_EQ(Stored().size(), 96u);
}

namespace {

int32_t replacedCalls = 0;
// Counts its calls and refuses, so growth that went through this slot would both raise the counter
// and make Set fail. Its parameters must match those CellInsertColumns passes, since a call
// through the wrong function type is undefined.
intptr_t CountingInsertColumns(CellTable*, intptr_t, intptr_t) {
    ++replacedCalls;
    return kCellOutside;
}

}  // namespace

TEST_F(CellTables, SuiteEntriesCallTheTablesSlotsAndAnswerMinusTenForAnEmptyOne) {
    CellOperation operations[kCellOperationCount];
    // Takes the table's current entries first, so the ones not changed below go back as they were.
    CellGetOperations(table, operations);
    EXPECT_EQ(operations[kCellOpSetCellText], kBuiltinCellOperations[kCellOpSetCellText]);
    operations[kCellOpCountRows] = nullptr;
    operations[kCellOpInsertColumns] = reinterpret_cast<CellOperation>(&CountingInsertColumns);
    CellSetOperations(table, operations);
    // An emptied slot and a null table give the same answer.
    EXPECT_EQ(CellCountRows(table), kCellNoOperation);
    EXPECT_EQ(CellCountRows(nullptr), kCellNoOperation);
    EXPECT_EQ(CellSetCellText(nullptr, 1, 1, Text("a")), kCellNoOperation);
    // Growing the table for a cell uses the built-in insertion, not the slot.
    replacedCalls = 0;
    ASSERT_EQ(Set(2, 3, "x"), kCellNoError);
    EXPECT_EQ(replacedCalls, 0);
    // Counting columns still works because just the row count's entry was emptied.
    EXPECT_EQ(CellCountColumns(table), 3);
    EXPECT_EQ(CellInsertColumns(table, 1, 1), kCellOutside);
    EXPECT_EQ(replacedCalls, 1);
    // The delimiter entries never dispatch.
    EXPECT_EQ(CellSetRowDelimiter(table, 0x1FF), 0x1FF);
    // 0x1FF needs nine bits and comes back whole, so the delimiter is not cut to a byte.
    EXPECT_EQ(CellGetRowDelimiter(table), 0x1FF);
}

TEST_F(CellTables, TheSuiteHasItsEntriesInOffsetOrder) {
    EXPECT_EQ(kCellSuiteEntries[0], reinterpret_cast<CellOperation>(&CellNewTable));
    // The list starts at offset 0x00C with 4 bytes per entry, whatever the host's pointer size:
    // (0x040 - 0x00C) / 4 is index 13. The entries below are 20 and 34.
    EXPECT_EQ(kCellSuiteEntries[(0x040 - 0x00C) / 4], reinterpret_cast<CellOperation>(&CellSetCellText));
    EXPECT_EQ(kCellSuiteEntries[(0x05C - 0x00C) / 4], reinterpret_cast<CellOperation>(&CellSetRowDelimiter));
    EXPECT_EQ(kCellSuiteEntries[(0x094 - 0x00C) / 4], reinterpret_cast<CellOperation>(&CellImportText));
}
