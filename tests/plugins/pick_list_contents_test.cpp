// tests/plugins/pick_list_contents_test.cpp: the pick list's cells as the
// player's scripts reach them, driven through the host: put into and after,
// get, insert and delete of rows and columns with the per-column settings,
// select, the hilite property and commands, the counts and the find hooks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/services/script_value.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_contents.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "script/chunks/chunks.h"
#include "text/styled_field.h"

namespace {

using namespace qrvlst;

// Handles and out-pointers travel through the message and plugin calls as plain integers, so each
// address is cast here first.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// SetUp puts this back to 0, so every test hands out the same numbers, starting with 41.
int16_t gNextChunkName = 0;
// Gives a new number on each call: 41, 42 and so on, so no two chunk names registered in one test
// can share one.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// The list's error texts are in no file: the item asked for tells the error.
int32_t gErrorList = 0;
// Protected clears this before each message, so a nonzero value belongs to the last protected
// call.
int32_t gErrorItem = 0;
// Takes the place of the host's string lookup: it records which list and item were asked for and
// hands back an empty Pascal string by writing a zero length byte.
intptr_t NoteErrorItem(intptr_t out, intptr_t list, intptr_t item) {
    gErrorList = static_cast<int32_t>(list);
    gErrorItem = static_cast<int32_t>(item);
    reinterpret_cast<uint8_t*>(out)[0] = 0;
    return 0;
}

// The helpers are public: the tables of cases call them.
class PickListContents : public PickListHost<> {
public:
    void SetUp() override {
        PluginHost::SetUp();
        // Must come before the install below, which is given the numbering function.
        gNextChunkName = 0;
        gErrorItem = 0;
        // A fatal assertion inside a helper only leaves that helper. The wrapper makes SetUp stop
        // as well, so no list is created on a failed install.
        ASSERT_NO_FATAL_FAILURE(RegisterStyledFieldClassOnce());
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
        Replace(kHostStringFromList, NoteErrorItem);
        list_ = NewList();
        ASSERT_NE(list_, 0);
    }
    // Objects go first, then the chunk lists, and the host last, so that the dispose messages are
    // still sent while the host is up.
    void TearDown() override {
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle chunks : chunkLists_) FreeHandle(chunks);
        PluginHost::TearDown();
    }

    // Chunk lists as the player parses them.
    Handle Chunks(std::initializer_list<ChunkDescriptor> links) {
        // The array is kept in chunkLists_ and freed in TearDown. Tests can therefore pass the
        // result straight into a call, and must not free it themselves.
        Handle chunks = NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
        for (const ChunkDescriptor& link : links) DynArrayAppend(chunks, &link);
        chunkLists_.push_back(chunks);
        return chunks;
    }
    // A last of 0 means a single row: Row(2) names 2 to 2 and Row(2, 3) names 2 to 3. Row(0) stays
    // 0 to 0, which the tests use as a chunk that cannot be resolved.
    Handle Row(int32_t first, int32_t last = 0) {
        return Chunks({{NameOf(kKeyRow), 1, first, last == 0 ? first : last, 0, 0}});
    }
    Handle Column(int32_t first, int32_t last = 0) {
        return Chunks({{NameOf(kKeyCol), 1, first, last == 0 ? first : last, 0, 0}});
    }
    // One descriptor with two dimensions, the row range before the column range: Cell(2, 1) holds
    // 2, 2, 1, 1. It is still a single chunk, unlike a row chunk followed by a column chunk.
    Handle Cell(int32_t row, int32_t column) { return Chunks({{NameOf(kKeyCell), 2, row, row, column, column}}); }

    static intptr_t Message(intptr_t object, Selector selector, intptr_t a1 = 0, intptr_t a2 = 0, intptr_t a3 = 0,
                            intptr_t a4 = 0, intptr_t a5 = 0, intptr_t a6 = 0) {
        return ::Send(reinterpret_cast<ObjectHandle>(object), selector, a1, a2, a3, a4, a5, a6);
    }
    // Runs the message under a failure frame: the code raised, or 0 with the
    // answer in *answer.
    static int16_t Protected(intptr_t object, Selector selector, intptr_t a1, intptr_t a2 = 0, intptr_t a3 = 0,
                             intptr_t* answer = nullptr) {
        // Without this, an item noted by an earlier call could be taken for this one's error.
        gErrorItem = 0;
        intptr_t got = 0;
        // When the message raises, the assignment never happens and got stays 0, so the caller's
        // answer becomes 0 whatever it held before.
        const int16_t code = RunProtected([&] { got = Message(object, selector, a1, a2, a3); });
        if (answer != nullptr) *answer = got;
        return code;
    }

