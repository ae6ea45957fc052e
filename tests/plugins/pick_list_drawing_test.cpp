// tests/plugins/pick_list_drawing_test.cpp: the shipped pick-list library
// drawing through the real host and the player's text fields into bits: the
// grid and labels of an empty list, hilited rows, the default column
// labels, the scroll limits that cut the cells, the printed label colours;
// and its scroll bars, scroll positions, counts and colours.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "core/sjis/charset.h"
#include "core/memory/failure.h"
#include "core/memory/memory.h"
#include "core/objects/object.h"
#include "core/libraries/plugins.h"
#include "graphics/colors/color.h"
#include "graphics/fonts/fonts.h"
#include "graphics/graphics.h"
#include "host/cell_table.h"
#include "platform/gdi/window_dc.h"
#include "drawing_host_fixture.h"
#include "pick_list_fixture.h"
#include "plugins/lists/qrvlst_p/pick_list.h"
#include "plugins/lists/qrvlst_p/pick_list_view.h"
#include "script/script.h"
#include "shell/views/frames.h"
#include "shell/shell.h"
#include "tests/fake_backend.h"
#include "tests/golden_image.h"
#include "text/styled_field.h"
#include "text/text.h"

namespace {

using namespace qrvlst;

constexpr uint32_t kOwnerClass = FourCharCode("PLOW");
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// Handles go into the library's functions as intptr_t, and the view's bar fields hold them in that
// form too, so this cast serves both for calls and for comparing a handle with a stored one.
intptr_t U(const void* pointer) { return reinterpret_cast<intptr_t>(pointer); }

int16_t gNextChunkName = 0;
// The counter is raised before it is added, so a test that starts from 0 is given 41, 42, 43 and
// so on, and no two chunk names in one test share a number.
intptr_t StandInRegisterChunkName(intptr_t, intptr_t) { return 40 + ++gNextChunkName; }

// The owner answers msgGetStyle as a card answers its background's style.
intptr_t gOwnerStyle = 0;
// Reads the variable at the moment of the call, so a test can change the style between two commits
// without making a new owner.
QRV_METHOD(OwnerGetStyle) { return gOwnerStyle; }

// Fixture for lists drawn into a 240 by 160 pixel port. A test makes a list, writes its settings
// straight into the fields, commits, draws, and then reads pixels back from the port. Lists go
// into made_ and text handles into texts_, and TearDown releases both.
class PickListDrawing : public PickListHost<DrawingHost> {
protected:
    PickListDrawing() : PickListHost(320, 200, true) {}
    void SetUp() override {
        DrawingHost::SetUp();
        OpenPort(kArea);
        // An ASSERT inside a helper only leaves that helper. The wrapper makes SetUp stop too, so
        // no test runs on a half-built host.
        ASSERT_NO_FATAL_FAILURE(StartScriptAndTextEngines());
        ASSERT_NE(RegisterStyledFieldClass(), nullptr);
        ASSERT_NO_FATAL_FAILURE(MakeStyleOwner(kOwnerClass, OwnerGetStyle));
        // File-level variables outlive the fixture object, so each test has to put them back. The
        // counter is reset before InstallPickList is handed the function that uses it.
        gOwnerStyle = 0;
        gNextChunkName = 0;
        ASSERT_NO_FATAL_FAILURE(InstallPickList(StandInRegisterChunkName));
        Erase();
    }
    void TearDown() override {
        // Printing is turned off first, so that a test that ended early while printing leaves
        // nothing set for the next one, and the lists below are disposed in the ordinary state.
        SetPrintingCard(false);
        for (ObjectHandle object : made_) {
            // The owner link is cut before msgDispose, so the list is disposed without an owner to
            // turn to.
            EventHandlerOf(object)->owner = nullptr;
            if (IsLiveObject(object)) ::Send(object, msgDispose);
        }
        made_.clear();
        // The cell tables were given these handles, so they are freed only once the lists that
        // hold the tables are gone.
        for (Handle text : texts_) FreeHandle(text);
        texts_.clear();
        DrawingHost::TearDown();
    }
    void Erase() { EraseArea(kArea); }

