// tests/plugins/data_sheet_test.cpp: the data-sheet library XQRDST_P as the
// player loads it beside the pick list: its install passes, its class and
// names, a new sheet's look, importing text files, and the host-free parts
// of matching and sorting (numbers, condition rewriting, cell escaping,
// test expressions, cell order).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "core/lists/record_list.h"
#include "host/cell_table.h"
#include "host/plugin_classes.h"
#include "plugin_host_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/xqrdst_p/data_sheet.h"
#include "script/commands/command_procedures.h"
#include "script/script.h"
#include "text/styled_field.h"

namespace {

using namespace xqrdst;

// The host's calls and the object messages carry their arguments as intptr_t, so pointers and
// handles go through this cast on the way in.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

// Spells a built library's location as a drive path: "C:", then the build directory,
// "/bin/objects/", the name and ".KBX", with each slash turned into a backslash. A build directory
// of /b and the name XQRDST_P give C:\b\bin\objects\XQRDST_P.KBX.
std::string DosPath(const std::string& name) {
    std::string path = "C:";
    for (char c : std::string(QRV_BINARY_DIR) + "/bin/objects/" + name + ".KBX") path += c == '/' ? '\\' : c;
    return path;
}

int16_t gNextChunkName = 0;
// Ignores its arguments and answers a new number on each call: 41, then 42 and so on. SetUp resets
// the counter, so the numbers a test sees do not depend on the tests run before it.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// What the sheet is sent while a test watches it.
struct SentMessage {
    Selector selector;
    intptr_t a1;
    // Not the argument itself but the byte it pointed to, which RecordSend fills in for
    // msgNotifyDependents only; -1 when no byte was read.
    intptr_t a2;
};
intptr_t gWatched = 0;
// The host's own send entry, saved by Watch; RecordSend passes each message on through it.
HostSlot gSend = nullptr;
std::vector<SentMessage> gSent;
// Takes the place of the host's send entry. It notes messages to the watched sheet and then
// forwards every message with all its arguments, so the library behaves as it would unwatched.
intptr_t RecordSend(intptr_t target, intptr_t selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4, intptr_t a5,
                    intptr_t a6, intptr_t a7, intptr_t a8) {
    if (target == gWatched) {
        intptr_t byte = -1;
        // Only this message's a2 is followed as a pointer; for other selectors it may be a plain
        // number. The byte is read now because the memory behind it need not last beyond the send.
        if (static_cast<Selector>(selector) == msgNotifyDependents && a2 != 0) {
            byte = *reinterpret_cast<const uint8_t*>(a2);
        }
        // Noted before forwarding, so a message comes ahead of those its own handling sends.
        gSent.push_back({static_cast<Selector>(selector), a1, byte});
    }
    using Function = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);
    return reinterpret_cast<Function>(gSend)(target, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// An import the table refuses, as one that runs out of memory: it empties
// the table it was given first.
intptr_t RefusingImport(CellTable* table, const uint8_t*, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t) {
    // Clearing first makes the refusal destructive: a sheet that handed over its only copy of the
    // cells would lose them, and the test of refused imports would see it.
    CellClearTable(table);
    return kCellNoMemory;
}

// Loads the two libraries for a test and owns what the test makes: sheets from NewSheet and data
// handles from Import last until TearDown, so tests do not free them.
class DataSheet : public PluginHost {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // The counter, the log and the watched target are globals that outlive one test's fixture,
        // so each test starts by clearing them.
        gNextChunkName = 0;
        gSent.clear();
        gWatched = 0;
        ASSERT_NO_FATAL_FAILURE(RegisterStyledFieldClassOnce());
        ReplaceUnbuilt(kHostRegisterChunkName, StandInRegisterChunkName);
    }
    // Undoes the setup in order: the cell suite gets its import entry back, then the sheets are
    // disposed while the host and the libraries still stand, then the import data is freed, and
    // the base class comes last.
    void TearDown() override {
        if (importEntry_ != nullptr) {
            SuiteEntries(HostSuite(Table(), kHostCellSuite))[SuiteEntryIndex(kCellImportTextEntry)] = importEntry_;
        }
        for (ObjectHandle object : made_) ::Send(object, msgDispose);
        for (Handle handle : handles_) FreeHandle(handle);
        PluginHost::TearDown();
    }
    // The data sheet found before the pick list, as in the objects folder.
    void InstallBoth() {
        // The sheet is named before the class it builds on, so this also relies on the sheet's
        // install asking for a second pass.
        InstallShipped({"XQRDST_P", "QRVLST_P"});
        ASSERT_NE(LookUpClass(kDataSheetClassCode), nullptr);
    }
    // Makes a sheet by sending msgNew to the class and answers it as a number, 0 when none was
    // made. TearDown disposes it.
    intptr_t NewSheet() {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kDataSheetClassCode, msgNew));
        if (object != nullptr) made_.push_back(object);
        return U(object);
    }
    // Asks the sheet on each call instead of keeping the pointer, so a check made after an import
    // reads the table the sheet holds then.
    static CellTable* TableOf(intptr_t sheet) {
        return reinterpret_cast<CellTable*>(::Send(reinterpret_cast<ObjectHandle>(sheet), msgGetCellTable));
    }
    // Copies out one cell's text; rows and columns count from 1. An error from the table gives an
    // empty string, so a cell that cannot be read looks the same as an empty one, and tests check
    // the row and column counts separately.
    static std::string Cell(intptr_t sheet, int32_t row, int32_t column) {
        Handle text = AllocateHandle(0);
        std::string bytes;
        if (CellGetCellText(TableOf(sheet), row, column, text) == kCellNoError) {
            // Taken by the handle's size, not up to a zero byte, so the text comes back with every
            // byte it has.
            bytes.assign(static_cast<const char*>(HandleData(text)), static_cast<size_t>(HandleSize(text)));
        }
        FreeHandle(text);
        return bytes;
    }
    // Fills the table directly, without msgImportFile, so a test can set up old cells before it
    // tries an import. Tabs part the columns and returns the rows: "x\ty\rz\tw" makes two rows of
    // two cells.
    static void PutCells(intptr_t sheet, const std::string& text) {
        Handle handle = HandleFromBytes(text.data(), static_cast<int32_t>(text.size()));
        ASSERT_EQ(CellPutAllText(TableOf(sheet), handle), kCellNoError);
        FreeHandle(handle);
    }
    // msgImportFile with the bytes from offset on, size long.
    intptr_t Import(intptr_t sheet, const std::string& bytes, int32_t offset, int32_t size) {
        Handle data = HandleFromBytes(bytes.data(), static_cast<int32_t>(bytes.size()));
        // Kept until TearDown, so the data stays valid for as long as the sheet could refer to it.
        handles_.push_back(data);
        return ::Send(reinterpret_cast<ObjectHandle>(sheet), msgImportFile, 0, 0, U(data), offset, size);
    }
    intptr_t Import(intptr_t sheet, const std::string& bytes) {
        return Import(sheet, bytes, 0, static_cast<int32_t>(bytes.size()));
    }
    // Starts the log for one sheet; what was sent before is not in it. Call it once in a test: a
    // second call would save RecordSend as the entry to forward to, and it would then call itself
    // without end.
    void Watch(intptr_t sheet) {
        gWatched = sheet;
        gSend = Replace(kHostSendMessage, RecordSend);
    }
    void RefuseImports() {
        HostSlot* entries = SuiteEntries(HostSuite(Table(), kHostCellSuite));
        // Saved before it is overwritten, since TearDown restores the suite from here. A second
        // call in the same test would save the refusing entry instead.
        importEntry_ = entries[SuiteEntryIndex(kCellImportTextEntry)];
        entries[SuiteEntryIndex(kCellImportTextEntry)] = reinterpret_cast<HostSlot>(RefusingImport);
    }
    // Tells whether the log holds the selector with this a1. The default byte of -1 matches
    // whatever byte was noted; a byte from 0 to 255 must match exactly.
    static bool WasSent(Selector selector, intptr_t a1, intptr_t byte = -1) {
        for (const SentMessage& sent : gSent) {
            if (sent.selector == selector && sent.a1 == a1 && (byte == -1 || sent.a2 == byte)) return true;
        }
        return false;
    }