    // The list's texts through its own put and get.
    intptr_t Put(intptr_t mode, Handle chunks, const std::string& text, intptr_t object = 0) {
        ScriptValue value{};
        // The first byte is the length and the characters follow, so text may have at most 255
        // characters.
        uint8_t pascal[256] = {static_cast<uint8_t>(text.size())};
        text.copy(reinterpret_cast<char*>(pascal + 1), text.size());
        PluginCall(list_, kHostSetValuePascalText, U(pascal), U(&value), 0);
        intptr_t answer = -9;
        // An object of 0 means the list itself.
        const int16_t code =
            Protected(object == 0 ? list_ : object, msgPutContents, mode, U(chunks), U(&value), &answer);
        // Runs whether or not the put raised, because Protected returns in both cases.
        PluginCall(list_, kHostDisposeValue, U(&value));
        // Folds errors into the answer so that one comparison covers both: item 15 gives -115,
        // which cannot be confused with the 0 or 1 of a put that returned.
        return code != 0 ? -100 - gErrorItem : answer;
    }
    // Returns the text of the chunks, or of the whole list when chunks is null. A raised error
    // comes back as text, such as "error 15", so tests can compare either outcome with one string.
    std::string Get(Handle chunks = nullptr) {
        ScriptValue value{};
        PluginCall(list_, kHostSetValueEmpty, U(&value), 0);
        intptr_t answer = 0;
        if (Protected(list_, msgGetContents, U(chunks), U(&value), 0, &answer) != 0) {
            return "error " + std::to_string(gErrorItem);
        }
        // Starts empty; the host call fills it, and the length is read from the handle afterwards
        // because the text carries no terminator that could be relied on.
        Handle text = AllocateHandle(0);
        PluginCall(list_, kHostGetValueTextInto, U(&value), U(text));
        std::string out(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        FreeHandle(text);
        PluginCall(list_, kHostDisposeValue, U(&value));
        return out;
    }
    // The delimiter is set both in the list's own field and in its cell table, since the two have
    // to agree when text is split into cells and joined again.
    void SetColumnDelimiter(uint8_t delimiter) {
        FieldsOf(list_)->columnDelimiter = delimiter;
        PluginSuiteCall(list_, kHostCellSuite, 0x064, FieldsOf(list_)->viewState->cellTable, delimiter);
    }
    // A table from "a,b\rc,d" with "," between cells.
    void Fill(const std::string& text) {
        SetColumnDelimiter(',');
        // Mode 0 with no chunks replaces the whole table, so Fill can be called again inside a
        // loop. A failed assertion leaves only Fill, not the test that called it.
        ASSERT_EQ(Put(0, nullptr, text), 1);
    }
    // Copies the flags, one byte per row, so a result does not change when the list later resizes
    // or rewrites them.
    std::vector<uint8_t> Hilites() const {
        const PickListFields* f = FieldsOf(list_);
        return std::vector<uint8_t>(f->rowHilites, f->rowHilites + f->rowHiliteCount);
    }

    intptr_t list_ = 0;
    std::vector<Handle> chunkLists_;
};

TEST_F(PickListContents, PutIntoAndAfterChunksWriteTheCellsTheyName) {
    struct Row {
        const char* name;
        intptr_t mode;
        // The lambdas capture nothing and so convert to plain function pointers. They get the
        // fixture as an argument and build their chunks only when the case runs.
        Handle (*chunks)(PickListContents&);
        const char* value;
        intptr_t answer;
        const char* table;
    };
    // Modes are 0 for into, 1 for after and 2 for before. Putting "a,b" after row 2 adds cells to
    // that row, making it "3,4,a,b", and row 1 is padded to the same four columns as "1,2,,".
    // After a column, the text starts a new row instead. A put after a cell and any put before
    // answer 0 and leave the table alone.
    const Row rows[] = {
        {"after row 2", 1, [](PickListContents& t) { return t.Row(2); }, "a,b", 1, "1,2,,\r3,4,a,b"},
        {"after the list", 1, [](PickListContents&) { return Handle(nullptr); }, "5,6", 1, "1,2\r3,4\r5,6"},
        {"after col 1", 1, [](PickListContents& t) { return t.Column(1); }, "z", 1, "1,2\r3,4\rz,"},
        {"after a cell", 1, [](PickListContents& t) { return t.Cell(1, 1); }, "z", 0, "1,2\r3,4"},
        {"into cell 2,2", 0, [](PickListContents& t) { return t.Cell(2, 2); }, "w", 1, "1,2\r3,w"},
        {"empty into cell 2,2", 0, [](PickListContents& t) { return t.Cell(2, 2); }, "", 1, "1,2\r3,"},
        {"empty into row 1", 0, [](PickListContents& t) { return t.Row(1); }, "", 1, ",\r3,4"},
        {"into col 2", 0, [](PickListContents& t) { return t.Column(2); }, "x\ry", 1, "1,x\r3,y"},
        {"into the list", 0, [](PickListContents&) { return Handle(nullptr); }, "a,b,c", 1, "a,b,c"},
        {"before", 2, [](PickListContents&) { return Handle(nullptr); }, "q", 0, "1,2\r3,4"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Refilled for each case, so that no case sees what the one before it wrote.
        Fill("1,2\r3,4");
        EXPECT_EQ(Put(row.mode, row.chunks(*this), row.value), row.answer);
        EXPECT_EQ(Get(), row.table);
    }
}

TEST_F(PickListContents, EmptyIntoTheWholeListLeavesNoRowsNorColumns) {
    Fill("1,2,3\r4,5,6");
    ASSERT_EQ(TableRows(list_), 2);
    EXPECT_EQ(Put(0, nullptr, ""), 1);
    EXPECT_EQ(TableRows(list_), 0);
    EXPECT_EQ(TableColumns(list_), 0);
    // The hilite flags are counted per row, so the count has to fall to 0 with the rows.
    EXPECT_EQ(FieldsOf(list_)->rowHiliteCount, 0);
    EXPECT_EQ(Get(), "");
}

TEST_F(PickListContents, RowsAddedByPutComeWithUnhilitedFlags) {
    Fill("a\rb");
    // Set directly, so the put below must both keep the flag of row 1 and add three cleared ones
    // for "c", "d" and "e".
    FieldsOf(list_)->rowHilites[0] = 1;
    EXPECT_EQ(Put(1, nullptr, "c\rd\re"), 1);
    EXPECT_EQ(TableRows(list_), 5);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{1, 0, 0, 0, 0}));
}

