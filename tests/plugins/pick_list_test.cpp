// tests/plugins/pick_list_test.cpp: the pick-list library QRVLST_P as the
// player loads it: its class and names, a new list and its records, the
// per-column arrays, a failing creation, the view geometry and scrolling,
// and element expressions resolved against the table.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/lists/dyn_array.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/objects/object_kinds.h"
#include "core/libraries/plugins.h"
#include "host/cell_table.h"
#include "host/plugin_classes.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_elements.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"
#include "script/chunks/chunks.h"
#include "shell/views/frames.h"
#include "text/styled_field.h"

namespace {

using namespace qrvlst;

intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

int16_t gNextChunkName = 0;
// Hands out 41, 42, 43 and so on, so that names registered by the library get distinct numbers.
// SetUp puts the counter back to 0, which makes the numbers the same for each test.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// Records what the stand-in bar (an object that sees no other message) is
// sent.
constexpr intptr_t kFakeBar = 0x7777;
intptr_t gBar = 0;
HostSlot gSend = nullptr;
std::vector<std::vector<intptr_t>> gBarValues;
// Takes the place of the host's send slot. A message to gBar stops here with the answer 0, and the
// three values of msgSetScrollValues are kept in the order sent; a message to another target goes
// on unchanged through gSend, which must hold the replaced slot by then.
intptr_t RecordBarSend(intptr_t target, intptr_t selector, intptr_t a1, intptr_t a2, intptr_t a3, intptr_t a4,
                       intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    if (target == gBar) {
        if (static_cast<Selector>(selector) == msgSetScrollValues) gBarValues.push_back({a1, a2, a3});
        return 0;
    }
    using Function = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t);
    return reinterpret_cast<Function>(gSend)(target, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

// Brings the library up afresh for each test and takes it down again. Set-up runs from the host to
// the styled-field class to the library, and a fatal failure in one of the last two steps ends it
// there. Tear-down disposes of the objects first, then the chunk lists, then the host they depend
// on.
class PickList : public PickListHost<> {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        gNextChunkName = 0;
        gBarValues.clear();
        ASSERT_NO_FATAL_FAILURE(RegisterStyledFieldClassOnce());
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
    }
    void TearDown() override {
        for (ObjectHandle object : made_) {
            // Tests put values here that are no scroll bars of this list, such as kFakeBar or
            // another list. Clearing both fields first means msgDispose finds no bar to deal with.
            FieldsOf(U(object))->viewState->verticalBar = 0;
            FieldsOf(U(object))->viewState->horizontalBar = 0;
            ::Send(object, msgDispose);
        }
        for (Handle list : lists_) FreeHandle(list);
        PluginHost::TearDown();
    }
    // Builds a chunk list in the order given. The fixture keeps the handle and frees it in
    // TearDown, so a test must not free it itself.
    Handle Chunks(std::initializer_list<ChunkDescriptor> links) {
        Handle list = NewDynArray(kChunkDescriptorWords, kChunkListGrowth);
        for (const ChunkDescriptor& link : links) DynArrayAppend(list, &link);
        lists_.push_back(list);
        return list;
    }
    // A laid-out list: rows 16 pixels apart, no labels, the vertical bar.
    intptr_t GridList(bool labels = false) {
        const intptr_t list = NewList();
        // The pitch is the row height plus one pixel, so 15 gives rows at 0, 16, 32 and so on.
        FieldsOf(list)->rowHeight = 15;
        FieldsOf(list)->showColumnLabels = labels ? 1 : 0;
        LayOutView(list);
        // Set after LayOutView, so that the tests work with exactly 20 pixels whatever height the
        // layout arrived at.
        if (labels) FieldsOf(list)->viewState->labelRowHeight = 20;
        return list;
    }

    std::vector<Handle> lists_;
};

TEST_F(PickList, InstallMakesOneClassUnderBothNamesWithItsNumberAndKeywords) {
    ClassRecord* picklist = LookUpClass(kPickListClassCode);
    EXPECT_EQ(picklist->superclassCode, FourCharCode("COBJ"));
    ClassRecord* found = nullptr;
    // The names are Pascal strings: the octal escape is the length byte, 8 for "picklist" and 3
    // for "lst". Changing a name means changing its length byte too.
    EXPECT_GE(KindTableFind(PluginClassTable(), reinterpret_cast<const uint8_t*>("\010picklist"), &found), 0);
    EXPECT_EQ(found, picklist);
    EXPECT_TRUE(IsClassName(reinterpret_cast<const uint8_t*>("\003lst")));
    EXPECT_EQ(SendToClassId(kPickListClassCode, msgGetClassNumber), 2504);
    ASSERT_NE(Data().elementObject, 0);
    // Names and counters are numbered apart.
    for (int k = 0; k < kElementKeywordCount; ++k) {
        for (int j = 0; j < k; ++j) {
            // Two keywords are compared when both lie below kKeyRows or both lie at or above it. A
            // keyword from one group may therefore share its number with one from the other.
            if ((k < kKeyRows) == (j < kKeyRows)) {
                EXPECT_NE(NameOf(k), NameOf(j)) << k << " " << j;
            }
        }
    }
    // Installing does not make the shared text fields; they appear with the first list.
    EXPECT_EQ(Data().cellDrawField, 0);
}

TEST_F(PickList, AnInstallUnderAVersionOneTableIsRefusedWithoutAClass) {
    auto install = reinterpret_cast<int32_t (*)(intptr_t)>(Export("QRVLST_P", "INSTALLKLVO"));
    ASSERT_NE(install, nullptr);
    // A copy is changed, so the table that the host and the fixture go on using keeps its real
    // version.
    HostInterfaceTable table = *Table();
    table.version = 1;
    // The install routine gets the table through a chain of pointers: handle[0] is block, block[0]
    // is classRecord and classRecord[0] is the altered table. All three arrays live on the stack
    // and need to last just for the call.
    void* classRecord[1] = {&table};
    void* block[1] = {classRecord};
    void* handle[1] = {block};
    const int16_t classesBefore = PluginClassCount();
    EXPECT_EQ(install(reinterpret_cast<intptr_t>(handle)), kInstallRefused);
    EXPECT_EQ(PluginClassCount(), classesBefore);
}

TEST_F(PickList, ANewListIsAnEmptyGridWithItsDefaultsAndSharedTextFields) {
    const intptr_t list = NewList();
    ASSERT_NE(list, 0);
    const PickListFields& f = *FieldsOf(list);
    EXPECT_EQ(f.dataVersion, 0x02000003u);
    EXPECT_EQ(f.listStyle, kRectangle);
    EXPECT_EQ(f.scrollHorizontal, 0);
    EXPECT_EQ(f.scrollVertical, 1);
    // A width of 149 gives the 150-pixel column pitch that the geometry and scrolling tests count
    // on.
    for (int16_t width : f.columnWidths) ASSERT_EQ(width, 149);
    EXPECT_EQ(f.rowLimit, 2048);
    EXPECT_EQ(f.columnLimit, 256);
    EXPECT_EQ(f.rowDelimiter, 13);
    EXPECT_EQ(f.columnDelimiter, 9);
    EXPECT_EQ(f.rowHiliteCount, 0);
    EXPECT_EQ(f.labelBackColor, 255);
    // Equal because wide margins are off in a new list; turning them on adds 6 to the row height.
    EXPECT_EQ(f.rowHeight, f.textSettings->textHeight);
    EXPECT_EQ(f.textSettings->settingsVersion, 0x02000006u);
    EXPECT_EQ(f.textSettings->textSize, 14);
    EXPECT_EQ(f.textSettings->defaultTextColor, 255);
    EXPECT_EQ(f.viewState->ownerObject, list);
    EXPECT_EQ(f.viewState->selectionKind, kNothingSelected);
    const intptr_t table = ::Send(reinterpret_cast<ObjectHandle>(list), msgGetCellTable);
    ASSERT_NE(table, 0);
    // List and table refer to each other: the view state holds the table that the message returns,
    // and the table's creator value leads back to the list.
    EXPECT_EQ(table, f.viewState->cellTable);
    intptr_t creator = 0;
    EXPECT_EQ(CellGetCreatorValue(reinterpret_cast<CellTable*>(table), &creator), 0);
    EXPECT_EQ(creator, list);
    EXPECT_EQ(TableRows(list), 0);
    EXPECT_EQ(TableColumns(list), 0);
    qrvlst::CoordRect rect{-1, -1, -1, -1};
    ::Send(reinterpret_cast<ObjectHandle>(list), msgGetRect, &rect);
    EXPECT_EQ(rect.bottom - rect.top, 149);
    EXPECT_EQ(rect.right - rect.left, 168);

    const intptr_t drawField = Data().cellDrawField;
    const intptr_t editField = Data().cellEditField;
    ASSERT_NE(drawField, 0);
    ASSERT_NE(editField, 0);
    EXPECT_NE(drawField, editField);
    // A second list must reuse the two fields made for the first, so both values in the library's
    // data stay as they were.
    ASSERT_NE(NewList(), 0);
    EXPECT_EQ(Data().cellDrawField, drawField);
    EXPECT_EQ(Data().cellEditField, editField);
}

// Column numbers start at 1, and the setter's answer tells whether anything changed. Storing a
// text in column 5 of an empty array makes five entries, the first four null, while storing an
// empty text past the end adds none.
TEST_F(PickList, ColumnTextsGrowOnDemandAndTrimToNothing) {
    const intptr_t list = NewList();
    const intptr_t names = FieldsOf(list)->textSettings->columnNames;
    EXPECT_FALSE(SetColumnText(list, names, 7, ""));
    EXPECT_EQ(ColumnEntryCount(list, names, sizeof(intptr_t)), 0);
    EXPECT_TRUE(SetColumnText(list, names, 5, "Price"));
    ASSERT_EQ(ColumnEntryCount(list, names, sizeof(intptr_t)), 5);
    for (int column = 1; column <= 4; ++column) EXPECT_EQ(ColumnText(list, names, column), nullptr) << column;
    EXPECT_STREQ(ColumnText(list, names, 5), "Price");
    EXPECT_FALSE(SetColumnText(list, names, 5, "Price"));
    EXPECT_TRUE(SetColumnText(list, names, 5, "Cost"));
    EXPECT_STREQ(ColumnText(list, names, 5), "Cost");
    // Emptying the last text counts as a change. The trim then drops the empty entries from the
    // end, and as columns 1 to 4 never had a text, nothing is left.
    EXPECT_TRUE(SetColumnText(list, names, 5, ""));
    TrimColumnTexts(list, names);
    EXPECT_EQ(ColumnEntryCount(list, names, sizeof(intptr_t)), 0);
}

// The array does not record its default: the caller passes it to each set, read and trim, and has
// to pass the same one for a column array to make sense. Setting the default past the end changes
// nothing, while setting -1 in column 3 creates columns 1 and 2 with the default 0.
TEST_F(PickList, ColumnWordsFillWithTheDefaultAndTrimIt) {
    const intptr_t list = NewList();
    const intptr_t aligns = FieldsOf(list)->textSettings->columnAligns;
    EXPECT_FALSE(SetColumnWord(list, aligns, 3, 0, 0));
    EXPECT_EQ(ColumnEntryCount(list, aligns, sizeof(int16_t)), 0);
    EXPECT_TRUE(SetColumnWord(list, aligns, 3, -1, 0));
    ASSERT_EQ(ColumnEntryCount(list, aligns, sizeof(int16_t)), 3);
    EXPECT_EQ(ColumnWord(list, aligns, 1, 0), 0);
    EXPECT_EQ(ColumnWord(list, aligns, 3, 0), -1);
    // Column 9 lies past the three entries, so the read gives back the default passed in, here 2,
    // and does not grow the array.
    EXPECT_EQ(ColumnWord(list, aligns, 9, 2), 2);
    EXPECT_TRUE(SetColumnWord(list, aligns, 1, 1, 0));
    EXPECT_TRUE(SetColumnWord(list, aligns, 3, 0, 0));
    // The entries are now 1, 0, 0. Trimming removes the trailing zeros and stops at column 1,
    // leaving a count of 1.
    TrimColumnWords(list, aligns, 0);
    EXPECT_EQ(ColumnEntryCount(list, aligns, sizeof(int16_t)), 1);
}

// The first two handles the library asks for are the view state and the
// text settings.
int gAllocations = 0;
int gFailAt = 0;
HostSlot gAllocate = nullptr;
// Fails one request, the one whose number, counted from 1, equals gFailAt. Requests before and
// after it reach the real allocator, so clean-up code that needs memory still gets it.
intptr_t FailingAllocate(intptr_t size) {
    if (++gAllocations == gFailAt) return 0;
    return reinterpret_cast<intptr_t (*)(intptr_t)>(gAllocate)(size);
}
intptr_t gInitialised = 0;
HostSlot gSendToClass = nullptr;
// Notes the object that receives msgInit and passes the message on. When creation raises, msgNew
// returns no handle, and this is how a test gets hold of the half-built list to examine and
// dispose of it.
intptr_t NoteSendToClass(intptr_t object, intptr_t code, intptr_t selector, intptr_t a1, intptr_t a2, intptr_t a3,
                         intptr_t a4, intptr_t a5, intptr_t a6, intptr_t a7, intptr_t a8) {
    if (static_cast<Selector>(selector) == msgInit) gInitialised = object;
    using Function = intptr_t (*)(intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t, intptr_t,
                                  intptr_t, intptr_t, intptr_t);
    return reinterpret_cast<Function>(gSendToClass)(object, code, selector, a1, a2, a3, a4, a5, a6, a7, a8);
}

TEST_F(PickList, AFailedAllocationAtCreationRaisesAndTheHalfBuiltListDisposesCleanly) {
    for (const int failAt : {1, 2}) {
        SCOPED_TRACE(failAt);
        const int32_t objectsBefore = LiveObjectCount();
        // The count restarts on each pass just before the slot is replaced, so that request 1 is
        // the first one made after that point.
        gAllocations = 0;
        gFailAt = failAt;
        gInitialised = 0;
        gAllocate = Replace(kHostAllocateHandle, FailingAllocate);
        gSendToClass = Replace(kHostSendToClass, NoteSendToClass);
        const int16_t code = RunProtected([] { SendToClassId(kPickListClassCode, msgNew); });
        // Both slots go back before the first check. A failed ASSERT leaves the test at once, and
        // the disposal below must run with the host's own functions.
        GetHostInterface()->slots[HostSlotIndex(kHostAllocateHandle)] = gAllocate;
        GetHostInterface()->slots[HostSlotIndex(kHostSendToClass)] = gSendToClass;
        EXPECT_EQ(code, -1);
        ASSERT_NE(gInitialised, 0);
        const PickListFields* fields = FieldsOf(gInitialised);
        // With failAt 1 the view state itself is missing; with 2 it exists and the text settings
        // are missing. Disposal has to cope with either null pointer.
        EXPECT_EQ(fields->viewState == nullptr, failAt == 1);
        EXPECT_EQ(fields->textSettings, nullptr);
        ::Send(reinterpret_cast<ObjectHandle>(gInitialised), msgDispose);
        EXPECT_EQ(LiveObjectCount(), objectsBefore);
    }
}

// Answers the host's request for a new instance with 0, as if no object could be made.
intptr_t NoInstance(intptr_t) { return 0; }

TEST_F(PickList, WithoutTheSharedTextFieldsCreationRaisesAndDisposalFreesTheBlocks) {
    // A reference into the live suite, so assigning to it redirects the library's calls. It is put
    // back straight after the protected call, before a check can end the test.
    HostSlot& entry = SuiteEntries(HostSuite(Table(), kHostObutSuite))[SuiteEntryIndex(kObutNewInstance)];
    const HostSlot saved = entry;
    entry = reinterpret_cast<HostSlot>(NoInstance);
    const int32_t objectsBefore = LiveObjectCount();
    gInitialised = 0;
    gSendToClass = Replace(kHostSendToClass, NoteSendToClass);
    const int16_t code = RunProtected([] { SendToClassId(kPickListClassCode, msgNew); });
    entry = saved;
    GetHostInterface()->slots[HostSlotIndex(kHostSendToClass)] = gSendToClass;
    EXPECT_EQ(code, -1);
    ASSERT_NE(gInitialised, 0);
    // Both blocks are there because they are allocated before the shared fields are asked for.
    // Disposal therefore has more to free here than after a failed allocation.
    EXPECT_NE(FieldsOf(gInitialised)->viewState, nullptr);
    EXPECT_NE(FieldsOf(gInitialised)->textSettings, nullptr);
    EXPECT_EQ(Data().cellDrawField, 0);
    ::Send(reinterpret_cast<ObjectHandle>(gInitialised), msgDispose);
    EXPECT_EQ(LiveObjectCount(), objectsBefore);
}

// The host's line height of a font, here one that tells the sizes apart.
intptr_t gMeasuredFont = -1;
// The result depends on the size alone, so 14 gives 17 and 20 gives 23. Noting the font shows
// which one the library had measured.
intptr_t StandInLineHeight(intptr_t font, intptr_t, intptr_t size) {
    gMeasuredFont = font;
    return size + 3;
}

TEST_F(PickList, TheRowHeightIsTheCellLineHeightWithSixMoreForWideMargins) {
    HostSlot& entry = SuiteEntries(HostSuite(Table(), kHostPlgrSuite))[SuiteEntryIndex(kPlgrFontLineHeight)];
    const HostSlot saved = entry;
    entry = reinterpret_cast<HostSlot>(StandInLineHeight);
    // The list is made after the entry is replaced, because creation already measures the text.
    const intptr_t list = NewList();
    EXPECT_EQ(gMeasuredFont, FieldsOf(list)->textSettings->textFont);
    EXPECT_EQ(FieldsOf(list)->textSettings->textHeight, 17);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 17);
    // Writing these fields does not recompute anything; UpdateRowHeight does. It measures 20 + 3 =
    // 23 for the text height, then adds 6 for the margins to reach a row height of 29.
    FieldsOf(list)->wideMargins = 1;
    FieldsOf(list)->textSettings->textSize = 20;
    UpdateRowHeight(list);
    entry = saved;
    EXPECT_EQ(FieldsOf(list)->textSettings->textHeight, 23);
    EXPECT_EQ(FieldsOf(list)->rowHeight, 29);
}

