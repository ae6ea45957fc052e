// tests/text/key_editing_test.cpp: typing, Backspace and Delete by whole
// characters, the caret keys with Shift, replacing text within the limit.
#include <gtest/gtest.h>

#include "tests/text/text_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

using Range = std::pair<uint16_t, uint16_t>;

// Offsets in these tests count bytes, so a double-byte character takes up two of them.
class KeyEditing : public TextPort {
protected:
    std::pair<uint16_t, uint16_t> Selected(Handle record) {
        return {EditFields(record)->selectionStart, EditFields(record)->selectionEnd};
    }
    // Calls the caret routine directly, without going through EditTypeKey.
    void Move(Handle record, uint8_t key, bool shift) { EditMoveCaret(key, shift ? kShiftModifier : 0, record); }
};

}  // namespace

TEST_F(KeyEditing, BackspaceAndDeleteRemoveWholeCharacters) {
    struct Row {
        const char* name;
        std::string text;
        uint16_t caret;
        uint8_t key;
        std::string after;
        uint16_t caretAfter;
    };
    // 82 A0 is one Shift-JIS character. The literal is split before "b" because the hex escape
    // would otherwise take the b as another digit. In the first row the caret at 3 is behind that
    // character, so Backspace removes bytes 1 and 2 and leaves the caret at 1.
    const Row rows[] = {
        {"backspace after a double-byte character", "a\x82\xa0" "b", 3, kKeyBackspace, "ab", 1},
        {"backspace after a letter", "abc", 2, kKeyBackspace, "ac", 1},
        {"backspace at the start", "abc", 0, kKeyBackspace, "abc", 0},
        {"delete before a double-byte character", "a\x82\xa0" "b", 1, kKeyDelete, "ab", 1},
        {"delete at the end", "abc", 3, kKeyDelete, "abc", 3},
        {"delete before the last byte", "abc", 2, kKeyDelete, "ab", 2},
        {"typing a letter", "ac", 1, 'b', "abc", 2},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Handle record = Plain(row.text, 20);
        engine::EditSetSelection(row.caret, row.caret, record);
        engine::EditTypeKey(row.key, record);
        EXPECT_EQ(Bytes(EditTextHandle(record)), row.after);
        EXPECT_EQ(Selected(record), (Range{row.caretAfter, row.caretAfter}));
        // The record keeps its own text length, which must stay in step with the bytes in the text
        // handle.
        EXPECT_EQ(EditFields(record)->textLength, row.after.size());
    }
    // A selection is replaced by a typed letter, and removed by Backspace.
    Handle record = Plain("abcdef", 20);
    // The range is half open: 1 to 4 covers "bcd", so typing X gives "aXef". Removing 0 to 2 then
    // leaves "ef".
    engine::EditSetSelection(1, 4, record);
    engine::EditTypeKey('X', record);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "aXef");
    engine::EditSetSelection(0, 2, record);
    engine::EditTypeKey(kKeyBackspace, record);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "ef");
}

TEST_F(KeyEditing, ShiftArrowsExtendAndComeBack) {
    // Character boundaries are at 0, 1, 2, 4, 5 and 6; offset 3 lies inside the double-byte
    // character and must never be a selection end.
    Handle record = Plain("ab\x82\xa0" "cd", 20);
    engine::EditSetSelection(2, 2, record);
    Move(record, kKeyRight, true);
    EXPECT_EQ(Selected(record), (Range{2, 4}));
    Move(record, kKeyRight, true);
    EXPECT_EQ(Selected(record), (Range{2, 5}));
    // Two steps back undo the two extensions, from 5 to 4 and then to 2, and the selection is
    // empty again at its anchor.
    Move(record, kKeyLeft, true);
    Move(record, kKeyLeft, true);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
    // Past the anchor the other end moves.
    Move(record, kKeyLeft, true);
    EXPECT_EQ(Selected(record), (Range{1, 2}));
    Move(record, kKeyRight, true);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
    // Without Shift a selection collapses to the end the key points to,
    // and the caret moves on from there.
    engine::EditSetSelection(1, 5, record);
    // The selection 1 to 5 collapses to 1 and the caret then steps to 0. The right key does the
    // same from the other end, from 5 to 6.
    Move(record, kKeyLeft, false);
    EXPECT_EQ(Selected(record), (Range{0, 0}));
    engine::EditSetSelection(1, 5, record);
    Move(record, kKeyRight, false);
    EXPECT_EQ(Selected(record), (Range{6, 6}));
    Move(record, kKeyLeft, false);
    Move(record, kKeyLeft, false);
    EXPECT_EQ(Selected(record), (Range{4, 4}));
    // One step from 4 lands on 2, across both bytes of the character.
    Move(record, kKeyLeft, false);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
}