TEST_F(PickListContents, GetRunsAnOpenRowOrColumnOnlyAsFarAsItsCellsAreFilled) {
    // Ten rows of three columns; column 2 has text in rows 1 and 4 only.
    Fill("a,p,x\r,,\r,,\rb,q,\r,,\r,,\r,,\r,,\r,,\r,,y");
    ASSERT_EQ(TableRows(list_), 10);
    ASSERT_EQ(TableColumns(list_), 3);
    // The last filled cell of column 2 is in row 4, so the text has three returns and stops there,
    // not at row 10.
    EXPECT_EQ(Get(Column(2)), "p\r\r\rq");
    // The row is "b,q," in the table; its empty third cell is past the last filled one and is
    // dropped.
    EXPECT_EQ(Get(Row(4)), "b,q");
    EXPECT_EQ(Get(Cell(4, 2)), "q");
    // A cell beyond the last row reads as empty text and raises nothing.
    EXPECT_EQ(Get(Cell(40, 2)), "");
    // The "y" in row 10 keeps all ten rows in the text, and each row keeps its empty cells because
    // the column range has both ends.
    EXPECT_EQ(Get(Column(1, 3)), "a,p,x\r,,\r,,\rb,q,\r,,\r,,\r,,\r,,\r,,\r,,y");
    // Only empty cells at the end are dropped; those before "y" stay.
    EXPECT_EQ(Get(Chunks({{NameOf(kKeyRow), 1, kOrdinalLast, kOrdinalLast, 0, 0}})), ",,y");
}

