// tests/shell/views/label_view_test.cpp: labels: their properties and what a
// change posts, their place from their owner, and the owner's name drawn on
// the bottom line of their rectangle, pixel for pixel.
#include <gtest/gtest.h>

#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// Checks labels against a test owner that supplies what a label does not hold itself: its place
// through LabelRect(), its text through Name(), and a log of the messages it receives in
// HeardLog(). The Labels tests change properties by message, then read back the fields, the bounds
// and the log. LabelDrawing adds a real window, lets the label draw into it, and compares the
// result as a string of pixels with the same picture built from drawing primitives. Rectangles run
// top, left, bottom, right, so these bounds are 16 high and 40 wide.
constexpr CoordRect kLabelBounds = {0, 0, 16, 40};

class Labels : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        label = Make(kLabelClassCode);
        owner = Make(kTestOwnerClassCode);
        Send(label, msgSetOwner, owner);
        // The owner's place and the label's own bounds start out equal, and the log is cleared
        // last so that messages from the setup are not counted by a test.
        LabelRect() = kLabelBounds;
        CoordRect bounds = kLabelBounds;
        Send(label, msgSetRect, &bounds);
        HeardLog().clear();
    }
    CoordRect Bounds() {
        // Reads the rectangle stored in the label, which can differ from LabelRect() until a
        // change is posted.
        CoordRect bounds{};
        Send(label, msgGetRect, &bounds);
        return bounds;
    }
    ObjectHandle label = nullptr;
    ObjectHandle owner = nullptr;
};

TEST_F(Labels, ANewLabelIsVisibleCentredTwelvePointsWhiteOnBlack) {
    const LabelObject& fields = *LabelOf(label);
    EXPECT_EQ(fields.visible, 1);
    EXPECT_EQ(fields.changed, 0);
    // The index starts at -1, so 0 counts as a new value in the setter test below.
    EXPECT_EQ(Send(label, msgGetLabelIndex), -1);
    EXPECT_EQ(Send(label, msgGetStyle), kLabelFilledStyle);
    EXPECT_EQ(Send(label, msgGetFontNumber), 0);
    EXPECT_EQ(Send(label, msgGetFontSize), 12);
    EXPECT_EQ(Send(label, msgGetFontFace), 0);
    EXPECT_EQ(Send(label, msgGetTextJustify), kLabelCentred);
    EXPECT_EQ(Send(label, msgGetForeColor), 0);
    EXPECT_EQ(Send(label, msgGetBackColor), 255);
    EXPECT_EQ(Send(label, msgGetTarget), reinterpret_cast<intptr_t>(owner));
    // Without a text engine a line is as tall as its size.
    EXPECT_EQ(Send(label, msgGetLineHeight), 12);
}

// A change is committed at once: the label moves where its owner places it
// and asks to be redrawn. An equal value does nothing and leaves changed as
// it was.
TEST_F(Labels, SettersPostTheirChangeOnlyForANewValue) {
    // Each value must differ from the new label's default, or the setter would do nothing and the
    // row would fail.
    const std::pair<Selector, intptr_t> rows[] = {{msgSetForeColor, 3},   {msgSetBackColor, 4},
                                                  {msgSetFontNumber, 2},  {msgSetFontSize, 18},
                                                  {msgSetFontFace, 1},    {msgSetLabelIndex, 0},
                                                  {msgSetStyle, 0},       {msgSetTextJustify, -1}};
    int16_t top = 100;
    for (const auto& [setter, value] : rows) {
        SCOPED_TRACE(setter);
        LabelOf(label)->changed = 0;
        // The owner's place shifts by 20 for each row, from 100 to 120 and so on. Were it the same
        // each time, the bounds check would pass even if the label had not moved.
        LabelRect() = CoordRect{top, 0, static_cast<int16_t>(top + 16), 40};
        HeardLog().clear();
        Send(label, setter, value);
        EXPECT_EQ(LabelOf(label)->changed, 1);
        // For these properties the getter's selector lies 12 below the setter's, so renumbering
        // the selectors breaks this lookup.
        EXPECT_EQ(Send(label, setter - 12), value);
        EXPECT_FALSE(HeardOf(msgRedrawArea).empty());
        EXPECT_TRUE(RectsEqual(Bounds(), LabelRect()));
        // Cleared again so that the repeated value can be seen to leave the flag alone.
        LabelOf(label)->changed = 0;
        HeardLog().clear();
        Send(label, setter, value);
        EXPECT_EQ(LabelOf(label)->changed, 0);
        EXPECT_TRUE(HeardLog().empty());
        top = static_cast<int16_t>(top + 20);
    }
}