TEST_F(PickList, AreaCodesOfPointsOnAndNearTheEdges) {
    const intptr_t list = GridList(true);
    // A nonzero value makes the list count as having a vertical bar. It is not an object, and
    // TearDown clears it before the list is disposed of.
    FieldsOf(list)->viewState->verticalBar = kFakeBar;
    // Content 0,0 to 148,152; labels 20 high; column 0 spans h 1 to 150.
    const struct {
        int16_t v, h;
        AreaCode code;
        int32_t detail;
    } rows[] = {
        {-1, -1, kAreaAboveLeft, 0},    {148, 152, kAreaBarCorner, 0}, {60, 152, kAreaVerticalBar, 0},
        {5, 1, kAreaColumnLabel, 0},    {5, 60, kAreaColumnLabel, 0},  {5, 146, kAreaColumnLabel, 0},
        {5, 147, kAreaColumnEdge, 0},   {5, 150, kAreaColumnEdge, 0},  {60, 60, kAreaCell, 0},
        {147, 10, kAreaCell, 0},
    };
    for (const auto& row : rows) {
        // Starts at a value that no row expects, so a call that leaves the detail unwritten does
        // not pass for one that answers 0.
        int32_t detail = -9;
        EXPECT_EQ(AreaAtPoint(list, {row.v, row.h}, &detail), row.code) << row.v << "," << row.h;
        if (row.code != kAreaCell) {
            EXPECT_EQ(detail, row.detail) << row.v << "," << row.h;
        }
    }
    // Scrolled by 100 pixels: column 1 starts at h 51.
    PickListViewState* view = FieldsOf(list)->viewState;
    // Column 0 now ends at h 50. A point at 52 is just past that edge and still counts as the edge
    // of column 0, while 60 is far enough in to be the label of column 1.
    view->horizontalPosition = 100;
    int32_t detail = -9;
    EXPECT_EQ(AreaAtPoint(list, {5, 52}, &detail), kAreaColumnEdge);
    EXPECT_EQ(detail, 0);
    EXPECT_EQ(AreaAtPoint(list, {5, 60}, &detail), kAreaColumnLabel);
    EXPECT_EQ(detail, 1);
}

