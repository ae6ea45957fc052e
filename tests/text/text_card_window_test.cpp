// tests/text/text_card_window_test.cpp: a styled text field keeps its caret
// line in the card window, and a drag out of it scrolls the card window
// before the field, over a stand-in card frame that logs what it is asked
// to show.
#include <gtest/gtest.h>

#include "tests/text/text_objects_fixture.h"
#include "text/text_internal.h"

using namespace text_test;

namespace {

// Checks which point of a text field the card window is asked to reveal, and when it is asked at
// all. The fixture registers a fake card frame whose methods answer from globals and append the
// requested points to gRevealed. Tests change those globals, send keys, selections or drags to a
// field, and then read gRevealed. The globals outlive a test, so SetUp must refill them after the
// base fixture has measured the line height.
constexpr uint32_t kTestFrameClassCode = FourCharCode("TFRM");

ObjectHandle gFrame = nullptr;
CoordRect gVisible{0, 0, 0, 0};
CoordRect gFrameBounds{0, 0, 0, 0};
intptr_t gDragScrolls = 1;
std::vector<CoordPoint> gRevealed;

ObjectHandle CardFrame() { return gFrame; }

// The answer goes out through the rectangle that a1 points to, and the return value carries
// nothing. gVisible is read at the time of the call, so a test can resize the visible part between
// two requests.
QRV_METHOD(FrameVisible) {
    *reinterpret_cast<CoordRect*>(a1) = gVisible;
    return 0;
}
QRV_METHOD(FrameReveal) {
    // The point is copied, so the log stays readable after the caller's point has gone.
    gRevealed.push_back(*reinterpret_cast<const CoordPoint*>(a1));
    return 1;
}
QRV_METHOD(FrameBounds) {
    *reinterpret_cast<CoordRect*>(a1) = gFrameBounds;
    return 0;
}
QRV_METHOD(AnswerNothing) { return 0; }
QRV_METHOD(DragScrolls) { return gDragScrolls; }

class TextCardWindow : public TextObjects {
protected:
    void SetUp() override {
        TextObjects::SetUp();
        StackServices services;
        // CardFrame reads gFrame at each call, so a test that sets gFrame to null later takes the
        // card window away without installing the services again.
        services.currentCardFrame = CardFrame;
        InstallStackServices(services);
        ClassRecord* frame = CreateClass(kTestFrameClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 8,
                                         sizeof(EventHandlerObject));
        ASSERT_NE(frame, nullptr);
        AddMethod(frame, msgGetVisibleContentRect, FrameVisible);
        AddMethod(frame, msgRevealViewPoint, FrameReveal);
        AddMethod(frame, msgGetRect, FrameBounds);
        AddMethod(frame, msgViewPointToContent, AnswerNothing);
        ClassRecord* field = CreateClass(kStyledTextFieldClassCode, kTextViewClassCode, sizeof(TextViewClassRecord),
                                         4, sizeof(TextViewObject));
        ASSERT_NE(field, nullptr);
        // This field class answers from gDragScrolls, so a test can grant or withdraw the leave to
        // scroll the card window at will.
        AddMethod(field, msgGetDragScrollsWindow, DragScrolls);
        gFrame = NewObject(kTestFrameClassCode);
        views.push_back(gFrame);
        // Rectangles run top, left, bottom, right: the frame is four lines tall and 200 units
        // wide, one line shorter than the five-line fields of MakeField.
        gFrameBounds = CoordRect{0, 0, static_cast<int16_t>(4 * lineHeight), 200};
        gVisible = gFrameBounds;
        gDragScrolls = 1;
        gRevealed.clear();
    }
    void TearDown() override {
        // Cleared before the base teardown, so CardFrame gives null while the views are being
        // taken down.
        gFrame = nullptr;
        TextObjects::TearDown();
    }
    // A field of five lines whose top `linesAbove` lines lie above the
    // card window's visible part.
    ObjectHandle MakeField(int16_t top) {
        ObjectHandle field = MakeView(kStyledTextFieldClassCode, 10, 5);
        CoordRect bounds{top, 0, static_cast<int16_t>(top + 5 * lineHeight), static_cast<int16_t>(10 * charWidth + 1)};
        Send(field, msgSetRect, &bounds);
        return field;
    }
};

TEST_F(TextCardWindow, TheCardWindowScrollsOnlyForAFieldItDoesNotShowWhole) {
    ObjectHandle inside = MakeField(0);
    Send(inside, msgSetText, "a\rb\rc", 5);
    // Six lines of window hold the five-line field at top 0 whole, so neither the caret nor an
    // explicit point causes a reveal.
    gFrameBounds.bottom = gVisible.bottom = static_cast<int16_t>(6 * lineHeight);
    EXPECT_FALSE(ScrollWindowToCaretLine(inside, nullptr, false));
    const CoordPoint point{3, 3};
    EXPECT_FALSE(ScrollWindowToCaretLine(inside, &point, false));
    EXPECT_TRUE(gRevealed.empty());

    // With two lines visible the same field is cut off, and the given point is passed on instead
    // of the caret's line.
    gFrameBounds.bottom = gVisible.bottom = static_cast<int16_t>(2 * lineHeight);
    EXPECT_TRUE(ScrollWindowToCaretLine(inside, &point, false));
    ASSERT_EQ(gRevealed.size(), 1u);
    EXPECT_EQ(gRevealed[0].v, 3);
    // The caret's line, or the one below it.
    Send(inside, msgSetSelection, 2, 2);
    // Offset 2 is the "b" of "a\rb\rc", on the second line, whose top is one line height down.
    // Passing true asks for the line after it, at two line heights.
    EXPECT_TRUE(ScrollWindowToCaretLine(inside, nullptr, false));
    EXPECT_TRUE(ScrollWindowToCaretLine(inside, nullptr, true));
    ASSERT_EQ(gRevealed.size(), 3u);
    EXPECT_EQ(gRevealed[1].v, lineHeight);
    EXPECT_EQ(gRevealed[2].v, 2 * lineHeight);
    EXPECT_EQ(gRevealed[2].h, 0);
    // A missing leave and a missing frame each suffice to refuse, even with a point given, and the
    // log stays at three entries.
    gDragScrolls = 0;
    EXPECT_FALSE(ScrollWindowToCaretLine(inside, &point, false));
    gDragScrolls = 1;
    gFrame = nullptr;
    EXPECT_FALSE(ScrollWindowToCaretLine(inside, &point, false));
    EXPECT_EQ(gRevealed.size(), 3u);
}

TEST_F(TextCardWindow, AFieldsReturnKeepsTheLineBelowTheCaretInTheCardWindow) {
    ObjectHandle field = MakeField(static_cast<int16_t>(2 * lineHeight));
    Send(field, msgSetText, "ab\rcd", 5);
    Send(field, msgSetSelection, 2, 2);
    // The return moves the caret to the new empty second line. The line below is the third, two
    // lines into a field whose top is two lines down, hence four line heights.
    Send(field, msgControlKey, 13, 0, 0);
    ASSERT_EQ(Text(field), "ab\r\rcd");
    ASSERT_EQ(gRevealed.size(), 1u);
    EXPECT_EQ(gRevealed[0].v, 2 * lineHeight + 2 * lineHeight);
    // Backspace joins the lines again and puts the caret back on the first. This time the caret's
    // own line is revealed, at the field's top, and not the one below it.
    Send(field, msgControlKey, kKeyBackspace, 0, 0);
    ASSERT_EQ(gRevealed.size(), 2u);
    EXPECT_EQ(gRevealed[1].v, 2 * lineHeight);
    // A caret line below the text's end is not shown.
    Send(field, msgSetText, "ab\r", 3);
    Send(field, msgSetSelection, 3, 3);
    EXPECT_FALSE(ScrollWindowToCaretLine(field, nullptr, true));
    EXPECT_EQ(gRevealed.size(), 2u);
    // A text view that is not a field leaves the card window alone.
    ObjectHandle view = MakeView(kTextViewClassCode, 10, 5);
    Send(view, msgControlKey, 13, 0, 0);
    EXPECT_EQ(gRevealed.size(), 2u);
}

TEST_F(TextCardWindow, DraggingBelowAFieldScrollsTheCardWindowBeforeTheField) {
    ObjectHandle field = MakeField(static_cast<int16_t>(2 * lineHeight));
    std::string lines = "a";
    // Ten lines, "a" to "j", in a field that shows five, so the field itself has room to scroll.
    for (char c = 'b'; c <= 'j'; ++c) lines += std::string("\r") + c;
    Send(field, msgSetText, lines.data(), static_cast<int32_t>(lines.size()));
    AttachRecorder(field);
    AdvanceTicks(40);
    TextObjectClick(field, CoordPoint{2, 2}, 0);
    // The field covers line heights 2 to 7, so a pointer at 8 lies below it. The frame shows four
    // lines, so the field is not shown whole either.
    RecorderPointer() = CoordPoint{static_cast<int16_t>(8 * lineHeight), 5};
    CoordPoint point{};
    TextObjectBeginUpdate(field);
    FieldDragHook(&point, Record(field));
    TextObjectEndUpdate(field);
    ASSERT_EQ(gRevealed.size(), 1u);
    EXPECT_EQ(gRevealed[0].v, 8 * lineHeight);
    CoordPoint origin{};
    Send(field, msgGetOrigin, &origin);
    // The field's own origin has not moved, so one pass of the drag hook scrolled the window and
    // left the field alone.
    EXPECT_EQ(origin.v, 0);
    // Without leave to scroll the card window, the field scrolls.
    gDragScrolls = 0;
    TextObjectBeginUpdate(field);
    FieldDragHook(&point, Record(field));
    TextObjectEndUpdate(field);
    Send(field, msgGetOrigin, &origin);
    // The same pointer now moves the field by one line, and no further point reaches the frame.
    EXPECT_EQ(origin.v, lineHeight);
    EXPECT_EQ(gRevealed.size(), 1u);
}

}  // namespace