TEST_F(Labels, AnInvisibleLabelContainsNoPointAndDrawsNothing) {
    CoordPoint inside{5, 5};
    EXPECT_EQ(Send(label, msgContainsPoint, &inside), 1);
    Send(label, msgSetVisible, 0);
    EXPECT_EQ(HeardOf(msgRedrawArea).size(), 1u);
    EXPECT_EQ(Send(label, msgContainsPoint, &inside), 0);
    HeardLog().clear();
    // Hiding an already hidden label is no change, so not even a redraw request goes out.
    Send(label, msgSetVisible, 0);
    EXPECT_TRUE(HeardLog().empty());
}

TEST_F(Labels, APointIsInTheLabelsPlaceAsItsOwnerGivesIt) {
    // Only the owner's answer changes and the label gets no message. Its stored bounds still cover
    // (5, 5), yet that point misses and (55, 55) hits, so the hit test asks the owner.
    LabelRect() = CoordRect{50, 50, 60, 60};
    CoordPoint there{55, 55};
    CoordPoint here{5, 5};
    EXPECT_EQ(Send(label, msgContainsPoint, &there), 1);
    EXPECT_EQ(Send(label, msgContainsPoint, &here), 0);
    // An owner that places no labels leaves the label its bounds.
    ObjectHandle plain = Make(kTestPlainOwnerClassCode);
    Send(label, msgSetOwner, plain);
    EXPECT_EQ(Send(label, msgContainsPoint, &here), 1);
    PostAllChanges(label);
    EXPECT_TRUE(RectsEqual(Bounds(), kLabelBounds));
}

TEST_F(Labels, TheTextStyleIsExchangedWithTheMaskOfFontFaceSizeAndAlignment) {
    TextStyleRecord style{.fontNumber = 7, .face = 2, .size = 24, .alignment = kTextAlignRight};
    // The record is fully filled in, but the mask admits only font and size; the face stays 0 and
    // the text stays centred until the second call names them.
    Send(label, msgSetTextStyleRecord, kTextStyleFont | kTextStyleSize, &style);
    EXPECT_EQ(Send(label, msgGetFontNumber), 7);
    EXPECT_EQ(Send(label, msgGetFontSize), 24);
    EXPECT_EQ(Send(label, msgGetFontFace), 0);
    EXPECT_EQ(Send(label, msgGetTextJustify), kLabelCentred);
    Send(label, msgSetTextStyleRecord, kTextStyleFace | kTextStyleAlignment, &style);
    int16_t mask = 0;
    TextStyleRecord read{};
    Send(label, msgGetTextStyleRecord, &mask, &read);
    EXPECT_EQ(mask, 39);
    EXPECT_EQ(read.fontNumber, 7);
    EXPECT_EQ(read.face, 2);
    EXPECT_EQ(read.size, 24);
    EXPECT_EQ(read.alignment, kTextAlignRight);
}

TEST_F(Labels, ThePluginLabelClassAnswersAsTheLabelClass) {
    ObjectHandle plugin = Make(kPluginLabelClassCode);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(IsKindOf(plugin, kLabelClassCode));
    EXPECT_EQ(Send(plugin, msgGetFontSize), 12);
    // Comparing the methods shows that the derived class draws with the label's own code, with no
    // picture needed.
    EXPECT_EQ(MethodOf(plugin, msgDraw), MethodOf(label, msgDraw));
}

