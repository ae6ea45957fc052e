// tests/shell/views/event_handler_test.cpp: the next-handler chain that keys and
// menu commands go out along, and the owner chain that drawing notices and
// questions climb.
#include <gtest/gtest.h>

#include "platform/user/user.h"
#include "shell/events/cursors.h"
#include "shell/events/events.h"
#include "views_fixture.h"

namespace {

// Sends messages to small chains of real handler objects and checks what comes out at the far end.
// EventHandlers links target to middle to application by next-handler links, while OwnerChain
// links child to middle to window by owner links. The last object in each chain is a recorder
// whose received messages appear in Notices(), so a test sends to the first object and then reads
// the receiver, selector and arguments there. Notices accumulate, so a test that checks several
// sends either clears the list between them or counts on from the earlier entries.
constexpr uint32_t kKeyTakerClassCode = FourCharCode("KTAK");

// A handler in the middle of a chain that takes keys itself.
QRV_METHOD(TakeKey) {
    // Logs in the same list as the recorder, so a test can tell from the receiver alone who got
    // the key. The answer 5 differs from the 0 that senders expect, which shows whether a taker's
    // answer travels back.
    Notices().push_back(Notice{static_cast<ObjectHandle>(receiver), selector, {a1, a2, a3, 0}, {}});
    return 5;
}

// An application that holds a deletable selection.
constexpr intptr_t kHolder = 77;
QRV_METHOD(AnswerHolder) { return kHolder; }

// Fixture for the next-handler chain. The plain handlers at target and middle log nothing, so a
// notice comes from the application or from a key taker that a test links in.
class EventHandlers : public ViewRuntime {
protected:
    void SetUp() override {
        ViewRuntime::SetUp();
        // The object size is the parent's own, because the class adds a method but no fields. If
        // creation fails, the assertion ends SetUp and the test body is not run.
        ClassRecord* taker = CreateClass(kKeyTakerClassCode, kEventHandlerClassCode, sizeof(ClassRecord), 2,
                                         sizeof(EventHandlerObject));
        ASSERT_NE(taker, nullptr);
        AddMethod(taker, msgKey, TakeKey);
        target = New(kEventHandlerClassCode);
        middle = New(kEventHandlerClassCode);
        application = New(kRecorderClassCode);
        Send(target, msgSetNextHandler, middle);
        Send(middle, msgSetNextHandler, application);
    }

    ObjectHandle target = nullptr;
    ObjectHandle middle = nullptr;
    ObjectHandle application = nullptr;
};

TEST_F(EventHandlers, ANewHandlerIsInactiveWithNoLinks) {
    ObjectHandle handler = New(kEventHandlerClassCode);
    EXPECT_EQ(HandleSize(handler), static_cast<int32_t>(sizeof(EventHandlerObject)));
    EXPECT_EQ(Send(handler, msgIsActive), 0);
    EXPECT_EQ(Send(handler, msgGetNextHandler), 0);
    EXPECT_EQ(Send(handler, msgGetOwner), 0);
    EXPECT_EQ(EventHandlerOf(handler)->wantsIdle, 0);
    // With no links at all, a handler still names itself as the target rather than answering 0.
    EXPECT_EQ(Send(handler, msgGetTarget), Unit(handler));
}

TEST_F(EventHandlers, AdjustingTheCursorShowsTheArrow) {
    CursorImage cross{};
    cross.image[0] = 0xFF;
    cross.mask[0] = 0xFF;
    // Installs an owned cursor first; without it the null check at the end would hold even if
    // adjusting released nothing.
    UseCursor(&cross);
    ASSERT_NE(OwnedCursorHandle(), nullptr);
    const CoordPoint point = {1, 1};
    EXPECT_EQ(Send(target, msgAdjustCursor, &point), 1);
    EXPECT_EQ(CurrentCursorHandle(), LoadCursor(nullptr, IDC_ARROW));
    EXPECT_EQ(OwnedCursorHandle(), nullptr);
}

TEST_F(EventHandlers, KeysAndMenuCommandsGoOutToTheEndOfTheChain) {
    struct Row { const char* name; Selector selector; intptr_t a1, a2, a3; };
    const Row rows[] = {
        {"key", msgKey, 'a', 0x0280, 30},
        {"control key", msgControlKey, 13, 0x0080, 28},
        {"control letter", msgCtrlLetterKey, 2, 0x0180, 48},
        {"menu command", msgMenuCommand, 3, 4, 0},
        {"set up menus", msgSetUpMenus, 0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Notices().clear();
        // The middle handler must pass all three arguments on unchanged, and the answer stays 0.
        EXPECT_EQ(Send(target, row.selector, row.a1, row.a2, row.a3), 0);
        ASSERT_EQ(Notices().size(), 1u);
        EXPECT_EQ(Notices()[0].receiver, application);
        EXPECT_EQ(Notices()[0].selector, row.selector);
        EXPECT_EQ(Notices()[0].args[0], row.a1);
        EXPECT_EQ(Notices()[0].args[1], row.a2);
        EXPECT_EQ(Notices()[0].args[2], row.a3);
    }
}

TEST_F(EventHandlers, AHandlerThatTakesAKeyStopsIt) {
    ObjectHandle taker = New(kKeyTakerClassCode);
    // Relinks target straight to the taker, so middle is out of the chain for this test.
    Send(target, msgSetNextHandler, taker);
    Send(taker, msgSetNextHandler, application);
    // The taker returned 5, yet the sender gets 0: forwarding a key drops the answer.
    EXPECT_EQ(Send(target, msgKey, 'x', 0, 45), 0);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].receiver, taker);
    // Other selectors still pass the taker.
    Send(target, msgControlKey, 9, 0, 15);
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[1].receiver, application);
}

