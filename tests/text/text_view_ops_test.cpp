// tests/text/text_view_ops_test.cpp: scrolling a text view by scroll-bar
// parts, its origin and the caret kept in view, and the text style record
// applied and answered.
#include <gtest/gtest.h>

#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Checks the scrolling arithmetic of a text view and the style record it takes and gives back.
// Scroll-bar parts, caret moves, drags and notices from a bar all end in a change of the view's
// origin, which the tests read through msgGetOrigin. Vertical positions are multiples of the line
// height and have the last first line as their limit, while horizontal ones are pixels in steps of
// 16 or of nearly a view's width. The option bits decide which direction may move. Expected values
// are built from the fixture's charWidth and lineHeight and so don't depend on one font's
// measures.
class TextViewOps : public TextObjects {
protected:
    static CoordPoint Origin(ObjectHandle view) {
        CoordPoint origin{};
        Send(view, msgGetOrigin, &origin);
        return origin;
    }
    // Lines are separated and not ended by returns, so Lines(3) is "a\rb\rc" and has exactly three
    // lines. Letters last up to a count of 26.
    static std::string Lines(int count) {
        std::string text;
        for (int i = 0; i < count; ++i) text += std::string(i == 0 ? "" : "\r") + static_cast<char>('a' + i);
        return text;
    }
};

TEST_F(TextViewOps, PageDownStopsAtTheLastFirstLine) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, Lines(10));
    Handle record = Record(view);
    ASSERT_EQ(EditMaxFirstLine(record), 7);
    // Five pages ask for more than the text has, so the origin must stop at the limit. The later
    // value of -40 tries the other end and stops at 0.
    for (int i = 0; i < 5; ++i) Send(view, msgScroll, kScrollBarVertical, kTextScrollPageDown, 0);
    EXPECT_EQ(Origin(view).v, 7 * lineHeight);
    EXPECT_EQ(EditFirstVisibleLine(record), 7);
    int16_t minimum = -1, maximum = -1, value = -1;
    Send(view, msgGetScrollInfo, kScrollBarVertical, &minimum, &maximum, &value);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 7);
    EXPECT_EQ(value, 7);
    Send(view, msgScroll, kScrollBarVertical, kTextScrollToValue, -40);
    EXPECT_EQ(Origin(view).v, 0);
}

TEST_F(TextViewOps, PageUpAtTheTopSendsNothing) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, Lines(10));
    AttachRecorder(view);
    Send(view, msgScroll, kScrollBarVertical, kTextScrollPageUp, 0);
    Send(view, msgScroll, kScrollBarVertical, kTextScrollLineUp, 0);
    EXPECT_EQ(Origin(view).v, 0);
    // A scroll that wouldn't change the origin must not move any pixels either. The first real
    // step then sends one message with a shift of -lineHeight, and the destination rectangle moves
    // up by as much.
    EXPECT_EQ(CountHeard(msgScrollArea), 0);
    Send(view, msgScroll, kScrollBarVertical, kTextScrollLineDown, 0);
    EXPECT_EQ(Origin(view).v, lineHeight);
    ASSERT_EQ(CountHeard(msgScrollArea), 1);
    EXPECT_EQ(RecorderLog().back().args[2], -lineHeight);
    EXPECT_EQ(EditFields(Record(view))->destinationRect.top, -lineHeight);
}

TEST_F(TextViewOps, ATextThatFitsDoesNotScrollToALine) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, Lines(2));
    Send(view, msgScroll, kScrollBarVertical, kTextScrollToLine, 1);
    EXPECT_EQ(Origin(view).v, 0);
}

