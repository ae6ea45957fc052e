// tests/plugins/pick_list_selection_test.cpp: the shipped pick-list library
// under the mouse: clicks, drags and Shift or Control changing the hilited
// rows, auto-scrolling below the list, clicks that open a cell, dragged
// column edges, the scroll bars' share of the press, the mouse script
// messages with their cell, the pointer shapes, and the end of a selection.
#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_selection.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"
#include "shell/views/views.h"
#include "text/styled_field.h"

namespace {

using namespace qrvlst;

// The list's calls and message arguments carry objects and pointers as plain intptr_t. U turns a
// pointer into that form, and H turns such a value back into the handle that Send takes.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }
ObjectHandle H(intptr_t object) { return reinterpret_cast<ObjectHandle>(object); }

constexpr uint32_t kCardClass = FourCharCode("TPLC");
constexpr uint32_t kBarClass = FourCharCode("TPLB");

// One log for what the list makes happen around it, in order: script
// messages ("msg name parameter"), drawing batches reaching the card, and
// the bar's and the cell editor's events.
std::vector<std::string> gLog;
// Keeps only the script messages of gLog, in order and without their "msg " mark, so "msg scroll
// V\r" comes out as "scroll V\r". Tests that care how messages fall between batches compare gLog
// itself.
std::vector<std::string> Messages() {
    std::vector<std::string> messages;
    for (const std::string& entry : gLog) {
        if (entry.rfind("msg ", 0) == 0) messages.push_back(entry.substr(4));
    }
    return messages;
}

// The name comes as a Pascal string, a length byte and then the characters, while the parameter is
// a C string ending in a zero byte, or 0 for none. A name of length 6, "scroll", with the
// parameter "V\r" is logged as "msg scroll V\r"; the return at the end of the expected texts
// belongs to the parameter.
intptr_t NoteScriptMessage(intptr_t, intptr_t name, intptr_t parameter) {
    const auto* pascal = reinterpret_cast<const uint8_t*>(name);
    std::string entry = "msg " + std::string(reinterpret_cast<const char*>(pascal + 1), pascal[0]);
    if (parameter != 0) entry += " " + std::string(reinterpret_cast<const char*>(parameter));
    gLog.push_back(entry);
    return 1;
}
std::vector<intptr_t> gCursors;
// The image is the id plus one, so a used image can be traced back to the id asked for: 3998 gives
// 3999, and id 0 gives 1, which still differs from "no pointer used".
intptr_t NoteCursorById(intptr_t id) {
    gCursors.push_back(id);
    return id + 1;  // any image but 0
}
// The image last put to use. 0 means that none was, which holds because NoteCursorById hands out
// images from 1 up for the ids the tests expect.
intptr_t gUsedCursor = 0;
intptr_t NoteUseCursor(intptr_t image) {
    gUsedCursor = image;
    return 0;
}
int16_t gNextChunkName = 0;
// Gives each registration its own number, 41 first. SetUp resets the counter, so every test sees
// the same numbers.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// The card under the list.
intptr_t gEditMode = 0;
intptr_t gSelectedPart = 0;
// Batches opened minus batches closed. A test that ends with 0 here shows that its opening and
// closing calls balance, on the failing path too.
int gBatchDepth = 0;
std::vector<qrvlst::CoordRect> gRedrawn;
std::vector<std::pair<qrvlst::CoordRect, qrvlst::CoordRect>> gAreaChanges;
QRV_METHOD(CardEditMode) { return gEditMode; }
QRV_METHOD(CardSelectedPart) { return gSelectedPart; }
QRV_METHOD(CardDrawingBatch) {
    gBatchDepth += a1 != 0 ? 1 : -1;
    gLog.push_back(a1 != 0 ? "batch 1" : "batch 0");
    return 0;
}
// Copies the rectangle out during the call, so a test can read it later without relying on the
// sender's storage.
QRV_METHOD(CardRedrawArea) {
    gRedrawn.push_back(*reinterpret_cast<const qrvlst::CoordRect*>(a1));
    return 0;
}
// Keeps both rectangles of one call as a pair. When a click moves the hilite, the first is the row
// that lost it and the second the row that gained it.
QRV_METHOD(CardAreaChanged) {
    gAreaChanges.push_back(
        {*reinterpret_cast<const qrvlst::CoordRect*>(a1), *reinterpret_cast<const qrvlst::CoordRect*>(a2)});
    return 0;
}
// Makes BarMouseDown fail with -1. The event is logged before the failure is raised, so the log
// still shows that the press arrived.
bool gBarFails = false;
QRV_METHOD(BarMouseDown) {
    gLog.push_back("bar down");
    if (gBarFails) RaiseFailure(-1);
    return 0;
}
QRV_METHOD(BarMouseStillDown) {
    gLog.push_back("bar still");
    return 0;
}
QRV_METHOD(BarMouseUp) {
    gLog.push_back("bar up");
    return 0;
}
// Added to the styled field class in SetUp. It does no text tracking; the log entry alone shows
// that the list passed the press on to the cell editor.
QRV_METHOD(EditorMouseDown) {
    gLog.push_back("editor down");
    return 0;
}

// A cell filled through the host's cell table, which adds rows.
void FillCell(intptr_t list, int32_t row, int32_t column) {
    // The text is a single byte with no zero after it, as the handle's size gives the length. Row
    // and column go to the host's table counted from 1, unlike the list's own rows, which count
    // from 0. The handle remains the caller's and is freed after the call.
    Handle text = AllocateHandle(1);
    static_cast<char*>(HandleData(text))[0] = 'x';
    PluginSuiteCall(list, kHostCellSuite, 0x040, FieldsOf(list)->viewState->cellTable, row, column, U(text));
    FreeHandle(text);
}

// Puts pick lists on a card that records what they send it, and drives them with mouse messages.
// The card, the bars and the host replacements write to the globals above, so a test reads its
// result partly from the list's fields and partly from those logs. The fixture owns the card, the
// bars and the lists, and disposes of them in TearDown.
class PickListMouse : public PickListHost<> {
protected:
    void SetUp() override {
        PluginHost::SetUp();
        // These globals outlive the fixture object, so each test has to start by emptying them;
        // otherwise it would see the events and settings of the test before it.
        gLog.clear();
        gCursors.clear();
        gUsedCursor = 0;
        gEditMode = 0;
        gSelectedPart = 0;
        gBatchDepth = 0;
        gBarFails = false;
        gRedrawn.clear();
        gAreaChanges.clear();
        gNextChunkName = 0;
        // Looked up first and registered only if absent, so a styled field class that already
        // exists is used as it is. The pick list's cell editor belongs to this class, which is why
        // the press handler is added here.
        ClassRecord* styled = LookUpClass(FourCharCode("STEF"));
        if (styled == nullptr) styled = RegisterStyledFieldClass();
        ASSERT_NE(styled, nullptr);
        AddMethod(styled, msgMouseDown, EditorMouseDown);
        ClassRecord* card = CreateClass(kCardClass, kRootClassCode, sizeof(ClassRecord), 6, sizeof(RootHeader));
        ASSERT_NE(card, nullptr);
        AddMethod(card, msgGetEditMode, CardEditMode);
        AddMethod(card, msgGetSelectedPart, CardSelectedPart);
        AddMethod(card, msgDrawingBatch, CardDrawingBatch);
        AddMethod(card, msgRedrawArea, CardRedrawArea);
        AddMethod(card, msgAreaChanged, CardAreaChanged);
        ClassRecord* bar = CreateClass(kBarClass, kRootClassCode, sizeof(ClassRecord), 3, sizeof(RootHeader));
        ASSERT_NE(bar, nullptr);
        AddMethod(bar, msgMouseDown, BarMouseDown);
        AddMethod(bar, msgMouseStillDown, BarMouseStillDown);
        AddMethod(bar, msgMouseUp, BarMouseUp);
        card_ = NewObject(kCardClass);
        ASSERT_NE(card_, nullptr);
        // A fatal assertion inside a helper only returns from that helper. The wrapper makes SetUp
        // stop as well, so the host replacements below are not made on a half-installed library.
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
        Replace(kHostSendScriptMessage, NoteScriptMessage);
        Replace(kHostCursorById, NoteCursorById);
        Replace(kHostUseCursor, NoteUseCursor);
    }
    // Each list is first cut off from its bars and its owner, so its disposal cannot reach them
    // through these fields. The bars and the card are then disposed of once, by the fixture that
    // owns them, and the host goes last because the disposals still need it.
    void TearDown() override {
        for (ObjectHandle object : made_) {
            FieldsOf(U(object))->viewState->verticalBar = 0;
            FieldsOf(U(object))->viewState->horizontalBar = 0;
            EventHandlerOf(object)->owner = nullptr;
            ::Send(object, msgDispose);
        }
        for (ObjectHandle bar : bars_) ::Send(bar, msgDispose);
        ::Send(card_, msgDispose);
        PluginHost::TearDown();
    }