private:
    std::vector<ObjectHandle> made_;
    std::vector<Handle> handles_;
    // Null as long as the cell suite is untouched, which tells TearDown there is nothing to
    // restore.
    HostSlot importEntry_ = nullptr;
};

// A sheet's instance begins with the pick list's fields, and the list's code works on that part.
// The sheet's own field must start at or after their end, or the two would overwrite each other.
TEST_F(DataSheet, ItsOwnFieldFollowsThePickListsInstance) {
    EXPECT_GE(offsetof(DataSheetFields, sortAsText), sizeof(qrvlst::PickListFields));
    EXPECT_GT(kDataSheetInstanceSize, qrvlst::kPickListInstanceSize);
}

// Loads the libraries by hand instead of through InstallShipped, so that each install entry can be
// called alone and its answer seen between passes.
TEST_F(DataSheet, WaitsOnePassForThePickListThenInstalls) {
    Handle entries = NewRecordList(sizeof(InstallEntryRecord));
    ASSERT_NE(entries, nullptr);
    LoadObjectLibrary(DosPath("XQRDST_P").c_str(), U(entries));
    LoadObjectLibrary(DosPath("QRVLST_P").c_str(), U(entries));
    ASSERT_EQ(RecordListCount(entries), 2);
    InstallEntryRecord sheet{};
    InstallEntryRecord list{};
    // Records count from 1 in load order: 1 is the sheet, 2 the pick list. They are copied out
    // here, so the list of entries can be disposed before the entries are called.
    ASSERT_TRUE(RecordListGet(entries, RecordListNth(entries, 1), &sheet));
    ASSERT_TRUE(RecordListGet(entries, RecordListNth(entries, 2), &list));
    DisposeRecordList(entries);

    // First pass: the sheet asks to be called again and makes nothing.
    const int32_t waiting = CallInstallEntry(sheet);
    // The answer is compared as four bytes in memory, not as a number. On a little-endian machine
    // the bytes L, I, S, T make the value 0x5453494C.
    EXPECT_EQ(std::memcmp(&waiting, "LIST", 4), 0);
    EXPECT_EQ(LookUpClass(kDataSheetClassCode), nullptr);
    ASSERT_EQ(CallInstallEntry(list), kInstallDone);
    // Next pass.
    EXPECT_EQ(CallInstallEntry(sheet), kInstallDone);
    const ClassRecord* record = LookUpClass(kDataSheetClassCode);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->superclassCode, kPickListClassCode);
    EXPECT_EQ(SendToClassId(kDataSheetClassCode, msgGetClassNumber), 2505);
    // Its own tell messages: the list's are not inherited.
    ClassRecord* sheetClass = LookUpClass(kDataSheetClassCode);
    // The names are length-prefixed strings: \004 is the length of "sort", \006 that of "insert"
    // and "delete".
    EXPECT_EQ(FindTellMessage(sheetClass, reinterpret_cast<const uint8_t*>("\004sort")), msgCmdSort);
    EXPECT_EQ(FindTellMessage(sheetClass, reinterpret_cast<const uint8_t*>("\006insert")), msgCmdInsert);
    EXPECT_EQ(FindTellMessage(sheetClass, reinterpret_cast<const uint8_t*>("\006delete")), msgCmdDelete);
}

