// tests/text/text_view_classes_test.cpp: the text view 'TEHD' with its prompt
// and margins, the paint text 'PTEH' at its anchor and in step with the
// application's text settings, the entry text view 'ETEH' and the message
// box over it, and the shared text view.
#include <gtest/gtest.h>

#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Drives the text view classes through messages and compares their answers with the fields of the
// edit record beneath. A paint text works in both directions: it takes changed settings from the
// application as its dependent, and it writes its own style changes back there. The entry view and
// the message box hand a line to a plain function, and the focus hook is a plain function too, so
// their results land in file-level variables that a test resets before use. Points are given as v,
// h and rectangles as top, left, bottom, right.
class TextViewClasses : public TextObjects {
protected:
    static CoordRect Bounds(ObjectHandle view) {
        CoordRect bounds{};
        Send(view, msgGetRect, &bounds);
        return bounds;
    }
    // The anchor is written straight into the object, which places nothing by itself. The tests
    // read the bounds after a change of alignment, when they are worked out from the anchor.
    ObjectHandle MakePaintText(CoordPoint anchor) {
        ObjectHandle paint = MakeView(kPaintTextClassCode);
        PaintTextOf(paint)->anchor = anchor;
        return paint;
    }
};

bool SameRect(const CoordRect& a, const CoordRect& b) {
    return a.top == b.top && a.left == b.left && a.bottom == b.bottom && a.right == b.right;
}

// While the prompt bit is set the view names no delete target, and the first key replaces the
// whole text and clears the bit. A click clears the bit but keeps the text, so the next key is
// inserted at the caret the click left at the start.
TEST_F(TextViewClasses, TheFirstKeyReplacesAPromptAndAClickOnlyClearsTheBit) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "Name?");
    Send(view, msgSetTextFlags, kTextOptionPrompt, 1);
    EXPECT_EQ(Send(view, msgGetDeleteTarget), 0);
    Type(view, "x");
    EXPECT_EQ(Text(view), "x");
    EXPECT_EQ(Send(view, msgGetTextFlags) & kTextOptionPrompt, 0);
    EXPECT_EQ(Send(view, msgGetDeleteTarget), reinterpret_cast<intptr_t>(view));
    Type(view, "y");
    EXPECT_EQ(Text(view), "xy");

    SetViewText(view, "Name?");
    Send(view, msgSetTextFlags, kTextOptionPrompt, 1);
    AdvanceTicks(40);
    CoordPoint point{2, 1};
    Send(view, msgMouseDown, &point, &point, 0, 1);
    EXPECT_EQ(Text(view), "Name?");
    EXPECT_EQ(Send(view, msgGetTextFlags) & kTextOptionPrompt, 0);
    Type(view, "x");
    EXPECT_EQ(Text(view), "xName?");
}

TEST_F(TextViewClasses, APasteOrAnInsertionReplacesAPrompt) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    SetViewText(view, "Prompt");
    Send(view, msgSetTextFlags, kTextOptionPrompt, 1);
    Send(view, msgInsertText, "ok", 2);
    EXPECT_EQ(Text(view), "ok");
    SetViewText(view, "Prompt");
    // Copying comes before the prompt bit is set. The selection 0 to 2 remains, so an ordinary
    // paste of "Pr" over it would leave "Prompt"; the result "Pr" shows that the whole prompt was
    // replaced.
    Send(view, msgSetSelection, 0, 2);
    Send(view, msgCopy);
    Send(view, msgSetTextFlags, kTextOptionPrompt, 1);
    Send(view, msgPaste);
    EXPECT_EQ(Text(view), "Pr");
}

TEST_F(TextViewClasses, MarginsTakeEffectAtTheNextGeometryCommit) {
    auto view = reinterpret_cast<ObjectHandle>(SendToClassId(kTextViewClassCode, msgNew));
    views.push_back(view);
    const CoordRect before = EditFields(Record(view))->viewRect;
    // The first two margins are horizontal and the last two vertical: bounds 100 high and 200 wide
    // become 2 to 98 and 4 to 196. Until msgSetRect the record keeps its former rectangle.
    Send(view, msgSetMargins, 4, 4, 2, 2);
    EXPECT_TRUE(SameRect(EditFields(Record(view))->viewRect, before));
    CoordRect bounds{0, 0, 100, 200};
    Send(view, msgSetRect, &bounds);
    EXPECT_TRUE(SameRect(EditFields(Record(view))->viewRect, CoordRect{2, 4, 98, 196}));
    EXPECT_TRUE(SameRect(EditFields(Record(view))->destinationRect, CoordRect{2, 4, 98, 196}));
    int16_t margins[4] = {};
    Send(view, msgGetMargins, &margins[0], &margins[1], &margins[2], &margins[3]);
    // Each margin gets its own decimal place, so one comparison with 2244 covers all four.
    EXPECT_EQ(margins[0] + margins[1] * 10 + margins[2] * 100 + margins[3] * 1000, 4 + 40 + 200 + 2000);
}

