// tests/shell/views/view_list_test.cpp: children in stacking order, hits from the
// top, the current and the tracked child, and what disposing a list leaves.
#include <gtest/gtest.h>

#include <vector>

#include "graphics/graphics.h"
#include "views_fixture.h"

namespace {

// Child views that log their events; editable ones can become current.
constexpr uint32_t kPlainChildClass = FourCharCode("PLCH");
constexpr uint32_t kEditableChildClass = FourCharCode("EDCH");

// Added for msgIsEditable to kEditableChildClass alone, so this answer is what parts the two child
// classes; the plain class keeps whatever it inherits.
QRV_METHOD(AnswerOne) { return 1; }

// Logs the update rectangle and the current port's clip at the time.
QRV_METHOD(RecordDraw) {
    // args[1] holds the clip stack depth in place of a2, so the drawing test can tell how many
    // clips were pushed while the child drew. The rectangle is copied out of a1 because the log is
    // read after the call has ended.
    Notice notice{static_cast<ObjectHandle>(receiver), selector, {a1, ClipStackDepth(), 0, 0}, {}};
    notice.rects[0] = *reinterpret_cast<const CoordRect*>(a1);
    notice.rects[1] = RegionBounds(CurrentPort()->clipRegion);
    Notices().push_back(notice);
    return 0;
}

// A list whose owner is a recorder. Children and owner write to the one Notices() log in the order
// messages arrive, so a test reads the routing from the receivers and the order from the sequence.
class ViewLists : public ViewRuntime {
protected:
    void SetUp() override {
        // The base set-up comes first because it registers the view, list and recorder classes
        // that CreateClass and New need below.
        ViewRuntime::SetUp();
        for (uint32_t code : {kPlainChildClass, kEditableChildClass}) {
            ClassRecord* record =
                CreateClass(code, kRectViewClassCode, sizeof(ClassRecord), 12, sizeof(RectViewObject));
            ASSERT_NE(record, nullptr);
            // RecordNotice logs and answers 0 without passing the message on, so a child shows
            // what the list sent it and does nothing more with it.
            for (Selector selector : {msgMouseDown, msgMouseStillDown, msgMouseUp, msgKey, msgControlKey,
                                      msgCtrlLetterKey, msgKeyString, msgDraw, msgAdjustCursor}) {
                AddMethod(record, selector, RecordNotice);
            }
            if (code == kEditableChildClass) AddMethod(record, msgIsEditable, AnswerOne);
            // The loop above has already given msgDraw to RecordNotice. This later call has to
            // win: RecordNotice leaves rects[1] zero and stores a2 in args[1], where the drawing
            // test expects the clip and the depth.
            AddMethod(record, msgDraw, RecordDraw);
        }
        list = New(kViewListClassCode);
        owner = New(kRecorderClassCode);
        Send(list, msgSetOwner, owner);
        const CoordRect bounds = {0, 0, 200, 200};
        Send(list, msgSetRect, &bounds);
        // Drops whatever the owner logged while the list was linked and sized, so a test's first
        // notice comes from its own sends.
        Notices().clear();
    }

    // The child gets its rectangle but is not in the list yet. A test adds it itself and so
    // chooses the stacking order and the state the list is in at that moment.
    ObjectHandle Child(uint32_t classCode, const CoordRect& bounds) {
        ObjectHandle child = New(classCode);
        Send(child, msgSetRect, &bounds);
        return child;
    }

    // Bottom first.
    std::vector<ObjectHandle> Children() const {
        Handle children = ViewListOf(list)->children;
        // An empty list gives a vector of size 0 and a copy of nothing. The count is passed on as
        // int16_t, so it has to fit 16 bits.
        std::vector<ObjectHandle> out(RecordListCount(children));
        RecordListCopyOut(children, out.data(), static_cast<int16_t>(out.size()));
        return out;
    }

    // Read straight from the list's record. A child's own selected state is kept apart from it, so
    // several tests ask msgGetSelected as well.
    ObjectHandle Current() const { return ViewListOf(list)->currentChild; }
    ObjectHandle Tracked() const { return ViewListOf(list)->trackedChild; }

