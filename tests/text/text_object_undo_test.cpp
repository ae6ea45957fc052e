// tests/text/text_object_undo_test.cpp: undo of text views through the undo
// protocol: typing runs as one step, snapshots of styled text, and the
// clipboard commands.
#include <gtest/gtest.h>

#include "core/system/clipboard.h"
#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Makes one change to a text view by typing or by an edit command, then calls BlinkHighlight,
// which undoes the change on the first call and redoes it on the next. One step is kept at a time,
// and GetHighlightOwner tells which view it belongs to, or null when there is none. The tests
// compare text and selection after each call, and for styled views the raw bytes of the style data
// as well. The clipboard is read separately, because undo leaves it as it was.
class TextObjectUndo : public TextObjects {
protected:
    ObjectHandle MakeStyledView() {
        // The flag is class-wide, so text views made later in the same test are styled too.
        reinterpret_cast<TextViewClassRecord*>(LookUpClass(kTextViewClassCode))->wantsStyled = 1;
        ObjectHandle view = MakeView(kTextViewClassCode, 20);
        EXPECT_TRUE(IsStyledEdit(Record(view)));
        return view;
    }
    // Joins the run data and the style table into one string, so that a single comparison covers
    // both. The record must be a styled one.
    static std::string StyleBytes(Handle record) {
        return Bytes(EditFields(record)->styleRecord) + "|" + Bytes(StyleRecordOf(record)->styleTable);
    }
    // Leaves start to end selected, so callers set the selection they need afterwards. The range
    // must leave some text out, as the check expects more than one run.
    static void Embolden(ObjectHandle view, int start, int end) {
        Send(view, msgSetSelection, start, end);
        TextStyleRecord style{};
        style.face = kFaceBold;
        Send(view, msgSetTextStyleRecord, kTextStyleFace | kStyleAddFace, &style);
        EXPECT_GT(StyleRecordOf(Record(view))->runCount, 1);
    }
    static std::string ClipboardText() {
        Handle block = AllocateHandle(0);
        intptr_t system = 0;
        // A size of zero or less, as when there is no text to read, gives an empty string.
        // Otherwise the block is cut to the size reported.
        const int32_t size = ReadClipboardData(block, kTextScrap, &system);
        std::string text = size > 0 ? Bytes(block).substr(0, static_cast<size_t>(size)) : std::string();
        FreeHandle(block);
        return text;
    }
};

TEST_F(TextObjectUndo, ThreeTypedCharactersGoAndComeBackTogether) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    Type(view, "abc");
    EXPECT_EQ(GetHighlightOwner(), view);
    BlinkHighlight();
    EXPECT_EQ(Text(view), "");
    EXPECT_EQ(Selection(view), std::make_pair(0, 0));
    BlinkHighlight();
    EXPECT_EQ(Text(view), "abc");
    EXPECT_EQ(Selection(view), std::make_pair(3, 3));
    // A third call undoes again, so the step can be toggled without being used up.
    BlinkHighlight();
    EXPECT_EQ(Text(view), "");
}

TEST_F(TextObjectUndo, TypingAfterAClickElsewhereIsAStepOfItsOwn) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    Type(view, "ab");
    AdvanceTicks(40);
    // A point in the first line at its left edge, which puts the caret at offset 0 and ends the
    // typing run "ab".
    CoordPoint atStart{2, 1};
    Send(view, msgMouseDown, &atStart, &atStart, 0, 1);
    ASSERT_EQ(Selection(view), std::make_pair(0, 0));
    Type(view, "XY");
    ASSERT_EQ(Text(view), "XYab");
    BlinkHighlight();
    EXPECT_EQ(Text(view), "ab");
    // The second call brings "XY" back instead of removing "ab": the newer run replaced the older
    // step.
    BlinkHighlight();
    EXPECT_EQ(Text(view), "XYab");
}