// The top is 1 + row * 16 - vertical position and the bottom 15 more; the left is 1 + column * 150
// - horizontal position and the right 149 more. Row 3 at vertical position 32 thus has its top at
// 1 + 48 - 32 = 17. Cells scrolled partly out get negative coordinates and are not cut off.
TEST_F(PickList, CellRectanglesFollowTheScrollPositionsAndClampTheirBottom) {
    const intptr_t list = GridList();
    PickListViewState* view = FieldsOf(list)->viewState;
    // Cell area from 1,1; pitch 16 by 150.
    const struct {
        int32_t vertical, horizontal;
        int row, column;
        qrvlst::CoordRect rect;
    } rows[] = {
        {0, 0, 0, 0, {1, 1, 16, 150}},
        {0, 0, 1, 2, {17, 301, 32, 450}},
        {32, 150, 3, 1, {17, 1, 32, 150}},
        {5, 40, 0, 0, {-4, -39, 11, 110}},
    };
    for (const auto& row : rows) {
        view->verticalPosition = row.vertical;
        view->horizontalPosition = row.horizontal;
        const qrvlst::CoordRect r = CellRectangle(list, row.row, row.column, row.row, row.column);
        EXPECT_EQ(r.top, row.rect.top) << row.row << "," << row.column;
        EXPECT_EQ(r.left, row.rect.left);
        EXPECT_EQ(r.bottom, row.rect.bottom);
        EXPECT_EQ(r.right, row.rect.right);
    }
    view->verticalPosition = 0;
    view->horizontalPosition = 0;
    // The pitch is now 201, which would put the bottom of row 2047 at 1 + 2047 * 201 + 200 =
    // 411648. That does not fit a signed 16-bit coordinate, so it is held at 32767 and does not
    // wrap round.
    FieldsOf(list)->rowHeight = 200;
    EXPECT_EQ(CellRectangle(list, 2047, 0, 2047, 0).bottom, 32767);
}