    // A list on the card at kBounds, laid out with its bars committed.
    ObjectHandle NewList() {
        auto list = reinterpret_cast<ObjectHandle>(SendToClassId(kPickListClassCode, msgNew));
        EXPECT_NE(list, nullptr);
        // EXPECT_NE records a failure but goes on, and an ASSERT cannot be used in a function that
        // returns a value. The explicit return keeps a null handle out of made_ and out of the
        // lines below.
        if (list == nullptr) return nullptr;
        // Recorded at once, so TearDown disposes the list whatever happens later in the test.
        made_.push_back(list);
        // The owner is in place before msgSetRect lays the list out, so a question about the
        // owner's style already has someone to answer it.
        EventHandlerOf(list)->owner = owner_;
        qrvlst::CoordRect bounds = kBounds;
        ::Send(list, msgSetRect, &bounds);
        return list;
    }
    // Gives a reference into the list's own record. A write through it sends no message, which is
    // why tests call Commit after changing settings.
    static PickListFields& Fields(ObjectHandle list) { return *FieldsOf(U(list)); }
    static CellTable* TableOf(ObjectHandle list) {
        return reinterpret_cast<CellTable*>(Fields(list).viewState->cellTable);
    }
    // Row and column count from 1 here, unlike CellRect, which counts from 0. The handle stays in
    // texts_ until TearDown. The function returns void because ASSERT_EQ needs that.
    void Put(ObjectHandle list, int row, int column, const char* text) {
        Handle bytes = HandleFromBytes(text, static_cast<int32_t>(std::strlen(text)));
        texts_.push_back(bytes);
        ASSERT_EQ(CellSetCellText(TableOf(list), row, column, bytes), 0);
    }
    // rows x columns cells reading "rRcC", counted from 1.
    void Fill(ObjectHandle list, int rows, int columns) {
        for (int row = 1; row <= rows; ++row) {
            for (int column = 1; column <= columns; ++column) {
                Put(list, row, column, ("r" + std::to_string(row) + "c" + std::to_string(column)).c_str());
            }
        }
        // The hilite array follows the number of rows in the table, so it is resized after the
        // last cell is stored. Without this, a test that writes rowHilites[3] would have no such
        // entry.
        ResizeRowHilites(U(list));
    }
    // Makes the list act on settings written directly into its fields. Scroll bars, for example,
    // are created, moved and disposed at this point, not when the flag is set.
    static void Commit(ObjectHandle list) { ::Send(list, msgCommitChanges, 0); }
    // Erasing first matters wherever two drawings are compared: a pixel left by the previous
    // picture could otherwise pass for one that was drawn now.
    void Draw(ObjectHandle list) {
        Erase();
        ::Send(list, msgDraw, 0);
    }

    // The mask keeps the three colour bytes, so the result compares directly with RGB values. The
    // point is given as x, y, while a CoordRect lists top, left, bottom, right.
    COLORREF Pixel(int x, int y) const { return GetPixel(port_.dc, x, y) & 0xFFFFFF; }
    // Reads row by row, with right and bottom excluded. Two results can be compared pixel for
    // pixel only when they come from rectangles of the same size, and an empty rectangle gives an
    // empty vector.
    std::vector<COLORREF> Pixels(const qrvlst::CoordRect& r) const {
        std::vector<COLORREF> out;
        for (int y = r.top; y < r.bottom; ++y) {
            for (int x = r.left; x < r.right; ++x) out.push_back(Pixel(x, y));
        }
        return out;
    }
    // Counts exact matches only, so a shade near the colour is not included. Comparing the count
    // with the size of Pixels for the same rectangle tells whether the area is all one colour.
    int Count(const qrvlst::CoordRect& r, COLORREF color) const {
        int count = 0;
        for (COLORREF pixel : Pixels(r)) count += pixel == color ? 1 : 0;
        return count;
    }
    backend::RgbImage Capture() const {
        backend::RgbImage image;
        image.width = kArea.right;
        image.height = kArea.bottom;
        image.rgb.resize(static_cast<size_t>(image.width * image.height * 3));
        for (int y = 0; y < image.height; ++y) {
            for (int x = 0; x < image.width; ++x) {
                const COLORREF color = GetPixel(port_.dc, x, y);
                // Rows follow each other without padding, three bytes to a pixel. At width 240,
                // the pixel at x 2, y 1 starts at (240 + 2) * 3 = 726.
                uint8_t* pixel = &image.rgb[static_cast<size_t>((y * image.width + x) * 3)];
                pixel[0] = GetRValue(color);
                pixel[1] = GetGValue(color);
                pixel[2] = GetBValue(color);
            }
        }
        return image;
    }
    // Names one cell as a range that starts and ends on it. Both numbers count from 0, so the cell
    // filled as row 4, column 1 is asked for as 3, 0.
    static qrvlst::CoordRect CellRect(ObjectHandle list, int row, int column) {
        return CellRectangle(U(list), row, column, row, column);
    }