TEST_F(PickListContents, AChunkThatDoesNotResolveRaisesErrorFifteenAndEmptiesTheValue) {
    Fill("1,2");
    EXPECT_EQ(Put(0, Row(0), "x"), -100 - kErrorChunkUnresolved);
    EXPECT_EQ(gErrorList, kPickListStringList);
    EXPECT_EQ(Get(Column(257)), "error 15");
    EXPECT_EQ(Get(Chunks({{NameOf(kKeyHGrid), 0, 0, 0, 0, 0}})), "error 15");
    // The failed put into row 0 must not have touched the table.
    EXPECT_EQ(Get(), "1,2");
}

TEST_F(PickListContents, TheContentsKindIsOneWithAPairThatTellsASingleCell) {
    Fill("1,2\r3,4");
    struct Case {
        Handle chunks;
        int32_t pair;
    };
    // The pair is 0 only for the single cell. A row, a column and the whole list each give 1,
    // though the kind is the same for all four.
    const Case rows[] = {{Cell(2, 1), 0}, {Row(2), 1}, {Column(1), 1}, {nullptr, 1}};
    for (const Case& row : rows) {
        // Neither starting value is an expected result, so an output that was left unwritten would
        // show.
        int16_t kind = -1;
        int32_t pair = -1;
        EXPECT_EQ(Message(list_, msgGetContentsKind, U(row.chunks), U(&kind), U(&pair)), 1);
        EXPECT_EQ(kind, 1);
        EXPECT_EQ(pair, row.pair);
    }
}

TEST_F(PickListContents, TheCountsOfRowsAndColumnsAreTheTables) {
    Fill("1,2,3\r4,5,6");
    // The count message takes the index a keyword was registered under, not the key constant, so
    // the index is looked up first. An index it does not know, such as 999, answers -1.
    const auto* indexes = KeywordIndexesOf(Data().elementObject);
    EXPECT_EQ(Message(list_, msgCountElements, indexes->keywordIndexes[kKeyRows]), 2);
    EXPECT_EQ(Message(list_, msgCountElements, indexes->keywordIndexes[kKeyColumns]), 3);
    EXPECT_EQ(Message(list_, msgCountElements, 999), -1);
}

