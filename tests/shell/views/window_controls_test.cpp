// tests/shell/views/window_controls_test.cpp: controls drawn on a small window and
// read back pixel for pixel, their values and hit tests, and tracking by
// mouse input on the virtual clock.
#include <algorithm>

#include "tests/shell/dialogs/dialogs_fixture.h"

namespace dialogs_test {
namespace {

using Rows = std::vector<std::string>;

// What the tracking actions saw, one entry a call.
std::vector<uint8_t>& ShownHilites() {
    // The tracking actions capture nothing, so they report through this shared vector. It outlives
    // a single test, hence the clear() before tracking. Most actions store the control's hilite;
    // one stores the part code it was given.
    static std::vector<uint8_t> shown;
    return shown;
}

// A light grey client window to put controls on. Tracking tests lay down the input with Drag, take
// the press with TakePress and then call TrackMouseInControl, in that order, because tracking runs
// until the release and the input has to be there already.
class Controls : public DialogsTest {
protected:
    void SetUp() override {
        DialogsTest::SetUp();
        MakeFrame();
        window = MakeClientWindow(CoordRect{100, 100, 400, 500});
        // The window rectangle runs from 100 to 400 down and from 100 to 500 across, so this 300 x
        // 400 rectangle covers its client area. The light grey reads back as 'L' in the pixel
        // rows.
        CoordRect all{0, 0, 300, 400};
        SetForeColor(kBevelLightGrey);
        RectPaint(&all);
        // Keeps the light grey of the paint from staying on as the drawing colour for the controls
        // made later.
        ResetColors();
    }
    // The default range of 0 to 1 suits controls that are on or off; a test that needs larger
    // values passes its own limits. The kind comes before the value here but after the limits in
    // NewWindowControl.
    Handle Make(CoordRect rect, int16_t kind, int16_t value = 0, int16_t minimum = 0, int16_t maximum = 1,
                const std::string& title = "") {
        return NewWindowControl(window, rect, Pascal(title), 1, value, minimum, maximum, kind, 0);
    }
    // Looks the record up through the handle at each call; the tests keep handles, not record
    // pointers, from one step to the next.
    static WindowControl* Record(Handle control) { return static_cast<WindowControl*>(HandleData(control)); }
    // Presses at a client point of the window, moves through the points
    // given, each after stepMs, and releases at the last one.
    void Drag(std::vector<CoordPoint> points, uint32_t stepMs) {
        // ScreenPoint takes h before v, the reverse of the order in a CoordPoint.
        POINT first = ScreenPoint(window, points[0].h, points[0].v);
        Press(first.x, first.y);
        for (size_t i = 1; i < points.size(); ++i) {
            POINT at = ScreenPoint(window, points[i].h, points[i].v);
            Move(at.x, at.y, stepMs);
        }
        // The release comes a further stepMs after the last move. With a single point given, it
        // falls on the point of the press.
        POINT last = ScreenPoint(window, points.back().h, points.back().v);
        Release(last.x, last.y, stepMs);
    }
    // Drops what earlier drags left queued and hands the press over, as
    // the event that starts tracking would have.
    void TakePress() {
        MSG message;
        // The range takes mouse messages alone, for any window of the thread, until none is left;
        // other kinds stay queued.
        while (PeekMessage(&message, nullptr, WM_MOUSEMOVE, WM_MBUTTONDBLCLK, PM_REMOVE)) {
        }
        // Called after the queue is drained, so that no message from an earlier drag is mixed up
        // with this press. Its answer is not needed.
        PointerButtonHeld();
    }

