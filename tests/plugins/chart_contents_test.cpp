// tests/plugins/chart_contents_test.cpp: the shipped chart library as a
// container: element references resolved into ranges of its grid, and text
// got from and put into or after cells, rows, columns and the whole chart.
#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "core/services/script_value.h"
#include "chart_script_fixture.h"
#include "plugins/chart/chart_object.h"
#include "script/chunks/chunks.h"

namespace {

using namespace qrvchart;
using chart_test::U;

class ChartContents : public chart_test::ChartScript {};

// 5 rows of 4: row r, column c holds "rc".
constexpr const char* kFiveByFour = "11\t12\t13\t14\r21\t22\t23\t24\r31\t32\t33\t34\r41\t42\t43\t44\r51\t52\t53\t54";

TEST_F(ChartContents, CellsRowsAndColumnsGiveTheirText) {
    ObjectHandle chart = NewChart(kFiveByFour);
    ASSERT_NE(chart, nullptr);
    // Chunk positions count from 1, row before column: row 2, column 3 holds "23". A single cell
    // comes back without any separator.
    EXPECT_EQ(Get(chart, Chunks({Cell(2, 3)})), "23");
    EXPECT_EQ(Get(chart, Chunks({Row(2)})), "21\t22\t23\t24");
    EXPECT_EQ(Get(chart, Chunks({Row(2, 3)})), "21\t22\t23\t24\r31\t32\t33\t34");
    // Cells of a column are joined by returns, where a row joins them by tabs, so either result
    // can be put back as grid text.
    EXPECT_EQ(Get(chart, Chunks({Col(3)})), "13\r23\r33\r43\r53");
    EXPECT_EQ(Get(chart, Chunks({Col(4, kKeyColumn)})), "14\r24\r34\r44\r54");
    // A null chunk list and a list without links both name the whole chart; the two are checked
    // apart because they reach the chart differently.
    EXPECT_EQ(Get(chart, nullptr), kFiveByFour);
    EXPECT_EQ(Get(chart, Chunks({})), kFiveByFour);
    // Inner links first: cell 1,2 of row 3, col 2 of row 4.
    EXPECT_EQ(Get(chart, Chunks({Cell(1, 2), Row(3)})), "32");
    EXPECT_EQ(Get(chart, Chunks({Col(2), Row(4)})), "42");
}

// Each bad link goes through both a get and a put, since both have to turn the reference into a
// grid range before touching any cell.
TEST_F(ChartContents, BadIndexesAndOtherKeywordsRaise) {
    ObjectHandle chart = NewChart(kFiveByFour);
    ASSERT_NE(chart, nullptr);
    const struct {
        ChunkDescriptor link;
        int16_t error;
    } cases[] = {
        {Cell(0, 1), kErrorBadChunk},
        {Cell(2049, 1), kErrorBadChunk},
        {Cell(1, 51), kErrorBadChunk},
        {Cell(1, 0), kErrorBadChunk},
        {{NameOf(kKeyCell), 2, 3, 2, 1, 1}, kErrorBadChunk},  // reversed
        {{NameOf(kKeyCell), 1, 1, 1, 0, 0}, kErrorBadChunk},  // one index
        {Row(0), kErrorBadChunk},
        {Row(2049), kErrorBadChunk},
        {{NameOf(kKeyRow), 2, 1, 1, 1, 1}, kErrorBadChunk},
        {Col(51), kErrorBadChunk},
        {Col(0, kKeyColumn), kErrorBadChunk},
        {{NameOf(kKeyLegend), 0, 0, 0, 0, 0}, kErrorChunkNeeded},
        {{NameOf(kKeyElement), 1, 1, 1, 0, 0}, kErrorChunkNeeded},
    };
    for (const auto& c : cases) {
        // A failure raised by a get arrives here as the text "error " and its code, so it can be
        // compared like any other result.
        EXPECT_EQ(Get(chart, Chunks({c.link})), "error " + std::to_string(c.error))
            << c.link.chunkName << " " << c.link.start << "," << c.link.start2;
        // Starting from 0 makes a put that raises nothing fail the comparison, as each expected
        // code is an error.
        int16_t code = 0;
        Put(chart, 0, Chunks({c.link}), "x", &code);
        EXPECT_EQ(code, c.error) << c.link.chunkName << " " << c.link.start << "," << c.link.start2;
    }
    // A nested range that does not fit: rows 2 to 3 inside one cell.
    EXPECT_EQ(Get(chart, Chunks({Row(2, 3), Cell(1, 1)})), "error 4");
    // All the refused puts above carried "x"; the grid still equal to its first text shows that
    // none of them wrote a cell before raising.
    EXPECT_EQ(Grid(chart), kFiveByFour);
}

TEST_F(ChartContents, RowsAndColumnsRunOnlyAsFarAsTheyAreFilled) {
    // The first row makes the grid 4 columns wide, so row 3 has two empty cells at its end.
    // Reading drops such trailing blanks, but the leading ones in rows 4 and 5 keep 7 and 8 in
    // column 2.
    ObjectHandle chart = NewChart("1\t2\t3\t4\ra\tb\tc\r5\t6\r\t7\r\t8");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Get(chart, Chunks({Row(3)})), "5\t6");
    EXPECT_EQ(Get(chart, Chunks({Col(3)})), "3\rc");
    EXPECT_EQ(Get(chart, Chunks({Col(2)})), "2\rb\r6\r7\r8");
    EXPECT_EQ(Get(chart, Chunks({Row(1)})), "1\t2\t3\t4");
}