TEST_F(PickListContents, DeletingRowsAndColumnsChecksTheirRangeFirst) {
    struct Row {
        const char* name;
        Handle (*chunks)(PickListContents&);
        int16_t error;  // 0: done
        const char* table;
    };
    // Rows and columns differ past the end. Row 4 of 3 raises an error, while column 5 of 3
    // answers 1 and changes nothing; only a column as far out as 300 raises.
    const Row rows[] = {
        {"col 300", [](PickListContents& t) { return t.Column(300); }, kErrorColumnsOutOfRange, "1,2,3\r4,5,6\r7,8,9"},
        {"col 5 of 3, refused by the table", [](PickListContents& t) { return t.Column(5); }, 0, "1,2,3\r4,5,6\r7,8,9"},
        {"col 2", [](PickListContents& t) { return t.Column(2); }, 0, "1,3\r4,6\r7,9"},
        {"row 4 of 3", [](PickListContents& t) { return t.Row(4); }, kErrorRowsOutOfRange, "1,2,3\r4,5,6\r7,8,9"},
        {"row 2", [](PickListContents& t) { return t.Row(2); }, 0, "1,2,3\r7,8,9"},
        {"last row",
         [](PickListContents& t) {
             return t.Chunks({{t.NameOf(kKeyRow), 1, kOrdinalLast, kOrdinalLast, 0, 0}});
         },
         0, "1,2,3\r4,5,6"},
        {"cell 1,1", [](PickListContents& t) { return t.Cell(1, 1); }, kErrorOneChunkOnly, "1,2,3\r4,5,6\r7,8,9"},
        {"two chunks",
         [](PickListContents& t) {
             // Row 1 and column 1 as two links are refused with the same error as cell 1,1:
             // deleting takes one chunk of one dimension.
             return t.Chunks({{t.NameOf(kKeyRow), 1, 1, 1, 0, 0}, {t.NameOf(kKeyCol), 1, 1, 1, 0, 0}});
         },
         kErrorOneChunkOnly, "1,2,3\r4,5,6\r7,8,9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Fill("1,2,3\r4,5,6\r7,8,9");
        intptr_t answer = 0;
        const int16_t code = Protected(list_, msgDeleteElement, U(row.chunks(*this)), 0, 0, &answer);
        if (row.error == 0) {
            EXPECT_EQ(code, 0);
            EXPECT_EQ(answer, 1);
        } else {
            // The raised code is -1 for each of these errors, so only the noted item tells them
            // apart.
            EXPECT_EQ(code, -1);
            EXPECT_EQ(gErrorItem, row.error);
        }
        EXPECT_EQ(Get(), row.table);
    }
}

TEST_F(PickListContents, DeletingEveryRowOrEveryColumnEmptiesTheTable) {
    // Both chunk lists are built before the first Fill. That works because they hold only ordinals
    // and no reference to the table.
    for (Handle chunks : {Row(1, 3), Column(1, 2)}) {
        Fill("1,2\r3,4\r5,6");
        EXPECT_EQ(Message(list_, msgDeleteElement, U(chunks)), 1);
        EXPECT_EQ(TableRows(list_), 0);
        // Deleting all the rows also leaves no columns, and deleting all the columns leaves no
        // rows.
        EXPECT_EQ(TableColumns(list_), 0);
        EXPECT_EQ(FieldsOf(list_)->rowHiliteCount, 0);
    }
}

TEST_F(PickListContents, InsertedRowsAndColumnsAreEmptyAndTheTableLimitsAreNotReported) {
    Fill("1,2\r3,4");
    // The first argument is 1 for rows and 0 for columns, followed by the first and last new
    // position. Here rows 2 to 3 are inserted, so the old row 2 becomes row 4.
    EXPECT_EQ(Message(list_, msgInsertRowsOrColumns, 1, 2, 3), 1);
    EXPECT_EQ(Get(), "1,2\r,\r,\r3,4");
    EXPECT_EQ(FieldsOf(list_)->rowHiliteCount, 4);
    EXPECT_EQ(Message(list_, msgInsertRowsOrColumns, 0, 1, 1), 1);
    EXPECT_EQ(Get(), ",1,2\r,,\r,,\r,3,4");
    // Past the table's end: the table refuses and nothing is said.
    EXPECT_EQ(Message(list_, msgInsertRowsOrColumns, 1, 50, 50), 1);
    // The call answered 1, so only the unchanged count shows that no rows were added.
    EXPECT_EQ(TableRows(list_), 4);
}

// Column names, aligns and widths follow the columns the table moved, and
// stay where they are when the table refused.
TEST_F(PickListContents, PerColumnSettingsMoveOnlyWithTheTablesColumns) {
    Fill("1,2,3");
    PickListTextSettings* text = FieldsOf(list_)->textSettings;
    for (int column = 1; column <= 3; ++column) {
        const std::string name(1, static_cast<char>('A' + column - 1));
        SetColumnText(list_, text->columnNames, column, name.c_str());
        // Widths are indexed from 0 while names and aligns are addressed from 1, so column 2's
        // width is columnWidths[1].
        FieldsOf(list_)->columnWidths[column - 1] = static_cast<int16_t>(10 * column);
    }
    SetColumnWord(list_, text->columnAligns, 3, -1, 0);
    // Joins the column names, with "-" for a column that has none. It runs over the entries of the
    // name list, not the table's columns, so an entry too many or too few would show.
    auto names = [&] {
        std::string out;
        for (int column = 1; column <= ColumnEntryCount(list_, text->columnNames, sizeof(intptr_t)); ++column) {
            const char* name = ColumnText(list_, text->columnNames, column);
            out += name == nullptr ? "-" : name;
        }
        return out;
    };
    // Columns 2 to 5 of three, and 256 columns before column 2: refused.
    EXPECT_EQ(Message(list_, msgDeleteElement, U(Column(2, 5))), 1);
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(FieldsOf(list_)->columnWidths[1], 20);
    // Positions 2 to 257 are 256 new columns on top of the three there already.
    EXPECT_EQ(Message(list_, msgInsertRowsOrColumns, 0, 2, 257), 1);
    EXPECT_EQ(names(), "ABC");
    EXPECT_EQ(FieldsOf(list_)->columnWidths[1], 20);
    EXPECT_EQ(TableColumns(list_), 3);

    EXPECT_EQ(Message(list_, msgDeleteElement, U(Column(2))), 1);
    // With column 2 gone, C moves to column 2 and takes its width of 30 and its align of -1 along.
    // The slot freed at the end of the widths gets the default width.
    EXPECT_EQ(names(), "AC");
    EXPECT_EQ(FieldsOf(list_)->columnWidths[1], 30);
    EXPECT_EQ(FieldsOf(list_)->columnWidths[255], kNewColumnWidth);
    EXPECT_EQ(ColumnWord(list_, text->columnAligns, 2, 0), -1);
    EXPECT_EQ(Message(list_, msgInsertRowsOrColumns, 0, 1, 2), 1);
    // Two unnamed columns now come first, so A's width of 10 moves from index 0 to index 2 and C's
    // align from column 2 to column 4.
    EXPECT_EQ(names(), "--AC");
    EXPECT_EQ(FieldsOf(list_)->columnWidths[0], kNewColumnWidth);
    EXPECT_EQ(FieldsOf(list_)->columnWidths[2], 10);
    EXPECT_EQ(ColumnWord(list_, text->columnAligns, 4, 0), -1);
    EXPECT_EQ(ColumnWord(list_, text->columnAligns, 1, 9), 0);
}

TEST_F(PickListContents, SelectingNeedsEditableCellsAndHilitesTheRowsNamed) {
    Fill("1\r2\r3\r4");
    intptr_t answer = -1;
    // With editing off, selecting answers 0 without raising and leaves the row flags as they were.
    EXPECT_EQ(Protected(list_, msgSelectChunk, U(Row(2)), 0, 0, &answer), 0);
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 0, 0, 0}));

    FieldsOf(list_)->editEnabled = 1;
    // Called after the flag is changed and before editHilites is read for four rows below.
    ResizeRowHilites(list_);
    EXPECT_EQ(Message(list_, msgSelectChunk, U(Row(2, 3)), 0), 1);
    PickListViewState* view = FieldsOf(list_)->viewState;
    // A selection is kept in the view's edit hilites, apart from the row hilites the other tests
    // read.
    EXPECT_EQ(std::vector<uint8_t>(view->editHilites, view->editHilites + 4), (std::vector<uint8_t>{0, 1, 1, 0}));
    EXPECT_EQ(view->selectionKind, kRowsSelected);
    // Check only: nothing more is hilited.
    EXPECT_EQ(Message(list_, msgSelectChunk, U(Row(4)), 1), 1);
    EXPECT_EQ(view->editHilites[3], 0);
    // The text filled only one column, yet column 2 is accepted and its flag is set.
    EXPECT_EQ(Message(list_, msgSelectChunk, U(Column(2)), 0), 1);
    EXPECT_EQ(view->selectionKind, kColumnsSelected);
    EXPECT_EQ(view->columnHilites[1], 1);
    EXPECT_EQ(Message(list_, msgSelectChunk, U(Chunks({{NameOf(kKeyVGrid), 0, 0, 0, 0, 0}})), 0), 0);
}

