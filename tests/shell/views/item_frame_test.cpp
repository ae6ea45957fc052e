// tests/shell/views/item_frame_test.cpp: the item frame 'SFRM': its units from the
// text it shows, the current item that takes the keys, presses that select
// what they land on, and drawing on a locked screen.
#include <gtest/gtest.h>

#include "tests/shell/window_objects/window_objects_fixture.h"

namespace window_test {
namespace {

// 'TTXT', a text view stand-in under the test view: its text heights and
// whether it may be edited are the test's; it logs selection and keys.
constexpr uint32_t kTextItemClassCode = FourCharCode("TTXT");
int16_t gWholeHeight = 0;
int16_t gFirstLineHeight = 0;
bool gIsEditable = true;

QRV_METHOD(ItemWholeHeight) { return gWholeHeight; }
QRV_METHOD(ItemFirstLineHeight) { return gFirstLineHeight; }
QRV_METHOD(ItemIsEditable) { return gIsEditable ? 1 : 0; }
QRV_METHOD(ItemLog) {
    HeardLog().push_back(Heard{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, a4}, {}, {}});
    return 0;
}
QRV_METHOD(ItemLogPoint) {
    Heard heard{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, a4}, {}, {}};
    heard.point = *reinterpret_cast<const CoordPoint*>(a1);
    HeardLog().push_back(heard);
    return 0;
}

class ItemFrames : public WindowObjectTest {
protected:
    void SetUp() override {
        WindowObjectTest::SetUp();
        ASSERT_NE(RegisterItemFrameClass(), nullptr);
        ClassRecord* record = CreateClass(kTextItemClassCode, kTestViewClassCode, sizeof(ClassRecord), 8,
                                          sizeof(RectViewObject));
        ASSERT_NE(record, nullptr);
        for (const auto& [selector, handler] : std::initializer_list<std::pair<Selector, MethodHandler>>{
                 {msgGetWholeTextHeight, ItemWholeHeight},
                 {msgGetTextHeight, ItemFirstLineHeight},
                 {msgIsEditable, ItemIsEditable},
                 {msgSetSelected, ItemLog},
                 {msgKey, ItemLog},
                 {msgControlKey, ItemLog},
                 {msgCtrlLetterKey, ItemLog},
                 {msgKeyString, ItemLog},
                 {msgMouseDown, ItemLogPoint}}) {
            AddMethod(record, selector, handler);
        }
        gWholeHeight = 100;
        gFirstLineHeight = 12;
        gIsEditable = true;
        frame = Make(kItemFrameClassCode);
        owner = Make(kTestOwnerClassCode);
        Send(frame, msgSetOwner, owner);
        text = Make(kTextItemClassCode);
    }
    void Show(CoordRect bounds) {
        Send(frame, msgSetActiveView, text, 1);
        Send(frame, msgSetRect, &bounds);
        PostAllChanges(frame);
        HeardLog().clear();
    }
    const ItemFrameObject& Fields() { return *ItemFrameOf(frame); }
    std::vector<intptr_t> SelectionsOf(ObjectHandle item) {
        std::vector<intptr_t> flags;
        for (const Heard& heard : HeardOf(msgSetSelected)) {
            if (heard.receiver == item) flags.push_back(heard.args[0]);
        }
        return flags;
    }

    ObjectHandle frame = nullptr;
    ObjectHandle owner = nullptr;
    ObjectHandle text = nullptr;
};

TEST_F(ItemFrames, StartsWithNoItemAndNoMargins) {
    EXPECT_EQ(Fields().currentItem, nullptr);
    EXPECT_TRUE(RectsEqual(Fields().frame.margins, (CoordRect{0, 0, 0, 0})));
    EXPECT_TRUE(IsKindOf(frame, kFrameClassCode));
}

// A line is the text's first line; the content runs 16 below the text and
// the blank area from its last row down.
TEST_F(ItemFrames, TheScrollUnitsFollowTheText) {
    struct Row {
        int16_t whole, firstLine;
        uint8_t lineAmount, step;
    };
    const Row rows[] = {{100, 12, 12, 12}, {300, 20, 20, 20}, {0, 0, 16, 1}};
    Show({0, 0, 50, 100});
    for (const Row& row : rows) {
        SCOPED_TRACE(row.whole);
        gWholeHeight = row.whole;
        gFirstLineHeight = row.firstLine;
        CoordRect content{};
        uint8_t lineAmount = 0;
        uint8_t step = 0;
        Send(frame, msgGetScrollUnits, &content, &lineAmount, &step);
        EXPECT_TRUE(RectsEqual(content, (CoordRect{0, 0, static_cast<int16_t>(row.whole + 16), 2000})));
        EXPECT_EQ(lineAmount, row.lineAmount);
        EXPECT_EQ(step, row.step);
        EXPECT_TRUE(RectsEqual(Fields().blankArea, (CoordRect{static_cast<int16_t>(row.whole - 1), 0, 32000, 2000})));
    }
    // The layout takes them: a vertical bar for text taller than the frame.
    gWholeHeight = 300;
    gFirstLineHeight = 20;
    Show({0, 0, 200, 100});
    EXPECT_NE(Fields().frame.verticalBar, nullptr);
    EXPECT_EQ(Fields().frame.lineAmount, 20);
}

