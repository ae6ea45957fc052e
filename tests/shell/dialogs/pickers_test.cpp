// tests/shell/dialogs/pickers_test.cpp: the colour, pattern and grid pickers drawn
// and driven by a press, a drag and a release on the virtual clock, and the
// text size dialog driven by typing.
#include <vector>

#include "shell/menus/menu_commands.h"
#include "shell/menus/menus.h"
#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

std::vector<int16_t>& CallbackLog() {
    static std::vector<int16_t> log;
    return log;
}
void LogValue(intptr_t data, int16_t value) {
    EXPECT_EQ(data, 77);
    CallbackLog().push_back(value);
}

// Pattern n of the test stack: every row n, so the cells are told apart.
const uint8_t* TestPatterns() {
    static uint8_t patterns[kStackPatternCount * kPatternBytes];
    for (int32_t n = 0; n < kStackPatternCount; ++n) {
        for (int32_t row = 0; row < kPatternBytes; ++row) {
            patterns[n * kPatternBytes + row] = static_cast<uint8_t>(n + 1);
        }
    }
    return patterns;
}

class Pickers : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        MakeFrame();
        InitEventDispatch();
        InitDialogManager();
        CallbackLog().clear();
        StackServices services;
        services.currentStackPatterns = TestPatterns;
        InstallStackServices(services);
        SetPatternPickerColors(255, 0);
        Snapshots().clear();
        Current() = this;
    }
    void TearDown() override {
        InstallStackServices(StackServices{});
        while (DialogWindow* top = TopModalDialog()) DestroyDialog(top);
        DialogsTest::TearDown();
    }
    // The screen point of the picker's client origin: a dialog of the same
    // template placed by the same routine, then destroyed.
    static POINT PopUpOrigin(int16_t dialogId) {
        DialogWindow* probe = OpenDialogFromTemplate(dialogId, nullptr, kFrontOfList);
        EXPECT_NE(probe, nullptr);
        if (probe == nullptr) return POINT{};
        PlaceWindowOnScreen(&probe->window, kAt.h, kAt.v, false);
        POINT origin = ScreenPoint(&probe->window, 0, 0);
        DestroyDialog(probe);
        return origin;
    }
    static POINT GridOrigin(int16_t columns, int16_t rows, int16_t cellSize) {
        CoordRect rect{0, 0, static_cast<int16_t>(rows * cellSize + 28), static_cast<int16_t>(columns * cellSize + 28)};
        PlaceRectOnScreen(&rect);
        PascalString title{};
        DialogWindow* probe = CreateDialogWindow(nullptr, rect, title, false, 1, kFrontOfList, false, 0,
                                                 DialogItemList(kGridPickerItems));
        EXPECT_NE(probe, nullptr);
        if (probe == nullptr) return POINT{};
        POINT origin = ScreenPoint(&probe->window, 0, 0);
        DestroyDialog(probe);
        return origin;
    }
    // Presses at the first point, moves through the others, releases at the
    // last, all in the picker's coordinates from origin.
    void Drag(POINT origin, std::vector<CoordPoint> points) {
        Press(origin.x + points.front().h, origin.y + points.front().v, 20);
        for (const CoordPoint& point : points) Move(origin.x + point.h, origin.y + point.v, 20);
        Release(origin.x + points.back().h, origin.y + points.back().v, 20);
    }
    static constexpr CoordPoint kAt{100, 100};

    // A picker callback that reads the picker's pixels the first time it is
    // called, once the pointer is over a cell.
    struct Snapshot {
        int16_t left, top;
        int width, height;
        std::vector<std::string> rows;
    };
    static std::vector<Snapshot>& Snapshots() {
        static std::vector<Snapshot> snapshots;
        return snapshots;
    }
    static Pickers*& Current() {
        static Pickers* current = nullptr;
        return current;
    }
    // Screen pixels read by a timer that runs inside the picker's own loop,
    // while it shows: hiding it erases the window below at once.
    struct ShownRead {
        int left, top, width, height;
        std::vector<std::string>* rows;
    };
    static std::vector<ShownRead>& ShownReads() {
        static std::vector<ShownRead> reads;
        return reads;
    }
    static void ReadShownPixels(HWND, UINT, UINT id, DWORD) {
        KillTimer(nullptr, id);
        for (const ShownRead& read : ShownReads()) {
            *read.rows = Current()->PixelRows(read.left, read.top, read.width, read.height);
        }
        ShownReads().clear();
    }
    // Reads before the first input, which comes 20 ms after the last queued.
    void ReadWhileShown(int left, int top, int width, int height, std::vector<std::string>* rows) {
        ShownReads().push_back({left, top, width, height, rows});
        SetTimer(nullptr, 0, 10, &ReadShownPixels);
    }
    static void TakeSnapshots(intptr_t data, int16_t value) {
        LogValue(data, value);
        DialogWindow* dialog = TopModalDialog();
        if (dialog == nullptr) return;
        for (Snapshot& snapshot : Snapshots()) {
            if (snapshot.rows.empty()) {
                snapshot.rows = Current()->ClientRows(&dialog->window, snapshot.left, snapshot.top, snapshot.width,
                                                      snapshot.height);
            }
        }
    }
};