TEST_F(EventHandlers, AKeyToAChainEndingInNullAnswersZero) {
    // Cuts the chain after middle, so the message still takes one hop before it meets the null
    // link. Both a key and a question must then end quietly with 0.
    Send(middle, msgSetNextHandler, nullptr);
    EXPECT_EQ(Send(target, msgKey, 'a', 0, 30), 0);
    EXPECT_EQ(Send(target, msgGetDeleteTarget), 0);
    EXPECT_TRUE(Notices().empty());
}

TEST_F(EventHandlers, TheDeleteTargetIsTheChainsAnswer) {
    // The method is added after the application was created, and the existing object must still
    // answer with it. Unlike a key's answer, this one is carried back through middle and target to
    // the sender.
    AddMethod(LookUpClass(kRecorderClassCode), msgGetDeleteTarget, AnswerHolder);
    EXPECT_EQ(Send(target, msgGetDeleteTarget), kHolder);
}

// Each typed character becomes a msgKey to the object itself, so a class
// that takes keys sees every one in order.
TEST_F(EventHandlers, TypedTextBecomesOneKeyPerCharacter) {
    ObjectHandle taker = New(kKeyTakerClassCode);
    // The values have their top bits set on purpose. Read as signed, 0x82 would arrive as -126
    // instead of 130, modifier 0x8280 as a negative number and key code 200 as -56.
    const uint8_t characters[] = {'a', 0x82, 0xA0};
    const uint16_t modifiers[] = {0x0080, 0x8280, 0x0200};
    const uint8_t keyCodes[] = {30, 200, 31};
    EXPECT_EQ(Send(taker, msgKeyString, characters, modifiers, keyCodes, 3), 0);
    ASSERT_EQ(Notices().size(), 3u);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Notices()[i].receiver, taker);
        EXPECT_EQ(Notices()[i].selector, msgKey);
        EXPECT_EQ(Notices()[i].args[0], characters[i]);  // widened without sign
        EXPECT_EQ(Notices()[i].args[1], modifiers[i]);
        EXPECT_EQ(Notices()[i].args[2], keyCodes[i]);
    }
    Notices().clear();
    // A count of 0 sends no key, even though the arrays hold entries.
    Send(taker, msgKeyString, characters, modifiers, keyCodes, 0);
    EXPECT_TRUE(Notices().empty());
    // A plain handler's keys go out along the chain.
    Send(target, msgKeyString, characters, modifiers, keyCodes, 2);
    ASSERT_EQ(Notices().size(), 2u);
    EXPECT_EQ(Notices()[1].receiver, application);
    EXPECT_EQ(Notices()[1].args[0], 0x82);
}

TEST_F(EventHandlers, OnlyTheLowByteOfTheActivateFlagCounts) {
    // 0x101 has low byte 1 and activates; 0x100 is nonzero as a whole but has low byte 0, so it
    // deactivates. Testing the whole argument would get the second case wrong.
    Send(target, msgActivate, 0x101);
    EXPECT_EQ(Send(target, msgIsActive), 1);
    Send(target, msgActivate, 0x100);
    EXPECT_EQ(Send(target, msgIsActive), 0);
    // The idle value is stored as a number, not reduced to a flag: the high bits of 0x10002 are
    // lost and 2 remains, while -1 reads back as -1 because the field is signed.
    Send(target, msgSetWantsIdle, 0x10002);
    EXPECT_EQ(EventHandlerOf(target)->wantsIdle, 2);
    Send(target, msgSetWantsIdle, -1);
    EXPECT_EQ(EventHandlerOf(target)->wantsIdle, -1);
}