TEST_F(PickList, TheColumnWalkerSkipsHiddenColumnsAndStopsAtTheEnds) {
    const intptr_t list = NewList();
    PickListFields* f = FieldsOf(list);
    // A walk is bounded by pixels or by a number of columns. 200 pixels from column 0 pass its 150
    // and end inside column 1; the pixels reported are those of the columns passed in full, 150
    // and not 200.
    ColumnWalk walk = WalkColumns(f, 0, 200, 0);
    EXPECT_EQ(walk.column, 1);
    EXPECT_EQ(walk.pixels, 150);
    f->columnWidths[1] = 0;  // hidden: no pixels, not counted
    // Two columns on from 0 passes 0 and 2, since 1 is hidden, and ends at 3 after 300 pixels.
    // Going back two from 3 retraces this and reports the pixels as negative.
    walk = WalkColumns(f, 0, 0, 2);
    EXPECT_EQ(walk.column, 3);
    EXPECT_EQ(walk.pixels, 300);
    EXPECT_EQ(walk.columns, 2);
    EXPECT_EQ(ColumnPosition(f, 3), 300);
    walk = WalkColumns(f, 3, 0, -2);
    EXPECT_EQ(walk.column, 0);
    EXPECT_EQ(walk.pixels, -300);
    // With no width anywhere the pixel goal can never be met, so the ends of the array, 255 and 0,
    // must stop the walk.
    for (int16_t& width : f->columnWidths) width = 0;
    walk = WalkColumns(f, 0, 500, 0);
    EXPECT_EQ(walk.column, 255);
    EXPECT_EQ(walk.pixels, 0);
    walk = WalkColumns(f, 255, -500, 0);
    EXPECT_EQ(walk.column, 0);
    EXPECT_EQ(walk.pixels, 0);
}