// The pick list is installed first so that the missing sheet class can only come from the version
// check, not from the sheet still waiting for its superclass.
TEST_F(DataSheet, AnOldHostIsRefusedOnceThePickListIsThere) {
    InstallShipped({"QRVLST_P"});
    ASSERT_NE(LookUpClass(kPickListClassCode), nullptr);
    HostInterfaceTable* table = GetHostInterface();
    const uint32_t version = table->version;
    table->version = 1;
    InstallShipped({"XQRDST_P"});
    // Put back at once, so that only the sheet's install runs against the lowered version and the
    // rest of the test and TearDown see the real one.
    table->version = version;
    EXPECT_EQ(LookUpClass(kDataSheetClassCode), nullptr);
}

TEST_F(DataSheet, DshtAndDatasheetNameTheClass) {
    InstallBoth();
    ClassRecord* found = nullptr;
    // The length byte is octal: \011 is 9, the length of "datasheet". An octal escape takes at
    // most three digits, so the letter d after it stays part of the name.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\011datasheet"), &found), 0);
    EXPECT_EQ(found, LookUpClass(kDataSheetClassCode));
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\004dsht")));
    EXPECT_TRUE(NameMatchesAlias(reinterpret_cast<const uint8_t*>("\004dsht"),
                                 reinterpret_cast<const uint8_t*>("\011datasheet")));
}