    // A list on the card, laid out with rows 16 pixels apart from v 1 (from
    // v 20 under labels), columns 150 wide from h 1, the vertical bar's
    // strip from h width - 16, and the given rows filled in two columns.
    intptr_t Grid(int32_t rows, bool labels = false, int16_t width = 400) {
        auto object = reinterpret_cast<ObjectHandle>(SendToClassId(kPickListClassCode, msgNew));
        EXPECT_NE(object, nullptr);
        // A function that returns a value cannot use a fatal gtest assertion, so the failed
        // expectation is followed by a plain return before the null object would be used.
        if (object == nullptr) return 0;
        made_.push_back(object);
        const intptr_t list = U(object);
        EventHandlerOf(object)->owner = card_;
        // Rectangles run top, left, bottom, right, and points run v, h. With the default width the
        // list is 149 high and 400 wide. Its content reaches from v 1 to 148 and from h 1 to 384,
        // which is where the 147 and 383 in the resizing tests come from.
        const qrvlst::CoordRect bounds{0, 0, 149, width};
        ::Send(object, msgSetRect, &bounds);
        // Rows are 15 high with one pixel between them, hence the 16 pixel step. Row 1, the second
        // one, covers v 17 to 32.
        FieldsOf(list)->rowHeight = 15;
        FieldsOf(list)->showColumnLabels = labels ? 1 : 0;
        LayOutView(list);
        // Set once the layout is done, so the label height is a known 20 whatever the text
        // settings are. CellPoint then places the first row at 20 + 1 = 21.
        if (labels) FieldsOf(list)->viewState->labelRowHeight = 20;
        for (int32_t row = 1; row <= rows; ++row) {
            FillCell(list, row, 1);
            FillCell(list, row, 2);
        }
        // FillCell writes to the table directly, so the hilite flags have to be brought to the new
        // row count here; the tests index them by row.
        ResizeRowHilites(list);
        // Whatever building the list logged is dropped, so a test sees only the effects of its own
        // events.
        gLog.clear();
        gRedrawn.clear();
        gAreaChanges.clear();
        return list;
    }
    // Hooks a recording bar straight into the view state. The list only refers to it; bars_ keeps
    // it for TearDown.
    intptr_t Bar(intptr_t list, bool horizontal = false) {
        ObjectHandle bar = NewObject(kBarClass);
        EXPECT_NE(bar, nullptr);
        bars_.push_back(bar);
        (horizontal ? FieldsOf(list)->viewState->horizontalBar : FieldsOf(list)->viewState->verticalBar) = U(bar);
        return U(bar);
    }
    // A point in the middle of a cell, rows and columns from 0.
    static qrvlst::CoordPoint CellPoint(intptr_t list, int32_t row, int32_t column = 0) {
        // Follows the scroll position, so the point stays on the same row after scrolling.
        // Unscrolled and without labels, row 2 in column 1 gives v 1 + 32 + 8 = 41 and h 1 + 150 +
        // 40 = 191.
        const int16_t top = FieldsOf(list)->viewState->labelRowHeight + 1;
        return {static_cast<int16_t>(top + 16 * row + 8 - FieldsOf(list)->viewState->verticalPosition),
                static_cast<int16_t>(1 + 150 * column + 40)};
    }
    // The events come inside a failure frame, as the player's loop gives.
    static int16_t Down(intptr_t list, qrvlst::CoordPoint point, intptr_t modifiers = 0, intptr_t clicks = 1) {
        // Returns the code of a failure raised inside the handler, as the bar test does with -1.
        // The click count is passed only with the press; dragging and release carry just the point
        // and the modifiers.
        return RunProtected([&] { ::Send(H(list), msgMouseDown, &point, 0, modifiers, clicks); });
    }
    static int16_t Still(intptr_t list, qrvlst::CoordPoint point, intptr_t modifiers = 0) {
        return RunProtected([&] { ::Send(H(list), msgMouseStillDown, &point, 0, modifiers); });
    }
    static int16_t Up(intptr_t list, qrvlst::CoordPoint point, intptr_t modifiers = 0) {
        return RunProtected([&] { ::Send(H(list), msgMouseUp, &point, 0, modifiers); });
    }
    // Turns the flag bytes into row numbers counted from 0, in rising order, so a plain comparison
    // with a sorted list is enough. With no rows the result is empty.
    static std::vector<int32_t> Hilited(intptr_t list) {
        int count = 0;
        const uint8_t* flags = CurrentRowHilites(list, &count);
        std::vector<int32_t> rows;
        for (int k = 0; k < count; ++k) {
            if (flags[k] != 0) rows.push_back(k);
        }
        return rows;
    }