TEST_F(TextViewOps, HorizontalScrollingStopsOneShortOfTheBarsMaximum) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    const int16_t width = static_cast<int16_t>(10 * charWidth + 1);
    for (int i = 0; i < 400; ++i) Send(view, msgScroll, kScrollBarHorizontal, kTextScrollPageDown, 0);
    // The origin stops at 1999 - width while the bar reports a maximum of 2000 - width, so the
    // bar's value never reaches its end by paging.
    EXPECT_EQ(Origin(view).h, 1999 - width);
    int16_t minimum = -1, maximum = -1, value = -1;
    Send(view, msgGetScrollInfo, kScrollBarHorizontal, &minimum, &maximum, &value);
    EXPECT_EQ(maximum, 2000 - width);
    EXPECT_EQ(value, 1999 - width);
    struct Row { intptr_t part; intptr_t value; int16_t from; int16_t to; };
    // An arrow moves 16 pixels, 40 to 24 or 56, and stops at 0 when it starts from 10. A page is
    // the view's width less 16, so a strip of the old view stays in sight. A direct position is
    // held within 0 and 1999 - width, and kTextScrollToValue leaves the horizontal origin alone.
    const Row rows[] = {{kTextScrollLineUp, 0, 10, 0},       {kTextScrollLineUp, 0, 40, 24},
                        {kTextScrollLineDown, 0, 40, 56},    {kTextScrollPageUp, 0, 500, static_cast<int16_t>(500 - width + 16)},
                        {kTextScrollPageDown, 0, 0, static_cast<int16_t>(width - 16)},
                        {kTextScrollToLine, 5000, 0, static_cast<int16_t>(1999 - width)},
                        {kTextScrollToLine, -5, 30, 0},      {kTextScrollToValue, 30, 10, 10}};
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.part << " from " << row.from);
        CoordPoint start{0, row.from};
        Send(view, msgSetOrigin, &start);
        // Each row sets its own start, and this makes sure the start was taken before the scroll
        // is judged.
        ASSERT_EQ(Origin(view).h, row.from);
        Send(view, msgScroll, kScrollBarHorizontal, row.part, row.value);
        EXPECT_EQ(Origin(view).h, row.to);
    }
}

// With the vertical origin kept, a change of v alone has nothing left to do and answers false.
// When h changes too the call succeeds, but v still stays at 0.
TEST_F(TextViewOps, KeepingTheVerticalOriginRefusesAChangeOfVAlone) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, Lines(10));
    Send(view, msgSetTextFlags, kTextOptionKeepVertical, 1);
    EXPECT_FALSE(TextObjectSetOrigin(view, CoordPoint{20, 0}, true));
    EXPECT_EQ(Origin(view).v, 0);
    EXPECT_TRUE(TextObjectSetOrigin(view, CoordPoint{20, 5}, true));
    EXPECT_EQ(Origin(view).v, 0);
    EXPECT_EQ(Origin(view).h, 5);
}

TEST_F(TextViewOps, TheCaretIsFollowedAcrossAnUnwrappedLine) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    // Set before the text goes in, so that the thirty characters are laid out as one line.
    EditFields(Record(view))->noWrap = kEditNoWrap;
    SetViewText(view, std::string(30, 'm'));
    const int16_t width = static_cast<int16_t>(10 * charWidth + 1);
    Send(view, msgSetSelection, 30, 30);
    Send(view, msgSelectionChanged);
    // With a width of 10 * charWidth + 1 this comes to 20 * charWidth. The caret at 30 * charWidth
    // then falls in the last visible column.
    EXPECT_EQ(Origin(view).h, 30 * charWidth - width + 1);
    Send(view, msgSetSelection, 0, 0);
    Send(view, msgSelectionChanged);
    EXPECT_EQ(Origin(view).h, 0);
    // No horizontal following with option 0x08.
    Send(view, msgSetTextFlags, kTextOptionNoHorizontal, 1);
    Send(view, msgSetSelection, 30, 30);
    Send(view, msgSelectionChanged);
    EXPECT_EQ(Origin(view).h, 0);
}