// With left and right both 30 the right edge moves to 31. A rectangle that already has a width,
// such as 30 to 40, comes back unchanged.
TEST_F(TextViewClasses, AnEmptyPaintRectGetsAWidthOfOne) {
    ObjectHandle view = MakeView(kTextViewClassCode);
    CoordRect rect{5, 30, 9, 30};
    Send(view, msgGetPaintRect, &rect);
    EXPECT_TRUE(SameRect(rect, CoordRect{5, 30, 9, 31}));
    rect = CoordRect{5, 30, 9, 40};
    Send(view, msgGetPaintRect, &rect);
    EXPECT_TRUE(SameRect(rect, CoordRect{5, 30, 9, 40}));
}

TEST_F(TextViewClasses, APaintTextIsPlacedAtItsAnchorByItsAlignment) {
    ObjectHandle paint = MakePaintText(CoordPoint{10, 300});
    struct Row { int16_t alignment; CoordRect bounds; };
    // The anchor is at v 10, h 300. Centred text reaches 900 to either side, from -600 to 1200;
    // right-aligned text ends at 300; left-aligned and justified text begin there and run to 1800.
    // The top is the anchor's v in each row.
    const Row rows[] = {{kTextAlignCentre, {10, -600, 1800, 1200}},
                        {kTextAlignRight, {10, -1800, 1800, 300}},
                        {kTextAlignLeft, {10, 300, 1800, 1800}},
                        {kTextAlignJustified, {10, 300, 1800, 1800}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.alignment);
        TextStyleRecord style{};
        style.alignment = row.alignment;
        Send(paint, msgSetTextStyleRecord, kTextStyleAlignment, &style);
        const CoordRect bounds = Bounds(paint);
        EXPECT_TRUE(SameRect(bounds, row.bounds)) << bounds.top << "," << bounds.left << "," << bounds.bottom << ","
                                                  << bounds.right;
        EXPECT_EQ(Application().settings[msgSetAppTextAlign], row.alignment);
    }
}

TEST_F(TextViewClasses, APaintTextFollowsTheApplicationsTextSettings) {
    ObjectHandle paint = MakePaintText(CoordPoint{0, 50});
    Send(application, msgAddDependent, paint);
    Send(application, msgSetTextSize, 24);
    EXPECT_EQ(EditFields(Record(paint))->size, 24);
    Send(application, msgSetAppTextAlign, kTextAlignCentre);
    EXPECT_EQ(EditFields(Record(paint))->alignment, kTextAlignCentre);
    // Centring reaches 900 to the left of the anchor at 50, so the left edge is -850. A setting
    // that arrives from the application moves the bounds just as a direct style change does.
    EXPECT_EQ(Bounds(paint).left, 50 - 900);
    // Other settings and other notices leave it alone.
    Send(paint, msgChangeNotice, application, kPropertyChangeCode, msgSetTextArrows);
    Send(paint, msgChangeNotice, application, 2001, msgSetTextSize);
    EXPECT_EQ(EditFields(Record(paint))->size, 24);
    Send(application, msgRemoveDependent, paint);
}

TEST_F(TextViewClasses, APaintTextWritesItsChangesBackToTheApplication) {
    ObjectHandle paint = MakePaintText(CoordPoint{0, 0});
    Send(application, msgAddDependent, paint);
    TextStyleRecord style{};
    style.size = 18;
    style.face = kFaceBold;
    Send(paint, msgSetTextStyleRecord, kTextStyleSize | kTextStyleFace, &style);
    EXPECT_EQ(Application().settings[msgSetTextSize], 18);
    EXPECT_EQ(Application().settings[msgSetAppTextStyle], kFaceBold);
    // The paint text is a dependent of the application it writes to, so its own changes can come
    // back as notices. Two fields in the mask must still give two setter calls; an answer to the
    // echo would raise the count.
    EXPECT_EQ(Application().setterCalls, 2);
    EXPECT_EQ(EditFields(Record(paint))->size, 18);
    // All settings read at once, as the paint layer asks when it makes one.
    Application().settings[msgSetTextSize] = 36;
    Application().settings[msgSetAppTextHeight] = 40;
    Send(paint, msgApplyAppTextSettings, 0x67);
    EXPECT_EQ(EditFields(Record(paint))->size, 36);
    EXPECT_EQ(EditFields(Record(paint))->lineHeight, 40);
    Send(application, msgRemoveDependent, paint);
}

