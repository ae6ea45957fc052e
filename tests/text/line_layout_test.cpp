// tests/text/line_layout_test.cpp: lazy and incremental layout, its line
// limit, and the line, height and scroll queries.
#include <gtest/gtest.h>

#include <cstring>

#include "core/sjis/sjis_text.h"
#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

class LineLayout : public TextPort {
protected:
    // Replaces [start, end) by the bytes and lays out incrementally.
    void Replace(Handle record, uint16_t start, uint16_t end, const std::string& bytes) {
        // Layout is lazy, so asking for the count makes sure line starts for the old text exist;
        // the incremental pass works from them.
        EditLineCount(record);
        std::string text = Bytes(EditTextHandle(record));
        text.replace(start, end - start, bytes);
        // The new bytes go in first, then the runs and then the lines. Layout measures the new
        // text, and for a styled record it depends on the runs, while start and end still describe
        // the old text.
        SetHandleBytes(text.data(), EditTextHandle(record), static_cast<int32_t>(text.size()));
        EditPortState state{};
        // Layout needs the record's port in place for measuring; each entry is paired with the
        // LeaveEditPort below.
        EnterEditPort(&state, false, record);
        EditReplaceTextRuns(start, end, static_cast<uint16_t>(bytes.size()), nullptr, record);
        EditRecalcLines(start, end, static_cast<uint16_t>(bytes.size()), false, record);
        LeaveEditPort(&state);
    }
};

}  // namespace

TEST_F(LineLayout, AnEmptyTextHasNoLines) {
    Handle plain = Plain("", 10);
    EXPECT_EQ(EditLineCount(plain), 0);
    EXPECT_EQ(EditLineOfOffset(0, plain), 0);
    // No line is counted, yet the height is that of one line, so the height cannot be taken as
    // count times line height here.
    EXPECT_EQ(EditTextHeight(plain), lineHeight);
    Handle styled = Styled("", 10);
    EXPECT_EQ(EditLineCount(styled), 0);
    EXPECT_EQ(EditLineOfOffset(0, styled), 0);
    EXPECT_EQ(EditTextHeight(styled), 16);
    EXPECT_EQ(EditLineAscent(0, styled), 12);
    EXPECT_EQ(EditLineDescent(0, styled), 12);
}

TEST_F(LineLayout, TheOffsetAfterAFinalReturnLiesOnALineOfItsOwn) {
    for (Handle record : {Plain("ab\r", 10), Styled("ab\r", 10)}) {
        EXPECT_EQ(EditLineCount(record), 1);
        EXPECT_EQ(EditLineOfOffset(3, record), 1);
        EXPECT_EQ(EditLineOfOffset(2, record), 0);
        EXPECT_EQ(EditLineStart(1, record), 3);
        EXPECT_EQ(EditLineStart(5, record), 3);
    }
    Handle noReturn = Plain("ab\rcd", 10);
    // Without a final return the end offset stays on the last counted line.
    EXPECT_EQ(EditLineOfOffset(5, noReturn), 1);
    EXPECT_EQ(EditLineOfOffset(3, noReturn), 1);
}

TEST_F(LineLayout, TheLineAtAHeightIsClampedToTheText) {
    Handle plain = Plain("a\rb\rc", 10);
    // A height above the text gives -1, and one below it gives the line count, 3, which is one
    // past the last line.
    EXPECT_EQ(EditLineAtHeight(-1, plain), -1);
    EXPECT_EQ(EditLineAtHeight(0, plain), 0);
    EXPECT_EQ(EditLineAtHeight(static_cast<int16_t>(lineHeight * 2 + 1), plain), 2);
    EXPECT_EQ(EditLineAtHeight(1000, plain), 3);
    EditFields(plain)->lineHeight = 0;
    EXPECT_EQ(EditLineAtHeight(0, plain), 1);
    EXPECT_EQ(EditLineAtHeight(500, plain), 1);
    Handle styled = Styled("a\rb\rc", 10);
    EXPECT_EQ(EditLineAtHeight(-5, styled), -1);
    EXPECT_EQ(EditLineAtHeight(static_cast<int16_t>(lineHeight - 1), styled), 0);
    EXPECT_EQ(EditLineAtHeight(lineHeight, styled), 1);
    EXPECT_EQ(EditLineAtHeight(1000, styled), 3);
}