    // The one point serves for both point arguments. The final 1 is the click count, which a child
    // logs as args[3].
    void Press(const CoordPoint& point) { Send(list, msgMouseDown, &point, &point, 0x0000, 1); }
    void Release(const CoordPoint& point) { Send(list, msgMouseUp, &point, &point, 0x0080); }

    ObjectHandle list = nullptr;
    ObjectHandle owner = nullptr;
};

TEST_F(ViewLists, ANewListIsEmptyWithNoCurrentOrTrackedChild) {
    EXPECT_EQ(HandleSize(list), static_cast<int32_t>(sizeof(ViewListObject)));
    // The children handle exists even without children, so an empty list is a count of 0 and not a
    // null handle.
    ASSERT_NE(ViewListOf(list)->children, nullptr);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Tracked(), nullptr);
    const CoordPoint point = {5, 5};
    EXPECT_EQ(Send(list, msgFind, &point), 0);
}

// A position from 0 to the count is the number of children that end up below the new one; a
// negative or larger one means the top. With a, b and c in the list, position 1 gives a, new, b,
// c.
TEST_F(ViewLists, APositionPlacesTheChildInTheStackingOrder) {
    struct Row { const char* name; int existing; intptr_t position; int expectedPlace; };
    const Row rows[] = {
        {"0 goes to the bottom", 2, 0, 0},  {"1 of one goes on top", 1, 1, 1},
        {"5 of two goes on top", 2, 5, 2},  {"-1 goes on top", 2, -1, 2},
        {"1 of three goes second", 3, 1, 1}, {"into an empty list", 0, 3, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Empties the list so that a row's place does not depend on the rows before it.
        Send(list, msgRemoveAllViews);
        std::vector<ObjectHandle> expected;
        for (int i = 0; i < row.existing; ++i) {
            expected.push_back(Child(kPlainChildClass, {0, 0, 10, 10}));
            Send(list, msgAppendView, expected.back());
        }
        ObjectHandle added = Child(kPlainChildClass, {0, 0, 10, 10});
        Send(list, msgAddView, added, row.position);
        // expectedPlace counts from the bottom, as Children() does, and is taken before the
        // insertion, so a place equal to the number of existing children appends.
        expected.insert(expected.begin() + row.expectedPlace, added);
        EXPECT_EQ(Children(), expected);
    }
}

TEST_F(ViewLists, AnAddedChildTakesTheListAsOwnerAndItsActiveState) {
    // Activated before the children are added, so the active state they show below can only have
    // come from joining the list.
    Send(list, msgActivate, 1);
    ObjectHandle plain = Child(kPlainChildClass, {0, 0, 10, 10});
    ObjectHandle editable = Child(kEditableChildClass, {0, 0, 10, 10});
    Send(list, msgAppendView, plain);
    EXPECT_EQ(Send(plain, msgGetOwner), Unit(list));
    EXPECT_EQ(Send(plain, msgIsActive), 1);
    EXPECT_EQ(Current(), nullptr);  // a plain view never becomes current
    EXPECT_EQ(Send(plain, msgGetSelected), 0);
    Send(list, msgAppendView, editable);
    EXPECT_EQ(Current(), editable);
    EXPECT_EQ(Send(editable, msgGetSelected), 1);

    // 0x100 is not zero as a whole, but its low byte is, so it deactivates. A test of the whole
    // argument would leave the list and both children active.
    Send(list, msgActivate, 0x100);  // the low byte, to the list and every child
    EXPECT_EQ(Send(list, msgIsActive), 0);
    EXPECT_EQ(Send(plain, msgIsActive), 0);
    EXPECT_EQ(Send(editable, msgIsActive), 0);
}

TEST_F(ViewLists, TheTopmostChildUnderThePointIsFound) {
    // Rectangles are top, left, bottom, right and points are v, h. The three overlap in steps:
    // (50, 50) lies in all of them, (30, 30) in bottom and middle, (5, 5) in bottom alone.
    ObjectHandle bottom = Child(kPlainChildClass, {0, 0, 100, 100});
    ObjectHandle middle = Child(kPlainChildClass, {20, 20, 60, 60});
    ObjectHandle top = Child(kPlainChildClass, {40, 40, 80, 80});
    for (ObjectHandle child : {bottom, middle, top}) Send(list, msgAppendView, child);

    struct Row { const char* name; CoordPoint point; ObjectHandle found; };
    // In the edge row v is 80, equal to the top child's bottom, which already counts as outside
    // it. The middle child ends at 60, so the bottom one answers.
    const Row rows[] = {
        {"all three", {50, 50}, top},   {"bottom and middle", {30, 30}, middle},
        {"bottom only", {5, 5}, bottom}, {"the top's bottom edge", {80, 50}, bottom},
        {"none", {150, 150}, nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AsObject(Send(list, msgFind, &row.point)), row.found);
    }

    // Positions count from the top.
    const CoordPoint all = {50, 50};
    const CoordPoint lower = {30, 30};
    // Both ends of the range are included: 0 is top, 1 middle, 2 bottom. The range 1 to 2 passes
    // over top although it holds the point, and an end of 99 just runs to the last child.
    EXPECT_EQ(AsObject(Send(list, msgFindInRange, &all, 0, 0)), top);
    EXPECT_EQ(AsObject(Send(list, msgFindInRange, &all, 1, 2)), middle);
    EXPECT_EQ(AsObject(Send(list, msgFindInRange, &all, 2, 99)), bottom);
    // The range covers top alone, and (30, 30) lies outside it. The middle child would match but
    // is not searched.
    EXPECT_EQ(AsObject(Send(list, msgFindInRange, &lower, 0, 0)), nullptr);
    EXPECT_EQ(AsObject(Send(list, msgFindInRange, &all, 3, 5)), nullptr);
}

TEST_F(ViewLists, AClickOnAPlainChildIsPassedOnAndTracked) {
    ObjectHandle plain = Child(kPlainChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, plain);
    const CoordPoint point = {10, 10};
    Press(point);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgMouseDown}));
    EXPECT_EQ(Notices()[0].receiver, plain);
    EXPECT_EQ(Notices()[0].args[3], 1);  // the click count passed on
    // Pressing sets the tracked child, and releasing clears it once msgMouseUp has been passed on.
    EXPECT_EQ(Tracked(), plain);
    EXPECT_EQ(Current(), nullptr);
    Send(list, msgMouseStillDown, &point, &point, 0);
    Release(point);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgMouseDown, msgMouseStillDown, msgMouseUp}));
    EXPECT_EQ(Notices()[2].receiver, plain);
    EXPECT_EQ(Tracked(), nullptr);
}

