// tests/text/text_object_records_test.cpp: the update bracket's one redraw,
// records converted and duplicated, and clicks that type returns first.
#include <gtest/gtest.h>

#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Drives text views by messages, and edit records by direct engine calls, then compares the
// record's text, selection and style runs with the expected ones. What a view asks to have redrawn
// is read from the recorder's log, so a recorder is attached after the setup and just before the
// step under test. A styled record comes from a flag in the class record, which has to be set
// before the view is made. The ruled class defined here differs from the plain text view class in
// the two answers that the redraw and click tests rely on.
constexpr uint32_t kRuledViewClassCode = FourCharCode("TRUL");
QRV_METHOD(AnswerOne) { return 1; }

class TextObjectRecords : public TextObjects {
protected:
    void SetUp() override {
        TextObjects::SetUp();
        ClassRecord* ruled = CreateClass(kRuledViewClassCode, kTextViewClassCode, sizeof(TextViewClassRecord), 4,
                                         sizeof(TextViewObject));
        ASSERT_NE(ruled, nullptr);
        // Answering 1 to both messages lets the tests below see redraws under the text and returns
        // typed by a click, without changing the text view class itself.
        AddMethod(ruled, msgGetShowLines, AnswerOne);
        AddMethod(ruled, msgGetExtendOnClick, AnswerOne);
    }
    static bool SameRect(const CoordRect& a, const CoordRect& b) {
        return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
    }
};

TEST_F(TextObjectRecords, AChangeRedrawsOnceWhatItTouchedWithinTheBounds) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, "abc");
    Send(view, msgSetSelection, 3, 3);
    // Attaching empties the log, so the redraws of setting the text and selection don't count
    // towards the single one expected from typing.
    AttachRecorder(view);
    Type(view, "d");
    ASSERT_EQ(CountHeard(msgRedrawArea), 1);
    const CoordRect area = RecorderLog().back().rect;
    EXPECT_EQ(area.top, 0);
    EXPECT_LE(area.bottom, lineHeight);
    // The new character goes in at offset 3, after three characters of charWidth, so the area may
    // start further left but no later than that.
    EXPECT_LE(area.left, 3 * charWidth + 1);
    EXPECT_GT(area.right, area.left);
    // Nothing collected outside the bounds is drawn.
    RecorderLog().clear();
    // The view is 10 columns by 3 lines at the origin, so a rectangle starting at 500 shares
    // nothing with it. Closing the bracket must still clear the deferred flag though nothing is
    // drawn.
    TextObjectBeginUpdate(view);
    const CoordRect outside{500, 500, 520, 520};
    EditAccumulateUpdate(&outside, Record(view));
    TextObjectEndUpdate(view);
    EXPECT_EQ(CountHeard(msgRedrawArea), 0);
    EXPECT_EQ(EditFields(Record(view))->editFlags & kEditFlagDeferred, 0);
}

TEST_F(TextObjectRecords, AStyledViewWithRuledLinesRedrawsBelowItsTextAsAChangedArea) {
    // The flag belongs to the class, and the record is made along with the view, so it is set
    // first.
    reinterpret_cast<TextViewClassRecord*>(LookUpClass(kRuledViewClassCode))->wantsStyled = 1;
    ObjectHandle view = MakeView(kRuledViewClassCode, 10, 3);
    ASSERT_TRUE(IsStyledEdit(Record(view)));
    AttachRecorder(view);
    Type(view, "a");
    ASSERT_EQ(CountHeard(msgAreaChanged), 1);
    EXPECT_EQ(CountHeard(msgRedrawArea), 0);
    const Heard& heard = RecorderLog().back();
    const CoordRect& changed = *reinterpret_cast<const CoordRect*>(heard.args[1]);
    (void)changed;
    // The recorder copied this rectangle when it heard the notice. It reaches the bottom of the
    // 3-line view, although the text fills just the first line.
    EXPECT_EQ(heard.rect.bottom, 3 * lineHeight);
    EXPECT_GT(heard.rect.top, 0);
}