TEST_F(PickList, ScrollingOnAnEmptyTableAndAtTheTop) {
    const intptr_t list = GridList();
    PickListViewState* view = FieldsOf(list)->viewState;
    // Another list serves as the bar. RecordBarSend holds back whatever is sent to it, so its own
    // handlers do not run while the hook is in place.
    gBar = NewList();
    view = FieldsOf(list)->viewState;
    view->verticalBar = gBar;
    gSend = Replace(kHostSendMessage, RecordBarSend);
    // An empty table still counts one scrollable row, which leaves the bar with minimum, maximum
    // and value all 0.
    EXPECT_EQ(ScrollableRows(list), 1);
    UpdateRowBar(list, false);
    ASSERT_EQ(gBarValues.size(), 1u);
    EXPECT_EQ(gBarValues[0], (std::vector<intptr_t>{0, 0, 0}));
    // Partly scrolled first row: one row up aligns to row 0.
    view->verticalPosition = 5;
    // The first step back removes the 5 pixels of offset within row 0 and reports a change. The
    // second finds nothing left to move and answers false.
    EXPECT_TRUE(ScrollRows(list, kStepBack));
    EXPECT_EQ(view->verticalPosition, 0);
    EXPECT_EQ(view->firstVisibleRow, 0);
    EXPECT_FALSE(ScrollRows(list, kStepBack));
    // Without datascroll the whole limit scrolls.
    FieldsOf(list)->dataScroll = 0;
    EXPECT_TRUE(ScrollRows(list, kStepForward));
    EXPECT_EQ(view->firstVisibleRow, 1);
    EXPECT_EQ(view->verticalPosition, 16);
    EXPECT_TRUE(ScrollRows(list, kPageForward));
    // A page is the number of whole rows that fit: (148 - 1) / 16 = 9, so the first visible row
    // goes from 1 to 10.
    EXPECT_EQ(view->firstVisibleRow, 1 + (148 - 1) / 16);
    EXPECT_TRUE(ScrollColumns(list, kStepForward));
    EXPECT_EQ(view->firstVisibleColumn, 1);
    EXPECT_EQ(view->horizontalPosition, 150);
    EXPECT_EQ(view->firstVisibleColumnIndex, 1);
    EXPECT_TRUE(ScrollColumns(list, kStepBack));
    EXPECT_EQ(view->firstVisibleColumn, 0);
    EXPECT_EQ(view->horizontalPosition, 0);
}