TEST_F(TextViewClasses, APaintTextTakesTheTextMenusAndPassesOthersOn) {
    ObjectHandle paint = MakePaintText(CoordPoint{20, 100});
    AttachRecorder(paint);
    Send(paint, msgMenuCommand, kSizeMenuId, 5);  // 18 points
    EXPECT_EQ(EditFields(Record(paint))->size, 18);
    EXPECT_EQ(Application().settings[msgSetTextSize], 18);
    Send(paint, msgMenuCommand, kAlignMenuId, 2);  // centred
    EXPECT_EQ(EditFields(Record(paint))->alignment, kTextAlignCentre);
    EXPECT_EQ(Bounds(paint).left, 100 - 900);
    EXPECT_EQ(CountHeard(msgMenuCommand), 0);
    Send(paint, msgMenuCommand, 40, 1);
    // The low 16 bits equal the size menu's id. The whole value has to be compared, or this
    // command would be taken as a size choice and the size would no longer be 18.
    Send(paint, msgMenuCommand, 0x10000 + kSizeMenuId, 1);
    EXPECT_EQ(CountHeard(msgMenuCommand), 2);
    EXPECT_EQ(EditFields(Record(paint))->size, 18);
}

std::vector<std::string> gLines;
intptr_t gLineData = 0;
// Copies the line's bytes during the call and adds the key as a number, as in "hr/3", so a test
// can check the text and the key together.
void HearLine(intptr_t data, Handle line, uint8_t character) {
    gLineData = data;
    gLines.push_back(Bytes(line) + "/" + std::to_string(character));
}

TEST_F(TextViewClasses, EnterHandsTheSelectionOrTheCaretLineToTheLineProcedure) {
    ObjectHandle entry = MakeView(kEntryTextViewClassCode, 20);
    gLines.clear();
    SetViewText(entry, "one\rtwo\rthree");
    Send(entry, msgSetLineProcedure, reinterpret_cast<intptr_t>(HearLine), 77);
    // A selection is handed over as it stands: offsets 9 to 11 are "hr". With only a caret, at 5,
    // the whole line around it goes out with its return, "two\r". The key itself isn't inserted in
    // either case.
    Send(entry, msgSetSelection, 9, 11);
    Send(entry, msgControlKey, 3, 0, 0);
    Send(entry, msgSetSelection, 5, 5);
    Send(entry, msgControlKey, 3, 0, 0);
    EXPECT_EQ(gLines, (std::vector<std::string>{"hr/3", "two\r/3"}));
    EXPECT_EQ(gLineData, 77);
    EXPECT_EQ(Text(entry), "one\rtwo\rthree");
    // Other keys are the text view's.
    Send(entry, msgControlKey, kKeyBackspace, 0, 0);
    EXPECT_EQ(Text(entry), "one\rwo\rthree");
    EXPECT_EQ(gLines.size(), 2u);
}

TEST_F(TextViewClasses, TheMessageBoxIsAOneLineEntryTextView) {
    ClassRecord* box = RegisterMessageBoxClass();
    ASSERT_NE(box, nullptr);
    // The instance is exactly as large as an entry text view, which is what lets EntryTextFieldsOf
    // be used on a message box below.
    EXPECT_EQ(box->instanceSize, sizeof(EntryTextViewObject));
    ObjectHandle view = MakeView(kMessageBoxClassCode, 40);
    EXPECT_EQ(EditFields(Record(view))->noWrap, kEditNoWrap);
    EXPECT_EQ(Send(view, msgGetTextFlags), 0x21);
    gLines.clear();
    EntryTextFieldsOf(view)->lineProcedure = HearLine;
    SetViewText(view, "put 1\rput 2");
    // Offset 8 lies in the second line, which is the last and has no return, so "put 2" goes out
    // without one. The caret command then goes from offset 2 past the return at 5, to 6.
    Send(view, msgSetSelection, 8, 8);
    Send(view, msgControlKey, 13, 0, 0);
    EXPECT_EQ(gLines, (std::vector<std::string>{"put 2/13"}));
    Send(view, msgSetSelection, 2, 2);
    Send(view, msgMessageBoxCommand, kMessageBoxCaretAfterLine);
    EXPECT_EQ(Selection(view), std::make_pair(6, 6));
}