    ObjectHandle card_ = nullptr;
    std::vector<ObjectHandle> bars_;
};

using Rows = std::vector<int32_t>;

// With no anchor and no hilite to extend from, the clicked row serves as both ends. The release
// resets the anchor to -1, so the second Shift-click has to work it out again from the hilites: it
// lies above them, so the lowest hilited row, 5, becomes the anchor.
TEST_F(PickListMouse, AShiftClickWithNothingHilitedSelectsThatRowAndAnchorsIt) {
    const intptr_t list = Grid(8);
    Down(list, CellPoint(list, 5), kShiftModifier);
    EXPECT_EQ(Hilited(list), Rows({5}));
    EXPECT_EQ(FieldsOf(list)->viewState->anchorRow, 5);
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kRowsSelected);
    // The anchor lives only as long as the press.
    Up(list, CellPoint(list, 5), kShiftModifier);
    EXPECT_EQ(FieldsOf(list)->viewState->anchorRow, -1);
    EXPECT_EQ(Hilited(list), Rows({5}));
    // A later Shift-click above extends down to it.
    Down(list, CellPoint(list, 2), kShiftModifier);
    EXPECT_EQ(Hilited(list), Rows({2, 3, 4, 5}));
    EXPECT_EQ(FieldsOf(list)->viewState->anchorRow, 5);
    EXPECT_EQ(gBatchDepth, 0);
}