// The first click on an editable child only makes it current.
TEST_F(ViewLists, TheFirstClickMakesAnEditableChildCurrentTheSecondReachesIt) {
    ObjectHandle editable = Child(kEditableChildClass, {0, 0, 50, 50});
    ObjectHandle other = Child(kEditableChildClass, {60, 60, 90, 90});
    // Appending an editable child makes it current, so the one appended last, other, holds that
    // place before the press. The two rectangles do not overlap, so (10, 10) can hit editable
    // alone.
    Send(list, msgAppendView, editable);
    Send(list, msgAppendView, other);
    ASSERT_EQ(Current(), other);
    const CoordPoint point = {10, 10};
    Press(point);
    // The change of current child uses up the press, so nothing is logged. The child is tracked
    // all the same, which is why it gets the msgMouseUp below without a msgMouseDown before it.
    EXPECT_TRUE(Notices().empty());
    EXPECT_EQ(Current(), editable);
    EXPECT_EQ(Send(editable, msgGetSelected), 1);
    EXPECT_EQ(Send(other, msgGetSelected), 0);
    EXPECT_EQ(Tracked(), editable);
    Release(point);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgMouseUp}));

    // editable is current by now, so the same press goes through to it.
    Notices().clear();
    Press(point);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgMouseDown}));
    EXPECT_EQ(Notices()[0].receiver, editable);
}