// A cell filled through the host's cell table, which may add rows.
void FillCell(intptr_t list, int32_t row, int32_t column) {
    Handle text = AllocateHandle(1);
    static_cast<char*>(HandleData(text))[0] = 'x';
    PluginSuiteCall(list, kHostCellSuite, 0x040, FieldsOf(list)->viewState->cellTable, row, column, U(text));
    FreeHandle(text);
}

TEST_F(PickList, RowHilitesFollowTheRowCountAndKeepTheirBytes) {
    const intptr_t list = NewList();
    auto object = reinterpret_cast<ObjectHandle>(list);
    // The notification takes a pointer to this byte: 0 keeps the selection and 1 clears it.
    const uint8_t keep = 0;
    const uint8_t deselect = 1;
    FillCell(list, 3, 1);
    ASSERT_EQ(TableRows(list), 3);
    ::Send(object, msgNotifyDependents, kNotifyRowsChanged, &keep);
    // Filling a cell does not resize the highlight arrays by itself; the notification does, and it
    // keeps both counts equal to the table's rows.
    ASSERT_EQ(FieldsOf(list)->rowHiliteCount, 3);
    ASSERT_EQ(FieldsOf(list)->viewState->editHiliteCount, 3);
    for (int k = 0; k < 3; ++k) EXPECT_EQ(FieldsOf(list)->rowHilites[k], 0) << k;
    FieldsOf(list)->rowHilites[1] = 1;
    FieldsOf(list)->viewState->selectionKind = kRowsSelected;
    // Growing from three rows to six must keep the mark at index 1 and add zeros after it. The
    // fields are read again through FieldsOf from here on, since resizing may move the highlight
    // bytes.
    FillCell(list, 6, 1);
    ::Send(object, msgNotifyDependents, kNotifyRowsChanged, &keep);
    ASSERT_EQ(FieldsOf(list)->rowHiliteCount, 6);
    const std::vector<uint8_t> bytes(FieldsOf(list)->rowHilites, FieldsOf(list)->rowHilites + 6);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{0, 1, 0, 0, 0, 0}));
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kRowsSelected);
    ::Send(object, msgNotifyDependents, kNotifyRowsChanged, &deselect);
    EXPECT_EQ(FieldsOf(list)->rowHilites[1], 0);
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kNothingSelected);
}

TEST_F(PickList, AppliedLayoutSetsTheFlagsWidthsAndRectangle) {
    const intptr_t list = NewList();
    // A packed record of 523 bytes: three flag bytes, 256 widths of two bytes from offset 3, then
    // the eight-byte rectangle at offset 3 + 512 = 515.
    uint8_t record[3 + 2 * 256 + 8] = {1, 1, 1};
    auto* widths = reinterpret_cast<int16_t*>(record + 3);
    for (int k = 0; k < 256; ++k) {
        const int16_t width = static_cast<int16_t>(k == 4 ? 0 : 99);
        // The widths begin at an odd offset, so they are copied bytewise; a direct 16-bit store
        // there would be misaligned.
        std::memcpy(widths + k, &width, sizeof width);
    }
    const qrvlst::CoordRect bounds{10, 20, 108, 338};
    std::memcpy(record + 3 + 512, &bounds, sizeof bounds);
    ::Send(reinterpret_cast<ObjectHandle>(list), msgApplyListLayout, record);
    const PickListFields& f = *FieldsOf(list);
    EXPECT_EQ(f.showHorizontalGrid, 1);
    EXPECT_EQ(f.showVerticalGrid, 1);
    EXPECT_EQ(f.showColumnLabels, 1);
    EXPECT_EQ(f.columnWidths[0], 99);
    EXPECT_EQ(f.columnWidths[4], 0);
    EXPECT_EQ(f.columnWidths[255], 99);
    qrvlst::CoordRect rect{};
    ::Send(reinterpret_cast<ObjectHandle>(list), msgGetRect, &rect);
    EXPECT_EQ(rect.top, 10);
    EXPECT_EQ(rect.left, 20);
    EXPECT_EQ(rect.bottom, 108);
    EXPECT_EQ(rect.right, 338);
}