TEST_F(Pickers, TheBlackAndWhiteColorGridShowsTwoCellsAndFramesTheStartingColor) {
    // Around the top-left corner of the second cell (28, 61), black, whose
    // frame lies one unit outside it; the first cell, white, ends at 59.
    Snapshots().push_back({57, 25, 6, 5, {}});
    // Across both swatches: the starting colour (black), and the white
    // under the pointer.
    Snapshots().push_back({57, 10, 6, 1, {}});
    Drag(PopUpOrigin(kColorPickerDialog), {{50, 30}});
    EXPECT_EQ(RunColorPicker(kAt, 255, &TakeSnapshots, 77, kDepthBlackWhite), 0);
    EXPECT_EQ(Snapshots()[0].rows, (std::vector<std::string>{"LLLLLL",  //
                                                "LLLLLL",  //
                                                "LLLKKK",  //
                                                "WWLKKK",  //
                                                "WWLKKK"}));
    EXPECT_EQ(Snapshots()[1].rows, (std::vector<std::string>{"KKLLWW"}));
}

TEST_F(Pickers, TheColorCallbackSeesEachPassOverACellAndTheReleaseAnswers) {
    Drag(PopUpOrigin(kColorPickerDialog), {{30, 50}, {30, 80}});
    EXPECT_EQ(RunColorPicker(kAt, 0, &LogValue, 77, kDepthBlackWhite), 255);
    ASSERT_FALSE(CallbackLog().empty());
    EXPECT_EQ(CallbackLog().front(), 0);
    EXPECT_EQ(CallbackLog().back(), 255);
}

std::vector<intptr_t>& TextColorsSet() {
    static std::vector<intptr_t> colors;
    return colors;
}
QRV_METHOD(AnswerTextColor) { return 3; }
QRV_METHOD(TakeTextColor) {
    TextColorsSet().push_back(a1);
    return 0;
}