TEST_F(ViewLists, AClickOnNoChildClearsTheTrackedChildOnly) {
    ObjectHandle editable = Child(kEditableChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, editable);
    const CoordPoint inside = {10, 10};
    const CoordPoint outside = {150, 150};
    // editable became current when it was appended, so this press is passed on and leaves a notice
    // that has to be cleared before the last check.
    Press(inside);
    ASSERT_EQ(Tracked(), editable);
    Press(outside);
    EXPECT_EQ(Tracked(), nullptr);
    EXPECT_EQ(Current(), editable);
    Notices().clear();
    // Without a tracked child these two messages go nowhere. The current child does not stand in
    // for it, and the owner, which would log them, hears nothing either.
    Release(outside);
    Send(list, msgMouseStillDown, &outside, &outside, 0);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(ViewLists, KeysGoToTheCurrentChildOnly) {
    ObjectHandle plain = Child(kPlainChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, plain);
    const uint8_t characters[] = {'a'};
    const uint16_t modifiers[] = {0};
    const uint8_t keyCodes[] = {30};
    Send(list, msgKey, 'a', 0, 30);
    Send(list, msgKeyString, characters, modifiers, keyCodes, 1);
    // The owner is a recorder that logs keys too, so the empty log also shows that the keys were
    // not passed up to it.
    EXPECT_TRUE(Notices().empty());  // no current child, and no next handler asked

    ObjectHandle editable = Child(kEditableChildClass, {60, 60, 90, 90});
    Send(list, msgAppendView, editable);
    // The arguments are the character, the modifiers and the key code, so args[1] is the 0x0200
    // checked below.
    Send(list, msgKey, 'a', 0x0200, 30);
    Send(list, msgControlKey, 13, 0, 28);
    Send(list, msgCtrlLetterKey, 1, 0x0100, 30);
    Send(list, msgKeyString, characters, modifiers, keyCodes, 1);
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgKey, msgControlKey, msgCtrlLetterKey, msgKeyString}));
    for (const Notice& notice : Notices()) EXPECT_EQ(notice.receiver, editable);
    EXPECT_EQ(Notices()[0].args[1], 0x0200);
    // For msgKeyString the first three arguments point to parallel arrays and args[3] is their
    // common length, here 1.
    EXPECT_EQ(Notices()[3].args[3], 1);
}

TEST_F(ViewLists, SelectingChoosesAtMostOneCurrentChild) {
    ObjectHandle plain = Child(kPlainChildClass, {0, 0, 50, 50});
    ObjectHandle first = Child(kEditableChildClass, {0, 0, 50, 50});
    ObjectHandle second = Child(kEditableChildClass, {0, 0, 50, 50});
    for (ObjectHandle child : {plain, first, second}) Send(list, msgAppendView, child);
    ASSERT_EQ(Current(), second);
    // The answer tells whether the choice took effect: 0 for the child that is current already and
    // for a plain one, 1 for first and for null, which leaves none current.
    EXPECT_EQ(Send(list, msgSelectItem, second), 0);
    EXPECT_EQ(Send(list, msgSelectItem, plain), 0);
    EXPECT_EQ(Current(), second);
    EXPECT_EQ(Send(list, msgSelectItem, first), 1);
    EXPECT_EQ(Send(first, msgGetSelected), 1);
    EXPECT_EQ(Send(second, msgGetSelected), 0);
    EXPECT_EQ(Send(list, msgSelectItem, nullptr), 1);
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Send(first, msgGetSelected), 0);
}