TEST_F(TextObjectRecords, ConvertingToPlainAndBackLosesTheStyles) {
    reinterpret_cast<TextViewClassRecord*>(LookUpClass(kTextViewClassCode))->wantsStyled = 1;
    ObjectHandle view = MakeView(kTextViewClassCode, 20);
    SetViewText(view, "abcd");
    Send(view, msgSetSelection, 1, 2);
    TextStyleRecord bold{};
    bold.face = kFaceBold;
    Send(view, msgSetTextStyleRecord, kTextStyleFace | kStyleAddFace, &bold);
    // Bold on offsets 1 to 2 of "abcd" splits it into three runs: "a", "b" and "cd".
    ASSERT_EQ(StyleRecordOf(Record(view))->runCount, 3);
    // Asking for the kind the record already has reports false; the two real conversions below
    // report true.
    EXPECT_FALSE(TextObjectConvertRecord(view, true));
    EXPECT_TRUE(TextObjectConvertRecord(view, false));
    EXPECT_FALSE(IsStyledEdit(Record(view)));
    EXPECT_EQ(Text(view), "abcd");
    EXPECT_TRUE(TextObjectConvertRecord(view, true));
    EXPECT_EQ(Text(view), "abcd");
    EXPECT_EQ(Selection(view), std::make_pair(0, 0));
    // The plain record had no place for runs, so converting back starts with a single run over the
    // whole text and the selection at 0.
    EXPECT_EQ(StyleRecordOf(Record(view))->runCount, 1);
    EXPECT_TRUE(RunsAreSound(Record(view)));
}

TEST_F(TextObjectRecords, ADuplicateHasItsOwnCopiesOfTheTextAndStyles) {
    Handle styled = Styled("abcd", 20);
    engine::EditSetSelection(1, 3, styled);
    const TextStyleSpec bold{kTestFont, kFaceBold, 0, kTestSize, ColorRgb{}};
    engine::EditSetSelectionStyle(kStyleModeFace, &bold, 0, styled);
    Handle copy = DuplicateEditRecord(styled);
    ASSERT_NE(copy, nullptr);
    records.push_back(copy);
    EXPECT_EQ(Bytes(EditFields(copy)->text), "abcd");
    // Equal bytes under different handles show a real copy, so a later edit of one record can't
    // reach the other.
    EXPECT_NE(EditFields(copy)->text, EditFields(styled)->text);
    EXPECT_EQ(RunFaces(copy), RunFaces(styled));
    EXPECT_NE(StyleRecordOf(copy)->styleTable, StyleRecordOf(styled)->styleTable);
    EXPECT_TRUE(RunsAreSound(copy));
    Handle plain = Plain("xy", 10);
    EditFields(plain)->alignment = kTextAlignRight;
    Handle plainCopy = DuplicateEditRecord(plain);
    records.push_back(plainCopy);
    EXPECT_EQ(Bytes(EditFields(plainCopy)->text), "xy");
    EXPECT_EQ(EditFields(plainCopy)->alignment, kTextAlignRight);
    EXPECT_FALSE(IsStyledEdit(plainCopy));
}

TEST_F(TextObjectRecords, AClickBelowTheTextTypesReturnsUpToTheClickedLineUnlessShifted) {
    ObjectHandle view = MakeView(kRuledViewClassCode, 10, 5);
    SetViewText(view, "ab");
    AdvanceTicks(40);
    CoordPoint shifted{static_cast<int16_t>(3 * lineHeight + 2), 1};
    Send(view, msgMouseDown, &shifted, &shifted, kShiftModifier, 1);
    EXPECT_EQ(Text(view), "ab");
    // Lets the double-click time run out, so the second click at the same point counts as a single
    // one.
    AdvanceTicks(40);
    CoordPoint below{static_cast<int16_t>(3 * lineHeight + 2), 1};
    Send(view, msgMouseDown, &below, &below, 0, 1);
    EXPECT_EQ(Text(view), "ab\r\r\r");
    EXPECT_EQ(Selection(view), std::make_pair(5, 5));
}

TEST_F(TextObjectRecords, TheDocumentModelInsertsAndSelectsThroughTheTextSeam) {
    ObjectHandle view = MakeView(kTextViewClassCode, 20);
    SetViewText(view, "hello");
    // An end past the text is cut back to its length, here 5.
    SetTextObjectSelection(view, 1, 32767);
    EXPECT_EQ(Selection(view), std::make_pair(1, 5));
    // The selected text stays: an insertion is no replacement.
    InsertTextIntoObject(view, reinterpret_cast<const uint8_t*>("ey"), 2);
    EXPECT_EQ(Text(view), "heyello");
    Send(view, msgSetSelection, 3, 3);
    // An insertion is no typing step of its own.
    EXPECT_EQ(GetHighlightOwner(), nullptr);
    // The text is 7 long by now, and 7 + (max - 6) is one over the limit. The insertion is refused
    // whole, not cut to fit.
    const std::string big(kTextObjectMaxLength - 6, 'x');
    InsertTextIntoObject(view, reinterpret_cast<const uint8_t*>(big.data()), static_cast<int32_t>(big.size()));
    EXPECT_EQ(Text(view), "heyello");
    // Objects without an edit record are left alone.
    InsertTextIntoObject(application, reinterpret_cast<const uint8_t*>("ey"), 2);
    SetTextObjectSelection(application, 0, 1);
    EXPECT_EQ(Text(view), "heyello");
}

}  // namespace