TEST_F(TextViewOps, ALineHeightOf20GivesAnAscentOf15AndMinusOneTurnsBackToPerLineHeights) {
    ObjectHandle plain = MakeView(kTextViewClassCode);
    TextStyleRecord style{};
    style.lineHeight = 20;
    Send(plain, msgSetTextStyleRecord, kTextStyleLineHeight, &style);
    EXPECT_EQ(EditFields(Record(plain))->lineHeight, 20);
    EXPECT_EQ(EditFields(Record(plain))->ascent, 15);
    style.lineHeight = -1;
    // For a plain record -1 brings back the font's measured height. A styled record below keeps -1
    // in both height and ascent, because its lines may differ in height.
    Send(plain, msgSetTextStyleRecord, kTextStyleLineHeight, &style);
    EXPECT_EQ(EditFields(Record(plain))->lineHeight, lineHeight);

    // The choice between a plain and a styled record is made when a view is created, so this must
    // come before MakeView. The view made earlier stays plain.
    reinterpret_cast<TextViewClassRecord*>(LookUpClass(kTextViewClassCode))->wantsStyled = 1;
    ObjectHandle styled = MakeView(kTextViewClassCode);
    ASSERT_TRUE(IsStyledEdit(Record(styled)));
    style.lineHeight = 20;
    Send(styled, msgSetTextStyleRecord, kTextStyleLineHeight, &style);
    EXPECT_EQ(EditFields(Record(styled))->lineHeight, 20);
    EXPECT_EQ(EditFields(Record(styled))->ascent, 15);
    style.lineHeight = -1;
    Send(styled, msgSetTextStyleRecord, kTextStyleLineHeight, &style);
    EXPECT_EQ(EditFields(Record(styled))->lineHeight, -1);
    EXPECT_EQ(EditFields(Record(styled))->ascent, -1);
    // Other negative heights are not applied.
    style.lineHeight = -5;
    Send(styled, msgSetTextStyleRecord, kTextStyleLineHeight, &style);
    EXPECT_EQ(EditFields(Record(styled))->lineHeight, -1);
}

TEST_F(TextViewOps, ASizeOfZeroLeavesTheSizeAndAppliesTheRest) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    TextStyleRecord style{};
    style.size = 0;
    style.face = kFaceBold;
    style.alignment = kTextAlignCentre;
    // The mask names the size, but a size of 0 is passed over. It doesn't cause the rest of the
    // record to be refused: face and alignment still take effect.
    Send(view, msgSetTextStyleRecord, kTextStyleSize | kTextStyleFace | kTextStyleAlignment, &style);
    const EditRecord* r = EditFields(Record(view));
    EXPECT_EQ(r->size, kTestSize);
    EXPECT_EQ(r->face, kFaceBold);
    EXPECT_EQ(r->alignment, kTextAlignCentre);

    int16_t mask = 0;
    TextStyleRecord answer{};
    Send(view, msgGetTextStyleRecord, &mask, &answer);
    EXPECT_EQ(mask, 0x27);
    EXPECT_EQ(answer.fontNumber, kTestFont);
    EXPECT_EQ(answer.size, kTestSize);
    EXPECT_EQ(answer.face, kFaceBold);
    EXPECT_EQ(answer.alignment, kTextAlignCentre);
    EXPECT_EQ(answer.lineHeight, lineHeight);
}

TEST_F(TextViewOps, ABoundsChangeOfWidthRelaysTheText) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, "aaaa bbbb cccc");
    // Ten characters of width hold "aaaa bbbb", and "cccc" wraps to a second line. Twenty hold all
    // fourteen characters, so the line count shows whether the new width caused a new layout.
    ASSERT_EQ(EditLineCount(Record(view)), 2);
    CoordRect wider{0, 0, static_cast<int16_t>(3 * lineHeight), static_cast<int16_t>(20 * charWidth + 1)};
    Send(view, msgSetRect, &wider);
    EXPECT_EQ(EditLineCount(Record(view)), 1);
    EXPECT_EQ(EditFields(Record(view))->viewRect.right, wider.right);
}

TEST_F(TextViewOps, TheCaretLineAndTheSelectionCopyOut) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, "one\rtwo\rthree");
    Send(view, msgSetSelection, 5, 6);
    Handle out = AllocateHandle(0);
    Send(view, msgCopySelectedText, out);
    EXPECT_EQ(Bytes(out), "w");
    Send(view, msgCopyCaretLineText, out);
    // The same handle is used again and its former content is replaced, not added to. The caret
    // line includes its return, which is why its range is 4 to 8.
    EXPECT_EQ(Bytes(out), "two\r");
    int16_t start = -1, end = -1;
    Send(view, msgGetCaretLineRange, &start, &end);
    EXPECT_EQ(start, 4);
    EXPECT_EQ(end, 8);
    EXPECT_EQ(Send(view, msgGetHeightOfLines, 1, -1), 2 * lineHeight);
    FreeHandle(out);
}