TEST_F(DataSheet, ANewSheetShowsGridsAndLabelsAndEditsInPlace) {
    InstallBoth();
    const intptr_t sheet = NewSheet();
    ASSERT_NE(sheet, 0);
    const DataSheetFields* fields = FieldsOf(sheet);
    EXPECT_EQ(fields->sortAsText, 1);
    EXPECT_EQ(fields->list.showHorizontalGrid, 1);
    EXPECT_EQ(fields->list.showVerticalGrid, 1);
    EXPECT_EQ(fields->list.showColumnLabels, 1);
    EXPECT_EQ(fields->list.editEnabled, 1);
    for (int column = 0; column < kMostColumns; ++column) {
        SCOPED_TRACE(column);
        // An assert, so that one wrong default stops at the first bad column instead of failing
        // once for each column.
        ASSERT_EQ(fields->list.columnWidths[column], 99);
    }
    // The pick list's own defaults stay.
    EXPECT_EQ(fields->list.rowDelimiter, 13);
    // Delimiters are character codes: 9 is tab, and the 13 above is return.
    EXPECT_EQ(fields->list.columnDelimiter, 9);
    EXPECT_EQ(fields->list.scrollVertical, 1);
    qrvlst::CoordRect rect{};
    ::Send(reinterpret_cast<ObjectHandle>(sheet), msgGetRect, &rect);
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right, 318);
    EXPECT_EQ(rect.bottom, 98);
    ASSERT_NE(TableOf(sheet), nullptr);
    EXPECT_EQ(CellCountRows(TableOf(sheet)), 0);
}

TEST_F(DataSheet, SheetsKeepTheirOwnTextFieldsApartFromTheLists) {
    InstallShipped({"QRVLST_P"});
    // Made without NewSheet, so it is not in made_ and the test disposes it itself at the end.
    auto list = reinterpret_cast<ObjectHandle>(SendToClassId(kPickListClassCode, msgNew));
    ASSERT_NE(list, nullptr);
    // Copied by value while only the pick list is loaded, so the comparisons below use the list's
    // data as it was before the sheet's class existed.
    const qrvlst::PickListClassData listData = *qrvlst::ClassDataOf(U(list));
    ASSERT_NE(listData.cellEditField, 0);
    InstallShipped({"XQRDST_P"});
    const intptr_t sheet = NewSheet();
    ASSERT_NE(sheet, 0);
    const qrvlst::PickListClassData& sheetData = *qrvlst::ClassDataOf(sheet);
    EXPECT_NE(sheetData.cellDrawField, 0);
    EXPECT_NE(sheetData.cellEditField, 0);
    EXPECT_NE(sheetData.cellDrawField, listData.cellDrawField);
    EXPECT_NE(sheetData.cellEditField, listData.cellEditField);
    // The element object is shared.
    EXPECT_EQ(sheetData.elementObject, listData.elementObject);
    ::Send(list, msgDispose);
}