TEST_F(EventHandlers, AnIdleObjectJoinsAndLeavesTheIdleList) {
    Send(target, msgSetIdleObject, 1);
    EXPECT_TRUE(IsIdleObject(target));
    Send(target, msgSetIdleObject, 0);
    EXPECT_FALSE(IsIdleObject(target));
}

// Fixture for the owner chain. Two plain handlers stand below the window, so a request makes two
// hops and the first forwarder can be told from the last.
class OwnerChain : public ViewRuntime {
protected:
    void SetUp() override {
        ViewRuntime::SetUp();
        child = New(kEventHandlerClassCode);
        middle = New(kEventHandlerClassCode);
        window = New(kRecorderClassCode);
        Send(child, msgSetOwner, middle);
        Send(middle, msgSetOwner, window);
    }

    ObjectHandle child = nullptr;
    ObjectHandle middle = nullptr;
    ObjectHandle window = nullptr;
};

// The window learns which of its children forwarded the request, whatever
// last argument the first caller gave.
TEST_F(OwnerChain, DrawingNoticesClimbToTheWindowWithTheLastForwarder) {
    const CoordRect area = {1, 2, 30, 40};
    const CoordRect other = {5, 6, 7, 8};
    // Passed in the slot after each message's own arguments, where the forwarder's handle belongs.
    // It must not reach the window.
    const intptr_t stray = 0x5151;
    Send(child, msgRedrawArea, &area, stray);
    Send(child, msgAreaChanged, &area, &other, stray);
    Send(child, msgScrollArea, &area, -3, 4, stray);
    Send(child, msgDrawingBatch, kBatchBegin, stray);

    ASSERT_EQ(Notices().size(), 4u);
    for (const Notice& notice : Notices()) EXPECT_EQ(notice.receiver, window);
    EXPECT_EQ(Notices()[0].selector, msgRedrawArea);
    EXPECT_EQ(Notices()[0].rects[0], area);
    // The slot moves with the message: index 1 after one rectangle, 2 after two, and 3 after a
    // rectangle and two distances. Middle made the last hop, so its handle arrives and not the
    // child's.
    EXPECT_EQ(Notices()[0].args[1], Unit(middle));
    EXPECT_EQ(Notices()[1].selector, msgAreaChanged);
    EXPECT_EQ(Notices()[1].rects[0], area);
    EXPECT_EQ(Notices()[1].rects[1], other);
    EXPECT_EQ(Notices()[1].args[2], Unit(middle));
    EXPECT_EQ(Notices()[2].selector, msgScrollArea);
    EXPECT_EQ(Notices()[2].args[1], -3);
    EXPECT_EQ(Notices()[2].args[2], 4);
    EXPECT_EQ(Notices()[2].args[3], Unit(middle));
    EXPECT_EQ(Notices()[3].selector, msgDrawingBatch);
    EXPECT_EQ(Notices()[3].args[0], kBatchBegin);
    EXPECT_EQ(Notices()[3].args[1], 0);  // a batch carries no forwarder
}

TEST_F(OwnerChain, QuestionsForThePointerAndTheWindowClimbToo) {
    CoordPoint point = {0, 0};
    EXPECT_EQ(Send(child, msgGetMouseLocation, &point, 0x5151), 0);
    // The window fills in the caller's own point through the pointer passed up the chain; the
    // return value stays 0 and carries nothing.
    EXPECT_EQ(point, kRecordedMouse);
    ASSERT_EQ(Notices().size(), 1u);
    EXPECT_EQ(Notices()[0].args[1], Unit(middle));
    EXPECT_EQ(Send(child, msgGetWindow), Unit(window));
}

TEST_F(OwnerChain, AViewWithoutAnOwnerDropsRequests) {
    // The child still has an owner here; the climb ends one step higher, at middle.
    Send(middle, msgSetOwner, nullptr);
    CoordPoint point = {3, 4};
    const CoordRect area = {1, 2, 30, 40};
    Send(child, msgGetMouseLocation, &point);
    Send(child, msgRedrawArea, &area);
    Send(child, msgDrawingBatch, kBatchEnd);
    // With nobody to answer, the point keeps its old value, so a caller cannot tell from the 0
    // answer that nothing was written.
    EXPECT_EQ(point, (CoordPoint{3, 4}));
    EXPECT_EQ(Send(child, msgGetWindow), 0);
    EXPECT_TRUE(Notices().empty());
}

}  // namespace