TEST_F(PickListContents, TheHilitePropertyHilitesEveryRowOrOnlyTheFirst) {
    Fill("1\r2\r3");
    EXPECT_EQ(Message(list_, msgSetHilite, 1), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{1, 1, 1}));
    EXPECT_EQ(Message(list_, msgSetHilite, 0), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 0, 0}));
    // With multihilite off, setting the property reaches only row 1.
    FieldsOf(list_)->multiHilite = 0;
    EXPECT_EQ(Message(list_, msgSetHilite, 1), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{1, 0, 0}));
}

TEST_F(PickListContents, TheHiliteCommandTakesRowsOnly) {
    Fill("1\r2\r3\r4");
    EXPECT_EQ(Message(list_, msgSetChunkHilite, 1, U(Row(2, 3))), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 1, 1, 0}));
    // Row 2 loses its hilite too, although only row 3 is named.
    EXPECT_EQ(Message(list_, msgSetChunkHilite, 0, U(Row(3))), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 0, 0, 0}));
    // With multihilite off a range of rows changes nothing.
    FieldsOf(list_)->multiHilite = 0;
    EXPECT_EQ(Message(list_, msgSetChunkHilite, 1, U(Row(4))), 1);
    EXPECT_EQ(Message(list_, msgSetChunkHilite, 1, U(Row(2, 3))), 1);
    // The single row 4 was hilited, and the range after it answered 1 without clearing that row or
    // adding another.
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 0, 0, 1}));
    // A cell is a wrong dimension: the player's error 4.
    EXPECT_EQ(Protected(list_, msgSetChunkHilite, 1, U(Cell(1, 1))), 4);
}

