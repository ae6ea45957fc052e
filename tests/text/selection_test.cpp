// tests/text/selection_test.cpp: hits, the selection, clicks counted on
// one offset within 32 ticks, Shift-clicks, and the word rule.
#include <gtest/gtest.h>

#include "platform/kernel/clock.h"
#include "shell/events/events.h"
#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Clicks at computed points of small records and checks the selection each click leaves in the
// record's fields. Time comes from the virtual clock, which AdvanceTicks moves, so a test decides
// whether a click continues the one before it; waits of 40 ticks keep clicks apart. The mouse
// button is simulated too, and is held down only in the tracking test.
class Selection : public TextPort {
protected:
    // The point right of the character at offset's middle on line 0.
    CoordPoint At(int16_t column, int16_t line = 0) {
        // CoordPoint takes v before h. The unit added to h is the text's left edge, so At(4) falls
        // on the left side of the character at offset 4 and a click there answers 4, not 5.
        return CoordPoint{static_cast<int16_t>(line * lineHeight + 2), static_cast<int16_t>(column * charWidth + 1)};
    }
    std::pair<uint16_t, uint16_t> Selected(Handle record) {
        return {EditFields(record)->selectionStart, EditFields(record)->selectionEnd};
    }
    void AdvanceTicks(uint32_t ticks) {
        // The target is fixed before the loop, and the clock is stepped until CurrentTicks reaches
        // it, so the wait is counted in ticks whatever one clock step amounts to.
        const uint32_t target = CurrentTicks() + ticks;
        while (CurrentTicks() < target) AdvanceVirtualClock(1);
    }
};

using Range = std::pair<uint16_t, uint16_t>;

}  // namespace

TEST_F(Selection, HitsFindOffsetsAboveBesideAndBelowTheText) {
    Handle record = Plain("abc\rde", 10);
    struct Row {
        CoordPoint point;
        int16_t offset;  // EditOffsetAtPoint
        int16_t number;  // EditCharNumberAtPoint
    };
    const int16_t w = charWidth;
    const int16_t h = lineHeight;
    // The offset goes to the nearer side of a character, while the number names the character
    // itself, counted from 1: the right half of "a" gives offset 1 and number 1. Beside and below
    // the text both answers are -1.
    const Row rows[] = {
        {{-3, 5}, 0, 1},
        {{2, 1}, 0, 1},
        {{2, static_cast<int16_t>(w / 2 + 2)}, 1, 1},
        {{2, static_cast<int16_t>(8 * w)}, -1, -1},
        {{static_cast<int16_t>(h + 2), static_cast<int16_t>(w + 2)}, 5, 6},
        {{static_cast<int16_t>(5 * h), 3}, -1, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.point.v << "," << row.point.h);
        // The 7 is planted to show that neither query changes hitSide.
        EditFields(record)->hitSide = 7;
        EXPECT_EQ(EditOffsetAtPoint(row.point, record), row.offset);
        EXPECT_EQ(EditCharNumberAtPoint(row.point, record), row.number);
        EXPECT_EQ(EditFields(record)->hitSide, 7);
    }
    // Clicks beside and below: the line's end before its return; the text's end.
    engine::EditTrackClick(CoordPoint{2, static_cast<int16_t>(8 * w)}, 0, record);
    EXPECT_EQ(Selected(record), (Range{3, 3}));
    AdvanceTicks(40);
    engine::EditTrackClick(CoordPoint{static_cast<int16_t>(5 * h), 3}, 0, record);
    EXPECT_EQ(Selected(record), (Range{6, 6}));
    AdvanceTicks(40);
    engine::EditTrackClick(CoordPoint{-4, 3}, 0, record);
    EXPECT_EQ(Selected(record), (Range{0, 0}));
}

TEST_F(Selection, SettingTheSelectionClampsItToTheText) {
    Handle record = Plain("abcdef", 10);
    // An end before the start pulls the start down to it: 5 and 2 give a caret at 2, not the range
    // 2 to 5.
    engine::EditSetSelection(5, 2, record);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
    engine::EditSetSelection(40, 90, record);
    EXPECT_EQ(Selected(record), (Range{6, 6}));
    engine::EditSetSelection(1, 3, record);
    EXPECT_EQ(Selected(record), (Range{1, 3}));
}

TEST_F(Selection, ClicksOnOneOffsetWithin32TicksSelectWordsThenLines) {
    Handle record = Plain("ab cd\ref", 10);
    const CoordPoint onD = At(4);
    engine::EditTrackClick(onD, 0, record);
    EXPECT_EQ(Selected(record), (Range{4, 4}));
    AdvanceTicks(32);
    engine::EditTrackClick(onD, 0, record);
    EXPECT_EQ(Selected(record), (Range{3, 5}));
    // The 32 ticks before the second click were just within the limit. Time runs from the previous
    // click: the third comes 42 ticks after the first and still counts.
    AdvanceTicks(10);
    engine::EditTrackClick(onD, 0, record);
    EXPECT_EQ(Selected(record), (Range{0, 6}));
    AdvanceTicks(10);
    engine::EditTrackClick(onD, 0, record);
    EXPECT_EQ(Selected(record), (Range{0, 6}));
    // Too late, or elsewhere: a single click again.
    AdvanceTicks(33);
    engine::EditTrackClick(onD, 0, record);
    EXPECT_EQ(Selected(record), (Range{4, 4}));
    AdvanceTicks(5);
    engine::EditTrackClick(At(1), 0, record);
    EXPECT_EQ(Selected(record), (Range{1, 1}));
}