TEST_F(PickListMouse, ADragHilitesTheRowsPassedAndGivesThemBackWhenItReturns) {
    const intptr_t list = Grid(10);
    Down(list, CellPoint(list, 2));
    EXPECT_EQ(Hilited(list), Rows({2}));
    for (int32_t row = 3; row <= 6; ++row) Still(list, CellPoint(list, row));
    EXPECT_EQ(Hilited(list), Rows({2, 3, 4, 5, 6}));
    // Moves from row 6 to row 4 in one event, so rows 5 and 6 must both be given back although the
    // pointer never reported row 5 on its way.
    Still(list, CellPoint(list, 4));
    EXPECT_EQ(Hilited(list), Rows({2, 3, 4}));
    Up(list, CellPoint(list, 4));
    EXPECT_EQ(Hilited(list), Rows({2, 3, 4}));
    EXPECT_EQ(FieldsOf(list)->rowHilites[4], 1);  // the stored flags, as editing is off
    EXPECT_EQ(gBatchDepth, 0);
}

TEST_F(PickListMouse, ADragBelowTheListScrollsOneRowPerStillDownAndStopsAtTheLastRow) {
    const intptr_t list = Grid(20);
    const int32_t lastFirst = LastFirstRow(list);
    // The content is 147 pixels high and a row takes 16, so 9 whole rows fit (144 pixels). With 20
    // rows the highest first row is 20 - 9 = 11.
    ASSERT_EQ(lastFirst, 20 - 9);
    Down(list, CellPoint(list, 2));
    const qrvlst::CoordPoint below{200, 40};
    // Fifteen events, four more than there are rows to scroll, so the loop also covers the time
    // when the list already stands at its end.
    for (int32_t step = 1; step <= lastFirst + 4; ++step) {
        SCOPED_TRACE(step);
        Still(list, below);
        const int32_t first = FieldsOf(list)->viewState->firstVisibleRow;
        EXPECT_EQ(first, std::min(step, lastFirst));
        EXPECT_EQ(FieldsOf(list)->viewState->verticalPosition, first * 16);
        const Rows rows = Hilited(list);
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows.front(), 2);
        // Row first + 9 is the one partly shown under the nine whole rows. After the first step
        // the hilites run from 2 to 10; after the eleventh, first + 9 would be 20, so they end at
        // the last row, 19.
        EXPECT_EQ(rows.back(), std::min(first + 9, 19));
        // Checks for gaps: rows 2 to n number n - 1, so 2 to 10 must be nine rows.
        EXPECT_EQ(static_cast<int32_t>(rows.size()), rows.back() - 1);
    }
    EXPECT_EQ(FieldsOf(list)->rowHiliteCount, 20);
    Up(list, below);
}

// The drag holds Control and jumps from 3 to 5 and back to 4. With several hilites allowed Control
// would toggle rows, but here just the row under the pointer stays hilited. The later Shift-click
// on 6 likewise gives row 6 alone, not 4 to 6.
TEST_F(PickListMouse, WithoutMultipleHilitesTheOneHiliteFollowsTheDrag) {
    const intptr_t list = Grid(8);
    FieldsOf(list)->multiHilite = 0;
    Down(list, CellPoint(list, 1));
    EXPECT_EQ(Hilited(list), Rows({1}));
    for (int32_t row : {2, 3, 5, 4}) {
        Still(list, CellPoint(list, row), kControlModifier);
        EXPECT_EQ(Hilited(list), Rows({row})) << row;
    }
    Up(list, CellPoint(list, 4));
    Down(list, CellPoint(list, 6), kShiftModifier);
    EXPECT_EQ(Hilited(list), Rows({6}));
}