    WindowPortRecord* window = nullptr;
};

// K is black, G grey, L light grey and W white. The frame is two units thick, dark at the top and
// left and light at the bottom and right; the cross is 6 x 6 inside a white 8 x 8 square.
const Rows kCheckedBox = {
    "GGGGGGGGGGGG",
    "GKKKKKKKKKKW",
    "GKWWWWWWWWLW",
    "GKWKKWWKKWLW",
    "GKWKKKKKKWLW",
    "GKWWKKKKWWLW",
    "GKWWKKKKWWLW",
    "GKWKKKKKKWLW",
    "GKWKKWWKKWLW",
    "GKWWWWWWWWLW",
    "GKLLLLLLLLLW",
    "GWWWWWWWWWWW",
};
const Rows kEmptyBox = {
    "GGGGGGGGGGGG",
    "GKKKKKKKKKKW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKWWWWWWWWLW",
    "GKLLLLLLLLLW",
    "GWWWWWWWWWWW",
};

// The box sits 2 in from the left, centred: a 16-high control puts it 2 down.
TEST_F(Controls, ACheckBoxShowsItsCrossOnlyWhenBitZeroOfTheValueIsSet) {
    struct Row {
        int16_t value;
        const Rows& box;
    };
    // 2 is binary 10, so its bit 0 is clear and the box stays empty, while 3 is binary 11 and
    // shows the cross. A check for any value but 0 would fail on the 2.
    const Row rows[] = {{0, kEmptyBox}, {1, kCheckedBox}, {2, kEmptyBox}, {3, kCheckedBox}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        // The maximum of 3 gives the values 2 and 3 room; the default maximum is 1.
        Handle box = Make(CoordRect{10, 10, 26, 60}, kCheckBoxKind, row.value, 0, 3);
        // ClientRows takes x, y, width and height. The control starts at (10, 10), and 2 in and
        // (16 - 12) / 2 = 2 down gives (12, 12).
        EXPECT_EQ(ClientRows(window, 12, 12, 12, 12), row.box);
        DisposeWindowControl(box);
    }
}

TEST_F(Controls, ARadioButtonIsASunkenCircleWithADotWhenSet) {
    Make(CoordRect{10, 10, 26, 60}, kRadioButtonKind, 1);
    Make(CoordRect{30, 10, 46, 60}, kRadioButtonKind, 0);
    // The L runs in the corners are the window's own background, which the circle leaves
    // untouched.
    const Rows dot = {
        "LLLLGGGGGLLLL", "LLGGKKKKKGWLL", "LGGKWWWWWLWWL", "LGKWKKKKWWLWL", "GKWKKKKKKWWLW",
        "GKWKKKKKKKWLW", "GKWKKKKKKKWLW", "GKWKKKKKKKWLW", "GKWWKKKKKWWLW", "LGLWWKKKWWLWL",
        "LWWLWWWWWLWWL", "LLWWLLLLLWWLL", "LLLLWWWWWLLLL",
    };
    const Rows empty = {
        "LLLLGGGGGLLLL", "LLGGKKKKKGWLL", "LGGKWWWWWLWWL", "LGKWWWWWWWLWL", "GKWWWWWWWWWLW",
        "GKWWWWWWWWWLW", "GKWWWWWWWWWLW", "GKWWWWWWWWWLW", "GKWWWWWWWWWLW", "LGLWWWWWWWLWL",
        "LWWLWWWWWLWWL", "LLWWLLLLLWWLL", "LLLLWWWWWLLLL",
    };
    // One unit up and left of the check box's 12 x 12 box.
    EXPECT_EQ(ClientRows(window, 11, 11, 13, 13), dot);
    // The second control is 20 lower than the first, so its circle starts at 11 + 20 = 31.
    EXPECT_EQ(ClientRows(window, 11, 31, 13, 13), empty);
}

TEST_F(Controls, APressedPushButtonSinksOneUnitIntoItsOutline) {
    Handle button = Make(CoordRect{10, 10, 30, 50}, kPushButtonKind);
    // The corner unit keeps the window's grey because the outline is cut off there. A white inner
    // edge makes the button look raised; the pressed one has grey in its place.
    const Rows raised = {"LKKKKKK", "KWWWWWW", "KWLLLLL", "KWLLLLL"};
    const Rows pressed = {"LKKKKKK", "KGGGGGG", "KGLLLLL", "KGLLLLL"};
    EXPECT_EQ(ClientRows(window, 10, 10, 7, 4), raised);
    // Hiliting with the button's own part code shows it pressed, and 0 shows it raised again.
    HiliteWindowControl(button, kPushButtonPart);
    EXPECT_EQ(ClientRows(window, 10, 10, 7, 4), pressed);
    // Its bottom right: the raised one's double shadow is gone.
    EXPECT_EQ(ClientRows(window, 47, 27, 3, 3), (Rows{"LLK", "LLK", "KKL"}));
    HiliteWindowControl(button, 0);
    EXPECT_EQ(ClientRows(window, 47, 27, 3, 3), (Rows{"GGK", "GGK", "KKL"}));
}

// Pressing moves the whole title, both lines, one unit right and down.
TEST_F(Controls, APressedPushButtonMovesItsTitleOneUnitRightAndDown) {
    CoordRect rect{10, 10, 60, 90};
    // The \r in the title starts its second line.
    Handle button = Make(rect, kPushButtonKind, 0, 0, 1, "Ab\rCd");
    // The button is 80 x 50. Leaving out 4 on each side gives 72 x 42, inside the black outline,
    // so a K here is title ink. The later reading starts one unit right and down, so equal indexes
    // pair a pixel with its shifted place.
    Rows before = ClientRows(window, 14, 14, 72, 42);
    HiliteWindowControl(button, kPushButtonPart);
    Rows after = ClientRows(window, 15, 15, 72, 42);
    int inked = 0;
    for (size_t y = 0; y + 1 < before.size(); ++y) {
        for (size_t x = 0; x + 1 < before[y].size(); ++x) {
            if (before[y][x] != 'K') continue;
            ++inked;
            EXPECT_EQ(after[y][x], 'K') << "at " << x << ", " << y;
        }
    }
    // Without this a title that was not drawn at all would pass, since the loop would have had
    // nothing to compare.
    EXPECT_GT(inked, 20);
    // Two lines centred as a block: ink above and below the middle.
    int top = -1, bottom = -1;
    // top ends as the first row with ink and bottom as the last one.
    for (size_t y = 0; y < before.size(); ++y) {
        if (before[y].find('K') == std::string::npos) continue;
        if (top < 0) top = static_cast<int>(y);
        bottom = static_cast<int>(y);
    }
    // The button's middle is (60 - 10) / 2 = 25 below its top, and the rows start 4 down, so this
    // is row 21. The ink has to begin above row 17 and reach below row 25.
    int middle = (rect.bottom - rect.top) / 2 - 4;
    EXPECT_LT(top, middle - 4);
    EXPECT_GT(bottom, middle + 4);
}

TEST_F(Controls, AnInactiveControlDrawsItsTitleInGrey) {
    Handle box = Make(CoordRect{10, 10, 30, 90}, kCheckBoxKind, 0, 0, 1, "Text");
    auto count = [&](char color) {
        int n = 0;
        // Starts at x 28, to the right of the box at 12 to 23, whose frame has black and grey of
        // its own that would spoil the counts.
        for (const std::string& row : ClientRows(window, 28, 10, 60, 20)) n += std::count(row.begin(), row.end(), color);
        return n;
    };
    int black = count('K');
    EXPECT_GT(black, 10);
    EXPECT_EQ(count('G'), 0);
    HiliteWindowControl(box, kHiliteInactive);
    EXPECT_EQ(count('K'), 0);
    // As many grey pixels as there were black ones: the letters keep their shape and just change
    // colour.
    EXPECT_EQ(count('G'), black);
}

// A bar 16 wide and 80 long: arrows of 16, a room of 80 - 48 = 32 to travel.
TEST_F(Controls, AScrollBarPlacesItsThumbByTheValueInItsRange) {
    struct Row {
        int16_t value;
        int16_t thumbTop;
    };
    // The thumb's top is 16 + 32 * value / 10, rounded to the nearest unit: 3 gives 9.6, taken as
    // 10, so 26. The values -4 and 12 are first held to 0 and 10.
    const Row rows[] = {{0, 16}, {5, 32}, {10, 48}, {3, 26}, {-4, 16}, {12, 48}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        Handle bar = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 0, 0, 10);
        // Set after the bar is made and not through Make, so the redraw that follows a change of
        // value is tested too.
        SetWindowControlValue(bar, row.value);
        // The thumb's raised box is outset by 1: its black outline one above.
        Rows column = ClientRows(window, 18, 10, 1, 80);
        // The column starts at the bar's top, so thumbTop is an index into it. The 16-unit thumb
        // has its black outline at thumbTop - 1 and thumbTop + 16; at the ends of the travel these
        // are rows 15 and 64, the near edges of the arrows.
        EXPECT_EQ(column[row.thumbTop - 1], "K");
        EXPECT_EQ(column[row.thumbTop], "W");
        EXPECT_EQ(column[row.thumbTop + 16], "K");
        DisposeWindowControl(bar);
    }
}

// The engraved arrow: white one unit right and down, then grey over it. On
// the 8-bit screen the grey's index AND the light grey's gives black where
// no white lies under it.
TEST_F(Controls, AScrollBarWithoutRangeShowsAWhiteTrackAndEngravedArrowsAndAnswersNoPart) {
    Handle bar = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 0, 5, 5);
    const Rows upArrow = {
        "KKKKKKKKKKKKKKKK", "KWWWWWWWWWWWWWGK", "KWLLLLLLLLLLLGGK", "KWLLLLLLLLLLLGGK",
        "KWLLLLLKLLLLLGGK", "KWLLLLKKGLLLLGGK", "KWLLLKKGGGLLLGGK", "KWLLKKGGGGGLLGGK",
        "KWLLLWGGGWWWLGGK", "KWLLLLKGGWLLLGGK", "KWLLLLKGGWLLLGGK", "KWLLLLLWWWLLLGGK",
        "KWLLLLLLLLLLLGGK", "KWGGGGGGGGGGGGGK", "KGGGGGGGGGGGGGGK", "KKKKKKKKKKKKKKKK",
    };
    EXPECT_EQ(ClientRows(window, 10, 10, 16, 16), upArrow);
    // Between the arrows lie 80 - 2 * 16 = 48 rows from 10 + 16 = 26 on, and inside the side
    // outlines 16 - 2 = 14 columns. White throughout means that no thumb is drawn.
    Rows track = ClientRows(window, 11, 26, 14, 48);
    for (const std::string& row : track) EXPECT_EQ(row, std::string(14, 'W'));
    // One point is on the up arrow and one in the track. Both answer no part although the bar was
    // not hilited as inactive; the missing range is enough.
    EXPECT_EQ(TestWindowControl(bar, CoordPoint{15, 18}), kNoPart);
    EXPECT_EQ(TestWindowControl(bar, CoordPoint{50, 18}), kNoPart);
}