TEST_F(KeyEditing, UpOnTheFirstLineGoesToTheStartAndDownOnTheLastToTheEnd) {
    // The lines start at 0, 4 and 9, and the text ends at 11.
    Handle record = Plain("abc\rdefg\rhi", 20);
    engine::EditSetSelection(2, 2, record);
    Move(record, kKeyUp, false);
    EXPECT_EQ(Selected(record), (Range{0, 0}));
    engine::EditSetSelection(6, 6, record);
    // Offset 6 is two characters into the second line, so Up lands two into the first, at 2, and
    // Down returns to 6.
    Move(record, kKeyUp, false);
    EXPECT_EQ(Selected(record), (Range{2, 2}));
    Move(record, kKeyDown, false);
    EXPECT_EQ(Selected(record), (Range{6, 6}));
    // Two characters into "hi" is 11, already the end of the text, so the next Down changes
    // nothing.
    Move(record, kKeyDown, false);
    EXPECT_EQ(Selected(record), (Range{11, 11}));
    Move(record, kKeyDown, false);
    EXPECT_EQ(Selected(record), (Range{11, 11}));
}

TEST_F(KeyEditing, ReplacingStopsSilentlyAt32767Bytes) {
    Handle record = Plain(std::string(32700, 'a'), 20);
    // Replacing these 10 bytes leaves 32690, which gives room for 32767 - 32690 = 77 of the 100
    // pasted bytes. The caret ends at 100 + 77 = 177.
    engine::EditSetSelection(100, 110, record);
    const std::string paste(100, 'b');
    SetHandleBytes(paste.data(), TextScrapHandle(), 100);
    // The scrap's length is kept apart from its handle, so both are set before pasting.
    SetTextScrapLength(100);
    EditPasteScrapText(record);
    const std::string after = Bytes(EditTextHandle(record));
    EXPECT_EQ(after.size(), 32767u);
    EXPECT_EQ(after.substr(100, 77), std::string(77, 'b'));
    EXPECT_EQ(after[177], 'a');
    EXPECT_EQ(Selected(record), (Range{177, 177}));
    // A full text takes no more typing.
    engine::EditTypeKey('c', record);
    EXPECT_EQ(Bytes(EditTextHandle(record)).size(), 32767u);
}

TEST_F(KeyEditing, InsertingKeepsTheSelectedTextAndTheLayoutFollows) {
    Handle record = Plain("abc def", 6);
    // The list holds each line's start and, last, the text length: two lines here, "abc " and
    // "def".
    EXPECT_EQ(Starts(record), (std::vector<uint16_t>{0, 4, 7}));
    engine::EditSetSelection(4, 7, record);
    // Insertion goes in front of the selected "def" instead of replacing it, and leaves an empty
    // selection behind the new bytes, at 4 + 3 = 7.
    EditInsertText(reinterpret_cast<const uint8_t*>("xy "), 3, record);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "abc xy def");
    EXPECT_EQ(Selected(record), (Range{7, 7}));
    const std::vector<uint16_t> incremental = Starts(record);
    // Throws the line starts away, so the next query lays out everything again and must agree with
    // the incremental result.
    EditInvalidateLines(record);
    EXPECT_EQ(Starts(record), incremental);
}

TEST_F(KeyEditing, DeletingAtARunStartKeepsItsStyleForTheNextTyping) {
    Handle record = Styled("abcd", 20);
    EditFields(record)->selectionStart = 2;
    EditFields(record)->selectionEnd = 4;
    TextStyleSpec bold{};
    bold.face = kFaceBold;
    // Splits the text into two runs, plain from 0 and bold from 2.
    engine::EditSetSelectionStyle(kStyleModeFace | kStyleAddFace, &bold, 0, record);
    engine::EditSetSelection(2, 4, record);
    // This empties the bold run, yet the x typed at 2 is bold: the style of the deleted text waits
    // for the next typing.
    engine::EditTypeKey(kKeyBackspace, record);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "ab");
    engine::EditTypeKey('x', record);
    EXPECT_EQ(RunFaces(record), (std::vector<std::pair<uint16_t, uint8_t>>{{0, 0}, {2, kFaceBold}}));
    EXPECT_TRUE(RunsAreSound(record));
    // Inside a run the pending style is dropped: typing continues the style before.
    engine::EditSetSelection(1, 2, record);
    engine::EditTypeKey(kKeyBackspace, record);
    engine::EditTypeKey('y', record);
    EXPECT_EQ(Bytes(EditTextHandle(record)), "ayx");
    EXPECT_EQ(RunFaces(record), (std::vector<std::pair<uint16_t, uint8_t>>{{0, 0}, {2, kFaceBold}}));
}