    static constexpr ::CoordRect kArea{0, 0, 160, 240};
    // Top 10, left 10, bottom 150, right 230: a list of 220 by 140 pixels with a white margin of
    // 10 on every side, so drawing outside the bounds would show.
    static constexpr qrvlst::CoordRect kBounds{10, 10, 150, 230};
    std::vector<Handle> texts_;
};

// Three named widths so that the whole grid shows inside the list.
void ThreeColumns(PickListFields& fields) {
    // Each column takes one pixel more than its width, so 59 gives steps of 60, and three columns
    // need 180 of the 203 pixels the cell area has beside a vertical bar. This array counts from
    // 0, while the column names and colours count from 1.
    for (int k = 0; k < 3; ++k) fields.columnWidths[k] = 59;
}

TEST_F(PickListDrawing, AListWithoutRowsDrawsItsGridAndLabelsButNoCellsOrHilites) {
    ObjectHandle list = NewList();
    Fields(list).showColumnLabels = 1;
    Fields(list).showVerticalGrid = 1;
    Fields(list).showHorizontalGrid = 1;
    ThreeColumns(Fields(list));
    Commit(list);
    Draw(list);
    ExpectGoldenImage("tests/plugins/golden", "PickListWithoutRows", Capture());
    const qrvlst::CoordRect area = CellArea(U(list));
    // Stops one pixel short of the area's right edge, so that whatever is drawn in that last
    // column does not enter the counts.
    const qrvlst::CoordRect cells{area.top, area.left, area.bottom, static_cast<int16_t>(area.right - 1)};
    EXPECT_EQ(Count(cells, kBlack), 0);
    EXPECT_GT(Count(cells, kWhite), 0);
    // Black has just been ruled out, so whatever is not white here must be the grid. Subtracting
    // the white count finds the lines without fixing their colour.
    EXPECT_GT(static_cast<int>(Pixels(cells).size()) - Count(cells, kWhite), 0) << "no grid lines";
    // The strip from just under the top frame line down to the first cell. Label text is white on
    // a darker ground, so white pixels stand for letters.
    const qrvlst::CoordRect labels{static_cast<int16_t>(kBounds.top + 1), area.left, area.top, area.right};
    EXPECT_GT(Count(labels, kWhite), 0) << "no label text";
}

TEST_F(PickListDrawing, HilitedRowsAreInvertedAcrossTheTable) {
    ObjectHandle list = NewList();
    Fields(list).showColumnLabels = 1;
    Fields(list).showVerticalGrid = 1;
    Fields(list).showHorizontalGrid = 1;
    ThreeColumns(Fields(list));
    Fill(list, 5, 3);
    // Stops the test here if the array is shorter, because the next lines write entries 1 and 3
    // directly. They count from 0, so the second and fourth rows are hilited.
    ASSERT_EQ(Fields(list).rowHiliteCount, 5);
    Fields(list).rowHilites[1] = 1;
    Fields(list).rowHilites[3] = 1;
    Commit(list);
    Draw(list);
    ExpectGoldenImage("tests/plugins/golden", "PickListHilitedRows", Capture());
    for (int row = 0; row < 5; ++row) {
        SCOPED_TRACE(row);
        const qrvlst::CoordRect r = CellRectangle(U(list), row, 0, row, 2);
        const int black = Count(r, kBlack);
        const int all = static_cast<int>(Pixels(r).size());
        // Black text covers far less than half of a white cell, and inverting swaps the two, so
        // half the area separates a plain row from a hilited one without depending on single
        // pixels.
        if (row == 1 || row == 3) {
            EXPECT_GT(black, all / 2);
        } else {
            EXPECT_LT(black, all / 2);
        }
    }
}

TEST_F(PickListDrawing, WhileCellsCanBeEditedTheEditingHilitesAreTheOnesShown) {
    ObjectHandle list = NewList();
    ThreeColumns(Fields(list));
    Fill(list, 3, 3);
    Fields(list).editEnabled = 1;
    // The two arrays mark different rows, row 0 here and row 2 in the editing hilites, so the
    // picture shows which array was used.
    Fields(list).rowHilites[0] = 1;
    ASSERT_NE(Fields(list).viewState->editHilites, nullptr);
    Fields(list).viewState->editHilites[2] = 1;
    Commit(list);
    Draw(list);
    // A row counts as hilited when more than half of its pixels, across all three columns, are
    // black.
    const auto half = [&](int row) {
        const qrvlst::CoordRect r = CellRectangle(U(list), row, 0, row, 2);
        return Count(r, kBlack) > static_cast<int>(Pixels(r).size()) / 2;
    };
    EXPECT_FALSE(half(0));
    EXPECT_TRUE(half(2));
}

TEST_F(PickListDrawing, AColumnWithoutANameIsLabelledColAndItsNumber) {
    ObjectHandle list = NewList();
    Fields(list).showColumnLabels = 1;
    ThreeColumns(Fields(list));
    Commit(list);
    const intptr_t names = Fields(list).textSettings->columnNames;
    const qrvlst::CoordRect area = CellArea(U(list));
    // Columns step by 60 pixels, so the third runs from 2 * 60 = 120 to 3 * 60 = 180 from the left
    // of the cell area. The strip holds that column's label alone.
    const qrvlst::CoordRect third{static_cast<int16_t>(kBounds.top + 1), static_cast<int16_t>(area.left + 120),
                                  area.top, static_cast<int16_t>(area.left + 180)};
    Draw(list);
    const std::vector<COLORREF> unnamed = Pixels(third);
    // Without letters in the strip, the comparison below would hold for two blank areas and show
    // nothing.
    ASSERT_GT(Count(third, kWhite), 0);
    ASSERT_TRUE(SetColumnText(U(list), names, 3, "col 3"));
    Draw(list);
    EXPECT_EQ(Pixels(third), unnamed);
    // The counter-check: another name has to change the pixels. If it did not, the equality above
    // would only mean that names are not drawn.
    ASSERT_TRUE(SetColumnText(U(list), names, 3, "col 4"));
    Draw(list);
    EXPECT_NE(Pixels(third), unnamed);
}

TEST_F(PickListDrawing, CellsBeyondTheScrollLimitsAreNeverDrawn) {
    ObjectHandle limited = NewList();
    Fields(limited).showVerticalGrid = 1;
    Fields(limited).showHorizontalGrid = 1;
    ThreeColumns(Fields(limited));
    Fill(limited, 6, 3);
    // The table holds 6 rows and 3 columns, so three rows and one column lie past these limits
    // although they have text and would fit in the view.
    Fields(limited).rowLimit = 3;
    Fields(limited).columnLimit = 2;
    Commit(limited);
    Draw(limited);
    ExpectGoldenImage("tests/plugins/golden", "PickListScrollLimits", Capture());
    // Kept in memory because the second list uses the same bounds and is drawn over the same part
    // of the port.
    const backend::RgbImage cut = Capture();
    // The same picture as a table that holds nothing past the limits.
    ::Send(limited, msgSetVisible, 0);
    ObjectHandle small = NewList();
    Fields(small).showVerticalGrid = 1;
    Fields(small).showHorizontalGrid = 1;
    ThreeColumns(Fields(small));
    Fill(small, 3, 2);
    Fields(small).rowLimit = 3;
    Fields(small).columnLimit = 2;
    Commit(small);
    Draw(small);
    // Compared inside EXPECT_TRUE, so that a mismatch does not print two buffers of 240 * 160 * 3
    // = 115200 bytes.
    EXPECT_TRUE(Capture().rgb == cut.rgb);
    // Index 3 is the fourth row, the first one past a limit of 3. The port now shows the second
    // list, whose picture has just been compared with the first.
    const qrvlst::CoordRect fourthRow = CellRect(limited, 3, 0);
    EXPECT_EQ(Count(fourthRow, kBlack), 0);
}

TEST_F(PickListDrawing, OnAPrintedPageAWhiteLabelPrintsBlackInAnOutline) {
    ObjectHandle list = NewList();
    Fields(list).showColumnLabels = 1;
    ThreeColumns(Fields(list));
    Fill(list, 2, 3);
    Commit(list);
    // The masks below take white pixels as the letters on screen, so the test needs the label
    // colour to be the one that draws white.
    ASSERT_EQ(Fields(list).textSettings->labelTextColor, 0);
    const qrvlst::CoordRect area = CellArea(U(list));
    // Inside the first label, clear of its outline.
    const qrvlst::CoordRect inside{static_cast<int16_t>(kBounds.top + 2), static_cast<int16_t>(area.left + 2),
                                   static_cast<int16_t>(area.top - 2), static_cast<int16_t>(area.left + 56)};
    Draw(list);
    std::vector<bool> onScreen;
    // On screen the letters are the white pixels, and on paper the black ones. Each picture
    // becomes a mask of its letters, so equal masks mean the same text in the same place with only
    // the colours changed.
    for (COLORREF pixel : Pixels(inside)) onScreen.push_back(pixel == kWhite);
    SetPrintingCard(true);
    Draw(list);
    SetPrintingCard(false);
    std::vector<bool> printed;
    for (COLORREF pixel : Pixels(inside)) printed.push_back(pixel == kBlack);
    EXPECT_EQ(printed, onScreen);
    EXPECT_GT(Count(inside, kBlack), 0);
    EXPECT_GT(Count(inside, kWhite), Count(inside, kBlack)) << "the label is outlined, not painted";
    // The label's outline.
    EXPECT_EQ(Pixel(area.left + 20, kBounds.top), kBlack);
}

TEST_F(PickListDrawing, OnPaperTheCellsKeepThePaperAndADontPrintListIsLeftOut) {
    ObjectHandle list = NewList();
    // An index whose colour is not white, as the first check after drawing confirms, so that a
    // painted background can be told from bare paper.
    Fields(list).backColor = 250;
    Commit(list);
    Draw(list);
    EXPECT_NE(Pixel(100, 80), kWhite);
    SetPrintingCard(true);
    Draw(list);
    EXPECT_EQ(Pixel(100, 80), kWhite);
    EXPECT_EQ(Pixel(100, kBounds.top), kBlack) << "the frame";
    ::Send(list, msgSetDontPrint, 1);
    Draw(list);
    SetPrintingCard(false);
    // Draw erased the port before sending its message, so a list that draws nothing leaves all 220
    // * 140 = 30800 pixels white, frame included.
    EXPECT_EQ(Count(kBounds, kWhite), static_cast<int>(Pixels(kBounds).size()));
}

TEST_F(PickListDrawing, EachStyleHasItsFrameAndOnlyTheTransparentOneKeepsWhatLiesBelow) {
    const struct {
        uint8_t style;
        bool framed;
        bool painted;
    } rows[] = {
        {kTransparent, false, false},
        {kOpaque, false, true},
        {kRectangle, true, true},
        {kShadow, true, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(int{row.style});
        ObjectHandle list = NewList();
        Fields(list).listStyle = row.style;
        // A vertical bar would cover the 16 pixels at the right edge, where the frame is read
        // below.
        Fields(list).scrollVertical = 0;
        Fields(list).backColor = 250;
        Commit(list);
        Draw(list);
        ::Send(list, msgSetVisible, 0);
        // The shadow's frame is one pixel in from the right, its shadow on the edge.
        const int right = row.style == kShadow ? kBounds.right - 2 : kBounds.right - 1;
        // Comparing two truth values checks both directions in one line: a framed style must show
        // black here and an unframed one must not.
        EXPECT_EQ(Pixel(100, kBounds.top) == kBlack, row.framed);
        EXPECT_EQ(Pixel(right, 80) == kBlack, row.framed);
        EXPECT_EQ(Pixel(100, 80) != kWhite, row.painted);
        // The row just above the bounds stays white in all four styles, so no frame reaches
        // outside the rectangle.
        EXPECT_EQ(Pixel(100, kBounds.top - 1), kWhite);
    }
}

TEST_F(PickListDrawing, BothBarsFollowTheCommitAndABarTurnedOffIsDisposed) {
    ObjectHandle list = NewList();
    Fields(list).showColumnLabels = 1;
    Fields(list).scrollHorizontal = 1;
    Commit(list);
    PickListViewState& view = *Fields(list).viewState;
    ASSERT_NE(view.horizontalBar, 0);
    ASSERT_NE(view.verticalBar, 0);
    auto across = reinterpret_cast<ObjectHandle>(view.horizontalBar);
    auto down = reinterpret_cast<ObjectHandle>(view.verticalBar);
    qrvlst::CoordRect r{};
    ::Send(across, msgGetRect, &r);
    EXPECT_EQ(r.top, kBounds.bottom - 16);
    EXPECT_EQ(r.bottom, kBounds.bottom);
    EXPECT_EQ(r.left, kBounds.left);
    // The horizontal bar runs to 230 - 15 = 215 and the vertical one starts at 230 - 16 = 214, so
    // the two share one pixel column and their borders meet in a single line.
    EXPECT_EQ(r.right, kBounds.right - 15);
    ::Send(down, msgGetRect, &r);
    EXPECT_EQ(r.top, kBounds.top + view.labelRowHeight);
    EXPECT_EQ(r.bottom, kBounds.bottom - 15);
    EXPECT_EQ(r.left, kBounds.right - 16);
    EXPECT_EQ(r.right, kBounds.right);
    // Committed again, the same bars.
    Commit(list);
    // Comparing handles shows that the bar was kept, not disposed and made again with the same
    // rectangle.
    EXPECT_EQ(Fields(list).viewState->horizontalBar, U(across));
    Fields(list).scrollHorizontal = 0;
    Commit(list);
    EXPECT_EQ(Fields(list).viewState->horizontalBar, 0);
    // The view's field is already 0 at this point, so the check needs the handle that was saved
    // before the bar was turned off.
    EXPECT_FALSE(IsLiveObject(across));
    ::Send(down, msgGetRect, &r);
    // With the horizontal bar gone, the vertical one grows from 135 to the full bottom at 150.
    EXPECT_EQ(r.bottom, kBounds.bottom);
    // The shadow's bars stay clear of its shadow and start one pixel in.
    Fields(list).listStyle = kShadow;
    Fields(list).scrollHorizontal = 1;
    Commit(list);
    // The earlier handle belongs to a disposed bar, so the new one has to be fetched from the
    // view.
    across = reinterpret_cast<ObjectHandle>(Fields(list).viewState->horizontalBar);
    ::Send(across, msgGetRect, &r);
    EXPECT_EQ(r.bottom, kBounds.bottom - 1);
    EXPECT_EQ(r.left, kBounds.left + 1);
    EXPECT_EQ(r.right, kBounds.right - 1 - 15);
    ::Send(down, msgGetRect, &r);
    EXPECT_EQ(r.top, kBounds.top + Fields(list).viewState->labelRowHeight + 1);
    EXPECT_EQ(r.right, kBounds.right - 1);
    Fields(list).listStyle = kRectangle;
    Fields(list).scrollHorizontal = 0;
    Commit(list);
    // A scrolled view whose rows all fit goes back to the top.
    Fields(list).viewState->firstVisibleRow = 3;
    // The first row and the pixel position describe the same scroll state, so both are set, three
    // rows at the full row pitch. The table has no rows, so the commit has to bring both back to
    // 0.
    Fields(list).viewState->verticalPosition = 3 * RowPitch(&Fields(list));
    Commit(list);
    EXPECT_EQ(Fields(list).viewState->firstVisibleRow, 0);
    EXPECT_EQ(Fields(list).viewState->verticalPosition, 0);
}

TEST_F(PickListDrawing, ABarScrollsTheListByItsStep) {
    ObjectHandle list = NewList();
    // Forty rows are more than the view holds, so the commit leaves room to scroll down.
    Fill(list, 40, 1);
    Commit(list);
    auto down = reinterpret_cast<ObjectHandle>(Fields(list).viewState->verticalBar);
    ASSERT_NE(down, nullptr);
    const int32_t pitch = RowPitch(&Fields(list));
    // For the line parts the value is a step, and for the released thumb it is the row to go to.
    // The rounds run on one list and build on each other: 0 to 1, 1 to 2, back to 1, then straight
    // to 7.
    const struct {
        int16_t part;
        int16_t value;
        int16_t firstRow;
    } rows[] = {
        {kScrollLineDown, 1, 1},
        {kScrollLineDown, 1, 2},
        {kScrollLineUp, 1, 1},
        {kScrollThumbReleased, 7, 7},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.part);
        ::Send(down, msgSetScrollAction, row.part, row.value);
        ::Send(down, msgSetScrollAction, kScrollNone, 0);
        EXPECT_EQ(Fields(list).viewState->firstVisibleRow, row.firstRow);
        EXPECT_EQ(Fields(list).viewState->verticalPosition, row.firstRow * pitch);
    }
    // A notice of another kind moves nothing.
    ::Send(list, msgChangeNotice, U(down), 2001, 1);
    EXPECT_EQ(Fields(list).viewState->firstVisibleRow, 7);
}

TEST_F(PickListDrawing, TheScrollPositionIsClampedToTheLimitsAndCountsFromOne) {
    ObjectHandle list = NewList();
    // Scrolled over the whole limits, not only over the table's cells.
    Fields(list).dataScroll = 0;
    Commit(list);
    const int32_t pitch = RowPitch(&Fields(list));
    // A vertical position is a pixel counted from 1, so 40 becomes 39, and the first row is 39
    // divided by the pitch, rounded down. Values below 1 give 0. Large ones stop at row 2047 or at
    // column 255, whose start is 255 * 150 because the widths were left alone. Position 201 gives
    // pixel 200, inside column 1.
    const struct {
        const char* name;
        intptr_t axis;
        intptr_t position;
        int32_t pixels;
        int32_t first;  // row or column
    } rows[] = {
        {"row 40", 0, 40, 39, 39 / pitch},
        {"back to the top with 0", 0, 0, 0, 0},
        {"below 1", 0, -5, 0, 0},
        {"rows past the limit", 0, 1000000, 2047 * pitch, 2047},
        {"pixel 200", 1, 201, 200, 1},
        {"back to the left with 0", 1, 0, 0, 0},
        {"columns past the limit", 1, 1000000, 255 * 150, 255},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ::Send(list, msgSetScrollPosition, row.position, row.axis);
        const PickListViewState& view = *Fields(list).viewState;
        if (row.axis == 0) {
            EXPECT_EQ(view.verticalPosition, row.pixels);
            EXPECT_EQ(view.firstVisibleRow, row.first);
        } else {
            EXPECT_EQ(view.horizontalPosition, row.pixels);
            EXPECT_EQ(view.firstVisibleColumn, row.first);
            EXPECT_EQ(view.firstVisibleColumnIndex, row.first);
        }
        // The getter adds back the 1 that the setter takes off. After a clamp it answers the
        // position reached, not the one asked for: -5 reads back as 1.
        EXPECT_EQ(::Send(list, msgGetScrollPosition, row.axis), row.pixels + 1);
    }
    for (intptr_t axis : {2, -1}) {
        SCOPED_TRACE(axis);
        // Only axes 0 and 1 exist. Any other raises failure 4 from both messages, so the calls
        // need a failure frame around them.
        EXPECT_EQ(RunProtected([&] { ::Send(list, msgSetScrollPosition, 1, axis); }), 4);
        EXPECT_EQ(RunProtected([&] { ::Send(list, msgGetScrollPosition, axis); }), 4);
    }
}

TEST_F(PickListDrawing, CountsHeightAndColoursAnswerFromTheSettings) {
    ObjectHandle list = NewList();
    ThreeColumns(Fields(list));
    // The fourth column is narrow as well, so the count of three follows from the area: 3 * 60 =
    // 180 fits into 203 and 4 * 60 = 240 does not.
    Fields(list).columnWidths[3] = 59;
    Commit(list);
    EXPECT_EQ(::Send(list, msgGetTextHeight), Fields(list).rowHeight + 1);
    EXPECT_EQ(::Send(list, msgGetVisibleCount, 1), RowsPerPage(U(list)));
    // 60-pixel columns across a cell area of 203 pixels: three whole ones.
    const qrvlst::CoordRect area = CellArea(U(list));
    ASSERT_EQ(area.right - area.left, 203);
    EXPECT_EQ(::Send(list, msgGetVisibleCount, 0), 3);

    const intptr_t colors = Fields(list).textSettings->columnTextColors;
    // With an entry of its own, column 1 decides what msgGetForeColor answers. Setting the colour
    // for the whole list then drops the column entries and stores 200 as the default, which the
    // next checks show.
    ASSERT_TRUE(SetColumnWord(U(list), colors, 1, 17, 255));
    EXPECT_EQ(::Send(list, msgGetForeColor), 17);
    ::Send(list, msgSetForeColor, 200);
    EXPECT_EQ(::Send(list, msgGetForeColor), 200);
    EXPECT_EQ(ColumnEntryCount(U(list), colors, sizeof(int16_t)), 0);
    EXPECT_EQ(Fields(list).textSettings->defaultTextColor, 200);
    ::Send(list, msgSetBackColor, 12);
    EXPECT_EQ(::Send(list, msgGetBackColor), 12);
}

TEST_F(PickListDrawing, ADisabledListIsDimmedAndItsBarsInactive) {
    ObjectHandle list = NewList();
    Fill(list, 3, 1);
    Commit(list);
    auto down = reinterpret_cast<ObjectHandle>(Fields(list).viewState->verticalBar);
    ASSERT_NE(down, nullptr);
    EXPECT_NE(::Send(down, msgIsActive), 0);
    Draw(list);
    // Copied by value, so all three pictures are read from the same rectangle even if the view is
    // laid out again in between.
    const qrvlst::CoordRect content = Fields(list).viewState->contentRect;
    const std::vector<COLORREF> enabled = Pixels(content);
    ::Send(list, msgSetEnable, 0);
    EXPECT_EQ(Fields(list).enabled, 0);
    EXPECT_EQ(::Send(down, msgIsActive), 0);
    Draw(list);
    EXPECT_NE(Pixels(content), enabled);
    ::Send(list, msgSetEnable, 1);
    EXPECT_NE(::Send(down, msgIsActive), 0);
    Draw(list);
    EXPECT_EQ(Pixels(content), enabled);
}

TEST_F(PickListDrawing, AnUpdateAreaLimitsWhatIsDrawn) {
    ObjectHandle list = NewList();
    Fields(list).showHorizontalGrid = 1;
    ThreeColumns(Fields(list));
    Fill(list, 4, 3);
    // This row lies outside the update area. If the list ignored the area, its hilite would
    // blacken the strip that has to stay white below.
    Fields(list).rowHilites[2] = 1;
    Commit(list);
    const qrvlst::CoordRect first = CellRectangle(U(list), 0, 0, 0, 2);
    // The port is erased by hand because the Draw helper passes no area, and this test needs to
    // pass one.
    Erase();
    ::Send(list, msgDraw, &first);
    EXPECT_GT(Count(first, kBlack), 0) << "the first row's text";
    const qrvlst::CoordRect below{static_cast<int16_t>(first.bottom + 1), first.left,
                                  static_cast<int16_t>(kBounds.bottom - 1), first.right};
    EXPECT_EQ(Count(below, kWhite), static_cast<int>(Pixels(below).size()));
}

TEST_F(PickListDrawing, BetweenTwoBarsTheCornerIsGrey) {
    ObjectHandle list = NewList();
    Fields(list).scrollHorizontal = 1;
    Commit(list);
    Draw(list);
    // Both bars are 16 pixels thick, so 8 in from each edge is the middle of the square between
    // them. The second point, near its outer corner, has to match, which shows an even fill.
    const COLORREF corner = Pixel(kBounds.right - 8, kBounds.bottom - 8);
    EXPECT_NE(corner, kWhite);
    EXPECT_NE(corner, kBlack);
    EXPECT_EQ(Pixel(kBounds.right - 2, kBounds.bottom - 2), corner);
}

TEST_F(PickListDrawing, OnAThreeDCardTheShadowListIsSunken) {
    ObjectHandle list = NewList();
    Fields(list).listStyle = kShadow;
    Fields(list).scrollVertical = 0;
    Commit(list);
    Draw(list);
    const std::vector<COLORREF> shadowed = Pixels(kBounds);
    const qrvlst::CoordRect flat = CellArea(U(list));
    EXPECT_EQ(Pixel(kBounds.right - 1, 80), kBlack) << "the shadow";
    // The list takes up the owner's style at the next commit, so both the frame and the cell area
    // are read again after it.
    gOwnerStyle = 1;
    Commit(list);
    Draw(list);
    EXPECT_NE(Pixels(kBounds), shadowed);
    EXPECT_NE(Pixel(kBounds.right - 1, 80), kBlack);
    // The cells move in with the sunken frame, as the card asks.
    const qrvlst::CoordRect sunken = CellArea(U(list));
    EXPECT_EQ(sunken.top, flat.top + 1);
    EXPECT_EQ(sunken.left, flat.left + 1);
    EXPECT_EQ(sunken.bottom, flat.bottom);
    EXPECT_EQ(sunken.right, flat.right);
}

TEST_F(PickListDrawing, TheOpenCellIsDrawnByTheEditorAloneWhenTheAreaLiesInsideIt) {
    ObjectHandle list = NewList();
    ThreeColumns(Fields(list));
    Fill(list, 3, 3);
    Fields(list).rowHilites[1] = 1;
    Commit(list);
    // The editor and the cell-drawing field belong to the class and are shared by its lists. The
    // test writes the open cell's state by hand, which brings up the editor without opening the
    // cell through the library.
    PickListClassData& data = *ClassDataOf(U(list));
    auto editor = reinterpret_cast<ObjectHandle>(data.cellEditField);
    data.editRow = 1;
    data.editColumn = 1;
    Fields(list).viewState->selectionKind = kCellOpen;
    ::Send(editor, msgSetVisible, 1);
    const char text[] = "WWWWWWW";
    ::Send(editor, msgSetText, text, sizeof text - 1);
    const qrvlst::CoordRect open = CellRect(list, 1, 1);

    Draw(list);
    qrvlst::CoordRect r{};
    ::Send(editor, msgGetRect, &r);
    // The drawing itself places the editor, one pixel beyond the cell on each side.
    EXPECT_EQ(r.top, open.top - 1);
    EXPECT_EQ(r.left, open.left - 1);
    EXPECT_EQ(r.bottom, open.bottom + 1);
    EXPECT_EQ(r.right, open.right + 1);
    const std::vector<COLORREF> whole = Pixels(open);
    EXPECT_GT(Count(open, kBlack), 0);

    // Inside the open cell only the editor draws: the hilite of its row
    // is not laid over it again.
    auto cells = reinterpret_cast<ObjectHandle>(data.cellDrawField);
    // A marker that no layout would produce. Drawing cells moves the shared cell field from place
    // to place, so finding this rectangle unchanged afterwards shows that the field was not used.
    qrvlst::CoordRect untouched{1, 2, 3, 4};
    ::Send(cells, msgSetRect, &untouched);
    Erase();
    ::Send(list, msgDraw, &open);
    EXPECT_EQ(Pixels(open), whole);
    ::Send(cells, msgGetRect, &r);
    EXPECT_EQ(std::memcmp(&r, &untouched, sizeof r), 0) << "the cells were drawn too";
    // The neighbour is in the same hilited row, so it would turn mostly black if drawing went
    // beyond the area that was passed.
    const qrvlst::CoordRect left = CellRect(list, 1, 0);
    EXPECT_EQ(Count(left, kWhite), static_cast<int>(Pixels(left).size()));
    ::Send(editor, msgSetVisible, 0);
}

}  // namespace