TEST_F(Controls, AScrollBarAnswersThePartUnderAPoint) {
    // Value 5 puts the thumb at 10 + 32 = 42 to 57. Around it lie the up arrow at 10 to 25, page
    // up at 26 to 41, page down at 58 to 73 and the down arrow at 74 to 89.
    Handle vertical = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 5, 0, 10);
    // A horizontal bar uses the same part codes, left for up and right for down. At value 0 its
    // thumb covers 26 to 41.
    Handle horizontal = Make(CoordRect{100, 10, 116, 90}, kScrollBarKind, 0, 0, 10);
    struct Row {
        const char* name;
        Handle bar;
        CoordPoint point;
        int16_t part;
    };
    // The thumb does not reach the bar's edge column. A point there beside the thumb counts as
    // paging, split at the thumb's middle, 50: v 42 pages up and v 52 pages down.
    const Row rows[] = {
        {"up arrow", vertical, {10, 18}, kUpArrowPart},
        {"last row of the up arrow", vertical, {25, 18}, kUpArrowPart},
        {"page up", vertical, {30, 18}, kPageUpPart},
        {"thumb", vertical, {42, 10 + 8}, kThumbPart},
        {"edge column beside the thumb, before its middle", vertical, {42, 10}, kPageUpPart},
        {"edge column beside the thumb, past its middle", vertical, {52, 10}, kPageDownPart},
        {"page down", vertical, {60, 18}, kPageDownPart},
        {"down arrow", vertical, {89, 18}, kDownArrowPart},
        {"outside", vertical, {90, 18}, kNoPart},
        {"left arrow", horizontal, {108, 10}, kUpArrowPart},
        {"thumb at the start", horizontal, {108, 30}, kThumbPart},
        {"page right", horizontal, {108, 60}, kPageDownPart},
        {"right arrow", horizontal, {108, 80}, kDownArrowPart},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(TestWindowControl(row.bar, row.point), row.part);
    }
    // This inactive state answers with the hilite value itself in place of the part under the
    // point; kHiliteInactive answers no part.
    HiliteWindowControl(vertical, kHiliteInactiveAnswering);
    EXPECT_EQ(TestWindowControl(vertical, CoordPoint{30, 18}), kHiliteInactiveAnswering);
    HiliteWindowControl(vertical, kHiliteInactive);
    EXPECT_EQ(TestWindowControl(vertical, CoordPoint{30, 18}), kNoPart);
}