// The Text menu's colour item opens the colour picker at the pointer on the
// target's text colour; the cell released on becomes its text colour, and a
// release off the grid gives it its own colour back.
TEST_F(Pickers, TheTextMenusColourItemPicksTheTargetsTextColourAtThePointer) {
    ClassRecord* textClass = CreateClass(FourCharCode("PTXT"), kRootClassCode, sizeof(ClassRecord), 2,
                                         sizeof(RootHeader));
    ASSERT_NE(textClass, nullptr);
    AddMethod(textClass, msgGetTextColor, AnswerTextColor);
    AddMethod(textClass, msgSetTextColor, TakeTextColor);
    ObjectHandle text = NewObject(FourCharCode("PTXT"));
    TextColorsSet().clear();
    const int32_t colorItem = kTextMenuId | (10 << 16);
    // Each press lands on the grid; the first release on a cell, the
    // second left of the grid. The picker run by hand on the screen's kind
    // answers the cell's colour.
    const CoordPoint cell{4 + 7 * 5 + 1, 28 + 7 * 3 + 2};
    Drag(PopUpOrigin(kColorPickerDialog), {{30, 30}, cell});
    const int16_t cellColor = RunColorPicker(kAt, 3, nullptr, 0, OffscreenWorldDepth(nullptr));
    ASSERT_NE(cellColor, kNoPickedValue);
    ASSERT_NE(cellColor, 3);
    for (const CoordPoint& release : {cell, CoordPoint{50, 2}}) {
        Move(kAt.h, kAt.v);
        MSG waiting;
        while (PeekMessage(&waiting, nullptr, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) {
        }
        Drag(PopUpOrigin(kColorPickerDialog), {{30, 30}, release});
        ApplyStyleMenuItem(text, colorItem);
    }
    EXPECT_EQ(TextColorsSet(), (std::vector<intptr_t>{cellColor, 3}));
    Send(text, msgDispose);
}

TEST_F(Pickers, AReleaseOffTheColorGridAnswersNoColor) {
    struct Row {
        const char* name;
        int16_t kind;
        CoordPoint release;
    };
    const Row rows[] = {
        {"below the single row of two cells", kDepthBlackWhite, {90, 30}},
        {"left of the grid", kDepthColor256, {50, 2}},
        {"right of the two cells", kDepthBlackWhite, {50, 118}},
        {"on the swatches above the grid", 7, {10, 30}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CallbackLog().clear();
        Drag(PopUpOrigin(kColorPickerDialog), {{30, 6}, row.release});
        EXPECT_EQ(RunColorPicker(kAt, 3, &LogValue, 77, row.kind), kNoPickedValue);
        EXPECT_EQ(TopModalDialog(), nullptr);
    }
}

TEST_F(Pickers, TheColorUnderTheReleaseIsTheCellsIndexByKind) {
    struct Row {
        int16_t kind;
        CoordPoint release;
        int16_t expected;
    };
    // 256 colours: cells of 6 at a pitch of 7, sixteen a row from (28, 4);
    // 16 colours of any other kind: cells of 26 at a pitch of 28, four a row.
    const Row rows[] = {
        {kDepthColor256, {28, 4}, 0},
        {kDepthColor256, {28 + 7 * 3 + 2, 4 + 7 * 5 + 1}, 3 * 16 + 5},
        {kDepthMillions, {139, 115}, 255},
        {7, {28 + 28 * 2 + 5, 4 + 28 * 3 + 5}, 2 * 4 + 3},
        {kDepthColor16, {28 + 28, 4}, Standard16Indexes()[4]},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.expected);
        Drag(PopUpOrigin(kColorPickerDialog), {row.release});
        EXPECT_EQ(RunColorPicker(kAt, 0, nullptr, 0, row.kind), row.expected);
    }
}

TEST_F(Pickers, TheStartingPatternsCellIsFramedAndTheCellsShowThePatterns) {
    // The first row of cells: cell 1 (pattern 1, rows 0x01: one black unit in
    // eight at the right) at (28, 4), pattern 2 at (28, 23), the start.
    Snapshots().push_back({2, 26, 24, 4, {}});
    // Pressed on pattern 1 (called back once the pointer is on it), released
    // on a swatch.
    Drag(PopUpOrigin(kPatternPickerDialog), {{30, 6}, {10, 10}});
    EXPECT_EQ(RunPatternPicker(kAt, 2, &TakeSnapshots, 77), kNoPickedValue);
    const std::vector<std::string>& cells = Snapshots()[0].rows;
    ASSERT_EQ(cells.size(), 4u);
    // From 2, 26: the dialog's grey above the cells; cell 1 (from 4, 28),
    // pattern 0x01 black where the window's unit is 7 modulo 8; pattern 2's
    // cell (from 23) inside its 3 x 3 frame from 22, 27, which inverts the
    // grey gap and the cell's white.
    EXPECT_EQ(cells, (std::vector<std::string>{"LLLLLLLLLLLLLLLLLLLLLLLL",  //
                                               "LLLLLLLLLLLLLLLLLLLLGGGG",  //
                                               "LLWWWKWWWWWWWKWWWWWWGKKK",  //
                                               "LLWWWKWWWWWWWKWWWWWWGKKK"}));
}

TEST_F(Pickers, ThePatternCallbackRunsOnlyWhenThePatternUnderThePointerChanges) {
    // Pattern 1 (the start) then pattern 8, its whole cell crossed, then 14.
    Drag(PopUpOrigin(kPatternPickerDialog), {{30, 6}, {30, 20}, {48, 23}, {50, 24}, {60, 30}, {50 + 19, 25}});
    EXPECT_EQ(RunPatternPicker(kAt, 1, &LogValue, 77), 14);
    EXPECT_EQ(CallbackLog(), (std::vector<int16_t>{8, 14}));
}

TEST_F(Pickers, APatternReleaseOutsideTheFortyCellsAnswersNone) {
    // Row 6 holds cells 36 to 39 only: the fifth column there is no cell.
    Drag(PopUpOrigin(kPatternPickerDialog), {{30, 6}, {28 + 6 * 19 + 2, 4 + 4 * 19 + 2}});
    EXPECT_EQ(RunPatternPicker(kAt, 1, &LogValue, 77), kNoPickedValue);
    EXPECT_EQ(CallbackLog(), (std::vector<int16_t>{}));
    Drag(PopUpOrigin(kPatternPickerDialog), {{30, 6}, {28 + 6 * 19 + 2, 4 + 3 * 19 + 2}});
    EXPECT_EQ(RunPatternPicker(kAt, 1, nullptr, 0), 40);
}

TEST_F(Pickers, TheLineSizePickerStartsOnTheEightCellForFiveAndAnswersTheSizeReleasedOn) {
    // Cells of 24 from (14, 14): the 8 cell's bar is at 14 + 5 x 24 + 13 - 4,
    // its mark a frame from 14 + 5 x 24 + 4, 6 above the cell.
    // Pressed and released on the 8 cell, the picker read while it shows.
    POINT origin = GridOrigin(6, 1, 24);
    std::vector<std::string> markRow;
    ReadWhileShown(origin.x + 136, origin.y + 9, 22, 1, &markRow);
    Drag(origin, {{20, 14 + 5 * 24 + 10}});
    EXPECT_EQ(PickLineSize(5), 8);
    // Row 9 is the mark's second line (2 x 2 pen from 8): 18 wide at 138,
    // inverting the dialog's light grey.
    EXPECT_EQ(markRow, (std::vector<std::string>{"LLGGGGGGGGGGGGGGGGGGLL"}));
    // Then from the 8 cell to the 2 cell.
    Drag(origin, {{20, 14 + 5 * 24 + 10}, {20, 14 + 1 * 24 + 10}});
    EXPECT_EQ(PickLineSize(5), 2);
}

TEST_F(Pickers, AGridPickerAnswersTheCurrentCellWhenReleasedOffTheCells) {
    struct Row {
        const char* name;
        int16_t (*pick)(int16_t);
        int16_t columns, rows, cellSize;
        int16_t current;
        CoordPoint release;
        int16_t expected;
    };
    const Row rows[] = {
        {"polygon 7 starts on the octagon", &PickPolygonSides, 5, 1, 32, 7, {5, 5}, 8},
        {"polygon released on the square", &PickPolygonSides, 5, 1, 32, 3, {14 + 10, 14 + 32 + 10}, 4},
        {"line size in the left margin", &PickLineSize, 6, 1, 24, 3, {20, 10}, 3},
        {"brush in the last cell", &PickBrushShape, 8, 4, 32, 1, {14 + 3 * 32 + 5, 14 + 7 * 32 + 5}, 32},
        {"brush below the cells", &PickBrushShape, 8, 4, 32, 9, {14 + 4 * 32 + 2, 20}, 9},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Drag(GridOrigin(row.columns, row.rows, row.cellSize), {row.release});
        EXPECT_EQ(row.pick(row.current), row.expected);
        EXPECT_EQ(TopModalDialog(), nullptr);
    }
}

TEST_F(Pickers, TheKeyFilterAnswersTheGridItemForEscapeAndControlPeriodOrComma) {
    struct Row {
        int16_t type;
        uint8_t character;
        uint16_t modifiers;
        bool isHit;
    };
    const Row rows[] = {
        {kKeyEvent, 27, 0, true},          {kControlCharEvent, 27, 0, true},
        {kKeyEvent, '.', kModifierControl, true}, {kKeyEvent, ',', kModifierControl, true},
        {kKeyEvent, '.', 0, false},        {kControlLetterEvent, 27, 0, false},
        {kKeyEvent, 'a', kModifierControl, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.character);
        QueuedEvent event{};
        event.type = row.type;
        event.key.character = row.character;
        event.key.modifiers = row.modifiers;
        int16_t item = -1;
        EXPECT_EQ(PickerKeyFilter(nullptr, &event, &item), row.isHit);
        EXPECT_EQ(item, row.isHit ? kPickerGridItem : -1);
    }
}

TEST_F(Pickers, APropertyColorIsSetToTheChoiceOrBackToTheCurrentColor) {
    ASSERT_NE(MakeLoggingClass("PCKR", {msgGetForeColor, msgSetForeColor}), nullptr);
    ObjectHandle object = NewObject(FourCharCode("PCKR"));
    ASSERT_NE(object, nullptr);
    // The getter answers 0; the second cell is black, and below the row
    // is no cell.
    Drag(PopUpOrigin(kColorPickerDialog), {{50, 80}});
    PickColorForProperty(object, 0, kAt, msgGetForeColor, msgSetForeColor, nullptr, 0, 0, kDepthBlackWhite);
    Drag(PopUpOrigin(kColorPickerDialog), {{50, 80}, {100, 80}});
    PickColorForProperty(object, 0, kAt, msgGetForeColor, msgSetForeColor, nullptr, 0, 0, kDepthBlackWhite);
    // Through the colour-choice service, which declines: only asked.
    PickColorForProperty(object, kPickThroughPrompt, kAt, msgGetForeColor, msgSetForeColor, nullptr, 0, 0,
                         kDepthBlackWhite);
    std::vector<std::pair<Selector, intptr_t>> sends;
    for (const LoggedSend& send : SendLog()) {
        sends.emplace_back(send.selector, send.selector == msgSetForeColor ? send.a1 : 0);
    }
    EXPECT_EQ(sends, (std::vector<std::pair<Selector, intptr_t>>{{msgGetForeColor, 0},
                                                                {msgSetForeColor, 255},
                                                                {msgGetForeColor, 0},
                                                                {msgSetForeColor, 0},
                                                                {msgGetForeColor, 0}}));
}

TEST_F(Pickers, TheTextSizeDialogAnswersTheTypedSizeWithinOneTo255OrTheCurrentOne) {
    struct Row {
        const char* typed;
        int virtualKey;
        int16_t expected;
    };
    const Row rows[] = {
        {"24", VK_RETURN, 24},
        {"255", VK_RETURN, 255},
        // Out of 1 to 255: the current size again, the number item's fallback.
        {"300", VK_RETURN, 12},
        {"0", VK_RETURN, 12},
        {"24", VK_ESCAPE, 12},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.typed);
        Type(row.typed, 20);
        Key(row.virtualKey, 20);
        EXPECT_EQ(RunFontSizeDialog(12, 0), row.expected);
        EXPECT_EQ(TopModalDialog(), nullptr);
    }
}