TEST_F(TextObjectUndo, UndoOfAStyledPasteRestoresTheRunsAndTheStyleTable) {
    ObjectHandle source = MakeStyledView();
    SetViewText(source, "abcd");
    Embolden(source, 1, 3);
    Send(source, msgSetSelection, 0, 4);
    Send(source, msgCopy);

    ObjectHandle target = MakeStyledView();
    SetViewText(target, "xy");
    Embolden(target, 0, 1);
    // Embolden left "x" selected. Without an empty selection the paste would replace it, and the
    // result would not be "xabcdy".
    Send(target, msgSetSelection, 1, 1);
    const std::string before = StyleBytes(Record(target));
    Send(target, msgPaste);
    ASSERT_EQ(Text(target), "xabcdy");
    const std::string after = StyleBytes(Record(target));
    // Guards the comparisons below, which would prove nothing if the paste had left the style
    // bytes alone.
    ASSERT_NE(after, before);

    BlinkHighlight();
    EXPECT_EQ(Text(target), "xy");
    EXPECT_EQ(StyleBytes(Record(target)), before);
    EXPECT_TRUE(RunsAreSound(Record(target)));
    BlinkHighlight();
    EXPECT_EQ(Text(target), "xabcdy");
    EXPECT_EQ(StyleBytes(Record(target)), after);
    EXPECT_TRUE(RunsAreSound(Record(target)));
}

TEST_F(TextObjectUndo, UndoOfCopyPutsBackOnlyTheSelection) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 1, 3);
    Send(view, msgCopy);
    // Moves the selection away from the copied range, so that its return to 1 and 3 must come from
    // the undo.
    Send(view, msgSetSelection, 4, 5);
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hello");
    EXPECT_EQ(Selection(view), std::make_pair(1, 3));
    EXPECT_EQ(ClipboardText(), "el");
}

TEST_F(TextObjectUndo, UndoOfCutLeavesTheClipboardAsTheCutLeftIt) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 1, 3);
    Send(view, msgCut);
    ASSERT_EQ(Text(view), "hlo");
    ASSERT_EQ(ClipboardText(), "el");
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hello");
    EXPECT_EQ(Selection(view), std::make_pair(1, 3));
    // The text is back in the view while "el" also stays on the clipboard.
    EXPECT_EQ(ClipboardText(), "el");
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hlo");
}

TEST_F(TextObjectUndo, UndoOfClearAndOfAPlainPasteRestoreTheText) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "hello");
    Send(view, msgSetSelection, 0, 2);
    Send(view, msgClear);
    ASSERT_EQ(Text(view), "llo");
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hello");

    Send(view, msgSetSelection, 0, 2);
    Send(view, msgCopy);
    // The caret goes to the end, so "he" is added after "hello" and the undo has to take out those
    // two characters alone.
    Send(view, msgSetSelection, 5, 5);
    Send(view, msgPaste);
    ASSERT_EQ(Text(view), "hellohe");
    BlinkHighlight();
    EXPECT_EQ(Text(view), "hello");
}

TEST_F(TextObjectUndo, PaintTextsTakeNoPartInUndo) {
    ObjectHandle paint = MakeView(kPaintTextClassCode);
    Type(paint, "ab");
    Send(paint, msgSetSelection, 0, 2);
    Send(paint, msgCut);
    // Typing and cutting both change the text here, yet neither makes the view the owner of a
    // step.
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    EXPECT_EQ(Text(paint), "");
}

TEST_F(TextObjectUndo, DisposingTheViewDropsItsStep) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    Type(view, "ab");
    ASSERT_EQ(GetHighlightOwner(), view);
    Send(view, msgDispose);
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    // With no owner there is nothing to toggle, and the call answers 0 without reaching the
    // disposed view.
    EXPECT_EQ(BlinkHighlight(), 0);
}

TEST_F(TextObjectUndo, TheHandlersAnswerPhasesTheyDoNotKnow) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    Handle shared = AllocateHandle(0);
    // In these rows a small unknown phase is answered with the phase less 3, as 7 gives 4 and 9
    // gives 6, while values from 0x10000 up come back unchanged.
    struct Row { Selector handler; intptr_t phase; intptr_t answer; };
    const Row rows[] = {
        {msgUndoTyping, 0x10000, 0x10000}, {msgUndoChange, 0x12345, 0x12345}, {msgUndoCut, 7, 4},
        {msgUndoCopy, 5, 2},               {msgUndoChange, 4, 1},             {msgUndoTyping, 9, 6},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.phase);
        EXPECT_EQ(Send(view, row.handler, row.phase, shared), row.answer);
    }
    FreeHandle(shared);
}

}  // namespace