TEST_F(TextViewClasses, TheSharedTextViewIsATextViewThatLetsGoOfItsOwner) {
    ObjectHandle shared = CreateSharedTextView();
    ASSERT_NE(shared, nullptr);
    views.push_back(shared);
    EXPECT_TRUE(IsKindOf(shared, kTextViewClassCode));
    EXPECT_EQ(SharedTextView(), shared);
    ObjectHandle owner = MakeView(kTextViewClassCode);
    ObjectHandle other = MakeView(kTextViewClassCode);
    Send(shared, msgSetOwner, owner);
    // Detaching names the owner that is letting go. A view that isn't the current owner changes
    // nothing, so one view can't take the shared text view from another.
    DetachSharedTextView(other);
    EXPECT_EQ(Send(shared, msgGetOwner), reinterpret_cast<intptr_t>(owner));
    DetachSharedTextView(owner);
    EXPECT_EQ(Send(shared, msgGetOwner), 0);
}

TEST_F(TextViewClasses, DrawingShowsTheTextInTheView) {
    ObjectHandle view = MakeView(kTextViewClassCode, 4, 1);
    SetViewText(view, "MMMM");
    // Taken before the draw, so that the marks found afterwards are known to come from msgDraw.
    const std::string blank = Picture(4 * charWidth, lineHeight);
    CoordRect all{0, 0, lineHeight, static_cast<int16_t>(4 * charWidth + 1)};
    Send(view, msgDraw, &all);
    const std::string drawn = Picture(4 * charWidth, lineHeight);
    EXPECT_EQ(blank.find('#'), std::string::npos);
    EXPECT_NE(drawn.find('#'), std::string::npos);
    EXPECT_EQ(EditFields(Record(view))->port, SharedTextPort());
}

int gFocusChecks = 0;
void CountFocusCheck() { ++gFocusChecks; }

// The focus hook is called when an active view becomes a prompt and when an active view is
// disposed of. Another option bit doesn't call it, nor does disposing of a view that was never
// active.
TEST_F(TextViewClasses, ActivationShowsTheSelectionAndTellsTheFocusTrackerWhenItGoes) {
    SetTextObjectHooks(TextObjectHooks{nullptr, CountFocusCheck});
    gFocusChecks = 0;
    ObjectHandle view = MakeView(kTextViewClassCode);
    EXPECT_EQ(Send(view, msgAdjustCursor), 0);
    Send(view, msgActivateText, 1);
    EXPECT_EQ(EditFields(Record(view))->active, 1);
    Send(view, msgActivate, 1);
    Send(view, msgSetSelected, 1);
    EXPECT_EQ(Send(view, msgAdjustCursor), 1);
    Send(view, msgSetTextFlags, kTextOptionPrompt, 1);
    EXPECT_EQ(gFocusChecks, 1);
    Send(view, msgSetTextFlags, kTextOptionKeepVertical, 1);
    EXPECT_EQ(gFocusChecks, 1);
    Send(view, msgActivateText, 0);
    EXPECT_EQ(EditFields(Record(view))->active, 0);
    // The view was just made inactive. It has to be active again for its disposal to count.
    Send(view, msgActivateText, 1);
    Send(view, msgDispose);
    EXPECT_EQ(gFocusChecks, 2);
    ObjectHandle quiet = MakeView(kTextViewClassCode);
    Send(quiet, msgDispose);
    EXPECT_EQ(gFocusChecks, 2);
}

TEST_F(TextViewClasses, TheCaretIsOnTheLastVisibleLineOnlyAtTheViewsFoot) {
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 3);
    SetViewText(view, "a\rb\rc\rd\re");
    struct Row { int offset; bool last; };
    // Five lines start at offsets 0, 2, 4, 6 and 8, and three fit in the view. Offset 4 is on the
    // third line, the last that fits; offset 8 lies further down and counts as well.
    const Row rows[] = {{0, false}, {2, false}, {4, true}, {8, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.offset);
        Send(view, msgSetSelection, row.offset, row.offset);
        EXPECT_EQ(IsCaretOnLastVisibleLine(view), row.last);
    }
    // The answer is the record's own text handle and not a copy, so a caller must not free it.
    EXPECT_EQ(Send(view, msgGetText), reinterpret_cast<intptr_t>(EditFields(Record(view))->text));
}

}  // namespace