TEST_F(PickListMouse, WithEditingOnAClickOpensTheCellAndLeavesTheClickToTheEditor) {
    const intptr_t list = Grid(5, true);
    FieldsOf(list)->editEnabled = 1;
    Down(list, CellPoint(list, 3, 1));
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kCellOpen);
    // The editor's data counts rows and columns from 0, while the opencell message counts from 1:
    // cell 3, 1 is told as "4,2".
    EXPECT_EQ(Data().editRow, 3);
    EXPECT_EQ(Data().editColumn, 1);
    EXPECT_TRUE(Hilited(list).empty());
    // The cell opens inside the list's batch, then the editor has the press;
    // neither the press nor the release is told as a mouse message.
    ASSERT_FALSE(gLog.empty());
    EXPECT_EQ(gLog.front(), "batch 1");
    EXPECT_EQ(gLog.back(), "editor down");
    EXPECT_EQ(std::count(gLog.begin(), gLog.end(), "batch 1"), std::count(gLog.begin(), gLog.end(), "batch 0"));
    Up(list, CellPoint(list, 3, 1));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"opencell 4,2\r"}));
    // The label row is no cell: its click is the list's and is told.
    gLog.clear();
    // In the messages the label row is row 0, while columns still count from 1, so h 60 gives
    // "0,1".
    Down(list, {5, 60});
    Up(list, {5, 60});
    EXPECT_EQ(Messages(), (std::vector<std::string>{"mousedown 0,1\r", "mouseup 0,1\r"}));
    // Locked text leaves the cells to the list again.
    gLog.clear();
    // Put back by hand, so the next click does not begin with a cell marked as open and shows the
    // effect of locked text alone.
    FieldsOf(list)->viewState->selectionKind = kNothingSelected;
    FieldsOf(list)->lockText = 1;
    Down(list, CellPoint(list, 2, 0));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"mousedown 3,1\r"}));
    EXPECT_EQ(Hilited(list), Rows({2}));
}

TEST_F(PickListMouse, TheMouseMessagesNameTheCellCountedFromOne) {
    const intptr_t list = Grid(6);
    struct Row {
        const char* name;
        qrvlst::CoordPoint point;
        intptr_t clicks;
        std::vector<std::string> messages;
    };
    // The numbers follow from the layout: v 41 gives (41 - 1) / 16 = 2, told as row 3, and h 200
    // gives (200 - 1) / 150 = 1, told as column 2. At v 137 the row is 9 although the list has
    // only 6, as the row comes from the position and not from the cells. v 148 and h 390 lie just
    // outside the content and, with no bars there, tell nothing.
    const Row rows[] = {
        {"first cell", {9, 40}, 1, {"mousedown 1,1\r", "mousestilldown 1,1\r", "mouseup 1,1\r"}},
        {"row 3, column 2", {41, 200}, 1, {"mousedown 3,2\r", "mousestilldown 3,2\r", "mouseup 3,2\r"}},
        {"double click", {41, 200}, 2, {"doubleclick 3,2\r", "mousestilldown 3,2\r", "mouseup 3,2\r"}},
        {"past the rows", {137, 40}, 1, {"mousedown 9,1\r", "mousestilldown 9,1\r", "mouseup 9,1\r"}},
        {"below the content", {148, 40}, 1, {}},
        {"right of the content", {60, 390}, 1, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gLog.clear();
        Down(list, row.point, 0, row.clicks);
        Still(list, row.point);
        Up(list, row.point);
        EXPECT_EQ(Messages(), row.messages);
    }
    // A hidden or disabled list hears nothing of the press.
    for (const bool hidden : {true, false}) {
        SCOPED_TRACE(hidden);
        gLog.clear();
        ::Send(H(list), msgSetVisible, hidden ? 0 : 1);
        // One condition at a time: the first pass is hidden but enabled, the second visible but
        // disabled, so either alone has to silence the list. The whole log is compared, so no
        // drawing batch may appear either.
        FieldsOf(list)->enabled = hidden ? 1 : 0;
        Down(list, {9, 40});
        Up(list, {9, 40});
        EXPECT_TRUE(gLog.empty());
    }
}

TEST_F(PickListMouse, ADraggedColumnEdgeMakesTheColumnAsMuchWider) {
    const intptr_t list = Grid(3, true);
    ASSERT_EQ(FieldsOf(list)->columnWidths[0], 149);
    // Column 0 is 149 wide from h 1, so h 148 lies on its right edge.
    const qrvlst::CoordPoint edge{5, 148};
    Down(list, edge);
    EXPECT_EQ(FieldsOf(list)->viewState->hitPart, kAreaColumnEdge);
    EXPECT_EQ(Data().resizing, 1);
    Still(list, {5, 158});
    Still(list, {5, 168});
    EXPECT_EQ(FieldsOf(list)->columnWidths[0], 149);  // nothing changes while held
    Up(list, {5, 168});
    // The width changes by the distance from press to release: 149 + (168 - 148) = 169. The
    // positions reported in between do not add up.
    EXPECT_EQ(FieldsOf(list)->columnWidths[0], 169);
    EXPECT_EQ(Data().resizing, 0);
    // An entry of 1 or less hides the column; far right it stops at
    // the cell area's width.
    const struct {
        // Release position and resulting width. h 1 gives 149 + (1 - 148) = 2, which is kept; h 0
        // gives 1, which is stored as 0 and hides the column; h 999 is cut to 383, the width from
        // h 1 to 384.
        int16_t to;
        int16_t entry;
    } drags[] = {{1, 2}, {0, 0}, {999, 383}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.to);
        // Reset each time, because the last release changed the width and the edge is only at h
        // 148 while the column is 149 wide.
        FieldsOf(list)->columnWidths[0] = 149;
        Down(list, edge);
        Up(list, {5, drag.to});
        EXPECT_EQ(FieldsOf(list)->columnWidths[0], drag.entry);
    }
    // Without colresize the edge is only a label.
    FieldsOf(list)->columnWidths[0] = 149;
    FieldsOf(list)->colResize = 0;
    Down(list, edge);
    Up(list, {5, 168});
    EXPECT_EQ(FieldsOf(list)->columnWidths[0], 149);
}