// The label's drawing against the same picture made by hand with the
// drawing primitives, in a tiny area of a window.
class LabelDrawing : public Labels {
protected:
    void SetUp() override {
        Labels::SetUp();
        window = Make(kWindowObjectClassCode);
        // The window is created and opened before its record is fetched, since the drawing below
        // goes through that record's port.
        Send(window, msgCreateWindow);
        Send(window, msgOpen);
        record = RecordOf(window);
        Name() = "Ab";
    }
    std::string DrawLabel() {
        // Red marks what nobody drew: in the picture string an untouched pixel is 'r', white text
        // '.' and black fill '#'.
        Fill(record, RGB(255, 0, 0));
        SetCurrentPort(&record->port);
        CoordRect update = kLabelBounds;
        Send(label, msgDraw, &update);
        return PictureOf(record, kLabelBounds);
    }
    // The text at (start, baseline) in white, over the line in black when
    // filled, on red.
    std::string DrawByHand(int16_t start, bool isFilled) {
        Fill(record, RGB(255, 0, 0));
        SetCurrentPort(&record->port);
        CoordRect line{4, 0, 16, 40};
        if (isFilled) {
            SetForeColor(kPortBlack);
            RectPaint(&line);
        }
        PortFontMetrics metrics{};
        GetPortFontMetrics(&metrics);
        // The baseline is measured up from the bottom edge. With a descent of 3 and a leading of
        // 0, for instance, it lies at 16 - 3 - 0 - 1 = 12.
        MovePenTo(PackPoint(start, static_cast<int16_t>(16 - metrics.descent - metrics.leading - 1)));
        SetForeColor(kPortWhite);
        // This mode paints only the pixels of the letters, so the red or black beneath stays
        // visible between them.
        SetPortTextMode(kModeOr);
        DrawTextRun(reinterpret_cast<const uint8_t*>("Ab"), 0, 2);
        ResetColors();
        return PictureOf(record, kLabelBounds);
    }
    int16_t TextWidth() { return TextRunWidth(reinterpret_cast<const uint8_t*>("Ab"), 0, 2); }
    ObjectHandle window = nullptr;
    WindowPortRecord* record = nullptr;
};

TEST_F(LabelDrawing, TheOwnersNameIsCentredOnTheBottomLineFilledWithTheBackColor) {
    const std::string drawn = DrawLabel();
    // Requires some white text first; two pictures that both lacked the text would otherwise
    // compare equal.
    EXPECT_NE(drawn.find('.'), std::string::npos);
    // The four rows above the line are left as they were.
    std::string untouched;
    for (int row = 0; row < 4; ++row) untouched += std::string(40, 'r') + "\n";
    EXPECT_EQ(drawn.substr(0, untouched.size()), untouched);
    // The spare width is halved with integer division: a text 15 wide would start at (40 - 15) / 2
    // = 12.
    EXPECT_EQ(drawn, DrawByHand(static_cast<int16_t>((40 - TextWidth()) / 2), true));
}

TEST_F(LabelDrawing, StyleZeroDrawsTheTextOverWhatLiesBelow) {
    Send(label, msgSetStyle, kLabelOverStyle);
    const std::string drawn = DrawLabel();
    EXPECT_EQ(drawn.find('#'), std::string::npos);
    EXPECT_EQ(drawn, DrawByHand(static_cast<int16_t>((40 - TextWidth()) / 2), false));
}

TEST_F(LabelDrawing, LeftAndRightJustifiedTextKeepsTwoUnitsFromTheEdge) {
    Send(label, msgSetTextJustify, 0);
    EXPECT_EQ(DrawLabel(), DrawByHand(2, true));
    Send(label, msgSetTextJustify, kLabelRight);
    // The right margin is taken from the width, so a text 15 wide would start at 40 - 15 - 2 = 23.
    EXPECT_EQ(DrawLabel(), DrawByHand(static_cast<int16_t>(40 - TextWidth() - 2), true));
}

TEST_F(LabelDrawing, AnInvisibleLabelOrAnUpdateElsewhereDrawsNothing) {
    Send(label, msgSetVisible, 0);
    // Finding no character other than 'r' and the line ends means that every pixel is still red.
    EXPECT_EQ(DrawLabel().find_first_not_of("r\n"), std::string::npos);
    // Shown again, so that the update rectangle, which does not touch the label, is the only
    // reason left for drawing nothing.
    Send(label, msgSetVisible, 1);
    Fill(record, RGB(255, 0, 0));
    CoordRect elsewhere{100, 100, 110, 110};
    Send(label, msgDraw, &elsewhere);
    EXPECT_EQ(PictureOf(record, kLabelBounds).find_first_not_of("r\n"), std::string::npos);
}

}  // namespace
}  // namespace window_test