TEST_F(PickList, ReclampingAndTheVisibleColumnSearchStepOverHiddenColumns) {
    const intptr_t list = GridList();
    PickListFields* f = FieldsOf(list);
    f->dataScroll = 0;
    f->columnWidths[2] = 0;
    f->columnWidths[3] = 0;
    // Columns 2 and 3 are hidden, so searching forward from 2 gives 4 and backward from 3 gives 1.
    EXPECT_EQ(FindVisibleColumn(list, 2, true, false), 4);
    EXPECT_EQ(FindVisibleColumn(list, 3, false, false), 1);
    // This leaves columns 0, 1 and 4 visible. Searching forward from 6 runs off the end: with
    // wrapping allowed it starts over and finds 0, without it the search falls back to 4, the last
    // visible column, and sets the flag to false again.
    for (int k = 5; k < 256; ++k) f->columnWidths[k] = 0;
    bool wrapped = false;
    EXPECT_EQ(FindVisibleColumn(list, 6, true, true, &wrapped), 0);
    EXPECT_TRUE(wrapped);
    EXPECT_EQ(FindVisibleColumn(list, 6, true, false, &wrapped), 4);
    EXPECT_FALSE(wrapped);
    // Column 2 is hidden and cannot come first, so the list moves on to 4. Its position is the
    // width of the two visible columns before it, 2 * 150 = 300, and its index among visible
    // columns is 2.
    f->viewState->firstVisibleColumn = 2;
    f->viewState->horizontalPosition = 310;
    ReclampColumns(list);
    EXPECT_EQ(f->viewState->firstVisibleColumn, 4);
    EXPECT_EQ(f->viewState->horizontalPosition, 300);
    EXPECT_EQ(f->viewState->firstVisibleColumnIndex, 2);
    for (int16_t& width : f->columnWidths) width = 0;
    // With no visible column at all the search must still end, and it answers 0.
    EXPECT_EQ(FindVisibleColumn(list, 9, true, true), 0);
    // Rows: never past the last first row.
    f->viewState->firstVisibleRow = 3000;
    ReclampRows(list);
    EXPECT_EQ(f->viewState->firstVisibleRow, LastFirstRow(list));
    EXPECT_EQ(f->viewState->verticalPosition, LastFirstRow(list) * 16);
}

// A bar made by the host for the list takes the values through the
// message value plug-ins send.
TEST_F(PickList, TheListsBarsTakeItsRowRange) {
    // The class may already be registered when this test runs, so it is looked up first.
    if (LookUpClass(kScrollBarClassCode) == nullptr) {
        ASSERT_NE(RegisterScrollBarClass(), nullptr);
    }
    // Sender and receiver know these messages by number alone, so the values must not change.
    EXPECT_EQ(msgSetScrollValues, 0x4ED447C4u);
    EXPECT_EQ(msgGetScrollAction, 0x6DD17DD8u);
    const intptr_t list = GridList();
    // With data scrolling on, the empty table would leave nothing to scroll. Turning it off lets
    // the row limit set the range.
    FieldsOf(list)->dataScroll = 0;
    const intptr_t bar = PluginCall(list, kHostNewScrollBar, list, 0, 0, 0);
    ASSERT_NE(bar, 0);
    FieldsOf(list)->viewState->verticalBar = bar;
    EXPECT_TRUE(ScrollRows(list, kStepForward));
    // Reads the bar's own storage, to show that the scroll values arrived there. The reference
    // must not be used once the bar is disposed of below.
    const ScrollBarObject& stored = *ScrollBarOf(reinterpret_cast<ObjectHandle>(bar));
    EXPECT_EQ(stored.minimum, 0);
    EXPECT_EQ(stored.maximum, LastFirstRow(list));
    EXPECT_EQ(stored.value, 1);
    PluginCall(list, kHostDisposeScrollBar, list, bar);
    FieldsOf(list)->viewState->verticalBar = 0;
}

// One expression with the table size to resolve it against. For a failing expression just the -1
// in firstRow is compared; the other three numbers are placeholders.
struct ResolveRow {
    const char* name;
    std::vector<ChunkLink> links;
    int32_t rows, columns;
    bool resolves;
    ElementRange range;
};