TEST_F(PickListMouse, ARowEdgeDragChangesTheRowHeightWithinTheTextSizeAndTheCellArea) {
    const intptr_t list = Grid(3);
    gEditMode = 1;  // row edges are found anywhere in edit mode
    const qrvlst::CoordPoint edge{15, 40};  // bottom edge of row 0
    // Release position and resulting height. v 25 gives 15 + (25 - 15) = 25. v 5 would give 5 and
    // is raised to 14, the least the text needs; v 400 would give 400 and is cut to 147, the
    // height of the content.
    const struct {
        int16_t to;
        int16_t height;
    } drags[] = {{25, 25}, {5, 14}, {400, 147}};
    for (const auto& drag : drags) {
        SCOPED_TRACE(drag.to);
        FieldsOf(list)->rowHeight = 15;
        Down(list, edge);
        EXPECT_EQ(FieldsOf(list)->viewState->hitPart, kAreaRowEdge);
        ASSERT_EQ(Data().resizing, 1);
        EXPECT_EQ(Data().resizingColumns, 0);
        Up(list, {drag.to, 40});
        EXPECT_EQ(FieldsOf(list)->rowHeight, drag.height);
    }
}

TEST_F(PickListMouse, TheBarsTakeTheirPressesInsideABatchAndHearOfTheReleaseAfterTheScrollMessage) {
    const intptr_t list = Grid(30);
    Bar(list);
    const qrvlst::CoordPoint onBar{60, 390};
    // h 390 falls in the strip from 384 to 400. Each of the three events gets a batch of its own
    // around the bar's handler, and on release the scroll message goes out before the bar hears of
    // it.
    Down(list, onBar);
    Still(list, onBar);
    Up(list, onBar);
    EXPECT_EQ(gLog, (std::vector<std::string>{"batch 1", "bar down", "batch 0", "batch 1", "bar still", "batch 0",
                                              "msg scroll V\r", "batch 1", "bar up", "batch 0"}));
    EXPECT_TRUE(Hilited(list).empty());
    // The strip below the content is the horizontal bar's.
    Bar(list, true);
    gLog.clear();
    Down(list, {148, 40});
    Up(list, {148, 40});
    EXPECT_EQ(gLog, (std::vector<std::string>{"batch 1", "bar down", "batch 0", "msg scroll H\r", "batch 1", "bar up",
                                              "batch 0"}));
    // A failure inside the bar still closes the batch.
    gLog.clear();
    gBarFails = true;
    // The failure passes through the list to the frame around the event, so its code is returned
    // here, and the log must show the batch closed on the way out.
    EXPECT_EQ(Down(list, onBar), -1);
    EXPECT_EQ(gLog, (std::vector<std::string>{"batch 1", "bar down", "batch 0"}));
    EXPECT_EQ(gBatchDepth, 0);
}

