// tests/shell/events/event_queue_test.cpp: the queue's limit of 16, the replacement
// of pending null, pointer-moved and still-down events, whole records in and
// out, and the menu-command event.
#include <cstring>
#include <utility>
#include <vector>

#include "tests/shell/events/events_fixture.h"

namespace shell_test {
namespace {

using EventQueueTest = EventsTest;

// An event of the type, told apart from others of its type by its tag.
QueuedEvent Tagged(int16_t type, int16_t tag) {
    QueuedEvent event{};
    event.type = type;
    // The tag goes into the mouse part whatever the type is, and TakeAll reads it back from there.
    event.mouse.clickCount = tag;
    return event;
}

using TypeAndTag = std::pair<int16_t, int16_t>;

// Empties the queue in order, which also gives each round of a test's loop a clean start.
std::vector<TypeAndTag> TakeAll() {
    std::vector<TypeAndTag> taken;
    QueuedEvent event{};
    while (TakeFirstEvent(event)) taken.emplace_back(event.type, event.mouse.clickCount);
    return taken;
}

// Twenty are posted. Tags 1 to 16 fill the queue, and 17 to 20 are dropped without disturbing
// those already waiting.
TEST_F(EventQueueTest, KeepsTheFirstSixteenEventsAndDropsTheRest) {
    for (int16_t tag = 1; tag <= 20; ++tag) EnqueueEvent(Tagged(kKeyEvent, tag));
    EXPECT_EQ(RecordListCount(EventQueue()), kEventQueueLimit);
    std::vector<TypeAndTag> expected;
    for (int16_t tag = 1; tag <= 16; ++tag) expected.emplace_back(kKeyEvent, tag);
    EXPECT_EQ(TakeAll(), expected);
}

// The old event is removed and the new one goes to the back instead of into the old place: tags 1,
// 2, 3, 4 come out as 2, 3, 4.
TEST_F(EventQueueTest, ANewNullPointerMovedOrStillDownEventReplacesTheWaitingOneAtTheBack) {
    for (int16_t type : {kNullEvent, kPointerMovedEvent, kMouseStillDownEvent}) {
        SCOPED_TRACE(type);
        EnqueueEvent(Tagged(type, 1));
        EnqueueEvent(Tagged(kKeyEvent, 2));
        EnqueueEvent(Tagged(kMouseDownEvent, 3));
        EnqueueEvent(Tagged(type, 4));
        EXPECT_EQ(TakeAll(), (std::vector<TypeAndTag>{{kKeyEvent, 2}, {kMouseDownEvent, 3}, {type, 4}}));
    }
}

// Only tag 2 makes way for tag 4, as both are pointer-moved events; the null event and the
// still-down event keep their places.
TEST_F(EventQueueTest, EachReplacingTypeReplacesOnlyItsOwnType) {
    EnqueueEvent(Tagged(kNullEvent, 1));
    EnqueueEvent(Tagged(kPointerMovedEvent, 2));
    EnqueueEvent(Tagged(kMouseStillDownEvent, 3));
    EnqueueEvent(Tagged(kPointerMovedEvent, 4));
    EXPECT_EQ(TakeAll(), (std::vector<TypeAndTag>{{kNullEvent, 1}, {kMouseStillDownEvent, 3}, {kPointerMovedEvent, 4}}));
}

// Two events of one type both survive in these kinds, since each press, key or command has to be
// handled in its own right.
TEST_F(EventQueueTest, EveryOtherEventKeepsItsPlace) {
    const int16_t kinds[] = {kMouseDownEvent, kMouseUpEvent,       kKeyEvent,          kTypedTextEvent,
                             kControlCharEvent, kControlLetterEvent, kActivateEvent,   kMenuCommandEvent,
                             kObjectMessageEvent, kCloseEvent};
    for (int16_t type : kinds) {
        SCOPED_TRACE(type);
        EnqueueEvent(Tagged(type, 1));
        EnqueueEvent(Tagged(kKeyEvent, 2));
        EnqueueEvent(Tagged(type, 3));
        EXPECT_EQ(TakeAll(), (std::vector<TypeAndTag>{{type, 1}, {kKeyEvent, 2}, {type, 3}}));
    }
}

TEST_F(EventQueueTest, AFullQueueDropsANullEventButTakesAStillDownEventThatReplacesOne) {
    for (int16_t tag = 1; tag <= 16; ++tag) EnqueueEvent(Tagged(kKeyEvent, tag));
    // Sixteen keys fill the queue and no null event is waiting to be replaced, so the new one
    // finds no room and is lost.
    EnqueueEvent(Tagged(kNullEvent, 99));
    std::vector<TypeAndTag> keys;
    for (int16_t tag = 1; tag <= 16; ++tag) keys.emplace_back(kKeyEvent, tag);
    EXPECT_EQ(TakeAll(), keys);

    for (int16_t tag = 1; tag <= 15; ++tag) EnqueueEvent(Tagged(kKeyEvent, tag));
    // The sixteenth place goes to a still-down event. The next one of its type removes it first
    // and so finds room, which means the replacing has to come before the test of the limit.
    EnqueueEvent(Tagged(kMouseStillDownEvent, 50));
    ASSERT_EQ(RecordListCount(EventQueue()), kEventQueueLimit);
    EnqueueEvent(Tagged(kMouseStillDownEvent, 51));
    std::vector<TypeAndTag> taken = TakeAll();
    ASSERT_EQ(taken.size(), 16u);
    EXPECT_EQ(taken.back(), (TypeAndTag{kMouseStillDownEvent, 51}));
    // All fifteen keys are still there; the replacement cost none of them.
    EXPECT_EQ(taken[14], (TypeAndTag{kKeyEvent, 15}));
}

TEST_F(EventQueueTest, AnEventComesOutAsItWentIn) {
    QueuedEvent typed{};
    typed.type = kTypedTextEvent;
    // Uses every slot of the typed text, with a different character and key code in each and Shift
    // on the even ones, so that a shortened or shifted copy would be noticed.
    typed.typedText.count = kTypedTextMax;
    for (int i = 0; i < kTypedTextMax; ++i) {
        typed.typedText.characters[i] = static_cast<uint8_t>('a' + i);
        typed.typedText.keyCodes[i] = static_cast<uint8_t>(0x1E + i);
        typed.typedText.modifiers[i] = static_cast<uint16_t>(kModifierButtonUp | (i % 2 == 0 ? kModifierShift : 0));
    }
    QueuedEvent message{};
    message.type = kObjectMessageEvent;
    // A made-up handle that is only compared and never followed.
    message.objectMessage.object = reinterpret_cast<ObjectHandle>(uintptr_t{0x1234});
    message.objectMessage.valueA = -7;
    // Larger than 32 bits can hold, so a copy through a narrower type would lose it.
    message.objectMessage.valueB = intptr_t{1} << 40;
    EnqueueEvent(typed);
    EnqueueEvent(message);

    QueuedEvent out{};
    ASSERT_TRUE(TakeFirstEvent(out));
    // Compares the whole record byte by byte, not just the fields that were set.
    EXPECT_EQ(std::memcmp(&out, &typed, sizeof out), 0);
    ASSERT_TRUE(TakeFirstEvent(out));
    EXPECT_EQ(out.type, kObjectMessageEvent);
    EXPECT_EQ(out.objectMessage.object, message.objectMessage.object);
    EXPECT_EQ(out.objectMessage.valueA, -7);
    EXPECT_EQ(out.objectMessage.valueB, intptr_t{1} << 40);
    EXPECT_FALSE(TakeFirstEvent(out));
}

TEST_F(EventQueueTest, WithoutAQueueNothingIsPostedOrTaken) {
    // Posting and taking must be harmless without a queue. TearDown disposes of it once more, so
    // disposing twice has to work too.
    DisposeEventQueue();
    EXPECT_EQ(EventQueue(), nullptr);
    EnqueueEvent(Tagged(kKeyEvent, 1));
    QueuedEvent out{};
    EXPECT_FALSE(TakeFirstEvent(out));
}

// The events of existing items are made in the menu tests, with a bar.
TEST_F(EventQueueTest, AMenuCommandEventNeedsAMenuIdAndAMenu) {
    // A refused call must leave the event as it was, so the type and the tag are checked
    // afterwards.
    QueuedEvent event = Tagged(kKeyEvent, 5);
    EXPECT_FALSE(MakeMenuCommandEvent(event, 3, 0));
    EXPECT_FALSE(MakeMenuCommandEvent(event, 1, 2));
    EXPECT_EQ(event.type, kKeyEvent);
    EXPECT_EQ(event.mouse.clickCount, 5);
}

TEST(IsNonTextKey, IsTrueForCodesFiveAndTwentySevenOnly) {
    // Goes through every value of the byte, so no other code can slip in.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(IsNonTextKey(static_cast<uint8_t>(code)), code == 5 || code == 27);
    }
}

}  // namespace
}  // namespace shell_test