TEST_F(PickList, ElementExpressionsResolveToCellRanges) {
    ElementReferenceClassData indexes{};
    // Keyword k is given the index 50 + k, and the link helper below adds the same 50. The
    // expressions thus match without the numbers handed out at installation.
    for (int k = 0; k < kElementKeywordCount; ++k) indexes.keywordIndexes[k] = static_cast<int16_t>(50 + k);
    auto link = [](int keyword, int16_t kind, int32_t first, int32_t first2 = 0) {
        return ChunkLink{static_cast<int16_t>(50 + keyword), kind, first, first, first2, first2};
    };
    // A last row or column of 0 means up to the end, so row 4 is {4, 1, 4, 0} and the middle of
    // five columns is {1, 3, 0, 3}. Row 2049 and column 257 fail for being one past the limits. In
    // "cell 1,2 of row 3" the outer row takes the place of the cell's own row, giving {3, 2, 3,
    // 2}.
    const ResolveRow rows[] = {
        {"cell 2,3", {link(kKeyCell, 2, 2, 3)}, 5, 5, true, {2, 3, 2, 3}},
        {"row 4", {link(kKeyRow, 1, 4)}, 5, 5, true, {4, 1, 4, 0}},
        {"row 0", {link(kKeyRow, 1, 0)}, 5, 5, false, {-1, 0, 0, 0}},
        {"row 2049", {link(kKeyRow, 1, 2049)}, 5, 5, false, {-1, 0, 0, 0}},
        {"col 257", {link(kKeyCol, 1, 257)}, 5, 5, false, {-1, 0, 0, 0}},
        {"cell 1,0", {link(kKeyCell, 2, 1, 0)}, 5, 5, false, {-1, 0, 0, 0}},
        {"last row, empty", {link(kKeyRow, 1, kOrdinalLast)}, 0, 0, false, {-1, 0, 0, 0}},
        {"middle col", {link(kKeyCol, 1, kOrdinalMiddle)}, 4, 5, true, {1, 3, 0, 3}},
        {"last column", {link(kKeyColumn, 1, kOrdinalLast)}, 4, 5, true, {1, 5, 0, 5}},
        {"last col", {link(kKeyCol, 1, kOrdinalLast)}, 4, 5, true, {1, 5, 0, 5}},
        {"any row", {link(kKeyRow, 1, kOrdinalAny)}, 4, 5, true, {4, 1, 4, 0}},
        {"cell 1,2 of row 3", {link(kKeyCell, 2, 1, 2), link(kKeyRow, 1, 3)}, 5, 5, true, {3, 2, 3, 2}},
        {"hgrid", {link(kKeyHGrid, 0, 0)}, 5, 5, false, {-1, 0, 0, 0}},
    };
    for (const ResolveRow& row : rows) {
        ElementRange out{0, 0, 0, 0};
        const bool resolved = ResolveLinks(row.links.data(), static_cast<int>(row.links.size()), indexes, row.rows,
                                           row.columns, &out, nullptr);
        EXPECT_EQ(resolved, row.resolves) << row.name;
        EXPECT_EQ(out.firstRow, row.range.firstRow) << row.name;
        if (row.resolves) {
            EXPECT_EQ(out.firstColumn, row.range.firstColumn) << row.name;
            EXPECT_EQ(out.lastRow, row.range.lastRow) << row.name;
            EXPECT_EQ(out.lastColumn, row.range.lastColumn) << row.name;
        }
    }
    // No links at all is a different case from a failed expression: the answer is false, but the
    // range is left as it was and gets no -1.
    ElementRange untouched{7, 7, 7, 7};
    EXPECT_FALSE(ResolveLinks(nullptr, 0, indexes, 5, 5, &untouched, nullptr));
    EXPECT_EQ(untouched.firstRow, 7);
}

TEST_F(PickList, NamedPartsTakeNoIndexAndStandAlone) {
    const intptr_t list = NewList();
    // A descriptor holds the name, the number of indexes, then each index twice, as the start and
    // end of its range. The plain form has no index.
    Handle plain = Chunks({{NameOf(kKeyColLabels), 0, 0, 0, 0, 0}});
    Handle indexed = Chunks({{NameOf(kKeyColLabels), 1, 2, 2, 0, 0}});
    Handle combined = Chunks({{NameOf(kKeyVGrid), 0, 0, 0, 0, 0}, {NameOf(kKeyRow), 1, 1, 1, 0, 0}});
    bool answer = false;
    // RunProtected gives 0 when the call returns and -1 when it raises, so the answer has to come
    // out through the captured variable. A named part with an index, or joined to a row, raises
    // and does not merely answer false.
    EXPECT_EQ(RunProtected([&] { answer = ResolveColumnLabels(list, U(plain)); }), 0);
    EXPECT_TRUE(answer);
    int keyword = -1;
    EXPECT_EQ(RunProtected([&] { answer = ResolveNamedPart(list, U(plain), &keyword); }), 0);
    EXPECT_TRUE(answer);
    EXPECT_EQ(keyword, kKeyColLabels);
    EXPECT_EQ(RunProtected([&] { ResolveColumnLabels(list, U(indexed)); }), -1);
    EXPECT_EQ(RunProtected([&] { ResolveNamedPart(list, U(combined), &keyword); }), -1);
    // Through the host's chunk list, against the list's own table.
    ElementRange range{};
    EXPECT_FALSE(ResolveCellRange(list, U(Chunks({{NameOf(kKeyRow), 1, kOrdinalLast, kOrdinalLast, 0, 0}})), &range,
                                  nullptr));
    EXPECT_EQ(range.firstRow, -1);
    // Cell 2,3 resolves although the new list's table is empty, since a numbered cell is held
    // against the limits and not the present size. The last row, tried just before, needs an
    // existing row and fails.
    EXPECT_TRUE(ResolveCellRange(list, U(Chunks({{NameOf(kKeyCell), 2, 2, 2, 3, 3}})), &range, &keyword));
    EXPECT_EQ(keyword, kKeyCell);
    EXPECT_EQ(range.firstRow, 2);
    EXPECT_EQ(range.lastColumn, 3);
}

}  // namespace