TEST_F(LineLayout, HeightsStopAt32767) {
    const std::string returns(3000, '\r');
    for (Handle record : {Plain(returns, 10), Styled(returns, 10)}) {
        ASSERT_EQ(EditLineCount(record), 3000);
        // Makes sure the true sum passes the 16-bit limit, without which the next checks would
        // prove nothing. It takes a line height of at least 11, as 3000 * 11 = 33000.
        ASSERT_GT(3000 * lineHeight, 32767);
        EXPECT_EQ(EditHeightOfLines(0, 3000, record), 32767);
        EXPECT_EQ(EditTextHeight(record), 32767);
        // The end line is excluded, so 10 to 12 covers two lines, and a reversed range covers
        // none.
        EXPECT_EQ(EditHeightOfLines(10, 12, record), 2 * lineHeight);
        EXPECT_EQ(EditHeightOfLines(12, 10, record), 0);
        // Past the last line, lines count with the last line's height.
        EXPECT_EQ(EditHeightOfLines(2999, 3001, record), 2 * lineHeight);
    }
}

TEST_F(LineLayout, EightThousandLinesTakeTheRestAndSplitNoCharacter) {
    std::string tail;
    for (int i = 0; i < 600; ++i) tail += "\x82\xa0";
    // 7999 returns are followed by 600 two-byte characters, 1200 bytes, for 9199 in all. The
    // characters begin at odd offsets from 7999 on.
    const std::string text = std::string(7999, '\r') + tail;
    Handle record = Plain(text, 4);
    ASSERT_EQ(EditLineCount(record), 8000);
    const std::vector<uint16_t> starts = Starts(record);
    EXPECT_EQ(starts.back(), text.size());
    const uint8_t* bytes = EditTextBytes(record);
    for (size_t i = 1; i < starts.size(); ++i) {
        SCOPED_TRACE(i);
        // Strictly rising starts mean that every line holds at least one byte.
        ASSERT_LT(starts[i - 1], starts[i]);
        // No line may start on the second byte of a character.
        EXPECT_FALSE(IsInsideDoubleByte(bytes, starts[i]));
        if (starts[i - 1] >= 7999) {
            EXPECT_LE(starts[i] - starts[i - 1], 256);
        }
    }
}