TEST_F(Controls, ValuesAndLimitsStayInsideEachOther) {
    Handle bar = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 5, 0, 10);
    SetWindowControlValue(bar, 20);
    EXPECT_EQ(ControlValueOf(bar), 10);
    SetWindowControlValue(bar, -3);
    EXPECT_EQ(ControlValueOf(bar), 0);
    SetWindowControlValue(bar, 7);
    // Two things are corrected here: the minimum is held at 10, and the value of 7, now below it,
    // is raised to 10.
    SetWindowControlMinimum(bar, 15);  // above the maximum: the maximum
    EXPECT_EQ(ControlMinimumOf(bar), 10);
    EXPECT_EQ(ControlValueOf(bar), 10);
    SetWindowControlMaximum(bar, 2);   // below the minimum: the minimum
    EXPECT_EQ(ControlMaximumOf(bar), 10);
    // The minimum has to come down first. With it still at 10, a maximum of 4 would be held at 10
    // as the 2 was above.
    SetWindowControlMinimum(bar, 0);
    SetWindowControlMaximum(bar, 4);
    EXPECT_EQ(ControlValueOf(bar), 4);
    // The reference is not held to the range: 77 stays although the limits are 0 and 4.
    SetControlReference(bar, 77);
    EXPECT_EQ(ControlReferenceOf(bar), 77);
}