TEST_F(ViewLists, RemovingTheCurrentChildLeavesNoneCurrent) {
    ObjectHandle first = Child(kEditableChildClass, {0, 0, 50, 50});
    ObjectHandle second = Child(kEditableChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, first);
    Send(list, msgAppendView, second);
    const CoordPoint point = {10, 10};
    Press(point);  // second is on top, current and now tracked
    ASSERT_EQ(Tracked(), second);
    // second is both current and tracked, so this one removal has to clear both fields, or they
    // would name a child that is no longer in the list. first is editable but does not move up to
    // take its place.
    Send(list, msgRemoveView, second);
    EXPECT_EQ(Children(), (std::vector<ObjectHandle>{first}));
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Tracked(), nullptr);
    EXPECT_EQ(Send(first, msgGetSelected), 0);
    EXPECT_EQ(Send(second, msgGetSelected), 0);
    EXPECT_EQ(Send(second, msgGetOwner), Unit(list));  // the link stays

    ObjectHandle stranger = Child(kPlainChildClass, {0, 0, 5, 5});
    // Removing a view that is not in the list leaves the list as it was.
    Send(list, msgRemoveView, stranger);
    EXPECT_EQ(Children(), (std::vector<ObjectHandle>{first}));
}

TEST_F(ViewLists, RemovingAllViewsDeselectsAndEmpties) {
    ObjectHandle editable = Child(kEditableChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, editable);
    // This plain child covers the editable one, so the press below tracks it while editable stays
    // current. Both fields are then set, to different children, before the list is emptied.
    Send(list, msgAppendView, Child(kPlainChildClass, {0, 0, 50, 50}));
    const CoordPoint point = {10, 10};
    Press(point);
    Send(list, msgRemoveAllViews);
    EXPECT_TRUE(Children().empty());
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(Tracked(), nullptr);
    EXPECT_EQ(Send(editable, msgGetSelected), 0);
}

TEST_F(ViewLists, TheCursorIsAskedOfTheChildUnderThePoint) {
    ObjectHandle plain = Child(kPlainChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, plain);
    const CoordPoint inside = {10, 10};
    const CoordPoint outside = {150, 150};
    // With no child under the point the list asks nobody: the owner would log this message too,
    // and the log stays empty.
    Send(list, msgAdjustCursor, &outside);
    EXPECT_TRUE(Notices().empty());
    Send(list, msgAdjustCursor, &inside);
    ASSERT_EQ(NoticeSelectors(), (std::vector<Selector>{msgAdjustCursor}));
    EXPECT_EQ(Notices()[0].receiver, plain);
}

// Each child meeting the update rectangle draws, bottom first, clipped to
// where the two meet; the clip is the list's again afterwards.
TEST_F(ViewLists, ChildrenDrawBottomFirstClippedToTheirPartOfTheUpdate) {
    // RecordDraw reads the clip of the current port, so there has to be one before msgDraw is
    // sent. The test counts on InitGraphicsPort making this port current.
    GraphicsPort port{};
    InitGraphicsPort(&port);
    const CoordRect portClip = {0, 0, 200, 200};
    SetClipToRect(portClip);
    // The depth is compared with this starting value, so the stack need not be empty when the test
    // begins.
    const int32_t depth = ClipStackDepth();

    ObjectHandle bottom = Child(kPlainChildClass, {0, 0, 100, 100});
    ObjectHandle middle = Child(kEditableChildClass, {20, 20, 60, 60});
    // Lies wholly outside the update rectangle used below, so it must leave no notice although it
    // stands between two children that draw.
    ObjectHandle away = Child(kPlainChildClass, {150, 150, 160, 160});
    ObjectHandle top = Child(kPlainChildClass, {40, 40, 80, 80});
    for (ObjectHandle child : {bottom, middle, away, top}) Send(list, msgAppendView, child);
    Send(list, msgAppendView, New(kEventHandlerClassCode));  // no view: never drawn

    struct Drawn { ObjectHandle child; CoordRect area; };
    auto expectDrawn = [&](const std::vector<Drawn>& expected) {
        // The sizes are checked first because the loop indexes Notices() by the expected count.
        ASSERT_EQ(Notices().size(), expected.size());
        for (size_t i = 0; i < expected.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(Notices()[i].receiver, expected[i].child);
            EXPECT_EQ(Notices()[i].rects[0], expected[i].area);
            EXPECT_EQ(Notices()[i].rects[1], expected[i].area);  // the clip
            // A child's clip is pushed for its drawing and popped before the next child. If the
            // clips piled up, the second child would see depth + 2.
            EXPECT_EQ(Notices()[i].args[1], depth + 1);
        }
        EXPECT_EQ(RegionBounds(port.clipRegion), portClip);
        EXPECT_EQ(ClipStackDepth(), depth);
    };

    const CoordRect update = {30, 30, 70, 70};
    Send(list, msgDraw, &update);
    // The areas are intersections with the update: {20, 20, 60, 60} gives {30, 30, 60, 60} for
    // middle, and {40, 40, 80, 80} gives {40, 40, 70, 70} for top.
    expectDrawn({{bottom, {30, 30, 70, 70}}, {middle, {30, 30, 60, 60}}, {top, {40, 40, 70, 70}}});

    Notices().clear();
    // Positions 1 to 2 are middle and away, and away misses the update. msgFindInRange counts the
    // other way, from the top.
    Send(list, msgDrawChildren, &update, 1, 2);  // positions from the bottom
    expectDrawn({{middle, {30, 30, 60, 60}}});

    // The port is a local variable, so it is closed before the test returns.
    CloseGraphicsPort(&port, true);
}