TEST_F(PickListContents, TheFindServiceSeesRowsThenCellsAndAFoundRowIsHilited) {
    // The escape is only the return, so the second row is "ef,gh".
    Fill("ab,cd\ref,gh");
    uint8_t levels[3] = {0, 0, 0};
    int32_t count = -1;
    // Room for three levels yields two delimiters: the return between rows, then the comma between
    // cells. With room for only one, the count is 0 and not a partial list.
    EXPECT_EQ(Message(list_, msgGetChunkLevels, 3, U(levels), U(&count)), 1);
    EXPECT_EQ(count, 2);
    EXPECT_EQ(levels[0], 13);
    EXPECT_EQ(levels[1], ',');
    EXPECT_EQ(Message(list_, msgGetChunkLevels, 1, U(levels), U(&count)), 1);
    EXPECT_EQ(count, 0);

    // Path entries count from 0, so {1, 0} is the first cell of the second row, and the whole of
    // that row is hilited.
    const int32_t path[2] = {1, 0};
    EXPECT_EQ(Message(list_, msgHiliteChunk, 2, U(path), 1, 2), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 1}));
    EXPECT_EQ(FieldsOf(list_)->viewState->foundTextShown, 1);
    // The card takes the highlight away with an empty range.
    const int32_t none[3] = {0, 0, 0};
    EXPECT_EQ(Message(list_, msgHiliteChunk, 0, U(none), 0, 0), 1);
    EXPECT_EQ(Hilites(), (std::vector<uint8_t>{0, 0}));
    EXPECT_EQ(FieldsOf(list_)->viewState->foundTextShown, 0);
}

TEST_F(PickListContents, TheChunkDescriptionNamesTheCellAndFitsTheMaximum) {
    uint8_t reference[256] = {0};
    // The list's own reference text ends every chunk description, so it is fetched here and not
    // written out in the test.
    Message(list_, msgGetReferenceText, 1, U(reference));
    const std::string tail(reinterpret_cast<const char*>(reference + 1), reference[0]);
    const int32_t path[2] = {2, 1};
    uint8_t out[256] = {0};
    EXPECT_EQ(Message(list_, msgGetChunkDescription, 2, U(path), 3, 5, 255, U(out)), 1);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out + 1), out[0]), "char 3 to 5 of cell 2,1 of " + tail);
    // Read now because the following calls write over out.
    const auto exact = static_cast<intptr_t>(out[0]);
    EXPECT_EQ(Message(list_, msgGetChunkDescription, 2, U(path), 3, 5, exact, U(out)), 1);
    // One character short gives 0 and an empty string, not a shortened description.
    EXPECT_EQ(Message(list_, msgGetChunkDescription, 2, U(path), 3, 5, exact - 1, U(out)), 0);
    EXPECT_EQ(out[0], 0);
    // A path of one level names only a row, and no description is given for it.
    EXPECT_EQ(Message(list_, msgGetChunkDescription, 1, U(path), 3, 5, 255, U(out)), 0);
}

}  // namespace
