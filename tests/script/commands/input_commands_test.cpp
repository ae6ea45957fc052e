// tests/script/commands/input_commands_test.cpp: the key, click, type, select,
// scroll and remotekey commands on the test card of input_card_fixture.h:
// what reaches the event target and the card, and the errors of each.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/clock.h"
#include "platform/user/virtual_keys.h"
#include "script/commands/input_commands.h"
#include "shell/events/events.h"
#include "tests/script/commands/input_card_fixture.h"

using input_card::InputCard;
using input_card::Record;

namespace {

using Keys = std::vector<std::vector<int>>;
// These must equal the leading numbers that TargetKey, TargetControlKey and TargetCtrlLetterKey
// write in the fixture.
constexpr int kKeyKind = 0;
constexpr int kControlKind = 1;
constexpr int kCtrlLetterKind = 2;

// A script body, with "\r" between statements, and the answer Run should give for it: "error N"
// for a refused command, or the value returned.
struct Row {
    const char* body;
    const char* printed;
};

}  // namespace

TEST_F(InputCard, TypingSendsRunsOfAtMostSixteenCharactersAsOneEventEach) {
    EXPECT_EQ(Run("type \"hello\""), "");
    EXPECT_EQ(Record().typedCounts, std::vector<int>{5});
    EXPECT_EQ(Record().typedText, "hello");
    EXPECT_TRUE(Record().keys.empty());
    // The fixture clears the record once per test, so a second script in the same test would
    // otherwise add to the lists of the first.
    Record() = {};
    // Twenty letters are one run, cut after the sixteenth: 16 + 4.
    EXPECT_EQ(Run("type \"abcdefghijklmnopqrst\""), "");
    EXPECT_EQ(Record().typedCounts, (std::vector<int>{16, 4}));
    EXPECT_EQ(Record().typedText, "abcdefghijklmnopqrst");
}

TEST_F(InputCard, TypingSendsSingleBytesAndControlCharactersAsKeys) {
    // A lone printable byte is a key; a return splits the run and is a
    // control character; the run after it is typed text again.
    EXPECT_EQ(Run("type \"ab\" & return & \"c\" & tab & \"de\""), "");
    // The two counts are for "ab" and "de". The lone "c" between the control characters goes out
    // as a key, so it is missing from the joined text and stands second among the keys.
    EXPECT_EQ(Record().typedCounts, (std::vector<int>{2, 2}));
    EXPECT_EQ(Record().typedText, "abde");
    EXPECT_EQ(Record().keys, (Keys{{kControlKind, 13, 0, 0}, {kKeyKind, 'c', 0, 0}, {kControlKind, 9, 0, 0}}));
}

TEST_F(InputCard, TypingWithModifiersSendsEachByteAsAKeyWithThem) {
    EXPECT_EQ(Run("type \"ab\" with shiftkey, optionkey"), "");
    EXPECT_TRUE(Record().typedCounts.empty());
    // The script word optionkey arrives as the Alt modifier, and commandkey further down as the
    // Control modifier.
    const int both = kModifierShift | kModifierAlt;
    EXPECT_EQ(Record().keys, (Keys{{kKeyKind, 'a', both, 0}, {kKeyKind, 'b', both, 0}}));
    // With commandkey a key bound to no menu command is a Ctrl+letter.
    Record() = {};
    EXPECT_EQ(Run("type \"xy\" with commandkey"), "");
    EXPECT_EQ(Record().keys,
              (Keys{{kCtrlLetterKind, 'x', kModifierControl, 0}, {kCtrlLetterKind, 'y', kModifierControl, 0}}));
    Record() = {};
    EXPECT_EQ(Run("type \"a\" with capslock"), "error 30");
    // One bad entry refuses the whole list, even after a valid shiftkey. The empty key list
    // checked below covers both scripts, so nothing was sent before the error.
    EXPECT_EQ(Run("type \"a\" with shiftkey, 3"), "error 30");
    EXPECT_TRUE(Record().keys.empty());
}