// A moved origin of the list is one batch around the view's own.
TEST_F(ViewLists, MovingTheOriginNestsTheViewsBatchInTheLists) {
    const CoordPoint origin = {0, 15};
    Send(list, msgSetOrigin, &origin);
    // The list's batch opens, then the view's, the scroll runs inside both, and the two batches
    // close in turn.
    EXPECT_EQ(NoticeSelectors(), (std::vector<Selector>{msgDrawingBatch, msgDrawingBatch, msgScrollArea,
                                                       msgDrawingBatch, msgDrawingBatch}));
    // The origin moves down from 0 to 15, so the contents scroll the opposite way, by -15.
    EXPECT_EQ(Notices()[2].args[1], -15);
}

// Disposing a list frees its list of children; the children stay for
// whoever made them.
TEST_F(ViewLists, DisposingAListLeavesItsChildren) {
    ObjectHandle first = Child(kPlainChildClass, {0, 0, 50, 50});
    ObjectHandle second = Child(kEditableChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, first);
    Send(list, msgAppendView, second);
    // Counted once the children exist, so a drop of exactly one below is the list itself.
    const int32_t liveBefore = LiveObjectCount();
    Send(list, msgDispose);
    EXPECT_FALSE(IsLiveObject(list));
    EXPECT_EQ(LiveObjectCount(), liveBefore - 1);
    EXPECT_TRUE(IsLiveObject(first));
    EXPECT_TRUE(IsLiveObject(second));
    // Disposing does not deselect the current child, unlike msgRemoveAllViews, so second still
    // counts itself as selected.
    EXPECT_EQ(Send(second, msgGetSelected), 1);
}

// A list disposed while in use frees its children list once, when the use ends.
TEST_F(ViewLists, AListDisposedInUseFreesItsChildrenListOnce) {
    ObjectHandle child = Child(kPlainChildClass, {0, 0, 50, 50});
    Send(list, msgAppendView, child);
    Handle children = ViewListOf(list)->children;
    BeginObjectUse(list);
    // While in use the list stays whole: alive, with the same children handle, and still able to
    // find a child. Freeing the handle here would leave msgFind reading freed memory and let the
    // end of the use free it again.
    Send(list, msgDispose);
    ASSERT_TRUE(IsLiveObject(list));
    EXPECT_EQ(ViewListOf(list)->children, children);
    const CoordPoint point = {10, 10};
    EXPECT_EQ(AsObject(Send(list, msgFind, &point)), child);
    // The disposal put off above happens inside this call, so afterwards the handle may serve only
    // to ask whether the object is live.
    EndObjectUse(list);
    EXPECT_FALSE(IsLiveObject(list));
    EXPECT_TRUE(IsLiveObject(child));
}

}  // namespace