TEST_F(PickListMouse, ThePointerShowsWhatAClickWouldDo) {
    const intptr_t list = Grid(4, true);
    Bar(list);
    struct Row {
        const char* name;
        qrvlst::CoordPoint point;
        uint8_t editEnabled, colResize;
        intptr_t editMode, selected;  // selected: 1 the list, 2 another part
        intptr_t answer;
        std::vector<intptr_t> cursors;
    };
    // With labels, row 0 starts at v 21, so v 35 is its bottom edge, while v 40 and 44 lie inside
    // row 1. The answer and the pointer are separate results: over an edge with another part
    // selected, the list answers 1 yet sets no pointer. An empty cursor list means that none was
    // asked for.
    const Row rows[] = {
        {"editable cell", {40, 60}, 1, 1, 0, 0, 1, {1}},
        {"cell, no editing", {40, 60}, 0, 1, 0, 0, 0, {}},
        {"column edge", {5, 148}, 0, 1, 0, 0, 1, {3998}},
        {"column edge, no colresize", {5, 148}, 0, 0, 0, 0, 0, {}},
        {"row edge in edit mode", {35, 60}, 0, 1, 1, 1, 1, {3997}},
        {"edge while another part is selected", {35, 60}, 0, 1, 1, 2, 1, {}},
        {"cell in edit mode", {44, 60}, 1, 1, 1, 0, 0, {}},
        {"vertical bar", {60, 390}, 1, 1, 0, 0, 1, {0}},
        {"label", {5, 60}, 1, 1, 0, 0, 0, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        gCursors.clear();
        gUsedCursor = 0;
        FieldsOf(list)->editEnabled = row.editEnabled;
        FieldsOf(list)->colResize = row.colResize;
        gEditMode = row.editMode;
        // The card is used as the other part: all that matters is that the selected object is not
        // the list.
        gSelectedPart = row.selected == 1 ? list : row.selected == 2 ? U(card_) : 0;
        qrvlst::CoordPoint point = row.point;
        EXPECT_EQ(::Send(H(list), msgAdjustCursor, &point), row.answer);
        EXPECT_EQ(gCursors, row.cursors);
        EXPECT_EQ(gUsedCursor, row.cursors.empty() ? 0 : row.cursors[0] + 1);
    }
    // The last table row left colresize on and edit mode off, the settings under which this same
    // point answered 1, so the 0 comes from the list being disabled.
    FieldsOf(list)->enabled = 0;
    qrvlst::CoordPoint point{5, 148};
    EXPECT_EQ(::Send(H(list), msgAdjustCursor, &point), 0);
}

// The selection rule itself, from given hilites and anchor.
TEST_F(PickListMouse, TheSelectionRuleForClicksDragsShiftAndControl) {
    const intptr_t list = Grid(10);
    struct Row {
        const char* name;
        Rows before;
        int16_t anchor;
        int32_t row;
        int32_t modifiers;
        bool dragging;
        Rows after;
        int16_t anchorAfter;
    };
    // Without an anchor, Shift takes the far end of the hilites: for {2, 3} and row 6 the top one,
    // 2; for {5, 6} and row 2 the bottom one, 6. A click inside {2..6} at 4 anchors at 2 and drops
    // 5 and 6. Row 10 lies past the last of ten rows (0 to 9), so it changes neither hilites nor
    // anchor.
    const Row rows[] = {
        {"plain click", {1, 2, 7}, -1, 4, 0, false, {4}, -1},
        {"shift below the hilites", {2, 3}, -1, 6, kShiftModifier, false, {2, 3, 4, 5, 6}, 2},
        {"shift inside the hilites", {2, 3, 4, 5, 6}, -1, 4, kShiftModifier, false, {2, 3, 4}, 2},
        {"shift above the hilites", {5, 6}, -1, 2, kShiftModifier, false, {2, 3, 4, 5, 6}, 6},
        {"shift back toward the anchor", {2, 3, 4, 5, 6}, 2, 4, kShiftModifier, true, {2, 3, 4}, 2},
        {"shift above an anchor at the bottom", {4, 5, 6}, 6, 5, kShiftModifier, true, {5, 6}, 6},
        {"shift across the anchor keeps the far side", {2, 3, 4}, 2, 0, kShiftModifier, true, {0, 1, 2, 3, 4}, 2},
        {"shift past the last row", {2}, -1, 10, kShiftModifier, false, {2}, -1},
        {"control adds", {1}, -1, 3, kControlModifier, false, {1, 3}, -1},
        {"control removes", {1, 3}, -1, 3, kControlModifier, false, {1}, -1},
        {"control wins over shift", {1}, -1, 3, kControlModifier | kShiftModifier, true, {1, 3}, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        int count = 0;
        uint8_t* flags = CurrentRowHilites(list, &count);
        ASSERT_EQ(count, 10);
        // These are the list's own flags, not a copy, so writing them sets the state that
        // SelectRow starts from.
        for (int k = 0; k < count; ++k) flags[k] = 0;
        for (int32_t hilited : row.before) flags[hilited] = 1;
        FieldsOf(list)->viewState->anchorRow = row.anchor;
        // The Control cases all toggle row 3. Without this reset, a case would start with row 3
        // recorded as the one just toggled by the case before.
        FieldsOf(list)->viewState->lastToggledRow = -1;
        SelectRow(list, kRowsSelected, row.row, row.modifiers, row.dragging);
        EXPECT_EQ(Hilited(list), row.after);
        EXPECT_EQ(FieldsOf(list)->viewState->anchorRow, row.anchorAfter);
    }
    EXPECT_EQ(FieldsOf(list)->viewState->lastToggledRow, 3);
}

TEST_F(PickListMouse, AClickRedrawsTheRowItLeavesAndTheRowItHilites) {
    const intptr_t list = Grid(6);
    Down(list, CellPoint(list, 1));
    Up(list, CellPoint(list, 1));
    gAreaChanges.clear();
    gRedrawn.clear();
    Down(list, CellPoint(list, 4));
    ASSERT_EQ(gAreaChanges.size(), 1u);
    // Row 1 lies at 1 + 16 = 17 to 32 and row 4 at 1 + 64 = 65 to 80. The right side is 300
    // because the second column starts at 151 and is 149 wide.
    const qrvlst::CoordRect cleared = gAreaChanges[0].first;
    const qrvlst::CoordRect set = gAreaChanges[0].second;
    // Rows span both filled columns, cut to the content rectangle.
    EXPECT_EQ(std::vector<int>({cleared.top, cleared.left, cleared.bottom, cleared.right}),
              std::vector<int>({17, 1, 32, 300}));
    EXPECT_EQ(std::vector<int>({set.top, set.left, set.bottom, set.right}), std::vector<int>({65, 1, 80, 300}));
    // A Control-click that only clears redraws the cleared row alone.
    gAreaChanges.clear();
    Up(list, CellPoint(list, 4));
    gRedrawn.clear();
    // Row 4 is already hilited, so Control takes its hilite away and no row gains one. That goes
    // to the card as a single redraw instead of a pair of areas.
    Down(list, CellPoint(list, 4), kControlModifier);
    EXPECT_TRUE(gAreaChanges.empty());
    ASSERT_EQ(gRedrawn.size(), 1u);
    EXPECT_EQ(gRedrawn[0].top, 65);
    EXPECT_TRUE(Hilited(list).empty());
}

TEST_F(PickListMouse, ClearingTheSelectionEndsEachKindOfSelection) {
    const intptr_t list = Grid(6);
    PickListViewState* view = FieldsOf(list)->viewState;
    // Rows.
    SetRows(list, 1, 3, true, kRowsSelected, nullptr);
    EXPECT_EQ(view->selectionKind, kRowsSelected);
    // Set by hand, so the check below shows that clearing the selection also drops a cell waiting
    // to be opened again.
    view->reopenPending = 1;
    EXPECT_TRUE(ClearSelection(list));
    EXPECT_TRUE(Hilited(list).empty());
    EXPECT_EQ(view->selectionKind, kNothingSelected);
    EXPECT_EQ(view->reopenPending, 0);
    // Columns: their hilites go with the selection.
    view->columnHilites[2] = 1;
    view->columnHilites[3] = 1;
    view->selectionKind = kColumnsSelected;
    EXPECT_TRUE(ClearSelection(list));
    EXPECT_EQ(view->columnHilites[2], 0);
    EXPECT_EQ(view->columnHilites[3], 0);
    EXPECT_EQ(view->selectionKind, kNothingSelected);
    // An open cell closes through the editor, which is put away.
    FieldsOf(list)->editEnabled = 1;
    Down(list, CellPoint(list, 2));
    ASSERT_EQ(view->selectionKind, kCellOpen);
    const intptr_t editor = Data().cellEditField;
    ::Send(H(editor), msgActivate, 1);
    EXPECT_TRUE(ClearSelection(list));
    EXPECT_EQ(view->selectionKind, kNothingSelected);
    // The editor was made active just before, so this 0 is the work of ClearSelection and not its
    // starting state.
    EXPECT_EQ(::Send(H(editor), msgIsActive), 0);
    // The model's deselection is the same: a rows-changed notice with a 1.
    FieldsOf(list)->editEnabled = 0;
    SetRows(list, 0, 5, true, kRowsSelected, nullptr);
    const uint8_t deselect = 1;
    ::Send(H(list), msgNotifyDependents, kNotifyRowsChanged, &deselect);
    EXPECT_TRUE(Hilited(list).empty());
    EXPECT_EQ(view->selectionKind, kNothingSelected);
}

TEST_F(PickListMouse, RowElementHilitesFollowMultipleHilite) {
    const intptr_t list = Grid(8);
    SetRowElementHilite(list, 2, 4, true);
    EXPECT_EQ(Hilited(list), Rows({2, 3, 4}));
    SetRowElementHilite(list, 3, 3, false);
    EXPECT_EQ(Hilited(list), Rows({2, 4}));
    // With one hilite allowed, a range gives only its first row: 6 to 7 hilites 6, and the earlier
    // 2 and 4 go.
    FieldsOf(list)->multiHilite = 0;
    SetRowElementHilite(list, 6, 7, true);
    EXPECT_EQ(Hilited(list), Rows({6}));
    EXPECT_EQ(FieldsOf(list)->viewState->selectionKind, kRowsSelected);
}

}  // namespace