TEST_F(Controls, FindControlAtPointTakesTheNewestVisibleOneThatAnswers) {
    Handle older = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    Handle newer = Make(CoordRect{10, 10, 30, 90}, kCheckBoxKind);
    Handle found = nullptr;
    EXPECT_EQ(FindControlAtPoint(CoordPoint{20, 20}, window, &found), kCheckBoxPart);
    EXPECT_EQ(found, newer);
    // An inactive control answers no part, and the search then goes on to the control under it and
    // does not stop there.
    HiliteWindowControl(newer, kHiliteInactive);
    EXPECT_EQ(FindControlAtPoint(CoordPoint{20, 20}, window, &found), kPushButtonPart);
    EXPECT_EQ(found, older);
    HideWindowControl(older);
    EXPECT_EQ(FindControlAtPoint(CoordPoint{20, 20}, window, &found), kNoPart);
    // A miss sets found to null, so it does not keep older from the call before.
    EXPECT_EQ(found, nullptr);
}

TEST_F(Controls, ControlsLeaveTheirWindowsListWhenDisposedAndWhenTheWindowCloses) {
    Handle first = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    Handle second = Make(CoordRect{40, 10, 60, 90}, kScrollBarKind, 0, 0, 10);
    // A new control goes to the head of the window's list and its next leads to the older one,
    // which is the order newest first.
    EXPECT_EQ(window->controls, second);
    EXPECT_EQ(Record(second)->next, first);
    DisposeWindowControl(second);
    EXPECT_EQ(window->controls, first);
    EXPECT_EQ(Record(first)->next, nullptr);
    // Adds a second control again, so that closing the window has two to drop.
    Make(CoordRect{40, 10, 60, 90}, kRadioButtonKind);
    CloseWindowPort(window);
    // The record is read after the close, so CloseWindowPort has to clear this field and leave the
    // record itself in place.
    EXPECT_EQ(window->controls, nullptr);
}