TEST_F(Selection, ShiftClicksMoveTheNearerEnd) {
    Handle record = Plain("abcdefghij", 20);
    engine::EditSetSelection(2, 8, record);
    // The 1 makes it a Shift-click. 3 is nearer to 2 than to 8, so the start moves; later 7 is
    // nearer to 8 than to 3, so the end does.
    engine::EditTrackClick(At(3), 1, record);
    EXPECT_EQ(Selected(record), (Range{3, 8}));
    AdvanceTicks(40);
    engine::EditTrackClick(At(7), 1, record);
    EXPECT_EQ(Selected(record), (Range{3, 7}));
    AdvanceTicks(40);
    engine::EditTrackClick(At(9), 1, record);
    EXPECT_EQ(Selected(record), (Range{3, 9}));
    AdvanceTicks(40);
    engine::EditTrackClick(At(1), 1, record);
    EXPECT_EQ(Selected(record), (Range{1, 9}));
}

TEST_F(Selection, TrackingFollowsTheClickLoopHookWhileTheButtonIsHeld) {
    Handle record = Plain("abcdefghij", 20);
    // The hook's lambda captures nothing, so its state is static and has to be reset on each run
    // of the test.
    static int passes = 0;
    static std::vector<CoordPoint> path;
    passes = 0;
    path = {At(6), At(8), At(4)};
    engine::EditSetClickLoopHook([](CoordPoint* pointer, Handle) {
        *pointer = path[static_cast<size_t>(passes)];
        // Releasing the button at the last point ends the tracking before path is indexed past its
        // end. That point still counts: the selection ends at 4, not at 8.
        if (++passes == static_cast<int>(path.size())) PressButton(false);
    }, record);
    // The button is not held: the hook is never asked.
    engine::EditTrackClick(At(2), 0, record);
    EXPECT_EQ(passes, 0);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
    // Held: the selection follows the hook's points until the release.
    AdvanceTicks(40);
    PressButton(true);
    engine::EditTrackClick(At(2), 0, record);
    EXPECT_EQ(passes, 3);
    EXPECT_EQ(Selected(record), (Range{2, 4}));
}

TEST_F(Selection, TheWordRuleKnowsNumbersAmountsAndShiftJis) {
    struct Row {
        const char* name;
        std::string text;
        uint16_t at;
        Range word;
    };
    const Row rows[] = {
        {"a hyphen between letters", "x abc-def y", 3, {2, 9}},
        {"commas and a decimal point in a number", "x 1,234.5 y", 4, {2, 9}},
        {"an amount after a dollar sign", "x $12 y", 3, {2, 5}},
        {"a run of spaces", "ab   cd", 3, {2, 5}},
        {"an underscore between words", "a_b c", 0, {0, 3}},
        {"a comma after a letter stops", "ab,cd", 0, {0, 2}},
        {"double-byte characters up to an ideographic space",
         "\x82\xa0\x82\xa2\x81\x40\x82\xa4", 0, {0, 4}},
        {"an ideographic space alone", "\x81\x40", 0, {0, 2}},
        {"a katakana run on its own", "ab\xb1\xb2\xb3" "cd", 3, {2, 5}},
        {"the text's last word", "abc def", 7, {4, 7}},
        {"a separator selects itself", "a + b", 2, {2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Plain(row.text, 40);
        uint16_t start = row.at;
        uint16_t end = row.at;
        // Both ends go in as one offset and come out as the word's bounds. In "x $12 y", 3 is the
        // "1" and the "$" at 2 is taken in, giving 2 to 5. At 7, the end of "abc def", the word
        // before it is found.
        DefaultWordRange(&start, &end, record);
        EXPECT_EQ((Range{start, end}), row.word);
    }
}

TEST_F(Selection, AWordBreakHookReplacesTheWordRule) {
    Handle record = Plain("abc def", 20);
    EditSetWordBreakHook([](Handle, uint16_t length, uint16_t* start, uint16_t* end) {
        *start = 0;
        *end = length;
    }, record);
    uint16_t start = 5;
    uint16_t end = 5;
    EditExpandClickRange(&start, &end, kClickWords, record);
    EXPECT_EQ((Range{start, end}), (Range{0, 7}));
    start = end = 5;
    EditExpandClickRange(&start, &end, kClickLines, record);
    EXPECT_EQ((Range{start, end}), (Range{0, 7}));
}