TEST_F(TextViewOps, DraggingOutOfTheViewScrollsItTowardsThePointer) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    EditFields(Record(view))->noWrap = kEditNoWrap;
    SetViewText(view, Lines(10) + std::string(40, 'm'));
    AttachRecorder(view);
    Handle record = Record(view);
    const int16_t bottom = static_cast<int16_t>(3 * lineHeight);
    const int16_t right = static_cast<int16_t>(10 * charWidth + 1);
    struct Row { uint16_t flags; CoordPoint start; CoordPoint pointer; CoordPoint result; };
    // In each row the view starts at one origin, the pointer is put at a place, and the hook
    // should give the last origin. Coordinates equal to bottom or right are already outside.
    // Leaving at the foot or top moves one line, at the sides 16 pixels, and each option bit stops
    // its own direction only.
    const Row rows[] = {
        {0, {0, 0}, {bottom, 5}, {lineHeight, 0}},
        {0, {lineHeight, 0}, {-1, 5}, {0, 0}},
        {0, {0, 0}, {5, right}, {0, 16}},
        {0, {0, 32}, {5, -3}, {0, 16}},
        {0, {0, 0}, {5, 5}, {0, 0}},
        {kTextOptionNoDragVertical, {0, 0}, {bottom, right}, {0, 16}},
        {kTextOptionNoHorizontal, {0, 0}, {bottom, right}, {lineHeight, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message() << row.pointer.v << "," << row.pointer.h << " flags " << row.flags);
        // Options of the row before are cleared first, so that the start origin can be set freely
        // and only this row's bits are in force.
        Send(view, msgSetTextFlags, 0xFF, 0);
        Send(view, msgSetOrigin, &row.start);
        Send(view, msgSetTextFlags, row.flags, 1);
        AdvanceTicks(40);
        const CoordPoint inside{2, 2};
        // The hook works on the view being tracked. A click inside the view makes it the tracked
        // one, so it has to come before the pointer is moved and the hook is called.
        TextObjectClick(view, inside, 0);
        ASSERT_EQ(TrackedTextObject(), view);
        RecorderPointer() = row.pointer;
        CoordPoint point{};
        TextObjectBeginUpdate(view);
        FieldDragHook(&point, record);
        TextObjectEndUpdate(view);
        // The hook gives the pointer's position back unchanged, even where it lies outside the
        // view.
        EXPECT_EQ(point.v, row.pointer.v);
        EXPECT_EQ(point.h, row.pointer.h);
        EXPECT_EQ(Origin(view).v, row.result.v);
        EXPECT_EQ(Origin(view).h, row.result.h);
    }
}

TEST_F(TextViewOps, AScrollBarsPendingScrollScrollsTheView) {
    // The bar's class has to be registered before an object can be made from its code.
    ASSERT_NE(RegisterScrollBarClass(), nullptr);
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, Lines(10));
    ObjectHandle bar = NewObject(kScrollBarClassCode);
    views.push_back(bar);
    Send(bar, msgSetBarKind, kBarKindVertical);
    Send(bar, msgAddDependent, view);
    // The bar is given an action, not a position. Its dependent, the view, turns that into a
    // scroll of its own: one page of three lines down, then one line back up to 2.
    Send(bar, msgSetScrollAction, kScrollPageDown, 1);
    EXPECT_EQ(Origin(view).v, 3 * lineHeight);
    Send(bar, msgSetScrollAction, kScrollLineUp, 1);
    EXPECT_EQ(Origin(view).v, 2 * lineHeight);
    // Other notices leave it.
    Send(view, msgChangeNotice, bar, 2001, 0);
    EXPECT_EQ(Origin(view).v, 2 * lineHeight);
    Send(bar, msgRemoveDependent, view);
}

}  // namespace