TEST_F(Pickers, TheTextSizeSampleIsFramedFourUnitsOutsideItsBoxAndErasedInside) {
    DialogWindow* probe = OpenCentredDialog(kFontSizeDialog, nullptr, kFrontOfList);
    ASSERT_NE(probe, nullptr);
    POINT origin = ScreenPoint(&probe->window, 0, 0);
    DestroyDialog(probe);
    // Read while the dialog shows, then closed with Return.
    std::vector<std::string> frameRows, textRows;
    ReadWhileShown(origin.x + 6, origin.y + 37, 10, 6, &frameRows);
    ReadWhileShown(origin.x + 12, origin.y + 43, 40, 12, &textRows);
    Key(VK_RETURN, 20);
    EXPECT_EQ(RunFontSizeDialog(12, 0), 12);
    // The box is 42, 12 to 114, 318. Rows 37 to 42 from 6: grey, the frame
    // at 38 and 8, the grey between frame and box, the erased box from 42
    // and 12.
    EXPECT_EQ(frameRows, (std::vector<std::string>{"LLLLLLLLLL",  //
                                                                                  "LLKKKKKKKK",  //
                                                                                  "LLKLLLLLLL",  //
                                                                                  "LLKLLLLLLL",  //
                                                                                  "LLKLLLLLLL",  //
                                                                                  "LLKLLLWWWW"}));
    // The sample text, at 12 with its baseline 12 below the box's top, from
    // 14; nothing is drawn left of it.
    std::string text;
    ASSERT_EQ(textRows.size(), 12u);
    for (const std::string& row : textRows) {
        EXPECT_EQ(row.substr(0, 2), "WW");
        text += row;
    }
    EXPECT_NE(text.find('K'), std::string::npos);
}

}  // namespace
}  // namespace dialogs_test