TEST_F(LineLayout, IncrementalLayoutAgreesWithAFullOne) {
    struct Row {
        const char* name;
        std::string text;
        uint16_t start;
        uint16_t end;
        std::string inserted;
    };
    // Each row replaces start to end, in offsets of the old text, by the inserted bytes. Deleting
    // 3 to 6 from "ab\rcd\ref", for instance, leaves "ab\ref".
    const Row rows[] = {
        {"typing at the end", "abc def", 7, 7, "g"},
        {"typing after a final return", "ab\r", 3, 3, "c"},
        {"a return at a line start", "ab\rcd", 3, 3, "X\r"},
        {"a word pulled back to the line before", "abc defgh ij", 0, 3, "a"},
        {"deleting a whole line", "ab\rcd\ref", 3, 6, ""},
        {"deleting the last line", "ab\rc", 3, 4, ""},
        {"deleting everything", "abc def ghi", 0, 11, ""},
        {"a long paste in the middle", "ab cd ef gh", 3, 5, "12345 6789 abcdef ghij klm"},
        {"a return joining two lines", "abc\rdef ghi jkl", 3, 4, ""},
        {"into an empty text", "", 0, 0, "abc def ghi"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Both kinds of record are tried, since a styled one also has runs to adjust and takes its
        // line heights from them.
        for (bool styled : {false, true}) {
            Handle record = styled ? Styled(row.text, 6) : Plain(row.text, 6);
            Replace(record, row.start, row.end, row.inserted);
            std::string after = row.text;
            after.replace(row.start, row.end - row.start, row.inserted);
            // A new record with the final text has no earlier layout to reuse, so its full layout
            // is the reference.
            Handle fresh = styled ? Styled(after, 6) : Plain(after, 6);
            EXPECT_EQ(Starts(record), Starts(fresh));
            EXPECT_EQ(EditTextHeight(record), EditTextHeight(fresh));
        }
    }
}

TEST_F(LineLayout, StyledLinesTakeTheTallestRunOverThem) {
    Handle record = Styled("ab cd\ref", 10);
    EditRecord* r = EditFields(record);
    // Selects only the "c", so a single large character decides the height of the whole first
    // line.
    r->selectionStart = 3;
    r->selectionEnd = 4;
    TextStyleSpec big{kTestFont, 0, 0, 24, {}};
    engine::EditSetSelectionStyle(kStyleModeSize, &big, 0, record);
    EditInvalidateLines(record);
    // Measures the large size directly in the port for the expected values, then puts the usual
    // size back before the record is queried.
    SetPortFontSize(0, 24);
    int16_t bigHeight = 0;
    int16_t bigAscent = 0;
    GetPortLineMetrics(&bigHeight, &bigAscent, nullptr);
    SetPortFontSize(0, kTestSize);
    ASSERT_EQ(EditLineCount(record), 2);
    EXPECT_EQ(EditLineHeight(0, record), bigHeight);
    EXPECT_EQ(EditLineAscent(0, record), bigAscent);
    EXPECT_EQ(EditLineDescent(0, record), 0);
    EXPECT_EQ(EditLineHeight(1, record), lineHeight);
    // A line number past the last one answers with the last line's height.
    EXPECT_EQ(EditLineHeight(9, record), lineHeight);
    EXPECT_EQ(EditTextHeight(record), bigHeight + lineHeight);
    EXPECT_EQ(EditLineAtHeight(static_cast<int16_t>(bigHeight), record), 1);
}

TEST_F(LineLayout, ScrollOffsetsAreZeroWhenEveryLineFits) {
    Handle record = Plain("a\rb\rc", 10, 5);
    // Positive, negative and unlisted request kinds all give 0, because three lines fit in a view
    // of five.
    for (int16_t kind : {0, 1, -1, 2, -2, 3, -3, 4, 9}) {
        SCOPED_TRACE(kind);
        EXPECT_EQ(EditScrollOffsetFor(kind, 2, record), 0);
    }
    EXPECT_EQ(EditMaxFirstLine(record), 0);
}

TEST_F(LineLayout, ScrollOffsetsFollowTheRequest) {
    // Ten lines seen three at a time; the view starts at line 2.
    Handle record = Plain("0\r1\r2\r3\r4\r5\r6\r7\r8\r9", 10, 3);
    EditRecord* r = EditFields(record);
    r->viewRect.bottom = static_cast<int16_t>(3 * lineHeight);
    r->destinationRect.top = static_cast<int16_t>(-2 * lineHeight);
    const int16_t h = lineHeight;
    EXPECT_EQ(EditMaxFirstLine(record), 7);
    EXPECT_EQ(EditFirstVisibleLine(record), 2);
    EXPECT_EQ(EditVisibleLineCount(record), 3);
    struct Row {
        int16_t kind;
        int16_t line;
        int16_t offset;
    };
    const Row rows[] = {
        {kEditScrollToLine, 4, static_cast<int16_t>(4 * h)},
        {kEditScrollToLine, 9, static_cast<int16_t>(7 * h)},
        {kEditScrollToLine, -3, 0},
        {kEditScrollLineDown, 0, static_cast<int16_t>(3 * h)},
        {kEditScrollLineUp, 0, h},
        {kEditScrollPageDown, 0, static_cast<int16_t>(5 * h)},
        {kEditScrollPageUp, 0, 0},
        {7, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.kind << " " << row.line);
        EXPECT_EQ(EditScrollOffsetFor(row.kind, row.line, record), row.offset);
    }
    // The selection's end on line 8 comes in at the bottom; on line 3 it is seen.
    r = EditFields(record);
    r->selectionStart = r->selectionEnd = 16;
    EXPECT_EQ(EditScrollOffsetFor(kEditScrollActiveEnd, 0, record), 6 * h);
    r = EditFields(record);
    r->selectionStart = r->selectionEnd = 6;
    EXPECT_EQ(EditScrollOffsetFor(kEditScrollActiveEnd, 0, record), 2 * h);
    r = EditFields(record);
    r->selectionStart = r->selectionEnd = 0;
    EXPECT_EQ(EditScrollOffsetFor(kEditScrollActiveEnd, 0, record), 0);
    EXPECT_EQ(EditHeightOfLineRange(3, 1, record), 3 * h);
    EXPECT_EQ(EditHeightOfLineRange(0, 99, record), 10 * h);
}