TEST_F(Controls, HidingErasesAndShowingDrawsAgain) {
    Handle box = Make(CoordRect{10, 10, 26, 60}, kCheckBoxKind, 1);
    HideWindowControl(box);
    // Hiding leaves white, not the light grey that SetUp painted: the area is erased, and what was
    // under the control does not come back.
    EXPECT_EQ(ClientRows(window, 12, 12, 12, 12), Rows(12, std::string(12, 'W')));
    SetWindowControlValue(box, 0);  // hidden: changes draw nothing
    EXPECT_EQ(ClientRows(window, 12, 12, 12, 12), Rows(12, std::string(12, 'W')));
    // The 0 set while the box was hidden was kept, so showing it draws an empty box where a
    // crossed one stood before.
    ShowWindowControl(box);
    EXPECT_EQ(ClientRows(window, 12, 12, 12, 12), kEmptyBox);
    // The new place is given as h, then v. The box lies 2 in and 2 down from it, so it is read at
    // (102, 52).
    MoveWindowControl(box, 100, 50);
    EXPECT_EQ(ClientRows(window, 102, 52, 12, 12), kEmptyBox);
    EXPECT_EQ(ClientRows(window, 12, 12, 12, 12), Rows(12, std::string(12, 'W')));
}

// Tracking.

TEST_F(Controls, APushButtonReleasedInsideAnswersItsPartAndShowsItPressedMeanwhile) {
    Handle button = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    Drag({{20, 20}, {22, 30}}, 50);
    TakePress();
    auto action = [](Handle control, int16_t) { ShownHilites().push_back(Record(control)->hilite); };
    ShownHilites().clear();
    EXPECT_EQ(TrackMouseInControl(button, CoordPoint{20, 20}, action), kPushButtonPart);
    ASSERT_FALSE(ShownHilites().empty());
    // The button is hilited before the action is first called, so the first entry already shows it
    // pressed. By the time tracking returns, the hilite is back to 0.
    EXPECT_EQ(ShownHilites().front(), kPushButtonPart);
    EXPECT_EQ(Record(button)->hilite, 0);
}

TEST_F(Controls, APushButtonReleasedOutsideAnswersNothingAndIsNotLeftPressed) {
    Handle button = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    // The second point has v 50, below the button's bottom at 30, so the release falls outside.
    Drag({{20, 20}, {50, 30}}, 50);
    TakePress();
    ShownHilites().clear();
    auto action = [](Handle control, int16_t) { ShownHilites().push_back(Record(control)->hilite); };
    EXPECT_EQ(TrackMouseInControl(button, CoordPoint{20, 20}, action), kNoPart);
    // The action goes on being called while the pointer is outside, which is how the last entry
    // can show the button released.
    ASSERT_FALSE(ShownHilites().empty());
    EXPECT_EQ(ShownHilites().back(), 0);  // shown released while outside
    EXPECT_EQ(Record(button)->hilite, 0);
    // The screen agrees with the record: the white inner edge of a raised button is back.
    EXPECT_EQ(ClientRows(window, 10, 10, 3, 2), (Rows{"LKK", "KWW"}));
}

TEST_F(Controls, AnInactiveControlIsNotTracked) {
    Handle button = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    HiliteWindowControl(button, kHiliteInactiveAnswering);
    Drag({{20, 20}, {20, 20}}, 50);
    TakePress();
    // A hit test would answer kHiliteInactiveAnswering here, but tracking answers no part for such
    // a control.
    EXPECT_EQ(TrackMouseInControl(button, CoordPoint{20, 20}, nullptr), kNoPart);
}

// One step a 10 ticks, 166 ms: a second's hold makes six or seven steps.
TEST_F(Controls, AHeldArrowRepeatsEveryTenTicks) {
    Handle bar = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 5, 0, 10);
    // v 85 lies in the down arrow, which covers 74 to 89. The pointer stays there until the
    // release.
    Drag({{85, 18}, {85, 18}}, 1000);
    TakePress();
    ShownHilites().clear();
    uint32_t startTicks = CurrentTicks();
    auto action = [](Handle control, int16_t part) {
        EXPECT_EQ(part, kDownArrowPart);
        ShownHilites().push_back(Record(control)->hilite);
        // Tracking leaves the value alone and just calls the action at intervals, so the action
        // has to do the stepping.
        SetWindowControlValue(control, static_cast<int16_t>(ControlValueOf(control) + 1));
    };
    EXPECT_EQ(TrackMouseInControl(bar, CoordPoint{85, 18}, action), kDownArrowPart);
    uint32_t elapsedTicks = CurrentTicks() - startTicks;
    size_t steps = ShownHilites().size();
    // The first step comes at once and the rest at intervals of ten ticks, so a hold of 62 ticks
    // allows 62 / 10 = 6 or 7 steps.
    EXPECT_GE(steps, elapsedTicks / kRepeatIntervalTicks);
    EXPECT_LE(steps, elapsedTicks / kRepeatIntervalTicks + 1);
    // The two bounds above would also hold for a very short track with hardly any steps; this
    // makes sure that the hold really lasted.
    EXPECT_GE(steps, 6u);
    // The value starts at 5, and six or more steps would carry it past the maximum, so it stops at
    // 10.
    EXPECT_EQ(ControlValueOf(bar), 10);
}