TEST_F(ChartContents, LastAndAnyStandForARowOrColumnOfTheGrid) {
    // Seven rows by four columns, with only column 1 filled below the first row. The last row
    // therefore reads "7" and the last column "4", which tells the two directions apart.
    ObjectHandle chart = NewChart("1\t2\t3\t4\r2\r3\r4\r5\r6\r7");
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Get(chart, Chunks({{NameOf(kKeyRow), 1, kChunkLast, kChunkLast, 0, 0}})), "7");
    EXPECT_EQ(Get(chart, Chunks({{NameOf(kKeyCol), 1, kChunkLast, kChunkLast, 0, 0}})), "4");
    EXPECT_EQ(Get(chart, Chunks({{NameOf(kKeyColumn), 1, kChunkLast, kChunkLast, 0, 0}})), "4");
    std::set<std::string> seen;
    // The any position is drawn anew on each get. With even draws, one of the four columns would
    // be missed in 200 tries with a chance of about 0.75 to the power 200, so the set is complete
    // in practice.
    for (int k = 0; k < 200; ++k) seen.insert(Get(chart, Chunks({{NameOf(kKeyCol), 1, kChunkAny, kChunkAny, 0, 0}})));
    EXPECT_EQ(seen, (std::set<std::string>{"1\r2\r3\r4\r5\r6\r7", "2", "3", "4"}));
}

TEST_F(ChartContents, PuttingIntoACellKeepsItsFirstLineAndGrowsTheGrid) {
    ObjectHandle chart = NewChart("1\t2\r3\t4");
    ASSERT_NE(chart, nullptr);
    // A cell can hold neither separator: the text is cut at the return here and at the tab below,
    // leaving "first" and "a".
    EXPECT_EQ(Put(chart, 0, Chunks({Cell(1, 1)}), "first\rsecond"), 1);
    EXPECT_EQ(Put(chart, 0, Chunks({Cell(2, 2)}), "a\tb"), 1);
    EXPECT_EQ(Grid(chart), "first\t2\r3\ta");
    // Cell 3,3 lies outside the 2 by 2 grid, which grows to 3 by 3; the cells in between are
    // created empty and show up as bare tabs.
    EXPECT_EQ(Put(chart, 0, Chunks({Cell(3, 3)}), "9"), 1);
    EXPECT_EQ(Grid(chart), "first\t2\t\r3\ta\t\r\t\t9");
    EXPECT_EQ(Put(chart, 0, Chunks({Cell(1, 1)}), ""), 1);
    EXPECT_EQ(Get(chart, Chunks({Cell(1, 1)})), "");
    // Text put into a row is split at its tabs, so "x", "y" and "z" fill three cells instead of
    // being cut at the first tab.
    EXPECT_EQ(Put(chart, 0, Chunks({Row(2)}), "x\ty\tz"), 1);
    EXPECT_EQ(Get(chart, Chunks({Row(2)})), "x\ty\tz");
}