TEST_F(InputCard, NamedKeysGoToTheTargetAsControlKeysWithTheirCodes) {
    // Function keys carry character 0 and a code counted from VK_F1, so key 3 is VK_F1 + 2. Arrows
    // are the reverse: characters 28 to 31 with code 0. Return, enter and tab have both.
    const struct {
        const char* body;
        std::vector<int> key;
    } rows[] = {
        {"returnkey", {kControlKind, 13, 0, 36}},
        {"enterkey", {kControlKind, 3, 0, 76}},
        {"tabkey", {kControlKind, 9, 0, 48}},
        {"functionkey 1", {kControlKind, 0, 0, VK_F1}},
        {"functionkey 3", {kControlKind, 0, 0, VK_F1 + 2}},
        {"functionkey 15", {kControlKind, 0, 0, VK_F1 + 14}},
        {"arrowkey \"left\"", {kControlKind, 28, 0, 0}},
        {"arrowkey \"right\"", {kControlKind, 29, 0, 0}},
        {"arrowkey \"up\"", {kControlKind, 30, 0, 0}},
        {"arrowkey \"down\"", {kControlKind, 31, 0, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        // The whole list is compared for each row, so keys left from the row before would make it
        // fail.
        Record() = {};
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(Record().keys, Keys{row.key});
    }
}

TEST_F(InputCard, FunctionAndArrowKeysOutsideTheirRangesAreErrors) {
    // The function keys run from 1 to 15, so 0 and 16 are the nearest refused values, while text
    // that is no number fails earlier with error 9. Arrow names must match in case and in full,
    // which is why "Left" and "leftward" are refused.
    const Row rows[] = {
        {"functionkey 16", "error 68"},    {"functionkey 0", "error 68"},         {"functionkey \"x\"", "error 9"},
        {"arrowkey \"Left\"", "error 75"}, {"arrowkey \"leftward\"", "error 75"}, {"arrowkey 1", "error 75"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    EXPECT_TRUE(Record().keys.empty());
}

TEST_F(InputCard, ClicksCloseInTimeAndPlaceCountAsOneMultipleClick) {
    // Far from any earlier synthetic click first, so that 10,10 starts afresh.
    EXPECT_EQ(Run("click at 300,300\rclick at 10,10\rclick at 10,10\rclick at 13,7\rclick at 17,10"), "");
    // Stops the test if a click is missing, because the checks below index the list up to 4.
    ASSERT_EQ(Record().mouseDowns.size(), 5u);
    // {v, h, modifiers, click count}
    EXPECT_EQ(Record().mouseDowns[1], (std::vector<int>{10, 10, 0, 1}));
    EXPECT_EQ(Record().mouseDowns[2], (std::vector<int>{10, 10, 0, 2}));
    // The point 13,7 is 3 away from 10,10 both across and down, which still continues the series,
    // so the count goes to 3.
    EXPECT_EQ(Record().mouseDowns[3], (std::vector<int>{7, 13, 0, 3}));
    // The point 17,10 is 4 across from the last click and 7 from the first, which is too far, so
    // the count starts again at 1.
    EXPECT_EQ(Record().mouseDowns[4], (std::vector<int>{10, 17, 0, 1}));
    EXPECT_EQ(Record().mouseUps, 5);
    // The event code keeps its own memory of the last click, and it must agree with the count the
    // card was sent.
    EXPECT_EQ(input_card::Record().mouseDowns[4][3], LastClick().clickCount);
}

TEST_F(InputCard, AClickAtFifteenTenAfterTwoAtTenTenCountsOne) {
    // Starts at another far point, for the same reason as the test above. The last click is 5
    // across from the pair at 10,10, so it does not become a third.
    EXPECT_EQ(Run("click at 400,400\rclick at 10,10\rclick at 10,10\rclick at 15,10 with shiftkey"), "");
    ASSERT_EQ(Record().mouseDowns.size(), 4u);
    EXPECT_EQ(Record().mouseDowns[1][3], 1);
    EXPECT_EQ(Record().mouseDowns[2][3], 2);
    EXPECT_EQ(Record().mouseDowns[3], (std::vector<int>{10, 15, kModifierShift, 1}));
}

TEST_F(InputCard, ClickNeedsAtAndAPoint) {
    // The three errors mark how far the command got: 31 for the missing "at", 66 for text that is
    // no point, and 30 for an unknown modifier. None of them may leave a press behind.
    const Row rows[] = {
        {"click 10,10", "error 31"}, {"click at \"x\"", "error 66"}, {"click at 1,2 with ctrl", "error 30"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    EXPECT_TRUE(Record().mouseDowns.empty());
}

TEST_F(InputCard, DragPressesAtTheStartAndReleasesAtTheEnd) {
    // Returning the result shows that a completed drag leaves it empty.
    EXPECT_EQ(Run("drag from 10,20 to 100,200 with shiftkey\rreturn the result"), "");
    ASSERT_EQ(Record().mouseDowns.size(), 1u);
    EXPECT_EQ(Record().mouseDowns[0], (std::vector<int>{20, 10, kModifierShift, 1}));
    ASSERT_EQ(Record().mouseStillDowns.size(), 1u);
    // One "still down" is sent, and it carries the start point, not the end. The end point appears
    // in the release alone, and shift goes with all three messages.
    EXPECT_EQ(Record().mouseStillDowns[0], (std::vector<int>{20, 10, kModifierShift}));
    ASSERT_EQ(Record().mouseUpPoints.size(), 1u);
    EXPECT_EQ(Record().mouseUpPoints[0], (std::vector<int>{200, 100, kModifierShift}));
    // A missing "from" gives error 32, a missing "to" error 15 and an unknown modifier error 30.
    const Row rows[] = {{"drag 1,2 to 3,4", "error 32"}, {"drag from 1,2 3,4", "error 15"},
                        {"drag from 1,2 to 3,4 with ctrl", "error 30"}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    // The record was not cleared after the first drag, so the count stays at that drag's single
    // press.
    EXPECT_EQ(Record().mouseDowns.size(), 1u) << "a refused drag sends nothing";
}

TEST_F(InputCard, RemoteKeyTellsTheCardBothNumbers) {
    // The second argument is an expression, and the card gets its value, 4 + 5 = 9.
    EXPECT_EQ(Run("remotekey 3, 4 + 5"), "");
    EXPECT_EQ(Record().remoteKeys, (std::vector<std::vector<int>>{{3, 9}}));
}

TEST_F(InputCard, SelectMakesAnEditablePartSelectedAndSelectsItsChunk) {
    // {button, chunks in the list, position: 0 whole, 1 after, 2 before}
    const struct {
        const char* body;
        std::vector<int> selection;
    } rows[] = {
        {"select text of card button 2", {2, 0, 0}},
        {"select text in card button 1", {1, 0, 0}},
        {"select before text of card button 3", {3, 0, 2}},
        {"select line 2 of card button 1", {1, 1, 0}},
        {"select after char 3 of word 2 of card button 2", {2, 2, 1}},
        {"put \"word 1 of card button 3\" into x\rselect x", {3, 1, 0}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        Record() = {};
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(Record().selectedParts, std::vector<int>{row.selection[0]});
        EXPECT_EQ(Record().chunkSelections, std::vector<std::vector<int>>{row.selection});
        EXPECT_EQ(Record().selectionChanges, 1);
    }
}

TEST_F(InputCard, SelectLeavesAFieldOfAnotherCardAloneAndRefusesWhatTakesNoSelection) {
    // From here the parent lookup answers the other card for button 2. Selecting its text then
    // ends without an error but sends nothing, neither the part nor the chunk.
    input_card::gOtherCardButton = 2;
    EXPECT_EQ(Run("select text of card button 2"), "");
    EXPECT_TRUE(Record().chunkSelections.empty());
    EXPECT_TRUE(Record().selectedParts.empty());
    // Error 73 comes from the picture's lack of text, 46 from the missing "of" or "in", 35 from
    // something that is no existing object, and 12 from words left over after a complete command.
    const Row rows[] = {
        {"select text of card picture 1", "error 73"}, {"select text card button 1", "error 46"},
        {"select text of card button 9", "error 35"},  {"select 3", "error 35"},
        {"select card button 1 now", "error 12"},      {"select empty now", "error 12"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    EXPECT_TRUE(Record().chunkSelections.empty());
}

TEST_F(InputCard, SelectEmptyClearsTheCardsSelectionAndSelectingAnObjectDoesNothing) {
    EXPECT_EQ(Run("select empty"), "");
    // The card is still sent a message here, with a part that is no button, hence the single 0.
    // Selecting a whole button, further down, sends it nothing.
    EXPECT_EQ(Record().selectedParts, std::vector<int>{0});
    Record() = {};
    EXPECT_EQ(Run("select card button 1"), "");
    EXPECT_TRUE(Record().selectedParts.empty());
    EXPECT_TRUE(Record().chunkSelections.empty());
}

TEST_F(InputCard, ScrollInNoTimeGoesFromTheStartToTheEndAtOnce) {
    // With no duration there are exactly two sets, the start and the end, whatever the unit or
    // easing. In the last row the distance is 4294967294, more than 32 bits hold as a signed
    // number, and the end must still come out exact.
    const struct {
        const char* body;
        std::vector<int> positions;
    } rows[] = {
        // The start is the current position (5) unless given.
        {"scroll card button 1 to 100 in 0 ticks", {5, 100}},
        {"scroll card button 1 from 20 to 100 for 0 secs", {20, 100}},
        // The end is the start plus the text height (40) unless given.
        {"scroll card button 1 horizontally from 7 in 0 msecs decelerate", {7, 47}},
        {"scroll card button 1 vertically in 0", {5, 45}},
        {"scroll card button 1 to -2147483647 in 0 second natural", {5, -2147483647}},
        {"scroll card button 1 from -2147483647 to 2147483647 for 0 seconds accelerate", {-2147483647, 2147483647}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        Record() = {};
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(Record().scrollPositions, row.positions);
    }
}

// Each position set takes 50 ms, 3 ticks, of the virtual clock: a scroll
// of 12 ticks sets its position at a quarter, a half and three quarters of
// the way in time, eased, and at the end.
TEST_F(InputCard, ScrollSetsThePositionOfEachMomentUntilTheDurationHasPassed) {
    // The expected positions depend on the clock moving by the handler's steps alone; with a real
    // clock they would vary from run to run.
    ASSERT_TRUE(ClockIsVirtual());
    input_card::gScrollStepMs = 50;
    // The distance of 120 is multiplied by the eased fraction and cut to a whole number.
    // Accelerating at a quarter gives 0.0625 * 120 = 7.5, so 7; at three quarters, 0.5625 * 120 =
    // 67.5, so 67. Decelerating from 120 to 0 at a quarter gives 0.4375 * -120 = -52.5, so 120 -
    // 52 = 68.
    const struct {
        const char* body;
        std::vector<int> positions;
    } rows[] = {
        {"scroll card button 1 from 0 to 120 in 12 ticks", {0, 30, 60, 90, 120}},
        {"scroll card button 1 from 0 to 120 in 200 msecs accelerate", {0, 7, 30, 67, 120}},
        // Truncated toward zero: -52.5 of the way is -52.
        {"scroll card button 1 from 120 to 0 in 12 decelerate", {120, 68, 30, 8, 0}},
        {"scroll card button 1 from 0 to 120 in 12 natural", {0, 15, 60, 105, 120}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.body);
        Record() = {};
        EXPECT_EQ(Run(row.body), "");
        EXPECT_EQ(Record().scrollPositions, row.positions);
    }
}

TEST_F(InputCard, ScrollNeedsAnObjectThatScrollsAndADuration) {
    // The picture exists but cannot scroll (110), button 9 does not exist (35), and the last row
    // lacks the "in" or "for" before its duration (46).
    const Row rows[] = {
        {"scroll card picture 1 to 100 in 0 ticks", "error 110"},
        {"scroll card button 9 to 100 in 0 ticks", "error 35"},
        {"scroll card button 1 to 100 0 ticks", "error 46"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
    EXPECT_TRUE(Record().scrollPositions.empty());
}

// Needs no card, so it is a plain test. The rows fit r * r for accelerate, 1 - (1 - r) * (1 - r)
// for decelerate, and for natural a join of the two at the half: 2 * 0.25 * 0.25 = 0.125, and its
// mirror 1 - 0.125 = 0.875.
TEST(ScrollEasing, EachEasingBendsTheFractionOfTheDurationGone) {
    const struct {
        int16_t easing;
        double r;
        double eased;
    } rows[] = {
        {kScrollLinear, 0.25, 0.25},    {kScrollAccelerate, 0.5, 0.25}, {kScrollAccelerate, 0.1, 0.01},
        {kScrollDecelerate, 0.5, 0.75}, {kScrollDecelerate, 0.1, 0.19}, {kScrollNatural, 0.25, 0.125},
        {kScrollNatural, 0.5, 0.5},     {kScrollNatural, 0.75, 0.875},  {kScrollNatural, 0.0, 0.0},
        {kScrollAccelerate, 1.0, 1.0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.easing) + " at " + std::to_string(row.r));
        // Compares with a tolerance of a few units in the last place, because values such as 0.1 *
        // 0.1 are not exactly 0.01 in binary.
        EXPECT_DOUBLE_EQ(EaseScrollFraction(row.easing, row.r), row.eased);
    }
}

// Without a card window no menu can show: the choice is 0, put into "it".
TEST_F(InputCard, PopupMenuPutsTheChoiceIntoItAndNeedsAtAndAPoint) {
    // Putting 9 into "it" first proves that the 0 was written by the command and not left from
    // before. The second row shows that items may also be split by return, that "with" may be left
    // out, and that the point may be text.
    const Row rows[] = {
        {"put 9 into it\rpopupmenu \"A;B;C\" at 10,10 with 2\rreturn it", "0"},
        {"put 9 into it\rpopupmenu \"A\" & return & \"B\" at \"3,4\"\rreturn it", "0"},
        {"popupmenu \"A;B\" 10,10", "error 31"},
        {"popupmenu \"A;B\" at \"x\"", "error 66"},
        {"popupmenu \"A;B\" at 1,1 with \"x\"", "error 9"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.body);
        EXPECT_EQ(Run(row.body), row.printed);
    }
}