TEST_F(Controls, AnAutoTrackActionSendsTheAutomaticTrackingMessageOrCallsTheControlsOwnAction) {
    Handle button = Make(CoordRect{10, 10, 30, 90}, kPushButtonKind);
    // This action belongs to the control and is called because tracking is given kAutoTrackAction.
    // It logs the part it receives, not the hilite.
    Record(button)->action = [](Handle, int16_t part) { ShownHilites().push_back(static_cast<uint8_t>(part)); };
    Drag({{20, 20}, {21, 21}}, 40);
    TakePress();
    ShownHilites().clear();
    EXPECT_EQ(TrackMouseInControl(button, CoordPoint{20, 20}, kAutoTrackAction), kPushButtonPart);
    ASSERT_FALSE(ShownHilites().empty());
    EXPECT_EQ(ShownHilites().front(), kPushButtonPart);
    ShownHilites().clear();
    // No action at all: nothing is called.
    Drag({{20, 20}, {21, 21}}, 40);
    TakePress();
    // The button's own action is still set. With nullptr tracking does not fall back on it, as it
    // does with kAutoTrackAction.
    EXPECT_EQ(TrackMouseInControl(button, CoordPoint{20, 20}, nullptr), kPushButtonPart);
    EXPECT_TRUE(ShownHilites().empty());
}

TEST_F(Controls, DraggingTheThumbSetsTheValueByWhereItIsReleased) {
    // 300 long, 16 thick: a room of 252 for a range of 1000, no overflow.
    struct Row {
        const char* name;
        int16_t releaseV;
        int16_t value;
    };
    // In the first row 26 is the thumb's top, 8 the grip inside it and 63 a quarter of the 252
    // units of room, so the value is 63 * 1000 / 252 = 250. The other two rows overshoot and end
    // at the limits.
    const Row rows[] = {
        {"a quarter down", static_cast<int16_t>(26 + 8 + 63), 250},
        {"past the end", 400, 1000},
        {"past the start", -50, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle bar = Make(CoordRect{10, 10, 310, 26}, kScrollBarKind, 0, 0, 1000);
        // The thumb starts at 26; pressed 8 into it.
        Drag({{34, 18}, {static_cast<int16_t>((34 + row.releaseV) / 2), 18}, {row.releaseV, 18}}, 200);
        TakePress();
        // A thumb drag answers kNoPart even when it has changed the value, so a caller learns the
        // outcome by reading the value.
        EXPECT_EQ(TrackMouseInControl(bar, CoordPoint{34, 18}, nullptr), kNoPart);
        EXPECT_EQ(ControlValueOf(bar), row.value);
        // The outline is gone: the thumb is drawn where the value puts it.
        DisposeWindowControl(bar);
    }
}

TEST_F(Controls, TheThumbOutlineIsErasedAfterTheDrag) {
    Handle bar = Make(CoordRect{10, 10, 90, 26}, kScrollBarKind, 0, 0, 10);
    // Takes in the whole bar, 16 x 80, so a trace of the outline left anywhere along the track
    // would show in the comparison.
    Rows before = ClientRows(window, 10, 10, 16, 80);
    // Dragged and brought back to where it started: nothing changes.
    Drag({{30, 18}, {50, 18}, {30, 18}}, 200);
    TakePress();
    TrackMouseInControl(bar, CoordPoint{30, 18}, nullptr);
    EXPECT_EQ(ControlValueOf(bar), 0);
    // The release is at the point of the press, so the thumb has not moved and the pixels must
    // match exactly, with what the outline crossed at v 50 put back.
    EXPECT_EQ(ClientRows(window, 10, 10, 16, 80), before);
}

}  // namespace
}  // namespace dialogs_test
