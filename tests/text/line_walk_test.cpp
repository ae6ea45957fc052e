// tests/text/line_walk_test.cpp: line breaks, widths, positions, hits and
// drawing of the one line walk, in a fixed-width face.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Lays small records out in a face whose cells are all charWidth wide, so that breaks, positions
// and hits can be worked out in columns. Tests build a record with Plain or Styled, change its
// fields or styles, and then read the line starts through Starts or call EditWalkLine through
// Walk. A test that changes the wrap or the destination invalidates the lines before reading them.
// The drawing tests enter the port themselves, set the pen and look at the bitmap.
class LineWalk : public TextPort {
protected:
    // The target is a text offset for kWalkPosition, a horizontal distance for kWalkHit, and 0
    // where a width or a drawing is wanted. The line count is asked for its effect alone, since a
    // test may have just invalidated the lines and the walk takes a line index. Drawing tests call
    // this inside their own EnterEditPort, so the pairs nest, each with its own state.
    int16_t Walk(Handle record, int16_t mode, int16_t target, int16_t line) {
        EditPortState state{};
        EnterEditPort(&state, false, record);
        EditLineCount(record);
        const int16_t answer = EditWalkLine(mode, target, line, record);
        LeaveEditPort(&state);
        return answer;
    }
    // Bold on [start, end) of a styled record.
    void Embolden(Handle record, uint16_t start, uint16_t end, uint8_t face = kFaceBold) {
        EditRecord* r = EditFields(record);
        r->selectionStart = start;
        r->selectionEnd = end;
        TextStyleSpec styleSpec{};
        styleSpec.face = face;
        engine::EditSetSelectionStyle(kStyleModeFace | kStyleAddFace, &styleSpec, 0, record);
    }
};

}  // namespace

// Every expectation given in columns rests on this: one cell for a single byte, half-width
// katakana included, and two for a double-byte pair.
TEST_F(LineWalk, TheTestFaceHasFixedWidths) {
    auto width = [](const char* text) {
        return TextRunWidth(reinterpret_cast<const uint8_t*>(text), 0, static_cast<int16_t>(strlen(text)));
    };
    EXPECT_GT(charWidth, 2);
    EXPECT_EQ(width("iiii"), 4 * charWidth);
    EXPECT_EQ(width(" "), charWidth);
    EXPECT_EQ(width("*"), charWidth);
    EXPECT_EQ(width("\xb1"), charWidth);
    EXPECT_EQ(width("\x82\xa0"), 2 * charWidth);
}