TEST_F(ChartContents, PuttingAfterARowAColumnOrTheChart) {
    ObjectHandle chart = NewChart("1\t2\t\r3\r4");
    ASSERT_NE(chart, nullptr);
    // After a row means the cell behind its last filled one: row 2 holds only "3", so "5" lands in
    // column 2. That also fills column 2 down to row 2, which is why the next put, after the
    // column, reaches row 3.
    EXPECT_EQ(Put(chart, 1, Chunks({Row(2)}), "5"), 1);
    EXPECT_EQ(Get(chart, Chunks({Row(2)})), "3\t5");
    EXPECT_EQ(Put(chart, 1, Chunks({Col(2)}), "6"), 1);
    EXPECT_EQ(Get(chart, Chunks({Cell(3, 2)})), "6");
    // After the whole chart adds a new row below the last, here row 4, with its own tabs split
    // into cells.
    EXPECT_EQ(Put(chart, 1, nullptr, "7\t8"), 1);
    EXPECT_EQ(Get(chart, Chunks({Row(4)})), "7\t8");
    // After a cell, and before anything, change nothing.
    const std::string before = Grid(chart);
    // The result is 0 when the chart did not carry out the put, and 1 when it did; these refusals
    // raise no failure.
    EXPECT_EQ(Put(chart, 1, Chunks({Cell(1, 1)}), "9"), 0);
    EXPECT_EQ(Put(chart, 2, Chunks({Row(1)}), "9"), 0);
    EXPECT_EQ(Put(chart, 2, nullptr, "9"), 0);
    EXPECT_EQ(Grid(chart), before);
}

TEST_F(ChartContents, PuttingIntoTheWholeChartReplacesOrEmptiesTheGrid) {
    ObjectHandle chart = NewChart(kFiveByFour);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(Put(chart, 0, nullptr, "1\t2\r3"), 1);
    // Nothing of the old 5 by 4 grid stays. The short second row is filled up to the new width of
    // 2, hence the tab after "3".
    EXPECT_EQ(Grid(chart), "1\t2\r3\t");
    EXPECT_EQ(Put(chart, 0, Chunks({}), ""), 1);
    EXPECT_EQ(Grid(chart), "");
    // An empty chart reads as empty, not as a failure.
    EXPECT_EQ(Get(chart, nullptr), "");
}

TEST_F(ChartContents, APutTellsTheChartItsDataChanged) {
    ObjectHandle chart = NewChart("1\r2");
    ASSERT_NE(chart, nullptr);
    // The value labels the drawing measured go with the old data.
    Handle cache = AllocateHandle(5 * sizeof(intptr_t));
    // The five entries are text handles, with 0 for none. Zeroing them leaves nothing inside the
    // block that could be mistaken for a handle when the chart drops it.
    std::memset(HandleData(cache), 0, 5 * sizeof(intptr_t));
    // From here the block belongs to the chart, so the test must not free it: the put is expected
    // to release it and clear the field.
    FieldsOf(U(chart))->valueLabelCache = U(cache);
    EXPECT_EQ(Put(chart, 0, Chunks({Cell(1, 1)}), "5"), 1);
    EXPECT_EQ(FieldsOf(U(chart))->valueLabelCache, 0);
}

}  // namespace