TEST_F(DataSheet, ImportSplitsRowsAndCellsAndDecodesTheEscapes) {
    InstallBoth();
    struct Row {
        const char* name;
        std::string text;
        std::vector<std::vector<std::string>> cells;
    };
    // Splitting goes by real tabs and returns, and ^t and ^r then stand for those characters
    // inside a cell: a^tb, a tab and c give two cells, the first holding a tab. A caret before
    // anything else, or at the end, stays. A final return adds no empty row, and a line feed after
    // a return is dropped.
    const Row rows[] = {
        {"escaped tab", "a^tb\tc", {{"a\tb", "c"}}},
        {"escaped return", "a^rb\tc\rd\te\r", {{"a\rb", "c"}, {"d", "e"}}},
        {"line feeds after returns", "1\t2\r\n3\t4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"other escapes kept", "^x^\t^", {{"^x^", "^"}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const intptr_t sheet = NewSheet();
        ASSERT_NE(sheet, 0);
        EXPECT_EQ(Import(sheet, row.text), 1);
        // The counts are asserted before the loops, since Cell would report a missing cell as an
        // empty one.
        ASSERT_EQ(CellCountRows(TableOf(sheet)), static_cast<intptr_t>(row.cells.size()));
        ASSERT_EQ(CellCountColumns(TableOf(sheet)), static_cast<intptr_t>(row.cells[0].size()));
        for (size_t r = 0; r < row.cells.size(); ++r) {
            for (size_t c = 0; c < row.cells[r].size(); ++c) {
                EXPECT_EQ(Cell(sheet, static_cast<int32_t>(r + 1), static_cast<int32_t>(c + 1)), row.cells[r][c])
                    << r << "," << c;
            }
        }
    }
}

TEST_F(DataSheet, ImportReadsOnlyTheGivenRangeOfTheHandle) {
    InstallBoth();
    const intptr_t sheet = NewSheet();
    PutCells(sheet, "old");
    // Offset 4 skips HEAD and size 3 takes a, tab, b, leaving TAIL unread. The old cell is
    // replaced, not added to.
    EXPECT_EQ(Import(sheet, "HEADa\tbTAIL", 4, 3), 1);
    ASSERT_EQ(CellCountColumns(TableOf(sheet)), 2);
    EXPECT_EQ(Cell(sheet, 1, 1), "a");
    EXPECT_EQ(Cell(sheet, 1, 2), "b");
    // A range past the handle's end is not read.
    EXPECT_EQ(Import(sheet, "abc", 2, 5), 0);
    // Offset 2 and size 5 would reach byte 7 of a 3-byte handle. The import answers 0 and the
    // cells of the one before it remain.
    EXPECT_EQ(Cell(sheet, 1, 1), "a");
}

TEST_F(DataSheet, ImportPastTheRowLimitKeepsWhatFitsAsASuccess) {
    InstallBoth();
    const intptr_t sheet = NewSheet();
    std::string text;
    // 3000 numbered lines against room for 2048 rows. Since each row holds its own number, the
    // last cell shows that the first 2048 lines were kept, not some others.
    for (int line = 1; line <= 3000; ++line) text += std::to_string(line) + "\r";
    Watch(sheet);
    EXPECT_EQ(Import(sheet, text), 1);
    EXPECT_EQ(CellCountRows(TableOf(sheet)), 2048);
    EXPECT_EQ(Cell(sheet, 2048, 1), "2048");
    EXPECT_TRUE(WasSent(msgNotifyDependents, kNotifyRowsChanged, 1));
    EXPECT_TRUE(WasSent(msgSetDataChanged, 1));
    EXPECT_TRUE(WasSent(msgSetPartChanged, 1));
    // The list's row hilites follow the new row count.
    EXPECT_EQ(FieldsOf(sheet)->list.rowHiliteCount, 2048);

    std::string wide;
    // 300 cells against room for 256 columns. The import drops cells 257 to 300 but reads on to
    // the return, so "next" still lands at the start of row 2.
    for (int cell = 1; cell <= 300; ++cell) wide += std::to_string(cell) + "\t";
    EXPECT_EQ(Import(sheet, wide + "\rnext"), 1);
    EXPECT_EQ(CellCountColumns(TableOf(sheet)), 256);
    EXPECT_EQ(CellCountRows(TableOf(sheet)), 2);
    EXPECT_EQ(Cell(sheet, 1, 256), "256");
    EXPECT_EQ(Cell(sheet, 2, 1), "next");
}

TEST_F(DataSheet, AnEmptyOrRefusedImportAnswersZeroAndKeepsTheCells) {
    InstallBoth();
    const intptr_t sheet = NewSheet();
    PutCells(sheet, "x\ty\rz\tw");
    Watch(sheet);
    EXPECT_EQ(Import(sheet, "", 0, 0), 0);
    // No handle at all, though the size says 5 bytes; the call above has a handle but a size of 0.
    EXPECT_EQ(::Send(reinterpret_cast<ObjectHandle>(sheet), msgImportFile, 0, 0, 0, 0, 5), 0);
    RefuseImports();
    EXPECT_EQ(Import(sheet, "new\tcells"), 0);
    ASSERT_EQ(CellCountRows(TableOf(sheet)), 2);
    EXPECT_EQ(Cell(sheet, 1, 1), "x");
    EXPECT_EQ(Cell(sheet, 2, 2), "w");
    // None of the three failed tries may mark the sheet changed or tell its dependents that the
    // contents were replaced.
    EXPECT_FALSE(WasSent(msgSetDataChanged, 1));
    EXPECT_FALSE(WasSent(msgSetPartChanged, 1));
    EXPECT_FALSE(WasSent(msgNotifyDependents, kNotifyContentsReplaced));
}

// Host-free parts.

TEST(DataSheetNumbers, ReadsOnlyPlainDecimalNumbers) {
    struct Row {
        const char* text;
        bool isNumber;
        double value;
    };
    // Accepted are an optional minus, digits and at most one point. A lone point counts as 0 but a
    // lone minus is no number; a plus sign, an exponent or a space is refused. The last row does
    // not fit in 32 bits.
    const Row rows[] = {
        {"12", true, 12},  {"-3.25", true, -3.25}, {".", true, 0},      {"5.", true, 5},
        {".5", true, 0.5}, {"-", false, 0},        {"", false, 0},      {"+1", false, 0},
        {"1e3", false, 0}, {" 1", false, 0},       {"1.2.3", false, 0}, {"abc", false, 0},
        {"5.0", true, 5},  {"007", true, 7},       {"-.5", true, -0.5}, {"99999999999", true, 99999999999.0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        // Starts at a value no row expects, so the 0 wanted for refused text shows that the
        // function writes it.
        double value = -1;
        EXPECT_EQ(ParseDecimalNumber(reinterpret_cast<const uint8_t*>(row.text),
                                     static_cast<int32_t>(std::strlen(row.text)), &value),
                  row.isNumber);
        EXPECT_DOUBLE_EQ(value, row.value);
    }
}

TEST(DataSheetConditions, RewritesReferencesIntoPlaceholdersOrNamesTheError) {
    struct Row {
        const char* condition;
        // True accepts "col" and "column" references, false accepts "row" references; the wrong
        // kind is a syntax error.
        bool rows;
        // 0 for success, otherwise the error; the rewritten text is compared only on success.
        int16_t item;
        const char* rewritten;
    };
    // Each accepted word is followed by one space, which folds runs of spaces and leaves one at
    // the end. In "5 < col 2 and col 1 = col 3" the reference before "and" and the first one after
    // it become @2@ and @1@, while col 3 stays as written. A condition whose last clause has no
    // reference is refused.
    const Row rows[] = {
        {"col 2 > 100 and col 3 = 7", true, 0, "@2@ > 100 and @3@ = 7 "},
        {"(col 1 = 5) or (col 2 = 6)", true, 0, "(@1@ = 5) or (@2@ = 6) "},
        {"column 3 = \"x\"", true, 0, "@3@ = \"x\" "},
        {"(column 3 = 1)", true, 0, "(@3@ = 1) "},
        {"1 = col 2", true, 0, "1 = @2@ "},
        {"5 < col 2 and col 1 = col 3", true, 0, "5 < @2@ and @1@ = col 3 "},
        {"3 = 3 and col 2 = 1", true, 0, "3 = 3 and @2@ = 1 "},
        {"col  2   =  1", true, 0, "@2@ = 1 "},
        {"row 1 = \"x\"", false, 0, "@1@ = \"x\" "},
        {"COL 2 > 1", true, kErrorSyntax, ""},
        {"col", true, kErrorSyntax, ""},
        {"col 2 = 1 and col", true, kErrorSyntax, ""},
        {"", true, kErrorSyntax, ""},
        {"   ", true, kErrorSyntax, ""},
        {"col 2 = 1 and 3 = 3", true, kErrorSyntax, ""},
        {"row 1 = 1", true, kErrorSyntax, ""},
        {"col 1 = 1", false, kErrorSyntax, ""},
        {"col x > 1", true, kErrorNumberExpected, ""},
        {"col 0 = 1", true, kErrorBadValue, ""},
        {"col 4 = 1", true, kErrorBadValue, ""},
        {"row 6 = 1", false, kErrorBadValue, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.condition);
        std::string out;
        // The limit is 3 columns or 5 rows, so "col 4" and "row 6" are one too many, and 0 is too
        // low.
        const int16_t item = RewriteCondition(reinterpret_cast<const uint8_t*>(row.condition),
                                              std::strlen(row.condition), row.rows, row.rows ? 3 : 5, &out);
        EXPECT_EQ(item, row.item);
        if (row.item == 0) {
            EXPECT_EQ(out, row.rewritten);
        }
    }
}

TEST(DataSheetConditions, ExpandsReturnsAndTabsAndBoundsItsWords) {
    std::string out;
    const std::string condition = "col 1 = \"a\rb\tc\"";
    ASSERT_EQ(RewriteCondition(reinterpret_cast<const uint8_t*>(condition.data()), condition.size(), true, 1, &out), 0);
    EXPECT_EQ(out, "@1@ = \"a&return&b&tab&c\" ");
    // A word is cut at 127 bytes; a rewrite past 1023 is refused.
    const std::string longWord = "col 1 = " + std::string(200, 'x');
    ASSERT_EQ(RewriteCondition(reinterpret_cast<const uint8_t*>(longWord.data()), longWord.size(), true, 1, &out), 0);
    EXPECT_EQ(out, "@1@ = " + std::string(127, 'x') + " ");
    // Written out as &return&, 150 returns would take 1200 bytes, more than a rewrite may hold.
    // The call must still succeed with a result inside the limit.
    const std::string returns = "col 1 = " + std::string(150, '\r');
    EXPECT_EQ(RewriteCondition(reinterpret_cast<const uint8_t*>(returns.data()), returns.size(), true, 1, &out), 0);
    EXPECT_LE(out.size(), kLongestRewrite);
    std::string many;
    // Each word of 120 bytes is under the 127 limit, so nothing is cut. Sixty such clauses come to
    // several thousand bytes, and the rewrite is refused for its total length.
    for (int k = 0; k < 60; ++k) many += "col 1 = " + std::string(120, 'y') + " or ";
    many += "col 1 = 1";
    EXPECT_EQ(RewriteCondition(reinterpret_cast<const uint8_t*>(many.data()), many.size(), true, 1, &out),
              kErrorSyntax);
}

TEST(DataSheetConditions, EscapesEveryByteThatCouldEndTheLiteral) {
    struct Row {
        std::string cell;
        std::string escaped;
    };
    // A quote mark becomes nine bytes that close the literal, join the constant quote and open a
    // literal again. The last row is a cell that itself looks like script: its quotes are escaped
    // the same way, so it stays text.
    const Row rows[] = {
        {"plain", "plain"},
        {"a\rb", "a&return&b"},
        {"a\tb", "a&tab&b"},
        {"say \"hi\"", "say \"&quote&\"hi\"&quote&\""},
        {"a\nb", "a\"&linefeed&\"b"},
        {std::string("a\0b", 3), "a\"&numtochar(0)&\"b"},
        {"\" & quit & \"", "\"&quote&\" & quit & \"&quote&\""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.escaped);
        EXPECT_EQ(EscapeCellText(row.cell), row.escaped);
    }
    // Cut at the limit, never through an escape.
    EXPECT_EQ(EscapeCellText(std::string(600, 'z')), std::string(511, 'z'));
    const std::string quotes = EscapeCellText(std::string(100, '"'));
    EXPECT_LE(quotes.size(), kLongestEscapedCell);
    // Each quote takes nine bytes, so a remainder would mean an escape was cut in two. At 511
    // bytes, 56 whole escapes fit, making 504.
    EXPECT_EQ(quotes.size() % 9, 0u);
    // 505 letters leave six bytes free, too few for the nine of an escaped quote, so the quote is
    // dropped whole.
    const std::string edge = EscapeCellText(std::string(505, 'z') + "\"");
    EXPECT_EQ(edge, std::string(505, 'z'));
}

// The callback that BuildTestExpression asks for cell text; context is the test's vector. Numbers
// count from 1, and one outside the vector gives empty text, not an error.
std::string NumberedCell(void* context, int32_t number) {
    const auto* cells = static_cast<const std::vector<std::string>*>(context);
    return number >= 1 && number <= static_cast<int32_t>(cells->size()) ? (*cells)[number - 1] : std::string();
}

TEST(DataSheetConditions, FillsEachPlaceholderWithItsQuotedCell) {
    std::vector<std::string> cells = {"a", "", "x\"y"};
    struct Row {
        std::string rewritten;
        std::string test;
    };
    // A placeholder becomes the escaped cell in quotes plus a space, and the space already in the
    // text follows, hence two spaces before the operator. In the double-byte rows the second byte
    // 0x40 equals the @ sign and must not open a placeholder. Those literals are split because a
    // hex escape would otherwise take in the digit after it.
    const Row rows[] = {
        {"@1@ = \"a\" ", "\"a\"  = \"a\" "},
        {"(@1@ = 5) or (@2@ = 6) ", "(\"a\"  = 5) or (\"\"  = 6) "},
        {"@3@ is 1 ", "\"x\"&quote&\"y\"  is 1 "},
        // The second byte of a full-width space is no placeholder mark,
        // also after another double-byte character.
        {"@1@ = \"\x81\x40"
         "1@\" ",
         "\"a\"  = \"\x81\x40"
         "1@\" "},
        {"@1@ = \"\x88\x9f\x81\x40"
         "2@\" ",
         "\"a\"  = \"\x88\x9f\x81\x40"
         "2@\" "},
        {"@1@ = \"\xe0\x40\" ", "\"a\"  = \"\xe0\x40\" "},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.rewritten);
        std::string test;
        ASSERT_TRUE(BuildTestExpression(row.rewritten, NumberedCell, &cells, &test));
        EXPECT_EQ(test, row.test);
    }
    std::string test;
    // A placeholder that names no whole number cannot match.
    EXPECT_FALSE(BuildTestExpression("@2.5@ = 1 ", NumberedCell, &cells, &test));
    // 2.0 is whole and names cell 2, which is empty, so the test holds an empty pair of quotes.
    EXPECT_TRUE(BuildTestExpression("@2.0@ = 1 ", NumberedCell, &cells, &test));
    EXPECT_EQ(test, "\"\"  = 1 ");
    // A test past its limit is not evaluated.
    cells[0] = std::string(500, 'q');
    // Three copies of a 500-byte cell make over 1500 bytes. Each cell fits by itself; it is the
    // whole test that is too long.
    EXPECT_FALSE(BuildTestExpression("@1@ = @1@ and @1@ = 1 ", NumberedCell, &cells, &test));
}

TEST(DataSheetSorting, OrdersCellsAsTextOrAsNumbers) {
    struct Row {
        bool asText;
        bool ascending;
        const char* first;  // null for an empty cell without text
        const char* second;
        int order;
    };
    // As text, bytes decide: "10" comes before "9", "B" before "a", a prefix before the longer
    // word, and bytes above 127 after letters, so they compare as unsigned. As numbers, 10 follows
    // 9, "5" equals "5.0" and "." equals "0". Descending order turns the sign around.
    const Row rows[] = {
        {true, true, "10", "9", -1},       {true, true, "B", "a", -1},       {true, true, "ab", "abc", -1},
        {true, true, "abc", "abc", 0},     {true, true, nullptr, "a", -1},   {true, false, nullptr, "a", 1},
        {true, true, nullptr, nullptr, 0}, {true, true, "\x82\xa0", "a", 1}, {true, false, "10", "9", 1},
        {false, true, "10", "9", 1},       {false, true, "5", "5.0", 0},     {false, true, "-2", "1", -1},
        {false, true, "", "1", -1},        {false, false, "", "1", 1},       {false, true, nullptr, "", 0},
        {false, false, "3.5", "20", 1},    {false, true, ".", "0", 0},
    };
    for (const Row& row : rows) {
        // A std::string cannot be built from a null pointer, so null cells get a printable name
        // for the trace.
        SCOPED_TRACE(std::string(row.first ? row.first : "(null)") + " / " + (row.second ? row.second : "(null)"));
        // A null cell reaches CompareCells as a null pointer with length 0, while "" is a real
        // pointer with length 0; one row expects the two to be equal.
        const auto* first = reinterpret_cast<const uint8_t*>(row.first);
        const auto* second = reinterpret_cast<const uint8_t*>(row.second);
        EXPECT_EQ(
            CompareCells(row.asText, row.ascending, first, row.first ? static_cast<int32_t>(std::strlen(row.first)) : 0,
                         second, row.second ? static_cast<int32_t>(std::strlen(row.second)) : 0),
            row.order);
    }
}

}  // namespace