TEST_F(LineWalk, BreaksLinesAtWordEndsAndWhereNothingMoreFits) {
    struct Row {
        const char* name;
        std::string text;
        int16_t columns;
        // Where each line begins, closed by the text's length: "abc def" in 6 columns gives 0,
        // then 4 because "def" would need a seventh column, then 7.
        std::vector<uint16_t> starts;
    };
    // The widths put something right at the edge. In 4 columns, "a" and one double-byte character
    // take 3 and the next would need 5, so the line ends at offset 3; the two characters left fill
    // 4 columns exactly and end at 7.
    const Row rows[] = {
        {"a word longer than the line breaks where it stops fitting", "abcdefghij", 4, {0, 4, 8, 10}},
        {"the space at a break stays on the first line", "abc def", 6, {0, 4, 7}},
        {"spaces at a break all stay on the line they end", "abc   def", 4, {0, 6, 9}},
        {"a return ends its line", "ab\rcd\r", 10, {0, 3, 6}},
        {"a tab reaching the edge starts the next line", "ab\tcd", 5, {0, 2, 3, 5}},
        {"a tab within the line stays", "ab\tcd", 8, {0, 5}},
        {"double-byte characters break between any two", "\x82\xa0\x82\xa2\x82\xa4\x82\xa6\x82\xa8", 5,
         {0, 4, 8, 10}},
        {"no double-byte character is split at an odd width", "a\x82\xa0\x82\xa2\x82\xa4", 4, {0, 3, 7}},
        {"a katakana run breaks anywhere", "\xb1\xb2\xb3\xb4\xb5\xb6\xb7", 5, {0, 5, 7}},
        {"katakana after letters starts a break", "ab\xb1\xb2\xb3\xb4", 3, {0, 3, 6}},
        {"a line may break after a hyphen", "ab-cdef", 5, {0, 3, 7}},
        {"a line may break after a full stop", "ab.cdef", 5, {0, 3, 7}},
        {"a line holds at least one character", "\x82\xa0" "b", 1, {0, 2, 3}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Plain(row.text, row.columns);
        EXPECT_EQ(Starts(record), row.starts);
    }
}

TEST_F(LineWalk, WithoutWrapALineHoldsItsWholeParagraph) {
    Handle record = Plain("abc def ghi\rjk", 3);
    EditFields(record)->noWrap = kEditNoWrap;
    EditInvalidateLines(record);
    EXPECT_EQ(Starts(record), (std::vector<uint16_t>{0, 12, 14}));
}

TEST_F(LineWalk, AStyleChangeInsideAWordDoesNotBreakTheWord) {
    Handle record = Styled("ab cdef", 5);
    // The run boundary falls at 5, inside "cdef", which does not fit after "ab ". The break still
    // goes back to the word's start at 3.
    Embolden(record, 3, 5);
    EditInvalidateLines(record);
    EXPECT_EQ(Starts(record), (std::vector<uint16_t>{0, 3, 7}));
}

TEST_F(LineWalk, TheDrawnWidthLeavesOutTrailingSpacesAndTheReturn) {
    Handle record = Plain("abc def\rgh", 6);
    EXPECT_EQ(Starts(record), (std::vector<uint16_t>{0, 4, 8, 10}));
    EXPECT_EQ(Walk(record, kWalkWidth, 0, 0), 3 * charWidth);
    EXPECT_EQ(Walk(record, kWalkWidth, 0, 1), 3 * charWidth);
    EXPECT_EQ(Walk(record, kWalkPosition, 10, 2), 2 * charWidth);
}

TEST_F(LineWalk, RightAndCentredLinesPlaceTheirTextByTheSlack) {
    struct Row {
        int16_t alignment;
        std::string text;
        int16_t width;  // of the destination, past its left edge's unit
        int16_t indent;
    };
    const int16_t w = charWidth;
    // The slack is the width less the drawn text, without trailing spaces: "ab  " in 10 columns
    // leaves 8, not 6. Centring halves it and rounds down, so 7 units give an indent of 3. An
    // alignment of 7 is treated as left.
    const Row rows[] = {
        {kTextAlignRight, "abc", static_cast<int16_t>(10 * w), static_cast<int16_t>(7 * w)},
        {kTextAlignRight, "ab  ", static_cast<int16_t>(10 * w), static_cast<int16_t>(8 * w)},
        {kTextAlignCentre, "abcd", static_cast<int16_t>(10 * w), static_cast<int16_t>(3 * w)},
        {kTextAlignCentre, "abcd", static_cast<int16_t>(4 * w + 7), 3},
        {kTextAlignLeft, "abc", static_cast<int16_t>(10 * w), 0},
        {7, "abc", static_cast<int16_t>(10 * w), 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.alignment << " " << row.text << " " << row.width);
        Handle record = Plain(row.text, 1);
        // The destination's left edge is at 1, so its right edge is one more than the width. This
        // replaces the one column the record was made with.
        EditFields(record)->destinationRect.right = static_cast<int16_t>(row.width + 1);
        EditInvalidateLines(record);
        EditSetAlignment(row.alignment, record);
        EXPECT_EQ(Walk(record, kWalkPosition, 0, 0), row.indent);
        EXPECT_EQ(Walk(record, kWalkPosition, 2, 0), row.indent + 2 * w);
        // A hit at the indent finds the first character.
        EXPECT_EQ(Walk(record, kWalkHit, static_cast<int16_t>(row.indent + 1), 0), 0);
    }
}

TEST_F(LineWalk, AJustifiedParagraphStretchesAllButItsLastLine) {
    const int16_t w = charWidth;
    Handle record = Styled("ab cd ef gh ij kl", 10);
    EditSetAlignment(kTextAlignJustified, record);
    // A colour change at 3 cuts the first line into two segments.
    EditRecord* r = EditFields(record);
    // Colour splits the run without changing a width. The range runs from 3 to the text's end, so
    // "ab " is a segment of its own.
    r->selectionStart = 3;
    r->selectionEnd = 17;
    TextStyleSpec red{kTestFont, 0, 0, kTestSize, {0xFF00, 0, 0}};
    engine::EditSetSelectionStyle(kStyleModeColor, &red, 0, record);
    EditInvalidateLines(record);
    ASSERT_EQ(Starts(record), (std::vector<uint16_t>{0, 9, 17}));
    // 12 units of slack over two spaces: 6 more for each.
    // 2w of slack over two spaces: each space w wider, in either segment.
    EXPECT_EQ(Walk(record, kWalkPosition, 3, 0), 4 * w);
    // "ab cd " is six columns plus w for each of its two spaces, so offset 6 sits at 8w. The space
    // at 8 ends the line and gets no share of the slack.
    EXPECT_EQ(Walk(record, kWalkPosition, 6, 0), 8 * w);
    EXPECT_EQ(Walk(record, kWalkPosition, 8, 0), 10 * w);
    // The last line is left as it is.
    EXPECT_EQ(Walk(record, kWalkPosition, 17, 1), 8 * w);
    EXPECT_EQ(Walk(record, kWalkHit, static_cast<int16_t>(9 * w + 1), 0), 7);
}

TEST_F(LineWalk, AJustifiedLineStretchesOnlyAfterItsLastTab) {
    const int16_t w = charWidth;
    // Tab stop 36; after it "b c" of 3 characters in a line 10 wide.
    Handle record = Plain("a\tb c dd", 10);
    EditSetAlignment(kTextAlignJustified, record);
    ASSERT_EQ(Starts(record), (std::vector<uint16_t>{0, 6, 8}));
    // The tab stop does not move. The one space after it takes all the slack, 10w - 36 - 3w, which
    // brings the end of "c" to the right edge.
    EXPECT_EQ(Walk(record, kWalkPosition, 2, 0), 36);
    EXPECT_EQ(Walk(record, kWalkPosition, 5, 0), 10 * w);
    EXPECT_EQ(Walk(record, kWalkPosition, 4, 0), 10 * w - w);
}

TEST_F(LineWalk, ALineWithoutSpacesIsNotStretched) {
    Handle record = Plain("abcd\re", 10);
    EditSetAlignment(kTextAlignJustified, record);
    EXPECT_EQ(Walk(record, kWalkPosition, 4, 0), 4 * charWidth);
}

TEST_F(LineWalk, HitsAnswerTheOffsetAndTheSideOfItsCharacter) {
    const int16_t w = charWidth;
    // The literal is split because "d" is a hex digit and would be read into \xa0. The cells are
    // a, b and c up to 3w, the double-byte character up to 5w, "d" up to 6w, the tab up to 72,
    // then "x".
    Handle record = Plain("abc\x82\xa0" "d\tx", 20);
    struct Row {
        int16_t h;
        int16_t offset;
        // 0 for the left half, 1 for the right, and -1 past the last character: 200 lies beyond
        // "x" and answers the text's length, 8.
        int8_t side;
    };
    const Row rows[] = {
        {static_cast<int16_t>(w / 2 - 1), 0, 0},
        {static_cast<int16_t>(w / 2 + 1), 0, 1},
        {static_cast<int16_t>(w + 1), 1, 0},
        // The right half of a double-byte character answers its trail
        // byte, nearer its right side.
        {static_cast<int16_t>(3 * w + 1), 3, 0},
        {static_cast<int16_t>(4 * w + 2), 4, 1},
        {static_cast<int16_t>(6 * w + 1), 6, 0},
        {static_cast<int16_t>(6 * w - 1), 5, 1},
        {static_cast<int16_t>(6 * w + 2), 6, 0},
        {static_cast<int16_t>(6 * w + 2 + (72 - 6 * w) / 2 + 1), 6, 1},
        {200, 8, -1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.h);
        EXPECT_EQ(Walk(record, kWalkHit, row.h, 0), row.offset);
        EXPECT_EQ(EditFields(record)->hitSide, row.side);
    }
}

TEST_F(LineWalk, APasswordRunShowsAStarPerByteWithBoldAndNothingWithout) {
    Handle shown = Styled("abc", 20);
    Embolden(shown, 0, 3, kFacePassword | kFaceBold);
    // The stars are measured in the port's current face, so bold is set for them alone and put
    // back before the walk.
    SetPortFontFace(0, kFaceBold);
    const int16_t boldStars = TextRunWidth(reinterpret_cast<const uint8_t*>("***"), 0, 3);
    SetPortFontFace(0, 0);
    EXPECT_EQ(Walk(shown, kWalkWidth, 0, 0), boldStars);

    Handle hidden = Styled("abc", 20);
    Embolden(hidden, 0, 3, kFacePassword);
    EXPECT_EQ(Walk(hidden, kWalkWidth, 0, 0), 0);
    // The text has no width, so a point 10 units in is past all of it and answers the end, 3.
    EXPECT_EQ(Walk(hidden, kWalkHit, 10, 0), 3);

    // Drawn: stars in the shown record, nothing in the hidden one.
    for (Handle record : {shown, hidden}) {
        CoordRect all = bitsRect;
        RectErase(&all);
        EditPortState state{};
        EnterEditPort(&state, true, record);
        MovePenTo(PackPoint(1, EditLineAscent(0, record)));
        Walk(record, kWalkDraw, 0, 0);
        LeaveEditPort(&state);
        const std::string picture = Picture(40, lineHeight);
        EXPECT_EQ(picture.find('#') != std::string::npos, record == shown);
    }
}

TEST_F(LineWalk, DrawingPutsTheTextAtThePenBaselineAndLeavesTrailingSpaces) {
    Handle record = Plain("ab   ", 20);
    Handle same = Plain("ab", 20);
    std::string pictures[2];
    for (int i = 0; i < 2; ++i) {
        CoordRect all = bitsRect;
        RectErase(&all);
        Handle which = i == 0 ? record : same;
        EditPortState state{};
        EnterEditPort(&state, true, which);
        MovePenTo(PackPoint(1, EditLineAscent(0, which)));
        Walk(which, kWalkDraw, 0, 0);
        CoordPoint pen{};
        GetPenLocation(&pen);
        // The pen started at 1 and moves over "ab" only; the three trailing spaces do not advance
        // it.
        EXPECT_EQ(pen.h, 1 + 2 * charWidth);
        LeaveEditPort(&state);
        pictures[i] = Picture(40, lineHeight);
    }
    EXPECT_NE(pictures[0].find('#'), std::string::npos);
    EXPECT_EQ(pictures[0], pictures[1]);
}