TEST_F(ItemFrames, TheActiveViewBecomesTheCurrentItemAndTakesTheKeys) {
    Show({0, 0, 50, 100});
    EXPECT_EQ(Fields().currentItem, text);
    ObjectHandle other = Make(kTextItemClassCode);
    EXPECT_EQ(Send(frame, msgSelectItem, other), 1);
    EXPECT_EQ(SelectionsOf(text), (std::vector<intptr_t>{0}));
    EXPECT_EQ(SelectionsOf(other), (std::vector<intptr_t>{1}));
    EXPECT_EQ(Send(frame, msgSelectItem, other), 1);
    EXPECT_EQ(SelectionsOf(other).size(), 1u);

    HeardLog().clear();
    const Selector keys[] = {msgKey, msgControlKey, msgCtrlLetterKey, msgKeyString};
    for (Selector key : keys) Send(frame, key, 'a', 0x30, 7);
    ASSERT_EQ(HeardLog().size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        EXPECT_EQ(HeardLog()[i].receiver, other);
        EXPECT_EQ(HeardLog()[i].selector, keys[i]);
        EXPECT_EQ(HeardLog()[i].args[0], 'a');
        EXPECT_EQ(HeardLog()[i].args[1], 0x30);
        EXPECT_EQ(HeardLog()[i].args[2], 7);
    }
}

TEST_F(ItemFrames, AnItemThatTakesNoEditingIsRefusedAndTheCurrentOneStays) {
    Show({0, 0, 50, 100});
    ObjectHandle locked = Make(kTextItemClassCode);
    gIsEditable = false;
    EXPECT_EQ(Send(frame, msgSelectItem, locked), 0);
    EXPECT_EQ(Fields().currentItem, text);
    EXPECT_TRUE(HeardOf(msgSetSelected).empty());
    // No item at all is always taken.
    EXPECT_EQ(Send(frame, msgSelectItem, 0), 1);
    EXPECT_EQ(Fields().currentItem, nullptr);
    EXPECT_EQ(SelectionsOf(text), (std::vector<intptr_t>{0}));
    Send(frame, msgKey, 'a');
    EXPECT_TRUE(HeardOf(msgKey).empty());
}

// The press lands on the text in content coordinates, in the caller's own
// point; a press on nothing goes nowhere.
TEST_F(ItemFrames, APressSelectsWhatItLandsOnAndReachesItInContentCoordinates) {
    gWholeHeight = 300;
    Show({0, 0, 50, 100});
    ObjectHandle other = Make(kTextItemClassCode);
    Send(frame, msgSelectItem, other);
    CoordPoint origin{36, 0};
    Send(frame, msgSetOrigin, &origin);
    ASSERT_EQ(Fields().frame.view.origin.v, 36);
    HeardLog().clear();
    CoordPoint point{10, 20};
    Send(frame, msgMouseDown, &point, 0, 0, 1);
    EXPECT_EQ(point.v, 46);
    EXPECT_EQ(point.h, 20);
    EXPECT_EQ(Fields().currentItem, text);
    EXPECT_EQ(Fields().frame.trackedView, text);
    const std::vector<Heard> downs = HeardOf(msgMouseDown);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].receiver, text);
    EXPECT_EQ(downs[0].point.v, 46);

    HeardLog().clear();
    CoordPoint outside{200, 200};
    Send(frame, msgMouseDown, &outside, 0, 0, 1);
    EXPECT_TRUE(HeardOf(msgMouseDown).empty());
    EXPECT_EQ(outside.v, 200);
}

// Unlike the other frames, an item frame draws what it collected at the end
// of a batch even while the screen is locked.
TEST_F(ItemFrames, ABatchEndDrawsWhatWasCollectedEvenOnALockedScreen) {
    Show({0, 0, 50, 100});
    Application().lockScreen = 1;
    CoordRect asked{0, 0, 10, 10};
    Send(frame, msgDrawingBatch, kBatchBegin);
    Send(frame, msgRedrawArea, &asked, 0);
    Send(frame, msgDrawingBatch, kBatchEnd);
    Application().lockScreen = 0;
    std::vector<CoordRect> drawn;
    for (const Heard& heard : HeardOf(msgRedrawArea)) {
        if (heard.receiver == owner) drawn.push_back(heard.rect);
    }
    ASSERT_EQ(drawn.size(), 1u);
    EXPECT_TRUE(RectsEqual(drawn[0], asked));
    EXPECT_TRUE(RectIsEmpty(Fields().frame.pendingA));
}

}  // namespace
}  // namespace window_test
